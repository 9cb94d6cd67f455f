// The volume back-up sheet of one work item: rows of count × sizes or a count
// × a shape formula, previewed as they are typed. The engine computes the
// stored volume when the sheet is saved; formula values come from it too.

import { $, esc, ang, isian, angkaId, toast, dialog, perEdisi } from "../util.js";

const JEDA_RUMUS = 250;

// The comparison key of a unit for offering formulas.
export function kunciSatuan(t) {
  return String(t ?? "")
    .toLowerCase()
    .replace("³", "3")
    .replace("²", "2")
    .replace(/[\s.'\u2019/]/g, "");
}

const UKURAN = ["p", "l", "t"];
const URUTAN_ISIAN = ["uraian", "jumlah", "p", "l", "t", "ket"];

// A number field of a row as entry-field text: engine numbers with a comma.
function teksIsian(v) {
  if (v === null || v === undefined) return "";
  return typeof v === "number" ? isian(v) : String(v);
}

function barisBaru(atas) {
  return {
    uraian: "",
    jumlah: "1",
    p: atas ? atas.p : "",
    l: atas ? atas.l : "",
    t: atas ? atas.t : "",
    ket: "",
  };
}

function dariMesin(b) {
  const r = {
    uraian: b.uraian ?? "",
    jumlah: teksIsian(b.jumlah),
    p: teksIsian(b.p),
    l: teksIsian(b.l),
    t: teksIsian(b.t),
    ket: b.ket ?? "",
    ket_tampil: b.ket_tampil,
  };
  if (b.rumus && typeof b.rumus === "object" && typeof b.rumus.jenis === "string" && b.rumus.jenis) {
    const param = {};
    for (const [k, v] of Object.entries(b.rumus.param && typeof b.rumus.param === "object" ? b.rumus.param : {}))
      param[k] = teksIsian(v);
    r.rumus = { jenis: b.rumus.jenis, param };
    if (typeof b.rumus.nilai === "number") r.nilai = b.rumus.nilai;
    if (typeof b.rumus.info === "string") r.info = b.rumus.info;
  }
  return r;
}

// The preview of a row: a number, "" (nothing to show) or NaN (unreadable).
export function hasilBaris(b) {
  if (b.rumus) {
    if (b.galat) return NaN;
    if (typeof b.nilai !== "number") return "";
    const n = angkaId(b.jumlah);
    if (Number.isNaN(n)) return NaN;
    return (n === null ? 1 : n) * b.nilai;
  }
  const angka = [b.jumlah, ...UKURAN.map((k) => b[k])].map(angkaId);
  if (angka.some((n) => Number.isNaN(n))) return NaN;
  const isi = angka.filter((n) => n !== null);
  if (!isi.length) return "";
  return isi.reduce((a, n) => a * n, 1);
}

// A measure goes as the number the field shows, written without thousands
// points ("0.025" typed is 0,025), so it reads the same wherever it is read;
// a text that is no number goes as typed and the engine refuses it.
function ukuranMesin(t) {
  const n = angkaId(t);
  return Number.isFinite(n) ? isian(n) : t;
}

const paramMesin = (param) => Object.fromEntries(Object.entries(param ?? {}).map(([k, v]) => [k, ukuranMesin(v)]));

function untukMesin(b) {
  const r = { uraian: b.uraian, jumlah: ukuranMesin(b.jumlah), p: ukuranMesin(b.p), l: ukuranMesin(b.l), t: ukuranMesin(b.t), ket: b.ket };
  if (b.rumus) {
    r.p = "";
    r.l = "";
    r.t = "";
    r.rumus = { jenis: b.rumus.jenis, param: paramMesin(b.rumus.param) };
  }
  return r;
}

// Answers the reply of the save, {hapus: true} after the back-up was
// deleted, or null when cancelled.
export async function dialogBackup(app, itemId) {
  const [data, katalog] = await Promise.all([app.baca("volume.baca", { id: itemId }), app.baca("volume.rumus")]);
  const kunci = kunciSatuan(data?.satuan);
  const rumus = (Array.isArray(katalog) ? katalog : []).filter((r) => kunciSatuan(r.satuan) === kunci);
  const adaRumus = rumus.length > 0;
  const rumusDari = (k) => rumus.find((r) => r.kode === k) ?? (Array.isArray(katalog) ? katalog.find((r) => r.kode === k) : null);
  const satuan = data?.satuan ?? "";
  const baris = Array.isArray(data?.baris) && data.baris.length ? data.baris.map(dariMesin) : [barisBaru(null)];
  let jawaban = null;

  const phUraian = perEdisi(app, {
    ck: "mis. Lantai 1, as A–B",
    bm: "mis. STA 0+000 – 0+500 kiri",
    sda: "mis. Patok P.12 – P.18, saluran kiri",
    netral: "mis. lokasi / bagian",
  });

  const kolom = adaRumus ? 9 : 8;

  const sel = (i, k, nilai, attr = "") =>
    `<td><input type="text" data-i="${i}" data-k="${k}" value="${esc(nilai ?? "")}"${attr} autocomplete="off"></td>`;
  const selAngka = (i, k, nilai, label) => sel(i, k, nilai, ` inputmode="decimal" aria-label="${esc(label)}" class="isian-ukur"`);

  function teksHasil(b) {
    const h = hasilBaris(b);
    if (h === "") return "";
    if (Number.isNaN(h)) return `<span class="galat-teks">?</span>`;
    return esc(ang(h));
  }

  function htmlBaris(b, i) {
    const r = b.rumus ? rumusDari(b.rumus.jenis) : null;
    const bacaSaja = b.ket_tampil !== undefined && b.ket_tampil !== null && b.ket_tampil !== b.ket;
    const ket = bacaSaja
      ? sel(i, "ket", b.ket_tampil, ' readonly title="Baris dari Penampang &amp; STA; diperbarui saat Kirim ke RAB"')
      : sel(i, "ket", b.ket);
    let html = `<tr data-baris="${i}">` + sel(i, "uraian", b.uraian, ` placeholder="${esc(phUraian)}" class="isian-uraian"`);
    if (adaRumus) {
      html +=
        `<td><select data-i="${i}" data-k="rumus" aria-label="Cara hitung"><option value="">p × l × t</option>` +
        rumus.map((x) => `<option value="${esc(x.kode)}"${b.rumus?.jenis === x.kode ? " selected" : ""}>${esc(x.nama)}</option>`).join("") +
        `</select></td>`;
    }
    if (b.rumus) {
      const label = r?.label_jumlah || "Banyaknya";
      html += sel(i, "jumlah", b.jumlah, ` inputmode="decimal" aria-label="${esc(label)}" title="${esc(label)}" class="isian-ukur"`);
      const ket2 = b.galat ? `<span class="galat-teks">${esc(b.galat)}</span>` : esc(b.info ?? "");
      html += `<td colspan="3" class="info-rumus">${ket2}</td>`;
    } else {
      html += selAngka(i, "jumlah", b.jumlah, "Banyaknya");
      for (const [k, label] of [["p", "Panjang"], ["l", "Lebar"], ["t", "Tinggi / tebal"]]) html += selAngka(i, k, b[k], label);
    }
    html +=
      `<td class="angka hasil-baris" data-hasil="${i}">${teksHasil(b)}</td>` +
      ket +
      `<td><button type="button" class="btn-x" data-hapus="${i}" title="Hapus baris" aria-label="Hapus baris">×</button></td></tr>`;
    if (b.rumus && r) {
      const param = Array.isArray(r.param) ? r.param : [];
      html +=
        `<tr class="baris-param" data-param-dari="${i}"><td colspan="${kolom}"><div class="param-rumus">` +
        param
          .map(
            ([k, label]) =>
              `<label><span>${esc(label)}</span><input type="text" inputmode="decimal" data-i="${i}" data-param="${esc(k)}" value="${esc(b.rumus.param[k] ?? "")}" autocomplete="off"></label>`,
          )
          .join("") +
        `</div>${r.petunjuk ? `<p class="hint">${esc(r.petunjuk)}</p>` : ""}</td></tr>`;
    }
    return html;
  }

  function teksTotal() {
    let jumlah = 0;
    for (const b of baris) {
      const h = hasilBaris(b);
      if (Number.isNaN(h)) return `<span class="galat-teks">periksa angka</span>`;
      if (h !== "") jumlah += h;
    }
    return `<b>${esc(ang(jumlah))}</b>`;
  }

  const kepala =
    `<p><b>${esc(data?.uraian ?? "")}</b> ${esc("(" + satuan + ")" + (data?.kode ? " · " + data.kode : ""))}</p>` +
    `<p class="hint">Volume = banyaknya × panjang × lebar × tinggi; ukuran yang kosong tidak dikalikan. Banyaknya negatif untuk pengurangan (bukaan pintu/jendela). Angka boleh 3,25 atau 3.25.</p>` +
    (adaRumus
      ? `<p class="hint">Kolom <b>Cara hitung</b>${esc(": pilih rumus bentuk (hanya yang hasilnya " + satuan + "); volume baris = banyaknya × hasil rumus, perhitungannya ikut tercetak.")}</p>`
      : "");

  const kepalaTabel =
    `<thead><tr><th>Uraian / lokasi (lantai, as, ruang)</th>${adaRumus ? "<th>Cara hitung</th>" : ""}` +
    `<th class="angka">Banyaknya</th><th class="angka">Panjang</th><th class="angka">Lebar</th><th class="angka">Tinggi / tebal</th>` +
    `<th class="angka">Hasil</th><th>Keterangan</th><th></th></tr></thead>`;

  const tombol = [{ label: "Batal", nilai: null }];
  if (data?.ada) tombol.push({ label: "Hapus back-up (volume diketik langsung lagi)", nilai: "hapus", kirim: true, bahaya: true });
  tombol.push({ label: "Simpan volume", nilai: "simpan", utama: true });

  const nilai = await dialog({
    judul: "Back-up volume",
    lebar: true,
    isi:
      kepala +
      `<div class="wadah-backup" data-enter-sendiri><table class="tabel tabel-backup">${kepalaTabel}<tbody></tbody>` +
      `<tfoot><tr><td colspan="${adaRumus ? 6 : 5}">Volume pekerjaan</td><td class="angka" id="bvTotal"></td><td colspan="2">${esc(satuan)}</td></tr></tfoot></table></div>` +
      `<button type="button" class="btn" id="bvTambah">Tambah baris</button>`,
    tombol,
    siap(kotak) {
      kotak.classList.add("modal-backup");
      const badan = $(".tabel-backup tbody", kotak);
      const total = $("#bvTotal", kotak);
      const jam = new Map(); // row → pending formula timer
      const nomor = new Map(); // row → running number of its formula requests

      const gambar = () => {
        badan.innerHTML = baris.map(htmlBaris).join("");
        total.innerHTML = teksTotal();
      };
      const segarkanHasil = (i) => {
        const el = $(`[data-hasil="${i}"]`, badan);
        if (el) el.innerHTML = teksHasil(baris[i]);
        total.innerHTML = teksTotal();
      };
      const fokus = (i, k) => {
        const el = $(`[data-i="${i}"][data-k="${k}"]`, badan);
        if (el) {
          el.focus();
          if (typeof el.select === "function") el.select();
        }
      };
      const tambah = () => {
        baris.push(barisBaru(null));
        gambar();
        fokus(baris.length - 1, "uraian");
      };
      const hitungRumus = async (i) => {
        const b = baris[i];
        if (!b?.rumus) return;
        const n = (nomor.get(i) ?? 0) + 1;
        nomor.set(i, n);
        const jenis = b.rumus.jenis;
        try {
          const r = await app.panggil("volume.rumus", { jenis, param: paramMesin(b.rumus.param) });
          if (nomor.get(i) !== n || baris[i] !== b || b.rumus?.jenis !== jenis) return;
          b.nilai = typeof r?.nilai === "number" ? r.nilai : undefined;
          b.info = r?.info ?? "";
          delete b.galat;
        } catch (e) {
          if (nomor.get(i) !== n || baris[i] !== b) return;
          b.galat = e?.message ?? String(e);
          delete b.nilai;
        }
        const info = $(`tr[data-baris="${i}"] .info-rumus`, badan);
        if (info) info.innerHTML = b.galat ? `<span class="galat-teks">${esc(b.galat)}</span>` : esc(b.info ?? "");
        segarkanHasil(i);
      };

      gambar();

      badan.addEventListener("input", (e) => {
        const el = e.target;
        if (!(el instanceof HTMLInputElement)) return;
        const i = Number(el.dataset.i);
        const b = baris[i];
        if (!b) return;
        if (el.dataset.param !== undefined) {
          b.rumus.param[el.dataset.param] = el.value;
          clearTimeout(jam.get(i));
          jam.set(i, setTimeout(() => hitungRumus(i), JEDA_RUMUS));
          return;
        }
        const k = el.dataset.k;
        if (k === "ket" && el.readOnly) return;
        if (k) b[k] = el.value;
        segarkanHasil(i);
      });

      badan.addEventListener("change", (e) => {
        const el = e.target;
        if (!(el instanceof HTMLSelectElement) || el.dataset.k !== "rumus") return;
        const i = Number(el.dataset.i);
        const b = baris[i];
        const jenis = el.value;
        if (!jenis) {
          delete b.rumus;
        } else if (b.rumus?.jenis !== jenis) {
          b.rumus = { jenis, param: {} };
        }
        delete b.nilai;
        delete b.info;
        delete b.galat;
        gambar();
        const el2 = $(`select[data-i="${i}"][data-k="rumus"]`, badan);
        if (el2) el2.focus();
      });

      badan.addEventListener("click", (e) => {
        const t = e.target instanceof Element ? e.target.closest("[data-hapus]") : null;
        if (!t) return;
        baris.splice(Number(t.dataset.hapus), 1);
        if (!baris.length) baris.push(barisBaru(null));
        gambar();
      });

      badan.addEventListener("keydown", (e) => {
        if (e.key !== "Enter") return;
        const el = e.target;
        if (!(el instanceof HTMLElement) || el.tagName === "BUTTON") return;
        e.preventDefault();
        if (!(el instanceof HTMLInputElement) || el.dataset.param !== undefined || !el.dataset.k) return;
        const i = Number(el.dataset.i);
        const urutan = URUTAN_ISIAN.filter((k) => $(`input[data-i="${i}"][data-k="${k}"]`, badan));
        const pos = urutan.indexOf(el.dataset.k);
        if (pos >= 0 && pos < urutan.length - 1) {
          fokus(i, urutan[pos + 1]);
          return;
        }
        if (i === baris.length - 1) {
          baris.push(barisBaru(baris[i].rumus ? null : baris[i]));
          gambar();
        }
        fokus(i + 1, "uraian");
      });

      $("#bvTambah", kotak).addEventListener("click", tambah);
    },
    async kirim(kotak, b) {
      try {
        if (b.nilai === "hapus") {
          await app.ubah("volume.hapus", { id: itemId });
          toast("Back-up volume dihapus; volume tetap dan bisa diketik langsung.");
          jawaban = { hapus: true };
          return true;
        }
        const r = await app.ubah("volume.simpan", { id: itemId, baris: baris.map(untukMesin) });
        toast("Volume " + ang(r?.volume) + " " + satuan + " dari " + (r?.baris ?? 0) + " baris back-up.");
        jawaban = r;
        return true;
      } catch {
        return false;
      }
    },
  });
  return nilai ? jawaban : null;
}
