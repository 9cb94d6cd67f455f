// Works a model never draws, derived from its geometry (site clearing,
// setting-out, foundation excavation, bedding and backfill), and the bar-by-bar
// reinforcement of a group. Pure functions of element and storey records;
// bounding boxes are Y-up ({min, max} as [x, y, z]).

// ---------------------------------------------------------------- member section

// Length, width and depth of a linear member from its geometry, or null.
// `vertikal` says whether the member stands (column, pile).
export function penampangAnggota(el, vertikal, pakaiSec = true) {
  const g = el.g;
  if (!g || !(g.dx > 0 && g.dy > 0 && g.dz > 0)) return null;
  if (pakaiSec && g.sec && g.sec.L > 0 && g.sec.b > 0 && g.sec.h > 0) return { L: g.sec.L, b: g.sec.b, h: g.sec.h };
  if (vertikal) {
    let b = Math.min(g.dx, g.dz);
    let h = Math.max(g.dx, g.dz);
    const L = g.dy;
    if (g.V > 0 && b * h * L > 1.2 * g.V) {
      const s = Math.sqrt(g.V / (b * h * L));
      b *= s;
      h *= s;
    }
    return { L, b, h };
  }
  const h = g.dy;
  const q = el.q?.find((x) => x.k === "L" && /^(length|länge)$/i.test(x.n));
  const L = q ? q.v : Math.max(g.dx, g.dz);
  let b = Math.min(g.dx, g.dz);
  if (g.V > 0 && L > 0 && h > 0) b = Math.min(b, Math.max(0.05, g.V / (L * h)));
  return { L, b, h };
}

// ---------------------------------------------------------------- shared by the rule sets

const BATAS_MATERIAL_GRUP = 120;

// Elements with the same key form one group, created at its first element;
// derived works carry `turunan` as their storey, elements off any storey `tanpa`.
// `bidang` are the first element's fields a group keeps; the caller sorts.
export function kumpulkanGrup(elements, storeys, { kunci, tanpa, turunan, bidang, bersih }) {
  const tingkat = new Map(storeys.map((s) => [s.id, s]));
  const grup = new Map();
  for (const el of elements) {
    if (el.skip) continue;
    const s = el.sx ? { name: turunan, elev: -1e12 } : tingkat.get(el.storey) ?? { name: tanpa, elev: -1e9 };
    const key = kunci(el, s.name);
    let g = grup.get(key);
    if (!g) {
      g = { key, storey: s.name, elev: s.elev, kat: el.kat, type: bersih(el.type), mats: [], ids: [], derived: !!el.sx };
      for (const f of bidang) if (el[f] !== undefined) g[f] = el[f];
      grup.set(key, g);
    }
    g.ids.push(el.id);
    if (el.mat && !g.mats.includes(el.mat)) g.mats.push(el.mat);
  }
  const hasil = [...grup.values()];
  for (const g of hasil) g.mat = g.mats.join(" / ").slice(0, BATAS_MATERIAL_GRUP);
  return hasil;
}

// A group's quantity; with `lewati` an element without a value is not missing.
export function nilaiGrup(g, perId, kind, nilai, lewati = false) {
  const hasil = { v: 0, missing: 0, src: [] };
  for (const id of g.ids) {
    const el = perId.get(id);
    const q = el && !el.skip ? nilai(el, kind) : null;
    if (!q) {
      if (!lewati) hasil.missing++;
      continue;
    }
    hasil.v += q.v;
    if (!hasil.src.includes(q.src)) hasil.src.push(q.src);
  }
  return hasil;
}

// A rule set's work order: the rank of a category, and the categories the
// user may choose (ordered names with a recipe, then the other recipe keys).
export function urutanKerja(daftar) {
  const peringkat = new Map(daftar.map((k, i) => [k, i]));
  return {
    katRank: (k) => peringkat.get(k) ?? daftar.length,
    pilihan(resep, buang) {
      const ada = new Set(Object.keys(resep));
      const lain = Object.keys(resep).filter((k) => !peringkat.has(k));
      return [...daftar.filter((k) => ada.has(k)), ...lain].filter((k) => !buang(k));
    },
  };
}

// ---------------------------------------------------------------- derived pseudo-elements

const NILAI_MIN_TURUNAN = 0.0005;
const NAMA_Q = { A: "Area", L: "Length", V: "Volume" };

export function pembuatTurunan() {
  const hasil = [];
  return {
    hasil,
    tambah(kat, name, k, v) {
      if (!(v > NILAI_MIN_TURUNAN)) return;
      hasil.push({
        id: -(hasil.length + 1), gid: "", cls: "(turunan model)", name, type: "", mat: "", pdt: "", kat, storey: null, sx: true,
        q: [{ n: NAMA_Q[k], k, v: Math.round(v * 1000) / 1000, set: "turunan" }],
      });
    },
  };
}

const adaKotak = (e) => Array.isArray(e.g?.min) && Array.isArray(e.g?.max);
export const elemenNyata = (elements) => elements.filter((e) => !e.skip && !e.sx && adaKotak(e));

// ---------------------------------------------------------------- footprint raster

const SEL = 0.5; // m
const TEPI_SEL = 4;
const BATAS_SEL = 4_000_000;

// Inside cells of the plan: every element's plan box marked, plus what the
// marks enclose (rooms between walls). Null when the grid would be too big.
export function rasterDenah(elemen) {
  if (!elemen.length) return null;
  const x0 = Math.min(...elemen.map((e) => e.g.min[0]));
  const z0 = Math.min(...elemen.map((e) => e.g.min[2]));
  const W = Math.max(...elemen.map((e) => e.g.max[0])) - x0;
  const D = Math.max(...elemen.map((e) => e.g.max[2])) - z0;
  const nx = Math.ceil(W / SEL) + 2 * TEPI_SEL;
  const nz = Math.ceil(D / SEL) + 2 * TEPI_SEL;
  if (nx * nz > BATAS_SEL) return null;
  const sel = (v, o, n) => Math.min(n - 1, Math.max(0, Math.floor((v - o) / SEL) + TEPI_SEL));
  const tanda = new Uint8Array(nx * nz);
  for (const e of elemen) {
    const ia = sel(e.g.min[0], x0, nx), ib = sel(e.g.max[0], x0, nx);
    const ka = sel(e.g.min[2], z0, nz), kb = sel(e.g.max[2], z0, nz);
    for (let k = ka; k <= kb; k++) tanda.fill(1, k * nx + ia, k * nx + ib + 1);
  }
  // Outside = reachable from the border through unmarked cells.
  const luar = new Uint8Array(nx * nz);
  const antre = [];
  const coba = (i, k) => {
    if (i < 0 || k < 0 || i >= nx || k >= nz) return;
    const p = k * nx + i;
    if (tanda[p] || luar[p]) return;
    luar[p] = 1;
    antre.push(p);
  };
  for (let i = 0; i < nx; i++) coba(i, 0), coba(i, nz - 1);
  for (let k = 0; k < nz; k++) coba(0, k), coba(nx - 1, k);
  while (antre.length) {
    const p = antre.pop();
    const i = p % nx, k = (p - i) / nx;
    coba(i + 1, k), coba(i - 1, k), coba(i, k + 1), coba(i, k - 1);
  }
  const dalam = new Uint8Array(nx * nz);
  for (let p = 0; p < dalam.length; p++) dalam[p] = luar[p] ? 0 : 1;
  return { nx, nz, dalam };
}

// The raster widened by d metres (a disc around every inside cell).
export function lebarkanRaster(r, d) {
  const rad = Math.round(d / SEL);
  const hasil = new Uint8Array(r.nx * r.nz);
  const cakram = [];
  for (let a = -rad; a <= rad; a++) for (let b = -rad; b <= rad; b++) if (a * a + b * b <= rad * rad) cakram.push([a, b]);
  for (let k = 0; k < r.nz; k++)
    for (let i = 0; i < r.nx; i++) {
      if (!r.dalam[k * r.nx + i]) continue;
      for (const [a, b] of cakram) {
        const ii = i + a, kk = k + b;
        if (ii >= 0 && kk >= 0 && ii < r.nx && kk < r.nz) hasil[kk * r.nx + ii] = 1;
      }
    }
  return { nx: r.nx, nz: r.nz, dalam: hasil };
}

export const luasRaster = (r) => r.dalam.reduce((s, x) => s + x, 0) * SEL * SEL;

// Sides of inside cells facing an outside cell or the border; the factor
// corrects the staircase outline.
const FAKTOR_TANGGA = 0.9;
export function kelilingRaster(r) {
  let n = 0;
  const isi = (i, k) => i >= 0 && k >= 0 && i < r.nx && k < r.nz && r.dalam[k * r.nx + i] === 1;
  for (let k = 0; k < r.nz; k++)
    for (let i = 0; i < r.nx; i++) {
      if (!isi(i, k)) continue;
      n += !isi(i + 1, k) + !isi(i - 1, k) + !isi(i, k + 1) + !isi(i, k - 1);
    }
  return n * SEL * FAKTOR_TANGGA;
}

// ---------------------------------------------------------------- building works

const TURUN_TANAH = 0.3; // natural ground below the ground-floor level, m
const BATAS_CANGKANG = 0.6;
const KAT_BANGUNAN = ["Kolom", "Dinding", "Pondasi", "Pile cap", "Sloof", "Pelat", "Lantai dasar", "Balok", "Ring balok", "Tangga", "Bordes"];
const KAT_CANGKANG = ["Kolom", "Dinding", "Lantai dasar", "Pelat"];
const LAPISAN = new Set(["Urugan pasir", "Aanstamping", "Lantai kerja"]);
const TAPAK = new Set(["Pondasi telapak", "Pondasi menerus", "Pile cap"]);
const MENERUS = new Set(["Sloof", "Pondasi menerus", "Pondasi pasangan", "Pondasi batu kali"]);
const PASANGAN = new Set(["Pondasi batu kali", "Pondasi pasangan"]);
const BAWAH_TANAH = new Set(["Dinding beton", "Kolom", "Kolom praktis"]);
const POLA_PASIR = /pasir|sand|sirtu/i;
const diawali = (k, daftar) => daftar.some((d) => k.startsWith(d));

const tumpangDenah = (a, b) =>
  a.g.min[0] < b.g.max[0] && b.g.min[0] < a.g.max[0] && a.g.min[2] < b.g.max[2] && b.g.min[2] < a.g.max[2];

// The modelled bedding layers under an element, found downward.
function lapisanDi(el, lapisan, terpakai) {
  let dasar = el.g.min[1];
  const diambil = [];
  for (let ada = true; ada; ) {
    ada = false;
    for (const l of lapisan) {
      if (terpakai.has(l) || !tumpangDenah(el, l)) continue;
      const atas = l.g.max[1];
      if (atas < dasar - 0.15 || atas > dasar + 0.02) continue;
      terpakai.add(l);
      diambil.push(l);
      dasar = Math.min(dasar, l.g.min[1]);
      ada = true;
    }
  }
  return { diambil, dasar };
}

const volumePadat = (g) => {
  if (g.mv) {
    const v = Object.entries(g.mv).reduce((s, [n, x]) => (n === "(tanpa material)" ? s : s + x), 0);
    if (v > 0) return v;
  }
  return g.V ?? 0;
};
const bagianBawahTanah = (g, tanah) => (g.dy > 0 ? Math.min(1, Math.max(0, (tanah - g.min[1]) / g.dy)) : 0);

function turunanTanahGedung(nyata, tanah, buat) {
  const lapisan = nyata.filter((e) => LAPISAN.has(e.kat));
  const terpakai = new Set();
  let galian = 0, pasir = 0, urug = 0;
  const lubang = [];
  for (const el of nyata) {
    const k = el.kat;
    if (!TAPAK.has(k) && !PASANGAN.has(k) && k !== "Sloof") continue;
    const g = el.g;
    const b = g.min[1];
    if (k === "Sloof" && b >= tanah) continue;
    const { diambil, dasar } = lapisanDi(el, lapisan, terpakai);
    const pasirDimodel = Object.keys(g.mv ?? {}).some((n) => POLA_PASIR.test(n)) || diambil.some((l) => l.kat === "Urugan pasir");
    const tp = pasirDimodel ? 0 : k === "Sloof" ? 0.05 : 0.1;
    const lk = TAPAK.has(k) ? 0.05 : 0;
    const rk = MENERUS.has(k) ? 0.15 : 0.3;
    const dalam = tanah - Math.min(b - tp - lk, diambil.length ? dasar : Infinity);
    if (!(dalam > 0)) continue;
    const ab = g.Ab > 0 ? Math.min(g.Ab, g.dx * g.dz) : g.dx * g.dz;
    const denah = ab + 2 * (g.dx + g.dz) * rk + 4 * rk * rk;
    const pit = denah * dalam;
    const padatBawah = volumePadat(g) * bagianBawahTanah(g, tanah);
    galian += pit;
    pasir += ab * tp;
    urug += Math.max(0, pit - padatBawah - ab * tp - ab * lk);
    lubang.push({ x0: g.min[0] - rk, x1: g.max[0] + rk, z0: g.min[2] - rk, z1: g.max[2] + rk, d: dalam });
  }
  // Corners of strip foundations: overlapping pits are dug once.
  lubang.sort((a, b) => a.x0 - b.x0);
  let ganda = 0;
  for (let i = 0; i < lubang.length; i++)
    for (let j = i + 1; j < lubang.length && lubang[j].x0 < lubang[i].x1; j++) {
      const a = lubang[i], b = lubang[j];
      const ox = Math.min(a.x1, b.x1) - Math.max(a.x0, b.x0);
      const oz = Math.min(a.z1, b.z1) - Math.max(a.z0, b.z0);
      if (ox > 0 && oz > 0) ganda += ox * oz * Math.min(a.d, b.d);
    }
  ganda = Math.min(ganda, galian / 2);
  galian = Math.max(0, galian - ganda);
  urug = Math.max(0, urug - ganda);
  for (const el of nyata)
    if (BAWAH_TANAH.has(el.kat) && el.g.min[1] < tanah && el.g.V > 0 && el.g.dy > 0)
      urug -= el.g.V * Math.min(1, (tanah - el.g.min[1]) / el.g.dy);
  for (const l of terpakai) urug -= (l.g.V ?? 0) * bagianBawahTanah(l.g, tanah);
  buat.tambah("Galian tanah pondasi", "Galian pondasi & sloof", "V", galian);
  buat.tambah("Urugan pasir bawah pondasi", "Pasir urug bawah pondasi & sloof", "V", pasir);
  buat.tambah("Urugan kembali", "Urugan kembali bekas galian", "V", Math.max(0, urug));
}

export function derivedGedung(elements, storeys) {
  const nyata = elemenNyata(elements);
  const buat = pembuatTurunan();
  if (!nyata.length) return buat.hasil;
  const bangunan = nyata.filter((e) => diawali(e.kat, KAT_BANGUNAN) && e.zone !== "Pagar" && e.zone !== "Septic tank");
  const denah = bangunan.length ? bangunan : nyata;
  const x0 = Math.min(...denah.map((e) => e.g.min[0]));
  const z0 = Math.min(...denah.map((e) => e.g.min[2]));
  const W = Math.max(...denah.map((e) => e.g.max[0])) - x0;
  const D = Math.max(...denah.map((e) => e.g.max[2])) - z0;
  if (!(W > 0 && D > 0)) return buat.hasil;
  const st0 = storeys.reduce((a, s) => (a === null || Math.abs(s.elev) < Math.abs(a.elev) ? s : a), null);
  const tanah = (st0 ? st0.elev : 0) - TURUN_TANAH;
  const cangkang = denah.filter((e) => diawali(e.kat, KAT_CANGKANG) && (!st0 || e.g.min[1] < st0.elev + BATAS_CANGKANG));
  const r = rasterDenah(cangkang.length ? cangkang : bangunan.length ? bangunan : nyata);
  buat.tambah("Pembersihan lahan", "Denah bangunan + 0,5 m", "A", r ? luasRaster(lebarkanRaster(r, 0.5)) : (W + 1) * (D + 1));
  buat.tambah("Bouwplank", "Keliling denah + 1,5 m", "L", r ? kelilingRaster(lebarkanRaster(r, 1.5)) : 2 * (W + 3 + D + 3));
  turunanTanahGedung(nyata, tanah, buat);
  return buat.hasil;
}

// ---------------------------------------------------------------- detailed rebar

export const wBar = (d) => 0.00617 * d * d; // kg per metre, d in mm
const KAIT_SENGKANG_MIN = 75; // mm

// Bars of linear members and meshes, with a cutting list. `penampang` gives
// an element's {L, b, h}; `tegak` says whether a mesh stands upright.
export function hitungTulangan(elements, jenis, spek, { penampang, tegak }) {
  const hasil = {
    main: { d: 0, kg: 0, len: 0 }, stir: { d: 0, kg: 0, len: 0 }, mesh: { d: 0, kg: 0, len: 0 },
    cut: [], vol: 0, missing: 0, spec: spek,
  };
  const potong = new Map();
  const catat = (pos, d, len, n) => {
    if (!(n > 0) || !(len > 0)) return;
    const p = Math.round(len * 100) / 100;
    const k = pos + "|" + d + "|" + p;
    const a = potong.get(k) ?? { pos, d, len: p, n: 0, kg: 0 };
    a.n += n;
    a.kg += n * len * wBar(d);
    potong.set(k, a);
  };
  for (const el of elements) {
    if (el.skip) continue;
    if (el.g?.V > 0) hasil.vol += el.g.V;
    if (jenis === "linear") {
      const s = penampang(el);
      if (!s) {
        hasil.missing++;
        continue;
      }
      const c = spek.c / 1000;
      const pjPokok = s.L + (2 * 40 * spek.D) / 1000;
      hasil.main.len += spek.n * pjPokok;
      catat("Tulangan pokok", spek.D, pjPokok, spek.n);
      if (spek.ds > 0 && spek.s > 0) {
        const n = Math.floor((s.L * 1000) / spek.s) + 1;
        const pj = 2 * (Math.max(0.02, s.b - 2 * c) + Math.max(0.02, s.h - 2 * c)) + (2 * Math.max(6 * spek.ds, KAIT_SENGKANG_MIN)) / 1000;
        hasil.stir.len += n * pj;
        catat("Sengkang", spek.ds, pj, n);
      }
    } else {
      const g = el.g;
      if (!(g?.dx > 0 && g?.dz > 0)) {
        hasil.missing++;
        continue;
      }
      const c = spek.c / 1000;
      const kait = (2 * 10 * spek.D) / 1000;
      const upright = tegak(el);
      const A = upright ? Math.max(g.dx, g.dz) : g.dx;
      const B = upright ? g.dy : g.dz;
      const k = !upright && g.Ab > 0 ? Math.min(1, g.Ab / (g.dx * g.dz)) : 1;
      const ly = spek.ly > 0 ? spek.ly : 1;
      const n1 = Math.floor(((B - 2 * c) * 1000) / spek.s) + 1;
      const p1 = Math.max(0.1, A - 2 * c) + kait;
      const n2 = Math.floor(((A - 2 * c) * 1000) / spek.s) + 1;
      const p2 = Math.max(0.1, B - 2 * c) + kait;
      hasil.mesh.len += k * ly * (n1 * p1 + n2 * p2);
      catat("Anyaman arah 1", spek.D, p1, Math.ceil(k * ly * n1));
      catat("Anyaman arah 2", spek.D, p2, Math.ceil(k * ly * n2));
    }
  }
  if (jenis === "linear") {
    hasil.main.d = spek.D;
    hasil.main.kg = hasil.main.len * wBar(spek.D);
    hasil.stir.d = spek.ds;
    hasil.stir.kg = spek.ds > 0 ? hasil.stir.len * wBar(spek.ds) : 0;
  } else {
    hasil.mesh.d = spek.D;
    hasil.mesh.kg = hasil.mesh.len * wBar(spek.D);
  }
  const urutPos = new Intl.Collator("id");
  hasil.cut = [...potong.values()].sort((a, b) => urutPos.compare(a.pos, b.pos) || b.d - a.d || b.len - a.len);
  return hasil;
}
