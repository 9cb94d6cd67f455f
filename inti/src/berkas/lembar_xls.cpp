// Excel 97-2003 workbooks (xls) through freexl, which reads only from a
// path: the bytes go to a private temporary file that is removed again.
//
// freexl leaves holes that a scan of our own fills before it runs: it sizes
// every sheet's cell table from the sheet's own DIMENSIONS record at open (a
// 9 KB file can claim a gigabyte), it hands formula results, booleans and
// errors over as empty cells, and dates only as texts. The scan reads the
// compound file and the BIFF records for just those.
#include <fcntl.h>
#include <freexl.h>
#include <unistd.h>

#include <bit>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <set>

#include "berkas/lembar_dalam.h"

namespace inti::lembar_dalam {

namespace {

class BerkasSementara {
 public:
  explicit BerkasSementara(std::string_view isi) {
    std::error_code ec;
    auto folder = std::filesystem::temp_directory_path(ec);
    if (ec) return;
    std::string pola = (folder / "poltevra-xls-XXXXXX").string();
    int fd = mkstemp(pola.data());
    if (fd < 0) return;
    jalur_ = pola;
    bool ok = true;
    for (std::size_t tulis = 0; tulis < isi.size();) {
      ssize_t n = ::write(fd, isi.data() + tulis, isi.size() - tulis);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        ok = false;
        break;
      }
      tulis += static_cast<std::size_t>(n);
    }
    ok = ::close(fd) == 0 && ok;
    siap_ = ok;
  }
  ~BerkasSementara() {
    if (!jalur_.empty()) std::remove(jalur_.c_str());
  }
  BerkasSementara(const BerkasSementara&) = delete;
  BerkasSementara& operator=(const BerkasSementara&) = delete;

  bool siap() const { return siap_; }
  const std::string& jalur() const { return jalur_; }

 private:
  std::string jalur_;
  bool siap_ = false;
};

class BukuFreexl {
 public:
  explicit BukuFreexl(const std::string& jalur) : ok_(freexl_open(jalur.c_str(), &h_) == FREEXL_OK) {}
  // The library wants its handle closed even after a failed open.
  ~BukuFreexl() {
    if (h_) freexl_close(h_);
  }
  BukuFreexl(const BukuFreexl&) = delete;
  BukuFreexl& operator=(const BukuFreexl&) = delete;
  const void* h() const { return ok_ ? h_ : nullptr; }

 private:
  const void* h_ = nullptr;
  bool ok_;
};

// ---------------------------------------------------------------- compound file

// Little-endian reads that answer 0 past the end; callers check bounds first.
uint32_t u16_di(std::string_view d, std::size_t p) {
  if (p + 2 > d.size()) return 0;
  return static_cast<uint32_t>(static_cast<unsigned char>(d[p])) |
         (static_cast<uint32_t>(static_cast<unsigned char>(d[p + 1])) << 8);
}
uint32_t u32_di(std::string_view d, std::size_t p) {
  if (p + 4 > d.size()) return 0;
  return u16_di(d, p) | (u16_di(d, p + 2) << 16);
}

double double_di(std::string_view d, std::size_t p) {
  return std::bit_cast<double>(static_cast<uint64_t>(u32_di(d, p)) | (static_cast<uint64_t>(u32_di(d, p + 4)) << 32));
}

constexpr uint32_t SEKTOR_AKHIR = 0xFFFFFFFE;
constexpr std::size_t UKURAN_KEPALA_CFB = 512;
constexpr std::size_t DIFAT_DI_KEPALA = 109;
constexpr std::size_t UKURAN_ENTRI_DIREKTORI = 128;
constexpr uint8_t JENIS_ALIRAN = 2;

// The "Workbook" (or older "Book") stream of an OLE2 compound file.
class BerkasMajemuk {
 public:
  explicit BerkasMajemuk(std::string_view d) : d_(d) {}

  std::optional<std::string> aliran_buku() {
    if (d_.size() < UKURAN_KEPALA_CFB || u16_di(d_, 0x1C) != 0xFFFE) return std::nullopt;
    const uint32_t geser = u16_di(d_, 0x1E), geser_mini = u16_di(d_, 0x20);
    if ((geser != 9 && geser != 12) || geser_mini != 6) return std::nullopt;
    sektor_ = std::size_t{1} << geser;
    sektor_mini_ = std::size_t{1} << geser_mini;
    batas_mini_ = u32_di(d_, 0x38);
    if (!baca_fat()) return std::nullopt;
    auto direktori = rantai(fat_, u32_di(d_, 0x30), sektor_, nullptr, std::nullopt);
    if (!direktori) return std::nullopt;
    auto fat_mini_bytes = rantai(fat_, u32_di(d_, 0x3C), sektor_, nullptr, std::nullopt);
    if (!fat_mini_bytes) return std::nullopt;
    for (std::size_t p = 0; p + 4 <= fat_mini_bytes->size(); p += 4) fat_mini_.push_back(u32_di(*fat_mini_bytes, p));

    std::optional<std::string> aliran_mini;
    for (std::size_t e = 0; e + UKURAN_ENTRI_DIREKTORI <= direktori->size(); e += UKURAN_ENTRI_DIREKTORI) {
      std::string_view entri(direktori->data() + e, UKURAN_ENTRI_DIREKTORI);
      const uint64_t ukuran = u32_di(entri, 0x78);
      const uint32_t awal = u32_di(entri, 0x74);
      if (e == 0) {  // the root entry holds the mini stream
        aliran_mini = rantai(fat_, awal, sektor_, nullptr, ukuran);
        if (!aliran_mini) return std::nullopt;
        continue;
      }
      if (static_cast<uint8_t>(entri[0x42]) != JENIS_ALIRAN) continue;
      const std::string nama = nama_entri(entri);
      if (nama != "workbook" && nama != "book") continue;
      if (ukuran > d_.size()) return std::nullopt;
      if (ukuran < batas_mini_) {
        if (!aliran_mini) return std::nullopt;
        return rantai(fat_mini_, awal, sektor_mini_, &*aliran_mini, ukuran);
      }
      return rantai(fat_, awal, sektor_, nullptr, ukuran);
    }
    return std::nullopt;
  }

 private:
  // The entry's name in lower case; only ASCII names matter here.
  static std::string nama_entri(std::string_view entri) {
    const uint32_t panjang = std::min<uint32_t>(u16_di(entri, 0x40), 64);
    std::string nama;
    for (uint32_t i = 0; i + 1 < panjang; i += 2) {
      const uint32_t c = u16_di(entri, i);
      if (c == 0) break;
      nama.push_back(c < 0x80 ? static_cast<char>(std::tolower(static_cast<int>(c))) : '?');
    }
    return nama;
  }

  bool baca_fat() {
    std::vector<uint32_t> sektor_fat;
    for (std::size_t i = 0; i < DIFAT_DI_KEPALA; ++i) {
      const uint32_t s = u32_di(d_, 0x4C + i * 4);
      if (s < SEKTOR_AKHIR) sektor_fat.push_back(s);
    }
    uint32_t difat = u32_di(d_, 0x44);
    const std::size_t per_sektor = sektor_ / 4;
    for (std::size_t langkah = 0; difat < SEKTOR_AKHIR; ++langkah) {
      if (langkah > jumlah_sektor()) return false;
      const std::size_t p = posisi(difat);
      if (p + sektor_ > d_.size()) return false;
      for (std::size_t i = 0; i + 1 < per_sektor; ++i) {
        const uint32_t s = u32_di(d_, p + i * 4);
        if (s < SEKTOR_AKHIR) sektor_fat.push_back(s);
      }
      difat = u32_di(d_, p + (per_sektor - 1) * 4);
    }
    if (sektor_fat.size() > jumlah_sektor()) return false;
    for (uint32_t s : sektor_fat) {
      const std::size_t p = posisi(s);
      if (p + sektor_ > d_.size()) return false;
      for (std::size_t i = 0; i < per_sektor; ++i) fat_.push_back(u32_di(d_, p + i * 4));
    }
    return true;
  }

  std::size_t jumlah_sektor() const { return d_.size() / sektor_; }
  std::size_t posisi(uint32_t s) const { return (static_cast<std::size_t>(s) + 1) * sektor_; }

  // Follows a sector chain; `dasar` is the mini stream for mini sectors.
  // With a size the chain must reach it; without one it is read whole.
  std::optional<std::string> rantai(const std::vector<uint32_t>& tabel, uint32_t awal, std::size_t ukuran_sektor,
                                    const std::string* dasar, std::optional<uint64_t> ukuran) const {
    const std::string_view sumber = dasar ? std::string_view(*dasar) : d_;
    std::string out;
    uint32_t s = awal;
    // A sound chain visits no sector twice, so it is never longer than the
    // sectors there are; a looping one would otherwise grow without end.
    const std::size_t maks_langkah = sumber.size() / ukuran_sektor;
    for (std::size_t langkah = 0; s < SEKTOR_AKHIR && (!ukuran || out.size() < *ukuran); ++langkah) {
      if (s >= tabel.size() || langkah >= maks_langkah) return std::nullopt;
      const std::size_t p = dasar ? static_cast<std::size_t>(s) * ukuran_sektor : posisi(s);
      if (p + ukuran_sektor > sumber.size()) return std::nullopt;
      out.append(sumber.substr(p, ukuran_sektor));
      s = tabel[s];
    }
    if (ukuran) {
      if (out.size() < *ukuran) return std::nullopt;
      out.resize(static_cast<std::size_t>(*ukuran));
    }
    return out;
  }

  std::string_view d_;
  std::size_t sektor_ = 512, sektor_mini_ = 64;
  uint32_t batas_mini_ = 4096;
  std::vector<uint32_t> fat_, fat_mini_;
};

// ---------------------------------------------------------------- BIFF records

enum : uint32_t {
  BIFF_FORMULA = 0x0006,
  BIFF_EOF = 0x000A,
  BIFF_CONTINUE = 0x003C,
  BIFF_BOUNDSHEET = 0x0085,
  BIFF_XF = 0x00E0,
  BIFF_DIMENSIONS = 0x0200,
  BIFF_MULRK = 0x00BD,
  BIFF_NUMBER = 0x0203,
  BIFF_BOOLERR = 0x0205,
  BIFF_RK = 0x027E,
  BIFF_STRING = 0x0207,
  BIFF_FORMAT = 0x041E,
  BIFF_BOF = 0x0809,
};
constexpr uint32_t VERSI_BIFF8 = 0x0600;
constexpr std::size_t UKURAN_DIMENSIONS_BIFF8 = 14;

struct Rekaman {
  uint32_t jenis;
  std::string_view isi;
  std::size_t berikut;  // offset of the following record
};

std::optional<Rekaman> rekaman_di(std::string_view aliran, std::size_t p) {
  if (p + 4 > aliran.size()) return std::nullopt;
  const uint32_t panjang = u16_di(aliran, p + 2);
  if (p + 4 + panjang > aliran.size()) return std::nullopt;
  return Rekaman{u16_di(aliran, p), aliran.substr(p + 4, panjang), p + 4 + panjang};
}

// A BIFF8 string whose characters may run on into CONTINUE records, each
// of which starts with a fresh flags byte.
std::optional<std::string> teks_biff8(std::string_view aliran, const Rekaman& r, std::size_t awal, bool panjang_16) {
  std::string_view isi = r.isi.substr(std::min(awal, r.isi.size()));
  const std::size_t lebar_panjang = panjang_16 ? 2 : 1;
  if (isi.size() < lebar_panjang + 1) return std::nullopt;
  uint32_t sisa = panjang_16 ? u16_di(isi, 0) : static_cast<unsigned char>(isi[0]);
  bool ganda = static_cast<unsigned char>(isi[lebar_panjang]) & 1;
  isi.remove_prefix(lebar_panjang + 1);
  std::u16string unit;
  std::size_t berikut = r.berikut;
  while (sisa > 0) {
    const std::size_t lebar = ganda ? 2 : 1;
    const std::size_t muat = std::min<std::size_t>(sisa, isi.size() / lebar);
    for (std::size_t i = 0; i < muat; ++i)
      unit.push_back(static_cast<char16_t>(ganda ? u16_di(isi, i * 2) : static_cast<unsigned char>(isi[i])));
    sisa -= static_cast<uint32_t>(muat);
    if (sisa == 0) break;
    auto lanjut = rekaman_di(aliran, berikut);
    if (!lanjut || lanjut->jenis != BIFF_CONTINUE || lanjut->isi.empty()) return std::nullopt;
    ganda = static_cast<unsigned char>(lanjut->isi[0]) & 1;
    isi = lanjut->isi.substr(1);
    berikut = lanjut->berikut;
  }
  std::string out;
  for (std::size_t i = 0; i < unit.size(); ++i) {
    uint32_t c = unit[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < unit.size() && unit[i + 1] >= 0xDC00 && unit[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (unit[i + 1] - 0xDC00u);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    tambah_utf8(out, c);
  }
  return out;
}

struct SelTambahan {
  uint32_t baris;
  uint32_t kolom;
  NilaiSel nilai;
};

struct LembarBiff {
  std::string nama;
  uint32_t posisi;  // offset of the sheet's substream
  std::vector<SelTambahan> tambahan;
};

struct PindaiBiff {
  std::vector<LembarBiff> lembar;
  // The sheet whose DIMENSIONS record took the claimed cells past the cap.
  std::optional<std::string> terlalu_besar;
};

// freexl allocates rows x columns for every DIMENSIONS record it meets,
// wherever it stands in the stream; all of them are added up here. The
// name is that of the sheet whose substream holds the record.
std::optional<std::string> klaim_berlebih(std::string_view aliran, bool biff8, const std::vector<LembarBiff>& lembar) {
  uint64_t total = 0;
  std::size_t berikut = 0;
  while (auto r = rekaman_di(aliran, berikut)) {
    const std::size_t p = berikut;
    berikut = r->berikut;
    if (r->jenis != BIFF_DIMENSIONS) continue;
    const std::string_view d = r->isi;
    const bool lebar = biff8 && d.size() >= UKURAN_DIMENSIONS_BIFF8;
    total += static_cast<uint64_t>(lebar ? u32_di(d, 4) : u16_di(d, 2)) * (lebar ? u16_di(d, 10) : u16_di(d, 6));
    if (total <= MAKS_SEL_BACAAN) continue;
    std::string nama;
    uint32_t terdekat = 0;
    for (const auto& l : lembar)
      if (l.posisi <= p && l.posisi >= terdekat) {
        terdekat = l.posisi;
        nama = l.nama;
      }
    return nama;
  }
  return std::nullopt;
}

SelTanggal tanggal_rk(uint32_t rk) {
  const NilaiSel v = nilai_rk(rk);
  if (const auto* n = std::get_if<SelBulat>(&v)) return {static_cast<double>(n->nilai)};
  return {std::get<SelPecahan>(v).nilai};
}

// Formula results, booleans and errors of one sheet substream, and the
// exact serials of date cells (freexl gives those as texts, to the second
// and without the time when the format shows none).
bool pindai_lembar(std::string_view aliran, std::size_t awal, bool biff8, const GayaAngka& gaya, LembarBiff& l) {
  auto bof = rekaman_di(aliran, awal);
  if (!bof || bof->jenis != BIFF_BOF) return false;
  std::size_t p = bof->berikut;
  bool teks_tertunda = false;
  uint32_t baris_tertunda = 0, kolom_tertunda = 0;
  while (auto r = rekaman_di(aliran, p)) {
    p = r->berikut;
    const std::string_view d = r->isi;
    if (r->jenis == BIFF_EOF) return true;
    if (r->jenis == BIFF_FORMULA && d.size() >= 14) {
      const uint32_t baris = u16_di(d, 0), kolom = u16_di(d, 2), xf = u16_di(d, 4);
      teks_tertunda = false;
      if (u16_di(d, 12) != 0xFFFF) {
        const double x = double_di(d, 6);
        l.tambahan.push_back({baris, kolom, gaya.tanggal(xf) ? NilaiSel{SelTanggal{x}} : NilaiSel{SelPecahan{x}}});
        continue;
      }
      switch (static_cast<unsigned char>(d[6])) {
        case 0:  // the text follows in a STRING record
          teks_tertunda = true;
          baris_tertunda = baris;
          kolom_tertunda = kolom;
          break;
        case 1: l.tambahan.push_back({baris, kolom, SelBoolean{d[8] != 0}}); break;
        case 2: {
          auto g = galat_dari_kode(static_cast<uint8_t>(d[8]));
          l.tambahan.push_back({baris, kolom, SelGalat{g.value_or(JenisGalatSel::nilai)}});
          break;
        }
        default: break;  // an empty text
      }
    } else if (r->jenis == BIFF_STRING && teks_tertunda) {
      teks_tertunda = false;
      if (!biff8) continue;  // older texts are in a code page freexl knows, we do not
      auto t = teks_biff8(aliran, *r, 0, true);
      if (!t) return false;
      l.tambahan.push_back({baris_tertunda, kolom_tertunda, SelTeks{std::move(*t)}});
    } else if (r->jenis == BIFF_NUMBER && d.size() >= 14 && gaya.tanggal(u16_di(d, 4))) {
      l.tambahan.push_back({u16_di(d, 0), u16_di(d, 2), SelTanggal{double_di(d, 6)}});
    } else if (r->jenis == BIFF_RK && d.size() >= 10 && gaya.tanggal(u16_di(d, 4))) {
      l.tambahan.push_back({u16_di(d, 0), u16_di(d, 2), tanggal_rk(u32_di(d, 6))});
    } else if (r->jenis == BIFF_MULRK && d.size() >= 6) {
      // Row, first column, then a format and a number per column.
      const uint32_t baris = u16_di(d, 0), kolom = u16_di(d, 2);
      for (std::size_t i = 0; 4 + i * 6 + 6 <= d.size() - 2; ++i)
        if (gaya.tanggal(u16_di(d, 4 + i * 6)))
          l.tambahan.push_back({baris, static_cast<uint32_t>(kolom + i), tanggal_rk(u32_di(d, 4 + i * 6 + 2))});
    } else if (r->jenis == BIFF_BOOLERR && d.size() >= 8) {
      const uint32_t baris = u16_di(d, 0), kolom = u16_di(d, 2);
      if (d[7] == 0) {
        l.tambahan.push_back({baris, kolom, SelBoolean{d[6] != 0}});
      } else {
        auto g = galat_dari_kode(static_cast<uint8_t>(d[6]));
        l.tambahan.push_back({baris, kolom, SelGalat{g.value_or(JenisGalatSel::nilai)}});
      }
    }
    if (l.tambahan.size() > MAKS_SEL_BACAAN) return false;
  }
  return false;  // no EOF: the substream is cut short
}

std::optional<PindaiBiff> pindai_biff(std::string_view isi) {
  auto aliran_ada = BerkasMajemuk(isi).aliran_buku();
  if (!aliran_ada) return std::nullopt;
  const std::string_view aliran = *aliran_ada;
  auto bof = rekaman_di(aliran, 0);
  if (!bof || bof->jenis != BIFF_BOF || bof->isi.size() < 2) return std::nullopt;
  const bool biff8 = u16_di(bof->isi, 0) == VERSI_BIFF8;

  PindaiBiff hasil;
  GayaAngka gaya;
  std::size_t p = bof->berikut;
  while (true) {
    auto r = rekaman_di(aliran, p);
    if (!r) return std::nullopt;
    p = r->berikut;
    if (r->jenis == BIFF_EOF) break;
    const std::string_view d = r->isi;
    if (r->jenis == BIFF_BOUNDSHEET && d.size() >= 8) {
      std::optional<std::string> nama;
      if (biff8) {
        nama = teks_biff8(aliran, *r, 6, false);
      } else {
        const std::size_t n = static_cast<unsigned char>(d[6]);
        if (7 + n <= d.size()) nama = std::string(d.substr(7, n));
      }
      if (!nama) return std::nullopt;
      hasil.lembar.push_back({std::move(*nama), u32_di(d, 0), {}});
    } else if (r->jenis == BIFF_XF && d.size() >= 4) {
      gaya.format_sel.push_back(u16_di(d, 2));
    } else if (r->jenis == BIFF_FORMAT && biff8 && d.size() >= 2) {
      if (auto kode = teks_biff8(aliran, *r, 2, true)) gaya.format_kustom[u16_di(d, 0)] = std::move(*kode);
    }
  }
  hasil.terlalu_besar = klaim_berlebih(aliran, biff8, hasil.lembar);
  if (hasil.terlalu_besar) return hasil;
  for (auto& l : hasil.lembar) {
    // A sheet the scan cannot follow gets nothing extra; freexl decides
    // whether it is readable at all.
    if (!pindai_lembar(aliran, l.posisi, biff8, gaya, l)) l.tambahan.clear();
  }
  return hasil;
}

// Days from 1970-01-01 of a proleptic Gregorian date.
int64_t hari_sipil(int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const auto yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

bool ambil_angka(std::string_view& s, std::size_t panjang, unsigned& v) {
  if (s.size() < panjang) return false;
  auto r = std::from_chars(s.data(), s.data() + panjang, v);
  if (r.ec != std::errc() || r.ptr != s.data() + panjang) return false;
  s.remove_prefix(panjang);
  return true;
}

bool lewati(std::string_view& s, char c) {
  if (s.empty() || s[0] != c) return false;
  s.remove_prefix(1);
  return true;
}

// freexl hands dates over as texts; the workbook stored a serial number.
// "YYYY-MM-DD", "YYYY-MM-DD HH:MM:SS" or "HH:MM:SS" back to that serial.
std::optional<double> serial_dari_teks(std::string_view s, bool sistem_1904) {
  double hari = 0;
  unsigned y, m, d, jam, menit, detik;
  if (s.size() >= 10 && s[4] == '-') {
    if (!ambil_angka(s, 4, y) || !lewati(s, '-') || !ambil_angka(s, 2, m) || !lewati(s, '-') || !ambil_angka(s, 2, d) ||
        m < 1 || m > 12 || d < 1 || d > 31)
      return std::nullopt;
    const int64_t h = hari_sipil(y, m, d);
    int64_t dasar;
    if (sistem_1904)
      dasar = hari_sipil(1904, 1, 1);
    else  // the 1900 system counts a 29 February 1900 that never was
      dasar = h >= hari_sipil(1900, 3, 1) ? hari_sipil(1899, 12, 30) : hari_sipil(1899, 12, 31);
    hari = static_cast<double>(h - dasar);
    if (s.empty()) return hari;
    if (!lewati(s, ' ')) return std::nullopt;
  }
  if (!ambil_angka(s, 2, jam) || !lewati(s, ':') || !ambil_angka(s, 2, menit) || !lewati(s, ':') ||
      !ambil_angka(s, 2, detik) || !s.empty())
    return std::nullopt;
  return hari + static_cast<double>(jam * 3600 + menit * 60 + detik) / 86400.0;
}

std::optional<NilaiSel> nilai_freexl(const FreeXL_CellValue& c, bool sistem_1904) {
  switch (c.type) {
    case FREEXL_CELL_NULL: return SelKosong{};
    case FREEXL_CELL_INT: return SelBulat{c.value.int_value};
    case FREEXL_CELL_DOUBLE: return SelPecahan{c.value.double_value};
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT: return SelTeks{c.value.text_value ? c.value.text_value : ""};
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
    case FREEXL_CELL_TIME: {
      if (!c.value.text_value) return std::nullopt;
      auto x = serial_dari_teks(c.value.text_value, sistem_1904);
      if (!x) return std::nullopt;
      return SelTanggal{*x};
    }
    default: return std::nullopt;
  }
}

// False when the sheet cannot be read or the budget ran out.
bool baca_lembar_aktif(const void* h, bool sistem_1904, const std::vector<SelTambahan>& tambahan, Penyusun& penyusun) {
  unsigned int baris = 0;
  unsigned short kolom = 0;
  if (freexl_worksheet_dimensions(h, &baris, &kolom) != FREEXL_OK) return false;
  for (unsigned int r = 0; r < baris; ++r) {
    for (unsigned short c = 0; c < kolom; ++c) {
      FreeXL_CellValue sel;
      if (freexl_get_cell_value(h, r, c, &sel) != FREEXL_OK) return false;
      auto v = nilai_freexl(sel, sistem_1904);
      if (!v) return false;
      if (!penyusun.tambah(r, c, *v)) return false;
    }
  }
  // freexl left these cells empty.
  for (const auto& t : tambahan)
    if (!penyusun.tambah(t.baris, t.kolom, t.nilai)) return false;
  return true;
}

}  // namespace

bool baca_xls(std::string_view isi, Penyusun& penyusun) {
  auto pindai = pindai_biff(isi);
  if (!pindai) return false;
  if (pindai->terlalu_besar) {
    penyusun.tandai_penuh(*pindai->terlalu_besar);
    return true;
  }
  BerkasSementara berkas(isi);
  if (!berkas.siap()) return false;
  BukuFreexl buku(berkas.jalur());
  const void* h = buku.h();
  if (!h) return false;
  unsigned int jumlah = 0, mode_tanggal = FREEXL_BIFF_DATEMODE_1900;
  if (freexl_get_info(h, FREEXL_BIFF_SHEET_COUNT, &jumlah) != FREEXL_OK) return false;
  freexl_get_info(h, FREEXL_BIFF_DATEMODE, &mode_tanggal);
  const bool sistem_1904 = mode_tanggal == FREEXL_BIFF_DATEMODE_1904;
  std::set<std::size_t> terpakai;
  static const std::vector<SelTambahan> tanpa_tambahan;
  for (unsigned int i = 0; i < jumlah && i <= UINT16_MAX; ++i) {
    const auto indeks = static_cast<unsigned short>(i);
    const char* nama = nullptr;
    if (freexl_get_worksheet_name(h, indeks, &nama) != FREEXL_OK) continue;
    penyusun.mulai(nama ? nama : "");
    // Our scan and freexl agree on sheets by name.
    const std::vector<SelTambahan>* tambahan = &tanpa_tambahan;
    for (std::size_t j = 0; j < pindai->lembar.size(); ++j)
      if (!terpakai.count(j) && pindai->lembar[j].nama == (nama ? nama : "")) {
        terpakai.insert(j);
        tambahan = &pindai->lembar[j].tambahan;
        break;
      }
    const bool ok = freexl_select_active_worksheet(h, indeks) == FREEXL_OK &&
                    baca_lembar_aktif(h, sistem_1904, *tambahan, penyusun);
    if (penyusun.akhiri(ok)) return true;
  }
  return true;
}

}  // namespace inti::lembar_dalam
