// Water-works equipment and materials: the hourly or daily rental of one
// machine from the annex IV formula, and the price at site of one material
// bought at a quarry (loading by excavator, hauling by dump truck).

import { $, esc, rp, ang, angTetap, toast, kirimKetikanTerjaga } from "../../util.js";
import { gambarKerangka, angkaKotak, hargaSekarang, barisTabel, kotakAngka, peringatan, abaikan } from "./bersama.js";

const TABS = [
  ["sewa", "Analisa sewa alat", "Rumus biaya pasti + biaya operasi, faktor dari tabel analisis biaya operasi alat Lampiran IV SE 47/2026 (hlm. 1182–1183)"],
  ["lok", "Harga bahan di lokasi", "Harga di sumber + biaya muat (excavator) + biaya angkut (dump truck), cara Lampiran IV A.3.01.2c (hlm. 449–450)"],
];

const PARAM = [
  ["B", "Harga alat (B), Rp", true],
  ["A", "Umur ekonomis (A), tahun", true],
  ["Pw", "Tenaga mesin (Pw), HP", true],
  ["W", "Jam kerja per tahun (W)"],
  ["C", "Nilai sisa, % dari B"],
  ["i", "Suku bunga, % per tahun"],
  ["Ms", "Harga solar, Rp/liter"],
  ["Mp", "Harga minyak pelumas, Rp/liter"],
  ["fh", "Faktor bahan bakar, % × Pw"],
  ["fi", "Faktor pelumas, % × Pw"],
  ["fj", "Biaya bengkel, % × B ÷ W"],
  ["fk", "Perawatan & perbaikan, % × B ÷ W"],
  ["no", "Jumlah operator"],
  ["U1", "Upah operator, Rp/jam"],
  ["nm", "Jumlah pembantu operator"],
  ["U2", "Upah pembantu operator, Rp/jam"],
];
const WAJIB_LOKASI = new Set(["q", "L", "BiL"]);

const CATATAN_SEWA =
  "Faktor bawaan (suku bunga 10 %, nilai sisa 10 %, 2.000 jam/tahun, bahan bakar 12 %, pelumas 0,35 %, bengkel 2,8 %, perawatan 9 %, solar Rp 14.500, pelumas Rp 40.000, operator 0 karena upahnya di AHSP) dari tabel analisis biaya operasi alat Lampiran IV. Dengan isian alat lampiran (mis. mesin bor Rp 1,5 miliar, 6 tahun, 500 HP) hasilnya sama dengan lampiran: Rp 1.184.985 per jam. Ganti harga solar & pelumas dengan harga di lokasi.";
const CATATAN_LOKASI =
  "Cara Lampiran IV A.3.01.2c (dipakai A.4 kolom 6–9). Isian alat bawaan dari asumsi lampiran (excavator 0,90 m³, dump truck 7 ton bak 6 m³, v₁ 15, v₂ 20 km/jam). Harga di sumber, jarak, dan berat isi lepas bahan wajib diisi. Sewa alat dari harga dasar proyek (atau Analisa sewa alat); alat bertanda “dari pustaka” memakai harga acuannya di lokasi proyek dan masuk ke harga dasar proyek saat harga bahan dipakai. Dengan isian contoh lampiran (kerikil, 15 km, berat isi 1,26) biaya muat + angkut = Rp 151.884/m³ seperti A.4.";

// Kept while the program runs.
let tab = "sewa";
let kode = null;
let bahan = null;

function panel(app, judul, angka, keterangan, catatan) {
  app.props(
    `<div class="panel-rab"><h3>${esc(judul)}</h3><div class="angka-besar">${esc(angka)}</div>` +
      `<div class="p-label">${esc(keterangan)}</div><p class="hint">${esc(catatan)}</p></div>`,
  );
}

function kosong(app, isi, teks) {
  isi.innerHTML = `<p class="hint kosong-rab">${esc(teks)}</p>`;
  app.props("");
}

function pilihAlat(daftar) {
  const dipakai = daftar.filter((a) => Number(a.dipakai) > 0);
  return (
    daftar.find((a) => a.kode === kode) ??
    dipakai.find((a) => !(Number(a.harga) > 0)) ??
    dipakai[0] ??
    daftar[0]
  );
}

async function gambarSewa(app, area, isi) {
  const d = await app.baca("sda.sewa_daftar");
  const daftar = d.alat ?? [];
  if (!daftar.length) return kosong(app, isi, "Belum ada alat bersatuan jam atau hari di harga dasar proyek. Tambahkan pekerjaan dari AHSP dulu.");
  const a = pilihAlat(daftar);
  kode = a.kode;
  const h = a.hasil ?? {};
  const belum = daftar.filter((x) => Number(x.dipakai) > 0 && !(Number(x.harga) > 0)).length;
  const opsi = daftar
    .map((x) => {
      const teks =
        (Number(x.harga) > 0 ? "" : "○ ") + x.kode + " " + x.nama + " (" + x.satuan + ")" + (Number(x.dipakai) > 0 ? " · " + x.dipakai + " pekerjaan" : "");
      return `<option value="${esc(x.kode)}"${x.kode === a.kode ? " selected" : ""}>${esc(teks)}</option>`;
    })
    .join("");
  const p = a.param ?? {};
  const per = a.per_hari ? h.harga_satuan : h.S;
  isi.innerHTML =
    `<div class="alat-rab"><label>Alat <select id="sdaAlat">${opsi}</select></label><span class="hint">${hargaSekarang(a)}</span></div>` +
    (belum ? `<p class="hint">${esc(belum + " alat yang dipakai pekerjaan belum berharga (tanda ○). Isi dari analisa ini, penawaran sewa, atau SSH daerah.")}</p>` : "") +
    (a.kurang?.length
      ? peringatan("Wajib diisi: " + a.kurang.join(", ") + ". Lampiran tidak memberi daftar harga alat umum; pakai harga perolehan/penawaran alat ini.")
      : "") +
    `<div class="grid-sda" id="sdaParam">${PARAM.map(([k, label, wajib]) => kotakAngka(k, label, p[k], !!wajib)).join("")}</div>` +
    `<table class="tabel tabel-sda"><thead><tr><th>Uraian</th><th>Rumus</th><th class="angka">Biaya per jam</th></tr></thead><tbody>` +
    barisTabel("Pengembalian modal (E)", "(B − C) × D ÷ W; D = i(1+i)^A ÷ ((1+i)^A − 1) = " + angTetap(h.D, 5), rp(h.E)) +
    barisTabel("Asuransi (F)", "0,002 × B ÷ W", rp(h.F)) +
    barisTabel("Biaya pasti (G)", "E + F", rp(h.G), true) +
    barisTabel("Bahan bakar (H)", "faktor × Pw × harga solar", rp(h.H)) +
    barisTabel("Pelumas (I)", "faktor × Pw × harga pelumas", rp(h.I)) +
    barisTabel("Bengkel (J)", "faktor × B ÷ W", rp(h.J)) +
    barisTabel("Perawatan dan perbaikan (K)", "faktor × B ÷ W", rp(h.K)) +
    barisTabel("Operator (L)", ang(p.no) + " orang × upah", rp(h.L)) +
    barisTabel("Pembantu operator (M)", ang(p.nm) + " orang × upah", rp(h.M)) +
    barisTabel("Biaya operasi (P)", "H + I + J + K + L + M", rp(h.P), true) +
    barisTabel("<b>Biaya sewa alat per jam (S)</b>", "G + P", rp(h.S), true) +
    (a.per_hari ? barisTabel("<b>Per hari</b>", "S × " + ang(d.jam_per_hari) + " jam kerja efektif", rp(h.harga_satuan), true) : "") +
    `</tbody></table>` +
    `<div class="p-tombol"><button type="button" class="btn utama" data-aksi="pakai-sewa"${a.kurang?.length ? " disabled" : ""}>${esc(
      "Pakai " + rp(h.harga_satuan) + "/" + a.satuan + " sebagai harga " + a.nama,
    )}</button><button type="button" class="btn" data-aksi="reset-sewa">Kembali ke faktor lampiran</button></div>`;
  panel(app, "Analisa sewa alat", rp(per), "per " + a.satuan + " · " + a.kode, CATATAN_SEWA);

  const ulang = () => gambar(app, area).catch(abaikan);
  $("#sdaAlat", isi).addEventListener("change", (e) => {
    kode = e.target.value;
    ulang();
  });
  $("#sdaParam", isi).addEventListener("change", (e) => {
    const k = e.target.dataset?.kunci;
    if (!k) return;
    app.ubah("sda.sewa_simpan", { kode: a.kode, param: { [k]: angkaKotak(e.target.value) } }).then(ulang, abaikan);
  });
  isi.querySelector('[data-aksi="pakai-sewa"]').addEventListener("click", () =>
    app.ubah("sda.sewa_pakai", { kode: a.kode }).then((r) => {
      toast("Harga " + a.nama + " = " + rp(r.harga) + " per " + a.satuan + " (" + r.sumber + ").");
      ulang();
    }, abaikan),
  );
  isi.querySelector('[data-aksi="reset-sewa"]').addEventListener("click", () =>
    app.ubah("sda.sewa_simpan", { kode: a.kode, param: Object.fromEntries(PARAM.map(([k]) => [k, null])) }).then(ulang, abaikan),
  );
}

function opsiAlat(daftar, terpilih) {
  const ada = daftar.some((x) => x.kode === terpilih);
  return (
    daftar
      .map((x) => {
        const harga = Number(x.harga) > 0 ? rp(x.harga) + "/" + x.satuan : "belum berharga";
        // Library equipment joins the project's base prices when its result is used.
        const asal = x.dari_pustaka ? " · dari pustaka" : "";
        return `<option value="${esc(x.kode)}"${x.kode === terpilih ? " selected" : ""}>${esc(x.kode + " " + x.nama + " · " + harga + asal)}</option>`;
      })
      .join("") + (ada ? "" : `<option value="${esc(terpilih)}" selected>${esc(terpilih + " (tidak ada di proyek)")}</option>`)
  );
}

async function gambarLokasi(app, area, isi) {
  const d = await app.baca("sda.bahanlokasi_daftar");
  const daftar = d.bahan ?? [];
  if (!daftar.length) return kosong(app, isi, "Belum ada bahan bersatuan m³ di harga dasar proyek. Tambahkan pekerjaan dari AHSP dulu.");
  const m = daftar.find((x) => x.kode === bahan) ?? daftar[0];
  bahan = m.kode;
  const h = m.hasil ?? {};
  const e = m.isian ?? {};
  const kotak = (d.isian ?? [])
    .map(([k, label]) => {
      const wajib = WAJIB_LOKASI.has(k);
      return kotakAngka(k, label, e[k] ?? 0, wajib);
    })
    .join("");
  const dua = (x) => angTetap(x, 2);
  isi.innerHTML =
    `<div class="alat-rab"><label>Bahan <select id="sdaBahan">${daftar
      .map((x) => `<option value="${esc(x.kode)}"${x.kode === m.kode ? " selected" : ""}>${esc(x.kode + " " + x.nama)}</option>`)
      .join("")}</select></label><span class="hint">${hargaSekarang(m)}</span></div>` +
    (h.kurang?.length ? peringatan("Wajib diisi: " + h.kurang.join(", ") + ".") : "") +
    `<div class="alat-rab"><label>Excavator pemuat <select data-alat="exc">${opsiAlat(d.alat ?? [], h.exc)}</select></label>` +
    `<label>Dump truck <select data-alat="dt">${opsiAlat(d.alat ?? [], h.dt)}</select></label></div>` +
    `<div class="grid-sda" id="sdaIsian">${kotak}</div>` +
    `<table class="tabel tabel-sda"><thead><tr><th>Uraian</th><th>Rumus</th><th class="angka">Nilai</th></tr></thead><tbody>` +
    barisTabel("Produksi excavator Q₁", "V × Fb × Fa × 60 ÷ (Ts₁ × Fv)", dua(h.Q1) + " m³/jam") +
    barisTabel("Biaya muat Rp₁", "sewa " + rp(h.sewa_exc) + "/jam ÷ Q₁", rp(h.Rp1)) +
    barisTabel("Isi bak dump truck V", "min(C ÷ BiL; volume bak)", dua(h.V) + " m³") +
    barisTabel(
      "Waktu siklus Ts₂",
      "L ÷ v₁ × 60 + L ÷ v₂ × 60 + V ÷ Q₁ × 60 + T₄ = " + [h.T1, h.T2, h.T3, e.T4].map(dua).join(" + "),
      dua(h.Ts2) + " menit",
    ) +
    barisTabel("Produksi dump truck Q₂", "V × Fa × 60 ÷ Ts₂", angTetap(h.Q2, 3) + " m³/jam") +
    barisTabel("Biaya angkut Rp₂", "sewa " + rp(h.sewa_dt) + "/jam ÷ Q₂", rp(h.Rp2)) +
    barisTabel("Biaya muat + angkut", "Rp₁ + Rp₂", rp(h.angkut), true) +
    barisTabel("<b>Harga di lokasi</b>", "harga di sumber + Rp₁ + Rp₂ + biaya lain", rp(h.lokasi), true) +
    `</tbody></table>` +
    `<div class="p-tombol"><button type="button" class="btn utama" data-aksi="pakai-lokasi"${h.kurang?.length ? " disabled" : ""}>${esc(
      "Pakai " + rp(h.lokasi) + "/" + m.satuan + " sebagai harga " + m.nama,
    )}</button><button type="button" class="btn" data-aksi="reset-lokasi">Kembali ke isian bawaan</button></div>`;
  panel(app, "Harga bahan di lokasi", rp(h.lokasi), "per " + m.satuan + " · " + m.kode, CATATAN_LOKASI);

  const ulang = () => gambar(app, area).catch(abaikan);
  const simpan = (isian) => app.ubah("sda.bahanlokasi_simpan", { kode: m.kode, isian }).then(ulang, abaikan);
  $("#sdaBahan", isi).addEventListener("change", (ev) => {
    bahan = ev.target.value;
    ulang();
  });
  isi.querySelectorAll("[data-alat]").forEach((s) => s.addEventListener("change", () => simpan({ [s.dataset.alat]: s.value })));
  $("#sdaIsian", isi).addEventListener("change", (ev) => {
    const k = ev.target.dataset?.kunci;
    if (k) simpan({ [k]: angkaKotak(ev.target.value) });
  });
  isi.querySelector('[data-aksi="pakai-lokasi"]').addEventListener("click", () =>
    app.ubah("sda.bahanlokasi_pakai", { kode: m.kode }).then((r) => {
      toast("Harga " + m.nama + " = " + rp(r.harga) + " per " + m.satuan + ".");
      ulang();
    }, abaikan),
  );
  isi.querySelector('[data-aksi="reset-lokasi"]').addEventListener("click", () => {
    const semua = Object.fromEntries((d.isian ?? []).map(([k]) => [k, null]));
    simpan({ ...semua, exc: null, dt: null });
  });
}

function gambar(app, area) {
  return gambarKerangka(
    area,
    "Alat & bahan di lokasi",
    TABS,
    tab,
    (t) => (tab = t),
    () => gambar(app, area),
    (isi) => (tab === "lok" ? gambarLokasi(app, area, isi) : gambarSewa(app, area, isi)),
  );
}

export async function tampil(area, app, opsi = {}) {
  if (opsi.tab === "sewa" || opsi.tab === "lok") tab = opsi.tab;
  kirimKetikanTerjaga(area);
  await gambar(app, area);
}
