// The printable document against the real engine: a template project of each
// field is composed by the reports screen, printed by Chromium to PDF at A4
// and F4, and read back with poppler (pdfinfo, pdftotext): page sizes, the
// sections in the composer's order, the grand total and its words equal to
// the engine's, and no blank page. Pictures from the project are drawn only
// as checked data URLs set as the image source.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { mkdtemp, rm, writeFile } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { promisify } from 'node:util';
import { siapkan, mesin, sadap } from './bantu.mjs';
import { bukaLayar } from './bantu-rab.mjs';
import { cetakLaporan, kataBerletak, kataHalaman } from './bantu-cetak.mjs';

const jalankan = promisify(execFile);
const MM_KE_PT = 72 / 25.4;
const KERTAS = { a4: [210, 297], f4: [215, 330] };
// Headings the document prints for a template project, in the composer's order.
const JUDUL_URUT = [
  'LEMBAR PENGESAHAN',
  'Rekapitulasi harga perkiraan perancang',
  'Rincian harga perkiraan perancang',
  'Daftar harga satuan pekerjaan',
  'Analisa harga satuan pekerjaan',
  'Daftar harga dasar upah, bahan, dan alat',
  'Kebutuhan tenaga kerja, bahan, dan alat',
  'Jadwal pelaksanaan',
  'Daftar kuantitas dan harga (bill of quantity)',
];

let uji;
let folder;

const rupiah = (x) => new Intl.NumberFormat('id-ID', { maximumFractionDigits: 0 }).format(Math.round(x));
const rata = (t) => t.replace(/\s+/g, ' ');

async function infoPdf(berkas) {
  const { stdout } = await jalankan('pdfinfo', ['-f', '1', '-l', '999', berkas]);
  const halaman = [...stdout.matchAll(/Page\s+\d+ size:\s+([\d.]+) x ([\d.]+) pts/g)].map((m) => [Number(m[1]), Number(m[2])]);
  return halaman;
}

async function teksHalaman(berkas, n) {
  const { stdout } = await jalankan('pdftotext', ['-layout', '-f', String(n), '-l', String(n), berkas, '-']);
  return stdout;
}

// Opens the reports screen on a fresh template project of the edition and
// prints it to a PDF file; gives the file, the print data and the page.
async function cetakContoh(edisi, kertas) {
  const page = await uji.halaman(edisi);
  page.setDefaultTimeout(20_000);
  const info = await mesin(page, 'sesi.info');
  const contoh = info.contoh[0].id;
  await mesin(page, 'berkas.baru', { nama: 'Pembangunan Gedung Serbaguna Desa Cibeureum', lokasi: 'Kota Bandung', contoh, paksa: true });
  await mesin(page, 'proyek.ubah', { pemilik: 'Dinas Pekerjaan Umum dan Penataan Ruang', tahun: 2027 });
  await mesin(page, 'jadwal.waktu', { minggu: 30 });
  const dokumen = ['boq', 'jadwal', 'kebutuhan', 'harga', 'ahsp', 'hsp', 'rab', 'rekap', 'pengesahan', 'sampul'];
  await mesin(page, 'cetak.atur', { kertas, dokumen, jenis: 'ee', warna: 'hijau', kota: 'Bandung' });
  await bukaLayar(page, 'laporan');
  await page.waitForSelector('.pratinjau section.sec');
  await page.evaluate(() => {
    window.__dicetak = 0;
    window.print = () => (window.__dicetak += 1);
  });
  const belum = (await mesin(page, 'berkas.status')).belum_berharga;
  await page.click('[data-aksi="cetak"]');
  // Items priced incompletely: the screen asks first, and printing goes on only by choice.
  if (belum > 0) await page.click('.modal button:text-is("Tetap cetak")');
  await page.waitForFunction(() => window.__dicetak === 1);
  const berkas = path.join(folder, `${edisi}-${kertas}.pdf`);
  await page.pdf({ path: berkas, preferCSSPageSize: true, printBackground: true });
  const data = await mesin(page, 'cetak.data');
  return { berkas, data, page };
}

before(async () => {
  uji = await siapkan();
  folder = await mkdtemp(path.join(os.tmpdir(), 'poltevra-cetak-'));
});

after(async () => {
  await uji?.tutup();
  if (folder) await rm(folder, { recursive: true, force: true });
});

describe('dokumen cetak ke PDF', () => {
  for (const [edisi, kertas] of [['ck', 'a4'], ['bm', 'f4'], ['sda', 'f4'], ['ck', 'f4']]) {
    it(`${edisi} pada kertas ${kertas}: bagian berurutan, total dan terbilang sama dengan mesin, tanpa halaman kosong`, async () => {
      const { berkas, data, page } = await cetakContoh(edisi, kertas);
      const halaman = await infoPdf(berkas);
      assert.ok(halaman.length >= JUDUL_URUT.length, `hanya ${halaman.length} halaman`);
      const [w, h] = KERTAS[kertas].map((x) => x * MM_KE_PT);
      for (const [i, [pw, ph]] of halaman.entries()) {
        const tegak = Math.abs(pw - w) < 2 && Math.abs(ph - h) < 2;
        const rebah = Math.abs(pw - h) < 2 && Math.abs(ph - w) < 2;
        assert.ok(tegak || rebah, `halaman ${i + 1}: ${pw} x ${ph} pt bukan ${kertas}`);
      }
      const teks = [];
      for (let n = 1; n <= halaman.length; n++) teks.push(await teksHalaman(berkas, n));
      teks.forEach((t, i) => assert.ok(t.trim().length > 0, `halaman ${i + 1} kosong`));
      const semua = rata(teks.join('\n'));
      // The cover comes first, then the sections in the composer's order.
      assert.match(rata(teks[0]), /HARGA PERKIRAAN PERANCANG/);
      assert.match(rata(teks[0]), /PEMBANGUNAN GEDUNG SERBAGUNA DESA CIBEUREUM/);
      let dari = 0;
      for (const j of JUDUL_URUT) {
        const i = semua.indexOf(j, dari);
        assert.ok(i >= 0, `judul "${j}" tidak ada sesudah posisi ${dari}`);
        dari = i + j.length;
      }
      // The landscape schedule sits on a landscape page.
      const hJadwal = teks.findIndex((t) => t.includes('Jadwal pelaksanaan'));
      assert.ok(halaman[hJadwal][0] > halaman[hJadwal][1], 'jadwal tidak di halaman mendatar');
      // Grand total and words: those of the engine, on the approval page and the recapitulation.
      const total = `Rp ${rupiah(data.rab.dibulatkan)}`;
      assert.ok(data.rab.dibulatkan > 0);
      const hSah = teks.findIndex((t) => t.includes('LEMBAR PENGESAHAN'));
      assert.ok(rata(teks[hSah]).includes(total), `total ${total} tidak ada di lembar pengesahan`);
      assert.ok(rata(teks[hSah]).includes(rata(data.rab.terbilang)), 'terbilang tidak ada di lembar pengesahan');
      const rekap = rata(teks.slice(teks.findIndex((t) => t.includes('Rekapitulasi harga'))).join(' '));
      assert.ok(rekap.includes(`Dibulatkan ${rupiah(data.rab.dibulatkan)}`), 'baris Dibulatkan rekapitulasi');
      assert.ok(rekap.includes(`Terbilang: ${rata(data.rab.terbilang)}`), 'terbilang rekapitulasi');
      // Every page but the cover carries its page number.
      for (let n = 2; n <= teks.length; n++) assert.match(teks[n - 1], new RegExp(`Halaman ${n}\\b`), `nomor halaman ${n}`);
      assert.deepEqual(page.galat, []);
      await page.context().close();
    });
  }
});

describe('baris tabel tidak terpotong antarhalaman', () => {
  it('uraian panjang tiap pekerjaan tetap di satu halaman pada rincian, jadwal dan BoQ', async () => {
    const page = await uji.halaman('ck');
    page.setDefaultTimeout(120_000);
    await mesin(page, 'berkas.baru', { nama: 'Gedung Kantor Dinas PUPR', lokasi: 'Kota Bandung', contoh: 'gk2', paksa: true });
    const kode = (await mesin(page, 'proyek.hitung')).bagian.flatMap((b) => b.item).find((i) => i.kode).kode;
    await mesin(page, 'berkas.baru', { nama: 'Gedung Kantor Dinas PUPR', lokasi: 'Kota Bandung', paksa: true });
    // Descriptions of several lines, marked at both ends, so that page ends
    // fall inside rows unless rows are kept whole; enough rows that the long
    // tables are printed as several pieces.
    const N = 130;
    const baris = [{ jenis: 'bagian', uraian: 'Pekerjaan dinding penahan tanah' }];
    for (let k = 1; k <= N; k++)
      baris.push({
        jenis: 'pekerjaan',
        uraian:
          `mula${k} Pasangan batu kali campuran 1 PC : 4 PS untuk dinding penahan tanah segmen ${k}, termasuk galian pondasi, ` +
          `penyediaan dan pengangkutan batu, pipa suling PVC Ø 2" setiap 2 m², plesteran dan siaran pada muka tampak akhir${k}`,
        satuan: 'm3',
        volume: k,
        kode,
      });
    await mesin(page, 'rab.impor_terapkan', { baris });
    await mesin(page, 'jadwal.waktu', { minggu: 12 });
    await mesin(page, 'cetak.atur', { kertas: 'a4', dokumen: ['rab', 'jadwal', 'boq'] });
    const halaman = await kataHalaman(await cetakLaporan(page, path.join(folder, 'baris-utuh.pdf')));
    assert.ok(halaman.length >= 6, `hanya ${halaman.length} halaman`);
    // Each description is printed once per section: its n-th start and n-th end share a page.
    for (let k = 1; k <= N; k++) {
      const di = (kata) => halaman.flatMap((h, i) => h.filter((w) => w === kata).map(() => i));
      const mula = di(`mula${k}`);
      const akhir = di(`akhir${k}`);
      assert.equal(mula.length, 3, `mula${k} tercetak ${mula.length} kali`);
      assert.deepEqual(akhir, mula, `baris pekerjaan ${k} terpotong: awal di halaman ${mula.map((x) => x + 1)}, akhir di ${akhir.map((x) => x + 1)}`);
    }
    assert.deepEqual(page.galat, []);
    await page.context().close();
  });
});

describe('penutup tabel tidak sendirian di halaman', () => {
  it('Jumlah sampai Dibulatkan dan terbilang ikut baris pekerjaan terakhir ke halaman berikutnya', async () => {
    const page = await uji.halaman('ck');
    page.setDefaultTimeout(120_000);
    await mesin(page, 'berkas.baru', { nama: 'Gedung Kantor Dinas PUPR', lokasi: 'Kota Bandung', contoh: 'gk2', paksa: true });
    const kode = (await mesin(page, 'proyek.hitung')).bagian.flatMap((b) => b.item).find((i) => i.kode).kode;
    // From a list that ends on the first page to one whose last rows reach
    // the second: somewhere between, the page ends among the closing rows.
    let kePindah = 0;
    for (let n = 28; n <= 36; n++) {
      await mesin(page, 'berkas.baru', { nama: 'Gedung Kantor Dinas PUPR', lokasi: 'Kota Bandung', paksa: true });
      const baris = [{ jenis: 'bagian', uraian: 'Pekerjaan persiapan' }];
      for (let k = 1; k <= n; k++) baris.push({ jenis: 'pekerjaan', uraian: `Pekerjaan urut ${k}`, satuan: 'm3', volume: k, kode });
      await mesin(page, 'rab.impor_terapkan', { baris });
      await mesin(page, 'cetak.atur', { kertas: 'a4', dokumen: ['rab'] });
      const halaman = await kataHalaman(await cetakLaporan(page, path.join(folder, `penutup-${n}.pdf`)));
      const i = halaman.findIndex((h) => h.includes('Dibulatkan'));
      assert.ok(halaman[i].includes('Terbilang:'), `${n} pekerjaan: terbilang terpisah dari Dibulatkan`);
      assert.ok(halaman[i].includes('urut'), `${n} pekerjaan: penutup sendirian di halaman ${i + 1}`);
      if (i > 0) kePindah++;
    }
    assert.ok(kePindah > 0, 'penutup tidak pernah sampai halaman kedua');
    assert.deepEqual(page.galat, []);
    await page.context().close();
  });
});

describe('jumlah rupiah yang sangat besar', () => {
  it('Rp 100 miliar dan Rp 1 triliun tercetak utuh di dalam kolomnya pada tabel panjang', async () => {
    const page = await uji.halaman('ck');
    page.setDefaultTimeout(120_000);
    await mesin(page, 'berkas.baru', { nama: 'Gedung Kantor Dinas PUPR', lokasi: 'Kota Bandung', contoh: 'gk2', paksa: true });
    const contoh = (await mesin(page, 'proyek.hitung')).bagian.flatMap((b) => b.item).find((i) => i.kode && i.hs > 0);
    await mesin(page, 'berkas.baru', { nama: 'Gedung Kantor Dinas PUPR', lokasi: 'Kota Bandung', paksa: true });
    // Enough rows that the tables are cut into pieces with fixed columns; two
    // items worth about Rp 1,2 trillion and Rp 150 billion.
    const volume = (rp) => Math.ceil(rp / contoh.hs);
    const baris = [{ jenis: 'bagian', uraian: 'Pekerjaan struktur bawah' }];
    for (let k = 1; k <= 120; k++)
      baris.push({ jenis: 'pekerjaan', uraian: `${contoh.uraian} zona ${k}`, satuan: contoh.satuan, kode: contoh.kode,
        volume: k === 1 ? volume(1.2e12) : k === 2 ? volume(1.5e11) : 1 });
    await mesin(page, 'rab.impor_terapkan', { baris });
    await mesin(page, 'jadwal.waktu', { minggu: 12 });
    await mesin(page, 'cetak.atur', { kertas: 'a4', dokumen: ['rekap', 'rab', 'jadwal'] });
    const hitung = await mesin(page, 'proyek.hitung');
    const [besar, sedang] = hitung.bagian[0].item;
    assert.ok(besar.jumlah >= 1e12 && sedang.jumlah >= 1e11 && sedang.jumlah < 1e12, `${besar.jumlah} ${sedang.jumlah}`);
    const halaman = await kataBerletak(await cetakLaporan(page, path.join(folder, 'rupiah-besar.pdf')));
    const semua = halaman.flatMap((h) => h.kata.map((k) => k.t));
    // Each amount is one whole word: printed in the cost breakdown and the schedule.
    const total = (await mesin(page, 'cetak.data')).rab.dibulatkan;
    for (const rp of [besar.jumlah, sedang.jumlah, total])
      assert.ok(semua.filter((k) => k === rupiah(rp)).length >= 2, `${rupiah(rp)} tidak utuh`);
    const MARGIN = { tegak: 12, rebah: 10 };
    for (const [i, h] of halaman.entries()) {
      const kanan = h.lebar - (h.lebar > h.tinggi ? MARGIN.rebah : MARGIN.tegak) * MM_KE_PT;
      // Nothing runs past the right edge of the text area …
      for (const k of h.kata) assert.ok(k.x1 <= kanan + 1, `halaman ${i + 1}: "${k.t}" melewati tepi kanan (${k.x1} > ${kanan})`);
      // … nor over the next column: words of one line never overlap (the
      // S-curve's drawing sets its labels freely and is left out).
      if (h.kata.some((k) => k.t === 'Kurva')) continue;
      const baris = new Map();
      for (const k of h.kata) baris.set(Math.round(k.y0), [...(baris.get(Math.round(k.y0)) ?? []), k]);
      for (const kata of baris.values()) {
        kata.sort((a, b) => a.x0 - b.x0);
        for (let j = 1; j < kata.length; j++)
          assert.ok(kata[j - 1].x1 <= kata[j].x0 + 0.5, `halaman ${i + 1}: "${kata[j - 1].t}" menimpa "${kata[j].t}"`);
      }
    }
    assert.deepEqual(page.galat, []);
    await page.context().close();
  });
});

describe('lampiran penampang', () => {
  it('tiap ruas: judul STA, baris segmen, jumlah dan diagram massa dari mesin', async () => {
    const page = await uji.halaman('bm');
    await mesin(page, 'berkas.baru', { nama: 'Rehabilitasi Jalan Cikajang - Bayongbong', lokasi: 'Kabupaten Garut', contoh: 'bm-ovl', paksa: true });
    await mesin(page, 'penampang.simpan', { nama: 'Ruas Cikajang', data: (await mesin(page, 'penampang.contoh')).data });
    await mesin(page, 'cetak.atur', { dokumen: ['rekap', 'penampang'] });
    const [run] = (await mesin(page, 'cetak.data')).penampang;
    await bukaLayar(page, 'laporan');
    await page.waitForSelector('.pratinjau section[data-bagian="penampang"]');
    const teks = rata(await page.textContent('.pratinjau section[data-bagian="penampang"]'));
    const dua = (x) => x.toLocaleString('id-ID', { minimumFractionDigits: 2, maximumFractionDigits: 2 });
    const akhir = run.penampang[run.penampang.length - 1].sta_teks;
    assert.ok(teks.includes(`2Perhitungan penampang dan STA (galian & timbunan)`), teks.slice(0, 200));
    assert.ok(teks.includes(`Ruas Cikajang: STA ${run.penampang[0].sta_teks} – ${akhir} (${dua(run.panjang)} m)`));
    assert.ok(teks.includes(`${run.ruas[0].teks}${dua(run.ruas[0].panjang)}`));
    assert.ok(teks.includes(`Jumlah${dua(run.panjang)}${dua(run.galian)}${dua(run.timbunan)}`));
    assert.equal(await page.locator('.pratinjau section[data-bagian="penampang"] .massa svg polyline').count(), 1);
    assert.deepEqual(page.galat, []);
    await page.context().close();
  });
});

describe('gambar di dokumen', () => {
  it('hanya data URL gambar yang sah dipasang lewat src; teks lain tidak menjadi HTML', async () => {
    const page = await uji.halaman('ck');
    await mesin(page, 'berkas.baru', { nama: 'Rehabilitasi Puskesmas Cibeunying', lokasi: 'Kota Bandung', paksa: true });
    // A 1 × 1 PNG, stored through the engine's check.
    const png = 'data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8DwHwAFBQIAX8jx0gAAAABJRU5ErkJggg==';
    await mesin(page, 'cetak.gambar', { jenis: 'foto', data: png });
    await mesin(page, 'cetak.atur', { dokumen: ['sampul'], sampul: 'instansi' });
    // A print data whose logos were tampered with on the way: never markup, never a source.
    await sadap(page, 'cetak.data', {
      ubah: (d) => ({ ...d, logo: 'data:image/png;base64,x" onerror="window.__xss=1', logo_instansi: 'javascript:window.__xss=1' }),
    });
    await bukaLayar(page, 'laporan');
    await page.waitForSelector('.pratinjau section.sec.cover');
    const gambar = await page.$$eval('.pratinjau img', (x) => x.map((i) => ({ src: i.getAttribute('src'), html: i.outerHTML })));
    assert.equal(gambar.length, 1);
    assert.equal(gambar[0].src, png);
    await page.waitForFunction(() => document.querySelector('.pratinjau img').complete);
    assert.equal(await page.$eval('.pratinjau img', (i) => i.naturalWidth), 1);
    assert.equal(await page.evaluate(() => window.__xss), undefined);
    assert.equal(await page.$$eval('.pratinjau [onerror]', (x) => x.length), 0);
    await page.context().close();
  });
});

describe('pratinjau sesudah mencetak', () => {
  it('pratinjau kembali sama, akar cetak kosong, dan cetak berikutnya memakai isian yang baru diubah', async () => {
    const page = await uji.halaman('ck');
    page.setDefaultTimeout(60_000);
    const contoh = (await mesin(page, 'sesi.info')).contoh[0].id;
    await mesin(page, 'berkas.baru', { nama: 'Pembangunan Gedung Serbaguna Desa Cibeureum', lokasi: 'Kota Bandung', contoh, paksa: true });
    await mesin(page, 'cetak.gambar', { jenis: 'foto', data: 'data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8DwHwAFBQIAX8jx0gAAAABJRU5ErkJggg==' });
    await mesin(page, 'cetak.atur', { kertas: 'a4', dokumen: ['sampul', 'pengesahan', 'rekap', 'rab'], sampul: 'modern', kota: 'Soreang' });
    await mesin(page, 'cetak.atur', { ttd: [{ peran: 'Disusun oleh', nama: 'Ir. Asep Sunandar', jabatan: 'Ketua Tim Perencana' }] });
    const pratinjau = () => page.$eval('.pratinjau', (p) => p.outerHTML);
    const akar = () => page.evaluate(() => document.getElementById('akarCetak')?.childElementCount ?? 0);
    const cetakSekali = async (nama) => {
      await page.evaluate(() => (window.__dicetak = 0));
      await page.click('[data-aksi="cetak"]');
      if ((await mesin(page, 'berkas.status')).belum_berharga > 0) await page.click('.modal button:text-is("Tetap cetak")');
      await page.waitForFunction(() => window.__dicetak === 1);
      const berkas = path.join(folder, nama);
      await page.pdf({ path: berkas, preferCSSPageSize: true, printBackground: true });
      await page.evaluate(() => window.dispatchEvent(new Event('afterprint')));
      return berkas;
    };
    await bukaLayar(page, 'laporan');
    await page.waitForSelector('.pratinjau section.sec.cover img[src]');
    await page.evaluate(() => (window.print = () => (window.__dicetak += 1)));
    const sebelum = await pratinjau();
    const pertama = await kataHalaman(await cetakSekali('sebelum-ubah.pdf'));
    assert.equal(await pratinjau(), sebelum, 'pratinjau berubah sesudah mencetak');
    assert.equal(await akar(), 0, 'akar cetak tidak dikosongkan');
    assert.ok(pertama.flat().includes('Soreang,'), 'kota penanda tangan');
    // A setting changed after printing reaches the next print.
    await page.fill('.lap-kiri input[data-kunci="kota"]', 'Cimahi');
    await page.press('.lap-kiri input[data-kunci="kota"]', 'Tab');
    await page.waitForFunction(() => document.querySelector('.pratinjau .ttd-tgl')?.textContent.startsWith('Cimahi,'));
    const kedua = await kataHalaman(await cetakSekali('sesudah-ubah.pdf'));
    assert.equal(kedua.length, pertama.length);
    assert.ok(kedua.flat().includes('Cimahi,') && !kedua.flat().includes('Soreang,'), 'cetak kedua tidak memakai kota yang baru');
    assert.equal(await akar(), 0);
    assert.equal(await page.locator('.pratinjau section.sec.cover img[src]').count(), 1, 'foto sampul hilang dari pratinjau');
    assert.deepEqual(page.galat, []);
    await page.context().close();
  });
});
