/*
 * Handles the files a user picks: it suggests a file name, checks a destination, reads a file up
 * to a byte limit and replaces a file so that its old content survives a failure. The atomic write
 * puts the content under a temporary name beside the target, flushes it, and renames it over the
 * target as the last step. Write failures travel as optional text, where none means success. The
 * final message compares that text with two fixed strings to choose its wording, so the text of
 * errno must reach it unaltered.
 */
#include "berkas/ekspor.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unicode/utf8.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "dasar/base64.h"

namespace inti {

namespace {

constexpr std::string_view NAMA_CADANGAN = "Proyek";

bool diganti_spasi(UChar32 c) {
  switch (c) {
    case '\\': case '/': case ':': case '*': case '?': case '<': case '>': case '|': case '"':
      return true;
    default:
      return c < 32 || (c >= 127 && c <= 159);
  }
}

// A code point that UTF-8 cannot encode sets the flag, and then nothing at all is appended.
void tambah_utf8(std::string& s, UChar32 c) {
  char buf[U8_MAX_LENGTH];
  int32_t n = 0;
  UBool galat = false;
  U8_APPEND(reinterpret_cast<uint8_t*>(buf), n, U8_MAX_LENGTH, c, galat);
  if (!galat) s.append(buf, static_cast<std::size_t>(n));
}

}  // namespace

bool berkas_biasa(const std::string& jalur) {
  struct stat st;
  return ::stat(jalur.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::optional<std::string> alasan_tujuan_ditolak(const std::string& jalur) {
  struct stat st;
  // An existing target is judged by its own type alone; the folder is looked at only when stat
  // finds nothing at the path.
  if (::stat(jalur.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return "tujuan adalah folder, bukan berkas (" + jalur + ").";
    if (!S_ISREG(st.st_mode)) return teks_galat_sistem(GALAT_BUKAN_BERKAS_BIASA);
    return std::nullopt;
  }
  std::filesystem::path folder = std::filesystem::path(jalur).parent_path();
  // A bare name such as "a.xlsx" has an empty parent path, which stands for the current folder.
  if (folder.empty()) folder = ".";
  if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
    return "folder tujuan tidak ada (" + folder.string() + ").";
  return std::nullopt;
}

std::string teks_galat_sistem(int kode) {
  switch (kode) {
    // This value is no errno, so it must be caught before strerror sees it.
    case GALAT_BUKAN_BERKAS_BIASA: return "bukan berkas biasa";
    case ENOSPC:
    case EDQUOT: return std::string(TEKS_DISK_PENUH);
    case EFBIG: return std::string(TEKS_BATAS_UKURAN);
    case EACCES:
    case EPERM: return "tidak ada izin menulis di folder ini";
    case EROFS: return "disk hanya bisa dibaca";
    default: return std::strerror(kode);
  }
}

std::string pesan_gagal_tulis(std::string_view awalan, std::string_view galat) {
  // The whole text is compared: an error that a caller has already put words around would miss
  // these two cases and come out as the plain message.
  if (galat == TEKS_DISK_PENUH)
    return "Disk penuh: berkas tidak tersimpan dan berkas lama tetap utuh. Kosongkan ruang disk, lalu coba lagi.";
  if (galat == TEKS_BATAS_UKURAN)
    return "Berkas melebihi batas ukuran berkas di sistem ini: berkas tidak tersimpan dan berkas lama tetap utuh. "
           "Simpan ke disk atau folder lain.";
  return std::string(awalan) + std::string(galat);
}

std::string pesan_gagal_tulis_db(const GalatDb& g, int errno_sistem) {
  // The low byte of an SQLite result code is its primary code, so an extended code is matched by
  // its family.
  if ((g.kode & 0xff) == SQLITE_FULL) return pesan_gagal_tulis("", TEKS_DISK_PENUH);
  if (errno_sistem == EFBIG) return pesan_gagal_tulis("", TEKS_BATAS_UKURAN);
  return galat_db(g).pesan;
}

std::optional<std::string> baca_terbatas(const std::string& jalur, std::size_t batas, int& galat) {
  // Opening a FIFO for reading waits for a writer; without blocking, the
  // descriptor tells what the path is before anything is read.
  int fd = ::open(jalur.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    galat = errno;
    return std::nullopt;
  }
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    galat = GALAT_BUKAN_BERKAS_BIASA;
    ::close(fd);
    return std::nullopt;
  }
  std::string isi;
  char buf[65536];
  // Stops only once more than `batas` bytes are held, so it can overshoot by up to a buffer, which
  // the resize below cuts. With a `batas` of 10 and a file of 50 bytes, one read brings all 50 and
  // 11 are returned.
  while (isi.size() <= batas) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      galat = errno;
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    isi.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  if (isi.size() > batas + 1) isi.resize(batas + 1);
  return isi;
}

std::optional<std::string> tulis_semua(int fd, std::string_view isi) {
  while (!isi.empty()) {
    ssize_t n = ::write(fd, isi.data(), isi.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return teks_galat_sistem(errno);
    }
    // One write may take only part of the data; what is left goes out in the next round.
    isi.remove_prefix(static_cast<std::size_t>(n));
  }
  return std::nullopt;
}

std::string usulan_nama_berkas(std::string_view nama) {
  // Replace, then split at white space runs and join the pieces with one blank.
  std::string hasil;
  std::size_t jumlah = 0;
  bool spasi_tertunda = false;
  int32_t i = 0;
  const auto* p = reinterpret_cast<const uint8_t*>(nama.data());
  const auto n = static_cast<int32_t>(nama.size());
  while (i < n && jumlah < PANJANG_USULAN_MAKS) {
    UChar32 c;
    U8_NEXT_OR_FFFD(p, i, n, c);
    if (diganti_spasi(c) || spasi_unicode(static_cast<char32_t>(c))) {
      // The blank is only noted here and written before the next kept character. So " a / b" gives
      // "a b": the leading blank is dropped and the three characters in the middle become one.
      spasi_tertunda = !hasil.empty();
      continue;
    }
    if (spasi_tertunda) {
      hasil += ' ';
      ++jumlah;
      spasi_tertunda = false;
      if (jumlah == PANJANG_USULAN_MAKS) break;
    }
    tambah_utf8(hasil, c);
    ++jumlah;
  }
  if (hasil.empty()) return std::string(NAMA_CADANGAN);
  return hasil;
}

std::optional<std::string> sinkronkan_berkas(const std::filesystem::path& jalur) {
  int fd = ::open(jalur.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return teks_galat_sistem(errno);
  int rc = ::fsync(fd);
  // Closing may overwrite errno, so the value left by the flush is kept first.
  int e = errno;
  ::close(fd);
  if (rc != 0) return teks_galat_sistem(e);
  return std::nullopt;
}

std::optional<std::string> tulis_atomik(const std::filesystem::path& tujuan, std::string_view isi) {
  std::filesystem::path sementara = tujuan;
  sementara += AKHIRAN_SEMENTARA;
  auto gagal_bersihkan = [&](std::string galat) {
    ::unlink(sementara.c_str());
    return std::optional<std::string>(std::move(galat));
  };
  // Whatever lies at the temporary name (a FIFO would block the open) goes first.
  ::unlink(sementara.c_str());
  // With O_EXCL the open fails if something has appeared at the name since the unlink, instead of
  // writing into it.
  int fd = ::open(sementara.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return gagal_bersihkan(teks_galat_sistem(errno));
  auto g = tulis_semua(fd, isi);
  // The flush must precede the rename, or a power cut could leave the target's name on content
  // that never reached the disk.
  if (!g && ::fsync(fd) != 0) g = teks_galat_sistem(errno);
  // The descriptor is closed on every path; an error from closing counts only when no earlier one
  // is known.
  if (::close(fd) != 0 && !g) g = teks_galat_sistem(errno);
  if (g) return gagal_bersihkan(*g);
  if (std::rename(sementara.c_str(), tujuan.c_str()) != 0) return gagal_bersihkan(teks_galat_sistem(errno));
  return std::nullopt;
}

std::optional<std::string> tulis_berkas_ekspor(const std::filesystem::path& tujuan, std::string_view isi) {
  // Refused as a save is: the rename would put the workbook in place of a FIFO or device.
  if (auto alasan = alasan_tujuan_ditolak(tujuan.string())) return "Gagal menulis berkas: " + *alasan;
  if (auto g = tulis_atomik(tujuan, isi)) return pesan_gagal_tulis("Gagal menulis berkas (mungkin sedang dibuka di Excel?): ", *g);
  return std::nullopt;
}

Hasil<std::string> baca_gambar(const std::string& jalur) {
  int galat = 0;
  // A file that is too big comes back one byte over the limit, which is what the size check below
  // looks for.
  auto isi = baca_terbatas(jalur, UKURAN_GAMBAR_MAKS, galat);
  if (!isi) return gagal("Gambar tidak bisa dibaca: " + teks_galat_sistem(galat));
  if (isi->size() > UKURAN_GAMBAR_MAKS)
    return gagal("Gambar terlalu besar (paling besar 4 MB). Perkecil dulu ukurannya.");
  auto mime = kenali_gambar(*isi);
  if (!mime) return gagal("Gambar harus JPG, PNG, atau WebP.");
  return "data:" + std::string(*mime) + ";base64," + base64_kode(*isi);
}

}  // namespace inti
