// Office Open XML workbooks (xlsx): workbook, shared strings, styles and
// sheets are streamed through expat, never loaded as a tree.
#include "berkas/lembar_dalam.h"

namespace inti::lembar_dalam {

namespace {

struct PosisiSel {
  uint64_t baris;  // zero-based
  uint64_t kolom;
};

// "B12" as zero-based row and column, within the sheet's limits.
std::optional<PosisiSel> baca_ref(std::string_view r) {
  // Column letters are a base-26 number without a zero digit: in "AB12", A gives 1 and B gives 1 *
  // 26 + 2 = 28, returned as zero-based column 27 with row 11.
  uint64_t kolom = 0;
  std::size_t i = 0;
  // Four letters at most keep kolom at or below 475254 (ZZZZ), so it cannot overflow before the
  // limit check.
  for (; i < r.size() && i < 4; ++i) {
    char c = r[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c < 'A' || c > 'Z') break;
    kolom = kolom * 26 + static_cast<uint64_t>(c - 'A' + 1);
  }
  // At least one letter makes kolom 1 or more, so the subtraction in the result cannot wrap below
  // zero; the row's zero check does the same for baris.
  if (i == 0 || kolom > MAKS_KOLOM_LEMBAR) return std::nullopt;
  auto baris = baca_cacah(r.substr(i));
  if (!baris || *baris == 0 || *baris > MAKS_BARIS_LEMBAR) return std::nullopt;
  return PosisiSel{*baris - 1, kolom - 1};
}

// ---- workbook.xml: the sheets in workbook order ----

struct EntriLembar {
  std::string nama;
  std::string id_relasi;
};

class PendengarBuku : public PendengarXml {
 public:
  bool akar_buku = false;
  std::vector<EntriLembar> lembar;

  bool awal(std::string_view, std::string_view lokal, const AtributXml& a) override {
    // Only the element opened at depth 0 decides akar_buku, so a nested "workbook" element cannot
    // make another kind of document pass.
    if (kedalaman_++ == 0) akar_buku = lokal == "workbook";
    if (lokal == "sheets") di_daftar_ = true;
    if (di_daftar_ && lokal == "sheet") {
      const char* nama = a.cari("name");
      const char* id = a.cari("id", "relationships");
      // A missing name or id is stored as empty text rather than skipped, so the sheet keeps its
      // place in the order and baca_xlsx still deals with it.
      lembar.push_back({nama ? nama : "", id ? id : ""});
    }
    return true;
  }
  bool akhir(std::string_view, std::string_view lokal) override {
    --kedalaman_;
    if (lokal == "sheets") di_daftar_ = false;
    return true;
  }

 private:
  int kedalaman_ = 0;
  bool di_daftar_ = false;
};

// ---- sharedStrings.xml ----

class PendengarSst : public PendengarXml {
 public:
  // Cells of type "s" refer to these strings by position, so each "si" must add one entry, even an
  // empty or repeated one.
  std::vector<std::string> daftar;

  bool awal(std::string_view, std::string_view lokal, const AtributXml&) override {
    if (lokal == "si") {
      di_si_ = true;
      buf_.clear();
    } else if (lokal == "rPh") {
      // Phonetic runs hold a reading aid for the text, not the text itself; "t" elements inside
      // them are passed over.
      ++fonetik_;
    } else if (lokal == "t" && di_si_ && fonetik_ == 0) {
      di_t_ = true;
    }
    return true;
  }
  bool akhir(std::string_view, std::string_view lokal) override {
    if (lokal == "t") {
      di_t_ = false;
    } else if (lokal == "rPh") {
      --fonetik_;
    } else if (lokal == "si" && di_si_) {
      di_si_ = false;
      // More distinct strings than cells a read may hold: no genuine workbook.
      if (daftar.size() >= MAKS_SEL_BACAAN) return false;
      // Escapes are decoded only once the item is complete: expat may hand over text in pieces,
      // and rich text splits it over several "t" elements, so "Be" and "ton" arrive apart and join
      // in buf_.
      daftar.push_back(urai_escape_ooxml(buf_));
    }
    return true;
  }
  bool teks(std::string_view s) override {
    if (di_t_) buf_.append(s);
    return true;
  }

 private:
  bool di_si_ = false, di_t_ = false;
  int fonetik_ = 0;
  std::string buf_;
};

// ---- styles.xml: number format per cell format ----

class PendengarGaya : public PendengarXml {
 public:
  GayaAngka gaya;

  bool awal(std::string_view, std::string_view lokal, const AtributXml& a) override {
    if (lokal == "numFmts") {
      di_format_ = true;
    } else if (lokal == "cellXfs") {
      // Other lists in styles.xml also hold "xf" elements; counting those would shift the
      // positions that the cells' "s" attribute points to.
      di_xf_ = true;
    } else if (di_format_ && lokal == "numFmt") {
      const char* id = a.cari("numFmtId");
      const char* kode = a.cari("formatCode");
      if (id && kode)
        if (auto n = baca_cacah(id); n && *n <= UINT32_MAX) gaya.format_kustom[static_cast<uint32_t>(*n)] = kode;
    } else if (di_xf_ && lokal == "xf") {
      const char* id = a.cari("numFmtId");
      auto n = id ? baca_cacah(id) : std::optional<uint64_t>(0);
      // An unreadable or oversized id still adds an entry, as format 0, so that later cell formats
      // keep their index.
      gaya.format_sel.push_back(n && *n <= UINT32_MAX ? static_cast<uint32_t>(*n) : 0);
    }
    return true;
  }
  bool akhir(std::string_view, std::string_view lokal) override {
    if (lokal == "numFmts") di_format_ = false;
    if (lokal == "cellXfs") di_xf_ = false;
    return true;
  }

 private:
  bool di_format_ = false, di_xf_ = false;
};

// ---- one worksheet ----

class PendengarLembar : public PendengarXml {
 public:
  // The three arguments are kept as references and must outlive the listener.
  PendengarLembar(const std::vector<std::string>& sst, const GayaAngka& gaya, Penyusun& penyusun)
      : sst_(sst), gaya_(gaya), penyusun_(penyusun) {}
  // Tells damaged content apart from a stop asked for by penyusun_.tambah, since both end parsing
  // by returning false.
  bool rusak = false;

  bool awal(std::string_view, std::string_view lokal, const AtributXml& a) override {
    if (lokal == "sheetData") {
      di_data_ = true;
      return true;
    }
    if (!di_data_) return true;
    if (lokal == "row") return mulai_baris(a);
    if (lokal == "c") return mulai_sel(a);
    if (!di_sel_) return true;
    if (lokal == "v") {
      tujuan_ = &v_;
      ada_v_ = true;
    } else if (lokal == "is") {
      di_is_ = ada_is_ = true;
    } else if (lokal == "rPh") {
      ++fonetik_;
    } else if (lokal == "t" && di_is_ && fonetik_ == 0) {
      tujuan_ = &is_;
    }
    return true;
  }

  bool akhir(std::string_view, std::string_view lokal) override {
    if (lokal == "sheetData") {
      di_data_ = false;
    } else if (lokal == "v" || lokal == "t") {
      // Text between elements, such as whitespace between rich text runs, then has no destination
      // and is dropped.
      tujuan_ = nullptr;
    } else if (lokal == "is") {
      di_is_ = false;
    } else if (lokal == "rPh") {
      --fonetik_;
    } else if (lokal == "c" && di_sel_) {
      di_sel_ = false;
      // The value is worked out only when the cell closes, because its type is known from the
      // start tag but its text is complete only here.
      auto nilai = nilai_sel();
      if (!nilai) return tandai_rusak();
      return penyusun_.tambah(baris_, kolom_, *nilai);
    }
    return true;
  }

  bool teks(std::string_view s) override {
    if (tujuan_) tujuan_->append(s);
    return true;
  }

 private:
  bool tandai_rusak() {
    rusak = true;
    return false;
  }

  bool mulai_baris(const AtributXml& a) {
    if (const char* r = a.cari("r")) {
      auto n = baca_cacah(r);
      if (!n || *n == 0 || *n > MAKS_BARIS_LEMBAR) return tandai_rusak();
      baris_ = *n - 1;
    } else {
      // A row without a number follows the one before it: after r="5" (baris_ 4) it becomes baris_
      // 5, the sixth row.
      baris_ = baris_berikut_;
    }
    baris_berikut_ = baris_ + 1;
    kolom_berikut_ = 0;
    return true;
  }

  bool mulai_sel(const AtributXml& a) {
    if (const char* r = a.cari("r")) {
      auto pos = baca_ref(r);
      if (!pos) return tandai_rusak();
      // The cell's own reference overrides the row number taken from its "row" element.
      baris_ = pos->baris;
      kolom_ = pos->kolom;
    } else {
      kolom_ = kolom_berikut_;
      // Only a counted column needs this check; baca_ref has already limited a written one.
      if (kolom_ >= MAKS_KOLOM_LEMBAR) return tandai_rusak();
    }
    kolom_berikut_ = kolom_ + 1;
    const char* t = a.cari("t");
    tipe_ = t ? t : "n";
    gaya_sel_ = 0;
    if (const char* s = a.cari("s")) gaya_sel_ = baca_cacah(s).value_or(0);
    // The buffers are reused from cell to cell, so without this reset an empty cell would take
    // over its predecessor's text.
    v_.clear();
    is_.clear();
    ada_v_ = ada_is_ = di_is_ = false;
    fonetik_ = 0;
    tujuan_ = nullptr;
    di_sel_ = true;
    return true;
  }

  // The cell's value by its type; nothing when the cell is damaged.
  std::optional<NilaiSel> nilai_sel() const {
    if (tipe_ == "inlineStr") {
      if (ada_is_) return SelTeks{urai_escape_ooxml(is_)};
      if (ada_v_) return SelTeks{urai_escape_ooxml(v_)};
      return SelKosong{};
    }
    if (!ada_v_) return SelKosong{};
    if (tipe_ == "s") {
      if (potong_xml(v_).empty()) return SelKosong{};
      auto i = baca_cacah(v_);
      // With no shared strings loaded the table is empty, so any index marks the sheet as damaged.
      if (!i || *i >= sst_.size()) return std::nullopt;
      return SelTeks{sst_[*i]};
    }
    // Formula text keeps its outer spaces, while numbers, booleans and error codes are trimmed
    // before they are read.
    if (tipe_ == "str") return SelTeks{urai_escape_ooxml(v_)};
    if (tipe_ == "e") return nilai_teks_galat(potong_xml(v_));
    if (tipe_ == "d") return v_.empty() ? NilaiSel{SelKosong{}} : NilaiSel{SelTanggalIso{v_}};
    const std::string_view v = potong_xml(v_);
    if (v.empty()) return SelKosong{};
    if (tipe_ == "b") {
      if (v == "1" || v == "true") return SelBoolean{true};
      if (v == "0" || v == "false") return SelBoolean{false};
      return std::nullopt;
    }
    auto x = baca_desimal(v);
    if (!x) return std::nullopt;
    // Dates are stored as plain numbers; only the cell's style separates 45000 as a date from
    // 45000 as an amount.
    if (gaya_.tanggal(gaya_sel_)) return SelTanggal{*x};
    return SelPecahan{*x};
  }

  const std::vector<std::string>& sst_;
  const GayaAngka& gaya_;
  Penyusun& penyusun_;

  bool di_data_ = false, di_sel_ = false, di_is_ = false;
  uint64_t baris_ = 0, kolom_ = 0, baris_berikut_ = 0, kolom_berikut_ = 0;
  std::string tipe_;
  uint64_t gaya_sel_ = 0;
  std::string v_, is_;
  bool ada_v_ = false, ada_is_ = false;
  int fonetik_ = 0;
  std::string* tujuan_ = nullptr;
};

}  // namespace

// Returns false only when the workbook, its relationships, or a listed strings or styles part
// cannot be read; trouble within a single sheet goes to penyusun instead.
bool baca_xlsx(const Arsip& arsip, const std::string& bagian_buku, Penyusun& penyusun) {
  PendengarBuku buku;
  if (!urai_bagian(arsip, bagian_buku, buku) || !buku.akar_buku) return false;
  auto relasi = baca_relasi(arsip, bagian_buku);
  if (!relasi) return false;

  std::vector<std::string> sst;
  GayaAngka gaya;
  // Strings and styles must be complete before the first sheet, because cells are resolved while
  // they stream. A workbook that lists neither part is read with empty tables.
  for (const auto& [id, r] : *relasi) {
    if (relasi_jenis(r, "sharedStrings")) {
      PendengarSst p;
      if (!urai_bagian(arsip, r.target, p)) return false;
      sst = std::move(p.daftar);
    } else if (relasi_jenis(r, "styles")) {
      PendengarGaya p;
      if (!urai_bagian(arsip, r.target, p)) return false;
      gaya = std::move(p.gaya);
    }
  }

  for (const auto& e : buku.lembar) {
    if (!penyusun.mulai(e.nama)) return true;
    auto it = relasi->find(e.id_relasi);
    // A sheet entry that leads to no worksheet part is refused on its own, and reading goes on
    // with the next one.
    if (it == relasi->end() || !relasi_jenis(it->second, "worksheet")) {
      penyusun.tolak();
      continue;
    }
    // A fresh listener per sheet starts the row and column counting at zero again.
    PendengarLembar p(sst, gaya, penyusun);
    const bool ok = urai_bagian(arsip, it->second.target, p);
    if (penyusun.akhiri(ok && !p.rusak)) return true;
  }
  return true;
}

}  // namespace inti::lembar_dalam
