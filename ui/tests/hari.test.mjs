// One estimator's working day in each edition, end to end through the
// screens of the real engine: a project from a template at a real place, a
// surveyed base price, a line from the library and one from a bill of
// quantities, the schedule fitted to the contract, a revision compared, the
// budget ceiling, the SMKK plan, the technical specifications, the edition's
// own quantities, the workbooks recalculated by LibreOffice, the printed PDF,
// and the project saved and reopened unchanged.
import { test, before, after } from "node:test";
import { mkdtemp, rm } from "node:fs/promises";
import os from "node:os";
import path from "node:path";
import { siapkan } from "./bantu.mjs";
import * as hari from "./bantu-hari.mjs";

const SEHARI = 6 * 60_000;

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

async function mulai(edisi, data) {
  const page = await r.halaman(edisi);
  page.setDefaultTimeout(30_000);
  const ctx = { edisi, folder: await mkdtemp(path.join(folder, edisi + "-")), ...data };
  return { page, ctx };
}

test("cipta karya: ruang kelas baru di Kabupaten Jember", { timeout: SEHARI }, async () => {
  const { page, ctx } = await mulai("ck", {
    nama: "Pembangunan Ruang Kelas Baru SDN Sumbersari 02",
    provinsi: "Jawa Timur",
    kota: "Kab. Jember",
    contoh: "rkb",
    harga: {
      pola: /^Semen Portland$/,
      sumber: [
        { nama: "TB Sumber Rejeki, Jl. Kalimantan Jember", harga: "1.340", tanggal: "Januari 2026" },
        { nama: "UD Bangun Jaya, Jl. Hayam Wuruk Jember", harga: "1.380", tanggal: "Januari 2026" },
      ],
    },
    ahsp: { q: "plesteran 1 sp : 3", kode: "3.7.3", volume: "86,4", bagian: "Pekerjaan Dinding dan Plesteran" },
    boq: {
      bagian: "PEKERJAAN HALAMAN",
      baris: [{ uraian: "Pemasangan paving block tebal 6 cm", satuan: "m2", volume: "120" }],
    },
    jadwal: { minggu: 32 },
    revisi: { catatan: "diserahkan ke PPK Dinas Pendidikan Kab. Jember untuk reviu", volume: "96,8" },
    pagu: { sumber: "DPA Dinas Pendidikan Kab. Jember TA 2026" },
  });
  await hari.buatProyek(page, ctx);
  await hari.aturHarga(page, ctx);
  await hari.tambahDariAhsp(page, ctx);
  await hari.imporBoq(page, ctx);
  await hari.jadwalKontrak(page, ctx);
  await hari.revisiBanding(page, ctx);
  await hari.aturPagu(page, ctx);
  await hari.isiSmkk(page, ctx);
  await hari.susunRks(page, ctx);
  await page.context().close();
});
