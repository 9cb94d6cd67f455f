// Loopback harness for browser tests and development: serves the built-in
// screens and "perintah" over HTTP on 127.0.0.1 only. Tooling, not a product.
//
//   poltevra-layan [--edisi ck|bm|sda] [--data FOLDER] [--berkas JALUR]
//
// The first line written is the address to open, with its token. Every request
// must carry the token: in the query ("?token=…", which also sets a cookie for
// the page's further requests) or in that cookie. The Host header must name
// this address and an Origin header, when sent, this origin.
#include <httplib.h>
#include <sys/random.h>

#include <csignal>
#include <cstdio>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

#include "aset.h"
#include "perintah.h"
#include "tautan.h"

namespace {

using namespace aplikasi;

constexpr const char* ALAMAT = "127.0.0.1";
constexpr std::size_t BYTE_TOKEN = 24;
constexpr std::string_view NAMA_KUKI = "poltevra_token";
constexpr int STATUS_DITOLAK = 403;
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

// On the loopback a body is sent as it is: the library would compress every
// text and JSON answer with brotli, which takes seconds for the IFC reader's
// 6 MB script and for a stored model's file. A content provider of known
// length is never compressed. `pemilik` keeps a body that is not static alive.
void kirim_apa_adanya(httplib::Response& res, std::string_view isi, const std::string& mime,
                      std::shared_ptr<const std::string> pemilik) {
  res.set_content_provider(isi.size(), mime,
                           [isi, pemilik](std::size_t dari, std::size_t panjang, httplib::DataSink& sink) {
                             return sink.write(isi.data() + dari, std::min(panjang, isi.size() - dari));
                           });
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

  // Stop cleanly on SIGINT/SIGTERM: blocked here (and so in every server
  // thread) and waited for on one thread of its own.
  const sigset_t henti = sinyal_henti();
  pthread_sigmask(SIG_BLOCK, &henti, nullptr);

  httplib::Server svr;
  // Answers go out at once: with Nagle's delay a reply written in two parts
  // waits for the browser's delayed acknowledgement, about 40 ms a call.
  svr.set_tcp_nodelay(true);
  const int port = svr.bind_to_any_port(ALAMAT);
  if (port <= 0) {
    std::cerr << "Port loopback tidak bisa dibuka.\n";
    return 1;
  }
  const std::string asal = "http://" + std::string(ALAMAT) + ":" + std::to_string(port);
  const std::string host = std::string(ALAMAT) + ":" + std::to_string(port);
  const AksiCangkang aksi{[] {}, buka_di_browser};

  svr.set_default_headers({{"Cache-Control", "no-store"}, {"X-Content-Type-Options", "nosniff"}});
  svr.set_pre_routing_handler([&](const httplib::Request& req, httplib::Response& res) {
    const bool host_sah = req.get_header_value("Host") == host;
    const bool asal_sah = !req.has_header("Origin") || req.get_header_value("Origin") == asal;
    const bool token_kueri = req.has_param("token") && sama_waktu_tetap(req.get_param_value("token"), *token);
    const bool token_kuki = sama_waktu_tetap(kuki(req.get_header_value("Cookie"), NAMA_KUKI), *token);
    if (!host_sah || !asal_sah || !(token_kueri || token_kuki)) {
      res.status = STATUS_DITOLAK;
      res.set_content("Ditolak.", "text/plain; charset=utf-8");
      return httplib::Server::HandlerResponse::Handled;
    }
    if (token_kueri)
      res.set_header("Set-Cookie", std::string(NAMA_KUKI) + "=" + *token + "; Path=/; HttpOnly; SameSite=Strict");
    return httplib::Server::HandlerResponse::Unhandled;
  });
  svr.Post("/perintah", [&](const httplib::Request& req, httplib::Response& res) {
    const HasilOperasi h = layani_teks(**keadaan, req.body, aksi);
    if (!h.ok()) res.status = STATUS_GAGAL_OPERASI;
    auto isi = std::make_shared<const std::string>(inti::json_ringkas(h.ok() ? h.nilai() : inti::json(h.pesan())));
    kirim_apa_adanya(res, *isi, "application/json", isi);
  });
  svr.Get(R"(/.*)", [&](const httplib::Request& req, httplib::Response& res) {
    const auto aset = cari_aset(*konteks, req.path);
    if (!aset) {
      res.status = 404;
      res.set_content("Tidak ada.", "text/plain; charset=utf-8");
      return;
    }
    std::string mime(aset->mime);
    if (mime_teks(mime)) mime += "; charset=utf-8";
    kirim_apa_adanya(res, aset->isi, mime, nullptr);
  });

  std::thread penunggu([&] {
    int sig = 0;
    sigwait(&henti, &sig);
    svr.stop();
    // The server's stop waits for every connection's thread; a client that
    // trickles its request holds one until its timeout runs out, again and
    // again. Past a short grace the harness leaves without them.
    std::this_thread::sleep_for(BATAS_HENTI);
    std::_Exit(0);
  });
  penunggu.detach();

  std::cout << asal << "/?token=" << *token << std::endl;
  return svr.listen_after_bind() ? 0 : 1;
}
