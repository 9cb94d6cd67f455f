// Stored price rows meeting a library whose codes now name other resources.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "bantu.h"
#include "dasar/skema.h"
#include "pustaka/selaras_pustaka.h"

namespace {

using inti::json;

// A price row as the project holds it before the library changes. The cases fill it by position,
// and leaving out the last value means the row is not custom.
struct Tersimpan {
  std::string kode, nama, satuan;
  double harga = 0;
  bool kustom = false;
};

// One scenario: the new library, the stored rows, and what must be left afterwards.
struct Kasus {
  // Also becomes the test's name through the generator at the end of the list, so it must be
  // unique and hold only letters, digits or underscores.
  const char* nama;
  std::vector<inti::SumberDaya> pustaka;
  std::vector<Tersimpan> proyek;
  // Afterwards: code → (name, price) of every price row.
  std::map<std::string, std::pair<std::string, double>> sesudah;
  // `dipisah` lists resources moved off a code that the library gives to something else; `diganti`
  // lists those moved to the code the library now uses for them. Both are compared in order.
  std::vector<std::string> dipisah, diganti;  // "lama>baru"
};

// Keeps the order of the moves, so a case also fixes the order in which they are reported.
std::vector<std::string> pasangan(const std::vector<inti::KodeDipindah>& d) {
  std::vector<std::string> h;
  for (const auto& k : d) h.push_back(k.kode + ">" + k.kode_baru);
  return h;
}

class SelarasSumberDaya : public ::testing::TestWithParam<Kasus> {};

// Builds one analysis, X.1, that uses every stored row once, aligns the project with the new
// library, and checks that prices followed their resources while the total stayed the same.
TEST_P(SelarasSumberDaya, HargaIkutSumberDayanyaBukanKodenya) {
  const Kasus& c = GetParam();
  inti::Db db = uji::db_memori();
  ASSERT_FALSE(inti::siapkan_skema(db));
  uji::exec(db, "INSERT INTO proyek(id, nama, sektor, dibuat, diubah) VALUES ('p', 'Jalan', 'bm', '', '')");
  uji::exec(db, "INSERT INTO ahsp(proyek_id, kode, uraian, satuan) VALUES ('p', 'X.1', 'Analisa lama', 'm3')");
  int urut = 0;
  for (const auto& t : c.proyek) {
    // Every row is stored with type 'B', even labour and machines. E06 is 'C' in its library and
    // still has to stay, so no case here may count on the stored type to tell resources apart.
    ASSERT_FALSE(inti::jalankan_sql(db,
                                    "INSERT INTO harga(proyek_id, kode, nama, satuan, jenis, harga, diubah, kustom) "
                                    "VALUES ('p', ?1, ?2, ?3, 'B', ?4, '', ?5)",
                                    t.kode, t.nama, t.satuan, t.harga, t.kustom));
    ASSERT_FALSE(inti::jalankan_sql(
        db, "INSERT INTO ahsp_komp(proyek_id, ahsp_kode, urut, kode, koef) VALUES ('p', 'X.1', ?1, ?2, 1)", urut++,
        t.kode));
  }
  // All coefficients are 1, so the total is simply the sum of the prices: 250000 + 300000 + 1500 =
  // 551500 for BahanPindahKeKodeYangDitinggalkan, before and after.
  const std::string jumlah = "SELECT sum(h.harga * k.koef) FROM ahsp_komp k JOIN harga h ON h.proyek_id = k.proyek_id "
                             "AND h.kode = k.kode WHERE k.ahsp_kode = 'X.1'";
  // Must be read before the alignment, since it is the figure the later total is held against.
  const std::string sebelum = uji::baris_teks(db, jumlah.c_str());

  inti::Pustaka p;
  p.versi = "BM-UJI";
  p.sd = c.pustaka;
  auto h = inti::selaraskan_sumber_daya(db, "p", p);
  // Stops here on failure, because the lines below read the result through `h`.
  ASSERT_TRUE(h.ok()) << h.pesan();
  EXPECT_EQ(pasangan(h->dipisah), c.dipisah);
  EXPECT_EQ(pasangan(h->diganti), c.diganti);

  std::map<std::string, std::pair<std::string, double>> sesudah;
  inti::Kueri q(db, "SELECT kode, nama, harga FROM harga WHERE proyek_id = 'p'");
  while (q.baris()) sesudah[q.teks(0)] = {q.teks(1), q.angka(2)};
  // Compares the whole map, so a leftover or an extra price row fails as well as a wrong one.
  EXPECT_EQ(sesudah, c.sesudah);
  // The stored analysis is priced as before, every component still on a price row.
  EXPECT_EQ(uji::baris_teks(db, jumlah.c_str()), sebelum);
  // The join in the total silently drops a component without a price row, which would go unnoticed
  // if that row's price were 0. This count catches it.
  EXPECT_EQ(uji::baris_teks(db, "SELECT count(*) FROM ahsp_komp k WHERE NOT EXISTS (SELECT 1 FROM harga h WHERE "
                                "h.proyek_id = k.proyek_id AND h.kode = k.kode)"),
            "0");

  // A second pass finds nothing left to move.
  auto lagi = inti::selaraskan_sumber_daya(db, "p", p);
  ASSERT_TRUE(lagi.ok());
  EXPECT_TRUE(lagi->kosong());
}

// In BahanPindahKeKodeYangDitinggalkan the sand leaves M02 for M02-lama, and Batu Kali can then
// move from M04 to M02. In DuaKodeBertukar both resources are at home on each other's code, so
// they swap without any "-lama". In KodePustakaMasihDipakaiTidakDiambil a second Batu Kali cannot
// take M02, which already holds one, and M04-lama is gravel, so it ends on M04-lama2. In the last
// case the custom KP.002 stays although the library has Batu Kali under M02; KP.001 moves only
// because the library uses that very code.
INSTANTIATE_TEST_SUITE_P(
    Kasus, SelarasSumberDaya,
    ::testing::Values(
        Kasus{"SamaNamaLainEjaanTetap",
              {{"E06", "CONCRETE MIXER", "jam", "C"}, {"M170", "Air", "Liter", "B"}},
              {{"E06", "Concrete  Mixer", "jam", 90000}, {"M170", "Air", "liter", 50}},
              {{"E06", {"Concrete  Mixer", 90000}}, {"M170", {"Air", 50}}},
              {},
              {}},
        Kasus{"KodeBerartiBahanLainDipisah",
              {{"M02", "Batu Kali", "m3", "B"}},
              {{"M02", "Pasir Pasang", "m3", 250000}},
              {{"M02-lama", {"Pasir Pasang", 250000}}},
              {"M02>M02-lama"},
              {}},
        Kasus{"BahanPindahKeKodeYangDitinggalkan",
              {{"M01b", "Pasir", "m3", "B"}, {"M02", "Batu Kali", "m3", "B"}, {"M12", "Semen", "kg", "B"}},
              {{"M02", "Pasir Pasang", "m3", 250000}, {"M04", "Batu Kali", "m3", 300000}, {"M12", "Semen Portland", "kg", 1500}},
              {{"M02", {"Batu Kali", 300000}}, {"M02-lama", {"Pasir Pasang", 250000}}, {"M12", {"Semen Portland", 1500}}},
              {"M02>M02-lama"},
              {"M04>M02"}},
        // The rule an old file's import keeps a resource by: a name sharing a
        // word, or a labourer under another common name, is the library's.
        Kasus{"NamaLainSumberDayaSamaTetap",
              {{"L.01", "Pekerja", "OH", "A"}, {"L.04", "Mandor", "OH", "A"}, {"M12", "Semen (PC)", "kg", "B"}},
              {{"L.01", "Buruh", "OH", 85000}, {"L.04", "Mandor lapangan", "OH", 140000},
               {"M12", "Semen portland", "kg", 1500}},
              {{"L.01", {"Buruh", 85000}}, {"L.04", {"Mandor lapangan", 140000}}, {"M12", {"Semen portland", 1500}}},
              {},
              {}},
        Kasus{"SatuanLainTetapDipisah",
              {{"L.01", "Pekerja", "OH", "A"}, {"M12", "Semen", "kg", "B"}},
              {{"L.01", "Buruh", "jam", 12000}, {"M12", "Semen", "zak", 75000}},
              {{"L.01-lama", {"Buruh", 12000}}, {"M12-lama", {"Semen", 75000}}},
              {"L.01>L.01-lama", "M12>M12-lama"},
              {}},
        Kasus{"DuaKodeBertukar",
              {{"M01", "Pasir", "m3", "B"}, {"M02", "Batu Kali", "m3", "B"}},
              {{"M01", "Batu Kali", "m3", 300000}, {"M02", "Pasir", "m3", 250000}},
              {{"M01", {"Pasir", 250000}}, {"M02", {"Batu Kali", 300000}}},
              {},
              {"M01>M02", "M02>M01"}},
        Kasus{"KodePustakaMasihDipakaiTidakDiambil",
              {{"M02", "Batu Kali", "m3", "B"}, {"M04", "Pasir", "m3", "B"}},
              {{"M02", "Batu Kali", "m3", 300000}, {"M04", "Batu Kali", "m3", 310000}, {"M04-lama", "Kerikil", "m3", 1}},
              {{"M02", {"Batu Kali", 300000}}, {"M04-lama", {"Kerikil", 1}}, {"M04-lama2", {"Batu Kali", 310000}}},
              {"M04>M04-lama2"},
              {}},
        Kasus{"KomponenKetikanTidakMasukKodePustaka",
              {{"M02", "Batu Kali", "m3", "B"}, {"KP.001", "Pasir", "m3", "B"}},
              {{"KP.001", "Kerikil Urug", "m3", 90000, true}, {"KP.002", "Batu Kali", "m3", 280000, true}},
              {{"KP.001-lama", {"Kerikil Urug", 90000}}, {"KP.002", {"Batu Kali", 280000}}},
              {"KP.001>KP.001-lama"},
              {}}),
    [](const ::testing::TestParamInfo<Kasus>& i) { return std::string(i.param.nama); });

}  // namespace

namespace {

// What was typed for a resource in `meta` goes with it when its code moves:
// the settings kept by code and the codes named inside them. Settings of
// resources that stay, and values that are no JSON object, are left as they are.
TEST(SelarasPengaturan, PengaturanPerKodeIkutPindah) {
  // The total is not checked here; this test is about the settings in `meta` that refer to
  // resources by code.
  inti::Db db = uji::db_memori();
  ASSERT_FALSE(inti::siapkan_skema(db));
  uji::exec(db, "INSERT INTO proyek(id, nama, sektor, dibuat, diubah) VALUES ('p', 'Jalan', 'bm', '', '')");
  uji::exec(db,
            "INSERT INTO harga(proyek_id, kode, nama, satuan, jenis, harga, diubah) VALUES "
            "('p', 'M02', 'Pasir Pasang', 'm3', 'B', 250000, ''), ('p', 'E15', 'Excavator 80-140 HP', 'jam', 'C', 450000, ''),"
            "('p', 'E35', 'Dump Truck 10 Ton', 'jam', 'C', 400000, '')");
  // Codes occur in two roles: as outer keys, such as M02 in `bahan.lokasi`, and as values deeper
  // inside, such as E15 under `pemuat`, `exc`, `alat` or `kode`. Both have to follow a move.
  // AS.001 is an outer key too, but no price row has that code, so it stays.
  const std::map<std::string, std::string> sebelum = {
      {"bahan.lokasi", R"({"M02":{"L":12.5,"pemuat":"E15","q":150000,"truk":"E35"}})"},
      {"sda.bahan.lokasi", R"({"M02":{"BiL":1.6,"dt":"E35","exc":"E15","q":150000}})"},
      {"alat.sewa", R"({"E15":{"B":1850000000,"Pw":140},"E35":{"B":900000000}})"},
      {"sda.alat.sewa", R"({"E15":{"A":5,"B":1850000000}})"},
      {"belanja.baris", R"({"M02":{"o":"rit","sf":5}})"},
      {"alat.produktivitas", R"({"AS.001":{"alat":"E15","koef":[{"kode":"L01","koef":0.2},{"kode":"E15","koef":0.1}]}})"},
      {"pagu", "bukan json"},
  };
  for (const auto& [k, v] : sebelum) ASSERT_FALSE(inti::jalankan_sql(db, "INSERT INTO meta(k, v) VALUES (?1, ?2)", k, v));

  inti::Pustaka p;
  p.versi = "BM-UJI";
  // M02 and E15 now name other resources and have to move. E35 is still a ten-ton dump truck under
  // a slightly longer name, so it keeps its code and its settings.
  p.sd = {{"M02", "Batu Kali", "m3", "B"}, {"E15", "Wheel Loader", "jam", "C"}, {"E35", "Dump Truck Tronton 10 Ton", "jam", "C"}};
  auto h = inti::selaraskan_sumber_daya(db, "p", p);
  ASSERT_TRUE(h.ok()) << h.pesan();
  // E15 comes first although M02 was inserted before it.
  EXPECT_EQ(pasangan(h->dipisah), (std::vector<std::string>{"E15>E15-lama", "M02>M02-lama"}));

  // Only the codes differ from `sebelum`. The numbers typed by the user, the E35 entries and L01
  // stay as they were.
  const std::map<std::string, std::string> sesudah = {
      {"bahan.lokasi", R"({"M02-lama":{"L":12.5,"pemuat":"E15-lama","q":150000,"truk":"E35"}})"},
      {"sda.bahan.lokasi", R"({"M02-lama":{"BiL":1.6,"dt":"E35","exc":"E15-lama","q":150000}})"},
      {"alat.sewa", R"({"E15-lama":{"B":1850000000,"Pw":140},"E35":{"B":900000000}})"},
      {"sda.alat.sewa", R"({"E15-lama":{"A":5,"B":1850000000}})"},
      {"belanja.baris", R"({"M02-lama":{"o":"rit","sf":5}})"},
      {"alat.produktivitas",
       R"({"AS.001":{"alat":"E15-lama","koef":[{"kode":"L01","koef":0.2},{"kode":"E15-lama","koef":0.1}]}})"},
      {"pagu", "bukan json"},
  };
  for (const auto& [k, v] : sesudah) {
    const std::string sql = "SELECT v FROM meta WHERE k = '" + k + "'";
    const std::string ada = uji::baris_teks(db, sql.c_str());
    // JSON values are compared after parsing, so a rewrite may change key order or spacing.
    // Anything else must come back character for character.
    if (v.starts_with("{"))
      EXPECT_EQ(json::parse(ada), json::parse(v)) << k;
    else
      EXPECT_EQ(ada, v) << k;
  }
}

}  // namespace
