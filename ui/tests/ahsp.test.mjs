// The AHSP search screen: the search and its filter, the result list, the
// preview priced for the project, adding to the estimate and replacing the
// analysis of the item selected in the estimate.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { siapkan, teksToast, sadap, tungguJawaban } from "./bantu.mjs";
import { mesin, kiriman, proyekContoh, bukaLayar } from "./bantu-rab.mjs";
import { ekorPembeda } from "../js/layar/pilih-ahsp.js";
import { readFile } from "node:fs/promises";

let r;
before(async () => {
  r = await siapkan();
});
after(async () => {
  await r.tutup();
});

const rp = (n) => "Rp " + new Intl.NumberFormat("id-ID", { maximumFractionDigits: 0 }).format(Math.round(n));

test("the search: start of the library, the source filter, the list and its footer", async () => {
  const page = await r.halaman("ck");
  await proyekContoh(page);
  await mesin(page, "analisa.buat", { uraian: "Pemasangan rumput gajah mini", satuan: "m2" });
  await bukaLayar(page, "ahsp");
  await page.waitForSelector("#caHasil .hasil");
  assert.equal(await page.getAttribute("#caQ", "placeholder"), "Cari pekerjaan, mis. beton k-250, pasang bata, plesteran");
  await page.waitForFunction(() => document.activeElement?.id === "caQ");
  assert.equal(await page.textContent(".catatan-cari"), "Ketik kata kunci untuk mencari. Ditampilkan awal pustaka.");
  const awal = await mesin(page, "ahsp.cari", { q: "", sumber: "", batas: 150 });
  assert.equal(await page.textContent("#caKaki"), `Pustaka ${awal.versi} · ${awal.jumlah} AHSP cocok`);
  assert.equal(await page.$$eval("#caHasil .hasil", (h) => h.length), 150);
  assert.equal(await page.textContent(".hasil-lebih"), `Ditampilkan 150 dari ${awal.jumlah}. Perjelas kata kunci.`);
  // The own analysis comes first, tagged, with its price per unit.
  assert.equal(await page.textContent("#caHasil .hasil .h-kode"), "AS.001");
  assert.match(await page.textContent("#caHasil .hasil .h-ket"), /analisa sendiri/);
  assert.equal(await page.textContent("#caHasil .hasil .h-harga small"), "per m2");
  assert.equal(await page.$eval("#caHasil .hasil .h-harga", (h) => h.querySelector("b")), null);

  // A filter button searches at once; with it the reply's own note stays.
  await page.click('[data-sumber="sendiri"]');
  await page.waitForFunction(() => document.querySelectorAll("#caHasil .hasil").length === 1);
  assert.equal(await page.getAttribute('[data-sumber="sendiri"]', "aria-pressed"), "true");
  assert.equal(await page.getAttribute('[data-sumber=""]', "aria-pressed"), "false");
  assert.equal(await page.$(".catatan-cari"), null);

  await page.click('[data-sumber="pupr"]');
  await page.type("#caQ", "plesteran 1 sp : 3");
  await tungguJawaban(page, "ahsp.cari", (a) => a.q === "plesteran 1 sp : 3");
  await page.waitForFunction(() => document.querySelectorAll("#caHasil .hasil").length < 20);
  assert.ok(await page.$('#caHasil .hasil[data-kode="3.7.3"]'));
  assert.equal(await page.$('#caHasil .hasil[data-kode="AS.001"]'), null);
  assert.deepEqual((await kiriman(page, "ahsp.cari")).pop(), { q: "plesteran 1 sp : 3", sumber: "pupr", batas: 150 });
  await page.fill("#caQ", "");
  await page.type("#caQ", "timbangan truk");
  await page.waitForSelector("#caHasil .hasil-kosong");
  assert.equal(
    await page.textContent("#caHasil"),
    'Tidak ada AHSP untuk "timbangan" di pustaka ini. Pekerjaan seperti mobilisasi, SMKK, atau pengujian biasanya lumsum: pakai tab "Item bebas".Tidak ada AHSP yang cocok.',
  );
  // The search text and the filter outlive the screen.
  await bukaLayar(page, "rab");
  await bukaLayar(page, "ahsp");
  assert.equal(await page.inputValue("#caQ"), "timbangan truk");
  assert.equal(await page.getAttribute('[data-sumber="pupr"]', "aria-pressed"), "true");
  await page.context().close();
});

test("the preview shows the components; adding it to a project without sections makes the section first", async () => {
  const page = await r.halaman("ck");
  await proyekContoh(page, { kosong: true });
  await bukaLayar(page, "ahsp");
  await page.type("#caQ", "plesteran 1 sp : 3");
  await tungguJawaban(page, "ahsp.cari", (a) => a.q === "plesteran 1 sp : 3");
  await page.waitForSelector('#caHasil .hasil[data-kode="3.7.3"]');
  await page.click('#caHasil .hasil[data-kode="3.7.3"]');
  await page.waitForSelector("#caLihat .kotak-tambah");
  assert.equal(await page.textContent("#caLihat h2"), "Pemasangan 1 m2 Plesteran 1SP : 3PP Tebal 15mm");
  assert.match(await page.textContent("#caLihat .baris-tag"), /^3\.7\.3 Divisi 3 Pekerjaan Arsitektur\s+satuan m2 pratinjau — harga dari harga dasar proyek \/ acuan × IKK$/);
  assert.deepEqual(await page.$$eval("#caLihat .tabel-komp tr.grup", (t) => t.map((x) => x.textContent)), ["Tenaga kerja", "Bahan"]);
  assert.deepEqual(await page.$$eval("#caBagian option", (o) => o.map((x) => [x.value, x.textContent])), [["", "(akan dibuat bagian \u201cPekerjaan\u201d)"]]);
  assert.equal(await page.textContent('label:has(#caVolume) span'), "Volume (m2)");
  // No line selected in the estimate: no replace row.
  assert.equal(await page.$("#caGanti"), null);

  // A sum, a word or a unit is no volume: the field is marked and nothing is
  // added, not even the section.
  for (const teks of ["2*3,5+1", "abc", "12,5 m3"]) {
    await page.fill("#caVolume", teks);
    await page.click("#caTambah");
    await page.waitForFunction(() => [...document.querySelectorAll("#toasts .toast")].some((t) => t.textContent.includes("Volume harus angka.")));
    assert.ok(await page.isVisible("#caVolume.bad"), teks);
    assert.equal(await page.evaluate(() => document.activeElement?.id), "caVolume");
  }
  assert.deepEqual(await kiriman(page, "bagian.tambah"), []);
  assert.deepEqual(await kiriman(page, "item.tambah"), []);
  await page.fill("#caVolume", "");
  await page.type("#caVolume", "310");
  assert.equal(await page.$("#caVolume.bad"), null);
  await page.click("#caTambah");
  await page.waitForSelector("#caLihat .tag.dipakai");
  const bagian = await kiriman(page, "bagian.tambah");
  assert.deepEqual(bagian, [{ nama: "Pekerjaan" }]);
  const h = await mesin(page, "proyek.hitung");
  assert.deepEqual(await kiriman(page, "item.tambah"), [{ bagian_id: h.bagian[0].id, kode: "3.7.3", volume: 310 }]);
  assert.ok((await teksToast(page)).includes("Ditambahkan ke RAB. Jumlah total sekarang " + rp(h.total) + "."));
  assert.equal(await page.textContent("#caLihat .tag.dipakai"), "sudah dipakai di proyek");
  assert.deepEqual(await page.$$eval("#caBagian option", (o) => o.map((x) => x.textContent)), ["I. Pekerjaan"]);

  // A refused preview (a library changed under a listed code): the message stays in the pane.
  await sadap(page, "ahsp.lihat", { tolak: "Kode AHSP 3.7.3 tidak ada di pustaka SE47-2026-r5." });
  await page.click('#caHasil .hasil[data-kode="3.7.3"]');
  await page.waitForSelector("#caLihat .galat-teks >> text=Kode AHSP 3.7.3 tidak ada di pustaka SE47-2026-r5.");
  await page.context().close();
});

// The rows marked unpriced on a screen, each [name, reason], beside the engine's answer.
async function barisTanpaHarga(page, wadah) {
  return page.$$eval(`${wadah} .tabel-komp tbody tr.tanpa-harga`, (t) =>
    t.map((x) => [x.cells[1].firstChild.textContent, x.querySelector(".alasan-tanpa-harga")?.textContent ?? null, x.cells[4].textContent]),
  );
}
// The table groups labour, materials and equipment (A, B, C), each in the analysis's order.
const tanpaHargaMesin = (d) =>
  ["A", "B", "C"].flatMap((j) => d.komponen.filter((k) => k.tanpa_harga && k.jenis === j).map((k) => [k.nama, k.alasan_tanpa_harga, "belum berharga"]));

test("an unpriced component says why, in the preview and on the analyses screen, until it gets a price", async () => {
  const page = await r.halaman("ck");
  await proyekContoh(page, { kosong: true });
  const acuan = JSON.parse(await readFile(new URL("../../inti/data/acuan-ck.json", import.meta.url), "utf8"));
  const tercatat = (kode) => acuan.tidak_diisi.find((e) => e.kode === kode).alasan;
  await bukaLayar(page, "ahsp");
  await page.type("#caQ", "patok tetap utama");
  await page.waitForSelector('#caHasil .hasil[data-kode="1.1.4.6"]');
  await page.click('#caHasil .hasil[data-kode="1.1.4.6"]');
  await page.waitForSelector("#caLihat .kotak-tambah");
  const d = await mesin(page, "ahsp.lihat", { kode: "1.1.4.6" });
  // The brass pin and the marble plate have no published price; the list's reason is shown.
  const tanpa = tanpaHargaMesin(d);
  assert.deepEqual(tanpa.map(([nama]) => nama), ["Pen kuningan titik acuan", "Marmer graphir 12x12 cm"]);
  for (const [kode, [, alasan]] of [["M.282", tanpa[0]], ["M.2454", tanpa[1]]]) {
    const t = tercatat(kode);
    assert.equal(alasan, t[0].toUpperCase() + t.slice(1) + ".");
  }
  assert.deepEqual(await barisTanpaHarga(page, "#caLihat"), tanpa);
  // Priced rows carry no reason.
  assert.equal(await page.$$eval("#caLihat .tabel-komp tbody tr:not(.tanpa-harga) .alasan-tanpa-harga", (a) => a.length), 0);

  await page.fill("#caVolume", "2");
  await page.click("#caTambah");
  await page.waitForSelector("#caLihat .tag.dipakai");
  await bukaLayar(page, "analisa");
  await page.click('#anDaftar .hasil[data-kode="1.1.4.6"]');
  await page.waitForFunction(() => document.querySelector("#anRinci .tag.kode")?.textContent === "1.1.4.6");
  const rinci = await mesin(page, "ahsp.rinci", { kode: "1.1.4.6" });
  assert.deepEqual(tanpaHargaMesin(rinci), tanpa);
  assert.deepEqual(await barisTanpaHarga(page, "#anRinci"), tanpa);

  // The estimator prices the pin: its mark goes, the plate's stays.
  await mesin(page, "harga.ubah", { kode: "M.282", harga: 85000 });
  await bukaLayar(page, "analisa");
  await page.click('#anDaftar .hasil[data-kode="1.1.4.6"]');
  await page.waitForFunction(() => document.querySelectorAll("#anRinci .tabel-komp tr.tanpa-harga").length === 1);
  assert.deepEqual(await barisTanpaHarga(page, "#anRinci"), [tanpa[1]]);
  assert.ok(await page.$('#anRinci .tabel-komp tr:not(.tanpa-harga) td:has-text("85.000")'));

  // Without an index (no place chosen yet), the reference exists but cannot be carried there.
  await mesin(page, "berkas.baru", { nama: "Puskesmas Pembantu Cisurupan", paksa: true });
  await bukaLayar(page, "ahsp");
  await page.fill("#caQ", "");
  await page.type("#caQ", "patok tetap utama");
  await page.waitForSelector('#caHasil .hasil[data-kode="1.1.4.6"]');
  await page.click('#caHasil .hasil[data-kode="1.1.4.6"]');
  await page.waitForSelector("#caLihat .kotak-tambah");
  const garut = await mesin(page, "ahsp.lihat", { kode: "1.1.4.6" });
  const semen = garut.komponen.find((k) => k.kode === "M.1");
  assert.equal(
    semen.alasan_tanpa_harga,
    "Tidak ada harga acuan di lokasi ini: lokasi proyek belum dipilih dan IKK belum diisi. Isi IKK proyek di Data proyek, atau isi harganya sendiri.",
  );
  assert.deepEqual(await barisTanpaHarga(page, "#caLihat"), tanpaHargaMesin(garut));
  await page.context().close();
});

test("Ctrl+Z undoes an addition from the search box, and again after the screen is redrawn", async () => {
  const page = await r.halaman("ck");
  await proyekContoh(page);
  const jumlahItem = async () => (await mesin(page, "proyek.hitung")).bagian.flatMap((b) => b.item).length;
  const awal = await jumlahItem();
  await bukaLayar(page, "ahsp");
  await page.type("#caQ", "plesteran 1 sp : 3");
  await page.waitForSelector('#caHasil .hasil[data-kode="3.7.3"]');
  await page.click('#caHasil .hasil[data-kode="3.7.3"]');
  await page.waitForSelector("#caLihat .kotak-tambah");
  for (const volume of ["125,5", "40"]) {
    await page.fill("#caVolume", volume);
    await page.click("#caTambah");
    await page.waitForFunction(() => [...document.querySelectorAll("#toasts .toast")].some((t) => t.textContent.startsWith("Ditambahkan ke RAB.")));
    await page.waitForSelector("#caLihat .tag.dipakai");
  }
  assert.equal(await jumlahItem(), awal + 2);
  // The search box does not take the keys after an addition.
  assert.notEqual(await page.evaluate(() => document.activeElement?.id), "caQ");

  // Back in the box with its typed search, as an estimator goes on looking.
  await page.click("#caQ");
  for (const sisa of [awal + 1, awal]) {
    await page.keyboard.press("Control+z");
    await page.waitForFunction(async (n) => {
      const h = await window.poltevra.panggil("proyek.hitung");
      return h.bagian.flatMap((b) => b.item).length === n;
    }, sisa);
    await page.waitForSelector("#layar[data-layar=ahsp] #caQ");
  }
  assert.equal(await page.inputValue("#caQ"), "plesteran 1 sp : 3");
  assert.deepEqual(page.galat, []);
  await page.context().close();
});

test("sibling analyses in a result list each show the words that tell them apart", () => {
  // Building library rows 1.2.1.1.1–.8 and 3.6.1.6–.10, as the search lists them.
  const galian = [
    "Penggalian 1 m3 tanah biasa sedalam s.d. 1 m untuk volume s.d. 200 m3 cara manual",
    "Penggalian 1 m3 tanah biasa sedalam s.d. 1 m untuk volume 200 m3 s.d 2.000 m3 cara manual",
    "Penggalian 1 m3 tanah biasa sedalam s.d. 1 m untuk volume > 2.000 m3 cara manual",
    "Penggalian 1 m3 tanah biasa sedalam > 1 m s.d. 2 m untuk volume s.d 200 m3 cara manual",
    "Penggalian 1 m3 tanah biasa sedalam > 1 m s.d. 2 m untuk volume > 200 m3 cara manual",
    "Penggalian 1 m3 tanah biasa sedalam > 2 m s.d. 3 m untuk volume s.d 200 m3 cara manual",
    "Penggalian 1 m3 tanah biasa sedalam > 2 m s.d. 3 m untuk volume > 200 m3 cara manual",
    "Penggalian 1 m3 tanah biasa sedalam > 3 m, setiap tambah kedalaman 1 m cara manual"
  ];
  const bata = [
    "Pemasangan 1 m2 Dinding Bata Merah Tebal ½ Batu dengan Mortar Tipe M, fc’ 17, 7 MPa (Setara Campuran 1SP : 2PP)",
    "Pemasangan 1 m2 Dinding Bata Merah Tebal ½ Batu dengan Mortar Tipe S, fc’ 12, 5 MPa (Setara Campuran 1SP : 3PP)",
    "Pemasangan 1 m2 Dinding Bata Merah Tebal ½ Batu dengan Mortar Tipe N,fc’ 5,2 MPa (Setara Campuran 1SP : 4PP)",
    "Pemasangan 1 m2 Dinding Bata Merah Tebal ½ Batu dengan Mortar Tipe O, fc’ 2,4 MPa (Setara Campuran 1SP : 5PP)",
    "Pemasangan 1 m2 Dinding Bata Merah Tebal ½ Batu Campuran 1SP : 6PP"
  ];
  for (const daftar of [galian, bata]) {
    const ekor = ekorPembeda(daftar);
    assert.ok(ekor.every((e, i) => e && daftar[i].endsWith(e)), JSON.stringify(ekor));
    assert.equal(new Set(ekor).size, ekor.length, JSON.stringify(ekor));
  }
  // Unrelated neighbours show nothing more.
  assert.deepEqual(ekorPembeda([galian[0], bata[0], "Pembuatan 1 m’ Pagar Sementara dari Kayu Tinggi 2 meter"]), ["", "", ""]);
});

test("the analysis of the line selected in the estimate can be replaced from the preview", async () => {
  const page = await r.halaman("ck");
  const id = await proyekContoh(page);
  await page.click(`tr[data-id="${id.k250}"] td.no`);
  await bukaLayar(page, "ahsp");
  await page.type("#caQ", "beton mutu");
  await tungguJawaban(page, "ahsp.cari", (a) => a.q === "beton mutu");
  await page.waitForSelector('#caHasil .hasil[data-kode="2.2.1.4.6"]');
  await page.click('#caHasil .hasil[data-kode="2.2.1.4.6"]');
  await page.waitForSelector("#caLihat #caGanti");
  const uraian = (await mesin(page, "proyek.hitung")).bagian[1].item[0].uraian;
  assert.equal(await page.textContent("#caLihat .kotak-tambah p.hint"), `Pekerjaan terpilih di RAB: ${uraian} (2.2.1.4.6)`);
  // The line already uses this analysis.
  assert.ok(await page.isDisabled("#caGanti"));
  assert.equal(await page.getAttribute("#caGanti", "title"), "AHSP ini sudah dipakai pekerjaan itu");
  // The section of the selected line is offered first.
  assert.equal(await page.$eval("#caBagian", (s) => s.selectedOptions[0].textContent), "II. PEKERJAAN BETON");

  await page.click('#caHasil .hasil[data-kode="2.2.1.4.5"]');
  await page.waitForSelector("#caGanti:not([disabled])");
  await page.click("#caGanti");
  // The replacement dialog opens with this analysis chosen and previewed.
  await page.waitForSelector(".modal #gaPratinjau table");
  assert.deepEqual(await kiriman(page, "item.ganti_pratinjau"), [{ id: id.k250, kode: "2.2.1.4.5" }]);
  await page.click(".modal .btn.utama");
  await page.waitForSelector(".modal", { state: "detached" });
  await page.waitForSelector("#caGanti[disabled]");
  assert.deepEqual((await kiriman(page, "item.ganti_ahsp"))[0].kode, "2.2.1.4.5");
  await page.context().close();
});

test("the picker's prompt and example searches follow the edition", async () => {
  const kasus = [
    ["bm", 'Ketik nama pekerjaan, mis. “galian biasa”, “laston lapis aus”, “lapis fondasi agregat kelas A”.', "Cari pekerjaan, mis. galian biasa, laston lapis aus, lapis fondasi agregat"],
    ["ck", 'Ketik nama pekerjaan, mis. “beton k-250”, “bata merah 1:4”, “plesteran”, “cat tembok”.', "Cari pekerjaan, mis. beton k-250, pasang bata, plesteran"],
  ];
  for (const [edisi, ajak, ph] of kasus) {
    const page = await r.halaman(edisi);
    await proyekContoh(page, { kosong: true });
    await mesin(page, "bagian.tambah", { nama: "Pekerjaan Persiapan" });
    await bukaLayar(page, "rab");
    await page.click('.alat-rab [data-aksi="ahsp"]');
    await page.waitForSelector(".modal #taHasil");
    assert.equal(await page.textContent("#taHasil"), ajak);
    // Clearing the field goes back to the prompt without a call.
    await page.type("#taCari", "a");
    await page.waitForSelector("#taHasil .hasil");
    await page.fill("#taCari", " ");
    await page.waitForFunction((t) => document.querySelector("#taHasil")?.textContent === t, ajak);
    assert.equal((await kiriman(page, "ahsp.cari")).length, 1);
    await page.keyboard.press("Escape");
    await bukaLayar(page, "ahsp");
    assert.equal(await page.getAttribute("#caQ", "placeholder"), ph);
    await page.context().close();
  }
});

test("a size typed in any unit finds the analysis of that size; what the search leaves out is named above the list", async () => {
  const pertama = (page, wadah) => page.$eval(`${wadah} .hasil[data-kode]`, (h) => h.dataset.kode);
  const catatan = (page, wadah) => page.$eval(wadah, (w) => w.querySelector(".catatan-cari")?.textContent ?? null);
  const page = await r.halaman("sda");
  await proyekContoh(page, { kosong: true });
  await bukaLayar(page, "ahsp");
  await page.click('[data-sumber="pupr"]');
  await page.fill("#caQ", "plester 1:4 1,5 cm");
  await page.waitForFunction(() => document.querySelector("#caHasil .hasil[data-kode]")?.dataset.kode === "A.1.02.3b.9");
  assert.equal(await catatan(page, "#caHasil"), null);
  await page.fill("#caQ", "plester 1:4 12 mm");
  await page.waitForSelector("#caHasil .catatan-cari");
  assert.equal(
    await catatan(page, "#caHasil"),
    'Tidak ada AHSP yang memuat "12 mm"; ditampilkan yang cocok dengan kata lainnya.',
  );
  assert.equal(await pertama(page, "#caHasil"), "A.1.02.3b.19");
  await page.context().close();

  // The picker of the estimate, searching a template item's own words.
  const ck = await r.halaman("ck");
  await proyekContoh(ck, { kosong: true });
  await mesin(ck, "bagian.tambah", { nama: "Pekerjaan Persiapan" });
  await bukaLayar(ck, "rab");
  await ck.click('.alat-rab [data-aksi="ahsp"]');
  await ck.waitForSelector(".modal #taHasil");
  await ck.fill("#taCari", "Pengukuran dan pemasangan bouwplank");
  await ck.waitForSelector('#taHasil .hasil[data-kode="1.1.4.2"]');
  assert.equal(await pertama(ck, "#taHasil"), "1.1.4.2");
  assert.equal(
    await catatan(ck, "#taHasil"),
    'Tidak ada AHSP yang memuat "pengukuran"; ditampilkan yang cocok dengan kata lainnya.',
  );
  await ck.context().close();
});

test("a work the annex prints and the library leaves out is shown apart with its reason and page, not selectable", async () => {
  const kasus = [
    ["sda", "A.1.07.4.j", "A.1.07.4.j", /^Tidak disajikan baris bahan hilang dari transkripsi.*\(SE Dirjen Bina Konstruksi 47\/SE\/Dk\/2026 Lampiran IV, hlm\. 1025\)$/],
    ["bm", "lapis pondasi agregat kelas B", "5.1.(2a)", /^Tidak disajikan .*\(SE Dirjen Bina Konstruksi 47\/SE\/Dk\/2026 Lampiran V, hlm\. 625\)$/],
  ];
  for (const [edisi, q, kode, ket] of kasus) {
    const page = await r.halaman(edisi);
    await proyekContoh(page, { kosong: true });
    await bukaLayar(page, "ahsp");
    await page.fill("#caQ", q);
    const baris = `#caHasil .tak-disajikan .hasil-tak[data-kode-tak="${kode}"]`;
    await page.waitForSelector(baris);
    assert.match(await page.textContent(`${baris} .h-ket`), ket);
    assert.equal(await page.$("#caHasil .hasil-kosong"), null);
    // Not an analysis to pick: clicking it selects nothing.
    await page.click(baris);
    assert.equal(await page.$("#caHasil .hasil.on"), null);
    await page.context().close();
  }
});
