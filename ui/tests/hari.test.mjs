// One estimator's working day in each edition, end to end through the
// screens of the real engine: a project from a template at a real place, a
// surveyed base price, a line from the library and one from a bill of
// quantities, the schedule fitted to the contract, a revision compared, the
// budget ceiling, the SMKK plan, the technical specifications, the edition's
// own quantities, the workbooks recalculated by LibreOffice, the printed PDF,
// and the project saved and reopened unchanged. The steps live in
// bantu-hari.mjs; each asserts what the estimator sees against the engine.
import { test, before, after } from "node:test";
import { mkdtemp, rm } from "node:fs/promises";
import os from "node:os";
import path from "node:path";
import { siapkan } from "./bantu.mjs";
import * as hari from "./bantu-hari.mjs";

// A whole day on a loaded two-core machine; its workbook check may wait
// behind other test files' LibreOffice runs, which go one at a time.
const SEHARI = 20 * 60_000;

// Per edition: the project, the resource priced from a shop survey, the
// library search, the line of the owner's bill of quantities, the contract
// weeks, the changed volume of the revision and the budget document.
const HARI = [
  {
    judul: "cipta karya: ruang kelas baru di Kabupaten Lumajang",
    edisi: "ck",
    nama: "Pembangunan Ruang Kelas Baru SDN Tompokersan 02",
    provinsi: "Jawa Timur",
    kota: "Kab. Lumajang",
    contoh: "rkb",
    smkkLain: [],
    harga: {
      pola: /^Semen Portland$/,
      sumber: [
        { nama: "TB Sumber Rejeki, Jl. Panglima Sudirman, Lumajang", harga: "1.340", tanggal: "Januari 2026" },
        { nama: "UD Bangun Jaya, Jl. Gajah Mada, Lumajang", harga: "1.380", tanggal: "Januari 2026" },
      ],
    },
    ahsp: { q: "plesteran 1 sp : 3", kode: "3.7.3", volume: "86,4", bagian: "Pekerjaan Dinding dan Plesteran" },
    boq: { bagian: "PEKERJAAN HALAMAN", baris: [{ uraian: "Pemasangan paving block tebal 6 cm", satuan: "m2", volume: "120" }] },
    jadwal: { minggu: 18 },
    revisi: { catatan: "diserahkan ke PPK Dinas Pendidikan Kab. Lumajang untuk reviu", volume: "96,8" },
    pagu: { sumber: "DPA Dinas Pendidikan Kab. Lumajang TA 2026" },
  },
  {
    judul: "bina marga: pelapisan ulang jalan di Kabupaten Semarang",
    edisi: "bm",
    nama: "Rehabilitasi Jalan Ruas Ambarawa - Bandungan",
    provinsi: "Jawa Tengah",
    kota: "Kab. Semarang",
    contoh: "bm-ovl",
    smkkLain: [],
    harga: {
      pola: /^Semen$/,
      sumber: [
        { nama: "TB Karya Mandiri, Jl. Jenderal Sudirman, Ambarawa", harga: "1.380", tanggal: "Februari 2026" },
        { nama: "TB Sinar Baru, Jl. Raya Bandungan", harga: "1.420", tanggal: "Februari 2026" },
      ],
    },
    ahsp: { q: "laston lapis aus", kode: "6.3.(4a1)", volume: "245,6", bagian: "Divisi 6 – Perkerasan Aspal" },
    boq: {
      bagian: "DIVISI 9. PEKERJAAN HARIAN DAN PEKERJAAN LAIN-LAIN",
      baris: [{ uraian: "Marka jalan termoplastik pada simpang Bandungan", satuan: "m2", volume: "96" }],
    },
    // The template's crews give its 18 contract weeks, within the 28 agreed here.
    jadwal: { minggu: 28, contohMuat: true },
    revisi: { catatan: "diserahkan ke PPK Bidang Bina Marga DPU Kab. Semarang", volume: "262,4" },
    pagu: { sumber: "DPA DPU Kab. Semarang TA 2026" },
  },
  {
    judul: "sumber daya air: saluran irigasi di Kabupaten Banjar",
    edisi: "sda",
    nama: "Pembangunan Saluran Irigasi D.I. Riam Kanan",
    provinsi: "Kalimantan Selatan",
    kota: "Kab. Banjar",
    contoh: "sda-saluran",
    smkkLain: ["Pekerjaan Penerapan SMKK"],
    // The dewatering pump's hire is surveyed at local rental shops.
    harga: {
      pola: /^Pompa air \(D\) 2 KW/,
      sumber: [
        { nama: "CV Tirta Borneo Teknik, Jl. A. Yani km 36, Martapura", harga: "26.000", tanggal: "Maret 2026" },
        { nama: "UD Sumber Makmur, Pasar Martapura", harga: "28.500", tanggal: "Maret 2026" },
      ],
    },
    ahsp: { q: "siaran", kode: "A.1.02.3a.1", volume: "180", bagian: "Pekerjaan Saluran" },
    boq: {
      bagian: "PEKERJAAN PASANGAN",
      baris: [{ uraian: "Pasangan batu dengan mortar tipe M untuk dinding saluran", satuan: "m3", volume: "64,5" }],
    },
    // Large manual earthworks: the template carries the many crews per item its contract needs.
    jadwal: { minggu: 116, contohMuat: true },
    revisi: { catatan: "diserahkan ke PPK Irigasi dan Rawa Kalimantan Selatan", volume: "210" },
    pagu: { sumber: "DIPA BWS Kalimantan III TA 2026" },
  },
];

let r;
let folder;
before(async () => {
  r = await siapkan();
  folder = await mkdtemp(path.join(os.tmpdir(), "poltevra-hari-"));
});
after(async () => {
  await r?.tutup();
  if (folder) await rm(folder, { recursive: true, force: true });
});

for (const data of HARI) {
  test(data.judul, { timeout: SEHARI }, async () => {
    const page = await r.halaman(data.edisi);
    page.setDefaultTimeout(30_000);
    const ctx = { ...data, folder: await mkdtemp(path.join(folder, data.edisi + "-")) };
    await hari.buatProyek(page, ctx);
    await hari.aturHarga(page, ctx);
    await hari.tambahDariAhsp(page, ctx);
    await hari.imporBoq(page, ctx);
    await hari.jadwalKontrak(page, ctx);
    await hari.revisiBanding(page, ctx);
    await hari.aturPagu(page, ctx);
    await hari.isiSmkk(page, ctx);
    await hari.susunRks(page, ctx);
    await hari.langkahEdisi(page, ctx);
    await hari.eksporBuku(page, ctx);
    await hari.cetakPdf(page, ctx);
    await hari.simpanBukaLagi(page, ctx);
    hari.tanpaGalat(page);
    await page.context().close();
  });
}
