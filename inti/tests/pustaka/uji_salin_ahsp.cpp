/*
 * Checks copying an analysis, from the built-in library or the company's own, into a project's
 * tables. Each test starts on a new in-memory database with the single project p1, calls the copy
 * functions, and compares the rows of `ahsp`, `ahsp_komp` and `harga` as text joined with `|`. The
 * library and the reference prices come from one shared constant object, so the expected prices
 * can be worked out by hand. The company library must be filled before the copy, either in an
 * attached database or in the main database's own tables.
 */
#include <gtest/gtest.h>

#include "bantu.h"
#include "pustaka/salin_ahsp.h"
#include "dasar/skema.h"

using namespace inti;

namespace {

struct DataUji {
  // Components point into `sd` by position: `[1, 0.2, "Tukang batu"]` is its second entry, L.02,
  // with coefficient 0.2 and another name for this use. Reordering `sd` changes what both analyses
  // consist of.
  Pustaka ck = urai_pustaka(R"j({"sektor": "ck", "versi": "SE47-2026-r5",
    "sd": [["L.01", "Pekerja", "OH"], ["L.02", "Tukang", "OH"], ["M.01", "Semen Portland", "kg"],
           ["M.99", "Bahan khusus", "bh"], ["E.01", "Molen 0,3 m3", "jam"]],
    "divisi": ["Divisi 2 Pekerjaan Struktur"],
    "ahsp": [["A.1", "Pasangan batu kali 1 : 4", "m3", 0, "",
              [[0, 0.5], [1, 0.2, "Tukang batu"], [1, 0.1, "Tukang kayu"], [2, 163], [3, 1]], 0, 0],
             ["A.2", "Adukan 1 : 2", "m3", 0, "", [[0, 1], [2, 5], [4, 0.25]], 0, 0]]})j",
                            {});
  // Prices are scaled by the city index and come out at the nearest hundred: Pekerja 140000 ×
  // 1.1975 = 167650 gives 167700, Tukang 150000 gives 179625 and then 179600, cement 1500 gives
  // 1796.25 and then 1800. The patterns match names regardless of case. M.99 and E.01 match none
  // and so stay unpriced.
  AcuanHarga acuan = urai_acuan_ck(R"j({"acuan": [["Pekerja", "OH", 140000, "^pekerja\\b", ""],
    ["Tukang batu", "OH", 150000, "^tukang", ""], ["Semen Portland", "kg", 1500, "semen portland", ""]],
    "ikk": [["Jawa Barat", [["Kota Bandung", 119.75]]]]})j");
  AcuanHarga kosong;
  HargaA4 a4;

  // The lambdas keep `this` and hand out references into the object, so it must outlive every copy
  // of the result. A sector other than "ck" yields a null library, which PesanKegagalan relies on.
  SumberAcuan sumber() const {
    return {[this]() -> const AcuanHarga& { return acuan; }, [this]() -> const AcuanHarga& { return kosong; },
            [this]() -> const HargaA4& { return a4; },
            [this](std::string_view s) -> const Pustaka* { return s == "ck" ? &ck : nullptr; }};
  }
};

// Parsed once on first use and kept until the program ends, which keeps the pointers held by
// `sumber()` valid in every test.
const DataUji& data() {
  static const DataUji d;
  return d;
}

// Needed only for the attached variant, since a newly attached database is empty. The column order
// matters: several inserts below give their values without naming columns.
constexpr const char* TABEL_PENGGUNA = R"sql(
CREATE TABLE pengguna.komponen_pt (kode TEXT PRIMARY KEY, nama TEXT NOT NULL, satuan TEXT NOT NULL,
  jenis TEXT NOT NULL, harga REAL NOT NULL DEFAULT 0, dibuat TEXT NOT NULL, diubah TEXT NOT NULL);
CREATE TABLE pengguna.analisa_pt (kode TEXT PRIMARY KEY, uraian TEXT NOT NULL, satuan TEXT NOT NULL,
  kelompok TEXT NOT NULL DEFAULT '', catatan TEXT NOT NULL DEFAULT '', asal TEXT, dibuat TEXT NOT NULL,
  diubah TEXT NOT NULL);
CREATE TABLE pengguna.analisa_pt_komp (analisa_kode TEXT NOT NULL, urut INTEGER NOT NULL, kode TEXT NOT NULL,
  nama TEXT NOT NULL, satuan TEXT NOT NULL, jenis TEXT NOT NULL, koef REAL NOT NULL, PRIMARY KEY (analisa_kode, urut));
)sql";

// One analysis of the user library whose components are a built-in resource
// (also listed by the user library), a user-library component and one that
// neither knows.
constexpr const char* ISI_PENGGUNA = R"sql(
INSERT INTO {p}komponen_pt VALUES ('L.01', 'Pekerja harian', 'OH', 'A', 99999, '0', '0'),
  ('KU.001', 'Cat tembok interior', 'kg', 'B', 25000, '0', '0');
INSERT INTO {p}analisa_pt(kode, uraian, satuan, asal, dibuat, diubah)
  VALUES ('AP.001', 'Pengecatan dinding 2 lapis', 'm2', 'A.4.4.2.1', '0', '0');
INSERT INTO {p}analisa_pt_komp VALUES ('AP.001', 9, 'X.1', 'Kuas roll', 'bh', 'C', 0.01),
  ('AP.001', 3, 'L.01', 'Pekerja', 'OH', 'A', 0.02), ('AP.001', 7, 'KU.001', 'Cat', 'kg', 'B', 0.26);
)sql";

// Gives each test its own database, so rows written by one test never reach another.
class SalinAhsp : public ::testing::Test {
 protected:
  void SetUp() override {
    db = uji::db_memori();
    // The call returns an error value, so false means the schema is in place. Without it there is
    // no `proyek` table for the next insert.
    ASSERT_FALSE(siapkan_skema(db));
    uji::exec(db,
              "INSERT INTO proyek(id, nama, sektor, lokasi, dibuat, diubah) "
              "VALUES ('p1', 'Gudang', 'ck', 'Kota Bandung', '0', '0')");
  }

  // Fills the company library in one of its two places. With `terpasang` the tables are created in
  // a second in-memory database named `pengguna`; without it the rows go to tables of the same
  // names that the setup has already left in the main database.
  void isi_pengguna(bool terpasang) {
    if (terpasang) {
      uji::exec(db, "ATTACH DATABASE ':memory:' AS pengguna");
      uji::exec(db, TABEL_PENGGUNA);
    }
    std::string sql = ISI_PENGGUNA;
    const std::string awalan = terpasang ? "pengguna." : "";
    // Each round replaces the first `{p}` left, so `{p}komponen_pt` becomes `pengguna.komponen_pt`
    // or plain `komponen_pt`. It ends because neither replacement contains `{p}` again.
    for (std::size_t p; (p = sql.find("{p}")) != std::string::npos;) sql.replace(p, 3, awalan);
    uji::exec(db, sql.c_str());
  }

  // Id, sector and location repeat the row inserted in SetUp; change them together. The location
  // also selects the 119.75 index.
  const KepalaProyek k{"p1", "ck", "Kota Bandung", std::nullopt, 10, 11, 0};
  const SumberAcuan s = data().sumber();

  // Turns each result row into one string. NULL is written out as a word, so it can be told from
  // an empty text, which leaves nothing between two bars. REAL columns keep their decimal point:
  // 163 reads back as `163.0`.
  std::vector<std::string> baris(const char* sql) {
    std::vector<std::string> r;
    Kueri q(db, sql);
    while (q.baris()) {
      std::string t;
      for (int i = 0; i < q.kolom(); ++i) t += (i ? "|" : "") + (q.null(i) ? std::string("NULL") : q.teks(i));
      r.push_back(t);
    }
    // The loop also stops when the query fails. Without this check a broken statement would pass
    // the tests that expect an empty result.
    EXPECT_TRUE(q.ok()) << q.galat().pesan;
    return r;
  }

  // Sorted by code, so the expected lists don't depend on the order in which the copy inserts
  // rows.
  std::vector<std::string> harga() {
    return baris("SELECT kode, nama, satuan, jenis, harga, otomatis, sumber, kustom FROM harga ORDER BY kode");
  }

  Db db;
};

TEST_F(SalinAhsp, PustakaDenganHargaLokasi) {
  ASSERT_TRUE(salin_ahsp_pustaka(db, k, "A.1", s).ok());
  EXPECT_EQ(baris("SELECT kode, uraian, satuan, divisi, sumber, asal FROM ahsp"),
            std::vector<std::string>{"A.1|Pasangan batu kali 1 : 4|m3|Divisi 2 Pekerjaan Struktur|pupr|NULL"});
  // L.02 stays on two lines because the analysis uses it under two names, each with its own
  // coefficient.
  EXPECT_EQ(baris("SELECT urut, kode, koef, nama_alt FROM ahsp_komp ORDER BY urut"),
            (std::vector<std::string>{"0|L.01|0.5|NULL", "1|L.02|0.2|Tukang batu", "2|L.02|0.1|Tukang kayu",
                                      "3|M.01|163.0|NULL", "4|M.99|1.0|NULL"}));
  // The columns after the price: set automatically, the text explaining the calculation, and not
  // custom.
  const std::string sumber = "|1|Harga acuan × IKK Kota Bandung (119,75) ÷ 100|0";
  // A resource used twice gets one price row; one without a reference is unpriced.
  EXPECT_EQ(harga(), (std::vector<std::string>{"L.01|Pekerja|OH|A|167700.0" + sumber,
                                               "L.02|Tukang|OH|A|179600.0" + sumber,
                                               "M.01|Semen Portland|kg|B|1800.0" + sumber,
                                               "M.99|Bahan khusus|bh|B|0.0|0||0"}));
}

// The two analyses share L.01 and M.01 and together need five resources. The typed price of 123456
// must survive both copies, with its source text and its flags.
TEST_F(SalinAhsp, HargaYangAdaTidakDiubah) {
  uji::exec(db,
            "INSERT INTO harga(proyek_id, kode, nama, satuan, jenis, harga, otomatis, sumber, diubah, kustom) "
            "VALUES ('p1', 'L.01', 'Pekerja', 'OH', 'A', 123456, 0, 'Diisi pengguna', '0', 1)");
  ASSERT_TRUE(salin_ahsp_pustaka(db, k, "A.1", s).ok());
  ASSERT_TRUE(salin_ahsp_pustaka(db, k, "A.2", s).ok());
  auto h = harga();
  // Stops the test here on a wrong count, because the next lines index into the vector.
  ASSERT_EQ(h.size(), 5u);
  EXPECT_EQ(h[0], "E.01|Molen 0,3 m3|jam|C|0.0|0||0");
  EXPECT_EQ(h[1], "L.01|Pekerja|OH|A|123456.0|0|Diisi pengguna|1");
}

// An existing code counts as success, yet nothing is written: no components, no prices, and the
// user's own title stays.
TEST_F(SalinAhsp, KodeSudahAdaTidakMenyentuhApapun) {
  uji::exec(db, "INSERT INTO ahsp(proyek_id, kode, uraian, satuan) VALUES ('p1', 'A.1', 'Ubahan sendiri', 'm3')");
  ASSERT_TRUE(salin_ahsp_pustaka(db, k, "A.1", s).ok());
  EXPECT_TRUE(harga().empty());
  EXPECT_TRUE(baris("SELECT * FROM ahsp_komp").empty());
  EXPECT_EQ(baris("SELECT uraian FROM ahsp"), std::vector<std::string>{"Ubahan sendiri"});
}

// The sector message uses a readable name where there is one ("sda" becomes Sumber Daya Air) and
// otherwise repeats the sector as given ("jalan").
TEST_F(SalinAhsp, PesanKegagalan) {
  EXPECT_EQ(salin_ahsp_pustaka(db, k, "Z.9", s).pesan(), "Kode AHSP Z.9 tidak ada di pustaka SE47-2026-r5.");
  KepalaProyek sda = k;
  sda.sektor = "sda";
  EXPECT_EQ(salin_ahsp_pustaka(db, sda, "A.1", s).pesan(), "Pustaka AHSP sektor Sumber Daya Air belum tersedia.");
  sda.sektor = "jalan";
  EXPECT_EQ(salin_ahsp_pustaka(db, sda, "A.1", s).pesan(), "Pustaka AHSP sektor jalan belum tersedia.");
  // A refused copy must not leave a half-made analysis behind.
  EXPECT_TRUE(baris("SELECT * FROM ahsp").empty());
}

// Covers the three origins of a component. L.01 is in the built-in library and is priced from
// there, not at the company's 99999. KU.001 takes name and price from `komponen_pt`, so "Cat
// tembok interior" replaces the component line's "Cat". X.1 is in neither, so its own line
// supplies the name and unit, and the price is 0.
TEST_F(SalinAhsp, PerusahaanDariPustakaTerpasang) {
  isi_pengguna(true);
  ASSERT_TRUE(salin_ahsp_perusahaan(db, k, "AP.001", s).ok());
  EXPECT_EQ(baris("SELECT kode, uraian, satuan, divisi, sumber, asal FROM ahsp"),
            std::vector<std::string>{
                "AP.001|Pengecatan dinding 2 lapis|m2|Pustaka perusahaan|perusahaan|A.4.4.2.1"});
  // The library's order values are kept as they are.
  EXPECT_EQ(baris("SELECT urut, kode, koef, nama_alt FROM ahsp_komp ORDER BY urut"),
            (std::vector<std::string>{"3|L.01|0.02|NULL", "7|KU.001|0.26|NULL", "9|X.1|0.01|NULL"}));
  // A built-in resource takes the built-in name and the location price, not the user library's.
  EXPECT_EQ(harga(), (std::vector<std::string>{
                         "KU.001|Cat tembok interior|kg|B|25000.0|0|Pustaka perusahaan|1",
                         "L.01|Pekerja|OH|A|167700.0|1|Harga acuan × IKK Kota Bandung (119,75) ÷ 100|0",
                         "X.1|Kuas roll|bh|C|0.0|0||1"}));
  EXPECT_EQ(salin_ahsp_perusahaan(db, k, "AP.999", s).pesan(), "Analisa AP.999 tidak ada di pustaka perusahaan.");
}

// A company analysis saved under an earlier library, whose resource codes the
// built-in library now gives to other resources: sand on the code of a
// special material, cement on the mixer's code.
TEST_F(SalinAhsp, PerusahaanKodeLamaTidakDihargaiSumberDayaPustaka) {
  isi_pengguna(true);
  // L.01 is written in lower case here, name and unit alike, and must still be recognised as the
  // library's Pekerja.
  uji::exec(db, R"sql(
INSERT INTO pengguna.analisa_pt(kode, uraian, satuan, dibuat, diubah) VALUES ('AP.002', 'Adukan lama', 'm3', '0', '0');
INSERT INTO pengguna.analisa_pt_komp VALUES ('AP.002', 1, 'M.99', 'Pasir Pasang', 'm3', 'B', 0.5),
  ('AP.002', 2, 'E.01', 'Semen Portland', 'kg', 'B', 163), ('AP.002', 3, 'L.01', 'pekerja', 'oh', 'A', 1);
-- An opened project already keeps its own sand apart from M.99.
INSERT INTO harga(proyek_id, kode, nama, satuan, jenis, harga, diubah) VALUES ('p1', 'M.99-lama', 'Pasir Pasang', 'm3', 'B', 240000, '0');
)sql");
  ASSERT_TRUE(salin_ahsp_perusahaan(db, k, "AP.002", s).ok());
  // The sand joins the project's existing M.99-lama row, matched by name and unit. The cement
  // leaves E.01 for M.01, the code under which the library holds it.
  EXPECT_EQ(baris("SELECT urut, kode, koef FROM ahsp_komp WHERE ahsp_kode = 'AP.002' ORDER BY urut"),
            (std::vector<std::string>{"1|M.99-lama|0.5", "2|M.01|163.0", "3|L.01|1.0"}));
  EXPECT_EQ(harga(), (std::vector<std::string>{
                         "L.01|Pekerja|OH|A|167700.0|1|Harga acuan × IKK Kota Bandung (119,75) ÷ 100|0",
                         "M.01|Semen Portland|kg|B|1800.0|1|Harga acuan × IKK Kota Bandung (119,75) ÷ 100|0",
                         "M.99-lama|Pasir Pasang|m3|B|240000.0|0||0"}));

  // Where nothing holds the sand yet, it gets a code of its own, never the special material's.
  uji::exec(db, "DELETE FROM ahsp; DELETE FROM harga; INSERT INTO harga(proyek_id, kode, nama, satuan, jenis, harga, "
                "diubah) VALUES ('p1', 'M.99-lama', 'Kerikil', 'm3', 'B', 1, '0')");
  // M.99-lama now belongs to gravel, so the next free code is M.99-lama2. The analysis had to be
  // deleted first, because a code already in the project is skipped.
  ASSERT_TRUE(salin_ahsp_perusahaan(db, k, "AP.002", s).ok());
  EXPECT_EQ(baris("SELECT k.kode, h.nama, h.satuan FROM ahsp_komp k JOIN harga h ON h.kode = k.kode WHERE k.urut = 1"),
            std::vector<std::string>{"M.99-lama2|Pasir Pasang|m3"});
}

// Company components on codes the built-in library does not hold, in a
// project that holds other resources under them: a "-lama" labourer kept
// apart in another project and a company component whose code this project
// gives to its paint. Each keeps its own name and price on a code of its own,
// and two company resources of one code never share a row.
TEST_F(SalinAhsp, PerusahaanKodeDipakaiProyekUntukSumberDayaLain) {
  isi_pengguna(true);
  uji::exec(db, R"sql(
INSERT INTO pengguna.komponen_pt VALUES ('KU.005', 'Tukang besi', 'OH', 'A', 175000, '0', '0');
INSERT INTO pengguna.analisa_pt(kode, uraian, satuan, dibuat, diubah) VALUES ('AP.003', 'Pasangan bata', 'm2', '0', '0'),
  ('AP.004', 'Pembesian', 'kg', '0', '0');
INSERT INTO pengguna.analisa_pt_komp VALUES ('AP.003', 1, 'L.02-lama', 'Tukang batu', 'OH', 'A', 0.1),
  ('AP.004', 1, 'L.02-lama', 'Mandor', 'OH', 'A', 0.004), ('AP.004', 2, 'KU.005', 'Tukang besi', 'OH', 'A', 0.007);
INSERT INTO harga(proyek_id, kode, nama, satuan, jenis, harga, diubah) VALUES
  ('p1', 'L.02-lama', 'Tukang kayu', 'OH', 'A', 160000, '0'), ('p1', 'KU.005', 'Cat kayu', 'kg', 'B', 52000, '0');
)sql");
  ASSERT_TRUE(salin_ahsp_perusahaan(db, k, "AP.003", s).ok());
  ASSERT_TRUE(salin_ahsp_perusahaan(db, k, "AP.004", s).ok());
  // A code that already ends in "-lama" gets a number instead of a second suffix: L.02-lama is the
  // carpenter's, so Tukang batu takes L.02-lama2 and Mandor, copied later, L.02-lama3. KU.005 has
  // no suffix yet and becomes KU.005-lama.
  EXPECT_EQ(baris("SELECT ahsp_kode, urut, kode, koef FROM ahsp_komp ORDER BY ahsp_kode, urut"),
            (std::vector<std::string>{"AP.003|1|L.02-lama2|0.1", "AP.004|1|L.02-lama3|0.004",
                                      "AP.004|2|KU.005-lama|0.007"}));
  EXPECT_EQ(harga(), (std::vector<std::string>{
                         "KU.005|Cat kayu|kg|B|52000.0|0||0",
                         "KU.005-lama|Tukang besi|OH|A|175000.0|0|Pustaka perusahaan|1",
                         "L.02-lama|Tukang kayu|OH|A|160000.0|0||0",
                         "L.02-lama2|Tukang batu|OH|A|179600.0|1|Harga acuan × IKK Kota Bandung (119,75) ÷ 100|0",
                         "L.02-lama3|Mandor|OH|A|0.0|0||0"}));

  // Copied again into a project where the moved rows are its own: they are found, not moved once more.
  uji::exec(db, "DELETE FROM ahsp");
  // The price rows were kept and only the analyses deleted, so this copy runs in full and has to
  // find its resources under the moved codes.
  ASSERT_TRUE(salin_ahsp_perusahaan(db, k, "AP.004", s).ok());
  EXPECT_EQ(baris("SELECT kode FROM ahsp_komp ORDER BY urut"),
            (std::vector<std::string>{"L.02-lama3", "KU.005-lama"}));
  EXPECT_EQ(baris("SELECT count(*) FROM harga"), std::vector<std::string>{"5"});
}

TEST_F(SalinAhsp, PerusahaanTanpaPustakaTerpasangMemakaiTabelProyek) {
  // Nothing is attached here, so the copy has to fall back to the unprefixed tables.
  isi_pengguna(false);
  ASSERT_TRUE(salin_ahsp_perusahaan(db, k, "AP.001", s).ok());
  EXPECT_EQ(baris("SELECT count(*) FROM ahsp_komp"), std::vector<std::string>{"3"});
}

TEST_F(SalinAhsp, PastikanHargaKomponen) {
  // Without a fallback an unknown code is an error and adds no row. With one, the row is created
  // from the fallback's name, unit and type at price 0 and marked custom. M.01 needs no fallback
  // because the library knows it.
  EXPECT_EQ(pastikan_harga_komponen(db, k, "Q.1", std::nullopt, s).pesan(), "Komponen Q.1 tidak dikenal.");
  EXPECT_TRUE(harga().empty());
  ASSERT_TRUE(pastikan_harga_komponen(db, k, "Q.1", CadanganKomponen{"Sewa perancah", "set", "C"}, s).ok());
  ASSERT_TRUE(pastikan_harga_komponen(db, k, "M.01", std::nullopt, s).ok());
  // A second call keeps the row it finds.
  ASSERT_TRUE(pastikan_harga_komponen(db, k, "Q.1", CadanganKomponen{"Lain", "bh", "B"}, s).ok());
  EXPECT_EQ(harga(), (std::vector<std::string>{
                         "M.01|Semen Portland|kg|B|1800.0|1|Harga acuan × IKK Kota Bandung (119,75) ÷ 100|0",
                         "Q.1|Sewa perancah|set|C|0.0|0||1"}));
}

}  // namespace
