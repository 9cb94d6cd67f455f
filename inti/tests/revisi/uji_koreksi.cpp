/*
 * Exercises the operations that add, list, change and delete correction notes of a project. The
 * cases write through those operations, then check the JSON answer or the stored row, which
 * catatan() flattens into one string. A note hangs on an item or on the project as a whole, so
 * some cases move, rename or delete items and look at what the list then shows. Direct SQL sets up
 * states such as an unknown status or a timestamp pinned to '0'.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "proyek_uji.h"
#include "revisi/koreksi.h"

using namespace inti;

namespace {

class Koreksi : public uji::ProyekRevisi {
 protected:
  std::string tambah(json args) { return ok("koreksi.tambah", args)["id"]; }
  json daftar(const json& args = json::object()) { return ok("koreksi.daftar", args); }
  // Collects one field across the listed notes in list order, so a single comparison checks count
  // and order as well as values. The key must exist in each note, because operator[] on a const
  // json cannot insert a missing one.
  std::vector<json> isian(const json& d, const char* k) {
    std::vector<json> v;
    for (const json& b : d["koreksi"]) v.push_back(b[k]);
    return v;
  }
  // The row comes back as its columns joined by "|" in SELECT order, with SQL null shown as NULL
  // and empty text as nothing. In "NULL||NULL|PPK||..." the item is null, its description empty,
  // the revision null, the writer PPK and the date empty.
  std::string catatan(const std::string& id) {
    return teks("SELECT item_id, uraian_item, revisi, oleh, tanggal, isi, tanggapan, status, urut FROM koreksi "
                "WHERE id = ?1",
                id);
  }
};

// The arguments run terbuka, diperbaiki, tidak_diubah, which is not the order of the keys below;
// swapping two of them at a call still compiles.
json jumlah(int terbuka, int diperbaiki, int tidak_diubah) {
  return {{"diperbaiki", diperbaiki}, {"terbuka", terbuka}, {"tidak_diubah", tidak_diubah}};
}

// An empty list still carries all three counts as zeros and an array rather than null.
TEST_F(Koreksi, TanpaCatatan) {
  EXPECT_EQ(daftar(), (json{{"jumlah", jumlah(0, 0, 0)}, {"koreksi", json::array()}}));
}

TEST_F(Koreksi, TambahCatatanUmumDanCatatanPekerjaan) {
  // An empty item_id makes a general note, stored as null, and the text is trimmed.
  const std::string umum = tambah({{"isi", "  Lengkapi back-up volume pekerjaan beton  "}, {"item_id", ""}});
  EXPECT_EQ(catatan(umum), "NULL||NULL|PPK||Lengkapi back-up volume pekerjaan beton||terbuka|1");
  // A blank writer falls back to PPK. The item's description is copied into the note's own row,
  // which matters once the item is deleted.
  const std::string pada_item =
      tambah({{"isi", "Volume beton kolom tidak sesuai gambar DED lembar S-03"},
              {"item_id", kolom},
              {"oleh", "   "},
              {"tanggal", " 12 Februari 2027 "}});
  EXPECT_EQ(catatan(pada_item), kolom + "|1 m3 beton mutu sedang f'c 21 MPa, Slump (100 ± 25) mm, agregat maks 19 mm "
                                        "secara manual|NULL|PPK|12 Februari 2027|Volume beton kolom tidak sesuai gambar DED "
                                        "lembar S-03||terbuka|2");
  // A fresh note has equal creation and change stamps.
  EXPECT_EQ(teks("SELECT dibuat = diubah FROM koreksi WHERE id = ?1", pada_item), "1");

  // The note records the number of the latest revision: null before any exists, 0 once Rev. 0 is
  // saved.
  ok("revisi.buat");
  const std::string sesudah = tambah({{"isi", "Harga satuan besi beton perlu survei"}, {"oleh", " Tim Teknis "}});
  EXPECT_EQ(catatan(sesudah), "NULL||0|Tim Teknis||Harga satuan besi beton perlu survei||terbuka|3");

  const std::string lain = buat_proyek("Gedung Kantor Kecamatan Coblong");
  // This item is created with an explicit proyek_id, because the fixture's helpers work on the
  // project in pid.
  const std::string b = inti::jalankan_operasi(db, "bagian.tambah", {{"proyek_id", lain}, {"nama", "Pekerjaan Tanah"}})->at("id");
  const std::string item_lain =
      inti::jalankan_operasi(db, "item.tambah", {{"proyek_id", lain}, {"bagian_id", b}, {"uraian", "Galian tanah"}})
          ->at("id");
  EXPECT_EQ(pesan("koreksi.tambah", {{"isi", "Periksa"}, {"item_id", item_lain}}), "Pekerjaan tidak ditemukan.");
  // Unlike the text fields, item_id is matched as sent, so one leading space makes a valid id
  // unknown.
  EXPECT_EQ(pesan("koreksi.tambah", {{"isi", "Periksa"}, {"item_id", " " + kolom}}), "Pekerjaan tidak ditemukan.");
  EXPECT_EQ(pesan("koreksi.tambah", {{"isi", " "}}), "Isi catatan koreksi wajib diisi.");
  // A text of the wrong type gets the same message as a blank one.
  EXPECT_EQ(pesan("koreksi.tambah", {{"isi", 5}}), "Isi catatan koreksi wajib diisi.");
}

TEST_F(Koreksi, DaftarMenampilkanNomorDanBagianPekerjaanSaatIni) {
  const std::string a = tambah({{"isi", "Satuan pagar sementara pakai m'"}, {"item_id", pagar}});
  const std::string u = tambah({{"isi", "Sertakan rekapitulasi per divisi"}});
  const std::string c = tambah({{"isi", "Lantai kerja cukup 5 cm"}, {"item_id", lantai}});
  json d = daftar();
  // Item notes show section and position, as in "I.1"; the general note has no number but keeps
  // its place in the list.
  EXPECT_EQ(isian(d, "no"), (std::vector<json>{"I.1", nullptr, "II.1"}));
  EXPECT_EQ(d["koreksi"][1], (json{{"bagian", nullptr},
                                   {"id", u},
                                   {"isi", "Sertakan rekapitulasi per divisi"},
                                   {"item_dihapus", false},
                                   {"item_id", nullptr},
                                   {"no", nullptr},
                                   {"nomor", 2},
                                   {"oleh", "PPK"},
                                   {"revisi", nullptr},
                                   {"status", "terbuka"},
                                   {"tanggal", ""},
                                   {"tanggapan", ""},
                                   {"umum", true},
                                   {"uraian", ""}}));

  // The items move and change; the notes follow them.
  ok("item.pindah", {{"id", kolom}, {"arah", -1}});
  ok("item.ubah", {{"id", lantai}, {"uraian", "Lantai kerja beton K-100 tebal 5 cm"}});
  // With urut -1 the fence sorts first in the concrete section. The column was already moved above
  // the lean concrete, so the order is pagar II.1, kolom II.2, lantai II.3.
  sql("UPDATE item SET bagian_id = (SELECT id FROM bagian WHERE nama = 'Pekerjaan Beton'), urut = -1 WHERE id = ?1",
      pagar);
  d = daftar();
  EXPECT_EQ(isian(d, "no"), (std::vector<json>{"II.1", nullptr, "II.3"}));
  EXPECT_EQ(isian(d, "bagian"), (std::vector<json>{"Pekerjaan Beton", nullptr, "Pekerjaan Beton"}));
  EXPECT_EQ(d["koreksi"][2]["uraian"], "Lantai kerja beton K-100 tebal 5 cm");

  // Deleting the item leaves its note in place: item_id is kept, item_dihapus turns true, and umum
  // stays false so that it is not mistaken for a general note.
  ok("item.hapus", {{"id", lantai}});
  const json hilang = daftar()["koreksi"][2];
  EXPECT_EQ(hilang["id"], c);
  EXPECT_EQ(hilang["item_dihapus"], true);
  EXPECT_EQ(hilang["umum"], false);
  EXPECT_EQ(hilang["no"], nullptr);
  EXPECT_EQ(hilang["bagian"], nullptr);
  EXPECT_EQ(hilang["item_id"], lantai);
  // With the item gone, the description comes from the copy made when the note was added, so the
  // later rename to K-100 does not appear.
  EXPECT_EQ(hilang["uraian"],
            "1 m3 beton mutu rendah f'c 7,5 MPa, Slump (100 ± 25) mm, agregat maks 19 mm secara manual");
  EXPECT_EQ(daftar()["koreksi"][0]["id"], a);
}

TEST_F(Koreksi, SaringanStatusTidakMengubahNomorDanJumlah) {
  std::vector<std::string> id;
  for (const char* isi : {"Koefisien tenaga pagar", "Harga semen di atas SSH", "Volume bekisting kolom",
                          "Analisa beton K-250 pakai SNI 7394", "Tambahkan pekerjaan urugan pasir"})
    id.push_back(tambah({{"isi", isi}}));
  ok("koreksi.ubah", {{"id", id[1]}, {"status", "diperbaiki"}});
  ok("koreksi.ubah", {{"id", id[3]}, {"status", "diperbaiki"}});
  ok("koreksi.ubah", {{"id", id[4]}, {"status", "tidak_diubah"}, {"tanggapan", "Sudah termasuk di pekerjaan tanah"}});

  json d = daftar({{"status", "diperbaiki"}});
  // The numbers are positions in the unfiltered list, so the two fixed notes remain 2 and 4
  // instead of becoming 1 and 2.
  EXPECT_EQ(isian(d, "nomor"), (std::vector<json>{2, 4}));
  // The counts also ignore the filter: notes 1 and 3 are open, 2 and 4 fixed, 5 not changed.
  EXPECT_EQ(d["jumlah"], jumlah(2, 2, 1));
  EXPECT_EQ(isian(daftar({{"status", ""}}), "nomor"), (std::vector<json>{1, 2, 3, 4, 5}));
  // The filter compares case exactly, and a status that matches nothing gives an empty list, not
  // an error.
  d = daftar({{"status", "Terbuka"}});
  EXPECT_EQ(d["koreksi"], json::array());
  EXPECT_EQ(d["jumlah"], jumlah(2, 2, 1));
  sql("UPDATE koreksi SET status = 'ditunda' WHERE id = ?1", id[0]);
  EXPECT_EQ(daftar()["jumlah"], jumlah(1, 2, 1)) << "status di luar tabel tidak dihitung";
}

TEST_F(Koreksi, UbahMemeriksaSemuaSebelumMenulis) {
  const std::string id = tambah({{"isi", "Harga besi beton terlalu tinggi"}, {"item_id", kolom}});
  const std::string awal = catatan(id);
  struct Kasus {
    json args;
    const char* pesan;
  };
  // Some rows pair a valid field with an invalid one. A valid status next to a blank text, for
  // example, shows that the status is not written before the text has been checked.
  const Kasus ditolak[] = {
      {{{"status", " terbuka"}}, "Status: terbuka, diperbaiki, atau tidak_diubah."},
      {{{"status", "Diperbaiki"}, {"isi", "x"}}, "Status: terbuka, diperbaiki, atau tidak_diubah."},
      {{{"status", "tidak_diubah"}}, "Tulis alasannya di tanggapan bila koreksi tidak diikuti."},
      {{{"status", "tidak_diubah"}, {"tanggapan", "  "}}, "Tulis alasannya di tanggapan bila koreksi tidak diikuti."},
      {{{"status", "diperbaiki"}, {"isi", " \n "}}, "Isi catatan koreksi wajib diisi."},
      {{{"id", "bukan-catatan"}, {"isi", "x"}}, "Catatan koreksi tidak ditemukan."},
      {{{"id", " "}}, "Catatan koreksi wajib diisi."},
  };
  for (const auto& k : ditolak) {
    json args = k.args;
    // Rows without an id of their own aim at the real note; the others test the id itself.
    if (!args.contains("id")) args["id"] = id;
    EXPECT_EQ(pesan("koreksi.ubah", args), k.pesan) << args;
    EXPECT_EQ(catatan(id), awal) << args;
  }

  EXPECT_FALSE(op("koreksi.ubah", {{"id", id}, {"tanggapan", "  Harga dari SSH Kota Bandung 2027 "}, {"isi", 5}}).ok());
  // A blank writer is stored as empty here, whereas koreksi.tambah replaces it with PPK.
  ok("koreksi.ubah", {{"id", id}, {"tanggapan", "  Harga dari SSH Kota Bandung 2027 "}, {"oleh", " "}});
  // No response is sent, yet the status is accepted because the previous call stored one.
  ok("koreksi.ubah", {{"id", id}, {"status", "tidak_diubah"}, {"tanggal", nullptr}});
  EXPECT_EQ(catatan(id), kolom +
                             "|1 m3 beton mutu sedang f'c 21 MPa, Slump (100 ± 25) mm, agregat maks 19 mm secara manual|NULL||"
                             "|Harga besi beton terlalu tinggi|Harga dari SSH Kota Bandung 2027|tidak_diubah|1");
  // A stored response does not help when the call sends an empty one.
  EXPECT_EQ(pesan("koreksi.ubah", {{"id", id}, {"status", "tidak_diubah"}, {"tanggapan", ""}}),
            "Tulis alasannya di tanggapan bila koreksi tidak diikuti.");
  // Clearing the response of a note already not followed is accepted.
  ok("koreksi.ubah", {{"id", id}, {"tanggapan", ""}});
  EXPECT_EQ(teks("SELECT tanggapan, status FROM koreksi WHERE id = ?1", id), "|tidak_diubah");

  // Both stamps are pinned to '0' so that any later write to them shows. A call with nothing but
  // the id leaves the note's stamp alone yet still renews the project's.
  sql("UPDATE koreksi SET diubah = '0' WHERE id = ?1", id);
  ASSERT_FALSE(jalankan_sql(db, "UPDATE proyek SET diubah = '0' WHERE id = ?1", pid));
  EXPECT_EQ(ok("koreksi.ubah", {{"id", id}}), (json{{"ok", true}}));
  EXPECT_EQ(teks("SELECT diubah FROM koreksi WHERE id = ?1", id), "0");
  EXPECT_NE(teks("SELECT diubah FROM proyek WHERE id = ?1", pid), "0");
  ok("koreksi.ubah", {{"id", id}, {"status", "terbuka"}});
  EXPECT_NE(teks("SELECT diubah FROM koreksi WHERE id = ?1", id), "0");
}

TEST_F(Koreksi, HapusDanUrutanBerikutnya) {
  const std::string a = tambah({{"isi", "Periksa koefisien pekerja"}});
  const std::string b = tambah({{"isi", "Periksa harga pasir"}});
  EXPECT_EQ(ok("koreksi.hapus", {{"id", b}}), (json{{"ok", true}}));
  EXPECT_EQ(pesan("koreksi.hapus", {{"id", b}}), "Catatan koreksi tidak ditemukan.");
  const std::string c = tambah({{"isi", "Periksa harga kerikil"}});
  // Number 2 was freed by deleting b and is given out again, since the remaining note holds 1.
  EXPECT_EQ(teks("SELECT urut FROM koreksi WHERE id = ?1", c), "2");
  ok("koreksi.hapus", {{"id", a}});
  json d = daftar();
  // The listed number is the position, not the stored urut: this note has urut 2 but is listed as
  // 1 once a is gone.
  EXPECT_EQ(isian(d, "nomor"), (std::vector<json>{1}));
  EXPECT_EQ(isian(d, "id"), (std::vector<json>{c}));

  // A note of another project is out of reach.
  const std::string lain = buat_proyek("Gedung Kantor Kecamatan Coblong");
  const std::string asing =
      inti::jalankan_operasi(db, "koreksi.tambah", {{"proyek_id", lain}, {"isi", "Catatan proyek lain"}})->at("id");
  EXPECT_EQ(pesan("koreksi.hapus", {{"id", asing}}), "Catatan koreksi tidak ditemukan.");
  EXPECT_EQ(pesan("koreksi.ubah", {{"id", asing}, {"isi", "x"}}), "Catatan koreksi tidak ditemukan.");
}

}  // namespace
