// The technical-specification (RKS) screen: the project's clauses in order,
// each with its work items; the title and text of one clause with a preview
// of its markup; and the work items that belong to no clause. The clause
// markup renderer is shared with the printed document.

import { $, $$, esc, ikon, dialog, konfirmasi, pesanGalat } from "../util.js";
import { bukaUjiMutu } from "./uji-mutu.js";

// ---------------------------------------------------------------- clause markup

const AWAL_SUBJUDUL = "## ";
const AWAL_BUTIR = "- ";

// The blocks of a clause text: subheadings, bullet lists (consecutive bullet
// lines form one list) and paragraphs; blank lines are skipped.
export function uraiNaskah(teks) {
  const blok = [];
  for (const mentah of String(teks ?? "").split("\n")) {
    const baris = mentah.trim();
    if (!baris) continue;
    if (baris.startsWith(AWAL_SUBJUDUL)) blok.push({ jenis: "subjudul", teks: baris.slice(AWAL_SUBJUDUL.length) });
    else if (baris.startsWith(AWAL_BUTIR)) {
      const akhir = blok[blok.length - 1];
      const butir = baris.slice(AWAL_BUTIR.length);
      if (akhir?.jenis === "daftar") akhir.butir.push(butir);
      else blok.push({ jenis: "daftar", butir: [butir] });
    } else blok.push({ jenis: "paragraf", teks: baris });
  }
  return blok;
}

// The clause text as DOM nodes; every text goes in as text, never as markup.
export function susunNaskah(teks, doc = document) {
  const hasil = doc.createDocumentFragment();
  const unsur = (tag, isi) => {
    const el = doc.createElement(tag);
    el.textContent = isi;
    return el;
  };
  for (const b of uraiNaskah(teks)) {
    if (b.jenis === "subjudul") hasil.append(unsur("h4", b.teks));
    else if (b.jenis === "paragraf") hasil.append(unsur("p", b.teks));
    else {
      const ul = doc.createElement("ul");
      for (const t of b.butir) ul.append(unsur("li", t));
      hasil.append(ul);
    }
  }
  return hasil;
}

// The same rendering as HTML text for the printed document, every text escaped.
export function htmlNaskah(teks) {
  return uraiNaskah(teks)
    .map((b) => {
      if (b.jenis === "subjudul") return `<h4>${esc(b.teks)}</h4>`;
      if (b.jenis === "paragraf") return `<p>${esc(b.teks)}</p>`;
      return `<ul>${b.butir.map((t) => `<li>${esc(t)}</li>`).join("")}</ul>`;
    })
    .join("");
}

// ---------------------------------------------------------------- screen

const TANPA_PASAL = ""; // the list entry of the items without a clause
const PILIH_OTOMATIS = "__otomatis";
// The quality-test plan belongs to the road and water editions.
const EDISI_UJI_MUTU = new Set(["bm", "sda"]);
const BANTU_MARKUP = 'Baris "## " menjadi subjudul, baris "- " butir daftar, baris lain paragraf.';

// Kept while the program runs, so that the screen reopens on the same clause.
let pilihan = null;

function judulPasal(p) {
  return "Pasal " + p.nomor + ". " + p.judul;
}

function keteranganPasal(p) {
  const bagian = [p.item.length ? p.item.length + " pekerjaan" : "belum ada pekerjaan"];
  bagian.push(p.bawaan ? "naskah bawaan" : "pasal sendiri");
  if (p.diubah) bagian.push("diubah");
  return bagian.join(" · ");
}

function barisDaftar(p, aktif) {
  return (
    `<button type="button" class="hasil${aktif ? " on" : ""}" data-pasal="${esc(p.id)}" role="option" aria-selected="${aktif}">` +
    `<span class="h-kode">Pasal ${esc(p.nomor)}</span>` +
    `<span class="h-teks"><span class="h-uraian">${esc(p.judul)}</span><span class="h-ket">${esc(keteranganPasal(p))}</span></span>` +
    `<span></span></button>`
  );
}

function htmlDaftar(d, pilih) {
  const baris = d.pasal.map((p) => barisDaftar(p, p.id === pilih));
  if (!d.pasal.length) baris.push(`<p class="hint hasil-ajak">Belum ada pasal. Susun dari RAB untuk mengambil pasal sesuai jenis pekerjaan.</p>`);
  if (d.tanpa_pasal.length)
    baris.push(
      `<button type="button" class="hasil${pilih === TANPA_PASAL ? " on" : ""}" data-pasal="" role="option" aria-selected="${pilih === TANPA_PASAL}">` +
        `<span class="h-kode">${ikon("alert", 14)}</span>` +
        `<span class="h-teks"><span class="h-uraian">Pekerjaan tanpa pasal</span><span class="h-ket">${esc(d.tanpa_pasal.length + " pekerjaan")}</span></span>` +
        `<span></span></button>`,
    );
  return baris.join("");
}

function pilihanItem(item, pasalId) {
  if (item.otomatis) return PILIH_OTOMATIS;
  return pasalId ?? "";
}

function tabelItem(d, daftar, pasalId) {
  if (!daftar.length) return `<p class="hint">Belum ada pekerjaan RAB di pasal ini.</p>`;
  const opsi = (nilai) =>
    [
      [PILIH_OTOMATIS, "— otomatis —"],
      ["", "(tidak masuk pasal)"],
      ...d.pasal.map((p) => [p.id, judulPasal(p)]),
    ]
      .map(([v, t]) => `<option value="${esc(v)}"${v === nilai ? " selected" : ""}>${esc(t)}</option>`)
      .join("");
  return (
    `<table class="tabel tabel-rks"><thead><tr><th style="width:64px">No</th><th>Uraian pekerjaan</th><th>Bagian</th>` +
    `<th style="width:280px">Pasal</th></tr></thead><tbody>` +
    daftar
      .map(
        (i) =>
          `<tr data-item="${esc(i.id)}"><td>${esc(i.no)}</td>` +
          `<td><button type="button" class="tautan" data-buka-item="${esc(i.id)}" title="Buka di RAB">${esc(i.uraian)}</button>` +
          (i.kode ? ` <span class="tag kode">${esc(i.kode)}</span>` : "") +
          `</td><td>${esc(i.bagian)}</td>` +
          `<td><select data-pasang="${esc(i.id)}" aria-label="${esc("Pasal untuk " + i.uraian)}">${opsi(pilihanItem(i, pasalId))}</select></td></tr>`,
      )
      .join("") +
    `</tbody></table>`
  );
}

function htmlRinciPasal(d, p, posisi) {
  const pertama = posisi === 0;
  const terakhir = posisi === d.pasal.length - 1;
  return (
    `<div class="layar-kepala"><div><h1>${esc("Pasal " + p.nomor)}</h1><p>${esc(keteranganPasal(p))}</p></div></div>` +
    `<div class="baris-tombol">` +
    `<button type="button" class="btn btn-ikon-saja" data-aksi="naik" title="Naikkan pasal" aria-label="Naikkan pasal"${pertama ? " disabled" : ""}>${ikon("arrow-up", 16)}</button>` +
    `<button type="button" class="btn btn-ikon-saja" data-aksi="turun" title="Turunkan pasal" aria-label="Turunkan pasal"${terakhir ? " disabled" : ""}>${ikon("arrow-down", 16)}</button>` +
    (p.bawaan
      ? `<button type="button" class="btn" data-aksi="kembalikan"${p.diubah ? "" : " disabled"}>${ikon("undo", 16)}Kembalikan naskah bawaan</button>`
      : "") +
    `<button type="button" class="btn bahaya" data-aksi="hapus">${ikon("trash", 16)}Hapus pasal</button></div>` +
    `<label class="isian"><span>Judul pasal</span><input type="text" id="rksJudul" value="${esc(p.judul)}" autocomplete="off"></label>` +
    `<div class="rks-sunting">` +
    `<label class="isian"><span>Naskah pasal</span><textarea id="rksIsi" rows="20" spellcheck="false">${esc(p.isi)}</textarea><small>${esc(BANTU_MARKUP)}</small></label>` +
    `<div class="isian"><span>Pratinjau</span><div class="rks-pratinjau" id="rksPratinjau"></div></div>` +
    `</div>` +
    `<h2 class="rks-subjudul">Pekerjaan terkait dalam RAB</h2>` +
    tabelItem(d, p.item, p.id)
  );
}

function htmlRinciTanpaPasal(d) {
  return (
    `<div class="layar-kepala"><div><h1>Pekerjaan tanpa pasal</h1>` +
    `<p>Pekerjaan yang tidak masuk pasal mana pun. Pilih pasalnya, atau susun RKS dari RAB untuk menambahkan pasal yang diperlukan.</p></div></div>` +
    tabelItem(d, d.tanpa_pasal, null)
  );
}

function htmlKosong(d) {
  return (
    `<div class="kosong">${ikon("file-text", 32)}<h2>Spesifikasi teknis belum disusun</h2>` +
    `<p>${esc(
      d.tanpa_pasal.length
        ? "Pasal diambil dari naskah bawaan sesuai jenis pekerjaan di RAB; " + d.tanpa_pasal.length + " pekerjaan menunggu pasalnya."
        : "Isi RAB lebih dahulu, lalu susun pasal dari jenis pekerjaannya.",
    )}</p>` +
    `<button type="button" class="btn utama" data-cmd="rks:susun">${ikon("list-plus", 16)}Susun RKS dari RAB</button></div>`
  );
}

function isiProps(app, d) {
  const baris = [
    ["Jumlah pasal", String(d.pasal.length)],
    ["Pekerjaan tanpa pasal", String(d.tanpa_pasal.length)],
    ["Pasal bawaan belum dipakai", String(d.naskah_tersedia.length)],
    ["Naskah", d.versi || "–"],
  ];
  app.props(`<dl class="dl pilih-teks">${baris.map(([a, b]) => `<dt>${esc(a)}</dt><dd>${esc(b)}</dd>`).join("")}</dl>`);
}

async function dialogTambah(app, d) {
  const opsi =
    `<option value="">— pasal sendiri —</option>` +
    d.naskah_tersedia.map((n) => `<option value="${esc(n.kunci)}">${esc(n.judul)}</option>`).join("");
  let id = null;
  await dialog({
    judul: "Tambah pasal",
    lebar: true,
    isi:
      `<label class="isian"><span>Pasal dari naskah bawaan</span><select id="rksTNaskah">${opsi}</select>` +
      `<small>Pilih pasal naskah bawaan yang belum ada, atau tulis pasal sendiri di bawah.</small></label>` +
      `<label class="isian"><span>Judul pasal sendiri</span><input type="text" id="rksTJudul" autocomplete="off"></label>` +
      `<label class="isian"><span>Naskah</span><textarea id="rksTIsi" rows="8" spellcheck="false"></textarea><small>${esc(BANTU_MARKUP)}</small></label>` +
      `<p class="galat-teks" id="rksTGalat" role="alert"></p>`,
    tombol: [
      { label: "Batal", nilai: null },
      { label: "Tambah", nilai: "ok", utama: true },
    ],
    siap(kotak) {
      const naskah = $("#rksTNaskah", kotak);
      const sendiri = () => {
        const pakai = naskah.value === "";
        $("#rksTJudul", kotak).disabled = !pakai;
        $("#rksTIsi", kotak).disabled = !pakai;
      };
      naskah.addEventListener("change", sendiri);
      sendiri();
    },
    async kirim(kotak) {
      const kunci = $("#rksTNaskah", kotak).value;
      const judul = $("#rksTJudul", kotak).value;
      if (!kunci && !judul.trim()) {
        $("#rksTGalat", kotak).textContent = "Pilih pasal dari naskah bawaan atau tulis judul pasal sendiri.";
        return false;
      }
      const args = kunci ? { kunci } : { judul, isi: $("#rksTIsi", kotak).value };
      try {
        id = (await app.ubah("rks.tambah", args))?.id ?? null;
      } catch (e) {
        $("#rksTGalat", kotak).textContent = pesanGalat(e);
        return false;
      }
      return true;
    },
  });
  return id;
}

export async function tampil(area, app) {
  let d = await app.baca("rks.daftar");

  const muat = async () => {
    d = await app.baca("rks.daftar");
    gambar();
  };
  // Every write goes through `ubah` (status bar and undo) and then reloads the list.
  const tulis = async (nama, args) => {
    try {
      await app.ubah(nama, args);
    } catch {
      return false; // already shown as a notice
    }
    await muat();
    return true;
  };

  const gambarDaftar = () => {
    const daftar = $("#rksDaftar", area);
    if (daftar) daftar.innerHTML = htmlDaftar(d, pilihan);
  };

  const gambarRinci = () => {
    const kanan = $("#rksRinci", area);
    const posisi = d.pasal.findIndex((p) => p.id === pilihan);
    if (pilihan === null) kanan.innerHTML = htmlKosong(d);
    else if (posisi >= 0) {
      kanan.innerHTML = htmlRinciPasal(d, d.pasal[posisi], posisi);
      $("#rksPratinjau", kanan).replaceChildren(susunNaskah(d.pasal[posisi].isi));
    } else kanan.innerHTML = htmlRinciTanpaPasal(d);
  };

  const gambar = () => {
    if (!d.pasal.some((p) => p.id === pilihan) && !(pilihan === TANPA_PASAL && d.tanpa_pasal.length))
      pilihan = d.pasal[0]?.id ?? null;
    const susun = d.pasal.length ? "Lengkapi dari RAB" : "Susun RKS dari RAB";
    area.innerHTML =
      `<div class="dua-panel layar-rks">` +
      `<section class="panel-kiri">` +
      `<div class="kepala-cari"><div class="baris-tag"><h1 class="judul-lihat">Spesifikasi teknis</h1>` +
      (d.versi ? `<span class="tag kode" title="Versi naskah bawaan">${esc(d.versi)}</span>` : "") +
      `</div><div class="baris-tombol">` +
      `<button type="button" class="btn utama" data-cmd="rks:susun">${ikon("list-plus", 16)}${esc(susun)}</button>` +
      `<button type="button" class="btn" data-aksi="tambah">${ikon("plus", 16)}Tambah pasal</button>` +
      (EDISI_UJI_MUTU.has(app.info?.edisi?.id) ? `<button type="button" class="btn" data-aksi="mutu">${ikon("flask", 16)}Rencana uji mutu</button>` : "") +
      `</div></div>` +
      `<div id="rksDaftar" class="wadah-hasil" role="listbox" aria-label="Daftar pasal"></div>` +
      `<div id="rksCatatan" class="kaki-cari hint">${esc(d.catatan ?? "")}</div>` +
      `</section>` +
      `<section class="panel-kanan" id="rksRinci"></section></div>`;
    gambarDaftar();
    gambarRinci();
    isiProps(app, d);
  };

  const pasalTerpilih = () => d.pasal.find((p) => p.id === pilihan) ?? null;

  // Title and text save when the field is left; the list follows without
  // redrawing the editor, so the focus stays where the user moved it.
  const simpanPasal = async (kunci, nilai) => {
    const p = pasalTerpilih();
    if (!p) return;
    try {
      await app.ubah("rks.ubah", { id: p.id, [kunci]: nilai });
    } catch {
      // Already shown as a notice; a refused title goes back to the stored one.
      const judul = $("#rksJudul", area);
      if (kunci === "judul" && judul && pilihan === p.id) judul.value = judul.defaultValue = p.judul;
      return;
    }
    p[kunci] = kunci === "judul" ? nilai.trim() : nilai.trimEnd();
    p.diubah = true;
    gambarDaftar();
    // The user may have moved to another clause while this one was saved.
    if (pilihan !== p.id) return;
    const judul = $("#rksJudul", area);
    if (kunci === "judul" && judul) judul.defaultValue = p.judul;
    const tombol = $('[data-aksi="kembalikan"]', area);
    if (tombol) tombol.disabled = false;
  };

  const aksi = {
    mutu: () => bukaUjiMutu(app),
    tambah: async () => {
      const id = await dialogTambah(app, d);
      if (!id) return;
      pilihan = id;
      await muat();
    },
    naik: () => tulis("rks.pindah", { id: pilihan, arah: -1 }),
    turun: () => tulis("rks.pindah", { id: pilihan, arah: 1 }),
    kembalikan: async () => {
      const p = pasalTerpilih();
      if (!p) return;
      const ya = await konfirmasi(
        "Kembalikan naskah bawaan",
        `Judul dan naskah ${judulPasal(p)} diganti dengan naskah bawaan; perubahan Anda pada pasal ini hilang.`,
        "Kembalikan",
      );
      if (ya) await tulis("rks.kembalikan", { id: p.id });
    },
    hapus: async () => {
      const p = pasalTerpilih();
      if (!p) return;
      const ya = await konfirmasi(
        "Hapus pasal",
        `${judulPasal(p)} dihapus. Pekerjaan yang dipilihkan ke pasal ini kembali mengikuti pasal otomatis.`,
        "Hapus",
        true,
      );
      if (ya) await tulis("rks.hapus", { id: p.id });
    },
  };

  area.addEventListener("click", (e) => {
    const t = e.target instanceof Element ? e.target : null;
    if (!t) return;
    const baris = t.closest("[data-pasal]");
    if (baris) {
      pilihan = baris.dataset.pasal;
      gambarDaftar();
      gambarRinci();
      return;
    }
    const item = t.closest("[data-buka-item]");
    if (item) {
      app.buka("rab", { pilih: { jenis: "item", id: item.dataset.bukaItem } });
      return;
    }
    const tombol = t.closest("button[data-aksi]");
    if (tombol && !tombol.disabled) aksi[tombol.dataset.aksi]?.();
  });
  area.addEventListener("input", (e) => {
    if (e.target instanceof HTMLTextAreaElement && e.target.id === "rksIsi")
      $("#rksPratinjau", area)?.replaceChildren(susunNaskah(e.target.value));
  });
  area.addEventListener("change", (e) => {
    const el = e.target;
    if (!(el instanceof HTMLElement)) return;
    if (el.id === "rksJudul") simpanPasal("judul", el.value);
    else if (el.id === "rksIsi") simpanPasal("isi", el.value);
    else if (el.dataset.pasang !== undefined) {
      const v = el.value;
      tulis("rks.pasang", { item_id: el.dataset.pasang, pasal_id: v === PILIH_OTOMATIS ? null : v });
    }
  });

  gambar();
  // Keyboard: arrows move through the clause list.
  area.addEventListener("keydown", (e) => {
    const t = e.target instanceof Element ? e.target.closest("#rksDaftar [data-pasal]") : null;
    if (!t || (e.key !== "ArrowDown" && e.key !== "ArrowUp")) return;
    const semua = $$("#rksDaftar [data-pasal]", area);
    const i = semua.indexOf(t) + (e.key === "ArrowDown" ? 1 : -1);
    if (i < 0 || i >= semua.length) return;
    e.preventDefault();
    pilihan = semua[i].dataset.pasal;
    gambarDaftar();
    gambarRinci();
    $$("#rksDaftar [data-pasal]", area)[i]?.focus();
  });
}
