// One loopback harness (build/poltevra-layan) with the real engine, started
// for a test file: its own empty data folder, the chosen edition, a random
// port and token, and an xdg-open stand-in that records what it was given.
// Screen tests use it through bantu.mjs; cangkang.test.mjs uses it directly.
//
//   const h = await mulaiHarness({ edisi: "bm", berkas: "/…/awal.poltevrabm" });
//   (program: another build of the harness, to compare two versions)
//   h.url        page address with the token ("http://127.0.0.1:PORT/?token=…")
//   h.asal       "http://127.0.0.1:PORT";  h.port, h.token
//   h.folder     a temporary folder of its own (data/ inside is the data folder;
//                put project files for the test here)
//   h.tautan     file holding "argc|first argument" of the last xdg-open
//   await h.perintah(nama, args)   one operation over HTTP: the answer, or
//                                  throws an Error with the engine's message
//   await h.henti()                stops it and removes its folder

import { spawn } from "node:child_process";
import http from "node:http";
import { mkdtemp, mkdir, rm, writeFile, chmod } from "node:fs/promises";
import { createInterface } from "node:readline";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";

const AKAR = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "..", "..");
const PROGRAM = process.env.POLTEVRA_LAYAN || path.join(AKAR, "build", "poltevra-layan");
const BATAS_SIAP_MS = 15_000;

export async function mulaiHarness({ edisi = "ck", berkas, program = PROGRAM } = {}) {
  const folder = await mkdtemp(path.join(os.tmpdir(), "poltevra-layar-"));
  const data = path.join(folder, "data");
  const bin = path.join(folder, "bin");
  const tautan = path.join(folder, "tautan");
  await mkdir(data);
  await mkdir(bin);
  await writeFile(
    path.join(bin, "xdg-open"),
    `#!/bin/sh\nprintf '%s|%s' "$#" "$1" > '${tautan}.tmp' && mv '${tautan}.tmp' '${tautan}'\n`,
  );
  await chmod(path.join(bin, "xdg-open"), 0o755);

  const argumen = ["--edisi", edisi, "--data", data];
  if (berkas) argumen.push("--berkas", berkas);
  const anak = spawn(program, argumen, {
    env: { ...process.env, PATH: `${bin}:${process.env.PATH}` },
    stdio: ["ignore", "pipe", "inherit"],
  });
  const url = await new Promise((selesai, gagal) => {
    const waktu = setTimeout(() => gagal(new Error("Harness tidak siap dalam waktu.")), BATAS_SIAP_MS);
    anak.once("error", gagal);
    anak.once("exit", (kode) => gagal(new Error(`Harness berhenti sebelum siap (kode ${kode}).`)));
    createInterface({ input: anak.stdout }).once("line", (baris) => {
      clearTimeout(waktu);
      selesai(baris.trim());
    });
  });
  const alamat = new URL(url);
  const token = alamat.searchParams.get("token");
  const asal = alamat.origin;

  // A fresh connection per call: a pooled one may be closed by the server's
  // keep-alive timeout just as it is reused, and a POST is not to be resent.
  async function perintah(nama, args = {}) {
    const { status, teks } = await kirimPost(`${asal}/perintah?token=${token}`, JSON.stringify({ nama, args }));
    const isi = JSON.parse(teks);
    if (status !== 200) throw new Error(typeof isi === "string" ? isi : JSON.stringify(isi));
    return isi;
  }

  async function henti() {
    if (anak.exitCode === null && anak.signalCode === null) {
      const keluar = new Promise((r) => anak.once("exit", r));
      anak.kill("SIGTERM");
      await keluar;
    }
    await rm(folder, { recursive: true, force: true });
  }

  return { url, asal, port: alamat.port, token, folder, data, tautan, edisi, perintah, henti };
}

function kirimPost(url, badan) {
  return new Promise((selesai, gagal) => {
    const req = http.request(
      url,
      { method: "POST", agent: false, headers: { "Content-Type": "application/json", "Content-Length": Buffer.byteLength(badan) } },
      (res) => {
        const potongan = [];
        res.on("data", (p) => potongan.push(p));
        res.on("end", () => selesai({ status: res.statusCode, teks: Buffer.concat(potongan).toString("utf8") }));
        res.on("error", gagal);
      },
    );
    req.on("error", gagal);
    req.end(badan);
  });
}
