// The IFC screen: import a model (read in a worker), review its BOQ groups
// with their AHSP mapping, view it in 3-D, and send the chosen groups to the
// RAB with a volume back-up per element.

import { $, esc, rp, rpn, ang, angkaId, toast, dialog, konfirmasi, pesanGalat, debounce } from "../util.js";
import { htmlHasil, tandaiHasil } from "./pilih-ahsp.js";
import * as ATURAN_GEDUNG from "../bim/aturan-gedung.js";
import * as ATURAN_JALAN from "../bim/aturan-jalan.js";
import * as ATURAN_SDA from "../bim/aturan-sda.js";
import { bulat6 } from "../bim/geom.js";

const ATURAN = { ck: ATURAN_GEDUNG, bm: ATURAN_JALAN, sda: ATURAN_SDA };
// The open edition's rule set; never another edition's as a fallback.
let A = ATURAN_GEDUNG;
const KUNCI_G = ["V", "As", "At", "Ab", "dx", "dy", "dz", "min", "max", "mv", "open"];
const BATAS_URAIAN = 200;
const BATAS_NAMA_ELEMEN = 70;
const BATAS_BARIS_RINCIAN = 100;
const BATAS_CARI = 80;
const JEDA_CARI = 160;
const SUMBER = { qto: "base quantities", geo: "geometri", attr: "atribut", count: "hitung", detail: "tulangan detail" };
const BAGIAN_TULANGAN = { rb_main: "main", rb_stir: "stir", rb_mesh: "mesh" };
const BAGIAN_BETON = ["struktur", "pondasi", "lain"];
const BAGIAN_TANPA_LABEL_LANTAI = ["pondasi", "atap", "me", "sanitasi"];
const BATAS_SUBJUDUL = 100;
const BATAS_URAIAN_PENDEK = 80;
const BATAS_URAIAN_DAFTAR = 90;
const SELISIH_VOLUME = 0.0005;

// Kept while the application runs: the model, its groups, the view.
const S = {
  tanda: null,
  model: null,
  storeys: [],
  elements: [],
  turunan: [],
  perId: new Map(),
  groups: [],
  temuan: [],
  atur: { peta: {}, kategori: {}, pilih: {}, tulangan: {} },
  tulangan: new Map(),
  rincian: new Map(),
  info: {},
  tautan: new Map(),
  itemRab: [],
  buka: new Set(),
  aktif: null,
  pilihEl: null,
  lantai: null,
  pudar: true,
  tab: "boq",
  banding: null,
  warnai: false,
  viewer: null,
  viewerGagal: null,
  meshOk: false,
  worker: null,
  sibuk: false,
  progres: null,
  cek: null,
};

let app;
let area;

const r4 = (x) => Math.round(x * 1e4) / 1e4;
const koma = (x, d = 3) => ang(x, d);

export async function tampil(a, ap, opsi = {}) {
  area = a;
  app = ap;
  const ed = app.info?.edisi?.id ?? document.documentElement.dataset.edisi;
  if (!ATURAN[ed]) {
    area.innerHTML = `<div class="kosong"><p>Model IFC belum tersedia untuk edisi ini.</p></div>`;
    return;
  }
  if (A !== ATURAN[ed]) {
    A = ATURAN[ed];
    S.tanda = null;
  }
  area.innerHTML = `<div class="kosong"><p>Memuat model…</p></div>`;
  await muat();
  if (opsi.kunci) {
    const k = String(opsi.kunci).split("::")[0];
    if (S.groups.some((g) => g.key === k)) {
      S.lantai = null;
      S.aktif = k;
      S.buka.add(k);
    } else toast("Grup asal pekerjaan ini tidak ada di model sekarang (model mungkin sudah diganti).", "err");
  }
  gambar();
  if (S.model) {
    await siapkanViewer();
    if (!S.meshOk && S.model.adaIfc && S.viewer) muatMesh().catch((e) => toast("Model 3D tidak bisa dimuat: " + pesanGalat(e), "err"));
    else sorot(true);
  }
}

// ---------------------------------------------------------------- loading

async function muat({ paksa = false, simpanMesh = false } = {}) {
  const r = await app.baca("ifc.baca");
  const tanda = (app.status?.jalur ?? r.berkas ?? "") + "|" + (r.diimpor ?? "");
  S.tautan = new Map((r.item ?? []).map((t) => [t.kunci, t]));
  if (tanda === S.tanda && S.model && !paksa) return infoAhsp();
  if (!simpanMesh) {
    akhiriWorker();
    S.viewer?.clear();
    S.meshOk = false;
  }
  S.tanda = tanda;
  S.model = null;
  S.storeys = [];
  S.elements = [];
  S.buka = new Set();
  S.aktif = null;
  S.pilihEl = null;
  S.lantai = null;
  S.banding = null;
  S.warnai = false;
  const atur = r.atur ?? {};
  S.atur = { peta: atur.peta ?? {}, kategori: atur.kategori ?? {}, pilih: atur.pilih ?? {}, tulangan: atur.tulangan ?? {} };
  if (!r.ada) return;
  const d = r.data ?? {};
  S.model = { ...(d.model ?? {}), file: r.berkas, schema: r.skema, size: r.ukuran, imported: r.diimpor, adaIfc: !!r.ada_ifc };
  S.storeys = d.storeys ?? [];
  S.elements = d.elements ?? [];
  bangunUlang();
  S.banding = bandingkan(r.sebelum);
  await infoAhsp();
}

const BATAS_UBAH = 0.02;
const V_MIN_BANDING = 0.0001;
const A_MIN_BANDING = 0.001;
const BATAS_BARIS_UBAH = 300;

// Changes since the previous model, by GlobalId. Both sides are compared on
// the extraction's own category, so the second pass and the user's choices
// never show up as changes.
function bandingkan(sebelum) {
  if (!Array.isArray(sebelum?.elements)) return null;
  const tanda = (e) => ({
    kat: e.kat0 ?? e.kat,
    type: e.type || e.name,
    V: r4(e.g?.V ?? 0),
    A: Math.round((e.g?.As || e.g?.At || 0) * 1000) / 1000,
  });
  const namaLama = new Map((sebelum.storeys ?? []).map((x) => [x.id, x.name]));
  const lama = new Map(sebelum.elements.filter((e) => !e.skip && e.gid).map((e) => [e.gid, e]));
  const kini = S.elements.filter((e) => !e.skip && e.gid);
  const status = {};
  const baru = [], ubah = [], hilang = [];
  for (const e of kini) {
    const p = lama.get(e.gid);
    if (!p) {
      status[e.id] = "new";
      baru.push({ e, dV: null });
      continue;
    }
    const a = tanda(e), b = tanda(p);
    const beda =
      a.kat !== b.kat || a.type !== b.type ||
      (b.V > V_MIN_BANDING && Math.abs(a.V - b.V) > BATAS_UBAH * b.V) ||
      (b.A > A_MIN_BANDING && Math.abs(a.A - b.A) > BATAS_UBAH * b.A);
    if (beda) {
      status[e.id] = "chg";
      ubah.push({ e, dV: a.V - b.V, typeLama: b.type });
    }
  }
  const adaKini = new Set(kini.map((e) => e.gid));
  for (const [gid, p] of lama)
    if (!adaKini.has(gid)) hilang.push({ kat: p.kat, type: p.type, name: p.name, storey: namaLama.get(p.storey) ?? "", V: p.g?.V ?? 0 });
  if (!baru.length && !ubah.length && !hilang.length) return null;
  return { file: sebelum.model?.file ?? "", status, baru, ubah, hilang };
}

function tabelUbah() {
  const b = S.banding;
  const v = (x) => (x === null || x === undefined ? "–" : (x > 0 ? "+" : "") + koma(x) + " m³");
  const baris = (st, kat, tipe, lantai, dV) =>
    `<tr><td><span class="tag ${st === "baru" ? "norm" : "info"}">${st}</span></td><td>${esc(kat)}</td><td>${esc(tipe)}</td><td>${esc(lantai)}</td><td class="angka">${esc(v(dV))}</td></tr>`;
  const isi =
    b.baru.slice(0, BATAS_BARIS_UBAH).map(({ e }) => baris("baru", e.kat, e.type || e.name, namaLantaiEl(e), null)).join("") +
    b.ubah.slice(0, BATAS_BARIS_UBAH).map(({ e, dV, typeLama }) =>
      baris("berubah", e.kat, typeLama !== (e.type || e.name) ? typeLama + " → " + (e.type || e.name) : e.type || e.name, namaLantaiEl(e), dV)).join("") +
    b.hilang.slice(0, BATAS_BARIS_UBAH).map((h) => baris("hilang", h.kat, h.type || h.name, h.storey, -h.V)).join("");
  return (
    `<p><b>Dibanding model sebelumnya</b>${b.file ? " (" + esc(b.file) + ")" : ""}: ${b.baru.length} baru · ${b.ubah.length} berubah · ${b.hilang.length} hilang</p>` +
    `<p class="hint">Centang <i>Perubahan model</i> untuk mewarnai 3D (hijau = baru, oranye = berubah). Setelah dikirim ulang ke RAB, simpan revisi baru di layar <b>Revisi &amp; pagu</b> untuk mencetak perbandingan volume &amp; biaya.</p>` +
    `<table class="tabel ifc-ubah"><thead><tr><th>Status</th><th>Pekerjaan</th><th>Tipe / nama</th><th>Lantai</th><th class="angka">Selisih volume</th></tr></thead><tbody>${isi}</tbody></table>`
  );
}

// What differs between the editions on the screen.
const TEKS_EDISI = {
  ck: {
    kartu: "Berkas IFC 2x3 atau IFC4 dari Revit, ArchiCAD, Tekla, SketchUp, atau software model lain; elemen dikelompokkan per lantai, pekerjaan, dan tipe.",
    contoh: "Rumah-Contoh-2-Lantai.ifc",
    tanpaLantai: "Model tidak punya lantai (IfcBuildingStorey).",
  },
  bm: {
    kartu: "Berkas IFC 4.3 dengan kelas jalan dan jembatan, atau IFC 2x3/IFC4 dari Civil 3D, OpenRoads/OpenBridge, Tekla, Revit, Allplan; elemen dikelompokkan per ruas jalan atau bagian jembatan dan dipetakan ke mata pembayaran Divisi 2 sampai 9.",
    contoh: "Jalan-Jembatan-Contoh.ifc",
    tanpaLantai: "Model tidak memiliki bagian fasilitas (IfcRoadPart/IfcBridgePart/IfcFacilityPart) atau lantai.",
  },
  sda: {
    kartu: "Berkas IFC 4.3 dengan fasilitas dan bagian bangunan air, galian/timbunan, lapis, tanah bertulang, dan tiang, atau IFC 2x3/IFC4 dari Civil 3D, OpenRoads, Revit, Tekla, Allplan; elemen dikelompokkan per ruas saluran atau bangunan dan dipetakan ke analisa SDA per kelompok pekerjaan.",
    contoh: "Saluran-Bangunan-Air-Contoh.ifc",
    tanpaLantai: "Model tidak memiliki bagian fasilitas (IfcFacilityPart/IfcMarinePart).",
  },
};

// The storey word of the open edition: storeys in buildings, parts elsewhere.
const kataLantai = () => (A === ATURAN_GEDUNG ? "Lantai" : "Bagian");

function bangunUlang() {
  S.tulangan.clear();
  S.rincian.clear();
  // The worker classifies with the building rules; other editions start again from their own.
  if (A !== ATURAN_GEDUNG)
    for (const el of S.elements) {
      delete el.kat0;
      el.kat = A.categoryOf(el);
    }
  A.refine(S.elements, S.storeys);
  A.applyOverrides(S.elements, S.atur.kategori);
  S.turunan = A.derivedElements(S.elements, S.storeys);
  const semua = S.elements.concat(S.turunan);
  S.perId = new Map(semua.map((e) => [e.id, e]));
  S.groups = A.buildGroups(semua, S.storeys);
  S.temuan = A.validate(S.elements, S.storeys);
  S.plan = A.rabPlan(S.groups, S.storeys);
}

async function infoAhsp() {
  const kode = new Set();
  for (const g of S.groups) {
    for (const b of peta(g)) if (b.a) kode.add(b.a);
    if (g.ahsp) kode.add(g.ahsp);
  }
  const baru = [...kode].filter((k) => !(k in S.info));
  if (baru.length) {
    const r = await app.baca("ifc.ahsp", { kode: baru });
    for (const x of r.ahsp ?? [])
      S.info[x.kode] = { ada: !!x.ada, n: x.uraian ?? "", s: x.satuan ?? "", hs: Number(x.hs) || 0, k: x.kode };
  }
  const h = await app.baca("proyek.hitung");
  S.itemRab = (h.bagian ?? []).flatMap((b) => (b.item ?? []).map((it) => ({ ...it, nama: b.nama })));
}

// ---------------------------------------------------------------- mapping and values

const RASIO_BONDEK = 60; // kg/m³

function petaAwal(g) {
  if (g.ahsp && S.info[g.ahsp]?.ada) {
    const dim = A.dimOfUnit(S.info[g.ahsp].s);
    return [{ id: "m0", a: g.ahsp, q: A.DEFAULT_KIND[dim], f: 1, note: "kode AHSP dari properti model" }];
  }
  if (g.kat === "Pipa / saluran") {
    const a = A.pipeCode(g.type + " " + (S.perId.get(g.ids[0])?.name ?? ""));
    if (a) return [{ id: "p0", a, q: "len", f: 1, note: "pipa PVC AW sesuai diameter di nama tipe — panjang dari model" }];
  }
  let resep = (A.sizeRecipe(g, S.perId) ?? A.RECIPES[g.kat] ?? []).map((x, i) => ({ ...x, i }));
  // A septic tank is neither painted nor tiled; a water tank is tiled on both sides.
  if (g.zone === "Septic tank") resep = resep.filter((x) => x.sec !== "cat" && x.sec !== "lantai" && x.a !== "3.7.8");
  else if (g.zone === "Bak air")
    resep = resep.filter((x) => x.sec !== "cat").map((x) => (x.a === "3.7.8" ? { ...x, a: "3.10.1.4", note: "keramik bak air (kedua sisi)" } : x));
  const bondek = elemenGrup(g).some((el) => el.deck);
  return resep.map((x) => {
    const a = A.concreteCode(x.a, g.fc);
    const note = a !== x.a ? "mutu beton dari model f'c " + String(g.fc).replace(".", ",") + " MPa" : x.note;
    const b = { id: "d" + x.i, a, q: x.q, f: x.f ?? 1, note };
    if (bondek && x.a.startsWith("2.2.1.1.") && x.q === "vol") Object.assign(b, { a: x.a, f: RASIO_BONDEK, note: "pelat bondek: tulangan susut/negatif ±60 kg/m³ (asumsi — sesuaikan)" });
    if (x.sec) b.sec = x.sec;
    return b;
  });
}

const peta = (g) => S.atur.peta[g.key] ?? petaAwal(g);
const elemenGrup = (g) => g.ids.map((id) => S.perId.get(id)).filter(Boolean);

// The group's rebar specification when it is computed bar by bar, the
// defaults filled in.
function spekTulangan(g) {
  const sp = S.atur.tulangan[g.key];
  return sp && A.rebarType(g.kat) ? { ...A.rebarDefault(g.kat, elemenGrup(g)), ...sp } : null;
}

function hasilTulangan(g) {
  const sp = spekTulangan(g);
  if (!sp) return null;
  const k = g.key + "\n" + JSON.stringify(sp);
  if (!S.tulangan.has(k)) S.tulangan.set(k, A.rebarCalc(elemenGrup(g), g.kat, sp));
  return S.tulangan.get(k);
}

function nilaiGrup(g, kind) {
  const bagian = BAGIAN_TULANGAN[kind];
  if (!bagian) return A.groupValue(g, S.perId, kind);
  const r = hasilTulangan(g);
  return r ? { v: r[bagian].kg, missing: r.missing, src: ["detail"] } : { v: 0, missing: g.ids.length, src: [] };
}

// The rebar rows that stand for the group's reinforcement: bar by bar from
// its specification, else the ratio rows of its default mapping.
function barisTulangan(g) {
  const sp = spekTulangan(g);
  if (!sp) return petaAwal(g).filter(barisBesi);
  if (A.rebarType(g.kat) === "mesh")
    return [{ id: "rbx", a: A.rebarCode(g.kat, sp.D), q: "rb_mesh", f: 1, note: `D${sp.D}-${sp.s}, ${sp.ly} lapis, dua arah` }];
  const rows = [{ id: "rbm", a: A.rebarCode(g.kat, sp.D), q: "rb_main", f: 1, note: `tulangan pokok ${sp.n}D${sp.D}` }];
  if (sp.ds > 0) rows.push({ id: "rbs", a: A.rebarCode(g.kat, sp.ds), q: "rb_stir", f: 1, note: `sengkang Ø${sp.ds}-${sp.s}` });
  return rows;
}
const barisBesi = (b) => (A.isRebarCode(b.a) && b.q === "vol") || b.q.startsWith("rb_");

function petaDenganTulangan(g) {
  const rows = peta(g);
  const i = rows.findIndex(barisBesi);
  const sisa = rows.filter((b) => !barisBesi(b));
  sisa.splice(i < 0 ? sisa.length : rows.slice(0, i).filter((b) => !barisBesi(b)).length, 0, ...barisTulangan(g));
  return sisa;
}

function dipilih(g) {
  if (g.key in S.atur.pilih) return !!S.atur.pilih[g.key];
  if (!peta(g).length || g.kat === "Tulangan" || g.kat === "Kabel / conduit") return false;
  if (g.kat.startsWith("Ruang") && S.groups.some((x) => x.kat === "Penutup lantai" || x.kat === "Plafon")) return false;
  return true;
}

const namaLantaiEl = (el) => S.storeys.find((s) => s.id === el.storey)?.name ?? "(tanpa lantai)";

function namaGrup(g) {
  const kata = g.kat.split(/[ /(]/)[0].toLowerCase();
  if (!g.type) return g.kat;
  return g.type.toLowerCase().includes(kata) ? g.type : g.kat + " " + g.type;
}

// The volume back-up of one mapping row and the line value that the engine
// sums from it.
// A table draw asks for the same back-up up to three times per row (value,
// amount, status); a large model keeps each until the next rebuild.
function rincian(g, b) {
  const k = [g.key, b.q, b.f, b.note, BAGIAN_TULANGAN[b.q] ? JSON.stringify(spekTulangan(g)) : ""].join("\n");
  let r = S.rincian.get(k);
  if (!r) S.rincian.set(k, (r = hitungRincian(g, b)));
  return r;
}

function hitungRincian(g, b) {
  const f = Number(b.f) || 0;
  const fk = f !== 1 ? " × " + String(f).replace(".", ",") : "";
  if (BAGIAN_TULANGAN[b.q]) {
    const v = nilaiGrup(g, b.q).v;
    const label = b.note || A.KINDS[b.q][0];
    return v > 0 ? [{ uraian: `${label} — ${g.ids.length} elemen ${namaGrup(g)}, ${g.storey}`, jumlah: 1, p: r4(v * f), ket: SUMBER.detail }] : [];
  }
  if (g.derived) {
    const el = S.perId.get(g.ids[0]);
    const q = el ? A.qValue(el, b.q) : null;
    return q?.v > 0 ? [{ uraian: el.name + fk, jumlah: 1, p: r4(q.v * f), ket: "geometri model (estimasi)" }] : [];
  }
  const satuan = A.KINDS[b.q]?.[1] ?? "";
  const baris = new Map();
  let jumlahNilai = 0;
  const sumber = new Set();
  let n = 0;
  for (const id of g.ids) {
    const el = S.perId.get(id);
    if (!el || el.skip) continue;
    const q = A.qValue(el, b.q);
    if (!q || !(q.v > 0)) continue;
    n++;
    jumlahNilai += q.v;
    sumber.add(SUMBER[q.src]);
    const nama = (el.name || A.cleanType(el.type) || el.kat).replace(/:\d{3,}$/, "").slice(0, BATAS_NAMA_ELEMEN);
    const u = nama + " · " + namaLantaiEl(el);
    const p = r4(q.v * f);
    const k = u + "\n" + p + "\n" + q.src;
    const ada = baris.get(k);
    if (ada) ada.jumlah++;
    else
      baris.set(k, {
        uraian: f !== 1 ? `${u} (${koma(r4(q.v), 4)} ${satuan}${fk})` : u,
        jumlah: 1,
        p,
        ket: SUMBER[q.src],
      });
  }
  let hasil = [...baris.values()];
  if (hasil.length > BATAS_BARIS_RINCIAN)
    hasil = [
      {
        uraian: `${n} elemen ${namaGrup(g)} · ${g.storey}${fk}`,
        jumlah: 1,
        p: r4(jumlahNilai * f),
        ket: [...sumber].join(" + ") + "; rincian per elemen di layar Model IFC",
      },
    ];
  return hasil;
}

const nilaiBaris = (rows) => bulat6(rows.reduce((s, x) => s + x.jumlah * x.p, 0));

function statusGrup(g) {
  let tertaut = 0, bisa = 0, beda = false;
  const ada = new Set();
  for (const b of peta(g)) {
    if (!b.a) continue;
    const kunci = g.key + "::" + b.id;
    ada.add(kunci);
    const v = S.info[b.a]?.ada ? nilaiBaris(rincian(g, b)) : 0;
    if (v > 0) bisa++;
    const t = S.tautan.get(kunci);
    if (!t) continue;
    tertaut++;
    if (!(v > 0) || Math.abs(Number(t.volume) - v) > SELISIH_VOLUME || t.kode !== b.a) beda = true;
  }
  for (const k of S.tautan.keys()) if (k.startsWith(g.key + "::") && !ada.has(k)) beda = true;
  if (!tertaut) return "";
  return beda || tertaut < bisa ? "kirim ulang" : "di RAB";
}

function jumlahGrup(g) {
  let t = 0;
  for (const b of peta(g)) {
    const i = S.info[b.a];
    if (i?.ada) t += nilaiBaris(rincian(g, b)) * i.hs;
  }
  return t;
}

const diFilter = (g) => S.lantai === null || (!g.derived && g.ids.some((id) => S.perId.get(id)?.storey === S.lantai));

// ---------------------------------------------------------------- drawing

function gambar() {
  if (!area?.isConnected) return;
  if (!S.model && !S.sibuk) {
    area.innerHTML =
      `<div class="layar-isi ifc-kosong"><div class="kartu"><h2>Impor model IFC menjadi volume RAB</h2>` +
      `<p>${esc(TEKS_EDISI[edisi()].kartu)}</p><ul>` +
      `<li>Kuantitas diambil dari <b>base quantities</b> bila ada; bila tidak, dihitung dari geometri 3D (volume, luas sisi, luas atas/bawah).</li>` +
      `<li>Saat ekspor dari software model, aktifkan <b>“Export base quantities”</b> agar luas bersih dinding &amp; bukaan tepat.</li>` +
      `<li>Berkas IFC diproses di komputer ini dan disimpan di dalam berkas proyek.</li></ul>` +
      `<button type="button" class="btn utama" data-aksi="impor">Impor IFC…</button></div></div>` +
      inputBerkas();
    pasang();
    panel();
    return;
  }
  const m = S.model ?? {};
  const grup = S.groups.filter(diFilter);
  const opsiLantai = S.storeys
    .map((s) => `<option value="${s.id}"${s.id === S.lantai ? " selected" : ""}>${esc(s.name)}</option>`)
    .join("");
  area.innerHTML =
    `<div class="ifc">` +
    `<div class="ifc-alat">` +
    `<button type="button" class="btn" data-aksi="impor">${S.model ? "Impor ulang / ganti IFC…" : "Impor IFC…"}</button>` +
    (S.model
      ? `<span class="ifc-ringkas">${esc([m.file, m.schema, S.elements.length + " elemen", S.groups.length + " grup"].join(" · "))}</span>` +
        `<label>${kataLantai()} <select data-aksi="lantai"><option value="">Semua ${kataLantai().toLowerCase()}</option>${opsiLantai}</select></label>` +
        `<label><input type="checkbox" data-aksi="pudar"${S.pudar ? " checked" : ""}> Pudarkan yang lain</label>` +
        (S.banding
          ? `<label><input type="checkbox" data-aksi="warnai"${S.warnai ? " checked" : ""}> Perubahan model <small>+${S.banding.baru.length} ~${S.banding.ubah.length}</small></label>`
          : "") +
        `<button type="button" class="btn" data-aksi="fit">Pandangan awal</button>` +
        `<button type="button" class="btn" data-aksi="panduan">Panduan ekspor IFC</button>` +
        `<button type="button" class="btn" data-aksi="hapus" title="Hapus model dari berkas proyek (pekerjaan di RAB tetap)">Hapus</button>` +
        `<button type="button" class="btn utama" data-aksi="kirim">Kirim ke RAB</button>`
      : "") +
    `</div>` +
    `<div class="ifc-3d" id="ifc3d"><div class="ifc-progres" hidden><div class="isi"></div><span></span></div><p class="ifc-catatan"></p></div>` +
    (S.model ? tabBar() + (S.tab === "diff" && S.banding ? tabelUbah() : S.tab === "val" ? tabelValidasi() : tabelBoq(grup)) : "") +
    `</div>` +
    inputBerkas();
  pasang();
  progres(S.progres);
  catatan3d();
  if (S.viewer) S.viewer.pindah($("#ifc3d"));
  panel();
}

const inputBerkas = () => `<input type="file" class="ifc-berkas" accept=".ifc,.ifczip,.IFC" hidden>`;

const BATAS_KATEGORI_SEHAT = 8;

// How complete the model is for costing: share of elements with quantities
// and with a known category.
function kesehatan() {
  const el = S.elements.filter(
    (e) => !e.skip && !["Tulangan", "Lansekap", A.IGNORED].includes(e.kat) && !/Flow|Fitting|Controller|Distribution|Perabot|Furni/i.test(e.kat),
  );
  const n = el.length;
  const dikenal = (e) =>
    !!A.RECIPES[e.kat] || A.KNOWN_NO_RECIPE.includes(e.kat) || (e.kat === "Pipa / saluran" && !!A.pipeCode(A.cleanType(e.type) + " " + e.name));
  const pq = n ? el.filter((e) => e.q?.length || e.g?.V > 0 || e.ow > 0).length / n : 1;
  const belum = el.filter((e) => !dikenal(e));
  const pk = n ? (n - belum.length) / n : 1;
  const rusak = S.temuan.filter((t) => t.kat !== "Tulangan" && /tanpa material|tanpa pembagian|tidak tertutup|tidak ada geometri/i.test(t.m)).length;
  const tumpang = S.temuan.filter((t) => /Tumpang|kembar/.test(t.m)).length;
  const skor = pq >= 0.95 && pk >= 0.8 && tumpang < 10 ? "baik" : pq >= 0.8 && pk >= 0.6 ? "cukup" : "perlu dicek";
  const kat = [...new Set(belum.map((e) => e.kat))].slice(0, BATAS_KATEGORI_SEHAT);
  const persen = (x) => Math.round(x * 100) + "%";
  let teks = `Kesehatan model: ${skor} · ${n} elemen · berkuantitas ${persen(pq)} · dikenali kategorinya ${persen(pk)}`;
  if (belum.length)
    teks += ` · ${belum.length} belum berkategori (${kat.join(", ")}) — buka grupnya di tab BOQ lalu pilih Kategori atau Abaikan`;
  if (rusak) teks += ` · ${rusak} geometri bermasalah`;
  if (tumpang) teks += ` · ${tumpang} tumpang tindih`;
  if (!S.elements.some((e) => e.cls !== "IfcSpace" && e.q?.length)) teks += " · tanpa base quantities (dihitung dari geometri)";
  return { skor, teks, belum: belum.length };
}

const IKON_TEMUAN = { bad: "⛔", warn: "⚠", info: "ℹ" };

function tabelValidasi() {
  const sehat = kesehatan();
  const nama = S.lantai === null ? null : S.storeys.find((s) => s.id === S.lantai)?.name;
  const daftar = S.temuan.filter((t) => t.id === null || nama === null || nama === undefined || t.storey === nama);
  const isi = daftar
    .map(
      (t) =>
        `<tr class="bisa"${t.id !== null ? ` data-elemen="${t.id}"` : ""}><td title="${t.lv}">${IKON_TEMUAN[t.lv]}</td><td>${esc(t.kat)}</td><td>${esc(t.name)}</td>` +
        `<td>${esc(t.storey)}</td><td>${esc(t.m)}<br><small class="hint">${esc(t.s)}</small></td><td><small>${esc(t.gid)}</small></td></tr>`,
    )
    .join("");
  return (
    `<p class="ifc-sehat">${esc(sehat.teks)}</p>` +
    (daftar.length
      ? `<table class="tabel ifc-val"><thead><tr><th></th><th>Pekerjaan</th><th>Elemen</th><th>${kataLantai()}</th><th>Temuan</th><th>GlobalId</th></tr></thead><tbody>${isi}</tbody></table>`
      : `<p class="hint">Tidak ada temuan. Semua elemen punya kuantitas dan terhubung ke ${kataLantai().toLowerCase()}.</p>`)
  );
}

function tabBar() {
  if (!S.banding && S.tab === "diff") S.tab = "boq";
  const b = S.banding;
  const tab = (id, teks) => `<button type="button" class="btn${S.tab === id ? " utama" : ""}" data-aksi="tab" data-tab="${id}">${esc(teks)}</button>`;
  return (
    `<div class="ifc-tab">${tab("boq", "BOQ (" + S.groups.length + " grup)")}` +
    tab("val", "Validasi (" + S.temuan.filter((t) => t.lv !== "info").length + ")") +
    (b ? tab("diff", `Perubahan model (${b.baru.length + b.ubah.length + b.hilang.length})`) : "") +
    ` <span class="hint">${S.tab === "boq" ? "Klik baris untuk menyorot di 3D · ▸ untuk rincian AHSP" : "Klik baris untuk menunjukkan elemen di 3D"}</span></div>`
  );
}

function tabelBoq(grup) {
  let total = 0;
  const baris = grup
    .map((g) => {
      const rows = peta(g);
      const pilih = dipilih(g);
      const j = jumlahGrup(g);
      if (pilih) total += j;
      const b0 = rows[0];
      let utama = g.ids.length + " bh";
      let kurang = false;
      if (b0) {
        const v = nilaiBaris(rincian(g, b0));
        const satuan = S.info[b0.a]?.s || A.KINDS[b0.q]?.[1] || "";
        utama = koma(v) + " " + satuan;
        kurang = rows.some((b) => nilaiGrup(g, b.q).missing > 0);
      }
      const st = statusGrup(g);
      const aktif = g.key === S.aktif;
      const abai = g.kat === A.IGNORED;
      return (
        `<tr class="bisa${aktif ? " on" : ""}${abai ? " abai" : ""}" data-grup="${esc(g.key)}">` +
        `<td><input type="checkbox" data-aksi="pilih"${pilih ? " checked" : ""}></td>` +
        `<td><button type="button" class="ikon-kecil" data-aksi="buka">${S.buka.has(g.key) ? "▾" : "▸"}</button></td>` +
        `<td>${esc(g.storey)}</td><td>${esc(g.kat)}${g.zone ? ` <span class="tag">${esc(g.zone)}</span>` : ""}</td>` +
        `<td>${esc(g.type)}<small class="hint"> ${esc(g.mat)}</small></td>` +
        `<td class="angka">${g.derived ? "–" : g.ids.length}</td>` +
        `<td class="angka">${esc(utama)}${kurang ? ` <b title="Sebagian elemen tidak punya nilai untuk kuantitas ini">!</b>` : ""}</td>` +
        `<td>${rows.length ? rows.length + " AHSP" : `<span class="tag info">belum dipetakan</span>`}</td>` +
        `<td class="angka">${j ? esc(rpn(j)) : "–"}</td>` +
        `<td>${st ? `<span class="tag ${st === "di RAB" ? "norm" : "info"}">${esc(st)}</span>` : ""}</td></tr>` +
        (S.buka.has(g.key) ? `<tr class="ifc-rinci"><td colspan="10">${rinciGrup(g)}</td></tr>` : "")
      );
    })
    .join("");
  const sehat = kesehatan();
  return (
    (sehat.skor !== "baik" ? `<p class="ifc-sehat">${esc(sehat.teks)}</p>` : "") +
    `<table class="tabel ifc-boq"><thead><tr><th><input type="checkbox" data-aksi="pilih-semua"></th><th></th><th>${kataLantai()}</th><th>Pekerjaan</th>` +
    `<th>Tipe / material</th><th class="angka">Elemen</th><th class="angka">Kuantitas</th><th>AHSP</th><th class="angka">Perkiraan</th><th>Status</th></tr></thead>` +
    `<tbody>${baris || `<tr><td colspan="10" class="hint">Tidak ada grup di lantai ini.</td></tr>`}</tbody>` +
    `<tfoot><tr><td colspan="8">Grup tercentang, perkiraan sebelum PPN</td><td class="angka">${esc(rpn(total))}</td><td></td></tr></tfoot></table>`
  );
}

const adaPilihanKategori = (g) => elemenGrup(g).some((el) => !el.sx && A.ovKey(el) in S.atur.kategori);

function menuKategori(g) {
  if (g.derived) return `<p><b>Kategori</b> ${esc(g.kat)} <span class="hint">(dihitung dari geometri model — estimasi)</span></p>`;
  const pilihan = A.categoryChoices();
  if (!pilihan.includes(g.kat) && g.kat !== A.IGNORED) pilihan.push(g.kat);
  const nama = g.type || g.kat;
  return (
    `<label>Kategori <select data-aksi="kategori">` +
    pilihan.map((k) => `<option${k === g.kat ? " selected" : ""}>${esc(k)}</option>`).join("") +
    `<option value="${A.IGNORED}"${g.kat === A.IGNORED ? " selected" : ""}>— Abaikan (tidak dihitung) —</option></select></label>` +
    (adaPilihanKategori(g) ? ` <button type="button" class="btn kecil" data-aksi="kategori-otomatis">Kembalikan kategori otomatis</button>` : "") +
    ` <span class="hint">${esc("Berlaku untuk semua elemen tipe “" + nama + "” di semua " + kataLantai() + ", juga saat model diimpor ulang.")}</span>`
  );
}

const MEDAN_LINEAR = [["n", "Batang pokok"], ["D", "D (mm)"], ["ds", "Sengkang Ø (mm)"], ["s", "jarak (mm)"], ["c", "selimut (mm)"]];
const MEDAN_ANYAMAN = [["D", "D (mm)"], ["s", "jarak (mm)"], ["ly", "lapis"], ["c", "selimut (mm)"]];

// Ratio or bar by bar; for bar by bar the specification, the weights and the cutting list.
function panelTulangan(g) {
  const jenis = A.rebarType(g.kat);
  if (g.derived || !jenis) return "";
  const sp = spekTulangan(g);
  const nama = "ifc-metode-" + S.groups.indexOf(g);
  const pilih = (v, teks, on) =>
    `<label><input type="radio" name="${nama}" data-aksi="metode" value="${v}"${on ? " checked" : ""}> ${esc(teks)}</label>`;
  let isi = "";
  if (sp) {
    const r = hasilTulangan(g);
    const medan = (jenis === "linear" ? MEDAN_LINEAR : MEDAN_ANYAMAN)
      .map(([f, label]) => `<label>${esc(label)} <input class="ifc-spek" data-aksi="spek" data-f="${f}" value="${esc(angkaTeks(sp[f]))}" size="4"></label>`)
      .join(" ");
    const total = r.main.kg + r.stir.kg + r.mesh.kg;
    const rincianBerat = jenis === "linear" ? ` (pokok ${ang(r.main.kg, 1)} kg, sengkang ${ang(r.stir.kg, 1)} kg)` : "";
    const setara = r.vol > 0 ? ang(total / r.vol, 0) : "–";
    const potong = r.cut
      .map((c) => `<tr><td>${esc(c.pos)}</td><td class="angka">${c.d}</td><td class="angka">${esc(ang(c.len, 2))}</td><td class="angka">${c.n}</td><td class="angka">${esc(ang(c.kg, 1))}</td></tr>`)
      .join("");
    isi =
      `<div class="ifc-spek-medan">${medan}</div>` +
      `<p class="ifc-berat">${esc(`Berat ${ang(total, 1)} kg${rincianBerat} · setara ${setara} kg/m³`)}` +
      (r.missing ? ` · <span class="tag info">${r.missing} elemen tanpa ukuran</span>` : "") +
      `</p>` +
      (potong
        ? `<table class="tabel ifc-potong"><thead><tr><th>Posisi</th><th class="angka">Ø (mm)</th><th class="angka">Panjang (m)</th><th class="angka">Jumlah</th><th class="angka">Berat (kg)</th></tr></thead><tbody>${potong}</tbody></table>`
        : "");
  }
  return (
    `<div class="ifc-tulangan"><b>Tulangan</b> ` +
    pilih("rasio", "Rasio kg/m³ (estimasi)", !sp) + " " + pilih("detail", "Detail tulangan (jumlah, diameter, jarak)", !!sp) +
    isi +
    `</div>`
  );
}

const angkaTeks = (x) => String(x ?? "").replace(".", ",");

function opsiJenis(g, b, dimU) {
  const nilai = (k) => {
    const v = nilaiGrup(g, k).v;
    return v > 0 ? koma(v) + " " + A.KINDS[k][1] : "tidak tersedia";
  };
  const daftar = b.q.startsWith("rb_")
    ? [b.q]
    : Object.keys(A.KINDS).filter((k) => !k.startsWith("rb_") && (!dimU || A.KIND_DIM[k] === dimU || k === b.q));
  return daftar.map((k) => `<option value="${k}"${k === b.q ? " selected" : ""}>${esc(A.KINDS[k][0] + " — " + nilai(k))}</option>`).join("");
}

function rinciGrup(g) {
  const rows = peta(g);
  const isi = rows
    .map((b, i) => {
      const info = S.info[b.a];
      const rr = rincian(g, b);
      const v = nilaiBaris(rr);
      const gv = nilaiGrup(g, b.q);
      const dimU = info?.ada ? A.dimOfUnit(info.s) : null;
      const cocok = !dimU || A.KIND_DIM[b.q] === dimU;
      return (
        `<tr data-baris="${i}"><td><button type="button" class="btn kecil" data-aksi="ganti-kode">${esc(b.a || "pilih")}</button></td>` +
        `<td>${info?.ada ? esc(uraianAhsp(info.n)) : `<span class="tag info">kode tidak ada di pustaka</span>`}<br><small class="hint">${esc(b.note ?? "")}</small></td>` +
        `<td><select data-aksi="jenis">${opsiJenis(g, b, dimU)}</select>${cocok ? "" : `<br><small class="hint">satuan AHSP ${esc(info.s)} tidak cocok</small>`}</td>` +
        `<td><input class="ifc-faktor" data-aksi="faktor" value="${esc(angkaTeks(b.f))}" size="6"></td>` +
        `<td class="angka">${esc(koma(v) + " " + (info?.s || A.KINDS[b.q]?.[1] || ""))}${gv.missing ? `<br><small class="hint">${gv.missing} elemen tanpa nilai</small>` : ""}</td>` +
        `<td class="angka">${info?.ada ? esc(rpn(info.hs)) : "–"}</td><td class="angka">${info?.ada ? esc(rpn(v * info.hs)) : "–"}</td>` +
        `<td><small>${esc(gv.src.map((s) => SUMBER[s]).join(", "))}</small></td>` +
        `<td><button type="button" class="ikon-kecil" data-aksi="hapus-baris" title="Hapus">×</button></td></tr>`
      );
    })
    .join("");
  return (
    `<div class="ifc-peta">${menuKategori(g)}` +
    panelTulangan(g) +
    (rows.length
      ? `<table class="tabel ifc-baris"><thead><tr><th>Kode</th><th>AHSP</th><th>Kuantitas</th><th>Faktor</th><th class="angka">Volume</th><th class="angka">Harga satuan</th><th class="angka">Jumlah</th><th>Sumber</th><th></th></tr></thead><tbody>${isi}</tbody></table>`
      : `<p class="hint">Belum ada pemetaan AHSP untuk grup ini.</p>`) +
    `<p><button type="button" class="btn" data-aksi="tambah-ahsp">Tambah AHSP</button> ` +
    (A.RECIPES[g.kat] ? `<button type="button" class="btn" data-aksi="resep">Kembalikan resep awal</button> ` : "") +
    `<button type="button" class="btn" data-aksi="tunjukkan">Tunjukkan di 3D</button></p>` +
    `<p class="hint">Faktor = pengali, mis. rasio besi (kg/m³) atau tebal lantai kerja (m). Bekisting, galian, dan rasio besi adalah estimasi.</p></div>`
  );
}

function panel() {
  const baris = (pasangan) =>
    `<table class="tabel-info">${pasangan.map(([k, v]) => `<tr><th>${esc(k)}</th><td>${esc(v)}</td></tr>`).join("")}</table>`;
  if (!S.model) {
    app.props(
      `<h3>Model IFC</h3><p>Belum ada model. Klik <b>Impor IFC…</b> untuk membuka berkas .ifc atau .ifczip. ` +
        `Model contoh untuk mencoba ada di folder uji paket pengembangan (${esc(TEKS_EDISI[edisi()].contoh)}).</p>`,
    );
    return;
  }
  const el = S.pilihEl !== null ? S.perId.get(S.pilihEl) : null;
  if (el) {
    const q = el.q?.length
      ? baris(el.q.map((x) => [x.n, koma(x.v) + " " + ({ V: "m³", A: "m²", L: "m", W: "kg" }[x.k] ?? "")]))
      : `<p class="hint">Tidak ada base quantities di elemen ini.</p>`;
    const g = el.g;
    app.props(
      `<h3>Elemen terpilih</h3>` +
        baris([["Pekerjaan", el.kat], ["Kelas IFC", el.cls], ["Nama", el.name], ["Tipe", el.type], ["Material", el.mat], [kataLantai(), namaLantaiEl(el)], ["GlobalId", el.gid]]) +
        `<h3>Base quantities</h3>` + q +
        (g
          ? `<h3>Dari geometri</h3>` +
            baris([["Volume", koma(g.V) + " m³"], ["Luas sisi tegak", koma(g.As) + " m²"], ["Luas atas", koma(g.At) + " m²"], ["Luas bawah", koma(g.Ab) + " m²"], ["Ukuran x·y·z", [g.dx, g.dy, g.dz].map((x) => koma(x, 2)).join(" · ") + " m"]]) +
            (g.open ? `<p class="hint">Geometri tidak tertutup rapat; volume geometri kurang andal.</p>` : "")
          : ""),
    );
    return;
  }
  const g = S.groups.find((x) => x.key === S.aktif);
  if (g) {
    const kuant = ["vol", "area", "len", "wt"]
      .map((k) => [k, nilaiGrup(g, k)])
      .filter(([, v]) => v.v > 0)
      .map(([k, v]) => [A.KINDS[k][0], koma(v.v) + " " + A.KINDS[k][1] + (v.missing ? ` (${v.missing} tanpa nilai)` : "")]);
    const diRab = [...S.tautan.values()].filter((t) => t.kunci.startsWith(g.key + "::"));
    const diRabTabel = `<table class="tabel-info ifc-dirab">${diRab
      .map((t) => `<tr><th><button type="button" class="tautan" data-buka-item="${esc(t.item_id)}" title="Buka di RAB">${esc(t.kode)}</button></th><td>${esc(koma(t.volume) + " " + t.satuan)}</td></tr>`)
      .join("")}</table>`;
    const el = app.props(
      `<h3>Grup BOQ</h3>` +
        baris([["Pekerjaan", g.kat], [kataLantai(), g.storey], ["Tipe", g.type], ["Material", g.mat], ["Elemen", g.derived ? "turunan" : String(g.ids.length)], ["Bagian RAB", S.plan.place(g).bag]]) +
        `<h3>Kuantitas</h3>` + baris([...kuant, ["Jumlah", g.ids.length + " bh"]]) +
        `<h3>Di RAB</h3>` +
        (diRab.length ? diRabTabel : `<p class="hint">Belum dikirim.</p>`),
    );
    el?.querySelector(".ifc-dirab")?.addEventListener("click", (e) => {
      const b = e.target instanceof Element ? e.target.closest("[data-buka-item]") : null;
      if (b) app.buka("rab", { pilih: { jenis: "item", id: b.dataset.bukaItem } });
    });
    return;
  }
  const m = S.model;
  const len = m.units?.len === 0.001 ? "milimeter" : m.units?.len === 1 ? "meter" : "×" + m.units?.len;
  let keadaan = "tanpa geometri";
  if (S.viewerGagal) keadaan = "tidak tersedia";
  else if (S.sibuk) keadaan = "memuat…";
  else if (S.cek) keadaan = S.cek.px > 0 ? S.cek.n + " elemen tergambar" : S.cek.n ? "tidak tergambar (" + S.cek.n + " elemen termuat)" : "tanpa geometri";
  const perLantai = S.storeys.length
    ? baris(S.storeys.map((s) => [s.name, String(S.elements.filter((e) => e.storey === s.id).length)]))
    : `<p class="hint">${esc(TEKS_EDISI[edisi()].tanpaLantai)}</p>`;
  app.props(
    `<h3>Model IFC</h3>` +
      baris([["Berkas", m.file], ["Ukuran", ang((m.size ?? 0) / 1048576, 1) + " MB"], ["Skema", m.schema], ["Proyek", m.project ?? ""], ["Satuan panjang", len], ["Tampilan 3D", keadaan]]) +
      `<h3>BOQ</h3>` +
      baris([["Elemen", String(S.elements.length)], ["Grup", String(S.groups.length)], ["Grup terpetakan", String(S.groups.filter((g) => peta(g).length).length)],
        ["Grup di RAB", String(S.groups.filter((g) => statusGrup(g)).length)], ["Baris RAB dari model", String(S.tautan.size)],
        ["Temuan validasi", String(S.temuan.filter((t) => t.lv !== "info").length)]]) +
      `<h3>Per ${kataLantai()}</h3>` + perLantai,
  );
}

// ---------------------------------------------------------------- events

function pasang() {
  area.onclick = async (e) => {
    const t = e.target instanceof Element ? e.target : null;
    const aksi = t?.closest("[data-aksi]")?.dataset.aksi;
    const tr = t?.closest("tr[data-grup]") ?? t?.closest(".ifc-rinci")?.previousElementSibling;
    const g = tr ? S.groups.find((x) => x.key === tr.dataset.grup) : null;
    const i = Number(t?.closest("tr[data-baris]")?.dataset.baris);
    try {
      if (aksi === "impor") return await pilihBerkas();
      if (aksi === "kirim") return await kirim();
      if (aksi === "hapus") return await hapusModel();
      if (aksi === "fit") return S.viewer?.fit();
      if (aksi === "panduan") return await panduanEkspor();
      if (aksi === "tab") {
        S.tab = t.closest("[data-tab]").dataset.tab;
        return gambar();
      }
      if (aksi === "buka" && g) {
        if (S.buka.has(g.key)) S.buka.delete(g.key);
        else S.buka.add(g.key);
        return gambar();
      }
      if (aksi === "tambah-ahsp" && g) return await pilihAhsp(g, null);
      if (aksi === "ganti-kode" && g) return await pilihAhsp(g, i);
      if (aksi === "hapus-baris" && g) return await simpanPeta(g, peta(g).filter((_, k) => k !== i));
      if (aksi === "resep" && g) {
        delete S.atur.peta[g.key];
        await app.ubah("ifc.atur", { k: "peta", v: S.atur.peta });
        await infoAhsp();
        return gambar();
      }
      if (aksi === "tunjukkan" && g) return S.viewer?.fit(g.ids);
      if (aksi === "kategori-otomatis" && g) return await ubahKategori(g, null);
      const temuan = t?.closest("tr[data-elemen]");
      if (temuan) {
        const id = Number(temuan.dataset.elemen);
        pilihDi3d(id);
        return S.viewer?.fit([id]);
      }
      if (aksi === "pilih" || aksi === "pilih-semua" || !g || tr.classList.contains("ifc-rinci") || t.closest("input,select,button"))
        return;
      S.aktif = S.aktif === g.key ? null : g.key;
      S.pilihEl = null;
      S.viewer?.select(null);
      sorot();
      gambar();
    } catch (err) {
      if (err) console.warn(pesanGalat(err));
    }
  };
  area.ondblclick = (e) => {
    const tr = e.target instanceof Element ? e.target.closest("tr[data-grup]") : null;
    const g = tr && S.groups.find((x) => x.key === tr.dataset.grup);
    if (g) S.viewer?.fit(g.ids);
  };
  area.onchange = async (e) => {
    const t = e.target;
    const aksi = t.dataset?.aksi;
    const tr = t.closest("tr[data-grup]") ?? t.closest(".ifc-rinci")?.previousElementSibling;
    const g = tr ? S.groups.find((x) => x.key === tr.dataset.grup) : null;
    const i = Number(t.closest("tr[data-baris]")?.dataset.baris);
    try {
      if (t.classList.contains("ifc-berkas")) return await impor(t.files?.[0]);
      if (aksi === "lantai") {
        S.lantai = t.value === "" ? null : Number(t.value);
        S.viewer?.filterStorey(S.lantai);
        return gambar();
      }
      if (aksi === "warnai") {
        S.warnai = t.checked;
        return sorot();
      }
      if (aksi === "pudar") {
        S.pudar = t.checked;
        return sorot();
      }
      if (aksi === "pilih" && g) {
        S.atur.pilih[g.key] = t.checked;
        await app.ubah("ifc.atur", { k: "pilih", v: S.atur.pilih });
        return gambar();
      }
      if (aksi === "pilih-semua") {
        for (const x of S.groups.filter(diFilter)) S.atur.pilih[x.key] = t.checked;
        await app.ubah("ifc.atur", { k: "pilih", v: S.atur.pilih });
        return gambar();
      }
      if (aksi === "jenis" && g) return await simpanPeta(g, peta(g).map((b, k) => (k === i ? { ...b, q: t.value } : b)));
      if (aksi === "faktor" && g) {
        const f = angkaId(t.value);
        if (!Number.isFinite(f) || f < 0) {
          toast("Faktor harus angka (contoh 0,05 atau 150).", "err");
          return;
        }
        return await simpanPeta(g, peta(g).map((b, k) => (k === i ? { ...b, f } : b)));
      }
      if (aksi === "kategori" && g) return await ubahKategori(g, t.value);
      if (aksi === "metode" && g) return await ubahMetode(g, t.value === "detail");
      if (aksi === "spek" && g) return await ubahSpek(g, t.dataset.f, t);
    } catch (err) {
      if (err) console.warn(pesanGalat(err));
    }
  };
}

async function simpanPeta(g, rows) {
  S.atur.peta[g.key] = rows;
  await app.ubah("ifc.atur", { k: "peta", v: S.atur.peta });
  await infoAhsp();
  gambar();
}

// kat null gives the elements of the group back their automatic category.
async function ubahKategori(g, kat) {
  for (const el of elemenGrup(g)) {
    if (el.sx) continue;
    if (kat === null) delete S.atur.kategori[A.ovKey(el)];
    else S.atur.kategori[A.ovKey(el)] = kat;
  }
  await app.ubah("ifc.atur", { k: "kategori", v: S.atur.kategori });
  const ids = new Set(g.ids);
  bangunUlang();
  await infoAhsp();
  const baru = S.groups.find((x) => x.ids.some((id) => ids.has(id)));
  if (baru) {
    S.aktif = baru.key;
    S.buka.add(baru.key);
  }
  const nama = g.type || g.kat;
  toast(
    kat === null ? "Kategori otomatis dikembalikan."
    : kat === A.IGNORED ? "Tipe “" + nama + "” diabaikan (tidak dihitung)."
    : "Tipe “" + nama + "” diubah menjadi " + kat + ".",
  );
  gambar();
  sorot();
}

async function ubahMetode(g, detail) {
  if (detail) S.atur.tulangan[g.key] = A.rebarDefault(g.kat, elemenGrup(g));
  else delete S.atur.tulangan[g.key];
  await app.ubah("ifc.atur", { k: "tulangan", v: S.atur.tulangan });
  await simpanPeta(g, petaDenganTulangan(g));
}

async function ubahSpek(g, f, input) {
  const v = angkaId(input.value);
  if (!Number.isFinite(v) || v < 0 || (v === 0 && f !== "ds")) {
    input.classList.add("salah");
    toast("Isi angka lebih dari nol.", "err");
    return;
  }
  S.atur.tulangan[g.key] = { ...spekTulangan(g), [f]: v };
  await app.ubah("ifc.atur", { k: "tulangan", v: S.atur.tulangan });
  await simpanPeta(g, petaDenganTulangan(g));
}

async function pilihAhsp(g, i) {
  const lama = i === null ? null : peta(g)[i];
  const infoLama = lama && S.info[lama.a];
  const awal = infoLama?.ada ? infoLama.n.split(/\s+/).slice(0, 3).join(" ") : g.kat.toLowerCase();
  let terpilih = null;
  const kode = await dialog({
    judul: "Pilih AHSP",
    lebar: true,
    isi:
      `<input type="search" class="ifc-cari" value="${esc(awal)}" placeholder="Cari AHSP">` +
      (lama ? `<p class="hint">Pilih AHSP dengan satuan yang sesuai jenis kuantitasnya (volume m³, luas m², panjang m', berat kg, jumlah buah).</p>` : "") +
      `<div class="ifc-hasil">${htmlHasil(null, null, app)}</div>`,
    tombol: [{ label: "Batal", nilai: null }, { label: "Pilih", utama: true, nilai: "pilih" }],
    siap(kotak) {
      const cari = $(".ifc-cari", kotak);
      const hasil = $(".ifc-hasil", kotak);
      let nomor = 0;
      const jalankan = debounce(async () => {
        const q = cari.value.trim();
        if (!q) return;
        const ini = ++nomor;
        const r = await app.baca("ahsp.cari", { q, batas: BATAS_CARI });
        // An earlier search that answers late does not replace a newer one.
        if (ini === nomor) hasil.innerHTML = htmlHasil(r, terpilih, app);
      }, JEDA_CARI);
      cari.addEventListener("input", jalankan);
      jalankan();
      hasil.addEventListener("click", (e) => {
        const h = e.target instanceof Element ? e.target.closest(".hasil[data-kode]") : null;
        if (!h) return;
        terpilih = h.dataset.kode;
        tandaiHasil(hasil, terpilih);
      });
      hasil.addEventListener("dblclick", (e) => {
        const h = e.target instanceof Element ? e.target.closest(".hasil[data-kode]") : null;
        if (h) {
          terpilih = h.dataset.kode;
          $(".modal-kaki .utama", kotak).click();
        }
      });
    },
    kirim: () => terpilih !== null,
  }).then((v) => (v === "pilih" ? terpilih : null));
  if (!kode) return;
  const r = await app.baca("ifc.ahsp", { kode: [kode] });
  const x = r.ahsp?.[0] ?? {};
  S.info[kode] = { ada: !!x.ada, n: x.uraian ?? "", s: x.satuan ?? "", hs: Number(x.hs) || 0, k: kode };
  const dim = A.dimOfUnit(S.info[kode].s);
  const rows = [...peta(g)];
  if (lama) rows[i] = { ...lama, a: kode, q: A.KIND_DIM[lama.q] === dim ? lama.q : A.DEFAULT_KIND[dim] };
  else rows.push({ id: "u" + Date.now().toString(36), a: kode, q: A.DEFAULT_KIND[dim], f: 1, note: "" });
  S.buka.add(g.key);
  await simpanPeta(g, rows);
}

// ---------------------------------------------------------------- import

async function pilihBerkas() {
  if (S.sibuk) return;
  if (S.model) {
    const ok = await konfirmasi(
      "Ganti model IFC",
      "Model baru menggantikan model saat ini. Pemetaan AHSP tetap dipakai untuk grup yang namanya sama (" + kataLantai().toLowerCase() + ", pekerjaan, tipe), dan pekerjaan RAB dari model diperbarui saat Anda mengirim ulang. Perubahan elemen dibandingkan dengan model sekarang.",
      "Ganti model",
    );
    if (!ok) return;
  }
  const input = $(".ifc-berkas", area);
  input.value = "";
  input.click();
}

const keBase64 = (u8) => {
  let s = "";
  const POTONG = 0x8000;
  for (let k = 0; k < u8.length; k += POTONG) s += String.fromCharCode.apply(null, u8.subarray(k, k + POTONG));
  return btoa(s);
};
const dariBase64 = (t) => Uint8Array.from(atob(t), (c) => c.charCodeAt(0));

async function impor(berkas) {
  if (!berkas || S.sibuk) return;
  let bytes;
  let nama = berkas.name;
  try {
    bytes = new Uint8Array(await berkas.arrayBuffer());
  } catch {
    toast("Berkas tidak bisa dibaca.", "err");
    return;
  }
  if (bytes[0] === 0x50 && bytes[1] === 0x4b) {
    const z = await app.baca("ifc.zip", { data: keBase64(bytes) });
    nama = z.nama;
    bytes = dariBase64(z.data);
  }
  if (!new TextDecoder().decode(bytes.subarray(0, 64)).trim().startsWith("ISO-10303-21")) {
    await dialog({
      judul: "Bukan berkas IFC",
      isi: `<p>Berkas ini bukan berkas IFC (STEP). Gunakan berkas <b>.ifc</b> atau <b>.ifczip</b> dari Revit, ArchiCAD, Tekla, SketchUp, atau software model lain. Format ifcXML belum didukung.</p>`,
    });
    return;
  }
  const b64 = keBase64(bytes);
  const ukuran = bytes.length;
  S.sibuk = true;
  S.progres = { p: 0, msg: "Menyiapkan tampilan 3D…" };
  gambar();
  try {
    await siapkanViewer();
    const { data, geo } = await bacaDiWorker(bytes.slice().buffer);
    for (const el of data.elements) if (geo[el.id]) el.g = padatkan(geo[el.id]);
    const model = { file: nama, size: ukuran, schema: data.schema, project: data.project, units: data.units };
    progres({ p: 0.97, msg: "Menyimpan model ke berkas proyek…" });
    const r = await app.ubah("ifc.simpan", {
      berkas: nama,
      skema: data.schema,
      data: { model, storeys: data.storeys, elements: data.elements },
      ifc: b64,
    });
    S.sibuk = false;
    await muat({ paksa: true, simpanMesh: true });
    const ada = new Set(S.groups.map((g) => g.key));
    const lepas = Object.keys(S.atur.pilih).filter((k) => !ada.has(k));
    if (lepas.length) {
      for (const k of lepas) delete S.atur.pilih[k];
      await app.ubah("ifc.atur", { k: "pilih", v: S.atur.pilih });
    }
    if (S.banding) S.warnai = true;
    const sehat = kesehatan();
    toast(
      `${nama}: ${S.elements.length} elemen, ${S.groups.length} grup · kesehatan model ${sehat.skor}` +
        (sehat.belum ? ` · ${sehat.belum} elemen belum berkategori` : "") +
        (r?.koreksi ? ` · volume ${r.koreksi} elemen dari hitungan bentuk (mesh 3D kurang tepat)` : "") +
        ".",
    );
  } catch (e) {
    await dialog({ judul: "Gagal membaca IFC", isi: `<p>${esc(pesanGalat(e))}</p>` });
  } finally {
    S.sibuk = false;
    S.progres = null;
    gambar();
    setelahMesh();
  }
}

function padatkan(g) {
  const b = (x) => (Array.isArray(x) ? x.map(bulat6) : typeof x === "number" ? bulat6(x) : x);
  const h = {};
  for (const k of KUNCI_G) {
    if (g[k] === undefined) continue;
    h[k] = k === "mv" ? Object.fromEntries(Object.entries(g.mv).map(([n, v]) => [n, bulat6(v)])) : b(g[k]);
  }
  return h;
}

function akhiriWorker() {
  S.worker?.terminate();
  S.worker = null;
}

// Reads one file in a fresh worker; meshes go to the view as they arrive.
function bacaDiWorker(buffer) {
  akhiriWorker();
  let w;
  try {
    w = new Worker(new URL("../bim/bim-worker.js", import.meta.url), { type: "module" });
  } catch (e) {
    return Promise.reject(new Error("Pembaca IFC tidak bisa dijalankan di sini: " + pesanGalat(e)));
  }
  S.worker = w;
  S.viewer?.clear();
  S.meshOk = false;
  S.sibuk = true;
  if (!S.progres) progres({ p: 0, msg: "Menyiapkan pembaca IFC…" });
  return new Promise((selesai, gagal) => {
    w.onmessage = (e) => {
      const m = e.data;
      if (m.t === "progress") progres({ p: m.p, msg: m.msg });
      else if (m.t === "mesh") S.viewer?.add(m.items);
      else if (m.t === "error") {
        akhiriWorker();
        gagal(new Error(m.msg));
      } else if (m.t === "meta") {
        S.meshOk = true;
        akhiriWorker();
        selesai(m);
      }
    };
    w.onerror = (e) => {
      akhiriWorker();
      gagal(new Error(e.message || "Pembaca IFC gagal dimuat."));
    };
    w.postMessage({ cmd: "open", bytes: buffer }, [buffer]);
  });
}

async function muatMesh() {
  const r = await app.baca("ifc.berkas");
  try {
    await bacaDiWorker(dariBase64(r.data).buffer);
  } finally {
    S.sibuk = false;
    progres(null);
  }
  setelahMesh();
}

function setelahMesh() {
  if (!S.viewer) return panel();
  S.viewer.setStoreys(Object.fromEntries(S.elements.map((e) => [e.id, e.storey])));
  S.viewer.filterStorey(S.lantai);
  S.viewer.fit();
  sorot(true);
  requestAnimationFrame(() => {
    let px = 0;
    try {
      px = S.viewer.drawnPixels();
    } catch {
      px = 0;
    }
    S.cek = { n: S.viewer.count, px };
    catatan3d();
    panel();
  });
}

function progres(p) {
  S.progres = p;
  const el = area && $(".ifc-progres", area);
  if (!el) return;
  el.hidden = !p;
  if (p) {
    const persen = Math.round(p.p * 100);
    $(".isi", el).style.width = persen + "%";
    $("span", el).textContent = `${p.msg} · ${persen}%`;
  }
}

function catatan3d() {
  const el = area && $(".ifc-catatan", area);
  if (!el) return;
  let t = "";
  if (S.viewerGagal) t = S.viewerGagal + " Kuantitas tetap dihitung dari berkas IFC.";
  else if (S.cek && S.cek.n === 0) t = "Geometri 3D tidak terbaca dari berkas ini.";
  else if (S.cek && S.cek.px === 0)
    t = `Tampilan 3D tidak tergambar di komputer ini (${S.cek.n} elemen termuat, WebGL tidak menggambar — biasanya karena driver kartu grafis). Kuantitas dan pengiriman ke RAB tetap berjalan.`;
  el.textContent = t;
  el.hidden = !t;
}

// ---------------------------------------------------------------- the 3-D view

let viewerJanji = null;
function siapkanViewer() {
  if (S.viewer || S.viewerGagal) return Promise.resolve();
  viewerJanji ??= (async () => {
    try {
      const { Viewer } = await import("../bim/viewer.js");
      S.viewer = new Viewer($("#ifc3d", area) ?? document.createElement("div"), { onPick: pilihDi3d });
      if (document.documentElement.dataset.tema === "gelap") S.viewer.setTheme(true);
    } catch (e) {
      S.viewerGagal = "Tampilan 3D tidak tersedia di komputer ini (WebGL): " + pesanGalat(e);
      catatan3d();
    }
  })();
  return viewerJanji;
}

function pilihDi3d(id) {
  S.pilihEl = id;
  const g = id === null ? null : S.groups.find((x) => x.ids.includes(id));
  if (g) {
    S.aktif = g.key;
    S.buka.add(g.key);
  }
  S.viewer?.select(id);
  sorot();
  gambar();
  $(`tr[data-grup="${CSS.escape(S.aktif ?? "")}"]`, area)?.scrollIntoView({ block: "center" });
}

function sorot(cepat = false) {
  if (!S.viewer) return;
  const g = S.groups.find((x) => x.key === S.aktif);
  S.viewer.paint(S.warnai && S.banding ? S.banding.status : null);
  S.viewer.highlight(g ? g.ids : [], { isolate: S.pudar });
  if (cepat && g) S.viewer.fit(g.ids);
}

// The words the rules read in type names, with the category they give.
const KATA_TIPE = [
  ["sloof / tie beam", "Sloof"],
  ["ring balok / ring beam", "Ring balok"],
  ["latei / lintel", "Balok latei"],
  ["kolom praktis", "Kolom praktis"],
  ["pondasi batu kali / batu belah", "Pondasi batu kali"],
  ["pondasi telapak / foot plat", "Pondasi telapak"],
  ["pile cap / poer", "Pile cap"],
  ["lantai kerja / lean concrete", "Lantai kerja"],
  ["aanstamping / batu kosong", "Aanstamping"],
  ["urugan pasir / pasir urug", "Urugan pasir"],
  ["dak / pelat atap", "Pelat atap (dak beton)"],
  ["bondek / floor deck", "pelat di atas dek baja"],
  ["roster / lubang angin", "Roster"],
  ["lisplank / fascia", "Lisplank"],
  ["kuda-kuda / gording (material kayu)", "Rangka atap kayu / Gording kayu"],
  ["septic tank / bak air / pagar", "zona pekerjaan tersendiri"],
  ["km / wc / toilet (pintu, ruang)", "Pintu km/wc, Ruang KM/WC"],
];

const KATA_JALAN = [
  ["AC-WC / lapis aus", "Laston AC-WC"],
  ["AC-BC / binder / lapis antara", "Laston AC-BC"],
  ["AC-Base / ATB", "Laston AC-Base"],
  ["HRS-WC, HRS-Base", "Lataston HRS-WC, HRS-Base"],
  ["LPA / kelas A", "Lapis fondasi agregat kelas A"],
  ["LPB / kelas B / subbase", "Lapis fondasi agregat kelas B"],
  ["kelas S / bahu", "Lapis fondasi agregat kelas S (bahu)"],
  ["CTB / agregat semen", "Lapis fondasi agregat semen (CTB)"],
  ["beton kurus / LC", "Lapis fondasi beton kurus"],
  ["rigid / beton semen / JPCP", "Perkerasan beton semen"],
  ["timbunan pilihan / timbunan biasa / milling", "Timbunan pilihan, Timbunan biasa, Galian perkerasan beraspal"],
  ["tiang bor D600 / spun pile / PHC", "Tiang bor beton Ø600, Tiang pancang beton pratekan"],
  ["box culvert 1,5 x 1,5 / gorong-gorong D80", "Gorong-gorong kotak 150 × 150 cm, pipa beton Ø80 cm"],
  ["DS 2A / u-ditch", "Saluran U pracetak tipe DS 2A"],
  ["PCI girder / gelagar", "Gelagar beton pratekan (kode menurut panjang model)"],
  ["elastomer / bearing", "Landasan elastomer (kode menurut ukuran model)"],
  ["guardrail / W-beam, marka, rambu", "Pagar pengaman, Marka jalan, Rambu lalu lintas"],
];
const KATA_AIR = [
  ["galian manual / galian excavator", "Galian tanah manual / mekanis (kode menurut kedalaman dan volume)"],
  ["timbunan manual / timbunan alat berat", "Timbunan manual / mekanis"],
  ["pasangan batu mortar tipe N", "Pasangan batu mortar tipe N (juga M, S, O)"],
  ["pasangan batu kosong / riprap", "Pasangan batu kosong"],
  ["bronjong / gabion", "Bronjong"],
  ["dinding beton fc' 20 / fondasi fc' 25", "Dinding beton fc' 20 MPa, Fondasi beton fc' 25 MPa"],
  ["lantai kerja", "Lantai kerja beton"],
  ["pintu sorong baja / pintu sorong kayu / pintu angkat", "Pintu sorong baja, Pintu sorong kayu, Pintu angkat"],
  ["armor batu 5-10 kg / kubus beton 40 cm / blok beton 0,5 ton", "lapis armor pantai menurut berat atau ukuran unit"],
  ["cerucuk / dolken / bambu (elemen tiang, IfcPile)", "Cerucuk bambu/kayu"],
  ["geotekstil", "Geotekstil"],
];
const PANDUAN_EKSPOR = {
  ck: {
    judul: "Panduan ekspor IFC agar volume terbaca benar",
    program:
      `<li><b>Revit</b>: Export IFC, versi IFC 2x3 Coordination View 2.0 atau IFC4 Reference View; centang <b>Export base quantities</b>; ekspor per level agar elemen terhubung ke lantai.</li>` +
      `<li><b>ArchiCAD</b>: Save as IFC dengan translator “General Translator”; aktifkan <b>IFC Base Quantities</b>.</li>` +
      `<li><b>Tekla Structures</b>: Export IFC4, pilih <b>Base quantities</b> pada pengaturan property sets.</li>` +
      `<li><b>SketchUp</b>: beri tiap komponen tipe IFC (IfcWall, IfcSlab, IfcColumn, …) sebelum ekspor; volume dihitung dari geometri.</li>`,
    kata: KATA_TIPE,
    catatan: "Mutu beton dibaca dari properti (mis. “Mutu Beton” = K-300 atau f'c 25 MPa) atau dari nama material/tipe.",
  },
  bm: {
    judul: "Panduan ekspor IFC jalan & jembatan agar kuantitas terbaca benar",
    program:
      `<li><b>Program desain jalan</b> (koridor): ekspor IFC 4.3 dan ekspor lapis perkerasan serta galian/timbunan sebagai <b>benda padat</b> (corridor solids, “Export as solid”), bukan permukaan/TIN; permukaan tidak memberi volume.</li>` +
      `<li>Sertakan <b>base quantities</b> (mis. Qto_CourseBaseQuantities, Qto_BeamBaseQuantities) bila programnya menyediakan.</li>` +
      `<li>Kelompokkan elemen per segmen jalan atau bagian jembatan (IfcRoadPart, IfcBridgePart, IfcFacilityPart): pekerjaan tetap disusun per Divisi, diurutkan per bagian.</li>` +
      `<li><b>Struktur jembatan</b> dari program struktur: ekspor IFC4 dengan base quantities; beri tipe yang jelas pada gelagar, pilar, kepala jembatan, dan landasan.</li>`,
    kata: KATA_JALAN,
    catatan: "Jenis lapis yang tidak terbaca dari namanya tidak ditebak: kategorinya “belum dikenali” dan dipilih sendiri di BOQ. Berat isi padat, kadar aspal, dan takaran semprot diisi dari JMF pada rincian grup.",
  },
  sda: {
    judul: "Panduan ekspor IFC bangunan air agar kuantitas terbaca benar",
    program:
      `<li><b>Saluran, tanggul, dan galian/timbunan</b>: ekspor IFC 4.3 sebagai <b>benda padat</b>, bukan permukaan, atau sertakan base quantities.</li>` +
      `<li><b>Bangunan</b> (bendung, bangunan bagi, pintu air) dari program struktur: ekspor IFC4 dengan base quantities.</li>` +
      `<li>Kelompokkan elemen per ruas saluran atau bangunan (IfcFacilityPart/IfcMarinePart) agar BOQ tersusun per bagian.</li>`,
    kata: KATA_AIR,
    catatan: "Cara kerja galian/timbunan, tipe mortar, mutu beton, unit armor, dan jenis pintu hanya dibaca dari nama; bila nama tidak menyebutnya, kategorinya “belum dikenali”/“pilih AHSP” dan dipilih sendiri di BOQ. Rasio besi beton diisi sendiri.",
  },
};

async function panduanEkspor() {
  const p = PANDUAN_EKSPOR[Object.keys(ATURAN).find((k) => ATURAN[k] === A)];
  await dialog({
    judul: p.judul,
    lebar: true,
    isi:
      `<ul>${p.program}</ul>` +
      `<p>Tulis kata berikut di nama tipe agar pekerjaannya dikenali:</p>` +
      `<table class="tabel"><thead><tr><th>Kata di nama tipe</th><th>Menjadi pekerjaan</th></tr></thead><tbody>` +
      p.kata.map(([k, v]) => `<tr><td>${esc(k)}</td><td>${esc(v)}</td></tr>`).join("") +
      `</tbody></table><p class="hint">${esc(p.catatan)}</p>`,
  });
}

// ---------------------------------------------------------------- sending

// The group's subtitle in its RAB lines; in a multi-storey plan a line in a
// whole-building section names its storey unless the type already does.
function subjudul(g, tempat = null) {
  let s = (g.type || "").replace(/\d{5,}/g, "").replace(/\s+/g, " ").trim();
  if (!s) s = g.kat;
  else if (!s.toLowerCase().includes(g.kat.split(/[ /(]/)[0].toLowerCase())) s = g.kat + " " + s;
  if (g.zone) s = g.zone + " — " + s;
  const adaLantai = S.storeys.some((x) => x.name === g.storey);
  if (S.plan.multi && tempat && !tempat.perStorey && !BAGIAN_TANPA_LABEL_LANTAI.includes(tempat.sec) && !g.derived && adaLantai &&
      !/lantai\s*\d|\blt\.?\s*\d|level/i.test(s))
    s += " · " + S.plan.label(g.storey);
  return s.slice(0, BATAS_SUBJUDUL);
}

// The work description of one line: short words an estimator reads in the
// RAB, else the library's description shortened.
function uraianBaris(g, b, tempat) {
  if (g.derived) return g.kat + " (dihitung dari model)";
  const sp = spekTulangan(g);
  if (sp && b.q === "rb_main") return `Pembesian pokok ${sp.n}D${sp.D}`;
  if (sp && b.q === "rb_stir") return `Sengkang Ø${sp.ds}-${sp.s}`;
  if (sp && b.q === "rb_mesh") return `Pembesian D${sp.D}-${sp.s}, ${sp.ly} lapis dua arah`;
  const n = S.info[b.a]?.n ?? "";
  const beton = BAGIAN_BETON.includes(tempat.sec);
  const f = Number(b.f) || 0;
  if (beton && (/lantai kerja|mutu rendah f'c 7,5/i.test(n) || (b.a === "2.2.1.4.1" && f !== 1))) return "Lantai kerja";
  if (beton && /penulangan|pembesian|wiremesh/i.test(n))
    return b.q === "vol" || b.q === "vm_con" ? "Pembesian (rasio " + angkaTeks(f) + " kg/m³)" : "Pembesian";
  if (beton && /bekisting/i.test(n)) return "Bekisting";
  if (/beton|ready ?mix|pengecoran/i.test(n) && /^2\.2\.1\.[46]\./.test(b.a)) {
    const mutu = n.match(/f'c\s*([\d.,]+)\s*MPa/i);
    return "Cor beton" + (/ready/i.test(n) ? " ready mix" : "") + (mutu ? " f'c " + mutu[1] : "");
  }
  if (/skoning/i.test(n)) return "Plesteran skoning (sponengan)";
  if (/plester/i.test(n)) return "Plesteran";
  if (/acian/i.test(n)) return "Acian";
  if (/pengecatan/i.test(n)) return /eksterior/i.test(n) ? "Pengecatan eksterior" : /plafond?/i.test(n) ? "Pengecatan plafon" : "Pengecatan interior";
  return uraianAhsp(n).replace(/\s*(\(Seta|,?\s*cara (manual|semi mekanis)|\(1 SP).*$/i, "").slice(0, BATAS_URAIAN_PENDEK);
}

function uraianAhsp(n) {
  return n
    .replace(/^(Pemasangan|Pembuatan|Pengecoran|Pekerjaan|Penggalian|Pengeboran|Pabrikasi dan Ereksi)?\s*1\s*(m3|m2|m'|m’|m|kg|buah|unit|titik|bh|lembar)\s*/i, "")
    .replace(/\(untuk bangunan gedung\)/i, "")
    .trim()
    .slice(0, BATAS_URAIAN_PENDEK);
}

const LUAS_MIN_WAJAR = 20; // m²
const WAJAR_BAWAH = 2_500_000; // Rp/m² at location index 100
const WAJAR_ATAS = 7_500_000;
const JUMLAH_TERMAHAL = 5;

// Cost per m² of floor against a plausible range for simple buildings.
function kotakWajar(total) {
  const nilai = (pola, kind) =>
    S.groups.filter((g) => pola.test(g.kat) && !g.zone).reduce((s, g) => s + A.groupValue(g, S.perId, kind).v, 0);
  const adaLantai = S.groups.some((g) => /^(Lantai dasar|Pelat lantai)/.test(g.kat) && !g.zone);
  const luas = nilai(/^(Lantai dasar|Pelat lantai)/, "top") + (adaLantai ? 0 : nilai(/^Ruang/, "floor"));
  if (!(luas > LUAS_MIN_WAJAR)) return `<p class="ifc-wajar">Luas lantai tidak terbaca dari model; periksa kewajaran nilai sendiri.</p>`;
  const k = (Number(app.status?.ikk_efektif) || 100) / 100;
  const per = total / luas;
  const rentang = rp(WAJAR_BAWAH * k) + "–" + rp(WAJAR_ATAS * k);
  const nilaiTeks =
    per > WAJAR_ATAS * k ? `Di atas kisaran wajar ${rentang}/m² untuk rumah/gedung sederhana di lokasi ini — periksa grup termahal.`
    : per < WAJAR_BAWAH * k ? `Di bawah kisaran wajar ${rentang}/m² — mungkin ada pekerjaan yang belum dipetakan.`
    : `Dalam kisaran wajar ${rentang}/m².`;
  const buruk = per > WAJAR_ATAS * k || per < WAJAR_BAWAH * k;
  return `<p class="ifc-wajar${buruk ? " buruk" : ""}">${esc(`Luas lantai dari model ±${Math.round(luas)} m² → ${rp(per)}/m² sebelum PPN. ${nilaiTeks}`)}</p>`;
}

function termahal(lines, total) {
  const per = new Map();
  for (const l of lines) per.set(l.grup, (per.get(l.grup) ?? 0) + l.v * l.hs);
  const urut = [...per].sort((a, b) => b[1] - a[1]).slice(0, JUMLAH_TERMAHAL);
  if (!urut.length || !total) return "";
  return (
    `<p><b>Grup termahal:</b></p><ul>` +
    urut.map(([g, j]) => `<li>${esc(subjudul(g) + " — " + rp(j) + " (" + Math.round((j / total) * 100) + "%)")}</li>`).join("") +
    `</ul>`
  );
}

async function kirim() {
  await infoAhsp();
  const lines = [];
  const dikirim = new Set();
  for (const g of S.groups) {
    if (!dipilih(g) || !diFilter(g)) continue;
    peta(g).forEach((b, li) => {
      const info = S.info[b.a];
      if (!info?.ada) return;
      const rr = rincian(g, b);
      const v = nilaiBaris(rr);
      if (!(v > 0)) return;
      const tempat = S.plan.place(g, b.sec);
      const uraian = uraianBaris(g, b, tempat);
      dikirim.add(g.key);
      lines.push({
        kunci: g.key + "::" + b.id,
        kode: b.a,
        bagian: tempat.bag,
        uraian: (g.derived ? uraian : subjudul(g, tempat) + " — " + uraian).slice(0, BATAS_URAIAN),
        sec: tempat.sec,
        rincian: rr,
        urut: tempat.ro * 100 + li,
        v,
        hs: info.hs,
        grup: g,
      });
    });
  }
  lines.sort((a, b) => a.urut - b.urut);
  if (!lines.length) {
    await dialog({
      judul: "Belum ada yang bisa dikirim",
      isi: `<p>Centang grup BOQ yang sudah punya pemetaan AHSP dengan kuantitas lebih dari nol.</p>`,
    });
    return;
  }
  const kunci = new Set(lines.map((l) => l.kunci));
  const ada = new Set(S.groups.map((g) => g.key));
  const diperbarui = lines.filter((l) => S.tautan.has(l.kunci)).length;
  const total = lines.reduce((s, l) => s + l.v * l.hs, 0);
  const yatim = [...S.tautan.values()].filter((t) => {
    const gk = t.kunci.split("::")[0];
    return !kunci.has(t.kunci) && (dikirim.has(gk) || !ada.has(gk));
  });
  const kode = new Set(lines.map((l) => l.kode));
  const bagianKirim = new Set(lines.map((l) => l.sec));
  const sendiri = S.itemRab.filter((it) => !it.ifc);
  const dobel = sendiri.filter((it) => kode.has(it.kode));
  const tetangga = sendiri.filter((it) => !kode.has(it.kode) && bagianKirim.has(A.sectionOfBag(it.nama)));
  const temuanGanda = S.temuan.filter((t) => /Tumpang|kembar|tanpa material|tanpa pembagian/.test(t.m)).length;
  const susunan = { ck: "bagian kerja", bm: "Divisi", sda: "kelompok pekerjaan SDA" }[edisi()];
  let hapus = [];
  const ok = await dialog({
    judul: "Kirim model IFC ke RAB",
    lebar: true,
    isi:
      `<p>${esc(`${lines.length} pekerjaan dari ${dikirim.size} grup dikirim ke RAB`)}${diperbarui ? esc(` (${diperbarui} sudah ada dan diperbarui volumenya, tidak digandakan)`) : ""}. ` +
      `Perkiraan nilai sebelum PPN: ${esc(rp(total))}.</p>` +
      `<p class="hint">Setiap pekerjaan membawa <b>back-up volume per elemen</b> dari model (lampiran perhitungan volume). Pekerjaan disusun per ${esc(susunan)}${A === ATURAN_GEDUNG && S.plan.multi ? ", <b>dipisah per lantai</b>" : ""}. Rasio besi, bekisting, galian, dan urugan adalah estimasi; periksa di RAB.</p>` +
      kotakWajar(total) +
      termahal(lines, total) +
      (temuanGanda ? `<p class="hint">${temuanGanda} temuan validasi (tumpang tindih / geometri) — lihat tab Validasi.</p>` : "") +
      daftarItem(
        yatim.map((t) => ({ id: t.item_id, kode: t.kode, uraian: t.uraian, nama: t.bagian, volume: t.volume })),
        `${yatim.length} pekerjaan dari model sudah tidak dipakai — dihapus dari RAB`,
        esc("AHSP-nya dihapus/diganti, atau grupnya tidak ada lagi di model. Hapus centang untuk mempertahankan."),
        true,
      ) +
      daftarItem(
        dobel,
        `${dobel.length} pekerjaan dengan kode AHSP sama sudah ada di RAB (isian sendiri)`,
        `Yang dicentang <b>diganti</b> hasil model agar tidak dobel. Hapus centang pada pekerjaan yang memang terpisah. Bisa diurungkan (Ctrl+Z).`,
        true,
      ) +
      daftarItem(
        tetangga,
        `${tetangga.length} pekerjaan lain di bagian yang sama`,
        esc("Kodenya berbeda, tetapi mungkin sudah tercakup hasil model. Centang yang ingin dihapus."),
        false,
      ),
    tombol: [{ label: "Batal", nilai: null }, { label: "Kirim", utama: true, nilai: true, kirim: true }],
    kirim: (kotak) => {
      hapus = [...kotak.querySelectorAll(".ifc-hapus-item input:checked")].map((x) => x.value);
      return true;
    },
  });
  if (!ok) return;
  const r = await app.ubah("ifc.kirim", {
    baris: lines.map(({ kunci, kode, bagian, uraian, rincian }) => ({ kunci, kode, bagian, uraian, rincian })),
    peringkat: peringkatBagian(),
    hapus,
  });
  await muat({ paksa: true, simpanMesh: true });
  gambar();
  sorot();
  toast(
    `RAB: ${r.ditambah} pekerjaan ditambahkan, ${r.diperbarui} diperbarui` + (r.dihapus ? `, ${r.dihapus} dihapus` : "") + ". Back-up volume per elemen ikut tercatat.",
  );
}

const edisi = () => Object.keys(ATURAN).find((k) => ATURAN[k] === A);

// One list of RAB items the user may tick for deletion in the send dialog.
function daftarItem(items, judul, catatan, centang) {
  if (!items.length) return "";
  return (
    `<div class="ifc-daftar"><p><b>${esc(judul)}</b></p><p class="hint">${catatan}</p>` +
    items
      .map(
        (it) =>
          `<label class="ifc-hapus-item"><input type="checkbox" value="${esc(String(it.id))}"${centang ? " checked" : ""}> ` +
          `${esc(it.kode)} ${esc(String(it.uraian ?? "").slice(0, BATAS_URAIAN_DAFTAR))} · ${esc(it.nama)} · vol ${esc(koma(Number(it.volume) || 0))}</label>`,
      )
      .join("<br>") +
    `</div>`
  );
}

// Ranks for new sections: the plan's, plus the fixed rank of every existing
// RAB section that the rules recognise.
function peringkatBagian() {
  const ranks = { ...S.plan.ranks };
  for (const it of S.itemRab) {
    const k = A.sectionOfBag(it.nama);
    if (k && !(it.nama in ranks)) ranks[it.nama] = A.SECTIONS[k][2];
  }
  return ranks;
}

async function hapusModel() {
  const ok = await dialog({
    judul: "Hapus model IFC",
    isi: `<p>Model, pemetaan AHSP, dan pilihan kategori dihapus dari berkas proyek. Pekerjaan di RAB <b>tetap ada</b> (tidak lagi tertaut ke model). Bisa diurungkan.</p>`,
    tombol: [{ label: "Batal", nilai: false }, { label: "Hapus model", nilai: true, utama: true, bahaya: true }],
  });
  if (!ok) return;
  await app.ubah("ifc.hapus");
  await muat({ paksa: true });
  gambar();
}
