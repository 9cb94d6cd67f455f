// Reading back the printed document: the reports screen prints the open
// project to a PDF file, poppler gives its words with their boxes, and the
// words are put into lines and table columns so a test can check that each
// value stands in the column its heading names.
import { execFile } from 'node:child_process';
import { promisify } from 'node:util';
import { mesin } from './bantu.mjs';
import { bukaLayar } from './bantu-rab.mjs';

const jalankan = promisify(execFile);

// Pages with their size and words placed: pdftotext's bounding-box output.
export async function kataBerletak(berkas) {
  const { stdout } = await jalankan('pdftotext', ['-bbox', berkas, '-'], { maxBuffer: 64 * 1024 * 1024 });
  return stdout
    .split('<page ')
    .slice(1)
    .map((h) => ({
      lebar: Number(/width="([\d.]+)"/.exec(h)[1]),
      tinggi: Number(/height="([\d.]+)"/.exec(h)[1]),
      kata: [...h.matchAll(/<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)<\/word>/g)].map((m) => ({
        x0: Number(m[1]),
        y0: Number(m[2]),
        x1: Number(m[3]),
        t: m[5].replace(/&amp;/g, '&').replace(/&lt;/g, '<').replace(/&gt;/g, '>').replace(/&quot;/g, '"').replace(/&apos;/g, "'"),
      })),
    }));
}

// Words of every page, one list per page.
export async function kataHalaman(berkas) {
  return (await kataBerletak(berkas)).map((h) => h.kata.map((k) => k.t));
}

// Prints the open project from the reports screen to the PDF file `berkas`.
export async function cetakLaporan(page, berkas) {
  await bukaLayar(page, 'laporan');
  await page.waitForSelector('.pratinjau section.sec');
  await page.evaluate(() => (window.print = () => (window.__dicetak = 1)));
  await page.click('[data-aksi="cetak"]');
  if ((await mesin(page, 'berkas.status')).belum_berharga > 0) await page.click('.modal button:text-is("Tetap cetak")');
  await page.waitForFunction(() => window.__dicetak === 1);
  await page.pdf({ path: berkas, preferCSSPageSize: true, printBackground: true });
  return berkas;
}

// ---------------------------------------------------------------- lines and columns

const SELISIH_TEPI = 1.5; // pt: how far a word may stand from where its cell puts it
const PADDING_SEL = (1.5 * 72) / 25.4; // the table cells' 1.5 mm padding in pt
const BARIS_TEPI_KIRI = 12; // lines under a heading line that show where its rows start

// The lines of the whole document in reading order: words of one page whose
// tops lie within a point, left to right; each with its text joined by blanks.
export function barisDokumen(halaman) {
  const hasil = [];
  halaman.forEach((h, hal) => {
    const urut = [...h.kata].sort((a, b) => a.y0 - b.y0 || a.x0 - b.x0);
    let kini = null;
    for (const k of urut) {
      if (!kini || Math.abs(k.y0 - kini.y) > 1) {
        kini = { hal, y: k.y0, kata: [] };
        hasil.push(kini);
      }
      kini.kata.push(k);
    }
  });
  for (const b of hasil) {
    b.kata.sort((a, b2) => a.x0 - b2.x0);
    b.teks = b.kata.map((k) => k.t).join(' ');
  }
  return hasil;
}

// The lines of one printed section: from its heading to the next heading of
// the list, or to the end.
export function barisBagian(baris, judul, semuaJudul) {
  const mulai = baris.findIndex((b) => b.teks.endsWith(judul));
  if (mulai < 0) throw new Error(`judul "${judul}" tidak tercetak`);
  let akhir = baris.length;
  for (let i = mulai + 1; i < baris.length && akhir === baris.length; i++)
    if (semuaJudul.some((j) => j !== judul && baris[i].teks.endsWith(j))) akhir = i;
  return baris.slice(mulai, akhir);
}

// Where most of the lines start: a table's rows, not the note under it.
function tepiKiri(baris) {
  const n = new Map();
  for (const b of baris) n.set(b.kata[0].x0.toFixed(1), (n.get(b.kata[0].x0.toFixed(1)) ?? 0) + 1);
  return Number([...n].sort((a, b) => b[1] - a[1])[0][0]);
}

// The columns of a table from its first heading line, as the cell edges
// `x0`, `x1` in pt and `kanan` for a right-aligned column. Number headings
// are right-aligned like their cells, so they give the right edge; the other
// headings are centred, so each gives its right edge from its left one; the
// table's left edge is where its rows start. A heading may wrap: its first
// line holds the edge or the centre.
export function kolomTabel(baris, kepala) {
  for (const [n, b] of baris.entries()) {
    const kata = [];
    let pos = 0;
    for (const [label] of kepala) {
      const k = label.split(' ');
      const i = b.kata.findIndex((w, j) => j >= pos && w.t === k[0]);
      if (i < 0) break;
      let m = 1;
      while (m < k.length && b.kata[i + m]?.t === k[m]) m++;
      kata.push({ x0: b.kata[i].x0, x1: b.kata[i + m - 1].x1 });
      pos = i + m;
    }
    if (kata.length < kepala.length) continue;
    const tepi = [tepiKiri(baris.slice(n + 1, n + 1 + BARIS_TEPI_KIRI).filter((x) => x.hal === b.hal)) - PADDING_SEL];
    kepala.forEach(([, rata], i) => tepi.push(rata === 'kanan' ? kata[i].x1 + PADDING_SEL : kata[i].x0 + kata[i].x1 - tepi[i]));
    return kepala.map(([label, rata], i) => ({ label, kanan: rata === 'kanan', x0: tepi[i], x1: tepi[i + 1] }));
  }
  throw new Error(`kepala tabel ${kepala.map(([l]) => l).join(' | ')} tidak tercetak`);
}

// The words of a line inside column `i`, when its text starts (or, right-
// aligned, ends) where the cell puts it; none otherwise. A cell's further
// words wrap to the next lines.
function kataKolom(b, kolom, i) {
  const { x0, x1, kanan } = kolom[i];
  const di = b.kata.filter((w) => w.x0 >= x0 - SELISIH_TEPI && w.x1 <= x1 + SELISIH_TEPI);
  if (!di.length) return [];
  const tepat = kanan ? Math.abs(di.at(-1).x1 - (x1 - PADDING_SEL)) : Math.abs(di[0].x0 - (x0 + PADDING_SEL));
  return tepat <= SELISIH_TEPI ? di.map((w) => w.t) : [];
}

// Whether cell `i` of the line holds the expected text: all of it in a
// right-aligned column, its beginning in a left-aligned one (as much as fits
// on the line, at least a word); "" means the column is empty on the line.
function selCocok(b, kolom, i, harap) {
  const kata = harap.split(' ').filter(Boolean);
  const ada = kataKolom(b, kolom, i);
  if (!kata.length) return !b.kata.some((w) => w.x0 >= kolom[i].x0 - SELISIH_TEPI && w.x1 <= kolom[i].x1 + SELISIH_TEPI);
  if (kolom[i].kanan) return ada.join(' ') === kata.join(' ');
  return ada.length > 0 && ada.length <= kata.length && ada.every((w, m) => w === kata[m]);
}

// The line of a table row, found by the text of its cell `k`; fails the test
// when no line of the section carries it there.
export function cariBaris(baris, kolom, k, teks) {
  const b = baris.find((x) => selCocok(x, kolom, k, teks));
  if (!b) throw new Error(`baris "${teks}" tidak ada di kolom "${kolom[k].label}"`);
  return b;
}

// Checks rows in their printed order: each is looked for after the one
// before, so rows that begin alike are told apart.
export function periksaBerurutan(baris, kolom) {
  let dari = 0;
  return (sel, k) => {
    const b = periksaBaris(baris.slice(dari), kolom, sel, k);
    dari = baris.indexOf(b) + 1;
    return b;
  };
}

// Checks a printed row cell by cell: `sel` holds per column the expected text,
// "" for an empty cell, or undefined to leave the column unchecked (a cell
// spanning it). The row is the line whose cell `k` holds `sel[k]`.
export function periksaBaris(baris, kolom, sel, k = sel.findIndex((s) => s)) {
  const b = cariBaris(baris, kolom, k, sel[k]);
  const salah = [];
  sel.forEach((s, i) => {
    if (s === undefined || selCocok(b, kolom, i, s)) return;
    salah.push(`${kolom[i].label}: harap "${s}", tercetak "${kataKolom(b, kolom, i).join(' ')}"`);
  });
  if (salah.length) throw new Error(`baris "${sel[k]}" (halaman ${b.hal + 1}): ${salah.join('; ')}`);
  return b;
}

// The text standing in column `i` of a line ("" when empty).
export function teksKolom(b, kolom, i) {
  return kataKolom(b, kolom, i).join(' ');
}
