// Pieces the workbook readers share: the sheet builder with its cell budget,
// the archive of zip-based formats, streaming XML and the Office Open XML
// relations and number formats. Not part of the engine's interface.
#pragma once

#include <zip.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "berkas/lembar.h"

namespace inti::lembar_dalam {

// Largest row and column count a sheet of any supported format can have.
inline constexpr uint64_t MAKS_BARIS_LEMBAR = 1'048'576;
inline constexpr uint64_t MAKS_KOLOM_LEMBAR = 16'384;

// Builds `Lembar`s from the cells the readers hand over, sheet by sheet,
// and keeps every read within MAKS_SEL_BACAAN cells, MAKS_BYTE_TEKS_BACAAN
// bytes of text and MAKS_LEMBAR_BACAAN sheets. A reader calls `mulai`, then
// `tambah` per cell, then `selesai` or `tolak`.
class Penyusun {
 public:
  explicit Penyusun(uint64_t batas = MAKS_SEL_BACAAN, uint64_t batas_teks = MAKS_BYTE_TEKS_BACAAN)
      : sisa_(batas), sisa_teks_(batas_teks) {}

  // False once the read is full (the sheet count included): stop reading.
  bool mulai(std::string nama);
  // False once the read holds more cells or text than allowed: stop reading.
  bool tambah(uint64_t baris, uint64_t kolom, const NilaiSel& nilai);
  // Whether `jumlah` more cells spanning rows `baris_awal` to `baris_akhir`
  // and columns up to `kolom_akhir`, with `byte_teks` bytes of text, would
  // still fit; false marks the read full. Lets a reader refuse a huge
  // repetition before expanding it.
  bool muat(uint64_t baris_awal, uint64_t baris_akhir, uint64_t kolom_akhir, uint64_t jumlah, uint64_t byte_teks = 0);
  // Whether one cell text of `panjang` bytes would still fit; false marks
  // the read full. For a reader that builds a text from expanding pieces.
  bool muat_teks(uint64_t panjang);
  // The current sheet failed to read and is left out.
  void tolak();
  // The current sheet is complete; false when it does not fit.
  bool selesai();
  // Ends the current sheet after a reader's attempt: kept when read, left out
  // when not. True when reading must stop because the cap was reached.
  bool akhiri(bool terbaca);
  // A reader saw before reading that this sheet cannot fit.
  void tandai_penuh(std::string nama);

  bool sedang_membaca() const { return aktif_; }
  bool penuh() const { return alasan_ != Alasan::tidak; }
  const std::string& nama_penuh() const { return nama_penuh_; }
  // The reader's answer to a full read.
  std::string pesan_penuh() const;
  std::vector<Lembar> ambil() { return std::move(hasil_); }

 private:
  enum class Alasan { tidak, sel, teks, lembar };
  struct Sel {
    uint32_t baris;
    uint32_t kolom;
    std::string teks;
  };
  // Texts the current sheet's rectangle needs, leading empty rows included;
  // meaningful once the sheet holds a cell.
  uint64_t biaya() const;
  void jadi_penuh(Alasan alasan);

  uint64_t sisa_;
  uint64_t sisa_teks_;
  uint64_t jumlah_lembar_ = 0;
  bool aktif_ = false;
  std::string nama_;
  std::vector<Sel> sel_;
  uint64_t baris_min_ = 0, baris_maks_ = 0, kolom_maks_ = 0;
  Alasan alasan_ = Alasan::tidak;
  std::string nama_penuh_;
  std::vector<Lembar> hasil_;
};

// A zip archive read from memory. Every part is inflated under a cap.
class Arsip {
 public:
  // Nothing when the bytes are no zip archive. All parts read together
  // inflate to at most `batas_isi` bytes.
  static std::unique_ptr<Arsip> buka(std::string_view isi, uint64_t batas_isi = MAKS_ISI_BACAAN);
  ~Arsip();
  Arsip(const Arsip&) = delete;
  Arsip& operator=(const Arsip&) = delete;

  bool ada(const std::string& nama) const;
  // The whole part; nothing when missing, damaged or larger than the cap.
  std::optional<std::string> baca(const std::string& nama) const;
  // Hands the part over piece by piece; false when it is missing, damaged,
  // over the cap, or `terima` answered false.
  bool alirkan(const std::string& nama, const std::function<bool(std::string_view)>& terima) const;
  // Whether the parts read so far took more than the budget; every read
  // after that fails.
  bool melewati_batas() const { return terurai_ > batas_isi_; }

 private:
  Arsip(zip_t* z, uint64_t batas_isi) : z_(z), batas_isi_(batas_isi) {}
  zip_t* z_;
  uint64_t batas_isi_;
  mutable uint64_t terurai_ = 0;
};

// Attributes of one XML element, names as "namespace\x01local" or "local".
class AtributXml {
 public:
  explicit AtributXml(const char** a) : a_(a) {}
  // The value of the attribute with this local name in any namespace
  // whose name ends in `akhiran_ns` (empty: any or none).
  const char* cari(std::string_view lokal, std::string_view akhiran_ns = {}) const;

 private:
  const char** a_;
};

// Streaming XML events; a handler answering false stops the parse.
class PendengarXml {
 public:
  virtual ~PendengarXml() = default;
  virtual bool awal(std::string_view ns, std::string_view lokal, const AtributXml& atribut) = 0;
  virtual bool akhir(std::string_view ns, std::string_view lokal) = 0;
  virtual bool teks(std::string_view) { return true; }
};

// Parses one part of the archive. False on a missing part, malformed XML,
// a document type declaration, the inflate cap or a handler's stop.
bool urai_bagian(const Arsip& arsip, const std::string& nama, PendengarXml& pendengar);
bool urai_teks_xml(std::string_view xml, PendengarXml& pendengar);

// Numbers as XML attributes and elements hold them (surrounding blanks allowed).
std::string_view potong_xml(std::string_view s);
std::optional<uint64_t> baca_cacah(std::string_view s);
std::optional<double> baca_desimal(std::string_view s);

// ---- Office Open XML packages (xlsx and xlsb) ----

struct Relasi {
  std::string tipe;    // the relation type URI
  std::string target;  // resolved part name inside the archive
};
// Relations of a part, by id. Nothing when the relations part is damaged;
// an empty map when it is missing.
std::optional<std::map<std::string, Relasi>> baca_relasi(const Arsip& arsip, const std::string& bagian);
// The main workbook part named by the package relations, or empty.
std::string bagian_buku(const Arsip& arsip);
// Whether a relation type URI ends in "/" + `jenis`.
bool relasi_jenis(const Relasi& r, std::string_view jenis);

// Number formats and cell formats of a workbook, to tell date cells apart.
struct GayaAngka {
  std::map<uint32_t, std::string> format_kustom;
  std::vector<uint32_t> format_sel;  // number format id per cell format
  bool tanggal(uint64_t indeks_gaya) const;
};
bool format_kode_tanggal(std::string_view kode);
bool format_bawaan_tanggal(uint32_t id);

// Appends one code point as UTF-8.
void tambah_utf8(std::string& out, uint32_t c);
// UTF-16 code units of xls and xlsb texts as UTF-8; a lone surrogate becomes U+FFFD.
std::string utf8_dari_utf16(std::u16string_view unit);

// "_xHHHH_" escapes of Office Open XML strings decoded.
std::string urai_escape_ooxml(std::string_view s);
// Excel's error texts as error kinds; anything else as text.
NilaiSel nilai_teks_galat(std::string_view teks);
// RkNumber of xls and xlsb: 30 bits of an integer or of a double's top,
// maybe scaled by 100.
NilaiSel nilai_rk(uint32_t rk);
// Binary error codes shared by xls and xlsb.
std::optional<JenisGalatSel> galat_dari_kode(uint8_t kode);

// ---- The readers. False: the bytes are no workbook of that format. ----
bool baca_xlsx(const Arsip& arsip, const std::string& bagian_buku, Penyusun& penyusun);
bool baca_xlsb(const Arsip& arsip, const std::string& bagian_buku, Penyusun& penyusun);
bool baca_ods(const Arsip& arsip, Penyusun& penyusun);
bool baca_xls(std::string_view isi, Penyusun& penyusun);

}  // namespace inti::lembar_dalam
