// The user's own library ("Pustaka saya"): analyses and components kept on
// this computer for every project, with renaming, deleting, export and
// merging another library file. Its changes land in the library file and
// are outside undo.

import { $, esc, rp, rpn, ang, toast, dialog, pesanGalat, ikon } from "../util.js";
import { pilihSimpanBerkas } from "../jembatan.js";
import { labelJenis } from "./komponen.js";
import { kodeCetak } from "../cetak/bantu.js";

// Kept while the program runs.
let tab = "analisa";
let pilih = null;

const abaikan = () => {};

// The content of a chosen file as Base64 text.
export function bacaBase64(berkas) {
  return new Promise((selesai, gagal) => {
    const r = new FileReader();
    r.onload = () => {
      const t = String(r.result ?? "");
      const koma = t.indexOf(",");
      if (koma < 0) gagal(new Error("Berkas tidak bisa dibaca."));
      else selesai(t.slice(koma + 1));
    };
    r.onerror = () => gagal(new Error("Berkas tidak bisa dibaca."));
    r.readAsDataURL(berkas);
  });
}

function tombolBaris() {
  return (
    `<td class="aksi-baris"><button type="button" class="btn kecil" data-aksi="ganti-nama">Ganti nama</button>` +
    `<button type="button" class="btn kecil" data-aksi="hapus">Hapus</button></td>`
  );
}

function tabelAnalisa(daftar) {
  const badan = daftar.length
    ? daftar
        .map(
          (a) =>
            `<tr class="bisa${a.kode === pilih ? " on" : ""}" data-kode="${esc(a.kode)}"><td>${esc(a.kode)}</td><td>${esc(a.uraian)}</td>` +
            `<td>${esc(a.satuan)}</td><td class="angka">${esc(String(a.komponen ?? 0))}</td><td>${esc(a.asal || "—")}</td>${tombolBaris()}</tr>`,
        )
        .join("")
    : `<tr><td colspan="6" class="hint">Pustaka masih kosong. Buka <b>Analisa &amp; HSP</b>, pilih analisa sendiri, lalu klik <b>Simpan ke pustaka saya</b> — analisa itu bisa dipakai di proyek lain lewat Cari AHSP.</td></tr>`;
  return (
    `<table class="tabel"><thead><tr><th>Kode</th><th>Uraian</th><th>Satuan</th><th class="angka">Komponen</th><th>Asal</th><th></th></tr></thead>` +
    `<tbody>${badan}</tbody></table>`
  );
}

function tabelKomponenPustaka(daftar) {
  const badan = daftar.length
    ? daftar
        .map(
          (k) =>
            `<tr class="bisa${k.kode === pilih ? " on" : ""}" data-kode="${esc(k.kode)}"><td>${esc(k.kode)}</td><td>${esc(k.nama)}</td>` +
            `<td>${esc(k.satuan)}</td><td>${esc(labelJenis(k.jenis))}</td><td class="angka">${esc(rpn(k.harga))}</td>` +
            `<td class="angka">${Number(k.dipakai) ? esc(String(k.dipakai)) : ""}</td>${tombolBaris()}</tr>`,
        )
        .join("")
    : `<tr><td colspan="7" class="hint">Belum ada komponen sendiri di pustaka. Komponen baru (upah/bahan/alat yang tidak ada di AHSP) bisa disimpan ke pustaka saat dibuat di layar Analisa.</td></tr>`;
  return (
    `<table class="tabel"><thead><tr><th>Kode</th><th>Nama komponen</th><th>Satuan</th><th>Jenis</th>` +
    `<th class="angka">Harga terakhir</th><th class="angka">Dipakai analisa</th><th></th></tr></thead><tbody>${badan}</tbody></table>`
  );
}

const PANEL_KOSONG =
  `<div class="panel-rab"><h3>Pustaka saya</h3><p class="hint">Pilih analisa untuk melihat komponennya. Untuk memindahkan pustaka ke komputer lain: ` +
  `<b>Ekspor pustaka</b> di komputer lama, lalu <b>Gabungkan pustaka lain</b> di komputer baru.</p></div>`;

async function isiPanel(app, komponen) {
  if (!pilih) {
    app.props(PANEL_KOSONG);
    return;
  }
  const kode = pilih;
  if (kode.startsWith("AP.")) {
    let a;
    try {
      a = await app.baca("pustaka.lihat", { kode });
    } catch {
      return;
    }
    if (pilih !== kode) return;
    const daftar = Array.isArray(a?.komponen) ? a.komponen : [];
    app.props(
      `<div class="panel-rab"><div class="p-label">${esc(a.kode + " · per 1 " + (a.satuan ?? ""))}</div><h3 class="pilih-teks">${esc(a.uraian)}</h3>` +
        (a.asal ? `<dl class="dl"><dt>Asal</dt><dd>${esc(a.asal)}</dd></dl>` : "") +
        `<h4>Komponen</h4><ul class="daftar-komp-panel">` +
        daftar
          .map(
            (k) =>
              `<li><span>${esc(k.nama)}<small class="hint">${esc(" " + labelJenis(k.jenis) + " · " + kodeCetak(k.kode))}</small></span>` +
              `<span class="angka">${esc(ang(k.koef) + " " + (k.satuan ?? ""))}</span></li>`,
          )
          .join("") +
        `</ul></div>`,
    );
    return;
  }
  const k = komponen.find((x) => x.kode === kode);
  app.props(
    `<div class="panel-rab"><div class="p-label">${esc(kode)}</div>` +
      (k
        ? `<h3 class="pilih-teks">${esc(k.nama)}</h3><dl class="dl"><dt>Satuan</dt><dd>${esc(k.satuan)}</dd>` +
          `<dt>Harga terakhir</dt><dd class="angka">${esc(rp(k.harga))}</dd></dl>`
        : "") +
      `</div>`,
  );
}

// The lists drawn now, read by the event handlers.
let daftarA = [];
let daftarK = [];

async function gambar(area, app) {
  const [info, analisa, komponen] = await Promise.all([app.baca("pustaka.info"), app.baca("pustaka.daftar"), app.baca("pustaka.komponen")]);
  daftarA = Array.isArray(analisa) ? analisa : [];
  daftarK = Array.isArray(komponen) ? komponen : [];
  const ada = (tab === "analisa" ? daftarA : daftarK).some((x) => x.kode === pilih);
  if (!ada) pilih = null;

  area.innerHTML =
    `<div class="layar-isi">` +
    `<div class="layar-kepala"><div><h1>Pustaka saya</h1><p>${esc("analisa & komponen sendiri yang bisa dipakai di semua proyek · " + daftarA.length + " analisa, " + daftarK.length + " komponen")}</p></div>` +
    `<span class="renggang"></span>` +
    `<button type="button" class="btn" data-aksi="ekspor">${ikon("export", 16)}Ekspor pustaka…</button>` +
    `<label class="btn berkas">${ikon("import", 16)}Gabungkan pustaka lain…<input type="file" accept=".sqlite" id="puImpor" hidden></label></div>` +
    // A library that could not be used says why, not just an empty list.
    (info?.masalah ? `<p class="peringatan masalah-pustaka pilih-teks">${esc(info.masalah)}</p>` : "") +
    `<div class="tab-layar" role="tablist">` +
    `<button type="button" role="tab" class="tl${tab === "analisa" ? " on" : ""}" data-tab-pustaka="analisa" aria-selected="${tab === "analisa"}">${esc("Analisa (" + daftarA.length + ")")}</button>` +
    `<button type="button" role="tab" class="tl${tab === "komponen" ? " on" : ""}" data-tab-pustaka="komponen" aria-selected="${tab === "komponen"}">${esc("Komponen (" + daftarK.length + ")")}</button></div>` +
    (tab === "analisa" ? tabelAnalisa(daftarA) : tabelKomponenPustaka(daftarK)) +
    `<p class="hint catatan-pustaka pilih-teks">${esc(
      "Berkas pustaka: " +
        (info?.jalur || "—") +
        ". Analisa dari pustaka disalin ke proyek saat dipakai, jadi mengubah atau menghapus isi pustaka tidak mengubah RAB yang sudah ada. Berkas proyek yang dikirim ke pemberi tugas tidak membawa isi pustaka ini.",
    )}</p></div>`;

  isiPanel(app, daftarK).catch(abaikan);
}

export async function tampil(area, app) {
  await gambar(area, app);
  const gambarUlang = () => gambar(area, app).catch(abaikan);

  area.addEventListener("click", (e) => {
    const t = e.target instanceof Element ? e.target : null;
    if (!t) return;
    const tabEl = t.closest("[data-tab-pustaka]");
    if (tabEl) {
      tab = tabEl.dataset.tabPustaka;
      pilih = null;
      gambarUlang();
      return;
    }
    if (t.closest('[data-aksi="ekspor"]')) {
      ekspor(app).catch(abaikan);
      return;
    }
    const tr = t.closest("tr[data-kode]");
    if (!tr) return;
    const kode = tr.dataset.kode;
    const aksi = t.closest("[data-aksi]")?.dataset.aksi;
    if (aksi === "hapus") {
      hapus(app, kode).then((ok) => ok && gambarUlang(), abaikan);
      return;
    }
    if (aksi === "ganti-nama") {
      const x = (tab === "analisa" ? daftarA : daftarK).find((y) => y.kode === kode);
      gantiNama(app, kode, tab === "analisa" ? x?.uraian : x?.nama).then((ok) => ok && gambarUlang(), abaikan);
      return;
    }
    pilih = kode;
    for (const el of area.querySelectorAll("tr[data-kode]")) el.classList.toggle("on", el === tr);
    isiPanel(app, daftarK).catch(abaikan);
  });

  area.addEventListener("change", async (e) => {
    if (e.target.id !== "puImpor") return;
    const berkas = e.target.files?.[0];
    e.target.value = "";
    if (!berkas) return;
    let isi;
    try {
      isi = await bacaBase64(berkas);
    } catch (err) {
      toast(pesanGalat(err), "err");
      return;
    }
    let r;
    try {
      r = await app.baca("pustaka.impor", { isi });
    } catch {
      return;
    }
    const ringkas = (r?.analisa ?? 0) + " analisa dan " + (r?.komponen ?? 0) + " komponen digabungkan (kode yang bentrok diberi nomor baru).";
    // Rows holding an amount no estimate can hold stay out, each named with its reason.
    const dilewati = Array.isArray(r?.dilewati) ? r.dilewati : [];
    if (dilewati.length)
      dialog({
        judul: "Sebagian isi pustaka tidak digabungkan",
        isi:
          `<p>${esc(ringkas)}</p><p>${esc("Baris berikut dilewati; perbaiki di pustaka asalnya lalu gabungkan lagi bila perlu:")}</p>` +
          `<ul class="daftar-peringatan">${dilewati.map((p) => `<li>${esc(p)}</li>`).join("")}</ul>`,
      });
    else toast(ringkas);
    gambarUlang();
  });
}

async function hapus(app, kode) {
  const ya = await dialog({
    judul: "Hapus dari pustaka",
    isi: `<p>Hapus <b>${esc(kode)}</b> dari pustaka saya? Proyek yang sudah memakainya tidak berubah. Tidak bisa diurungkan.</p>`,
    tombol: [
      { label: "Batal", nilai: false },
      { label: "Hapus", nilai: true, utama: true, bahaya: true },
    ],
  });
  if (ya !== true) return false;
  await app.baca("pustaka.hapus", { kode });
  toast(kode + " dihapus dari pustaka.");
  if (pilih === kode) pilih = null;
  return true;
}

async function gantiNama(app, kode, sekarang) {
  const analisa = tab === "analisa";
  const nilai = await dialog({
    judul: "Ganti nama " + kode,
    isi: `<label class="isian"><span>${analisa ? "Uraian analisa" : "Nama komponen"}</span><input type="text" id="gnTeks" value="${esc(sekarang ?? "")}" autocomplete="off"></label>`,
    tombol: [
      { label: "Batal", nilai: null },
      { label: "Simpan", nilai: "ok", utama: true },
    ],
    async kirim(kotak) {
      const el = $("#gnTeks", kotak);
      const teks = el.value.trim();
      if (!teks) {
        el.classList.add("bad");
        el.focus();
        return false;
      }
      try {
        await app.baca("pustaka.ubah", analisa ? { kode, uraian: teks } : { kode, nama: teks });
      } catch {
        return false;
      }
      return true;
    },
  });
  return nilai === "ok";
}

async function ekspor(app) {
  const jalur = await pilihSimpanBerkas("Pustaka Poltevra.sqlite", "Pustaka Poltevra", "sqlite");
  if (!jalur) return;
  const r = await app.baca("pustaka.ekspor", { jalur });
  toast("Pustaka disimpan: " + (r?.jalur ?? jalur));
}
