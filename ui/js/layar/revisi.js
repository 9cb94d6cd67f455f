// The revisions screen: the budget ceiling and where the estimate stands
// against it, the frozen revisions (make, describe, delete the newest) and
// the item-by-item comparison of any two states. Every change is followed
// by a full rebuild from "revisi.daftar", so what is shown is the engine's.

import { $, esc, rp, rpn, ang, pct, toast, dialog, konfirmasi, ikon, gambarJagaKetikan, kirimKetikanTerjaga, dalamBagian } from "../util.js";
import { tanggalHariIni } from "../cetak/bantu.js";

const KINI = "kini";
// Smaller differences are rounding, shown as "0".
const BATAS_SELISIH = 0.5;
const SAMA_ANGKA = 1e-9;
const DESIMAL_VOLUME = 4;
const PERSEN_BATANG_MAKS = 100;
const MINUS = "\u2212";

const KATA_SEBAB = {
  volume: "volume",
  "harga satuan": "harga satuan",
  AHSP: "AHSP",
  uraian: "uraian",
  "pindah bagian": "pindah bagian",
  "pekerjaan baru": "baru",
  dihapus: "dihapus",
};
const TANDA_STATUS = { tambah: "baru", hapus: "dihapus", ubah: "berubah" };
const WARNA_PAGU = { di_bawah: "baik", pas: "waspada", melebihi: "buruk" };

// Kept while the window lives: the screen reopens on the same comparison.
const pilihan = { dari: "", ke: KINI, berubah: true };

const daftar = (x) => (Array.isArray(x) ? x : []);
const angka = (x) => (typeof x === "number" && Number.isFinite(x) ? x : 0);
const ada = (x) => x !== null && x !== undefined;

// A difference: a rise in cost in the bad colour, a fall in the good one.
export function selSelisih(d, awalan = "") {
  const v = angka(d);
  if (v > BATAS_SELISIH) return `<span class="selisih naik">+${esc(awalan + rpn(v))}</span>`;
  if (v < -BATAS_SELISIH) return `<span class="selisih turun">${MINUS}${esc(awalan + rpn(-v))}</span>`;
  return `<span class="selisih redup">0</span>`;
}

function nomorBerikut(K) {
  return K?.ada_revisi ? angka(K.nomor) + 1 : 0;
}

// The comparison sides after a rebuild: a stale choice falls back, and an
// unchanged estimate is compared with the revision before the newest.
function aturSisi(R, K) {
  const ids = R.map((r) => r.id);
  const n = R.length;
  const terbaru = n ? R[n - 1].id : "";
  const kedua = n >= 2 ? R[n - 2].id : "";
  const sama = K?.sama === true;
  if (!ids.includes(pilihan.dari)) pilihan.dari = n >= 2 && sama ? kedua : terbaru;
  if (pilihan.ke !== KINI && !ids.includes(pilihan.ke)) pilihan.ke = KINI;
  if (n >= 2 && sama && pilihan.ke === KINI && pilihan.dari === terbaru) pilihan.dari = kedua;
}

function opsiSisi(R, K, dipilih) {
  const opsi = R.map((r) => [r.id, r.label + (r.nama ? " — " + r.nama : "")]);
  opsi.push([KINI, "RAB kini" + (K?.label ? " (" + K.label + ")" : "")]);
  return opsi.map(([v, t]) => `<option value="${esc(v)}"${v === dipilih ? " selected" : ""}>${esc(t)}</option>`).join("");
}

function kotakPagu(P, K) {
  const nilai = ada(P.pagu) ? rpn(P.pagu) : "";
  const isian = (kunci, label, nilaiAwal, contoh, angkaSaja) =>
    `<label class="isian"><span>${esc(label)}</span><input type="text" data-pagu="${kunci}" value="${esc(nilaiAwal)}"` +
    ` placeholder="${esc(contoh)}"${angkaSaja ? ` inputmode="decimal"` : ""}></label>`;
  let posisi;
  if (ada(P.pagu)) {
    const lebar = Math.max(0, Math.min(PERSEN_BATANG_MAKS, angka(P.persen)));
    const kalimat =
      (K?.label || "RAB kini") + ": " + rp(P.total) + " = " + pct(P.persen, 2) + " dari pagu " + rp(P.pagu) + " · " +
      (P.status === "melebihi"
        ? "melebihi pagu " + rp(-angka(P.sisa)) + " — kurangi jumlah sebelum PPN ± " + rp(P.kurangi_sebelum_ppn) +
          " agar total tidak melampaui pagu."
        : "sisa " + rp(P.sisa));
    posisi =
      `<div class="pagu-batang"><div class="isi ${WARNA_PAGU[P.status] ?? ""}" style="width:${lebar}%"></div></div>` +
      `<p id="revPosisi" class="pagu-posisi">${esc(kalimat)}</p>`;
  } else {
    posisi = `<p id="revPosisi" class="hint">Isi pagu dari DPA/DIPA untuk melihat posisi RAB (termasuk PPN, dibulatkan) terhadap anggaran yang tersedia.</p>`;
  }
  return (
    `<section class="panel"><h2>${ikon("wallet", 16)}Pagu anggaran</h2><div class="isian-3">` +
    isian("nilai", "Pagu (Rp)", nilai, "mis. 210.000.000", true) +
    isian("sumber", "Sumber dana", P.sumber ?? "", "mis. APBD Kab. Banyumas 2027") +
    isian("keterangan", "Keterangan", P.keterangan ?? "", "mis. DPA nomor …") +
    `</div>${posisi}</section>`
  );
}

function kotakRevisi(R, K, totalKini) {
  const baris = R.map((r, i) => {
    const terakhir = i === R.length - 1;
    return (
      `<tr data-id="${esc(r.id)}"><td><b>${esc(r.label)}</b></td>` +
      `<td>${esc(r.nama)}${r.catatan ? `<div class="hint">${esc(r.catatan)}</div>` : ""}</td>` +
      `<td>${esc(r.tanggal)}</td><td class="angka">${esc(rpn(r.total))}</td>` +
      `<td class="angka">${i > 0 ? selSelisih(angka(r.total) - angka(R[i - 1].total)) : ""}</td>` +
      `<td class="aksi-baris"><button type="button" class="btn kecil" data-aksi="keterangan">Keterangan</button>` +
      (terakhir ? `<button type="button" class="btn kecil" data-aksi="hapus">Hapus</button>` : "") +
      `</td></tr>`
    );
  });
  let kini;
  if (K?.ada_revisi)
    kini = K.sama
      ? esc("sama dengan " + K.label)
      : esc("ada perubahan sejak Rev. " + K.nomor + " — dicetak sebagai ") + `<b>${esc(K.label)}</b>`;
  else kini = "belum ada revisi; dokumen dicetak tanpa nomor revisi";
  const terbaru = R[R.length - 1];
  baris.push(
    `<tr class="kini"><td><b>Kini</b></td><td colspan="2">${kini}</td><td class="angka">${esc(rpn(totalKini))}</td>` +
      `<td class="angka">${terbaru ? selSelisih(angka(totalKini) - angka(terbaru.total)) : ""}</td><td></td></tr>`,
  );
  return (
    `<section class="panel"><h2>${ikon("stamp", 16)}Revisi</h2>` +
    `<table class="tabel tabel-revisi"><thead><tr><th>Revisi</th><th>Keterangan</th><th>Tanggal</th>` +
    `<th class="angka">Total (dibulatkan)</th><th class="angka">Selisih</th><th></th></tr></thead>` +
    `<tbody>${baris.join("")}</tbody></table>` +
    `<p class="hint">Buat revisi setiap kali dokumen diserahkan ke PPK / pemberi tugas. Revisi beku: perubahan RAB sesudahnya tidak mengubah isinya, sehingga koreksi bisa dibandingkan.</p></section>`
  );
}

function kotakBanding(R, K) {
  return (
    `<section class="panel"><h2>${ikon("repeat", 16)}Perbandingan</h2><div class="alat-banding">` +
    `<label>Dari <select id="revDari">${opsiSisi(R, K, pilihan.dari)}</select></label><span class="panah">→</span>` +
    `<label>Ke <select id="revKe">${opsiSisi(R, K, pilihan.ke)}</select></label>` +
    `<label><input type="checkbox" id="revBerubah"${pilihan.berubah ? " checked" : ""}> Hanya pekerjaan yang berubah</label></div>` +
    `<div id="revHasil"><p class="hint">Membandingkan…</p></div></section>`
  );
}

function isiPanel(app, R, K) {
  app.props(
    `<div class="panel-rab"><h4>Revisi &amp; pagu</h4>` +
      `<div class="p-besar">${esc(K?.label || "belum ada revisi")}</div>` +
      `<p class="hint">${esc(R.length + " revisi tersimpan")}</p>` +
      `<p class="hint">Alur pemeriksaan: serahkan dokumen (Rev. 0) → PPK menulis koreksi (layar ` +
      `<button type="button" class="tautan" data-go="koreksi">Koreksi PPK</button>` +
      `) → perbaiki RAB dan tulis tanggapan → simpan Rev. 1 → cetak perbandingan dan daftar koreksi bersama dokumen.</p></div>`,
  );
}

export async function tampil(el, app) {
  const d = await app.baca("revisi.daftar");
  const R = daftar(d?.revisi);
  const K = d?.kini ?? {};
  const P = d?.pagu ?? {};
  aturSisi(R, K);
  const n = nomorBerikut(K);
  const akar = document.createElement("div");
  akar.className = "layar-isi layar-revisi";
  akar.innerHTML =
    `<div class="layar-kepala"><div><h1>Revisi &amp; pagu</h1>` +
    `<p>pemeriksaan dokumen: revisi beku, perbandingan, posisi terhadap pagu anggaran</p></div><span class="renggang"></span>` +
    `<button type="button" class="btn utama" data-aksi="baru" id="revBaru"` +
    (K.sama ? ` disabled title="RAB belum berubah sejak revisi terakhir"` : ` title="Bekukan RAB kini"`) +
    `>${ikon("save", 16)}${esc("Simpan sebagai Rev. " + n)}</button></div>` +
    kotakPagu(P, K) +
    kotakRevisi(R, K, d?.total_kini) +
    (R.length ? kotakBanding(R, K) : "");
  // A ceiling field typed into while the screen was read anew keeps its text and the cursor.
  gambarJagaKetikan(el, () => el.replaceChildren(akar), (x) => x.dataset.pagu ?? null);
  isiPanel(app, R, K);
  pasang(akar, el, app, R, K);
  if (R.length) await banding(el, app);
}

// Rebuilds the screen in the element it was built in, while it is shown.
function bangunUlang(el, app) {
  if (el.isConnected) return tampil(el, app).catch(() => {});
  return undefined;
}

function pasang(akar, el, app, R, K) {
  kirimKetikanTerjaga(akar);
  akar.addEventListener("change", async (e) => {
    const t = e.target;
    if (!(t instanceof HTMLElement)) return;
    if (t.dataset.pagu) {
      try {
        await app.ubah("pagu.atur", { [t.dataset.pagu]: t.value });
      } catch {
        return; // the notice was shown; the fields keep what was typed
      }
      await bangunUlang(el, app);
    } else if (t.id === "revDari" || t.id === "revKe") {
      pilihan[t.id === "revDari" ? "dari" : "ke"] = t.value;
      await banding(el, app);
    } else if (t.id === "revBerubah") {
      pilihan.berubah = t.checked;
      await banding(el, app);
    }
  });
  akar.addEventListener("click", async (e) => {
    const t = e.target instanceof Element ? e.target.closest("button[data-aksi]") : null;
    if (!t || t.disabled) return;
    const r = R.find((x) => x.id === t.closest("tr[data-id]")?.dataset.id);
    try {
      if (t.dataset.aksi === "baru") await baru(app, el, K);
      else if (t.dataset.aksi === "hapus" && r) await hapus(app, el, r);
      else if (t.dataset.aksi === "keterangan" && r) await keterangan(app, el, r);
    } catch {
      /* the notice was shown */
    }
  });
}

async function hapus(app, el, r) {
  if (!(await konfirmasi("Hapus revisi", "Hapus revisi terakhir? Isi RAB kini tidak berubah.", "Hapus", true))) return;
  await app.ubah("revisi.hapus", { id: r.id });
  await bangunUlang(el, app);
}

const isianTeks = (id, label, nilai, contoh = "") =>
  `<label class="isian"><span>${esc(label)}</span><input type="text" id="${id}" value="${esc(nilai)}"` +
  `${contoh ? ` placeholder="${esc(contoh)}"` : ""}></label>`;

function bacaKeterangan(kotak) {
  return { nama: $("#revNama", kotak).value, tanggal: $("#revTanggal", kotak).value, catatan: $("#revCatatan", kotak).value };
}

async function keterangan(app, el, r) {
  let disimpan = false;
  await dialog({
    judul: "Keterangan " + r.label,
    isi: isianTeks("revNama", "Nama", r.nama ?? "") + isianTeks("revTanggal", "Tanggal", r.tanggal ?? "") + isianTeks("revCatatan", "Catatan", r.catatan ?? ""),
    tombol: [
      { label: "Batal", nilai: null },
      { label: "Simpan", nilai: "ok", utama: true },
    ],
    async kirim(kotak) {
      try {
        await app.ubah("revisi.ubah", { id: r.id, ...bacaKeterangan(kotak) });
      } catch {
        return false;
      }
      disimpan = true;
      return true;
    },
  });
  if (disimpan) await bangunUlang(el, app);
}

// The new-revision dialog; the ribbon's "Simpan revisi baru" calls it too.
export async function baru(app, el, K) {
  const n = nomorBerikut(K);
  let label = null;
  await dialog({
    judul: "Simpan sebagai Rev. " + n,
    isi:
      `<p>${esc("RAB kini dibekukan sebagai Rev. " + n + " (bagian, pekerjaan, harga dasar, total). Biasanya dibuat saat dokumen diserahkan ke PPK.")}</p>` +
      isianTeks("revNama", "Nama", n === 0 ? "Usulan awal" : "Perbaikan setelah reviu ke-" + n) +
      isianTeks("revTanggal", "Tanggal", tanggalHariIni()) +
      isianTeks("revCatatan", "Catatan", "", "mis. diserahkan ke PPK untuk reviu"),
    tombol: [
      { label: "Batal", nilai: null },
      { label: "Simpan revisi", nilai: "ok", utama: true },
    ],
    async kirim(kotak) {
      try {
        label = (await app.ubah("revisi.buat", bacaKeterangan(kotak)))?.label ?? "";
      } catch {
        return false;
      }
      return true;
    },
  });
  if (label === null) return;
  toast(label + " disimpan. Dokumen yang dicetak sekarang bertanda " + label + ".");
  if (el) await bangunUlang(el, app);
}

// ---------------------------------------------------------------- comparison

let giliranBanding = 0;

export async function banding(el, app) {
  const wadah = $("#revHasil", el);
  if (!wadah) return;
  const giliran = ++giliranBanding;
  if (pilihan.dari === pilihan.ke) {
    wadah.innerHTML = `<p class="hint">Pilih dua keadaan yang berbeda.</p>`;
    return;
  }
  wadah.innerHTML = `<p class="hint">Membandingkan…</p>`;
  let h;
  try {
    h = await app.baca("revisi.banding", { dari: pilihan.dari, ke: pilihan.ke });
  } catch {
    if (giliran === giliranBanding && wadah.isConnected) wadah.innerHTML = "";
    return;
  }
  // An answer overtaken by a newer choice is dropped.
  if (giliran !== giliranBanding || !wadah.isConnected) return;
  wadah.innerHTML = htmlBanding(h);
}

// One value, or the old one struck through before the new one.
function nilaiBerubah(lama, baru, fmt) {
  if (!ada(lama)) return esc(fmt(baru));
  if (!ada(baru)) return `<s>${esc(fmt(lama))}</s>`;
  if (Math.abs(angka(lama) - angka(baru)) <= SAMA_ANGKA) return esc(fmt(baru));
  return `<s>${esc(fmt(lama))}</s> ${esc(fmt(baru))}`;
}

const volume = (v) => ang(v, DESIMAL_VOLUME);
const jumlahAtauStrip = (x) => (ada(x) ? esc(rpn(x)) : "–");

function barisItem(it) {
  const tanda = TANDA_STATUS[it.status];
  const sebab = daftar(it.sebab).map((s) => KATA_SEBAB[s] ?? s).join(", ");
  const kode =
    ada(it.kode_dari) && ada(it.kode_ke) && it.kode_dari !== it.kode_ke
      ? `<div class="hint">${esc(it.kode_dari + " → " + it.kode_ke)}</div>`
      : "";
  const semula = ada(it.uraian_dari) && it.uraian_dari !== it.uraian ? `<div class="hint">${esc("semula: " + it.uraian_dari)}</div>` : "";
  return (
    `<tr class="item ${esc(it.status)}"><td>${tanda ? `<span class="tag banding ${esc(it.status)}">${tanda}</span> ` : ""}` +
    `${esc(it.uraian)}${semula}</td><td>${esc(it.satuan)}</td>` +
    `<td class="angka">${nilaiBerubah(it.vol_dari, it.vol_ke, volume)}</td>` +
    `<td class="angka">${nilaiBerubah(it.hs_dari, it.hs_ke, rpn)}</td>` +
    `<td class="angka">${it.status === "tambah" ? "–" : esc(rpn(it.j_dari))}</td>` +
    `<td class="angka">${it.status === "hapus" ? "–" : esc(rpn(it.j_ke))}</td>` +
    `<td class="angka">${selSelisih(it.selisih)}</td><td>${esc(sebab)}${kode}</td></tr>`
  );
}

function htmlBanding(h) {
  const item = daftar(h.item).filter((it) => !pilihan.berubah || it.status !== "sama");
  const ring = h.ringkas ?? {};
  const persen = angka(h.persen);
  const kartu = (judul, isi) => `<div><span>${esc(judul)}</span><b>${isi}</b></div>`;
  let html =
    `<div class="ringkas">` +
    kartu(h.dari?.label ?? "", esc(rp(h.dari?.dibulatkan))) +
    kartu(h.ke?.label ?? "", esc(rp(h.ke?.dibulatkan))) +
    kartu("Selisih", selSelisih(h.selisih, "Rp ") + esc(" (" + (persen >= 0 ? "+" : "") + ang(persen, 2) + "%)")) +
    kartu("Pekerjaan", esc(angka(ring.ubah) + " berubah · " + angka(ring.tambah) + " baru · " + angka(ring.hapus) + " dihapus")) +
    `</div>`;
  const baris = [];
  for (const s of daftar(h.bagian)) {
    const isi = item.filter((it) => dalamBagian(it, s));
    if (pilihan.berubah && !isi.length && Math.abs(angka(s.selisih)) < BATAS_SELISIH) continue;
    const tanda = !ada(s.ke) ? " (dihapus)" : !ada(s.dari) ? " (baru)" : "";
    baris.push(
      `<tr class="bagian"><td colspan="4">${esc((s.no ? s.no + ". " : "") + s.nama + tanda)}</td>` +
        `<td class="angka">${jumlahAtauStrip(s.dari)}</td><td class="angka">${jumlahAtauStrip(s.ke)}</td>` +
        `<td class="angka">${selSelisih(s.selisih)}</td><td></td></tr>`,
    );
    for (const it of isi) baris.push(barisItem(it));
  }
  baris.push(
    `<tr class="total"><td colspan="4">Jumlah total termasuk PPN, dibulatkan</td>` +
      `<td class="angka">${esc(rpn(h.dari?.dibulatkan))}</td><td class="angka">${esc(rpn(h.ke?.dibulatkan))}</td>` +
      `<td class="angka">${selSelisih(h.selisih)}</td><td></td></tr>`,
  );
  html +=
    `<table class="tabel tabel-banding"><thead><tr><th>Uraian</th><th>Satuan</th><th class="angka">Volume</th>` +
    `<th class="angka">Harga satuan</th><th class="angka">Jumlah lama</th><th class="angka">Jumlah baru</th>` +
    `<th class="angka">Selisih</th><th>Sebab</th></tr></thead><tbody>${baris.join("")}</tbody></table>`;
  const harga = daftar(h.harga);
  if (harga.length)
    html +=
      `<h3 class="sub-banding">${esc("Harga dasar yang berubah (" + harga.length + ")")}</h3>` +
      `<table class="tabel tabel-banding-harga"><thead><tr><th>Kode</th><th>Komponen</th><th>Satuan</th>` +
      `<th class="angka">Lama</th><th class="angka">Baru</th><th class="angka">Selisih</th></tr></thead><tbody>` +
      harga
        .map(
          (x) =>
            `<tr><td>${esc(x.kode)}</td><td>${esc(x.nama)}</td><td>${esc(x.satuan)}</td><td class="angka">${esc(rpn(x.dari))}</td>` +
            `<td class="angka">${esc(rpn(x.ke))}</td><td class="angka">${selSelisih(x.selisih)}</td></tr>`,
        )
        .join("") +
      `</tbody></table>`;
  return html;
}
