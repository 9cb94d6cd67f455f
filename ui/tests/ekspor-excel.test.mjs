// One number everywhere, in the real browser against the real engine: a
// template project of each edition is shown on the estimate screen, printed
// from the reports screen to a PDF, and exported there as a workbook that
// headless LibreOffice recalculates. The screen's section totals, Jumlah,
// PPN, total and rounded total are the PDF's and the recalculated
// workbook's, each section is the sum of the lines shown above it, and every
// formula of the workbook recalculates to the figure the engine wrote.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { mkdtemp, readFile, rm, stat } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';
import { siapkan, mesin, jawabDialog, teksToast } from './bantu.mjs';
import { bukaLayar } from './bantu-rab.mjs';
import { barisDokumen, cetakLaporan, kataBerletak } from './bantu-cetak.mjs';
import { KUNCI_LO, soffice } from './bantu-lo.mjs';

const B = await import('../js/cetak/bagian.js');
const K = await import('../js/kurva-s.js');

const jalankan = promisify(execFile);
const ALAT_BUKU = path.join(path.dirname(fileURLToPath(import.meta.url)), '..', '..', 'inti', 'tests', 'alat');

// A two-storey house, a prestressed bridge and a weir whose analyses hold
// coefficients of more than six decimals, priced for Kota Bandung.
const PROYEK = [
  { edisi: 'ck', contoh: 'r2', nama: 'Rumah Dinas Kepala Puskesmas Cicendo', lokasi: 'Kota Bandung' },
  { edisi: 'bm', contoh: 'bm-jmb', nama: 'Penggantian Jembatan Cikapundung', lokasi: 'Kota Bandung' },
  { edisi: 'sda', contoh: 'sda-bendung', nama: 'Pembangunan Bendung Cikapundung', lokasi: 'Kota Bandung' },
];

let uji;
let folder;

before(async () => {
  uji = await siapkan();
  folder = await mkdtemp(path.join(os.tmpdir(), 'poltevra-ekspor-excel-'));
});

after(async () => {
  await uji?.tutup();
  if (folder) await rm(folder, { recursive: true, force: true });
});

// "1.643.751.553" → 1643751553
const rupiah = (t) => Number(String(t).replace(/^Rp\s*/, '').replace(/\./g, '').replace(',', '.'));

// The estimate as the screen shows it: each section's lines and total, and the closing table.
async function bacaLayar(page) {
  await bukaLayar(page, 'rab');
  await page.waitForSelector('#rabBadan tr.baris-bagian');
  const bagian = await page.$$eval('#rabBadan tr.baris-bagian', (tr) =>
    tr.map((b) => ({
      no: b.querySelector('td.no').textContent,
      nama: b.querySelector('input').value,
      jumlah: b.querySelector('td.angka:last-child').textContent,
      baris: [...document.querySelectorAll(`#rabBadan tr.baris-item[data-bagian="${b.dataset.id}"] td.angka:last-child`)].map((t) => t.textContent),
    })),
  );
  const penutup = Object.fromEntries(await page.$$eval('.rab-total tr', (tr) => tr.map((t) => [t.cells[0].textContent, t.cells[1].textContent])));
  const status = /Jumlah total Rp ([\d.]+)/.exec(await page.textContent('#status'))?.[1];
  return { bagian, penutup, status };
}

// The printed detailed estimate: its section totals ("Jumlah <section>") and closing lines, in order.
async function bacaPdf(page, judul, berkas) {
  const baris = barisDokumen(await kataBerletak(await cetakLaporan(page, berkas)));
  const awal = baris.findIndex((b) => b.teks.endsWith(judul));
  assert.ok(awal >= 0, `judul "${judul}" tidak tercetak`);
  const hasil = { bagian: [], penutup: {} };
  for (const b of baris.slice(awal + 1)) {
    const m = /^(Jumlah total|Jumlah|PPN [\d,]+%|Dibulatkan) ([\d.]+)$/.exec(b.teks);
    if (m) {
      hasil.penutup[m[1].startsWith('PPN') ? 'PPN' : m[1]] = m[2];
      if (m[1].startsWith('PPN')) hasil.labelPpn = m[1];
      if (m[1] === 'Dibulatkan') break;
    } else if (b.teks.startsWith('Jumlah ')) hasil.bagian.push(b.kata.at(-1).t);
  }
  return hasil;
}

// The workbook recalculated by LibreOffice with the engine tests' checker:
// formulas whose recalculated value differs from the cached one, the RAB
// sheet's section and closing rows, the summary's rounded total and the
// first sheet's texts.
const SKRIP_BUKU = `
import json, os, sys, tempfile
sys.path.insert(0, sys.argv[1])
import periksa_buku as p
buku, soffice, kunci = sys.argv[2], sys.argv[3], sys.argv[4]
with tempfile.TemporaryDirectory(prefix="poltevra-buku-") as tmp:
    _, gagal = p.ke_fods(soffice, [buku], tmp, tmp, kunci)
    if gagal:
        sys.exit(gagal)
    nilai = p.nilai_ods(os.path.join(tmp, os.path.splitext(os.path.basename(buku))[0] + ".fods"))
salah = p.beda(p.rumus_tersimpan(buku), nilai)
def sel(lembar, b, k):
    return nilai[lembar].get((b, k), ("", ""))[1]
rab = [[sel("RAB", b, 0), sel("RAB", b, 1), float(v)] for (b, k), (j, v) in sorted(nilai["RAB"].items()) if k == 6 and j == "angka"]
rekap = {sel("Rekap", b, 1): float(v) for (b, k), (j, v) in nilai["Rekap"].items() if k == 2 and j == "angka"}
bobot_rekap = {sel("Rekap", b, 1): float(v) for (b, k), (j, v) in nilai["Rekap"].items() if k == 3 and j == "angka"}
# The schedule sheet by rows: first two texts, the weight, the week columns (G on).
baris_jadwal = {}
for (b, k), (j, v) in nilai.get("Jadwal", {}).items():
    baris_jadwal.setdefault(b, {})[k] = float(v) if j == "angka" else v
jadwal = []
for b in sorted(baris_jadwal):
    r = baris_jadwal[b]
    minggu = [k for k in r if k >= 6 and isinstance(r[k], float)]
    teks = lambda k: r[k] if isinstance(r.get(k), str) else ""
    jadwal.append([teks(0), teks(1), r[3] if isinstance(r.get(3), float) else None,
                   [r.get(k) if isinstance(r.get(k), float) else 0 for k in range(6, max(minggu) + 1)] if minggu else []])
pertama = [v for (j, v) in list(nilai.values())[0].values() if j == "teks"]
print(json.dumps({"salah": salah, "rab": rab, "rekap": rekap, "bobot_rekap": bobot_rekap, "jadwal": jadwal, "pertama": pertama}))
`;


// The rows of a printed table: class and cell texts.
const teksSel = (html) => html.replace(/<[^>]+>/g, '').replace(/&lt;/g, '<').replace(/&gt;/g, '>').replace(/&#39;/g, "'").replace(/&quot;/g, '"').replace(/&amp;/g, '&').trim();
function barisTabel(html) {
  return [...html.matchAll(/<tr(?: class="([^"]*)")?>(.*?)<\/tr>/gs)]
    .map(([, kelas = '', isi]) => ({ kelas, sel: [...isi.matchAll(/<td[^>]*>(.*?)<\/td>/gs)].map((m) => teksSel(m[1])) }))
    .filter((b) => b.sel.length);
}
// The printed schedule's rows with the period cells of all its parts (a long
// schedule prints its periods in parts, each again with its four leading cells).
function barisJadwal(html) {
  const bagian = html.split('<p class="kecil jadwal-bagian"');
  const potongan = (bagian.length > 1 ? bagian.slice(1) : bagian).map(barisTabel);
  return potongan[0].map((b, i) => ({ kelas: b.kelas, sel: [...b.sel, ...potongan.slice(1).flatMap((p) => p[i].sel.slice(4))] }));
}
// A printed or recalculated percentage in whole hundredths ("12,35" → 1235).
const seratusCetak = (t) => Math.round((Number(String(t).replace('%', '').replace(/\./g, '').replace(',', '.')) || 0) * 100);
const seratus = (x) => Math.round((x ?? 0) * 100);

// The workbook's weights are the printed ones: the summary's section weights
// and their total, the schedule's item, section and total weights, and its
// plan lines per printed period and cumulative.
function periksaBobotBuku(d, buku) {
  const rekap = barisTabel(B.rekap(d).html).filter((b) => b.sel[3] && b.sel[1] in buku.bobot_rekap);
  assert.ok(rekap.some((b) => b.sel[1] === 'Jumlah'));
  for (const b of rekap) assert.equal(seratus(buku.bobot_rekap[b.sel[1]]), seratusCetak(b.sel[3]), `Rekap ${b.sel[1]}`);
  const cetak = B.jadwal(d).find((b) => b.id === 'jadwal');
  const baris = barisJadwal(cetak.html);
  if (!baris.length) return assert.deepEqual(buku.jadwal.filter(([, , w]) => w !== null), []);
  const sheet = buku.jadwal.filter(([, , w, m]) => w !== null || m.length);
  // By description: the sheet numbers an item "I.1" where the table prints "1".
  const bobotBuku = (pilih) => sheet.filter(pilih).map(([, b, w]) => [b, seratus(w)]);
  const bobotCetak = (kelas) => baris.filter((b) => b.kelas === kelas).map((b) => [b.sel[1], seratusCetak(b.sel[3])]);
  assert.deepEqual(bobotBuku(([a, b, w]) => a && w !== null), bobotCetak(''), 'bobot pekerjaan');
  assert.deepEqual(bobotBuku(([a, b, w]) => !a && b !== 'Jumlah' && w !== null), bobotCetak('pita-jadwal'), 'bobot bagian');
  const jumlah = baris.find((b) => b.kelas === 'total');
  assert.equal(seratus(sheet.find(([, b]) => b === 'Jumlah')[2]), seratusCetak(jumlah.sel[3]), 'jumlah bobot');
  const rencana = (label) => sheet.find(([a]) => a === label)[3];
  const cetakRencana = (awal) => baris.find((b) => b.sel[1]?.startsWith(awal)).sel.slice(4).map(seratusCetak);
  const perPeriode = cetakRencana('Rencana bobot per ');
  const P = K.periode(d.jadwal, perPeriode.length < rencana('Rencana bobot per minggu (%)').length);
  const minggu = rencana('Rencana bobot per minggu (%)');
  assert.deepEqual(P.kolom.map((k) => seratus(minggu.slice(k.dari, k.sampai + 1).reduce((a, x) => a + x, 0))), perPeriode, 'rencana per periode');
  // A section's week reads the same in the sheet as on the paper.
  if (!P.bulanan) {
    const mingguBuku = sheet.filter(([a, b, w]) => !a && b !== 'Jumlah' && w !== null).map(([, , , m]) => P.kolom.map((k, i) => seratus(m[i])));
    assert.deepEqual(mingguBuku, baris.filter((b) => b.kelas === 'pita-jadwal').map((b) => b.sel.slice(4).map(seratusCetak)), 'bobot bagian per minggu');
  }
  const kumulatif = rencana('Rencana bobot kumulatif (%)');
  assert.deepEqual(P.kolom.map((k) => seratus(kumulatif[k.sampai])), cetakRencana('Rencana bobot kumulatif'), 'rencana kumulatif');
  assert.equal(seratus(kumulatif.at(-1)), d.jadwal.belum_dijadwal > 0 ? seratus(d.jadwal.kumulatif.at(-1)) : 10000);
}

async function eksporBuku(page, jalur) {
  await bukaLayar(page, 'laporan');
  const dialog = jawabDialog(page, jalur);
  await page.click('[data-aksi="excel"]');
  const { pesan } = await dialog;
  assert.equal(pesan, 'Simpan: Buku kerja Excel (*.xlsx)');
  await page.waitForFunction(() => [...document.querySelectorAll('#toasts .toast')].some((t) => t.textContent.startsWith('Excel tersimpan')));
  const berkas = `${jalur}.xlsx`;
  assert.deepEqual(await teksToast(page), [`Excel tersimpan: ${berkas}`]);
  assert.ok((await stat(berkas)).size > 10_000);
  assert.equal((await readFile(berkas)).subarray(0, 4).toString('binary'), 'PK\u0003\u0004');
  return berkas;
}

describe('satu angka di layar, kertas, dan Excel', () => {
  for (const p of PROYEK) {
    it(`${p.edisi} ${p.contoh}: jumlah bagian dan total layar = PDF = buku kerja yang dihitung ulang LibreOffice`, async () => {
      const page = await uji.halaman(p.edisi);
      page.setDefaultTimeout(60_000);
      await mesin(page, 'berkas.baru', { nama: p.nama, lokasi: p.lokasi, contoh: p.contoh, paksa: true });
      // Scheduled, so that the schedule sheet carries a plan to compare.
      await mesin(page, 'jadwal.hitung', { ulang: true });
      const rab = await mesin(page, 'proyek.hitung');

      // The screen: each section the sum of its lines, the closing table from the sections.
      const layar = await bacaLayar(page);
      assert.equal(layar.bagian.length, rab.bagian.length);
      for (const b of layar.bagian)
        assert.equal(rupiah(b.jumlah), b.baris.reduce((s, x) => s + rupiah(x), 0), `${b.no} ${b.nama}`);
      const jumlah = layar.bagian.reduce((s, b) => s + rupiah(b.jumlah), 0);
      // Priced: most sections carry an amount, and at least one does not end in thousands.
      assert.ok(layar.bagian.filter((b) => rupiah(b.jumlah) > 0).length >= layar.bagian.length / 2, JSON.stringify(layar.bagian.map((b) => b.jumlah)));
      assert.ok(layar.bagian.some((b) => rupiah(b.jumlah) % 1000 !== 0));
      assert.equal(rupiah(layar.penutup.Jumlah), jumlah);
      const [labelPpn, teksPpn] = Object.entries(layar.penutup).find(([k]) => k.startsWith('PPN'));
      const ppn = rupiah(teksPpn);
      assert.equal(ppn, Math.round((jumlah * rab.ppn_persen) / 100));
      assert.equal(rupiah(layar.penutup['Jumlah total']), jumlah + ppn);
      assert.equal(rupiah(layar.penutup.Dibulatkan), Math.round((jumlah + ppn) / 1000) * 1000);
      assert.equal(rupiah(layar.status), jumlah + ppn, 'total di baris status');

      // The paper prints the same figures.
      const d = await mesin(page, 'cetak.data');
      const istilah = d.judul.istilah;
      const judul = istilah === 'Rencana Anggaran Biaya' ? 'Rincian anggaran biaya' : 'Rincian ' + istilah.toLocaleLowerCase('id-ID');
      const pdf = await bacaPdf(page, judul, path.join(folder, `${p.edisi}.pdf`));
      assert.deepEqual(pdf.bagian, layar.bagian.map((b) => b.jumlah));
      // The rate is written one way on the screen and the paper ("PPN 11%").
      assert.equal(labelPpn, pdf.labelPpn);
      assert.deepEqual(pdf.penutup, {
        Jumlah: layar.penutup.Jumlah.replace('Rp ', ''),
        PPN: String(ppn.toLocaleString('id-ID')),
        'Jumlah total': layar.penutup['Jumlah total'].replace('Rp ', ''),
        Dibulatkan: layar.penutup.Dibulatkan.replace('Rp ', ''),
      });

      // The workbook, recalculated, arrives at them too.
      const berkas = await eksporBuku(page, path.join(folder, `RAB ${p.edisi}`));
      assert.deepEqual(page.galat, []);
      const lo = await soffice();
      if (!lo) return;
      const { stdout } = await jalankan('python3', ['-c', SKRIP_BUKU, ALAT_BUKU, berkas, lo, KUNCI_LO], { timeout: 700_000, maxBuffer: 64 << 20 });
      const buku = JSON.parse(stdout);
      assert.deepEqual(buku.salah, []);
      assert.ok(buku.pertama.includes(`Pekerjaan : ${p.nama}`), buku.pertama.join(' | '));
      const bagianBuku = buku.rab.filter(([a]) => layar.bagian.some((b) => b.no === a));
      assert.deepEqual(bagianBuku.map(([a, , g]) => [a, g]), layar.bagian.map((b) => [b.no, rupiah(b.jumlah)]));
      const baris = (label) => buku.rab.find(([, b]) => b === label)?.[2];
      assert.deepEqual([baris('Jumlah'), baris('PPN'), baris('Jumlah total')], [jumlah, ppn, jumlah + ppn]);
      assert.equal(buku.rekap.Dibulatkan, rupiah(layar.penutup.Dibulatkan));
      periksaBobotBuku(d, buku);
      await page.context().close();
    });
  }
});
