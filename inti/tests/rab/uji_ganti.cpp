/*
 * Exercises the replacement of a job item's AHSP, from the proposed wording to the stored row. The
 * first tests call the text functions directly with tables of cases: grade mentions are reduced to
 * keys, and those keys decide whether a description gets rewritten. The later tests run operations
 * by name on a database seeded afresh for each test, so a handler for attaching an analysis has to
 * be registered before the first call. Database dumps taken before and after show that a preview
 * or a refused call leaves no trace, while an accepted change is read back with SQL.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <memory>

#include "bantu.h"
#include "rab/ganti.h"
#include "sesi/operasi.h"
#include "berkas/proyek_op.h"
#include "pustaka/salin_ahsp.h"
#include "dasar/satuan.h"
#include "dasar/skema.h"

using namespace inti;

namespace {

// ---------------------------------------------------------------- description proposal

TEST(Mutu, KunciSebutan) {
  // Each text holds exactly one mention, and different spellings must meet in one key: a straight,
  // curly or absent apostrophe gives fc25, a decimal comma becomes a point, and a ratio loses its
  // material names. Concrete classes are not converted into each other, so K-250 stays k250 and
  // never becomes an fc key.
  const std::pair<const char*, const char*> kasus[] = {
      {"f'c = 25 MPa", "fc25"},    {"fc 25 mpa", "fc25"},       {"f’c25", "fc25"},
      {"fc 25,5 MPa", "fc25.5"},   {"K-250", "k250"},           {"1 PC : 4 PP", "1:4"},
      {"1:4 pasir", "1:4"},        {"mortar tipe N", "tipen"},  {"tipe N", "tipen"},
      {"AC-WC Modifikasi", "acwcmod"}, {"AC - WC Mod", "acwcmod"}, {"HRS-WC Asbuton Butir", "hrswcasbuton"},
      {"kelas A", "kelasa"},       {"BjTS", "bjts"},
  };
  for (auto [teks, kunci] : kasus) {
    auto s = normalkan_teks_mutu(teks);
    // Must stop the test on a mismatch, because s[0] is read next.
    ASSERT_EQ(s.size(), 1u) << teks;
    EXPECT_EQ(s[0].kunci, kunci) << teks;
  }
  // By kind first, then in text order; byte offsets of the UTF-8 text.
  auto s = normalkan_teks_mutu("Beton K-300 untuk kolom, bekisting kelas A, beton f'c 20 MPa");
  ASSERT_EQ(s.size(), 3u);
  EXPECT_EQ(s[0].jenis, "beton");
  EXPECT_EQ(s[0].kunci, "k300");
  // "Beton " takes six bytes, so K-300 starts at 6; its five bytes put the exclusive end at 11.
  EXPECT_EQ(s[0].mulai, 6u);
  EXPECT_EQ(s[0].akhir, 11u);
  // In the text f'c 20 follows kelas A, yet it comes second because both beton mentions go before
  // the kelas one.
  EXPECT_EQ(s[1].kunci, "fc20");
  EXPECT_EQ(s[2].jenis, "kelas");
  // A number with a plain unit, such as 1 m, is not a grade.
  EXPECT_TRUE(normalkan_teks_mutu("Galian tanah biasa sedalam 1 m").empty());
}

// One row for usulkan_uraian_mutu: item is the job's own description, lama the old AHSP's (nullopt
// when there is none) and baru the new one's. The other three are the expected proposal, whether
// it should replace the item's text, and the reason given.
struct KasusUsul {
  const char* item;
  std::optional<std::string> lama;
  const char* baru;
  const char* usul;
  bool ganti;
  const char* alasan;
};

TEST(Mutu, UsulanUraian) {
  const char* SAMA = "Mutu di uraian pekerjaan sama dengan AHSP baru; uraian buatan penyusun dibiarkan.";
  // A grade is swapped inside the item's own words only if the new AHSP has exactly one mention of
  // that kind. With none, or with several that do not include the item's grade, the whole new
  // description is proposed: K-275 against a text naming both f'c 19,3 and K-225 cannot pick one,
  // while K-225 matches and counts as equal. A proposal is filled in even when ganti is false.
  const KasusUsul kasus[] = {
      {"Pengecoran kolom beton K-225", std::nullopt, "Membuat 1 m3 beton mutu K-250", "Pengecoran kolom beton K-250",
       true, "Mutu berbeda: K-225 → K-250."},
      {"Pasangan bata 1:4 tebal 1/2 bata", "Pasangan bata merah", "Pemasangan 1 m2 dinding bata 1 SP : 5 PP",
       "Pasangan bata 1 SP : 5 PP tebal 1/2 bata", true, "Mutu berbeda: 1:4 → 1 SP : 5 PP."},
      {"Plesteran 1 PC : 4 PP", std::nullopt, "Plesteran 1 SP : 4 PP tebal 15 mm",
       "Plesteran 1 SP : 4 PP tebal 15 mm", false, SAMA},
      {"Kolom praktis beton K-300", std::nullopt, "Pemasangan bekisting kolom", "Pemasangan bekisting kolom", true,
       "Mutu berbeda (uraian menyebut K-300 tetapi AHSP baru tidak)."},
      {"Balok beton K-275", std::nullopt, "Beton f'c = 19,3 MPa (K-225)", "Beton f'c = 19,3 MPa (K-225)", true,
       "Mutu berbeda (mutu AHSP baru lebih dari satu)."},
      {"Balok beton K-225", std::nullopt, "Beton f'c = 19,3 MPa (K-225)", "Beton f'c = 19,3 MPa (K-225)", false, SAMA},
      {"Galian pondasi", std::nullopt, "Galian tanah biasa sedalam 1 m", "Galian tanah biasa sedalam 1 m", false,
       "Uraian pekerjaan tidak menyebut mutu; uraian buatan penyusun dibiarkan."},
      {" galian  TANAH biasa ", "Galian tanah biasa", "Galian tanah keras", "Galian tanah keras", true,
       "Uraian pekerjaan masih sama dengan uraian AHSP lama."},
      {"Galian tanah biasa", "galian tanah biasa", "GALIAN tanah  biasa", "GALIAN tanah  biasa", false,
       "Uraian pekerjaan masih sama dengan uraian AHSP lama."},
      // Two kinds: notes in kind order, replacements applied from the end.
      {"Lantai kerja K-100 dan spesi 1:3 tambahan", std::nullopt, "Beton K-125 dengan adukan 1 PC : 4 PP",
       "Lantai kerja K-125 dan spesi 1 PC : 4 PP tambahan", true, "Mutu berbeda: K-100 → K-125; 1:3 → 1 PC : 4 PP."},
      // Two mentions of one kind, both rewritten.
      {"Kolom K-175, balok K-200", std::nullopt, "Beton K-250", "Kolom K-250, balok K-250", true,
       "Mutu berbeda: K-175 → K-250; K-200 → K-250."},
      {"Lapis AC-WC dan K-300", std::nullopt, "Laston AC-BC", "Laston AC-BC", true,
       "Mutu berbeda (uraian menyebut K-300 tetapi AHSP baru tidak; AC-WC → AC-BC)."},
  };
  for (const auto& k : kasus) {
    // Without any grade in the item, the old AHSP description decides: an item text that still
    // equals it, ignoring case and spacing, follows the new AHSP, unless the new text is loosely
    // the same too.
    UsulanUraian u = usulkan_uraian_mutu(k.item, k.lama, k.baru);
    EXPECT_EQ(u.uraian_usul, k.usul) << k.item;
    EXPECT_EQ(u.ganti_uraian, k.ganti) << k.item;
    EXPECT_EQ(u.alasan, k.alasan) << k.item;
  }
}

TEST(Mutu, TeksLonggar) {
  // The no-break space counts as white space here, and runs of mixed blanks shrink to one plain
  // space.
  EXPECT_EQ(kecilkan_rapikan_teks("  Galian\t TANAH\u00a0Biasa  "), "galian tanah biasa");
  // Case folding has to reach beyond ASCII; lowering only A to Z would leave Ï and ï different.
  EXPECT_TRUE(uraian_sama_longgar("PEKERJAAN  Ï", "pekerjaan ï"));
  EXPECT_FALSE(uraian_sama_longgar("Galian", "Galian tanah"));
}

// ---------------------------------------------------------------- operations

// Attaching an analysis to an item belongs to another module; while it is
// not registered, a plain version of the same rule stands in for the tests.
HasilOperasi pasang_pengganti(const Db& db, const json& args) {
  auto id = wajib_teks(args, "id", "Pekerjaan");
  if (!id) return id.galat();
  auto kode = wajib_teks(args, "kode", "Kode AHSP");
  if (!kode) return kode.galat();
  Kueri q(db, "SELECT proyek_id, satuan FROM item WHERE id = ?1");
  q.ikat(1, *id);
  if (!q.baris()) return gagal("Pekerjaan tidak ditemukan.");
  auto kepala = muat_proyek(db, q.teks(0));
  if (!kepala) return kepala.galat();
  const std::string satuan_item = q.teks(1);
  // Copying comes before the item is touched, so a failure here leaves the old attachment in
  // place, and the next query can read the unit from the project's own ahsp row.
  if (auto h = salin_ahsp_pustaka(db, *kepala, *kode); !h) return h.galat();
  Kueri a(db, "SELECT satuan FROM ahsp WHERE proyek_id = ?1 AND kode = ?2");
  a.ikat(1, kepala->id).ikat(2, *kode);
  const std::string satuan_ahsp = a.baris() ? a.teks(0) : "";
  // Attaching an analysis drops the hand-set unit price and the cost type, while volume and
  // description stay. A true result from jalankan_sql means an error.
  if (jalankan_sql(db, "UPDATE item SET ahsp_kode = ?2, hs_manual = NULL, jenis_biaya = NULL, diubah = ?3 WHERE id = ?1",
                   *id, *kode, waktu_sekarang()))
    return gagal("Galat database");
  tandai_diubah(db, kepala->id);
  // Units are compared in normalised form, and an empty unit on either side counts as no
  // difference. A difference is only reported, since the attachment has already been written.
  bool beda = !satuan_item.empty() && !satuan_ahsp.empty() &&
              normalkan_satuan_lanjut(satuan_item) != normalkan_satuan_lanjut(satuan_ahsp);
  return json{{"ok", true}, {"satuan_item", satuan_item}, {"satuan_ahsp", satuan_ahsp}, {"satuan_beda", beda}};
}

// Gives each test a fresh project with ppn 11 and two items without AHSP: i1 has a K-225
// description, a volume of 12.5 and one volume detail row, i2 a description without any grade.
class Ganti : public ::testing::Test {
 protected:
  void SetUp() override {
    // A handler that is already registered takes precedence over the plain one.
    if (!operasi_terdaftar("item.pasang_ahsp"))
      pengganti = std::make_unique<PenanganPengganti>("item.pasang_ahsp", pasang_pengganti);
    db = uji::db_memori();
    ASSERT_FALSE(siapkan_skema(db));
    uji::exec(db, R"sql(
      INSERT INTO proyek(id, nama, sektor, lokasi, oh, ppn, dibuat, diubah)
        VALUES ('p', 'Gedung SD Negeri Sukajadi', 'ck', 'Kota Bandung', 10, 11, '1', '1');
      INSERT INTO bagian VALUES ('b', 'p', 1, 'Pekerjaan beton', '1', '1');
      INSERT INTO item(id, proyek_id, bagian_id, urut, ahsp_kode, uraian, satuan, volume, dibuat, diubah) VALUES
        ('i1', 'p', 'b', 1, NULL, 'Pengecoran kolom beton K-225', 'm3', 12.5, '1', '1'),
        ('i2', 'p', 'b', 2, NULL, 'Lantai kerja', 'm2', 3, '1', '1');
      INSERT INTO volume_rinci(id, proyek_id, item_id, urut, jumlah, p, hasil) VALUES ('v', 'p', 'i1', 0, 1, 12.5, 12.5);
    )sql");
  }
  HasilOperasi op(const char* nama, const json& args) { return jalankan_operasi(db, nama, args); }
  // Runs an operation that is expected to succeed. A failure is recorded with its message and null
  // JSON comes back, as EXPECT does not end the test.
  json ok(const char* nama, const json& args) {
    auto h = op(nama, args);
    EXPECT_TRUE(h.ok()) << nama << ": " << (h.ok() ? "" : h.pesan());
    return h.ok() ? *h : json();
  }
  std::string satu(const std::string& sql) {
    Kueri q(db, sql);
    EXPECT_TRUE(q.baris()) << sql;
    return q.teks(0);
  }
  // Stays null when item.pasang_ahsp was registered already; otherwise it keeps the handler object
  // alive for the whole test.
  std::unique_ptr<PenanganPengganti> pengganti;
  Db db;
};

TEST_F(Ganti, PratinjauTanpaJejak) {
  // The dump would expose any leftover, such as an analysis copied into the project just to price
  // the preview.
  const std::string sebelum = uji::isi_db(db);
  json r = ok("item.ganti_pratinjau", {{"id", "i1"}, {"kode", "2.2.1.4.6"}});
  EXPECT_EQ(uji::isi_db(db), sebelum);

  EXPECT_EQ(r["lama"]["kode"], nullptr);
  EXPECT_EQ(r["lama"]["hs"], 0.0);
  EXPECT_EQ(r["lama"]["sub"], 0.0);
  EXPECT_EQ(r["uraian_ahsp_lama"], nullptr);
  EXPECT_EQ(r["sama"], false);
  EXPECT_EQ(r["baru"]["kode"], "2.2.1.4.6");
  EXPECT_EQ(r["baru"]["volume"], 12.5);
  // A price of zero would let the rounding checks below pass without proving anything.
  EXPECT_GT(r["baru"]["hs"].get<double>(), 0);
  // The amount in whole rupiah and PPN the whole-rupiah share, as the estimate prints them.
  EXPECT_DOUBLE_EQ(r["baru"]["jumlah"].get<double>(), std::round(12.5 * r["baru"]["hs"].get<double>()));
  const double sub = r["baru"]["sub"].get<double>();
  EXPECT_DOUBLE_EQ(r["baru"]["total"].get<double>(), sub + std::round(sub * 0.11));
  const std::string uraian_ahsp = r["baru"]["uraian_ahsp"];
  EXPECT_TRUE(uraian_ahsp.starts_with("1 m3 beton mutu sedang f'c 21 MPa")) << uraian_ahsp;
  // The library names one grade, f'c 21: the item's own words stay with its K-225 replaced.
  EXPECT_EQ(r["uraian_usul"], "Pengecoran kolom beton f'c 21 MPa");
  EXPECT_EQ(r["ganti_uraian"], true);
  EXPECT_EQ(r["alasan"], "Mutu berbeda: K-225 → f'c 21 MPa.");
  EXPECT_EQ(r["satuan_beda"], false);
  EXPECT_EQ(r["satuan_item"], "m3");
}

TEST_F(Ganti, TerapkanDanPilihYangSama) {
  json r = ok("item.ganti_ahsp", {{"id", "i1"}, {"kode", "2.2.1.4.6"}, {"uraian", "  Beton kolom K-250  "}});
  EXPECT_EQ(r["ok"], true);
  EXPECT_EQ(r["uraian"], "Beton kolom K-250");
  // The new text is stored trimmed, and neither the volume nor its detail row is lost in the swap.
  EXPECT_EQ(satu("SELECT ahsp_kode || '|' || uraian || '|' || volume FROM item WHERE id = 'i1'"),
            "2.2.1.4.6|Beton kolom K-250|12.5");
  EXPECT_EQ(satu("SELECT count(*) FROM volume_rinci WHERE item_id = 'i1'"), "1");

  // Choosing the analysis the item has: the same before and after.
  json p = ok("item.ganti_pratinjau", {{"id", "i1"}, {"kode", "2.2.1.4.6"}});
  EXPECT_EQ(p["sama"], true);
  json baru = p["baru"];
  // The old side reports its AHSP description under uraian_ahsp_lama instead, so this key has to
  // go before the two objects can be equal.
  baru.erase("uraian_ahsp");
  EXPECT_EQ(baru, p["lama"]);
  EXPECT_EQ(p["uraian_ahsp_lama"], p["baru"]["uraian_ahsp"]);

  // Without a description only the attachment changes.
  r = ok("item.ganti_ahsp", {{"id", "i2"}, {"kode", "2.2.1.4.1"}});
  EXPECT_FALSE(r.contains("uraian"));
  EXPECT_EQ(satu("SELECT uraian FROM item WHERE id = 'i2'"), "Lantai kerja");
}

TEST_F(Ganti, Kegagalan) {
  const std::string sebelum = uji::isi_db(db);
  // The blank description comes with a valid code on purpose: it must be refused without leaving
  // the new analysis attached. Leaving uraian out is allowed, but sending only white space is not.
  const std::pair<std::pair<const char*, json>, std::string> kasus[] = {
      {{"item.ganti_pratinjau", {{"kode", "2.2.1.4.6"}}}, "Pekerjaan wajib diisi."},
      {{"item.ganti_pratinjau", {{"id", "i1"}}}, "Kode AHSP wajib diisi."},
      {{"item.ganti_pratinjau", {{"id", "x"}, {"kode", "2.2.1.4.6"}}}, "Pekerjaan tidak ditemukan."},
      {{"item.ganti_pratinjau", {{"id", "i1"}, {"kode", "9.9"}}}, uji::kode_tak_di_pustaka("9.9")},
      {{"item.ganti_ahsp", {{"id", "i1"}, {"kode", "2.2.1.4.6"}, {"uraian", " \t "}}}, "Uraian pekerjaan wajib diisi."},
      {{"item.ganti_ahsp", {{"id", "i1"}}}, "Kode AHSP wajib diisi."},
  };
  for (const auto& [panggilan, pesan] : kasus) {
    auto h = op(panggilan.first, panggilan.second);
    ASSERT_FALSE(h.ok()) << panggilan.second;
    EXPECT_EQ(h.pesan(), pesan);
  }
  EXPECT_EQ(uji::isi_db(db), sebelum);
}

}  // namespace
