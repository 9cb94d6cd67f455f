// The spreadsheet import wizards. `imporBoq` brings a bill of quantities into
// the estimate in three steps: the file with its columns, the review of the
// proposed analyses, and the result. The file step, the column guess and the
// wizard window are shared with the price-list import.

import { esc, ang, toast, pesanGalat } from "../util.js";

const TERIMA_BERKAS = ".xlsx,.xls,.ods,.csv,.txt";
const BARIS_PRATINJAU = 60;
const MAKS_KOLOM = 16;
const PANJANG_SEL = 60;
const PANJANG_JUDUL_KOLOM = 18;
const PANJANG_URAIAN_AHSP = 70;
const BARIS_TEBAK = 40;
const MIN_SEL_NOMOR_KOLOM = 3;
const MIN_BARIS_LEMBAR = 3;

const PESAN_BELUM = "Impor belum tersedia di versi ini.";

// ---------------------------------------------------------------- shared parts

// The file as Base64 text, without the data-URL head.
export function bacaBase64(berkas) {
  return new Promise((selesai, tolak) => {
    const r = new FileReader();
    r.onload = () => {
      const t = String(r.result ?? "");
      selesai(t.slice(t.indexOf(",") + 1));
    };
    r.onerror = () => tolak(new Error("Berkas tidak bisa dibaca."));
    r.readAsDataURL(berkas);
  });
}

// "A" … "Z", "AA", "AB" … for a zero-based column index.
export function hurufKolom(i) {
  let s = "";
  for (let n = i + 1; n > 0; n = Math.floor((n - 1) / 26)) s = String.fromCharCode(65 + ((n - 1) % 26)) + s;
  return s;
}

// A wide modal window with a step bar, a body and a button row. Escape
// closes it with null; a click beside it does not, so no work is lost.
export function jendela({ judul, langkah }) {
  const root = document.getElementById("modalRoot") || document.body;
  const latar = document.createElement("div");
  latar.className = "modal-bg";
  latar.innerHTML =
    `<div class="modal lebar impor" role="dialog" aria-modal="true">` +
    `<h2 class="modal-judul">${esc(judul)}</h2>` +
    `<ol class="imp-langkah">${langkah.map((l, i) => `<li data-i="${i}">${esc(l)}</li>`).join("")}</ol>` +
    `<div class="modal-isi"></div><div class="modal-kaki"></div></div>`;
  const kotak = latar.firstElementChild;
  const isi = kotak.querySelector(".modal-isi");
  const kaki = kotak.querySelector(".modal-kaki");
  const fokusLama = document.activeElement;
  let selesai;
  const hasil = new Promise((s) => (selesai = s));

  function saatTombol(e) {
    if (e.key !== "Escape" || root.lastElementChild !== latar) return;
    if (document.body.classList.contains("buka-panduan") && e.target instanceof Element && e.target.closest(".panduan"))
      return;
    e.preventDefault();
    e.stopPropagation();
    j.tutup(null);
  }

  const j = {
    isi,
    hasil,
    tutup(nilai) {
      if (!latar.isConnected) return;
      window.removeEventListener("keydown", saatTombol, true);
      latar.remove();
      if (fokusLama instanceof HTMLElement && fokusLama.isConnected) fokusLama.focus();
      selesai(nilai);
    },
    langkah(n) {
      kotak.querySelectorAll(".imp-langkah li").forEach((li) => {
        const i = Number(li.dataset.i);
        li.classList.toggle("kini", i === n);
        li.classList.toggle("lewat", i < n);
      });
    },
    // Replaces the button row: [{ label, utama, aksi }] → the buttons in order.
    tombol(daftar) {
      kaki.replaceChildren();
      return daftar.map((b) => {
        const el = document.createElement("button");
        el.type = "button";
        el.className = "btn" + (b.utama ? " utama" : "");
        el.textContent = b.label;
        el.addEventListener("click", () => b.aksi());
        kaki.appendChild(el);
        return el;
      });
    },
  };
  window.addEventListener("keydown", saatTombol, true);
  root.appendChild(latar);
  return j;
}

// The bill-of-quantities roles, in the order the guess takes them.
const PERAN_BOQ = [
  { kunci: "kol_no", label: "Kolom nomor", kata: ["no"] },
  { kunci: "kol_uraian", label: "Kolom uraian pekerjaan", wajib: true, kata: ["uraian", "pekerjaan", "jenis pekerjaan", "item"] },
  { kunci: "kol_satuan", label: "Kolom satuan", kata: ["satuan", "sat"] },
  { kunci: "kol_volume", label: "Kolom volume", wajib: true, kata: ["volume", "vol", "kuantitas", "qty", "jumlah"] },
];

const hanyaAngka = (t) => /^\d+$/.test(String(t ?? "").trim());

// Finds the header row among the first rows: the first row in which every
// required role finds its column. The data begin below it, or one row
// further when that row only numbers the columns (1, 2, 3 …).
export function tebakKolom(baris, peran = PERAN_BOQ) {
  const daftar = Array.isArray(baris) ? baris : [];
  for (let r = 0; r < Math.min(BARIS_TEBAK, daftar.length); r++) {
    const sel = (daftar[r] ?? []).map((t) => String(t ?? "").toLowerCase());
    const diambil = new Set();
    const peta = {};
    for (const p of peran) {
      const k = sel.findIndex((t, i) => t.trim() !== "" && !diambil.has(i) && p.kata.some((kata) => t.includes(kata)));
      if (k >= 0) {
        peta[p.kunci] = k;
        diambil.add(k);
      }
    }
    if (peran.every((p) => !p.wajib || p.kunci in peta)) {
      const berikut = daftar[r + 1] ?? [];
      const nomorKolom = berikut.filter(hanyaAngka).length >= MIN_SEL_NOMOR_KOLOM;
      return { peta, baris_mulai: r + (nomorKolom ? 2 : 1) };
    }
  }
  return { peta: {}, baris_mulai: 1 };
}

function potong(t, n) {
  const s = String(t ?? "");
  return s.length > n ? s.slice(0, n) : s;
}

// The 1-based row number typed for the first data row → rows to skip.
export function mulaiDariTeks(teks) {
  const m = /^\d+/.exec(String(teks ?? "").trim());
  const n = m ? Number(m[0]) : 1;
  return (n >= 1 ? n : 1) - 1;
}

// Step 1: the file, its sheet, the column roles and the first data row.
// Resolves with the request of the next step, or null when the window closed.
function langkahBerkas(j, { operasi, bantuan, peran, app }) {
  const s = { isi: null, nama_file: "", lembar: [], iLembar: 0, peta: {}, baris_mulai: 1 };
  const kolom = () => {
    const baris = s.lembar[s.iLembar]?.baris ?? [];
    let n = 0;
    for (const b of baris.slice(0, BARIS_PRATINJAU)) n = Math.max(n, b.length);
    return Math.min(n, MAKS_KOLOM);
  };

  j.isi.innerHTML =
    `<div class="imp-berkas"><button type="button" class="btn" data-peran="pilih">Pilih berkas Excel / CSV…</button>` +
    `<input type="file" hidden accept="${TERIMA_BERKAS}"><span class="hint" data-peran="nama">${esc(bantuan)}</span></div>` +
    `<div data-peran="atur"></div>`;
  const masukan = j.isi.querySelector("input[type=file]");
  const namaEl = j.isi.querySelector('[data-peran="nama"]');
  const atur = j.isi.querySelector('[data-peran="atur"]');
  const tombolPilih = j.isi.querySelector('[data-peran="pilih"]');
  tombolPilih.addEventListener("click", () => masukan.click());
  tombolPilih.focus();

  return new Promise((lanjutKe) => {
    const [, lanjut] = j.tombol([
      { label: "Batal", aksi: () => j.tutup(null) },
      { label: "Lanjut", utama: true, aksi: kirim },
    ]);
    lanjut.disabled = true;
    j.hasil.then(() => lanjutKe(null));

    function kosongkan() {
      Object.assign(s, { isi: null, nama_file: "", lembar: [], iLembar: 0, peta: {}, baris_mulai: 1 });
      masukan.value = "";
      namaEl.textContent = bantuan;
      atur.replaceChildren();
      lanjut.disabled = true;
    }

    function tebak() {
      const t = tebakKolom(s.lembar[s.iLembar]?.baris ?? [], peran);
      const n = kolom();
      s.peta = Object.fromEntries(Object.entries(t.peta).filter(([, k]) => k < n));
      s.baris_mulai = t.baris_mulai;
    }

    function gambar() {
      const lembar = s.lembar[s.iLembar];
      const baris = (lembar?.baris ?? []).slice(0, BARIS_PRATINJAU);
      const n = kolom();
      const judul = baris[s.baris_mulai - 1] ?? [];
      const opsi = (pilih) =>
        `<option value=""${pilih === undefined ? " selected" : ""}>—</option>` +
        Array.from({ length: n }, (_, k) => {
          const kepala = String(judul[k] ?? "").trim();
          const label = "Kolom " + hurufKolom(k) + (kepala ? " · " + potong(kepala, PANJANG_JUDUL_KOLOM) : "");
          return `<option value="${k}"${pilih === k ? " selected" : ""}>${esc(label)}</option>`;
        }).join("");
      const pilihLembar =
        s.lembar.length > 1
          ? `<label class="isian"><span>Lembar</span><select data-peran="lembar">${s.lembar
              .map((l, i) => `<option value="${i}"${i === s.iLembar ? " selected" : ""}>${esc(l.nama + " (" + l.jumlah_baris + " baris)")}</option>`)
              .join("")}</select></label>`
          : "";
      const peta = peran
        .map(
          (p) =>
            `<label class="isian"><span>${esc(p.label + (p.wajib ? " *" : ""))}</span>` +
            `<select data-kol="${esc(p.kunci)}">${opsi(s.peta[p.kunci])}</select></label>`,
        )
        .join("");
      const tag = (k) =>
        peran
          .filter((p) => s.peta[p.kunci] === k)
          .map((p) => `<span class="tag">${esc(p.label.replace(/^Kolom /, ""))}</span>`)
          .join(" ");
      const tabel =
        `<div class="imp-pratinjau"><table class="tabel"><thead><tr><th>#</th>` +
        Array.from({ length: n }, (_, k) => `<th>${esc(hurufKolom(k))} ${tag(k)}</th>`).join("") +
        `</tr></thead><tbody>` +
        baris
          .map(
            (b, r) =>
              `<tr${r < s.baris_mulai ? ' class="lewat"' : ""}><td class="angka">${r + 1}</td>` +
              Array.from({ length: n }, (_, k) => `<td>${esc(potong(b[k], PANJANG_SEL))}</td>`).join("") +
              `</tr>`,
          )
          .join("") +
        `</tbody></table></div>`;
      atur.innerHTML =
        pilihLembar +
        `<div class="imp-peta">${peta}<label class="isian"><span>Data mulai baris</span>` +
        `<input type="text" inputmode="numeric" data-tanpa-ribuan data-peran="mulai" value="${s.baris_mulai + 1}"></label></div>` +
        tabel +
        `<p class="hint">Baris abu-abu dilewati. Pratinjau 60 baris pertama.</p>`;
    }

    atur.addEventListener("change", (e) => {
      const el = e.target;
      if (!(el instanceof HTMLElement)) return;
      if (el.dataset.peran === "lembar") {
        s.iLembar = Number(el.value);
        tebak();
      } else if (el.dataset.kol) {
        if (el.value === "") delete s.peta[el.dataset.kol];
        else s.peta[el.dataset.kol] = Number(el.value);
      } else if (el.dataset.peran === "mulai") {
        s.baris_mulai = mulaiDariTeks(el.value);
      } else return;
      gambar();
    });

    masukan.addEventListener("change", async () => {
      const berkas = masukan.files?.[0];
      if (!berkas) return;
      let isi, lembar;
      try {
        isi = await bacaBase64(berkas);
      } catch (e) {
        toast(pesanGalat(e), "err");
        kosongkan();
        return;
      }
      try {
        lembar = await app.baca(operasi, { isi, nama_file: berkas.name });
      } catch {
        kosongkan(); // the failure is already shown as a notice
        return;
      }
      if (!j.isi.isConnected) return;
      Object.assign(s, { isi, nama_file: berkas.name, lembar: Array.isArray(lembar) ? lembar : [] });
      const i = s.lembar.findIndex((l) => (l.baris?.length ?? 0) > MIN_BARIS_LEMBAR);
      s.iLembar = i >= 0 ? i : 0;
      namaEl.textContent = s.nama_file;
      tebak();
      gambar();
      lanjut.disabled = false;
    });

    function kirim() {
      if (!s.isi) return;
      const kurang = peran.filter((p) => p.wajib && !(p.kunci in s.peta)).map((p) => p.label);
      if (kurang.length) {
        toast("Pilih kolom: " + kurang.join(", ") + ".", "err");
        return;
      }
      lanjutKe({
        isi: s.isi,
        nama_file: s.nama_file,
        lembar: s.lembar[s.iLembar].nama,
        peta: { ...s.peta, baris_mulai: s.baris_mulai },
      });
    }
  });
}

// ---------------------------------------------------------------- bill of quantities

const LANGKAH_BOQ = ["Berkas & kolom", "Periksa usulan AHSP", "Selesai"];

function ringkasanPeriksa(h) {
  return (
    `<p>${esc(h.pekerjaan)} pekerjaan dalam ${esc(h.bagian)} bagian; <b>${esc(h.berusulan)}</b> langsung diberi AHSP ` +
    `(pustaka ${esc(h.pustaka ?? "")}). Uraian, satuan, dan volume tetap seperti di BoQ — AHSP hanya menentukan harga satuan. ` +
    `Pekerjaan tanpa AHSP masuk sebagai item bebas belum berharga.</p>`
  );
}

function opsiAhsp(b) {
  return (
    `<option value="">— tanpa AHSP (item bebas) —</option>` +
    (b.usulan ?? [])
      .map((u) => {
        // The unit leads, so that it shows in the closed list too: an analysis
        // of another unit prices the line per that unit.
        const label = "[" + u.satuan + "] " + u.kode + " · " + potong(u.uraian, PANJANG_URAIAN_AHSP) + " (" + u.cocok + "%)";
        return `<option value="${esc(u.kode)}"${u.kode === b.pilih ? " selected" : ""}>${esc(label)}</option>`;
      })
      .join("")
  );
}

function tabelPeriksa(baris) {
  return (
    `<div class="imp-pratinjau"><table class="tabel imp-periksa"><thead><tr><th>Baris</th><th>Uraian di BoQ</th>` +
    `<th>Satuan</th><th class="angka">Volume</th><th>AHSP</th></tr></thead><tbody>` +
    baris
      .map((b, i) =>
        b.jenis === "bagian"
          ? `<tr class="bagian"><td class="angka">${esc(b.baris)}</td><td colspan="4"><b>${esc((b.no ? b.no + ". " : "") + b.uraian)}</b></td></tr>`
          : `<tr><td class="angka">${esc(b.baris)}</td><td>${esc(b.uraian)}</td><td>${esc(b.satuan)}</td>` +
            `<td class="angka">${esc(ang(b.volume))}</td><td><select data-i="${i}">${opsiAhsp(b)}</select></td></tr>`,
      )
      .join("") +
    `</tbody></table></div>`
  );
}

// Step 2: the rows as the engine sorted them, each work row with its
// proposals. Resolves with the import's answer, "kembali", or null.
function langkahPeriksa(j, app, permintaan) {
  j.isi.innerHTML = `<p class="hint">Membaca dan mencari AHSP yang cocok…</p>`;
  return new Promise((selesai) => {
    j.hasil.then(() => selesai(null));
    const [kembali, masukkan] = j.tombol([
      { label: "Kembali", aksi: () => selesai("kembali") },
      { label: "Masukkan ke RAB", utama: true, aksi: terapkan },
    ]);
    masukkan.disabled = true;
    let baris = [];
    let sibuk = false;

    app.baca("rab.impor_periksa", permintaan).then(
      (h) => {
        if (!j.isi.isConnected) return;
        baris = Array.isArray(h?.baris) ? h.baris : [];
        j.isi.innerHTML = ringkasanPeriksa(h ?? {}) + tabelPeriksa(baris);
        j.isi.addEventListener("change", (e) => {
          const el = e.target;
          if (!(el instanceof HTMLSelectElement) || el.dataset.i === undefined) return;
          baris[Number(el.dataset.i)].pilih = el.value || null;
        });
        masukkan.disabled = false;
      },
      () => selesai("kembali"), // the notice is already shown
    );

    async function terapkan() {
      if (sibuk) return;
      sibuk = true;
      masukkan.disabled = kembali.disabled = true;
      const kirim = baris.map((b) =>
        b.jenis === "bagian"
          ? { jenis: "bagian", uraian: b.uraian }
          : { jenis: "pekerjaan", uraian: b.uraian, satuan: b.satuan, volume: b.volume, kode: b.pilih ?? null },
      );
      try {
        selesai(await app.ubah("rab.impor_terapkan", { baris: kirim }));
      } catch {
        // Shown as a notice; the user may change the choices and try again.
        sibuk = false;
        masukkan.disabled = kembali.disabled = false;
      }
    }
  });
}

function langkahSelesai(j, h) {
  let teks = `<p>${esc(h.bagian)} bagian, <b>${esc(h.dengan_ahsp)}</b> pekerjaan dengan AHSP`;
  if (Number(h.tanpa_ahsp)) teks += `, <b>${esc(h.tanpa_ahsp)}</b> item bebas belum berharga (pasang AHSP lewat panel properti RAB)`;
  j.isi.innerHTML = teks + ` dimasukkan ke RAB.</p>`;
  const [selesai] = j.tombol([{ label: "Selesai", utama: true, aksi: () => j.tutup(h) }]);
  selesai.focus();
}

// The bill-of-quantities wizard. Resolves with the import's answer once
// lines were added (the frame then shows the estimate), else null.
export async function imporBoq(app) {
  const j = jendela({ judul: "Impor daftar kuantitas (BoQ) dari Excel", langkah: LANGKAH_BOQ });
  const opsiBerkas = {
    operasi: "rab.impor_baca",
    bantuan: "Daftar kuantitas dari dokumen pemilihan / pemberi tugas (.xlsx, .xls, .ods, .csv).",
    peran: PERAN_BOQ,
    app,
  };
  let diimpor = null;
  for (;;) {
    j.langkah(0);
    const permintaan = await langkahBerkas(j, opsiBerkas);
    if (!permintaan) break;
    j.langkah(1);
    const h = await langkahPeriksa(j, app, permintaan);
    if (h === "kembali") continue;
    if (h) {
      diimpor = h;
      j.langkah(2);
      langkahSelesai(j, h);
    }
    break;
  }
  const hasil = await j.hasil;
  // Lines already added count as an import however the window was closed.
  return hasil ?? diimpor;
}

// The price-list wizard belongs to the base-price screens, which are not in
// this version yet.
export async function imporSsh() {
  toast(PESAN_BELUM, "err");
  return null;
}
