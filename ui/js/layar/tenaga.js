// The weekly labour screen: persons per day of every trade in each week of
// the schedule, its peak against the site limit, as a chart and a table.

import { esc, ang } from "../util.js";

const HARI_KERJA = [5, 6, 7];
const TINGGI_PLOT = 150;
const KIRI = 34;
const LEBAR_PLOT = 900;
const PITCH_MIN = 8;
const PITCH_MAKS = 34;
const LABEL_MAKS = 26;
const MINGGU_DAFTAR_MAKS = 8;

const daftar = (x) => (Array.isArray(x) ? x : []);
const a0 = (x) => ang(x, 0);
const a1 = (x) => ang(x, 1);
const sel0 = (x) => (Number(x) ? a0(x) : "");

// The bar chart of persons per day in each week; `batas` the site limit or null.
export function svgTenaga(total, puncakMinggu, batas) {
  const n = total.length;
  const maks = Math.max(1, ...total.map((x) => Number(x) || 0));
  const bw = Math.min(PITCH_MAKS, Math.max(PITCH_MIN, LEBAR_PLOT / Math.max(1, n)));
  const atas = 10;
  const bawahPlot = atas + TINGGI_PLOT;
  const lebar = KIRI + bw * n + 10;
  const y = (v) => bawahPlot - (v / maks) * TINGGI_PLOT;
  let h = `<svg class="jd-grafik" role="img" aria-label="Jumlah pekerja per minggu" viewBox="0 0 ${lebar} ${bawahPlot + 22}" width="${lebar}" height="${bawahPlot + 22}">`;
  for (const f of [0, 0.5, 1]) {
    const yy = y(maks * f);
    h += `<line x1="${KIRI}" x2="${lebar - 4}" y1="${yy}" y2="${yy}" class="grid"/>` +
      `<text x="${KIRI - 4}" y="${yy + 4}" text-anchor="end" class="lbl">${Math.round(maks * f)}</text>`;
  }
  const k = n <= LABEL_MAKS ? 1 : Math.ceil(n / LABEL_MAKS);
  total.forEach((v, i) => {
    const w = i + 1;
    const nilai = Number(v) || 0;
    const lewat = batas !== null && nilai > batas;
    const kelas = lewat ? "bar lewat" : w === puncakMinggu ? "bar puncak" : "bar";
    const x = KIRI + i * bw;
    h += `<rect x="${x}" y="${y(nilai)}" width="${Math.max(bw - 2, 1)}" height="${bawahPlot - y(nilai)}" rx="2" class="${kelas}" data-minggu="${w}">` +
      `<title>${esc(`Minggu ${w}: ${nilai} orang` + (lewat ? ` (melebihi batas ${batas})` : ""))}</title></rect>`;
    if (i % k === 0) h += `<text x="${x + (bw - 2) / 2}" y="${bawahPlot + 14}" text-anchor="middle" class="lbl mg">${w}</text>`;
  });
  if (batas !== null && batas <= maks) {
    const yy = y(batas);
    h += `<line x1="${KIRI}" x2="${lebar - 4}" y1="${yy}" y2="${yy}" class="batas"/>` +
      `<text x="${lebar - 6}" y="${yy - 3}" text-anchor="end" class="lbl batas">${esc("batas " + batas)}</text>`;
  }
  return h + `</svg>`;
}

function kosong(t) {
  const pesan = daftar(t.tenaga).length ? "Jadwal belum disusun." : "Belum ada pekerjaan ber-AHSP dengan tenaga kerja.";
  return `<p class="hint tn-kosong">${esc(pesan + " Susun jadwal di layar ")}<button type="button" class="tautan" data-buka="jadwal">Jadwal &amp; kurva S</button>${esc(" lebih dulu.")}</p>`;
}

function isi(t) {
  const n = Number(t.minggu) || 0;
  const total = daftar(t.total);
  const batas = t.batas_orang === null || t.batas_orang === undefined ? null : Number(t.batas_orang);
  const lewat = new Set(daftar(t.minggu_lewat_batas).map(Number));
  let h = `<div class="ringkas">` +
    `<div class="utama"><span>Pekerja puncak</span><b>${esc(a0(t.puncak) + " orang / hari")}</b></div>` +
    `<div><span>Minggu puncak</span><b>${esc("minggu ke-" + t.minggu_puncak)}</b></div>` +
    `<div><span>Rata-rata</span><b>${esc(a1(t.rata) + " orang / hari")}</b></div>` +
    `<div><span>Total tenaga</span><b>${esc(a1(t.oh_total) + " OH")}</b></div></div>`;
  h += `<div class="baris-tombol"><label>Hari kerja per minggu <select id="tnHk">${HARI_KERJA.map((x) =>
    `<option value="${x}"${Number(t.hari_kerja) === x ? " selected" : ""}>${x} hari</option>`).join("")}</select></label>` +
    `<label title="Kapasitas lapangan (luas lahan, los kerja, fasilitas). Kosong = tanpa batas.">Batas orang per hari di lapangan ` +
    `<input id="tnBatas" type="text" inputmode="numeric" data-bulat placeholder="tanpa batas" value="${esc(batas ?? "")}"></label>` +
    (Number(t.oh_belum_dijadwal) > 0 ? `<span class="tag">${esc(a1(t.oh_belum_dijadwal) + " OH dari pekerjaan yang belum dijadwal tidak ikut")}</span>` : "") +
    `</div>`;
  if (lewat.size) {
    const mg = [...lewat];
    h += `<p class="galat-teks" id="tnLewat">${esc(`Puncak ${a0(t.puncak)} orang per hari melebihi batas lapangan ${batas} orang di ${mg.length} minggu (minggu ke-` +
      mg.slice(0, MINGGU_DAFTAR_MAKS).join(", ") + (mg.length > MINGGU_DAFTAR_MAKS ? ", …" : "") + `). Kurangi regu atau geser pekerjaan yang punya kelonggaran di layar Jadwal.`)}</p>`;
  }
  h += `<div class="tn-grafik gulir-x">${svgTenaga(total, Number(t.minggu_puncak), batas)}</div>`;
  const kolom = Array.from({ length: n }, (_, i) => i + 1);
  h += `<div class="jd-wadah gulir-x"><table class="tabel tn-tabel"><thead><tr><th>Jenis tenaga</th><th class="angka">OH</th><th class="angka">Puncak</th>` +
    kolom.map((w) => `<th class="angka">${w}</th>`).join("") + `</tr></thead><tbody>` +
    daftar(t.tenaga).map((g) => `<tr><td>${esc(g.nama)}</td><td class="angka">${esc(a1(g.oh))}</td><td class="angka"><b>${esc(a0(g.puncak))}</b></td>` +
      kolom.map((w) => `<td class="angka">${esc(sel0(daftar(g.orang)[w - 1]))}</td>`).join("") + `</tr>`).join("") +
    `</tbody><tfoot><tr><td>Jumlah orang per hari</td><td class="angka">${esc(a1(t.oh_total))}</td><td class="angka">${esc(a0(t.puncak))}</td>` +
    kolom.map((w) => {
      const kelas = ["angka", w === Number(t.minggu_puncak) ? "puncak" : "", lewat.has(w) ? "galat-teks" : ""].filter(Boolean).join(" ");
      return `<td class="${kelas}">${esc(sel0(total[w - 1]))}</td>`;
    }).join("") + `</tr></tfoot></table></div>`;
  h += `<p class="hint">Mengikuti minggu mulai dan lama tiap pekerjaan di Jadwal. Tukang dengan keahlian berbeda (tukang batu, tukang kayu, …) dihitung terpisah walau kode upahnya sama. Dipakai juga untuk usulan jumlah APD di layar SMKK.</p>`;
  return h;
}

export async function tampil(area, app) {
  const t = await app.baca("tenaga.mingguan");
  const n = Number(t?.minggu) || 0;
  const ada = n > 0 && daftar(t?.tenaga).length > 0;
  area.innerHTML = `<div class="layar-isi layar-tenaga"><div class="layar-kepala"><div><h1>Kebutuhan tenaga kerja per minggu</h1>` +
    `<p>orang per hari = orang-hari (OH) minggu itu ÷ hari kerja, dibulatkan ke atas per jenis tenaga</p></div></div>` +
    (ada ? isi(t) : kosong(t ?? {})) + `</div>`;
  if (n > 0)
    app.props(`<div class="panel-rab"><h3>Tenaga per minggu</h3><p class="p-besar">${esc(a0(t.puncak) + " orang")}</p>` +
      `<p>${esc(`puncak di minggu ke-${t.minggu_puncak} dari ${n} minggu`)}</p>` +
      `<p class="hint">Untuk direksi keet, los kerja, dan perencanaan fasilitas pekerja (air bersih, toilet) gunakan jumlah puncak.</p></div>`);
  else app.props("");

  const atur = async (args) => {
    try {
      await app.ubah("tenaga.atur", args);
    } catch {
      return;
    }
    await tampil(area, app);
  };
  area.querySelector("#tnHk")?.addEventListener("change", (e) => atur({ hari_kerja: e.target.value }));
  area.querySelector("#tnBatas")?.addEventListener("change", (e) => {
    const v = e.target.value.trim();
    atur({ batas_orang: v === "" ? null : v });
  });
  area.querySelector("[data-buka]")?.addEventListener("click", () => app.buka("jadwal"));
}
