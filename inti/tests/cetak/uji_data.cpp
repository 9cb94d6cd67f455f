// The print data: what it holds per field, its pictures, the comparison it
// chooses, and that a failing step fails it (except the price adjustment).
#include <gtest/gtest.h>

#include "cetak/data.h"
#include "revisi/proyek_uji.h"

using namespace inti;

namespace {

class DataCetak : public uji::ProyekRevisi {
 protected:
  // Changes the project's sector directly in its row, so one test can print the same project as
  // several kinds of work. jalankan_sql returns an error only on failure, hence ASSERT_FALSE. The
  // assertion ends this helper alone, not the test that called it.
  void sektor(const std::string& s) {
    ASSERT_FALSE(jalankan_sql(db, "UPDATE proyek SET sektor = ?1 WHERE id = ?2", s, pid));
  }
};

HasilOperasi gagal_jadwal(const Db&, const json&) { return gagal("Jadwal rusak: minggu ke-3 tidak terbaca."); }
HasilOperasi gagal_penyesuaian(const Db&, const json&) { return gagal("Belum ada pekerjaan berharga."); }

TEST_F(DataCetak, IsiBangunanGedung) {
  json d = ok("cetak.data", {{"gambar", false}});
  for (const char* k : {"proyek", "rab", "analisa", "harga", "kebutuhan", "jadwal", "volume", "sumber", "tenaga", "revisi",
                        "pagu", "koreksi", "rks", "atur", "judul", "belanja", "dokumen_semua", "penampang", "banding"})
    EXPECT_TRUE(d.contains(k)) << k;
  for (const char* k : {"mobilisasi", "sewa", "bahanlokasi", "produktivitas", "jalan", "proyek_id"})
    EXPECT_FALSE(d.contains(k)) << k;
  // Indexing a json that is not const adds a missing key as null, so these checks accept an absent
  // key as well as a null one. For banding the list above has already settled that the key is
  // there.
  EXPECT_TRUE(d["mutu"].is_null());
  EXPECT_TRUE(d["foto"].is_null());
  EXPECT_TRUE(d["logo_instansi"].is_null());
  EXPECT_TRUE(d["banding"].is_null());
  EXPECT_EQ(d["penampang"], json::array());
  EXPECT_EQ(d["dokumen_semua"].size(), 20u);
  EXPECT_EQ(d["dokumen_semua"][0], (json{{"id", "sampul"}, {"nama", "Sampul"}}));
  EXPECT_EQ(d["judul"]["besar"], "HARGA PERKIRAAN PERANCANG");
  EXPECT_EQ(d["atur"]["jenis"], "ee");
  // Three analyses in use (the free item has none).
  EXPECT_EQ(d["analisa"].size(), 3u);
  EXPECT_EQ(d["rab"]["dibulatkan"], ok("proyek.buka", {{"id", pid}})["rab"]["dibulatkan"]);

  // The same project under another sector: the document list grows from 20 to 26, and jalan and
  // sewa, absent for the building, are now there.
  sektor("bm");
  d = ok("cetak.data");
  EXPECT_EQ(d["dokumen_semua"].size(), 26u);
  EXPECT_TRUE(d.contains("jalan"));
  EXPECT_TRUE(d["mobilisasi"].is_null());
  EXPECT_EQ(d["sewa"], json::array());
}

TEST_F(DataCetak, GambarDanPerbandingan) {
  const std::string png = "data:image/png;base64,iVBORw0KGgo=";
  ok("cetak.gambar", {{"jenis", "instansi"}, {"data", png}});
  EXPECT_EQ(ok("cetak.data")["logo_instansi"], png);
  ok("cetak.gambar", {{"jenis", "instansi"}, {"data", ""}});
  EXPECT_TRUE(ok("cetak.data")["logo_instansi"].is_null());

  // One revision: it is compared with the current estimate.
  ok("revisi.buat");
  // Changing one volume after the revision was made is what gives the two sides their single
  // difference.
  ok("item.ubah", {{"id", kolom}, {"volume", 20}});
  json b = ok("cetak.data")["banding"];
  ASSERT_TRUE(b.is_object());
  EXPECT_NE(b.dump().find("Rev. 0"), std::string::npos);
  // Only the changed rows are sent, as the comparison itself has them.
  const json semua = ok("revisi.banding", {{"dari", ok("revisi.daftar")["revisi"][0]["id"]}, {"ke", "kini"}});
  // With a single item the full list and the changed list could be identical, and the filter would
  // go untested.
  ASSERT_GT(semua["item"].size(), 1u);
  json berubah = json::array();
  for (const json& x : semua["item"])
    if (x["status"] != "sama") berubah.push_back(x);
  ASSERT_EQ(berubah.size(), 1u);
  EXPECT_EQ(b["item"], berubah);
  // The summary is not cut down with the rows: it equals that of the full comparison, unchanged
  // items included.
  EXPECT_EQ(b["ringkas"], semua["ringkas"]);
  // Both sides the current estimate: nothing to compare.
  ok("cetak.atur", {{"banding_dari", "kini"}, {"banding_ke", ""}});
  EXPECT_TRUE(ok("cetak.data")["banding"].is_null());
  // A deleted or unknown revision falls back to the default pair.
  ok("cetak.atur", {{"banding_dari", "hilang"}, {"banding_ke", "kini"}});
  EXPECT_TRUE(ok("cetak.data")["banding"].is_object());
}

// Each replacement sits in a block of its own, so it ends before the next step is tried. The
// second block depends on this: cetak.data could not succeed there if the failing schedule were
// still in place.
TEST_F(DataCetak, LangkahGagalMenggagalkanKecualiPenyesuaian) {
  {
    PenanganPengganti p("jadwal", gagal_jadwal);
    EXPECT_EQ(pesan("cetak.data"), "Jadwal rusak: minggu ke-3 tidak terbaca.");
  }
  {
    PenanganPengganti p("penyesuaian.koefisien", gagal_penyesuaian);
    json d = ok("cetak.data");
    EXPECT_TRUE(d.contains("penyesuaian"));
    // The failed adjustment leaves its key with null, and the rest of the bundle, such as rab,
    // still arrives.
    EXPECT_TRUE(d["penyesuaian"].is_null());
    EXPECT_TRUE(d["rab"].is_object());
  }
  {
    // The handler tolerated above now fails the whole call, so the exception belongs to the step
    // and not to the message.
    PenanganPengganti p("belanja", gagal_penyesuaian);
    EXPECT_EQ(pesan("cetak.data"), "Belum ada pekerjaan berharga.");
  }
  // The sector has to change first, because cetak.data must reach mutu.daftar for its failure to
  // show.
  sektor("sda");
  {
    PenanganPengganti p("mutu.daftar", gagal_jadwal);
    EXPECT_EQ(pesan("cetak.data"), "Jadwal rusak: minggu ke-3 tidak terbaca.");
  }
  // Called directly because ok and pesan supply the project id themselves.
  EXPECT_EQ(jalankan_operasi(db, "cetak.data", json::object()).pesan(), "Proyek wajib diisi.");
}

}  // namespace
