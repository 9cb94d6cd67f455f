// The road cross-section screen against the real engine: a new-road project
// from the template (it has the earthworks items 3.1.(1) and 3.2.(1a)), a run
// pasted from a spreadsheet, its drawings and totals, the transfer into the
// estimate and the removal of a run.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { siapkan, teksToast, mesin as mesinUji, kiriman, kosongkanLog, tungguKiriman, tungguGagal, sadap } from './bantu.mjs';
import { bukaLayar, isiTabel } from './bantu-rab.mjs';

let uji;
let page;
const mesin = (nama, args) => mesinUji(page, nama, args);
const a2 = (x) => x.toLocaleString('id-ID', { minimumFractionDigits: 2, maximumFractionDigits: 2 });

// Four stations of a new road on a hillside, copied from a spreadsheet (tabs,
// decimal commas, the header of the sheet on line 1): cut at the start,
// fill at the end, so the mass haul changes sign once.
const SURVEI = [
  'STA\toffset\televasi tanah asli\televasi rencana',
  ...[
    ['0+000', 101.9, 101.5],
    ['0+025', 101.3, 100.9],
    ['0+050', 100.2, 100.4],
    ['0+075', 99.4, 99.6],
  ].flatMap(([sta, kiri, kanan]) => [
    `${sta}\t-7\t${kiri.toFixed(2).replace('.', ',')}\t`,
    `${sta}\t-3,5\t\t100,93`,
    `${sta}\t0\t${((kiri + kanan) / 2).toFixed(2).replace('.', ',')}\t101,00`,
    `${sta}\t3,5\t\t100,93`,
    `${sta}\t7\t${kanan.toFixed(2).replace('.', ',')}\t`,
  ]),
].join('\r\n');

let galianBiasa;
let timbunanBiasa;

async function tungguToast(awal) {
  await page.waitForFunction(
    (a) => [...document.querySelectorAll('#toasts .toast')].some((t) => t.textContent.startsWith(a)),
    awal,
  );
  return (await teksToast(page)).find((t) => t.startsWith(awal));
}

// The run shown, as the engine has it now.
async function ruasKini() {
  return mesin('penampang.baca', { id: await page.inputValue('#ppRuas') });
}

// Runs a step that changes the run and waits until the screen is drawn anew
// from the engine's answers (a redraw replaces the survey field).
async function dilukisUlang(langkah) {
  const lama = await page.$('#ppData');
  await langkah();
  await page.waitForFunction((el) => !el.isConnected, lama);
  await page.waitForSelector('#ppData');
}

// Types a field and leaves it, as the user would.
function isi(sel, nilai) {
  return dilukisUlang(async () => {
    await page.locator(sel).fill(nilai);
    await page.locator(sel).blur();
  });
}

async function item(id) {
  const r = await mesin('proyek.hitung');
  return r.bagian.flatMap((b) => b.item).find((it) => it.id === id) ?? null;
}

async function jawabKonfirmasi(judul, tombol) {
  await page.waitForSelector('.modal');
  assert.equal(await page.textContent('.modal-judul'), judul);
  const teks = await page.textContent('.modal-isi');
  await page.click(`.modal-kaki button:has-text("${tombol}")`);
  await page.waitForSelector('.modal', { state: 'detached' });
  return teks;
}

before(async () => {
  uji = await siapkan();
  page = await uji.halaman('bm');
  await mesin('berkas.baru', {
    nama: 'Pembangunan Jalan Lingkar Cicurug',
    lokasi: 'Kabupaten Sukabumi',
    contoh: 'bm-jbl',
    paksa: true,
  });
  const semua = (await mesin('proyek.hitung')).bagian.flatMap((b) => b.item);
  galianBiasa = semua.find((it) => it.kode === '3.1.(1)');
  timbunanBiasa = semua.find((it) => it.kode === '3.2.(1a)');
  await bukaLayar(page, 'penampang');
});

after(async () => {
  assert.deepEqual(page?.galat ?? [], []);
  await uji?.tutup();
});

describe('Penampang & STA', () => {
  it('diagram massa: label sumbu 0 dan ordinat ekstrem tidak bertumpuk', async () => {
    // Runs almost all in fill, almost all in cut, and balanced.
    const kasus = [
      [0, -93, 1200, 4800],
      [0, 85, -2650, -5400],
      [0, -640, 15, 720],
    ];
    for (const m of kasus) {
      const label = await page.evaluate(async (m) => {
        const { gambarMassa } = await import('./js/layar/bm/penampang.js');
        const svg = gambarMassa({ ordinat: m.map((x, i) => ({ sta: 50 * i, m: x })), penampang: [], seimbang: [] });
        return [...svg.querySelectorAll('text.pp-sumbu')].map((t) => ({ y: Number(t.getAttribute('y')), teks: t.textContent }));
      }, m);
      assert.equal(label.length, 3, JSON.stringify(label));
      const y = label.map((l) => l.y).sort((a, b) => a - b);
      for (let i = 1; i < y.length; i++) assert.ok(y[i] - y[i - 1] >= 12, JSON.stringify({ m, label }));
      // Highest on top, lowest at the bottom.
      assert.deepEqual([...label].sort((a, b) => a.y - b.y).map((l) => l.teks).at(1), '0');
    }
  });

  it('tanpa ruas hanya ada Ruas baru; ruas pertama langsung terpilih', async () => {
    await page.waitForSelector('#ppKosong');
    assert.equal(
      await page.textContent('#ppKosong'),
      'Belum ada data ukur. Klik Ruas baru, lalu tempel data ukur (STA; offset; elevasi tanah asli; elevasi rencana) dari Excel atau berkas CSV, atau isi contoh.',
    );
    assert.deepEqual(await page.$$eval('#layar button', (b) => b.map((x) => x.textContent)), ['Ruas baru']);
    await page.click('[data-aksi=baru]');
    await page.waitForSelector('#ppData');
    const [r] = await mesin('penampang.daftar');
    assert.equal(await page.inputValue('#ppRuas'), r.id);
    assert.equal(await page.inputValue('#ppNama'), 'Ruas 1');
    assert.equal(await page.textContent('#ppStatusGalian'), 'belum');
  });

  it('data ukur ditempel: kartu, tabel dan diagram massa sama dengan hitungan mesin', async () => {
    const ctx = page.context();
    await ctx.grantPermissions(['clipboard-read', 'clipboard-write']);
    await page.evaluate((t) => navigator.clipboard.writeText(t), SURVEI);
    await kosongkanLog(page);
    await page.click('#ppData');
    await page.keyboard.press('Control+V');
    // Pasting computes at once, before the field is left.
    const [k] = await tungguKiriman(page, 'penampang.simpan');
    assert.equal(k.data, SURVEI.replaceAll('\r\n', '\n'));
    await page.waitForSelector('#ppMassa svg');
    // The redrawn survey field keeps the focus and the caret after the pasted text.
    assert.deepEqual(await page.evaluate(() => [document.activeElement.id, document.activeElement.selectionStart]), ['ppData', SURVEI.replaceAll('\r\n', '\n').length]);
    const h = await ruasKini();
    assert.deepEqual(h.baris_salah, []);
    assert.equal(h.ruas.length, 3);
    assert.ok(h.galian > 0 && h.timbunan > 0 && h.seimbang.length === 1, JSON.stringify(h.seimbang));
    const kartu = await page.$$eval('#ppKartu > div', (d) => d.map((x) => [x.querySelector('span').textContent, x.querySelector('b').textContent]));
    const akhir = h.pinjam > 0 ? ['Perlu tanah dari luar', a2(h.pinjam) + ' m³'] : ['Sisa galian (dibuang)', a2(h.buang) + ' m³'];
    assert.deepEqual(kartu, [
      ['Panjang ruas', '75,00 m'],
      ['Volume galian', a2(h.galian) + ' m³'],
      ['Volume timbunan (padat)', a2(h.timbunan) + ' m³'],
      akhir,
    ]);
    assert.equal(await page.textContent('#ppTitik'), '20 titik');
    const baris = await page.$$eval('#ppRuasTabel tbody tr', (tr) => tr.map((r) => [...r.cells].map((c) => c.textContent)));
    assert.deepEqual(
      baris,
      h.ruas.map((r) => [r.teks, a2(r.panjang), a2(r.a_galian) + ' / ' + a2(r.b_galian), a2(r.galian),
        a2(r.a_timbunan) + ' / ' + a2(r.b_timbunan), a2(r.timbunan), a2(r.kumulatif)]),
    );
    assert.deepEqual(
      await page.$$eval('#ppRuasTabel tfoot td', (t) => t.map((c) => c.textContent)),
      ['Jumlah', '75,00', '', a2(h.galian), '', a2(h.timbunan), ''],
    );
    assert.equal(
      await page.textContent('#ppCatatanMassa'),
      `ordinat = Σ galian − Σ timbunan × faktor 1,000; naik = kelebihan galian, turun = kekurangan. Titik seimbang: ${h.seimbang[0].teks}.`,
    );
    // One dot per ordinate with its value; the balance point marked on the zero line.
    const titik = await page.$$eval('#ppMassa circle title', (t) => t.map((x) => x.textContent));
    assert.deepEqual(titik, h.ordinat.map((o, i) => `STA ${h.penampang[i].sta_teks}: ${o.m.toLocaleString('id-ID', { minimumFractionDigits: 1, maximumFractionDigits: 1 })} m³`));
    assert.ok((await page.$$eval('#ppMassa text', (t) => t.map((x) => x.textContent))).includes(h.seimbang[0].teks));
    assert.equal(await page.locator('#ppMassa .pp-seimbang').count(), 1);
  });

  it('faktor timbunan mengubah diagram, bukan volume; isian yang ditolak menampilkan pesan mesin', async () => {
    await isi('#ppFaktor', '1,2');
    assert.equal((await kiriman(page, 'penampang.simpan')).at(-1).faktor, 1.2);
    const h = await ruasKini();
    assert.equal(h.faktor, 1.2);
    assert.match(await page.textContent('#ppCatatanMassa'), /faktor 1,200;/);
    assert.equal((await page.$$eval('#ppRuasTabel tfoot td', (t) => t.map((c) => c.textContent)))[5], a2(h.timbunan));
    for (const [sel, nilai, pesan] of [
      ['#ppFaktor', '2,5', 'Faktor timbunan 0,5–2 (1 = tanpa koreksi susut/kembang).'],
      ['#ppKodeGalian', ' 9.9.(9) ', 'Kode AHSP 9.9.(9) tidak ada.'],
      ['#ppNama', '   ', 'Nama ruas wajib diisi.'],
    ]) {
      await kosongkanLog(page);
      await page.locator(sel).fill(nilai);
      await page.locator(sel).blur();
      assert.equal((await tungguGagal(page, 'penampang.simpan')).pesan, pesan);
      await tungguToast(pesan);
      // The screen stays as drawn: no fresh read after a refused change.
      assert.deepEqual((await kiriman(page, 'penampang.baca')), []);
      page.gagalMesin.length = 0;
    }
    // The next accepted change redraws every field from the engine.
    await isi('#ppFaktor', '1');
    assert.equal(await page.inputValue('#ppKodeGalian'), '3.1.(1)');
    assert.equal(await page.inputValue('#ppNama'), 'Ruas 1');
  });

  it('isian yang diketik selagi layar menunggu jawaban tetap berisi dan disimpan saat ditinggalkan', async () => {
    await sadap(page, 'penampang.baca', { tunda: 400 });
    await dilukisUlang(async () => {
      await page.fill('#ppFaktor', '1,1');
      await page.press('#ppFaktor', 'Tab');
      await page.fill('#ppNama', 'Ruas Cicurug');
    });
    await sadap(page, 'penampang.baca', {});
    assert.equal(await page.inputValue('#ppFaktor'), '1,100');
    assert.equal(await page.inputValue('#ppNama'), 'Ruas Cicurug');
    assert.equal(await page.evaluate(() => document.activeElement?.id), 'ppNama');
    await kosongkanLog(page);
    await dilukisUlang(() => page.press('#ppNama', 'Tab'));
    assert.deepEqual(await kiriman(page, 'penampang.simpan'), [{ id: await page.inputValue('#ppRuas'), nama: 'Ruas Cicurug' }]);
    // Back to the run as the steps below expect it.
    await isi('#ppNama', 'Ruas 1');
    await isi('#ppFaktor', '1');
  });

  it('tujuan yang dipilih selagi simpan faktor menggambar ulang layar tetap terpilih', async () => {
    // The factor's save on leaving the field redraws the pickers once the
    // engine has answered; the choice is made right after typing, before that.
    await sadap(page, 'penampang.baca', { tunda: 400 });
    const lama = await page.$('#ppData');
    await page.fill('#ppFaktor', '1,05');
    await page.press('#ppFaktor', 'Tab');
    await page.selectOption('#ppKeGalian', galianBiasa.id);
    await page.waitForFunction((el) => !el.isConnected, lama);
    await page.waitForSelector('#ppData');
    await sadap(page, 'penampang.baca', {});
    assert.equal((await ruasKini()).faktor, 1.05);
    assert.equal(await page.inputValue('#ppKeGalian'), galianBiasa.id);
    assert.equal(await page.inputValue('#ppKeTimbunan'), '');
    // A later redraw keeps it too, until it is sent.
    await isi('#ppFaktor', '1');
    assert.equal(await page.inputValue('#ppKeGalian'), galianBiasa.id);
  });

  it('kirim ke RAB, lalu kirim ulang tanpa baris ganda', async () => {
    const h = await ruasKini();
    // The estimate's earthworks items are offered; the galian picker takes the existing one.
    const opsi = await page.$$eval('#ppKeGalian option', (o) => o.map((x) => x.textContent));
    assert.equal(opsi[0], 'pekerjaan baru (3.1.(1))');
    assert.ok(opsi.includes(`${galianBiasa.no} ${galianBiasa.uraian}`), opsi.join('\n'));
    assert.ok(!opsi.some((t) => t.includes('Penyiapan badan jalan')), 'bukan pekerjaan tanah 3.1/3.2');
    assert.equal(await page.textContent('[data-aksi=kirim]'), 'Kirim ke RAB');
    await page.selectOption('#ppKeGalian', galianBiasa.id);
    await kosongkanLog(page);
    await dilukisUlang(() => page.click('[data-aksi=kirim]'));
    const pesan = await tungguToast('Dikirim ke RAB: ');
    assert.equal(await page.locator('.modal').count(), 0);
    assert.deepEqual(await kiriman(page, 'penampang.kirim'), [{ id: h.id, item_galian: galianBiasa.id, item_timbunan: '' }]);
    const ruasBervolume = (a, b) => h.ruas.filter((r) => r[a] + r[b] > 0).length;
    const nGalian = ruasBervolume('a_galian', 'b_galian');
    const nTimbunan = ruasBervolume('a_timbunan', 'b_timbunan');
    assert.equal(
      pesan,
      `Dikirim ke RAB: galian ${a2(h.galian)} m³ (${nGalian} ruas STA), timbunan ${a2(h.timbunan)} m³ (${nTimbunan} ruas STA). Rincian di Back-up volume pekerjaan itu.`,
    );
    // The screen may redraw once more for the send's own answer: wait for it, not for the clock.
    await page.waitForFunction(() => document.querySelector('[data-aksi=kirim]')?.textContent === 'Kirim ulang ke RAB');
    assert.equal(await page.textContent('#ppStatusGalian'), 'sudah dikirim');
    const dikirim = await ruasKini();
    assert.equal(dikirim.item_galian, galianBiasa.id);
    assert.equal(await page.inputValue('#ppKeTimbunan'), dikirim.item_timbunan);
    // Once a destination exists, an empty choice would mean that same item: "pekerjaan baru" is no longer offered.
    for (const id of ['#ppKeGalian', '#ppKeTimbunan'])
      assert.ok(!(await page.$$eval(`${id} option`, (o) => o.map((x) => x.value))).includes(''), id);

    // The items in the estimate screen.
    await bukaLayar(page, 'rab');
    await page.waitForSelector('#rabBadan tr');
    const rab = await isiTabel(page);
    const baru = rab.find((b) => b[1] === 'Timbunan STA 0+000 – 0+075 (Ruas 1, data ukur)');
    assert.ok(baru, rab.map((b) => b.join(' | ')).join('\n'));
    assert.deepEqual(baru.slice(2, 5), ['3.2.(1d)⇄', 'm3', h.timbunan.toLocaleString('id-ID', { maximumFractionDigits: 4 })]);
    const galian = rab.find((b) => b[1] === 'Galian biasa');
    assert.equal(galian[4], h.galian.toLocaleString('id-ID', { maximumFractionDigits: 4 }));
    await bukaLayar(page, 'penampang');
    await page.waitForSelector('#ppData');

    const sekali = { galian: await mesin('volume.baca', { id: galianBiasa.id }), timbunan: await mesin('volume.baca', { id: dikirim.item_timbunan }) };
    assert.equal(sekali.galian.baris.length, nGalian);
    assert.equal(sekali.timbunan.baris.length, nTimbunan);
    assert.equal(sekali.galian.volume, h.galian);
    const jumlahItem = (await mesin('proyek.hitung')).bagian.flatMap((b) => b.item).length;

    await dilukisUlang(() => page.click('[data-aksi=kirim]'));
    assert.equal((await kiriman(page, 'penampang.kirim')).length, 2);
    assert.equal(await page.locator('.modal').count(), 0);
    for (const [id, vol, n] of [[galianBiasa.id, h.galian, nGalian], [dikirim.item_timbunan, h.timbunan, nTimbunan]]) {
      const v = await mesin('volume.baca', { id });
      assert.equal(v.baris.length, n);
      assert.equal(v.volume, vol);
    }
    assert.equal((await mesin('proyek.hitung')).bagian.flatMap((b) => b.item).length, jumlahItem);
  });

  it('pindah ke pekerjaan lain meminta konfirmasi; batal tidak mengirim', async () => {
    const h = await ruasKini();
    await page.selectOption('#ppKeTimbunan', timbunanBiasa.id);
    await kosongkanLog(page);
    await page.click('[data-aksi=kirim]');
    assert.equal(
      await jawabKonfirmasi('Ganti pekerjaan tujuan', 'Batal'),
      'Back-up volume dari ruas ini dipindahkan dari pekerjaan tujuan sebelumnya ke pekerjaan yang dipilih. Lanjutkan?',
    );
    assert.deepEqual(await kiriman(page, 'penampang.kirim'), []);
    await dilukisUlang(async () => {
      await page.click('[data-aksi=kirim]');
      await jawabKonfirmasi('Ganti pekerjaan tujuan', 'Kirim');
    });
    assert.equal((await item(h.item_timbunan)).volume, 0);
    assert.equal((await item(timbunanBiasa.id)).volume, h.timbunan);
    assert.equal(await page.inputValue('#ppKeTimbunan'), timbunanBiasa.id);
  });

  it('baris yang tidak terbaca disebut nomornya; dua belas pertama lalu …', async () => {
    const bad = ['# STA;offset;tanah;rencana', '0+000;-8;100,25;', '0+000;-4,5;100,10;100,31', ...Array.from({ length: 13 }, (_, i) => `0+0${10 + i};- 8;100;100`)];
    await isi('#ppData', bad.join('\n'));
    await page.waitForSelector('#ppSalah');
    assert.equal(
      await page.textContent('#ppSalah'),
      'Baris 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, … tidak terbaca (format: STA; offset; elevasi tanah asli; elevasi rencana).',
    );
    assert.deepEqual((await ruasKini()).baris_salah, Array.from({ length: 13 }, (_, i) => i + 4));
    // No complete station: no segments, no diagram.
    assert.equal(await page.locator('#ppRuasTabel, #ppMassa').count(), 0);
    assert.deepEqual(await page.$$eval('#ppSta option', (o) => o.map((x) => x.textContent)), ['STA 0+000 (belum lengkap)']);
    assert.equal(await page.locator('#ppGambar .pp-gal, #ppGambar .pp-tim').count(), 0);
  });

  it('gambar penampang: arsir galian dan timbunan di kedua sisi titik potong; pembesaran tinggi paling lima kali', async () => {
    // 0+000 is incomplete; 0+050 has ground crossing the design at offset 0;
    // 0+100 is a 100 m wide flat ground with 2 m of relief.
    const teks = [
      '0+000;-5;100;',
      '0+050;-5;101;100',
      '0+050;5;99;100',
      '0+100;-50;100;100,5',
      '0+100;50;102;100,5',
    ].join('\n');
    await isi('#ppData', teks);
    // Changing the text jumps to the first complete station.
    assert.equal(await page.inputValue('#ppSta'), '1');
    assert.equal(await page.getAttribute('#ppGambar svg', 'aria-label'), 'Penampang STA 0+050');
    const kelas = await page.$$eval('#ppGambar polygon', (p) => p.map((x) => x.getAttribute('class')));
    assert.deepEqual(kelas, ['pp-gal', 'pp-tim']);
    // The crossing point at offset 0 is where both bands meet.
    const titik = await page.$$eval('#ppGambar polygon', (p) => p.map((x) => x.getAttribute('points').split(' ').map((q) => q.split(',').map(Number))));
    const tengah = 34 + (560 - 68) / 2;
    assert.ok(Math.abs(titik[0][1][0] - tengah) < 0.01 && Math.abs(titik[1][0][0] - tengah) < 0.01, JSON.stringify(titik));
    assert.match(await page.textContent('#ppGambar svg'), /galian 2,50 m² · timbunan 2,50 m²/);

    await page.selectOption('#ppSta', '2');
    await page.waitForFunction(() => document.querySelector('#ppGambar svg')?.getAttribute('aria-label') === 'Penampang STA 0+100');
    const tanah = await page.$eval('#ppGambar .pp-tanah', (p) => p.getAttribute('points').split(' ').map((q) => q.split(',').map(Number)));
    const skalaX = (tanah[1][0] - tanah[0][0]) / 100;
    const skalaY = (tanah[0][1] - tanah[1][1]) / 2;
    assert.ok(skalaY / skalaX <= 5 + 1e-9, `pembesaran ${skalaY / skalaX}`);
    assert.ok(skalaY / skalaX > 4.99);
  });

  it('isi contoh dan impor CSV mengganti data ukur setelah ditanya', async () => {
    await page.click('[data-aksi=contoh]');
    assert.equal(await jawabKonfirmasi('Isi contoh', 'Ganti'), 'Data ukur ruas ini diganti data contoh?');
    const contoh = (await mesin('penampang.contoh')).data;
    await page.waitForFunction((n) => document.querySelector('#ppTitik')?.textContent === n, '143 titik');
    assert.equal((await ruasKini()).data, contoh);
    await kosongkanLog(page);
    await page.setInputFiles('#ppImpor', { name: 'ruas-cicurug.csv', mimeType: 'text/csv', buffer: Buffer.from(SURVEI) });
    const [k] = await tungguKiriman(page, 'penampang.simpan');
    assert.equal(k.data, SURVEI);
    await page.waitForFunction(() => document.querySelector('#ppTitik')?.textContent === '20 titik');
  });

  it('hapus ruas dengan konfirmasi: baris back-up ikut terhapus, ruas pertama yang tersisa tampil', async () => {
    const pertama = await ruasKini();
    await page.click('[data-aksi=baru]');
    await page.waitForFunction(() => document.querySelector('#ppNama')?.value === 'Ruas 2');
    const kedua = await page.inputValue('#ppRuas');
    await isi('#ppData', SURVEI);
    await page.selectOption('#ppKeGalian', galianBiasa.id);
    const sebelum = (await mesin('volume.baca', { id: galianBiasa.id })).baris.length;
    await dilukisUlang(() => page.click('[data-aksi=kirim]'));
    assert.equal(await page.textContent('[data-aksi=kirim]'), 'Kirim ulang ke RAB');
    assert.equal((await mesin('volume.baca', { id: galianBiasa.id })).baris.length, sebelum * 2);

    await page.click('[data-aksi=hapus]');
    assert.equal(
      await jawabKonfirmasi('Hapus ruas', 'Hapus'),
      'Hapus data ukur "Ruas 2"? Baris back-up volume miliknya di RAB ikut dihapus; pekerjaannya tetap.',
    );
    await page.waitForFunction((id) => document.querySelector('#ppRuas')?.value === id, pertama.id);
    assert.deepEqual((await mesin('penampang.daftar')).map((r) => r.id), [pertama.id]);
    assert.ok(!(await page.$$eval('#ppRuas option', (o) => o.map((x) => x.value))).includes(kedua));
    const sisa = await mesin('volume.baca', { id: galianBiasa.id });
    assert.equal(sisa.baris.length, sebelum);
    assert.equal(sisa.volume, pertama.galian);
  });
});
