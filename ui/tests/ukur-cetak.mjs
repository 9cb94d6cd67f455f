// Measures how long Chromium takes to print the document of a 2,000-item
// building project to PDF (A4), through the reports screen as a user would.
// A measurement, not a test: node ui/tests/ukur-cetak.mjs [jumlah ulangan]
import { execFileSync } from 'node:child_process';
import { mkdtemp, rm, stat } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { siapkan, mesin } from './bantu.mjs';
import { bukaLayar } from './bantu-rab.mjs';

const JUMLAH_BAGIAN = 20;
const ITEM_PER_BAGIAN = 100;
const ULANGAN = Number(process.argv[2] ?? 3);
// One section or a few, to see which part of the document the time goes to:
// POLTEVRA_UKUR_DOKUMEN=jadwal,boq node ui/tests/ukur-cetak.mjs
const DOKUMEN = process.env.POLTEVRA_UKUR_DOKUMEN?.split(',') ??
  ['sampul', 'pengesahan', 'rekap', 'rab', 'hsp', 'ahsp', 'harga', 'kebutuhan', 'jadwal', 'boq'];

const uji = await siapkan();
const folder = await mkdtemp(path.join(os.tmpdir(), 'poltevra-ukur-'));
try {
  const page = await uji.halaman('ck');
  page.setDefaultTimeout(120_000);
  await mesin(page, 'berkas.baru', { nama: 'Gedung Kantor Dinas PUPR', lokasi: 'Kota Bandung', contoh: 'gk2', paksa: true });
  const contoh = (await mesin(page, 'proyek.hitung')).bagian.flatMap((b) => b.item).filter((i) => i.kode);
  await mesin(page, 'berkas.baru', { nama: 'Gedung Kantor Dinas PUPR', lokasi: 'Kota Bandung', paksa: true });
  // One bulk import, as a bill of quantities brings it: 20 sections of 100 items.
  const baris = [];
  for (let b = 0; b < JUMLAH_BAGIAN; b++) {
    baris.push({ jenis: 'bagian', uraian: `Pekerjaan blok ${b + 1}` });
    for (let i = 0; i < ITEM_PER_BAGIAN; i++) {
      const c = contoh[(b * ITEM_PER_BAGIAN + i) % contoh.length];
      baris.push({ jenis: 'pekerjaan', uraian: c.uraian, satuan: c.satuan, volume: 1 + ((b + i) % 37), kode: c.kode });
    }
  }
  await mesin(page, 'rab.impor_terapkan', { baris });
  await mesin(page, 'jadwal.waktu', { minggu: 40 });
  // The schedule computed, as before printing a real document: its pages carry bars.
  await mesin(page, 'jadwal.hitung', {});
  await mesin(page, 'jadwal.hitung', { sesuaikan: true });
  await mesin(page, 'cetak.atur', { dokumen: DOKUMEN });
  const hitung = await mesin(page, 'proyek.hitung');
  console.log(`pekerjaan: ${hitung.jumlah_item}`);
  await bukaLayar(page, 'laporan');
  await page.waitForSelector('.pratinjau section.sec');
  // Printed at once, past the limit that has it printed in parts for the sake of memory.
  await page.evaluate(async () => {
    (await import('/js/layar/laporan.js')).aturBatasCetak?.(Infinity);
    window.print = () => (window.__dicetak = (window.__dicetak ?? 0) + 1);
    // Chromium fires both events around its own print layout and painting;
    // what follows "afterprint" is the making of the PDF file itself.
    for (const nama of ['beforeprint', 'afterprint']) window.addEventListener(nama, () => (window.__tanda[nama] ??= performance.now()));
  });
  const belum = (await mesin(page, 'berkas.status')).belum_berharga;
  // Printing ends with "afterprint", which gives the sections back to the
  // preview: every run fills the print root again, as a user printing twice would.
  const susun = [];
  const pdf = [];
  const letak = [];
  for (let i = 0; i < ULANGAN; i++) {
    await page.evaluate(() => {
      window.__dicetak = 0;
      window.__tanda = {};
    });
    const t0 = performance.now();
    await page.click('[data-aksi="cetak"]');
    if (belum > 0) await page.click('.modal button:text-is("Tetap cetak")');
    await page.waitForFunction(() => window.__dicetak === 1);
    susun.push(performance.now() - t0);
    const berkas = path.join(folder, `dokumen-${i}.pdf`);
    const t1 = performance.now();
    await page.pdf({ path: berkas, preferCSSPageSize: true, printBackground: true });
    pdf.push(performance.now() - t1);
    const tanda = await page.evaluate(() => window.__tanda);
    letak.push(tanda.afterprint - tanda.beforeprint);
    await page.evaluate(() => window.dispatchEvent(new Event('afterprint')));
    const halaman = /Pages:\s+(\d+)/.exec(execFileSync('pdfinfo', [berkas], { encoding: 'utf8' }))?.[1];
    console.log(`ulangan ${i + 1}: susun ${Math.round(susun[i])} ms, PDF ${Math.round(pdf[i])} ms (tata letak dan lukis ${Math.round(letak[i])} ms), ${halaman} halaman, ${(await stat(berkas)).size} bita`);
  }
  const median = (x) => Math.round([...x].sort((a, b) => a - b)[Math.floor(x.length / 2)]);
  console.log(`median: susun ${median(susun)} ms, PDF ${median(pdf)} ms (tata letak dan lukis ${median(letak)} ms), jumlah ${median(susun.map((x, i) => x + pdf[i]))} ms`);
} finally {
  await uji.tutup();
  await rm(folder, { recursive: true, force: true });
}
