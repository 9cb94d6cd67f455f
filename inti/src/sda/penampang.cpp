#include "sda/penampang.h"

#include <array>
#include <string>

#include "rab/volume.h"
#include "bm/sewa.h"
#include "sesi/operasi.h"

namespace inti::sda {

namespace {

constexpr std::array<std::string_view, 6> KUNCI_ANGKA_PATOK{"jarak", "galian", "b", "h", "m", "timbunan"};

// One kind of earthwork as it is placed: its word, item key and area keys.
struct JenisTanah {
  std::string_view kata, kunci_item, a1, a2;
};
constexpr std::array<JenisTanah, 2> JENIS_TANAH{{{"galian", "item_galian", "ag1", "ag2"},
                                                 {"timbunan", "item_timbunan", "at1", "at2"}}};

std::optional<double> angka_patok(const json& patok, std::string_view kunci) {
  return nilai_angka(ambil_nilai(patok, kunci));
}

std::string nama_patok(const json& patok) {
  const json& n = ambil_nilai(patok, "nama");
  return n.is_string() ? n.get<std::string>() : "?";
}

std::string teks_nama(const json& n) { return n.is_string() ? n.get<std::string>() : ""; }

json pilihan(const std::optional<double>& x) { return x ? angka_json(*x) : json(nullptr); }

std::optional<double> volume_segmen(const std::optional<double>& a1, const std::optional<double>& a2, double panjang) {
  if (!a1 || !a2) return std::nullopt;
  return ((*a1 + *a2) * 0.5) * panjang;
}

const json& daftar_patok(const json& dok) {
  static const json kosong = json::array();
  const json& p = ambil_nilai(dok, "patok");
  return p.is_array() ? p : kosong;
}

HasilOperasi jawaban_baca(const json& dok) {
  const json& patok = daftar_patok(dok);
  auto hasil = sda_hitung_volume_patok(patok);
  json h = hasil ? std::move(*hasil)
                 : json{{"galat", hasil.pesan()}, {"galian", 0.0}, {"segmen", json::array()}, {"timbunan", 0.0}};
  return json{{"hasil", std::move(h)},
              {"item_galian", ambil_nilai(dok, "item_galian")},
              {"item_timbunan", ambil_nilai(dok, "item_timbunan")},
              {"patok", patok}};
}

// One incoming station as it is stored, or the first message about it.
Hasil<json> patok_tersimpan(const json& masuk, std::size_t i) {
  json p = json::object();
  std::string nama;
  if (auto n = ambil_teks(masuk, "nama")) nama = potong_spasi(*n);
  if (nama.empty()) nama = "P." + std::to_string(i);
  p["nama"] = nama;
  for (std::string_view k : KUNCI_ANGKA_PATOK) {
    const json& v = ambil_nilai(masuk, k);
    if (v.is_null() || (v.is_string() && potong_spasi(v.get_ref<const std::string&>()).empty())) continue;
    auto x = nilai_angka(v);
    if (!x) return gagal("Patok " + nama + ": " + std::string(k) + " harus angka.");
    if (*x < 0) return gagal("Patok " + nama + ": " + std::string(k) + " tidak boleh negatif.");
    p[std::string(k)] = angka_json(*x);
  }
  return p;
}

// Writes one kind's rows into its chosen item; none when no item is chosen.
Hasil<std::optional<json>> pasang_jenis(const Db& db, const std::string& pid, const json& dok, const json& hasil,
                                        const JenisTanah& j) {
  const json& item = ambil_nilai(dok, j.kunci_item);
  if (!item.is_string() || item.get_ref<const std::string&>().empty()) return std::optional<json>();
  const std::string& id = item.get_ref<const std::string&>();
  Kueri q(db, "SELECT count(*) FROM item WHERE id = ?1 AND proyek_id = ?2");
  rinci::ikat_semua(q, 1, id, pid);
  if (!q.baris()) return galat_db(q.galat());
  if (q.bulat(0) == 0) return gagal("Pekerjaan " + std::string(j.kata) + " terpilih tidak ada di RAB.");
  json baris = json::array();
  for (const json& s : hasil["segmen"])
    if (!s[std::string(j.kata)].is_null()) baris.push_back(sda_baris_penampang(s, j.a1, j.a2));
  if (baris.empty()) return gagal("Luas " + std::string(j.kata) + " per patok belum diisi.");
  // Only this tool's rows are replaced: the user's own rows on the item stay.
  auto tulis = volume_simpan_bertanda(db, {{"baris", std::move(baris)}, {"id", id}}, KET_PENAMPANG_SDA);
  if (!tulis) return tulis.galat();
  return std::optional<json>((*tulis)["volume"]);
}

}  // namespace

Hasil<json> sda_baca_patok(const Db& db) {
  auto dok = bm::baca_meta_json(db, KUNCI_META_PENAMPANG);
  if (!dok) return dok;
  if (!dok->is_object() || dok->empty()) return json{{"patok", json::array()}};
  return dok;
}

std::optional<double> luas_galian_patok(const json& patok) {
  if (!patok.is_object()) return std::nullopt;
  if (auto g = angka_patok(patok, "galian")) return g;
  auto b = angka_patok(patok, "b"), h = angka_patok(patok, "h");
  if (!b || !h) return std::nullopt;
  const double m = angka_patok(patok, "m").value_or(0);
  return (*b + m * *h) * *h;
}

HasilOperasi sda_hitung_volume_patok(const json& patok) {
  json segmen = json::array();
  double galian = 0, timbunan = 0;
  for (std::size_t i = 0; i + 1 < patok.size(); ++i) {
    const json &p1 = patok[i], &p2 = patok[i + 1];
    auto x1 = angka_patok(p1, "jarak");
    if (!x1) return gagal("Patok " + nama_patok(p1) + ": jarak wajib diisi.");
    auto x2 = angka_patok(p2, "jarak");
    if (!x2) return gagal("Patok " + nama_patok(p2) + ": jarak wajib diisi.");
    if (*x1 >= *x2)
      return gagal("Jarak patok " + nama_patok(p2) + " harus lebih besar dari patok " + nama_patok(p1) + ".");
    const double panjang = *x2 - *x1;
    auto ag1 = luas_galian_patok(p1), ag2 = luas_galian_patok(p2);
    auto at1 = p1.is_object() ? angka_patok(p1, "timbunan") : std::nullopt;
    auto at2 = p2.is_object() ? angka_patok(p2, "timbunan") : std::nullopt;
    auto vg = volume_segmen(ag1, ag2, panjang), vt = volume_segmen(at1, at2, panjang);
    galian += vg.value_or(0);
    timbunan += vt.value_or(0);
    segmen.push_back({{"ag1", pilihan(ag1)},
                      {"ag2", pilihan(ag2)},
                      {"at1", pilihan(at1)},
                      {"at2", pilihan(at2)},
                      {"dari", ambil_nilai(p1, "nama")},
                      {"galian", pilihan(vg)},
                      {"ke", ambil_nilai(p2, "nama")},
                      {"panjang", angka_json(panjang)},
                      {"timbunan", pilihan(vt)}});
  }
  return json{{"galian", angka_json(galian)}, {"segmen", std::move(segmen)}, {"timbunan", angka_json(timbunan)}};
}

json sda_baris_penampang(const json& segmen, std::string_view kunci_a1, std::string_view kunci_a2) {
  const double a1 = angka_json(ambil_nilai(segmen, kunci_a1));
  const double a2 = angka_json(ambil_nilai(segmen, kunci_a2));
  return json{{"uraian", teks_nama(segmen["dari"]) + " – " + teks_nama(segmen["ke"]) + ": (" + format_angka(a1) +
                             " + " + format_angka(a2) + ") ÷ 2 m²"},
              {"jumlah", 1},
              {"p", segmen["panjang"]},
              {"l", (a1 + a2) * 0.5},
              {"ket", KET_PENAMPANG_SDA}};
}

HasilOperasi sda_penampang_baca(const Db& db, const json& args) {
  auto pid = wajib_teks(args, "proyek_id", "Proyek");
  if (!pid) return pid.galat();
  auto dok = sda_baca_patok(db);
  if (!dok) return dok.galat();
  return jawaban_baca(*dok);
}

HasilOperasi sda_penampang_simpan(const Db& db, const json& args) {
  auto pid = wajib_teks(args, "proyek_id", "Proyek");
  if (!pid) return pid.galat();
  auto dok = sda_baca_patok(db);
  if (!dok) return dok.galat();
  const json& masuk = ambil_nilai(args, "patok");
  if (masuk.is_array()) {
    json patok = json::array();
    for (std::size_t i = 0; i < masuk.size(); ++i) {
      auto p = patok_tersimpan(masuk[i], i);
      if (!p) return p.galat();
      patok.push_back(std::move(*p));
    }
    if (auto h = sda_hitung_volume_patok(patok); !h) return h;
    (*dok)["patok"] = std::move(patok);
  }
  for (const char* k : {"item_galian", "item_timbunan"})
    if (args.is_object() && args.contains(k)) (*dok)[k] = args[k];
  if (auto g = simpan_meta(db, KUNCI_META_PENAMPANG, *dok)) return galat_db(*g);
  if (auto g = tandai_diubah(db, *pid)) return galat_db(*g);
  return jawaban_baca(*dok);
}

namespace {

// A chosen item as it stands before placing: {id, uraian, satuan, volume_lama}.
Hasil<json> item_sebelum(const Db& db, const std::string& pid, const json& dok, const JenisTanah& j) {
  const json& item = ambil_nilai(dok, j.kunci_item);
  if (!item.is_string()) return json(nullptr);
  Kueri q(db, "SELECT uraian, satuan, volume FROM item WHERE id = ?1 AND proyek_id = ?2");
  rinci::ikat_semua(q, 1, item.get_ref<const std::string&>(), pid);
  if (!q.baris()) {
    if (!q.ok()) return galat_db(q.galat());
    return json(nullptr);
  }
  return json{{"id", item}, {"satuan", q.teks(1)}, {"uraian", q.teks(0)}, {"volume_lama", angka_json(q.angka(2))}};
}

// Places both kinds from the saved stations. With `rinci` each kind answers
// its item before and after ("volume_baru"), else only the new volume.
HasilOperasi pasang_semua(const Db& db, const json& args, bool rinci) {
  auto pid = wajib_teks(args, "proyek_id", "Proyek");
  if (!pid) return pid.galat();
  auto dok = sda_baca_patok(db);
  if (!dok) return dok.galat();
  const json& patok = daftar_patok(*dok);
  if (patok.size() < 2) return gagal("Isi sedikitnya dua patok.");
  auto hasil = sda_hitung_volume_patok(patok);
  if (!hasil) return hasil;
  json jawab = json::object();
  for (const JenisTanah& j : JENIS_TANAH) {
    json sebelum;
    if (rinci) {
      auto s = item_sebelum(db, *pid, *dok, j);
      if (!s) return s.galat();
      sebelum = std::move(*s);
    }
    auto v = pasang_jenis(db, *pid, *dok, *hasil, j);
    if (!v) return v.galat();
    if (!*v) continue;
    if (rinci) sebelum["volume_baru"] = std::move(**v);
    jawab[std::string(j.kata)] = rinci ? std::move(sebelum) : std::move(**v);
  }
  if (jawab.empty()) return gagal("Pilih pekerjaan galian dan/atau timbunan di RAB.");
  return jawab;
}

}  // namespace

HasilOperasi sda_penampang_pasang(const Db& db, const json& args) { return pasang_semua(db, args, false); }

// Placing is tried and always taken back, so that the volumes it would give
// are those that placing gives, rows kept by the user included.
HasilOperasi sda_penampang_periksa(const Db& db, const json& args) {
  if (auto g = jalankan_sql(db, "SAVEPOINT tx")) return galat_db(*g);
  PenjagaTx batal(db);
  return pasang_semua(db, args, true);
}

namespace {
DAFTARKAN_OPERASI("sda.penampang_baca", sda_penampang_baca);
DAFTARKAN_OPERASI("sda.penampang_simpan", sda_penampang_simpan);
DAFTARKAN_OPERASI("sda.penampang_pasang", sda_penampang_pasang);
DAFTARKAN_OPERASI("sda.penampang_periksa", sda_penampang_periksa);
}  // namespace

}  // namespace inti::sda
