// The stored model: import and read-back, compressed blobs from outside
// (bombs, truncation), .ifczip unpacking, settings, removal and undo.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <string>
#include <vector>

#include "bantu.h"
#include "bantu_ifc.h"
#include "dasar/base64.h"
#include "dasar/skema.h"
#include "ifc/ifc_model.h"
#include "sesi/operasi.h"

using namespace inti;

namespace {

// One byte past the import limit, used both as a real inflated length and as a size claimed in a
// zip header. That header field is 32 bits wide, so the limit has to stay below 2^32.
constexpr std::uint64_t kLebihBatas = MAKS_BERKAS_IFC + 1;

// `v` is the mesh volume the screen reports for column 203. The id matters: the volume can be
// corrected only if the imported IFC file has a measurable element under the same number, as
// kasus-gedung.ifc does.
json dokumen(double v) {
  return {{"model", {{"file", "kasus-gedung.ifc"}, {"schema", "IFC4"}, {"project", "Gedung Puskesmas Cibeureum"}}},
          {"storeys", json::array({{{"id", 30}, {"name", "Lantai 1"}, {"elev", 0}}})},
          {"elements", json::array({{{"id", 203}, {"cls", "IfcColumn"}, {"name", "Kolom K1 1"}, {"storey", 30},
                                     {"g", {{"V", v}}}}})}};
}

// A gzip stream of `n` zero bytes, deflated piecewise so that the test
// never holds the inflated size; `isize` replaces the trailer's size.
std::string gzip_nol(std::uint64_t n, std::optional<std::uint32_t> isize = std::nullopt) {
  z_stream z{};
  // Adding 16 to MAX_WBITS makes deflate write a gzip header and trailer instead of a zlib
  // wrapper. The zeroed z_stream above selects zlib's own allocator.
  deflateInit2(&z, 9, Z_DEFLATED, MAX_WBITS + 16, 9, Z_DEFAULT_STRATEGY);
  std::vector<char> nol(1 << 20, 0), buf(1 << 16);
  std::string keluar;
  std::uint64_t sisa = n;
  int h = Z_OK;
  while (h != Z_STREAM_END) {
    // A new piece is handed over only once deflate has consumed the last one; resetting next_in
    // earlier would drop input. The same block of zeros serves for every piece.
    if (z.avail_in == 0 && sisa > 0) {
      const auto k = std::min<std::uint64_t>(sisa, nol.size());
      z.next_in = reinterpret_cast<Bytef*>(nol.data());
      z.avail_in = static_cast<uInt>(k);
      sisa -= k;
    }
    z.next_out = reinterpret_cast<Bytef*>(buf.data());
    z.avail_out = static_cast<uInt>(buf.size());
    // Z_FINISH starts with the call that receives the last piece and is repeated until
    // Z_STREAM_END, since one output buffer may not hold the tail. For n = 0 the first call
    // already finishes an empty stream.
    h = deflate(&z, sisa == 0 ? Z_FINISH : Z_NO_FLUSH);
    keluar.append(buf.data(), buf.size() - z.avail_out);
  }
  deflateEnd(&z);
  // The last four bytes of a gzip stream hold the uncompressed size, low byte first: 1000 = 0x3E8
  // becomes E8 03 00 00. The CRC before it stays correct, so only the size claim is false.
  if (isize)
    for (int i = 0; i < 4; ++i) keluar[keluar.size() - 4 + i] = static_cast<char>((*isize >> (8 * i)) & 0xff);
  return keluar;
}

void tulis_le32(std::string& s, std::size_t pos, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) s[pos + i] = static_cast<char>((v >> (8 * i)) & 0xff);
}

// Rewrites a field of the first entry in both its local and its central header.
std::string ubah_entri(std::string zip, std::size_t lokal, std::size_t pusat, std::uint32_t v) {
  // The first signature found is the one patched, so the archive needs at least one entry. Both
  // headers get the same value and still agree, which leaves the content or the limit as the
  // reason for refusal.
  tulis_le32(zip, zip.find(std::string("PK\x03\x04", 4)) + lokal, v);
  tulis_le32(zip, zip.find(std::string("PK\x01\x02", 4)) + pusat, v);
  return zip;
}
// Offsets from each header's signature to the CRC-32 and to the uncompressed size. The central
// header has an extra two-byte field near its start, which shifts both by two: 14 to 16 and 22 to
// 24.
constexpr std::size_t kCrcLokal = 14, kCrcPusat = 16, kUkuranLokal = 22, kUkuranPusat = 24;

class ModelIfc : public uji::ProyekIfc {
 protected:
  void simpan_blob(const char* kolom, const std::string& blob) {
    // The import comes first because the UPDATE needs a row. It also renews the document and the
    // source file, so damage that an earlier call planted in either does not linger there.
    ok("ifc.simpan", {{"berkas", "a.ifc"}, {"data", {{"elements", json::array()}}},
                      {"ifc", base64_kode(uji::baca_berkas_uji("wall-standard-case.ifc"))}});
    Kueri q(db, std::string("UPDATE ifc_model SET ") + kolom + " = ?1");
    q.ikat_blob(1, blob.data(), blob.size());
    ASSERT_TRUE(q.jalankan());
  }
};

TEST_F(ModelIfc, SimpanDanBacaKembaliSama) {
  const std::string ifc = uji::baca_berkas_uji("kasus-gedung.ifc");
  ASSERT_GT(ifc.size(), 1000u);
  auto h = ok("ifc.simpan", {{"berkas", "  kasus-gedung.ifc "}, {"skema", "IFC4"}, {"data", dokumen(0.5)},
                             {"ifc", "data:application/octet-stream;base64," + base64_kode(ifc)}});
  // The column's mesh volume 0.5 is corrected to its extrusion, 0.4 x 0.4 x 3.5.
  EXPECT_EQ(h, json({{"ok", true}, {"ada_sebelum", false}, {"koreksi", 1}}));

  auto berkas = ok("ifc.berkas");
  EXPECT_EQ(berkas["nama"], "kasus-gedung.ifc");
  EXPECT_EQ(base64_urai(berkas["data"].get<std::string>()), ifc);

  auto b = ok("ifc.baca");
  EXPECT_EQ(b["ada"], true);
  EXPECT_EQ(b["skema"], "IFC4");
  EXPECT_EQ(b["ukuran"], ifc.size());
  EXPECT_EQ(b["ada_ifc"], true);
  EXPECT_EQ(b["sebelum"], nullptr);
  // Only the element's `g` is taken over from the reply, after its volume has been checked.
  // Comparing the whole documents then proves that the model, the storeys and the element's other
  // fields came through untouched.
  json harap = dokumen(0.5);
  json& g = harap["elements"][0]["g"];
  EXPECT_NEAR(b["data"]["elements"][0]["g"]["V"].get<double>(), 0.56, 1e-9);
  g = b["data"]["elements"][0]["g"];
  EXPECT_EQ(g["Vmesh"], 0.5);
  EXPECT_EQ(b["data"], harap);

  // The stored blobs are gzip streams with a fixed header: no name, time 0, OS 255.
  Kueri q(db, "SELECT data, ifc FROM ifc_model");
  ASSERT_TRUE(q.baris());
  for (int k : {0, 1}) {
    const std::string blob = q.blob(k);
    // The length 10 is given because the header contains zero bytes: built from the bare literal,
    // the string would end after three bytes.
    EXPECT_EQ(blob.substr(0, 10), std::string("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\xff", 10));
  }
  EXPECT_EQ(*buka_gzip(q.blob(1)), ifc);
}

// Three imports in a row show that `sebelum` goes back one step only: after the third it holds the
// second document, and the first is gone.
TEST_F(ModelIfc, ImporUlangMenyimpanSatuGenerasiSebelumnya) {
  const std::string ifc = uji::baca_berkas_uji("wall-standard-case.ifc");
  json satu = {{"elements", json::array({{{"id", 1}}})}};
  json dua = {{"elements", json::array({{{"id", 2}}})}};
  json tiga = {{"elements", json::array()}};
  ok("ifc.simpan", {{"berkas", "satu.ifc"}, {"data", satu}, {"ifc", base64_kode(ifc)}});
  // Without a source file the stored one stays, while the size reads 0.
  EXPECT_EQ(ok("ifc.simpan", {{"berkas", "dua.ifc"}, {"data", dua}}),
            json({{"ok", true}, {"ada_sebelum", true}, {"koreksi", 0}}));
  auto b = ok("ifc.baca");
  EXPECT_EQ(b["sebelum"], satu);
  EXPECT_EQ(b["data"], dua);
  // `ukuran` belongs to the latest import, which brought no file, whereas `ada_ifc` tells whether
  // a source is stored at all. The one from the first import still is.
  EXPECT_EQ(b["ukuran"], 0);
  EXPECT_EQ(b["ada_ifc"], true);
  EXPECT_EQ(b["skema"], "");
  ok("ifc.simpan", {{"berkas", "tiga.ifc"}, {"data", tiga}});
  EXPECT_EQ(ok("ifc.baca")["sebelum"], dua);
  EXPECT_EQ(base64_urai(ok("ifc.berkas")["data"].get<std::string>()), ifc);
  EXPECT_EQ(ok("ifc.berkas")["nama"], "tiga.ifc");
}

// The text begins with the STEP signature and so passes as IFC, but its record never closes and
// cannot be parsed. That costs only the correction: the import succeeds, `koreksi` is 0 and the
// volume stays 0.5.
TEST_F(ModelIfc, StepTakTerbacaTetapDisimpan) {
  const std::string rusak = "ISO-10303-21;\nDATA;\n#1=IFCWALL(;\n";
  EXPECT_EQ(ok("ifc.simpan", {{"berkas", "a.ifc"}, {"data", dokumen(0.5)}, {"ifc", base64_kode(rusak)}})["koreksi"], 0);
  EXPECT_EQ(ok("ifc.baca")["data"], dokumen(0.5));
}

TEST_F(ModelIfc, ImporDitolakTanpaMenyimpan) {
  const json data = {{"elements", json::array()}};
  const std::string b64 = base64_kode(uji::baca_berkas_uji("wall-standard-case.ifc"));
  struct Kasus {
    json args;
    const char* pesan;
  };
  // The base64 cases isolate one fault each: the line break falls after 76 characters, a whole
  // number of four-character groups, while cutting 20 characters to 18 leaves a partial group. The
  // signature must be complete, in upper case and at byte 0, so a leading blank or a UTF-8 byte
  // order mark is refused.
  const std::vector<Kasus> kasus = {
      {{{"data", data}}, "Nama berkas wajib diisi."},
      {{{"berkas", "  "}, {"data", data}}, "Nama berkas wajib diisi."},
      // The document is checked before the file is decoded.
      {{{"berkas", "a.ifc"}, {"data", {{"model", json::object()}}}, {"ifc", "%%"}}, "Data model IFC tidak lengkap."},
      {{{"berkas", "a.ifc"}, {"data", {{"elements", nullptr}}}}, "Data model IFC tidak lengkap."},
      {{{"berkas", "a.ifc"}, {"data", {{"elements", json::object()}}}}, "Data model IFC tidak lengkap."},
      {{{"berkas", "a.ifc"}, {"data", json::array()}}, "Data model IFC tidak lengkap."},
      {{{"berkas", "a.ifc"}, {"data", data}, {"ifc", b64.substr(0, 76) + "\n" + b64.substr(76)}},
       "Data berkas tidak terbaca (base64)."},
      {{{"berkas", "a.ifc"}, {"data", data}, {"ifc", base64_kode("ISO-10303-21;x").substr(0, 18)}},
       "Data berkas tidak terbaca (base64)."},
      {{{"berkas", "a.ifc"}, {"data", data}, {"ifc", base64_kode("ISO-10303-2")}}, "Berkas bukan IFC (STEP ISO-10303-21)."},
      {{{"berkas", "a.ifc"}, {"data", data}, {"ifc", base64_kode(" ISO-10303-21;")}},
       "Berkas bukan IFC (STEP ISO-10303-21)."},
      {{{"berkas", "a.ifc"}, {"data", data}, {"ifc", base64_kode("\xEF\xBB\xBFISO-10303-21;")}},
       "Berkas bukan IFC (STEP ISO-10303-21)."},
      {{{"berkas", "a.ifc"}, {"data", data}, {"ifc", base64_kode("iso-10303-21;")}},
       "Berkas bukan IFC (STEP ISO-10303-21)."},
  };
  for (const auto& k : kasus) EXPECT_EQ(pesan("ifc.simpan", k.args), k.pesan) << k.args.dump();
  EXPECT_EQ(ok("ifc.baca")["ada"], false);
  EXPECT_EQ(jalankan_operasi(db, "ifc.simpan", {{"proyek_id", "tidak-ada"}, {"berkas", "a.ifc"}, {"data", data}}).pesan(),
            "Proyek tidak ditemukan.");
}

// Representation maps nested `tingkat` deep, each holding `lebar` mapped items
// of the map below (the lowest holds one 0.2 x 1 x 3 box); the wall holds
// `lebar` mapped items of the top map: lebar^tingkat boxes from a small file.
std::string peta_berlipat(int tingkat, int lebar) {
  // Ids are kept apart by range: map k is 100 + k, its representation 200 + k, its items start at
  // 1000 * k and the wall's own at 90000. With 3 levels of 10, map 100 holds the box, maps 101 and
  // 102 ten items each and the wall ten more: 10 x 10 x 10 = 1000 boxes.
  std::string d =
      "#1=IFCWALL('0123456789012345678901',$,$,$,$,$,#2,$,$);#2=IFCPRODUCTDEFINITIONSHAPE($,$,(#3));"
      "#4=IFCEXTRUDEDAREASOLID(#5,$,$,3.);#5=IFCRECTANGLEPROFILEDEF(.AREA.,$,$,0.2,1.);"
      "#6=IFCCARTESIANTRANSFORMATIONOPERATOR3D($,$,#7,$,$);#7=IFCCARTESIANPOINT((0.,0.,0.));";
  // Appends `lebar` mapped items to `d` as a side effect and returns their references as a
  // comma-separated list. `peta` is the index of the map they point at, `awal` the id of the first
  // item.
  auto daftar_terpeta = [&](int peta, int awal) {
    std::string isi;
    for (int j = 0; j < lebar; ++j) {
      const std::string n = "#" + std::to_string(awal + j);
      d += n + "=IFCMAPPEDITEM(#" + std::to_string(100 + peta) + ",#6);";
      isi += (j ? "," : "") + n;
    }
    return isi;
  };
  for (int k = 0; k < tingkat; ++k) {
    // The list is built before the map's own record is begun, or the items would be written into
    // the middle of that record. The lowest map refers straight to the box.
    const std::string isi = k == 0 ? "#4" : daftar_terpeta(k - 1, 1000 * k);
    d += "#" + std::to_string(100 + k) + "=IFCREPRESENTATIONMAP($,#" + std::to_string(200 + k) + ");#" +
         std::to_string(200 + k) + "=IFCSHAPEREPRESENTATION($,'Body','MappedRepresentation',(" + isi + "));";
  }
  d += "#3=IFCSHAPEREPRESENTATION($,'Body','MappedRepresentation',(" + daftar_terpeta(tingkat - 1, 90000) + "));";
  return uji::teks_step(d);
}

// Eight levels of ten mapped items ask for 10^8 bodies from a few kB: the
// import is refused at once with its reason instead of running for minutes.
// Ordinary reuse is measured in full.
TEST_F(ModelIfc, ItemTerpetaBerlipatDitolak) {
  const json data = {{"elements", json::array({{{"id", 1}, {"g", {{"V", 1.0}}}}})}};
  const std::string bom = peta_berlipat(8, 10);
  EXPECT_LT(bom.size(), 5000u);
  // Unlike a STEP file that cannot be parsed, this failure stops the import altogether: the reason
  // is returned and no model is stored.
  EXPECT_EQ(pesan("ifc.simpan", {{"berkas", "bom.ifc"}, {"data", data}, {"ifc", base64_kode(bom)}}),
            "Model IFC terlalu rumit untuk dihitung: item terpeta (IfcMappedItem) berlipat menjadi lebih dari 50.000 "
            "bentuk pada satu elemen.");
  EXPECT_EQ(ok("ifc.baca")["ada"], false);

  // 1000 boxes stay under the limit of 50,000. Each is 0.2 x 1 x 3 = 0.6, so the screen's 1.0
  // gives way to 600.
  ok("ifc.simpan", {{"berkas", "wajar.ifc"}, {"data", data}, {"ifc", base64_kode(peta_berlipat(3, 10))}});
  EXPECT_NEAR(ok("ifc.baca")["data"]["elements"][0]["g"]["V"].get<double>(), 1000 * 0.2 * 1 * 3, 1e-9);
}

TEST(GzipIfc, KemasDanBukaBolakBalik) {
  for (const std::string& isi : {std::string(), std::string("ISO-10303-21;"), uji::baca_berkas_uji("kasus-gedung.ifc")}) {
    auto z = kemas_gzip(isi);
    ASSERT_TRUE(z.ok());
    EXPECT_EQ(*buka_gzip(*z), isi);
  }
  // And what another gzip writer produces reads back too.
  EXPECT_EQ(*buka_gzip(gzip_nol(5000)), std::string(5000, '\0'));
}

// Blobs of a project file come from outside: every inflate stops at the size
// the stream records and at the model limit.
TEST(GzipIfc, BomDanAliranRusakDitolak) {
  const std::string baik = *kemas_gzip(uji::baca_berkas_uji("wall-standard-case.ifc"));
  struct Kasus {
    const char* nama;
    std::string blob;
  };
  // The first bomb has an honest trailer and is over the limit whether 200 MB means 200,000,000 or
  // 209,715,200 bytes. Losing three bytes leaves the deflate data whole and damages just the
  // recorded size. Two joined streams are legal gzip, yet anything after the first end is refused.
  const std::vector<Kasus> kasus = {
      {"bom: 210 MB nol", gzip_nol(210'000'000)},
      {"bom yang mengaku kecil", gzip_nol(20'000'000, 1000)},
      {"terpotong", baik.substr(0, baik.size() / 2)},
      {"ekor terpotong", baik.substr(0, baik.size() - 3)},
      {"bukan gzip", std::string(100, 'x')},
      {"sisa sesudah akhir", baik + baik},
  };
  for (const auto& k : kasus) {
    auto h = buka_gzip(k.blob);
    ASSERT_FALSE(h.ok()) << k.nama;
    EXPECT_EQ(h.pesan().rfind("Data model rusak: ", 0), 0u) << k.nama << ": " << h.pesan();
  }
}

TEST_F(ModelIfc, BlobBomDalamProyekDitolakSaatDibaca) {
  // This trailer tells the true size, so the refusal rests on the limit alone. The next blob stays
  // under the limit but claims 64 bytes, and is stopped by its own record.
  simpan_blob("data", gzip_nol(kLebihBatas));
  EXPECT_EQ(pesan("ifc.baca"), "Data model rusak: ukuran terurai lebih dari 200 MB.");
  simpan_blob("ifc", gzip_nol(20'000'000, 64));
  EXPECT_EQ(pesan("ifc.berkas"), "Data model rusak: isi melebihi ukuran yang tercatat.");
  // A previous document that inflates but is no JSON reads as null.
  simpan_blob("sebelum", *kemas_gzip("{bukan json"));
  EXPECT_EQ(ok("ifc.baca")["sebelum"], nullptr);
  // The same broken text in `data` fails the whole read, while in `sebelum` it costs just that
  // field.
  simpan_blob("data", *kemas_gzip("{bukan json"));
  EXPECT_EQ(pesan("ifc.baca"), "Data model rusak.");
}

TEST_F(ModelIfc, BerkasTanpaModelAtauTanpaSumber) {
  EXPECT_EQ(pesan("ifc.berkas"), "Belum ada model IFC.");
  ok("ifc.simpan", {{"berkas", "a.ifc"}, {"data", {{"elements", json::array()}}}});
  EXPECT_EQ(pesan("ifc.berkas"), "Berkas IFC asli tidak tersimpan.");
  EXPECT_EQ(ok("ifc.baca")["ada_ifc"], false);
}

// ---------------------------------------------------------------- .ifczip

HasilOperasi buka_zip_op(const std::string& arsip) {
  // Unpacking needs neither an open project nor a project id, hence the default Db. The answer has
  // the `nama` and `data` form that ifc.berkas uses.
  return jalankan_operasi(Db(), "ifc.zip", {{"data", base64_kode(arsip)}});
}

TEST(IfczipIfc, EntriIfcPertama) {
  const std::string ifc = uji::baca_berkas_uji("wall-standard-case.ifc");
  struct Kasus {
    std::vector<std::pair<std::string, std::string>> entri;
    const char* nama;
    std::string isi;
  };
  // The first entry in archive order whose name ends in .ifc wins, whatever the letter case, and
  // the folder part is dropped from its name. An empty entry is returned as it is; the signature
  // check belongs to ifc.simpan.
  const std::vector<Kasus> kasus = {
      {{{"baca.txt", "x"}, {"model/Dinding.IFC", ifc}, {"lain.ifc", "ISO-10303-21;"}}, "Dinding.IFC", ifc},
      {{{"satu.ifc", "ISO-10303-21;1"}, {"dua.ifc", "ISO-10303-21;2"}}, "satu.ifc", "ISO-10303-21;1"},
      {{{"a/b/c.ifc", ""}}, "c.ifc", ""},
  };
  for (const auto& k : kasus) {
    auto h = buka_zip_op(uji::buat_zip(k.entri));
    ASSERT_TRUE(h.ok()) << k.nama << ": " << h.pesan();
    EXPECT_EQ((*h)["nama"], k.nama);
    EXPECT_EQ(base64_urai((*h)["data"].get<std::string>()), k.isi);
  }
}

TEST(IfczipIfc, ArsipRusakAtauBerbahayaDitolak) {
  const std::string ifc = uji::baca_berkas_uji("kasus-gedung.ifc");
  const std::string zip = uji::buat_zip({{"model.ifc", ifc}});
  std::vector<std::pair<std::string, std::string>> banyak;
  for (int i = 0; i < 1001; ++i) banyak.push_back({"bagian" + std::to_string(i) + ".txt", ""});
  // 20 MB of zeros deflate to a few kilobytes; the directory then claims 1 kB.
  const std::string bom = uji::buat_zip({{"bom.ifc", std::string(20'000'000, '\0')}});
  struct Kasus {
    const char* nama;
    std::string arsip;
    std::string pesan;
  };
  // Cutting the archive to two thirds removes the central directory at its end, so it no longer
  // counts as a zip. `model.ifczip` shows that a name must end in .ifc, not just contain it. The
  // entry claiming more than 200 MB is small in truth: the claim alone gets it refused.
  const std::vector<Kasus> kasus = {
      {"bukan zip", ifc, "Berkas .ifczip tidak bisa dibuka (bukan zip)."},
      {"terpotong", zip.substr(0, zip.size() * 2 / 3), "Berkas .ifczip tidak bisa dibuka (bukan zip)."},
      {"tanpa .ifc", uji::buat_zip({{"model.ifczip", ifc}}), "Tidak ada berkas .ifc di dalam .ifczip."},
      {"nama naik folder", uji::buat_zip({{"../../model.ifc", ifc}}), "Berkas .ifczip berisi nama entri yang tidak aman."},
      {"nama mutlak", uji::buat_zip({{"baca.txt", ""}, {"/tmp/model.ifc", ifc}}),
       "Berkas .ifczip berisi nama entri yang tidak aman."},
      {"terlalu banyak entri", uji::buat_zip(banyak), "Berkas .ifczip berisi terlalu banyak entri (lebih dari 1000)."},
      {"checksum salah", ubah_entri(zip, kCrcLokal, kCrcPusat, 0x12345678),
       "Checksum entri .ifczip tidak cocok (berkas rusak)."},
      {"mengaku lebih dari 200 MB", ubah_entri(zip, kUkuranLokal, kUkuranPusat, kLebihBatas),
       "Berkas IFC di dalam zip terlalu besar (lebih dari 200 MB)."},
      {"bom yang mengaku kecil", ubah_entri(bom, kUkuranLokal, kUkuranPusat, 1000),
       "Isi entri .ifczip melebihi ukuran yang tercatat (berkas rusak)."},
  };
  for (const auto& k : kasus) {
    auto h = buka_zip_op(k.arsip);
    ASSERT_FALSE(h.ok()) << k.nama;
    EXPECT_EQ(h.pesan(), k.pesan) << k.nama;
  }
  // "UEsD" decodes to the three bytes P, K and 3: sound base64 but no archive. "UEs" is an
  // incomplete group of four, so decoding itself fails. A missing field has a message of its own.
  EXPECT_EQ(jalankan_operasi(Db(), "ifc.zip", {{"data", "UEsD"}}).pesan(), "Berkas .ifczip tidak bisa dibuka (bukan zip).");
  EXPECT_EQ(jalankan_operasi(Db(), "ifc.zip", {{"data", "UEs"}}).pesan(), "Data berkas tidak terbaca (base64).");
  EXPECT_EQ(jalankan_operasi(Db(), "ifc.zip", json::object()).pesan(), "Berkas wajib diisi.");
}

// ---------------------------------------------------------------- settings, links, removal

TEST_F(ModelIfc, PengaturanDisimpanDanDihapus) {
  ok("ifc.atur", {{"k", "peta"}, {"v", {{"IfcColumn|K1", json::array({{{"id", "r1"}, {"kode", "A.4.1.1.5"}}})}}}});
  // Keys are trimmed but compared with case: ` pilih ` is taken, `Peta` is refused below. An empty
  // object and an empty string are ordinary values and get stored.
  ok("ifc.atur", {{"k", " pilih "}, {"v", json::object()}});
  ok("ifc.atur", {{"k", "kategori"}, {"v", ""}});
  EXPECT_EQ(pesan("ifc.atur", {{"k", "Peta"}, {"v", 1}}), "Pengaturan model tidak dikenal.");
  EXPECT_EQ(pesan("ifc.atur", {{"v", 1}}), "Pengaturan wajib diisi.");
  // Written past ifc.atur to put text in the table that is no JSON. It reads as null and leaves
  // the other settings readable.
  uji::exec(db, "INSERT INTO ifc_atur(proyek_id, k, v) SELECT id, 'tulangan', '{rusak' FROM proyek");
  // Settings live without a model.
  auto b = ok("ifc.baca");
  EXPECT_EQ(b["ada"], false);
  EXPECT_EQ(b["atur"], json({{"peta", {{"IfcColumn|K1", json::array({{{"id", "r1"}, {"kode", "A.4.1.1.5"}}})}}},
                             {"pilih", json::object()},
                             {"kategori", ""},
                             {"tulangan", nullptr}}));
  // A null value and a missing one both delete the setting.
  ok("ifc.atur", {{"k", "peta"}, {"v", nullptr}});
  ok("ifc.atur", {{"k", "pilih"}});
  EXPECT_EQ(ok("ifc.baca")["atur"], json({{"kategori", ""}, {"tulangan", nullptr}}));
}

TEST_F(ModelIfc, HapusMelepasTautanTanpaMenghapusItem) {
  EXPECT_EQ(ok("ifc.hapus"), json({{"lepas", 0}}));
  ok("ifc.simpan", {{"berkas", "a.ifc"}, {"data", dokumen(0.56)}});
  ok("ifc.atur", {{"k", "pilih"}, {"v", {{"IfcColumn|K1", true}}}});
  const std::string b = ok("bagian.tambah", {{"nama", "PEKERJAAN STRUKTUR"}})["id"];
  const std::string item = ok("item.tambah", {{"bagian_id", b}, {"uraian", "Beton kolom K1 fc' 25 MPa"},
                                              {"satuan", "m3"}, {"volume", 1.68}, {"hs_manual", 1450000}})["id"];
  // The link is inserted directly, tying the item to a model key. ifc.baca answers with the item's
  // own fields and its section name; `kode` is empty because the item was added with a manual
  // price and no code.
  Kueri q(db, "INSERT INTO ifc_item(item_id, proyek_id, kunci) VALUES (?1, ?2, 'IfcColumn|K1::r1')");
  q.ikat(1, item).ikat(2, pid);
  ASSERT_TRUE(q.jalankan());
  EXPECT_EQ(ok("ifc.baca")["item"], json::array({{{"kunci", "IfcColumn|K1::r1"},
                                                  {"item_id", item},
                                                  {"kode", ""},
                                                  {"uraian", "Beton kolom K1 fc' 25 MPa"},
                                                  {"satuan", "m3"},
                                                  {"volume", 1.68},
                                                  {"bagian", "PEKERJAAN STRUKTUR"}}}));

  EXPECT_EQ(ok("ifc.hapus"), json({{"lepas", 1}}));
  // Comparing the whole reply shows that settings and links go together with the model, and that
  // the model's own fields are absent rather than null.
  EXPECT_EQ(ok("ifc.baca"), json({{"ada", false}, {"atur", json::object()}, {"item", json::array()}}));
  Kueri sisa(db, "SELECT count(*) FROM item WHERE id = ?1");
  sisa.ikat(1, item);
  ASSERT_TRUE(sisa.baris());
  EXPECT_EQ(sisa.bulat(0), 1);
}

TEST_F(ModelIfc, FaktaAhsp) {
  auto cari = ok("ahsp.cari", {{"q", "beton"}, {"batas", 1}});
  ASSERT_FALSE(cari["hasil"].empty());
  const std::string kode = cari["hasil"][0]["kode"];
  // The answer follows the request in order, duplicates included. The number 7 is skipped and an
  // unknown code is answered with `ada` false, so four entries give three results.
  auto h = ok("ifc.ahsp", {{"kode", json::array({kode, 7, "TIDAK.ADA", kode})}});
  ASSERT_EQ(h["ahsp"].size(), 3u);
  EXPECT_EQ(h["ahsp"][0]["ada"], true);
  EXPECT_EQ(h["ahsp"][0]["uraian"], cari["hasil"][0]["uraian"]);
  EXPECT_TRUE(h["ahsp"][0]["hs"].is_number());
  EXPECT_EQ(h["ahsp"][1], json({{"kode", "TIDAK.ADA"}, {"ada", false}}));
  EXPECT_EQ(h["ahsp"][2], h["ahsp"][0]);
  EXPECT_EQ(ok("ifc.ahsp", {{"kode", kode}}), json({{"ahsp", json::array()}}));
}

// ---------------------------------------------------------------- with the session

TEST(SesiModelIfc, UrungkanImporDanHapus) {
  // Declared before the session state, so the folder is destroyed after it and outlives it.
  uji::FolderSementara folder;
  auto k = uji::keadaan("ck", folder.path());
  uji::panggil(*k, "berkas.baru", {{"nama", "Puskesmas Pembantu Cibeureum"}, {"paksa", true}});
  const std::string ifc = uji::baca_berkas_uji("wall-standard-case.ifc");
  uji::panggil(*k, "ifc.simpan", {{"berkas", "dinding.ifc"}, {"data", dokumen(0.56)}, {"ifc", base64_kode(ifc)}});
  EXPECT_EQ(uji::panggil(*k, "berkas.status")["urung_label"], "Impor model IFC");
  uji::panggil(*k, "ifc.atur", {{"k", "pilih"}, {"v", {{"IfcColumn|K1", true}}}});
  EXPECT_EQ(uji::panggil(*k, "berkas.status")["urung_label"], "Ubah pemetaan model IFC");
  // A refused import leaves the model and the undo list as they were.
  EXPECT_EQ(uji::panggil_gagal(*k, "ifc.simpan", {{"berkas", "b.ifc"}, {"data", dokumen(1)}, {"ifc", "QUJD"}}),
            "Berkas bukan IFC (STEP ISO-10303-21).");
  EXPECT_EQ(uji::panggil(*k, "ifc.baca")["berkas"], "dinding.ifc");
  uji::panggil(*k, "ifc.hapus");
  EXPECT_EQ(uji::panggil(*k, "berkas.status")["urung_label"], "Hapus model IFC");
  EXPECT_EQ(uji::panggil(*k, "ifc.baca")["ada"], false);

  // Undo runs from the newest change back. One step restores the document, the settings and the
  // source file together; the labels that follow also show that the refused import left no entry
  // between them.
  EXPECT_EQ(uji::panggil(*k, "urungkan")["label"], "Hapus model IFC");
  auto b = uji::panggil(*k, "ifc.baca");
  EXPECT_EQ(b["ada"], true);
  EXPECT_EQ(b["atur"], json({{"pilih", {{"IfcColumn|K1", true}}}}));
  EXPECT_EQ(base64_urai(uji::panggil(*k, "ifc.berkas")["data"].get<std::string>()), ifc);
  EXPECT_EQ(uji::panggil(*k, "urungkan")["label"], "Ubah pemetaan model IFC");
  EXPECT_EQ(uji::panggil(*k, "urungkan")["label"], "Impor model IFC");
  EXPECT_EQ(uji::panggil(*k, "ifc.baca")["ada"], false);
}

}  // namespace
