#!/usr/bin/env node
// Measures how fast the RAB screen answers on a real-sized estimate: a
// volume edit (Enter until the table is drawn again and every call it started
// has answered) and a keystroke in the filter field (until the next frame),
// in Debian's Chromium against the loopback harness. The estimates are made
// through "perintah" from the building-works library with prices of Kota
// Bandung. This is a measurement to read, not a test: it passes no verdict.
//
//   node alat/ukur-layar.mjs [--item 500,2000] [--ulang 20] [--harness JALUR]
//
// Needs a built harness (ninja -C build poltevra-layan); --harness names
// another build of it, to compare two versions of the screens.

import path from "node:path";
import { fileURLToPath } from "node:url";
import { mulaiHarness } from "../ui/tests/harness.mjs";
import { bukaChromium } from "../ui/tests/bantu.mjs";
import { buatRabBesar } from "../ui/tests/bantu-rab.mjs";

const AKAR = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "..");
const HARNESS_BAWAAN = path.join(AKAR, "build", "poltevra-layan");
// Keystrokes in the filter field: words that narrow the table, then erase.
const KETUKAN_SARING = [..."beton", "Backspace", "Backspace", "Backspace", "Backspace", "Backspace", ..."galian", "Backspace", "Backspace", "Backspace", "Backspace"];

function pilihan() {
  const arg = process.argv.slice(2);
  const nilai = (nama, bawaan) => {
    const i = arg.indexOf(nama);
    return i >= 0 && arg[i + 1] ? arg[i + 1] : bawaan;
  };
  return {
    ukuran: nilai("--item", "500,2000").split(",").map(Number).filter((n) => n > 0),
    ulang: Math.max(1, Number(nilai("--ulang", "20")) || 20),
    harness: path.resolve(nilai("--harness", HARNESS_BAWAAN)),
  };
}

// Counts the page's calls in flight, and notes when a key went down, so
// that the page itself can tell when a change has been fully answered.
function pasangPengamat() {
  const asli = window.fetch.bind(window);
  const u = (window.__ukur = { jalan: 0, tekan: 0 });
  window.fetch = async (...a) => {
    u.jalan++;
    try {
      return await asli(...a);
    } finally {
      u.jalan--;
    }
  };
  window.addEventListener("keydown", (e) => (u.tekan = e.timeStamp), true);
}

// The page's own busy time so far (its main thread's tasks), in ms: on a
// loaded machine the wall time also holds the waits for the CPU.
async function sibuk(cdp) {
  const { metrics } = await cdp.send("Performance.getMetrics");
  return (metrics.find((m) => m.name === "TaskDuration")?.value ?? 0) * 1000;
}

// Runs `langkah` and gives [wall time it reports, the page's busy time].
async function catat(cdp, langkah) {
  const awal = await sibuk(cdp);
  const dinding = await langkah();
  return [dinding, (await sibuk(cdp)) - awal];
}

const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  const m = s.length >> 1;
  return s.length % 2 ? s[m] : (s[m - 1] + s[m]) / 2;
};

// Waits (in the page) until no call is in flight for two frames in a row and,
// when `volume` is given, its row shows the new volume; gives the time since
// the last key went down.
function tungguTenang(volume) {
  const terlihat = () => {
    if (!volume) return Boolean(document.querySelector("#rabBadan tr"));
    const el = document.querySelector(`tr[data-id="${volume.id}"] input[data-kolom="volume"]`);
    return el?.defaultValue.replace(/\./g, "") === volume.nilai;
  };
  return new Promise((selesai) => {
    let tenang = 0;
    const bingkai = () => requestAnimationFrame(() => setTimeout(periksa, 0));
    const periksa = () => {
      const ok = window.__ukur.jalan === 0 && terlihat();
      tenang = ok ? tenang + 1 : 0;
      if (tenang >= 2) selesai(performance.now() - window.__ukur.tekan);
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

async function ukurVolume(page, cdp, ulang) {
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
      }),
    );
  }
  return waktu;
}

async function ukurSaring(page, cdp) {
  const waktu = [];
  await page.click("#rabSaring");
  await page.evaluate(tungguTenang, null);
  for (const tombol of KETUKAN_SARING) {
    waktu.push(
      await catat(cdp, async () => {
        await page.keyboard.press(tombol);
        return page.evaluate(tungguTenang, null);
      }),
    );
  }
  await page.fill("#rabSaring", "");
  return waktu;
}

async function ukurUrung(page, cdp, ulang) {
  const waktu = [];
  await page.click("#rabRingkas");
  for (let k = 0; k < ulang; k++) {
    waktu.push(
      await catat(cdp, async () => {
        await page.keyboard.press(k % 2 ? "Control+Y" : "Control+Z");
        return page.evaluate(tungguTenang, null);
      }),
    );
  }
  return waktu;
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
    const volume = await ukurVolume(page, cdp, ulang);
    const saring = await ukurSaring(page, cdp);
    const urung = await ukurUrung(page, cdp, ulang);
    await page.context().close();
    return { n, volume, saring, urung };
  } finally {
    await h.henti();
  }
}

const { ukuran, ulang, harness } = pilihan();
const browser = await bukaChromium();
try {
  console.log("Median of " + ulang + " runs, ms: wall time until drawn and every call answered / of it the page busy");
  console.log(" item       ubah volume        ketik saring    urungkan/ulangi");
  for (const n of ukuran) {
    const r = await ukur(n, ulang, harness, browser);
    const f = (xs) => (median(xs.map((x) => x[0])).toFixed(1) + " / " + median(xs.map((x) => x[1])).toFixed(1)).padStart(17);
    console.log(String(n).padStart(5) + " " + f(r.volume) + "  " + f(r.saring) + "  " + f(r.urung));
  }
} finally {
  await browser.close();
}
