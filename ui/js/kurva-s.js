// Time schedule per section with the cumulative S-curve, drawn as one SVG
// picture from a schedule document. The schedule screen and the printed
// document both draw through here, so they look alike. Reads only.
import { angTetap, esc } from "./util.js";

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
const EPS = 1e-9;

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
      kolom.push({
        label: "Bln " + k,
        sub: denganTanggal ? tglPendek(ti[0]) + "–" + tglPendek(tz?.[1]) : "M" + (i + 1) + "–" + (z + 1),
        judul: "Bulan ke-" + k + " (minggu " + (i + 1) + "–" + (z + 1) + ")" +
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

function potongNama(nama, maks) {
  const huruf = Array.from(nama);
  if (huruf.length <= maks) return nama;
  return huruf.slice(0, Math.max(0, maks - 1)).join("") + "…";
}

const r1 = (x) => Math.round(x * 100) / 100;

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
  const H = Yg1 + 2 * TINGGI_BAWAH + RUANG_LEGENDA;
  const X0 = Ln + LEBAR_BOBOT;
  const X1 = X0 + kw * np;
  const xp = (i) => X0 + i * kw;
  const yp = (p) => Yg1 - ((Yg1 - Y0) * Math.min(100, Math.max(0, p))) / 100;
  const fsK = Math.min(fs - 1, kw / 3.1);
  const satuan = P.bulanan ? "bulan" : "minggu";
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
  P.kolom.forEach((k, i) => {
    o.push(`<text x="${r1(xp(i) + kw / 2)}" y="${Y0 - 5}" text-anchor="middle" font-size="${r1(fsLabel)}"><title>${esc(k.judul)}</title>${esc(k.label)}</text>`);
  });
  o.push(`<text x="6" y="${Y0 - 5}" font-weight="bold">Bagian pekerjaan</text>`);
  o.push(`<text x="${X0 - 6}" y="${Y0 - 5}" text-anchor="end" font-weight="bold">Bobot %</text>`);

  // Grid.
  for (let i = 0; i <= np; i++) {
    const kuat = !P.grup.length || awalGrup.has(i) || i === np;
    o.push(`<line x1="${r1(xp(i))}" y1="0" x2="${r1(xp(i))}" y2="${bawahAkhir}" stroke="${kuat ? w.kuat : w.grid}" stroke-width="${kuat ? 0.7 : 0.5}"/>`);
  }
  for (let b = 0; b <= B.length; b++) {
    const y = Y0 + b * hR;
    o.push(`<line x1="0" y1="${r1(y)}" x2="${r1(X1)}" y2="${r1(y)}" stroke="${b === 0 ? w.kuat : w.grid}" stroke-width="${b === 0 ? 0.7 : 0.5}"/>`);
  }
  o.push(`<line x1="${X0}" y1="0" x2="${X0}" y2="${bawahAkhir}" stroke="${w.kuat}" stroke-width="0.7"/>`);

  // Section rows with their bars.
  const maksHuruf = Math.floor(Ln / (fs * 0.56));
  B.forEach((bag, b) => {
    const yAtas = Y0 + b * hR;
    const yTengah = yAtas + hR / 2 + fs * 0.35;
    const nama = String(bag?.nama ?? "");
    o.push(`<text x="6" y="${r1(yTengah)}"><title>${esc(nama)}</title>${esc(potongNama(nama, maksHuruf))}</text>`);
    o.push(`<text x="${X0 - 6}" y="${r1(yTengah)}" text-anchor="end">${esc(f2(angka(bag?.bobot)))}</text>`);
    const s = P.jumlahRentang(bag?.minggu);
    for (let i = 0; i < np; ) {
      if (!(s[i] > EPS)) { i++; continue; }
      let j = i;
      while (j + 1 < np && s[j + 1] > EPS) j++;
      const x = xp(i) + 1.5;
      const lebar = (j - i + 1) * kw - 3;
      const tip = `${nama}: ${P.kolom[i].label}–${P.kolom[j].label}, bobot ${f2(angka(bag?.bobot))}%`;
      o.push(`<rect x="${r1(x)}" y="${r1(yAtas + 5)}" width="${r1(lebar)}" height="${r1(hR - 10)}" rx="2" fill="${w.batang}"><title>${esc(tip)}</title></rect>`);
      if (opsi.angka !== false && kw >= 20) {
        for (let k = i; k <= j; k++) {
          const t = f2(s[k]);
          const ukuran = Math.min(fsK, (kw - 4) / (t.length * 0.58));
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
    r.nilai.forEach((v, i) => {
      if (!r.tebal && !(v > EPS)) return;
      const t = r.tebal ? angTetap(v, 2) : f2(v);
      o.push(`<text x="${r1(xp(i) + kw / 2)}" y="${r1(yt)}" text-anchor="middle" font-size="${r1(fsK)}"${r.tebal ? ' font-weight="bold"' : ""}>${esc(t)}</text>`);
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
      if (i % langkah === 0 || i === np - 1) {
        const ty = y - 6 < Y0 + 8 ? y + 13 : y - 6;
        o.push(`<text x="${r1(x - 3)}" y="${r1(ty)}" text-anchor="end" font-weight="bold" fill="${w.garis}" stroke="${w.putih}" stroke-width="3" paint-order="stroke">${esc(angTetap(v, 1))}</text>`);
      }
    });
  }

  // Legend.
  const yL = H - 9;
  o.push(`<rect x="6" y="${r1(yL - 8)}" width="18" height="8" rx="2" fill="${w.batang}"/>`);
  o.push(`<text x="30" y="${r1(yL)}">${esc(`Rentang pelaksanaan bagian (angka = bobot rencana per ${satuan}, %)`)}</text>`);
  const xL = 30 + 62 * fs * 0.5;
  o.push(`<line x1="${r1(xL)}" y1="${r1(yL - 4)}" x2="${r1(xL + 20)}" y2="${r1(yL - 4)}" stroke="${w.garis}" stroke-width="2.4"/>`);
  o.push(`<circle cx="${r1(xL + 10)}" cy="${r1(yL - 4)}" r="2.8" fill="${w.putih}" stroke="${w.garis}" stroke-width="1.6"/>`);
  o.push(`<text x="${r1(xL + 26)}" y="${r1(yL)}">Kurva S rencana kumulatif (sumbu kanan)</text>`);
  const belum = angka(dok?.belum_dijadwal);
  if (belum !== 0)
    o.push(`<text x="${r1(W - 6)}" y="${r1(yL)}" text-anchor="end" fill="${w.tanda}">${esc(belum + " pekerjaan belum dijadwal: kumulatif belum 100%")}</text>`);

  const svg = `<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 ${r1(W)} ${r1(H)}" width="${r1(W)}" height="${r1(H)}" font-size="${fs}" fill="${w.teks}" role="img" aria-label="Kurva S rencana">${o.join("")}</svg>`;
  return { svg, W, H };
}
