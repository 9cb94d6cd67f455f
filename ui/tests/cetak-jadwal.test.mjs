// The printed time schedule read back from the PDF Chromium prints: a road
// schedule of more weeks than one page holds at a readable width, and a very
// long one by months, print every period figure whole in its own column, in
// parts that each fit the paper; the same road document prints its component
// codes without the library's unit key and one spelling per unit.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtemp, rm } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { siapkan, mesin } from './bantu.mjs';
import { barisDokumen, cetakLaporan, kataBerletak } from './bantu-cetak.mjs';

let uji;
let folder;

before(async () => {
  uji = await siapkan();
  folder = await mkdtemp(path.join(os.tmpdir(), 'poltevra-cetak-jadwal-'));
});

after(async () => {
  await uji?.tutup();
  if (folder) await rm(folder, { recursive: true, force: true });
});

// A printed weight: up to three digits, a comma and two decimals.
const PERSEN = /^\d{1,3},\d\d$/;
const MM_KE_PT = 72 / 25.4;

// The lines of the schedule table: from its heading to the S-curve page.
function barisJadwal(halaman) {
  const baris = barisDokumen(halaman);
  const mulai = baris.findIndex((b) => b.teks.endsWith('Jadwal pelaksanaan'));
  const akhir = baris.findIndex((b, i) => i > mulai && b.teks.endsWith('Kurva S rencana'));
  assert.ok(mulai >= 0 && akhir > mulai, 'jadwal tercetak');
  return baris.slice(mulai, akhir);
}

// The figures of every "Rencana bobot kumulatif (%)" line, part after part.
function kumulatifTercetak(baris) {
  return baris
    .filter((b) => b.teks.startsWith('Rencana bobot kumulatif (%)'))
    .flatMap((b) => b.kata.slice(4).map((k) => k.t));
}

// Every word of the schedule pages stays inside its page, and no figure runs
// into the next ("100,00100,00").
function periksaMuat(halaman, baris) {
  for (const b of baris) {
    const lebar = halaman[b.hal].lebar;
    for (const k of b.kata) {
      assert.ok(k.x1 <= lebar - 5 * MM_KE_PT, `halaman ${b.hal + 1}: "${k.t}" keluar kertas`);
      assert.doesNotMatch(k.t, /,\d\d\d/, `halaman ${b.hal + 1}: angka berdempet "${k.t}" pada "${b.teks}"`);
    }
  }
}

describe('jadwal cetak yang panjang', () => {
  it('jalan kota 22 minggu: kolom minggu dicetak utuh dalam bagian yang muat di kertas; kode dan satuan seperti tercetak', async () => {
    const page = await uji.halaman('bm');
    page.setDefaultTimeout(60_000);
    await mesin(page, 'berkas.baru', { nama: 'Penataan Jalan Ahmad Yani', lokasi: 'Kab. Ogan Komering Ilir', contoh: 'bm-kot', paksa: true });
    await mesin(page, 'jadwal.hitung', {});
    await mesin(page, 'cetak.atur', { kertas: 'a4', dokumen: ['rab', 'kebutuhan', 'jadwal'] });
    const data = await mesin(page, 'cetak.data');
    const n = data.jadwal.jumlah_minggu;
    assert.ok(n > 18, `${n} minggu`);
    const halaman = await kataBerletak(await cetakLaporan(page, path.join(folder, 'jalan-kota.pdf')));
    const baris = barisJadwal(halaman);
    periksaMuat(halaman, baris);
    // Every week's cumulative figure once, whole, ending at 100,00.
    const kumulatif = kumulatifTercetak(baris);
    assert.equal(kumulatif.length, n, kumulatif.join(' '));
    kumulatif.forEach((t) => assert.match(t, PERSEN));
    assert.equal(kumulatif.at(-1), '100,00');
    assert.ok(baris.some((b) => b.teks.startsWith('Bagian 2 dari')), 'kolom minggu dibagi');

    // Codes as the library prints them; one spelling per unit in the document.
    const kata = halaman.flatMap((h) => h.kata.map((k) => k.t));
    assert.ok(!kata.some((t) => /^[A-Z]+\d+[a-z]?#/.test(t)), 'kunci satuan pustaka tercetak');
    for (const [a, b] of [['m3', 'm³'], ['m2', 'm²'], ['Liter', 'liter']])
      assert.ok(!(kata.includes(a) && kata.includes(b)), `"${a}" dan "${b}" dalam satu dokumen`);
    assert.deepEqual(page.galat, []);
    await page.context().close();
  });

  it('520 minggu per bulan: kolom bulan tidak lebih sempit dari angkanya', async () => {
    const page = await uji.halaman('ck');
    page.setDefaultTimeout(120_000);
    await mesin(page, 'berkas.baru', { nama: 'Gedung Kantor Dinas PUPR', lokasi: 'Kota Bandung', contoh: 'mck', paksa: true });
    await mesin(page, 'jadwal.waktu', { minggu: 520 });
    await mesin(page, 'cetak.atur', { kertas: 'a4', dokumen: ['jadwal'] });
    const data = await mesin(page, 'cetak.data');
    assert.equal(data.jadwal.jumlah_minggu, 520);
    const halaman = await kataBerletak(await cetakLaporan(page, path.join(folder, 'panjang.pdf')));
    const baris = barisJadwal(halaman);
    periksaMuat(halaman, baris);
    const kumulatif = kumulatifTercetak(baris);
    assert.equal(kumulatif.length, 130);
    kumulatif.forEach((t) => assert.match(t, PERSEN));
    // Each month's column at least as wide as a figure: its labels stand apart.
    for (const b of baris.filter((x) => x.teks.startsWith('Rencana bobot kumulatif (%)'))) {
      const x = b.kata.slice(4).map((k) => (k.x0 + k.x1) / 2);
      for (let i = 1; i < x.length; i++) assert.ok(x[i] - x[i - 1] >= 10 * MM_KE_PT - 1, `kolom ${i}: ${((x[i] - x[i - 1]) / MM_KE_PT).toFixed(1)} mm`);
    }
    assert.deepEqual(page.galat, []);
    await page.context().close();
  });
});
