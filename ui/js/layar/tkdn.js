// The local-content (TKDN) screen: every labour, material and equipment
// component and every lump-sum item with its value, its TKDN percentage and
// the source of that percentage; the value-weighted level per group and for
// the whole estimate; and filling one percentage into every component of a
// kind that has none yet.

import { $, esc, rpn, pct, isian, angkaId, toast, pasangIsian } from "../util.js";

const SARING = [
  ["", "Semua"],
  ["A", "Upah"],
  ["B", "Bahan"],
  ["C", "Alat"],
  ["bebas", "Lumsum"],
];
const GRUP = [
  ["upah", "Upah"],
  ["bahan", "Bahan"],
  ["alat", "Alat"],
  ["item_bebas", "Pekerjaan lumsum"],
];
const NAMA_JENIS = { A: "Upah", B: "Bahan", C: "Alat" };

// Kept while the program runs, so that the screen reopens on the same filter.
let saring = "";

function barisTkdn(r, jenis) {
  const persen = r.persen === null || r.persen === undefined ? "" : isian(r.persen);
  return (
    `<tr data-kunci="${esc(r.kunci)}"${r.bawaan ? ` class="bawaan"` : ""}>` +
    `<td class="sel-kode">${esc(r.kode ?? r.no ?? "")}</td>` +
    `<td>${esc(r.nama ?? "")}${r.smkk ? ` <span class="tag kode">SMKK</span>` : ""}</td>` +
    `<td>${esc(jenis)}</td>` +
    `<td class="angka">${esc(rpn(r.nilai))}</td>` +
    `<td class="angka"><input type="text" inputmode="decimal" data-f="persen" value="${esc(persen)}" aria-label="${esc("Persen TKDN " + (r.nama ?? ""))}"` +
    (r.bawaan ? ` title="Anggapan tenaga kerja Indonesia; ketik untuk mengganti"` : "") +
    `></td>` +
    `<td><input type="text" data-f="sumber" value="${esc(r.bawaan ? "" : r.sumber ?? "")}" placeholder="${esc(r.bawaan ? r.sumber : "No. sertifikat / keterangan")}" aria-label="${esc("Sumber TKDN " + (r.nama ?? ""))}"></td>` +
    `<td class="angka">${esc(rpn(((Number(r.persen) || 0) * (Number(r.nilai) || 0)) / 100))}</td></tr>`
  );
}

function tabel(d) {
  const komponen = (d.komponen ?? []).filter((r) => !saring || r.jenis === saring);
  const bebas = !saring || saring === "bebas" ? d.bebas ?? [] : [];
  const isi = saring === "bebas" ? [] : komponen;
  if (!isi.length && !bebas.length) return `<p class="hint kosong-rab">Belum ada komponen. Komponen muncul setelah RAB berisi pekerjaan.</p>`;
  return (
    `<table class="tabel tabel-komp tabel-tkdn"><thead><tr><th>Kode / No.</th><th>Uraian</th><th>Jenis</th>` +
    `<th class="angka">Nilai (Rp)</th><th class="angka">TKDN (%)</th><th>Sumber</th><th class="angka">Nilai KDN (Rp)</th></tr></thead><tbody>` +
    isi.map((r) => barisTkdn(r, NAMA_JENIS[r.jenis] ?? r.jenis)).join("") +
    bebas.map((r) => barisTkdn(r, "Lumsum")).join("") +
    `</tbody></table>`
  );
}

function ringkasan(d) {
  const kotak = (judul, g, id) =>
    `<div${id ? ` id="${id}"` : ""}><span class="hint">${esc(judul)}</span><b>${esc(pct(g.persen))}</b>` +
    `<span class="hint">${esc("Rp " + rpn(g.kdn) + " dari Rp " + rpn(g.nilai))}</span></div>`;
  return (
    `<div class="ringkas-tkdn">` +
    kotak("TKDN gabungan", d, "tkdnTotal") +
    GRUP.map(([k, t]) => kotak(t, d[k] ?? { persen: 0, kdn: 0, nilai: 0 })).join("") +
    `</div>`
  );
}

export async function tampil(area, app) {
  let d;
  const muat = async () => {
    d = await app.baca("tkdn.daftar");
  };
  await muat();

  const gambar = () => {
    const belum = Number(d.belum) || 0;
    const ket =
      (belum ? belum + " komponen belum diisi (dihitung 0%)" : "semua komponen terisi") +
      " · bagian terisi " + pct(d.porsi_terisi) + " nilai, TKDN bagian terisi " + pct(d.persen_terisi);
    area.innerHTML =
      `<div class="layar-isi layar-tkdn">` +
      `<div class="layar-kepala"><div><h1>Perkiraan TKDN</h1><p id="tkdnKet">${esc(ket)}</p></div></div>` +
      ringkasan(d) +
      `<div class="alat-rab"><div class="saring-sumber" role="group" aria-label="Saring jenis">` +
      SARING.map(([v, t]) => `<button type="button" class="btn kecil" data-saring="${v}" aria-pressed="${v === saring}">${esc(t)}</button>`).join("") +
      `</div><span class="renggang"></span>` +
      `<input type="text" inputmode="decimal" id="tkdnMassal" placeholder="% TKDN" aria-label="Persen TKDN untuk diisikan" style="width:90px"${saring ? "" : " disabled"}>` +
      `<button type="button" class="btn" data-aksi="massal"${saring ? "" : " disabled"} title="Isi semua komponen jenis ini yang belum punya persen">Isi yang kosong</button></div>` +
      `<div class="wadah-komp">${tabel(d)}</div>` +
      `<p class="hint">TKDN gabungan = jumlah (nilai × persen TKDN) dibagi jumlah nilai. Nilai komponen termasuk biaya umum dan keuntungan; pekerjaan lumsum dengan jumlahnya di RAB. Upah tanpa isian dianggap tenaga kerja Indonesia (100%).</p></div>`;
  };

  const muatUlang = async () => {
    try {
      await muat();
    } catch {
      return;
    }
    if (area.isConnected) gambar();
  };
  gambar();

  pasangIsian(area, ".tabel-tkdn input[data-f]", async (el, nilai) => {
    const tr = el.closest("tr[data-kunci]");
    if (!tr) return;
    const kunci = tr.dataset.kunci;
    const persenEl = $('input[data-f="persen"]', tr);
    const sumberEl = $('input[data-f="sumber"]', tr);
    const teksPersen = persenEl.value.trim();
    let persen = "";
    if (teksPersen) {
      persen = angkaId(teksPersen);
      if (!Number.isFinite(persen)) {
        toast("Persen TKDN 0–100.", "err");
        el.value = el.defaultValue;
        return;
      }
    }
    const args = { kunci, persen };
    if (el.dataset.f === "sumber") {
      if (persen === "") {
        toast("Isi persen TKDN dulu, lalu sumbernya.", "err");
        el.value = el.defaultValue;
        return;
      }
      args.sumber = nilai;
    } else if (sumberEl.value !== sumberEl.defaultValue) {
      args.sumber = sumberEl.value;
    }
    try {
      await app.ubah("tkdn.atur", args);
    } catch {
      el.value = el.defaultValue;
      return;
    }
    await muatUlang();
  });

  area.addEventListener("click", async (e) => {
    const t = e.target instanceof Element ? e.target : null;
    if (!t) return;
    const tombolSaring = t.closest("[data-saring]");
    if (tombolSaring) {
      saring = tombolSaring.dataset.saring;
      gambar();
      return;
    }
    const tombol = t.closest('button[data-aksi="massal"]');
    if (!tombol || tombol.disabled || !saring) return;
    const teks = $("#tkdnMassal", area)?.value.trim() ?? "";
    const persen = teks ? angkaId(teks) : null;
    if (persen === null || !Number.isFinite(persen)) {
      toast("Isi persen TKDN dulu.", "err");
      return;
    }
    let r;
    try {
      r = await app.ubah("tkdn.massal", { jenis: saring, persen });
    } catch {
      return;
    }
    toast(r.diisi ? r.diisi + " komponen diisi " + pct(persen) : "Tidak ada komponen kosong pada jenis ini.");
    await muatUlang();
  });
}
