// Water-works quantities: cut and fill from cross-section areas per station
// into the back-up of chosen items, and pump operating hours from the span of
// the wet works in the schedule.

import { $, esc, ang, angTetap, toast, dialog, kirimKetikanTerjaga, angkaId } from "../../util.js";
import { gambarKerangka, bacaKotak, barisTabel, peringatan, abaikan } from "./bersama.js";

const TABS = [
  ["patok", "Penampang per patok", "Volume galian & timbunan saluran/sungai dari luas penampang melintang per patok (luas ujung rata-rata)"],
  ["dw", "Dewatering dari jadwal", "Jam pengoperasian pompa = rentang pekerjaan basah di jadwal × jam operasi per hari × jumlah pompa"],
];
const KOLOM = [
  ["nama", "Patok"],
  ["jarak", "Jarak (m)"],
  ["galian", "Luas galian (m²)"],
  ["b", "atau b (m)"],
  ["h", "h (m)"],
  ["m", "m (1:m)"],
  ["timbunan", "Luas timbunan (m²)"],
];
const CATATAN_PATOK =
  "Isi jarak kumulatif dan luas penampang galian/timbunan tiap patok dari gambar penampang melintang. Untuk saluran trapesium, luas galian boleh dihitung dari lebar dasar b, dalam h, dan kemiringan talud 1 : m: A = (b + m·h)·h. Volume tiap segmen = rata-rata luas dua patok × jarak. " +
  '"Pasang"' +
  " menulis satu baris back-up per segmen ke pekerjaan yang dipilih.";
const CATATAN_DW =
  "Pompa bekerja selama pekerjaan basah berlangsung. Rentang diambil dari jadwal (urutan bawaan SDA: pemompaan mulai bersama galian). Jumlah pompa dan jam operasi per hari bergantung pada debit rembesan di lokasi, jadi wajib diisi. Hitung ulang setelah jadwal berubah.";

const BASAH =
  "Pekerjaan basah di jadwal (galian, lantai kerja, pasangan, tulangan, bekisting, beton, plesteran, pintu, urukan kembali)";

// Kept while the program runs.
let tab = "patok";
let konsep = null;
let dwIsi = ["", ""];
let dwItem = null;

function panel(app, judul, catatan) {
  app.props(`<div class="panel-rab"><h3>${esc(judul)}</h3><p class="hint">${esc(catatan)}</p></div>`);
}

function kandidat(rab) {
  const hasil = [];
  for (const b of rab?.bagian ?? [])
    for (const it of b.item ?? [])
      if (it.kode && /^m(3|³)$/i.test(String(it.satuan ?? ""))) hasil.push(it);
  return hasil;
}

function barisPatok(p, i) {
  return (
    `<tr data-i="${i}">` +
    KOLOM.map(([k, label]) => {
      const v = k === "nama" ? p.nama ?? "" : ang(p[k], 4);
      const mode = k === "nama" ? "" : ' inputmode="decimal"';
      return `<td><input type="text"${mode} data-kunci="${k}" value="${esc(v)}" aria-label="${esc(label)}"></td>`;
    }).join("") +
    `<td><button type="button" class="btn kecil" data-aksi="hapus-patok" title="Hapus patok">×</button></td></tr>`
  );
}

function bacaTabel(isi) {
  return [...isi.querySelectorAll("#sdaPatok tbody tr")].map((tr) => {
    const p = {};
    for (const [k] of KOLOM) {
      const v = tr.querySelector(`[data-kunci="${k}"]`).value;
      p[k] = k === "nama" ? v : bacaKotak(v);
    }
    return p;
  });
}

function rataRata(a1, a2, volume) {
  if (volume === null || volume === undefined) return "—";
  return ang((Number(a1) + Number(a2)) / 2, 3);
}

const sel = (x) => (x === null || x === undefined ? "—" : ang(x, 3));

async function gambarPatok(app, area, isi) {
  const d = await app.baca("sda.penampang_baca");
  const rab = await app.baca("proyek.hitung");
  const items = kandidat(rab);
  const baris = konsep?.length ? konsep : d.patok?.length ? d.patok : [{ nama: "P.0", jarak: 0 }, { nama: "P.1" }];
  konsep = null;
  const h = d.hasil ?? {};
  const opsi = (terpilih) =>
    `<option value="">(tidak dipasang)</option>` +
    items
      .map((it) => `<option value="${esc(it.id)}"${it.id === terpilih ? " selected" : ""}>${esc(it.no + " " + it.uraian)}</option>`)
      .join("");
  isi.innerHTML =
    `<table class="tabel tabel-sda" id="sdaPatok"><thead><tr>${KOLOM.map(([, l]) => `<th>${esc(l)}</th>`).join("")}<th></th></tr></thead>` +
    `<tbody>${baris.map(barisPatok).join("")}</tbody></table>` +
    `<div class="p-tombol"><button type="button" class="btn" data-aksi="tambah-patok">Tambah patok</button>` +
    `<button type="button" class="btn utama" data-aksi="simpan-patok">Simpan &amp; hitung</button></div>` +
    (h.galat ? peringatan(h.galat) : "") +
    `<table class="tabel tabel-sda" id="sdaSegmen"><thead><tr><th>Segmen</th><th class="angka">Panjang (m)</th><th class="angka">Luas galian rata-rata (m²)</th>` +
    `<th class="angka">Volume galian (m³)</th><th class="angka">Luas timbunan rata-rata (m²)</th><th class="angka">Volume timbunan (m³)</th></tr></thead><tbody>` +
    (h.segmen ?? [])
      .map(
        (s) =>
          `<tr><td>${esc(String(s.dari ?? "") + " – " + String(s.ke ?? ""))}</td><td class="angka">${esc(sel(s.panjang))}</td>` +
          `<td class="angka">${esc(rataRata(s.ag1, s.ag2, s.galian))}</td><td class="angka">${esc(sel(s.galian))}</td>` +
          `<td class="angka">${esc(rataRata(s.at1, s.at2, s.timbunan))}</td><td class="angka">${esc(sel(s.timbunan))}</td></tr>`,
      )
      .join("") +
    `<tr class="total"><td>Jumlah</td><td></td><td></td><td class="angka">${esc(sel(h.galian))}</td><td></td><td class="angka">${esc(sel(h.timbunan))}</td></tr></tbody></table>` +
    `<div class="alat-rab"><label>Pekerjaan galian <select id="sdaItemGalian">${opsi(d.item_galian)}</select></label>` +
    `<label>Pekerjaan timbunan <select id="sdaItemTimbunan">${opsi(d.item_timbunan)}</select></label>` +
    `<button type="button" class="btn utama" data-aksi="pasang">Pasang ke back-up volume</button></div>`;
  panel(app, "Penampang per patok", CATATAN_PATOK);

  const ulang = () => gambar(app, area).catch(abaikan);
  const simpan = () =>
    app.ubah("sda.penampang_simpan", {
      patok: bacaTabel(isi),
      item_galian: $("#sdaItemGalian", isi).value,
      item_timbunan: $("#sdaItemTimbunan", isi).value,
    });
  isi.addEventListener("click", (e) => {
    const t = e.target instanceof Element ? e.target.closest("[data-aksi]") : null;
    if (!t) return;
    const aksi = t.dataset.aksi;
    if (aksi === "tambah-patok") {
      const rows = bacaTabel(isi);
      rows.push({ nama: "P." + rows.length });
      konsep = rows;
      ulang();
    } else if (aksi === "hapus-patok") {
      const rows = bacaTabel(isi);
      rows.splice(Number(t.closest("tr").dataset.i), 1);
      konsep = rows;
      ulang();
    } else if (aksi === "simpan-patok") {
      simpan().then(ulang, abaikan);
    } else if (aksi === "pasang") {
      simpan()
        .then(async () => {
          if (!(await setujuPasang(app, items))) {
            ulang();
            return;
          }
          const r = await app.ubah("sda.penampang_pasang", {});
          toast(
            "Back-up volume diisi" +
              (r.galian !== undefined ? " · galian " + angTetap(r.galian, 2) + " m³" : "") +
              (r.timbunan !== undefined ? " · timbunan " + angTetap(r.timbunan, 2) + " m³" : "") +
              ".",
          );
          ulang();
        })
        .catch(abaikan);
    }
  });
}

const KATA_JENIS = { galian: "Galian", timbunan: "Timbunan" };
const berubah = (a, b) => Math.abs(Number(a) - Number(b)) > 1e-9 * Math.max(1, Math.abs(Number(a)), Math.abs(Number(b)));

// Placing replaces the volume of the chosen items by their back-up sum. When
// that changes a volume, the user sees which items go from what to what and
// decides; true when placing may go on.
async function setujuPasang(app, items) {
  const periksa = await app.baca("sda.penampang_periksa", {});
  const ubah = Object.entries(KATA_JENIS)
    .filter(([k]) => periksa[k] && berubah(periksa[k].volume_lama, periksa[k].volume_baru))
    .map(([k, label]) => ({ label, ...periksa[k], no: items.find((it) => it.id === periksa[k].id)?.no ?? "" }));
  if (!ubah.length) return true;
  const baris = ubah
    .map(
      (x) =>
        `<tr><td>${esc(x.label)}</td><td>${esc(x.no)}</td><td>${esc(x.uraian)}</td>` +
        `<td class="angka">${esc(angTetap(x.volume_lama, 2))}</td><td class="angka">${esc(angTetap(x.volume_baru, 2))}</td><td>${esc(x.satuan)}</td></tr>`,
    )
    .join("");
  const r = await dialog({
    judul: "Volume pekerjaan berubah",
    isi:
      `<p>${esc("Volume pekerjaan berikut diganti jumlah back-up volume-nya (baris dari penampang per patok ditambah baris back-up lain pada pekerjaan itu):")}</p>` +
      `<table class="tabel" id="sdaUbahVolume"><thead><tr><th>Jenis</th><th>No</th><th>Uraian</th><th class="angka">Volume sekarang</th><th class="angka">Volume baru</th><th>Satuan</th></tr></thead>` +
      `<tbody>${baris}</tbody></table>` +
      `<p class="hint">${esc("Bisa diurungkan (Ctrl+Z).")}</p>`,
    tombol: [
      { label: "Batal", nilai: false },
      { label: "Pasang", nilai: true, utama: true },
    ],
  });
  return r === true;
}

// The dewatering boxes, read as every number field: empty or no number is 0.
function angkaDw(t) {
  const v = angkaId(t);
  return Number.isFinite(v) ? v : 0;
}

async function gambarDw(app, area, isi) {
  const [pompa, jam] = dwIsi.map(angkaDw);
  const d = await app.baca("sda.dewatering_hitung", { pompa, jam });
  const daftar = d.pompa ?? [];
  if (!daftar.length) {
    isi.innerHTML = `<p class="hint kosong-rab">${esc('Belum ada pekerjaan pengoperasian pompa di RAB (cari AHSP "pompa air").')}</p>`;
    app.props("");
    return;
  }
  const item = daftar.find((x) => x.id === dwItem) ?? daftar[0];
  dwItem = item.id;
  const r = d.rentang;
  const dua = (x) => angTetap(x, 2);
  isi.innerHTML =
    `<div class="alat-rab"><label>Pekerjaan pompa <select id="sdaPompa">${daftar
      .map((x) => `<option value="${esc(x.id)}"${x.id === item.id ? " selected" : ""}>${esc(x.uraian + " (" + dua(x.volume) + " " + x.satuan + ")")}</option>`)
      .join("")}</select></label></div>` +
    `<div class="grid-sda" id="sdaDwIsi">` +
    `<label class="isian-sda"><span>Jumlah pompa *</span><input type="text" inputmode="decimal" data-tanpa-ribuan data-dw="0" placeholder="wajib diisi" value="${esc(dwIsi[0])}" aria-label="Jumlah pompa"></label>` +
    `<label class="isian-sda"><span>Jam operasi pompa per hari *</span><input type="text" inputmode="decimal" data-tanpa-ribuan data-dw="1" placeholder="wajib diisi" value="${esc(dwIsi[1])}" aria-label="Jam operasi pompa per hari"></label></div>` +
    (d.peringatan ? peringatan(d.peringatan) : "") +
    `<table class="tabel tabel-sda"><tbody>` +
    `<tr><td>${esc(BASAH)}</td><td></td><td class="angka">${
      r
        ? esc(r.pekerjaan + " pekerjaan, hari kerja ke-" + ang(r.mulai + 1) + " s.d. " + ang(r.selesai))
        : `<span class="belum">belum ada</span>`
    }</td></tr>` +
    barisTabel("Rentang pemompaan", "", dua(d.hari) + " hari kerja") +
    `<tr class="total"><td>Jam pengoperasian pompa</td><td></td><td class="angka">${esc(
      dua(d.hari) + " × " + dua(d.jam_per_hari) + " jam × " + dua(d.jumlah_pompa) + " pompa = ",
    )}<b>${esc(dua(d.jam) + " jam")}</b></td></tr></tbody></table>` +
    `<div class="p-tombol"><button type="button" class="btn utama" data-aksi="pakai-dw"${Number(d.jam) > 0 ? "" : " disabled"}>${esc(
      "Pakai " + dua(d.jam) + " jam sebagai volume",
    )}</button></div>`;
  panel(app, "Dewatering dari jadwal", CATATAN_DW);

  const ulang = () => gambar(app, area).catch(abaikan);
  $("#sdaPompa", isi).addEventListener("change", (e) => {
    dwItem = e.target.value;
  });
  $("#sdaDwIsi", isi).addEventListener("change", (e) => {
    const i = e.target.dataset?.dw;
    if (i === undefined) return;
    dwIsi[Number(i)] = e.target.value;
    ulang();
  });
  isi.querySelector('[data-aksi="pakai-dw"]').addEventListener("click", () =>
    app.ubah("sda.dewatering_pakai", { id: dwItem, pompa, jam }).then((h) => {
      toast("Volume pompa = " + dua(h.volume) + " jam (dari jadwal).");
      ulang();
    }, abaikan),
  );
}

function gambar(app, area) {
  return gambarKerangka(
    area,
    "Penampang & dewatering",
    TABS,
    tab,
    (t) => (tab = t),
    () => gambar(app, area),
    (isi) => (tab === "dw" ? gambarDw(app, area, isi) : gambarPatok(app, area, isi)),
  );
}

export async function tampil(area, app, opsi = {}) {
  if (opsi.tab === "patok" || opsi.tab === "dw") tab = opsi.tab;
  kirimKetikanTerjaga(area);
  await gambar(app, area);
}
