// The schedule screen of the road-works edition: a contract in calendar days
// (the road record's, the weeks being those days rounded up) is what the
// screen fits to and warns against, and like descriptions of the schedule
// table stay apart when cut to their column.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { siapkan, mesin as mesinUji } from './bantu.mjs';
import { bukaLayar } from './bantu-rab.mjs';

let uji;
let page;
const mesin = (nama, args) => mesinUji(page, nama, args);

// A new project from a road template, its schedule computed, on the schedule screen.
async function jadwalContoh(proyek) {
  await mesin('berkas.baru', { ...proyek, paksa: true });
  const polos = await mesin('jadwal.hitung', {});
  await bukaLayar(page, 'jadwal');
  await page.waitForSelector('#layar[data-layar=jadwal] .layar-jadwal');
  return polos;
}

// The subtitle's part about calendar days, and whether it is in the warning colour.
const hariSub = () => page.$eval('#jdSub', (p) => {
  const teks = p.textContent.split(' · ').find((x) => x.includes('hari kalender')) ?? '';
  const merah = [...p.querySelectorAll('.galat-teks')].some((s) => s.textContent.includes('hari kalender'));
  return { teks, merah };
});

before(async () => {
  uji = await siapkan();
  page = await uji.halaman('bm');
  page.setDefaultTimeout(15000);
});

after(() => uji?.tutup());

describe('jadwal jalan', () => {
  it('a schedule within the contract weeks but past its 150 calendar days is fitted to the days', async () => {
    // The rigid pavement template: a contract of 150 calendar days (22 weeks rounded up).
    const polos = await jadwalContoh({ nama: 'Peningkatan Jalan Rigid Ruas Cikalong', lokasi: 'Kab. Tasikmalaya', contoh: 'bm-rgd' });
    const jalan = await mesin('proyek.jalan', {});
    assert.deepEqual([jalan.hari_kalender, jalan.waktu_minggu], [150, 22]);
    assert.ok(polos.minggu <= 22, 'within the weeks');
    assert.equal(polos.lewat_kontrak?.hari_kalender_kontrak, 150);

    // Over the days: the subtitle in the warning colour, the fit and the notice in days.
    const awal = await hariSub();
    assert.match(awal.teks, /^≈ \d+ hari kalender \(kontrak 150\)$/);
    assert.ok(Number(/\d+/.exec(awal.teks)[0]) > 150, awal.teks);
    assert.equal(awal.merah, true);
    // The status bar flags it in the same days, though the weeks alone would fit.
    await page.evaluate(() => window.poltevra.perbaruiStatus());
    const status = page.locator('#status button[data-go=jadwal]');
    assert.equal(await status.textContent(), `jadwal ≈ ${/\d+/.exec(awal.teks)[0]} hr > kontrak 150 hr`);
    assert.equal(await page.textContent('#jdSesuai'), 'Sesuaikan ke 150 hari kalender');
    assert.equal(await page.textContent('#jdWaktuHari'), '(= 150 hari kalender, dibulatkan ke atas)');
    const pesan = await page.textContent('#jdPesan');
    assert.ok(pesan.includes('lebih panjang dari waktu kontrak 150 hari kalender (22 minggu)'), pesan);
    assert.ok(pesan.includes('sampai jadwal muat 150 hari kalender'), pesan);
    assert.ok(/Anjuran: untuk selesai dalam 150 hari kalender/.test(pesan), pesan);

    await page.click('#jdSesuai');
    await page.waitForFunction(() => [...document.querySelectorAll('#toasts .toast')]
      .some((x) => /^Selesai dalam \d+ minggu \(≈ \d+ hari kalender\); \d+ regu ditambahkan/.test(x.textContent)));
    await page.waitForFunction(() => !document.querySelector('#jdSesuai'));
    assert.equal(await page.$('.modal'), null, 'no dialog says it does not fit');
    const akhir = await hariSub();
    assert.match(akhir.teks, /^≈ \d+ hari kalender \(kontrak 150\)$/);
    assert.ok(Number(/\d+/.exec(akhir.teks)[0]) <= 150, akhir.teks);
    assert.equal(akhir.merah, false);
    await status.waitFor({ state: 'detached' });
    const sesudah = await page.textContent('#layar');
    for (const kata of ['lebih panjang dari waktu kontrak', 'belum muat', 'melebihi waktu kontrak', 'Tidak muat'])
      assert.ok(!sesudah.includes(kata), kata);
    // The engine agrees: no over-contract answer, no advice.
    assert.equal((await mesin('jadwal.hitung', {})).lewat_kontrak, null);
    assert.equal((await mesin('jadwal', {})).anjuran_regu, null);
    assert.deepEqual(page.galat, []);
  });

  it('culverts of two sizes keep their sizes in the cut description column', async () => {
    await jadwalContoh({ nama: 'Pembangunan Jalan Lingkar Timur Sidoarjo', lokasi: 'Kab. Sidoarjo', contoh: 'bm-jbl' });
    const sel = await page.$$eval('tr.jd-item td.jd-uraian', (td) => td
      .filter((x) => x.title.startsWith('Gorong-gorong pipa beton bertulang Ø'))
      .map((x) => ({ teks: x.textContent, judul: x.title, muat: x.scrollWidth <= x.clientWidth })));
    assert.deepEqual(sel.map((x) => x.judul), [
      'Gorong-gorong pipa beton bertulang Ø 60 cm (4 lokasi × 10 m)',
      'Gorong-gorong pipa beton bertulang Ø 100 cm (2 lokasi × 10 m)',
    ]);
    const [a, b] = sel;
    assert.notEqual(a.teks, b.teks);
    assert.ok(a.teks.includes('60 cm') && b.teks.includes('100 cm'), `${a.teks} | ${b.teks}`);
    // Cut to the column by the screen, not again by the browser's ellipsis.
    for (const x of sel) {
      assert.ok(x.muat, x.teks);
      assert.ok(x.teks.includes('…'), x.teks);
    }
    // A description that fits its column is shown whole.
    const pendek = await page.$$eval('tr.jd-item td.jd-uraian', (td) => td.filter((x) => x.title.length < 20).map((x) => [x.textContent, x.title]));
    assert.ok(pendek.length > 0);
    for (const [teks, judul] of pendek) assert.equal(teks, judul);
    assert.deepEqual(page.galat, []);
  });
});
