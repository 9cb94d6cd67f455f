// A preview too large for the page: a tender's document is millions of
// elements, and holding them all made every garbage collection of the
// screen's thread slow, long after the screen was left. Past a size its
// sections are kept as markup, cut into sheets between whole blocks (and
// between the rows of a long table), and a
// sheet is put into the page only while it is near the view; a sheet out of
// sight is emptied again, its box keeping the height it was drawn at, so
// that nothing below it moves.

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

// Sheets are put in groups of this many: a group far from the view is one box
// of the height its sheets take, its sheets neither styled, laid out nor
// watched. A tender's preview is over a thousand sheets, and watching each
// (and laying each out as an empty box) cost every jump a task of 150–300 ms.
const LEMBAR_PER_KELOMPOK = 16;
// The gap between two sheets (px, the preview's scale: cetak.css `.pratinjau`).
const JARAK_LEMBAR = 16;
const PX_PER_MM = 96 / 25.4;

// Answers the index of the first of `daftar` (in page order) for which
// `lewat` holds, `lewat` holding for all after it too (daftar.length: none).
function cariPertama(daftar, lewat) {
  let a = 0;
  let b = daftar.length;
  while (a < b) {
    const m = (a + b) >> 1;
    if (lewat(daftar[m])) b = m;
    else a = m + 1;
  }
  return a;
}

// The sheets of a preview in `wadah`, scrolled in `akar`; `tambah` takes a
// section ({ potongan, gambar }) while the preview is composed, `mulai`
// starts filling what comes into view, `henti` lets go of all of it. The
// first full sheet of a kind drawn gives the others of its kind about their
// height, so that the scroll bar tells the document's length.
// What the reader looks at stays put: a sheet filled above the view (its
// height the estimate's until then) scrolls the view by what it grew.
export function pratinjauTertunda(wadah, akar) {
  const lembar = new Map(); // box → { potongan, gambar, karakter, jenis, ls, tinggi, rasioAwal }
  const kelompok = []; // { el, lembar: [box], buka }, in page order
  const dariEl = new Map(); // group's box → group
  const rasio = new Map(); // kind of document (its section) → height per character
  const antre = new Set();
  const terlihat = new Set(); // boxes in the view itself: filled first
  const belumDiukur = new Set(); // filled boxes not measured yet
  const pengamat = [];
  let bekerja = false;
  let berhenti = false;
  let jangkar = null; // { el, atas }: the box at the top of the view and its offset from it
  let gulirTerakhir = 0;
  let jagaNanti = 0;
  let perkiraanNanti = 0;
  const rentang = document.createRange();
  const gaya = document.documentElement.style;
  const kw = Number(gaya.getPropertyValue("--kw")) || 210;
  const kh = Number(gaya.getPropertyValue("--kh")) || 297;
  wadah.classList.add("berlembar");

  const perkiraan = (l) => Math.round(l.karakter * (rasio.get(l.jenis) ?? l.rasioAwal));
  // A box waiting for its sheet carries data-tunda.
  const terisi = (kotak) => !("tunda" in kotak.dataset);
  // The box's height in its own scale: as drawn once measured, else the
  // estimate, no less than a page where the sheet is not cut from the next.
  function tinggiLembar(kotak) {
    const l = lembar.get(kotak);
    if (l.tinggi) return l.tinggi;
    const d = kotak.dataset;
    const minimum = "lanjut" in d || "bersambung" in d ? 0 : (l.ls ? kw : kh) * PX_PER_MM;
    return Math.max(perkiraan(l), minimum);
  }
  const tinggiTunggu = (kotak) => (kotak.style.height = `${tinggiLembar(kotak)}px`);
  // A closed group's height in the preview's scale: its sheets' (a sheet
  // across the paper is zoomed to the upright's width), the gaps between
  // them, less the gap a cut table's sheet draws back.
  function tinggiKelompok(k) {
    const skala = Number(gaya.getPropertyValue("--rasio")) || kw / kh;
    let t = JARAK_LEMBAR * (k.lembar.length - 1);
    for (const kotak of k.lembar) {
      t += tinggiLembar(kotak) * (lembar.get(kotak).ls ? skala : 1);
      if ("lanjut" in kotak.dataset) t -= JARAK_LEMBAR;
    }
    return t;
  }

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
      const ls = kotak.classList.contains("ls");
      let k = kelompok.at(-1);
      if (!k || k.lembar.length >= LEMBAR_PER_KELOMPOK) {
        const el = document.createElement("div");
        el.className = "kelompok-lembar";
        el.dataset.tutup = "";
        k = { el, lembar: [], buka: false };
        kelompok.push(k);
        dariEl.set(el, k);
        wadah.append(el);
      }
      lembar.set(kotak, {
        potongan: p.potongan, gambar: b.gambar, karakter: p.karakter, jenis: kotak.dataset.bagian ?? "", ls, tinggi: 0,
        rasioAwal: ls ? TINGGI_PER_KARAKTER_AWAL_MELINTANG : TINGGI_PER_KARAKTER_AWAL,
      });
      k.lembar.push(kotak);
      k.el.append(kotak);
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
    kotak.style.height = "";
    if (!l.tinggi) belumDiukur.add(kotak);
  }

  function kosongkan(kotak) {
    if (!lembar.has(kotak) || !terisi(kotak)) return;
    kotak.replaceChildren();
    kotak.dataset.tunda = "";
    belumDiukur.delete(kotak);
    tinggiTunggu(kotak);
  }

  // Filled sheets as drawn (the layout is fresh here): each keeps its
  // height, and the first full sheet of a kind gives the kind's height per
  // character, after which the sheets of that kind not drawn yet follow.
  function ukurTerisi() {
    let baru = false;
    for (const kotak of belumDiukur) {
      const l = lembar.get(kotak);
      l.tinggi = kotak.offsetHeight;
      if (l.karakter < PANJANG_LEMBAR * CONTOH_MIN || rasio.has(l.jenis)) continue;
      rasio.set(l.jenis, l.tinggi / l.karakter);
      baru = true;
    }
    belumDiukur.clear();
    // In the next frame: sizes changed while sizes are being told are told late.
    if (baru && !perkiraanNanti) perkiraanNanti = requestAnimationFrame(perbaruiPerkiraan);
  }

  function perbaruiPerkiraan() {
    perkiraanNanti = 0;
    if (berhenti) return;
    for (const k of kelompok) {
      if (!k.buka) k.el.style.height = `${tinggiKelompok(k)}px`;
      else for (const kotak of k.lembar) if (!terisi(kotak) && !lembar.get(kotak).tinggi) tinggiTunggu(kotak);
    }
  }

  const atasDiAkar = (el) => el.getBoundingClientRect().top - akar.getBoundingClientRect().top;

  // The first box that starts in the view (or below it): a sheet where its
  // group is open, else the group. A sheet across the top of the view is
  // not: filled, it grows below, and what follows it is what must stay.
  function pilihJangkar() {
    const atas = akar.getBoundingClientRect().top;
    const mulaiDiPandangan = (el) => el.getBoundingClientRect().top >= atas - 0.5;
    jangkar = null;
    for (let i = cariPertama(kelompok, (k) => k.el.getBoundingClientRect().bottom > atas); i < kelompok.length && !jangkar; i++) {
      const k = kelompok[i];
      const el = k.buka ? k.lembar[cariPertama(k.lembar, mulaiDiPandangan)] : mulaiDiPandangan(k.el) && k.el;
      if (el) jangkar = { el, atas: el.getBoundingClientRect().top - atas };
    }
    gulirTerakhir = akar.scrollTop;
  }

  // Once the layout has changed: the view is scrolled by what moved the box
  // at its top (sheets above it filled or emptied, estimates corrected), and
  // the box at its top is read again.
  function jaga() {
    jagaNanti = 0;
    if (berhenti) return;
    ukurTerisi();
    // A scroll not yet reported (its event comes after the size observer on
    // a busy page) is the reader's, not a shift to undo.
    ikutiGulir();
    if (jangkar?.el.isConnected) {
      const geser = atasDiAkar(jangkar.el) - jangkar.atas;
      if (Math.abs(geser) >= 0.5) akar.scrollTop += geser;
    }
    pilihJangkar();
  }

  // A scroll moves the box at the top by what it scrolled; which box is
  // there now is read in the next frame.
  function ikutiGulir() {
    const st = akar.scrollTop;
    if (jangkar) jangkar.atas -= st - gulirTerakhir;
    gulirTerakhir = st;
  }

  function digulir() {
    ikutiGulir();
    if (!jagaNanti && !berhenti) jagaNanti = requestAnimationFrame(jaga);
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

  // A group near the view is opened: its sheets are laid out (as boxes of
  // their height until filled) and watched.
  // Answers whether it opened the group.
  function buka(k, [lihat, isiDekat]) {
    if (k.buka) return false;
    k.buka = true;
    delete k.el.dataset.tutup;
    k.el.style.height = "";
    for (const kotak of k.lembar) {
      // Estimates corrected while the group was closed reach its boxes now.
      if (!terisi(kotak)) tinggiTunggu(kotak);
      isiDekat.observe(kotak);
      lihat.observe(kotak);
    }
    return true;
  }

  // A group gone far from the view gives its sheets back and is one box again.
  function tutup(k, [lihat, isiDekat]) {
    if (!k.buka) return;
    k.buka = false;
    for (const kotak of k.lembar) {
      isiDekat.unobserve(kotak);
      lihat.unobserve(kotak);
      antre.delete(kotak);
      terlihat.delete(kotak);
      kosongkan(kotak);
    }
    k.el.style.height = `${tinggiKelompok(k)}px`;
    k.el.dataset.tutup = "";
  }

  function mulai() {
    if (berhenti || pengamat.length) return;
    for (const k of kelompok) {
      k.el.style.height = `${tinggiKelompok(k)}px`;
      for (const kotak of k.lembar) tinggiTunggu(kotak);
    }
    // Told first: what is in view is known before the first box is chosen.
    const lihat = new IntersectionObserver(
      (entri) => {
        for (const e of entri) {
          if (e.isIntersecting) terlihat.add(e.target);
          else terlihat.delete(e.target);
        }
      },
      { root: akar },
    );
    const isiDekat = new IntersectionObserver(
      (entri) => {
        for (const e of entri) {
          if (e.isIntersecting) {
            antre.add(e.target);
            continue;
          }
          antre.delete(e.target);
          // A box taken out of the page (the preview let go of) is left as it is.
          if (e.target.isConnected) kosongkan(e.target);
        }
        kerjakan();
      },
      { root: akar, rootMargin: `${JARAK_ISI} 0px` },
    );
    const lembarNya = [lihat, isiDekat];
    const dekat = new IntersectionObserver(
      (entri) => {
        let dibuka = false;
        for (const e of entri) {
          const k = dariEl.get(e.target);
          if (e.isIntersecting) dibuka = buka(k, lembarNya) || dibuka;
          // A group taken out of the page (the preview let go of) is left as it is.
          else if (e.target.isConnected) tutup(k, lembarNya);
        }
        // A group opened across the top of the view was no anchor (its sheets
        // were not laid out), the one below it was: the view is put back now
        // and the sheet at its top taken instead, before that sheet fills and
        // pushes the one below (and the view with it) down by its growth.
        if (dibuka) jaga();
      },
      { root: akar, rootMargin: `${JARAK_ISI} 0px` },
    );
    const ukuran = new ResizeObserver(jaga);
    for (const k of kelompok) {
      dekat.observe(k.el);
      ukuran.observe(k.el);
    }
    pengamat.push(lihat, isiDekat, dekat, ukuran);
    akar.addEventListener("scroll", digulir, { passive: true });
    pilihJangkar();
  }

  function henti() {
    berhenti = true;
    for (const p of pengamat) p.disconnect();
    akar.removeEventListener("scroll", digulir);
    cancelAnimationFrame(jagaNanti);
    cancelAnimationFrame(perkiraanNanti);
    antre.clear();
    terlihat.clear();
    belumDiukur.clear();
    jangkar = null;
  }

  return { tambah, mulai, henti };
}
