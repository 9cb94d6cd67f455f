// The screens' model scripts on plain data: mesh measures, grade parsing,
// unit scales, first categories and concrete codes.
import { describe, it } from "node:test";
import assert from "node:assert/strict";
import { metricsFrom, elementMetrics } from "../js/bim/geom.js";
import { parseFc, unitScale, applyProps } from "../js/bim/ifc-extract.js";
import { categoryOf, concreteCode, dimOfUnit, qValue, cleanType, refine, validate } from "../js/bim/aturan-gedung.js";

// A box [0,a]×[0,b]×[0,c] (Y up), outward, 12 triangles.
function kotak(a, b, c, x0 = 0) {
  const v = [];
  for (const [x, y, z] of [[0, 0, 0], [a, 0, 0], [a, b, 0], [0, b, 0], [0, 0, c], [a, 0, c], [a, b, c], [0, b, c]]) v.push(x + x0, y, z);
  const f = [[0, 2, 1], [0, 3, 2], [4, 5, 6], [4, 6, 7], [0, 1, 5], [0, 5, 4], [1, 2, 6], [1, 6, 5], [2, 3, 7], [2, 7, 6], [3, 0, 4], [3, 4, 7]];
  return { pos: Float32Array.from(v), nor: new Float32Array(v.length), idx: Uint32Array.from(f.flat()) };
}
const balik = (p, tri) => {
  const idx = Uint32Array.from(p.idx);
  for (const t of tri) [idx[t * 3 + 1], idx[t * 3 + 2]] = [idx[t * 3 + 2], idx[t * 3 + 1]];
  return { ...p, idx };
};
const dekat = (a, b, e = 1e-5) => assert.ok(Math.abs(a - b) <= e, `${a} ≠ ${b}`);

describe("ukuran mesh", () => {
  it("kotak tertutup: volume, luas atas/bawah/tegak, tidak terbuka", () => {
    const g = metricsFrom([kotak(2, 3, 4)]);
    dekat(g.V, 24);
    dekat(g.At, 8);
    dekat(g.Ab, 8);
    dekat(g.As, 2 * (2 * 3 + 4 * 3));
    assert.equal(g.open, false);
    assert.deepEqual([g.dx, g.dy, g.dz], [2, 3, 4]);
  });

  it("dua segitiga atas yang terbalik diluruskan", () => {
    const g = metricsFrom([balik(kotak(2, 3, 4), [8, 9])]);
    dekat(g.V, 24);
    dekat(g.At, 8);
    dekat(g.Ab, 8);
    assert.equal(g.open, false);
  });

  it("satu segitiga hilang: terbuka", () => {
    const p = kotak(1, 1, 1);
    const g = metricsFrom([{ ...p, idx: p.idx.slice(3) }]);
    assert.equal(g.open, true);
  });

  it("las titik pada kisi 0,1 mm", () => {
    // Every triangle with its own corners; the corners at x = 1 of the +x face
    // sit at x2, all others at x1.
    const sup = (x1, x2) => {
      const a = kotak(1, 1, 1);
      const pos = [];
      for (let t = 0; t < 12; t++)
        for (let s = 0; s < 3; s++) {
          const j = a.idx[t * 3 + s];
          const x = a.pos[j * 3];
          pos.push(x === 1 ? (t === 6 || t === 7 ? x2 : x1) : x, a.pos[j * 3 + 1], a.pos[j * 3 + 2]);
        }
      return metricsFrom([{ pos: Float32Array.from(pos), nor: new Float32Array(pos.length), idx: Uint32Array.from(pos.map((_, k) => k).slice(0, 36)) }]).open;
    };
    assert.equal(sup(1.00002, 1.00004), false);
    assert.equal(sup(1.00004, 1.00006), true);
  });

  it("volume per material hanya bila ada dua nama atau lebih", () => {
    const dua = elementMetrics([kotak(1, 1, 1), kotak(1, 1, 1, 5)], ["Concrete", "Brick"]);
    assert.deepEqual(dua.mv, { Concrete: 1, Brick: 1 });
    assert.equal(elementMetrics([kotak(1, 1, 1), kotak(1, 1, 1, 5)], ["Concrete", "Concrete"]).mv, undefined);
    assert.deepEqual(elementMetrics([kotak(1, 1, 1), kotak(1, 1, 1, 5)], ["Concrete", ""]).mv, { Concrete: 1, "(tanpa material)": 1 });
  });
});

describe("properti dan satuan", () => {
  it("mutu beton dari teks", () => {
    for (const [t, fc] of [["K-300", 24.9], ["f'c = 30 MPa", 30], ["C25/30", 25], ["fc 22,5", 22.5], ["tanpa mutu", 0]]) assert.equal(parseFc(t), fc, t);
  });

  it("applyProps: Mutu Beton, fc di luar batas, baja tanpa mutu", () => {
    const el = (mat = "", type = "") => ({ mat, type });
    const a = el();
    applyProps(a, { "Mutu Beton": "K-300", IsExternal: ".T." });
    assert.equal(a.fc, 24.9);
    assert.equal(a.ext, true);
    const b = el();
    applyProps(b, { fc: 85 });
    assert.equal(b.fc, undefined);
    const c = el("Steel", "Kolom C25/30");
    applyProps(c, {});
    assert.equal(c.fc, undefined);
  });

  it("faktor satuan", () => {
    assert.equal(unitScale({ Name: { value: "METRE" }, Prefix: { value: "MILLI" } }), 0.001);
    dekat(unitScale({ Name: { value: "CUBIC_METRE" }, Prefix: { value: "CENTI" } }), 1e-6, 1e-12);
    assert.equal(unitScale({ Name: { value: "GRAM" }, Prefix: { value: "KILO" } }), 1);
    assert.equal(unitScale({ ConversionFactor: { ValueComponent: { value: 0.3048 }, UnitComponent: { Name: { value: "METRE" } } } }), 0.3048);
  });
});

describe("aturan pekerjaan gedung", () => {
  const el = (cls, name = "", extra = {}) => ({ cls, name, type: "", mat: "", pdt: "", q: [], ...extra });
  it("kategori pertama", () => {
    const kasus = [
      [el("IfcBeam", "B1", { type: "HEA180" }), "Balok baja"],
      [el("IfcColumn", "Kolom Praktis 15/15"), "Kolom praktis"],
      [el("IfcWall", "W1", { mat: "Lightweight concrete block" }), "Dinding"],
      [el("IfcWall", "W2", { mat: "Beton" }), "Dinding beton"],
      [el("IfcSlab", "S", { pdt: "ROOF", mat: "Concrete" }), "Pelat atap (dak beton)"],
      [el("IfcFooting", "P1", { pdt: "PILE_CAP" }), "Pile cap"],
      [el("IfcSanitaryTerminal", "Kloset jongkok"), "Kloset jongkok"],
      [el("IfcCivilElement"), "CivilElement"],
    ];
    for (const [e, k] of kasus) assert.equal(categoryOf(e), k, e.name);
  });

  it("kode beton menurut mutu", () => {
    for (const [k, fc, h] of [["2.2.1.4.5", 20, "2.2.1.4.5"], ["2.2.1.4.5", 25, "2.2.1.6.6"], ["2.2.1.4.5", 7, "2.2.1.4.1"], ["2.2.1.4.5", 21.02, "2.2.1.6.5"], ["2.2.1.6.4", 40, "2.2.1.6.10"]])
      assert.equal(concreteCode(k, fc), h, `${k} ${fc}`);
  });

  it("dimensi satuan, keliling kusen, cat dinding, nama tipe bersih", () => {
    assert.deepEqual(["m'", "M3", "Ton", "bh"].map(dimOfUnit), ["L", "V", "W", "C"]);
    dekat(qValue(el("IfcDoor", "", { ow: 0.9, oh: 2.1 }), "frame").v, 5.1);
    dekat(qValue(el("IfcWindow", "", { ow: 1.2, oh: 1.5 }), "frame").v, 5.4);
    const dinding = (ext) => el("IfcWall", "", { ext, q: [{ n: "NetSideArea", k: "A", v: 10, set: "Qto_WallBaseQuantities" }] });
    assert.equal(qValue(dinding(false), "side_in").v, 20);
    assert.equal(qValue(dinding(false), "side_ex"), null);
    assert.equal(qValue(dinding(true), "side_ex").v, 10);
    assert.equal(cleanType("M_Concrete-Rectangular Beam:SLOOF 20/30 cm"), "SLOOF 20/30 cm");
  });
});

describe("klasifikasi kedua", () => {
  const el = (id, cls, name, extra = {}) => ({ id, cls, name, type: "", mat: "", pdt: "", q: [], storey: 1, ...extra });
  const lantai = [{ id: 1, name: "Lantai 1", elev: 0 }, { id: 2, name: "Lantai 2", elev: 3.6 }];
  it("kategori dari nama, rangka kayu pada atap, dan hasil yang sama bila dijalankan dua kali", () => {
    const daftar = [
      el(1, "IfcSlab", "Lantai teras", { g: { dy: 0.1 } }),
      el(2, "IfcSlab", "Pelat lantai", { storey: 2, g: { dy: 0.12 } }),
      el(3, "IfcMember", "Kuda-kuda", { mat: "Kayu meranti" }),
      el(4, "IfcRoof", "Atap genteng", { g: { dy: 1 } }),
      el(5, "IfcWall", "Dinding partisi", { ext: true }),
      el(6, "IfcFooting", "Pondasi batu kali", { mat: "Batu belah" }),
      el(7, "IfcBeam", "Sloof S1"),
    ];
    for (const e of daftar) e.kat = categoryOf(e);
    refine(daftar, lantai);
    const k1 = daftar.map((e) => e.kat);
    assert.deepEqual(k1, ["Lantai dasar teras", "Pelat lantai", "Rangka atap kayu", "Atap (rangka kayu)", "Dinding", "Pondasi batu kali", "Sloof"]);
    assert.equal(daftar[4].ext, false);
    refine(daftar, lantai);
    assert.deepEqual(daftar.map((e) => e.kat), k1);
  });
});

describe("validasi", () => {
  const kotakG = (x0, V = 1) => ({ V, As: 4, At: 1, Ab: 1, dx: 1, dy: 1, dz: 1, min: [x0, 0, 0], max: [x0 + 1, 1, 1] });
  const el = (id, kat, extra = {}) => ({ id, gid: "g" + id, cls: "IfcColumn", name: "K" + id, type: "", mat: "", kat, q: [], storey: 1, ...extra });
  const lantai = [{ id: 1, name: "Lantai 1", elev: 0 }];
  it("kembar, tumpang tindih, tanpa lantai, tanpa geometri, geometri terbuka", () => {
    const t = validate(
      [
        el(1, "Kolom", { g: kotakG(0) }),
        el(2, "Kolom", { g: kotakG(0) }),
        el(3, "Balok", { g: kotakG(10.5) }),
        el(4, "Balok", { g: { ...kotakG(10), dx: 1 }, storey: null }),
        el(5, "Kolom"),
        el(6, "Dinding", { g: { ...kotakG(20), open: true } }),
      ],
      lantai,
    );
    const m = (id) => t.filter((x) => x.id === id).map((x) => x.m);
    assert.match(t[0].m, /^Model tidak memiliki base quantities — kuantitas 6 elemen/);
    assert.deepEqual(m(1), ["Elemen kembar: posisi & ukuran sama dengan Kolom “K2”"]);
    // Equal boxes: the finding goes to the one that starts further left.
    assert.deepEqual(m(3), []);
    assert.deepEqual(m(4), ["Tidak terhubung ke lantai (storey)", "Tumpang tindih ±0.50 m³ dengan Balok “K3” — kemungkinan dihitung ganda"]);
    assert.deepEqual(m(5), ["Tidak ada base quantities dan tidak ada geometri"]);
    assert.deepEqual(m(6), ["Geometri tidak tertutup rapat — volume geometri bisa kurang akurat"]);
  });
});

describe("kuantitas dasar elemen", () => {
  const q = (n, k, v, set = "Qto_Dasar") => ({ n, k, v, set });
  it("daftar nama diurutkan; kuantitas per lapis bukan milik elemen", () => {
    const kasus = [
      [[q("GrossVolume", "V", 3), q("NetVolume", "V", 2)], 2],
      [[q("NetVolume", "V", 0.5, "Layer 1"), q("GrossVolume", "V", 3)], 3],
      [[q("Netto-Volumen", "V", 4), q("Volume", "V", 5)], 4],
      [[q("Skin Volume", "V", 0.2), q("Volumen gesamt", "V", 6)], 6],
    ];
    for (const [isi, v] of kasus) {
      const el = { cls: "IfcBeam", kat: "Balok", q: isi };
      assert.equal(qValue(el, "vol").v, v, JSON.stringify(isi));
    }
  });

  it("luas satu sisi dinding: volume ÷ tebal untuk dinding lurus, setengah luas sisi bila tidak", () => {
    const dinding = (dx, dz, dy, V) => ({ cls: "IfcWall", kat: "Dinding", q: [], g: { dx, dy, dz, V, As: 2 * (dx + dz) * dy } });
    // 5 × 3 m, 0,2 m thick: 15 m²; with a 1,5 m² opening the volume gives the net 13,5 m².
    assert.equal(qValue(dinding(5, 0.2, 3, 3), "area").v, 15);
    assert.ok(Math.abs(qValue(dinding(5, 0.2, 3, 2.7), "area").v - 13.5) < 1e-9);
    // Thicker than 0,45 m: half the side area.
    assert.equal(qValue(dinding(5, 0.5, 3, 7.5), "area").v, 2 * 5.5 * 3 / 2);
  });
});
