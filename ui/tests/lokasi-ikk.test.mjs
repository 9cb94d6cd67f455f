// A project started from a template before its place is chosen: the engine
// says what is missing (a place outside the table, or none, has no index);
// typing the index on "Data proyek" offers to compute the reference prices
// again, as one undo step.
import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { siapkan, mesin, tungguKiriman } from "./bantu.mjs";
import { bukaLayar } from "./bantu-rab.mjs";

const NAMA = "Pembangunan Gedung Kantor Otorita Ibu Kota Nusantara";

let uji;

before(async () => {
  uji = await siapkan();
});

after(async () => {
  await uji?.tutup();
});

const hargaPekerja = async (page) => (await mesin(page, "harga.daftar")).harga.find((h) => h.kode === "L.01");

describe("proyek tanpa IKK", () => {
  it("lokasi belum dipilih: pesan yang kurang, IKK diketik lalu harga acuan dihitung ulang satu langkah urung", async () => {
    const page = await uji.halaman("ck");
    page.setDefaultTimeout(30_000);
    await page.keyboard.press("Control+N");
    await page.waitForSelector(".modal #pbNama");
    // The authority area of the new capital is no regency or city of the list:
    // the province is chosen, the place left open.
    await page.selectOption("#pbProv", "Kalimantan Timur");
    await page.selectOption("#pbContoh", "rkb");
    await page.fill("#pbNama", NAMA);
    await page.click(".modal .btn.utama");

    // The notice says what is missing and how many prices are left at 0.
    await page.waitForFunction(() =>
      [...document.querySelectorAll("#toasts .toast")].some((t) => t.textContent.startsWith("Lokasi proyek belum dipilih")),
    );
    const pesan = await page.$$eval("#toasts .toast", (t) => t.map((x) => x.textContent).join(" | "));
    assert.match(pesan, /Lokasi proyek belum dipilih dan IKK belum diisi, jadi harga acuan belum dihitung \(\d+ harga dasar masih 0\)\. Isi IKK proyek di Data proyek/);
    assert.equal((await hargaPekerja(page)).harga, 0);
    assert.equal((await mesin(page, "berkas.status")).proyek.provinsi, "Kalimantan Timur");

    // The index typed as an estimator types it; the prices follow on request.
    await bukaLayar(page, "proyek");
    assert.equal(await page.isDisabled('input[data-k="ikk"]'), false);
    assert.equal(await page.textContent('input[data-k="ikk"] + small'), "Isi bila lokasi tidak ada di daftar (IKK BPS, Kota Surabaya = 100).");
    const ikk = page.locator('input[data-k="ikk"]');
    await ikk.fill("104,5");
    await ikk.press("Enter");
    await page.waitForSelector('.modal h2:text-is("IKK proyek diganti")');
    assert.match(await page.textContent(".modal .modal-isi"), /IKK proyek sekarang 104,50\. Hitung ulang harga acuan/);
    await page.screenshot({ path: "/tmp/ikk-tanpa-lokasi.png" });
    await page.click('.modal .modal-kaki button:text-is("Hitung ulang harga")');
    await tungguKiriman(page, "harga.otomatis");
    await page.waitForFunction(async () => (await window.poltevra.panggil("harga.daftar", {})).harga.some((h) => h.harga > 0));
    const pekerja = await hargaPekerja(page);
    assert.ok(pekerja.harga > 0);
    assert.equal(pekerja.sumber, "Harga acuan × IKK lokasi proyek (104,5) ÷ 100");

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
