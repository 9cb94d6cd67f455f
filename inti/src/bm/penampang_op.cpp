#include "bm/penampang_op.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <vector>

#include "berkas/proyek_op.h"
#include "bm/penampang.h"
#include "pustaka/pustaka.h"
#include "rab/rab.h"
#include "sesi/operasi.h"

namespace inti::bm {

namespace {

constexpr std::string_view SEKTOR_JALAN = "bm";
constexpr std::string_view KODE_GALIAN_JALAN = "3.1.(1)";
constexpr std::string_view KODE_TIMBUNAN_JALAN = "3.2.(1d)";
constexpr double FAKTOR_MIN = 0.5;
constexpr double FAKTOR_MAKS = 2;
constexpr double VOLUME_NOL = 1e-9;
constexpr std::string_view AWALAN_TANDA = "penampang:";

// One kind of earthwork as it travels from a run into an item.
struct JenisTanah {
  std::string_view kunci, a, b, kolom_item, label;
  std::string RuasPenampang::*kode;
  std::optional<std::string> RuasPenampang::*item;
};
const std::array<JenisTanah, 2> JENIS_TANAH{{
    {"galian", "a_galian", "b_galian", "item_galian", "Galian", &RuasPenampang::kode_galian,
     &RuasPenampang::item_galian},
    {"timbunan", "a_timbunan", "b_timbunan", "item_timbunan", "Timbunan", &RuasPenampang::kode_timbunan,
     &RuasPenampang::item_timbunan},
}};

std::string tanda_ruas(std::string_view id) { return std::string(AWALAN_TANDA) + std::string(id); }

json teks_atau_null(const std::optional<std::string>& t) { return t ? json(*t) : json(nullptr); }

json nilai_atau_null(const json& h, std::string_view k) {
  const json& v = ambil_nilai(h, k);
  return v.is_number() ? v : json(nullptr);
}

std::string angka_titik(double x, int desimal) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", desimal, x);
  return buf;
}

// A code is known when the field's library or the project's own analyses hold it.
Hasil<bool> kode_dikenal(const Db& db, const KepalaProyek& kepala, std::string_view kode) {
  if (const Pustaka* p = pustaka_sektor(kepala.sektor); p && cari_ahsp_pustaka(*p, kode)) return true;
  Kueri q(db, "SELECT count(*) FROM ahsp WHERE proyek_id = ?1 AND kode = ?2");
  rinci::ikat_semua(q, 1, kepala.id, kode);
  if (!q.baris()) return galat_db(q.galat());
  return q.bulat(0) > 0;
}

Hasil<std::string> buat_ruas(const Db& db, const KepalaProyek& kepala) {
  const std::string id = uuid_baru();
  auto urut = hitung_urut_berikut(db, "SELECT max(urut) FROM penampang WHERE proyek_id = ?1", kepala.id);
  if (!urut) return urut.galat();
  Kueri q(db, "SELECT count(*) FROM penampang WHERE proyek_id = ?1");
  q.ikat(1, kepala.id);
  if (!q.baris()) return galat_db(q.galat());
  const std::string nama = "Ruas " + std::to_string(q.bulat(0) + 1);
  const bool jalan = kepala.sektor == SEKTOR_JALAN;
  if (auto g = jalankan_sql(db,
                            "INSERT INTO penampang(id, proyek_id, urut, nama, data, faktor, kode_galian, kode_timbunan, "
                            "diubah) VALUES (?1,?2,?3,?4,'',1,?5,?6,?7)",
                            id, kepala.id, static_cast<int64_t>(*urut), nama,
                            jalan ? KODE_GALIAN_JALAN : std::string_view(),
                            jalan ? KODE_TIMBUNAN_JALAN : std::string_view(), waktu_sekarang()))
    return galat_db(*g);
  return id;
}

// Column names come from the fixed kinds above, never from the caller.
HasilKosong setel_kolom(const Db& db, std::string_view id, std::string_view kolom, const auto& nilai) {
  if (auto g = jalankan_sql(db, "UPDATE penampang SET " + std::string(kolom) + " = ?2 WHERE id = ?1", id, nilai))
    return galat_db(*g);
  return berhasil();
}

// The fields a save call carries, each checked and written in turn.
HasilKosong ubah_isian(const Db& db, const KepalaProyek& kepala, std::string_view id, const json& args) {
  if (auto nama = ambil_teks(args, "nama")) {
    const std::string rapi = potong_spasi(*nama);
    if (rapi.empty()) return gagal("Nama ruas wajib diisi.");
    if (auto h = setel_kolom(db, id, "nama", rapi); !h) return h;
  }
  if (auto data = ambil_teks(args, "data"))
    if (auto h = setel_kolom(db, id, "data", *data); !h) return h;
  if (auto f = ambil_angka(args, "faktor")) {
    if (!(*f >= FAKTOR_MIN && *f <= FAKTOR_MAKS)) return gagal("Faktor timbunan 0,5–2 (1 = tanpa koreksi susut/kembang).");
    if (auto h = setel_kolom(db, id, "faktor", *f); !h) return h;
  }
  for (const JenisTanah& j : JENIS_TANAH) {
    const std::string kunci = "kode_" + std::string(j.kunci);
    auto kode = ambil_teks(args, kunci);
    if (!kode) continue;
    const std::string rapi = potong_spasi(*kode);
    if (!rapi.empty()) {
      auto dikenal = kode_dikenal(db, kepala, rapi);
      if (!dikenal) return dikenal.galat();
      if (!*dikenal) return gagal("Kode AHSP " + rapi + " tidak ada.");
    }
    if (auto h = setel_kolom(db, id, kunci, rapi); !h) return h;
  }
  return berhasil();
}

// The target item of one kind for this send: the chosen one, else the stored
// one, when it still exists in the run's project.
Hasil<std::optional<std::string>> sasaran_ada(const Db& db, const RuasPenampang& r, const JenisTanah& j,
                                             const json& args) {
  std::optional<std::string> calon = ambil_teks(args, j.kolom_item);
  if (!calon || calon->empty()) calon = r.*j.item;
  if (!calon) return std::optional<std::string>();
  Kueri q(db, "SELECT id FROM item WHERE id = ?1 AND proyek_id = ?2");
  rinci::ikat_semua(q, 1, *calon, r.proyek_id);
  if (q.baris()) return calon;
  if (!q.ok()) return galat_db(q.galat());
  return std::optional<std::string>();
}

HasilKosong hapus_baris_ruas(const Db& db, std::string_view item_id, std::string_view tanda) {
  if (auto g = jalankan_sql(db, "DELETE FROM volume_rinci WHERE item_id = ?1 AND ket = ?2", item_id, tanda))
    return galat_db(*g);
  return berhasil();
}

Hasil<int64_t> urut_bebas(const Db& db, std::string_view item_id) {
  Kueri q(db, "SELECT coalesce(max(urut), -1) + 1 FROM volume_rinci WHERE item_id = ?1");
  q.ikat(1, item_id);
  if (!q.baris()) return galat_db(q.galat());
  return q.bulat(0);
}

struct KirimRuas {
  const Db& db;
  const KepalaProyek& kepala;
  const std::string& id;
  const RuasPenampang& ruas;
  const json& segmen;
  const std::string& bagian;
  const std::string& rentang;
};

// Sends one kind; none when it has no volume and nowhere to go.
Hasil<std::optional<json>> kirim_jenis(const KirimRuas& k, const JenisTanah& j, const json& args) {
  double total = -0.0;
  for (const json& s : k.segmen) total += angka_json(ambil_nilai(s, j.kunci));
  auto ada = sasaran_ada(k.db, k.ruas, j, args);
  if (!ada) return ada.galat();
  std::string sasaran;
  if (*ada) {
    sasaran = **ada;
  } else {
    if (total <= VOLUME_NOL) return std::optional<json>();
    const std::string& kode = k.ruas.*j.kode;
    if (kode.empty()) return gagal("Pilih kode AHSP untuk " + std::string(j.kunci) + ".");
    auto baru = tambah_item_ahsp(k.db, k.kepala, k.bagian, kode, 0,
                                 std::string(j.label) + " STA " + k.rentang + " (" + k.ruas.nama + ", data ukur)");
    if (!baru) return baru.galat();
    sasaran = *baru;
  }
  const std::string tanda = tanda_ruas(k.id);
  // The stored target, read afresh: the run's rows leave it when the target changes.
  Kueri q(k.db, "SELECT " + std::string(j.kolom_item) + " FROM penampang WHERE id = ?1");
  q.ikat(1, k.id);
  if (!q.baris()) return galat_db(q.galat());
  if (auto lama = q.teks_opt(0); lama && *lama != sasaran) {
    if (auto h = hapus_baris_ruas(k.db, *lama, tanda); !h) return h.galat();
    if (auto h = hitung_ulang_volume_item(k.db, *lama); !h) return h.galat();
  }
  if (auto h = hapus_baris_ruas(k.db, sasaran, tanda); !h) return h.galat();
  auto awal = urut_bebas(k.db, sasaran);
  if (!awal) return awal.galat();
  int64_t baris = 0;
  for (std::size_t i = 0; i < k.segmen.size(); ++i) {
    const json& s = k.segmen[i];
    const double a = angka_json(ambil_nilai(s, j.a)), b = angka_json(ambil_nilai(s, j.b));
    if (a + b <= VOLUME_NOL) continue;
    const double p = angka_json(ambil_nilai(s, "panjang")), l = (a + b) * 0.5;
    // Areas to 4 decimals as the size columns print them, so the line adds up on paper.
    const std::string uraian = k.ruas.nama + ": STA " + ambil_teks_rapi(s, "teks") + " (luas " + format_angka(a) +
                               " + " + format_angka(b) + " m²) ÷ 2";
    if (auto g = jalankan_sql(k.db,
                              "INSERT INTO volume_rinci(id, proyek_id, item_id, urut, uraian, jumlah, p, l, t, hasil, "
                              "ket) VALUES (?1,?2,?3,?4,?5,1,?6,?7,NULL,?8,?9)",
                              uuid_baru(), k.ruas.proyek_id, sasaran, *awal + static_cast<int64_t>(i), uraian, p, l,
                              p * l, tanda))
      return galat_db(*g);
    ++baris;
  }
  if (auto h = hitung_ulang_volume_item(k.db, sasaran); !h) return h.galat();
  if (auto h = setel_kolom(k.db, k.id, j.kolom_item, sasaran); !h) return h.galat();
  return std::optional<json>(json{{"baris", baris}, {"item", sasaran}, {"volume", angka_json(total)}});
}

Hasil<std::string> bagian_tujuan(const Db& db, const KepalaProyek& kepala, const json& args) {
  if (auto b = ambil_teks(args, "bagian_id"); b && !b->empty()) return *b;
  auto tanah = cari_bagian_tanah(db, kepala.id);
  if (!tanah) return tanah.galat();
  if (*tanah) return **tanah;
  return tambah_bagian(db, kepala.id, kepala.sektor == SEKTOR_JALAN ? "Divisi 3 – Pekerjaan Tanah" : "Pekerjaan Tanah");
}

}  // namespace

Hasil<RuasPenampang> muat_penampang(const Db& db, std::string_view id) {
  Kueri q(db,
          "SELECT proyek_id, nama, data, faktor, kode_galian, kode_timbunan, item_galian, item_timbunan FROM "
          "penampang WHERE id = ?1");
  q.ikat(1, id);
  if (!q.baris()) {
    if (!q.ok()) return galat_db(q.galat());
    return gagal("Data penampang tidak ditemukan.");
  }
  return RuasPenampang{q.teks(0), q.teks(1), q.teks(2), q.angka(3), q.teks(4), q.teks(5), q.teks_opt(6), q.teks_opt(7)};
}

std::string contoh_penampang() {
  constexpr std::array<double, 9> OFFSET{-8, -6, -4.5, -3.5, 0, 3.5, 4.5, 6, 8};
  constexpr double LEBAR_PERKERASAN = 4.5;
  std::string t = "# STA;offset;elevasi tanah asli;elevasi rencana";
  for (double s = 0; s <= 300.000000001; s += 25) {
    const double g = 0.6 * std::cos(s / 23) + (1.8 * std::sin(s / 60) + 100);
    const double h = std::sin(s / 90);
    const double l = 0.004 * s + 100.4;
    const std::string sta = teks_sta(s);
    for (double off : OFFSET) {
      t += "\n" + sta + ";" + angka_titik(off, 2) + ";" + angka_titik(off * 0.04 * h + g, 3) + ";";
      if (std::fabs(off) <= LEBAR_PERKERASAN) t += angka_titik(std::fabs(off) * (-0.02) + l, 3);
    }
    // Side slopes from the pavement edge down (or up) to the ground.
    for (double m : {-1.0, 1.0}) {
      const double o = l - 0.09;
      const double tinggi = m * 8 * 0.04 * h + g - o;
      t += "\n" + sta + ";" + angka_titik((2 * std::fabs(tinggi) + LEBAR_PERKERASAN) * m, 2) + ";;" +
           angka_titik(o + tinggi, 3);
    }
  }
  return t;
}

Hasil<std::optional<std::string>> cari_bagian_tanah(const Db& db, std::string_view proyek_id) {
  Kueri q(db, "SELECT id FROM bagian WHERE proyek_id = ?1 AND lower(nama) LIKE '%tanah%' ORDER BY urut LIMIT 1");
  q.ikat(1, proyek_id);
  if (q.baris()) return std::optional<std::string>(q.teks(0));
  if (!q.ok()) return galat_db(q.galat());
  return std::optional<std::string>();
}

HasilKosong hitung_ulang_volume_item(const Db& db, std::string_view item_id) {
  Kueri q(db, "SELECT coalesce(sum(hasil), 0) FROM volume_rinci WHERE item_id = ?1");
  q.ikat(1, item_id);
  if (!q.baris()) return galat_db(q.galat());
  const double volume = std::max(q.angka(0), 0.0);
  if (auto g = jalankan_sql(db, "UPDATE item SET volume = ?2, diubah = ?3 WHERE id = ?1", item_id, volume,
                            waktu_sekarang()))
    return galat_db(*g);
  return berhasil();
}

HasilOperasi penampang_daftar(const Db& db, const json& args) {
  auto pid = wajib_teks(args, "proyek_id", "Proyek");
  if (!pid) return pid.galat();
  Kueri q(db,
          "SELECT id, nama, data, faktor, kode_galian, kode_timbunan, item_galian, item_timbunan FROM penampang "
          "WHERE proyek_id = ?1 ORDER BY urut");
  q.ikat(1, *pid);
  json daftar = json::array();
  while (q.baris()) {
    const json h = hitung_penampang(q.teks(2), q.angka(3));
    daftar.push_back({{"faktor", angka_json(q.angka(3))},
                      {"galian", nilai_atau_null(h, "galian")},
                      {"id", q.teks(0)},
                      {"item_galian", teks_atau_null(q.teks_opt(6))},
                      {"item_timbunan", teks_atau_null(q.teks_opt(7))},
                      {"jumlah_sta", h["penampang"].size()},
                      {"kode_galian", q.teks(4)},
                      {"kode_timbunan", q.teks(5)},
                      {"nama", q.teks(1)},
                      {"panjang", nilai_atau_null(h, "panjang")},
                      {"timbunan", nilai_atau_null(h, "timbunan")}});
  }
  if (!q.ok()) return galat_db(q.galat());
  return daftar;
}

HasilOperasi penampang_baca(const Db& db, const json& args) {
  auto id = wajib_teks(args, "id", "Penampang");
  if (!id) return id.galat();
  auto r = muat_penampang(db, *id);
  if (!r) return r.galat();
  json h = hitung_penampang(r->data, r->faktor);
  h["id"] = *id;
  h["nama"] = r->nama;
  h["data"] = r->data;
  h["kode_galian"] = r->kode_galian;
  h["kode_timbunan"] = r->kode_timbunan;
  h["item_galian"] = teks_atau_null(r->item_galian);
  h["item_timbunan"] = teks_atau_null(r->item_timbunan);
  return h;
}

HasilOperasi susun_cetak_penampang(const Db& db, const std::vector<std::string>& ids) {
  json hasil = json::array();
  for (const auto& id : ids) {
    auto p = penampang_baca(db, json{{"id", id}});
    if (!p) return p;
    hasil.push_back(std::move(*p));
  }
  return hasil;
}

HasilOperasi penampang_simpan(const Db& db, const json& args) {
  auto pid = wajib_teks(args, "proyek_id", "Proyek");
  if (!pid) return pid.galat();
  auto kepala = muat_proyek(db, *pid);
  if (!kepala) return kepala.galat();
  std::string id = ambil_teks(args, "id").value_or("");
  if (!id.empty()) {
    if (auto r = muat_penampang(db, id); !r) return r.galat();
  } else {
    auto baru = buat_ruas(db, *kepala);
    if (!baru) return baru.galat();
    id = *baru;
  }
  if (auto h = ubah_isian(db, *kepala, id, args); !h) return h.galat();
  if (auto h = setel_kolom(db, id, "diubah", waktu_sekarang()); !h) return h.galat();
  if (auto g = tandai_diubah(db, *pid)) return galat_db(*g);
  return json{{"id", id}};
}

HasilOperasi penampang_kirim(const Db& db, const json& args) {
  auto id = wajib_teks(args, "id", "Penampang");
  if (!id) return id.galat();
  auto ruas = muat_penampang(db, *id);
  if (!ruas) return ruas.galat();
  auto kepala = muat_proyek(db, ruas->proyek_id);
  if (!kepala) return kepala.galat();
  const json hasil = hitung_penampang(ruas->data, ruas->faktor);
  const json& segmen = ambil_nilai(hasil, "ruas");
  if (!segmen.is_array() || segmen.empty())
    return gagal("Belum ada dua penampang yang lengkap (tanah asli dan rencana) untuk dihitung volumenya.");
  return dalam_tx(db, [&]() -> HasilOperasi {
    auto bagian = bagian_tujuan(db, *kepala, args);
    if (!bagian) return bagian.galat();
    const std::string rentang = teks_sta(angka_json(segmen.front()["a"])) + " – " +
                                teks_sta(angka_json(segmen.back()["b"]));
    const KirimRuas k{db, *kepala, *id, *ruas, segmen, *bagian, rentang};
    json jawab = json::object();
    for (const JenisTanah& j : JENIS_TANAH) {
      auto h = kirim_jenis(k, j, args);
      if (!h) return h.galat();
      if (*h) jawab[std::string(j.kunci)] = std::move(**h);
    }
    if (auto g = tandai_diubah(db, ruas->proyek_id)) return galat_db(*g);
    return jawab;
  });
}

HasilOperasi penampang_hapus(const Db& db, const json& args) {
  auto id = wajib_teks(args, "id", "Penampang");
  if (!id) return id.galat();
  auto ruas = muat_penampang(db, *id);
  if (!ruas) return ruas.galat();
  return dalam_tx(db, [&]() -> HasilOperasi {
    if (auto g = jalankan_sql(db, "DELETE FROM volume_rinci WHERE ket = ?1", tanda_ruas(*id))) return galat_db(*g);
    for (const auto& item : {ruas->item_galian, ruas->item_timbunan})
      if (item)
        if (auto h = hitung_ulang_volume_item(db, *item); !h) return h.galat();
    if (auto g = jalankan_sql(db, "DELETE FROM penampang WHERE id = ?1", *id)) return galat_db(*g);
    if (auto g = tandai_diubah(db, ruas->proyek_id)) return galat_db(*g);
    return jawab_ok();
  });
}

namespace {
DAFTARKAN_OPERASI("penampang.daftar", penampang_daftar);
DAFTARKAN_OPERASI("penampang.baca", penampang_baca);
DAFTARKAN_OPERASI("penampang.simpan", penampang_simpan);
HasilOperasi penampang_contoh(const Db&, const json&) { return json{{"data", contoh_penampang()}}; }
DAFTARKAN_OPERASI("penampang.contoh", penampang_contoh);
DAFTARKAN_OPERASI("penampang.kirim", penampang_kirim);
DAFTARKAN_OPERASI("penampang.hapus", penampang_hapus);
}  // namespace

}  // namespace inti::bm
