/*
 * Turns the bytes of a text or workbook file into a list of sheets whose cells are plain text. A
 * name ending in .csv or .txt sends the bytes through cleaning, line splitting and field
 * splitting; other names go to a workbook reader chosen by content. Workbook readers feed one
 * Penyusun, which must see mulai, then tambah for the cells, then akhiri or selesai for each
 * sheet. Its cell and text budgets are shared by the sheets of a read, and exceeding one ends the
 * whole read with a message instead of a partial result.
 */
#include "berkas/lembar.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "berkas/lembar_dalam.h"

namespace inti {

using lembar_dalam::Arsip;
using lembar_dalam::Penyusun;

std::string pesan_terlalu_besar(std::string_view nama_lembar) {
  return "Lembar \"" + std::string(nama_lembar) + "\" terlalu besar untuk dibaca: isi file melebihi " +
         format_angka(static_cast<double>(MAKS_SEL_BACAAN)) + " sel.";
}

std::string pesan_teks_terlalu_besar(std::string_view nama_lembar) {
  return "Lembar \"" + std::string(nama_lembar) + "\" terlalu besar untuk dibaca: teks selnya melebihi " +
         std::to_string(MAKS_BYTE_TEKS_BACAAN >> 20) + " MB.";
}

std::string pesan_isi_terlalu_besar() {
  return "File Excel terlalu besar untuk dibaca: isinya melebihi " + std::to_string(MAKS_ISI_BACAAN >> 20) +
         " MB setelah diurai.";
}

std::string pesan_lembar_terlalu_banyak() {
  return "File Excel terlalu besar untuk dibaca: lebih dari " +
         format_angka(static_cast<double>(MAKS_LEMBAR_BACAAN)) + " lembar.";
}

// ---------------------------------------------------------------- cell texts

namespace {

// Whole numbers below this size are written without a fraction.
constexpr double BATAS_BULAT = 1e15;

struct TulisSel {
  std::string operator()(const SelKosong&) const { return {}; }
  std::string operator()(const SelBulat& v) const { return std::to_string(v.nilai); }
  std::string operator()(const SelPecahan& v) const {
    const double x = v.nilai;
    // The size test must precede the cast, since converting an out-of-range double to int64_t is
    // undefined. 1234.0 becomes "1234", while 2.5, infinities and NaN go on to angka_koma.
    if (std::isfinite(x) && std::fabs(x) < BATAS_BULAT && x == std::trunc(x))
      return std::to_string(static_cast<int64_t>(x));  // -0.0 becomes 0
    return angka_koma(x);
  }
  std::string operator()(const SelTeks& v) const { return potong_spasi(v.nilai); }
  std::string operator()(const SelBoolean& v) const { return v.nilai ? "true" : "false"; }
  std::string operator()(const SelTanggal& v) const { return angka_pendek(v.serial); }
  std::string operator()(const SelTanggalIso& v) const { return v.teks; }
  std::string operator()(const SelDurasiIso& v) const { return v.teks; }
  std::string operator()(const SelGalat& v) const {
    switch (v.jenis) {
      case JenisGalatSel::bagi_nol: return "#DIV/0!";
      case JenisGalatSel::tak_tersedia: return "#N/A";
      case JenisGalatSel::nama: return "#NAME?";
      case JenisGalatSel::null_: return "#NULL!";
      case JenisGalatSel::angka: return "#NUM!";
      case JenisGalatSel::referensi: return "#REF!";
      case JenisGalatSel::nilai: return "#VALUE!";
      case JenisGalatSel::data: return "#DATA!";
    }
    return "#VALUE!";
  }
};

}  // namespace

std::string sel_ke_teks(const NilaiSel& nilai) { return std::visit(TulisSel{}, nilai); }

// ---------------------------------------------------------------- sheet builder

namespace lembar_dalam {

// The row and column bounds are not reset here: the first stored cell sets them, because sel_ is
// empty then. The counter rises before it is compared, so exactly MAKS_LEMBAR_BACAAN sheets pass,
// and a sheet dropped later by tolak still counts.
bool Penyusun::mulai(std::string nama) {
  if (penuh()) return false;
  nama_ = std::move(nama);
  sel_.clear();
  if (++jumlah_lembar_ > MAKS_LEMBAR_BACAAN) {
    jadi_penuh(Alasan::lembar);
    return false;
  }
  aktif_ = true;
  return true;
}

std::string Penyusun::pesan_penuh() const {
  switch (alasan_) {
    case Alasan::teks: return pesan_teks_terlalu_besar(nama_penuh_);
    case Alasan::lembar: return pesan_lembar_terlalu_banyak();
    default: return pesan_terlalu_besar(nama_penuh_);
  }
}

namespace {

// Texts a rectangle needs, the empty rows above it included. Wide
// arithmetic: positions may come from crafted repeat counts.
uint64_t biaya_persegi(uint64_t baris_min, uint64_t baris_maks, uint64_t kolom_maks) {
  // Columns count from 0 however far right the first cell lies, and each empty row above costs
  // one. Rows 2 to 4 with last column 3 cost 3 * 4 + 2 = 14. A result too large for 64 bits is
  // capped, not wrapped, so it cannot pass as a small one.
  unsigned __int128 b = static_cast<unsigned __int128>(baris_maks - baris_min + 1) * (kolom_maks + 1) + baris_min;
  return b > UINT64_MAX ? UINT64_MAX : static_cast<uint64_t>(b);
}

}  // namespace

uint64_t Penyusun::biaya() const { return biaya_persegi(baris_min_, baris_maks_, kolom_maks_); }

// Asks ahead whether a block of cells would fit, joined with the rectangle held so far. It changes
// neither bounds nor budgets, which tambah and selesai do, but a refusal ends the read just as a
// refused tambah does.
bool Penyusun::muat(uint64_t baris_awal, uint64_t baris_akhir, uint64_t kolom_akhir, uint64_t jumlah,
                    uint64_t byte_teks) {
  if (!aktif_) return false;
  uint64_t bmin = baris_awal, bmaks = baris_akhir, kmaks = kolom_akhir;
  if (!sel_.empty()) {
    bmin = std::min(bmin, baris_min_);
    bmaks = std::max(bmaks, baris_maks_);
    kmaks = std::max(kmaks, kolom_maks_);
  }
  // The inner min keeps the unsigned subtraction from wrapping when more cells are held than
  // sisa_. With sisa_ at 10 and 4 cells held, a jumlah of up to 6 passes this half of the test.
  if (jumlah > sisa_ - std::min<uint64_t>(sel_.size(), sisa_) || biaya_persegi(bmin, bmaks, kmaks) > sisa_) {
    jadi_penuh(Alasan::sel);
    return false;
  }
  return muat_teks(byte_teks);
}

// Only checks the text budget; tambah does the subtracting once the text is certain to be stored.
bool Penyusun::muat_teks(uint64_t panjang) {
  if (!aktif_) return false;
  if (panjang <= sisa_teks_) return true;
  jadi_penuh(Alasan::teks);
  return false;
}

// The name is copied to nama_penuh_ for pesan_penuh, as nama_ belongs to the current sheet and may
// be moved away. Clearing alone would keep the capacity, hence the request to shrink.
void Penyusun::jadi_penuh(Alasan alasan) {
  alasan_ = alasan;
  nama_penuh_ = nama_;
  aktif_ = false;
  sel_.clear();
  sel_.shrink_to_fit();
}

// Empty cells are accepted without widening the rectangle, so trailing blanks cost nothing. False
// means the sheet takes no more cells.
bool Penyusun::tambah(uint64_t baris, uint64_t kolom, const NilaiSel& nilai) {
  if (!aktif_) return false;
  if (std::holds_alternative<SelKosong>(nilai)) return true;
  if (sel_.empty()) {
    baris_min_ = baris_maks_ = baris;
    kolom_maks_ = kolom;
  } else {
    baris_min_ = std::min(baris_min_, baris);
    baris_maks_ = std::max(baris_maks_, baris);
    kolom_maks_ = std::max(kolom_maks_, kolom);
  }
  // The rectangle only grows, so an early refusal is final. The count check
  // catches a crafted file naming the same cell over and over.
  if (sel_.size() >= sisa_ || biaya() > sisa_) {
    jadi_penuh(Alasan::sel);
    return false;
  }
  std::string teks = sel_ke_teks(nilai);
  if (!muat_teks(teks.size())) return false;
  // Text is charged per cell, across sheets, whereas sisa_ is charged once per sheet in selesai.
  sisa_teks_ -= teks.size();
  // The narrowing casts come after the biaya() check, which has already bounded both row and
  // column below sisa_.
  sel_.push_back({static_cast<uint32_t>(baris), static_cast<uint32_t>(kolom), std::move(teks)});
  return true;
}

void Penyusun::tandai_penuh(std::string nama) {
  nama_ = std::move(nama);
  jadi_penuh(Alasan::sel);
}

// Drops the current sheet without marking the read as full, so the next mulai can go on. Text
// already charged for its cells is not given back.
void Penyusun::tolak() {
  aktif_ = false;
  sel_.clear();
  sel_.shrink_to_fit();
}

// True tells the caller to stop because a limit was hit; false means the next sheet may follow,
// whether this one was stored or dropped. Note that selesai answers the other way round.
bool Penyusun::akhiri(bool terbaca) {
  if (penuh()) return true;
  if (!terbaca) {
    tolak();
    return false;
  }
  return !selesai();
}

bool Penyusun::selesai() {
  if (!aktif_) return !penuh();
  aktif_ = false;
  Lembar l{std::move(nama_), {}};
  // A sheet without stored cells is still added, with no rows, and costs nothing.
  if (!sel_.empty()) {
    const uint64_t b = biaya();  // within sisa_: checked cell by cell
    // Rows above baris_min_ stay empty vectors, so indexes match sheet positions. Cells at (2,1)
    // and (3,0) give four rows: 0 and 1 empty, 2 and 3 with two strings each, at a cost of 2 * 2 +
    // 2 = 6.
    l.baris.resize(baris_maks_ + 1);
    for (uint64_t r = baris_min_; r <= baris_maks_; ++r) l.baris[r].assign(kolom_maks_ + 1, std::string());
    // Cells are placed in order of arrival, so a position named twice keeps the later text.
    for (auto& s : sel_) l.baris[s.baris][s.kolom] = std::move(s.teks);
    sisa_ -= b;
  }
  sel_.clear();
  sel_.shrink_to_fit();
  hasil_.push_back(std::move(l));
  return true;
}

}  // namespace lembar_dalam

// ---------------------------------------------------------------- CSV

namespace {

constexpr std::string_view PENGGANTI = "\xEF\xBF\xBD";  // U+FFFD
constexpr std::string_view BOM = "\xEF\xBB\xBF";        // U+FEFF
constexpr std::size_t BARIS_CONTOH_PEMISAH = 5;

// UTF-8 with every invalid sequence (its maximal valid prefix) replaced by U+FFFD.
std::string utf8_bersih(std::string_view in) {
  std::string out;
  out.reserve(in.size());
  std::size_t i = 0;
  const std::size_t n = in.size();
  while (i < n) {
    const auto b = static_cast<unsigned char>(in[i]);
    if (b < 0x80) {
      out.push_back(static_cast<char>(b));
      ++i;
      continue;
    }
    int perlu;
    // Bounds for the next continuation byte. The lead bytes E0, ED, F0 and F4 narrow them for the
    // second byte only, which shuts out overlong forms, surrogates and values above U+10FFFF.
    unsigned char bawah = 0x80, atas = 0xBF;
    if (b >= 0xC2 && b <= 0xDF) {
      perlu = 1;
    } else if (b >= 0xE0 && b <= 0xEF) {
      perlu = 2;
      if (b == 0xE0) bawah = 0xA0;
      if (b == 0xED) atas = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
      perlu = 3;
      if (b == 0xF0) bawah = 0x90;
      if (b == 0xF4) atas = 0x8F;
    } else {
      out.append(PENGGANTI);
      ++i;
      continue;
    }
    std::size_t j = i + 1;
    int k = 0;
    for (; k < perlu && j < n; ++k, ++j) {
      const auto c = static_cast<unsigned char>(in[j]);
      if (c < bawah || c > atas) break;
      bawah = 0x80;
      atas = 0xBF;
    }
    // A sequence cut short by a bad byte or the end of input gives one replacement. Reading
    // resumes at the byte that broke it: E2 82 41 becomes U+FFFD followed by "A".
    if (k < perlu)
      out.append(PENGGANTI);
    else
      out.append(in.substr(i, j - i));
    i = j;
  }
  return out;
}

// Every line is at least one cell: more lines than a read may hold cells
// stop the split (empty when so).
std::vector<std::string_view> pisah_baris(std::string_view t) {
  std::vector<std::string_view> baris;
  std::size_t awal = 0;
  for (std::size_t p; (p = t.find('\n', awal)) != std::string_view::npos; awal = p + 1) {
    if (baris.size() >= MAKS_SEL_BACAAN) return {};
    std::string_view l = t.substr(awal, p - awal);
    if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
    baris.push_back(l);
  }
  if (awal < t.size()) baris.push_back(t.substr(awal));
  return baris;
}

// Ties favour the later candidate: ";" then tab then ",".
char pilih_pemisah(const std::vector<std::string_view>& baris) {
  std::size_t n_titik_koma = 0, n_tab = 0, n_koma = 0;
  for (std::size_t i = 0; i < baris.size() && i < BARIS_CONTOH_PEMISAH; ++i) {
    n_titik_koma += static_cast<std::size_t>(std::count(baris[i].begin(), baris[i].end(), ';'));
    n_tab += static_cast<std::size_t>(std::count(baris[i].begin(), baris[i].end(), '\t'));
    n_koma += static_cast<std::size_t>(std::count(baris[i].begin(), baris[i].end(), ','));
  }
  char pilih = ';';
  std::size_t terbanyak = n_titik_koma;
  if (n_tab >= terbanyak) {
    pilih = '\t';
    terbanyak = n_tab;
  }
  if (n_koma >= terbanyak) pilih = ',';
  return pilih;
}

constexpr std::string_view NAMA_LEMBAR_CSV = "CSV";

Hasil<std::vector<Lembar>> baca_csv(std::string_view isi) {
  // The file's text is its cells' text: the workbooks' limit applies before
  // anything is copied or split.
  if (isi.size() > MAKS_BYTE_TEKS_BACAAN) return gagal(pesan_teks_terlalu_besar(NAMA_LEMBAR_CSV));
  // Cleaning comes before the marker check below, which strips repeated leading markers as well.
  std::string teks = utf8_bersih(isi);
  std::size_t bom = 0;
  while (std::string_view(teks).substr(bom, BOM.size()) == BOM) bom += BOM.size();
  const std::string_view t = std::string_view(teks).substr(bom);
  const auto baris = pisah_baris(t);
  // Non-empty text always has at least one line, so an empty list here can only mean the line
  // limit was hit. Truly empty text yields a sheet without rows.
  if (baris.empty() && !t.empty()) return gagal(pesan_terlalu_besar(NAMA_LEMBAR_CSV));
  const char pemisah = pilih_pemisah(baris);
  Lembar l{std::string(NAMA_LEMBAR_CSV), {}};
  l.baris.reserve(baris.size());
  uint64_t jumlah_sel = 0;
  for (auto b : baris) {
    l.baris.push_back(pecah_baris_csv(b, pemisah));
    // A blank line counts as one cell, since pecah_baris_csv returns at least one field.
    jumlah_sel += l.baris.back().size();
    if (jumlah_sel > MAKS_SEL_BACAAN) return gagal(pesan_terlalu_besar(NAMA_LEMBAR_CSV));
  }
  return std::vector<Lembar>{std::move(l)};
}

}  // namespace

// With ";" as separator, the line a;"b;c""d";e gives three fields: a, then b;c"d, then e. A quote
// may open anywhere in a field, one left open runs to the end of the line, and trimming also
// applies to quoted text.
std::vector<std::string> pecah_baris_csv(std::string_view baris, char pemisah) {
  std::vector<std::string> hasil;
  // Quoted separators make this count too high at times, never too low.
  hasil.reserve(static_cast<std::size_t>(std::count(baris.begin(), baris.end(), pemisah)) + 1);
  std::string medan;
  bool kutip = false;
  const std::size_t n = baris.size();
  for (std::size_t i = 0; i < n; ++i) {
    const char c = baris[i];
    if (kutip) {
      if (c != '"') {
        medan.push_back(c);
      } else if (i + 1 < n && baris[i + 1] == '"') {
        medan.push_back('"');
        ++i;
      } else {
        // Quoting ends; the next character is read as outside quotes.
        kutip = false;
      }
      continue;
    }
    if (c == '"') {
      kutip = true;
    } else if (c == pemisah) {
      hasil.push_back(potong_spasi(medan));
      medan.clear();
    } else {
      medan.push_back(c);
    }
  }
  hasil.push_back(potong_spasi(medan));
  return hasil;
}

// ---------------------------------------------------------------- workbooks

namespace {

constexpr std::string_view TANDA_OLE = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";

Hasil<std::vector<Lembar>> baca_buku(std::string_view isi) {
  Penyusun penyusun;
  bool dikenali = false;
  if (isi.substr(0, TANDA_OLE.size()) == TANDA_OLE) {
    dikenali = lembar_dalam::baca_xls(isi, penyusun);
  } else if (auto arsip = Arsip::buka(isi)) {
    // An empty name means the archive named no workbook part, and it is then tried as ODS.
    const std::string buku = lembar_dalam::bagian_buku(*arsip);
    if (buku.empty())
      dikenali = lembar_dalam::baca_ods(*arsip, penyusun);
    else if (buku.size() > 4 && huruf_kecil(buku.substr(buku.size() - 4)) == ".bin")
      dikenali = lembar_dalam::baca_xlsb(*arsip, buku, penyusun);
    else
      dikenali = lembar_dalam::baca_xlsx(*arsip, buku, penyusun);
    // Parts cut off by the read's inflate budget only look damaged.
    if (arsip->melewati_batas()) return gagal(pesan_isi_terlalu_besar());
  }
  // A sheet the reader left open is incomplete and must be dropped before the results are taken.
  if (penyusun.sedang_membaca()) penyusun.tolak();
  // Checked before dikenali, so a read stopped by a limit reports that limit even if the reader
  // answered false.
  if (penyusun.penuh()) return gagal(penyusun.pesan_penuh());
  if (!dikenali) return gagal(std::string(PESAN_TIDAK_TERBACA));
  auto hasil = penyusun.ambil();
  if (hasil.empty()) return gagal(std::string(PESAN_TANPA_LEMBAR));
  return hasil;
}

bool akhiran_csv(std::string_view nama_file) {
  const std::string kecil = huruf_kecil(nama_file);
  if (kecil.size() < 4) return false;
  const std::string_view akhir = std::string_view(kecil).substr(kecil.size() - 4);
  return akhir == ".csv" || akhir == ".txt";
}

}  // namespace

// The name decides only between text and workbook: a workbook named .csv is read as text, while a
// wrong workbook extension does no harm because baca_buku looks at the content.
Hasil<std::vector<Lembar>> baca_lembar_kerja(std::string_view isi, std::string_view nama_file) {
  if (akhiran_csv(nama_file)) return baca_csv(isi);
  return baca_buku(isi);
}

}  // namespace inti
