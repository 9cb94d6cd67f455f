/*
 * Measures element volumes again from the STEP text and writes them into the screens' JSON
 * records. baca_step_ifc parses the file, has ukur_elemen_ifc measure the elements the
 * classification selects, then compares each complete result with the record of the same id. For
 * one element, ukur_satu picks the bodies, pasang_bukaan adds the openings as cutters, and the net
 * result is scaled by the model's length unit. The angle unit, approximation flag and item budget
 * are state shared with the geometry code, so they are set before an element is read. An
 * unmeasurable element leaves its record untouched, while an exhausted budget fails the whole
 * reading.
 */
#include "ifc/ifc_periksa.h"

#include <cmath>
#include <vector>

#include "ifc/ifc_geom.h"

namespace inti {

namespace {

// Wholes climbed above an element when collecting openings; the limit also ends the walk when a
// file's aggregation runs in a circle.
constexpr int kLeluhurMaks = 8;
constexpr double kBatasMutlak = 1e-6;
constexpr double kToleransi = 0.005;
constexpr double kToleransiKira = 0.03;
// For a unit normal, 0.3 puts a face within about 72 degrees of vertical among the top or bottom
// faces; steeper faces count as sides.
constexpr double kNormalAtas = 0.3;
constexpr double kUkuranMin = 1e-6;
// Representation items one reading may evaluate: mapped items reused many
// times are evaluated once per use, so a small file of nested maps could
// otherwise ask for billions of bodies. A building's reuse stays far below
// these figures; the element's own limit also bounds the memory its bodies take.
constexpr std::uint64_t kItemBacaanDasar = 1'000'000;
// Added to the base budget for each instance, so a file of 100,000 instances may evaluate
// 1,000,000 + 3,200,000 = 4,200,000 items.
constexpr std::uint64_t kItemPerInstansi = 32;
constexpr std::uint64_t kItemElemenMaks = 50'000;

using PetaDaftar = std::unordered_map<std::uint32_t, std::vector<std::uint32_t>>;

// Maps an element to its openings. Attributes count from zero: 5 is the element, 6 the opening; a
// relation where either is not a reference is skipped.
PetaDaftar kumpulkan_bukaan(const ModelStep& m) {
  PetaDaftar bukaan;
  for (auto r : instansi_bertipe(m, "IFCRELVOIDSELEMENT")) {
    const InstansiStep* i = cari_instansi(m, r);
    if (!i) continue;
    const NilaiStep& el = atribut(*i, 5);
    const NilaiStep& lubang = atribut(*i, 6);
    if (el.jenis == JenisNilai::Ref && lubang.jenis == JenisNilai::Ref) bukaan[el.n].push_back(lubang.n);
  }
  return bukaan;
}

// Maps a part to its whole, the reverse of how the relation lists them, so openings can be looked
// up by climbing. A part listed under two wholes keeps the one read last.
std::unordered_map<std::uint32_t, std::uint32_t> kumpulkan_induk(const ModelStep& m) {
  std::unordered_map<std::uint32_t, std::uint32_t> induk;
  for (auto r : instansi_bertipe(m, "IFCRELAGGREGATES")) {
    const InstansiStep* i = cari_instansi(m, r);
    if (!i || atribut(*i, 5).jenis != JenisNilai::Ref) continue;
    for (auto bagian : rujukan_step(atribut(*i, 6))) induk[bagian] = atribut(*i, 5).n;
  }
  return induk;
}

HasilBentuk tak_lengkap(std::string alasan) {
  HasilBentuk h;
  h.alasan = std::move(alasan);
  return h;
}

// The cutters of every opening of the element (and of its wholes) appended
// to each of its bodies; false when an opening cannot serve as cutters.
std::optional<std::string> pasang_bukaan(const ModelStep& m, std::uint32_t nomor, Titik3 acuan,
                                         std::vector<Bentuk>& bentuk, const PetaDaftar& bukaan,
                                         const std::unordered_map<std::uint32_t, std::uint32_t>& induk) {
  std::vector<std::uint32_t> lubang;
  std::uint32_t kini = nomor;
  // Step 0 is the element itself, so at most nine numbers are looked up. A part thereby also
  // receives the openings cut into the whole it belongs to.
  for (int langkah = 0; langkah <= kLeluhurMaks; ++langkah) {
    if (auto it = bukaan.find(kini); it != bukaan.end()) lubang.insert(lubang.end(), it->second.begin(), it->second.end());
    auto up = induk.find(kini);
    if (up == induk.end()) break;
    kini = up->second;
  }
  // Stays empty when no opening fails; otherwise it holds the last failure's reason, and the
  // caller then gives up on the element rather than report a volume with a hole missing.
  std::optional<std::string> gagal_bukaan;
  for (auto o : lubang) {
    const InstansiStep* oi = cari_instansi(m, o);
    if (!oi) continue;
    // Read with the element's reference point, not the opening's own, so that cutters and bodies
    // share one origin.
    auto badan = pilih_representasi_badan(m, *oi, acuan);
    if (!badan) {
      gagal_bukaan = "bukaan: " + badan.pesan();
      continue;
    }
    // A cutter is built from the faces of one convex shell, so an opening that is not convex, or
    // is itself cut, cannot be turned into cutters.
    bool cocok = true;
    for (const auto& b : badan->bentuk)
      if (!b.cembung || !b.pemotong.empty()) cocok = false;
    if (!cocok) {
      gagal_bukaan = "bukaan bukan ekstrusi sederhana";
      continue;
    }
    std::vector<Pemotong> potong;
    for (const auto& b : badan->bentuk)
      for (const auto& c : b.cangkang) potong.push_back(pemotong_dari_cangkang(c));
    for (auto& b : bentuk) b.pemotong.insert(b.pemotong.end(), potong.begin(), potong.end());
  }
  return gagal_bukaan;
}

HasilBentuk ukur_satu(const ModelStep& m, std::uint32_t nomor, double s, const PetaDaftar& bukaan,
                      const std::unordered_map<std::uint32_t, std::uint32_t>& induk) {
  const InstansiStep* inst = cari_instansi(m, nomor);
  if (!inst) return tak_lengkap("instansi hilang");
  Titik3 acuan{};
  if (auto t = penempatan_lokal(m, atribut(*inst, 6), 0)) acuan = t->t;
  // Cleared for each element because it is read back below; left set, an approximation in one
  // element would give the next ones the wider tolerance.
  konteks_geom().kira = false;
  auto badan = pilih_representasi_badan(m, *inst, acuan);
  if (!badan) return tak_lengkap(badan.pesan());
  std::vector<Bentuk>& bentuk = badan->bentuk;
  if (bentuk.empty()) return tak_lengkap("tanpa bentuk");
  if (auto g = pasang_bukaan(m, nomor, acuan, bentuk, bukaan, induk)) return tak_lengkap(*g);

  double kotor = 0;
  for (const auto& b : bentuk) kotor += b.volume;
  // A length typical of the element, passed to the mesh cutting as its scale: a gross volume of 8
  // gives 2. The floor keeps it above zero for empty or vanishing bodies.
  double r = std::cbrt(std::abs(kotor));
  if (!(r > kUkuranMin)) r = kUkuranMin;
  double bersih = 0;
  bool ada_potong = false;
  for (const auto& b : bentuk) {
    if (b.pemotong.empty()) {
      bersih += b.volume;
      continue;
    }
    ada_potong = true;
    if (!b.cembung) return tak_lengkap("benda tak cembung dengan pemotong");
    std::uint64_t langkah = 0;
    double v = 0, mv = 0;
    for (const auto& c : b.cangkang) {
      v += volume_mesh(c, b.pemotong, 0, r, langkah);
      mv += volume_cembung(c.muka);
    }
    if (!std::isfinite(v)) return tak_lengkap("potongan tak terhitung");
    // The cut mesh only supplies the share that remains, applied to the body's own volume: with 6
    // left of a mesh of 8 and a body volume of 10, the net is 7.5. Without a positive mesh volume
    // the cut figure is used as it is.
    bersih += mv > 0 ? v * b.volume / mv : v;
  }

  HasilBentuk h;
  h.lengkap = true;
  // With a file in millimetres s is 0.001, so 2e9 becomes 2 m3; areas below take s squared and
  // lengths s.
  h.v = s * s * s * bersih;
  h.kira = konteks_geom().kira;
  for (const auto& b : bentuk) h.kira = h.kira || b.kira;
  // The face areas describe the uncut body, so they are reported only when no body has a cutter.
  if (!ada_potong) {
    SisiLuas l;
    for (const auto& b : bentuk)
      for (const auto& f : b.luas) {
        if (f.nz > kNormalAtas) l.atas += f.luas;
        else if (f.nz < -kNormalAtas) l.bawah += f.luas;
        else l.samping += f.luas;
      }
    h.luas = SisiLuas{l.samping * s * s, l.atas * s * s, l.bawah * s * s};
  }
  // Section and cap describe a single body; with several there is no one size to report. The cap
  // shrinks with the volume: 6 left of 8 turns a cap of 2 into 1.5.
  if (bentuk.size() == 1) {
    const Bentuk& b = bentuk[0];
    if (b.ukuran) h.sec = UkuranSi{b.ukuran->panjang * s, b.ukuran->lebar * s, b.ukuran->tinggi * s};
    if (b.tutup) {
      h.cap = b.tutup->luas * s * s * (kotor > 0 ? bersih / kotor : 1.0);
      h.capnz = b.tutup->nz;
    }
  }
  return h;
}

}  // namespace

Hasil<std::unordered_map<std::uint32_t, HasilBentuk>> ukur_elemen_ifc(const ModelStep& m) {
  KlasifikasiIfc k = klasifikasi_entitas_ifc(m);
  // Must precede the first geometry reading, which happens inside ukur_satu.
  konteks_geom().sudut = k.satuan.sudut;
  PetaDaftar bukaan = kumpulkan_bukaan(m);
  auto induk = kumpulkan_induk(m);
  const std::uint64_t batas_bacaan = kItemBacaanDasar + kItemPerInstansi * m.instansi.size();
  SimpananGeom simpanan;
  simpanan.sisa_item = batas_bacaan;
  LingkupBacaan lingkup(simpanan);
  std::unordered_map<std::uint32_t, HasilBentuk> hasil;
  hasil.reserve(k.elemen.size());
  for (auto n : k.elemen) {
    // Renewed for each element, while sisa_item is set once and shared by the whole model.
    simpanan.sisa_item_elemen = kItemElemenMaks;
    hasil[n] = ukur_satu(m, n, k.satuan.panjang, bukaan, induk);
    // Checked after measuring because ukur_satu can only answer with an ordinary incomplete
    // result; this flag turns it into a refusal of the model.
    if (!simpanan.habis) continue;
    const bool per_elemen = simpanan.sisa_item_elemen == 0;
    return gagal(std::string(PESAN_MODEL_RUMIT) + ": item terpeta (IfcMappedItem) berlipat menjadi lebih dari " +
                 format_angka(static_cast<double>(per_elemen ? kItemElemenMaks : batas_bacaan)) + " bentuk " +
                 (per_elemen ? "pada satu elemen" : "pada seluruh model") + ".");
  }
  return hasil;
}

Hasil<std::uint32_t> baca_step_ifc(std::string_view berkas, json& dokumen) {
  auto model = baca_model_step(berkas);
  if (!model) return model.galat();
  auto terukur = ukur_elemen_ifc(*model);
  if (!terukur) return terukur.galat();
  const auto& hasil = *terukur;
  if (!dokumen.is_object() || !dokumen.contains("elements") || !dokumen["elements"].is_array())
    return static_cast<std::uint32_t>(0);
  std::uint32_t koreksi = 0;
  for (auto& el : dokumen["elements"]) {
    if (!el.is_object()) continue;
    auto id = el.find("id");
    // Numbers above 32 bits name no instance; they are skipped rather than wrapped.
    if (id == el.end() || !id->is_number_integer() || id->get<std::int64_t>() < 0 ||
        id->get<std::uint64_t>() > 0xFFFFFFFFull)
      continue;
    // Records whose element was not selected or not fully measured stay exactly as the screens
    // sent them.
    auto it = hasil.find(static_cast<std::uint32_t>(id->get<std::uint64_t>()));
    if (it == hasil.end() || !it->second.lengkap) continue;
    auto g = el.find("g");
    if (g == el.end() || !g->is_object()) continue;
    const HasilBentuk& h = it->second;
    // A missing or non-numeric V counts as 0, so a measured body above the absolute threshold
    // replaces it.
    double lama = 0;
    if (auto v = g->find("V"); v != g->end() && v->is_number()) lama = v->get<double>();
    double beda = std::abs(lama - h.v);
    double batas = h.kira ? kToleransiKira : kToleransi;
    // Both thresholds must be passed. Against an old 10, a measured 10.04 differs by 0.4% and is
    // kept, while 10.06 differs by 0.6% and is corrected, unless the shape was approximated, where
    // 3% is allowed.
    const bool berbeda = beda > kBatasMutlak && beda / std::max({std::abs(lama), std::abs(h.v), 1e-30}) > batas;
    // A negative or vanished body (a reversed extrusion, a self-crossing
    // outline, a broken shell) says the shape is faulty, not that the
    // screen's volume is wrong: that one stays and the element is flagged.
    if (berbeda && !(std::isfinite(h.v) && h.v > 0)) {
      (*g)["vragu"] = angka_json(h.v);
      // Skips the section, cap and open flag too, since they would come from the same faulty body.
      continue;
    }
    if (berbeda) {
      (*g)["Vmesh"] = angka_json(lama);
      (*g)["V"] = angka_json(h.v);
      if (h.luas) {
        (*g)["As"] = angka_json(h.luas->samping);
        (*g)["At"] = angka_json(h.luas->atas);
        (*g)["Ab"] = angka_json(h.luas->bawah);
      }
      (*g)["vsrc"] = "bentuk";
      // Counts replaced volumes only; records that merely gain a section, a cap or a cleared open
      // flag are not included.
      ++koreksi;
    }
    // Written even when the volumes agree, as the steps below are.
    if (h.sec) (*g)["sec"] = json{{"L", angka_json(h.sec->l)}, {"b", angka_json(h.sec->b)}, {"h", angka_json(h.sec->h)}};
    if (h.cap) {
      (*g)["cap"] = angka_json(*h.cap);
      (*g)["capnz"] = angka_json(*h.capnz);
    }
    // A complete measurement settles a mesh marked open, so the flag is cleared and the source
    // becomes the shape even where V itself was kept.
    if (auto o = g->find("open"); o != g->end() && o->is_boolean() && o->get<bool>()) {
      *o = false;
      (*g)["vsrc"] = "bentuk";
    }
  }
  return koreksi;
}

}  // namespace inti
