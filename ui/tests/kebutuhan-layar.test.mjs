// The requirements screen shows what the printed page prints, in the real
// browser against the real engine: every line's quantity, price and value,
// each kind's total, the overhead, the lump sums and the total, and the same
// sentence on how that total stands to the estimate's "Jumlah".
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { siapkan, mesin } from './bantu.mjs';
import { bukaLayar } from './bantu-rab.mjs';

const B = await import('../js/cetak/bagian.js');

// Template projects of the three editions: a weir and an office carry a
// rounding difference against the estimate.
const PROYEK = [
  { edisi: 'ck', contoh: 'gk2', nama: 'Pembangunan Kantor Desa Tulamalae', lokasi: 'Kab. Belu' },
  { edisi: 'bm', contoh: 'bm-ovl', nama: 'Rehabilitasi Jalan Atambua - Motaain', lokasi: 'Kab. Belu' },
  { edisi: 'sda', contoh: 'sda-bendung', nama: 'Pembangunan Bendung D.I. Cihea', lokasi: 'Kabupaten Cianjur' },
];

let uji;
before(async () => {
  uji = await siapkan();
});
after(async () => {
  await uji?.tutup();
});

const teksSel = (html) =>
  html.replace(/<[^>]+>/g, '').replace(/&lt;/g, '<').replace(/&gt;/g, '>').replace(/&#39;/g, "'").replace(/&quot;/g, '"').replace(/&amp;/g, '&').trim();
function barisTabel(html) {
  return [...html.matchAll(/<tr(?: class="([^"]*)")?>(.*?)<\/tr>/gs)]
    .map(([, kelas = '', isi]) => ({ kelas, sel: [...isi.matchAll(/<td[^>]*>(.*?)<\/td>/gs)].map((m) => teksSel(m[1])) }))
    .filter((b) => b.sel.length);
}

describe('layar kebutuhan = halaman kebutuhan tercetak', () => {
  let beda = 0;
  for (const p of PROYEK) {
    it(`${p.edisi} ${p.contoh}: baris, jumlah, dan kaitan dengan Jumlah RAB`, async () => {
      const page = await uji.halaman(p.edisi);
      await mesin(page, 'berkas.baru', { nama: p.nama, lokasi: p.lokasi, contoh: p.contoh, paksa: true });
      const d = await mesin(page, 'cetak.data');
      const cetak = B.kebutuhan(d);
      const baris = barisTabel(cetak.html);
      await bukaLayar(page, 'kebutuhan');
      await page.click('.kb-alat [data-jenis="*"]');
      await page.waitForSelector('.kb-alat [data-jenis="*"][aria-pressed=true]');
      const layar = await page.$$eval('.kb-tabel tbody tr', (tr) => tr.map((r) => [...r.cells].map((c) => c.firstChild?.textContent.trim() ?? '')));
      // Lines: code, unit, quantity, price, value as printed.
      const barisCetak = baris.filter((b) => b.sel.length === 6 && b.kelas === '').map((b) => [b.sel[0], b.sel[2], b.sel[3], b.sel[4], b.sel[5]]);
      const barisLayar = layar.filter((r) => r.length === 6).map((r) => [r[0], r[2], r[3], r[4], r[5]]);
      assert.ok(barisCetak.length > 5);
      assert.deepEqual(barisLayar, barisCetak);
      // Each kind's total, then the closing lines.
      const subCetak = baris.filter((b) => b.kelas === 'subtotal' && b.sel[1].startsWith('Jumlah ') && b.sel[1] !== 'Jumlah upah, bahan, dan alat');
      const subLayar = layar.filter((r) => r.length === 2);
      assert.deepEqual(subLayar, subCetak.map((b) => [b.sel[1], b.sel[2]]));
      // Each kind's heading in the page's words.
      assert.deepEqual(layar.filter((r) => r.length === 1).map((r) => r[0]), baris.filter((b) => b.kelas === 'grup').map((b) => b.sel[1]));
      const kartu = Object.fromEntries(await page.$$eval('.layar-kebutuhan .ringkas > div', (k) => k.map((x) => [x.querySelector('span').textContent, x.querySelector('b').textContent])));
      const tutup = (awal) => baris.find((b) => b.sel[1]?.startsWith(awal))?.sel.at(-1);
      assert.equal(kartu.Jumlah, 'Rp ' + tutup('Jumlah (sebelum PPN)'));
      assert.equal(kartu[Object.keys(kartu).find((k) => k.startsWith('BU&K'))], 'Rp ' + tutup('Biaya umum dan keuntungan'));
      const { jumlah } = B.jumlahKebutuhan(d.kebutuhan);
      const kaitan = B.kaitanRab(d, jumlah).teks;
      await page.waitForFunction((t) => document.querySelector('#kbRab')?.textContent === t, kaitan);
      assert.ok(teksSel(cetak.html).includes(kaitan));
      if (jumlah !== d.rab.sub) {
        beda++;
        assert.match(kaitan, /^Jumlah ini (lebih besar|lebih kecil) Rp [\d.]+ dari Jumlah RAB \(sebelum PPN\) Rp [\d.]+: RAB membulatkan/);
      }
      assert.deepEqual(page.galat, []);
      await page.context().close();
    });
  }
  it('setidaknya satu contoh berselisih dengan Jumlah RAB', () => assert.ok(beda > 0));
});
