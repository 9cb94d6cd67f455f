/*
 * Checks how a component's price is derived from a list of price sources, and how that list is
 * stored and read back. The pure rule is tested first, by passing rows straight to
 * hitung_harga_sumber. The remaining tests go through named operations on a seeded database:
 * harga.sumber_simpan writes sources, rule and price, while harga.sumber and harga.sumber_semua
 * read them. Results are checked both in the returned JSON and by direct queries. Within a test
 * the saves build on each other, so the order of steps matters.
 */
#include <gtest/gtest.h>

#include "bantu.h"
#include "dasar/base64.h"
#include "dasar/skema.h"
#include "harga/sumber.h"
#include "sesi/operasi.h"

using namespace inti;

namespace {

// Builds one row for the pure rule. The price is JSON, not a double, so that a case can pass text;
// a null dipakai leaves the key out altogether, which differs from false.
json sumber(const char* id, const char* jenis, const char* nama, json harga, json dipakai = true) {
  json b = {{"id", id}, {"jenis", jenis}, {"nama", nama}, {"harga", std::move(harga)}};
  if (!dipakai.is_null()) b["dipakai"] = std::move(dipakai);
  return b;
}

// One row of the rule table. An empty harga means that no price may come out, and keterangan is
// then not compared.
struct KasusAturan {
  const char* nama;
  json baris;
  std::string cara;
  std::optional<std::string> pilih_id;
  std::optional<double> harga;
  std::string keterangan;
};

TEST(AturanSumber, EmpatCaraDanKasusTepi) {
  // The mean of 100 and 101 is 100.5, so this pair shows the rounding up to 101. Both rows are
  // surveys, which selects the "survei N toko" wording; mixed kinds give "N sumber".
  const json survei = json::array({sumber("a", "survei", "TB Sinar Jaya", 100), sumber("b", "survei", "TB Makmur", 101)});
  // The prices stand unsorted as 10, 30, 20, 40, so the median is right only if the rule sorts:
  // (20 + 30) / 2 = 25. Taking the two middle rows as they stand would give the same 25, but the
  // chosen row "c" must still be found by id.
  const json campur = json::array({sumber("a", "ssh", "SSH Kab. Banyumas 2026", 10), sumber("b", "survei", "TB Sinar", 30),
                                   sumber("c", "pasar", "Pasar Wage", 20), sumber("d", "jurnal", "Jurnal Harga", 40)});
  // Two rows tie at 4000. The lowest must name TB Makmur, the earlier of the two, so the
  // description does not depend on how ties happen to fall.
  const json kembar = json::array({sumber("a", "survei", "TB Sinar", 5000), sumber("b", "survei", "TB Makmur", 4000),
                                   sumber("c", "survei", "TB Abadi", 4000)});
  // Only ticked rows with a numeric price above zero count; the text "100" does not, since turning
  // text into numbers happens when saving. With a single counted row the rule is skipped and
  // 4250.75 stays unrounded. A choice that points at an unticked row falls back to the first
  // counted row, here 700.
  const KasusAturan kasus[] = {
      {"tanpa sumber", json::array(), "rata", {}, {}, ""},
      {"semua tidak dicentang atau nol",
       json::array({sumber("a", "survei", "A", 100, false), sumber("b", "survei", "B", 0), sumber("c", "survei", "C", "100")}),
       "rata", {}, {}, ""},
      {"satu yang dipakai mengabaikan aturan",
       json::array({sumber("a", "hspk", "HSPK Kota Semarang", 4250.75), sumber("b", "survei", "B", 90, false)}), "tengah",
       {}, 4250.75, "HSPK: HSPK Kota Semarang"},
      {"rata survei dibulatkan ke atas", survei, "rata", {}, 101, "Rata-rata survei 2 toko"},
      {"cara tak dikenal dihitung rata", survei, "Rata", {}, 101, "Rata-rata survei 2 toko"},
      {"tengah jumlah genap", campur, "tengah", {}, 25, "Nilai tengah dari 4 sumber"},
      {"tengah jumlah ganjil", kembar, "tengah", {}, 4000, "Nilai tengah dari survei 3 toko"},
      {"terendah kembar ambil yang pertama", kembar, "terendah", {}, 4000, "Terendah dari survei 3 toko (TB Makmur)"},
      {"terendah tidak dibulatkan",
       json::array({sumber("a", "survei", "A", 4250.75), sumber("b", "survei", "B", 4300)}), "terendah", {}, 4250.75,
       "Terendah dari survei 2 toko (A)"},
      {"pilih", campur, "pilih", "c", 20, "Harga pasar setempat: Pasar Wage"},
      {"pilih sumber tak dicentang jatuh ke yang pertama",
       json::array({sumber("a", "jurnal", "Jurnal Harga", 700), sumber("b", "survei", "B", 900, false),
                    sumber("c", "survei", "C", 800)}),
       "pilih", "b", 700, "Jurnal harga: Jurnal Harga"},
      {"dipakai tak ada dihitung, jenis asing Lainnya",
       json::array({sumber("a", "SSH", "Dok", 300, nullptr), sumber("b", "survei", "B", 500)}), "rata", {}, 400,
       "Rata-rata 2 sumber"},
  };
  for (const auto& k : kasus) {
    auto h = hitung_harga_sumber(k.baris, k.cara, k.pilih_id);
    // Presence is asserted before the values because the lines below dereference both optionals. A
    // mismatch here ends the whole test, not just this case.
    ASSERT_EQ(h.has_value(), k.harga.has_value()) << k.nama;
    if (!h) continue;
    // Exact comparison of doubles works here because the expected values, 4250.75 included, have
    // exact binary forms.
    EXPECT_EQ(h->harga, *k.harga) << k.nama;
    EXPECT_EQ(h->keterangan, k.keterangan) << k.nama;
  }
  // A kind outside the six is "Lainnya" also when it is the only source.
  auto satu = hitung_harga_sumber(json::array({sumber("a", "SSH", "Dok", 300)}), "rata", {});
  EXPECT_EQ(satu->keterangan, "Lainnya: Dok");
}

class SumberHarga : public uji::UjiProyekP {
 protected:
  // M.1 starts with otomatis 1 and a generated source text, so a save that takes over the price is
  // visible in both columns. The jenis letters A, B and C differ from both code order and
  // insertion order, which the listing test relies on.
  void SetUp() override {
    isi(R"sql(
      INSERT INTO proyek(id, nama, sektor, lokasi, dibuat, diubah) VALUES ('p', 'Puskesmas Pembantu', 'ck', 'Kab. Banyumas', '1', '1');
      INSERT INTO harga(proyek_id, kode, nama, satuan, jenis, harga, otomatis, sumber, diubah) VALUES
        ('p', 'M.1', 'Semen Portland', 'kg', 'B', 1800, 1, 'Harga acuan × IKK', '1'),
        ('p', 'L.01', 'Pekerja', 'OH', 'A', 110000, 1, 'Harga acuan × IKK', '1'),
        ('p', 'E.15', 'Concrete mixer 0,3 m3', 'jam', 'C', 95000, 0, '', '1'),
        ('p', 'M.6', 'Pasir pasang', 'm3', 'B', 250000, 0, '', '1');
    )sql");
  }
  // Saves and folds the outcome into one string, "ok" or the error message, so that tables can
  // compare it directly. The kode parameter overwrites a kode already in args.
  std::string pesan(json args, const char* kode = "M.1") {
    args["kode"] = kode;
    auto h = op("harga.sumber_simpan", args);
    return h.ok() ? "ok" : h.pesan();
  }
  json baca(const char* kode = "M.1") {
    auto h = op("harga.sumber", {{"kode", kode}});
    EXPECT_TRUE(h.ok()) << (h.ok() ? "" : h.pesan());
    return h.ok() ? *h : json();
  }
};

// A data URL of the given total length; its body is canonical Base64 when
// the body length is a multiple of four.
// A PNG data URL of exactly `panjang_total` characters; a body whose length
// is no multiple of four ends in characters that break its Base64.
std::string foto_png(std::size_t panjang_total) {
  // The prefix is 22 characters. For a total of 2'000'062 the body is 2'000'040 characters, which
  // encode 1'500'030 bytes. The total must be at least 34, or the resize below would cut into the
  // eight signature bytes.
  const std::string awalan = "data:image/png;base64,";
  std::string png = "\x89PNG\r\n\x1A\n";
  // Dividing before multiplying gives a byte count that is a multiple of three, so the encoded
  // text carries no "=" padding and the filler "A" characters extend the body directly.
  png.resize((panjang_total - awalan.size()) / 4 * 3, '\0');
  std::string teks = awalan + base64_kode(png);
  return teks + std::string(panjang_total - teks.size(), 'A');
}

// The space after \xE0 also ends the hex escape; a letter from A to F there would be read as part
// of it.
const std::string FOTO_JPEG = "data:image/jpeg;base64," + base64_kode("\xFF\xD8\xFF\xE0 JFIF bukti toko");
// Holds zero bytes, so the length has to be passed explicitly below; read as a C string it would
// end after five bytes. The subtracted one is the terminator.
constexpr char WEBP[] = "RIFF\x10\0\0\0WEBPVP8 brosur";
const std::string FOTO_WEBP = "data:image/webp;base64," + base64_kode(std::string_view(WEBP, sizeof WEBP - 1));

// The input is deliberately untidy: padded code, name and date, a price given as text, a tick
// given as "ya", and no cara. Saving must trim, convert, and fall back to "rata".
TEST_F(SumberHarga, SimpanRataLaluBacaKembali) {
  json baris = json::array({{{"jenis", "survei"}, {"nama", " TB Sinar Jaya "}, {"harga", "100"}, {"tanggal", " Maret 2026 "},
                             {"bukti", "Jl. Jend. Sudirman 12, Purwokerto"}},
                            {{"jenis", "survei"}, {"nama", "TB Makmur"}, {"harga", 101}, {"dipakai", "ya"}}});
  auto h = op("harga.sumber_simpan", {{"kode", " M.1 "}, {"baris", baris}});
  ASSERT_TRUE(h.ok()) << h.pesan();
  EXPECT_EQ(*h, (json{{"harga", 101.0}, {"sumber", 2}}));
  // otomatis drops from 1 to 0, as the price now comes from the sources.
  EXPECT_EQ(kueri("SELECT harga, otomatis, sumber FROM harga WHERE kode = 'M.1'"), "101.0|0|Rata-rata survei 2 toko");
  EXPECT_EQ(kueri("SELECT cara, pilih_id FROM harga_sumber_atur WHERE kode = 'M.1'"), "rata|NULL");

  json r = baca(" M.1 ");
  EXPECT_EQ(r["kode"], "M.1");
  EXPECT_EQ(r["hasil"], 101.0);
  EXPECT_EQ(r["keterangan"], "Rata-rata survei 2 toko");
  EXPECT_EQ(r["sumber"], "Rata-rata survei 2 toko");
  ASSERT_EQ(r["baris"].size(), 2u);
  EXPECT_EQ(r["baris"][0]["nama"], "TB Sinar Jaya");
  EXPECT_EQ(r["baris"][0]["tanggal"], "Maret 2026");
  EXPECT_EQ(r["baris"][0]["gambar"], nullptr);
  EXPECT_EQ(r["baris"][1]["dipakai"], true);
  EXPECT_EQ(r["jenis_sumber"].size(), 6u);
  EXPECT_EQ(r["jenis_sumber"][3], (json{{"id", "pasar"}, {"nama", "Harga pasar setempat"}}));
}

TEST_F(SumberHarga, PesanValidasiTidakMenulisApaPun) {
  const json ok = {{"nama", "TB Sinar"}, {"harga", 5000}};
  // Copies the valid row and overrides only the given keys, so each case has a single reason to be
  // refused.
  auto dengan = [&](json ubah) {
    json e = ok;
    e.update(ubah);
    return e;
  };
  // A wholly blank row is skipped but still counted, hence "Sumber 2" for the row after it. pilih
  // is a zero-based integer index into baris: 1 is out of range for one row, and 0.0 and "0" are
  // refused for their type. Unlike the pure rule, saving rejects an unticked choice instead of
  // falling back.
  const std::pair<json, std::string> kasus[] = {
      {{{"baris", json::array({ok})}, {"cara", "Rata"}}, "Cara menentukan harga: rata, terendah, tengah, atau pilih."},
      {{{"baris", json::array({json{{"nama", " "}, {"harga", ""}}, json{{"harga", 5000}}})}},
       "Sumber 2: isi nama toko / dokumen."},
      {{{"baris", json::array({dengan({{"harga", "abc"}})})}}, "\"TB Sinar\": harga harus angka lebih dari 0."},
      {{{"baris", json::array({dengan({{"harga", 0}})})}}, "\"TB Sinar\": harga harus angka lebih dari 0."},
      {{{"baris", json::array({dengan({{"harga", -5}})})}}, "\"TB Sinar\": harga harus angka lebih dari 0."},
      {{{"baris", json::array({json{{"nama", "TB Sinar"}}})}}, "\"TB Sinar\": harga harus angka lebih dari 0."},
      {{{"baris", json::array({dengan({{"jenis", "SSH"}})})}}, "\"TB Sinar\": jenis sumber tidak dikenal."},
      {{{"baris", json::array({dengan({{"gambar", "data:image/gif;base64,R0lGODlh"}})})}},
       "\"TB Sinar\": foto bukti harus JPG, PNG, atau WebP."},
      // The bytes decide, not the label: markup or another picture type under a PNG label.
      {{{"baris", json::array({dengan({{"gambar", "data:image/png;base64," +
                                                      base64_kode("<svg xmlns=\"http://www.w3.org/2000/svg\"/>")}})})}},
       "\"TB Sinar\": foto bukti harus JPG, PNG, atau WebP."},
      {{{"baris", json::array({dengan({{"gambar", "data:image/png;base64," + FOTO_JPEG.substr(23)}})})}},
       "\"TB Sinar\": foto bukti harus JPG, PNG, atau WebP."},
      {{{"baris", json::array({dengan({{"gambar", foto_png(2'000'065)}})})}},
       "\"TB Sinar\": foto bukti terlalu besar (paling besar 1,5 MB)."},
      {{{"baris", json::array({dengan({{"gambar", "data:image/jpeg;base64,<img src=x onerror=alert(1)>"}})})}},
       "\"TB Sinar\": foto bukti rusak (data Base64 tidak sah)."},
      {{{"baris", json::array({dengan({{"gambar", "data:image/jpeg;base64,/9j/4A"}})})}},
       "\"TB Sinar\": foto bukti rusak (data Base64 tidak sah)."},
      {{{"baris", json::array({dengan({{"gambar", "data:image/jpeg;base64,"}})})}},
       "\"TB Sinar\": foto bukti rusak (data Base64 tidak sah)."},
      {{{"baris", json::array({ok, dengan({{"dipakai", false}})})}, {"cara", "pilih"}}, "Pilih sumber yang dipakai."},
      {{{"baris", json::array({ok})}, {"cara", "pilih"}, {"pilih", 1}}, "Pilih sumber yang dipakai."},
      {{{"baris", json::array({ok})}, {"cara", "pilih"}, {"pilih", -1}}, "Pilih sumber yang dipakai."},
      {{{"baris", json::array({ok})}, {"cara", "pilih"}, {"pilih", 0.0}}, "Pilih sumber yang dipakai."},
      {{{"baris", json::array({ok})}, {"cara", "pilih"}, {"pilih", "0"}}, "Pilih sumber yang dipakai."},
      {{{"baris", json::array({ok, dengan({{"dipakai", false}})})}, {"cara", "pilih"}, {"pilih", 1}},
       "Sumber terpilih harus dicentang \"dipakai\"."},
  };
  // Taken before the first refused save and compared after the last, so a partial write by any of
  // them would show.
  const std::string sebelum = uji::isi_db(db);
  // The dump is cut to 200 characters because one case carries a photo of about two million.
  for (const auto& [args, harap] : kasus) EXPECT_EQ(pesan(args), harap) << args.dump().substr(0, 200);
  EXPECT_EQ(pesan({{"baris", json::array({ok})}}, " "), "Kode komponen wajib diisi.");
  EXPECT_EQ(pesan({{"baris", json::array({ok})}}, "M.99"), "Komponen harga tidak ditemukan.");
  EXPECT_EQ(uji::isi_db(db), sebelum);
  // The size cap holds to the byte; under it the Base64 body is what decides.
  EXPECT_EQ(periksa_foto_bukti(foto_png(2'000'062), "x"), std::nullopt);
  // This is the largest length that passes the size check, as 2'000'065 is refused above for size.
  // Its body has two characters beyond a multiple of four, so the Base64 check rejects it instead.
  EXPECT_EQ(periksa_foto_bukti(foto_png(2'000'064), "x"), "x: foto bukti rusak (data Base64 tidak sah).");
}

TEST_F(SumberHarga, FotoDipertahankanDigantiDanDihapus) {
  // The spaces around the first photo must be gone when it is read back, or the comparison with
  // FOTO_JPEG below fails.
  json awal = json::array({{{"id", "s1"}, {"nama", "TB Sinar"}, {"harga", 65000}, {"gambar", " " + FOTO_JPEG + " "}},
                           {{"id", "s2"}, {"nama", "TB Makmur"}, {"harga", 64000}, {"gambar", FOTO_WEBP}}});
  ASSERT_EQ(pesan({{"baris", awal}}), "ok");
  // In a second save, null removes the photo and true keeps the one stored under the same id. With
  // no id, or with the unknown id s9, there is nothing to keep and the photo ends up null. The
  // rows are also swapped, so matching by position would hand the photo to the wrong source.
  json kedua = json::array({{{"id", "s2"}, {"nama", "TB Makmur"}, {"harga", 64000}, {"gambar", nullptr}},
                            {{"id", "s1"}, {"nama", "TB Sinar"}, {"harga", 65000}, {"gambar", true}},
                            {{"nama", "Pasar Wage"}, {"jenis", "pasar"}, {"harga", 66000}, {"gambar", true}},
                            {{"id", "s9"}, {"nama", "TB Abadi"}, {"harga", 67000}, {"gambar", true}}});
  ASSERT_EQ(pesan({{"baris", kedua}, {"cara", "terendah"}}), "ok");
  json r = baca();
  ASSERT_EQ(r["baris"].size(), 4u);
  EXPECT_EQ(r["baris"][0]["gambar"], nullptr);
  EXPECT_EQ(r["baris"][1]["gambar"], FOTO_JPEG);
  EXPECT_EQ(r["baris"][2]["gambar"], nullptr);
  EXPECT_EQ(r["baris"][3]["gambar"], nullptr);
  EXPECT_EQ(r["baris"][2]["jenis"], "pasar");
  EXPECT_EQ(r["keterangan"], "Terendah dari 4 sumber (TB Makmur)");
  // Positions follow the new list, and ids given by the caller are kept, even the new s9. Position
  // 2 is absent because that row was sent without an id.
  EXPECT_EQ(kueri("SELECT group_concat(id || ':' || urut, ',') FROM (SELECT id, urut FROM harga_sumber WHERE id IN ('s1','s2','s9') ORDER BY urut)"),
            "s2:0,s1:1,s9:3");

  // Overviews carry only whether a photo exists.
  auto semua = op("harga.sumber_semua", json::object());
  ASSERT_TRUE(semua.ok()) << semua.pesan();
  EXPECT_EQ((*semua)[0]["baris"][1]["gambar"], true);
  EXPECT_EQ((*semua)[0]["baris"][0]["gambar"], false);
}

TEST_F(SumberHarga, PilihSumberBaruDanDaftarKosong) {
  // The text "1.725" is read with the dot as thousands separator, giving 1725. The second row has
  // no jenis and is treated as a survey, as its description shows below.
  json baris = json::array({{{"jenis", "ssh"}, {"nama", "SSH Kab. Banyumas 2026"}, {"harga", 1650}},
                            {{"nama", "TB Sinar"}, {"harga", "1.725"}}});
  auto h = op("harga.sumber_simpan", {{"kode", "M.1"}, {"baris", baris}, {"cara", "pilih"}, {"pilih", 1}});
  ASSERT_TRUE(h.ok()) << h.pesan();
  EXPECT_EQ((*h)["harga"], 1725.0);
  // The request can only name a new row by index, since it has no id yet. The save must translate
  // index 1 into the id generated for that row.
  EXPECT_EQ(kueri("SELECT a.pilih_id = s.id FROM harga_sumber_atur a JOIN harga_sumber s ON s.kode = a.kode AND s.urut = 1"),
            "1");
  json r = baca();
  EXPECT_EQ(r["cara"], "pilih");
  EXPECT_EQ(r["pilih_id"], r["baris"][1]["id"]);
  EXPECT_EQ(r["keterangan"], "Survei toko: TB Sinar");

  // All sources unticked: kept with the rule, the price stays.
  for (auto& b : baris) b["dipakai"] = false;
  h = op("harga.sumber_simpan", {{"kode", "M.1"}, {"baris", baris}, {"cara", "tengah"}});
  EXPECT_EQ(*h, (json{{"harga", nullptr}, {"sumber", 2}}));
  EXPECT_EQ(kueri("SELECT harga, sumber FROM harga WHERE kode = 'M.1'"), "1725.0|Survei toko: TB Sinar");
  EXPECT_EQ(kueri("SELECT cara FROM harga_sumber_atur"), "tengah");

  // An empty list removes sources and rule and leaves the price alone.
  h = op("harga.sumber_simpan", {{"kode", "M.1"}, {"cara", "pilih"}});
  EXPECT_EQ(*h, (json{{"harga", nullptr}, {"sumber", 0}}));
  EXPECT_EQ(kueri("SELECT count(*) FROM harga_sumber"), "0");
  EXPECT_EQ(kueri("SELECT count(*) FROM harga_sumber_atur"), "0");
  EXPECT_EQ(kueri("SELECT harga FROM harga WHERE kode = 'M.1'"), "1725.0");
}

TEST_F(SumberHarga, IdGandaMembatalkanSeluruhSimpanan) {
  ASSERT_EQ(pesan({{"baris", json::array({json{{"id", "s1"}, {"nama", "TB Sinar"}, {"harga", 1}}})}}), "ok");
  // Taken after the first save, so the state to return to includes s1 under M.1.
  const std::string sebelum = uji::isi_db(db);
  // s1 already belongs to M.1: stored for M.6 it breaks the primary key.
  std::string p = pesan({{"baris", json::array({json{{"id", "s7"}, {"nama", "A"}, {"harga", 2}},
                                               json{{"id", "s1"}, {"nama", "B"}, {"harga", 3}}})}},
                        "M.6");
  // Only the prefix is compared, because the rest is the database's own text. The valid s7 comes
  // first in the list, so the snapshot check also proves that rows ahead of the failing one are
  // undone.
  EXPECT_TRUE(p.starts_with("Galat database: ")) << p;
  EXPECT_EQ(uji::isi_db(db), sebelum);
}

TEST_F(SumberHarga, DaftarSemuaUrutDanKesesuaian) {
  auto simpan = [&](const char* kode, json baris) {
    // ASSERT_EQ returns from this lambda only; the test itself would go on after a failed save.
    ASSERT_EQ(pesan({{"baris", std::move(baris)}}, kode), "ok") << kode;
  };
  simpan("M.1", json::array({json{{"nama", "TB Sinar"}, {"harga", 100}}, json{{"nama", "TB Makmur"}, {"harga", 101}}}));
  simpan("E.15", json::array({json{{"nama", "CV Sewa Alat"}, {"harga", 95000}, {"dipakai", false}}}));
  simpan("L.01", json::array({json{{"nama", "HSPK Kab. Banyumas 2026"}, {"jenis", "hspk"}, {"harga", 112000}}}));
  // The price moves away from its sources afterwards; 100.6 is still within half a rupiah of 101, 100.5 is not.
  auto h = op("harga.ubah", {{"kode", "M.1"}, {"harga", 100.6}});
  ASSERT_TRUE(h.ok()) << h.pesan();

  auto d = op("harga.sumber_semua", json::object());
  ASSERT_TRUE(d.ok()) << d.pesan();
  std::vector<std::string> kode;
  for (const json& k : *d) kode.push_back(k["kode"]);
  // The order follows jenis A, B, C, not the code. M.6 is missing because it has no sources.
  EXPECT_EQ(kode, (std::vector<std::string>{"L.01", "M.1", "E.15"}));
  EXPECT_EQ((*d)[1]["hasil"], 101.0);
  EXPECT_EQ((*d)[1]["sesuai"], true);
  EXPECT_EQ((*d)[1]["cara"], "rata");
  EXPECT_EQ((*d)[1]["pilih_id"], nullptr);
  EXPECT_EQ((*d)[2]["hasil"], nullptr);
  // E.15 still costs exactly what its source says, but that source is unticked, so there is no
  // result to agree with.
  EXPECT_EQ((*d)[2]["sesuai"], false);
  EXPECT_EQ((*d)[0]["sesuai"], true);
  op("harga.ubah", {{"kode", "M.1"}, {"harga", 100.5}});
  // The gap is exactly 0.5 and counts as a mismatch, so the tolerance is strict. Both 100.5 and
  // 101 are exact in binary, which keeps this boundary free of rounding noise.
  EXPECT_EQ((*op("harga.sumber_semua", json::object()))[1]["sesuai"], false);

  // Sources whose component is gone are not listed.
  uji::exec(db, "DELETE FROM harga WHERE kode = 'L.01'");
  EXPECT_EQ(op("harga.sumber_semua", json::object())->size(), 2u);
}

}  // namespace
