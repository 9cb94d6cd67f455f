// Choosing an analysis: the clickable result list of a search answer, shared
// by the search screen, the replacement dialog and the model screen, and the
// dialog that adds a work item from an analysis.

import { $, esc, rpSatuan, dialog, debounce, tiketTerbaru, tagStatus, perEdisi, volumeIsian, tandaiSalah } from "../util.js";

const JEDA_CARI = 180;
const BATAS_DIALOG = 80;

const CONTOH_CARI = {
  ck: ["beton k-250", "bata merah 1:4", "plesteran", "cat tembok"],
  bm: ["galian biasa", "laston lapis aus", "lapis fondasi agregat kelas A"],
  sda: ["galian tanah", "pasangan batu 1:4", "bronjong", "beton f'c 20"],
};

function ajakan(app) {
  const contoh = perEdisi(app, { ...CONTOH_CARI, netral: null });
  const akhir = contoh ? "mis. " + contoh.map((c) => "\u201c" + c + "\u201d").join(", ") : "atau kodenya";
  return "Ketik nama pekerjaan, " + akhir + ".";
}

const JUDUL_HARGA_0 = "Ada komponen berharga 0 — harga satuan ini belum lengkap; lengkapi di Harga dasar";

// The mark of an analysis priced with some line at Rp 0, as the project's
// analysis list has it; nothing for a whole price.
export function tagHarga0(lengkap) {
  return lengkap === false ? ` <span class="tag nol" title="${esc(JUDUL_HARGA_0)}">ada harga 0</span>` : "";
}

function tagSumber(sumber) {
  if (!sumber || sumber === "pupr") return "";
  const teks = sumber === "perusahaan" ? "pustaka perusahaan" : "analisa sendiri";
  return `<span class="tag sendiri">${esc(teks)}</span>`;
}

// A code the project already holds inserts the project's copy, which the row
// shows; the mark says so, and whether the library now holds another version.
function tagProyek(h) {
  if (!h.di_proyek) return "";
  const asal = h.versi_asal ? " (dari " + h.versi_asal + ")" : "";
  let html = ` <span class="tag di-proyek" title="${esc("Yang ditambahkan: analisa proyek ini" + asal)}">${esc("di proyek" + asal)}</span>`;
  const l = h.pustaka_lain;
  if (l) {
    const judul = "Pustaka " + l.versi + ": " + l.uraian + (l.hs == null ? "" : ", " + rpSatuan(l.hs) + " per " + l.satuan) +
      ". Ambil lewat Ganti AHSP.";
    html += ` <span class="tag versi-lain" title="${esc(judul)}">${esc("pustaka " + l.versi + " punya versi lain")}</span>`;
  }
  return html;
}

// The list markup of a search answer (or the prompt when there is none);
// every row carries its code in data-kode.
// Sibling analyses share a long start ("Pemasangan 1 m2 Plesteran 1SP : 3PP
// Tebal …") and differ in their last words, which a row cut to two lines
// hides: past this many shared characters the row also shows its own tail.
const AWAL_SAMA_MIN = 30;
// A neighbour sharing at least this much is the same kind of work: the tail
// also shows where the row parts from it.
const AWAL_SEJENIS_MIN = 15;

function panjangAwalSama(a, b) {
  const n = Math.min(a.length, b.length);
  let i = 0;
  while (i < n && a[i] === b[i]) i++;
  // Back to the start of a word, and one word more, so that the tail reads
  // as words with what it is about ("Tebal 20mm", not "20mm").
  while (i > 0 && !/\s/.test(a[i - 1])) i--;
  while (i > 0 && /\s/.test(a[i - 1])) i--;
  while (i > 0 && !/\s/.test(a[i - 1])) i--;
  return i;
}

// For each description, the part that tells it from both neighbours in the
// list that share its long start, or "" when its start already does.
export function ekorPembeda(uraian) {
  return uraian.map((u, i) => {
    const sama = [uraian[i - 1], uraian[i + 1]]
      .filter((x) => x !== undefined)
      .map((x) => panjangAwalSama(u, x))
      .filter((n) => n >= AWAL_SEJENIS_MIN);
    if (!sama.some((n) => n >= AWAL_SAMA_MIN)) return "";
    const awal = Math.min(...sama);
    return awal < u.length ? u.slice(awal).trim() : "";
  });
}

// Analyses the annex prints and the library leaves out, matched by code or
// words: shown apart and never selectable, with why and the page, so that
// the estimator prices the work as an own analysis.
function htmlTakDisajikan(r) {
  const daftar = Array.isArray(r.tak_disajikan) ? r.tak_disajikan : [];
  if (!daftar.length) return "";
  let html = `<div class="tak-disajikan" aria-label="Tidak disajikan di pustaka">`;
  for (const t of daftar) {
    const letak = t.sumber + (t.halaman == null ? ", halaman tidak tercatat" : ", hlm. " + t.halaman);
    html +=
      `<div class="hasil-tak" data-kode-tak="${esc(t.kode)}">` +
      `<span class="h-kode">${esc(t.kode)}</span>` +
      `<span class="h-teks"><span class="h-uraian">${esc(t.uraian || t.kode)}</span>` +
      `<span class="h-ket"><span class="tag tag-tak">Tidak disajikan</span> ${esc(t.alasan + " (" + letak + ")")}</span></span></div>`;
  }
  const lebih = (Number(r.tak_disajikan_jumlah) || 0) - daftar.length;
  if (lebih > 0) html += `<p class="hint">${esc(lebih + " lagi tidak disajikan. Perjelas kata kunci.")}</p>`;
  return html + `</div>`;
}

export function htmlHasil(r, pilih, app) {
  if (!r) return `<p class="hint hasil-ajak">${esc(ajakan(app))}</p>`;
  const hasil = Array.isArray(r.hasil) ? r.hasil : [];
  const tak = htmlTakDisajikan(r);
  // With nothing served the note only repeats what the left-out rows say.
  if (!hasil.length && tak) return tak;
  let html = r.catatan ? `<p class="catatan-cari">${esc(r.catatan)}</p>` : "";
  if (!hasil.length) return html + `<p class="hint hasil-kosong">Tidak ada AHSP yang cocok.</p>`;
  html += `<div class="daftar-hasil" role="listbox">`;
  const ekor = ekorPembeda(hasil.map((h) => String(h.uraian ?? "")));
  for (const [i, h] of hasil.entries()) {
    // A price with lines at Rp 0 is marked as the project's analysis list marks it: it is not yet the work's price.
    const harga =
      h.hs === null || h.hs === undefined
        ? ""
        : h.lengkap === false
          ? `<b class="belum" title="${esc(JUDUL_HARGA_0)}">${esc(rpSatuan(h.hs))}</b>`
          : `<b>${esc(rpSatuan(h.hs))}</b>`;
    const kanan = harga + `<small>${esc("per " + (h.satuan ?? ""))}</small>`;
    html +=
      `<div class="hasil${h.kode === pilih ? " on" : ""}" role="option" tabindex="-1" data-kode="${esc(h.kode)}" aria-selected="${h.kode === pilih}">` +
      `<span class="h-kode">${esc(h.kode)}</span>` +
      `<span class="h-teks"><span class="h-uraian" title="${esc(h.uraian)}">${esc(h.uraian)}</span>` +
      (ekor[i] ? `<span class="h-beda" title="${esc(h.uraian)}">${esc("… " + ekor[i])}</span>` : "") +
      `<span class="h-ket">${esc(h.divisi ?? "")} ${tagStatus(h)} ${tagSumber(h.sumber)}${tagHarga0(h.lengkap)}${tagProyek(h)}</span></span>` +
      `<span class="h-harga">${kanan}</span></div>`;
  }
  html += `</div>`;
  const jumlah = Number(r.jumlah) || 0;
  if (jumlah > hasil.length)
    html += `<p class="hint hasil-lebih">${esc("Ditampilkan " + hasil.length + " dari " + jumlah + ". Perjelas kata kunci.")}</p>`;
  return html + tak;
}

// Marks the chosen row of a drawn list without drawing it again.
export function tandaiHasil(wadah, kode) {
  for (const el of wadah.querySelectorAll(".hasil[data-kode]")) {
    const on = el.dataset.kode === kode;
    el.classList.toggle("on", on);
    el.setAttribute("aria-selected", String(on));
  }
}

export function opsiBagian(bagian, pilih) {
  return bagian
    .map((b) => `<option value="${esc(b.id)}"${b.id === pilih ? " selected" : ""}>${esc(b.no + ". " + b.nama)}</option>`)
    .join("");
}

function teksPekerjaan(item) {
  return item.uraian + (item.kode ? " (" + item.kode + ")" : "");
}

// Answers the new item's id, {ganti: code} when the selected line is to take
// the chosen analysis instead, or null when cancelled.
export async function dialogTambahAhsp(app, bagian, bagianAwal, terpilih) {
  let pilih = null;
  let hasil = null; // the search answer drawn now
  let idBaru = null;

  const catatanGanti = terpilih
    ? `<p class="hint catatan-ganti">Atau <b>ganti</b> AHSP pekerjaan yang sedang dipilih: <b>${esc(teksPekerjaan(terpilih))}</b> — tidak menambah pekerjaan baru.</p>`
    : "";
  const isi =
    `<input type="search" id="taCari" class="cari-lebar" placeholder="Cari uraian atau kode AHSP" autocomplete="off">` +
    `<div id="taHasil" class="wadah-hasil pendek">${htmlHasil(null, null, app)}</div>` +
    `<div class="isian-2">` +
    `<label class="isian"><span>Masuk ke bagian</span><select id="taBagian">${opsiBagian(bagian, bagianAwal)}</select></label>` +
    `<label class="isian"><span>Volume</span><input type="text" id="taVolume" inputmode="decimal" placeholder="0" autocomplete="off"></label>` +
    `</div>` +
    `<p class="info-pilih" id="taInfo">Pilih satu AHSP dari daftar (klik dua kali untuk langsung menambah).</p>` +
    catatanGanti;

  const tombol = [{ label: "Batal", nilai: null }];
  if (terpilih) tombol.push({ label: "Ganti pekerjaan terpilih", nilai: "ganti", kirim: true });
  tombol.push({ label: "Tambahkan", nilai: "tambah", utama: true });

  const nilai = await dialog({
    judul: "Tambah pekerjaan dari AHSP",
    isi,
    lebar: true,
    tombol,
    siap(kotak) {
      const cari = $("#taCari", kotak);
      const wadah = $("#taHasil", kotak);
      const info = $("#taInfo", kotak);
      const tiketCari = tiketTerbaru();
      const jalankanCari = debounce(async () => {
        const q = cari.value;
        const terbaru = tiketCari();
        if (!q.trim()) {
          hasil = null;
          wadah.innerHTML = htmlHasil(null, pilih, app);
          return;
        }
        let r;
        try {
          r = await app.baca("ahsp.cari", { q, batas: BATAS_DIALOG });
        } catch {
          return; // the notice was shown; the list keeps its content
        }
        if (!terbaru()) return;
        hasil = r;
        if (wadah.isConnected) wadah.innerHTML = htmlHasil(hasil, pilih, app);
      }, JEDA_CARI);
      cari.addEventListener("input", jalankanCari);
      wadah.addEventListener("click", (e) => {
        const el = e.target instanceof Element ? e.target.closest(".hasil[data-kode]") : null;
        if (!el) return;
        pilih = el.dataset.kode;
        tandaiHasil(wadah, pilih);
        const h = (hasil?.hasil ?? []).find((x) => x.kode === pilih);
        info.innerHTML = `<b>${esc(pilih)}</b> ${esc((h?.uraian ?? "") + " · satuan " + (h?.satuan ?? ""))}`;
        if (h?.pustaka_lain)
          info.innerHTML += `<br><span class="versi-lain">${esc("Yang ditambahkan analisa proyek ini" + (h.versi_asal ? " (dari pustaka " + h.versi_asal + ")" : "") + ". Pustaka " + h.pustaka_lain.versi + " memuat versi lain: " + h.pustaka_lain.uraian + (h.pustaka_lain.hs == null ? "" : ", " + rpSatuan(h.pustaka_lain.hs)) + " — ambil lewat Ganti AHSP pada pekerjaannya.")}</span>`;
        info.classList.remove("galat-teks");
      });
      wadah.addEventListener("dblclick", (e) => {
        if (e.target instanceof Element && e.target.closest(".hasil[data-kode]")) $(".modal-kaki .utama", kotak).click();
      });
    },
    async kirim(kotak, b) {
      const info = $("#taInfo", kotak);
      if (!pilih) {
        info.textContent = "Pilih AHSP dulu.";
        info.classList.add("galat-teks");
        return false;
      }
      if (b.nilai === "ganti") return true;
      const bagianId = $("#taBagian", kotak).value;
      if (!bagianId) return false;
      const isian = $("#taVolume", kotak);
      const volume = volumeIsian(isian);
      if (volume === null) return false;
      try {
        const r = await app.ubah("item.tambah", { bagian_id: bagianId, kode: pilih, volume });
        idBaru = r?.id ?? null;
      } catch {
        tandaiSalah(isian);
        return false;
      }
      return true;
    },
  });
  if (nilai === "ganti") return { ganti: pilih };
  if (nilai === "tambah") return idBaru;
  return null;
}
