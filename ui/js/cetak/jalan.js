// The road-works attachments of the printable document: cross-sections and
// the mass diagram, mobilisation, material price at site, equipment
// productivity and hourly rental. Each builder answers null when its data is
// missing; every figure is the engine's, only the mobilisation group sums are
// added up here from the printed rows.
import { angTetap, satuanTampil } from "../util.js";
import { svgMassa } from "../layar/bm/penampang.js";
import { esc, teks, daftar, angka, qty, rpC, tabel, baris, catatan } from "./bantu.js";

const hurufUrut = (i) => String.fromCharCode(65 + i);
const d2 = (x) => angTetap(angka(x), 2);
const ada = (x) => x !== null && x !== undefined && x !== "";

// ---------------------------------------------------------------- cross-sections

// The mass diagram is the cross-section screen's own drawing.
function satuPenampang(p) {
  const stasiun = daftar(p.penampang);
  const awal = teks(stasiun[0]?.sta_teks);
  const akhir = teks(stasiun[stasiun.length - 1]?.sta_teks);
  const r = daftar(p.ruas).map((s) =>
    baris([
      { t: s.teks, k: "utuh" },
      { n: d2(s.panjang) },
      { n: `${d2(s.a_galian)} / ${d2(s.b_galian)}` },
      { n: d2(s.galian) },
      { n: `${d2(s.a_timbunan)} / ${d2(s.b_timbunan)}` },
      { n: d2(s.timbunan) },
      { n: d2(s.kumulatif) },
    ]),
  );
  r.push(baris([{ t: "Jumlah" }, { n: d2(p.panjang) }, { t: "" }, { n: d2(p.galian) }, { t: "" }, { n: d2(p.timbunan) }, { t: "" }], "total"));
  const seimbang = daftar(p.seimbang);
  let cat =
    `Luas galian = luas di atas garis rencana, luas timbunan = luas di bawahnya, dari ${qty(p.titik, 0)} titik ukur pada ${stasiun.length} stasiun. ` +
    `Volume = (A1 + A2) ÷ 2 × jarak. Ordinat massa = Σ galian − Σ timbunan × faktor ${qty(p.faktor, 3)}.`;
  if (seimbang.length) cat += ` Titik seimbang: STA ${seimbang.map((s) => teks(s.teks)).join(", ")}.`;
  if (angka(p.pinjam) > 0) cat += ` Kekurangan tanah yang harus didatangkan: ${d2(p.pinjam)} m³.`;
  else if (angka(p.buang) > 0) cat += ` Kelebihan galian: ${d2(p.buang)} m³.`;
  return (
    `<div class="blok-penampang"><h3 class="sub">${esc(`${teks(p.nama)}: STA ${awal} – ${akhir} (${d2(p.panjang)} m)`)}</h3>` +
    tabel(
      [["Ruas STA", "", "26mm"], ["Jarak (m)", "angka", "15mm"], ["Luas galian A1 / A2 (m²)", "angka"], ["Vol. galian (m³)", "angka", "20mm"],
        ["Luas timbunan A1 / A2 (m²)", "angka"], ["Vol. timbunan (m³)", "angka", "20mm"], ["Ordinat massa (m³)", "angka", "22mm"]],
      r,
      "rapat",
    ) +
    `<div class="massa">${svgMassa(p)}</div>` +
    catatan(esc(cat)) +
    `</div>`
  );
}

export function penampang(d) {
  const daftarRuas = daftar(d.penampang).filter((p) => p && typeof p === "object");
  if (!daftarRuas.length) return null;
  return { judul: "Perhitungan penampang dan STA (galian & timbunan)", html: daftarRuas.map(satuPenampang).join("") };
}

// ---------------------------------------------------------------- mobilisation

export function mobilisasi(d) {
  const m = d.mobilisasi;
  const semua = daftar(m?.baris);
  if (!semua.length) return null;
  const r = [];
  daftar(m.kelompok).forEach((nama, k) => {
    const isi = semua.filter((x) => angka(x.k) === k);
    const jumlah = isi.reduce((a, x) => a + angka(x.volume) * angka(x.harga), 0);
    r.push(baris([{ t: hurufUrut(k) }, { t: nama, span: 4 }, { n: rpC(jumlah) }], "pita"));
    isi.forEach((x, i) =>
      r.push(baris([{ t: i + 1 }, { t: x.uraian }, { t: satuanTampil(x.satuan) }, { n: qty(x.volume) }, { n: rpC(x.harga) }, { n: rpC(angka(x.volume) * angka(x.harga)) }])),
    );
  });
  r.push(baris([{ t: "" }, { t: "Total biaya mobilisasi (sebelum biaya umum dan keuntungan)", span: 4 }, { n: rpC(m.total) }], "total"));
  return {
    judul: "Rincian biaya mobilisasi (mata pembayaran 1.2)",
    html:
      tabel([["No", "", "9mm"], ["Uraian"], ["Satuan", "", "14mm"], ["Volume", "angka", "16mm"], ["Harga satuan (Rp)", "angka", "26mm"], ["Jumlah (Rp)", "angka", "28mm"]], r) +
      catatan(
        "Mengacu contoh analisa A.1 Lampiran V AHSP Bidang Bina Marga. Total ini menjadi harga komponen LS.1.2 pada analisa mata pembayaran 1.2; " +
          "biaya umum dan keuntungan ditambahkan di analisa tersebut.",
      ),
  };
}

// ---------------------------------------------------------------- material at site

function satuBahanLokasi(b, i) {
  const p = b.p ?? {};
  const pemuat = b.pemuat && typeof b.pemuat === "object" ? b.pemuat : null;
  const truk = b.truk ?? {};
  const sq = teks(b.satuan_q);
  const grup = (t) => baris([{ t, span: 4 }], "grup");
  const r = [
    grup("I. Asumsi"),
    baris([{ t: `Harga ${teks(b.nama)} di sumber/quarry` }, { t: "q" }, { t: `per ${satuanTampil(b.satuan)}` }, { n: rpC(p.q) }]),
    baris([{ t: "Jarak sumber ke lokasi pekerjaan" }, { t: "L" }, { n: `${qty(p.L, 2)} km` }, { t: "" }]),
    baris([{ t: "Berat isi gembur" }, { t: "D" }, { n: `${angTetap(angka(p.D), 3)} t/m³` }, { t: "" }]),
  ];
  if (pemuat) r.push(baris([{ t: `Sewa ${teks(pemuat.nama)}` }, { t: pemuat.kode }, { n: "1 jam" }, { n: rpC(pemuat.harga) }]));
  r.push(baris([{ t: `Sewa ${teks(truk.nama)}` }, { t: truk.kode }, { n: "1 jam" }, { n: rpC(truk.harga) }]));
  r.push(grup("II. Perhitungan"));
  if (pemuat) {
    r.push(
      baris([{ t: `a. Pemuatan dengan ${teks(pemuat.nama)}: kapasitas bucket` }, { t: "V" }, { n: `${qty(p.V1, 2)} m³` }, { t: "" }]),
      baris([{ t: "Faktor bucket" }, { t: "Fb" }, { n: qty(p.Fb, 2) }, { t: "" }]),
      baris([{ t: "Faktor efisiensi" }, { t: "Fa" }, { n: qty(p.Fa1, 2) }, { t: "" }]),
      baris([{ t: "Waktu siklus" }, { t: "Ts" }, { n: `${qty(p.Ts1, 2)} menit` }, { t: "" }]),
      baris([{ t: "Produksi Q₁ = V × Fb × Fa × 60 ÷ Ts" }, { t: "Q₁" }, { n: `${qty(pemuat.Q, 3)} ${sq}` }, { t: "" }]),
      baris([{ t: "Biaya muat Rp₁ = sewa pemuat ÷ Q₁" }, { t: "Rp₁" }, { t: "" }, { n: rpC(b.Rp1) }]),
    );
  } else r.push(baris([{ t: "a. Pemuatan tanpa alat: waktu muat per rit" }, { t: "Tm" }, { n: `${qty(p.Tm, 2)} menit` }, { t: "" }]));
  r.push(
    baris([{ t: `b. Pengangkutan dengan ${teks(truk.nama)}: volume bak V = C ÷ D (C = ${qty(p.C, 2)} ton)` }, { t: "V" }, { n: `${qty(truk.V, 3)} m³` }, { t: "" }]),
    baris([
      { t: `Waktu siklus Ts = muat + L ÷ v₁ + L ÷ v₂ + T₄ (v₁ = ${qty(p.v1, 2)} km/jam, v₂ = ${qty(p.v2, 2)} km/jam, T₄ = ${qty(p.T4, 2)} menit)` },
      { t: "Ts" },
      { n: `${qty(truk.Ts, 2)} menit` },
      { t: "" },
    ]),
    baris([{ t: `Produksi Q₂ = V × Fa × 60 ÷ Ts${sq === "ton/jam" ? " × D" : ""} (Fa = ${qty(p.Fa2, 2)})` }, { t: "Q₂" }, { n: `${qty(truk.Q, 3)} ${sq}` }, { t: "" }]),
    baris([{ t: "Biaya angkut Rp₂ = sewa dump truck ÷ Q₂" }, { t: "Rp₂" }, { t: "" }, { n: rpC(b.Rp2) }]),
  );
  if (angka(b.Rp3) > 0) r.push(baris([{ t: `c. Biaya lain${teks(p.ket3) ? ": " + teks(p.ket3) : ""}` }, { t: "Rp₃" }, { t: "" }, { n: rpC(b.Rp3) }]));
  r.push(baris([{ t: `Harga ${teks(b.nama)} di lokasi pekerjaan`, span: 3 }, { n: rpC(b.harga) }], "total"));
  return (
    `<div class="blok-ahsp"><div class="ahsp-kepala">${esc(`${i + 1}. ${teks(b.kode)} ${teks(b.nama)} — per ${satuanTampil(b.satuan)}`)}</div>` +
    tabel([["Uraian"], ["Kode", "", "14mm"], ["Nilai", "angka", "30mm"], ["Rp", "angka", "26mm"]], r, "rapat8") +
    `</div>`
  );
}

export function bahanlokasi(d) {
  const b = daftar(d.bahanlokasi);
  if (!b.length) return null;
  return {
    judul: "Analisa harga satuan dasar bahan di lokasi pekerjaan",
    html:
      b.map(satuBahanLokasi).join("") +
      catatan(
        "Harga di lokasi = harga di sumber + biaya muat + biaya angkut + biaya lain; sewa alat per jam dari harga dasar. " +
          "Hasilnya menjadi harga dasar bahan pada setiap analisa yang memakainya.",
      ),
  };
}

// ---------------------------------------------------------------- productivity

const baris4 = (label, nilai) => `<div>${esc(`${teks(label)} = ${qty(nilai, 4)}`)}</div>`;

export function produktivitas(d) {
  const a = daftar(d.produktivitas);
  if (!a.length) return null;
  const r = a.map((x) => {
    const alat = `${teks(x.alat)} ${teks(x.nama_alat)}`.trim() + (angka(x.dipakai) > 0 ? "" : " · belum dipakai di RAB");
    const pembanding =
      x.jenis !== "um" && teks(x.acuan) ? `<div><i>${esc("Pembanding rumus: dengan isian bawaan menghasilkan contoh " + teks(x.acuan))}</i></div>` : "";
    return baris([
      { t: x.kode },
      { html: `${esc(teks(x.uraian))}<div class="kecil">${esc(alat)}</div>` },
      { html: daftar(x.isian).map((i) => baris4(i[1], i[2])).join("") },
      { html: esc(teks(x.rumus)) + pembanding },
      { n: `${qty(x.Q, 3)} ${satuanTampil(x.satuan)}/jam` },
      { html: daftar(x.koef).map((k) => `<div>${esc(`${teks(k.kode)}: ${qty(k.koef, 5)} jam`)}</div>`).join(""), k: "angka" },
    ]);
  });
  return {
    judul: "Analisa produktivitas alat (dasar koefisien AHSP sendiri)",
    html:
      tabel([["Analisa", "", "16mm"], ["Uraian / alat", "", "32mm"], ["Isian"], ["Rumus", "", "36mm"], ["Q per jam", "angka", "20mm"], ["Koefisien per satuan", "angka", "26mm"]], r, "rapat8") +
      catatan(
        "Koefisien alat = 1 ÷ Q jam per satuan; pekerja dan mandor = jumlah orang per alat ÷ Q. " +
          "Contoh pada Lampiran V AHSP Bidang Bina Marga bersifat informatif; koefisien dihitung ulang dari kondisi lapangan.",
      ),
  };
}

// ---------------------------------------------------------------- hourly rental

const BARIS_PARAM = [
  ["Harga alat (B), Rp", "B", rpC],
  ["Umur ekonomis (A), tahun", "A", (x) => qty(x, 2)],
  ["Jam kerja per tahun (W)", "W", (x) => qty(x, 0)],
  ["Tenaga mesin (Pw), HP", "Pw", (x) => qty(x, 2)],
  ["Harga bahan bakar, Rp/liter", "Ms", rpC],
];
const BARIS_HASIL = [
  ["Pengembalian modal (E)", "E"],
  ["Asuransi (F)", "F"],
  ["Biaya pasti (G = E + F)", "G"],
  ["Bahan bakar (H)", "H"],
  ["Pelumas (I)", "I"],
  ["Bengkel (J)", "J"],
  ["Perawatan dan perbaikan (K)", "K"],
  ["Operator (L)", "L"],
  ["Pembantu operator (M)", "M"],
  ["Biaya operasi (P)", "P"],
];

export function sewa(d) {
  const alat = daftar(d.sewa);
  if (!alat.length) return null;
  const lebar = Math.max(22, 120 / alat.length);
  const sel = (f, ambil) => alat.map((a) => ({ n: ada(ambil(a)) ? f(ambil(a)) : "" }));
  const r = [
    ...BARIS_PARAM.map(([label, k, f]) => baris([{ t: label }, ...sel(f, (a) => a.param?.[k])])),
    ...BARIS_HASIL.map(([label, k]) => baris([{ t: label }, ...sel(rpC, (a) => a.hasil?.[k])], k === "G" || k === "P" ? "subtotal" : "")),
    baris([{ t: "Biaya sewa alat per jam (S = G + P)" }, ...sel(rpC, (a) => a.hasil?.S)], "total"),
  ];
  const residu = qty(alat[0].param?.C, 2);
  return {
    judul: "Analisa biaya sewa alat per jam",
    html:
      tabel([["Uraian"], ...alat.map((a) => [`${teks(a.kode)} ${teks(a.nama)}`, "angka", `${lebar.toFixed(1)}mm`])], r, "rapat8") +
      catatan(
        esc(
          "Rumus Lampiran I AHSP Bidang Bina Marga: faktor pengembalian modal D = i(1+i)^A ÷ ((1+i)^A − 1); " +
            `E = (B − C) × D ÷ W dengan nilai sisa C = ${residu}% × B; F = 0,002 × B ÷ W. ` +
            "Hanya alat yang harga dasarnya berasal dari analisa ini yang dicantumkan.",
        ),
      ),
  };
}
