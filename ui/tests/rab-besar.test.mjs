// The estimate screen on a large project, where only the rows near the view
// are in the page: scrolling, the filter, Enter and the arrow keys reach rows
// that were not drawn, and the figures stay the engine's.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { siapkan } from "./bantu.mjs";
import { mesin, bukaLayar, buatRabBesar } from "./bantu-rab.mjs";

const JUMLAH_ITEM = 600;
let r;
before(async () => {
  r = await siapkan();
});
after(async () => {
  await r.tutup();
});

// One item far down has a description of its own, for the filter to find.
const INDEKS_DICARI = JUMLAH_ITEM - 23;
const URAIAN_DICARI = "Talud pasangan batu kali sisi utara halaman belakang";

const rpn = (n) => new Intl.NumberFormat("id-ID", { maximumFractionDigits: 0 }).format(Math.round(n));

// A building estimate of JUMLAH_ITEM items; the RAB is shown and the estimate given.
async function proyekBesar(page) {
  await buatRabBesar((nama, args) => mesin(page, nama, args), JUMLAH_ITEM, (i, a) => (i === INDEKS_DICARI ? URAIAN_DICARI : a.uraian));
  const h = await mesin(page, "proyek.hitung");
  await bukaLayar(page, "rab");
  await page.waitForSelector("#rabBadan tr[data-id]");
  return h;
}

const semuaItem = (h) => h.bagian.flatMap((b) => b.item);

// Whether the row of `id` is in the page and inside the visible part of the screen.
function terlihat(page, id) {
  return page.evaluate((id) => {
    const tr = document.querySelector(`#rabBadan tr[data-id="${id}"]`);
    if (!tr) return false;
    const a = tr.getBoundingClientRect();
    const b = document.querySelector("#layar").getBoundingClientRect();
    return a.height > 0 && a.top >= b.top - 1 && a.bottom <= b.bottom + 1;
  }, id);
}

const idFokus = (page) => page.evaluate(() => document.activeElement?.closest("tr[data-id]")?.dataset.id ?? null);

// The id of the last item row in the page, below the view.
const itemTerakhirDiHalaman = (page) =>
  page.$$eval("#rabBadan tr[data-jenis=item]", (tr) => tr[tr.length - 1].dataset.id);

test("a large table: only rows near the view are drawn, scrolling to the end shows the last row, totals are the engine's", async () => {
  const page = await r.halaman("ck");
  const h = await proyekBesar(page);
  const item = semuaItem(h);
  assert.equal(item.length, JUMLAH_ITEM);
  assert.ok((await page.$$("#rabBadan tr[data-id]")).length < 200);
  assert.equal(await page.textContent(".rab-total tr.utama td.angka"), "Rp " + rpn(h.dibulatkan));

  const akhir = item[item.length - 1];
  await page.$eval("#layar", (el) => (el.scrollTop = el.scrollHeight));
  await page.waitForFunction((id) => document.querySelector(`#rabBadan tr[data-id="${id}"]`), akhir.id);
  assert.ok(await terlihat(page, akhir.id));
  assert.equal(await page.textContent(`tr[data-id="${akhir.id}"] td:last-child`), rpn(akhir.jumlah));
  // The table is as tall as all its rows: the last row ends the table.
  const sisa = await page.$eval("#rabBadan", (b) => b.lastElementChild.dataset.id);
  assert.equal(sisa, akhir.id);

  // Back at the top the first rows are there again.
  await page.$eval("#layar", (el) => (el.scrollTop = 0));
  await page.waitForFunction((id) => document.querySelector(`#rabBadan tr[data-id="${id}"]`), item[0].id);
  assert.ok(await terlihat(page, h.bagian[0].id));

  // Copying the whole table takes the rows not drawn along, one line each.
  const salinan = await page.evaluate(() => {
    const r = document.createRange();
    r.selectNodeContents(document.querySelector(".tabel-rab"));
    getSelection().removeAllRanges();
    getSelection().addRange(r);
    const data = new DataTransfer();
    document.dispatchEvent(new ClipboardEvent("copy", { clipboardData: data, bubbles: true, cancelable: true }));
    return data.getData("text/plain");
  });
  const baris = salinan.split("\n");
  assert.equal(baris.length, h.bagian.length + item.length);
  assert.equal(baris[0], "I\t" + h.bagian[0].nama + "\t" + rpn(h.bagian[0].jumlah));
  assert.ok(baris[baris.length - 1].endsWith("\t" + rpn(akhir.jumlah)), baris[baris.length - 1]);
  assert.ok(baris[baris.length - 1].includes(akhir.uraian));
  assert.deepEqual(page.galat, []);
  await page.context().close();
});

test("a large table: the filter finds an item far down, and emptying it brings the table back", async () => {
  const page = await r.halaman("ck");
  const h = await proyekBesar(page);
  const item = semuaItem(h);
  const dicari = item[INDEKS_DICARI];
  assert.equal(dicari.uraian, URAIAN_DICARI);
  assert.equal(await page.$(`tr[data-id="${dicari.id}"]`), null);
  assert.equal(item.filter((it) => /talud/i.test(it.uraian) && /utara/i.test(it.uraian)).length, 1);

  await page.fill("#rabSaring", "talud UTARA");
  await page.waitForFunction(() => document.querySelectorAll("#rabBadan tr[data-jenis=item]").length === 1);
  assert.equal(await page.getAttribute("#rabBadan tr[data-jenis=item]", "data-id"), dicari.id);
  assert.ok(await terlihat(page, dicari.id));
  assert.equal(await page.$$eval("#rabBadan tr.pengisi", (x) => x.length), 0);

  // A filter that still leaves a few hundred rows draws only those near the view.
  const cocok = (k) => item.filter((it) => it.uraian.toLowerCase().includes(k) || String(it.kode ?? "").toLowerCase().startsWith(k)).length;
  const kata = [...new Set(item.flatMap((it) => it.uraian.toLowerCase().split(/\s+/)))].find((k) => k.length > 3 && cocok(k) >= 100 && cocok(k) < 300);
  assert.ok(kata, "a word found in a few hundred items");
  await page.fill("#rabSaring", kata);
  await page.waitForFunction((k) => {
    const tr = [...document.querySelectorAll("#rabBadan tr[data-jenis=item]")];
    return tr.length > 0 && tr.every((x) => x.querySelector("[data-kolom=uraian]").value.toLowerCase().includes(k) || x.querySelector(".sel-kode").textContent.toLowerCase().includes(k));
  }, kata);
  assert.ok((await page.$$("#rabBadan tr[data-jenis=item]")).length < cocok(kata));
  assert.ok((await page.$$("#rabBadan tr.pengisi")).length > 0);

  await page.fill("#rabSaring", "");
  await page.waitForFunction(() => document.querySelectorAll("#rabBadan tr.pengisi").length > 0);
  assert.ok(await terlihat(page, h.bagian[0].id));
  assert.deepEqual(page.galat, []);
  await page.context().close();
});

test("a large table: Enter and the arrow keys move past the rows drawn; an edit there reaches the engine and the total", async () => {
  const page = await r.halaman("ck");
  const h = await proyekBesar(page);
  const item = semuaItem(h);
  const urutan = item.map((it) => it.id);
  const vol = (id) => `tr[data-id="${id}"] input[data-kolom=volume]`;

  // The last item drawn, below the view: an edit there and Enter moves the
  // cursor to the next item, which was not drawn.
  const tepi = await itemTerakhirDiHalaman(page);
  const i = urutan.indexOf(tepi);
  assert.equal(await page.$(`tr[data-id="${urutan[i + 1]}"]`), null);
  await page.$eval(vol(tepi), (el) => el.focus());
  await page.keyboard.press("Control+A");
  await page.keyboard.type("123,5");
  await page.keyboard.press("Enter");
  await page.waitForFunction((s) => document.activeElement?.matches(s), vol(urutan[i + 1]));
  assert.ok(await terlihat(page, urutan[i + 1]));

  // Enter on unchanged fields keeps going down, well past the first window.
  const langkah = 80;
  for (let k = 0; k < langkah; k++) await page.keyboard.press("Enter");
  await page.waitForFunction((s) => document.activeElement?.matches(s), vol(urutan[i + 1 + langkah]));
  assert.ok(await terlihat(page, urutan[i + 1 + langkah]));

  const baru = await mesin(page, "proyek.hitung");
  const diubah = semuaItem(baru).find((it) => it.id === tepi);
  assert.equal(diubah.volume, 123.5);
  await page.waitForFunction((t) => document.querySelector(".rab-total tr.utama td.angka")?.textContent === t, "Rp " + rpn(baru.dibulatkan));
  assert.notEqual(baru.dibulatkan, h.dibulatkan);

  // The arrow keys move the selection down past the drawn rows, and the view follows.
  await page.keyboard.press("Escape");
  const awal = urutan[i + 1 + langkah];
  await page.click(`tr[data-id="${awal}"] td.no`);
  await page.waitForSelector(`tr.on[data-id="${awal}"]`);
  const barisUrut = h.bagian.flatMap((b) => [b.id, ...b.item.map((it) => it.id)]);
  const j = barisUrut.indexOf(awal);
  for (let k = 0; k < 60; k++) await page.keyboard.press("ArrowDown");
  await page.waitForSelector(`tr.on[data-id="${barisUrut[j + 60]}"]`);
  assert.ok(await terlihat(page, barisUrut[j + 60]));
  assert.equal(await page.$$eval("#rabBadan tr.on", (x) => x.length), 1);
  assert.equal(await idFokus(page), null);
  assert.deepEqual(page.galat, []);
  await page.context().close();
});
