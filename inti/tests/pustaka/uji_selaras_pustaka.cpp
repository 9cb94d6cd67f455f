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

struct Tersimpan {
  std::string kode, nama, satuan;
  double harga = 0;
  bool kustom = false;
};

struct Kasus {
  const char* nama;
  std::vector<inti::SumberDaya> pustaka;
  std::vector<Tersimpan> proyek;
  // Afterwards: code → (name, price) of every price row.
  std::map<std::string, std::pair<std::string, double>> sesudah;
  std::vector<std::string> dipisah, diganti;  // "lama>baru"
};

std::vector<std::string> pasangan(const std::vector<inti::KodeDipindah>& d) {
  std::vector<std::string> h;
  for (const auto& k : d) h.push_back(k.kode + ">" + k.kode_baru);
  return h;
}

class SelarasSumberDaya : public ::testing::TestWithParam<Kasus> {};

TEST_P(SelarasSumberDaya, HargaIkutSumberDayanyaBukanKodenya) {
  const Kasus& c = GetParam();
  inti::Db db = uji::db_memori();
  ASSERT_FALSE(inti::siapkan_skema(db));
  uji::exec(db, "INSERT INTO proyek(id, nama, sektor, dibuat, diubah) VALUES ('p', 'Jalan', 'bm', '', '')");
  uji::exec(db, "INSERT INTO ahsp(proyek_id, kode, uraian, satuan) VALUES ('p', 'X.1', 'Analisa lama', 'm3')");
  int urut = 0;
  for (const auto& t : c.proyek) {
    ASSERT_FALSE(inti::jalankan_sql(db,
                                    "INSERT INTO harga(proyek_id, kode, nama, satuan, jenis, harga, diubah, kustom) "
                                    "VALUES ('p', ?1, ?2, ?3, 'B', ?4, '', ?5)",
                                    t.kode, t.nama, t.satuan, t.harga, t.kustom));
    ASSERT_FALSE(inti::jalankan_sql(
        db, "INSERT INTO ahsp_komp(proyek_id, ahsp_kode, urut, kode, koef) VALUES ('p', 'X.1', ?1, ?2, 1)", urut++,
        t.kode));
  }
  const std::string jumlah = "SELECT sum(h.harga * k.koef) FROM ahsp_komp k JOIN harga h ON h.proyek_id = k.proyek_id "
                             "AND h.kode = k.kode WHERE k.ahsp_kode = 'X.1'";
  const std::string sebelum = uji::baris_teks(db, jumlah.c_str());

  inti::Pustaka p;
  p.versi = "BM-UJI";
  p.sd = c.pustaka;
  auto h = inti::selaraskan_sumber_daya(db, "p", p);
  ASSERT_TRUE(h.ok()) << h.pesan();
  EXPECT_EQ(pasangan(h->dipisah), c.dipisah);
  EXPECT_EQ(pasangan(h->diganti), c.diganti);

  std::map<std::string, std::pair<std::string, double>> sesudah;
  inti::Kueri q(db, "SELECT kode, nama, harga FROM harga WHERE proyek_id = 'p'");
  while (q.baris()) sesudah[q.teks(0)] = {q.teks(1), q.angka(2)};
  EXPECT_EQ(sesudah, c.sesudah);
  // The stored analysis is priced as before, every component still on a price row.
  EXPECT_EQ(uji::baris_teks(db, jumlah.c_str()), sebelum);
  EXPECT_EQ(uji::baris_teks(db, "SELECT count(*) FROM ahsp_komp k WHERE NOT EXISTS (SELECT 1 FROM harga h WHERE "
                                "h.proyek_id = k.proyek_id AND h.kode = k.kode)"),
            "0");

  // A second pass finds nothing left to move.
  auto lagi = inti::selaraskan_sumber_daya(db, "p", p);
  ASSERT_TRUE(lagi.ok());
  EXPECT_TRUE(lagi->kosong());
}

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
              {{"M02", {"Batu Kali", 300000}}, {"M02-lama", {"Pasir Pasang", 250000}}, {"M12-lama", {"Semen Portland", 1500}}},
              {"M02>M02-lama", "M12>M12-lama"},
              {"M04>M02"}},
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
              {{"KP.001", "Pasir Urug", "m3", 90000, true}, {"KP.002", "Batu Kali", "m3", 280000, true}},
              {{"KP.001-lama", {"Pasir Urug", 90000}}, {"KP.002", {"Batu Kali", 280000}}},
              {"KP.001>KP.001-lama"},
              {}}),
    [](const ::testing::TestParamInfo<Kasus>& i) { return std::string(i.param.nama); });

}  // namespace
