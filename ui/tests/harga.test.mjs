// The base-price screen against the real engine: the loopback harness of
// the building-works edition, a project priced by one concrete analysis, the
// price table, the sources dialog with a photo, and the regional price-list
// wizard from a workbook made by the fixture generator, then one undo.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { siapkan, teksToast, kosongkanLog, kiriman, mesin as mesinUji } from './bantu.mjs';
import { bukaLayar } from './bantu-rab.mjs';

const AKAR = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..');
const PEMBUAT_LEMBAR = path.join(AKAR, 'inti', 'tests', 'alat');

// A 1 × 1 PNG, as a shop receipt photo stands in the dialog.
const PNG_KECIL = Buffer.from(
  'iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==',
  'base64',
);

// The price list as a regional government publishes it: title, heading, a
// row of column numbers, then the goods.
const SEL_SSH = [
  ['A1', 's', 'STANDAR SATUAN HARGA (SSH) KABUPATEN BREBES TAHUN ANGGARAN 2026'],
  ['A3', 's', 'No'], ['B3', 's', 'Kode Barang'], ['C3', 's', 'Uraian Barang'], ['D3', 's', 'Satuan'], ['E3', 's', 'Harga Satuan (Rp)'],
  ['A4', 'n', 1], ['B4', 'n', 2], ['C4', 'n', 3], ['D4', 'n', 4], ['E4', 'n', 5],
  ['A5', 'n', 1], ['B5', 's', '1.1.7.01.01.01.001'], ['C5', 's', 'Semen Portland 50 kg'], ['D5', 's', 'Zak'], ['E5', 'n', 65000],
  ['A6', 'n', 2], ['B6', 's', '1.1.7.01.01.02.003'], ['C6', 's', 'Pasir beton'], ['D6', 's', 'M3'], ['E6', 's', 'Rp 285.000,-'],
  ['A7', 'n', 3], ['B7', 's', '1.1.7.01.01.03.002'], ['C7', 's', 'Batu pecah mesin 2/3'], ['D7', 's', 'M3'], ['E7', 'n', 310000],
  ['A8', 'n', 4], ['B8', 's', '5.1.02.02.01.003'], ['C8', 's', 'Pekerja'], ['D8', 's', 'OH'], ['E8', 'n', 110000],
  ['A9', 'n', 5], ['B9', 's', '5.1.02.02.01.004'], ['C9', 's', 'Mandor'], ['D9', 's', 'OH'], ['E9', 'n', 160000],
];

// A list that keeps the size of a good in a column of its own.
const SEL_SSH_SPESIFIKASI = [
  ['A1', 's', 'STANDAR SATUAN HARGA BARANG KABUPATEN BREBES TAHUN 2026'],
  ['A3', 's', 'No'], ['B3', 's', 'Kode Barang'], ['C3', 's', 'Nama Barang'], ['D3', 's', 'Spesifikasi'], ['E3', 's', 'Satuan'], ['F3', 's', 'Harga'],
  ['A4', 'n', 1], ['B4', 's', '1.1.7.01.01.01.001'], ['C4', 's', 'Semen Portland'], ['D4', 's', 'Spesifikasi 50 kg'], ['E4', 's', 'Zak'], ['F4', 'n', 68500],
  ['A5', 'n', 2], ['B5', 's', '1.1.7.01.01.02.003'], ['C5', 's', 'Pasir beton'], ['D5', 's', 'Ex Sungai Pemali'], ['E5', 's', 'M3'], ['F5', 'n', 285000],
  ['A6', 'n', 3], ['B6', 's', '5.1.02.02.01.003'], ['C6', 's', 'Pekerja'], ['D6', 's', 'Tenaga tidak terampil'], ['E6', 's', 'OH'], ['F6', 'n', 110000],
];

let uji;
let page;

function buatXlsx(jalur, nama, sel) {
  const skrip =
    'import json, sys\n' +
    `sys.path.insert(0, ${JSON.stringify(PEMBUAT_LEMBAR)})\n` +
    'import buat_contoh_lembar as b\n' +
    'nama, sel, jalur = json.loads(sys.stdin.read())\n' +
    'b.LEMBAR = [(nama, [tuple(s) for s in sel])]\n' +
    'b.tulis_xlsx(jalur)\n';
  execFileSync('python3', ['-c', skrip], { input: JSON.stringify([nama, sel, jalur]) });
}

const mesin = (nama, args) => mesinUji(page, nama, args);

async function hargaDasar(kode) {
  const d = await mesin('harga.daftar');
  return d.harga.find((h) => h.kode === kode);
}

// Opens the price-list wizard on a workbook; the column roles it guessed.
async function bukaWizardSsh(xlsx) {
  await page.click('#rtabs [data-tab="p1"]');
  await page.click('#ribbon [data-cmd="harga:ssh"]');
  await page.waitForSelector('.modal.impor');
  await page.setInputFiles('.modal.impor .imp-berkas input[type=file]', xlsx);
  await page.waitForSelector('.modal.impor select[data-kol="kol_harga"]');
  return page.$$eval('.modal.impor select[data-kol]', (s) => Object.fromEntries(s.map((x) => [x.dataset.kol, x.value])));
}

function barisTabel(kode) {
  return page.locator(`#layar[data-layar=harga] tr[data-kode="${kode}"]`);
}

before(async () => {
  uji = await siapkan();
  page = await uji.halaman('ck');
  await mesin('berkas.baru', { nama: 'Puskesmas Pembantu Desa Kaligangsa', paksa: true });
  await mesin('proyek.ubah', { provinsi: 'Jawa Tengah', lokasi: 'Kab. Brebes' });
  const bagian = await mesin('bagian.tambah', { nama: 'PEKERJAAN BETON' });
  await mesin('item.tambah', { bagian_id: bagian.id, kode: '2.2.1.4.6', volume: 12.5 });
  await bukaLayar(page, 'harga');
  await page.waitForSelector('#layar[data-layar=harga] .tabel-harga');
});

after(async () => {
  await uji?.tutup();
});

describe('layar harga dasar', () => {
  it('mengelompokkan komponen per jenis, menyaring, dan mengubah harga di tabel', async () => {
    const grup = await page.$$eval('.tabel-harga tr.grup', (t) => t.map((x) => x.textContent));
    assert.deepEqual(grup.map((g) => g.replace(/ \(\d+\)$/, '')), ['Tenaga kerja', 'Bahan']);
    await page.fill('#hgCari', 'semen');
    assert.deepEqual(await page.$$eval('.tabel-harga tr[data-kode]', (t) => t.map((x) => x.dataset.kode)), ['M.1']);
    await page.fill('#hgCari', '');

    const isian = barisTabel('L.04').locator('input.isian-harga');
    await isian.fill('160.000');
    await isian.press('Enter');
    await page.waitForFunction(() => document.querySelector('tr[data-kode="L.04"] .tag')?.textContent === 'diisi sendiri');
    const mandor = await hargaDasar('L.04');
    assert.equal(mandor.harga, 160000);
    assert.equal(mandor.sumber, 'Diisi pengguna');
  });

  it('dialog sumber menyimpan rata-rata dengan foto bukti dan memperbarui harga', async () => {
    await barisTabel('M.1').locator('[data-aksi="bukti"]').click();
    await page.waitForSelector('.modal #sbBadan tr');
    assert.equal(await page.locator('#sbBadan tr').count(), 3);
    const baris = page.locator('#sbBadan tr');
    await baris.nth(0).locator('[data-f="nama"]').fill('TB Sinar Jaya, Brebes');
    await baris.nth(0).locator('[data-f="harga"]').fill('1.750');
    await baris.nth(1).locator('[data-f="nama"]').fill('TB Makmur Abadi, Bulakamba');
    await baris.nth(1).locator('[data-f="harga"]').fill('1.801');
    await baris.nth(0).locator('input[data-f="foto"]').setInputFiles({ name: 'nota.png', mimeType: 'image/png', buffer: PNG_KECIL });
    await page.waitForSelector('#sbBadan tr:first-child .foto-kecil img');
    assert.match(await page.getAttribute('#sbBadan tr:first-child .foto-kecil img', 'src'), /^data:image\/jpeg;base64,/);
    assert.equal(await page.textContent('#sbPratinjau'), 'Perkiraan harga: Rp 1.776');
    await page.click('.modal .btn.utama');
    await page.waitForSelector('.modal', { state: 'detached' });
    assert.ok((await teksToast(page)).includes('Harga Semen Portland = Rp 1.776 dari 2 sumber.'));

    await page.waitForFunction(() => document.querySelector('tr[data-kode="M.1"] [data-aksi="bukti"]')?.textContent === '2 bukti');
    assert.equal(await barisTabel('M.1').locator('.tag').textContent(), 'survei');
    const sumber = await mesin('harga.sumber', { kode: 'M.1' });
    assert.equal(sumber.hasil, 1776);
    assert.equal(sumber.keterangan, 'Rata-rata survei 2 toko');
    assert.match(sumber.baris[0].gambar, /^data:image\/jpeg;base64,[A-Za-z0-9+/]+=*$/);
    assert.equal(sumber.baris[1].gambar, null);

    // Reopened, the stored photo shows and is kept without being sent again.
    await barisTabel('M.1').locator('[data-aksi="bukti"]').click();
    await page.waitForSelector('#sbBadan tr:first-child .foto-kecil img');
    await page.selectOption('#sbCara', 'terendah');
    await page.click('.modal .btn.utama');
    await page.waitForSelector('.modal', { state: 'detached' });
    const lagi = await mesin('harga.sumber', { kode: 'M.1' });
    assert.equal(lagi.baris[0].gambar, sumber.baris[0].gambar);
    assert.equal((await hargaDasar('M.1')).harga, 1750);
  });

  it('hanya data URL gambar yang sah yang masuk ke halaman', async () => {
    const hasil = await page.evaluate(async () => {
      const { fotoAman } = await import('/js/layar/sumber.js');
      return [
        'data:image/jpeg;base64,/9j/4AAQ',
        'data:image/png;base64,iVBORw0KGgo=',
        'data:image/gif;base64,R0lGODlh',
        'data:image/svg+xml;base64,PHN2Zz4=',
        'data:image/jpeg;base64,/9j/4A',
        'data:image/jpeg;base64,"><img src=x onerror=alert(1)>',
        'javascript:alert(1)',
        'data:image/jpeg;base64,',
        null,
      ].map(fotoAman);
    });
    assert.deepEqual(hasil, [
      'data:image/jpeg;base64,/9j/4AAQ',
      'data:image/png;base64,iVBORw0KGgo=',
      null, null, null, null, null, null, null,
    ]);
  });

  it('wizard impor SSH: berkas, kolom tebakan, usulan, terapkan, lalu urungkan', async () => {
    const xlsx = path.join(page.h.folder, 'SSH Kab Brebes 2026.xlsx');
    buatXlsx(xlsx, 'SSH 2026', SEL_SSH);
    const sebelum = await mesin('harga.daftar');

    const peta = await bukaWizardSsh(xlsx);
    assert.deepEqual(peta, { kol_kode: '1', kol_uraian: '2', kol_spesifikasi: '', kol_satuan: '3', kol_harga: '4' });
    assert.equal(await page.inputValue('.modal.impor [data-peran="mulai"]'), '5');
    await page.click('.modal.impor .modal-kaki .btn.utama');

    await page.waitForSelector('.modal.impor select[data-i]');
    assert.equal(await page.inputValue('.modal.impor [data-peran="dokumen"]'), 'SSH Kab Brebes 2026');
    const pilihan = await page.$$eval('.modal.impor tbody tr', (tr) =>
      tr.map((r) => ({ kode: r.cells[0].textContent, pilih: r.querySelector('select').selectedOptions[0]?.textContent })),
    );
    // The surveyed cement and the typed foreman's wage are offered a
    // replacement, not given one; the reference-priced labourer is.
    const semen = pilihan.find((p) => p.kode === 'M.1');
    assert.equal(semen.pilih, '— tidak diganti —');
    assert.equal(pilihan.find((p) => p.kode === 'L.04').pilih, '— tidak diganti —');
    assert.equal(pilihan.find((p) => p.kode === 'L.01').pilih.startsWith('Pekerja · OH · Rp 110.000'), true);
    const barisSsh = (kode) => page.locator('.modal.impor tbody tr', { has: page.locator(`td.sel-kode:text-is("${kode}")`) });
    assert.equal(await barisSsh('M.1').locator('.hint').textContent(), 'harga isian sendiri, tidak diganti kecuali dipilih');
    const opsiSemen = await barisSsh('M.1').locator('option').allTextContents();
    const kSemen = opsiSemen.indexOf('Semen Portland 50 kg · Zak · Rp 1.300 (per kg) · 95%');
    assert.ok(kSemen > 0, opsiSemen.join('\n'));
    await barisSsh('M.1').locator('select').selectOption(String(kSemen - 1));
    // Sand priced per m3 against a requirement in kg is offered, not chosen.
    const pasir = pilihan.find((p) => p.kode === 'M.4');
    assert.equal(pasir.pilih, '— tidak diganti —');
    const opsiPasir = await page.$$eval('.modal.impor tbody tr', (tr) =>
      [...tr.find((r) => r.cells[0].textContent === 'M.4').querySelectorAll('option')].map((o) => o.textContent));
    assert.ok(opsiPasir.some((t) => t.includes('⚠ satuan beda')), opsiPasir.join('\n'));

    // A row the matching did not propose is picked by hand from the whole list,
    // and the engine values it: broken stone for the sand, per m3, waits for
    // its confirmation as any row in another unit.
    await barisSsh('M.4').locator('select').selectOption('sendiri');
    await page.waitForSelector('.modal [data-peran="baris-ssh"]');
    await page.fill('.modal [data-peran="cari-ssh"]', 'batu pecah');
    assert.deepEqual(await page.$$eval('.modal [data-peran="baris-ssh"] option', (o) => o.map((x) => x.textContent)),
      ['baris 7: Batu pecah mesin 2/3 · M3 · Rp 310.000']);
    await page.selectOption('.modal [data-peran="baris-ssh"]', '7');
    await page.click('.modal:has([data-peran="baris-ssh"]) .modal-kaki .btn.utama');
    await page.waitForSelector('.modal [data-peran="baris-ssh"]', { state: 'detached' });
    // The row shows the pick once the engine has valued it: wait for that answer.
    const dipilih = 'Batu pecah mesin 2/3 · M3 · Rp 310.000 ⚠ satuan beda · dipilih sendiri';
    await barisSsh('M.4').locator('select option:checked', { hasText: dipilih }).waitFor({ state: 'attached' });
    assert.equal(await barisSsh('M.4').locator('select option:checked').textContent(), dipilih);
    assert.equal(await barisSsh('M.4').locator('.imp-setuju').isVisible(), true);
    await barisSsh('M.4').locator('select').selectOption('');

    // Without a document name nothing is sent.
    await page.fill('.modal.impor [data-peran="dokumen"]', '  ');
    await page.click('.modal.impor .modal-kaki .btn.utama');
    assert.ok((await teksToast(page)).includes('Isi nama dokumen sumber (dicetak sebagai bukti harga).'));
    await page.fill('.modal.impor [data-peran="dokumen"]', 'SSH Kab. Brebes 2026');
    await page.fill('.modal.impor [data-peran="tanggal"]', 'Januari 2026');
    await page.click('.modal.impor .modal-kaki .btn.utama');

    await page.waitForSelector('.modal.impor .modal-kaki .btn.utama:text("Selesai")');
    assert.match(await page.textContent('.modal.impor .modal-isi'), /^\d+ harga dasar diganti dari SSH Kab\. Brebes 2026;/);
    await page.click('.modal.impor .modal-kaki .btn.utama');
    await page.waitForSelector('.modal.impor', { state: 'detached' });
    await page.waitForFunction(() => document.querySelector('tr[data-kode="M.1"] .tag')?.textContent === 'SSH');

    const semenBaru = await hargaDasar('M.1');
    assert.equal(semenBaru.harga, 1300);
    assert.equal(semenBaru.sumber, 'SSH: SSH Kab. Brebes 2026');
    const bukti = await mesin('harga.sumber', { kode: 'M.1' });
    assert.equal(bukti.cara, 'pilih');
    assert.equal(bukti.baris.at(-1).bukti, 'baris 5: Semen Portland 50 kg (Zak); Rp 65.000 per Zak ÷ 50 kg');
    assert.equal(bukti.baris.at(-1).tanggal, 'Januari 2026');

    // The whole import is one undo step.
    await page.click('#rtabs [data-tab="beranda"]');
    const urung = page.locator('#ribbon [data-cmd="urungkan"]');
    assert.match(await urung.getAttribute('title'), /Impor harga SSH\/HSPK$/);
    await urung.click();
    await page.waitForFunction(() => document.querySelector('tr[data-kode="M.1"] .tag')?.textContent === 'survei');
    assert.deepEqual(await mesin('harga.daftar'), sebelum);
    assert.deepEqual(page.galat, []);
  });

  it('wizard impor SSH: harga per zak dari kolom spesifikasi, baris bersatuan lain hanya dengan konfirmasi', async () => {
    const xlsx = path.join(page.h.folder, 'SSH Barang Brebes 2026.xlsx');
    buatXlsx(xlsx, 'SSH 2026', SEL_SSH_SPESIFIKASI);
    const sebelum = await mesin('harga.daftar');
    const pasirLama = sebelum.harga.find((h) => h.kode === 'M.4');

    const peta = await bukaWizardSsh(xlsx);
    assert.deepEqual(peta, { kol_kode: '1', kol_uraian: '2', kol_spesifikasi: '3', kol_satuan: '4', kol_harga: '5' });
    await page.click('.modal.impor .modal-kaki .btn.utama');
    await page.waitForSelector('.modal.impor select[data-i]');

    const baris = (kode) => page.locator('.modal.impor tbody tr', { has: page.locator(`td.sel-kode:text-is("${kode}")`) });
    // The bag's content stands in the specification column: a price per kg,
    // offered for the surveyed cement and taken when the user chooses it.
    assert.equal(await baris('M.1').locator('select option:checked').textContent(), '— tidak diganti —');
    await baris('M.1').locator('select').selectOption('0');
    assert.equal(await baris('M.1').locator('select option:checked').textContent(),
      'Semen Portland, Spesifikasi 50 kg · Zak · Rp 1.370 (per kg) · 100%');
    // Sand per m3 for a requirement in kg: chosen by hand, it waits for its confirmation.
    const pasir = baris('M.4');
    const opsi = await pasir.locator('option').allTextContents();
    const k = opsi.findIndex((t) => t.startsWith('Pasir beton, Ex Sungai Pemali · M3 · Rp 285.000 ⚠ satuan beda'));
    assert.ok(k > 0, opsi.join('\n'));
    assert.equal(await pasir.locator('.imp-setuju').isVisible(), false);
    await pasir.locator('select').selectOption(String(k - 1));
    assert.equal(await pasir.locator('.imp-setuju').isVisible(), true);
    assert.equal(await pasir.locator('.imp-setuju').textContent(), 'Tetap pakai (per kg)');
    await page.fill('.modal.impor [data-peran="dokumen"]', 'SSH Kab. Brebes 2026');
    await kosongkanLog(page);
    await page.click('.modal.impor .modal-kaki .btn.utama');
    assert.ok((await teksToast(page)).some((t) => t.startsWith('Harga terpilih untuk M.4 Pasir beton (per kg) bersatuan lain.')));
    assert.deepEqual(await kiriman(page, 'harga.impor_terapkan'), []);

    await pasir.locator('input[type=checkbox]').check();
    await page.click('.modal.impor .modal-kaki .btn.utama');
    await page.waitForSelector('.modal.impor .modal-kaki .btn.utama:text("Selesai")');
    assert.deepEqual(await page.$$eval('.modal.impor .imp-satuan-beda li', (l) => l.map((x) => x.textContent)),
      ['M.4 Pasir beton (per kg) ← baris 5: Pasir beton (per M3)']);
    const [kirim] = await kiriman(page, 'harga.impor_terapkan');
    const semen = kirim.baris.find((b) => b.kode === 'M.1');
    assert.deepEqual(semen, { kode: 'M.1', harga: 1370, uraian: 'Semen Portland', spesifikasi: 'Spesifikasi 50 kg', satuan: 'Zak', baris: 4,
      konversi: 'Rp 68.500 per Zak ÷ 50 kg', setuju_satuan: false });
    await page.click('.modal.impor .modal-kaki .btn.utama');
    await page.waitForSelector('.modal.impor', { state: 'detached' });

    assert.equal((await hargaDasar('M.1')).harga, 1370);
    assert.equal((await hargaDasar('M.4')).harga, 285000);
    assert.notEqual(pasirLama.harga, 285000);
    const bukti = await mesin('harga.sumber', { kode: 'M.1' });
    assert.equal(bukti.baris.at(-1).bukti, 'baris 4: Semen Portland, Spesifikasi 50 kg (Zak); Rp 68.500 per Zak ÷ 50 kg');
    await mesin('urungkan');
    assert.deepEqual(await mesin('harga.daftar'), sebelum);
    assert.deepEqual(page.galat, []);
  });

  it('wizard impor SSH: kelas, mutu dan ukuran lain hanya ditawarkan dengan peringatan, dipakai bila dipilih sendiri', async () => {
    // A road project from its template: aggregate class A, concretes of
    // several grades and a 12 mm plywood, against a list that has only
    // another class, another grade and another thickness of each.
    page = await uji.halaman('bm');
    await mesin('berkas.baru', { nama: 'Peningkatan Jalan Jatibarang - Kersana', lokasi: 'Kab. Brebes', contoh: 'bm-jbl', paksa: true });
    await bukaLayar(page, 'harga');
    await page.waitForSelector('#layar[data-layar=harga] .tabel-harga');
    // A resource priced in another unit shows its library code, not the key of that unit ("M31a#liter").
    const kodeSatuanLain = await page.$$eval('#layar[data-layar=harga] tr[data-kode*="#"] td.sel-kode', (t) =>
      t.map((x) => [x.closest('tr').dataset.kode, x.textContent]),
    );
    assert.ok(kodeSatuanLain.length > 0);
    for (const [kunci, tampil] of kodeSatuanLain) assert.equal(tampil, kunci.slice(0, kunci.indexOf('#')), kunci);
    const xlsx = path.join(page.h.folder, 'SSH Jalan Brebes 2026.xlsx');
    buatXlsx(xlsx, 'SSH 2026', [
      ['A1', 's', 'STANDAR SATUAN HARGA (SSH) KABUPATEN BREBES TAHUN ANGGARAN 2026'],
      ['A3', 's', 'No'], ['B3', 's', 'Kode Barang'], ['C3', 's', 'Uraian Barang'], ['D3', 's', 'Satuan'], ['E3', 's', 'Harga Satuan (Rp)'],
      ['A4', 'n', 1], ['B4', 's', '1.1.7.01.01.04.002'], ['C4', 's', 'Agregat kelas B'], ['D4', 's', 'M3'], ['E4', 'n', 340000],
      ['A5', 'n', 2], ['B5', 's', '1.1.7.01.02.01.025'], ['C5', 's', "Beton ready mix fc' 25 MPa"], ['D5', 's', 'M3'], ['E5', 'n', 1100000],
      ['A6', 'n', 3], ['B6', 's', '1.1.7.01.04.02.009'], ['C6', 's', 'Multipleks Phenolic 9 mm'], ['D6', 's', 'Lembar'], ['E6', 'n', 245000],
      ['A7', 'n', 4], ['B7', 's', '1.1.7.01.01.02.003'], ['C7', 's', 'Pasir beton'], ['D7', 's', 'M3'], ['E7', 'n', 285000],
    ]);
    const sebelum = await mesin('harga.daftar');
    await bukaWizardSsh(xlsx);
    await page.click('.modal.impor .modal-kaki .btn.utama');
    await page.waitForSelector('.modal.impor select[data-i]');
    const baris = (kode) => page.locator('.modal.impor tbody tr', { has: page.locator(`td.sel-kode:text-is("${kode}")`) });

    // Component, the row offered first, the difference the warning names.
    const kasus = [
      ['M26', 'Agregat kelas B · M3 · Rp 340.000', 'kelas B, bukan kelas A'],
      ['M47', "Beton ready mix fc' 25 MPa · M3 · Rp 1.100.000", "fc' 25, bukan fc' 10"],
      ['M60', "Beton ready mix fc' 25 MPa · M3 · Rp 1.100.000", "fc' 25, bukan fc' 15"],
      ['M73a', 'Multipleks Phenolic 9 mm · Lembar · Rp 245.000', '9 mm, bukan 12 mm'],
    ];
    for (const [kode, awal, beda] of kasus) {
      assert.equal(await baris(kode).locator('select option:checked').textContent(), '— tidak diganti —', kode);
      const opsi = await baris(kode).locator('option').allTextContents();
      assert.ok(opsi[1].startsWith(`${awal} ⚠ ${beda} · `), `${kode}: ${opsi.join(' | ')}`);
    }
    // The same good without a rival word is chosen as before.
    assert.ok((await baris('M01a').locator('select option:checked').textContent()).startsWith('Pasir beton · M3 · Rp 285.000 · '));

    // The estimator knows class B will do here: picked by hand, it is applied.
    await baris('M26').locator('select').selectOption('0');
    await page.fill('.modal.impor [data-peran="dokumen"]', 'SSH Kab. Brebes 2026');
    await kosongkanLog(page);
    await page.click('.modal.impor .modal-kaki .btn.utama');
    await page.waitForSelector('.modal.impor .modal-kaki .btn.utama:text("Selesai")');
    const [kirim] = await kiriman(page, 'harga.impor_terapkan');
    const dikirim = Object.fromEntries(kirim.baris.map((b) => [b.kode, b.harga]));
    assert.equal(dikirim.M26, 340000);
    assert.equal(dikirim.M01a, 285000);
    for (const [kode] of kasus.slice(1)) assert.equal(dikirim[kode], undefined, kode);
    await page.click('.modal.impor .modal-kaki .btn.utama');
    await page.waitForSelector('.modal.impor', { state: 'detached' });
    assert.equal((await hargaDasar('M26')).harga, 340000);
    for (const [kode] of kasus.slice(1))
      assert.equal((await hargaDasar(kode)).harga, sebelum.harga.find((h) => h.kode === kode).harga, kode);
    assert.deepEqual(page.galat, []);
  });
});
