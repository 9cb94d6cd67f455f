// Set-up shared by the screen tests that need a harness of their own (an
// edition and a project made for the test): the loopback harness on a fresh
// data folder, calls to "perintah" from the test, and Debian's Chromium.

import { spawn } from "node:child_process";
import { mkdtemp, rm } from "node:fs/promises";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { chromium } from "playwright-core";

const HARNESS = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../../build/poltevra-layan");
const BENDERA_CHROMIUM = [
  "--no-sandbox",
  "--disable-gpu",
  "--disable-background-networking",
  "--disable-component-update",
  "--disable-sync",
  "--no-first-run",
];

// Starts the harness of one edition; `panggil` runs an operation and gives
// its answer or fails with the engine's message.
export async function mulaiHarness(edisi = "ck") {
  const data = await mkdtemp(path.join(os.tmpdir(), "poltevra-uji-"));
  const proses = spawn(HARNESS, ["--edisi", edisi, "--data", data], { stdio: ["ignore", "pipe", "inherit"] });
  const alamat = await new Promise((selesai, gagal) => {
    let teks = "";
    proses.stdout.on("data", (d) => {
      teks += d;
      if (teks.includes("\n")) selesai(teks.split("\n")[0].trim());
    });
    proses.on("error", gagal);
    proses.on("exit", (kode) => gagal(new Error("Harness berhenti (" + kode + ").")));
  });
  const url = new URL(alamat);
  const token = url.searchParams.get("token");
  return {
    alamat,
    async panggil(nama, args = {}) {
      const r = await fetch(`${url.origin}/perintah?token=${token}`, { method: "POST", body: JSON.stringify({ nama, args }) });
      const isi = await r.json();
      if (!r.ok) throw new Error(isi);
      return isi;
    },
    async tutup() {
      proses.kill("SIGTERM");
      await rm(data, { recursive: true, force: true });
    },
  };
}

export function bukaChromium() {
  return chromium.launch({ executablePath: process.env.CHROMIUM || "/usr/bin/chromium", headless: true, args: BENDERA_CHROMIUM });
}

// The page on the harness at the window's size; an open project shows its RAB.
export async function bukaHalaman(browser, alamat) {
  const page = await (await browser.newContext({ viewport: { width: 1440, height: 900 } })).newPage();
  const galat = [];
  page.on("pageerror", (e) => galat.push(e.message));
  page.galat = galat;
  await page.goto(alamat);
  await page.waitForSelector("body[data-siap]");
  return page;
}

// A new project priced for Kota Bandung with one section and the given lines
// ({uraian, satuan, volume, kode}); gives the estimate.
export async function proyekDengan(h, pekerjaan, bagian = "Pekerjaan Tanah") {
  await h.panggil("berkas.baru", { nama: "Gedung Kantor Desa Cibeureum", lokasi: "Kota Bandung", paksa: true });
  await h.panggil("rab.impor_terapkan", {
    baris: [{ jenis: "bagian", uraian: bagian }, ...pekerjaan.map((p) => ({ jenis: "pekerjaan", ...p }))],
  });
  return h.panggil("proyek.hitung");
}
