// Rules of building works: first category of an element, quantity kinds and
// their values, the AHSP recipe of every category, BOQ groups and their
// placement in RAB sections, derived earthworks and detailed rebar. Pure
// functions of element and storey records.

import { derivedGedung, hitungTulangan, kumpulkanGrup, nilaiGrup, penampangAnggota, urutanKerja } from "./turunan.js";

export const MAT_BETON = /beton|concrete|concreto|hormig|stahlbeton|cement|semen|\bcor\b|rc\b/i;
export const MAT_BATU = /batu|stone|naturstein|bruchstein|masonry stone/i;
export const MAT_BAJA =
  /baja|steel|stahl|staal|acier|\bwf\b|wide flange|hollow|\bhe[abm] ?\d|\bipe ?\d|\b[uc]np ?\d|koker|\b[rsc]hs\b|kanal c|\bcnp\b/i;
export const MAT_PASANGAN = /masonry|block|bata|brick|leichtbeton|hebel|celcon|batako|mauerwerk|cmu\b|ziegel/i;
export const MAT_KAYU =
  /kayu|wood|holz|timber|lumber|glulam|softwood|hardwood|\bpine\b|cherry|madera|\boak\b|teak|\bjati\b|meranti|bengkirai|ulin/i;
export const MAT_FINISH = /tile|keramik|ceramic|granit|marmer|marble|finish|flooring|parket|parquet|vinyl|fliese/i;

export const IGNORED = "Diabaikan";
export const KNOWN_NO_RECIPE = ["Rangka atap (termasuk di atap)", "Perabot", "Lansekap", "Tulangan", IGNORED];

// ---------------------------------------------------------------- categories

function kategoriSanitair(p, t) {
  if (p === "WCSEAT" || p === "TOILETPAN" || /toilet|\bwc|clos(e|)t|kloset|squat/.test(t))
    return /jongkok|squat|pan\b/.test(t) || p === "TOILETPAN" ? "Kloset jongkok" : "Kloset duduk";
  if (p === "WASHHANDBASIN" || /basin|wastafel|lavatory|washbasin/.test(t)) return "Wastafel";
  if (p === "SINK" || /\bsink|bak cuci|kitchen/.test(t)) return "Bak cuci piring";
  if (/drain|floor ?drain/.test(t)) return "Floor drain";
  if (/light|lamp|lampu|luminaire/.test(t)) return "Titik lampu";
  if (/outlet|socket|receptacle|stop ?kontak/.test(t)) return "Stop kontak";
  if (/switch|saklar/.test(t)) return "Saklar";
  return "Sanitair / terminal";
}

const KELAS_TETAP = {
  IfcPile: "Tiang pancang / bored pile",
  IfcRamp: "Ramp",
  IfcRampFlight: "Ramp",
  IfcRoof: "Atap",
  IfcDoor: "Pintu",
  IfcWindow: "Jendela",
  IfcRailing: "Railing",
  IfcPlate: "Plat (plate)",
  IfcCurtainWall: "Dinding tirai",
  IfcReinforcingBar: "Tulangan",
  IfcReinforcingMesh: "Wiremesh",
  IfcBuildingElementProxy: "Elemen lain",
  IfcFurnishingElement: "Perabot",
  IfcFurniture: "Perabot",
  IfcSpace: "Ruang",
  IfcLightFixture: "Titik lampu",
  IfcOutlet: "Stop kontak",
  IfcSwitchingDevice: "Saklar",
  IfcWasteTerminal: "Floor drain",
  IfcCableCarrierSegment: "Kabel / conduit",
  IfcCableSegment: "Kabel / conduit",
  IfcCableCarrierFitting: "Kabel / conduit",
  IfcCableFitting: "Kabel / conduit",
  IfcElectricDistributionBoard: "Panel listrik",
  IfcFlowSegment: "Pipa / saluran",
  IfcPipeSegment: "Pipa / saluran",
  IfcDuctSegment: "Pipa / saluran",
};

export function categoryOf(el) {
  const c = el.cls ?? "";
  const p = (el.pdt ?? "").toUpperCase();
  const t = ((el.name ?? "") + " " + (el.type ?? "")).toLowerCase();
  const m = el.mat ?? "";
  const mt = m + " " + t;
  switch (c) {
    case "IfcWall":
    case "IfcWallStandardCase":
    case "IfcWallElementedCase":
      return (MAT_BETON.test(m) && !MAT_PASANGAN.test(mt)) || /dinding beton|shear ?wall/.test(t) ? "Dinding beton" : "Dinding";
    case "IfcSlab":
      if (p === "ROOF" || /\batap\b|\broof|genteng|spandek|zincalume/.test(t))
        return MAT_BETON.test(m) && !/genteng/i.test(mt) ? "Pelat atap (dak beton)" : "Atap";
      if (p === "BASESLAB") return "Pelat dasar";
      if (p === "LANDING") return "Bordes tangga";
      if (MAT_FINISH.test(m) || /finish floor|lantai keramik/.test(t)) return "Penutup lantai";
      if (MAT_KAYU.test(m)) return "Lantai kayu";
      return "Pelat lantai";
    case "IfcBeam":
      if (MAT_BAJA.test(mt)) return "Balok baja";
      if (/sloof|tie ?beam|grade ?beam/.test(t)) return "Sloof";
      if (/ring ?b(a|al)lk?|ring ?beam|ringbalk/.test(t)) return "Ring balok";
      if (/latei|lintel/.test(t)) return "Balok latei";
      return "Balok";
    case "IfcColumn":
      if (MAT_BAJA.test(mt)) return "Kolom baja";
      return t.includes("praktis") ? "Kolom praktis" : "Kolom";
    case "IfcFooting":
      if (p === "PILE_CAP" || /pile ?cap|poer/.test(t)) return "Pile cap";
      if (MAT_BATU.test(m) || /batu kali|batu belah/.test(t)) return "Pondasi batu kali";
      return p === "STRIP_FOOTING" ? "Pondasi menerus" : "Pondasi telapak";
    case "IfcStair":
    case "IfcStairFlight":
      return MAT_KAYU.test(m) ? "Tangga kayu" : "Tangga";
    case "IfcCovering":
      return { ROOFING: "Atap", CEILING: "Plafon", FLOORING: "Penutup lantai", CLADDING: "Pelapis dinding" }[p] ?? "Pelapis";
    case "IfcMember":
      return MAT_BAJA.test(m) ? "Rangka baja" : "Rangka / member";
    case "IfcSanitaryTerminal":
    case "IfcFlowTerminal":
      return kategoriSanitair(p, t);
    default:
      return KELAS_TETAP[c] ?? c.replace(/^Ifc/, "");
  }
}

const STRUKTUR = new Set(["IfcBeam", "IfcSlab", "IfcBuildingElementProxy", "IfcMember", "IfcFooting", "IfcPlate"]);
const BATAS_TANAH = 0.3; // m above the storey nearest to 0 that still counts as ground
const TEBAL_LANTAI_DASAR = 0.13;
const ATAP_POLOS = new Set(["Atap", "Atap seng", "Atap metal"]);

// The second classification pass, from names, types and materials; starts
// again from the first category each time, so running it twice changes nothing.
export function refine(elements, storeys) {
  const st0 = storeys.reduce((a, s) => (a === null || Math.abs(s.elev) < Math.abs(a.elev) ? s : a), null);
  const tanah = new Set(st0 ? storeys.filter((s) => s.elev <= st0.elev + BATAS_TANAH).map((s) => s.id) : []);
  for (const el of elements) {
    if (el.sx) continue;
    if (el.kat0 === undefined) el.kat0 = el.kat;
    else el.kat = el.kat0;
    delete el.zone;
    const k = refineSatu(el, tanah);
    if (k) el.kat = k;
  }
  if (elements.some((e) => !e.sx && (e.kat === "Rangka atap kayu" || e.kat === "Gording kayu")))
    for (const e of elements) if (!e.sx && ATAP_POLOS.has(e.kat)) e.kat += " (rangka kayu)";
}

// One element: the new category, or null to keep the one it has.
function refineSatu(el, tanah) {
  const c = el.cls;
  const nm = ((el.name ?? "") + " " + (el.type ?? "")).toLowerCase();
  const mt = (el.mat ?? "").toLowerCase();
  const mt1 = mt.includes("/") ? "" : mt;
  const mvNames = Object.keys(el.g?.mv ?? {}).join(" ").toLowerCase();
  const struct = STRUKTUR.has(c);
  const dindingKls = c.startsWith("IfcWall");
  const nmt = nm + " " + mt;
  if (/septi[c]?k|septic|resapan|bak kontrol/.test(nm)) el.zone = "Septic tank";
  else if (/bak air|bak mandi|bak penampung/.test(nm)) el.zone = "Bak air";
  else if (/pagar|\bfence/.test(nm)) el.zone = "Pagar";
  if (/toposolid|topograf|\brpc\b|shrub|tree|pohon|tanaman|grass|rumput|planting/.test(nm)) return "Lansekap";
  if (!el.g && !el.q?.length && ["IfcStair", "IfcRamp", "IfcRoof"].includes(c)) {
    el.skip = true;
    return null;
  }
  if (c === "IfcSpace") {
    const rn = nm + " " + (el.lname ?? "").toLowerCase();
    if (/\bkm\b|\bwc\b|kamar mandi|toilet|bathroom|lavatory|\btoil/.test(rn)) return "Ruang KM/WC";
    if (/teras|carport|garasi|garage|balkon|balcony|jemur|selasar|terrace|porch/.test(rn) || el.pdt === "EXTERNAL") return "Ruang luar";
    return null;
  }
  if (struct && /a+n?stamping|batu kosong/.test(nm + " " + mt1)) return "Aanstamping";
  if (struct && /lapisan pasir|pasir urug|urugan pasir|pasir bawah|\bsand (bed|layer)|\bsand\b/.test(nm + " " + mt1)) return "Urugan pasir";
  if (struct && /lantai kerja|lean ?concrete|blinding|beton kerja/.test(nm)) return "Lantai kerja";
  if (c === "IfcSlab" && nmt.includes("paving")) return "Paving block";
  if (c === "IfcSlab" && /\btaman\b|garden|rumput|tanah urug/.test(nmt)) return "Lansekap";
  const kayu = MAT_KAYU.test(mt) || /\bkayu\b|\bwood/.test(nm);
  if ((c === "IfcBeam" || c === "IfcMember") && kayu && /gording|gordeng|purlin/.test(nm)) return "Gording kayu";
  if (["IfcBeam", "IfcMember", "IfcBuildingElementProxy"].includes(c) && kayu && /kuda[- ]?kuda|truss|rangka atap|jurai|\bhip\b|usuk|kaso|rafter|nok|bubungan/.test(nm))
    return "Rangka atap kayu";
  if (c === "IfcSlab" && (el.kat === "Atap" || el.kat === "Pelat lantai") && /\bdak\b|\bdag\b|pelat atap|plat atap/.test(nm) && !/genteng|seng|spandek|metal|zinc|galval|asbes|onduline|kaca|glass/.test(nmt))
    return "Pelat atap (dak beton)";
  if ((struct && /pondasi|fondasi|foundation|footing|foot ?plat|pile ?cap|poer/.test(nm)) || (dindingKls && /pondasi|fondasi/.test(nm))) {
    if (/tapak|telapak|foot ?plat|pile ?cap|poer|setempat|cakar/.test(nm))
      return /pile ?cap|poer/.test(nm) && !nm.includes("tapak") ? "Pile cap" : "Pondasi telapak";
    if (MAT_BATU.test(mt) && !mt.includes("/") && !mvNames && !/bata|brick|masonry|mauerwerk/.test(nmt)) return "Pondasi batu kali";
    if (/bata|batu|kali|belah|brick|stone|pasangan|masonry/.test(nmt + " " + mvNames)) return "Pondasi pasangan";
    return "Pondasi menerus";
  }
  if (/saluran|drainase|selokan|\bgot\b|culvert|u-?ditch/.test(nm) && (struct || dindingKls)) return "Saluran";
  if (struct && /sloof|tie ?beam|grade ?beam/.test(nm)) return "Sloof";
  if (dindingKls && /keramik|ceramic|\btile|granit/.test(mt + " " + nm)) return "Keramik dinding";
  if (dindingKls) {
    if (/interior|\bdalam\b|partisi|partition|sekat/.test(nm)) el.ext = false;
    else if (/eksterior|exterior|\bluar\b|fasad|facade|pagar|teras/.test(nm)) el.ext = true;
  }
  if (c === "IfcSlab" && /bondek|floor ?deck|steel ?deck|smartdek/.test(nm)) el.deck = true;
  if (c === "IfcSlab" && /meja|dudukan|counter|table|top dapur/.test(nm)) return "Meja beton";
  if (c === "IfcSlab" && el.kat === "Pelat lantai" && /\bdak\b|\bdag\b|pelat atap|plat atap|roof/.test(nm)) return "Pelat atap (dak beton)";
  if ((c === "IfcWindow" || c === "IfcBuildingElementProxy") && /roster|lubang angin|louver|loster|bovenlicht beton/.test(nm)) return "Roster";
  if (el.kat === "Atap" && /seng|zinc|galvalum|zincalume|spandek|metal/.test(nmt)) return nmt.includes("seng") ? "Atap seng" : "Atap metal";
  if (el.kat === "Pintu" && /\bkm\b|wc|kamar mandi|toilet/.test(nm)) return "Pintu km/wc";
  if (/lisplank|fascia|listplank/.test(nmt)) return "Lisplank";
  if (c === "IfcBuildingElementProxy" || c === "IfcMember") {
    if (/kuda[- ]?kuda|truss|rangka atap|reng|usuk|kaso/.test(nm)) return "Rangka atap (termasuk di atap)";
    if (/railing|reling|handrail|balustrade|\brail\b|pegangan/.test(nm)) return "Railing";
    if (/\bbeam\b|\bbalok\b/.test(nm) && el.g)
      return MAT_BAJA.test(mt + " " + nm) || /\bw\d|wf\b|ipe|hea|heb|unp/i.test(nm) ? "Balok baja" : "Balok";
    if (nm.includes("kolom")) return nm.includes("praktis") ? "Kolom praktis" : "Kolom";
    if (/kitchen|hob|kompor|lemari|cabinet|furniture|perabot|kasur|sofa/.test(nm)) return "Perabot";
    return null;
  }
  if (c === "IfcSlab" && el.kat === "Pelat lantai" && !el.zone && tanah.has(el.storey) && el.g?.dy > 0 && el.g.dy <= TEBAL_LANTAI_DASAR && !/pelat|plat\b|slab|bondek|dak/.test(nm)) {
    if (/\bkm\b|wc|kamar mandi|toilet|toile/.test(nm)) return "Lantai dasar km/wc";
    if (/teras|selasar|carport|garasi/.test(nm)) return "Lantai dasar teras";
    return "Lantai dasar";
  }
  return null;
}

export function cleanType(t) {
  return String(t ?? "").replace(/^[^:]{1,80}:(?=.)/, "").trim();
}

export const ovKey = (el) => el.cls + "|" + (cleanType(el.type) || el.name || "");

export function applyOverrides(elements, ov) {
  for (const el of elements) {
    if (el.sx) continue;
    const k = ov?.[ovKey(el)];
    if (k) el.kat = k;
  }
}

// ---------------------------------------------------------------- quantity kinds

export const KINDS = {
  vol: ["Volume", "m³"],
  area: ["Luas", "m²"],
  side2: ["Luas kedua sisi", "m²"],
  fw_side: ["Bekisting sisi tegak (estimasi)", "m²"],
  fw_sb: ["Bekisting sisi + bawah (estimasi)", "m²"],
  bot: ["Luas bawah", "m²"],
  top: ["Luas atas", "m²"],
  len: ["Panjang", "m'"],
  fw_net: ["Bekisting bersih (rumus penampang)", "m²"],
  frame: ["Keliling kusen (pintu 2t+l, jendela 2(t+l))", "m'"],
  side_in: ["Luas cat interior", "m²"],
  side_ex: ["Luas cat eksterior", "m²"],
  floor: ["Luas lantai ruang", "m²"],
  ceil: ["Luas plafon ruang", "m²"],
  perim: ["Keliling ruang", "m'"],
  vm_mas: ["Volume pasangan (bata/batu) dari material model", "m³"],
  vm_con: ["Volume beton dari material model", "m³"],
  vm_sand: ["Volume pasir dari material model", "m³"],
  rb_main: ["Tulangan pokok (detail)", "kg"],
  rb_stir: ["Sengkang (detail)", "kg"],
  rb_mesh: ["Tulangan anyaman (detail)", "kg"],
  cnt: ["Jumlah", "bh"],
  wt: ["Berat", "kg"],
};
const DIM = { "m³": "V", "m²": "A", "m'": "L", kg: "W", bh: "C" };
export const KIND_DIM = Object.fromEntries(Object.entries(KINDS).map(([k, [, s]]) => [k, DIM[s]]));
export const DEFAULT_KIND = { V: "vol", A: "area", L: "len", W: "wt", C: "cnt" };

export function dimOfUnit(satuan) {
  const s = String(satuan ?? "").toLowerCase().replace(/[\s’']/g, "").replace("³", "3").replace("²", "2");
  if (s === "m3" || s.startsWith("kubik")) return "V";
  if (s === "m2" || s.startsWith("meterpersegi")) return "A";
  if (["m", "m1", "meter", "mlari"].includes(s)) return "L";
  if (s === "kg" || s === "ton") return "W";
  return "C";
}

const BERAT_BAJA = 7850;
const POLA_VM = {
  vm_mas: /bata|batu|brick|stone|masonry|pasangan|mauerwerk|block/i,
  vm_con: /beton|concrete|concreto|\bcor\b|cast/i,
  vm_sand: /pasir|sand|sirtu/i,
};

// Per-layer quantities (skins, components) are not the element's own.
const PER_LAPIS = /skin|component|komponen|layer|lapisan|schicht/i;
const NAMA_Q = {
  V: [/^NetVolume$/i, /^Netto-?Volumen$/i, /^GrossVolume$/i, /^Brutto-?Volumen/i, /^Volume$|^Volumen$/i, /volume|volumen/i],
  dinding: [/^NetSideArea$/i, /^GrossSideArea$/i, /^Fläche der Wand$/i],
  A: [/^NetArea$/i, /^GrossArea$/i, /^NetFootprintArea$/i, /^GrossFootprintArea$/i, /^Area$|^Fläche$/i],
  bukaan: [/^Area$/i, /^Fläche$/i, /^NetArea$/i, /^GrossArea$/i],
  L: [/^Length$/i, /^Länge/i, /^NetLength$/i, /^GrossLength$/i],
  W: [/^NetWeight$/i, /^GrossWeight$/i, /^Weight$/i, /gewicht|weight/i],
};
// The element's base quantity of a kind: the first name pattern of the list, in order, decides.
export function pilihQ(el, k, daftar = NAMA_Q[k]) {
  const milik = el.q?.filter((q) => q.k === k && !PER_LAPIS.test(q.n) && !PER_LAPIS.test(q.set ?? "")) ?? [];
  for (const re of daftar) {
    const q = milik.find((x) => re.test(x.n));
    if (q) return q;
  }
  return null;
}
const qto = (el, k, pola) => el.q?.find((q) => q.k === k && pola.test(q.n));
const dariQ = (q) => (q && q.v > 0 ? { v: q.v, src: "qto" } : null);
const dariG = (v) => (v > 0 ? { v, src: "geo" } : null);
const dinding = (el) => el.cls.startsWith("IfcWall");
const FAKTOR_CURIGA = 20;
// A base quantity 20 times off a closed mesh's value is a unit error at export.
export function suspectQ(q, el, acuan) {
  return !!q && !el.g?.open && acuan > 0 && (q.v > FAKTOR_CURIGA * acuan || q.v * FAKTOR_CURIGA < acuan);
}
const qWajar = (q, el, acuan) => (suspectQ(q, el, acuan) ? null : dariQ(q));
// One side of a wall: volume over thickness for a plain straight wall,
// otherwise half the side area.
const TEBAL_DINDING = [0.05, 0.45]; // m
function luasDinding(g) {
  if (!g) return 0;
  const t = Math.min(g.dx, g.dz);
  const L = Math.max(g.dx, g.dz);
  if (g.V > 0 && t >= TEBAL_DINDING[0] && t <= TEBAL_DINDING[1] && L > 3 * t && g.dy > 0 && g.V / t <= (1.05 * g.As) / 2) return g.V / t;
  return g.As / 2;
}

export function qValue(el, kind) {
  const g = el.g;
  switch (kind) {
    case "cnt":
      return { v: 1, src: "count" };
    case "vol":
      return qWajar(pilihQ(el, "V"), el, g?.V) ?? dariG(g?.V);
    case "area":
      if (dinding(el)) return qWajar(pilihQ(el, "A", NAMA_Q.dinding), el, luasDinding(g)) ?? dariG(luasDinding(g));
      if (el.cls === "IfcDoor" || el.cls === "IfcWindow") {
        const q = dariQ(pilihQ(el, "A", NAMA_Q.bukaan));
        if (q) return q;
        return el.ow > 0 && el.oh > 0 ? { v: el.ow * el.oh, src: "attr" } : null;
      }
      return qWajar(pilihQ(el, "A"), el, g?.cap ?? g?.At) ?? dariG(g?.cap ?? g?.At);
    case "side2": {
      if (dinding(el)) {
        const q = qWajar(pilihQ(el, "A", NAMA_Q.dinding), el, luasDinding(g));
        return q ? { v: 2 * q.v, src: "qto" } : dariG(2 * luasDinding(g));
      }
      return dariG(g?.As);
    }
    case "fw_side":
    case "fw_net":
      return dariG(g?.As);
    case "fw_sb":
      return dariG(g ? g.As + g.Ab : 0);
    case "bot":
      return dariG(g?.cap ?? g?.Ab);
    case "top":
      return dariG(g?.cap ?? g?.At);
    case "len": {
      const q = pilihQ(el, "L");
      if (q) return q.v > 0 ? { v: q.v, src: "qto" } : null;
      if (el.bl > 0) return { v: el.bl, src: "attr" };
      if (!g) return null;
      if (/Pipe|Duct|FlowSegment|CableCarrier/.test(el.cls)) return dariG(Math.max(g.dx, g.dy, g.dz));
      return dariG(el.cls === "IfcColumn" ? g.dy : Math.max(g.dx, g.dz));
    }
    case "frame": {
      if (el.cls !== "IfcDoor" && el.cls !== "IfcWindow") return null;
      const l = el.ow > 0 ? el.ow : g ? Math.max(g.dx, g.dz) : 0;
      const t = el.oh > 0 ? el.oh : g?.dy ?? 0;
      if (!(l > 0 && t > 0)) return null;
      return { v: el.cls === "IfcDoor" ? 2 * t + l : 2 * (t + l), src: el.ow > 0 ? "attr" : "geo" };
    }
    case "side_in":
    case "side_ex": {
      if (!dinding(el)) return null;
      const a = qValue(el, "area");
      const sisi = el.ext ? 1 : kind === "side_in" ? 2 : 0;
      return a && sisi ? { v: a.v * sisi, src: a.src } : null;
    }
    case "floor":
    case "ceil":
      if (el.cls !== "IfcSpace") return null;
      return (
        dariQ(qto(el, "A", kind === "floor" ? /^(Net|Gross)FloorArea$|^(Net|Gross)?Area$/ : /^NetCeilingArea$|FloorArea$/)) ??
        dariG(g?.Ab || g?.At)
      );
    case "perim":
      if (el.cls !== "IfcSpace") return null;
      return dariQ(qto(el, "L", /Perimeter$|umfang/i)) ?? (g?.dy > 0 ? dariG(g.As / g.dy) : null);
    case "vm_mas":
    case "vm_con":
    case "vm_sand": {
      if (el.g?.mv) {
        const v = Object.entries(el.g.mv).reduce((s, [n, x]) => (POLA_VM[kind].test(n) ? s + x : s), 0);
        return dariG(v);
      }
      return !el.mat.includes(" / ") && POLA_VM[kind].test(el.mat) ? qValue(el, "vol") : null;
    }
    case "wt": {
      const q = pilihQ(el, "W");
      if (q) return q.v > 0 ? { v: q.v, src: "qto" } : null;
      if (el.cls === "IfcReinforcingBar" && el.nd > 0 && el.bl > 0)
        return { v: ((BERAT_BAJA * Math.PI) / 4) * el.nd * el.nd * el.bl, src: "attr" };
      if (/^IfcReinforcing/.test(el.cls) || / baja$/.test(el.kat) || MAT_BAJA.test(el.mat + " " + el.type)) {
        const v = qValue(el, "vol");
        return v ? { v: v.v * BERAT_BAJA, src: v.src } : null;
      }
      return null;
    }
    default:
      return null;
  }
}

// ---------------------------------------------------------------- recipes

const rasio = (a, f) => ({ a, q: "vol", f, note: `rasio besi ${f} kg/m³ (asumsi — sesuaikan dengan gambar tulangan)` });
const r = (a, q, f = 1, note = "", sec) => (sec ? { a, q, f, note, sec } : { a, q, f, note });
const LANTAI_KERJA = r("2.2.1.4.1", "bot", 0.05, "lantai kerja tebal 5 cm");
const RANGKA_RINGAN = r("2.1.1.1", "area", 1, "rangka atap baja ringan");
const BAJA_PROFIL = r("2.3.1.1", "wt", 1, "berat dari volume model × 7.850 kg/m³ — famili tanpa lengkung akar ±4% lebih ringan dari tabel profil");
const KUSEN_PINTU = [r("3.11.3.5", "frame", 1, "kusen: 2 × tinggi + lebar"), r("3.7.10", "frame", 1, "skoning / sponengan keliling kusen")];
const RABAT = r("2.2.1.4.2", "vol", 1, "cor lantai / rabat beton f'c 10 MPa tanpa tulangan");
const KRAN = r("3.18.6.2.1", "cnt", 1, 'kran ½"');

export const RECIPES = {
  Kolom: [r("2.2.1.4.5", "vol"), rasio("2.2.1.1.4", 150), r("2.2.1.3.4", "fw_net", 1, "2(b+h) × tinggi kolom")],
  "Kolom praktis": [r("2.2.1.10.1", "len")],
  Balok: [r("2.2.1.4.5", "vol"), rasio("2.2.1.1.4", 135), r("2.2.1.3.5", "fw_net", 1, "(b + 2 × (h − tebal pelat)) × panjang")],
  Sloof: [r("2.2.1.4.5", "vol"), rasio("2.2.1.1.4", 130), r("2.2.1.3.3", "fw_net", 1, "2 × h × panjang (tanpa bekisting bawah)")],
  "Ring balok": [r("2.2.1.4.5", "vol"), rasio("2.2.1.1.3", 115), r("2.2.1.3.5", "fw_net", 1, "(b + 2h) × panjang")],
  "Balok latei": [r("2.2.1.10.2", "len")],
  "Pelat lantai": [
    r("2.2.1.6.4", "vol"), rasio("2.2.1.1.1", 150), r("2.2.1.3.6", "bot"),
    r("3.9.8.14", "top", 1, "keramik 40×40 di atas pelat — hapus bila tidak dikeramik", "lantai"),
  ],
  "Pelat atap (dak beton)": [r("2.2.1.6.4", "vol"), rasio("2.2.1.1.1", 150), r("2.2.1.3.6", "bot")],
  "Pelat dasar": [r("2.2.1.6.4", "vol"), rasio("2.2.1.1.1", 100)],
  "Bordes tangga": [r("2.2.1.4.5", "vol"), rasio("2.2.1.1.1", 100), r("2.2.1.3.8", "bot")],
  "Pondasi telapak": [r("2.2.1.4.5", "vol"), rasio("2.2.1.1.4", 80), r("2.2.1.3.1", "fw_side"), LANTAI_KERJA],
  "Pile cap": [r("2.2.1.4.5", "vol"), rasio("2.2.1.1.4", 100), r("2.2.1.3.1", "fw_side"), LANTAI_KERJA],
  "Pondasi menerus": [r("2.2.1.4.5", "vol"), rasio("2.2.1.1.4", 80), r("2.2.1.3.1", "fw_side")],
  "Pondasi batu kali": [r("2.2.2.1.6", "vol")],
  "Tiang pancang / bored pile": [
    r("2.2.2.3.6", "len", 1, "bored pile φ30 tanah sedang — pilih diameter & jenis tanah"), r("2.2.1.4.5", "vol"), rasio("2.2.1.1.4", 100),
  ],
  Ramp: [r("2.2.1.4.5", "vol"), rasio("2.2.1.1.1", 100), r("2.2.1.3.8", "bot")],
  Tangga: [
    r("2.2.1.4.5", "vol"), rasio("2.2.1.1.1", 100), r("2.2.1.3.8", "bot"),
    r("3.9.8.14", "top", 1.6, "keramik anak tangga: injakan + tegakan ≈ 1,6 × luas injakan", "lantai"),
  ],
  Dinding: [
    r("3.6.1.8", "area"), r("3.7.4", "side2", 1, "plester kedua sisi"), r("3.7.8", "side2", 1, "acian kedua sisi"),
    r("3.8.10.1", "side_in", 1, "cat sisi dalam (dinding luar 1 sisi, dinding dalam 2 sisi)", "cat"),
    r("3.8.10.2", "side_ex", 1, "cat sisi luar dinding eksterior (properti IsExternal)", "cat"),
  ],
  "Dinding beton": [r("2.2.1.4.5", "vol"), rasio("2.2.1.1.4", 100)],
  Pintu: [
    r("3.11.1.11", "area"), ...KUSEN_PINTU, r("3.11.4.4", "cnt", 1, "kunci tanam per daun"), r("3.11.4.5", "cnt", 3, "3 engsel per daun"),
  ],
  Jendela: [
    r("3.11.1.9", "area"), r("3.11.3.5", "frame", 1, "kusen: 2 × (tinggi + lebar)"), KUSEN_PINTU[1],
    r("3.11.4.15", "cnt", 2, "2 engsel per daun"), r("3.11.4.14", "cnt", 1, "grendel per daun"),
  ],
  Railing: [r("3.13.5", "len")],
  Atap: [RANGKA_RINGAN, r("3.1.1.4", "area", 1, "genteng beton")],
  "Atap seng": [RANGKA_RINGAN, r("3.1.3.1", "area", 1, "seng gelombang")],
  "Atap metal": [RANGKA_RINGAN, r("3.1.3.7", "area", 1, "atap metal lembaran")],
  "Pintu km/wc": [
    r("3.11.1.19", "cnt", 1, "pintu uPVC kamar mandi per buah — sesuaikan jenis pintu"), ...KUSEN_PINTU,
    r("3.11.4.3", "cnt", 1, "kunci tanam kamar mandi"), r("3.11.4.5", "cnt", 3, "3 engsel per daun"),
  ],
  Plafon: [r("3.5.3.1", "area"), r("3.5.2.1", "area"), r("3.8.20.1", "area", 1, "cat plafon", "cat")],
  Ruang: [
    r("3.9.8.14", "floor", 1, "lantai keramik 40×40 — sesuaikan jenis lantai ruang", "lantai"),
    r("3.9.8.19", "perim", 1, "plint keliling ruang", "lantai"), r("3.5.3.1", "ceil", 1, "rangka plafon", "plafon"),
    r("3.5.2.1", "ceil", 1, "plafon gypsum", "plafon"), r("3.8.20.1", "ceil", 1, "cat plafon", "cat"),
  ],
  "Ruang KM/WC": [
    r("3.9.8.9", "floor", 1, "lantai keramik 20×20 kasar (anti licin)", "lantai"),
    r("3.10.1.4", "perim", 1.5, "keramik dinding setinggi 1,5 m (keliling × 1,5)", "lantai"),
    r("3.5.3.1", "ceil", 1, "rangka plafon", "plafon"), r("3.5.2.1", "ceil", 1, "plafon (ganti GRC/kalsium silikat bila perlu)", "plafon"),
    r("3.8.20.1", "ceil", 1, "cat plafon", "cat"),
  ],
  "Ruang luar": [r("3.9.8.12", "floor", 1, "lantai keramik 30×30 kasar untuk area luar — sesuaikan", "lantai")],
  "Titik lampu": [r("5.3.1.1", "cnt")],
  "Kabel / conduit": [
    r("5.1.1.2.9", "len", 1, "kabel NYA 3×2,5 mm² + conduit PVC HI 20 mm — tidak dicentang: harga per titik lampu/stop kontak sudah termasuk kabel", "me"),
  ],
  "Panel listrik": [r("5.1.2.8", "cnt", 1, "panel wall mounted (MCB) — sesuaikan ukuran/jenis panel", "me")],
  "Stop kontak": [r("5.1.5.13", "cnt", 1, "titik instalasi"), r("5.1.5.9", "cnt", 1, "unit stop kontak")],
  Saklar: [r("5.1.5.1", "cnt", 1, "saklar tunggal — ganti bila ganda")],
  "Kloset duduk": [r("3.18.3.1", "cnt")],
  "Kloset jongkok": [r("3.18.3.2", "cnt")],
  Wastafel: [r("3.18.1.1", "cnt"), KRAN],
  "Bak cuci piring": [r("3.18.2.1", "cnt"), KRAN],
  "Floor drain": [r("3.18.6.1", "cnt")],
  "Penutup lantai": [r("3.9.8.14", "area")],
  Tulangan: [r("2.2.1.1.4", "wt")],
  "Balok baja": [BAJA_PROFIL],
  "Kolom baja": [BAJA_PROFIL],
  "Rangka baja": [r("2.3.1.1", "wt", 1, "berat dari volume × 7.850 kg/m³")],
  "Lantai kayu": [r("3.9.9.4", "area", 1, "parket kayu solid — sesuaikan jenis lantai kayu")],
  "Lantai dasar": [RABAT, r("3.9.8.14", "top", 1, "keramik 40×40 — sesuaikan jenis lantai")],
  "Lantai dasar km/wc": [RABAT, r("3.9.8.9", "top", 1, "keramik 20×20 unpolished (anti slip)")],
  "Lantai dasar teras": [RABAT, r("3.9.8.12", "top", 1, "keramik 30×30 unpolished")],
  "Meja beton": [
    r("2.2.1.4.3", "vol", 1, "beton f'c 15 MPa"), rasio("2.2.1.1.1", 100), r("2.2.1.3.6", "bot"),
    r("3.9.8.4", "top", 1, "keramik 30×30 — sesuaikan", "lantai"),
  ],
  "Keramik dinding": [r("3.10.1.4", "area", 1, "keramik dinding 20×20 (satu sisi)")],
  Roster: [r("3.6.3.5", "area", 1, "pasangan roster beton — sesuaikan ukuran roster")],
  Lisplank: [r("3.3.3", "len", 1, "lisplank — sesuaikan bahan & lebar")],
  "Urugan pasir": [r("1.3.1.2", "vol", 1, "pasir urug dari model (lapisan pasir yang digambar)")],
  Aanstamping: [r("2.2.2.1.1", "vol", 1, "batu kosong (aanstamping) dari model")],
  "Lantai kerja": [r("2.2.1.4.1", "vol", 1, "lantai kerja beton f'c 7,5 MPa dari model")],
  "Paving block": [r("7.1.1.1", "top", 1, "paving block natural 6 cm f'c 20 MPa — sesuaikan tebal & mutu")],
  "Rangka atap kayu": [r("2.1.2.1", "vol", 1, "kuda-kuda kayu konvensional — volume kayu dari model")],
  "Pembersihan lahan": [r("1.1.3.1", "area", 1, "luas denah bangunan + 0,5 m tiap sisi (estimasi)")],
  Bouwplank: [r("1.1.4.2", "len", 1, "keliling denah + 1,5 m tiap sisi (estimasi)")],
  "Galian tanah pondasi": [
    r("1.2.1.1.1", "vol", 1, "muka tanah = peil lantai dasar − 0,30 m; ruang kerja 15 cm (pondasi menerus) / 30 cm (tapak) tiap sisi (estimasi)"),
  ],
  "Urugan pasir bawah pondasi": [r("1.3.1.2", "vol", 1, "tebal 10 cm di bawah pondasi, 5 cm di bawah sloof")],
  "Urugan kembali": [r("1.3.1.1", "vol", 1, "galian dikurangi pondasi, pasir, dan lantai kerja di bawah muka tanah")],
  "Gording kayu": [r("2.1.2.3", "vol", 1, "gording kayu kelas II — volume kayu dari model")],
};
for (const k of ["Atap", "Atap seng", "Atap metal"]) RECIPES[k + " (rangka kayu)"] = RECIPES[k].filter((x) => x.a !== "2.1.1.1");

// The work order of categories: derived groups and RAB lines follow it.
const URUT_KERJA = [
  "Pembersihan lahan", "Bouwplank", "Galian tanah pondasi", "Urugan pasir bawah pondasi", "Urugan pasir", "Urugan kembali", "Aanstamping",
  "Lantai kerja", "Tiang pancang / bored pile", "Pile cap", "Pondasi telapak", "Pondasi menerus", "Pondasi pasangan", "Pondasi batu kali",
  "Pelat dasar", "Sloof", "Kolom", "Kolom baja", "Kolom praktis", "Balok", "Balok baja", "Ring balok", "Balok latei", "Pelat lantai",
  "Pelat atap (dak beton)", "Tangga", "Bordes tangga", "Ramp", "Railing", "Dinding beton", "Tulangan", "Wiremesh", "Rangka baja", "Dinding",
  "Pelapis dinding", "Pelapis", "Dinding tirai", "Pintu", "Pintu km/wc", "Jendela", "Rangka / member", "Rangka atap kayu", "Gording kayu",
  "Atap", "Atap seng", "Atap metal", "Atap (rangka kayu)", "Atap seng (rangka kayu)", "Atap metal (rangka kayu)", "Plafon", "Ruang",
  "Lantai dasar", "Lantai dasar teras", "Lantai dasar km/wc", "Penutup lantai", "Keramik dinding", "Lantai kayu", "Meja beton",
  "Paving block", "Kloset duduk", "Kloset jongkok", "Wastafel", "Bak cuci piring", "Floor drain", "Sanitair / terminal", "Pipa / saluran",
  "Titik lampu", "Stop kontak", "Saklar", "Kabel / conduit", "Panel listrik", "Ruang KM/WC", "Ruang luar",
];
const KERJA = urutanKerja(URUT_KERJA);
export const katRank = KERJA.katRank;

const HANYA_TURUNAN = /^(Pembersihan lahan|Bouwplank|Galian|Urugan)/;
export function categoryChoices() {
  return KERJA.pilihan(RECIPES, (k) => HANYA_TURUNAN.test(k)).concat(["Saluran", "Elemen lain"]);
}

export const sizeRecipe = () => null;
export const derivedElements = derivedGedung;

const BETON_SITUS = [[7.5, "2.2.1.4.1"], [10, "2.2.1.4.2"], [15, "2.2.1.4.3"], [17, "2.2.1.4.4"], [20, "2.2.1.4.5"], [21, "2.2.1.4.6"]];
const BETON_READY = [
  [10, "2.2.1.6.1"], [15, "2.2.1.6.2"], [17, "2.2.1.6.3"], [20, "2.2.1.6.4"], [21, "2.2.1.6.5"],
  [25, "2.2.1.6.6"], [28, "2.2.1.6.7"], [30, "2.2.1.6.8"], [31, "2.2.1.6.9"], [35, "2.2.1.6.10"],
];
const BATAS_SITUS = 21;

export function concreteCode(kode, fc) {
  if ((kode !== "2.2.1.4.5" && kode !== "2.2.1.6.4") || !(fc > 0)) return kode;
  const t = kode === "2.2.1.4.5" && fc <= BATAS_SITUS ? BETON_SITUS : BETON_READY;
  return (t.find(([g]) => g >= fc - 0.05) ?? t[t.length - 1])[1];
}

// ---------------------------------------------------------------- PVC pipe code

const UKURAN_INCI = ["1/2", "3/4", "1", "1-1/4", "1-1/2", "2", "2-1/2", "3", "4", "5"];
const MM_KE_INCI = [[20, "1/2"], [25, "3/4"], [32, "1"], [40, "1-1/4"], [50, "1-1/2"], [63, "2"], [65, "2"], [75, "2-1/2"], [90, "3"], [110, "4"], [125, "5"], [140, "5"]];
// "1 1/2" is written with a space as often as with a hyphen.
const UKURAN = String.raw`(\d+(?:\s*-\s*|\s)\d+\/\d+|\d+\s*\/\s*\d+|\d+\.\d+|\d+)`;
const POLA_INCI = new RegExp(UKURAN + String.raw`\s*(?:inch|inci|in\b|"|”|'')`);
const POLA_DN = new RegExp(String.raw`dn\.?\s*` + UKURAN);
const POLA_MM = /(?:ø|⌀|dia\.?|d)\s*(\d{2,3})\s*(?:mm)?|\b(\d{2,3})\s*mm/;
const TOLERANSI_MM = 3;
const BATAS_INCI = 12; // a whole number above this is a nominal size in mm

// The PVC AW pipe analysis for the diameter written in a type or name
// (inches, DN or millimetres); null when no listed size is written.
export function pipeCode(teks) {
  const t = String(teks ?? "").toLowerCase().replace(/,/g, ".").replace(/\s+/g, " ");
  let inci = (t.match(POLA_INCI) ?? t.match(POLA_DN))?.[1]?.replace(/\s+/g, "");
  if (inci) {
    inci = inci.replace(/^(\d)(\d\/\d+)$/, "$1-$2");
    if (/^\d+$/.test(inci) && Number(inci) > BATAS_INCI) {
      const mm = Number(inci);
      inci = MM_KE_INCI.find(([m]) => m >= mm - 2)?.[1] ?? null;
    }
  } else {
    const m = t.match(POLA_MM);
    const mm = m ? Number(m[1] ?? m[2]) : NaN;
    inci = MM_KE_INCI.find(([x]) => Math.abs(x - mm) <= TOLERANSI_MM)?.[1] ?? null;
  }
  if (!inci) return null;
  if (inci.endsWith(".5")) inci = inci.slice(0, -2) + "-1/2";
  const i = UKURAN_INCI.indexOf(inci);
  return i < 0 ? null : "6.4.1." + (i + 1);
}

export const isRebarCode = (k) => /^2\.2\.1\.1\.[2-5]$/.test(k);

// ---------------------------------------------------------------- detailed rebar

const TULANGAN_LINEAR = new Set(["Kolom", "Kolom praktis", "Balok", "Sloof", "Ring balok", "Balok latei"]);
const TULANGAN_ANYAMAN = new Set([
  "Pelat lantai", "Pelat atap (dak beton)", "Pelat dasar", "Bordes tangga", "Tangga", "Pondasi telapak", "Pile cap", "Pondasi menerus", "Dinding beton",
]);
const vertikal = (el) => el.cls === "IfcColumn" || el.cls === "IfcPile" || (el.kat ?? "").startsWith("Kolom");
export const section = (el) => penampangAnggota(el, vertikal(el));

export function rebarType(kat) {
  if (TULANGAN_LINEAR.has(kat)) return "linear";
  return TULANGAN_ANYAMAN.has(kat) ? "mesh" : null;
}

export function rebarDefault(kat, elements) {
  if (rebarType(kat) === "linear") {
    const ringan = /praktis|latei/.test(kat);
    const c = kat === "Sloof" ? 50 : ringan ? 20 : 40;
    const s = elements.map(section).find(Boolean);
    if (s && Math.min(s.b, s.h) >= 0.25) return { n: 8, D: 16, ds: 10, s: 150, c };
    return ringan ? { n: 4, D: 10, ds: 8, s: 200, c } : { n: 4, D: 12, ds: 8, s: 150, c };
  }
  if (/^(Pondasi|Pile cap)/.test(kat)) return { D: 13, s: 150, ly: kat === "Pile cap" ? 2 : 1, c: 75 };
  if (kat === "Dinding beton") return { D: 13, s: 200, ly: 2, c: 40 };
  return { D: 10, s: 150, ly: /^(Pelat lantai|Pelat atap)/.test(kat) ? 2 : 1, c: 20 };
}

const ULIR_MIN = 12; // mm: deformed bars from this diameter
export function rebarCode(kat, d) {
  if (/^(Pelat|Bordes|Tangga)/.test(kat)) return d >= ULIR_MIN ? "2.2.1.1.2" : "2.2.1.1.1";
  return d >= ULIR_MIN ? "2.2.1.1.4" : "2.2.1.1.3";
}

export function rebarCalc(elements, kat, spek) {
  const jenis = rebarType(kat);
  if (!jenis) return null;
  return hitungTulangan(elements, jenis, { ...rebarDefault(kat, elements), ...spek }, { penampang: section, tegak: () => kat === "Dinding beton" });
}

// ---------------------------------------------------------------- groups and sections

export const SECTIONS = {
  persiapan: ["Pekerjaan Persiapan", null, 10],
  tanah: ["Pekerjaan Tanah", null, 20],
  pondasi: ["Pekerjaan Pondasi", null, 30],
  struktur: ["Pekerjaan Beton Bertulang", "Pekerjaan Struktur", 40],
  baja: ["Pekerjaan Struktur Baja", null, 45],
  dinding: ["Pekerjaan Dinding", null, 50],
  kusen: ["Pekerjaan Kusen, Pintu, Jendela, dan Kunci", null, 60],
  atap: ["Pekerjaan Atap", null, 70],
  plafon: ["Pekerjaan Plafon", null, 80],
  lantai: ["Pekerjaan Lantai dan Keramik", null, 90],
  sanitasi: ["Pekerjaan Sanitasi dan Plumbing", null, 92],
  me: ["Pekerjaan Mekanikal dan Elektrikal", null, 94],
  cat: ["Pekerjaan Pengecatan", null, 96],
  lain: ["Pekerjaan Lain-lain", null, 97],
};

export function sectionOf(k) {
  if (k === "Pembersihan lahan" || k === "Bouwplank") return "persiapan";
  if (/^(Galian|Urugan)/.test(k)) return "tanah";
  if (/^Pondasi|Pile cap|Tiang pancang/.test(k) || k === "Aanstamping" || k === "Lantai kerja") return "pondasi";
  if (k === "Paving block") return "lain";
  if (/baja$/.test(k)) return "baja";
  if (/^(Kolom|Balok|Sloof|Ring balok|Pelat|Bordes|Tangga|Dinding beton|Tulangan|Wiremesh|Ramp|Railing)/.test(k)) return "struktur";
  if (/^Dinding|Pelapis/.test(k) || k === "Roster") return "dinding";
  if (/^(Pintu|Jendela)/.test(k)) return "kusen";
  if (/^Atap|Rangka/.test(k) || k === "Lisplank") return "atap";
  if (/^Plafon/.test(k)) return "plafon";
  if (["Penutup lantai", "Lantai kayu", "Ruang", "Keramik dinding"].includes(k) || /^Lantai dasar/.test(k)) return "lantai";
  if (k === "Meja beton") return "struktur";
  if (["Titik lampu", "Stop kontak", "Saklar"].includes(k)) return "me";
  if (/^(Kloset|Wastafel|Bak cuci|Floor drain|Sanitair|Pipa)/.test(k)) return "sanitasi";
  return "lain";
}

export function sectionOfBag(nama) {
  const n = String(nama ?? "").replace(/\s*\(BIM\)$/, "");
  if (n.startsWith("Pekerjaan Plat Lantai dan Tangga")) return "struktur";
  for (const [k, [bag, bagLantai]] of Object.entries(SECTIONS))
    if (n === bag || n.startsWith(bag + " ") || (bagLantai && n.startsWith(bagLantai + " "))) return k;
  return null;
}

const TANPA_LANTAI = "(tanpa lantai)";
const NAMA_TURUNAN = "Seluruh bangunan";
export function groupKey(el, namaLantai) {
  const kat = el.zone ? el.zone + " · " + el.kat : el.kat;
  return (namaLantai ?? TANPA_LANTAI) + " | " + kat + " | " + cleanType(el.type);
}

const banding = new Intl.Collator("id");

export function buildGroups(elements, storeys) {
  const grup = kumpulkanGrup(elements, storeys, { kunci: groupKey, tanpa: TANPA_LANTAI, turunan: NAMA_TURUNAN, bidang: ["zone", "fc", "ahsp"], bersih: cleanType });
  return grup.sort(
    (a, b) => a.elev - b.elev || (a.derived && b.derived ? katRank(a.kat) - katRank(b.kat) : 0) || banding.compare(a.kat, b.kat) || banding.compare(a.type, b.type),
  );
}

export const groupValue = (g, perId, kind) => nilaiGrup(g, perId, kind, qValue);

const PER_LANTAI = { struktur: 1, baja: 2, dinding: 3, kusen: 4, plafon: 5, lantai: 6 };
const NAMA_PLAT = "Pekerjaan Plat Lantai dan Tangga";
const RANK_PLAT = 41;
const RANK_DASAR_LANTAI = 40;
const LANGKAH_LANTAI = 0.029; // keeps every storey's sections between the foundation (30) and the roof (70)
const POLA_ATAP = /atap|roof|dak/i;

// A storey of its own per occupied level: structure, walls, frames, ceilings
// and floors repeat per storey, ranked storey by storey between the
// foundation and the roof. A level below ground holding only structure is
// part of the foundation and does not make the building multi-storey.
export function rabPlan(groups, storeys = []) {
  const catatan = new Map();
  for (const g of groups) {
    const k = sectionOf(g.kat);
    if (g.derived || !(k in PER_LANTAI) || g.storey === TANPA_LANTAI) continue;
    if (!catatan.has(g.storey)) catatan.set(g.storey, new Set());
    catatan.get(g.storey).add(k);
  }
  const lantai = storeys.filter((s) => catatan.has(s.name));
  const st0 = storeys.reduce((m, s) => (!m || Math.abs(s.elev) < Math.abs(m.elev) ? s : m), null);
  const bawah = new Set(
    lantai.filter((s) => st0 && s.elev < st0.elev && [...catatan.get(s.name)].every((k) => k === "struktur" || k === "baja")).map((s) => s.name),
  );
  const huni = lantai.filter((s) => !bawah.has(s.name)).sort((a, b) => a.elev - b.elev);
  const indeks = new Map(huni.map((s, i) => [s.name, i]));
  const gi = huni.reduce((m, s, i) => (Math.abs(s.elev) < Math.abs(huni[m].elev) ? i : m), 0);
  const adaGrup = (nama, pola) => groups.some((g) => !g.derived && g.storey === nama && pola.test(g.kat));
  const label = new Map();
  huni.forEach((s, i) => label.set(s.name, i >= gi ? "Lantai " + (i - gi + 1) : "Basement " + (gi - i)));
  const puncak = huni[huni.length - 1];
  if (puncak && huni.length - 1 > gi && !adaGrup(puncak.name, /^(Pintu|Jendela)/) && (adaGrup(puncak.name, /^Atap/) || POLA_ATAP.test(puncak.name)))
    label.set(puncak.name, "Lantai atap");
  const multi = huni.length > 1;
  const ranks = Object.fromEntries(Object.values(SECTIONS).map(([n, , r]) => [n, r]));
  ranks[NAMA_PLAT] = RANK_PLAT;
  return {
    multi,
    ranks,
    label: (nama) => label.get(nama) ?? nama,
    place(g, sec) {
      let k;
      if (g.zone || g.kat === "Saluran") k = "lain";
      else if (sec && SECTIONS[sec]) k = sec;
      else {
        k = sectionOf(g.kat);
        if (!g.derived && bawah.has(g.storey) && (k === "struktur" || k === "baja")) k = "pondasi";
      }
      const [nama, namaLantai, rankAsal] = SECTIONS[k];
      const si = indeks.get(g.storey) ?? -1;
      let bag = nama;
      let rank = rankAsal;
      if (multi && k in PER_LANTAI && si >= 0) {
        bag = (namaLantai ?? nama) + " " + label.get(g.storey);
        rank = RANK_DASAR_LANTAI + (si * 10 + PER_LANTAI[k]) * LANGKAH_LANTAI;
      }
      ranks[bag] = rank;
      return { bag, rank, sec: k, perStorey: bag !== nama, ro: rank * 1_000_000 + (si + 1) * 10_000 + katRank(g.kat) * 100 };
    },
  };
}

// ---------------------------------------------------------------- validation

const SELISIH_VOLUME_RELATIF = 0.15;
const SELISIH_VOLUME_MUTLAK = 0.05; // m³
const TANPA_MATERIAL_MIN = 0.5; // m³
const TANPA_MATERIAL_BAGIAN = 0.3;
const V_MIN_KEMBAR = 0.005; // m³
const TUMPANG_MIN_SUMBU = 0.005; // m
const BATAS_TEMUAN_TUMPANG = 200;
// Matched as prefixes, so "Pelat lantai", "Bordes tangga" and "Pondasi telapak" count.
const KATEGORI_TUMPANG = ["Kolom", "Balok", "Sloof", "Ring balok", "Pelat", "Bordes", "Tangga", "Dinding beton", "Pondasi", "Pile cap", "Dinding"];

const d = (x, n) => Number(x).toFixed(n);
const qVolume = (el) => pilihQ(el, "V");

export function validate(elements, storeys) {
  const lantai = new Map(storeys.map((s) => [s.id, s.name]));
  const hasil = [];
  const temuan = (el, lv, m, s) =>
    hasil.push({ id: el?.id ?? null, gid: el?.gid ?? "", kat: el ? el.kat : "(seluruh model)", name: el?.name ?? "", storey: el ? lantai.get(el.storey) ?? "" : "", lv, m, s });
  const adaQ = elements.some((e) => e.cls !== "IfcSpace" && e.q?.length);
  if (!adaQ && elements.length) {
    const n = elements.filter((e) => !e.skip && e.cls !== "IfcSpace").length;
    temuan(null, "warn", "Model tidak memiliki base quantities — kuantitas " + n + " elemen dihitung dari geometri 3D",
      "Hasil volume dari geometri akurat untuk elemen padat. Untuk luas bersih dinding/bukaan, ekspor ulang IFC dengan 'Export base quantities'.");
  }
  for (const el of elements) {
    if (el.sx) continue;
    if (el.skip) {
      temuan(el, "info", "Rakitan: dihitung per bagian penyusunnya", "Tidak perlu tindakan.");
      continue;
    }
    const g = el.g;
    if (!g && !el.q?.length)
      temuan(el, "bad", "Tidak ada base quantities dan tidak ada geometri", "Periksa elemen di software model; ekspor ulang dengan 'Export base quantities'.");
    else if (!el.q?.length && adaQ && el.cls !== "IfcSpace" && (RECIPES[el.kat] ?? []).some((r) => r.q !== "cnt"))
      temuan(el, "warn", "Tanpa base quantities — kuantitas dihitung dari geometri", "Aktifkan 'Export base quantities' saat ekspor IFC agar luas bersih/sisi tersedia.");
    if (el.storey === null || el.storey === undefined || !lantai.has(el.storey))
      temuan(el, "warn", "Tidak terhubung ke lantai (storey)", "Tempatkan elemen pada level/lantai di software model.");
    const q = qVolume(el);
    if (suspectQ(q, el, g?.V))
      temuan(el, "warn", "Base quantity " + q.n + " " + d(q.v, 3) + " m³ tidak masuk akal terhadap geometri " + d(g.V, 3) + " m³ (kemungkinan salah satuan saat ekspor) — dipakai volume geometri",
        "Periksa pengaturan satuan ekspor IFC di software model.");
    else if (q && g?.V > 0) {
      const selisih = Math.abs(q.v - g.V);
      const rel = selisih / Math.max(q.v, g.V);
      if (rel > SELISIH_VOLUME_RELATIF && selisih > SELISIH_VOLUME_MUTLAK)
        temuan(el, "warn", "Volume tercatat " + d(q.v, 3) + " m³ berbeda " + d(rel * 100, 0) + "% dari geometri " + d(g.V, 3) + " m³", "Periksa elemen; volume tercatat dipakai.");
    }
    const x = g?.mv?.["(tanpa material)"];
    if (x > TANPA_MATERIAL_MIN && x > TANPA_MATERIAL_BAGIAN * g.V)
      temuan(el, "warn", "Bagian geometri tanpa material ±" + d(x, 2) + " m³ (" + Math.round((100 * x) / g.V) + "% dari volume) — kemungkinan geometri rusak; volume per material dipakai",
        "Periksa family/elemen ini di software model.");
    if (g && !g.mv && el.mat.includes(" / ") && el.kat.startsWith("Pondasi"))
      temuan(el, "warn", "Elemen gabungan (" + el.mat + ") tanpa pembagian material per bagian — volume " + d(g.V, 2) + " m³ tidak bisa dipisah per material dan tidak dihitung",
        "Periksa geometri elemen ini di software model, atau isi volumenya manual di RAB.");
    if (g?.open)
      temuan(el, "warn", "Geometri tidak tertutup rapat — volume geometri bisa kurang akurat", "Gunakan base quantities atau perbaiki geometri di software model.");
    if (g?.vsrc === "bentuk" && g.Vmesh !== undefined)
      temuan(el, "info", "Volume " + d(g.V, 3) + " m³ dihitung ulang dari bentuk di berkas IFC (mesh 3D " + d(g.Vmesh, 3) + " m³, berbeda " +
        Math.round((100 * Math.abs(g.Vmesh - g.V)) / Math.max(g.V, g.Vmesh)) + "%)", "Tidak perlu tindakan — hitungan bentuk dipakai.");
    if (g && "vragu" in g)
      temuan(el, "warn", "Bentuk elemen di berkas IFC cacat (hitungan bentuk " + d(g.vragu ?? 0, 3) + " m³) — volume mesh 3D " + d(g.V, 3) + " m³ tetap dipakai",
        "Periksa geometri elemen ini di software model.");
  }
  tumpangTindih(elements, temuan);
  return hasil;
}

function tumpangTindih(elements, temuan) {
  const volKotak = (g) => g.dx * g.dy * g.dz;
  const calon = elements
    .filter((e) => !e.skip && !e.sx && e.cls !== "IfcSpace" && e.g?.min && e.g.V > V_MIN_KEMBAR && KATEGORI_TUMPANG.some((k) => e.kat.startsWith(k)))
    .sort((a, b) => a.g.min[0] - b.g.min[0]);
  let n = 0;
  const sebut = (e) => e.kat + " “" + (e.name || e.gid) + "”";
  for (let i = 0; i < calon.length && n < BATAS_TEMUAN_TUMPANG; i++) {
    const a = calon[i].g;
    for (let j = i + 1; j < calon.length && calon[j].g.min[0] < a.max[0]; j++) {
      const b = calon[j].g;
      // Most pairs in a large model already part on one axis: no allocation before that test.
      const oy = Math.min(a.max[1], b.max[1]) - Math.max(a.min[1], b.min[1]);
      if (!(oy > TUMPANG_MIN_SUMBU)) continue;
      const oz = Math.min(a.max[2], b.max[2]) - Math.max(a.min[2], b.min[2]);
      if (!(oz > TUMPANG_MIN_SUMBU)) continue;
      const ox = Math.min(a.max[0], b.max[0]) - Math.max(a.min[0], b.min[0]);
      if (!(ox > TUMPANG_MIN_SUMBU)) continue;
      const iv = ox * oy * oz;
      const va = volKotak(a), vb = volKotak(b);
      const kecil = Math.min(va, vb);
      const [milik, lain] = vb < va ? [calon[j], calon[i]] : [calon[i], calon[j]];
      if (Math.abs(va - vb) < 0.001 && iv > 0.98 * kecil && Math.abs(a.V - b.V) <= 0.001 * Math.max(a.V, b.V)) {
        temuan(milik, "warn", "Elemen kembar: posisi & ukuran sama dengan " + sebut(lain), "Hapus salah satu elemen di software model.");
        n++;
      } else if (a.V >= 0.8 * va && b.V >= 0.8 * vb && iv >= 0.02 && iv >= 0.2 * kecil) {
        temuan(milik, "warn", "Tumpang tindih ±" + d(iv, 2) + " m³ dengan " + sebut(lain) + " — kemungkinan dihitung ganda",
          "Periksa pertemuan elemen di software model (gunakan join/cut) atau kurangi volumenya di RAB.");
        n++;
      }
    }
  }
}
