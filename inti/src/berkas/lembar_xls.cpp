// Excel 97-2003 workbooks (xls): the BIFF8 records of the compound file's
// "Workbook" stream, read from memory. Every length and offset in the file
// is checked against the bytes that are there before it is used.
#include <algorithm>
#include <bit>
#include <cctype>

#include "berkas/lembar_dalam.h"

namespace inti::lembar_dalam {

namespace {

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
  BIFF_FILEPASS = 0x002F,
  BIFF_CONTINUE = 0x003C,
  BIFF_BOUNDSHEET = 0x0085,
  BIFF_MULRK = 0x00BD,
  BIFF_RSTRING = 0x00D6,
  BIFF_XF = 0x00E0,
  BIFF_SST = 0x00FC,
  BIFF_LABELSST = 0x00FD,
  BIFF_NUMBER = 0x0203,
  BIFF_LABEL = 0x0204,
  BIFF_BOOLERR = 0x0205,
  BIFF_STRING = 0x0207,
  BIFF_RK = 0x027E,
  BIFF_FORMAT = 0x041E,
  BIFF_BOF = 0x0809,
  BIFF_ARRAY = 0x0221,
  BIFF_TABLE = 0x0236,
  BIFF_SHRFMLA = 0x04BC,
};
// BIFF8 sheets have 256 columns; a cell record past them is damage.
constexpr uint32_t MAKS_KOLOM_XLS = 256;
constexpr uint32_t VERSI_BIFF8 = 0x0600;
constexpr uint32_t JENIS_BOF_LEMBAR = 0x0010;
constexpr uint8_t JENIS_LEMBAR_KERJA = 0x00;  // BOUNDSHEET: worksheet or dialog sheet
// Bits of a string's flags byte.
constexpr uint8_t TEKS_GANDA = 0x01;
constexpr uint8_t TEKS_FONETIK = 0x04;
constexpr uint8_t TEKS_KAYA = 0x08;
constexpr std::size_t UKURAN_RUN_KAYA = 4;
// A sheet substream may hold chart substreams, each between its own BOF and EOF.
constexpr int KEDALAMAN_MAKS_SUBSTREAM = 16;

struct Rekaman {
  uint32_t jenis;
  std::string_view isi;
  std::size_t berikut;  // offset of the following record
};

std::optional<Rekaman> rekaman_di(std::string_view aliran, std::size_t p) {
  if (p > aliran.size() || aliran.size() - p < 4) return std::nullopt;
  const uint32_t panjang = u16_di(aliran, p + 2);
  if (aliran.size() - p - 4 < panjang) return std::nullopt;
  return Rekaman{u16_di(aliran, p), aliran.substr(p + 4, panjang), p + 4 + panjang};
}

// The body of a record from `awal` on, then the bodies of the CONTINUE
// records that follow it, read as one. Characters of a string that cross
// into the next body start there again with a fresh flags byte; anything
// else just runs on.
class AlurBersambung {
 public:
  AlurBersambung(std::string_view aliran, const Rekaman& r, std::size_t awal) {
    bagian_.push_back(r.isi.substr(std::min(awal, r.isi.size())));
    for (auto lanjut = rekaman_di(aliran, r.berikut); lanjut && lanjut->jenis == BIFF_CONTINUE;
         lanjut = rekaman_di(aliran, lanjut->berikut))
      bagian_.push_back(lanjut->isi);
  }

  bool u8(uint32_t& v) {
    if (!maju_bila_habis()) return false;
    v = static_cast<unsigned char>(bagian_[i_][p_++]);
    return true;
  }
  bool u16(uint32_t& v) {
    uint32_t a, b;
    if (!u8(a) || !u8(b)) return false;
    v = a | (b << 8);
    return true;
  }
  bool u32(uint32_t& v) {
    uint32_t a, b;
    if (!u16(a) || !u16(b)) return false;
    v = a | (b << 16);
    return true;
  }
  bool lewati(uint64_t n) {
    while (n > 0) {
      if (!maju_bila_habis()) return false;
      const uint64_t ambil = std::min<uint64_t>(n, bagian_[i_].size() - p_);
      p_ += static_cast<std::size_t>(ambil);
      n -= ambil;
    }
    return true;
  }
  // `n` characters, one or two bytes each as `ganda` says, into UTF-16 units.
  bool karakter(uint32_t n, bool ganda, std::u16string& out) {
    while (n > 0) {
      if (p_ == bagian_[i_].size()) {
        if (i_ + 1 >= bagian_.size()) return false;
        ++i_;
        p_ = 0;
        uint32_t bendera;
        if (!u8(bendera)) return false;
        ganda = bendera & TEKS_GANDA;
      }
      const std::string_view d = bagian_[i_];
      const std::size_t lebar = ganda ? 2 : 1;
      const std::size_t muat = std::min<std::size_t>(n, (d.size() - p_) / lebar);
      if (muat == 0) return false;  // half a character before the break
      for (std::size_t k = 0; k < muat; ++k)
        out.push_back(static_cast<char16_t>(ganda ? u16_di(d, p_ + k * 2) : static_cast<unsigned char>(d[p_ + k])));
      p_ += muat * lebar;
      n -= static_cast<uint32_t>(muat);
    }
    return true;
  }

 private:
  // Moves into the next body when the current one is used up.
  bool maju_bila_habis() {
    while (p_ == bagian_[i_].size()) {
      if (i_ + 1 >= bagian_.size()) return false;
      ++i_;
      p_ = 0;
    }
    return true;
  }

  std::vector<std::string_view> bagian_;
  std::size_t i_ = 0, p_ = 0;
};

// A BIFF8 string: its length (one or two bytes), a flags byte, and with
// `kaya` the counts of formatting runs and phonetic data that follow the
// characters and are skipped.
std::optional<std::string> baca_teks(AlurBersambung& a, bool panjang_16, bool kaya) {
  uint32_t panjang, bendera, jumlah_run = 0, ukuran_fonetik = 0;
  if (!(panjang_16 ? a.u16(panjang) : a.u8(panjang)) || !a.u8(bendera)) return std::nullopt;
  if (kaya && (bendera & TEKS_KAYA) && !a.u16(jumlah_run)) return std::nullopt;
  if (kaya && (bendera & TEKS_FONETIK) && !a.u32(ukuran_fonetik)) return std::nullopt;
  std::u16string unit;
  if (!a.karakter(panjang, bendera & TEKS_GANDA, unit)) return std::nullopt;
  if (!a.lewati(uint64_t{jumlah_run} * UKURAN_RUN_KAYA + ukuran_fonetik)) return std::nullopt;
  return utf8_dari_utf16(unit);
}

std::optional<std::string> teks_rekaman(std::string_view aliran, const Rekaman& r, std::size_t awal, bool panjang_16) {
  AlurBersambung a(aliran, r, awal);
  return baca_teks(a, panjang_16, false);
}

// The shared strings: a total and a unique count, then the strings, which
// run on through CONTINUE records. The counts are not trusted; the strings
// there are, are.
std::optional<std::vector<std::string>> baca_sst(std::string_view aliran, const Rekaman& r) {
  uint32_t total, unik;
  AlurBersambung a(aliran, r, 0);
  if (!a.u32(total) || !a.u32(unik)) return std::nullopt;
  std::vector<std::string> daftar;
  for (uint32_t i = 0; i < unik; ++i) {
    auto t = baca_teks(a, true, true);
    if (!t) break;  // fewer strings than claimed: the cells say whether that matters
    daftar.push_back(std::move(*t));
  }
  return daftar;
}

struct EntriLembar {
  std::string nama;
  uint32_t posisi;  // offset of the sheet's substream
};

struct BukuBiff {
  std::vector<EntriLembar> lembar;
  std::vector<std::string> sst;
  GayaAngka gaya;
};

// The workbook globals: from the first BOF to its EOF.
std::optional<BukuBiff> baca_global(std::string_view aliran) {
  auto bof = rekaman_di(aliran, 0);
  if (!bof || bof->jenis != BIFF_BOF || bof->isi.size() < 2 || u16_di(bof->isi, 0) != VERSI_BIFF8)
    return std::nullopt;  // older versions store texts in code pages and are not read
  BukuBiff buku;
  std::size_t p = bof->berikut;
  while (true) {
    auto r = rekaman_di(aliran, p);
    if (!r) return std::nullopt;
    p = r->berikut;
    const std::string_view d = r->isi;
    switch (r->jenis) {
      case BIFF_EOF: return buku;
      case BIFF_FILEPASS: return std::nullopt;  // encrypted
      case BIFF_BOUNDSHEET: {
        if (d.size() < 8) return std::nullopt;
        auto nama = teks_rekaman(aliran, *r, 6, false);
        if (!nama) return std::nullopt;
        if (static_cast<uint8_t>(d[5]) == JENIS_LEMBAR_KERJA) buku.lembar.push_back({std::move(*nama), u32_di(d, 0)});
        break;
      }
      case BIFF_SST: {
        auto sst = baca_sst(aliran, *r);
        if (!sst) return std::nullopt;
        buku.sst = std::move(*sst);
        break;
      }
      case BIFF_XF:
        if (d.size() >= 4) buku.gaya.format_sel.push_back(u16_di(d, 2));
        break;
      case BIFF_FORMAT:
        if (d.size() >= 2)
          if (auto kode = teks_rekaman(aliran, *r, 2, true)) buku.gaya.format_kustom[u16_di(d, 0)] = std::move(*kode);
        break;
      default: break;
    }
  }
}

bool rekaman_sel(uint32_t jenis) {
  switch (jenis) {
    case BIFF_LABELSST: case BIFF_LABEL: case BIFF_RSTRING: case BIFF_NUMBER:
    case BIFF_RK: case BIFF_MULRK: case BIFF_BOOLERR: case BIFF_FORMULA:
      return true;
    default:
      return false;
  }
}

NilaiSel nilai_angka(double x, uint32_t xf, const GayaAngka& gaya) {
  if (gaya.tanggal(xf)) return SelTanggal{x};
  return SelPecahan{x};
}

NilaiSel nilai_rk_bergaya(uint32_t rk, uint32_t xf, const GayaAngka& gaya) {
  const NilaiSel v = nilai_rk(rk);
  if (!gaya.tanggal(xf)) return v;
  if (const auto* n = std::get_if<SelBulat>(&v)) return SelTanggal{static_cast<double>(n->nilai)};
  return SelTanggal{std::get<SelPecahan>(v).nilai};
}

NilaiSel nilai_galat(uint8_t kode) { return SelGalat{galat_dari_kode(kode).value_or(JenisGalatSel::nilai)}; }

// Reads the cells of one worksheet substream into the builder. False when
// the substream is damaged or the builder is full.
bool baca_lembar(std::string_view aliran, std::size_t awal, const BukuBiff& buku, Penyusun& penyusun) {
  auto bof = rekaman_di(aliran, awal);
  if (!bof || bof->jenis != BIFF_BOF || bof->isi.size() < 4 || u16_di(bof->isi, 2) != JENIS_BOF_LEMBAR) return false;
  const GayaAngka& gaya = buku.gaya;
  std::size_t p = bof->berikut;
  int kedalaman = 1;
  std::optional<std::pair<uint32_t, uint32_t>> rumus_teks;  // the cell whose text a STRING record brings
  while (auto r = rekaman_di(aliran, p)) {
    p = r->berikut;
    const std::string_view d = r->isi;
    if (r->jenis == BIFF_BOF) {
      if (++kedalaman > KEDALAMAN_MAKS_SUBSTREAM) return false;
      continue;
    }
    if (r->jenis == BIFF_EOF) {
      if (--kedalaman == 0) return true;
      continue;
    }
    if (kedalaman != 1) continue;  // an embedded chart
    if (r->jenis == BIFF_STRING) {
      if (!rumus_teks) continue;
      auto t = teks_rekaman(aliran, *r, 0, true);
      if (!t || !penyusun.tambah(rumus_teks->first, rumus_teks->second, SelTeks{std::move(*t)})) return false;
      rumus_teks.reset();
      continue;
    }
    // Between a formula and its text only these may stand.
    if (r->jenis == BIFF_SHRFMLA || r->jenis == BIFF_ARRAY || r->jenis == BIFF_TABLE || r->jenis == BIFF_CONTINUE)
      continue;
    rumus_teks.reset();
    // Every cell record starts with its row, column and cell format.
    if (d.size() < 6) continue;
    const uint32_t baris = u16_di(d, 0), kolom = u16_di(d, 2), xf = u16_di(d, 4);
    std::optional<NilaiSel> nilai;
    if (rekaman_sel(r->jenis) && kolom >= MAKS_KOLOM_XLS) return false;
    switch (r->jenis) {
      case BIFF_LABELSST: {
        if (d.size() < 10) return false;
        const uint32_t i = u32_di(d, 6);
        if (i >= buku.sst.size()) return false;
        nilai = SelTeks{buku.sst[i]};
        break;
      }
      case BIFF_LABEL:
      case BIFF_RSTRING: {
        auto t = teks_rekaman(aliran, *r, 6, true);
        if (!t) return false;
        nilai = SelTeks{std::move(*t)};
        break;
      }
      case BIFF_NUMBER:
        if (d.size() < 14) return false;
        nilai = nilai_angka(double_di(d, 6), xf, gaya);
        break;
      case BIFF_RK:
        if (d.size() < 10) return false;
        nilai = nilai_rk_bergaya(u32_di(d, 6), xf, gaya);
        break;
      case BIFF_MULRK: {
        // A format and a number per column, then the last column.
        if (d.size() < 6 || (d.size() - 6) % 6 != 0) return false;
        for (std::size_t k = 0; 4 + k * 6 + 6 <= d.size() - 2; ++k)
          if (!penyusun.tambah(baris, kolom + k, nilai_rk_bergaya(u32_di(d, 4 + k * 6 + 2), u16_di(d, 4 + k * 6), gaya)))
            return false;
        break;
      }
      case BIFF_BOOLERR:
        if (d.size() < 8) return false;
        nilai = d[7] == 0 ? NilaiSel{SelBoolean{d[6] != 0}} : nilai_galat(static_cast<uint8_t>(d[6]));
        break;
      case BIFF_FORMULA:
        if (d.size() < 14) return false;
        // The cached result: a number, or a kind in its first byte when the last two are FFFF.
        if (u16_di(d, 12) != 0xFFFF) {
          nilai = nilai_angka(double_di(d, 6), xf, gaya);
          break;
        }
        switch (static_cast<unsigned char>(d[6])) {
          case 0: rumus_teks.emplace(baris, kolom); break;  // the text follows in a STRING record
          case 1: nilai = SelBoolean{d[8] != 0}; break;
          case 2: nilai = nilai_galat(static_cast<uint8_t>(d[8])); break;
          default: break;  // an empty text
        }
        break;
      default: break;
    }
    if (nilai && !penyusun.tambah(baris, kolom, *nilai)) return false;
  }
  return false;  // no EOF: the substream is cut short
}

}  // namespace

bool baca_xls(std::string_view isi, Penyusun& penyusun) {
  auto aliran = BerkasMajemuk(isi).aliran_buku();
  if (!aliran) return false;
  auto buku = baca_global(*aliran);
  if (!buku) return false;
  for (const auto& l : buku->lembar) {
    if (!penyusun.mulai(l.nama)) return true;
    if (penyusun.akhiri(baca_lembar(*aliran, l.posisi, *buku, penyusun))) return true;
  }
  return true;
}

}  // namespace inti::lembar_dalam
