// The IFC screen of the road-works and water-resources editions against the
// real engine: one model of a road and a canal is classified by each
// edition's own rules (pavement layers, drainage, derived subgrade
// preparation; masonry and concrete read from names, derived formwork) and its
// lines land in that edition's sections.
import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { siapkan, proyekBaru, mesin, tungguKiriman, kosongkanLog } from "./bantu.mjs";

const AKAR = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
const MODEL = path.join(AKAR, "inti/tests/data/ifc/kasus-jalan-air.ifc");
const BATAS_BACA = 180_000;

let r;
let page;

before(async () => {
  r = await siapkan();
});

after(async () => {
  await r?.tutup();
});

async function imporDi(edisi, nama) {
  page = await r.halaman(edisi);
  await proyekBaru(page, { nama });
  await page.evaluate(() => window.poltevra.buka("ifc"));
  await page.waitForSelector("#layar .ifc-kosong");
  await kosongkanLog(page);
  await page.setInputFiles("#layar .ifc-berkas", MODEL);
  await tungguKiriman(page, "ifc.simpan", 1, BATAS_BACA);
  await page.waitForSelector("#layar .ifc-boq", { timeout: BATAS_BACA });
  return page.$$eval("#layar tr[data-grup]", (t) => t.map((x) => x.getAttribute("data-grup")));
}

async function kirimSemua() {
  await kosongkanLog(page);
  await page.click('#layar [data-aksi="kirim"]');
  await page.waitForSelector(".modal:has-text('Kirim model IFC ke RAB')");
  await page.click(".modal .btn.utama");
  const [args] = await tungguKiriman(page, "ifc.kirim");
  await page.waitForFunction(() => [...document.querySelectorAll("#toasts .toast")].some((t) => t.textContent.startsWith("RAB: ")));
  return args;
}

describe("model IFC edisi jalan", () => {
  it("lapis perkerasan dan saluran digolongkan aturan jalan, dikirim ke divisi spesifikasi umum", async () => {
    const grup = await imporDi("bm", "Peningkatan Jalan Ruas Cibeureum – Cisarua");
    for (const kat of ["Laston AC-WC", "Lapis fondasi agregat kelas A", "Saluran pasangan batu", "Penyiapan badan jalan (turunan)"])
      assert.ok(grup.some((k) => k.includes(" | " + kat + " | ")), `${kat} tidak ada di ${grup.join("; ")}`);
    // The building rules never classify in this edition.
    assert.ok(!grup.some((k) => / \| (Kolom|Dinding|Pelat lantai) \| /.test(k)), grup.join("; "));

    const args = await kirimSemua();
    const per = (kode) => args.baris.find((b) => b.kode === kode);
    const acwc = per("6.3.(4a1)");
    const lpa = per("5.1.(1a)");
    assert.equal(acwc?.bagian, "Divisi 6 – Perkerasan Aspal");
    assert.equal(lpa?.bagian, "Divisi 5 – Perkerasan Berbutir dan Beton Semen");
    // Rows whose factor waits for the job-mix formula (binder, prime, tack) are not sent.
    assert.ok(!per("6.3.(7a)") && !per("6.1.(1)"));

    // The AC-WC line is the stored layer volume times the compacted density 2,315 t/m³.
    const model = await mesin(page, "ifc.baca");
    const lapis = model.data.elements.find((e) => e.name === "Lapis aus AC-WC");
    const volume = acwc.rincian.reduce((s, x) => s + x.jumlah * x.p, 0);
    assert.ok(Math.abs(volume - lapis.g.V * 2.315) < 1e-3, `${volume} ≠ ${lapis.g.V} × 2,315`);

    const hitung = await mesin(page, "proyek.hitung");
    const item = hitung.bagian.flatMap((b) => b.item.map((i) => ({ ...i, bagian: b.nama }))).filter((x) => x.ifc);
    assert.equal(item.length, args.baris.length);
    assert.ok(item.some((i) => i.ifc === acwc.kunci && i.bagian === "Divisi 6 – Perkerasan Aspal"));
    assert.deepEqual(page.galat, []);
  });
});

describe("model IFC edisi sumber daya air", () => {
  it("tanpa menebak: pasangan dan beton tanpa tipe mortar/mutu tidak dipetakan; bekisting turunan dikirim ke Pekerjaan Beton", async () => {
    const grup = await imporDi("sda", "Rehabilitasi Saluran Induk Cibeureum");
    for (const kat of ["Pasangan batu (tipe mortar belum dikenali)", "Dinding beton (mutu belum dikenali)", "Bekisting dinding beton (turunan)"])
      assert.ok(grup.some((k) => k.includes(" | " + kat + " | ")), `${kat} tidak ada di ${grup.join("; ")}`);
    assert.ok(!grup.some((k) => k.includes("Laston")), "aturan jalan tidak berlaku di edisi ini");
    await page.click('#layar [data-tab="val"]');
    assert.match(await page.textContent("#layar .ifc-val"), /Belum bisa dipetakan ke AHSP: Pasangan batu \(tipe mortar belum dikenali\)/);
    await page.click('#layar [data-tab="boq"]');

    const args = await kirimSemua();
    // Only the derived formwork has a recipe: the wall's side area, in the concrete section.
    assert.deepEqual(args.baris.map((b) => [b.kode, b.bagian]), [["A.1.03.2f.1", "Pekerjaan Beton"]]);
    const model = await mesin(page, "ifc.baca");
    const dinding = model.data.elements.filter((e) => e.cls === "IfcWall");
    const sisi = dinding.reduce((s, e) => s + e.g.As, 0);
    const luas = args.baris[0].rincian.reduce((s, x) => s + x.jumlah * x.p, 0);
    assert.ok(Math.abs(luas - Math.round(sisi * 1000) / 1000) < 1e-3, `${luas} ≠ ${sisi}`);
    assert.deepEqual(page.galat, []);
  });
});
