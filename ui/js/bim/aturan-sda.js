// Rules of water-resources works for IFC models of canals, weirs, gates,
// embankments and coastal works. The working method of an excavation or fill,
// the mortar type, the concrete grade, the armour unit, the gate and the pile
// kind are read only from names and materials: where a name does not say, the
// category says "belum dikenali" or "pilih AHSP" and the user chooses.
// Quantities are measured as in the road rules.

import {
  IGNORED, cleanType, ovKey, applyOverrides, qValue, dimOfUnit, DEFAULT_KIND, section, KINDS as KINDS_JALAN, KIND_DIM as DIM_JALAN,
  grupBagian, rencanaRab,
} from "./aturan-jalan.js";
import { elemenNyata, nilaiGrup, pembuatTurunan, urutanKerja } from "./turunan.js";

export { IGNORED, cleanType, ovKey, applyOverrides, qValue, dimOfUnit, DEFAULT_KIND, section };

const HANYA_ASPAL = new Set(["vol_kg", "bot_prime", "bot_tack"]);
export const KINDS = Object.fromEntries(Object.entries(KINDS_JALAN).filter(([k]) => !HANYA_ASPAL.has(k)));
export const KIND_DIM = Object.fromEntries(Object.keys(KINDS).map((k) => [k, DIM_JALAN[k]]));

export const MAT_BETON = /beton|concrete|cement|semen|\bcor\b|\brc\b|fc'?\s?\d/i;
export const MAT_BATU = /batu|stone|masonry|pasangan|riprap|rock/i;

export const KNOWN_NO_RECIPE = ["Permukaan tanah (tidak dihitung)", IGNORED];
export const pipeCode = () => null;
export const concreteCode = (kode) => kode;
export const isRebarCode = (k) => k === "CK.2.2.1.1.2" || k === "CK.2.2.1.1.1";
export const rebarType = () => null;
export const rebarDefault = () => null;
export const rebarCode = () => "CK.2.2.1.1.2";
const KOSONG = () => ({ d: 0, kg: 0, len: 0 });
export const rebarCalc = (_elements, _kat, spek) => ({ main: KOSONG(), stir: KOSONG(), mesh: KOSONG(), cut: [], vol: 0, missing: 0, spec: spek });

// ---------------------------------------------------------------- readers of names

export function caraKerja(t) {
  if (/manual|tangan|padat karya/.test(t)) return "manual";
  if (/mekanis|excavator|ekskavator|backhoe|alat berat|dozer|mechan/.test(t)) return "mekanis";
  return null;
}

const K_KE_FC = 0.083;
export function fcOf(t) {
  const m = t.match(/f'?c'?\s*=?\s*(\d{2})(?:[.,]\d)?\s*(?:mpa)?/i);
  if (m) return Number(m[1]);
  const k = t.match(/\bk[- ]?(\d{3})\b/i);
  return k ? Math.round(Number(k[1]) * K_KE_FC) : 0;
}

const tipeMortar = (t) => t.match(/(?:mortar|tipe|type)\s*([msno])\b/i)?.[1].toUpperCase() ?? null;

function pasanganBatu(t) {
  if (/bronjong|gabion/.test(t)) return "Bronjong";
  if (/kosong|dry|riprap|tanpa mortar/.test(t)) return "Pasangan batu kosong";
  const x = tipeMortar(t);
  return x ? "Pasangan batu mortar tipe " + x : "Pasangan batu (tipe mortar belum dikenali)";
}

const MUTU = [10, 15, 20, 25];
function betonDari(t, bentuk) {
  const fc = fcOf(t);
  return MUTU.includes(fc) ? bentuk + " fc' " + fc + " MPa" : bentuk + " (mutu belum dikenali)";
}

function armor(t) {
  const r = t.match(/(\d+(?:[.,]\d+)?)\s*(?:-|–|s\.?d\.?)\s*(\d+(?:[.,]\d+)?)\s*kg/);
  if (r) {
    const bawah = Number(r[1].replace(",", "."));
    if (bawah < 3) return "Pasangan batu 1–3 kg";
    if (bawah < 5) return "Pasangan batu 3–5 kg";
    if (bawah < 10) return "Pasangan batu 5–10 kg";
  }
  if (t.includes("kubus")) {
    const uk = t.match(/\b(\d{2})\s*cm/)?.[1];
    if (uk) {
      if (uk === "30") return "Armor kubus beton 30 cm";
      if (uk === "40") return "Armor kubus beton 40 cm";
      if (uk === "60") return /rongga|hollow/.test(t) ? "Armor kubus beton 60 cm berongga" : "Armor kubus beton 60 cm masif";
      return null;
    }
  }
  if (/blok beton|concrete block/.test(t)) {
    const b = t.match(/0[.,]([45])\s*ton/)?.[1];
    if (b) return "Armor blok beton 0," + b + " ton";
  }
  return null;
}

function lapisPantai(t, p) {
  if (p === "ARMOUR" || /armou?r|lapis lindung|primary layer/.test(t)) return armor(t) ?? "Lapis armor (jenis belum dikenali)";
  if (p === "PROTECTION" || /pelindung kaki|toe|kaki/.test(t)) return armor(t) ?? "Pelindung kaki (jenis belum dikenali)";
  if (p === "FILTER" || /filter|underlayer|lapis bawah/.test(t)) return "Lapis filter (pilih AHSP)";
  if (p === "CORE" || /\bcore\b|inti|quarry run/.test(t)) return "Inti pemecah gelombang (pilih AHSP)";
  if (/bronjong|gabion/.test(t)) return "Bronjong";
  if (MAT_BATU.test(t)) return pasanganBatu(t);
  return "Lapis (jenis belum dikenali)";
}

const tiang = (t) => (/cerucuk|bambu|dolken|galam|kayu|timber|wood/.test(t) ? "Cerucuk bambu/kayu" : "Tiang (jenis belum dikenali)");

function pintu(t) {
  if (/angkat|lift/.test(t)) return "Pintu angkat";
  if (/sorong|slide|sluice/.test(t)) {
    if (/kayu|wood|timber/.test(t)) return "Pintu sorong kayu";
    if (/baja|steel/.test(t)) return "Pintu sorong baja";
  }
  return null;
}
const PINTU_TAK_DIKENAL = "Pintu air (jenis belum dikenali)";

function galian(t, p = "") {
  if (p === "TOPSOILREMOVAL" || /topsoil|pengupasan|striping|clearing|pembersihan/.test(t)) return "Pembersihan dan pengupasan lahan";
  const c = caraKerja(t);
  return c === "manual" ? "Galian tanah manual" : c === "mekanis" ? "Galian tanah mekanis" : "Galian tanah (cara belum dikenali)";
}
function timbunan(t) {
  const c = caraKerja(t);
  return c === "manual" ? "Timbunan manual" : c === "mekanis" ? "Timbunan mekanis" : "Timbunan (cara belum dikenali)";
}

// ---------------------------------------------------------------- categories

const LAIN = new Set(["IfcBuildingElementProxy", "IfcCivilElement", "IfcElementAssembly", "IfcGeotechnicalElement", "IfcGeotechnicalStratum"]);

export function categoryOf(el) {
  const c = el.cls ?? "";
  const p = (el.pdt ?? "").toUpperCase();
  const t = ((el.name ?? "") + " " + (el.type ?? "")).toLowerCase();
  const m = (el.mat ?? "").toLowerCase();
  const all = t + " " + m;
  const batuBukanBeton = MAT_BATU.test(all) && !MAT_BETON.test(m);
  switch (c) {
    case "IfcEarthworksCut":
      return galian(t, p);
    case "IfcEarthworksFill":
      return timbunan(t);
    case "IfcReinforcedSoil":
      return "Geotekstil";
    case "IfcCourse":
      return lapisPantai(all, p);
    case "IfcPile":
    case "IfcDeepFoundation":
      return tiang(all);
    case "IfcFooting":
      return batuBukanBeton ? pasanganBatu(all) : betonDari(all, "Fondasi beton");
    case "IfcWall":
    case "IfcWallStandardCase":
      return batuBukanBeton ? pasanganBatu(all) : betonDari(all, "Dinding beton");
    case "IfcSlab":
      if (/lantai kerja|lean|blinding/.test(t)) return "Lantai kerja beton";
      return batuBukanBeton ? pasanganBatu(all) : betonDari(all, "Pelat beton");
    case "IfcReinforcingBar":
    case "IfcReinforcingMesh":
      return "Baja tulangan (dimodelkan)";
    case "IfcPipeSegment":
    case "IfcFlowSegment":
      return "Pipa";
    case "IfcValve":
    case "IfcDamper":
      return pintu(all) ?? PINTU_TAK_DIKENAL;
    default:
      return LAIN.has(c) ? "Elemen lain" : c.replace(/^Ifc/, "");
  }
}

const DIKLAS_ULANG = new Set([
  "IfcBuildingElementProxy", "IfcCivilElement", "IfcElementAssembly", "IfcGeotechnicalElement", "IfcWall", "IfcSlab", "IfcFooting",
  "IfcCourse", "IfcMember", "IfcPlate", "IfcDoor",
]);

const PERAN_LAPIS = new Set(["ARMOUR", "PROTECTION", "FILTER", "CORE"]);

function refineSatu(el) {
  const c = el.cls;
  const t = ((el.name ?? "") + " " + (el.type ?? "")).toLowerCase();
  const m = (el.mat ?? "").toLowerCase();
  const all = t + " " + m;
  if (/terrain|existing ground|tanah asli|topografi|\btin\b|permukaan tanah/.test(t) && !(el.g?.V > 0)) return "Permukaan tanah (tidak dihitung)";
  if (c === "IfcElementAssembly" && !el.g && !el.q?.length) {
    el.skip = true;
    return null;
  }
  if (!DIKLAS_ULANG.has(c)) return null;
  if (/pintu|gate|sluice/.test(t)) return pintu(all) ?? PINTU_TAK_DIKENAL;
  if (/bronjong|gabion/.test(t)) return "Bronjong";
  if (/geotekstil|geotextile/.test(t)) return "Geotekstil";
  if (/armou?r|pelindung kaki|\btoe\b/.test(t)) return lapisPantai(all, "");
  if (/galian|excavat|\bcut\b/.test(t)) return galian(t);
  if (/timbunan|tanggul|urugan|urukan|embankment|\bfill\b/.test(t)) return timbunan(t);
  // A course whose type names its role (armour, toe, filter, core) stays what the type says.
  if (c === "IfcCourse" && PERAN_LAPIS.has((el.pdt ?? "").toUpperCase())) return null;
  if (/lantai kerja|blinding|lean/.test(t)) return "Lantai kerja beton";
  if (/pasangan|masonry|batu kali|batu belah|riprap/.test(all) && !MAT_BETON.test(m)) return pasanganBatu(all);
  if (MAT_BETON.test(all)) {
    const bentuk = c === "IfcSlab" || /lantai|pelat|slab/.test(t) ? "Pelat beton" : c === "IfcFooting" || /fondasi|footing|pondasi/.test(t) ? "Fondasi beton" : "Dinding beton";
    return betonDari(all, bentuk);
  }
  return null;
}

export function refine(elements) {
  for (const el of elements) {
    if (el.sx) continue;
    if (el.kat0 === undefined) el.kat0 = el.kat;
    else el.kat = el.kat0;
    const k = refineSatu(el);
    if (k) el.kat = k;
  }
}

// ---------------------------------------------------------------- recipes

const r = (a, q, f = 1, note = "") => ({ a, q, f, note });
const KODE_BETON = { 10: "A.1.03.1a.1", 15: "A.1.03.1a.2", 20: "A.1.03.1b.1", 25: "A.1.03.1b.2" };
const resepBeton = (g) => [
  r(KODE_BETON[g], "vol", 1, "beton fc' " + g + " MPa manual (Lampiran IV hlm. 609: manual bukan untuk struktur utama)"),
  r("CK.2.2.1.1.2", "vol", 0, "rasio besi kg/m³ — ISI dari gambar tulangan (faktor 0 = belum diisi)"),
];
const BENTUK_BETON = ["Dinding beton", "Pelat beton", "Fondasi beton"];
const BEDA_TINGGI = ", beda tinggi 0–1 m — ganti varian beda tinggi bila lebih tinggi";

export const RECIPES = {
  "Pembersihan dan pengupasan lahan": [r("A.1.01.a.1", "area", 1, "luas denah dari model")],
  "Galian tanah manual": [r("CK.1.2.1.1.3", "vol", 1, "galian manual s.d. 1 m, volume > 2.000 m³ — kode menyesuaikan kedalaman & volume dari model")],
  "Galian tanah mekanis": [r("A.3.01.1c.1", "vol", 1, "galian excavator kedalaman 0 s.d. < 2,6 m — kode menyesuaikan kedalaman dari model")],
  "Timbunan manual": [r("CK.1.3.1.4", "vol", 1, "urukan tanah tanpa pemadatan, manual"), r("CK.1.3.2.1", "vol", 1, "pemadatan per 20 cm dengan timbris")],
  "Timbunan mekanis": [
    r("A.3.02.1h", "vol", 1, "timbunan dari bekas galian dengan alat berat, tanpa pemadatan — ganti bila bahan dari borrow area"),
    r("A.3.02.1d.2", "vol", 1, "penghamparan, perataan & pemadatan (standar proctor)"),
  ],
  Geotekstil: [r("A.1.02.5b.1", "area", 1, "geotekstil tipis 100–400 g/m² manual — sesuaikan berat geotekstil")],
  ...Object.fromEntries(["M", "S", "N", "O"].map((x, i) => ["Pasangan batu mortar tipe " + x, [r("A.3.11.1a." + (i + 1) + ".a", "vol", 1, "mortar tipe " + x + BEDA_TINGGI)]])),
  "Pasangan batu kosong": [r("A.1.02.4a.1.a", "vol", 1, "teratur & padat, beda tinggi 0–1 m")],
  Bronjong: [r("A.1.02.4b.1.a.1", "vol", 1, "kawat galvanis heksagonal 80 × 100 mm, beda tinggi 0–1 m — sesuaikan tipe & beda tinggi")],
  "Lantai kerja beton": [r("A.1.03.1a.1", "vol", 1, "beton fc' 10 MPa manual")],
  ...Object.fromEntries(MUTU.flatMap((g) => BENTUK_BETON.map((b) => [b + " fc' " + g + " MPa", resepBeton(g)]))),
  "Baja tulangan (dimodelkan)": [r("CK.2.2.1.1.2", "wt", 1, "tulangan yang digambar di model (bila dipakai, kosongkan rasio pada beton)")],
  "Cerucuk bambu/kayu": [r("A.2.05.1a.2", "len", 1, "penetrasi cerucuk dolken/bambu/kayu ∅ 8–10 cm (semi mekanis) — sesuaikan cara pemancangan")],
  // Gates (A.3.10.1.a–c) have no recipe: the library leaves those tables out, a printed
  // equipment line being lost, so a gate is flagged to be priced as the project's own analysis.
  "Pasangan batu 1–3 kg": [r("A.1.07.5.a", "vol")],
  "Pasangan batu 3–5 kg": [r("A.1.07.5.b", "vol")],
  "Pasangan batu 5–10 kg": [r("A.1.07.5.c", "vol")],
  "Armor kubus beton 30 cm": [r("A.1.07.4.a", "vol")],
  "Armor kubus beton 40 cm": [r("A.1.07.4.b", "vol")],
  "Armor kubus beton 60 cm masif": [r("A.1.07.4.c", "vol")],
  "Armor kubus beton 60 cm berongga": [r("A.1.07.4.d", "vol")],
  "Armor blok beton 0,4 ton": [r("A.1.07.4.g", "vol")],
  "Armor blok beton 0,5 ton": [r("A.1.07.4.h", "vol")],
  "Pembersihan lahan (turunan)": [r("A.1.01.a.1", "area", 1, "denah galian/timbunan/bangunan dari model (estimasi)")],
  "Bekisting dinding beton (turunan)": [r("A.1.03.2f.1", "area", 1, "luas sisi tegak dinding beton dari model")],
  "Bekisting fondasi beton (turunan)": [r("A.1.03.2g.1", "area", 1, "luas sisi tegak fondasi beton dari model")],
};

// ---------------------------------------------------------------- excavation by depth and volume

const dua = (x) => String(Math.round(x * 100) / 100).replace(".", ",");
const KEDALAMAN_MEKANIS = [[2.6, "A.3.01.1c.1", "0 – < 2,6"], [5, "A.3.01.1c.2", "2,6 – < 5"], [Infinity, "A.3.01.1c.3", "5 – 6,6"]];
const JANGKAUAN_MEKANIS = 6.6; // m

function galianManual(dalam, vol) {
  if (dalam <= 1) {
    const [kode, v] = vol > 2000 ? ["CK.1.2.1.1.3", "> 2.000"] : vol > 200 ? ["CK.1.2.1.1.2", "200–2.000"] : ["CK.1.2.1.1.1", "≤ 200"];
    return [kode, "s.d. 1 m, volume " + v + " m³"];
  }
  const besar = vol > 200;
  const v = besar ? "> 200" : "≤ 200";
  if (dalam <= 2) return [besar ? "CK.1.2.1.1.5" : "CK.1.2.1.1.4", "> 1–2 m, volume " + v + " m³"];
  const tambah = dalam > 3 ? " — kedalaman > 3 m: tambahkan CK.1.2.1.1.8 per tambahan 1 m" : "";
  return [besar ? "CK.1.2.1.1.7" : "CK.1.2.1.1.6", "> 2–3 m, volume " + v + " m³" + tambah];
}

// The excavation code for the depth and volume the model gives, or null.
export function sizeRecipe(g, perId) {
  if (g.kat !== "Galian tanah manual" && g.kat !== "Galian tanah mekanis") return null;
  const el = g.ids.map((id) => perId.get(id)).filter((e) => e?.g);
  if (!el.length) return null;
  const dalam = Math.max(...el.map((e) => e.g.dy));
  const vol = el.reduce((s, e) => s + (e.g.V ?? 0), 0);
  const dariModel = " (dalam " + dua(dalam) + " m dari model)";
  if (g.kat === "Galian tanah manual") {
    const [kode, uraian] = galianManual(dalam, vol);
    return [r(kode, "vol", 1, "galian manual " + uraian + dariModel)];
  }
  const [, kode, rentang] = KEDALAMAN_MEKANIS.find(([batas]) => dalam < batas);
  const lebih = dalam > JANGKAUAN_MEKANIS ? " — melebihi jangkauan AHSP, periksa" : "";
  return [r(kode, "vol", 1, "galian excavator kedalaman " + rentang + " m" + dariModel + lebih)];
}

// ---------------------------------------------------------------- sections and groups

export const SECTIONS = {
  persiapan: ["Pekerjaan Persiapan", null, 10],
  tanah: ["Pekerjaan Tanah", null, 30],
  pancang: ["Pekerjaan Pemancangan", null, 40],
  pasangan: ["Pekerjaan Pasangan", null, 50],
  beton: ["Pekerjaan Beton", null, 60],
  pintu: ["Pekerjaan Pintu Air dan Hidromekanik", null, 70],
  pantai: ["Pekerjaan Pantai", null, 80],
  lain: ["Pekerjaan Lain-lain", null, 90],
};

const URUT_KERJA = [
  "Pembersihan lahan (turunan)", "Pembersihan dan pengupasan lahan", "Galian tanah manual", "Galian tanah mekanis",
  "Galian tanah (cara belum dikenali)", "Timbunan manual", "Timbunan mekanis", "Timbunan (cara belum dikenali)", "Geotekstil",
  "Cerucuk bambu/kayu", "Tiang (jenis belum dikenali)", "Lantai kerja beton", "Pasangan batu kosong", "Pasangan batu mortar tipe M",
  "Pasangan batu mortar tipe S", "Pasangan batu mortar tipe N", "Pasangan batu mortar tipe O", "Pasangan batu (tipe mortar belum dikenali)",
  "Bronjong", ...MUTU.map((g) => "Fondasi beton fc' " + g + " MPa"), "Bekisting fondasi beton (turunan)",
  ...MUTU.map((g) => "Dinding beton fc' " + g + " MPa"), "Bekisting dinding beton (turunan)", ...MUTU.map((g) => "Pelat beton fc' " + g + " MPa"),
  "Baja tulangan (dimodelkan)", "Pintu angkat", "Pintu sorong kayu", "Pintu sorong baja", PINTU_TAK_DIKENAL,
  "Inti pemecah gelombang (pilih AHSP)", "Lapis filter (pilih AHSP)", "Pasangan batu 1–3 kg", "Pasangan batu 3–5 kg", "Pasangan batu 5–10 kg",
  "Armor kubus beton 30 cm", "Armor kubus beton 40 cm", "Armor kubus beton 60 cm masif", "Armor kubus beton 60 cm berongga",
  "Armor blok beton 0,4 ton", "Armor blok beton 0,5 ton", "Lapis armor (jenis belum dikenali)", "Pelindung kaki (jenis belum dikenali)",
];
const KERJA = urutanKerja(URUT_KERJA);
export const katRank = KERJA.katRank;

const diawali = (k, daftar) => daftar.some((d) => k.startsWith(d));
export function sectionOf(k) {
  if (k.startsWith("Pembersihan")) return "persiapan";
  if (diawali(k, ["Galian", "Timbunan", "Geotekstil"])) return "tanah";
  if (diawali(k, ["Cerucuk", "Tiang"])) return "pancang";
  if (diawali(k, ["Pasangan batu mortar", "Pasangan batu kosong", "Pasangan batu (", "Bronjong"])) return "pasangan";
  if (diawali(k, ["Lantai kerja", "Dinding beton", "Pelat beton", "Fondasi beton", "Baja tulangan", "Bekisting"])) return "beton";
  if (k.startsWith("Pintu")) return "pintu";
  if (/^Pasangan batu \d/.test(k) || diawali(k, ["Armor", "Lapis armor", "Pelindung kaki", "Lapis filter", "Inti"])) return "pantai";
  return "lain";
}

export function sectionOfBag(nama) {
  const n = String(nama ?? "").toLowerCase();
  for (const [k, [s]] of Object.entries(SECTIONS)) if (n.startsWith(s.toLowerCase())) return k;
  return null;
}

export function buildGroups(elements, storeys) {
  return grupBagian(elements, storeys, {
    bidang: [],
    urut: (a, b) => SECTIONS[sectionOf(a.kat)][2] - SECTIONS[sectionOf(b.kat)][2] || katRank(a.kat) - katRank(b.kat),
  });
}

export const groupValue = (g, perId, kind) => nilaiGrup(g, perId, kind, qValue);
export const rabPlan = (groups) => rencanaRab(groups, { sections: SECTIONS, bagianDari: sectionOf, peringkat: katRank });

// ---------------------------------------------------------------- validation

export function validate(elements, storeys) {
  const nama = new Map(storeys.map((s) => [s.id, s.name]));
  const hasil = [];
  const umum = (lv, m, s) => hasil.push({ id: null, gid: "", kat: "(seluruh model)", name: "", storey: "", lv, m, s });
  const temuan = (el, lv, m, s) => hasil.push({ id: el.id, gid: el.gid ?? "", kat: el.kat, name: el.name ?? "", storey: nama.get(el.storey) ?? "", lv, m, s });
  const nyata = elements.filter((e) => !e.sx);
  if (nyata.length && !nyata.some((e) => e.q?.length))
    umum("warn", "Model tidak memiliki base quantities — kuantitas " + nyata.filter((e) => !e.skip).length + " elemen dihitung dari geometri 3D",
      "Volume dari geometri tertutup akurat. Untuk panjang/lebar resmi, ekspor IFC dengan base quantities.");
  if (!storeys.length)
    umum("info", "Model tidak memiliki bagian fasilitas (IfcFacilityPart/IfcMarinePart)", "Tidak wajib. Bila ada, elemen dikelompokkan per ruas saluran / bangunan.");
  for (const el of nyata) {
    if (el.skip) continue;
    if (!el.g && !el.q?.length) temuan(el, "bad", "Tidak ada base quantities dan tidak ada geometri", "Periksa elemen di software model; ekspor ulang dengan base quantities.");
    if (el.g?.open)
      temuan(el, diawali(el.kat, ["Galian", "Timbunan", "Pasangan", "Bronjong"]) ? "bad" : "warn",
        "Geometri tidak tertutup rapat (permukaan, bukan benda padat) — volume geometri tidak andal",
        "Ekspor galian/timbunan/pasangan sebagai solid atau sertakan base quantities.");
    if (/belum dikenali|pilih AHSP/.test(el.kat))
      temuan(el, "warn", "Belum bisa dipetakan ke AHSP: " + el.kat,
        'Beri nama tipe yang jelas (mis. "galian manual", "pasangan batu mortar tipe N", "beton fc\' 20", "armor batu 5-10 kg") atau pilih Kategori di BOQ.');
  }
  return hasil;
}

// ---------------------------------------------------------------- derived works

export function derivedElements(elements) {
  const nyata = elemenNyata(elements);
  const buat = pembuatTurunan();
  const jumlah = (awal, f) => nyata.filter((e) => diawali(e.kat, awal)).reduce((s, e) => s + f(e.g), 0);
  if (!nyata.some((e) => e.kat === "Pembersihan dan pengupasan lahan"))
    buat.tambah("Pembersihan lahan (turunan)", "Denah galian, timbunan, dan fondasi dari model", "A",
      jumlah(["Galian", "Timbunan", "Fondasi beton"], (g) => Math.max(g.At || 0, g.Ab || 0)));
  buat.tambah("Bekisting dinding beton (turunan)", "Sisi tegak dinding beton", "A", jumlah(["Dinding beton"], (g) => g.As || 0));
  buat.tambah("Bekisting fondasi beton (turunan)", "Sisi tegak fondasi beton", "A", jumlah(["Fondasi beton"], (g) => g.As || 0));
  return buat.hasil;
}

// ---------------------------------------------------------------- choices

export function categoryChoices() {
  return KERJA.pilihan(RECIPES, (k) => k.endsWith("(turunan)")).concat(["Elemen lain"]);
}

