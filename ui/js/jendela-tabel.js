// A large table in a scrolling box has only the rows (and, for a wide one,
// the columns) around the visible part in the page, with empty stand-ins of
// the same size for the runs left out: laying out and painting thousands of
// rows on every change costs far more than the change itself. These are the
// pieces the screens with such tables share; each screen keeps its own rows.

export function barisDariHtml(html) {
  const t = document.createElement("template");
  t.innerHTML = html;
  return t.content.firstElementChild;
}

// The first row whose bottom lies below `y`, by the rows' tops `atas` (one
// more entry than rows: the last is the bottom of the last row). Columns
// work alike, with their left edges.
export function indeksPada(atas, y) {
  let lo = 0;
  let hi = atas.length - 1;
  while (lo < hi) {
    const m = (lo + hi) >> 1;
    if (atas[m + 1] <= y) lo = m + 1;
    else hi = m;
  }
  return lo;
}

// The part [first, end) of the rows with tops `atas` to have in the page for
// a view from y0 to y1: the current window `kini` while the view stays at
// least `sisa` rows inside it, else the rows in view and `cadangan` rows
// beyond either edge. `biasa` is the height of an ordinary row.
export function rentangPandangan(atas, y0, y1, kini, { cadangan, sisa, biasa }) {
  const n = atas.length - 1;
  let awal = indeksPada(atas, Math.max(0, y0));
  const akhir = Math.min(n, indeksPada(atas, y1) + 1);
  // Scrolled past the end of a shorter table: the browser will pull the view
  // back onto its last rows.
  if (awal >= akhir) awal = Math.max(0, akhir - Math.ceil((y1 - y0) / biasa));
  if (kini && kini[1] <= n && kini[0] <= Math.max(0, awal - sisa) && kini[1] >= Math.min(n, akhir + sisa)) return kini;
  return [Math.max(0, awal - cadangan), Math.min(n, akhir + cadangan)];
}

// Makes the children of `badan` the rows `mau`, in order, moving none that
// stay (a row taken out and put back is laid out anew).
export function pasangBaris(badan, mau) {
  const tetap = new Set(mau);
  for (let kini = badan.firstElementChild; kini; ) {
    const berikut = kini.nextElementSibling;
    if (!tetap.has(kini)) kini.remove();
    kini = berikut;
  }
  // The row holding the cursor is never moved (a moved row loses it, and the
  // keys typed next go nowhere): the others are put around it.
  const aktif = document.activeElement;
  const j = aktif ? mau.findIndex((tr) => tr.contains(aktif)) : -1;
  const susun = (dari, sampai, kini) => {
    for (let k = dari; k < sampai; k++) {
      if (kini === mau[k]) kini = kini.nextElementSibling;
      else badan.insertBefore(mau[k], kini);
    }
  };
  if (j < 0) {
    susun(0, mau.length, badan.firstElementChild);
    return;
  }
  susun(0, j, badan.firstElementChild);
  susun(j + 1, mau.length, mau[j].nextElementSibling);
}

// `kerja` run once in the next frame however often this is called before it:
// scrolling fires many times a frame.
export function sekaliPerBingkai(kerja) {
  let tertunda = false;
  return () => {
    if (tertunda) return;
    tertunda = true;
    requestAnimationFrame(() => {
      tertunda = false;
      kerja();
    });
  };
}
