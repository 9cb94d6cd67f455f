// Non-geometric data of an open web-ifc model: units, storeys or facility
// parts, elements with type, material, base quantities and the properties the
// rules use. Everything leaves in SI units (m, m², m³, kg).
import { categoryOf } from "./aturan-gedung.js";

const AWALAN = {
  EXA: 1e18, PETA: 1e15, TERA: 1e12, GIGA: 1e9, MEGA: 1e6, KILO: 1e3, HECTO: 1e2, DECA: 10,
  DECI: 0.1, CENTI: 0.01, MILLI: 1e-3, MICRO: 1e-6, NANO: 1e-9, PICO: 1e-12,
};

const BUKAN_ELEMEN = new Set([
  "IfcSite", "IfcBuilding", "IfcBuildingStorey", "IfcOpeningElement", "IfcOpeningStandardCase", "IfcAnnotation",
  "IfcVirtualElement", "IfcGrid", "IfcDistributionPort", "IfcPort", "IfcSpatialZone", "IfcExternalSpatialElement",
  "IfcProxy", "IfcFacility", "IfcBridge", "IfcRoad", "IfcRailway", "IfcMarineFacility", "IfcAlignment", "IfcReferent",
  "IfcFacilityPart", "IfcSpatialElement", "IfcBridgePart", "IfcRoadPart", "IfcRailwayPart", "IfcMarinePart",
  "IfcFacilityPartCommon", "IfcVoidingFeature",
]);
const POLA_BUKAN_ELEMEN = /^IfcStructural|^IfcGeographic|Spatial|^IfcLinearPositioning|^IfcAlignment|^IfcLinearElement/;

export function kelasDilewati(cls) {
  return BUKAN_ELEMEN.has(cls) || POLA_BUKAN_ELEMEN.test(cls);
}

// IFC4's IfcSlabStandardCase, IfcBeamStandardCase, IfcSlabElementedCase, …
// differ from their parent only in how the geometry is given: the rules
// know the parent, so an element is classed as that.
const POLA_SUBTIPE_KASUS = /^(Ifc[A-Za-z]+?)(?:StandardCase|ElementedCase)$/;
export function kelasInduk(cls) {
  return cls.replace(POLA_SUBTIPE_KASUS, "$1");
}

const NAMA_BAGIAN = {
  ABUTMENT: "Kepala jembatan", PIER: "Pilar", DECK: "Lantai", DECK_SEGMENT: "Segmen lantai",
  SUPERSTRUCTURE: "Bangunan atas", SUBSTRUCTURE: "Bangunan bawah", FOUNDATION: "Fondasi", PIER_SEGMENT: "Segmen pilar",
  PYLON: "Pilon", APPROACH_SLAB: "Pelat injak", CARRIAGEWAY: "Jalur lalu lintas", PROTECTION: "Lapis lindung",
  WATERFIELD: "Sisi air", WEATHERSIDE: "Sisi luar", SHOULDER: "Bahu", SIDEWALK: "Trotoar", CENTRALRESERVE: "Median",
  ROADSEGMENT: "Segmen jalan", ROADSIDE: "Sisi jalan", HARDSHOULDER: "Bahu diperkeras", SOFTSHOULDER: "Bahu tanah",
  TRAFFICLANE: "Lajur", INTERSECTION: "Persimpangan", CREST: "Puncak", CORE: "Inti", TOE: "Kaki",
  LANDFIELD: "Sisi darat", LEEWARDSIDE: "Sisi dalam",
};

const KUANTITAS = {
  IFCQUANTITYVOLUME: ["V", "VolumeValue", "vol"],
  IFCQUANTITYAREA: ["A", "AreaValue", "area"],
  IFCQUANTITYLENGTH: ["L", "LengthValue", "len"],
  IFCQUANTITYCOUNT: ["C", "CountValue", null],
  IFCQUANTITYWEIGHT: ["W", "WeightValue", "mass"],
};

const POLA_PROPERTI =
  /^(IsExternal|LoadBearing)$|mutu|grade|strength|f'?c\b|concrete|beton|ahsp|mata ?pembayaran|pay ?item|item ?code|^(NominalThickness|Thickness|NominalDiameter|Diameter)$/i;

const FASILITAS = ["IFCROAD", "IFCBRIDGE", "IFCRAILWAY", "IFCFACILITY", "IFCMARINEFACILITY"];
const KELAS_BAGIAN = ["IFCROADPART", "IFCBRIDGEPART", "IFCRAILWAYPART", "IFCMARINEPART", "IFCFACILITYPART"];

const BATAS_LANGKAH_LANTAI = 12;
const BATAS_MATERIAL = 6;
const BATAS_SATUAN = 5;
const BATAS_KUANTITAS = 4;
const FC_MIN = 7;
const FC_MAKS = 80;

// Attribute values arrive wrapped as {type, value}; type 5 is a reference.
const REF = 5;
const nilai = (a) => (a && typeof a === "object" && "value" in a ? a.value : a);
const teks = (a) => {
  const v = nilai(a);
  return v === null || v === undefined ? "" : String(v);
};
const refId = (a) => (a && typeof a === "object" && a.type === REF ? a.value : typeof a === "number" ? a : null);
const daftar = (a) => (Array.isArray(a) ? a : a ? [a] : []);
const angka = (a) => {
  const v = Number(nilai(a));
  return Number.isFinite(v) ? v : NaN;
};

export function unitScale(u, depth = 0) {
  if (!u || depth > BATAS_SATUAN) return null;
  if (u.ConversionFactor) {
    const cf = u.ConversionFactor;
    const vc = angka(cf.ValueComponent);
    if (!Number.isFinite(vc)) return null;
    const sub = cf.UnitComponent ? unitScale(cf.UnitComponent, depth + 1) : null;
    return vc * (sub ?? 1);
  }
  const nama = teks(u.Name);
  if (!nama) return null;
  const p = AWALAN[teks(u.Prefix)] ?? 1;
  if (nama === "METRE") return p;
  if (nama === "SQUARE_METRE") return p * p;
  if (nama === "CUBIC_METRE") return p * p * p;
  if (nama === "GRAM") return p * 0.001;
  return p;
}

function ids(api, W, model, nama, turunan = true) {
  const tipe = W[nama];
  if (tipe === undefined) return [];
  const v = api.GetLineIDsWithType(model, tipe, turunan);
  const r = [];
  for (let k = 0; k < v.size(); k++) r.push(v.get(k));
  return r;
}

const baris = (api, model, id, datar = false) => {
  try {
    return api.GetLine(model, id, datar);
  } catch {
    return null;
  }
};

export function readUnits(api, W, model) {
  const u = { len: 1, area: null, vol: null, mass: 0.001, names: {}, project: "" };
  const proyek = ids(api, W, model, "IFCPROJECT")[0];
  if (proyek === undefined) return { len: 1, area: 1, vol: 1, mass: 1, names: {}, project: "" };
  const p = baris(api, model, proyek, true);
  const jenis = { LENGTHUNIT: "len", AREAUNIT: "area", VOLUMEUNIT: "vol", MASSUNIT: "mass" };
  for (const s of daftar(p?.UnitsInContext?.Units)) {
    const f = unitScale(s);
    if (f === null) continue;
    const k = jenis[teks(s.UnitType)];
    if (!k) continue;
    u[k] = f;
    u.names[k] = teks(s.Prefix) + teks(s.Name);
  }
  if (u.area === null) u.area = u.len * u.len;
  if (u.vol === null) u.vol = u.len ** 3;
  u.project = teks(p?.LongName) || teks(p?.Name) || "";
  return u;
}

export function parseFc(t) {
  const s = String(t ?? "");
  let m = s.match(/f\s*'?\s*c'?\s*[=:]?\s*(\d{2}(?:[.,]\d+)?)/i);
  if (m) return Number(m[1].replace(",", "."));
  m = s.match(/\bK[-.]?(\d{3})\b/);
  if (m) return Math.round(Number(m[1]) * 0.083 * 10) / 10;
  m = s.match(/\bC(\d{2})\/\d{2}/);
  if (m) return Number(m[1]);
  m = s.match(/(\d{2}(?:[.,]\d+)?)\s*MPa/i);
  if (m) return Number(m[1].replace(",", "."));
  return 0;
}

const benar = (v, titikT = true) =>
  v === true || v === "T" || (titikT && v === ".T.") || (typeof v === "string" && v.toLowerCase() === "true");
const POLA_FC = /f'?c(?![A-Za-z0-9_])/i;
const adaFc = (v) => /MPa|f'?c|\bK[-.]?\d{3}\b|\bC\d{2}\//i.test(String(v));
const dalamBatas = (g) => g >= FC_MIN && g <= FC_MAKS;

export function applyProps(el, props) {
  let fc = 0;
  for (const [nama, v] of Object.entries(props)) {
    const n = nama.toLowerCase();
    if (n === "isexternal") el.ext = benar(v);
    else if (n === "loadbearing") el.lb = benar(v, false);
    else if (n.includes("ahsp") && /^\d+(\.\d+){2,}$/.test(String(v).trim())) el.ahsp = String(v).trim();
    else if (!fc && (/mutu|concrete|beton/.test(n) || POLA_FC.test(nama))) {
      let g = parseFc(v);
      if (!g && typeof v === "number" && dalamBatas(v) && (n.includes("mutu") || POLA_FC.test(nama))) g = v;
      if (dalamBatas(g)) fc = g;
    } else if (!fc && /grade|strength/.test(n) && adaFc(v)) {
      const g = parseFc(v);
      if (dalamBatas(g)) fc = g;
    }
  }
  if (!fc) {
    for (const t of [el.mat, el.type]) {
      const g = parseFc(t);
      if (dalamBatas(g)) {
        fc = g;
        break;
      }
    }
  }
  const mt = (el.mat + " " + el.type).toLowerCase();
  if (fc && /baja|steel|stahl|kayu|wood|holz|glass|kaca|alumin/.test(mt) && !/beton|concrete/i.test(el.mat)) fc = 0;
  if (fc) el.fc = fc;
}

const potongNomor = (t) => t.replace(/:\d{3,}$/, "").trim();
const tipeKosong = (p) => (p === "NOTDEFINED" || p === "USERDEFINED" ? "" : p);

export function extractModel(api, W, model, progres = () => {}) {
  const unit = readUnits(api, W, model);
  const namaKelas = (id) => {
    try {
      return api.GetNameFromTypeCode(api.GetLineType(model, id));
    } catch {
      return "";
    }
  };

  // Storeys and facility parts.
  const adaBagian = KELAS_BAGIAN.some((k) => ids(api, W, model, k, false).length);
  progres(0.05, adaBagian ? "Membaca struktur fasilitas…" : "Membaca struktur bangunan…");
  const lantai = [];
  for (const id of ids(api, W, model, "IFCBUILDINGSTOREY")) {
    const s = baris(api, model, id);
    const e = angka(s?.Elevation);
    lantai.push({ id, name: teks(s?.Name) || teks(s?.LongName) || "Lantai #" + id, elev: Number.isFinite(e) ? e * unit.len : 0 });
  }
  const bagian = [];
  const sudahBagian = new Set();
  for (const k of KELAS_BAGIAN)
    for (const id of ids(api, W, model, k, false)) {
      if (sudahBagian.has(id)) continue;
      sudahBagian.add(id);
      const s = baris(api, model, id);
      const jenis = (teks(s?.PredefinedType) || teks(s?.UsageType)).toUpperCase();
      const nama = teks(s?.Name) || teks(s?.LongName) || NAMA_BAGIAN[jenis] || "Bagian #" + id;
      bagian.push({ id, name: nama, elev: bagian.length * 0.001, kind: "part" });
    }
  const storeys = [...lantai, ...bagian].sort((a, b) => a.elev - b.elev);
  const hitungNama = new Map();
  for (const b of bagian) hitungNama.set(b.name, (hitungNama.get(b.name) ?? 0) + 1);
  const urutNama = new Map();
  for (const s of storeys) {
    if (s.kind !== "part" || hitungNama.get(s.name) < 2) continue;
    const n = (urutNama.get(s.name) ?? 0) + 1;
    urutNama.set(s.name, n);
    s.name += " " + n;
  }
  const idLantai = new Set(storeys.map((s) => s.id));

  // Spatial assignment.
  const induk = new Map();
  const anak = new Map();
  for (const id of ids(api, W, model, "IFCRELAGGREGATES")) {
    const r = baris(api, model, id);
    const p = refId(r?.RelatingObject);
    for (const o of daftar(r?.RelatedObjects)) {
      const c = refId(o);
      induk.set(c, p);
      if (!anak.has(p)) anak.set(p, []);
      anak.get(p).push(c);
    }
  }
  const wadah = new Map();
  for (const id of ids(api, W, model, "IFCRELCONTAINEDINSPATIALSTRUCTURE")) {
    const r = baris(api, model, id);
    const s = refId(r?.RelatingStructure);
    for (const o of daftar(r?.RelatedElements)) wadah.set(refId(o), s);
  }
  if (bagian.length) {
    const fasilitas = new Set(FASILITAS.flatMap((k) => ids(api, W, model, k, false)));
    for (const id of ids(api, W, model, "IFCRELREFERENCEDINSPATIALSTRUCTURE")) {
      const r = baris(api, model, id);
      const s = refId(r?.RelatingStructure);
      if (!sudahBagian.has(s)) continue;
      for (const o of daftar(r?.RelatedElements)) {
        const e = refId(o);
        const w = wadah.get(e);
        if (w !== undefined && !fasilitas.has(w)) continue;
        wadah.set(e, s);
      }
    }
  }
  const lantaiDari = (id) => {
    let x = id;
    for (let k = 0; k <= BATAS_LANGKAH_LANTAI; k++) {
      const naik = wadah.has(x) ? wadah.get(x) : induk.get(x);
      if (naik === undefined || naik === null) return null;
      if (idLantai.has(naik)) return naik;
      x = naik;
    }
    return null;
  };

  // Types.
  const tipeDari = new Map();
  for (const id of ids(api, W, model, "IFCRELDEFINESBYTYPE")) {
    const r = baris(api, model, id);
    const t = refId(r?.RelatingType);
    const ti = baris(api, model, t);
    for (const o of daftar(r?.RelatedObjects)) tipeDari.set(refId(o), { id: t, name: teks(ti?.Name), line: ti });
  }

  // Materials.
  const memoMat = new Map();
  const namaMaterial = (id, d = 0) => {
    if (id === null || id === undefined || d > BATAS_MATERIAL) return "";
    if (memoMat.has(id)) return memoMat.get(id);
    const m = baris(api, model, id);
    const k = namaKelas(id);
    let n = "";
    if (!m) n = "";
    else if (k === "IfcMaterial") n = teks(m.Name);
    else if (k === "IfcMaterialLayerSetUsage") n = namaMaterial(refId(m.ForLayerSet), d + 1);
    else if (k === "IfcMaterialLayerSet") {
      const lapis = daftar(m.MaterialLayers);
      if (!lapis.length) n = teks(m.LayerSetName);
      else {
        let tebal = -Infinity, pilih = null;
        for (const l of lapis) {
          const li = baris(api, model, refId(l));
          const t = angka(li?.LayerThickness);
          const tt = Number.isFinite(t) ? t : 0;
          if (tt > tebal) {
            tebal = tt;
            pilih = refId(l);
          }
        }
        n = namaMaterial(pilih, d + 1);
      }
    } else if (k === "IfcMaterialLayer") n = namaMaterial(refId(m.Material), d + 1);
    else if (k === "IfcMaterialList")
      n = daftar(m.Materials).map((x) => namaMaterial(refId(x), d + 1)).filter(Boolean).join(" / ");
    else if (k === "IfcMaterialProfileSetUsage") n = namaMaterial(refId(m.ForProfileSet), d + 1);
    else if (k === "IfcMaterialProfileSet") {
      const p = daftar(m.MaterialProfiles)[0];
      n = p ? namaMaterial(refId(baris(api, model, refId(p))?.Material), d + 1) : teks(m.Name);
    } else if (k === "IfcMaterialConstituentSet") {
      const p = daftar(m.MaterialConstituents)[0];
      n = p ? namaMaterial(refId(baris(api, model, refId(p))?.Material), d + 1) : teks(m.Name);
    } else n = teks(m.Name);
    memoMat.set(id, n);
    return n;
  };
  const materialDari = new Map();
  for (const id of ids(api, W, model, "IFCRELASSOCIATESMATERIAL")) {
    const r = baris(api, model, id);
    const n = namaMaterial(refId(r?.RelatingMaterial));
    if (!n) continue;
    for (const o of daftar(r?.RelatedObjects)) materialDari.set(refId(o), n);
  }

  // Base quantities.
  progres(0.1, "Membaca base quantities…");
  const memoUnit = new Map();
  const faktorUnit = (ref) => {
    if (memoUnit.has(ref)) return memoUnit.get(ref);
    const f = unitScale(baris(api, model, ref, true));
    memoUnit.set(ref, f);
    return f;
  };
  const kuantitas = new Map();
  const bacaKuantitas = (q, set, hasil, d) => {
    const k = namaKelas(q).toUpperCase();
    const b = baris(api, model, q);
    if (!b) return;
    if (k === "IFCPHYSICALCOMPLEXQUANTITY") {
      if (d < BATAS_KUANTITAS) for (const x of daftar(b.HasQuantities)) bacaKuantitas(refId(x), set, hasil, d + 1);
      return;
    }
    const j = KUANTITAS[k];
    if (!j) return;
    const raw = angka(b[j[1]]);
    if (!Number.isFinite(raw)) return;
    const u = refId(b.Unit);
    const fu = u !== null ? faktorUnit(u) : null;
    const f = fu ?? (j[2] ? unit[j[2]] : 1);
    hasil.push({ n: teks(b.Name).trim(), k: j[0], v: raw * f, set });
  };
  const relProp = ids(api, W, model, "IFCRELDEFINESBYPROPERTIES").map((id) => baris(api, model, id)).filter(Boolean);
  for (const r of relProp) {
    const def = refId(r.RelatingPropertyDefinition);
    if (namaKelas(def) !== "IfcElementQuantity") continue;
    const eq = baris(api, model, def);
    const hasil = [];
    for (const q of daftar(eq?.Quantities)) bacaKuantitas(refId(q), teks(eq.Name), hasil, 0);
    if (!hasil.length) continue;
    for (const o of daftar(r.RelatedObjects)) {
      const e = refId(o);
      if (!kuantitas.has(e)) kuantitas.set(e, []);
      kuantitas.get(e).push(...hasil.map((x) => ({ ...x })));
    }
  }

  // Selected properties.
  const bacaSet = (def) => {
    const hasil = {};
    try {
      if (namaKelas(def) !== "IfcPropertySet") return hasil;
      const ps = baris(api, model, def);
      for (const p of daftar(ps?.HasProperties)) {
        const pr = baris(api, model, refId(p));
        const nama = teks(pr?.Name).trim();
        if (!nama || !POLA_PROPERTI.test(nama) || nama in hasil) continue;
        const v = nilai(pr?.NominalValue);
        if (v === null || v === undefined || v === "") continue;
        hasil[nama] = v;
      }
    } catch {
      /* a broken property set is passed over */
    }
    return hasil;
  };
  const properti = new Map();
  for (const r of relProp) {
    const p = bacaSet(refId(r.RelatingPropertyDefinition));
    if (!Object.keys(p).length) continue;
    for (const o of daftar(r.RelatedObjects)) {
      const e = refId(o);
      properti.set(e, { ...p, ...(properti.get(e) ?? {}) });
    }
  }
  const memoTipe = new Map();
  const propertiTipe = (t) => {
    if (!t) return {};
    if (memoTipe.has(t.id)) return memoTipe.get(t.id);
    const hasil = {};
    for (const s of daftar(t.line?.HasPropertySets)) {
      const p = bacaSet(refId(s));
      for (const [k, v] of Object.entries(p)) if (!(k in hasil)) hasil[k] = v;
    }
    memoTipe.set(t.id, hasil);
    return hasil;
  };

  // Elements.
  progres(0.2, "Membaca elemen…");
  const elements = [];
  for (const id of ids(api, W, model, "IFCPRODUCT")) {
    const asli = namaKelas(id);
    if (!asli || kelasDilewati(asli)) continue;
    const cls = kelasInduk(asli);
    const b = baris(api, model, id);
    if (!b) continue;
    const tp = tipeDari.get(id);
    const el = {
      id,
      gid: teks(b.GlobalId),
      cls,
      name: teks(b.Name),
      type: potongNomor(tp?.name || teks(b.ObjectType) || ""),
      pdt: tipeKosong(teks(b.PredefinedType)) || tipeKosong(teks(tp?.line?.PredefinedType)) || "",
      storey: lantaiDari(id),
      mat: materialDari.get(id) || (tp ? materialDari.get(tp.id) : "") || "",
      q: kuantitas.get(id) ?? [],
    };
    const positif = (a) => {
      const v = angka(a) * unit.len;
      return Number.isFinite(v) && v > 0 ? v : 0;
    };
    if (cls === "IfcDoor" || cls === "IfcWindow") {
      el.ow = positif(b.OverallWidth);
      el.oh = positif(b.OverallHeight);
    }
    if (cls === "IfcSpace") el.lname = teks(b.LongName);
    if (cls === "IfcReinforcingBar") {
      el.nd = positif(b.NominalDiameter);
      el.bl = positif(b.BarLength);
    }
    const pt = propertiTipe(tp);
    const pe = properti.get(id) ?? {};
    applyProps(el, { ...pt, ...pe });
    el.kat = categoryOf(el);
    elements.push(el);
  }
  const adaElemen = new Set(elements.map((e) => e.id));
  for (const el of elements) {
    const n = (anak.get(el.id) ?? []).filter((c) => adaElemen.has(c)).length;
    if (n) {
      el.skip = true;
      el.parts = n;
    }
  }
  progres(0.3, "Data elemen selesai dibaca.");
  const { project, ...units } = unit;
  return { schema: api.GetModelSchema(model), project, units, storeys, elements };
}

export function styleMap(api, W, model) {
  const peta = new Map();
  const namaGaya = (id, d) => {
    if (d > BATAS_SATUAN) return "";
    const b = baris(api, model, id);
    if (!b) return "";
    const k = api.GetNameFromTypeCode(api.GetLineType(model, id));
    if (k === "IfcSurfaceStyle") return teks(b.Name);
    if (k === "IfcPresentationStyleAssignment")
      for (const s of daftar(b.Styles)) {
        const n = namaGaya(refId(s), d + 1);
        if (n) return n;
      }
    return "";
  };
  for (const id of ids(api, W, model, "IFCSTYLEDITEM")) {
    try {
      const b = baris(api, model, id);
      const item = refId(b?.Item);
      if (item === null) continue;
      for (const s of daftar(b.Styles)) {
        const n = namaGaya(refId(s), 0);
        if (n) {
          peta.set(item, n);
          break;
        }
      }
    } catch {
      /* passed over */
    }
  }
  return peta;
}
