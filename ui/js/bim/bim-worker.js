// The extraction worker: one IFC file per worker, read with web-ifc off the
// display thread. Meshes stream to the screen in ~8 MB batches, then the
// element data follows once as "meta".
import * as WEBIFC from "../../vendor/web-ifc/web-ifc-api.js";
import { extractModel, styleMap } from "./ifc-extract.js";
import { transformPart, elementMetrics } from "./geom.js";

const BATAS_BATCH = 8_000_000;
const SELANG_PROGRES = 25;
const SEGMEN_LINGKARAN = 64;

let api = null;

async function pembaca() {
  if (api) return api;
  const a = new WEBIFC.IfcAPI();
  a.SetWasmPath(new URL("../../vendor/web-ifc/", import.meta.url).href, true);
  await a.Init(undefined, true);
  api = a;
  return api;
}

const kirimProgres = (p, msg) => postMessage({ t: "progress", p, msg });

// The reader's first start (fetching and compiling its 6 MB of WebAssembly)
// is one long wait without steps of its own, many seconds on a slow machine:
// the bar creeps toward this share with the seconds counted, so that it
// visibly lives; the steps of the read share the rest.
const BAGIAN_SIAP = 0.12;
const SELANG_DETAK_MS = 400;
const LAJU_DETAK_MS = 5000;
const MS_PER_DETIK = 1000;
const progres = (p, msg) => kirimProgres(BAGIAN_SIAP + p * (1 - BAGIAN_SIAP), msg);

async function pembacaBerdetak() {
  if (api) return api;
  const mulai = Date.now();
  kirimProgres(0, "Menyiapkan pembaca IFC…");
  const detak = setInterval(() => {
    const ms = Date.now() - mulai;
    kirimProgres(BAGIAN_SIAP * (1 - Math.exp(-ms / LAJU_DETAK_MS)), `Menyiapkan pembaca IFC… ${Math.floor(ms / MS_PER_DETIK)} detik`);
  }, SELANG_DETAK_MS);
  try {
    return await pembaca();
  } finally {
    clearInterval(detak);
  }
}

async function baca(bytes) {
  const a = await pembacaBerdetak();
  progres(0, "Membuka file IFC…");
  const model = a.OpenModel(new Uint8Array(bytes), { COORDINATE_TO_ORIGIN: true, CIRCLE_SEGMENTS: SEGMEN_LINGKARAN });
  if (model < 0) throw new Error("File tidak bisa dibaca sebagai IFC.");
  try {
    const data = extractModel(a, WEBIFC, model, progres);
    const dicari = new Set(data.elements.map((e) => e.id));
    const ruang = new Set(data.elements.filter((e) => e.cls === "IfcSpace").map((e) => e.id));
    let gaya = new Map();
    try {
      gaya = styleMap(a, WEBIFC, model);
    } catch {
      gaya = new Map();
    }
    progres(0.32, "Membaca geometri…");
    const geo = {};
    let batch = [], pindah = [], ukuran = 0;
    const kirimBatch = () => {
      if (batch.length) postMessage({ t: "mesh", items: batch }, pindah);
      batch = [];
      pindah = [];
      ukuran = 0;
    };
    a.StreamAllMeshes(model, (mesh, index, total) => {
      const id = mesh.expressID;
      if (dicari.has(id)) {
        const digambar = !ruang.has(id);
        const parts = [], names = [], pieces = [];
        const n = mesh.geometries.size();
        for (let k = 0; k < n; k++) {
          const pg = mesh.geometries.get(k);
          const g = a.GetGeometry(model, pg.geometryExpressID);
          const v = a.GetVertexArray(g.GetVertexData(), g.GetVertexDataSize()).slice();
          const i = a.GetIndexArray(g.GetIndexData(), g.GetIndexDataSize()).slice();
          g.delete?.();
          if (!i.length) continue;
          const p = transformPart({ v, i, t: pg.flatTransformation });
          parts.push(p);
          names.push(gaya.get(pg.geometryExpressID) ?? "");
          const c = pg.color;
          pieces.push({ pos: p.pos, nor: p.nor, idx: p.idx, c: [c.x, c.y, c.z, c.w] });
          if (digambar) {
            pindah.push(p.pos.buffer, p.nor.buffer, p.idx.buffer);
            ukuran += 2 * p.pos.byteLength + p.idx.byteLength;
          }
        }
        if (parts.length) {
          const m = elementMetrics(parts, names);
          if (m) geo[id] = m;
          if (digambar) batch.push({ id, pieces });
        }
      }
      mesh.delete?.();
      if (ukuran > BATAS_BATCH) kirimBatch();
      if (index % SELANG_PROGRES === 0)
        progres(0.32 + (0.63 * index) / Math.max(1, total), `Membaca geometri… ${index}/${total}`);
    });
    kirimBatch();
    postMessage({ t: "meta", data, geo });
  } finally {
    try {
      a.CloseModel(model);
    } catch {
      /* ignored */
    }
  }
}

self.onmessage = async (e) => {
  if (e.data?.cmd !== "open") return;
  try {
    await baca(e.data.bytes);
  } catch (err) {
    postMessage({ t: "error", msg: err?.message ?? String(err) });
  }
};
