// Every value the print data carries stands in its column of the printed PDF.
// A road project is made for it: back-up rows with all four sizes, a
// deduction and a shape formula, a cross-section run sent to the estimate, a
// material priced from two shop surveys, an SSH price typed over by hand, an
// SMKK plan and a dated, computed schedule. The document is printed by the
// reports screen and read back with pdftotext; each row of the back-up, price
// source, SMKK and BoQ tables is found by one cell and every other cell is
// checked at its heading's edge, so a value the page leaves blank fails.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtemp, rm } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { siapkan, mesin } from './bantu.mjs';
import { bukaLayar } from './bantu-rab.mjs';
// The word the estimate screen shows in the code column of an item without an analysis.
const BIAYA = { lumsum: 'Lumsum', subkon: 'Subkon', sewa: 'Sewa', lain: 'Lain-lain' };
import { barisBagian, barisDokumen, cetakLaporan, kataBerletak, kolomTabel, periksaBaris, periksaBerurutan, teksKolom } from './bantu-cetak.mjs';
// Units print as the lists show them ("m³" for "m3").
const { satuanTampil } = await import('../js/util.js');

const JUDUL = {
  rab: 'Rincian harga perkiraan perancang',
  smkk: 'Rincian biaya penerapan SMKK',
  volume: 'Perhitungan volume (back-up volume)',
  sumber: 'Sumber harga dasar dan bukti',
  jadwal: 'Jadwal pelaksanaan',
  boq: 'Daftar kuantitas dan harga (bill of quantity)',
};
const SEMUA_JUDUL = [...Object.values(JUDUL), 'Kurva S rencana', 'Perhitungan durasi pekerjaan', 'Perhitungan penampang dan STA (galian & timbunan)'];
const BULAN = ['Januari', 'Februari', 'Maret', 'April', 'Mei', 'Juni', 'Juli', 'Agustus', 'September', 'Oktober', 'November', 'Desember'];
const JENIS_SUMBER = { ssh: 'SSH', survei: 'Survei toko' };
const SMKK_D2 = ' (Daftar 2: mata pembayaran biaya penerapan SMKK)';

const ang = (x, maks = 4) => x.toLocaleString('id-ID', { maximumFractionDigits: maks });
const rupiah = (x) => Math.round(x).toLocaleString('id-ID');
const bacaAngka = (t) => Number(t.replace(/\./g, '').replace(',', '.'));
const desimal = (t) => (t.includes(',') ? t.length - t.indexOf(',') - 1 : 0);
const tanggal = (t) => {
  const [y, m, d] = t.split('-').map(Number);
  return `${d} ${BULAN[m - 1]} ${y}`;
};
const BULAN_PENDEK = ['Jan', 'Feb', 'Mar', 'Apr', 'Mei', 'Jun', 'Jul', 'Agu', 'Sep', 'Okt', 'Nov', 'Des'];
const tanggalPendek = (t) => {
  const [y, m, d] = t.split('-').map(Number);
  return `${d} ${BULAN_PENDEK[m - 1]} ${y}`;
};
const noItem = (no) => no.slice(no.lastIndexOf('.') + 1);
// Band rows print in capitals.
const pita = (t) => t.toLocaleUpperCase('id-ID');

let uji;
let folder;
let page;
let d;
let baris;
let kode;

async function buatProyek() {
  const p = (n, a = {}) => mesin(page, n, a);
  await p('berkas.baru', { nama: 'Rehabilitasi Jalan Cikajang - Bayongbong', lokasi: 'Kota Bandung', contoh: 'bm-ovl', paksa: true });
  const rab = await p('proyek.hitung');
  const selokan = rab.bagian.flatMap((b) => b.item).find((i) => i.kode === '2.1.(1)');
  await p('volume.simpan', {
    id: selokan.id,
    baris: [
      { uraian: 'Selokan kiri dan kanan STA 0+000 – 0+600', jumlah: 2, p: 600, l: 1.25, t: 0.75, ket: 'Gambar DR-02' },
      { uraian: 'Dikurangi gorong-gorong STA 0+350', jumlah: -2, p: 6, l: 1.25, t: 0.75, ket: 'Gambar DR-05' },
      { uraian: 'Saluran tanah STA 0+600 – 0+800', rumus: { jenis: 'trap', param: { L: 200, b: 0.6, h: 0.8, m: 1 } } },
    ],
  });
  const { id } = await p('penampang.simpan', { nama: 'Ruas Cikajang', data: (await p('penampang.contoh')).data });
  await p('penampang.kirim', { id });
  // Aggregate priced from two shops; asphalt from the SSH, then typed over.
  kode = { survei: 'M26', ssh: 'M10' };
  await p('harga.sumber_simpan', {
    kode: kode.survei,
    cara: 'rata',
    baris: [
      { jenis: 'survei', nama: 'TB Sumber Alam Cileunyi', harga: 468000, tanggal: '2026-11-09', bukti: 'Nota No. 0417', dipakai: true },
      { jenis: 'survei', nama: 'CV Batu Mulya Padalarang', harga: 481500, tanggal: '2026-11-10', bukti: 'Penawaran 112/BM/XI/2026', dipakai: true },
    ],
  });
  await p('harga.sumber_simpan', {
    kode: kode.ssh,
    cara: 'rata',
    baris: [{ jenis: 'ssh', nama: 'SSH Kota Bandung 2026 (Perwal No. 112 Tahun 2025)', harga: 8650, tanggal: '2026-01-02', bukti: 'Lampiran I hal. 41', dipakai: true }],
  });
  await p('harga.ubah', { kode: kode.ssh, harga: 8920 });
  await p('smkk.simpan', {
    risiko: 'sedang',
    terapkan: true,
    baris: [
      { k: 0, uraian: 'Penyusunan dokumen RKK', satuan: 'set', volume: 1, harga: 2500000 },
      { k: 0, uraian: 'Pembuatan prosedur dan instruksi kerja', satuan: 'set', volume: 1, harga: 1250000 },
      { k: 2, uraian: 'Helm pelindung', satuan: 'buah', volume: 24, harga: 85000 },
      { k: 2, uraian: 'Rompi keselamatan reflektif', satuan: 'buah', volume: 24, harga: 65000 },
      { k: 4, uraian: 'Petugas keselamatan konstruksi', satuan: 'OB', volume: 4, harga: 6500000 },
    ],
  });
  await p('jadwal.waktu', { minggu: 20 });
  await p('jadwal.tanggal', { tanggal: '2027-03-01' });
  await p('jadwal.hitung', {});
  await p('cetak.atur', { kertas: 'a4', jenis: 'ee', dokumen: ['rab', 'smkk', 'volume', 'sumber', 'jadwal', 'boq'] });
}

before(async () => {
  uji = await siapkan();
  folder = await mkdtemp(path.join(os.tmpdir(), 'poltevra-cetak-isi-'));
  page = await uji.halaman('bm');
  page.setDefaultTimeout(60_000);
  await buatProyek();
  d = await mesin(page, 'cetak.data');
  baris = barisDokumen(await kataBerletak(await cetakLaporan(page, path.join(folder, 'isi.pdf'))));
});

after(async () => {
  await page?.context().close();
  await uji?.tutup();
  if (folder) await rm(folder, { recursive: true, force: true });
});

describe('isi dokumen cetak di kolomnya', () => {
  it('back-up volume: banyaknya, panjang, lebar, tinggi, rumus bentuk, hasil dan keterangan tiap baris', () => {
    const b = barisBagian(baris, JUDUL.volume, SEMUA_JUDUL);
    const kolom = kolomTabel(b, [['Uraian / lokasi'], ['Banyaknya', 'kanan'], ['Panjang', 'kanan'], ['Lebar', 'kanan'], ['Tinggi / tebal', 'kanan'], ['Volume', 'kanan'], ['Keterangan']]);
    const ukuran = (x) => (x === null ? '' : ang(x));
    const periksa = periksaBerurutan(b, kolom);
    let n = 0;
    let stasiun = 0;
    for (const bag of d.volume)
      for (const it of bag.item) {
        for (const x of it.baris) {
          if (x.rumus) {
            // A formula's explanation spans the three size columns, right after the count.
            const r = periksa([x.uraian, ang(x.jumlah), undefined, undefined, undefined, ang(x.hasil), '']);
            assert.ok(r.teks.includes(`${ang(x.jumlah)} ${x.rumus.info.split(' ').slice(0, 3).join(' ')}`), r.teks);
          } else periksa([x.uraian, ang(x.jumlah), ukuran(x.p), ukuran(x.l), ukuran(x.t), ang(x.hasil), x.ket_tampil || x.ket]);
          n++;
          if (x.ket.startsWith('penampang:')) {
            stasiun++;
            // A station row reads (A1 + A2) ÷ 2 × distance = volume on paper.
            const [, a1, a2] = /\(luas ([\d.,]+) \+ ([\d.,]+) m²\) ÷ 2$/.exec(x.uraian);
            assert.ok(Math.abs(((bacaAngka(a1) + bacaAngka(a2)) / 2) * x.p - x.hasil) < 0.01, x.uraian);
          }
        }
        periksa([`Volume ${it.uraian}`, undefined, undefined, undefined, undefined, ang(it.volume), satuanTampil(it.satuan)]);
      }
    assert.ok(n >= 10 && stasiun >= 8, `${n} baris, ${stasiun} dari penampang`);
  });

  it('sumber harga: toko, tanggal, harga, dipakai dan bukti; harga yang diketik ulang tidak lagi memakai SSH', () => {
    const b = barisBagian(baris, JUDUL.sumber, SEMUA_JUDUL);
    const kolom = kolomTabel(b, [['Jenis sumber'], ['Toko / dokumen'], ['Tanggal'], ['Harga (Rp)', 'kanan'], ['Dipakai'], ['Bukti / keterangan']]);
    const periksa = periksaBerurutan(b, kolom);
    const dipakai = { [kode.survei]: 'ya', [kode.ssh]: 'tidak' };
    assert.deepEqual(d.sumber.map((k) => k.kode).sort(), Object.keys(dipakai).sort());
    for (const k of d.sumber) {
      for (const x of k.baris)
        periksa([JENIS_SUMBER[x.jenis], x.nama, tanggalPendek(x.tanggal), rupiah(x.harga), dipakai[k.kode], x.bukti], 1);
      // The closing row spans three columns: found after the source rows, checked whole.
      const r = periksa([undefined, undefined, undefined, rupiah(k.harga), '', ''], 3);
      assert.ok(r.teks.startsWith(`Harga dasar dipakai: ${k.sumber} ${rupiah(k.harga)}`), r.teks);
    }
    assert.equal(d.sumber.find((k) => k.kode === kode.ssh).harga, 8920);
    assert.equal(d.sumber.find((k) => k.kode === kode.survei).harga, Math.round((468000 + 481500) / 2));
  });

  it('SMKK: komponen berhuruf dengan jumlahnya, tiap kegiatan dengan kuantitas, harga dan jumlah', () => {
    const b = barisBagian(baris, JUDUL.smkk, SEMUA_JUDUL);
    const kolom = kolomTabel(b, [['No'], ['Uraian kegiatan'], ['Satuan'], ['Kuantitas', 'kanan'], ['Harga satuan (Rp)', 'kanan'], ['Jumlah harga (Rp)', 'kanan']]);
    d.smkk.komponen.forEach((k, i) => {
      periksaBaris(b, kolom, [String.fromCharCode(65 + i), pita(`${i + 1}. ${k.nama}`), undefined, undefined, undefined, rupiah(k.jumlah)], 1);
      k.baris.forEach((x, j) => periksaBaris(b, kolom, [String(j + 1), x.uraian, satuanTampil(x.satuan), ang(x.volume), rupiah(x.harga), rupiah(x.jumlah)], 1));
    });
    assert.equal(d.smkk.komponen.filter((k) => k.baris.length).length, 3);
    assert.ok(b.some((x) => x.teks === 'Tidak dianggarkan.'));
    periksaBaris(b, kolom, ['', 'Total biaya penerapan SMKK', undefined, undefined, undefined, rupiah(d.smkk.total)], 1);
  });

  it('BoQ: Daftar 2 SMKK dengan mata pembayaran 1.1, 1.2 … dan kuantitasnya, kolom harga kosong', () => {
    const b = barisBagian(baris, JUDUL.boq, SEMUA_JUDUL);
    const kolom = kolomTabel(b, [['No'], ['Uraian pekerjaan'], ['Satuan'], ['Volume', 'kanan'], ['Harga satuan (Rp)', 'kanan'], ['Jumlah harga (Rp)', 'kanan']]);
    for (const bag of d.rab.bagian) {
      if (bag.smkk) {
        periksaBaris(b, kolom, [bag.no, pita(bag.nama + SMKK_D2), undefined, undefined, undefined, undefined], 1);
        for (const k of d.smkk.komponen.filter((x) => x.baris.length)) {
          periksaBaris(b, kolom, [String(k.no), k.nama, undefined, undefined, undefined, undefined], 1);
          k.baris.forEach((x, j) => periksaBaris(b, kolom, [`${k.no}.${j + 1}`, x.uraian, satuanTampil(x.satuan), ang(x.volume), '', ''], 1));
        }
        continue;
      }
      periksaBaris(b, kolom, [bag.no, pita(bag.nama), undefined, undefined, undefined, undefined], 1);
      for (const it of bag.item) periksaBaris(b, kolom, [noItem(it.no), it.uraian, satuanTampil(it.satuan), ang(it.volume), '', ''], 1);
    }
  });

  it('rincian anggaran: volume × harga satuan tercetak = jumlah tercetak, sampai rupiah, di setiap baris', () => {
    const b = barisBagian(baris, JUDUL.rab, SEMUA_JUDUL);
    const kolom = kolomTabel(b, [['No'], ['Uraian pekerjaan'], ['Kode'], ['Sat.'], ['Volume', 'kanan'], ['Harga satuan (Rp)', 'kanan'], ['Jumlah harga (Rp)', 'kanan']]);
    const salah = [];
    let pecahan = 0;
    let volumeBulat = 0;
    for (const bag of d.rab.bagian)
      for (const it of bag.item) {
        // A volume summed from cross-sections is printed with up to six decimals.
        const r = periksaBaris(b, kolom, [noItem(it.no), it.uraian, it.kode ?? BIAYA[it.jenis_biaya], satuanTampil(it.satuan), ang(it.volume, 6), undefined, rupiah(it.jumlah)], 1);
        const hs = teksKolom(r, kolom, 5);
        assert.equal(hs.startsWith('*) '), it.lengkap === false, `${it.no}: ${hs}`);
        const harga = bacaAngka(hs.replace('*) ', ''));
        const vol = bacaAngka(teksKolom(r, kolom, 4));
        const jumlah = bacaAngka(teksKolom(r, kolom, 6));
        // The printed price is the engine's to its last printed decimal.
        assert.ok(Math.abs(harga - it.hs) <= 0.5 * 10 ** -desimal(hs) + 1e-9, `${it.no}: ${hs} ≠ ${it.hs}`);
        if (desimal(hs) > 0) pecahan++;
        if (Math.abs(Math.round(it.volume * 1e4) / 1e4 - it.volume) > 1e-9) volumeBulat++;
        // By hand the product rounds to the printed amount (a half upward).
        if (Math.abs(vol * harga - jumlah) > 0.5 + 1e-6) salah.push(`${it.no}: ${ang(vol, 6)} × ${hs} ≠ ${teksKolom(r, kolom, 6)}`);
      }
    assert.deepEqual(salah, []);
    assert.ok(pecahan >= 10, `${pecahan} harga satuan berpecahan di rincian`);
    assert.equal(volumeBulat, 2);
  });

  it('tanggal selesai jadwal di cetakan sama dengan di layar jadwal', async () => {
    const selesai = tanggal(d.jadwal.metode.kalender.selesai);
    const T = d.jadwal.minggu_tanggal;
    // The last working day is not the last day of the last week here.
    assert.notEqual(selesai, tanggal(T[T.length - 1][1]));
    const b = barisBagian(baris, JUDUL.jadwal, SEMUA_JUDUL);
    assert.ok(b.some((x) => x.teks.includes(`Mulai pelaksanaan ${tanggal(T[0][0])}, selesai ${selesai} (`)), `selesai ${selesai} tidak tercetak`);
    await bukaLayar(page, 'jadwal');
    await page.waitForFunction((t) => document.getElementById('jdSub')?.textContent.includes(`s.d. ${t}`), selesai);
    assert.deepEqual(page.galat, []);
  });
});
