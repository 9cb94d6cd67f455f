// The ways a value once entered a project that then would not open again
// ("Berkas berisi angka yang tidak mungkin"). Each is sent through the
// window's entry point on a project made from a template; the project is then
// saved and opened in a fresh engine. A write either is refused (and the file
// opens clean) or the file opens with the row named for the user to mend —
// never refused whole.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "bantu.h"
#include "sesi/sesi.h"

using namespace inti;

namespace {

struct Langkah {
  const char* operasi;
  // The arguments, from the project as it stands (real ids and codes).
  std::function<json(const Db&)> args;
  // Carries the impossible value: a refusal here ends the path. Other steps
  // only set the scene and must succeed.
  bool bernilai = false;
};

struct Jalan {
  const char* nama;
  const char* edisi;
  const char* contoh;  // template of the new project
  json baru;           // extra arguments of "berkas.baru"
  // The last step always carries the impossible value.
  std::vector<Langkah> langkah;
  // What a refusal says: the value's own limit, not some other fault of the request.
  const char* alasan;
};

std::function<json(const Db&)> args(json j) {
  return [j = std::move(j)](const Db&) { return j; };
}
std::string satu(const Db& db, const char* sql) {
  std::string t = uji::baris_teks(db, sql);
  EXPECT_NE(t, "(tidak ada)") << sql;
  return t;
}
std::string item_m3(const Db& db) { return satu(db, "SELECT id FROM item WHERE lower(satuan) = 'm3' LIMIT 1"); }
std::string bahan(const Db& db) { return satu(db, "SELECT kode FROM harga WHERE jenis = 'B' ORDER BY kode LIMIT 1"); }
std::string analisa_sendiri(const Db& db) {
  return satu(db, "SELECT kode FROM ahsp WHERE kode LIKE 'AS.%' ORDER BY kode DESC LIMIT 1");
}

std::vector<Jalan> semua_jalan() {
  const json analisa_baru = {{"uraian", "Pasangan bata merah 1:4 tebal 1/2 bata"}, {"satuan", "m2"}};
  auto analisa_dengan_koef = [analisa_baru](double koef) {
    return args({{"uraian", analisa_baru["uraian"]},
                 {"satuan", "m2"},
                 {"komponen", {{{"kode", "L.01"}, {"koef", koef}}}}});
  };
  return {
      {"komponen.buat harga 1e16", "ck", "r1", {},
       {{"komponen.buat", args({{"nama", "Besi beton ulir D13"}, {"satuan", "kg"}, {"jenis", "B"}, {"harga", 1e16}})}},
       "harga komponen \"Besi beton ulir D13\" terlalu besar"},
      {"analisa.buat koefisien 2e6", "ck", "r1", {}, {{"analisa.buat", analisa_dengan_koef(2e6)}},
       "koefisien analisa \"AS.001 / L.01\" terlalu besar"},
      {"analisa.ubah koefisien 2e6", "ck", "r1", {},
       {{"analisa.buat", args(analisa_baru)},
        {"analisa.ubah",
         [](const Db& db) {
           return json{{"kode", analisa_sendiri(db)}, {"komponen", {{{"kode", "L.01"}, {"koef", 2e6}}}}};
         }}},
       "koefisien analisa \"AS.001 / L.01\" terlalu besar"},
      {"volume.simpan baris 1e13", "ck", "r1", {},
       {{"volume.simpan",
         [](const Db& db) {
           return json{{"id", item_m3(db)}, {"baris", {{{"uraian", "Galian pondasi"}, {"p", 1e13}, {"l", 1}, {"t", 1}}}}};
         }}},
       "volume pekerjaan"},
      {"volume.simpan parameter rumus 1e13", "ck", "r1", {},
       {{"volume.simpan",
         [](const Db& db) {
           json param = {{"L", 1e13}, {"b", 1}, {"h", 1}, {"m", 1}, {"h0", 0.5}};
           return json{{"id", item_m3(db)}, {"baris", {{{"rumus", {{"jenis", "trap"}, {"param", param}}}}}}};
         }}},
       "volume pekerjaan"},
      {"rab.impor_terapkan volume \"100000000000000000000\"", "ck", "r1", {},
       {{"rab.impor_terapkan",
         args({{"baris", {{{"jenis", "pekerjaan"}, {"uraian", "Galian tanah biasa"}, {"satuan", "m3"}, {"volume", "100000000000000000000"}}}}})}},
       "Volume pada \"Galian tanah biasa\" terlalu besar"},
      {"smkk.simpan volume × harga 1e20", "ck", "r1", {},
       {{"smkk.simpan",
         args({{"baris", {{{"k", 0}, {"uraian", "Dokumen RKK"}, {"satuan", "ls"}, {"volume", 1e10}, {"harga", 1e10}}}},
               {"terapkan", true}})}},
       "harga satuan pekerjaan \"Penyiapan dokumen penerapan SMKK\" terlalu besar"},
      {"harga.sumber_simpan harga 1e16", "ck", "r1", {},
       {{"harga.sumber_simpan",
         [](const Db& db) {
           return json{{"kode", bahan(db)},
                       {"baris", {{{"jenis", "survei"}, {"nama", "TB Sinar Jaya"}, {"harga", 1e16}, {"tanggal", "Maret 2026"}}}}};
         }}},
       "terlalu besar (paling besar 1.000.000.000.000.000)"},
      {"berkas.baru pembulatan negatif", "ck", "r1", {{"rhs", -1}}, {},
       "Pembulatan harga satuan tidak boleh negatif."},
      {"berkas.baru pembulatan 1e16", "ck", "r1", {{"rhs", 1e16}}, {},
       "Pembulatan harga satuan terlalu besar"},
      {"berkas.baru IKK negatif", "ck", "r1", {{"ikk", "-100"}}, {},
       "IKK harus antara 0 dan 1.000."},
      {"berkas.baru IKK 1e300", "ck", "r1", {{"ikk", 1e300}}, {},
       "IKK harus antara 0 dan 1.000."},
      {"proyek.ubah IKK 1e308 lalu harga.otomatis", "ck", "r1", {},
       {{"proyek.ubah", args({{"ikk", 1e308}}), true}, {"harga.otomatis", args(json::object())}},
       "IKK harus antara 0 dan 1.000."},
      {"sewa.simpan B 1e290 lalu sewa.pakai", "bm", "bm-grg", {},
       {{"sewa.simpan", args({{"kode", "E15"}, {"param", {{"B", 1e290}}}}), true}, {"sewa.pakai", args({{"kode", "E15"}})}},
       "harga komponen \""},
      {"produktivitas.buat_ahsp Q sangat kecil", "bm", "bm-grg", {},
       {{"produktivitas.buat_ahsp", args({{"jenis", "exc"}, {"kode_alat", "E10"}, {"p", {{"V", 1e-9}}}})}},
       "koefisien analisa \"AS.001 / L01\" terlalu besar"},
      {"produktivitas.buat_ahsp pekerja 1e13", "bm", "bm-grg", {},
       {{"produktivitas.buat_ahsp", args({{"jenis", "exc"}, {"kode_alat", "E10"}, {"P", 1e13}, {"M", 1e13}})}},
       "koefisien analisa \"AS.001 / L01\" terlalu besar"},
      {"mobilisasi.terapkan 1e20", "bm", "bm-grg", {},
       {{"mobilisasi.simpan", args({{"baris", {{{"uraian", "Sewa lahan base camp"}, {"satuan", "m2"}, {"volume", 1e10},
                                                 {"harga", 1e10}}}}}),
         true},
        {"mobilisasi.terapkan", args(json::object())}},
       "harga komponen \"Biaya mobilisasi dan demobilisasi (rincian)\" terlalu besar"},
  };
}

TEST(JalanPenguncian, DitolakSaatDitulisAtauDibukaDenganBarisDisebut) {
  for (const Jalan& j : semua_jalan()) {
    SCOPED_TRACE(j.nama);
    uji::FolderSementara folder;
    auto k = uji::keadaan(j.edisi, folder.path() / "data");
    json baru = {{"nama", "Uji penguncian berkas"}, {"paksa", true}, {"contoh", j.contoh}};
    if (j.baru.is_object()) baru.update(j.baru);
    auto dibuat = jalankan_terkunci(*k, "berkas.baru", baru);
    bool ditolak = !dibuat.ok();
    std::string pesan = ditolak ? dibuat.pesan() : "";
    if (ditolak) {
      // Nothing was written: the path starts with a sound project instead.
      EXPECT_FALSE(k->sesi.isi.proyek.has_value());
      baru.erase("rhs");
      baru.erase("ikk");
      ASSERT_TRUE(jalankan_terkunci(*k, "berkas.baru", baru).ok());
    }
    for (std::size_t i = 0; i < j.langkah.size(); ++i) {
      const Langkah& l = j.langkah[i];
      auto h = jalankan_terkunci(*k, l.operasi, l.args(k->sesi.isi.proyek->koneksi));
      if (l.bernilai || i + 1 == j.langkah.size()) {
        ditolak = !h.ok();
        if (ditolak) pesan = h.pesan();
        if (ditolak) break;
      } else {
        ASSERT_TRUE(h.ok()) << l.operasi << ": " << h.pesan();
      }
    }
    // The engine gives the file its edition's extension.
    const json simpan = uji::panggil(*k, "berkas.simpan", {{"jalur", (folder.path() / "proyek").string()}});
    ASSERT_TRUE(simpan["jalur"].is_string());
    const std::string jalur = simpan["jalur"];

    auto lagi = uji::keadaan(j.edisi, folder.path() / "data-lagi");
    auto buka = jalankan_terkunci(*lagi, "berkas.buka", {{"jalur", jalur}, {"paksa", true}});
    ASSERT_TRUE(buka.ok()) << buka.pesan();
    const json cacat = urai_json_siap(*buka)["nilai_cacat"];
    if (ditolak) {
      EXPECT_NE(pesan.find(j.alasan), std::string::npos) << pesan;
      EXPECT_TRUE(cacat.empty()) << cacat.dump();
    } else {
      EXPECT_FALSE(cacat.empty()) << "diterima tanpa baris disebut";
    }
  }
}

}  // namespace
