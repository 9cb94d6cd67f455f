// The user guide: context help with F1, one book per edition, search.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { readFile } from "node:fs/promises";
import { siapkan, proyekBaru } from "./bantu.mjs";

let r;
before(async () => {
  r = await siapkan();
});
after(async () => {
  await r.tutup();
});

const BAB = [
  "pengenalan", "pemasangan", "tampilan", "langkah-pertama", "layar-proyek", "analisa", "layar-harga", "layar-rab", "layar-smkk",
  "layar-ifc", "layar-jadwal", "sumber-daya", "pemeriksaan", "dokumen-teknis", "layar-laporan", "berkas", "masalah",
  "lampiran-pintasan", "lampiran-aturan",
];
const JANGKAR = [
  "layar-proyek", "layar-harga", "layar-ahsp", "layar-analisa", "layar-pustaka", "layar-rab", "layar-rekap", "layar-smkk", "layar-ifc",
  "layar-jadwal", "layar-kebutuhan", "layar-tenaga", "layar-belanja", "layar-revisi", "layar-koreksi", "layar-rks", "layar-tkdn",
  "layar-penyesuaian", "layar-laporan",
];

test("each book has the shared chapters in order, its own extra chapter and every screen anchor", async () => {
  const kasus = [
    ["isi.html", null, []],
    ["isi-bm.html", "bina-marga", ["layar-penampang", "layar-alatbm"]],
    ["isi-sda.html", "khusus-sda", ["layar-alatsda", "layar-kuantitassda"]],
  ];
  const lain = ["bina-marga", "khusus-sda", "layar-penampang", "layar-alatbm", "layar-alatsda", "layar-kuantitassda"];
  for (const [berkas, tambahan, jangkarTambahan] of kasus) {
    const teks = await readFile(new URL("../panduan/" + berkas, import.meta.url), "utf8");
    const bab = [...teks.matchAll(/<h2 id="([^"]+)"/g)].map((m) => m[1]);
    const harap = [...BAB];
    if (tambahan) harap.splice(harap.indexOf("langkah-pertama") + 1, 0, tambahan);
    assert.deepEqual(bab, harap, berkas);
    const id = new Set([...teks.matchAll(/<h[23] id="([^"]+)"/g)].map((m) => m[1]));
    for (const j of [...JANGKAR, ...jangkarTambahan]) assert.ok(id.has(j), `${berkas}: ${j}`);
    for (const j of lain.filter((x) => x !== tambahan && !jangkarTambahan.includes(x))) assert.ok(!id.has(j), `${berkas} memuat ${j}`);
    assert.ok(!/<script|<head|<body/i.test(teks), berkas);
  }
});

test("F1 opens the guide at the open screen's section and closes it again", async () => {
  const page = await r.halaman("bm");
  let ambil = 0;
  page.on("request", (q) => {
    if (q.url().includes("/panduan/")) ambil++;
  });
  // Without a project: at the top, focus in the search field.
  await page.keyboard.press("F1");
  await page.waitForSelector(".panduan:not([hidden]) .pd-artikel h1");
  assert.equal(await page.evaluate(() => document.activeElement.className), "pd-cari");
  assert.ok(await page.isVisible('.pd-isi a[href="#bina-marga"]'));
  await page.keyboard.press("F1");
  assert.ok(await page.isHidden(".panduan"));
  assert.equal(await page.evaluate(() => document.body.classList.contains("buka-panduan")), false);

  await proyekBaru(page);
  await page.click("[data-go=rekap]");
  await page.waitForSelector("#layar[data-layar=rekap] table");
  await page.keyboard.press("F1");
  await page.waitForSelector(".panduan:not([hidden])");
  assert.deepEqual(await page.$$eval(".pd-isi a.on", (a) => a.map((x) => x.getAttribute("href"))), ["#layar-rekap"]);
  const jarak = await page.evaluate(() => {
    const art = document.querySelector(".pd-artikel");
    return Math.round(document.getElementById("layar-rekap").getBoundingClientRect().top - art.getBoundingClientRect().top);
  });
  assert.equal(jarak, 8);
  // Escape closes; other shortcuts are silent while the guide is open.
  await page.keyboard.press("Escape");
  assert.ok(await page.isHidden(".panduan"));
  await page.click('.rt[data-tab="beranda"]');
  await page.click("#ribbon [data-cmd=panduan]");
  await page.waitForSelector(".panduan:not([hidden])");
  await page.keyboard.press("Control+N");
  assert.equal(await page.$(".modal"), null);
  assert.equal(ambil, 1, "the book is fetched once per page");
  await page.context().close();
});

test("search marks the innermost block, wraps both ways and reports the position", async () => {
  const konteks = await r.browser.newContext({ viewport: { width: 1200, height: 800 } });
  await konteks.route("**/panduan/isi.html", (rute) =>
    rute.fulfill({
      contentType: "text/html",
      body:
        '<h1>Uji</h1><h2 id="a">Bab A</h2><p>Galian tanah biasa.</p>' +
        "<ul><li>Daftar<table><tr><td>Galian pondasi</td></tr></table></li></ul>" +
        '<h2 id="b">Bab B</h2><p>Urugan pasir.</p><p>Galian saluran.</p>',
    }),
  );
  const page = await r.halaman("ck", { konteks });
  await page.keyboard.press("F1");
  await page.waitForSelector(".pd-artikel h1");
  await page.fill(".pd-cari", "GALIAN");
  await page.keyboard.press("Enter");
  assert.deepEqual(await page.$$eval(".pd-cocok", (e) => e.map((x) => x.tagName)), ["P", "TD", "P"]);
  assert.equal(await page.textContent(".pd-hasil"), "1 dari 3");
  await page.keyboard.press("Shift+Enter");
  assert.equal(await page.textContent(".pd-hasil"), "3 dari 3");
  assert.equal(await page.textContent(".pd-kini"), "Galian saluran.");
  await page.keyboard.press("Enter");
  assert.equal(await page.textContent(".pd-hasil"), "1 dari 3");
  await page.keyboard.type("x");
  assert.equal(await page.textContent(".pd-hasil"), "");
  assert.equal(await page.$(".pd-cocok"), null);
  await page.keyboard.press("Enter");
  assert.equal(await page.textContent(".pd-hasil"), "tidak ditemukan");
  await konteks.close();
});

test("a missing book is reported inside the guide", async () => {
  const konteks = await r.browser.newContext({ viewport: { width: 1200, height: 800 } });
  await konteks.route("**/panduan/isi-sda.html", (rute) => rute.fulfill({ status: 404, body: "" }));
  const page = await r.halaman("sda", { konteks });
  await page.keyboard.press("F1");
  await page.waitForSelector(".pd-galat");
  assert.equal(await page.textContent(".pd-galat"), "Buku panduan tidak ditemukan di folder aplikasi.");
  await konteks.close();
});
