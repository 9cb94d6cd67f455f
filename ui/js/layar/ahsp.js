// The AHSP search screen: search the analyses available to the project,
// preview one priced for the project's location, and add it to the estimate
// or put it on the work item selected in the estimate.

import { $, $$, esc, rp, rpSatuan, toast, debounce, tiketTerbaru, tagStatus, perEdisi, pesanGalat, ikon, volumeIsian, tandaiSalah, gambarJagaKetikan } from "../util.js";
import { htmlHasil, tandaiHasil, opsiBagian, tagHarga0 } from "./pilih-ahsp.js";
import { tabelKomponen } from "./komponen.js";
import * as rab from "./rab.js";

const JEDA_CARI = 180;
const BATAS = 150;
const CATATAN_AWAL = "Ketik kata kunci untuk mencari. Ditampilkan awal pustaka.";

const SUMBER = [
  ["", "Semua"],
  ["pupr", "AHSP PUPR"],
  ["sendiri", "Analisa sendiri"],
];

// Kept while one project is open; another project (or none) starts afresh.
let q = "";
let sumber = "";
let pilih = null;
let bukaan = null;
// Redraws the shown screen's list and preview in place (after an undo).
let segarkanKini = null;

function mulaiProyek(app) {
  if (bukaan === app.bukaan) return;
  bukaan = app.bukaan;
  q = "";
  sumber = "";
  pilih = null;
}

export async function tampil(area, app, opsi = {}) {
  mulaiProyek(app);
  const ph = perEdisi(app, {
    ck: "Cari pekerjaan, mis. beton k-250, pasang bata, plesteran",
    bm: "Cari pekerjaan, mis. galian biasa, laston lapis aus, lapis fondasi agregat",
    sda: "Cari pekerjaan, mis. galian tanah, pasangan batu 1:4, beton f'c 20, bronjong",
    netral: "Cari uraian atau kode AHSP",
  });
  area.innerHTML =
    `<div class="dua-panel">` +
    `<section class="panel-kiri">` +
    `<div class="kepala-cari"><div class="kolom-cari">${ikon("search", 16)}<input type="search" id="caQ" placeholder="${esc(ph)}" title="${esc(ph)}" aria-label="Cari AHSP" autocomplete="off"></div>` +
    `<div class="saring-sumber" role="group" aria-label="Sumber">` +
    SUMBER.map(([v, t]) => `<button type="button" class="btn kecil" data-sumber="${v}" aria-pressed="${v === sumber}">${esc(t)}</button>`).join("") +
    `</div></div>` +
    `<div id="caHasil" class="wadah-hasil"></div>` +
    `<div id="caKaki" class="kaki-cari hint"></div>` +
    `</section>` +
    `<section class="panel-kanan" id="caLihat"><p class="hint kosong-kanan">Pilih AHSP di sebelah kiri untuk melihat koefisien dan harga satuannya di lokasi proyek ini.</p></section>` +
    `</div>`;
  app.props("");

  const kolom = $("#caQ", area);
  const wadahHasil = $("#caHasil", area);
  const kanan = $("#caLihat", area);
  kolom.value = q;

  const tiketCari = tiketTerbaru();
  const cari = async () => {
    const terbaru = tiketCari();
    let r;
    try {
      r = await app.baca("ahsp.cari", { q, sumber, batas: BATAS });
    } catch {
      return; // the list keeps its last content
    }
    // An earlier search answering late must not replace a newer one's list.
    if (!wadahHasil.isConnected || !terbaru()) return;
    if (!q.trim() && !sumber) r = { ...r, catatan: CATATAN_AWAL };
    wadahHasil.innerHTML = htmlHasil(r, pilih, app);
    $("#caKaki", area).textContent = "Pustaka " + (r?.versi ?? "") + " · " + (Number(r?.jumlah) || 0) + " AHSP cocok";
  };
  const cariNanti = debounce(cari, JEDA_CARI);

  kolom.addEventListener("input", () => {
    q = kolom.value;
    cariNanti();
  });
  area.addEventListener("click", (e) => {
    const t = e.target instanceof Element ? e.target : null;
    const tombol = t?.closest("[data-sumber]");
    if (tombol) {
      sumber = tombol.dataset.sumber;
      for (const b of $$("[data-sumber]", area)) b.setAttribute("aria-pressed", String(b === tombol));
      cari();
      return;
    }
    const baris = t?.closest(".hasil[data-kode]");
    if (baris) {
      pilih = baris.dataset.kode;
      tandaiHasil(wadahHasil, pilih);
      lihat(app, kanan).catch(() => {});
    }
  });

  segarkanKini = async () => {
    if (!wadahHasil.isConnected) return;
    await cari();
    if (pilih) await lihat(app, kanan).catch(() => {});
  };
  await cari();
  if (pilih) lihat(app, kanan).catch(() => {});
  // Opened to search, the box takes the keys; redrawn after an undo, the
  // keys stay with the project (a further Ctrl+Z undoes again).
  // The kept text is selected, so what is typed next is a new search.
  if (!opsi.diTempat) {
    kolom.focus();
    kolom.select();
  }
}

// After an undo the box keeps its text, caret and focus: only what the
// project's data shows (the list, the preview) is asked for again, so keys
// typed meanwhile are not lost to a box being rebuilt.
export async function segarkan() {
  await segarkanKini?.();
}

let nomorLihat = 0;

async function lihat(app, kanan) {
  const kode = pilih;
  const n = ++nomorLihat;
  let d;
  try {
    d = await app.panggil("ahsp.lihat", { kode });
  } catch (e) {
    if (n === nomorLihat && kanan.isConnected) kanan.innerHTML = `<p class="galat-teks kosong-kanan">${esc(pesanGalat(e))}</p>`;
    return;
  }
  const r = await app.baca("proyek.hitung");
  if (n !== nomorLihat || !kanan.isConnected) return;
  const bagian = Array.isArray(r?.bagian) ? r.bagian : [];
  const terpilih = rab.pekerjaanTerpilih(r);
  const pilihanBagian = rab.bagianTerpilih(r) ?? bagian[bagian.length - 1]?.id ?? "";
  const opsi = bagian.length
    ? opsiBagian(bagian, pilihanBagian)
    : `<option value="">(akan dibuat bagian \u201cPekerjaan\u201d)</option>`;

  let gantiHtml = "";
  if (terpilih) {
    // The same code still offers the library's other version of it.
    const sama = terpilih.kode === d.kode && !d.pustaka_lain;
    gantiHtml =
      `<p class="hint">${esc("Pekerjaan terpilih di RAB: " + terpilih.uraian + (terpilih.kode ? " (" + terpilih.kode + ")" : ""))}</p>` +
      `<button type="button" class="btn" id="caGanti"${sama ? ' disabled title="AHSP ini sudah dipakai pekerjaan itu"' : ""}>${ikon("repeat", 16)}Ganti pekerjaan terpilih di RAB</button>`;
  }

  // A volume being typed while the preview of the same analysis is redrawn
  // (after an add, an undo) stays in the field, with its caret.
  const kunciVolume = (el) => (el.id === "caVolume" ? "volume " + kanan.dataset.kode : null);
  gambarJagaKetikan(kanan, () => {
    kanan.dataset.kode = d.kode;
    kanan.innerHTML =
      `<h2 class="judul-lihat pilih-teks">${esc(d.uraian)}</h2>` +
      `<div class="baris-tag"><span class="tag kode">${esc(d.kode)}</span> <span class="hint">${esc(d.divisi ?? "")}</span> ${tagStatus(d)} ` +
      `<span class="hint">${esc("satuan " + (d.satuan ?? ""))}</span>${tagHarga0(!(d.komponen ?? []).some((k) => k.tanpa_harga))} ` +
      (d.di_proyek
        ? `<span class="tag dipakai">sudah dipakai di proyek</span>`
        : `<span class="tag pratinjau">pratinjau — harga dari harga dasar proyek / acuan × IKK</span>`) +
      `</div>` +
      htmlVersiLain(d) +
      tabelKomponen(d, false) +
      `<div class="kotak-tambah"><h3>Tambahkan ke RAB</h3>` +
      `<div class="isian-2"><label class="isian"><span>Bagian pekerjaan</span><select id="caBagian">${opsi}</select></label>` +
      `<label class="isian"><span>${esc("Volume (" + (d.satuan ?? "") + ")")}</span><input type="text" id="caVolume" inputmode="decimal" placeholder="0" autocomplete="off"></label></div>` +
      `<button type="button" class="btn utama" id="caTambah">${ikon("plus", 16)}Tambahkan</button>` +
      gantiHtml +
      `</div>`;
  }, kunciVolume);

  $("#caTambah", kanan).addEventListener("click", () => tambahkan(app, kanan, d.kode).catch(() => {}));
  $("#caGanti", kanan)?.addEventListener("click", async () => {
    let hasil = null;
    try {
      hasil = await rab.ganti(app, d.kode);
    } catch {
      return;
    }
    if (hasil && kanan.isConnected && pilih === kode) await lihat(app, kanan);
  });
}

// What adding a held code inserts, and what the library now holds under it.
function htmlVersiLain(d) {
  const l = d.pustaka_lain;
  if (!l) return "";
  const harga = l.hs == null ? "" : ", " + rpSatuan(l.hs) + " per " + l.satuan;
  return `<p class="peringatan versi-lain">${esc("Yang ditambahkan adalah analisa proyek ini (di atas). Pustaka " + l.versi + " memuat versi lain: " + l.uraian + harga + ". Untuk memakainya, pilih pekerjaannya di RAB lalu Ganti AHSP dan centang “Ambil versi pustaka”.")}</p>`;
}

async function tambahkan(app, kanan, kode) {
  let bagianId = $("#caBagian", kanan).value;
  const isian = $("#caVolume", kanan);
  const teks = isian.value;
  const volume = volumeIsian(isian);
  if (volume === null) return;
  if (!bagianId) bagianId = (await app.ubah("bagian.tambah", { nama: "Pekerjaan" }))?.id;
  try {
    await app.ubah("item.tambah", { bagian_id: bagianId, kode, volume });
  } catch (e) {
    tandaiSalah(isian);
    throw e;
  }
  toast("Ditambahkan ke RAB. Jumlah total sekarang " + rp(app.status?.total) + ".");
  // The added volume is done with; what is typed from here on is the next one.
  if (isian.value === teks) isian.value = "";
  const diTombol = document.activeElement === $("#caTambah", kanan);
  if (kanan.isConnected && pilih === kode) {
    await lihat(app, kanan);
    if (diTombol) $("#caTambah", kanan)?.focus();
  }
}
