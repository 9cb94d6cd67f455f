// The base-price screen: the project's labour, material and equipment prices
// by kind, with search, in-table editing, the evidence behind each price,
// the lump-sum breakdowns, automatic prices by location and the regional
// price-list import.

import { $, $$, esc, rp, rpn, ang, angTetap, teksAngka, angkaId, pasangIsian, gambarJagaKetikan, ikon, tolakIsian } from "../util.js";
import { KELOMPOK, labelJenis } from "./komponen.js";
import { bukaSumber } from "./sumber.js";
import { kodeCetak } from "../cetak/bantu.js";

const SARING = [
  ["semua", "Semua"],
  ["dipakai", "Dipakai di RAB"],
  ["belum", "Belum berharga"],
];

// Kept while the program runs.
let q = "";
let saring = "semua";
let pilih = null;

// The short origin tag of a price row: [text, tag class].
export function tagSumber(h) {
  if (!(Number(h.harga) > 0)) return ["belum berharga", "nol"];
  const s = String(h.sumber ?? "");
  if (h.otomatis) return [s.startsWith("Harga perkiraan") ? "perkiraan × IKK" : "acuan × IKK", "info"];
  if (Number(h.bukti) > 0) {
    if (/^(SSH|HSPK)\b/.test(s)) return [s.split(":")[0], "norm"];
    if (/survei/i.test(s)) return ["survei", "norm"];
    if (s.startsWith("Jurnal")) return ["jurnal", "norm"];
    if (s.startsWith("Harga pasar")) return ["harga pasar", "norm"];
    return ["sumber", "norm"];
  }
  return ["diisi sendiri", "sendiri"];
}

function cocok(h, kata) {
  if (saring === "dipakai" && !(Number(h.dipakai) > 0)) return false;
  if (saring === "belum" && Number(h.harga) > 0) return false;
  if (!kata.length) return true;
  const teks = (h.kode + " " + h.nama).toLowerCase();
  return kata.every((k) => teks.includes(k));
}

function barisHarga(h) {
  const [tag, kelas] = tagSumber(h);
  const bukti = Number(h.bukti) > 0 ? h.bukti + " bukti" : "+ bukti";
  return (
    `<tr class="bisa${h.kode === pilih ? " on" : ""}" data-kode="${esc(h.kode)}">` +
    `<td class="sel-kode">${esc(kodeCetak(h.kode))}</td><td>${esc(h.nama)}${h.rincian ? ` <span class="tag kode">rincian</span>` : ""}</td>` +
    `<td>${esc(h.satuan)}</td>` +
    `<td class="angka"><input type="text" inputmode="decimal" class="isian-harga" value="${esc(teksAngka(h.harga))}" aria-label="${esc("Harga " + h.nama)}"></td>` +
    `<td><span class="tag ${kelas}" title="${esc(h.sumber ?? "")}">${esc(tag)}</span></td>` +
    `<td class="angka">${Number(h.dipakai) > 0 ? esc(String(h.dipakai)) : ""}</td>` +
    `<td><button type="button" class="btn kecil" data-aksi="bukti">${esc(bukti)}</button></td></tr>`
  );
}

function tabel(daftar) {
  const kata = q.toLowerCase().split(/\s+/).filter(Boolean);
  const terlihat = daftar.filter((h) => cocok(h, kata));
  if (!terlihat.length)
    return `<p class="hint kosong-rab">${esc(daftar.length ? "Tidak ada komponen yang cocok." : "Belum ada komponen harga. Komponen masuk saat AHSP dipakai di RAB.")}</p>`;
  const badan = KELOMPOK.map(([jenis, judul]) => {
    const isi = terlihat.filter((h) => h.jenis === jenis);
    if (!isi.length) return "";
    return `<tr class="grup"><td colspan="7">${esc(judul + " (" + isi.length + ")")}</td></tr>` + isi.map(barisHarga).join("");
  }).join("");
  const lain = terlihat.filter((h) => !KELOMPOK.some(([j]) => j === h.jenis));
  return (
    `<table class="tabel tabel-harga"><thead><tr><th>Kode</th><th>Uraian</th><th>Satuan</th><th class="angka">Harga (Rp)</th>` +
    `<th>Sumber</th><th class="angka" title="Jumlah pekerjaan RAB yang memakai">Dipakai</th><th>Bukti</th></tr></thead>` +
    `<tbody>${badan}${lain.length ? `<tr class="grup"><td colspan="7">Lainnya</td></tr>` + lain.map(barisHarga).join("") : ""}</tbody></table>`
  );
}

async function panel(app, daftar, saatBukti) {
  const h = daftar.find((x) => x.kode === pilih);
  if (!h) {
    app.props(`<div class="panel-rab"><p class="hint">Pilih komponen untuk melihat asal harganya. Ketik harga langsung di tabel; klik <b>bukti</b> untuk mencatat SSH, survei toko, atau harga pasar beserta fotonya.</p></div>`);
    return;
  }
  const [tag] = tagSumber(h);
  let html =
    `<div class="panel-rab"><div class="p-label">${esc(h.kode + " · " + labelJenis(h.jenis))}</div><h3 class="pilih-teks">${esc(h.nama)}</h3>` +
    `<dl class="dl"><dt>Harga</dt><dd class="angka">${esc(rp(h.harga) + " / " + h.satuan)}</dd>` +
    `<dt>Asal harga</dt><dd>${esc(h.sumber || tag)}</dd>` +
    `<dt>Dipakai</dt><dd>${esc(Number(h.dipakai) > 0 ? h.dipakai + " pekerjaan" : "belum dipakai di RAB")}</dd>` +
    `<dt>Bukti</dt><dd>${esc(Number(h.bukti) > 0 ? h.bukti + " sumber" : "belum ada")}</dd></dl>` +
    `<div class="p-tombol"><button type="button" class="btn" data-aksi="bukti-panel">${ikon("file-text", 16)}Sumber &amp; bukti…</button></div>`;
  const pasangTombol = (el) =>
    $('[data-aksi="bukti-panel"]', el)?.addEventListener("click", () => saatBukti(h.kode));
  const el = app.props(html + `</div>`);
  pasangTombol(el);
  if (!h.rincian) return;
  let r;
  try {
    r = await app.baca("harga.rincian", { kode: h.kode });
  } catch {
    return;
  }
  if (pilih !== h.kode || !el.isConnected) return;
  const baris = Array.isArray(r?.baris) ? r.baris : [];
  html +=
    `<h4>${esc(r.judul ?? "Rincian")}</h4><table class="ringkas-komp">` +
    baris
      .map((b) => `<tr><td>${esc(b.uraian)}<div class="kode-kecil">${esc(ang(b.volume) + " " + (b.satuan ?? "") + " × " + rpn(b.harga))}</div></td><td class="angka">${esc(rpn((Number(b.volume) || 0) * (Number(b.harga) || 0)))}</td></tr>`)
      .join("") +
    `<tr class="hsp"><td>Jumlah${r.termasuk_bu ? " (termasuk BU&K)" : ""}</td><td class="angka"><b>${esc(rpn(r.total))}</b></td></tr></table>`;
  pasangTombol(app.props(html + `</div>`));
}

const kunciIsian = (el) => (el.id === "hgCari" ? "cari" : el.classList.contains("isian-harga") ? el.closest("tr[data-kode]")?.dataset.kode ?? null : null);

export async function tampil(area, app) {
  let data;
  const muat = async () => {
    data = await app.baca("harga.daftar");
  };
  await muat();
  const daftar = () => (Array.isArray(data?.harga) ? data.harga : []);

  const gambar = () => {
    const semua = daftar();
    if (!semua.some((h) => h.kode === pilih)) pilih = null;
    const belum = semua.filter((h) => !(Number(h.harga) > 0) && Number(h.dipakai) > 0).length;
    const lokasi = data?.lokasi ? data.lokasi + (data.ikk !== null && data.ikk !== undefined ? " · IKK " + angTetap(data.ikk, 2) : "") : "lokasi belum dipilih";
    area.innerHTML =
      `<div class="layar-isi layar-rab">` +
      `<div class="layar-kepala"><div><h1>Harga dasar</h1><p>${esc("upah, bahan, dan alat · " + lokasi + " · " + semua.length + " komponen" + (belum ? ", " + belum + " dipakai tetapi belum berharga" : ""))}</p></div>` +
      `<span class="renggang"></span>` +
      `<button type="button" class="btn" data-aksi="otomatis">${ikon("tag", 16)}Isi harga otomatis…</button>` +
      `<button type="button" class="btn" data-aksi="ssh">${ikon("import", 16)}Impor SSH / HSPK…</button></div>` +
      `<div class="alat-rab"><div class="saring-sumber" role="group" aria-label="Saring">` +
      SARING.map(([v, t]) => `<button type="button" class="btn kecil" data-saring="${v}" aria-pressed="${v === saring}">${esc(t)}</button>`).join("") +
      `</div><input type="search" class="saring" id="hgCari" placeholder="Cari kode atau nama" aria-label="Cari komponen" autocomplete="off" value="${esc(q)}"></div>` +
      `<div id="hgTabel" class="wadah-komp">${tabel(semua)}</div></div>`;
    panel(app, semua, bukti).catch(() => {});
  };
  const gambarTabel = () => {
    $("#hgTabel", area).innerHTML = tabel(daftar());
  };
  const bukti = async (kode) => {
    if (await bukaSumber(app, kode)) await muatUlang();
  };
  const muatUlang = async () => {
    try {
      await muat();
    } catch {
      return;
    }
    // The user may already be typing the next price when this one's answer comes.
    if (area.isConnected) gambarJagaKetikan(area, gambar, kunciIsian);
  };
  gambar();

  area.addEventListener("input", (e) => {
    if (e.target.id !== "hgCari") return;
    q = e.target.value;
    gambarTabel();
  });

  pasangIsian(area, "input.isian-harga", async (el, nilai) => {
    const kode = el.closest("tr[data-kode]")?.dataset.kode;
    const harga = angkaId(nilai);
    if (!kode) return;
    if (harga === null || !Number.isFinite(harga) || harga < 0) {
      // Beside the field like every refused entry, not only in a passing toast.
      tolakIsian(el, "Harga harus angka 0 atau lebih.");
      return;
    }
    try {
      await app.ubah("harga.ubah", { kode, harga });
    } catch {
      el.value = el.defaultValue;
      return;
    }
    el.defaultValue = el.value;
    await muatUlang();
  });

  area.addEventListener("click", async (e) => {
    const t = e.target instanceof Element ? e.target : null;
    if (!t) return;
    const aksi = t.closest("[data-aksi]")?.dataset.aksi;
    if (aksi === "otomatis") return otomatis(app);
    if (aksi === "ssh") return imporDaftar(app);
    const tombolSaring = t.closest("[data-saring]");
    if (tombolSaring) {
      saring = tombolSaring.dataset.saring;
      for (const b of $$("[data-saring]", area)) b.setAttribute("aria-pressed", String(b === tombolSaring));
      gambarTabel();
      return;
    }
    const tr = t.closest("tr[data-kode]");
    if (!tr) return;
    pilih = tr.dataset.kode;
    for (const x of $$("tr[data-kode]", area)) x.classList.toggle("on", x === tr);
    if (aksi === "bukti") return bukti(pilih);
    if (t.tagName !== "INPUT") panel(app, daftar(), bukti).catch(() => {});
  });
}

// Entry point of the ribbon's "Isi harga otomatis per lokasi".
export async function otomatis(app) {
  const d = await import("./harga-otomatis.js");
  return d.otomatis(app);
}

async function imporDaftar(app) {
  const { imporSsh } = await import("./impor.js");
  if (await imporSsh(app)) {
    await app.perbaruiStatus();
    await app.muatUlang();
  }
}
