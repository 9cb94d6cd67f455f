// The SMKK cost screen against the real engine: the default plan filled in,
// put into the estimate, edited in the table (the estimate's SMKK section
// follows), the risk level stored, a line deleted, and the plan taken out.
// Starts its own loopback harness, so that its project is its own.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { siapkan, teksToast, sadap, mesin as mesinUji } from './bantu.mjs';
import { bukaLayar, isiTabel } from './bantu-rab.mjs';

let uji;
let page;

const mesin = (nama, args) => mesinUji(page, nama, args);

async function bukaSmkk() {
  await bukaLayar(page, 'smkk');
  await page.waitForSelector('#layar[data-layar=smkk] .layar-smkk');
}

// The SMKK section of the estimate as the engine computes it: its items' descriptions and amounts.
async function bagianSmkk() {
  const rab = await mesin('proyek.hitung');
  const b = rab.bagian.find((x) => x.smkk === true);
  return b ? b.item.map((i) => [i.uraian, i.jumlah]) : null;
}

async function tekanUtamaDialog() {
  await page.click('.modal .btn.utama');
  await page.waitForSelector('.modal', { state: 'detached' });
}

// Types into a line's field and leaves it with Enter, then waits for the redraw.
async function isiSel(uraian, f, teks) {
  const sel = `.tabel-smkk tr[data-i]:has(input[data-f="uraian"][value="${uraian}"]) input[data-f="${f}"]`;
  await page.fill(sel, teks);
  const total = await page.textContent('#smkkTotal');
  await page.press(sel, 'Enter');
  await page.waitForFunction((t) => document.querySelector('#smkkTotal')?.textContent !== t, total);
}

before(async () => {
  uji = await siapkan();
  page = await uji.halaman('ck');
  page.setDefaultTimeout(8000);
  await mesin('berkas.baru', { nama: 'Gedung Kantor Kecamatan Cimenyan', paksa: true });
  const persiapan = (await mesin('bagian.tambah', { nama: 'PEKERJAAN PERSIAPAN' })).id;
  await mesin('item.tambah', { bagian_id: persiapan, uraian: 'Pembersihan lapangan', satuan: 'ls', volume: 1, hs_manual: 20_000_000 });
});

after(async () => {
  await uji?.tutup();
});

describe('layar biaya SMKK', () => {
  it('usulan, masuk RAB, ubah di tabel, RAB ikut berubah', async () => {
    await bukaSmkk();
    assert.equal(await page.textContent('#smkkTotal'), '0');
    // Nothing to put in yet.
    await page.click('[data-aksi="terapkan"]');
    await page.waitForFunction(() => document.querySelector('#toasts .toast'));
    assert.ok((await teksToast(page)).includes('Isi kegiatan dulu (tombol Isi usulan kegiatan & volume).'));
    assert.equal(await bagianSmkk(), null);

    await page.click('[data-aksi="usulan"]');
    await page.waitForSelector('.modal .modal-judul:text-is("Usulan kegiatan SMKK")');
    assert.match(await page.textContent('.modal .modal-isi'), /risiko kecil\), waktu 1 minggu .*dipakai 10\)/);
    await tekanUtamaDialog();
    // 38 lines for an ordinary building at "kecil"; the plan is stored, not yet in the estimate.
    assert.equal((await page.$$('.tabel-smkk tr[data-i]')).length, 38);
    const disimpan = await mesin('smkk.baca');
    assert.equal(disimpan.baris.length, 38);
    assert.equal(disimpan.aktif, false);
    assert.equal(await page.textContent('#smkkTotal'), '15.755.000');

    await page.click('[data-aksi="terapkan"]');
    await page.waitForSelector('[data-aksi="lepas"]');
    let rab = await bagianSmkk();
    assert.equal(rab.length, 7); // components 4 (insurance) and 8 (consultation) are 0 at "kecil"
    assert.deepEqual(rab[0], ['Penyiapan dokumen penerapan SMKK', 1_400_000]);

    // Three helmets more: 75 000 each into component 3.
    const sebelum = rab.find((x) => x[0].startsWith('Alat pelindung'))[1];
    await isiSel('Helm pelindung', 'volume', '13');
    rab = await bagianSmkk();
    assert.equal(rab.find((x) => x[0].startsWith('Alat pelindung'))[1], sebelum + 225_000);
    assert.equal(await page.textContent('#smkkTotal'), '15.980.000');

    // The estimate screen shows the same amount in its SMKK section.
    await bukaLayar(page, 'rab');
    await page.waitForSelector('#rabBadan tr');
    const baris = await isiTabel(page, '#rabBadan tr.baris-item:has(.tag.smkk)');
    const apd = baris.find((r) => r[1].startsWith('Alat pelindung'));
    assert.equal(apd.at(-1), (sebelum + 225_000).toLocaleString('id-ID'));
  });

  it('harga diketik saat layar digambar ulang setelah kuantitas disimpan tidak hilang', async () => {
    await bukaSmkk();
    const baris = `.tabel-smkk tr[data-i]:has(input[data-f="uraian"][value="Helm pelindung"])`;
    await sadap(page, 'smkk.baca', { tunda: 400 });
    await page.$eval('.layar-smkk', (e) => (e.dataset.lama = '1'));
    await page.fill(`${baris} input[data-f="volume"]`, '14');
    await page.press(`${baris} input[data-f="volume"]`, 'Tab');
    await page.fill(`${baris} input[data-f="harga"]`, '80.000');
    await page.waitForSelector('.layar-smkk:not([data-lama])');
    assert.equal(await page.inputValue(`${baris} input[data-f="volume"]`), '14');
    assert.equal(await page.inputValue(`${baris} input[data-f="harga"]`), '80.000');
    assert.equal(await page.evaluate(() => document.activeElement?.dataset.f), 'harga');
    await sadap(page, 'smkk.baca', {});
    const total = await page.textContent('#smkkTotal');
    await page.press(`${baris} input[data-f="harga"]`, 'Enter');
    await page.waitForFunction((t) => document.querySelector('#smkkTotal')?.textContent !== t, total);
    const helm = (await mesin('smkk.baca')).baris.find((b) => b.uraian === 'Helm pelindung');
    assert.deepEqual([helm.volume, helm.harga], [14, 80_000]);
  });

  it('risiko disimpan, baris dihapus, dikeluarkan dari RAB', async () => {
    await bukaSmkk();
    await page.selectOption('#smkkRisiko', 'sedang');
    await page.waitForFunction(() => document.querySelector('#smkkRisiko')?.value === 'sedang');
    await page.waitForFunction(async () => (await window.poltevra.panggil('smkk.baca', {})).risiko === 'sedang');

    const n = (await page.$$('.tabel-smkk tr[data-i]')).length;
    await page.click('.tabel-smkk tr[data-i]:has(input[data-f="uraian"][value="Bendera K3"]) [data-aksi="hapus"]');
    await page.waitForFunction((m) => document.querySelectorAll('.tabel-smkk tr[data-i]').length === m, n - 1);
    const rab = await bagianSmkk();
    assert.ok(rab.some((x) => x[0].startsWith('Kegiatan dan peralatan')));
    assert.equal((await mesin('smkk.baca')).baris.length, n - 1);

    await page.click('[data-aksi="lepas"]');
    await tekanUtamaDialog();
    await page.waitForSelector('[data-aksi="terapkan"]');
    assert.equal(await bagianSmkk(), null);
    assert.equal((await mesin('smkk.baca')).baris.length, n - 1);
    assert.deepEqual(page.galat, []);
  });
});
