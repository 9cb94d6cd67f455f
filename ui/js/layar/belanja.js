// The purchasing list: what has to be bought on site, per material group,
// in purchase units, with the bulk materials in truck trips and the
// reconciliation with the estimate's material cost. Every figure comes from
// "belanja"; the screen only sends the settings and the row choices and
// reads the whole list again after each accepted change.

import { $$, esc, ang, rpn, rpSatuan, satuanTampil, angTetap, toast, pasangIsian, nilaiKirim } from "../util.js";
import { kodeCetak } from "../cetak/bantu.js";

const RIT = [
  ["1", "Pick-up ±1 m³"],
  ["4", "Colt diesel / engkel ±4 m³"],
  ["7", "Dump truk ±7 m³"],
  ["10", "Tronton ±10 m³"],
];
const SAK = [["50", "50 kg"], ["40", "40 kg"]];
const CAT = [["2,5", "2,5 kg"], ["5", "5 kg"], ["20", "20 kg"], ["25", "25 kg"]];
const BESI = [["12", "12 m"], ["11", "11 m"], ["10", "10 m"], ["6", "6 m"]];
const PIPA = [["4", "4 m"], ["5,8", "5,8 m"], ["6", "6 m"]];
const DIAMETER = [6, 8, 10, 12, 13, 16, 19, 22, 25];

// A settings control is shown only when some row name asks for it.
const PERLU = {
  sak: /semen/,
  lk: /kayu|kaso|papan|balok|reng/,
  cat: /cat (tembok|plafon|dinding)/,
  lb: /besi|baja tulangan|tulangan/,
  lp: /pipa (pvc|air)/,
};

const SENDIRI = "_c";
const KOSONG = "Belum ada bahan. Tambahkan pekerjaan ber-AHSP dan isi volumenya.";
const TIDAK_COCOK = "Rekonsiliasi belanja tidak cocok — mohon laporkan.";

// Number text as the engine reads it: decimal comma, no thousands point.
const teksNilai = (n) => String(n).replace(".", ",");
const sama = (a, b) => Math.abs(Number(a) - Number(b)) < 1e-9;

function pilihan(daftar, nilai, luar) {
  const ada = daftar.some(([v]) => sama(v.replace(",", "."), nilai));
  const opsi = daftar.map(([v, l]) => `<option value="${esc(v)}"${sama(v.replace(",", "."), nilai) ? " selected" : ""}>${esc(l)}</option>`);
  if (!ada) opsi.push(`<option value="${esc(teksNilai(nilai))}" selected>${esc(luar(nilai))}</option>`);
  return opsi.join("");
}

function htmlAtur(atur, nama) {
  const perlu = (k) => nama.some((n) => PERLU[k].test(n));
  const kendali = (label, isi) => `<label class="atur-belanja"><span>${esc(label)}</span>${isi}</label>`;
  const pilih = (k, daftar, label) =>
    kendali(label, `<select data-atur="${k}" aria-label="${esc(label)}">${pilihan(daftar, atur[k], (v) => ang(v) + " (tersimpan)")}</select>`);
  let h = kendali(
    "Isi 1 rit",
    `<select data-atur="rit" aria-label="Isi 1 rit">${pilihan(RIT, atur.rit, (v) => "Isi sendiri " + ang(v) + " m³")}</select>`,
  );
  h += kendali(
    "atau isi 1 rit (m³)",
    `<input type="text" inputmode="decimal" data-atur="rit" data-bebas="1" value="" placeholder="${esc(ang(atur.rit))}" aria-label="atau isi 1 rit (m³)">`,
  );
  if (perlu("sak")) h += pilih("sak", SAK, "Berat 1 sak semen");
  if (perlu("lk"))
    h += kendali(
      "Panjang kayu (m)",
      `<input type="text" inputmode="decimal" data-atur="lk" value="${esc(teksNilai(atur.lk))}" aria-label="Panjang kayu (m)">`,
    );
  if (perlu("cat")) h += pilih("cat", CAT, "Kemasan cat");
  if (perlu("lb")) h += pilih("lb", BESI, "Panjang besi");
  if (perlu("lp")) h += pilih("lp", PIPA, "Panjang pipa");
  return `<div class="baris-atur-belanja" id="blAtur">${h}</div>`;
}

function htmlGabungan(b) {
  if (!Array.isArray(b.gabungan) || !b.gabungan.length) return "";
  const isi = b.gabungan
    .map((g) => {
      const ubah = g.satuan !== b.satuan ? ` → ${ang(g.jumlah_baris)} ${satuanTampil(b.satuan)}` : "";
      return `<li><span class="tag kode">${esc(kodeCetak(g.kode))}</span> ${esc(g.nama)}: ${esc(ang(g.jumlah) + " " + satuanTampil(g.satuan) + ubah)}</li>`;
    })
    .join("");
  return `<ul class="gabungan-belanja">${isi}</ul>`;
}

function htmlSatuanBeli(b) {
  let terpilih = b.pilihan === SENDIRI ? "Lainnya (isi sendiri)…" : "";
  const opsi = (Array.isArray(b.opsi) ? b.opsi : [])
    .map((o, i) => {
      const label = o.ket ? `${o.label} (${o.ket})` : o.label;
      if (o.kode === b.pilihan || (i === 0 && !terpilih)) terpilih = label;
      return `<option value="${esc(o.kode)}"${o.kode === b.pilihan ? " selected" : ""}>${esc(label)}</option>`;
    })
    .join("");
  // A long choice ends in an ellipsis in the narrow column; whole in its tooltip.
  let h =
    `<select data-f="pilihan" aria-label="Satuan beli" title="${esc(terpilih)}">${opsi}` +
    `<option value="${SENDIRI}"${b.pilihan === SENDIRI ? " selected" : ""}>Lainnya (isi sendiri)…</option></select>`;
  if (b.pilihan === SENDIRI)
    h +=
      `<span class="isian-sendiri"><input type="text" data-f="nama" value="${esc(b.nama_kustom)}" placeholder="nama satuan" aria-label="Nama satuan beli">` +
      `<input type="text" inputmode="decimal" data-f="isi" value="${esc(b.isi_kustom ? teksNilai(b.isi_kustom) : "")}" placeholder="isi (${esc(b.satuan)})" aria-label="Isi satuan beli"></span>`;
  if (b.besi) {
    const d = DIAMETER.map((x) => `<option value="${x}"${sama(x, b.diameter) ? " selected" : ""}>Ø${x}</option>`).join("");
    h += `<select data-f="diameter" aria-label="Diameter besi">${d}</select>`;
  }
  return h;
}

function htmlBaris(b) {
  const satuan =
    esc(satuanTampil(b.satuan_beli)) +
    (b.rit !== null && b.rit !== undefined ? ` <span class="hint">≈ ${esc(ang(b.rit))} rit</span>` : "") +
    (b.khusus
      ? ` <span class="tag sendiri">pilihan khusus</span> <button type="button" class="btn kecil" data-aksi="reset">ikuti pengaturan</button>`
      : "");
  const beli = b.tidak_dibeli ? ["–", "–", "tidak dibeli"] : [ang(b.jumlah_beli), rpSatuan(b.harga_beli, b.jumlah_beli, b.biaya), rpn(b.biaya)];
  // The chosen option's note is already in the list; only a note of the row itself is shown here.
  const ket = b.ket && !(b.opsi ?? []).some((o) => o.ket === b.ket) && b.pilihan !== SENDIRI ? b.ket : "";
  return (
    `<tr data-kunci="${esc(b.kunci)}">` +
    `<td class="nama-belanja">${esc(b.nama)}${ket ? `<div class="hint">${esc(ket)}</div>` : ""}${htmlGabungan(b)}</td>` +
    `<td class="angka">${esc(ang(b.kebutuhan))} ${esc(satuanTampil(b.satuan))}</td>` +
    `<td><input type="text" inputmode="decimal" class="isian-susut" data-f="susut" value="${esc(b.susut ? teksNilai(b.susut) : "")}" placeholder="0" aria-label="Susut tambahan (%)"></td>` +
    `<td class="satuan-beli">${htmlSatuanBeli(b)}</td>` +
    `<td class="angka">${esc(beli[0])}</td><td>${satuan}</td>` +
    `<td class="angka">${esc(beli[1])}</td><td class="angka">${esc(beli[2])}</td></tr>`
  );
}

function htmlGolongan(golongan) {
  if (!golongan.length) return `<div class="kosong"><p>${esc(KOSONG)}</p></div>`;
  const kepala =
    `<thead><tr><th>Bahan</th><th class="angka">Kebutuhan</th><th>Susut +%</th><th>Satuan beli</th>` +
    `<th class="angka">Jumlah beli</th><th>Satuan</th><th class="angka">Harga / satuan beli</th><th class="angka">Biaya (Rp)</th></tr></thead>`;
  return golongan
    .map(
      (g) =>
        `<h2>${esc(g.nama)}</h2><div class="gulir-belanja gulir-x"><table class="tabel tabel-belanja">${kepala}` +
        `<tbody>${g.baris.map(htmlBaris).join("")}</tbody></table></div>`,
    )
    .join("");
}

function htmlCurah(curah) {
  if (!curah.length) return "";
  const baris = curah
    .map(
      (c) =>
        `<tr><td>${esc(c.nama)} <span class="hint">${esc((c.anggota ?? []).join(", "))}</span></td>` +
        `<td class="angka">${esc(angTetap(c.m3, 2))}</td><td class="angka">${esc(ang(c.rit))} × ${esc(ang(c.isi_rit))} m³</td>` +
        `<td class="angka">${esc(angTetap(c.sisa, 2))}</td></tr>`,
    )
    .join("");
  return (
    `<h2>Bahan curah per rit truk</h2><table class="tabel" id="blCurah"><thead><tr><th>Bahan</th><th class="angka">Volume (m³)</th>` +
    `<th class="angka">Rit</th><th class="angka">Sisa muatan (m³)</th></tr></thead><tbody>${baris}</tbody></table>`
  );
}

function htmlKeramik(dus, nama) {
  if (!Array.isArray(dus) || !nama.some((n) => /keramik|granit/.test(n))) return "";
  const baris = dus
    .map((d) => `<tr><td>${esc(d.ukuran)} cm</td><td class="angka">${esc(ang(d.isi))}</td><td class="angka">${esc(angTetap(d.luas, 2))}</td></tr>`)
    .join("");
  return (
    `<h2>Isi dus keramik</h2><table class="tabel" id="blKeramik"><thead><tr><th>Ukuran</th><th class="angka">Buah per dus</th>` +
    `<th class="angka">m² per dus</th></tr></thead><tbody>${baris}</tbody></table>`
  );
}

function htmlRekon(r) {
  const baris = [["Total biaya bahan (koefisien AHSP × volume)", r.bahan]];
  const kurang = [
    ["Dikurangi: biaya penerapan SMKK (bukan pembelian material)", r.smkk],
    ["Dikurangi: komponen lumsum (mobilisasi dll., bukan pembelian material)", r.lumsum],
    ["Dikurangi: material dari galian di lokasi (tidak dibeli)", r.dari_lokasi],
  ];
  for (const [l, v] of kurang) if (Number(v) !== 0) baris.push([l, v]);
  baris.push(["Ditambah: susut tambahan", r.susut], ["Ditambah/dikurangi: pembulatan ke satuan beli", r.pembulatan]);
  const isi =
    baris.map(([l, v]) => `<tr><td>${esc(l)}</td><td class="angka">${esc(rpn(v))}</td></tr>`).join("") +
    `<tr class="total"><td>Total perkiraan belanja material</td><td class="angka">${esc(rpn(r.total))}</td></tr>`;
  const status = r.cocok
    ? "✓ Cocok: setiap selisih antara biaya bahan RAB dan total belanja dapat ditelusuri."
    : "✗ Rekonsiliasi tidak cocok.";
  return (
    `<h2>Rekonsiliasi dengan RAB</h2><table class="tabel" id="blRekon"><tbody>${isi}</tbody></table>` +
    `<p class="${r.cocok ? "hint" : "galat-teks"}" id="blCocok">${esc(status)}</p>`
  );
}

function gambar(area, app, d) {
  const golongan = Array.isArray(d?.golongan) ? d.golongan : [];
  const nama = golongan.flatMap((g) => g.baris.map((b) => String(b.nama ?? "").toLowerCase()));
  const rekon = d?.rekon ?? {};
  area.innerHTML =
    `<div class="layar-isi layar-belanja">` +
    `<div class="layar-kepala"><div><h1>Daftar belanja material</h1><p>${esc(app.status?.proyek?.nama ?? "")}</p></div></div>` +
    htmlAtur(d?.atur ?? {}, nama) +
    `<div id="blDaftar">${htmlGolongan(golongan)}</div>` +
    `<div class="ringkas"><div class="utama"><span>Total perkiraan belanja</span><b id="blTotal">Rp ${esc(rpn(d?.total))}</b></div></div>` +
    htmlCurah(Array.isArray(d?.curah) ? d.curah : []) +
    htmlKeramik(d?.keramik_dus, nama) +
    htmlRekon(rekon) +
    `</div>`;
  for (const s of $$("select", area)) s.dataset.lama = s.value;
  if (rekon.cocok === false) toast(TIDAK_COCOK, "err");
}

function tandai(el, salah) {
  el.classList.toggle("bad", salah);
  if (salah) el.setAttribute("aria-invalid", "true");
  else el.removeAttribute("aria-invalid");
}

export async function tampil(area, app) {
  const muat = async () => gambar(area, app, await app.baca("belanja"));
  await muat();

  // A refused change keeps the list as it is; the frame has shown the notice.
  const kirim = async (nama, args, el) => {
    try {
      await app.ubah(nama, args);
    } catch {
      if (el) kembalikan(el, nama === "belanja.atur");
      return;
    }
    await muat();
  };
  const kembalikan = (el, atur) => {
    if (atur) tandai(el, true);
    else if (el.tagName === "SELECT") el.value = el.dataset.lama ?? el.value;
    else el.value = el.defaultValue;
  };
  const kirimAtur = (el, nilai) => kirim("belanja.atur", { [el.dataset.atur]: nilai }, el);
  const kirimBaris = (el, args) => kirim("belanja.baris", { kunci: el.closest("tr[data-kunci]").dataset.kunci, ...args }, el);

  area.addEventListener("change", (e) => {
    const el = e.target;
    if (!(el instanceof HTMLSelectElement)) return;
    if (el.dataset.atur) kirimAtur(el, el.value);
    else if (el.dataset.f === "pilihan") kirimBaris(el, { pilihan: el.value });
    else if (el.dataset.f === "diameter") kirimBaris(el, { diameter: Number(el.value) });
  });
  area.addEventListener("input", (e) => {
    if (e.target instanceof HTMLInputElement && e.target.dataset.atur) tandai(e.target, false);
  });
  pasangIsian(area, "input[data-atur]", (el, nilai) => {
    if (el.dataset.bebas && !nilai.trim()) return;
    kirimAtur(el, nilaiKirim(el, nilai));
  });
  pasangIsian(area, "tr[data-kunci] input[data-f]", (el, nilai) => kirimBaris(el, { [el.dataset.f]: nilaiKirim(el, nilai) }));
  area.addEventListener("click", (e) => {
    const t = e.target instanceof Element ? e.target.closest("button[data-aksi=reset]") : null;
    if (t) kirimBaris(t, { reset: true });
  });
}
