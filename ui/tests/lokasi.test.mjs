// A project in Kota Medan made through the new-project dialog: the table's
// index (BPS 2025) is shown and used, the project opens priced, its place and
// province are kept on "Data proyek", and the place is printed on the cover
// of the PDF document and in the exported workbook.
import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { execFile } from "node:child_process";
import { mkdtemp, rm } from "node:fs/promises";
import os from "node:os";
import path from "node:path";
import { promisify } from "node:util";
import { siapkan, mesin, jawabDialog, tungguKiriman } from "./bantu.mjs";
import { bukaLayar } from "./bantu-rab.mjs";

const jalankan = promisify(execFile);
const NAMA = "Pembangunan Ruang Kelas Baru SD Negeri 060843 Medan";

let uji;
let folder;

before(async () => {
  uji = await siapkan();
  folder = await mkdtemp(path.join(os.tmpdir(), "poltevra-lokasi-"));
});

after(async () => {
  await uji?.tutup();
  if (folder) await rm(folder, { recursive: true, force: true });
});

async function statusProyek(page) {
  const s = await mesin(page, "berkas.status");
  return { lokasi: s.proyek.lokasi, provinsi: s.proyek.provinsi, ikk: s.ikk_efektif };
}

// The visible choice of a select, as the user reads it.
const pilihan = (page, sel) => page.$eval(sel, (s) => s.selectedOptions[0]?.textContent ?? "");

describe("lokasi dengan IKK tabel", () => {
  it("Kota Medan: IKK 93,52 dari tabel, proyek langsung berharga, lokasi dan provinsi tetap, tercetak di sampul PDF dan buku kerja", async () => {
    const page = await uji.halaman("ck");
    page.setDefaultTimeout(30_000);
    await page.keyboard.press("Control+N");
    await page.waitForSelector(".modal #pbNama");
    await page.fill("#pbNama", NAMA);
    await page.selectOption("#pbProv", "Sumatera Utara");
    const kota = await page.$$eval("#pbKota option", (o) => o.map((x) => x.textContent));
    assert.ok(kota.includes("Kota Medan · IKK 93,52"), kota.join(" | "));
    assert.ok(!kota.some((k) => k.endsWith("IKK belum ada")), kota.join(" | "));
    assert.equal(await page.isDisabled("#pbIkk"), true, "IKK diminta sebelum lokasi dipilih");
    await page.selectOption("#pbKota", "Kota Medan");
    assert.equal(await page.textContent("#pbIkkKet"), "IKK 93,52 dari tabel untuk Kota Medan (IKK BPS, Kota Surabaya = 100).");
    assert.equal(await page.isDisabled("#pbIkk"), true, "IKK diminta padahal tabel memuatnya");
    await page.selectOption("#pbContoh", "rkb");
    await page.fill("#pbNama", NAMA);
    await page.click(".modal .btn.utama");
    await page.waitForSelector("body:not(.no-project) #layar[data-layar]");
    assert.deepEqual(await statusProyek(page), { lokasi: "Kota Medan", provinsi: "Sumatera Utara", ikk: 93.52 });
    // Opened priced: no notice of a missing index, and the prices copied from
    // the library are the reference prices × 93,52 ÷ 100.
    assert.equal(await page.isVisible('.modal h2:text-is("Harga acuan belum dihitung")'), false);
    const harga = await mesin(page, "harga.daftar");
    const otomatis = harga.harga.filter((h) => h.otomatis === true);
    assert.ok(otomatis.length > 0 && otomatis.every((h) => h.harga > 0), JSON.stringify(harga.harga.slice(0, 3)));
    const pekerja = harga.harga.find((h) => h.kode === "L.01");
    assert.equal(pekerja?.sumber, "Harga acuan × IKK Kota Medan (93,52) ÷ 100");
    assert.ok(pekerja.harga > 0);
    await page.screenshot({ path: "/tmp/ikk-medan-rab.png" });

    // "Data proyek" shows the place, asks for the index and keeps both when left.
    for (let kali = 0; kali < 2; kali++) {
      await bukaLayar(page, "proyek");
      assert.equal(await pilihan(page, 'select[data-peran="provinsi"]'), "Sumatera Utara");
      assert.equal(await pilihan(page, 'select[data-k="lokasi"]'), "Kota Medan · IKK 93,52");
      assert.equal(await page.isDisabled('input[data-k="ikk"]'), true);
      assert.equal(await page.inputValue('input[data-k="ikk"]'), "93,52");
      assert.equal(await page.textContent('input[data-k="ikk"] + small'), "IKK 93,52 dari tabel untuk Kota Medan (IKK BPS, Kota Surabaya = 100).");
      await bukaLayar(page, "rab");
    }
    // A province chosen on its own is kept too; its places are offered.
    await bukaLayar(page, "proyek");
    await page.selectOption('select[data-peran="provinsi"]', "Aceh");
    await tungguKiriman(page, "proyek.ubah");
    await page.waitForFunction(async () => (await window.poltevra.panggil("berkas.status", {})).proyek.provinsi === "Aceh");
    await bukaLayar(page, "rab");
    await bukaLayar(page, "proyek");
    assert.equal(await pilihan(page, 'select[data-peran="provinsi"]'), "Aceh");
    assert.equal(await pilihan(page, 'select[data-k="lokasi"]'), "— pilih kabupaten/kota —");
    await mesin(page, "proyek.ubah", { lokasi: "Kota Medan" });
    assert.deepEqual(await statusProyek(page), { lokasi: "Kota Medan", provinsi: "Sumatera Utara", ikk: 93.52 });

    // The cover page of the printed document.
    await mesin(page, "cetak.atur", { kertas: "a4", dokumen: ["sampul", "pengesahan", "rekap"], jenis: "ee" });
    await bukaLayar(page, "laporan");
    await page.waitForSelector(".pratinjau section.sec");
    await page.evaluate(() => (window.print = () => (window.__dicetak = 1)));
    await page.click('[data-aksi="cetak"]');
    if ((await mesin(page, "berkas.status")).belum_berharga > 0) await page.click('.modal button:text-is("Tetap cetak")');
    await page.waitForFunction(() => window.__dicetak === 1);
    const pdf = path.join(folder, "medan.pdf");
    await page.pdf({ path: pdf, preferCSSPageSize: true, printBackground: true });
    const { stdout: sampul } = await jalankan("pdftotext", ["-layout", "-f", "1", "-l", "1", pdf, "-"]);
    assert.match(sampul.replace(/\s+/g, " "), /Kota Medan/);
    const { stdout: sah } = await jalankan("pdftotext", ["-layout", "-f", "2", "-l", "2", pdf, "-"]);
    assert.match(sah.replace(/\s+/g, " "), /Kota Medan, Sumatera Utara/);

    // The workbook, exported from the same screen.
    const jalur = path.join(folder, "RAB Medan");
    const dialog = jawabDialog(page, jalur);
    await page.click('[data-aksi="excel"]');
    await dialog;
    await page.waitForFunction(() => [...document.querySelectorAll("#toasts .toast")].some((t) => t.textContent.startsWith("Excel tersimpan")));
    const { stdout: teks } = await jalankan("unzip", ["-p", `${jalur}.xlsx`, "xl/sharedStrings.xml"], { maxBuffer: 32 * 1024 * 1024 });
    assert.ok(teks.includes("Lokasi    : Kota Medan"), "buku kerja tidak menyebut Kota Medan");
    assert.deepEqual(page.galat, []);
    await page.context().close();
  });
});

// Places whose names are written in more than one way: the spelling an
// estimator types (as the decree or the BPS index table writes it) finds the listed place, and
// the new-project dialog offers that place under its province, so the
// project gets the province and the table's index either way.
describe("ejaan nama tempat", () => {
  const TEMPAT = [
    ["Kab. Batang Hari", "Jambi", 87.83],
    ["Kota Palangka Raya", "Kalimantan Tengah", 100.8],
    ["Kabupaten Timor Tengah Selatan", "Nusa Tenggara Timur", 87.93],
    ["Kabupaten Toli-toli", "Sulawesi Tengah", 90.17],
    ["Kab. Pegunungan Bintang", "Papua Pegunungan", 299.88],
    ["Kab. Kepulauan Siau Tagulandang Biaro", "Sulawesi Utara", 112.2],
  ];
  for (const [ejaan, provinsi, ikk] of TEMPAT) {
    it(`${ejaan}: ditemukan dengan provinsi dan IKK-nya, diketik maupun dipilih di dialog proyek baru`, async () => {
      const page = await uji.halaman("ck");
      await mesin(page, "berkas.baru", { nama: "Rehabilitasi Puskesmas", lokasi: ejaan, paksa: true });
      const diketik = await statusProyek(page);
      assert.deepEqual({ provinsi: diketik.provinsi, ikk: diketik.ikk }, { provinsi, ikk }, ejaan);
      const nama = diketik.lokasi;

      await page.keyboard.press("Control+N");
      await page.waitForSelector(".modal #pbNama");
      await page.fill("#pbNama", "Rehabilitasi Puskesmas Rawat Inap");
      await page.selectOption("#pbProv", provinsi);
      const label = await page.$$eval("#pbKota option", (o) => o.map((x) => [x.value, x.textContent]));
      const opsi = label.find(([v]) => v === nama);
      assert.ok(opsi, `${ejaan} → ${nama}: ${label.map((x) => x[1]).join(" | ")}`);
      assert.equal(opsi[1], ikk === null ? `${nama} · IKK belum ada` : `${nama} · IKK ${ikk.toLocaleString("id-ID", { minimumFractionDigits: 2 })}`);
      await page.selectOption("#pbKota", nama);
      assert.equal(await page.isDisabled("#pbIkk"), ikk !== null);
      await page.click(".modal .btn.utama");
      await page.waitForFunction(async () => (await window.poltevra.panggil("berkas.status", {})).proyek.nama === "Rehabilitasi Puskesmas Rawat Inap");
      assert.deepEqual(await statusProyek(page), { lokasi: nama, provinsi, ikk });
      assert.deepEqual(page.galat, []);
      await page.context().close();
    });
  }
});
