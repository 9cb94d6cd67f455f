// Putting a large document's HTML into the page a little at a time. One
// section of a tender estimate is hundreds of kilobytes of markup whose
// parsing alone blocks the screen for most of a second on a busy machine; here
// it is cut where only plain blocks are open (never inside a table, a list, a
// paragraph or a drawing) and each piece is parsed on its own and joined to
// the elements still open, so that the composer can yield between pieces.
//
// The markup is the composer's own: every text and attribute value went
// through `esc`, so a "<" always starts a tag and a ">" always ends one.

const KOSONG = new Set(["area", "base", "br", "col", "embed", "hr", "img", "input", "link", "meta", "source", "track", "wbr"]);
// Inside these the parser rearranges or reads differently what it is given
// piece by piece: no cut falls while one of them is open.
const UTUH = new Set(["table", "caption", "colgroup", "thead", "tbody", "tfoot", "tr", "td", "th", "ul", "ol", "li", "dl",
  "p", "svg", "math", "select", "textarea", "pre", "h1", "h2", "h3", "h4", "h5", "h6", "a", "b", "i", "span", "small"]);
const TAG = /<(\/?)([a-zA-Z][a-zA-Z0-9-]*)[^>]*>/g;
// A piece is cut at the first safe place past this many characters.
export const PANJANG_POTONGAN = 12_000;
// A sheet (a run of whole blocks of the section, parsed alone where the
// preview holds a large document as sheets: cetak/tunda.js) starts at the
// first boundary between the section's own blocks past this many characters.
export const PANJANG_LEMBAR = 25_000;

// Cuts `html` into pieces, each with the start tags open where it begins;
// lazily, so that scanning a long section is spread over the slices too.
// Besides between blocks, a cut may fall between the rows of a table body.
// A piece that starts a sheet says so (`lembarBaru`); the first one does.
export function* potongHtml(html, panjang = PANJANG_POTONGAN, panjangLembar = PANJANG_LEMBAR) {
  const terbuka = []; // [{nama, awal}] of the elements open at the current position
  let utuh = 0; // how many of them forbid a cut
  let awalPotongan = 0;
  let bukaAwal = [];
  let awalLembar = 0;
  let lembarBaru = true;
  const re = new RegExp(TAG.source, "g");
  for (let m; (m = re.exec(html)); ) {
    const nama = m[2].toLowerCase();
    if (!m[1]) {
      if (!KOSONG.has(nama) && !m[0].endsWith("/>")) {
        terbuka.push({ nama, awal: m[0] });
        if (UTUH.has(nama)) utuh++;
      }
      continue;
    }
    let i = terbuka.length - 1;
    while (i >= 0 && terbuka[i].nama !== nama) i--;
    if (i >= 0) for (const x of terbuka.splice(i)) if (UTUH.has(x.nama)) utuh--;
    const akhir = re.lastIndex;
    if (akhir >= html.length) continue;
    // Between the outermost element's own blocks, nothing forbids a cut.
    const lembarPenuh = terbuka.length === 1 && akhir - awalLembar >= panjangLembar;
    if (akhir - awalPotongan < panjang && !lembarPenuh) continue;
    const antarBaris = nama === "tr" && utuh === 2 && terbuka.at(-1)?.nama === "tbody" && terbuka.at(-2)?.nama === "table";
    if (utuh !== 0 && !antarBaris) continue;
    yield { html: html.slice(awalPotongan, akhir), terbuka: bukaAwal, lembarBaru };
    awalPotongan = akhir;
    bukaAwal = terbuka.slice();
    lembarBaru = lembarPenuh;
    if (lembarPenuh) awalLembar = akhir;
  }
  if (awalPotongan < html.length || awalPotongan === 0) yield { html: html.slice(awalPotongan), terbuka: bukaAwal, lembarBaru };
}

// The blocks a section opens with (its letterhead and numbered heading): a
// part that starts inside the section repeats them, so that its first page
// says what it continues.
const KEPALA_BAGIAN = /^\s*<[a-z0-9]+ class="(kop|judul-bagian)"/;

// The element `html` opens (a section) with its heading and only those of
// its other top-level children that start within [awal, akhir) of `html`;
// null when none does. A document printed in parts is cut this
// way: between whole blocks (the long tables are already several tables of a
// hundred rows), never inside one.
export function anakDalamRentang(html, awal, akhir) {
  const re = new RegExp(TAG.source, "g");
  const buka = re.exec(html);
  if (!buka || buka[1] || buka.index !== 0) return null;
  const isiAwal = re.lastIndex;
  const kepala = [];
  const dipilih = [];
  let diKepala = true; // still among the blocks the section opens with
  let dalam = 0;
  let awalAnak = isiAwal;
  const akhiriAnak = (akhirAnak) => {
    const anak = html.slice(awalAnak, akhirAnak);
    diKepala &&= KEPALA_BAGIAN.test(anak);
    if (diKepala) kepala.push(anak);
    else if (awalAnak >= awal && awalAnak < akhir) dipilih.push(anak);
    awalAnak = akhirAnak;
  };
  for (let m; (m = re.exec(html)); ) {
    const nama = m[2].toLowerCase();
    if (!m[1]) {
      if (!KOSONG.has(nama) && !m[0].endsWith("/>")) dalam++;
      else if (dalam === 0) akhiriAnak(re.lastIndex);
      continue;
    }
    if (dalam === 0) {
      // The outer element closes: text left before it is a child of its own.
      if (m.index > awalAnak) akhiriAnak(m.index);
      return dipilih.length ? html.slice(0, isiAwal) + kepala.join("") + dipilih.join("") + html.slice(m.index) : null;
    }
    if (--dalam === 0) akhiriAnak(re.lastIndex);
  }
  return null;
}

// The characters of a section's markup, as the print limit counts them.
export const panjangBagian = (b) => b.panjang ?? b.html.length;

// A document's markup of `karakter` characters split evenly into `n` parts,
// as ranges of it; the last reaches to the end whatever is counted.
export function rentangBagian(karakter, n) {
  return Array.from({ length: n }, (_, k) => ({
    awal: Math.floor((k * karakter) / n),
    akhir: k === n - 1 ? Infinity : Math.floor(((k + 1) * karakter) / n),
  }));
}

// The sections ({ html }) of one document, from any (async) iterable, cut to
// one part: the top-level blocks that start within [awal, akhir) of the
// document's markup, counted as the composer counts a document's size.
export async function* dalamRentang(sumber, { awal, akhir }) {
  let posisi = 0;
  for await (const b of sumber) {
    const mulai = posisi;
    posisi += panjangBagian(b);
    if (mulai >= akhir) return;
    if (posisi <= awal) continue;
    const html = anakDalamRentang(b.html, awal - mulai, akhir - mulai);
    if (html) yield { ...b, html, potongan: null, panjang: html.length };
  }
}

// Joins the parsed copy `sumber` of the open elements onto the real ones:
// the open element at each level is the last element child of the level above.
// The children move as one fragment: handing them over one by one gave
// each (every row of a tender's tables) a script object, and the millions
// of them made every garbage collection of the screen's thread take
// hundreds of milliseconds, up to long after the screen was left.
function gabung(tujuan, sumber, terbuka, tingkat, rentang) {
  if (tingkat < terbuka.length) {
    const salinan = sumber.firstChild;
    const asli = tujuan.lastElementChild;
    if (!salinan || !asli || salinan.localName !== terbuka[tingkat].nama || asli.localName !== terbuka[tingkat].nama)
      throw new Error("Susunan dokumen tidak terbaca bertahap.");
    gabung(asli, salinan, terbuka, tingkat + 1, rentang);
    salinan.remove();
  }
  if (sumber instanceof DocumentFragment) return void tujuan.append(sumber);
  rentang.selectNodeContents(sumber);
  tujuan.append(rentang.extractContents());
}

// The start tags of the elements open where `potongan` begins: before it,
// they make it parse on its own as it sits in the whole.
export const tagTerbuka = (potongan) => potongan.terbuka.map((x) => x.awal).join("");

// Parses one piece and puts it where the previous one left off in `wadah`.
export function tuangPotongan(wadah, potongan, rentang = document.createRange()) {
  rentang.selectNodeContents(wadah);
  const salinan = tagTerbuka(potongan);
  try {
    gabung(wadah, rentang.createContextualFragment(salinan + potongan.html), potongan.terbuka, 0, rentang);
  } finally {
    // The caller may parse in `wadah` with the same range.
    rentang.selectNodeContents(wadah);
  }
}

// Gives the screen its turn: before any timer, so that a long composition
// is not slowed by the clamping of nested timers.
export function beriGiliran() {
  if (globalThis.scheduler?.yield) return globalThis.scheduler.yield();
  return new Promise((ok) => {
    const kanal = new MessageChannel();
    kanal.port1.onmessage = () => ok();
    kanal.port2.postMessage(null);
  });
}

// A printed part's elements and the pages laid out from them (300 MB for a
// part of a tender's schedule), and the composer's garbage of the composition
// before, stay let go of until the script engine next collects garbage, and
// nothing asked for that before the next part was laid out beside them: the
// page held two parts at once. A large buffer taken and dropped at once is
// what Chromium's engine weighs as memory pressing, and it collects; the
// buffer is never written, and Chromium takes no memory for it.
const BUFFER_DORONG_SAMPAH = 512 * 2 ** 20;
export function dorongKumpulkanSampah() {
  try {
    new ArrayBuffer(BUFFER_DORONG_SAMPAH);
  } catch {
    // No room for even the promise of it: the collection follows anyway.
  }
}

// ---------------------------------------------------------------- the worker

// The worker's answers in the order they come, one at a time, to one reader:
// a newer reader (the print starting while the preview still composes)
// takes over, and the one waiting before is answered "diganti" so that it
// ends instead of waiting for ever.
function kotakPesan(pekerja) {
  const antre = [];
  let menunggu = null;
  const terima = (m) => {
    if (!menunggu) return void antre.push(m);
    const ok = menunggu;
    menunggu = null;
    ok(m);
  };
  pekerja.onmessage = (e) => terima(e.data);
  pekerja.onerror = (e) => {
    e.preventDefault?.();
    terima({ jenis: "galat", pesan: e.message || "Penyusun dokumen berhenti." });
  };
  const berikut = () => {
    if (antre.length) return Promise.resolve(antre.shift());
    menunggu?.({ jenis: "diganti" });
    return new Promise((ok) => (menunggu = ok));
  };
  return { berikut, terima };
}

// A composer worker (cetak/pekerja.js); null when none can be started here.
// It reads the print data once and composes from it as often as asked, for
// as long as the screen that started it is open (`hentikan` ends it).
export function pekerjaCetak() {
  let w;
  try {
    w = new Worker(new URL("./pekerja.js", import.meta.url), { type: "module" });
  } catch {
    return null;
  }
  const { berikut, terima } = kotakPesan(w);
  // Whoever still waits for an answer is told, so that nothing waits on a
  // worker that is gone (and holds the preview it was composing).
  const hentikan = () => {
    w.terminate();
    terima({ jenis: "berhenti" });
  };
  return { w, berikut, putaran: 0, hentikan };
}

// Has the worker read the print data, from its JSON text (`sumber.teks`) or
// straight from the engine (`sumber.nama`, where a worker can call it): a
// tender's data is megabytes, and reading, parsing or even handing over
// that text on the screen's thread held input for the longest part of
// opening the screen. Answers what the screen itself reads of it (its
// settings and names).
export async function muatDiPekerja(p, sumber) {
  p.w.postMessage(sumber.teks !== undefined ? { jenis: "teks", teks: sumber.teks } : { jenis: "ambil", nama: sumber.nama });
  const m = await p.berikut();
  if (m.jenis !== "data") throw new Error(m.pesan ?? "Penyusun dokumen berhenti.");
  return m.ringan;
}

// A section as the worker sends it, cut into `potongan`: its whole markup
// (`html`) is joined only when something reads it (the print in parts).
function bagianBerpotongan(m, potongan) {
  const b = { ...m, potongan };
  let html = null;
  Object.defineProperty(b, "html", { get: () => (html ??= potongan.map((p) => p.html).join("")), enumerable: false });
  return b;
}

// The document's sections built by the worker from the data it read, in
// order, as an async iterable; `timpa` (the screen's settings) is laid over
// that data; with `rentang` only that part of the document (dalamRentang). `tugas.dibatalkan` ends it at its next section, and the worker
// drops the rest: answers of an earlier composition are told apart by
// their round and passed over.
export function bagianDariPekerja(p, timpa, tugas, rentang = null) {
  return {
    async *[Symbol.asyncIterator]() {
      const putaran = ++p.putaran;
      let selesai = false;
      try {
        p.w.postMessage({ jenis: "susun", putaran, timpa, rentang });
        // A long section's markup comes in several messages before its own.
        const awal = [];
        for (;;) {
          if (tugas.dibatalkan) return;
          const m = await p.berikut();
          if (tugas.dibatalkan) return;
          if (m.jenis === "berhenti" || m.jenis === "diganti") throw new Error("Penyusun dokumen berhenti.");
          if (m.putaran !== undefined && m.putaran !== putaran) continue;
          if (m.jenis === "galat") throw new Error(m.pesan);
          if (m.jenis === "selesai") {
            selesai = true;
            return;
          }
          if (m.jenis === "potongan") {
            awal.push(...m.potongan);
            continue;
          }
          yield bagianBerpotongan(m, awal.splice(0).concat(m.potongan));
        }
      } finally {
        if (!selesai) p.w.postMessage({ jenis: "batal", putaran });
      }
    },
  };
}
