// The road equipment screen against the real engine: a road project from the
// overlay template, then the main path of each of the four tabs.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { siapkan, teksToast, mesin as mesinUji, tungguKiriman, kiriman, kosongkanLog, sadap } from './bantu.mjs';
import { bukaLayar } from './bantu-rab.mjs';

let uji;
let page;
const mesin = (nama, args) => mesinUji(page, nama, args);

async function tungguToast(awal) {
  await page.waitForFunction(
    (a) => [...document.querySelectorAll('#toasts .toast')].some((t) => t.textContent.startsWith(a)),
    awal,
  );
  return (await teksToast(page)).find((t) => t.startsWith(awal));
}

async function isiKotak(sel, nilai) {
  const el = page.locator(sel);
  await el.fill(nilai);
  await el.dispatchEvent('change');
}

// A site-price box redraws the tab from a fresh computation: waits until that
// computation is answered and the box shows what was typed.
async function isiKotakLokasi(sel, nilai) {
  const sebelum = page.log.length;
  await isiKotak(sel, nilai);
  const akhir = Date.now() + 10_000;
  while (!page.log.slice(sebelum).some((e) => e.nama === 'bahanlokasi.hitung' && e.dijawab)) {
    if (Date.now() > akhir) throw new Error('"bahanlokasi.hitung" tidak dijawab');
    await new Promise((r) => setTimeout(r, 20));
  }
  await page.waitForFunction(([s, v]) => document.querySelector(s)?.value === v, [sel, nilai]);
}

before(async () => {
  uji = await siapkan();
  page = await uji.halaman('bm');
  await mesin('berkas.baru', {
    nama: 'Rehabilitasi dan Pelapisan Ulang Jalan Cikajang - Bayongbong',
    lokasi: 'Kabupaten Garut',
    contoh: 'bm-ovl',
    paksa: true,
  });
  // The template's hourly rates come from the rental analysis, as a user would set them.
  for (const kode of ['E15', 'E35']) await mesin('sewa.pakai', { kode });
  await bukaLayar(page, 'alatbm');
});

after(async () => {
  assert.deepEqual(page?.galat ?? [], []);
  await uji?.tutup();
});

describe('Alat berat & mobilisasi', () => {
  it('analisa sewa: ubah parameter lalu pakai sebagai harga dasar', async () => {
    await page.waitForSelector('#sewaAlat');
    await page.selectOption('#sewaAlat', 'E15');
    await page.waitForFunction(() => document.querySelector('[data-aksi=pakai]')?.textContent.endsWith('Wheel Loader'));
    assert.match(await page.textContent('[data-aksi=pakai]'), /^Pakai Rp 591\.374 sebagai harga Wheel Loader$/);
    await kosongkanLog(page);
    await isiKotak('[data-sewa=B]', '1.250.000.000,5');
    const [k] = await tungguKiriman(page, 'sewa.simpan');
    assert.deepEqual(k, { kode: 'E15', param: { B: 1250000000.5 } });
    await page.waitForFunction(() => !document.querySelector('[data-aksi=pakai]')?.textContent.includes('591.374'));
    await page.click('[data-aksi=pakai]');
    const pesan = await tungguToast('Harga Wheel Loader = ');
    const e15 = (await mesin('sewa.daftar')).alat.find((a) => a.kode === 'E15');
    assert.equal(e15.sumber, 'Analisa biaya sewa alat');
    assert.equal(pesan, `Harga Wheel Loader = Rp ${e15.harga.toLocaleString('id-ID')} per jam (sumber: analisa biaya sewa alat).`);
    // Emptying a box sends null: the parameter returns to the built-in row.
    await kosongkanLog(page);
    await isiKotak('[data-sewa=B]', '');
    assert.deepEqual((await tungguKiriman(page, 'sewa.simpan'))[0].param, { B: null });
    await page.waitForFunction(() => document.querySelector('[data-aksi=pakai]')?.textContent.includes('591.374'));
  });

  it('produktivitas: hitung ulang dari isian lalu buat AHSP sendiri', async () => {
    await page.click('[data-tab=prod]');
    await page.waitForSelector('#prodJenis');
    assert.match(await page.textContent('.tabel-prod'), /Kapasitas produksi Q69,908 m3\/jam/);
    await kosongkanLog(page);
    await isiKotak('[data-prod=T1]', '0,53');
    await page.waitForFunction(() => document.querySelector('.tabel-prod')?.textContent.includes('Q58,811 m3/jam'));
    const dikirim = (await kiriman(page, 'produktivitas.hitung')).find((a) => a.jenis);
    assert.deepEqual(dikirim, { jenis: 'exc', p: { T1: 0.53 }, P: 2, M: 1 });
    assert.equal(await page.inputValue('#prodAlat'), 'E10');
    await page.click('[data-aksi=buat]');
    const pesan = await tungguToast('Analisa ');
    assert.match(pesan, /^Analisa AS\.\d+ dibuat\. Pakai di RAB lewat Pekerjaan dari AHSP atau Ganti AHSP\.$/);
    const kode = pesan.split(' ')[1];
    const cari = await mesin('ahsp.cari', { q: 'produktivitas lapangan' });
    assert.ok(cari.hasil.some((h) => h.kode === kode));
  });

  it('harga bahan di lokasi: isi sumber, jarak, berat isi lalu terapkan', async () => {
    await page.click('[data-tab=lok]');
    await page.waitForSelector('#lokBahan');
    await page.selectOption('#lokBahan', 'M26');
    await page.waitForSelector('.isi-tab .galat');
    assert.equal(await page.isDisabled('[data-aksi=terapkan-lok]'), true);
    await isiKotakLokasi('[data-lok=q]', '250.000');
    await isiKotakLokasi('[data-lok=L]', '12,5');
    await isiKotakLokasi('[data-lok=D]', '1,6');
    await page.waitForSelector('.tabel-lok, .isi-tab .galat');
    assert.equal(await page.locator('.isi-tab .galat').count(), 0, await page.locator('.isi-tab .galat').first().textContent().catch(() => ''));
    assert.match(await page.textContent('.tabel-lok'), /Harga Lapis Fondasi Agregat Kelas A di lokasi/);
    // Loading by hand replaces the loader's boxes by the loading time.
    await page.selectOption('#lokPemuat', '');
    await page.waitForSelector('[data-lok=Tm]');
    assert.equal(await page.locator('[data-lok=V1]').count(), 0);
    await page.selectOption('#lokPemuat', 'E15');
    await page.waitForSelector('[data-lok=V1]');
    await kosongkanLog(page);
    await page.click('[data-aksi=terapkan-lok]');
    const pesan = await tungguToast('Harga Lapis Fondasi Agregat Kelas A di lokasi ');
    const [k] = await kiriman(page, 'bahanlokasi.terapkan');
    assert.equal(k.kode, 'M26');
    assert.equal(k.p.pemuat, 'E15');
    assert.equal(k.p.truk, 'E35');
    const m26 = (await mesin('bahanlokasi.daftar')).bahan.find((b) => b.kode === 'M26');
    assert.equal(m26.sumber, 'Analisa harga bahan di lokasi');
    assert.ok(m26.analisa);
    assert.ok(pesan.endsWith('; semua analisa yang memakai bahan ini ikut berubah.'));
    await page.waitForSelector('[data-aksi=hapus-lok]');
  });

  it('kotak yang diketik selagi hitungan kotak sebelumnya belum dijawab tetap berisi dan terfokus', async () => {
    await page.waitForSelector('[data-lok=L]');
    await sadap(page, 'bahanlokasi.hitung', { tunda: 400 });
    await page.$eval('.layar-alatbm', (e) => (e.dataset.lama = '1'));
    await page.fill('[data-lok=q]', '260.000');
    await page.press('[data-lok=q]', 'Tab');
    await page.fill('[data-lok=L]', '14');
    await page.waitForSelector('.layar-alatbm:not([data-lama])');
    await sadap(page, 'bahanlokasi.hitung', {});
    assert.equal(await page.inputValue('[data-lok=q]'), '260.000');
    assert.equal(await page.inputValue('[data-lok=L]'), '14');
    assert.equal(await page.evaluate(() => document.activeElement?.dataset.lok), 'L');
    // What was typed goes to the engine once the user leaves the box.
    await kosongkanLog(page);
    await page.press('[data-lok=L]', 'Tab');
    const [k] = await tungguKiriman(page, 'bahanlokasi.hitung');
    assert.equal(k.p.L, '14');
    assert.equal(k.p.q, '260.000');
    await page.waitForTimeout(300);
    assert.equal((await kiriman(page, 'bahanlokasi.hitung')).length, 1, 'dikirim sekali saja');
  });

  it('rincian mobilisasi: isi harga baris lalu terapkan ke 1.2', async () => {
    await page.click('[data-tab=mob]');
    await page.waitForSelector('.tabel-mob');
    const uraian = await page.$$eval('[data-mob-f=uraian]', (el) => el.map((x) => x.value));
    assert.ok(uraian.includes('EXCAVATOR (E10) – diangkut trailer/lowbed'), uraian.join('\n'));
    await kosongkanLog(page);
    await isiKotak('[data-mob-i="0"][data-mob-f=volume]', '2.500');
    await tungguKiriman(page, 'mobilisasi.simpan');
    // A row with a volume and no price is outlined.
    await page.waitForSelector('[data-mob-i="0"][data-mob-f=harga][title="Belum berharga"]');
    assert.equal(await page.inputValue('[data-mob-i="0"][data-mob-f=volume]'), '2.500');
    await isiKotak('[data-mob-i="0"][data-mob-f=harga]', '20.000');
    await page.waitForFunction(() => document.querySelector('.tabel-mob')?.textContent.includes('Rp 50.000.000'));
    await page.click('[data-aksi=terapkan-mob]');
    const pesan = await tungguToast('Harga mobilisasi (LS.1.2) = ');
    // The template holds no item 1.2 (no source prints its price): the estimator's own breakdown adds it.
    assert.match(pesan, /^Harga mobilisasi \(LS\.1\.2\) = Rp 50\.000\.000; mata pembayaran 1\.2 ditambahkan ke RAB\. Perhatian: \d+ baris bervolume masih tanpa harga\.$/);
    const r = await mesin('mobilisasi.baca');
    assert.equal(r.harga_ls, 50000000);
    assert.equal(r.tersimpan, true);
    await page.waitForFunction(() => document.querySelector('#mobLs')?.textContent === 'Harga komponen LS.1.2 sekarang: Rp 50.000.000');
  });

  it('tab terakhir diingat; proyek tanpa alat bersatuan jam', async () => {
    await bukaLayar(page, 'alatbm');
    assert.equal(await page.getAttribute('[data-tab=mob]', 'aria-pressed'), 'true');
    await bukaLayar(page, 'alatbm', { tab: 'lok' });
    assert.equal(await page.getAttribute('[data-tab=lok]', 'aria-pressed'), 'true');
    await page.waitForSelector('#lokBahan');

    await mesin('berkas.baru', { nama: 'Jalan Desa Sukamaju', lokasi: 'Kabupaten Garut', paksa: true });
    await bukaLayar(page, 'alatbm', { tab: 'sewa' });
    await page.waitForSelector('.isi-tab .kosong-rab');
    assert.equal(
      await page.textContent('.isi-tab'),
      'Belum ada alat bersatuan jam di harga dasar proyek. Tambahkan pekerjaan dari AHSP dulu.',
    );
    await page.click('[data-tab=prod]');
    await page.waitForSelector('[data-aksi=buat]');
    assert.equal(await page.isDisabled('[data-aksi=buat]'), true);
  });
});
