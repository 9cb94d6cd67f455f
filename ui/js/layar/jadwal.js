// The schedule screen: the execution schedule with its weekly bars and the
// planned S-curve, the schedule and crew settings, computing and fitting the
// network schedule, each item's duration settings and the project holidays.
// Everything shown comes from one read of "jadwal"; every change goes through
// an operation and is followed by a fresh read and a full redraw.

import { $, $$, esc, ang, pct, toast, pesanGalat, dialog, konfirmasi, pasangIsian, ringkasPendahulu, isianTanggal, nilaiTanggal, nilaiKirim, simpanAtauTolak, gambarJagaKetikan } from "../util.js";
import { awalBeda, bobotBagianPeriode, f2, periode, potongNama, svgKurvaS, tanggalSelesai, tglPanjang, tglPendek } from "../kurva-s.js";
import { barisDariHtml, pasangBaris, rentangPandangan, sekaliPerBingkai } from "../jendela-tabel.js";
import { panggilBertahap } from "../baca-bertahap.js";

const CARA = [
  ["hitung", "Hitung"],
  ["isi", "Isi"],
  ["sepanjang", "Sepanjang"],
  ["ikut", "Ikut campuran"],
];
const labelCara = (c) => CARA.find(([k]) => k === c)?.[1] ?? String(c ?? "");
const HARI_KERJA = [5, 6, 7];
const REGU = [1, 2, 3];
const MAKS_REGU_BAWAAN = 5;
const EPS = 1e-9;
const WARNA_CADANGAN = [43, 108, 176];
const TANDA = "#c0392b";

// The last document and what was derived from it; kept between redraws.
let dok = null;
let pilihId = null;
// The over-contract part of the last computation's answer, for the notice.
let lewatTerakhir = null;

const a1 = (x) => ang(x, 1);
const a2 = (x) => ang(x, 2);
const angka = (x) => (typeof x === "number" && Number.isFinite(x) ? x : null);
const daftar = (x) => (Array.isArray(x) ? x : []);

// ---------------------------------------------------------------- derived values

function turunan(d, app) {
  const m = d?.metode && typeof d.metode === "object" && !d.metode.galat ? d.metode : null;
  const hk = Number(d?.hari_kerja) || 6;
  const items = daftar(d?.item);
  const totalMinggu = m
    ? (angka(m.total_minggu) ?? Math.ceil((Number(m.total_hari) || 0) / hk - EPS))
    : Number(d?.jumlah_minggu) || 0;
  const T = daftar(d?.minggu_tanggal);
  const adaTanggal = T.length > 0;
  const selesai = tanggalSelesai(d) || null;
  const bm = app?.info?.edisi?.id === "bm";
  let hariKalender = null;
  if (bm && m) {
    if (adaTanggal && selesai && d.tanggal_mulai)
      hariKalender = Math.round((Date.parse(selesai) - Date.parse(d.tanggal_mulai)) / 86400000) + 1;
    // Without dates the working days spread over weeks of seven days, not
    // whole weeks: a schedule fitted to 180 days does not read as 182.
    else hariKalender = Math.ceil(((Number(m.total_hari) || 0) / hk) * 7 - EPS);
  }
  // The road record's calendar days, where the engine fits and warns
  // against them (the weeks are those days rounded up).
  const W = angka(d?.waktu_minggu);
  const hariKontrak = angka(d?.hari_kalender_kontrak);
  const lewat = Boolean(m) && W !== null && (hariKontrak !== null ? hariKalender > hariKontrak : totalMinggu > W);
  return { m, hk, items, totalMinggu, adaTanggal, selesai, lewat, bm, hariKalender, hariKontrak };
}

// ---------------------------------------------------------------- colours

function keRgb(teks) {
  const t = String(teks ?? "").trim();
  let r = /^#([0-9a-f]{6})$/i.exec(t);
  if (r) return [0, 2, 4].map((i) => parseInt(r[1].slice(i, i + 2), 16));
  r = /^#([0-9a-f]{3})$/i.exec(t);
  if (r) return [...r[1]].map((c) => parseInt(c + c, 16));
  r = /^rgba?\(\s*(\d+)[,\s]+(\d+)[,\s]+(\d+)/i.exec(t);
  if (r) return [Number(r[1]), Number(r[2]), Number(r[3])];
  return WARNA_CADANGAN;
}
const keHex = (c) => "#" + c.map((x) => Math.max(0, Math.min(255, Math.round(x))).toString(16).padStart(2, "0")).join("");
const campur = (a, b, p) => keHex(a.map((x, i) => x * p + b[i] * (1 - p)));

function warnaTema(el) {
  const gaya = getComputedStyle(el);
  const v = (n) => keRgb(gaya.getPropertyValue(n));
  const aksen = v("--accent");
  const permukaan = v("--surface");
  return {
    garis: keHex(aksen),
    batang: campur(aksen, permukaan, 0.34),
    teks: keHex(v("--fg")),
    grid: keHex(v("--line")),
    kuat: keHex(v("--line-2")),
    latar: keHex(v("--surface-2")),
    putih: keHex(permukaan),
    tanda: TANDA,
  };
}

// ---------------------------------------------------------------- drawing

function pilihan(nilai, daftarNilai, label) {
  return daftarNilai
    .map((x) => `<option value="${esc(String(x))}"${Number(nilai) === x ? " selected" : ""}>${esc(label(x))}</option>`)
    .join("");
}

// Parts of the subtitle, each already escaped: only the parts that apply are
// joined, so no separator stands next to an empty part.
function kepala(d, t) {
  const bagian = [esc(`${t.items.length} pekerjaan`)];
  if (t.m) bagian.push(esc(`${a1(t.m.total_hari)} hari kerja ≈ ${t.totalMinggu} minggu`));
  if (t.bm && t.m && t.hariKalender !== null) {
    const lebih = t.hariKontrak !== null && t.hariKalender > t.hariKontrak;
    const teks = `${t.adaTanggal ? "" : "≈ "}${t.hariKalender} hari kalender` +
      (t.hariKontrak !== null ? ` (kontrak ${t.hariKontrak})` : "");
    bagian.push(lebih ? `<span class="galat-teks">${esc(teks)}</span>` : esc(teks));
  }
  if (t.adaTanggal) bagian.push(esc(`${tglPanjang(d.tanggal_mulai)} s.d. ${tglPanjang(t.selesai)}`));
  if (Number(d.belum_dijadwal)) bagian.push(`<span class="galat-teks">${esc(d.belum_dijadwal + " belum dijadwal")}</span>`);
  return `<div class="layar-kepala"><div><h1>Jadwal pelaksanaan &amp; kurva S</h1><p id="jdSub">${bagian.join(" · ")}</p></div></div>`;
}

function barisAlat(d, t) {
  const judulHitung = "Durasi tiap pekerjaan dari volume × koefisien tenaga AHSP ÷ regu, lalu urutan jaringan (pendahulu)";
  let h = `<div class="baris-tombol jd-alat">`;
  // Beside weeks that are the road record's calendar days rounded up, those days.
  const hariRuas = t.hariKontrak === null ? ""
    : ` <span class="hint" id="jdWaktuHari" title="Waktu pelaksanaan ruas jalan (Data proyek) dalam hari kalender; Sesuaikan dan peringatan memakai hari kalender ini.">${esc(`(= ${t.hariKontrak} hari kalender, dibulatkan ke atas)`)}</span>`;
  h += `<label>Waktu kontrak <input id="jdWaktu" class="jd-pendek" type="text" inputmode="numeric" data-bulat placeholder="(kosong)" value="${esc(d.waktu_minggu ?? "")}"> minggu${hariRuas}</label>`;
  h += `<label>Tanggal mulai (SPMK) ${isianTanggal("jdTanggal", d.tanggal_mulai ?? "")}` +
    (d.tanggal_mulai ? `<button type="button" class="btn-x" id="jdTanggalX" title="Kosongkan tanggal mulai">×</button>` : "") + `</label>`;
  h += `<label>Hari kerja <select id="jdHk">${pilihan(t.hk, HARI_KERJA, (x) => x + " hari/minggu")}</select></label>`;
  h += `<button type="button" class="btn utama" id="jdHitung" title="${esc(judulHitung)}">${t.m ? "Hitung ulang jadwal" : "Hitung durasi &amp; jadwal"}</button>`;
  h += `<label title="Jumlah regu untuk pekerjaan yang regunya tidak diisi sendiri.">Regu bawaan <select id="jdRegu">${pilihan(d.regu_bawaan ?? 1, REGU, String)}</select></label>`;
  if (t.bm)
    h += `<label title="Lapisan perkerasan dikerjakan per segmen: lapis berikutnya mulai sekian hari kerja setelah lapis di bawahnya mulai (SS) dan selesai paling cepat sekian hari setelahnya (FF). Isi sesuai panjang segmen kerja yang direncanakan; kosong = selesai-mulai penuh. Tidak ada angka bawaan karena bergantung metode kerja.">Tumpang tindih lapisan <input id="jdTumpang" class="jd-pendek" type="text" inputmode="decimal" placeholder="—" value="${esc(Number(d.tumpang_bm) ? ang(d.tumpang_bm, 2) : "")}"> hari</label>`;
  h += `<label title="Kapasitas lapangan (luas lahan, los kerja, fasilitas). Sesuaikan tidak akan melewatinya. Kosong = tanpa batas.">Batas orang/hari <input id="jdBatas" class="jd-pendek" type="text" inputmode="numeric" data-bulat placeholder="tanpa" value="${esc(d.batas_orang ?? "")}"></label>`;
  h += `<label title="Regu terbanyak per pekerjaan yang boleh ditambahkan oleh Sesuaikan. Bawaan 5 adalah anggapan perencanaan, bukan standar; sesuaikan dengan ruang kerja di lapangan.">Maks. regu/pekerjaan <input id="jdMaks" class="jd-pendek" type="text" inputmode="numeric" data-bulat value="${esc(d.maks_regu ?? MAKS_REGU_BAWAAN)}"></label>`;
  if (t.lewat)
    h += `<button type="button" class="btn" id="jdSesuai" title="Tambah regu pada pekerjaan kritis sampai selesai dalam waktu kontrak">${esc("Sesuaikan ke " + waktuKontrak(d, t))}</button>`;
  return h + `</div>`;
}

// The contract as the messages name it: the road record's calendar days
// where they are the contract (with the weeks they round up to when asked),
// else the weeks.
function waktuKontrak(d, t, denganMinggu = false) {
  if (t.hariKontrak === null) return `${d.waktu_minggu} minggu`;
  return `${t.hariKontrak} hari kalender` + (denganMinggu ? ` (${d.waktu_minggu} minggu)` : "");
}
const kontrakAnjuran = (a) => (angka(a.hari_kalender_kontrak) !== null ? `${a.hari_kalender_kontrak} hari kalender` : `${a.minggu_kontrak} minggu`);
// The schedule's length beside a contract in calendar days is in calendar days too.
function panjangJadwal(t) {
  if (t.hariKontrak === null) return `${t.totalMinggu} minggu`;
  return `${t.adaTanggal ? "" : "≈ "}${t.hariKalender} hari kalender (${t.totalMinggu} minggu)`;
}

function pemberitahuan(d, t) {
  const p = [];
  const warn = (html) => p.push(`<p class="peringatan">${html}</p>`);
  if (angka(d.batas_orang) !== null && angka(d.puncak_orang) !== null && d.puncak_orang > d.batas_orang)
    warn(esc(`Puncak tenaga ${d.puncak_orang} orang per hari melebihi batas lapangan ${d.batas_orang} orang. Lihat `) +
      `<button type="button" class="tautan" data-buka="tenaga">Tenaga per minggu</button>` +
      esc("; kurangi regu atau geser pekerjaan berkelonggaran (isi Mulai)."));
  const kal = t.m?.kalender;
  if (t.m && kal) {
    let h = `<div class="baris-tombol jd-libur"><label><input type="checkbox" id="jdPakaiLibur"${kal.pakai ? " checked" : ""}> Lewati libur nasional &amp; cuti bersama</label>` +
      `<button type="button" class="btn kecil" id="jdDaftarLibur">${esc(`Daftar libur (${daftar(kal.libur).length} hari dalam jadwal)`)}</button>`;
    if (kal.selesai) h += `<span>${esc("Selesai " + tglPanjang(kal.selesai))}</span>`;
    p.push(h + `</div>`);
    if (daftar(kal.tahun_tanpa_data).length)
      warn(esc(`Libur nasional tahun ${kal.tahun_tanpa_data.join(", ")} belum ada di aplikasi (SKB belum terbit atau belum dicatat): di tahun itu hanya libur mingguan yang dilewati. Tambahkan sendiri di Daftar libur bila SKB sudah terbit.`));
  }
  const a = d.anjuran_regu;
  if (t.m && a) {
    if (a.regu !== null && a.regu !== undefined) {
      // Tasks already above the count keep theirs in the trial, so the count is a floor.
      const lebih = angka(a.regu_lebih) > 0;
      const rinci = lebih
        ? `pekerjaan cara Hitung dengan regu lebih sedikit dinaikkan ke ${a.regu} regu, ${a.regu_lebih} pekerjaan tetap memakai regunya yang lebih banyak`
        : `bila semua pekerjaan cara Hitung memakai sedikitnya ${a.regu} regu`;
      p.push(`<p class="hint jd-anjuran">${esc(`Anjuran: untuk selesai dalam ${kontrakAnjuran(a)} diperlukan ${lebih ? "paling sedikit " : "±"}`)}<b>${esc(a.regu + " regu")}</b>` +
        esc(` per pekerjaan${lebih ? "" : " rata-rata"} (${rinci}: ${a1(a.hari)} hari kerja ≈ ${a.minggu} minggu). Bukan otomatis — ubah `) +
        `<i>Regu bawaan</i>${esc(", regu per pekerjaan, atau klik Sesuaikan.")}</p>`);
    } else {
      const akhir = daftar(a.coba)[daftar(a.coba).length - 1];
      // Beyond the crews tried for every task, only the critical tasks can take more.
      const sebab = angka(d.maks_regu) > angka(a.maks_dicoba)
        ? `regu lebih banyak hanya perlu pada pekerjaan kritis (klik Sesuaikan, paling banyak ${d.maks_regu} regu per pekerjaan), atau ubah urutan pekerjaan (pendahulu) dan durasi isian.`
        : "urutan pekerjaan (pendahulu) atau durasi isian yang menentukan.";
      p.push(`<p class="hint jd-anjuran">${esc(`Dengan ${a.maks_dicoba} regu per pekerjaan pun jadwal belum muat ${kontrakAnjuran(a)} (${akhir?.minggu ?? "–"} minggu): ${sebab}`)}</p>`);
    }
  }
  if (t.m && t.m.perlu_hitung)
    warn(esc("Volume, AHSP, atau hari kerja berubah sejak jadwal dihitung. Klik ") + `<b>Hitung ulang jadwal</b>`);
  if (d.metode?.galat) warn(esc(d.metode.galat));
  if (t.lewat)
    warn(esc(`Jadwal hasil hitungan ${panjangJadwal(t)}, lebih panjang dari waktu kontrak ${waktuKontrak(d, t, true)}. Tambah regu pada pekerjaan kritis (tanda merah), ubah pendahulu, atau klik `) + `<b>Sesuaikan</b>` +
      esc(": " + kerjaSesuaikan(d, lewatTerakhir, t)));
  if (!t.m)
    p.push(`<p class="hint">Klik <b>Hitung durasi &amp; jadwal</b>${esc(": durasi tiap pekerjaan dihitung dari volume × koefisien tenaga AHSP ÷ jumlah regu (bisa diubah per pekerjaan), lalu pekerjaan diurutkan per bagian. Mulai & durasi juga bisa diketik langsung.")}</p>`);
  return `<div id="jdPesan">${p.join("")}</div>`;
}

// The description as its cell shows it: cut to the cell's width so that
// rows of like descriptions (culverts of two sizes) still read apart, the
// whole text being the cell's tooltip.
function uraianSel(g, uraian) {
  const teks = String(uraian ?? "");
  const muat = pengukurUraianSekali();
  if (!muat || muat(teks)) return teks;
  // From the share of the characters that fit, down until the cut text fits.
  let maks = Math.max(1, Math.floor(Array.from(teks).length * muat.bagian(teks)));
  let hasil = potongNama(teks, maks, g.bedaUraian);
  while (maks > 1 && !muat(hasil)) hasil = potongNama(teks, --maks, g.bedaUraian);
  return hasil;
}

// The cell's width and font are the style sheet's, the same for every
// table: measured once, before a table is drawn (siapkanGrid), as measuring
// while a new screen waits to be laid out would lay it all out at once.
let ukurUraianTersimpan = null;
function pengukurUraianSekali() {
  ukurUraianTersimpan ??= pengukurUraian();
  return ukurUraianTersimpan;
}

// Whether a text fits the description cell, measured in the cell's font;
// null where the page cannot measure (the cell then cuts at its end).
function pengukurUraian() {
  const uji = document.createElement("table");
  uji.className = "tabel jd-tabel";
  uji.style.cssText = "position:absolute;visibility:hidden;left:-10000px;top:0;width:auto";
  uji.innerHTML = `<tbody><tr class="jd-item"><td class="jd-uraian">x</td></tr></tbody>`;
  document.body.appendChild(uji);
  const td = uji.querySelector("td");
  const gaya = getComputedStyle(td);
  const lebar = td.clientWidth - (parseFloat(gaya.paddingLeft) || 0) - (parseFloat(gaya.paddingRight) || 0);
  const huruf = `${gaya.fontStyle} ${gaya.fontWeight} ${gaya.fontSize} ${gaya.fontFamily}`;
  uji.remove();
  const ctx = document.createElement("canvas").getContext("2d");
  if (!ctx || !(lebar > 0)) return null;
  ctx.font = huruf;
  const muat = (t) => ctx.measureText(t).width <= lebar;
  muat.bagian = (t) => lebar / Math.max(1, ctx.measureText(t).width);
  return muat;
}

function selPendahulu(it, r) {
  const sendiri = r.pendahulu ?? "";
  const dikenal = r.pendahulu_bawaan !== null && r.pendahulu_bawaan !== undefined;
  const bawaan = ringkasPendahulu(r.pendahulu_bawaan);
  const ph = dikenal ? "bawaan: " + (bawaan || "–") : "bawaan";
  const judul = dikenal && !sendiri
    ? `Bawaan: ${bawaan || "mulai di awal"} (${r.bawaan_alasan ?? ""}). Ketik untuk mengganti.`
    : sendiri;
  return `<td><input type="text" data-f="pendahulu" class="jd-pend${sendiri ? "" : " bawaan"}" value="${esc(sendiri)}" placeholder="${esc(ph)}"${judul ? ` title="${esc(judul)}"` : ""} aria-label="Pendahulu"></td>`;
}

function selItem(it, t) {
  const isi = (f, v, label, ph = "") =>
    `<td><input type="text" inputmode="decimal" data-f="${f}" class="jd-pendek" value="${esc(v)}"${ph ? ` placeholder="${esc(ph)}"` : ""} aria-label="${esc(label)}"></td>`;
  const bobot = `<td class="angka">${esc(f2(it.bobot))}</td>`;
  if (!t.m) return bobot + isi("mulai", it.mulai ?? "", "Minggu mulai") + isi("durasi", it.durasi ?? "", "Durasi minggu");
  const r = it.durasi_rinci ?? {};
  const adaHitung = angka(r.hari_hitung) !== null;
  const cara = `<td><select data-f="cara" aria-label="Cara">${CARA.map(([k, l]) =>
    `<option value="${k}"${r.cara === k ? " selected" : ""}${k === "hitung" && !adaHitung ? " disabled" : ""}>${esc(l)}</option>`).join("")}</select></td>`;
  const regu = r.cara === "hitung"
    ? isi("regu", adaHitung ? a2(r.regu ?? 1) : "", "Regu", adaHitung ? "" : "–")
    : `<td></td>`;
  const hari = r.cara === "sepanjang" ? isi("hari", "", "Hari", "semua") : isi("hari", a1(r.hari), "Hari");
  return bobot + cara + regu + hari + isi("mulai", it.mulai ?? "", "Mulai") + isi("minggu", it.durasi ?? "", "Mg") + selPendahulu(it, r);
}

// Past this many weeks the table and the S-curve show months of four weeks:
// a column per week would make them thousands of columns wide.
const MINGGU_LAYAR_MAKS = 156;
const bulananLayar = (d) => Number(d?.jumlah_minggu) > MINGGU_LAYAR_MAKS;

// A tender's schedule is thousands of rows by hundreds of period columns:
// only the rows and columns around the visible part of the table are in the
// page, with empty stand-ins for the rest, as in the estimate table. A small
// schedule has every cell in the page, so finding text in it and selecting
// across it work as anywhere.
const AMBANG_SEL = 5000; // cells of rows × columns from which the table is drawn in part
const CADANGAN_BARIS = 10; // rows drawn beyond either edge of the view
const SISA_BARIS = 5; // the window moves when fewer are left beyond an edge
const CADANGAN_KOLOM = 6;
const SISA_KOLOM = 3;
const TINGGI_BARIS_AWAL = 27; // px, until a drawn row has been measured
const LEBAR_KOLOM_AWAL = 40; // px, until a drawn period column has been measured

// Sizes measured in the page, kept across redraws so that a redraw at a
// scrolled position draws the right part at once.
const ukuran = { tinggi: new Map(), tinggiBiasa: TINGGI_BARIS_AWAL, lebarKolom: LEBAR_KOLOM_AWAL, kiriMinggu: null, atasBadan: 0, lebarTetap: new Map() };

// The table as drawn: its rows in order, which of them and which period
// columns are in the page, and the rows built for it.
let grid = null;

// The rows of the table: per group of consecutive items of one section its
// summary row, then those items.
function susunBaris(d, t) {
  // Sections by id: two sections may share a name and still are two rows.
  const ringkas = new Map(daftar(d.bagian).map((b) => [b.id, b]));
  const jumlah = new Map();
  for (const x of t.items) jumlah.set(x.bagian_id, (jumlah.get(x.bagian_id) ?? 0) + (Number(x.bobot) || 0));
  const baris = [];
  let grupKini;
  let no = 0;
  for (const it of t.items) {
    if (it.bagian_id !== grupKini) {
      grupKini = it.bagian_id;
      baris.push({ jenis: "bagian", kunci: "b" + baris.length, nama: it.bagian ?? "", jumlah: jumlah.get(grupKini), ringkas: ringkas.get(grupKini) ?? null });
    }
    no++;
    baris.push({ jenis: "item", kunci: "i" + it.id, it, no, kritis: Boolean(t.m && it.durasi_rinci?.kritis) });
  }
  return baris;
}

// The stand-in for the period columns left out at one side, `lebar` px wide.
function sela(lebar, tag = "td", atribut = "") {
  return lebar > 0 ? `<${tag} class="jd-sela"${atribut} style="width:${lebar}px;min-width:${lebar}px" aria-hidden="true"></${tag}>` : "";
}

// The period cells of columns [c0, c1) with the stand-ins for the others;
// `sel(k, i)` gives a cell.
function selKolom(g, [c0, c1], sel) {
  let h = sela(c0 * g.lebar);
  for (let i = c0; i < c1; i++) h += sel(g.P.kolom[i], i);
  return h + sela((g.P.kolom.length - c1) * g.lebar);
}

// A scheduled item's cells, one per column of P (a week, or a month of a long
// schedule): its weight there, its first and last column marked.
function selMinggu(g, x, kolom) {
  const it = x.it;
  const mulai = angka(it.mulai);
  const durasi = angka(it.durasi);
  const bm = it.bobot_minggu && typeof it.bobot_minggu === "object" ? it.bobot_minggu : null;
  if (mulai === null || durasi === null || bm === null) return selKolom(g, kolom, () => `<td class="jd-w"></td>`);
  x.nilai ??= g.P.jumlahRentang(bm);
  const a = mulai - 1;
  const z = mulai + durasi - 2;
  return selKolom(g, kolom, (k, i) => {
    if (!(k.dari <= z && k.sampai >= a)) return `<td class="jd-w"></td>`;
    const v = x.nilai[i];
    const kelas = "jd-w on" + (k.dari <= a ? " awal" : "") + (k.sampai >= z ? " akhir" : "") + (x.kritis ? " kritis" : "");
    return `<td class="${kelas}" title="${esc(k.judul + ": " + f2(v) + "%")}">${esc(Number(v) > EPS ? f2(v) : "")}</td>`;
  });
}

// A section's summary: per column the section's weight there.
function selBagian(g, x, kolom) {
  // The figures the S-curve beside it and the paper print: each column's plan shared among the sections.
  if (x.ringkas) {
    g.bobotBagian ??= bobotBagianPeriode(g.d, g.P);
    x.nilai ??= (g.bobotBagian[daftar(g.d.bagian).indexOf(x.ringkas)] ?? []).map((h) => h / 100);
  }
  return selKolom(g, kolom, (k, i) => {
    const v = x.ringkas ? x.nilai[i] : 0;
    return Number(v) > EPS ? `<td class="jd-w isi">${esc(f2(v))}</td>` : `<td class="jd-w"></td>`;
  });
}

const selPeriode = (g, x, kolom) => (x.jenis === "bagian" ? selBagian(g, x, kolom) : selMinggu(g, x, kolom));

function htmlBaris(g, x, kolom) {
  if (x.jenis === "bagian")
    return `<tr class="jd-bagian" data-kunci="${x.kunci}"><td class="jd-no"></td><td class="jd-uraian">${esc(x.nama)}</td><td class="angka">${esc(f2(x.jumlah))}</td>` +
      `<td></td>`.repeat(g.kolomItem.length - 1) + selBagian(g, x, kolom) + `</tr>`;
  const it = x.it;
  return `<tr class="jd-item${x.kritis ? " kritis" : ""}${it.id === pilihId ? " on" : ""}" data-id="${esc(it.id)}" data-kunci="${esc(x.kunci)}">` +
    `<td class="jd-no">${esc(it.no ?? String(x.no))}</td><td class="jd-uraian" title="${esc(it.uraian)}">${esc(uraianSel(g, it.uraian))}</td>` +
    selItem(it, g.t) + selMinggu(g, x, kolom) + `</tr>`;
}

// The heading rows: the column titles, the month groups (each cut to the
// columns in the page) and the period labels.
function htmlKepala(g, [c0, c1], app) {
  const { P, t } = g;
  const judulKolom = { Cara: JUDUL_CARA, Pendahulu: judulPendahulu(app) };
  const n = P.kolom.length;
  let grup = "";
  let awal = 0;
  for (const x of P.grup) {
    const span = Math.min(awal + x.span, c1) - Math.max(awal, c0);
    if (span > 0) grup += `<th colspan="${span}" class="jd-bulan"><span>${esc(x.span === 1 ? x.label.slice(0, 3) : x.label)}</span></th>`;
    awal += x.span;
  }
  let minggu = "";
  for (let i = c0; i < c1; i++) {
    const k = P.kolom[i];
    minggu += `<th class="jd-mg" title="${esc(k.judul)}">${esc(k.label)}${t.adaTanggal ? `<small>${esc(k.sub)}</small>` : ""}</th>`;
  }
  // Without month groups (months as columns) the first row is blank above
  // the periods: the headings stay on top, and rows scrolled under them
  // must not show through.
  if (!grup && c1 > c0) grup = `<th colspan="${c1 - c0}" class="jd-bulan"></th>`;
  return `<tr><th rowspan="2" class="jd-no">No</th><th rowspan="2" class="jd-uraian" title="Klik baris pekerjaan untuk melihat perhitungan durasinya di panel properti.">Uraian pekerjaan</th>` +
    g.kolomItem.map((k) => `<th rowspan="2"${judulKolom[k] ? ` title="${esc(judulKolom[k])}"` : ""}>${esc(k)}</th>`).join("") +
    sela(c0 * g.lebar, "th", ` rowspan="2"`) + grup + sela((n - c1) * g.lebar, "th", ` rowspan="2"`) + `</tr><tr>${minggu}</tr>`;
}

function htmlKaki(g, kolom) {
  const { P, d } = g;
  const minggu = P.jumlah(d.minggu);
  const kum = P.kumulatif;
  const nKol = 2 + g.kolomItem.length;
  const baris = (label, nilai) => `<tr><td class="jd-no"></td><td class="jd-uraian" colspan="${nKol - 1}">${esc(label)}</td>` +
    selKolom(g, kolom, (k, i) => `<td class="jd-w">${esc(f2(nilai[i]))}</td>`) + `</tr>`;
  return baris(`Rencana per ${P.bulanan ? "bulan" : "minggu"} (%)`, minggu) + baris("Rencana kumulatif (%)", kum);
}

function buatGrid(d, t, app) {
  const P = periode(d, bulananLayar(d));
  const kolomItem = t.m ? ["Bobot %", "Cara", "Regu", "Hari", "Mulai", "Mg", "Pendahulu"] : ["Bobot %", "Mulai", "Durasi"];
  const baris = susunBaris(d, t);
  const g = {
    d, t, app, P, kolomItem, baris,
    indeks: new Map(baris.map((x, i) => [x.kunci, i])),
    bedaUraian: awalBeda(t.items.map((x) => String(x.uraian ?? ""))),
    berjendela: baris.length * (P.kolom.length + kolomItem.length + 2) >= AMBANG_SEL,
    lebar: ukuran.lebarKolom,
    jendela: null, // [first, end) of the rows in the page when only part is
    kolom: null, // [first, end) of the period columns in the page
    dibuat: new Map(), // key → the row built for it while it is in the page
    diukur: new WeakSet(), // the rows in the page whose height has been read
    atas: null, // the rows' tops, by the heights measured so far
    pengisi: [],
    wadah: null,
    badan: null,
  };
  if (!g.berjendela) g.kolom = [0, P.kolom.length];
  return g;
}

// The table with the rows and columns for a view scrolled to `gulir`
// ([left, top]): all of them for a small schedule; for a large one an
// estimate from the sizes last measured, set right once it is in the page.
function tabel(g, gulir) {
  let badan = "";
  if (!g.berjendela) badan = g.baris.map((x) => htmlBaris(g, x, g.kolom)).join("");
  else g.kolom = rentangKolom(g, gulir[0], window.innerWidth, null, 0);
  const tetap = kolomTetap(g, g.kolom);
  const kelas = (g.berjendela ? " berjendela" : "") + (g.P.bulanan ? " bulanan" : "") + (g.t.adaTanggal ? " bertanggal" : "") + (tetap ? " tetap" : "");
  return `<div class="jd-wadah gulir-x" id="jdWadah"><table class="tabel jd-tabel${kelas}"${tetap ? ` style="width:${tetap.lebar}px"` : ""}>` +
    (tetap?.html ?? "") + `<thead>${htmlKepala(g, g.kolom, g.app)}</thead><tbody>${badan}</tbody><tfoot>${htmlKaki(g, g.kolom)}</tfoot></table></div>`;
}

// The period columns to have in the page for a view from x to x + lebar
// (px from the table's left edge); `kini` the columns there now, kept while
// the view stays well inside them; `cadangan` columns beyond either edge.
function rentangKolom(g, x, lebar, kini, cadangan = CADANGAN_KOLOM) {
  const n = g.P.kolom.length;
  const kiri = Array.from({ length: n + 1 }, (_, i) => i * g.lebar);
  const x0 = x - (ukuran.kiriMinggu ?? 0);
  return rentangPandangan(kiri, x0, x0 + lebar, kini, { cadangan, sisa: SISA_KOLOM, biasa: g.lebar });
}

// The sizes of what is in the page: each row's height, the width and the
// left edge (px from the table's left edge) of the period columns, and the
// widths of the columns before them. Rows already measured are not read
// again: a row keeps its height while it is in the page. Answers whether a
// row's height differs from the one assumed for it.
function ukurGrid(g) {
  let berubah = false;
  for (const tr of g.badan.children) {
    const kunci = tr.dataset.kunci;
    if (!kunci || g.diukur.has(tr)) continue;
    const tinggi = tr.getBoundingClientRect().height;
    if (!(tinggi > 0)) continue;
    g.diukur.add(tr);
    if (tinggi !== (ukuran.tinggi.get(kunci) ?? ukuran.tinggiBiasa)) berubah = true;
    ukuran.tinggi.set(kunci, tinggi);
    if (tr.classList.contains("jd-item") && tinggi !== ukuran.tinggiBiasa) {
      ukuran.tinggiBiasa = tinggi;
      berubah = true;
    }
  }
  const th = g.wadah.querySelector("th.jd-mg");
  if (th) {
    const tabel = g.badan.closest("table");
    const r = th.getBoundingClientRect();
    ukuran.lebarKolom = parseFloat(getComputedStyle(tabel).getPropertyValue("--jd-kolom")) || r.width;
    ukuran.kiriMinggu = r.left - tabel.getBoundingClientRect().left - g.kolom[0] * ukuran.lebarKolom;
    if (!ukuran.lebarTetap.has(kunciTetap(g))) {
      const tetap = Array.from(tabel.tHead.rows[0].cells).slice(0, 2 + g.kolomItem.length);
      ukuran.lebarTetap.set(kunciTetap(g), tetap.map((c) => c.getBoundingClientRect().width));
    }
  }
  return berubah;
}

// The columns before the periods differ between the two kinds of schedule.
const kunciTetap = (g) => g.kolomItem.join("|");

// Once the columns' widths are known, a tender's table is laid out by them
// alone (fixed layout): rows coming into the page as it scrolls then never
// make the browser measure every cell again to size the columns.
function kolomTetap(g, [c0, c1]) {
  const tetap = g.berjendela ? ukuran.lebarTetap.get(kunciTetap(g)) : null;
  if (!tetap) return null;
  const lebar = [...tetap];
  if (c0 > 0) lebar.push(c0 * g.lebar);
  for (let i = c0; i < c1; i++) lebar.push(g.lebar);
  if (c1 < g.P.kolom.length) lebar.push((g.P.kolom.length - c1) * g.lebar);
  return { html: `<colgroup>${lebar.map((w) => `<col style="width:${w}px">`).join("")}</colgroup>`, lebar: lebar.reduce((a, b) => a + b, 0) };
}

// Sets the table's fixed layout for the period columns `kolom`.
function pasangKolomTetap(g, tabel, kolom) {
  const k = kolomTetap(g, kolom);
  if (!k) return;
  tabel.querySelector("colgroup")?.remove();
  tabel.insertAdjacentHTML("afterbegin", k.html);
  tabel.style.width = k.lebar + "px";
  tabel.classList.add("tetap");
}

// The tops of the rows (px from the body's top), and the bottom of the last.
function puncakBaris(g) {
  const atas = new Float64Array(g.baris.length + 1);
  g.baris.forEach((x, i) => (atas[i + 1] = atas[i] + (ukuran.tinggi.get(x.kunci) ?? ukuran.tinggiBiasa)));
  return atas;
}

// Puts the rows and columns around the view in the page; `juga` are row
// indexes to have there too, wherever the view is, and `gulir` a view to
// draw for instead of the box's own ([left, top], before it is scrolled
// there), without the rows and columns beyond its edges. The row holding
// the focus always stays, so that a field being typed in is not taken away
// by scrolling.
function terapkanJendela(g, juga = [], gulir = null) {
  const { wadah, badan } = g;
  // Drawn for a view of its own, the table is not laid out yet and has had
  // only an estimate so far: the sizes last measured and the window's stand
  // in, as reading any size here would lay out the new screen in this task
  // instead of in the frame that paints it.
  if (!gulir) {
    if (ukurGrid(g)) g.atas = null;
    ukuran.atasBadan = badan.getBoundingClientRect().top - wadah.getBoundingClientRect().top + wadah.scrollTop;
    if (!g.tabel.classList.contains("tetap")) pasangKolomTetap(g, g.tabel, g.kolom);
  }
  const [kiri, atasPandang] = gulir ?? [wadah.scrollLeft, wadah.scrollTop];
  const [lebarPandang, tinggiPandang] = gulir ? [window.innerWidth, window.innerHeight] : [wadah.clientWidth, wadah.clientHeight];
  const atas = (g.atas ??= puncakBaris(g));
  const y0 = atasPandang - ukuran.atasBadan;
  const kini = (x) => (gulir ? null : x);
  g.jendela = rentangPandangan(atas, y0, y0 + tinggiPandang, kini(g.jendela), { cadangan: gulir ? 0 : CADANGAN_BARIS, sisa: SISA_BARIS, biasa: ukuran.tinggiBiasa });
  g.lebar = ukuran.lebarKolom;
  const kolom = rentangKolom(g, kiri, lebarPandang, kini(g.kolom), gulir ? 0 : CADANGAN_KOLOM);
  if (kolom[0] !== g.kolom[0] || kolom[1] !== g.kolom[1] || g.lebarDigambar !== g.lebar) gantiKolom(g, kolom);

  const pilih = new Set(juga.filter((i) => i >= 0 && i < g.baris.length));
  const fokus = document.activeElement?.closest?.("tr[data-kunci]");
  if (fokus && badan.contains(fokus)) pilih.add(g.indeks.get(fokus.dataset.kunci) ?? -1);
  pilih.delete(-1);
  for (let i = g.jendela[0]; i < g.jendela[1]; i++) pilih.add(i);
  const indeks = [...pilih].sort((a, b) => a - b);

  const baru = indeks.filter((i) => !g.dibuat.has(g.baris[i].kunci));
  if (baru.length) {
    const t = document.createElement("template");
    t.innerHTML = baru.map((i) => htmlBaris(g, g.baris[i], g.kolom)).join("");
    const tr = Array.from(t.content.children);
    baru.forEach((i, k) => g.dibuat.set(g.baris[i].kunci, tr[k]));
  }
  const mau = [];
  let sela = 0;
  let sebelum = 0;
  const pengisi = (tinggi) => {
    g.pengisi[sela] ??= barisDariHtml(`<tr class="pengisi" aria-hidden="true"><td></td></tr>`);
    const tr = g.pengisi[sela++];
    tr.style.height = tinggi + "px";
    return tr;
  };
  for (const i of indeks) {
    if (i > sebelum) mau.push(pengisi(atas[i] - atas[sebelum]));
    mau.push(g.dibuat.get(g.baris[i].kunci));
    sebelum = i + 1;
  }
  if (sebelum < g.baris.length) mau.push(pengisi(atas[g.baris.length] - atas[sebelum]));
  pasangBaris(badan, mau);
  const ada = new Set(indeks.map((i) => g.baris[i].kunci));
  for (const k of g.dibuat.keys()) if (!ada.has(k)) g.dibuat.delete(k);
}

// New period columns: the heading, the closing rows and the period cells of
// every row in the page follow; the rows themselves stay, with what is being
// typed in their fields.
function gantiKolom(g, kolom) {
  g.kolom = kolom;
  g.lebarDigambar = g.lebar;
  const tabel = g.tabel;
  pasangKolomTetap(g, tabel, kolom);
  tabel.tHead.innerHTML = htmlKepala(g, kolom, g.app);
  tabel.tFoot.innerHTML = htmlKaki(g, kolom);
  const tetap = 2 + g.kolomItem.length;
  for (const [kunci, tr] of g.dibuat) {
    while (tr.cells.length > tetap) tr.lastElementChild.remove();
    tr.insertAdjacentHTML("beforeend", selPeriode(g, g.baris[g.indeks.get(kunci)], kolom));
  }
}

// The row of schedule row `i` in the page, drawn first when it was left out.
function barisDiHalaman(g, i) {
  const x = g.baris[i];
  if (!x) return null;
  if (g.berjendela && !g.dibuat.get(x.kunci)?.isConnected) terapkanJendela(g, [i]);
  return g.berjendela ? g.dibuat.get(x.kunci) : g.badan.children[i];
}

function pasangGrid(g, area, gulir) {
  g.wadah = $("#jdWadah", area);
  if (!g.wadah) return;
  g.badan = g.wadah.querySelector("tbody");
  g.tabel = g.badan.closest("table");
  if (g.berjendela) {
    // The rows and columns beyond the view follow in the next frame: the
    // first one shows the screen the sooner.
    terapkanJendela(g, [], gulir);
    // Scrolled in the frame, before its rows are measured: scrolling here
    // would lay the screen out in this task.
    if (gulir[0] || gulir[1])
      requestAnimationFrame(() => {
        if (g.wadah.isConnected) [g.wadah.scrollLeft, g.wadah.scrollTop] = gulir;
      });
    const lengkapi = () => {
      if (grid === g && g.wadah.isConnected) terapkanJendela(g);
    };
    const berikut = sekaliPerBingkai(lengkapi);
    // Measured once the frame has laid the screen out, in a task of its own:
    // measuring within the frame laid it out twice in one task.
    requestAnimationFrame(() => setTimeout(lengkapi, 0));
    g.wadah.addEventListener("scroll", berikut, { passive: true });
    // A window of another size shows other rows and columns.
    const ro = new ResizeObserver(() => (g.wadah.isConnected ? berikut() : ro.disconnect()));
    ro.observe(g.wadah);
  } else if (gulir) [g.wadah.scrollLeft, g.wadah.scrollTop] = gulir;
}

// A tender's S-curve holds thousands of texts, and laying them all out at
// once held the screen for a tenth of a second and more: the picture is made
// two frames after the table's (the one between draws the rows and columns
// beyond the view) and goes into the page over the next few, this many of
// its elements at a time, in its own order. The box is busy (aria-busy)
// until the picture is whole.
const UNSUR_KURVA_PER_BINGKAI = 200;
let kurvaKini = 0; // the picture being put in; a newer one ends it

export function gambarKurva(el) {
  const kotak = el.querySelector("#jdKurva");
  if (!kotak || !dok) return;
  const d = dok;
  const giliran = ++kurvaKini;
  const berlaku = () => giliran === kurvaKini && kotak.isConnected;
  kotak.setAttribute("aria-busy", "true");
  const bingkai = (kerja) => requestAnimationFrame(() => berlaku() && kerja());
  // Its width is read after the table's second frame has been laid out, not
  // in a frame where reading it lays out the rows just added.
  bingkai(() => bingkai(() => setTimeout(() => berlaku() && mulai(), 0)));
  const mulai = () => {
    const lebar = Math.max(640, kotak.clientWidth - 2);
    const { pembuka, unsur } = svgKurvaS(d, { lebarMin: lebar, huruf: 11.5, warna: warnaTema(kotak), bulanan: bulananLayar(d) });
    // Each part is read from its markup in the frame that puts it in.
    const t = document.createElement("template");
    t.innerHTML = pembuka + "</svg>";
    const svg = t.content.firstElementChild;
    const lanjut = (i) => {
      t.innerHTML = pembuka + unsur.slice(i, i + UNSUR_KURVA_PER_BINGKAI).join("") + "</svg>";
      svg.append(...t.content.firstElementChild.children);
      // A small picture goes in whole, with its first part.
      if (i === 0) kotak.replaceChildren(svg);
      if (i + UNSUR_KURVA_PER_BINGKAI < unsur.length) bingkai(() => lanjut(i + UNSUR_KURVA_PER_BINGKAI));
      else kotak.removeAttribute("aria-busy");
    };
    bingkai(() => lanjut(0));
  };
}

// The table's rows for the document just read. A tender's take a task of
// their own, apart from putting them in the page: the two together held the
// screen for longer than a tenth of a second.
async function siapkanGrid(app) {
  const t = turunan(dok, app);
  if (!t.items.length) return null;
  pengukurUraianSekali();
  const g = buatGrid(dok, t, app);
  if (g.berjendela) await tugasBerikut();
  return g;
}

const KRITIS_DI_DIALOG = 20;
const tugasBerikut = () => new Promise((lanjut) => setTimeout(lanjut, 0));
const setelahBingkai = () => new Promise((lanjut) => requestAnimationFrame(() => setTimeout(lanjut, 0)));

// Draws the screen; `gulir` ([left, top]) is where the table is scrolled to,
// `siap` the rows made for this document by siapkanGrid.
function gambar(area, app, gulir = [0, 0], siap = null) {
  const d = dok;
  // Rows made for a document read before this one are made anew.
  grid = siap?.d === d ? siap : null;
  const t = grid ? grid.t : turunan(d, app);
  if (!grid && t.items.length) grid = buatGrid(d, t, app);
  let h = `<div class="layar-isi layar-jadwal">` + kepala(d, t) + barisAlat(d, t) + pemberitahuan(d, t);
  if (!grid) h += `<p class="hint kosong-rab">RAB masih kosong.</p>`;
  else
    h += tabel(grid, gulir) +
      `<section class="panel jd-kotak-kurva"><h2>Kurva S rencana per bagian pekerjaan</h2>` +
      `<p class="hint">Batang = rentang pelaksanaan tiap bagian; garis = bobot rencana kumulatif (sumbu kanan 0–100%).</p>` +
      `<div id="jdKurva" class="gulir-x"></div></section>`;
  area.innerHTML = h + `</div>`;
  if (grid) pasangGrid(grid, area, gulir);
  gambarKurva(area);
}

// ---------------------------------------------------------------- property panel

function bagianJadwal(d, t) {
  const kum = daftar(d.kumulatif);
  const akhir = Number(kum[kum.length - 1]) || 0;
  let h = `<h3>Jadwal</h3><p>`;
  if (t.m)
    h += esc(`${a1(t.m.total_hari)} hari kerja ≈ ${t.totalMinggu} minggu (${t.hk} hari kerja/minggu${t.m.kalender?.pakai ? ", melewati libur nasional" : ""}) · `);
  else h += esc(`${d.jumlah_minggu} minggu · `);
  h += esc("kumulatif akhir " + pct(akhir)) + `</p>`;
  if (t.bm && t.hariKalender !== null) {
    const lebih = t.hariKontrak !== null && t.hariKalender > t.hariKontrak;
    const teks = `Dalam hari kalender: ${t.adaTanggal ? "" : "± "}${t.hariKalender} hari` +
      (t.adaTanggal ? " (dari tanggal mulai s.d. selesai)" : ` (hari kerja ÷ ${t.hk} × 7; isi tanggal mulai untuk hitungan tepat)`) +
      (t.hariKontrak !== null ? `; waktu pelaksanaan kontrak ${t.hariKontrak} hari kalender` + (lebih ? " — jadwal melebihi waktu kontrak" : "") : "");
    h += `<p class="${lebih ? "galat-teks" : ""}">${esc(teks)}</p>`;
  }
  if (t.items.length && Math.abs(akhir - 100) > 0.01)
    h += `<p class="galat-teks">${esc(`Kumulatif belum 100%: ${d.belum_dijadwal} pekerjaan belum dijadwal.`)}</p>`;
  return h;
}

// How the columns are read, as the tooltips of their headings: the
// property panel stays closed until a row is chosen.
const JUDUL_CARA = "Hitung: durasi dari volume × koefisien tenaga/alat AHSP ÷ regu. Isi: durasi hari kerja diketik sendiri. Sepanjang: berlangsung selama proyek.";
function judulPendahulu(app) {
  const edisi = app?.info?.edisi?.id;
  const urutan = edisi === "ck" ? "urutan jenis pekerjaan (mis. plesteran setelah pasangan bata, atap setelah ring balk), lalu"
    : edisi === "bm" ? "urutan mata pembayaran dan lapisan perkerasan (mis. LPA setelah LPB), lalu" : "";
  return `Pendahulu: nomor pekerjaan yang harus selesai dulu, mis. "V.1", atau "V.1 SS+2" (mulai dua hari setelah V.1 mulai), atau "V.1 FF" (selesai bersamaan). Kosong = bawaan: ${urutan ? urutan + " " : ""}semua pekerjaan bagian sebelumnya.`;
}

function tabelKecil(kepalaKolom, baris) {
  return `<table class="tabel-info"><thead><tr>${kepalaKolom.map((k) => `<th>${esc(k)}</th>`).join("")}</tr></thead><tbody>` +
    baris.map((b) => `<tr${b.kelas ? ` class="${b.kelas}"` : ""}>${b.sel.map((s) => `<td>${s}</td>`).join("")}</tr>`).join("") + `</tbody></table>`;
}

function rinciHitung(it, r) {
  let h = "";
  const inti = daftar(r.tenaga).filter((g) => g.inti);
  if (inti.length) {
    h += tabelKecil(["Tenaga", "Koef", "OH", "Org/regu", "Hari"], inti.map((g) => ({
      sel: [esc(g.nama), esc(ang(g.koef, 4)), esc(a2(g.oh)), esc(a2(g.per_regu)), esc(a1(g.per_regu > 0 ? g.oh / g.per_regu : 0))],
    })));
    const volume = inti[0].koef ? inti[0].oh / inti[0].koef : 0;
    h += `<p class="hint">${esc(`OH = volume ${a2(volume)} × koefisien. Hari tenaga per regu = OH ÷ orang per regu, diambil yang terbesar: `)}<b>${esc(a1(r.hari_tenaga) + " hari")}</b></p>`;
  }
  const alat = daftar(r.alat);
  if (alat.length) {
    h += tabelKecil(["Alat", "Jumlah", "Unit/regu", "Hari"], alat.map((a) => ({
      kelas: a.dihitung ? "" : "redup",
      sel: [esc(a.nama), esc(a2(a.jumlah) + " " + (a.satuan ?? "")),
        a.dihitung && r.cara === "hitung"
          ? `<input type="text" inputmode="numeric" class="jd-pendek" data-alat="${esc(a.nama)}" value="${esc(a2(a.unit))}" aria-label="${esc("Unit " + a.nama)}">`
          : "–",
        esc(a.dihitung ? a1(a.hari) : "tidak dihitung")],
    })));
    if (alat.some((a) => !a.dihitung))
      h += `<p class="hint">Alat bersatuan selain jam (hari, buah, m', sewa) tidak ikut menentukan durasi: koefisiennya bukan jam kerja alat.</p>`;
  }
  let n = "";
  if (angka(r.hari_alat) !== null) n += `Hari alat per regu = jam alat ÷ (7 jam × unit per regu), terbesar: ${a1(r.hari_alat)}. `;
  if (angka(r.hari_alat) !== null && angka(r.hari_tenaga) !== null)
    n += `Hari per regu = maks(${a1(r.hari_tenaga)}; ${a1(r.hari_alat)}) = ${a1(r.hari_hitung)}. `;
  n += `Dengan ${a2(r.regu)} regu: ${a1(r.hari_hitung)} ÷ ${a2(r.regu)} = ${a1(r.hari)} hari kerja (dibulatkan ke atas).`;
  if (r.penentu) n += ` Ditentukan oleh: ${r.penentu}`;
  return h + `<p class="hint">${esc(n)}</p>`;
}

function rinciCara(it, r) {
  if (r.cara === "hitung") return rinciHitung(it, r);
  if (r.cara === "isi") {
    const tenaga = daftar(r.tenaga);
    return `<p>${esc(`Durasi diisi: ${a1(r.hari)} hari kerja. Kebutuhan orang per hari agar selesai dalam waktu itu:`)}</p>` +
      (tenaga.length
        ? tabelKecil(["Tenaga", "OH", "Orang/hari"], tenaga.map((g) => ({ sel: [esc(g.nama), esc(a2(g.oh)), esc(a2(g.orang_hari))] })))
        : `<p class="hint">Pekerjaan ini tidak punya koefisien tenaga AHSP.</p>`);
  }
  if (r.cara === "ikut")
    return `<p>${esc(`Bahan yang dibayar per kg/ton tanpa tenaga dan alat sendiri: mengikuti rentang pekerjaan campuran beraspal (pendahulu), hari ke-${a1(r.es)} sampai ${a1(r.ef)}, supaya bobotnya jatuh saat campuran diproduksi.`)}</p>`;
  if (r.cara === "sepanjang") return `<p>${esc(`Sepanjang proyek: hari ke-0 sampai ${a1(r.hari)}`)}</p>`;
  return "";
}

export function rinci(el, app, id) {
  const d = dok;
  if (!d) return;
  const t = turunan(d, app);
  let h = `<div class="panel-rab">` + bagianJadwal(d, t);
  const it = id ? t.items.find((x) => x.id === id) : null;
  const r = it?.durasi_rinci;
  if (!it) {
    app.props("");
    return;
  }
  if (!t.m || !r) {
    const ajakan = t.m ? "Klik Hitung ulang jadwal untuk melihat perhitungan durasinya." : "Ketik minggu mulai dan durasi langsung di tabel, atau klik Hitung durasi & jadwal.";
    app.props(h + `<h3>${esc(`${it.no ?? ""} ${it.uraian ?? ""}`.trim())}</h3><p class="hint">${esc(ajakan)}</p></div>`);
    return;
  }
  h += `<h3>${esc(`${it.no ?? ""} ${it.uraian ?? ""}`.trim())}</h3>`;
  const baris = [["Cara", esc(labelCara(r.cara))]];
  h += `<dl class="dl">${baris.map(([k, v]) => `<dt>${esc(k)}</dt><dd>${v}</dd>`).join("")}</dl>`;
  h += rinciCara(it, r);
  const dl = [
    ["Mulai", `hari ke-${a1(r.es)} → minggu ${it.mulai ?? "–"}` + (r.tgl_mulai ? ` (${tglPanjang(r.tgl_mulai)})` : "")],
    ["Selesai", `hari ke-${a1(r.ef)} (${it.durasi ?? "–"} minggu)` + (r.tgl_selesai ? `, ${tglPanjang(r.tgl_selesai)}` : "")],
  ];
  let isiDl = dl.map(([k, v]) => `<dt>${esc(k)}</dt><dd>${esc(v)}</dd>`).join("");
  if (r.cara !== "sepanjang")
    isiDl += `<dt>Kelonggaran (float)</dt><dd>${esc(a1(r.float) + " hari")}${r.kritis ? ` · <span class="galat-teks">kritis</span>` : ""}</dd>`;
  isiDl += `<dt>Pendahulu</dt><dd>${r.pendahulu
    ? esc(r.pendahulu)
    : esc(`bawaan: ${ringkasPendahulu(r.pendahulu_bawaan) || "mulai di awal"} (FS)`) + `<br><small>${esc(r.bawaan_alasan ?? "")}</small>`}</dd>`;
  if (angka(r.mulai_min) !== null) isiDl += `<dt>Mulai paling cepat</dt><dd>${esc("hari ke-" + a1(r.mulai_min))}</dd>`;
  h += `<dl class="dl">${isiDl}</dl></div>`;
  const panel = app.props(h);
  for (const inp of $$("input[data-alat]", panel)) {
    inp.addEventListener("change", async () => {
      try {
        await app.ubah("jadwal.durasi", { id, alat: inp.dataset.alat, unit: inp.value });
      } catch {
        inp.classList.add("bad");
        return;
      }
      await segarkan(el, app, id);
    });
  }
}

// ---------------------------------------------------------------- actions

// The schedule document; a tender's is megabytes, read and parsed off the
// screen's thread. A failure is a notice, as with every read of the screen.
async function bacaJadwal() {
  try {
    return await panggilBertahap("jadwal", {}, "item");
  } catch (e) {
    toast(pesanGalat(e), "err");
    throw e;
  }
}

async function muat() {
  dok = await bacaJadwal();
}

// Reads and redraws, keeping the table's scroll position. `basi` says, once
// the read is in, whether a newer change has made it out of date.
async function segarkan(area, app, idPanel = null, basi = () => false) {
  const w = $("#jdWadah", area);
  const gulir = w ? [w.scrollLeft, w.scrollTop] : undefined;
  await muat();
  const siap = await siapkanGrid(app);
  if (basi()) return;
  pilihId = idPanel;
  const aktif = document.activeElement;
  const kunci = aktif instanceof HTMLElement && area.contains(aktif) ? kunciIsian(aktif) : null;
  gambarJagaKetikan(area, () => gambar(area, app, gulir, siap), kunciIsian);
  if (kunci && !area.contains(document.activeElement)) fokusSel(kunci);
  rinci(area, app, idPanel);
}

// A cell whose row a large table left out of this drawing takes the cursor
// back, drawn for it.
function fokusSel(kunci) {
  const [id, f] = kunci.split("|");
  const i = grid?.indeks.get("i" + id);
  const el = f && i !== undefined ? barisDiHalaman(grid, i)?.querySelector(`[data-f="${f}"]`) : null;
  if (!el) return;
  el.focus();
  el.select?.();
}

async function ubahLalu(area, app, nama, args, idPanel = null) {
  try {
    await app.ubah(nama, args);
  } catch {
    return false;
  }
  await segarkan(area, app, idPanel);
  return true;
}

// Settings that change durations recompute a computed schedule at once.
async function aturPengaturan(area, app, args) {
  try {
    await app.ubah("tenaga.atur", args);
    lewatTerakhir = null;
    if (turunan(dok, app).m) lewatTerakhir = (await app.ubah("jadwal.hitung", {}))?.lewat_kontrak ?? null;
  } catch {
    return;
  }
  await segarkan(area, app);
}

async function hitung(area, app) {
  const t = turunan(dok, app);
  if (!t.m && t.items.some((x) => angka(x.mulai) !== null)) {
    const edisi = app?.info?.edisi?.id;
    const urutan = edisi === "ck" ? "jenis pekerjaan (mis. plesteran setelah pasangan bata, atap setelah ring balk)"
      : edisi === "bm" ? "lapisan perkerasan dan nomor mata pembayaran (mis. LPA setelah LPB, AC-WC setelah lapis perekat)"
        : "urutan bagian pekerjaan di RAB";
    const ya = await konfirmasi("Hitung durasi & jadwal",
      "Jadwal yang sudah ada diganti hasil hitungan: durasi dari volume × koefisien tenaga/alat AHSP dengan 1 regu per pekerjaan, urutan bawaan menurut " +
      urutan + "; pekerjaan lain mulai setelah bagian sebelumnya selesai. Setelah itu regu, durasi, mulai, dan pendahulu bisa diubah per pekerjaan. Bisa diurungkan (Ctrl+Z).",
      "Hitung");
    if (!ya) return;
  }
  let r;
  try {
    r = await app.ubah("jadwal.hitung", {});
  } catch {
    return;
  }
  lewatTerakhir = r?.lewat_kontrak ?? null;
  if (lewatTerakhir)
    toast(`Jadwal dihitung: ${a1(r.hari)} hari kerja ≈ ${r.minggu} minggu, melewati waktu kontrak ${kontrakJawaban(lewatTerakhir)} (${lebihJawaban(lewatTerakhir, lewatTerakhir.lebih_hari)}).`, "err");
  else toast(`Jadwal dihitung: ${a1(r.hari)} hari kerja ≈ ${r.minggu} minggu.`);
  await segarkan(area, app);
}

// The contract an answer of "jadwal.hitung" was measured against.
// A contract is told in the unit it was set in: a road contract in calendar
// days, its excess in calendar days too when the answer holds the schedule's
// own; otherwise weeks, and the excess in working days.
function kontrakJawaban(x) {
  const hari = angka(x?.hari_kalender_kontrak);
  return hari !== null ? `${hari} hari kalender` : `${x?.minggu_kontrak} minggu`;
}

function lebihJawaban(x, lebihHariKerja) {
  const kontrak = angka(x?.hari_kalender_kontrak);
  const jadwal = angka(x?.hari_kalender);
  if (kontrak !== null && jadwal !== null) return `${ang(jadwal - kontrak, 0)} hari kalender lebih`;
  return `${hariUtuh(lebihHariKerja)} hari kerja lebih`;
}

// An excess of working days as whole days: a day begun past the contract is a day over.
const hariUtuh = (x) => ang(Math.ceil((Number(x) || 0) - 1e-9), 0);

// What "Sesuaikan" would do for a schedule past its contract, from the
// settings and, when the last computation told it, the critical tasks that
// can still take a crew.
function kerjaSesuaikan(d, lk, t) {
  const maks = angka(lk?.maks_regu) ?? angka(d.maks_regu) ?? MAKS_REGU_BAWAAN;
  const batas = lk ? angka(lk.batas_orang) : angka(d.batas_orang);
  if (lk && angka(lk.calon_regu) === 0)
    return `tidak ada pekerjaan kritis yang bisa diberi regu lagi (semua sudah ${maks} regu, berdurasi isian, atau 1 hari); naikkan batas regu per pekerjaan, ubah pendahulu, atau ajukan waktu yang lebih panjang.`;
  const calon = lk && angka(lk.calon_regu) !== null ? ` (kini ${lk.calon_regu} pekerjaan kritis bisa diberi regu)` : "";
  return `regu pekerjaan kritis cara Hitung ditambah satu per satu${calon}, paling banyak ${maks} regu per pekerjaan` +
    (batas !== null ? ` dan tanpa melewati ${batas} orang per hari` : "") +
    `, sampai jadwal muat ${waktuKontrak(d, t)}; bila tidak bisa, sebabnya disebutkan.`;
}

function sebabTidakMuat(tm) {
  if (tm.sebab === "batas_orang") return `menambah regu lagi membuat tenaga di lapangan melebihi batas ${tm.batas_orang} orang per hari`;
  if (tm.sebab === "maks_regu") return `pekerjaan kritis sudah ${tm.maks_regu} regu (batas regu per pekerjaan)`;
  if (tm.sebab === "isi") return "pekerjaan kritis yang tersisa berdurasi isian atau 1 hari";
  if (tm.sebab === "percobaan") return `Sesuaikan berhenti setelah ${tm.percobaan} kali mencoba menambah regu`;
  return "regu tidak bisa ditambah lagi";
}

async function sesuaikan(area, app) {
  const W = dok.waktu_minggu;
  let r;
  try {
    r = await app.ubah("jadwal.hitung", { sesuaikan: true });
  } catch {
    return;
  }
  lewatTerakhir = r?.lewat_kontrak ?? null;
  await segarkan(area, app);
  // The engine measures the fit against the contract, in calendar days where
  // those are the contract: a schedule within the weeks may still be too long.
  if (!r.tidak_muat && !r.lewat_kontrak) {
    const t = turunan(dok, app);
    const hari = t.hariKontrak !== null && t.hariKalender !== null ? ` (${t.adaTanggal ? "" : "≈ "}${t.hariKalender} hari kalender)` : "";
    toast(`Selesai dalam ${r.minggu} minggu${hari}; ${r.regu_ditambah} regu ditambahkan pada pekerjaan kritis.`);
    return;
  }
  const tm = r.tidak_muat ?? {};
  const semuaKritis = daftar(tm.kritis);
  // A tender's critical path holds thousands of tasks: the longest say what
  // keeps the schedule long, and a table of all of them is not read.
  const kritis = semuaKritis.length > KRITIS_DI_DIALOG
    ? [...semuaKritis].sort((a, b) => (Number(b.hari) || 0) - (Number(a.hari) || 0)).slice(0, KRITIS_DI_DIALOG)
    : semuaKritis;
  // The dialog's focus lays the page out: only after the redrawn screen's
  // own frame, not in the task that redrew it.
  await setelahBingkai();
  await dialog({
    judul: "Tidak muat dalam waktu kontrak",
    isi: `<p>${esc(`Setelah ${r.regu_ditambah} regu ditambahkan, jadwal masih `)}<b>${esc(r.minggu + " minggu")}</b>` +
      esc(` (${hariUtuh(tm.lebih_hari ?? r.lewat_kontrak?.lebih_hari ?? 0)} hari kerja lebih panjang dari ${kontrakJawaban({ minggu_kontrak: W, hari_kalender_kontrak: tm.hari_kalender_kontrak })}): ${sebabTidakMuat(tm)}. Aplikasi tidak memaksa.`) + `</p>` +
      `<p>${esc(kritis.length < semuaKritis.length
        ? `${kritis.length} pekerjaan kritis terpanjang dari ${ang(semuaKritis.length, 0)} (semuanya bertanda merah di tabel jadwal):`
        : "Pekerjaan kritis:")}</p>` +
      tabelKecil(["No", "Uraian", "Cara", "Regu", "Orang/regu", "Hari"], kritis.map((k) => ({
        sel: [esc(k.no), esc(k.uraian), esc(labelCara(k.cara)), esc(k.cara === "hitung" ? a2(k.regu) : "–"),
          esc(Number(k.orang_per_regu) ? a2(k.orang_per_regu) : "–"), esc(a1(k.hari))],
      }))) +
      `<p class="hint">Pilihan: naikkan batas regu atau batas orang bila lapangan memungkinkan, ubah pendahulu (mis. SS agar berjalan bersamaan), atau ajukan waktu pelaksanaan yang lebih panjang.</p>`,
    tombol: [{ label: "Tutup", nilai: null, utama: true }],
  });
}

// What a table cell sends.
function argsSel(f, id, nilai, mode) {
  if (!mode) return ["jadwal.ubah", { id, [f]: nilai }];
  if (f === "mulai") return ["jadwal.durasi", String(nilai).trim() === "" ? { id, mulai_min: null } : { id, mulai: nilai }];
  return ["jadwal.durasi", { id, [f]: nilai }];
}

// The cell (item id and field) or header field an element is, so that the
// one with the cursor and what is typed but not yet saved outlive a redraw.
function kunciIsian(el) {
  const id = el.closest?.("tr[data-id]")?.dataset.id;
  if (id && el.dataset.f) return id + "|" + el.dataset.f;
  return el.id || null;
}

const selDi = (area, id, f) => $(`tr[data-id="${CSS.escape(id)}"] [data-f="${f}"]`, area);

// The field `f` of the first item row after the row of `id` that has it.
function selBerikut(id, f) {
  if (!grid) return null;
  for (let i = (grid.indeks.get("i" + id) ?? grid.baris.length) + 1; i < grid.baris.length; i++) {
    if (grid.baris[i].jenis !== "item") continue;
    const el = barisDiHalaman(grid, i)?.querySelector(`input[data-f="${f}"]`);
    if (el) return el;
  }
  return null;
}

// Cell saves go to the engine one after another, and the screen is read and
// drawn again once none is waiting, keeping the cursor where the user has
// gone on to (Tab, Enter) and what was typed there meanwhile: the keys after
// Tab belong to the new cell.
let antreanSel = Promise.resolve();
let selMenunggu = 0;
let segarSesudahSel = null; // the item whose panel the redraw shows, once a save went through

function simpanSel(area, app, el, nilai, enter) {
  const tr = el.closest("tr[data-id]");
  if (!tr) return;
  const id = tr.dataset.id;
  const f = el.dataset.f;
  const kirim = nilaiKirim(el, nilai);
  // Sent: no redraw carries the text over what the engine stores for it.
  const tersimpan = el.defaultValue;
  el.defaultValue = el.value;
  // Enter moves on at once, before the engine answers, so that what is typed
  // next, however fast, goes into the next row.
  if (enter) {
    const sasaran = selBerikut(id, f);
    if (sasaran) {
      sasaran.focus();
      sasaran.select?.();
    }
  }
  selMenunggu++;
  const kerja = antreanSel.then(() => simpanSelSatu(area, app, { id, f, teks: nilai, kirim, el, tersimpan }));
  antreanSel = kerja.catch(() => {});
}

async function simpanSelSatu(area, app, { id, f, teks, kirim, el: asal, tersimpan }) {
  const [nama, args] = argsSel(f, id, kirim, Boolean(turunan(dok, app).m));
  let ditolak = false;
  try {
    await app.ubah(nama, args);
    segarSesudahSel = id;
  } catch {
    ditolak = true;
  }
  if (--selMenunggu === 0 && segarSesudahSel !== null) {
    const idPanel = segarSesudahSel;
    segarSesudahSel = null;
    // A cell saved while this read was on its way would be drawn with its old
    // value: leave the drawing to the save after it.
    await segarkan(area, app, idPanel, () => {
      if (selMenunggu === 0) return false;
      segarSesudahSel ??= idPanel;
      return true;
    });
  }
  if (!ditolak) return;
  // The cell, as drawn now, shows what was refused, marked; leaving it
  // again sends it again.
  const el = selDi(area, id, f);
  if (!el) return;
  if (el === asal) el.defaultValue = tersimpan;
  el.value = teks;
  el.classList.add("bad");
}

export async function dialogLibur(area, app) {
  let berubah = false;
  const isiDialog = async () => {
    const [l, d] = await Promise.all([app.baca("jadwal.libur"), bacaJadwal()]);
    const kal = d?.metode?.kalender;
    const dalam = daftar(kal?.libur);
    const bawaan = l?.bawaan && typeof l.bawaan === "object" ? Object.keys(l.bawaan) : [];
    const dasar = l?.dasar && typeof l.dasar === "object" ? l.dasar : {};
    const tautan = bawaan.map((th) => `<button type="button" class="tautan" data-sumber="${esc(dasar[th]?.sumber ?? "")}">${esc("SKB " + th)}</button>`).join(", ");
    const dasarTeks = bawaan.map((th) => dasar[th]?.dasar).filter(Boolean).join("; ");
    let h = `<p>Bawaan: hari libur nasional &amp; cuti bersama menurut ${tautan}${dasarTeks ? esc(" (" + dasarTeks + ")") : ""}. Tahun lain belum ada — tambahkan sendiri bila SKB sudah terbit. Libur daerah/hari raya setempat juga bisa ditambahkan.</p>`;
    h += `<h3>${esc(`Dalam rentang jadwal (${dalam.length})`)}</h3>`;
    h += dalam.length
      ? `<table class="tabel-info jd-tabel-libur"><tbody>` + dalam.map((x) =>
        `<tr><td>${esc(tglPanjang(x.t))}</td><td>${esc(x.nama)}${x.hari_kerja ? "" : ` <span class="hint">(jatuh di hari libur mingguan)</span>`}</td>` +
        `<td><button type="button" class="btn kecil" data-hapus="${esc(x.t)}" title="Bukan hari libur untuk proyek ini">Hapus</button></td></tr>`).join("") + `</tbody></table>`
      : `<p class="hint">Tidak ada.</p>`;
    const dihapus = daftar(l?.hapus);
    if (dihapus.length) h += `<p>${esc("Dihapus dari bawaan: " + dihapus.map((t) => tglPanjang(t) || t).join(", "))}</p>`;
    h += `<h3>Tambah hari libur</h3><div class="baris-tombol">${isianTanggal("jlTgl")}<input type="text" id="jlNama" placeholder="keterangan (mis. hari jadi kabupaten)">` +
      `<button type="button" class="btn" id="jlTambah">Tambah</button></div>` +
      `<button type="button" class="btn" id="jlKembali">Kembalikan ke daftar SKB</button>`;
    return h;
  };
  let kotak = null;
  const isiUlang = async () => {
    const isi = await isiDialog();
    if (kotak) kotak.querySelector(".modal-isi").innerHTML = isi;
  };
  const atur = async (args) => {
    try {
      await app.ubah("jadwal.libur_atur", args);
    } catch {
      return;
    }
    berubah = true;
    await isiUlang();
  };
  let awal;
  try {
    awal = await isiDialog();
  } catch {
    return;
  }
  await dialog({
    judul: "Hari libur proyek",
    lebar: true,
    isi: awal,
    tombol: [{ label: "Selesai", nilai: null, utama: true }],
    siap(k) {
      kotak = k;
      k.querySelector(".modal-isi").addEventListener("click", async (e) => {
        const b = e.target instanceof Element ? e.target.closest("button") : null;
        if (!b) return;
        if (b.dataset.hapus) await atur({ hapus: b.dataset.hapus });
        else if (b.dataset.sumber) app.panggil("aplikasi.buka_tautan", { url: b.dataset.sumber }).catch((err) => toast(pesanGalat(err), "err"));
        else if (b.id === "jlTambah") {
          const tgl = nilaiTanggal($("#jlTgl", k));
          if (!tgl) return;
          await atur({ tambah: { t: tgl, nama: $("#jlNama", k).value } });
        } else if (b.id === "jlKembali") await atur({ kembalikan: true });
      });
    },
  });
  if (berubah) await segarkan(area, app);
}

// The header's number fields save as the table's cells do: a refused entry
// gives way to the stored value with the engine's reason beside the field.
// Each gives the request for what was typed (null: emptied).
const KEPALA = {
  jdWaktu: (n) => ["jadwal.waktu", { minggu: n }],
  jdBatas: (n) => ["tenaga.atur", { batas_orang: n }],
  // Never emptied: an empty text goes as typed and is refused with the range.
  jdMaks: (n, teks) => ["tenaga.atur", { maks_regu: n ?? teks }],
  jdTumpang: (n) => ["tenaga.atur", { tumpang_bm: n }],
};
const PILIH_KEPALA = Object.keys(KEPALA).map((id) => "#" + id).join(", ");
// Settings that change durations recompute a computed schedule at once.
const UBAH_DURASI = new Set(["jdTumpang"]);

const HARI_SEMINGGU = 7;

// Weeks that disagree with the road section's calendar days make the engine
// drop those days from Data proyek: the estimator is asked first.
async function bolehGantiHariRuas(app, n) {
  const hari = turunan(dok, app).hariKontrak;
  if (hari === null || (typeof n === "number" && Math.round(n) === Math.ceil(hari / HARI_SEMINGGU))) return true;
  if (n !== null && typeof n !== "number") return true;
  return konfirmasi(
    "Ganti waktu kontrak",
    `Waktu pelaksanaan ruas di Data proyek ${hari} hari kalender (= ${Math.ceil(hari / HARI_SEMINGGU)} minggu). ` +
      (n === null ? "Mengosongkan waktu kontrak" : `Waktu kontrak ${Math.round(n)} minggu`) +
      " juga mengosongkan isian hari kalender itu; Sesuaikan dan peringatan lalu memakai minggu.",
    "Ganti",
  );
}

async function simpanKepala(area, app, el, nilai) {
  const n = nilai.trim() === "" ? null : nilaiKirim(el, nilai);
  if (el.id === "jdWaktu" && !(await bolehGantiHariRuas(app, n))) {
    el.value = el.defaultValue;
    return;
  }
  const [nama, args] = KEPALA[el.id](n, nilai.trim());
  const kirim = async () => {
    await app.panggil(nama, args);
    if (UBAH_DURASI.has(el.id)) {
      lewatTerakhir = null;
      if (turunan(dok, app).m) lewatTerakhir = (await app.panggil("jadwal.hitung", {}))?.lewat_kontrak ?? null;
    }
    (await app.mintaStatus())();
  };
  if (await simpanAtauTolak(el, kirim)) await segarkan(area, app);
}

function pasang(area, app) {
  area.addEventListener("change", async (e) => {
    const el = e.target;
    if (!(el instanceof HTMLElement)) return;
    switch (el.id) {
      case "jdTanggal": {
        const tanggal = nilaiTanggal(el);
        if (tanggal === null) return;
        return ubahLalu(area, app, "jadwal.tanggal", { tanggal });
      }
      case "jdHk":
        return aturPengaturan(area, app, { hari_kerja: el.value });
      case "jdRegu":
        return aturPengaturan(area, app, { regu_bawaan: el.value });
      case "jdPakaiLibur":
        return ubahLalu(area, app, "jadwal.libur_atur", { pakai: el.checked });
    }
    if (el.matches("select[data-f=cara]")) {
      const id = el.closest("tr[data-id]")?.dataset.id;
      if (!(await ubahLalu(area, app, "jadwal.durasi", { id, cara: el.value }, id))) el.classList.add("bad");
    }
  });
  pasangIsian(area, "input[data-f]", (el, nilai, enter) => simpanSel(area, app, el, nilai, enter));
  pasangIsian(area, PILIH_KEPALA, (el, nilai) => simpanKepala(area, app, el, nilai));
  area.addEventListener("click", async (e) => {
    const el = e.target instanceof Element ? e.target : null;
    if (!el) return;
    const b = el.closest("button");
    if (b?.id === "jdHitung") return hitung(area, app);
    if (b?.id === "jdSesuai") return sesuaikan(area, app);
    if (b?.id === "jdTanggalX") return ubahLalu(area, app, "jadwal.tanggal", { tanggal: "" });
    if (b?.id === "jdDaftarLibur") return dialogLibur(area, app);
    if (b?.dataset.buka) return app.buka(b.dataset.buka);
    const tr = el.closest("tr[data-id]");
    if (tr) {
      for (const x of $$("tr.on", area)) x.classList.remove("on");
      tr.classList.add("on");
      pilihId = tr.dataset.id;
      rinci(area, app, pilihId);
    }
  });
}

export async function tampil(area, app) {
  await muat();
  const siap = await siapkanGrid(app);
  pilihId = null;
  // A count from an earlier visit may belong to another project or state.
  lewatTerakhir = null;
  gambar(area, app, undefined, siap);
  rinci(area, app, null);
  pasang(area, app);
}
