// The composer's worker: builds the sections' markup off the screen's thread,
// so that a tender document's thousands of rows never hold up input. The
// print data arrives a part at a time (see kirimData in susun.js) and every
// section is answered as soon as it is built, with the pictures its
// placeholders refer to.
import { bagianDokumen, htmlBagian } from "./dokumen.js";
import { Gambar } from "./bantu.js";

let akar = null;

// Where a part goes: the path leads from the root through keys and indices.
function letakkan(jalur, nilai) {
  if (!jalur.length) return (akar = nilai);
  let wadah = akar;
  for (const k of jalur.slice(0, -1)) wadah = wadah[k];
  wadah[jalur[jalur.length - 1]] = nilai;
}

function ambil(jalur) {
  let x = akar;
  for (const k of jalur) x = x[k];
  return x;
}

self.onmessage = (e) => {
  const m = e.data;
  if (m.jenis === "isi") letakkan(m.jalur, m.nilai);
  else if (m.jenis === "tambah") ambil(m.jalur).push(...m.nilai);
  else if (m.jenis === "gabung") Object.assign(ambil(m.jalur), m.nilai);
  else if (m.jenis === "susun") susun();
};

function susun() {
  const d = akar;
  akar = null;
  const gambar = new Gambar();
  let dikirim = 0; // pictures are numbered across the document: only the new ones go
  try {
    for (const b of bagianDokumen(d, gambar)) {
      const html = htmlBagian(b);
      self.postMessage({ jenis: "bagian", html, langkah: b.langkah, dokumen: b.dokumen, gambar: gambar.daftar.slice(dikirim) });
      dikirim = gambar.daftar.length;
    }
    self.postMessage({ jenis: "selesai" });
  } catch (galat) {
    self.postMessage({ jenis: "galat", pesan: String(galat?.message ?? galat) });
  }
}
