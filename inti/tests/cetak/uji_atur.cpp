// Print settings: defaults per field and kind, upgrade of stored lists, the
// checks of "cetak.atur" and "cetak.gambar".
#include <gtest/gtest.h>

#include "cetak/atur.h"
#include "dasar/base64.h"
#include "revisi/proyek_uji.h"

using namespace inti;

namespace {

class AturCetak : public uji::ProyekRevisi {
 protected:
  // Writes the two columns that decide the defaults straight to the project row, so one test can
  // go through several combinations.
  void proyek(const std::string& jenis, const std::string& sektor) {
    ASSERT_FALSE(jalankan_sql(db, "UPDATE proyek SET jenis = ?1, sektor = ?2 WHERE id = ?3", jenis, sektor, pid));
  }
  // Stores the text without the checks of cetak.atur, which is how the tests get invalid or older
  // settings into the database.
  void simpan(const std::string& teks) {
    ASSERT_TRUE(simpan_meta_teks(db, "cetak.atur", teks).ok());
  }
  // A failed read is recorded but does not stop the test, since a function with a return value
  // cannot use ASSERT; the caller then gets a null json.
  json baca() {
    auto h = baca_atur_cetak(db, pid);
    EXPECT_TRUE(h.ok()) << (h.ok() ? "" : h.pesan());
    return h.ok() ? *h : json();
  }
  // Returns the stored text itself, before any defaults or upgrade are applied by reading.
  std::string tersimpan() { return teks("SELECT v FROM meta WHERE k = ?1", "cetak.atur"); }
};

using Daftar = std::vector<std::string>;

TEST_F(AturCetak, BawaanMenurutJenisDanBidang) {
  // The company data supplies the default city and the first signer, so it is entered before the
  // settings are read.
  ASSERT_TRUE(jalankan_operasi(db, "perusahaan.ubah", {{"nama", "CV Griya Karya"}, {"kota", "Bandung"},
                                                      {"direktur", "Ir. Dadang Suhendar"}, {"jabatan", "Direktur"}}).ok());
  proyek("pemerintah", "bm");
  json a = baca();
  EXPECT_EQ(a.size(), 15u);
  EXPECT_EQ(a["jenis"], "ee");
  EXPECT_EQ(a["warna"], "terakota");
  EXPECT_EQ(a["gaya"], "pita");
  EXPECT_EQ(a["sampul"], "klasik");
  EXPECT_EQ(a["isi"], "klasik");
  EXPECT_EQ(a["kertas"], "a4");
  EXPECT_EQ(a["dokumen_v"], 5);
  // The road sector has 19 documents against the 14 listed below for ck. Index 6 shows that an
  // extra one takes its place within the order and is not added at the end.
  EXPECT_EQ(a["dokumen"].size(), 19u);
  EXPECT_EQ(a["dokumen"][6], "penampang");
  EXPECT_EQ(a["kota"], "Bandung");
  EXPECT_EQ(a["tanggal"], "");
  ASSERT_EQ(a["ttd"].size(), 3u);
  EXPECT_EQ(a["ttd"][0], (json{{"instansi", "CV Griya Karya"}, {"jabatan", "Direktur"}, {"nama", "Ir. Dadang Suhendar"},
                              {"nip", ""}, {"peran", "Disusun oleh"}}));
  EXPECT_EQ(a["ttd"][2]["jabatan"], "Pejabat Pembuat Komitmen");

  proyek("swasta", "ck");
  a = baca();
  // Nothing has been stored yet, so changing the project row alone moves the kind, colour,
  // document list and signers to other defaults.
  EXPECT_EQ(a["jenis"], "rab");
  EXPECT_EQ(a["warna"], "biru");
  EXPECT_EQ(a["dokumen"], (Daftar{"sampul", "pengesahan", "rekap", "rab", "smkk", "volume", "hsp", "ahsp", "harga",
                                   "sumber", "kebutuhan", "tenaga", "belanja", "jadwal"}));
  ASSERT_EQ(a["ttd"].size(), 2u);
  EXPECT_EQ(a["ttd"][1]["instansi"], "Pemilik");

  proyek("pemerintah", "sda");
  EXPECT_EQ(baca()["warna"], "teal");
  // Whether a document applies depends on the sector: mutu belongs to sda but not ck, and sewa
  // does not belong to sda.
  EXPECT_TRUE(dokumen_berlaku("sda", "mutu"));
  EXPECT_FALSE(dokumen_berlaku("ck", "mutu"));
  EXPECT_FALSE(dokumen_berlaku("sda", "sewa"));
}

TEST_F(AturCetak, DaftarTersimpanDitingkatkanDanDisaring) {
  struct Kasus {
    std::string sektor, simpanan;
    Daftar harap;
  };
  // A list marked version 5 keeps its order and repeats, losing only entries that are no known
  // document. An older list gains the documents added since its version (nine for bm from version
  // 1, two from version 4), loses repeats and is put in default order, with boq or rks, which are
  // not in the defaults, at the end. A version of 5.0 or "5" is not the integer 5 and counts as
  // old.
  const Kasus kasus[] = {
      {"ck", R"({"dokumen":["rab","sampul"]})", {"sampul", "rab", "smkk", "volume", "sumber", "tenaga"}},
      {"ck", R"({"dokumen":["rab","sampul","rab","daftar",7],"dokumen_v":5})", {"rab", "sampul", "rab"}},
      {"bm", R"({"dokumen":[],"dokumen_v":1})",
       {"smkk", "volume", "penampang", "mobilisasi", "sewa", "bahanlokasi", "produktivitas", "sumber", "tenaga"}},
      {"ck", R"({"dokumen":["rab","sampul","rab"],"dokumen_v":5.0})",
       {"sampul", "rab", "smkk", "volume", "sumber", "tenaga"}},
      {"ck", R"({"dokumen":["Sampul","boq"],"dokumen_v":"5"})", {"smkk", "volume", "sumber", "tenaga", "boq"}},
      {"bm", R"({"dokumen":["rks"],"dokumen_v":4})", {"bahanlokasi", "produktivitas", "rks"}},
  };
  for (const auto& k : kasus) {
    proyek("pemerintah", k.sektor);
    simpan(k.simpanan);
    EXPECT_EQ(baca()["dokumen"], k.harap) << k.simpanan;
  }
}

TEST_F(AturCetak, NilaiTersimpanYangTidakSahKembaliKeBawaan) {
  ASSERT_TRUE(jalankan_operasi(db, "perusahaan.ubah", {{"kota", "Bandung"}}).ok());
  // Each field is judged alone, so one bad value does not discard the rest: hijau survives beside
  // the invalid kind and paper. An empty city is a valid choice and is not replaced by the
  // company's, while the number 7 is no text and gives an empty nomor.
  simpan(R"({"jenis":"EE","kertas":"F4","warna":"hijau","ttd":{},"kota":"","nomor":7,"lain":1})");
  json a = baca();
  EXPECT_EQ(a["jenis"], "ee");
  EXPECT_EQ(a["kertas"], "a4");
  EXPECT_EQ(a["warna"], "hijau");
  EXPECT_EQ(a["ttd"].size(), 3u);
  EXPECT_EQ(a["kota"], "");
  EXPECT_EQ(a["nomor"], "");
  EXPECT_FALSE(a.contains("lain"));
  // An empty array means no signers and is kept, unlike the {} above, which has the wrong type.
  // The city is missing this time, so the company's is used.
  simpan(R"({"ttd":[]})");
  EXPECT_EQ(baca()["ttd"], json::array());
  EXPECT_EQ(baca()["kota"], "Bandung");
  // Text that does not parse, or parses to something other than an object, gives the full
  // defaults.
  simpan("{bukan json");
  EXPECT_EQ(baca()["dokumen"].size(), 14u);
  simpan("[1,2]");
  EXPECT_EQ(baca()["jenis"], "ee");
  EXPECT_EQ(baca_atur_cetak(db, "tidak-ada").pesan(), "Proyek tidak ditemukan.");
}

TEST_F(AturCetak, UbahJenisMenggantiPenandaTanganKecualiDikirimBersama) {
  // Each signer is stored with the same five fields: missing ones become empty text and unknown
  // ones such as "lain" are dropped.
  json a = ok("cetak.atur", {{"ttd", json::array({{{"peran", "Mengetahui"}, {"lain", 1}}})}});
  EXPECT_EQ(a["ttd"], json::array({{{"instansi", ""}, {"jabatan", ""}, {"nama", ""}, {"nip", ""}, {"peran", "Mengetahui"}}}));
  EXPECT_EQ(ok("cetak.atur", {{"jenis", "ee"}})["ttd"].size(), 1u);  // unchanged kind keeps edits
  // The kind really changes here, so the edited signer is replaced by the two defaults of rab.
  a = ok("cetak.atur", {{"jenis", "rab"}});
  ASSERT_EQ(a["ttd"].size(), 2u);
  EXPECT_EQ(a["ttd"][0]["peran"], "Dibuat oleh");
  // Signers sent in the same request win over the defaults of the new kind, even when the list is
  // empty.
  a = ok("cetak.atur", {{"jenis", "hps"}, {"ttd", json::array()}});
  EXPECT_EQ(a["ttd"], json::array());
  EXPECT_EQ(baca()["ttd"], json::array());
}

TEST_F(AturCetak, PemeriksaanAturSebelumMenulis) {
  // An entry of the document list that is no text is dropped without a message, whereas an unknown
  // name is refused further down.
  ok("cetak.atur", {{"warna", "marun"}, {"kota", "  Sleman \n"}, {"dokumen", {"rab", 7, "sampul"}}});
  const std::string awal = tersimpan();
  EXPECT_NE(awal.find(R"("dokumen":["rab","sampul"])"), std::string::npos);
  EXPECT_NE(awal.find(R"("kota":"Sleman")"), std::string::npos);
  // The current version is stored with the list, so the next read keeps the user's order, rab
  // before sampul, instead of upgrading it.
  EXPECT_NE(awal.find(R"("dokumen_v":5)"), std::string::npos);
  struct Kasus {
    json args;
    std::string pesan;
  };
  const json lima = json::array({json::object(), json::object(), json::object(), json::object(), json::object()});
  // The first case has two wrong choices and reports the kind. The last one pairs too many signers
  // with a valid city, to show that the valid part is not saved either.
  const Kasus kasus[] = {
      {{{"jenis", "RAB"}, {"warna", "ungu"}}, "Pilihan jenis tidak dikenal."},
      {{{"warna", "ungu"}}, "Pilihan warna tidak dikenal."},
      {{{"kertas", "A4"}}, "Pilihan kertas tidak dikenal."},
      {{{"dokumen", "rab"}}, "Daftar dokumen tidak valid."},
      {{{"dokumen", {"rab", "daftar"}}}, "Dokumen daftar tidak dikenal."},
      {{{"ttd", {{"peran", "x"}}}}, "Penanda tangan tidak valid."},
      {{{"ttd", lima}, {"kota", "Depok"}}, "Paling banyak 4 penanda tangan."},
  };
  for (const auto& k : kasus) EXPECT_EQ(pesan("cetak.atur", k.args), k.pesan) << k.args.dump();
  // Comparing the whole stored text catches a partial write by any of the refused requests.
  EXPECT_EQ(tersimpan(), awal);
  // Four is the largest number accepted; the refused list above has five.
  EXPECT_EQ(ok("cetak.atur", {{"ttd", json::array({json::object(), json::object(), json::object(), json::object()})}})["ttd"].size(), 4u);
  EXPECT_EQ(jalankan_operasi(db, "cetak.atur", {{"proyek_id", " "}}).pesan(), "Proyek wajib diisi.");
}

std::string data_url(std::string_view awalan, std::string_view isi) { return std::string(awalan) + base64_kode(isi); }

TEST_F(AturCetak, GambarHanyaDataUrlGambarYangSah) {
  // A PNG is recognised by its eight signature bytes, so this short body is enough to pass; it is
  // not a complete picture.
  const std::string png = data_url("data:image/png;base64,", std::string("\x89PNG\r\n\x1A\n", 8) + "IHDR");
  EXPECT_EQ(ok("cetak.gambar", {{"jenis", " logo "}, {"data", "  " + png + "\n"}}), (json{{"ok", true}}));
  // The picture is stored under "cetak." plus its type, with the surrounding spaces and line break
  // removed.
  EXPECT_EQ(teks("SELECT v FROM meta WHERE k = ?1", "cetak.logo"), png);
  ok("cetak.gambar", {{"jenis", "foto"}, {"data", data_url("data:image/jpeg;base64,", "\xFF\xD8\xFF\xE0")}});
  // The length is given because the size field of the RIFF header holds zero bytes, at which a
  // plain C string would end: 4 + 4 + 4 + 4 = 16 bytes.
  ok("cetak.gambar", {{"jenis", "instansi"}, {"data", data_url("data:image/webp;base64,", std::string("RIFF\1\0\0\0WEBPVP8 ", 16))}});
  struct Kasus {
    json args;
    std::string pesan;
  };
  // The type in the prefix is case-sensitive, and a body of only "RIFF" is too short to hold the
  // WEBP mark at byte 8. In the last case the prefix has 22 characters, so with
  // PANJANG_GAMBAR_MAKS - 21 more the text is exactly one over the limit.
  const Kasus kasus[] = {
      {{{"data", png}}, "Jenis gambar wajib diisi."},
      {{{"jenis", "sampul"}, {"data", png}}, "Jenis gambar: foto, logo, atau instansi."},
      {{{"jenis", "foto"}, {"data", data_url("data:image/gif;base64,", "GIF89a")}}, "Gambar harus JPG, PNG, atau WebP."},
      {{{"jenis", "foto"}, {"data", data_url("data:image/PNG;base64,", "\x89PNG\r\n\x1A\n")}}, "Gambar harus JPG, PNG, atau WebP."},
      // The prefix alone is not enough: the body must decode to a picture of that type.
      {{{"jenis", "foto"}, {"data", "data:image/png;base64,\"><script>alert(1)</script>"}}, "Gambar harus JPG, PNG, atau WebP."},
      {{{"jenis", "foto"}, {"data", data_url("data:image/png;base64,", "<svg onload=alert(1)>")}}, "Gambar harus JPG, PNG, atau WebP."},
      {{{"jenis", "foto"}, {"data", data_url("data:image/webp;base64,", "RIFF")}}, "Gambar harus JPG, PNG, atau WebP."},
      {{{"jenis", "foto"}, {"data", "data:image/png;base64," + std::string(PANJANG_GAMBAR_MAKS - 21, 'A')}},
       "Gambar terlalu besar (paling besar 4 MB). Perkecil dulu ukurannya."},
  };
  // The message is cut to 80 characters because one of the cases carries several megabytes of
  // text.
  for (const auto& k : kasus) EXPECT_EQ(pesan("cetak.gambar", k.args), k.pesan) << k.args.dump().substr(0, 80);
  // Just under the cap: a real body of 4 MiB less a little is accepted.
  std::string besar("\x89PNG\r\n\x1A\n", 8);
  // Padding keeps the signature in front. The 4194301 bytes encode to 5592404 characters, 5592426
  // with the prefix; the limit applies to that encoded text, which the ASSERT_LE confirms before
  // the upload.
  besar.resize(4 * 1024 * 1024 - 3, 'x');
  const std::string url = data_url("data:image/png;base64,", besar);
  ASSERT_LE(url.size(), PANJANG_GAMBAR_MAKS);
  ok("cetak.gambar", {{"jenis", "foto"}, {"data", url}});
  // Empty data removes the stored picture. The second call leaves "data" out and finds nothing to
  // remove, and it must succeed as well.
  ok("cetak.gambar", {{"jenis", "logo"}, {"data", ""}});
  ok("cetak.gambar", {{"jenis", "logo"}});
  EXPECT_EQ(teks("SELECT v FROM meta WHERE k = ?1", "cetak.logo"), "(tidak ada)");
}

}  // namespace
