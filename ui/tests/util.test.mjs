// Number texts and number reading of the screen toolkit (no browser needed).
import { test } from "node:test";
import assert from "node:assert/strict";
import { rp, rpn, rpSatuan, ang, pct, isian, teksAngka, formatKetik, angkaId, esc, perEdisi, ringkasPendahulu, bandingKode, bacaTanggal, tanggalTampil } from "../js/util.js";

test("rupiah, quantities and percentages", () => {
  const kasus = [
    [rp(1234567.5), "Rp 1.234.568"],
    [rp(-1.5), "Rp -1"],
    [rp(-0.4), "Rp 0"],
    [rpn(null), "0"],
    [rpn("abc"), "0"],
    [ang(1.23456), "1,2346"],
    [ang(1000), "1.000"],
    [ang(0.5), "0,5"],
    [ang(""), ""],
    [ang(null), ""],
    [ang(-0.00001), "0"],
    [pct(11), "11,00%"],
    [pct(12.345, 1), "12,3%"],
    [pct("x"), "NaN%"],
    [isian(1234.5), "1234,5"],
    [isian(0.1 + 0.2), "0,3"],
    [isian(null), ""],
    [isian("abc"), ""],
    [teksAngka(1234567.125), "1.234.567,125"],
    [teksAngka(Infinity), ""],
  ];
  for (const [dapat, harap] of kasus) assert.equal(dapat, harap);
});

// The unit price is printed so that the printed volume × the printed price
// gives the amount to the rupiah: its cents, more decimals for a large volume.
test("unit price as the amount was multiplied with it", () => {
  const hs = 336014.0833333;
  const kasus = [
    [[150000, 12], "150.000"],
    [[hs, 60], "336.014,08"],
    [[hs], "336.014,08"],
    [[10106.3612, 155280], "10.106,3612"],
    [[50547.3145, 1133.8885534], "50.547,31"],
    [[null], "0"],
    // An amount ending in exactly half a rupiah: the cents already check.
    [[1007943.7500000001, 16.4], "1.007.943,75"],
  ];
  for (const [[h, v], harap] of kasus) {
    const t = rpSatuan(h, v, h * (v ?? 1));
    assert.equal(t, harap, `${h} × ${v}`);
    const dicetak = Number(t.replace(/\./g, "").replace(",", "."));
    if (v && Number.isInteger(v * 1e4)) assert.ok(Math.abs(v * dicetak - Math.round(h * v)) <= 0.5 + 1e-6, t);
  }
});

test("regrouping while typing", () => {
  const kasus = [
    ["1250000,5", "1.250.000,5"],
    ["001", "1"],
    ["12,", "12,"],
    ["-1234", "-1.234"],
    ["1.2.3.4", "1.234"],
    ["12,3,4", "12,34"],
    ["", ""],
  ];
  for (const [masuk, harap] of kasus) assert.equal(formatKetik(masuk), harap, masuk);
});

// The one reading of typed numbers, the same as the engine's: the number
// a field shows is the number stored.
test("reading typed numbers in either notation", () => {
  const kasus = [
    ["1.234,5", 1234.5],
    ["1,234.5", 1234.5],
    ["1.250,5", 1250.5],
    ["12.500,50", 12500.5],
    ["150.000", 150000],
    ["1.250", 1250],
    ["12.500", 12500],
    ["-1.250.000", -1250000],
    ["0.025", 0.025],
    ["0.125", 0.125],
    ["-0.500", -0.5],
    ["1.5", 1.5],
    ["12.5", 12.5],
    ["1234.5", 1234.5],
    ["12,5", 12.5],
    ["0,025", 0.025],
    ["Rp 125.000", 125000],
    ["rp125.000", 125000],
    ["Rp. 1.250,5", 1250.5],
    ["Rp: 7.500", 7500],
    [" 5", 5],
    [" 1 000 ", 1000],
    ["\u00a05\u00a0", 5],
    ["   ", null],
    ["", null],
    [null, null],
  ];
  for (const [masuk, harap] of kasus) assert.equal(angkaId(masuk), harap, String(masuk));
  const buruk = ["1.2.3", "1,2,3", "12,5 m3", "abc", "1e", "0x10", "Infinity", "12-3", "Rp", "1\u00a0000", "1.2500.000", "2e3", "1E9", "1,5e2", "1e-2"];
  for (const t of buruk) assert.ok(Number.isNaN(angkaId(t)), t);
});

test("escaping and per-edition texts", () => {
  assert.equal(esc(`<a href="x">'&'</a>`), "&lt;a href=&quot;x&quot;&gt;&#39;&amp;&#39;&lt;/a&gt;");
  assert.equal(esc(null), "");
  const app = { info: { edisi: { id: "bm" } } };
  assert.equal(perEdisi(app, { bm: "jalan", netral: "umum" }), "jalan");
  assert.equal(perEdisi(app, { sda: "air", netral: "umum" }), "umum");
  assert.throws(() => perEdisi(app, { bm: "jalan" }), /perEdisi: isian netral wajib/);
});

test("predecessor lists shorten runs of one section to their ends", () => {
  const kasus = [
    ["V.1; V.2; V.3; V.4", "V.1–V.4"],
    ["V.1; V.2", "V.1; V.2"],
    ["IV.9; IV.10; IV.11; V.1; V.2; V.3", "IV.9–IV.11; V.1–V.3"],
    ["II.1; II.2; II.3 SS+2; II.4; II.5; II.6", "II.1; II.2; II.3 SS+2; II.4–II.6"],
    ["I.1; I.3; I.4; I.5", "I.1; I.3–I.5"],
    ["I.5; I.4; I.3", "I.5; I.4; I.3"],
    ["I.1; II.2; II.3; ? ; II.4", "I.1; II.2; II.3; ? ; II.4"],
    ["", ""],
    [null, ""],
  ];
  for (const [masuk, harap] of kasus) assert.equal(ringkasPendahulu(masuk), harap, String(masuk));
});

test("codes order by their numbers, as the engine lists them", () => {
  const kasus = [
    ["M.2", "M.10", -1],
    ["M.10", "M.100", -1],
    ["M.11", "M.100", -1],
    ["M.9", "M.9", 0],
    ["1.2.9", "1.2.10", -1],
    ["2.2.1.10", "2.2.1.9a", 1],
    ["A.1", "M.1", -1],
    ["M.1", "M.1a", -1],
    ["M.1", "M1", -1],
    ["M.01", "M.1", -1],
    ["M.010", "M.9", 1],
    ["", "M.1", -1],
    ["L.1", "L.", 1],
    ["K.123456789012345678901", "K.99999999999999999999", 1],
  ];
  for (const [a, b, harap] of kasus) {
    assert.equal(bandingKode(a, b), harap, `${a} : ${b}`);
    assert.equal(bandingKode(b, a), -harap || 0, `${b} : ${a}`);
  }
  const daftar = ["M.100", "M.11", "M.2", "L.3", "M.10", "M.1", "M.02"];
  assert.deepEqual([...daftar].sort(bandingKode), ["L.3", "M.1", "M.02", "M.2", "M.10", "M.11", "M.100"]);
});

test("dates are read and shown day first, whatever the browser's locale", () => {
  const dibaca = [
    ["01/02/2027", "2027-02-01"],
    ["1/2/2027", "2027-02-01"],
    [" 15-03-2027 ", "2027-03-15"],
    ["29.02.2028", "2028-02-29"],
    ["", ""],
    ["   ", ""],
    // Not a day of the calendar, a month first, the engine's own form, a short year.
    ["29/02/2027", null],
    ["31/04/2027", null],
    ["03/15/2027", null],
    ["00/01/2027", null],
    ["2027-03-15", null],
    ["15/03/27", null],
    ["15 Maret 2027", null],
  ];
  for (const [teks, harap] of dibaca) assert.equal(bacaTanggal(teks), harap, teks);
  assert.equal(tanggalTampil("2027-02-01"), "01/02/2027");
  assert.equal(tanggalTampil(""), "");
  assert.equal(tanggalTampil(null), "");
  for (const iso of ["2027-02-01", "2028-02-29", "2026-12-31"]) assert.equal(bacaTanggal(tanggalTampil(iso)), iso);
});
