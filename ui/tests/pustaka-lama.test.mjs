// A building project saved on the previous release's library: the replace dialog lists the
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
const VERSI_ASAL = "SE47-2026-r5";
const VERSI_KINI = "SE47-2026-r8";
const BALOK_ASAL = "Pemasangan 1 m2 Bekisting untuk Balok (3 Kali Pakai)";
const KOLOM_KINI = "Pemasangan 1 m2 Bekisting untuk Kolom (3 Kali Pakai)";
const BETON = "2.2.1.4.5";
const BETON_DIBUANG = "2.2.1.4.5.1";
const MINUS = "\u2212";
const rp = (n) => "Rp " + new Intl.NumberFormat("id-ID", { maximumFractionDigits: 0 }).format(Math.round(n));

// The library SE47-2026-r5 took the formwork codes as the tables print them:
// its 2.2.1.3.4 was the beam formwork, with 0,00558 m3 of timber; today's
// 2.2.1.3.4 is the column formwork. The concrete analysis is moved to a code
// today's library does not hold, as a code an earlier library dropped.
function tulisPustakaAsal(jalur) {
  const skrip = `
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
db.execute("UPDATE ahsp SET uraian = ? WHERE kode = ?", (sys.argv[2], sys.argv[3]))
db.execute("UPDATE ahsp_komp SET koef = 0.00558 WHERE ahsp_kode = ? AND kode = 'M.286'", (sys.argv[3],))
for tabel, kolom in (("ahsp", "kode"), ("ahsp_komp", "ahsp_kode"), ("item", "ahsp_kode")):
    db.execute(f"UPDATE {tabel} SET {kolom} = ? WHERE {kolom} = ?", (sys.argv[5], sys.argv[4]))
db.execute("UPDATE proyek SET pustaka = 'SE47-2026-r5'")
db.commit()
`;
  execFileSync("python3", ["-c", skrip, jalur, BALOK_ASAL, BEKISTING, BETON, BETON_DIBUANG]);
}

test("a held code shows the project's copy; the library's version is taken for every item and undone in one step", async () => {
  const page = await r.halaman("ck");
  const jalur = path.join(page.h.folder, "Gedung Lama.poltevra");
  await mesin(page, "berkas.baru", { nama: "Gedung Serbaguna", lokasi: "Kota Bandung", paksa: true });
  const bagian = (await mesin(page, "bagian.tambah", { nama: "Pekerjaan Struktur" })).id;
  const id = (await mesin(page, "item.tambah", { bagian_id: bagian, kode: BEKISTING, volume: 24 })).id;
  await mesin(page, "item.tambah", { bagian_id: bagian, kode: BEKISTING, volume: 12 });
  await mesin(page, "item.tambah", { bagian_id: bagian, kode: BETON, volume: 3 });
  await mesin(page, "berkas.simpan", { jalur });
  await mesin(page, "berkas.tutup", { paksa: true });
  tulisPustakaAsal(jalur);
  await page.reload();
  await page.waitForSelector("body[data-siap]");
  const dialog = jawabDialog(page, jalur);
  await page.keyboard.press("Control+O");
  await dialog;
  await page.waitForSelector("body:not(.no-project) #layar[data-layar=rab]");
  const status = await mesin(page, "berkas.status");
  assert.equal(status.proyek.pustaka, `${VERSI_KINI} (sebagian analisa dari ${VERSI_ASAL})`);
  // Opening told apart the code Ganti AHSP can take from the library and the
  // one the library no longer has; the file opened untouched.
  const pemberitahuan = (await teksToast(page)).join("\n");
  assert.ok(
    pemberitahuan.includes(
      `1 analisa proyek ini (${BEKISTING}) berbeda dari pustaka ${VERSI_KINI}: menambahkannya lagi tetap memakai salinan proyek; versi pustaka diambil lewat Ganti AHSP.`,
    ),
    pemberitahuan,
  );
  assert.ok(
    pemberitahuan.includes(
      `1 analisa proyek ini (${BETON_DIBUANG}) tidak ada lagi di pustaka ${VERSI_KINI} dan tetap dipakai sebagai analisa proyek ini.`,
    ),
    pemberitahuan,
  );
  assert.ok(!pemberitahuan.includes(`${BETON_DIBUANG}) berbeda`), pemberitahuan);
  assert.equal(status.kotor, false);
  const totalLama = status.total;

  await page.click(`tr[data-id="${id}"] [data-aksi="ganti"]`);
  await page.waitForSelector(".modal #gaCari");
  await page.fill("#gaCari", "");
  await page.type("#gaCari", "bekisting kolom");
  await tungguJawaban(page, "ahsp.cari", (a) => a.q === "bekisting kolom");
  const baris = `#gaHasil .hasil[data-kode="${BEKISTING}"]`;
  await page.waitForSelector(baris);
  // The row is the project's copy: what the item would get.
  assert.equal(await page.textContent(`${baris} .h-uraian`), BALOK_ASAL);
  assert.equal(await page.textContent(`${baris} .tag.di-proyek`), `di proyek (dari ${VERSI_ASAL})`);
  assert.equal(await page.textContent(`${baris} .tag.versi-lain`), `pustaka ${VERSI_KINI} punya versi lain`);

  await page.click(baris);
  await page.waitForSelector("#gaVersiPustaka");
  assert.equal(
    await page.textContent("#gaPratinjau p.versi-lain"),
    `Analisa ${BEKISTING} di proyek ini diambil dari pustaka ${VERSI_ASAL}; pustaka ${VERSI_KINI} memuat versi lain: ${KOLOM_KINI}.`,
  );
  await page.check("#gaVersiPustaka");
  await tungguJawaban(page, "item.ganti_pratinjau", (a) => a.pustaka_baru === true);
  await page.waitForSelector("#gaPratinjau p.versi-diambil");
  const pratinjau = await mesin(page, "item.ganti_pratinjau", { id, kode: BEKISTING, pustaka_baru: true });
  assert.equal(
    await page.textContent("#gaPratinjau p.versi-diambil"),
    `2 pekerjaan memakai ${BEKISTING}; total proyek ${rp(totalLama)} → ${rp(pratinjau.versi_diambil.total_baru)} (${MINUS}${rp(totalLama - pratinjau.versi_diambil.total_baru).slice(3)}).`,
  );
  await page.click(".modal-kaki .utama");
  await page.waitForSelector(".modal", { state: "detached" });
  const sesudah = await mesin(page, "berkas.status");
  assert.ok(sesudah.total < totalLama, "less timber in the column lines");
  assert.ok(
    (await teksToast(page)).includes(
      `Versi pustaka ${VERSI_KINI} diambil untuk ${BEKISTING} (sebelumnya dari ${VERSI_ASAL}): 2 pekerjaan berubah, total ${rp(totalLama)} → ${rp(sesudah.total)}. Bisa diurungkan (Ctrl+Z).`,
    ),
    (await teksToast(page)).join("\n"),
  );
  // The dropped concrete analysis still comes from the earlier library.
  assert.equal(sesudah.proyek.pustaka, `${VERSI_KINI} (sebagian analisa dari ${VERSI_ASAL})`);
  assert.equal((await mesin(page, "ahsp.rinci", { proyek_id: status.proyek.id, kode: BEKISTING })).uraian, KOLOM_KINI);

  await page.keyboard.press("Control+z");
  await tungguJawaban(page, "urungkan");
  const urung = await mesin(page, "berkas.status");
  assert.equal(urung.total, totalLama);
  assert.equal(urung.proyek.pustaka, `${VERSI_KINI} (sebagian analisa dari ${VERSI_ASAL})`);
  assert.equal((await mesin(page, "ahsp.rinci", { proyek_id: status.proyek.id, kode: BEKISTING })).uraian, BALOK_ASAL);
  await page.context().close();
});
