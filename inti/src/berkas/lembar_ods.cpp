// OpenDocument spreadsheets (ods): content.xml streamed once, all sheets in
// document order. Repeated rows and cells are expanded only where they hold
// a value, and then only as far as the cell budget allows.
#include "berkas/lembar_dalam.h"

namespace inti::lembar_dalam {

namespace {

// Element namespaces are compared by these endings, so the part of a namespace URI before the
// ending plays no role.
constexpr std::string_view NS_OFFICE = ":office:1.0";
constexpr std::string_view NS_TABLE = ":table:1.0";
constexpr std::string_view NS_TEXT = ":text:1.0";
constexpr std::string_view NS_CALCEXT = ":calcext:1.0";
constexpr std::string_view MIME_ODS = "application/vnd.oasis.opendocument.spreadsheet";
// Positions past any real sheet; saturating here keeps the arithmetic exact.
constexpr uint64_t POSISI_JENUH = uint64_t{1} << 40;

// Testing a first keeps POSISI_JENUH - a from wrapping, and comparing before adding means the sum
// itself cannot overflow.
uint64_t tambah_jenuh(uint64_t a, uint64_t b) {
  return (a >= POSISI_JENUH || b >= POSISI_JENUH - a) ? POSISI_JENUH : a + b;
}

// Two saturated factors multiply to 2^80, which does not fit 64 bits, so the product is formed in
// 128 bits and then cut to the limit.
uint64_t kali_jenuh(uint64_t a, uint64_t b) {
  const unsigned __int128 h = static_cast<unsigned __int128>(a) * b;
  return h > POSISI_JENUH ? POSISI_JENUH : static_cast<uint64_t>(h);
}

// A missing, unreadable or zero count becomes 1. akhir_baris relies on that minimum when it
// subtracts 1 from a count to find the last row or column.
uint64_t ulangan(const AtributXml& a, std::string_view nama) {
  const char* t = a.cari(nama, NS_TABLE);
  if (!t) return 1;
  auto n = baca_cacah(t);
  if (!n || *n == 0) return 1;
  return std::min(*n, POSISI_JENUH);
}

// A run of equal cells within one row.
struct Deret {
  // Zero-based column of the run's first cell; the run covers kolom to kolom + jumlah - 1.
  uint64_t kolom;
  uint64_t jumlah;
  NilaiSel nilai;
};

// Turns the XML events into rows for the builder. A cell's attributes are stored at its start tag,
// its text gathers until its end tag, and only then is the value decided and queued in deret_. The
// row's end tag hands the queue over, since repetition applies to the row as a whole. A false from
// the builder is passed back through the callbacks to stop the parse.
class PendengarOds : public PendengarXml {
 public:
  explicit PendengarOds(Penyusun& p) : penyusun_(p) {}
  bool akar_dokumen = false;

  bool awal(std::string_view ns, std::string_view lokal, const AtributXml& a) override {
    // Only an element opened at depth 0 sets this flag, which later becomes the result of
    // baca_ods.
    if (kedalaman_++ == 0) akar_dokumen = lokal == "document-content" && ns.ends_with(NS_OFFICE);
    // Inside a cell note elements are merely counted, so the note's own paragraphs never reach the
    // cell's text. The count returns to 0 at the note's own end tag.
    if (anotasi_ > 0) {
      ++anotasi_;
      return true;
    }
    if (ns.ends_with(NS_OFFICE)) {
      if (lokal == "spreadsheet") di_spreadsheet_ = true;
      if (lokal == "annotation" && di_sel_) anotasi_ = 1;
      return true;
    }
    if (ns.ends_with(NS_TABLE)) return awal_tabel(lokal, a);
    if (ns.ends_with(NS_TEXT) && di_sel_) return awal_teks(lokal, a);
    return true;
  }

  bool akhir(std::string_view ns, std::string_view lokal) override {
    --kedalaman_;
    if (anotasi_ > 0) {
      --anotasi_;
      return true;
    }
    if (ns.ends_with(NS_OFFICE) && lokal == "spreadsheet") di_spreadsheet_ = false;
    if (ns.ends_with(NS_TEXT) && lokal == "p" && di_sel_ && paragraf_ > 0) --paragraf_;
    if (!ns.ends_with(NS_TABLE)) return true;
    if (lokal == "table") {
      // Only the outermost table's end closes the sheet; the end of a table nested in a cell just
      // lowers the depth.
      if (kedalaman_tabel_ > 0 && --kedalaman_tabel_ == 0) return penyusun_.selesai();
      return true;
    }
    // Rows and cells of a nested table are ignored as structure, but di_sel_ is still set, so
    // their paragraphs add to the text of the enclosing cell.
    if (kedalaman_tabel_ != 1) return true;
    if (lokal == "table-row" && di_baris_) return akhir_baris();
    if ((lokal == "table-cell" || lokal == "covered-table-cell") && di_sel_) akhir_sel();
    return true;
  }

  bool teks(std::string_view s) override {
    // Text outside a paragraph, such as the indentation between tags, is dropped.
    if (di_sel_ && paragraf_ > 0 && anotasi_ == 0) return tambah_teks(s.size(), [&] { teks_sel_.append(s); });
    return true;
  }

 private:
  bool awal_tabel(std::string_view lokal, const AtributXml& a) {
    if (lokal == "table") {
      if (!di_spreadsheet_) return true;
      // A table inside a cell belongs to that cell, not to the workbook.
      if (kedalaman_tabel_++ > 0) return true;
      const char* nama = a.cari("name", NS_TABLE);
      baris_ = 0;
      return penyusun_.mulai(nama ? nama : "");
    }
    if (kedalaman_tabel_ != 1) return true;
    if (lokal == "table-row") {
      di_baris_ = true;
      ulang_baris_ = ulangan(a, "number-rows-repeated");
      kolom_ = 0;
      deret_.clear();
    } else if ((lokal == "table-cell" || lokal == "covered-table-cell") && di_baris_) {
      mulai_sel(a);
    }
    return true;
  }

  // Grows the cell's text by `n` bytes through `tambah`, within the read's
  // text budget; false stops the parse.
  template <class F>
  bool tambah_teks(uint64_t n, F&& tambah) {
    // The check uses the size the text would reach and comes before the append, so a refused piece
    // is never stored.
    if (!penyusun_.muat_teks(teks_sel_.size() + n)) return false;
    tambah();
    return true;
  }

  bool awal_teks(std::string_view lokal, const AtributXml& a) {
    if (lokal == "p" || lokal == "h") {
      // The separator goes before a later paragraph, not after each one: paragraphs "a" and "b"
      // give "a\nb", with no trailing break.
      const bool baris_baru = paragraf_ == 0 && ada_paragraf_;
      ++paragraf_;
      ada_paragraf_ = true;
      return !baris_baru || tambah_teks(1, [&] { teks_sel_.push_back('\n'); });
    }
    if (paragraf_ == 0) return true;
    if (lokal == "s") {
      uint64_t n = 1;
      if (const char* c = a.cari("c", NS_TEXT)) n = baca_cacah(c).value_or(1);
      // A few bytes of XML ask for thousands of blanks: counted before they are made.
      n = std::min<uint64_t>(n, MAKS_KOLOM_LEMBAR);
      return tambah_teks(n, [&] { teks_sel_.append(static_cast<std::size_t>(n), ' '); });
    }
    if (lokal == "tab") return tambah_teks(1, [&] { teks_sel_.push_back('\t'); });
    if (lokal == "line-break") return tambah_teks(1, [&] { teks_sel_.push_back('\n'); });
    return true;
  }

  // The attributes are kept until the end tag because the cell's text, the fallback for several
  // types, is not known yet.
  void mulai_sel(const AtributXml& a) {
    di_sel_ = true;
    ulang_kolom_ = ulangan(a, "number-columns-repeated");
    teks_sel_.clear();
    paragraf_ = 0;
    ada_paragraf_ = false;
    auto ambil = [&](std::string_view nama, std::string_view ns) {
      const char* v = a.cari(nama, ns);
      return v ? std::optional<std::string>(v) : std::nullopt;
    };
    jenis_ = ambil("value-type", NS_OFFICE).value_or("");
    jenis_calcext_ = ambil("value-type", NS_CALCEXT).value_or("");
    nilai_ = ambil("value", NS_OFFICE);
    tanggal_ = ambil("date-value", NS_OFFICE);
    waktu_ = ambil("time-value", NS_OFFICE);
    boolean_ = ambil("boolean-value", NS_OFFICE);
    teks_nilai_ = ambil("string-value", NS_OFFICE);
  }

  // The typed attribute is preferred over the displayed text, which may be rounded or formatted.
  // When the attribute is missing or a number cannot be parsed, the text is kept instead of losing
  // the cell.
  NilaiSel nilai_sel() const {
    // Tested first so that an error wins over whatever the office value type says.
    if (jenis_calcext_ == "error") return nilai_teks_galat(potong_spasi(teks_sel_));
    if (jenis_ == "float" || jenis_ == "percentage" || jenis_ == "currency") {
      if (nilai_)
        if (auto x = baca_desimal(*nilai_)) return SelPecahan{*x};
      return SelTeks{teks_sel_};
    }
    if (jenis_ == "date") return tanggal_ ? NilaiSel{SelTanggalIso{*tanggal_}} : NilaiSel{SelTeks{teks_sel_}};
    if (jenis_ == "time") return waktu_ ? NilaiSel{SelDurasiIso{*waktu_}} : NilaiSel{SelTeks{teks_sel_}};
    if (jenis_ == "boolean") {
      const std::string_view b = boolean_ ? potong_xml(*boolean_) : std::string_view();
      if (b == "true" || b == "1") return SelBoolean{true};
      if (b == "false" || b == "0") return SelBoolean{false};
      return SelTeks{teks_sel_};
    }
    if (jenis_ == "string") return SelTeks{teks_nilai_ ? *teks_nilai_ : teks_sel_};
    // No value type: a void cell, unless a writer left text in it anyway.
    if (!ada_paragraf_) return SelKosong{};
    return SelTeks{teks_sel_};
  }

  void akhir_sel() {
    di_sel_ = false;
    NilaiSel v = nilai_sel();
    // Void cells add no run but still advance kolom_ below: after a void cell repeated 3 times
    // from column 0, the next cell lands in column 3.
    if (!std::holds_alternative<SelKosong>(v)) deret_.push_back({kolom_, ulang_kolom_, std::move(v)});
    kolom_ = tambah_jenuh(kolom_, ulang_kolom_);
  }

  // The row's values, once per repetition; stops as soon as the budget is spent.
  bool akhir_baris() {
    di_baris_ = false;
    if (!deret_.empty()) {
      // The totals for one row are summed first, so the builder can judge the whole repeated block
      // before a single cell is added.
      uint64_t per_baris = 0, teks_per_baris = 0;
      for (const auto& d : deret_) {
        per_baris = tambah_jenuh(per_baris, d.jumlah);
        teks_per_baris = tambah_jenuh(teks_per_baris, kali_jenuh(d.jumlah, sel_ke_teks(d.nilai).size()));
      }
      // Runs are queued from left to right, so the last one holds the highest column.
      const uint64_t kolom_akhir = tambah_jenuh(deret_.back().kolom, deret_.back().jumlah - 1);
      // Rows are zero-based and the end is inclusive: row 5 repeated 3 times ends at row 7. A run
      // of 2 cells in a row repeated 1000 times asks for 2000 cells at once.
      if (!penyusun_.muat(baris_, tambah_jenuh(baris_, ulang_baris_ - 1), kolom_akhir,
                          kali_jenuh(per_baris, ulang_baris_), kali_jenuh(teks_per_baris, ulang_baris_)))
        return false;
      for (uint64_t r = 0; r < ulang_baris_; ++r) {
        const uint64_t baris = tambah_jenuh(baris_, r);
        for (const auto& d : deret_)
          for (uint64_t k = 0; k < d.jumlah; ++k)
            if (!penyusun_.tambah(baris, tambah_jenuh(d.kolom, k), d.nilai)) return false;
      }
    }
    // Rows without values reach only this step, so a blank row repeated a million times costs one
    // addition.
    baris_ = tambah_jenuh(baris_, ulang_baris_);
    return true;
  }

  Penyusun& penyusun_;
  int kedalaman_ = 0;
  int anotasi_ = 0;
  // 0 outside a sheet, 1 in the sheet's own table, more inside tables nested in cells.
  int kedalaman_tabel_ = 0;
  bool di_spreadsheet_ = false, di_baris_ = false, di_sel_ = false;
  uint64_t baris_ = 0, kolom_ = 0, ulang_baris_ = 1, ulang_kolom_ = 1;
  std::vector<Deret> deret_;
  int paragraf_ = 0;
  // Tells a cell with an empty paragraph, which yields an empty text, from one with no paragraph
  // at all, which is void when it has no type.
  bool ada_paragraf_ = false;
  std::string teks_sel_;
  std::string jenis_, jenis_calcext_;
  std::optional<std::string> nilai_, tanggal_, waktu_, boolean_, teks_nilai_;
};

}  // namespace

bool baca_ods(const Arsip& arsip, Penyusun& penyusun) {
  if (arsip.ada("mimetype")) {
    auto mime = arsip.baca("mimetype");
    // The prefix test also accepts longer types such as the spreadsheet template's, which adds
    // "-template".
    if (!mime || !potong_xml(*mime).starts_with(MIME_ODS)) return false;
  }
  if (!arsip.ada("content.xml")) return false;
  PendengarOds p(penyusun);
  // Damage past the document's root only cuts the list short: a sheet it
  // interrupts is left out, those before it stand.
  urai_bagian(arsip, "content.xml", p);
  // A sheet still open here never reached its end tag, so it is rejected.
  if (penyusun.sedang_membaca()) penyusun.tolak();
  return p.akar_dokumen;
}

}  // namespace inti::lembar_dalam
