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
