// Shared screen tools: number texts, safe markup, notices, dialogs, in-table
// editing and the behaviour of numeric input fields. Every screen imports
// from here so that what users see is written one way everywhere.

import { ikon } from "./ikon.js";

export { ikon };

// ---------------------------------------------------------------- numbers

const formatter = new Map();
function fmt(min, max) {
  const k = min + ":" + max;
  let f = formatter.get(k);
  if (!f) {
    f = new Intl.NumberFormat("id-ID", { minimumFractionDigits: min, maximumFractionDigits: max, useGrouping: true });
    formatter.set(k, f);
  }
  return f;
}

function angkaAtauNol(n) {
  const v = typeof n === "number" ? n : Number(n);
  return Number.isFinite(v) ? v : 0;
}

// "-0", "-0,00" would look like a debt of nothing.
function tanpaMinusNol(t) {
  return /^-0(,0*)?$/.test(t) ? t.slice(1) : t;
}

// Indonesian number text with a fixed span of decimals.
export function angTetap(n, desimal = 2) {
  return tanpaMinusNol(fmt(desimal, desimal).format(angkaAtauNol(n)));
}

export function rpn(n) {
  // Math.round takes halves upward (-1.5 → -1), "|| 0" drops the sign of -0.
  const bulat = Math.round(angkaAtauNol(n)) || 0;
  return fmt(0, 0).format(bulat);
}

// A unit as the lists show it: square and cubic lengths with their
// superscripts ("m3" and "m³" are one unit and read alike in one list), and a
// unit word in small letters ("Liter", "Hari" and "Jam" beside "liter",
// "hari" and "jam" from another source); abbreviations ("OH", "LS") stay.
export function satuanTampil(s) {
  return String(s ?? "")
    .replace(/^(mm|cm|m|km)([23])$/, (_, a, p) => a + (p === "2" ? "\u00b2" : "\u00b3"))
    .replace(/^\p{Lu}\p{Ll}{2,}$/u, (t) => t.toLocaleLowerCase("id-ID"));
}

export function rp(n) {
  return "Rp " + rpn(n);
}

// An analysis's amounts are computed to the cent (each line, D, E, F), so
// they are shown to the cent: every total then adds up from the lines shown.
export function rpSen(n) {
  return angTetap(n, 2);
}

// A unit price as the amount was multiplied with it, so that the printed
// volume × the printed price checks by hand against the amount: whole rupiah
// when it is whole (a rounding step is set, or it was typed so), else with its
// cents, and more decimals where a large volume needs them. A volume of more
// than 6 decimals cannot check to the rupiah whatever the price shows (the
// printed document shows volumes rounded to 6), nor can a price that no
// 6 decimals make fit; such a price keeps the cents.
const SELISIH_BULAT = 1e-6;
const DESIMAL_VOLUME = 6;
const DESIMAL_SATUAN = 2;
const DESIMAL_SATUAN_MAKS = 6;
const bulatDesimal = (x, d) => Math.round(x * 10 ** d) / 10 ** d;
export function rpSatuan(n, volume = 1, jumlah = angkaAtauNol(n) * angkaAtauNol(volume)) {
  const v = angkaAtauNol(n);
  if (Math.abs(v - Math.round(v)) < SELISIH_BULAT) return rpn(v);
  const vol = angkaAtauNol(volume);
  if (Math.abs(bulatDesimal(vol, DESIMAL_VOLUME) - vol) > 1e-9) return angTetap(v, DESIMAL_SATUAN);
  // Checked as by hand: the product rounds to the printed amount (a half upward).
  const sasaran = Math.round(angkaAtauNol(jumlah));
  const cocok = (d) => Math.abs(vol * bulatDesimal(v, d) - sasaran) <= 0.5 + SELISIH_BULAT;
  let d = DESIMAL_SATUAN;
  while (d <= DESIMAL_SATUAN_MAKS && !cocok(d)) d++;
  return angTetap(v, d > DESIMAL_SATUAN_MAKS ? DESIMAL_SATUAN : d);
}

// A coefficient as stored, to at most 6 decimals without trailing zeros:
// the engine multiplies each analysis line with exactly this, so the shown
// coefficient × the shown price gives the shown amount.
export const DESIMAL_KOEF = 6;
export const koefTampil = (n) => ang(n, DESIMAL_KOEF);

export function ang(n, maks = 4) {
  if (n === null || n === undefined || n === "") return "";
  return tanpaMinusNol(fmt(0, maks).format(angkaAtauNol(n)));
}

export function pct(n, desimal = 2) {
  const v = typeof n === "number" ? n : Number(n);
  if (Number.isNaN(v)) return "NaN%";
  return tanpaMinusNol(fmt(desimal, desimal).format(v)) + "%";
}

function kosongAtauBukanAngka(n) {
  if (n === null || n === undefined || n === "") return true;
  return !Number.isFinite(Number(n));
}

// Shortest decimal text of a number rounded to `desimal` places, with a point.
function teksBulat(v, desimal) {
  const r = Number(v.toFixed(desimal)) || 0;
  let t = String(r);
  if (/e/i.test(t)) t = r.toFixed(desimal).replace(/\.?0+$/, "");
  return t;
}

export function isian(n) {
  if (kosongAtauBukanAngka(n)) return "";
  return teksBulat(Number(n), 6).replace(".", ",");
}

export function teksAngka(n, desimal = 6) {
  if (kosongAtauBukanAngka(n)) return "";
  return formatKetik(teksBulat(Number(n), desimal).replace(".", ","));
}

export function formatKetik(t) {
  t = String(t ?? "");
  const negatif = /^\s*-/.test(t);
  const koma = t.indexOf(",");
  let utuh = (koma < 0 ? t : t.slice(0, koma)).replace(/\D/g, "");
  const desimal = koma < 0 ? null : t.slice(koma + 1).replace(/\D/g, "");
  utuh = utuh.replace(/^0+(?=\d)/, "");
  utuh = utuh.replace(/\B(?=(\d{3})+(?!\d))/g, ".");
  return (negatif ? "-" : "") + utuh + (desimal === null ? "" : "," + desimal);
}

// No exponent: "2e3" is letters in a number field, marked while typing, and
// what is marked is never stored (the engine reads no exponent either).
const POLA_DESIMAL = /^[-+]?(\d+\.?\d*|\.\d+)$/;
const POLA_TEPI = /^\p{White_Space}+|\p{White_Space}+$/gu;
const POLA_RP = /^rp[.:]?/i;
const POLA_RIBUAN = /^\d{1,3}$/;
const POLA_GRUP = /^\d{3}$/;

// The engine reads numbers by exactly this rule, so the number a field shows
// is the number stored: a comma is the decimal mark; points alone group
// thousands only when every piece after the first has three digits and the
// first is not a lone 0 ("0.025" is a coefficient, never 25). A text that is
// no one clear number ("1.2.3", "12,5 m3") gives NaN; nothing typed, null.
export function angkaId(t) {
  let s = String(t ?? "").replace(POLA_TEPI, "");
  if (!s) return null;
  s = s.replace(POLA_RP, "").replace(POLA_TEPI, "").replace(/ /g, "");
  const koma = s.lastIndexOf(",");
  const titik = s.lastIndexOf(".");
  if (koma >= 0 && titik >= 0) {
    s = titik < koma ? s.replace(/\./g, "").replace(/,/g, ".") : s.replace(/,/g, "");
  } else if (titik >= 0) {
    const potong = (s.startsWith("-") ? s.slice(1) : s).split(".");
    const ribuan = potong[0] !== "0" && POLA_RIBUAN.test(potong[0]) && potong.slice(1).every((p) => POLA_GRUP.test(p));
    if (ribuan) s = s.replace(/\./g, "");
  } else if (koma >= 0) {
    s = s.replace(/,/g, ".");
  }
  if (!POLA_DESIMAL.test(s)) return NaN;
  const v = Number(s);
  return Number.isFinite(v) ? v : NaN;
}

// ---------------------------------------------------------------- markup

const REF = { "&": "&amp;", "<": "&lt;", ">": "&gt;", '"': "&quot;", "'": "&#39;" };
export function esc(t) {
  if (t === null || t === undefined) return "";
  return String(t).replace(/[&<>"']/g, (c) => REF[c]);
}

// Whether a compared item belongs under a compared section: by the section's
// id, since two sections may share a name; by name only for rows that carry no
// id.
export function dalamBagian(item, bagian) {
  const ada = (x) => x !== null && x !== undefined;
  return ada(item.bagian_id) && ada(bagian.id) ? item.bagian_id === bagian.id : item.bagian === bagian.nama;
}

// The order of codes (prices, analyses), as the engine lists them: runs of
// digits compare by their value (M.2 before M.10), everything else by its
// characters; codes that differ only in leading zeros fall back to the plain
// order, so only equal codes compare equal.
export function bandingKode(a, b) {
  const x = String(a ?? "");
  const y = String(b ?? "");
  const angka = (c) => c >= "0" && c <= "9";
  // The digit run from k, without its leading zeros, and where it ends.
  const run = (s, k) => {
    let akhir = k;
    while (akhir < s.length && angka(s[akhir])) akhir++;
    let awal = k;
    while (awal + 1 < akhir && s[awal] === "0") awal++;
    return [s.slice(awal, akhir), akhir];
  };
  let i = 0;
  let j = 0;
  while (i < x.length && j < y.length) {
    if (angka(x[i]) && angka(y[j])) {
      const [u, ui] = run(x, i);
      const [v, vj] = run(y, j);
      if (u.length !== v.length) return u.length < v.length ? -1 : 1;
      if (u !== v) return u < v ? -1 : 1;
      i = ui;
      j = vj;
      continue;
    }
    if (x[i] !== y[j]) return x[i] < y[j] ? -1 : 1;
    i++;
    j++;
  }
  if (i < x.length || j < y.length) return i < x.length ? 1 : -1;
  return x === y ? 0 : x < y ? -1 : 1;
}

export function $(sel, akar = document) {
  return akar.querySelector(sel);
}
export function $$(sel, akar = document) {
  return Array.from(akar.querySelectorAll(sel));
}

// The message of a rejected call, whatever shape the rejection took.
export function pesanGalat(e) {
  if (typeof e === "string") return e;
  if (e && typeof e.message === "string") return e.message;
  return String(e);
}

// ---------------------------------------------------------------- notices

const LAMA_TOAST = 3200;
const LAMA_TOAST_GALAT = 6500;

// At most this many notices at once: a run of them would climb over the
// fields being worked in; the oldest makes way.
const TOAST_MAKS = 3;

export function toast(pesan, jenis = "") {
  const wadah = document.getElementById("toasts");
  if (!wadah) return;
  while (wadah.childElementCount >= TOAST_MAKS) wadah.firstElementChild.remove();
  const el = document.createElement("div");
  el.className = "toast" + (jenis === "err" ? " err" : "");
  el.textContent = String(pesan ?? "");
  wadah.appendChild(el);
  setTimeout(() => el.remove(), jenis === "err" ? LAMA_TOAST_GALAT : LAMA_TOAST);
}

// ---------------------------------------------------------------- dates

// Dates are typed and shown day first (dd/mm/yyyy) whatever the browser's
// locale; the engine keeps them as yyyy-mm-dd.
export const PETUNJUK_TANGGAL = "hh/bb/tttt";
export const PESAN_TANGGAL = "Tanggal ditulis hari/bulan/tahun, mis. 01/02/2027.";
const POLA_ISO = /^(\d{4})-(\d{2})-(\d{2})$/;
const POLA_TANGGAL = /^\s*(\d{1,2})\s*[/.-]\s*(\d{1,2})\s*[/.-]\s*(\d{4})\s*$/;
const TAHUN_MIN = 1900;
const TAHUN_MAKS = 2200;

export function tanggalTampil(iso) {
  const m = POLA_ISO.exec(String(iso ?? ""));
  return m ? `${m[3]}/${m[2]}/${m[1]}` : "";
}

// The yyyy-mm-dd of a typed date; "" for an empty field, null for text that
// is not a day of the calendar (31/02, 13/13, a month first).
export function bacaTanggal(teks) {
  const t = String(teks ?? "").trim();
  if (!t) return "";
  const m = POLA_TANGGAL.exec(t);
  if (!m) return null;
  const [h, b, y] = [Number(m[1]), Number(m[2]), Number(m[3])];
  if (y < TAHUN_MIN || y > TAHUN_MAKS || b < 1 || b > 12 || h < 1) return null;
  const hariDalamBulan = new Date(Date.UTC(y, b, 0)).getUTCDate();
  if (h > hariDalamBulan) return null;
  return `${y}-${String(b).padStart(2, "0")}-${String(h).padStart(2, "0")}`;
}

// A date field's HTML: a text box that reads and shows dd/mm/yyyy.
export function isianTanggal(id, iso = "", atribut = "") {
  return `<input type="text" id="${esc(id)}" class="isian-tanggal" data-tanggal value="${esc(tanggalTampil(iso))}" placeholder="${PETUNJUK_TANGGAL}" ` +
    `autocomplete="off" maxlength="10" title="${esc(PESAN_TANGGAL)}"${atribut ? " " + atribut : ""}>`;
}

// The yyyy-mm-dd of a date field, "" when empty; null after marking the
// field and saying how a date is written.
export function nilaiTanggal(el) {
  const iso = bacaTanggal(el.value);
  if (iso === null) {
    tandaiSalah(el);
    toast(PESAN_TANGGAL, "err");
    return null;
  }
  el.classList.remove("bad");
  el.value = tanggalTampil(iso);
  return iso;
}

// ---------------------------------------------------------------- dialogs

const tumpukan = []; // open dialogs, newest last; only the top one takes keys
let nomorDialog = 0;

function kunciDialog(e) {
  const atas = tumpukan[tumpukan.length - 1];
  if (!atas) return;
  // The guide can be opened over a dialog; its own keys are its own.
  if (document.body.classList.contains("buka-panduan") && e.target instanceof Element && e.target.closest(".panduan"))
    return;
  if (e.key === "Escape") {
    e.preventDefault();
    e.stopPropagation();
    atas.tutup(null);
  } else if (e.key === "Enter") {
    const t = e.target;
    if (t instanceof Element && (t.tagName === "TEXTAREA" || t.tagName === "BUTTON")) return;
    // A table inside a dialog that moves the focus with Enter keeps its keys.
    if (t instanceof Element && t.closest("[data-enter-sendiri]")) return;
    e.preventDefault();
    e.stopPropagation();
    atas.tekanUtama();
  }
}
if (typeof window !== "undefined") window.addEventListener("keydown", kunciDialog, true);

// A field that comes filled (volume "1", unit "ls") is typed over, not into:
// entering it (a click, Enter, Tab) selects its text, and so does the first
// click into a field that already has the cursor with its text selected, the
// way Enter leaves the next cell (the caret the click would place made 1180
// typed into 1.200 become 12.001.180). Only a deliberate placing keeps the
// caret: a second click, an arrow key, a drag that selects part of the text.
const JENIS_KETIK = new Set(["text", "search", "tel", "url", "email", "number"]);

function isianKetik(el) {
  return el instanceof HTMLInputElement && JENIS_KETIK.has(el.type) && !el.readOnly && !el.disabled;
}

// The field entered with its whole text selected and not yet typed in or
// placed into; `klik` once its one click has been spent on keeping the text selected.
let masuk = null; // {el, klik}

// Its text selected again as on entry (a refused entry comes back so).
function masukiLagi(el) {
  el.select();
  masuk = { el, klik: false };
}

// A field set up by two containers (the page's number fields, a table's
// cells) is handled once per event.
const sudahDitangani = new WeakSet();
function sekaliSaja(e) {
  if (sudahDitangani.has(e)) return true;
  sudahDitangani.add(e);
  return false;
}

const TOMBOL_LETAK = new Set(["ArrowLeft", "ArrowRight", "ArrowUp", "ArrowDown", "Home", "End"]);

// A table's cells are typed over the same way (`sel` names them), as a
// spreadsheet's are; a container is set up once however often it is asked.
const sudahPilihIsi = new WeakMap(); // container → the selectors already set up

export function pilihIsiSaatFokus(wadah, sel = null) {
  const kunci = sel ?? "*";
  const sudah = sudahPilihIsi.get(wadah) ?? new Set();
  if (sudah.has(kunci) || sudah.has("*")) return;
  sudah.add(kunci);
  sudahPilihIsi.set(wadah, sudah);
  const cocok = (el) => isianKetik(el) && (sel === null || el.matches(sel));
  wadah.addEventListener("focusin", (e) => {
    const el = e.target;
    if (!cocok(el) || sekaliSaja(e)) return;
    if (el.value === "") {
      if (masuk?.el === el) masuk = null;
      return;
    }
    masukiLagi(el);
  });
  // A press into the field that already has the cursor, its text still
  // selected as on entry, leaves the selection as it is.
  wadah.addEventListener("mousedown", (e) => {
    const el = masuk?.el;
    if (!el || e.target !== el || e.button !== 0 || masuk.klik || !cocok(el) || sekaliSaja(e)) return;
    if (document.activeElement === el && el.selectionStart === 0 && el.selectionEnd === el.value.length) {
      e.preventDefault();
      masuk.klik = "tekan"; // its click is spent on this press
    }
  });
  // Its release would still put the caret where the press was.
  wadah.addEventListener("mouseup", (e) => {
    if (masuk?.el === e.target && masuk.klik === "tekan") e.preventDefault();
  });
  // The click that gave the focus has placed its caret by now: a caret there
  // means a plain click, and the text is selected again.
  wadah.addEventListener("click", (e) => {
    const el = masuk?.el;
    if (!el || e.target !== el || !cocok(el) || sekaliSaja(e)) return;
    const polos = document.activeElement === el && el.selectionStart === el.selectionEnd && !masuk.klik;
    if (masuk.klik === "tekan" || polos) {
      el.select();
      masuk.klik = true;
    } else masuk = null;
  });
  wadah.addEventListener("keydown", (e) => {
    if (masuk?.el === e.target && TOMBOL_LETAK.has(e.key)) masuk = null;
  });
  wadah.addEventListener("input", (e) => {
    if (masuk?.el === e.target) masuk = null;
  });
}

export function dialog({ judul = "", isi = "", tombol, lebar = false, siap, kirim } = {}) {
  const daftar = Array.isArray(tombol) && tombol.length ? tombol : [{ label: "Tutup", nilai: null }];
  const root = document.getElementById("modalRoot") || document.body;
  const id = "dlg" + ++nomorDialog;
  const latar = document.createElement("div");
  latar.className = "modal-bg";
  latar.innerHTML =
    `<div class="modal${lebar ? " lebar" : ""}" role="dialog" aria-modal="true" aria-labelledby="${id}">` +
    `<h2 class="modal-judul" id="${id}">${esc(judul)}</h2>` +
    `<div class="modal-isi">${isi}</div>` +
    `<div class="modal-kaki">${daftar
      .map(
        (b, i) =>
          `<button type="button" class="btn${b.utama ? " utama" : ""}${b.bahaya ? " bahaya" : ""}" data-i="${i}">${esc(b.label)}</button>`,
      )
      .join("")}</div></div>`;
  const kotak = latar.firstElementChild;
  const fokusLama = document.activeElement;

  return new Promise((selesai) => {
    let sibuk = false;
    const entri = {
      tutup(nilai) {
        const i = tumpukan.indexOf(entri);
        if (i >= 0) tumpukan.splice(i, 1);
        latar.remove();
        if (fokusLama instanceof HTMLElement && fokusLama.isConnected) fokusLama.focus();
        selesai(nilai);
      },
      async tekan(i) {
        const b = daftar[i];
        if (!b || sibuk) return;
        if (kirim && (b.utama || b.kirim)) {
          sibuk = true;
          let ok;
          try {
            ok = await kirim(kotak, b);
          } finally {
            sibuk = false;
          }
          if (ok === false) return;
        }
        entri.tutup(b.nilai === undefined ? null : b.nilai);
      },
      tekanUtama() {
        const i = daftar.findIndex((b) => b.utama);
        if (i >= 0) entri.tekan(i);
      },
    };
    latar.addEventListener("mousedown", (e) => {
      if (e.target === latar) entri.tutup(null);
    });
    kotak.querySelector(".modal-kaki").addEventListener("click", (e) => {
      const b = e.target instanceof Element ? e.target.closest("button[data-i]") : null;
      if (b) entri.tekan(Number(b.dataset.i));
    });
    pilihIsiSaatFokus(kotak);
    tumpukan.push(entri);
    root.appendChild(latar);
    if (siap) siap(kotak);
    const isian = kotak.querySelector(".modal-isi input:not([type=hidden]):not([disabled]), .modal-isi select, .modal-isi textarea");
    const sasaran = isian || kotak.querySelector(".modal-kaki .utama");
    if (sasaran) {
      // The dialog is fixed in view: nothing to scroll to, and no layout of
      // the page behind it just for that.
      sasaran.focus({ preventScroll: true });
      if (typeof sasaran.select === "function" && sasaran.tagName !== "SELECT") sasaran.select();
    }
  });
}

export async function konfirmasi(judul, pesan, label = "Ya", bahaya = false) {
  const r = await dialog({
    judul,
    isi: `<p>${esc(pesan)}</p>`,
    tombol: [
      { label: "Batal", nilai: false },
      { label, nilai: true, utama: true, bahaya },
    ],
  });
  return r === true;
}

export function tanyaSimpan(nama) {
  return dialog({
    judul: "Simpan perubahan?",
    isi: `<p>Perubahan pada <b>${esc(nama)}</b> belum disimpan.</p>`,
    tombol: [
      { label: "Batal", nilai: null },
      { label: "Jangan simpan", nilai: "buang" },
      { label: "Simpan", nilai: "simpan", utama: true },
    ],
  });
}

export function debounce(fn, jeda = 200) {
  let t = null;
  return (...args) => {
    clearTimeout(t);
    t = setTimeout(() => fn(...args), jeda);
  };
}

// Tickets for repeated requests: `ambil()` hands one out, and it stays valid
// until the next is handed out, so an earlier answer arriving late (a busy
// engine, a slow search) never replaces a newer one.
export function tiketTerbaru() {
  let nomor = 0;
  return () => {
    const n = ++nomor;
    return () => n === nomor;
  };
}

// ---------------------------------------------------------------- in-table editing

// A field is entered as a spreadsheet's cell is: its whole text selected,
// so the first key typed replaces it. A number field left or entered with
// a text that is no number goes back to what is stored, the reason beside
// it; so does a field whose `simpan` is refused (it rejects with the
// engine's message), unless the screen handles the refusal itself.
export function pasangIsian(wadah, sel, simpan) {
  pilihIsiSaatFokus(wadah, sel);
  wadah.addEventListener("keydown", (e) => {
    const el = e.target;
    if (!(el instanceof HTMLElement) || !el.matches(sel)) return;
    if (e.key === "Escape") {
      el.value = el.defaultValue;
      hapusAlasan();
      e.stopPropagation();
      el.blur();
    } else if (e.key === "Enter" && el.tagName !== "TEXTAREA") {
      if (isianAsing(el)) {
        // Stopped here, so the screen does not move on to the next row.
        e.stopImmediatePropagation();
        e.preventDefault();
        tolakIsian(el, ALASAN_ASING);
        return;
      }
      el.dataset.enter = "1";
      el.blur();
    }
  });
  wadah.addEventListener("focusout", (e) => {
    const el = e.target;
    if (!(el instanceof HTMLElement) || !el.matches(sel)) return;
    const enter = el.dataset.enter === "1";
    delete el.dataset.enter;
    if (!el.isConnected || el.dataset.diganti || el.value === el.defaultValue) return;
    if (isianAsing(el)) {
      tolakIsian(el, ALASAN_ASING, { fokus: false });
      return;
    }
    let janji;
    try {
      janji = simpan(el, el.value, enter);
    } catch (g) {
      tolakIsian(el, pesanGalat(g));
      return;
    }
    if (typeof janji?.then === "function") janji.then(undefined, (g) => tolakIsian(el, pesanGalat(g)));
  });
}

// ---------------------------------------------------------------- refused entries

// Saves a field's entry through `kirim`, which rejects with the engine's
// message when refused; then the stored text comes back with the reason
// beside the field. Gives whether the entry was taken.
export async function simpanAtauTolak(el, kirim) {
  try {
    await kirim();
    return true;
  } catch (g) {
    tolakIsian(el, pesanGalat(g));
    return false;
  }
}

// The reason an entry was refused stands just under its field, in words on
// the page (a tooltip is seen only by who hovers). One at a time: it goes
// when the field is typed in again or left for another, on a click
// elsewhere, or when the field leaves the page.
let alasan = null; // {el, kotak}

function letakkanAlasan() {
  if (!alasan) return;
  const { el, kotak } = alasan;
  if (!el.isConnected) {
    hapusAlasan();
    return;
  }
  const r = el.getBoundingClientRect();
  const lebar = kotak.offsetWidth;
  const kiri = Math.max(4, Math.min(r.left, window.innerWidth - lebar - 4));
  kotak.style.left = kiri + "px";
  kotak.style.top = r.bottom + 3 + "px";
}

function alasanKeluar(e) {
  if (!alasan) return;
  const t = e.target;
  if (t === alasan.el || alasan.kotak.contains(t)) return;
  // The focus moving on from the field whose leaving was refused is not
  // yet leaving the reason behind.
  if (e.type === "focusin" && e.relatedTarget === alasan.el) return;
  hapusAlasan();
}

function alasanKetik(e) {
  if (alasan && e.target === alasan.el) hapusAlasan();
}

function hapusAlasan() {
  if (!alasan) return;
  const { el, kotak, pergi } = alasan;
  alasan = null;
  pergi.disconnect();
  kotak.remove();
  if (el.getAttribute("aria-describedby") === kotak.id) el.removeAttribute("aria-describedby");
  document.removeEventListener("mousedown", alasanKeluar, true);
  document.removeEventListener("focusin", alasanKeluar, true);
  document.removeEventListener("input", alasanKetik, true);
  document.removeEventListener("scroll", letakkanAlasan, true);
  window.removeEventListener("resize", letakkanAlasan);
}

let nomorAlasan = 0;

function tampilAlasan(el, pesan) {
  hapusAlasan();
  const kotak = document.createElement("div");
  kotak.className = "alasan-isian";
  kotak.id = "alasanIsian" + ++nomorAlasan;
  kotak.setAttribute("role", "alert");
  kotak.textContent = pesan;
  document.body.appendChild(kotak);
  el.setAttribute("aria-describedby", kotak.id);
  // A redraw or another screen takes the field away without a scroll or a
  // click: the reason must not stay floating over what comes instead.
  const pergi = new MutationObserver(() => {
    if (!el.isConnected) hapusAlasan();
  });
  pergi.observe(document.body, { childList: true, subtree: true });
  alasan = { el, kotak, pergi };
  letakkanAlasan();
  document.addEventListener("mousedown", alasanKeluar, true);
  document.addEventListener("focusin", alasanKeluar, true);
  document.addEventListener("input", alasanKetik, true);
  document.addEventListener("scroll", letakkanAlasan, true);
  window.addEventListener("resize", letakkanAlasan);
}

// A refused entry: the field shows what is stored again, with the reason
// beside it, and keeps the cursor with its text selected so the next try
// replaces it (unless the user has already gone on to another field, or
// `fokus` is false: the field is being left).
export function tolakIsian(el, pesan, { fokus = true } = {}) {
  const ditolak = el.value.trim();
  el.value = el.defaultValue;
  delete el.dataset.titik;
  if (isianBilangan(el)) tandaiAsing(el, false);
  el.classList.remove("bad");
  tampilAlasan(el, (ditolak ? "\u201c" + ditolak + "\u201d ditolak: " : "Isian kosong ditolak: ") + pesan);
  if (fokus) fokusKembali(el);
  if (document.activeElement === el) masukiLagi(el);
}

// Redraws part of a screen while the user may still be typing in it: a field
// typed into but not yet saved keeps its text, and the field that had the
// cursor keeps it. `kunci` names a field so it is found again after the redraw
// (null for fields that need not survive).
export function gambarJagaKetikan(wadah, gambar, kunci) {
  const isian = () => [...wadah.querySelectorAll("input, textarea, select")].filter((el) => kunci(el) != null);
  const diketik = (el) => el.tagName !== "SELECT" && el.value !== el.defaultValue;
  const ketikan = new Map(isian().filter(diketik).map((el) => [kunci(el), el.value]));
  const aktif = document.activeElement;
  const kAktif = aktif instanceof HTMLElement && wadah.contains(aktif) ? kunci(aktif) : null;
  const pilih = kAktif != null && aktif.tagName !== "SELECT" ? [aktif.selectionStart, aktif.selectionEnd] : null;
  // A field entered and not yet typed in has its whole text selected: so has
  // the new one, whatever the length of the text it is drawn with.
  const utuhDipilih = pilih?.[0] === 0 && pilih[1] === aktif.value.length && !diketik(aktif);
  // The browser blurs a field it removes; that is no leaving by the user, and
  // the text is saved from the new field when the user does leave it.
  if (kAktif != null) aktif.dataset.diganti = "1";
  gambar();
  for (const el of isian()) {
    const k = kunci(el);
    if (ketikan.has(k) && el.tagName !== "SELECT") {
      el.value = ketikan.get(k);
      isianAsing(el);
    }
    if (k === kAktif) {
      const utuh = masuk?.el === aktif && masuk.klik;
      el.focus();
      if (el.tagName === "SELECT") continue;
      if (utuhDipilih) el.select();
      else if (pilih?.[0] != null) el.setSelectionRange(pilih[0], pilih[1]);
      // Only a field still entered fresh stays so; a caret placed stays placed.
      if (masuk?.el === el && (el.selectionStart !== 0 || el.selectionEnd !== el.value.length)) masuk = null;
      else if (masuk?.el === el) masuk.klik = utuh;
    }
  }
}

// For screens that save a field on its change event: a field whose typing was
// kept across a redraw gets no change of its own, as the browser saw no typing
// in it, so one is sent on leaving it or on Enter. Stopped: the change the
// browser fires for a field it removes while the user types in it (the text
// lives on in the new field), and a change whose text is the one drawn or
// already sent, so nothing goes out twice or half typed.
export function kirimKetikanTerjaga(wadah) {
  const kirim = (el) => {
    if (el instanceof HTMLInputElement && el.isConnected && !el.dataset.diganti && teksDiketik(el) && el.value !== el.defaultValue) {
      el.dispatchEvent(new Event("change", { bubbles: true }));
    }
  };
  wadah.addEventListener("focusout", (e) => kirim(e.target));
  wadah.addEventListener("keydown", (e) => e.key === "Enter" && kirim(e.target));
  wadah.addEventListener(
    "change",
    (e) => {
      const el = e.target;
      if (!(el instanceof HTMLInputElement) || !teksDiketik(el)) return;
      if (el.dataset.diganti || el.value === el.defaultValue) e.stopImmediatePropagation();
      else el.defaultValue = el.value;
    },
    true,
  );
}

const teksDiketik = (el) => !["checkbox", "radio", "file", "button", "submit"].includes(el.type);

// ---------------------------------------------------------------- numeric fields

const POLA_POLOS = /^\s*-?[\d.]*(,\d*)?\s*$/;
const TANPA_RIBUAN = new Set(["tahun", "mulai", "durasi"]);
// Only a text of digits, points and one comma is regrouped while typing;
// blanks and anything else stay as typed for the reading on leaving.
const POLA_KETIK = /^-?[\d.]*(,\d*)?$/;
// A text the typing regrouping made: whole part grouped by points, no
// leading zero before a point.
const POLA_TERGRUP = /^\s*-?(\d{1,3}|[1-9]\d{0,2}(\.\d{3})+)(,\d*)?\s*$/;

// Every number field refuses sums, letters and units, except one that reads
// only the number its text starts with (data-angka-depan); only some group
// their thousands (years, week numbers, pump counts are read as typed).
const ISIAN_BILANGAN = 'input[inputmode="decimal"], input[inputmode="numeric"]';

function isianBilangan(el) {
  if (!(el instanceof HTMLInputElement) || el.type === "date" || el.hasAttribute("data-angka-depan")) return false;
  const mode = el.inputMode || el.getAttribute("inputmode");
  return mode === "decimal" || mode === "numeric";
}

export function isianAngka(el) {
  if (!isianBilangan(el)) return false;
  if (TANPA_RIBUAN.has(el.dataset.f)) return false;
  return !el.hasAttribute("data-tanpa-ribuan");
}

// A price field shows rupiah as every page does: with cents, both digits
// ("1.750.000,50", not "1.750.000,5"); more decimals as stored.
const ISIAN_RUPIAH = 'input[data-kolom="hs_manual"], input.isian-harga, input[data-f="harga"]';
const denganSen = (t) => String(t).replace(/,\d$/, (m) => m + "0");
const teksRupiah = (el, t) => (el.matches(ISIAN_RUPIAH) ? denganSen(t) : t);

// The text a field shows for the number it holds, so that what is shown is
// what is read and sent: grouped fields as teksAngka, the others without
// thousands points.
function teksIsian(el, n) {
  return teksRupiah(el, isianAngka(el) ? teksAngka(n, 12) : teksBulat(n, 12).replace(".", ","));
}

function rapikan(el) {
  if (!isianAngka(el) || el.dataset.rapi) return;
  el.dataset.rapi = "1";
  const v = el.value;
  if (!POLA_POLOS.test(v) || !/\d/.test(v)) return;
  let baru = v;
  if (v.includes(".")) {
    const n = angkaId(v);
    if (Number.isFinite(n)) baru = teksAngka(n, 12);
  } else {
    baru = formatKetik(v);
  }
  baru = teksRupiah(el, baru);
  if (baru === v) return;
  const bawaan = el.value === el.defaultValue;
  el.value = baru;
  if (bawaan) el.defaultValue = baru;
}

// While typing, a field may hold digits, points, commas, blanks, one leading
// minus and a leading "Rp". Anything else ("2*3,5+1", "=10*2", "10 x 2",
// "12,5 m3") is a sum or a unit and is marked at once; a text of those signs
// that is still no one number ("1.2.3", "1,2,3") is marked when the field is
// left. A marked field is never saved, and such a paste is refused.
const POLA_ASING = /[^\d.,\s-]|\S\s*-/;
const asingKetik = (v) => POLA_ASING.test(v.replace(/^\s*rp[.:]?/i, ""));
const ATURAN_ANGKA =
  "titik memisahkan ribuan (1.250), koma menandai desimal (1.250,5 atau 0,025); rumus, huruf, dan satuan tidak dihitung.";
const PESAN_ASING = "Isian ini bukan satu angka: " + ATURAN_ANGKA + " Isian ini tidak disimpan.";
const ALASAN_ASING = "bukan satu angka — " + ATURAN_ANGKA;
const PESAN_TEMPEL_ASING = "Teks yang ditempel bukan satu angka yang jelas, jadi tidak ditempel. Salin angkanya saja.";

// Marks a number field (class "bad", aria-invalid, the reason as its
// tooltip) or clears the mark; gives whether it is marked.
function tandaiAsing(el, asing) {
  if (asing === (el.dataset.asing !== undefined)) return asing;
  if (asing) {
    el.dataset.asing = el.title;
    el.title = PESAN_ASING;
    el.setAttribute("aria-invalid", "true");
    el.classList.add("bad");
  } else {
    el.title = el.dataset.asing;
    delete el.dataset.asing;
    el.removeAttribute("aria-invalid");
    el.classList.remove("bad");
  }
  return asing;
}

const bukanAngka = (v) => Number.isNaN(angkaId(v));

// True while a number field holds a text that is not saved.
export function isianAsing(el) {
  return isianBilangan(el) && tandaiAsing(el, bukanAngka(el.value));
}

// Gives the focus back to a field whose text was refused, unless the user
// has already gone on to another field: two refused fields must never take
// it from each other.
export function fokusKembali(el) {
  if (!el.isConnected) return;
  const aktif = document.activeElement;
  if (aktif !== el && aktif?.matches?.("input, textarea, select")) return;
  el.focus();
}

// Marks a field whose text was refused, as the estimate table does; the mark
// goes once the field holds a number again.
export function tandaiSalah(el) {
  el.classList.add("bad");
  if (!el.dataset.salah) {
    el.dataset.salah = "1";
    el.addEventListener("input", () => {
      if (!isianAsing(el)) el.classList.remove("bad");
    });
  }
  fokusKembali(el);
}

const PESAN_VOLUME_BUKAN_ANGKA = "Volume harus angka.";

// The number to send from a field: the number it shows, or `kosong` when
// empty. A text that reads as no number ("2*3,5+1", "12,5 m3", "1.2.3")
// gives null, with the field marked and `pesan` shown, so that it never
// becomes a value of 0.
export function angkaIsian(el, pesan, kosong = 0) {
  const n = angkaId(el.value);
  if (n === null) return kosong;
  if (!Number.isNaN(n)) return n;
  toast(pesan, "err");
  tandaiSalah(el);
  return null;
}

// What a number field that already passed the reading sends: the number it
// shows, or the empty text that clears it. A text that is still no number
// goes as typed, so the engine refuses it with its own message.
export function angkaKirim(teks) {
  const n = angkaId(teks);
  return n === null || Number.isNaN(n) ? String(teks ?? "").trim() : n;
}

// What a field saved through `pasangIsian` sends: a number field the number
// it shows (its empty text clears it), any other field its text.
export function nilaiKirim(el, nilai) {
  return isianBilangan(el) ? angkaKirim(nilai) : nilai;
}

export function volumeIsian(el) {
  return angkaIsian(el, PESAN_VOLUME_BUKAN_ANGKA);
}

function sapu(node) {
  if (!(node instanceof Element)) return;
  if (node.tagName === "INPUT") rapikan(node);
  else node.querySelectorAll("input").forEach(rapikan);
}

function kirimInput(el) {
  el.dispatchEvent(new Event("input", { bubbles: true }));
}

// Puts the caret after the same count of digits and commas as before.
function letakkanKursor(el, hitung) {
  const v = el.value;
  let pos = 0;
  let n = 0;
  while (pos < v.length && n < hitung) {
    if (/[\d,]/.test(v[pos])) n++;
    pos++;
  }
  el.setSelectionRange(pos, pos);
}

// Points the user typed are kept as typed (data-titik) and read when the
// field is left; only points the regrouping put there are moved while
// typing. A text that was not in regrouped form before this input ("1.5"
// kept across a redraw) holds the user's own points too.
const sebelumKetik = new WeakMap();

function saatSebelumInput(e) {
  const el = e.target;
  if (!isianAngka(el)) return;
  sebelumKetik.set(el, el.value);
  if (e.data && e.data.includes(".")) el.dataset.titik = "1";
}

function saatInput(e) {
  const el = e.target;
  if (!isianBilangan(el)) return;
  const v = el.value;
  if (tandaiAsing(el, asingKetik(v)) || !isianAngka(el)) return;
  if (!v.includes(".")) delete el.dataset.titik;
  const sebelum = sebelumKetik.get(el) ?? "";
  if (el.dataset.titik || (sebelum.includes(".") && !POLA_TERGRUP.test(sebelum)) || !POLA_KETIK.test(v)) return;
  const baru = formatKetik(v);
  if (baru === v) return;
  // Leading zeros the regrouping drops ("075" → "75") are no longer before
  // the caret: counted, a "0," typed before "75" would land as "7,05".
  const depan = v.slice(0, el.selectionStart ?? v.length).replace(/[^\d,]/g, "").length;
  const nolDibuang = v.replace(/[^\d,]/g, "").match(/^0+(?=\d)/)?.[0].length ?? 0;
  const kiri = depan - Math.min(nolDibuang, depan);
  el.value = baru;
  letakkanKursor(el, kiri);
}

function saatTempel(e) {
  const el = e.target;
  if (!isianBilangan(el)) return;
  const n = angkaId(e.clipboardData?.getData("text") ?? "");
  if (Number.isNaN(n)) {
    e.preventDefault();
    toast(PESAN_TEMPEL_ASING, "err");
    return;
  }
  if (n === null) return;
  e.preventDefault();
  sebelumKetik.delete(el);
  const ganti = isianAngka(el) ? teksAngka(n, 12).replace(/\./g, "") : teksIsian(el, n);
  el.setRangeText(ganti, el.selectionStart ?? 0, el.selectionEnd ?? 0, "end");
  kirimInput(el);
}

// On leaving a field or Enter the text is read once: a number is shown as
// it was read ("1.5" as 1,5, "1250000" as 1.250.000) before any screen's
// handler reads it; a text that is no number is marked and no change of it
// goes out.
// A count the engine stores as a whole number (data-bulat: weeks, crews,
// persons) shows that number as soon as it is read, rounded half away from
// zero as the engine rounds: "7,6" would stay on screen while 8 is stored.
const bulatSepertiMesin = (n) => Math.sign(n) * Math.round(Math.abs(n));

function selesaikan(el) {
  const v = el.value;
  let n = angkaId(v);
  delete el.dataset.titik;
  if (tandaiAsing(el, Number.isNaN(n)) || n === null) return;
  if (el.hasAttribute("data-bulat")) n = bulatSepertiMesin(n) || 0;
  const baru = teksIsian(el, n);
  if (baru !== v) el.value = baru;
}

function saatLepas(e) {
  const el = e.target;
  if (!isianBilangan(el)) return;
  selesaikan(el);
  if (e.type === "change" && el.dataset.asing !== undefined) e.stopImmediatePropagation();
}

function saatTombol(e) {
  if (e.key === "Enter" && isianBilangan(e.target)) selesaikan(e.target);
}

let sudahPasang = false;
export function pasangIsianAngka() {
  if (sudahPasang) return;
  sudahPasang = true;
  // Capture phase: the field is read before any screen's own handler reads it.
  document.addEventListener("beforeinput", saatSebelumInput, true);
  document.addEventListener("input", saatInput, true);
  document.addEventListener("keydown", saatTombol, true);
  document.addEventListener("paste", saatTempel, true);
  document.addEventListener("change", saatLepas, true);
  document.addEventListener("focusout", saatLepas, true);
  // Every number field on every screen is entered as the estimate's cells are.
  pilihIsiSaatFokus(document.body, ISIAN_BILANGAN);
  sapu(document.body);
  new MutationObserver((catatan) => {
    for (const c of catatan) c.addedNodes.forEach(sapu);
  }).observe(document.body, { childList: true, subtree: true });
}

// ---------------------------------------------------------------- sideways scrolling

// A box of class "gulir-x" that scrolls sideways carries data-lebih while
// more of its content lies to the right, and the style sheet shows that at
// its right edge. Kept on scrolling and whenever the box or its content
// changes size; boxes are found as they appear, like the number fields.
// Sizes are read only where the browser has just laid out anyway (the size
// observer's turn, a scroll), all reads before any mark is written: reading
// a box's width right after it was filled laid out a large print preview
// whole, once per box. Boxes that leave the page are let go, else the
// observer would keep every screen ever shown alive.
let gulirTerpasang = false;
const lebihKanan = (el) => el.scrollLeft + el.clientWidth < el.scrollWidth - 1;

function tandaiGulir(kotak) {
  const ukuran = [...kotak].map((el) => [el, lebihKanan(el)]);
  for (const [el, lebih] of ukuran) el.toggleAttribute("data-lebih", lebih);
}

export function pasangTandaGulir() {
  if (gulirTerpasang) return;
  gulirTerpasang = true;
  const diamati = new Set();
  const ukur = new ResizeObserver((entri) => {
    const kotak = new Set();
    for (const e of entri) {
      const k = e.target.classList.contains("gulir-x") ? e.target : e.target.parentElement;
      if (k?.classList.contains("gulir-x") && k.isConnected) kotak.add(k);
    }
    tandaiGulir(kotak);
  });
  const amati = (el) => {
    diamati.add(el);
    ukur.observe(el);
  };
  const daftarkan = (n) => {
    if (!(n instanceof Element)) return;
    const semua = n.matches(".gulir-x") ? [n] : [];
    semua.push(...n.querySelectorAll(".gulir-x"));
    if (!semua.length && n.parentElement?.matches(".gulir-x")) amati(n);
    for (const el of semua) {
      amati(el);
      for (const anak of el.children) amati(anak);
    }
  };
  const lepaskan = () => {
    for (const el of diamati)
      if (!el.isConnected) {
        ukur.unobserve(el);
        diamati.delete(el);
      }
  };
  document.addEventListener("scroll", (e) => {
    if (e.target instanceof Element && e.target.classList.contains("gulir-x")) tandaiGulir([e.target]);
  }, true);
  daftarkan(document.body);
  new MutationObserver((catatan) => {
    let adaKeluar = false;
    for (const c of catatan) {
      c.addedNodes.forEach(daftarkan);
      adaKeluar ||= c.removedNodes.length > 0;
    }
    if (adaKeluar) lepaskan();
  }).observe(document.body, { childList: true, subtree: true });
}

// ---------------------------------------------------------------- small pieces

const SE_LAMPIRAN = "menurut daftar AHSP Lampiran IV SE 47/2026";

export function tagStatus(baris) {
  const s = baris?.status;
  if (!s) return "";
  const normatif = s === "Normatif";
  const judul = normatif
    ? "Normatif " + SE_LAMPIRAN
    : "Informatif " +
      SE_LAMPIRAN +
      ": contoh; koefisien tenaga dan alat dapat disesuaikan dengan analisis produktivitas sesuai kondisi lokasi (jarak angkut, faktor Fb, Fv, Fk) tanpa diajukan sebagai AHSP baru";
  return `<span class="tag ${normatif ? "norm" : "info"}" title="${esc(judul)}">${esc(s)}</span>`;
}

export function perEdisi(app, teks) {
  if (!teks || !Object.prototype.hasOwnProperty.call(teks, "netral")) throw new Error("perEdisi: isian netral wajib");
  const id = app?.info?.edisi?.id;
  return id && Object.prototype.hasOwnProperty.call(teks, id) ? teks[id] : teks.netral;
}

// "V.1; V.2; V.3; V.5 SS+2" → "V.1–V.3; V.5 SS+2": a run of consecutive plain
// links within one section is shown by its ends, so a task that follows a
// whole section of a hundred items reads in one line, not a page.
const RUNTUN_MIN = 3;
export function ringkasPendahulu(teks) {
  const keluar = [];
  let runtun = [];
  const tutup = () => {
    if (runtun.length >= RUNTUN_MIN) keluar.push(runtun[0].teks + "–" + runtun.at(-1).teks);
    else keluar.push(...runtun.map((r) => r.teks));
    runtun = [];
  };
  for (const e of String(teks ?? "").split("; ")) {
    const m = /^(\S*\.)(\d+)$/.exec(e);
    const akhir = runtun.at(-1);
    if (!m) {
      tutup();
      if (e) keluar.push(e);
      continue;
    }
    const r = { teks: e, awal: m[1], n: Number(m[2]) };
    if (akhir && (akhir.awal !== r.awal || akhir.n + 1 !== r.n)) tutup();
    runtun.push(r);
  }
  tutup();
  return keluar.join("; ");
}
