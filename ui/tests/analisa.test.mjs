// The analyses screen: the list and its filter, library analyses shown
// read-only with their source and copied into own ones, every shown line
// checking by hand, editing the components of an own analysis, the
// component dialog, storing in the user library, deleting.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { readFile } from "node:fs/promises";
import { siapkan, teksToast, tungguKiriman, sadap } from "./bantu.mjs";
import { mesin, kiriman, proyekContoh, bukaLayar } from "./bantu-rab.mjs";

let r;
before(async () => {
  r = await siapkan();
});
after(async () => {
  await r.tutup();
});

const kode = (page) => page.$$eval("#anDaftar .hasil .h-kode", (k) => k.map((x) => x.textContent));

test("the list puts own analyses first, filters by code start or words, and a library analysis is read-only", async () => {
  const page = await r.halaman("ck");
  const id = await proyekContoh(page);
  await mesin(page, "analisa.buat", { uraian: "Pemasangan rumput gajah mini", satuan: "m2" });
  await mesin(page, "item.hapus", { id: id.bersih });
  await bukaLayar(page, "analisa");
  await page.waitForSelector("#anRinci .rinci-isi");
  // Codes by their numbers: 2.2.1.4.6 before 2.2.1.10.1.
  assert.deepEqual(await kode(page), ["AS.001", "1.1.3.1", "2.2.1.4.6", "2.2.1.10.1"]);
  // Without a choice the first analysis in use is shown.
  assert.equal(await page.textContent("#anDaftar .hasil.on .h-kode"), "2.2.1.4.6");
  assert.equal(await page.textContent("#anKaki"), "4 analisa · HSP = harga satuan pekerjaan termasuk BU&K");
  const ket = await page.$$eval("#anDaftar .h-ket", (k) => k.map((x) => x.textContent.replace(/\s+/g, " ").trim()));
  assert.deepEqual(ket, ["belum dipakai analisa sendiri ada harga 0", "belum dipakai", "dipakai 1 pekerjaan", "dipakai 1 pekerjaan"]);

  await page.fill("#anSaring", "2.2 beton");
  assert.deepEqual(await kode(page), ["2.2.1.4.6", "2.2.1.10.1"]);
  await page.fill("#anSaring", "rumput");
  assert.deepEqual(await kode(page), ["AS.001"]);
  await page.fill("#anSaring", "");

  await page.click('#anDaftar .hasil[data-kode="2.2.1.4.6"]');
  await page.waitForFunction(() => document.querySelector("#anRinci .tag.kode")?.textContent === "2.2.1.4.6");
  assert.equal(await page.$$eval("#anRinci input, #anRinci textarea, #anRinci .btn-x", (i) => i.length), 0);
  const versi = (await mesin(page, "sesi.info")).pustaka;
  assert.match(await page.textContent("#anRinci .baris-tag"), new RegExp(`^2\\.2\\.1\\.4\\.6 AHSP PUPR · ${versi}\\s+dipakai 1 pekerjaan$`));
  assert.deepEqual(await page.$$eval("#anRinci .btn", (b) => b.map((x) => x.textContent)), ["Salin jadi analisa sendiri (untuk mengubah koefisien)"]);
  const d = await mesin(page, "ahsp.rinci", { kode: "2.2.1.4.6" });
  assert.equal(
    await page.textContent("#pbody"),
    // The unit price to the cent, as it is computed and as the estimate prices with it.
    `Harga satuan pekerjaanRp ${new Intl.NumberFormat("id-ID", { minimumFractionDigits: Number.isInteger(d.hs) ? 0 : 2 }).format(d.hs)}per m3` +
      "HSP = (upah + bahan + alat) + BU&K 10% dari jumlah itu; setiap baris dan BU&K dibulatkan ke sen.",
  );
  const kaki = await page.$$eval("#anRinci .tabel-komp tfoot tr", (t) => t.map((x) => x.cells[1].textContent));
  assert.deepEqual(kaki, ["Jumlah upah, bahan, dan alat", "Biaya umum dan keuntungan 10%", "Harga satuan pekerjaan per m3"]);

  // Copying it into an own analysis, moving its items along.
  await page.click('[data-aksi-rinci="salin"]');
  await page.waitForSelector(".modal #saAlihkan");
  assert.equal(
    await page.textContent(".modal-isi p"),
    "Analisa 2.2.1.4.6 disalin menjadi analisa sendiri (kode AS.xxx) yang koefisiennya bisa diubah. AHSP PUPR aslinya tetap.",
  );
  assert.equal(await page.textContent(".modal-isi label"), "Alihkan 1 pekerjaan di RAB ke salinan ini");
  assert.ok(await page.isChecked("#saAlihkan"));
  await page.click(".modal .btn.utama");
  await page.waitForSelector('#anDaftar .hasil.on[data-kode="AS.002"]');
  assert.deepEqual((await kiriman(page, "analisa.buat")).pop(), { dari: "2.2.1.4.6", alihkan: true });
  assert.ok((await teksToast(page)).includes("Analisa AS.002 dibuat, 1 pekerjaan dialihkan."));
  assert.match(await page.textContent("#anRinci .baris-tag"), /analisa sendiri\s+disalin dari 2\.2\.1\.4\.6 dipakai 1 pekerjaan/);
  await page.context().close();
});

// "0,622143" → 0.622143, "1.234,56" → 1234.56
const bacaId = (t) => Number(t.replace(/\./g, "").replace(",", "."));

test("every shown analysis line is its shown coefficient × its shown price to the cent; a library analysis shows its source", async () => {
  const page = await r.halaman("bm");
  await mesin(page, "berkas.baru", { nama: "Penggantian Jembatan Cikapundung", lokasi: "Kota Bandung", contoh: "bm-jmb", paksa: true });
  // The notes as the library document holds them.
  const pustaka = JSON.parse(await readFile(new URL("../../inti/data/pustaka-bm.json", import.meta.url), "utf8"));
  const catatan = new Map(pustaka.ahsp.map((a) => [a[0], a[4]]));
  await bukaLayar(page, "analisa", { kode: "7.1.(10m)" });
  const tampil = (k) => page.waitForFunction((x) => document.querySelector("#anRinci .tag.kode")?.textContent === x, k);
  await tampil("7.1.(10m)");
  // Stored 0,622143 and 0,747407: shown with all six decimals.
  const koef = await page.$$eval("#anRinci .tabel-komp tbody tr:not(.grup):not(.subjumlah)", (t) => t.map((x) => x.cells[3].textContent));
  assert.ok(koef.includes("0,622143") && koef.includes("0,747407"), koef.join(" "));

  let baris = 0;
  let berharga = 0;
  const semua = await kode(page);
  assert.ok(semua.length > 10, semua.join(" "));
  for (const k of semua) {
    await page.click(`#anDaftar .hasil[data-kode="${k}"]`);
    await tampil(k);
    const sel = await page.$$eval("#anRinci .tabel-komp tbody tr:not(.grup):not(.subjumlah)", (t) => t.map((x) => [...x.cells].map((c) => c.textContent)));
    for (const [, nama, , kf, harga, jumlah] of sel) {
      const h = harga === "belum berharga" ? 0 : bacaId(harga);
      assert.ok(Math.abs(bacaId(kf) * h - bacaId(jumlah)) <= 0.005 + 1e-9, `${k} ${nama}: ${kf} × ${harga} ≠ ${jumlah}`);
      baris++;
      if (h > 0 && !Number.isInteger(bacaId(kf) * h)) berharga++;
    }
    assert.equal(await page.textContent("#anRinci .catatan-analisa-pustaka"), `Sumber: ${catatan.get(k)}`, k);
  }
  assert.ok(baris > 50, String(baris));
  // Most lines are priced and come to cents, so the check is not of zeros.
  assert.ok(berharga > baris / 2, `${berharga} dari ${baris}`);

  // The estimate's panel of an item shows the note under its price summary.
  const rab = await mesin(page, "proyek.hitung");
  const item = rab.bagian.flatMap((b) => b.item).find((i) => i.kode === "7.1.(10m)");
  await bukaLayar(page, "rab");
  await page.click(`tr[data-id="${item.id}"] td.no`);
  await page.waitForSelector("#pRingkas .catatan-analisa-pustaka");
  assert.equal(await page.textContent("#pRingkas .catatan-analisa-pustaka"), `Sumber: ${catatan.get("7.1.(10m)")}`);
  assert.deepEqual(page.galat, []);
  await page.context().close();
});

test("an own analysis: coefficients, components and texts are sent whole; a refused coefficient stays marked", async () => {
  const page = await r.halaman("ck");
  await proyekContoh(page);
  const { kode: baru } = await mesin(page, "analisa.buat", { dari: "1.1.3.1" });
  await bukaLayar(page, "analisa", { kode: baru });
  await page.waitForSelector("#anRinci .isian-koef");
  // An editable table shows all three groups, also empty ones.
  assert.deepEqual(await page.$$eval("#anRinci tr.grup", (t) => t.map((x) => x.textContent)), ["Tenaga kerja", "Bahan", "Peralatan"]);
  assert.deepEqual(await page.$$eval("#anRinci .isian-koef", (i) => i.map((x) => x.value)), ["0,1", "0,005"]);

  // Saved, then the pane is drawn anew; the next field is typed into the new one.
  await page.$eval("#anRinci .rinci-isi", (e) => (e.dataset.lama = "1"));
  await page.fill('#anRinci .isian-koef[data-i="0"]', "0,12");
  await page.press('#anRinci .isian-koef[data-i="0"]', "Enter");
  await page.waitForSelector("#anRinci .rinci-isi:not([data-lama])");
  await page.waitForFunction(() => document.querySelector('#anRinci .isian-koef[data-i="0"]')?.defaultValue === "0,12");
  assert.deepEqual(await kiriman(page, "analisa.ubah"), [{ kode: baru, komponen: [{ kode: "L.01", koef: 0.12 }, { kode: "L.04", koef: 0.005 }] }]);

  await page.fill('#anRinci .isian-koef[data-i="1"]', "-1");
  await page.press('#anRinci .isian-koef[data-i="1"]', "Enter");
  await page.waitForSelector('#anRinci .isian-koef[data-i="1"].bad');
  assert.ok((await teksToast(page)).includes("Koefisien L.04 tidak boleh negatif."));
  assert.equal(await page.inputValue('#anRinci .isian-koef[data-i="1"]'), "-1");

  await page.click('#anRinci [data-hapus-komp="0"]');
  await page.waitForFunction(() => document.querySelectorAll("#anRinci .isian-koef").length === 1);
  assert.deepEqual((await kiriman(page, "analisa.ubah")).pop(), { kode: baru, komponen: [{ kode: "L.04", koef: 0.005 }] });

  // The note is typed while the pane is still being redrawn after the
  // description was saved: the redraw keeps the typing and the cursor.
  await sadap(page, "ahsp.rinci", { tunda: 400 });
  await page.$eval("#anRinci .rinci-isi", (e) => (e.dataset.lama = "1"));
  await page.fill('[data-f-analisa="uraian"]', "Pembersihan lapangan dengan semak belukar");
  await page.press('[data-f-analisa="uraian"]', "Enter");
  await page.fill('[data-f-analisa="catatan"]', "Koefisien pekerja dinaikkan: semak rapat, hasil pengamatan 2 hari.");
  await page.waitForSelector("#anRinci .rinci-isi:not([data-lama])");
  assert.equal(await page.inputValue('[data-f-analisa="catatan"]'), "Koefisien pekerja dinaikkan: semak rapat, hasil pengamatan 2 hari.");
  assert.equal(await page.evaluate(() => document.activeElement?.dataset.fAnalisa), "catatan");
  await sadap(page, "ahsp.rinci", {});
  await page.click('[data-f-analisa="uraian"]');
  await tungguKiriman(page, "analisa.ubah", 5);
  const kirim = await kiriman(page, "analisa.ubah");
  assert.deepEqual(kirim.slice(-2), [
    { kode: baru, uraian: "Pembersihan lapangan dengan semak belukar" },
    { kode: baru, catatan: "Koefisien pekerja dinaikkan: semak rapat, hasil pengamatan 2 hari." },
  ]);
  await page.waitForFunction((k) => document.querySelector(`#anDaftar .hasil[data-kode="${k}"] .h-uraian`)?.textContent.startsWith("Pembersihan lapangan dengan"), baru);
  await page.context().close();
});

test("the component dialog: a found component or a new one, always with a coefficient", async () => {
  const page = await r.halaman("ck");
  await proyekContoh(page);
  await mesin(page, "analisa.buat", { uraian: "Pemasangan rumput gajah mini", satuan: "m2" });
  await bukaLayar(page, "analisa", { kode: "AS.001" });
  await page.waitForSelector('[data-aksi-rinci="tambah"]');
  // Storing needs components first.
  await page.click('[data-aksi-rinci="pustaka"]');
  await page.waitForSelector("#toasts .toast >> text=Analisa belum punya komponen.");
  assert.deepEqual(await kiriman(page, "analisa.ke_pustaka"), []);

  await page.click('[data-aksi-rinci="tambah"]');
  await page.waitForSelector(".modal #tkCari");
  assert.equal(await page.textContent("#tkHasil"), "Ketik nama komponen.");
  assert.equal(await page.getAttribute("#tkCari", "placeholder"), "mis. pekerja, semen, molen");
  await page.type("#tkCari", "pekerja");
  // Typing sends a search per pause; wait for the one with the whole word.
  for (let i = 0; !(await kiriman(page, "komponen.cari")).some((a) => a.q === "pekerja"); i++) {
    assert.ok(i < 500, "komponen.cari pekerja tidak terkirim");
    await page.waitForTimeout(20);
  }
  await page.waitForSelector('#tkHasil .hasil[data-kode="L.01"]');
  assert.deepEqual((await kiriman(page, "komponen.cari")).pop(), { q: "pekerja", jenis: "", batas: 80 });
  assert.match(await page.textContent('#tkHasil .hasil[data-kode="L.01"] .h-ket'), /^Upah · harga proyek$/);
  await page.selectOption("#tkJenis", "C");
  await page.waitForSelector("#tkHasil >> text=Tidak ada. Pilih \u201cKomponen baru\u201d.");
  await page.selectOption("#tkJenis", "");
  await page.waitForSelector('#tkHasil .hasil[data-kode="L.01"]');
  // Without a coefficient the dialog stays, with the focus on it.
  await page.click('#tkHasil .hasil[data-kode="L.01"]');
  assert.ok(await page.evaluate(() => document.activeElement?.id === "tkKoef"));
  await page.click(".modal .btn.utama");
  assert.ok(await page.isVisible(".modal"));
  await page.type("#tkKoef", "0,05");
  await page.click(".modal .btn.utama");
  await page.waitForSelector(".modal", { state: "detached" });
  assert.deepEqual((await kiriman(page, "analisa.ubah")).pop(), { kode: "AS.001", komponen: [{ kode: "L.01", koef: 0.05 }] });

  await page.waitForSelector('#anRinci .isian-koef[data-i="0"]');
  await page.click('[data-aksi-rinci="tambah"]');
  await page.click('[data-mode="baru"]');
  assert.equal(await page.inputValue("#tkJenisBaru"), "B");
  await page.fill("#tkNama", "Rumput gajah mini (lempengan 40 × 40 cm)");
  await page.fill("#tkSatuan", "m2");
  await page.type("#tkHarga", "18500");
  await page.type("#tkKoef", "1,1");
  await page.click(".modal .btn.utama");
  await page.waitForSelector(".modal", { state: "detached" });
  assert.deepEqual(await kiriman(page, "komponen.buat"), [{ nama: "Rumput gajah mini (lempengan 40 × 40 cm)", satuan: "m2", jenis: "B", harga: 18500 }]);
  assert.deepEqual((await kiriman(page, "analisa.ubah")).pop(), {
    kode: "AS.001",
    komponen: [{ kode: "L.01", koef: 0.05 }, { kode: "KP.001", koef: 1.1 }],
  });
  await page.waitForSelector("#anRinci >> text=Rumput gajah mini (lempengan 40 × 40 cm)");

  await page.click('[data-aksi-rinci="pustaka"]');
  await page.waitForSelector("#toasts .toast >> text=Tersimpan di pustaka saya sebagai AP.001. Bisa dipakai di proyek lain lewat Cari AHSP.");
  await page.context().close();
});

test("a new own analysis from the ribbon; deleting one in use is refused, an unused one goes", async () => {
  const page = await r.halaman("bm");
  await proyekContoh(page, { kosong: true });
  const bagian = (await mesin(page, "bagian.tambah", { nama: "Divisi 3 – Pekerjaan Tanah dan Geosintetik" })).id;
  await mesin(page, "item.tambah", { bagian_id: bagian, kode: "3.1.(1)", volume: 1250 });
  await page.click('.rt[data-tab="p2"]');
  await page.click("#ribbon [data-cmd=analisaBaru]");
  await page.waitForSelector(".modal #abUraian");
  assert.equal(await page.getAttribute("#abUraian", "placeholder"), "mis. Galian biasa dengan excavator (pengamatan lapangan)");
  await page.fill("#abUraian", "Galian batu lunak dengan breaker");
  await page.click(".modal .btn.utama");
  assert.ok(await page.isVisible("#abSatuan.bad"));
  await page.fill("#abSatuan", "m3");
  await page.click(".modal .btn.utama");
  await page.waitForSelector('#anDaftar .hasil.on[data-kode="AS.001"]');
  assert.deepEqual(await kiriman(page, "analisa.buat"), [{ uraian: "Galian batu lunak dengan breaker", satuan: "m3" }]);
  assert.equal(await page.inputValue('[data-f-analisa="satuan"]'), "m3");

  await page.click('[data-aksi-rinci="hapus"]');
  assert.equal(await page.textContent(".modal-isi"), "Hapus analisa AS.001 Galian batu lunak dengan breaker?");
  await page.click(".modal .btn.bahaya");
  await page.waitForFunction(() => !document.querySelector('#anDaftar .hasil[data-kode="AS.001"]'));
  assert.deepEqual(await kiriman(page, "analisa.hapus"), [{ kode: "AS.001" }]);

  // A library analysis used by an item: copy it, then try to delete the copy's source use.
  const { kode: salinan } = await mesin(page, "analisa.buat", { dari: "3.1.(1)", alihkan: true });
  await bukaLayar(page, "analisa", { kode: salinan });
  await page.click('[data-aksi-rinci="hapus"]');
  await page.click(".modal .btn.bahaya");
  await page.waitForSelector("#toasts .toast >> text=Analisa masih dipakai di 1 pekerjaan. Hapus atau alihkan pekerjaan itu dulu.");
  assert.ok(await page.$(`#anDaftar .hasil[data-kode="${salinan}"]`));
  await page.context().close();
});
