// The Excel export from the reports screen against the real engine: a
// template project of the road-works edition is exported through the save
// dialog, the workbook arrives at the chosen path and LibreOffice opens it
// (its first sheet converted to CSV names the project).
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtemp, readFile, readdir, rm, stat } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { siapkan, mesin, jawabDialog, teksToast } from './bantu.mjs';
import { bukaLayar } from './bantu-rab.mjs';
import { jalankanLo, soffice } from './bantu-lo.mjs';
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
    const keluar = path.join(folder, 'csv');
    await jalankanLo(lo, ['--convert-to', 'csv', '--outdir', keluar, berkas]);
    assert.deepEqual(await readdir(keluar), ['RAB jalan.csv']);
    const csv = await readFile(path.join(keluar, 'RAB jalan.csv'), 'utf8');
    assert.match(csv, new RegExp(`Pekerjaan : ${NAMA}`));
  });
});
