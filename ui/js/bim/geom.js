// Measures of an element's triangulated shape: volume by the divergence
// theorem, upright/top/bottom areas, bounding box and a closed-mesh test with
// re-orientation. Pure functions of mesh arrays; no state between files.

const BATAS_UJI_TERTUTUP = 200000; // triangles per element
const GRID_LAS = 10000; // 0.1 mm welding grid
const AMBANG_TEGAK = 0.3;
export const TANPA_MATERIAL = "(tanpa material)";

export function transformPart({ v, i, t }) {
  const n = v.length / 6;
  const pos = new Float32Array(n * 3);
  const nor = new Float32Array(n * 3);
  for (let k = 0; k < n; k++) {
    const x = v[k * 6], y = v[k * 6 + 1], z = v[k * 6 + 2];
    const nx = v[k * 6 + 3], ny = v[k * 6 + 4], nz = v[k * 6 + 5];
    pos[k * 3] = t[0] * x + t[4] * y + t[8] * z + t[12];
    pos[k * 3 + 1] = t[1] * x + t[5] * y + t[9] * z + t[13];
    pos[k * 3 + 2] = t[2] * x + t[6] * y + t[10] * z + t[14];
    const ax = t[0] * nx + t[4] * ny + t[8] * nz;
    const ay = t[1] * nx + t[5] * ny + t[9] * nz;
    const az = t[2] * nx + t[6] * ny + t[10] * nz;
    const p = Math.hypot(ax, ay, az) || 1;
    nor[k * 3] = ax / p;
    nor[k * 3 + 1] = ay / p;
    nor[k * 3 + 2] = az / p;
  }
  return { pos, nor, idx: i instanceof Uint32Array ? i : Uint32Array.from(i) };
}

// Corners of every triangle as flat coordinates, in part order.
function* segitiga(parts) {
  for (const p of parts) {
    const { pos, idx } = p;
    for (let k = 0; k + 2 < idx.length; k += 3) yield [pos, idx[k], idx[k + 1], idx[k + 2]];
  }
}

const titik = (pos, j) => [pos[j * 3], pos[j * 3 + 1], pos[j * 3 + 2]];
const kurang = (a, b) => [a[0] - b[0], a[1] - b[1], a[2] - b[2]];
const silang = (a, b) => [a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]];
const titikKali = (a, b) => a[0] * b[0] + a[1] * b[1] + a[2] * b[2];

// One sign per triangle that makes the mesh consistently outward, +1 for all
// when the file already is; null when the mesh is open or cannot be oriented.
export function orient(parts) {
  const nomor = new Map();
  const las = (pos, j) => {
    const k = `${Math.round(pos[j * 3] * GRID_LAS)},${Math.round(pos[j * 3 + 1] * GRID_LAS)},${Math.round(pos[j * 3 + 2] * GRID_LAS)}`;
    let n = nomor.get(k);
    if (n === undefined) nomor.set(k, (n = nomor.size));
    return n;
  };
  const tri = [];
  for (const [pos, a, b, c] of segitiga(parts)) tri.push([las(pos, a), las(pos, b), las(pos, c), pos, a, b, c]);
  const sisi = new Map();
  tri.forEach(([a, b, c], t) => {
    if (a === b || b === c || a === c) return;
    for (const [u, w] of [[a, b], [b, c], [c, a]]) {
      const k = u < w ? `${u},${w}` : `${w},${u}`;
      let d = sisi.get(k);
      if (!d) sisi.set(k, (d = []));
      d.push([t, u < w]);
    }
  });
  let searah = false;
  let bercabang = false;
  for (const d of sisi.values()) {
    if (d.length % 2 === 1) return null;
    if (d.length > 2) bercabang = true;
    else if (d[0][1] === d[1][1]) searah = true;
  }
  const tanda = new Array(tri.length).fill(1);
  if (!searah) return tanda;
  if (bercabang) return null;
  const tetangga = tri.map(() => []);
  for (const d of sisi.values()) {
    const [[t1, r1], [t2, r2]] = d;
    tetangga[t1].push([t2, r1 === r2]);
    tetangga[t2].push([t1, r1 === r2]);
  }
  const sudah = new Array(tri.length).fill(false);
  for (let awal = 0; awal < tri.length; awal++) {
    if (sudah[awal]) continue;
    const komponen = [awal];
    sudah[awal] = true;
    tanda[awal] = 1;
    for (let q = 0; q < komponen.length; q++) {
      const t = komponen[q];
      for (const [u, sama] of tetangga[t]) {
        const mau = sama ? -tanda[t] : tanda[t];
        if (!sudah[u]) {
          sudah[u] = true;
          tanda[u] = mau;
          komponen.push(u);
        } else if (tanda[u] !== mau) return null;
      }
    }
    let vol = 0;
    for (const t of komponen) {
      const [, , , pos, a, b, c] = tri[t];
      vol += (tanda[t] * titikKali(titik(pos, a), silang(titik(pos, b), titik(pos, c)))) / 6;
    }
    if (vol < 0) for (const t of komponen) tanda[t] = -tanda[t];
  }
  return tanda;
}

export function metricsFrom(parts, { checkClosed = true } = {}) {
  const min = [Infinity, Infinity, Infinity];
  const max = [-Infinity, -Infinity, -Infinity];
  let nTri = 0;
  for (const p of parts) {
    nTri += p.idx.length / 3;
    for (let k = 0; k < p.pos.length; k += 3)
      for (let s = 0; s < 3; s++) {
        if (p.pos[k + s] < min[s]) min[s] = p.pos[k + s];
        if (p.pos[k + s] > max[s]) max[s] = p.pos[k + s];
      }
  }
  nTri = Math.floor(nTri);
  if (nTri === 0) return null;
  const c = [(min[0] + max[0]) / 2, (min[1] + max[1]) / 2, (min[2] + max[2]) / 2];
  const uji = checkClosed && nTri < BATAS_UJI_TERTUTUP;
  const tanda = uji ? orient(parts) : null;
  let V = 0, As = 0, At = 0, Ab = 0;
  let t = 0;
  for (const [pos, ia, ib, iq] of segitiga(parts)) {
    const s = tanda ? tanda[t] : 1;
    t++;
    const a = kurang(titik(pos, ia), c), b = kurang(titik(pos, ib), c), q = kurang(titik(pos, iq), c);
    const n = silang(kurang(b, a), kurang(q, a));
    const pj = Math.hypot(n[0], n[1], n[2]);
    if (pj === 0) continue;
    V += (s * titikKali(a, silang(b, q))) / 6;
    const u = (s * n[1]) / pj;
    if (u > AMBANG_TEGAK) At += pj / 2;
    else if (u < -AMBANG_TEGAK) Ab += pj / 2;
    else As += pj / 2;
  }
  const g = { V: Math.abs(V), As, At, Ab, dx: max[0] - min[0], dy: max[1] - min[1], dz: max[2] - min[2], min, max };
  if (uji) g.open = tanda === null;
  return g;
}

export const bulat6 = (x) => Math.round(x * 1e6) / 1e6;

export function elementMetrics(parts, names) {
  const g = metricsFrom(parts);
  if (!g) return null;
  const mv = {};
  parts.forEach((p, k) => {
    const m = metricsFrom([p], { checkClosed: false });
    if (!m) return;
    const nama = names[k] || TANPA_MATERIAL;
    mv[nama] = (mv[nama] ?? 0) + m.V;
  });
  if (Object.keys(mv).length >= 2) {
    for (const k of Object.keys(mv)) mv[k] = bulat6(mv[k]);
    g.mv = mv;
  }
  return g;
}
