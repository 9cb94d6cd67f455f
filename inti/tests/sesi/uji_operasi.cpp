/*
 * Pins the operation table and checks that a name finds its handler. The table tests hold the
 * size, order, kinds, undo labels and project-id keys still; the registration tests then tie each
 * table name to a handler. The dispatcher tests call jalankan_operasi on an in-memory database,
 * which needs its schema set up first, without the session wrapper. Handlers are swapped through a
 * scoped object, so a swap ends with its scope.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "bantu.h"
#include "sesi/operasi.h"
#include "dasar/skema.h"

using namespace inti;

namespace {

TEST(TabelOperasi, JumlahSifatDanLabel) {
  const auto& t = tabel_operasi();
  // The four counts asserted below add up to this total: 4 + 66 + 2 + 84 = 156. A new operation
  // therefore changes this number and one of the counts.
  ASSERT_EQ(t.size(), 156u);
  std::map<SifatOperasi, int> jumlah;
  for (const auto& o : t) {
    // A kind that no operation uses reads as 0 from the map below, so it shows up as a wrong
    // count, not as an exception.
    ++jumlah[o.sifat];
    EXPECT_GE(o.nama.size(), 4u) << o.nama;
    EXPECT_LE(o.nama.size(), 23u) << o.nama;
    EXPECT_TRUE(std::all_of(o.nama.begin(), o.nama.end(),
                            [](char c) { return (c >= 'a' && c <= 'z') || c == '.' || c == '_'; }))
        << o.nama;
    // Exactly the recorded writes carry an undo label.
    EXPECT_EQ(o.sifat == SifatOperasi::tulis, !o.label.empty()) << o.nama;
  }
  EXPECT_EQ(jumlah[SifatOperasi::ditolak], 4);
  EXPECT_EQ(jumlah[SifatOperasi::baca], 66);
  EXPECT_EQ(jumlah[SifatOperasi::pustaka_pengguna], 2);
  EXPECT_EQ(jumlah[SifatOperasi::tulis], 84);
  EXPECT_TRUE(std::is_sorted(t.begin(), t.end(), [](const auto& a, const auto& b) { return a.nama < b.nama; }));
  // is_sorted accepts equal neighbours, so this search rules out duplicates; in a sorted table,
  // looking at adjacent names is enough.
  EXPECT_EQ(std::adjacent_find(t.begin(), t.end(), [](const auto& a, const auto& b) { return a.nama == b.nama; }),
            t.end());
}

// An operation that is not a recorded write has an empty label in the table, yet label_urung
// answers "Perubahan" for it. The key is "id" for some "proyek." names, while "proyek.buat" takes
// "proyek_id", so the prefix alone does not decide it.
TEST(TabelOperasi, ContohSifatLabelDanKunciId) {
  struct Kasus {
    const char* nama;
    SifatOperasi sifat;
    const char* label;
    const char* kunci;
  };
  const Kasus kasus[] = {
      {"proyek.buat", SifatOperasi::ditolak, "Perubahan", "proyek_id"},
      {"impor.poltevra", SifatOperasi::ditolak, "Perubahan", "proyek_id"},
      {"proyek.buka", SifatOperasi::baca, "Perubahan", "id"},
      {"proyek.hitung", SifatOperasi::baca, "Perubahan", "id"},
      {"item.ganti_pratinjau", SifatOperasi::baca, "Perubahan", "proyek_id"},
      {"pustaka.ubah", SifatOperasi::pustaka_pengguna, "Perubahan", "proyek_id"},
      {"proyek.ubah", SifatOperasi::tulis, "Ubah data proyek", "id"},
      {"bagian.ubah", SifatOperasi::tulis, "Ganti nama bagian", "proyek_id"},
      {"cetak.gambar", SifatOperasi::tulis, "Ganti gambar sampul/logo", "proyek_id"},
      {"jadwal.hitung", SifatOperasi::tulis, "Hitung durasi & jadwal", "proyek_id"},
  };
  for (const auto& k : kasus) {
    const InfoOperasi* o = cari_operasi(k.nama);
    // Stops the test here because the next line dereferences the pointer.
    ASSERT_NE(o, nullptr) << k.nama;
    EXPECT_EQ(o->sifat, k.sifat) << k.nama;
    EXPECT_EQ(label_urung(k.nama), k.label) << k.nama;
    EXPECT_EQ(kunci_id_proyek(k.nama), k.kunci) << k.nama;
  }
  EXPECT_EQ(label_urung("bukan.operasi"), "Perubahan");
}

TEST(Pendaftaran, SemuaPenanganSah) {
  EXPECT_EQ(masalah_pendaftaran(), std::vector<std::string>{});
  for (const char* n : {"info", "proyek.buat", "proyek.buka", "proyek.ubah", "proyek.hitung", "proyek.daftar",
                        "proyek.hapus"})
    EXPECT_TRUE(operasi_terdaftar(n)) << n;
}

// No stand-in is left: every name the screens may call reaches a handler.
TEST(Pendaftaran, SetiapOperasiTabelPunyaPenangan) {
  // The names are gathered first, so one failure lists all the operations without a handler.
  std::vector<std::string> tanpa;
  for (const InfoOperasi& o : tabel_operasi())
    if (!operasi_terdaftar(o.nama)) tanpa.emplace_back(o.nama);
  EXPECT_EQ(tanpa, std::vector<std::string>{});
}

// Near misses in case, blanks, length and a trailing newline must not be trimmed or folded into a
// known name; the message repeats the name as it was sent.
TEST(Pengirim, NamaDicocokkanUtuhByteDemiByte) {
  Db db = uji::db_memori();
  ASSERT_FALSE(siapkan_skema(db));
  for (std::string nama : {"Proyek.buka", " proyek.buka", "proyek.buka ", "proyek", "proyek.buk", "proyek.bukaa",
                           "", "info\n", "INFO"}) {
    auto h = jalankan_operasi(db, nama, json::object());
    ASSERT_FALSE(h.ok()) << nama;
    EXPECT_EQ(h.pesan(), "Operasi tidak dikenal: " + nama);
  }
}

HasilOperasi gema(const Db&, const json& args) { return json{{"diterima", args}}; }

TEST(Pengirim, PenggantiPenanganDipulihkan) {
  Db db = uji::db_memori();
  ASSERT_FALSE(siapkan_skema(db));
  // Taken before the swap, so the check after the block asks for the earlier state, whatever it
  // was.
  const bool terdaftar = operasi_terdaftar("rks.daftar");
  {
    PenanganPengganti p("rks.daftar", gema);
    auto h = jalankan_operasi(db, "rks.daftar", json{{"a", 1}});
    ASSERT_TRUE(h.ok());
    EXPECT_EQ(*h, (json{{"diterima", {{"a", 1}}}}));
  }
  EXPECT_EQ(operasi_terdaftar("rks.daftar"), terdaftar);
  PenanganPengganti p("info", gema);
  // The argument is a bare number: the dispatcher hands it on as it is, without turning it into an
  // object.
  EXPECT_EQ(jalankan_operasi(db, "info", 5)->at("diterima"), 5);
}

// The session refuses these names because a file holds one project; called directly, the handlers
// still create, list and delete.
TEST(Pengirim, NamaYangDitolakPembungkusTetapJalanLangsung) {
  Db db = uji::db_memori();
  ASSERT_FALSE(siapkan_skema(db));
  auto buat = jalankan_operasi(db, "proyek.buat", json{{"nama", "Gudang"}});
  ASSERT_TRUE(buat.ok()) << buat.pesan();
  auto daftar = jalankan_operasi(db, "proyek.daftar", json::object());
  ASSERT_TRUE(daftar.ok()) << daftar.pesan();
  ASSERT_EQ(daftar->size(), 1u);
  EXPECT_EQ((*daftar)[0]["nama"], "Gudang");
  auto hapus = jalankan_operasi(db, "proyek.hapus", json{{"id", (*buat)["id"]}});
  ASSERT_TRUE(hapus.ok()) << hapus.pesan();
  EXPECT_EQ(jalankan_operasi(db, "proyek.daftar", json::object())->size(), 0u);
}

}  // namespace
