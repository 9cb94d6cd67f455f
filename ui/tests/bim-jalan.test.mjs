// The road-works rules of IFC models on plain element records: categories,
// pavement layer order, sizes read from names, concrete grades, divisions,
// validation and derived works, against the road library's codes.
import { describe, it } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import * as J from "../js/bim/aturan-jalan.js";

const AKAR = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
const KODE_BM = new Set(JSON.parse(fs.readFileSync(path.join(AKAR, "inti/data/pustaka-bm.json"))).ahsp.map((a) => a[0]));
// code -> status of the road library's review file (tercetak, sebagian, ditinggalkan)
const TINJAUAN_BM = new Map(
  fs.readFileSync(path.join(AKAR, "inti/data/tinjauan-pustaka-bm.csv"), "utf8").split("\n").slice(1).filter(Boolean).map((b) => b.split(",").slice(0, 3)).map(([k, , s]) => [k, s]),
);
const dekat = (a, b, e = 1e-6) => assert.ok(Math.abs(a - b) <= e, `${a} ≠ ${b}`);

let id = 0;
// An element as the extractor gives it, with a box from `awal` of size `uk` (Y up).
function el(cls, name, { type = "", mat = "", pdt = "", awal = [0, 0, 0], uk = null, storey = null, q } = {}) {
  const e = { id: ++id, gid: "g" + id, cls, name, type, mat, pdt, storey, q: q ?? [] };
  if (uk) {
    const [dx, dy, dz] = uk;
    e.g = { min: awal, max: [awal[0] + dx, awal[1] + dy, awal[2] + dz], dx, dy, dz, V: dx * dy * dz, At: dx * dz, Ab: dx * dz, As: 2 * (dx + dz) * dy };
  }
  return e;
}
// Classify as the screen does in the road edition.
function klasifikasi(elements, storeys = []) {
  for (const e of elements) e.kat = J.categoryOf(e);
  J.refine(elements, storeys);
  return elements;
}
const grupDari = (elements, storeys = []) => {
  const perId = new Map(elements.map((e) => [e.id, e]));
  return { perId, groups: J.buildGroups(elements, storeys) };
};

describe("kategori pekerjaan jalan", () => {
  const kasus = [
    ["IfcCourse", "AC-WC Lantai Jembatan", {}, "Laston AC-WC"],
    ["IfcCourse", "Layer 1", {}, "Lapis perkerasan (belum dikenali)"],
    ["IfcCourse", "Layer 1", { pdt: "RIGID" }, "Perkerasan beton semen"],
    ["IfcBuildingElementProxy", "Lapis Pondasi Agregat Kelas A", {}, "Lapis fondasi agregat kelas A"],
    ["IfcBuildingElementProxy", "LPB t=20cm", {}, "Lapis fondasi agregat kelas B"],
    ["IfcPile", "Tiang Bor D600", {}, "Tiang bor beton"],
    ["IfcPile", "Pile", { mat: "Steel pipe" }, "Tiang pancang baja"],
    ["IfcPile", "Pile", {}, "Tiang (jenis belum dikenali)"],
    ["IfcFlowSegment", "Box Culvert 1,5 x 1,5", {}, "Gorong-gorong kotak"],
    ["IfcBuildingElementProxy", "Saluran U DS 2A", {}, "Saluran U pracetak"],
    ["IfcWall", "Dinding Penahan Tanah", { mat: "Batu kali" }, "Pasangan batu"],
    ["IfcWall", "Dinding Penahan Tanah", { mat: "Beton fc'30" }, "Dinding penahan tanah beton"],
    ["IfcBuildingElementProxy", "Guardrail W-Beam", {}, "Pagar pengaman (guardrail)"],
    ["IfcEarthworksFill", "Timbunan Pilihan", {}, "Timbunan pilihan"],
    ["IfcBeam", "PCI Girder H-170", {}, "Gelagar beton pratekan"],
    ["IfcBeam", "Girder", { mat: "Steel" }, "Gelagar baja"],
    ["IfcBearing", "Elastomer 400x400", {}, "Landasan elastomer"],
    ["IfcBuildingElementProxy", "Pohon Trembesi", {}, "Lansekap"],
    ["IfcSlab", "Pelat Injak", {}, "Pelat injak"],
    ["IfcBuildingElementProxy", "Kereb Beton Jembatan", {}, "Trotoar jembatan / kereb beton"],
    ["IfcKerb", "Kerb A1h", {}, "Kereb"],
  ];
  for (const [cls, nama, lain, kat] of kasus)
    it(`${cls} “${nama}”${lain.mat ? " (" + lain.mat + ")" : ""} → ${kat}`, () => {
      const [e] = klasifikasi([el(cls, nama, { uk: [1, 1, 1], ...lain })]);
      assert.equal(e.kat, kat);
      for (const r of J.RECIPES[kat] ?? [])
        assert.ok(KODE_BM.has(r.a) || TINJAUAN_BM.get(r.a) === "ditinggalkan", `${r.a} bukan kode Lampiran V`);
    });

  it("kategori tanpa resep: lapis yang tak terbaca tidak ditebak; kode resep ada di pustaka jalan", () => {
    assert.equal(J.RECIPES["Lapis perkerasan (belum dikenali)"], undefined);
    assert.equal(J.RECIPES["Tiang (jenis belum dikenali)"], undefined);
    // A recipe names the annex's pay item even where the library leaves that
    // analysis out (the screen shows it as missing); such a code must be one
    // the review file lists as left out, never a code of our own making.
    const hilang = [...new Set(Object.values(J.RECIPES).flat().map((r) => r.a).filter((a) => !KODE_BM.has(a)))];
    const bukanTinjauan = hilang.filter((a) => TINJAUAN_BM.get(a) !== "ditinggalkan");
    assert.deepEqual(bukanTinjauan, []);
    for (const a of ["5.1.(1a)", "6.3.(4a1)", "6.3.(5a1)", "5.3.(1a1)", "7.3.(3b)", "2.2.(1)"]) assert.ok(KODE_BM.has(a), a);
    assert.ok(!J.categoryChoices().some((k) => k.endsWith("(turunan)")));
  });
});

describe("urutan lapis perkerasan", () => {
  // Three layers 10 m × 3,5 m stacked: LPA 0–0,20, AC-BC 0,20–0,26, AC-WC 0,26–0,30.
  const tumpuk = () =>
    klasifikasi([
      el("IfcCourse", "LPA Kelas A", { awal: [0, 0, 0], uk: [10, 0.2, 3.5] }),
      el("IfcCourse", "AC-BC", { awal: [0, 0.2, 0], uk: [10, 0.06, 3.5] }),
      el("IfcCourse", "AC-WC", { awal: [0, 0.26, 0], uk: [10, 0.04, 3.5] }),
    ]);

  it("lapis perekat di atas aspal, lapis resap pengikat di atas agregat; lapis terbawah", () => {
    const [lpa, bc, wc] = tumpuk();
    assert.deepEqual([lpa.under, bc.under, wc.under], [undefined, "prime", "tack"]);
    assert.deepEqual([lpa.lowest, bc.lowest, wc.lowest], [true, undefined, undefined]);
    dekat(J.qValue(bc, "bot_prime").v, 35);
    assert.equal(J.qValue(bc, "bot_tack"), null);
    const { perId, groups } = grupDari([bc]);
    const v = J.groupValue(groups[0], perId, "bot_tack");
    assert.deepEqual([v.v, v.missing], [0, 0]);
  });

  it("penyiapan badan jalan diturunkan dari luas bawah lapis terbawah", () => {
    const t = J.derivedElements(tumpuk());
    const siap = t.find((e) => e.kat === "Penyiapan badan jalan (turunan)");
    dekat(siap.q[0].v, 35);
    // No earthworks modelled: clearing = 1,1 × the lowest layers' bottom area.
    dekat(t.find((e) => e.kat === "Pembersihan lahan (turunan)").q[0].v, 38.5);
  });

  it("tebal lapis beraspal di bawah minimum (toleransi 3 mm)", () => {
    const pesan = (nama, tebal) =>
      J.validate(klasifikasi([el("IfcCourse", nama, { uk: [10, tebal, 3.5] })]), [{ id: 1, name: "Ruas 1" }]).filter((x) => x.m.startsWith("Tebal")).map((x) => x.m);
    assert.deepEqual(pesan("AC-BC", 0.05), ["Tebal Laston AC-BC ±5,0 cm di bawah tebal minimum 6 cm"]);
    assert.deepEqual(pesan("AC-Base", 0.07), ["Tebal Laston AC-Base ±7,0 cm di bawah tebal minimum 7,5 cm"]);
    assert.deepEqual(pesan("AC-Base", 0.073), []);
  });

  it("lapis tak dikenali dan lapis terlalu tebal diperingatkan; model tanpa bagian fasilitas diberi info", () => {
    const t = J.validate(klasifikasi([el("IfcCourse", "Layer 1", { uk: [10, 0.7, 3.5] })]), []);
    const m = t.map((x) => x.m);
    assert.ok(m.includes("Lapis perkerasan belum dikenali jenisnya"));
    assert.ok(!m.some((x) => x.startsWith("Tebal rata-rata")), "lapis yang belum dikenali bukan lapis perkerasan");
    assert.ok(m.some((x) => x.startsWith("Model tidak memiliki bagian fasilitas")));
    const lpa = J.validate(klasifikasi([el("IfcCourse", "LPA", { uk: [10, 0.7, 3.5] })]), []);
    assert.ok(lpa.some((x) => x.m === "Tebal rata-rata lapis 70 cm tidak wajar — kemungkinan elemen bukan satu lapis"));
  });
});

describe("resep menurut ukuran", () => {
  const resep = (cls, nama, lain = {}) => {
    const els = klasifikasi([el(cls, nama, lain)]);
    const { perId, groups } = grupDari(els);
    return J.sizeRecipe(groups[0], perId);
  };

  it("tiang bor dari nama tipe dan dari geometri", () => {
    const [b] = resep("IfcPile", "Tiang Bor D600", { uk: [0.6, 20, 0.6] });
    assert.equal(b.a, "7.6.(18b).600");
    assert.match(b.note, /nama tipe/);
    const [g] = resep("IfcPile", "Bored pile", { uk: [0.78, 20, 0.78] });
    assert.deepEqual([g.a, g.note], ["7.6.(18a)", "tiang bor Ø780 mm dari geometri (termasuk beton & tulangan)"]);
  });

  it("gorong-gorong kotak, saluran DS, elastomer, galian struktur dalam", () => {
    assert.equal(resep("IfcFlowSegment", "Box Culvert 1,5 x 1,5", { uk: [1.9, 1.9, 8] })[0].a, "2.3.(17)");
    assert.equal(resep("IfcBuildingElementProxy", "Saluran U DS 2A", { uk: [1, 1, 10] })[0].a, "2.3.(22b)");
    assert.equal(resep("IfcBuildingElementProxy", "Saluran U DS 4", { uk: [1, 1, 10] })[0].a, "2.3.(24a)");
    const [e] = resep("IfcBearing", "Elastomer", { uk: [0.4, 0.06, 0.35] });
    assert.deepEqual([e.a, e.note], ["7.12.(3).400.350.52", "elastomer sintetis 400×350×52 mm (model 400×350×60 mm)"]);
    assert.equal(resep("IfcEarthworksCut", "Galian struktur", { uk: [3, 3, 3] })[0].a, "3.1.(5)");
    assert.equal(resep("IfcEarthworksCut", "Galian struktur", { uk: [3, 1.5, 3] }), null);
  });

  it("gelagar I dari panjang model, penyediaan dan pemasangan", () => {
    const [a, b] = resep("IfcBeam", "PCI Girder H-170", { uk: [30.8, 1.7, 0.8] });
    assert.deepEqual([a.a, b.a, a.q, b.q], ["7.2.(5c).30", "7.2.(6c).30", "cnt", "cnt"]);
    assert.equal(a.note, "penyediaan gelagar I bentang 30 m (panjang model 30,8 m)");
  });
});

describe("mutu beton, divisi dan turunan", () => {
  it("kode beton mengikuti mutu model di luar toleransi 2,5 MPa; seri menang mutu tinggi", () => {
    const tabel = [["7.1.(4a4)", 33, "7.1.(4a4)"], ["7.1.(4a4)", 32, "7.1.(5a4)"], ["7.1.(4a4)", 27.5, "7.1.(5a4)"], ["7.1.(10)", 30, "7.1.(10)"], ["3.1.(1)", 30, "3.1.(1)"]];
    for (const [k, fc, hasil] of tabel) assert.equal(J.concreteCode(k, fc), hasil, `${k} f'c ${fc}`);
  });

  it("dua bagian jembatan tidak memecah divisi; urut pekerjaan lalu bagian", () => {
    const bagian = [{ id: 1, name: "Bentang 1", elev: 0 }, { id: 2, name: "Bentang 2", elev: 0 }];
    const els = klasifikasi([
      el("IfcSlab", "Lantai jembatan", { uk: [20, 0.25, 9], storey: 2 }),
      el("IfcBeam", "PCI Girder", { uk: [20, 1.7, 0.8], storey: 1 }),
      el("IfcSlab", "Lantai jembatan", { uk: [20, 0.25, 9], storey: 1 }),
    ], bagian);
    const { groups } = grupDari(els, bagian);
    const rencana = J.rabPlan(groups);
    const tempat = groups.map((g) => ({ kat: g.kat, bagian: g.storey, ...rencana.place(g) }));
    assert.ok(tempat.every((t) => t.bag === "Divisi 7 – Struktur" && t.perStorey === false));
    assert.equal(rencana.multi, true);
    const urut = [...tempat].sort((a, b) => a.ro - b.ro).map((t) => t.kat + " · " + t.bagian);
    assert.deepEqual(urut, ["Gelagar beton pratekan · Bentang 1", "Lantai jembatan · Bentang 1", "Lantai jembatan · Bentang 2"]);
    // A line's own division wins over its category's.
    assert.equal(rencana.place(groups[0], "div6").bag, "Divisi 6 – Perkerasan Aspal");
    assert.equal(J.sectionOfBag("Divisi 10 – Pekerjaan Pemeliharaan"), "div10");
  });

  it("galian dan timbunan kembali pile cap dihitung tangan", () => {
    // Pile cap 4 × 1,5 × 2 m: L 4, W 2, depth 1,6; pit (4 + 1)(2 + 1) × 1,6 = 24; backfill 24 − 12 − 0,8.
    const els = klasifikasi([el("IfcFooting", "Pile cap P1", { pdt: "PILE_CAP", uk: [4, 1.5, 2] })]);
    const t = J.derivedElements(els);
    dekat(t.find((e) => e.kat === "Galian struktur (turunan)").q[0].v, 24);
    dekat(t.find((e) => e.kat === "Timbunan kembali (turunan)").q[0].v, 11.2);
    // Clearing: the pile cap's base plus a metre's strip around it.
    dekat(t.find((e) => e.kat === "Pembersihan lahan (turunan)").q[0].v, 8 + 2 * 6);
  });

  it("tulangan detail lantai jembatan dan kode besi polos/ulir", () => {
    const spek = J.rebarDefault("Lantai jembatan", []);
    assert.deepEqual(spek, { D: 16, s: 150, ly: 2, c: 40 });
    assert.deepEqual([J.rebarCode("x", 12), J.rebarCode("x", 13)], ["7.3.(1)", "7.3.(3b)"]);
    assert.equal(J.isRebarCode("7.3.(3b)"), true);
  });
});
