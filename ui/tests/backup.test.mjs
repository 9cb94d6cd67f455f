// The volume back-up sheet: live row results and total, Enter moving through
// the row, shape formulas offered by unit and valued by the engine, what is
// sent on saving, and deleting a back-up.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { siapkan, teksToast } from "./bantu.mjs";
import { mesin, kiriman, proyekContoh, bukaLayar } from "./bantu-rab.mjs";

let r;
before(async () => {
  r = await siapkan();
});
after(async () => {
  await r.tutup();
});

async function bukaSheet(page, itemId) {
  await page.click(`tr[data-id="${itemId}"] td.no`);
  await page.click('.alat-rab [data-aksi="backup-terpilih"]');
  await page.waitForSelector(".modal .tabel-backup");
}

const sel = (i, k) => `.tabel-backup [data-i="${i}"][data-k="${k}"]`;
const hasil = (page) => page.$$eval(".tabel-backup .hasil-baris", (t) => t.map((x) => x.textContent));
const total = (page) => page.textContent("#bvTotal");

test("row results and the total follow what is typed; unreadable numbers are flagged", async () => {
  const page = await r.halaman("ck");
  const id = await proyekContoh(page);
  await bukaSheet(page, id.k250);
  assert.match(await page.textContent(".modal-isi > p"), /^1 m3 beton mutu sedang f'c 21 MPa.* \(m3\) · 2\.2\.1\.4\.6$/);
  assert.equal(await page.getAttribute(sel(0, "uraian"), "placeholder"), "mis. Lantai 1, as A–B");
  // A new sheet starts with one row of count 1.
  assert.equal(await page.inputValue(sel(0, "jumlah")), "1");
  assert.deepEqual(await hasil(page), ["1"]);

  const kasus = [
    // count, length, width, height → result
    [["2", "", "", ""], "2"],
    [["", "3,5", "", ""], "3,5"],
    [["2", "3.25", "", ""], "6,5"],
    [["-1", "0,9", "", "2,1"], "-1,89"],
    [["2", "3", "0", ""], "0"],
    [["", "", "", ""], ""],
    // a lone minus sign is no number yet
    [["2", "-", "", ""], "?"],
  ];
  for (const [[j, p, l, t], harap] of kasus) {
    for (const [k, v] of [["jumlah", j], ["p", p], ["l", l], ["t", t]]) {
      await page.fill(sel(0, k), "");
      // typed key by key: the point key gives a decimal comma
      if (v) await page.type(sel(0, k), v);
    }
    assert.equal((await hasil(page))[0], harap, `baris ${[j, p, l, t].join(" × ")}`);
  }
  assert.equal(await total(page), "periksa angka");
  await page.fill(sel(0, "p"), "");
  await page.type(sel(0, "p"), "3");
  assert.equal(await total(page), "6");
  await page.context().close();
});

test("Enter moves along the row; in the last remark it adds a row that repeats the sizes", async () => {
  const page = await r.halaman("ck");
  const id = await proyekContoh(page);
  await bukaSheet(page, id.k250);
  await page.click(sel(0, "uraian"));
  for (const teks of ["Pelat lantai 2 as A–C", "1", "8", "6", "0,12", "sisi barat"]) {
    await page.keyboard.type(teks);
    await page.keyboard.press("Enter");
  }
  // The dialog stays open: Enter in the table is the table's.
  assert.ok(await page.isVisible(".modal .tabel-backup"));
  assert.deepEqual(
    await page.$$eval(".tabel-backup tbody tr", (t) => t.map((x) => [...x.querySelectorAll("input")].map((i) => i.value))),
    [
      ["Pelat lantai 2 as A–C", "1", "8", "6", "0,12", "sisi barat"],
      ["", "1", "8", "6", "0,12", ""],
    ],
  );
  assert.ok(await page.evaluate(() => document.activeElement?.matches('[data-i="1"][data-k="uraian"]')));
  assert.equal(await total(page), "11,52");

  // Deleting every row leaves one new row.
  await page.click('[data-hapus="1"]');
  await page.click('[data-hapus="0"]');
  assert.deepEqual(await page.$$eval(".tabel-backup tbody input", (i) => i.map((x) => x.value)), ["", "1", "", "", "", ""]);
  await page.click("#bvTambah");
  assert.ok(await page.evaluate(() => document.activeElement?.matches('[data-i="1"][data-k="uraian"]')));
  await page.context().close();
});

test("formulas of the item's unit are offered and valued by the engine; saving sends texts", async () => {
  const page = await r.halaman("ck");
  const id = await proyekContoh(page);
  await bukaSheet(page, id.k250);
  const rumus = await page.$$eval('.tabel-backup select[data-k="rumus"] option', (o) => o.map((x) => x.value));
  assert.deepEqual(rumus, ["", "lap", "bdj", "trap", "tgl", "tld", "lin", "kts", "lgk", "brj"]);
  await page.fill(sel(0, "uraian"), "Sloof S1 keliling");
  await page.selectOption(sel(0, "rumus"), "kts");
  assert.equal(await page.getAttribute(sel(0, "jumlah"), "aria-label"), "Jumlah");
  assert.deepEqual(await page.$$eval(".param-rumus span", (s) => s.map((x) => x.textContent)), ["Panjang (m)", "Lebar (m)", "Tinggi (m)"]);
  assert.deepEqual(await hasil(page), [""]);
  await page.type('[data-param="L"]', "42");
  await page.type('[data-param="b"]', "0,15");
  await page.waitForSelector(".info-rumus .galat-teks >> text=Isi Tinggi (m).");
  assert.deepEqual(await hasil(page), ["?"]);
  await page.type('[data-param="h"]', "0.2");
  await page.waitForSelector(".info-rumus >> text=0,15 × 0,2 = 0,03 m² × 42 m");
  assert.deepEqual(await hasil(page), ["1,26"]);
  await page.fill(sel(0, "jumlah"), "2");
  assert.equal(await total(page), "2,52");
  const kirim = await kiriman(page, "volume.rumus");
  assert.deepEqual(kirim[0], {});
  assert.deepEqual(kirim[kirim.length - 1], { jenis: "kts", param: { L: "42", b: "0,15", h: "0,2" } });

  await page.click(".modal .btn.utama");
  await page.waitForSelector(".modal", { state: "detached" });
  assert.deepEqual(await kiriman(page, "volume.simpan"), [
    { id: id.k250, baris: [{ uraian: "Sloof S1 keliling", jumlah: "2", p: "", l: "", t: "", ket: "", rumus: { jenis: "kts", param: { L: "42", b: "0,15", h: "0,2" } } }] },
  ]);
  assert.ok((await teksToast(page)).includes("Volume 2,52 m3 dari 1 baris back-up."));
  await page.waitForSelector(`tr[data-id="${id.k250}"] .btn-volume`);

  // An item in m2 gets the m2 formulas; one in ls none, so no column for them.
  await bukaSheet(page, id.bersih);
  assert.deepEqual(await page.$$eval('.tabel-backup select[data-k="rumus"] option', (o) => o.map((x) => x.value)), ["", "mrk", "lrg", "kel", "bid"]);
  await page.keyboard.press("Escape");
  await bukaSheet(page, id.mob);
  assert.equal(await page.$(".tabel-backup select"), null);
  assert.equal(await page.$$eval(".tabel-backup thead th", (t) => t.length), 8);
  await page.context().close();
});

test("stored rows come back as entry texts; remarks from cross-sections stay read-only; a back-up can be deleted", async () => {
  const page = await r.halaman("ck");
  const id = await proyekContoh(page);
  await mesin(page, "volume.simpan", {
    id: id.k250,
    baris: [
      { uraian: "Kolom K1", jumlah: "12", p: "0,3", l: "0,3", t: "4", ket: "penampang:STA 0+100" },
      { uraian: "Sloof", jumlah: "1", ket: "", rumus: { jenis: "kts", param: { L: "42", b: "0,15", h: "0,2" } } },
    ],
  });
  await bukaLayar(page, "rab");
  await bukaSheet(page, id.k250);
  assert.equal(await page.inputValue(sel(0, "p")), "0,3");
  assert.equal(await page.inputValue(sel(0, "ket")), "Dari Penampang & STA");
  assert.ok(await page.$eval(sel(0, "ket"), (el) => el.readOnly));
  assert.equal(await page.getAttribute(sel(0, "ket"), "title"), "Baris dari Penampang & STA; diperbarui saat Kirim ke RAB");
  // A stored formula row shows the engine's explanation at once.
  assert.equal(await page.textContent('tr[data-baris="1"] .info-rumus'), "0,15 × 0,2 = 0,03 m² × 42 m");
  assert.equal(await total(page), "5,58");
  await page.click(".modal .btn.utama");
  await page.waitForSelector(".modal", { state: "detached" });
  const kirim = (await kiriman(page, "volume.simpan")).pop();
  assert.deepEqual(kirim.baris[0], { uraian: "Kolom K1", jumlah: "12", p: "0,3", l: "0,3", t: "4", ket: "penampang:STA 0+100" });

  // A refused save keeps the sheet open with what was typed.
  await bukaSheet(page, id.k250);
  await page.fill(sel(0, "jumlah"), "-30");
  await page.click(".modal .btn.utama");
  await page.waitForSelector("#toasts .toast >> text=Jumlah volume negatif: pengurangan lebih besar dari penambahan.");
  assert.equal(await page.inputValue(sel(0, "jumlah")), "-30");

  await page.click(".modal-kaki .btn.bahaya");
  await page.waitForSelector(".modal", { state: "detached" });
  assert.deepEqual(await kiriman(page, "volume.hapus"), [{ id: id.k250 }]);
  assert.ok((await teksToast(page)).includes("Back-up volume dihapus; volume tetap dan bisa diketik langsung."));
  await page.waitForSelector(`tr[data-id="${id.k250}"] input[data-kolom=volume]`);
  assert.equal(await page.inputValue(`tr[data-id="${id.k250}"] input[data-kolom=volume]`), "5,58");
  // Without back-up rows there is nothing to delete.
  await bukaSheet(page, id.k250);
  assert.deepEqual(await page.$$eval(".modal-kaki .btn", (b) => b.map((x) => x.textContent)), ["Batal", "Simpan volume"]);
  await page.context().close();
});
