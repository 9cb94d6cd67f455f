// A price field shows rupiah as the pages print them: with cents, both
// digits ("1.750.000,50"), whether drawn from the stored price or typed;
// a volume keeps the decimals it has ("12,5").
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { siapkan, tungguJawaban } from "./bantu.mjs";
import { mesin, kiriman, proyekContoh, bukaLayar } from "./bantu-rab.mjs";

let r;
before(async () => {
  r = await siapkan();
});
after(async () => {
  await r.tutup();
});

test("harga satuan diketik tampil dengan dua angka sen; volume tidak", async () => {
  const page = await r.halaman("ck");
  const id = await proyekContoh(page);
  await mesin(page, "item.ubah", { id: id.mob, hs_manual: 1_750_000.5 });
  await bukaLayar(page, "rab");
  const harga = `#rabBadan tr[data-id="${id.mob}"] input[data-kolom=hs_manual]`;
  const volume = `#rabBadan tr[data-id="${id.k250}"] input[data-kolom=volume]`;
  await page.waitForFunction((s) => document.querySelector(s)?.value === "1.750.000,50", harga);
  assert.equal(await page.inputValue(volume), "12,5");

  const kasus = [
    ["2.500,5", 2500.5, "2.500,50"],
    ["48750000,7", 48_750_000.7, "48.750.000,70"],
    ["3.000", 3000, "3.000"],
    ["1.250,125", 1250.125, "1.250,125"],
  ];
  for (const [ketik, nilai, tampil] of kasus) {
    await page.fill(harga, ketik);
    await page.press(harga, "Enter");
    await tungguJawaban(page, "item.ubah", (a) => a.id === id.mob && a.hs_manual === nilai);
    assert.deepEqual((await kiriman(page, "item.ubah")).at(-1), { id: id.mob, hs_manual: nilai });
    await page.waitForFunction(([s, t]) => document.querySelector(s)?.value === t, [harga, tampil]);
  }
  assert.deepEqual(page.galat, []);
  await page.context().close();
});
