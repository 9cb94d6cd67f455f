// Numeric input fields and dialogs of the screen toolkit, in the page.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { siapkan } from "./bantu.mjs";

let r;
let page;
before(async () => {
  r = await siapkan();
  page = await r.halaman("ck");
});
after(async () => {
  await r.tutup();
});

async function kolom(atribut = 'inputmode="decimal"', nilai = "") {
  await page.evaluate(
    ([a, v]) => {
      document.getElementById("uji")?.remove();
      const d = document.createElement("div");
      d.innerHTML = `<input type="text" id="uji" ${a} value="${v}">`;
      d.style.cssText = "position:fixed;top:200px;left:200px;z-index:99";
      d.id = "wadahUji";
      document.getElementById("wadahUji")?.remove();
      document.body.appendChild(d);
    },
    [atribut, nilai],
  );
  await page.waitForTimeout(20); // the page tidies new fields on its next tick
}

async function ketik(teks, { keluar = true } = {}) {
  await page.click("#uji");
  await page.keyboard.type(teks);
  if (keluar) await page.evaluate(() => document.getElementById("uji").blur());
  return page.inputValue("#uji");
}

// What the field shows once left is the number the engine will store.
test("typing numbers with points and commas", async () => {
  const kasus = [
    ["1.000.000", "1.000.000"],
    ["1.250,5", "1.250,5"],
    ["12.500,50", "12.500,5"],
    ["12.5", "12,5"],
    ["1.500", "1.500"],
    ["0.500", "0,5"],
    ["0.025", "0,025"],
    ["Rp 125.000", "125.000"],
    ["1250000,75", "1.250.000,75"],
    ["-2500", "-2.500"],
  ];
  for (const [masuk, harap] of kasus) {
    await kolom();
    assert.equal(await ketik(masuk), harap, masuk);
    assert.equal(await page.getAttribute("#uji", "aria-invalid"), null, masuk);
  }
});

test("a text that is no one number stays as typed and marked", async () => {
  for (const teks of ["1.2.3", "1,2,3", "12,5 m3", "1.250.5"]) {
    await kolom();
    assert.equal(await ketik(teks), teks);
    assert.equal(await page.getAttribute("#uji", "aria-invalid"), "true", teks);
  }
  // Mending the text takes the mark away.
  await page.click("#uji");
  await page.keyboard.press("Control+A");
  await page.keyboard.type("1.250");
  assert.equal(await page.getAttribute("#uji", "aria-invalid"), null);
});

test("fields that are never grouped", async () => {
  for (const a of ['inputmode="numeric" data-f="tahun"', 'inputmode="numeric" data-f="durasi"', 'inputmode="decimal" data-tanpa-ribuan', ""]) {
    await kolom(a);
    assert.equal(await ketik("2026"), "2026", a);
  }
});

test("tidying on appearance keeps the field unchanged for undo", async () => {
  const kasus = [
    ["1234,5", "1.234,5"],
    ["1234.5", "1.234,5"],
    ["150.000", "150.000"],
    ["abc", "abc"],
  ];
  for (const [awal, harap] of kasus) {
    await kolom('inputmode="decimal"', awal);
    const [nilai, bawaan] = await page.evaluate(() => [document.getElementById("uji").value, document.getElementById("uji").defaultValue]);
    assert.equal(nilai, harap, awal);
    assert.equal(bawaan, harap, awal);
  }
});

test("pasting keeps only the number", async () => {
  await kolom();
  await page.click("#uji");
  await page.evaluate(() => {
    const el = document.getElementById("uji");
    const dt = new DataTransfer();
    dt.setData("text", " 1.250.000,50\n");
    el.dispatchEvent(new ClipboardEvent("paste", { clipboardData: dt, bubbles: true, cancelable: true }));
  });
  assert.equal(await page.inputValue("#uji"), "1.250.000,5");
});

test("dialogs answer the pressed button, null on Escape or a backdrop click", async () => {
  const buka = () =>
    page.evaluate(() => {
      window.__jawab = undefined;
      import("./js/util.js").then((u) =>
        u
          .dialog({ judul: "Hapus bagian?", isi: "<p>x</p>", tombol: [{ label: "Batal", nilai: false }, { label: "Hapus", nilai: "hapus", utama: true }] })
          .then((v) => (window.__jawab = v)),
      );
    });
  const jawab = async () => {
    await page.waitForFunction(() => window.__jawab !== undefined);
    return page.evaluate(() => window.__jawab);
  };
  await buka();
  await page.waitForSelector(".modal");
  await page.keyboard.press("Escape");
  assert.equal(await jawab(), null);
  await buka();
  await page.waitForSelector(".modal");
  await page.mouse.click(10, 450);
  assert.equal(await jawab(), null);
  await buka();
  await page.waitForSelector(".modal");
  await page.keyboard.press("Enter");
  assert.equal(await jawab(), "hapus");
  assert.equal(await page.$(".modal"), null);
});

test("a check before the primary button keeps the dialog open when it fails", async () => {
  await page.evaluate(() => {
    window.__jawab = undefined;
    window.__coba = 0;
    import("./js/util.js").then((u) =>
      u
        .dialog({ judul: "Isi", isi: '<input type="text" id="dlgIsi">', tombol: [{ label: "OK", nilai: 1, utama: true }], kirim: (d) => (window.__coba++, d.querySelector("#dlgIsi").value !== "") })
        .then((v) => (window.__jawab = v)),
    );
  });
  await page.waitForSelector("#dlgIsi");
  assert.equal(await page.evaluate(() => document.activeElement.id), "dlgIsi");
  await page.click(".modal .btn.utama");
  assert.equal(await page.evaluate(() => window.__coba), 1);
  assert.ok(await page.isVisible(".modal"));
  await page.fill("#dlgIsi", "ada");
  await page.keyboard.press("Enter");
  await page.waitForFunction(() => window.__jawab !== undefined);
  assert.equal(await page.evaluate(() => window.__jawab), 1);
});
