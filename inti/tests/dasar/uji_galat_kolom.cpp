// A project file whose row holds another kind of value than its column
// takes is named in Indonesian with the column, never with the database
// engine's English text, wherever the row is read.
#include <gtest/gtest.h>

#include <string>

#include "bantu.h"

using namespace inti;

namespace {

struct KasusKolom {
  const char* nama;
  const char* siapkan;  // the rows first, {pid} standing for the project id
  const char* rusak;    // the statement that puts a wrong kind of value in
  const char* operasi;
  const char* kolom;    // the column the message names
};

void PrintTo(const KasusKolom& k, std::ostream* os) { *os << k.nama; }

class GalatKolom : public uji::UjiProyek, public ::testing::WithParamInterface<KasusKolom> {
 protected:
  void SetUp() override { buat("Gedung Puskesmas", "Kota Bandung", "ck"); }
  std::string dengan_id(std::string sql) const {
    for (auto p = sql.find("{pid}"); p != std::string::npos; p = sql.find("{pid}")) sql.replace(p, 5, "'" + pid + "'");
    return sql;
  }
};

TEST_P(GalatKolom, DisebutDenganNamaKolom) {
  const KasusKolom& k = GetParam();
  uji::exec(db, dengan_id(k.siapkan).c_str());
  if (std::string(k.operasi) == "harga.sumber")
    ok("harga.sumber_simpan",
       {{"kode", "M.1"}, {"baris", {{{"id", "a"}, {"jenis", "survei"}, {"nama", "TB Sinar Jaya"}, {"harga", 100}}}}});
  if (std::string(k.operasi) == "koreksi.daftar") ok("koreksi.tambah", {{"isi", "Volume galian diperiksa lagi"}});
  uji::exec(db, dengan_id(k.rusak).c_str());
  const std::string p = pesan(k.operasi, {{"kode", "M.1"}});
  EXPECT_EQ(p, std::string("Galat database: jenis kolom tidak sesuai: ") + k.kolom);
  EXPECT_EQ(p.find("Invalid"), std::string::npos);
}

constexpr const char* HARGA_M1 =
    "INSERT INTO harga(proyek_id, kode, nama, satuan, jenis, harga, diubah) VALUES ({pid}, 'M.1', 'Semen', 'kg', 'B', "
    "1500, '2026-01-01')";

INSTANTIATE_TEST_SUITE_P(
    Modul, GalatKolom,
    ::testing::Values(KasusKolom{"daftar harga", HARGA_M1, "UPDATE harga SET harga = 'seribu'", "harga.daftar",
                                 "harga.harga"},
                      KasusKolom{"sumber harga", HARGA_M1, "UPDATE harga_sumber SET harga = 'seratus'", "harga.sumber",
                                 "harga_sumber.harga"},
                      KasusKolom{"catatan koreksi", "SELECT 1", "UPDATE koreksi SET revisi = 'pertama'",
                                 "koreksi.daftar", "kolom ke-4"}));

}  // namespace
