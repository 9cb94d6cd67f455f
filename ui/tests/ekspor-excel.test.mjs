// One number everywhere, in the real browser against the real engine: a
// template project of each edition is shown on the estimate screen, printed
// from the reports screen to a PDF, and exported there as a workbook that
// headless LibreOffice recalculates. The screen's section totals, Jumlah,
// PPN, total and rounded total are the PDF's and the recalculated
// workbook's, each section is the sum of the lines shown above it, and every
// formula of the workbook recalculates to the figure the engine wrote.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { mkdtemp, readFile, rm, stat } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';
import { siapkan, mesin, jawabDialog, teksToast } from './bantu.mjs';
import { bukaLayar } from './bantu-rab.mjs';
import { barisDokumen, cetakLaporan, kataBerletak } from './bantu-cetak.mjs';
import { KUNCI_LO, soffice } from './bantu-lo.mjs';

const jalankan = promisify(execFile);
const ALAT_BUKU = path.join(path.dirname(fileURLToPath(import.meta.url)), '..', '..', 'inti', 'tests', 'alat');

// A two-storey house, a prestressed bridge and a weir whose analyses hold
// coefficients of more than six decimals, priced for Kota Bandung.
const PROYEK = [
  { edisi: 'ck', contoh: 'r2', nama: 'Rumah Dinas Kepala Puskesmas Cicendo', lokasi: 'Kota Bandung' },
  { edisi: 'bm', contoh: 'bm-jmb', nama: 'Penggantian Jembatan Cikapundung', lokasi: 'Kota Bandung' },
  { edisi: 'sda', contoh: 'sda-bendung', nama: 'Pembangunan Bendung Cikapundung', lokasi: 'Kota Bandung' },
];

let uji;
let folder;

before(async () => {
  uji = await siapkan();
  folder = await mkdtemp(path.join(os.tmpdir(), 'poltevra-ekspor-excel-'));
});

after(async () => {
  await uji?.tutup();
  if (folder) await rm(folder, { recursive: true, force: true });
});

// "1.643.751.553" → 1643751553
const rupiah = (t) => Number(String(t).replace(/^Rp\s*/, '').replace(/\./g, '').replace(',', '.'));

// The estimate as the screen shows it: each section's lines and total, and the closing table.
async function bacaLayar(page) {
  await bukaLayar(page, 'rab');
  await page.waitForSelector('#rabBadan tr.baris-bagian');
  const bagian = await page.$$eval('#rabBadan tr.baris-bagian', (tr) =>
    tr.map((b) => ({
      no: b.querySelector('td.no').textContent,
      nama: b.querySelector('input').value,
      jumlah: b.querySelector('td.angka:last-child').textContent,
      baris: [...document.querySelectorAll(`#rabBadan tr.baris-item[data-bagian="${b.dataset.id}"] td.angka:last-child`)].map((t) => t.textContent),
    })),
  );
  const penutup = Object.fromEntries(await page.$$eval('.rab-total tr', (tr) => tr.map((t) => [t.cells[0].textContent, t.cells[1].textContent])));
  const status = /Total Rp ([\d.]+)/.exec(await page.textContent('#status'))?.[1];
  return { bagian, penutup, status };
}

// The printed detailed estimate: its section totals ("Jumlah <section>") and closing lines, in order.
async function bacaPdf(page, judul, berkas) {
  const baris = barisDokumen(await kataBerletak(await cetakLaporan(page, berkas)));
  const awal = baris.findIndex((b) => b.teks.endsWith(judul));
  assert.ok(awal >= 0, `judul "${judul}" tidak tercetak`);
  const hasil = { bagian: [], penutup: {} };
  for (const b of baris.slice(awal + 1)) {
    const m = /^(Jumlah total|Jumlah|PPN [\d,]+%|Dibulatkan) ([\d.]+)$/.exec(b.teks);
    if (m) {
      hasil.penutup[m[1].startsWith('PPN') ? 'PPN' : m[1]] = m[2];
      if (m[1].startsWith('PPN')) hasil.labelPpn = m[1];
      if (m[1] === 'Dibulatkan') break;
    } else if (b.teks.startsWith('Jumlah ')) hasil.bagian.push(b.kata.at(-1).t);
  }
  return hasil;
}

// The workbook recalculated by LibreOffice with the engine tests' checker:
// formulas whose recalculated value differs from the cached one, the RAB
// sheet's section and closing rows, the summary's rounded total and the
// first sheet's texts.
const SKRIP_BUKU = `
import json, os, sys, tempfile
sys.path.insert(0, sys.argv[1])
import periksa_buku as p
buku, soffice, kunci = sys.argv[2], sys.argv[3], sys.argv[4]
with tempfile.TemporaryDirectory(prefix="poltevra-buku-") as tmp:
    _, gagal = p.ke_fods(soffice, [buku], tmp, tmp, kunci)
    if gagal:
        sys.exit(gagal)
    nilai = p.nilai_ods(os.path.join(tmp, os.path.splitext(os.path.basename(buku))[0] + ".fods"))
salah = p.beda(p.rumus_tersimpan(buku), nilai)
def sel(lembar, b, k):
    return nilai[lembar].get((b, k), ("", ""))[1]
rab = [[sel("RAB", b, 0), sel("RAB", b, 1), float(v)] for (b, k), (j, v) in sorted(nilai["RAB"].items()) if k == 6 and j == "angka"]
rekap = {sel("Rekap", b, 1): float(v) for (b, k), (j, v) in nilai["Rekap"].items() if k == 2 and j == "angka"}
pertama = [v for (j, v) in list(nilai.values())[0].values() if j == "teks"]
print(json.dumps({"salah": salah, "rab": rab, "rekap": rekap, "pertama": pertama}))
`;


async function eksporBuku(page, jalur) {
  await bukaLayar(page, 'laporan');
  const dialog = jawabDialog(page, jalur);
  await page.click('[data-aksi="excel"]');
  const { pesan } = await dialog;
  assert.equal(pesan, 'Simpan: Buku kerja Excel (*.xlsx)');
  await page.waitForFunction(() => [...document.querySelectorAll('#toasts .toast')].some((t) => t.textContent.startsWith('Excel tersimpan')));
  const berkas = `${jalur}.xlsx`;
  assert.deepEqual(await teksToast(page), [`Excel tersimpan: ${berkas}`]);
  assert.ok((await stat(berkas)).size > 10_000);
  assert.equal((await readFile(berkas)).subarray(0, 4).toString('binary'), 'PK\u0003\u0004');
  return berkas;
}

describe('satu angka di layar, kertas, dan Excel', () => {
  for (const p of PROYEK) {
    it(`${p.edisi} ${p.contoh}: jumlah bagian dan total layar = PDF = buku kerja yang dihitung ulang LibreOffice`, async () => {
      const page = await uji.halaman(p.edisi);
      page.setDefaultTimeout(60_000);
      await mesin(page, 'berkas.baru', { nama: p.nama, lokasi: p.lokasi, contoh: p.contoh, paksa: true });
      const rab = await mesin(page, 'proyek.hitung');

      // The screen: each section the sum of its lines, the closing table from the sections.
      const layar = await bacaLayar(page);
      assert.equal(layar.bagian.length, rab.bagian.length);
      for (const b of layar.bagian)
        assert.equal(rupiah(b.jumlah), b.baris.reduce((s, x) => s + rupiah(x), 0), `${b.no} ${b.nama}`);
      const jumlah = layar.bagian.reduce((s, b) => s + rupiah(b.jumlah), 0);
      // Priced: most sections carry an amount, and at least one does not end in thousands.
      assert.ok(layar.bagian.filter((b) => rupiah(b.jumlah) > 0).length >= layar.bagian.length / 2, JSON.stringify(layar.bagian.map((b) => b.jumlah)));
      assert.ok(layar.bagian.some((b) => rupiah(b.jumlah) % 1000 !== 0));
      assert.equal(rupiah(layar.penutup.Jumlah), jumlah);
      const [labelPpn, teksPpn] = Object.entries(layar.penutup).find(([k]) => k.startsWith('PPN'));
      const ppn = rupiah(teksPpn);
      assert.equal(ppn, Math.round((jumlah * rab.ppn_persen) / 100));
      assert.equal(rupiah(layar.penutup['Jumlah total']), jumlah + ppn);
      assert.equal(rupiah(layar.penutup.Dibulatkan), Math.round((jumlah + ppn) / 1000) * 1000);
      assert.equal(rupiah(layar.status), jumlah + ppn, 'total di baris status');

      // The paper prints the same figures.
      const d = await mesin(page, 'cetak.data');
      const istilah = d.judul.istilah;
      const judul = istilah === 'Rencana Anggaran Biaya' ? 'Rincian anggaran biaya' : 'Rincian ' + istilah.toLocaleLowerCase('id-ID');
      const pdf = await bacaPdf(page, judul, path.join(folder, `${p.edisi}.pdf`));
      assert.deepEqual(pdf.bagian, layar.bagian.map((b) => b.jumlah));
      // The rate is written one way on the screen and the paper ("PPN 11%").
      assert.equal(labelPpn, pdf.labelPpn);
      assert.deepEqual(pdf.penutup, {
        Jumlah: layar.penutup.Jumlah.replace('Rp ', ''),
        PPN: String(ppn.toLocaleString('id-ID')),
        'Jumlah total': layar.penutup['Jumlah total'].replace('Rp ', ''),
        Dibulatkan: layar.penutup.Dibulatkan.replace('Rp ', ''),
      });

      // The workbook, recalculated, arrives at them too.
      const berkas = await eksporBuku(page, path.join(folder, `RAB ${p.edisi}`));
      assert.deepEqual(page.galat, []);
      const lo = await soffice();
      if (!lo) return;
      const { stdout } = await jalankan('python3', ['-c', SKRIP_BUKU, ALAT_BUKU, berkas, lo, KUNCI_LO], { timeout: 700_000, maxBuffer: 64 << 20 });
      const buku = JSON.parse(stdout);
      assert.deepEqual(buku.salah, []);
      assert.ok(buku.pertama.includes(`Pekerjaan : ${p.nama}`), buku.pertama.join(' | '));
      const bagianBuku = buku.rab.filter(([a]) => layar.bagian.some((b) => b.no === a));
      assert.deepEqual(bagianBuku.map(([a, , g]) => [a, g]), layar.bagian.map((b) => [b.no, rupiah(b.jumlah)]));
      const baris = (label) => buku.rab.find(([, b]) => b === label)?.[2];
      assert.deepEqual([baris('Jumlah'), baris('PPN'), baris('Total')], [jumlah, ppn, jumlah + ppn]);
      assert.equal(buku.rekap.Dibulatkan, rupiah(layar.penutup.Dibulatkan));
      await page.context().close();
    });
  }
});
