// The schedule, weekly labour and requirements screens against the real
// engine: computing the schedule of a template project, editing an item's
// duration and seeing the weeks and the S-curve follow, the holiday dialog,
// the labour limit and the requirement filters.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { siapkan, mesin as mesinUji, kiriman, kosongkanLog, tungguKiriman, tungguJawaban } from './bantu.mjs';
import { bukaLayar, buatRabBesar } from './bantu-rab.mjs';

let uji;
let page;
const mesin = (nama, args) => mesinUji(page, nama, args);

async function bukaJadwal() {
  await bukaLayar(page, 'jadwal');
  await page.waitForSelector('#layar[data-layar=jadwal] .layar-jadwal');
}

// Weeks of one item row that carry a bar, and the cumulative row as shown.
const mingguOn = (id) => page.$$eval(`tr[data-id="${id}"] td.jd-w.on`, (t) => t.length);
const kumulatifAkhir = () => page.$eval('.jd-tabel tfoot tr:last-child td:last-child', (td) => td.textContent);

// Marks the drawn table so that a wait can see the redraw that replaces it.
const tandaiTabel = () => page.$eval('#jdWadah', (w) => { w.dataset.lama = '1'; });

// The S-curve once it is whole: a large one goes into the page over a few frames.
const kurvaUtuh = async () => {
  await page.waitForSelector('#jdKurva:not([aria-busy]) svg');
  return page.$eval('#jdKurva svg', (s) => s.outerHTML);
};

// Scrolls the table to its end (down and to the right, or as given) and
// waits for the frame that draws what came into view.
async function gulirTabel(kiri, atas) {
  await page.$eval('#jdWadah', (w, [x, y]) => {
    w.scrollLeft = x ?? w.scrollWidth;
    w.scrollTop = y ?? w.scrollHeight;
  }, [kiri, atas]);
  await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
}

// The ids of the item rows in the page that lie inside the visible part of the table.
const barisTerlihat = () => page.$eval('#jdWadah', (w) => {
  const b = w.getBoundingClientRect();
  return [...w.querySelectorAll('tbody tr[data-id]')].filter((tr) => {
    const r = tr.getBoundingClientRect();
    return r.bottom > b.top + 50 && r.top < b.bottom;
  }).map((tr) => tr.dataset.id);
});

before(async () => {
  uji = await siapkan();
  page = await uji.halaman('ck');
  page.setDefaultTimeout(10000);
  const [contoh] = (await mesin('sesi.info')).contoh;
  await mesin('berkas.baru', { nama: contoh.nama, lokasi: 'Kota Bandung', contoh: contoh.id, paksa: true });
  await mesin('harga.otomatis', { timpa: true });
});

after(() => uji?.tutup());

describe('jadwal', () => {
  it('computes the template schedule, then a typed duration moves the bars and the curve', async () => {
    await bukaJadwal();
    assert.match(await page.textContent('#jdHitung'), /Hitung durasi & jadwal/);
    assert.equal(await page.$$eval('.jd-tabel thead th', (t) => t.some((x) => x.textContent === 'Cara')), false);
    await kosongkanLog(page);
    await page.click('#jdHitung');
    if (await page.$('.modal')) await page.click('.modal .btn.utama');
    await page.waitForFunction(() => [...document.querySelectorAll('#toasts .toast')]
      .some((x) => /^Jadwal dihitung: .* hari kerja ≈ \d+ minggu(, melewati waktu kontrak \d+ minggu \(.* hari kerja lebih\))?\.$/.test(x.textContent)));
    await page.waitForSelector('#jdHitung:text("Hitung ulang jadwal")');
    await kurvaUtuh();
    const kolom = await page.$$eval('.jd-tabel thead tr:first-child th[rowspan]', (t) => t.map((x) => x.textContent));
    assert.deepEqual(kolom, ['No', 'Uraian pekerjaan', 'Bobot %', 'Cara', 'Regu', 'Hari', 'Mulai', 'Mg', 'Pendahulu']);
    assert.equal(await kumulatifAkhir(), '100,00');

    // The first item computed from its analysis gets a long typed duration.
    const id = await page.$eval('tr.jd-item:has(select[data-f=cara] option[value=hitung]:checked)', (tr) => tr.dataset.id);
    const sebelum = await mingguOn(id);
    const kurvaSebelum = await kurvaUtuh();
    await page.selectOption(`tr[data-id="${id}"] select[data-f=cara]`, 'isi');
    // The choice redraws the table from a fresh read of the schedule: type after it.
    await tungguJawaban(page, 'jadwal.durasi', (a) => a.id === id && a.cara === 'isi');
    const ubahKe = page.log.findIndex((e) => e.nama === 'jadwal.durasi' && e.args.cara === 'isi');
    for (const akhir = Date.now() + 10_000; !page.log.slice(ubahKe).some((e) => e.nama === 'jadwal' && e.dijawab); ) {
      if (Date.now() > akhir) throw new Error('jadwal tidak dibaca ulang');
      await new Promise((r) => setTimeout(r, 20));
    }
    await page.waitForFunction((i) => document.querySelector(`tr[data-id="${i}"] select[data-f=cara]`)?.value === 'isi', id);
    await kosongkanLog(page);
    await page.fill(`tr[data-id="${id}"] input[data-f=hari]`, '60');
    await page.press(`tr[data-id="${id}"] input[data-f=hari]`, 'Enter');
    assert.deepEqual(await tungguKiriman(page, 'jadwal.durasi'), [{ id, hari: 60 }]);
    await page.waitForFunction(([i, n]) => document.querySelectorAll(`tr[data-id="${i}"] td.jd-w.on`).length > n, [id, sebelum]);
    const dok = await mesin('jadwal', {});
    const item = dok.item.find((x) => x.id === id);
    assert.equal(item.durasi_rinci.hari, 60);
    assert.equal(await mingguOn(id), item.durasi);
    assert.notEqual(await kurvaUtuh(), kurvaSebelum);
    // The panel explains the chosen item.
    assert.match(await page.textContent('#pbody'), /Durasi diisi: 60 hari kerja/);
  });

  it('sends mulai_min null when a start cell is emptied, and marks a refused cell', async () => {
    if (!(await mesin('jadwal', {})).metode) await mesin('jadwal.hitung', {});
    await bukaJadwal();
    const id = await page.$eval('tr.jd-item', (tr) => tr.dataset.id);
    await tandaiTabel();
    await page.fill(`tr[data-id="${id}"] input[data-f=mulai]`, '3');
    await page.press(`tr[data-id="${id}"] input[data-f=mulai]`, 'Tab');
    await page.waitForSelector('#jdWadah:not([data-lama])');
    assert.equal(await page.inputValue(`tr[data-id="${id}"] input[data-f=mulai]`), '3');
    assert.ok((await mesin('jadwal', {})).item.find((x) => x.id === id).durasi_rinci.mulai_min > 0);
    await kosongkanLog(page);
    await tandaiTabel();
    await page.fill(`tr[data-id="${id}"] input[data-f=mulai]`, '');
    await page.press(`tr[data-id="${id}"] input[data-f=mulai]`, 'Tab');
    assert.deepEqual(await tungguKiriman(page, 'jadwal.durasi'), [{ id, mulai_min: null }]);
    await page.waitForSelector('#jdWadah:not([data-lama])');
    assert.equal((await mesin('jadwal', {})).item.find((x) => x.id === id).durasi_rinci.mulai_min, null);
    await kosongkanLog(page);
    await page.fill(`tr[data-id="${id}"] input[data-f=pendahulu]`, 'ZZ.99');
    await page.press(`tr[data-id="${id}"] input[data-f=pendahulu]`, 'Tab');
    await page.waitForSelector(`tr[data-id="${id}"] input[data-f=pendahulu].bad`);
  });

  it('start date typed and shown day first; a month-first or impossible date is refused', async () => {
    await mesin('jadwal.tanggal', { tanggal: '2027-02-01' });
    await bukaJadwal();
    assert.equal(await page.inputValue('#jdTanggal'), '01/02/2027');
    assert.equal(await page.getAttribute('#jdTanggal', 'type'), 'text');
    for (const salah of ['02/15/2027', '31/02/2027', '2027-03-15']) {
      await kosongkanLog(page);
      await page.fill('#jdTanggal', salah);
      await page.press('#jdTanggal', 'Tab');
      await page.waitForSelector('#jdTanggal.bad');
      assert.deepEqual(await kiriman(page, 'jadwal.tanggal'), [], salah);
      assert.equal((await mesin('jadwal', {})).tanggal_mulai, '2027-02-01', salah);
    }
    await page.fill('#jdTanggal', '15/03/2027');
    await page.press('#jdTanggal', 'Tab');
    await page.waitForFunction(() => document.querySelector('#jdSub')?.textContent.includes('15 Maret 2027'));
    assert.equal((await mesin('jadwal', {})).tanggal_mulai, '2027-03-15');
    assert.equal(await page.inputValue('#jdTanggal'), '15/03/2027');
  });

  it('adds a holiday in the dialog and the screen follows on closing', async () => {
    await bukaJadwal();
    // The date is followed by a redraw: the button is clicked once it is the new one.
    await page.$$eval('#jdDaftarLibur', (bs) => bs.forEach((b) => (b.dataset.sebelum = '1')));
    await page.fill('#jdTanggal', '04/01/2027');
    await page.dispatchEvent('#jdTanggal', 'change');
    await page.waitForSelector('#jdDaftarLibur:not([data-sebelum])');
    await page.click('#jdDaftarLibur');
    await page.waitForSelector('.modal #jlTgl');
    await page.fill('#jlTgl', '06/01/2027');
    await page.fill('#jlNama', 'Hari jadi Kabupaten Sleman');
    await page.click('#jlTambah');
    await page.waitForSelector('.modal td:text("Hari jadi Kabupaten Sleman")');
    await page.click('.modal .btn.utama');
    await page.waitForSelector('.modal', { state: 'detached' });
    assert.match(await page.textContent('#jdDaftarLibur'), /Daftar libur \(\d+ hari dalam jadwal\)/);
    const dok = await mesin('jadwal', {});
    assert.ok(dok.metode.kalender.libur.some((l) => l.t === '2027-01-06'));
  });
});

describe('tenaga', () => {
  it('shows the peak and keeps a refused limit in its field', async () => {
    await bukaLayar(page, 'tenaga');
    await page.waitForSelector('.layar-tenaga .ringkas');
    const t = await mesin('tenaga.mingguan', {});
    assert.match(await page.textContent('.ringkas .utama b'), new RegExp(`^${t.puncak} orang / hari$`));
    assert.equal(await page.$$eval('.jd-grafik rect.bar', (r) => r.length), t.minggu);
    await page.fill('#tnBatas', '0');
    await page.dispatchEvent('#tnBatas', 'change');
    await page.waitForFunction(() => [...document.querySelectorAll('#toasts .toast')].some((x) => /Batas orang per hari/.test(x.textContent)));
    assert.equal(await page.inputValue('#tnBatas'), '0');
    const batas = Math.max(1, t.puncak - 1);
    await page.fill('#tnBatas', String(batas));
    await page.dispatchEvent('#tnBatas', 'change');
    await page.waitForSelector('#tnLewat');
    assert.ok(await page.$('.jd-grafik line.batas'));
    await page.fill('#tnBatas', '');
    await page.dispatchEvent('#tnBatas', 'change');
    await page.waitForFunction(() => !document.querySelector('#tnLewat'));
    assert.equal(await page.getAttribute('#tnBatas', 'placeholder'), 'tanpa batas');
    assert.equal((await kiriman(page, 'tenaga.atur')).at(-1).batas_orang, null);
  });
});

describe('kebutuhan', () => {
  it('filters by kind and section', async () => {
    await bukaLayar(page, 'kebutuhan');
    await page.waitForSelector('.layar-kebutuhan .kb-tabel');
    assert.deepEqual(await page.$$eval('.kb-tabel tr.grup', (t) => t.map((x) => x.textContent)), ['Upah tenaga kerja']);
    assert.equal(await page.$('#kbBelanja'), null);
    await page.click('.kb-alat [data-jenis=B]');
    await page.waitForSelector('#kbBelanja');
    await page.click('.kb-alat [data-jenis="*"]');
    const semua = await mesin('kebutuhan', { bagian_id: '' });
    const harap = [['A', 'upah tenaga kerja'], ['B', 'bahan'], ['C', 'peralatan']]
      .filter(([j]) => semua.komponen.some((k) => k.jenis === j)).map(([, n]) => 'Jumlah ' + n);
    assert.ok(harap.length >= 2);
    await page.waitForFunction((n) => document.querySelectorAll('.kb-tabel tr.subjumlah').length === n, harap.length);
    assert.deepEqual(await page.$$eval('.kb-tabel tr.subjumlah td:first-child', (t) => t.map((x) => x.textContent)), harap);
    const rab = await mesin('proyek.hitung', {});
    const b = rab.bagian[1];
    await kosongkanLog(page);
    await page.selectOption('#kbBagian', b.id);
    await tungguKiriman(page, 'kebutuhan');
    assert.deepEqual(await kiriman(page, 'kebutuhan'), [{ bagian_id: b.id }]);
    await page.waitForSelector('.ringkas .utama span:text("Jumlah bagian")');
    const k = await mesin('kebutuhan', { bagian_id: b.id });
    assert.equal(await page.textContent('.ringkas .utama b'), 'Rp ' + Math.round(k.jumlah).toLocaleString('id-ID'));
    await page.selectOption('#kbBagian', '');
  });

  it('a schedule of more than three years is shown by month, its figures summed from the weekly ranges; scrolling brings the later months and rows', async () => {
    await mesin('jadwal.otomatis', { minggu: 300 });
    await bukaJadwal();
    const dok = await mesin('jadwal', {});
    assert.equal(dok.jumlah_minggu, 300);
    await page.waitForSelector('.jd-tabel thead th.jd-mg');
    assert.match(await page.textContent('.jd-tabel thead th.jd-mg'), /^Bln 1/);
    // Only the months and rows around the view are in the page.
    assert.ok((await page.$$('.jd-tabel thead th.jd-mg')).length < 75);
    const akhir = dok.item[dok.item.length - 1];
    assert.equal(await page.$(`tr[data-id="${akhir.id}"]`), null);
    // An item's month holds the sum of its four weeks.
    const it0 = dok.item.find((x) => x.mulai === 1 && x.bobot > 0);
    const { awal, nilai } = it0.bobot_minggu;
    let bulan1 = 0;
    nilai.forEach((x, j) => { if (awal - 1 + j < 4) bulan1 += x; });
    const sel = await page.$eval(`tr[data-id="${it0.id}"] td.jd-w.on`, (td) => td.textContent);
    assert.equal(sel, bulan1.toLocaleString('id-ID', { minimumFractionDigits: 2, maximumFractionDigits: 2 }));
    await kurvaUtuh();
    assert.ok(await page.$('#jdKurva svg text:text("Rencana per bulan (%)")'));

    // At the end: the last month with the cumulative 100 %, the last row with its bar there.
    await gulirTabel();
    await page.waitForFunction(() => [...document.querySelectorAll('.jd-tabel thead th.jd-mg')].at(-1)?.textContent.startsWith('Bln 75'));
    assert.equal(await kumulatifAkhir(), '100,00');
    assert.ok((await barisTerlihat()).includes(akhir.id));
    assert.ok(await page.$(`tr[data-id="${akhir.id}"] td.jd-w.on:last-child`));
    await page.screenshot({ path: 'build/jadwal-bulanan.png' });
  });
});

describe('jadwal tender', () => {
  it('a large computed schedule: the rows in view are drawn, Enter reaches a row not yet drawn, and a fit updates the durations shown', async () => {
    await buatRabBesar(mesin, 400);
    const polos = await mesin('jadwal.hitung', {});
    await mesin('jadwal.waktu', { minggu: Math.max(2, Math.floor(polos.minggu / 2)) });
    await bukaJadwal();
    await page.waitForSelector('#jdSesuai');
    const terlihat = await barisTerlihat();
    assert.ok(terlihat.length > 5);
    assert.ok((await page.$$('#jdWadah tbody tr[data-id]')).length < 100);

    // Enter in a field whose row was scrolled far out of view (it stays in
    // the page while typed in) saves, and the cursor goes to the same field
    // of the next item, drawn for it.
    const dok = await mesin('jadwal', {});
    const id = terlihat[1];
    const berikut = dok.item[dok.item.findIndex((x) => x.id === id) + 1];
    await kosongkanLog(page);
    await page.fill(`tr[data-id="${id}"] input[data-f=minggu]`, '3');
    await gulirTabel(0, 6000);
    assert.ok(await page.$(`tr[data-id="${id}"]`));
    assert.equal(await page.$(`tr[data-id="${berikut.id}"]`), null);
    await page.keyboard.press('Enter');
    assert.deepEqual(await tungguKiriman(page, 'jadwal.durasi'), [{ id, minggu: 3 }]);
    await page.waitForFunction((i) => document.activeElement?.closest('tr[data-id]')?.dataset.id === i &&
      document.activeElement.dataset.f === 'minggu', berikut.id);

    // The fit's durations, in the rows in view and in the rows at the end.
    await page.click('#jdSesuai');
    await page.waitForFunction(() => document.querySelector('.modal .modal-judul') ||
      [...document.querySelectorAll('#toasts .toast')].some((x) => /^Selesai dalam/.test(x.textContent)), null, { timeout: 60_000 });
    if (await page.$('.modal')) await page.click('.modal .btn.utama');
    const sesudah = await mesin('jadwal', {});
    const durasi = new Map(sesudah.item.map((x) => [x.id, String(x.durasi ?? '')]));
    const berubah = sesudah.item.filter((x) => x.durasi !== dok.item.find((y) => y.id === x.id).durasi);
    assert.ok(berubah.length > 0);
    const tampil = async () => {
      const ids = await barisTerlihat();
      return Promise.all(ids.map(async (id) => [id, await page.inputValue(`tr[data-id="${id}"] input[data-f=minggu]`)]));
    };
    await page.waitForFunction((d) => [...document.querySelectorAll('#jdWadah tbody tr[data-id]')]
      .every((tr) => tr.querySelector('input[data-f=minggu]').value === d[tr.dataset.id]), Object.fromEntries(durasi));
    for (const [id, mg] of await tampil()) assert.equal(mg, durasi.get(id), id);
    await gulirTabel(0);
    const akhir = await tampil();
    assert.ok(akhir.some(([id]) => id === sesudah.item.at(-1).id));
    for (const [id, mg] of akhir) assert.equal(mg, durasi.get(id), id);

    // A contract no fit can reach: the dialog names the longest critical
    // tasks, longest first, and how many there are in all.
    await mesin('jadwal.waktu', { minggu: 1 });
    await bukaJadwal();
    await page.click('#jdSesuai');
    await page.waitForSelector('.modal .modal-judul:text("Tidak muat dalam waktu kontrak")', { timeout: 60_000 });
    const kritis = (await mesin('jadwal', {})).item.filter((x) => x.durasi_rinci?.kritis).length;
    const isi = await page.textContent('.modal');
    const hari = (await page.$$eval('.modal tbody tr', (tr) => tr.map((r) => r.cells[5].textContent)))
      .map((t) => Number(t.replace(/\./g, '').replace(',', '.')));
    await page.click('.modal .btn.utama');
    assert.ok(kritis > 0);
    assert.equal(hari.length, Math.min(kritis, 20));
    if (kritis > 20) {
      assert.ok(isi.includes(`20 pekerjaan kritis terpanjang dari ${kritis.toLocaleString('id-ID')}`), isi);
      assert.deepEqual(hari, [...hari].sort((a, b) => b - a));
    } else assert.ok(isi.includes('Pekerjaan kritis:'), isi);
  });
});

// The wheel turned over the table `n` notches of `dy` (and `dx`) px, each
// waiting for the frame that draws what came into view.
async function putarRoda(n, dy, dx = 0) {
  const b = await page.locator('#jdWadah').boundingBox();
  await page.mouse.move(b.x + b.width * 0.6, b.y + b.height * 0.6);
  for (let i = 0; i < n; i++) {
    await page.mouse.wheel(dx, dy);
    await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
  }
}

// What the visible part of the table shows: whether rows cover it from the
// headings to its bottom edge without a gap, and per row in view how far
// its period cells stand from the headings' period cells of the same week.
const pandanganTabel = () => page.$eval('#jdWadah', (w) => {
  const b = w.getBoundingClientRect();
  // The headings' cells stick to the top; their row groups do not.
  const atas = w.querySelector('thead th.jd-mg').getBoundingClientRect().bottom;
  const bawah = Math.min(b.bottom, w.querySelector('tfoot td').getBoundingClientRect().top) - 2;
  const baris = [...w.querySelectorAll('tbody tr[data-kunci]')].map((tr) => tr.getBoundingClientRect())
    .filter((r) => r.bottom > atas && r.top < bawah).sort((p, q) => p.top - q.top);
  let sampai = atas;
  for (const r of baris) if (r.top <= sampai + 1) sampai = Math.max(sampai, r.bottom);
  const kolom = [...w.querySelectorAll('thead th.jd-mg')].map((th) => th.getBoundingClientRect());
  const geser = [...w.querySelectorAll('tbody tr[data-id]')].filter((tr) => {
    const r = tr.getBoundingClientRect();
    return r.bottom > atas && r.top < bawah;
  }).map((tr) => {
    const sel = [...tr.querySelectorAll('td.jd-w')].map((td) => td.getBoundingClientRect());
    return sel.length === kolom.length ? Math.max(...sel.map((r, i) => Math.abs(r.left - kolom[i].left) + Math.abs(r.width - kolom[i].width))) : Infinity;
  });
  return { tertutup: sampai >= bawah, baris: baris.length, geser };
});

describe('jadwal tender digulir', () => {
  it('turning the wheel down, across and back up keeps the view filled with rows whose weeks stand under their headings', async () => {
    await buatRabBesar(mesin, 400);
    await mesin('jadwal.hitung', {});
    await bukaJadwal();
    await page.waitForSelector('#jdWadah tbody tr[data-id]');
    const cek = async (langkah) => {
      const v = await pandanganTabel();
      assert.ok(v.tertutup && v.baris > 5, `${langkah}: ${JSON.stringify(v)}`);
      assert.ok(v.geser.length > 5 && v.geser.every((x) => x <= 1), `${langkah}: ${JSON.stringify(v.geser)}`);
    };
    await cek('awal');
    await putarRoda(25, 120);
    await cek('turun');
    await putarRoda(12, 0, 120);
    await cek('ke kanan');
    const diHalaman = await page.$$eval('#jdWadah tbody tr[data-kunci]', (t) => t.length);
    assert.ok(diHalaman < 100, String(diHalaman));
    await putarRoda(25, -120);
    await cek('naik');
    assert.equal(await page.$eval('#jdWadah', (w) => w.scrollTop), 0);
    // The first item is drawn again where it was.
    const pertama = (await mesin('jadwal', {})).item[0].id;
    assert.ok(await page.$(`#jdWadah tr[data-id="${pertama}"]`));
  });

  it('the project data screen shows the contract weeks without reading the whole schedule', async () => {
    await mesin('jadwal.waktu', { minggu: 37 });
    await kosongkanLog(page);
    await bukaLayar(page, 'proyek');
    const isian = 'input[data-op="jadwal.waktu"][data-k=minggu]';
    await page.waitForSelector(isian);
    assert.equal(await page.inputValue(isian), '37');
    assert.deepEqual(await kiriman(page, 'jadwal'), []);
    await mesin('jadwal.waktu', { minggu: null });
    await bukaLayar(page, 'proyek');
    await page.waitForSelector(isian);
    assert.equal(await page.inputValue(isian), '');
  });
});

describe('jadwal melewati kontrak', () => {
  it('a computed schedule longer than its contract says so in the toast, the notice and the status bar, with what Sesuaikan does', async () => {
    const [contoh] = (await mesin('sesi.info')).contoh;
    await mesin('berkas.baru', { nama: contoh.nama, lokasi: 'Kota Bandung', contoh: contoh.id, paksa: true });
    await mesin('harga.otomatis', { timpa: true });
    const polos = await mesin('jadwal.hitung', {});
    // A contract one week short of the plain schedule.
    const kontrak = polos.minggu - 1;
    await mesin('jadwal.waktu', { minggu: kontrak });
    await page.evaluate(() => window.poltevra.perbaruiStatus());
    await bukaJadwal();
    await page.click('#jdHitung');
    await page.waitForFunction((k) => [...document.querySelectorAll('#toasts .toast')]
      .some((x) => x.textContent.includes(`melewati waktu kontrak ${k} minggu`)), kontrak);
    const jawab = await mesin('jadwal.hitung', {});
    assert.equal(jawab.minggu, polos.minggu);
    assert.equal(jawab.lewat_kontrak.minggu_kontrak, kontrak);
    assert.ok(jawab.lewat_kontrak.calon_regu > 0);
    // The toast comes before the screen redraws with the computation's answer: wait for the notice.
    const harap = [
      `Jadwal hasil hitungan ${polos.minggu} minggu, lebih panjang dari waktu kontrak ${kontrak} minggu`,
      `(kini ${jawab.lewat_kontrak.calon_regu} pekerjaan kritis bisa diberi regu), paling banyak ${jawab.lewat_kontrak.maks_regu} regu per pekerjaan`,
    ];
    await page.waitForFunction((h) => h.every((t) => document.querySelector('#jdPesan')?.textContent.includes(t)), harap)
      .catch(async () => assert.fail(`pemberitahuan jadwal tanpa ${harap.join(' / ')}: ${await page.textContent('#jdPesan')}`));
    // The status bar names the weeks and leads to the schedule.
    const status = page.locator('#status button[data-go=jadwal]');
    await status.waitFor();
    const akhir = Math.max(...(await mesin('jadwal', {})).item.map((x) => (x.mulai ?? 0) + (x.durasi ?? 0) - 1));
    assert.equal(await status.textContent(), `jadwal ${akhir} mg > kontrak ${kontrak} mg`);
    await bukaLayar(page, 'rab');
    await status.click();
    await page.waitForSelector('#layar[data-layar=jadwal] .layar-jadwal');

    // Fitted, the notice and the status bar's mark are gone.
    // An earlier fit's toast may still be up: only one shown after this click counts.
    await page.evaluate(() => document.querySelectorAll('#toasts .toast').forEach((x) => (x.dataset.lama = '1')));
    await page.click('#jdSesuai');
    await page.waitForFunction(() => [...document.querySelectorAll('#toasts .toast:not([data-lama])')].some((x) => /^Selesai dalam \d+ minggu/.test(x.textContent)));
    await status.waitFor({ state: 'detached' });
    assert.equal((await page.textContent('#jdPesan')).includes('lebih panjang dari waktu kontrak'), false);
  });
});
