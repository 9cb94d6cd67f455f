// A project file saved earlier opened today: what the opening check moves
// takes its settings with it.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "bantu.h"
#include "dasar/lib.h"
#include "dasar/normal.h"
#include "pustaka/pustaka.h"

namespace {

using inti::json;

// The first resource of the field's library of the kind and unit whose name
// does not hold `bukan`: a code the test stores another resource under.
const inti::SumberDaya* sumber_daya_pustaka(const char* sektor, const char* jenis, std::initializer_list<const char*> satuan,
                                            const char* bukan) {
  const inti::Pustaka* p = inti::pustaka_sektor(sektor);
  if (!p) return nullptr;
  for (const auto& sd : p->sd) {
    if (sd.jenis != jenis || inti::normalkan_uraian(sd.nama).find(bukan) != std::string::npos) continue;
    for (const char* s : satuan)
      if (inti::huruf_kecil(sd.satuan) == s) return &sd;
  }
  return nullptr;
}

std::string meta(const inti::Db& db, const char* kunci) {
  const std::string sql = std::string("SELECT v FROM meta WHERE k = '") + kunci + "'";
  return uji::baris_teks(db, sql.c_str());
}

// A water project whose material and machine were saved under codes the
// library now gives to other resources: the site-price inputs and the rental
// parameters typed for them open under their new codes, and the library's
// resources of the old codes start without them.
TEST(BukaBerkasLama, IsianHargaLokasiDanSewaIkutKodeBaru) {
  uji::FolderSementara folder;
  auto k = uji::keadaan("sda", folder.path());
  auto panggil = [&](std::string_view nama, const json& args = json::object()) { return uji::panggil(*k, nama, args); };
  const inti::SumberDaya* bahan = sumber_daya_pustaka("sda", "B", {"m3"}, "aspal");
  const inti::SumberDaya* alat = sumber_daya_pustaka("sda", "C", {"jam", "hari"}, "pompa");
  ASSERT_TRUE(bahan && alat);
  ASSERT_TRUE(panggil("berkas.baru", {{"nama", "Bendung Lama"}, {"lokasi", "Kota Bandung"}, {"paksa", true}}).is_object());
  const inti::Db& db = k->sesi.isi.proyek->koneksi;
  ASSERT_FALSE(inti::jalankan_sql(db,
                                  "INSERT INTO harga(proyek_id, kode, nama, satuan, jenis, harga, diubah) SELECT id, ?1, "
                                  "'Aspal curah', 'm3', 'B', 150000, '' FROM proyek",
                                  bahan->kode));
  ASSERT_FALSE(inti::jalankan_sql(db,
                                  "INSERT INTO harga(proyek_id, kode, nama, satuan, jenis, harga, diubah) SELECT id, ?1, "
                                  "'Pompa air diesel', ?2, 'C', 60000, '' FROM proyek",
                                  alat->kode, alat->satuan));
  panggil("sda.bahanlokasi_simpan",
          {{"kode", bahan->kode}, {"isian", {{"q", 150000}, {"L", 12.5}, {"BiL", 1.6}, {"exc", alat->kode}}}});
  panggil("sda.sewa_simpan", {{"kode", alat->kode}, {"param", {{"B", 85000000}, {"A", 5}, {"Pw", 20}}}});
  const std::string isian_lama = meta(db, "sda.bahan.lokasi");
  const std::string sewa_lama = meta(db, "sda.alat.sewa");
  const std::string berkas = folder.berkas("bendung.poltevrasda");
  panggil("berkas.simpan", {{"jalur", berkas}});

  const json dibuka = panggil("berkas.buka", {{"jalur", berkas}, {"paksa", true}});
  const std::string bahan_baru = bahan->kode + "-lama", alat_baru = alat->kode + "-lama";
  std::vector<std::string> pindah;
  for (const json& d : dibuka["pustaka_berubah"]["dipisah"])
    pindah.push_back(d["kode"].get<std::string>() + ">" + d["kode_baru"].get<std::string>());
  EXPECT_THAT(pindah, ::testing::UnorderedElementsAre(bahan->kode + ">" + bahan_baru, alat->kode + ">" + alat_baru));

  const inti::Db& dbb = k->sesi.isi.proyek->koneksi;
  json isian = json::parse(meta(dbb, "sda.bahan.lokasi"));
  json sewa = json::parse(meta(dbb, "sda.alat.sewa"));
  EXPECT_EQ(isian, json({{bahan_baru, {{"BiL", 1.6}, {"L", 12.5}, {"exc", alat_baru}, {"q", 150000}}}})) << isian_lama;
  EXPECT_EQ(sewa, json({{alat_baru, json::parse(sewa_lama)[alat->kode]}}));
  // The screens read them under the new codes; nothing is missing there.
  const json daftar = panggil("sda.bahanlokasi_daftar");
  bool ketemu = false;
  for (const json& b : daftar["bahan"])
    if (b["kode"] == bahan_baru) {
      ketemu = true;
      EXPECT_EQ(b["isian"]["q"], 150000) << b;
      EXPECT_EQ(b["isian"]["L"], 12.5) << b;
      EXPECT_EQ(b["isian"]["exc"], alat_baru) << b;
    }
  EXPECT_TRUE(ketemu) << daftar.dump();
}

}  // namespace
