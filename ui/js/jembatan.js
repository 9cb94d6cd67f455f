// The one place where the screens meet the shell's bridge (host.js).
// Screens and the frame call these functions only; when the bridge's
// exports change, this file is the only one to adapt.

import * as host from "./host.js";

export function panggil(nama, args = {}) {
  return host.panggil(nama, args ?? {});
}

// The answer's JSON text, not parsed (for a worker to parse).
export function panggilTeks(nama, args = {}) {
  return host.panggilTeks(nama, args ?? {});
}

// Whether a worker can reach the engine on its own: over the harness's HTTP
// any script of the page's origin can; the window's message handlers belong
// to the page alone.
export function pekerjaBisaMemanggil() {
  return !desktop();
}

// True inside the application window; false in a plain browser (harness).
export function desktop() {
  return Boolean(typeof host.desktop === "function" ? host.desktop() : host.desktop);
}

export async function pilihBuka(edisi) {
  return (await host.pilihBuka(edisi)) ?? null;
}

export async function pilihSimpan(edisi, usulan) {
  return (await host.pilihSimpan(edisi, usulan)) ?? null;
}

export async function pilihSimpanXlsx(usulan) {
  return (await host.pilihSimpanXlsx(usulan)) ?? null;
}

export async function pilihSimpanBerkas(usulan, namaJenis, ekstensi) {
  return (await host.pilihSimpanBerkas(usulan, namaJenis, ekstensi)) ?? null;
}

// Whether the shell prints a document in parts straight to one PDF.
export function bisaCetakBertahap() {
  return Boolean(host.bisaCetakBertahap);
}

export const cetakBagianPdf = (kertas) => host.cetakBagianPdf(kertas);
export const gabungBagianPdf = (jalur) => host.gabungBagianPdf(jalur);
export const batalBagianPdf = () => host.batalBagianPdf();

export function judulJendela(judul) {
  document.title = judul;
  try {
    const r = host.judulJendela?.(judul);
    // A window that refuses a new title keeps its old one; nothing to tell.
    if (r && typeof r.catch === "function") r.catch(() => {});
  } catch {
    /* ignored on purpose */
  }
}

// The shell's close request.
export function saatTutupDiminta(fn) {
  host.dengar("tutup-diminta", () => fn());
}
