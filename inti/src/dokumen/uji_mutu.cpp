#include "dokumen/uji_mutu.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

#include "rab/rab.h"
#include "sesi/operasi.h"

namespace inti {

namespace {

constexpr std::string_view KUNCI_DISUSUN = "mutu.disusun";
// A quotient that is whole up to rounding error is not rounded up past it.
constexpr double TOLERANSI_HASIL_BAGI = 0.000000001;
constexpr std::size_t POSISI_TANPA_ITEM = std::numeric_limits<std::size_t>::max();
constexpr std::string_view PESAN_UJI_KOSONG = "Jenis pengujian wajib diisi.";
constexpr std::string_view PESAN_TIDAK_DITEMUKAN = "Baris pengujian tidak ditemukan.";
constexpr std::string_view KOLOM_BARIS_UJI =
    "id, item_id, kunci, uraian, uji, per, satuan_acuan, minimum, ambang, jumlah, catatan, perkiraan, diubah, urut";

json opsional_angka(const std::optional<double>& x) { return x ? angka_json(*x) : json(nullptr); }
json opsional_teks(const std::optional<std::string>& t) { return t ? json(*t) : json(nullptr); }

bool kolom_angka(const Kueri& q, int k) { return q.jenis(k) == SQLITE_INTEGER || q.jenis(k) == SQLITE_FLOAT; }

Hasil<BarisUjiMutu> baca_kolom_uji(const Kueri& q) {
  for (int k : {7, 8}) if (!kolom_angka(q, k)) return gagal("Galat database: jenis kolom uji mutu tidak sesuai");
  for (int k : {11, 12, 13})
    if (q.jenis(k) != SQLITE_INTEGER) return gagal("Galat database: jenis kolom uji mutu tidak sesuai");
  BarisUjiMutu b;
  b.id = q.teks(0);
  b.item_id = q.teks_opt(1);
  b.kunci = q.teks(2);
  b.uraian = q.teks(3);
  b.uji = q.teks(4);
  b.per = q.angka_opt(5);
  b.satuan_acuan = q.teks(6);
  b.minimum = q.angka(7);
  b.ambang = q.angka(8);
  b.jumlah = q.angka_opt(9);
  b.catatan = q.teks(10);
  b.perkiraan = q.bulat(11) != 0;
  b.diubah = q.bulat(12) != 0;
  b.urut = q.bulat(13);
  return b;
}

void sambung_catatan(std::string& t, std::string_view tambahan) {
  if (tambahan.empty()) return;
  if (!t.empty()) t += ' ';
  t += tambahan;
}

const json* cari_item(const BarisUjiMutu& b, const PetaItemRab& peta) {
  if (!b.item_id) return nullptr;
  auto it = peta.find(*b.item_id);
  return it == peta.end() ? nullptr : &it->second.second;
}

std::size_t posisi_item(const BarisUjiMutu& b, const PetaItemRab& peta) {
  if (!b.item_id) return POSISI_TANPA_ITEM;
  auto it = peta.find(*b.item_id);
  return it == peta.end() ? POSISI_TANPA_ITEM : it->second.first;
}

std::string uraian_item(const PetaItemRab& peta, const std::string& item_id) {
  auto it = peta.find(item_id);
  if (it == peta.end()) return {};
  return ambil_teks(it->second.second, "uraian").value_or("");
}

}  // namespace

std::string samakan_satuan(std::string_view satuan) {
  std::string k = kunci_satuan(satuan);
  if (k == "bh" || k == "buah" || k == "tiang" || k == "titik") return "buah";
  return k;
}

Hasil<PetaItemRab> peta_item_rab(const Db& db, std::string_view proyek_id) {
  auto rab = hitung_rab(db, proyek_id);
  if (!rab) return rab.galat();
  PetaItemRab peta;
  std::size_t n = 0;
  for (const json& b : ambil_nilai(*rab, "bagian"))
    for (const json& it : ambil_nilai(b, "item")) peta[ambil_teks(it, "id").value_or("")] = {n++, it};
  return peta;
}

Hasil<bool> uji_mutu_disusun(const Db& db) {
  Kueri q(db, "SELECT count(*) FROM meta WHERE k = ?1");
  q.ikat(1, KUNCI_DISUSUN);
  if (!q.baris()) return galat_db(q.galat());
  return q.bulat(0) > 0;
}

Hasil<std::vector<BarisUjiMutu>> baca_baris_uji(const Db& db, std::string_view proyek_id, bool aktif) {
  Kueri q(db, "SELECT " + std::string(KOLOM_BARIS_UJI) +
                  " FROM uji_mutu WHERE proyek_id = ?1 AND aktif = ?2 ORDER BY urut");
  q.ikat(1, proyek_id).ikat(2, aktif);
  std::vector<BarisUjiMutu> d;
  while (q.baris()) {
    auto b = baca_kolom_uji(q);
    if (!b) return b.galat();
    d.push_back(std::move(*b));
  }
  if (!q.ok()) return galat_db(q.galat());
  return d;
}

BarisUjiMutu usulan_ke_baris_uji(const UsulanUjiMutu& u, const PetaItemRab& peta) {
  BarisUjiMutu b;
  b.item_id = u.item_id;
  b.kunci = u.kunci;
  b.uraian = uraian_item(peta, u.item_id);
  b.uji = u.uji;
  b.per = u.per;
  b.satuan_acuan = u.satuan_acuan;
  b.minimum = u.minimum;
  b.ambang = u.ambang;
  b.catatan = u.catatan;
  b.perkiraan = u.perkiraan;
  return b;
}

json hitung_baris_uji(const BarisUjiMutu& b, const PetaItemRab& peta) {
  const json* item = cari_item(b, peta);
  const bool hilang = b.item_id && !item;
  double volume = 0;
  std::string satuan;
  if (item) {
    const json& v = ambil_nilai(*item, "volume");
    volume = v.is_number() ? v.get<double>() : 0;
    satuan = ambil_teks(*item, "satuan").value_or("");
  }

  std::optional<double> jumlah;
  std::string catatan_hitung;
  if (b.jumlah) {
    jumlah = b.jumlah;
  } else if (!item || !b.per || !(*b.per > 0)) {
    jumlah.reset();
  } else if (b.ambang > 0 && volume <= b.ambang) {
    jumlah = 0;
    catatan_hitung = "Volume ≤ " + angka_koma(b.ambang) + " " + b.satuan_acuan +
                     ": tidak diwajibkan acuan; ikuti petunjuk pengawas.";
  } else if (samakan_satuan(satuan) != samakan_satuan(b.satuan_acuan)) {
    jumlah = b.minimum;
    catatan_hitung = "Satuan pekerjaan " + satuan + " berbeda dengan acuan (" + b.satuan_acuan +
                     "); jumlah minimum, periksa.";
  } else {
    const double hitung = std::ceil(volume / *b.per - TOLERANSI_HASIL_BAGI);
    if (std::isnan(hitung)) jumlah = b.minimum;
    else if (std::isnan(b.minimum)) jumlah = hitung;
    else jumlah = std::max(b.minimum, hitung);
  }

  std::string catatan = b.catatan;
  sambung_catatan(catatan, catatan_hitung);
  if (hilang) sambung_catatan(catatan, "Pekerjaan ini sudah tidak ada di RAB.");

  const json& uraian_kini = item ? ambil_nilai(*item, "uraian") : json(nullptr);
  return json{{"id", opsional_teks(b.id)},
              {"item_id", opsional_teks(b.item_id)},
              {"no", item ? ambil_nilai(*item, "no") : json("")},
              {"kode", item ? ambil_nilai(*item, "kode") : json("")},
              {"uraian", uraian_kini.is_string() ? uraian_kini : json(b.uraian)},
              {"volume", b.item_id ? angka_json(volume) : json(nullptr)},
              {"satuan", satuan},
              {"uji", b.uji},
              {"per", opsional_angka(b.per)},
              {"satuan_acuan", b.satuan_acuan},
              {"minimum", angka_json(b.minimum)},
              {"ambang", angka_json(b.ambang)},
              {"jumlah", opsional_angka(jumlah)},
              {"jumlah_tetap", b.jumlah.has_value()},
              {"catatan", catatan},
              {"perkiraan", b.perkiraan},
              {"diubah", b.diubah},
              {"bawaan", !b.kunci.empty()},
              {"hilang", hilang}};
}

HasilOperasi mutu_daftar(const Db& db, const json& args) {
  auto pid = wajib_teks(args, "proyek_id", "Proyek");
  if (!pid) return pid.galat();
  auto peta = peta_item_rab(db, *pid);
  if (!peta) return peta.galat();
  auto usulan = susun_usulan_uji_mutu(db, *pid);
  if (!usulan) return usulan.galat();
  auto disusun = uji_mutu_disusun(db);
  if (!disusun) return disusun.galat();

  json baris = json::array();
  int64_t baru = 0, dihapus = 0;
  if (!*disusun) {
    for (const auto& u : usulan->usulan) baris.push_back(hitung_baris_uji(usulan_ke_baris_uji(u, *peta), *peta));
  } else {
    auto aktif = baca_baris_uji(db, *pid, true);
    if (!aktif) return aktif.galat();
    auto nonaktif = baca_baris_uji(db, *pid, false);
    if (!nonaktif) return nonaktif.galat();
    std::set<std::pair<std::string, std::string>> pasangan;
    for (const auto* daftar : {&*aktif, &*nonaktif})
      for (const auto& b : *daftar)
        if (b.item_id) pasangan.emplace(*b.item_id, b.kunci);
    for (const auto& u : usulan->usulan)
      if (!pasangan.count({u.item_id, u.kunci})) ++baru;
    std::stable_sort(aktif->begin(), aktif->end(), [&](const BarisUjiMutu& a, const BarisUjiMutu& b) {
      const std::size_t pa = posisi_item(a, *peta), pb = posisi_item(b, *peta);
      if (pa != pb) return pa < pb;
      return a.urut < b.urut;
    });
    for (const auto& b : *aktif) baris.push_back(hitung_baris_uji(b, *peta));
    dihapus = static_cast<int64_t>(nonaktif->size());
  }
  return json{{"disusun", *disusun},
              {"baris", std::move(baris)},
              {"catatan", usulan->catatan},
              {"baru", baru},
              {"dihapus", dihapus}};
}

namespace {

Hasil<int64_t> urut_uji_berikut(const Db& db, std::string_view pid) {
  Kueri q(db, "SELECT coalesce(max(urut), 0) + 1 FROM uji_mutu WHERE proyek_id = ?1");
  q.ikat(1, pid);
  if (!q.baris()) return galat_db(q.galat());
  return q.bulat(0);
}

}  // namespace

Hasil<HasilSusunUji> susun_uji_mutu(const Db& db, std::string_view proyek_id) {
  auto usulan = susun_usulan_uji_mutu(db, proyek_id);
  if (!usulan) return usulan.galat();
  auto peta = peta_item_rab(db, proyek_id);
  if (!peta) return peta.galat();
  auto ada = baca_baris_uji(db, proyek_id, true);
  if (!ada) return ada.galat();
  auto nonaktif = baca_baris_uji(db, proyek_id, false);
  if (!nonaktif) return nonaktif.galat();
  ada->insert(ada->end(), nonaktif->begin(), nonaktif->end());

  HasilSusunUji h;
  std::set<std::pair<std::string, std::string>> diusulkan;
  for (const auto& u : usulan->usulan) {
    diusulkan.emplace(u.item_id, u.kunci);
    auto cocok = std::find_if(ada->begin(), ada->end(), [&](const BarisUjiMutu& b) {
      return b.item_id && *b.item_id == u.item_id && b.kunci == u.kunci;
    });
    const std::string uraian = uraian_item(*peta, u.item_id);
    if (cocok == ada->end()) {
      auto urut = urut_uji_berikut(db, proyek_id);
      if (!urut) return urut.galat();
      if (auto g = jalankan_sql(db,
                                "INSERT INTO uji_mutu(id, proyek_id, urut, item_id, kunci, uraian, uji, per, "
                                "satuan_acuan, minimum, ambang, catatan, perkiraan)\n"
                                "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13)",
                                uuid_baru(), proyek_id, *urut, u.item_id, u.kunci, uraian, u.uji, u.per,
                                u.satuan_acuan, u.minimum, u.ambang, u.catatan, u.perkiraan))
        return galat_db(*g);
      ++h.ditambah;
      continue;
    }
    if (cocok->diubah) continue;
    Kueri q(db,
            "UPDATE uji_mutu SET uraian = ?2, uji = ?3, per = ?4, satuan_acuan = ?5, minimum = ?6, ambang = ?7, "
            "catatan = ?8, perkiraan = ?9\n"
            "WHERE id = ?1 AND (uraian, uji, coalesce(per, -1), satuan_acuan, minimum, ambang, catatan, perkiraan) "
            "IS NOT (?2, ?3, coalesce(?4, -1), ?5, ?6, ?7, ?8, ?9)");
    q.ikat(1, *cocok->id).ikat(2, uraian).ikat(3, u.uji).ikat(4, u.per).ikat(5, u.satuan_acuan);
    q.ikat(6, u.minimum).ikat(7, u.ambang).ikat(8, u.catatan).ikat(9, u.perkiraan);
    if (!q.jalankan()) return galat_db(q.galat());
    h.diperbarui += db.perubahan();
  }
  for (const auto& b : *ada) {
    if (b.kunci.empty() || b.diubah) continue;
    if (diusulkan.count({b.item_id.value_or(""), b.kunci})) continue;
    if (auto g = jalankan_sql(db, "DELETE FROM uji_mutu WHERE id = ?1", *b.id)) return galat_db(*g);
    ++h.dihapus;
  }
  if (auto g = jalankan_sql(db, "INSERT INTO meta(k, v) VALUES (?1, '1') ON CONFLICT(k) DO UPDATE SET v = '1'",
                            KUNCI_DISUSUN))
    return galat_db(*g);
  if (auto g = tandai_diubah(db, proyek_id)) return galat_db(*g);
  return h;
}

namespace {

// Absent (nullopt), cleared (inner nullopt) or a number that is not negative.
Hasil<std::optional<std::optional<double>>> ambil_isian_angka(const json& args, std::string_view kunci,
                                                             std::string_view label) {
  using Isian = std::optional<std::optional<double>>;
  if (!args.is_object() || !args.contains(kunci)) return Isian();
  const json& v = args.at(std::string(kunci));
  if (v.is_null() || (v.is_string() && potong_spasi(v.get_ref<const std::string&>()).empty()))
    return Isian(std::optional<double>());
  auto x = nilai_angka(v);
  if (!x || std::isnan(*x)) return gagal(std::string(label) + " harus angka.");
  if (*x < 0) return gagal(std::string(label) + " tidak boleh negatif.");
  return Isian(x);
}

std::optional<GalatDb> tulis_kolom(const Db& db, std::string_view id, std::string_view kolom,
                                   const std::optional<double>& v) {
  return jalankan_sql(db, "UPDATE uji_mutu SET " + std::string(kolom) + " = ?2 WHERE id = ?1", id, v);
}

HasilKosong ubah_isian_uji(const Db& db, std::string_view id, const json& args) {
  if (auto uji = ambil_teks(args, "uji")) {
    std::string t = potong_spasi(*uji);
    if (t.empty()) return gagal(std::string(PESAN_UJI_KOSONG));
    if (auto g = jalankan_sql(db, "UPDATE uji_mutu SET uji = ?2 WHERE id = ?1", id, t)) return galat_db(*g);
  }
  // Column names come from this fixed list, never from the arguments.
  for (const char* kolom : {"satuan_acuan", "catatan", "uraian"})
    if (auto t = ambil_teks(args, kolom))
      if (auto g = jalankan_sql(db, "UPDATE uji_mutu SET " + std::string(kolom) + " = ?2 WHERE id = ?1", id,
                                potong_spasi(*t)))
        return galat_db(*g);
  struct Bidang {
    const char* kolom;
    const char* label;
    std::optional<double> kosong;
  };
  for (const Bidang& f : {Bidang{"per", "Frekuensi", std::nullopt}, Bidang{"minimum", "Jumlah minimum", 0.0},
                          Bidang{"ambang", "Ambang volume", 0.0}, Bidang{"jumlah", "Jumlah uji", std::nullopt}}) {
    auto isian = ambil_isian_angka(args, f.kolom, f.label);
    if (!isian) return isian.galat();
    if (!*isian) continue;
    std::optional<double> v = **isian ? **isian : f.kosong;
    if (std::string_view(f.kolom) == "per" && v && *v == 0)
      return gagal("Frekuensi harus lebih dari 0 (kosongkan bila tidak ditetapkan).");
    if (auto g = tulis_kolom(db, id, f.kolom, v)) return galat_db(*g);
  }
  return berhasil();
}

struct KunciUji {
  std::string kunci;
  std::optional<std::string> item_id;
};

Hasil<KunciUji> baca_kunci_uji(const Db& db, std::string_view pid, std::string_view id) {
  Kueri q(db, "SELECT kunci, item_id FROM uji_mutu WHERE id = ?1 AND proyek_id = ?2");
  q.ikat(1, id).ikat(2, pid);
  if (!q.baris()) {
    if (!q.ok()) return galat_db(q.galat());
    return gagal(std::string(PESAN_TIDAK_DITEMUKAN));
  }
  return KunciUji{q.teks(0), q.teks_opt(1)};
}

json jawab_susun(const HasilSusunUji& h) {
  return json{{"ditambah", h.ditambah}, {"diperbarui", h.diperbarui}, {"dihapus", h.dihapus}};
}

HasilOperasi mutu_susun(const Db& db, const json& args) {
  auto pid = wajib_teks(args, "proyek_id", "Proyek");
  if (!pid) return pid.galat();
  auto h = susun_uji_mutu(db, *pid);
  if (!h) return h.galat();
  return jawab_susun(*h);
}
DAFTARKAN_OPERASI("mutu.susun", mutu_susun);

HasilOperasi mutu_ubah(const Db& db, const json& args) {
  auto pid = wajib_teks(args, "proyek_id", "Proyek");
  if (!pid) return pid.galat();
  auto id = wajib_teks(args, "id", "Baris pengujian");
  if (!id) return id.galat();
  if (auto k = baca_kunci_uji(db, *pid, *id); !k) return k.galat();
  // A bad field after good ones leaves none of them written, with or without the session's snapshot.
  return dalam_tx(db, [&]() -> HasilOperasi {
    if (auto h = ubah_isian_uji(db, *id, args); !h) return h.galat();
    if (auto g = jalankan_sql(db, "UPDATE uji_mutu SET diubah = 1, perkiraan = 0 WHERE id = ?1", *id))
      return galat_db(*g);
    if (auto g = tandai_diubah(db, *pid)) return galat_db(*g);
    return jawab_ok();
  });
}
DAFTARKAN_OPERASI("mutu.ubah", mutu_ubah);

HasilOperasi tambah_baris_uji(const Db& db, const std::string& pid, const json& args) {
  auto disusun = uji_mutu_disusun(db);
  if (!disusun) return disusun.galat();
  if (!*disusun)
    if (auto h = susun_uji_mutu(db, pid); !h) return h.galat();
  const std::string uji = potong_spasi(ambil_teks(args, "uji").value_or(""));
  if (uji.empty()) return gagal(std::string(PESAN_UJI_KOSONG));
  std::optional<std::string> item_id = ambil_teks(args, "item_id");
  if (item_id && item_id->empty()) item_id.reset();
  std::string uraian;
  if (item_id) {
    Kueri q(db, "SELECT uraian FROM item WHERE id = ?1 AND proyek_id = ?2");
    q.ikat(1, *item_id).ikat(2, pid);
    if (!q.baris()) {
      if (!q.ok()) return galat_db(q.galat());
      return gagal("Pekerjaan tidak ditemukan.");
    }
    uraian = q.teks(0);
  } else {
    uraian = potong_spasi(ambil_teks(args, "uraian").value_or(""));
    if (uraian.empty()) return gagal("Isi uraian atau pilih pekerjaan.");
  }
  auto urut = urut_uji_berikut(db, pid);
  if (!urut) return urut.galat();
  const std::string id = uuid_baru();
  if (auto g = jalankan_sql(db,
                            "INSERT INTO uji_mutu(id, proyek_id, urut, item_id, uraian, uji, diubah) "
                            "VALUES (?1, ?2, ?3, ?4, ?5, ?6, 1)",
                            id, pid, *urut, item_id, uraian, uji))
    return galat_db(*g);
  json sisa = args.is_object() ? args : json::object();
  sisa.erase("uji");
  sisa.erase("uraian");
  if (auto h = ubah_isian_uji(db, id, sisa); !h) return h.galat();
  if (auto g = tandai_diubah(db, pid)) return galat_db(*g);
  return json{{"id", id}};
}
HasilOperasi mutu_tambah(const Db& db, const json& args) {
  auto pid = wajib_teks(args, "proyek_id", "Proyek");
  if (!pid) return pid.galat();
  // A refused field leaves neither the new row nor the first composition behind.
  return dalam_tx(db, [&]() -> HasilOperasi { return tambah_baris_uji(db, *pid, args); });
}

DAFTARKAN_OPERASI("mutu.tambah", mutu_tambah);

HasilOperasi mutu_hapus(const Db& db, const json& args) {
  auto pid = wajib_teks(args, "proyek_id", "Proyek");
  if (!pid) return pid.galat();
  auto id = wajib_teks(args, "id", "Baris pengujian");
  if (!id) return id.galat();
  auto k = baca_kunci_uji(db, *pid, *id);
  if (!k) return k.galat();
  const char* sql = k->kunci.empty() ? "DELETE FROM uji_mutu WHERE id = ?1"
                                     : "UPDATE uji_mutu SET aktif = 0, diubah = 1 WHERE id = ?1";
  if (auto g = jalankan_sql(db, sql, *id)) return galat_db(*g);
  if (auto g = tandai_diubah(db, *pid)) return galat_db(*g);
  return jawab_ok();
}
DAFTARKAN_OPERASI("mutu.hapus", mutu_hapus);

HasilOperasi mutu_kembalikan(const Db& db, const json& args) {
  auto pid = wajib_teks(args, "proyek_id", "Proyek");
  if (!pid) return pid.galat();
  auto id = ambil_teks(args, "id");
  if (id && !id->empty()) {
    auto k = baca_kunci_uji(db, *pid, *id);
    if (!k) return k.galat();
    if (k->kunci.empty()) return gagal("Baris tambahan tidak punya isian bawaan.");
    if (auto g = jalankan_sql(db, "UPDATE uji_mutu SET diubah = 0, aktif = 1, jumlah = NULL WHERE id = ?1", *id))
      return galat_db(*g);
  } else if (auto g = jalankan_sql(db,
                                   "UPDATE uji_mutu SET diubah = 0, aktif = 1, jumlah = NULL "
                                   "WHERE proyek_id = ?1 AND aktif = 0 AND kunci <> ''",
                                   *pid)) {
    return galat_db(*g);
  }
  if (auto h = susun_uji_mutu(db, *pid); !h) return h.galat();
  return jawab_ok();
}
DAFTARKAN_OPERASI("mutu.kembalikan", mutu_kembalikan);

HasilOperasi mutu_rencana(const Db& db, const json& args) {
  auto pid = wajib_teks(args, "proyek_id", "Proyek");
  if (!pid) return pid.galat();
  auto peta = peta_item_rab(db, *pid);
  if (!peta) return peta.galat();
  auto usulan = susun_usulan_uji_mutu(db, *pid);
  if (!usulan) return usulan.galat();
  json baris = json::array();
  for (const auto& u : usulan->usulan) baris.push_back(hitung_baris_uji(usulan_ke_baris_uji(u, *peta), *peta));
  return json{{"baris", std::move(baris)}, {"catatan", usulan->catatan}};
}
DAFTARKAN_OPERASI("mutu.rencana", mutu_rencana);
DAFTARKAN_OPERASI("sda.mutu_rencana", mutu_rencana);
DAFTARKAN_OPERASI("mutu.daftar", mutu_daftar);

}  // namespace

}  // namespace inti
