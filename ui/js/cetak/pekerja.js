// The composer's worker: reads the print data once and builds the
// sections' markup off the screen's thread, so that a tender document's
// thousands of rows never hold up input. The data comes as its JSON text, or
// is fetched here where a worker can reach the engine (see muatDiPekerja in
// susun.js); every section is answered as soon as it is built, with the
// pictures its placeholders refer to.
import { bagianDokumen, htmlBagian } from "./dokumen.js";
import { Gambar } from "./bantu.js";
import { beriGiliran, potongHtml, anakDalamRentang, dorongKumpulkanSampah } from "./susun.js";
import { panggilTeks } from "../jembatan.js";

// What the screen reads of the data itself (its settings panel, titles and
// the document list); the rest only the composer reads.
const RINGAN = ["atur", "dokumen_semua", "rks", "tkdn", "banding", "foto", "logo", "logo_instansi", "judul", "proyek"];

// Characters of a section's markup per message to the screen.
const PANJANG_PESAN = 256 * 1024;

// A section's markup cut here into the pieces the screen parses one at a
// time (potongHtml), sent in messages of about PANJANG_PESAN characters: a
// tender's schedule is twenty megabytes, and joining and cutting it on the
// screen's thread held input for a second.
function kirimBagian(html, putaran, akhir) {
  let potongan = [];
  let panjang = 0;
  for (const p of potongHtml(html)) {
    potongan.push(p);
    panjang += p.html.length;
    if (panjang < PANJANG_PESAN) continue;
    self.postMessage({ jenis: "potongan", putaran, potongan });
    potongan = [];
    panjang = 0;
  }
  self.postMessage({ ...akhir, jenis: "bagian", putaran, potongan, panjang: html.length });
}

let akar = null;
// The composition under way; a newer one or a cancel ends it at its next section.
let putaranAktif = 0;
// The document printed in parts, its sections composed once for the whole
// job ({ kunci, sumber, gambar, bagian }, see bagianTersusun): composing a
// tender's whole schedule again for each of its parts took seconds each time
// and left that composition's garbage in this worker, whose memory is the
// page's renderer's.
let tersusun = null;

function muat(teks) {
  tersusun = null;
  akar = JSON.parse(teks);
  const ringan = Object.fromEntries(RINGAN.filter((k) => k in akar).map((k) => [k, akar[k]]));
  self.postMessage({ jenis: "data", ringan });
}

self.onmessage = async (e) => {
  const m = e.data;
  try {
    if (m.jenis === "teks") muat(m.teks);
    else if (m.jenis === "ambil") muat(await panggilTeks(m.nama));
    else if (m.jenis === "batal" && putaranAktif === m.putaran) putaranAktif = 0;
    else if (m.jenis === "kumpulkan") dorongKumpulkanSampah();
    else if (m.jenis === "susun") {
      putaranAktif = m.putaran;
      await susun({ ...akar, ...m.timpa }, m.putaran, m.rentang, m.rentang ? JSON.stringify(m.timpa) : null);
    }
  } catch (galat) {
    self.postMessage({ jenis: "galat", putaran: m.putaran, pesan: String(galat?.message ?? galat) });
  }
};

// The sections of the document of `d` with their markup, each with how many
// pictures the document has registered once it is composed: those of the
// print job `kunci` (the settings it is composed with) kept from one part to
// the next and composed only as far as a part needs them; any other job's
// composed afresh, and the kept ones let go of.
function* bagianTersusun(d, kunci) {
  if (!kunci || tersusun?.kunci !== kunci) {
    const gambar = new Gambar();
    tersusun = { kunci, sumber: bagianDokumen(d, gambar), gambar, bagian: [] };
  }
  const t = tersusun;
  if (!kunci) tersusun = null;
  for (let i = 0; ; i++) {
    if (i === t.bagian.length) {
      const n = t.sumber.next();
      if (n.done) return;
      const b = n.value;
      t.bagian.push({ html: htmlBagian(b), langkah: b.langkah, dokumen: b.dokumen, jumlahGambar: t.gambar.daftar.length });
    }
    yield [t.bagian[i], t.gambar];
    // Outside a print job in parts, the composed markup is not kept.
    if (!kunci) t.bagian[i] = null;
  }
}

// With `rentang` only the blocks of the document's markup within it are
// sent (a part printed on its own, see dalamRentang in susun.js): the
// screen then never receives the rest of a tender's schedule for each of
// its parts. `urut` tells the section's place among all of them. The last
// part lets go of the job's kept sections.
async function susun(d, putaran, rentang = null, kunci = null) {
  let dikirim = 0; // pictures are numbered across the document: only the new ones go
  let posisi = 0;
  let urut = 0;
  for (const [b, gambar] of bagianTersusun(d, kunci)) {
    let html = b.html;
    const mulai = posisi;
    posisi += html.length;
    urut += 1;
    if (rentang) {
      if (mulai >= rentang.akhir) break;
      if (posisi <= rentang.awal) continue;
      html = anakDalamRentang(html, rentang.awal - mulai, rentang.akhir - mulai);
      if (!html) continue;
    }
    kirimBagian(html, putaran, { langkah: b.langkah, dokumen: b.dokumen, urut: urut - 1, gambar: gambar.daftar.slice(dikirim, b.jumlahGambar) });
    dikirim = b.jumlahGambar;
    // A cancel or a newer composition is read between sections.
    await beriGiliran();
    if (putaranAktif !== putaran) return;
  }
  if (rentang?.akhir === Infinity && tersusun?.kunci === kunci) tersusun = null;
  self.postMessage({ jenis: "selesai", putaran });
}
