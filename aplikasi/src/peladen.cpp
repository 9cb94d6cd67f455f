#include "peladen.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <list>

namespace aplikasi {

namespace {

using Jam = std::chrono::steady_clock;

// A request line or header line longer than this is refused.
constexpr std::size_t MAKS_BARIS = 8 << 10;
// The whole head, request line and headers together.
constexpr std::size_t MAKS_KEPALA = 64 << 10;
// The largest body: the biggest request the screens send is a model save,
// a 200 MB IFC file as Base64 (about 267 MiB) beside its model document
// (at most 200 MB), about 467 MiB together.
constexpr std::size_t MAKS_BADAN = 512u << 20;
// Once its first byte has come, a head must be complete within this.
constexpr std::chrono::seconds BATAS_KEPALA{5};
// A connection that sends or takes nothing for this long is closed: an idle
// kept-alive one, or a body or answer that stopped moving.
constexpr std::chrono::seconds BATAS_DIAM{30};
// A body must be whole within this plus its size at the slowest rate a
// loopback client sends even on a busy machine, however it trickles.
constexpr std::chrono::seconds BATAS_BADAN_DASAR{10};
constexpr std::size_t LAJU_BADAN_MIN = 1u << 20;  // bytes a second
// Past this many connections the one that has sent nothing for longest, in
// its head or its body, goes.
constexpr std::size_t MAKS_SAMBUNGAN = 128;
constexpr std::size_t POTONGAN_BACA = 64 << 10;
// New clients wait in the kernel's queue while the loop serves the others.
constexpr int ANTREAN_DENGAR = 1024;
// Headers a request may carry once only: two would leave it to guesswork
// which one the body's length, the address or the page asking meant.
constexpr std::string_view KEPALA_TUNGGAL[] = {"content-length", "host", "origin"};
constexpr int JEDA_POLL_MAKS_MS = 1000;

constexpr int STATUS_TIDAK_SAH = 400;
constexpr int STATUS_BADAN_BESAR = 413;
constexpr int STATUS_BARIS_BESAR = 414;
constexpr int STATUS_KEPALA_BESAR = 431;
constexpr int STATUS_TIDAK_DIDUKUNG = 501;

enum class Tahap { kepala, badan, tulis };

struct Sambungan {
  int fd = -1;
  Tahap tahap = Tahap::kepala;
  std::string masuk;  // bytes read and not yet taken by a request
  std::size_t periksa = 0;  // where the search for the head's end resumes
  std::size_t awal_baris = 0;  // start of the head line being read
  bool kepala_mulai = false;
  Jam::time_point aktif;  // when a byte last came
  Jam::time_point tenggat;
  Jam::time_point tenggat_badan;
  Permintaan minta;
  std::size_t panjang_badan = 0;
  std::string keluar_kepala;
  Jawaban keluar;
  std::size_t terkirim = 0;
  bool tutup_sesudah = false;
  bool selesai = false;  // to be closed now
};

std::string kecil_ascii(std::string_view s) {
  std::string h(s);
  for (char& c : h)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return h;
}

bool sama_ascii_tanpa_besar(std::string_view a, std::string_view b) { return kecil_ascii(a) == kecil_ascii(b); }

std::string_view pangkas(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

int nilai_heksa(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "%XX" decoded; with `plus_spasi` (query text) "+" is a space. A broken
// escape stays as it is.
std::string urai_persen(std::string_view s, bool plus_spasi) {
  std::string h;
  h.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '%' && i + 2 < s.size()) {
      const int a = nilai_heksa(s[i + 1]);
      const int b = nilai_heksa(s[i + 2]);
      if (a >= 0 && b >= 0) {
        h += static_cast<char>(a * 16 + b);
        i += 2;
        continue;
      }
    }
    h += (plus_spasi && s[i] == '+') ? ' ' : s[i];
  }
  return h;
}

const char* alasan(int status) {
  switch (status) {
    case 200: return "OK";
    case 400: return "Bad Request";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 413: return "Content Too Large";
    case 414: return "URI Too Long";
    case 422: return "Unprocessable Content";
    case 431: return "Request Header Fields Too Large";
    case 501: return "Not Implemented";
    default: return "Status";
  }
}

void tutup_fd(int fd) {
  if (fd >= 0) ::close(fd);
}

void siapkan_kirim(Sambungan& s, Jawaban j, const AturanPeladen& aturan, bool tutup) {
  s.tutup_sesudah = s.tutup_sesudah || tutup;
  std::string k = "HTTP/1.1 " + std::to_string(j.status) + " " + alasan(j.status) + "\r\n";
  for (const DaftarKepala* daftar : {&aturan.kepala_tetap, static_cast<const DaftarKepala*>(&j.kepala)})
    for (const auto& [nama, nilai] : *daftar) k += nama + ": " + nilai + "\r\n";
  k += "Content-Type: " + j.mime + "\r\n";
  k += "Content-Length: " + std::to_string(j.isi.size()) + "\r\n";
  k += s.tutup_sesudah ? "Connection: close\r\n\r\n" : "Connection: keep-alive\r\n\r\n";
  // A HEAD answer says how long the body would be and sends none: a client
  // keeping the connection reads the next answer right after the head.
  if (s.minta.metode == "HEAD") j.isi = {};
  s.keluar_kepala = std::move(k);
  s.keluar = std::move(j);
  s.terkirim = 0;
  s.tahap = Tahap::tulis;
  s.tenggat = Jam::now() + BATAS_DIAM;
}

void tolak(Sambungan& s, const AturanPeladen& aturan, int status, std::string pesan) {
  siapkan_kirim(s, jawaban_teks(status, std::move(pesan), "text/plain; charset=utf-8"), aturan, true);
}

// The request line and headers (without the blank line); false when malformed.
bool urai_kepala(std::string_view teks, Permintaan& m, bool& tutup) {
  auto ambil_baris = [&teks]() {
    const auto nl = teks.find('\n');
    std::string_view b = teks.substr(0, nl);
    teks.remove_prefix(nl == std::string_view::npos ? teks.size() : nl + 1);
    if (b.ends_with('\r')) b.remove_suffix(1);
    return b;
  };
  const std::string_view awal = ambil_baris();
  const auto sp1 = awal.find(' ');
  const auto sp2 = awal.rfind(' ');
  if (sp1 == std::string_view::npos || sp2 == sp1) return false;
  m.metode = std::string(awal.substr(0, sp1));
  const std::string_view sasaran = awal.substr(sp1 + 1, sp2 - sp1 - 1);
  const std::string_view versi = awal.substr(sp2 + 1);
  if (versi != "HTTP/1.1" && versi != "HTTP/1.0") return false;
  if (!sasaran.starts_with('/')) return false;
  const auto tanya = sasaran.find('?');
  m.jalur = urai_persen(sasaran.substr(0, tanya), false);
  if (tanya != std::string_view::npos) m.kueri = std::string(sasaran.substr(tanya + 1));
  while (!teks.empty()) {
    const std::string_view b = ambil_baris();
    const auto titik_dua = b.find(':');
    // A folded line (leading space) or a name with spaces is not taken apart
    // in guesswork.
    if (titik_dua == std::string_view::npos || titik_dua == 0 || b.front() == ' ' || b.front() == '\t') return false;
    const std::string_view nama = b.substr(0, titik_dua);
    if (nama.find_first_of(" \t") != std::string_view::npos) return false;
    m.kepala.emplace_back(kecil_ascii(nama), std::string(pangkas(b.substr(titik_dua + 1))));
  }
  const std::string_view sambungan = m.nilai_kepala("connection");
  tutup = versi == "HTTP/1.0" ? !sama_ascii_tanpa_besar(sambungan, "keep-alive")
                              : sama_ascii_tanpa_besar(sambungan, "close");
  return true;
}

std::optional<std::size_t> urai_panjang(std::string_view s) {
  if (s.empty()) return 0;
  std::size_t n = 0;
  const auto [akhir, galat] = std::from_chars(s.data(), s.data() + s.size(), n);
  if (galat != std::errc() || akhir != s.data() + s.size()) return std::nullopt;
  return n;
}

void layani_lengkap(Sambungan& s, const AturanPeladen& aturan) {
  if (s.masuk.size() == s.panjang_badan) {
    s.minta.badan = std::move(s.masuk);
    s.masuk.clear();
  } else {
    // What follows the body starts a fresh buffer: the reserve made for a
    // large body is not kept for the rest of the connection.
    s.minta.badan.assign(s.masuk, 0, s.panjang_badan);
    s.masuk = s.masuk.substr(s.panjang_badan);
  }
  Jawaban j;
  if (s.minta.metode == "HEAD") {
    // Answered as a GET of the same page would be; only its body stays home.
    Permintaan get = s.minta;
    get.metode = "GET";
    j = aturan.layani(get);
  } else {
    j = aturan.layani(s.minta);
  }
  siapkan_kirim(s, std::move(j), aturan, false);
}

// The buffer grows with what arrives, never with what the head claims.
void mulai_badan(Sambungan& s, const AturanPeladen& aturan) {
  if (s.masuk.size() >= s.panjang_badan) return layani_lengkap(s, aturan);
  s.tahap = Tahap::badan;
  const auto kini = Jam::now();
  s.tenggat_badan = kini + BATAS_BADAN_DASAR + std::chrono::seconds(s.panjang_badan / LAJU_BADAN_MIN);
  s.tenggat = std::min(kini + BATAS_DIAM, s.tenggat_badan);
}

bool kepala_berulang(const Permintaan& m) {
  return std::any_of(std::begin(KEPALA_TUNGGAL), std::end(KEPALA_TUNGGAL), [&](std::string_view nama) {
    return std::count_if(m.kepala.begin(), m.kepala.end(), [&](const auto& k) { return k.first == nama; }) > 1;
  });
}

// The head is `s.masuk[0, akhir)`, its blank line ends at `sesudah`.
void kepala_lengkap(Sambungan& s, const AturanPeladen& aturan, std::size_t akhir, std::size_t sesudah) {
  bool tutup = false;
  if (!urai_kepala(std::string_view(s.masuk).substr(0, akhir), s.minta, tutup))
    return tolak(s, aturan, STATUS_TIDAK_SAH, "Permintaan tidak sah.");
  s.masuk.erase(0, sesudah);
  s.tutup_sesudah = tutup;
  if (kepala_berulang(s.minta)) return tolak(s, aturan, STATUS_TIDAK_SAH, "Kepala permintaan berulang.");
  if (s.minta.ada_kepala("transfer-encoding"))
    return tolak(s, aturan, STATUS_TIDAK_DIDUKUNG, "Badan permintaan harus berpanjang tetap.");
  const auto panjang = urai_panjang(s.minta.nilai_kepala("content-length"));
  if (!panjang) return tolak(s, aturan, STATUS_TIDAK_SAH, "Panjang badan permintaan tidak sah.");
  if (auto jawab = aturan.saring(s.minta)) return siapkan_kirim(s, std::move(*jawab), aturan, true);
  if (*panjang > MAKS_BADAN) return tolak(s, aturan, STATUS_BADAN_BESAR, "Badan permintaan terlalu besar.");
  s.panjang_badan = *panjang;
  mulai_badan(s, aturan);
}

// Looks for the end of the head in what has come so far, holding every line
// and the whole head to their limits while it is still incomplete.
void maju_kepala(Sambungan& s, const AturanPeladen& aturan) {
  for (;;) {
    const auto nl = s.masuk.find('\n', s.periksa);
    const std::size_t ujung = nl == std::string::npos ? s.masuk.size() : nl;
    if (ujung - s.awal_baris > MAKS_BARIS)
      return s.awal_baris == 0 ? tolak(s, aturan, STATUS_BARIS_BESAR, "Baris permintaan terlalu panjang.")
                               : tolak(s, aturan, STATUS_KEPALA_BESAR, "Baris kepala permintaan terlalu panjang.");
    if (ujung > MAKS_KEPALA) return tolak(s, aturan, STATUS_KEPALA_BESAR, "Kepala permintaan terlalu besar.");
    if (nl == std::string::npos) {
      s.periksa = s.masuk.size();
      return;
    }
    const std::size_t awal = s.awal_baris;
    const bool kosong = nl == awal || (nl == awal + 1 && s.masuk[awal] == '\r');
    if (kosong && awal == 0) return tolak(s, aturan, STATUS_TIDAK_SAH, "Permintaan tidak sah.");
    if (kosong) {
      s.periksa = s.awal_baris = 0;
      return kepala_lengkap(s, aturan, awal, nl + 1);
    }
    s.awal_baris = s.periksa = nl + 1;
  }
}

void mulai_kepala_berikut(Sambungan& s, const AturanPeladen& aturan) {
  s.tahap = Tahap::kepala;
  s.minta = {};
  s.keluar = {};
  s.keluar_kepala.clear();
  s.periksa = s.awal_baris = 0;
  s.panjang_badan = 0;
  s.kepala_mulai = !s.masuk.empty();
  s.tenggat = Jam::now() + (s.kepala_mulai ? BATAS_KEPALA : BATAS_DIAM);
  if (s.kepala_mulai) maju_kepala(s, aturan);
}

void baca(Sambungan& s, const AturanPeladen& aturan) {
  char potongan[POTONGAN_BACA];
  while (s.tahap != Tahap::tulis) {
    const ssize_t n = ::recv(s.fd, potongan, sizeof potongan, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
    if (n <= 0) {
      s.selesai = true;
      return;
    }
    s.masuk.append(potongan, static_cast<std::size_t>(n));
    s.aktif = Jam::now();
    if (s.tahap == Tahap::kepala) {
      if (!s.kepala_mulai) {
        s.kepala_mulai = true;
        s.tenggat = Jam::now() + BATAS_KEPALA;
      }
      maju_kepala(s, aturan);
    } else if (s.masuk.size() >= s.panjang_badan) {
      layani_lengkap(s, aturan);
    } else {
      s.tenggat = std::min(s.aktif + BATAS_DIAM, s.tenggat_badan);
    }
  }
}

void tulis(Sambungan& s, const AturanPeladen& aturan) {
  for (;;) {
    const std::size_t pk = s.keluar_kepala.size();
    const std::size_t total = pk + s.keluar.isi.size();
    if (s.terkirim >= total) break;
    iovec bagian[2];
    int jumlah = 0;
    if (s.terkirim < pk)
      bagian[jumlah++] = {s.keluar_kepala.data() + s.terkirim, pk - s.terkirim};
    const std::size_t dari_isi = s.terkirim > pk ? s.terkirim - pk : 0;
    if (dari_isi < s.keluar.isi.size())
      bagian[jumlah++] = {const_cast<char*>(s.keluar.isi.data()) + dari_isi, s.keluar.isi.size() - dari_isi};
    msghdr m{};
    m.msg_iov = bagian;
    m.msg_iovlen = static_cast<std::size_t>(jumlah);
    const ssize_t n = ::sendmsg(s.fd, &m, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
    if (n < 0) {
      s.selesai = true;
      return;
    }
    s.terkirim += static_cast<std::size_t>(n);
    s.tenggat = Jam::now() + BATAS_DIAM;
  }
  if (s.tutup_sesudah) {
    s.selesai = true;
    return;
  }
  mulai_kepala_berikut(s, aturan);
}

void terima(int fd_dengar, std::list<Sambungan>& daftar) {
  for (;;) {
    const int fd = ::accept4(fd_dengar, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      return;
    }
    if (daftar.size() >= MAKS_SAMBUNGAN) {
      auto tertua = daftar.end();
      for (auto it = daftar.begin(); it != daftar.end(); ++it)
        if (it->tahap != Tahap::tulis && !it->selesai && (tertua == daftar.end() || it->aktif < tertua->aktif))
          tertua = it;
      if (tertua == daftar.end()) {
        tutup_fd(fd);
        continue;
      }
      tutup_fd(tertua->fd);
      daftar.erase(tertua);
    }
    // Answers go out at once: with Nagle's delay a reply written in two parts
    // waits for the browser's delayed acknowledgement, about 40 ms a call.
    const int ya = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &ya, sizeof ya);
    Sambungan& s = daftar.emplace_back();
    s.fd = fd;
    s.aktif = Jam::now();
    s.tenggat = s.aktif + BATAS_DIAM;
  }
}

}  // namespace

std::string_view Permintaan::nilai_kepala(std::string_view nama) const {
  for (const auto& [n, v] : kepala)
    if (n == nama) return v;
  return {};
}

bool Permintaan::ada_kepala(std::string_view nama) const {
  return std::any_of(kepala.begin(), kepala.end(), [nama](const auto& k) { return k.first == nama; });
}

std::optional<std::string> Permintaan::parameter(std::string_view nama) const {
  std::string_view sisa = kueri;
  while (!sisa.empty()) {
    const auto dan = sisa.find('&');
    const std::string_view pasangan = sisa.substr(0, dan);
    const auto sama = pasangan.find('=');
    if (urai_persen(pasangan.substr(0, sama), true) == nama)
      return sama == std::string_view::npos ? std::string() : urai_persen(pasangan.substr(sama + 1), true);
    if (dan == std::string_view::npos) break;
    sisa.remove_prefix(dan + 1);
  }
  return std::nullopt;
}

Jawaban jawaban_teks(int status, std::string teks, std::string mime) {
  auto pemilik = std::make_shared<const std::string>(std::move(teks));
  return Jawaban{status, std::move(mime), *pemilik, pemilik, {}};
}

std::optional<Pendengar> dengar_loopback() {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return std::nullopt;
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = 0;
  socklen_t panjang = sizeof a;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, ANTREAN_DENGAR) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &panjang) != 0) {
    tutup_fd(fd);
    return std::nullopt;
  }
  return Pendengar{fd, ntohs(a.sin_port)};
}

bool jalankan_peladen(int fd_dengar, int fd_henti, const AturanPeladen& aturan) {
  std::list<Sambungan> daftar;
  std::vector<pollfd> pfd;
  for (;;) {
    pfd.clear();
    pfd.push_back({fd_henti, POLLIN, 0});
    pfd.push_back({fd_dengar, POLLIN, 0});
    auto tenggat_terdekat = Jam::now() + std::chrono::milliseconds(JEDA_POLL_MAKS_MS);
    for (const Sambungan& s : daftar) {
      pfd.push_back({s.fd, static_cast<short>(s.tahap == Tahap::tulis ? POLLOUT : POLLIN), 0});
      tenggat_terdekat = std::min(tenggat_terdekat, s.tenggat);
    }
    const auto jeda = std::chrono::ceil<std::chrono::milliseconds>(tenggat_terdekat - Jam::now()).count();
    const int n = ::poll(pfd.data(), pfd.size(), static_cast<int>(std::max<decltype(jeda)>(jeda, 0)));
    if (n < 0 && errno != EINTR) return false;
    if (n > 0 && pfd[0].revents) break;
    std::size_t i = 2;
    for (Sambungan& s : daftar) {
      const short r = pfd[i++].revents;
      if (!r) continue;
      if (s.tahap == Tahap::tulis) {
        if (r & (POLLOUT | POLLERR | POLLHUP)) tulis(s, aturan);
      } else {
        baca(s, aturan);
      }
      // A refusal or an answer made while reading goes out at once.
      if (!s.selesai && s.tahap == Tahap::tulis) tulis(s, aturan);
    }
    const auto kini = Jam::now();
    for (auto it = daftar.begin(); it != daftar.end();) {
      if (it->selesai || kini >= it->tenggat) {
        tutup_fd(it->fd);
        it = daftar.erase(it);
      } else {
        ++it;
      }
    }
    if (n > 0 && pfd[1].revents) terima(fd_dengar, daftar);
  }
  for (Sambungan& s : daftar) tutup_fd(s.fd);
  return true;
}

}  // namespace aplikasi
