// LibreOffice for the screen tests. Test files run side by side, and soffice
// runs started together fail (exit 255) even with profiles of their own: every
// conversion takes one lock file shared by all test files (flock(1) waits for
// the kernel's lock, not for the clock), and a run that still fails is tried
// once more with a fresh profile before the test is told why.
import { execFile } from "node:child_process";
import { mkdtemp, rm } from "node:fs/promises";
import os from "node:os";
import path from "node:path";
import { promisify } from "node:util";

const jalankan = promisify(execFile);

// Shared with the workbook checker run from Python (bantu-hari.mjs).
export const KUNCI_LO = path.join(os.tmpdir(), "poltevra-uji-soffice.lock");
// A conversion on a loaded two-core machine, waiting behind the others included.
export const BATAS_LO = 600_000;

export async function soffice() {
  for (const n of ["soffice", "libreoffice"]) {
    try {
      await jalankan("which", [n]);
      return n;
    } catch {
      // try the next name
    }
  }
  return null;
}

// Runs `lo` with `args` after the profile option, under the shared lock, in a
// new profile each try. The result of the run that succeeded.
export async function jalankanLo(lo, args) {
  let galat;
  for (let coba = 1; coba <= 2; coba++) {
    const profil = await mkdtemp(path.join(os.tmpdir(), "poltevra-uji-profil-lo-"));
    try {
      return await jalankan("flock", [KUNCI_LO, lo, "--headless", "--norestore", "--nologo", `-env:UserInstallation=file://${profil}`, ...args], {
        timeout: BATAS_LO,
      });
    } catch (e) {
      galat = e;
    } finally {
      await rm(profil, { recursive: true, force: true });
    }
  }
  throw new Error(`LibreOffice gagal dua kali, tiap kali dengan profil baru (kode ${galat.code ?? galat.signal}): ${String(galat.stderr ?? galat.message).trim()}`);
}
