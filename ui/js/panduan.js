// The built-in user guide: one book per edition, shown as a layer over the
// application so the open project and screen stay where they are.

import { ikon } from "./util.js";

const JARAK_ATAS = 8;
const BLOK_CARI = "p, li, td, th, h2, h3, h4, dt, dd";
const BLOK_DALAM = "p, li, td, th";

let lapisan = null;
let artikel = null;
let daftarIsi = null;
let kolomCari = null;
let teksHasil = null;
let dimuat = null; // the one fetch of the book, kept for the page's life
let cocok = [];
let posisi = -1;
let kueriTerakhir = "";
let fokusSebelum = null;

function berkasBuku() {
  const id = document.documentElement.dataset.edisi || "ck";
  return id === "ck" ? "panduan/isi.html" : "panduan/isi-" + id + ".html";
}

async function muatBuku() {
  try {
    const r = await fetch(berkasBuku());
    if (!r.ok) throw new Error(String(r.status));
    artikel.innerHTML = await r.text(); // the book is part of the program, not outside text
  } catch {
    artikel.innerHTML = `<p class="pd-galat">Buku panduan tidak ditemukan di folder aplikasi.</p>`;
    return;
  }
  daftarIsi.innerHTML = "";
  for (const h of artikel.querySelectorAll("h2[id], h3[id]")) {
    const a = document.createElement("a");
    a.href = "#" + h.id;
    a.className = h.tagName === "H2" ? "pd-bab" : "pd-sub";
    a.textContent = h.textContent;
    daftarIsi.appendChild(a);
  }
}

function bangun() {
  lapisan = document.createElement("div");
  lapisan.className = "panduan";
  lapisan.hidden = true;
  lapisan.setAttribute("role", "dialog");
  lapisan.setAttribute("aria-label", "Buku panduan");
  lapisan.innerHTML =
    `<div class="pd-kepala">${ikon("book", 18)}<b>Buku panduan</b>` +
    `<input type="search" class="pd-cari" placeholder="Cari kata di buku panduan (Enter = berikutnya)" aria-label="Cari di buku panduan">` +
    `<span class="pd-hasil" aria-live="polite"></span><span class="renggang"></span>` +
    `<button type="button" class="btn pd-tutup" title="Tutup (Esc)">${ikon("x", 16)}Tutup</button></div>` +
    `<div class="pd-badan"><nav class="pd-isi" aria-label="Daftar isi"></nav><article class="pd-artikel">Memuat…</article></div>`;
  artikel = lapisan.querySelector(".pd-artikel");
  artikel.tabIndex = -1;
  daftarIsi = lapisan.querySelector(".pd-isi");
  kolomCari = lapisan.querySelector(".pd-cari");
  teksHasil = lapisan.querySelector(".pd-hasil");
  lapisan.querySelector(".pd-tutup").addEventListener("click", tutupPanduan);
  lapisan.addEventListener("keydown", (e) => {
    if (e.key === "Escape") {
      e.preventDefault();
      e.stopPropagation();
      tutupPanduan();
    }
  });
  lapisan.addEventListener("click", (e) => {
    const a = e.target instanceof Element ? e.target.closest('a[href^="#"]') : null;
    if (!a) return;
    e.preventDefault();
    e.stopPropagation();
    lompat(a.getAttribute("href").slice(1));
  });
  kolomCari.addEventListener("input", hapusTanda);
  kolomCari.addEventListener("keydown", (e) => {
    if (e.key !== "Enter") return;
    e.preventDefault();
    cari(e.shiftKey ? -1 : 1);
  });
  document.body.appendChild(lapisan);
  dimuat = muatBuku();
}

function lompat(id) {
  const el = id ? artikel.querySelector("#" + CSS.escape(id)) : null;
  if (!el) return;
  artikel.scrollTop += el.getBoundingClientRect().top - artikel.getBoundingClientRect().top - JARAK_ATAS;
  for (const a of daftarIsi.querySelectorAll("a")) a.classList.toggle("on", a.getAttribute("href") === "#" + id);
}

function hapusTanda() {
  for (const el of cocok) el.classList.remove("pd-cocok", "pd-kini");
  cocok = [];
  posisi = -1;
  kueriTerakhir = "";
  teksHasil.textContent = "";
}

function kumpulkan(kueri) {
  const memuat = (el) => el.textContent.toLowerCase().includes(kueri);
  return Array.from(artikel.querySelectorAll(BLOK_CARI)).filter(
    (el) => memuat(el) && !Array.from(el.querySelectorAll(BLOK_DALAM)).some(memuat),
  );
}

function cari(arah) {
  const kueri = kolomCari.value.trim().toLowerCase();
  if (!kueri) return;
  if (kueri !== kueriTerakhir) {
    hapusTanda();
    kueriTerakhir = kueri;
    cocok = kumpulkan(kueri);
    for (const el of cocok) el.classList.add("pd-cocok");
  }
  if (!cocok.length) {
    teksHasil.textContent = "tidak ditemukan";
    return;
  }
  if (posisi >= 0) cocok[posisi].classList.remove("pd-kini");
  posisi = posisi < 0 && arah < 0 ? cocok.length - 1 : (posisi + arah + cocok.length) % cocok.length;
  const el = cocok[posisi];
  el.classList.add("pd-kini");
  artikel.scrollTop += el.getBoundingClientRect().top - artikel.getBoundingClientRect().top - artikel.clientHeight / 3;
  teksHasil.textContent = posisi + 1 + " dari " + cocok.length;
}

export async function bukaPanduan(jangkar) {
  if (!lapisan) bangun();
  if (lapisan.hidden) fokusSebelum = document.activeElement;
  lapisan.hidden = false;
  document.body.classList.add("buka-panduan");
  await dimuat;
  if (jangkar) {
    lompat(jangkar);
    artikel.focus({ preventScroll: true }); // so Escape reaches the layer
  } else kolomCari.focus();
}

export function tutupPanduan() {
  if (!lapisan || lapisan.hidden) return;
  lapisan.hidden = true;
  document.body.classList.remove("buka-panduan");
  if (fokusSebelum instanceof HTMLElement && fokusSebelum.isConnected) fokusSebelum.focus();
}

export function panduanTerbuka() {
  return Boolean(lapisan && !lapisan.hidden);
}
