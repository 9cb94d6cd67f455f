#!/usr/bin/env node
// Measures the reports screen of a 2,000-item building project (20 sections
// of 100 items, schedule computed; --item N for another size) in Debian's Chromium against the loopback
// harness, as a user gets it:
//  - opening the screen from the ribbon, timed from the click: until
//    the first frame with the preview's box drawn and until the whole
//    preview is in, with the longest task of the screen's thread meanwhile;
//  - leaving it for the estimate: from the click until the estimate's rows
//    are drawn, with the longest task meanwhile;
//  - printing to PDF (A4) against Chromium printing a plain page with the
//    same rows, cells, text and number of pages without the document's
//    styling, both in the same run, which one goes first alternating; the
//    median of the pairs' ratios is the print's overhead.
//  - jumping in the whole preview, as a drag of the scroll bar does, to a
//    quarter, the half and three quarters of the schedule: until every sheet
//    in view is drawn, with the longest task meanwhile and how far the first
//    sheet in view moved (sheets above it filled); then the wheel turned
//    down from there (a notch every 50 ms, a key pressed between notches):
//    the longest task and the longest wait of a key.
// Every run prints the pages of both PDFs and the load average. Several
// sizes (--item 2000,10000) alternate within each repetition, each in its own
// harness; a size past what is printed at once is not printed (see --cetak-besar).
// A measurement to read, not a test: it passes no verdict.
//
//   node alat/ukur-laporan.mjs [--ulang 10] [--item N[,N]] [--tanpa-pdf] [--harness JALUR[,JALUR]]
//   node alat/ukur-laporan.mjs --masukan [--beban N] [--ulang 10]
//   node alat/ukur-laporan.mjs --sesi MENIT [--item 2000] [--mandiri]
//
// --tanpa-pdf leaves the prints out (a tender of 10.000 items is past what is
// printed at once): only opening and leaving the screen are measured.
//
// With --masukan it measures instead the longest wait of an input while the
// preview composes, and the longest task of the screen's thread (which bounds
// the wait of any input), with N busy processes beside the browser (--beban).
//
// With --cetak-besar [--item 10000] [--gambar FILE.png] [--heap] it prints a tender of that many items as
// an estimator must: the screen says the document is too large to print at
// once, and each document (or part of one, where a document alone is past
// the limit) is printed on its own to PDF; for each it gives
// the pages, the time from the choice to the PDF and the peak memory of the
// page's renderer and of all the browser's processes together, sampled from
// the choice until the PDF is written; then the whole print's time and peaks,
// and first what the renderer holds before any print.
// With --heap it also reads, after each print and before the first, the JS
// heaps of the page and of its workers (the composer's), used and taken,
// without collecting garbage: what of the renderer's memory is script.
//
// With --sesi MENIT [--item 2000] [--mandiri] it works that many minutes
// as an estimator does (the reports screen opened and left, jumps into the
// schedule, the wheel turned with keys between) and prints after each round
// the resident memory of the page's renderer beside its JS heap after
// garbage collection and its DOM nodes. With --mandiri the page does the
// same work by itself, the tool only reading the renderer's memory from the
// system (no DevTools calls until the end): what grows in one and not in the
// other is held by the tool, not by the program.
//
// With two harnesses (two builds of the screens and engine) the runs of both
// alternate on the same project, to compare a version with its predecessor
// on a machine whose speed drifts.

import { spawn } from "node:child_process";
import { mkdtemp, readFile, readdir, rm } from "node:fs/promises";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { mulaiHarness } from "../ui/tests/harness.mjs";
import { buatTender, nilaiArgumen, median, tungguDi, bukaDariPitaWaktu } from "./bantu-ukur.mjs";
import { bukaChromium, mesin } from "../ui/tests/bantu.mjs";

const AKAR = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "..");
const ITEM_PER_BAGIAN = 100;
const MINGGU = 40;
// The tender sizes printed at once in the measure (past the print's limit,
// lifted for it): larger ones take more memory than the machine has.
const ITEM_CETAK_SEKALIGUS_MAKS = 2000;
const DOKUMEN = ["sampul", "pengesahan", "rekap", "rab", "hsp", "ahsp", "harga", "kebutuhan", "jadwal", "boq"];

function pilihan() {
  const nilai = nilaiArgumen;
  return {
    ulang: Math.max(1, Number(nilai("--ulang", "10")) || 10),
    harness: nilai("--harness", path.join(AKAR, "build", "poltevra-layan")).split(",").map((p) => path.resolve(p)),
    tungguSaja: process.argv.includes("--masukan"),
    bebanProses: Math.max(0, Number(nilai("--beban", "0")) || 0),
    cetakBesar: process.argv.includes("--cetak-besar"),
    tanpaPdf: process.argv.includes("--tanpa-pdf"),
    sesiMenit: Number(nilai("--sesi", "0")) || 0,
    mandiri: process.argv.includes("--mandiri"),
    gambarDialog: nilai("--gambar", ""),
    heap: process.argv.includes("--heap"),
    ukuran: nilai("--item", process.argv.includes("--cetak-besar") ? "10000" : "2000").split(",")
      .map((x) => Math.max(ITEM_PER_BAGIAN, Number(x) || 2000)),
  };
}

// The tender project, with the documents to print chosen.
async function siapkanProyek(page, jumlahItem) {
  await buatTender((nama, args) => mesin(page, nama, args), jumlahItem, MINGGU);
  await mesin(page, "cetak.atur", { dokumen: DOKUMEN });
}

async function halaman(browser, program, jumlahItem) {
  const h = await mulaiHarness({ edisi: "ck", program });
  const ctx = await browser.newContext({ viewport: { width: 1366, height: 768 } });
  const page = await ctx.newPage();
  page.setDefaultTimeout(jumlahItem > 2000 ? 1_800_000 : 300_000);
  page.h = h;
  await page.goto(h.url);
  await tungguDi(page, () => document.body?.hasAttribute("data-siap"));
  await siapkanProyek(page, jumlahItem);
  page.jumlahItem = jumlahItem;
  await page.evaluate(async () => {
    await window.poltevra.perbaruiStatus();
    await window.poltevra.buka("rab");
  });
  await tungguDi(page, () => document.querySelector("#rabBadan tr[data-id]") !== null);
  return page;
}

// Busy processes beside the browser, as a laptop running a call and a browser has.
function bebanCpu(n) {
  return Array.from({ length: n }, () => spawn(process.execPath, ["-e", "for(;;){}"], { stdio: "ignore" }));
}

// Opens the reports screen from the estimate and goes back, both from the
// ribbon as a user does; gives [ms until the first frame with the preview's
// box, ms until the preview is whole, longest task meanwhile, ms until the
// estimate is drawn again, longest task meanwhile, elements the whole
// preview put in the page]. A preview without a
// progress state (an older screen) is whole when the screen has opened.
async function bukaLaporan(page) {
  await page.evaluate(() => {
    window.__tugasUkur = [];
    window.__pengamatUkur?.disconnect();
    window.__pengamatUkur = new PerformanceObserver((l) => window.__tugasUkur.push(...l.getEntries().map((e) => [e.startTime, e.duration])));
    window.__pengamatUkur.observe({ type: "longtask", buffered: false });
    // [ms from t0 of the first frame where `syarat` holds, longest task since t0]
    window.__sampai = (t0, syarat) => new Promise((ok) => {
      const periksa = () => {
        if (syarat()) {
          const lama = performance.now() - t0;
          // Long tasks are reported a frame or so after they end.
          setTimeout(() => ok([lama, Math.max(0, ...window.__tugasUkur.filter(([a]) => a >= t0 - 1).map(([, d]) => d))]), 200);
        } else requestAnimationFrame(() => setTimeout(periksa, 0));
      };
      periksa();
    });
  });
  const t0 = await bukaDariPitaWaktu(page, "lap", "laporan");
  const [siap] = await page.evaluate((t0) => window.__sampai(t0, () => Boolean(document.querySelector(".pratinjau"))), t0);
  const [utuh, tugas] = await page.evaluate((t0) => window.__sampai(t0, () => {
    const p = document.querySelector(".pratinjau");
    return Boolean(p && p.getAttribute("aria-busy") !== "true" && p.querySelector("section.sec"));
  }), t0);
  const unsur = await page.evaluate(() => document.querySelector(".pratinjau").getElementsByTagName("*").length);
  const t1 = await bukaDariPitaWaktu(page, "p3", "rab");
  const [pergi, tugasPergi] = await page.evaluate((t1) => window.__sampai(t1, () => Boolean(document.querySelector("#rabBadan tr[data-id]"))), t1);
  return [siap, utuh, tugas, pergi, tugasPergi, unsur];
}

// The longest wait of an input while the preview composes: keys are pressed
// every JEDA_MASUKAN_MS from the moment the screen opens until the preview is
// whole, and the browser's own event timing tells how long each waited
// before its handlers ran (processingStart − startTime). Gives [longest wait
// ms, inputs timed, ms until the preview was whole].
const JEDA_MASUKAN_MS = 40;
async function tungguMasukan(page) {
  await page.evaluate(() => {
    window.__tunggu = [];
    new PerformanceObserver((l) => {
      for (const e of l.getEntries()) if (e.name.startsWith("key")) window.__tunggu.push(e.processingStart - e.startTime);
    }).observe({ type: "event", durationThreshold: 16, buffered: false });
    // The longest task of the screen's thread bounds the wait of an input
    // that no key happened to fall on.
    window.__tugas = [];
    window.__pengamatTugas = new PerformanceObserver((l) => window.__tugas.push(...l.getEntries().map((e) => e.duration)));
    window.__pengamatTugas.observe({ type: "longtask", buffered: false });
    window.__utuh = null;
    const t0 = performance.now();
    window.poltevra.buka("laporan").then(() => {
      const periksa = () => {
        const p = document.querySelector(".pratinjau");
        if (p && p.getAttribute("aria-busy") !== "true" && p.querySelector("section.sec")) window.__utuh = performance.now() - t0;
        else setTimeout(periksa, 10);
      };
      periksa();
    });
  });
  let n = 0;
  while (!(await page.evaluate(() => window.__utuh !== null))) {
    await page.keyboard.press("Shift");
    n += 1;
    await new Promise((ok) => setTimeout(ok, JEDA_MASUKAN_MS));
  }
  // Entries of the last inputs arrive a frame later.
  await page.evaluate(() => new Promise((ok) => requestAnimationFrame(() => setTimeout(ok, 50))));
  const [tunggu, utuh, tugas] = await page.evaluate(() => {
    window.__pengamatTugas.disconnect();
    return [window.__tunggu, window.__utuh, window.__tugas];
  });
  await page.evaluate(() => window.poltevra.buka("rab"));
  return [Math.max(0, ...tunggu), n, utuh, Math.max(0, ...tugas)];
}

// Jumps in the whole preview to a quarter, the half and three quarters of
// the schedule, as a drag of the scroll bar does, then turns the wheel down
// from the last place with a key pressed between notches. Gives [longest
// task of a jump until every sheet in view is drawn, longest ms until then,
// longest task while the wheel turned, longest wait of a key].
const TEMPAT_LOMPAT = [0.25, 0.5, 0.75];
const RODA_LAPORAN = 30;
const LANGKAH_RODA = 120;
const JEDA_RODA_MS = 50;
async function lompatDanGulir(page) {
  await page.evaluate(() => window.poltevra.buka("laporan"));
  await tungguDi(page, () => document.querySelector(".pratinjau")?.getAttribute("aria-busy") === "false" &&
    document.querySelector(".pratinjau section.sec"));
  await page.evaluate(() => {
    const u = (window.__lompat = { tugas: [], tombol: null });
    u.pengamat = new PerformanceObserver((l) => u.tugas.push(...l.getEntries().map((e) => [e.startTime, e.duration])));
    u.pengamat.observe({ type: "longtask", buffered: false });
    u.dengar = (e) => u.tombol?.push(performance.now() - e.timeStamp);
    window.addEventListener("keydown", u.dengar, { capture: true });
    u.terpanjang = (t0) => Math.max(0, ...u.tugas.filter(([a]) => a >= t0 - 1).map(([, d]) => d));
    // Every sheet in view drawn (a sheet still waiting carries data-tunda),
    // two frames in a row; gives [ms until then, px the first sheet that
    // starts in the view moved meanwhile (sheets above it filled)]. Only sheets laid out are read: those of a group of
    // sheets far from the view (data-tutup) are not.
    u.terisi = (t0) => new Promise((ok) => {
      let tenang = 0;
      let pertama = null;
      let geser = 0;
      const kanan = document.querySelector(".lap-kanan").getBoundingClientRect();
      const periksa = () => {
        const lihat = [...document.querySelectorAll(".pratinjau > section.sec, .pratinjau > :not([data-tutup]) > section.sec")]
          .map((x) => [x, x.getBoundingClientRect()]).filter(([, r]) => r.bottom > kanan.top && r.top < kanan.bottom);
        const mulaiDiPandangan = lihat.find(([, r]) => r.top >= kanan.top - 1);
        if (!pertama && mulaiDiPandangan) pertama = { el: mulaiDiPandangan[0], atas: null };
        tenang = !lihat.length || lihat.some(([x]) => x.hasAttribute("data-tunda")) ? 0 : tenang + 1;
        if (tenang < 2) return requestAnimationFrame(() => setTimeout(periksa, 0));
        ukur.disconnect();
        ok([performance.now() - t0, geser]);
      };
      // Read as painted: once a frame's layout is done (the preview's size
      // changes with every sheet that fills), after the preview has put the view back.
      const ukur = new ResizeObserver(() => {
        if (!pertama?.el.isConnected) return;
        const atas = pertama.el.getBoundingClientRect().top;
        pertama.atas ??= atas;
        geser = Math.max(geser, Math.abs(atas - pertama.atas));
      });
      ukur.observe(document.querySelector(".pratinjau"));
      requestAnimationFrame(() => setTimeout(periksa, 0));
    });
  });
  let tugasLompat = 0;
  let lamaLompat = 0;
  let geserLompat = 0;
  for (const f of TEMPAT_LOMPAT) {
    const [t0, [lama, geser]] = await page.evaluate(async (f) => {
      const kanan = document.querySelector(".lap-kanan");
      const jadwal = [...document.querySelectorAll('.pratinjau section.sec[data-bagian="jadwal"]')];
      const k = kanan.getBoundingClientRect().top - kanan.scrollTop;
      const atas = jadwal[0].getBoundingClientRect().top - k;
      const bawah = jadwal.at(-1).getBoundingClientRect().bottom - k;
      const t0 = performance.now();
      kanan.scrollTop = atas + f * (bawah - atas);
      return [t0, await window.__lompat.terisi(t0)];
    }, f);
    // Long tasks are reported a frame or so after they end.
    await new Promise((ok) => setTimeout(ok, 200));
    tugasLompat = Math.max(tugasLompat, await page.evaluate((t0) => window.__lompat.terpanjang(t0), t0));
    lamaLompat = Math.max(lamaLompat, lama);
    geserLompat = Math.max(geserLompat, geser);
  }
  const kotak = await page.locator(".lap-kanan").boundingBox();
  await page.mouse.move(kotak.x + kotak.width * 0.5, kotak.y + kotak.height * 0.5);
  const t0 = await page.evaluate(() => {
    window.__lompat.tombol = [];
    return performance.now();
  });
  for (let i = 0; i < RODA_LAPORAN; i++) {
    await page.mouse.wheel(0, LANGKAH_RODA);
    await new Promise((ok) => setTimeout(ok, JEDA_RODA_MS / 2));
    await page.keyboard.press("Shift");
    await new Promise((ok) => setTimeout(ok, JEDA_RODA_MS / 2));
  }
  await new Promise((ok) => setTimeout(ok, 200));
  const [tugasGulir, tombol] = await page.evaluate((t0) => {
    const u = window.__lompat;
    u.pengamat.disconnect();
    window.removeEventListener("keydown", u.dengar, { capture: true });
    window.__lompat = null;
    return [u.terpanjang(t0), Math.max(0, ...u.tombol)];
  }, t0);
  await page.evaluate(() => window.poltevra.buka("rab"));
  await tungguDi(page, () => document.querySelector("#rabBadan tr[data-id]") !== null);
  return [tugasLompat, lamaLompat, geserLompat, tugasGulir, tombol];
}

// Pages of a PDF as Chromium writes it: one "/Type /Page" object each.
async function jumlahHalaman(berkas) {
  return ((await readFile(berkas)).toString("latin1").match(/\/Type\s*\/Page(?![s\w])/g) ?? []).length;
}

// The print root filled as "Cetak" fills it (window.print stubbed), printed
// to PDF; then the same rows and cells as plain tables on plain pages.
async function cetakDanPolos(page, folder, n, dokDulu) {
  await page.evaluate(() => window.poltevra.buka("laporan"));
  await tungguDi(page, () => document.querySelector(".pratinjau")?.getAttribute("aria-busy") !== "true" &&
    document.querySelector(".pratinjau section.sec"));
  // The print's overhead is measured on the whole document printed at once,
  // past the limit that has it printed in parts for the sake of memory.
  await page.evaluate(async () => {
    (await import("/js/layar/laporan.js")).aturBatasCetak?.(Infinity);
    window.__dicetak = 0;
    window.print = () => (window.__dicetak += 1);
  });
  const belum = (await mesin(page, "berkas.status")).belum_berharga;
  await page.click('[data-aksi="cetak"]');
  if (belum > 0) await page.click('.modal button:text-is("Tetap cetak")');
  await tungguDi(page, () => window.__dicetak === 1);
  // Read before printing: Chromium's own "afterprint" gives the sections
  // back to the preview. Every section a page break, every table its rows and cells as text.
  // The plain page keeps what decides the pages: each section's paper
  // (landscape ones on landscape paper, the document's margins), each table's
  // font size, layout and column widths, the cells' padding and line breaks;
  // no colours, classes or nested boxes.
  const polos = await page.evaluate(() => {
    // The cell's text with its line breaks, which give the duration basis its pages.
    const wadah = document.createElement("template");
    const teksBaris = (el) => {
      wadah.innerHTML = el.innerHTML.replace(/<br\s*\/?>/gi, "\n");
      return wadah.content.textContent;
    };
    const teksAman = (el) => teksBaris(el).replace(/[&<]/g, (c) => (c === "&" ? "&amp;" : "&lt;")).replace(/\n/g, "<br>");
    const sel = (td) => `<td${td.colSpan > 1 ? ` colspan="${td.colSpan}"` : ""}${td.style.width ? ` style="width:${td.style.width}"` : ""}>${teksAman(td)}</td>`;
    const tabel = (tb) => {
      const g = getComputedStyle(tb);
      return `<table style="font-size:${g.fontSize};table-layout:${g.tableLayout}">${tb.querySelector("colgroup")?.outerHTML ?? ""}` +
        `${[...tb.rows].map((tr) => `<tr>${[...tr.cells].map(sel).join("")}</tr>`).join("")}</table>`;
    };
    // Everything else of a section as plain blocks: its text at its font
    // size, a drawing as an empty box of the drawing's proportions, an empty
    // block (a signature's space) at its height.
    const blok = (el) => {
      const hasil = [];
      for (const c of el.children) {
        if (c.localName === "table") hasil.push(tabel(c));
        else if (c.localName === "svg") {
          const v = c.viewBox?.baseVal;
          hasil.push(`<div style="aspect-ratio:${v?.width || 4} / ${v?.height || 3}"></div>`);
        } else if (c.querySelector("table, svg, div, p")) hasil.push(`<div>${blok(c)}</div>`);
        else if (c.textContent.trim()) hasil.push(`<div style="font-size:${getComputedStyle(c).fontSize}">${teksAman(c)}</div>`);
        else {
          const h = getComputedStyle(c).height;
          if (h.endsWith("px") && parseFloat(h) > 0) hasil.push(`<div style="height:${h}"></div>`);
        }
      }
      return hasil.join("");
    };
    const bagian = [...document.querySelectorAll("#akarCetak section.sec")].map((s) =>
      `<section${s.classList.contains("ls") ? ' class="ls"' : s.classList.contains("cover") ? ' class="cover"' : ""}>${blok(s)}</section>`);
    return `<!doctype html><meta charset="utf-8"><style>@page{size:210mm 297mm;margin:12mm 12mm 14mm}` +
      `@page ls{size:297mm 210mm;margin:10mm 10mm 13mm}@page sampul{size:210mm 297mm;margin:0}section+section,.isi{break-before:page}` +
      `section.ls{page:ls}section.cover{page:sampul}` +
      `table{border-collapse:collapse;width:100%;font-family:sans-serif}td{border:1px solid #000;padding:1mm 1.5mm}</style>${bagian.join("")}`;
  });
  const berkasDok = path.join(folder, `dok-${n}.pdf`);
  const berkasPolos = path.join(folder, `polos-${n}.pdf`);
  const p2 = await page.context().newPage();
  p2.setDefaultTimeout(300_000);
  // The plain page gets as many pages as the document: what its blocks
  // leave short is made up with empty pages, counted once per run. The
  // document is printed once only per print (Chromium's own "afterprint"
  // takes the print root back), so the first pair prints it first.
  let halPolosMentah = null;
  if (isianPolos === null) {
    await p2.setContent(polos);
    await p2.pdf({ path: berkasPolos, preferCSSPageSize: true });
    halPolosMentah = await jumlahHalaman(berkasPolos);
  }
  const siapkanPolos = () => p2.setContent(polos + '<div class="isi">&nbsp;</div>'.repeat(isianPolos));
  const cetakDok = async () => {
    await tungguTenang();
    const t = performance.now();
    await page.pdf({ path: berkasDok, preferCSSPageSize: true, printBackground: true });
    return performance.now() - t;
  };
  const cetakPolos = async () => {
    await tungguTenang();
    const t = performance.now();
    await p2.pdf({ path: berkasPolos, preferCSSPageSize: true });
    return performance.now() - t;
  };
  // Which of the two goes first alternates, so a drift of the machine's
  // speed weighs on both sides of the ratio alike.
  let pdf, pdfPolos;
  if (dokDulu || isianPolos === null) {
    pdf = await cetakDok();
    if (isianPolos === null) isianPolos = Math.max(0, (await jumlahHalaman(berkasDok)) - halPolosMentah);
    await siapkanPolos();
    pdfPolos = await cetakPolos();
  } else {
    await siapkanPolos();
    pdfPolos = await cetakPolos();
    pdf = await cetakDok();
  }
  await p2.close();
  await page.evaluate(() => window.dispatchEvent(new Event("afterprint")));
  await page.evaluate(() => window.poltevra.buka("rab"));
  return [pdf, pdfPolos, await jumlahHalaman(berkasDok), await jumlahHalaman(berkasPolos)];
}

let isianPolos = null;

// Every process below this one (the browser and its renderer, GPU and
// utility processes, the harness's engine): resident memory (KiB), CPU
// time used so far (clock ticks) and whether it is a page's renderer.
async function prosesTurunan() {
  const induk = new Map();
  const isi = new Map();
  for (const nama of await readdir("/proc")) {
    if (!/^\d+$/.test(nama)) continue;
    try {
      const stat = await readFile(`/proc/${nama}/stat`, "utf8");
      const sisa = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
      induk.set(Number(nama), Number(sisa[1]));
      isi.set(Number(nama), { pid: Number(nama), kib: Number(sisa[21]) * 4, detak: Number(sisa[11]) + Number(sisa[12]), nama });
    } catch {
      // gone meanwhile
    }
  }
  const turunan = (pid) => {
    for (let p = induk.get(pid); p; p = induk.get(p)) if (p === process.pid) return true;
    return false;
  };
  return [...isi].filter(([pid]) => turunan(pid)).map(([, x]) => x);
}

// [renderers' resident memory, every process's] (KiB).
async function memoriTurunan() {
  const semua = await prosesTurunan();
  const perender = [];
  for (const x of semua) {
    try {
      if ((await readFile(`/proc/${x.nama}/cmdline`, "latin1")).includes("--type=renderer")) perender.push(x.kib);
    } catch {
      // gone meanwhile
    }
  }
  return [perender, semua.map((x) => x.kib)];
}

// Waits until the browser has finished what the previous print left it
// (laying the page out again, freeing memory): a print timed while that still
// runs pays for the one before it, which made the second of each pair slower
// whichever it was. Quiet = under a tenth of a core over half a second, twice.
const DETAK_PER_DETIK = 100;
async function tungguTenang() {
  let tenang = 0;
  for (let i = 0; i < 120 && tenang < 2; i++) {
    const a = (await prosesTurunan()).reduce((s, x) => s + x.detak, 0);
    await new Promise((ok) => setTimeout(ok, 500));
    const b = (await prosesTurunan()).reduce((s, x) => s + x.detak, 0);
    tenang = (b - a) / DETAK_PER_DETIK < 0.05 ? tenang + 1 : 0;
  }
}

// Samples memoriTurunan until `selesai` settles; gives [largest renderer,
// all processes together] at their peaks, MiB.
async function puncakMemori(selesai) {
  let perender = 0;
  let jumlah = 0;
  let berhenti = false;
  selesai.finally(() => (berhenti = true)).catch(() => {});
  while (!berhenti) {
    const [r, semua] = await memoriTurunan();
    perender = Math.max(perender, ...r);
    jumlah = Math.max(jumlah, semua.reduce((a, x) => a + x, 0));
    await new Promise((ok) => setTimeout(ok, 200));
  }
  await selesai;
  return [perender / 1024, jumlah / 1024];
}

// One DevTools call to a worker target, over the browser's session (a
// worker has no page to open a session on).
async function kirimKePekerja(cdp, sessionId, method) {
  const id = 1;
  const jawab = new Promise((ok) => {
    const dengar = (e) => {
      if (e.sessionId !== sessionId) return;
      const m = JSON.parse(e.message);
      if (m.id !== id) return;
      cdp.off("Target.receivedMessageFromTarget", dengar);
      ok(m.result ?? {});
    };
    cdp.on("Target.receivedMessageFromTarget", dengar);
  });
  await cdp.send("Target.sendMessageToTarget", { sessionId, message: JSON.stringify({ id, method }) });
  return jawab;
}

// "JS heap halaman a/b MiB, pekerja c/d MiB": used/taken by the page and by
// the workers of its origin (each harness has its own), no garbage collected.
async function heapSkrip(page) {
  const mib = (x) => Math.round(x / 2 ** 20);
  const cdp = await page.context().newCDPSession(page);
  const h = await cdp.send("Runtime.getHeapUsage").finally(() => cdp.detach());
  const b = await page.context().browser().newBrowserCDPSession();
  let dipakai = 0;
  let diambil = 0;
  try {
    const asal = new URL(page.url()).origin;
    for (const t of (await b.send("Target.getTargets")).targetInfos) {
      if (t.type !== "worker" || !t.url.startsWith(asal)) continue;
      const { sessionId } = await b.send("Target.attachToTarget", { targetId: t.targetId, flatten: false });
      const w = await kirimKePekerja(b, sessionId, "Runtime.getHeapUsage");
      await b.send("Target.detachFromTarget", { sessionId });
      dipakai += w.usedSize ?? 0;
      diambil += w.totalSize ?? 0;
    }
  } finally {
    await b.detach();
  }
  return `JS heap halaman ${mib(h.usedSize)}/${mib(h.totalSize)} MiB, pekerja ${mib(dipakai)}/${mib(diambil)} MiB`;
}

// "Cetak" on a document too large to print at once: the screen offers its
// documents one at a time; each is printed to PDF and measured.
async function cetakPerDokumen(page, folder) {
  await page.evaluate(() => window.poltevra.buka("laporan"));
  await tungguDi(page, () => document.querySelector(".pratinjau")?.getAttribute("aria-busy") === "false" &&
    document.querySelector(".pratinjau section.sec"), null, { timeout: 1_800_000 });
  await page.evaluate(() => {
    window.__dicetak = 0;
    window.print = () => (window.__dicetak += 1);
  });
  const belum = (await mesin(page, "berkas.status")).belum_berharga;
  const bukaPilihan = async () => {
    await page.click('[data-aksi="cetak"]');
    if (belum > 0) await page.click('.modal button:text-is("Tetap cetak")');
    return tungguDi(page, () => document.querySelector('.modal input[name="dokCetak"]') !== null, null, { timeout: 600_000 });
  };
  await bukaPilihan();
  if (gambarDialog) await page.screenshot({ path: gambarDialog });
  const judul = await page.textContent(".modal .modal-judul");
  const dokumen = await page.$$eval('.modal input[name="dokCetak"]', (l) =>
    l.map((i) => [i.value, i.parentElement.textContent.trim()]));
  console.log(`${judul}: ${dokumen.map(([, t]) => t).join("; ")}`);
  await page.click('.modal button:text-is("Batal")');
  // What the renderer already holds before the first print: the print's own peak is measured above it.
  const [awalPerender, awalSemua] = await memoriTurunan();
  console.log(`Sebelum cetakan pertama: memori perender ${Math.round(Math.max(...awalPerender) / 1024)} MiB, ` +
    `semua proses ${Math.round(awalSemua.reduce((a, x) => a + x, 0) / 1024)} MiB [beban ${os.loadavg()[0].toFixed(1)}]` +
    (heap ? `; ${await heapSkrip(page)}` : ""));
  let halaman = 0;
  const t0 = performance.now();
  const bebanAwal = os.loadavg()[0];
  const semua = (async () => {
    for (const [id, teks] of dokumen) {
      // From the choice to the PDF: the part composed for print, then printed.
      const t = performance.now();
      const [perender, jumlah] = await puncakMemori((async () => {
        await bukaPilihan();
        await page.check(`.modal input[name="dokCetak"][value="${id}"]`);
        const n = await page.evaluate(() => window.__dicetak);
        await page.click('.modal button:text-is("Cetak yang dipilih")');
        await tungguDi(page, (n) => window.__dicetak === n + 1, n, { timeout: 1_800_000 });
        await page.pdf({ path: path.join(folder, "dok.pdf"), preferCSSPageSize: true, printBackground: true });
      })());
      const lama = performance.now() - t;
      const hal = await jumlahHalaman(path.join(folder, "dok.pdf"));
      halaman += hal;
      console.log(`${teks}: ${hal} hlm, disusun dan dicetak ${Math.round(lama)} ms, puncak memori perender ` +
        `${Math.round(perender)} MiB, semua proses ${Math.round(jumlah)} MiB [beban ${os.loadavg()[0].toFixed(1)}]` +
        (heap ? `; sesudahnya ${await heapSkrip(page)}` : ""));
      await page.evaluate(() => window.dispatchEvent(new Event("afterprint")));
    }
  })();
  const [perender, jumlah] = await puncakMemori(semua);
  console.log(`Seluruh cetakan: ${Math.round((performance.now() - t0) / 1000)} s, puncak memori perender ${Math.round(perender)} MiB, ` +
    `semua proses ${Math.round(jumlah)} MiB [beban awal ${bebanAwal.toFixed(1)}, akhir ${os.loadavg().map((x) => x.toFixed(1)).join(" ")}]`);
  console.log(`Semua: ${halaman} halaman tercetak dalam ${dokumen.length} cetakan`);
}


// The resident memory (MiB) of this run's renderers, largest first.
async function memoriRenderer() {
  const hasil = [];
  for (const x of await prosesTurunan()) {
    try {
      if ((await readFile(`/proc/${x.pid}/cmdline`, "utf8")).includes("--type=renderer")) hasil.push(x.kib / 1024);
    } catch {
      // gone meanwhile
    }
  }
  return hasil.sort((a, b) => b - a);
}

// The page's JS heap after garbage collection (MiB) and its DOM nodes, through a DevTools session let go of at once.
async function heapDanNode(page) {
  const cdp = await page.context().newCDPSession(page);
  try {
    await cdp.send("HeapProfiler.collectGarbage");
    await cdp.send("HeapProfiler.collectGarbage");
    const { usedSize } = await cdp.send("Runtime.getHeapUsage");
    const { nodes } = await cdp.send("Memory.getDOMCounters");
    return [usedSize / 2 ** 20, nodes];
  } finally {
    await cdp.detach();
  }
}

// The same work done by the page itself, round after round, until told to stop.
function kerjaMandiri() {
  const bingkai = () => new Promise((ok) => requestAnimationFrame(ok));
  const sampai = async (syarat) => {
    while (!syarat()) await bingkai();
  };
  const s = (window.__sesi = { putaran: 0, henti: false });
  (async () => {
    while (!s.henti) {
      await window.poltevra.buka("laporan");
      await sampai(() => document.querySelector(".pratinjau")?.getAttribute("aria-busy") === "false" && document.querySelector(".pratinjau section.sec"));
      const kanan = document.querySelector(".lap-kanan");
      const jadwal = [...document.querySelectorAll('.pratinjau section.sec[data-bagian="jadwal"]')];
      const k = kanan.getBoundingClientRect().top - kanan.scrollTop;
      const atas = jadwal[0].getBoundingClientRect().top - k;
      const bawah = jadwal.at(-1).getBoundingClientRect().bottom - k;
      for (const f of [0.25, 0.5, 0.75]) {
        kanan.scrollTop = atas + f * (bawah - atas);
        for (let i = 0; i < 30; i++) await bingkai();
      }
      for (let i = 0; i < 90; i++) {
        kanan.scrollTop += i % 3 ? 0 : 120;
        document.dispatchEvent(new KeyboardEvent("keydown", { key: "Shift" }));
        await bingkai();
      }
      await window.poltevra.buka("rab");
      await sampai(() => document.querySelector("#rabBadan tr[data-id]") !== null);
      s.putaran += 1;
    }
  })();
}

// Works `menit` minutes on `page` (by the tool, or by the page itself) and
// prints the memory after each round (each half minute where the page works alone).
async function sesi(page, menit, mandiri) {
  const akhir = performance.now() + menit * 60_000;
  const awal = performance.now();
  const tulis = (putaran, tambahan = "") => memoriRenderer().then((m) =>
    console.log(`${page.label}${mandiri ? " (mandiri)" : ""} menit ${((performance.now() - awal) / 60_000).toFixed(1)}, ` +
      `putaran ${putaran}: renderer ${m.map((x) => Math.round(x)).join("/")} MiB${tambahan} [beban ${os.loadavg()[0].toFixed(1)}]`));
  if (mandiri) {
    await page.evaluate(kerjaMandiri);
    while (performance.now() < akhir) {
      await new Promise((ok) => setTimeout(ok, 30_000));
      await tulis(await page.evaluate(() => window.__sesi.putaran));
    }
    await page.evaluate(() => (window.__sesi.henti = true));
    await tungguDi(page, () => document.querySelector("#rabBadan tr[data-id]") !== null && window.__sesi.henti);
  } else {
    let putaran = 0;
    while (performance.now() < akhir) {
      await bukaLaporan(page);
      await lompatDanGulir(page);
      putaran += 1;
      const [heap, node] = await heapDanNode(page);
      await tulis(putaran, `, JS heap ${heap.toFixed(1)} MiB, ${node} node`);
    }
  }
  const [heap, node] = await heapDanNode(page);
  await tulis("akhir", `, JS heap ${heap.toFixed(1)} MiB, ${node} node`);
}

const { ulang, harness, tungguSaja, bebanProses, cetakBesar, tanpaPdf, ukuran, gambarDialog, sesiMenit, mandiri, heap } = pilihan();
const browser = await bukaChromium();
const folder = await mkdtemp(path.join(os.tmpdir(), "poltevra-ukur-laporan-"));
const pages = [];
try {
  for (const h of harness)
    for (const n of ukuran) {
      const page = await halaman(browser, h, n);
      page.label = `${path.relative(AKAR, h)} ${n} pekerjaan`;
      pages.push(page);
    }
  if (cetakBesar) for (const page of pages) await cetakPerDokumen(page, folder);
  if (sesiMenit) for (const page of pages) await sesi(page, sesiMenit, mandiri);
  const hasil = pages.map(() => ({ siap: [], utuh: [], tugas: [], pergi: [], tugasPergi: [], unsur: [], pdf: [], polos: [], rasio: [],
    tugasLompat: [], lamaLompat: [], geserLompat: [], tugasGulir: [], tombol: [] }));
  if (tungguSaja && !cetakBesar && !sesiMenit) {
    const beban = bebanCpu(bebanProses);
    try {
      for (let i = 0; i < ulang; i++)
        for (let j = 0; j < pages.length; j++) {
          const [tunggu, n, utuh, tugas] = await tungguMasukan(pages[j]);
          (hasil[j].tunggu ??= []).push(tunggu);
          (hasil[j].tugas ??= []).push(tugas);
          console.log(`${pages[j].label} ulangan ${i + 1}: masukan terlama menunggu ${Math.round(tunggu)} ms ` +
            `(${n} tombol selama penyusunan), tugas terpanjang ${Math.round(tugas)} ms, pratinjau utuh ${Math.round(utuh)} ms ` +
            `[beban ${os.loadavg()[0].toFixed(1)}, ${bebanProses} proses beban]`);
        }
    } finally {
      beban.forEach((b) => b.kill());
    }
    for (let j = 0; j < pages.length; j++)
      console.log(`${pages[j].label}: masukan terlama menunggu, terburuk ${Math.round(Math.max(...hasil[j].tunggu))} ms, ` +
        `median ${Math.round(median(hasil[j].tunggu))} ms; tugas terpanjang, terburuk ${Math.round(Math.max(...hasil[j].tugas))} ms, ` +
        `median ${Math.round(median(hasil[j].tugas))} ms`);
  }
  const lain = tungguSaja || cetakBesar || sesiMenit;
  for (let i = 0; i < (lain ? 0 : ulang); i++) {
    for (let j = 0; j < pages.length; j++) {
      const [siap, utuh, tugas, pergi, tugasPergi, unsur] = await bukaLaporan(pages[j]);
      const [tugasLompat, lamaLompat, geserLompat, tugasGulir, tombol] = await lompatDanGulir(pages[j]);
      // Past what is printed at once the print asks for one document at a time (--cetak-besar).
      const cetak = !tanpaPdf && pages[j].jumlahItem <= ITEM_CETAK_SEKALIGUS_MAKS;
      const [pdf, polos, halDok, halPolos] = cetak ? await cetakDanPolos(pages[j], folder, `${j}-${i}`, i % 2 === 0) : [NaN, NaN, 0, 0];
      // Each print paired with the plain one right after it: the ratio of a
      // pair holds while the machine's speed drifts between pairs.
      const rasio = pdf / polos;
      Object.entries({ siap, utuh, tugas, pergi, tugasPergi, unsur, pdf, polos, rasio, tugasLompat, lamaLompat, geserLompat, tugasGulir, tombol })
        .forEach(([k, v]) => hasil[j][k].push(v));
      console.log(`${pages[j].label} ulangan ${i + 1}: layar siap ${Math.round(siap)} ms, pratinjau utuh ${Math.round(utuh)} ms (${unsur} unsur), ` +
        `tugas terpanjang ${Math.round(tugas)} ms; lompat ke jadwal: terisi ${Math.round(lamaLompat)} ms, tugas terpanjang ${Math.round(tugasLompat)} ms, lembar pertama bergeser ${Math.round(geserLompat)} px; ` +
        `gulir: tugas terpanjang ${Math.round(tugasGulir)} ms, tombol menunggu terlama ${Math.round(tombol)} ms; ` +
        `kembali ke RAB ${Math.round(pergi)} ms, tugas terpanjang ${Math.round(tugasPergi)} ms; ` +
        `PDF ${Math.round(pdf)} ms (${halDok} hlm), halaman polos ${Math.round(polos)} ms (${halPolos} hlm), ${rasio.toFixed(2)}× [beban ${os.loadavg()[0].toFixed(1)}]`);
    }
  }
  for (let j = 0; j < (lain ? 0 : pages.length); j++) {
    const m = Object.fromEntries(Object.entries(hasil[j]).map(([k, v]) => [k, median(v)]));
    console.log(`${pages[j].label} median [beban ${os.loadavg().map((x) => x.toFixed(1)).join(" ")}]: layar siap ${Math.round(m.siap)} ms, pratinjau utuh ${Math.round(m.utuh)} ms (${Math.round(m.unsur)} unsur), ` +
      `tugas terpanjang ${Math.round(m.tugas)} ms (terburuk ${Math.round(Math.max(...hasil[j].tugas))}); ` +
      `lompat ke jadwal: terisi ${Math.round(m.lamaLompat)} ms, tugas terpanjang ${Math.round(m.tugasLompat)} ms (terburuk ${Math.round(Math.max(...hasil[j].tugasLompat))}), ` +
      `lembar pertama bergeser ${Math.round(m.geserLompat)} px (terburuk ${Math.round(Math.max(...hasil[j].geserLompat))}); ` +
      `gulir: tugas terpanjang ${Math.round(m.tugasGulir)} ms (terburuk ${Math.round(Math.max(...hasil[j].tugasGulir))}), ` +
      `tombol menunggu terlama ${Math.round(m.tombol)} ms (terburuk ${Math.round(Math.max(...hasil[j].tombol))}); kembali ke RAB ${Math.round(m.pergi)} ms, ` +
      `tugas terpanjang ${Math.round(m.tugasPergi)} ms (terburuk ${Math.round(Math.max(...hasil[j].tugasPergi))}); ` +
      `PDF ${Math.round(m.pdf)} ms / polos ${Math.round(m.polos)} ms = ${(m.pdf / m.polos).toFixed(2)}×, median rasio berpasangan ${m.rasio.toFixed(2)}×`);
  }
} finally {
  await Promise.all(pages.map((p) => p.h.henti()));
  await browser.close();
  await rm(folder, { recursive: true, force: true });
}
