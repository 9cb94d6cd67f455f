// A document past what one print holds, saved as one PDF the way the window
// does it: a part at a time printed straight to a file, then joined. The
// window's "cetak" handler is played by the page itself, which records what
// the print root and the preview held and what the progress said at each
// part's print.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { siapkan, mesin, jawabDialog } from "./bantu.mjs";

// Small enough that the building template's documents need several prints,
// the analyses several parts of their own.
const BATAS_CETAK = 60_000;
const DOKUMEN = ["sampul", "rekap", "rab", "ahsp", "jadwal"];
const JALUR_PDF = "/tmp/poltevra-cetak-bertahap.pdf";

let r;
before(async () => {
  r = await siapkan();
});
after(async () => {
  await r.tutup();
});

// The shell's print handler as the page sees it in the window; each message
// is answered as the window answers it. At each part: the print root's
// sections with the text of their own blocks (letterhead and heading
// apart), the characters of its markup and the progress shown.
function pencetakPalsu() {
  let n = 0;
  const pesan = (window.__cetak = []);
  const blok = (s) => [...s.children].filter((c) => !c.matches(".kop, .judul-bagian")).map((c) => c.textContent);
  const postMessage = async (m) => {
    if (m.jenis !== "bagian") {
      pesan.push({ jenis: m.jenis, jalur: m.jalur });
      const jumlah = n;
      n = 0;
      return m.jenis === "gabung" ? { jalur: m.jalur, bagian: jumlah } : true;
    }
    const akar = document.getElementById("akarCetak");
    const bilah = document.querySelector(".lap-cetak-kemajuan [role=progressbar]");
    pesan.push({
      jenis: "bagian",
      anak: akar.children.length,
      seksi: [...akar.querySelectorAll("section.sec")].map((s) => ({ id: s.dataset.bagian, blok: blok(s) })),
      karakter: akar.innerHTML.length,
      pratinjau: document.querySelectorAll(".pratinjau *").length,
      kemajuan: bilah?.lastElementChild.textContent ?? null,
      nilai: Number(bilah?.getAttribute("aria-valuenow")),
    });
    if (window.__batalPada === pesan.length) document.querySelector("[data-batal-cetak]").click();
    return { bagian: ++n };
  };
  window.webkit = { messageHandlers: { cetak: { postMessage } } };
}

async function halamanBertahap() {
  const konteks = await r.browser.newContext({ viewport: { width: 1440, height: 900 } });
  await konteks.addInitScript(pencetakPalsu);
  const page = await r.halaman("ck", { konteks });
  page.setDefaultTimeout(60_000);
  await mesin(page, "berkas.baru", { nama: "Gedung Kantor Dinas PUPR", lokasi: "Kota Bandung", contoh: "gk2", paksa: true });
  await mesin(page, "jadwal.waktu", { minggu: 20 });
  await mesin(page, "jadwal.hitung", {});
  await mesin(page, "cetak.atur", { dokumen: DOKUMEN });
  await page.evaluate(async (batas) => {
    await window.poltevra.perbaruiStatus();
    (await import("/js/layar/laporan.js")).aturBatasCetak(batas);
    await window.poltevra.buka("laporan");
  }, BATAS_CETAK);
  await page.waitForFunction(() => document.querySelector(".pratinjau")?.getAttribute("aria-busy") === "false");
  return page;
}

// "Cetak", then "Simpan semua sebagai satu PDF…" with the path typed in the save prompt.
async function simpanSemua(page) {
  const belum = (await mesin(page, "berkas.status")).belum_berharga;
  await page.click('[data-aksi="cetak"]');
  if (belum > 0) await page.click('.modal button:text-is("Tetap cetak")');
  const pilihan = await page.$$eval('.modal input[name="dokCetak"]', (l) => l.map((i) => i.parentElement.textContent.trim()));
  const dialog = jawabDialog(page, JALUR_PDF);
  await page.click('.modal button:text-is("Simpan semua sebagai satu PDF…")');
  await dialog;
  return pilihan;
}

// The text of every block of the whole document, composed in one go, and
// the longest block's markup.
const blokUtuh = (page) =>
  page.evaluate(async () => {
    const D = await import("/js/cetak/dokumen.js");
    const J = await import("/js/jembatan.js");
    const akar = document.createElement("div");
    D.pasangDokumen(akar, await J.panggil("cetak.data"));
    const blok = [...akar.querySelectorAll("section.sec")].flatMap((s) => [...s.children].filter((c) => !c.matches(".kop, .judul-bagian")));
    return { teks: blok.map((c) => c.textContent), terpanjang: Math.max(...blok.map((c) => c.outerHTML.length)) };
  });

// A part's letterhead, heading and wrappers, in characters.
const KEPALA_BAGIAN = 3_000;

test("saving as one PDF prints one part at a time: each alone in the print root and under the bound, the preview let go of, progress naming it, together the whole document", async () => {
  const page = await halamanBertahap();
  const pilihan = await simpanSemua(page);
  await page.waitForFunction(() => [...document.querySelectorAll(".toast")].some((t) => t.textContent.startsWith("PDF tersimpan")));
  const pesan = await page.evaluate(() => window.__cetak);
  const bagian = pesan.filter((m) => m.jenis === "bagian");
  assert.ok(pilihan.some((t) => /bagian 2 dari/.test(t)), `tawaran: ${pilihan}`);
  assert.equal(bagian.length, pilihan.length);
  assert.deepEqual(pesan.slice(bagian.length), [{ jenis: "gabung", jalur: JALUR_PDF }]);
  const utuh = await blokUtuh(page);
  bagian.forEach((m, k) => {
    assert.equal(m.anak, 1, `bagian ${k + 1}: satu wadah`);
    assert.equal(m.pratinjau, 0, `bagian ${k + 1}: pratinjau dilepas`);
    assert.ok(m.karakter <= BATAS_CETAK + utuh.terpanjang + KEPALA_BAGIAN, `bagian ${k + 1}: ${m.karakter} karakter`);
    assert.ok(m.kemajuan.startsWith(`Mencetak bagian ${k + 1} dari ${bagian.length} (${pilihan[k]})…`), m.kemajuan);
    if (k) assert.ok(m.nilai > bagian[k - 1].nilai, `kemajuan naik: ${bagian.map((x) => x.nilai)}`);
  });
  assert.deepEqual(bagian.flatMap((m) => m.seksi.flatMap((s) => s.blok)), utuh.teks);
  assert.equal(await page.$$eval("#akarCetak > *", (x) => x.length), 0);
  assert.equal(await page.locator(".lap-cetak-kemajuan").count(), 0);
  // The preview is composed again afterwards.
  await page.waitForFunction(() => document.querySelector(".pratinjau")?.getAttribute("aria-busy") === "false" &&
    document.querySelector(".pratinjau section.sec"));
  assert.deepEqual(page.galat, []);
});

test("Batal while a part prints stops after it: the parts are dropped, nothing joined, the print root emptied", async () => {
  const page = await halamanBertahap();
  await page.evaluate(() => (window.__batalPada = 2));
  await simpanSemua(page);
  await page.waitForFunction(() => [...document.querySelectorAll(".toast")].some((t) => t.textContent.includes("Cetak dibatalkan.")));
  const pesan = await page.evaluate(() => window.__cetak);
  assert.deepEqual(pesan.map((m) => m.jenis), ["bagian", "bagian", "batal"]);
  assert.equal(await page.$$eval("#akarCetak > *", (x) => x.length), 0);
  assert.equal(await page.locator(".lap-cetak-kemajuan").count(), 0);
});
