// Screens against the loopback harness in Debian's Chromium: the page and
// host.js, "perintah" answers and refusals, the harness's guard, links.
// Starts its own harness with a start-up file.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { readFile, rm, writeFile } from 'node:fs/promises';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { mulaiHarness } from './harness.mjs';
import { bukaChromium } from './bantu.mjs';

// An empty file as the start-up argument: handed over, never opened here.
const BERKAS_AWAL = path.join(os.tmpdir(), `gedung-kantor-kecamatan-${process.pid}.poltevra`);
await writeFile(BERKAS_AWAL, '');
const h = await mulaiHarness({ edisi: 'ck', berkas: BERKAS_AWAL });
const alamat = new URL(h.url);
const TOKEN = h.token;
const CATATAN_TAUTAN = h.tautan;

let browser;
let page;

// Runs host.js's `panggil` in the page; gives {ok} or {galat} with the message.
function panggil(nama, args) {
  return page.evaluate(
    async ([nama, args, adaArgs]) => {
      const host = await import('/js/host.js');
      try {
        return { ok: await (adaArgs ? host.panggil(nama, args) : host.panggil(nama)) };
      } catch (e) {
        return { galat: e.message, jenis: e.constructor.name };
      }
    },
    [nama, args ?? null, args !== undefined],
  );
}

// A raw request to the harness, with headers a browser would not let us set.
function minta({ jalur = '/perintah', metode = 'POST', header = {}, isi = '{"nama":"aplikasi.berkas_awal"}' }) {
  return new Promise((selesai, gagal) => {
    const req = http.request(
      { host: '127.0.0.1', port: alamat.port, path: jalur, method: metode, headers: header },
      (res) => {
        let teks = '';
        res.on('data', (d) => (teks += d));
        res.on('end', () => selesai({ status: res.statusCode, teks }));
      },
    );
    req.on('error', gagal);
    if (metode === 'POST') req.end(isi);
    else req.end();
  });
}

before(async () => {
  browser = await bukaChromium();
  page = await (await browser.newContext()).newPage();
  await page.goto(h.url);
});

after(async () => {
  await browser?.close();
  await h.henti();
  await rm(BERKAS_AWAL, { force: true });
});

describe('halaman dan host.js', () => {
  it('bingkai dimuat dari harness, memanggil sesi.info dan memakai edisinya', async () => {
    await page.waitForSelector('body[data-siap]');
    assert.equal(await page.getAttribute('html', 'data-edisi'), 'ck');
    assert.equal(await page.textContent('#brandName'), 'Poltevra · Cipta Karya');
    const desktop = await page.evaluate(async () => (await import('/js/host.js')).desktop);
    assert.equal(desktop, false);
    const info = await panggil('sesi.info');
    assert.equal(info.ok.edisi.id, 'ck');
    assert.equal(info.ok.versi, '3.2.0');
  });

  it('berkas awal diserahkan sekali, lalu null', async () => {
    assert.deepEqual(await panggil('aplikasi.berkas_awal'), { ok: BERKAS_AWAL });
    assert.deepEqual(await panggil('aplikasi.berkas_awal', null), { ok: null });
  });

  it('penolakan mesin sampai ke layar sebagai Error dengan teks apa adanya', async () => {
    const tanpaProyek = await panggil('operasi.tidak.ada', {});
    assert.deepEqual(tanpaProyek, { galat: 'Belum ada proyek yang dibuka.', jenis: 'Error' });
    const baru = await panggil('berkas.baru', { nama: 'Puskesmas Pembantu Desa Sukamaju', paksa: true });
    assert.equal(baru.ok?.asal, 'baru', JSON.stringify(baru));
    for (const nama of ['operasi.tidak.ada', 'Aplikasi.keluar', '']) {
      assert.deepEqual(await panggil(nama, {}), { galat: 'Operasi tidak dikenal: ' + nama, jenis: 'Error' });
    }
  });

  it('aplikasi.keluar di harness hanya menjawab ok', async () => {
    assert.deepEqual(await panggil('aplikasi.keluar'), { ok: { ok: true } });
    assert.equal((await panggil('sesi.info')).ok?.edisi?.id, 'ck');
  });

  it('judul halaman dan dialog berkas lewat prompt', async () => {
    page.once('dialog', (d) => d.accept('/home/pengguna/Proyek/puskesmas.poltevra'));
    const hasil = await page.evaluate(async () => {
      const host = await import('/js/host.js');
      host.judulJendela('• puskesmas.poltevra — Poltevra Cipta Karya');
      const buka = await host.pilihBuka({ nama: 'Poltevra Cipta Karya', ekstensi: 'poltevra' });
      return { buka, judul: document.title };
    });
    assert.deepEqual(hasil, {
      buka: '/home/pengguna/Proyek/puskesmas.poltevra',
      judul: '• puskesmas.poltevra — Poltevra Cipta Karya',
    });
    let pesanDialog = '';
    page.once('dialog', (d) => {
      pesanDialog = d.message();
      d.dismiss();
    });
    const batal = await page.evaluate(async () => (await import('/js/host.js')).pilihSimpanXlsx('rab.xlsx'));
    assert.equal(batal, null);
    assert.equal(pesanDialog, 'Simpan: Buku kerja Excel (*.xlsx)');
  });
});

describe('tautan', () => {
  it('tautan yang bukan https aman ditolak', async () => {
    const ditolak = [
      { url: 'http://pu.go.id' },
      { url: 'HTTPS://pu.go.id' },
      { url: 'https:/' },
      { url: 'https://pu.go.id/a b' },
      { url: 'https://pu.go.id/"x' },
      { url: 'https://pu.go.id/\u0085' },
      { url: 42 },
      {},
      ['https://pu.go.id'],
      'https://pu.go.id',
    ];
    for (const args of ditolak) {
      assert.deepEqual(await panggil('aplikasi.buka_tautan', args), {
        galat: 'Tautan tidak bisa dibuka.',
        jenis: 'Error',
      }, JSON.stringify(args));
    }
  });

  it('"https://" saja diterima dan diserahkan ke xdg-open', async () => {
    assert.deepEqual(await panggil('aplikasi.buka_tautan', { url: 'https://' }), { ok: { ok: true } });
    let isi = '';
    for (let i = 0; i < 100 && !isi; i++) {
      isi = await readFile(CATATAN_TAUTAN, 'utf8').catch(() => '');
      if (!isi) await new Promise((r) => setTimeout(r, 50));
    }
    assert.equal(isi, '1|https://');
  });
});

describe('penjagaan harness', () => {
  const kuki = { Cookie: `poltevra_token=${TOKEN}` };
  const host = { Host: `127.0.0.1:${alamat.port}` };

  it('permintaan dengan token diterima', async () => {
    const r = await minta({ header: { ...kuki, ...host }, isi: '{"nama":"sesi.info"}' });
    assert.equal(r.status, 200);
    assert.equal(JSON.parse(r.teks).edisi.id, 'ck');
    const tolak = await minta({ header: { ...kuki, ...host }, isi: '{"nama":5}' });
    assert.deepEqual(tolak, { status: 422, teks: '"Permintaan tidak sah: nama operasi harus berupa teks."' });
  });

  it('permintaan tanpa token yang benar ditolak', async () => {
    const kasus = [
      { header: { ...host } },
      { header: { ...host, Cookie: 'poltevra_token=salah' } },
      { header: { ...host, Cookie: `poltevra_token=${TOKEN}x` } },
      { jalur: '/?token=salah', metode: 'GET', header: { ...host } },
      { jalur: '/js/host.js', metode: 'GET', header: { ...host } },
    ];
    for (const k of kasus) assert.equal((await minta(k)).status, 403, JSON.stringify(k));
  });

  it('Host dan Origin asing ditolak walau tokennya benar', async () => {
    const kasus = [
      { ...kuki, Host: `localhost:${alamat.port}` },
      { ...kuki, Host: 'pu.go.id' },
      { ...kuki, ...host, Origin: 'https://pu.go.id' },
      { ...kuki, ...host, Origin: `http://localhost:${alamat.port}` },
      { ...kuki, ...host, Origin: 'null' },
    ];
    for (const header of kasus) assert.equal((await minta({ header })).status, 403, JSON.stringify(header));
  });

  it('halaman dari port lain di mesin ini tidak sampai ke perintah', async () => {
    // Same site as the harness, so the browser sends the token cookie along;
    // only the harness's Origin check stands between it and xdg-open.
    const lainnya = http.createServer((_, res) => res.end('<!doctype html><title>lain</title>'));
    await new Promise((r) => lainnya.listen(0, '127.0.0.1', r));
    const lain = await page.context().newPage().catch((e) => {
      lainnya.close();
      throw e;
    });
    try {
      await lain.goto(`http://127.0.0.1:${lainnya.address().port}/`);
      await lain.evaluate(async (u) => {
        await fetch(u, {
          method: 'POST',
          mode: 'no-cors',
          credentials: 'include',
          body: JSON.stringify({ nama: 'aplikasi.buka_tautan', args: { url: 'https://serangan.example' } }),
        }).catch(() => null);
      }, `http://127.0.0.1:${alamat.port}/perintah`);
      await new Promise((r) => setTimeout(r, 300));
    } finally {
      await lain.close();
      lainnya.closeAllConnections();
      lainnya.close();
    }
    assert.equal(await readFile(CATATAN_TAUTAN, 'utf8'), '1|https://');
  });

  it('berkas layar dilayani dengan jenis MIME yang benar', async () => {
    const html = await page.request.get(new URL('/', alamat).href);
    assert.equal(html.headers()['content-type'], 'text/html; charset=utf-8');
    const js = await page.request.get(new URL('/js/host.js', alamat).href);
    assert.equal(js.headers()['content-type'], 'text/javascript; charset=utf-8');
    const tidak = await page.request.get(new URL('/tidak-ada.js', alamat).href);
    assert.equal(tidak.status(), 404);
  });
});
