// Typing over what a field holds, as an estimator does with the mouse and the
// keys: a filled field clicked into is replaced by what is typed, the AHSP
// search starts afresh for another project, an analysis goes to the section
// selected, and the project's undo from the search box leaves the focus there.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { siapkan, tungguJawaban, kosongkanLog } from "./bantu.mjs";
import { mesin, kiriman, proyekContoh, bukaLayar } from "./bantu-rab.mjs";

let r;
before(async () => {
  r = await siapkan();
});
after(async () => {
  await r.tutup();
});

test("a filled dialog field clicked into is typed over, not into", async () => {
  const page = await r.halaman("ck");
  const id = await proyekContoh(page);
  await page.click(`tr[data-id="${id.persiapan}"] td.no`);
  await page.click('.alat-rab [data-aksi="bebas"]');
  await page.waitForSelector(".modal #ibUraian");
  await page.keyboard.type("Pengujian tanah sondir");
  // A click anywhere in the field, even before its text, selects the text.
  for (const [sel, teks] of [["#ibVolume", "1,5"], ["#ibSatuan", "titik"]]) {
    const kotak = await page.locator(sel).boundingBox();
    await page.mouse.click(kotak.x + 3, kotak.y + kotak.height / 2);
    await page.keyboard.type(teks);
    assert.equal(await page.inputValue(sel), teks);
  }
  // Selecting part of the text by dragging keeps that part.
  await page.click("#ibUraian");
  await page.keyboard.press("End");
  await page.keyboard.press("Shift+Home");
  await page.keyboard.type("Sondir");
  assert.equal(await page.inputValue("#ibUraian"), "Sondir");
  await page.click(".modal .btn.utama");
  await page.waitForSelector(".modal", { state: "detached" });
  assert.deepEqual(await kiriman(page, "item.tambah"), [
    { bagian_id: id.persiapan, uraian: "Sondir", jenis_biaya: "lumsum", volume: 1.5, satuan: "titik", hs_manual: 0 },
  ]);
  await page.context().close();
});

test("the AHSP search starts empty for another project; within one its kept text is typed over", async () => {
  const page = await r.halaman("ck");
  await proyekContoh(page, { kosong: true });
  await bukaLayar(page, "ahsp");
  await page.type("#caQ", "galian");
  await tungguJawaban(page, "ahsp.cari", (a) => a.q === "galian");
  // Another screen and back: the text is kept, selected, so typing replaces it.
  await bukaLayar(page, "rab");
  await bukaLayar(page, "ahsp");
  assert.equal(await page.inputValue("#caQ"), "galian");
  await page.keyboard.type("urugan");
  assert.equal(await page.inputValue("#caQ"), "urugan");

  // Closed, then a new project: the box is empty and the list is the start.
  await page.keyboard.press("Control+W");
  await page.waitForSelector("body.no-project");
  await proyekContoh(page, { kosong: true });
  await bukaLayar(page, "ahsp");
  assert.equal(await page.inputValue("#caQ"), "");
  await page.waitForSelector("#caHasil .catatan-cari");
  await page.type("#caQ", "plesteran 1:4");
  await tungguJawaban(page, "ahsp.cari", (a) => a.q === "plesteran 1:4");
  await page.waitForSelector("#caHasil .hasil");
  assert.equal(await page.inputValue("#caQ"), "plesteran 1:4");
  await page.context().close();
});

test("an analysis added from the toolbar goes to the section selected, not the last", async () => {
  const page = await r.halaman("ck");
  const id = await proyekContoh(page);
  for (const [pilih, bagian] of [[`tr[data-id="${id.persiapan}"] td.no`, id.persiapan], [`tr[data-id="${id.bersih}"] td.no`, id.persiapan]]) {
    await page.click(pilih);
    await page.click('.alat-rab [data-aksi="ahsp"]');
    await page.waitForSelector(".modal #taCari");
    assert.equal(await page.inputValue("#taBagian"), bagian);
    await page.keyboard.press("Escape");
    await page.waitForSelector(".modal", { state: "detached" });
  }
  // The search screen offers the section selected in the estimate too.
  await page.click(`tr[data-id="${id.persiapan}"] td.no`);
  await bukaLayar(page, "ahsp");
  await page.type("#caQ", "galian tanah biasa");
  await tungguJawaban(page, "ahsp.cari", (a) => a.q === "galian tanah biasa");
  await page.click("#caHasil .hasil >> nth=0");
  await page.waitForSelector("#caLihat #caBagian");
  assert.equal(await page.inputValue("#caBagian"), id.persiapan);
  await page.fill("#caVolume", "12");
  await page.click("#caTambah");
  await tungguJawaban(page, "item.tambah");
  assert.equal((await kiriman(page, "item.tambah"))[0].bagian_id, id.persiapan);
  await page.context().close();
});

test("Ctrl+Z in the search box undoes the project and leaves the focus in the box", async () => {
  const page = await r.halaman("ck");
  await proyekContoh(page, { kosong: true });
  await mesin(page, "proyek.ubah", { pemilik: "Dinas PUPR Kota Bandung" });
  await bukaLayar(page, "ahsp");
  await page.type("#caQ", "galian");
  await tungguJawaban(page, "ahsp.cari", (a) => a.q === "galian");
  await kosongkanLog(page);
  await page.$eval("#caQ", (el) => (el.dataset.sebelum = "1"));
  await page.keyboard.press("Control+Z");
  // Typed straight after the undo, while the screen takes the new data: no key is lost.
  await page.keyboard.type(" tanah");
  await page.waitForFunction(() => [...document.querySelectorAll("#toasts .toast")].some((t) => t.textContent.startsWith("Diurungkan")));
  assert.equal((await mesin(page, "berkas.status")).proyek.pemilik, "");
  await tungguJawaban(page, "ahsp.cari", (a) => a.q === "galian tanah");
  assert.equal(await page.evaluate(() => document.activeElement?.dataset.sebelum), "1", "the same box keeps the focus");
  assert.equal(await page.inputValue("#caQ"), "galian tanah");
  await page.context().close();
});

// ---------------------------------------------------------------- the estimate grid

const volume = (id) => `#rabBadan tr[data-id="${id}"] input[data-kolom=volume]`;
const volumeTersimpan = async (page, id) =>
  (await mesin(page, "proyek.hitung")).bagian.flatMap((b) => b.item).find((i) => i.id === id).volume;

// A click at `x` px from the field's left edge, as a mouse lands in a filled cell.
// A redraw after the last answer can replace the row between finding the
// field and measuring it: then it is found again.
async function klikDi(page, sel, x) {
  let kotak = null;
  while (!kotak) {
    await page.waitForSelector(sel);
    kotak = await page.locator(sel).boundingBox();
  }
  await page.mouse.click(kotak.x + (x < 0 ? kotak.width + x : x), kotak.y + kotak.height / 2);
}

const fokusPada = (page, sel) => page.evaluate((s) => document.activeElement?.matches(s) ?? false, sel);

// The reason shown for the refused field `sel`: visible text just under it,
// named by the field as its description.
async function alasanDi(page, sel) {
  await page.waitForSelector(".alasan-isian");
  const [kotak, alasan] = await Promise.all([page.locator(sel).boundingBox(), page.locator(".alasan-isian").boundingBox()]);
  assert.ok(alasan.y >= kotak.y + kotak.height - 1 && alasan.y <= kotak.y + kotak.height + 12, "the reason stands under the field");
  assert.ok(alasan.x < kotak.x + kotak.width && alasan.x + alasan.width > kotak.x, "the reason stands beside the field");
  assert.equal(await page.$eval(sel, (el) => document.getElementById(el.getAttribute("aria-describedby"))?.className), "alasan-isian");
  return page.textContent(".alasan-isian");
}

test("an estimate cell is typed over wherever it is clicked, after Enter, and from a selected row", async () => {
  const page = await r.halaman("ck");
  const id = await proyekContoh(page);
  // The click lands among the right-aligned digits of 240 (the caret would
  // sit inside them); what is typed replaces the whole value.
  await klikDi(page, volume(id.bersih), -14);
  await page.keyboard.type("1.250,5");
  await page.keyboard.press("Enter");
  await tungguJawaban(page, "item.ubah", (a) => a.id === id.bersih);
  // Enter went on to the next volume with its text selected.
  await page.waitForFunction((s) => document.activeElement?.matches(s), volume(id.k250));
  await page.keyboard.type("18");
  await page.keyboard.press("Enter");
  await tungguJawaban(page, "item.ubah", (a) => a.id === id.k250);
  // A number typed while a row is selected (its number cell clicked) replaces its volume.
  await page.click(`#rabBadan tr[data-id="${id.kolom}"] td.no`);
  await page.keyboard.type("42,75");
  assert.ok(await fokusPada(page, volume(id.kolom)));
  await page.keyboard.press("Enter");
  await tungguJawaban(page, "item.ubah", (a) => a.id === id.kolom);
  // A description clicked in its middle is typed over as well.
  const uraian = `#rabBadan tr[data-id="${id.bersih}"] input[data-kolom=uraian]`;
  await klikDi(page, uraian, 60);
  await page.keyboard.type("Pembersihan lapangan dan perataan");
  await page.keyboard.press("Enter");
  await tungguJawaban(page, "item.ubah", (a) => a.uraian !== undefined);
  assert.deepEqual(await kiriman(page, "item.ubah"), [
    { id: id.bersih, volume: 1250.5 },
    { id: id.k250, volume: 18 },
    { id: id.kolom, volume: 42.75 },
    { id: id.bersih, uraian: "Pembersihan lapangan dan perataan" },
  ]);
  assert.deepEqual(
    [await volumeTersimpan(page, id.bersih), await volumeTersimpan(page, id.k250), await volumeTersimpan(page, id.kolom)],
    [1250.5, 18, 42.75],
  );
  assert.equal(await page.inputValue(volume(id.bersih)), "1.250,5");
  await page.context().close();
});

test("a cell that already has the cursor is typed over on the first click; a second click places the caret", async () => {
  const page = await r.halaman("ck");
  const id = await proyekContoh(page);
  id.keet = (await mesin(page, "item.tambah", {
    bagian_id: id.persiapan, uraian: "Sewa direksi keet", satuan: "bulan", volume: 6, hs_manual: 1_750_000, jenis_biaya: "lumsum",
  })).id;
  await bukaLayar(page, "rab");
  const sel = (baris, kolom) => `#rabBadan tr[data-id="${baris}"] input[data-kolom=${kolom}]`;
  const item = async (baris) => (await mesin(page, "proyek.hitung")).bagian.flatMap((b) => b.item).find((i) => i.id === baris);
  // Each click lands at the end of the right-aligned digits, where its caret would append.
  for (const [kolom, dari, ke, baca] of [
    ["volume", id.k250, id.kolom, (i) => i.volume],
    ["hs_manual", id.mob, id.keet, (i) => i.hs],
  ]) {
    await kosongkanLog(page);
    await klikDi(page, sel(dari, kolom), -4);
    await page.keyboard.type("650");
    await page.keyboard.press("Enter");
    await tungguJawaban(page, "item.ubah", (a) => a.id === dari);
    // Enter left the next filled cell with the cursor; a click into it still replaces.
    await page.waitForFunction((s) => document.activeElement?.matches(s), sel(ke, kolom));
    await klikDi(page, sel(ke, kolom), -4);
    await page.keyboard.type("1180");
    await page.keyboard.press("Enter");
    await tungguJawaban(page, "item.ubah", (a) => a.id === ke);
    // After a refusal the cell keeps the cursor; clicking it again and typing replaces.
    await klikDi(page, sel(ke, kolom), -4);
    await page.keyboard.type("12 m3");
    await page.keyboard.press("Enter");
    await page.waitForSelector(".alasan-isian");
    assert.equal(await page.inputValue(sel(ke, kolom)), "1.180");
    await klikDi(page, sel(ke, kolom), -4);
    await page.keyboard.type("15");
    await page.keyboard.press("Enter");
    await tungguJawaban(page, "item.ubah", (a) => a.id === ke && a[kolom] === 15);
    // A second click is deliberate: the caret stays where it landed, after the digits.
    await klikDi(page, sel(ke, kolom), -4);
    await klikDi(page, sel(ke, kolom), -4);
    await page.keyboard.type("0");
    await page.keyboard.press("Enter");
    await tungguJawaban(page, "item.ubah", (a) => a.id === ke && a[kolom] === 150);
    assert.deepEqual(await kiriman(page, "item.ubah"), [
      { id: dari, [kolom]: 650 },
      { id: ke, [kolom]: 1180 },
      { id: ke, [kolom]: 15 },
      { id: ke, [kolom]: 150 },
    ]);
    assert.deepEqual([baca(await item(dari)), baca(await item(ke))], [650, 150]);
  }
  await page.context().close();
});

test("a refused cell shows the stored value again with the reason beside it", async () => {
  const page = await r.halaman("ck");
  const id = await proyekContoh(page);
  // A text that is no number, typed over a click at the end of the digits.
  await klikDi(page, volume(id.bersih), -4);
  await page.keyboard.type("61.250,5.500");
  await page.keyboard.press("Enter");
  assert.equal(
    await alasanDi(page, volume(id.bersih)),
    "\u201c61.250,5.500\u201d ditolak: bukan satu angka — titik memisahkan ribuan (1.250), koma menandai desimal (1.250,5 atau 0,025); rumus, huruf, dan satuan tidak dihitung.",
  );
  assert.equal(await page.inputValue(volume(id.bersih)), "240");
  assert.deepEqual(await kiriman(page, "item.ubah"), []);
  // The cursor stays, its text selected: the next try replaces it, and the reason goes.
  assert.ok(await fokusPada(page, volume(id.bersih)));
  await page.keyboard.type("250");
  assert.equal(await page.locator(".alasan-isian").count(), 0);
  await page.keyboard.press("Enter");
  await tungguJawaban(page, "item.ubah", (a) => a.id === id.bersih);
  assert.equal(await volumeTersimpan(page, id.bersih), 250);

  // The engine's refusal: the stored number comes back with the engine's words.
  await klikDi(page, volume(id.kolom), -4);
  await page.keyboard.type("-5");
  await page.keyboard.press("Enter");
  assert.equal(await alasanDi(page, volume(id.kolom)), "\u201c-5\u201d ditolak: Volume tidak boleh negatif.");
  assert.equal(await page.inputValue(volume(id.kolom)), "36");
  assert.ok(await fokusPada(page, volume(id.kolom)));
  assert.equal(await volumeTersimpan(page, id.kolom), 36);
  // Moving on to another cell lets the reason go.
  await page.click(volume(id.k250));
  await page.keyboard.press("Tab");
  assert.equal(await page.locator(".alasan-isian").count(), 0);
  // So does another screen opened without a click (a shortcut): the reason
  // must not float over it.
  await klikDi(page, volume(id.kolom), -4);
  await page.keyboard.type("-5");
  await page.keyboard.press("Enter");
  await page.waitForSelector(".alasan-isian");
  await bukaLayar(page, "jadwal");
  await page.waitForSelector(".alasan-isian", { state: "detached" });
  await page.context().close();
});

test("a typed unit price keeps its cents on the estimate screen", async () => {
  const page = await r.halaman("ck");
  const id = await proyekContoh(page);
  await mesin(page, "item.ubah", { id: id.mob, volume: 1500, hs_manual: 8505.84 });
  await bukaLayar(page, "rab");
  const harga = `#rabBadan tr[data-id="${id.mob}"] input[data-kolom=hs_manual]`;
  const jumlah = `#rabBadan tr[data-id="${id.mob}"] td:last-child`;
  assert.equal(await page.inputValue(harga), "8.505,84");
  assert.equal(await page.textContent(jumlah), "12.758.760");
  await klikDi(page, harga, 20);
  await page.keyboard.type("21.250,75");
  await page.keyboard.press("Enter");
  await tungguJawaban(page, "item.ubah", (a) => a.id === id.mob);
  assert.deepEqual(await kiriman(page, "item.ubah"), [{ id: id.mob, hs_manual: 21250.75 }]);
  await page.waitForFunction((s) => document.querySelector(s)?.textContent === "31.876.125", jumlah);
  assert.equal(await page.inputValue(harga), "21.250,75");
  // A lump sum with cents shows whole at 1366 × 768, as every water template's does.
  await page.setViewportSize({ width: 1366, height: 768 });
  await mesin(page, "item.ubah", { id: id.mob, hs_manual: 948_750_000.75 });
  await bukaLayar(page, "rab");
  await page.waitForFunction((s) => document.querySelector(s)?.value === "948.750.000,75", harga);
  const [perlu, ada] = await page.$eval(harga, (el) => [el.scrollWidth, el.clientWidth]);
  assert.ok(perlu <= ada, `${perlu} > ${ada}`);
  await page.context().close();
});

test("the contract weeks are typed over; a refused number shows the stored weeks and why", async () => {
  const page = await r.halaman("ck");
  await proyekContoh(page);
  await mesin(page, "jadwal.waktu", { minggu: 26 });
  await bukaLayar(page, "jadwal");
  await page.waitForSelector("#jdWaktu");
  assert.equal(await page.inputValue("#jdWaktu"), "26");
  // Clicked between its digits, "16" replaces 26 (not 1.626).
  await klikDi(page, "#jdWaktu", 12);
  await page.keyboard.type("16");
  await page.keyboard.press("Tab");
  await tungguJawaban(page, "jadwal.waktu");
  assert.deepEqual(await kiriman(page, "jadwal.waktu"), [{ minggu: 16 }]);
  assert.equal((await mesin(page, "jadwal")).waktu_minggu, 16);
  await page.waitForFunction(() => document.querySelector("#jdWaktu")?.defaultValue === "16");

  // Beyond what the engine takes: the field shows 16 again and says why.
  await kosongkanLog(page);
  await klikDi(page, "#jdWaktu", 4);
  await page.keyboard.type("1626");
  await page.keyboard.press("Tab");
  assert.equal(await alasanDi(page, "#jdWaktu"), "\u201c1.626\u201d ditolak: Waktu pelaksanaan 1–520 minggu.");
  assert.equal(await page.inputValue("#jdWaktu"), "16");
  assert.equal((await mesin(page, "jadwal")).waktu_minggu, 16);
  await page.context().close();
});

test("the schedule's header numbers are typed over, and a refused one comes back with the reason beside it", async () => {
  const page = await r.halaman("ck");
  await proyekContoh(page);
  await mesin(page, "jadwal.waktu", { minggu: 26 });
  await mesin(page, "tenaga.atur", { batas_orang: 40 });
  await bukaLayar(page, "jadwal");
  await page.waitForSelector("#jdMaks");
  const ASING = "bukan satu angka — titik memisahkan ribuan (1.250), koma menandai desimal (1.250,5 atau 0,025); rumus, huruf, dan satuan tidak dihitung.";
  for (const [sel, kunci, awal, baru, tolak, pesan] of [
    ["#jdWaktu", "waktu_minggu", "26", 16, "1626", "Waktu pelaksanaan 1–520 minggu."],
    ["#jdBatas", "batas_orang", "40", 25, "20000", "Batas orang per hari 1–10.000 (kosongkan bila tanpa batas)."],
    ["#jdMaks", "maks_regu", "5", 8, "58", "Regu terbanyak per pekerjaan 1–50."],
  ]) {
    const tersimpan = async () => (await mesin(page, "jadwal"))[kunci];
    assert.equal(await page.inputValue(sel), awal);
    await klikDi(page, sel, -4);
    await page.keyboard.type(String(baru));
    await page.keyboard.press("Enter");
    await page.waitForFunction(([s, v]) => document.querySelector(s)?.defaultValue === v, [sel, String(baru)]);
    assert.equal(await tersimpan(), baru);
    // Beyond what the engine takes, then words: each time the stored number
    // comes back with the reason under the field, and keeps the cursor, so a
    // click into it and what is typed next replaces it.
    for (const [teks, alasan, tampil] of [[tolak, pesan, Number(tolak).toLocaleString("id-ID")], ["dua belas", ASING, "dua belas"]]) {
      await klikDi(page, sel, -4);
      await page.keyboard.type(teks);
      await page.keyboard.press("Enter");
      assert.equal(await alasanDi(page, sel), `\u201c${tampil}\u201d ditolak: ${alasan}`);
      assert.equal(await page.inputValue(sel), String(baru));
      assert.ok(await fokusPada(page, sel));
      assert.equal(await tersimpan(), baru);
    }
    await klikDi(page, sel, -4);
    await page.keyboard.type("12");
    await page.keyboard.press("Tab");
    await page.waitForFunction((s) => document.querySelector(s)?.defaultValue === "12", sel);
    assert.equal(await tersimpan(), 12);
  }
  await page.context().close();
});

// ---------------------------------------------------------------- the library lists

test("an analysis priced with a line at Rp 0 is marked in the search list and its preview", async () => {
  const page = await r.halaman("sda");
  await mesin(page, "berkas.baru", { nama: "Rehabilitasi Saluran Sekunder Cibeureum", lokasi: "Kota Bandung", paksa: true });
  await bukaLayar(page, "ahsp");
  await page.type("#caQ", "beton ready mixed pompa");
  await tungguJawaban(page, "ahsp.cari", (a) => a.q === "beton ready mixed pompa");
  const hasil = (await mesin(page, "ahsp.cari", { q: "beton ready mixed pompa", sumber: "", batas: 150 })).hasil;
  const sebagian = hasil.filter((h) => h.lengkap === false).map((h) => h.kode);
  assert.ok(sebagian.includes("A.2.03.1c.1"), JSON.stringify(hasil.map((h) => [h.kode, h.lengkap])));
  // Every row says what its answer says, no more.
  await page.waitForFunction(
    (kode) => [...document.querySelectorAll("#caHasil .hasil[data-kode]")].map((x) => x.dataset.kode).join() === kode,
    hasil.map((h) => h.kode).join(),
  );
  const baris = await page.$$eval("#caHasil .hasil[data-kode]", (el) =>
    el.map((x) => [x.dataset.kode, x.querySelector(".tag.nol")?.textContent ?? null, x.querySelector(".h-harga b")?.classList.contains("belum") ?? false]),
  );
  assert.deepEqual(
    baris,
    hasil.map((h) => [h.kode, h.lengkap === false ? "ada harga 0" : null, h.lengkap === false]),
  );
  await page.click('#caHasil .hasil[data-kode="A.2.03.1c.1"]');
  await page.waitForSelector("#caLihat .baris-tag .tag.nol");
  assert.equal(await page.textContent("#caLihat .baris-tag .tag.nol"), "ada harga 0");
  await page.context().close();
});
