// The price-adjustment coefficients of the estimate: the formula, the fixed
// part and one weighted index term per cost group. The engine computes every
// figure; the screen rounds only for display.

import { esc, rp, rpn, angTetap, pct } from "../util.js";

const TANPA_AHSP = "RAB belum punya pekerjaan ber-AHSP dengan harga.";
const CONTOH_MAKS = 6;

const empat = (n) => angTetap(n, 4);

function htmlBaris(b) {
  const contoh = (Array.isArray(b.contoh) ? b.contoh : []).join(", ") + (b.contoh?.length >= CONTOH_MAKS ? ", …" : "");
  return (
    `<tr><td><b>${esc(b.simbol)}</b></td><td>${esc(b.kelompok)}<div class="hint">${esc(contoh)}</div></td>` +
    `<td class="angka">${esc(rpn(b.nilai))}</td><td class="angka">${esc(pct(Number(b.porsi_dasar) * 100, 2))}</td>` +
    `<td class="angka">${esc(empat(b.koefisien))}</td></tr>`
  );
}

export async function tampil(area, app) {
  let r;
  try {
    r = await app.panggil("penyesuaian.koefisien");
  } catch {
    area.innerHTML =
      `<div class="layar-isi"><div class="layar-kepala"><div><h1>Penyesuaian harga</h1></div></div>` +
      `<div class="kosong" id="pnKosong"><p>${esc(TANPA_AHSP)}</p></div></div>`;
    return;
  }
  const baris = Array.isArray(r?.baris) ? r.baris : [];
  const peringatan =
    r?.berlaku === false
      ? `<div class="peringatan" id="pnWaktu">${esc(
          `Waktu pelaksanaan proyek ini ${angTetap(r.waktu_bulan, 1)} bulan. Penyesuaian harga hanya untuk Kontrak Tahun Jamak harga satuan dengan masa pelaksanaan lebih dari 18 bulan (Perpres 16/2018 jo. 12/2021 jo. 46/2025 Pasal 37 ayat (2) huruf a).`,
        )}</div>`
      : "";
  const tanpaRincian =
    Number(r?.tanpa_rincian) > 0
      ? `<p class="hint" id="pnTanpaRincian">${esc(
          `Pekerjaan yang harganya diisi langsung tanpa rincian komponen (${rp(r.tanpa_rincian)}) tidak termasuk dalam perhitungan koefisien.`,
        )}</p>`
      : "";
  area.innerHTML =
    `<div class="layar-isi layar-penyesuaian">` +
    `<div class="layar-kepala"><div><h1>Penyesuaian harga</h1><p>${esc(app.status?.proyek?.nama ?? "")}</p></div></div>` +
    peringatan +
    `<p class="rumus-penyesuaian" id="pnRumus">${esc(r?.rumus ?? "")}</p>` +
    `<table class="tabel" id="pnTabel"><thead><tr><th>Simbol</th><th>Kelompok biaya</th><th class="angka">Nilai (Rp)</th>` +
    `<th class="angka">Porsi biaya dasar</th><th class="angka">Koefisien</th></tr></thead><tbody>` +
    `<tr><td><b>a</b></td><td>Bagian tetap (biaya umum dan keuntungan ${esc(pct(r?.oh_persen, 2))})</td><td></td><td></td>` +
    `<td class="angka">${esc(empat(r?.a))}</td></tr>` +
    baris.map(htmlBaris).join("") +
    `</tbody><tfoot><tr class="total"><td></td><td>Jumlah</td><td class="angka">${esc(rpn(r?.dasar))}</td><td></td>` +
    `<td class="angka" id="pnJumlah">${esc(empat(r?.jumlah))}</td></tr></tfoot></table>` +
    tanpaRincian +
    `</div>`;
}
