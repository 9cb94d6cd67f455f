#!/usr/bin/env node
// Measures the schedule screen of a tender (sections of 100 items from the
// building template, schedule computed, a contract of 40 weeks that it
// overruns) in Debian's Chromium at 1366×768 against the loopback harness,
// as a user gets it, timed from the user's click:
//  - opening the screen from the ribbon: until the first frame with
//    schedule rows drawn, and until the S-curve is whole, every call has
//    answered and two frames passed with nothing more;
//  - scrolling the table with the mouse wheel (a notch every 50 ms, down and
//    back up, a key pressed between notches): frames drawn per second, the
//    longest task, how long a wheel event and a key waited for the page's
//    handler, and the CPU time of the screen's thread meanwhile;
//  - opening "Data proyek" from the ribbon (it shows the contract's weeks):
//    until its weeks field is drawn and every call has answered;
//  - "Sesuaikan": from the click until its result (the notice, or the dialog
//    saying why the schedule cannot fit) is on screen and the screen is quiet;
//  - for both, the longest task of the screen's thread (what an input waits
//    at most), the CPU time that thread used in all (on a loaded machine a
//    task's wall time holds its waits for a core as well) and the cells of
//    the schedule table in the page.
// After each fit the engine's undo brings the overrun back for the next run.
// The sizes alternate within each repetition, each in its own harness, so
// that a busy moment of a shared machine weighs on all of them alike.
// A measurement to read, not a test: it passes no verdict.
//
//   node alat/ukur-jadwal.mjs [--item 2000,10000] [--ulang 3] [--harness JALUR]
//
// Needs a built harness (ninja -C build poltevra-layan); the default build is
// optimised (Release). --harness names another build, for instance
// the harness of an earlier version of the screens, to compare.

import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { mulaiHarness } from "../ui/tests/harness.mjs";
import { buatTender, nilaiArgumen, median, bukaDariPitaWaktu, tungguDi } from "./bantu-ukur.mjs";
import { bukaChromium } from "../ui/tests/bantu.mjs";

const AKAR = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "..");
const MINGGU_KONTRAK = 40;
// Long tasks are reported a frame or so after they end.
const JEDA_LAPOR_MS = 200;

function pilihan() {
  const nilai = nilaiArgumen;
  return {
    ukuran: nilai("--item", "2000,10000").split(",").map(Number).filter((n) => n > 0),
    ulang: Math.max(1, Number(nilai("--ulang", "3")) || 3),
    harness: path.resolve(nilai("--harness", path.join(AKAR, "build", "poltevra-layan"))),
  };
}

// Counts the page's calls in flight and keeps the screen thread's long tasks,
// so that the page itself can tell when an action has settled and what it
// held; `__tunggu(t0, syarat)` waits until `syarat` holds (ms since `t0` at
// the first frame drawn after it) and until no call is in flight for two
// frames in a row (ms since `t0`).
function pasangPengamat() {
  const asli = window.fetch.bind(window);
  const u = (window.__ukur = { jalan: 0, tugas: [] });
  window.fetch = async (...a) => {
    u.jalan++;
    try {
      return await asli(...a);
    } finally {
      u.jalan--;
    }
  };
  new PerformanceObserver((l) => u.tugas.push(...l.getEntries().map((e) => [e.startTime, e.duration])))
    .observe({ type: "longtask", buffered: false });
  window.addEventListener("click", (e) => (u.klik = e.timeStamp), true);
  // How long each wheel event waited for the page (a handler runs only once
  // the task before it is done).
  window.addEventListener("wheel", (e) => u.roda?.push(performance.now() - e.timeStamp), { passive: true, capture: true });
  window.addEventListener("keydown", (e) => u.tombol?.push(performance.now() - e.timeStamp), { capture: true });
  const syarat = {
    tampak: () => Boolean(document.querySelector("#jdWadah tr[data-id]")),
    proyek: () => Boolean(document.querySelector('input[data-op="jadwal.waktu"]')),
    buka: () => Boolean(document.querySelector("#jdWadah tr[data-id]") && document.querySelector("#jdKurva:not([aria-busy]) svg")),
    // Notices shown before the click are marked as old.
    sesuai: () =>
      [...document.querySelectorAll(".modal .modal-judul")].some((x) => x.textContent === "Tidak muat dalam waktu kontrak") ||
      [...document.querySelectorAll("#toasts .toast:not([data-lama])")].some((x) => /^Selesai dalam/.test(x.textContent)),
  };
  // `pertama` the condition of the first frame counted as a result, when it
  // comes before the whole one.
  // Counts the frames drawn until `__henti()`: [frames, ms, wheel waits, key waits].
  window.__mulaiBingkai = () => {
    const b = (u.bingkai = { n: 0, t0: performance.now(), jalan: true });
    u.roda = [];
    u.tombol = [];
    const hitung = () => {
      if (!b.jalan) return;
      b.n++;
      requestAnimationFrame(hitung);
    };
    requestAnimationFrame(hitung);
    return b.t0;
  };
  window.__hentiBingkai = () => {
    u.bingkai.jalan = false;
    const { roda, tombol } = u;
    u.roda = u.tombol = null;
    return [u.bingkai.n, performance.now() - u.bingkai.t0, roda, tombol];
  };
  window.__tunggu = (t0, nama, pertama = nama) => new Promise((selesai) => {
    let tampak = null;
    let tenang = 0;
    const bingkai = () => requestAnimationFrame(() => setTimeout(periksa, 0));
    const periksa = () => {
      const ok = syarat[nama]();
      if (tampak === null && syarat[pertama]()) tampak = performance.now() - t0;
      tenang = ok && u.jalan === 0 ? tenang + 1 : 0;
      if (tenang >= 2) selesai([tampak, performance.now() - t0]);
      else bingkai();
    };
    bingkai();
  });
}

// The longest task that started at or after `t0` (0 when none took 50 ms,
// the shortest the browser reports) and the table's cells in the page.
async function tugasDanSel(page, t0) {
  await page.waitForTimeout(JEDA_LAPOR_MS);
  return page.evaluate((t0) => [
    Math.max(0, ...window.__ukur.tugas.filter(([awal]) => awal >= t0 - 1).map(([, lama]) => lama)),
    document.querySelectorAll("#jdWadah td, #jdWadah th").length,
  ], t0);
}

// The CPU time (ms) the screen's thread has used so far.
async function cpuLayar(cdp) {
  const { metrics } = await cdp.send("Performance.getMetrics");
  return (metrics.find((m) => m.name === "ThreadTime")?.value ?? 0) * 1000;
}

async function bukaProyek(page) {
  const t0 = await bukaDariPitaWaktu(page, "p1", "proyek");
  const [, tenang] = await page.evaluate((t0) => window.__tunggu(t0, "proyek"), t0);
  const [tugas] = await tugasDanSel(page, t0);
  return { tenang, tugas };
}

async function bukaJadwal(page, cdp) {
  const cpu0 = await cpuLayar(cdp);
  const t0 = await bukaDariPitaWaktu(page, "p5", "jadwal");
  const [tampak, tenang] = await page.evaluate((t0) => window.__tunggu(t0, "buka", "tampak"), t0);
  const cpu = (await cpuLayar(cdp)) - cpu0;
  const [tugas, sel] = await tugasDanSel(page, t0);
  return { tampak, tenang, tugas, sel, cpu };
}

const LANGKAH_RODA = 120; // px, one notch
const JEDA_RODA_MS = 50;
const RODA_PER_ARAH = 40;

// The wheel turned over the table, a notch every 50 ms, down and back up,
// with a key (one that changes nothing) pressed between two notches.
async function gulir(page, cdp) {
  const kotak = await page.locator("#jdWadah").boundingBox();
  await page.mouse.move(kotak.x + kotak.width * 0.6, kotak.y + kotak.height * 0.6);
  const cpu0 = await cpuLayar(cdp);
  const t0 = await page.evaluate(() => window.__mulaiBingkai());
  for (const arah of [1, -1])
    for (let i = 0; i < RODA_PER_ARAH; i++) {
      await page.mouse.wheel(0, arah * LANGKAH_RODA);
      await page.waitForTimeout(JEDA_RODA_MS / 2);
      await page.keyboard.press("Shift");
      await page.waitForTimeout(JEDA_RODA_MS / 2);
    }
  const [bingkai, lama, roda, tombol] = await page.evaluate(() => window.__hentiBingkai());
  const cpu = (await cpuLayar(cdp)) - cpu0;
  const [tugas] = await tugasDanSel(page, t0);
  return { fps: (bingkai * 1000) / lama, tugas, roda: median(roda), rodaMaks: Math.max(0, ...roda), tombolMaks: Math.max(0, ...tombol), cpu };
}

// "Sesuaikan" clicked as a user clicks it; its result is the notice of a
// fit or the dialog of one that cannot fit, with the screen redrawn.
async function sesuaikan(page, cdp) {
  const cpu0 = await cpuLayar(cdp);
  await page.evaluate(() => document.querySelectorAll("#toasts .toast").forEach((t) => (t.dataset.lama = "1")));
  await page.click("#jdSesuai");
  const t0 = await page.evaluate(() => window.__ukur.klik);
  const [tampak, tenang] = await page.evaluate((t0) => window.__tunggu(t0, "sesuai"), t0);
  const cpu = (await cpuLayar(cdp)) - cpu0;
  const [tugas, sel] = await tugasDanSel(page, t0);
  if (await page.locator(".modal").count()) await page.click(".modal .btn.utama");
  return { tampak, tenang, tugas, sel, cpu };
}

// A harness with a tender of `n` items and the page on it.
async function siapkanUkuran(n, harness, browser) {
  const h = await mulaiHarness({ edisi: "ck", program: harness });
  try {
    await buatTender(h.perintah, n, MINGGU_KONTRAK);
    const t = performance.now();
    const dok = await h.perintah("jadwal", {});
    const mesinMs = performance.now() - t;
    console.log(`${n} pekerjaan: ${dok.jumlah_minggu} minggu, "jadwal" dijawab mesin dalam ${Math.round(mesinMs)} ms ` +
      `(${(JSON.stringify(dok).length / 1048576).toFixed(1)} MiB JSON)`);
    const page = await (await browser.newContext({ viewport: { width: 1366, height: 768 } })).newPage();
    page.setDefaultTimeout(n > 2000 ? 1_800_000 : 300_000);
    await page.addInitScript(pasangPengamat);
    await page.goto(h.url);
    await tungguDi(page, () => document.body?.hasAttribute("data-siap"));
    await page.evaluate(() => window.poltevra.perbaruiStatus());
    const cdp = await page.context().newCDPSession(page);
    await cdp.send("Performance.enable");
    return { n, h, page, cdp, hasil: { proyek: [], buka: [], gulir: [], sesuai: [] } };
  } catch (e) {
    await h.henti();
    throw e;
  }
}

async function ukurSekali(u, i) {
  const { n, h, page, cdp, hasil } = u;
  const d = await bukaProyek(page);
  const b = await bukaJadwal(page, cdp);
  const g = await gulir(page, cdp);
  const s = await sesuaikan(page, cdp);
  hasil.proyek.push(d);
  hasil.buka.push(b);
  hasil.gulir.push(g);
  hasil.sesuai.push(s);
  console.log(`${n} ulangan ${i + 1}: Data proyek ${Math.round(d.tenang)} ms, tugas terpanjang ${Math.round(d.tugas)} ms; buka: gambar pertama ${Math.round(b.tampak)} ms, tenang ${Math.round(b.tenang)} ms, ` +
    `tugas terpanjang ${Math.round(b.tugas)} ms, CPU ${Math.round(b.cpu)} ms, ${b.sel} sel; gulir: ${g.fps.toFixed(1)} bingkai/s, ` +
    `tugas terpanjang ${Math.round(g.tugas)} ms, roda menunggu ${Math.round(g.roda)} ms (terlama ${Math.round(g.rodaMaks)}), tombol menunggu terlama ${Math.round(g.tombolMaks)} ms, CPU ${Math.round(g.cpu)} ms; ` +
    `Sesuaikan: hasil ${Math.round(s.tampak)} ms, ` +
    `tenang ${Math.round(s.tenang)} ms, tugas terpanjang ${Math.round(s.tugas)} ms, CPU ${Math.round(s.cpu)} ms, ${s.sel} sel [beban ${os.loadavg()[0].toFixed(1)}]`);
  await h.perintah("urungkan", {});
}

const { ukuran, ulang, harness } = pilihan();
const browser = await bukaChromium();
try {
  const semua = [];
  try {
    for (const n of ukuran) semua.push(await siapkanUkuran(n, harness, browser));
    for (let i = 0; i < ulang; i++) for (const u of semua) await ukurSekali(u, i);
  } finally {
    await Promise.all(semua.map((u) => u.h.henti()));
  }
  const ringkas = semua.map((u) => [u.n, u.hasil]);
  console.log(`\nMedian ${ulang} ulangan, beban ${os.loadavg().map((x) => x.toFixed(1)).join(" ")} (ms; tugas = tugas terpanjang utas layar, 0 = tidak ada yang ≥ 50 ms):`);
  for (const [n, r] of ringkas) {
    const m = (xs, k) => Math.round(median(xs.map((x) => x[k])));
    const maks = (xs, k) => Math.round(Math.max(...xs.map((x) => x[k])));
    console.log(`${String(n).padStart(6)} pekerjaan: Data proyek ${m(r.proyek, "tenang")} ms, tugas ${m(r.proyek, "tugas")} ` +
      `(terburuk ${maks(r.proyek, "tugas")}); buka ${m(r.buka, "tampak")} ms sampai gambar pertama, ${m(r.buka, "tenang")} ms sampai tenang, ` +
      `tugas ${m(r.buka, "tugas")} (terburuk ${maks(r.buka, "tugas")}), CPU ${m(r.buka, "cpu")}, ${m(r.buka, "sel")} sel; ` +
      `gulir ${median(r.gulir.map((x) => x.fps)).toFixed(1)} bingkai/s, tugas ${m(r.gulir, "tugas")} (terburuk ${maks(r.gulir, "tugas")}), ` +
      `roda menunggu ${m(r.gulir, "roda")} (terlama ${maks(r.gulir, "rodaMaks")}), tombol menunggu terlama ${m(r.gulir, "tombolMaks")} (terburuk ${maks(r.gulir, "tombolMaks")}), CPU ${m(r.gulir, "cpu")}; ` +
      `Sesuaikan ${m(r.sesuai, "tampak")} ms sampai hasil, tugas ${m(r.sesuai, "tugas")} (terburuk ${maks(r.sesuai, "tugas")}), ` +
      `CPU ${m(r.sesuai, "cpu")}, ${m(r.sesuai, "sel")} sel`);
  }
} finally {
  await browser.close();
}
