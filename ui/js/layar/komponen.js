// Component tables of an analysis: the full table grouped by kind (read-only
// or with editable coefficients) and the short summary of the property panel.
// Every figure is the engine's; this file only groups and sums for display.

import { esc, rpn, rpSen, rpSatuan, ang, isian, koefTampil } from "../util.js";
import { kodeCetak } from "../cetak/bantu.js";

// kind, group heading, short label
export const KELOMPOK = [
  ["A", "Tenaga kerja", "Upah"],
  ["B", "Bahan", "Bahan"],
  ["C", "Peralatan", "Alat"],
];

export function labelJenis(j) {
  const k = KELOMPOK.find((x) => x[0] === j);
  return k ? k[2] : String(j ?? "");
}

const nol = (v) => (Number.isFinite(Number(v)) ? Number(v) : 0);

function daftarKomponen(d) {
  return Array.isArray(d?.komponen) ? d.komponen : [];
}

function jumlahJenis(d, jenis) {
  return daftarKomponen(d)
    .filter((k) => k.jenis === jenis)
    .reduce((a, k) => a + nol(k.jumlah), 0);
}

function teksRhs(d) {
  return Number(d?.rhs) > 0 ? " dibulatkan " + rpn(d.rhs) : "";
}

// The table; with `ubah` the coefficients are entry fields (data-i = the
// component's position in the analysis) and each row has a delete button.
export function tabelKomponen(d, ubah = false) {
  const semua = daftarKomponen(d);
  if (!semua.length) return `<p class="hint komp-kosong">Belum ada komponen.</p>`;
  const kolom = ubah ? 7 : 6;
  let no = 0;
  const badan = KELOMPOK.map(([jenis, judul]) => {
    const isi = semua.map((k, i) => [k, i]).filter(([k]) => k.jenis === jenis);
    if (!isi.length && !ubah) return "";
    const baris = isi
      .map(([k, i]) => {
        no += 1;
        const tanpa = k.tanpa_harga || !(nol(k.harga) > 0);
        const harga = tanpa ? `<span class="galat-teks">belum berharga</span>` : esc(rpSatuan(k.harga));
        // The engine says why; a price typed later clears it on the next redraw.
        const alasan = tanpa && k.alasan_tanpa_harga ? `<div class="alasan-tanpa-harga">${esc(k.alasan_tanpa_harga)}</div>` : "";
        const koef = ubah
          ? `<input type="text" inputmode="decimal" class="isian-koef" data-i="${i}" data-kode="${esc(k.kode)}" value="${esc(isian(k.koef))}" aria-label="${esc("Koefisien " + k.nama)}">`
          : esc(koefTampil(k.koef));
        return (
          `<tr${tanpa ? ' class="tanpa-harga"' : ""}><td class="angka">${no}</td><td>${esc(k.nama)}<div class="kode-kecil">${esc(kodeCetak(k.kode))}</div>${alasan}</td>` +
          `<td>${esc(k.satuan)}</td><td class="angka">${koef}</td><td class="angka">${harga}</td>` +
          `<td class="angka">${esc(rpSen(k.jumlah))}</td>` +
          (ubah ? `<td><button type="button" class="btn-x" data-hapus-komp="${i}" title="Hapus komponen" aria-label="Hapus komponen">×</button></td>` : "") +
          `</tr>`
        );
      })
      .join("");
    return (
      `<tr class="grup"><td colspan="${kolom}">${esc(judul)}</td></tr>` +
      baris +
      `<tr class="subjumlah"><td></td><td colspan="4">${esc("Jumlah " + judul.toLowerCase())}</td>` +
      `<td class="angka">${esc(rpSen(jumlahJenis(d, jenis)))}</td>${ubah ? "<td></td>" : ""}</tr>`
    );
  }).join("");
  const kaki = (label, nilai, kelas = "") =>
    `<tr class="${kelas}"><td></td><td colspan="4">${esc(label)}</td><td class="angka">${esc(rpSen(nilai))}</td>${ubah ? "<td></td>" : ""}</tr>`;
  return (
    `<table class="tabel tabel-komp"><thead><tr><th class="angka">No</th><th>Uraian</th><th>Satuan</th>` +
    `<th class="angka">Koefisien</th><th class="angka">Harga satuan</th><th class="angka">Jumlah</th>${ubah ? "<th></th>" : ""}</tr></thead>` +
    `<tbody>${badan}</tbody><tfoot>` +
    kaki("Jumlah upah, bahan, dan alat", d.dasar) +
    kaki("Biaya umum dan keuntungan " + ang(d.oh_persen) + "%", d.oh) +
    kaki("Harga satuan pekerjaan per " + (d.satuan ?? "") + teksRhs(d), d.hs, "total") +
    `</tfoot></table>`
  );
}

export function ringkasKomponen(d) {
  const baris = [
    ["Upah", jumlahJenis(d, "A")],
    ["Bahan", jumlahJenis(d, "B")],
    ["Alat", jumlahJenis(d, "C")],
    ["BU&K " + ang(d?.oh_persen) + "%", d?.oh],
  ];
  return (
    `<table class="ringkas-komp">` +
    baris.map(([a, b]) => `<tr><td>${esc(a)}</td><td class="angka">${esc("Rp " + rpSen(b))}</td></tr>`).join("") +
    `<tr class="hsp"><td>${esc("HSP" + teksRhs(d))}</td><td class="angka"><b>${esc("Rp " + rpSen(d?.hs))}</b></td></tr></table>`
  );
}

// A library analysis's note names its source (circular, page) and how it was
// read; an own analysis's note is the estimator's.
export const labelCatatan = (d) => (d?.sumber === "pupr" ? "Sumber" : "Catatan");

// The note of an analysis, read-only, or "" when it has none.
export function htmlCatatan(d) {
  const t = typeof d?.catatan === "string" ? d.catatan.trim() : "";
  return t ? `<p class="catatan-analisa-pustaka pilih-teks"><b>${esc(labelCatatan(d))}:</b> ${esc(t)}</p>` : "";
}
