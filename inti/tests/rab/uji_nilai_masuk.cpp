// Amounts that enter the estimate through the screens' operations: a value
// no estimate can hold is refused with its message and leaves no trace, not
// even an undo step, and the total stays a number.
#include <gtest/gtest.h>

#include <cmath>

#include "bantu.h"
#include "sesi/sesi.h"

namespace {

using inti::json;

// Each test starts from a project with one section and one item at a typed price, 12 m3 at 95.000,
// so the total to protect is not zero and there is an item for the changes to aim at.
class NilaiMasuk : public ::testing::Test {
 protected:
  // Declared before k and so destroyed after it: the folder outlives the state that was opened on
  // a path inside it.
  uji::FolderSementara folder;
  std::unique_ptr<inti::Keadaan> k = uji::keadaan("ck", folder.path() / "data");
  std::string bagian, item;

  void SetUp() override {
    uji::panggil(*k, "berkas.baru", {{"nama", "Gedung Posyandu Sukajadi"}, {"paksa", true}});
    bagian = uji::panggil(*k, "bagian.tambah", {{"nama", "Pekerjaan Tanah"}})["id"];
    item = uji::panggil(*k, "item.tambah",
                        {{"bagian_id", bagian}, {"uraian", "Galian tanah biasa"}, {"satuan", "m3"}, {"volume", 12},
                         {"hs_manual", 95000}})["id"];
  }
  inti::Sesi& sesi() { return k->sesi.isi; }
  json total() { return uji::panggil(*k, "proyek.hitung")["total"]; }
};

TEST_F(NilaiMasuk, AngkaMustahilDitolakTanpaJejak) {
  const json total_awal = total();
  ASSERT_TRUE(total_awal.is_number());
  struct Kasus {
    const char* operasi;
    json args;
    std::string pesan;
  };
  const std::string volume_besar = "Volume terlalu besar (paling besar 1.000.000.000.000).";
  const std::string uang_besar = " terlalu besar (paling besar 1.000.000.000.000.000).";
  // 1e308 and the text of a 1 with 300 zeros are both finite doubles, so a check for infinity
  // alone would let them in; the limits have to catch them. The unknown ids are refused for
  // another reason but must leave as little behind.
  const std::vector<Kasus> kasus = {
      {"item.tambah", {{"bagian_id", bagian}, {"uraian", "Urugan"}, {"volume", 1e308}}, volume_besar},
      {"item.tambah", {{"bagian_id", bagian}, {"uraian", "Urugan"}, {"volume", -5}}, "Volume tidak boleh negatif."},
      {"item.tambah",
       {{"bagian_id", bagian}, {"uraian", "Urugan"}, {"volume", 3}, {"hs_manual", -1000}},
       "Harga satuan tidak boleh negatif."},
      {"item.ubah", {{"id", item}, {"volume", 1e308}}, volume_besar},
      {"item.ubah", {{"id", item}, {"hs_manual", "1" + std::string(300, '0')}}, "Harga satuan" + uang_besar},
      {"harga.ubah", {{"kode", "L.01"}, {"harga", 1e308}}, "Harga" + uang_besar},
      {"proyek.ubah", {{"rhs", 1e308}}, "Pembulatan harga satuan" + uang_besar},
      {"proyek.ubah", {{"rhs", -1000}}, "Pembulatan harga satuan tidak boleh negatif."},
      {"item.hapus", {{"id", "tidak-ada"}}, "Pekerjaan tidak ditemukan."},
      {"bagian.hapus", {{"id", "tidak-ada"}}, "Bagian tidak ditemukan."},
  };
  // Counted after SetUp, so that steps made while preparing the project do not blur what the
  // refused calls add.
  const auto langkah_urung = sesi().urungan.size();
  for (const auto& c : kasus) {
    EXPECT_EQ(uji::panggil_gagal(*k, c.operasi, c.args), c.pesan) << c.operasi << " " << c.args.dump();
    EXPECT_EQ(sesi().urungan.size(), langkah_urung) << c.operasi;
  }
  EXPECT_EQ(total(), total_awal);
  // The largest amounts themselves still pass, and the total stays finite.
  uji::panggil(*k, "item.ubah", {{"id", item}, {"volume", 1e12}, {"hs_manual", 1e15}});
  // 1e12 × 1e15 = 1e27, far below the largest double of about 1.8e308, which leaves room for tax
  // and sums on top.
  const json t = total();
  ASSERT_TRUE(t.is_number());
  EXPECT_TRUE(std::isfinite(t.get<double>()));
}

}  // namespace
