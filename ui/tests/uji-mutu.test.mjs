// The quality-test plan dialog of the road edition against the real engine:
// opened from the specification screen, a test added for a work item, its
// frequency edited (the count follows the item's volume), and deleted.
// Starts its own loopback harness, so that its project is its own.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { siapkan, mesin as mesinUji } from './bantu.mjs';
import { bukaLayar } from './bantu-rab.mjs';

let uji;
let page;
let galian;

const mesin = (nama, args) => mesinUji(page, nama, args);

before(async () => {
  uji = await siapkan();
  page = await uji.halaman('bm');
  page.setDefaultTimeout(8000);
  await mesin('berkas.baru', { nama: 'Rehabilitasi Jalan Ruas Cibadak – Cikidang', paksa: true });
  const b = (await mesin('bagian.tambah', { nama: 'Divisi 3 – Pekerjaan Tanah dan Geosintetik' })).id;
  galian = (await mesin('item.tambah', { bagian_id: b, uraian: 'Timbunan pilihan dari sumber galian', satuan: 'm3', volume: 850, hs_manual: 250_000 })).id;
});

after(async () => {
  await uji?.tutup();
});

describe('rencana pengujian mutu (bina marga)', () => {
  it('tambah, ubah frekuensi, hapus', async () => {
    await bukaLayar(page, 'rks');
    await page.click('.layar-rks [data-aksi="mutu"]');
    await page.waitForSelector('.modal #ujiMutu');
    assert.match(await page.textContent('#ujiMutu tbody'), /Belum ada pengujian/);

    await page.selectOption('#ujiItem', galian);
    await page.fill('#ujiJenis', 'Kepadatan lapangan (sand cone)');
    await page.click('#ujiMutu [data-aksi="tambah"]');
    await page.waitForSelector('#ujiMutu tr[data-id] input[data-f="per"]');
    const [baris] = (await mesin('mutu.daftar')).baris;
    assert.equal(baris.uraian, 'Timbunan pilihan dari sumber galian');
    assert.equal(baris.jumlah, null); // no frequency yet

    await page.fill('#ujiMutu input[data-f="satuan_acuan"]', 'm3');
    await page.press('#ujiMutu input[data-f="satuan_acuan"]', 'Enter');
    await page.waitForFunction(async () => (await window.poltevra.panggil('mutu.daftar', {})).baris[0].satuan_acuan === 'm3');
    await page.fill('#ujiMutu input[data-f="per"]', '200');
    await page.press('#ujiMutu input[data-f="per"]', 'Enter');
    // 850 m3, one test per 200 m3: five tests, shown as the count's hint.
    await page.waitForFunction(() => document.querySelector('#ujiMutu input[data-f="jumlah"]')?.placeholder === '5');
    assert.equal((await mesin('mutu.daftar')).baris[0].jumlah, 5);

    await page.click('#ujiMutu [data-aksi="hapus"]');
    await page.click('.modal:has(.modal-judul:text-is("Hapus pengujian")) .btn.utama');
    await page.waitForFunction(() => /Belum ada pengujian/.test(document.querySelector('#ujiMutu tbody')?.textContent ?? ''));
    assert.deepEqual((await mesin('mutu.daftar')).baris, []);
    assert.deepEqual(page.galat, []);
  });
});
