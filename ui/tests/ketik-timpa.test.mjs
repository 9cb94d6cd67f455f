// Typing over what a field holds, as an estimator does with the mouse and the
// keys: a filled field clicked into is replaced by what is typed, the AHSP
// search starts afresh for another project, an analysis goes to the section
// selected, and the project's undo from the search box leaves the focus there.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { siapkan, teksToast, tungguJawaban, kosongkanLog } from "./bantu.mjs";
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
  await page.keyboard.press("Control+Z");
  await page.waitForFunction(() => [...document.querySelectorAll("#toasts .toast")].some((t) => t.textContent.startsWith("Diurungkan")));
  assert.equal((await mesin(page, "berkas.status")).proyek.pemilik, "");
  await page.waitForFunction(() => document.activeElement?.id === "caQ");
  // Typing goes on in the same search.
  await page.keyboard.type(" tanah");
  assert.equal(await page.inputValue("#caQ"), "galian tanah");
  assert.ok((await teksToast(page)).some((t) => t.startsWith("Diurungkan")));
  await page.context().close();
});
