// The IFC screen of the road-works edition against the real engine: a road
// model is classified by the road rules (pavement layers, drainage, derived
// subgrade preparation) and its lines land in the general specification's
// divisions with the density of the asphalt mix applied.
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
  page = await r.halaman("bm");
  await proyekBaru(page, { nama: "Peningkatan Jalan Ruas Cibeureum – Cisarua" });
  await page.evaluate(() => window.poltevra.buka("ifc"));
  await page.waitForSelector("#layar .ifc-kosong");
});

after(async () => {
  await r?.tutup();
});

describe("model IFC edisi jalan", () => {
  it("lapis perkerasan dan saluran digolongkan aturan jalan, dikirim ke divisi spesifikasi umum", async () => {
    await kosongkanLog(page);
    await page.setInputFiles("#layar .ifc-berkas", MODEL);
    await tungguKiriman(page, "ifc.simpan", 1, BATAS_BACA);
    await page.waitForSelector("#layar .ifc-boq", { timeout: BATAS_BACA });

    const grup = await page.$$eval("#layar tr[data-grup]", (t) => t.map((x) => x.getAttribute("data-grup")));
    for (const kat of ["Laston AC-WC", "Lapis fondasi agregat kelas A", "Saluran pasangan batu", "Penyiapan badan jalan (turunan)"])
      assert.ok(grup.some((k) => k.includes(" | " + kat + " | ")), `${kat} tidak ada di ${grup.join("; ")}`);
    // The building rules never classify in this edition.
    assert.ok(!grup.some((k) => / \| (Kolom|Dinding|Pelat lantai) \| /.test(k)), grup.join("; "));

    await kosongkanLog(page);
    await page.click('#layar [data-aksi="kirim"]');
    await page.waitForSelector(".modal:has-text('Kirim model IFC ke RAB')");
    await page.click(".modal .btn.utama");
    const [args] = await tungguKiriman(page, "ifc.kirim");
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

    await page.waitForFunction(() => [...document.querySelectorAll("#toasts .toast")].some((t) => t.textContent.startsWith("RAB: ")));
    const hitung = await mesin(page, "proyek.hitung");
    const item = hitung.bagian.flatMap((b) => b.item.map((i) => ({ ...i, bagian: b.nama }))).filter((x) => x.ifc);
    assert.equal(item.length, args.baris.length);
    assert.ok(item.some((i) => i.ifc === acwc.kunci && i.bagian === "Divisi 6 – Perkerasan Aspal"));
    assert.deepEqual(page.galat, []);
  });
});
