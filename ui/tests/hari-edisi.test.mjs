// The edition's own step of the day, each on a new project from one of the
// edition's templates at a real place, as the day test runs it.
import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import os from "node:os";
import { siapkan, proyekBaru } from "./bantu.mjs";
import { langkahCk, langkahBm, langkahSda } from "./bantu-hari-edisi.mjs";

let r;
before(async () => {
  r = await siapkan();
});
after(async () => {
  await r?.tutup();
});

const KASUS = [
  ["ck", langkahCk, { nama: "Rumah Dinas Puskesmas Cibeureum", provinsi: "Jawa Barat", kota: "Kota Bandung", contoh: "r1" }],
  ["bm", langkahBm, { nama: "Pembangunan Jalan Lingkar Timur Sidoarjo", provinsi: "Jawa Timur", kota: "Kab. Sidoarjo", contoh: "bm-jbl" }],
  ["sda", langkahSda, { nama: "Pembangunan Bendung Cikapundung", provinsi: "Jawa Barat", kota: "Kota Bandung", contoh: "sda-bendung" }],
];

describe("langkah edisi dalam sehari kerja", () => {
  for (const [edisi, langkah, proyek] of KASUS) {
    it(`${edisi}: ${proyek.nama}`, async () => {
      const page = await r.halaman(edisi);
      await proyekBaru(page, proyek);
      const hasil = await langkah(page, { tmp: os.tmpdir() });
      assert.ok(hasil.kode && hasil.volume > 0, JSON.stringify(hasil));
      assert.deepEqual(page.galat, []);
      assert.deepEqual(page.gagalMesin, []);
    });
  }
});
