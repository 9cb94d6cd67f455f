// A building project saved on the 2025 library: the replace dialog lists the
// project's own copy of a held code (what an item would get), marks that the
// library now holds another version, and takes that version for every item on
// the code in one undoable step.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import path from "node:path";
import { siapkan, mesin, jawabDialog, teksToast, tungguJawaban } from "./bantu.mjs";

let r;
before(async () => {
  r = await siapkan();
});
after(async () => {
  await r.tutup();
});

const BEKISTING = "2.2.1.3.4";
const KOLOM_2025 = "Pemasangan 1 m2 Bekisting untuk Kolom (3 Kali Pakai)";
const BALOK_2026 = "Pemasangan 1 m2 Bekisting untuk Balok (3 Kali Pakai)";
const rp = (n) => "Rp " + new Intl.NumberFormat("id-ID", { maximumFractionDigits: 0 }).format(Math.round(n));

// SE 182/SE/Dk/2025 Lampiran VI hlm. 5111: 2.2.1.3.4 was the column formwork,
// with 0,00465 m3 of timber.
function tulisPustaka2025(jalur) {
  const skrip = `
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
db.execute("UPDATE ahsp SET uraian = ? WHERE kode = ?", (sys.argv[2], sys.argv[3]))
db.execute("UPDATE ahsp_komp SET koef = 0.00465 WHERE ahsp_kode = ? AND kode = 'M.286'", (sys.argv[3],))
db.execute("UPDATE proyek SET pustaka = 'SE182-2025-r1'")
db.commit()
`;
  execFileSync("python3", ["-c", skrip, jalur, KOLOM_2025, BEKISTING]);
}

test("a held code shows the project's copy; the library's version is taken for every item and undone in one step", async () => {
  const page = await r.halaman("ck");
  const jalur = path.join(page.h.folder, "Gedung 2025.poltevra");
  await mesin(page, "berkas.baru", { nama: "Gedung Serbaguna", lokasi: "Kota Bandung", paksa: true });
  const bagian = (await mesin(page, "bagian.tambah", { nama: "Pekerjaan Struktur" })).id;
  const id = (await mesin(page, "item.tambah", { bagian_id: bagian, kode: BEKISTING, volume: 24 })).id;
  await mesin(page, "item.tambah", { bagian_id: bagian, kode: BEKISTING, volume: 12 });
  await mesin(page, "berkas.simpan", { jalur });
  await mesin(page, "berkas.tutup", { paksa: true });
  tulisPustaka2025(jalur);
  await page.reload();
  await page.waitForSelector("body[data-siap]");
  const dialog = jawabDialog(page, jalur);
  await page.keyboard.press("Control+O");
  await dialog;
  await page.waitForSelector("body:not(.no-project) #layar[data-layar=rab]");
  const status = await mesin(page, "berkas.status");
  assert.equal(status.proyek.pustaka, "SE47-2026-r5 (sebagian analisa dari SE182-2025-r1)");
  const totalLama = status.total;

  await page.click(`tr[data-id="${id}"] [data-aksi="ganti"]`);
  await page.waitForSelector(".modal #gaCari");
  await page.fill("#gaCari", "");
  await page.type("#gaCari", "bekisting balok");
  await tungguJawaban(page, "ahsp.cari", (a) => a.q === "bekisting balok");
  const baris = `#gaHasil .hasil[data-kode="${BEKISTING}"]`;
  await page.waitForSelector(baris);
  // The row is the project's copy: what the item would get.
  assert.equal(await page.textContent(`${baris} .h-uraian`), KOLOM_2025);
  assert.equal(await page.textContent(`${baris} .tag.di-proyek`), "di proyek (dari SE182-2025-r1)");
  assert.equal(await page.textContent(`${baris} .tag.versi-lain`), "pustaka SE47-2026-r5 punya versi lain");

  await page.click(baris);
  await page.waitForSelector("#gaVersiPustaka");
  assert.equal(
    await page.textContent("#gaPratinjau p.versi-lain"),
    `Analisa ${BEKISTING} di proyek ini diambil dari pustaka SE182-2025-r1; pustaka SE47-2026-r5 memuat versi lain: ${BALOK_2026}.`,
  );
  await page.check("#gaVersiPustaka");
  await tungguJawaban(page, "item.ganti_pratinjau", (a) => a.pustaka_baru === true);
  await page.waitForSelector("#gaPratinjau p.versi-diambil");
  const pratinjau = await mesin(page, "item.ganti_pratinjau", { id, kode: BEKISTING, pustaka_baru: true });
  assert.equal(
    await page.textContent("#gaPratinjau p.versi-diambil"),
    `2 pekerjaan memakai ${BEKISTING}; total proyek ${rp(totalLama)} → ${rp(pratinjau.versi_diambil.total_baru)} (+${rp(pratinjau.versi_diambil.total_baru - totalLama).slice(3)}).`,
  );
  await page.click(".modal-kaki .utama");
  await page.waitForSelector(".modal", { state: "detached" });
  const sesudah = await mesin(page, "berkas.status");
  assert.ok(sesudah.total > totalLama, "more timber in the 2026 lines");
  assert.ok(
    (await teksToast(page)).includes(
      `Versi pustaka SE47-2026-r5 diambil untuk ${BEKISTING} (sebelumnya dari SE182-2025-r1): 2 pekerjaan berubah, total ${rp(totalLama)} → ${rp(sesudah.total)}. Bisa diurungkan (Ctrl+Z).`,
    ),
    (await teksToast(page)).join("\n"),
  );
  assert.equal(sesudah.proyek.pustaka, "SE47-2026-r5");
  assert.equal((await mesin(page, "ahsp.rinci", { proyek_id: status.proyek.id, kode: BEKISTING })).uraian, BALOK_2026);

  await page.keyboard.press("Control+z");
  await tungguJawaban(page, "urungkan");
  const urung = await mesin(page, "berkas.status");
  assert.equal(urung.total, totalLama);
  assert.equal(urung.proyek.pustaka, "SE47-2026-r5 (sebagian analisa dari SE182-2025-r1)");
  assert.equal((await mesin(page, "ahsp.rinci", { proyek_id: status.proyek.id, kode: BEKISTING })).uraian, KOLOM_2025);
  await page.context().close();
});
