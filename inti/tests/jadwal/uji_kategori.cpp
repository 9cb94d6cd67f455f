/*
 * Runs tables of work descriptions and item codes through the functions that pick a schedule
 * category. Building work is recognised by words in the description, with the section name as a
 * further hint for the floor, while road and water work go by the code alone. Work without a
 * category yields an empty optional, which the tables write as "".
 */
#include <gtest/gtest.h>

#include "jadwal/kategori.h"

using namespace inti;

namespace {

TEST(Kategori, PekerjaanGedung) {
  struct Kasus {
    const char* uraian;
    const char* bagian;
    const char* kategori;  // "" for none
  };
  // Several rules compete here. Demolition has no category even when it names brickwork, and a
  // column needs a kind of work, such as reinforcement or formwork, before it gets one. Words are
  // not matched by their beginning alone: "Catatan" is not taken for paint. A floor of 2 or
  // higher, in the description or the section, selects kolom2.
  const Kasus kasus[] = {
      {"Bongkar pasangan bata", "", ""},
      {"Perbaikan plesteran dinding", "", "plester"},
      {"Perbaikan kusen", "", ""},
      {"Pengecatan kusen kayu", "", ""},
      {"Pekerjaan cat plafond", "", "cat_plafon"},
      {"Catatan pasangan bata merah dinding", "", "bata"},
      {"Pasang keramik 40x40 lantai", "", "keramik_lantai"},
      {"Pemasangan keramik dinding 20x25", "", "keramik_dinding"},
      {"Rangka plafond hollow", "", "plafon_rangka"},
      {"Urugan pasir bawah pondasi", "", "urug_pasir_pondasi"},
      {"Urugan pasir bawah lantai", "", "pasir_lantai"},
      {"Urugan tanah peninggian lantai", "", "urug_lantai"},
      {"Urugan kembali", "", "urug_kembali"},
      {"Urugan tanah", "", ""},
      {"Pemadatan tanah urugan", "", "padat"},
      {"Atap seng gelombang", "", "atap_penutup"},
      {"Pagar seng", "", ""},
      {"Kuda-kuda kayu", "", "atap_rangka"},
      {"Pembesian kolom 20/20", "", "kolom.besi"},
      {"Kolom 20/20", "", ""},
      {"Bekisting kolom lantai 2", "", "kolom2.bek"},
      {"Beton kolom K-250", "Lantai 3", "kolom2.beton"},
      {"Beton kolom lantai dua", "", "kolom.beton"},
      {"Kolom praktis 11/11", "", "praktis"},
      {"Kolom praktis 11/11", "Pekerjaan Lantai 2", "praktis2"},
      {"Balok praktis lantai 2", "", "praktis"},
      {"Pasangan pondasi batu kali", "", "pondasi_batu"},
      {"Galian tanah pondasi", "", "galian"},
      {"Lantai kerja pondasi", "", "lk_pondasi"},
      {"Pengecoran plat lantai", "", "plat.beton"},
      {"Pembesian ring balk", "", "ring.besi"},
      {"Beton foot plat", "", "telapak.beton"},
      {"PLESTERAN 1PC:4PP", "", "plester"},
  };
  for (const Kasus& c : kasus) EXPECT_EQ(kategori_ck(c.uraian, c.bagian).value_or(""), c.kategori) << c.uraian;
}

// The highest floor named wins, so "lantai 1 dan lantai 3" gives 3. Numbers in words, negative
// numbers and numbers too large to hold give no floor at all.
TEST(Kategori, NomorLantai) {
  EXPECT_EQ(nomor_lantai("kolom lantai 2"), 2u);
  EXPECT_EQ(nomor_lantai("lantai2"), 2u);
  EXPECT_EQ(nomor_lantai("lantai 02a"), 2u);
  EXPECT_EQ(nomor_lantai("lantai 1 dan lantai 3"), 3u);
  EXPECT_FALSE(nomor_lantai("lantai dua"));
  EXPECT_FALSE(nomor_lantai("lantai -2"));
  EXPECT_FALSE(nomor_lantai("lantai 99999999999"));
}

TEST(Kategori, PekerjaanJalan) {
  struct Kasus {
    const char* kode;
    const char* kategori;
  };
  // Item numbers must match up to the closing bracket: 3.1.(1) and 3.1.(10) are different work,
  // and 5.3.(5 without its bracket falls back to bm.rigid instead of bm.lean. Outer blanks are
  // ignored.
  const Kasus kasus[] = {
      {" 3.1.(1) ", "bm.galian"}, {"3.1.(4)", "bm.galstr"},   {"3.1.(10)", "bm.galper"}, {"3.1.(10a)", "bm.galper"},
      {"5.3.(5)", "bm.lean"},     {"5.3.(5", "bm.rigid"},     {"6.1.(1", ""},            {"9.2.(1a)", "bm.marka"},
      {"9.2.(10)", ""},           {"7.1.(10)", "bm.lk"},      {"7.1.(1)", "bm.beton"},   {"", ""},
      {"5.1.(2)", "bm.lpb"},      {"6.3.(6a)", "bm.acbase"},  {"6.3.(3b)", "bm.antara"}, {"6.3.(7a)", "bm.aspal"},
      {"3.2.(4)", "bm.timbkembali"}, {"7.12.(1)", "bm.landasan"},
  };
  for (const Kasus& c : kasus) EXPECT_EQ(kategori_bm(c.kode).value_or(""), c.kategori) << c.kode;
}

TEST(Kategori, PekerjaanSumberDayaAir) {
  struct Kasus {
    const char* kode;
    const char* kategori;
  };
  const Kasus kasus[] = {
      {"A.1.03.2i.1", "sda.bongkar_bek"},  // Bongkar bekisting dan perancah
      {"CK.1.6.1", ""},                    // Pembongkaran pasangan batu
      {"A.1.04.1a", "sda.kistdam"},
      {"A.1.01.a.1", "sda.bersih"},
      {"CK.1.3.1.1", "sda.urug_kembali"},
      {"CK.1.2.1.1.1", "sda.galian"},
      {"CK.1.4.1.1", "sda.angkut"},
      {"A.3.02.1h", "sda.urug_kembali"},
      {" CK.1.2.1.1.1", ""},  // looked up untrimmed
      {"AP.001", ""},
  };
  // Unlike the road codes, a leading blank here is enough to lose the category.
  for (const Kasus& c : kasus) EXPECT_EQ(kategori_sda(c.kode).value_or(""), c.kategori) << c.kode;
}

}  // namespace
