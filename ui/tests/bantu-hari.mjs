// The steps of an estimator's working day, driven through the screens of the
// real engine, shared by the three editions' day tests (hari.test.mjs).
// Every step takes (page, ctx): ctx carries the edition's own data (place,
// template, the resource to price, the search, the BoQ line, …), a temp
// folder for the files the day writes, and what earlier steps saw. The
// engine is only read (mesin) to compare what the screens show.
import assert from "node:assert/strict";
import { execFile } from "node:child_process";
import { writeFile } from "node:fs/promises";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { promisify } from "node:util";
import { proyekBaru, mesin, jawabDialog, tungguJawaban, tungguKiriman, kiriman, pita, bukaDariPita } from "./bantu.mjs";
import * as edisi from "./bantu-hari-edisi.mjs";
import { KUNCI_LO } from "./bantu-lo.mjs";

const jalankan = promisify(execFile);
const AKAR = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "..", "..");
const ALAT_BUKU = path.join(AKAR, "inti", "tests", "alat");

export const rpn = (n) => new Intl.NumberFormat("id-ID", { maximumFractionDigits: 0 }).format(Math.round(n));
export const rp = (n) => "Rp " + rpn(n);
const angkaId = (n, d = 4) => new Intl.NumberFormat("id-ID", { maximumFractionDigits: d }).format(n);
const rata = (t) => t.replace(/\s+/g, " ").trim();

// ---------------------------------------------------------------- the frame

// Toasts leave after a few seconds, sooner than a loaded machine may look:
// the page keeps every toast's text from the start of the day.
async function catatToast(page) {
  await page.evaluate(() => {
    window.__toast = [];
    new MutationObserver((ubah) => {
      for (const u of ubah) for (const n of u.addedNodes) if (n.classList?.contains("toast")) window.__toast.push(n.textContent);
    }).observe(document.getElementById("toasts"), { childList: true });
  });
}

export async function tungguToast(page, cocok, batasMs = 15_000) {
  const uji = typeof cocok === "string" ? (t) => t === cocok : (t) => cocok.test(t);
  const akhir = Date.now() + batasMs;
  for (;;) {
    const semua = await page.evaluate(() => window.__toast ?? []);
    const t = semua.find(uji);
    if (t) return t;
    if (Date.now() > akhir) throw new Error(`pesan ${cocok} tidak muncul; ada: ${semua.join(" | ")}`);
    await new Promise((r) => setTimeout(r, 50));
  }
}

async function tutupDialogUtama(page) {
  await page.click(".modal .btn.utama");
  await page.waitForSelector(".modal", { state: "detached" });
}

// The engine's estimate: every item by id with its section, volume and amount.
export async function isiRab(page) {
  const r = await mesin(page, "proyek.hitung");
  const item = r.bagian.flatMap((b) => b.item.map((i) => ({ ...i, bagian: b.nama })));
  return { r, item, per: new Map(item.map((i) => [i.id, i])) };
}

// The page's view of the project: what the status bar and frame were last told.
const statusHalaman = (page) => page.evaluate(() => window.poltevra.status);

// ---------------------------------------------------------------- 1. new project

export async function buatProyek(page, ctx) {
  const contoh = (await mesin(page, "sesi.info")).contoh.find((c) => c.id === ctx.contoh);
  assert.ok(contoh, `contoh ${ctx.contoh} tidak ada di edisi ${ctx.edisi}`);
  await catatToast(page);
  await proyekBaru(page, { nama: ctx.nama, provinsi: ctx.provinsi, kota: ctx.kota, contoh: ctx.contoh });
  const st = await mesin(page, "berkas.status");
  assert.equal(st.proyek.nama, ctx.nama);
  assert.equal(st.proyek.lokasi, ctx.kota);
  assert.equal(st.proyek.provinsi, ctx.provinsi);
  await page.waitForFunction((n) => document.querySelector("#nproj .np-nama")?.textContent === n, ctx.nama);
  assert.match(await page.textContent("#nproj .np-lok"), new RegExp(`^${ctx.kota.replace(/\./g, "\\.")} · IKK `));
  // The template's lines are in, priced for the place.
  const { r } = await isiRab(page);
  assert.ok(r.jumlah_item > 0 && r.total > 0, JSON.stringify({ item: r.jumlah_item, total: r.total }));
  ctx.awal = r;
  return r;
}

// ---------------------------------------------------------------- 2. a base price from a survey

export async function aturHarga(page, ctx) {
  const { pola, sumber } = ctx.harga;
  await bukaDariPita(page, "p1", "harga");
  await page.waitForSelector("#layar[data-layar=harga] .tabel-harga");
  const daftar = (await mesin(page, "harga.daftar")).harga;
  const sd = daftar.find((h) => pola.test(h.nama) && h.dipakai > 0);
  assert.ok(sd, `tidak ada sumber daya ${pola} yang dipakai`);
  const totalSebelum = (await mesin(page, "proyek.hitung")).total;

  await page.click(`tr[data-kode="${sd.kode}"] [data-aksi="bukti"]`);
  await page.waitForSelector(".modal #sbBadan tr");
  const baris = page.locator("#sbBadan tr");
  for (const [i, s] of sumber.entries()) {
    if ((await baris.count()) <= i) await page.click('.modal [data-aksi="tambah"]');
    await baris.nth(i).locator('[data-f="nama"]').fill(s.nama);
    await baris.nth(i).locator('[data-f="harga"]').fill(s.harga);
    await baris.nth(i).locator('[data-f="tanggal"]').fill(s.tanggal);
  }
  const rata2 = Math.round(sumber.reduce((a, s) => a + Number(s.harga.replace(/\./g, "").replace(",", ".")), 0) / sumber.length);
  assert.equal(await page.textContent("#sbPratinjau"), `Perkiraan harga: ${rp(rata2)}`);
  await tutupDialogUtama(page);
  await tungguToast(page, `Harga ${sd.nama} = ${rp(rata2)} dari ${sumber.length} sumber.`);

  const baru = (await mesin(page, "harga.daftar")).harga.find((h) => h.kode === sd.kode);
  assert.equal(baru.harga, rata2);
  await page.waitForFunction(
    ([k, n]) => document.querySelector(`tr[data-kode="${k}"] [data-aksi="bukti"]`)?.textContent === n,
    [sd.kode, `${sumber.length} bukti`],
  );
  assert.equal(await page.inputValue(`tr[data-kode="${sd.kode}"] input.isian-harga`), rpn(rata2));
  // The estimate follows the new price.
  const totalSesudah = (await mesin(page, "proyek.hitung")).total;
  assert.notEqual(totalSesudah, totalSebelum);
  ctx.sumberDaya = { ...sd, harga: rata2 };
}

// ---------------------------------------------------------------- 3. a line from the library, one from a BoQ

export async function tambahDariAhsp(page, ctx) {
  const { q, kode, volume } = ctx.ahsp;
  const sebelum = await isiRab(page);
  await bukaDariPita(page, "p2", "ahsp");
  await page.fill("#caQ", "");
  await page.type("#caQ", q);
  // A busy machine can hold the engine behind other work: the answer is waited for, the bound only stops a hang.
  await tungguJawaban(page, "ahsp.cari", (a) => a.q === q, 60_000);
  await page.click(`#caHasil .hasil[data-kode="${kode}"]`);
  await page.waitForSelector("#caLihat .kotak-tambah");
  const bagian = sebelum.r.bagian.find((b) => b.nama === ctx.ahsp.bagian);
  assert.ok(bagian, `bagian ${ctx.ahsp.bagian} tidak ada`);
  await page.selectOption("#caBagian", bagian.id);
  await page.fill("#caVolume", volume);
  await page.click("#caTambah");
  // The analysis may already be in the estimate (its "dipakai" mark shows at
  // once): the toast says the addition is done.
  await tungguToast(page, /^Ditambahkan ke RAB\. Jumlah total sekarang /);
  await page.waitForSelector("#caLihat .tag.dipakai");
  const sesudah = await isiRab(page);
  const baru = sesudah.item.filter((i) => !sebelum.per.has(i.id));
  assert.equal(baru.length, 1);
  assert.deepEqual([baru[0].kode, baru[0].bagian, baru[0].volume], [kode, bagian.nama, Number(volume.replace(",", "."))]);
  await tungguToast(page, "Ditambahkan ke RAB. Jumlah total sekarang " + rp(sesudah.r.total) + ".");
  ctx.itemAhsp = baru[0];
}

// A bill of quantities as the owner hands it out: a title, the heading row
// and the lines under a section.
function csvBoq({ judul, bagian, baris }) {
  return [
    "DAFTAR KUANTITAS DAN HARGA",
    `Pekerjaan : ${judul}`,
    "No.;Uraian Pekerjaan;Satuan;Volume;Harga Satuan (Rp);Jumlah Harga (Rp)",
    `I;${bagian};;;;`,
    ...baris.map((b, i) => `${i + 1};${b.uraian};${b.satuan};${b.volume};;`),
  ].join("\r\n");
}

export async function imporBoq(page, ctx) {
  const boq = ctx.boq;
  const jalur = path.join(ctx.folder, "BoQ tambahan.csv");
  await writeFile(jalur, csvBoq({ judul: ctx.nama, ...boq }));
  const sebelum = await isiRab(page);
  await pita(page, "p3", "rab:impor");
  await page.waitForSelector(".modal.impor");
  await page.setInputFiles(".modal.impor input[type=file]", jalur);
  await page.waitForSelector(".modal.impor select[data-kol]");
  const lanjut = page.locator(".modal.impor .modal-kaki .btn.utama");
  await lanjut.click();
  await page.waitForSelector(".imp-periksa");
  // Each line keeps the analysis the wizard proposes, or the one the estimator picks.
  for (const [i, b] of boq.baris.entries()) {
    if (!b.kode) continue;
    await page.selectOption(`.imp-periksa tbody tr:nth-child(${i + 2}) select`, b.kode);
  }
  await lanjut.click();
  await page.waitForSelector(".imp-langkah li.kini[data-i='2']");
  const [terapkan] = await kiriman(page, "rab.impor_terapkan");
  await lanjut.click();
  await page.waitForSelector(".modal.impor", { state: "detached" });
  await page.waitForSelector('#layar[data-layar="rab"] #rabBadan tr');

  const sesudah = await isiRab(page);
  const baru = sesudah.item.filter((i) => !sebelum.per.has(i.id));
  const diharap = terapkan.baris.filter((b) => b.jenis === "pekerjaan");
  assert.deepEqual(
    baru.map((i) => [i.bagian, i.uraian, i.satuan, i.volume, i.kode ?? null]),
    diharap.map((b) => [boq.bagian, b.uraian, b.satuan, b.volume, b.kode ?? null]),
  );
  assert.deepEqual(diharap.map((b) => b.volume), boq.baris.map((b) => Number(b.volume.replace(/\./g, "").replace(",", "."))));
  // The estimate screen shows the imported line with its volume and amount.
  for (const it of baru) {
    await page.waitForSelector(`#rabBadan tr[data-id="${it.id}"]`);
    assert.equal(await page.inputValue(`#rabBadan tr[data-id="${it.id}"] input[data-kolom=volume]`), angkaId(it.volume).replace(/\./g, ""));
    assert.equal((await page.textContent(`#rabBadan tr[data-id="${it.id}"] td:last-child`)).trim(), rpn(it.jumlah));
  }
  ctx.itemBoq = baru;
}

// ---------------------------------------------------------------- 4. the schedule fitted to the contract

// Typed, then left with Tab, as the estimator does. A field left as it was
// sends nothing: the answer is waited for only when the text changed. Weeks
// that disagree with a road section's calendar days are asked about first;
// the estimator goes ahead.
async function isiLalu(page, sel, nilai, nama, cocok) {
  const berubah = (await page.inputValue(sel)) !== nilai;
  await page.fill(sel, nilai);
  await page.press(sel, "Tab");
  if (!berubah) return;
  const dijawab = () => page.log.some((x) => x.nama === nama && x.dijawab && cocok(x.args));
  const akhir = Date.now() + 10_000;
  while (!dijawab() && !(await page.$(".modal .btn.utama"))) {
    if (Date.now() > akhir) throw new Error(`"${nama}" tidak dijawab dan tidak ada yang ditanyakan`);
    await new Promise((r) => setTimeout(r, 20));
  }
  if (!dijawab()) await tutupDialogUtama(page);
  await tungguJawaban(page, nama, cocok);
}

export async function jadwalKontrak(page, ctx) {
  const { minggu: W, contohMuat } = ctx.jadwal;
  await bukaDariPita(page, "p5", "jadwal");
  await page.waitForSelector("#layar[data-layar=jadwal] #jdHitung");
  await page.click("#jdHitung");
  const toastHitung = /^Jadwal dihitung: .* hari kerja ≈ (\d+) minggu(?:, melewati waktu kontrak \d+ minggu \(.* hari kerja lebih\))?\.$/;
  // A template's own start dates make the screen ask before replacing them.
  await page.waitForFunction(
    () => document.querySelector(".modal .btn.utama") || window.__toast.some((t) => t.startsWith("Jadwal dihitung:")),
    null,
    { timeout: 60_000 },
  );
  if (await page.$(".modal .btn.utama")) await tutupDialogUtama(page);
  const dihitung = Number((await tungguToast(page, toastHitung, 60_000)).match(toastHitung)[1]);
  await page.waitForSelector("#jdHitung:text('Hitung ulang jadwal')");
  let dok = await mesin(page, "jadwal", {});
  assert.equal(dok.metode.total_minggu, dihitung);
  await page.waitForFunction((m) => document.querySelector("#jdSub")?.textContent.includes(`≈ ${m} minggu`), dihitung);
  if (contohMuat) {
    // The template's own crews already fit the contract: nothing is offered to adjust.
    assert.ok(dihitung <= W, `jadwal pertama ${dihitung} minggu melebihi ${W} minggu`);
    await isiLalu(page, "#jdWaktu", String(W), "jadwal.waktu", (a) => String(a.minggu) === String(W));
    assert.equal(await page.locator("#jdSesuai").count(), 0);
    assert.equal((await mesin(page, "jadwal", {})).waktu_minggu, W);
    ctx.mingguJadwal = dihitung;
    return;
  }
  assert.ok(dihitung > W, `jadwal ${dihitung} minggu sudah muat ${W} minggu`);

  await isiLalu(page, "#jdWaktu", String(W), "jadwal.waktu", (a) => String(a.minggu) === String(W));
  await page.waitForSelector(`#jdSesuai:text("Sesuaikan ke ${W} minggu")`);
  await page.click("#jdSesuai");
  const jadi = await tungguToast(page, /^Selesai dalam \d+ minggu; \d+ regu ditambahkan pada pekerjaan kritis\.$/, 120_000);
  dok = await mesin(page, "jadwal", {});
  assert.ok(dok.metode.total_minggu <= W, `${dok.metode.total_minggu} minggu`);
  assert.equal(dok.waktu_minggu, W);
  assert.match(jadi, new RegExp(`^Selesai dalam ${dok.metode.total_minggu} minggu;`));
  await page.waitForSelector("#jdSesuai", { state: "detached" });
  await page.waitForFunction((m) => document.querySelector("#jdSub")?.textContent.includes(`≈ ${m} minggu`), dok.metode.total_minggu);
  assert.equal(await page.$eval(".jd-tabel tfoot tr:last-child td:last-child", (td) => td.textContent), "100,00");
  ctx.mingguJadwal = dok.metode.total_minggu;
}

// ---------------------------------------------------------------- 5. a revision, a changed volume, the comparison

export async function revisiBanding(page, ctx) {
  await bukaDariPita(page, "p6", "revisi");
  await page.waitForSelector("#revBaru");
  await page.click("#revBaru");
  await page.waitForSelector(".modal #revNama");
  await page.fill("#revCatatan", ctx.revisi.catatan);
  await tutupDialogUtama(page);
  await tungguToast(page, "Rev. 0 disimpan. Dokumen yang dicetak sekarang bertanda Rev. 0.");
  const [rev0] = (await mesin(page, "revisi.daftar")).revisi;

  // The volume of the line from the library changes on the estimate screen.
  const it = ctx.itemAhsp;
  await bukaDariPita(page, "p3", "rab");
  const sel = `#rabBadan tr[data-id="${it.id}"] input[data-kolom=volume]`;
  await page.waitForSelector(sel);
  await page.fill(sel, ctx.revisi.volume);
  await page.press(sel, "Enter");
  await tungguJawaban(page, "item.ubah", (a) => a.id === it.id);
  const { per } = await isiRab(page);
  const kini = per.get(it.id);
  assert.equal(kini.volume, Number(ctx.revisi.volume.replace(",", ".")));

  await bukaDariPita(page, "p6", "revisi");
  await page.waitForSelector("#revHasil .tabel-banding");
  assert.equal(await page.inputValue("#revDari"), rev0.id);
  assert.equal(await page.inputValue("#revKe"), "kini");
  const banding = await mesin(page, "revisi.banding", { dari: rev0.id, ke: "kini" });
  const baris = await page.$$eval("#revHasil .tabel-banding tr.item", (t) => t.map((tr) => [...tr.cells].map((c) => c.textContent.trim())));
  assert.equal(baris.length, 1, JSON.stringify(baris));
  assert.equal(baris[0][0], "berubah " + kini.uraian);
  assert.equal(baris[0][2], `${angkaId(it.volume)} ${angkaId(kini.volume)}`);
  assert.equal(baris[0][7], "volume");
  const selisih = kini.jumlah - it.jumlah;
  assert.equal(baris[0][6], (selisih >= 0 ? "+" : "\u2212") + rpn(Math.abs(selisih)));
  assert.match(await page.textContent("#revHasil .ringkas"), /1 berubah · 0 baru · 0 dihapus/);
  const total = await page.$$eval("#revHasil .tabel-banding tr.total td", (t) => t.map((x) => x.textContent.trim()));
  assert.deepEqual(total.slice(1, 3), [rpn(banding.dari.dibulatkan), rpn(banding.ke.dibulatkan)]);
  assert.equal(banding.ke.dibulatkan, (await mesin(page, "proyek.hitung")).dibulatkan);
  ctx.itemAhsp = kini;
}

// ---------------------------------------------------------------- 6. the budget ceiling

export async function aturPagu(page, ctx) {
  await page.waitForSelector("#layar[data-layar=revisi] [data-pagu=nilai]");
  const total = (await mesin(page, "pagu.posisi")).total;
  // The ceiling of the budget document, in whole millions above the estimate.
  const pagu = Math.ceil((total * 1.05) / 1e6) * 1e6;
  // Typed as an estimator types: the ceiling, Tab, the source of funds, Tab.
  await page.fill("[data-pagu=nilai]", "");
  await page.type("[data-pagu=nilai]", rpn(pagu));
  const dibaca = page.log.filter((e) => e.nama === "revisi.daftar").length;
  await page.keyboard.press("Tab");
  await tungguJawaban(page, "pagu.atur", (a) => a.nilai === rpn(pagu));
  // The screen redraws with the new position while the cursor waits in the next field.
  await tungguKiriman(page, "revisi.daftar", dibaca + 1);
  await page.waitForSelector(".pagu-batang .isi.baik");
  // The cursor comes back to the next field once the redraw has finished.
  await page.waitForFunction(() => document.activeElement?.dataset.pagu === "sumber", null, { timeout: 10_000 });
  await page.keyboard.type(ctx.pagu.sumber);
  await page.keyboard.press("Tab");
  await tungguJawaban(page, "pagu.atur", (a) => a.sumber === ctx.pagu.sumber);
  await page.waitForSelector(".pagu-batang .isi.baik");
  const p = await mesin(page, "pagu.posisi");
  assert.deepEqual([p.pagu, p.sumber], [pagu, ctx.pagu.sumber]);
  const persen = (x, d) => new Intl.NumberFormat("id-ID", { minimumFractionDigits: d, maximumFractionDigits: d }).format(x) + "%";
  // After a revision the estimate is named by its draft label.
  const kini = (await mesin(page, "revisi.daftar")).kini?.label || "RAB kini";
  await page.waitForFunction((t) => document.querySelector("#revPosisi")?.textContent === t,
    `${kini}: Rp ${rpn(total)} = ${persen(p.persen, 2)} dari pagu Rp ${rpn(pagu)} · sisa Rp ${rpn(p.sisa)}`);
  await page.waitForFunction((t) => [...document.querySelectorAll("#status .sb-btn")].some((b) => b.textContent === t), "pagu " + persen(p.persen, 1));
  ctx.pagu.nilai = pagu;
}

// ---------------------------------------------------------------- 7. the SMKK plan into the estimate

const bagianSmkk = async (page) => (await mesin(page, "proyek.hitung")).bagian.find((b) => b.smkk === true);

export async function isiSmkk(page, ctx) {
  await bukaDariPita(page, "p3", "smkk");
  await page.waitForSelector("#layar[data-layar=smkk] .layar-smkk");
  await page.click('[data-aksi="usulan"]');
  await page.waitForSelector('.modal .modal-judul:text-is("Usulan kegiatan SMKK")');
  await tutupDialogUtama(page);
  await page.waitForSelector(".tabel-smkk tr[data-i]");
  const rencana = await mesin(page, "smkk.baca");
  assert.ok(rencana.baris.length > 0);
  assert.equal(await page.locator(".tabel-smkk tr[data-i]").count(), rencana.baris.length);
  assert.equal(await page.textContent("#smkkTotal"), rpn(rencana.total));
  // A template's own SMKK section is named above the plan, or it would be counted twice.
  assert.deepEqual(
    await page.$$eval(".smkk-ganda", (p) => p.map((x) => x.textContent.split("\u201d")[0].slice(8))),
    rencana.bagian_lain.map((b) => b.nama),
  );
  if (ctx.smkkLain) assert.deepEqual(rencana.bagian_lain.map((b) => b.nama), ctx.smkkLain);

  const totalSebelum = (await mesin(page, "proyek.hitung")).sub;
  await page.click('[data-aksi="terapkan"]');
  await page.waitForSelector('[data-aksi="lepas"]');
  const b = await bagianSmkk(page);
  assert.ok(b, "bagian SMKK tidak masuk RAB");
  const jumlah = b.item.reduce((a, i) => a + i.jumlah, 0);
  assert.ok(Math.abs(jumlah - rencana.total) < 1, `${jumlah} ≠ ${rencana.total}`);
  assert.ok((await mesin(page, "proyek.hitung")).sub > totalSebelum);
  // The estimate screen carries the same SMKK lines.
  await bukaDariPita(page, "p3", "rab");
  await page.waitForSelector("#rabBadan tr.baris-item:has(.tag.smkk)");
  const tampil = await page.$$eval("#rabBadan tr.baris-item:has(.tag.smkk) td:last-child", (t) => t.map((x) => x.textContent.trim()));
  assert.deepEqual(tampil, b.item.map((i) => rpn(i.jumlah)));
}

// ---------------------------------------------------------------- 8. the technical specifications

export async function susunRks(page, ctx) {
  await bukaDariPita(page, "p7", "rks");
  await page.waitForSelector("#layar[data-layar=rks] .layar-rks");
  await pita(page, "p7", "rks:susun");
  const t = await tungguToast(page, /^\d+ pasal ditambahkan\.$/);
  const n = Number(t.match(/^\d+/)[0]);
  await page.waitForFunction((m) => document.querySelectorAll("#rksDaftar [data-pasal]").length >= m, n);
  const rks = await mesin(page, "rks.daftar");
  const pasal = rks.pasal ?? rks;
  assert.equal(pasal.length, n);
  assert.equal(await page.locator("#rksDaftar [data-pasal]").count(), n);
  // Every line of the estimate sits under a clause.
  assert.equal(await page.$('#rksDaftar [data-pasal=""]'), null);
  ctx.pasal = n;
}

// ---------------------------------------------------------------- 9. the edition's own step

// Written alongside the edition screens' own helpers; each gives back what it checked.
export async function langkahEdisi(page, ctx) {
  const langkah = { ck: edisi.langkahCk, bm: edisi.langkahBm, sda: edisi.langkahSda }[ctx.edisi];
  assert.equal(typeof langkah, "function", `langkah edisi ${ctx.edisi} belum ada`);
  const sebelum = await mesin(page, "proyek.hitung");
  const hasil = await langkah(page, ctx);
  assert.ok(hasil && typeof hasil === "object", "langkah edisi tidak melaporkan apa yang diperiksa");
  // What it put into the estimate is there, with the volume it reported.
  const it = (await isiRab(page)).per.get(hasil.id);
  assert.ok(it, `pekerjaan ${hasil.kode} dari langkah edisi tidak ada di RAB`);
  assert.deepEqual([it.kode, it.volume], [hasil.kode, hasil.volume]);
  ctx.edisiHasil = { sebelum, hasil };
  return hasil;
}

// ---------------------------------------------------------------- 10. workbooks recalculated by LibreOffice

// The engine tests' workbook checker, run on the files the screens wrote:
// package and formula references, then every formula's value recalculated
// by LibreOffice against the cached one, with a copy whose cache was altered
// to prove the recalculation ran. Prints {salah, rumus, angka}. LibreOffice
// runs under the lock every screen test's conversion takes (bantu-lo.mjs), and
// once more with a fresh profile when it fails.
const SKRIP_PERIKSA = `
import json, os, shutil, sys, tempfile
sys.path.insert(0, sys.argv[1])
import periksa_buku as p
kunci = sys.argv[2]
buku = sys.argv[3:]
salah = []
for b in buku:
    salah += ["%s: %s" % (os.path.basename(b), s) for s in p.periksa_paket(b) + p.periksa_rujukan(b) + p.periksa_grafik(b)]
soffice = shutil.which("soffice") or shutil.which("libreoffice")
rumus, angka = {}, {}
with tempfile.TemporaryDirectory(prefix="poltevra-hari-buku-") as tmp:
    kontrol = p.buat_kontrol(buku[0], os.path.join(tmp, "kontrol_cache_salah.xlsx"))
    ods = os.path.join(tmp, "ods")
    masuk = buku + ([kontrol] if kontrol else [])
    r, gagal = p.ke_fods(soffice, masuk, ods, tmp, kunci)
    if gagal:
        salah.append(gagal)
    for b in masuk:
        hasil = os.path.join(ods, os.path.splitext(os.path.basename(b))[0] + ".fods")
        if not os.path.exists(hasil):
            salah.append("%s: LibreOffice tidak menghasilkan %s (%s)" % (os.path.basename(b), hasil, r.stderr.strip()))
            continue
        nilai = p.nilai_ods(hasil)
        tersimpan = p.rumus_tersimpan(b)
        d = p.beda(tersimpan, nilai)
        if b == kontrol:
            if len(d) != 1:
                salah.append("kontrol: cache yang diubah tertangkap %d kali, bukan 1" % len(d))
            continue
        salah += ["%s: %s" % (os.path.basename(b), s) for s in d]
        rumus[os.path.basename(b)] = sum(len(s) for s in tersimpan.values())
        angka[os.path.basename(b)] = sorted({float(v) for s in nilai.values() for (j, v) in s.values() if j == "angka"})
print(json.dumps({"salah": salah, "rumus": rumus, "angka": angka, "kontrol": bool(kontrol)}))
`;

async function eksporLewatLayar(page, aksi, jalur, awalToast) {
  const dialog = jawabDialog(page, jalur);
  await page.click(`#layar[data-layar=laporan] [data-aksi="${aksi}"]`);
  const { pesan } = await dialog;
  assert.equal(pesan, "Simpan: Buku kerja Excel (*.xlsx)");
  const berkas = jalur.endsWith(".xlsx") ? jalur : jalur + ".xlsx";
  await tungguToast(page, `${awalToast} tersimpan: ${berkas}`, 120_000);
  return berkas;
}

export async function eksporBuku(page, ctx) {
  await bukaDariPita(page, "lap", "laporan");
  await page.waitForSelector("#layar[data-layar=laporan] [data-aksi=excel]");
  const lengkap = await eksporLewatLayar(page, "excel", path.join(ctx.folder, `RAB ${ctx.edisi}`), "Excel");
  const boq = await eksporLewatLayar(page, "boq", path.join(ctx.folder, `BoQ tender ${ctx.edisi}`), "BoQ");
  const { stdout } = await jalankan("python3", ["-c", SKRIP_PERIKSA, ALAT_BUKU, KUNCI_LO, lengkap, boq], { timeout: 700_000, maxBuffer: 64 << 20 });
  const hasil = JSON.parse(stdout);
  assert.deepEqual(hasil.salah, []);
  assert.ok(hasil.kontrol, "tidak ada rumus untuk salinan kontrol");
  assert.ok(hasil.rumus[path.basename(lengkap)] > 0, "buku kerja lengkap tanpa rumus");
  // The recalculated workbook arrives at the engine's grand total.
  const rab = await mesin(page, "proyek.hitung");
  const angka = hasil.angka[path.basename(lengkap)];
  assert.ok(angka.some((x) => Math.abs(x - rab.dibulatkan) < 0.5), `total ${rab.dibulatkan} tidak ada di buku kerja`);
  ctx.buku = { lengkap, boq, rumus: hasil.rumus };
}

// ---------------------------------------------------------------- 11. the printed document as PDF

export async function cetakPdf(page, ctx) {
  await bukaDariPita(page, "lap", "laporan");
  await page.waitForSelector(".pratinjau section.sec");
  // In the harness the browser's print dialog is the PDF the page prints to.
  await page.evaluate(() => {
    window.__dicetak = 0;
    window.print = () => (window.__dicetak += 1);
  });
  const belum = (await mesin(page, "berkas.status")).belum_berharga;
  await page.click('#layar[data-layar=laporan] [data-aksi="cetak"]');
  if (belum > 0) await page.click('.modal button:text-is("Tetap cetak")');
  await page.waitForFunction(() => window.__dicetak === 1);
  const berkas = path.join(ctx.folder, `RAB ${ctx.edisi}.pdf`);
  await page.pdf({ path: berkas, preferCSSPageSize: true, printBackground: true });
  const { stdout } = await jalankan("pdftotext", ["-layout", berkas, "-"], { maxBuffer: 64 << 20 });
  const teks = rata(stdout);
  const rab = await mesin(page, "proyek.hitung");
  assert.ok(rab.dibulatkan > 0);
  const rekap = teks.slice(teks.indexOf("Rekapitulasi harga"));
  assert.ok(rekap.includes(`Dibulatkan ${rpn(rab.dibulatkan)}`), `Dibulatkan ${rpn(rab.dibulatkan)} tidak ada di PDF`);
  assert.ok(rekap.includes(`Terbilang: ${rata(rab.terbilang)}`), "terbilang tidak ada di PDF");
  assert.ok(teks.toUpperCase().includes(ctx.nama.toUpperCase()), "nama proyek tidak ada di PDF");
  ctx.pdf = berkas;
}

// ---------------------------------------------------------------- 12. saved, closed, reopened unchanged

const ringkasRab = (r) => ({
  jumlah_item: r.jumlah_item,
  dibulatkan: r.dibulatkan,
  item: r.bagian.flatMap((b) => b.item.map((i) => [b.nama, i.uraian, i.volume, i.jumlah])),
});

export async function simpanBukaLagi(page, ctx) {
  const sebelum = ringkasRab(await mesin(page, "proyek.hitung"));
  // The save dialog proposes the project's name; the file goes into the day's folder.
  const disimpan = new Promise((selesai) =>
    page.once("dialog", async (d) => {
      const jalur = path.join(ctx.folder, d.defaultValue());
      await d.accept(jalur);
      selesai({ usulan: d.defaultValue(), jalur });
    }),
  );
  await page.keyboard.press("Control+S");
  const { usulan, jalur } = await disimpan;
  assert.ok(usulan.startsWith(ctx.nama), usulan);
  await tungguToast(page, `Tersimpan: ${usulan}`);
  await page.waitForFunction(() => !document.querySelector("#docTitle")?.textContent.includes("•"));

  await page.keyboard.press("Control+W");
  await page.waitForSelector("body.no-project #start .rr");
  const baris = page.locator("#start .rr", { hasText: ctx.nama });
  assert.equal(await baris.count(), 1);
  await baris.click();
  await page.waitForSelector("body:not(.no-project) #layar[data-layar]");
  await page.waitForFunction((n) => document.querySelector("#nproj .np-nama")?.textContent === n, ctx.nama);
  assert.equal((await mesin(page, "berkas.status")).jalur, jalur);
  assert.deepEqual(ringkasRab(await mesin(page, "proyek.hitung")), sebelum);
  // The edition's own work survives too: its line, and the road's mobilisation breakdown.
  const { hasil } = ctx.edisiHasil;
  assert.equal((await isiRab(page)).per.get(hasil.id)?.volume, hasil.volume);
  if (hasil.mobilisasi !== undefined) assert.equal((await mesin(page, "mobilisasi.baca")).harga_ls, hasil.mobilisasi);
  assert.equal((await statusHalaman(page))?.jalur, jalur);
}

// The day ends without a script error or an engine refusal the screens met.
export function tanpaGalat(page) {
  assert.deepEqual(page.galat, []);
  assert.deepEqual(page.gagalMesin, []);
}
