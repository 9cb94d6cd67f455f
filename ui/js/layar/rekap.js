// The recap screen: the estimate per section with its weight, VAT, the
// total, the rounded total and the amount in words.

import { esc, rp, rpn, pct, ang } from "../util.js";
import { bobotSeratus, catatanBobot } from "../cetak/bantu.js";

export async function tampil(area, app) {
  const r = await app.baca("proyek.hitung");
  const bagian = Array.isArray(r?.bagian) ? r.bagian : [];
  const sub = Number(r?.sub) || 0;
  // The weights the printed recap shows, by the same rule.
  const ratusan = sub === 0 ? [] : bagian.map((b) => bobotSeratus((Number(b.jumlah) / sub) * 100));
  const bobot = (i) => (sub === 0 ? "–" : pct(ratusan[i] / 100));
  const jumlahBobot = sub === 0 ? "–" : pct(ratusan.reduce((a, x) => a + x, 0) / 100);
  const catBobot = catatanBobot(ratusan);
  const ppnPersen = r?.ppn_persen === null || r?.ppn_persen === undefined ? "" : " " + ang(r.ppn_persen, 2) + "%";

  const badan = bagian.length
    ? bagian
        .map(
          (b, i) =>
            `<tr class="bisa" data-bagian="${esc(b.id)}" tabindex="0"><td>${esc(b.no)}</td><td>${esc(b.nama)}</td>` +
            `<td class="angka">${esc(String(Array.isArray(b.item) ? b.item.length : 0))}</td>` +
            `<td class="angka">${esc(rpn(b.jumlah))}</td><td class="angka">${esc(bobot(i))}</td></tr>`,
        )
        .join("")
    : `<tr><td colspan="5" class="hint">RAB masih kosong.</td></tr>`;

  area.innerHTML =
    `<div class="layar-isi">` +
    `<div class="layar-kepala"><div><h1>Rekapitulasi RAB</h1><p>${esc(app.status?.proyek?.nama ?? "")}</p></div></div>` +
    `<div class="ringkas">` +
    `<div><span>Jumlah sebelum PPN</span><b>${esc(rp(r?.sub))}</b></div>` +
    `<div><span>${esc("PPN" + ppnPersen)}</span><b>${esc(rp(r?.ppn))}</b></div>` +
    `<div class="utama"><span>Dibulatkan</span><b>${esc(rp(r?.dibulatkan))}</b></div>` +
    `<div><span>Jumlah pekerjaan</span><b>${esc(String(r?.jumlah_item ?? 0))}</b></div>` +
    `</div>` +
    `<table class="tabel"><thead><tr><th style="width:56px">No</th><th>Uraian pekerjaan</th><th class="angka">Item</th>` +
    `<th class="angka">Jumlah (Rp)</th><th class="angka">Bobot</th></tr></thead><tbody>${badan}</tbody>` +
    `<tfoot><tr><td></td><td>Jumlah</td><td></td><td class="angka">${esc(rpn(r?.sub))}</td><td class="angka">${esc(jumlahBobot)}</td></tr>` +
    `<tr><td></td><td>${esc("PPN" + ppnPersen)}</td><td></td><td class="angka">${esc(rpn(r?.ppn))}</td><td></td></tr>` +
    `<tr><td></td><td>Jumlah total</td><td></td><td class="angka">${esc(rpn(r?.total))}</td><td></td></tr>` +
    `<tr class="total"><td></td><td>Dibulatkan</td><td></td><td class="angka">${esc(rpn(r?.dibulatkan))}</td><td></td></tr></tfoot></table>` +
    (catBobot ? `<p class="hint">${esc(catBobot)}</p>` : "") +
    `<p class="terbilang pilih-teks">Terbilang: ${esc(r?.terbilang ?? "")}</p>` +
    `</div>`;

  const pilih = (tr) => app.buka("rab", { pilih: { jenis: "bagian", id: tr.dataset.bagian } });
  area.addEventListener("click", (e) => {
    const tr = e.target instanceof Element ? e.target.closest("tr[data-bagian]") : null;
    // A drag that selected a figure to copy is no request to open the section.
    if (tr && !String(getSelection() ?? "")) pilih(tr);
  });
  area.addEventListener("keydown", (e) => {
    const tr = e.target instanceof Element ? e.target.closest("tr[data-bagian]") : null;
    if (tr && e.key === "Enter") pilih(tr);
  });
}
