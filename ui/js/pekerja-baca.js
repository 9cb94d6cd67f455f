// Reads one operation's large answer off the screen's thread: turning a
// tender's megabytes of answer into text and parsing it held the screen for
// longer than a tenth of a second. The answer comes as its JSON text, or is
// fetched here where a worker can reach the engine; its list `kunci` goes
// back in slices, each taken in by the screen as a short task of its own.
import { panggilTeks } from "./jembatan.js";

const POTONGAN = 250;

self.onmessage = async (e) => {
  const { nama, args, teks, kunci } = e.data;
  try {
    const isi = JSON.parse(teks ?? (await panggilTeks(nama, args)));
    const daftar = Array.isArray(isi?.[kunci]) ? isi[kunci] : [];
    if (daftar.length) isi[kunci] = [];
    self.postMessage({ jenis: "kepala", isi });
    for (let i = 0; i < daftar.length; i += POTONGAN) self.postMessage({ jenis: "potongan", isi: daftar.slice(i, i + POTONGAN) });
    self.postMessage({ jenis: "selesai" });
  } catch (galat) {
    self.postMessage({ jenis: "galat", pesan: String(galat?.message ?? galat) });
  }
};
