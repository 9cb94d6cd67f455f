// The bill-of-quantities screen: sections and work items with volumes, unit
// prices and totals, edited in the table, with the property panel and the
// commands of the RAB ribbon tab. Every figure is the engine's: after each
// change the estimate is computed again and the table drawn anew.

import { $, esc, rp, rpn, rpSatuan, ang, pct, isian, toast, dialog, pasangIsian, pesanGalat, perEdisi, ikon, nilaiKirim, angkaId, simpanAtauTolak, tolakIsian, tandaiSalah } from "../util.js";
import { ringkasKomponen, htmlCatatan } from "./komponen.js";
import { dialogTambahAhsp, opsiBagian } from "./pilih-ahsp.js";
import { dialogGantiAhsp } from "./ganti-ahsp.js";
import { dialogBackup } from "./backup.js";
import { barisDariHtml, pasangBaris, rentangPandangan, sekaliPerBingkai } from "../jendela-tabel.js";

export const JENIS_BIAYA = [
  ["lumsum", "Lumsum"],
  ["subkon", "Subkon"],
  ["sewa", "Sewa"],
  ["lain", "Lain-lain"],
];

const SARAN_BAGIAN = {
  bm: [
    "Divisi 1 – Umum",
    "Divisi 2 – Drainase",
    "Divisi 3 – Pekerjaan Tanah dan Geosintetik",
    "Divisi 4 – Pekerjaan Preventif",
    "Divisi 5 – Perkerasan Berbutir dan Perkerasan Beton Semen",
    "Divisi 6 – Perkerasan Aspal",
    "Divisi 7 – Struktur",
    "Divisi 8 – Rehabilitasi Jembatan",
    "Divisi 9 – Pekerjaan Harian dan Pekerjaan Lain-lain",
    "Divisi 10 – Pemeliharaan Kinerja Jalan dan Jembatan",
  ],
  sda: [
    "Pekerjaan Persiapan",
    "Pekerjaan Tanah",
    "Pekerjaan Pasangan",
    "Pekerjaan Beton",
    "Pekerjaan Dewatering",
    "Pekerjaan Pemancangan",
    "Pekerjaan Pintu Air dan Hidromekanik",
    "Pekerjaan Pantai",
    "Pekerjaan Air Tanah dan Air Baku",
    "Pekerjaan Lain-lain",
  ],
  ck: [
    "Pekerjaan Persiapan",
    "Pekerjaan Tanah",
    "Pekerjaan Pondasi",
    "Pekerjaan Beton",
    "Pekerjaan Pasangan dan Plesteran",
    "Pekerjaan Kusen, Pintu, dan Jendela",
    "Pekerjaan Atap",
    "Pekerjaan Plafon",
    "Pekerjaan Lantai",
    "Pekerjaan Pengecatan",
    "Pekerjaan Sanitasi",
    "Pekerjaan Instalasi Listrik",
    "Pekerjaan Lain-lain",
  ],
  netral: ["Pekerjaan Persiapan", "Pekerjaan Lain-lain"],
};

const STATUS_KOREKSI = { terbuka: "terbuka", diperbaiki: "diperbaiki", tidak_diubah: "tidak diubah" };

// State that outlives the screen: the selection, the filter and the last estimate.
let pilihan = null; // {jenis: "bagian" | "item", id}
let saring = "";
let terakhir = null;
let wadah = null; // the work area while the screen is open
let appKini = null;

const abaikan = () => {};

// ---------------------------------------------------------------- look-ups

function daftarBagian(r = terakhir) {
  return Array.isArray(r?.bagian) ? r.bagian : [];
}

function daftarItem(b) {
  return Array.isArray(b?.item) ? b.item : [];
}

function cariItem(id, r = terakhir) {
  for (const b of daftarBagian(r)) for (const it of daftarItem(b)) if (it.id === id) return { item: it, bagian: b };
  return null;
}

function cariBagian(id, r = terakhir) {
  return daftarBagian(r).find((b) => b.id === id) ?? null;
}

function layarTerbuka() {
  return Boolean(wadah?.isConnected);
}

function labelJenisBiaya(j) {
  return (JENIS_BIAYA.find((x) => x[0] === j) ?? JENIS_BIAYA[0])[1];
}

function nomorItem(no) {
  const s = String(no ?? "");
  const i = s.indexOf(".");
  return i >= 0 ? s.slice(i + 1) : s;
}

function bobot(jumlah) {
  const sub = Number(terakhir?.sub) || 0;
  return sub === 0 ? pct(0) : pct(((Number(jumlah) || 0) / sub) * 100);
}

// The selected work item of the last estimate; nothing for a section or an
// item of the safety-cost section.
export function pekerjaanTerpilih(r) {
  if (r) terakhir = r;
  if (pilihan?.jenis !== "item") return null;
  const x = cariItem(pilihan.id);
  if (!x || x.bagian.smkk) return null;
  return x.item;
}

// The section of the selection (the section itself, or a line's own), or null.
export function bagianTerpilih(r) {
  if (r) terakhir = r;
  if (pilihan?.jenis === "bagian") return cariBagian(pilihan.id)?.id ?? null;
  if (pilihan?.jenis === "item") return cariItem(pilihan.id)?.bagian.id ?? null;
  return null;
}

// ---------------------------------------------------------------- filter

function kataSaring() {
  return saring.toLowerCase().split(/\s+/).filter(Boolean);
}

// The row's description and code in lower case are kept with the row: the
// filter runs over every row on each keystroke.
function cocok(x, kata) {
  x.cari ??= [String(x.item.uraian ?? "").toLowerCase(), String(x.item.kode ?? "").toLowerCase()];
  const [uraian, kode] = x.cari;
  return kata.every((k) => uraian.includes(k) || kode.startsWith(k));
}

// Every row of the estimate, in order: {kunci, jenis, id, bagian, item?}.
// The key ("bagian:id", "item:id") names a row across redraws.
const kunciBaris = (jenis, id) => jenis + ":" + id;

function barisSemua() {
  const hasil = [];
  for (const b of daftarBagian()) {
    hasil.push({ kunci: kunciBaris("bagian", b.id), jenis: "bagian", id: b.id, bagian: b });
    for (const it of daftarItem(b)) hasil.push({ kunci: kunciBaris("item", it.id), jenis: "item", id: it.id, bagian: b, item: it });
  }
  return hasil;
}

// The rows the filter lets through; a section only with an item that matches.
function saringBaris(baris) {
  const kata = kataSaring();
  if (!kata.length) return baris;
  const hasil = [];
  let bagian = null;
  for (const x of baris) {
    if (x.jenis === "bagian") {
      bagian = x;
    } else if (cocok(x, kata)) {
      if (bagian) hasil.push(bagian);
      bagian = null;
      hasil.push(x);
    }
  }
  return hasil;
}

// The rows shown, in order.
function barisTampil() {
  return saringBaris(barisSemua());
}

// ---------------------------------------------------------------- drawing

function htmlKode(it, b) {
  let html = "";
  if (it.kode) {
    html +=
      `<button type="button" class="tautan kode" data-aksi="analisa" title="Buka analisa">${esc(it.kode)}</button>` +
      `<button type="button" class="btn-ikon" data-aksi="ganti" title="Ganti AHSP pekerjaan ini" aria-label="Ganti AHSP pekerjaan ini">⇄</button>`;
    if (typeof it.sumber === "string" && it.sumber !== "pupr") html += `<span class="tag sendiri" title="Analisa sendiri">S</span>`;
  } else {
    html += `<span class="jenis-biaya">${esc(labelJenisBiaya(it.jenis_biaya))}</span>`;
  }
  const kor = Number(it.koreksi) || 0;
  if (kor > 0) html += `<span class="tag kor" title="${esc(kor + " catatan koreksi terbuka")}">${esc("K " + kor)}</span>`;
  if (it.ifc)
    html += `<button type="button" class="tag ifc" data-aksi="ifc" title="Volume dari model IFC — klik untuk melihat grupnya di model">IFC</button>`;
  return html;
}

function htmlItem(it, b) {
  const atribut = `class="baris-item" data-jenis="item" data-id="${esc(it.id)}" data-bagian="${esc(b.id)}"`;
  if (b.smkk) {
    return (
      `<tr ${atribut}><td class="no">${esc(nomorItem(it.no))}</td><td>${esc(it.uraian)}</td>` +
      `<td><button type="button" class="tag smkk" data-aksi="smkk" title="Atur di layar Biaya SMKK">SMKK</button></td>` +
      `<td>${esc(it.satuan)}</td><td class="angka">${esc(ang(it.volume))}</td>` +
      `<td class="angka">${esc(rpSatuan(it.hs, it.volume, it.jumlah))}</td><td class="angka">${esc(rpn(it.jumlah))}</td></tr>`
    );
  }
  const bebas = !it.kode;
  const satuan = bebas
    ? `<input type="text" data-kolom="satuan" class="isian-satuan" value="${esc(it.satuan)}" aria-label="Satuan" autocomplete="off">`
    : esc(it.satuan);
  const volume = it.backup
    ? `<button type="button" class="btn-volume" data-aksi="backup" title="Volume dari back-up volume — klik untuk membuka">${ikon("ruler", 14)}${esc(ang(it.volume))}</button>`
    : `<input type="text" inputmode="decimal" data-kolom="volume" class="isian-angka${Number(it.volume) === 0 ? " nol" : ""}" value="${esc(isian(it.volume))}" placeholder="0" aria-label="Volume" autocomplete="off">`;
  let hs;
  if (bebas) {
    // A typed price keeps the cents it was typed with, as paper and workbook print it.
    const teks = Number(it.hs) ? isian(it.hs) : "";
    hs = `<input type="text" inputmode="decimal" data-kolom="hs_manual" class="isian-angka" value="${esc(teks)}" aria-label="Harga satuan" autocomplete="off">`;
  } else if (it.lengkap === false) {
    hs = `<span class="belum" title="Ada komponen berharga 0 — lengkapi di Harga dasar">${esc(rpSatuan(it.hs, it.volume, it.jumlah))}</span>`;
  } else {
    hs = esc(rpSatuan(it.hs, it.volume, it.jumlah));
  }
  return (
    `<tr ${atribut}><td class="no">${esc(nomorItem(it.no))}</td>` +
    `<td><input type="text" data-kolom="uraian" class="isian-uraian" value="${esc(it.uraian)}" title="${esc(it.uraian)}" aria-label="Uraian pekerjaan" autocomplete="off"></td>` +
    `<td class="sel-kode">${htmlKode(it, b)}</td><td>${satuan}</td><td class="angka">${volume}</td>` +
    `<td class="angka">${hs}</td><td class="angka">${esc(rpn(it.jumlah))}</td></tr>`
  );
}

function htmlBagian(b) {
  return (
    `<tr class="baris-bagian" data-jenis="bagian" data-id="${esc(b.id)}"><td class="no">${esc(b.no)}</td>` +
    `<td colspan="5"><input type="text" data-kolom="nama" class="isian-bagian" value="${esc(b.nama)}" title="${esc(b.nama)}" aria-label="Nama bagian" autocomplete="off"></td>` +
    `<td class="angka">${esc(rpn(b.jumlah))}</td></tr>`
  );
}

// The table body. A row is drawn from its data once and kept by its key with
// the JSON text of that data: a redraw builds only the rows whose data
// changed, and rows that stay are never moved (a row taken out and put back
// is laid out anew).
//
// A large estimate has only the rows around the visible part of the table in
// the page, with an empty row standing in for each run of rows left out:
// laying out and painting thousands of rows on every change costs far more
// than the change itself. A small one keeps every row in the page, so that
// finding text in the page and selecting across the table work as anywhere.
// The size is the whole estimate's, not what the filter lets through: a filter
// leaving a few hundred rows of a large estimate would otherwise put them all
// in the page at once, a pause of a tenth of a second on one keystroke.
const AMBANG_JENDELA = 300;
const CADANGAN_BARIS = 15; // rows drawn beyond either edge of the view
const SISA_BARIS = 10; // the window moves when fewer are left beyond an edge
const TINGGI_BARIS_AWAL = 33; // px, until a drawn row has been measured

let dibuat = new Map(); // key → {tr, tanda}
let tinggiBaris = new Map(); // key → height last measured in the page
let semuaKini = []; // every row of the last drawing
let tampilKini = []; // the rows the filter lets through
let indeksKini = new Map(); // key → index in tampilKini
let jendela = null; // [first, end) of tampilKini in the page when only part is
let pengisi = []; // the rows standing in for the ones left out, top down
let tinggiBiasa = TINGGI_BARIS_AWAL;
let semuaUntukCetak = false;

function tandaBaris(x) {
  if (x.jenis === "bagian") return JSON.stringify([x.bagian.id, x.bagian.no, x.bagian.nama, x.bagian.jumlah]);
  return JSON.stringify([x.bagian.id, Boolean(x.bagian.smkk)]) + JSON.stringify(x.item);
}

// The rows of `baris` built in one go, kept with their marks.
function bangunBaris(baris) {
  if (!baris.length) return;
  const t = document.createElement("template");
  t.innerHTML = baris.map((x) => (x.jenis === "bagian" ? htmlBagian(x.bagian) : htmlItem(x.item, x.bagian))).join("");
  const tr = Array.from(t.content.children);
  baris.forEach((x, i) => {
    x.tanda ??= tandaBaris(x);
    dibuat.set(x.kunci, { tr: tr[i], tanda: x.tanda });
    tandaiSelDivisi(tr[i]);
  });
}

function trBaris(x) {
  if (!dibuat.has(x.kunci)) bangunBaris([x]);
  return dibuat.get(x.kunci).tr;
}

// New data: built rows whose data changed are dropped, to be built again
// when shown, and so are rows out of the page, which spares comparing them.
function gantiData() {
  semuaKini = barisSemua();
  const lama = dibuat;
  dibuat = new Map();
  for (const x of semuaKini) {
    const d = lama.get(x.kunci);
    if (!d?.tr.isConnected) continue;
    x.tanda = tandaBaris(x);
    if (d.tanda === x.tanda) dibuat.set(x.kunci, d);
  }
}

// True when the rows shown are those of the last drawing, in the same order.
let susunanSama = false;

function gantiSaringan() {
  const lama = tampilKini;
  tampilKini = saringBaris(semuaKini);
  susunanSama = lama.length === tampilKini.length && tampilKini.every((x, i) => x.kunci === lama[i].kunci);
  indeksKini = new Map(tampilKini.map((x, i) => [x.kunci, i]));
}

const rabBesar = () => semuaKini.length >= AMBANG_JENDELA;

function berjendela() {
  return rabBesar() && !semuaUntukCetak;
}

function tinggiDari(x) {
  return tinggiBaris.get(x.kunci) ?? tinggiBiasa;
}

// The heights of the rows in the page: rows of one kind are as high as each
// other, unless a long text wraps.
function ukurTinggi(badan) {
  for (const tr of badan.children) {
    if (!tr.dataset.id) continue;
    const tinggi = tr.getBoundingClientRect().height;
    if (!(tinggi > 0)) continue;
    tinggiBaris.set(kunciBaris(tr.dataset.jenis, tr.dataset.id), tinggi);
    if (tr.dataset.jenis === "item") tinggiBiasa = tinggi;
  }
}

// The part of the rows to have in the page: the current window while the
// view stays well inside it, else the rows in view and a margin around them.
function rentangJendela(badan, atas) {
  const y0 = wadah.getBoundingClientRect().top - badan.getBoundingClientRect().top;
  return rentangPandangan(atas, y0, y0 + wadah.clientHeight, jendela, { cadangan: CADANGAN_BARIS, sisa: SISA_BARIS, biasa: tinggiBiasa });
}

function barisPengisi(k, tinggi) {
  if (!pengisi[k]) pengisi[k] = barisDariHtml(`<tr class="pengisi" aria-hidden="true"><td colspan="7"></td></tr>`);
  const teks = tinggi + "px";
  if (pengisi[k].style.height !== teks) pengisi[k].style.height = teks;
  return pengisi[k];
}

let terpasang = []; // the indexes of tampilKini in the page, in order
let selaTerpasang = []; // the heights of the rows standing in for the others

// Puts the rows to show in the page; `juga` are indexes to have there too,
// wherever the view is. The row holding the focus always stays, so that a
// field being typed in is not taken away by scrolling.
//
// `diTempat` (after new data) keeps the window when the rows shown are those
// of the last drawing: changed rows take the places of their old rows and
// nothing is measured, so the page is laid out once, when it is drawn,
// instead of once here as well.
function terapkanBadan(juga = [], diTempat = false) {
  const badan = $("#rabBadan", wadah);
  const n = tampilKini.length;
  let indeks;
  let atas = null;
  if (diTempat && susunanSama && jendela && berjendela()) {
    pasangTerpasang(badan);
    return;
  }
  if (!berjendela()) {
    jendela = null;
    indeks = tampilKini.map((_, i) => i);
  } else {
    ukurTinggi(badan);
    atas = [0];
    for (const x of tampilKini) atas.push(atas[atas.length - 1] + tinggiDari(x));
    jendela = rentangJendela(badan, atas);
    const pilih = new Set(juga.filter((i) => i >= 0 && i < n));
    const fokus = document.activeElement?.closest?.("#rabBadan tr[data-id]");
    if (fokus) pilih.add(indeksKini.get(kunciBaris(fokus.dataset.jenis, fokus.dataset.id)) ?? -1);
    pilih.delete(-1);
    for (let i = jendela[0]; i < jendela[1]; i++) pilih.add(i);
    indeks = [...pilih].sort((a, b) => a - b);
  }
  const tinggiSela = (dari, sampai) => atas[sampai] - atas[dari];
  terpasang = indeks;
  selaTerpasang = [];
  let sebelum = 0;
  for (const i of indeks) {
    if (i > sebelum) selaTerpasang.push(tinggiSela(sebelum, i));
    sebelum = i + 1;
  }
  if (jendela && sebelum < n) selaTerpasang.push(tinggiSela(sebelum, n));
  pasangTerpasang(badan);
}

// Puts the rows `terpasang` in the page, with the rows standing in for the
// runs between them.
function pasangTerpasang(badan) {
  const n = tampilKini.length;
  bangunBaris(terpasang.map((i) => tampilKini[i]).filter((x) => !dibuat.has(x.kunci)));
  const mau = [];
  let sela = 0;
  let sebelum = 0;
  for (const i of terpasang) {
    if (i > sebelum) mau.push(barisPengisi(sela, selaTerpasang[sela++]));
    mau.push(dibuat.get(tampilKini[i].kunci).tr);
    sebelum = i + 1;
  }
  if (jendela && sebelum < n) mau.push(barisPengisi(sela, selaTerpasang[sela++]));
  if (!mau.length) mau.push(barisKosong());
  pasangBaris(badan, mau);
  tandaiPilihan();
}

function barisKosong() {
  const isi = daftarBagian().length
    ? "Tidak ada pekerjaan yang cocok."
    : `RAB masih kosong. Mulai dengan <b>Bagian</b> (mis. \u201cPekerjaan Persiapan\u201d), lalu <b>Pekerjaan dari AHSP</b>.`;
  return barisDariHtml(`<tr class="kosong-rab"><td colspan="7" class="hint">${isi}</td></tr>`);
}

// The row of the estimate as built, whether or not it is in the page now.
function barisDiHalaman(jenis, id) {
  return dibuat.get(kunciBaris(jenis, id))?.tr ?? null;
}

// Brings a shown row into view, drawing it first when it is left out;
// gives the row, or null when the filter hides it.
function gulirKe(jenis, id, block = "nearest") {
  const i = indeksKini.get(kunciBaris(jenis, id));
  if (i === undefined || !layarTerbuka()) return null;
  // A row already in the page is scrolled to as it is; the window follows
  // only when the view moved.
  const dulu = barisDiHalaman(jenis, id)?.isConnected ? wadah.scrollTop : null;
  if (berjendela() && dulu === null) terapkanBadan([i]);
  const tr = barisDiHalaman(jenis, id);
  tr.scrollIntoView({ block });
  if (berjendela() && wadah.scrollTop !== dulu) terapkanBadan([i]);
  return tr;
}

const jendelaBerikut = sekaliPerBingkai(() => {
  if (layarTerbuka() && berjendela()) terapkanBadan();
});

function jadwalkanJendela() {
  if (berjendela()) jendelaBerikut();
}

// Printing the page takes every row along.
function cetakSemua(semua) {
  semuaUntukCetak = semua;
  if (layarTerbuka() && rabBesar()) terapkanBadan();
}

// The text of a row as copied from the page: its cells by tabs, a field by its value.
function teksBaris(tr) {
  return Array.from(tr.cells, (c) => {
    const el = c.querySelector("input, button.btn-volume");
    return (el ? (el.tagName === "INPUT" ? el.value : el.textContent) : c.textContent).trim();
  }).join("\t");
}

// The index in tampilKini of the row at the start (`awal`) or the end of the
// range `r`; a range going on past the table stands for its first or last row.
function indeksUjung(badan, r, awal) {
  if (r.comparePoint(badan, awal ? 0 : badan.childNodes.length) === 0) return awal ? 0 : tampilKini.length - 1;
  const node = awal ? r.startContainer : r.endContainer;
  const offset = awal ? r.startOffset : r.endOffset - 1;
  let tr = node === badan ? badan.childNodes[offset] : (node instanceof Element ? node : node.parentElement)?.closest("#rabBadan > tr");
  // An end in a row standing in for others: the row drawn next to it.
  while (tr && !tr.dataset.id) tr = awal ? tr.nextElementSibling : tr.previousElementSibling;
  return tr ? (indeksKini.get(kunciBaris(tr.dataset.jenis, tr.dataset.id)) ?? null) : null;
}

// A selection across rows left out of the page is copied with their text,
// as if every row were drawn.
function salinTabel(e) {
  if (!jendela || !layarTerbuka() || !e.clipboardData) return;
  const sel = getSelection();
  if (!sel?.rangeCount || sel.isCollapsed || !pengisi.some((tr) => tr.isConnected && sel.containsNode(tr, true))) return;
  const badan = $("#rabBadan", wadah);
  const r = sel.getRangeAt(0);
  const awal = indeksUjung(badan, r, true);
  const akhir = indeksUjung(badan, r, false);
  if (awal === null || akhir === null || akhir < awal) return;
  const baris = [];
  for (let i = awal; i <= akhir; i++) baris.push(teksBaris(trBaris(tampilKini[i])));
  e.clipboardData.setData("text/plain", baris.join("\n"));
  e.preventDefault();
}

if (typeof window !== "undefined") {
  document.addEventListener("copy", salinTabel);
  window.addEventListener("resize", jadwalkanJendela);
  window.addEventListener("beforeprint", () => cetakSemua(true));
  window.addEventListener("afterprint", () => cetakSemua(false));
}

function htmlTotal() {
  const r = terakhir ?? {};
  const baris = [
    ["Jumlah", rp(r.sub)],
    // The rate as the paper and the workbook print it: "11%", "11,5%".
    ["PPN " + ang(r.ppn_persen, 2) + "%", rp(r.ppn)],
    ["Jumlah total", rp(r.total)],
    ["Dibulatkan", rp(r.dibulatkan)],
  ];
  return (
    `<table class="rab-total">` +
    baris.map(([a, b], i) => `<tr${i === 3 ? ' class="utama"' : ""}><td>${esc(a)}</td><td class="angka">${esc(b)}</td></tr>`).join("") +
    `</table><p class="terbilang pilih-teks">${esc("Terbilang: " + (r.terbilang ?? ""))}</p>`
  );
}

function teksRingkas() {
  const r = terakhir ?? {};
  let t = daftarBagian().length + " bagian · " + (Number(r.jumlah_item) || 0) + " pekerjaan";
  const n = Number(r.belum_berharga) || 0;
  if (n) t += " · " + n + " belum berharga lengkap";
  return t;
}

const TOOLBAR =
  `<div class="alat-rab" role="toolbar" aria-label="Perintah RAB">` +
  `<button type="button" class="btn" data-aksi="bagian">${ikon("folder-plus", 16)}Bagian</button>` +
  `<button type="button" class="btn utama" data-aksi="ahsp">${ikon("list-plus", 16)}Pekerjaan dari AHSP</button>` +
  `<button type="button" class="btn" data-aksi="ganti-terpilih" id="rabGanti" title="Ganti AHSP pekerjaan terpilih (uraian bisa ikut berganti)" disabled>${ikon("repeat", 16)}<span>Ganti AHSP</span></button>` +
  `<button type="button" class="btn" data-aksi="bebas">${ikon("plus", 16)}Item bebas</button>` +
  `<button type="button" class="btn btn-ikon-saja" data-aksi="naik" title="Pindah ke atas" aria-label="Pindah ke atas">${ikon("arrow-up", 16)}</button>` +
  `<button type="button" class="btn btn-ikon-saja" data-aksi="turun" title="Pindah ke bawah" aria-label="Pindah ke bawah">${ikon("arrow-down", 16)}</button>` +
  `<button type="button" class="btn" data-aksi="hapus" title="Hapus (Delete)">${ikon("trash", 16)}Hapus</button>` +
  `<button type="button" class="btn" data-aksi="backup-terpilih" title="Perhitungan volume pekerjaan terpilih">${ikon("ruler", 16)}Back-up volume</button>` +
  `<button type="button" class="btn" data-go="smkk">${ikon("shield", 16)}Biaya SMKK</button>` +
  `<button type="button" class="btn" data-cmd="rab:impor">${ikon("import", 16)}Impor BoQ…</button>` +
  `<input type="search" id="rabSaring" class="saring" placeholder="Saring uraian / kode" aria-label="Saring uraian / kode" autocomplete="off">` +
  `</div>`;

function perbaruiAlat() {
  const tombol = $("#rabGanti", wadah);
  if (!tombol) return;
  const x = pilihan?.jenis === "item" ? cariItem(pilihan.id) : null;
  const bisa = Boolean(x && !x.bagian.smkk);
  const bebas = bisa && !x.item.kode;
  tombol.disabled = !bisa;
  $("span", tombol).textContent = bebas ? "Pasang AHSP" : "Ganti AHSP";
  tombol.title = bisa ? (bebas ? "Pasang" : "Ganti") + " AHSP: " + x.item.uraian : "Pilih satu pekerjaan di tabel, lalu klik Ganti AHSP";
}

// The row marked as selected, also while the filter leaves it out.
let barisBertanda = null;

function tandaiPilihan() {
  const tr = barisPilihan();
  if (barisBertanda !== tr) barisBertanda?.classList.remove("on");
  tr?.classList.add("on");
  barisBertanda = tr;
}

function barisPilihan() {
  return pilihan ? barisDiHalaman(pilihan.jenis, pilihan.id) : null;
}

function pilih(jenis, id, app = appKini) {
  const sama = pilihan && pilihan.jenis === jenis && pilihan.id === id;
  pilihan = jenis ? { jenis, id } : null;
  tandaiPilihan();
  perbaruiAlat();
  if (!sama) isiPanel(app);
}

// With `saringSaja` only the filter changed: the panel and the division
// check of the last drawing still hold. Without `panel` the caller fills the
// panel itself.
function gambar(app, { saringSaja = false, panel = true } = {}) {
  if (!layarTerbuka()) return;
  // The focused field is found again in the new table, so typing can go on.
  const aktif = document.activeElement;
  let fokusLagi = null;
  if (aktif instanceof HTMLInputElement && aktif.dataset.kolom && wadah.contains(aktif)) {
    const tr = aktif.closest("tr[data-id]");
    fokusLagi = { id: tr?.dataset.id, kolom: aktif.dataset.kolom, nilai: aktif.value, diketik: aktif.value !== aktif.defaultValue, pilih: [aktif.selectionStart, aktif.selectionEnd] };
  }
  if (!saringSaja) gantiData();
  gantiSaringan();
  if (pilihan && !(pilihan.jenis === "item" ? cariItem(pilihan.id) : cariBagian(pilihan.id))) pilihan = null;
  terapkanBadan([], true);
  if (!saringSaja) {
    $("#rabRingkas", wadah).textContent = teksRingkas();
    $("#rabTotal", wadah).innerHTML = htmlTotal();
  }
  perbaruiAlat();
  if (!saringSaja && panel) isiPanel(app);
  if (fokusLagi && !aktif.isConnected) {
    const el = $(`tr[data-id="${CSS.escape(fokusLagi.id ?? "")}"] input[data-kolom="${fokusLagi.kolom}"]`, wadah);
    // What was typed there meanwhile goes on in the new field.
    if (el && fokusLagi.diketik) {
      el.value = fokusLagi.nilai;
      el.focus();
      el.setSelectionRange(...fokusLagi.pilih);
    } else if (el) el.focus();
  }
  if (app.info?.edisi?.id !== "bm") return;
  if (saringSaja) tandaiDivisi(salahDivisi);
  else periksaDivisi(app).catch(abaikan);
}

let salahDivisi = [];
let salahPerItem = new Map(); // item id → the mark's text

// Marks the code cell of a built row whose pay item is outside its division.
function tandaiSelDivisi(tr) {
  const sel = tr.dataset.jenis === "item" ? $(".sel-kode", tr) : null;
  if (!sel) return;
  const judul = salahPerItem.get(tr.dataset.id);
  sel.classList.toggle("salah-divisi", judul !== undefined);
  if (judul !== undefined) sel.title = judul;
  else sel.removeAttribute("title");
}

async function periksaDivisi(app) {
  const r = await app.latar("rab.periksa_divisi");
  if (!layarTerbuka()) return;
  salahDivisi = Array.isArray(r?.salah) ? r.salah : [];
  tandaiDivisi(salahDivisi);
}

function tandaiDivisi(salah) {
  const wadahPeringatan = $("#rabPeringatan", wadah);
  const lama = salahPerItem;
  salahPerItem = new Map(
    salah.map((s) => [String(s.item_id ?? ""), "Mata pembayaran Divisi " + s.divisi + " di bagian \u201c" + s.bagian + "\u201d — seharusnya " + s.seharusnya]),
  );
  // Rows kept from the last drawing may carry an old mark.
  for (const id of new Set([...lama.keys(), ...salahPerItem.keys()])) {
    const tr = barisDiHalaman("item", id);
    if (tr) tandaiSelDivisi(tr);
  }
  if (!salah.length) {
    wadahPeringatan.innerHTML = "";
    return;
  }
  const a = salah[0];
  wadahPeringatan.innerHTML =
    `<div class="peringatan-divisi">${ikon("alert", 16)}<span><b>${esc(salah.length + " pekerjaan tidak berada di bagian Divisi-nya")}</b>` +
    esc(" (mis. " + a.kode + " " + a.uraian + " di \u201c" + a.bagian + "\u201d, seharusnya " + a.seharusnya + "). Rekapitulasi HPS jalan disusun per Divisi Spesifikasi Umum.") +
    `</span><button type="button" class="btn" data-aksi="susun-divisi">Susun per Divisi</button></div>`;
}

async function susunDivisi(app) {
  const r = await app.ubah("rab.susun_divisi");
  const dihapus = Number(r?.bagian_dihapus) || 0;
  toast(
    (Number(r?.dipindah) || 0) +
      " pekerjaan dipindah ke bagian Divisi-nya" +
      (dihapus ? "; " + dihapus + " bagian yang kosong dihapus" : "") +
      ". Bisa diurungkan (Ctrl+Z).",
  );
  await segarkan(app);
}

// The estimate of the project. The items of the last estimate go along by
// their fingerprints, and the ones unchanged come back as the fingerprint
// alone: after an edit of a large estimate the answer is mostly the items
// that changed, not the whole estimate again.
async function bacaRab(app) {
  const kenal = new Map();
  for (const b of daftarBagian()) for (const it of daftarItem(b)) if (typeof it.tanda === "string") kenal.set(it.tanda, it);
  const r = await app.baca("proyek.hitung", { dikenal: [...kenal.keys()] });
  let lengkap = true;
  for (const b of daftarBagian(r)) {
    b.item = daftarItem(b).map((it) => {
      if (it?.id !== undefined) return it;
      const dulu = kenal.get(it?.tanda);
      if (!dulu) lengkap = false;
      return dulu;
    });
  }
  return lengkap ? r : app.baca("proyek.hitung");
}

// Recompute the estimate and draw the screen again. `status` is the status
// asked for alongside (see app.mintaStatus): it is put on screen together
// with the table, so that one edit costs one frame.
// With `dataPanelTetap` the change was one the panel's data does not follow.
export async function segarkan(app = appKini, { panel = true, status = null, dataPanelTetap = false } = {}) {
  if (!dataPanelTetap) lupakanDataPanel();
  const rab = bacaRab(app);
  // The selected item's panel data is asked for alongside the estimate, after
  // it: the engine answers in turn, and the table is what is waited for.
  if (panel) mintaDataPanel(app);
  const [pasangStatus, r] = await Promise.all([status, rab]);
  pasangStatus?.();
  terakhir = r ?? null;
  gambar(app, { panel });
  return r;
}

// ---------------------------------------------------------------- property panel

// Starts reading the panel data of the item `id` (the selected one unless given).
function mintaDataPanel(app, id = pilihan?.jenis === "item" ? pilihan.id : null) {
  const x = id ? cariItem(id) : null;
  if (!app || !x || x.bagian.smkk) return;
  if (x.item.kode) rinciAhsp(app, x.item.kode).janji.catch(abaikan);
  daftarKoreksi(app).janji.catch(abaikan);
}

function tombolPanel(aksi, label, ik, utama = false) {
  return `<button type="button" class="btn${utama ? " utama" : ""}" data-aksi="${aksi}">${ik ? ikon(ik, 16) : ""}${esc(label)}</button>`;
}

function htmlKoreksi(daftar) {
  if (!daftar.length) return `<p class="hint">Belum ada catatan.</p>`;
  return (
    `<ul class="daftar-koreksi">` +
    daftar
      .map((k) => {
        const meta = [k.oleh, k.tanggal].filter(Boolean).join(", ") + (k.revisi === null || k.revisi === undefined ? "" : " · Rev. " + k.revisi);
        return (
          `<li><div class="pilih-teks">${esc(k.isi)}</div><div class="meta-koreksi">${esc(meta)} ` +
          `<span class="status-koreksi ${esc(k.status)}">${esc(STATUS_KOREKSI[k.status] ?? k.status)}</span></div>` +
          (k.tanggapan ? `<div class="tanggapan pilih-teks">${esc("↳ " + k.tanggapan)}</div>` : "") +
          `</li>`
        );
      })
      .join("") +
    `</ul>`
  );
}

// What the item panel asks the engine for besides the estimate: the analysis
// summary of a code and the project's review notes. An edit of a field in
// the table (volume, description, unit, free price, section name) changes
// neither, so after such an edit the panel of the next row is drawn from
// what was read before, in the same frame as the table; any other refresh
// reads them again. Each entry is {janji, selesai, nilai, galat}.
let dataPanel = { rinci: new Map(), koreksi: null };

function lupakanDataPanel() {
  dataPanel = { rinci: new Map(), koreksi: null };
}

function catatJanji(janji) {
  const e = { janji, selesai: false, nilai: undefined, galat: undefined };
  janji.then(
    (v) => Object.assign(e, { selesai: true, nilai: v }),
    (g) => Object.assign(e, { selesai: true, galat: g }),
  );
  return e;
}

function rinciAhsp(app, kode) {
  const simpan = dataPanel.rinci;
  let e = simpan.get(kode);
  if (!e) {
    e = catatJanji(app.panggil("ahsp.rinci", { kode }));
    simpan.set(kode, e);
    // A failed look-up is asked again next time.
    e.janji.catch(() => simpan.get(kode) === e && simpan.delete(kode));
  }
  return e;
}

function daftarKoreksi(app) {
  const data = dataPanel;
  if (!data.koreksi) {
    const e = catatJanji(app.latar("koreksi.daftar", {}));
    data.koreksi = e;
    e.janji.catch(() => data.koreksi === e && (data.koreksi = null));
  }
  return data.koreksi;
}

// Puts an entry's value (or its failure) on screen with `pasang`, now when
// it has arrived, else when it does, as long as `masih()` holds.
function saatAda(e, masih, pasang, gagal = abaikan) {
  if (e.selesai) {
    if (e.galat === undefined) pasang(e.nilai);
    else gagal(e.galat);
    return;
  }
  e.janji.then(
    (v) => masih() && pasang(v),
    (g) => masih() && gagal(g),
  );
}

function isiPanel(app) {
  if (!app) return;
  if (!pilihan) {
    app.props(
      `<div class="panel-rab"><p class="hint">Pilih bagian atau pekerjaan untuk melihat rinciannya. Ketik volume langsung di tabel; Enter pindah ke baris berikutnya.</p></div>`,
    );
    return;
  }
  if (pilihan.jenis === "bagian") {
    const b = cariBagian(pilihan.id);
    if (!b) return;
    const el = app.props(
      `<div class="panel-rab"><div class="p-label">${esc("Bagian " + b.no)}</div><h3>${esc(b.nama)}</h3>` +
        `<div class="p-besar">${esc(rp(b.jumlah))}</div>` +
        `<p class="hint">${esc(daftarItem(b).length + " pekerjaan · " + bobot(b.jumlah) + " dari jumlah")}</p>` +
        `<div class="p-tombol">${tombolPanel("ahsp-bagian", "Tambah pekerjaan di bagian ini", "list-plus")}${tombolPanel("bebas-bagian", "Item bebas di bagian ini", "plus")}</div></div>`,
    );
    pasangPanel(app, el.firstElementChild, { bagian: b });
    return;
  }
  const x = cariItem(pilihan.id);
  if (!x) return;
  const { item: it, bagian: b } = x;
  let html =
    `<div class="panel-rab"><div class="p-label">${esc("Pekerjaan " + it.no)}</div><h3 class="pilih-teks">${esc(it.uraian)}</h3>` +
    `<div class="p-besar">${esc(rp(it.jumlah))}</div>` +
    `<p class="hint">${esc(ang(it.volume) + " " + (it.satuan ?? "") + " × Rp " + rpSatuan(it.hs, it.volume, it.jumlah) + " · bobot " + bobot(it.jumlah))}</p>`;
  if (b.smkk) {
    html += `<div class="p-tombol">${tombolPanel("smkk", "Atur di layar Biaya SMKK", "shield")}</div></div>`;
    const el = app.props(html);
    pasangPanel(app, el.firstElementChild, { item: it });
    return;
  }
  html += `<dl class="dl">`;
  if (it.kode) {
    html +=
      `<dt>Analisa</dt><dd><button type="button" class="tautan" data-aksi="analisa">${esc(it.kode)}</button>` +
      (typeof it.sumber === "string" && it.sumber !== "pupr" ? " (analisa sendiri)" : "") +
      `</dd>`;
  } else {
    const kini = it.jenis_biaya || "lain";
    html +=
      `<dt>Jenis biaya</dt><dd><select data-aksi="jenis-biaya" aria-label="Jenis biaya">` +
      JENIS_BIAYA.map(([v, t]) => `<option value="${v}"${v === kini ? " selected" : ""}>${esc(t)}</option>`).join("") +
      `</select></dd>`;
  }
  html += `</dl>`;
  if (!it.kode) html += `<p class="hint" id="pAsalHarga" hidden></p>`;
  if (it.lengkap === false) html += `<p class="peringatan">Ada komponen berharga 0. Lengkapi di Harga dasar.</p>`;
  if (it.ifc)
    html +=
      `<p class="hint">Volume dari model IFC (back-up per elemen). Kirim ulang dari layar Model IFC menimpa perubahan back-up di sini. ` +
      `<button type="button" class="tautan" data-aksi="ifc">Lihat di model</button></p>`;
  if (it.kode) html += `<h4>Rincian harga satuan</h4><div id="pRingkas" class="hint">…</div>`;
  html +=
    `<h4 id="pJudulKoreksi">Catatan koreksi</h4><div id="pKoreksi"></div>` +
    `<div class="p-tombol">${tombolPanel("koreksi-baru", "Tambah catatan koreksi", "plus")}<span id="pTanggapi"></span></div>` +
    `<div class="p-tombol">${tombolPanel("backup", "Back-up volume" + (it.backup ? " (ada)" : ""), "ruler")}` +
    tombolPanel("ganti", it.kode ? "Ganti AHSP" : "Pasang AHSP", "repeat") +
    `</div></div>`;
  const el = app.props(html);
  const akar = el.firstElementChild;
  pasangPanel(app, akar, { item: it });
  const masih = () => pilihan?.jenis === "item" && pilihan.id === it.id && akar.isConnected;
  if (it.kode)
    saatAda(
      rinciAhsp(app, it.kode),
      masih,
      (d) => ($("#pRingkas", akar).innerHTML = ringkasKomponen(d) + htmlCatatan(d)),
      (e) => ($("#pRingkas", akar).textContent = pesanGalat(e)),
    );
  // A template's free item says why it carries its example's price.
  if (!it.kode)
    saatAda(catatJanji(app.latar("item.asal_harga", { id: it.id })), masih, (r) => {
      if (typeof r?.alasan !== "string" || !r.alasan) return;
      const el = $("#pAsalHarga", akar);
      el.textContent = "Alasan harga: " + r.alasan + ".";
      el.hidden = false;
    });
  saatAda(daftarKoreksi(app), masih, (r) => {
    const daftar = (Array.isArray(r?.koreksi) ? r.koreksi : []).filter((k) => k.item_id === it.id);
    if (daftar.length) $("#pJudulKoreksi", akar).textContent = "Catatan koreksi (" + daftar.length + ")";
    $("#pKoreksi", akar).innerHTML = htmlKoreksi(daftar);
    if (daftar.length) $("#pTanggapi", akar).innerHTML = tombolPanel("koreksi-layar", "Tanggapi di layar Koreksi PPK");
  });
}

async function catatanKoreksi(app, item) {
  let m;
  try {
    m = await import("./koreksi.js");
  } catch (e) {
    toast("Catatan koreksi tidak dapat dimuat: " + pesanGalat(e), "err");
    return;
  }
  if (await m.dialogKoreksi(app, item)) await segarkan(app);
}

function pasangPanel(app, akar, { bagian, item }) {
  akar.addEventListener("click", (e) => {
    const t = e.target instanceof Element ? e.target.closest("button[data-aksi]") : null;
    if (!t) return;
    const aksi = t.dataset.aksi;
    const kerja = {
      "ahsp-bagian": () => tambahAhsp(app, bagian.id),
      "bebas-bagian": () => tambahBebas(app, bagian.id),
      analisa: () => app.buka("analisa", { kode: item.kode }),
      ifc: () => app.buka("ifc", { kunci: item.ifc }),
      smkk: () => app.buka("smkk"),
      "koreksi-baru": () => catatanKoreksi(app, item),
      "koreksi-layar": () => app.buka("koreksi"),
      backup: () => backup(app),
      ganti: () => ganti(app),
    }[aksi];
    if (kerja) Promise.resolve(kerja()).catch(abaikan);
  });
  akar.addEventListener("change", async (e) => {
    const el = e.target;
    if (!(el instanceof HTMLSelectElement) || el.dataset.aksi !== "jenis-biaya") return;
    try {
      await app.ubah("item.ubah", { id: item.id, jenis_biaya: el.value });
      await segarkan(app);
    } catch {
      /* the notice was shown */
    }
  });
}

// ---------------------------------------------------------------- screen

export async function tampil(area, app, opsi = {}) {
  wadah = area;
  appKini = app;
  dibuat = new Map();
  tinggiBaris = new Map();
  semuaKini = [];
  tampilKini = [];
  indeksKini = new Map();
  jendela = null;
  pengisi = [];
  terpasang = [];
  selaTerpasang = [];
  susunanSama = false;
  salahPerItem = new Map();
  barisBertanda = null;
  lupakanDataPanel();
  if (opsi?.pilih?.id) pilihan = { jenis: opsi.pilih.jenis === "bagian" ? "bagian" : "item", id: opsi.pilih.id };
  area.innerHTML =
    `<div class="layar-isi layar-rab">` +
    `<div class="layar-kepala"><div><h1>Rencana anggaran biaya</h1><p id="rabRingkas"></p></div></div>` +
    TOOLBAR +
    `<div id="rabPeringatan"></div>` +
    `<table class="tabel tabel-rab"><thead><tr><th class="no">No</th><th>Uraian pekerjaan</th><th class="k-kode">Kode</th><th class="k-satuan">Satuan</th>` +
    `<th class="angka k-volume">Volume</th><th class="angka k-harga">Harga satuan (Rp)</th><th class="angka k-jumlah">Jumlah harga (Rp)</th></tr></thead>` +
    `<tbody id="rabBadan"></tbody></table>` +
    `<div id="rabTotal"></div></div>`;
  const kolomSaring = $("#rabSaring", area);
  kolomSaring.value = saring;
  kolomSaring.addEventListener("input", () => {
    saring = kolomSaring.value;
    gambar(app, { saringSaja: true });
  });

  // Enter on an unchanged field still moves on to the next row.
  area.addEventListener("keydown", (e) => {
    const el = e.target;
    if (!(el instanceof HTMLInputElement) || !el.dataset.kolom) return;
    if (e.key === "Escape") el.classList.remove("bad");
    if (e.key !== "Enter") return;
    if (el.value !== el.defaultValue) return;
    e.stopImmediatePropagation();
    e.preventDefault();
    fokusBerikut(el.closest("tr[data-id]")?.dataset.id, el.dataset.kolom);
  });
  pasangIsian(area, "input[data-kolom]", (el, nilai, enter) => simpanIsian(app, el, nilai, enter).catch(abaikan));

  area.addEventListener("click", (e) => {
    const t = e.target instanceof Element ? e.target : null;
    if (!t) return;
    const tr = t.closest("tr[data-id]");
    if (tr) pilih(tr.dataset.jenis, tr.dataset.id, app);
    const tombol = t.closest("[data-aksi]");
    if (!tombol || tombol.disabled) return;
    const kerja = {
      bagian: () => tambahBagian(app),
      ahsp: () => tambahAhsp(app),
      "ganti-terpilih": () => ganti(app),
      bebas: () => tambahBebas(app),
      naik: () => pindah(app, -1),
      turun: () => pindah(app, 1),
      hapus: () => hapus(app),
      "backup-terpilih": () => backup(app),
      "susun-divisi": () => susunDivisi(app),
      analisa: () => app.buka("analisa", { kode: cariItem(tr?.dataset.id)?.item.kode }),
      ganti: () => ganti(app),
      smkk: () => app.buka("smkk"),
      ifc: () => app.buka("ifc", { kunci: cariItem(tr?.dataset.id)?.item.ifc }),
      backup: () => backup(app),
    }[tombol.dataset.aksi];
    if (kerja) Promise.resolve(kerja()).catch(abaikan);
  });
  area.addEventListener("focusin", (e) => {
    const tr = e.target instanceof Element ? e.target.closest("tr[data-id]") : null;
    if (tr) pilih(tr.dataset.jenis, tr.dataset.id, app);
  });

  area.addEventListener("scroll", jadwalkanJendela, { passive: true });

  await segarkan(app);
  if (pilihan && opsi?.pilih) gulirKe(pilihan.jenis, pilihan.id, "center");
}

// Moves the cursor to the field `kolom` of the first row after the row of
// `id` that has one, or of the first such row when that row is not shown;
// gives that field.
function fokusBerikut(id, kolom) {
  const x = barisBerikut(id, kolom);
  if (!x) return null;
  const tr = gulirKe(x.jenis, x.id);
  const el = tr && $(`input[data-kolom="${kolom}"]`, tr);
  if (!el) return null;
  el.focus();
  el.select();
  return el;
}

// The row that Enter in the field `kolom` of the row of `id` moves to.
function barisBerikut(id, kolom) {
  const i = indeksKini.get(kunciBaris("item", id)) ?? indeksKini.get(kunciBaris("bagian", id));
  const pilihKolom = `input[data-kolom="${kolom}"]`;
  for (let j = i === undefined ? 0 : i + 1; j < tampilKini.length; j++) {
    const x = tampilKini[j];
    if ($(pilihKolom, trBaris(x))) return x;
  }
  return null;
}

async function simpanIsian(app, el, nilai, enter) {
  const tr = el.closest("tr[data-id]");
  if (!tr) return;
  const { id, jenis } = tr.dataset;
  const kolom = el.dataset.kolom;
  // After Enter the cursor moves on at once, before the engine answers: every
  // key typed after Enter, however fast (or with Enter still held), belongs
  // to the next row, never to the row being saved.
  const berikut = enter ? fokusBerikut(id, kolom) : null;
  // A refused text gives way to what is stored, the engine's reason beside
  // the field rather than in a notice far from it. Only the number columns
  // send numbers: a description typed as 31 is the text "31".
  const kirim = async () => {
    try {
      await (jenis === "bagian" ? app.panggil("bagian.ubah", { id, nama: nilai }) : app.panggil("item.ubah", { id, [kolom]: nilaiKirim(el, nilai) }));
    } catch (g) {
      // The refused field takes the cursor back, unless the next one has
      // been typed into meanwhile.
      if (berikut && document.activeElement === berikut && berikut.value === berikut.defaultValue && el.isConnected) el.focus();
      throw g;
    }
  };
  if (!(await simpanAtauTolak(el, kirim))) return;
  // The status after a change and the new estimate are asked for together.
  // The panel of the row Enter moved to was drawn from the last estimate;
  // it is drawn once more with the new one (its share of the sum changed).
  await segarkan(app, { panel: !enter, status: app.mintaStatus(), dataPanelTetap: true });
  if (enter && layarTerbuka()) isiPanel(app);
}

// A number typed while a work item is selected goes into its volume and
// replaces it, as in a spreadsheet: the field takes the cursor with its text
// selected before the key lands.
const KETIK_VOLUME = /^[\d,.-]$/;

function ketikKeVolume(e) {
  if (e.ctrlKey || e.altKey || e.metaKey || !KETIK_VOLUME.test(e.key) || pilihan?.jenis !== "item") return false;
  const tr = gulirKe("item", pilihan.id);
  const el = tr ? $('input[data-kolom="volume"]', tr) : null;
  if (!el) return false;
  el.focus();
  el.select();
  return true;
}

export function tombol(e, app) {
  if (!layarTerbuka()) return;
  if (ketikKeVolume(e)) return;
  if (e.key === "Delete") {
    e.preventDefault();
    hapus(app).catch(abaikan);
    return;
  }
  if (e.key !== "ArrowDown" && e.key !== "ArrowUp") return;
  e.preventDefault();
  const baris = barisTampil();
  if (!baris.length) return;
  let i = pilihan ? baris.findIndex((x) => x.jenis === pilihan.jenis && x.id === pilihan.id) : -1;
  if (i < 0) i = e.key === "ArrowDown" ? 0 : baris.length - 1;
  else i = Math.max(0, Math.min(baris.length - 1, i + (e.key === "ArrowDown" ? 1 : -1)));
  pilih(baris[i].jenis, baris[i].id, app);
  gulirKe(baris[i].jenis, baris[i].id);
}

// ---------------------------------------------------------------- commands

async function pastikanRab(app) {
  if (!terakhir) terakhir = await bacaRab(app);
  return terakhir;
}

async function sesudahTambah(app, jenis, id, fokusVolume = false) {
  pilihan = { jenis, id };
  if (layarTerbuka()) {
    await segarkan(app);
    const tr = gulirKe(jenis, id, "center");
    if (tr && fokusVolume) $('input[data-kolom="volume"]', tr)?.focus();
  } else {
    terakhir = await bacaRab(app);
  }
}

// Section names compared as a reader sees them: case and runs of blanks aside.
const kunciNamaBagian = (t) => String(t ?? "").trim().replace(/\s+/g, " ").toLocaleLowerCase("id");

// The sections already called `nama`, as their numbers.
function nomorBagianBernama(nama) {
  const k = kunciNamaBagian(nama);
  return daftarBagian()
    .filter((b) => kunciNamaBagian(b.nama) === k)
    .map((b) => b.no);
}

export async function tambahBagian(app) {
  await pastikanRab(app);
  const saran = perEdisi(app, SARAN_BAGIAN);
  const ph = perEdisi(app, { bm: "mis. Divisi 3 – Pekerjaan Tanah dan Geosintetik", netral: "mis. Pekerjaan Persiapan" });
  let id = null;
  // A repeated name is added only after its warning was on screen.
  let diperingatkan = null;
  const peringatkan = (kotak) => {
    const nama = $("#tbNama", kotak).value;
    const nomor = nama.trim() ? nomorBagianBernama(nama) : [];
    const el = $("#tbSama", kotak);
    el.hidden = !nomor.length;
    el.textContent = nomor.length
      ? "Nama ini sudah dipakai bagian " + nomor.join(", ") + ". Bagian baru tetap terpisah di RAB, jadwal, dan kurva S; beri nama lain agar tidak tertukar saat dibaca."
      : "";
    diperingatkan = nomor.length ? kunciNamaBagian(nama) : null;
  };
  const nilai = await dialog({
    judul: "Tambah bagian pekerjaan",
    isi:
      `<label class="isian"><span>Nama bagian</span><input type="text" id="tbNama" list="tbSaran" placeholder="${esc(ph)}" autocomplete="off"></label>` +
      `<datalist id="tbSaran">${saran.map((s) => `<option value="${esc(s)}">`).join("")}</datalist>` +
      `<p class="galat-teks" id="tbSama" role="alert" hidden></p>`,
    tombol: [
      { label: "Batal", nilai: null },
      { label: "Tambah", nilai: "ok", utama: true },
    ],
    siap(kotak) {
      $("#tbNama", kotak).addEventListener("input", () => peringatkan(kotak));
    },
    async kirim(kotak) {
      const kolom = $("#tbNama", kotak);
      const nama = kolom.value.trim();
      if (!nama) {
        kolom.classList.add("bad");
        kolom.focus();
        return false;
      }
      if (nomorBagianBernama(nama).length && diperingatkan !== kunciNamaBagian(nama)) {
        peringatkan(kotak);
        kolom.focus();
        return false;
      }
      try {
        id = (await app.ubah("bagian.tambah", { nama }))?.id ?? null;
      } catch {
        return false;
      }
      return true;
    },
  });
  if (nilai !== "ok" || !id) return null;
  await sesudahTambah(app, "bagian", id);
  return id;
}

function bagianSasaran(diberi) {
  const bagian = daftarBagian();
  if (diberi && bagian.some((b) => b.id === diberi)) return diberi;
  return bagianTerpilih() ?? bagian[bagian.length - 1]?.id ?? "";
}

export async function tambahAhsp(app, bagianId) {
  await pastikanRab(app);
  if (!daftarBagian().length) {
    toast("Buat bagian pekerjaan dulu.");
    return tambahBagian(app);
  }
  const hasil = await dialogTambahAhsp(app, daftarBagian(), bagianSasaran(bagianId), pekerjaanTerpilih());
  if (typeof hasil === "string" && hasil) {
    await sesudahTambah(app, "item", hasil, true);
    return hasil;
  }
  if (hasil?.ganti) return ganti(app, hasil.ganti);
  return null;
}

// A number field of a dialog: the number it shows (0 when empty), or null
// with the field refused when its text reads as no number.
function angkaDialog(el, pesan) {
  const n = angkaId(el.value);
  if (n === null) return 0;
  if (!Number.isNaN(n)) return n;
  tolakDiDialog(el, pesan);
  return null;
}

// A refused entry of a dialog keeps its text to be corrected (nothing is
// stored for it to go back to), marked, with the reason just under it as
// the estimate table shows one.
function tolakDiDialog(el, pesan) {
  el.defaultValue = el.value;
  tolakIsian(el, pesan);
  tandaiSalah(el);
}

export async function tambahBebas(app, bagianId) {
  await pastikanRab(app);
  if (!daftarBagian().length) {
    toast("Buat bagian pekerjaan dulu.");
    return tambahBagian(app);
  }
  let id = null;
  const nilai = await dialog({
    judul: "Tambah item bebas",
    isi:
      `<p class="hint">Untuk pekerjaan tanpa AHSP: mobilisasi, SMKK, pengujian, sewa, atau pekerjaan subkon dengan harga penawaran.</p>` +
      `<label class="isian"><span>Uraian</span><input type="text" id="ibUraian" placeholder="mis. Mobilisasi dan demobilisasi" autocomplete="off"></label>` +
      `<div class="isian-2"><label class="isian"><span>Bagian</span><select id="ibBagian">${opsiBagian(daftarBagian(), bagianSasaran(bagianId))}</select></label>` +
      `<label class="isian"><span>Jenis biaya</span><select id="ibJenis">${JENIS_BIAYA.map(([v, t]) => `<option value="${v}">${esc(t)}</option>`).join("")}</select></label></div>` +
      `<div class="isian-3"><label class="isian"><span>Volume</span><input type="text" id="ibVolume" inputmode="decimal" value="1" autocomplete="off"></label>` +
      `<label class="isian"><span>Satuan</span><input type="text" id="ibSatuan" value="ls" autocomplete="off"></label>` +
      `<label class="isian"><span>Harga satuan (Rp)</span><input type="text" id="ibHarga" inputmode="decimal" placeholder="0" autocomplete="off"></label></div>`,
    tombol: [
      { label: "Batal", nilai: null },
      { label: "Tambah", nilai: "ok", utama: true },
    ],
    async kirim(kotak) {
      const uraian = $("#ibUraian", kotak);
      if (!uraian.value.trim()) {
        uraian.classList.add("bad");
        uraian.focus();
        return false;
      }
      const isianVolume = $("#ibVolume", kotak);
      const isianHarga = $("#ibHarga", kotak);
      const volume = angkaDialog(isianVolume, "Volume harus angka.");
      if (volume === null) return false;
      const harga = angkaDialog(isianHarga, "Harga satuan harus angka.");
      if (harga === null) return false;
      try {
        const r = await app.ubah("item.tambah", {
          bagian_id: $("#ibBagian", kotak).value,
          uraian: uraian.value.trim(),
          jenis_biaya: $("#ibJenis", kotak).value,
          volume,
          satuan: $("#ibSatuan", kotak).value,
          hs_manual: harga,
        });
        id = r?.id ?? null;
      } catch (g) {
        // The engine's refusal names the field it refused.
        const pesan = pesanGalat(g);
        const el = pesan.startsWith("Volume") ? isianVolume : pesan.startsWith("Harga satuan") ? isianHarga : null;
        if (el) tolakDiDialog(el, pesan);
        return false;
      }
      return true;
    },
  });
  if (nilai !== "ok" || !id) return null;
  await sesudahTambah(app, "item", id);
  return id;
}

export async function pindah(app, arah) {
  if (!pilihan) {
    toast("Pilih bagian atau pekerjaan dulu.");
    return;
  }
  await app.ubah(pilihan.jenis === "bagian" ? "bagian.pindah" : "item.pindah", { id: pilihan.id, arah });
  await segarkan(app);
  if (pilihan) gulirKe(pilihan.jenis, pilihan.id);
}

// The row to select after deleting the selected one.
function pilihanSesudahHapus() {
  const baris = barisTampil();
  const i = baris.findIndex((x) => x.jenis === pilihan.jenis && x.id === pilihan.id);
  if (i < 0) return null;
  let j = i + 1;
  if (pilihan.jenis === "bagian") while (j < baris.length && baris[j].jenis === "item" && baris[j].bagian.id === pilihan.id) j++;
  const sesudah = baris[j];
  if (sesudah && (pilihan.jenis === "item" || sesudah.jenis === "bagian")) return { jenis: sesudah.jenis, id: sesudah.id };
  const sebelum = baris[i - 1];
  return sebelum ? { jenis: sebelum.jenis, id: sebelum.id } : null;
}

export async function hapus(app) {
  if (!pilihan) {
    toast("Pilih bagian atau pekerjaan dulu.");
    return;
  }
  const item = pilihan.jenis === "item" ? cariItem(pilihan.id)?.item : null;
  const bagian = pilihan.jenis === "bagian" ? cariBagian(pilihan.id) : null;
  if (!item && !bagian) return;
  const akhir = " Bisa dibatalkan dengan Urungkan (Ctrl+Z).";
  const isi = item
    ? `<p>Hapus pekerjaan <b>${esc(item.uraian)}</b>?${esc(akhir)}</p>`
    : `<p>Hapus bagian <b>${esc(bagian.nama)}</b>${esc(" beserta " + daftarItem(bagian).length + " pekerjaannya?" + akhir)}</p>`;
  const ya = await dialog({
    judul: item ? "Hapus pekerjaan" : "Hapus bagian",
    isi,
    tombol: [
      { label: "Batal", nilai: false },
      { label: "Hapus", nilai: true, utama: true, bahaya: true },
    ],
  });
  if (ya !== true) return;
  const berikut = pilihanSesudahHapus();
  await app.ubah(item ? "item.hapus" : "bagian.hapus", { id: pilihan.id });
  pilihan = berikut;
  await segarkan(app);
  if (pilihan) gulirKe(pilihan.jenis, pilihan.id);
}

// Answers the reply of the change, or null.
export async function ganti(app, kode) {
  await pastikanRab(app);
  const x = pilihan?.jenis === "item" ? cariItem(pilihan.id) : null;
  if (!x) {
    toast("Pilih satu pekerjaan di tabel RAB dulu, lalu klik Ganti AHSP.");
    return null;
  }
  if (x.bagian.smkk) {
    toast("Pekerjaan SMKK diatur di layar Biaya SMKK.");
    return null;
  }
  const it = x.item;
  const r = await dialogGantiAhsp(app, { id: it.id, uraian: it.uraian, kode: it.kode, volume: it.volume, satuan: it.satuan }, kode);
  if (r?.satuan_beda)
    toast("Satuan pekerjaan (" + (r.satuan_item ?? "") + ") berbeda dengan satuan AHSP (" + (r.satuan_ahsp ?? "") + "). Periksa volume.", "err");
  if (r) {
    if (layarTerbuka()) await segarkan(app);
    else terakhir = await bacaRab(app);
  }
  return r;
}

export async function backup(app) {
  await pastikanRab(app);
  const x = pilihan?.jenis === "item" ? cariItem(pilihan.id) : null;
  if (!x) {
    toast("Pilih pekerjaan dulu, lalu klik Back-up volume.");
    return null;
  }
  if (x.bagian.smkk) {
    await app.buka("smkk");
    return null;
  }
  const r = await dialogBackup(app, x.item.id);
  if (r && layarTerbuka()) await segarkan(app);
  return r;
}
