// Chart part of the combined column and line chart (DrawingML chart XML).
#include <charconv>
#include <cmath>

#include "laporan/excel_tulis.h"

namespace inti::xlsx {

namespace {

// Axis ids inside the chart: the columns use the first pair, the line the second.
constexpr int SUMBU_KATEGORI = 1001, SUMBU_KIRI = 1002, SUMBU_KATEGORI_2 = 1003, SUMBU_KANAN = 1004;
// Line widths are in EMU: 12 700 per point.
constexpr double EMU_PER_POIN = 12700.0;

void angka(std::string& s, double x) {
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, std::isfinite(x) ? x : 0.0);
  s.append(buf, r.ptr);
}

void bulat(std::string& s, uint64_t n) { s += std::to_string(n); }

void teks(std::string& s, std::string_view t) { tambah_xml(s, t); }

// "#RRGGBB" as DrawingML's "RRGGBB"; anything else becomes black.
std::string rgb(std::string_view w) {
  if (w.size() == 7 && w[0] == '#') return std::string(w.substr(1));
  return "000000";
}

void judul(std::string& s, std::string_view t) {
  s += "<c:title><c:tx><c:rich><a:bodyPr/><a:lstStyle/><a:p><a:r><a:t>";
  teks(s, t);
  s += "</a:t></a:r></a:p></c:rich></c:tx><c:overlay val=\"0\"/></c:title>";
}

void kategori(std::string& s, const GrafikKombinasi& g) {
  s += "<c:cat><c:strRef><c:f>";
  teks(s, g.rujukan_kategori);
  s += "</c:f><c:strCache><c:ptCount val=\"";
  bulat(s, g.cache_kategori.size());
  s += "\"/>";
  for (std::size_t i = 0; i < g.cache_kategori.size(); ++i) {
    s += "<c:pt idx=\"";
    bulat(s, i);
    s += "\"><c:v>";
    teks(s, g.cache_kategori[i]);
    s += "</c:v></c:pt>";
  }
  s += "</c:strCache></c:strRef></c:cat>";
}

void nilai(std::string& s, const SeriGrafik& seri) {
  s += "<c:val><c:numRef><c:f>";
  teks(s, seri.rujukan);
  s += "</c:f><c:numCache><c:formatCode>General</c:formatCode><c:ptCount val=\"";
  bulat(s, seri.cache.size());
  s += "\"/>";
  for (std::size_t i = 0; i < seri.cache.size(); ++i) {
    s += "<c:pt idx=\"";
    bulat(s, i);
    s += "\"><c:v>";
    angka(s, seri.cache[i]);
    s += "</c:v></c:pt>";
  }
  s += "</c:numCache></c:numRef></c:val>";
}

void awal_seri(std::string& s, int nomor, const SeriGrafik& seri) {
  s += "<c:ser><c:idx val=\"";
  bulat(s, static_cast<uint64_t>(nomor));
  s += "\"/><c:order val=\"";
  bulat(s, static_cast<uint64_t>(nomor));
  s += "\"/><c:tx><c:v>";
  teks(s, seri.nama);
  s += "</c:v></c:tx>";
}

void sumbu_id(std::string& s, int a, int b) {
  s += "<c:axId val=\"" + std::to_string(a) + "\"/><c:axId val=\"" + std::to_string(b) + "\"/>";
}

void sumbu_kategori(std::string& s, int id, int silang, bool hapus, std::string_view t) {
  s += "<c:catAx><c:axId val=\"" + std::to_string(id) + "\"/><c:scaling><c:orientation val=\"minMax\"/></c:scaling>";
  s += hapus ? "<c:delete val=\"1\"/>" : "<c:delete val=\"0\"/>";
  s += "<c:axPos val=\"b\"/>";
  if (!t.empty()) judul(s, t);
  s += "<c:majorTickMark val=\"out\"/><c:minorTickMark val=\"none\"/><c:tickLblPos val=\"nextTo\"/>";
  s += "<c:crossAx val=\"" + std::to_string(silang) + "\"/><c:crosses val=\"autoZero\"/>";
  s += "<c:auto val=\"1\"/><c:lblAlgn val=\"ctr\"/><c:lblOffset val=\"100\"/><c:noMultiLvlLbl val=\"0\"/></c:catAx>";
}

void sumbu_nilai(std::string& s, int id, int silang, bool kanan, std::string_view t, std::optional<double> min,
                 std::optional<double> maks) {
  s += "<c:valAx><c:axId val=\"" + std::to_string(id) + "\"/><c:scaling><c:orientation val=\"minMax\"/>";
  if (maks) {
    s += "<c:max val=\"";
    angka(s, *maks);
    s += "\"/>";
  }
  if (min) {
    s += "<c:min val=\"";
    angka(s, *min);
    s += "\"/>";
  }
  s += "</c:scaling><c:delete val=\"0\"/>";
  s += kanan ? "<c:axPos val=\"r\"/>" : "<c:axPos val=\"l\"/>";
  if (!kanan) s += "<c:majorGridlines/>";
  judul(s, t);
  s += "<c:numFmt formatCode=\"General\" sourceLinked=\"0\"/>";
  s += "<c:majorTickMark val=\"out\"/><c:minorTickMark val=\"none\"/><c:tickLblPos val=\"nextTo\"/>";
  s += "<c:crossAx val=\"" + std::to_string(silang) + "\"/>";
  s += kanan ? "<c:crosses val=\"max\"/>" : "<c:crosses val=\"autoZero\"/>";
  s += "<c:crossBetween val=\"between\"/></c:valAx>";
}

}  // namespace

std::string xml_grafik(const GrafikKombinasi& g) {
  std::string s;
  s += "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
  s += "<c:chartSpace xmlns:c=\"http://schemas.openxmlformats.org/drawingml/2006/chart\" "
       "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
       "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
       "<c:roundedCorners val=\"0\"/><c:chart>";
  judul(s, g.judul);
  s += "<c:autoTitleDeleted val=\"0\"/><c:plotArea><c:layout/>";

  s += "<c:barChart><c:barDir val=\"col\"/><c:grouping val=\"clustered\"/><c:varyColors val=\"0\"/>";
  awal_seri(s, 0, g.batang);
  s += "<c:spPr><a:solidFill><a:srgbClr val=\"" + rgb(g.batang.warna) + "\"/></a:solidFill></c:spPr>";
  s += "<c:invertIfNegative val=\"0\"/>";
  kategori(s, g);
  nilai(s, g.batang);
  s += "</c:ser><c:gapWidth val=\"";
  bulat(s, g.celah_batang);
  s += "\"/>";
  sumbu_id(s, SUMBU_KATEGORI, SUMBU_KIRI);
  s += "</c:barChart>";

  s += "<c:lineChart><c:grouping val=\"standard\"/><c:varyColors val=\"0\"/>";
  awal_seri(s, 1, g.garis);
  s += "<c:spPr><a:ln w=\"";
  bulat(s, static_cast<uint64_t>(std::llround(g.lebar_garis_poin * EMU_PER_POIN)));
  s += "\"><a:solidFill><a:srgbClr val=\"" + rgb(g.garis.warna) + "\"/></a:solidFill></a:ln></c:spPr>";
  s += "<c:marker><c:symbol val=\"circle\"/><c:size val=\"";
  bulat(s, g.ukuran_penanda);
  s += "\"/></c:marker>";
  kategori(s, g);
  nilai(s, g.garis);
  s += "<c:smooth val=\"0\"/></c:ser><c:marker val=\"1\"/>";
  sumbu_id(s, SUMBU_KATEGORI_2, SUMBU_KANAN);
  s += "</c:lineChart>";

  sumbu_kategori(s, SUMBU_KATEGORI, SUMBU_KIRI, false, g.judul_kategori);
  sumbu_nilai(s, SUMBU_KIRI, SUMBU_KATEGORI, false, g.judul_sumbu_kiri, std::nullopt, std::nullopt);
  // The line's own category axis stays hidden; its value axis stands on the right.
  sumbu_kategori(s, SUMBU_KATEGORI_2, SUMBU_KANAN, true, {});
  sumbu_nilai(s, SUMBU_KANAN, SUMBU_KATEGORI_2, true, g.judul_sumbu_kanan, g.kanan_min, g.kanan_maks);
  s += "</c:plotArea><c:legend><c:legendPos val=\"b\"/><c:overlay val=\"0\"/></c:legend>"
       "<c:plotVisOnly val=\"1\"/><c:dispBlanksAs val=\"gap\"/></c:chart></c:chartSpace>";
  return s;
}

}  // namespace inti::xlsx
