// Shared set-up of the screen tests: the loopback server with the stand-in
// bridge, and Debian's Chromium driven by playwright-core.

import { mulaiServer } from "./server.mjs";

const { chromium } = await import(process.env.PLAYWRIGHT_CORE || "playwright-core");

const BENDERA = [
  "--no-sandbox",
  "--disable-gpu",
  "--disable-background-networking",
  "--disable-component-update",
  "--disable-sync",
  "--no-first-run",
];

export async function siapkan() {
  const { server, alamat } = await mulaiServer();
  const browser = await chromium.launch({ executablePath: process.env.CHROMIUM || "/usr/bin/chromium", args: BENDERA });
  return {
    alamat,
    browser,
    async halaman(edisi = "ck", { tema = "light", konteks } = {}) {
      const ctx = konteks ?? (await browser.newContext({ viewport: { width: 1440, height: 900 }, colorScheme: tema }));
      const page = await ctx.newPage();
      const galat = [];
      page.on("pageerror", (e) => galat.push(e.message));
      await page.goto(`${alamat}/index.html?edisi=${edisi}`);
      await page.waitForSelector("body[data-siap]");
      page.galat = galat;
      return page;
    },
    async tutup() {
      await browser.close();
      server.close();
    },
  };
}

// The calls the page made since the last look, by operation name.
export async function panggilan(page) {
  return page.evaluate(() => window.__palsu.log.map((x) => x.nama));
}

export async function kosongkanLog(page) {
  await page.evaluate(() => {
    window.__palsu.log.length = 0;
  });
}

export async function proyekBaru(page, { nama = "Gedung Kantor Desa Cibeureum", provinsi = "Jawa Barat", kota = "Kota Bandung", contoh = "" } = {}) {
  await page.keyboard.press("Control+N");
  await page.waitForSelector(".modal #pbNama");
  await page.fill("#pbNama", nama);
  if (provinsi) await page.selectOption("#pbProv", provinsi);
  if (kota) await page.selectOption("#pbKota", kota);
  if (contoh) await page.selectOption("#pbContoh", contoh);
  await page.click(".modal .btn.utama");
  await page.waitForSelector("body:not(.no-project) #layar[data-layar]");
}

export async function teksToast(page) {
  return page.$$eval("#toasts .toast", (t) => t.map((x) => x.textContent));
}
