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

// Cuts `html` into pieces, each with the start tags open where it begins;
// lazily, so that scanning a long section is spread over the slices too.
// Besides between blocks, a cut may fall between the rows of a table body.
export function* potongHtml(html, panjang = PANJANG_POTONGAN) {
  const terbuka = []; // [{nama, awal}] of the elements open at the current position
  let utuh = 0; // how many of them forbid a cut
  let awalPotongan = 0;
  let bukaAwal = [];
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
    if (akhir - awalPotongan < panjang || akhir >= html.length) continue;
    const antarBaris = nama === "tr" && utuh === 2 && terbuka.at(-1)?.nama === "tbody" && terbuka.at(-2)?.nama === "table";
    if (utuh !== 0 && !antarBaris) continue;
    yield { html: html.slice(awalPotongan, akhir), terbuka: bukaAwal };
    awalPotongan = akhir;
    bukaAwal = terbuka.slice();
  }
  if (awalPotongan < html.length || awalPotongan === 0) yield { html: html.slice(awalPotongan), terbuka: bukaAwal };
}

// Joins the parsed copy `sumber` of the open elements onto the real ones:
// the open element at each level is the last element child of the level above.
function gabung(tujuan, sumber, terbuka, tingkat) {
  if (tingkat < terbuka.length) {
    const salinan = sumber.firstChild;
    const asli = tujuan.lastElementChild;
    if (!salinan || !asli || salinan.localName !== terbuka[tingkat].nama || asli.localName !== terbuka[tingkat].nama)
      throw new Error("Susunan dokumen tidak terbaca bertahap.");
    gabung(asli, salinan, terbuka, tingkat + 1);
    salinan.remove();
  }
  tujuan.append(...sumber.childNodes);
}

// Parses one piece and puts it where the previous one left off in `wadah`.
export function tuangPotongan(wadah, potongan, rentang = document.createRange()) {
  rentang.selectNodeContents(wadah);
  const salinan = potongan.terbuka.map((x) => x.awal).join("");
  gabung(wadah, rentang.createContextualFragment(salinan + potongan.html), potongan.terbuka, 0);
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

// ---------------------------------------------------------------- the worker

// A part of the print data goes to the worker in one message when it holds
// at most this many values; larger parts are split, keys and rows in order.
const NILAI_PER_PESAN = 4000;

// The number of values in `x`, counted no further than past `batas`.
function banyakNilai(x, batas) {
  let n = 0;
  const tumpuk = [x];
  while (tumpuk.length && n <= batas) {
    const v = tumpuk.pop();
    n++;
    if (v && typeof v === "object") for (const k in v) tumpuk.push(v[k]);
  }
  return n;
}

// Sends `nilai` to the worker a part at a time, calling `giliran` between
// parts: copying the whole print data of a tender in one message would hold
// the screen as long as building it did.
async function kirimNilai(kirim, jalur, nilai, giliran) {
  if (!nilai || typeof nilai !== "object" || banyakNilai(nilai, NILAI_PER_PESAN) <= NILAI_PER_PESAN) {
    kirim({ jenis: "isi", jalur, nilai });
    return;
  }
  const daftar = Array.isArray(nilai);
  kirim({ jenis: "isi", jalur, nilai: daftar ? [] : {} });
  let kumpul = daftar ? [] : {};
  let n = 0;
  const kirimKumpul = async () => {
    if (n) kirim({ jenis: daftar ? "tambah" : "gabung", jalur, nilai: kumpul });
    kumpul = daftar ? [] : {};
    n = 0;
    await giliran();
  };
  for (const [k, v] of Object.entries(nilai)) {
    const m = banyakNilai(v, NILAI_PER_PESAN);
    if (m > NILAI_PER_PESAN) {
      await kirimKumpul();
      if (daftar) kirim({ jenis: "tambah", jalur, nilai: [null] });
      await kirimNilai(kirim, [...jalur, daftar ? Number(k) : k], v, giliran);
      continue;
    }
    if (n + m > NILAI_PER_PESAN) await kirimKumpul();
    if (daftar) kumpul.push(v);
    else kumpul[k] = v;
    n += m;
  }
  await kirimKumpul();
}

// The document's sections built by a worker, in order, as an async
// iterable; null when no worker can be started here. `tugas.dibatalkan`
// ends it at its next section.
export function bagianDariPekerja(data, tugas, giliran) {
  let pekerja;
  try {
    pekerja = new Worker(new URL("./pekerja.js", import.meta.url), { type: "module" });
  } catch {
    return null;
  }
  const antre = [];
  let bangun = null;
  const terima = (m) => {
    antre.push(m);
    bangun?.();
  };
  pekerja.onmessage = (e) => terima(e.data);
  pekerja.onerror = (e) => {
    e.preventDefault?.();
    terima({ jenis: "galat", pesan: e.message || "Penyusun dokumen berhenti." });
  };
  return {
    async *[Symbol.asyncIterator]() {
      try {
        await kirimNilai((m) => pekerja.postMessage(m), [], data, giliran);
        pekerja.postMessage({ jenis: "susun" });
        for (;;) {
          if (tugas.dibatalkan) return;
          if (!antre.length) await new Promise((ok) => (bangun = ok));
          bangun = null;
          const m = antre.shift();
          if (m.jenis === "selesai") return;
          if (m.jenis === "galat") throw new Error(m.pesan);
          yield m;
        }
      } finally {
        pekerja.terminate();
      }
    },
  };
}
