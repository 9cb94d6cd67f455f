// The requirements screen: labour, material and equipment of the whole
// project or one section (analysis coefficient × volume, summed), with their
// value at base prices, the lump-sum items and the equipment day-units.
// Every line and total is the printed page's, and the whole project's total
// is compared with the estimate's "Jumlah" in the page's words.

import { esc, ang, angTetap, rp, rpn, satuanTampil } from "../util.js";
import { LABEL_BIAYA } from "../cetak/bantu.js";
import { KELOMPOK, barisKebutuhan, desimalKebutuhan, hargaCetak, jumlahKebutuhan, kaitanRab } from "../cetak/bagian.js";
import { kodeCetak } from "../cetak/bantu.js";

const JENIS = [
  ["A", "Tenaga kerja"],
  ["B", "Bahan"],
  ["C", "Peralatan"],
];
const TOMBOL = [...JENIS, ["*", "Semua"]];

// Kept while the window lives.
let saring = "A";
let bagianId = "";

const daftar = (x) => (Array.isArray(x) ? x : []);

function barisKomponen(k, desimal) {
  const c = barisKebutuhan(k, desimal);
  let jumlah = esc(angTetap(c.jumlah, c.desimal));
  if (k.hari_unit !== undefined && k.hari_unit !== null) {
    const puncak = k.unit_puncak !== undefined && k.unit_puncak !== null;
    const judul = "jam ÷ 7 jam kerja per hari" + (puncak ? "; unit per hari terbesar menurut jadwal" : "");
    jumlah += `<br><small class="hint kb-hari" title="${esc(judul)}">${esc("≈ " + ang(k.hari_unit, 1) + " hari·unit" + (puncak ? ` · puncak ${k.unit_puncak} unit/hari` : ""))}</small>`;
  }
  const harga = Number(k.harga) > 0 ? esc(hargaCetak(c.harga)) : `<span class="belum" title="Harga belum diisi">0</span>`;
  return `<tr><td class="sel-kode">${esc(kodeCetak(k.kode))}</td><td>${esc(k.nama)}</td><td>${esc(satuanTampil(k.satuan))}</td>` +
    `<td class="angka">${jumlah}</td><td class="angka">${harga}</td><td class="angka">${esc(rpn(c.nilai))}</td></tr>`;
}

// The value of one kind's lines as printed.
const nilaiJenis = (komponen, j) => {
  const desimal = desimalKebutuhan(komponen);
  return komponen.filter((k) => k.jenis === j).reduce((s, k) => s + barisKebutuhan(k, desimal).nilai, 0);
};

function tabel(komponen) {
  let badan = "";
  // One number of decimals for the quantity column, as on the printed page.
  const desimal = desimalKebutuhan(komponen);
  // Headings and totals as the printed page names them; the filter's buttons stay short.
  for (const [j, nama] of KELOMPOK) {
    if (saring !== "*" && saring !== j) continue;
    const baris = komponen.filter((k) => k.jenis === j);
    if (!baris.length) continue;
    const jumlah = baris.reduce((s, k) => s + barisKebutuhan(k, desimal).nilai, 0);
    badan += `<tr class="grup"><td colspan="6">${esc(nama)}</td></tr>` + baris.map((k) => barisKomponen(k, desimal)).join("") +
      `<tr class="subjumlah"><td colspan="5">${esc("Jumlah " + nama.toLowerCase())}</td><td class="angka">${esc(rpn(jumlah))}</td></tr>`;
  }
  if (!badan) badan = `<tr><td colspan="6" class="hint">Belum ada kebutuhan. Tambahkan pekerjaan ber-AHSP dan isi volumenya.</td></tr>`;
  return `<table class="tabel tabel-komp kb-tabel"><thead><tr><th>Kode</th><th>Uraian</th><th>Satuan</th><th class="angka">Jumlah kebutuhan</th>` +
    `<th class="angka">Harga satuan (Rp)</th><th class="angka">Nilai (Rp)</th></tr></thead><tbody>${badan}</tbody></table>`;
}

function panel(app, k) {
  const komponen = daftar(k.komponen);
  const jam = komponen.some((x) => x.jenis === "A" && /jam/i.test(String(x.satuan ?? "")));
  let h = `<div class="panel-rab"><h3>Kebutuhan</h3><p class="hint">${esc(
    "Tenaga kerja dalam satuan AHSP (" + (jam ? "orang-jam; 7 jam = 1 orang-hari" : "orang-hari (OH)") +
    "), alat dalam jam atau hari sesuai satuan AHSP. Alat bersatuan jam juga ditulis dalam hari·unit (7 jam kerja per hari) dan, bila jadwal sudah dihitung, unit per hari terbesar. Jumlah orang per minggu ada di Tenaga per minggu.",
  )}</p>`;
  const bebas = daftar(k.bebas);
  if (bebas.length)
    h += `<h4>Item bebas</h4><table class="tabel-info">` + bebas.map((b) =>
      `<tr><td>${esc((LABEL_BIAYA[b.jenis_biaya] ?? b.jenis_biaya) + " (" + b.item + ")")}</td><td class="angka">${esc(rp(b.nilai))}</td></tr>`).join("") + `</table>`;
  app.props(h + `</div>`);
}

// The whole project's total beside the estimate's "Jumlah", as the printed
// page says it. Only a difference asks for the analyses, whose lines bound
// what rounding can explain.
async function kaitkanRab(area, app, rab, jumlah) {
  const el = area.querySelector("#kbRab");
  if (!el) return;
  const d = jumlah === Number(rab?.sub) ? { rab } : await app.latar("cetak.data");
  if (el.isConnected) el.textContent = kaitanRab(d, jumlah).teks;
}

export async function tampil(area, app) {
  const [rab, k] = await Promise.all([app.baca("proyek.hitung"), app.baca("kebutuhan", { bagian_id: bagianId })]);
  const bagian = daftar(rab?.bagian);
  let keb = k;
  if (bagianId && !bagian.some((b) => b.id === bagianId)) {
    // The chosen section is gone: the whole project instead.
    bagianId = "";
    keb = await app.baca("kebutuhan", { bagian_id: "" });
  }
  const kartu = (label, nilai, utama = false) => `<div${utama ? ` class="utama"` : ""}><span>${esc(label)}</span><b>${esc(rp(nilai))}</b></div>`;
  const komponen = daftar(keb.komponen);
  const jml = jumlahKebutuhan(keb);
  area.innerHTML = `<div class="layar-isi layar-kebutuhan"><div class="layar-kepala"><div><h1>Kebutuhan tenaga kerja, bahan, dan alat</h1>` +
    `<p>jumlah = koefisien AHSP × volume pekerjaan, dijumlahkan</p></div></div>` +
    `<div class="ringkas">` + kartu("Upah", nilaiJenis(komponen, "A")) + kartu("Bahan", nilaiJenis(komponen, "B")) +
    kartu("Alat", nilaiJenis(komponen, "C")) +
    kartu(`BU&K ${ang(keb.oh_persen, 4)}%`, jml.oh) + (jml.bebas ? kartu("Item bebas (lumsum)", jml.bebas) : "") +
    kartu("Jumlah" + (bagianId ? " bagian" : ""), jml.jumlah, true) + `</div>` +
    `<div class="baris-tombol kb-alat">` + TOMBOL.map(([j, nama]) =>
      `<button type="button" class="btn${saring === j ? " on" : ""}" data-jenis="${j}" aria-pressed="${saring === j}">${esc(nama)}</button>`).join("") +
    `<select id="kbBagian" aria-label="Bagian"><option value="">Semua bagian</option>` +
    bagian.map((b) => `<option value="${esc(b.id)}"${b.id === bagianId ? " selected" : ""}>${esc(b.no + ". " + b.nama)}</option>`).join("") + `</select>` +
    (saring === "B" ? `<button type="button" class="btn" id="kbBelanja">Daftar belanja (satuan beli) →</button>` : "") +
    `</div>` + tabel(komponen) +
    `<p class="hint">Nilai = kebutuhan × harga dasar, sebelum BU&amp;K. Item bebas (lumsum) tidak punya rincian komponen sehingga dirangkum terpisah.</p>` +
    `<p class="hint" id="kbRab"></p></div>`;
  panel(app, keb);
  if (!bagianId) kaitkanRab(area, app, rab, jml.jumlah).catch(() => {});

  area.querySelector(".kb-alat").addEventListener("click", (e) => {
    const b = e.target instanceof Element ? e.target.closest("button") : null;
    if (!b) return;
    if (b.id === "kbBelanja") return app.buka("belanja");
    if (b.dataset.jenis) {
      saring = b.dataset.jenis;
      tampil(area, app).catch(() => {});
    }
  });
  area.querySelector("#kbBagian").addEventListener("change", (e) => {
    bagianId = e.target.value;
    tampil(area, app).catch(() => {});
  });
}
