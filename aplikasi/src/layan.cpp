// Loopback harness for browser tests and development: serves the built-in
// screens and "perintah" over HTTP on 127.0.0.1 only. Tooling, not a product.
//
//   poltevra-layan [--edisi ck|bm|sda] [--data FOLDER] [--berkas JALUR]
//
// The first line written is the address to open, with its token. Every request
// must carry the token: in the query ("?token=…", which also sets a cookie for
// the page's further requests) or in that cookie. The Host header must name
// this address and an Origin header, when sent, this origin. These checks
// run on the head alone: a refused request's body is never read.
#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>
#include <thread>

#include "aset.h"
#include "peladen.h"
#include "perintah.h"
#include "tautan.h"

namespace {

using namespace aplikasi;

constexpr const char* ALAMAT = "127.0.0.1";
constexpr std::size_t BYTE_TOKEN = 24;
constexpr std::string_view NAMA_KUKI = "poltevra_token";
constexpr int STATUS_BERHASIL = 200;
constexpr int STATUS_DITOLAK = 403;
constexpr int STATUS_TIDAK_ADA = 404;
constexpr int STATUS_GAGAL_OPERASI = 422;
constexpr int KELUAR_PEMAKAIAN = 2;
constexpr std::chrono::seconds BATAS_HENTI{2};

struct Pilihan {
  std::string edisi = "ck";
  std::optional<std::filesystem::path> data;
  std::optional<std::string> berkas;
};

std::optional<Pilihan> baca_pilihan(int argc, char** argv) {
  Pilihan p;
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    if (i + 1 >= argc) return std::nullopt;
    const std::string nilai = argv[++i];
    if (a == "--edisi") p.edisi = nilai;
    else if (a == "--data") p.data = nilai;
    else if (a == "--berkas") p.berkas = nilai;
    else return std::nullopt;
  }
  return p;
}

std::optional<std::string> token_acak() {
  unsigned char b[BYTE_TOKEN];
  std::size_t terisi = 0;
  while (terisi < sizeof b) {
    const ssize_t n = getrandom(b + terisi, sizeof b - terisi, 0);
    if (n < 0) return std::nullopt;
    terisi += static_cast<std::size_t>(n);
  }
  static constexpr char HEKSA[] = "0123456789abcdef";
  std::string t;
  for (unsigned char c : b) {
    t += HEKSA[c >> 4];
    t += HEKSA[c & 0xF];
  }
  return t;
}

bool sama_waktu_tetap(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  unsigned char beda = 0;
  for (std::size_t i = 0; i < a.size(); ++i) beda |= static_cast<unsigned char>(a[i] ^ b[i]);
  return beda == 0;
}

std::string_view kuki(std::string_view header, std::string_view nama) {
  while (!header.empty()) {
    const auto akhir = header.find(';');
    std::string_view bagian = header.substr(0, akhir);
    while (bagian.starts_with(' ')) bagian.remove_prefix(1);
    if (bagian.size() > nama.size() && bagian.starts_with(nama) && bagian[nama.size()] == '=')
      return bagian.substr(nama.size() + 1);
    if (akhir == std::string_view::npos) break;
    header.remove_prefix(akhir + 1);
  }
  return {};
}

sigset_t sinyal_henti() {
  sigset_t s;
  sigemptyset(&s);
  sigaddset(&s, SIGINT);
  sigaddset(&s, SIGTERM);
  return s;
}

// POST /perintah runs one operation; GET serves a built-in screen file.
Jawaban layani_rute(inti::Keadaan& keadaan, const KonteksCangkang& konteks, const AksiCangkang& aksi,
                    const Permintaan& req) {
  if (req.metode == "POST" && req.jalur == "/perintah") {
    const HasilOperasi h = layani_teks(keadaan, req.badan, aksi);
    return jawaban_teks(h.ok() ? STATUS_BERHASIL : STATUS_GAGAL_OPERASI,
                        inti::json_ringkas(h.ok() ? h.nilai() : inti::json(h.pesan())), "application/json");
  }
  const auto aset = req.metode == "GET" ? cari_aset(konteks, req.jalur) : std::nullopt;
  if (!aset) return jawaban_teks(STATUS_TIDAK_ADA, "Tidak ada.", "text/plain; charset=utf-8");
  std::string mime(aset->mime);
  if (mime_teks(mime)) mime += "; charset=utf-8";
  return Jawaban{STATUS_BERHASIL, std::move(mime), aset->isi, nullptr, {}};
}

}  // namespace

int main(int argc, char** argv) {
  const auto pilihan = baca_pilihan(argc, argv);
  const inti::Edisi* edisi = pilihan ? inti::edisi_dari_kode(pilihan->edisi) : nullptr;
  if (!edisi) {
    std::cerr << "Pemakaian: poltevra-layan [--edisi ck|bm|sda] [--data FOLDER] [--berkas JALUR]\n";
    return KELUAR_PEMAKAIAN;
  }
  auto konteks = bangun_konteks();
  if (!konteks) {
    std::cerr << konteks.pesan() << "\n";
    return 1;
  }
  auto keadaan = inti::buat_keadaan(*edisi, pilihan->data ? pilihan->data : inti::folder_data_bawaan(), pilihan->berkas);
  if (!keadaan) {
    std::cerr << keadaan.pesan() << "\n";
    return 1;
  }
  const auto token = token_acak();
  if (!token) {
    std::cerr << "Token acak tidak bisa dibuat.\n";
    return 1;
  }

  // Stop cleanly on SIGINT/SIGTERM: blocked here and waited for on one
  // thread of its own, which wakes the server through a pipe.
  const sigset_t henti = sinyal_henti();
  pthread_sigmask(SIG_BLOCK, &henti, nullptr);

  const auto pendengar = dengar_loopback();
  int pipa_henti[2];
  if (!pendengar || ::pipe2(pipa_henti, O_CLOEXEC) != 0) {
    std::cerr << "Port loopback tidak bisa dibuka.\n";
    return 1;
  }
  const std::string host = std::string(ALAMAT) + ":" + std::to_string(pendengar->port);
  const std::string asal = "http://" + host;
  const AksiCangkang aksi{[] {}, buka_di_browser};

  const auto token_kueri = [&](const Permintaan& req) {
    const auto t = req.parameter("token");
    return t && sama_waktu_tetap(*t, *token);
  };
  AturanPeladen aturan;
  aturan.kepala_tetap = {{"Cache-Control", "no-store"}, {"X-Content-Type-Options", "nosniff"}};
  aturan.saring = [&](const Permintaan& req) -> std::optional<Jawaban> {
    const bool host_sah = req.nilai_kepala("host") == host;
    const bool asal_sah = !req.ada_kepala("origin") || req.nilai_kepala("origin") == asal;
    const bool token_kuki = sama_waktu_tetap(kuki(req.nilai_kepala("cookie"), NAMA_KUKI), *token);
    if (!host_sah || !asal_sah || !(token_kueri(req) || token_kuki))
      return jawaban_teks(STATUS_DITOLAK, "Ditolak.", "text/plain; charset=utf-8");
    return std::nullopt;
  };
  aturan.layani = [&](const Permintaan& req) {
    Jawaban j = layani_rute(**keadaan, *konteks, aksi, req);
    if (token_kueri(req))
      j.kepala.emplace_back("Set-Cookie", std::string(NAMA_KUKI) + "=" + *token + "; Path=/; HttpOnly; SameSite=Strict");
    return j;
  };

  std::thread penunggu([&] {
    int sig = 0;
    sigwait(&henti, &sig);
    const char tanda = 1;
    [[maybe_unused]] const auto n = ::write(pipa_henti[1], &tanda, 1);
    // An operation still running keeps the server from looking; past a short
    // grace the harness leaves without it.
    std::this_thread::sleep_for(BATAS_HENTI);
    std::_Exit(0);
  });
  penunggu.detach();

  std::cout << asal << "/?token=" << *token << std::endl;
  return jalankan_peladen(pendengar->fd, pipa_henti[0], aturan) ? 0 : 1;
}
