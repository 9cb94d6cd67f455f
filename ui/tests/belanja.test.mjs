// The purchasing list and the price-adjustment screens against the real
// engine: the settings controls, a refused setting, row edits (extra waste,
// own unit, diameter, back to the settings), the reconciliation, and the
// coefficients with the contract-length warning.
// Starts its own loopback harness, so that its project is its own.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { siapkan, mesin as mesinUji, kosongkanLog, kiriman, teksToast } from './bantu.mjs';
import { bukaLayar } from './bantu-rab.mjs';

const B = await import('../js/cetak/bagian.js');

let uji;
let page;

const mesin = (nama, args) => mesinUji(page, nama, args);

// The row of a material by its name cell's beginning.
const baris = (nama) => `#blDaftar tr[data-kunci]:has(td:first-child:text-matches("^${nama}"))`;
const sel = (nama, i) => page.textContent(`${baris(nama)} td:nth-child(${i})`).then((t) => t.trim());

async function bukaBelanja() {
  await bukaLayar(page, 'belanja');
  await page.waitForSelector('#layar[data-layar=belanja] .layar-belanja');
}

// Runs a change and waits until the list has been read and drawn again.
async function laluMuatUlang(aksi) {
  await page.$eval('.layar-belanja', (el) => (el.dataset.lama = '1'));
  await aksi();
  await page.waitForSelector('.layar-belanja:not([data-lama])');
}

before(async () => {
  uji = await siapkan();
  page = await uji.halaman('ck');
  page.setDefaultTimeout(8000);
});

after(async () => {
  await uji?.tutup();
});

describe('layar daftar belanja material', () => {
  it('proyek tanpa bahan menampilkan ajakan, penyesuaian menolak', async () => {
    await mesin('berkas.baru', { nama: 'Puskesmas Pembantu Desa Sukamaju', lokasi: 'Kota Bandung', paksa: true });
    await bukaBelanja();
    assert.equal(await page.textContent('#blDaftar .kosong'), 'Belum ada bahan. Tambahkan pekerjaan ber-AHSP dan isi volumenya.');
    assert.match(await page.textContent('#blCocok'), /^✓ Cocok/);
    await bukaLayar(page, 'penyesuaian');
    assert.equal(await page.textContent('#pnKosong'), 'RAB belum punya pekerjaan ber-AHSP dengan harga.');
  });

  it('pengaturan tampil sesuai bahan; rit diganti, nilai ditolak ditandai', async () => {
    const struktur = (await mesin('bagian.tambah', { nama: 'PEKERJAAN STRUKTUR' })).id;
    const tambah = (kode, volume) => mesin('item.tambah', { bagian_id: struktur, kode, volume });
    await tambah('2.2.1.4.6', 10); // K-250 concrete: cement, sand and gravel in kg
    await tambah('2.2.1.10.1', 40); // practical columns: sand and gravel in m³, bars, timber
    await tambah('2.2.1.1.1', 1000); // plain bars
    await tambah('3.8.10.1', 200); // wall paint
    await bukaBelanja();

    const atur = await page.$$eval('#blAtur [data-atur]', (x) => x.map((e) => e.dataset.atur));
    assert.deepEqual(atur, ['rit', 'rit', 'sak', 'lk', 'cat', 'lb']); // no pipe among the rows
    assert.equal(await page.inputValue('#blAtur select[data-atur=rit]'), '7');
    assert.match(await page.textContent('#blCocok'), /^✓ Cocok/);
    assert.ok(await page.isVisible('#blCurah'));

    await kosongkanLog(page);
    await laluMuatUlang(() => page.selectOption('#blAtur select[data-atur=rit]', '4'));
    assert.deepEqual(await kiriman(page, 'belanja.atur'), [{ rit: '4' }]);
    assert.match(await page.textContent('#blCurah tbody tr:first-child td:nth-child(3)'), /× 4 m³$/);
    assert.equal(await page.inputValue('#blAtur select[data-atur=rit]'), '4');

    // A refused value: the notice, the control marked, the list not read again.
    await kosongkanLog(page);
    await page.fill('#blAtur input[data-bebas]', '45');
    await page.press('#blAtur input[data-bebas]', 'Enter');
    await page.waitForSelector('#blAtur input[data-bebas][aria-invalid=true]');
    assert.ok((await teksToast(page)).includes('Isi 1 rit harus lebih dari 0 dan paling besar 40.'));
    assert.deepEqual(await kiriman(page, 'belanja'), []);
    assert.deepEqual((await mesin('belanja')).atur.rit, 4);

    // The bag weight changes the cement purchase.
    await laluMuatUlang(() => page.selectOption('#blAtur select[data-atur=sak]', '40'));
    const semen = await mesin('belanja');
    const rowSemen = semen.golongan[0].baris.find((b) => b.kunci === 'G:Semen Portland (PC)');
    assert.equal(rowSemen.isi, 40);
    assert.equal(await sel('Semen Portland', 5), String(rowSemen.jumlah_beli));
  });

  it('suntingan baris: susut, satuan sendiri, diameter, kembali ke pengaturan', async () => {
    const kunci = 'G:Semen Portland (PC)';
    const sebelum = Number(await sel('Semen Portland', 5));

    await kosongkanLog(page);
    await laluMuatUlang(async () => {
      await page.fill(`${baris('Semen Portland')} input[data-f=susut]`, '10');
      await page.press(`${baris('Semen Portland')} input[data-f=susut]`, 'Enter');
    });
    assert.deepEqual(await kiriman(page, 'belanja.baris'), [{ kunci, susut: 10 }]);
    assert.ok(Number(await sel('Semen Portland', 5)) > sebelum);
    assert.equal((await mesin('berkas.status')).urung_label, 'Ubah satuan beli');

    // A refused edit keeps the table and the field as they were.
    await kosongkanLog(page);
    await page.fill(`${baris('Semen Portland')} input[data-f=susut]`, '150');
    await page.press(`${baris('Semen Portland')} input[data-f=susut]`, 'Enter');
    await page.waitForFunction(() => [...document.querySelectorAll('#toasts .toast')].some((t) => t.textContent === 'Susut tambahan 0–100%.'));
    assert.equal(await page.inputValue(`${baris('Semen Portland')} input[data-f=susut]`), '10');
    assert.deepEqual(await kiriman(page, 'belanja'), []);

    // The own unit: its name and content fields appear, then the row is special.
    await kosongkanLog(page);
    await laluMuatUlang(() => page.selectOption(`${baris('Semen Portland')} select[data-f=pilihan]`, '_c'));
    await laluMuatUlang(async () => {
      await page.fill(`${baris('Semen Portland')} input[data-f=nama]`, 'zak');
      await page.press(`${baris('Semen Portland')} input[data-f=nama]`, 'Enter');
    });
    await laluMuatUlang(async () => {
      await page.fill(`${baris('Semen Portland')} input[data-f=isi]`, '25');
      await page.press(`${baris('Semen Portland')} input[data-f=isi]`, 'Enter');
    });
    assert.deepEqual(await kiriman(page, 'belanja.baris'), [
      { kunci, pilihan: '_c' },
      { kunci, nama: 'zak' },
      { kunci, isi: 25 },
    ]);
    assert.match(await sel('Semen Portland', 6), /^zak pilihan khusus ikuti pengaturan$/);
    const r = (await mesin('belanja')).golongan[0].baris.find((b) => b.kunci === kunci);
    assert.equal(await sel('Semen Portland', 5), String(r.jumlah_beli));
    assert.equal(r.jumlah_beli, Math.ceil((r.kebutuhan * 1.1) / 25 - 1e-9));

    await laluMuatUlang(() => page.click(`${baris('Semen Portland')} button[data-aksi=reset]`));
    assert.equal(await sel('Semen Portland', 6), 'sak');
    assert.equal(await page.inputValue(`${baris('Semen Portland')} input[data-f=susut]`), '10');

    // Reinforcing steel offers the diameters.
    await kosongkanLog(page);
    await laluMuatUlang(() => page.selectOption(`${baris('Besi beton polos')} select[data-f=diameter]`, '16'));
    assert.deepEqual((await kiriman(page, 'belanja.baris')).map((a) => a.diameter), [16]);
    assert.match(await page.textContent(`${baris('Besi beton polos')} select[data-f=pilihan] option:checked`), /Ø16 = 18,94 kg/);
    assert.match(await page.textContent('#blCocok'), /^✓ Cocok/);
    assert.deepEqual(page.galat, []);
  });

  it('harga satuan beli tampil dan tercetak dengan sennya: jumlah beli × harga = biaya', async () => {
    // Ø16 bars of 18,94 kg at a price per kg: a purchase-unit price with cents.
    const data = await mesin('belanja');
    const dibeli = data.golongan.flatMap((g) => g.baris).filter((b) => !b.tidak_dibeli && !b.dari_lokasi);
    assert.ok(dibeli.some((b) => Math.round(b.harga_beli) !== b.harga_beli), 'ada harga beli bersen');
    const rupiah = (t) => Number(String(t).trim().replace(/\./g, '').replace(',', '.'));
    const layar = await page.$$eval('#blDaftar tr[data-kunci]', (tr) =>
      tr.map((r) => ({ kunci: r.dataset.kunci, sel: [...r.cells].map((c) => c.textContent.trim()) })));
    const cetak = [...B.belanja(await mesin('cetak.data')).html.matchAll(/<tr[^>]*>(.*?)<\/tr>/gs)]
      .map(([, isi]) => [...isi.matchAll(/<td[^>]*>(.*?)<\/td>/gs)].map((m) => m[1].replace(/<div.*$/s, '').replace(/<[^>]+>/g, '').replace(/&lt;/g, '<').replace(/&gt;/g, '>').replace(/&amp;/g, '&').trim()))
      .filter((c) => c.length === 6);
    for (const b of dibeli) {
      const hargaTampil = b.harga_beli.toLocaleString('id-ID', { minimumFractionDigits: Number.isInteger(b.harga_beli) ? 0 : 2, maximumFractionDigits: 2 });
      const l = layar.find((r) => r.kunci === b.kunci).sel;
      assert.deepEqual([rupiah(l[4]), rupiah(l[6]), rupiah(l[7])], [b.jumlah_beli, b.harga_beli, Math.round(b.biaya)], b.nama);
      assert.equal(l[6], hargaTampil, b.nama);
      assert.equal(Math.round(rupiah(l[4]) * rupiah(l[6])), rupiah(l[7]), b.nama);
      const c = cetak.find((x) => x[0] === (b.nama_kustom || b.nama));
      assert.ok(c, b.nama);
      assert.deepEqual([rupiah(c[2]), c[4], rupiah(c[5])], [b.jumlah_beli, hargaTampil, Math.round(b.biaya)], b.nama);
    }
  });
});

describe('layar penyesuaian harga', () => {
  it('koefisien berjumlah 1 dan peringatan masa kontrak', async () => {
    await mesin('jadwal.waktu', { minggu: 52 });
    await bukaLayar(page, 'penyesuaian');
    await page.waitForSelector('#pnTabel');
    const r = await mesin('penyesuaian.koefisien');
    assert.equal(await page.textContent('#pnRumus'), r.rumus);
    assert.equal(await page.textContent('#pnJumlah'), '1,0000');
    assert.match(await page.textContent('#pnWaktu'), /^Waktu pelaksanaan proyek ini 12,0 bulan\. Penyesuaian harga hanya untuk/);

    await mesin('jadwal.waktu', { minggu: 104 });
    await bukaLayar(page, 'penyesuaian');
    await page.waitForSelector('#pnTabel');
    assert.equal(await page.$('#pnWaktu'), null);
    assert.deepEqual(page.galat, []);
  });
});
