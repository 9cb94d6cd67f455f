// The technical-specification screen against the real engine: composing the
// clauses from the estimate, the markup preview as DOM nodes, editing and
// restoring a clause, putting an item under another clause, own clauses,
// moving, deleting and undo; and the clause renderer the printed document uses.
// Starts its own loopback harness, so that its project is its own.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { uraiNaskah, htmlNaskah } from '../js/layar/rks.js';
import { siapkan, teksToast, mesin as mesinUji } from './bantu.mjs';
import { bukaLayar } from './bantu-rab.mjs';

const DI_SINI = path.dirname(fileURLToPath(import.meta.url));
const AKAR = path.resolve(DI_SINI, '..', '..');
const NASKAH_CK = JSON.parse(await readFile(path.join(AKAR, 'inti', 'data', 'rks-ck.json'), 'utf8'));

let uji;
let page;

const mesin = (nama, args) => mesinUji(page, nama, args);

async function bukaRks() {
  await bukaLayar(page, 'rks');
  await page.waitForSelector('#layar[data-layar=rks] .layar-rks');
}

// The clause list as shown: "Pasal n|title|note".
function daftarTampil() {
  return page.$$eval('#rksDaftar [data-pasal]', (b) =>
    b.map((x) => [x.querySelector('.h-kode').textContent, x.querySelector('.h-uraian').textContent, x.querySelector('.h-ket').textContent].join('|')),
  );
}

// The preview's nodes: tag and text of every block, list items by their text.
function pratinjau() {
  return page.$eval('#rksPratinjau', (el) =>
    [...el.children].map((c) => (c.tagName === 'UL' ? ['UL', [...c.children].map((li) => li.textContent)] : [c.tagName, c.textContent])),
  );
}

async function pilihPasal(judul) {
  await page.click(`#rksDaftar [data-pasal]:has(.h-uraian:text-is("${judul}"))`);
  await page.waitForFunction((j) => document.querySelector('#rksJudul')?.value === j, judul);
}

async function konfirmasiDialog() {
  await page.click('.modal .btn.utama');
  await page.waitForSelector('.modal', { state: 'detached' });
}

before(async () => {
  uji = await siapkan();
  page = await uji.halaman('ck');
  page.setDefaultTimeout(8000);
  await mesin('berkas.baru', { nama: 'Puskesmas Pembantu Desa Sukamaju', paksa: true });
  const persiapan = (await mesin('bagian.tambah', { nama: 'PEKERJAAN PERSIAPAN' })).id;
  const arsitektur = (await mesin('bagian.tambah', { nama: 'PEKERJAAN ARSITEKTUR' })).id;
  const bebas = (bagian_id, uraian) => mesin('item.tambah', { bagian_id, uraian, satuan: 'ls', volume: 1, hs_manual: 1_500_000 });
  await bebas(persiapan, 'Pengukuran dan pemasangan bouwplank');
  await bebas(persiapan, 'Galian tanah pondasi');
  await bebas(arsitektur, 'Pengecatan dinding dalam');
  await bebas(arsitektur, 'Pengiriman benda uji ke laboratorium');
});

after(async () => {
  await uji?.tutup();
});

describe('layar spesifikasi teknis', () => {
  it('tanpa pasal: semua pekerjaan menunggu, lalu disusun dari RAB', async () => {
    await bukaRks();
    assert.equal(await page.textContent('#rksRinci .kosong h2'), 'Spesifikasi teknis belum disusun');
    assert.deepEqual(await daftarTampil(), ['|Pekerjaan tanpa pasal|4 pekerjaan']);
    assert.equal(await page.textContent('#rksCatatan'), NASKAH_CK.catatan);
    assert.equal(await page.textContent('.layar-rks .tag.kode'), 'RKS-CK-2026.1');

    await page.click('#rksRinci [data-cmd="rks:susun"]');
    await page.waitForSelector('#rksDaftar [data-pasal]:nth-child(5)');
    assert.ok((await teksToast(page)).includes('5 pasal ditambahkan.'));
    assert.deepEqual(await daftarTampil(), [
      'Pasal 1|Syarat umum pelaksanaan|belum ada pekerjaan · naskah bawaan',
      'Pasal 2|Pekerjaan persiapan|1 pekerjaan · naskah bawaan',
      'Pasal 3|Pekerjaan tanah|1 pekerjaan · naskah bawaan',
      'Pasal 4|Pekerjaan pengecatan|1 pekerjaan · naskah bawaan',
      'Pasal 5|Pekerjaan lain-lain|1 pekerjaan · naskah bawaan',
    ]);
    assert.equal(await page.textContent('.layar-rks .baris-tombol [data-cmd="rks:susun"]'), 'Lengkapi dari RAB');
  });

  it('pratinjau mengikuti markup naskah sebagai simpul DOM', async () => {
    await pilihPasal('Pekerjaan tanah');
    const isi = NASKAH_CK.pasal.find((p) => p.kunci === 'tanah').isi;
    const harap = uraiNaskah(isi).map((b) => (b.jenis === 'daftar' ? ['UL', b.butir] : [b.jenis === 'subjudul' ? 'H4' : 'P', b.teks]));
    assert.deepEqual(await pratinjau(), harap);
    assert.deepEqual(harap.slice(0, 2), [['H4', 'Lingkup'], ['P', harap[1][1]]]);

    // Text that looks like markup stays text; consecutive bullets form one list.
    const naskah = '  ## Bahan <b>tebal</b>\n- semen <img src=x onerror="window.__xss=1">\n-  pasir\n\n\nParagraf & catatan\n- lagi\n##tanpa spasi\n';
    await page.fill('#rksIsi', naskah);
    assert.deepEqual(await pratinjau(), [
      ['H4', 'Bahan <b>tebal</b>'],
      ['UL', ['semen <img src=x onerror="window.__xss=1">', ' pasir']],
      ['P', 'Paragraf & catatan'],
      ['UL', ['lagi']],
      ['P', '##tanpa spasi'],
    ]);
    assert.equal(await page.$$eval('#rksPratinjau img, #rksPratinjau b', (x) => x.length), 0);
    assert.equal(await page.evaluate(() => window.__xss), undefined);

    // Leaving the text area saves it, trailing blank lines dropped.
    await page.click('#rksJudul');
    await page.waitForFunction(() => document.querySelector('#rksDaftar .on .h-ket')?.textContent.endsWith('diubah'));
    const d = await mesin('rks.daftar');
    const tanah = d.pasal.find((p) => p.kunci === 'tanah');
    assert.equal(tanah.isi, naskah.trimEnd());
    assert.equal(tanah.diubah, true);
    assert.equal((await mesin('berkas.status')).urung_label, 'Ubah naskah RKS');
  });

  it('judul diubah, judul kosong ditolak, naskah bawaan dikembalikan', async () => {
    await page.fill('#rksJudul', 'Pekerjaan tanah dan urugan');
    await page.press('#rksJudul', 'Tab');
    await page.waitForFunction(() => document.querySelector('#rksDaftar .on .h-uraian')?.textContent === 'Pekerjaan tanah dan urugan');
    await page.fill('#rksJudul', '   ');
    await page.press('#rksJudul', 'Tab');
    await page.waitForFunction(() => [...document.querySelectorAll('#toasts .toast.err')].some((t) => t.textContent === 'Judul pasal wajib diisi.'));
    assert.equal(await page.inputValue('#rksJudul'), 'Pekerjaan tanah dan urugan');

    await page.click('[data-aksi="kembalikan"]');
    await konfirmasiDialog();
    await page.waitForFunction(() => document.querySelector('#rksJudul')?.value === 'Pekerjaan tanah');
    const bawaan = NASKAH_CK.pasal.find((p) => p.kunci === 'tanah');
    assert.equal(await page.inputValue('#rksIsi'), bawaan.isi);
    assert.equal(await page.textContent('#rksDaftar .on .h-ket'), '1 pekerjaan · naskah bawaan');
    assert.equal(await page.isDisabled('[data-aksi="kembalikan"]'), true);
  });

  it('pekerjaan dipindah ke tanpa pasal lalu kembali otomatis', async () => {
    await pilihPasal('Pekerjaan pengecatan');
    assert.deepEqual(await page.$$eval('#rksRinci tbody tr', (r) => r.map((x) => x.cells[1].textContent)), ['Pengecatan dinding dalam']);
    await page.selectOption('#rksRinci select[data-pasang]', '');
    await page.waitForSelector('#rksDaftar [data-pasal=""]');
    let d = await mesin('rks.daftar');
    assert.deepEqual(d.tanpa_pasal.map((i) => [i.uraian, i.otomatis, i.kunci]), [['Pengecatan dinding dalam', false, 'cat']]);
    assert.equal(await page.textContent('#rksDaftar [data-pasal="' + d.pasal[3].id + '"] .h-ket'), 'belum ada pekerjaan · naskah bawaan');

    await page.click('#rksDaftar [data-pasal=""]');
    await page.waitForSelector('#rksRinci h1:text-is("Pekerjaan tanpa pasal")');
    assert.equal(await page.inputValue('#rksRinci select[data-pasang]'), '');
    await page.selectOption('#rksRinci select[data-pasang]', '__otomatis');
    await page.waitForSelector('#rksDaftar [data-pasal=""]', { state: 'detached' });
    d = await mesin('rks.daftar');
    assert.equal(d.tanpa_pasal.length, 0);
    assert.deepEqual(d.pasal[3].item.map((i) => [i.uraian, i.otomatis]), [['Pengecatan dinding dalam', true]]);
  });

  it('pasal sendiri: dialog menolak tanpa judul, lalu ditambah, dinaikkan dan dihapus; urungkan mengembalikannya', async () => {
    await page.click('[data-aksi="tambah"]');
    await page.waitForSelector('.modal #rksTNaskah');
    const pilihan = await page.$$eval('#rksTNaskah option', (o) => o.map((x) => x.value));
    assert.equal(pilihan.length, 1 + NASKAH_CK.pasal.length - 5);
    assert.equal(pilihan.includes('tanah'), false);
    await page.click('.modal .btn.utama');
    assert.equal(await page.textContent('#rksTGalat'), 'Pilih pasal dari naskah bawaan atau tulis judul pasal sendiri.');
    await page.fill('#rksTJudul', 'Pekerjaan taman dan lansekap');
    await page.fill('#rksTIsi', '## Lingkup\n- Penanaman rumput gajah mini\n');
    await konfirmasiDialog();
    await page.waitForFunction(() => document.querySelector('#rksJudul')?.value === 'Pekerjaan taman dan lansekap');
    assert.deepEqual(await pratinjau(), [['H4', 'Lingkup'], ['UL', ['Penanaman rumput gajah mini']]]);
    assert.equal(await page.textContent('#rksRinci h1'), 'Pasal 6');
    assert.equal(await page.isDisabled('[data-aksi="turun"]'), true);
    assert.equal(await page.$('[data-aksi="kembalikan"]'), null);

    await page.click('[data-aksi="naik"]');
    await page.waitForSelector('#rksRinci h1:text-is("Pasal 5")');
    assert.deepEqual((await daftarTampil()).slice(3), [
      'Pasal 4|Pekerjaan pengecatan|1 pekerjaan · naskah bawaan',
      'Pasal 5|Pekerjaan taman dan lansekap|belum ada pekerjaan · pasal sendiri · diubah',
      'Pasal 6|Pekerjaan lain-lain|1 pekerjaan · naskah bawaan',
    ]);

    await page.click('[data-aksi="hapus"]');
    await konfirmasiDialog();
    await page.waitForFunction(() => document.querySelectorAll('#rksDaftar [data-pasal]').length === 5);
    assert.equal((await mesin('berkas.status')).urung_label, 'Hapus pasal RKS');

    await page.keyboard.press('Control+Z');
    await page.waitForFunction(() => document.querySelectorAll('#rksDaftar [data-pasal]').length === 6);
    const d = await mesin('rks.daftar');
    assert.deepEqual(d.pasal.map((p) => p.judul).slice(4), ['Pekerjaan taman dan lansekap', 'Pekerjaan lain-lain']);
    assert.deepEqual(page.galat, []);
  });
});

describe('penyaji naskah pasal untuk dokumen cetak', () => {
  it('subjudul, daftar butir dan paragraf; teks selalu di-escape', () => {
    const kasus = [
      ['', ''],
      ['\n  \n', ''],
      ['## Lingkup\nPekerjaan galian.', '<h4>Lingkup</h4><p>Pekerjaan galian.</p>'],
      ['- a\n-  b\n\n- c', '<ul><li>a</li><li> b</li><li>c</li></ul>'],
      ['- a\nteks\n- b', '<ul><li>a</li></ul><p>teks</p><ul><li>b</li></ul>'],
      ['## A & <b>\n- "x" \'y\'', '<h4>A &amp; &lt;b&gt;</h4><ul><li>&quot;x&quot; &#39;y&#39;</li></ul>'],
      ['##A\n-B\n#  C\r\n', '<p>##A</p><p>-B</p><p>#  C</p>'],
    ];
    for (const [teks, html] of kasus) assert.equal(htmlNaskah(teks), html, JSON.stringify(teks));
  });
});
