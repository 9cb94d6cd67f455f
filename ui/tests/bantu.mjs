// Shared set-up of the screen tests: the page served by the loopback harness
// with the real engine (harness.mjs), in Debian's Chromium driven by
// playwright-core.
//
// One test file:
//   const r = await siapkan();          // in before(); r.tutup() in after()
//   const page = await r.halaman("bm"); // a fresh browser context on the
//                                       // harness of that edition
// r.halaman(edisi = "ck", { tema, konteks }) starts the edition's harness on
// first use (one per edition per file), closes the engine's open project and
// empties its recent list, then loads the page and waits for the frame.
// page.h is the harness (see harness.mjs), page.galat the page's script
// errors, page.gagalMesin the refused operations as { nama, pesan }.
// r.harness(edisi) gives the harness itself, r.browser the browser.
//
// What the page sent is observed on the wire (POST /perintah):
//   panggilan(page)          names of the operations sent since the last
//   kosongkanLog(page)       … which empties the log
//   kiriman(page, nama)      the args sent with that operation, in order
//   tungguKiriman(page, nama, n = 1)   waits until it was sent n times
//   tungguGagal(page, nama)  waits for a refusal of it; its { nama, pesan }
//   tungguJawaban(page, nama, cocok)   waits until a request of it whose
//                            args pass cocok(args) has been answered; its args
// Set-up and checks through the engine itself, not through the page:
//   mesin(page, nama, args)  the answer, or throws the engine's message
// Native file dialogs are prompts in the browser:
//   jawabDialog(page, jalur) answers the next one with a path (null cancels)
//                            and resolves to { pesan, usulan }
// What the engine cannot produce on demand can be imposed per operation:
//   sadap(page, nama, { tunda, tolak, ubah, jawab })  delay its answer (ms,
//   or a function of the args), refuse it with a message, change the real
//   answer with ubah(answer, args), or answer in the engine's place with
//   jawab(args) (only for operations the engine does not have yet)
// Driving the page: proyekBaru(page, { nama, provinsi, kota, contoh }),
// teksToast(page), mintaTutup(page) (the window's close request).

import { mulaiHarness } from "./harness.mjs";

const { chromium } = await import(process.env.PLAYWRIGHT_CORE || "playwright-core");

// A fresh profile comes with every launch; the flags keep Chromium off the
// closed network.
export const BENDERA_CHROMIUM = [
  "--no-sandbox",
  "--disable-gpu",
  "--disable-background-networking",
  "--disable-component-update",
  "--disable-sync",
  "--no-first-run",
];

// WebGL without a GPU: Chromium's software rasteriser.
export const BENDERA_WEBGL = ["--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--ignore-gpu-blocklist"];

export function bukaChromium({ webgl = false } = {}) {
  const args = webgl ? [...BENDERA_CHROMIUM.filter((b) => b !== "--disable-gpu"), ...BENDERA_WEBGL] : BENDERA_CHROMIUM;
  return chromium.launch({ executablePath: process.env.CHROMIUM || "/usr/bin/chromium", args });
}

// The engine back to its start: no open project, an empty recent list.
async function kosongkanMesin(h) {
  await h.perintah("berkas.tutup", { paksa: true });
  for (const t of await h.perintah("berkas.terakhir")) await h.perintah("berkas.terakhir_hapus", { jalur: t.jalur });
}

function catatPerintah(page) {
  page.log = [];
  page.gagalMesin = [];
  const bacaKiriman = (req) => {
    if (req.method() !== "POST" || new URL(req.url()).pathname !== "/perintah") return null;
    try {
      return JSON.parse(req.postData() ?? "null");
    } catch {
      return null;
    }
  };
  const entri = new WeakMap();
  page.on("request", (req) => {
    const k = bacaKiriman(req);
    if (!k) return;
    const e = { nama: k.nama, args: k.args ?? {}, dijawab: false };
    entri.set(req, e);
    page.log.push(e);
  });
  page.on("response", async (res) => {
    const e = entri.get(res.request());
    if (e) e.dijawab = true;
    const k = bacaKiriman(res.request());
    if (!k || res.ok()) return;
    const pesan = await res.json().catch(() => null);
    page.gagalMesin.push({ nama: k.nama, pesan });
  });
}

export async function siapkan({ webgl = false } = {}) {
  const browser = await bukaChromium({ webgl });
  const harness = new Map();
  const ambilHarness = (edisi) => {
    if (!harness.has(edisi)) harness.set(edisi, mulaiHarness({ edisi }));
    return harness.get(edisi);
  };
  return {
    browser,
    harness: ambilHarness,
    async halaman(edisi = "ck", { tema = "light", konteks } = {}) {
      const h = await ambilHarness(edisi);
      await kosongkanMesin(h);
      const ctx = konteks ?? (await browser.newContext({ viewport: { width: 1440, height: 900 }, colorScheme: tema }));
      const page = await ctx.newPage();
      page.h = h;
      page.galat = [];
      page.on("pageerror", (e) => page.galat.push(e.message));
      catatPerintah(page);
      await page.goto(h.url);
      await page.waitForSelector("body[data-siap]");
      return page;
    },
    async tutup() {
      await browser.close();
      const semua = await Promise.allSettled(harness.values());
      await Promise.all(semua.filter((x) => x.status === "fulfilled").map((x) => x.value.henti()));
    },
  };
}

export async function panggilan(page) {
  return page.log.map((x) => x.nama);
}

export async function kosongkanLog(page) {
  page.log.length = 0;
}

export async function kiriman(page, nama) {
  return page.log.filter((x) => x.nama === nama).map((x) => x.args);
}

export async function tungguKiriman(page, nama, n = 1, batasMs = 10_000) {
  const akhir = Date.now() + batasMs;
  while (page.log.filter((x) => x.nama === nama).length < n) {
    if (Date.now() > akhir) throw new Error(`"${nama}" tidak terkirim ${n} kali`);
    await new Promise((r) => setTimeout(r, 20));
  }
  return kiriman(page, nama);
}

// Typing sends a request per pause: a check of the results waits for the
// answer to the request of the whole text, not for the first short list.
export async function tungguJawaban(page, nama, cocok = () => true, batasMs = 10_000) {
  const akhir = Date.now() + batasMs;
  for (;;) {
    const e = page.log.find((x) => x.nama === nama && x.dijawab && cocok(x.args));
    if (e) return e.args;
    if (Date.now() > akhir) throw new Error(`"${nama}" yang dicari tidak dijawab`);
    await new Promise((r) => setTimeout(r, 20));
  }
}

export async function tungguGagal(page, nama, batasMs = 10_000) {
  const akhir = Date.now() + batasMs;
  for (;;) {
    const g = page.gagalMesin.find((x) => x.nama === nama);
    if (g) return g;
    if (Date.now() > akhir) throw new Error(`"${nama}" tidak ditolak`);
    await new Promise((r) => setTimeout(r, 20));
  }
}

export function mesin(page, nama, args = {}) {
  return page.h.perintah(nama, args);
}

export function jawabDialog(page, jalur) {
  return new Promise((selesai) => {
    page.once("dialog", async (d) => {
      const info = { pesan: d.message(), usulan: d.defaultValue() };
      if (jalur === null || jalur === undefined) await d.dismiss();
      else await d.accept(jalur);
      selesai(info);
    });
  });
}

export async function sadap(page, nama, { tunda, tolak, ubah, jawab } = {}) {
  if (!page.sadapan) {
    page.sadapan = new Map();
    await page.route("**/perintah", async (rute) => {
      const k = JSON.parse(rute.request().postData() ?? "{}");
      const s = page.sadapan.get(k.nama);
      if (!s) return rute.continue();
      const ms = typeof s.tunda === "function" ? s.tunda(k.args ?? {}) : s.tunda;
      if (ms) await new Promise((r) => setTimeout(r, ms));
      if (s.tolak) return rute.fulfill({ status: 422, contentType: "application/json", body: JSON.stringify(s.tolak) });
      if (s.jawab) return rute.fulfill({ status: 200, contentType: "application/json", body: JSON.stringify(s.jawab(k.args ?? {})) });
      if (!s.ubah) return rute.continue();
      const asli = await rute.fetch();
      const isi = await asli.json();
      return rute.fulfill({ response: asli, json: asli.ok() ? s.ubah(isi, k.args ?? {}) : isi });
    });
  }
  page.sadapan.set(nama, { tunda, tolak, ubah, jawab });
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

// A ribbon button of a tab, clicked as the user does; bukaDariPita waits for the
// screen it opens.
export async function pita(page, tab, cmd) {
  await page.click(`#rtabs [data-tab="${tab}"]`);
  await page.click(`#ribbon [data-cmd="${cmd}"]`);
}

export async function bukaDariPita(page, tab, layar) {
  await pita(page, tab, "go:" + layar);
  await page.waitForSelector(`#layar[data-layar=${layar}] > *`);
}

export async function teksToast(page) {
  return page.$$eval("#toasts .toast", (t) => t.map((x) => x.textContent));
}

// The shell's close request, as the window delivers it into the page.
export async function mintaTutup(page) {
  await page.evaluate(() =>
    window.dispatchEvent(new CustomEvent("poltevra-acara", { detail: { nama: "tutup-diminta", data: null } })),
  );
}
