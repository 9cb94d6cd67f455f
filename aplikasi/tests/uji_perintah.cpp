// The shell without a window: links, the command line, decoding requests,
// the shell's own operations and the built-in screens.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "aset.h"
#include "perintah.h"
#include "tautan.h"

namespace fs = std::filesystem;
using aplikasi::json;

namespace {

class Folder {
 public:
  Folder() {
    std::string pola = (fs::temp_directory_path() / "uji-aplikasi-XXXXXX").string();
    p_ = mkdtemp(pola.data());
  }
  ~Folder() {
    std::error_code ec;
    fs::remove_all(p_, ec);
  }
  const fs::path& path() const { return p_; }
  fs::path tulis(const std::string& nama, const std::string& isi = "x") const {
    std::ofstream(p_ / nama) << isi;
    return p_ / nama;
  }

 private:
  fs::path p_;
};

std::unique_ptr<inti::Keadaan> keadaan(std::optional<std::string> berkas_awal = std::nullopt) {
  auto k = inti::buat_keadaan(*inti::edisi_dari_kode("ck"), std::nullopt, std::move(berkas_awal));
  EXPECT_TRUE(k.ok());
  return std::move(k.nilai());
}

// Records what the shell asked for instead of doing it.
struct AksiRekam {
  int keluar = 0;
  std::vector<std::string> dibuka;
  std::optional<std::string> galat_buka;
  aplikasi::AksiCangkang aksi() {
    return {[this] { ++keluar; },
            [this](const std::string& url) {
              dibuka.push_back(url);
              return galat_buka;
            }};
  }
};

aplikasi::HasilOperasi layani(inti::Keadaan& k, const std::string& nama, json args, AksiRekam& r) {
  return aplikasi::layani_perintah(k, {nama, std::move(args)}, r.aksi());
}

}  // namespace

TEST(Tautan, AturanPenerimaan) {
  struct Kasus {
    std::string url;
    bool diterima;
  };
  const std::vector<Kasus> kasus{
      {"https://", true},
      {"https://pu.go.id/", true},
      {"https://binamarga.pu.go.id/index.php/ahsp?tahun=2024&x=%20#bab-2", true},
      {"https://kemenpu.go.id/\xC2\xA0", true},  // U+00A0 is not in the refused range
      {"https://jakarta.go.id/jalan-\xC3\xA9", true},
      {"http://pu.go.id", false},
      {"HTTPS://pu.go.id", false},
      {"Https://pu.go.id", false},
      {"https:/", false},
      {"https:/x", false},
      {"", false},
      {" https://pu.go.id", false},
      {"https://pu.go.id ", false},
      {"https://pu.go.id/a b", false},
      {"https://pu.go.id/\"onmouseover", false},
      {"https://pu.go.id/\t", false},
      {"https://pu.go.id/\n", false},
      {std::string("https://pu.go.id/\0", 18), false},
      {"https://pu.go.id/\x7F", false},
      {"https://pu.go.id/\xC2\x80", false},
      {"https://pu.go.id/\xC2\x85", false},
      {"https://pu.go.id/\xC2\x9F", false},
      {"javascript:alert(1)", false},
      {"file:///etc/passwd", false},
  };
  for (const auto& c : kasus) EXPECT_EQ(aplikasi::tautan_diterima(c.url), c.diterima) << c.url;
}

TEST(Tautan, PenolakanTidakMembukaApaPun) {
  auto k = keadaan();
  const std::vector<json> args_ditolak{
      json::object(),          json{{"url", nullptr}},           json{{"url", 5}},
      json::array({"https://pu.go.id"}), json("https://pu.go.id"), json{{"url", "http://pu.go.id"}},
      json{{"url", "https://a b"}}, json{{"url", "https://a\"b"}}, json{{"URL", "https://pu.go.id"}},
  };
  for (const auto& a : args_ditolak) {
    AksiRekam r;
    const auto h = layani(*k, "aplikasi.buka_tautan", a, r);
    ASSERT_FALSE(h.ok()) << a;
    EXPECT_EQ(h.pesan(), "Tautan tidak bisa dibuka.") << a;
    EXPECT_TRUE(r.dibuka.empty()) << a;
  }
}

TEST(Tautan, DiterimaDiserahkanUtuh) {
  auto k = keadaan();
  AksiRekam r;
  const auto h = layani(*k, "aplikasi.buka_tautan", {{"url", "https://"}}, r);
  ASSERT_TRUE(h.ok());
  EXPECT_EQ(h.nilai(), json({{"ok", true}}));
  EXPECT_EQ(r.dibuka, std::vector<std::string>{"https://"});
}

TEST(Tautan, GagalMemulaiBrowser) {
  auto k = keadaan();
  AksiRekam r;
  r.galat_buka = "No such file or directory";
  const auto h = layani(*k, "aplikasi.buka_tautan", {{"url", "https://sni.bsn.go.id"}}, r);
  ASSERT_FALSE(h.ok());
  EXPECT_EQ(h.pesan(),
            "Browser tidak bisa dibuka: No such file or directory. Salin tautannya: https://sni.bsn.go.id");
}

// The link reaches xdg-open as one argument, byte for byte, with no shell in
// between; without xdg-open on the path the system's error text comes back.
TEST(Tautan, XdgOpenDenganVektorArgumen) {
  Folder f;
  const fs::path keluaran = f.path() / "argumen";
  const fs::path jejak = f.path() / "terjalankan";
  const auto skrip = f.tulis("xdg-open", "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > '" + keluaran.string() + ".tmp' && /bin/mv '" +
                                             keluaran.string() + ".tmp' '" + keluaran.string() + "'\n");
  fs::permissions(skrip, fs::perms::owner_all);
  const char* path_lama = std::getenv("PATH");
  const std::string simpan_path = path_lama ? path_lama : "";

  const std::string url = "https://pu.go.id/;touch${IFS}" + jejak.string() + "&a=$(id)`id`";
  setenv("PATH", f.path().c_str(), 1);
  const auto galat = aplikasi::buka_di_browser(url);
  setenv("PATH", (f.path() / "kosong").c_str(), 1);
  const auto galat_tanpa = aplikasi::buka_di_browser(url);
  setenv("PATH", simpan_path.c_str(), 1);

  EXPECT_FALSE(galat) << *galat;
  ASSERT_TRUE(galat_tanpa);
  EXPECT_FALSE(galat_tanpa->empty());
  for (int i = 0; i < 100 && !fs::exists(keluaran); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  std::ifstream in(keluaran);
  std::string isi((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(isi, "1|" + url);
  EXPECT_FALSE(fs::exists(jejak));
}

TEST(Permintaan, ArgsKosongMenjadiObjek) {
  struct Kasus {
    std::string teks;
    json args;
  };
  const std::vector<Kasus> kasus{
      {R"({"nama":"sesi.info"})", json::object()},
      {R"({"nama":"sesi.info","args":null})", json::object()},
      {R"({"nama":"x","args":{"a":1}})", json{{"a", 1}}},
      {R"({"nama":"x","args":[1,2]})", json::array({1, 2})},
      {R"({"nama":"x","args":"teks"})", json("teks")},
      {R"({"nama":"x","args":0})", json(0)},
  };
  for (const auto& c : kasus) {
    const auto p = aplikasi::baca_permintaan(c.teks);
    ASSERT_TRUE(p.ok()) << c.teks;
    EXPECT_EQ(p->args, c.args) << c.teks;
  }
  EXPECT_EQ(aplikasi::baca_permintaan(R"({"nama":"","args":null})")->nama, "");
}

TEST(Permintaan, TidakBisaDibaca) {
  const std::vector<std::pair<std::string, std::string>> kasus{
      {"", "Permintaan tidak sah: isinya bukan JSON."},
      {"{nama:1}", "Permintaan tidak sah: isinya bukan JSON."},
      {"[]", "Permintaan tidak sah: nama operasi harus berupa teks."},
      {"{}", "Permintaan tidak sah: nama operasi harus berupa teks."},
      {R"({"nama":5})", "Permintaan tidak sah: nama operasi harus berupa teks."},
      {R"({"nama":null,"args":{}})", "Permintaan tidak sah: nama operasi harus berupa teks."},
  };
  for (const auto& [teks, pesan] : kasus) {
    const auto p = aplikasi::baca_permintaan(teks);
    ASSERT_FALSE(p.ok()) << teks;
    EXPECT_EQ(p.pesan(), pesan) << teks;
  }
}

// Arguments nested `tingkat` levels deep in all (the request object is the first).
std::string permintaan_bersarang(int tingkat) {
  return R"({"nama":"sesi.info","args":)" + std::string(static_cast<std::size_t>(tingkat - 1), '[') +
         std::string(static_cast<std::size_t>(tingkat - 1), ']') + "}";
}

TEST(Permintaan, SarangTerlaluDalamDitolak) {
  auto k = keadaan();
  AksiRekam r;
  const std::string pesan = "Permintaan tidak sah: susunan JSON lebih dalam dari 256 tingkat.";
  EXPECT_TRUE(aplikasi::baca_permintaan(permintaan_bersarang(inti::KEDALAMAN_MAKS_PERMINTAAN)).ok());
  for (int tingkat : {inti::KEDALAMAN_MAKS_PERMINTAAN + 1, 100'000}) {
    const auto h = aplikasi::layani_teks(*k, permintaan_bersarang(tingkat), r.aksi());
    ASSERT_FALSE(h.ok()) << tingkat;
    EXPECT_EQ(h.pesan(), pesan) << tingkat;
  }
  // Broken JSON stays "not JSON" even when it starts deep.
  EXPECT_EQ(aplikasi::baca_permintaan(std::string(10, '[')).pesan(), "Permintaan tidak sah: isinya bukan JSON.");
  EXPECT_FALSE(k->sesi.rusak);
}

TEST(OperasiCangkang, BerkasAwalSekaliLaluNull) {
  auto k = keadaan("/data/proyek/gedung-sekolah.poltevra");
  AksiRekam r;
  EXPECT_EQ(layani(*k, "aplikasi.berkas_awal", nullptr, r).nilai(), json("/data/proyek/gedung-sekolah.poltevra"));
  EXPECT_EQ(layani(*k, "aplikasi.berkas_awal", json::object(), r).nilai(), json(nullptr));
  auto tanpa = keadaan();
  EXPECT_EQ(layani(*tanpa, "aplikasi.berkas_awal", json::object(), r).nilai(), json(nullptr));
}

TEST(OperasiCangkang, KeluarTanpaPeduliPerubahan) {
  auto k = keadaan();
  k->sesi.isi.proyek.emplace(inti::ProyekTerbuka{inti::AsalBaru{}, "p1", inti::Db{}});
  k->sesi.isi.kotor = true;
  AksiRekam r;
  const auto h = layani(*k, "aplikasi.keluar", "diabaikan", r);
  EXPECT_EQ(h.nilai(), json({{"ok", true}}));
  EXPECT_EQ(r.keluar, 1);
}

// Names that only resemble the shell's own go to the session unchanged, and
// its answer comes back unchanged.
TEST(OperasiCangkang, NamaDibandingkanPerByte) {
  auto k = keadaan();
  AksiRekam r;
  for (const std::string nama : {"Aplikasi.keluar", "aplikasi.keluar ", "aplikasi.berkas_awal2", "sesi.info"}) {
    const auto h = layani(*k, nama, json::object(), r);
    const auto sesi = inti::jalankan_terkunci(*k, nama, json::object());
    ASSERT_EQ(h.ok(), sesi.ok()) << nama;
    if (h.ok()) EXPECT_EQ(h.nilai(), sesi.nilai()) << nama;
    else EXPECT_EQ(h.pesan(), sesi.pesan()) << nama;
  }
  EXPECT_EQ(r.keluar, 0);
  EXPECT_TRUE(r.dibuka.empty());
}

TEST(OperasiCangkang, KunciRusak) {
  auto k = keadaan("/tmp/a.poltevra");
  AksiRekam r;
  k->berkas_awal.rusak = true;
  k->sesi.rusak = true;
  EXPECT_EQ(layani(*k, "aplikasi.berkas_awal", nullptr, r).pesan(), "Status aplikasi rusak.");
  EXPECT_EQ(layani(*k, "sesi.info", json::object(), r).pesan(), "Status aplikasi rusak, mulai ulang aplikasi.");
  // The shell's other operations need neither lock.
  EXPECT_TRUE(layani(*k, "aplikasi.keluar", nullptr, r).ok());
  EXPECT_EQ(layani(*k, "aplikasi.buka_tautan", {{"url", "http://x"}}, r).pesan(), "Tautan tidak bisa dibuka.");
}

TEST(OperasiCangkang, DariTeksPermintaan) {
  auto k = keadaan("/tmp/b.poltevra");
  AksiRekam r;
  EXPECT_EQ(aplikasi::layani_teks(*k, R"({"nama":"aplikasi.berkas_awal"})", r.aksi()).nilai(), json("/tmp/b.poltevra"));
  EXPECT_EQ(aplikasi::layani_teks(*k, "bukan json", r.aksi()).pesan(), "Permintaan tidak sah: isinya bukan JSON.");
}

TEST(BarisPerintah, BerkasAwal) {
  Folder f;
  const std::string berkas = f.tulis("jalan-desa.poltevra").string();
  const std::string lain = f.tulis("irigasi.poltevra").string();
  const std::string folder = (f.path() / "folder.poltevra").string();
  fs::create_directory(folder);
  const std::string hilang = (f.path() / "hilang.poltevra").string();
  const std::string tautan_berkas = (f.path() / "tautan.poltevra").string();
  fs::create_symlink(berkas, tautan_berkas);
  const std::string tautan_folder = (f.path() / "tautan-folder").string();
  fs::create_directory_symlink(folder, tautan_folder);
  const std::string tautan_putus = (f.path() / "tautan-putus").string();
  fs::create_symlink(hilang, tautan_putus);
  f.tulis("-f");  // a real file in the working folder, but its name begins with "-"

  struct Kasus {
    std::vector<std::string> argumen;  // after the program's own path
    std::optional<std::string> harapan;
  };
  const std::vector<Kasus> kasus{
      {{}, std::nullopt},
      {{"--edisi", "-v", "-"}, std::nullopt},
      {{berkas}, berkas},
      {{"--x", folder, hilang, berkas, lain}, berkas},
      {{tautan_folder, tautan_putus, tautan_berkas}, tautan_berkas},
      {{"-f", hilang}, std::nullopt},
      {{"-" + berkas, lain}, lain},
      {{""}, std::nullopt},
  };
  const fs::path cwd_lama = fs::current_path();
  fs::current_path(f.path());
  const std::string program = berkas;  // the program's own path is never taken, even when it is a file
  for (const auto& c : kasus) {
    std::vector<std::string> simpan{program};
    simpan.insert(simpan.end(), c.argumen.begin(), c.argumen.end());
    std::vector<char*> argv;
    for (auto& s : simpan) argv.push_back(s.data());
    argv.push_back(nullptr);
    EXPECT_EQ(inti::berkas_dari_argumen(static_cast<int>(simpan.size()), argv.data()), c.harapan)
        << ::testing::PrintToString(c.argumen);
  }
  fs::current_path(cwd_lama);
}

TEST(Aset, HalamanDanJenisMime) {
  const auto k = aplikasi::bangun_konteks();
  ASSERT_TRUE(k.ok()) << k.pesan();
  const auto awal = aplikasi::cari_aset(*k, "/");
  ASSERT_TRUE(awal);
  EXPECT_EQ(awal->mime, "text/html");
  EXPECT_NE(awal->isi.find("Content-Security-Policy"), std::string_view::npos);
  EXPECT_EQ(aplikasi::cari_aset(*k, "/index.html")->isi, awal->isi);
  const auto host = aplikasi::cari_aset(*k, "/js/host.js");
  ASSERT_TRUE(host);
  EXPECT_EQ(host->mime, "text/javascript");
  EXPECT_NE(host->isi.find("export async function panggil"), std::string_view::npos);
  for (const char* tidak : {"/tidak-ada.js", "/js/", "/../CMakeLists.txt", "/tests/cangkang.test.mjs"})
    EXPECT_FALSE(aplikasi::cari_aset(*k, tidak)) << tidak;

  const std::vector<std::pair<std::string, std::string>> mime{
      {"ifc/web-ifc.wasm", "application/wasm"}, {"gaya.css", "text/css"},     {"logo-bm.svg", "image/svg+xml"},
      {"js/layar/rab.js", "text/javascript"},   {"panduan/isi.html", "text/html"}, {"data/a.json", "application/json"},
      {"gambar.png", "image/png"},              {"tanpa-akhiran", "application/octet-stream"},
  };
  for (const auto& [jalur, jenis] : mime) EXPECT_EQ(aplikasi::jenis_mime(jalur), jenis) << jalur;
}
