#!/usr/bin/env node
// Measures how fast the RAB screen answers on a real-sized estimate: a
// volume edit (Enter until the table is drawn again and every call it started
// has answered) and a keystroke in the filter field (until the next frame),
// in Debian's Chromium against the loopback harness. The estimates are made
// through "perintah" from the building-works library with prices of Kota
// Bandung. This is a measurement to read, not a test: it passes no verdict.
//
//   node alat/ukur-layar.mjs [--item 500,2000] [--ulang 20] [--harness JALUR]
//                            [--profil FOLDER [--jejak]]
//
// Needs a built harness (ninja -C build poltevra-layan); --harness names
// another build of it, to compare two versions of the screens. --profil
// records one more edit, keystroke and undo per size with the page's CPU
// profiler, writes them as .cpuprofile files (DevTools opens them) and
// prints the calls each made and the functions that took the most time;
// with --jejak it writes Chromium traces (.trace.json) instead, which show
// the browser's own work (style, layout, paint) step by step.

import { mkdirSync, readdirSync, readFileSync, writeFileSync } from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { mulaiHarness } from "../ui/tests/harness.mjs";
import { nilaiArgumen, median } from "./bantu-ukur.mjs";
import { bukaChromium } from "../ui/tests/bantu.mjs";
import { buatRabBesar } from "../ui/tests/bantu-rab.mjs";

const AKAR = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "..");
const HARNESS_BAWAAN = path.join(AKAR, "build", "poltevra-layan");
// Keystrokes in the filter field: words that narrow the table, then erase.
const KETUKAN_SARING = [..."beton", "Backspace", "Backspace", "Backspace", "Backspace", "Backspace", ..."galian", "Backspace", "Backspace", "Backspace", "Backspace"];

function pilihan() {
  const nilai = nilaiArgumen;
  return {
    ukuran: nilai("--item", "500,2000").split(",").map(Number).filter((n) => n > 0),
    ulang: Math.max(1, Number(nilai("--ulang", "20")) || 20),
    harness: path.resolve(nilai("--harness", HARNESS_BAWAAN)),
    profil: process.argv.includes("--profil") ? path.resolve(nilai("--profil", "profil-layar")) : null,
    jejak: process.argv.includes("--jejak"),
  };
}

// Counts the page's calls in flight, and notes when a key went down, so
// that the page itself can tell when a change has been fully answered.
function pasangPengamat() {
  const asli = window.fetch.bind(window);
  const u = (window.__ukur = { jalan: 0, tekan: 0, nama: [] });
  window.fetch = async (...a) => {
    u.jalan++;
    let nama = "?";
    try {
      nama = JSON.parse(a[1]?.body ?? "null")?.nama ?? "?";
    } catch {
      /* not a call of the engine */
    }
    const mulai = performance.now();
    try {
      return await asli(...a);
    } finally {
      u.jalan--;
      u.nama.push(nama + " " + Math.round(mulai - u.tekan) + "+" + Math.round(performance.now() - mulai));
    }
  };
  window.addEventListener("keydown", (e) => (u.tekan = e.timeStamp), true);
}

// The page's own busy time so far (its main thread's tasks) and the CPU
// time its main thread used, in ms: on a loaded machine the wall times also
// hold the waits for the CPU, the CPU times far less so.
async function sibuk(cdp) {
  const { metrics } = await cdp.send("Performance.getMetrics");
  const nilai = (nama) => (metrics.find((m) => m.name === nama)?.value ?? 0) * 1000;
  return [nilai("TaskDuration"), nilai("ThreadTime")];
}

// The CPU time (ms) the harness's threads have used so far, from the
// scheduler's counts; 0 where they cannot be read.
function cpuMesin(pid) {
  try {
    let ns = 0;
    for (const t of readdirSync(`/proc/${pid}/task`)) ns += Number(readFileSync(`/proc/${pid}/task/${t}/schedstat`, "utf8").split(" ")[0]);
    return ns / 1e6;
  } catch {
    return 0;
  }
}

// The process id of the harness serving `h`, found by its data folder.
function pidHarness(h) {
  for (const pid of readdirSync("/proc")) {
    if (!/^\d+$/.test(pid)) continue;
    try {
      if (readFileSync(`/proc/${pid}/cmdline`, "utf8").split("\0").includes(h.data)) return pid;
    } catch {
      /* gone meanwhile */
    }
  }
  return null;
}

// Runs `langkah` and gives [wall time until settled, the page's busy time,
// its main thread's CPU time, the engine's CPU time, wall time until drawn];
// `langkah` gives the two wall times as tungguTenang does.
async function catat(cdp, langkah, pid) {
  const [awal, cpuAwal] = await sibuk(cdp);
  const mesinAwal = cpuMesin(pid);
  const [tergambar, tenang] = await langkah();
  const [akhir, cpuAkhir] = await sibuk(cdp);
  return [tenang, akhir - awal, cpuAkhir - cpuAwal, cpuMesin(pid) - mesinAwal, tergambar];
}

// Waits (in the page) until no call is in flight for two frames in a row and,
// when `volume` is given, its row shows the new volume; gives the time since
// the last key went down until the first of those frames had been drawn
// (the change on screen) and until the second (nothing more came after it).
function tungguTenang(volume) {
  const terlihat = () => {
    if (!volume) return Boolean(document.querySelector("#rabBadan tr"));
    const el = document.querySelector(`tr[data-id="${volume.id}"] input[data-kolom="volume"]`);
    return el?.defaultValue.replace(/\./g, "") === volume.nilai;
  };
  return new Promise((selesai) => {
    let tenang = 0;
    let pertama = 0;
    const bingkai = () => requestAnimationFrame(() => setTimeout(periksa, 0));
    const periksa = () => {
      const ok = window.__ukur.jalan === 0 && terlihat();
      tenang = ok ? tenang + 1 : 0;
      if (tenang === 1) pertama = performance.now() - window.__ukur.tekan;
      if (tenang >= 2) selesai([pertama, performance.now() - window.__ukur.tekan]);
      else bingkai();
    };
    bingkai();
  });
}

// Scrolls the screen to `bagian` (0 top … 1 end) of the table and gives the
// id of the item row in the middle of the view. A large table has only the
// rows near the view in the page, so the edits are spread by scrolling.
async function itemDiPandangan(page, bagian) {
  await page.$eval("#layar", (el, f) => (el.scrollTop = f * (el.scrollHeight - el.clientHeight)), bagian);
  await page.evaluate(tungguTenang, null);
  return page.$eval("#layar", (layar) => {
    const b = layar.getBoundingClientRect();
    const kolom = [...document.querySelectorAll('#rabBadan input[data-kolom="volume"]')].filter((el) => {
      const r = el.getBoundingClientRect();
      return r.top >= b.top && r.bottom <= b.bottom;
    });
    return kolom[kolom.length >> 1]?.closest("tr").dataset.id;
  });
}

async function ukurVolume(page, cdp, ulang, pid) {
  const waktu = [];
  for (let k = 0; k < ulang; k++) {
    const id = await itemDiPandangan(page, (k + 0.5) / ulang);
    const kolom = page.locator(`#rabBadan tr[data-id="${id}"] input[data-kolom="volume"]`);
    const nilai = String(100 + k) + ",5";
    await kolom.click();
    await kolom.fill(nilai);
    await page.evaluate(tungguTenang, null);
    waktu.push(
      await catat(cdp, async () => {
        await page.keyboard.press("Enter");
        return page.evaluate(tungguTenang, { id, nilai });
      }, pid),
    );
  }
  return waktu;
}

async function ukurSaring(page, cdp, pid) {
  const waktu = [];
  await page.click("#rabSaring");
  await page.evaluate(tungguTenang, null);
  for (const tombol of KETUKAN_SARING) {
    waktu.push(
      await catat(cdp, async () => {
        await page.keyboard.press(tombol);
        return page.evaluate(tungguTenang, null);
      }, pid),
    );
  }
  await page.fill("#rabSaring", "");
  return waktu;
}

async function ukurUrung(page, cdp, ulang, pid) {
  const waktu = [];
  await page.click("#rabRingkas");
  for (let k = 0; k < ulang; k++) {
    waktu.push(
      await catat(cdp, async () => {
        await page.keyboard.press(k % 2 ? "Control+Y" : "Control+Z");
        return page.evaluate(tungguTenang, null);
      }, pid),
    );
  }
  return waktu;
}

// The functions of a CPU profile by the time spent in their own code, most first.
function waktuSendiri(profil) {
  const per = new Map();
  const node = new Map(profil.nodes.map((x) => [x.id, x]));
  const selang = profil.timeDeltas;
  profil.samples.forEach((id, i) => {
    const f = node.get(id).callFrame;
    const nama = (f.functionName || "(anonim)") + (f.url ? " " + path.basename(f.url) + ":" + (f.lineNumber + 1) : "");
    per.set(nama, (per.get(nama) ?? 0) + (selang[i + 1] ?? 0) / 1000);
  });
  return [...per].sort((a, b) => b[1] - a[1]);
}

const KATEGORI_JEJAK = ["devtools.timeline", "disabled-by-default-devtools.timeline", "disabled-by-default-devtools.timeline.stack", "blink", "cc", "v8", "toplevel"];
const METRIK = ["TaskDuration", "ScriptDuration", "LayoutDuration", "RecalcStyleDuration", "LayoutCount", "RecalcStyleCount"];

async function metrik(cdp) {
  const { metrics } = await cdp.send("Performance.getMetrics");
  return Object.fromEntries(metrics.filter((m) => METRIK.includes(m.name)).map((m) => [m.name, m.value]));
}

// Records `langkah` with the CPU profiler into `folder/nama.cpuprofile` and
// prints what it cost: the calls the page made, the page's time by kind and
// the functions that took the most of it.
async function rekam(page, cdp, { folder, jejak }, nama, langkah) {
  await page.evaluate(() => (window.__ukur.nama = []));
  const awal = await metrik(cdp);
  const browser = page.context().browser();
  if (jejak) await browser.startTracing(page, { path: path.join(folder, nama + ".trace.json"), categories: KATEGORI_JEJAK });
  else await cdp.send("Profiler.start");
  const [, dinding] = await langkah();
  let profile = null;
  if (jejak) await browser.stopTracing();
  else profile = (await cdp.send("Profiler.stop")).profile;
  const akhir = await metrik(cdp);
  const beda = (k) => akhir[k] - awal[k];
  const ms = (k) => (beda(k) * 1000).toFixed(1);
  console.log(`\n${nama}: ${dinding.toFixed(1)} ms; calls (start after key + until answered, ms): ${(await page.evaluate(() => window.__ukur.nama)).join(", ")}`);
  console.log(`  busy ${ms("TaskDuration")} ms = script ${ms("ScriptDuration")} + style ${ms("RecalcStyleDuration")} (${beda("RecalcStyleCount")}x) + layout ${ms("LayoutDuration")} (${beda("LayoutCount")}x) + other`);
  if (!profile) return;
  writeFileSync(path.join(folder, nama + ".cpuprofile"), JSON.stringify(profile));
  for (const [f, t] of waktuSendiri(profile).slice(0, 12)) console.log("  " + t.toFixed(1).padStart(7) + "  " + f);
}

async function profilkan(page, cdp, profil, n) {
  mkdirSync(profil.folder, { recursive: true });
  await cdp.send("Profiler.enable");
  await cdp.send("Profiler.setSamplingInterval", { interval: 100 });
  const id = await itemDiPandangan(page, 0.37);
  const kolom = page.locator(`#rabBadan tr[data-id="${id}"] input[data-kolom="volume"]`);
  await kolom.click();
  await kolom.fill("321,5");
  await page.evaluate(tungguTenang, null);
  await rekam(page, cdp, profil, n + "-ubah-volume", async () => {
    await page.keyboard.press("Enter");
    return page.evaluate(tungguTenang, { id, nilai: "321,5" });
  });
  await page.click("#rabSaring");
  await page.evaluate(tungguTenang, null);
  await rekam(page, cdp, profil, n + "-ketik-saring", async () => {
    await page.keyboard.press("b");
    return page.evaluate(tungguTenang, null);
  });
  await page.fill("#rabSaring", "");
  await page.click("#rabRingkas");
  await page.evaluate(tungguTenang, null);
  await rekam(page, cdp, profil, n + "-urungkan", async () => {
    await page.keyboard.press("Control+Z");
    return page.evaluate(tungguTenang, null);
  });
}

async function ukur(n, ulang, harness, browser) {
  const h = await mulaiHarness({ program: harness });
  try {
    await buatRabBesar(h.perintah, n);
    const page = await (await browser.newContext({ viewport: { width: 1440, height: 900 } })).newPage();
    await page.addInitScript(pasangPengamat);
    await page.goto(h.url);
    await page.waitForSelector('body[data-siap] #rabBadan input[data-kolom="volume"]');
    const cdp = await page.context().newCDPSession(page);
    await cdp.send("Performance.enable");
    const pid = pidHarness(h);
    const volume = await ukurVolume(page, cdp, ulang, pid);
    const saring = await ukurSaring(page, cdp, pid);
    const urung = await ukurUrung(page, cdp, ulang, pid);
    if (profil) await profilkan(page, cdp, profil, n);
    await page.context().close();
    return { n, volume, saring, urung };
  } finally {
    await h.henti();
  }
}

const { ukuran, ulang, harness, profil: folderProfil, jejak } = pilihan();
const profil = folderProfil ? { folder: folderProfil, jejak } : null;
const browser = await bukaChromium();
try {
  console.log("Median of " + ulang + " runs, ms. wall: from the key until every call has answered and two frames");
  console.log("passed with nothing more (drawn: until the first of them was drawn); busy: of it the page's main");
  console.log("thread busy; page CPU / engine CPU: CPU time of the page's main thread / of the harness, far less");
  console.log("affected by the load of the machine than the wall times.");
  console.log(" item  what              wall   drawn    busy  page CPU  engine CPU");
  for (const n of ukuran) {
    const r = await ukur(n, ulang, harness, browser);
    for (const [nama, xs] of [["ubah volume", r.volume], ["ketik saring", r.saring], ["urungkan/ulangi", r.urung]]) {
      const kolom = [0, 4, 1, 2, 3].map((k) => median(xs.map((x) => x[k])).toFixed(1));
      console.log(String(n).padStart(5) + "  " + nama.padEnd(15) + kolom.map((x, k) => x.padStart(k < 3 ? 7 : 10)).join(" "));
    }
  }
} finally {
  await browser.close();
}
