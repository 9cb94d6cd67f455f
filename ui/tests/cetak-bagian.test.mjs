// The printed sections that draw other modules' data, fed the real engine's
// "cetak.data": each must show the figures the engine computed, not blanks
// from member names the engine does not send.
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { mulaiHarness } from "./harness.mjs";

const B = await import("../js/cetak/bagian.js");

let h;
let d;

const teksBagian = (b) => b.html.replace(/<[^>]+>/g, " ").replace(/\s+/g, " ");
const rupiah = (x) => Math.round(x).toLocaleString("id-ID");

before(async () => {
  h = await mulaiHarness({ edisi: "ck" });
  await h.perintah("berkas.baru", { nama: "Rumah Dinas Puskesmas", lokasi: "Kota Bandung", contoh: "r1", paksa: true });
  const item = (await h.perintah("proyek.hitung", {})).bagian[0].item[0];
  await h.perintah("koreksi.tambah", { item_id: item.id, isi: "Volume pembersihan lahan diperiksa ulang terhadap gambar situasi.", oleh: "PPK Dinas PUPR" });
  // A survey peg: its brass pin and marble plate have no published price.
  const bagian = (await h.perintah("proyek.hitung", {})).bagian[0];
  await h.perintah("item.tambah", { bagian_id: bagian.id, kode: "1.1.4.6", volume: 2 });
  d = await h.perintah("cetak.data", {});
});

after(async () => {
  await h?.henti();
});

test("review notes print their text, author and item", () => {
  const t = teksBagian(B.koreksi(d));
  assert.match(t, /I\.1 Pembersihan lahan/);
  assert.match(t, /PPK Dinas PUPR/);
  assert.match(t, /Volume pembersihan lahan diperiksa ulang terhadap gambar situasi\./);
});

test("an analysis page numbers each unpriced component in its price cell and says why under the table", () => {
  const html = B.ahsp(d).html;
  const blok = html.split('<div class="blok-ahsp">').slice(1);
  assert.equal(blok.length, d.analisa.length);
  let ditandai = 0;
  d.analisa.forEach((a, i) => {
    const t = blok[i].replace(/<[^>]+>/g, " ").replace(/&#39;/g, "'").replace(/&quot;/g, '"').replace(/&amp;/g, "&").replace(/\s+/g, " ");
    const tanpa = a.komponen.filter((k) => k.tanpa_harga);
    assert.equal(tanpa.every((k) => !(k.harga > 0) && k.alasan_tanpa_harga), true, a.kode);
    if (!tanpa.length) {
      assert.ok(!t.includes("Komponen belum berharga"), a.kode);
      assert.ok(!/\(\d+\) 0 /.test(t), a.kode);
      return;
    }
    tanpa.forEach((k, n) => {
      assert.ok(t.includes(` ${k.nama} ${k.satuan} ${k.koef.toLocaleString("id-ID", { maximumFractionDigits: 6 })} (${n + 1}) 0 0,00 `), `${a.kode} ${k.nama}`);
      assert.ok(t.includes(`(${n + 1}) ${k.nama}: ${k.alasan_tanpa_harga}`), `${a.kode} ${k.nama}`);
    });
    assert.ok(!t.includes(`(${tanpa.length + 1}) `), a.kode);
    ditandai += tanpa.length;
  });
  const patok = d.analisa.find((a) => a.kode === "1.1.4.6");
  assert.deepEqual(patok.komponen.filter((k) => k.tanpa_harga).map((k) => k.kode), ["M.282", "M.2454"]);
  assert.equal(ditandai >= 2, true);
});

// "1.234.567,89" → 1234567.89
const bacaId = (t) => Number(t.replace(/^\(\d+\)\s*/, "").replace(/\./g, "").replace(",", "."));
const sen = (x) => Math.round(x * 100);

test("every total of an analysis page is the sum of the printed lines above it, and F is the estimate's unit price", () => {
  const blok = B.ahsp(d).html.split('<div class="blok-ahsp">').slice(1);
  const hargaRab = new Map(d.rab.bagian.flatMap((b) => b.item).map((i) => [i.kode, i.hs]));
  let diperiksa = 0;
  d.analisa.forEach((a, i) => {
    const baris = [...blok[i].matchAll(/<tr( class="[^"]*")?>(.*?)<\/tr>/g)].map((m) => ({
      kelas: m[1] ?? "",
      sel: [...m[2].matchAll(/<td[^>]*>(.*?)<\/td>/g)].map((c) => c[1].replace(/<[^>]+>/g, "").trim()),
    }));
    let grup = 0;
    const jumlahGrup = [];
    const komponen = [];
    for (const b of baris) {
      if (b.kelas.includes("grup")) grup = 0;
      else if (b.sel[1]?.startsWith("Jumlah ") && b.sel[1] !== "Jumlah (A + B + C)") {
        assert.equal(sen(bacaId(b.sel[2])), grup, `${a.kode} ${b.sel[1]}`);
        jumlahGrup.push(grup);
      } else if (b.sel.length === 6 && /^\d+$/.test(b.sel[0])) {
        const jumlah = sen(bacaId(b.sel[5]));
        komponen.push(jumlah);
        grup += jumlah;
      }
    }
    const nilai = (huruf) => sen(bacaId(baris.find((b) => b.sel[0] === huruf).sel[2]));
    const [D, E, F] = ["D", "E", "F"].map(nilai);
    assert.equal(komponen.length, a.komponen.length, a.kode);
    assert.deepEqual(komponen, a.komponen.filter((k) => k.jenis === "A").concat(a.komponen.filter((k) => k.jenis !== "A" && k.jenis !== "C"), a.komponen.filter((k) => k.jenis === "C")).map((k) => sen(k.jumlah)), a.kode);
    assert.equal(D, jumlahGrup.reduce((x, y) => x + y, 0), a.kode);
    assert.equal(E, Math.round((D * a.oh_persen) / 100), a.kode);
    assert.equal(F, D + E, a.kode);
    if (hargaRab.has(a.kode)) {
      assert.equal(F, sen(hargaRab.get(a.kode)), a.kode);
      diperiksa++;
    }
  });
  assert.ok(diperiksa > 10, String(diperiksa));
});

test("the purchasing list prints each bought quantity, unit and cost", () => {
  const semen = d.belanja.golongan.flatMap((g) => g.baris).find((x) => x.nama === "Semen Portland (PC)");
  const t = teksBagian(B.belanja(d));
  assert.ok(t.includes(`Semen Portland (PC) ${semen.kebutuhan.toLocaleString("id-ID")} kg ${semen.jumlah_beli} sak`), t.slice(0, 300));
  assert.ok(t.includes(rupiah(semen.biaya)));
  assert.ok(t.includes(rupiah(d.belanja.total)));
});

test("local content prints group values and the combined total in rupiah", () => {
  const t = teksBagian(B.tkdn(d));
  assert.ok(t.includes(`Tenaga kerja ${rupiah(d.tkdn.upah.nilai)}`), t.slice(0, 300));
  assert.ok(t.includes(`Perkiraan TKDN gabungan ${rupiah(d.tkdn.nilai)}`));
  assert.match(t, /L\.01 Pekerja/);
});

test("price adjustment prints every coefficient row and the base value", () => {
  const t = teksBagian(B.penyesuaian(d));
  for (const k of d.penyesuaian.baris) assert.ok(t.includes(`${k.simbol} ${k.kelompok} ${rupiah(k.nilai)}`), k.kelompok);
  assert.ok(t.includes(`Jumlah ${rupiah(d.penyesuaian.dasar)}`));
});

// A road project with every road attachment filled through the engine's own
// operations: rental analyses applied, a material priced at site, an own
// productivity analysis, a mobilisation breakdown and a computed, dated
// schedule; the road record is the template's. The cross-sections draw in the
// page (their mass diagram is an SVG element) and are checked in cetak.test.
let j;
let bm;
let bmAwal;
const J = await import("../js/cetak/jalan.js");
const { satuanTampil } = await import("../js/util.js");

before(async () => {
  j = await mulaiHarness({ edisi: "bm" });
  const p = (n, a = {}) => j.perintah(n, a);
  await p("berkas.baru", { nama: "Rehabilitasi Jalan Cikajang - Bayongbong", lokasi: "Kabupaten Garut", contoh: "bm-ovl", paksa: true });
  bmAwal = await p("cetak.data", {});
  for (const kode of ["E15", "E35"]) await p("sewa.pakai", { kode });
  await p("bahanlokasi.terapkan", { kode: "M26", p: { q: 250000, L: 12.5, D: 1.6, pemuat: "E15", truk: "E35" } });
  await p("produktivitas.buat_ahsp", { jenis: "exc", p: {}, P: 2, M: 1, kode_alat: "E10" });
  const m = await p("mobilisasi.baca");
  await p("mobilisasi.simpan", { baris: m.baris.map((r, i) => (i < 3 ? { ...r, volume: 2, harga: 1500000 } : r)) });
  // Mobilisation priced: an item running from week 1 that carries weight.
  await p("mobilisasi.terapkan", { tambah: true });
  await p("jadwal.waktu", { minggu: 20 });
  await p("jadwal.tanggal", { tanggal: "2027-03-01" });
  // One crew per item, the template's crews set aside: a schedule longer than
  // 26 weeks, which the printout groups into months.
  await p("jadwal.hitung", { ulang: true });
  bm = await p("cetak.data", {});
});

after(async () => {
  await j?.henti();
});


test("road attachments print the engine's figures", () => {
  const mob = teksBagian(J.mobilisasi(bm));
  const kelompok = bm.mobilisasi.kelompok;
  for (const [k, nama] of kelompok.entries()) {
    const jumlah = bm.mobilisasi.baris.filter((r) => r.k === k).reduce((a, r) => a + r.volume * r.harga, 0);
    assert.ok(mob.includes(`${String.fromCharCode(65 + k)} ${nama} ${rupiah(jumlah)}`), nama);
  }
  assert.ok(mob.includes(`Total biaya mobilisasi (sebelum biaya umum dan keuntungan) ${rupiah(bm.mobilisasi.total)}`));

  const [m26] = bm.bahanlokasi;
  const lok = teksBagian(J.bahanlokasi(bm));
  assert.ok(lok.includes(`Harga ${m26.nama} di lokasi pekerjaan ${rupiah(m26.harga)}`));
  assert.ok(lok.includes(`Rp₂ ${rupiah(m26.Rp2)}`));

  const [as] = bm.produktivitas;
  const prod = teksBagian(J.produktivitas(bm));
  assert.ok(prod.includes(`${as.kode} ${as.uraian} ${as.alat} ${as.nama_alat} · belum dipakai di RAB`), prod.slice(0, 300));
  assert.ok(prod.includes(`${as.Q.toLocaleString("id-ID", { maximumFractionDigits: 3 })} ${satuanTampil(as.satuan)}/jam`));

  const sewa = teksBagian(J.sewa(bm));
  assert.ok(sewa.includes(`Biaya sewa alat per jam (S = G + P) ${bm.sewa.map((a) => rupiah(a.hasil.S)).join(" ")}`));
});

test("a document with no road data has none of the attachments", () => {
  for (const f of [J.mobilisasi, J.bahanlokasi, J.produktivitas, J.sewa]) assert.equal(f(d), null, f.name);
});

test("the road record reaches the cost summary's note", () => {
  assert.ok(bmAwal.jalan.hari_kalender > 0);
  assert.ok(teksBagian(B.rekap(bmAwal)).includes(`waktu pelaksanaan ${bmAwal.jalan.hari_kalender} hari kalender.`));
});

test("the schedule puts each item's weight in the weeks it runs and draws the S-curve", () => {
  const s = B.jadwal(bm);
  assert.deepEqual(s.map((x) => x.id), ["jadwal", "kurva", "durasi"]);
  assert.match(s[1].html, /<svg/);
  assert.doesNotMatch(s[1].html, /object Object/);
  // Monthly columns of 4 weeks: an item starting in week 1 has the engine's
  // weights of weeks 1–4 in its first month, and its months add up to its weight.
  assert.ok(bm.jadwal.jumlah_minggu > 26);
  const it = bm.jadwal.item.find((x) => x.mulai === 1 && x.durasi >= 4 && x.bobot > 0);
  const baris = s[0].html.split("<tr").find((r) => r.includes(`>${it.uraian.replace(/&/g, "&amp;")}<`));
  const sel = [...baris.matchAll(/<td[^>]*>([^<]*)<\/td>/g)].map((m) => Number(m[1].replace(/\./g, "").replace(",", ".")) || 0).slice(4);
  // Only the weeks with work come from the engine: the range of an item starting in week 1 starts there.
  assert.equal(it.bobot_minggu.awal, 1);
  const bulan1 = it.bobot_minggu.nilai.slice(0, 4).reduce((a, x) => a + x, 0);
  assert.ok(Math.abs(sel[0] - bulan1) < 0.006, `${sel[0]} ≠ ${bulan1}`);
  assert.ok(Math.abs(sel.reduce((a, x) => a + x, 0) - it.bobot) < 0.05, `${sel.join(" ")} ≠ ${it.bobot}`);
});

test("two adjacent sections of one name print as two schedule rows", () => {
  const [a, b] = bm.jadwal.bagian;
  const jadwal = {
    ...bm.jadwal,
    bagian: bm.jadwal.bagian.map((x) => (x.id === b.id ? { ...x, nama: a.nama } : x)),
    item: bm.jadwal.item.map((x) => (x.bagian_id === b.id ? { ...x, bagian: a.nama } : x)),
  };
  const pita = B.jadwal({ ...bm, jadwal })[0].html.split("<tr").filter((r) => r.includes("pita-jadwal"));
  const sama = pita.filter((r) => r.includes(`>${a.nama.replace(/&/g, "&amp;")}<`));
  assert.equal(sama.length, 2);
  assert.equal(pita.length, bm.jadwal.bagian.length);
});

test("the duration page explains each computed duration", () => {
  const t = teksBagian(B.jadwal(bm)[2]);
  const it = bm.jadwal.item.find((x) => x.durasi_rinci?.cara === "hitung");
  const r = it.durasi_rinci;
  const inti = r.tenaga.find((g) => g.inti);
  assert.ok(t.includes(`${inti.nama} ${inti.koef.toLocaleString("id-ID", { maximumFractionDigits: 3 })} → ${inti.oh.toLocaleString("id-ID", { maximumFractionDigits: 1 })} OH`), t.slice(0, 400));
  assert.ok(t.includes(`ditentukan oleh ${r.penentu}`));
  assert.match(t, /mengikuti rentang pekerjaan campuran beraspal/);
  assert.match(t, /sepanjang proyek/);
  assert.ok(t.includes(`Total ${bm.jadwal.metode.total_hari} hari kerja`));
  // Without a duration method there is no duration page.
  assert.deepEqual(B.jadwal({ ...bm, jadwal: { ...bm.jadwal, metode: null } }).map((x) => x.id), ["jadwal", "kurva"]);
  // A task after a whole section names its first and last item, not every one.
  const seksi = Array.from({ length: 40 }, (_, i) => `II.${i + 1}`).join("; ");
  const ganti = { ...it, durasi_rinci: { ...r, pendahulu: null, pendahulu_bawaan: seksi, bawaan_alasan: "semua pekerjaan bagian sebelumnya" } };
  const t2 = teksBagian(B.jadwal({ ...bm, jadwal: { ...bm.jadwal, item: [ganti] } })[2]);
  assert.ok(t2.includes("setelah II.1–II.40 (semua pekerjaan bagian sebelumnya)"), t2.slice(0, 600));
});
