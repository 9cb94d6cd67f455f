// Time schedule per section with the cumulative S-curve, drawn as one SVG
// picture from a schedule document. The schedule screen and the printed
// document both draw through here, so they look alike. Reads only.
import { angTetap, esc } from "./util.js";
import { bagiPersen } from "./cetak/bantu.js";

const BULAN = ["Januari", "Februari", "Maret", "April", "Mei", "Juni", "Juli", "Agustus", "September", "Oktober",
  "November", "Desember"];
const BULAN_PENDEK = ["Jan", "Feb", "Mar", "Apr", "Mei", "Jun", "Jul", "Agu", "Sep", "Okt", "Nov", "Des"];

const WARNA = {
  garis: "#1f4e8c", batang: "#9db8de", teks: "#3a4450", grid: "#dfe3e8", kuat: "#9aa4ae", latar: "#f3f5f8",
  tanda: "#c0392b", putih: "#fff",
};
const LEBAR_BOBOT = 58;
const MARGIN_SUMBU = 46;
const TINGGI_KEPALA = 18;
const TINGGI_BAWAH = 18;
const RUANG_LEGENDA = 26;
const BARIS_LEGENDA = 16;
const EPS = 1e-9;
// Width of an average character as a share of the font size, on the wide side
// so that estimated texts never run into their neighbours; bold is wider.
const LEBAR_HURUF = 0.6;
const LEBAR_HURUF_TEBAL = 0.66;
// Below this size a figure is no longer read; every other one is left out instead.
const HURUF_MIN = 7;
// Space kept free around a figure drawn over the chart.
const JARAK_LABEL = 2;

const angka = (x) => (typeof x === "number" && Number.isFinite(x) ? x : 0);
const daftar = (x) => (Array.isArray(x) ? x : []);

export function f2(x) {
  if (!x || !Number.isFinite(Number(x))) return "";
  return angTetap(Number(x), 2);
}

function pecahTanggal(t) {
  const m = /^(\d{4,})-(\d{2})-(\d{2})$/.exec(typeof t === "string" ? t : "");
  return m ? { y: Number(m[1]), m: Number(m[2]), d: Number(m[3]) } : null;
}

export function tglPendek(t, denganTahun = false) {
  const p = pecahTanggal(t);
  if (!p) return "";
  return `${p.d} ${BULAN_PENDEK[p.m - 1]}` + (denganTahun ? ` ${p.y}` : "");
}

// The finish date of a schedule document, one for the screen and the print:
// the last working day of a computed schedule, else the end of its last week;
// "" without dates.
export function tanggalSelesai(dok) {
  const m = dok?.metode;
  const kerja = m && typeof m === "object" && !m.galat ? m.kalender?.selesai : null;
  const T = daftar(dok?.minggu_tanggal);
  return kerja || (T.length ? T[T.length - 1]?.[1] : "") || "";
}

export function tglPanjang(t) {
  const p = pecahTanggal(t);
  return p ? `${p.d} ${BULAN[p.m - 1]} ${p.y}` : "";
}

export function periode(dok, bulanan = false) {
  const n = Math.max(0, Math.trunc(angka(dok?.jumlah_minggu)));
  const T = daftar(dok?.minggu_tanggal);
  const kum = daftar(dok?.kumulatif);
  const kolom = [];
  const grup = [];
  if (!bulanan) {
    for (let i = 0; i < n; i++) {
      const t = T[i];
      kolom.push({
        label: "M" + (i + 1),
        sub: t ? tglPendek(t[0]) : "",
        judul: "Minggu ke-" + (i + 1) + (t ? ": " + tglPendek(t[0], true) + " – " + tglPendek(t[1], true) : ""),
        dari: i,
        sampai: i,
      });
    }
    if (T.length >= n && n > 0 && T.every((t) => Array.isArray(t) && pecahTanggal(t[0]))) {
      for (let i = 0; i < n; i++) {
        const p = pecahTanggal(T[i][0]);
        const label = BULAN[p.m - 1] + " " + p.y;
        const akhir = grup[grup.length - 1];
        if (akhir && akhir.kunci === p.y * 12 + p.m) akhir.span++;
        else grup.push({ label, span: 1, kunci: p.y * 12 + p.m });
      }
      for (const g of grup) delete g.kunci;
    } else {
      for (let i = 0, k = 1; i < n; i += 4, k++) grup.push({ label: "Bulan ke-" + k, span: Math.min(4, n - i) });
    }
  } else {
    for (let i = 0, k = 1; i < n; i += 4, k++) {
      const z = Math.min(n - 1, i + 3);
      const ti = T[i];
      const tz = T[z];
      const denganTanggal = Boolean(ti);
      // A last month of one week is that week, not "M93–93".
      const minggu = z > i ? i + 1 + "–" + (z + 1) : String(i + 1);
      kolom.push({
        label: "Bln " + k,
        sub: denganTanggal ? tglPendek(ti[0]) + "–" + tglPendek(tz?.[1]) : "M" + minggu,
        judul: "Bulan ke-" + k + " (minggu " + minggu + ")" +
          (denganTanggal ? ": " + tglPendek(ti[0], true) + " – " + tglPendek(tz?.[1], true) : ""),
        dari: i,
        sampai: z,
      });
    }
  }
  const perKolom = bulanan ? 4 : 1;
  return {
    kolom,
    grup: bulanan ? [] : grup,
    jumlah: (list) => kolom.map((k) => {
      let s = 0;
      for (let j = k.dari; j <= k.sampai; j++) s += angka(daftar(list)[j]);
      return s;
    }),
    // The same sums from a weekly range of the schedule document ({awal: its
    // first week counted from 1, nilai: the weights from that week on}),
    // visiting only its own weeks.
    jumlahRentang: (r) => {
      const s = kolom.map(() => 0);
      const a = Math.trunc(angka(r?.awal)) - 1;
      daftar(r?.nilai).forEach((x, j) => {
        const c = Math.floor((a + j) / perKolom);
        if (c >= 0 && c < s.length) s[c] += angka(x);
      });
      return s;
    },
    kumulatif: kolom.map((k) => angka(kum[k.sampai])),
    bulanan,
  };
}

// The sections' weights per period as every page prints them, in hundredths
// of a percent, one list per section of the document: each period's plan
// figure (its weight to hundredths) shared among the sections by largest
// remainder, so the section figures of a period add up to the plan figure
// printed under them. The workbook shares its weeks the same way.
export function bobotBagianPeriode(dok, P) {
  const isi = daftar(dok?.bagian).map((b) => P.jumlahRentang(b?.minggu));
  const rencana = P.jumlah(dok?.minggu);
  const hasil = isi.map(() => new Array(P.kolom.length).fill(0));
  rencana.forEach((total, k) => {
    bagiPersen(isi.map((s) => s[k]), total).forEach((h, b) => (hasil[b][k] = h));
  });
  return hasil;
}

// The names of a list, for cutting each so that it does not read like
// another: gives, for a name and a number of characters shown from its
// start, the first character at which it departs from the names that share
// more than those characters with it (two culverts of one analysis differ
// only in their size near the end); null when no name shares that much.
export function awalBeda(namaNama) {
  const urut = [...new Set(namaNama.map((n) => String(n ?? "")))].sort();
  const huruf = urut.map((n) => Array.from(n));
  // Sorted, the names sharing a beginning are neighbours: sama[i] is what
  // name i shares with name i + 1, and with a name further on the least
  // shared by the neighbours between.
  const sama = [];
  for (let i = 0; i + 1 < huruf.length; i++) {
    const [a, b] = [huruf[i], huruf[i + 1]];
    let k = 0;
    while (k < a.length && k < b.length && a[k] === b[k]) k++;
    sama.push(k);
  }
  const letak = new Map(urut.map((n, i) => [n, i]));
  return (nama, terlihat) => {
    const i = letak.get(nama);
    if (i === undefined) return null;
    let awal = Infinity;
    for (let j = i - 1; j >= 0 && sama[j] > terlihat; j--) awal = Math.min(awal, sama[j]);
    for (let j = i; j < sama.length && sama[j] > terlihat; j++) awal = Math.min(awal, sama[j]);
    return awal === Infinity ? null : awal;
  };
}

const SPASI = /\s/;

// A name cut to at most `maks` characters. Where a like name of the list
// (`beda`, from awalBeda) would read the same after an end cut, the middle
// goes instead: the first words, " … ", and the end from the word where they
// differ ("Gorong-gorong … Ø 60 cm (4 lokasi…"). Otherwise the end goes, as
// in "Pekerjaan persiapan lap…".
export function potongNama(nama, maks, beda = null) {
  const h = Array.from(nama);
  if (h.length <= maks) return nama;
  if (maks < 1) return "";
  const potongAkhir = (x, n) => x.slice(0, Math.max(0, n - 1)).join("") + "…";
  // An end cut shows a difference up to here and the character after it.
  const selisih = beda && maks >= 12 ? beda(nama, maks - 3) : null;
  if (selisih === null) return potongAkhir(h, maks);
  // The word the difference falls in; within it where no word starts before.
  let p = Math.min(selisih, h.length);
  while (p > 0 && !SPASI.test(h[p - 1])) p--;
  if (p === 0) p = Math.min(selisih, h.length);
  const ruang = maks - 3; // head and tail around " … "
  // The head: the first words within half the room, or the first letters.
  let k = 0;
  for (let i = 1; i <= Math.floor(ruang / 2) && i < p; i++) if (SPASI.test(h[i])) k = i;
  if (k === 0) k = Math.min(Math.max(1, Math.floor(ruang * 0.4)), p);
  const kepala = h.slice(0, k).join("").trimEnd();
  const ruangEkor = maks - Array.from(kepala).length - 3;
  // The tail: from a word start no later than the difference, as much of the
  // end as fits; from the difference on, cut at its end, when even that does not.
  let t = p;
  for (let i = p - 1; i > k; i--) {
    if (h.length - i > ruangEkor) break;
    if (SPASI.test(h[i - 1]) && !SPASI.test(h[i])) t = i;
  }
  const ekor = h.slice(t);
  return kepala + " … " + (ekor.length <= ruangEkor ? ekor.join("") : potongAkhir(ekor, ruangEkor));
}

const r1 = (x) => Math.round(x * 100) / 100;

const lebarTeks = (t, ukuran, tebal = false) => Array.from(t).length * ukuran * (tebal ? LEBAR_HURUF_TEBAL : LEBAR_HURUF);

// The box of a text drawn at (x, baseline y) with the given anchor.
function kotakTeks(t, x, y, ukuran, anchor, tebal = false) {
  const l = lebarTeks(t, ukuran, tebal);
  const kiri = anchor === "end" ? x - l : anchor === "middle" ? x - l / 2 : x;
  return { kiri, kanan: kiri + l, atas: y - ukuran * 0.8, bawah: y + ukuran * 0.25 };
}

const bertumpuk = (a, b) =>
  a.kiri < b.kanan + JARAK_LABEL && b.kiri < a.kanan + JARAK_LABEL && a.atas < b.bawah + JARAK_LABEL && b.atas < a.bawah + JARAK_LABEL;

// The font size at which figures fit their columns, and how many columns one
// figure may take: every other figure is left out rather than shrunk below
// legibility.
function ukuranAngka(teks, kw, maks, tebal) {
  const panjang = Math.max(1, ...teks.map((t) => Array.from(t).length));
  const faktor = tebal ? LEBAR_HURUF_TEBAL : LEBAR_HURUF;
  for (let langkah = 1; ; langkah++) {
    const ukuran = Math.min(maks, (langkah * kw - 4) / (panjang * faktor));
    if (ukuran >= HURUF_MIN || langkah * kw >= maks * panjang * faktor + 4) return { ukuran, langkah };
  }
}

const LEBAR_TANDA_LEGENDA = 26;
const JARAK_LEGENDA = 24;

// The legend's pieces with their places: x, line, and the room for the mark
// in front of the text.
function tataLegenda(dok, satuan, fs, W) {
  const isi = [
    { jenis: "batang", teks: `Rentang pelaksanaan bagian (angka = bobot rencana per ${satuan}, %)`, tanda: LEBAR_TANDA_LEGENDA - 2 },
    { jenis: "garis", teks: "Kurva S rencana kumulatif (sumbu kanan)", tanda: LEBAR_TANDA_LEGENDA },
  ];
  const belum = angka(dok?.belum_dijadwal);
  if (belum !== 0) isi.push({ jenis: "tanda", teks: belum + " pekerjaan belum dijadwal: kumulatif belum 100%", tanda: 0 });
  let x = 6;
  let baris = 0;
  for (const p of isi) {
    const lebar = p.tanda + lebarTeks(p.teks, fs);
    if (x > 6 && x + lebar > W - 6) {
      x = 6;
      baris++;
    }
    Object.assign(p, { x, baris });
    x += lebar + JARAK_LEGENDA;
  }
  return { isi, baris: baris + 1 };
}

// Column labels too wide for their columns (a long schedule by month: "Bln 1",
// "Bln 2" … "Bln 71" in columns narrower than the words) would run into each
// other: they lose their word first ("12"), then only every n-th is written,
// so that each stays apart from the next.
export function labelKolom(kolom, kw, fsLabel) {
  const lebar = (t) => lebarTeks(t, fsLabel) + 2 * JARAK_LABEL;
  let teks = kolom.map((k) => k.label);
  if (teks.some((t) => lebar(t) > kw)) teks = teks.map((t) => t.replace(/^\D+/, ""));
  const terlebar = teks.reduce((m, t) => Math.max(m, lebar(t)), 0);
  return { teks, tiap: Math.max(1, Math.ceil(terlebar / kw)) };
}

export function svgKurvaS(dok, opsi = {}) {
  const w = { ...WARNA, ...(opsi.warna || {}) };
  const P = periode(dok, Boolean(opsi.bulanan));
  const B = daftar(dok?.bagian);
  const np = P.kolom.length;
  const fs = opsi.huruf || 11;
  const Ln = opsi.lebarNama ?? 230;
  const W0 = opsi.lebarMin || 1060;
  const kw = Math.max(opsi.kolomMin || 26, (W0 - Ln - LEBAR_BOBOT - MARGIN_SUMBU) / Math.max(1, np));
  const W = Ln + LEBAR_BOBOT + MARGIN_SUMBU + kw * np;
  const hGrup = P.grup.length ? TINGGI_KEPALA : 0;
  let hR = 22;
  if (opsi.tinggi) {
    hR = (opsi.tinggi - hGrup - TINGGI_KEPALA - 2 * TINGGI_BAWAH - RUANG_LEGENDA) / Math.max(1, B.length);
    hR = Math.min(56, Math.max(20, hR));
  }
  const Y0 = hGrup + TINGGI_KEPALA;
  const Yg1 = Y0 + B.length * hR;
  const satuan = P.bulanan ? "bulan" : "minggu";
  const legenda = tataLegenda(dok, satuan, fs, W);
  const H = Yg1 + 2 * TINGGI_BAWAH + RUANG_LEGENDA + (legenda.baris - 1) * BARIS_LEGENDA;
  const X0 = Ln + LEBAR_BOBOT;
  const X1 = X0 + kw * np;
  const xp = (i) => X0 + i * kw;
  const yp = (p) => Yg1 - ((Yg1 - Y0) * Math.min(100, Math.max(0, p))) / 100;
  const fsK = Math.min(fs - 1, kw / 3.1);
  const bawahAkhir = Yg1 + 2 * TINGGI_BAWAH;
  const o = [];

  o.push(`<rect x="0" y="0" width="${r1(W)}" height="${Y0}" fill="${w.latar}"/>`);

  // Month groups; a start index per group marks the strong grid lines.
  const awalGrup = new Set();
  let kiri = 0;
  for (const g of P.grup) {
    awalGrup.add(kiri);
    const x = xp(kiri);
    const lebar = g.span * kw;
    let label = g.label;
    if (lebar <= label.length * fs * 0.55) {
      label = label.startsWith("Bulan ke-") ? "Bln " + label.slice(9) : label.slice(0, 3) + label.slice(label.indexOf(" "));
    }
    o.push(`<rect x="${r1(x)}" y="0" width="${r1(lebar)}" height="${hGrup}" fill="none" stroke="${w.kuat}" stroke-width="0.6"/>`);
    o.push(`<text x="${r1(x + lebar / 2)}" y="${hGrup - 5}" text-anchor="middle" font-weight="bold">${esc(label)}</text>`);
    kiri += g.span;
  }

  const fsLabel = Math.min(fs - 1, kw / 2.4);
  const label = labelKolom(P.kolom, kw, fsLabel);
  P.kolom.forEach((k, i) => {
    if (label.tiap > 1 && i % label.tiap) return;
    o.push(`<text x="${r1(xp(i) + kw / 2)}" y="${Y0 - 5}" text-anchor="middle" font-size="${r1(fsLabel)}"><title>${esc(k.judul)}</title>${esc(label.teks[i])}</text>`);
  });
  o.push(`<text x="6" y="${Y0 - 5}" font-weight="bold">Bagian pekerjaan</text>`);
  o.push(`<text x="${X0 - 6}" y="${Y0 - 5}" text-anchor="end" font-weight="bold">Bobot %</text>`);

  // Grid: a week's line starts under the month names, which only the
  // month boundaries cross.
  for (let i = 0; i <= np; i++) {
    const kuat = !P.grup.length || awalGrup.has(i) || i === np;
    o.push(`<line x1="${r1(xp(i))}" y1="${kuat ? 0 : hGrup}" x2="${r1(xp(i))}" y2="${bawahAkhir}" stroke="${kuat ? w.kuat : w.grid}" stroke-width="${kuat ? 0.7 : 0.5}"/>`);
  }
  for (let b = 0; b <= B.length; b++) {
    const y = Y0 + b * hR;
    o.push(`<line x1="0" y1="${r1(y)}" x2="${r1(X1)}" y2="${r1(y)}" stroke="${b === 0 ? w.kuat : w.grid}" stroke-width="${b === 0 ? 0.7 : 0.5}"/>`);
  }
  o.push(`<line x1="${X0}" y1="0" x2="${X0}" y2="${bawahAkhir}" stroke="${w.kuat}" stroke-width="0.7"/>`);

  // Section rows with their bars.
  const maksHuruf = Math.floor((Ln - 12) / (fs * LEBAR_HURUF));
  const beda = awalBeda(B.map((bag) => String(bag?.nama ?? "")));
  const terisi = [];
  const bobotBagian = bobotBagianPeriode(dok, P);
  B.forEach((bag, b) => {
    const yAtas = Y0 + b * hR;
    const yTengah = yAtas + hR / 2 + fs * 0.35;
    const nama = String(bag?.nama ?? "");
    o.push(`<text x="6" y="${r1(yTengah)}"><title>${esc(nama)}</title>${esc(potongNama(nama, maksHuruf, beda))}</text>`);
    o.push(`<text x="${X0 - 6}" y="${r1(yTengah)}" text-anchor="end">${esc(f2(angka(bag?.bobot)))}</text>`);
    const s = P.jumlahRentang(bag?.minggu);
    const tercetak = bobotBagian[b];
    for (let i = 0; i < np; ) {
      if (!(s[i] > EPS)) { i++; continue; }
      let j = i;
      while (j + 1 < np && s[j + 1] > EPS) j++;
      const x = xp(i) + 1.5;
      const lebar = (j - i + 1) * kw - 3;
      const tip = `${nama}: ${P.kolom[i].label}–${P.kolom[j].label}, bobot ${f2(angka(bag?.bobot))}%`;
      o.push(`<rect x="${r1(x)}" y="${r1(yAtas + 5)}" width="${r1(lebar)}" height="${r1(hR - 10)}" rx="2" fill="${w.batang}"><title>${esc(tip)}</title></rect>`);
      // The curve's labels keep off the bars as off the figures.
      terisi.push({ kiri: x, kanan: x + lebar, atas: yAtas + 5, bawah: yAtas + hR - 5 });
      if (opsi.angka !== false && kw >= 20) {
        for (let k = i; k <= j; k++) {
          const t = f2(tercetak[k] / 100);
          const ukuran = Math.min(fsK, (kw - 4) / (Array.from(t).length * LEBAR_HURUF));
          terisi.push(kotakTeks(t, xp(k) + kw / 2, yTengah, ukuran, "middle"));
          o.push(`<text x="${r1(xp(k) + kw / 2)}" y="${r1(yTengah)}" text-anchor="middle" font-size="${r1(ukuran)}">${esc(t)}</text>`);
        }
      }
      i = j + 1;
    }
  });

  // The two bottom rows.
  const perPeriode = P.jumlah(dok?.minggu);
  const baris = [
    { label: `Rencana per ${satuan} (%)`, nilai: perPeriode, tebal: false },
    { label: "Rencana kumulatif (%)", nilai: P.kumulatif, tebal: true },
  ];
  baris.forEach((r, k) => {
    const y = Yg1 + k * TINGGI_BAWAH;
    const yt = y + TINGGI_BAWAH / 2 + fs * 0.35;
    o.push(`<rect x="0" y="${r1(y)}" width="${r1(X1)}" height="${TINGGI_BAWAH}" fill="${w.latar}" opacity="0.85"/>`);
    o.push(`<line x1="0" y1="${r1(y + TINGGI_BAWAH)}" x2="${r1(X1)}" y2="${r1(y + TINGGI_BAWAH)}" stroke="${w.grid}" stroke-width="0.5"/>`);
    o.push(`<text x="${X0 - 6}" y="${r1(yt)}" text-anchor="end" font-weight="bold">${esc(r.label)}</text>`);
    const teks = r.nilai.map((v) => (r.tebal ? angTetap(v, 2) : f2(v)));
    const { ukuran, langkah } = ukuranAngka(teks, kw, fsK, r.tebal);
    r.nilai.forEach((v, i) => {
      if (!r.tebal && !(v > EPS)) return;
      // The last figure is always shown; the one before it gives way when they would touch.
      if (i % langkah !== 0 && i !== np - 1) return;
      if (i !== np - 1 && np - 1 - i < langkah) return;
      terisi.push(kotakTeks(teks[i], xp(i) + kw / 2, yt, ukuran, "middle", r.tebal));
      o.push(`<text x="${r1(xp(i) + kw / 2)}" y="${r1(yt)}" text-anchor="middle" font-size="${r1(ukuran)}"${r.tebal ? ' font-weight="bold"' : ""}>${esc(teks[i])}</text>`);
    });
  });

  // Right axis.
  for (let p = 0; p <= 100; p += 10) {
    const y = yp(p);
    o.push(`<line x1="${r1(X1)}" y1="${r1(y)}" x2="${r1(X1 + 4)}" y2="${r1(y)}" stroke="${w.kuat}" stroke-width="0.7"/>`);
    o.push(`<text x="${r1(X1 + 6)}" y="${r1(y + fs * 0.35)}" font-size="${fs - 1}">${p}%</text>`);
    if (p > 0 && p < 100 && p % 20 === 0)
      o.push(`<line x1="${X0}" y1="${r1(y)}" x2="${r1(X1)}" y2="${r1(y)}" stroke="${w.grid}" stroke-width="0.5" stroke-dasharray="3 3"/>`);
  }
  o.push(`<line x1="${r1(X1)}" y1="${Y0}" x2="${r1(X1)}" y2="${r1(Yg1)}" stroke="${w.kuat}" stroke-width="0.7"/>`);

  // The curve: each point sits at the end of its period.
  if (np > 0) {
    const titik = [[xp(0), yp(0)]];
    P.kumulatif.forEach((v, i) => titik.push([xp(i + 1), yp(v)]));
    o.push(`<polyline points="${titik.map(([x, y]) => r1(x) + "," + r1(y)).join(" ")}" fill="none" stroke="${w.garis}" stroke-width="2.4" stroke-linejoin="round" stroke-linecap="round"/>`);
    const langkah = Math.max(1, Math.ceil(30 / kw));
    P.kumulatif.forEach((v, i) => {
      const [x, y] = titik[i + 1];
      o.push(`<circle cx="${r1(x)}" cy="${r1(y)}" r="2.8" fill="${w.putih}" stroke="${w.garis}" stroke-width="1.6"><title>${esc(P.kolom[i].judul + ": kumulatif " + f2(v) + "%")}</title></circle>`);
    });
    // Labels from the last point back, so that the end of the curve is
    // labelled first: above the point, else below it; a label that would
    // cover another figure is left out (the cumulative row shows every value).
    for (let i = np - 1; i >= 0; i--) {
      if (i % langkah !== 0 && i !== np - 1) continue;
      const [x, y] = titik[i + 1];
      const t = angTetap(P.kumulatif[i], 1);
      const tempat = [y - 6, y + 13].filter((ty, k) => k === 1 || ty - fs * 0.8 >= Y0)
        .map((ty) => kotakTeks(t, x - 3, ty, fs, "end", true))
        .find((k) => !terisi.some((l) => bertumpuk(k, l)));
      if (!tempat) continue;
      terisi.push(tempat);
      o.push(`<text x="${r1(x - 3)}" y="${r1(tempat.atas + fs * 0.8)}" text-anchor="end" font-weight="bold" fill="${w.garis}" stroke="${w.putih}" stroke-width="3" paint-order="stroke">${esc(t)}</text>`);
    }
  }

  // Legend: its pieces one after the other, on a new line where one would
  // not fit the width.
  const yL0 = Yg1 + 2 * TINGGI_BAWAH + RUANG_LEGENDA - 9;
  for (const x of legenda.isi) {
    const yL = yL0 + x.baris * BARIS_LEGENDA;
    if (x.jenis === "batang") o.push(`<rect x="${r1(x.x)}" y="${r1(yL - 8)}" width="18" height="8" rx="2" fill="${w.batang}"/>`);
    if (x.jenis === "garis") {
      o.push(`<line x1="${r1(x.x)}" y1="${r1(yL - 4)}" x2="${r1(x.x + 20)}" y2="${r1(yL - 4)}" stroke="${w.garis}" stroke-width="2.4"/>`);
      o.push(`<circle cx="${r1(x.x + 10)}" cy="${r1(yL - 4)}" r="2.8" fill="${w.putih}" stroke="${w.garis}" stroke-width="1.6"/>`);
    }
    const warna = x.jenis === "tanda" ? ` fill="${w.tanda}"` : "";
    o.push(`<text x="${r1(x.x + x.tanda)}" y="${r1(yL)}"${warna}>${esc(x.teks)}</text>`);
  }

  const pembuka = `<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 ${r1(W)} ${r1(H)}" width="${r1(W)}" height="${r1(H)}" font-size="${fs}" fill="${w.teks}" role="img" aria-label="Kurva S rencana">`;
  // The picture's opening tag and its elements one by one, in order, for a
  // screen that puts a large picture into the page a part at a time.
  return { svg: pembuka + o.join("") + "</svg>", W, H, pembuka, unsur: o };
}
