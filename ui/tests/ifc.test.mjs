// The IFC screen against the real engine: every test model is read in the
// page's worker (web-ifc), stored by the engine and shown as BOQ groups; a
// group is mapped with the picker, sent to the RAB with its volume back-up,
// and the 3-D view draws in Chromium's software WebGL.
import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { readdirSync, readFileSync } from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { siapkan, proyekBaru, mesin, tungguKiriman, kosongkanLog, kiriman, teksToast } from "./bantu.mjs";

const AKAR = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
const DATA = path.join(AKAR, "inti/tests/data/ifc");
const MODEL = readdirSync(DATA).filter((f) => f.endsWith(".ifc")).sort();
const HARAPAN = JSON.parse(readFileSync(path.join(DATA, "harapan.json"), "utf8"));
// Generous: the first read in a fresh page loads the 6 MB reader, slow on a busy machine.
const BATAS_BACA = 180_000;

let r;
let page;

// Imports one file through the screen's file input and waits for the
// engine to have stored it (the toast names the file).
async function impor(berkas) {
  await kosongkanLog(page);
  await page.setInputFiles("#layar .ifc-berkas", path.join(DATA, berkas));
  await tungguKiriman(page, "ifc.simpan", 1, BATAS_BACA);
  await page.waitForFunction((b) => [...document.querySelectorAll("#toasts .toast")].some((t) => t.textContent.startsWith(b + ": ")), berkas, {
    timeout: BATAS_BACA,
  });
  await page.waitForSelector("#layar .ifc-boq");
}

const angkaId = (t) => Number(String(t).replace(/\./g, "").replace(",", "."));

before(async () => {
  r = await siapkan({ webgl: true });
  page = await r.halaman("ck");
  await proyekBaru(page, { nama: "Rumah Dinas Puskesmas Cibeureum" });
  await page.evaluate(() => window.poltevra.buka("ifc"));
  await page.waitForSelector("#layar .ifc-kosong");
});

after(async () => {
  await r?.tutup();
});

describe("impor model IFC", () => {
  it("kartu kosong, lalu impor: elemen, volume, dan lantai sama dengan model tersimpan di mesin", async () => {
    assert.match(await page.textContent("#layar"), /Impor model IFC menjadi volume RAB/);
    assert.equal(await page.getAttribute("#layar .ifc-berkas", "accept"), ".ifc,.ifczip,.IFC");
    await impor("kasus-gedung.ifc");

    const tersimpan = await mesin(page, "ifc.baca");
    assert.equal(tersimpan.berkas, "kasus-gedung.ifc");
    const el = tersimpan.data.elements;
    assert.equal(el.length, 11);
    assert.match(await page.textContent("#layar .ifc-ringkas"), /kasus-gedung\.ifc · IFC4 · 11 elemen · \d+ grup/);
    // The hand-worked volumes hold after the worker's mesh and the engine's check.
    for (const [id, h] of Object.entries(HARAPAN["kasus-gedung.ifc"])) {
      const e = el.find((x) => x.id === Number(id));
      assert.ok(e?.g, `elemen ${id} tanpa geometri`);
      assert.ok(Math.abs(e.g.V - h.V) <= (h.kira ? 0.01 * h.V : 1e-4), `${h.nama}: ${e.g.V} ≠ ${h.V}`);
    }
    // The screen's group volume is the sum of the stored volumes.
    const kolom = el.filter((x) => x.kat === "Kolom");
    const jumlah = kolom.reduce((s, x) => s + x.g.V, 0);
    const baris = page.locator("#layar tr[data-grup]", { hasText: "Kolom" }).first();
    const teks = await baris.locator("td").nth(6).textContent();
    assert.ok(Math.abs(angkaId(teks.split(" ")[0]) - jumlah) < 0.001, `${teks} ≠ ${jumlah}`);
    // The model carries no base quantities: the validation tab says so model-wide.
    await page.click('#layar [data-tab="val"]');
    assert.match(await page.textContent("#layar .ifc-val"), /\(seluruh model\).*Model tidak memiliki base quantities — kuantitas 11 elemen dihitung dari geometri 3D/s);
    await page.click('#layar [data-tab="boq"]');
    assert.deepEqual(page.galat, []);
  });

  it("kanvas 3D tergambar (ada piksel selain latar)", async () => {
    await page.waitForFunction(() => /elemen tergambar/.test(document.querySelector("#pbody")?.textContent ?? ""), null, { timeout: 20_000 });
    const piksel = await page.evaluate(() => {
      const c = document.querySelector("#ifc3d canvas");
      const k = document.createElement("canvas");
      k.width = c.width;
      k.height = c.height;
      const x = k.getContext("2d");
      x.drawImage(c, 0, 0);
      const d = x.getImageData(0, 0, k.width, k.height).data;
      let n = 0;
      for (let i = 0; i < d.length; i += 4) if (Math.abs(d[i] - 0xee) + Math.abs(d[i + 1] - 0xf2) + Math.abs(d[i + 2] - 0xf7) > 30) n++;
      return n;
    });
    assert.ok(piksel > 500, `hanya ${piksel} piksel tergambar`);
  });

  for (const berkas of MODEL.filter((f) => f !== "kasus-gedung.ifc")) {
    it(`impor ${berkas}: jumlah elemen layar = mesin`, async () => {
      await impor(berkas);
      const tersimpan = await mesin(page, "ifc.baca");
      assert.equal(tersimpan.berkas, berkas);
      const n = tersimpan.data.elements.length;
      assert.ok(n > 0);
      assert.match(await page.textContent("#layar .ifc-ringkas"), new RegExp(`· ${n} elemen ·`));
      const dgnGeom = tersimpan.data.elements.filter((e) => e.g);
      assert.ok(dgnGeom.length > 0, "tidak ada elemen bergeometri");
      for (const e of dgnGeom) assert.ok(e.g.V >= 0 && Number.isFinite(e.g.V));
      assert.deepEqual(page.galat, []);
    });
  }
});

describe("model tersimpan", () => {
  it("setelah halaman dimuat ulang, mesh dibaca lagi dari berkas IFC yang tersimpan", async () => {
    await impor("beam-extruded-solid.ifc");
    await page.reload();
    await page.waitForSelector("body[data-siap]");
    await kosongkanLog(page);
    await page.evaluate(() => window.poltevra.buka("ifc"));
    await tungguKiriman(page, "ifc.berkas", 1, BATAS_BACA);
    await page.waitForFunction(() => /1 elemen tergambar/.test(document.querySelector("#pbody")?.textContent ?? ""), null, { timeout: BATAS_BACA });
    // Reading meshes again stores nothing.
    assert.equal((await kiriman(page, "ifc.simpan")).length, 0);
    assert.deepEqual(page.galat, []);
  });
});

describe("pemetaan dan kirim ke RAB", () => {
  it("grup dipetakan dengan pemilih AHSP, dikirim, item RAB membawa back-up per elemen; kirim ulang memperbarui", async () => {
    await impor("kasus-gedung.ifc");
    const grup = page.locator("#layar tr[data-grup]", { hasText: "Balok" }).first();
    const kunci = await grup.getAttribute("data-grup");
    await grup.locator('[data-aksi="buka"]').click();
    await page.click('#layar [data-aksi="tambah-ahsp"]');
    const jawab = page.waitForResponse((x) => x.url().endsWith("/perintah") && /bekisting balok/.test(x.request().postData() ?? ""));
    await page.fill(".modal .ifc-cari", "bekisting balok");
    // The list of the first search ("balok") stays until this answer is drawn.
    const pertama = (await (await jawab).json()).hasil[0].kode;
    await page.waitForFunction((k) => document.querySelector(".modal .hasil[data-kode]")?.dataset.kode === k, pertama);
    const hasil = page.locator(".modal .hasil[data-kode]").first();
    const kode = await hasil.getAttribute("data-kode");
    assert.match(await hasil.textContent(), /bekisting/i);
    await hasil.dblclick();
    await tungguKiriman(page, "ifc.atur");
    const peta = (await mesin(page, "ifc.baca")).atur.peta[kunci];
    assert.equal(peta.at(-1).a, kode);

    await kosongkanLog(page);
    await page.click('#layar [data-aksi="kirim"]');
    await page.waitForSelector(".modal:has-text('Kirim model IFC ke RAB')");
    // The model's floor slab is 19,36 m²: too small to judge the cost per m².
    assert.match(await page.textContent(".modal"), /Luas lantai tidak terbaca dari model; periksa kewajaran nilai sendiri\..*Grup termahal:/s);
    await page.click(".modal .btn.utama");
    const [args] = await tungguKiriman(page, "ifc.kirim");
    assert.ok(args.baris.some((b) => b.kunci.startsWith(kunci + "::") && b.kode === kode));
    await page.waitForFunction(() => [...document.querySelectorAll("#toasts .toast")].some((t) => t.textContent.startsWith("RAB: ")));

    const hitung = await mesin(page, "proyek.hitung");
    const item = hitung.bagian.flatMap((b) => b.item).filter((x) => x.ifc);
    assert.equal(item.length, args.baris.length);
    const baris = args.baris.find((b) => b.kode === kode);
    const it = item.find((x) => x.ifc === baris.kunci);
    const jumlah = baris.rincian.reduce((s, x) => s + x.jumlah * x.p, 0);
    assert.ok(Math.abs(it.volume - jumlah) < 1e-6);
    assert.match(await page.textContent("#layar .ifc-boq"), /di RAB/);

    // Sending again updates the same items.
    await kosongkanLog(page);
    await page.click('#layar [data-aksi="kirim"]');
    await page.waitForSelector(".modal:has-text('sudah ada dan diperbarui volumenya')");
    await page.click(".modal .btn.utama");
    await tungguKiriman(page, "ifc.kirim");
    await page.waitForFunction(() => [...document.querySelectorAll("#toasts .toast")].some((t) => /0 pekerjaan ditambahkan/.test(t.textContent)));
    const lagi = (await mesin(page, "proyek.hitung")).bagian.flatMap((b) => b.item).filter((x) => x.ifc);
    assert.equal(lagi.length, item.length);

    // The RAB screen shows the item with its back-up rows per element.
    await page.evaluate(() => window.poltevra.buka("rab"));
    await page.waitForSelector("#layar .tag.ifc");
    const tr = page.locator(`#layar tr[data-id="${it.id}"]`);
    await tr.locator('[data-aksi="backup"]').click();
    await page.waitForSelector(".modal .tabel-backup");
    const uraian = await page.$$eval('.tabel-backup [data-k="uraian"]', (i) => i.map((x) => x.value));
    assert.ok(uraian.length >= 1);
    assert.ok(uraian.every((u) => / · /.test(u)), uraian.join("; "));
    await page.keyboard.press("Escape");

    // The IFC tag of the item opens the model screen on its group.
    await tr.locator(".tag.ifc").click();
    await page.waitForSelector(`#layar tr.on[data-grup="${kunci}"]`);
    assert.deepEqual(page.galat, []);
  });

  it("impor ulang model yang berubah: tab Perubahan model, pemetaan tetap", async () => {
    const kunciBalok = await page.locator("#layar tr[data-grup]", { hasText: "Balok" }).first().getAttribute("data-grup");
    const teks = readFileSync(path.join(DATA, "kasus-gedung.ifc"), "utf8").replace("'Kolom K1 3'", "'Kolom K1 3 lama'");
    await kosongkanLog(page);
    await page.setInputFiles("#layar .ifc-berkas", { name: "kasus-gedung-revisi.ifc", mimeType: "application/octet-stream", buffer: Buffer.from(teks) });
    await tungguKiriman(page, "ifc.simpan", 1, BATAS_BACA);
    await page.waitForSelector('#layar .ifc-ringkas:has-text("kasus-gedung-revisi.ifc")', { timeout: BATAS_BACA });
    assert.ok(await page.isChecked('#layar [data-aksi="warnai"]'));
    assert.match(await page.textContent("#layar .ifc-alat"), /Perubahan model \+0 ~1/);
    await page.click('#layar [data-tab="diff"]');
    const baris = await page.$$eval("#layar .ifc-ubah tbody tr", (t) => t.map((x) => x.textContent));
    assert.equal(baris.length, 1);
    assert.match(baris[0], /berubah.*Kolom K1 3 → Kolom K1 3 lama/);
    assert.match(await page.textContent("#layar"), /Dibanding model sebelumnya \(kasus-gedung\.ifc\)/);
    await page.click('#layar [data-tab="boq"]');
    // The group keys are names, so the mapping made before still applies.
    const peta = (await mesin(page, "ifc.baca")).atur.peta;
    assert.ok(peta[kunciBalok]);
    await page.waitForSelector(`#layar tr[data-grup="${kunciBalok}"] .tag.norm`);
  });

  it("hapus model: kartu kosong lagi, pekerjaan RAB tetap", async () => {
    const sebelum = (await mesin(page, "proyek.hitung")).bagian.flatMap((b) => b.item).length;
    await page.click('#layar [data-aksi="hapus"]');
    await page.click(".modal .btn.bahaya");
    await page.waitForSelector("#layar .ifc-kosong");
    assert.equal((await mesin(page, "ifc.baca")).ada, false);
    assert.equal((await mesin(page, "proyek.hitung")).bagian.flatMap((b) => b.item).length, sebelum);
  });
});

describe("kemajuan impor", () => {
  // The reader's WebAssembly held back as on a slow machine, until the bar
  // has been seen counting the seconds: during the wait the bar moves and
  // counts, and never goes back. Every change of the bar is recorded as it
  // happens, not sampled, so a busy machine loses none.
  it("bilah kemajuan bergerak selama pembaca IFC disiapkan, lalu melalui langkah bacaan", async () => {
    const p2 = await r.halaman("ck");
    let lepas;
    const dilepas = new Promise((ok) => (lepas = ok));
    await p2.context().route(/web-ifc.*\.wasm$/, async (rute) => {
      await dilepas;
      await rute.continue();
    });
    const lama = page;
    page = p2;
    try {
      await proyekBaru(page, { nama: "Gedung Serbaguna Desa Sukamaju" });
      await page.evaluate(() => window.poltevra.buka("ifc"));
      await page.waitForSelector("#layar .ifc-kosong");
      await page.evaluate(() => {
        window.catatanKemajuan = [];
        const catat = () => {
          const el = document.querySelector("#layar .ifc-progres");
          if (!el || el.hidden) return;
          const teks = el.querySelector("span").textContent;
          const c = window.catatanKemajuan;
          if (c[c.length - 1]?.teks !== teks) c.push({ teks, lebar: el.querySelector(".isi").style.width });
        };
        new MutationObserver(catat).observe(document.querySelector("#layar"), {
          subtree: true,
          childList: true,
          characterData: true,
          attributes: true,
        });
      });
      const selesai = impor("kasus-gedung.ifc");
      // Four changes over two counted seconds while the reader waits.
      await page.waitForFunction(
        () => {
          const siap = window.catatanKemajuan.filter((c) => c.teks.startsWith("Menyiapkan pembaca IFC…"));
          return siap.length >= 4 && new Set(siap.map((c) => /(\d+) detik/.exec(c.teks)?.[1]).filter(Boolean)).size >= 2;
        },
        null,
        { timeout: BATAS_BACA },
      );
      lepas();
      await selesai;
      const catatan = await page.evaluate(() => window.catatanKemajuan);
      const persen = catatan.map((c) => Number(/ · (\d+)%$/.exec(c.teks)?.[1]));
      assert.ok(persen.every((x) => Number.isFinite(x)), JSON.stringify(catatan));
      for (let i = 1; i < persen.length; i++) assert.ok(persen[i] >= persen[i - 1], JSON.stringify(catatan));
      for (const c of catatan) assert.equal(c.lebar, /(\d+)%$/.exec(c.teks)[1] + "%");
      const siap = catatan.filter((c) => c.teks.startsWith("Menyiapkan pembaca IFC…"));
      assert.ok(new Set(siap.map((c) => c.lebar)).size >= 3, JSON.stringify(siap));
      // The read's own steps follow, up to storing the model.
      const teks = catatan.map((c) => c.teks);
      for (const langkah of ["Membuka file IFC…", "Membaca elemen…", "Menyimpan model ke berkas proyek…"])
        assert.ok(teks.some((t) => t.startsWith(langkah)), langkah + " " + JSON.stringify(teks));
      assert.deepEqual(page.galat, []);
    } finally {
      lepas();
      page = lama;
      await p2.context().close();
    }
  });
});

describe("tanpa WebGL", () => {
  it("layar tetap bekerja dengan tabelnya dan mengatakan tampilan 3D tidak tersedia", async () => {
    const p2 = await r.halaman("ck");
    await p2.addInitScript(() => {
      const asli = HTMLCanvasElement.prototype.getContext;
      HTMLCanvasElement.prototype.getContext = function (jenis, ...x) {
        return /webgl/.test(jenis) ? null : asli.call(this, jenis, ...x);
      };
    });
    await p2.reload();
    await p2.waitForSelector("body[data-siap]");
    const lama = page;
    page = p2;
    try {
      await proyekBaru(page, { nama: "Gedung Serbaguna Desa Sukamaju" });
      await page.evaluate(() => window.poltevra.buka("ifc"));
      await page.waitForSelector("#layar .ifc-kosong");
      await impor("wall-standard-case.ifc");
      assert.match(await page.textContent("#layar .ifc-catatan"), /Tampilan 3D tidak tersedia di komputer ini \(WebGL\): .*Kuantitas tetap dihitung dari berkas IFC\./);
      assert.match(await page.textContent("#pbody"), /tidak tersedia/);
      assert.equal((await mesin(page, "ifc.baca")).data.elements.length, 1);
      assert.ok(!(await teksToast(page)).some((t) => /Gagal/.test(t)));
    } finally {
      page = lama;
    }
  });
});
