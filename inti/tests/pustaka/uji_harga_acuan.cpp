/*
 * Tests how a reference price is found, scaled and stored for a project. A price is looked up by
 * sector, code, name and unit in a reference document, multiplied by the location's index (IKK),
 * rounded and returned with a text naming its source. Early tests feed small fixed documents
 * through SumberAcuan, so expected numbers do not depend on the built-in data, while the tests on
 * decree spellings, new projects and the place list use the built-in tables. The last group runs
 * the bulk fill on an in-memory database that is rebuilt before each test. The price tests share
 * one read-only set of documents, and a test needing another table swaps it in its own copy of the
 * sources.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "bantu.h"
#include "pustaka/harga_acuan.h"
#include "pustaka/lokasi_ikk.h"
#include "sesi/operasi.h"
#include "dasar/skema.h"

using namespace inti;

namespace {

// Small reference documents in the built-in format.
struct AcuanUji {
  // Pasir beton is listed twice under the same pattern, so only the unit tells the rows apart:
  // 330000 per m3 and 235 per kg. The "ikk" part nests places under their province, which is how a
  // place yields both its index and its province.
  AcuanHarga ck = urai_acuan_ck(R"j({
    "acuan": [["Pekerja", "OH", 140000, "^pekerja\\b", ""],
              ["Tukang batu", "OH", 150000, "^tukang batu\\b", ""],
              ["Semen Portland", "kg", 1500, "semen portland|^semen \\((pc|sp)\\)", ""],
              ["Pasir beton", "m3", 330000, "pasir beton", ""],
              ["Pasir beton", "kg", 235, "pasir beton", ""],
              ["Besi beton", "kg", 12345, "^besi beton", ""],
              ["Paku", "kg", 850, "^paku\\b", ""]],
    "ikk": [["Aceh", [["Kota Banda Aceh", 101.42], ["Kab. Aceh Barat", 93.95]]],
            ["Jawa Barat", [["Kab. Bogor", 104.33], ["Kota Bandung", 119.75]]]]})j");
  // Rows match either by name pattern or by a list of codes, and the two kinds are mixed on
  // purpose. The Pekerja name row stands before the L01 code row, so code L01 with name Pekerja in
  // jam gives 27644 rounded to 27600, not 30000. Reordering these rows changes expected results.
  AcuanHarga bm = urai_acuan_bm(R"j({"acuan": [
    ["Bull Dozer (E04)", "jam", 926331, null, ["E04"]],
    ["Air (M170)", "liter", 14.65, null, ["M170"]],
    ["Pekerja", "jam", 27644, "^pekerja\\b", null],
    ["Pekerja (L01)", "jam", 30000, null, ["L01"]]]})j");
  // Entries are found by code alone. The page, the conversion note and the origin end up in the
  // source text: L.01 cites its page, M.23 adds the note after it, and L.12.p has no page and
  // cites its analysis instead.
  HargaA4 a4 = urai_harga_a4(R"j({"harga": {
    "L.01": {"harga": 150000.0, "kode_a4": "L.01", "hal": 1812},
    "L.02": {"harga": 256200.46, "kode_a4": "L.02", "hal": 1812},
    "M.23": {"harga": 1400.0, "kode_a4": "M.23", "hal": 1820, "konversi": "zak 50 kg → kg ÷ 50"},
    "L.12.p": {"harga": 291428.57, "kode_a4": "L.12.p", "asal": "analisa A.3.08.2p"}}})j");
  // Lacks Kota Bandung, the place whose index the water-resources price is divided by.
  AcuanHarga ck_tanpa_bandung = urai_acuan_ck(R"j({"acuan": [], "ikk": [["Aceh", [["Kab. Aceh Barat", 93.95]]]]})j");
  // A place listed without an index, as the document writes a place the BPS table lacks.
  AcuanHarga ck_tempat_tanpa_ikk = urai_acuan_ck(R"j({"acuan": [["Pekerja", "OH", 140000, "^pekerja\\b", ""]],
    "ikk": [["Aceh", [["Kab. Aceh Barat", 93.95], ["Kota Sabang", null]]], ["Jawa Barat", [["Kota Bandung", 119.75]]]]})j");

  // The lambdas hold a pointer to this object, so the result must not outlive it. Their explicit
  // reference return types matter: a deduced type would return a copy instead of the document held
  // here. The last source supplies no library at all.
  SumberAcuan sumber() const {
    return {[this]() -> const AcuanHarga& { return ck; }, [this]() -> const AcuanHarga& { return bm; },
            [this]() -> const HargaA4& { return a4; }, [](std::string_view) -> const Pustaka* { return nullptr; }};
  }
};

// Built on first use and kept until the program ends, which keeps the references handed out by
// sumber() valid in every test.
const AcuanUji& uji_acuan() {
  static const AcuanUji a;
  return a;
}

// The id is the same "p1" the database tests insert, so a header made here belongs to those rows.
// An empty optional as ikk means that no index was typed.
KepalaProyek kepala(std::string sektor, std::string lokasi, std::optional<double> ikk) {
  return KepalaProyek{"p1", std::move(sektor), std::move(lokasi), ikk, 10, 11, 0};
}

// One lookup and its expected outcome. An empty harga means no price may be found, and sumber is
// then not looked at; a null sumber beside a price leaves the text unchecked.
struct KasusHarga {
  const char* sektor;
  const char* lokasi;
  std::optional<double> ikk;
  const char* kode;
  const char* nama;
  const char* satuan;
  std::optional<double> harga;
  const char* sumber;
};

// The sector picks the document and the formula. "ck" and "bm" use price × IKK ÷ 100, while "sda"
// divides by the index of Kota Bandung, because its prices are stated for that city. Sector names
// are case-sensitive: "CK" finds nothing.
TEST(HargaAcuanLokasi, Kasus) {
  // The index is written with a decimal comma and without trailing zeros, so 105.5 reads 105,5 and
  // 100 stays 100.
  const char* CK_9575 = "Harga acuan × IKK lokasi proyek (95,75) ÷ 100";
  // Worked cases: 140000 × 95.75 ÷ 100 = 134050, a tie that goes up to 134100; 235 × 95.75 ÷ 100 =
  // 225.01, below 1000 and so rounded to 225. For Kab. Bogor the typed 50 is ignored: 140000 ×
  // 104.33 ÷ 100 = 146062, giving 146100. In water resources, 150000 × 93.95 ÷ 119.75 = 117682.67,
  // giving 117700, and 1400 on the same basis is 1098.37, giving 1100.
  const KasusHarga kasus[] = {
      // building works at IKK 95.75: the nearest 100 from 1000 on, whole rupiah below
      {"ck", "", 95.75, "L.01", "Pekerja", "OH", 134100, CK_9575},
      {"ck", "", 95.75, "M.01", "Semen Portland", "kg", 1400, CK_9575},
      {"ck", "", 95.75, "M.02", "Pasir beton", "kg", 225, CK_9575},
      {"ck", "", 95.75, "M.03", "Pasir Beton", "M\u00b3", 316000, CK_9575},
      {"ck", "", 95.75, "M.04", "Semen (PC)", "Kg", 1400, CK_9575},
      {"ck", "", 95.75, "L.01", "  PEKERJA   bangunan ", "oh", 134100, CK_9575},
      {"ck", "", 95.75, "L.02", "Tukang  batu", "OH", 143600, CK_9575},
      {"ck", "", 95.75, "L.01", "Pekerja", "m3", std::nullopt, nullptr},
      {"ck", "", 95.75, "L.04", "Mandor", "OH", std::nullopt, nullptr},
      {"ck", "", 105.5, "M.05", "Besi beton polos", "kg", 13000, "Harga acuan × IKK lokasi proyek (105,5) ÷ 100"},
      {"ck", "", 105.5, "M.06", "Paku 5 cm", "kg", 897, "Harga acuan × IKK lokasi proyek (105,5) ÷ 100"},
      // the table's index wins over a typed one; the location is named
      {"ck", "Kab. Bogor", 50, "L.01", "Pekerja", "OH", 146100, "Harga acuan × IKK Kab. Bogor (104,33) ÷ 100"},
      // another spelling of a listed place is the place: its table index stands
      {"ck", "kab. bogor", 100, "L.01", "Pekerja", "OH", 146100, "Harga acuan × IKK kab. bogor (104,33) ÷ 100"},
      {"ck", "Kabupaten Bogor", std::nullopt, "L.01", "Pekerja", "OH", 146100, "Harga acuan × IKK Kabupaten Bogor (104,33) ÷ 100"},
      {"ck", "Kab. Bogor Raya", std::nullopt, "L.01", "Pekerja", "OH", std::nullopt, nullptr},
      {"ck", "", std::nullopt, "L.01", "Pekerja", "OH", std::nullopt, nullptr},
      {"CK", "", 100, "L.01", "Pekerja", "OH", std::nullopt, nullptr},
      // road works: code rows ignore the unit; rows of both kinds in document order
      {"bm", "", 95.75, "M170", "Air", "liter", 14, "Harga contoh analisa Lampiran V × IKK lokasi proyek (95,75) ÷ 100"},
      {"bm", "", 100, "E04", "Bull Dozer", "hari", 926300,
       "Harga contoh analisa Lampiran V × IKK lokasi proyek (100) ÷ 100"},
      {"bm", "", 100, "L99", "Pekerja", "Jam", 27600,
       "Harga perkiraan (kemiripan nama, bukan kode Lampiran V; periksa) × IKK lokasi proyek (100) ÷ 100"},
      {"bm", "", 100, "L01", "Pekerja", "jam", 27600,
       "Harga perkiraan (kemiripan nama, bukan kode Lampiran V; periksa) × IKK lokasi proyek (100) ÷ 100"},
      {"bm", "", 100, "E04", "Pekerja", "jam", 926300,
       "Harga contoh analisa Lampiran V × IKK lokasi proyek (100) ÷ 100"},
      {"bm", "", 100, "L99", "Pekerja", "OH", std::nullopt, nullptr},
      // water resources: the A.4 price × IKK ÷ IKK of Kota Bandung
      {"sda", "Kota Bandung", std::nullopt, "L.01", "Pekerja", "OH", 150000,
       "Harga contoh Lampiran IV A.4 (L.01 Kota Bandung hlm. 1812) × IKK Kota Bandung (119,75) ÷ IKK Kota Bandung "
       "(119,75)"},
      {"sda", "Kota Bandung", std::nullopt, "L.02", "Tukang", "OH", 256200, nullptr},
      {"sda", "Kab. Aceh Barat", std::nullopt, "L.01", "Pekerja", "OH", 117700,
       "Harga contoh Lampiran IV A.4 (L.01 Kota Bandung hlm. 1812) × IKK Kab. Aceh Barat (93,95) ÷ IKK Kota Bandung "
       "(119,75)"},
      {"sda", "Kab. Aceh Barat", std::nullopt, "M.23", "Semen", "kg", 1100,
       "Harga contoh Lampiran IV A.4 (M.23 Kota Bandung hlm. 1820, zak 50 kg → kg ÷ 50) × IKK Kab. Aceh Barat "
       "(93,95) ÷ IKK Kota Bandung (119,75)"},
      {"sda", "", 119.75, "L.12.p", "Penyelia", "OH", 291400,
       "Harga contoh Lampiran IV analisa A.3.08.2p (L.12.p Kota Bandung) × IKK lokasi proyek (119,75) ÷ IKK Kota "
       "Bandung (119,75)"},
      // a code without an A.4 entry has no price even though a name row would match
      {"sda", "Kota Bandung", std::nullopt, "L.99", "Pekerja", "OH", std::nullopt, nullptr},
  };
  const SumberAcuan s = uji_acuan().sumber();
  for (const auto& k : kasus) {
    auto u = harga_acuan_lokasi(kepala(k.sektor, k.lokasi, k.ikk), k.kode, k.nama, k.satuan, s);
    SCOPED_TRACE(std::string(k.sektor) + " " + k.kode + " " + k.nama);
    // Stops the whole test at the first case where a price is present on one side only, since the
    // lines below read both optionals. The trace above names the failing case.
    ASSERT_EQ(u.has_value(), k.harga.has_value());
    if (!u) continue;
    // Exact comparison of doubles works here because rounded prices are whole numbers.
    EXPECT_EQ(u->harga, *k.harga);
    if (k.sumber) {
      EXPECT_EQ(u->sumber, k.sumber);
    }
  }
}

// Kab. Aceh Barat has its own index in this table, so the missing price comes only from the
// missing divisor.
TEST(HargaAcuanLokasi, TanpaKotaBandungTidakAdaHargaSda) {
  const AcuanUji& a = uji_acuan();
  SumberAcuan s = a.sumber();
  // Replaces the table in the local copy only; the shared documents stay as they are for the other
  // tests.
  s.acuan_ck = [&a]() -> const AcuanHarga& { return a.ck_tanpa_bandung; };
  EXPECT_FALSE(harga_acuan_lokasi(kepala("sda", "Kab. Aceh Barat", std::nullopt), "L.01", "Pekerja", "OH", s));
}

TEST(BulatkanHargaAcuan, Batas) {
  // Pairs of input and result around the step at 1000. Below it the unit is one rupiah, so 999.49
  // gives 999; from there on it is 100, so 1049.99 falls back to 1000. Halves go up in both
  // ranges, as 0.5, 1050 and 134050 show.
  const std::pair<double, double> kasus[] = {
      {999.5, 1000}, {999.49, 999}, {1049.99, 1000}, {1050, 1100}, {1000, 1000},
      {13023.975, 13000}, {896.75, 897}, {0.5, 1}, {0, 0}, {134050, 134100},
  };
  for (auto [x, h] : kasus) EXPECT_EQ(bulatkan_harga_acuan(x), h) << x;
}

// Lookup ignores case and repeated spaces but needs the whole name, including its Kab. or Kota
// part. A longer name that merely contains a listed one is not a match.
TEST(TabelIkk, CariDanProvinsi) {
  const auto& t = uji_acuan().ck.ikk;
  EXPECT_EQ(cari_ikk(t, "Kota Bandung"), 119.75);
  EXPECT_EQ(cari_ikk(t, "kota  bandung "), 119.75);
  EXPECT_FALSE(cari_ikk(t, ""));
  EXPECT_FALSE(cari_ikk(t, "Bandung"));  // a regency and a city may share a name
  EXPECT_EQ(provinsi_dari_lokasi(t, "Kab. Aceh Barat"), "Aceh");
  EXPECT_EQ(provinsi_dari_lokasi(t, "Kabupaten Aceh Barat"), "Aceh");
  EXPECT_EQ(provinsi_dari_lokasi(t, "Kota Bandung"), "Jawa Barat");
  EXPECT_FALSE(provinsi_dari_lokasi(t, "Kab. Bandung Raya"));
}

// The built-in table writes places as the 2025 decree does; the decree's own
// spelling, its "Kab"/"Kabupaten"/"Kep." forms and the earlier table's
// spacing all find the place, its province and its index.
TEST(TabelIkk, EjaanKeputusanSelaluDitemukan) {
  struct Kasus {
    const char* ketik;
    const char* tabel;
    const char* provinsi;
    std::optional<double> ikk;
  };
  // The first two rows and the last one belong together: dropping spaces must join Batang Hari
  // with Batanghari, yet Kab. Batang must remain a separate place with its own province and index.
  const Kasus kasus[] = {
      {"Kabupaten Batanghari", "Kab. Batanghari", "Jambi", 87.83},
      {"Kab. Batang Hari", "Kab. Batanghari", "Jambi", 87.83},
      {"Kota Palangkaraya", "Kota Palangkaraya", "Kalimantan Tengah", 100.80},
      {"Kota Palangka Raya", "Kota Palangkaraya", "Kalimantan Tengah", 100.80},
      {"Kab Timor Tengah Selatan", "Kab. Timor Tengah Selatan", "Nusa Tenggara Timur", 87.93},
      {"Kab Pegunungan Bintang", "Kab. Pegunungan Bintang", "Papua Pegunungan", 299.88},
      {"Kabupaten Kep. Siau Tagulandang Biaro", "Kab. Kep. Siau Tagulandang Biaro", "Sulawesi Utara", 112.20},
      {"Kab. Kepulauan Siau Tagulandang Biaro", "Kab. Kep. Siau Tagulandang Biaro", "Sulawesi Utara", 112.20},
      {"Kota Administrasi Jakarta Selatan", "Kota Jakarta Selatan", "DKI Jakarta", 112.28},
      {"Kabupaten Batang", "Kab. Batang", "Jawa Tengah", 98.83},
  };
  for (const auto& k : kasus) {
    // Called without a table, these functions search the built-in one, so a change to its spelling
    // or indices has to be carried into the rows above.
    EXPECT_EQ(nama_lokasi_tabel(k.ketik), k.tabel) << k.ketik;
    EXPECT_EQ(provinsi_dari_lokasi(k.ketik), k.provinsi) << k.ketik;
    EXPECT_EQ(cari_ikk(k.ketik), k.ikk) << k.ketik;
  }
}

// Through "berkas.baru" as the new-project dialog sends it: the decree's
// spelling is stored as the table writes it, with province and index; a
// place outside the table (the capital's authority area is no regency or
// city) says what is missing until an index is typed.
TEST(TabelIkk, BerkasBaruDenganEjaanKeputusan) {
  // Declared before the state that uses its path, so it is destroyed after that state.
  uji::FolderSementara folder;
  auto k = uji::keadaan("ck", folder.path());
  json s = uji::panggil(*k, "berkas.baru", {{"nama", "Rehabilitasi Puskesmas Muara Bulian"}, {"lokasi", "Kabupaten Batanghari"},
                                           {"paksa", true}});
  EXPECT_EQ(s["proyek"]["lokasi"], "Kab. Batanghari");
  EXPECT_EQ(s["proyek"]["provinsi"], "Jambi");
  EXPECT_EQ(s["ikk_efektif"], 87.83);
  EXPECT_EQ(s["peringatan"], json::array());
  // Kept without an index so the same request can be sent again below with only the index added.
  const json ikn = {{"nama", "Gedung Kantor Otorita"}, {"lokasi", "Ibu Kota Nusantara"}, {"contoh", "rkb"}, {"paksa", true}};
  s = uji::panggil(*k, "berkas.baru", ikn);
  EXPECT_EQ(s["proyek"]["provinsi"], "");
  // Must be fatal, because the next line reads element 0 as a string.
  ASSERT_TRUE(s["peringatan"].is_array() && s["peringatan"].size() == 1) << s.dump();
  const std::string p = s["peringatan"][0];
  // A search that may only match at position 0 is a prefix test. The number of prices still at
  // zero depends on the example project, so the text is checked before and after that number and
  // the number itself is left open.
  EXPECT_EQ(p.rfind("Ibu Kota Nusantara tidak ada di tabel IKK dan IKK proyek belum diisi, jadi harga acuan belum "
                    "dihitung (", 0), 0u) << p;
  EXPECT_NE(p.find(" harga dasar masih 0). Isi IKK proyek di Data proyek"), std::string::npos) << p;
  json diketik = ikn;
  diketik["ikk"] = 104.5;
  s = uji::panggil(*k, "berkas.baru", diketik);
  EXPECT_EQ(s["peringatan"], json::array());
  EXPECT_EQ(s["ikk_efektif"], 104.5);
}

// A new project in Kota Medan opens priced: the table's index (BPS 2025,
// 93,52) scales the reference price, with no notice of a missing index; the
// water-resources list is carried from its Kota Bandung basis the same way.
TEST(TabelIkk, ProyekBaruDiKotaMedanBerhargaAcuan) {
  uji::FolderSementara folder;
  auto k = uji::keadaan("ck", folder.path());
  json s = uji::panggil(*k, "berkas.baru", {{"nama", "Pembangunan Ruang Kelas Baru SD Negeri 060843 Medan"},
                                           {"lokasi", "Kota Medan"}, {"contoh", "rkb"}, {"paksa", true}});
  EXPECT_EQ(s["proyek"]["provinsi"], "Sumatera Utara");
  EXPECT_EQ(s["ikk_efektif"], 93.52);
  EXPECT_EQ(s["peringatan"], json::array());

  const auto& acuan = muat_acuan_ck().acuan;
  // Both name and unit are compared, since the same name may be listed under several units.
  auto baris = std::find_if(acuan.begin(), acuan.end(), [](const BarisAcuan& b) { return b.nama == "Pekerja" && b.satuan == "OH"; });
  ASSERT_NE(baris, acuan.end());
  const json harga = uji::panggil(*k, "harga.daftar")["harga"];
  auto pekerja = std::find_if(harga.begin(), harga.end(), [](const json& h) { return h["kode"] == "L.01"; });
  ASSERT_NE(pekerja, harga.end()) << harga.dump();
  // Repeats the rounding to the nearest 100 by hand, which holds only while the scaled price is at
  // least 1000. A reference of 140000, for instance, would give 130928 and then 130900.
  EXPECT_EQ((*pekerja)["harga"], std::round(baris->harga * 93.52 / 100 / 100) * 100) << baris->harga;
  EXPECT_EQ((*pekerja)["sumber"], "Harga acuan × IKK Kota Medan (93,52) ÷ 100");
  EXPECT_EQ((*pekerja)["otomatis"], true);

  // 150000 × 93.52 ÷ 119.75 = 117,144.05
  auto sda = harga_acuan_lokasi(KepalaProyek{"p", "sda", "Kota Medan", std::nullopt}, "L.01", "Pekerja", "OH");
  ASSERT_TRUE(sda);
  EXPECT_EQ(sda->harga, 117100);
  EXPECT_EQ(sda->sumber, "Harga contoh Lampiran IV A.4 (L.01 Kota Bandung hlm. 1812) × IKK Kota Medan (93,52) ÷ IKK "
                         "Kota Bandung (119,75)");
}

// A place the table lists without an index is never priced from a number it
// does not have: without a typed index no field has a reference price and the
// project is told what is missing; a typed index is what the price and its
// source text use.
TEST(TabelIkk, LokasiTanpaIkkMemakaiIkkDiisiSendiri) {
  const AcuanUji& a = uji_acuan();
  SumberAcuan s = a.sumber();
  s.acuan_ck = [&a]() -> const AcuanHarga& { return a.ck_tempat_tanpa_ikk; };
  const auto& tabel = a.ck_tempat_tanpa_ikk.ikk;
  // The place is found but has no index, which differs from an unlisted place: its province is
  // still known.
  EXPECT_FALSE(cari_ikk(tabel, "Kota Sabang"));
  EXPECT_EQ(provinsi_dari_lokasi(tabel, "Kota Sabang"), "Aceh");
  // All three sectors must refuse, including "sda", although Kota Bandung's index is present in
  // this table.
  for (const char* sektor : {"ck", "bm", "sda"}) {
    EXPECT_FALSE(ikk_efektif(kepala(sektor, "Kota Sabang", std::nullopt), s)) << sektor;
    EXPECT_FALSE(harga_acuan_lokasi(kepala(sektor, "Kota Sabang", std::nullopt), "L.01", "Pekerja", "OH", s)) << sektor;
  }
  // 140000 × 104.5 ÷ 100 = 146300, already a multiple of 100. The typed index counts here because
  // the table has none to put before it.
  auto h = harga_acuan_lokasi(kepala("ck", "Kota Sabang", 104.5), "L.01", "Pekerja", "OH", s);
  ASSERT_TRUE(h);
  EXPECT_EQ(h->harga, 146300);
  EXPECT_EQ(h->sumber, "Harga acuan × IKK Kota Sabang (104,5) ÷ 100");

  Db db = uji::db_memori();
  // The schema call returns something that tests true on failure, hence the inverted check.
  ASSERT_FALSE(siapkan_skema(db));
  // One price is 0 and one is filled, so the message has to count 1 rather than every row of the
  // project.
  uji::exec(db,
            "INSERT INTO proyek(id, nama, sektor, lokasi, dibuat, diubah) VALUES ('p1', 'Gedung', 'ck', 'Kota Sabang', '0', '0');"
            "INSERT INTO harga(proyek_id, kode, nama, satuan, jenis, harga, otomatis, sumber, diubah) VALUES "
            "('p1', 'L.01', 'Pekerja', 'OH', 'A', 0, 0, '', '0'), ('p1', 'M.01', 'Semen Portland', 'kg', 'B', 1500, 0, '', '0')");
  // Two layers: ok() tells whether the database could be read, and the optional inside holds the
  // message, empty when there is nothing to report.
  auto pesan = pesan_tanpa_ikk(db, kepala("ck", "Kota Sabang", std::nullopt), s);
  ASSERT_TRUE(pesan.ok()) << pesan.pesan();
  EXPECT_EQ(*pesan, "IKK Kota Sabang belum terbit di tabel IKK BPS, jadi harga acuan belum dihitung (1 harga dasar masih "
                    "0). Isi IKK proyek di Data proyek, lalu harga acuan dihitung ulang.");
  pesan = pesan_tanpa_ikk(db, kepala("ck", "Kota Sabang", 104.5), s);
  ASSERT_TRUE(pesan.ok()) << pesan.pesan();
  EXPECT_FALSE(*pesan);
}

TEST(LokasiDaftar, UrutanTabelDanIkkTakHingga) {
  // JSON has no infinity, so such an index must come out as null. A province without places keeps
  // its entry with an empty list.
  std::vector<ProvinsiIkk> t = {{"Aceh", {{"Kab. Aceh Barat", 93.95}, {"Kota Sabang", INFINITY}}}, {"Papua Selatan", {}}};
  // Object keys come out in alphabetical order, while provinces and places keep the order of the
  // table.
  EXPECT_EQ(daftar_lokasi(t).dump(),
            R"j([{"lokasi":[{"ikk":93.95,"nama":"Kab. Aceh Barat"},{"ikk":null,"nama":"Kota Sabang"}],"provinsi":"Aceh"},)j"
            R"j({"lokasi":[],"provinsi":"Papua Selatan"}])j");
  // Served by the dispatcher without a project and without reading the database.
  auto h = jalankan_operasi(Db(), "lokasi.daftar", json::object());
  ASSERT_TRUE(h.ok()) << h.pesan();
  EXPECT_EQ(*h, daftar_lokasi(muat_acuan_ck().ikk));
  // The tests below call the function directly, so this is the check that the dispatcher knows its
  // name.
  EXPECT_TRUE(operasi_terdaftar("harga.otomatis"));
}

// ---------------------------------------------------------------- "harga.otomatis"

class HargaOtomatis : public ::testing::Test {
 protected:
  // Runs before each test with a new database, so no test sees another's changes. A fatal failure
  // here keeps the test body from running.
  void SetUp() override {
    db = uji::db_memori();
    ASSERT_FALSE(siapkan_skema(db));
    // With an index of 100 the proposal equals the reference price. Each row stands for one case:
    // typed and almost equal, typed and different, automatic and outdated, still zero, and without
    // any reference. Every "diubah" starts at '0' so that a later write can be noticed.
    uji::exec(db,
              "INSERT INTO proyek(id, nama, sektor, lokasi, ikk, dibuat, diubah) "
              "VALUES ('p1', 'Gedung', 'ck', '', 100, '0', '0');"
              "INSERT INTO harga(proyek_id, kode, nama, satuan, jenis, harga, otomatis, sumber, diubah) VALUES "
              "('p1', 'L.01', 'Pekerja', 'OH', 'A', 140000.4, 0, 'Diisi pengguna', '0'),"
              "('p1', 'L.02', 'Tukang batu', 'OH', 'A', 159000, 0, 'Diisi pengguna', '0'),"
              "('p1', 'M.01', 'Semen Portland', 'kg', 'B', 2000, 1, 'lama', '0'),"
              "('p1', 'M.02', 'Pasir beton', 'm3', 'B', 0, 0, '', '0'),"
              "('p1', 'M.99', 'Bahan tanpa acuan', 'bh', 'B', 777, 0, 'Survei', '0');");
  }

  // Passes the small documents instead of the built-in ones, so the proposals are the round
  // numbers listed at the top.
  HasilOperasi jalankan(json args) { return harga_otomatis(db, args, uji_acuan().sumber()); }

  // Returns price, automatic flag and source together, so a test can show that a row was either
  // rewritten or left alone in all three.
  std::tuple<double, int64_t, std::string> baris(const char* kode) {
    Kueri q(db, "SELECT harga, otomatis, sumber FROM harga WHERE proyek_id = 'p1' AND kode = ?1");
    q.ikat(1, kode);
    // The non-fatal form is required: the fatal one returns without a value, which does not
    // compile in a function returning a tuple.
    EXPECT_TRUE(q.baris());
    return {q.angka(0), q.bulat(1), q.teks(2)};
  }

  // Still "0" as long as the project has not been marked as changed since SetUp.
  std::string diubah() {
    Kueri q(db, "SELECT diubah FROM proyek WHERE id = 'p1'");
    q.baris();
    return q.teks(0);
  }

  Db db;
};

TEST_F(HargaOtomatis, IsianSendiriDipertahankan) {
  auto h = jalankan({{"proyek_id", "p1"}});
  ASSERT_TRUE(h.ok()) << h.pesan();
  // The three counts add up to the five rows: L.01, M.01 and M.02 are applied, L.02 is skipped and
  // M.99 has no reference.
  EXPECT_EQ(h->dump(), R"j({"dilewati":1,"diterapkan":3,"tanpa_acuan":1})j");
  const std::string sumber = "Harga acuan × IKK lokasi proyek (100) ÷ 100";
  EXPECT_EQ(baris("L.01"), std::make_tuple(140000.0, int64_t{1}, sumber));  // within 0.5 of the proposal
  EXPECT_EQ(baris("L.02"), std::make_tuple(159000.0, int64_t{0}, std::string("Diisi pengguna")));
  EXPECT_EQ(baris("M.01"), std::make_tuple(1500.0, int64_t{1}, sumber));  // automatic, refreshed although lower
  EXPECT_EQ(baris("M.02"), std::make_tuple(330000.0, int64_t{1}, sumber));  // a typed 0 is always filled
  EXPECT_EQ(baris("M.99"), std::make_tuple(777.0, int64_t{0}, std::string("Survei")));
  // The new value cannot be predicted, so only the departure from the starting "0" is checked.
  EXPECT_NE(diubah(), "0");
}

TEST_F(HargaOtomatis, TimpaHanyaBooleanTrue) {
  // Both passes use the same database. The first already makes L.01, M.01 and M.02 automatic, but
  // L.02 stays typed, so each pass skips exactly one row.
  for (const json& timpa : {json("true"), json(1)}) {
    auto h = jalankan({{"proyek_id", "p1"}, {"timpa", timpa}});
    ASSERT_TRUE(h.ok());
    EXPECT_EQ((*h)["dilewati"], 1) << timpa;
  }
  auto h = jalankan({{"proyek_id", "p1"}, {"timpa", true}});
  ASSERT_TRUE(h.ok());
  // Four are counted although three of them already hold the proposed price from the loop above:
  // automatic rows are counted as applied even when the price stays the same. M.99 is untouched by
  // the overwrite, having nothing to replace it.
  EXPECT_EQ(h->dump(), R"j({"dilewati":0,"diterapkan":4,"tanpa_acuan":1})j");
  EXPECT_EQ(std::get<0>(baris("L.02")), 150000.0);
}

TEST_F(HargaOtomatis, Kegagalan) {
  EXPECT_EQ(jalankan(json::object()).pesan(), "Proyek wajib diisi.");
  EXPECT_EQ(jalankan({{"proyek_id", "  "}}).pesan(), "Proyek wajib diisi.");
  EXPECT_EQ(jalankan({{"proyek_id", "p9"}}).pesan(), "Proyek tidak ditemukan.");
  // The index is cleared and the new place is absent from this fixture's table, so neither source
  // can supply one.
  uji::exec(db, "UPDATE proyek SET ikk = NULL, lokasi = 'Kota Sabang'");
  EXPECT_EQ(jalankan({{"proyek_id", "p1"}}).pesan(), "Pilih lokasi proyek (atau isi IKK) dulu di Data proyek.");
  // A refused run must leave no partial result: the automatic row, which a successful run would
  // refresh to 1500, keeps its old price and the project is not marked as changed.
  EXPECT_EQ(std::get<0>(baris("M.01")), 2000.0);
  EXPECT_EQ(diubah(), "0");
}

// An empty price list is a success with zero counts, not an error, and the project is still marked
// as changed.
TEST_F(HargaOtomatis, ProyekTanpaHarga) {
  uji::exec(db, "DELETE FROM harga");
  auto h = jalankan({{"proyek_id", "p1"}});
  ASSERT_TRUE(h.ok());
  EXPECT_EQ(h->dump(), R"j({"dilewati":0,"diterapkan":0,"tanpa_acuan":0})j");
  EXPECT_NE(diubah(), "0");
}

}  // namespace
