// Compares the engine's native element volumes with volumes measured on
// web-ifc's triangle meshes (sum of signed tetrahedra), element by element.
// Usage: node inti/tests/alat/orakel_ifc.mjs [build/ifc-volume] [file.ifc ...]
// Without files it takes every .ifc under inti/tests/data/ifc/. SEGMEN_LINGKARAN
// sets web-ifc's chords per circle (its own default when unset).
import { execFileSync } from 'node:child_process';
import { readFileSync, readdirSync, existsSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import * as WebIFC from 'web-ifc';

const BATAS_BEDA = 0.005;
const akar = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../..');

// Volume of every product's meshes, in cubic metres, keyed by express id.
export async function volume_web_ifc(api, bytes, segmen) {
  const model = api.OpenModel(bytes, { COORDINATE_TO_ORIGIN: true, ...(segmen ? { CIRCLE_SEGMENTS: segmen } : {}) });
  const hasil = new Map();
  api.StreamAllMeshes(model, (mesh) => {
    let v = 0;
    const n = mesh.geometries.size();
    for (let i = 0; i < n; i++) {
      const pg = mesh.geometries.get(i);
      const geo = api.GetGeometry(model, pg.geometryExpressID);
      const vert = api.GetVertexArray(geo.GetVertexData(), geo.GetVertexDataSize());
      const idx = api.GetIndexArray(geo.GetIndexData(), geo.GetIndexDataSize());
      const m = pg.flatTransformation;
      const titik = (k) => {
        const x = vert[6 * k], y = vert[6 * k + 1], z = vert[6 * k + 2];
        return [m[0] * x + m[4] * y + m[8] * z + m[12], m[1] * x + m[5] * y + m[9] * z + m[13],
          m[2] * x + m[6] * y + m[10] * z + m[14]];
      };
      for (let t = 0; t + 2 < idx.length; t += 3) {
        const a = titik(idx[t]), b = titik(idx[t + 1]), c = titik(idx[t + 2]);
        v += (a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0]) +
          a[2] * (b[0] * c[1] - b[1] * c[0])) / 6;
      }
      geo.delete();
    }
    hasil.set(mesh.expressID, (hasil.get(mesh.expressID) ?? 0) + v);
  });
  api.CloseModel(model);
  return hasil;
}

function volume_mesin(alat, berkas) {
  return JSON.parse(execFileSync(alat, [berkas], { maxBuffer: 1 << 30 }).toString());
}

async function utama() {
  const arg = process.argv.slice(2);
  const alat = arg[0] ?? path.join(akar, 'build/ifc-volume');
  let berkas = arg.slice(1);
  if (berkas.length === 0) {
    const folder = path.join(akar, 'inti/tests/data/ifc');
    berkas = readdirSync(folder).filter((f) => f.endsWith('.ifc')).sort().map((f) => path.join(folder, f));
  }
  if (!existsSync(alat)) throw new Error(`alat tidak ada: ${alat} (ninja -C build ifc-volume)`);
  const api = new WebIFC.IfcAPI();
  await api.Init();
  api.SetLogLevel(WebIFC.LogLevel.LOG_LEVEL_OFF);
  const segmen = Number(process.env.SEGMEN_LINGKARAN) || undefined;
  let jumlah = 0;
  const beda = [];
  for (const f of berkas) {
    const web = await volume_web_ifc(api, new Uint8Array(readFileSync(f)), segmen);
    const mesin = volume_mesin(alat, f);
    const id = new Set([...web.keys(), ...Object.keys(mesin).map(Number)]);
    for (const n of [...id].sort((a, b) => a - b)) {
      const e = mesin[n];
      const w = web.get(n);
      jumlah++;
      const nama = `${path.basename(f)} #${n} ${e?.tipe ?? '(bukan elemen mesin)'}`;
      if (!e || e.V === undefined || w === undefined) {
        beda.push(`${nama}: web-ifc ${w === undefined ? 'tanpa mesh' : w.toFixed(6)}, mesin ${e ? (e.alasan ?? e.V) : 'tidak diukur'}`);
        continue;
      }
      const r = Math.abs(e.V - Math.abs(w)) / Math.max(Math.abs(e.V), Math.abs(w), 1e-30);
      if (Math.abs(e.V - Math.abs(w)) > 1e-6 && r > BATAS_BEDA)
        beda.push(`${nama}: web-ifc ${Math.abs(w).toFixed(6)}, mesin ${e.V.toFixed(6)}${e.kira ? ' (kira)' : ''}, beda ${(100 * r).toFixed(2)} %`);
    }
  }
  console.log(`${jumlah} elemen dibandingkan; ${beda.length} berbeda lebih dari ${100 * BATAS_BEDA} % atau tidak terukur di salah satu sisi:`);
  for (const b of beda) console.log('  ' + b);
}

if (process.argv[1] === fileURLToPath(import.meta.url)) await utama();
