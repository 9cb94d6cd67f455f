// The stand-in bridge's estimate: sections and items, the project's analyses
// and prices, the AHSP search over the engine's own library document, volume
// back-up sheets with the quantity formulas, analysis replacement and the
// user library. Answers are shaped as the engine gives them; the arithmetic
// is the estimate rule (base cost × (1 + overhead), rounded to the step).

const ROMAWI = [
  [1000, "M"], [900, "CM"], [500, "D"], [400, "CD"], [100, "C"], [90, "XC"],
  [50, "L"], [40, "XL"], [10, "X"], [9, "IX"], [5, "V"], [4, "IV"], [1, "I"],
];

function romawi(n) {
  let t = "";
  for (const [v, s] of ROMAWI) while (n >= v) { t += s; n -= v; }
  return t;
}

const KATA = ["", "satu", "dua", "tiga", "empat", "lima", "enam", "tujuh", "delapan", "sembilan", "sepuluh", "sebelas"];
function susun(n) {
  if (n < 12) return KATA[n];
  if (n < 20) return susun(n - 10) + " belas";
  if (n < 100) return susun(Math.floor(n / 10)) + " puluh " + susun(n % 10);
  if (n < 200) return "seratus " + susun(n - 100);
  if (n < 1000) return susun(Math.floor(n / 100)) + " ratus " + susun(n % 100);
  if (n < 2000) return "seribu " + susun(n - 1000);
  if (n < 1e6) return susun(Math.floor(n / 1000)) + " ribu " + susun(n % 1000);
  if (n < 1e9) return susun(Math.floor(n / 1e6)) + " juta " + susun(n % 1e6);
  if (n < 1e12) return susun(Math.floor(n / 1e9)) + " miliar " + susun(n % 1e9);
  return susun(Math.floor(n / 1e12)) + " triliun " + susun(n % 1e12);
}
function terbilang(x) {
  const n = x > 0 ? Math.floor(x) : 0;
  const kata = n === 0 ? "nol" : susun(n).split(/\s+/).filter(Boolean).join(" ");
  return kata[0].toUpperCase() + kata.slice(1) + " rupiah";
}

const bulat = (x) => Math.sign(x) * Math.round(Math.abs(x));
const hingga = (x) => (Number.isFinite(x) ? x : null);

let nomorId = 0;
function idBaru() {
  nomorId += 1;
  const h = nomorId.toString(16).padStart(12, "0");
  return `7c1e4d2a-9b3f-4a6e-8d21-${h}`;
}

function angka(v) {
  if (typeof v === "number") return v;
  if (typeof v !== "string" || !v.trim()) return NaN;
  const t = v.trim().replace(/\s+/g, "");
  if (t.includes(",") && t.includes(".")) return Number(t.lastIndexOf(",") > t.lastIndexOf(".") ? t.replace(/\./g, "").replace(",", ".") : t.replace(/,/g, ""));
  if (t.includes(",")) return Number(t.replace(",", "."));
  if (/^-?\d{1,3}(\.\d{3})+$/.test(t)) return Number(t.replace(/\./g, ""));
  return Number(t);
}

function kunciSatuan(t) {
  return String(t ?? "").toLowerCase().replace(/³/g, "3").replace(/²/g, "2").replace(/[\s\p{P}'’`]/gu, "");
}

// ---------------------------------------------------------------- library

let pustaka = null;
let acuan = [];
let lampiran = {};

export async function siapPustaka(edisi) {
  const ambil = async (nama) => (await fetch("/__data/" + nama)).json();
  const [p, a] = await Promise.all([ambil(`pustaka-${edisi}.json`), ambil("acuan-ck.json")]);
  const jenisDariKode = (k) => (k.startsWith("L") ? "A" : k.startsWith("E") ? "C" : "B");
  const sd = p.sd.map(([kode, nama, satuan, jenis]) => ({ kode, nama, satuan, jenis: jenis ?? jenisDariKode(kode) }));
  pustaka = {
    versi: p.versi,
    sd,
    ahsp: p.ahsp.map(([kode, uraian, satuan, div, , komp]) => ({
      kode,
      uraian,
      satuan,
      divisi: p.divisi[div] ?? "",
      komponen: komp.map(([i, koef, nama]) => ({ sd: i, koef, nama_alt: nama ?? null })),
    })),
  };
  pustaka.indeks = new Map(pustaka.ahsp.map((x, i) => [x.kode, i]));
  acuan = a.acuan.map(([nama, satuan, harga, pola]) => ({ satuan: kunciSatuan(satuan), harga, pola: new RegExp(pola) }));
  if (edisi === "sda") lampiran = (await ambil("lampiran-iv.json")).status ?? {};
}

function statusLampiran(edisi, kode) {
  if (edisi !== "sda") return null;
  const s = lampiran[kode];
  return s === "N" ? "Normatif" : s === "I" ? "Informatif" : null;
}

function hargaAcuan(d, r, ikk) {
  if (ikk === null || ikk === undefined) return null;
  const nama = r.nama.toLowerCase().replace(/\s+/g, " ").trim();
  const baris = acuan.find((x) => x.satuan === kunciSatuan(r.satuan) && x.pola.test(nama));
  if (!baris) return null;
  const h = (baris.harga * ikk) / 100;
  return h < 1000 ? bulat(h) : bulat(h / 100) * 100;
}

// ---------------------------------------------------------------- formulas

const RUMUS = [
  ["lap", "Lapisan perkerasan (panjang × lebar × tebal padat)", "m³", [["L", "Panjang ruas (m)"], ["W", "Lebar lapisan (m)"], ["tb", "Tebal padat (m)"]], "Jumlah lajur/ruas sejenis"],
  ["lpt", "Lapisan beraspal (ton) = panjang × lebar × tebal × berat isi", "ton", [["L", "Panjang ruas (m)"], ["W", "Lebar hamparan (m)"], ["tb", "Tebal padat (m)"], ["D", "Berat isi padat D (t/m³, dari JMF)"]], "Jumlah lapis/ruas sejenis"],
  ["smp", "Semprotan aspal (liter) = luas × takaran", "liter", [["L", "Panjang ruas (m)"], ["W", "Lebar semprot (m)"], ["k", "Takaran (liter/m²)"]], "Jumlah lapis"],
  ["asp", "Aspal dibayar terpisah (kg) = ton campuran × kadar aspal", "kg", [["T", "Berat campuran (ton)"], ["As", "Kadar aspal (%)"]], "Jumlah"],
  ["mrk", "Marka jalan (panjang × lebar × rasio)", "m²", [["L", "Panjang garis (m)"], ["W", "Lebar marka (m)"], ["r", "Rasio (menerus 1 · putus 3:5 = 0,375)"]], "Jumlah garis"],
  ["bdj", "Badan jalan trapesium (lebar atas, tinggi, talud)", "m³", [["L", "Panjang (m)"], ["B", "Lebar badan jalan atas B (m)"], ["H", "Tinggi timbunan H (m)"], ["m", "Talud 1 : m"]], "Jumlah"],
  ["trap", "Galian saluran / selokan trapesium", "m³", [["L", "Panjang ruas (m)"], ["b", "Lebar dasar b (m)"], ["h", "Kedalaman galian h (m)"], ["m", "Talud 1 : m"], ["h0", "Tinggi penampang eksisting h₀ (opsional)"]], "Jumlah sisi (2 = kiri-kanan)"],
  ["tgl", "Timbunan / tanggul trapesium", "m³", [["L", "Panjang (m)"], ["B", "Lebar mercu B (m)"], ["H", "Tinggi H (m)"], ["m1", "Talud sisi 1, 1 : m₁"], ["m2", "Talud sisi 2, 1 : m₂"]], "Jumlah"],
  ["tld", "Dinding / talud pasangan trapesium", "m³", [["L", "Panjang dinding (m)"], ["a", "Lebar atas (m)"], ["b", "Lebar bawah (m)"], ["h", "Tinggi (m)"], ["bp", "Lebar pondasi (m, opsional)"], ["tp", "Tebal pondasi (m, opsional)"]], "Jumlah dinding (2 = kiri-kanan)"],
  ["lin", "Lining saluran (dasar + 2 lereng, tebal t; pendekatan tebal tipis)", "m³", [["L", "Panjang saluran (m)"], ["b", "Lebar dasar b (m)"], ["h", "Tinggi lining h (m)"], ["m", "Talud 1 : m"], ["t", "Tebal lining t (m)"]], "Jumlah"],
  ["kts", "Penampang persegi (lebar × tinggi × panjang)", "m³", [["L", "Panjang (m)"], ["b", "Lebar (m)"], ["h", "Tinggi (m)"]], "Jumlah"],
  ["lgk", "Penampang lingkaran / pipa (D luar, d dalam)", "m³", [["L", "Panjang (m)"], ["D", "Diameter luar D (m)"], ["d", "Diameter dalam d (m, opsional)"]], "Jumlah"],
  ["brj", "Bronjong / kotak (p × l × t per buah)", "m³", [["p", "Panjang 1 buah (m)"], ["l", "Lebar (m)"], ["tt", "Tinggi (m)"]], "Jumlah buah"],
  ["lrg", "Luas bidang lereng miring", "m²", [["L", "Panjang (m)"], ["h", "Tinggi tegak lereng h (m)"], ["m", "Talud 1 : m"]], "Jumlah sisi lereng"],
  ["kel", "Luas keliling basah saluran", "m²", [["L", "Panjang saluran (m)"], ["b", "Lebar dasar b (m)"], ["h", "Tinggi basah h (m)"], ["m", "Talud 1 : m"]], "Jumlah"],
  ["bid", "Luas bidang datar (panjang × lebar)", "m²", [["L", "Panjang (m)"], ["B", "Lebar (m)"]], "Jumlah"],
  ["besi", "Pembesian: batang × panjang × berat nominal (kg)", "kg", [["L", "Panjang 1 batang termasuk kait/sambungan (m)"], ["d", "Diameter (mm)"]], "Jumlah batang"],
];

const PETUNJUK = {
  lin: "Pendekatan: keliling basah × tebal (teliti bila tebal kecil dibanding lebar dan tinggi).",
  besi: "Berat nominal 0,0061654 × d² kg/m = π/4 × d² × 7.850 kg/m³.",
  trap: "Isi tinggi penampang eksisting h₀ bila sebagian saluran sudah ada (dikurangkan).",
  mrk: "Rasio cat untuk garis putus = panjang garis ÷ (garis + celah), mis. 3 m garis 5 m celah = 0,375.",
};

function fa(x) {
  const r = Math.round(x * 1e4) / 1e4;
  return new Intl.NumberFormat("id-ID", { maximumFractionDigits: 4 }).format(r);
}

const SEPEREMPAT_PI = 0.7853981633974483;
const BERAT_BESI = 0.0061654;

function hitungRumus(jenis, param) {
  const r = RUMUS.find((x) => x[0] === jenis);
  if (!r) throw "Rumus " + jenis + " tidak dikenal.";
  const v = {};
  for (const [k, label] of r[3]) {
    const x = param && typeof param === "object" ? angka(param[k]) : NaN;
    const boleh = ["m", "m1", "m2"].includes(k) || label.includes("opsional");
    if (x < 0) throw label + " tidak boleh negatif; untuk pengurangan isi jumlah negatif.";
    if (!(x > 0) && !boleh) throw "Isi " + label + ".";
    v[k] = Number.isFinite(x) ? x : 0;
  }
  const m = v.m ?? 0;
  const miring = Math.sqrt(m * m + 1);
  switch (jenis) {
    case "lap": return { nilai: v.W * v.L * v.tb, info: `${fa(v.L)} m × ${fa(v.W)} m × ${fa(v.tb)} m` };
    case "lpt": { const V = v.W * v.L * v.tb; return { nilai: v.D * V, info: `${fa(v.L)} × ${fa(v.W)} × ${fa(v.tb)} = ${fa(V)} m³ × berat isi ${fa(v.D)} t/m³` }; }
    case "smp": return { nilai: v.W * v.L * v.k, info: `luas ${fa(v.L * v.W)} m² × ${fa(v.k)} liter/m²` };
    case "asp": return { nilai: ((v.T * v.As) / 100) * 1000, info: `${fa(v.T)} ton campuran × ${fa(v.As)}% × 1.000` };
    case "mrk": return { nilai: v.L * v.W * v.r, info: `${fa(v.L)} m × ${fa(v.W)} m × rasio ${fa(v.r)}` };
    case "bdj": { const A = m * v.H * v.H + v.B * v.H; return { nilai: v.L * A, info: `A = B·H + m·H² = ${fa(v.B)}×${fa(v.H)} + ${fa(m)}×${fa(v.H)}² = ${fa(A)} m² × ${fa(v.L)} m` }; }
    case "trap": {
      const e = Math.min(v.h0, v.h);
      let A = (v.h * m + v.b) * v.h;
      if (e > 0) A -= (m * e + v.b) * e;
      return { nilai: v.L * A, info: `A = (b + m·h)·h = (${fa(v.b)} + ${fa(m)}×${fa(v.h)})×${fa(v.h)}${e > 0 ? " − eksisting h₀ " + fa(e) : ""} = ${fa(A)} m² × ${fa(v.L)} m` };
    }
    case "tgl": { const A = (v.m1 + v.m2) * 0.5 * v.H * v.H + v.B * v.H; return { nilai: v.L * A, info: `A = B·H + ½(m₁+m₂)·H² = ${fa(v.B)}×${fa(v.H)} + ½(${fa(v.m1)}+${fa(v.m2)})×${fa(v.H)}² = ${fa(A)} m² × ${fa(v.L)} m` }; }
    case "tld": { const A = v.bp * v.tp + v.h * ((v.a + v.b) * 0.5); return { nilai: v.L * A, info: `A = (${fa(v.a)} + ${fa(v.b)})/2 × ${fa(v.h)}${v.bp > 0 && v.tp > 0 ? ` + pondasi ${fa(v.bp)}×${fa(v.tp)}` : ""} = ${fa(A)} m² × ${fa(v.L)} m` }; }
    case "lin": { const K = miring * (v.h + v.h) + v.b; const A = v.t * K; return { nilai: v.L * A, info: `keliling = b + 2·h·√(1+m²) = ${fa(K)} m × t ${fa(v.t)} = ${fa(A)} m² × ${fa(v.L)} m` }; }
    case "kts": { const A = v.b * v.h; return { nilai: v.L * A, info: `${fa(v.b)} × ${fa(v.h)} = ${fa(A)} m² × ${fa(v.L)} m` }; }
    case "lgk": { const A = (v.D * v.D - v.d * v.d) * SEPEREMPAT_PI; return { nilai: v.L * A, info: `π/4 × (${fa(v.D)}²${v.d > 0 ? " − " + fa(v.d) + "²" : ""}) = ${fa(A)} m² × ${fa(v.L)} m` }; }
    case "brj": { const n = v.p * v.l * v.tt; return { nilai: n, info: `${fa(v.p)} × ${fa(v.l)} × ${fa(v.tt)} = ${fa(n)} m³ per buah` }; }
    case "lrg": { const S = miring * v.h; return { nilai: v.L * S, info: `panjang miring = h·√(1+m²) = ${fa(S)} m × ${fa(v.L)} m` }; }
    case "kel": { const K = miring * (v.h + v.h) + v.b; return { nilai: v.L * K, info: `keliling basah = b + 2·h·√(1+m²) = ${fa(K)} m × ${fa(v.L)} m` }; }
    case "bid": return { nilai: v.L * v.B, info: `${fa(v.L)} × ${fa(v.B)} m` };
    case "besi": { const w = BERAT_BESI * v.d * v.d; return { nilai: v.L * w, info: `${fa(v.L)} m × berat nominal Ø${fa(v.d)} = 0,0061654 × ${fa(v.d)}² = ${fa(w)} kg/m` }; }
  }
  throw "Rumus " + jenis + " tidak dikenal.";
}

// ---------------------------------------------------------------- project data

// The sections of a template become free lump-sum items, so their totals stay.
export function dataRab(bagianContoh = []) {
  return {
    bagian: bagianContoh.map(([nama, item], i) => ({
      id: "b" + (i + 1),
      nama,
      item: item.map(([uraian, jumlah], j) => ({
        id: `b${i + 1}i${j + 1}`,
        kode: null,
        uraian,
        satuan: "ls",
        volume: 1,
        hs_manual: jumlah,
        jenis_biaya: "lumsum",
        mulai: null,
        durasi: null,
        ifc: null,
        rinci: [],
      })),
    })),
    ahsp: {},
    harga: {},
    koreksi: [],
    smkk_bagian: null,
  };
}

function dasarAhsp(d) {
  const peta = {};
  for (const a of Object.values(d.ahsp)) {
    if (!a.komp.length) continue;
    let jumlah = 0;
    let lengkap = true;
    for (const k of a.komp) {
      const h = d.harga[k.kode]?.harga ?? 0;
      jumlah += k.koef * h;
      if (!(h > 0)) lengkap = false;
    }
    peta[a.kode] = { jumlah, lengkap };
  }
  return peta;
}

function hsp(d, D) {
  let hs = (d.proyek.oh / 100 + 1) * D;
  if (d.proyek.rhs > 0) hs = bulat(hs / d.proyek.rhs) * d.proyek.rhs;
  return hs;
}

export function hitungRab(d) {
  const dasar = dasarAhsp(d);
  let sub = 0;
  let jumlahItem = 0;
  let belum = 0;
  const bagian = d.bagian.map((b, p) => {
    const no = romawi(p + 1);
    let jumlahBagian = 0;
    const item = b.item.map((it, n) => {
      jumlahItem += 1;
      let hs;
      let lengkap;
      if (it.hs_manual !== null && it.hs_manual !== undefined) {
        hs = it.hs_manual;
        lengkap = it.hs_manual > 0;
      } else if (!it.kode) {
        hs = 0;
        lengkap = false;
      } else {
        const x = dasar[it.kode];
        hs = hsp(d, x ? x.jumlah : 0);
        lengkap = x ? x.lengkap : false;
      }
      const jumlah = it.volume * hs;
      jumlahBagian += jumlah;
      sub += jumlah;
      if (!lengkap) belum += 1;
      return {
        backup: it.rinci.length > 0,
        durasi: it.durasi,
        hs: hingga(hs),
        id: it.id,
        ifc: it.ifc,
        jenis_biaya: it.jenis_biaya,
        jumlah: hingga(jumlah),
        kode: it.kode,
        koreksi: d.koreksi.filter((k) => k.item_id === it.id && k.status === "terbuka").length,
        lengkap,
        manual: it.hs_manual !== null && it.hs_manual !== undefined,
        mulai: it.mulai,
        no: no + "." + (n + 1),
        satuan: it.satuan,
        sumber: it.kode ? (d.ahsp[it.kode]?.sumber ?? null) : null,
        uraian: it.uraian,
        volume: hingga(it.volume),
      };
    });
    return { id: b.id, item, jumlah: hingga(jumlahBagian), nama: b.nama, no, smkk: b.id === d.smkk_bagian };
  });
  const ppn = (sub * d.proyek.ppn) / 100;
  const total = sub + ppn;
  const dibulatkan = bulat(total / 1000) * 1000;
  return {
    bagian,
    belum_berharga: belum,
    dibulatkan: hingga(dibulatkan),
    jumlah_item: jumlahItem,
    ppn: hingga(ppn),
    ppn_persen: d.proyek.ppn,
    sub: hingga(sub),
    terbilang: terbilang(dibulatkan),
    total: hingga(total),
  };
}

// ---------------------------------------------------------------- operations

export const LABEL_RAB = {
  "analisa.buat": "Buat analisa",
  "analisa.hapus": "Hapus analisa",
  "analisa.ke_pustaka": "Simpan analisa ke pustaka",
  "analisa.ubah": "Ubah analisa",
  "bagian.hapus": "Hapus bagian",
  "bagian.pindah": "Pindah bagian",
  "bagian.tambah": "Tambah bagian",
  "bagian.ubah": "Ganti nama bagian",
  "item.ganti_ahsp": "Ganti AHSP",
  "item.hapus": "Hapus pekerjaan",
  "item.pindah": "Pindah pekerjaan",
  "item.tambah": "Tambah pekerjaan",
  "item.ubah": "Ubah pekerjaan",
  "komponen.buat": "Tambah komponen",
  "rab.susun_divisi": "Susun pekerjaan per Divisi",
  "volume.hapus": "Hapus back-up volume",
  "volume.simpan": "Simpan back-up volume",
};

const JALUR_PUSTAKA = "/home/ana/.local/share/poltevra/pustaka-pengguna-";
const JENIS_BIAYA = ["subkon", "sewa", "lumsum", "lain"];
const TOLERANSI = 1e-9;

function kodeBaru(awalan, kode) {
  let n = 0;
  for (const k of kode) {
    if (!k.startsWith(awalan)) continue;
    const m = /^\+?(\d+)$/.exec(k.slice(awalan.length));
    if (m) n = Math.max(n, Number(m[1]));
  }
  return awalan + String(n + 1).padStart(3, "0");
}

export function operasiRab({ s, edisiId, perlu, cariIkk }) {
  const saya = (s.pustakaSaya = { analisa: {}, komponen: {} });

  // A write: runs on a copy and keeps it only when it succeeds.
  function tulis(nama, fn) {
    const p = perlu();
    const salinan = structuredClone(p.data);
    const hasil = fn(salinan);
    s.urungan.push({ label: LABEL_RAB[nama], data: p.data });
    s.ulangan = [];
    s.kotor = true;
    p.data = salinan;
    return hasil;
  }

  const ikkDari = (d) => cariIkk(d.proyek.lokasi)?.ikk ?? d.proyek.ikk;
  const harusTeks = (a, k, label) => {
    const t = typeof a?.[k] === "string" ? a[k].trim() : "";
    if (!t) throw label + " wajib diisi.";
    return t;
  };

  function cariItem(d, id) {
    for (const b of d.bagian) {
      const it = b.item.find((x) => x.id === id);
      if (it) return { b, it };
    }
    return null;
  }

  function pastikanHarga(d, kode) {
    if (d.harga[kode]) return;
    const r = pustaka.sd.find((x) => x.kode === kode);
    if (r) {
      d.harga[kode] = { kode, nama: r.nama, satuan: r.satuan, jenis: r.jenis, harga: hargaAcuan(d, r, ikkDari(d)) ?? 0, kustom: 0 };
      return;
    }
    const u = saya.komponen[kode];
    if (u) {
      d.harga[kode] = { kode, nama: u.nama, satuan: u.satuan, jenis: u.jenis, harga: u.harga, kustom: 1 };
      return;
    }
    throw "Komponen " + kode + " tidak dikenal.";
  }

  function salinAnalisa(d, kode) {
    if (d.ahsp[kode]) return;
    if (kode.startsWith("AP.")) {
      const a = saya.analisa[kode];
      if (!a) throw "Analisa " + kode + " tidak ada di pustaka perusahaan.";
      for (const k of a.komp) if (!d.harga[k.kode]) d.harga[k.kode] = { kode: k.kode, nama: k.nama, satuan: k.satuan, jenis: k.jenis, harga: saya.komponen[k.kode]?.harga ?? 0, kustom: 1 };
      d.ahsp[kode] = { kode, uraian: a.uraian, satuan: a.satuan, divisi: "Pustaka perusahaan", sumber: "perusahaan", asal: a.asal, catatan: "", komp: a.komp.map((k) => ({ kode: k.kode, koef: k.koef, nama_alt: null })) };
      return;
    }
    const i = pustaka.indeks.get(kode);
    if (i === undefined) throw "Kode AHSP " + kode + " tidak ada di pustaka " + pustaka.versi + ".";
    const a = pustaka.ahsp[i];
    d.ahsp[kode] = {
      kode, uraian: a.uraian, satuan: a.satuan, divisi: a.divisi, sumber: "pupr", asal: null, catatan: "",
      komp: a.komponen.map((k) => ({ kode: pustaka.sd[k.sd].kode, koef: k.koef, nama_alt: k.nama_alt })),
    };
    for (const k of a.komponen) pastikanHarga(d, pustaka.sd[k.sd].kode);
  }

  function rinciAnalisa(d, kode) {
    const a = d.ahsp[kode];
    const komponen = a.komp
      .filter((k) => d.harga[k.kode])
      .map((k) => {
        const h = d.harga[k.kode];
        return { harga: h.harga, jenis: h.jenis, jumlah: k.koef * h.harga, kode: k.kode, koef: k.koef, nama: k.nama_alt ?? h.nama, satuan: h.satuan };
      });
    const dasar = komponen.reduce((x, k) => x + k.jumlah, 0);
    return {
      asal: a.asal, catatan: a.catatan, dasar, hs: hsp(d, dasar), kode, komponen, oh: (dasar * d.proyek.oh) / 100,
      oh_persen: d.proyek.oh, rhs: d.proyek.rhs, satuan: a.satuan, status: a.sumber === "pupr" ? statusLampiran(edisiId, kode) : null,
      sumber: a.sumber, uraian: a.uraian,
    };
  }

  function hargaPustaka(d, a) {
    let D = 0;
    const ikk = ikkDari(d);
    const komponen = a.komponen.map((k) => {
      const r = pustaka.sd[k.sd];
      const h = d.harga[r.kode]?.harga ?? hargaAcuan(d, r, ikk) ?? 0;
      D += k.koef * h;
      return { harga: h, jenis: r.jenis, jumlah: k.koef * h, kode: r.kode, koef: k.koef, nama: k.nama_alt ?? r.nama, satuan: r.satuan };
    });
    return { D, komponen };
  }

  const cocokKata = (kata, kode, uraian) => kata.every((w) => uraian.toLowerCase().includes(w) || kode.toLowerCase().startsWith(w));

  function ringkas(d, id) {
    const r = hitungRab(d);
    for (const b of r.bagian)
      for (const it of b.item)
        if (it.id === id) return { hs: it.hs, jumlah: it.jumlah, kode: it.kode, lengkap: it.lengkap, satuan: it.satuan, sub: r.sub, total: r.total, uraian: it.uraian, volume: it.volume };
    throw "Pekerjaan tidak ditemukan.";
  }

  function pasang(d, id, kode) {
    const x = cariItem(d, id);
    if (!x) throw "Pekerjaan tidak ditemukan.";
    salinAnalisa(d, kode);
    x.it.kode = kode;
    x.it.hs_manual = null;
    x.it.jenis_biaya = null;
    const si = x.it.satuan ?? "";
    const sa = d.ahsp[kode].satuan ?? "";
    return { ok: true, satuan_ahsp: sa, satuan_beda: Boolean(si && sa && kunciSatuan(si) !== kunciSatuan(sa)), satuan_item: si };
  }

  const sama = (a, b) => String(a ?? "").toLowerCase().split(/\s+/).filter(Boolean).join(" ") === String(b ?? "").toLowerCase().split(/\s+/).filter(Boolean).join(" ");

  function bacaRinci(b) {
    return {
      hasil: b.hasil, jumlah: b.jumlah, ket: b.ket, ket_tampil: b.ket.startsWith("penampang:") ? "Dari Penampang & STA" : b.ket,
      l: b.l, p: b.p, rumus: b.rumus ? JSON.parse(b.rumus) : null, t: b.t, uraian: b.uraian,
    };
  }

  const divisiNomor = (t) => Number(/^Divisi\s+(\d+)/i.exec(t ?? "")?.[1]) || null;

  return {
    "proyek.hitung": () => hitungRab(perlu().data),

    "bagian.tambah": (a) => tulis("bagian.tambah", (d) => {
      const nama = harusTeks(a, "nama", "Nama bagian");
      const id = idBaru();
      d.bagian.push({ id, nama, item: [] });
      return { id };
    }),
    "bagian.ubah": (a) => tulis("bagian.ubah", (d) => {
      const nama = harusTeks(a, "nama", "Nama bagian");
      const b = d.bagian.find((x) => x.id === a.id);
      if (!b) throw "Bagian tidak ditemukan.";
      b.nama = nama;
      return { ok: true };
    }),
    "bagian.hapus": (a) => tulis("bagian.hapus", (d) => {
      d.bagian = d.bagian.filter((x) => x.id !== a.id);
      return { ok: true };
    }),
    "bagian.pindah": (a) => tulis("bagian.pindah", (d) => {
      const i = d.bagian.findIndex((x) => x.id === a.id);
      if (i < 0) throw "Data tidak ditemukan.";
      const j = i + (Number(a.arah) < 0 ? -1 : 1);
      if (j >= 0 && j < d.bagian.length) [d.bagian[i], d.bagian[j]] = [d.bagian[j], d.bagian[i]];
      return { ok: true };
    }),
    "item.pindah": (a) => tulis("item.pindah", (d) => {
      const x = cariItem(d, a.id);
      if (!x) throw "Data tidak ditemukan.";
      const l = x.b.item;
      const i = l.indexOf(x.it);
      const j = i + (Number(a.arah) < 0 ? -1 : 1);
      if (j >= 0 && j < l.length) [l[i], l[j]] = [l[j], l[i]];
      return { ok: true };
    }),
    "item.hapus": (a) => tulis("item.hapus", (d) => {
      for (const b of d.bagian) b.item = b.item.filter((x) => x.id !== a.id);
      d.koreksi = d.koreksi.filter((k) => k.item_id !== a.id);
      return { ok: true };
    }),
    "item.tambah": (a) => tulis("item.tambah", (d) => {
      const bagianId = harusTeks(a, "bagian_id", "Bagian");
      const b = d.bagian.find((x) => x.id === bagianId);
      if (!b) throw "Bagian tidak ditemukan.";
      const volume = a.volume === undefined ? 0 : angka(a.volume);
      const id = idBaru();
      const dasar = { id, mulai: null, durasi: null, ifc: null, rinci: [], volume: Number.isFinite(volume) ? volume : 0 };
      if (typeof a.kode === "string" && a.kode) {
        salinAnalisa(d, a.kode);
        const x = d.ahsp[a.kode];
        const uraian = typeof a.uraian === "string" && a.uraian.trim() ? a.uraian : x.uraian;
        b.item.push({ ...dasar, kode: a.kode, uraian, satuan: x.satuan, hs_manual: null, jenis_biaya: null });
      } else {
        const uraian = harusTeks(a, "uraian", "Uraian pekerjaan");
        const hs = angka(a.hs_manual);
        b.item.push({
          ...dasar, kode: null, uraian, satuan: typeof a.satuan === "string" ? a.satuan : "",
          hs_manual: Number.isFinite(hs) ? hs : 0, jenis_biaya: JENIS_BIAYA.includes(a.jenis_biaya) ? a.jenis_biaya : "lain",
        });
      }
      return { id };
    }),
    "item.ubah": (a) => tulis("item.ubah", (d) => {
      const x = cariItem(d, harusTeks(a, "id", "Item"));
      if (!x) throw "Item tidak ditemukan.";
      const it = x.it;
      if ("volume" in a) {
        const v = angka(a.volume);
        if (!Number.isFinite(v)) throw "Volume harus angka.";
        if (v < 0) throw "Volume tidak boleh negatif.";
        if (it.rinci.length) throw "Volume pekerjaan ini dihitung dari back-up volume. Ubah lewat tombol Back-up volume, atau hapus back-up-nya dulu.";
        it.volume = v;
      }
      if (typeof a.uraian === "string") {
        if (!a.uraian.trim()) throw "Uraian pekerjaan wajib diisi.";
        it.uraian = a.uraian.trim();
      }
      if (typeof a.satuan === "string") it.satuan = a.satuan.trim();
      if (typeof a.jenis_biaya === "string") {
        if (a.jenis_biaya && !JENIS_BIAYA.includes(a.jenis_biaya)) throw "Jenis biaya tidak dikenal.";
        it.jenis_biaya = a.jenis_biaya || null;
      }
      if ("hs_manual" in a) {
        const v = angka(a.hs_manual);
        it.hs_manual = Number.isFinite(v) ? v : null;
      }
      return { ok: true };
    }),

    "ahsp.cari": (a) => {
      const d = s.proyek?.data;
      const kata = String(a.q ?? "").toLowerCase().split(/\s+/).filter(Boolean);
      const batas = a.batas === undefined ? 60 : Math.max(0, Math.trunc(angka(a.batas)) || 0);
      const hasil = [];
      let jumlah = 0;
      const masuk = (h) => {
        jumlah += 1;
        if (hasil.length < batas) hasil.push(h);
      };
      const dasar = d ? dasarAhsp(d) : {};
      if (a.sumber !== "pupr") {
        const sendiri = d ? Object.values(d.ahsp).filter((x) => x.sumber !== "pupr").sort((x, y) => (x.kode < y.kode ? -1 : 1)) : [];
        const ada = new Set(sendiri.map((x) => x.kode));
        const calon = [...sendiri, ...Object.values(saya.analisa).filter((x) => !ada.has(x.kode)).map((x) => ({ ...x, sumber: "perusahaan" }))];
        for (const c of calon) {
          if (!cocokKata(kata, c.kode, c.uraian)) continue;
          const D = dasar[c.kode];
          masuk({ divisi: c.sumber === "proyek" ? "Analisa sendiri" : "Pustaka perusahaan", hs: d && D ? hsp(d, D.jumlah) : null, kode: c.kode, satuan: c.satuan, sumber: c.sumber, uraian: c.uraian });
        }
        if (a.sumber === "sendiri") return { catatan: null, hasil, jumlah, versi: pustaka.versi };
      }
      for (const x of pustaka.ahsp) {
        if (!cocokKata(kata, x.kode, x.uraian)) continue;
        masuk({ divisi: x.divisi, hs: d ? hsp(d, hargaPustaka(d, x).D) : null, kode: x.kode, satuan: x.satuan, status: statusLampiran(edisiId, x.kode), sumber: "pupr", uraian: x.uraian });
      }
      const catatan = !hasil.length && kata.length
        ? 'Tidak ada di AHSP. Pekerjaan seperti mobilisasi, SMKK, atau pengujian biasanya lumsum: pakai tab "Item bebas".'
        : null;
      return { catatan, hasil, jumlah, versi: pustaka.versi };
    },
    "ahsp.rinci": (a) => {
      const d = perlu().data;
      const kode = harusTeks(a, "kode", "Kode AHSP");
      if (!d.ahsp[kode]) throw "AHSP belum dipakai di proyek ini.";
      return rinciAnalisa(d, kode);
    },
    "ahsp.lihat": (a) => {
      const d = perlu().data;
      const kode = harusTeks(a, "kode", "Kode AHSP");
      if (d.ahsp[kode]) return { ...rinciAnalisa(d, kode), di_proyek: true };
      const i = pustaka.indeks.get(kode);
      if (i === undefined) throw "Kode AHSP " + kode + " tidak ada di pustaka " + pustaka.versi + ".";
      const x = pustaka.ahsp[i];
      const { D, komponen } = hargaPustaka(d, x);
      return {
        asal: null, catatan: "", dasar: D, di_proyek: false, divisi: x.divisi, hs: hsp(d, D), kode, komponen, oh: (D * d.proyek.oh) / 100,
        oh_persen: d.proyek.oh, rhs: d.proyek.rhs, satuan: x.satuan, status: statusLampiran(edisiId, kode), sumber: "pupr", uraian: x.uraian, versi: pustaka.versi,
      };
    },

    "analisa.daftar": () => {
      const d = perlu().data;
      const dasar = dasarAhsp(d);
      const dipakai = (k) => d.bagian.reduce((n, b) => n + b.item.filter((it) => it.kode === k).length, 0);
      return Object.values(d.ahsp)
        .sort((x, y) => (x.sumber === "pupr") - (y.sumber === "pupr") || (x.kode < y.kode ? -1 : 1))
        .map((x) => ({
          asal: x.asal, dipakai: dipakai(x.kode), hs: hingga(hsp(d, dasar[x.kode]?.jumlah ?? 0)), kode: x.kode,
          lengkap: dasar[x.kode]?.lengkap ?? false, satuan: x.satuan, sumber: x.sumber, uraian: x.uraian,
        }));
    },
    "analisa.buat": (a) => tulis("analisa.buat", (d) => {
      let uraian = "";
      let satuan = "";
      let komp = [];
      const dari = typeof a.dari === "string" && a.dari ? a.dari : null;
      if (dari) {
        salinAnalisa(d, dari);
        uraian = d.ahsp[dari].uraian + " (modifikasi)";
        satuan = d.ahsp[dari].satuan;
        komp = d.ahsp[dari].komp.map((k) => ({ kode: k.kode, koef: k.koef, nama_alt: null }));
      }
      if (typeof a.uraian === "string" && a.uraian.trim()) uraian = a.uraian.trim();
      if (typeof a.satuan === "string" && a.satuan.trim()) satuan = a.satuan.trim();
      if (!uraian) throw "Uraian analisa wajib diisi.";
      if (!satuan) throw "Satuan analisa wajib diisi.";
      const kode = kodeBaru("AS.", Object.keys(d.ahsp));
      d.ahsp[kode] = { kode, uraian, satuan, divisi: "Analisa sendiri", sumber: "proyek", asal: dari, catatan: "", komp };
      let dialihkan = 0;
      if (dari && a.alihkan === true)
        for (const b of d.bagian)
          for (const it of b.item)
            if (it.kode === dari) {
              it.kode = kode;
              it.satuan = satuan;
              dialihkan += 1;
            }
      return { dialihkan, kode };
    }),
    "analisa.ubah": (a) => tulis("analisa.ubah", (d) => {
      const kode = harusTeks(a, "kode", "Kode AHSP");
      const x = d.ahsp[kode];
      if (!x) throw "Analisa tidak ditemukan.";
      if (x.sumber === "pupr") throw "AHSP PUPR tidak bisa diubah. Salin dulu menjadi analisa sendiri.";
      if (typeof a.uraian === "string") x.uraian = a.uraian.trim();
      if (typeof a.satuan === "string") x.satuan = a.satuan.trim();
      if (typeof a.catatan === "string") x.catatan = a.catatan.trim();
      if ("komponen" in a) {
        const daftar = Array.isArray(a.komponen) ? a.komponen : [];
        x.komp = daftar.map((k, i) => {
          const kk = typeof k?.kode === "string" ? k.kode.trim() : "";
          if (!kk) throw "Komponen baris " + (i + 1) + " tidak punya kode.";
          const koef = angka(k.koef);
          if (!Number.isFinite(koef)) throw "Koefisien " + kk + " harus angka.";
          if (koef < 0) throw "Koefisien " + kk + " tidak boleh negatif.";
          pastikanHarga(d, kk);
          return { kode: kk, koef, nama_alt: null };
        });
      }
      return { ok: true };
    }),
    "analisa.hapus": (a) => tulis("analisa.hapus", (d) => {
      const n = d.bagian.reduce((t, b) => t + b.item.filter((it) => it.kode === a.kode).length, 0);
      if (n) throw "Analisa masih dipakai di " + n + " pekerjaan. Hapus atau alihkan pekerjaan itu dulu.";
      delete d.ahsp[a.kode];
      return { ok: true };
    }),
    "analisa.ke_pustaka": (a) => tulis("analisa.ke_pustaka", (d) => {
      const x = d.ahsp[a.kode];
      if (!x) throw "Analisa tidak ditemukan.";
      const kode = kodeBaru("AP.", Object.keys(saya.analisa));
      const komp = x.komp.map((k) => {
        let kk = k.kode;
        const h = d.harga[kk];
        if (kk.startsWith("KP.")) {
          const ku = kodeBaru("KU.", Object.keys(saya.komponen));
          saya.komponen[ku] = { kode: ku, nama: h.nama, satuan: h.satuan, jenis: h.jenis, harga: h.harga, diubah: "1767225600000" };
          d.harga[ku] = { ...h, kode: ku };
          delete d.harga[kk];
          for (const y of Object.values(d.ahsp)) for (const z of y.komp) if (z.kode === kk) z.kode = ku;
          kk = ku;
        }
        return { kode: kk, nama: h.nama, satuan: h.satuan, jenis: h.jenis, koef: k.koef };
      });
      saya.analisa[kode] = { kode, uraian: x.uraian, satuan: x.satuan, asal: x.asal ?? x.kode, catatan: x.catatan, diubah: "1767225600000", komp };
      return { kode };
    }),

    "komponen.cari": (a) => {
      const d = perlu().data;
      const kata = String(a.q ?? "").toLowerCase().split(/\s+/).filter(Boolean);
      const jenis = typeof a.jenis === "string" && a.jenis ? a.jenis : null;
      const batas = a.batas === undefined ? 50 : Math.max(0, Math.trunc(angka(a.batas)) || 0);
      const cocok = (k) => (!jenis || k.jenis === jenis) && cocokKata(kata, k.kode, k.nama);
      const lihat = new Set();
      const hasil = [];
      for (const h of Object.values(d.harga).sort((x, y) => (x.jenis + x.kode < y.jenis + y.kode ? -1 : 1))) {
        lihat.add(h.kode);
        if (cocok(h)) hasil.push({ harga: h.harga, jenis: h.jenis, kode: h.kode, nama: h.nama, satuan: h.satuan, sumber: h.kustom ? "sendiri" : "proyek" });
      }
      for (const k of Object.values(saya.komponen)) {
        if (lihat.has(k.kode)) continue;
        lihat.add(k.kode);
        if (cocok(k)) hasil.push({ harga: k.harga, jenis: k.jenis, kode: k.kode, nama: k.nama, satuan: k.satuan, sumber: "perusahaan" });
      }
      for (const r of pustaka.sd)
        if (!lihat.has(r.kode) && cocok(r)) hasil.push({ harga: hargaAcuan(d, r, ikkDari(d)) ?? 0, jenis: r.jenis, kode: r.kode, nama: r.nama, satuan: r.satuan, sumber: "pupr" });
      return { hasil: hasil.slice(0, batas), jumlah: hasil.length };
    },
    "komponen.buat": (a) => tulis("komponen.buat", (d) => {
      const nama = harusTeks(a, "nama", "Nama komponen");
      const satuan = harusTeks(a, "satuan", "Satuan");
      const jenis = typeof a.jenis === "string" ? a.jenis : "B";
      if (!["A", "B", "C"].includes(jenis)) throw "Jenis komponen harus Upah, Bahan, atau Alat.";
      const harga = Number.isFinite(angka(a.harga)) ? angka(a.harga) : 0;
      if (harga < 0) throw "Harga tidak boleh negatif.";
      const kode = a.ke_pustaka === true ? kodeBaru("KU.", Object.keys(saya.komponen)) : kodeBaru("KP.", Object.keys(d.harga));
      if (a.ke_pustaka === true) saya.komponen[kode] = { kode, nama, satuan, jenis, harga, diubah: "1767225600000" };
      d.harga[kode] = { kode, nama, satuan, jenis, harga, kustom: 1 };
      return { kode };
    }),

    "volume.rumus": (a) => {
      if (typeof a.jenis === "string") {
        const r = hitungRumus(a.jenis, a.param ?? null);
        return { info: r.info, nilai: hingga(r.nilai), satuan: RUMUS.find((x) => x[0] === a.jenis)[2] };
      }
      return RUMUS.map(([kode, nama, satuan, param, label_jumlah]) => ({ kode, label_jumlah, nama, param, petunjuk: PETUNJUK[kode] ?? null, satuan }));
    },
    "volume.baca": (a) => {
      const d = perlu().data;
      const x = cariItem(d, harusTeks(a, "id", "Pekerjaan"));
      if (!x) throw "Pekerjaan tidak ditemukan.";
      const baris = x.it.rinci.map(bacaRinci);
      return {
        ada: baris.length > 0, baris, id: x.it.id, kode: x.it.kode ?? "", satuan: x.it.satuan,
        total: baris.reduce((t, b) => t + b.hasil, -0), uraian: x.it.uraian, volume: x.it.volume,
      };
    },
    "volume.simpan": (a) => tulis("volume.simpan", (d) => {
      const x = cariItem(d, harusTeks(a, "id", "Pekerjaan"));
      if (!x) throw "Pekerjaan tidak ditemukan.";
      const baris = [];
      const kosong = (v) => v === undefined || v === null || (typeof v === "string" && !v.trim());
      const ukur = (v, pesan) => {
        if (kosong(v)) return null;
        const n = angka(v);
        if (!Number.isFinite(n)) throw pesan;
        return n;
      };
      (Array.isArray(a.baris) ? a.baris : []).forEach((e, i) => {
        const uraian = typeof e.uraian === "string" ? e.uraian.trim() : "";
        const ket = typeof e.ket === "string" ? e.ket.trim() : "";
        const label = uraian ? `"${uraian}"` : "Baris " + (i + 1);
        const jumlah = ukur(e.jumlah, label + ": banyaknya harus angka.");
        if (e.rumus && typeof e.rumus.jenis === "string" && e.rumus.jenis) {
          const r = RUMUS.find((y) => y[0] === e.rumus.jenis);
          if (!r) throw "Rumus " + e.rumus.jenis + " tidak dikenal.";
          if (kunciSatuan(r[2]) !== kunciSatuan(x.it.satuan))
            throw label + ": rumus menghasilkan " + r[2] + ", sedangkan satuan pekerjaan " + x.it.satuan + ". Pilih rumus yang satuannya sama.";
          let h;
          try {
            h = hitungRumus(e.rumus.jenis, e.rumus.param ?? null);
          } catch (g) {
            throw label + ": " + g;
          }
          const jml = jumlah ?? 1;
          baris.push({ uraian, jumlah: jml, p: null, l: null, t: null, ket, hasil: jml * h.nilai, rumus: JSON.stringify({ info: h.info, jenis: e.rumus.jenis, nilai: h.nilai, param: e.rumus.param ?? null }) });
          return;
        }
        const pesanUkur = label + ": panjang, lebar, dan tinggi harus angka (contoh 3,25).";
        const [p, l, t] = [ukur(e.p, pesanUkur), ukur(e.l, pesanUkur), ukur(e.t, pesanUkur)];
        if (!uraian && jumlah === null && p === null && l === null && t === null) return;
        if ([p, l, t].some((v) => v !== null && v < 0)) throw label + ": ukuran tidak boleh negatif; untuk pengurangan isi banyaknya negatif.";
        if (jumlah === null && p === null && l === null && t === null) throw label + ": isi banyaknya atau ukurannya.";
        const jml = jumlah ?? 1;
        baris.push({ uraian, jumlah: jml, p, l, t, ket, hasil: jml * (p ?? 1) * (l ?? 1) * (t ?? 1), rumus: null });
      });
      const total = baris.reduce((s2, b) => s2 + b.hasil, -0);
      if (total < -TOLERANSI) throw "Jumlah volume negatif: pengurangan lebih besar dari penambahan.";
      const volume = Math.abs(total) < TOLERANSI ? 0 : total;
      x.it.rinci = baris;
      if (baris.length) x.it.volume = volume;
      return { baris: baris.length, volume };
    }),
    "volume.hapus": (a) => tulis("volume.hapus", (d) => {
      const x = cariItem(d, harusTeks(a, "id", "Pekerjaan"));
      if (!x) throw "Pekerjaan tidak ditemukan.";
      x.it.rinci = [];
      return { ok: true };
    }),

    "item.ganti_pratinjau": (a) => {
      const d = perlu().data;
      const id = harusTeks(a, "id", "Pekerjaan");
      const kode = harusTeks(a, "kode", "Kode AHSP");
      const x = cariItem(d, id);
      if (!x) throw "Pekerjaan tidak ditemukan.";
      const lama = ringkas(d, id);
      const uraianLama = x.it.kode ? (d.ahsp[x.it.kode]?.uraian ?? null) : null;
      const coba = structuredClone(d);
      const pasangan = pasang(coba, id, kode);
      const baru = { ...ringkas(coba, id), uraian_ahsp: coba.ahsp[kode]?.uraian ?? "" };
      let usul;
      if (uraianLama && sama(uraianLama, lama.uraian))
        usul = { uraian_usul: baru.uraian_ahsp, ganti_uraian: !sama(lama.uraian, baru.uraian_ahsp), alasan: "Uraian pekerjaan masih sama dengan uraian AHSP lama." };
      else usul = { uraian_usul: baru.uraian_ahsp, ganti_uraian: false, alasan: "Uraian pekerjaan tidak menyebut mutu; uraian buatan penyusun dibiarkan." };
      if (window.__palsu.usulUraian) usul = { ...usul, ...window.__palsu.usulUraian };
      return { ...usul, baru, lama, sama: x.it.kode === kode, satuan_ahsp: pasangan.satuan_ahsp, satuan_beda: pasangan.satuan_beda, satuan_item: pasangan.satuan_item, uraian_ahsp_lama: uraianLama };
    },
    "item.ganti_ahsp": (a) => tulis("item.ganti_ahsp", (d) => {
      const id = harusTeks(a, "id", "Pekerjaan");
      const r = pasang(d, id, harusTeks(a, "kode", "Kode AHSP"));
      if (typeof a.uraian === "string") {
        const u = a.uraian.trim();
        if (!u) throw "Uraian pekerjaan wajib diisi.";
        cariItem(d, id).it.uraian = u;
        r.uraian = u;
      }
      return r;
    }),

    "koreksi.daftar": () => {
      const k = perlu().data.koreksi;
      return { jumlah: k.length, koreksi: structuredClone(k) };
    },

    "rab.periksa_divisi": () => {
      const d = perlu().data;
      const salah = [];
      let diperiksa = 0;
      let tanpa = 0;
      for (const b of d.bagian)
        for (const it of b.item) {
          if (!it.kode) continue;
          const div = Number(/^(\d+)\./.exec(it.kode)?.[1]) || null;
          if (!div) {
            tanpa += 1;
            continue;
          }
          diperiksa += 1;
          const nb = divisiNomor(b.nama);
          if (nb && nb !== div) {
            const tujuan = d.bagian.find((y) => divisiNomor(y.nama) === div);
            salah.push({ bagian: b.nama, divisi: div, item_id: it.id, kode: it.kode, seharusnya: tujuan ? tujuan.nama : "Divisi " + div, uraian: it.uraian });
          }
        }
      return { diperiksa, salah, tanpa_nomor: tanpa };
    },
    "rab.susun_divisi": () => tulis("rab.susun_divisi", (d) => {
      let dipindah = 0;
      for (const b of [...d.bagian])
        for (const it of [...b.item]) {
          const div = Number(/^(\d+)\./.exec(it.kode ?? "")?.[1]) || null;
          const nb = divisiNomor(b.nama);
          if (!div || !nb || nb === div) continue;
          let tujuan = d.bagian.find((y) => divisiNomor(y.nama) === div);
          if (!tujuan) {
            tujuan = { id: idBaru(), nama: "Divisi " + div, item: [] };
            d.bagian.push(tujuan);
          }
          b.item.splice(b.item.indexOf(it), 1);
          tujuan.item.push(it);
          dipindah += 1;
        }
      const sebelum = d.bagian.length;
      d.bagian = d.bagian.filter((b) => b.item.length || !divisiNomor(b.nama));
      d.bagian.sort((x, y) => (divisiNomor(x.nama) ?? 99) - (divisiNomor(y.nama) ?? 99));
      return { bagian_dihapus: sebelum - d.bagian.length, dipindah };
    }),

    "pustaka.info": () => ({ jalur: JALUR_PUSTAKA + edisiId + ".sqlite" }),
    "pustaka.daftar": (a) => {
      const kata = String(a.q ?? "").toLowerCase().split(/\s+/).filter(Boolean);
      return Object.values(saya.analisa)
        .filter((x) => cocokKata(kata, x.kode, x.uraian))
        .sort((x, y) => (x.kode < y.kode ? -1 : 1))
        .map((x) => ({ asal: x.asal ?? null, diubah: x.diubah, komponen: x.komp.length, kode: x.kode, satuan: x.satuan, uraian: x.uraian }));
    },
    "pustaka.komponen": () =>
      Object.values(saya.komponen)
        .sort((x, y) => (x.kode < y.kode ? -1 : 1))
        .map((k) => ({ ...k, dipakai: Object.values(saya.analisa).filter((x) => x.komp.some((y) => y.kode === k.kode)).length })),
    "pustaka.lihat": (a) => {
      const kode = harusTeks(a, "kode", "Kode analisa");
      const x = saya.analisa[kode];
      if (!x) throw "Analisa " + kode + " tidak ada di pustaka.";
      return { asal: x.asal ?? null, catatan: x.catatan ?? "", diubah: x.diubah, kode, komponen: x.komp.map(({ kode: k, nama, satuan, jenis, koef }) => ({ jenis, kode: k, koef, nama, satuan })), satuan: x.satuan, uraian: x.uraian };
    },
    "pustaka.hapus": (a) => {
      const kode = harusTeks(a, "kode", "Kode");
      if (kode.startsWith("KU.")) {
        const n = Object.values(saya.analisa).filter((x) => x.komp.some((y) => y.kode === kode)).length;
        if (n) throw "Komponen " + kode + " masih dipakai " + n + " analisa pustaka. Hapus analisa itu dulu.";
        if (!saya.komponen[kode]) throw "Komponen tidak ditemukan di pustaka.";
        delete saya.komponen[kode];
      } else {
        if (!saya.analisa[kode]) throw "Analisa tidak ditemukan di pustaka.";
        delete saya.analisa[kode];
      }
      return { ok: true };
    },
    "pustaka.ubah": (a) => {
      const kode = harusTeks(a, "kode", "Kode");
      if (!kode.startsWith("KU.")) {
        if (typeof a.uraian === "string") {
          if (!a.uraian.trim()) throw "Uraian analisa wajib diisi.";
          if (saya.analisa[kode]) saya.analisa[kode].uraian = a.uraian.trim();
        }
      } else if (typeof a.nama === "string") {
        if (!a.nama.trim()) throw "Nama komponen wajib diisi.";
        if (saya.komponen[kode]) saya.komponen[kode].nama = a.nama.trim();
      }
      return { ok: true };
    },
    "pustaka.ekspor": (a) => ({ jalur: harusTeks(a, "jalur", "Jalur") }),
    "pustaka.impor": (a) => {
      if (typeof a.isi !== "string" || !/^[A-Za-z0-9+/]+=*$/.test(a.isi)) throw "Berkas pustaka tidak bisa dibaca.";
      const gabung = window.__palsu.pustakaImpor ?? { analisa: [], komponen: [] };
      for (const k of gabung.komponen) saya.komponen[k.kode] = structuredClone(k);
      for (const x of gabung.analisa) saya.analisa[x.kode] = structuredClone(x);
      return { analisa: gabung.analisa.length, komponen: gabung.komponen.length };
    },
  };
}
