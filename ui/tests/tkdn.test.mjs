// The TKDN screen against the real engine: labour assumed Indonesian, a
// percentage and its source typed into the table, a refused percentage, and
// filling the empty components of one kind; the combined level shown is the
// engine's value-weighted one.
// Starts its own loopback harness, so that its project is its own.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { siapkan, teksToast, mesin as mesinUji } from './bantu.mjs';
import { bukaLayar } from './bantu-rab.mjs';

let uji;
let page;
let lumsum;

const mesin = (nama, args) => mesinUji(page, nama, args);

async function bukaTkdn() {
  await bukaLayar(page, 'tkdn');
  await page.waitForSelector('#layar[data-layar=tkdn] .layar-tkdn');
}

const totalTampil = () => page.textContent('#tkdnTotal b');
const persenTeks = (x) => x.toLocaleString('id-ID', { minimumFractionDigits: 2, maximumFractionDigits: 2 }) + '%';

// Types into a row's field and leaves it, then waits until the redrawn row holds the text.
async function isiSel(kunci, f, teks) {
  const sel = `.tabel-tkdn tr[data-kunci="${kunci}"] input[data-f="${f}"]`;
  const lama = await page.$(sel);
  await page.fill(sel, teks);
  await page.press(sel, 'Tab');
  await page.waitForFunction(([el, s, t]) => !el.isConnected && document.querySelector(s)?.value === t, [lama, sel, teks]);
}

before(async () => {
  uji = await siapkan();
  page = await uji.halaman('ck');
  page.setDefaultTimeout(8000);
  await mesin('berkas.baru', { nama: 'Gedung Kantor Desa Cibeureum', lokasi: 'Kota Bandung', paksa: true });
  const b = (await mesin('bagian.tambah', { nama: 'PEKERJAAN PERSIAPAN' })).id;
  await mesin('item.tambah', { bagian_id: b, kode: '2.2.1.4.6', volume: 12.5 });
  lumsum = (await mesin('item.tambah', { bagian_id: b, uraian: 'Papan nama proyek', satuan: 'ls', volume: 1, hs_manual: 1_500_000, jenis_biaya: 'lumsum' })).id;
});

after(async () => {
  await uji?.tutup();
});

describe('layar perkiraan TKDN', () => {
  it('upah dianggap 100%, persen dan sumber diisi, persen salah ditolak', async () => {
    const awal = await mesin('tkdn.daftar');
    const upah = awal.komponen.filter((r) => r.jenis === 'A');
    assert.ok(upah.length > 0);
    await bukaTkdn();
    assert.equal(await totalTampil(), persenTeks(awal.persen));
    const u = upah[0].kunci;
    assert.equal(await page.inputValue(`tr[data-kunci="${u}"] input[data-f="persen"]`), '100');

    await isiSel(`item:${lumsum}`, 'persen', '40');
    await isiSel(`item:${lumsum}`, 'sumber', 'Sertifikat TKDN 2031/2025');
    const d = await mesin('tkdn.daftar');
    const baris = d.bebas.find((r) => r.kunci === `item:${lumsum}`);
    assert.equal(baris.persen, 40);
    assert.equal(baris.sumber, 'Sertifikat TKDN 2031/2025');
    assert.ok(d.persen > awal.persen);
    assert.equal(await totalTampil(), persenTeks(d.persen));

    const sel = `tr[data-kunci="item:${lumsum}"] input[data-f="persen"]`;
    await page.fill(sel, '150');
    await page.press(sel, 'Tab');
    await page.waitForFunction(() => [...document.querySelectorAll('#toasts .toast')].some((t) => t.textContent.includes('Persen TKDN 0–100.')));
    assert.equal((await mesin('tkdn.daftar')).bebas[0].persen, 40);
    assert.ok((await teksToast(page)).some((t) => t.includes('Persen TKDN 0–100.')));
  });

  it('isi yang kosong per jenis', async () => {
    await bukaTkdn();
    assert.equal(await page.isDisabled('[data-aksi="massal"]'), true);
    await page.click('[data-saring="B"]');
    await page.fill('#tkdnMassal', '25');
    const sebelum = await mesin('tkdn.daftar');
    const kosong = sebelum.komponen.filter((r) => r.jenis === 'B' && r.persen === null).length;
    assert.ok(kosong > 0);
    await page.click('[data-aksi="massal"]');
    await page.waitForFunction(() => [...document.querySelectorAll('#toasts .toast')].some((t) => / komponen diisi /.test(t.textContent)));
    const d = await mesin('tkdn.daftar');
    assert.equal(d.komponen.filter((r) => r.jenis === 'B' && r.persen === 25).length, kosong);
    assert.equal(d.bahan.persen, 25);
    await page.waitForFunction((t) => document.querySelector('#tkdnTotal b')?.textContent === t, persenTeks(d.persen));
    // Only the filtered kind is listed.
    const jenis = await page.$$eval('.tabel-tkdn tbody tr td:nth-child(3)', (t) => [...new Set(t.map((x) => x.textContent))]);
    assert.deepEqual(jenis, ['Bahan']);
    assert.deepEqual(page.galat, []);
  });
});
