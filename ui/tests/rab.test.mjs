// The estimate screen: the table as the engine computes it, typing in the
// table, the filter, keys and selection, the commands and their dialogs, the
// property panel and the road edition's division check.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { siapkan, teksToast, sadap, kosongkanLog, tungguKiriman, tungguJawaban } from "./bantu.mjs";
import { mesin, kiriman, proyekContoh, isiTabel, bukaLayar } from "./bantu-rab.mjs";

let r;
before(async () => {
  r = await siapkan();
});
after(async () => {
  await r.tutup();
});

const rpn = (n) => new Intl.NumberFormat("id-ID", { maximumFractionDigits: 0 }).format(Math.round(n));
// A unit price keeps the cents it was multiplied with.
const rpSatuan = (n) =>
  Math.abs(n - Math.round(n)) < 1e-6 ? rpn(n) : new Intl.NumberFormat("id-ID", { minimumFractionDigits: 2, maximumFractionDigits: 2 }).format(n);

test("the table shows the engine's estimate: sections, items, totals and the amount in words", async () => {
  const page = await r.halaman("ck");
  await proyekContoh(page);
  const h = await mesin(page, "proyek.hitung");
  const [persiapan, beton] = h.bagian;
  const bersih = persiapan.item[1];
  const baris = await isiTabel(page);
  assert.deepEqual(baris[0], ["I", "PEKERJAAN PERSIAPAN", rpn(persiapan.jumlah)]);
  assert.deepEqual(baris[1], ["1", "Mobilisasi dan demobilisasi", "Lumsum", "ls", "1", "2.500.000", "2.500.000"]);
  assert.deepEqual(baris[2], ["2", bersih.uraian, "1.1.3.1⇄", "m2", "240", rpSatuan(bersih.hs), rpn(bersih.jumlah)]);
  assert.deepEqual(baris[3], ["II", "PEKERJAAN BETON", rpn(beton.jumlah)]);
  assert.equal(baris.length, 6);
  assert.equal(await page.textContent("#rabRingkas"), "2 bagian · 4 pekerjaan");
  const total = await page.$$eval(".rab-total tr", (t) => t.map((x) => x.textContent));
  assert.deepEqual(total, [
    "JumlahRp " + rpn(h.sub),
    "PPN 11%Rp " + rpn(h.ppn),
    "Jumlah totalRp " + rpn(h.total),
    "DibulatkanRp " + rpn(h.dibulatkan),
  ]);
  assert.equal(await page.textContent(".layar-rab .terbilang"), "Terbilang: " + h.terbilang);
  // An analysis item's unit is the analysis's: no field for it.
  assert.equal(await page.$(`tr[data-id="${bersih.id}"] input[data-kolom=satuan]`), null);
  // The code opens the analyses screen on that analysis.
  await page.click(`tr[data-id="${bersih.id}"] button.kode`);
  await page.waitForSelector("#layar[data-layar=analisa] .rinci-isi");
  assert.equal(await page.textContent("#anDaftar .hasil.on .h-kode"), "1.1.3.1");
  assert.deepEqual(page.galat, []);
  await page.context().close();
});

test("volumes are typed in the table: Enter saves and moves down, Escape restores, a refusal shows the stored volume and why", async () => {
  const page = await r.halaman("ck");
  const id = await proyekContoh(page);
  const vol = (x) => `tr[data-id="${x}"] input[data-kolom=volume]`;
  await page.click(vol(id.bersih));
  await page.keyboard.press("Control+A");
  await page.keyboard.type("250.5"); // the point key gives the decimal comma
  await page.keyboard.press("Enter");
  await page.waitForFunction((s) => document.activeElement?.matches(s), vol(id.k250));
  assert.deepEqual(await kiriman(page, "item.ubah"), [{ id: id.bersih, volume: 250.5 }]);
  assert.equal(await page.inputValue(vol(id.bersih)), "250,5");
  // The next field has its text selected: typing replaces it.
  await page.keyboard.type("14");
  await page.keyboard.press("Escape");
  assert.equal(await page.inputValue(vol(id.k250)), "12,5");
  // Enter on an unchanged field moves on without a call.
  await page.click(vol(id.k250));
  await page.keyboard.press("Enter");
  await page.waitForFunction((s) => document.activeElement?.matches(s), vol(id.kolom));
  assert.equal((await kiriman(page, "item.ubah")).length, 1);

  await page.keyboard.type("-3");
  await page.keyboard.press("Enter");
  // Refused: the stored volume is back, the engine's reason beside the field.
  await page.waitForSelector(".alasan-isian");
  assert.equal(await page.textContent(".alasan-isian"), "\u201c-3\u201d ditolak: Volume tidak boleh negatif.");
  assert.equal(await page.inputValue(vol(id.kolom)), "36");
  assert.ok(await page.evaluate((s) => document.activeElement?.matches(s), vol(id.kolom)));
  await page.keyboard.press("Escape");
  assert.equal(await page.inputValue(vol(id.kolom)), "36");

  // A free item's unit price is typed as rupiah text.
  await page.fill(`tr[data-id="${id.mob}"] input[data-kolom=hs_manual]`, "3.250.000");
  await page.press(`tr[data-id="${id.mob}"] input[data-kolom=hs_manual]`, "Enter");
  await page.waitForFunction(() => document.querySelector(".rab-total")?.textContent.includes("Rp"));
  const kirim = await kiriman(page, "item.ubah");
  assert.deepEqual(kirim[kirim.length - 1], { id: id.mob, hs_manual: 3250000 });
  await page.waitForFunction((x) => document.querySelector(`tr[data-id="${x}"] td:last-child`)?.textContent === "3.250.000", id.mob);
  await page.context().close();
});

test("after Enter the panel shows the row the cursor moved to, or the edited row when it is the last", async () => {
  const page = await r.halaman("ck");
  const id = await proyekContoh(page);
  const vol = (x) => `tr[data-id="${x}"] input[data-kolom=volume]`;
  const judulPanel = () => page.textContent("#pbody h3");
  const h = await mesin(page, "proyek.hitung");
  const [k250, kolom] = h.bagian[1].item;

  assert.notEqual(k250.uraian, kolom.uraian);
  const panelSiap = (uraian) =>
    page.waitForFunction((u) => document.querySelector("#pbody h3")?.textContent === u && document.querySelector("#pRingkas .ringkas-komp"), uraian);

  await page.fill(vol(id.k250), "20");
  await panelSiap(k250.uraian);
  await kosongkanLog(page);
  await page.press(vol(id.k250), "Enter");
  await page.waitForFunction((s) => document.activeElement?.matches(s), vol(id.kolom));
  await panelSiap(kolom.uraian);
  // The panel was drawn once, for the row reached: one look-up of its analysis.
  assert.deepEqual(await kiriman(page, "ahsp.rinci"), [{ kode: kolom.kode }]);

  // The last row has no row after it: its own panel shows the new amount.
  await page.fill(vol(id.kolom), "40");
  await page.press(vol(id.kolom), "Enter");
  await tungguJawaban(page, "item.ubah", (a) => a.volume === 40);
  const jumlah = (await mesin(page, "proyek.hitung")).bagian[1].item[1].jumlah;
  assert.notEqual(jumlah, kolom.jumlah);
  await page.waitForFunction((t) => document.querySelector("#pbody .p-besar")?.textContent === t, "Rp " + rpn(jumlah));
  assert.equal(await judulPanel(), kolom.uraian);
  await page.context().close();
});

test("the panel reuses its analysis and notes after a table edit, and reads them again after an undo", async () => {
  const page = await r.halaman("ck");
  const id = await proyekContoh(page);
  const vol = (x) => `tr[data-id="${x}"] input[data-kolom=volume]`;
  const [k250, kolom] = (await mesin(page, "proyek.hitung")).bagian[1].item;
  const panelSiap = (uraian) =>
    page.waitForFunction((u) => document.querySelector("#pbody h3")?.textContent === u && document.querySelector("#pRingkas .ringkas-komp"), uraian);

  // A note on the last item, added from its panel.
  await page.click(`tr[data-id="${id.kolom}"] td:first-child`);
  await panelSiap(kolom.uraian);
  await page.click("#pbody [data-aksi=koreksi-baru]");
  await page.fill(".modal #korIsi", "Volume kolom praktis tidak sesuai gambar denah lantai 2");
  await page.click(".modal .btn.utama");
  await page.waitForSelector("#pKoreksi .daftar-koreksi li");

  // Enter in the row above: the panel of the last item is drawn again from
  // its analysis and notes as read before, with no call for either.
  await page.fill(vol(id.k250), "20");
  await panelSiap(k250.uraian);
  await kosongkanLog(page);
  await page.press(vol(id.k250), "Enter");
  await page.waitForFunction((s) => document.activeElement?.matches(s), vol(id.kolom));
  await panelSiap(kolom.uraian);
  assert.equal(await page.textContent("#pKoreksi li .pilih-teks"), "Volume kolom praktis tidak sesuai gambar denah lantai 2");
  assert.deepEqual(await kiriman(page, "ahsp.rinci"), []);
  assert.deepEqual(await kiriman(page, "koreksi.daftar"), []);

  // Undoing twice takes back the volume and then the note: the panel reads
  // the notes again and no longer shows it.
  await page.click("#rabRingkas");
  await kosongkanLog(page);
  await page.keyboard.press("Control+Z");
  await page.waitForFunction((s) => document.querySelector(s)?.value === "12,5", vol(id.k250));
  await tungguJawaban(page, "koreksi.daftar");
  await kosongkanLog(page);
  await page.keyboard.press("Control+Z");
  await page.waitForFunction(() => document.querySelector("#pKoreksi")?.textContent === "Belum ada catatan.");
  assert.equal((await kiriman(page, "koreksi.daftar")).length, 1);
  assert.deepEqual(page.galat, []);
  await page.context().close();
});

test("the filter keeps items by words in the description or the start of the code", async () => {
  const page = await r.halaman("ck");
  const id = await proyekContoh(page);
  const tampak = () => page.$$eval("#rabBadan tr[data-id]", (t) => t.map((x) => x.dataset.id));
  await page.fill("#rabSaring", "beton 2.2.1.4");
  assert.deepEqual(await tampak(), [id.beton, id.k250]);
  // "1.1" begins the code of one item and occurs in no description.
  await page.fill("#rabSaring", "1.1");
  assert.deepEqual(await tampak(), [id.persiapan, id.bersih]);
  await page.fill("#rabSaring", "pembersihan mobilisasi");
  assert.deepEqual(await tampak(), []);
  assert.equal(await page.textContent("#rabBadan"), "Tidak ada pekerjaan yang cocok.");
  // Widening the filter again puts the rows back where they belong, among
  // the rows it kept, and clears the line saying none matched.
  const semua = [id.persiapan, id.mob, id.bersih, id.beton, id.k250, id.kolom];
  for (const [kata, tetap] of [
    ["", semua],
    ["beton 2.2.1.4", [id.beton, id.k250]],
    ["beton", [id.beton, id.k250, id.kolom]],
    ["mobilisasi", [id.persiapan, id.mob]],
    ["", semua],
  ]) {
    await page.fill("#rabSaring", kata);
    assert.deepEqual(await tampak(), tetap, kata);
    assert.equal(await page.$$eval("#rabBadan tr", (t) => t.length), tetap.length, kata);
  }
  await page.fill("#rabSaring", "pembersihan mobilisasi");
  // The filter outlives the screen.
  await bukaLayar(page, "rekap");
  await bukaLayar(page, "rab");
  assert.equal(await page.inputValue("#rabSaring"), "pembersihan mobilisasi");
  await page.context().close();

  const kosong = await r.halaman("ck");
  await proyekContoh(kosong, { kosong: true });
  assert.equal(
    await kosong.textContent("#rabBadan"),
    "RAB masih kosong. Mulai dengan Bagian (mis. \u201cPekerjaan Persiapan\u201d), lalu Pekerjaan dari AHSP.",
  );
  assert.equal(await kosong.$$eval("#rabBadan b", (b) => b.map((x) => x.textContent).join("|")), "Bagian|Pekerjaan dari AHSP");
  await kosong.context().close();
});

test("arrow keys move the selection; Delete asks first and then selects the row after, or before", async () => {
  const page = await r.halaman("ck");
  const id = await proyekContoh(page);
  const terpilih = () => page.$eval("#rabBadan tr.on", (t) => t.dataset.id).catch(() => null);
  await page.click(`tr[data-id="${id.mob}"] td.no`);
  await page.keyboard.press("ArrowDown");
  await page.keyboard.press("ArrowDown");
  assert.equal(await terpilih(), id.beton);
  await page.keyboard.press("ArrowUp");
  assert.equal(await terpilih(), id.bersih);
  assert.match(await page.textContent("#pbody"), /Pekerjaan I\.2/);

  // The last item of a section: the section after it is selected.
  await page.keyboard.press("Delete");
  await page.waitForSelector(".modal");
  assert.equal(await page.textContent(".modal-judul"), "Hapus pekerjaan");
  assert.match(await page.textContent(".modal-isi"), /^Hapus pekerjaan 1 m2 pembersihan dan pengupasan permukaan tanah \(Striping\) s\.d\. tanaman ∅ 2 cm\? Bisa dibatalkan dengan Urungkan \(Ctrl\+Z\)\.$/);
  await page.click(".modal .btn.bahaya");
  await page.waitForSelector(`tr[data-id="${id.bersih}"]`, { state: "detached" });
  assert.deepEqual(await kiriman(page, "item.hapus"), [{ id: id.bersih }]);
  assert.equal(await terpilih(), id.beton);

  // The last row of all: the row before it.
  await page.click(`tr[data-id="${id.kolom}"] td.no`);
  await page.keyboard.press("Delete");
  await page.click(".modal .btn.bahaya");
  await page.waitForSelector(`tr[data-id="${id.kolom}"]`, { state: "detached" });
  assert.equal(await terpilih(), id.k250);

  // A section goes with its items, after the question that counts them.
  await page.click(`tr[data-id="${id.persiapan}"] td.no`);
  await page.click('.alat-rab [data-aksi="hapus"]');
  assert.equal(await page.textContent(".modal-isi"), "Hapus bagian PEKERJAAN PERSIAPAN beserta 1 pekerjaannya? Bisa dibatalkan dengan Urungkan (Ctrl+Z).");
  await page.keyboard.press("Escape");
  assert.deepEqual(await kiriman(page, "bagian.hapus"), []);
  await page.context().close();
});

test("adding sections, items from an analysis and free items", async () => {
  const page = await r.halaman("sda");
  await proyekContoh(page, { kosong: true });
  // Without sections an analysis item first needs a section.
  await page.click('.alat-rab [data-aksi="ahsp"]');
  await page.waitForSelector(".modal #tbNama");
  assert.ok((await teksToast(page)).includes("Buat bagian pekerjaan dulu."));
  const saran = await page.$$eval("#tbSaran option", (o) => o.map((x) => x.value));
  assert.equal(saran.length, 10);
  assert.equal(saran[4], "Pekerjaan Dewatering");
  await page.click(".modal .btn.utama");
  assert.ok(await page.isVisible("#tbNama.bad"));
  await page.fill("#tbNama", "Pekerjaan Tanah");
  await page.click(".modal .btn.utama");
  await page.waitForSelector("#rabBadan tr.baris-bagian.on");

  await page.click('.alat-rab [data-aksi="ahsp"]');
  await page.waitForSelector(".modal #taCari");
  assert.match(await page.textContent("#taHasil"), /^Ketik nama pekerjaan, mis\. “galian tanah”, “pasangan batu 1:4”, “bronjong”, “beton f'c 20”\.$/);
  // No line is selected in the estimate: no replace button.
  assert.deepEqual(await page.$$eval(".modal-kaki .btn", (b) => b.map((x) => x.textContent)), ["Batal", "Tambahkan"]);
  await page.click(".modal .btn.utama");
  assert.equal(await page.textContent("#taInfo"), "Pilih AHSP dulu.");
  await page.type("#taCari", "galian tanah biasa");
  await tungguJawaban(page, "ahsp.cari", (a) => a.q === "galian tanah biasa");
  await page.waitForSelector("#taHasil .hasil");
  // A volume with its unit stays in the dialog, marked, and adds nothing.
  await page.type("#taVolume", "84,6 m3");
  await page.dblclick("#taHasil .hasil >> nth=0");
  await page.waitForFunction(() => [...document.querySelectorAll("#toasts .toast")].some((t) => t.textContent.includes("Volume harus angka.")));
  assert.ok(await page.isVisible(".modal #taVolume.bad"));
  assert.deepEqual(await kiriman(page, "item.tambah"), []);
  await page.fill("#taVolume", "");
  await page.type("#taVolume", "84,6");
  const kode = await page.getAttribute("#taHasil .hasil >> nth=0", "data-kode");
  await page.dblclick("#taHasil .hasil >> nth=0");
  await page.waitForSelector(".modal", { state: "detached" });
  const bagian = (await mesin(page, "proyek.hitung")).bagian[0];
  // Typing searches per pause; the last search is the whole text.
  assert.deepEqual((await kiriman(page, "ahsp.cari")).at(-1), { q: "galian tanah biasa", batas: 80 });
  assert.deepEqual(await kiriman(page, "item.tambah"), [{ bagian_id: bagian.id, kode, volume: 84.6 }]);
  // The new item is selected and its volume field has the focus.
  await page.waitForFunction((x) => document.activeElement?.closest("tr.on")?.dataset.id === x, bagian.item[0].id);

  await page.click('.alat-rab [data-aksi="bebas"]');
  await page.waitForSelector(".modal #ibUraian");
  assert.equal(await page.inputValue("#ibVolume"), "1");
  assert.equal(await page.inputValue("#ibSatuan"), "ls");
  await page.click(".modal .btn.utama");
  assert.ok(await page.isVisible("#ibUraian.bad"));
  await page.fill("#ibUraian", "  Pengujian mutu beton (kuat tekan) ");
  await page.selectOption("#ibJenis", "subkon");
  await page.fill("#ibSatuan", "titik");
  // A volume or price that reads as no number, or that the engine refuses,
  // keeps its text, marked, with the reason just under its field; nothing is added.
  for (const [sel, teks, alasan, terkirim] of [
    ["#ibVolume", "12,5 m3", "\u201c12,5 m3\u201d ditolak: Volume harus angka.", 1],
    ["#ibHarga", "1.2.3", "\u201c1.2.3\u201d ditolak: Harga satuan harus angka.", 1],
    ["#ibVolume", "-2", "\u201c-2\u201d ditolak: Volume tidak boleh negatif.", 2],
  ]) {
    const kembali = await page.inputValue(sel);
    await page.fill(sel, teks);
    await page.click(".modal .btn.utama");
    await page.waitForFunction((t) => document.querySelector(".alasan-isian")?.textContent === t, alasan);
    const [isian, kotak] = await page.$$eval([sel, ".alasan-isian"].join(","), (el) => el.map((x) => {
      const r = x.getBoundingClientRect();
      return { kiri: r.left, atas: r.top, bawah: r.bottom, id: x.id, untuk: x.getAttribute("aria-describedby") };
    }));
    assert.equal(isian.untuk, kotak.id);
    assert.ok(kotak.atas >= isian.bawah && kotak.atas - isian.bawah < 12 && Math.abs(kotak.kiri - isian.kiri) < 8, JSON.stringify([isian, kotak]));
    assert.ok(await page.isVisible(`.modal ${sel}.bad`));
    assert.equal(await page.inputValue(sel), teks);
    assert.equal((await kiriman(page, "item.tambah")).length, terkirim, teks);
    await page.fill(sel, kembali);
    await page.waitForSelector(".alasan-isian", { state: "detached" });
  }
  // Numbers as an estimator types them.
  await page.fill("#ibVolume", "1.250,5");
  await page.fill("#ibHarga", "12.500");
  await page.click(".modal .btn.utama");
  await page.waitForSelector(".modal", { state: "detached" });
  const kirim = await kiriman(page, "item.tambah");
  assert.equal(kirim.length, 3);
  assert.deepEqual(kirim[2], { bagian_id: bagian.id, uraian: "Pengujian mutu beton (kuat tekan)", jenis_biaya: "subkon", volume: 1250.5, satuan: "titik", hs_manual: 12500 });
  await page.waitForSelector("#rabBadan tr.on >> text=Subkon");

  // A second section under a name in use is warned about before it is added,
  // then kept apart from the first in the schedule and its S-curve.
  await page.click('.alat-rab [data-aksi="bagian"]');
  await page.waitForSelector(".modal #tbNama");
  await page.fill("#tbNama", "Pekerjaan Tanah");
  assert.equal(await page.textContent("#tbSama"),
    "Nama ini sudah dipakai bagian I. Bagian baru tetap terpisah di RAB, jadwal, dan kurva S; beri nama lain agar tidak tertukar saat dibaca.");
  await page.click(".modal .btn.utama");
  await page.waitForSelector(".modal", { state: "detached" });
  assert.deepEqual((await kiriman(page, "bagian.tambah")).at(-1), { nama: "Pekerjaan Tanah" });
  // Put in without typing, and written otherwise: the first click only warns.
  await page.click('.alat-rab [data-aksi="bagian"]');
  await page.waitForSelector(".modal #tbNama");
  await page.$eval("#tbNama", (e) => { e.value = "pekerjaan  TANAH"; });
  await page.click(".modal .btn.utama");
  await page.waitForSelector("#tbSama:not([hidden])");
  assert.match(await page.textContent("#tbSama"), /^Nama ini sudah dipakai bagian I, II\./);
  await page.click('.modal .btn:text-is("Batal")');
  await page.waitForSelector(".modal", { state: "detached" });
  assert.equal((await kiriman(page, "bagian.tambah")).length, 2);

  const rab = await mesin(page, "proyek.hitung");
  const kedua = rab.bagian[1];
  const galian2 = (await mesin(page, "item.tambah", { bagian_id: kedua.id, kode, volume: 12 })).id;
  await mesin(page, "jadwal.ubah", { id: bagian.item[0].id, mulai: 1, durasi: 2 });
  await mesin(page, "jadwal.ubah", { id: galian2, mulai: 3, durasi: 2 });
  const jadwal = await mesin(page, "jadwal");
  assert.deepEqual(jadwal.bagian.map((b) => [b.id, b.nama, b.mulai, b.akhir]), [
    [bagian.id, "Pekerjaan Tanah", 1, 2],
    [kedua.id, "Pekerjaan Tanah", 3, 4],
  ]);
  await bukaLayar(page, "jadwal");
  await page.waitForSelector("#jdKurva svg");
  assert.deepEqual(await page.$$eval(".jd-tabel tr.jd-bagian .jd-uraian", (t) => t.map((x) => x.textContent)), ["Pekerjaan Tanah", "Pekerjaan Tanah"]);
  assert.deepEqual(await page.$$eval("#jdKurva svg text > title", (t) => t.map((x) => x.textContent).filter((x) => x === "Pekerjaan Tanah")),
    ["Pekerjaan Tanah", "Pekerjaan Tanah"]);
  await page.context().close();
});

test("the property panel: a section's share, an item's price summary, review notes and its buttons", async () => {
  const page = await r.halaman("ck");
  const id = await proyekContoh(page);
  // Notes of two statuses and the item's count of open notes are laid over
  // the real answers, so the panel is checked without writing them first.
  const koreksi = [
    { id: "k1", item_id: id.k250, isi: "Volume beton kolom tidak sesuai gambar DED lembar S-03", oleh: "PPK", tanggal: "12 Februari 2026", revisi: 1, status: "terbuka", tanggapan: "" },
    { id: "k2", item_id: id.k250, isi: "Mutu beton sesuaikan dengan RKS", oleh: "Konsultan pengawas", tanggal: "3 Maret 2026", revisi: null, status: "diperbaiki", tanggapan: "Sudah diganti ke K-250." },
  ];
  await sadap(page, "koreksi.daftar", { jawab: () => ({ koreksi }) });
  // The screen holds the item already, so the answer may name it by its
  // fingerprint alone: the item is laid over whole.
  const k250 = (await mesin(page, "proyek.hitung", { dikenal: [] })).bagian[1].item[0];
  await sadap(page, "proyek.hitung", {
    ubah: (h) => {
      for (const b of h.bagian) b.item = b.item.map((it) => (it.id === id.k250 || it.tanda === k250.tanda ? { ...k250, koreksi: 1 } : it));
      return h;
    },
  });
  await bukaLayar(page, "rab");
  const h = await mesin(page, "proyek.hitung");
  const beton = h.bagian[1];
  await page.click(`tr[data-id="${id.beton}"] td.no`);
  const persen = new Intl.NumberFormat("id-ID", { minimumFractionDigits: 2, maximumFractionDigits: 2 }).format((beton.jumlah / h.sub) * 100);
  assert.equal(await page.textContent("#pbody .hint"), "2 pekerjaan · " + persen + "% dari jumlah");
  assert.equal(await page.textContent("#pbody .p-besar"), "Rp " + rpn(beton.jumlah));

  await page.click(`tr[data-id="${id.k250}"] td.no`);
  await page.waitForSelector("#pRingkas .ringkas-komp");
  const ringkas = await page.$$eval("#pRingkas tr", (t) => t.map((x) => x.cells[0].textContent));
  assert.deepEqual(ringkas, ["Upah", "Bahan", "Alat", "BU&K 10%", "HSP"]);
  await page.waitForSelector("#pKoreksi li");
  assert.equal(await page.textContent("#pJudulKoreksi"), "Catatan koreksi (2)");
  const catatan = await page.$$eval("#pKoreksi li", (l) => l.map((x) => x.innerText.replace(/\s+/g, " ").trim()));
  assert.deepEqual(catatan, [
    "Volume beton kolom tidak sesuai gambar DED lembar S-03 PPK, 12 Februari 2026 · Rev. 1 terbuka",
    "Mutu beton sesuaikan dengan RKS Konsultan pengawas, 3 Maret 2026 diperbaiki ↳ Sudah diganti ke K-250.",
  ]);
  assert.equal(await page.getAttribute(`tr[data-id="${id.k250}"] .tag.kor`, "title"), "1 catatan koreksi terbuka");
  const tombol = await page.$$eval("#pbody .btn", (b) => b.map((x) => x.textContent));
  assert.deepEqual(tombol, ["Tambah catatan koreksi", "Tanggapi di layar Koreksi PPK", "Back-up volume", "Ganti AHSP"]);
  // The button opens the review-note dialog on this item; cancelling sends nothing.
  await page.click('#pbody [data-aksi="koreksi-baru"]');
  await page.waitForSelector(".modal #korIsi");
  assert.equal(await page.textContent(".modal-judul"), "Catatan koreksi pekerjaan");
  await page.keyboard.press("Escape");
  await page.waitForSelector(".modal", { state: "detached" });
  assert.deepEqual(await kiriman(page, "koreksi.tambah"), []);

  // A free item: its kind of cost is chosen in the panel.
  await page.click(`tr[data-id="${id.mob}"] td.no`);
  assert.equal(await page.inputValue('#pbody select[data-aksi="jenis-biaya"]'), "lumsum");
  await page.selectOption('#pbody select[data-aksi="jenis-biaya"]', "sewa");
  await page.waitForSelector(`tr[data-id="${id.mob}"] .jenis-biaya >> text=Sewa`);
  assert.deepEqual(await kiriman(page, "item.ubah"), [{ id: id.mob, jenis_biaya: "sewa" }]);
  assert.equal(await page.textContent('.alat-rab [data-aksi="ganti-terpilih"]'), "Pasang AHSP");
  assert.equal(await page.getAttribute('.alat-rab [data-aksi="ganti-terpilih"]', "title"), "Pasang AHSP: Mobilisasi dan demobilisasi");
  await page.context().close();
});

test("items of the safety-cost section are read-only and point to their screen", async () => {
  const page = await r.halaman("ck");
  const id = await proyekContoh(page);
  // The section is marked as the safety-cost one over the engine's real estimate.
  await sadap(page, "proyek.hitung", {
    ubah: (h) => {
      for (const b of h.bagian) b.smkk = b.id === id.persiapan;
      return h;
    },
  });
  await bukaLayar(page, "rab");
  assert.equal(await page.$$eval(`tr[data-id="${id.mob}"] input`, (i) => i.length), 0);
  await page.click(`tr[data-id="${id.mob}"] td.no`);
  assert.ok(await page.isDisabled('.alat-rab [data-aksi="ganti-terpilih"]'));
  assert.equal(await page.getAttribute('.alat-rab [data-aksi="ganti-terpilih"]', "title"), "Pilih satu pekerjaan di tabel, lalu klik Ganti AHSP");
  assert.deepEqual(await page.$$eval("#pbody .btn", (b) => b.map((x) => x.textContent)), ["Atur di layar Biaya SMKK"]);
  await page.click('.rt[data-tab="p3"]');
  await page.click("#ribbon [data-cmd='rab:ganti']");
  await page.waitForSelector("#toasts .toast >> text=Pekerjaan SMKK diatur di layar Biaya SMKK.");
  await page.click(`tr[data-id="${id.mob}"] .tag.smkk`);
  await page.waitForSelector("#layar[data-layar=smkk] .layar-smkk");
  await page.context().close();
});

test("an item with back-up rows shows its volume as a button that opens the sheet", async () => {
  const page = await r.halaman("ck");
  const id = await proyekContoh(page);
  await mesin(page, "volume.simpan", {
    id: id.k250,
    baris: [
      { uraian: "Kolom K1 lantai 1", jumlah: "12", p: "0,3", l: "0,3", t: "4", ket: "" },
      { uraian: "Balok B1 as A–D", jumlah: "4", p: "6", l: "0,25", t: "0,4", ket: "" },
    ],
  });
  await bukaLayar(page, "rab");
  const tombol = `tr[data-id="${id.k250}"] .btn-volume`;
  assert.equal((await page.textContent(tombol)).trim(), "6,72");
  assert.equal(await page.$(`tr[data-id="${id.k250}"] input[data-kolom=volume]`), null);
  await page.click(tombol);
  await page.waitForSelector(".modal .tabel-backup");
  assert.deepEqual(await page.$$eval('.tabel-backup [data-k="uraian"]', (i) => i.map((x) => x.value)), ["Kolom K1 lantai 1", "Balok B1 as A–D"]);
  assert.deepEqual(await page.$$eval(".tabel-backup .hasil-baris", (t) => t.map((x) => x.textContent)), ["4,32", "2,4"]);
  await page.keyboard.press("Escape");
  await page.context().close();
});

test("a road estimate: failed background checks stay out of sight, a pay item outside its division is marked", async () => {
  const page = await r.halaman("bm");
  const peringatan = [];
  page.on("console", (m) => {
    if (m.type() === "warning") peringatan.push(m.text());
  });
  await proyekContoh(page, { kosong: true });
  const umum = (await mesin(page, "bagian.tambah", { nama: "Divisi 1 – Umum" })).id;
  const tanah = (await mesin(page, "bagian.tambah", { nama: "Divisi 3 – Pekerjaan Tanah dan Geosintetik" })).id;
  const galian = (await mesin(page, "item.tambah", { bagian_id: umum, kode: "3.1.(1)", volume: 1250 })).id;
  const timbunan = (await mesin(page, "item.tambah", { bagian_id: tanah, kode: "3.1.(1)", volume: 300 })).id;
  await bukaLayar(page, "rab");
  await kosongkanLog(page);

  // Edits and row choices as a user makes them: every background read the
  // engine refuses is left out quietly, and logged once.
  const vol = (x) => `tr[data-id="${x}"] input[data-kolom=volume]`;
  const edit = [[galian, "1300"], [timbunan, "320"], [galian, "1275,5"]];
  for (const [i, [x, v]] of edit.entries()) {
    await page.fill(vol(x), v);
    await page.press(vol(x), "Enter");
    await tungguKiriman(page, "item.ubah", i + 1);
    await page.waitForLoadState("networkidle");
  }
  await page.click(`tr[data-id="${timbunan}"] td.no`);
  await page.waitForSelector("#pRingkas .ringkas-komp");
  await page.waitForLoadState("networkidle");
  assert.deepEqual((await mesin(page, "proyek.hitung")).bagian.map((b) => b.item[0].volume), [1275.5, 320]);
  // The division check runs after every change of the table.
  assert.ok((await kiriman(page, "rab.periksa_divisi")).length >= edit.length);
  for (const g of page.gagalMesin) {
    assert.ok(!(await teksToast(page)).some((t) => t.includes(g.pesan)), g.pesan);
    assert.ok(!(await page.textContent("body")).includes(g.pesan), g.pesan);
    assert.equal(peringatan.filter((p) => p === `${g.nama}: ${g.pesan}`).length, 1, g.nama);
  }
  assert.deepEqual(await teksToast(page), []);
  assert.deepEqual(page.galat, []);
  await page.context().close();
});

test("the road edition marks pay items outside their division and offers to sort them", async () => {
  const page = await r.halaman("bm");
  await proyekContoh(page, { kosong: true });
  const umum = (await mesin(page, "bagian.tambah", { nama: "Divisi 1 – Umum" })).id;
  const tanah = (await mesin(page, "bagian.tambah", { nama: "Divisi 3 – Pekerjaan Tanah dan Geosintetik" })).id;
  const galian = (await mesin(page, "item.tambah", { bagian_id: umum, kode: "3.1.(1)", volume: 1250 })).id;
  await mesin(page, "item.tambah", { bagian_id: tanah, kode: "3.1.(1)", volume: 300 });
  const uraian = (await mesin(page, "proyek.hitung")).bagian[0].item[0].uraian;
  // The division check has no engine operation yet: its answer is given here.
  await sadap(page, "rab.periksa_divisi", {
    jawab: () => ({
      salah: [{ item_id: galian, kode: "3.1.(1)", uraian, divisi: 3, bagian: "Divisi 1 – Umum", seharusnya: "Divisi 3 – Pekerjaan Tanah dan Geosintetik" }],
    }),
  });
  await bukaLayar(page, "rab");
  await page.waitForSelector(".peringatan-divisi");
  assert.equal(
    await page.textContent(".peringatan-divisi span"),
    `1 pekerjaan tidak berada di bagian Divisi-nya (mis. 3.1.(1) ${uraian} di \u201cDivisi 1 – Umum\u201d, seharusnya Divisi 3 – Pekerjaan Tanah dan Geosintetik). Rekapitulasi HPS jalan disusun per Divisi Spesifikasi Umum.`,
  );
  assert.equal(
    await page.getAttribute(`tr[data-id="${galian}"] .sel-kode`, "title"),
    "Mata pembayaran Divisi 3 di bagian \u201cDivisi 1 – Umum\u201d — seharusnya Divisi 3 – Pekerjaan Tanah dan Geosintetik",
  );
  await kosongkanLog(page);
  await page.click('[data-aksi="susun-divisi"]');
  await page.waitForFunction(() => document.querySelector("#toasts .toast"));
  assert.deepEqual(await kiriman(page, "rab.susun_divisi"), [{}]);
  await page.context().close();
});
