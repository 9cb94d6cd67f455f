// The edition's own step of an estimator's day, driven through the screens
// against the real engine. Each step starts on an open project whose frame
// is showing (any screen), reaches its screens by the ribbon as a user
// would, checks the figures the screen shows against a hand computation and
// the engine, puts the result into the estimate, and returns what it put
// there so the caller can check it survives saving and reopening:
//   langkahCk(page, ctx)  → { kode, volume, id }   slab concrete from an IFC model
//   langkahBm(page, ctx)  → { kode, volume, id, mobilisasi }   earthworks
//                           from a cross-section run, then the mobilisation
//                           breakdown applied to pay item 1.2
//   langkahSda(page, ctx) → { kode, volume, id }   pump hours of dewatering
// ctx is the caller's ({ tmp }); the steps need nothing from it.
import assert from "node:assert/strict";
import { mesin, tungguKiriman, tungguJawaban, kosongkanLog, teksToast, bukaDariPita } from "./bantu.mjs";

// The first read of a model loads the 6 MB reader into the worker: slow on a busy machine.
const BATAS_BACA_IFC = 180_000;
const MODEL_PELAT = "/work/shared/ifc/slab-standard-case.ifc";
const SELISIH = 1e-6;

const a2 = (x) => x.toLocaleString("id-ID", { minimumFractionDigits: 2, maximumFractionDigits: 2 });
const rp = (x) => "Rp " + Math.round(x).toLocaleString("id-ID");
const angkaId = (t) => Number(String(t).trim().replace(/\./g, "").replace(",", "."));

// Opens a screen by its ribbon tab and button, as a user would.
async function tungguToast(page, awal, batasMs = 10_000) {
  await page.waitForFunction((a) => [...document.querySelectorAll("#toasts .toast")].some((t) => t.textContent.startsWith(a)), awal, {
    timeout: batasMs,
  });
  return (await teksToast(page)).find((t) => t.startsWith(awal));
}

async function semuaItem(page) {
  return (await mesin(page, "proyek.hitung")).bagian.flatMap((b) => b.item);
}

// ------------------------------------------------------------------ ck

// An IFC4 floor slab (IfcSlabStandardCase), 200 mm of concrete on a
// 1 m × 4 m rectangle whose two long sides bulge out as circular arcs with a
// 0,4 m rise: its volume by hand, which the worker's mesh approaches.
const PELAT = { lebar: 1, tali: 4, anak_panah: 0.4, tebal: 0.2 };
const TOLERANSI_MESH = 1e-3;

function volumePelat({ lebar, tali, anak_panah: h, tebal }) {
  const jari = (tali * tali) / 4 / (2 * h) + h / 2;
  const tembereng = jari * jari * Math.acos((jari - h) / jari) - (jari - h) * Math.sqrt(2 * jari * h - h * h);
  return (lebar * tali + 2 * tembereng) * tebal;
}

export async function langkahCk(page) {
  await bukaDariPita(page, "p3", "ifc");
  await kosongkanLog(page);
  const [pilih] = await Promise.all([page.waitForEvent("filechooser"), page.click('#layar [data-aksi="impor"]')]);
  await pilih.setFiles(MODEL_PELAT);
  await tungguKiriman(page, "ifc.simpan", 1, BATAS_BACA_IFC);
  await tungguToast(page, "slab-standard-case.ifc: ", BATAS_BACA_IFC);
  await page.waitForSelector("#layar .ifc-boq");

  // The worker's mesh, as the engine stored it, against the hand figure.
  const model = await mesin(page, "ifc.baca");
  const pelat = model.data.elements.filter((e) => e.kat === "Pelat lantai");
  assert.equal(pelat.length, 1, JSON.stringify(model.data.elements.map((e) => [e.cls, e.kat])));
  const tangan = volumePelat(PELAT);
  const V = pelat[0].g.V;
  assert.ok(Math.abs(V - tangan) < TOLERANSI_MESH * tangan, `volume pelat ${V} ≠ ${tangan}`);

  // The group's quantity is its first work's, the slab concrete, as the screen rounds it.
  const baris = page.locator("#layar tr[data-grup]", { hasText: "Pelat lantai" });
  assert.equal(await baris.count(), 1);
  const kunci = await baris.getAttribute("data-grup");
  const kuantitas = (await baris.locator("td").nth(6).textContent()).trim();
  assert.match(kuantitas, /^[\d.,]+ m3$/);
  assert.equal(angkaId(kuantitas.split(" ")[0]), Math.round(V * 1000) / 1000);
  // Opened, the group names that work's code.
  await baris.locator('[data-aksi="buka"]').click();
  const pertama = page.locator('#layar .ifc-baris tbody tr[data-baris="0"]');
  const kode = (await pertama.locator('[data-aksi="ganti-kode"]').textContent()).trim();
  assert.equal((await pertama.locator("td").nth(4).textContent()).trim(), kuantitas);

  // Only the slab goes to the estimate; items of the project stay.
  // A tick redraws the table: each box is found again by its group.
  for (const grup of await page.$$eval("#layar tr[data-grup]", (tr) => tr.map((x) => x.dataset.grup))) {
    const kotak = page.locator(`#layar tr[data-grup="${grup}"] [data-aksi="pilih"]`);
    if ((await kotak.isChecked()) !== (grup === kunci)) await kotak.click();
    await page.waitForFunction(([g, on]) => document.querySelector(`#layar tr[data-grup="${g}"] [data-aksi="pilih"]`)?.checked === on, [grup, grup === kunci]);
  }
  const sebelum = await semuaItem(page);
  await kosongkanLog(page);
  await page.click('#layar [data-aksi="kirim"]');
  await page.waitForSelector(".modal:has-text('Kirim model IFC ke RAB')");
  for (const kotak of await page.$$(".modal .ifc-hapus-item input:checked")) await kotak.click();
  await page.click(".modal .btn.utama");
  const [args] = await tungguKiriman(page, "ifc.kirim");
  assert.ok(args.baris.length > 0 && args.baris.every((b) => b.kunci.startsWith(kunci + "::")), JSON.stringify(args.baris.map((b) => b.kunci)));
  assert.deepEqual(args.hapus, []);
  await tungguToast(page, "RAB: ");

  const sesudah = await semuaItem(page);
  assert.equal(sesudah.length, sebelum.length + args.baris.length);
  const utama = sesudah.find((it) => it.ifc && it.ifc.startsWith(kunci + "::") && it.kode === kode);
  assert.ok(utama, `pekerjaan ${kode} dari grup pelat tidak ada di RAB`);
  // Its back-up holds the element's volume to 4 decimals, as a volume sheet does.
  const dikirim = args.baris.find((b) => b.kunci === utama.ifc);
  assert.deepEqual(dikirim.rincian.map((x) => [x.jumlah, x.p]), [[1, Math.round(V * 1e4) / 1e4]]);
  assert.ok(Math.abs(utama.volume - Math.round(V * 1e4) / 1e4) < SELISIH, `volume RAB ${utama.volume} ≠ ${V}`);
  await page.waitForSelector(`#layar tr[data-grup="${kunci}"] .tag.norm`);
  return { kode: utama.kode, volume: utama.volume, id: utama.id };
}

// ------------------------------------------------------------------ bm

// Three stations 25 m apart of a 7 m carriageway with a 2 % crossfall
// (crown 101,00, edges 100,93): ground above the design at the first two
// stations, below it at the third.
const LEBAR_SETENGAH = 3.5;
const RENCANA = [
  [-LEBAR_SETENGAH, 100.93],
  [0, 101.0],
  [LEBAR_SETENGAH, 100.93],
];
const STASIUN = [
  ["0+000", 0, 101.6],
  ["0+025", 25, 101.3],
  ["0+050", 50, 100.7],
];
const SURVEI = [
  "STA;offset;elevasi tanah asli;elevasi rencana",
  ...STASIUN.flatMap(([sta, , tanah]) => RENCANA.map(([o, r]) => `${sta};${String(o).replace(".", ",")};${String(tanah).replace(".", ",")};${String(r).replace(".", ",")}`)),
].join("\n");

// Cut area of a station by the trapezoid rule over the design points; the
// ground is level across, above the design everywhere at the first two.
function luasGalian(tanah) {
  let a = 0;
  for (let i = 1; i < RENCANA.length; i++) {
    const [x0, r0] = RENCANA[i - 1];
    const [x1, r1] = RENCANA[i];
    a += ((tanah - r0 + (tanah - r1)) / 2) * (x1 - x0);
  }
  return a;
}

// Fills a field and leaves it, then waits until the screen is drawn anew.
async function isiPenampang(page, sel, nilai) {
  const lama = await page.$("#ppData");
  await page.fill(sel, nilai);
  await page.locator(sel).blur();
  await page.waitForFunction((el) => !el.isConnected, lama);
  await page.waitForSelector("#ppData");
}

async function penampang(page) {
  await bukaDariPita(page, "p3", "penampang");
  const ada = (await mesin(page, "penampang.daftar")).map((r) => r.id);
  await page.click("#layar [data-aksi=baru]");
  await page.waitForFunction((lama) => {
    const v = document.querySelector("#ppRuas")?.value;
    return v && !lama.includes(v) && document.querySelector("#ppData");
  }, ada);
  const id = await page.inputValue("#ppRuas");
  await isiPenampang(page, "#ppData", SURVEI);
  const h = await mesin(page, "penampang.baca", { id });
  assert.deepEqual(h.baris_salah, []);
  assert.equal(h.ruas.length, STASIUN.length - 1);

  // The first segment by average end area, by hand.
  const [[, x0, t0], [, x1, t1]] = STASIUN;
  const a = luasGalian(t0);
  const b = luasGalian(t1);
  const v = ((a + b) / 2) * (x1 - x0);
  const r0 = h.ruas[0];
  assert.ok(Math.abs(r0.a_galian - a) < SELISIH && Math.abs(r0.b_galian - b) < SELISIH, `${r0.a_galian} / ${r0.b_galian} ≠ ${a} / ${b}`);
  assert.ok(Math.abs(r0.galian - v) < SELISIH, `${r0.galian} ≠ ${v}`);
  assert.equal(r0.timbunan, 0);
  const baris = await page.$$eval("#ppRuasTabel tbody tr", (tr) => tr.map((r) => [...r.cells].map((c) => c.textContent)));
  assert.deepEqual(baris[0].slice(1, 6), [a2(x1 - x0), a2(a) + " / " + a2(b), a2(v), a2(0) + " / " + a2(0), a2(0)]);
  const kaki = await page.$$eval("#ppRuasTabel tfoot td", (t) => t.map((c) => c.textContent));
  assert.deepEqual([kaki[3], kaki[5]], [a2(h.galian), a2(h.timbunan)]);
  assert.ok(h.timbunan > 0, "stasiun terakhir harus timbunan");

  // Into the estimate, to the works the screen offers.
  const lama = await page.$("#ppData");
  await page.click("#layar [data-aksi=kirim]");
  await page.waitForFunction((el) => !el.isConnected, lama);
  await tungguToast(page, "Dikirim ke RAB: ");
  const dikirim = await mesin(page, "penampang.baca", { id });
  const item = await semuaItem(page);
  const galian = item.find((it) => it.id === dikirim.item_galian);
  const timbunan = item.find((it) => it.id === dikirim.item_timbunan);
  assert.ok(galian && timbunan, "pekerjaan galian/timbunan tidak ada di RAB");
  // The run's segments are the works' back-up: their volumes are the run's.
  assert.ok(Math.abs(galian.volume - h.galian) < SELISIH, `${galian.volume} ≠ ${h.galian}`);
  assert.ok(Math.abs(timbunan.volume - h.timbunan) < SELISIH, `${timbunan.volume} ≠ ${h.timbunan}`);
  return { kode: galian.kode, volume: galian.volume, id: galian.id };
}

// Carrying two heavy machines to site on a lowbed and back, per unit.
const ANGKUT_LOWBED = 7_500_000;
const BATAS_BARIS_MOB = 2;

// Types a box and leaves it with Tab; the tab is drawn anew from the engine's breakdown.
async function isiKotakMob(page, sel, nilai) {
  await kosongkanLog(page);
  await page.fill(sel, nilai);
  await page.press(sel, "Tab");
  await tungguJawaban(page, "mobilisasi.simpan");
  await tungguJawaban(page, "mobilisasi.baca");
  await page.waitForFunction(([s, v]) => document.querySelector(s)?.value === v, [sel, nilai]);
}

async function mobilisasi(page) {
  await bukaDariPita(page, "p4", "alatbm");
  await page.click("#layar [data-tab=mob]");
  await page.waitForSelector(".tabel-mob");
  const uraian = await page.$$eval("[data-mob-f=uraian]", (el) => el.map((x) => x.value));
  const lowbed = uraian.map((u, i) => [u, i]).filter(([u]) => /diangkut trailer\/lowbed/.test(u)).slice(0, BATAS_BARIS_MOB);
  assert.ok(lowbed.length > 0, uraian.join("\n"));
  let jumlah = 0;
  for (const [, i] of lowbed) {
    await isiKotakMob(page, `[data-mob-i="${i}"][data-mob-f=harga]`, ANGKUT_LOWBED.toLocaleString("id-ID"));
    jumlah += angkaId(await page.inputValue(`[data-mob-i="${i}"][data-mob-f=volume]`)) * ANGKUT_LOWBED;
  }
  // Only these rows carry a price, so the total is theirs.
  const r = await mesin(page, "mobilisasi.baca");
  assert.equal(r.total, jumlah);
  await page.waitForFunction((t) => document.querySelector(".tabel-mob tr.hsp b")?.textContent === t, rp(jumlah));
  await page.click("[data-aksi=terapkan-mob]");
  await tungguToast(page, `Harga mobilisasi (LS.1.2) = ${rp(jumlah)}`);
  const sesudah = await mesin(page, "mobilisasi.baca");
  assert.equal(sesudah.harga_ls, jumlah);
  await page.waitForFunction((t) => document.querySelector("#mobLs")?.textContent === t, `Harga komponen LS.1.2 sekarang: ${rp(jumlah)}`);
  return jumlah;
}

export async function langkahBm(page) {
  const tanah = await penampang(page);
  return { ...tanah, mobilisasi: await mobilisasi(page) };
}

// ------------------------------------------------------------------ sda

const JUMLAH_POMPA = 2;
const JAM_PER_HARI = 8;

// Types a dewatering box and leaves it; the tab computes again with what both boxes hold.
async function isiKotakDw(page, i, teks, cocok) {
  await page.fill(`[data-dw="${i}"]`, teks);
  await page.press(`[data-dw="${i}"]`, "Tab");
  await tungguJawaban(page, "sda.dewatering_hitung", cocok);
}

export async function langkahSda(page) {
  await bukaDariPita(page, "p3", "kuantitassda");
  await page.click('#layar [data-tab-sda="dw"]');
  await page.waitForSelector("#sdaPompa");
  const id = await page.$eval("#sdaPompa", (s) => s.value);
  await kosongkanLog(page);
  await isiKotakDw(page, 0, String(JUMLAH_POMPA), (a) => a.pompa === JUMLAH_POMPA);
  await isiKotakDw(page, 1, String(JAM_PER_HARI), (a) => a.pompa === JUMLAH_POMPA && a.jam === JAM_PER_HARI);
  const rumus = ` × ${a2(JAM_PER_HARI)} jam × ${a2(JUMLAH_POMPA)} pompa = `;
  await page.waitForFunction((t) => document.querySelector("#sdaIsi .tabel-sda tr.total")?.textContent.includes(t), rumus);

  // Pumping spans the wet works of the schedule: from the day the first
  // starts to the day the last ends, both counted.
  const sel = await page.$$eval("#sdaIsi .tabel-sda tr", (tr) => tr.map((r) => [...r.cells].map((c) => c.textContent)));
  const [, mulai, selesai] = sel[0][2].match(/hari kerja ke-([\d.]+) s\.d\. ([\d.]+)$/).map(angkaId);
  const hari = selesai - mulai + 1;
  const jam = hari * JAM_PER_HARI * JUMLAH_POMPA;
  assert.equal(sel[1][2], a2(hari) + " hari kerja");
  assert.equal(sel[2][2], `${a2(hari)}${rumus}${a2(jam)} jam`);
  const d = await mesin(page, "sda.dewatering_hitung", { pompa: JUMLAH_POMPA, jam: JAM_PER_HARI });
  assert.equal(d.jam, jam);

  await page.click('[data-aksi="pakai-dw"]');
  assert.equal(await tungguToast(page, "Volume pompa = "), `Volume pompa = ${a2(jam)} jam (dari jadwal).`);
  const item = (await semuaItem(page)).find((it) => it.id === id);
  assert.equal(item.volume, jam);
  return { kode: item.kode, volume: item.volume, id };
}
