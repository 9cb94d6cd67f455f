// Numbers that enter through operations: text that is not one clear number
// is refused (never silently "no value"), and no write may leave an amount
// that would keep the saved project from opening again.
#include <gtest/gtest.h>

#include <string>

#include "bantu.h"
#include "sesi/operasi.h"
#include "sesi/sesi.h"

using namespace inti;

namespace {

class AngkaMasuk : public ::testing::Test {
 protected:
  uji::FolderSementara folder;
  std::unique_ptr<Keadaan> k = uji::keadaan("ck", folder.path() / "data");
  std::string item;

  void SetUp() override {
    uji::panggil(*k, "berkas.baru", {{"nama", "Gedung Serbaguna Desa Cibeureum"}, {"paksa", true}});
    const std::string bagian = uji::panggil(*k, "bagian.tambah", {{"nama", "PEKERJAAN PERSIAPAN"}})["id"];
    item = uji::panggil(*k, "item.tambah",
                        {{"bagian_id", bagian}, {"uraian", "Pembersihan lapangan"}, {"satuan", "m2"}, {"volume", 240},
                         {"hs_manual", 12500}})["id"];
  }
  const Db& db() { return k->sesi.isi.proyek->koneksi; }
  std::string teks(const char* sql) { return uji::baris_teks(db(), sql); }
};

// Each field: what is sent, and either the stored value or the refusal's
// beginning (then the stored value stays as it was).
TEST_F(AngkaMasuk, TeksBukanAngkaDitolakDanRupiahDibaca) {
  struct Kasus {
    const char* operasi;
    const char* kunci;
    json nilai;
    const char* sql;
    std::string harapan;  // the stored value as text, or the refusal
    bool ditolak;
  };
  const Kasus kasus[] = {
      {"item.ubah", "hs_manual", "Rp 125.000", "SELECT hs_manual FROM item", "125000.0", false},
      {"item.ubah", "hs_manual", "abc", "SELECT hs_manual FROM item", "Harga satuan bukan satu angka yang jelas: \"abc\".", true},
      {"item.ubah", "hs_manual", "12,5 m3", "SELECT hs_manual FROM item", "Harga satuan bukan satu angka yang jelas", true},
      {"item.ubah", "hs_manual", "1.2.3", "SELECT hs_manual FROM item", "Harga satuan bukan satu angka yang jelas", true},
      {"item.ubah", "hs_manual", nullptr, "SELECT coalesce(hs_manual, 'kosong') FROM item", "kosong", false},
      {"jadwal.waktu", "minggu", "abc", "SELECT coalesce(waktu_minggu, 'kosong') FROM proyek",
       "Minggu bukan satu angka yang jelas", true},
      {"jadwal.waktu", "minggu", "0.125", "SELECT coalesce(waktu_minggu, 'kosong') FROM proyek",
       "Waktu pelaksanaan 1–520 minggu.", true},
      {"jadwal.waktu", "minggu", " 12 ", "SELECT waktu_minggu FROM proyek", "12", false},
      {"proyek.ubah", "ikk", "abc", "SELECT coalesce(ikk, 'kosong') FROM proyek", "IKK bukan satu angka yang jelas", true},
      {"proyek.ubah", "ikk", "105,3", "SELECT ikk FROM proyek", "105.3", false},
      {"proyek.ubah", "ikk", "", "SELECT coalesce(ikk, 'kosong') FROM proyek", "kosong", false},
  };
  for (const auto& c : kasus) {
    SCOPED_TRACE(std::string(c.operasi) + " " + c.kunci + "=" + c.nilai.dump());
    json args = {{c.kunci, c.nilai}};
    if (std::string_view(c.operasi) == "item.ubah") args["id"] = item;
    const std::string sebelum = teks(c.sql);
    if (c.ditolak) {
      EXPECT_EQ(uji::panggil_gagal(*k, c.operasi, args).rfind(c.harapan, 0), 0u);
      EXPECT_EQ(teks(c.sql), sebelum);
    } else {
      uji::panggil(*k, c.operasi, args);
      EXPECT_EQ(teks(c.sql), c.harapan);
    }
  }
}

// A value of the wrong JSON type is refused with the field's name (or the
// operation's own message where it checks the type itself), nothing written
// and no undo step, instead of an "ok" for a change never made; text stays
// text.
TEST_F(AngkaMasuk, JenisSalahDitolakTanpaLangkahUrung) {
  const std::string bagian = teks("SELECT id FROM bagian");
  uji::panggil(*k, "jadwal.hitung", json::object());
  struct Kasus {
    const char* operasi;
    json args;
    std::string pesan;
  };
  const Kasus kasus[] = {
      {"item.ubah", {{"id", item}, {"uraian", 31}}, "Uraian harus berupa teks, bukan angka 31. Tidak ada yang diubah."},
      {"item.ubah", {{"id", item}, {"satuan", 2.5}}, "Satuan harus berupa teks, bukan angka 2,5. Tidak ada yang diubah."},
      {"item.ubah", {{"id", item}, {"hs_manual", true}}, "Harga satuan harus berupa angka, bukan nilai benar. Tidak ada yang diubah."},
      {"item.ubah", {{"id", item}, {"jenis_biaya", json::array({"sewa"})}}, "Jenis biaya harus berupa teks, bukan daftar. Tidak ada yang diubah."},
      {"bagian.ubah", {{"id", bagian}, {"nama", 7}}, "Nama bagian wajib diisi."},
      {"jadwal.durasi", {{"id", item}, {"pendahulu", 5}}, "Pendahulu harus berupa teks, bukan angka 5. Tidak ada yang diubah."},
      {"jadwal.durasi", {{"id", item}, {"hari", {{"n", 6}}}}, "Hari harus berupa angka, bukan objek. Tidak ada yang diubah."},
      {"jadwal.ubah", {{"id", item}, {"mulai", false}}, "Mulai harus berupa angka, bukan nilai salah. Tidak ada yang diubah."},
      {"jadwal.waktu", {{"minggu", json::array({2})}}, "Minggu harus berupa angka, bukan daftar. Tidak ada yang diubah."},
      {"proyek.ubah", {{"oh", true}}, "Isian angka tidak valid."},
  };
  for (const auto& c : kasus) {
    SCOPED_TRACE(std::string(c.operasi) + " " + c.args.dump());
    const std::string sebelum = uji::isi_db(db());
    const std::size_t urungan = k->sesi.isi.urungan.size();
    EXPECT_EQ(uji::panggil_gagal(*k, c.operasi, c.args), c.pesan);
    EXPECT_EQ(uji::isi_db(db()), sebelum);
    EXPECT_EQ(k->sesi.isi.urungan.size(), urungan);
  }
  const std::size_t urungan = k->sesi.isi.urungan.size();
  uji::panggil(*k, "item.ubah", {{"id", item}, {"uraian", "31"}});
  EXPECT_EQ(teks("SELECT uraian FROM item"), "31");
  EXPECT_EQ(k->sesi.isi.urungan.size(), urungan + 1);
}

// Callers below the session (reports, file import) run operations without
// its write wrapper: a refused number leaves nothing of the write behind,
// also what the handler wrote before it read the number.
TEST_F(AngkaMasuk, TeksBukanAngkaTidakMeninggalkanTulisanDiPanggilanLangsung) {
  const std::string proyek = k->sesi.isi.proyek->proyek_id;
  const std::pair<const char*, json> kasus[] = {
      {"item.ubah", {{"id", item}, {"uraian", "Pembersihan dan perataan lapangan"}, {"hs_manual", "abc"}}},
      {"proyek.ubah", {{"id", proyek}, {"nama", "Gedung Serbaguna Desa Cikole"}, {"ikk", "12,5 m3"}}},
      {"jadwal.waktu", {{"proyek_id", proyek}, {"minggu", "1.2.3"}}},
  };
  for (const auto& [operasi, args] : kasus) {
    SCOPED_TRACE(operasi);
    const std::string sebelum = uji::isi_db(db());
    HasilOperasi h = jalankan_operasi(db(), operasi, args);
    ASSERT_FALSE(h);
    EXPECT_NE(h.galat().pesan.find("bukan satu angka yang jelas"), std::string::npos);
    EXPECT_TRUE(uji::isi_db(db()) == sebelum) << "tulisan penangan tertinggal";
    EXPECT_TRUE(sqlite3_get_autocommit(db().h()));
  }
}

TEST_F(AngkaMasuk, HargaKomponenDanItemBaruDariTeksRupiah) {
  uji::panggil(*k, "komponen.buat", {{"nama", "Semen Portland 50 kg"}, {"satuan", "zak"}, {"harga", "Rp 65.000"}});
  EXPECT_EQ(teks("SELECT harga FROM harga WHERE nama = 'Semen Portland 50 kg'"), "65000.0");
  EXPECT_EQ(uji::panggil_gagal(*k, "komponen.buat", {{"nama", "Pasir pasang"}, {"satuan", "m3"}, {"harga", "abc"}})
                .rfind("Harga bukan satu angka yang jelas", 0),
            0u);
  EXPECT_EQ(teks("SELECT count(*) FROM harga WHERE nama = 'Pasir pasang'"), "0");
  const std::string bagian = teks("SELECT id FROM bagian");
  json baru = uji::panggil(*k, "item.tambah",
                           {{"bagian_id", bagian}, {"uraian", "Papan nama proyek"}, {"satuan", "bh"},
                            {"volume", 1}, {"hs_manual", "Rp 5.000.000"}});
  EXPECT_EQ(teks(("SELECT hs_manual FROM item WHERE id = '" + baru["id"].get<std::string>() + "'").c_str()),
            "5000000.0");
}

// The road productivity calculator reads its fields with the one reader.
TEST(AngkaMasukJalan, ProduktivitasMemakaiPembacaAngkaYangSama) {
  uji::FolderSementara folder;
  auto k = uji::keadaan("bm", folder.path() / "data");
  uji::panggil(*k, "berkas.baru", {{"nama", "Pemeliharaan Berkala Jalan Ruas Cibeureum"}, {"paksa", true}});
  json katalog = uji::panggil(*k, "produktivitas.hitung");
  ASSERT_TRUE(katalog["isian"].is_object());
  const std::string jenis = katalog["isian"].begin().key();
  const std::string kunci = katalog["isian"][jenis][0][0];
  for (const auto& [teks, nilai] : std::initializer_list<std::pair<const char*, double>>{
           {"1.234,5", 1234.5}, {" 5", 5}, {"1.234", 1234}, {"0.025", 0.025}}) {
    json h = uji::panggil(*k, "produktivitas.hitung", {{"jenis", jenis}, {"p", {{kunci, teks}}}});
    EXPECT_EQ(h["p"][kunci], nilai) << teks;
  }
  EXPECT_NE(uji::panggil_gagal(*k, "produktivitas.hitung", {{"jenis", jenis}, {"p", {{kunci, "abc"}}}})
                .find("bukan satu angka yang jelas: \"abc\""),
            std::string::npos);
}

// The ways in that once saved a project which then would not open. Each is
// refused at write (the project stays as it was) or, where the operation
// itself has no limit, by the same check the file is opened with.
TEST_F(AngkaMasuk, JalanPenguncianDitolakSaatDitulis) {
  struct Kasus {
    const char* nama;
    const char* operasi;
    json args;
  };
  const std::string bagian = teks("SELECT id FROM bagian");
  const Kasus kasus[] = {
      {"harga komponen 1e16", "komponen.buat", {{"nama", "Besi beton polos"}, {"satuan", "kg"}, {"harga", 1e16}}},
      {"harga pekerjaan 1e16", "item.ubah", {{"id", item}, {"hs_manual", 1e16}}},
      {"volume impor 1e20", "rab.impor_terapkan",
       {{"baris", {{{"jenis", "pekerjaan"}, {"uraian", "Galian tanah"}, {"satuan", "m3"}, {"volume", "1e20"}}}}}},
      {"ikk 1e308", "proyek.ubah", {{"ikk", 1e308}}},
      {"ikk negatif", "proyek.ubah", {{"ikk", "-100"}}},
      {"pembulatan 1e300", "proyek.ubah", {{"rhs", 1e300}}},
  };
  for (const auto& c : kasus) {
    SCOPED_TRACE(c.nama);
    const std::string sebelum = uji::isi_db(db());
    EXPECT_FALSE(uji::panggil_gagal(*k, c.operasi, c.args).empty());
    EXPECT_EQ(uji::isi_db(db()), sebelum);
  }
  // A write path with no limit of its own: the shared check refuses it.
  PenanganPengganti tanpa_batas("harga.ubah", [](const Db& koneksi, const json&) -> HasilOperasi {
    if (auto g = jalankan_sql(koneksi, "UPDATE harga SET harga = 1e16")) return galat_db(*g);
    if (auto g = jalankan_sql(koneksi, "UPDATE item SET volume = 1e13")) return galat_db(*g);
    return jawab_ok();
  });
  uji::panggil(*k, "komponen.buat", {{"nama", "Kawat beton"}, {"satuan", "kg"}, {"harga", 26000}});
  const std::string sebelum = uji::isi_db(db());
  EXPECT_EQ(uji::panggil_gagal(*k, "harga.ubah", json::object()).rfind("Angka tidak mungkin, perubahan dibatalkan: ", 0),
            0u);
  EXPECT_EQ(uji::isi_db(db()), sebelum);
  EXPECT_EQ(uji::panggil(*k, "berkas.status")["nilai_cacat"], json::array());
}

// A new project takes the same limits as editing one.
TEST(AngkaMasukBaru, BerkasBaruMemakaiBatasDataProyek) {
  uji::FolderSementara folder;
  auto k = uji::keadaan("ck", folder.path() / "data");
  const std::pair<json, std::string> kasus[] = {
      {{{"ppn", 1e300}}, "Persentase harus antara 0 dan 100."},
      {{{"oh", -50}}, "Persentase harus antara 0 dan 100."},
      {{{"ikk", "-100"}}, "IKK harus antara 0 dan 1.000."},
      {{{"ikk", "1.000.001"}}, "IKK harus antara 0 dan 1.000."},
      {{{"ikk", "1e300"}}, "IKK bukan satu angka yang jelas"},
      {{{"ikk", "abc"}}, "IKK bukan satu angka yang jelas"},
      {{{"rhs", 1e300}}, "Pembulatan harga satuan terlalu besar"},
      {{{"rhs", -1}}, "Pembulatan harga satuan tidak boleh negatif."},
  };
  for (const auto& [tambahan, pesan] : kasus) {
    json args = {{"nama", "Rehabilitasi Puskesmas Pembantu"}, {"paksa", true}};
    args.update(tambahan);
    EXPECT_EQ(uji::panggil_gagal(*k, "berkas.baru", args).rfind(pesan, 0), 0u) << tambahan;
    EXPECT_FALSE(k->sesi.isi.proyek.has_value()) << tambahan;
  }
  json ok = uji::panggil(*k, "berkas.baru",
                         {{"nama", "Rehabilitasi Puskesmas Pembantu"}, {"paksa", true}, {"ikk", "112,5"}, {"ppn", "11"}});
  EXPECT_EQ(ok["proyek"]["ikk"], 112.5);
}

}  // namespace
