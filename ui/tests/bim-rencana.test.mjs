// The building rule set after classification: where every line lands in the
// RAB (per storey in a multi-storey building), the base quantity that is a
// unit error against the mesh, and the PVC pipe analysis read from a name.
import { describe, it } from "node:test";
import assert from "node:assert/strict";
import { buildGroups, rabPlan, sectionOfBag, qValue, validate, pipeCode } from "../js/bim/aturan-gedung.js";

let nomor = 0;
const el = (kat, storey, extra = {}) => ({ id: ++nomor, cls: "IfcColumn", name: kat, type: kat + " T", mat: "", kat, q: [], storey, ...extra });

// Sections and ranks of the plan, one entry per group, in group order.
function tempat(elements, storeys) {
  const groups = buildGroups(elements, storeys);
  const plan = rabPlan(groups, storeys);
  return { plan, hasil: groups.map((g) => ({ kat: g.kat, storey: g.storey, ...plan.place(g) })) };
}
const bagian = (hasil, kat, storey) => hasil.find((x) => x.kat === kat && (!storey || x.storey === storey)).bag;

describe("rencana RAB per lantai", () => {
  const dua = [
    { id: 1, name: "Level 1", elev: 0 },
    { id: 2, name: "Level 2", elev: 3.5 },
  ];

  it("rumah satu lantai: nama bagian biasa", () => {
    const { plan, hasil } = tempat([el("Kolom", 1), el("Dinding", 1), el("Pintu", 1), el("Atap", 1)], dua);
    assert.equal(plan.multi, false);
    assert.deepEqual(
      hasil.map((x) => [x.kat, x.bag, x.rank, x.perStorey]),
      [
        ["Atap", "Pekerjaan Atap", 70, false],
        ["Dinding", "Pekerjaan Dinding", 50, false],
        ["Kolom", "Pekerjaan Beton Bertulang", 40, false],
        ["Pintu", "Pekerjaan Kusen, Pintu, Jendela, dan Kunci", 60, false],
      ],
    );
  });

  it("rumah dua lantai: bagian per lantai, peringkat di antara pondasi dan atap, lantai demi lantai", () => {
    const { plan, hasil } = tempat(
      [el("Pondasi telapak", 1), el("Kolom", 1), el("Dinding", 1), el("Pintu", 1), el("Kolom", 2), el("Dinding", 2), el("Jendela", 2), el("Atap", 2), el("Titik lampu", 2)],
      dua,
    );
    assert.equal(plan.multi, true);
    const b = (kat, st) => hasil.find((x) => x.kat === kat && x.storey === st);
    assert.equal(b("Kolom", "Level 1").bag, "Pekerjaan Struktur Lantai 1");
    assert.equal(b("Kolom", "Level 2").bag, "Pekerjaan Struktur Lantai 2");
    assert.equal(b("Dinding", "Level 1").bag, "Pekerjaan Dinding Lantai 1");
    assert.equal(b("Jendela", "Level 2").bag, "Pekerjaan Kusen, Pintu, Jendela, dan Kunci Lantai 2");
    // Foundation, roof and electrical work stay whole-building sections.
    assert.equal(b("Pondasi telapak", "Level 1").bag, "Pekerjaan Pondasi");
    assert.equal(b("Atap", "Level 2").bag, "Pekerjaan Atap");
    assert.equal(b("Titik lampu", "Level 2").bag, "Pekerjaan Mekanikal dan Elektrikal");
    const perLantai = hasil.filter((x) => x.perStorey);
    assert.equal(perLantai.length, 6);
    for (const x of perLantai) assert.ok(x.rank > 40 && x.rank < 70, x.bag + " " + x.rank);
    // Every section of storey 1 ranks before every section of storey 2.
    const maks1 = Math.max(...perLantai.filter((x) => x.storey === "Level 1").map((x) => x.rank));
    const min2 = Math.min(...perLantai.filter((x) => x.storey === "Level 2").map((x) => x.rank));
    assert.ok(maks1 < min2);
    assert.ok(b("Kolom", "Level 1").rank < b("Dinding", "Level 1").rank);
    assert.equal(plan.ranks["Pekerjaan Struktur Lantai 2"], b("Kolom", "Level 2").rank);
    assert.equal(plan.ranks["Pekerjaan Plat Lantai dan Tangga"], 41);
    // The line order follows storey, then the work order within a section.
    assert.ok(b("Kolom", "Level 1").ro < b("Dinding", "Level 1").ro);
    assert.ok(b("Dinding", "Level 1").ro < b("Kolom", "Level 2").ro);
  });

  it("lantai di bawah tanah berisi struktur saja masuk pondasi dan tidak menjadikan gedung bertingkat", () => {
    const st = [
      { id: 0, name: "Sub", elev: -1.5 },
      { id: 1, name: "Level 1", elev: 0 },
    ];
    const { plan, hasil } = tempat([el("Kolom", 0), el("Dinding beton", 0), el("Kolom", 1), el("Dinding", 1)], st);
    assert.equal(plan.multi, false);
    assert.equal(bagian(hasil, "Kolom", "Sub"), "Pekerjaan Pondasi");
    assert.equal(bagian(hasil, "Dinding beton", "Sub"), "Pekerjaan Pondasi");
    assert.equal(bagian(hasil, "Kolom", "Level 1"), "Pekerjaan Beton Bertulang");
  });

  it("basement berdinding bata dihuni dan diberi label Basement", () => {
    const st = [
      { id: 0, name: "B1", elev: -3 },
      { id: 1, name: "GF", elev: 0 },
      { id: 2, name: "1F", elev: 3.5 },
    ];
    const { hasil } = tempat([el("Dinding", 0), el("Kolom", 1), el("Kolom", 2), el("Pintu", 2)], st);
    assert.equal(bagian(hasil, "Dinding", "B1"), "Pekerjaan Dinding Basement 1");
    assert.equal(bagian(hasil, "Kolom", "GF"), "Pekerjaan Struktur Lantai 1");
    assert.equal(bagian(hasil, "Kolom", "1F"), "Pekerjaan Struktur Lantai 2");
  });

  const tigaLantai = [
    { id: 1, name: "Level 1", elev: 0 },
    { id: 2, name: "Level 2", elev: 3.5 },
    { id: 3, name: "Atap", elev: 7 },
  ];
  const kasusAtap = [
    ["lantai bernama Atap tanpa pintu", [el("Kolom praktis", 3)], "Lantai atap"],
    ["lantai berisi atap tanpa pintu/jendela", [el("Balok", 3), el("Atap", 3)], "Lantai atap"],
    ["lantai bernama Atap dengan pintu", [el("Kolom praktis", 3), el("Pintu", 3)], "Lantai 3"],
  ];
  for (const [judul, atas, label] of kasusAtap)
    it("label lantai teratas: " + judul, () => {
      const { plan, hasil } = tempat([el("Kolom", 1), el("Kolom", 2), ...atas], tigaLantai);
      assert.equal(plan.label("Atap"), label);
      const g = hasil.find((x) => x.storey === "Atap" && x.sec === "struktur");
      assert.equal(g.bag, "Pekerjaan Struktur " + label);
    });

  it("zona Septic tank dan Saluran ke Pekerjaan Lain-lain; bagian baris mengalahkan kategori", () => {
    const groups = buildGroups([el("Dinding", 1, { zone: "Septic tank" }), el("Saluran", 1), el("Kolom", 1), el("Kolom", 2)], dua);
    const plan = rabPlan(groups, dua);
    const g = (kat, zone) => groups.find((x) => x.kat === kat && x.zone === zone);
    assert.equal(plan.place(g("Dinding", "Septic tank")).bag, "Pekerjaan Lain-lain");
    assert.equal(plan.place(g("Saluran")).bag, "Pekerjaan Lain-lain");
    const kolom = groups.find((x) => x.kat === "Kolom");
    assert.equal(plan.place(kolom, "cat").bag, "Pekerjaan Pengecatan");
    assert.equal(plan.place(kolom, "cat").ro < plan.place(kolom).ro, false);
  });

  it("grup turunan tetap di bagian umum", () => {
    const groups = buildGroups([el("Kolom", 1), el("Kolom", 2), { ...el("Galian tanah pondasi", null), sx: true, id: -1, type: "" }], dua);
    const plan = rabPlan(groups, dua);
    const p = plan.place(groups.find((x) => x.derived));
    assert.deepEqual([p.bag, p.perStorey], ["Pekerjaan Tanah", false]);
  });
});

describe("bagian RAB yang sudah ada", () => {
  const kasus = [
    ["Pekerjaan Struktur Lantai 2", "struktur"],
    ["Pekerjaan Struktur Lantai 2 (BIM)", "struktur"],
    ["Pekerjaan Dinding (BIM)", "dinding"],
    ["Pekerjaan Dinding Lantai 1", "dinding"],
    ["Pekerjaan Plat Lantai dan Tangga", "struktur"],
    ["Pekerjaan Plat Lantai dan Tangga Lantai 3", "struktur"],
    ["Pekerjaan Beton Bertulang", "struktur"],
    ["Pekerjaan Atap", "atap"],
    ["Pekerjaan Atapnya", null],
    ["Pekerjaan Struktur", null],
    ["Pekerjaan Dindingan", null],
    ["Pekerjaan Umum", null],
  ];
  for (const [nama, k] of kasus) it(nama, () => assert.equal(sectionOfBag(nama), k));
});

describe("base quantity yang salah satuan", () => {
  const g = { V: 0.27, As: 3.6, At: 0.09, Ab: 0.09, dx: 0.3, dy: 3, dz: 0.3, min: [0, 0, 0], max: [0.3, 3, 0.3] };
  const kolom = (qv, open = false) => ({
    id: 1, gid: "g1", cls: "IfcColumn", name: "K1", type: "", mat: "", kat: "Kolom", storey: 1,
    q: [{ n: "NetVolume", k: "V", v: qv }], g: { ...g, open },
  });
  const lantai = [{ id: 1, name: "Level 1", elev: 0 }];
  const kasus = [
    // [volume quantity, open mesh, value used, finding]
    [270000, false, 0.27, "Base quantity NetVolume 270000.000 m³ tidak masuk akal terhadap geometri 0.270 m³ (kemungkinan salah satuan saat ekspor) — dipakai volume geometri"],
    [0.0002, false, 0.27, "Base quantity NetVolume 0.000 m³ tidak masuk akal terhadap geometri 0.270 m³ (kemungkinan salah satuan saat ekspor) — dipakai volume geometri"],
    [270000, true, 270000, "Volume tercatat 270000.000 m³ berbeda 100% dari geometri 0.270 m³"],
    [5, false, 5, "Volume tercatat 5.000 m³ berbeda 95% dari geometri 0.270 m³"],
    [0.27, false, 0.27, null],
  ];
  for (const [qv, open, pakai, pesan] of kasus)
    it(`volume ${qv} m³, mesh ${open ? "terbuka" : "tertutup"}`, () => {
      const e = kolom(qv, open);
      assert.equal(qValue(e, "vol").v, pakai);
      const t = validate([e], lantai).filter((x) => x.id === 1 && /^(Base quantity|Volume tercatat)/.test(x.m));
      assert.deepEqual(t.map((x) => x.m), pesan ? [pesan] : []);
      if (pesan?.startsWith("Base")) assert.equal(t[0].s, "Periksa pengaturan satuan ekspor IFC di software model.");
    });

  it("luas pelat dalam mm² diganti luas atas geometri", () => {
    const pelat = { id: 2, cls: "IfcSlab", kat: "Pelat lantai", q: [{ n: "NetArea", k: "A", v: 20e6 }], g: { ...g, At: 20, cap: undefined } };
    assert.deepEqual(qValue(pelat, "area"), { v: 20, src: "geo" });
  });
});

describe("kode pipa PVC dari nama tipe", () => {
  const kasus = [
    ['Pipa PVC AW 3/4"', "6.4.1.2"],
    ["pipa pvc 1 1/2 inch", "6.4.1.5"],
    ["PVC 1-1/4''", "6.4.1.4"],
    ["PVC 11/2 in", "6.4.1.5"],
    ['pipa 1,5"', "6.4.1.5"],
    ["pipa 2.5 inch", "6.4.1.7"],
    ["PVC 4 in", "6.4.1.9"],
    ["PVC 110 inch", "6.4.1.9"], // a whole number above 12 is a nominal size in mm
    ["PVC DN 50", "6.4.1.5"],
    ["Pipe dn.100", "6.4.1.9"],
    ["PVC Ø110 mm", "6.4.1.9"],
    ["pipa 63mm", "6.4.1.6"],
    ["PVC D 32", "6.4.1.3"],
    ["pipa 88 mm", "6.4.1.8"], // within 3 mm of 90
    ['pipa 6"', null],
    ["pipa 200 mm", null],
    ["pipa air bersih", null],
  ];
  for (const [teks, kode] of kasus) it(teks, () => assert.equal(pipeCode(teks), kode));
});
