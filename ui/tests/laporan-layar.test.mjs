// The reports screen on a large estimate: the preview fills in behind the
// settings with progress, the screen lets go of its nodes when it is left,
// and printing shows its progress and can be stopped before the print starts.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { mkdtemp, rm } from "node:fs/promises";
import os from "node:os";
import path from "node:path";
import { siapkan } from "./bantu.mjs";
import { mesin, buatRabBesar } from "./bantu-rab.mjs";
import { cetakLaporan, kataHalaman } from "./bantu-cetak.mjs";

const JUMLAH_ITEM = 600;
const DOKUMEN = ["sampul", "pengesahan", "rekap", "rab", "hsp", "ahsp", "harga", "jadwal", "boq"];
// Nodes alive after the screen was left, against the estimate screen before
// it was first opened: the left screen keeps nothing.
const TUMBUH_NODE_MAKS = 1.1;

let r;
before(async () => {
  r = await siapkan();
});
after(async () => {
  await r.tutup();
});

async function proyekBesar(page) {
  page.setDefaultTimeout(60_000);
  await buatRabBesar((nama, args) => mesin(page, nama, args), JUMLAH_ITEM);
  await mesin(page, "jadwal.waktu", { minggu: 30 });
  await mesin(page, "jadwal.hitung", {});
  await mesin(page, "cetak.atur", { dokumen: DOKUMEN });
  return (await mesin(page, "berkas.status")).belum_berharga;
}

// Every value a progress bar matching `sel` shows, kept in the page from now on.
function catatKemajuan(page, sel) {
  return page.evaluate((sel) => {
    const nilai = (window.__kemajuan = []);
    new MutationObserver(() => {
      for (const el of document.querySelectorAll(sel)) {
        const v = el.getAttribute("aria-valuenow");
        if (v !== null && nilai[nilai.length - 1] !== Number(v)) nilai.push(Number(v));
      }
    }).observe(document.body, { subtree: true, childList: true, attributes: true, attributeFilter: ["aria-valuenow"] });
  }, sel);
}

// Screens are opened and awaited inside the page: an element handle kept by
// the test would keep the nodes of a left screen alive and spoil the count.
const bukaLayar = (page, id) =>
  page.evaluate(async (id) => {
    await window.poltevra.perbaruiStatus();
    await window.poltevra.buka(id);
  }, id);

// The preview held whole in the page whatever the size of its sections, and
// printed at once (the print then borrows it), for the tests of that composition.
const pratinjauUtuh = (page) =>
  page.evaluate(async () => {
    const L = await import("/js/layar/laporan.js");
    L.aturBatasPratinjauUtuh(Infinity, Infinity);
    L.aturBatasCetak(Infinity);
  });

const pratinjauSelesai = (page) =>
  page.waitForFunction(() => document.querySelector(".pratinjau")?.getAttribute("aria-busy") === "false");

// The page's live DOM nodes after garbage collection.
async function jumlahNode(cdp) {
  await cdp.send("HeapProfiler.collectGarbage");
  await cdp.send("HeapProfiler.collectGarbage");
  const { metrics } = await cdp.send("Performance.getMetrics");
  return metrics.find((m) => m.name === "Nodes").value;
}

test("the preview fills in with moving progress; opening and leaving the screen three times keeps none of its nodes", async () => {
  const page = await r.halaman("ck");
  await proyekBesar(page);
  const cdp = await page.context().newCDPSession(page);
  await cdp.send("Performance.enable");
  await bukaLayar(page, "rab");
  await page.waitForFunction(() => document.querySelector("#rabBadan tr[data-id]") !== null);
  const awal = await jumlahNode(cdp);
  await catatKemajuan(page, ".laporan > .lap-kemajuan");

  const node = [];
  for (let i = 0; i < 3; i++) {
    await bukaLayar(page, "laporan");
    await pratinjauSelesai(page);
    assert.equal(await page.isHidden(".lap-kemajuan"), true);
    if (i === 0) {
      const kemajuan = await page.evaluate(() => window.__kemajuan);
      assert.ok(kemajuan.filter((v) => v > 0 && v < 100).length >= 2, `kemajuan: ${kemajuan}`);
      assert.equal(kemajuan[kemajuan.length - 1], 100);
      // The whole document: every chosen part has its heading in the preview.
      assert.ok((await page.$$eval(".pratinjau section.sec", (s) => s.length)) >= DOKUMEN.length);
    }
    await bukaLayar(page, "rab");
    await page.waitForFunction(() => document.querySelector("#rabBadan tr[data-id]") !== null);
    node.push(await jumlahNode(cdp));
  }
  for (const n of node) assert.ok(n <= awal * TUMBUH_NODE_MAKS, `node sebelum ${awal}, setelah tiap kunjungan: ${node.join(", ")}`);

  // The preview is let go of a slice at a time before the next screen comes:
  // a second screen asked for meanwhile is the one shown, once.
  await bukaLayar(page, "laporan");
  await pratinjauSelesai(page);
  await page.evaluate(() => {
    window.poltevra.buka("rab");
    return window.poltevra.buka("harga");
  });
  assert.deepEqual(await page.$$eval("#layar", (l) => l.map((x) => x.dataset.layar)), ["harga"]);
  assert.equal(await page.$(".pratinjau"), null);
});

test("printing while the preview is composed shows progress; Batal stops it and the next print prints everything", async () => {
  const page = await r.halaman("ck");
  await proyekBesar(page);
  await pratinjauUtuh(page);
  await bukaLayar(page, "laporan");
  await pratinjauSelesai(page);
  const bagianPratinjau = await page.$$eval(".pratinjau section.sec", (s) => s.map((x) => x.dataset.bagian));
  await page.evaluate(() => {
    window.__dicetak = 0;
    window.print = () => (window.__dicetak += 1);
  });

  // Opened again, and printed at once: the print composes its own copy. The
  // question about unpriced items is answered "Tetap cetak" as it appears,
  // before the preview could finish meanwhile.
  const mulaiCetak = (batal) =>
    page.evaluate((batal) => {
      new MutationObserver((_, mo) => {
        const tetap = [...document.querySelectorAll(".modal button")].find((b) => b.textContent === "Tetap cetak");
        if (tetap) tetap.click();
        const bilah = document.querySelector(".lap-cetak-kemajuan [role=progressbar]");
        if (!bilah || !(Number(bilah.getAttribute("aria-valuenow")) > 0)) return;
        mo.disconnect();
        // The first progress shown presses Batal.
        if (batal) document.querySelector("[data-batal-cetak]").click();
      }).observe(document.body, { subtree: true, childList: true, attributes: true });
      return window.poltevra.buka("laporan").then(() => document.querySelector('[data-aksi="cetak"]').click());
    }, batal);
  await mulaiCetak(true);
  await page.waitForFunction(() => [...document.querySelectorAll(".toast")].some((t) => t.textContent.includes("Cetak dibatalkan.")));
  assert.equal(await page.locator(".lap-cetak-kemajuan").count(), 0);
  assert.equal(await page.evaluate(() => window.__dicetak), 0);
  assert.equal(await page.$$eval("#akarCetak > *", (x) => x.length), 0);
  // The preview is composed again after the stopped print.
  await pratinjauSelesai(page);
  assert.deepEqual(await page.$$eval(".pratinjau section.sec", (s) => s.map((x) => x.dataset.bagian)), bagianPratinjau);

  await catatKemajuan(page, ".lap-cetak-kemajuan [role=progressbar]");
  await mulaiCetak(false);
  await page.waitForFunction(() => window.__dicetak === 1);
  const kemajuan = await page.evaluate(() => window.__kemajuan);
  assert.ok(kemajuan.filter((v) => v > 0).length >= 2, `kemajuan: ${kemajuan}`);
  assert.equal(await page.locator(".lap-cetak-kemajuan").count(), 0);
  assert.deepEqual(await page.$$eval("#akarCetak section.sec", (s) => s.map((x) => x.dataset.bagian)), bagianPratinjau);
  await page.evaluate(() => window.dispatchEvent(new Event("afterprint")));
  await pratinjauSelesai(page);
  assert.equal(await page.$$eval("#akarCetak > *", (x) => x.length), 0);
});

test("the preview put in piece by piece is the document composed whole; every printed page but the cover names the project and its place", async () => {
  const page = await r.halaman("ck");
  await proyekBesar(page);
  await pratinjauUtuh(page);
  await bukaLayar(page, "laporan");
  await pratinjauSelesai(page);
  const beda = await page.evaluate(async () => {
    const D = await import("/js/cetak/dokumen.js");
    const J = await import("/js/jembatan.js");
    const utuh = document.createElement("div");
    D.pasangDokumen(utuh, await J.panggil("cetak.data"));
    const a = utuh.firstElementChild.innerHTML;
    const b = document.querySelector(".pratinjau").innerHTML;
    if (a === b) return null;
    let i = 0;
    while (a[i] === b[i]) i++;
    return [a.length, b.length, a.slice(i - 80, i + 80), b.slice(i - 80, i + 80)];
  });
  assert.equal(beda, null);

  const folder = await mkdtemp(path.join(os.tmpdir(), "poltevra-laporan-"));
  try {
    const halaman = await kataHalaman(await cetakLaporan(page, path.join(folder, "dok.pdf")));
    const { proyek } = await mesin(page, "berkas.status");
    const kepala = [proyek.nama, proyek.lokasi, proyek.provinsi].filter(Boolean).join(" ");
    assert.ok(halaman.length > DOKUMEN.length);
    const tanpa = halaman.map((k, i) => [i + 1, k.join(" ")]).filter(([i, t]) => i > 1 && !t.replace(/ · /g, " ").replace(/,/g, "").includes(kepala.replace(/,/g, "")));
    assert.deepEqual(tanpa.map(([i]) => i), []);
  } finally {
    await rm(folder, { recursive: true, force: true });
  }
});

test("a document printed in parts: every block of the whole once and in order, tables whole, each part under its share and opening with the section's heading", async () => {
  const page = await r.halaman("ck");
  await proyekBesar(page);
  const { utuh, total, terbesar, bagian } = await page.evaluate(async () => {
    const D = await import("/js/cetak/dokumen.js");
    const S = await import("/js/cetak/susun.js");
    const { Gambar } = await import("/js/cetak/bantu.js");
    const J = await import("/js/jembatan.js");
    const data = await J.panggil("cetak.data");
    const satu = { ...data, atur: { ...data.atur, dokumen: ["jadwal"] } };
    const seksi = [...D.bagianDokumen(satu, new Gambar())].map((b) => ({ ...b, html: D.htmlBagian(b) }));
    const anak = (html) => {
      const t = document.createElement("template");
      t.innerHTML = html;
      const s = t.content.firstElementChild;
      return { id: s.dataset.bagian, anak: [...s.children].map((x) => [x.className, x.outerHTML]) };
    };
    const isi = (s) => s.anak.filter(([k]) => k !== "kop" && k !== "judul-bagian").map(([, h]) => h);
    const utuh = seksi.map((b) => anak(b.html));
    const total = seksi.reduce((a, b) => a + b.html.length, 0);
    const bagian = {};
    for (const n of [2, 5]) {
      bagian[n] = [];
      for (const r of S.rentangBagian(total, n)) {
        const potong = [];
        for await (const b of S.dalamRentang(seksi, r)) potong.push(anak(b.html));
        bagian[n].push(potong.map((s) => ({ id: s.id, kepala: s.anak.slice(0, 2).map(([k]) => k), isi: isi(s) })));
      }
    }
    return { utuh: utuh.flatMap(isi), total, terbesar: Math.max(...utuh.flatMap(isi).map((h) => h.length)), bagian };
  });
  assert.ok(utuh.filter((h) => h.startsWith("<table")).length > 5, "jadwal 600 pekerjaan menjadi beberapa tabel");
  for (const [n, daftar] of Object.entries(bagian)) {
    assert.equal(daftar.length, Number(n));
    assert.deepEqual(daftar.flatMap((p) => p.flatMap((s) => s.isi)), utuh, `${n} bagian`);
    for (const p of daftar) {
      assert.ok(p.length > 0);
      for (const s of p) assert.deepEqual(s.kepala, ["kop", "judul-bagian"], `${n} bagian, ${s.id}`);
      const panjang = p.reduce((a, s) => a + s.isi.reduce((b, h) => b + h.length, 0), 0);
      assert.ok(panjang <= total / Number(n) + terbesar, `${n} bagian: ${panjang} dari ${total}`);
    }
  }
});

test("a preview past its bound is held as sheets filled near the view: each sheet scrolled to shows its blocks, together the whole document, and the print prints all of it", async () => {
  const page = await r.halaman("ck");
  await proyekBesar(page);
  await page.evaluate(async () => {
    const L = await import("/js/layar/laporan.js");
    L.aturBatasPratinjauUtuh(100_000);
    L.aturBatasCetak(Infinity);
  });
  await bukaLayar(page, "laporan");
  await pratinjauSelesai(page);
  const { utuh, unsurUtuh } = await page.evaluate(async () => {
    const D = await import("/js/cetak/dokumen.js");
    const J = await import("/js/jembatan.js");
    const wadah = document.createElement("div");
    D.pasangDokumen(wadah, await J.panggil("cetak.data"));
    const sec = [...wadah.firstElementChild.children];
    return {
      utuh: sec.flatMap((s) => [...s.children].map((x) => [s.dataset.bagian, x.outerHTML])),
      unsurUtuh: wadah.getElementsByTagName("*").length,
    };
  });
  const lembar = await page.$$eval(".pratinjau section.sec", (s) => s.length);
  assert.ok(lembar > 10, `${lembar} lembar`);
  // Far sheets are empty boxes: the page holds a small share of the document.
  assert.ok((await page.locator(".pratinjau section.sec[data-tunda]").count()) > lembar / 2);
  const unsur = await page.$eval(".pratinjau", (p) => p.getElementsByTagName("*").length);
  assert.ok(unsur < unsurUtuh / 3, `${unsur} unsur di pratinjau, dokumen utuh ${unsurUtuh}`);

  // Every sheet brought into view in turn fills; in order they are the whole
  // document. A sheet going on with a long table holds its next rows: joined
  // to the table above they are the table as printed.
  const terlihat = [];
  let dipotong = 0;
  for (let i = 0; i < lembar; i++) {
    const { lanjut, blok } = await page.evaluate(async (i) => {
      const s = document.querySelectorAll(".pratinjau section.sec")[i];
      // Scrolled to once: sheets filled above it do not move it out of view.
      s.scrollIntoView();
      while (s.hasAttribute("data-tunda")) await new Promise((ok) => requestAnimationFrame(ok));
      const blok = [...s.children].map((x) => [s.dataset.bagian, x.outerHTML]);
      if (!s.hasAttribute("data-lanjut")) return { lanjut: null, blok };
      return { lanjut: s.firstElementChild.tBodies[0].innerHTML, blok: blok.slice(1) };
    }, i);
    if (lanjut !== null) {
      const akhir = terlihat.at(-1);
      akhir[1] = akhir[1].replace(/<\/tbody><\/table>$/, `${lanjut}</tbody></table>`);
      dipotong++;
    }
    terlihat.push(...blok);
  }
  assert.ok(dipotong > 0, "tabel panjang terpotong antarlembar");
  // A sheet that goes on with a section repeats no heading: its blocks follow on.
  assert.deepEqual(terlihat.map(([b]) => b), utuh.map(([b]) => b));
  assert.ok(terlihat.every(([, h], i) => h === utuh[i][1]), "setiap blok sama dengan dokumen utuh");
  // Scrolled to the end, the first sheets are emptied again.
  assert.ok(await page.$eval(".pratinjau section.sec", (s) => s.hasAttribute("data-tunda")));

  // The print does not borrow the sheets: it composes the whole document.
  await page.evaluate(() => {
    window.__dicetak = 0;
    window.print = () => (window.__dicetak += 1);
    new MutationObserver((_, mo) => {
      const tetap = [...document.querySelectorAll(".modal button")].find((b) => b.textContent === "Tetap cetak");
      if (!tetap) return;
      mo.disconnect();
      tetap.click();
    }).observe(document.body, { subtree: true, childList: true });
    document.querySelector('[data-aksi="cetak"]').click();
  });
  await page.waitForFunction(() => window.__dicetak === 1);
  const dicetak = await page.$$eval("#akarCetak section.sec", (s) => s.flatMap((x) => [...x.children].map((c) => c.outerHTML)));
  assert.ok(dicetak.length === utuh.length && dicetak.every((h, i) => h === utuh[i][1]), "cetakan memuat dokumen utuh");
  await page.evaluate(() => window.dispatchEvent(new Event("afterprint")));
  await page.evaluate(async () => (await import("/js/layar/laporan.js")).aturBatasPratinjauUtuh(null));
  await page.context().close();
});

test("jumping into the schedule of a preview held as sheets fills every sheet in view, none much more than a sheet of markup, and the view stays put while the sheets above it fill", async () => {
  const page = await r.halaman("ck");
  await proyekBesar(page);
  await page.evaluate(async () => (await import("/js/layar/laporan.js")).aturBatasPratinjauUtuh(100_000));
  await bukaLayar(page, "laporan");
  await pratinjauSelesai(page);
  // As a drag of the scroll bar does: the view moves at once to the middle of
  // the schedule, to a sheet that goes on with a table cut above it. Then,
  // every frame, the page notes the sheets in view (those of groups far from
  // the view are not laid out: data-tutup), and how far the first of them
  // moved while it and the sheet above it filled.
  const hasil = await page.evaluate(
    () =>
      new Promise((ok) => {
        const semua = [...document.querySelectorAll(".pratinjau section.sec")];
        const jadwal = semua.filter((s) => s.dataset.bagian === "jadwal" && s.hasAttribute("data-lanjut"));
        const kanan = document.querySelector(".lap-kanan");
        const tujuan = jadwal[Math.floor(jadwal.length / 2)];
        kanan.scrollTop += tujuan.getBoundingClientRect().top - kanan.getBoundingClientRect().top;
        const k = kanan.getBoundingClientRect();
        const dalamPandangan = () =>
          [...document.querySelectorAll(".pratinjau > :not([data-tutup]) > section.sec")].filter((s) => {
            const r = s.getBoundingClientRect();
            return r.bottom > k.top && r.top < k.bottom;
          });
        // The first sheet that starts in the view, and the one above it
        // (across the top of the view or just above it).
        let pertama = null;
        let tenang = 0;
        const periksa = () => {
          const s = dalamPandangan();
          const el = !pertama && s.length && semua.find((x) => x.closest("[data-tutup]") === null && x.getBoundingClientRect().top >= k.top - 1);
          if (el) {
            const diAtas = semua[semua.indexOf(el) - 1];
            pertama = { el, atas: null, geser: 0, diAtas, tinggiAtas: diAtas.getBoundingClientRect().height };
          }
          const selesai = pertama && !pertama.diAtas.hasAttribute("data-tunda") && s.every((x) => !x.hasAttribute("data-tunda"));
          tenang = selesai ? tenang + 1 : 0;
          if (tenang < 2) return requestAnimationFrame(periksa);
          ukur.disconnect();
          ok({
            geser: pertama.geser,
            tinggiAtas: [pertama.tinggiAtas, pertama.diAtas.getBoundingClientRect().height],
            lembar: s.map((x) => ({ bagian: x.dataset.bagian, baris: x.querySelectorAll("tbody > tr").length, karakter: x.innerHTML.length })),
          });
        };
        // Where the sheet is as painted: read once the layout of a frame is
        // done (the preview's size changes with every sheet that fills),
        // after the sheets have put the view back.
        const ukur = new ResizeObserver(() => {
          if (!pertama) return;
          const atas = pertama.el.getBoundingClientRect().top;
          pertama.atas ??= atas;
          pertama.geser = Math.max(pertama.geser, Math.abs(atas - pertama.atas));
        });
        ukur.observe(document.querySelector(".pratinjau"));
        requestAnimationFrame(periksa);
      }),
  );
  const panjangLembar = await page.evaluate(async () => (await import("/js/cetak/susun.js")).PANJANG_LEMBAR);
  const jadwal = hasil.lembar.filter((s) => s.bagian === "jadwal");
  assert.ok(jadwal.length > 0 && jadwal.every((s) => s.baris > 0), JSON.stringify(hasil));
  // No sheet in view holds much more than a sheet's share of the schedule's markup: its layout stays small.
  assert.ok(jadwal.every((s) => s.karakter < 2 * panjangLembar), JSON.stringify(hasil));
  // The sheet above, filled, took a height other than its estimate's; the sheet below it stayed where it was.
  const [sebelum, sesudah] = hasil.tinggiAtas;
  assert.ok(Math.abs(sesudah - sebelum) > 10, JSON.stringify(hasil));
  assert.ok(hasil.geser < 3, JSON.stringify(hasil));
  await page.evaluate(async () => (await import("/js/layar/laporan.js")).aturBatasPratinjauUtuh(null));
  await page.context().close();
});
