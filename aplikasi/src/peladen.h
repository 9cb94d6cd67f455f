// A small HTTP/1.1 server for the loopback harness: one thread polling every
// connection, so a client that trickles or floods its request never holds up
// another. A request head must arrive whole within a few seconds and within
// fixed line and head sizes; the harness checks it before any body is read.
// A body must arrive whole within a deadline set by its length.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace aplikasi {

using DaftarKepala = std::vector<std::pair<std::string, std::string>>;

struct Permintaan {
  std::string metode;
  std::string jalur;  // percent-decoded, without the query
  std::string kueri;  // as sent, after "?"
  DaftarKepala kepala;  // names in lower case, in the order sent
  std::string badan;

  // The first header of that name (given in lower case); empty when absent.
  std::string_view nilai_kepala(std::string_view nama) const;
  bool ada_kepala(std::string_view nama) const;
  // The first query parameter of that name, decoded.
  std::optional<std::string> parameter(std::string_view nama) const;
};

struct Jawaban {
  int status = 200;
  std::string mime;
  std::string_view isi;
  std::shared_ptr<const std::string> pemilik;  // keeps `isi` alive when it is not static
  DaftarKepala kepala;
};

// An answer owning its text.
Jawaban jawaban_teks(int status, std::string teks, std::string mime);

struct AturanPeladen {
  // Runs once a head is complete, before any byte of its body is read; an
  // answer here refuses the request and ends the connection.
  std::function<std::optional<Jawaban>(const Permintaan&)> saring;
  std::function<Jawaban(const Permintaan&)> layani;
  DaftarKepala kepala_tetap;  // sent with every answer
};

struct Pendengar {
  int fd = -1;
  int port = 0;
};

// A listening socket on 127.0.0.1 at a free port.
std::optional<Pendengar> dengar_loopback();

// Serves until `fd_henti` becomes readable (true) or polling fails (false).
bool jalankan_peladen(int fd_dengar, int fd_henti, const AturanPeladen& aturan);

}  // namespace aplikasi
