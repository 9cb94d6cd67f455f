// The estimate screens as a new user meets them, against the real engine:
// number fields that never store another number than the one typed, the
// bill-of-quantities proposals and their units, figures that can be copied
// out of the tables, and the description column's width.
import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { siapkan, mesin } from "./bantu.mjs";
import { proyekDengan } from "./bantu-rab.mjs";

let uji;
before(async () => {
  uji = await siapkan();
});
after(async () => {
  await uji?.tutup();
});

// A fresh page on a project of the given lines, its RAB shown; gives the
// page and the estimate.
async function halamanDengan(pekerjaan) {
  const page = await uji.halaman("ck");
  return { page, hitung: await proyekDengan(page, pekerjaan) };
}

const GALIAN = { uraian: "Galian tanah biasa sedalam 1 m", satuan: "m3", volume: 10, kode: "1.2.1.1.1" };

async function volumeDiMesin(page, id) {
  const h = await mesin(page, "proyek.hitung");
  for (const b of h.bagian) for (const it of b.item) if (it.id === id) return it.volume;
  return undefined;
}

// Replaces a field's text by typing, key by key, as a user would.
async function ketik(page, sel, teks) {
  await page.click(sel);
  await page.keyboard.press("Control+A");
  await page.keyboard.type(teks);
}

// A paste of `teks` into the focused field; gives whether the page refused it.
function tempel(page, sel, teks) {
  return page.$eval(
    sel,
    (el, teks) => {
      el.focus();
      el.select();
      const data = new DataTransfer();
      data.setData("text/plain", teks);
      const e = new ClipboardEvent("paste", { clipboardData: data, bubbles: true, cancelable: true });
      el.dispatchEvent(e);
      return e.defaultPrevented;
    },
    teks,
  );
}

describe("isian angka", () => {
  it("rumus, satuan, dan tanda hitung ditandai dan tidak disimpan; angka biasa tetap seperti dulu", async () => {
    const { page, hitung } = await halamanDengan([GALIAN]);
    const id = hitung.bagian[0].item[0].id;
    const vol = `tr[data-id="${id}"] input[data-kolom=volume]`;
    await page.waitForSelector(vol);

    for (const teks of ["2*3,5+1", "=10*2", "10 x 2", "12,5 m3", "10-2"]) {
      await ketik(page, vol, teks);
      const f = await page.$eval(vol, (el) => ({ nilai: el.value, salah: el.getAttribute("aria-invalid"), judul: el.title }));
      // Nothing but the blanks typed before the first odd character is dropped.
      assert.equal(f.nilai.replace(/\s/g, ""), teks.replace(/\s/g, ""), "reduced to digits");
      assert.equal(f.salah, "true", teks);
      assert.match(f.judul, /tidak disimpan/, teks);
      // Enter keeps the field open; leaving it stores nothing.
      await page.keyboard.press("Enter");
      assert.equal(await page.evaluate((s) => document.activeElement?.matches(s), vol), true, teks);
      await page.keyboard.press("Tab");
      await page.waitForTimeout(150);
      assert.equal(await volumeDiMesin(page, id), 10, teks);
    }
    // Mending the text clears the mark and saves it.
    await ketik(page, vol, "7");
    assert.equal(await page.$eval(vol, (el) => el.hasAttribute("aria-invalid") || el.classList.contains("bad")), false);
    await page.keyboard.press("Enter");
    await tungguVolume(page, id, 7);

    // A paste that is no one number is refused with a notice.
    for (const teks of ["12,5 m3", "=10*2", "1.2.3"]) {
      assert.equal(await tempel(page, vol, teks), true, teks);
      assert.equal(await page.inputValue(vol), "7", teks);
    }
    assert.match((await page.textContent("#toasts")) ?? "", /tidak ditempel/);
    await page.keyboard.press("Escape");

    // Well-formed numbers keep their rules: a pasted 1.250,5 is read as such,
    // a point before other than three digits is the decimal mark, 1.500 is
    // fifteen hundred, a price copied with its "Rp" is its number.
    const kasus = [
      { tempel: "1.250,5", harap: 1250.5 },
      { tempel: "Rp 12.500", harap: 12500 },
      { ketik: "12.5", harap: 12.5 },
      { ketik: "1.500", harap: 1500 },
      { ketik: "-0", harap: 0 },
    ];
    for (const k of kasus) {
      if (k.tempel) {
        assert.equal(await tempel(page, vol, k.tempel), true);
      } else {
        await ketik(page, vol, k.ketik);
      }
      assert.equal(await page.$eval(vol, (el) => el.hasAttribute("aria-invalid")), false, JSON.stringify(k));
      await page.keyboard.press("Enter");
      await tungguVolume(page, id, k.harap);
    }
    assert.deepEqual(page.galat, []);
    await page.context().close();
  });
});

// Waits until the engine holds the volume and the table shows it again.
async function tungguVolume(page, id, harap) {
  for (let i = 0; i < 50 && (await volumeDiMesin(page, id)) !== harap; i++) await new Promise((s) => setTimeout(s, 50));
  assert.equal(await volumeDiMesin(page, id), harap);
  const teks = new Intl.NumberFormat("id-ID", { maximumFractionDigits: 6 }).format(harap);
  await page.waitForFunction(
    ([id, teks]) => document.querySelector(`tr[data-id="${id}"] input[data-kolom=volume]`)?.defaultValue === teks,
    [id, teks],
  );
}

describe("impor BoQ", () => {
  it("usulan bersatuan lain tidak dipilih sendiri; satuannya terlihat di daftar", async () => {
    const { page } = await halamanDengan([GALIAN]);
    await page.click('[data-cmd="rab:impor"]');
    const csv = [
      "No;Uraian;Satuan;Volume",
      "I;PEKERJAAN BETON;;",
      "1;Cor beton kolom praktis;m3;1,4",
      "II;PEKERJAAN KUSEN;;",
      "1;Kusen pintu kayu kelas II 6/15;m3;1,2",
    ].join("\n");
    await page.setInputFiles(".modal.impor input[type=file]", { name: "boq.csv", mimeType: "text/csv", buffer: Buffer.from(csv) });
    await page.waitForSelector(".modal.impor .imp-pratinjau");
    await page.click(".modal.impor .modal-kaki .btn.utama");
    await page.waitForSelector(".imp-periksa select");
    const pilihan = await page.$$eval(".imp-periksa select", (s) =>
      s.map((x) => ({
        nilai: x.value,
        tampil: x.selectedOptions[0]?.textContent,
        opsi: [...x.options].slice(1).map((o) => o.textContent),
      })),
    );
    const [kolom, kusen] = pilihan;
    // The practical column counted per m' scores best on words, and stays offered…
    assert.match(kolom.opsi[0], /^\[m\] 2\.2\.1\.10\.1 · /);
    // …but the line takes the best analysis per m3.
    assert.equal(kolom.nilai, "2.4.3.3");
    assert.match(kolom.tampil, /^\[m3\] 2\.4\.3\.3 · Penuangan\/Menebar Beton 1 m3 untuk Kolom Beton Pracetak/);
    // Only analyses in other units (per m', per m2) are known for a frame in
    // m3: none is taken, and each shows its unit.
    assert.equal(kusen.nilai, "");
    assert.ok(kusen.opsi.length > 0);
    for (const o of kusen.opsi) assert.match(o, /^\[(m|m2)\] /);
    assert.ok(kusen.opsi.some((o) => o.startsWith("[m] ")));
    assert.match(await page.textContent(".modal.impor .modal-isi p"), /; 1 langsung diberi AHSP/);

    await page.click(".modal.impor .modal-kaki .btn.utama");
    await page.waitForSelector(".imp-langkah li.kini[data-i='2']");
    const r = await mesin(page, "proyek.hitung");
    const item = r.bagian.flatMap((b) => b.item).map((it) => [it.uraian, it.satuan, it.kode ?? null]);
    assert.deepEqual(item.slice(1), [
      ["Cor beton kolom praktis", "m3", "2.4.3.3"],
      ["Kusen pintu kayu kelas II 6/15", "m3", null],
    ]);
    assert.deepEqual(page.galat, []);
    await page.context().close();
  });
});

// Selects the text of an element by dragging the mouse across it; gives the selection.
async function seret(page, sel) {
  const kotak = await page.locator(sel).first().boundingBox();
  const y = kotak.y + kotak.height / 2;
  await page.mouse.move(kotak.x + 2, y);
  await page.mouse.down();
  await page.mouse.move(kotak.x + kotak.width / 2, y, { steps: 4 });
  await page.mouse.move(kotak.x + kotak.width - 2, y, { steps: 4 });
  await page.mouse.up();
  return page.evaluate(() => String(getSelection()));
}

describe("teks tabel", () => {
  it("angka RAB dan Rekap bisa dipilih dan disalin; tombol dan ribbon tidak", async () => {
    const { page, hitung } = await halamanDengan([GALIAN]);
    const it0 = hitung.bagian[0].item[0];
    const jumlah = `#rabBadan tr[data-id="${it0.id}"] td:last-child`;
    await page.waitForSelector(jumlah);
    const teksJumlah = (await page.textContent(jumlah)).trim();
    assert.ok(/^\d{1,3}(\.\d{3})+$/.test(teksJumlah), teksJumlah);
    assert.equal((await seret(page, jumlah)).trim(), teksJumlah);
    assert.match(await seret(page, ".rab-total tr.utama td.angka"), /^Rp [\d.]+$/);

    await page.evaluate(() => window.poltevra.buka("rekap"));
    await page.waitForSelector("#layar[data-layar=rekap] tbody tr[data-bagian]");
    // Dragging over a section's figure selects it and stays on the recap.
    const baris = "#layar[data-layar=rekap] tbody tr[data-bagian] td:nth-child(4)";
    assert.equal((await seret(page, baris)).trim(), (await page.textContent(baris)).trim());
    assert.equal(await page.getAttribute("#layar", "data-layar"), "rekap");
    assert.match(await seret(page, "#layar .ringkas .utama b"), /^Rp [\d.]+$/);

    // Controls are no text.
    const tanpaPilih = await page.$$eval("#ribbon button, #qat button, #nav button", (b) =>
      b.filter((x) => getComputedStyle(x).userSelect !== "none").length,
    );
    assert.equal(tanpaPilih, 0);
    assert.equal(await seret(page, "#ribbon button"), "");
    assert.deepEqual(page.galat, []);
    await page.context().close();
  });

  it("kolom uraian RAB mengambil lebar yang tersisa", async () => {
    const { page } = await halamanDengan([GALIAN]);
    await page.waitForSelector("#rabBadan input[data-kolom=uraian]");
    const ukur = await page.$eval(".tabel-rab", (t) => {
      const th = [...t.tHead.rows[0].cells].map((c) => c.getBoundingClientRect().width);
      return { tabel: t.getBoundingClientRect().width, uraian: th[1], lain: th.reduce((a, b) => a + b, 0) - th[1] };
    });
    // Every other column has its own fixed width; the rest is the description's.
    assert.ok(ukur.uraian >= ukur.tabel - ukur.lain - 4, JSON.stringify(ukur));
    assert.ok(ukur.lain < 700, JSON.stringify(ukur));
    const isian = await page.$eval("#rabBadan input[data-kolom=uraian]", (el) => el.getBoundingClientRect().width);
    assert.ok(isian > ukur.uraian - 24, JSON.stringify({ isian, ...ukur }));
    await page.context().close();
  });
});
