// Keys typed at full speed land where the estimator sent them: Tab through
// the schedule's cells while each save redraws the table, volumes typed down
// the estimate with Enter rolled over into the next digit, a description typed
// as a number, and exponents refused in every number field.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { siapkan, kosongkanLog, kiriman, tungguKiriman, tungguJawaban, mesin as mesinUji } from "./bantu.mjs";
import { bukaLayar, proyekDengan } from "./bantu-rab.mjs";

let r;
before(async () => {
  r = await siapkan();
});
after(async () => {
  await r.tutup();
});

// Ten free lines of a small building's earthworks and walls.
const PEKERJAAN = [
  ["Pembersihan lapangan dan perataan", "m2"],
  ["Galian tanah pondasi sedalam 1 m", "m3"],
  ["Urugan kembali tanah galian", "m3"],
  ["Urugan pasir bawah pondasi t = 5 cm", "m3"],
  ["Pasangan pondasi batu kali 1 PC : 4 PP", "m3"],
  ["Beton lantai kerja f'c 7,4 MPa", "m3"],
  ["Pasangan dinding bata merah 1 PC : 4 PP", "m2"],
  ["Plesteran 1 PC : 4 PP tebal 15 mm", "m2"],
  ["Acian dinding", "m2"],
  ["Pengecatan dinding tembok baru", "m2"],
];

// `n` requests of `nama` have gone out and each has had its answer.
async function semuaDijawab(page, nama, n) {
  await tungguKiriman(page, nama, n);
  for (const e of page.log.filter((x) => x.nama === nama)) await tungguJawaban(page, nama, (a) => a === e.args);
}

const fokus = (page) => page.evaluate(() => {
  const el = document.activeElement;
  return { id: el?.closest("tr[data-id]")?.dataset.id ?? null, f: el?.dataset.f ?? el?.id ?? null };
});

test("schedule cells: Tab and Shift+Tab at full speed keep every key in the row, the contract untouched", async () => {
  const page = await r.halaman("ck");
  const mesin = (n, a) => mesinUji(page, n, a);
  const [contoh] = (await mesin("sesi.info")).contoh;
  await mesin("berkas.baru", { nama: contoh.nama, lokasi: "Kota Bandung", contoh: contoh.id, paksa: true });
  await mesin("jadwal.waktu", { minggu: 30 });
  await mesin("jadwal.hitung", {});
  // The first item starts the project; its cells hold none of the values typed below.
  const [id, idBerikut] = (await mesin("jadwal", {})).item.slice(0, 2).map((x) => x.id);
  await mesin("jadwal.durasi", { id, hari: 3 });
  await bukaLayar(page, "jadwal");
  await page.waitForSelector(`tr[data-id="${id}"] input[data-f=hari]`);
  await kosongkanLog(page);

  await page.click(`tr[data-id="${id}"] input[data-f=hari]`);
  for (const k of ["6", "Tab", "2", "Tab", "5", "Tab"]) await page.keyboard.press(k);
  await semuaDijawab(page, "jadwal.durasi", 3);
  assert.deepEqual(await kiriman(page, "jadwal.durasi"), [{ id, hari: 6 }, { id, mulai: 2 }, { id, minggu: 5 }]);
  await page.waitForFunction(
    (i) => document.querySelector(`tr[data-id="${i}"] input[data-f=minggu]`)?.value === "5" && !document.querySelector("#jdWadah [data-diganti]"),
    id,
  );
  assert.deepEqual(await fokus(page), { id, f: "pendahulu" });
  assert.equal(await page.inputValue(`tr[data-id="${id}"] input[data-f=mulai]`), "2");

  // Back the other way: Mg, Mulai, Hari.
  await kosongkanLog(page);
  for (const k of ["Shift+Tab", "4", "Shift+Tab", "3", "Shift+Tab", "7", "Shift+Tab"]) await page.keyboard.press(k);
  await semuaDijawab(page, "jadwal.durasi", 3);
  assert.deepEqual(await kiriman(page, "jadwal.durasi"), [{ id, minggu: 4 }, { id, mulai: 3 }, { id, hari: 7 }]);
  await page.waitForFunction(
    (i) => document.querySelector(`tr[data-id="${i}"] input[data-f=hari]`)?.value === "7" && !document.querySelector("#jdWadah [data-diganti]"),
    id,
  );
  assert.equal(await page.inputValue(`tr[data-id="${id}"] input[data-f=mulai]`), "3");
  assert.deepEqual(await fokus(page), { id, f: "cara" });

  // On past the row's last cell to the next row.
  await page.click(`tr[data-id="${id}"] input[data-f=pendahulu]`);
  await page.keyboard.press("Tab");
  assert.deepEqual(await fokus(page), { id: idBerikut, f: "cara" });

  const semua = page.log.map((x) => x.nama);
  assert.ok(!semua.includes("jadwal.waktu") && !semua.includes("tenaga.atur"), semua.join(", "));
  assert.equal((await mesin("jadwal", {})).waktu_minggu, 30);
  assert.equal(await page.inputValue("#jdWaktu"), "30");
  await page.context().close();
});

test("plain schedule: Tab from one row's last cell goes on into the next row's first", async () => {
  const page = await r.halaman("ck");
  await proyekDengan(page, PEKERJAAN.slice(0, 3).map(([uraian, satuan]) => ({ uraian, satuan, volume: 10 })));
  await bukaLayar(page, "jadwal");
  await page.waitForSelector(".jd-tabel tr.jd-item input[data-f=mulai]");
  const [a, b] = await page.$$eval("tr.jd-item", (t) => t.map((tr) => tr.dataset.id));
  await kosongkanLog(page);
  await page.click(`tr[data-id="${a}"] input[data-f=mulai]`);
  for (const k of ["6", "Tab", "2", "Tab", "5", "Tab"]) await page.keyboard.press(k);
  await semuaDijawab(page, "jadwal.ubah", 3);
  assert.deepEqual(await kiriman(page, "jadwal.ubah"), [{ id: a, mulai: 6 }, { id: a, durasi: 2 }, { id: b, mulai: 5 }]);
  const item = (await mesinUji(page, "jadwal", {})).item;
  assert.deepEqual([a, b].map((i) => item.find((x) => x.id === i)).map((x) => [x.mulai, x.durasi]), [[6, 2], [5, null]]);
  await page.waitForFunction((i) => document.querySelector(`tr[data-id="${i}"] input[data-f=mulai]`)?.value === "5", b);
  assert.deepEqual(await fokus(page), { id: b, f: "durasi" });
  await page.context().close();
});

test("volumes typed down the estimate with Enter, fast and rolled over, land in their rows", async () => {
  const page = await r.halaman("ck");
  await proyekDengan(page, PEKERJAAN.map(([uraian, satuan]) => ({ uraian, satuan, volume: 1 })));
  await page.waitForSelector("#rabBadan tr[data-jenis=item] input[data-kolom=volume]");
  const ids = await page.$$eval("#rabBadan tr[data-jenis=item]", (t) => t.map((tr) => tr.dataset.id));
  assert.equal(ids.length, 10);
  for (const [gulung, awal] of [[true, 600], [false, 1250]]) {
    const nilai = ids.map((_, i) => String(awal + i));
    await kosongkanLog(page);
    await page.click(`tr[data-id="${ids[0]}"] input[data-kolom=volume]`);
    for (let i = 0; i < nilai.length; i++) {
      const lanjut = nilai[i + 1];
      if (!gulung) {
        await page.keyboard.type(nilai[i]);
        await page.keyboard.press("Enter");
        continue;
      }
      // The next value's first digit goes down while Enter is still held.
      await page.keyboard.type(i === 0 ? nilai[i] : nilai[i].slice(1));
      await page.keyboard.down("Enter");
      if (lanjut) await page.keyboard.down(lanjut[0]);
      await page.keyboard.up("Enter");
      if (lanjut) await page.keyboard.up(lanjut[0]);
    }
    await semuaDijawab(page, "item.ubah", 10);
    assert.deepEqual(await kiriman(page, "item.ubah"), ids.map((id, i) => ({ id, volume: Number(nilai[i]) })), `gulung ${gulung}`);
    const rab = await mesinUji(page, "proyek.hitung");
    assert.deepEqual(rab.bagian.flatMap((b) => b.item.map((x) => x.volume)), nilai.map(Number), `gulung ${gulung}`);
  }
  await page.context().close();
});

test("a description typed as a number is stored as text", async () => {
  const page = await r.halaman("ck");
  await proyekDengan(page, PEKERJAAN.slice(0, 2).map(([uraian, satuan]) => ({ uraian, satuan, volume: 5 })));
  await page.waitForSelector("#rabBadan tr[data-jenis=item] input[data-kolom=volume]");
  const [a, b] = await page.$$eval("#rabBadan tr[data-jenis=item]", (t) => t.map((tr) => tr.dataset.id));
  await kosongkanLog(page);
  // Tab out of a volume lands in the next row's description, selected.
  await page.click(`tr[data-id="${a}"] input[data-kolom=volume]`);
  for (const k of ["Tab", "Tab", "Tab"]) {
    await page.keyboard.press(k);
    if ((await fokus(page)).id === b) break;
  }
  assert.equal(await page.evaluate(() => document.activeElement.dataset.kolom), "uraian");
  await page.keyboard.type("31");
  await page.keyboard.press("Tab");
  await semuaDijawab(page, "item.ubah", 1);
  assert.deepEqual(await kiriman(page, "item.ubah"), [{ id: b, uraian: "31" }]);
  const rab = await mesinUji(page, "proyek.hitung");
  assert.equal(rab.bagian[0].item.find((x) => x.id === b).uraian, "31");
  await page.waitForFunction((i) => document.querySelector(`tr[data-id="${i}"] input[data-kolom=uraian]`)?.defaultValue === "31", b);
  await page.context().close();
});

test("an exponent is no number in any number field: marked, refused and never sent", async () => {
  const page = await r.halaman("ck");
  const mesin = (n, a) => mesinUji(page, n, a);
  await proyekDengan(page, PEKERJAAN.slice(0, 2).map(([uraian, satuan]) => ({ uraian, satuan, volume: 5 })));
  await mesin("jadwal.waktu", { minggu: 12 });
  const id = (await mesin("proyek.hitung")).bagian[0].item[0].id;
  const baca = {
    volume: async () => (await mesin("proyek.hitung")).bagian[0].item[0].volume,
    oh: async () => (await mesin("berkas.status")).proyek.oh,
    minggu: async () => (await mesin("jadwal", {})).waktu_minggu,
    maks: async () => (await mesin("jadwal", {})).maks_regu ?? null,
  };
  const kasus = [
    { layar: "rab", sel: `tr[data-id="${id}"] input[data-kolom=volume]`, op: "item.ubah", baca: baca.volume },
    { layar: "proyek", sel: 'input[data-op="proyek.ubah"][data-k="oh"]', op: "proyek.ubah", baca: baca.oh },
    { layar: "proyek", sel: 'input[data-op="jadwal.waktu"]', op: "jadwal.waktu", baca: baca.minggu },
    { layar: "jadwal", sel: "#jdMaks", op: "tenaga.atur", baca: baca.maks },
    { layar: "jadwal", sel: "#jdWaktu", op: "jadwal.waktu", baca: baca.minggu },
  ];
  for (const k of kasus) {
    await bukaLayar(page, k.layar);
    await page.waitForSelector(k.sel);
    for (const teks of ["2e3", "1e9", "1e2", "1E1"]) {
      const jejak = `${k.layar} ${k.sel} ${teks}`;
      const sebelum = await k.baca();
      const tampil = await page.inputValue(k.sel);
      await kosongkanLog(page);
      await page.click(k.sel);
      await page.keyboard.type(teks);
      assert.match(await page.getAttribute(k.sel, "title"), /Isian ini tidak disimpan\./, jejak);
      await page.keyboard.press("Enter");
      assert.match(await page.textContent(".alasan-isian"), new RegExp(`^\u201c${teks}\u201d ditolak: bukan satu angka`), jejak);
      assert.equal(await page.inputValue(k.sel), tampil, jejak);
      // Typed again and left with Tab: still nothing goes out.
      await page.keyboard.type(teks);
      await page.keyboard.press("Tab");
      assert.deepEqual(await kiriman(page, k.op), [], jejak);
      assert.deepEqual(await k.baca(), sebelum, jejak);
    }
  }
  await page.context().close();
});
