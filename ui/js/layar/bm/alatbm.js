// The road edition's equipment screen: hourly rental cost of a machine,
// equipment productivity with an own analysis made from it, delivered-to-site
// prices of bulk materials, and the mobilisation breakdown of pay item 1.2.
// Every number comes from the engine; the screen lays the answers out and
// sends the user's changes back, then asks again.

import { $, esc, rp, ang, toast, konfirmasi, ikon, gambarJagaKetikan, kirimKetikanTerjaga, angkaId, angkaKirim } from "../../util.js";

const TAB = [
  ["sewa", "Analisa sewa alat"],
  ["prod", "Produktivitas alat"],
  ["lok", "Harga bahan di lokasi"],
  ["mob", "Rincian mobilisasi"],
];

const PARAM_SEWA = [
  ["B", "Harga alat (B), Rp"],
  ["A", "Umur ekonomis (A), tahun"],
  ["W", "Jam kerja per tahun (W)"],
  ["C", "Nilai sisa, % dari B"],
  ["i", "Suku bunga, % per tahun"],
  ["Pw", "Tenaga mesin (Pw), HP"],
  ["Ms", "Harga bahan bakar, Rp/liter"],
  ["Mp", "Harga minyak pelumas, Rp/liter"],
  ["U1", "Upah operator, Rp/jam"],
  ["U2", "Upah pembantu operator, Rp/jam"],
  ["fh", "Faktor bahan bakar, % × Pw"],
  ["fi", "Faktor pelumas, % × Pw"],
  ["fj", "Biaya bengkel, % × B ÷ W"],
  ["fk", "Perawatan & perbaikan, % × B ÷ W"],
  ["no", "Jumlah operator/sopir"],
  ["nm", "Jumlah pembantu operator"],
];

const ALAT_SARAN = { exc: "E10", dt: "E35", wl: "E15", mg: "E13", rl: "E19", af: "E02", amp: "E01", um: "E41" };
const SATUAN_UM = ["m3", "m2", "m", "ton", "liter", "kg"];

// The user's choices, kept between openings of the screen.
let tab = "sewa";
let kode = null;
let jenis = "exc";
const pp = {};
let P;
let M;
let satuanUm;
const kodeAlat = {};
let lokKode = null;
let lokP = null;

const n = (x) => (typeof x === "number" && Number.isFinite(x) ? x : 0);

function pilihan(daftar, terpilih) {
  return daftar
    .map(([v, t]) => `<option value="${esc(v)}"${v === terpilih ? " selected" : ""}>${esc(t)}</option>`)
    .join("");
}

function isianAngka(atribut, kunci, label, nilai, gaya = "") {
  return (
    `<label class="isian-alat"><span>${esc(label)}</span>` +
    `<input type="text" inputmode="decimal" ${atribut}="${esc(kunci)}" value="${esc(nilai)}" aria-label="${esc(label)}"${gaya}></label>`
  );
}

const gridIsian = (isi) => `<div class="grid-alat" style="display:grid;grid-template-columns:repeat(auto-fill,minmax(230px,1fr));gap:8px 16px;margin:10px 0">${isi}</div>`;

function baris(uraian, rumus, jumlah, total = false, tebal = false) {
  const u = tebal ? `<b>${esc(uraian)}</b>` : esc(uraian);
  return `<tr${total ? ' class="hsp"' : ""}><td>${u}</td><td>${esc(rumus)}</td><td class="angka">${esc(jumlah)}</td></tr>`;
}

// ---------------------------------------------------------------- rental

async function tabSewa(app) {
  const d = await app.baca("sewa.daftar");
  const alat = Array.isArray(d?.alat) ? d.alat : [];
  if (!alat.length)
    return { html: `<p class="hint kosong-rab">Belum ada alat bersatuan jam di harga dasar proyek. Tambahkan pekerjaan dari AHSP dulu.</p>`, props: "" };
  if (!alat.some((a) => a.kode === kode)) kode = (alat.find((a) => Number(a.dipakai) > 0) ?? alat[0]).kode;
  const a = alat.find((x) => x.kode === kode);
  const p = a.param ?? {};
  const h = a.hasil ?? {};
  const html =
    `<div class="alat-rab"><label>Alat <select id="sewaAlat" aria-label="Alat">` +
    pilihan(alat.map((x) => [x.kode, x.kode + " " + x.nama + (Number(x.dipakai) > 0 ? " (dipakai)" : "")]), kode) +
    `</select></label><span class="hint">${esc("Harga dasar sekarang " + rp(a.harga) + "/jam · " + (a.sumber || "—"))}</span></div>` +
    (a.lampiran ? "" : `<p class="peringatan">Alat ini tidak punya parameter di Lampiran I; nilai umum dipakai. Isi harga alat (B) dan tenaga mesin (Pw).</p>`) +
    gridIsian(PARAM_SEWA.map(([k, l]) => isianAngka("data-sewa", k, l, ang(p[k], 4))).join("")) +
    `<table class="tabel tabel-sewa"><thead><tr><th>Uraian</th><th>Rumus</th><th class="angka">Biaya per jam</th></tr></thead><tbody>` +
    baris("Pengembalian modal (E)", "(B − C) × D ÷ W; D = i(1+i)^A ÷ ((1+i)^A − 1) = " + ang(h.D, 5), rp(h.E)) +
    baris("Asuransi (F)", "0,002 × B ÷ W", rp(h.F)) +
    baris("Biaya pasti (G)", "E + F", rp(h.G), true) +
    baris("Bahan bakar (H)", "faktor × Pw × harga BBM", rp(h.H)) +
    baris("Pelumas (I)", "faktor × Pw × harga pelumas", rp(h.I)) +
    baris("Bengkel (J)", "faktor × B ÷ W", rp(h.J)) +
    baris("Perawatan dan perbaikan (K)", "faktor × B ÷ W", rp(h.K)) +
    baris("Operator (L)", ang(p.no) + " orang × upah", rp(h.L)) +
    baris("Pembantu operator (M)", ang(p.nm) + " orang × upah", rp(h.M)) +
    baris("Biaya operasi (P)", "H + I + J + K + L + M", rp(h.P), true) +
    baris("Biaya sewa alat per jam (S)", "G + P", rp(h.S), true, true) +
    `</tbody></table>` +
    `<div class="p-tombol"><button type="button" class="btn utama" data-aksi="pakai"${Number(p.B) > 0 ? "" : " disabled"}>` +
    `${esc("Pakai " + rp(Math.round(n(h.S))) + " sebagai harga " + a.nama)}</button>` +
    `<button type="button" class="btn" data-aksi="reset">Kembali ke nilai Lampiran I</button></div>`;
  const props =
    `<div class="panel-rab"><h3>Analisa biaya sewa alat</h3><div class="besar angka">${esc(rp(h.S))}</div>` +
    `<div class="hint">${esc("per jam · " + kode)}</div>` +
    `<p class="hint">Rumus Lampiran I AHSP Bidang Bina Marga. Parameter bawaan (harga alat, tenaga mesin, jam kerja per tahun, faktor) dari lampiran; ganti dengan harga alat, harga BBM, dan upah operator di lokasi. Dengan parameter lampiran, hasilnya sama dengan harga alat pada contoh analisa Lampiran V.</p></div>`;
  return { html, props, data: a };
}

// ---------------------------------------------------------------- productivity

function argsProduktivitas() {
  const args = { jenis, p: pp[jenis] ?? {}, P: P ?? 2, M: M ?? 1 };
  if (jenis === "um") args.satuan = satuanUm ?? "m3";
  return args;
}

async function tabProduktivitas(app) {
  const katalog = await app.baca("produktivitas.hitung", {});
  const nama = katalog?.jenis ?? {};
  if (!Object.prototype.hasOwnProperty.call(nama, jenis)) jenis = "exc";
  const args = argsProduktivitas();
  const r = await app.baca("produktivitas.hitung", args);
  const sewa = await app.baca("sewa.daftar");
  const alat = Array.isArray(sewa?.alat) ? sewa.alat : [];
  const sat = r.satuan ?? "";
  const isian = Array.isArray(r.isian) ? r.isian : [];
  const pAlat = kodeAlat[jenis] ?? ALAT_SARAN[jenis];
  const bisa = Number(r.Q) > 0 && alat.length > 0;
  const koef = (label, nilai) =>
    `<tr><td>${esc(label)}</td><td><b>${esc(ang(nilai, 5) + " jam")}</b>${esc(" per " + sat)}</td></tr>`;
  const html =
    `<div class="alat-rab"><label>Jenis alat <select id="prodJenis" aria-label="Jenis alat">` +
    pilihan(Object.entries(nama), jenis) +
    `</select></label></div>` +
    gridIsian(
      (jenis === "um"
        ? `<label class="isian-alat"><span>Satuan hasil</span><select id="prodSatuan" aria-label="Satuan hasil">${pilihan(SATUAN_UM.map((s) => [s, s]), sat)}</select></label>`
        : "") +
        isian.map(([k, l]) => isianAngka("data-prod", k, l, ang(r.p?.[k], 4))).join("") +
        isianAngka("data-pm", "P", "Pekerja per alat (P)", ang(r.P, 4)) +
        isianAngka("data-pm", "M", "Mandor per alat (M)", ang(r.M, 4)),
    ) +
    `<table class="tabel tabel-prod"><tbody>` +
    `<tr><td>Rumus</td><td>${esc(r.rumus ?? "")}</td></tr>` +
    (r.acuan ? `<tr><td>${jenis === "um" ? "Contoh dari Lampiran V" : "Isian bawaan = contoh Lampiran V"}</td><td>${esc(r.acuan)}</td></tr>` : "") +
    `<tr class="hsp"><td>Kapasitas produksi Q</td><td>${esc(ang(r.Q, 3) + " " + sat + "/jam")}</td></tr>` +
    koef("Koefisien alat (1 ÷ Q)", r.koef_alat) +
    koef("Koefisien pekerja (P ÷ Q)", r.koef_pekerja) +
    koef("Koefisien mandor (M ÷ Q)", r.koef_mandor) +
    `</tbody></table>` +
    `<div class="alat-rab"><label>Alat <select id="prodAlat" aria-label="Alat">` +
    pilihan(alat.map((a) => [a.kode, a.kode + " " + a.nama]), pAlat) +
    `</select></label><label>Uraian <input type="text" id="prodUraian" aria-label="Uraian" value="${esc((nama[jenis] ?? "") + " (produktivitas lapangan)")}"></label>` +
    `<button type="button" class="btn utama" data-aksi="buat"${bisa ? "" : " disabled"}>${ikon("plus", 16)}Buat AHSP sendiri</button></div>`;
  const props =
    `<div class="panel-rab"><h3>Produktivitas alat berat</h3>` +
    `<p class="hint">Contoh analisa Lampiran V bersifat informatif: koefisien alat dihitung ulang dari kondisi lapangan (jarak angkut, tebal lapisan, lebar lajur, jenis tanah). Koefisien alat = 1 ÷ Q (jam); koefisien tenaga = orang per alat ÷ Q (jam, satuan upah Bina Marga). <b>Buat AHSP sendiri</b> menyimpan analisa dengan koefisien ini di proyek.</p>` +
    `<p class="hint">Isian bawaan tiap jenis alat menghasilkan kembali koefisien contoh analisa Lampiran V (diperiksa otomatis). Asphalt distributor dihitung dengan <i>Produktivitas diketahui</i> (satuan liter) karena rumus siklusnya tidak tercantum di data resmi aplikasi.</p></div>`;
  return { html, props, data: args };
}

// ---------------------------------------------------------------- material at site

async function tabLokasi(app) {
  const d = await app.baca("bahanlokasi.daftar");
  const bahan = Array.isArray(d?.bahan) ? d.bahan : [];
  if (!bahan.length) return { html: `<p class="hint kosong-rab">Belum ada bahan bersatuan m³ atau ton di harga dasar proyek.</p>`, props: "" };
  if (!bahan.some((b) => b.kode === lokKode)) {
    lokKode = bahan[0].kode;
    lokP = null;
  }
  const b = bahan.find((x) => x.kode === lokKode);
  const args = { kode: lokKode };
  if (lokP) args.p = lokP;
  const r = await app.baca("bahanlokasi.hitung", args);
  const p = r.p ?? {};
  const label = Object.fromEntries((Array.isArray(d.isian) ? d.isian : []).map((x) => [x[0], x[1]]));
  const alat = Array.isArray(d.alat) ? d.alat : [];
  const kotak = (k) => {
    const kosong = p[k] === undefined || p[k] === null;
    const merah = kosong && ["q", "L", "D"].includes(k) ? ' style="border-color:var(--bad, #c33)"' : "";
    return isianAngka("data-lok", k, label[k] ?? k, kosong ? "" : ang(p[k], 4), merah);
  };
  const pemuat = typeof p.pemuat === "string" ? p.pemuat : "";
  const truk = typeof p.truk === "string" ? p.truk : "";
  const opsiAlat = (saring, kini) =>
    alat.filter((a) => saring(String(a.nama).toLowerCase()) || a.kode === kini).map((a) => [a.kode, a.kode + " " + a.nama + " · " + rp(a.harga) + "/jam"]);
  const pemuatList = [["", "Tanpa alat (dimuat tenaga kerja)"], ...opsiAlat((s) => s.includes("loader") || s.includes("excavator"), pemuat)];
  const trukList = opsiAlat((s) => s.includes("dump"), truk);
  let hasil;
  if (r.galat) {
    hasil = `<p class="galat" style="color:var(--bad, #c33)">${esc(r.galat)}</p>`;
  } else {
    const sq = r.satuan_q ?? "/jam";
    const t = r.truk ?? {};
    const dua = (a, b2) => `<tr><td>${esc(a)}</td><td>${b2}</td></tr>`;
    hasil =
      `<table class="tabel tabel-lok"><tbody>` +
      (r.pemuat
        ? dua("Q₁ = V × Fb × Fa × 60 ÷ Ts", esc(ang(r.pemuat.Q, 2) + " " + sq)) +
          dua("Rp₁ = sewa " + r.pemuat.kode + " ÷ Q₁", esc(rp(r.pemuat.harga) + " ÷ " + ang(r.pemuat.Q, 2) + " = ") + `<b>${esc(rp(r.Rp1))}</b>`)
        : "") +
      dua("Bak V = C ÷ D", esc(ang(t.V, 3) + " m³")) +
      dua("Ts = muat + L ÷ v₁ × 60 + L ÷ v₂ × 60 + T₄",
        esc([t.T_muat, t.T1, t.T2, p.T4 ?? 0].map((x) => ang(x, 2)).join(" + ") + " = " + ang(t.Ts, 2) + " menit")) +
      dua("Q₂ = V × Fa × 60 ÷ Ts" + (sq === "ton/jam" ? " × D" : ""), esc(ang(t.Q, 3) + " " + sq)) +
      dua("Rp₂ = sewa " + t.kode + " ÷ Q₂", esc(rp(t.harga) + " ÷ " + ang(t.Q, 3) + " = ") + `<b>${esc(rp(r.Rp2))}</b>`) +
      (Number(r.Rp3) !== 0 ? dua("Rp₃ = biaya lain", `<b>${esc(rp(r.Rp3))}</b>`) : "") +
      `<tr class="hsp"><td>${esc("Harga " + b.nama + " di lokasi")}</td><td>${esc(rp(r.harga) + " per " + b.satuan)}</td></tr>` +
      `</tbody></table>`;
  }
  const html =
    `<div class="alat-rab"><label>Bahan <select id="lokBahan" aria-label="Bahan">` +
    pilihan(bahan.map((x) => [x.kode, x.kode + " " + x.nama + " (" + x.satuan + ")" + (x.analisa ? " ✓" : "") + (Number(x.dipakai) > 0 ? "" : " · belum dipakai")]), lokKode) +
    `</select></label><span class="hint">${esc("Harga dasar sekarang " + rp(b.harga) + " per " + b.satuan + " · " + (b.sumber || "—"))}</span></div>` +
    gridIsian(["q", "L", "D"].map(kotak).join("")) +
    `<h4>a. Muat ke dump truck</h4>` +
    gridIsian(
      `<label class="isian-alat lebar-2"><span>Alat pemuat</span><select id="lokPemuat" aria-label="Alat pemuat">${pilihan(pemuatList, pemuat)}</select></label>` +
        (pemuat ? ["V1", "Fb", "Fa1", "Ts1"] : ["Tm"]).map(kotak).join(""),
    ) +
    `<h4>b. Angkut dengan dump truck</h4>` +
    gridIsian(
      `<label class="isian-alat lebar-2"><span>Dump truck</span><select id="lokTruk" aria-label="Dump truck">${pilihan(trukList, truk)}</select></label>` +
        ["C", "Fa2", "v1", "v2", "T4"].map(kotak).join(""),
    ) +
    `<h4>c. Biaya lain</h4>` +
    gridIsian(
      kotak("r3") +
        `<label class="isian-alat"><span>Keterangan biaya lain</span><input type="text" id="lokKet" aria-label="Keterangan biaya lain" value="${esc(p.ket3 ?? "")}"></label>`,
    ) +
    hasil +
    `<div class="p-tombol"><button type="button" class="btn utama" data-aksi="terapkan-lok"${r.galat ? " disabled" : ""}>${ikon("check", 16)}Terapkan ke harga dasar</button>` +
    (b.analisa ? `<button type="button" class="btn" data-aksi="hapus-lok">Hapus analisa</button>` : "") +
    `</div>`;
  const props =
    `<div class="panel-rab"><h3>Harga bahan di lokasi</h3>` +
    `<p class="hint">Untuk bahan dari quarry/borrow area yang dimuat dan diangkut ke lokasi atau base camp. Harga di lokasi = harga di sumber + biaya muat (sewa pemuat ÷ Q₁) + biaya angkut (sewa dump truck ÷ Q₂) + biaya lain.</p>` +
    `<p class="hint">Harga di sumber, jarak, dan berat isi gembur <b>wajib diisi</b> dari survei; aplikasi tidak menebak. Isian pemuat bawaan = wheel loader contoh 5.1.(1a), isian dump truck bawaan = contoh 3.1.(1) Lampiran V; sesuaikan dengan kondisi jalan angkut. Satu satuan dipakai sepanjang hitungan (m³ gembur, atau ton lewat berat isi).</p>` +
    `<p class="hint">Hasil yang diterapkan ikut tercetak sebagai lampiran <i>Analisa harga bahan di lokasi</i>.</p></div>`;
  return { html, props, data: r };
}

// ---------------------------------------------------------------- mobilisation

async function tabMobilisasi(app) {
  const r = await app.baca("mobilisasi.baca");
  const rows = Array.isArray(r?.baris) ? r.baris : [];
  const kelompok = Array.isArray(r?.kelompok) ? r.kelompok : [];
  const jumlah = (b) => n(b.volume) * n(b.harga);
  const badan = kelompok
    .map((nama, k) => {
      const isi = rows.map((b, i) => [b, i]).filter(([b]) => b.k === k);
      const sub = isi.reduce((s, [b]) => s + jumlah(b), 0);
      return (
        `<tr class="grup"><td>${String.fromCharCode(65 + k)}</td><td colspan="4"><b>${esc(nama)}</b></td>` +
        `<td class="angka"><b>${esc(rp(sub))}</b></td><td><button type="button" class="btn kecil" data-aksi="tambah-baris" data-k="${k}" title="Tambah baris">+</button></td></tr>` +
        isi
          .map(([b, i], no) => {
            const belum = n(b.volume) > 0 && !(n(b.harga) > 0);
            const kotak = (f, nilai, extra = "") =>
              `<input type="text" data-mob-i="${i}" data-mob-f="${f}" value="${esc(nilai)}" aria-label="${esc(f + " " + (b.uraian ?? ""))}"${extra}>`;
            return (
              `<tr data-baris="${i}"><td>${no + 1}</td>` +
              `<td>${kotak("uraian", b.uraian ?? "", ` title="${esc(b.uraian ?? "")}"`)}${b.dasar ? `<div class="kode-kecil">${esc(b.dasar)}</div>` : ""}</td>` +
              `<td>${kotak("satuan", b.satuan ?? "")}</td>` +
              `<td class="angka">${kotak("volume", ang(b.volume, 3), ' inputmode="decimal"')}</td>` +
              `<td class="angka">${kotak("harga", ang(b.harga, 0), ' inputmode="decimal"' + (belum ? ' style="outline:2px solid var(--bad, #c33)" title="Belum berharga"' : ""))}</td>` +
              `<td class="angka">${esc(rp(jumlah(b)))}</td>` +
              `<td><button type="button" class="btn kecil" data-aksi="hapus-baris" data-i="${i}" title="Hapus baris">×</button></td></tr>`
            );
          })
          .join("")
      );
    })
    .join("");
  const html =
    `<p class="hint">Susunan mengikuti contoh analisa A.1 Lampiran V (mata pembayaran 1.2): sewa lahan, mobilisasi dan demobilisasi peralatan, fasilitas kontraktor, laboratorium, dan lainnya. Yang diisi otomatis hanya yang berdasar data proyek: daftar alat, jumlah unit (puncak pemakaian dari jadwal), dan lama pelaksanaan. <b>Luas dan harga diisi dari rencana base camp dan survei/penawaran setempat</b> — aplikasi tidak memakai angka perkiraan tanpa sumber. Dasar pengisian tertulis di bawah setiap uraian.</p>` +
    `<table class="tabel tabel-mob"><thead><tr><th>No</th><th>Uraian</th><th>Satuan</th><th class="angka">Volume</th><th class="angka">Harga satuan (Rp)</th><th class="angka">Jumlah (Rp)</th><th></th></tr></thead>` +
    `<tbody>${badan}<tr class="hsp"><td></td><td colspan="4">Total biaya mobilisasi (sebelum biaya umum &amp; keuntungan)</td><td class="angka"><b>${esc(rp(r.total))}</b></td><td></td></tr></tbody></table>` +
    `<div class="p-tombol"><button type="button" class="btn utama" data-aksi="terapkan-mob">${ikon("check", 16)}Terapkan ke mata pembayaran 1.2</button>` +
    `<button type="button" class="btn" data-aksi="ulang-mob">Isi ulang dari kebutuhan alat proyek</button></div>` +
    `<p class="hint" id="mobLs">${esc("Harga komponen LS.1.2 sekarang: " + (r.harga_ls === null || r.harga_ls === undefined ? "—" : rp(r.harga_ls)) + (r.ada_item ? "" : " · mata pembayaran 1.2 belum ada di RAB (ditambahkan saat diterapkan)"))}</p>`;
  const props =
    `<div class="panel-rab"><h3>Rincian mobilisasi</h3><div class="besar angka">${esc(rp(r.total))}</div><div class="hint">sebelum BU&amp;K</div>` +
    `<p class="hint">Total menjadi harga komponen LS.1.2; biaya umum &amp; keuntungan ditambahkan pada analisa 1.2 seperti mata pembayaran lain. Rincian ini ikut tercetak sebagai lampiran <i>Rincian biaya mobilisasi</i>.</p></div>`;
  return { html, props, data: rows };
}

const GAMBAR_TAB = { sewa: tabSewa, prod: tabProduktivitas, lok: tabLokasi, mob: tabMobilisasi };

// A box by what it edits, so that a redraw finds it again.
function kunciIsian(el) {
  if (el.id) return el.id;
  const d = el.dataset;
  if (d.mobF) return "mob:" + d.mobI + ":" + d.mobF;
  for (const a of ["sewa", "prod", "pm", "lok"]) if (d[a]) return a + ":" + d[a];
  return null;
}

// ---------------------------------------------------------------- frame

function htmlLayar(isiTab) {
  return (
    `<div class="layar-isi layar-alatbm"><div class="layar-kepala"><div><h1>Alat berat &amp; mobilisasi</h1>` +
    `<p>AHSP Bidang Bina Marga, SE 47/2026 Lampiran I (biaya sewa alat) &amp; V (produktivitas, mobilisasi)</p></div></div>` +
    `<div class="saring-sumber" role="group" aria-label="Tab">` +
    TAB.map(([v, t]) => `<button type="button" class="btn kecil" data-tab="${v}" aria-pressed="${v === tab}">${esc(t)}</button>`).join("") +
    `</div><div class="isi-tab" data-tab-isi="${tab}">${isiTab}</div></div>`
  );
}

export async function tampil(area, app, opsi = {}) {
  if (opsi?.tab && GAMBAR_TAB[opsi.tab]) tab = opsi.tab;
  let data = null;

  // Everything is read before anything is replaced: a failed read leaves the tab as drawn.
  // Only the latest redraw is drawn, so a slow earlier answer cannot wipe a newer entry.
  // A box typed into while an answer was awaited keeps its text and the cursor.
  let giliran = 0;
  const gambar = async () => {
    const ini = ++giliran;
    const isi = await GAMBAR_TAB[tab](app);
    if (!area.isConnected || ini !== giliran) return;
    data = isi.data ?? null;
    gambarJagaKetikan(area, () => (area.innerHTML = htmlLayar(isi.html)), kunciIsian);
    app.props(isi.props);
  };
  const gambarUlang = () => gambar().catch(() => {});
  const ubah = async (nama, args) => {
    try {
      return await app.ubah(nama, args);
    } catch {
      return undefined;
    }
  };

  await gambar();

  kirimKetikanTerjaga(area);
  area.addEventListener("change", async (e) => {
    const t = e.target;
    if (!(t instanceof HTMLElement)) return;
    if (t.id === "sewaAlat") {
      kode = t.value;
      return gambarUlang();
    }
    if (t.dataset.sewa) {
      const r = await ubah("sewa.simpan", { kode, param: { [t.dataset.sewa]: angkaId(t.value) } });
      if (r !== undefined) gambarUlang();
      return;
    }
    if (t.id === "prodJenis") {
      jenis = t.value;
      return gambarUlang();
    }
    if (t.id === "prodSatuan") {
      satuanUm = t.value;
      return gambarUlang();
    }
    if (t.dataset.prod) {
      pp[jenis] = { ...(pp[jenis] ?? {}), [t.dataset.prod]: angkaKirim(t.value) };
      return gambarUlang();
    }
    if (t.dataset.pm) {
      const v = angkaId(t.value) ?? 0;
      if (t.dataset.pm === "P") P = v;
      else M = v;
      return gambarUlang();
    }
    if (t.id === "prodAlat") {
      kodeAlat[jenis] = t.value;
      return;
    }
    if (t.id === "lokBahan") {
      lokKode = t.value;
      lokP = null;
      return gambarUlang();
    }
    const lok = t.dataset.lok ?? { lokPemuat: "pemuat", lokTruk: "truk", lokKet: "ket3" }[t.id];
    if (lok) {
      lokP = { ...(lokP ?? {}), [lok]: t.value };
      return gambarUlang();
    }
    if (t.dataset.mobF && Array.isArray(data)) {
      const salin = data.map((b) => ({ ...b }));
      const f = t.dataset.mobF;
      const i = Number(t.dataset.mobI);
      if (f === "volume" || f === "harga") {
        const v = angkaId(t.value);
        salin[i][f] = Number.isFinite(v) ? v : 0;
      } else {
        salin[i][f] = t.value;
      }
      if ((await ubah("mobilisasi.simpan", { baris: salin })) !== undefined) gambarUlang();
    }
  });

  area.addEventListener("click", async (e) => {
    const t = e.target instanceof Element ? e.target : null;
    const tombolTab = t?.closest("[data-tab]");
    if (tombolTab) {
      tab = tombolTab.dataset.tab;
      return gambarUlang();
    }
    const el = t?.closest("[data-aksi]");
    if (!el || el.disabled) return;
    const aksi = el.dataset.aksi;
    if (aksi === "pakai") {
      const r = await ubah("sewa.pakai", { kode });
      if (r === undefined) return;
      toast("Harga " + data.nama + " = " + rp(r.harga) + " per jam (sumber: analisa biaya sewa alat).");
      return gambarUlang();
    }
    if (aksi === "reset") {
      const param = Object.fromEntries(PARAM_SEWA.map(([k]) => [k, null]));
      if ((await ubah("sewa.simpan", { kode, param })) !== undefined) gambarUlang();
      return;
    }
    if (aksi === "buat") {
      const args = { ...data, kode_alat: $("#prodAlat", area)?.value ?? "", uraian: $("#prodUraian", area)?.value ?? "" };
      const r = await ubah("produktivitas.buat_ahsp", args);
      if (r === undefined) return;
      toast("Analisa " + r.kode + " dibuat. Pakai di RAB lewat Pekerjaan dari AHSP atau Ganti AHSP.");
      return gambarUlang();
    }
    if (aksi === "terapkan-lok") {
      const kini = data?.p ?? {};
      const p = { ...(lokP ?? {}), pemuat: kini.pemuat ?? "", truk: kini.truk ?? "" };
      const r = await ubah("bahanlokasi.terapkan", { kode: lokKode, p });
      if (r === undefined) return;
      lokP = null;
      toast("Harga " + r.nama + " di lokasi " + rp(r.harga) + " per " + r.satuan + "; semua analisa yang memakai bahan ini ikut berubah.");
      return gambarUlang();
    }
    if (aksi === "hapus-lok") {
      if (!(await konfirmasi("Hapus analisa harga di lokasi?", "Harga dasar bahan tidak diubah; lampiran analisanya tidak dicetak lagi.", "Hapus", true))) return;
      if ((await ubah("bahanlokasi.hapus", { kode: lokKode })) === undefined) return;
      lokP = null;
      return gambarUlang();
    }
    if (aksi === "tambah-baris" && Array.isArray(data)) {
      const baris = [...data, { k: Number(el.dataset.k), uraian: "Uraian baru", satuan: "ls", volume: 1, harga: 0 }];
      if ((await ubah("mobilisasi.simpan", { baris })) !== undefined) gambarUlang();
      return;
    }
    if (aksi === "hapus-baris" && Array.isArray(data)) {
      const i = Number(el.dataset.i);
      if ((await ubah("mobilisasi.simpan", { baris: data.filter((_, j) => j !== i) })) !== undefined) gambarUlang();
      return;
    }
    if (aksi === "ulang-mob") {
      if (!(await konfirmasi("Isi ulang", "Rincian mobilisasi diganti isian bawaan dari kebutuhan alat proyek sekarang?", "Isi ulang"))) return;
      if ((await ubah("mobilisasi.simpan", { ulang: true })) !== undefined) gambarUlang();
      return;
    }
    if (aksi === "terapkan-mob") {
      const r = await ubah("mobilisasi.terapkan", { tambah: true });
      if (r === undefined) return;
      const belum = Array.isArray(r.belum_berharga) ? r.belum_berharga.length : 0;
      toast(
        "Harga mobilisasi (LS.1.2) = " + rp(r.total) + (r.ditambah ? "; mata pembayaran 1.2 ditambahkan ke RAB" : "") + "." +
          (belum ? " Perhatian: " + belum + " baris bervolume masih tanpa harga." : ""),
      );
      return gambarUlang();
    }
  });
}
