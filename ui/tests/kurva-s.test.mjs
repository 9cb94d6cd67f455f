// The time schedule with its S-curve, drawn from schedule documents (no browser needed).
import { test } from "node:test";
import assert from "node:assert/strict";
import { periode, svgKurvaS, f2, tglPendek, tglPanjang, potongNama, awalBeda } from "../js/kurva-s.js";

const banyak = (re, s) => (s.match(re) || []).length;
const BATANG = /<rect [^>]*rx="2" fill="#9db8de">/g;

function dokumen(lain = {}) {
  return { jumlah_minggu: 0, minggu: [], kumulatif: [], minggu_tanggal: [], bagian: [], belum_dijadwal: 0, ...lain };
}

test("number and date texts", () => {
  assert.equal(f2(0), "");
  assert.equal(f2(null), "");
  assert.equal(f2(1234.5), "1.234,50");
  assert.equal(tglPendek("2027-01-04"), "4 Jan");
  assert.equal(tglPendek("2027-08-17", true), "17 Agu 2027");
  assert.equal(tglPendek(null), "");
  assert.equal(tglPanjang("2026-12-29"), "29 Desember 2026");
});

test("monthly periods of four weeks take the cumulative value at their last week", () => {
  const dok = dokumen({ jumlah_minggu: 10, minggu: Array(10).fill(10), kumulatif: [10, 20, 30, 40, 50, 60, 70, 80, 90, 100] });
  const p = periode(dok, true);
  assert.deepEqual(p.kolom.map((k) => [k.label, k.dari, k.sampai, k.sub]),
    [["Bln 1", 0, 3, "M1–4"], ["Bln 2", 4, 7, "M5–8"], ["Bln 3", 8, 9, "M9–10"]]);
  assert.deepEqual(p.kumulatif, [40, 80, 100]);
  assert.deepEqual(p.jumlah(dok.minggu), [40, 40, 20]);
  // A weekly range (only the weeks with work) adds into the same months.
  assert.deepEqual(p.jumlahRentang({ awal: 4, nilai: [5, 6, 0, 0, 0, 7, 8] }), [5, 6, 15]);
  assert.deepEqual(p.jumlahRentang(null), [0, 0, 0]);
  assert.deepEqual(p.grup, []);
  // A last month of a single week names that week alone.
  const satu = periode(dokumen({ jumlah_minggu: 9, minggu: Array(9).fill(0), kumulatif: Array(9).fill(0) }), true).kolom.at(-1);
  assert.deepEqual([satu.label, satu.sub, satu.judul], ["Bln 3", "M9", "Bulan ke-3 (minggu 9)"]);
  const { svg } = svgKurvaS(dok, { bulanan: true });
  assert.ok(svg.includes("Rencana per bulan (%)"));
  assert.ok(svg.includes(">100,0</text>"), "the last point is labelled with the full 100 %");
});

test("a section with weight in weeks 2–3 and 6 gets two bars; weekly groups without dates", () => {
  const dok = dokumen({
    jumlah_minggu: 6,
    minggu: [0, 30, 30, 0, 0, 40],
    kumulatif: [0, 30, 60, 60, 60, 100],
    bagian: [{ nama: "Pekerjaan Struktur <beton>", bobot: 100, minggu: { awal: 2, nilai: [30, 30, 0, 0, 40] } }],
  });
  const p = periode(dok);
  assert.deepEqual(p.grup, [{ label: "Bulan ke-1", span: 4 }, { label: "Bulan ke-2", span: 2 }]);
  assert.deepEqual(p.jumlahRentang(dok.bagian[0].minggu), [0, 30, 30, 0, 0, 40]);
  const { svg } = svgKurvaS(dok);
  assert.equal(banyak(BATANG, svg), 2);
  assert.ok(svg.includes("Pekerjaan Struktur &lt;beton&gt;: M2–M3, bobot 100,00%"));
  assert.ok(!svg.includes("<beton>"));
  // The curve passes through the end of every period: 6 points plus the origin.
  const titik = /<polyline points="([^"]+)"/.exec(svg)[1].split(" ");
  assert.equal(titik.length, 7);
});

test("dates make month groups; a schedule from 29 December spans two months", () => {
  const dok = dokumen({
    jumlah_minggu: 4,
    minggu: [25, 25, 25, 25],
    kumulatif: [25, 50, 75, 100],
    minggu_tanggal: [["2026-12-29", "2027-01-04"], ["2027-01-05", "2027-01-11"], ["2027-01-12", "2027-01-18"],
      ["2027-01-19", "2027-01-25"]],
  });
  const p = periode(dok);
  assert.deepEqual(p.grup, [{ label: "Desember 2026", span: 1 }, { label: "Januari 2027", span: 3 }]);
  assert.equal(p.kolom[0].sub, "29 Des");
  assert.equal(p.kolom[0].judul, "Minggu ke-1: 29 Des 2026 – 4 Jan 2027");
  // Narrow columns: the one-column December box is too small for its full name.
  const { svg } = svgKurvaS(dok, { lebarMin: 400 });
  assert.ok(svg.includes(">Des 2026</text>"));
  assert.ok(svg.includes(">Januari 2027</text>"));
});

test("values above 100 stay on the 100 % line; unscheduled work is flagged", () => {
  const dok = dokumen({ jumlah_minggu: 2, minggu: [60, 70], kumulatif: [60, 130], belum_dijadwal: 3,
    bagian: [{ nama: "A", bobot: 130, minggu: { awal: 1, nilai: [60, 70] } }] });
  const { svg } = svgKurvaS(dok);
  const y100 = Number(/<text [^>]*>100%<\/text>/.exec(svg)[0].match(/y="([\d.]+)"/)[1]) - 11 * 0.35;
  const akhir = /<polyline points="([^"]+)"/.exec(svg)[1].split(" ").pop().split(",").map(Number);
  assert.ok(Math.abs(akhir[1] - y100) < 0.02, `${akhir[1]} vs ${y100}`);
  assert.ok(svg.includes("3 pekerjaan belum dijadwal: kumulatif belum 100%"));
});

test("no sections draws the frame; no weeks draws no curve", () => {
  const kosong = svgKurvaS(dokumen({ jumlah_minggu: 3, minggu: [0, 0, 0], kumulatif: [0, 0, 0] }));
  assert.equal(banyak(BATANG, kosong.svg), 0);
  assert.ok(kosong.svg.includes("<polyline"));
  assert.ok(kosong.svg.includes("Rencana kumulatif (%)"));
  assert.ok(kosong.svg.includes('role="img" aria-label="Kurva S rencana"'));
  const nol = svgKurvaS(dokumen());
  assert.ok(!nol.svg.includes("<polyline"));
  assert.equal(nol.W, 230 + 58 + 46);
});

test("narrow columns: cumulative figures leave every other one out instead of running together; the legend wraps", () => {
  const n = 20;
  const kum = Array.from({ length: n }, (_, i) => Math.round(((100 * (i + 1)) / n) * 100) / 100);
  const dok = dokumen({ jumlah_minggu: n, minggu: Array(n).fill(100 / n), kumulatif: kum, belum_dijadwal: 2,
    bagian: [{ nama: "Pekerjaan Tanah", bobot: 100, minggu: Array(n).fill(100 / n) }] });
  const { svg, W } = svgKurvaS(dok, { lebarMin: 400 });
  const baris = [...svg.matchAll(/<text x="([\d.]+)" y="([\d.]+)" text-anchor="middle" font-size="([\d.]+)" font-weight="bold">([^<]+)<\/text>/g)]
    .map((m) => ({ x: Number(m[1]), y: Number(m[2]), ukuran: Number(m[3]), teks: m[4] }));
  assert.ok(baris.length > 1 && baris.length < n, String(baris.length));
  assert.equal(baris.at(-1).teks, "100,00");
  for (const b of baris) assert.ok(b.ukuran >= 7, JSON.stringify(b));
  // Neighbours stand further apart than half their widths together.
  for (let i = 1; i < baris.length; i++) {
    const lebar = (baris[i - 1].teks.length + baris[i].teks.length) * 0.33 * baris[i].ukuran;
    assert.ok(baris[i].x - baris[i - 1].x >= lebar, JSON.stringify([baris[i - 1], baris[i]]));
  }
  // Three legend pieces do not fit one line of this width: the chart grows
  // by a line and the note stays inside it.
  const legenda = [...svg.matchAll(/<text x="([\d.]+)" y="([\d.]+)"(?: fill="[^"]+")?>([^<]*(?:Rentang|Kurva S rencana kumulatif|belum dijadwal)[^<]*)<\/text>/g)];
  assert.equal(legenda.length, 3);
  assert.ok(new Set(legenda.map((m) => m[2])).size > 1, "on more than one line");
  for (const m of legenda) assert.ok(Number(m[1]) + m[3].length * 11 * 0.6 <= W, m[3]);
});

// A 12-week building schedule from 1 February 2027, four sections one after
// another with overlaps, as the screen and the print draw it.
function jadwalBerbagian() {
  const n = 12;
  const tanggal = Array.from({ length: n }, (_, i) => {
    const a = new Date(Date.UTC(2027, 1, 1 + 7 * i));
    const z = new Date(Date.UTC(2027, 1, 7 + 7 * i));
    return [a.toISOString().slice(0, 10), z.toISOString().slice(0, 10)];
  });
  const bagian = [
    { nama: "Pekerjaan Persiapan", bobot: 4, minggu: { awal: 1, nilai: [2, 2] } },
    { nama: "Pekerjaan Tanah dan Pondasi", bobot: 26, minggu: { awal: 2, nilai: [6, 8, 8, 4] } },
    { nama: "Pekerjaan Struktur Beton", bobot: 45, minggu: { awal: 4, nilai: [5, 8, 9, 9, 8, 6] } },
    { nama: "Pekerjaan Arsitektur", bobot: 25, minggu: { awal: 8, nilai: [4, 5, 5, 5, 6] } },
  ];
  const minggu = Array(n).fill(0);
  for (const b of bagian) b.minggu.nilai.forEach((v, j) => (minggu[b.minggu.awal - 1 + j] += v));
  let s = 0;
  const kumulatif = minggu.map((v) => (s += v));
  return dokumen({ jumlah_minggu: n, minggu, kumulatif, minggu_tanggal: tanggal, bagian });
}

test("the curve's value labels keep off the bars; week lines leave the month names whole", () => {
  for (const lebarMin of [1060, 760]) {
    const { svg } = svgKurvaS(jadwalBerbagian(), { lebarMin, huruf: 11.5 });
    const batang = [...svg.matchAll(/<rect x="([\d.]+)" y="([\d.]+)" width="([\d.]+)" height="([\d.]+)" rx="2" fill="#9db8de">/g)]
      .map((m) => ({ kiri: +m[1], atas: +m[2], kanan: +m[1] + +m[3], bawah: +m[2] + +m[4] }));
    assert.ok(batang.length >= 4);
    // Curve labels: bold, in the curve's colour, ending at their point.
    const label = [...svg.matchAll(/<text x="([\d.]+)" y="([\d.]+)" text-anchor="end" font-weight="bold" fill="#1f4e8c"[^>]*>([^<]+)<\/text>/g)]
      .map((m) => ({ kanan: +m[1], kiri: +m[1] - m[3].length * 11.5 * 0.66, bawah: +m[2] + 3, atas: +m[2] - 9.2, teks: m[3] }));
    assert.ok(label.length >= 1, String(lebarMin));
    for (const l of label)
      for (const b of batang)
        assert.ok(l.kanan <= b.kiri || l.kiri >= b.kanan || l.bawah <= b.atas || l.atas >= b.bawah, JSON.stringify({ lebarMin, l, b }));

    // Month names in the top row; no vertical line crosses one.
    const bulan = [...svg.matchAll(/<text x="([\d.]+)" y="([\d.]+)" text-anchor="middle" font-weight="bold">([^<]+)<\/text>/g)]
      .map((m) => ({ tengah: +m[1], y: +m[2], teks: m[3] }));
    assert.deepEqual(bulan.map((b) => b.teks), ["Februari 2027", "Maret 2027", "April 2027"]);
    const garis = [...svg.matchAll(/<line x1="([\d.]+)" y1="([\d.]+)" x2="([\d.]+)" y2="([\d.]+)"/g)]
      .map((m) => ({ x1: +m[1], y1: +m[2], x2: +m[3], y2: +m[4] })).filter((g) => g.x1 === g.x2);
    for (const b of bulan) {
      const setengah = (b.teks.length * 11.5 * 0.66) / 2;
      const silang = garis.filter((g) => g.y1 < b.y && g.y2 > b.y - 9 && Math.abs(g.x1 - b.tengah) < setengah);
      assert.deepEqual(silang, [], `${b.teks} @${lebarMin}`);
    }
  }
});

test("a schedule of 283 weeks: the column labels, by month and by week, stay apart", () => {
  const n = 283;
  const dok = dokumen({ jumlah_minggu: n, minggu: Array(n).fill(100 / n), kumulatif: Array.from({ length: n }, (_, i) => ((i + 1) * 100) / n) });
  for (const bulanan of [true, false])
    for (const lebarMin of [1060, 1600]) {
      const { svg } = svgKurvaS(dok, { bulanan, lebarMin, huruf: 11.5 });
      const label = [...svg.matchAll(/<text x="([\d.]+)" y="[\d.]+" text-anchor="middle" font-size="([\d.]+)"><title>([^<]*)<\/title>([^<]*)<\/text>/g)]
        .map((m) => ({ tengah: +m[1], ukuran: +m[2], judul: m[3], teks: m[4] }));
      const kolom = bulanan ? Math.ceil(n / 4) : n;
      assert.ok(label.length >= kolom / 2, `${bulanan} ${lebarMin}: ${label.length}`);
      assert.equal(label[0].judul.startsWith(bulanan ? "Bulan ke-1 " : "Minggu ke-1"), true);
      for (let i = 1; i < label.length; i++) {
        const a = label[i - 1];
        const b = label[i];
        const setengah = ((a.teks.length + b.teks.length) * b.ukuran * 0.6) / 2;
        assert.ok(b.tengah - a.tengah >= setengah + 2, `${bulanan} ${lebarMin}: ${a.teks} @${a.tengah} dan ${b.teks} @${b.tengah}`);
      }
    }
  // A short schedule keeps its words.
  const { svg } = svgKurvaS(dokumen({ jumlah_minggu: 10, minggu: Array(10).fill(10), kumulatif: [10, 20, 30, 40, 50, 60, 70, 80, 90, 100] }), { bulanan: true });
  assert.ok(svg.includes("</title>Bln 3</text>"));
});

test("a cut name keeps what tells it from a like name: two culverts of one analysis read apart", () => {
  const nama = [
    "Gorong-gorong pipa beton bertulang Ø 60 cm (4 lokasi × 10 m)",
    "Gorong-gorong pipa beton bertulang Ø 100 cm (2 lokasi × 10 m)",
    "Gorong-gorong pipa beton bertulang Ø 60 cm",
    "Gorong-gorong pipa beton bertulang Ø 60 cm pengganti",
    "Gorong-gorong Pipa Beton Bertulang, diameter dalam 60 cm, Tipe A (landasan beton)",
    "Gorong-gorong Pipa Beton Bertulang, diameter dalam 60 cm, Tipe B (dibungkus beton)",
    "Gorong-gorong Pipa Beton Bertulang, diameter dalam 80 cm Tipe A (landasan beton)",
    "Pekerjaan persiapan lapangan dan pembersihan",
    "Pekerjaan persiapan lapangan dan pengukuran",
    "Galian biasa",
  ];
  const beda = awalBeda(nama);
  for (const maks of [26, 31, 34, 40, 48]) {
    const potong = nama.map((n) => potongNama(n, maks, beda));
    assert.equal(new Set(potong).size, nama.length, `${maks}: ${potong.join(" | ")}`);
    potong.forEach((p, i) => {
      assert.ok(Array.from(p).length <= maks, p);
      if (Array.from(nama[i]).length <= maks) assert.equal(p, nama[i]);
    });
  }
  // Kept: the start and the part that differs; the middle gives way.
  assert.equal(potongNama(nama[2], 34, beda), "Gorong-gorong … bertulang Ø 60 cm");
  assert.equal(potongNama(nama[1], 34, beda), "Gorong-gorong … 100 cm (2 lokasi …");
  // Names that differ early keep their end cut, as does a name with no like one.
  assert.equal(potongNama("Pengadaan dan pemasangan rambu lalu lintas", 24, awalBeda(["Pengadaan dan pemasangan rambu lalu lintas", "Marka jalan"])),
    "Pengadaan dan pemasanga…");
  assert.equal(potongNama("Pengadaan dan pemasangan rambu lalu lintas", 24), "Pengadaan dan pemasanga…");
});

test("the S-curve's section labels use the same cut", () => {
  const bagian = ["Gorong-gorong pipa beton bertulang Ø 60 cm", "Gorong-gorong pipa beton bertulang Ø 100 cm"]
    .map((nama) => ({ nama, bobot: 50, minggu: { awal: 1, nilai: [50] } }));
  const { svg } = svgKurvaS(dokumen({ jumlah_minggu: 1, minggu: [100], kumulatif: [100], bagian }), { lebarNama: 200 });
  const label = [...svg.matchAll(/<text x="6" y="[^"]+"><title>[^<]*<\/title>([^<]*)<\/text>/g)].map((m) => m[1]);
  assert.equal(label.length, 2);
  assert.notEqual(label[0], label[1]);
  assert.ok(label.every((t) => t.endsWith(" cm")), label.join(" | "));
});
