// The road edition's cross-section screen: the surveyed runs of the project,
// what the engine computes from them (areas per station, segment volumes,
// mass haul) and the transfer of cut and fill into work items. The screen
// computes nothing but its two drawings; every change goes to the engine and
// the screen is drawn again from the answers.

import { $, esc, ang, angTetap, toast, konfirmasi, ikon, gambarJagaKetikan, kirimKetikanTerjaga, angkaKirim } from "../../util.js";

const a2 = (x) => angTetap(x, 2);
const a3 = (x) => angTetap(x, 3);
const angka = (x) => (typeof x === "number" && Number.isFinite(x) ? x : 0);
const SVG = "http://www.w3.org/2000/svg";

const FORMAT_UKUR = "STA; offset; elevasi tanah asli; elevasi rencana";
const PETUNJUK_DATA = ["0+000;-8;100,25;", "0+000;-4,5;100,10;100,31", "…"].join("\n");
const KODE_TANAH = ["3.1.", "3.2."];
const MAKS_BARIS_SALAH = 12;
const MAKS_URAIAN = 50;

// Cut on one side of the design line, fill on the other.
const JENIS = [
  { kunci: "galian", label: "Galian ke", id: "ppKeGalian", kode: "kode_galian", item: "item_galian" },
  { kunci: "timbunan", label: "Timbunan ke", id: "ppKeTimbunan", kode: "kode_timbunan", item: "item_timbunan" },
];

// The user's choices, kept between openings of the screen.
let sel = null; // id of the run shown
let sta = -1; // index of the station drawn; -1 = the first complete one
// The destinations the user chose in the "ke RAB" pickers and has not sent
// yet, by picker id: a redraw (a field saved on leaving it) keeps them.
let tujuanDipilih = {};

// ---------------------------------------------------------------- drawing helpers

function elemen(tag, atribut = {}, induk = null, teks = null) {
  const el = document.createElementNS(SVG, tag);
  for (const [k, v] of Object.entries(atribut)) el.setAttribute(k, String(v));
  if (teks !== null) el.textContent = teks;
  if (induk) induk.appendChild(el);
  return el;
}

function kanvas(lebar, tinggi, label, kelas) {
  const svg = elemen("svg", { viewBox: `0 0 ${lebar} ${tinggi}`, width: lebar, height: tinggi, role: "img", "aria-label": label, class: kelas });
  elemen("title", {}, svg, label);
  return svg;
}

const titikTeks = (daftar) => daftar.map(([x, y]) => `${x.toFixed(2)},${y.toFixed(2)}`).join(" ");

// The elevation of a line at x: straight between points; at a vertical step
// (two points at one offset) the later point counts.
function elevasi(garis, x) {
  let j = 0;
  while (j + 1 < garis.length && garis[j + 1][0] <= x) j++;
  if (j + 1 >= garis.length || garis[j][0] >= x) return garis[j][1];
  const [xa, ya] = garis[j];
  const [xb, yb] = garis[j + 1];
  return ya + ((x - xa) * (yb - ya)) / (xb - xa);
}

const garisBersih = (g) => (Array.isArray(g) ? g.filter((p) => Array.isArray(p) && Number.isFinite(p[0]) && Number.isFinite(p[1])) : []);

// ---------------------------------------------------------------- station drawing

const PP_W = 560;
const PP_H = 230;
const PP_M = 34;
const LEBIH_TINGGI_MAKS = 5; // heights are exaggerated at most this many times

// The bands between ground and design over the offsets both lines cover.
function arsir(svg, tanah, rencana, ke) {
  const lo = Math.max(tanah[0][0], rencana[0][0]);
  const hi = Math.min(tanah[tanah.length - 1][0], rencana[rencana.length - 1][0]);
  const x = [lo, hi, ...[...tanah, ...rencana].map((p) => p[0]).filter((o) => o >= lo && o <= hi)];
  const batas = [...new Set(x)].sort((p, q) => p - q);
  const selisih = (o) => elevasi(tanah, o) - elevasi(rencana, o);
  const pita = (a, b, galian) => {
    const pts = [[a, elevasi(tanah, a)], [b, elevasi(tanah, b)], [b, elevasi(rencana, b)], [a, elevasi(rencana, a)]];
    elemen("polygon", { points: titikTeks(pts.map(([o, e]) => ke(o, e))), class: galian ? "pp-gal" : "pp-tim" }, svg);
  };
  for (let i = 0; i + 1 < batas.length; i++) {
    const a = batas[i];
    const b = batas[i + 1];
    const fa = selisih(a);
    const fb = selisih(b);
    if (fa * fb >= 0) {
      pita(a, b, fa + fb > 0);
    } else {
      const t = a + ((b - a) * fa) / (fa - fb);
      pita(a, t, fa > 0);
      pita(t, b, fb > 0);
    }
  }
}

export function gambarSta(p) {
  const tanah = garisBersih(p?.tanah);
  const rencana = garisBersih(p?.rencana);
  const semua = [...tanah, ...rencana];
  if (semua.length < 2) {
    const el = document.createElement("p");
    el.className = "hint";
    el.textContent = "STA ini belum punya titik tanah asli dan rencana.";
    return el;
  }
  const xs = semua.map((q) => q[0]);
  const ys = semua.map((q) => q[1]);
  const x0 = Math.min(...xs);
  const x1 = Math.max(...xs);
  const y0 = Math.min(...ys);
  const y1 = Math.max(...ys);
  const sx = (PP_W - 2 * PP_M) / Math.max(0.000001, x1 - x0);
  const sy = Math.min(LEBIH_TINGGI_MAKS * sx, (PP_H - 2 * PP_M) / Math.max(0.2, y1 - y0));
  const dasar = PP_H - PP_M;
  const ke = (x, y) => [PP_M + (x - x0) * sx, dasar - (y - y0) * sy];
  const svg = kanvas(PP_W, PP_H, "Penampang STA " + (p.sta_teks ?? ""), "pp-sta");
  if (p.ok && tanah.length >= 2 && rencana.length >= 2) arsir(svg, tanah, rencana, ke);
  elemen("line", { x1: PP_M, y1: dasar, x2: PP_W - PP_M, y2: dasar, class: "pp-dasar" }, svg);
  const label = new Set();
  for (const o of [x0, 0, x1]) {
    if (o < x0 || o > x1 || label.has(o)) continue;
    label.add(o);
    elemen("text", { x: ke(o, y0)[0].toFixed(2), y: dasar + 14, "text-anchor": "middle", class: "pp-label" }, svg, angTetap(o, 1));
  }
  if (tanah.length) elemen("polyline", { points: titikTeks(tanah.map(([x, y]) => ke(x, y))), class: "pp-tanah" }, svg);
  if (rencana.length) elemen("polyline", { points: titikTeks(rencana.map(([x, y]) => ke(x, y))), class: "pp-rencana" }, svg);
  elemen("text", { x: PP_M, y: 14, class: "pp-label" }, svg, "elev. " + a2(y1));
  elemen("text", { x: PP_M, y: dasar - 4, class: "pp-label" }, svg, "elev. " + a2(y0));
  elemen("text", { x: PP_W - PP_M, y: 14, "text-anchor": "end", class: "pp-label" }, svg,
    "galian " + a2(p.galian) + " m² · timbunan " + a2(p.timbunan) + " m²");
  return svg;
}

// ---------------------------------------------------------------- mass-haul drawing

const MH_W = 900;
const MH_H = 200;
const MH_M = 50;
const MH_ATAS = 16;
const MH_BAWAH = 170;
const TIK = 8;
// Baseline distance between two labels of the vertical axis (font 11).
const JARAK_LABEL_SUMBU = 12;
// Inline colours: the same picture goes into the printed document.
const WARNA_AKSEN = "stroke: var(--accent, #c2410c)";

function teksStaDari(h, s) {
  const p = (h?.penampang ?? []).find((x) => Math.abs(angka(x.sta) - s) < 1e-9);
  return p?.sta_teks ?? "";
}

// The mass-haul diagram of a run as an SVG element; null with fewer than two ordinates.
export function gambarMassa(h) {
  const ord = (Array.isArray(h?.ordinat) ? h.ordinat : []).filter((o) => Number.isFinite(o?.sta) && Number.isFinite(o?.m));
  if (ord.length < 2) return null;
  const s0 = ord[0].sta;
  const s1 = ord[ord.length - 1].sta;
  const ms = ord.map((o) => o.m);
  const hi = Math.max(0, ...ms);
  const lo = Math.min(0, ...ms);
  const X = (s) => MH_M + ((s - s0) / (s1 - s0 || 1)) * (MH_W - 2 * MH_M);
  const Y = (m) => MH_ATAS + ((hi - m) / (hi - lo || 1)) * (MH_BAWAH - MH_ATAS);
  const svg = kanvas(MH_W, MH_H, "Diagram massa", "pp-massa");
  const y0 = Y(0);
  elemen("line", { x1: MH_M, y1: y0, x2: MH_W - MH_M, y2: y0, stroke: "#888", "stroke-width": 1 }, svg);
  // The zero line's label and the extremes: an extreme near zero (a run
  // almost all in cut or all in fill) moves off the zero's label.
  const tinggi = [[y0, "0"]];
  if (hi > 0) tinggi.push([Math.min(Y(hi), y0 - JARAK_LABEL_SUMBU), ang(hi, 0)]);
  if (lo < 0) tinggi.push([Math.max(Y(lo), y0 + JARAK_LABEL_SUMBU), ang(lo, 0)]);
  for (const [y, t] of tinggi)
    elemen("text", { x: MH_M - 4, y: (y + 4).toFixed(2), "text-anchor": "end", "font-size": 11, fill: "currentColor", class: "pp-sumbu" }, svg, t);
  const pts = ord.map((o) => [X(o.sta), Y(o.m)]);
  elemen("polyline", { points: titikTeks(pts), fill: "none", "stroke-width": 2, style: WARNA_AKSEN }, svg);
  ord.forEach((o, i) => {
    const c = elemen("circle", { cx: pts[i][0].toFixed(2), cy: pts[i][1].toFixed(2), r: 2.5, style: "fill: var(--accent, #c2410c)" }, svg);
    elemen("title", {}, c, "STA " + teksStaDari(h, o.sta) + ": " + angTetap(o.m, 1) + " m³");
  });
  for (const b of Array.isArray(h?.seimbang) ? h.seimbang : []) {
    if (!Number.isFinite(b?.sta)) continue;
    const x = X(b.sta).toFixed(2);
    elemen("line", { x1: x, y1: y0 - TIK, x2: x, y2: y0 + TIK, stroke: "currentColor", "stroke-width": 1.5, class: "pp-seimbang" }, svg);
    elemen("text", { x, y: y0 - TIK - 3, "text-anchor": "middle", "font-size": 11, fill: "currentColor" }, svg, String(b.teks ?? ""));
  }
  const bawah = MH_H - 8;
  elemen("text", { x: MH_M, y: bawah, "font-size": 11, fill: "currentColor" }, svg, teksStaDari(h, s0));
  elemen("text", { x: MH_W - MH_M, y: bawah, "text-anchor": "end", "font-size": 11, fill: "currentColor" }, svg, teksStaDari(h, s1));
  return svg;
}

// The same diagram as picture text, for the printed document.
export function svgMassa(h) {
  return gambarMassa(h)?.outerHTML ?? "";
}

// ---------------------------------------------------------------- layout

function itemRab(rab) {
  const hasil = [];
  for (const b of Array.isArray(rab?.bagian) ? rab.bagian : [])
    for (const it of Array.isArray(b.item) ? b.item : []) hasil.push({ ...it, bagian: b.nama ?? "" });
  return hasil;
}

function pilihTujuan(j, h, items) {
  const kode = h[j.kode] ?? "";
  const kini = h[j.item] ?? null;
  const cocok = items.filter((it) => {
    const k = String(it.kode ?? "");
    return k && (k === kode || KODE_TANAH.some((a) => k.startsWith(a)) || it.id === kini);
  });
  // The engine reads an empty choice as the run's current destination: offer
  // a new item only while that destination does not exist.
  const baru = cocok.some((it) => it.id === kini)
    ? ""
    : `<option value="">${esc("pekerjaan baru (" + (kode || "kode di samping") + ")")}</option>`;
  const opsi =
    baru +
    cocok
      .map((it) => {
        const teks = String(it.no ?? "") + " " + String(it.uraian ?? "").slice(0, MAKS_URAIAN);
        return `<option value="${esc(it.id)}" title="${esc(it.bagian)}"${it.id === kini ? " selected" : ""}>${esc(teks)}</option>`;
      })
      .join("");
  const tip =
    j.kunci === "galian"
      ? ' title="Volume dikirim sebagai back-up per ruas STA ke pekerjaan ini. Pilih pekerjaan yang sudah ada di RAB (mis. galian biasa dari templat) agar lingkupnya tidak dihitung dua kali."'
      : "";
  return `<label class="isian-alat"${tip}><span>${esc(j.label)}</span><select id="${j.id}" aria-label="${esc(j.label)}">${opsi}</select></label>`;
}

function isianTeks(id, label, nilai, tambahan = "") {
  return `<label class="isian-alat"${tambahan}><span>${esc(label)}</span><input type="text" id="${id}" value="${esc(nilai)}" aria-label="${esc(label)}"></label>`;
}

function kartu(label, nilai, utama = false) {
  return `<div${utama ? ' class="utama"' : ""}><span>${esc(label)}</span><b>${esc(nilai)}</b></div>`;
}

function barisSalah(h) {
  const b = Array.isArray(h.baris_salah) ? h.baris_salah : [];
  if (!b.length) return "";
  const daftar = b.slice(0, MAKS_BARIS_SALAH).join(", ") + (b.length > MAKS_BARIS_SALAH ? ", …" : "");
  return `<p class="galat-teks" id="ppSalah">${esc("Baris " + daftar + " tidak terbaca (format: " + FORMAT_UKUR + ").")}</p>`;
}

function tabelRuas(h) {
  const ruas = Array.isArray(h.ruas) ? h.ruas : [];
  if (!ruas.length) return "";
  const sel2 = (a, b) => a2(a) + " / " + a2(b);
  const sel1 = (t) => `<td class="angka">${esc(t)}</td>`;
  const seimbang = (Array.isArray(h.seimbang) ? h.seimbang : []).map((b) => b.teks);
  return (
    `<div class="pp-tabel"><table class="tabel tabel-pp" id="ppRuasTabel"><thead><tr><th>Ruas STA</th><th class="angka">Jarak (m)</th>` +
    `<th class="angka">Luas galian (m²)</th><th class="angka">Vol. galian (m³)</th><th class="angka">Luas timbunan (m²)</th>` +
    `<th class="angka">Vol. timbunan (m³)</th><th class="angka">Ordinat massa (m³)</th></tr></thead><tbody>` +
    ruas
      .map(
        (r) =>
          `<tr><td>${esc(r.teks)}</td>${sel1(a2(r.panjang))}${sel1(sel2(r.a_galian, r.b_galian))}${sel1(a2(r.galian))}` +
          `${sel1(sel2(r.a_timbunan, r.b_timbunan))}${sel1(a2(r.timbunan))}${sel1(a2(r.kumulatif))}</tr>`,
      )
      .join("") +
    `</tbody><tfoot><tr><td>Jumlah</td>${sel1(a2(h.panjang))}<td></td>${sel1(a2(h.galian))}<td></td>${sel1(a2(h.timbunan))}<td></td></tr></tfoot></table></div>` +
    `<div class="pp-massa-blok"><h3>Diagram massa</h3><p class="hint" id="ppCatatanMassa">${esc(
      "ordinat = Σ galian − Σ timbunan × faktor " + a3(h.faktor) + "; naik = kelebihan galian, turun = kekurangan." +
        (seimbang.length ? " Titik seimbang: " + seimbang.join(", ") + "." : ""),
    )}</p><div id="ppMassa" class="pp-gambar"></div></div>`
  );
}

function isiRuas(h, items) {
  const p = Array.isArray(h.penampang) ? h.penampang : [];
  const sudah = h.item_galian || h.item_timbunan;
  const kurang = angka(h.pinjam) > 0;
  const opsiSta = p
    .map((x, i) => `<option value="${i}"${i === sta ? " selected" : ""}>${esc("STA " + x.sta_teks + (x.ok ? "" : " (belum lengkap)"))}</option>`)
    .join("");
  return (
    `<div class="grid-pp">` +
    isianTeks("ppNama", "Nama", h.nama ?? "") +
    `<label class="isian-alat" title="m³ galian yang diperlukan untuk 1 m³ timbunan padat (susut/kembang). 1 = tanpa koreksi. Dipakai untuk diagram massa.">` +
    `<span>Faktor timbunan</span><input type="text" inputmode="decimal" data-tanpa-ribuan id="ppFaktor" value="${esc(a3(h.faktor))}" aria-label="Faktor timbunan"></label>` +
    isianTeks("ppKodeGalian", "Kode galian", h.kode_galian ?? "") +
    isianTeks("ppKodeTimbunan", "Kode timbunan", h.kode_timbunan ?? "") +
    `</div><div class="alat-rab pp-kirim">` +
    JENIS.map((j) => pilihTujuan(j, h, items)).join("") +
    `<button type="button" class="btn utama" data-aksi="kirim">${ikon("export", 16)}${sudah ? "Kirim ulang ke RAB" : "Kirim ke RAB"}</button></div>` +
    `<div class="ringkas" id="ppKartu">` +
    kartu("Panjang ruas", a2(h.panjang) + " m", true) +
    kartu("Volume galian", a2(h.galian) + " m³") +
    kartu("Volume timbunan (padat)", a2(h.timbunan) + " m³") +
    (kurang ? kartu("Perlu tanah dari luar", a2(h.pinjam) + " m³") : kartu("Sisa galian (dibuang)", a2(h.buang) + " m³")) +
    `</div>` +
    barisSalah(h) +
    `<div class="pp-kolom"><div><div class="pp-judul"><h3>Data ukur</h3><span class="hint" id="ppTitik">${esc(String(angka(h.titik)) + " titik")}</span>` +
    `<button type="button" class="btn kecil" data-aksi="contoh">Isi contoh</button>` +
    `<label class="btn kecil berkas">${ikon("import", 14)}Impor CSV<input type="file" id="ppImpor" accept=".csv,.txt,.tsv" hidden></label></div>` +
    `<textarea id="ppData" class="pp-data" spellcheck="false" rows="16" aria-label="Data ukur" placeholder="${esc(PETUNJUK_DATA)}">${esc(h.data ?? "")}</textarea>` +
    `<p class="hint">Satu titik per baris: <b>${esc(FORMAT_UKUR)}</b> (pemisah titik koma, koma, atau tab; offset kiri negatif; salah satu elevasi boleh kosong). Bisa ditempel langsung dari Excel.</p></div>` +
    `<div><div class="pp-judul"><h3>Penampang</h3>` +
    (p.length ? `<select id="ppSta" aria-label="STA">${opsiSta}</select>` : "") +
    `</div><div id="ppGambar" class="pp-gambar"></div></div></div>` +
    tabelRuas(h)
  );
}

const CATATAN_PANEL =
  `<p class="hint">Luas galian = tanah asli di atas garis rencana, luas timbunan = di bawahnya, pada rentang offset yang dimiliki keduanya. ` +
  `Volume antar-STA = (luas STA awal + luas STA akhir) ÷ 2 × jarak (cara luas rata-rata).</p>` +
  `<p class="hint"><b>Kirim ke RAB</b> membuat (atau memperbarui) pekerjaan galian dan timbunan dengan kode di atas. ` +
  `Volumenya diisi dari back-up volume satu baris per ruas STA, sehingga bisa diperiksa dan ikut tercetak di lampiran back-up volume. ` +
  `Kirim ulang mengganti baris milik ruas ini saja.</p>`;

function panel(h) {
  const status = (ada) => (ada ? "sudah dikirim" : "belum");
  const baris = h
    ? `<dl class="dl"><dt>Galian di RAB</dt><dd id="ppStatusGalian">${status(h.item_galian)}</dd>` +
      `<dt>Timbunan di RAB</dt><dd id="ppStatusTimbunan">${status(h.item_timbunan)}</dd></dl>`
    : "";
  return `<div class="panel-rab"><h3>Penampang &amp; STA</h3>${CATATAN_PANEL}${baris}</div>`;
}

function pesanKirim(r) {
  const bagian = JENIS.filter((j) => r?.[j.kunci]).map((j) => {
    const x = r[j.kunci];
    return j.kunci + " " + a2(x.volume) + " m³ (" + x.baris + " ruas STA)";
  });
  return "Dikirim ke RAB: " + bagian.join(", ") + ". Rincian di Back-up volume pekerjaan itu.";
}

// ---------------------------------------------------------------- screen

// The fields by their ids; a chosen file is no text to keep.
const kunciIsian = (el) => (el.id && el.type !== "file" ? el.id : null);

export async function tampil(area, app) {
  let h = null; // the run shown, as the engine last answered it
  tujuanDipilih = {};

  const gambar = async () => {
    const daftar = await app.baca("penampang.daftar");
    const ruas = Array.isArray(daftar) ? daftar : [];
    if (!ruas.some((r) => r.id === sel)) {
      sel = ruas[0]?.id ?? null;
      sta = -1;
    }
    let baru = null;
    let items = [];
    if (sel) {
      baru = await app.baca("penampang.baca", { id: sel });
      items = itemRab(await app.baca("proyek.hitung"));
    }
    if (!area.isConnected) return;
    h = baru;
    const jumlahSta = Array.isArray(h?.penampang) ? h.penampang.length : 0;
    if (h && !(sta >= 0 && sta < jumlahSta)) sta = Math.max(0, h.penampang.findIndex((p) => p.ok));
    const alat =
      `<div class="alat-rab">` +
      (ruas.length
        ? `<label>Ruas <select id="ppRuas" aria-label="Ruas">${ruas
            .map((r) => `<option value="${esc(r.id)}"${r.id === sel ? " selected" : ""}>${esc(r.nama + " · " + r.jumlah_sta + " STA")}</option>`)
            .join("")}</select></label>`
        : "") +
      `<button type="button" class="btn" data-aksi="baru">${ikon("plus", 16)}Ruas baru</button>` +
      (h ? `<button type="button" class="btn" data-aksi="hapus">${ikon("trash", 16)}Hapus ruas</button>` : "") +
      `</div>`;
    const isi = h
      ? isiRuas(h, items)
      : `<p class="hint" id="ppKosong">Belum ada data ukur. Klik <b>Ruas baru</b>, lalu tempel data ukur (${esc(FORMAT_UKUR)}) dari Excel atau berkas CSV, atau isi contoh.</p>`;
    // A field typed into while the engine answered keeps its text and the cursor,
    // as does the survey field a paste has just redrawn the screen from.
    gambarJagaKetikan(
      area,
      () =>
        (area.innerHTML =
          `<div class="layar-isi layar-penampang"><div class="layar-kepala"><div><h1>Penampang &amp; STA</h1>` +
          `<p>data ukur potongan melintang → luas galian/timbunan per STA → volume luas rata-rata → RAB</p></div></div>` +
          alat + isi + `</div>`),
      kunciIsian,
    );
    for (const [idPilih, nilai] of Object.entries(tujuanDipilih)) {
      const s = $("#" + idPilih, area);
      if (s instanceof HTMLSelectElement && [...s.options].some((o) => o.value === nilai)) s.value = nilai;
    }
    if (h) {
      const g = $("#ppGambar", area);
      if (g && jumlahSta) g.appendChild(gambarSta(h.penampang[sta]));
      const m = gambarMassa(h);
      if (m) $("#ppMassa", area)?.appendChild(m);
    }
    app.props(panel(h));
  };
  const gambarUlang = () => gambar().catch(() => {});
  // A refused change leaves the screen as drawn; the frame shows the message.
  const ubah = async (nama, args) => {
    try {
      return await app.ubah(nama, args);
    } catch {
      return undefined;
    }
  };
  const simpan = async (isian) => {
    if ((await ubah("penampang.simpan", { id: sel, ...isian })) !== undefined) await gambarUlang();
  };
  const simpanData = (teks) => {
    if (!h || teks === h.data) return;
    sta = -1;
    return simpan({ data: teks });
  };

  await gambar();

  kirimKetikanTerjaga(area);
  area.addEventListener("change", async (e) => {
    const t = e.target;
    if (!(t instanceof HTMLElement)) return;
    if (JENIS.some((j) => j.id === t.id) && t instanceof HTMLSelectElement) {
      tujuanDipilih[t.id] = t.value;
      return;
    }
    if (t.id === "ppRuas") {
      sel = t.value;
      sta = -1;
      tujuanDipilih = {};
      return gambarUlang();
    }
    if (t.id === "ppSta") {
      sta = Number(t.value);
      return gambarUlang();
    }
    if (t.id === "ppNama") return simpan({ nama: t.value });
    if (t.id === "ppFaktor") return simpan({ faktor: angkaKirim(t.value) });
    if (t.id === "ppKodeGalian") return simpan({ kode_galian: t.value.trim() });
    if (t.id === "ppKodeTimbunan") return simpan({ kode_timbunan: t.value.trim() });
    if (t.id === "ppData") return simpanData(t.value);
    if (t.id === "ppImpor" && t instanceof HTMLInputElement) {
      const berkas = t.files?.[0];
      if (!berkas) return;
      let teks;
      try {
        teks = await berkas.text();
      } catch {
        toast("Berkas tidak bisa dibaca.", "err");
        return;
      }
      sta = -1;
      return simpan({ data: teks });
    }
  });

  // A pasted survey is computed at once, not only when the field is left.
  area.addEventListener("paste", (e) => {
    const t = e.target;
    if (t instanceof HTMLTextAreaElement && t.id === "ppData") setTimeout(() => t.isConnected && simpanData(t.value), 0);
  });

  area.addEventListener("click", async (e) => {
    const el = e.target instanceof Element ? e.target.closest("[data-aksi]") : null;
    if (!el || el.disabled) return;
    const aksi = el.dataset.aksi;
    if (aksi === "baru") {
      const r = await ubah("penampang.simpan", {});
      if (r === undefined) return;
      sel = r.id;
      sta = -1;
      tujuanDipilih = {};
      return gambarUlang();
    }
    if (!h) return;
    if (aksi === "hapus") {
      const tanya = "Hapus data ukur \"" + h.nama + "\"? Baris back-up volume miliknya di RAB ikut dihapus; pekerjaannya tetap.";
      if (!(await konfirmasi("Hapus ruas", tanya, "Hapus", true))) return;
      if ((await ubah("penampang.hapus", { id: sel })) === undefined) return;
      sel = null;
      tujuanDipilih = {};
      return gambarUlang();
    }
    if (aksi === "contoh") {
      if (String(h.data ?? "").trim() && !(await konfirmasi("Isi contoh", "Data ukur ruas ini diganti data contoh?", "Ganti"))) return;
      let c;
      try {
        c = await app.baca("penampang.contoh");
      } catch {
        return;
      }
      sta = -1;
      return simpan({ data: c.data });
    }
    if (aksi === "kirim") {
      const pilih = Object.fromEntries(JENIS.map((j) => [j.item, $("#" + j.id, area)?.value ?? ""]));
      const pindah = JENIS.some((j) => pilih[j.item] && h[j.item] && pilih[j.item] !== h[j.item]);
      if (
        pindah &&
        !(await konfirmasi(
          "Ganti pekerjaan tujuan",
          "Back-up volume dari ruas ini dipindahkan dari pekerjaan tujuan sebelumnya ke pekerjaan yang dipilih. Lanjutkan?",
          "Kirim",
        ))
      )
        return;
      const r = await ubah("penampang.kirim", { id: sel, ...pilih });
      if (r === undefined) return;
      tujuanDipilih = {};
      toast(pesanKirim(r));
      return gambarUlang();
    }
  });
}
