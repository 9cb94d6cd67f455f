// The printed estimate checks by hand, fed the real engine's "cetak.data":
// every line's volume × unit price gives its amount, every printed total is
// the sum of the printed amounts above it and is the engine's own figure,
// every printed analysis line is its coefficient × its price, a library
// analysis prints its source, and the place is printed with its province
// wherever it is printed.
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { readFile } from "node:fs/promises";
import { mulaiHarness } from "./harness.mjs";

const B = await import("../js/cetak/bagian.js");
const K = await import("../js/kurva-s.js");
const { satuanTampil } = await import("../js/util.js");
const S = await import("../js/cetak/sampul.js");
const { kop, Gambar } = await import("../js/cetak/bantu.js");

const TEMPAT = "Kab. Belu, Nusa Tenggara Timur";

let ck;
let bm;
let sda;
const data = {};
const bobotRekap = {};

before(async () => {
  ck = await mulaiHarness({ edisi: "ck" });
  await ck.perintah("berkas.baru", { nama: "Pembangunan Kantor Desa Tulamalae", lokasi: "Kab. Belu", contoh: "gk2", paksa: true });
  await ck.perintah("jadwal.hitung", { ulang: true });
  data.ck = await ck.perintah("cetak.data", {});
  bm = await mulaiHarness({ edisi: "bm" });
  const p = (n, a = {}) => bm.perintah(n, a);
  await p("berkas.baru", { nama: "Rehabilitasi Jalan Atambua - Motaain", lokasi: "Kab. Belu", contoh: "bm-ovl", paksa: true });
  const { id } = await p("penampang.simpan", { nama: "Ruas Atambua", data: (await p("penampang.contoh")).data });
  await p("penampang.kirim", { id });
  await p("jadwal.hitung", { ulang: true });
  data.bm = await p("cetak.data", {});
  // A weir whose analyses hold coefficients stored with more than six decimals.
  sda = await mulaiHarness({ edisi: "sda" });
  await sda.perintah("berkas.baru", { nama: "Pembangunan Bendung D.I. Cihea", lokasi: "Kabupaten Cianjur", contoh: "sda-bendung", paksa: true });
  data.sda = await sda.perintah("cetak.data", {});
  // Two schedules whose section rows once disagreed with their S-curve page.
  await ck.perintah("berkas.baru", { nama: "Pembangunan MCK Umum Desa Tulamalae", lokasi: "Kab. Belu", contoh: "mck", paksa: true });
  await ck.perintah("jadwal.hitung", { ulang: true });
  data.mck = await ck.perintah("cetak.data", {});
  await sda.perintah("berkas.baru", { nama: "Revetmen Sungai Talau", lokasi: "Kab. Belu", contoh: "sda-revetmen", paksa: true });
  await sda.perintah("jadwal.hitung", { ulang: true });
  data.revetmen = await sda.perintah("cetak.data", {});
});

after(async () => {
  await ck?.henti();
  await bm?.henti();
  await sda?.henti();
});

const teksSel = (html) =>
  html.replace(/<[^>]+>/g, "").replace(/&#39;/g, "'").replace(/&quot;/g, '"').replace(/&lt;/g, "<").replace(/&gt;/g, ">").replace(/&amp;/g, "&").trim();
const angka = (t) => Number(t.replace(/^\*\) /, "").replace(/\./g, "").replace(",", "."));
// A printed percentage in whole hundredths ("12,35%" → 1235), a blank as 0.
const seratus = (t) => Math.round((angka(t.replace("%", "")) || 0) * 100);

// The table rows of a printed section: class and cell texts.
function barisTabel(html) {
  return [...html.matchAll(/<tr(?: class="([^"]*)")?>(.*?)<\/tr>/gs)]
    .map(([, kelas = "", isi]) => ({ kelas, sel: [...isi.matchAll(/<td[^>]*>(.*?)<\/td>/gs)].map((m) => teksSel(m[1])) }))
    .filter((b) => b.sel.length);
}

// The amount of a closing row ("Jumlah", "PPN 11%", ...): the last cell of
// the detailed estimate, the third of the summary.
const penutup = (baris, label, kolom = -1) => angka(baris.find((b) => b.sel[1] === label).sel.at(kolom));

for (const edisi of ["ck", "bm", "sda"]) {
  test(`${edisi}: every printed total is the sum of the printed lines above it`, () => {
    const d = data[edisi];
    const rincian = barisTabel(B.rab(d).html);
    const bagianData = d.rab.bagian;
    const subtotal = [];
    let baris = [];
    let garis = 0;
    for (const b of rincian) {
      if (b.kelas === "pita") baris = [];
      else if (b.kelas === "subtotal" && b.sel[1].startsWith("Jumlah ") && subtotal.length < bagianData.length) {
        const nilai = angka(b.sel[2]);
        assert.equal(nilai, baris.reduce((s, x) => s + x, 0), b.sel[1]);
        subtotal.push(nilai);
      } else if (b.kelas === "" && b.sel.length === 7) {
        const [, uraian, , , volume, harga, jumlah] = b.sel;
        // The amount printed is the engine's, rounded; volume × unit price rounds to it.
        const it = bagianData[subtotal.length].item[baris.length];
        assert.equal(angka(jumlah), it.jumlah, uraian);
        assert.ok(Math.abs(angka(volume) * angka(harga) - angka(jumlah)) <= 0.5 + 1e-6, `${uraian}: ${volume} × ${harga} ≠ ${jumlah}`);
        baris.push(angka(jumlah));
        garis++;
      }
    }
    assert.equal(subtotal.length, bagianData.length);
    assert.equal(garis, bagianData.reduce((s, b) => s + b.item.length, 0));
    const jumlah = penutup(rincian, "Jumlah");
    const ppn = penutup(rincian, `PPN ${String(d.rab.ppn_persen).replace(".", ",")}%`);
    assert.equal(jumlah, subtotal.reduce((s, x) => s + x, 0));
    assert.equal(ppn, Math.round((jumlah * d.rab.ppn_persen) / 100));
    assert.equal(penutup(rincian, "Jumlah total"), jumlah + ppn);
    assert.equal(penutup(rincian, "Dibulatkan"), d.rab.dibulatkan);
    // They are the engine's own figures, which the screen and the workbook show too.
    assert.deepEqual(subtotal, bagianData.map((b) => b.jumlah));
    assert.deepEqual([jumlah, ppn, jumlah + ppn], [d.rab.sub, d.rab.ppn, d.rab.total]);

    // The summary prints the same section totals and closing lines.
    const rekap = barisTabel(B.rekap(d).html);
    assert.deepEqual(rekap.slice(0, subtotal.length).map((b) => angka(b.sel[2])), subtotal);
    for (const label of ["Jumlah", "Jumlah total", "Dibulatkan"]) assert.equal(penutup(rekap, label, 2), penutup(rincian, label), label);
    // Each section's weight is its own share of the printed Jumlah rounded to
    // a hundredth, as a calculator gives it; the weight total is the sum of
    // the printed weights, and the page says so where that is not 100,00%.
    const bobot = rekap.slice(0, subtotal.length).map((b) => seratus(b.sel[3]));
    bobot.forEach((b, i) => assert.equal(b, Math.round((subtotal[i] / jumlah) * 10000), rekap[i].sel[1]));
    const jumlahBobot = bobot.reduce((a, x) => a + x, 0);
    assert.equal(seratus(rekap.find((b) => b.sel[1] === "Jumlah").sel[3]), jumlahBobot);
    const kataBobot = teksSel(B.rekap(d).html).includes("dibulatkan sendiri ke dua desimal");
    assert.equal(kataBobot, jumlahBobot !== 10000, `bobot ${jumlahBobot}`);
    bobotRekap[edisi] = new Map(rekap.slice(0, subtotal.length).map((b, i) => [b.sel[1], bobot[i]]));
  });
}

// The printed schedule's rows with the period cells of all its parts: a long
// schedule prints its periods in parts, each again with the descriptions.
function barisJadwal(html) {
  const bagian = html.split('<p class="kecil jadwal-bagian"');
  const potongan = (bagian.length > 1 ? bagian.slice(1) : bagian).map(barisTabel);
  return potongan[0].map((b, i) => ({ kelas: b.kelas, sel: [...b.sel, ...potongan.slice(1).flatMap((p) => p[i].sel.slice(4))] }));
}

// The figures of each section's bars on the S-curve page, in order: the
// texts drawn between the section's name and the next one, above the plan rows.
function angkaKurva(svg) {
  const bagian = svg.slice(0, svg.indexOf('opacity="0.85"')).split(/<text x="6" y="[\d.]+"><title>/).slice(1);
  return bagian.map((h) => [...h.matchAll(/<text [^>]*text-anchor="middle" font-size="[\d.]+">([^<]*)<\/text>/g)].map((m) => m[1]).filter(Boolean));
}

for (const edisi of ["ck", "bm", "mck", "revetmen"]) {
  test(`${edisi}: the time schedule's section and closing amounts are sums of its printed lines`, () => {
    const d = data[edisi];
    const { html } = B.jadwal(d).find((b) => b.id === "jadwal");
    assert.ok(!html.includes("belum disusun"), "jadwal contoh tersusun");
    const baris = barisJadwal(html);
    let bagian = null;
    let semua = 0;
    const periksaBagian = () => bagian && assert.equal(bagian.nilai, bagian.isi, bagian.nama);
    for (const b of baris) {
      if (b.kelas === "pita-jadwal") {
        periksaBagian();
        bagian = { nama: b.sel[1], nilai: angka(b.sel[2]), isi: 0 };
      } else if (b.kelas === "" && bagian) {
        bagian.isi += angka(b.sel[2]);
        semua += angka(b.sel[2]);
      }
    }
    periksaBagian();
    const jumlah = baris.find((b) => b.kelas === "total" && b.sel[1] === "Jumlah");
    assert.equal(angka(jumlah.sel[2]), semua);

    // Weights add up both ways: an item's periods to its weight, a section's
    // items to its band, a period's items to the period's line, the periods'
    // running sum to the cumulative line, and the items to the total weight.
    const item = baris.filter((b) => b.kelas === "");
    assert.equal(item.length, d.jadwal.item.length);
    assert.ok(d.jadwal.item.every((x) => x.mulai > 0), "jadwal contoh terhitung");
    const periode = (b, awal) => b.sel.slice(awal).map(seratus);
    const perPeriode = baris.find((b) => b.sel[1]?.startsWith("Rencana bobot per "));
    const kumulatif = baris.find((b) => b.sel[1] === "Rencana bobot kumulatif (%)");
    const kolom = periode(perPeriode, 4).length;
    const jumlahKolom = Array(kolom).fill(0);
    let pita = null;
    // A band's weeks are its items' weeks; its weight is the recap's weight of
    // that section (its own share rounded), which its rounded items may miss by a hundredth.
    const bobotBagian = [];
    const pitaSemua = [];
    const periksaPita = () => {
      if (!pita) return;
      // A band's period is its items' cells within a hundredth per item.
      pita.periode.forEach((x, k) => assert.ok(Math.abs(x - pita.isiPeriode[k]) <= pita.item, `${pita.nama}, periode ${k + 1}`));
      pitaSemua.push(pita);
      assert.ok(Math.abs(pita.bobot - pita.isi) <= pita.item, pita.nama);
      if (bobotRekap[edisi]) assert.equal(pita.bobot, bobotRekap[edisi].get(pita.nama), pita.nama);
      bobotBagian.push(pita.bobot);
    };
    for (const b of baris) {
      if (b.kelas === "pita-jadwal") {
        periksaPita();
        pita = { nama: b.sel[1], bobot: seratus(b.sel[3]), periode: periode(b, 4), isi: 0, item: 0, isiPeriode: Array(kolom).fill(0) };
      } else if (b.kelas === "") {
        const sel = periode(b, 4);
        assert.equal(sel.reduce((a, x) => a + x, 0), seratus(b.sel[3]), b.sel[1]);
        pita.isi += seratus(b.sel[3]);
        pita.item++;
        sel.forEach((x, k) => {
          pita.isiPeriode[k] += x;
          jumlahKolom[k] += x;
        });
      }
    }
    periksaPita();
    // The plan's lines are the schedule's own, the figures the S-curve page
    // prints: the cumulative line ends at 100,00 whatever the rounded item
    // weights add up to, and a period's line is its items' cells within a
    // hundredth per item.
    const P = K.periode(d.jadwal, perPeriode.sel[1].includes("bulan"));
    assert.deepEqual(periode(perPeriode, 4), P.jumlah(d.jadwal.minggu).map((x) => Math.round(x * 100)));
    assert.deepEqual(periode(kumulatif, 4), P.kumulatif.map((x) => Math.round(x * 100)));
    assert.equal(periode(kumulatif, 4).at(-1), 10000);
    periode(perPeriode, 4).forEach((x, k) => assert.ok(Math.abs(x - jumlahKolom[k]) <= item.length, `periode ${k + 1}`));
    // The bands of a period add up to the plan figure printed under them, and
    // each band reads as its section's bar on the S-curve page.
    periode(perPeriode, 4).forEach((x, k) => assert.equal(pitaSemua.reduce((a, p) => a + p.periode[k], 0), x, `periode ${k + 1}`));
    const kurva = angkaKurva(B.jadwal(d).find((b) => b.id === "kurva").html);
    assert.equal(kurva.length, pitaSemua.length);
    pitaSemua.forEach((p, i) => {
      const dicetak = baris.filter((b) => b.kelas === "pita-jadwal")[i].sel.slice(4).filter(Boolean);
      assert.deepEqual(dicetak, kurva[i], p.nama);
    });
    const total = seratus(jumlah.sel[3]);
    assert.equal(total, item.reduce((a, b) => a + seratus(b.sel[3]), 0));
    item.forEach((b, i) => assert.equal(seratus(b.sel[3]), Math.round(d.jadwal.item[i].bobot * 100), b.sel[1]));
    // A weight column that does not print to 100,00% is said to be so.
    const teksHalaman = teksSel(html);
    for (const [apa, daftarBobot] of [["pekerjaan", item.map((b) => seratus(b.sel[3]))], ["bagian", bobotBagian]]) {
      const s = daftarBobot.reduce((a, x) => a + x, 0);
      assert.equal(teksHalaman.includes(`bobot ${apa} yang tercetak berjumlah`), s !== 10000, `${apa}: ${s}`);
    }
    // The same figure as the printed estimate's "Jumlah".
    assert.equal(semua, penutup(barisTabel(B.rab(d).html), "Jumlah"));
  });
}

for (const edisi of ["ck", "bm", "sda"]) {
  test(`${edisi}: every printed resource line multiplies out and the page's total reconciles with the estimate`, () => {
    const d = data[edisi];
    const { html } = B.kebutuhan(d);
    const baris = barisTabel(html);
    // A code printed without the library's unit key ("M31a#liter" as "M31a"), told apart by its name.
    const komponen = new Map(d.kebutuhan.komponen.map((k) => [`${k.kode.replace(/#.*/, "")} ${k.nama}`, k]));
    const desimal = new Set();
    const nilaiBaris = (label) => angka(baris.find((b) => b.sel[1] === label).sel.at(-1));
    let grup = [];
    let garis = 0;
    const subtotal = [];
    for (const b of baris) {
      if (b.kelas === "grup") grup = [];
      else if (b.kelas === "" && b.sel.length === 6) {
        const [kode, nama, satuan, jumlah, harga, nilai] = b.sel;
        const k = komponen.get(`${kode} ${nama}`);
        assert.ok(k, `${kode} ${nama}`);
        desimal.add(jumlah.split(",")[1]?.length ?? 0);
        // Square and cubic units spelt one way in the list ("m³", never "m3").
        assert.deepEqual([nama, satuan], [k.nama, satuanTampil(k.satuan)], kode);
        assert.doesNotMatch(satuan, /^(mm|cm|m|km)[23]$/, kode);
        // Unit words in small letters, whichever source spelt them ("Hari", "Liter").
        assert.doesNotMatch(satuan, /^\p{Lu}\p{Ll}{2,}$/u, kode);
        // As printed: the quantity × the price gives the value to the rupiah.
        assert.equal(Math.round(angka(jumlah) * angka(harga)), angka(nilai), `${kode}: ${jumlah} × ${harga} ≠ ${nilai}`);
        assert.ok(Math.abs(angka(jumlah) - k.jumlah) <= 0.0005 + 1e-9, `${kode}: ${jumlah} ≠ ${k.jumlah}`);
        assert.ok(Math.abs(angka(harga) - k.harga) <= 0.005 + 1e-9, `${kode}: ${harga} ≠ ${k.harga}`);
        grup.push(angka(nilai));
        garis++;
      } else if (b.kelas === "subtotal" && b.sel[1] !== "Jumlah upah, bahan, dan alat") {
        assert.equal(angka(b.sel.at(-1)), grup.reduce((a, x) => a + x, 0), b.sel[1]);
        subtotal.push(angka(b.sel.at(-1)));
      }
    }
    assert.equal(garis, d.kebutuhan.komponen.length);
    // One column, one number of decimals.
    assert.equal(desimal.size, 1, [...desimal].join(", "));
    const dasar = nilaiBaris("Jumlah upah, bahan, dan alat");
    assert.equal(dasar, subtotal.reduce((a, x) => a + x, 0));
    const oh = nilaiBaris(`Biaya umum dan keuntungan ${String(d.kebutuhan.oh_persen).replace(".", ",")}%`);
    assert.equal(oh, Math.round((dasar * d.kebutuhan.oh_persen) / 100));
    const bebas = Math.round(d.kebutuhan.nilai_bebas);
    if (bebas) assert.equal(nilaiBaris("Item lumsum (tanpa rincian komponen)"), bebas);
    const jumlah = nilaiBaris("Jumlah (sebelum PPN)");
    assert.equal(jumlah, dasar + oh + bebas);
    // Against the estimate: equal, or the difference named in rows and words.
    const selisih = jumlah - d.rab.sub;
    const kata = teksSel(html);
    if (selisih === 0) assert.ok(kata.includes("sama dengan Jumlah RAB (sebelum PPN)"));
    else {
      assert.equal(nilaiBaris("Jumlah RAB (sebelum PPN)"), d.rab.sub);
      assert.equal(nilaiBaris("Selisih terhadap RAB"), selisih);
      assert.ok(kata.includes(`${selisih > 0 ? "lebih besar" : "lebih kecil"} Rp ${Math.abs(selisih).toLocaleString("id-ID")} dari Jumlah RAB`), kata);
    }
    // Only rounding parts them: each analysis line, the overhead and the unit
    // price to the cent times the volume, and the amount to the rupiah.
    let batas = 0;
    for (const it of d.rab.bagian.flatMap((b) => b.item)) {
      const a = d.analisa.find((x) => x.kode === it.kode);
      batas += 0.5 + (it.manual ? 0 : it.volume * 0.005 * ((a?.komponen.length ?? 0) + 2));
    }
    assert.ok(Math.abs(selisih) <= batas, `selisih ${selisih}, batas ${batas}`);
    if (selisih) assert.ok(kata.includes("RAB membulatkan tiap baris analisa"));
    console.log(`${edisi}: kebutuhan ${jumlah}, RAB ${d.rab.sub}, selisih ${selisih}`);
  });
}

// The note of each library analysis, from the library document itself.
const catatanPustaka = async (edisi) =>
  new Map(JSON.parse(await readFile(new URL(`../../inti/data/pustaka-${edisi}.json`, import.meta.url), "utf8")).ahsp.map((a) => [a[0], a[4]]));

for (const edisi of ["ck", "bm", "sda"]) {
  test(`${edisi}: every printed analysis line is its printed coefficient × its printed price to the cent, under the library's source`, async () => {
    const d = data[edisi];
    const pustaka = await catatanPustaka(edisi);
    const blok = B.ahsp(d).html.split('<div class="blok-ahsp">').slice(1);
    assert.equal(blok.length, d.analisa.length);
    let enam = 0;
    d.analisa.forEach((a, i) => {
      const baris = barisTabel(blok[i]).filter((b) => b.sel.length === 6 && /^\d+$/.test(b.sel[0]));
      assert.equal(baris.length, a.komponen.length, a.kode);
      for (const [, nama, , koef, harga, jumlah] of baris.map((b) => b.sel)) {
        const kali = angka(koef) * angka(harga.replace(/^\(\d+\) /, ""));
        assert.ok(Math.abs(kali - angka(jumlah)) <= 0.005 + 1e-9, `${a.kode} ${nama}: ${koef} × ${harga} ≠ ${jumlah}`);
        assert.ok((koef.split(",")[1] ?? "").length <= 6, `${a.kode} ${nama}: ${koef}`);
        if ((koef.split(",")[1] ?? "").length === 6) enam++;
      }
      if (a.sumber === "pupr") {
        assert.ok(pustaka.get(a.kode), `${a.kode} tanpa catatan di pustaka`);
        assert.ok(teksSel(blok[i]).includes(`Sumber: ${pustaka.get(a.kode)}`), a.kode);
      }
    });
    // The weir's coefficients of more than six decimals print with six.
    if (edisi === "sda") assert.ok(enam > 0);
  });
}

test("the place is printed with its province on the cover, the page headers and the approval page", () => {
  for (const edisi of ["ck", "bm"]) {
    const d = data[edisi];
    assert.equal(d.proyek.lokasi, "Kab. Belu");
    assert.equal(d.proyek.provinsi, "Nusa Tenggara Timur");
    assert.ok(teksSel(kop(d)).includes(`${d.proyek.nama}${TEMPAT}`), teksSel(kop(d)));
    for (const sampul of ["klasik", "panel", "instansi", "modern"]) {
      const html = S.sampul({ ...d, atur: { ...d.atur, sampul } }, new Gambar()).html;
      assert.ok(html.includes(TEMPAT), `${edisi} ${sampul}`);
    }
    assert.ok(S.pengesahan(d).html.includes(TEMPAT));
  }
});

test("a cover without a preparer or an owner prints no stand-in name", () => {
  const KOSONG = ["Nama konsultan", "Nama instansi", "penyusun</div>"];
  for (const edisi of ["ck", "bm"]) {
    const d = data[edisi];
    for (const sampul of ["klasik", "panel", "instansi", "modern", "cetakbiru", "kontur", "tipografis"]) {
      const kosong = { ...d, perusahaan: {}, proyek: { ...d.proyek, pemilik: "" }, atur: { ...d.atur, sampul } };
      const html = S.sampul(kosong, new Gambar()).html + S.pengesahan(kosong).html;
      for (const k of KOSONG) assert.ok(!html.includes(k), `${edisi} ${sampul}: ${k}`);
      assert.ok(!S.sampul(kosong, new Gambar()).html.includes("DISUSUN OLEH"), `${edisi} ${sampul}`);
      // Entered, both are printed as entered.
      const isi = { ...d, perusahaan: { nama: "CV Cipta Karya Mandiri" }, proyek: { ...d.proyek, pemilik: "Dinas PUPR Kabupaten Belu" }, atur: { ...d.atur, sampul } };
      const teksIsi = teksSel(S.sampul(isi, new Gambar()).html);
      assert.ok(teksIsi.includes("CV Cipta Karya Mandiri"), `${edisi} ${sampul}`);
      if (sampul === "instansi") assert.ok(teksIsi.includes("Dinas PUPR Kabupaten Belu"), edisi);
    }
  }
});

test("the printed schedule tells its own length beside the contract's time in the contract's unit", async () => {
  // The road contract in calendar days, the building contract in weeks; with a start date.
  for (const [edisi, h] of [["ck", ck], ["bm", bm]]) {
    await h.perintah("jadwal.tanggal", { tanggal: "2026-07-06" });
    const d = await h.perintah("cetak.data", {});
    await h.perintah("jadwal.tanggal", { tanggal: "" });
    const j = d.jadwal;
    const akhir = Math.max(...j.item.map((x) => x.mulai + x.durasi - 1));
    const kontrak = edisi === "bm" ? `${d.jalan.hari_kalender} hari kalender` : `${j.waktu_minggu} minggu`;
    assert.ok(edisi === "bm" ? d.jalan.hari_kalender > 0 : j.waktu_minggu > 0, edisi);
    const t = teksSel(B.jadwal(d).find((b) => b.id === "jadwal").html);
    assert.ok(t.startsWith(`Mulai pelaksanaan 6 Juli 2026, selesai ${K.tglPanjang(K.tanggalSelesai(j))} (jadwal ${akhir} minggu); waktu pelaksanaan kontrak ${kontrak}.`), `${edisi}: ${t.slice(0, 200)}`);
  }
});
