// The dialog that replaces (or attaches) an item's analysis: the engine's
// before-and-after preview, the description that may follow the analysis,
// stale previews, and what keeps the dialog open.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { siapkan, teksToast, sadap, tungguJawaban } from "./bantu.mjs";
import { mesin, kiriman, proyekContoh } from "./bantu-rab.mjs";

let r;
before(async () => {
  r = await siapkan();
});
after(async () => {
  await r.tutup();
});

const rpn = (n) => new Intl.NumberFormat("id-ID", { maximumFractionDigits: 0 }).format(Math.round(n));
const FC30 = "2.2.1.5.8"; // beton f'c 30 MPa, semi mekanis

async function cari(page, q) {
  await page.fill("#gaCari", "");
  await page.type("#gaCari", q);
  await tungguJawaban(page, "ahsp.cari", (a) => a.q === q);
  await page.waitForFunction((k) => document.querySelector(`#gaHasil .hasil[data-kode="${k}"]`), FC30);
}

function tabel(page) {
  return page.$$eval("#gaPratinjau tbody tr", (t) =>
    t.map((x) => [x.cells[0].textContent, x.cells[1].textContent, x.cells[2].textContent, x.cells[2].classList.contains("beda")]),
  );
}

test("the preview compares before and after; the ticked description goes along with the change", async () => {
  const page = await r.halaman("ck");
  const id = await proyekContoh(page);
  await page.click(`tr[data-id="${id.k250}"] [data-aksi="ganti"]`);
  await page.waitForSelector(".modal #gaCari");
  const lama = (await mesin(page, "proyek.hitung")).bagian[1].item[0];
  assert.equal(await page.textContent(".modal-judul"), "Ganti AHSP pekerjaan");
  assert.equal(
    await page.textContent(".modal-isi > p"),
    `Pekerjaan: ${lama.uraian} · AHSP sekarang 2.2.1.4.6 · volume 12,5 m3 (tetap, begitu pula back-up volume, jadwal, dan catatan koreksi).`,
  );
  // The search starts from the item's description.
  assert.equal(await page.inputValue("#gaCari"), lama.uraian);
  assert.deepEqual((await kiriman(page, "ahsp.cari"))[0], { q: lama.uraian, batas: 60 });
  await cari(page, "beton f'c 30 MPa");
  await page.click(`#gaHasil .hasil[data-kode="${FC30}"]`);
  await page.waitForSelector("#gaPratinjau table");
  const p = (await kiriman(page, "item.ganti_pratinjau"))[0];
  assert.deepEqual(p, { id: id.k250, kode: FC30 });
  const sesudah = await mesin(page, "item.ganti_pratinjau", p);
  const b = await tabel(page);
  assert.deepEqual(b[0], ["Kode AHSP", "2.2.1.4.6", FC30, true]);
  assert.deepEqual(b[2], ["Uraian di RAB", lama.uraian, sesudah.baru.uraian_ahsp, true]);
  assert.deepEqual(b[3], ["Volume", "12,5 m3", "12,5 m3 (tetap)", false]);
  const selisih = sesudah.baru.jumlah - lama.jumlah;
  assert.deepEqual(b[5], ["Jumlah harga", rpn(lama.jumlah), `${rpn(sesudah.baru.jumlah)} (${selisih < 0 ? "\u2212" : "+"}${rpn(Math.abs(selisih))})`, true]);
  assert.ok(await page.isChecked("#gaCentang"));
  assert.equal(await page.textContent("#gaPratinjau > p.hint"), "Uraian pekerjaan masih sama dengan uraian AHSP lama. Uraian baru boleh diubah sebelum dipakai.");

  // The "after" description follows the tick and every keystroke.
  await page.uncheck("#gaCentang");
  assert.ok(await page.isDisabled("#gaUraian"));
  assert.deepEqual((await tabel(page))[2], ["Uraian di RAB", lama.uraian, lama.uraian + " (tetap)", false]);
  await page.check("#gaCentang");
  await page.fill("#gaUraian", "  Beton kolom lantai 1 f'c 26,4 MPa ");
  assert.deepEqual((await tabel(page))[2], ["Uraian di RAB", lama.uraian, "  Beton kolom lantai 1 f'c 26,4 MPa ", true]);
  await page.keyboard.press("Enter");
  await page.waitForSelector(".modal", { state: "detached" });
  assert.deepEqual(await kiriman(page, "item.ganti_ahsp"), [{ id: id.k250, kode: FC30, uraian: "Beton kolom lantai 1 f'c 26,4 MPa" }]);
  assert.ok((await teksToast(page)).includes(`AHSP diganti: ${FC30} — uraian ikut berganti. Bisa diurungkan (Ctrl+Z).`));
  await page.waitForSelector(`tr[data-id="${id.k250}"] button.kode >> text=${FC30}`);
  assert.equal(await page.inputValue(`tr[data-id="${id.k250}"] input[data-kolom=uraian]`), "Beton kolom lantai 1 f'c 26,4 MPa");
  await page.context().close();
});

test("attaching an analysis to a free item: unit warning, untouched description", async () => {
  const page = await r.halaman("ck");
  const id = await proyekContoh(page);
  await page.click(`tr[data-id="${id.mob}"] td.no`);
  await page.click('.alat-rab [data-aksi="ganti-terpilih"]');
  await page.waitForSelector(".modal #gaCari");
  assert.equal(await page.textContent(".modal-judul"), "Pasang AHSP pada item bebas");
  assert.deepEqual(await page.$$eval(".modal-kaki .btn", (b) => b.map((x) => x.textContent)), ["Batal", "Pasang AHSP"]);
  await cari(page, "beton f'c 30 MPa");
  await page.click(`#gaHasil .hasil[data-kode="${FC30}"]`);
  await page.waitForSelector("#gaPratinjau table");
  assert.deepEqual((await tabel(page))[0], ["Kode AHSP", "— (item bebas)", FC30, true]);
  assert.equal(await page.textContent("#gaPratinjau .peringatan"), "Satuan pekerjaan (ls) berbeda dengan satuan AHSP (m3). Volume tidak dikonversi — periksa volumenya.");
  assert.ok(!(await page.isChecked("#gaCentang")));
  await page.click(".modal .btn.utama");
  await page.waitForSelector(".modal", { state: "detached" });
  assert.deepEqual(await kiriman(page, "item.ganti_ahsp"), [{ id: id.mob, kode: FC30 }]);
  const toast = await teksToast(page);
  assert.ok(toast.includes(`AHSP dipasang: ${FC30}. Bisa diurungkan (Ctrl+Z).`));
  assert.ok(toast.includes("Satuan pekerjaan (ls) berbeda dengan satuan AHSP (m3). Periksa volume."));
  await page.context().close();
});

test("only the latest preview counts; the dialog stays open without a usable choice", async () => {
  const page = await r.halaman("ck");
  const id = await proyekContoh(page);
  await page.click(`tr[data-id="${id.k250}"] td.no`);
  await page.click('.alat-rab [data-aksi="ganti-terpilih"]');
  await page.waitForSelector(".modal #gaCari");
  await page.click(".modal .btn.utama");
  assert.equal(await page.textContent("#gaPratinjau"), "Pilih AHSP pengganti dulu.");

  // A slow reply to an earlier choice does not replace the newer preview.
  await sadap(page, "item.ganti_pratinjau", { tunda: (a) => (a.kode === "2.2.1.4.5" ? 700 : 0) });
  await cari(page, "beton mutu");
  await page.click('#gaHasil .hasil[data-kode="2.2.1.4.5"]');
  assert.equal(await page.textContent("#gaPratinjau"), "Menghitung…");
  await page.click(`#gaHasil .hasil[data-kode="${FC30}"]`);
  await page.waitForSelector("#gaPratinjau table");
  await page.waitForTimeout(900);
  assert.equal((await tabel(page))[0][2], FC30);

  // The analysis the item already has cannot be chosen.
  await page.click('#gaHasil .hasil[data-kode="2.2.1.4.6"]');
  await page.waitForSelector("#gaPratinjau >> text=AHSP ini sudah dipakai pekerjaan ini. Pilih AHSP lain.");
  await page.click(".modal .btn.utama");
  assert.ok(await page.isVisible(".modal"));

  // A ticked description must not be empty.
  await page.click(`#gaHasil .hasil[data-kode="${FC30}"]`);
  await page.waitForSelector("#gaPratinjau table");
  await page.fill("#gaUraian", "   ");
  await page.click(".modal .btn.utama");
  await page.waitForSelector("#toasts .toast >> text=Uraian baru masih kosong.");

  // A refused preview shows its message in place.
  await sadap(page, "item.ganti_pratinjau", { tolak: "Kode AHSP 2.2.1.4.4 tidak ada di pustaka SE47-2026-r5." });
  await page.click('#gaHasil .hasil[data-kode="2.2.1.4.4"]');
  await page.waitForSelector("#gaPratinjau .galat-teks >> text=Kode AHSP 2.2.1.4.4 tidak ada di pustaka SE47-2026-r5.");
  await page.keyboard.press("Escape");
  assert.deepEqual(await kiriman(page, "item.ganti_ahsp"), []);
  await page.context().close();
});

test("at 1366×768 the preview shows unit prices to the cent as the estimate does, and the new description in sight", async () => {
  const konteks = await r.browser.newContext({ viewport: { width: 1366, height: 768 } });
  const page = await r.halaman("ck", { konteks });
  const id = await proyekContoh(page);
  const hargaDiRab = () => page.textContent(`tr[data-id="${id.k250}"] td:nth-child(6)`);
  const sebelum = await hargaDiRab();
  await page.click(`tr[data-id="${id.k250}"] [data-aksi="ganti"]`);
  await page.waitForSelector(".modal #gaCari");
  await cari(page, "beton f'c 30 MPa");
  await page.click(`#gaHasil .hasil[data-kode="${FC30}"]`);
  await page.waitForSelector("#gaPratinjau table");
  const p = await mesin(page, "item.ganti_pratinjau", { id: id.k250, kode: FC30 });
  const harga = (await tabel(page))[4];
  assert.equal(harga[0], "Harga satuan");
  assert.equal(harga[1], sebelum);
  assert.match(harga[1], /,\d{2,}$/);
  assert.match(harga[2], /,\d{2,}$/);
  // The result list prices to the cent too.
  const sen = new Intl.NumberFormat("id-ID", { minimumFractionDigits: 2, maximumFractionDigits: 2 });
  assert.equal(await page.textContent(`#gaHasil .hasil[data-kode="${FC30}"] .h-harga b`), sen.format(p.baru.hs));

  // Everything down to the new description is in sight without scrolling.
  const letak = await page.$eval("#gaUraian", (el) => {
    const isi = el.closest(".modal-isi").getBoundingClientRect();
    const f = el.getBoundingClientRect();
    return { atas: f.top, bawah: f.bottom, isiAtas: isi.top, isiBawah: isi.bottom, layar: innerHeight };
  });
  assert.ok(letak.atas >= letak.isiAtas && letak.bawah <= letak.isiBawah && letak.bawah <= letak.layar, JSON.stringify(letak));
  await page.click(".modal .btn.utama");
  await page.waitForSelector(".modal", { state: "detached" });
  await page.waitForSelector(`tr[data-id="${id.k250}"] button.kode >> text=${FC30}`);
  assert.equal(await hargaDiRab(), harga[2]);
  await page.context().close();
});
