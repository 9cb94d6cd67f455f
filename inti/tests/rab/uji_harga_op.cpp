/*
 * Runs the price list, manual price and project duration operations on one seeded project, then
 * compares the returned JSON and the stored rows with exact expected values. Tables of cases put
 * the rows back to a known state before each call, so one case cannot influence the next. Refused
 * calls are matched by their message, and where the handler itself must not write, by the
 * unchanged row as well.
 */
#include <gtest/gtest.h>

#include "bantu.h"
#include "sesi/operasi.h"
#include "dasar/skema.h"

using namespace inti;

namespace {

// The seed is shaped for the list test: prices go in out of order, L.01 appears twice within one
// analysis, M.01 has one detail row and two sources, and E.01 is used nowhere.
class OperasiHarga : public uji::UjiProyekP {
 protected:
  void SetUp() override {
    isi(R"sql(
      INSERT INTO proyek(id, nama, sektor, lokasi, dibuat, diubah) VALUES ('p', 'Rumah Dinas', 'ck', 'Kota Bandung', '1', '1');
      INSERT INTO harga(proyek_id, kode, nama, satuan, jenis, harga, otomatis, sumber, diubah) VALUES
        ('p', 'M.01', 'Semen Portland', 'kg', 'B', 1800, 1, 'Harga acuan', '1'),
        ('p', 'L.02', 'Tukang batu', 'OH', 'A', 179600, 1, 'Harga acuan', '1'),
        ('p', 'L.01', 'Pekerja', 'OH', 'A', 167700, 0, 'Diisi pengguna', '1'),
        ('p', 'E.01', 'Molen 0,3 m3', 'jam', 'C', 0, 0, '', '1');
      INSERT INTO ahsp(proyek_id, kode, uraian, satuan) VALUES ('p', 'A.1', 'Pasangan batu', 'm3'),
        ('p', 'A.2', 'Adukan', 'm3');
      INSERT INTO ahsp_komp VALUES ('p', 'A.1', 0, 'L.01', 1.5, NULL), ('p', 'A.1', 1, 'L.01', 0.1, 'Pekerja gali'),
        ('p', 'A.1', 2, 'M.01', 163, NULL), ('p', 'A.2', 0, 'L.01', 1, NULL);
      INSERT INTO bagian VALUES ('b', 'p', 1, 'Pondasi', '1', '1');
      INSERT INTO item(id, proyek_id, bagian_id, urut, ahsp_kode, uraian, dibuat, diubah) VALUES
        ('i1', 'p', 'b', 1, 'A.1', 'x', '1', '1'), ('i2', 'p', 'b', 2, 'A.1', 'x', '1', '1'),
        ('i3', 'p', 'b', 3, 'A.2', 'x', '1', '1');
      INSERT INTO harga_rincian(id, proyek_id, kode, urut, uraian) VALUES ('r1', 'p', 'M.01', 0, 'Semen 50 kg');
      INSERT INTO harga_sumber(id, proyek_id, kode, urut, jenis) VALUES ('s1', 'p', 'M.01', 0, 'survei'), ('s2', 'p', 'M.01', 1, 'toko');
    )sql");
  }
};

TEST_F(OperasiHarga, DaftarUrutJenisLaluKode) {
  auto h = op("harga.daftar", json::object());
  ASSERT_TRUE(h.ok()) << h.pesan();
  // This refers into the result held by h, so it must not be read once h is assigned again below.
  const json& d = (*h)["harga"];
  ASSERT_EQ(d.size(), 4u);
  std::vector<std::string> kode;
  for (const json& r : d) kode.push_back(r["kode"]);
  // Kind outranks code: E.01 is kind C and therefore comes after M.01 of kind B, although E sorts
  // before M.
  EXPECT_EQ(kode, (std::vector<std::string>{"L.01", "L.02", "M.01", "E.01"}));
  // L.01 sits twice in A.1 and once in A.2: three distinct items use it.
  EXPECT_EQ(d[0], json({{"bukti", 0}, {"dipakai", 3}, {"harga", 167700.0}, {"jenis", "A"}, {"kode", "L.01"},
                        {"nama", "Pekerja"}, {"otomatis", false}, {"rincian", false}, {"satuan", "OH"},
                        {"sumber", "Diisi pengguna"}}));
  // M.01 occurs only in A.1, which items i1 and i2 use.
  EXPECT_EQ(d[2]["dipakai"], 2);
  EXPECT_EQ(d[2]["otomatis"], true);
  EXPECT_EQ(d[2]["rincian"], true);
  EXPECT_EQ(d[2]["bukti"], 2);
  EXPECT_EQ(d[3]["dipakai"], 0);
  EXPECT_EQ((*h)["lokasi"], "Kota Bandung");
  EXPECT_TRUE((*h)["ikk"].is_number());

  // With no prices and no known index the keys are still present, as an empty array and null.
  uji::exec(db, "DELETE FROM harga; UPDATE proyek SET lokasi = 'Desa Entah', ikk = NULL");
  h = op("harga.daftar", json::object());
  ASSERT_TRUE(h.ok());
  EXPECT_EQ(*h, json({{"harga", json::array()}, {"ikk", nullptr}, {"lokasi", "Desa Entah"}}));
  // A blank project id counts as missing and gets a different message from an unknown one.
  EXPECT_EQ(jalankan_operasi(db, "harga.daftar", {{"proyek_id", " "}}).pesan(), "Proyek wajib diisi.");
  EXPECT_EQ(jalankan_operasi(db, "harga.daftar", {{"proyek_id", "q"}}).pesan(), "Proyek tidak ditemukan.");
}

// Codes order by their numbers: the price screen, the workbook's price sheet
// and the printed price list all take this order.
TEST_F(OperasiHarga, KodeBerangkaUrutMenurutAngkanya) {
  uji::exec(db, R"sql(
    INSERT INTO harga(proyek_id, kode, nama, satuan, jenis, harga, otomatis, sumber, diubah) VALUES
      ('p', 'M.100', 'Paku 5 cm - 12 cm', 'kg', 'B', 21000, 1, '', '1'),
      ('p', 'M.11', 'Pasir beton', 'm3', 'B', 310000, 1, '', '1'),
      ('p', 'M.2', 'Kerikil (maksimum 30 mm)', 'm3', 'B', 290000, 1, '', '1'),
      ('p', 'M.10', 'Pasir pasang', 'm3', 'B', 260000, 1, '', '1');
  )sql");
  auto h = op("harga.daftar", json::object());
  ASSERT_TRUE(h.ok()) << h.pesan();
  std::vector<std::string> kode;
  for (const json& r : (*h)["harga"])
    if (r["jenis"] == "B") kode.push_back(r["kode"]);
  // Plain text order would put M.10, M.100 and M.11 ahead of M.2; by number the sequence is 1, 2,
  // 10, 11, 100.
  EXPECT_EQ(kode, (std::vector<std::string>{"M.01", "M.2", "M.10", "M.11", "M.100"}));
}

TEST_F(OperasiHarga, UbahHargaManual) {
  // Text is read with the point as thousands separator, so "2.150" is stored as 2150. Zero is a
  // valid price, a negative one is not. Every accepted value clears the automatic flag and changes
  // the source to the user's.
  const std::pair<json, const char*> kasus[] = {
      {"2.150", "M.01|2150.0|0|Diisi pengguna"},
      {0, "M.01|0.0|0|Diisi pengguna"},
      {-1, "Harga tidak boleh negatif."},
      {"dua ribu", "Harga harus angka."},
      {nullptr, "Harga harus angka."},
  };
  for (const auto& [harga, hasil] : kasus) {
    // Restoring the automatic price each time lets a refused value be recognised by 1800 and flag
    // 1 still standing.
    uji::exec(db, "UPDATE harga SET harga = 1800, otomatis = 1, sumber = 'Harga acuan' WHERE kode = 'M.01'");
    auto h = op("harga.ubah", {{"kode", "M.01"}, {"harga", harga}});
    std::string tampak = h.ok() ? kueri("SELECT kode, harga, otomatis, sumber FROM harga WHERE kode = 'M.01'") : h.pesan();
    EXPECT_EQ(tampak, hasil) << harga;
    if (!h.ok()) {
      EXPECT_EQ(kueri("SELECT harga, otomatis FROM harga WHERE kode = 'M.01'"), "1800.0|1");
    }
  }
  EXPECT_EQ(op("harga.ubah", {{"kode", "M.99"}, {"harga", 1}}).pesan(), "Komponen harga tidak ditemukan.");
  EXPECT_EQ(op("harga.ubah", {{"harga", 1}}).pesan(), "Kode wajib diisi.");
  ASSERT_TRUE(op("harga.ubah", {{"kode", "L.02"}, {"harga", 185000}}).ok());
  // The seed stamps the project with '1', so any other value shows that a price change also marks
  // the project as changed.
  EXPECT_NE(kueri("SELECT diubah FROM proyek"), "1");
  auto d = op("harga.daftar", json::object());
  ASSERT_TRUE(d.ok());
  // L.02 is at index 1, right after L.01, and was seeded as automatic.
  EXPECT_EQ((*d)["harga"][1]["otomatis"], false);
}

TEST_F(OperasiHarga, WaktuPelaksanaanDanHariKalender) {
  struct Kasus {
    json minggu;  // null: not sent
    const char* hari_kalender;  // the road record before, or null for none
    const char* hasil;          // waktu_minggu | the road record after, or the failure
  };
  // Weeks are rounded before the range check: 0.4 becomes 0 and is refused, 0.5 becomes 1, 520.4
  // becomes 520, and 520.5 becomes 521 and is refused. A stored hari_kalender survives only if it
  // equals seven times the weeks, so 28 stays with 4 weeks while 30 is removed; the other road
  // fields are kept.
  const Kasus kasus[] = {
      {0.4, nullptr, "Waktu pelaksanaan 1–520 minggu."},
      {0.5, nullptr, "1|(tidak ada)"},
      {520.4, nullptr, "520|(tidak ada)"},
      {520.5, nullptr, "Waktu pelaksanaan 1–520 minggu."},
      {"12", nullptr, "12|(tidak ada)"},
      {4, R"({"hari_kalender":28.0,"ruas":"Cibeber - Sukanagara"})",
       R"(4|{"hari_kalender":28.0,"ruas":"Cibeber - Sukanagara"})"},
      {4, R"({"hari_kalender":30.0,"ruas":"Cibeber - Sukanagara"})", R"(4|{"ruas":"Cibeber - Sukanagara"})"},
      {nullptr, R"({"hari_kalender":28})", "NULL|{}"},
      {"empat", R"({"hari_kalender":"28"})",
       "Minggu bukan satu angka yang jelas: \"empat\". Tulis angka seperti 1.250,5 atau 0,025; kosongkan untuk "
       "menghapus nilai yang boleh kosong."},
  };
  for (const auto& k : kasus) {
    // The value 9 occurs in no expected result, so finding it afterwards proves that a refused
    // call wrote nothing. The road record is deleted so that each case starts with its own or
    // none.
    uji::exec(db, "UPDATE proyek SET waktu_minggu = 9; DELETE FROM meta WHERE k = 'proyek.jalan'");
    if (k.hari_kalender) {
      ASSERT_FALSE(jalankan_sql(db, "INSERT INTO meta(k, v) VALUES ('proyek.jalan', ?1)", k.hari_kalender));
    }
    json args = json::object();
    // A null case leaves the argument out altogether, which clears the duration to NULL and
    // removes hari_kalender.
    if (!k.minggu.is_null()) args["minggu"] = k.minggu;
    auto h = op("jadwal.waktu", args);
    std::string tampak =
        h.ok() ? kueri("SELECT waktu_minggu FROM proyek") + "|" + kueri("SELECT v FROM meta WHERE k = 'proyek.jalan'")
               : h.pesan();
    EXPECT_EQ(tampak, k.hasil) << k.minggu << " " << (k.hari_kalender ? k.hari_kalender : "");
    // (Text that is no number is refused after the handler ran; the session's
    // write wrapper rolls that back, which the session tests check.)
    if (!h.ok() && !k.minggu.is_string()) {
      EXPECT_EQ(kueri("SELECT waktu_minggu FROM proyek"), "9");
    }
  }
}

}  // namespace
