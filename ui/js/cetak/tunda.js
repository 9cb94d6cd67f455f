// A preview too large for the page: a tender's document is millions of
// elements, and holding them all made every garbage collection of the
// screen's thread slow, long after the screen was left. Past a size its
// sections are kept as markup, cut into sheets between whole blocks (and
// between the rows of a long table), and a
// sheet is put into the page only while it is near the view; a sheet out of
// sight is emptied again, its box keeping the height it was drawn at
// (content-visibility remembers it), so that nothing below it moves.

import { beriGiliran, tagTerbuka, PANJANG_LEMBAR } from "./susun.js";
import { pasangGambar } from "./bantu.js";

// How near the view (share of its height, above and below) a sheet is filled.
const JARAK_ISI = "150%";
// Height of a sheet not yet drawn, per character of its markup, until one of
// its kind was (px in the sheet's own scale): what the tables of a 600-item
// building estimate take, 0,19–0,28 upright; the schedule, wide and across
// the paper, far less. Measuring a sheet before it is scrolled to would mean
// laying it out, 50–120 ms each.
const TINGGI_PER_KARAKTER_AWAL = 0.24;
const TINGGI_PER_KARAKTER_AWAL_MELINTANG = 0.08;
// A sheet this share of a full one or more tells its kind's height per
// character (a short one is a page tall whatever it holds).
const CONTOH_MIN = 0.5;

// The sheets of one section from its pieces (potongHtml marks where each
// starts, between two of the section's own blocks): each is the section's
// opening tag and whole blocks, so that it is parsed on its own as printed.
// A long table laid out fixed is cut too, between rows, once a sheet is
// full: one table of a tender's schedule is twenty thousand elements, whose
// layout alone held the screen for half a second. Its next sheet opens the
// table again with the same columns (no header: it reads on from the sheet
// above) and says so (`lanjut`).
// A sheet is kept as its pieces ({ potongan, karakter, lanjut }): joining a
// tender's twenty megabytes of schedule at once held the screen.
export function* lembarBagian(potongan) {
  let l = null;
  let kolom = null; // the columns of the fixed table open at the current piece
  for (const p of potongan) {
    const dalamTabel = kolom && p.terbuka.at(-1)?.nama === "tbody" && p.terbuka.at(-2)?.nama === "table";
    if (!l || (p.lembarBaru && l.potongan.length) || (dalamTabel && l.karakter >= PANJANG_LEMBAR)) {
      if (l) yield l;
      const lanjut = !p.lembarBaru && !!l && dalamTabel;
      l = { potongan: [lanjut ? tagTerbukaDenganKolom(p, kolom) : tagTerbuka(p)], karakter: 0, lanjut };
    }
    l.potongan.push(p.html);
    l.karakter += p.html.length;
    kolom = kolomTabelTerakhir(p.html) ?? kolom;
  }
  if (l) yield l;
}

// The columns of the last table `html` opens, when it is laid out fixed
// (its column widths given); "" when the table has none, null when no table opens.
function kolomTabelTerakhir(html) {
  const i = html.lastIndexOf("<table");
  if (i < 0) return null;
  const buka = html.indexOf(">", i) + 1;
  if (!html.startsWith("<colgroup>", buka)) return "";
  const akhir = html.indexOf("</colgroup>", buka);
  return akhir < 0 ? "" : html.slice(buka, akhir + "</colgroup>".length);
}

const tagTerbukaDenganKolom = (p, kolom) => p.terbuka.map((x) => (x.nama === "table" ? x.awal + kolom : x.awal)).join("");
const htmlLembar = (l) => l.potongan.join("");

// Once the next frame has been drawn (what was put in before it, laid out in it).
const bingkaiBerikut = () => new Promise((ok) => requestAnimationFrame(() => beriGiliran().then(ok)));

// The sheets of a preview in `wadah`, scrolled in `akar`; `tambah` takes a
// section ({ potongan, gambar }) while the preview is composed, `mulai`
// starts filling what comes into view, `henti` lets go of all of it. The
// first full sheet of a kind drawn gives the others of its kind about their
// height, so that the scroll bar tells the document's length.
export function pratinjauTertunda(wadah, akar) {
  const lembar = new Map(); // box → { potongan, gambar, karakter, jenis, tinggi, rasioAwal }
  const rasio = new Map(); // kind of document (its section) → height per character
  const antre = new Set();
  const terlihat = new Set(); // boxes in the view itself: filled first
  let pengamat = null;
  let pengamatLihat = null;
  let bekerja = false;
  let berhenti = false;
  const rentang = document.createRange();

  const perkiraan = (l) => Math.round(l.karakter * (rasio.get(l.jenis) ?? l.rasioAwal));
  const tinggiKotak = (kotak, tinggi) => (kotak.style.containIntrinsicHeight = `auto ${tinggi}px`);
  // A box waiting for its sheet carries data-tunda.
  const terisi = (kotak) => !("tunda" in kotak.dataset);

  // `giliran` gives the screen its turn between sheets.
  async function tambah(b, giliran) {
    let sebelumnya = null;
    for (const p of lembarBagian(b.potongan)) {
      const awal = p.potongan[0] || p.potongan[1];
      const t = document.createElement("template");
      t.innerHTML = awal.slice(0, awal.indexOf(">") + 1);
      const kotak = t.content.firstElementChild;
      if (!kotak) continue;
      kotak.dataset.tunda = "";
      // A table cut between two sheets reads as one: no margin between them.
      if (p.lanjut && sebelumnya) {
        kotak.dataset.lanjut = "";
        sebelumnya.dataset.bersambung = "";
      }
      sebelumnya = kotak;
      const l = {
        potongan: p.potongan, gambar: b.gambar, karakter: p.karakter, jenis: kotak.dataset.bagian ?? "", tinggi: 0,
        rasioAwal: kotak.classList.contains("ls") ? TINGGI_PER_KARAKTER_AWAL_MELINTANG : TINGGI_PER_KARAKTER_AWAL,
      };
      tinggiKotak(kotak, perkiraan(l));
      lembar.set(kotak, l);
      wadah.append(kotak);
      await giliran();
    }
  }

  function isi(kotak) {
    const l = lembar.get(kotak);
    if (!l || terisi(kotak) || !kotak.isConnected) return;
    const salinan = rentang.createContextualFragment(htmlLembar(l)).firstElementChild;
    rentang.selectNodeContents(salinan);
    kotak.append(rentang.extractContents());
    pasangGambar(kotak, l.gambar);
    delete kotak.dataset.tunda;
    // Measured once drawn: only a sheet in view is (one further off keeps its estimate).
    requestAnimationFrame(() => {
      if (!terisi(kotak) || l.tinggi || !kotak.isConnected) return;
      const k = kotak.getBoundingClientRect();
      const a = akar.getBoundingClientRect();
      if (k.bottom > a.top && k.top < a.bottom) ukur(kotak);
    });
  }

  function kosongkan(kotak) {
    if (!lembar.has(kotak) || !terisi(kotak)) return;
    kotak.replaceChildren();
    kotak.dataset.tunda = "";
  }

  // The sheet's height as drawn, kept as its own and, for a full sheet, as
  // its kind's: the sheets of that kind not measured yet follow.
  function ukur(kotak) {
    const l = lembar.get(kotak);
    l.tinggi = kotak.offsetHeight;
    tinggiKotak(kotak, l.tinggi);
    if (l.karakter < PANJANG_LEMBAR * CONTOH_MIN || rasio.has(l.jenis)) return;
    rasio.set(l.jenis, l.tinggi / l.karakter);
    for (const [k, x] of lembar) if (x.jenis === l.jenis && !x.tinggi) tinggiKotak(k, perkiraan(x));
  }

  // The next box to fill: one in view before one only near it.
  function berikutnya() {
    for (const k of terlihat) if (antre.has(k)) return k;
    const [k] = antre;
    return k;
  }

  // Sheets coming near the view are filled, those in view first, each in
  // its own frame: filled in one, the sheets of a view landed on (a jump
  // down the scroll bar) were laid out in one task of most of a second.
  async function kerjakan() {
    if (bekerja) return;
    bekerja = true;
    try {
      while (antre.size && !berhenti) {
        const kotak = berikutnya();
        antre.delete(kotak);
        isi(kotak);
        await bingkaiBerikut();
      }
    } finally {
      bekerja = false;
    }
  }

  function mulai() {
    if (berhenti || pengamat) return;
    // Told first: what is in view is known before the first box is chosen.
    pengamatLihat = new IntersectionObserver(
      (entri) => {
        for (const e of entri) {
          if (e.isIntersecting) terlihat.add(e.target);
          else terlihat.delete(e.target);
        }
      },
      { root: akar },
    );
    pengamat = new IntersectionObserver(
      (entri) => {
        for (const e of entri) {
          if (e.isIntersecting) {
            antre.add(e.target);
            continue;
          }
          antre.delete(e.target);
          // A box taken out of the page (the print borrowing it) keeps its sheet.
          if (e.target.isConnected) kosongkan(e.target);
        }
        kerjakan();
      },
      { root: akar, rootMargin: `${JARAK_ISI} 0px` },
    );
    for (const kotak of lembar.keys()) {
      pengamat.observe(kotak);
      pengamatLihat.observe(kotak);
    }
  }

  function henti() {
    berhenti = true;
    pengamat?.disconnect();
    pengamatLihat?.disconnect();
    antre.clear();
    terlihat.clear();
  }

  return { tambah, mulai, henti };
}
