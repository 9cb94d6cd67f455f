// A project in a place without a published index (Kota Medan), made from a
// template without an index: the engine says what is missing; typing the
// index on "Data proyek" offers to compute the reference prices again, as
// one undo step.
import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { siapkan, mesin, tungguKiriman } from "./bantu.mjs";
import { bukaLayar } from "./bantu-rab.mjs";

const NAMA = "Pembangunan Ruang Kelas Baru SD Negeri 060843 Medan";

let uji;

before(async () => {
  uji = await siapkan();
});

after(async () => {
  await uji?.tutup();
});

const hargaPekerja = async (page) => (await mesin(page, "harga.daftar")).harga.find((h) => h.kode === "L.01");

describe("lokasi tanpa IKK terbitan", () => {
  it("Kota Medan tanpa IKK: pesan yang kurang, IKK diketik lalu harga acuan dihitung ulang satu langkah urung", async () => {
    const page = await uji.halaman("ck");
    page.setDefaultTimeout(30_000);
    await page.keyboard.press("Control+N");
    await page.waitForSelector(".modal #pbNama");
    await page.fill("#pbNama", NAMA);
    await page.selectOption("#pbProv", "Sumatera Utara");
    await page.selectOption("#pbKota", "Kota Medan");
    await page.selectOption("#pbContoh", "rkb");
    await page.fill("#pbNama", NAMA);
    await page.click(".modal .btn.utama");

    // The notice names the place and the prices left at 0.
    await page.waitForSelector('.modal h2:text-is("Harga acuan belum dihitung")');
    const pesan = await page.textContent(".modal .daftar-peringatan li");
    assert.match(pesan, /^IKK Kota Medan belum terbit di tabel IKK BPS, jadi harga acuan belum dihitung \(\d+ harga dasar masih 0\)\. Isi IKK proyek di Data proyek/);
    await page.screenshot({ path: "/tmp/q4b-medan-pesan.png" });
    await page.click('.modal .modal-kaki button:text-is("Tutup")');
    assert.equal((await hargaPekerja(page)).harga, 0);

    // The index typed as an estimator types it; the prices follow on request.
    await bukaLayar(page, "proyek");
    const ikk = page.locator('input[data-k="ikk"]');
    await ikk.fill("104,5");
    await ikk.press("Enter");
    await page.waitForSelector('.modal h2:text-is("IKK proyek diganti")');
    assert.match(await page.textContent(".modal .modal-isi"), /IKK proyek sekarang 104,50\. Hitung ulang harga acuan/);
    await page.screenshot({ path: "/tmp/q4b-medan-ikk.png" });
    await page.click('.modal .modal-kaki button:text-is("Hitung ulang harga")');
    await tungguKiriman(page, "harga.otomatis");
    await page.waitForFunction(async () => (await window.poltevra.panggil("harga.daftar", {})).harga.some((h) => h.harga > 0));
    const pekerja = await hargaPekerja(page);
    assert.ok(pekerja.harga > 0);
    assert.equal(pekerja.sumber, "Harga acuan × IKK Kota Medan (104,5) ÷ 100");

    // One undo takes the prices back and leaves the typed index.
    const status = await mesin(page, "berkas.status");
    assert.equal(status.urung_label, "Isi harga otomatis");
    await mesin(page, "urungkan");
    assert.equal((await hargaPekerja(page)).harga, 0);
    assert.equal((await mesin(page, "berkas.status")).ikk_efektif, 104.5);
    assert.deepEqual(page.galat, []);
    await page.context().close();
  });
});
