// Shared pieces of the printable document: number formats, safe pictures,
// the running header, numbered headings, tables and signature blocks. Every
// text from the project goes through `esc`; pictures are only placeholders
// here and get their source from `pasangGambar` after the HTML is in place.
import { esc, rpn, ang, angTetap } from "../util.js";

export { esc };

export const daftar = (x) => (Array.isArray(x) ? x : []);
export const angka = (x) => (typeof x === "number" && Number.isFinite(x) ? x : 0);
export const teks = (x) => (typeof x === "string" ? x : x === null || x === undefined ? "" : String(x));
// The project's place as printed everywhere: "Kab. Manggarai Barat, Nusa Tenggara Timur".
export const tempat = (p) => [teks(p?.lokasi), teks(p?.provinsi)].filter(Boolean).join(", ");

// A component's code as printed: the library tells one code in a second
// unit apart by a key ("M31a#liter"); the paper prints the code.
export const kodeCetak = (k) => teks(k).replace(/#.*$/s, "");

// Rupiah without decimals; a missing value prints 0.
export const rpC = (x) => rpn(angka(x));
export const qty = (x, maks = 4) => (x === null || x === undefined || x === "" ? "" : ang(angka(x), maks));
export const pctC = (x, desimal = 2) => angTetap(angka(x), desimal) + "%";

// The cost kind of an item without an analysis, as the estimate screen shows
// it in the code column; the paper and the workbook print the same word.
export const LABEL_BIAYA = { lumsum: "Lumsum", subkon: "Subkon", sewa: "Sewa", lain: "Lain-lain" };
export const labelBiaya = (jenis) => LABEL_BIAYA[jenis] ?? LABEL_BIAYA.lain;

// A weight as every page prints it, in whole hundredths of a percent: its
// own share rounded, never moved to make a column add up, so the recap, the
// schedule and the screen print one figure for one section.
export const bobotSeratus = (persen) => Math.round(angka(persen) * 100) || 0;

// The sentence under a column of such weights that does not print to
// 100,00%; empty when it does (or when there is nothing to weigh).
export function catatanBobot(ratusan, apa = "baris") {
  const s = ratusan.reduce((a, x) => a + x, 0);
  if (!ratusan.length || s === BOBOT_PENUH) return "";
  return `Bobot tiap ${apa} dibulatkan sendiri ke dua desimal, sehingga bobot ${apa} yang tercetak berjumlah ${angTetap(s / 100, 2)}%; tanpa pembulatan jumlahnya 100%.`;
}
const BOBOT_PENUH = 10000;

// Weights printed to hundredths of a percent that add up to the total
// printed under them: each share is rounded down and the hundredths left go
// to the shares that lost most, so no printed share is off by 0,01 or more.
// Gives whole hundredths; `total` is the sum the shares must print to.
export function bagiPersen(nilai, total) {
  const x = nilai.map((v) => Math.max(0, angka(v)) * 100);
  const h = x.map((v) => Math.floor(v + 1e-9));
  let sisa = Math.round(angka(total) * 100) - h.reduce((a, v) => a + v, 0);
  const urut = x.map((v, i) => i).filter((i) => x[i] > 0);
  urut.sort((a, b) => x[b] - h[b] - (x[a] - h[a]) || a - b);
  for (let n = 0; sisa > 0 && urut.length; n = (n + 1) % urut.length, sisa--) h[urut[n]]++;
  // A total below the rounded-down shares takes back from those that lost least.
  for (let n = urut.length - 1; sisa < 0 && urut.length; n = (n + urut.length - 1) % urut.length)
    if (h[urut[n]] > 0) {
      h[urut[n]]--;
      sisa++;
    } else if (h.every((v) => v === 0)) break;
  return h;
}

// The road-section record as the project screen stores it; empty outside road projects.
export function dataJalan(d) {
  const j = d?.jalan && typeof d.jalan === "object" ? d.jalan : {};
  return {
    ruas: [teks(j.nomor_ruas), teks(j.ruas)].filter(Boolean).join(" – "),
    penanganan: teks(j.penanganan),
    panjang: angka(j.panjang_km),
    lebar: angka(j.lebar_m),
    hari: angka(j.hari_kalender),
  };
}

const BULAN = ["Januari", "Februari", "Maret", "April", "Mei", "Juni", "Juli", "Agustus", "September", "Oktober",
  "November", "Desember"];

export function tanggalHariIni(d = new Date()) {
  return `${d.getDate()} ${BULAN[d.getMonth()]} ${d.getFullYear()}`;
}

// ---------------------------------------------------------------- pictures

const POLA_GAMBAR = /^data:image\/(jpeg|png|webp);base64,[A-Za-z0-9+/]+={0,2}$/;
export const PANJANG_GAMBAR_MAKS = 5592469;

// A picture text from the project is used only when it is a Base64 data URL
// of one of the three accepted types, of a valid length, within the cap.
export function gambarSah(url) {
  if (typeof url !== "string" || url.length > PANJANG_GAMBAR_MAKS || !POLA_GAMBAR.test(url)) return null;
  const isi = url.length - url.indexOf(",") - 1;
  return isi % 4 === 0 ? url : null;
}

// A picture slot: the data URL stays in a registry and is set as `src` later.
export class Gambar {
  constructor() {
    this.daftar = [];
  }
  slot(url, kelas = "") {
    const sah = gambarSah(url);
    if (!sah) return "";
    this.daftar.push(sah);
    return `<img class="${esc(kelas)}" data-gambar="${this.daftar.length - 1}" alt="">`;
  }
  ada(url) {
    return gambarSah(url) !== null;
  }
}

export function pasangGambar(akar, gambar) {
  for (const img of akar.querySelectorAll("img[data-gambar]")) {
    const url = gambar.daftar[Number(img.dataset.gambar)];
    if (url) img.src = url;
  }
}

// ---------------------------------------------------------------- frame

export function modeRks(atur) {
  const dok = daftar(atur?.dokumen);
  return dok.includes("rks") && dok.every((k) => k === "sampul" || k === "rks");
}

export function singkatTanpaDraft(judul) {
  return teks(judul?.singkat).replace(/^DRAFT /, "");
}

export function kop(d) {
  const p = d.proyek ?? {};
  const atur = d.atur ?? {};
  const tahun = p.tahun ? ` · Tahun anggaran ${esc(teks(p.tahun))}` : "";
  let kanan;
  if (modeRks(atur)) kanan = "Spesifikasi teknis (RKS)";
  else {
    kanan = esc(teks(d.judul?.istilah));
    if (atur.jenis !== "rab") kanan += ` (${esc(singkatTanpaDraft(d.judul))})`;
  }
  if (d.revisi?.label) kanan += ` · ${esc(teks(d.revisi.label))}`;
  const pt = teks(d.perusahaan?.nama);
  return (
    `<div class="kop"><div><b>${esc(teks(p.nama))}</b><br>${esc(tempat(p))}${tahun}</div>` +
    `<div class="kanan">${kanan}${pt ? `<br>Disusun oleh ${esc(pt)}` : ""}</div></div>`
  );
}

export function judul(no, isi) {
  return `<h2 class="judul-bagian"><span class="no">${no}</span><span class="t">${esc(isi)}</span></h2>`;
}

// A long table is printed as several tables sharing one header and one set of
// column widths: laying out a table of thousands of rows across hundreds of
// pages was most of the printing time, tables of a hundred rows lay out far
// faster. Cuts fall where a division starts, else every BARIS_PER_TABEL rows.
export const BARIS_PER_TABEL = 100;
const BARIS_MIN_SEBELUM_BAGIAN = 30;
const MULA_BAGIAN = /^<tr class="pita/;

function potongBaris(baris) {
  if (baris.length <= BARIS_PER_TABEL) return [baris];
  const hasil = [];
  let awal = 0;
  for (let i = 1; i < baris.length; i++) {
    const n = i - awal;
    if (n >= BARIS_PER_TABEL || (n >= BARIS_MIN_SEBELUM_BAGIAN && MULA_BAGIAN.test(baris[i]))) {
      hasil.push(baris.slice(awal, i));
      awal = i;
    }
  }
  hasil.push(baris.slice(awal));
  return hasil;
}

// Widest text of the right-aligned cells of each column, in digit widths:
// digits and separators count a bold digit, other signs (arrows, minus,
// letters) almost two, so a fixed column never cuts an amount.
const LEBAR_DIGIT = 1.1;
const LEBAR_TANDA = 1.8;
const SEL = /<td( [^>]*)?>([\s\S]*?)<\/td>/g;

function lebarTeks(html) {
  const t = html.replace(/<[^>]*>/g, "").replace(/&[^;\s]+;/g, "#");
  let w = 0;
  for (const c of t) w += /[0-9.,\s]/.test(c) ? LEBAR_DIGIT : LEBAR_TANDA;
  return w;
}

function lebarAngka(baris, n) {
  const lebar = new Array(n).fill(0);
  for (const b of baris) {
    let kol = 0;
    for (const [, attr = "", isi] of b.matchAll(SEL)) {
      const span = Number(/colspan="(\d+)"/.exec(attr)?.[1] ?? 1);
      if (span === 1 && kol < n && /class="[^"]*\bangka\b/.test(attr)) lebar[kol] = Math.max(lebar[kol], lebarTeks(isi));
      kol += span;
    }
  }
  return lebar;
}

// A header's longest word in digit widths of bold letters: in a fixed table
// headers break between words.
const LEBAR_HURUF_TEBAL = 1.25;
const lebarJudul = (label) => Math.max(0, ...teks(label).split(/\s+/).map((k) => k.length)) * LEBAR_HURUF_TEBAL;

// Column widths of a fixed table: the given width, widened in `ch` of the
// table's font to the widest amount and header of the column plus the cell
// padding. Columns without a given width share the rest.
function kolomTetap(lebar, baris, judul, lebarkan) {
  const angka = lebarAngka(baris, lebar.length);
  const col = lebar.map((l, i) => {
    const isi = !l || (lebarkan && !lebarkan.includes(i)) ? 0 : Math.max(angka[i], judul[i] ? lebarJudul(judul[i]) : 0);
    const w = l && isi > 0 ? `max(${l}, calc(${isi.toFixed(1)}ch + 3mm))` : l;
    return w ? `<col style="width:${w}">` : "<col>";
  });
  return `<colgroup>${col.join("")}</colgroup>`;
}

// The table, cut when long: its classes and inline style, the header rows,
// the column widths ("" leaves a column to share the rest) and the header
// labels. A table laid out fixed (`tetap`) always gets the
// widths; `lebarkan` limits the widening to those columns.
export function tabelPanjang(kelas, gaya, kepala, lebar, baris, { judul = [], tetap = false, lebarkan = null } = {}) {
  const potong = potongBaris(baris);
  const st = gaya ? ` style="${gaya}"` : "";
  if (potong.length === 1 && !tetap)
    return `<table class="${kelas}"${st}><thead>${kepala}</thead><tbody>${baris.join("")}</tbody></table>`;
  const col = kolomTetap(lebar, baris, judul, lebarkan);
  return potong
    .map((b, i) => `<table class="${kelas} tetap${i < potong.length - 1 ? " sambung" : ""}"${st}>${col}<thead>${kepala}</thead><tbody>${b.join("")}</tbody></table>`)
    .join("");
}

// One table: columns [label, class, width], rows as ready HTML.
export function tabel(kolom, baris, kelas = "") {
  const kepala = kolom
    .map(([label, k = "", lebar = ""]) => `<th class="${k}"${lebar ? ` style="width:${lebar}"` : ""}>${esc(label)}</th>`)
    .join("");
  return tabelPanjang(`tb ${kelas}`, "", `<tr>${kepala}</tr>`, kolom.map(([, , l = ""]) => l), baris, {
    judul: kolom.map(([label]) => label),
  });
}

// A row of cells: text cells escaped, [html] arrays passed as markup, {n: number} right-aligned.
export function baris(sel, kelas = "") {
  const td = sel
    .map((s) => {
      if (s && typeof s === "object" && !Array.isArray(s)) {
        const span = s.span ? ` colspan="${s.span}"` : "";
        const k = [s.n !== undefined ? "angka" : "", s.k ?? ""].join(" ").trim();
        const isi = s.html !== undefined ? s.html : esc(s.n !== undefined ? s.n : teks(s.t));
        return `<td${k ? ` class="${k}"` : ""}${span}>${isi}</td>`;
      }
      return `<td>${esc(teks(s))}</td>`;
    })
    .join("");
  return `<tr${kelas ? ` class="${kelas}"` : ""}>${td}</tr>`;
}

export const catatan = (html) => `<div class="catatan">${html}</div>`;

// ---------------------------------------------------------------- signatures

function tanggalTtd(atur) {
  const kota = teks(atur?.kota);
  const tgl = teks(atur?.tanggal) || tanggalHariIni();
  return (kota ? kota + ", " : "") + tgl;
}

function satuTtd(t, denganTanggal, atur) {
  const nama = teks(t.nama);
  return (
    `<div class="ttd-satu">` +
    `<div class="ttd-tgl">${denganTanggal ? esc(tanggalTtd(atur)) : "&nbsp;"}</div>` +
    `<div class="ttd-peran">${esc(teks(t.peran))}</div>` +
    `<div class="ttd-instansi">${esc(teks(t.instansi))}</div>` +
    `<div class="ttd-ruang"></div>` +
    (nama ? `<div class="ttd-nama">${esc(nama)}</div>` : `<div class="ttd-garis"></div>`) +
    `<div class="ttd-jabatan">${esc(teks(t.jabatan))}</div>` +
    (teks(t.nip) ? `<div class="ttd-nip">NIP ${esc(teks(t.nip))}</div>` : "") +
    `</div>`
  );
}

export function blokTtd(d, { kanan = false } = {}) {
  const atur = d.atur ?? {};
  let semua = daftar(atur.ttd).filter((t) => teks(t?.peran) || teks(t?.nama) || teks(t?.instansi));
  if (!semua.length) return "";
  if (kanan) semua = semua.slice(0, 1);
  const kolom = Math.min(4, semua.length);
  const satu = kanan || semua.length === 1;
  return (
    `<div class="ttd${satu ? " kanan" : ""}" style="grid-template-columns:repeat(${satu ? 1 : kolom},1fr)">` +
    semua.map((t, i) => satuTtd(t, kanan || i === 0, atur)).join("") +
    `</div>`
  );
}
