// The frame of the page: ribbon, navigator, property panel, status bar,
// start screen, commands and keys. It never computes project data: every
// number it shows comes from an operation answer.

import * as J from "./jembatan.js";
import { $, $$, esc, rp, pct, angTetap, toast, dialog, tanyaSimpan, pasangIsianAngka, pasangTandaGulir, pesanGalat } from "./util.js";
import { ikon } from "./ikon.js";
import { bukaPanduan, tutupPanduan, panduanTerbuka } from "./panduan.js";

// ---------------------------------------------------------------- registry

const LAYAR = {
  proyek: "layar/proyek.js",
  harga: "layar/harga.js",
  ahsp: "layar/ahsp.js",
  analisa: "layar/analisa.js",
  pustaka: "layar/pustaka.js",
  rab: "layar/rab.js",
  rekap: "layar/rekap.js",
  smkk: "layar/smkk.js",
  kebutuhan: "layar/kebutuhan.js",
  tenaga: "layar/tenaga.js",
  belanja: "layar/belanja.js",
  jadwal: "layar/jadwal.js",
  revisi: "layar/revisi.js",
  koreksi: "layar/koreksi.js",
  rks: "layar/rks.js",
  tkdn: "layar/tkdn.js",
  ifc: "layar/ifc.js",
  penampang: "layar/bm/penampang.js",
  alatbm: "layar/bm/alatbm.js",
  alatsda: "layar/sda/alat.js",
  kuantitassda: "layar/sda/kuantitas.js",
  penyesuaian: "layar/penyesuaian.js",
  laporan: "layar/laporan.js",
};

const IFC = "ifc_gedung|ifc_jalan|ifc_sda";

// [screen id, label, icon, modules]
let NAV = [
  ["Proyek", [["proyek", "Data proyek", "settings"], ["harga", "Harga dasar", "tag"]]],
  ["Analisa", [["ahsp", "Cari AHSP", "search"], ["analisa", "Analisa & HSP", "flask"], ["pustaka", "Pustaka saya", "book"]]],
  [
    "RAB",
    [
      ["rab", "RAB", "table"],
      ["rekap", "Rekap RAB", "sigma"],
      ["smkk", "Biaya SMKK", "shield"],
      ["ifc", "Model IFC", "cube", IFC],
      ["penampang", "Penampang & STA", "ruler", "penampang_sta"],
      ["kuantitassda", "Penampang & dewatering", "ruler", "penampang_sda"],
    ],
  ],
  [
    "Sumber daya",
    [
      ["kebutuhan", "Kebutuhan", "users"],
      ["tenaga", "Tenaga per minggu", "activity"],
      ["belanja", "Daftar belanja", "cart"],
      ["alatbm", "Alat berat & mobilisasi", "truck", "sewa_alat"],
      ["alatsda", "Alat & bahan di lokasi", "truck", "sewa_alat_sda"],
    ],
  ],
  ["Jadwal", [["jadwal", "Jadwal & kurva S", "chart"]]],
  ["Pemeriksaan", [["revisi", "Revisi & pagu", "stamp"], ["koreksi", "Koreksi PPK", "clipboard"]]],
  [
    "Dokumen teknis",
    [["rks", "Spesifikasi teknis", "file-text"], ["tkdn", "Perkiraan TKDN", "percent"], ["penyesuaian", "Penyesuaian harga", "sigma"]],
  ],
  ["Dokumen", [["laporan", "Laporan & cetak", "printer"]]],
];

// A button: [size "b"ig/"k"ecil, label, icon, command, shortcut]
const b = (label, ik, cmd, kunci) => ({ besar: true, label, ikon: ik, cmd, kunci });
const k = (label, ik, cmd, kunci) => ({ besar: false, label, ikon: ik, cmd, kunci });

let RIBBON = [
  {
    id: "beranda",
    label: "Beranda",
    grup: [
      {
        label: "Berkas",
        tombol: [
          b("Baru", "file-plus", "baru", "Ctrl+N"),
          b("Buka", "folder-open", "buka", "Ctrl+O"),
          k("Simpan", "save", "simpan", "Ctrl+S"),
          k("Simpan sebagai", "save-as", "simpanSebagai", "Ctrl+Shift+S"),
          k("Tutup proyek", "x", "tutup", "Ctrl+W"),
        ],
      },
      { label: "Edit", tombol: [k("Urungkan", "undo", "urungkan", "Ctrl+Z"), k("Ulangi", "redo", "ulangi", "Ctrl+Y")] },
      {
        label: "Tampilan",
        tombol: [
          k("Navigator", "sidebar-left", "toggleNav"),
          k("Panel properti", "sidebar-right", "toggleProps"),
          k("Tema terang / gelap", "moon", "tema"),
        ],
      },
      { label: "Bantuan", tombol: [b("Buku panduan", "book", "panduan", "F1"), k("Tentang aplikasi", "info", "tentang")] },
    ],
  },
  {
    id: "p1",
    label: "1 · Proyek",
    grup: [
      { label: "Data proyek", tombol: [b("Data proyek", "settings", "go:proyek")] },
      {
        label: "Harga",
        tombol: [
          b("Harga dasar", "tag", "go:harga"),
          k("Isi harga otomatis per lokasi", "tag", "hargaOtomatis"),
          k("Impor SSH / HSPK", "import", "harga:ssh"),
        ],
      },
    ],
  },
  {
    id: "p2",
    label: "2 · Analisa",
    grup: [
      { label: "AHSP", tombol: [b("Cari AHSP", "search", "go:ahsp")] },
      {
        label: "Analisa",
        tombol: [
          b("Analisa & HSP", "flask", "go:analisa"),
          k("Analisa sendiri baru", "plus", "analisaBaru"),
          k("Pustaka saya", "book", "go:pustaka"),
        ],
      },
    ],
  },
  {
    id: "p3",
    label: "3 · RAB",
    grup: [
      { label: "RAB", tombol: [b("RAB", "table", "go:rab"), b("Rekap RAB", "sigma", "go:rekap")] },
      {
        label: "Tambah",
        tombol: [
          k("Bagian pekerjaan", "folder-plus", "rab:bagian"),
          k("Pekerjaan dari AHSP", "list-plus", "rab:ahsp"),
          k("Item bebas (lumsum)", "plus", "rab:bebas"),
        ],
      },
      { label: "Ubah", tombol: [b("Ganti AHSP", "repeat", "rab:ganti")] },
      {
        label: "Kelengkapan",
        tombol: [
          b("Biaya SMKK", "shield", "go:smkk"),
          k("Back-up volume", "ruler", "rab:backup"),
          k("Impor BoQ dari Excel", "import", "rab:impor"),
        ],
      },
      { label: "Model BIM", modul: IFC, tombol: [b("Model IFC", "cube", "go:ifc")] },
      { label: "Kuantitas", modul: "penampang_sta", tombol: [b("Penampang & STA", "ruler", "go:penampang")] },
      { label: "Kuantitas", modul: "penampang_sda", tombol: [b("Penampang & dewatering", "ruler", "go:kuantitassda")] },
    ],
  },
  {
    id: "p4",
    label: "4 · Sumber daya",
    grup: [
      {
        label: "Kebutuhan",
        tombol: [b("Kebutuhan", "users", "go:kebutuhan"), b("Tenaga per minggu", "activity", "go:tenaga"), b("Daftar belanja", "cart", "go:belanja")],
      },
      { label: "Bina Marga", modul: "sewa_alat", tombol: [b("Alat berat & mobilisasi", "truck", "go:alatbm")] },
      { label: "Alat", modul: "sewa_alat_sda", tombol: [b("Alat & bahan di lokasi", "truck", "go:alatsda")] },
    ],
  },
  { id: "p5", label: "5 · Jadwal", grup: [{ label: "Jadwal", tombol: [b("Jadwal & kurva S", "chart", "go:jadwal")] }] },
  {
    id: "p6",
    label: "6 · Pemeriksaan",
    grup: [
      { label: "Revisi", tombol: [b("Revisi & pagu", "stamp", "go:revisi"), k("Simpan revisi baru", "save", "rev:baru")] },
      { label: "Koreksi", tombol: [b("Koreksi PPK", "clipboard", "go:koreksi"), k("Catatan koreksi umum", "plus", "kor:umum")] },
    ],
  },
  {
    id: "p7",
    label: "7 · Dokumen teknis",
    grup: [
      { label: "Spesifikasi", tombol: [b("Spesifikasi teknis", "file-text", "go:rks"), k("Susun RKS dari RAB", "list-plus", "rks:susun")] },
      { label: "TKDN", tombol: [b("Perkiraan TKDN", "percent", "go:tkdn")] },
      { label: "Kontrak", tombol: [b("Penyesuaian harga", "sigma", "go:penyesuaian")] },
    ],
  },
  {
    id: "lap",
    label: "Laporan",
    grup: [
      {
        label: "Dokumen perencanaan",
        tombol: [
          b("Laporan & cetak", "printer", "go:laporan"),
          k("Cetak / simpan PDF", "printer", "lap:cetak", "Ctrl+P"),
          k("Ekspor Excel", "sheet", "lap:excel"),
          k("BoQ tanpa harga (Excel)", "sheet", "lap:boq"),
        ],
      },
    ],
  },
];

// Of the Beranda tab only these need a project; every button of the other tabs does.
const BERANDA_PERLU_PROYEK = new Set(["simpan", "simpanSebagai", "tutup", "urungkan", "ulangi"]);
const PERLU_PROYEK = new Set(BERANDA_PERLU_PROYEK);
for (const t of RIBBON) if (t.id !== "beranda") for (const g of t.grup) for (const x of g.tombol) PERLU_PROYEK.add(x.cmd);

const PINTASAN = {
  "Ctrl+P": "lap:cetak",
  "Ctrl+N": "baru",
  "Ctrl+O": "buka",
  "Ctrl+S": "simpan",
  "Ctrl+Shift+S": "simpanSebagai",
  "Ctrl+W": "tutup",
  "Ctrl+Y": "ulangi",
  "Ctrl+Shift+Z": "ulangi",
};

const LEBAR_MIN = 170;
const LEBAR_MAKS = 520;
// On a window narrower than this the work area needs the navigator's room
// (the estimate's description column first): the navigator, whose screens
// are all on the ribbon too, starts hidden and follows the window across
// this width until the user shows or hides it. The property panel stays: it
// shows the selected line in full.
const JENDELA_SEMPIT = window.matchMedia("(max-width: 1439px)");
let navDipilih = false;
function navMenurutJendela() {
  if (!navDipilih) document.body.classList.toggle("hide-nav", JENDELA_SEMPIT.matches);
}
const KECIL_PER_KOLOM = 3;
const SELISIH_SAMA = 0.01;

// ---------------------------------------------------------------- frame object

const app = {
  info: null,
  status: null,
  layar: null,
  // Counts every opening and closing of a project: what a screen keeps for
  // one project (a search text) is not carried into the next.
  bukaan: 0,
  tab: "beranda",
  panggil: (nama, args) => J.panggil(nama, args),
  ubah,
  baca,
  latar,
  buka: (id, opsi) => buka(id, opsi),
  props,
  muatUlang,
  siapCetak,
};
window.poltevra = app;

async function baca(nama, args) {
  try {
    return await J.panggil(nama, args);
  } catch (e) {
    toast(pesanGalat(e), "err");
    throw e;
  }
}

// A read the user did not ask for (a refresh, a side panel, a check after an
// edit): its failure is never a notice; it is logged once per operation and
// message, and the caller leaves out what it would have shown.
const latarGagal = new Set();
async function latar(nama, args) {
  try {
    return await J.panggil(nama, args);
  } catch (e) {
    const pesan = pesanGalat(e);
    const kunci = nama + "\n" + pesan;
    if (!latarGagal.has(kunci)) {
      latarGagal.add(kunci);
      console.warn(`${nama}: ${pesan}`);
    }
    throw e;
  }
}

async function ubah(nama, args) {
  const r = await baca(nama, args);
  await perbaruiStatus();
  return r;
}

// The property panel gives its width back to the work while it has nothing
// to show, and takes it again with the first row chosen.
function props(html) {
  const el = $("#pbody");
  el.innerHTML = html ? html : `<p class="hint">Pilih baris untuk melihat rinciannya.</p>`;
  document.body.classList.toggle("props-kosong", !html);
  return el;
}

async function siapCetak() {
  const m = await muatModul("laporan");
  return m?.siapkan?.();
}

// ---------------------------------------------------------------- screens

const modulLayar = new Map();

async function muatModul(id) {
  if (modulLayar.has(id)) return modulLayar.get(id);
  const m = await import("./" + LAYAR[id]);
  modulLayar.set(id, m);
  return m;
}

function labelLayar(id) {
  for (const [, isi] of NAV) for (const e of isi) if (e[0] === id) return e[1];
  return id;
}

// Counts the openings: one that waited for the screen before it to let go
// gives way to a later one.
let bukaKe = 0;

async function buka(id, opsi = {}, diTempat = false) {
  if (!app.status || !Object.prototype.hasOwnProperty.call(LAYAR, id)) return;
  const giliran = ++bukaKe;
  // A screen holding a great deal (a tender's document preview) lets go of it
  // a slice at a time first: taken out of the page at once it held the
  // screen for half a second.
  const lepas = app.layar?.modul?.lepas;
  if (lepas) {
    try {
      await lepas($("#layar"));
    } catch {
      // Whatever is left goes with the screen.
    }
    if (giliran !== bukaKe) return;
  }
  const lama = $("#layar");
  const gulir = diTempat && app.layar?.id === id ? lama.scrollTop : 0;
  if (app.layar?.id !== id) props("");
  const area = document.createElement("div");
  area.id = "layar";
  area.className = "layar";
  area.dataset.layar = id;
  area.tabIndex = -1;
  lama.replaceWith(area);
  app.layar = { id, modul: null };
  if (!diTempat) {
    const tab = RIBBON.find((t) => t.grup.some((g) => g.tombol.some((x) => x.cmd === "go:" + id)));
    if (tab) app.tab = tab.id;
  }
  gambarTab();
  gambarRibbon();
  gambarNav();
  let m;
  try {
    m = await muatModul(id);
  } catch (e) {
    if ($("#layar") === area) tampilGagalMuat(area, id, e);
    return;
  }
  if ($("#layar") !== area) return; // another screen was opened meanwhile
  app.layar.modul = m;
  try {
    await m.tampil(area, app, opsi ?? {});
  } catch (e) {
    if ($("#layar") === area)
      area.innerHTML = `<div class="kosong galat">${ikon("alert", 28)}<p>${esc(pesanGalat(e))}</p></div>`;
  }
  // A new area starts at the top; setting it anyway lays the new screen out
  // in this task.
  if (gulir) area.scrollTop = gulir;
}

// Every screen ships with the program: one that cannot be loaded is a damaged
// installation, said as such under the screen's name rather than a blank area.
function tampilGagalMuat(area, id, e) {
  area.innerHTML =
    `<div class="kosong galat">${ikon("alert", 28)}<h2>${esc(labelLayar(id))}</h2>` +
    `<p>${esc("Layar ini tidak dapat dimuat: " + pesanGalat(e))}</p></div>`;
}

function muatUlang() {
  if (app.layar) return buka(app.layar.id, { diTempat: true }, true);
}

async function layarDengan(id, selaluBuka = true) {
  if (selaluBuka || app.layar?.id !== id) await buka(id);
  return app.layar?.id === id ? app.layar.modul : null;
}

// ---------------------------------------------------------------- drawing

function punyaModul(modul) {
  if (!modul) return true;
  const ada = app.info?.edisi?.modul ?? [];
  return modul.split("|").some((m) => ada.includes(m));
}

function saringEdisi() {
  NAV = NAV.map(([g, isi]) => [g, isi.filter((e) => punyaModul(e[3]))]).filter(([, isi]) => isi.length);
  RIBBON = RIBBON.map((t) => ({ ...t, grup: t.grup.filter((g) => punyaModul(g.modul)) }));
}

function tombolNonaktif(x) {
  if (PERLU_PROYEK.has(x.cmd) && !app.status) return true;
  if (x.cmd === "urungkan" && !app.status?.bisa_urung) return true;
  if (x.cmd === "ulangi" && !app.status?.bisa_ulang) return true;
  return false;
}

function judulTombol(x) {
  const bagian = [x.label];
  if (x.kunci) bagian.push("(" + x.kunci + ")");
  if (x.cmd === "urungkan" && app.status?.urung_label) bagian.push(": " + app.status.urung_label);
  if (x.cmd === "ulangi" && app.status?.ulang_label) bagian.push(": " + app.status.ulang_label);
  return bagian.join(" ");
}

function tombolRibbon(x) {
  const aktif = app.layar && x.cmd === "go:" + app.layar.id;
  return (
    `<button type="button" class="rb ${x.besar ? "besar" : "kecil"}${aktif ? " on" : ""}" data-cmd="${esc(x.cmd)}"` +
    ` title="${esc(judulTombol(x))}"${tombolNonaktif(x) ? " disabled" : ""}>` +
    `${ikon(x.ikon, x.besar ? 26 : 16)}<span>${esc(x.label)}</span></button>`
  );
}

// Sets a part of the frame only when its markup changed. The frame is drawn
// again after every change; rebuilding the unchanged ribbon and navigator
// each time costs a layout of the whole page on a large estimate.
const markahTerakhir = new WeakMap();
function isiBila(el, html) {
  if (markahTerakhir.get(el) === html) return;
  markahTerakhir.set(el, html);
  el.innerHTML = html;
}

function gambarTab() {
  if (!RIBBON.some((t) => t.id === app.tab)) app.tab = RIBBON[0].id;
  const html = RIBBON.map(
    (t) =>
      `<button type="button" role="tab" class="rt${t.id === app.tab ? " on" : ""}" data-tab="${t.id}" id="tab-${t.id}"` +
      ` aria-selected="${t.id === app.tab}" aria-controls="ribbon">${esc(t.label)}</button>`,
  ).join("");
  isiBila($("#rtabs"), html);
}

function gambarRibbon() {
  const tab = RIBBON.find((t) => t.id === app.tab) ?? RIBBON[0];
  const el = $("#ribbon");
  el.setAttribute("aria-labelledby", "tab-" + tab.id);
  const html = tab.grup
    .map((g) => {
      const isi = [];
      let kolom = [];
      const tutupKolom = () => {
        if (kolom.length) isi.push(`<div class="rkol">${kolom.join("")}</div>`);
        kolom = [];
      };
      for (const x of g.tombol) {
        if (x.besar) {
          tutupKolom();
          isi.push(tombolRibbon(x));
        } else {
          kolom.push(tombolRibbon(x));
          if (kolom.length === KECIL_PER_KOLOM) tutupKolom();
        }
      }
      tutupKolom();
      return `<div class="rg" role="group" aria-label="${esc(g.label)}"><div class="rg-isi">${isi.join("")}</div><div class="rg-label">${esc(g.label)}</div></div>`;
    })
    .join("");
  isiBila(el, html);
}

function gambarQat() {
  const s = app.status;
  const satu = (cmd, ik, teks, mati) =>
    `<button type="button" class="qb" data-cmd="${cmd}" title="${esc(teks)}" aria-label="${esc(teks)}"${mati ? " disabled" : ""}>${ikon(ik, 16)}</button>`;
  const urung = "Urungkan (Ctrl+Z)" + (s?.urung_label ? ": " + s.urung_label : "");
  const ulang = "Ulangi (Ctrl+Y)" + (s?.ulang_label ? ": " + s.ulang_label : "");
  isiBila(
    $("#qat"),
    satu("simpan", "save", "Simpan (Ctrl+S)", !s) + satu("urungkan", "undo", urung, !s?.bisa_urung) + satu("ulangi", "redo", ulang, !s?.bisa_ulang),
  );
}

const grupTertutup = new Set();

function gambarNav() {
  const aktif = app.layar?.id;
  const html = NAV.map(([g, isi]) => {
    const tutup = grupTertutup.has(g);
    return (
      `<div class="ng${tutup ? " tutup" : ""}"><button type="button" class="ng-h" data-grup="${esc(g)}" aria-expanded="${!tutup}">` +
      `${ikon("chevron-down", 14)}<span>${esc(g)}</span></button><div class="ng-isi">` +
      isi
        .map(
          ([id, label, ik]) =>
            `<button type="button" class="ne${id === aktif ? " on" : ""}" data-go="${id}"${id === aktif ? ' aria-current="page"' : ""}>${ikon(ik, 16)}<span>${esc(label)}</span></button>`,
        )
        .join("") +
      `</div></div>`
    );
  }).join("");
  isiBila($("#ntree"), html);
  gambarKartu();
}

function gambarKartu() {
  const s = app.status;
  const el = $("#nproj");
  if (!s) {
    isiBila(el, "");
    return;
  }
  const p = s.proyek ?? {};
  let lokasi = p.lokasi ? esc(p.lokasi) : "Lokasi belum dipilih";
  if (s.ikk_efektif !== null && s.ikk_efektif !== undefined) lokasi += " · IKK " + esc(angTetap(s.ikk_efektif, 2));
  isiBila(
    el,
    `<div class="np-nama" title="${esc(p.nama)}">${esc(p.nama)}</div>` +
      `<div class="np-lok">${lokasi}</div><div class="np-total">${esc(rp(s.total))}</div>`,
  );
}

function teksKeadaan(s) {
  if (s.asal === "baru") return "Belum disimpan";
  if (s.asal === "versi2") return "Dari Poltevra " + (s.versi_app || "2.x") + " — simpan sebagai berkas versi 3";
  if (s.kotor) return "Ada perubahan belum disimpan";
  return "Tersimpan";
}

function gambarStatus() {
  const s = app.status;
  const e = app.info.edisi;
  const el = $("#status");
  if (!s) {
    isiBila(
      el,
      `<span>${esc(e.nama)} ${esc(app.info.versi)}</span><span class="sb-renggang"></span>` +
        `<span>Pustaka AHSP ${esc(app.info.pustaka ?? "")}</span>`,
    );
    return;
  }
  const bagian = [
    `<span class="sb-keadaan"><i class="dot ${s.kotor ? "temp" : "ok"}"></i>${esc(teksKeadaan(s))}</span>`,
    `<span class="sb-berkas" title="${esc(s.jalur ?? "")}">${esc(s.berkas)}</span>`,
  ];
  const n = Number(s.belum_berharga);
  if (n)
    bagian.push(
      `<button type="button" class="sb-btn warn" data-go="harga" title="Pekerjaan dengan komponen berharga 0">${ikon("alert", 14)}${esc(n + " pekerjaan belum berharga lengkap")}</button>`,
    );
  const kor = Number(s.koreksi_terbuka);
  if (kor) bagian.push(`<button type="button" class="sb-btn" data-go="koreksi">${esc(kor + " koreksi terbuka")}</button>`);
  const pagu = s.pagu ?? {};
  if (pagu.status === "melebihi")
    bagian.push(`<button type="button" class="sb-btn bad" data-go="revisi">${esc("melebihi pagu " + rp(-Number(pagu.sisa)))}</button>`);
  else if (pagu.pagu !== null && pagu.pagu !== undefined)
    bagian.push(`<button type="button" class="sb-btn" data-go="revisi">${esc("pagu " + pct(pagu.persen, 1))}</button>`);
  if (s.revisi?.label) bagian.push(`<button type="button" class="sb-btn" data-go="revisi">${esc(s.revisi.label)}</button>`);
  if (s.pustaka_terputus)
    bagian.push(
      `<button type="button" class="sb-btn warn" data-go="pustaka" title="${esc("Berkas pustaka perusahaan sedang dipakai jendela lain atau tidak bisa dibuka. Analisa tidak bisa disimpan ke pustaka sampai tersambung lagi; buka Pustaka saya untuk mencoba lagi.")}">` +
        `${ikon("alert", 14)}${esc("pustaka perusahaan tidak tersambung")}</button>`,
    );
  const lewat = s.jadwal_lewat;
  if (lewat) {
    const [ringkas, judul] = teksLewatKontrak(lewat);
    bagian.push(
      `<button type="button" class="sb-btn bad" data-go="jadwal" title="${esc(judul + " Di layar Jadwal, Sesuaikan menambah regu pada pekerjaan kritis satu per satu sampai muat (dalam batas regu per pekerjaan dan batas orang per hari), atau menyebut mengapa tidak bisa.")}">` +
        `${ikon("alert", 14)}${esc(ringkas)}</button>`,
    );
  }
  bagian.push(`<span>${esc((s.jumlah_item ?? 0) + " pekerjaan")}</span>`);
  bagian.push(`<span>Jumlah total <b>${esc(rp(s.total))}</b></span>`);
  bagian.push(`<span>${esc(e.nama + " · AHSP " + (s.proyek?.pustaka || app.info.pustaka || ""))}</span>`);
  isiBila(el, bagian.join(""));
}

function gambarJudul() {
  const s = app.status;
  const e = app.info.edisi;
  const el = $("#docTitle");
  if (!s) {
    el.innerHTML = "";
    J.judulJendela(e.nama);
    return;
  }
  // The project's name first: on a narrow bar the file's name gives way (the
  // status bar shows it too).
  const nama = s.proyek?.nama ?? "";
  el.innerHTML = (nama ? `<b>${esc(nama)}</b> — ` : "") + `${esc(s.berkas)}${s.kotor ? " •" : ""}`;
  el.title = el.textContent;
  J.judulJendela((s.kotor ? "• " : "") + s.berkas + " — " + e.nama);
}

// A road contract in calendar days is told in days, as the schedule screen
// tells it; otherwise in weeks.
function teksLewatKontrak(lewat) {
  const hariKontrak = lewat.hari_kalender_kontrak;
  if (hariKontrak === null || hariKontrak === undefined)
    return [
      `jadwal ${lewat.minggu} mg > kontrak ${lewat.minggu_kontrak} mg`,
      `Jadwal berakhir di minggu ke-${lewat.minggu}, melewati waktu kontrak ${lewat.minggu_kontrak} minggu.`,
    ];
  const kira = lewat.perkiraan ? "≈ " : "";
  return [
    `jadwal ${kira}${lewat.hari_kalender} hr > kontrak ${hariKontrak} hr`,
    `Jadwal berakhir ${lewat.perkiraan ? "sekitar" : "pada"} hari kalender ke-${lewat.hari_kalender}, melewati waktu kontrak ${hariKontrak} hari kalender (${lewat.minggu_kontrak} minggu).` +
      (lewat.perkiraan ? " Tanpa tanggal mulai, hari kalender diperkirakan dari hari kerja." : ""),
  ];
}

function segarkan() {
  document.body.classList.toggle("no-project", !app.status);
  gambarQat();
  gambarTab();
  gambarRibbon();
  gambarNav();
  gambarStatus();
  gambarJudul();
}

async function perbaruiStatus() {
  app.status = (await baca("berkas.status")) ?? null;
  segarkan();
}
app.perbaruiStatus = perbaruiStatus;

// Asks for the status now and gives the function that puts it on screen, so
// that a screen can draw it in the same frame as its own new data. The frame
// is drawn again only when the status changed: after the first of a run of
// edits it rarely does, and the ribbon and tree are far from free to redraw.
async function mintaStatus() {
  const s = (await baca("berkas.status")) ?? null;
  let dipasang = false;
  return () => {
    if (dipasang) return;
    dipasang = true;
    const sama = JSON.stringify(s) === JSON.stringify(app.status);
    app.status = s;
    if (!sama) segarkan();
  };
}
app.mintaStatus = mintaStatus;

// ---------------------------------------------------------------- start screen

let terakhir = [];

function logoEdisi() {
  const id = app.info?.edisi?.id;
  return !id || id === "ck" ? "gambar/logo.svg" : "gambar/logo-" + id + ".svg";
}

async function gambarMulai() {
  const e = app.info.edisi;
  try {
    const r = await J.panggil("berkas.terakhir");
    terakhir = Array.isArray(r) ? r.filter((x) => x && typeof x === "object") : [];
  } catch {
    terakhir = [];
  }
  const baris = terakhir.length
    ? terakhir
        .map((t, i) => {
          const kanan = t.ada
            ? typeof t.total === "number"
              ? esc(rp(t.total))
              : ""
            : "berkas tidak ditemukan";
          return (
            `<button type="button" class="rr${t.ada ? "" : " hilang"}" data-terakhir="${i}">` +
            `${ikon(t.ada ? "file-text" : "alert", 18)}<span class="rr-teks"><span class="rr-nama">${esc(t.nama || t.berkas)}</span>` +
            `<span class="rr-jalur">${esc(t.jalur)}</span></span><span class="rr-kanan">${kanan}</span></button>`
          );
        })
        .join("")
    : `<p class="hint">Belum ada berkas. Buat proyek baru atau buka berkas Poltevra 2.x.</p>`;
  const jumlahContoh = Array.isArray(app.info.contoh) ? app.info.contoh.length : 0;
  const kartu = (cmd, ik, judul, ket) =>
    `<button type="button" class="kartu" data-cmd="${cmd}">${ikon(ik, 28)}<span class="k-judul">${esc(judul)}</span><span class="k-ket">${esc(ket)}</span></button>`;
  $("#start").innerHTML =
    `<div class="mulai">` +
    `<header class="m-kepala"><img src="${logoEdisi()}" width="58" height="58" alt="">` +
    `<div><h1>${esc(e.nama)}</h1><p>${esc("RAB, HPS, dan dokumen perencanaan sesuai AHSP PUPR · pustaka " + (app.info.pustaka ?? ""))}</p></div></header>` +
    `<div class="m-kartu">` +
    kartu("baru", "file-plus", "Proyek baru", "Mulai dari kosong atau dari contoh") +
    kartu("buka", "folder-open", "Buka proyek", "Berkas ." + e.ekstensi + " versi 3 atau 2.x") +
    kartu("contoh", "layers", "Lihat contoh", jumlahContoh + " contoh proyek siap dihitung") +
    `</div><div class="m-bantu">` +
    `<button type="button" class="btn" data-cmd="panduan">${ikon("book", 16)}Buku panduan (F1)</button>` +
    `<button type="button" class="btn" data-cmd="panduan:mulai">${ikon("play", 16)}Langkah pertama: membuat RAB pertama</button>` +
    `</div><section class="m-terakhir"><h2>Terakhir dibuka</h2>${baris}</section>` +
    `<footer class="m-kaki">${esc(e.nama + " " + app.info.versi + " · berkas proyek ." + e.ekstensi + " · berkas Poltevra 2.x dibuka tanpa diubah dan disimpan sebagai berkas baru.")}</footer>` +
    `</div>`;
}

async function klikTerakhir(i) {
  const t = terakhir[i];
  if (!t) return;
  if (t.ada) {
    await perintahBuka(t.jalur).catch(() => {});
    return;
  }
  try {
    await J.panggil("berkas.terakhir_hapus", { jalur: t.jalur });
  } catch (e) {
    toast(pesanGalat(e), "err");
  }
  await gambarMulai();
}

// ---------------------------------------------------------------- commands

async function tanyaPerubahan() {
  if (!app.status?.kotor) return true;
  const pilih = await tanyaSimpan(app.status.berkas);
  if (pilih === "buang") return true;
  if (pilih === "simpan") return simpan(false);
  return false;
}

function namaDenganEkstensi(nama) {
  const n = String(nama ?? "");
  const titik = n.lastIndexOf(".");
  return (titik > 0 ? n.slice(0, titik) : n) + "." + app.info.edisi.ekstensi;
}

async function simpan(sebagai) {
  if (!app.status) return false;
  let usulan = namaDenganEkstensi(app.status.berkas);
  if (!sebagai) {
    const r = await baca("berkas.simpan", {});
    if (!r?.perlu_jalur) return selesaiSimpan(r);
    if (r.usulan) usulan = r.usulan;
  }
  const jalur = await J.pilihSimpan(app.info.edisi, usulan);
  if (!jalur) return false;
  return selesaiSimpan(await baca("berkas.simpan", { jalur }));
}

async function selesaiSimpan(jawab) {
  await perbaruiStatus();
  await gambarMulai();
  toast("Tersimpan: " + (app.status?.berkas ?? ""));
  // What the save found beside the file (a journal of an unfinished write), told once.
  for (const c of Array.isArray(jawab?.catatan_simpan) ? jawab.catatan_simpan : []) toast(c);
  return true;
}

async function perintahBaru(contohAwal) {
  if (!(await tanyaPerubahan())) return;
  const { dialogProyekBaru } = await import("./layar/proyek-baru.js");
  const isian = await dialogProyekBaru(app, { contoh: contohAwal });
  if (!isian) return;
  const status = await baca("berkas.baru", { ...isian, paksa: true });
  await setelahBuka(status, isian.contoh ? "rab" : "proyek");
  // A place without a published index: the engine says what is missing.
  const peringatan = Array.isArray(status?.peringatan) ? status.peringatan : [];
  // No place chosen yet is an ordinary start: a notice, not a dialog to dismiss.
  if (peringatan.length && !isian.lokasi) toast(peringatan.join(" "));
  else if (peringatan.length)
    dialog({
      judul: "Harga acuan belum dihitung",
      isi: daftarPeringatan(peringatan),
    });
}

async function perintahBuka(jalurDiberi) {
  if (!(await tanyaPerubahan())) return;
  const jalur = jalurDiberi ?? (await J.pilihBuka(app.info.edisi));
  if (!jalur) return;
  const status = await baca("berkas.buka", { jalur, paksa: true });
  await setelahBuka(status, "rab");
}

// Notices to the user, one item each, escaped.
function daftarPeringatan(baris) {
  return `<ul class="daftar-peringatan">${baris.map((b) => `<li>${esc(b)}</li>`).join("")}</ul>`;
}

const KODE_DISEBUT = 5;
// The first few codes of a list, and how many more.
function ringkasKode(kode) {
  const awal = kode.slice(0, KODE_DISEBUT).join(", ");
  return kode.length > KODE_DISEBUT ? awal + " dan " + (kode.length - KODE_DISEBUT) + " lagi" : awal;
}

// Told once per file: the library new analyses come from, and every stored
// resource that left a code the library now gives to another resource.
function beritahuPustakaBerubah(pb) {
  const dipisah = Array.isArray(pb.dipisah) ? pb.dipisah : [];
  const diganti = Array.isArray(pb.diganti) ? pb.diganti : [];
  const lama = Array.isArray(pb.analisa_lama) ? pb.analisa_lama : [];
  const hilang = Array.isArray(pb.analisa_hilang) ? pb.analisa_hilang : [];
  // A code the project already holds keeps the project's copy when it is
  // added again, so only the other codes come from the new library; a code
  // the library dropped has no library version for Ganti AHSP to take.
  const tetap =
    (lama.length
      ? " " + lama.length + " analisa proyek ini (" + ringkasKode(lama) + ") berbeda dari pustaka " + pb.baru +
        ": menambahkannya lagi tetap memakai salinan proyek; versi pustaka diambil lewat Ganti AHSP."
      : "") +
    (hilang.length
      ? " " + hilang.length + " analisa proyek ini (" + ringkasKode(hilang) + ") tidak ada lagi di pustaka " + pb.baru +
        " dan tetap dipakai sebagai analisa proyek ini."
      : "");
  const awal =
    pb.lama !== pb.baru
      ? "Pustaka AHSP berganti dari " + pb.lama + " ke " + pb.baru + ". Analisa dan harga yang sudah ada di proyek ini tetap dipakai." +
        tetap + " Analisa lain yang ditambahkan sesudah ini diambil dari pustaka " + pb.baru + "."
      : "Analisa dan harga yang sudah ada di proyek ini tetap dipakai.";
  const akhir = "Simpan agar pemberitahuan ini tidak muncul lagi.";
  if (!dipisah.length && !diganti.length) {
    toast(awal + " " + akhir);
    return;
  }
  const sd = (d) => d.kode + " " + d.nama + " (" + d.satuan + ")";
  let isi = `<p>${esc(awal)}</p>`;
  if (dipisah.length)
    isi +=
      `<p>${esc("Kode berikut di pustaka " + pb.baru + " berarti sumber daya lain. Sumber daya proyek dipindah ke kode baru dengan harganya, agar harga itu tidak dipakai untuk sumber daya pustaka:")}</p>` +
      daftarPeringatan(dipisah.map((d) => sd(d) + " → " + d.kode_baru + "; " + d.kode + " kini " + d.nama_pustaka + "."));
  if (diganti.length)
    isi +=
      `<p>${esc("Sumber daya berikut memakai kode pustaka " + pb.baru + " untuk sumber daya yang sama; harganya tetap dan dipakai juga oleh analisa baru:")}</p>` +
      daftarPeringatan(diganti.map((d) => sd(d) + " → " + d.kode_baru + "."));
  isi += `<p>${esc(akhir)}</p>`;
  dialog({ judul: "Pustaka AHSP berganti", isi });
}

async function setelahBuka(status, layarAwal) {
  app.bukaan++;
  app.status = status ?? null;
  app.layar = null;
  await perbaruiStatus();
  const s = app.status;
  if (s?.asal === "versi2") {
    const versi = s.versi_app || "2.x";
    let teks;
    if (s.total_tercatat === null || s.total_tercatat === undefined) teks = esc("Jumlah total " + rp(s.total) + ".");
    else if (Math.abs(Number(s.total) - Number(s.total_tercatat)) < SELISIH_SAMA)
      teks = esc("Jumlah total " + rp(s.total) + ", ") + `<b>${esc("sama dengan yang tercatat di Poltevra " + versi)}</b>.`;
    else teks = esc("Jumlah total " + rp(s.total) + "; Poltevra " + versi + " mencatat " + rp(s.total_tercatat) + ".");
    const peringatan = Array.isArray(s.peringatan) ? s.peringatan : [];
    if (peringatan.length) {
      dialog({
        judul: "Berkas Poltevra 2.x dibuka",
        isi:
          `<p>${teks}</p><p>Berkas aslinya tidak diubah. Simpan (Ctrl+S) untuk membuat berkas versi 3.</p>` +
          daftarPeringatan(peringatan),
      });
    } else {
      const div = document.createElement("div");
      div.innerHTML = teks;
      toast(div.textContent + " Simpan untuk membuat berkas versi 3.");
    }
  }
  // Only the opening's own answer carries it; the refreshed status does not.
  if (status?.pustaka_berubah) beritahuPustakaBerubah(status.pustaka_berubah);
  // A revision made under the earlier rounding: told once, by the opening's answer.
  if (typeof status?.aturan_hitung === "string") dialog({ judul: "Jumlah total dihitung dengan aturan sekarang", isi: `<p>${esc(status.aturan_hitung)}</p>` });
  // Rows holding amounts no estimate can hold: the project opens, and they are named to be mended.
  const cacat = Array.isArray(s?.nilai_cacat) ? s.nilai_cacat : [];
  if (cacat.length)
    dialog({
      judul: "Berkas berisi angka yang tidak mungkin",
      isi:
        `<p>Perbaiki baris berikut; perubahan lain tetap bisa dibuat dan disimpan.</p>` +
        daftarPeringatan(cacat),
    });
  if (app.status) await buka(layarAwal);
}

async function perintahTutup() {
  if (!(await tanyaPerubahan())) return;
  await baca("berkas.tutup", { paksa: true });
  app.bukaan++;
  app.layar = null;
  const kosong = document.createElement("div");
  kosong.id = "layar";
  kosong.className = "layar";
  $("#layar").replaceWith(kosong);
  props("");
  await perbaruiStatus();
  await gambarMulai();
}

async function riwayat(op) {
  let r;
  try {
    r = await J.panggil(op);
  } catch (e) {
    toast(pesanGalat(e), "err");
    return;
  }
  toast((op === "urungkan" ? "Diurungkan" : "Diulangi") + ": " + (r?.label ?? ""));
  // A screen that can redraw itself in place does so, asking for its data
  // together with the status; building it anew costs a whole table on a
  // large estimate.
  const m = app.layar?.modul;
  if (typeof m?.segarkan === "function") {
    const status = mintaStatus();
    const [pasang] = await Promise.all([status, m.segarkan(app, { status })]);
    pasang();
  } else {
    await perbaruiStatus();
    await muatUlang();
  }
}

function temaGelap() {
  const t = document.documentElement.dataset.theme;
  if (t === "dark") return true;
  if (t === "light") return false;
  return window.matchMedia?.("(prefers-color-scheme: dark)").matches ?? false;
}

function gantiTema() {
  const baru = temaGelap() ? "light" : "dark";
  document.documentElement.dataset.theme = baru;
  try {
    localStorage.setItem("tema", baru);
  } catch {
    /* a page without storage keeps the choice until it closes */
  }
}

function tentang() {
  const i = app.info;
  const baris = [
    ["Aplikasi", i.edisi.nama],
    ["Versi", i.versi],
    ["Pustaka AHSP", (i.pustaka ?? "") + " (SE Dirjen Bina Konstruksi No. 47/SE/Dk/2026)"],
    ["Berkas proyek", "." + i.edisi.ekstensi],
  ];
  dialog({
    judul: "Tentang aplikasi",
    isi:
      `<div class="tentang"><img src="${logoEdisi()}" width="48" height="48" alt=""><table class="tabel-info">` +
      baris.map(([a, b]) => `<tr><th>${esc(a)}</th><td>${esc(b)}</td></tr>`).join("") +
      `</table></div><p class="hint">Harga satuan dihitung dari AHSP PUPR dan harga dasar yang Anda isi. Periksa kembali setiap dokumen sebelum ditandatangani; tanggung jawab atas isi dokumen tetap pada penyusun.</p>`,
  });
}

async function panggilEntri(id, fungsi, ...args) {
  const m = await layarDengan(id);
  if (typeof m?.[fungsi] === "function") return m[fungsi](app, ...args);
  return undefined;
}

async function wizard(fungsi, layarSesudah) {
  let m;
  try {
    m = await import("./layar/impor.js");
  } catch (e) {
    toast("Impor tidak dapat dimuat: " + pesanGalat(e), "err");
    return;
  }
  const hasil = await m[fungsi](app);
  if (hasil) {
    await perbaruiStatus();
    await buka(layarSesudah);
  }
}

const PERINTAH = {
  baru: () => perintahBaru(""),
  buka: () => perintahBuka(),
  contoh: () => perintahBaru(app.info.contoh?.[0]?.id ?? ""),
  simpan: () => simpan(false),
  simpanSebagai: () => simpan(true),
  tutup: perintahTutup,
  urungkan: () => riwayat("urungkan"),
  ulangi: () => riwayat("ulangi"),
  toggleNav: () => {
    navDipilih = true;
    document.body.classList.toggle("hide-nav");
  },
  toggleProps: () => {
    const b = document.body.classList;
    const tampak = !b.contains("hide-props") && !b.contains("props-kosong");
    b.remove("props-kosong");
    b.toggle("hide-props", tampak);
  },
  tema: gantiTema,
  tentang,
  panduan: () => bukaPanduan(app.layar ? "layar-" + app.layar.id : undefined),
  "panduan:mulai": () => bukaPanduan("langkah-pertama"),
  hargaOtomatis: async () => {
    const m = await layarDengan("harga");
    if (typeof m?.otomatis === "function") return m.otomatis(app);
    // Until the price screen is in place its dialog is reached directly.
    const d = await import("./layar/harga-otomatis.js");
    return d.otomatis(app);
  },
  analisaBaru: () => panggilEntri("analisa", "baru"),
  "rab:bagian": () => panggilEntri("rab", "tambahBagian"),
  "rab:ahsp": () => panggilEntri("rab", "tambahAhsp"),
  "rab:bebas": () => panggilEntri("rab", "tambahBebas"),
  "rab:ganti": async () => (await layarDengan("rab", false))?.ganti?.(app),
  "rab:backup": async () => (await layarDengan("rab", false))?.backup?.(app),
  "rab:impor": () => wizard("imporBoq", "rab"),
  "harga:ssh": () => wizard("imporSsh", "harga"),
  "rev:baru": async () => {
    const m = await layarDengan("revisi");
    if (app.status?.revisi?.sama === true) {
      toast("RAB belum berubah sejak revisi terakhir.");
      return;
    }
    if (typeof m?.baru === "function") await m.baru(app, $("#layar"), app.status?.revisi);
  },
  "kor:umum": async () => {
    const m = await layarDengan("koreksi");
    if (typeof m?.dialogKoreksi !== "function") return;
    if (await m.dialogKoreksi(app, null)) await muatUlang();
  },
  "rks:susun": async () => {
    const r = await ubah("rks.susun", {});
    const n = Number(r?.ditambah) || 0;
    toast(n > 0 ? n + " pasal ditambahkan." : "Semua jenis pekerjaan di RAB sudah punya pasal.");
    await buka("rks");
  },
  "lap:cetak": async () => (await layarDengan("laporan", false))?.cetak?.(app),
  "lap:excel": async () => (await layarDengan("laporan", false))?.ekspor?.(app, "excel"),
  "lap:boq": async () => (await layarDengan("laporan", false))?.ekspor?.(app, "boq"),
};

async function jalankan(cmd) {
  if (PERLU_PROYEK.has(cmd) && !app.status) return;
  try {
    if (cmd.startsWith("go:")) await buka(cmd.slice(3));
    else await PERINTAH[cmd]?.();
  } catch (e) {
    // Operation failures were already shown as notices by baca/ubah.
    console.error(e);
  }
}

// ---------------------------------------------------------------- events

function dialogTerbuka() {
  return $("#modalRoot").childElementCount > 0;
}

function namaTombol(e) {
  let n = "";
  if (e.ctrlKey || e.metaKey) n += "Ctrl+";
  if (e.shiftKey) n += "Shift+";
  return n + (e.key.length === 1 ? e.key.toUpperCase() : e.key);
}

function diIsian(el) {
  return el instanceof HTMLElement && (el.tagName === "INPUT" || el.tagName === "TEXTAREA" || el.tagName === "SELECT");
}

// A field whose typing the field itself should undo: one that edits the
// project's data and holds unsaved text. A search box, a choice list or an
// untouched field leaves Ctrl+Z to the project's undo.
function sedangDiketik(el) {
  if (!diIsian(el) || el.tagName === "SELECT") return false;
  if (kotakCari(el)) return false;
  return el.value !== el.defaultValue;
}

function kotakCari(el) {
  return el.type === "search" || el.getAttribute("role") === "searchbox";
}

// A search box holds no edit to commit: through the project's undo it keeps
// the focus (or the box drawn anew in its place does), so the search goes on.
async function urungkanDari(el) {
  const cari = diIsian(el) && kotakCari(el);
  if (diIsian(el) && !cari) el.blur();
  await jalankan("urungkan");
  if (!cari) return;
  const kotak = el.isConnected ? el : el.id ? document.getElementById(el.id) : null;
  if (kotak && document.activeElement !== kotak && !dialogTerbuka()) kotak.focus();
}

function saatTombol(e) {
  if (e.key === "F1") {
    e.preventDefault();
    if (panduanTerbuka()) tutupPanduan();
    else jalankan("panduan");
    return;
  }
  if (dialogTerbuka() || panduanTerbuka()) return;
  const nama = namaTombol(e);
  const el = document.activeElement;
  const isian = diIsian(el);
  if (nama === "Ctrl+Z") {
    if (sedangDiketik(el)) return; // the field's own undo of what was typed
    e.preventDefault();
    urungkanDari(el);
    return;
  }
  if (!isian && app.status && typeof app.layar?.modul?.tombol === "function") {
    app.layar.modul.tombol(e, app);
    if (e.defaultPrevented) return;
  }
  const cmd = PINTASAN[nama];
  if (!cmd) return;
  if (nama === "Ctrl+Y" && isian) return;
  e.preventDefault();
  jalankan(cmd);
}

function saatKlik(e) {
  const t = e.target instanceof Element ? e.target : null;
  if (!t) return;
  const tautan = t.closest("a[href]");
  if (tautan && /^https?:\/\//i.test(tautan.getAttribute("href")) && J.desktop()) {
    e.preventDefault();
    J.panggil("aplikasi.buka_tautan", { url: tautan.getAttribute("href") }).catch((err) => toast(pesanGalat(err), "err"));
    return;
  }
  const cmd = t.closest("[data-cmd]");
  if (cmd) {
    if (!cmd.disabled && !cmd.hasAttribute("aria-disabled")) jalankan(cmd.dataset.cmd);
    return;
  }
  const go = t.closest("[data-go]");
  if (go) {
    buka(go.dataset.go);
    return;
  }
  // Screens use data-tab for their own sub-tabs; only the ribbon's tabs switch the ribbon.
  const tab = t.closest("#rtabs [data-tab]");
  if (tab) {
    app.tab = tab.dataset.tab;
    gambarTab();
    gambarRibbon();
    return;
  }
  const rr = t.closest("[data-terakhir]");
  if (rr) {
    klikTerakhir(Number(rr.dataset.terakhir));
    return;
  }
  const grup = t.closest("[data-grup]");
  if (grup) {
    const g = grup.dataset.grup;
    if (grupTertutup.has(g)) grupTertutup.delete(g);
    else grupTertutup.add(g);
    gambarNav();
  }
}

function pasangPembagi() {
  const root = document.documentElement;
  for (const el of $$(".split")) {
    el.addEventListener("pointerdown", (e) => {
      const sisi = el.dataset.split; // "nav" or "props"
      const variabel = sisi === "nav" ? "--nav-w" : "--props-w";
      const panel = sisi === "nav" ? $("#nav") : $("#props");
      const awal = panel.getBoundingClientRect().width;
      const x0 = e.clientX;
      el.setPointerCapture(e.pointerId);
      document.body.classList.add("menyeret");
      const gerak = (ev) => {
        const dx = ev.clientX - x0;
        const w = Math.min(LEBAR_MAKS, Math.max(LEBAR_MIN, sisi === "nav" ? awal + dx : awal - dx));
        root.style.setProperty(variabel, w + "px");
      };
      const lepas = () => {
        el.removeEventListener("pointermove", gerak);
        el.removeEventListener("pointerup", lepas);
        document.body.classList.remove("menyeret");
      };
      el.addEventListener("pointermove", gerak);
      el.addEventListener("pointerup", lepas);
    });
  }
}

let menjawabTutup = false;
async function saatTutupDiminta() {
  if (menjawabTutup) return;
  menjawabTutup = true;
  try {
    if (await tanyaPerubahan()) await J.panggil("aplikasi.keluar");
  } catch (e) {
    toast(pesanGalat(e), "err");
  } finally {
    menjawabTutup = false;
  }
}

// ---------------------------------------------------------------- start

async function mulai() {
  try {
    try {
      const t = localStorage.getItem("tema");
      if (t) document.documentElement.dataset.theme = t;
    } catch {
      /* no storage: follow the system */
    }
    J.saatTutupDiminta(saatTutupDiminta);
    app.info = await J.panggil("sesi.info");
    saringEdisi();
    const e = app.info.edisi;
    document.documentElement.dataset.edisi = e.id;
    if (e.id !== "ck") {
      const logo = logoEdisi();
      for (const img of $$('img[src$="logo.svg"]')) img.src = logo;
      const ikonHalaman = $('link[rel="icon"]');
      if (ikonHalaman) ikonHalaman.href = logo;
    }
    document.documentElement.style.setProperty("--edisi", e.warna);
    $("#brandName").textContent = String(e.nama).replace(/^Poltevra /, "Poltevra · ");
    document.addEventListener("click", saatKlik);
    document.addEventListener("keydown", saatTombol);
    pasangPembagi();
    navMenurutJendela();
    JENDELA_SEMPIT.addEventListener("change", navMenurutJendela);
    pasangIsianAngka();
    pasangTandaGulir();
    await perbaruiStatus();
    await gambarMulai();
    if (app.status) await buka("rab");
    if (J.desktop()) {
      const awal = await J.panggil("aplikasi.berkas_awal");
      // A start-up file that cannot be opened was already reported as a notice.
      if (awal) await perintahBuka(awal).catch(() => {});
    }
    document.body.dataset.siap = "1";
  } catch (e) {
    document.body.className = "";
    document.body.textContent = "Gagal memulai: " + pesanGalat(e);
  }
}

mulai();
