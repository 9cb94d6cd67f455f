// The water-resources rules of IFC models on plain element records: methods,
// grades, mortar types and armour read from names (never guessed), the
// excavation code by depth and volume, sections and derived formwork.
import { describe, it } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import * as S from "../js/bim/aturan-sda.js";

const AKAR = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
const KODE_SDA = new Set(JSON.parse(fs.readFileSync(path.join(AKAR, "inti/data/pustaka-sda.json"))).ahsp.map((a) => a[0]));
const dekat = (a, b, e = 1e-6) => assert.ok(Math.abs(a - b) <= e, `${a} ≠ ${b}`);

let id = 0;
function el(cls, name, { mat = "", pdt = "", uk = null, storey = null } = {}) {
  const e = { id: ++id, gid: "g" + id, cls, name, type: "", mat, pdt, storey, q: [] };
  if (uk) {
    const [dx, dy, dz] = uk;
    e.g = { min: [0, 0, 0], max: [dx, dy, dz], dx, dy, dz, V: dx * dy * dz, At: dx * dz, Ab: dx * dz, As: 2 * (dx + dz) * dy };
  }
  return e;
}
function klasifikasi(elements) {
  for (const e of elements) e.kat = S.categoryOf(e);
  S.refine(elements, []);
  return elements;
}

describe("kategori pekerjaan sumber daya air", () => {
  const kasus = [
    ["IfcEarthworksCut", "galian saluran", {}, "Galian tanah (cara belum dikenali)"],
    ["IfcEarthworksCut", "galian manual saluran", {}, "Galian tanah manual"],
    ["IfcEarthworksFill", "Timbunan tanggul dengan excavator", {}, "Timbunan mekanis"],
    ["IfcWall", "Dinding Beton K-250", {}, "Dinding beton (mutu belum dikenali)"],
    ["IfcWall", "Dinding beton fc' 20", {}, "Dinding beton fc' 20 MPa"],
    ["IfcFooting", "Fondasi fc'25 MPa", {}, "Fondasi beton fc' 25 MPa"],
    ["IfcWall", "Pasangan batu kali mortar tipe N", { mat: "Batu kali" }, "Pasangan batu mortar tipe N"],
    ["IfcBuildingElementProxy", "Saluran pasangan batu", {}, "Pasangan batu (tipe mortar belum dikenali)"],
    ["IfcCourse", "armor batu 5-10 kg", { pdt: "ARMOUR" }, "Pasangan batu 5–10 kg"],
    ["IfcCourse", "kubus beton 50 cm", { pdt: "ARMOUR" }, "Lapis armor (jenis belum dikenali)"],
    ["IfcCourse", "Armor kubus beton 60 cm berongga", {}, "Armor kubus beton 60 cm berongga"],
    ["IfcBuildingElementProxy", "pintu sorong", {}, "Pintu air (jenis belum dikenali)"],
    ["IfcBuildingElementProxy", "Pintu sorong baja", {}, "Pintu sorong baja"],
    ["IfcPile", "Cerucuk dolken 8-10", {}, "Cerucuk bambu/kayu"],
    ["IfcSlab", "Lantai kerja", {}, "Lantai kerja beton"],
  ];
  for (const [cls, nama, lain, kat] of kasus)
    it(`${cls} “${nama}” → ${kat}`, () => {
      const [e] = klasifikasi([el(cls, nama, { uk: [2, 1, 2], ...lain })]);
      assert.equal(e.kat, kat);
    });

  it("kategori yang belum dikenali tanpa resep dan diperingatkan; kode resep ada di pustaka SDA", () => {
    const v = S.validate(klasifikasi([el("IfcEarthworksCut", "galian saluran", { uk: [10, 1, 2] })]), []);
    assert.ok(v.some((x) => x.m === "Belum bisa dipetakan ke AHSP: Galian tanah (cara belum dikenali)"));
    assert.equal(S.RECIPES["Galian tanah (cara belum dikenali)"], undefined);
    // Every recipe, gate fabrication included, names an analysis the water-resources library holds.
    const hilang = [...new Set(Object.values(S.RECIPES).flat().map((r) => r.a))].filter((a) => !KODE_SDA.has(a));
    assert.deepEqual(hilang, []);
  });

  it("beton membawa baris rasio besi berfaktor 0 sampai pengguna mengisinya", () => {
    const [beton, besi] = S.RECIPES["Dinding beton fc' 20 MPa"];
    assert.deepEqual([beton.a, besi.a, besi.f], ["A.1.03.1b.1", "CK.2.2.1.1.2", 0]);
    assert.equal(S.concreteCode("A.1.03.1b.1", 30), "A.1.03.1b.1");
  });
});

describe("kode galian menurut kedalaman dan volume", () => {
  const kode = (kat, uk) => {
    const e = el("IfcEarthworksCut", "galian", { uk });
    e.kat = kat;
    return S.sizeRecipe({ kat, ids: [e.id] }, new Map([[e.id, e]]))?.[0];
  };
  it("manual dan mekanis", () => {
    assert.equal(kode("Galian tanah manual", [10, 1.4, 10.714]).a, "CK.1.2.1.1.4");
    const dalam = kode("Galian tanah manual", [10, 3.5, 14.29]);
    assert.equal(dalam.a, "CK.1.2.1.1.7");
    assert.equal(dalam.note, "galian manual > 2–3 m, volume > 200 m³ — kedalaman > 3 m: tambahkan CK.1.2.1.1.8 per tambahan 1 m (dalam 3,5 m dari model)");
    assert.equal(kode("Galian tanah manual", [20, 0.8, 200]).a, "CK.1.2.1.1.3");
    assert.equal(kode("Galian tanah mekanis", [10, 5.2, 10]).a, "A.3.01.1c.3");
    assert.match(kode("Galian tanah mekanis", [10, 7, 10]).note, /melebihi jangkauan AHSP/);
    assert.equal(kode("Timbunan manual", [1, 1, 1]), undefined);
  });
});

describe("bagian, urutan dan turunan", () => {
  it("bagian pekerjaan SDA dan bekisting turunan dari sisi tegak", () => {
    assert.deepEqual(
      ["Galian tanah manual", "Cerucuk bambu/kayu", "Bronjong", "Pelat beton fc' 15 MPa", "Pintu angkat", "Pasangan batu 1–3 kg", "Pipa"].map(S.sectionOf),
      ["tanah", "pancang", "pasangan", "beton", "pintu", "pantai", "lain"],
    );
    assert.equal(S.sectionOfBag("PEKERJAAN TANAH (saluran induk)"), "tanah");
    const els = klasifikasi([el("IfcWall", "Dinding beton fc' 20", { uk: [10, 2, 0.3] }), el("IfcEarthworksCut", "galian manual", { uk: [10, 1, 3] })]);
    const t = S.derivedElements(els);
    dekat(t.find((e) => e.kat === "Bekisting dinding beton (turunan)").q[0].v, 2 * 10.3 * 2);
    dekat(t.find((e) => e.kat === "Pembersihan lahan (turunan)").q[0].v, 30);
    assert.equal(t.find((e) => e.kat === "Bekisting fondasi beton (turunan)"), undefined);
    const g = S.buildGroups([...els, ...t], []);
    assert.deepEqual(g.map((x) => x.kat), ["Pembersihan lahan (turunan)", "Bekisting dinding beton (turunan)", "Galian tanah manual", "Dinding beton fc' 20 MPa"]);
    const rencana = S.rabPlan(g);
    assert.equal(rencana.place(g[3]).bag, "Pekerjaan Beton");
  });
});
