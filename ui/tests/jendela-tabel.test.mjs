// The row window of the large tables (no browser needed): which rows are in
// the page for a view, and when the window moves.
import { test } from "node:test";
import assert from "node:assert/strict";
import { rentangPandangan } from "../js/jendela-tabel.js";

// 1.000 rows of 10 px: row i spans [10 i, 10 i + 10).
const ATAS = Float64Array.from({ length: 1001 }, (_, i) => i * 10);
const OPSI = { cadangan: 4, depan: 24, sisa: 3, biasa: 10 };

test("the window keeps still while the view stays inside it, and reaches ahead of a view moving on", () => {
  const kasus = [
    // [view from y0 to y1, window now, expected window, why]
    [[0, 100], null, [0, 15], "first draw: the view and the spare rows on either side"],
    [[500, 600], null, [46, 65], "first draw further down"],
    [[200, 300], [10, 40], [10, 40], "view well inside: nothing moves"],
    [[300, 400], [10, 40], [26, 65], "down to the bottom edge: far ahead, few behind"],
    [[250, 350], [25, 60], [1, 40], "up to the top edge: far ahead above, few below"],
    [[5000, 5100], [10, 40], [496, 535], "jumped down: moves on downwards"],
    [[5000, 5100], [600, 700], [476, 515], "jumped up: moves on upwards"],
    [[9950, 10100], [900, 1000], [900, 1000], "past the end: the last rows stay"],
  ];
  for (const [[y0, y1], kini, harap, sebab] of kasus)
    assert.deepEqual(rentangPandangan(ATAS, y0, y1, kini, OPSI), harap, sebab);
});

test("without `depan` the window moves with the same spare rows on either side, as before", () => {
  assert.deepEqual(rentangPandangan(ATAS, 300, 400, [10, 40], { cadangan: 4, sisa: 3, biasa: 10 }), [26, 45]);
});
