// Pieces both water-works screens draw the same way.

import { $, esc, rp, ang, gambarJagaKetikan, angkaId } from "../../util.js";

// Heading, the tab's subtitle and the two tab buttons; `tab` is the open one.
export function kepala(judul, tabs, tab) {
  const aktif = tabs.find(([id]) => id === tab) ?? tabs[0];
  return (
    `<div class="layar-kepala"><div><h1>${esc(judul)}</h1><p>${esc(aktif[2])}</p></div></div>` +
    `<div class="tab-layar" role="tablist">` +
    tabs
      .map(
        ([id, label]) =>
          `<button type="button" role="tab" class="tl${id === tab ? " on" : ""}" data-tab-sda="${id}" aria-selected="${id === tab}">${esc(label)}</button>`,
      )
      .join("") +
    `</div>`
  );
}

// Draws the screen frame on the open tab, then the tab itself with
// `gambarTab(isi)`; a tab button redraws on its tab through `pilihTab`.
// The frame is drawn aside and put in place once the tab has its answers, and
// only by the latest redraw: the screen never stands empty while the engine
// answers, a slow earlier answer cannot wipe a newer one, a failed read leaves
// the screen as it was, and a box typed into meanwhile keeps its text.
const giliran = new WeakMap();
export async function gambarKerangka(area, judul, tabs, tab, pilihTab, gambarUlang, gambarTab) {
  const ini = (giliran.get(area) ?? 0) + 1;
  giliran.set(area, ini);
  const baru = document.createElement("div");
  baru.className = "layar-isi";
  baru.innerHTML = `${kepala(judul, tabs, tab)}<div id="sdaIsi"></div>`;
  baru.querySelectorAll("[data-tab-sda]").forEach((b) =>
    b.addEventListener("click", () => {
      pilihTab(b.dataset.tabSda);
      gambarUlang().catch(abaikan);
    }),
  );
  await gambarTab($("#sdaIsi", baru));
  if (!area.isConnected || giliran.get(area) !== ini) return;
  gambarJagaKetikan(area, () => area.replaceChildren(baru), kunciKotak);
}

// A box by what it edits, so that a redraw finds it again. The stations'
// table is a draft the screen carries itself.
function kunciKotak(el) {
  if (el.closest("tr[data-i]")) return null;
  if (el.dataset.kunci) return "k:" + el.dataset.kunci;
  return el.dataset.dw != null ? "dw:" + el.dataset.dw : null;
}

// A number box as it is sent: the number it shows ("1.250,5", "0.025" read
// as every number field reads them), null when empty, and a text that is no
// number as typed, so the engine refuses it with its own message.
export function bacaKotak(teks) {
  const v = angkaId(teks);
  if (v === null) return null;
  return Number.isNaN(v) ? String(teks).trim() : v;
}

export const angkaKotak = bacaKotak;

// "Harga dasar sekarang …" beside a picker.
export function hargaSekarang(h) {
  if (!(Number(h.harga) > 0)) return `Harga dasar sekarang <b class="belum">belum berharga</b>`;
  return esc("Harga dasar sekarang " + rp(h.harga) + "/" + h.satuan + " · " + (h.sumber || "—"));
}

export function barisTabel(uraian, rumus, nilai, total = false) {
  return `<tr${total ? ' class="total"' : ""}><td>${uraian}</td><td>${esc(rumus)}</td><td class="angka">${esc(nilai)}</td></tr>`;
}

// A number box; a required one still without a positive value is drawn empty.
export function kotakAngka(kunci, label, nilai, wajib) {
  const kosong = wajib && !(Number(nilai) > 0);
  return (
    `<label class="isian-sda"><span>${esc(label + (wajib ? " *" : ""))}</span>` +
    `<input type="text" inputmode="decimal" data-kunci="${esc(kunci)}" value="${kosong ? "" : esc(ang(nilai, 4))}"` +
    `${wajib ? ' placeholder="wajib diisi"' : ""} aria-label="${esc(label)}"></label>`
  );
}

export function peringatan(teks) {
  return `<p class="peringatan">${esc(teks)}</p>`;
}

export function abaikan() {}
