#include <gtest/gtest.h>

#include "bantu_bm.h"
#include "bm/mutu.h"
#include "dokumen/uji_mutu.h"
#include "pustaka/pustaka.h"

using namespace inti;

namespace {

// The built-in rule that finds a code, by its position 1–12; 0 for none.
int nomor_aturan(std::string_view kode) {
  const auto& tabel = bm::muat_aturan_uji_bm();
  auto u = bm::usulan_uji_bm(tabel, "x", kode);
  if (!u) return 0;
  for (std::size_t i = 0; i < tabel.aturan.size(); ++i)
    if (u->kunci == "bm:" + tabel.aturan[i].pola_teks) return static_cast<int>(i + 1);
  return -1;
}

TEST(AturanUjiJalan, KodeMenemukanAturanPertama) {
  const std::pair<const char*, int> kasus[] = {
      {"3.2.(1a)", 1},   {"3.3.(1a)", 2},   {"5.1.(2a)", 3},    {"5.3.(5)", 4},   {"5.4.(1)", 5},
      {"5.5.(2)", 5},    {"6.1.(2a)", 6},   {"6.3.(5a1)", 7},   {"6.3.(7)", 0},   {"7.1.(10)", 8},
      {"7.3.(3a)", 9},   {"7.6.(18)", 10},  {"7.5.(1)", 10},    {"7.6.(1)", 0},   {"7.6.(11)", 11},
      {"7.6.(8)", 11},   {"9.2.(1a)", 12},  {"9.2.(1a) x", 0},  {"9.2.(13a)", 0}, {"", 0},
      {"13.2.(1)", 0},   {"1.2", 0},
  };
  for (auto [kode, nomor] : kasus) EXPECT_EQ(nomor_aturan(kode), nomor) << kode;

  auto u = bm::usulan_uji_bm(bm::muat_aturan_uji_bm(), "item-1", "3.2.(1a)");
  ASSERT_TRUE(u);
  EXPECT_EQ(u->item_id, "item-1");
  EXPECT_EQ(u->kunci, "bm:^3\\.2\\.");
  EXPECT_EQ(u->uji, "Kepadatan lapangan (sand cone) per lapis");
  EXPECT_EQ(u->per, 40);
  EXPECT_EQ(u->satuan_acuan, "m³");
  EXPECT_EQ(u->minimum, 3);
  EXPECT_EQ(u->ambang, 0);
  EXPECT_EQ(u->catatan, "±1 titik per 200 m² per lapis padat 20 cm");
  EXPECT_TRUE(u->perkiraan);
  EXPECT_EQ(bm::usulan_uji_bm(bm::muat_aturan_uji_bm(), "", "5.4.(1)")->catatan, "");
}

TEST(AturanUjiJalan, DokumenRusakDitolakSaatDibangun) {
  EXPECT_THROW(bm::urai_aturan_uji("{"), DataRusak);
  EXPECT_THROW(bm::urai_aturan_uji(R"({"uji_mutu":[{"pola":"^3\\.(","uji":"a","per":1,"satuan":"m","min":1}]})"),
               DataRusak);
  EXPECT_THROW(bm::urai_aturan_uji(R"({"uji_mutu":[{"pola":"^3","uji":"a","per":"1","satuan":"m","min":1}]})"),
               DataRusak);
  const auto t = bm::urai_aturan_uji(R"({"uji_mutu":[{"pola":"^3","uji":"a","per":1,"satuan":"m","min":1}]})");
  EXPECT_EQ(t.aturan.size(), 1u);
  EXPECT_EQ(t.catatan, "");
}

// (analysis code of the item, proposal key) of every proposal, in estimate order.
std::vector<std::pair<std::string, std::string>> usulan_proyek(const Db& db, const std::string& pid,
                                                              std::string* catatan) {
  auto h = susun_usulan_uji_mutu(db, pid);
  EXPECT_TRUE(h.ok()) << h.pesan();
  std::vector<std::pair<std::string, std::string>> r;
  if (!h) return r;
  for (const auto& u : h->usulan) {
    Kueri q(db, "SELECT coalesce(ahsp_kode, '') FROM item WHERE id = ?1");
    q.ikat(1, u.item_id);
    r.emplace_back(q.baris() ? q.teks(0) : "?", u.kunci);
  }
  *catatan = h->catatan;
  return r;
}

std::string proyek_contoh(const Db& db, const char* sektor, const char* contoh) {
  auto p = jalankan_operasi(db, "proyek.buat", {{"nama", contoh}, {"sektor", sektor}, {"contoh", contoh}});
  EXPECT_TRUE(p.ok()) << p.pesan();
  return p ? (*p)["id"].get<std::string>() : "";
}

TEST(UsulanUjiMutu, ContohJalanSesuaiHitunganTangan) {
  Db db = uji::db_memori();
  ASSERT_FALSE(siapkan_skema(db));
  std::string catatan;
  const auto r = usulan_proyek(db, proyek_contoh(db, "bm", "bm-jbl"), &catatan);
  const std::string p1 = "bm:^3\\.2\\.", p2 = "bm:^3\\.3\\.", p3 = "bm:^5\\.1\\.", p6 = "bm:^6\\.1\\.",
                    p7 = "bm:^6\\.3\\.\\([1-6]", p8 = "bm:^7\\.1\\.", p12 = "bm:^9\\.2\\.\\(1[a-h]\\)$";
  // 29 items; 2.x, 3.1/3.4, 6.3.(7a)/(8), 7.9 and the other 9.2 items have no rule.
  EXPECT_EQ(r, (std::vector<std::pair<std::string, std::string>>{
                   {"3.2.(1a)", p1}, {"3.2.(2a1)", p1}, {"3.3.(1a)", p2}, {"5.1.(1a)", p3}, {"6.1.(1)", p6},
                   {"6.1.(2a)", p6}, {"6.3.(5a1)", p7}, {"6.3.(4a1)", p7}, {"7.1.(10m)", p8}, {"7.1.(7a)", p8},
                   {"9.2.(1c)", p12}}));
  EXPECT_TRUE(catatan.starts_with("Frekuensi pengujian di sini PERKIRAAN untuk menyusun anggaran"));
}

TEST(UsulanUjiMutu, ContohSdaSesuaiHitunganTangan) {
  Db db = uji::db_memori();
  ASSERT_FALSE(siapkan_skema(db));
  std::string catatan;
  const std::string pid = proyek_contoh(db, "sda", "sda-bendung");
  // Compaction: the spreading and compacting of embankment soil; concrete: fc' 30, 20 and 15 in m3.
  // Rubble masonry, formwork, reinforcement and the cofferdam get none.
  const auto r = usulan_proyek(db, pid, &catatan);
  EXPECT_EQ(r, (std::vector<std::pair<std::string, std::string>>{{"A.3.02.1d.2", "sda:padat"},
                                                                {"A.3.04.1c.1", "sda:beton"},
                                                                {"A.1.03.1b.1", "sda:beton"},
                                                                {"A.1.03.1a.2", "sda:beton"}}));
  EXPECT_EQ(catatan,
            "Hanya ketentuan pengujian yang tertulis di Lampiran IV SE 47/2026 (beton: SNI 2834; pemadatan: SNI "
            "1742/1743). Pengujian lain mengikuti spesifikasi teknis pemberi tugas.");

  auto h = susun_usulan_uji_mutu(db, pid);
  ASSERT_TRUE(h.ok());
  EXPECT_FALSE(h->usulan[0].per.has_value());
  EXPECT_EQ(h->usulan[1].per, 10);
  EXPECT_EQ(h->usulan[1].ambang, 10);
  EXPECT_EQ(h->usulan[1].satuan_acuan, "m3");
  EXPECT_FALSE(h->usulan[1].perkiraan);

  // Concrete measured in another unit proposes nothing; compaction does in any unit; "M3" counts as m3.
  ASSERT_FALSE(jalankan_sql(db, "UPDATE item SET satuan = 'm2' WHERE ahsp_kode = 'A.1.03.1b.1'"));
  ASSERT_FALSE(jalankan_sql(db, "UPDATE item SET satuan = 'M3' WHERE ahsp_kode = 'A.1.03.1a.2'"));
  ASSERT_FALSE(jalankan_sql(db, "UPDATE item SET satuan = 'm2' WHERE ahsp_kode = 'A.3.02.1d.2'"));
  EXPECT_EQ(usulan_proyek(db, pid, &catatan),
            (std::vector<std::pair<std::string, std::string>>{{"A.3.02.1d.2", "sda:padat"},
                                                              {"A.3.04.1c.1", "sda:beton"},
                                                              {"A.1.03.1a.2", "sda:beton"}}));
}

TEST(UsulanUjiMutu, GedungTanpaUsulanDanProyekHilang) {
  Db db = uji::db_memori();
  ASSERT_FALSE(siapkan_skema(db));
  std::string catatan = "x";
  EXPECT_TRUE(usulan_proyek(db, proyek_contoh(db, "ck", "r1"), &catatan).empty());
  EXPECT_EQ(catatan, "");
  EXPECT_EQ(susun_usulan_uji_mutu(db, "tidak-ada").pesan(), "Proyek tidak ditemukan.");
}

class UsulanUjiMutuBm : public uji::ProyekBm {};

TEST_F(UsulanUjiMutuBm, DuaItemKodeSamaMasingMasingDiusulkan) {
  const std::string b = bagian("Divisi 7 – Struktur");
  const std::string a1 = item(b, "7.1.(5a1)", "Beton fc' 30 MPa pelat", "m3", 12);
  ASSERT_FALSE(jalankan_sql(db, "INSERT INTO item(id, proyek_id, bagian_id, urut, uraian, dibuat, diubah) "
                                "VALUES ('bebas', ?1, ?2, 50, 'Papan nama proyek', '0', '0')", pid, b));
  const std::string a2 = item(b, "7.1.(5a1)", "Beton fc' 30 MPa abutmen", "m3", 40);
  auto h = susun_usulan_uji_mutu(db, pid);
  ASSERT_TRUE(h.ok()) << h.pesan();
  ASSERT_EQ(h->usulan.size(), 2u);
  EXPECT_EQ(h->usulan[0].item_id, a1);
  EXPECT_EQ(h->usulan[1].item_id, a2);
  EXPECT_EQ(h->usulan[0].kunci, h->usulan[1].kunci);
  // The plan counts from the volume: ceil(40 / 5) = 8 tests for the abutment.
  const json rencana = ok("mutu.rencana");
  ASSERT_EQ(rencana["baris"].size(), 2u);
  EXPECT_EQ(rencana["baris"][1]["jumlah"], 8);
}

}  // namespace
