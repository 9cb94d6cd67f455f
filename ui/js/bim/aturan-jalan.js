// Rules of road works for IFC models of roads and bridges: categories of
// IFC 4.3 road and bridge classes and of named proxies, pavement layer order,
// quantities, the pay items of the general specification's divisions, groups,
// RAB placement, validation, derived earthworks and detailed rebar. Where a
// name does not say what a layer or pile is, the category says so ("belum
// dikenali") and carries no recipe: these rules do not guess.

import { IGNORED, cleanType, ovKey, applyOverrides } from "./aturan-gedung.js";
import { elemenNyata, hitungTulangan, kumpulkanGrup, nilaiGrup, pembuatTurunan, penampangAnggota, urutanKerja } from "./turunan.js";

export { IGNORED, cleanType, ovKey, applyOverrides };

export const MAT_BETON = /beton|concrete|cement|semen|\bcor\b|\brc\b|\bpc\b|fc'?\s?\d/i;
export const MAT_BAJA = /baja|steel|stahl|\bwf\b|wide flange|galvan/i;
export const MAT_ASPAL = /aspal|asphalt|bitum|ac[- ]?wc|ac[- ]?bc|hrs|laston|lataston|hma\b/i;
export const MAT_AGR = /agregat|aggregate|kelas [abcs]\b|class [abcs]\b|granular|lpa|lpb|crushed|sirtu|gravel|kerikil/i;
export const MAT_BATU = /batu|stone|masonry|pasangan/i;

export const KNOWN_NO_RECIPE = ["Lansekap", "Permukaan tanah (tidak dihitung)", "Perabot jalan", IGNORED];
export const pipeCode = () => null;
export const isRebarCode = (k) => String(k).startsWith("7.3.(");

// Asphalt mixes: pay item, compacted density t/m³ (0: from the job-mix formula), minimum thickness m.
const CAMPURAN = {
  "Laston AC-WC": ["6.3.(4a1)", 2.315, 0.04],
  "Laston AC-BC": ["6.3.(5a1)", 2.3, 0.06],
  "Laston AC-Base": ["6.3.(6a1)", 0, 0.075],
  "Lataston HRS-WC": ["6.3.(3a)", 2.225, 0.03],
  "Lataston HRS-Base": ["6.3.(3b)", 2.275, 0.035],
  SMA: ["6.3.(1a1)", 0, 0],
};
const campuran = (k) => Object.hasOwn(CAMPURAN, k);
const LAPIS_KAKU = new Set(["Lantai jembatan", "Pelat injak", "Perkerasan beton semen", "Lapis fondasi beton kurus"]);
const ALAS_JEMBATAN = new Set(["Lantai jembatan", "Pelat injak"]);

// ---------------------------------------------------------------- kinds by name

const POLA_PERKERASAN = [
  [/ac[- ]?wc|wearing|lapis aus|surface course|\bpave ?1\b|laston lapis aus/, "Laston AC-WC"],
  [/ac[- ]?bc|binder|lapis antara|\bpave ?2\b/, "Laston AC-BC"],
  [/ac[- ]?base|asphalt base|asphaltic base|laston lapis fondasi|atb\b/, "Laston AC-Base"],
  [/hrs[- ]?wc|lataston lapis aus/, "Lataston HRS-WC"],
  [/hrs[- ]?base|lataston lapis fondasi/, "Lataston HRS-Base"],
  [/\bsma\b|stone matrix/, "SMA"],
  [/lean|beton kurus|\blc\b|wlc|lapis fondasi bawah beton/, "Lapis fondasi beton kurus"],
];
const POLA_PERKERASAN_2 = [
  [/\bctb\b|cement treated|agregat semen/, "Lapis fondasi agregat semen (CTB)"],
  [/stabilisasi|soil cement|tanah semen/, "Stabilisasi tanah semen"],
  [/kelas s\b|class s\b|bahu|shoulder/, "Lapis fondasi agregat kelas S (bahu)"],
  [/lpb|kelas b\b|class b\b|sub ?base|agregat b\b|subbase/, "Lapis fondasi agregat kelas B"],
  [/kelas c\b|class c\b/, "Lapis fondasi agregat kelas C"],
  [/lpa|kelas a\b|class a\b|agregat a\b|aggregate base|base course/, "Lapis fondasi agregat kelas A"],
  [/kerikil|gravel|tanpa penutup|lapis permukaan agregat/, "Lapis agregat tanpa penutup aspal"],
];
const POLA_KAKU = /rigid|beton semen|perkerasan kaku|\bpcc\b|concrete pavement|jpcp|\bfs ?4|fs ?3/;

// The pavement kind a text names, or null.
export function jenisPerkerasan(t, p = "") {
  for (const [re, k] of POLA_PERKERASAN) if (re.test(t)) return k;
  if (POLA_KAKU.test(t) || p === "RIGID") return "Perkerasan beton semen";
  for (const [re, k] of POLA_PERKERASAN_2) if (re.test(t)) return k;
  if (MAT_ASPAL.test(t)) return "Lapis beraspal (jenis belum dikenali)";
  if (MAT_AGR.test(t)) return "Lapis agregat (kelas belum dikenali)";
  return null;
}

function jenisTiang(t, m, p = "") {
  if (/sumuran|caisson/.test(t)) return "Fondasi sumuran";
  if (/cerucuk|kayu|timber|wood/.test(t + " " + m)) return "Cerucuk / tiang kayu";
  if (p === "BORED" || /bor(ed)?\b|tiang bor|bore ?pile|drilled|cast in situ/.test(t)) return "Tiang bor beton";
  if (MAT_BAJA.test(m + " " + t) || /pipe pile|tiang baja/.test(t)) return "Tiang pancang baja";
  if (/spun|pratekan|prestress|\bphc\b|bundar|round/.test(t)) return "Tiang pancang beton pratekan";
  if (/persegi|square|40 ?x ?40|beton bertulang/.test(t)) return "Tiang pancang beton bertulang";
  return "Tiang (jenis belum dikenali)";
}

function jenisGorong(t, m) {
  if (/kotak|box/.test(t)) return "Gorong-gorong kotak";
  if (/baja|steel|armco|corrugat|bergelombang/.test(t + " " + m)) return "Gorong-gorong pipa baja bergelombang";
  return "Gorong-gorong pipa beton";
}

// ---------------------------------------------------------------- first category

const LAIN = new Set(["IfcBuildingElementProxy", "IfcCivilElement", "IfcElementAssembly", "IfcGeotechnicalElement", "IfcGeotechnicalStratum"]);

export function categoryOf(el) {
  const c = el.cls ?? "";
  const p = (el.pdt ?? "").toUpperCase();
  const t = ((el.name ?? "") + " " + (el.type ?? "")).toLowerCase();
  const m = el.mat ?? "";
  const tm = (t + " " + m).toLowerCase();
  const baja = MAT_BAJA.test(m + " " + t);
  const batuBukanBeton = MAT_BATU.test(m + " " + t) && !MAT_BETON.test(m);
  switch (c) {
    case "IfcCourse":
    case "IfcPavement":
      return jenisPerkerasan(tm, p) ?? "Lapis perkerasan (belum dikenali)";
    case "IfcKerb":
      return "Kereb";
    case "IfcEarthworksCut":
      if (p === "PAVEMENTMILLING" || /milling|garuk|cold mill/.test(t)) return "Galian perkerasan beraspal";
      if (p === "TOPSOILREMOVAL" || /topsoil|pengupasan|clearing/.test(t)) return "Pembersihan dan pengupasan lahan";
      if (p === "TRENCH" || /struktur|structure|pondasi|foundation|trench/.test(t)) return "Galian struktur";
      return /batu|rock/.test(t) ? "Galian batu" : "Galian biasa";
    case "IfcEarthworksFill":
      if (p === "SUBGRADEBED" || /penyiapan|subgrade ?bed|badan jalan/.test(t)) return "Penyiapan badan jalan";
      if (p === "BACKFILL" || /granular|berbutir|backfill/.test(t)) return "Timbunan berbutir (granular backfill)";
      if (p === "SUBGRADE" || /pilihan|selected|select/.test(t)) return "Timbunan pilihan";
      return "Timbunan biasa";
    case "IfcReinforcedSoil":
      return "Geotekstil / perkuatan tanah";
    case "IfcPile":
    case "IfcDeepFoundation":
      return jenisTiang(t, m.toLowerCase(), p);
    case "IfcCaissonFoundation":
      return "Fondasi sumuran";
    case "IfcFooting":
      if (p === "PILE_CAP" || /pile ?cap|poer|balok fondasi/.test(t)) return "Pile cap / balok fondasi";
      if (p === "CAISSON_FOUNDATION" || /sumuran|caisson/.test(t)) return "Fondasi sumuran";
      return "Pile cap / balok fondasi";
    case "IfcBearing":
      if (p === "POT" || t.includes("pot") || /spher|sferis/.test(t) || p === "SPHERICAL") return "Landasan pot";
      return /strip|karet strip/.test(t) ? "Landasan karet strip" : "Landasan elastomer";
    case "IfcTendon":
    case "IfcTendonAnchor":
      return "Baja prategang (tendon)";
    case "IfcReinforcingBar":
    case "IfcReinforcingMesh":
      return "Baja tulangan (dimodelkan)";
    case "IfcBeam":
      if (p === "GIRDER_SEGMENT" || /girder|gelagar|pci\b|i-?girder|u-?girder|box girder|bulb/.test(t))
        return baja ? "Gelagar baja" : "Gelagar beton pratekan";
      if (p === "PIERCAP" || /pier ?head|pier ?cap|kepala pilar|balok kepala/.test(t)) return "Balok kepala pilar";
      if (p === "DIAPHRAGM" || /diafragma|diaphragm|cross ?beam/.test(t)) return "Diafragma";
      if (/pile ?cap|balok fondasi|poer/.test(t)) return "Pile cap / balok fondasi";
      return baja ? "Struktur baja" : "Beton struktur lain";
    case "IfcColumn":
      return baja ? "Struktur baja" : "Kolom / dinding pilar";
    case "IfcWall":
    case "IfcWallStandardCase":
      if (p === "RETAININGWALL" || /penahan|retaining|\bdpt\b/.test(t)) return batuBukanBeton ? "Pasangan batu" : "Dinding penahan tanah beton";
      if (p === "PARAPET" || /parapet|sandaran/.test(t)) return "Sandaran (railing)";
      if (/sayap|wing/.test(t)) return "Dinding sayap";
      if (/abutment|kepala jembatan/.test(t)) return "Kepala jembatan (abutment)";
      if (/pilar|pier/.test(t)) return "Kolom / dinding pilar";
      return batuBukanBeton ? "Pasangan batu" : "Beton struktur lain";
    case "IfcSlab": {
      if (p === "APPROACH_SLAB" || /pelat injak|approach/.test(t)) return "Pelat injak";
      if (p === "SIDEWALK" || /trotoar|sidewalk|footpath/.test(t)) return "Trotoar";
      const k = p === "PAVING" || p === "WEARING" ? jenisPerkerasan(tm, p) : null;
      if (k) return k;
      return /lantai kerja|lean|blinding/.test(t) ? "Lantai kerja" : "Lantai jembatan";
    }
    case "IfcRailing":
      return p === "GUARDRAIL" || /guard ?rail|w-?beam|thrie|pagar pengaman/.test(t) ? "Pagar pengaman (guardrail)" : "Sandaran (railing)";
    case "IfcSign":
      return t.includes("papan nama jembatan") ? "Papan nama jembatan" : "Rambu lalu lintas";
    case "IfcSignal":
      return "Rambu lalu lintas";
    case "IfcSurfaceFeature":
      if (p.includes("MARK") || /marka|marking|stripe/.test(t)) return "Marka jalan";
      return p.includes("RUMBLE") || /rumble|penggaduh/.test(t) ? "Pita penggaduh" : "Marka jalan";
    case "IfcLightFixture":
    case "IfcLamp":
      return "Lampu PJU";
    case "IfcPipeSegment":
    case "IfcFlowSegment":
      if (p === "CULVERT" || /gorong|culvert/.test(t)) return jenisGorong(t, m.toLowerCase());
      if (/porous|perforat|berlubang|subdrain/.test(t)) return "Pipa drainase bawah permukaan";
      if (p === "GUTTER" || /saluran|gutter|ditch/.test(t)) return "Saluran U pracetak";
      return "Pipa drainase jembatan";
    case "IfcDistributionChamberElement":
      return "Catch basin / inlet";
    case "IfcPlate":
      return MAT_BAJA.test(m) ? "Struktur baja" : "Beton struktur lain";
    case "IfcMember":
      return baja || /rangka|truss/.test(t) ? "Struktur baja" : "Beton struktur lain";
    case "IfcFurnishingElement":
    case "IfcFurniture":
      return "Perabot jalan";
    default:
      return LAIN.has(c) ? "Elemen lain" : c.replace(/^Ifc/, "");
  }
}

// ---------------------------------------------------------------- second pass

const DIKLAS_ULANG = new Set([
  ...LAIN, "IfcSlab", "IfcCourse", "IfcPavement", "IfcBeam", "IfcMember", "IfcPlate", "IfcWall", "IfcFooting", "IfcColumn",
  "IfcCovering", "IfcFlowSegment", "IfcPipeSegment", "IfcRailing",
]);
const WADAH_KOSONG = new Set(["IfcElementAssembly", "IfcStair", "IfcRamp", "IfcRoof", "IfcPavement", "IfcBridgePart"]);
const KELAS_LAPIS = new Set(["IfcCourse", "IfcPavement", "IfcSlab", "IfcBuildingElementProxy", "IfcCivilElement", "IfcCovering"]);

// By name, most specific first; a rule is [pattern, category or function].
function aturanNama(nm, mt, all) {
  const batuBukanBeton = MAT_BATU.test(all) && !/beton|concrete/.test(all);
  const jembatan = nm.includes("jembatan");
  const daftar = [
    [/pelat injak|approach slab/, "Pelat injak"],
    [/siar muai|expansion ?joint|finger ?joint|asphaltic plug|strip ?seal|modular joint/, "Sambungan siar muai"],
    [/deck ?drain|cucuran/, "Deck drain"],
    [/landasan|bearing|elastomer|perletakan|\blrb\b/, () => (/pot|spher/.test(nm) ? "Landasan pot" : nm.includes("strip") ? "Landasan karet strip" : "Landasan elastomer")],
    [/papan nama jembatan/, "Papan nama jembatan"],
    [/guard ?rail|w-?beam|thrie|pagar pengaman/, "Pagar pengaman (guardrail)"],
    [/new jersey|concrete barrier|beton pemisah|median barrier/, "Beton pemisah jalur (barrier)"],
    [/sandaran|railing|handrail|parapet/, "Sandaran (railing)"],
    [/gorong|culvert/, () => jenisGorong(nm, mt)],
    [/catch ?basin|inlet|outlet|manhole|bak kontrol/, "Catch basin / inlet"],
    [/u-?ditch|saluran u|\bds[- ]?\d/, "Saluran U pracetak"],
    [/saluran|selokan|ditch|drainase|gutter|side drain/, () =>
      batuBukanBeton ? "Saluran pasangan batu" : /pracetak|precast/.test(nm) ? "Saluran U pracetak" : /beton|concrete/.test(all) ? "Saluran beton" : "Saluran pasangan batu"],
    [/subdrain|porous|perforat|berlubang/, "Pipa drainase bawah permukaan"],
    [/kereb|kerb|curb/, () => (jembatan ? "Trotoar jembatan / kereb beton" : "Kereb")],
    [/trotoar|sidewalk|footpath|pedestrian/, () => (jembatan ? "Trotoar jembatan / kereb beton" : "Trotoar")],
    [/marka|marking|\bstripe/, "Marka jalan"],
    [/patok ?(km|kilometer)|km ?post/, "Patok kilometer"],
    [/patok ?hm|hektometer/, "Patok hektometer"],
    [/delineator|patok pengarah|patok lalu lintas/, "Patok pengarah / delineator"],
    [/rumija/, () => (nm.includes("pagar") ? "Pagar RUMIJA" : "Patok RUMIJA")],
    [/rambu|\bsign\b|signage/, "Rambu lalu lintas"],
    [/\bpju\b|street ?light|lampu jalan/, "Lampu PJU"],
    [/bronjong|gabion/, "Bronjong"],
    [/riprap|rip-rap|batu kosong/, "Pasangan batu kosong (riprap)"],
    [/turap|sheet ?pile/, "Turap baja"],
    [/siklop|cyclop/, "Beton siklop"],
    [/lantai kerja|blinding/, () => (/perkerasan|pavement/.test(nm) ? null : "Lantai kerja")],
    [/tiang bor|bored|bore ?pile|drilled shaft/, "Tiang bor beton"],
    [/tiang pancang|spun pile|pc pile|\bpile\b(?! ?cap)/, () => jenisTiang(nm, mt)],
    [/sumuran|caisson/, "Fondasi sumuran"],
    [/pile ?cap|poer|balok fondasi|footing|fondasi telapak/, "Pile cap / balok fondasi"],
    [/pier ?head|pier ?cap|kepala pilar|balok kepala|crosshead|headstock/, "Balok kepala pilar"],
    [/abutment|kepala jembatan|\babut/, "Kepala jembatan (abutment)"],
    [/dinding sayap|wing ?wall/, "Dinding sayap"],
    [/pilar|pier|kolom jembatan/, "Kolom / dinding pilar"],
    [/diafragma|diaphragm|cross ?girder/, "Diafragma"],
    [/girder|gelagar|\bpci\b|\bpcu\b|i-?beam jembatan|box girder/, () => (MAT_BAJA.test(all) ? "Gelagar baja" : "Gelagar beton pratekan")],
    [/rangka baja|steel truss|truss/, "Struktur baja"],
    [/tendon|strand|prategang|prestress/, () => (/girder|gelagar/.test(nm) ? null : "Baja prategang (tendon)")],
    [/lantai jembatan|deck slab|bridge deck|\bdeck\b|pelat lantai/, "Lantai jembatan"],
    [/penahan tanah|retaining|\bdpt\b/, () => (batuBukanBeton ? "Pasangan batu" : "Dinding penahan tanah beton")],
    [/pasangan batu|stone masonry/, "Pasangan batu"],
    // Earthworks.
    [/milling|garukan|cold mill|scarif/, "Galian perkerasan beraspal"],
    [/topsoil|pengupasan|clearing|stripping/, "Pembersihan dan pengupasan lahan"],
    [/galian|\bcut\b|excavat/, () =>
      /struktur|structure|trench/.test(nm) ? "Galian struktur" : /batu|rock/.test(nm) ? "Galian batu" : /perkerasan berbutir|lpa lama/.test(nm) ? "Galian perkerasan berbutir" : "Galian biasa"],
    [/penyiapan badan|subgrade ?prep|subgrade ?bed|tanah dasar/, "Penyiapan badan jalan"],
    [/timbunan|embankment|\bfill\b|urugan/, () =>
      /pilihan|select/.test(nm) ? "Timbunan pilihan" : /berbutir|granular|backfill/.test(nm) ? "Timbunan berbutir (granular backfill)" : "Timbunan biasa"],
    [/geote(k|x)stil|geotextile|geogrid/, "Geotekstil / perkuatan tanah"],
  ];
  for (const [re, k] of daftar) {
    if (!re.test(nm)) continue;
    const hasil = typeof k === "function" ? k() : k;
    if (hasil) return hasil;
  }
  return null;
}

function refineSatu(el) {
  const c = el.cls;
  const nm = ((el.name ?? "") + " " + (el.type ?? "")).toLowerCase();
  const mt = (el.mat ?? "").toLowerCase();
  const all = nm + " " + mt;
  if (/\btree|pohon|tanaman|grass|rumput|planting|shrub/.test(nm)) return "Lansekap";
  if (/terrain|existing ground|eg surface|tanah asli|topografi|\btin\b|permukaan tanah/.test(nm) && !(el.g?.V > 0))
    return "Permukaan tanah (tidak dihitung)";
  if (!el.g && !el.q?.length && WADAH_KOSONG.has(c)) {
    el.skip = true;
    return null;
  }
  if (!DIKLAS_ULANG.has(c)) return null;
  if (c === "IfcCourse" || c === "IfcPavement") {
    const k = jenisPerkerasan(all, (el.pdt ?? "").toUpperCase());
    if (k) return k;
  }
  const k = aturanNama(nm, mt, all);
  if (k) return k;
  if (KELAS_LAPIS.has(c) || /pave|lapis|course|perkerasan|aspal|asphalt|agregat|aggregate|base/.test(nm)) return jenisPerkerasan(all);
  return null;
}

export function refine(elements) {
  for (const el of elements) {
    if (el.sx) continue;
    if (el.kat0 === undefined) el.kat0 = el.kat;
    else el.kat = el.kat0;
    delete el.under;
    delete el.lowest;
    delete el.onDeck;
    const k = refineSatu(el);
    if (k) el.kat = k;
  }
  urutkanLapis(elements);
}

// ---------------------------------------------------------------- layer order

const SELISIH_TENGAH_MIN = 0.005;
const SELISIH_TENGAH_MAKS = 0.8;
const CELAH_BAWAH_MAKS = 0.15;
const TUMPANG_DENAH_MIN = 0.3;

export const lapisPerkerasan = (k) => sectionOf(k) === "div5" || campuran(k);

// Each course learns the layer right below it: an asphalt layer is tacked
// onto asphalt or concrete and primed onto anything else.
function urutkanLapis(elements) {
  const lapis = elements.filter((e) => !e.skip && !e.sx && e.g?.min && e.g?.max && (lapisPerkerasan(e.kat) || LAPIS_KAKU.has(e.kat)));
  const tengah = (e) => (e.g.min[1] + e.g.max[1]) / 2;
  const denah = (e) => (e.g.max[0] - e.g.min[0]) * (e.g.max[2] - e.g.min[2]);
  for (const e of lapis) {
    if (!lapisPerkerasan(e.kat)) continue;
    let bawah = null;
    let beda = Infinity;
    for (const o of lapis) {
      if (o === e) continue;
      const d = tengah(e) - tengah(o);
      if (d < SELISIH_TENGAH_MIN || d > SELISIH_TENGAH_MAKS || o.g.max[1] < e.g.min[1] - CELAH_BAWAH_MAKS) continue;
      const ox = Math.min(e.g.max[0], o.g.max[0]) - Math.max(e.g.min[0], o.g.min[0]);
      const oz = Math.min(e.g.max[2], o.g.max[2]) - Math.max(e.g.min[2], o.g.min[2]);
      if (!(ox > 0 && oz > 0) || ox * oz < TUMPANG_DENAH_MIN * denah(e)) continue;
      if (d < beda) {
        beda = d;
        bawah = o;
      }
    }
    if (campuran(e.kat)) e.under = bawah && (campuran(bawah.kat) || LAPIS_KAKU.has(bawah.kat)) ? "tack" : "prime";
    if (bawah && ALAS_JEMBATAN.has(bawah.kat)) e.onDeck = true;
    else if (!bawah) e.lowest = true;
  }
}

// ---------------------------------------------------------------- quantity kinds

export const KINDS = {
  vol: ["Volume", "m³"],
  area: ["Luas", "m²"],
  top: ["Luas atas (permukaan)", "m²"],
  bot: ["Luas bawah", "m²"],
  side: ["Luas sisi tegak", "m²"],
  len: ["Panjang", "m'"],
  vol_t: ["Volume × berat isi padat → ton", "m³"],
  vol_kg: ["Volume × berat isi × kadar aspal → kg aspal", "m³"],
  wt_t: ["Berat (ton)", "ton"],
  bot_prime: ["Luas bawah di atas lapis berbutir × takaran → liter (lapis resap pengikat)", "m²"],
  bot_tack: ["Luas bawah di atas lapis beraspal/beton × takaran → liter (lapis perekat)", "m²"],
  top_l: ["Luas atas × takaran → liter", "m²"],
  dig: ["Galian: luas dasar × tinggi (estimasi)", "m³"],
  len_n: ["Panjang ÷ panjang per unit → buah", "m'"],
  rb_main: ["Tulangan pokok (detail)", "kg"],
  rb_stir: ["Sengkang (detail)", "kg"],
  rb_mesh: ["Tulangan anyaman (detail)", "kg"],
  cnt: ["Jumlah", "bh"],
  wt: ["Berat", "kg"],
};
export const KIND_DIM = {
  vol: "V", area: "A", top: "A", bot: "A", side: "A", len: "L", vol_t: "T", vol_kg: "W", wt_t: "T", bot_prime: "Lt", bot_tack: "Lt",
  top_l: "Lt", dig: "V", len_n: "C", rb_main: "W", rb_stir: "W", rb_mesh: "W", cnt: "C", wt: "W",
};
export const DEFAULT_KIND = { V: "vol", A: "area", L: "len", W: "wt", T: "vol_t", Lt: "top_l", C: "cnt" };

export function dimOfUnit(satuan) {
  const s = String(satuan ?? "").toLowerCase().replace(/[\s’']/g, "").replace("³", "3").replace("²", "2");
  if (s === "m3" || s.startsWith("kubik")) return "V";
  if (s === "m2" || s.startsWith("meterpersegi")) return "A";
  if (["m", "m1", "meter", "mlari"].includes(s)) return "L";
  if (s === "kg") return "W";
  if (s === "ton") return "T";
  if (["liter", "ltr", "l"].includes(s)) return "Lt";
  return "C";
}

const NAMA_VOLUME = [/^NetVolume$/i, /^GrossVolume$/i, /^Volume$|^Volumen$/i, /volume|volumen/i];
const NAMA_LUAS_DINDING = [/^NetSideArea$/i, /^GrossSideArea$/i];
const NAMA_LUAS = [/^NetSurfaceArea$/i, /^NetArea$/i, /^GrossArea$/i, /^NetFootprintArea$/i, /^GrossFootprintArea$/i, /^Area$|^Fläche$/i, /^TopArea$/i];
const NAMA_PANJANG = [/^Length$/i, /^Länge/i, /^NetLength$/i, /^GrossLength$/i, /^Span$/i];
const NAMA_TEBAL = [/^Thickness$/i, /^Depth$/i, /^NominalThickness$/i, /tebal/i];
const BERAT_BAJA = 7850;
const TEBAL_DINDING_MIN = 0.05;
const TEBAL_DINDING_MAKS = 1.2;
const KAT_TEGAK = ["Tiang", "Cerucuk", "Fondasi sumuran", "Kolom"];
const KELAS_TEGAK = new Set(["IfcColumn", "IfcPile", "IfcDeepFoundation", "IfcCaissonFoundation"]);

// The first quantity of a kind whose name matches the list, by list order.
const cariQ = (el, k, daftar) => {
  for (const re of daftar) {
    const q = el.q?.find((x) => x.k === k && re.test(x.n));
    if (q) return q;
  }
  return null;
};
const qNama = (el, nama) => el.q?.find((x) => x.k === "L" && x.n === nama);
const dariQ = (q) => (q && q.v > 0 ? { v: q.v, src: "qto" } : null);
const dariG = (v) => (v > 0 ? { v, src: "geo" } : null);
const dinding = (el) => (el.cls ?? "").startsWith("IfcWall");
const vertikal = (el) => KELAS_TEGAK.has(el.cls) || KAT_TEGAK.some((k) => (el.kat ?? "").startsWith(k));
export const section = (el) => penampangAnggota(el, vertikal(el), false);

function luasDinding(g) {
  if (!g) return 0;
  const t = Math.min(g.dx, g.dz);
  const L = Math.max(g.dx, g.dz);
  if (g.V > 0 && t >= TEBAL_DINDING_MIN && t <= TEBAL_DINDING_MAKS && L > 3 * t && g.dy > 0 && g.V / t <= (1.05 * g.As) / 2) return g.V / t;
  return g.As / 2;
}

// Layer thickness: a thickness quantity, else volume over the plan area.
export function thickOf(el) {
  const q = cariQ(el, "L", NAMA_TEBAL);
  if (q && q.v > 0 && q.v < 2) return q.v;
  const g = el.g;
  const a = g?.At || g?.Ab;
  return g?.V > 0 && a > 0 ? g.V / a : 0;
}

function volume(el) {
  const q = dariQ(cariQ(el, "V", NAMA_VOLUME)) ?? dariG(el.g?.V);
  if (q || !lapisPerkerasan(el.kat)) return q;
  const L = qNama(el, "Length")?.v, W = qNama(el, "Width")?.v, T = (qNama(el, "Thickness") ?? qNama(el, "Depth"))?.v;
  return L > 0 && W > 0 && T > 0 ? { v: L * W * T, src: "qto" } : null;
}

function luas(el) {
  if (dinding(el)) return dariQ(cariQ(el, "A", NAMA_LUAS_DINDING)) ?? dariG(luasDinding(el.g));
  const q = dariQ(cariQ(el, "A", NAMA_LUAS));
  if (q) return q;
  const L = qNama(el, "Length")?.v, W = qNama(el, "Width")?.v;
  if (L > 0 && W > 0) return { v: L * W, src: "qto" };
  return dariG(el.g?.At);
}

function berat(el) {
  const q = el.q?.find((x) => x.k === "W");
  if (q) return { v: q.v, src: "qto" };
  if (el.cls === "IfcReinforcingBar" && el.nd > 0 && el.bl > 0) return { v: ((BERAT_BAJA * Math.PI) / 4) * el.nd * el.nd * el.bl, src: "attr" };
  if (/^Ifc(Reinforcing|Tendon)/.test(el.cls ?? "") || MAT_BAJA.test(el.mat ?? "") || /baja|steel/i.test(el.kat ?? ""))
    return el.g?.V > 0 ? { v: el.g.V * BERAT_BAJA, src: "geo" } : null;
  return null;
}

export function qValue(el, kind) {
  const g = el.g;
  switch (kind) {
    case "cnt":
      return { v: 1, src: "count" };
    case "vol":
    case "vol_t":
    case "vol_kg":
      return volume(el);
    case "area":
      return luas(el);
    case "top":
    case "top_l":
      return dariG(g?.At) ?? luas(el);
    case "bot":
      return dariG(g?.Ab) ?? luas(el);
    case "side":
      return dariG(g?.As);
    case "bot_prime":
    case "bot_tack":
      if (el.under !== (kind === "bot_prime" ? "prime" : "tack")) return null;
      return dariG(g?.Ab) ?? dariG(g?.At) ?? luas(el);
    case "len":
    case "len_n": {
      const q = cariQ(el, "L", NAMA_PANJANG);
      if (q) return q.v > 0 ? { v: q.v, src: "qto" } : null;
      if (el.bl > 0) return { v: el.bl, src: "attr" };
      if (!g) return null;
      return dariG(vertikal(el) ? g.dy : Math.max(g.dx, g.dz));
    }
    case "dig": {
      if (!g) return null;
      const dasar = g.Ab > 0 ? g.Ab : g.dx * g.dz;
      return dariG(dasar * Math.min(Math.max(g.dy, 0.3), 3));
    }
    case "wt":
      return berat(el);
    case "wt_t": {
      const b = berat(el);
      return b ? { v: b.v * 0.001, src: b.src } : null;
    }
    default:
      return null;
  }
}

// ---------------------------------------------------------------- recipes

const r = (a, q, f = 1, note = "", sec) => (sec ? { a, q, f, note, sec } : { a, q, f, note });
const koma = (x) => String(x).replace(".", ",");

function resepCampuran(kat) {
  const [kode, berat] = CAMPURAN[kat];
  const catatan = berat
    ? "ton = volume padat × berat isi " + koma(berat) + " t/m³ (tersirat di koefisien contoh analisa Lampiran V) — ganti dengan berat isi JMF"
    : "ton = volume padat × berat isi — ISI berat isi padat dari JMF (t/m³)";
  return [
    r(kode, "vol_t", berat, catatan),
    r("6.3.(7a)", "vol_kg", 0, "aspal (kg) = volume × berat isi × kadar aspal % × 10 — ISI faktor = berat isi × kadar aspal JMF × 10 (kg/m³)"),
    r("6.1.(1)", "bot_prime", 0, "lapis resap pengikat: luas bawah di atas lapis fondasi agregat × takaran — ISI takaran rencana (liter/m²)", "div6"),
    r("6.1.(2a)", "bot_tack", 0, "lapis perekat: luas bawah di atas lapis beraspal/beton × takaran — ISI takaran rencana (liter/m²)", "div6"),
  ];
}
const beton = (kode, rasio, note = "") => [
  r(kode, "vol", 1, note),
  r("7.3.(3b)", "vol", rasio, "rasio besi " + rasio + " kg/m³ (asumsi — sesuaikan dengan gambar tulangan)"),
];
const GALIAN_SELOKAN = "galian selokan (estimasi)";

export const RECIPES = {
  "Saluran pasangan batu": [r("2.2.(1)", "vol", 1, "pasangan batu dengan mortar"), r("2.1.(1)", "dig", 1, "galian selokan: luas dasar × tinggi saluran (estimasi)")],
  "Saluran U pracetak": [r("2.3.(22a)", "len", 1, "tipe DS 2 — pilih tipe DS sesuai gambar"), r("2.1.(1)", "dig", 1, GALIAN_SELOKAN)],
  "Saluran beton": [
    r("7.1.(6a)", "vol", 1, "beton fc'25 saluran cor di tempat", "div2"),
    r("7.3.(3b)", "vol", 80, "rasio besi 80 kg/m³ (asumsi — sesuaikan dengan gambar tulangan)", "div2"),
    r("2.1.(1)", "dig", 1, GALIAN_SELOKAN),
  ],
  "Gorong-gorong pipa beton": [
    r("2.3.(4a)", "len", 1, "diameter 60 cm tipe A — pilih diameter sesuai gambar"), r("3.1.(4)", "dig", 1, "galian struktur gorong-gorong (estimasi)", "div3"),
  ],
  "Gorong-gorong kotak": [r("2.3.(14a)", "len", 1, "ukuran dalam 100 × 100 cm — pilih ukuran sesuai gambar"), r("3.1.(4)", "dig", 1, "galian struktur (estimasi)", "div3")],
  "Gorong-gorong pipa baja bergelombang": [r("2.3.(9)", "wt_t", 1, "berat dari volume baja × 7,85 t/m³")],
  "Catch basin / inlet": [r("2.3.(32a)", "cnt", 1, "catch basin DC-1 — pilih tipe sesuai gambar")],
  "Pipa drainase bawah permukaan": [r("2.4.(2)", "len", 1, 'pipa berlubang 4" — sesuaikan diameter')],
  "Bahan drainase porous": [r("2.4.(1)", "vol")],
  "Galian biasa": [r("3.1.(1)", "vol")],
  "Galian batu": [r("3.1.(3)", "vol")],
  "Galian struktur": [r("3.1.(4)", "vol", 1, "kedalaman 0–2 m — ganti 3.1.(5)/(6) bila lebih dalam")],
  "Galian perkerasan beraspal": [r("3.1.(10a)", "vol", 1, "dengan cold milling machine")],
  "Galian perkerasan berbutir": [r("3.1.(11)", "vol")],
  "Galian perkerasan beton": [r("3.1.(12)", "vol")],
  "Timbunan biasa": [r("3.2.(1a)", "vol", 1, "dari sumber galian — ganti 3.2.(1d) bila dari hasil galian")],
  "Timbunan pilihan": [r("3.2.(2a1)", "vol", 1, "timbunan pilihan halus dari sumber galian")],
  "Timbunan berbutir (granular backfill)": [r("3.2.(4)", "vol")],
  "Penyiapan badan jalan": [r("3.3.(1a)", "top")],
  "Pembersihan dan pengupasan lahan": [r("3.4.(1)", "area", 1, "luas denah pekerjaan (estimasi)")],
  "Geotekstil / perkuatan tanah": [r("3.5.(2c)", "area", 1, "geotekstil separator kelas 2 — sesuaikan fungsi/kelas")],
  "Lapis fondasi agregat kelas A": [r("5.1.(1a)", "vol")],
  "Lapis fondasi agregat kelas B": [r("5.1.(2a)", "vol")],
  "Lapis fondasi agregat kelas S (bahu)": [r("5.1.(3a)", "vol")],
  "Lapis fondasi agregat kelas C": [r("5.1.(4a)", "vol")],
  "Lapis agregat tanpa penutup aspal": [r("5.2.(1)", "vol")],
  "Perkerasan beton semen": [r("5.3.(1a1)", "vol", 1, "fs = 4,5 MPa — termasuk ruji & batang pengikat sesuai analisa")],
  "Lapis fondasi beton kurus": [r("5.3.(5)", "vol")],
  "Lapis fondasi agregat semen (CTB)": [r("5.5.(1)", "vol")],
  "Stabilisasi tanah semen": [r("5.4.(1a)", "vol")],
  ...Object.fromEntries(Object.keys(CAMPURAN).map((k) => [k, resepCampuran(k)])),
  "Tiang bor beton": [r("7.6.(18a)", "len", 1, "diameter 800 mm (termasuk beton & tulangan) — kode menyesuaikan diameter dari model")],
  "Tiang pancang beton pratekan": [r("7.6.(13a)", "len", 1, "penyediaan Ø500 mm"), r("7.6.(14a)", "len", 1, "pemancangan Ø500 mm")],
  "Tiang pancang beton bertulang": [r("7.6.(11).400.400", "len", 1, "penyediaan 40×40 cm"), r("7.6.(12).400.400", "len", 1, "pemancangan 40×40 cm")],
  "Tiang pancang baja": [r("7.6.(8a).10", "len", 1, "penyediaan Ø500 t = 10 mm"), r("7.6.(9a)", "len", 1, "pemancangan Ø500 mm")],
  "Cerucuk / tiang kayu": [r("7.6.(1a)", "len")],
  "Fondasi sumuran": [r("7.7.(1)", "len", 1, "dinding sumuran Ø250 cm — sesuaikan diameter")],
  "Pile cap / balok fondasi": [...beton("7.1.(4a4)", 150), r("7.1.(10m)", "bot", 0.05, "lantai kerja fc'10 tebal 5 cm, diaduk manual")],
  "Kepala jembatan (abutment)": beton("7.1.(5a1)", 125, "kepala jembatan fc'30"),
  "Dinding sayap": beton("7.1.(5a1)", 100),
  "Kolom / dinding pilar": beton("7.1.(4a5)", 175),
  "Balok kepala pilar": beton("7.1.(4a3)", 175),
  "Gelagar beton pratekan": [
    r("7.2.(5b)", "cnt", 1, "penyediaan gelagar I bentang 25 m — kode menyesuaikan panjang gelagar"), r("7.2.(6b)", "cnt", 1, "pemasangan gelagar I bentang 25 m"),
  ],
  "Gelagar baja": [r("7.4.(3)", "wt", 1, "penyediaan struktur baja standar (berat dari volume × 7.850 kg/m³)"), r("7.4.(4)", "wt", 1, "pemasangan")],
  "Struktur baja": [r("7.4.(1)", "wt", 1, "penyediaan struktur baja non standar (berat dari volume × 7.850 kg/m³)"), r("7.4.(2)", "wt", 1, "pemasangan")],
  Diafragma: beton("7.1.(4a2)", 120),
  "Lantai jembatan": beton("7.1.(4a1)", 200, "lantai beton bertulang fc'35"),
  "Pelat injak": beton("7.1.(5a4)", 100),
  "Trotoar jembatan / kereb beton": beton("7.1.(6a)", 80),
  "Beton struktur lain": beton("7.1.(5a4)", 100, "fc'30 — sesuaikan mutu & peruntukan"),
  "Dinding penahan tanah beton": beton("7.1.(5a1)", 100),
  "Lantai kerja": [r("7.1.(10m)", "vol", 1, "beton fc'10 diaduk manual")],
  "Beton siklop": [r("7.1.(9)", "vol")],
  "Pasangan batu": [r("7.9.(1)", "vol")],
  Bronjong: [r("7.10.(3a)", "vol")],
  "Pasangan batu kosong (riprap)": [r("7.10.(2)", "vol")],
  "Turap baja": [r("7.6.(3)", "area")],
  "Landasan elastomer": [r("7.12.(3).400.400.60", "cnt", 1, "elastomer sintetis 400×400×60 — kode menyesuaikan ukuran dari model")],
  "Landasan karet strip": [r("7.12.(4a)", "len")],
  "Sambungan siar muai": [r("7.11.(1a)", "len", 1, "asphaltic plug lebar 15 cm — sesuaikan tipe")],
  "Sandaran (railing)": [r("7.13.(1)", "len")],
  "Deck drain": [r("7.16.(1a)", "cnt")],
  "Pipa drainase jembatan": [r("7.16.(3a)", "len", 1, "pipa PVC Ø150 mm")],
  "Papan nama jembatan": [r("7.14.(1)", "cnt")],
  "Baja tulangan (dimodelkan)": [r("7.3.(3b)", "wt", 1, "tulangan yang digambar di model (tidak dicentang: besi sudah dihitung dari rasio/detail)")],
  "Baja prategang (tendon)": [r("7.2.(27)", "wt")],
  Kereb: [r("9.2.(22a)", "len_n", 1, "kereb tegak A1h: jumlah = panjang ÷ 1 m per buah (sesuaikan panjang unit & tipe)")],
  "Marka jalan": [r("9.2.(1c)", "top", 1, "termoplastik non glow (penerapan umum)")],
  "Pita penggaduh": [r("9.2.(3a1)", "top")],
  "Rambu lalu lintas": [r("9.2.(5a2)", "cnt", 1, "rambu tunggal engineering grade ukuran sedang — sesuaikan")],
  "Patok kilometer": [r("9.2.(13a)", "cnt")],
  "Patok hektometer": [r("9.2.(13c)", "cnt")],
  "Patok pengarah / delineator": [r("9.2.(11a)", "cnt")],
  "Patok RUMIJA": [r("9.2.(12a)", "cnt")],
  "Pagar pengaman (guardrail)": [r("9.2.(14a1)", "len")],
  "Beton pemisah jalur (barrier)": [r("9.2.(27a1)", "len", 1, "tipe New Jersey")],
  "Paku jalan": [r("9.2.(20a)", "cnt")],
  Trotoar: [r("7.1.(8)", "vol", 1, "beton fc'15 lantai trotoar", "div9"), r("9.3.(3b)", "top", 1, "penutup andesit hitam 30×30 — sesuaikan jenis")],
  "Lampu PJU": [r("9.4.(1a2).150", "cnt", 1, "PJU lengan tunggal 9 m LED 150 W — sesuaikan")],
  "Pagar RUMIJA": [r("9.2.(30c)", "len")],
  "Pembersihan lahan (turunan)": [r("3.4.(1)", "area", 1, "luas denah pekerjaan jalan/jembatan dari model (estimasi)")],
  "Penyiapan badan jalan (turunan)": [r("3.3.(1a)", "area", 1, "luas bawah lapis perkerasan terbawah (di luar jembatan)")],
  "Galian struktur (turunan)": [r("3.1.(4)", "vol", 1, "galian fondasi: dasar + ruang kerja 50 cm, sedalam fondasi + 10 cm (estimasi)")],
  "Timbunan kembali (turunan)": [r("3.2.(1d)", "vol", 1, "galian struktur dikurangi volume struktur (estimasi)")],
};

// ---------------------------------------------------------------- size-dependent recipes

// A diameter in mm read from a text, or 0.
export function diaOf(t) {
  const m = t.match(/(?:ø|⌀|dia(?:meter)?\.?|\bd)\s*=?\s*(\d+(?:[.,]\d+)?)\s*(mm|cm|m)?\b/) ?? t.match(/\b(\d{2,4})\s*(mm|cm)\b/);
  if (!m) return 0;
  const x = Number(m[1].replace(",", "."));
  const satuan = m[2] ?? (x < 5 ? "m" : x < 300 ? "cm" : "mm");
  return x * { m: 1000, cm: 10, mm: 1 }[satuan];
}

const terdekat = (tabel, x) => tabel.reduce((a, b) => (Math.abs(b[0] - x) < Math.abs(a[0] - x) ? b : a));
const ganti = (baris, a, note) => ({ ...baris, a, note });
const satuDesimal = (x) => koma((Math.round(x * 10) / 10).toFixed(1));

const TIANG_BOR = [[400, "7.6.(18b).400"], [500, "7.6.(18b).500"], [600, "7.6.(18b).600"], [800, "7.6.(18a)"], [1000, "7.6.(18b).1000"]];
const SUMURAN = [[2500, "7.7.(1)"], [3000, "7.7.(2)"], [3500, "7.7.(3)"], [4000, "7.7.(4)"]];
const PIPA_BETON = [
  [200, "2.3.(1)"], [300, "2.3.(2)"], [400, "2.3.(3a)"], [600, "2.3.(4a)"], [800, "2.3.(5a)"], [1000, "2.3.(6a)"], [1200, "2.3.(7)"], [1500, "2.3.(8)"],
];
const KOTAK = [
  [40, "2.3.(10)"], [50, "2.3.(11)"], [60, "2.3.(12)"], [80, "2.3.(13)"], [100, "2.3.(14a)"], [120, "2.3.(15)"], [140, "2.3.(16)"],
  [150, "2.3.(17)"], [160, "2.3.(18)"], [180, "2.3.(19)"], [200, "2.3.(20)"],
];
const SALURAN_DS = ["2.3.(21a)", "2.3.(22a)", "2.3.(23a)", "2.3.(24a)", "2.3.(25a)", "2.3.(26a)", "2.3.(27)", "2.3.(28)", "2.3.(30a)", "2.3.(31a)"];
const GELAGAR_U = [[18, "7.2.(3a)", "7.2.(4a)"], [32, "7.2.(1a)", "7.2.(2a)"], [33, "7.2.(3b)", "7.2.(4b)"], [40, "7.2.(1b)", "7.2.(2b)"]];
const GELAGAR_I = [[16, "7.2.(5a)", "7.2.(6a)"], [25, "7.2.(5b)", "7.2.(6b)"], [30, "7.2.(5c).30", "7.2.(6c).30"]];
const ELASTOMER = [
  ["7.12.(3).450.400.45", 450, 400, 45], ["7.12.(3).200.300.40", 300, 200, 40], ["7.12.(3).400.250.52", 400, 250, 52],
  ["7.12.(3).400.350.52", 400, 350, 52], ["7.12.(3).400.400.60", 400, 400, 60], ["7.12.(3).450.400.73", 450, 400, 73],
];

// A recipe chosen by the size or type a group's names or geometry give, or null.
export function sizeRecipe(g, perId) {
  const resep = RECIPES[g.kat];
  if (!resep) return null;
  const el = g.ids.map((id) => perId.get(id)).filter(Boolean);
  const t = [g.type, ...el.map((e) => e.name).filter(Boolean).slice(0, 3)].join(" ").toLowerCase();
  const acuan = el.find((e) => e.g);
  const dGeo = acuan ? Math.round(Math.min(acuan.g.dx, acuan.g.dz) * 1000) : 0;
  const dTeks = diaOf(t);
  const d = dTeks || dGeo;
  const asal = dTeks ? "nama tipe" : "geometri";
  const [b0, b1] = resep;
  switch (g.kat) {
    case "Tiang bor beton": {
      if (!d) return null;
      const [, a] = terdekat(TIANG_BOR, d);
      return [ganti(b0, a, "tiang bor Ø" + Math.round(d) + " mm dari " + asal + " (termasuk beton & tulangan)"), ...resep.slice(1)];
    }
    case "Tiang pancang beton pratekan": {
      const besar = d > 650;
      const ukuran = besar ? 800 : 500;
      return [
        ganti(b0, besar ? "7.6.(13b)" : "7.6.(13a)", "penyediaan Ø" + ukuran + " mm"),
        ganti(b1, besar ? "7.6.(14b)" : "7.6.(14a)", "pemancangan Ø" + ukuran + " mm"),
      ];
    }
    case "Tiang pancang baja":
      if (!(d >= 550)) return null;
      return [ganti(b0, "7.6.(8b).600.12", "penyediaan Ø600 t = 12 mm"), ganti(b1, "7.6.(9b).600", "pemancangan Ø600 mm")];
    case "Fondasi sumuran": {
      if (!d) return null;
      return [ganti(b0, terdekat(SUMURAN, d)[1], "dinding sumuran Ø" + Math.round(d / 10) + " cm"), ...resep.slice(1)];
    }
    case "Gorong-gorong pipa beton": {
      const dp = dTeks || (acuan ? Math.round(Math.min(acuan.g.dy, acuan.g.dx, acuan.g.dz) * 1000 * 0.82) : 0);
      if (!dp) return null;
      const [uk, a] = terdekat(PIPA_BETON, dp);
      return [ganti(b0, a, "gorong-gorong pipa beton diameter dalam " + uk / 10 + " cm (dari " + asal + ")"), ...resep.slice(1)];
    }
    case "Gorong-gorong kotak": {
      const m = t.match(/(\d+(?:[.,]\d+)?)\s*(m|cm)?\s*[x×]\s*(\d+(?:[.,]\d+)?)\s*(m|cm)?/);
      if (!m) return null;
      const x = Number(m[1].replace(",", "."));
      const satuan = m[2] ?? m[4] ?? (x < 5 ? "m" : "cm");
      const [uk, a] = terdekat(KOTAK, satuan === "m" ? x * 100 : x);
      return [ganti(b0, a, "gorong-gorong kotak ukuran dalam " + uk + " × " + uk + " cm"), ...resep.slice(1)];
    }
    case "Saluran U pracetak": {
      const m = t.match(/ds[- ]?(\d+)\s*([abc])?/);
      const n = m ? Number(m[1]) : 0;
      if (!(n >= 1 && n <= SALURAN_DS.length)) return null;
      let a = SALURAN_DS[n - 1];
      if (m[2] === "a") a = a.replace(/\((\d+)a\)$/, "($1b)");
      return [ganti(b0, a, "saluran U pracetak tipe DS " + n + (m[2] ?? "").toUpperCase()), ...resep.slice(1)];
    }
    case "Gelagar beton pratekan":
      return resepGelagar(t, acuan, b0, b1);
    case "Landasan elastomer": {
      if (!acuan) return null;
      const [a, b] = [acuan.g.dx, acuan.g.dz].map((x) => Math.round(x * 1000)).sort((x, y) => y - x);
      const h = Math.round(acuan.g.dy * 1000);
      const pilih = ELASTOMER.reduce((p, q) =>
        Math.abs(q[1] - a) + Math.abs(q[2] - b) + 2 * Math.abs(q[3] - h) < Math.abs(p[1] - a) + Math.abs(p[2] - b) + 2 * Math.abs(p[3] - h) ? q : p);
      return [ganti(b0, pilih[0], "elastomer sintetis " + pilih.slice(1).join("×") + " mm (model " + [a, b, h].join("×") + " mm)")];
    }
    case "Sambungan siar muai": {
      const pilih = t.includes("finger") ? ["7.11.(6b)", "finger plate lebar 50 mm — sesuaikan"]
        : t.includes("modular") ? ["7.11.(5a)", "modular lebar 160 mm — sesuaikan"]
        : /silicon|sealant/.test(t) ? ["7.11.(2).50", "silicone seal celah 50 mm"]
        : t.includes("compression") ? ["7.11.(4)", "compression seal"]
        : t.includes("strip") ? ["7.11.(4)", "strip seal: pilih AHSP 7.11.(3) bila diukur per m³"]
        : null;
      return pilih ? [ganti(b0, ...pilih)] : null;
    }
    case "Galian struktur": {
      const dy = acuan?.g.dy ?? 0;
      if (dy > 4) return [ganti(b0, "3.1.(6)", "kedalaman 4–6 m")];
      if (dy > 2) return [ganti(b0, "3.1.(5)", "kedalaman 2–4 m")];
      return null;
    }
    default:
      return null;
  }
}

function resepGelagar(t, acuan, b0, b1) {
  const L = acuan ? section(acuan)?.L ?? 0 : 0;
  let kode, ket;
  if (/\bu\b|u-?girder|pc-?u|tipe u/.test(t)) {
    const [bentang, a, b] = terdekat(GELAGAR_U, L || 32);
    kode = [a, b];
    ket = "gelagar U bentang " + bentang + " m";
  } else if (t.includes("box")) {
    kode = ["7.2.(9).16,5", "7.2.(10).16,5"];
    ket = "gelagar box 16,5 m";
  } else if (/\bt\b|tipe t|bulb/.test(t) && L > 45) {
    kode = ["7.2.(7).65.50-60", "7.2.(8).65.50-60"];
    ket = "gelagar T bentang 50–60 m";
  } else {
    const [bentang, a, b] = terdekat(GELAGAR_I, L || 25);
    kode = [a, b];
    ket = "gelagar I bentang " + bentang + " m";
  }
  const panjang = L > 0 ? " (panjang model " + satuDesimal(L) + " m)" : "";
  return [ganti(b0, kode[0], "penyediaan " + ket + panjang), ganti(b1, kode[1], "pemasangan " + ket)];
}

// ---------------------------------------------------------------- concrete grade

const MUTU_KODE = {
  "7.1.(1a2)": 50, "7.1.(2a1)": 45, "7.1.(2a2)": 45, "7.1.(3a2)": 40,
  ...Object.fromEntries([1, 2, 3, 4, 5, 6, 7].map((i) => ["7.1.(4a" + i + ")", 35])),
  ...Object.fromEntries([1, 2, 3, 4].map((i) => ["7.1.(5a" + i + ")", 30])),
  "7.1.(6a)": 25, "7.1.(7a)": 20, "7.1.(8)": 15, "7.1.(10)": 10,
};
const KODE_MUTU = [[50, "7.1.(1a2)"], [45, "7.1.(2a2)"], [40, "7.1.(3a2)"], [35, "7.1.(4a7)"], [30, "7.1.(5a4)"], [25, "7.1.(6a)"], [20, "7.1.(7a)"], [15, "7.1.(8)"], [10, "7.1.(10)"]];
const TOLERANSI_MUTU = 2.5; // MPa

export function concreteCode(kode, fc) {
  const mutu = MUTU_KODE[kode];
  if (mutu === undefined || kode === "7.1.(10)" || !(fc > 0) || Math.abs(fc - mutu) <= TOLERANSI_MUTU) return kode;
  // The table runs from the higher grade down, so the higher grade wins a tie.
  return KODE_MUTU.reduce((a, b) => (Math.abs(b[0] - fc) < Math.abs(a[0] - fc) ? b : a))[1];
}

// ---------------------------------------------------------------- sections and groups

export const SECTIONS = {
  div1: ["Divisi 1 – Umum", null, 10],
  div2: ["Divisi 2 – Drainase", null, 20],
  div3: ["Divisi 3 – Pekerjaan Tanah dan Geosintetik", null, 30],
  div4: ["Divisi 4 – Pekerjaan Preventif", null, 40],
  div5: ["Divisi 5 – Perkerasan Berbutir dan Beton Semen", null, 50],
  div6: ["Divisi 6 – Perkerasan Aspal", null, 60],
  div7: ["Divisi 7 – Struktur", null, 70],
  div8: ["Divisi 8 – Rehabilitasi Jembatan", null, 80],
  div9: ["Divisi 9 – Perlengkapan Jalan", null, 90],
  div10: ["Divisi 10 – Pekerjaan Pemeliharaan", null, 100],
};

const URUT_KERJA = [
  "Pembersihan lahan (turunan)", "Pembersihan dan pengupasan lahan", "Galian perkerasan beraspal", "Galian perkerasan berbutir",
  "Galian perkerasan beton", "Galian biasa", "Galian batu", "Galian struktur", "Galian struktur (turunan)", "Timbunan biasa", "Timbunan pilihan",
  "Timbunan berbutir (granular backfill)", "Timbunan kembali (turunan)", "Geotekstil / perkuatan tanah", "Penyiapan badan jalan",
  "Penyiapan badan jalan (turunan)", "Saluran pasangan batu", "Saluran U pracetak", "Saluran beton", "Gorong-gorong pipa beton",
  "Gorong-gorong kotak", "Gorong-gorong pipa baja bergelombang", "Catch basin / inlet", "Pipa drainase bawah permukaan", "Bahan drainase porous",
  "Stabilisasi tanah semen", "Lapis fondasi agregat kelas B", "Lapis fondasi agregat kelas A", "Lapis fondasi agregat kelas C",
  "Lapis fondasi agregat kelas S (bahu)", "Lapis fondasi agregat semen (CTB)", "Lapis fondasi beton kurus", "Perkerasan beton semen",
  "Lapis agregat tanpa penutup aspal", "Laston AC-Base", "Lataston HRS-Base", "Laston AC-BC", "Laston AC-WC", "Lataston HRS-WC", "SMA",
  "Tiang bor beton", "Tiang pancang beton pratekan", "Tiang pancang beton bertulang", "Tiang pancang baja", "Cerucuk / tiang kayu",
  "Fondasi sumuran", "Lantai kerja", "Pile cap / balok fondasi", "Kepala jembatan (abutment)", "Dinding sayap", "Kolom / dinding pilar",
  "Balok kepala pilar", "Landasan elastomer", "Landasan karet strip", "Landasan pot", "Gelagar beton pratekan", "Gelagar baja", "Struktur baja",
  "Baja prategang (tendon)", "Diafragma", "Lantai jembatan", "Trotoar jembatan / kereb beton", "Sambungan siar muai", "Sandaran (railing)",
  "Pelat injak", "Deck drain", "Pipa drainase jembatan", "Papan nama jembatan", "Dinding penahan tanah beton", "Pasangan batu", "Beton siklop",
  "Bronjong", "Pasangan batu kosong (riprap)", "Turap baja", "Beton struktur lain", "Baja tulangan (dimodelkan)", "Kereb", "Trotoar",
  "Beton pemisah jalur (barrier)", "Pagar pengaman (guardrail)", "Marka jalan", "Pita penggaduh", "Paku jalan", "Rambu lalu lintas",
  "Patok kilometer", "Patok hektometer", "Patok pengarah / delineator", "Patok RUMIJA", "Pagar RUMIJA", "Lampu PJU",
];
const KERJA = urutanKerja(URUT_KERJA);
export const katRank = KERJA.katRank;

const AWAL_DIV2 = ["Saluran", "Gorong", "Catch basin", "Pipa drainase bawah", "Bahan drainase"];
const AWAL_DIV3 = ["Galian", "Timbunan", "Penyiapan", "Pembersihan", "Geotekstil"];
const AWAL_DIV5 = ["Lapis fondasi agregat", "Lapis agregat", "Perkerasan beton", "Lapis fondasi beton", "Stabilisasi"];
const AWAL_DIV9 = ["Kereb", "Marka", "Pita", "Rambu", "Patok", "Pagar", "Beton pemisah", "Paku", "Lampu", "Perabot"];
const diawali = (k, daftar) => daftar.some((d) => k.startsWith(d));

export function sectionOf(k) {
  if (diawali(k, AWAL_DIV2)) return "div2";
  if (diawali(k, AWAL_DIV3)) return "div3";
  if (diawali(k, AWAL_DIV5)) return "div5";
  if (campuran(k)) return "div6";
  if (diawali(k, AWAL_DIV9) || k === "Trotoar") return "div9";
  return "div7";
}

export function sectionOfBag(nama) {
  const m = String(nama ?? "").match(/^Divisi\s+(\d+)/);
  return m && SECTIONS["div" + m[1]] ? "div" + m[1] : null;
}

const TANPA_BAGIAN = "(tanpa bagian)";
const NAMA_TURUNAN = "Seluruh model";
export const groupKey = (el, namaBagian) => (namaBagian ?? TANPA_BAGIAN) + " | " + el.kat + " | " + cleanType(el.type);

export const banding = new Intl.Collator("id", { numeric: true });

// Groups by facility part (road segment, bridge span, canal reach): derived
// works first, then `urut`, elevation, part and type.
export function grupBagian(elements, storeys, { bidang, urut }) {
  const grup = kumpulkanGrup(elements, storeys, { kunci: groupKey, tanpa: TANPA_BAGIAN, turunan: NAMA_TURUNAN, bidang, bersih: cleanType });
  return grup.sort(
    (a, b) => b.derived - a.derived || urut(a, b) || a.elev - b.elev || banding.compare(a.storey, b.storey) || banding.compare(a.type, b.type),
  );
}

export function buildGroups(elements, storeys) {
  return grupBagian(elements, storeys, {
    bidang: ["fc", "ahsp"],
    urut: (a, b) => banding.compare(sectionOf(a.kat), sectionOf(b.kat)) || katRank(a.kat) - katRank(b.kat),
  });
}

// Only some layers of a group carry a spray: the others are not missing.
export const groupValue = (g, perId, kind) => nilaiGrup(g, perId, kind, qValue, kind === "bot_prime" || kind === "bot_tack");

// Sections are never split per part; lines order by work order and then by part.
export function rencanaRab(groups, { sections, bagianDari, peringkat }) {
  const ranks = {};
  const bagian = [];
  for (const g of groups) if (!g.derived && !bagian.includes(g.storey)) bagian.push(g.storey);
  const nyata = bagian.filter((b) => b !== TANPA_BAGIAN);
  return {
    multi: nyata.length > 1,
    ranks,
    label: (nama) => nama,
    place(g, sec) {
      const k = sec && sections[sec] ? sec : bagianDari(g.kat);
      const [bag, , rank] = sections[k];
      ranks[bag] = rank;
      const i = bagian.indexOf(g.storey);
      return { bag, rank, sec: k, perStorey: false, ro: rank * 1_000_000 + peringkat(g.kat) * 1000 + Math.max(0, i) };
    },
  };
}

export const rabPlan = (groups) => rencanaRab(groups, { sections: SECTIONS, bagianDari: sectionOf, peringkat: katRank });

// ---------------------------------------------------------------- validation

const SELISIH_VOLUME_RELATIF = 0.15;
const SELISIH_VOLUME_MUTLAK = 0.05; // m³
const TOLERANSI_TEBAL = 0.003; // m
const TEBAL_LAPIS_MAKS = 0.6; // m
const BATAS_TEMUAN_KEMBAR = 200;
const V_MIN_KEMBAR = 0.005; // m³
const KATEGORI_KEMBAR = ["Pile cap", "Kepala jembatan", "Dinding", "Kolom", "Balok kepala", "Gelagar", "Diafragma", "Lantai jembatan", "Pelat injak", "Beton", "Tiang"];

const d = (x, n) => Number(x).toFixed(n);
const cm1 = (m) => koma((m * 100).toFixed(1));

export function validate(elements, storeys) {
  const nama = new Map(storeys.map((s) => [s.id, s.name]));
  const hasil = [];
  const temuan = (el, lv, m, s) =>
    hasil.push({ id: el?.id ?? null, gid: el?.gid ?? "", kat: el ? el.kat : "(seluruh model)", name: el?.name ?? "", storey: el ? nama.get(el.storey) ?? "" : "", lv, m, s });
  const nyata = elements.filter((e) => !e.sx);
  if (nyata.length && !nyata.some((e) => e.q?.length))
    temuan(null, "warn", "Model tidak memiliki base quantities — kuantitas " + nyata.filter((e) => !e.skip).length + " elemen dihitung dari geometri 3D",
      "Volume lapis perkerasan & struktur dari geometri tertutup akurat. Untuk panjang/lebar resmi, ekspor IFC dengan base quantities (Qto_CourseBaseQuantities, Qto_BeamBaseQuantities).");
  if (!storeys.length)
    hasil.push({ id: null, gid: "", kat: "(seluruh model)", name: "", storey: "", lv: "info",
      m: "Model tidak memiliki bagian fasilitas (IfcRoadPart/IfcBridgePart/IfcFacilityPart) atau lantai",
      s: "Tidak wajib. Bila ada, elemen dikelompokkan per segmen jalan / bagian jembatan (abutment, pilar, bentang)." });
  for (const el of nyata) {
    if (el.skip) {
      temuan(el, "info", "Rakitan: dihitung per bagian penyusunnya", "Tidak perlu tindakan.");
      continue;
    }
    const g = el.g;
    if (!g && !el.q?.length) temuan(el, "bad", "Tidak ada base quantities dan tidak ada geometri", "Periksa elemen di software model; ekspor ulang dengan base quantities.");
    const q = cariQ(el, "V", NAMA_VOLUME);
    if (q && q.v > 0 && g?.V > 0) {
      const selisih = Math.abs(q.v - g.V);
      const rel = selisih / Math.max(q.v, g.V);
      if (rel > SELISIH_VOLUME_RELATIF && selisih > SELISIH_VOLUME_MUTLAK)
        temuan(el, "warn", "Volume tercatat " + d(q.v, 3) + " m³ berbeda " + d(rel * 100, 0) + "% dari geometri " + d(g.V, 3) + " m³", "Periksa elemen; volume tercatat dipakai.");
    }
    const lapis = lapisPerkerasan(el.kat);
    if (g?.open)
      temuan(el, lapis || /^(Galian|Timbunan)/.test(el.kat) ? "bad" : "warn",
        "Geometri tidak tertutup rapat (permukaan/TIN, bukan benda padat) — volume geometri tidak andal",
        "Ekspor lapis perkerasan/tanah sebagai solid (corridor solids di Civil 3D, 'Export as solid' di OpenRoads) atau sertakan base quantities.");
    const th = g ? thickOf(el) : 0;
    if (campuran(el.kat) && th > 0 && th < CAMPURAN[el.kat][2] - TOLERANSI_TEBAL)
      temuan(el, "warn", "Tebal " + el.kat + " ±" + cm1(th) + " cm di bawah tebal minimum " + cm1(CAMPURAN[el.kat][2]).replace(/,0$/, "") + " cm",
        "Periksa tebal rencana; lapis beraspal tipis di bawah minimum tidak sesuai spesifikasi.");
    if (lapis && g && th > TEBAL_LAPIS_MAKS)
      temuan(el, "warn", "Tebal rata-rata lapis " + Math.round(th * 100) + " cm tidak wajar — kemungkinan elemen bukan satu lapis",
        "Periksa kategori elemen (mungkin timbunan/galian) dan ubah lewat Kategori di BOQ.");
    if (el.kat === "Lapis perkerasan (belum dikenali)")
      temuan(el, "warn", "Lapis perkerasan belum dikenali jenisnya", "Beri nama tipe yang jelas (mis. AC-WC, AC-BC, LPA Kelas A, LPB) atau pilih Kategori di BOQ.");
  }
  if (nyata.some((e) => !e.skip && campuran(e.kat) && !e.under))
    hasil.push({ id: null, gid: "", kat: "Lapis beraspal", name: "", storey: "", lv: "info",
      m: "Lapis di bawah sebagian lapis beraspal tidak terbaca — dianggap di atas lapis fondasi agregat (lapis resap pengikat)",
      s: "Untuk overlay di atas aspal lama, ganti kuantitas baris 6.1.(1) menjadi lapis perekat 6.1.(2a) di rincian grup." });
  kembar(nyata, temuan);
  return hasil;
}

// Bridge members touch each other, so only twins are reported, not overlaps.
function kembar(elements, temuan) {
  const volKotak = (g) => g.dx * g.dy * g.dz;
  const calon = elements
    .filter((e) => !e.skip && e.g?.min && e.g.V > V_MIN_KEMBAR && KATEGORI_KEMBAR.some((k) => e.kat.startsWith(k)))
    .sort((a, b) => a.g.min[0] - b.g.min[0]);
  let n = 0;
  for (let i = 0; i < calon.length && n < BATAS_TEMUAN_KEMBAR; i++) {
    const a = calon[i].g;
    for (let j = i + 1; j < calon.length && calon[j].g.min[0] < a.max[0]; j++) {
      const b = calon[j].g;
      const o = [0, 1, 2].map((k) => Math.min(a.max[k], b.max[k]) - Math.max(a.min[k], b.min[k]));
      if (!o.every((x) => x > 0)) continue;
      const iv = o[0] * o[1] * o[2];
      const va = volKotak(a), vb = volKotak(b);
      if (Math.abs(va - vb) < 0.001 && iv > 0.98 * Math.min(va, vb)) {
        const lain = calon[j];
        temuan(calon[i], "warn", "Elemen kembar: posisi & ukuran sama dengan " + lain.kat + " “" + (lain.name || lain.gid) + "”", "Hapus salah satu elemen di software model.");
        n++;
      }
    }
  }
}

// ---------------------------------------------------------------- derived works

const RUANG_KERJA = 0.5; // m each side
const LANTAI_KERJA = 0.1; // m below the foundation
const LEBAR_MIN = 0.3; // m
const KELILING_KERJA = 1.0; // m around a structure's base
const FAKTOR_BAHU = 1.1;
const KAT_DENAH_STRUKTUR = ["Pile cap", "Kepala jembatan", "Dinding sayap", "Gorong-gorong kotak", "Dinding penahan"];

const alas = (g) => (g.Ab > 0 ? g.Ab : g.dx * g.dz);

export function derivedElements(elements) {
  const nyata = elemenNyata(elements);
  const buat = pembuatTurunan();
  const ada = new Set(nyata.map((e) => e.kat));
  const terbawah = nyata.filter((e) => e.lowest);
  const luasBawah = (e) => e.g.Ab || e.g.At || 0;
  if (!ada.has("Penyiapan badan jalan"))
    buat.tambah("Penyiapan badan jalan (turunan)", "Luas bawah lapis perkerasan terbawah", "A", terbawah.reduce((s, e) => s + luasBawah(e), 0));
  if (!ada.has("Pembersihan dan pengupasan lahan")) {
    const tanah = nyata.filter((e) => /^(Timbunan|Galian biasa|Galian batu)/.test(e.kat));
    let luas = tanah.length
      ? tanah.reduce((s, e) => s + Math.max(e.g.At || 0, e.g.Ab || 0), 0)
      : FAKTOR_BAHU * terbawah.reduce((s, e) => s + (e.g.Ab || 0), 0);
    for (const e of nyata) if (diawali(e.kat, KAT_DENAH_STRUKTUR)) luas += alas(e.g) + 2 * (e.g.dx + e.g.dz) * KELILING_KERJA;
    buat.tambah("Pembersihan lahan (turunan)", "Denah pekerjaan dari model", "A", luas);
  }
  if (!ada.has("Galian struktur")) {
    let galian = 0, urug = 0;
    for (const e of nyata) {
      if (!e.kat.startsWith("Pile cap")) continue;
      const g = e.g;
      const L = Math.max(g.dx, g.dz);
      const W = Math.max(LEBAR_MIN, alas(g) / Math.max(L, LEBAR_MIN));
      const v = (L + 2 * RUANG_KERJA) * (W + 2 * RUANG_KERJA) * (g.dy + LANTAI_KERJA);
      galian += v;
      urug += Math.max(0, v - (g.V ?? 0) - L * W * LANTAI_KERJA);
    }
    buat.tambah("Galian struktur (turunan)", "Galian fondasi (pile cap / balok fondasi)", "V", galian);
    buat.tambah("Timbunan kembali (turunan)", "Timbunan kembali bekas galian struktur", "V", urug);
  }
  return buat.hasil;
}

// ---------------------------------------------------------------- detailed rebar

const TULANGAN_LINEAR = new Set(["Balok kepala pilar", "Diafragma", "Kolom / dinding pilar", "Beton struktur lain"]);
const TULANGAN_ANYAMAN = new Set([
  "Lantai jembatan", "Pile cap / balok fondasi", "Kepala jembatan (abutment)", "Dinding sayap", "Pelat injak", "Dinding penahan tanah beton",
  "Trotoar jembatan / kereb beton", "Saluran beton",
]);
const PENAMPANG_BESAR = 0.8; // m

export function rebarType(kat) {
  if (TULANGAN_LINEAR.has(kat)) return "linear";
  return TULANGAN_ANYAMAN.has(kat) ? "mesh" : null;
}

export function rebarDefault(kat, elements) {
  if (rebarType(kat) === "linear") {
    const s = elements.map(section).find(Boolean);
    return s && Math.min(s.b, s.h) >= PENAMPANG_BESAR ? { n: 24, D: 25, ds: 13, s: 150, c: 50 } : { n: 12, D: 22, ds: 13, s: 150, c: 50 };
  }
  if (/^(Pile cap|Kepala jembatan)/.test(kat)) return { D: 25, s: 150, ly: 2, c: 75 };
  if (kat === "Lantai jembatan") return { D: 16, s: 150, ly: 2, c: 40 };
  if (kat.startsWith("Dinding") || kat.includes("Saluran")) return { D: 16, s: 200, ly: 2, c: 50 };
  return { D: 13, s: 200, ly: 2, c: 40 };
}

const POLOS_MAKS = 12; // mm: plain bars up to this diameter
export const rebarCode = (kat, d) => (d <= POLOS_MAKS ? "7.3.(1)" : "7.3.(3b)");

export function rebarCalc(elements, kat, spek) {
  const jenis = rebarType(kat);
  if (!jenis) return null;
  return hitungTulangan(elements, jenis, { ...rebarDefault(kat, elements), ...spek }, {
    penampang: section,
    tegak: () => /^(Dinding|Kepala jembatan)/.test(kat),
  });
}

// ---------------------------------------------------------------- choices

export function categoryChoices() {
  return KERJA.pilihan(RECIPES, (k) => k.endsWith("(turunan)")).concat(["Elemen lain"]);
}
