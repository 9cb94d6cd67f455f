// The Excel export from the reports screen against the real engine: a
// template project of the road-works edition is exported through the save
// dialog, the workbook arrives at the chosen path and LibreOffice opens it
// (its first sheet converted to CSV names the project).
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { mkdtemp, readFile, readdir, rm, stat } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { promisify } from 'node:util';
import { siapkan, mesin, jawabDialog, teksToast } from './bantu.mjs';
import { bukaLayar } from './bantu-rab.mjs';

const jalankan = promisify(execFile);
const NAMA = 'Peningkatan Jalan Ciwidey - Rancabali';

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

async function soffice() {
  for (const n of ['soffice', 'libreoffice']) {
    try {
      await jalankan('which', [n]);
      return n;
    } catch {
      // try the next name
    }
  }
  return null;
}

describe('ekspor Excel dari layar laporan', () => {
  it('proyek contoh jalan: berkas tiba di jalur pilihan dan terbuka di LibreOffice', async () => {
    const page = await uji.halaman('bm');
    page.setDefaultTimeout(30_000);
    const info = await mesin(page, 'sesi.info');
    await mesin(page, 'berkas.baru', { nama: NAMA, lokasi: 'Kabupaten Bandung', contoh: info.contoh[0].id, paksa: true });
    await bukaLayar(page, 'laporan');
    const jalur = path.join(folder, 'RAB jalan');
    const dialog = jawabDialog(page, jalur);
    await page.click('[data-aksi="excel"]');
    const { pesan } = await dialog;
    assert.equal(pesan, 'Simpan: Buku kerja Excel (*.xlsx)');
    await page.waitForFunction(() => [...document.querySelectorAll('#toasts .toast')].some((t) => t.textContent.startsWith('Excel tersimpan')));
    const berkas = `${jalur}.xlsx`;
    assert.deepEqual(await teksToast(page), [`Excel tersimpan: ${berkas}`]);
    const isi = await readFile(berkas);
    assert.ok((await stat(berkas)).size > 10_000);
    assert.equal(isi.subarray(0, 4).toString('binary'), 'PK\u0003\u0004');
    assert.deepEqual(page.galat, []);

    const lo = await soffice();
    if (!lo) return;
    const profil = path.join(folder, 'profil');
    const keluar = path.join(folder, 'csv');
    await jalankan(lo, ['--headless', '--norestore', `-env:UserInstallation=file://${profil}`, '--convert-to', 'csv', '--outdir', keluar, berkas], { timeout: 180_000 });
    assert.deepEqual(await readdir(keluar), ['RAB jalan.csv']);
    const csv = await readFile(path.join(keluar, 'RAB jalan.csv'), 'utf8');
    assert.match(csv, new RegExp(`Pekerjaan : ${NAMA}`));
  });
});
