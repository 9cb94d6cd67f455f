// The content sections of the printable document, one builder per document
// key. A builder answers null when its data is missing, so the section is
// skipped and takes no number. Figures come from the engine and are only
// formatted; the only sums made here are the group sums of the printed rows.
import { angTetap, dalamBagian, koefTampil, ringkasPendahulu, rpSatuan, rpSen, satuanTampil } from "../util.js";
import { periode, bobotBagianPeriode, svgKurvaS, f2, tglPanjang, tglPendek, tanggalSelesai } from "../kurva-s.js";
import { htmlNaskah } from "../layar/rks.js";
import { labelCatatan } from "../layar/komponen.js";
import { esc, teks, daftar, angka, qty, rpC, pctC, bagiPersen, kodeCetak, bobotSeratus, catatanBobot, labelBiaya, tabel, tabelPanjang, baris, catatan, blokTtd, dataJalan } from "./bantu.js";

const kecil = (t) => teks(t).toLocaleLowerCase("id-ID");
export const KELOMPOK = [
  ["A", "Upah tenaga kerja"],
  ["B", "Bahan"],
  ["C", "Peralatan"],
];
const jenisKomponen = (k) => (k?.jenis === "A" ? "A" : k?.jenis === "C" ? "C" : "B");
const hurufUrut = (i) => String.fromCharCode(65 + i);
const noItem = (no) => {
  const t = teks(no);
  const i = t.lastIndexOf(".");
  return i >= 0 ? t.slice(i + 1) : t;
};

// Amounts are printed in whole rupiah, and every printed total is the sum
// of the printed amounts above it, so the paper checks by hand. The engine
// computes the estimate that way (an item in whole rupiah, a section the sum
// of its items, "Jumlah" the sum of the sections, PPN the whole-rupiah share
// of it), and the screen and the workbook show the same figures: they are
// printed as they come. Only the schedule's groups are summed here.
const bulat = (x) => Math.round(angka(x)) || 0;
const jumlahBaris = (daftarBaris) => daftarBaris.reduce((s, x) => s + bulat(x.jumlah), 0);

// A computed volume (a cross-section, a formula) is printed with up to six
// decimals, so that the printed volume × the printed price gives the amount.
const DESIMAL_VOLUME_CETAK = 6;
const volumeCetak = (v) => Math.round(angka(v) * 10 ** DESIMAL_VOLUME_CETAK) / 10 ** DESIMAL_VOLUME_CETAK;

function jumlahCetak(d) {
  const r = d.rab ?? {};
  return { bagian: daftar(r.bagian), sub: angka(r.sub), ppn: r.ppn, total: r.total, dibulatkan: r.dibulatkan, ppn_persen: r.ppn_persen };
}

function penutupRab(t, bobot) {
  return [
    baris([{ t: "" }, { t: "Jumlah" }, { n: rpC(t.sub) }, { n: bobot }], "subtotal"),
    baris([{ t: "" }, { t: `PPN ${qty(t.ppn_persen, 2)}%` }, { n: rpC(t.ppn) }, { t: "" }]),
    baris([{ t: "" }, { t: "Jumlah total" }, { n: rpC(t.total) }, { t: "" }], "subtotal"),
    baris([{ t: "" }, { t: "Dibulatkan" }, { n: rpC(t.dibulatkan) }, { t: "" }], "total"),
  ];
}

function catatanRab(d) {
  const r = d.rab ?? {};
  let h = `<p class="terbilang">Terbilang: <i>${esc(teks(r.terbilang))}</i></p>`;
  const n = angka(r.belum_berharga);
  if (n > 0)
    h += catatan(
      `<b>*) Harga satuan belum lengkap</b>: ${n} pekerjaan memakai komponen yang harga dasarnya masih Rp 0 atau kosong, ` +
        `sehingga jumlahnya terlalu rendah. Lengkapi harga dasar sebelum dokumen dipakai.`,
    );
  const j = dataJalan(d);
  const bagian = [];
  if (j.panjang > 0) bagian.push(`Panjang efektif ${angTetap(j.panjang, 3)} km`);
  if (j.hari > 0) bagian.push(`waktu pelaksanaan ${j.hari} hari kalender`);
  if (bagian.length) h += catatan(esc(bagian.join("; ") + "."));
  return h + blokTtd(d, { kanan: true });
}

const bagianRab = (d) => daftar(d.rab?.bagian);

export function rekap(d) {
  const t = jumlahCetak(d);
  const sub = t.sub;
  const bobot = sub === 0 ? [] : t.bagian.map((x) => bobotSeratus((angka(x.jumlah) / sub) * 100));
  const b = t.bagian.map((x, i) =>
    baris([{ t: x.no }, { t: x.nama }, { n: rpC(x.jumlah) }, { n: sub === 0 ? "" : pctC(bobot[i] / 100) }]),
  );
  const jumlahBobot = sub === 0 ? "" : pctC(bobot.reduce((a, x) => a + x, 0) / 100);
  const cat = catatanBobot(bobot);
  return {
    judul: "Rekapitulasi " + kecil(d.judul?.istilah),
    html:
      tabel([["No", "", "10mm"], ["Uraian pekerjaan"], ["Jumlah harga (Rp)", "angka", "38mm"], ["Bobot", "angka", "20mm"]], [
        ...b,
        ...penutupRab(t, jumlahBobot),
      ]) +
      (cat ? catatan(esc(cat)) : "") +
      catatanRab(d),
  };
}

export function rab(d) {
  const istilah = teks(d.judul?.istilah);
  const r = [];
  const t = jumlahCetak(d);
  for (const b of t.bagian) {
    r.push(baris([{ t: b.no }, { t: b.nama, span: 6 }], "pita"));
    for (const it of daftar(b.item)) {
      const volume = volumeCetak(it.volume);
      r.push(
        baris([
          { t: noItem(it.no) },
          { t: it.uraian },
          { t: teks(it.kode) || labelBiaya(it.jenis_biaya) },
          { t: satuanTampil(it.satuan) },
          { n: qty(volume, DESIMAL_VOLUME_CETAK) },
          { n: (it.lengkap === false ? "*) " : "") + rpSatuan(it.hs, volume, it.jumlah) },
          { n: rpC(it.jumlah) },
        ]),
      );
    }
    r.push(baris([{ t: "" }, { t: "Jumlah " + teks(b.nama), span: 5 }, { n: rpC(b.jumlah) }], "subtotal"));
  }
  const tutup = (label, nilai, kelas = "subtotal") => baris([{ t: "" }, { t: label, span: 5 }, { n: rpC(nilai) }], kelas);
  r.push(tutup("Jumlah", t.sub), tutup(`PPN ${qty(t.ppn_persen, 2)}%`, t.ppn, ""), tutup("Jumlah total", t.total), tutup("Dibulatkan", t.dibulatkan, "total"));
  return {
    judul: istilah === "Rencana Anggaran Biaya" ? "Rincian anggaran biaya" : "Rincian " + kecil(istilah),
    html:
      tabel(
        [["No", "", "9mm"], ["Uraian pekerjaan"], ["Kode", "", "20mm"], ["Sat.", "", "12mm"], ["Volume", "angka", "18mm"],
          ["Harga satuan (Rp)", "angka", "26mm"], ["Jumlah harga (Rp)", "angka", "28mm"]],
        r,
      ) + catatanRab(d),
  };
}

export function smkk(d) {
  const s = d.smkk;
  if (!s || typeof s !== "object") return null;
  const r = [];
  const risiko = teks(s.risiko);
  daftar(s.komponen).forEach((k, i) => {
    r.push(baris([{ t: hurufUrut(i) }, { t: `${i + 1}. ${teks(k.nama)}`, span: 4 }, { n: rpC(k.jumlah) }], "pita"));
    const isi = daftar(k.baris);
    if (!isi.length) {
      const tidakWajib = risiko === "kecil" && (i === 3 || i === 7) ? " (tidak wajib untuk risiko kecil)" : "";
      r.push(baris([{ t: "" }, { t: `Tidak dianggarkan${tidakWajib}.`, span: 5 }]));
    }
    isi.forEach((x, j) =>
      r.push(baris([{ t: j + 1 }, { t: x.uraian }, { t: satuanTampil(x.satuan) }, { n: qty(x.volume) }, { n: rpC(x.harga) }, { n: rpC(x.jumlah) }])),
    );
  });
  r.push(baris([{ t: "" }, { t: "Total biaya penerapan SMKK", span: 4 }, { n: rpC(s.total) }], "total"));
  return {
    judul: "Rincian biaya penerapan SMKK",
    html:
      tabel([["No", "", "9mm"], ["Uraian kegiatan"], ["Satuan", "", "16mm"], ["Kuantitas", "angka", "18mm"], ["Harga satuan (Rp)", "angka", "26mm"], ["Jumlah harga (Rp)", "angka", "28mm"]], r) +
      catatan(
        esc(
          `Tingkat risiko: ${risiko || "-"}. Biaya mengikuti 9 komponen SE Dirjen Bina Konstruksi Nomor 47/SE/Dk/2026 Lampiran III, ` +
            `tanpa biaya umum dan keuntungan, dan dicantumkan terpisah dalam rincian anggaran.`,
        ),
      ),
  };
}

export function volume(d) {
  const v = daftar(d.volume);
  if (!v.length) return null;
  const r = [];
  for (const b of v) {
    r.push(baris([{ t: `${teks(b.no)}. ${teks(b.nama)}`, span: 7 }], "pita"));
    for (const it of daftar(b.item)) {
      r.push(baris([{ t: `${teks(it.no)} ${teks(it.uraian)} (${satuanTampil(it.satuan)})`, span: 7 }], "grup"));
      for (const x of daftar(it.baris)) {
        const rumus = x.rumus && typeof x.rumus === "object" ? teks(x.rumus.info) : "";
        const ukuran = rumus ? [{ t: rumus, span: 3 }] : [{ n: qty(x.p) }, { n: qty(x.l) }, { n: qty(x.t) }];
        r.push(baris([{ t: x.uraian }, { n: qty(x.jumlah) }, ...ukuran, { n: qty(x.hasil) }, { t: teks(x.ket_tampil) || teks(x.ket) }]));
      }
      r.push(baris([{ t: "Volume " + teks(it.uraian), span: 5 }, { n: qty(it.volume) }, { t: satuanTampil(it.satuan) }], "subtotal"));
    }
  }
  return {
    judul: "Perhitungan volume (back-up volume)",
    html:
      tabel([["Uraian / lokasi"], ["Banyaknya", "angka", "16mm"], ["Panjang", "angka", "16mm"], ["Lebar", "angka", "16mm"], ["Tinggi / tebal", "angka", "18mm"], ["Volume", "angka", "20mm"], ["Keterangan", "", "30mm"]], r) +
      catatan("Volume = banyaknya × panjang × lebar × tinggi; ukuran yang kosong tidak dikalikan, atau banyaknya × hasil rumus bentuk. Banyaknya negatif mengurangi."),
  };
}

export function hsp(d) {
  const a = daftar(d.analisa);
  let sendiri = false;
  let belum = false;
  const r = a.map((x, i) => {
    const own = teks(x.sumber) !== "pupr";
    const kurang = daftar(x.komponen).some((k) => !(angka(k.harga) > 0));
    sendiri ||= own;
    belum ||= kurang;
    return baris([{ t: i + 1 }, { t: x.kode }, { t: teks(x.uraian) + (own ? " *)" : "") }, { t: satuanTampil(x.satuan) }, { n: (kurang ? "**) " : "") + rpSatuan(x.hs) }]);
  });
  let cat = `Harga satuan sudah termasuk biaya umum dan keuntungan ${qty(d.proyek?.oh, 2)}% dan belum termasuk PPN. Pustaka: ${esc(teks(d.proyek?.pustaka))}.`;
  if (sendiri) cat += " *) analisa sendiri.";
  if (belum) cat += " **) belum lengkap: ada komponen berharga Rp 0 di harga dasar.";
  return {
    judul: "Daftar harga satuan pekerjaan",
    html: tabel([["No", "", "9mm"], ["Kode", "", "24mm"], ["Uraian pekerjaan"], ["Satuan", "", "14mm"], ["Harga satuan (Rp)", "angka", "30mm"]], r) + catatan(cat),
  };
}

function catatanTanpaHarga(tanpa) {
  const rinci = tanpa.map((k, i) => `(${i + 1}) ${esc(teks(k.nama))}: ${esc(teks(k.alasan_tanpa_harga) || "harga dasar masih Rp 0.")}`);
  return `<b>Komponen belum berharga</b>, dihitung Rp 0: ` + rinci.join(" ");
}

export function ahsp(d) {
  const blok = daftar(d.analisa).map((a) => {
    const r = [];
    const tanpa = [];
    let no = 0;
    for (const [huruf, nama] of KELOMPOK) {
      r.push(baris([{ t: huruf }, { t: nama, span: 5 }], "grup"));
      let jumlah = 0;
      for (const k of daftar(a.komponen).filter((k) => jenisKomponen(k) === huruf)) {
        jumlah += angka(k.jumlah);
        // An unpriced component is numbered in its price cell; the note under the table says why.
        let harga = rpSatuan(k.harga);
        if (k.tanpa_harga || !(angka(k.harga) > 0)) {
          tanpa.push(k);
          harga = `(${tanpa.length}) ${harga}`;
        }
        r.push(baris([{ t: ++no }, { t: k.nama }, { t: satuanTampil(k.satuan) }, { n: koefTampil(k.koef) }, { n: harga }, { n: rpSen(k.jumlah) }]));
      }
      r.push(baris([{ t: "" }, { t: "Jumlah " + kecil(nama), span: 4 }, { n: rpSen(jumlah) }], "subtotal"));
    }
    const bulat = angka(a.rhs) > 0 ? `, dibulatkan ${rpC(a.rhs)}` : "";
    r.push(baris([{ t: "D" }, { t: "Jumlah (A + B + C)", span: 4 }, { n: rpSen(a.dasar) }], "subtotal"));
    r.push(baris([{ t: "E" }, { t: `Biaya umum dan keuntungan ${qty(a.oh_persen, 2)}% × D`, span: 4 }, { n: rpSen(a.oh) }]));
    r.push(baris([{ t: "F" }, { t: "Harga satuan pekerjaan (D + E)" + bulat, span: 4 }, { n: rpSen(a.hs) }], "total"));
    const kepala =
      `<div class="ahsp-kepala">${esc(`${teks(a.kode)} — ${teks(a.uraian)} (per 1 ${satuanTampil(a.satuan)})`)}` +
      `${teks(a.sumber) !== "pupr" ? " · analisa sendiri" : ""}</div>`;
    return (
      `<div class="blok-ahsp">${kepala}` +
      tabel([["No", "", "9mm"], ["Uraian"], ["Satuan", "", "14mm"], ["Koefisien", "angka", "20mm"], ["Harga satuan (Rp)", "angka", "26mm"], ["Jumlah (Rp)", "angka", "26mm"]], r) +
      (teks(a.catatan) ? catatan(labelCatatan(a) + ": " + esc(a.catatan)) : "") +
      (tanpa.length ? catatan(catatanTanpaHarga(tanpa)) : "") +
      `</div>`
    );
  });
  return { judul: "Analisa harga satuan pekerjaan", html: blok.join("") };
}

function sumberHarga(h) {
  const s = teks(h.sumber);
  if (!h.otomatis) return s;
  if (s.startsWith("Harga perkiraan")) return "Harga perkiraan × IKK (bukan harga acuan)";
  if (s.startsWith("Harga contoh Lampiran IV")) return "Contoh Lampiran IV A.4 × IKK";
  return "Harga acuan × IKK";
}

export function harga(d) {
  const dipakai = daftar(d.harga).filter((h) => angka(h.dipakai) > 0);
  const r = [];
  let no = 0;
  for (const [huruf, nama] of KELOMPOK) {
    const isi = dipakai.filter((h) => jenisKomponen(h) === huruf);
    if (!isi.length) continue;
    r.push(baris([{ t: huruf }, { t: nama, span: 5 }], "grup"));
    for (const h of isi) r.push(baris([{ t: ++no }, { t: kodeCetak(h.kode) }, { t: h.nama }, { t: satuanTampil(h.satuan) }, { n: rpSatuan(h.harga) }, { t: sumberHarga(h) }]));
  }
  let cat = "";
  const ikk = d.ikk_efektif;
  if (typeof ikk === "number") {
    const contoh = dipakai.some((h) => teks(h.sumber).startsWith("Harga contoh Lampiran IV"));
    cat +=
      `Indeks kemahalan konstruksi (IKK BPS) ${esc(teks(d.proyek?.lokasi))}: ${angTetap(ikk, 2)}. ` +
      (contoh
        ? "Harga contoh Lampiran IV SE 47/2026 (A.4, Kota Bandung) × IKK lokasi ÷ IKK Kota Bandung"
        : "Harga acuan × IKK ÷ 100") +
      ", dibulatkan ke ratusan. ";
  }
  if (dipakai.some((h) => h.otomatis && teks(h.sumber).startsWith("Harga perkiraan")))
    cat += "Harga perkiraan berasal dari daftar komoditas umum; ganti dengan SSH/HSPK atau survei harga. ";
  cat += "Hanya komponen yang dipakai dalam analisa.";
  return {
    judul: "Daftar harga dasar upah, bahan, dan alat",
    html: tabel([["No", "", "9mm"], ["Kode", "", "18mm"], ["Uraian"], ["Satuan", "", "14mm"], ["Harga (Rp)", "angka", "24mm"], ["Sumber", "", "44mm"]], r) + catatan(cat),
  };
}

const JENIS_SUMBER = { ssh: "SSH", hspk: "HSPK", survei: "Survei toko", pasar: "Harga pasar", jurnal: "Jurnal harga", lain: "Lainnya" };

// The source rows the component's price comes from: none once the price was
// typed over by hand; with a chosen source among several, that one alone.
function barisDipakai(k) {
  const berharga = daftar(k.baris).filter((x) => x.dipakai !== false && angka(x.harga) > 0);
  if (k.sesuai === false) return new Set();
  if (k.cara === "pilih" && berharga.length > 1) return new Set([berharga.find((x) => x.id === k.pilih_id) ?? berharga[0]]);
  return new Set(berharga);
}

// A source's date as the sources screen stores it (TTTT-BB-HH) reads "9 Nov 2026"; other text as typed.
const tanggalSumber = (t) => tglPendek(t, true) || teks(t);

export function sumber(d, g) {
  const s = daftar(d.sumber);
  if (!s.length) return null;
  const r = [];
  const foto = [];
  for (const k of s) {
    r.push(baris([{ t: `${kodeCetak(k.kode)} · ${teks(k.nama)} (per ${satuanTampil(k.satuan)})`, span: 6 }], "grup"));
    const dipakai = barisDipakai(k);
    for (const x of daftar(k.baris)) {
      const pakai = dipakai.has(x);
      r.push(
        baris(
          [{ t: JENIS_SUMBER[x.jenis] ?? teks(x.jenis) }, { t: x.nama }, { t: tanggalSumber(x.tanggal) }, { n: rpC(x.harga) }, { t: pakai ? "ya" : "tidak" }, { t: x.bukti }],
          pakai ? "" : "coret",
        ),
      );
      const slot = g.slot(x.gambar, "bukti");
      if (slot)
        foto.push(
          `<figure>${slot}<figcaption>${esc(`${kodeCetak(k.kode)} ${teks(k.nama)} — ${teks(x.nama)}${teks(x.tanggal) ? ", " + tanggalSumber(x.tanggal) : ""}`)}</figcaption></figure>`,
        );
    }
    r.push(baris([{ t: "Harga dasar dipakai: " + teks(k.sumber), span: 3 }, { n: rpC(k.harga) }, { t: "", span: 2 }], "subtotal"));
  }
  return {
    judul: "Sumber harga dasar dan bukti",
    html:
      tabel([["Jenis sumber", "", "22mm"], ["Toko / dokumen"], ["Tanggal", "", "20mm"], ["Harga (Rp)", "angka", "24mm"], ["Dipakai", "", "14mm"], ["Bukti / keterangan", "", "40mm"]], r) +
      (foto.length ? `<h3 class="sub">Foto bukti harga</h3><div class="foto-bukti">${foto.join("")}</div>` : "") +
      catatan("Komponen lain memakai harga acuan × IKK atau isian penyusun."),
  };
}

// A requirement line as printed: the price with its cents, the quantity to
// the decimals of its column, and the value taken from the printed quantity,
// so every line checks by hand. The column takes the most decimals (3 to 6)
// any of its lines needs to time its price to the engine's value, so that
// one column reads alike.
const DESIMAL_KEBUTUHAN_MIN = 3;
const DESIMAL_KEBUTUHAN_MAKS = 6;
const bulatKe = (x, d) => Math.round(x * 10 ** d) / 10 ** d;
function desimalBaris(x) {
  const harga = bulatKe(angka(x.harga), 2);
  const sasaran = Math.round(angka(x.jumlah) * harga);
  let desimal = DESIMAL_KEBUTUHAN_MIN;
  while (desimal < DESIMAL_KEBUTUHAN_MAKS && Math.round(bulatKe(angka(x.jumlah), desimal) * harga) !== sasaran) desimal++;
  return desimal;
}
export const desimalKebutuhan = (komponen) => Math.max(DESIMAL_KEBUTUHAN_MIN, ...daftar(komponen).map(desimalBaris));
export function barisKebutuhan(x, desimal) {
  const harga = bulatKe(angka(x.harga), 2);
  const jumlah = bulatKe(angka(x.jumlah), desimal);
  return { jumlah, desimal, harga, nilai: Math.round(jumlah * harga) || 0 };
}
export const hargaCetak = (h) => (Number.isInteger(h) ? rpC(h) : rpSen(h));

// The most the estimate's rounding can part it from the requirements: each
// analysis line, its overhead and its unit price to the cent (times the
// volume), and each amount to the rupiah.
function batasPembulatanRab(d) {
  const komponen = new Map(daftar(d.analisa).map((a) => [a.kode, daftar(a.komponen).length]));
  let batas = 0;
  for (const b of daftar(d.rab?.bagian))
    for (const it of daftar(b.item))
      batas += 0.5 + (it.manual ? 0 : Math.abs(angka(it.volume)) * 0.005 * ((komponen.get(it.kode) ?? 0) + 2));
  return batas;
}

// How the page's total stands to the estimate's "Jumlah": equal, or the
// difference named, and put down to rounding only where it is that small.
// The requirements screen says it in the same words.
export function kaitanRab(d, jumlah) {
  const rab = angka(d.rab?.sub);
  const selisih = jumlah - rab;
  if (selisih === 0) return { selisih, teks: "Jumlah ini sama dengan Jumlah RAB (sebelum PPN)." };
  let t = `Jumlah ini ${selisih > 0 ? "lebih besar" : "lebih kecil"} Rp ${rpC(Math.abs(selisih))} dari Jumlah RAB (sebelum PPN) Rp ${rpC(rab)}`;
  t += Math.abs(selisih) <= batasPembulatanRab(d)
    ? ": RAB membulatkan tiap baris analisa dan harga satuan ke sen dan jumlah harga tiap pekerjaan ke rupiah, sedangkan di sini kebutuhan seluruh pekerjaan dijumlahkan lebih dahulu lalu dikalikan harga dasar."
    : ".";
  return { selisih, teks: t };
}

// The requirements' totals as the page prints them: each line's value as
// printed, the overhead and the lump sums to the rupiah. The requirements
// screen shows the same figures.
export function jumlahKebutuhan(k) {
  const desimal = desimalKebutuhan(k?.komponen);
  const dasar = daftar(k?.komponen).reduce((a, x) => a + barisKebutuhan(x, desimal).nilai, 0);
  const oh = Math.round((dasar * angka(k?.oh_persen)) / 100) || 0;
  const bebas = Math.round(angka(k?.nilai_bebas)) || 0;
  return { dasar, oh, bebas, jumlah: dasar + oh + bebas };
}

export function kebutuhan(d) {
  const k = d.kebutuhan;
  if (!k || typeof k !== "object") return null;
  const r = [];
  const desimal = desimalKebutuhan(k.komponen);
  for (const [huruf, nama] of KELOMPOK) {
    const isi = daftar(k.komponen).filter((x) => jenisKomponen(x) === huruf);
    if (!isi.length) continue;
    r.push(baris([{ t: huruf }, { t: nama, span: 5 }], "grup"));
    let jml = 0;
    for (const x of isi) {
      const c = barisKebutuhan(x, desimal);
      jml += c.nilai;
      r.push(baris([{ t: kodeCetak(x.kode) }, { t: x.nama }, { t: satuanTampil(x.satuan) }, { n: angTetap(c.jumlah, c.desimal) }, { n: hargaCetak(c.harga) }, { n: rpC(c.nilai) }]));
    }
    r.push(baris([{ t: "" }, { t: "Jumlah " + kecil(nama), span: 4 }, { n: rpC(jml) }], "subtotal"));
  }
  const { dasar, oh, bebas, jumlah } = jumlahKebutuhan(k);
  const rab = kaitanRab(d, jumlah);
  r.push(baris([{ t: "" }, { t: "Jumlah upah, bahan, dan alat", span: 4 }, { n: rpC(dasar) }], "subtotal"));
  r.push(baris([{ t: "" }, { t: `Biaya umum dan keuntungan ${qty(k.oh_persen, 2)}%`, span: 4 }, { n: rpC(oh) }]));
  if (bebas !== 0) r.push(baris([{ t: "" }, { t: "Item lumsum (tanpa rincian komponen)", span: 4 }, { n: rpC(bebas) }]));
  r.push(baris([{ t: "" }, { t: "Jumlah (sebelum PPN)", span: 4 }, { n: rpC(jumlah) }], "total"));
  if (rab.selisih !== 0) {
    r.push(baris([{ t: "" }, { t: "Jumlah RAB (sebelum PPN)", span: 4 }, { n: rpC(angka(d.rab?.sub)) }]));
    r.push(baris([{ t: "" }, { t: "Selisih terhadap RAB", span: 4 }, { n: rpC(rab.selisih) }]));
  }
  return {
    judul: "Kebutuhan tenaga kerja, bahan, dan alat",
    html:
      tabel([["Kode", "", "18mm"], ["Uraian"], ["Satuan", "", "14mm"], ["Jumlah kebutuhan", "angka", "26mm"], ["Harga satuan (Rp)", "angka", "26mm"], ["Nilai (Rp)", "angka", "28mm"]], r) +
      catatan(
        esc(
          "Kebutuhan = koefisien AHSP × volume pekerjaan, dijumlahkan untuk seluruh pekerjaan; nilai = kebutuhan yang tercetak × harga satuan, dibulatkan ke rupiah. " +
            rab.teks,
        ),
      ),
  };
}

const MINGGU_MINGGUAN_MAKS = 26;

export function tenaga(d) {
  const t = d.tenaga;
  const n = Math.trunc(angka(t?.minggu));
  const jenis = daftar(t?.tenaga);
  if (!n || !jenis.length) return null;
  const bulanan = n > MINGGU_MINGGUAN_MAKS;
  const per = bulanan ? Math.ceil(n / 4) : n;
  const lebar = Math.min(7, 170 / per);
  const kolom = (v) => {
    const a = daftar(v);
    const hasil = [];
    for (let i = 0; i < per; i++) hasil.push(bulanan ? Math.max(0, ...a.slice(i * 4, i * 4 + 4).map(angka)) : angka(a[i]));
    return hasil;
  };
  const sel = (x) => ({ n: x ? qty(x, 0) : "" });
  const r = jenis.map((x) => baris([{ t: x.nama }, { n: qty(x.oh, 1) }, { n: qty(x.puncak, 0), k: "tebal" }, ...kolom(x.orang).map(sel)]));
  r.push(baris([{ t: "Jumlah orang per hari" }, { n: qty(t.oh_total, 1) }, { n: qty(t.puncak, 0) }, ...kolom(t.total).map(sel)], "total"));
  const kepala = [["Jenis tenaga", "", "40mm"], ["Jumlah (OH)", "angka", "16mm"], ["Puncak", "angka", "12mm"]];
  for (let i = 0; i < per; i++) kepala.push([bulanan ? `Bln ${i + 1}` : String(i + 1), "angka", lebar + "mm"]);
  let cat = bulanan ? "Dicetak per bulan (4 minggu): tiap kolom memuat angka orang per hari terbesar dari mingguannya. " : "";
  cat += `Angka mingguan adalah orang per hari (orang-hari seminggu ÷ ${qty(t.hari_kerja, 0)} hari kerja, dibulatkan ke atas per jenis tenaga). `;
  cat += `Puncak ${qty(t.puncak, 0)} orang pada minggu ke-${qty(angka(t.minggu_puncak) + 1, 0)}.`;
  if (angka(t.oh_belum_dijadwal) > 0) cat += ` Pekerjaan yang belum dijadwalkan (${qty(t.oh_belum_dijadwal, 1)} OH) tidak ikut dihitung.`;
  return {
    judul: bulanan ? "Kebutuhan tenaga kerja per bulan" : "Kebutuhan tenaga kerja per minggu",
    kelas: "ls",
    html: tabel(kepala, r, "rapat") + catatan(esc(cat)),
  };
}

export function belanja(d) {
  const b = d.belanja;
  if (!b || typeof b !== "object") return null;
  const r = [];
  for (const k of daftar(b.golongan)) {
    r.push(baris([{ t: k.nama, span: 6 }], "grup"));
    for (const x of daftar(k.baris)) {
      if (x.tidak_dibeli) continue;
      if (x.dari_lokasi) {
        r.push(baris([{ t: x.nama }, { t: "–" }, { t: "dari lokasi" }, { t: "–" }, { t: "–" }, { t: "" }]));
        continue;
      }
      const susut = angka(x.susut) > 0 ? ` (+${qty(x.susut, 2)}%)` : "";
      r.push(
        baris([
          { t: teks(x.nama_kustom) || x.nama },
          { t: `${qty(x.kebutuhan, 3)} ${satuanTampil(x.satuan)}${susut}` },
          { n: qty(x.jumlah_beli, 2), k: "tebal" },
          { html: `${esc(satuanTampil(teks(x.satuan_beli)))}${teks(x.ket) ? `<div class="kecil">${esc(x.ket)}</div>` : ""}` },
          // The price the cost was multiplied with, cents and all.
          { n: hargaCetak(angka(x.harga_beli)) },
          { n: rpC(x.biaya) },
        ]),
      );
    }
  }
  r.push(baris([{ t: "Total perkiraan belanja material", span: 5 }, { n: rpC(b.total) }], "total"));
  return {
    judul: "Daftar belanja material",
    html:
      tabel([["Uraian material"], ["Kebutuhan", "", "30mm"], ["Jumlah beli", "angka", "18mm"], ["Satuan beli", "", "24mm"], ["Harga per satuan beli (Rp)", "angka", "26mm"], ["Perkiraan biaya (Rp)", "angka", "28mm"]], r) +
      catatan("Jumlah beli dibulatkan ke atas ke satuan beli; harga per satuan beli = isi × harga dasar. Daftar ini tidak mengubah anggaran."),
  };
}

// ---------------------------------------------------------------- schedule

function ukuranKertas(d) {
  return d.atur?.kertas === "f4" ? { pendek: 215, panjang: 330 } : { pendek: 210, panjang: 297 };
}

// The item's weight per period: the engine's own weekly weights when it gives
// them (a calendar spreads work unevenly, so the first week's weight times the
// weeks would not add up to the item's weight), else its weekly weight spread
// evenly. Weeks of an item count from 1, the period columns from 0.
function bobotPeriode(it, P, n) {
  if (it.bobot_minggu && typeof it.bobot_minggu === "object") return P.jumlahRentang(it.bobot_minggu);
  const per = angka(it.per_minggu);
  const awal = Math.trunc(angka(it.mulai)) - 1;
  const durasi = Math.trunc(angka(it.durasi));
  return P.kolom.map((k) => {
    let s = 0;
    for (let w = Math.max(k.dari, awal); w <= Math.min(k.sampai, awal + durasi - 1, n - 1); w++) s += per;
    return s;
  });
}

// The schedule's amount and weight columns are widened to their contents; the period columns keep their share.
const KOLOM_ANGKA_JADWAL = [2, 3];

// The schedule's own start, end and length beside the contract's time, each
// in its own unit: the table may be wider than the work (the contract's weeks).
function kalimatWaktu(d, j, T, items) {
  const akhir = Math.max(0, ...items.map((x) => angka(x.mulai) + angka(x.durasi) - 1));
  const hariKontrak = angka(j.hari_kalender_kontrak) || angka(d.jalan?.hari_kalender);
  const mingguKontrak = angka(j.waktu_minggu);
  const kontrak = hariKontrak > 0 ? `${hariKontrak} hari kalender` : mingguKontrak > 0 ? `${mingguKontrak} minggu` : "";
  return `Mulai pelaksanaan ${tglPanjang(T[0][0])}, selesai ${tglPanjang(tanggalSelesai(j))} (jadwal ${akhir} minggu)` +
    (kontrak ? `; waktu pelaksanaan kontrak ${kontrak}.` : ".");
}

// Period columns wide enough for "100,00" in bold at the schedule's figure
// size with the cell's padding; more columns than the paper holds at that
// width are printed in parts, each again with the descriptions.
const HURUF_JADWAL = 6.5; // pt
const LEBAR_PERIODE_MIN = 10.5; // mm
const LEBAR_PERIODE_MAKS = 14;
// A landscape page's side margins, and No, Bobot and the least description width.
const RUANG_TEPI_LS = 20;
const LEBAR_TETAP_JADWAL = 9 + 11 + 60;
const LEBAR_JUMLAH_JADWAL = 22;
// An amount's width in the table's 7pt figures: a digit, a dot, and the cell's padding.
const MM_DIGIT_7PT = 1.4;
const MM_TITIK_7PT = 0.7;
const PADDING_SEL = 3;
function lebarAngkaMm(t) {
  const s = teks(t);
  let w = PADDING_SEL;
  for (const c of s) w += /[.,]/.test(c) ? MM_TITIK_7PT : MM_DIGIT_7PT;
  return s ? w : 0;
}

// The period columns as parts [first, end), each at most what `ruang` mm
// holds; a part ends at a month's end where one falls in its latter half.
function potongPeriode(P, ruang) {
  const jumlah = P.kolom.length;
  const maks = Math.max(1, Math.floor(ruang / LEBAR_PERIODE_MIN));
  if (jumlah <= maks) return [[0, jumlah]];
  const batasBulan = new Set();
  let x = 0;
  for (const g of P.grup) batasBulan.add((x += g.span));
  const bagianKolom = [];
  for (let a = 0; a < jumlah; ) {
    let z = Math.min(jumlah, a + maks);
    if (z < jumlah) for (let k = z; k > a + maks / 2; k--) if (batasBulan.has(k)) { z = k; break; }
    bagianKolom.push([a, z]);
    a = z;
  }
  return bagianKolom;
}

function judulPotongan(P, a, z, k, semua) {
  const satuan = P.bulanan ? "bulan" : "minggu";
  const minggu = P.bulanan ? ` (minggu ${P.kolom[a].dari + 1}–${P.kolom[z - 1].sampai + 1})` : "";
  return `Bagian ${k + 1} dari ${semua}: ${satuan} ${a + 1}–${z}${minggu}`;
}

// A month heading as wide as it may be: "Februari 2027", "Feb 2027", "Feb";
// "Bulan ke-2", "Bln 2", "2".
function labelBulan(label, mm) {
  const t = teks(label);
  const muat = (x) => Array.from(x).length * MM_DIGIT_7PT * (HURUF_JADWAL / 7) + PADDING_SEL <= mm;
  const ke = /^Bulan ke-(\d+)$/.exec(t);
  const calon = ke ? [t, `Bln ${ke[1]}`, ke[1]] : [t, t.slice(0, 3) + t.slice(t.indexOf(" ")), t.slice(0, 3)];
  return calon.find(muat) ?? calon[calon.length - 1];
}

// The heading rows of the period columns [a, z): month groups cut to them
// and the weeks by their number in the whole schedule, or the months.
function kepalaJadwal(P, a, z, lebar) {
  const rs = P.bulanan ? 1 : 2;
  const depan = `<th rowspan="${rs}" style="width:9mm">No</th><th rowspan="${rs}">Uraian pekerjaan</th>` +
    `<th rowspan="${rs}" class="angka" style="width:22mm">Jumlah harga (Rp)</th><th rowspan="${rs}" class="angka" style="width:11mm">Bobot (%)</th>`;
  const kolom = P.kolom.slice(a, z);
  if (P.bulanan)
    return `<tr>${depan}${kolom.map((k) => `<th style="width:${lebar}mm">${esc(k.label)}<div class="kecil">${esc(k.sub)}</div></th>`).join("")}</tr>`;
  let grup = "";
  let x = 0;
  for (const g of P.grup) {
    const span = Math.min(x + g.span, z) - Math.max(x, a);
    if (span > 0) grup += `<th colspan="${span}">${esc(labelBulan(g.label, span * lebar))}</th>`;
    x += g.span;
  }
  return `<tr>${depan}${grup}</tr><tr>${kolom.map((k, i) => `<th style="width:${lebar}mm">${a + i + 1}</th>`).join("")}</tr>`;
}

export function jadwal(d) {
  const j = d.jadwal ?? {};
  const n = Math.trunc(angka(j.jumlah_minggu));
  const items = daftar(j.item);
  if (!n || !items.length)
    return [{ id: "jadwal", judul: "Jadwal pelaksanaan", kelas: "ls", html: "<p>Jadwal belum disusun.</p>" }, ...durasi(j)];
  const bulanan = n > MINGGU_MINGGUAN_MAKS;
  const P = periode(j, bulanan);
  // An item's and a section's weight are their own shares rounded, as on the
  // recap, and an item's periods add up to its printed weight.
  const bobot = items.map((x) => bobotSeratus(x.bobot));
  const subJadwal = angka(j.sub) || jumlahBaris(items);
  const bobotPita = [];
  const isiPeriode = items.map((it) => bobotPeriode(it, P, n));
  const selBobot = items.map((it, i) => bagiPersen(isiPeriode[i], bobot[i] / 100));
  const persen = (h) => f2(h / 100);
  // Rows as their leading cells and their period cells, cut into pages below.
  const r = [];
  let kini;
  // Sections by id: two sections may share a name and still are two rows.
  // Their period figures are the S-curve page's, adding up to the plan row.
  const bagianJadwal = new Map(daftar(j.bagian).map((b, k) => [b.id, k]));
  const periodeBagian = bobotBagianPeriode(j, P);
  const jumlahKolom = (kunci) => periodeBagian[bagianJadwal.get(kunci)] ?? P.kolom.map(() => 0);
  items.forEach((it, i) => {
    if (it.bagian_id !== kini) {
      kini = it.bagian_id;
      const b = daftar(j.bagian)[bagianJadwal.get(kini)];
      const isi = items.map((x, k) => k).filter((k) => items[k].bagian_id === kini);
      const jml = isi.length ? jumlahBaris(isi.map((k) => items[k])) : bulat(b?.jumlah);
      const bobotB = subJadwal === 0 ? 0 : bobotSeratus((jml / subJadwal) * 100);
      bobotPita.push(bobotB);
      r.push({ kelas: "pita-jadwal", depan: [{ t: "" }, { t: it.bagian }, { n: rpC(jml) }, { n: persen(bobotB) }],
        periode: jumlahKolom(kini).map((x) => ({ n: persen(x), k: "bobot-bagian" })) });
    }
    // Weeks without work are bare cells: most of a long schedule's cells.
    // A period whose share prints below a hundredth keeps its bar without a "0,00".
    const sel = isiPeriode[i].map((x, k) => (x > 1e-9 ? { n: selBobot[i][k] ? angTetap(selBobot[i][k] / 100, 2) : "", k: "isi" } : ""));
    r.push({ kelas: "", depan: [{ t: noItem(it.no) }, { t: it.uraian }, { n: rpC(it.jumlah) }, { n: persen(bobot[i]) }], periode: sel });
  });
  // The plan's own lines are the schedule's, as the S-curve, the screen and
  // the workbook show them: summing the rounded item weights drifted to 100,03.
  // Four leading cells as every other row, so the figures take the period columns' size.
  const rencana = (label) => [{ t: "" }, { t: label }, { t: "" }, { t: "" }];
  r.push({ kelas: "subtotal", depan: rencana(bulanan ? "Rencana bobot per bulan (%)" : "Rencana bobot per minggu (%)"),
    periode: P.jumlah(j.minggu).map((x) => ({ n: f2(x) })) });
  r.push({ kelas: "subtotal", depan: rencana("Rencana bobot kumulatif (%)"), periode: P.kumulatif.map((x) => ({ n: angTetap(x, 2) })) });
  r.push({ kelas: "total", depan: [{ t: "" }, { t: "Jumlah" }, { n: rpC(jumlahBaris(items)) }, { n: persen(bobot.reduce((a, x) => a + x, 0)) }], kosong: true });
  const lebarJumlah = Math.max(LEBAR_JUMLAH_JADWAL, ...r.map((x) => lebarAngkaMm(x.depan[2]?.n)));
  const ruang = ukuranKertas(d).panjang - RUANG_TEPI_LS - LEBAR_TETAP_JADWAL - lebarJumlah;
  const bagianKolom = potongPeriode(P, ruang);
  const T = daftar(j.minggu_tanggal);
  const awal = T.length ? `<p class="kecil">${esc(kalimatWaktu(d, j, T, items))}</p>` : "";
  let cat = "Bobot = jumlah harga pekerjaan ÷ jumlah sebelum PPN × 100%, dibagi rata sepanjang durasinya. " +
    `Bobot bagian per ${bulanan ? "bulan" : "minggu"} = rencana ${bulanan ? "bulan" : "minggu"} itu dibagi ke bagian menurut bobotnya ` +
    "(sisa pembulatan ke bagian dengan sisa terbesar), sehingga bagian-bagian berjumlah rencana di bawahnya.";
  if (bulanan) cat += " Satu bulan = 4 minggu.";
  if (bagianKolom.length > 1) cat += ` Kolom ${bulanan ? "bulan" : "minggu"} dicetak dalam ${bagianKolom.length} bagian agar angkanya terbaca; uraian diulang di tiap bagian.`;
  if (angka(j.belum_dijadwal) > 0) cat += ` ${angka(j.belum_dijadwal)} pekerjaan belum dijadwalkan, sehingga kumulatif belum mencapai 100%.`;
  for (const c of [catatanBobot(bobot, "pekerjaan"), catatanBobot(bobotPita, "bagian")]) if (c) cat += " " + c;
  const tabelJadwal = bagianKolom.map(([a, z], k) => {
    const lebar = Math.floor(Math.min(LEBAR_PERIODE_MAKS, ruang / (z - a)) * 10) / 10;
    const baris1 = r.map((x) => baris([...x.depan, ...(x.kosong ? [{ t: "", span: z - a }] : x.periode.slice(a, z))], x.kelas));
    const judulBagian = bagianKolom.length > 1
      ? `<p class="kecil jadwal-bagian"${k ? ' style="break-before:page"' : ""}>${esc(judulPotongan(P, a, z, k, bagianKolom.length))}</p>`
      : "";
    return judulBagian + tabelPanjang("tb jadwal", `--huruf:${HURUF_JADWAL}pt`, kepalaJadwal(P, a, z, lebar), ["9mm", "", "22mm", "11mm", ...P.kolom.slice(a, z).map(() => `${lebar}mm`)], baris1, {
      judul: ["No", "Uraian pekerjaan", "Jumlah harga (Rp)", "Bobot (%)"],
      tetap: true,
      lebarkan: KOLOM_ANGKA_JADWAL,
    });
  });
  const html = awal + tabelJadwal.join("") + catatan(esc(cat));
  const hasil = [{ id: "jadwal", judul: "Jadwal pelaksanaan", kelas: "ls", html }];
  const { pendek, panjang } = ukuranKertas(d);
  const warna = getComputedStyleWarna(d);
  hasil.push({
    id: "kurva",
    judul: "Kurva S rencana",
    kelas: "ls",
    html: `<div class="kurva">${svgKurvaS(j, {
      bulanan,
      lebarMin: 1080,
      lebarNama: 250,
      huruf: 11,
      tinggi: Math.round(((pendek - 62) * 1080) / (panjang - 20)),
      warna: { garis: warna, batang: `color-mix(in srgb, ${warna} 26%, white)`, teks: "#2b333d", grid: "#dfe3e8", kuat: "#8d97a2", latar: "#f2f4f7" },
    }).svg}</div>`,
  });
  return [...hasil, ...durasi(j)];
}

// ---------------------------------------------------------------- durations

const h1 = (x) => qty(x, 1);
const tglHariBulan = (t) => {
  const m = /^\d{4}-(\d{2})-(\d{2})$/.exec(teks(t));
  return m ? `${Number(m[2])}/${Number(m[1])}` : "";
};

// The basis of one item's duration, as lines of HTML: lines broken inside
// the cell rather than a box per line, hundreds of pages of them.
const baris2 = (x) => `${x}<br>`;
const teksKecil = (html) => `<span class="kecil">${html}</span>`;

function dasarDurasi(r) {
  const tenaga = daftar(r.tenaga);
  let h;
  if (r.cara === "hitung") {
    const baris = [
      ...tenaga.filter((t) => t.inti).map((t) => `${teks(t.nama)} ${qty(t.koef, 3)} → ${h1(t.oh)} OH, ${qty(t.per_regu, 1)} org`),
      ...daftar(r.alat)
        .filter((a) => a.dihitung)
        .map((a) => `${teks(a.nama)} ${qty(a.koef, 3)} → ${h1(a.jumlah)} jam${angka(a.unit) > 1 ? `, ${qty(a.unit, 0)} unit` : ""} = ${h1(a.hari)} hari`),
    ].map((x) => baris2(esc(x)));
    h = baris.join("") + (teks(r.penentu) ? baris2(`ditentukan oleh <i>${esc(teks(r.penentu))}</i>`) : "");
  } else if (r.cara === "ikut") h = baris2("mengikuti rentang pekerjaan campuran beraspal");
  else if (r.cara === "isi") {
    const perlu = tenaga.map((t) => `${teks(t.nama)} ${h1(t.orang_hari)} org/hari`).join(", ");
    h = baris2(esc("diisi" + (perlu ? "; perlu " + perlu : "")));
  } else return "sepanjang proyek";
  const pb = ringkasPendahulu(teks(r.pendahulu_bawaan));
  const setelah = teks(r.pendahulu)
    ? "setelah " + ringkasPendahulu(teks(r.pendahulu))
    : `${pb ? "setelah " + pb : "mulai di awal"} (${teks(r.bawaan_alasan) || "bawaan"})`;
  return h + teksKecil(esc(setelah));
}

function durasi(j) {
  const m = j.metode;
  const items = daftar(j.item).filter((it) => it?.durasi_rinci && typeof it.durasi_rinci === "object");
  if (!m || typeof m !== "object" || m.galat || !items.length) return [];
  const r = [];
  let kini;
  for (const it of items) {
    if (it.bagian_id !== kini) {
      kini = it.bagian_id;
      r.push(baris([{ t: it.bagian, span: 8 }], "pita"));
    }
    const x = it.durasi_rinci;
    const sepanjang = !["hitung", "ikut", "isi"].includes(x.cara);
    const tgl = tglHariBulan(x.tgl_mulai) && tglHariBulan(x.tgl_selesai) ? `${tglHariBulan(x.tgl_mulai)}–${tglHariBulan(x.tgl_selesai)}` : "";
    r.push(
      baris([
        { t: noItem(it.no) },
        { t: it.uraian },
        { n: `${qty(it.volume)} ${satuanTampil(it.satuan)}`.trim() },
        { html: dasarDurasi(x) },
        { n: x.cara === "hitung" ? qty(x.regu, 0) : "–" },
        { n: h1(x.hari) },
        { html: esc(`${h1(x.es)}–${h1(x.ef)}`) + (tgl ? "<br>" + teksKecil(esc(tgl)) : ""), k: "angka" },
        sepanjang ? { t: "" } : x.kritis ? { html: "<b>kritis</b>", k: "angka" } : { n: h1(x.float) },
      ]),
    );
  }
  const hk = angka(j.hari_kerja) || 6;
  let cat =
    "Durasi dihitung = orang-hari ÷ (orang per regu × jumlah regu) dari tenaga terbesar, dibulatkan ke atas; " +
    "hari alat = jam alat ÷ (7 jam × unit per regu); yang lebih besar antara hari tenaga dan hari alat menentukan. " +
    "Durasi yang diisi dipakai apa adanya. Urutan mengikuti jalur kritis dengan pendahulu bawaan per bagian. " +
    `Total ${h1(m.total_hari)} hari kerja (${qty(m.total_minggu, 0)} minggu, ${qty(hk, 0)} hari kerja per minggu).`;
  const kal = m.kalender;
  if (kal && typeof kal === "object" && kal.pakai) {
    const libur = daftar(kal.libur).filter((l) => l.hari_kerja).length;
    cat += ` Kalender dipakai: ${libur} hari libur nasional dan cuti bersama pada hari kerja dilewati.`;
    const tanpa = daftar(kal.tahun_tanpa_data);
    if (tanpa.length) cat += ` Tahun tanpa data hari libur: ${tanpa.join(", ")}.`;
  }
  return [
    {
      id: "durasi",
      judul: "Perhitungan durasi pekerjaan",
      html:
        tabel(
          [["No", "", "8mm"], ["Uraian pekerjaan", "", "34mm"], ["Volume", "angka", "18mm"], ["Dasar durasi (tenaga/alat, koefisien, orang-hari/jam alat, per regu)"],
            ["Regu", "angka", "10mm"], ["Durasi (hari)", "angka", "13mm"], ["Hari ke-", "angka", "18mm"], ["Float (hari)", "angka", "12mm"]],
          r,
          "rapat8",
        ) + catatan(esc(cat)),
    },
  ];
}

const WARNA_UTAMA = { biru: "#1f3a5f", hijau: "#1e5b3a", marun: "#6d1a2a", hitam: "#23272e", teal: "#0f5f59", grafit: "#3d4651", terakota: "#9a3f1f", langit: "#1f6fae" };
function getComputedStyleWarna(d) {
  return WARNA_UTAMA[d.atur?.warna] ?? WARNA_UTAMA.biru;
}
export { WARNA_UTAMA };

// ---------------------------------------------------------------- revisions, notes, clauses

function selisihRp(x) {
  const v = angka(x);
  if (Math.abs(v) < 0.5) return "0";
  return (v < 0 ? "−" : "+") + rpC(Math.abs(v));
}

const panah = (a, b, f) => (a === undefined || a === null || b === undefined || b === null || Math.abs(angka(a) - angka(b)) <= 1e-9 ? f(b ?? a) : `${f(a)} → ${f(b)}`);

export function perbandingan(d) {
  const b = d.banding;
  if (!b || typeof b !== "object") return null;
  const ring = b.ringkas ?? {};
  const persen = angka(b.persen);
  const info =
    `<table class="lp-info"><tr><td>Semula</td><td>${esc(`${teks(b.dari?.label)} — Rp ${rpC(b.dari?.dibulatkan)}`)}</td></tr>` +
    `<tr><td>Menjadi</td><td>${esc(`${teks(b.ke?.label)} — Rp ${rpC(b.ke?.dibulatkan)}`)}</td></tr>` +
    `<tr><td>Selisih</td><td>${esc(`${selisihRp(b.selisih)} (${persen >= 0 ? "+" : ""}${qty(persen, 2)}%); ${angka(ring.ubah)} pekerjaan berubah, ${angka(ring.tambah)} baru, ${angka(ring.hapus)} dihapus`)}</td></tr></table>`;
  const r = [];
  for (const s of daftar(b.bagian)) {
    r.push(baris([{ t: `${teks(s.no)} ${teks(s.nama)}`, span: 4 }, { n: s.dari === null || s.dari === undefined ? "–" : rpC(s.dari) }, { n: s.ke === null || s.ke === undefined ? "–" : rpC(s.ke) }, { n: selisihRp(s.selisih) }], "pita"));
    for (const it of daftar(b.item).filter((x) => x.status !== "sama" && dalamBagian(x, s))) {
      const sebab = daftar(it.sebab).map((x) => (x === "pekerjaan baru" ? "baru" : x)).join(", ");
      r.push(
        baris([
          { html: `${esc(`${teks(it.no)} ${teks(it.uraian)}`)}<div class="kecil">${esc(sebab)}</div>` },
          { t: satuanTampil(it.satuan) },
          { n: panah(it.vol_dari, it.vol_ke, (v) => qty(v)) },
          { n: panah(it.hs_dari, it.hs_ke, rpC) },
          { n: it.status === "tambah" ? "–" : rpC(it.j_dari) },
          { n: it.status === "hapus" ? "–" : rpC(it.j_ke) },
          { n: selisihRp(it.selisih) },
        ]),
      );
    }
  }
  r.push(baris([{ t: "Jumlah total termasuk PPN, dibulatkan", span: 4 }, { n: rpC(b.dari?.dibulatkan) }, { n: rpC(b.ke?.dibulatkan) }, { n: selisihRp(b.selisih) }], "total"));
  let harga = "";
  if (daftar(b.harga).length)
    harga =
      `<h3 class="sub">Harga dasar yang berubah</h3>` +
      tabel([["Kode", "", "18mm"], ["Komponen"], ["Sat.", "", "12mm"], ["Semula (Rp)", "angka", "26mm"], ["Menjadi (Rp)", "angka", "26mm"]],
        daftar(b.harga).map((h) => baris([{ t: kodeCetak(h.kode) }, { t: h.nama }, { t: satuanTampil(h.satuan) }, { n: rpC(h.dari) }, { n: rpC(h.ke) }])), "w80");
  return {
    judul: "Perbandingan revisi",
    html:
      info +
      tabel([["Bagian / pekerjaan"], ["Sat.", "", "12mm"], ["Volume", "angka", "22mm"], ["Harga satuan (Rp)", "angka", "30mm"], ["Semula (Rp)", "angka", "24mm"], ["Menjadi (Rp)", "angka", "24mm"], ["Selisih (Rp)", "angka", "22mm"]], r) +
      harga +
      catatan("Hanya pekerjaan yang berubah yang dirinci; jumlah per bagian mencakup seluruh pekerjaan."),
  };
}

const STATUS_KOREKSI = { terbuka: "Terbuka", diperbaiki: "Sudah diperbaiki", tidak_diubah: "Tidak diubah" };

export function koreksi(d) {
  const k = daftar(d.koreksi);
  if (!k.length) return null;
  const r = k.map((x, i) => {
    const umum = !x.item_id;
    const pekerjaan = umum
      ? "<i>Umum</i>"
      : esc(`${teks(x.no)} ${teks(x.uraian)}${x.item_dihapus ? " (dihapus)" : ""}`);
    const rev = x.revisi !== null && x.revisi !== undefined ? `Rev. ${x.revisi} · ` : "";
    return baris([
      { t: i + 1 },
      { html: `${pekerjaan}<div class="kecil">${esc(`${rev}${teks(x.oleh)} ${teks(x.tanggal)}`.trim())}</div>` },
      { t: x.isi },
      { t: x.tanggapan },
      { t: STATUS_KOREKSI[x.status] ?? teks(x.status) },
    ]);
  });
  return {
    judul: "Catatan koreksi dan tanggapan",
    html: tabel([["No", "", "9mm"], ["Pekerjaan", "", "44mm"], ["Catatan koreksi"], ["Tanggapan penyusun"], ["Status", "", "22mm"]], r) + blokTtd(d, { kanan: true }),
  };
}

export function rks(d) {
  const pasal = daftar(d.rks?.pasal);
  if (!pasal.length) return null;
  const isi = pasal.map((p, i) => {
    const item = daftar(p.item);
    return (
      `<div class="pasal"><h3 class="sub">${esc(`Pasal ${teks(p.nomor) || i + 1} ${teks(p.judul).toLocaleUpperCase("id-ID")}`)}</h3>` +
      htmlNaskah(teks(p.isi)) +
      (item.length ? `<p><b>Pekerjaan terkait dalam rincian anggaran:</b> ${esc(item.map((x) => `${teks(x.no)} ${teks(x.uraian)}`).join("; "))}.</p>` : "") +
      `</div>`
    );
  });
  return { judul: "Spesifikasi teknis", html: isi.join("") + blokTtd(d, { kanan: true }) };
}

export function tkdn(d) {
  const t = d.tkdn;
  if (!t || typeof t !== "object") return null;
  const r = [];
  let belum = 0;
  const kelompokJenis = (j) => (j === "A" ? "upah" : j === "C" ? "alat" : "bahan");
  for (const [kunci, nama] of [["upah", "Tenaga kerja"], ["bahan", "Bahan"], ["alat", "Peralatan"]]) {
    const g = t[kunci];
    if (!g || angka(g.nilai) === 0) continue;
    r.push(baris([{ t: nama, span: 3 }, { n: rpC(g.nilai) }, { n: pctC(g.persen) }, { n: rpC(g.kdn) }], "pita"));
    const komp = daftar(t.komponen)
      .filter((k) => kelompokJenis(k.jenis) === kunci)
      .sort((a, b) => angka(b.nilai) - angka(a.nilai));
    for (const k of komp) {
      const diisi = k.persen !== null && k.persen !== undefined;
      if (!diisi) belum++;
      r.push(
        baris([
          { t: kodeCetak(k.kode) },
          { html: `${esc(teks(k.nama))}<div class="kecil">${esc(teks(k.sumber))}</div>` },
          { t: satuanTampil(k.satuan) },
          { n: rpC(k.nilai) },
          diisi ? { n: pctC(k.persen) } : { html: "<i>belum</i>", k: "angka" },
          { n: diisi ? rpC((angka(k.nilai) * angka(k.persen)) / 100) : "0" },
        ]),
      );
    }
  }
  const bebas = daftar(t.bebas);
  if (bebas.length) {
    r.push(baris([{ t: "Pekerjaan harga borongan", span: 6 }], "pita"));
    for (const k of bebas) {
      const diisi = k.persen !== null && k.persen !== undefined;
      if (!diisi) belum++;
      r.push(
        baris([
          { t: k.no },
          { t: k.nama },
          { t: satuanTampil(k.satuan) },
          { n: rpC(k.nilai) },
          diisi ? { n: pctC(k.persen) } : { html: "<i>belum</i>", k: "angka" },
          { n: diisi ? rpC((angka(k.nilai) * angka(k.persen)) / 100) : "0" },
        ]),
      );
    }
  }
  r.push(baris([{ t: "Perkiraan TKDN gabungan", span: 3 }, { n: rpC(t.nilai) }, { n: pctC(t.persen) }, { n: rpC(t.kdn) }], "total"));
  return {
    judul: "Perkiraan tingkat komponen dalam negeri (TKDN)",
    html:
      tabel([["Kode", "", "18mm"], ["Komponen"], ["Sat.", "", "12mm"], ["Nilai (Rp)", "angka", "26mm"], ["TKDN", "angka", "16mm"], ["Nilai KDN (Rp)", "angka", "26mm"]], r) +
      catatan(
        esc(
          `Perkiraan perencanaan, bukan TKDN terverifikasi atau bersertifikat. TKDN gabungan = Σ (nilai komponen × % TKDN) ÷ Σ nilai komponen (Permenperin 35/2025). ` +
            `Nilai termasuk biaya umum dan keuntungan, belum termasuk PPN, berjumlah Rp ${rpC(t.nilai)}. Tenaga kerja dihitung dalam negeri kecuali dinyatakan lain. ` +
            `${belum} komponen belum diisi dan dihitung 0%.`,
        ),
      ) +
      blokTtd(d, { kanan: true }),
  };
}

export function mutu(d) {
  const m = d.mutu;
  const rows = daftar(m?.baris ?? m);
  if (!rows.length) return null;
  const r = rows.map((x, i) => {
    let frek;
    if (x.jumlah_tetap) frek = "ditetapkan penyusun";
    else if (!angka(x.per)) frek = "belum ditetapkan";
    else frek = `1 per ${qty(x.per)} ${satuanTampil(x.satuan_acuan)}`;
    return baris([
      { t: i + 1 },
      { t: `${teks(x.kode)} ${teks(x.uraian)}` },
      { t: x.volume === null || x.volume === undefined ? "" : `${qty(x.volume)} ${satuanTampil(x.satuan)}` },
      { html: `${esc(teks(x.uji))}<div class="kecil">${esc(teks(x.catatan))}</div>` },
      { html: esc(frek) + (x.perkiraan ? "<div><i>(perkiraan)</i></div>" : "") },
      { n: x.jumlah === null || x.jumlah === undefined ? "–" : qty(x.jumlah, 0) },
    ]);
  });
  return {
    judul: "Rencana pengujian mutu",
    html:
      tabel([["No", "", "9mm"], ["Pekerjaan"], ["Volume", "", "24mm"], ["Jenis pengujian"], ["Frekuensi", "", "30mm"], ["Jumlah uji", "angka", "16mm"]], r) +
      catatan(esc(`${teks(m?.catatan)} Jumlah uji = volume ÷ frekuensi, dibulatkan ke atas dan tidak kurang dari minimum, kecuali ditetapkan penyusun. (perkiraan) = frekuensi bawaan yang belum ditinjau.`.trim())),
  };
}

export function penyesuaian(d) {
  const p = d.penyesuaian;
  if (!p || typeof p !== "object") return null;
  const k4 = (x) => angTetap(angka(x), 4);
  const r = [baris([{ t: "a" }, { t: `Koefisien tetap: keuntungan dan biaya tidak langsung (overhead) ${qty(p.oh_persen ?? d.proyek?.oh, 2)}%` }, { t: "" }, { n: k4(p.a) }])];
  let jumlahK = angka(p.a);
  for (const k of daftar(p.baris)) {
    jumlahK += angka(k.koefisien);
    r.push(baris([{ t: k.simbol }, { t: k.kelompok }, { n: rpC(k.nilai) }, { n: k4(k.koefisien) }]));
  }
  r.push(baris([{ t: "" }, { t: "Jumlah" }, { n: rpC(p.dasar) }, { n: k4(jumlahK) }], "total"));
  let cat =
    "Hn = harga satuan pada bulan penyesuaian; Ho = harga satuan kontrak; Bn, Bo = indeks harga komponen pada bulan penyesuaian dan bulan penawaran. " +
    "Koefisien = porsi biaya dasar komponen × (1 − a); a (keuntungan dan biaya tidak langsung) tidak disesuaikan (Perpres 16/2018 jo. 12/2021 jo. 46/2025 Pasal 37 ayat (2) huruf c). " +
    "Penyesuaian hanya untuk kontrak harga satuan tahun jamak lebih dari 18 bulan, mulai bulan ke-13.";
  if (angka(p.tanpa_rincian) > 0) cat += ` Nilai pekerjaan tanpa rincian komponen: Rp ${rpC(p.tanpa_rincian)}.`;
  if (p.berlaku === false) cat += ` Waktu pelaksanaan proyek ${angTetap(angka(p.waktu_bulan), 1)} bulan (tidak lebih dari 18 bulan).`;
  return {
    judul: "Koefisien penyesuaian harga",
    html: `<p>${esc(teks(p.rumus))}</p>` + tabel([["Simbol", "", "14mm"], ["Komponen"], ["Nilai biaya dasar (Rp)", "angka", "32mm"], ["Koefisien", "angka", "20mm"]], r) + catatan(esc(cat)),
  };
}

export function boq(d) {
  const r = [];
  const s = d.smkk && typeof d.smkk === "object" ? d.smkk : null;
  const arsir = () => [{ t: "", k: "arsir" }, { t: "", k: "arsir" }];
  for (const b of bagianRab(d)) {
    if (b.smkk && s) {
      r.push(baris([{ t: b.no }, { t: `${teks(b.nama)} (Daftar 2: mata pembayaran biaya penerapan SMKK)`, span: 5 }], "pita"));
      for (const k of daftar(s.komponen)) {
        const isi = daftar(k.baris);
        if (!isi.length) continue;
        r.push(baris([{ t: k.no }, { t: k.nama, span: 5 }], "grup"));
        isi.forEach((x, j) => r.push(baris([{ t: `${teks(k.no)}.${j + 1}` }, { t: x.uraian }, { t: satuanTampil(x.satuan) }, { n: qty(x.volume) }, ...arsir()])));
      }
      continue;
    }
    r.push(baris([{ t: b.no }, { t: b.nama, span: 5 }], "pita"));
    for (const it of daftar(b.item)) r.push(baris([{ t: noItem(it.no) }, { t: it.uraian }, { t: satuanTampil(it.satuan) }, { n: qty(it.volume) }, ...arsir()]));
  }
  const tutup = (label, kelas) => baris([{ t: "" }, { t: label, span: 4 }, { t: "", k: "arsir" }], kelas);
  r.push(tutup("Jumlah", "subtotal"), tutup(`PPN ${qty(d.rab?.ppn_persen, 2)}%`, ""), tutup("Jumlah total", "total"));
  let cat = "Kolom harga satuan dan jumlah harga diisi oleh peserta. Versi Excel dengan rumus: tombol “BoQ Excel” di layar Laporan.";
  if (s) cat += " Harga satuan biaya penerapan SMKK tidak boleh memuat biaya umum dan keuntungan.";
  return {
    judul: "Daftar kuantitas dan harga (bill of quantity)",
    html: tabel([["No", "", "10mm"], ["Uraian pekerjaan"], ["Satuan", "", "14mm"], ["Volume", "angka", "20mm"], ["Harga satuan (Rp)", "angka", "28mm"], ["Jumlah harga (Rp)", "angka", "30mm"]], r) + catatan(esc(cat)),
  };
}
