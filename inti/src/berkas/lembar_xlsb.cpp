// Binary workbooks (xlsb): the same package as xlsx, but workbook, shared
// strings, styles and sheets are streams of binary records.
#include <bit>
#include <type_traits>

#include "berkas/lembar_dalam.h"

namespace inti::lembar_dalam {

namespace {

// Record types used here.
enum : uint32_t {
  REK_BARIS = 0x0000,
  REK_SEL_KOSONG = 0x0001,
  REK_SEL_RK = 0x0002,
  REK_SEL_GALAT = 0x0003,
  REK_SEL_BOOL = 0x0004,
  REK_SEL_REAL = 0x0005,
  REK_SEL_TEKS = 0x0006,
  REK_SEL_ISST = 0x0007,
  REK_RUMUS_TEKS = 0x0008,
  REK_RUMUS_ANGKA = 0x0009,
  REK_RUMUS_BOOL = 0x000A,
  REK_RUMUS_GALAT = 0x000B,
  // Compact cells without a column: they follow the previous cell.
  REK_PENDEK_KOSONG = 0x000C,
  REK_PENDEK_ISST = 0x0012,
  REK_SST_ITEM = 0x0013,
  REK_SEL_TEKS_KAYA = 0x003E,
  REK_FORMAT = 0x002C,
  REK_XF = 0x002F,
  REK_AWAL_BUKU = 0x0083,
  REK_LEMBAR_BUKU = 0x009C,
  REK_AWAL_XF_SEL = 0x0269,
  REK_AKHIR_XF_SEL = 0x026A,
};
// The distance is 0x0C - 0x01 = 11, so the compact type 0x12 maps to 0x07, REK_SEL_ISST.
constexpr uint32_t SELISIH_PENDEK = REK_PENDEK_KOSONG - REK_SEL_KOSONG;
// A character count with this value marks an absent string; teks_lebar accepts it only where the
// caller allows it.
constexpr uint32_t TIDAK_ADA_TEKS = 0xFFFFFFFF;

// Little-endian fields of one record body, bounds-checked.
class Bacaan {
 public:
  explicit Bacaan(std::string_view d) : d_(d) {}
  // Once a read fails this stays false, so callers may read several fields in a row and check once
  // before using them.
  bool ok() const { return ok_; }

  // An unsigned little-endian integer, or a double through its bits.
  template <class T>
  T angka() {
    // Going through the 64-bit integer gives doubles the same bounds check and byte order; a
    // failed read yields 0.0.
    if constexpr (std::is_same_v<T, double>) {
      return std::bit_cast<double>(angka<uint64_t>());
    } else {
      if (p_ + sizeof(T) > d_.size()) {
        ok_ = false;
        return T{};
      }
      uint64_t v = 0;
      // Bytes are combined by shifts, so neither the host's byte order nor alignment matters: 34
      // 12 reads as 0x1234.
      for (std::size_t i = 0; i < sizeof(T); ++i)
        v |= static_cast<uint64_t>(static_cast<unsigned char>(d_[p_ + i])) << (8 * i);
      p_ += sizeof(T);
      return static_cast<T>(v);
    }
  }

  // XLWideString: a character count, then UTF-16LE code units.
  std::string teks_lebar(bool boleh_kosong = false) {
    const uint32_t n = angka<uint32_t>();
    if (!ok_) return {};
    if (boleh_kosong && n == TIDAK_ADA_TEKS) return {};
    // Dividing the bytes left, rather than doubling n, keeps the comparison free of overflow, and
    // it comes before the allocation below so that a false count cannot ask for a huge buffer.
    if (n > (d_.size() - p_) / 2) {
      ok_ = false;
      return {};
    }
    std::u16string unit(n, u'\0');
    const auto* b = reinterpret_cast<const unsigned char*>(d_.data() + p_);
    for (uint32_t i = 0; i < n; ++i) unit[i] = static_cast<char16_t>(b[2 * i] | (b[2 * i + 1] << 8));
    p_ += std::size_t{n} * 2;
    return utf8_dari_utf16(unit);
  }

 private:
  std::string_view d_;
  std::size_t p_ = 0;
  bool ok_ = true;
};

// The body is a view into the part's bytes, so the buffer given to AlurRekaman must outlive it.
struct Rekaman {
  uint32_t jenis;
  std::string_view isi;
};

// Walks the records of a part: a type of one or two bytes and a size of up
// to four, both seven bits per byte.
class AlurRekaman {
 public:
  explicit AlurRekaman(std::string_view d) : d_(d) {}
  bool rusak() const { return rusak_; }

  // False means either the end of the part or damage; callers tell them apart with rusak() after
  // their loop.
  bool berikut(Rekaman& r) {
    if (p_ >= d_.size()) return false;
    uint32_t jenis = 0, ukuran = 0;
    if (!varint(2, jenis) || !varint(4, ukuran) || ukuran > d_.size() - p_) {
      rusak_ = true;
      return false;
    }
    r = {jenis, d_.substr(p_, ukuran)};
    p_ += ukuran;
    return true;
  }

 private:
  // The low seven bits of each byte are joined, lowest group first, while the top bit says another
  // byte follows. The type bytes 9C 01 give 0x1C + 0x80 = 0x9C, REK_LEMBAR_BUKU.
  bool varint(int maks_byte, uint32_t& v) {
    v = 0;
    for (int i = 0; i < maks_byte; ++i) {
      if (p_ >= d_.size()) return false;
      const auto b = static_cast<unsigned char>(d_[p_++]);
      v |= static_cast<uint32_t>(b & 0x7F) << (7 * i);
      if (!(b & 0x80)) return true;
    }
    // A size whose fourth byte still has its top bit set fails here, and the caller marks the
    // stream as damaged.
    return maks_byte == 2;  // a type ends after its second byte whatever its top bit
  }

  std::string_view d_;
  std::size_t p_ = 0;
  bool rusak_ = false;
};

struct EntriLembar {
  std::string nama;
  std::string id_relasi;
};

std::optional<std::vector<EntriLembar>> baca_daftar_lembar(std::string_view d) {
  AlurRekaman alur(d);
  Rekaman r{};
  // A stream that does not open with this record is not taken as a workbook.
  if (!alur.berikut(r) || r.jenis != REK_AWAL_BUKU) return std::nullopt;
  std::vector<EntriLembar> daftar;
  while (alur.berikut(r)) {
    if (r.jenis != REK_LEMBAR_BUKU) continue;
    Bacaan b(r.isi);
    b.angka<uint32_t>();  // visibility
    b.angka<uint32_t>();  // tab id
    // The relationship id precedes the name in the record, so these two reads must keep their
    // order.
    std::string id = b.teks_lebar(true);
    std::string nama = b.teks_lebar();
    if (!b.ok()) return std::nullopt;
    daftar.push_back({std::move(nama), std::move(id)});
  }
  if (alur.rusak()) return std::nullopt;
  return daftar;
}

// Cells refer to strings by position, so an unreadable item fails the whole table: skipping it
// would shift every later index.
std::optional<std::vector<std::string>> baca_sst(std::string_view d) {
  AlurRekaman alur(d);
  Rekaman r{};
  std::vector<std::string> sst;
  while (alur.berikut(r)) {
    if (r.jenis != REK_SST_ITEM) continue;
    if (sst.size() >= MAKS_SEL_BACAAN) return std::nullopt;
    Bacaan b(r.isi);
    b.angka<uint8_t>();  // rich-text and phonetic flags
    // Formatting data behind the characters stays unread; the record's size already carries the
    // walk past it.
    sst.push_back(b.teks_lebar());
    if (!b.ok()) return std::nullopt;
  }
  if (alur.rusak()) return std::nullopt;
  return sst;
}

std::optional<GayaAngka> baca_gaya(std::string_view d) {
  AlurRekaman alur(d);
  Rekaman r{};
  GayaAngka gaya;
  // REK_XF records also occur outside the cell format block. Counting those would shift the
  // indices that cells use, so only the ones between the two markers are kept.
  bool di_xf_sel = false;
  while (alur.berikut(r)) {
    Bacaan b(r.isi);
    if (r.jenis == REK_FORMAT) {
      const uint16_t id = b.angka<uint16_t>();
      std::string kode = b.teks_lebar();
      if (!b.ok()) return std::nullopt;
      gaya.format_kustom[id] = std::move(kode);
    } else if (r.jenis == REK_AWAL_XF_SEL) {
      di_xf_sel = true;
    } else if (r.jenis == REK_AKHIR_XF_SEL) {
      di_xf_sel = false;
    } else if (r.jenis == REK_XF && di_xf_sel) {
      b.angka<uint16_t>();  // parent format
      const uint16_t format = b.angka<uint16_t>();
      if (!b.ok()) return std::nullopt;
      // The position in this list is the style index that a cell record carries.
      gaya.format_sel.push_back(format);
    }
  }
  if (alur.rusak()) return std::nullopt;
  return gaya;
}

// Reads one sheet's cells into the builder. False when the sheet is damaged
// or the budget ran out (the builder tells which).
bool baca_sel_lembar(std::string_view d, const std::vector<std::string>& sst, const GayaAngka& gaya,
                     Penyusun& penyusun) {
  AlurRekaman alur(d);
  Rekaman r{};
  uint64_t baris = 0, kolom_berikut = 0;
  while (alur.berikut(r)) {
    if (r.jenis == REK_BARIS) {
      Bacaan b(r.isi);
      baris = b.angka<uint32_t>();
      if (!b.ok() || baris >= MAKS_BARIS_LEMBAR) return false;
      kolom_berikut = 0;
      continue;
    }
    uint32_t jenis = r.jenis;
    bool pendek = false;
    // Compact types are mapped onto their full counterparts, so one switch serves both; pendek
    // remembers that no column field is present.
    if (jenis >= REK_PENDEK_KOSONG && jenis <= REK_PENDEK_ISST) {
      jenis -= SELISIH_PENDEK;
      pendek = true;
    } else if (!(jenis >= REK_SEL_KOSONG && jenis <= REK_RUMUS_GALAT) && jenis != REK_SEL_TEKS_KAYA) {
      continue;
    }
    Bacaan b(r.isi);
    // After a cell in column 4, two compact cells take columns 5 and 6.
    uint64_t kolom = kolom_berikut;
    if (!pendek) kolom = b.angka<uint32_t>();
    // The style index fills the low 24 bits; the upper 8 are masked off.
    const uint32_t gaya_sel = b.angka<uint32_t>() & 0xFFFFFFu;
    if (!b.ok() || kolom >= MAKS_KOLOM_LEMBAR) return false;
    // Blank cells advance the column too, which is why they are decoded rather than skipped.
    kolom_berikut = kolom + 1;

    NilaiSel v = SelKosong{};
    switch (jenis) {
      case REK_SEL_KOSONG: break;
      case REK_SEL_RK: {
        v = nilai_rk(b.angka<uint32_t>());
        break;
      }
      case REK_SEL_GALAT:
      case REK_RUMUS_GALAT: {
        auto g = galat_dari_kode(b.angka<uint8_t>());
        // An error code that is not recognised still yields an error value instead of failing the
        // sheet.
        v = g ? NilaiSel{SelGalat{*g}} : NilaiSel{SelGalat{JenisGalatSel::nilai}};
        break;
      }
      case REK_SEL_BOOL:
      case REK_RUMUS_BOOL: v = SelBoolean{b.angka<uint8_t>() != 0}; break;
      case REK_SEL_REAL:
      case REK_RUMUS_ANGKA: v = SelPecahan{b.angka<double>()}; break;
      case REK_SEL_TEKS:
      // A formula record starts with its cached result, so it reads like a plain cell and the
      // formula behind it is ignored.
      case REK_RUMUS_TEKS: v = SelTeks{b.teks_lebar()}; break;
      case REK_SEL_TEKS_KAYA: {
        b.angka<uint8_t>();  // rich-text and phonetic flags
        v = SelTeks{b.teks_lebar()};
        break;
      }
      case REK_SEL_ISST: {
        const uint32_t i = b.angka<uint32_t>();
        if (i >= sst.size()) return false;
        v = SelTeks{sst[i]};
        break;
      }
      default: break;
    }
    // One check covers the reads of all the cases above, before the value can reach the builder.
    if (!b.ok()) return false;
    // nilai_rk can give an integer or a fraction, so both become dates under a date style. Texts,
    // booleans and errors keep their type.
    if (gaya.tanggal(gaya_sel)) {
      if (auto* x = std::get_if<SelPecahan>(&v)) v = SelTanggal{x->nilai};
      if (auto* n = std::get_if<SelBulat>(&v)) v = SelTanggal{static_cast<double>(n->nilai)};
    }
    if (!penyusun.tambah(baris, kolom, v)) return false;
  }
  // The loop also ends on a broken record, so reaching this point does not by itself mean the
  // sheet was complete.
  return !alur.rusak();
}

}  // namespace

bool baca_xlsb(const Arsip& arsip, const std::string& bagian_buku, Penyusun& penyusun) {
  auto isi_buku = arsip.baca(bagian_buku);
  if (!isi_buku) return false;
  auto daftar = baca_daftar_lembar(*isi_buku);
  if (!daftar) return false;
  auto relasi = baca_relasi(arsip, bagian_buku);
  if (!relasi) return false;

  std::vector<std::string> sst;
  GayaAngka gaya;
  // Strings and styles are loaded before the first sheet because cells refer to both by index. A
  // workbook without these relationships goes on with empty tables, but a related part that is
  // missing or damaged fails the whole read.
  for (const auto& [id, r] : *relasi) {
    if (relasi_jenis(r, "sharedStrings")) {
      auto d = arsip.baca(r.target);
      auto s = d ? baca_sst(*d) : std::nullopt;
      if (!s) return false;
      sst = std::move(*s);
    } else if (relasi_jenis(r, "styles")) {
      auto d = arsip.baca(r.target);
      auto g = d ? baca_gaya(*d) : std::nullopt;
      if (!g) return false;
      gaya = std::move(*g);
    }
  }

  for (const auto& e : *daftar) {
    // A refusal by the builder ends the loop with true, since the workbook itself was readable.
    if (!penyusun.mulai(e.nama)) return true;
    auto it = relasi->find(e.id_relasi);
    std::optional<std::string> d;
    // A sheet whose relationship is missing or is not a worksheet leaves d empty and is reported
    // to akhiri as not read.
    if (it != relasi->end() && relasi_jenis(it->second, "worksheet")) d = arsip.baca(it->second.target);
    const bool ok = d && baca_sel_lembar(*d, sst, gaya, penyusun);
    if (penyusun.akhiri(ok)) return true;
  }
  return true;
}

}  // namespace inti::lembar_dalam
