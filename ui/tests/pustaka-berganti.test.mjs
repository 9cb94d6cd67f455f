// A road project saved by the library before the annex codes: opening it
// names every stored resource that left a code the library now gives to
// another resource, once.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import path from "node:path";
import { siapkan, mesin, jawabDialog, teksToast } from "./bantu.mjs";

let r;
before(async () => {
  r = await siapkan();
});
after(async () => {
  await r.tutup();
});

// "Pasangan Batu dengan Mortar" as the old library stored it: M02 was sand, M04 stone.
const KOMPONEN_LAMA = [
  ["L01", "Pekerja", "jam", "A", 5.71429, 15000],
  ["L02", "Tukang", "jam", "A", 1.42857, 20000],
  ["L03", "Mandor", "jam", "A", 0.714286, 25000],
  ["M04", "Batu Kali", "m3", "B", 1.236, 310000],
  ["M12", "Semen Portland", "kg", "B", 171, 1600],
  ["M02", "Pasir Pasang", "m3", "B", 0.546, 240000],
  ["M170", "Air", "liter", "B", 65, 60],
  ["E06", "Concrete Mixer", "jam", "C", 0.100402, 95000],
];

function tulisKodeLama(jalur) {
  const skrip = `
import json, sqlite3, sys
db = sqlite3.connect(sys.argv[1])
(pid,) = db.execute("SELECT id FROM proyek").fetchone()
db.execute("DELETE FROM ahsp_komp WHERE ahsp_kode = '2.2.(1)'")
db.execute("DELETE FROM harga")
for urut, (kode, nama, satuan, jenis, koef, harga) in enumerate(json.loads(sys.argv[2])):
    db.execute("INSERT INTO harga(proyek_id, kode, nama, satuan, jenis, harga, sumber, diubah) VALUES (?,?,?,?,?,?,'Diisi pengguna','')",
               (pid, kode, nama, satuan, jenis, harga))
    db.execute("INSERT INTO ahsp_komp(proyek_id, ahsp_kode, urut, kode, koef) VALUES (?, '2.2.(1)', ?, ?, ?)", (pid, urut, kode, koef))
db.execute("UPDATE proyek SET pustaka = 'BM-2026.2'")
db.commit()
`;
  execFileSync("python3", ["-c", skrip, jalur, JSON.stringify(KOMPONEN_LAMA)]);
}

async function bukaLewatPita(page, jalur) {
  const dialog = jawabDialog(page, jalur);
  await page.keyboard.press("Control+O");
  await dialog;
  await page.waitForSelector("body:not(.no-project) #layar[data-layar=rab]");
}

test("an old road file names the resources moved off codes the library now gives to others, once", async () => {
  const page = await r.halaman("bm");
  const jalur = path.join(page.h.folder, "Jalan Cikalong lama.poltevrabm");
  await mesin(page, "berkas.baru", { nama: "Jalan Cikalong", lokasi: "Kota Bandung", paksa: true });
  const bagian = (await mesin(page, "bagian.tambah", { nama: "DIVISI 2 DRAINASE" })).id;
  await mesin(page, "item.tambah", { bagian_id: bagian, kode: "2.2.(1)", volume: 12 });
  await mesin(page, "berkas.simpan", { jalur });
  await mesin(page, "berkas.tutup", { paksa: true });
  tulisKodeLama(jalur);
  await page.reload();
  await page.waitForSelector("body[data-siap]");

  await bukaLewatPita(page, jalur);
  await page.waitForSelector(".modal");
  assert.equal(await page.textContent(".modal-judul"), "Pustaka AHSP berganti");
  const isi = await page.textContent(".modal-isi");
  assert.match(isi, /^Pustaka AHSP berganti dari BM-2026\.2 ke BM-/);
  const butir = await page.$$eval(".modal-isi li", (li) => li.map((x) => x.textContent));
  assert.ok(butir.includes("M02 Pasir Pasang (m3) → M02-lama; M02 kini Batu Kali."), butir.join("\n"));
  assert.ok(butir.includes("M04 Batu Kali (m3) → M02."), butir.join("\n"));
  assert.ok(!butir.some((b) => b.startsWith("E06 ")), "the mixer is the same resource, only spelt in capitals");
  await page.keyboard.press("Escape");
  await page.waitForSelector(".modal", { state: "detached" });

  // The estimate is the one the file held: stone and sand at their own prices.
  const harga = await mesin(page, "harga.daftar", { proyek_id: (await mesin(page, "berkas.status")).proyek.id });
  const per = Object.fromEntries(harga.harga.map((h) => [h.kode, [h.nama, h.harga]]));
  assert.deepEqual([per["M02"], per["M02-lama"]], [["Batu Kali", 310000], ["Pasir Pasang", 240000]]);

  // Saved, the file opens without telling again.
  await page.keyboard.press("Control+S");
  await page.waitForSelector("#toasts .toast >> text=Tersimpan");
  await mesin(page, "berkas.tutup", { paksa: true });
  await page.reload();
  await page.waitForSelector("body[data-siap]");
  await bukaLewatPita(page, jalur);
  assert.equal(await page.$(".modal"), null);
  assert.doesNotMatch((await teksToast(page)).join("\n"), /Pustaka AHSP/);
  await page.context().close();
});
