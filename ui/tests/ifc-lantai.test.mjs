// The IFC screen on a two-storey house against the real engine: its lines
// land in one RAB section per storey, the reinforcement of a column group is
// computed bar by bar from the specification typed in the panel, a category
// choice is undone, and the send dialog offers the estimator's own items
// that the model would duplicate.
import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { siapkan, proyekBaru, mesin, tungguKiriman, kosongkanLog, teksToast } from "./bantu.mjs";

const AKAR = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
const MODEL = path.join(AKAR, "inti/tests/data/ifc/kasus-dua-lantai.ifc");
const BATAS_BACA = 180_000;
const KOLOM_1 = "Lantai 1 | Kolom | ";
const KOLOM_2 = "Lantai 2 | Kolom | ";

let r;
let page;

before(async () => {
  r = await siapkan();
  page = await r.halaman("ck");
  await proyekBaru(page, { nama: "Rumah Dinas Dua Lantai Puskesmas Cisarua" });
  await page.evaluate(() => window.poltevra.buka("ifc"));
  await page.waitForSelector("#layar .ifc-kosong");
  await kosongkanLog(page);
  await page.setInputFiles("#layar .ifc-berkas", MODEL);
  await tungguKiriman(page, "ifc.simpan", 1, BATAS_BACA);
  await page.waitForSelector("#layar .ifc-boq", { timeout: BATAS_BACA });
});

after(async () => {
  await r?.tutup();
});

const baris = (kunci) => page.locator(`#layar tr[data-grup="${kunci}"]`);
const rinci = (kunci) => page.locator(`#layar tr[data-grup="${kunci}"] + tr.ifc-rinci`);

async function buka(kunci) {
  if (!(await rinci(kunci).count())) await baris(kunci).locator('[data-aksi="buka"]').click();
  await rinci(kunci).waitFor();
}

// Sends every chosen group; the dialog's text and its lists come back with
// the arguments of "ifc.kirim".
async function kirim(sebelumKirim = async () => {}) {
  await kosongkanLog(page);
  // The toast of an earlier send must not stand for this one.
  await page.evaluate(() => document.querySelectorAll("#toasts .toast").forEach((t) => t.remove()));
  await page.click('#layar [data-aksi="kirim"]');
  const modal = page.locator(".modal", { hasText: "Kirim model IFC ke RAB" });
  await modal.waitFor();
  const teks = await modal.textContent();
  await sebelumKirim(modal);
  await modal.locator(".btn.utama").click();
  const [args] = await tungguKiriman(page, "ifc.kirim");
  await page.waitForFunction(() => [...document.querySelectorAll("#toasts .toast")].some((t) => t.textContent.startsWith("RAB: ")));
  return { args, teks };
}

const atur = async () => (await mesin(page, "ifc.baca")).atur;

describe("rumah dua lantai", () => {
  it("pekerjaan struktur, dinding, dan kusen dipisah per lantai di antara pondasi dan atap", async () => {
    const { args, teks } = await kirim();
    assert.match(teks, /Pekerjaan disusun per bagian kerja, dipisah per lantai\./);
    const bagianDari = (awal) => [...new Set(args.baris.filter((b) => b.kunci.startsWith(awal)).map((b) => b.bagian))];
    assert.deepEqual(bagianDari(KOLOM_1), ["Pekerjaan Struktur Lantai 1"]);
    assert.deepEqual(bagianDari(KOLOM_2), ["Pekerjaan Struktur Lantai 2"]);
    // Painting stays one whole-building section; its lines name their storey instead.
    assert.deepEqual(bagianDari("Lantai 1 | Dinding | "), ["Pekerjaan Dinding Lantai 1", "Pekerjaan Pengecatan"]);
    assert.deepEqual(bagianDari("Lantai 2 | Dinding | "), ["Pekerjaan Dinding Lantai 2", "Pekerjaan Pengecatan"]);
    const uraianDinding = (awal, bagian) => args.baris.filter((b) => b.kunci.startsWith(awal) && b.bagian === bagian).map((b) => b.uraian);
    assert.ok(uraianDinding("Lantai 2 | Dinding | ", "Pekerjaan Pengecatan").every((u) => u.startsWith("Dinding · Lantai 2 — Pengecatan")));
    assert.ok(uraianDinding("Lantai 2 | Dinding | ", "Pekerjaan Dinding Lantai 2").every((u) => u.startsWith("Dinding — ")));
    assert.deepEqual(bagianDari("Lantai 1 | Pintu | "), ["Pekerjaan Kusen, Pintu, Jendela, dan Kunci Lantai 1"]);
    assert.deepEqual(bagianDari("Lantai 1 | Pondasi telapak | "), ["Pekerjaan Pondasi"]);
    for (const b of args.baris.filter((x) => / Lantai \d$/.test(x.bagian)))
      assert.ok(args.peringkat[b.bagian] > 40 && args.peringkat[b.bagian] < 70, b.bagian + " " + args.peringkat[b.bagian]);
    // Line descriptions: the column's concrete and its ratio rebar in short words.
    const kolom = args.baris.filter((b) => b.kunci.startsWith(KOLOM_1)).map((b) => b.uraian);
    assert.ok(kolom.includes("Kolom — Pembesian (rasio 150 kg/m³)"), kolom.join("; "));
    assert.ok(kolom.includes("Kolom — Bekisting"), kolom.join("; "));

    // The engine keeps the storey order: foundation, storey 1, storey 2, roof and finishes after.
    const hitung = await mesin(page, "proyek.hitung");
    const urut = hitung.bagian.map((b) => b.nama);
    const posisi = (n) => urut.indexOf(n);
    assert.ok(posisi("Pekerjaan Pondasi") >= 0 && posisi("Pekerjaan Pondasi") < posisi("Pekerjaan Struktur Lantai 1"), urut.join("; "));
    assert.ok(posisi("Pekerjaan Struktur Lantai 1") < posisi("Pekerjaan Dinding Lantai 1"), urut.join("; "));
    assert.ok(posisi("Pekerjaan Kusen, Pintu, Jendela, dan Kunci Lantai 1") < posisi("Pekerjaan Struktur Lantai 2"), urut.join("; "));
    assert.deepEqual(page.galat, []);
  });

  it("tulangan detail: spesifikasi bawaan, berat dan daftar potong, baris rbm/rbs, ubah jarak, kembali ke rasio", async () => {
    const k1 = (await page.$$eval("#layar tr[data-grup]", (t) => t.map((x) => x.dataset.grup))).find((k) => k.startsWith(KOLOM_1));
    await buka(k1);
    await kosongkanLog(page);
    await rinci(k1).locator('[data-aksi="metode"][value="detail"]').check();
    await tungguKiriman(page, "ifc.atur", 2);
    await page.waitForSelector("#layar .ifc-spek");
    assert.deepEqual((await atur()).tulangan[k1], { n: 8, D: 16, ds: 10, s: 150, c: 40 });
    // Two columns 0,30 × 0,30 × 3,50 m: 8 D16 of 3,5 + 2 × 0,64 m and 24 stirrups Ø10 of 2 × (0,22 + 0,22) + 0,15 m each.
    const berat = await rinci(k1).locator(".ifc-berat").textContent();
    assert.match(berat, /Berat 151,3 kg \(pokok 120,8 kg, sengkang 30,5 kg\) · setara 240 kg\/m³/);
    const potong = await rinci(k1).locator(".ifc-potong tbody tr").evaluateAll((t) => t.map((x) => [...x.cells].map((c) => c.textContent)));
    assert.deepEqual(potong, [["Sengkang", "10", "1,03", "48", "30,5"], ["Tulangan pokok", "16", "4,78", "16", "120,8"]]);
    let peta = (await atur()).peta[k1];
    assert.deepEqual(peta.filter((b) => b.q.startsWith("rb_")).map((b) => [b.id, b.a, b.q, b.note]), [
      ["rbm", "2.2.1.1.4", "rb_main", "tulangan pokok 8D16"],
      ["rbs", "2.2.1.1.3", "rb_stir", "sengkang Ø10-150"],
    ]);
    // The ratio row is gone, the concrete and formwork rows stay.
    assert.deepEqual(peta.map((b) => b.id), ["d0", "rbm", "rbs", "d2"]);

    // A wider stirrup spacing: 18 stirrups per column.
    await kosongkanLog(page);
    await rinci(k1).locator('[data-f="s"]').fill("200");
    await rinci(k1).locator('[data-f="s"]').press("Enter");
    await tungguKiriman(page, "ifc.atur", 2);
    await page.waitForFunction(() => /sengkang 22,9 kg/.test(document.querySelector("#layar .ifc-berat")?.textContent ?? ""));
    peta = (await atur()).peta[k1];
    assert.equal(peta.find((b) => b.id === "rbs").note, "sengkang Ø10-200");

    // A diameter of 0 is refused and nothing is saved.
    await kosongkanLog(page);
    await rinci(k1).locator('[data-f="D"]').fill("0");
    await rinci(k1).locator('[data-f="D"]').press("Enter");
    await page.waitForFunction(() => [...document.querySelectorAll("#toasts .toast")].some((t) => t.textContent.includes("Isi angka lebih dari nol.")));
    assert.equal(await rinci(k1).locator('[data-f="D"]').evaluate((x) => x.classList.contains("salah")), true);
    assert.deepEqual(page.log.filter((x) => x.nama === "ifc.atur"), []);

    // Sent, the main bars carry the detailed weight as one back-up row.
    const { args } = await kirim();
    const rbm = args.baris.find((b) => b.kunci === k1 + "::rbm");
    assert.equal(rbm.uraian, "Kolom — Pembesian pokok 8D16");
    assert.equal(rbm.bagian, "Pekerjaan Struktur Lantai 1");
    assert.equal(rbm.rincian.length, 1);
    assert.equal(rbm.rincian[0].ket, "tulangan detail");
    assert.ok(Math.abs(rbm.rincian[0].p - 2 * 8 * 4.78 * 0.00617 * 256) < 2e-3, String(rbm.rincian[0].p));
    assert.equal(args.baris.find((b) => b.kunci === k1 + "::rbs").uraian, "Kolom — Sengkang Ø10-200");
    assert.ok(!args.baris.some((b) => b.kunci === k1 + "::d1"));

    // Back to the ratio: the ratio row returns in its place.
    await buka(k1);
    await kosongkanLog(page);
    await rinci(k1).locator('[data-aksi="metode"][value="rasio"]').check();
    await tungguKiriman(page, "ifc.atur", 2);
    const a = await atur();
    assert.equal(a.tulangan[k1], undefined);
    assert.deepEqual(a.peta[k1].map((b) => b.id), ["d0", "d1", "d2"]);
    assert.deepEqual(page.galat, []);
  });

  it("kategori pilihan dikembalikan ke kategori otomatis", async () => {
    const kunci = (await page.$$eval("#layar tr[data-grup]", (t) => t.map((x) => x.dataset.grup))).find((k) => k.startsWith("Lantai 2 | Pelat lantai | "));
    await buka(kunci);
    assert.equal(await rinci(kunci).locator('[data-aksi="kategori-otomatis"]').count(), 0);
    await rinci(kunci).locator('select[data-aksi="kategori"]').selectOption("Pelat atap (dak beton)");
    const baru = "Lantai 2 | Pelat atap (dak beton) | ";
    await page.waitForSelector(`#layar tr[data-grup^="${baru}"] + tr.ifc-rinci [data-aksi="kategori-otomatis"]`);
    assert.deepEqual(Object.values((await atur()).kategori), ["Pelat atap (dak beton)"]);
    await page.click(`#layar tr[data-grup^="${baru}"] + tr.ifc-rinci [data-aksi="kategori-otomatis"]`);
    await page.waitForSelector(`#layar tr[data-grup="${kunci}"]`);
    assert.ok((await teksToast(page)).includes("Kategori otomatis dikembalikan."));
    assert.deepEqual((await atur()).kategori, {});
    assert.equal(await page.locator(`#layar tr[data-grup^="${baru}"]`).count(), 0);
  });

  it("dialog kirim menawarkan isian sendiri dengan kode sama (dicentang) dan pekerjaan lain di bagian yang sama", async () => {
    // An item of the estimator's own with the code of the storey-1 wall line, and another code in a storey-2 structure section.
    const kodeDinding = (await mesin(page, "ifc.baca")).item.find((t) => t.kunci.startsWith("Lantai 1 | Dinding | ")).kode;
    await mesin(page, "rab.impor_terapkan", {
      baris: [
        { jenis: "bagian", uraian: "Pekerjaan Dinding Lantai 1" },
        { jenis: "pekerjaan", uraian: "Pasangan dinding isian sendiri", satuan: "m2", volume: 12, kode: kodeDinding },
        { jenis: "bagian", uraian: "Pekerjaan Struktur Lantai 2 (BIM)" },
        { jenis: "pekerjaan", uraian: "Tulangan tangga isian sendiri", satuan: "kg", volume: 50, kode: "2.2.1.1.8" },
      ],
    });
    const hitung = await mesin(page, "proyek.hitung");
    const sendiri = hitung.bagian.flatMap((b) => b.item.map((i) => ({ ...i, bagian: b.nama }))).filter((i) => !i.ifc);
    assert.equal(sendiri.length, 2, JSON.stringify(sendiri));
    const dobel = sendiri.find((i) => i.kode === kodeDinding);
    const lain = sendiri.find((i) => i.kode === "2.2.1.1.8");

    let daftar;
    const { args } = await kirim(async (modal) => {
      daftar = await modal.locator(".ifc-daftar").evaluateAll((d) =>
        d.map((x) => ({ judul: x.querySelector("b").textContent, centang: [...x.querySelectorAll("input")].map((i) => [i.value, i.checked]) })),
      );
      // The estimator keeps the neighbour: nothing to tick there.
    });
    const d = daftar.find((x) => /kode AHSP sama sudah ada di RAB \(isian sendiri\)$/.test(x.judul));
    assert.ok(d, JSON.stringify(daftar));
    assert.deepEqual(d.centang, [[String(dobel.id), true]]);
    assert.ok(args.hapus.includes(String(dobel.id)));
    const t = daftar.find((x) => /pekerjaan lain di bagian yang sama$/.test(x.judul));
    assert.ok(t, JSON.stringify(daftar));
    assert.deepEqual(t.centang, [[String(lain.id), false]]);
    assert.ok(!args.hapus.includes(String(lain.id)));
    assert.deepEqual(page.galat, []);
  });
});
