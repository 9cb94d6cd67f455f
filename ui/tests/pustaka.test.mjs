// The user's library screen: empty texts, the two tables, the side panel,
// renaming and deleting, export and merging another library file.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import path from "node:path";
import { readFile } from "node:fs/promises";
import { execFileSync } from "node:child_process";
import { siapkan, jawabDialog, tungguGagal } from "./bantu.mjs";
import { mesin, kiriman, proyekContoh, bukaLayar } from "./bantu-rab.mjs";

let r;
before(async () => {
  r = await siapkan();
});
after(async () => {
  await r.tutup();
});

// The user library lives in the harness's data folder and outlives a page:
// each test starts from an empty one.
async function kosongkanPustaka(page) {
  for (const a of await mesin(page, "pustaka.daftar")) await mesin(page, "pustaka.hapus", { kode: a.kode });
  for (const k of await mesin(page, "pustaka.komponen")) await mesin(page, "pustaka.hapus", { kode: k.kode });
}

// An own analysis with a component typed for the project, stored in the library.
async function isiPustaka(page) {
  const { kode } = await mesin(page, "analisa.buat", { uraian: "Pemasangan rumput gajah mini", satuan: "m2" });
  const { kode: rumput } = await mesin(page, "komponen.buat", { nama: "Rumput gajah mini (lempengan 40 × 40 cm)", satuan: "m2", jenis: "B", harga: "18500" });
  await mesin(page, "analisa.ubah", { kode, komponen: [{ kode: "L.01", koef: "0,05" }, { kode: rumput, koef: "1,1" }, { kode: "L.04", koef: "0,005" }] });
  await mesin(page, "analisa.ke_pustaka", { kode });
}

test("an empty library says how it fills; the panel says how to move it", async () => {
  const page = await r.halaman("ck");
  await proyekContoh(page, { kosong: true });
  await bukaLayar(page, "pustaka");
  assert.equal(await page.textContent("#layar .layar-kepala p"), "analisa & komponen sendiri yang bisa dipakai di semua proyek · 0 analisa, 0 komponen");
  assert.equal(
    await page.textContent("#layar tbody"),
    "Pustaka masih kosong. Buka Analisa & HSP, pilih analisa sendiri, lalu klik Simpan ke pustaka saya — analisa itu bisa dipakai di proyek lain lewat Cari AHSP.",
  );
  assert.equal(
    await page.textContent("#pbody"),
    "Pustaka sayaPilih analisa untuk melihat komponennya. Untuk memindahkan pustaka ke komputer lain: Ekspor pustaka di komputer lama, lalu Gabungkan pustaka lain di komputer baru.",
  );
  await page.click('[data-tab-pustaka="komponen"]');
  await page.waitForSelector('[data-tab-pustaka="komponen"].on');
  assert.equal(
    await page.textContent("#layar tbody"),
    "Belum ada komponen sendiri di pustaka. Komponen baru (upah/bahan/alat yang tidak ada di AHSP) bisa disimpan ke pustaka saat dibuat di layar Analisa.",
  );
  const jalur = path.join(page.h.data, "pustaka-pengguna-ck.sqlite");
  assert.ok((await page.textContent(".catatan-pustaka")).startsWith(`Berkas pustaka: ${jalur}. Analisa dari pustaka`));
  await page.context().close();
});

test("the tables, the side panel, renaming and deleting", async () => {
  const page = await r.halaman("ck");
  await proyekContoh(page, { kosong: true });
  await kosongkanPustaka(page);
  await isiPustaka(page);
  await bukaLayar(page, "pustaka");
  assert.deepEqual(await page.$$eval('[data-tab-pustaka]', (t) => t.map((x) => x.textContent)), ["Analisa (1)", "Komponen (1)"]);
  const baris = () => page.$$eval("#layar tbody tr", (t) => t.map((x) => [...x.cells].slice(0, -1).map((c) => c.textContent)));
  assert.deepEqual(await baris(), [["AP.001", "Pemasangan rumput gajah mini", "m2", "3", "—"]]);

  await page.click("#layar tbody tr td:nth-child(2)");
  await page.waitForSelector("#pbody .daftar-komp-panel");
  assert.deepEqual(await kiriman(page, "pustaka.lihat"), [{ kode: "AP.001" }]);
  assert.equal(await page.textContent("#pbody .p-label"), "AP.001 · per 1 m2");
  const komp = await page.$$eval("#pbody .daftar-komp-panel li", (l) => l.map((x) => x.textContent));
  assert.deepEqual(komp, ["Pekerja Upah · L.010,05 OH", "Rumput gajah mini (lempengan 40 × 40 cm) Bahan · KU.0011,1 m2", "Mandor Upah · L.040,005 OH"]);

  // Renaming to blanks keeps the dialog open.
  await page.click('#layar tbody tr [data-aksi="ganti-nama"]');
  await page.waitForSelector(".modal #gnTeks");
  assert.equal(await page.textContent(".modal-judul"), "Ganti nama AP.001");
  assert.equal(await page.textContent(".modal-isi label span"), "Uraian analisa");
  assert.equal(await page.inputValue("#gnTeks"), "Pemasangan rumput gajah mini");
  await page.fill("#gnTeks", "   ");
  await page.click(".modal .btn.utama");
  assert.ok(await page.isVisible(".modal #gnTeks.bad"));
  await page.fill("#gnTeks", "Pemasangan rumput gajah mini (taman kantor)");
  await page.click(".modal .btn.utama");
  await page.waitForSelector("#layar tbody >> text=Pemasangan rumput gajah mini (taman kantor)");
  assert.deepEqual(await kiriman(page, "pustaka.ubah"), [{ kode: "AP.001", uraian: "Pemasangan rumput gajah mini (taman kantor)" }]);
  // The row shown in the panel stays shown after the redraw.
  assert.ok(await page.$('#layar tbody tr.on[data-kode="AP.001"]'));

  // Components: the panel comes from the list without a call.
  await page.click('[data-tab-pustaka="komponen"]');
  await page.waitForSelector('#layar tbody tr[data-kode="KU.001"]');
  assert.deepEqual(await baris(), [["KU.001", "Rumput gajah mini (lempengan 40 × 40 cm)", "m2", "Bahan", "18.500", "1"]]);
  const lihat = (await kiriman(page, "pustaka.lihat")).length;
  await page.click("#layar tbody tr td:nth-child(2)");
  assert.equal(await page.textContent("#pbody"), "KU.001Rumput gajah mini (lempengan 40 × 40 cm)Satuanm2Harga terakhirRp 18.500");
  assert.equal((await kiriman(page, "pustaka.lihat")).length, lihat);
  await page.click('#layar tbody tr [data-aksi="ganti-nama"]');
  assert.equal(await page.textContent(".modal-isi label span"), "Nama komponen");
  await page.keyboard.press("Escape");

  // A component still used by an analysis is refused by the engine; the table stays.
  await page.click('#layar tbody tr [data-aksi="hapus"]');
  assert.equal(await page.textContent(".modal-isi"), "Hapus KU.001 dari pustaka saya? Proyek yang sudah memakainya tidak berubah. Tidak bisa diurungkan.");
  await page.click(".modal .btn.bahaya");
  await page.waitForSelector("#toasts .toast >> text=Komponen KU.001 masih dipakai 1 analisa pustaka. Hapus analisa itu dulu.");
  assert.ok(await page.$('#layar tbody tr[data-kode="KU.001"]'));

  await page.click('[data-tab-pustaka="analisa"]');
  await page.waitForSelector('#layar tbody tr[data-kode="AP.001"]');
  await page.click('#layar tbody tr [data-aksi="hapus"]');
  await page.click(".modal .btn.bahaya");
  await page.waitForSelector("#toasts .toast >> text=AP.001 dihapus dari pustaka.");
  await page.waitForSelector('[data-tab-pustaka="analisa"] >> text=Analisa (0)');
  await page.context().close();
});

test("export goes to the chosen path; merging reads the file and reports the counts", async () => {
  const page = await r.halaman("ck");
  await proyekContoh(page, { kosong: true });
  await kosongkanPustaka(page);
  await isiPustaka(page);
  await bukaLayar(page, "pustaka");
  await page.waitForSelector('[data-tab-pustaka="analisa"] >> text=Analisa (1)');

  // A cancelled save dialog writes nothing.
  const batal = jawabDialog(page, null);
  await page.click('[data-aksi="ekspor"]');
  assert.deepEqual(await batal, { pesan: "Simpan: Pustaka Poltevra (*.sqlite)", usulan: "Pustaka Poltevra.sqlite" });
  await page.waitForTimeout(50);
  assert.deepEqual(await kiriman(page, "pustaka.ekspor"), []);
  const jalur = path.join(page.h.folder, "Pustaka kantor.sqlite");
  const simpan = jawabDialog(page, jalur);
  await page.click('[data-aksi="ekspor"]');
  await simpan;
  await page.waitForSelector(`#toasts .toast >> text=Pustaka disimpan: ${jalur}`);
  assert.deepEqual(await kiriman(page, "pustaka.ekspor"), [{ jalur }]);

  // The exported file, merged into an emptied library, brings both back.
  await kosongkanPustaka(page);
  await bukaLayar(page, "pustaka");
  await page.waitForSelector('[data-tab-pustaka="analisa"] >> text=Analisa (0)');
  const isi = await readFile(jalur);
  await page.setInputFiles("#puImpor", { name: "Pustaka kantor.sqlite", mimeType: "application/vnd.sqlite3", buffer: isi });
  await page.waitForSelector("#toasts .toast >> text=1 analisa dan 1 komponen digabungkan (kode yang bentrok diberi nomor baru).");
  assert.deepEqual(await kiriman(page, "pustaka.impor"), [{ isi: isi.toString("base64") }]);
  await page.waitForSelector('[data-tab-pustaka="analisa"] >> text=Analisa (1)');

  // A file that is no library is refused with the engine's message.
  await page.setInputFiles("#puImpor", { name: "catatan.sqlite", mimeType: "application/vnd.sqlite3", buffer: Buffer.from("bukan pustaka") });
  const { pesan } = await tungguGagal(page, "pustaka.impor");
  await page.waitForSelector(`#toasts .toast.err >> text=${pesan}`);
  await page.context().close();
});

// A library file whose rows hold amounts no estimate can hold (written by
// hand or by an older version): the rest comes in, and each row left out is
// shown with its reason until the user closes the notice.
test("merging names the rows it left out and why", async () => {
  const page = await r.halaman("ck");
  await proyekContoh(page, { kosong: true });
  await kosongkanPustaka(page);
  await isiPustaka(page);
  const jalur = path.join(page.h.folder, "Pustaka rusak.sqlite");
  await mesin(page, "pustaka.ekspor", { jalur });
  const skrip =
    "import sqlite3, sys\n" +
    "db = sqlite3.connect(sys.argv[1])\n" +
    "db.execute(\"UPDATE komponen_pt SET harga = 1e16 WHERE nama LIKE 'Rumput gajah%'\")\n" +
    "db.execute(\"UPDATE analisa_pt_komp SET koef = 2500000 WHERE kode = 'L.04'\")\n" +
    "db.commit()\n";
  execFileSync("python3", ["-c", skrip, jalur]);
  const [{ kode: analisa }] = await mesin(page, "pustaka.daftar");
  const [{ kode: rumput }] = await mesin(page, "pustaka.komponen");

  await kosongkanPustaka(page);
  await bukaLayar(page, "pustaka");
  await page.waitForSelector('[data-tab-pustaka="analisa"] >> text=Analisa (0)');
  await page.setInputFiles("#puImpor", { name: "Pustaka rusak.sqlite", mimeType: "application/vnd.sqlite3", buffer: await readFile(jalur) });
  await page.waitForSelector(".modal >> text=Sebagian isi pustaka tidak digabungkan");
  assert.deepEqual(await page.locator(".modal .daftar-peringatan li").allTextContents(), [
    `harga komponen ${rumput} terlalu besar (paling besar 1.000.000.000.000.000).`,
    `koefisien L.04 pada analisa ${analisa} terlalu besar (paling besar 1.000.000).`,
  ]);
  const ringkas = await page.textContent(".modal .modal-isi p");
  await page.click(".modal .btn");
  await page.waitForSelector('[data-tab-pustaka="analisa"] >> text=Analisa (1)');

  // What the notice counts is what the library now holds.
  const semua = await mesin(page, "pustaka.daftar");
  const komponen = await mesin(page, "pustaka.komponen");
  assert.equal(ringkas, `${semua.length} analisa dan ${komponen.length} komponen digabungkan (kode yang bentrok diberi nomor baru).`);
  assert.deepEqual(komponen, []);
  await page.context().close();
});
