// The spreadsheet import wizards. `imporBoq` brings a bill of quantities into
// the estimate in three steps: the file with its columns, the review of the
// proposed analyses, and the result. The file step, the column guess and the
// wizard window are shared with the price-list import.

import { esc, ang, rp, toast, dialog, pesanGalat } from "../util.js";

const TERIMA_BERKAS = ".xlsx,.xls,.ods,.csv,.txt";
const BARIS_PRATINJAU = 60;
const MAKS_KOLOM = 16;
const PANJANG_SEL = 60;
const PANJANG_JUDUL_KOLOM = 18;
const PANJANG_URAIAN_AHSP = 70;
const BARIS_TEBAK = 40;
const MIN_SEL_NOMOR_KOLOM = 3;
const MIN_BARIS_LEMBAR = 3;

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

// A cut description says that it was cut.
function potongTanda(t, n) {
  const s = String(t ?? "");
  return s.length > n ? s.slice(0, n).trimEnd() + "…" : s;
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
        `<input type="text" inputmode="numeric" data-tanpa-ribuan data-angka-depan data-peran="mulai" value="${s.baris_mulai + 1}"></label></div>` +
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
    `Pekerjaan tanpa AHSP masuk sebagai item bebas belum berharga.</p>` +
    (h.bermasalah > 0
      ? `<p class="peringatan">${esc(h.bermasalah)} baris bervolume yang tidak bisa dimasukkan (ditandai di bawah). ` +
        `Perbaiki volumenya di berkas BoQ, lalu baca ulang.</p>`
      : "")
  );
}

function opsiAhsp(b) {
  return (
    `<option value="">— tanpa AHSP (item bebas) —</option>` +
    (b.usulan ?? [])
      .map((u) => {
        // The unit leads, so that it shows in the closed list too: an analysis
        // of another unit prices the line per that unit.
        const label = "[" + u.satuan + "] " + u.kode + " · " + potongTanda(u.uraian, PANJANG_URAIAN_AHSP) + " (" + u.cocok + "%)";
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
          : b.masalah
            ? `<tr class="salah"><td class="angka">${esc(b.baris)}</td><td>${esc(b.uraian)}</td><td>${esc(b.satuan)}</td>` +
              `<td colspan="2" class="peringatan">${esc(b.masalah)}</td></tr>`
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
        masukkan.disabled = baris.some((b) => b.masalah);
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

// ---------------------------------------------------------------- regional price lists

const LANGKAH_SSH = ["Berkas & kolom", "Cocokkan komponen", "Selesai"];
const PANJANG_URAIAN_SSH = 60;
// The option that opens the whole list for a row the matching did not propose.
const PILIH_SENDIRI = "sendiri";
const MAKS_BARIS_CARI = 200;

// Lets the user pick any priced row of the list for one component; resolves
// with its row number, or null.
async function pilihBarisDaftar(c, daftar) {
  let terpilih = null;
  const opsi = (q) => {
    const kata = q.toLowerCase().split(/\s+/).filter(Boolean);
    return daftar
      .filter((b) => kata.every((k) => uraianSsh(b).toLowerCase().includes(k)))
      .slice(0, MAKS_BARIS_CARI)
      .map((b) => `<option value="${esc(b.baris)}">${esc("baris " + b.baris + ": " + potong(uraianSsh(b), PANJANG_URAIAN_SSH) + " · " + (b.satuan || "—") + " · " + rp(b.harga))}</option>`)
      .join("");
  };
  const awal = String(c.nama ?? "").split(/\s+/)[0] ?? "";
  const r = await dialog({
    judul: "Pilih baris daftar untuk " + c.kode + " " + c.nama + " (per " + c.satuan + ")",
    lebar: true,
    isi:
      `<label class="isian"><span>Cari di daftar</span><input type="text" data-peran="cari-ssh"></label>` +
      `<select size="12" class="imp-daftar-ssh" data-peran="baris-ssh" aria-label="Baris daftar harga">${opsi(awal)}</select>`,
    tombol: [
      { label: "Batal", nilai: null },
      { label: "Pakai baris ini", nilai: "pakai", utama: true },
    ],
    siap(d) {
      const cari = d.querySelector('[data-peran="cari-ssh"]');
      const pilih = d.querySelector('[data-peran="baris-ssh"]');
      cari.value = awal;
      cari.addEventListener("input", () => (pilih.innerHTML = opsi(cari.value)));
      pilih.addEventListener("dblclick", () => d.querySelector(".modal-kaki .utama")?.click());
    },
    kirim(d) {
      const v = d.querySelector('[data-peran="baris-ssh"]').value;
      if (!v) {
        toast("Pilih satu baris daftar.", "err");
        return false;
      }
      terpilih = Number(v);
      return true;
    },
  });
  return r === "pakai" ? terpilih : null;
}

const PERAN_SSH = [
  { kunci: "kol_kode", label: "Kolom kode", kata: ["kode"] },
  { kunci: "kol_uraian", label: "Kolom uraian / nama barang", wajib: true, kata: ["uraian", "nama barang", "nama", "jenis", "spesifikasi"] },
  // The size or content of a good often has a column of its own ("50 kg").
  { kunci: "kol_spesifikasi", label: "Kolom spesifikasi / ukuran", kata: ["spesifikasi", "ukuran", "merk", "tipe"] },
  { kunci: "kol_satuan", label: "Kolom satuan", kata: ["satuan", "sat"] },
  { kunci: "kol_harga", label: "Kolom harga", wajib: true, kata: ["harga"] },
];

// The kinds a price document may be; the shop survey belongs to the sources dialog.
const JENIS_DOKUMEN = [
  ["ssh", "SSH"],
  ["hspk", "HSPK"],
  ["jurnal", "Jurnal harga"],
  ["pasar", "Harga pasar setempat"],
  ["lain", "Lainnya"],
];

const uraianSsh = (u) => (u.spesifikasi ? u.uraian + ", " + u.spesifikasi : u.uraian);

function labelUsulan(u, c) {
  return (
    potong(uraianSsh(u), PANJANG_URAIAN_SSH) +
    " · " +
    (u.satuan || "—") +
    " · " +
    rp(u.harga_proyek) +
    (u.konversi ? " (per " + c.satuan + ")" : "") +
    (u.satuan_kosong ? " ⚠ satuan tidak tertulis" : u.satuan_sama === false ? " ⚠ satuan beda" : "") +
    (u.kata_beda ? " ⚠ " + u.kata_beda : "") +
    (u.tangan ? " · dipilih sendiri" : " · " + u.cocok + "%")
  );
}

// The chosen proposal of component i, or null.
const usulanTerpilih = (komponen, pilihan, i) => (pilihan[i] === null ? null : komponen[i].usulan?.[pilihan[i]] ?? null);
// A chosen price that stays in another unit than the component's.
const satuanBeda = (u) => u?.satuan_sama === false;

function tabelUsulanSsh(komponen, pilihan, setuju) {
  if (!komponen.length) return `<p class="hint">Tidak ada komponen harga untuk dicocokkan.</p>`;
  return (
    `<div class="imp-pratinjau"><table class="tabel imp-periksa"><thead><tr><th>Kode</th><th>Komponen</th><th>Satuan</th>` +
    `<th class="angka">Harga sekarang</th><th>Harga dari daftar</th><th>Satuan beda</th></tr></thead><tbody>` +
    komponen
      .map((c, i) => {
        const usulan = Array.isArray(c.usulan) ? c.usulan : [];
        const opsi =
          `<option value="">— tidak diganti —</option>` +
          usulan.map((u, k) => `<option value="${k}"${pilihan[i] === k ? " selected" : ""}>${esc(labelUsulan(u, c))}</option>`).join("") +
          `<option value="${PILIH_SENDIRI}">Pilih baris lain dari daftar…</option>`;
        const catatan = c.harga_sendiri && pilihan[i] === null && usulan.length ? `<span class="hint">harga isian sendiri, tidak diganti kecuali dipilih</span>` : "";
        const beda = satuanBeda(usulanTerpilih(komponen, pilihan, i));
        return (
          `<tr><td class="sel-kode">${esc(c.kode)}</td><td>${esc(c.nama)}</td><td>${esc(c.satuan)}</td>` +
          `<td class="angka">${esc(rp(c.harga_lama))}</td>` +
          `<td><select data-i="${i}" aria-label="${esc("Harga dari daftar untuk " + c.nama)}">${opsi}</select>${catatan}</td>` +
          `<td><span class="imp-setuju"${beda ? "" : " hidden"}><label class="centang"><input type="checkbox" data-setuju="${i}"${setuju[i] ? " checked" : ""}>` +
          `${esc("Tetap pakai (per " + c.satuan + ")")}</label></span></td></tr>`
        );
      })
      .join("") +
    `</tbody></table></div>`
  );
}

// The rows applied although their unit differs, as the apply's answer names them.
function daftarSatuanBeda(h) {
  const beda = Array.isArray(h.satuan_beda) ? h.satuan_beda : [];
  if (!beda.length) return "";
  return (
    `<p>${esc("Dipakai walau satuannya berbeda (atas konfirmasi Anda), periksa koefisien atau harganya:")}</p><ul class="imp-satuan-beda">` +
    beda
      .map(
        (b) =>
          `<li>${esc(b.kode + " " + b.nama + " (per " + b.satuan + ") ← " + (Number.isInteger(b.baris) ? "baris " + b.baris + ": " : "") + b.uraian + " (per " + b.satuan_daftar + ")")}</li>`,
      )
      .join("") +
    `</ul>`
  );
}

// Step 2: the proposals per component and the document they come from.
// Resolves with the answer of the apply, "kembali", or null.
function langkahCocok(j, app, permintaan) {
  const dokumen = {
    nama: permintaan.nama_file.replace(/\.[^.]*$/, ""),
    jenis: "ssh",
    tanggal: "",
  };
  let semua = false;
  let komponen = [];
  let daftarBaris = []; // every priced row of the list
  let jawabanPeriksa = {};
  let pilihan = []; // per component: the chosen proposal's index, or null
  let setuju = []; // per component: its price in another unit is confirmed
  const pilihanKode = new Map(); // the user's choices survive a new run by component code

  // The body is reused by the other steps: its listeners end with this step.
  const henti = new AbortController();
  return new Promise((akhiri) => {
    const selesai = (nilai) => {
      henti.abort();
      akhiri(nilai);
    };
    j.hasil.then(() => selesai(null));
    const [kembali, terapkan] = j.tombol([
      { label: "Kembali", aksi: () => selesai("kembali") },
      { label: "Terapkan harga", utama: true, aksi: kirim },
    ]);
    let sibuk = false;

    async function periksa() {
      terapkan.disabled = true;
      j.isi.innerHTML = `<p class="hint">Membaca daftar harga dan mencocokkan komponen…</p>`;
      let h;
      try {
        h = await app.baca("harga.impor_periksa", { ...permintaan, cakupan: semua ? "semua" : "dipakai" });
      } catch {
        selesai("kembali"); // the notice is already shown
        return;
      }
      if (!j.isi.isConnected || henti.signal.aborted) return;
      komponen = Array.isArray(h?.komponen) ? h.komponen : [];
      daftarBaris = Array.isArray(h?.daftar) ? h.daftar : [];
      jawabanPeriksa = h ?? {};
      pilihan = komponen.map((c) => (pilihanKode.has(c.kode) ? pilihanKode.get(c.kode) : Number.isInteger(c.pilih) ? c.pilih : null));
      setuju = komponen.map(() => false);
      gambar(h ?? {});
      terapkan.disabled = false;
    }

    function gambar(h) {
      j.isi.innerHTML =
        `<div class="imp-peta"><label class="isian"><span>Nama dokumen sumber *</span><input type="text" data-peran="dokumen"></label>` +
        `<label class="isian"><span>Jenis</span><select data-peran="jenis">` +
        JENIS_DOKUMEN.map(([v, t]) => `<option value="${v}"${v === dokumen.jenis ? " selected" : ""}>${esc(t)}</option>`).join("") +
        `</select></label><label class="isian"><span>Tanggal / periode</span><input type="text" data-peran="tanggal"></label></div>` +
        `<p>${esc(h.baris_ssh)} baris berharga di daftar; ${esc(h.jumlah)} komponen dicocokkan, <b>${esc(h.berusulan)}</b> langsung dipilih. ` +
        `Periksa setiap pilihan: harga terpilih menggantikan harga dasar dan dicatat sebagai bukti harga.</p>` +
        `<label class="centang"><input type="checkbox" data-peran="semua"${semua ? " checked" : ""}>Termasuk komponen yang belum dipakai</label>` +
        tabelUsulanSsh(komponen, pilihan, setuju);
      // Typed texts go in as values, not as markup.
      j.isi.querySelector('[data-peran="dokumen"]').value = dokumen.nama;
      j.isi.querySelector('[data-peran="tanggal"]').value = dokumen.tanggal;
    }

    j.isi.addEventListener("input", (e) => {
      const el = e.target;
      if (el.dataset?.peran === "dokumen") dokumen.nama = el.value;
      else if (el.dataset?.peran === "tanggal") dokumen.tanggal = el.value;
    }, { signal: henti.signal });
    j.isi.addEventListener("change", (e) => {
      const el = e.target;
      if (el.dataset?.peran === "jenis") dokumen.jenis = el.value;
      else if (el.dataset?.peran === "semua") {
        semua = el.checked;
        periksa();
      } else if (el instanceof HTMLSelectElement && el.dataset.i !== undefined && el.value === PILIH_SENDIRI) {
        pilihSendiri(Number(el.dataset.i));
      } else if (el instanceof HTMLSelectElement && el.dataset.i !== undefined) {
        const i = Number(el.dataset.i);
        pilihan[i] = el.value === "" ? null : Number(el.value);
        pilihanKode.set(komponen[i].kode, pilihan[i]);
        // A new choice is confirmed anew.
        setuju[i] = false;
        const kotak = j.isi.querySelector(`[data-setuju="${i}"]`);
        if (kotak) {
          kotak.checked = false;
          kotak.closest(".imp-setuju").hidden = !satuanBeda(usulanTerpilih(komponen, pilihan, i));
        }
      } else if (el.dataset?.setuju !== undefined) {
        setuju[Number(el.dataset.setuju)] = el.checked;
      }
    }, { signal: henti.signal });

    // A row picked by hand joins the component's proposals, valued by the
    // engine (its unit converted or marked as the proposals are).
    async function pilihSendiri(i) {
      const c = komponen[i];
      const nomor = await pilihBarisDaftar(c, daftarBaris);
      let u = null;
      if (nomor !== null) {
        try {
          u = (await app.baca("harga.impor_periksa", { ...permintaan, kode: c.kode, baris_pilih: nomor }))?.usulan ?? null;
        } catch {
          u = null; // the notice is already shown
        }
      }
      if (!j.isi.isConnected || henti.signal.aborted) return;
      if (u) {
        const usulan = Array.isArray(c.usulan) ? c.usulan : (c.usulan = []);
        let k = usulan.findIndex((x) => x.baris === u.baris);
        if (k < 0) k = usulan.push(u) - 1;
        pilihan[i] = k;
        pilihanKode.set(c.kode, k);
        setuju[i] = false;
      }
      gambar(jawabanPeriksa);
    }

    async function kirim() {
      if (sibuk) return;
      const nama = dokumen.nama.trim();
      if (!nama) {
        toast("Isi nama dokumen sumber (dicetak sebagai bukti harga).", "err");
        j.isi.querySelector('[data-peran="dokumen"]')?.focus();
        return;
      }
      const baris = [];
      const belum = [];
      komponen.forEach((c, i) => {
        const u = usulanTerpilih(komponen, pilihan, i);
        if (!u) return;
        if (satuanBeda(u) && !setuju[i]) belum.push(i);
        baris.push({
          kode: c.kode,
          harga: u.harga_proyek,
          uraian: u.uraian,
          spesifikasi: u.spesifikasi ?? "",
          satuan: u.satuan,
          baris: u.baris,
          konversi: u.konversi ?? null,
          setuju_satuan: satuanBeda(u) && setuju[i],
        });
      });
      if (!baris.length) {
        toast("Belum ada baris SSH yang dipilih.", "err");
        return;
      }
      if (belum.length) {
        const nama = belum.map((i) => komponen[i].kode + " " + komponen[i].nama + " (per " + komponen[i].satuan + ")");
        toast("Harga terpilih untuk " + nama.join(", ") + " bersatuan lain. Centang \u201cTetap pakai\u201d pada barisnya, atau pilih baris lain.", "err");
        j.isi.querySelector(`[data-setuju="${belum[0]}"]`)?.focus();
        return;
      }
      sibuk = true;
      terapkan.disabled = kembali.disabled = true;
      try {
        const h = await app.ubah("harga.impor_terapkan", { dokumen: nama, jenis: dokumen.jenis, tanggal: dokumen.tanggal.trim(), baris });
        selesai({ ...h, dokumen: nama });
      } catch {
        sibuk = false;
        terapkan.disabled = kembali.disabled = false;
      }
    }

    periksa();
  });
}

// The regional price-list wizard. Resolves with the apply's answer once
// prices were replaced (the frame then shows the base prices), else null.
export async function imporSsh(app) {
  const j = jendela({ judul: "Impor harga SSH / HSPK dari Excel", langkah: LANGKAH_SSH });
  const opsiBerkas = {
    operasi: "harga.impor_baca",
    bantuan: "Standar Satuan Harga / HSPK pemerintah daerah dalam Excel atau CSV.",
    peran: PERAN_SSH,
    app,
  };
  let diterapkan = null;
  for (;;) {
    j.langkah(0);
    const permintaan = await langkahBerkas(j, opsiBerkas);
    if (!permintaan) break;
    j.langkah(1);
    const h = await langkahCocok(j, app, permintaan);
    if (h === "kembali") continue;
    if (h) {
      diterapkan = h;
      j.langkah(2);
      j.isi.innerHTML =
        `<p><b>${esc(h.diterapkan)}</b> harga dasar diganti dari ${esc(h.dokumen)}; dokumen ini tercatat sebagai sumber dan bukti harganya.</p>` +
        daftarSatuanBeda(h);
      const [tutup] = j.tombol([{ label: "Selesai", utama: true, aksi: () => j.tutup(h) }]);
      tutup.focus();
    }
    break;
  }
  const hasil = await j.hasil;
  return hasil ?? diterapkan;
}
