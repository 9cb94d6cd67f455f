// The water-works screens against the real engine: equipment rental and
// material price at site ("Alat & bahan di lokasi"), cross-sections per
// station and dewatering ("Penampang & dewatering"), on a water-resources
// project made from the weir template.
import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { siapkan, mesin, kiriman, kosongkanLog, teksToast, sadap, tungguKiriman, tungguJawaban } from "./bantu.mjs";
import { bukaLayar } from "./bantu-rab.mjs";

let uji;
let page;

async function tungguToast(awal) {
  await page.waitForFunction((a) => [...document.querySelectorAll("#toasts .toast")].some((t) => t.textContent.startsWith(a)), awal);
  return (await teksToast(page)).find((t) => t.startsWith(awal));
}


// Types into a box, leaves it, and waits until the tab is drawn anew from the engine.
async function gantiKotak(sel, teks) {
  await page.$eval("#sdaIsi", (e) => (e.dataset.lama = "1"));
  await page.fill(sel, teks);
  await page.press(sel, "Tab");
  await page.waitForFunction(() => {
    const e = document.querySelector("#sdaIsi");
    return e && !e.dataset.lama && e.children.length > 0;
  });
}

before(async () => {
  uji = await siapkan();
  page = await uji.halaman("sda");
  await mesin(page, "berkas.baru", { nama: "Pembangunan Bendung Cikapundung", contoh: "sda-bendung", lokasi: "Kota Bandung", paksa: true });
});

after(async () => {
  await uji?.tutup();
});

describe("layar alat & bahan di lokasi", () => {
  it("menghitung sewa alat dari isian wajib lalu memakainya sebagai harga", async () => {
    await bukaLayar(page, "alatsda", { tab: "sewa" });
    await page.waitForSelector("#sdaAlat");
    const kode = await page.$eval("#sdaAlat", (s) => s.value);
    for (const [k, v] of [["B", "150.000.000"], ["A", "5"], ["Pw", "120"]]) {
      await gantiKotak(`#sdaParam [data-kunci="${k}"]`, v);
    }
    const dikirim = await kiriman(page, "sda.sewa_simpan");
    assert.deepEqual(dikirim.at(-1), { kode, param: { Pw: 120 } });
    const tombol = page.locator('[data-aksi="pakai-sewa"]');
    await tombol.waitFor();
    assert.equal(await tombol.isDisabled(), false);
    await tombol.click();
    const pesan = await tungguToast("Harga ");
    const alat = (await mesin(page, "sda.sewa_daftar")).alat.find((a) => a.kode === kode);
    const diharap = Math.round((alat.per_hari ? 7 : 1) * alat.hasil.S);
    assert.equal(alat.harga, diharap);
    assert.match(pesan, /\(Analisa biaya sewa alat \(rumus Lampiran IV/);
  });

  it("kotak yang diketik selagi layar menunggu jawaban tetap berisi, terfokus, dan dikirim sekali", async () => {
    await page.waitForSelector("#sdaParam");
    const kode = await page.$eval("#sdaAlat", (s) => s.value);
    await sadap(page, "sda.sewa_daftar", { tunda: 400 });
    await page.$eval("#sdaIsi", (e) => (e.dataset.lama = "1"));
    await page.fill('#sdaParam [data-kunci="B"]', "175.000.000");
    await page.press('#sdaParam [data-kunci="B"]', "Tab");
    // Saved; the tab stays on screen while the engine answers the redraw's read.
    await tungguJawaban(page, "sda.sewa_simpan");
    assert.equal(await page.locator("#sdaIsi[data-lama] #sdaParam").count(), 1);
    await page.fill('#sdaParam [data-kunci="A"]', "6");
    await page.waitForSelector("#sdaIsi:not([data-lama])");
    await sadap(page, "sda.sewa_daftar", {});
    assert.equal(await page.inputValue('#sdaParam [data-kunci="B"]'), "175.000.000");
    assert.equal(await page.inputValue('#sdaParam [data-kunci="A"]'), "6");
    assert.equal(await page.evaluate(() => document.activeElement?.dataset.kunci), "A");
    await kosongkanLog(page);
    await page.press('#sdaParam [data-kunci="A"]', "Tab");
    assert.deepEqual(await tungguKiriman(page, "sda.sewa_simpan"), [{ kode, param: { A: 6 } }]);
    await page.waitForTimeout(300);
    assert.equal((await kiriman(page, "sda.sewa_simpan")).length, 1, "dikirim sekali saja");
  });

  it("mengisi harga bahan di lokasi dan menolak pakai selama isian wajib kosong", async () => {
    await page.click('[data-tab-sda="lok"]');
    await page.waitForSelector("#sdaBahan");
    const kode = await page.$eval("#sdaBahan", (s) => s.value);
    // Priced machines of the project as loader and truck, through the engine.
    const daftar = await mesin(page, "sda.bahanlokasi_daftar");
    const berharga = daftar.alat.filter((a) => a.harga > 0);
    assert.ok(berharga.length > 0, "templat tanpa alat berharga");
    await mesin(page, "sda.bahanlokasi_simpan", { kode, isian: { exc: berharga[0].kode, dt: berharga.at(-1).kode, q: null, L: null, BiL: null } });
    await bukaLayar(page, "alatsda");
    await page.waitForSelector("#sdaBahan");
    assert.match(await page.textContent("#sdaIsi .peringatan"), /^Wajib diisi: harga di sumber, jarak L, berat isi lepas BiL\.$/);
    assert.equal(await page.locator('[data-aksi="pakai-lokasi"]').isDisabled(), true);
    for (const [k, v] of [["q", "250.000"], ["L", "12,5"], ["BiL", "1,26"]]) {
      await kosongkanLog(page);
      await gantiKotak(`#sdaIsian [data-kunci="${k}"]`, v);
      assert.deepEqual((await kiriman(page, "sda.bahanlokasi_simpan"))[0], { kode, isian: { [k]: { q: 250000, L: 12.5, BiL: 1.26 }[k] } });
    }
    assert.equal(await page.locator("#sdaIsi .peringatan").count(), 0);
    await page.click('[data-aksi="pakai-lokasi"]');
    await tungguToast("Harga ");
    const bahan = (await mesin(page, "sda.bahanlokasi_daftar")).bahan.find((b) => b.kode === kode);
    assert.equal(bahan.sumber, "Analisa harga bahan di lokasi (cara Lampiran IV A.3.01.2c, L = 12,5 km)");
    assert.equal(bahan.harga, Math.round(bahan.hasil.lokasi * 100) / 100);
    // Reopening shows the same tab and material.
    await bukaLayar(page, "alatsda");
    await page.waitForSelector("#sdaBahan");
    assert.equal(await page.$eval("#sdaBahan", (s) => s.value), kode);
  });
});

describe("harga bahan di lokasi pada proyek contoh revetmen", () => {
  it("excavator dan dump truck diambil dari pustaka ke harga dasar, lalu harga bahan dipakai", async () => {
    const hal = await uji.halaman("sda");
    hal.setDefaultTimeout(30_000);
    await mesin(hal, "berkas.baru", { nama: "Pengaman Pantai Revetmen Pangandaran", contoh: "sda-revetmen", lokasi: "Kota Bandung", paksa: true });
    const hargaAlat = async () => (await mesin(hal, "harga.daftar")).harga.filter((h) => h.jenis === "C");
    // The template's works need no loader or truck of their own.
    assert.deepEqual((await hargaAlat()).filter((h) => ["E.15.e", "E.13.a"].includes(h.kode)), []);
    await bukaLayar(hal, "alatsda", { tab: "lok" });
    await hal.waitForSelector("#sdaBahan");
    assert.equal(await hal.$eval("#sdaBahan", (s) => s.value), "M.05.b.3");
    const truk = await hal.$$eval('[data-alat="dt"] option', (o) => o.map((x) => x.textContent));
    assert.ok(truk.includes("E.13.a Dump Truk 4 ton; Bak 4 m3; 100 HP · Rp 321.100/jam · dari pustaka"), truk.join(" | "));
    const digambarUlang = async (aksi) => {
      await hal.$eval("#sdaIsi", (e) => (e.dataset.lama = "1"));
      await aksi();
      await hal.waitForFunction(() => {
        const e = document.querySelector("#sdaIsi");
        return e && !e.dataset.lama && e.children.length > 0;
      });
    };
    // The default loader is not in the project: it is priced from the library.
    assert.equal(await hal.$eval('[data-alat="exc"]', (s) => s.selectedOptions[0].textContent), "E.15.e Excavator (Std.); Bucket 0,90 m3; 155 HP; Dm 6,6m' · Rp 563.000/jam · dari pustaka");
    await digambarUlang(() => hal.selectOption('[data-alat="dt"]', "E.13.a"));
    assert.deepEqual(await hargaAlat().then((a) => a.filter((h) => ["E.15.e", "E.13.a"].includes(h.kode))), [], "memilih belum menulis harga dasar");
    for (const [k, v] of [["q", "185.000"], ["L", "8"], ["BiL", "1,4"], ["C", "4"], ["bak", "4"]]) {
      await digambarUlang(async () => {
        await hal.fill(`#sdaIsian [data-kunci="${k}"]`, v);
        await hal.press(`#sdaIsian [data-kunci="${k}"]`, "Tab");
      });
    }
    assert.equal(await hal.locator("#sdaIsi .peringatan").count(), 0);
    const tombol = hal.locator('[data-aksi="pakai-lokasi"]');
    assert.equal(await tombol.isDisabled(), false);
    await tombol.click();
    await hal.waitForFunction(() => [...document.querySelectorAll("#toasts .toast")].some((t) => t.textContent.startsWith("Harga Pasir pasang = ")));
    // Both machines are now base prices of the project at their reference price.
    const alat = Object.fromEntries((await hargaAlat()).map((h) => [h.kode, h]));
    assert.equal(alat["E.15.e"]?.harga, 563000);
    assert.equal(alat["E.13.a"]?.harga, 321100);
    const bahan = (await mesin(hal, "sda.bahanlokasi_daftar")).bahan.find((b) => b.kode === "M.05.b.3");
    assert.equal(bahan.hasil.sewa_exc, 563000);
    assert.equal(bahan.hasil.sewa_dt, 321100);
    assert.equal(bahan.harga, Math.round(bahan.hasil.lokasi * 100) / 100);
    assert.equal(bahan.sumber, "Analisa harga bahan di lokasi (cara Lampiran IV A.3.01.2c, L = 8 km)");
    assert.deepEqual(hal.galat, []);
    await hal.context().close();
  });
});

describe("layar penampang & dewatering", () => {
  // An irrigation channel with its dewatering pumps, whatever the tests above left open.
  before(async () => {
    await mesin(page, "berkas.baru", { nama: "Pembangunan Saluran Irigasi D.I. Cihea", contoh: "sda-saluran", lokasi: "Kota Bandung", paksa: true });
  });

  it("memasang volume galian per patok dan menyimpan baris back-up pengguna", async () => {
    const rab = await mesin(page, "proyek.hitung");
    const galian = rab.bagian.flatMap((b) => b.item).find((it) => it.kode && /^m(3|³)$/i.test(it.satuan));
    await mesin(page, "volume.simpan", { id: galian.id, baris: [{ uraian: "Galian pondasi sayap hilir", p: 6, l: 2, t: 1.5 }] });
    await bukaLayar(page, "kuantitassda", { tab: "patok" });
    await page.waitForSelector("#sdaPatok tbody tr");
    assert.deepEqual(await page.$$eval("#sdaPatok tbody tr", (t) => t.map((r) => r.querySelector('[data-kunci="nama"]').value)), ["P.0", "P.1"]);
    await page.click('[data-aksi="tambah-patok"]');
    await page.waitForFunction(() => document.querySelectorAll("#sdaPatok tbody tr").length === 3);
    const sel = (i, k) => `#sdaPatok tbody tr[data-i="${i}"] [data-kunci="${k}"]`;
    await page.fill(sel(0, "galian"), "4");
    await page.fill(sel(1, "jarak"), "25");
    await page.fill(sel(1, "b"), "2");
    await page.fill(sel(1, "h"), "1");
    await page.fill(sel(1, "m"), "1");
    await page.fill(sel(2, "jarak"), "50,5");
    await page.fill(sel(2, "galian"), "2");
    await page.selectOption("#sdaItemGalian", galian.id);
    await kosongkanLog(page);
    // The item's volume would change: first the question, naming the item
    // with its volume now and after; "Batal" places nothing.
    await page.click('[data-aksi="pasang"]');
    await page.waitForSelector(".modal #sdaUbahVolume");
    assert.equal(await page.textContent(".modal-judul"), "Volume pekerjaan berubah");
    assert.deepEqual(await page.$$eval("#sdaUbahVolume tbody td", (t) => t.map((x) => x.textContent)), [
      "Galian", galian.no, galian.uraian, "18,00", "169,25", galian.satuan,
    ]);
    await page.click('.modal .btn:text-is("Batal")');
    await page.waitForSelector(".modal", { state: "detached" });
    await page.waitForSelector("#sdaPatok tbody tr");
    assert.deepEqual(await kiriman(page, "sda.penampang_pasang"), []);
    assert.equal((await mesin(page, "volume.baca", { id: galian.id })).volume, 18);

    await page.$eval("#sdaIsi", (e) => (e.dataset.lama = "1"));
    await page.click('[data-aksi="pasang"]');
    await page.waitForSelector(".modal #sdaUbahVolume");
    await page.click(".modal .btn.utama");
    const pesan = await tungguToast("Back-up volume diisi");
    // The answer is the item's new volume: the user's 18 m³ stay in it.
    assert.equal(pesan, "Back-up volume diisi · galian 169,25 m³.");
    assert.deepEqual((await kiriman(page, "sda.penampang_simpan"))[0].patok[2], { nama: "P.2", jarak: 50.5, galian: 2, b: null, h: null, m: null, timbunan: null });
    // The tab as drawn stays until the engine's fresh answer replaces it.
    await page.waitForSelector("#sdaIsi:not([data-lama]) #sdaSegmen tr.total");
    assert.equal(await page.textContent("#sdaSegmen tr.total td:nth-child(4)"), "151,25");
    const v = await mesin(page, "volume.baca", { id: galian.id });
    assert.deepEqual(v.baris.map((b) => b.uraian), ["Galian pondasi sayap hilir", "P.0 – P.1: (4 + 3) ÷ 2 m²", "P.1 – P.2: (3 + 2) ÷ 2 m²"]);
    assert.equal(v.volume, 18 + 151.25);
    // One undo takes the placing back; the saved stations stay.
    assert.equal((await mesin(page, "berkas.status")).urung_label, "Pasang volume dari penampang");
    await mesin(page, "urungkan");
    assert.equal((await mesin(page, "volume.baca", { id: galian.id })).volume, 18);
    await mesin(page, "ulangi");
    // Placing again changes no volume, so nothing is asked.
    await kosongkanLog(page);
    await page.click('[data-aksi="pasang"]');
    await tungguKiriman(page, "sda.penampang_pasang");
    assert.equal(await page.$(".modal"), null);
  });

  it("menghitung jam pompa dari jadwal dan memakainya sebagai volume", async () => {
    // A contract shorter than the template's schedule of 35 weeks.
    await mesin(page, "jadwal.waktu", { minggu: 20 });
    await page.click('[data-tab-sda="dw"]');
    await page.waitForSelector("#sdaPompa");
    assert.equal(await page.locator('[data-aksi="pakai-dw"]').isDisabled(), true);
    // A count written in words is no number: marked, and nothing is computed from it.
    await kosongkanLog(page);
    await page.fill('[data-dw="0"]', "dua");
    await page.press('[data-dw="0"]', "Tab");
    assert.equal(await page.getAttribute('[data-dw="0"]', "aria-invalid"), "true");
    assert.match((await page.getAttribute('[data-dw="0"]', "title")) ?? "", /tidak disimpan/);
    assert.deepEqual(await kiriman(page, "sda.dewatering_hitung"), []);
    await gantiKotak('[data-dw="0"]', "2");
    assert.equal(await page.getAttribute('[data-dw="0"]', "aria-invalid"), null);
    assert.equal(await page.locator('[data-aksi="pakai-dw"]').isDisabled(), true);
    await kosongkanLog(page);
    await gantiKotak('[data-dw="1"]', "7,5");
    assert.equal(await page.locator('[data-aksi="pakai-dw"]').isDisabled(), false);
    assert.deepEqual((await kiriman(page, "sda.dewatering_hitung")).at(-1), { pompa: 2, jam: 7.5 });
    const id = await page.$eval("#sdaPompa", (s) => s.value);
    await page.click('[data-aksi="pakai-dw"]');
    const pesan = await tungguToast("Volume pompa = ");
    const d = await mesin(page, "sda.dewatering_hitung", { pompa: 2, jam: 7.5 });
    assert.ok(d.jam > 0);
    // The schedule was not fitted to the shortened contract: the span is taken
    // as it stands, and the screen says so above the figures.
    assert.match(d.peringatan, /^Jadwal [\d.]+ minggu melebihi waktu pelaksanaan 20 minggu: sesuaikan jadwal dulu/);
    assert.deepEqual(await page.$$eval("#layar p.peringatan", (p) => p.map((x) => x.textContent)), [d.peringatan]);
    const v = await mesin(page, "volume.baca", { id });
    assert.equal(v.baris.filter((b) => b.ket === "Dari jadwal (rentang pekerjaan basah)").length, 1);
    assert.match(pesan, / jam \(dari jadwal\)\.$/);
    assert.deepEqual(page.galat, []);
  });
});

describe("butir bebas proyek contoh", () => {
  it("panel pekerjaan menyebut alasan harga contoh A.5, pekerjaan ber-AHSP tidak", async () => {
    const semua = (await mesin(page, "proyek.hitung")).bagian.flatMap((b) => b.item);
    const bebas = semua.find((i) => !i.kode && /^Mobilisasi dan demobilisasi/.test(i.uraian));
    const berAhsp = semua.find((i) => i.kode);
    const { alasan } = await mesin(page, "item.asal_harga", { id: bebas.id });
    assert.equal(alasan, "tidak ada AHSP padanan di pustaka SE 47/2026");
    await bukaLayar(page, "rab");
    await page.click(`tr[data-id="${bebas.id}"] td.no`);
    await page.waitForSelector("#pbody #pAsalHarga:not([hidden])");
    assert.equal(await page.textContent("#pbody #pAsalHarga"), "Alasan harga: " + alasan + ".");
    await page.click(`tr[data-id="${berAhsp.id}"] td.no`);
    await page.waitForSelector("#pbody #pRingkas");
    assert.equal(await page.$("#pbody #pAsalHarga"), null);
  });
});
