// Numbers typed as estimators type them, into each kind of number field of
// the screens, read back from the engine: the number a field shows is the
// number stored, and a text that is no one clear number is refused with the
// field marked and nothing sent.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { siapkan, kosongkanLog, kiriman, tungguKiriman, tungguJawaban, mesin } from "./bantu.mjs";
import { proyekContoh, bukaLayar } from "./bantu-rab.mjs";

// Typed text, the number stored.
const TERBACA = [
  ["1.250,5", 1250.5],
  ["12.500,50", 12500.5],
  ["1.250", 1250],
  ["12.500", 12500],
  ["0.025", 0.025],
  ["0.125", 0.125],
  ["1.5", 1.5],
  ["Rp 125.000", 125000],
];
const DITOLAK = ["1.2.3", "1,2,3", "12,5 m3"];

let r;
let page;
let id;
before(async () => {
  r = await siapkan();
  page = await r.halaman("ck");
  id = await proyekContoh(page);
});
after(async () => {
  await r.tutup();
});

async function ketikDi(sel, teks) {
  await page.click(sel);
  await page.keyboard.press("Control+A");
  await page.keyboard.type(teks);
}

const semuaItem = async () => (await mesin(page, "proyek.hitung")).bagian.flatMap((b) => b.item);

// A dialog's field stays marked and nothing of its text reached the engine.
async function ditolak(sel, teks, nama) {
  await page.waitForSelector(`${sel}.bad`);
  assert.equal(await page.getAttribute(sel, "aria-invalid"), "true", teks);
  await page.waitForTimeout(150);
  assert.deepEqual(await kiriman(page, nama), [], teks);
}

// A table cell shows its stored text again, the reason beside it, and
// nothing of the text reached the engine.
async function ditolakKembali(sel, teks, nama, tersimpan) {
  await page.waitForSelector(".alasan-isian");
  assert.match(await page.textContent(".alasan-isian"), /ditolak: bukan satu angka/, teks);
  assert.equal(await page.inputValue(sel), tersimpan, teks);
  assert.equal(await page.getAttribute(sel, "aria-invalid"), null, teks);
  await page.waitForTimeout(150);
  assert.deepEqual(await kiriman(page, nama), [], teks);
}

test("an estimate volume cell stores the number it shows", async () => {
  const sel = `#rabBadan tr[data-id="${id.k250}"] input[data-kolom=volume]`;
  for (const [teks, harap] of TERBACA) {
    await kosongkanLog(page);
    await ketikDi(sel, teks);
    await page.keyboard.press("Enter");
    await tungguJawaban(page, "item.ubah");
    assert.deepEqual(await kiriman(page, "item.ubah"), [{ id: id.k250, volume: harap }], teks);
    assert.equal((await semuaItem()).find((i) => i.id === id.k250).volume, harap, teks);
    await page.waitForSelector(`${sel}:not(.bad)`);
  }
  for (const teks of DITOLAK) {
    await kosongkanLog(page);
    await ketikDi(sel, teks);
    await page.keyboard.press("Enter");
    await ditolakKembali(sel, teks, "item.ubah", "125.000");
    await page.keyboard.press("Escape");
  }
  assert.equal((await semuaItem()).find((i) => i.id === id.k250).volume, 125000);
});

test("the AHSP screen's volume adds an item of the number it shows", async () => {
  await bukaLayar(page, "ahsp");
  await page.type("#caQ", "plesteran 1 sp : 3");
  await tungguJawaban(page, "ahsp.cari", (a) => a.q === "plesteran 1 sp : 3");
  await page.click('#caHasil .hasil[data-kode="3.7.3"]');
  await page.waitForSelector("#caLihat #caVolume");
  for (const [teks, harap] of TERBACA) {
    const sebelum = new Set((await semuaItem()).map((i) => i.id));
    await kosongkanLog(page);
    await ketikDi("#caVolume", teks);
    await page.click("#caTambah");
    await tungguJawaban(page, "item.tambah");
    const baru = (await semuaItem()).filter((i) => !sebelum.has(i.id));
    assert.deepEqual(baru.map((i) => [i.kode, i.volume]), [["3.7.3", harap]], teks);
    await page.waitForSelector("#caLihat #caVolume");
  }
  for (const teks of DITOLAK) {
    await kosongkanLog(page);
    await ketikDi("#caVolume", teks);
    await page.click("#caTambah");
    await ditolak("#caVolume", teks, "item.tambah");
  }
});

test("a base price and a price source store the number they show", async () => {
  await bukaLayar(page, "harga");
  const sel = '#layar[data-layar=harga] tr[data-kode="L.01"] input.isian-harga';
  const hargaDasar = async () => (await mesin(page, "harga.daftar")).harga.find((h) => h.kode === "L.01").harga;
  for (const [teks, harap] of TERBACA) {
    await kosongkanLog(page);
    await ketikDi(sel, teks);
    await page.keyboard.press("Enter");
    await tungguJawaban(page, "harga.ubah");
    assert.equal(await hargaDasar(), harap, teks);
    await page.waitForSelector(sel);
  }
  for (const teks of DITOLAK) {
    await kosongkanLog(page);
    await ketikDi(sel, teks);
    await page.keyboard.press("Enter");
    await ditolakKembali(sel, teks, "harga.ubah", "125.000");
    await page.keyboard.press("Escape");
  }
  assert.equal(await hargaDasar(), 125000);

  // In the sources dialog, two shops' prices are averaged as typed.
  const harga = (i) => `#sbBadan tr[data-i="${i}"] input[data-f="harga"]`;
  for (const [teks, harap] of [...TERBACA, ["1.450", 1450]]) {
    await page.click('#layar[data-layar=harga] tr[data-kode="L.01"] [data-aksi="bukti"]');
    await page.waitForSelector(".modal #sbBadan tr");
    await page.fill('#sbBadan tr[data-i="0"] input[data-f="nama"]', "Survei upah Kec. Coblong");
    await page.fill('#sbBadan tr[data-i="1"] input[data-f="nama"]', "Survei upah Kec. Cidadap");
    await ketikDi(harga(0), teks);
    await ketikDi(harga(1), "1.380");
    await kosongkanLog(page);
    await page.click(".modal .btn.utama");
    await page.waitForSelector(".modal", { state: "detached" });
    const baris = (await mesin(page, "harga.sumber", { kode: "L.01" })).baris;
    assert.deepEqual(baris.map((b) => b.harga), [harap, 1380], teks);
  }
  assert.equal(await hargaDasar(), (1450 + 1380) / 2);
  for (const teks of DITOLAK) {
    await page.click('#layar[data-layar=harga] tr[data-kode="L.01"] [data-aksi="bukti"]');
    await page.waitForSelector(".modal #sbBadan tr");
    await kosongkanLog(page);
    await ketikDi(harga(0), teks);
    await page.click(".modal .btn.utama");
    await ditolak(harga(0), teks, "harga.sumber_simpan");
    await page.keyboard.press("Escape");
    await page.waitForSelector(".modal", { state: "detached" });
  }
});

test("a negative or emptied base price is refused beside its field and nothing is sent", async () => {
  await bukaLayar(page, "harga");
  const sel = '#layar[data-layar=harga] tr[data-kode="L.01"] input.isian-harga';
  const tersimpan = await page.inputValue(sel);
  for (const [teks, alasan] of [["-5", "\u201c-5\u201d ditolak: Harga harus angka 0 atau lebih."], ["", "Isian kosong ditolak: Harga harus angka 0 atau lebih."]]) {
    await kosongkanLog(page);
    await ketikDi(sel, teks);
    if (!teks) await page.keyboard.press("Delete");
    await page.keyboard.press("Enter");
    await page.waitForSelector(".alasan-isian");
    assert.equal(await page.textContent(".alasan-isian"), alasan);
    assert.equal(await page.inputValue(sel), tersimpan);
    assert.deepEqual(await kiriman(page, "harga.ubah"), []);
    await page.keyboard.press("Escape");
  }
});

test("digits typed at the caret go in where the caret is, also before a leading zero the regrouping drops", async () => {
  await bukaLayar(page, "rab");
  const sel = `#rabBadan tr[data-id="${id.bersih}"] input[data-kolom=volume]`;
  // Stored volume, keys pressed after entering the cell, the number stored.
  const kasus = [
    [75, ["Home", "0", ","], 0.75],
    [60, ["Home", "0", ",", "7", "5"], 0.756],
    [240, ["End", "0"], 2400],
    [5, ["Home", "1"], 15],
  ];
  try {
    for (const [awal, tombol, harap] of kasus) {
      await mesin(page, "item.ubah", { id: id.bersih, volume: awal });
      await bukaLayar(page, "rab");
      await kosongkanLog(page);
      await page.click(sel);
      for (const t of tombol) await page.keyboard.press(t);
      await page.keyboard.press("Enter");
      await tungguJawaban(page, "item.ubah");
      assert.deepEqual(await kiriman(page, "item.ubah"), [{ id: id.bersih, volume: harap }], tombol.join(" "));
    }
  } finally {
    await mesin(page, "item.ubah", { id: id.bersih, volume: 240 });
  }
});

test("a cell clicked while the estimate is read again after Enter keeps the cursor and what is typed", async () => {
  await bukaLayar(page, "rab");
  const sel = (i) => `#rabBadan tr[data-id="${i}"] input[data-kolom=volume]`;
  // The estimate read after the first change is held until the second cell has been clicked and typed in.
  let lepas;
  const tahan = new Promise((ok) => (lepas = ok));
  let ditahan = false;
  await page.route("**/perintah", async (route) => {
    const k = JSON.parse(route.request().postData() ?? "null");
    if (!ditahan && k?.nama === "proyek.hitung") {
      ditahan = true;
      await tahan;
    }
    await route.continue();
  });
  const awal = Object.fromEntries((await semuaItem()).map((i) => [i.id, i.volume]));
  try {
    await kosongkanLog(page);
    await ketikDi(sel(id.k250), "12");
    await page.keyboard.press("Enter");
    await tungguJawaban(page, "item.ubah");
    await ketikDi(sel(id.bersih), "7");
    lepas();
    await tungguJawaban(page, "proyek.hitung");
    // The screen's own step after the estimate arrives runs within a frame or two.
    await page.evaluate(() => new Promise((ok) => requestAnimationFrame(() => requestAnimationFrame(ok))));
    assert.equal(await page.evaluate(() => document.activeElement?.closest("tr")?.dataset.id), id.bersih);
    await page.keyboard.type("5");
    await page.keyboard.press("Enter");
    await tungguJawaban(page, "item.ubah", (a) => a.id === id.bersih);
    assert.deepEqual(await kiriman(page, "item.ubah"), [{ id: id.k250, volume: 12 }, { id: id.bersih, volume: 75 }]);
  } finally {
    lepas();
    await page.unroute("**/perintah");
    for (const i of [id.k250, id.bersih]) await mesin(page, "item.ubah", { id: i, volume: awal[i] });
  }
});

test("two refused volume cells show their stored values and never take the focus from each other", async () => {
  await bukaLayar(page, "rab");
  const sel = (i) => `#rabBadan tr[data-id="${i}"] input[data-kolom=volume]`;
  await kosongkanLog(page);
  await ketikDi(sel(id.bersih), "-5");
  await page.keyboard.press("Enter");
  await page.waitForSelector(".alasan-isian");
  await page.click(sel(id.kolom));
  await page.keyboard.press("Control+A");
  await page.keyboard.press("Delete");
  await page.keyboard.press("Enter");
  await page.waitForFunction(() => document.querySelector(".alasan-isian")?.textContent.startsWith("Isian kosong ditolak: "));
  await page.waitForTimeout(2000);
  assert.deepEqual(await kiriman(page, "item.ubah"), [
    { id: id.bersih, volume: -5 },
    { id: id.kolom, volume: "" },
  ]);
  assert.equal(await page.evaluate(() => document.activeElement?.closest("tr")?.dataset.id), id.kolom);
  assert.deepEqual([await page.inputValue(sel(id.bersih)), await page.inputValue(sel(id.kolom))], ["240", "36"]);
  const volume = Object.fromEntries((await semuaItem()).map((i) => [i.id, i.volume]));
  assert.deepEqual([volume[id.bersih], volume[id.kolom]], [240, 36]);
});

test("project, schedule and shopping-list fields send the number they show, not their text", async () => {
  // One row per kind of field saved through the shared field handling: where
  // it is, the text typed, the request and the arguments that must go out.
  const kayu = '#blDaftar tr[data-kunci]:has(td:first-child:text-matches("^Kayu"))';
  const kasus = [
    ["proyek", 'input[data-k="oh"]', "12,75", "proyek.ubah", { oh: 12.75 }],
    ["proyek", 'input[data-k="ppn"]', "10", "proyek.ubah", { ppn: 10 }],
    ["proyek", 'input[data-op="jadwal.waktu"]', "26", "jadwal.waktu", { minggu: 26 }],
    ["jadwal", `tr[data-id="${id.k250}"] input[data-f=durasi]`, "3", "jadwal.ubah", { id: id.k250, durasi: 3 }],
    ["belanja", '#blAtur input[data-atur="lk"]', "4,5", "belanja.atur", { lk: 4.5 }],
    ["belanja", `${kayu} input[data-f=susut]`, "2,5", "belanja.baris", null],
  ];
  for (const [layar, sel, teks, nama, harap] of kasus) {
    await bukaLayar(page, layar);
    await page.waitForSelector(sel);
    const kunci = harap ? null : await page.$eval(sel, (el) => el.closest("tr[data-kunci]").dataset.kunci);
    await kosongkanLog(page);
    await ketikDi(sel, teks);
    await page.keyboard.press("Enter");
    await tungguKiriman(page, nama);
    assert.deepEqual(await kiriman(page, nama), [harap ?? { kunci, susut: 2.5 }], `${layar} ${sel}`);
    await tungguJawaban(page, nama);
  }
  assert.equal((await mesin(page, "jadwal")).item.find((x) => x.id === id.k250).durasi, 3);
});

test("a count the engine keeps whole shows and sends the whole number it becomes", async () => {
  // Where, the text typed, the request and its arguments, what the field shows afterwards.
  const kasus = [
    ["jadwal", "#jdMaks", "7,6", "tenaga.atur", { maks_regu: 8 }, "8"],
    ["jadwal", "#jdBatas", "40,4", "tenaga.atur", { batas_orang: 40 }, "40"],
    ["jadwal", "#jdWaktu", "12,5", "jadwal.waktu", { minggu: 13 }, "13"],
    ["proyek", 'input[data-op="jadwal.waktu"]', "26,4", "jadwal.waktu", { minggu: 26 }, "26"],
    ["tenaga", "#tnBatas", "25,5", "tenaga.atur", { batas_orang: "26" }, "26"],
  ];
  for (const [layar, sel, teks, nama, harap, tampil] of kasus) {
    await bukaLayar(page, layar);
    await page.waitForSelector(sel);
    await kosongkanLog(page);
    await ketikDi(sel, teks);
    await page.keyboard.press("Tab");
    await tungguJawaban(page, nama);
    assert.deepEqual(await kiriman(page, nama), [harap], `${layar} ${sel}`);
    await page.waitForFunction(([s, t]) => document.querySelector(s)?.value === t, [sel, tampil]);
  }
  const j = await mesin(page, "jadwal");
  assert.deepEqual([j.maks_regu, j.waktu_minggu, j.batas_orang], [8, 26, 26]);
});
