// The analyses screen: the analyses the project holds with their unit prices,
// one analysis with its components, and the editing of own analyses (texts,
// components and coefficients), copying, storing in the user library and
// deleting them.

import { $, esc, rpn, rpSatuan, ang, toast, dialog, debounce, pasangIsian, gambarJagaKetikan, tagStatus, perEdisi, ikon, angkaKirim } from "../util.js";
import { tabelKomponen, labelJenis, htmlCatatan } from "./komponen.js";
import { kodeCetak } from "../cetak/bantu.js";

const JEDA_KOMPONEN = 160;
const BATAS_KOMPONEN = 80;

// Kept while the program runs.
let pilih = null;
let saring = "";

const abaikan = () => {};

const sendiri = (sumber) => sumber !== "pupr";

function tagAsal(sumber) {
  if (!sendiri(sumber)) return "";
  return `<span class="tag sendiri">${sumber === "perusahaan" ? "pustaka perusahaan" : "analisa sendiri"}</span>`;
}

function cocok(a, kata) {
  const kode = String(a.kode ?? "").toLowerCase();
  const uraian = String(a.uraian ?? "").toLowerCase();
  return kata.every((k) => kode.startsWith(k) || uraian.includes(k));
}

function htmlDaftar(daftar) {
  const kata = saring.toLowerCase().split(/\s+/).filter(Boolean);
  const tampil = daftar.filter((a) => cocok(a, kata));
  const isi = tampil.length
    ? tampil
        .map((a) => {
          const dipakai = Number(a.dipakai) > 0 ? "dipakai " + a.dipakai + " pekerjaan" : "belum dipakai";
          return (
            `<div class="hasil${a.kode === pilih ? " on" : ""}" data-kode="${esc(a.kode)}" role="option" aria-selected="${a.kode === pilih}" tabindex="-1">` +
            `<span class="h-kode">${esc(a.kode)}</span><span class="h-teks"><span class="h-uraian" title="${esc(a.uraian)}">${esc(a.uraian)}</span>` +
            `<span class="h-ket">${esc(dipakai)} ${tagAsal(a.sumber)}${a.lengkap === false ? ' <span class="tag nol">ada harga 0</span>' : ""}</span></span>` +
            `<span class="h-harga"><b>${esc(rpSatuan(a.hs))}</b><small>${esc("per " + (a.satuan ?? ""))}</small></span></div>`
          );
        })
        .join("")
    : `<p class="hint hasil-kosong">Belum ada analisa. Tambahkan pekerjaan di RAB atau buat analisa sendiri.</p>`;
  return { html: `<div class="daftar-hasil" role="listbox">${isi}</div>`, jumlah: tampil.length };
}

function pilihAwal(daftar, diminta) {
  if (diminta && daftar.some((a) => a.kode === diminta)) return diminta;
  if (pilih && daftar.some((a) => a.kode === pilih)) return pilih;
  return (daftar.find((a) => Number(a.dipakai) > 0) ?? daftar[0])?.kode ?? null;
}

export async function tampil(area, app, opsi = {}) {
  let daftar = await app.baca("analisa.daftar");
  daftar = Array.isArray(daftar) ? daftar : [];
  pilih = pilihAwal(daftar, opsi?.kode);

  area.innerHTML =
    `<div class="dua-panel">` +
    `<section class="panel-kiri">` +
    `<div class="kepala-cari"><input type="search" id="anSaring" placeholder="Saring analisa di proyek" aria-label="Saring analisa di proyek" autocomplete="off">` +
    `<div class="baris-tombol"><button type="button" class="btn kecil" data-aksi="baru">${ikon("plus", 14)}Analisa sendiri baru</button>` +
    `<button type="button" class="btn kecil" data-go="ahsp">${ikon("search", 14)}Cari di pustaka AHSP</button></div></div>` +
    `<div id="anDaftar" class="wadah-hasil"></div><div id="anKaki" class="kaki-cari hint"></div>` +
    `</section>` +
    `<section class="panel-kanan" id="anRinci"></section></div>`;
  const saringEl = $("#anSaring", area);
  saringEl.value = saring;
  const wadahDaftar = $("#anDaftar", area);
  const kanan = $("#anRinci", area);

  const gambarDaftar = () => {
    const gulir = wadahDaftar.scrollTop;
    const { html, jumlah } = htmlDaftar(daftar);
    wadahDaftar.innerHTML = html;
    wadahDaftar.scrollTop = gulir;
    $("#anKaki", area).textContent = jumlah + " analisa · HSP = harga satuan pekerjaan termasuk BU&K";
  };

  const ctx = {
    app,
    kanan,
    daftar: () => daftar,
    async muatDaftar() {
      const r = await app.baca("analisa.daftar");
      daftar = Array.isArray(r) ? r : [];
      gambarDaftar();
    },
  };

  saringEl.addEventListener("input", () => {
    saring = saringEl.value;
    gambarDaftar();
  });
  area.addEventListener("click", (e) => {
    const t = e.target instanceof Element ? e.target : null;
    if (t?.closest('[data-aksi="baru"]')) {
      baru(app).catch(abaikan);
      return;
    }
    const baris = t?.closest("#anDaftar .hasil[data-kode]");
    if (baris) {
      pilih = baris.dataset.kode;
      for (const el of wadahDaftar.querySelectorAll(".hasil")) {
        el.classList.toggle("on", el === baris);
        el.setAttribute("aria-selected", String(el === baris));
      }
      rinci(ctx).catch(abaikan);
    }
  });

  gambarDaftar();
  if (!pilih) {
    kanan.innerHTML = `<p class="hint kosong-kanan">Pilih analisa.</p>`;
    app.props("");
    return;
  }
  await rinci(ctx);
  wadahDaftar.querySelector(".hasil.on")?.scrollIntoView({ block: "nearest" });
}

let nomorRinci = 0;

async function rinci(ctx) {
  const { app, kanan } = ctx;
  const kode = pilih;
  const n = ++nomorRinci;
  const d = await app.baca("ahsp.rinci", { kode });
  if (n !== nomorRinci || !kanan.isConnected) return;
  const entri = ctx.daftar().find((a) => a.kode === kode) ?? {};
  const milik = sendiri(d.sumber);
  const dipakai = Number(entri.dipakai) || 0;
  const versi = app.status?.proyek?.pustaka || app.info?.pustaka || "";

  const judul = milik
    ? `<div class="isian-2 isian-analisa"><label class="isian"><span>Uraian analisa</span><input type="text" data-f-analisa="uraian" value="${esc(d.uraian)}" title="${esc(d.uraian)}" autocomplete="off"></label>` +
      `<label class="isian isian-satuan-analisa"><span>Satuan</span><input type="text" data-f-analisa="satuan" value="${esc(d.satuan)}" autocomplete="off"></label></div>`
    : `<h2 class="judul-lihat pilih-teks">${esc(d.uraian)}</h2>`;
  const baris =
    `<div class="baris-tag"><span class="tag kode">${esc(d.kode)}</span> ` +
    `<span class="hint">${esc(milik ? "analisa sendiri" : "AHSP PUPR · " + versi)}</span> ${tagStatus(d)} ` +
    (d.asal ? `<span class="hint">${esc("disalin dari " + d.asal)}</span> ` : "") +
    `<span class="hint">${esc("dipakai " + dipakai + " pekerjaan")}</span></div>`;
  const alat = milik
    ? `<div class="baris-tombol">` +
      `<button type="button" class="btn" data-aksi-rinci="tambah">${ikon("plus", 16)}Tambah komponen</button>` +
      `<button type="button" class="btn" data-aksi-rinci="pustaka" title="Simpan ke pustaka saya agar bisa dipakai di proyek lain">${ikon("book", 16)}${d.sumber === "perusahaan" ? "Perbarui di pustaka saya" : "Simpan ke pustaka saya"}</button>` +
      `<button type="button" class="btn" data-aksi-rinci="hapus">${ikon("trash", 16)}Hapus analisa</button></div>`
    : `<div class="baris-tombol"><button type="button" class="btn" data-aksi-rinci="salin">${ikon("copy", 16)}Salin jadi analisa sendiri (untuk mengubah koefisien)</button></div>`;
  const catatan = milik
    ? `<label class="isian catatan-analisa"><span>Catatan / dasar koefisien</span><textarea rows="3" data-f-analisa="catatan" placeholder="mis. hasil uji lapangan, brosur pabrik, atau modifikasi dari AHSP …">${esc(d.catatan ?? "")}</textarea></label>`
    : htmlCatatan(d);

  // Listeners go on the fresh content only, so a redraw never doubles them.
  gambarJagaKetikan(
    kanan,
    () => (kanan.innerHTML = `<div class="rinci-isi">` + judul + baris + alat + `<div class="wadah-komp">${tabelKomponen(d, milik)}</div>` + catatan + `</div>`),
    (el) => (el.dataset.fAnalisa ? "f:" + el.dataset.fAnalisa : el.dataset.kode ? "k:" + el.dataset.kode : null),
  );
  const akar = kanan.firstElementChild;

  app.props(
    `<div class="panel-rab"><div class="p-label">Harga satuan pekerjaan</div><div class="p-besar">${esc("Rp " + rpSatuan(d.hs))}</div>` +
      `<p class="hint">${esc("per " + (d.satuan ?? ""))}</p>` +
      `<p class="hint">${esc("HSP = (upah + bahan + alat) + BU&K " + ang(d.oh_persen) + "% dari jumlah itu; setiap baris dan BU&K dibulatkan ke sen" + (Number(d.rhs) > 0 ? ", HSP dibulatkan " + rpn(d.rhs) : "") + ".")}</p></div>`,
  );

  const komponenKini = () => (Array.isArray(d.komponen) ? d.komponen : []).map((k) => ({ kode: k.kode, koef: k.koef }));
  const simpanKomponen = async (komponen) => {
    await app.ubah("analisa.ubah", { kode, komponen });
    await sesudahUbah(ctx);
  };

  if (milik) {
    pasangIsian(akar, "[data-f-analisa]", async (el, nilai) => {
      try {
        await app.ubah("analisa.ubah", { kode, [el.dataset.fAnalisa]: nilai });
      } catch {
        el.classList.add("bad");
        return;
      }
      el.classList.remove("bad");
      el.defaultValue = el.value;
      await sesudahUbah(ctx).catch(abaikan);
    });
    pasangIsian(akar, "input.isian-koef", async (el, nilai) => {
      const komponen = komponenKini();
      komponen[Number(el.dataset.i)].koef = angkaKirim(nilai);
      try {
        await app.ubah("analisa.ubah", { kode, komponen });
      } catch {
        el.classList.add("bad");
        return;
      }
      // Saved: only what is typed after this survives the redraw.
      el.defaultValue = el.value;
      await sesudahUbah(ctx).catch(abaikan);
    });
  }

  akar.addEventListener("click", (e) => {
    const t = e.target instanceof Element ? e.target : null;
    const hapusKomp = t?.closest("[data-hapus-komp]");
    if (hapusKomp) {
      const komponen = komponenKini();
      komponen.splice(Number(hapusKomp.dataset.hapusKomp), 1);
      simpanKomponen(komponen).catch(abaikan);
      return;
    }
    const aksi = t?.closest("[data-aksi-rinci]")?.dataset.aksiRinci;
    const kerja = {
      tambah: async () => {
        const k = await dialogKomponen(app);
        if (k) await simpanKomponen([...komponenKini(), k]);
      },
      pustaka: () => kePustaka(app, d),
      hapus: () => hapusAnalisa(app, d),
      salin: () => salin(app, d, dipakai),
    }[aksi];
    if (kerja) kerja().catch(abaikan);
  });
}

async function sesudahUbah(ctx) {
  await ctx.muatDaftar();
  await rinci(ctx);
}

async function kePustaka(app, d) {
  if (!Array.isArray(d.komponen) || !d.komponen.length) {
    toast("Analisa belum punya komponen.", "err");
    return;
  }
  const r = await app.ubah("analisa.ke_pustaka", { kode: d.kode });
  toast("Tersimpan di pustaka saya sebagai " + (r?.kode ?? "") + ". Bisa dipakai di proyek lain lewat Cari AHSP.");
}

async function hapusAnalisa(app, d) {
  const ya = await dialog({
    judul: "Hapus analisa",
    isi: `<p>Hapus analisa <b>${esc(d.kode)}</b> ${esc(d.uraian)}?</p>`,
    tombol: [
      { label: "Batal", nilai: false },
      { label: "Hapus", nilai: true, utama: true, bahaya: true },
    ],
  });
  if (ya !== true) return;
  await app.ubah("analisa.hapus", { kode: d.kode });
  pilih = null;
  await app.muatUlang();
}

async function salin(app, d, dipakai) {
  let alihkan = false;
  const ya = await dialog({
    judul: "Salin jadi analisa sendiri",
    isi:
      `<p>Analisa <b>${esc(d.kode)}</b> disalin menjadi analisa sendiri (kode AS.xxx) yang koefisiennya bisa diubah. AHSP PUPR aslinya tetap.</p>` +
      (dipakai > 0 ? `<label class="centang"><input type="checkbox" id="saAlihkan" checked>${esc("Alihkan " + dipakai + " pekerjaan di RAB ke salinan ini")}</label>` : ""),
    tombol: [
      { label: "Batal", nilai: null },
      { label: "Salin", nilai: "salin", utama: true },
    ],
    kirim(kotak) {
      alihkan = Boolean($("#saAlihkan", kotak)?.checked);
      return true;
    },
  });
  if (ya !== "salin") return;
  const r = await app.ubah("analisa.buat", { dari: d.kode, alihkan });
  const n = Number(r?.dialihkan) || 0;
  toast("Analisa " + (r?.kode ?? "") + " dibuat" + (n ? ", " + n + " pekerjaan dialihkan" : "") + ".");
  pilih = r?.kode ?? pilih;
  await app.muatUlang();
}

// The dialog for a new own analysis (ribbon command "Analisa sendiri baru").
export async function baru(app) {
  let kode = null;
  const ph = perEdisi(app, {
    ck: "mis. Pemasangan rumput gajah mini",
    bm: "mis. Galian biasa dengan excavator (pengamatan lapangan)",
    sda: "mis. Pembersihan gulma air dengan excavator amfibi",
    netral: "mis. uraian pekerjaan",
  });
  const nilai = await dialog({
    judul: "Analisa sendiri baru",
    isi:
      `<label class="isian"><span>Uraian pekerjaan</span><input type="text" id="abUraian" placeholder="${esc(ph)}" autocomplete="off"></label>` +
      `<label class="isian"><span>Satuan</span><input type="text" id="abSatuan" placeholder="m2" autocomplete="off"></label>` +
      `<p class="hint">Komponen (tenaga, bahan, alat) dan koefisien ditambahkan setelah analisa dibuat. Untuk mengubah AHSP PUPR, buka AHSP itu lalu pilih \u201cSalin jadi analisa sendiri\u201d.</p>`,
    tombol: [
      { label: "Batal", nilai: null },
      { label: "Buat", nilai: "ok", utama: true },
    ],
    async kirim(kotak) {
      const uraian = $("#abUraian", kotak);
      const satuan = $("#abSatuan", kotak);
      for (const el of [uraian, satuan]) {
        if (!el.value.trim()) {
          el.classList.add("bad");
          el.focus();
          return false;
        }
      }
      try {
        kode = (await app.ubah("analisa.buat", { uraian: uraian.value, satuan: satuan.value }))?.kode ?? null;
      } catch {
        return false;
      }
      return true;
    },
  });
  if (nilai === "ok" && kode) await app.buka("analisa", { kode });
}

const SUMBER_KOMPONEN = { proyek: "harga proyek", sendiri: "komponen sendiri", perusahaan: "pustaka perusahaan", pupr: "pustaka PUPR" };

function htmlKomponenCari(r, pilihKode) {
  const hasil = Array.isArray(r?.hasil) ? r.hasil : [];
  if (!hasil.length) return `<p class="hint hasil-kosong">Tidak ada. Pilih \u201cKomponen baru\u201d.</p>`;
  return (
    `<div class="daftar-hasil" role="listbox">` +
    hasil
      .map(
        (k) =>
          `<div class="hasil${k.kode === pilihKode ? " on" : ""}" data-kode="${esc(k.kode)}" role="option" tabindex="-1">` +
          `<span class="h-kode">${esc(kodeCetak(k.kode))}</span><span class="h-teks"><span class="h-uraian" title="${esc(k.nama)}">${esc(k.nama)}</span>` +
          `<span class="h-ket">${esc(labelJenis(k.jenis) + " · " + (SUMBER_KOMPONEN[k.sumber] ?? k.sumber ?? ""))}</span></span>` +
          `<span class="h-harga"><b>${k.harga === null || k.harga === undefined ? "—" : esc(rpn(k.harga))}</b><small>${esc("per " + (k.satuan ?? ""))}</small></span></div>`,
      )
      .join("") +
    `</div>`
  );
}

// The component dialog: answers {kode, koef} (the coefficient as typed) or null.
export async function dialogKomponen(app) {
  let mode = "cari";
  let pilihKode = null;
  let jawaban = null;
  const ph = perEdisi(app, {
    bm: "mis. pekerja, semen, excavator",
    sda: "mis. pekerja, semen, excavator",
    ck: "mis. pekerja, semen, molen",
    netral: "mis. pekerja, semen",
  });
  const nilai = await dialog({
    judul: "Tambah komponen",
    lebar: true,
    isi:
      `<div class="saring-sumber" role="group" aria-label="Cara menambah">` +
      `<button type="button" class="btn kecil" data-mode="cari" aria-pressed="true">Cari komponen</button>` +
      `<button type="button" class="btn kecil" data-mode="baru" aria-pressed="false">Komponen baru</button></div>` +
      `<div data-bagian-mode="cari"><div class="isian-cari-komp"><input type="search" id="tkCari" placeholder="${esc(ph)}" aria-label="Cari komponen" autocomplete="off">` +
      `<select id="tkJenis" aria-label="Jenis"><option value="">Semua</option><option value="A">Upah</option><option value="B">Bahan</option><option value="C">Alat</option></select></div>` +
      `<div id="tkHasil" class="wadah-hasil pendek"><p class="hint">Ketik nama komponen.</p></div></div>` +
      `<div data-bagian-mode="baru" hidden><div class="isian-2">` +
      `<label class="isian"><span>Nama komponen</span><input type="text" id="tkNama" autocomplete="off"></label>` +
      `<label class="isian"><span>Satuan</span><input type="text" id="tkSatuan" autocomplete="off"></label>` +
      `<label class="isian"><span>Jenis</span><select id="tkJenisBaru"><option value="B">Bahan</option><option value="A">Upah</option><option value="C">Alat</option></select></label>` +
      `<label class="isian"><span>Harga satuan (Rp)</span><input type="text" id="tkHarga" inputmode="decimal" autocomplete="off"></label></div></div>` +
      `<label class="isian isian-koef-dialog"><span>Koefisien</span><input type="text" id="tkKoef" inputmode="decimal" placeholder="0" autocomplete="off"></label>`,
    tombol: [
      { label: "Batal", nilai: null },
      { label: "Tambahkan", nilai: "ok", utama: true },
    ],
    siap(kotak) {
      const wadah = $("#tkHasil", kotak);
      const cari = async () => {
        let r;
        try {
          r = await app.baca("komponen.cari", { q: $("#tkCari", kotak).value, jenis: $("#tkJenis", kotak).value, batas: BATAS_KOMPONEN });
        } catch {
          return;
        }
        if (wadah.isConnected) wadah.innerHTML = htmlKomponenCari(r, pilihKode);
      };
      const cariNanti = debounce(cari, JEDA_KOMPONEN);
      $("#tkCari", kotak).addEventListener("input", cariNanti);
      $("#tkJenis", kotak).addEventListener("change", cariNanti);
      kotak.addEventListener("click", (e) => {
        const t = e.target instanceof Element ? e.target : null;
        const m = t?.closest("[data-mode]");
        if (m) {
          mode = m.dataset.mode;
          for (const b of kotak.querySelectorAll("[data-mode]")) b.setAttribute("aria-pressed", String(b === m));
          for (const s of kotak.querySelectorAll("[data-bagian-mode]")) s.hidden = s.dataset.bagianMode !== mode;
          $(mode === "cari" ? "#tkCari" : "#tkNama", kotak).focus();
          return;
        }
        const h = t?.closest("#tkHasil .hasil[data-kode]");
        if (h) {
          pilihKode = h.dataset.kode;
          for (const el of wadah.querySelectorAll(".hasil")) el.classList.toggle("on", el === h);
          $("#tkKoef", kotak).focus();
        }
      });
    },
    async kirim(kotak) {
      const koef = $("#tkKoef", kotak);
      if (!koef.value.trim()) {
        koef.focus();
        return false;
      }
      if (mode === "cari") {
        if (!pilihKode) {
          $("#tkCari", kotak).focus();
          return false;
        }
        jawaban = { kode: pilihKode, koef: angkaKirim(koef.value) };
        return true;
      }
      try {
        const r = await app.ubah("komponen.buat", {
          nama: $("#tkNama", kotak).value,
          satuan: $("#tkSatuan", kotak).value,
          jenis: $("#tkJenisBaru", kotak).value,
          harga: angkaKirim($("#tkHarga", kotak).value),
        });
        jawaban = { kode: r?.kode, koef: angkaKirim(koef.value) };
      } catch {
        return false;
      }
      return true;
    },
  });
  return nilai === "ok" ? jawaban : null;
}
