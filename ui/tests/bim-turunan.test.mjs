// Derived earthworks and detailed rebar of building models, checked by hand.
import { describe, it } from "node:test";
import assert from "node:assert/strict";
import { derivedElements, rebarCalc, rebarDefault, rebarCode, categoryChoices, buildGroups } from "../js/bim/aturan-gedung.js";

const dekat = (a, b, e = 1e-3) => assert.ok(Math.abs(a - b) <= e, `${a} ≠ ${b}`);

// An element with a box from [x0, y0, z0] of size dx × dy × dz, filled.
let id = 0;
function el(kat, [x0, y0, z0], [dx, dy, dz], lain = {}) {
  const g = { min: [x0, y0, z0], max: [x0 + dx, y0 + dy, z0 + dz], dx, dy, dz, V: dx * dy * dz, Ab: dx * dz, At: dx * dz, As: 2 * (dx + dz) * dy };
  return { id: ++id, gid: "g" + id, cls: "IfcFooting", name: kat, type: "", mat: "", kat, storey: 1, g, ...lain };
}
const lantai = [{ id: 1, name: "Lantai 1", elev: 0 }];
const nilai = (hasil, kat) => hasil.find((e) => e.kat === kat)?.q[0].v;

describe("pekerjaan turunan gedung", () => {
  it("pondasi telapak 1 × 1 m, dasar 1,0 m di bawah peil: galian, pasir dan urugan kembali", () => {
    const tapak = el("Pondasi telapak", [0, -1.0, 0], [1, 0.3, 1]);
    const t = derivedElements([tapak], lantai);
    // Ground −0,3; depth −0,3 − (−1,0 − 0,10 − 0,05) = 0,85; pit 2,56 m² × 0,85.
    dekat(nilai(t, "Galian tanah pondasi"), 2.176);
    dekat(nilai(t, "Urugan pasir bawah pondasi"), 0.1);
    // Backfill: pit − footing below ground (0,3 m³ wholly below) − sand 0,1 − lean concrete 0,05.
    dekat(nilai(t, "Urugan kembali"), 2.176 - 0.3 - 0.1 - 0.05);
    // Site clearing and setting-out fall back on the raster of the footing's 1 m box.
    assert.ok(nilai(t, "Pembersihan lahan") > 1);
    assert.ok(nilai(t, "Bouwplank") > 4);
    assert.ok(t.every((e) => e.sx && e.id < 0 && e.storey === null && e.cls === "(turunan model)"));
  });

  it("sloof di atas muka tanah tidak digali; tanpa kotak tidak ada turunan", () => {
    const sloof = el("Sloof", [0, -0.2, 0], [4, 0.3, 0.2]);
    const t = derivedElements([sloof], lantai);
    assert.equal(nilai(t, "Galian tanah pondasi"), undefined);
    assert.deepEqual(derivedElements([{ id: 9, kat: "Kolom", cls: "IfcColumn" }], lantai), []);
  });

  it("lapisan pasir yang digambar: pasir tidak diturunkan lagi dan galian sampai dasar lapisan", () => {
    const tapak = el("Pondasi telapak", [0, -1.0, 0], [1, 0.3, 1]);
    const pasir = el("Urugan pasir", [0, -1.1, 0], [1, 0.1, 1]);
    const t = derivedElements([tapak, pasir], lantai);
    // Depth −0,3 − min(−1,0 − 0 − 0,05, −1,1) = 0,8.
    dekat(nilai(t, "Galian tanah pondasi"), 2.56 * 0.8);
    assert.equal(nilai(t, "Urugan pasir bawah pondasi"), undefined);
  });

  it("denah berdinding: ruang di antara dinding ikut dibersihkan", () => {
    // A 6 × 6 m ring of walls 0,2 m thick: the room between them is inside.
    const d = (x, z, dx, dz) => el("Dinding", [x, 0, z], [dx, 3, dz], { cls: "IfcWall" });
    const t = derivedElements([d(0, 0, 6, 0.2), d(0, 5.8, 6, 0.2), d(0, 0, 0.2, 6), d(5.8, 0, 0.2, 6)], lantai);
    const luas = nilai(t, "Pembersihan lahan");
    assert.ok(luas >= 36 && luas <= 7.5 * 7.5, String(luas));
  });

  it("grup turunan di depan, urut pekerjaan", () => {
    const t = derivedElements([el("Pondasi telapak", [0, -1.0, 0], [1, 0.3, 1])], lantai);
    const g = buildGroups(t, lantai);
    assert.deepEqual(g.map((x) => x.kat), ["Pembersihan lahan", "Bouwplank", "Galian tanah pondasi", "Urugan pasir bawah pondasi", "Urugan kembali"]);
    assert.ok(g.every((x) => x.derived && x.storey === "Seluruh bangunan"));
    assert.ok(!categoryChoices().some((k) => /^(Galian|Urugan|Bouwplank|Pembersihan)/.test(k)));
  });
});

describe("tulangan detail", () => {
  it("kolom 0,3 × 0,3 × 3 m: 8D16 sepanjang 4,28 m dan 21 sengkang Ø10", () => {
    const k = el("Kolom", [0, 0, 0], [0.3, 3, 0.3], { cls: "IfcColumn" });
    const spek = rebarDefault("Kolom", [k]);
    assert.deepEqual(spek, { n: 8, D: 16, ds: 10, s: 150, c: 40 });
    const r = rebarCalc([k], "Kolom", spek);
    dekat(r.main.len, 8 * 4.28);
    dekat(r.main.kg, 8 * 4.28 * 0.00617 * 256);
    const sengkang = r.cut.find((c) => c.pos === "Sengkang");
    assert.equal(sengkang.n, 21);
    // 2 × (0,22 + 0,22) + 2 × 75 mm hooks.
    dekat(sengkang.len, 1.03, 0.005);
    assert.equal(r.missing, 0);
  });

  it("pelat lantai 4 × 5 m: anyaman D10-150 dua lapis 561,52 m, 346,46 kg", () => {
    const p = el("Pelat lantai", [0, 3, 0], [4, 0.12, 5], { cls: "IfcSlab" });
    const r = rebarCalc([p], "Pelat lantai", {});
    dekat(r.mesh.len, 561.52);
    dekat(r.mesh.kg, 346.46, 0.01);
    const arah1 = r.cut.find((c) => c.pos === "Anyaman arah 1");
    assert.deepEqual([arah1.n, arah1.len], [68, 4.16]);
  });

  it("elemen tanpa ukuran dihitung hilang; kode menurut diameter", () => {
    const r = rebarCalc([{ id: 1, cls: "IfcBeam", kat: "Balok" }], "Balok", {});
    assert.equal(r.missing, 1);
    assert.equal(rebarCalc([], "Dinding", {}), null);
    assert.deepEqual(
      [rebarCode("Pelat lantai", 10), rebarCode("Pelat lantai", 13), rebarCode("Balok", 8), rebarCode("Balok", 16)],
      ["2.2.1.1.1", "2.2.1.1.2", "2.2.1.1.3", "2.2.1.1.4"],
    );
  });
});
