/*
 * Copies one analysis with its components into the open project, either from the library of the
 * project's sector or from the company library, and sees to it that components get a price row.
 * Both copies insert the ahsp row first, then settle the harga and ahsp_komp rows component by
 * component. Company components first pass through a step that picks the project code they are
 * stored under, since their own code may already mean another resource. Functions stop at the
 * first database error and open no transaction themselves, so undoing rows already written is up
 * to the caller. The rest keeps a map from analysis code to the library version it came from, and
 * the project label derived from it.
 */
#include "pustaka/salin_ahsp.h"

#include <algorithm>
#include <vector>

#include "berkas/proyek_op.h"
#include "pustaka/pustaka_pengguna.h"
#include "pustaka/selaras_pustaka.h"
#include "rab/analisa.h"

namespace inti {

namespace {

// Goes into harga.sumber. The INSERT into ahsp in salin_ahsp_perusahaan spells the same text out
// for divisi, so a change here does not reach that column.
constexpr std::string_view SUMBER_PERUSAHAAN = "Pustaka perusahaan";

// The SQL must be a count(*) with the project id as ?1 and the code as ?2. Such a query yields one
// row even when nothing matches, so a missing row here can only mean a database error.
Hasil<bool> ada_baris(const Db& koneksi, const char* sql, std::string_view proyek_id, std::string_view kode) {
  Kueri q(koneksi, sql);
  q.ikat(1, proyek_id).ikat(2, kode);
  if (!q.baris()) return galat_db(q.galat());
  return q.bulat(0) > 0;
}

Hasil<bool> ada_harga(const Db& koneksi, std::string_view proyek_id, std::string_view kode) {
  return ada_baris(koneksi, "SELECT count(*) FROM harga WHERE proyek_id = ?1 AND kode = ?2", proyek_id, kode);
}

// The values of a harga row about to be inserted. otomatis is set only when the price came from
// the location's reference prices; kustom marks rows taken from the company library or from a
// component's own stored description.
struct BarisHargaBaru {
  std::string nama, satuan, jenis;
  double harga = 0;
  bool otomatis = false;
  std::string sumber;
  bool kustom = false;
};

// Without a reference price for the location the row is still made, with price 0, otomatis false
// and an empty source.
BarisHargaBaru harga_sumber_daya(const KepalaProyek& kepala, const SumberDaya& sd, const SumberAcuan& acuan) {
  BarisHargaBaru b{sd.nama, sd.satuan, sd.jenis, 0, false, "", false};
  if (auto u = harga_acuan_lokasi(kepala, sd.kode, sd.nama, sd.satuan, acuan)) {
    b.harga = u->harga;
    b.otomatis = true;
    b.sumber = std::move(u->sumber);
  }
  return b;
}

std::optional<GalatDb> sisipkan_harga(const Db& koneksi, std::string_view proyek_id, std::string_view kode,
                                      const BarisHargaBaru& b, const std::string& waktu) {
  return jalankan_sql(koneksi,
                      "INSERT INTO harga(proyek_id, kode, nama, satuan, jenis, harga, otomatis, sumber, diubah, kustom) "
                      "VALUES (?1,?2,?3,?4,?5,?6,?7,?8,?9,?10)",
                      proyek_id, kode, b.nama, b.satuan, b.jenis, b.harga, b.otomatis, b.sumber, waktu, b.kustom);
}

std::optional<GalatDb> sisipkan_komponen(const Db& koneksi, std::string_view proyek_id, std::string_view ahsp,
                                         int64_t urut, std::string_view kode, double koef,
                                         const std::optional<std::string>& nama_alt) {
  return jalankan_sql(koneksi,
                      "INSERT INTO ahsp_komp(proyek_id, ahsp_kode, urut, kode, koef, nama_alt) "
                      "VALUES (?1, ?2, ?3, ?4, ?5, ?6)",
                      proyek_id, ahsp, urut, kode, koef, nama_alt);
}

// The pointer refers into p.sd, so it is valid only as long as that library stays loaded and
// unchanged.
const SumberDaya* cari_sumber_daya(const Pustaka& p, std::string_view kode) {
  for (const auto& s : p.sd)
    if (s.kode == kode) return &s;
  return nullptr;
}

// Whether the project's price row under `kode`, if any, is the resource named.
Hasil<bool> baris_harga_cocok(const Db& koneksi, std::string_view proyek_id, std::string_view kode,
                              std::string_view nama, std::string_view satuan) {
  Kueri q(koneksi, "SELECT nama, satuan FROM harga WHERE proyek_id = ?1 AND kode = ?2");
  q.ikat(1, proyek_id).ikat(2, kode);
  if (q.baris()) return sumber_daya_sama(q.teks(0), q.teks(1), nama, satuan);
  if (!q.ok()) return galat_db(q.galat());
  // No row means the code is still free in the project, which counts as a match.
  return true;
}

// The library's one code for the resource named; none when no code or several hold it.
const SumberDaya* sumber_daya_bernama(const Pustaka& p, std::string_view nama, std::string_view satuan) {
  const SumberDaya* hasil = nullptr;
  for (const auto& s : p.sd) {
    if (!sumber_daya_sama(s.nama, s.satuan, nama, satuan)) continue;
    // A second match makes the name ambiguous, and choosing either code would be arbitrary, so the
    // answer is none.
    if (hasil) return nullptr;
    hasil = &s;
  }
  return hasil;
}

// The code a resource kept apart came from ("M02" for "M02-lama2"), so that
// moving it apart again counts on from there; any other code as it is.
std::string kode_asal_dipisah(const std::string& kode) {
  // Asking for the first split code of an empty base yields the bare suffix, so the suffix text is
  // defined in kode_dipisah alone.
  const std::string lama = kode_dipisah("", 1);
  const auto i = kode.rfind(lama);
  // At position 0 nothing would remain as a base code, so such a code is kept whole.
  if (i == std::string::npos || i == 0) return kode;
  const std::string_view nomor = std::string_view(kode).substr(i + lama.size());
  // An empty number passes too, so "M02-lama" gives "M02" just as "M02-lama2" does, while
  // "M02-lamaX" stays as it is.
  if (!std::all_of(nomor.begin(), nomor.end(), [](char c) { return c >= '0' && c <= '9'; })) return kode;
  return kode.substr(0, i);
}

// The price row a company-library component gets under a code of its own:
// the library's row of that resource when it keeps one, else the location's
// price for its own name, never the price of whatever held its code.
Hasil<BarisHargaBaru> harga_komponen_sendiri(const Db& koneksi, const KepalaProyek& kepala, std::string_view kode,
                                             const AnalisaPtKomp& k, const SumberAcuan& acuan) {
  Kueri q(koneksi, "SELECT nama, satuan, jenis, harga FROM " + awalan_pengguna(koneksi) + "komponen_pt WHERE kode = ?1");
  q.ikat(1, k.kode);
  // The library row is looked up by the component's original code but used only if name and unit
  // still agree, because that code may since have been given to another resource.
  if (q.baris() && sumber_daya_sama(q.teks(0), q.teks(1), k.nama, k.satuan))
    return BarisHargaBaru{k.nama, k.satuan, k.jenis, q.angka(3), false, std::string(SUMBER_PERUSAHAAN), true};
  if (!q.ok()) return galat_db(q.galat());
  return harga_sumber_daya(kepala, SumberDaya{std::string(kode), k.nama, k.satuan, k.jenis}, acuan);
}

// The project code of a company-library component. Its own code serves while
// neither the field's library nor the project gives that code to another
// resource (the name and unit are compared for every code, as opening a file
// compares them). Otherwise it takes the library's code for its own resource,
// else a code of its own ("M02-lama", "M02-lama2" …), so that neither resource
// is priced with the other's price and two resources never share one row.
Hasil<std::string> kode_komponen_perusahaan(const Db& koneksi, const KepalaProyek& kepala, const AnalisaPtKomp& k,
                                            const SumberAcuan& acuan) {
  // p is null when the sector has no library; then only the project's own price rows decide.
  const Pustaka* p = acuan.pustaka(kepala.sektor);
  const SumberDaya* sd = p ? cari_sumber_daya(*p, k.kode) : nullptr;
  // The rule an opening keeps a stored resource on the library's code by; the
  // project's own row of that code must still be this very resource.
  if (!sd || !sumber_daya_lain(k.kode, k.nama, k.satuan, *sd)) {
    auto cocok = baris_harga_cocok(koneksi, kepala.id, k.kode, k.nama, k.satuan);
    if (!cocok) return cocok.galat();
    if (*cocok) return k.kode;
  }
  // The library's code for this resource is taken only if the project's row under it, if any, is
  // the same resource too.
  if (const SumberDaya* sama = p ? sumber_daya_bernama(*p, k.nama, k.satuan) : nullptr; sama && sama->kode != k.kode) {
    auto cocok = baris_harga_cocok(koneksi, kepala.id, sama->kode, k.nama, k.satuan);
    if (!cocok) return cocok.galat();
    if (*cocok) return sama->kode;
  }
  // Counts up until a code can be reused or is free. For "M02-lama2" the base is "M02": n = 1
  // tries "M02-lama", n = 2 gives the component's own code, already turned down above, and is
  // skipped, n = 3 tries "M02-lama3".
  for (std::size_t n = 1;; ++n) {
    std::string kode = kode_dipisah(kode_asal_dipisah(k.kode), n);
    if (kode == k.kode || (p && cari_sumber_daya(*p, kode))) continue;
    auto punya = ada_harga(koneksi, kepala.id, kode);
    if (!punya) return punya.galat();
    if (*punya) {
      // A row split off earlier for the same resource is reused, so several analyses with this
      // component share one price row.
      auto cocok = baris_harga_cocok(koneksi, kepala.id, kode, k.nama, k.satuan);
      if (!cocok) return cocok.galat();
      if (*cocok) return kode;
      continue;
    }
    // A code can be in use in the project without having a price row, so this is asked separately
    // before the code is claimed.
    auto dipakai = kode_dipakai_proyek(koneksi, kepala.id, kode);
    if (!dipakai) return dipakai.galat();
    if (*dipakai) continue;
    // The price row is written here, while the component's original code is still known.
    // pastikan_harga_komponen then finds it and leaves it alone; it would otherwise search by the
    // new code only.
    auto baris = harga_komponen_sendiri(koneksi, kepala, kode, k, acuan);
    if (!baris) return baris.galat();
    if (auto g = sisipkan_harga(koneksi, kepala.id, kode, *baris, waktu_sekarang())) return galat_db(*g);
    return kode;
  }
}

// label_pustaka writes this text and versi_label cuts at it, so a changed wording would leave
// stored labels uncut.
constexpr std::string_view AWAL_KETERANGAN_LABEL = " (sebagian analisa dari ";

// A fresh copy is today's library's: an entry left by a removed analysis of
// the same code no longer speaks for it.
HasilKosong lupakan_analisa_lama(const Db& koneksi, const KepalaProyek& kepala, std::string_view kode,
                                 std::string_view versi) {
  auto peta = baca_analisa_lama(koneksi);
  if (!peta) return peta.galat();
  auto it = peta->find(kode);
  if (it == peta->end()) return berhasil();
  peta->erase(it);
  // Saving also rebuilds the project's label, which drops a version once no remaining entry names
  // it.
  if (auto g = simpan_analisa_lama(koneksi, kepala.id, versi, *peta)) return galat_db(*g);
  return berhasil();
}

}  // namespace

Hasil<json> baca_analisa_lama(const Db& koneksi) { return baca_meta_objek(koneksi, META_ANALISA_LAMA); }

// A missing entry and one that is not a string both give nullopt.
std::optional<std::string> versi_analisa_lama(const json& peta, std::string_view kode) {
  auto it = peta.find(kode);
  if (it == peta.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

// Names each differing version once, in sorted order. With versi "V3" and entries "V1", "V2",
// "V1", "V3" the result is "V3 (sebagian analisa dari V1, V2)"; when no entry differs it is just
// "V3".
std::string label_pustaka(std::string_view versi, const json& peta) {
  std::vector<std::string> lama;
  for (const auto& [kode, v] : peta.items())
    if (v.is_string() && v.get_ref<const std::string&>() != versi &&
        std::find(lama.begin(), lama.end(), v.get_ref<const std::string&>()) == lama.end())
      lama.push_back(v.get<std::string>());
  std::string label(versi);
  if (lama.empty()) return label;
  std::sort(lama.begin(), lama.end());
  label += AWAL_KETERANGAN_LABEL;
  for (std::size_t i = 0; i < lama.size(); ++i) label += (i ? ", " : "") + lama[i];
  return label + ")";
}

// Undoes label_pustaka. A label without the addition is returned whole, since find then gives npos
// and substr runs to the end.
std::string versi_label(std::string_view label) { return std::string(label.substr(0, label.find(AWAL_KETERANGAN_LABEL))); }

// Writes the map and the label computed from it together; changing the map by another route would
// leave proyek.pustaka out of step.
std::optional<GalatDb> simpan_analisa_lama(const Db& koneksi, std::string_view proyek_id, std::string_view versi,
                                           const json& peta) {
  if (auto g = simpan_meta(koneksi, META_ANALISA_LAMA, peta)) return g;
  return jalankan_sql(koneksi, "UPDATE proyek SET pustaka = ?1 WHERE id = ?2", label_pustaka(versi, peta), proyek_id);
}

HasilKosong salin_ahsp_pustaka(const Db& koneksi, const KepalaProyek& kepala, std::string_view kode,
                               const SumberAcuan& acuan) {
  auto ada = ada_baris(koneksi, "SELECT count(*) FROM ahsp WHERE proyek_id = ?1 AND kode = ?2", kepala.id, kode);
  if (!ada) return ada.galat();
  // An analysis already in the project is left untouched, components included, and counts as
  // success.
  if (*ada) return berhasil();

  const Pustaka* p = acuan.pustaka(kepala.sektor);
  if (!p) return gagal("Pustaka AHSP sektor " + nama_sektor(kepala.sektor) + " belum tersedia.");
  const AhspPustaka* a = cari_ahsp_pustaka(*p, kode);
  if (!a) return gagal("Kode AHSP " + std::string(kode) + " tidak ada di pustaka " + p->versi + ".");

  if (auto g = jalankan_sql(koneksi, "INSERT INTO ahsp(proyek_id, kode, uraian, satuan, divisi) VALUES (?1, ?2, ?3, ?4, ?5)",
                            kepala.id, a->kode, a->uraian, a->satuan, a->divisi))
    return galat_db(*g);
  if (auto h = lupakan_analisa_lama(koneksi, kepala, a->kode, p->versi); !h) return h;

  const std::string waktu = waktu_sekarang();
  for (std::size_t n = 0; n < a->komponen.size(); ++n) {
    const KomponenAhsp& k = a->komponen[n];
    // k.sd is a position in p->sd, not a code, so it must come from this same library.
    const SumberDaya& sd = p->sd[k.sd];
    if (auto g = sisipkan_komponen(koneksi, kepala.id, a->kode, static_cast<int64_t>(n), sd.kode, k.koef, k.nama_alt))
      return galat_db(*g);
    // An existing price row, typed or from another analysis, is never changed.
    auto punya = ada_harga(koneksi, kepala.id, sd.kode);
    if (!punya) return punya.galat();
    // This also covers a resource listed twice in one analysis: the second time finds the row
    // inserted by the first.
    if (*punya) continue;
    if (auto g = sisipkan_harga(koneksi, kepala.id, sd.kode, harga_sumber_daya(kepala, sd, acuan), waktu))
      return galat_db(*g);
  }
  return berhasil();
}

// Unlike salin_ahsp_pustaka, this does not look for an existing ahsp row first, so a code already
// in the project reaches the INSERT.
HasilKosong salin_ahsp_perusahaan(const Db& koneksi, const KepalaProyek& kepala, std::string_view kode,
                                  const SumberAcuan& acuan) {
  // The prefix is one of two fixed texts, never input.
  const std::string awalan = awalan_pengguna(koneksi);

  Kueri a(koneksi, "SELECT uraian, satuan, asal FROM " + awalan + "analisa_pt WHERE kode = ?1");
  a.ikat(1, kode);
  if (!a.baris()) {
    if (!a.ok()) return galat_db(a.galat());
    return gagal("Analisa " + std::string(kode) + " tidak ada di pustaka perusahaan.");
  }
  if (auto g = jalankan_sql(koneksi,
                            "INSERT INTO ahsp(proyek_id, kode, uraian, satuan, divisi, sumber, asal) "
                            "VALUES (?1,?2,?3,?4,'Pustaka perusahaan','perusahaan',?5)",
                            kepala.id, kode, a.teks(0), a.teks(1), a.teks_opt(2)))
    return galat_db(*g);

  // The components are read in full and the query goes out of scope before the loop below starts
  // writing through the same connection.
  std::vector<AnalisaPtKomp> komponen;
  {
    Kueri q(koneksi, "SELECT urut, kode, nama, satuan, jenis, koef FROM " + awalan +
                         "analisa_pt_komp WHERE analisa_kode = ?1 ORDER BY urut");
    q.ikat(1, kode);
    for (;;) {
      auto b = baris_analisa_pt_komp(q);
      if (!b) return b.galat();
      if (!*b) break;
      komponen.push_back(std::move(**b));
    }
  }
  for (const auto& k : komponen) {
    auto kode_komp = kode_komponen_perusahaan(koneksi, kepala, k, acuan);
    if (!kode_komp) return kode_komp.galat();
    // Passing the component's own name, unit and type as fallback means an unknown code ends in a
    // row with price 0 rather than an error.
    auto h = pastikan_harga_komponen(koneksi, kepala, *kode_komp, CadanganKomponen{k.nama, k.satuan, k.jenis}, acuan);
    if (!h) return h;
    // The component is stored under the settled code, which may differ from the library's, but
    // keeps the library's urut.
    if (auto g = sisipkan_komponen(koneksi, kepala.id, kode, k.urut, *kode_komp, k.koef, std::nullopt))
      return galat_db(*g);
  }
  return berhasil();
}

// Sources are tried in order: the project's existing row, the sector's library, the company
// library, then the fallback. Only when all four are lacking is the component reported as unknown.
HasilKosong pastikan_harga_komponen(const Db& koneksi, const KepalaProyek& kepala, std::string_view kode,
                                    const std::optional<CadanganKomponen>& cadangan, const SumberAcuan& acuan) {
  auto punya = ada_harga(koneksi, kepala.id, kode);
  if (!punya) return punya.galat();
  if (*punya) return berhasil();

  std::optional<BarisHargaBaru> baru;
  // A resource found here settles the matter even without a reference price: the row gets price 0
  // and the company library is not asked.
  if (const Pustaka* p = acuan.pustaka(kepala.sektor))
    if (const SumberDaya* sd = cari_sumber_daya(*p, kode)) baru = harga_sumber_daya(kepala, *sd, acuan);

  if (!baru) {
    Kueri q(koneksi,
            "SELECT nama, satuan, jenis, harga FROM " + awalan_pengguna(koneksi) + "komponen_pt WHERE kode = ?1");
    q.ikat(1, kode);
    if (q.baris())
      baru = BarisHargaBaru{q.teks(0), q.teks(1), q.teks(2), q.angka(3), false, std::string(SUMBER_PERUSAHAAN), true};
    else if (!q.ok())
      return galat_db(q.galat());
  }

  if (!baru && cadangan) baru = BarisHargaBaru{cadangan->nama, cadangan->satuan, cadangan->jenis, 0, false, "", true};
  if (!baru) return gagal("Komponen " + std::string(kode) + " tidak dikenal.");

  if (auto g = sisipkan_harga(koneksi, kepala.id, kode, *baru, waktu_sekarang())) return galat_db(*g);
  return berhasil();
}

}  // namespace inti
