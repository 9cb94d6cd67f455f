// Representation items into bodies: mapped items, face sets, boundary
// representations, surface models and boolean differences turned into
// cutters; and the choice of an element's body representation.
#include <algorithm>
#include <cmath>

#include "ifc/ifc_geom.h"

namespace inti {

namespace {

// The deepest kedalaman that item_representasi accepts: 8 passes, 9 fails. An element's own items
// start at 0, and each mapped child or first boolean operand adds one. A solid used as the second
// operand adds two, one on entering potong_setengah_ruang and one on leaving it. Items that refer
// back to themselves therefore end in an error instead of endless recursion.
constexpr int kItemTerdalam = 8;

// A negative determinant means the transform mirrors, which turns counter-clockwise loops
// clockwise. Face readers reverse their loops in that case, so that normals and signed volume keep
// their sense.
bool cermin(const Transformasi& t) { return determinan_transformasi(t) < 0; }

// One more item of the reading's and the element's budgets; false once either is spent.
bool ambil_anggaran_item() {
  // Outside a reading there is no store, so nothing is counted and items are not limited.
  SimpananGeom* s = konteks_geom().bacaan;
  if (!s) return true;
  // Both counters are tested before either is lowered. They are unsigned, so lowering one that is
  // already 0 would wrap to a huge budget.
  if (s->sisa_item == 0 || s->sisa_item_elemen == 0) {
    s->habis = true;
    return false;
  }
  --s->sisa_item;
  --s->sisa_item_elemen;
  return true;
}

// A value that is not a reference gives null, so callers cover a wrong kind and an absent instance
// with one test.
const InstansiStep* rujukan_ada(const ModelStep& m, const NilaiStep& v) {
  return v.jenis == JenisNilai::Ref ? cari_instansi(m, v.n) : nullptr;
}

// Anything but a list gives an empty span, so a loop over an omitted attribute simply runs zero
// times.
std::span<const NilaiStep> anggota_daftar(const NilaiStep& v) {
  return v.jenis == JenisNilai::Daftar ? v.daftar() : std::span<const NilaiStep>();
}

HasilGeom<std::vector<Bentuk>> satu(HasilGeom<Bentuk> b) {
  if (!b) return b.galat();
  return std::vector<Bentuk>{std::move(*b)};
}

HasilGeom<std::vector<Bentuk>> item_terpeta(const ModelStep& m, const InstansiStep& item, const Transformasi& t,
                                            int kedalaman) {
  const InstansiStep* peta = rujukan_ada(m, atribut(item, 1));
  if (!peta) return galat_geom("peta");
  auto target = operator_transformasi(m, atribut(item, 2));
  if (!target) return target.galat();
  auto asal = penempatan_sumbu(m, atribut(*peta, 1));
  if (!asal) return asal.galat();
  // The rightmost transform acts first: a point of the shared representation goes through the
  // map's origin, then the item's target, then the placement t of the caller.
  Transformasi mt = gabung_transformasi(gabung_transformasi(t, *target), *asal);
  const InstansiStep* rep = rujukan_ada(m, atribut(*peta, 2));
  if (!rep) return galat_geom("peta");
  std::vector<Bentuk> hasil;
  // Each child goes back through item_representasi one level deeper and spends budget of its own.
  // One failing child fails the whole mapped item, and bodies gathered so far are dropped.
  for (auto anak : rujukan_step(atribut(*rep, 4))) {
    auto b = item_representasi(m, anak, mt, kedalaman + 1);
    if (!b) return b;
    for (auto& x : *b) hasil.push_back(std::move(x));
  }
  return hasil;
}

// Turns indexed faces into loops of points already transformed by t, then hands the flat list to
// volume_cangkang. The two face set layouts differ only in where their attributes stand and in
// whether faces are instances or plain index lists.
HasilGeom<Bentuk> himpunan_muka(const ModelStep& m, const InstansiStep& item, const Transformasi& t) {
  const InstansiStep* koord = rujukan_ada(m, atribut(item, 1));
  if (!koord) return galat_geom("titik");
  std::vector<Titik3> titik = baca_daftar_titik(anggota_daftar(atribut(*koord, 1)));
  bool poligonal = item.tipe == "IFCPOLYGONALFACESET";
  // Attributes count from 1. The closed flag, the faces and the point index list stand at 2, 3, 4
  // in a polygonal set and at 3, 4, 5 in a triangulated one, because the latter has normals at 2.
  std::vector<std::uint64_t> pn = baca_indeks_pn(anggota_daftar(atribut(item, poligonal ? 4 : 5)));
  std::vector<LoopMuka> loop;
  bool balik = cermin(t);
  auto tambah = [&](const NilaiStep& indeks, bool luar) {
    Poligon p = titik_indeks(anggota_daftar(indeks), pn, titik, t);
    if (balik) std::reverse(p.begin(), p.end());
    loop.push_back({std::move(p), luar});
  };
  if (poligonal) {
    for (const auto& f : anggota_daftar(atribut(item, 3))) {
      const InstansiStep* muka = rujukan_ada(m, f);
      if (!muka) return galat_geom("muka");
      tambah(atribut(*muka, 1), true);
      // Holes are pushed straight after their outer loop. LoopMuka carries no face number, so this
      // order is the only thing that ties a hole to its face.
      if (muka->tipe == "IFCINDEXEDPOLYGONALFACEWITHVOIDS")
        for (const auto& dalam : anggota_daftar(atribut(*muka, 2))) tambah(dalam, false);
    }
  } else {
    for (const auto& tri : anggota_daftar(atribut(item, 4))) tambah(tri, true);
  }
  // Only an explicit "F" is refused here; a set that leaves the flag out goes on to
  // volume_cangkang.
  if (enum_step(atribut(item, poligonal ? 2 : 3)) == "F") return galat_geom("permukaan terbuka (Closed = F)");
  return volume_cangkang(loop, true);
}

// Loops of all shells are pooled into one list before measuring, so several shells that together
// enclose a body are judged as one surface, not one by one.
HasilGeom<Bentuk> model_permukaan(const ModelStep& m, const InstansiStep& item, const Transformasi& t) {
  std::vector<LoopMuka> loop;
  for (const auto& s : anggota_daftar(atribut(item, 1))) {
    const InstansiStep* sh = rujukan_ada(m, s);
    if (!sh) return galat_geom("shell");
    for (auto f : rujukan_step(atribut(*sh, 1)))
      if (auto r = baca_muka(m, f, t, loop); !r) return r.galat();
  }
  return volume_cangkang(loop, true);
}

HasilGeom<Bentuk> brep(const ModelStep& m, const InstansiStep& item, const Transformasi& t) {
  const NilaiStep& luar = atribut(item, 1);
  if (luar.jenis != JenisNilai::Ref) return galat_geom("shell");
  auto b = baca_cangkang(m, luar.n, t);
  if (!b) return b;
  // Each void is measured as a shell of its own and taken off: an outer volume of 10 with a void
  // of 2 leaves 8. Void faces still count as surface, but with nz negated, since the top of a
  // cavity (nz 1 as a solid) is a ceiling that faces down.
  if (item.tipe.ends_with("WITHVOIDS")) {
    for (const auto& v : anggota_daftar(atribut(item, 2))) {
      if (v.jenis != JenisNilai::Ref) return galat_geom("shell");
      auto h = baca_cangkang(m, v.n, t);
      if (!h) return h;
      b->volume -= h->volume;
      for (auto l : h->luas) b->luas.push_back({l.luas, -l.nz});
    }
  }
  return b;
}

// The difference is not computed here. The first operand becomes bodies, the second becomes
// cutters in the same frame t, and the cutters are attached to the bodies for the volume step to
// apply.
HasilGeom<std::vector<Bentuk>> boolean_beda(const ModelStep& m, const InstansiStep& item, const Transformasi& t,
                                            int kedalaman) {
  auto op = enum_step(atribut(item, 1));
  if (op != "DIFFERENCE") return galat_geom("boolean " + std::string(op.value_or("?")) + " belum dihitung");
  const NilaiStep& a = atribut(item, 2);
  if (a.jenis != JenisNilai::Ref) return galat_geom("operan");
  auto f = item_representasi(m, a.n, t, kedalaman + 1);
  if (!f) return f;
  // Checked for every body before the second operand is read, because the cutting that follows is
  // only offered for convex bodies.
  for (const auto& b : *f)
    if (!b.cembung) return galat_geom("boolean pada benda tak cembung (brep)");
  const NilaiStep& kedua = atribut(item, 3);
  if (kedua.jenis != JenisNilai::Ref) return galat_geom("operan");
  auto k = potong_setengah_ruang(m, kedua.n, t, kedalaman + 1);
  if (!k) return k.galat();
  // Cutters are appended, not replaced, so nested differences add up: a wall clipped by one plane
  // and then by another arrives with two. Each body of the first operand gets the full set.
  for (auto& b : *f) b.pemotong.insert(b.pemotong.end(), k->begin(), k->end());
  return f;
}

}  // namespace

// Gives exactly one point per entry, because faces refer to points by position. Dropping a
// malformed entry would shift every later index, so it becomes the origin instead; a missing or
// non-numeric coordinate becomes 0, as z does for a two-number point.
std::vector<Titik3> baca_daftar_titik(std::span<const NilaiStep> anggota) {
  std::vector<Titik3> hasil;
  hasil.reserve(anggota.size());
  for (const auto& a : anggota) {
    if (a.jenis == JenisNilai::Daftar && a.n > 0) {
      auto d = a.daftar();
      auto ke = [&](std::size_t j) { return j < d.size() ? angka_step(d[j]).value_or(0) : 0.0; };
      hasil.push_back({ke(0), ke(1), ke(2)});
    } else {
      hasil.push_back({});
    }
  }
  return hasil;
}

std::vector<std::uint64_t> baca_indeks_pn(std::span<const NilaiStep> anggota) {
  std::vector<std::uint64_t> hasil;
  hasil.reserve(anggota.size());
  for (const auto& a : anggota) hasil.push_back(indeks_utuh(a));
  return hasil;
}

// Appends the loops of one face to the caller's list, outer loop first. When it fails, loops
// already appended stay there, so the caller has to give up the list, as both callers do.
HasilKosong baca_muka(const ModelStep& m, std::uint32_t muka, const Transformasi& t, std::vector<LoopMuka>& loop) {
  const InstansiStep* f = cari_instansi(m, muka);
  if (!f) return galat_geom("muka");
  std::vector<std::uint32_t> batas = rujukan_step(atribut(*f, 1));
  // The explicit outer bound is moved to the front and the rest keep their file order. The first
  // loop is then marked as outer, which also covers faces where no bound has the outer type.
  std::stable_sort(batas.begin(), batas.end(), [&](std::uint32_t a, std::uint32_t b) {
    return tipe_instansi(m, a) == "IFCFACEOUTERBOUND" && tipe_instansi(m, b) != "IFCFACEOUTERBOUND";
  });
  bool balik_cermin = cermin(t);
  bool pertama = true;
  for (auto nb : batas) {
    const InstansiStep* b = cari_instansi(m, nb);
    if (!b) return galat_geom("batas");
    const InstansiStep* l = rujukan_ada(m, atribut(*b, 1));
    if (!l) return galat_geom("loop");
    if (l->tipe != "IFCPOLYLOOP") return galat_geom("loop " + std::string(l->tipe));
    Poligon p = titik_referensi(m, rujukan_step(atribut(*l, 1)));
    transformasi_titik(p, t);
    // The bound's own orientation flag and the mirroring reverse independently; when both apply
    // they cancel and the points keep their order.
    if (enum_step(atribut(*b, 2)) == "F") std::reverse(p.begin(), p.end());
    if (balik_cermin) std::reverse(p.begin(), p.end());
    loop.push_back({std::move(p), pertama});
    pertama = false;
  }
  return berhasil();
}

// Collects every face before measuring, since the volume belongs to the whole shell. It passes
// ketat as false, while face sets and surface models pass true. brep uses it for the outer shell
// and for each void.
HasilGeom<Bentuk> baca_cangkang(const ModelStep& m, std::uint32_t cangkang, const Transformasi& t) {
  const InstansiStep* s = cari_instansi(m, cangkang);
  if (!s) return galat_geom("shell");
  std::vector<LoopMuka> loop;
  for (auto f : rujukan_step(atribut(*s, 1)))
    if (auto r = baca_muka(m, f, t, loop); !r) return r.galat();
  return volume_cangkang(loop, false);
}

// Returns cutters, each a set of planes. Half-spaces are built from their plane directly; any
// other operand is read as a solid and its shells are converted.
HasilGeom<std::vector<Pemotong>> potong_setengah_ruang(const ModelStep& m, std::uint32_t operan,
                                                       const Transformasi& t, int kedalaman) {
  const InstansiStep* o = cari_instansi(m, operan);
  if (!o) return galat_geom("pemotong hilang");
  bool setengah = o->tipe == "IFCHALFSPACESOLID" || o->tipe == "IFCBOXEDHALFSPACE";
  if (setengah || o->tipe == "IFCPOLYGONALBOUNDEDHALFSPACE") {
    const InstansiStep* bid = rujukan_ada(m, atribut(*o, 1));
    if (!bid) return galat_geom("bidang");
    if (bid->tipe != "IFCPLANE") return galat_geom("permukaan " + std::string(bid->tipe));
    auto pos = penempatan_sumbu(m, atribut(*bid, 1));
    if (!pos) return pos.galat();
    Transformasi w = gabung_transformasi(t, *pos);
    Titik3 n = w.z;
    double ln = panjang_vektor(n);
    // The transform may scale, so the normal is brought back to length 1; otherwise d below would
    // not be a distance. A zero vector is left alone to avoid dividing by zero.
    if (ln > 0) n = n * (1.0 / ln);
    // The flip must come before d is computed. A plane at height 3 with normal (0,0,1) has d = 3;
    // flipped, the normal is (0,0,-1) and d = -3, the same plane facing the other way.
    if (enum_step(atribut(*o, 2)) == "F") n = n * -1.0;
    Bidang dasar{n, dot(n, w.t)};
    if (setengah) return std::vector<Pemotong>{Pemotong{dasar}};
    // The boundary outline has a placement separate from the plane's, so it gets its own transform
    // w2; its z axis is the direction in which the outline is swept.
    auto pos2 = penempatan_sumbu(m, atribut(*o, 3));
    if (!pos2) return pos2.galat();
    Transformasi w2 = gabung_transformasi(t, *pos2);
    const NilaiStep& batas = atribut(*o, 4);
    if (batas.jenis != JenisNilai::Ref) return galat_geom("batas");
    auto garis = garis_tepi_kurva(m, batas.n);
    if (!garis) return garis.galat();
    // A set of planes can only enclose a convex region, so an outline that may be concave is split
    // into triangles first and the prisms are built from those.
    auto segitiga = pecah_segitiga(*garis);
    if (!segitiga) return galat_geom("batas tidak bisa dipecah");
    Titik3 u = w2.z;
    double lu = panjang_vektor(u);
    if (lu > 0) u = u * (1.0 / lu);
    return pemotong_prisma(*segitiga, w2, dasar, u);
  }
  auto e = item_representasi(m, operan, t, kedalaman + 1);
  if (!e) return e.galat();
  std::vector<Pemotong> hasil;
  for (const auto& b : *e) {
    // Only the planes of the shell survive the conversion. A concave body cannot be described that
    // way, and a body with cutters of its own would lose them, so both are refused.
    if (!b.cembung || !b.pemotong.empty()) return galat_geom("pemotong bukan ekstrusi sederhana");
    for (const auto& c : b.cangkang) hasil.push_back(pemotong_dari_cangkang(c));
  }
  return hasil;
}

// The entry point for every item, also called back by mapped items and booleans. It picks the
// reader by type name, and readers of a single body are wrapped by satu so that all branches
// return a list.
HasilGeom<std::vector<Bentuk>> item_representasi(const ModelStep& m, std::uint32_t item, const Transformasi& t,
                                                 int kedalaman) {
  if (kedalaman > kItemTerdalam) return galat_geom("item bersarang terlalu dalam");
  // Spent on every call, containers included: a mapped item holding three extrusions costs four.
  if (!ambil_anggaran_item()) return galat_geom(std::string(PESAN_ITEM_BERLIPAT));
  const InstansiStep* i = cari_instansi(m, item);
  if (!i) return galat_geom("item hilang");
  std::string_view tipe = i->tipe;
  if (tipe == "IFCEXTRUDEDAREASOLID") return satu(bentuk_ekstrusi(m, *i, t));
  if (tipe == "IFCMAPPEDITEM") return item_terpeta(m, *i, t, kedalaman);
  if (tipe == "IFCFACETEDBREP" || tipe == "IFCFACETEDBREPWITHVOIDS") return satu(brep(m, *i, t));
  if (tipe == "IFCFACEBASEDSURFACEMODEL" || tipe == "IFCSHELLBASEDSURFACEMODEL") return satu(model_permukaan(m, *i, t));
  if (tipe == "IFCTRIANGULATEDFACESET" || tipe == "IFCTRIANGULATEDIRREGULARNETWORK" || tipe == "IFCPOLYGONALFACESET")
    return satu(himpunan_muka(m, *i, t));
  if (tipe == "IFCBOOLEANRESULT" || tipe == "IFCBOOLEANCLIPPINGRESULT") return boolean_beda(m, *i, t, kedalaman);
  // An unsupported type is an error, not an empty list, so an element is not reported with part of
  // its volume silently left out.
  return galat_geom("bentuk " + std::string(tipe) + " belum dihitung");
}

namespace {

// Folds only A to Z; other bytes must match exactly.
bool sama_tanpa_huruf(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto kecil = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; };
    if (kecil(a[i]) != kecil(b[i])) return false;
  }
  return true;
}

// Representation types accepted as a body when no representation is labelled "Body". They are
// compared exactly, including case.
constexpr std::string_view kJenisBadan[] = {"CSG",          "Brep",         "Clipping",           "SweptSolid",
                                            "SolidModel",   "Tessellation", "AdvancedSweptSolid", "MappedRepresentation"};

}  // namespace

// Succeeds with an empty list when the product has no shape or no suitable representation; an
// error means that a placement or an item could not be read.
HasilGeom<BadanElemen> pilih_representasi_badan(const ModelStep& m, const InstansiStep& produk, Titik3 acuan) {
  auto t = penempatan_lokal(m, atribut(produk, 6), 0);
  if (!t) return t.galat();
  BadanElemen hasil;
  hasil.t = *t;
  // The offset is removed before any item is read, so the bodies and the returned transform share
  // the same shifted frame.
  hasil.t.t = hasil.t.t - acuan;
  const InstansiStep* bentuk = rujukan_ada(m, atribut(produk, 7));
  if (!bentuk) return hasil;
  std::vector<const InstansiStep*> rep;
  for (auto r : rujukan_step(atribut(*bentuk, 3)))
    if (const InstansiStep* x = cari_instansi(m, r)) rep.push_back(x);
  const InstansiStep* pilih = nullptr;
  // The label takes precedence over the type: the first "Body" in any letter case wins, and the
  // type list is tried only if there is none.
  for (auto r : rep) {
    auto id = teks_step(atribut(*r, 2));
    if (id && sama_tanpa_huruf(*id, "Body")) {
      pilih = r;
      break;
    }
  }
  if (!pilih) {
    for (auto r : rep) {
      auto jenis = teks_step(atribut(*r, 3));
      if (jenis && std::find(std::begin(kJenisBadan), std::end(kJenisBadan), *jenis) != std::end(kJenisBadan)) {
        pilih = r;
        break;
      }
    }
  }
  if (!pilih) return hasil;
  for (auto item : rujukan_step(atribut(*pilih, 4))) {
    auto b = item_representasi(m, item, hasil.t, 0);
    if (!b) return b.galat();
    for (auto& x : *b) hasil.bentuk.push_back(std::move(x));
  }
  return hasil;
}

}  // namespace inti
