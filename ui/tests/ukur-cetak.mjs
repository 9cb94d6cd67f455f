// Measures how long Chromium takes to print the document of a 2,000-item
// building project to PDF (A4), through the reports screen as a user would.
// A measurement, not a test: node ui/tests/ukur-cetak.mjs [jumlah ulangan]
import { mkdtemp, rm, stat } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { siapkan, mesin } from './bantu.mjs';
import { bukaLayar } from './bantu-rab.mjs';

const JUMLAH_BAGIAN = 20;
const ITEM_PER_BAGIAN = 100;
const ULANGAN = Number(process.argv[2] ?? 3);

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
  await mesin(page, 'cetak.atur', { dokumen: ['sampul', 'pengesahan', 'rekap', 'rab', 'hsp', 'ahsp', 'harga', 'kebutuhan', 'jadwal', 'boq'] });
  const hitung = await mesin(page, 'proyek.hitung');
  console.log(`pekerjaan: ${hitung.jumlah_item}`);
  await bukaLayar(page, 'laporan');
  await page.waitForSelector('.pratinjau section.sec');
  await page.evaluate(() => {
    window.print = () => (window.__dicetak = (window.__dicetak ?? 0) + 1);
  });
  const belum = (await mesin(page, 'berkas.status')).belum_berharga;
  await page.click('[data-aksi="cetak"]');
  if (belum > 0) await page.click('.modal button:text-is("Tetap cetak")');
  await page.waitForFunction(() => window.__dicetak === 1);
  const waktu = [];
  for (let i = 0; i < ULANGAN; i++) {
    const berkas = path.join(folder, `dokumen-${i}.pdf`);
    const t0 = performance.now();
    await page.pdf({ path: berkas, preferCSSPageSize: true, printBackground: true });
    waktu.push(performance.now() - t0);
    console.log(`PDF ${i + 1}: ${Math.round(waktu[i])} ms, ${(await stat(berkas)).size} bita`);
  }
  waktu.sort((a, b) => a - b);
  console.log(`median: ${Math.round(waktu[Math.floor(waktu.length / 2)])} ms`);
} finally {
  await uji.tutup();
  await rm(folder, { recursive: true, force: true });
}
