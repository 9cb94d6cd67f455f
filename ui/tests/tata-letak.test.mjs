// The screens on the common estimator's laptop (1366×768) and on a full HD
// screen, against the real engine and a template project of each edition:
// no text cut off without an ellipsis and a way to read it whole, no two
// labels over each other, no sideways scrolling except in a table that shows
// it has more to the right. Also: the ribbon keeps its tab when a screen's
// own tabs are clicked, and codes are listed by their numbers.
//
// TATA_LETAK_GAMBAR=<folder> saves screenshots of the main screens at
// 1366×768 there, to look at.
import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { mkdir } from "node:fs/promises";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { siapkan, mesin, proyekBaru, pita } from "./bantu.mjs";
import { bandingKode } from "../js/util.js";

const LAPTOP = { width: 1366, height: 768 };
const FULL_HD = { width: 1920, height: 1080 };
const FOLDER_GAMBAR = process.env.TATA_LETAK_GAMBAR;
const TANGGAL_MULAI = "2027-02-01";
const DATA_IFC = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../../inti/tests/data/ifc");

let uji;
before(async () => {
  uji = await siapkan();
});
after(async () => {
  await uji?.tutup();
});

// Runs in the page: every layout fault inside `akar`, as readable texts.
function periksaTataLetak(akar) {
  const masalah = [];
  const W = window.innerWidth;
  const H = window.innerHeight;
  const jalur = (el) => {
    const bagian = [];
    for (let e = el; e && e !== document.body && bagian.length < 4; e = e.parentElement) {
      let s = e.tagName.toLowerCase();
      if (e.id) s += "#" + e.id;
      else if (typeof e.className === "string" && e.className.trim()) s += "." + e.className.trim().split(/\s+/).join(".");
      bagian.unshift(s);
    }
    return bagian.join(" > ");
  };
  const potong = (t) => (t.length > 60 ? t.slice(0, 59) + "…" : t);
  const tersembunyi = (v) => v === "hidden" || v === "clip";
  const bergulir = (v) => v === "auto" || v === "scroll";
  const adaJudul = (el) => Boolean(el.closest("[title]")?.getAttribute("title")?.trim());
  const isianTeks = (el) => el instanceof HTMLInputElement && /^(text|search|)$/.test(el.type) || el instanceof HTMLTextAreaElement;

  // The part of an element on screen: its box cut by every ancestor that
  // hides or scrolls its overflow, and by the window.
  const potongan = new Map();
  const kotakTampak = (el) => {
    let r = el.getBoundingClientRect();
    let kiri = Math.max(0, r.left), atas = Math.max(0, r.top), kanan = Math.min(W, r.right), bawah = Math.min(H, r.bottom);
    for (let e = el.parentElement; e && e !== document.documentElement; e = e.parentElement) {
      let c = potongan.get(e);
      if (c === undefined) {
        const g = getComputedStyle(e);
        c = g.overflowX !== "visible" || g.overflowY !== "visible" ? e.getBoundingClientRect() : null;
        potongan.set(e, c);
      }
      if (!c) continue;
      kiri = Math.max(kiri, c.left);
      atas = Math.max(atas, c.top);
      kanan = Math.min(kanan, c.right);
      bawah = Math.min(bawah, c.bottom);
    }
    return kanan - kiri > 0.5 && bawah - atas > 0.5 ? { kiri, atas, kanan, bawah } : null;
  };

  const label = [];
  for (const el of akar.querySelectorAll("*")) {
    const svg = el instanceof SVGElement;
    if (svg && el.tagName !== "text") continue;
    const g = getComputedStyle(el);
    if (g.display === "none" || g.visibility === "hidden" || Number(g.opacity) === 0) continue;
    const tampak = kotakTampak(el);
    if (!tampak) continue;
    const teks = svg ? [...el.childNodes].filter((n) => n.nodeType === Node.TEXT_NODE).map((n) => n.textContent).join("").trim()
      : isianTeks(el) ? el.value.trim()
      : el instanceof HTMLSelectElement ? (el.selectedOptions[0]?.textContent ?? "").trim()
      : [...el.childNodes].filter((n) => n.nodeType === Node.TEXT_NODE).map((n) => n.textContent).join(" ").trim();

    if (!svg) {
      // Sideways scrolling only where the box shows that more lies beside.
      if (bergulir(g.overflowX) && !isianTeks(el) && el.scrollWidth > el.clientWidth + 1) {
        const lebihKanan = el.scrollLeft + el.clientWidth < el.scrollWidth - 1;
        if (!el.classList.contains("gulir-x") || (lebihKanan && !el.hasAttribute("data-lebih")))
          masalah.push(`gulir ke samping tanpa tanda: ${jalur(el)} (${el.scrollWidth} > ${el.clientWidth})`);
      }
      const isiTeks = teks || (!isianTeks(el) && !(el instanceof HTMLSelectElement) && el.textContent.trim());
      const elipsis = g.textOverflow === "ellipsis" || (g.webkitLineClamp && g.webkitLineClamp !== "none");
      const bisaDibaca = elipsis && adaJudul(el);
      // The width a text needs in the element's font, for what the page does not measure itself.
      const lebarTeks = (t) => {
        const c = (periksaTataLetak.kanvas ??= document.createElement("canvas")).getContext("2d");
        c.font = `${g.fontStyle} ${g.fontWeight} ${g.fontSize} ${g.fontFamily}`;
        return c.measureText(t).width;
      };
      const ruangIsi = el.clientWidth - parseFloat(g.paddingLeft) - parseFloat(g.paddingRight);
      // A hint in an empty field is read as well as a value.
      if (el instanceof HTMLInputElement && !el.value && el.placeholder && !bisaDibaca && lebarTeks(el.placeholder) > ruangIsi + 1)
        masalah.push(`petunjuk terpotong: ${jalur(el)} "${potong(el.placeholder)}"`);
      if (isiTeks && !bisaDibaca) {
        let terpotong = false;
        if (el instanceof HTMLSelectElement) {
          const PANAH = 18;
          terpotong = lebarTeks(teks) > ruangIsi - PANAH + 1;
        } else if (isianTeks(el) || tersembunyi(g.overflowX)) {
          terpotong = el.scrollWidth > el.clientWidth + 1;
        }
        if (!terpotong && !isianTeks(el) && tersembunyi(g.overflowY)) terpotong = el.scrollHeight > el.clientHeight + 1;
        if (terpotong) masalah.push(`teks terpotong: ${jalur(el)} "${potong(teks || el.textContent.trim())}"`);
      }
    }

    // Labels: the text a user reads, where it really is on screen.
    if (!teks) continue;
    let r;
    if (svg || isianTeks(el) || el instanceof HTMLSelectElement) r = el.getBoundingClientRect();
    else {
      const rentang = document.createRange();
      let kotak = null;
      for (const n of el.childNodes) {
        if (n.nodeType !== Node.TEXT_NODE || !n.textContent.trim()) continue;
        rentang.selectNodeContents(n);
        for (const k of rentang.getClientRects()) {
          if (k.width < 0.5) continue;
          kotak = kotak
            ? { left: Math.min(kotak.left, k.left), top: Math.min(kotak.top, k.top), right: Math.max(kotak.right, k.right), bottom: Math.max(kotak.bottom, k.bottom) }
            : { left: k.left, top: k.top, right: k.right, bottom: k.bottom };
        }
      }
      if (!kotak) continue;
      r = kotak;
      // A name in a table broken over many lines is as hard to read as a cut one.
      const BARIS_MAKS = 3;
      const tinggiBaris = parseFloat(getComputedStyle(el).lineHeight) || 18;
      if (el.closest("td, th") && (r.bottom - r.top) / tinggiBaris > BARIS_MAKS + 0.5)
        masalah.push(`teks terlipat lebih dari ${BARIS_MAKS} baris: ${jalur(el)} "${potong(teks)}"`);
    }
    const kiri = Math.max(r.left, tampak.kiri), kanan = Math.min(r.right, tampak.kanan);
    const atas = Math.max(r.top, tampak.atas), bawah = Math.min(r.bottom, tampak.bawah);
    if (kanan - kiri > 0.5 && bawah - atas > 0.5) label.push({ el, teks, kiri, kanan, atas, bawah });
  }

  // Two labels over each other (more than a sliver, so touching lines of a
  // paragraph do not count); a label inside another's element is part of it.
  const TOLERANSI = 3;
  label.sort((a, b) => a.kiri - b.kiri);
  for (let i = 0; i < label.length; i++) {
    const a = label[i];
    for (let j = i + 1; j < label.length && label[j].kiri < a.kanan - TOLERANSI; j++) {
      const b = label[j];
      const lebar = Math.min(a.kanan, b.kanan) - b.kiri;
      const tinggi = Math.min(a.bawah, b.bawah) - Math.max(a.atas, b.atas);
      if (lebar <= TOLERANSI || tinggi <= TOLERANSI) continue;
      if (a.el.contains(b.el) || b.el.contains(a.el)) continue;
      masalah.push(`label bertumpuk: "${potong(a.teks)}" (${jalur(a.el)}) dan "${potong(b.teks)}" (${jalur(b.el)})`);
    }
  }
  return masalah;
}

// Waits until every operation the page sent has been answered and nothing
// new was sent for a while, then for two frames.
const JEDA_TENANG_MS = 80;
async function tenang(page) {
  let terakhir = -1;
  for (let i = 0; i < 120; i++) {
    const belum = page.log.some((x) => !x.dijawab);
    if (!belum && page.log.length === terakhir) break;
    terakhir = belum ? -1 : page.log.length;
    await page.waitForTimeout(JEDA_TENANG_MS);
  }
  await bingkai(page);
}

const bingkai = (page) => page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));

// The faults of `akar` at both sizes, the part below the fold included: its
// scrolling box is stepped down a screen at a time.
async function periksa(page, akar, nama) {
  const gulir = akar === ".modal" ? ".modal .modal-isi" : "#layar";
  const hasil = {};
  for (const ukuran of [LAPTOP, FULL_HD]) {
    await page.setViewportSize(ukuran);
    await bingkai(page);
    const m = new Set();
    for (let y = 0; ; ) {
      await page.$eval(gulir, (el, y) => (el.scrollTop = y), y);
      await bingkai(page);
      for (const x of await page.$eval(akar, periksaTataLetak)) m.add(x);
      const { atas, tinggi, penuh } = await page.$eval(gulir, (el) => ({ atas: el.scrollTop, tinggi: el.clientHeight, penuh: el.scrollHeight }));
      if (atas + tinggi >= penuh - 1 || tinggi <= 0) break;
      y = atas + tinggi;
    }
    await page.$eval(gulir, (el) => (el.scrollTop = 0));
    if (m.size) hasil[`${nama} @${ukuran.width}`] = [...m];
  }
  await page.setViewportSize(LAPTOP);
  await bingkai(page);
  return hasil;
}

async function gambar(page, edisi, nama) {
  if (!FOLDER_GAMBAR) return;
  await mkdir(FOLDER_GAMBAR, { recursive: true });
  await page.screenshot({ path: path.join(FOLDER_GAMBAR, `${edisi}-${nama}.png`) });
}

// A page of the edition at laptop size on its first template project, with
// the schedule worked out from a start date and fitted to the contract time
// as an estimator does.
async function halamanContoh(edisi) {
  const ctx = await uji.browser.newContext({ viewport: LAPTOP, colorScheme: "light" });
  const page = await uji.halaman(edisi, { konteks: ctx });
  const [contoh] = (await mesin(page, "sesi.info")).contoh;
  await proyekBaru(page, { contoh: contoh.id });
  await mesin(page, "jadwal.tanggal", { tanggal: TANGGAL_MULAI });
  await mesin(page, "jadwal.hitung", {});
  if ((await mesin(page, "jadwal")).waktu_minggu) await mesin(page, "jadwal.hitung", { sesuaikan: true });
  return page;
}

// Stations of a secondary irrigation channel every 50 m, cut given as an area
// or as a trapezoid (bottom width, depth, side slope), written to the
// estimate's excavation and fill lines, so that the segment table is full.
async function isiPatok(page) {
  const hitung = await mesin(page, "proyek.hitung");
  const item = hitung.bagian.flatMap((b) => b.item);
  const cari = (pola) => item.filter((x) => pola.test(x.uraian)).sort((a, b) => b.uraian.length - a.uraian.length)[0]?.id ?? "";
  const patok = [
    { nama: "BS.1", jarak: 0, galian: 2.64, timbunan: 0.85 },
    { nama: "BS.1a", jarak: 50, b: 1, h: 1.2, m: 1, timbunan: 0.92 },
    { nama: "BS.1b", jarak: 100, b: 1, h: 1.25, m: 1, timbunan: 1.05 },
    { nama: "BS.1c", jarak: 150, galian: 2.9, timbunan: 0.78 },
    { nama: "BS.2", jarak: 200, b: 0.8, h: 1.1, m: 1, timbunan: 0.6 },
  ];
  await mesin(page, "sda.penampang_simpan", { patok, item_galian: cari(/galian/i), item_timbunan: cari(/timbun|urug/i) });
}

async function buka(page, id) {
  await page.evaluate((i) => window.poltevra.buka(i), id);
  await page.waitForSelector(`#layar[data-layar=${id}] > *`);
  await tenang(page);
}

// A screen's own tabs, in the order shown.
const SUBTAB = "#layar [data-tab], #layar [data-tab-sda], #layar [data-tab-pustaka]";

// The editions side by side, each on its own harness and page of the one browser.
describe("tata letak", { concurrency: true }, () => {
  for (const edisi of ["ck", "bm", "sda"]) {
    it(`setiap layar ${edisi} utuh pada 1366×768 dan 1920×1080`, async () => {
      const page = await halamanContoh(edisi);
      if (edisi === "sda") await isiPatok(page);
      const semua = {};
      const layar = await page.$$eval("#ntree [data-go]", (b) => b.map((x) => x.dataset.go));
      for (const id of layar) {
        await buka(page, id);
        Object.assign(semua, await periksa(page, "#app", id));
        if (["rab", "jadwal", "kuantitassda"].includes(id)) await gambar(page, edisi, id);
        const jumlahTab = await page.$$eval(SUBTAB, (t) => t.length);
        for (let i = 1; i < jumlahTab; i++) {
          const tab = (await page.$$(SUBTAB))[i];
          const teks = (await tab.textContent()).trim();
          await tab.click();
          await tenang(page);
          Object.assign(semua, await periksa(page, "#app", `${id} / ${teks}`));
        }
        if (id === "jadwal") {
          await page.$eval("#jdKurva", (el) => el.scrollIntoView());
          await gambar(page, edisi, "kurva-s");
        }
      }

      // An own analysis copied from the estimate's dearest line (the one
      // with the most components, as a rule), its component table open for editing.
      const hitung = await mesin(page, "proyek.hitung");
      const dari = hitung.bagian.flatMap((b) => b.item).filter((x) => x.kode).sort((a, b) => b.hs - a.hs)[0].kode;
      const { kode } = await mesin(page, "analisa.buat", { dari });
      await page.evaluate((k) => window.poltevra.buka("analisa", { kode: k }), kode);
      await page.waitForSelector("#anRinci .isian-koef");
      Object.assign(semua, await periksa(page, "#app", "analisa sendiri"));
      await gambar(page, edisi, "analisa-sendiri");

      // The quality-test plan of the road and water editions, a dialog of the
      // specification screen.
      if (edisi !== "ck") {
        await buka(page, "rks");
        await page.click('#layar [data-aksi="mutu"]');
        await page.waitForSelector(".modal .tabel-uji");
        await tenang(page);
        Object.assign(semua, await periksa(page, ".modal", "uji mutu"));
        await gambar(page, edisi, "uji-mutu");
        await page.keyboard.press("Escape");
      }
      assert.deepEqual(semua, {});
      assert.deepEqual(page.galat, []);
      await page.context().close();
    });
  }
});

describe("bingkai pada layar sempit", () => {
  it("navigator memberi ruang pada 1366 px; uraian RAB terbaca utuh di panel properti", async () => {
    const page = await halamanContoh("ck");
    await buka(page, "rab");
    const ukur = () =>
      page.evaluate(() => ({
        nav: getComputedStyle(document.querySelector("#nav")).display !== "none",
        props: getComputedStyle(document.querySelector("#props")).display !== "none",
        uraian: document.querySelector(".tabel-rab thead th:nth-child(2)").getBoundingClientRect().width,
      }));
    const sempit = await ukur();
    assert.deepEqual([sempit.nav, sempit.props], [false, true]);
    // Five fixed columns and the number: the description keeps the rest,
    // also at 1440 px where both panels are shown (narrower than on a wide screen).
    assert.ok(sempit.uraian >= 450, JSON.stringify(sempit));
    await page.setViewportSize({ width: 1440, height: 900 });
    // The media-query change arrives with the next frame, not with the resize.
    await page.waitForFunction(() => getComputedStyle(document.querySelector("#nav")).display !== "none");
    const sedang = await ukur();
    assert.deepEqual([sedang.nav, sedang.props], [true, true]);
    assert.ok(sedang.uraian >= 340, JSON.stringify(sedang));
    await page.setViewportSize(LAPTOP);

    // The selected line's description, whole, without pointing at it.
    const baris = await page.$("#rabBadan tr[data-jenis=item] input[data-kolom=uraian]");
    const uraian = await baris.inputValue();
    assert.equal(await baris.getAttribute("title"), uraian);
    await page.click("#rabBadan tr[data-jenis=item] td.no");
    await page.waitForSelector("#pbody .panel-rab h3");
    assert.equal(await page.textContent("#pbody .panel-rab h3"), uraian);

    // A wide window shows the navigator again; the user's own choice then
    // holds across sizes.
    await page.setViewportSize(FULL_HD);
    await page.waitForFunction(() => getComputedStyle(document.querySelector("#nav")).display !== "none");
    await page.click('#rtabs [data-tab="beranda"]');
    await page.click('#ribbon [data-cmd="toggleNav"]');
    await page.setViewportSize(LAPTOP);
    await page.setViewportSize(FULL_HD);
    assert.equal(await page.evaluate(() => document.body.classList.contains("hide-nav")), true);
    assert.deepEqual(page.galat, []);
    await page.context().close();
  });

  it("tab layar sendiri tidak memindahkan pita ke Beranda", async () => {
    const page = await halamanContoh("bm");
    await pita(page, "p4", "go:alatbm");
    await page.waitForSelector("#layar[data-layar=alatbm] [data-tab]");
    for (const tab of ["lok", "mob", "sewa"]) {
      await page.click(`#layar [data-tab="${tab}"]`);
      await page.waitForSelector(`#layar [data-tab="${tab}"][aria-pressed="true"]`);
      assert.equal(await page.getAttribute("#rtabs .rt.on", "data-tab"), "p4", tab);
      assert.ok(await page.$('#ribbon [data-cmd="go:alatbm"].on'), tab);
    }
    // The ribbon's own tabs still switch it.
    await page.click('#rtabs [data-tab="p5"]');
    assert.ok(await page.$('#ribbon [data-cmd="go:jadwal"]'));
    assert.deepEqual(page.galat, []);
    await page.context().close();
  });

  it("kode harga dasar urut menurut angkanya", async () => {
    const page = await halamanContoh("ck");
    await buka(page, "harga");
    // Codes per group as the screen lists them.
    const grup = await page.$$eval(".tabel-harga tbody tr", (baris) => {
      const hasil = [];
      for (const tr of baris) {
        if (tr.classList.contains("grup")) hasil.push([]);
        else if (tr.dataset.kode) hasil[hasil.length - 1].push(tr.dataset.kode);
      }
      return hasil;
    });
    let bedaDariTeks = 0;
    for (const kode of grup) {
      assert.deepEqual(kode, [...kode].sort(bandingKode));
      for (let i = 1; i < kode.length; i++) if (kode[i - 1] > kode[i]) bedaDariTeks++;
    }
    // The template has codes past 9 in a group, where text order would differ.
    assert.ok(bedaDariTeks > 0, JSON.stringify(grup));
    await page.context().close();
  });
});

describe("judul kecil jadwal", () => {
  it("hanya bagian yang ada, tanpa pemisah kosong", async () => {
    const page = await uji.halaman("ck");
    const [contoh] = (await mesin(page, "sesi.info")).contoh;
    await proyekBaru(page, { contoh: contoh.id });
    await buka(page, "jadwal");
    // Nothing worked out and no start date yet: the count and what is unscheduled.
    const n = (await mesin(page, "proyek.hitung")).bagian.flatMap((b) => b.item).length;
    assert.equal(await page.textContent("#jdSub"), `${n} pekerjaan · ${n} belum dijadwal`);
    await mesin(page, "jadwal.tanggal", { tanggal: TANGGAL_MULAI });
    await mesin(page, "jadwal.hitung", {});
    await buka(page, "jadwal");
    assert.match(await page.textContent("#jdSub"), new RegExp(`^${n} pekerjaan · [\\d.,]+ hari kerja ≈ \\d+ minggu · 1 Februari 2027 s\\.d\\. \\d+ \\w+ 2027$`));
    await page.context().close();
  });
});

// What each screen leaves for its work on the laptop, the frame as it comes:
// the navigator and the empty property panel out of the way by themselves.
describe("ruang kerja pada 1366×768", () => {
  it("jadwal: tabel tugas setinggi ≥ 400 px dan ≥ 12 minggu Gantt; panel properti muncul saat baris dipilih", async () => {
    const page = await halamanContoh("ck");
    await buka(page, "jadwal");
    await gambar(page, "ruang", "jadwal");
    const ukur = () =>
      page.evaluate(() => {
        const wadah = document.querySelector("#jdWadah").getBoundingClientRect();
        const layar = document.querySelector("#layar").getBoundingClientRect();
        const kanan = document.querySelector("#jdWadah").getBoundingClientRect().left + document.querySelector("#jdWadah").clientWidth;
        const tepiTugas = document.querySelector(".jd-tabel thead .jd-uraian").getBoundingClientRect().right;
        const minggu = [...document.querySelectorAll(".jd-tabel th.jd-mg")].filter((th) => {
          const r = th.getBoundingClientRect();
          return r.left >= tepiTugas - 0.5 && r.right <= kanan + 0.5;
        }).length;
        return {
          minggu,
          jumlahMinggu: document.querySelectorAll(".jd-tabel th.jd-mg").length,
          // The task area's own height, within the screen's (the page scrolls once to it).
          tinggi: Math.min(wadah.height, layar.height),
          props: getComputedStyle(document.querySelector("#props")).display !== "none",
        };
      });
    const awal = await ukur();
    assert.ok(awal.jumlahMinggu >= 12, JSON.stringify(awal));
    assert.ok(awal.minggu >= 12, JSON.stringify(awal));
    assert.ok(awal.tinggi >= 400, JSON.stringify(awal));
    assert.equal(awal.props, false);
    // A chosen row brings the panel with its duration worked out.
    await page.click(".jd-tabel tr.jd-item td.jd-uraian");
    await page.waitForSelector("#pbody .panel-rab h3");
    assert.equal((await ukur()).props, true);
    await gambar(page, "ruang", "jadwal-pilih");
    assert.deepEqual(page.galat, []);
    await page.context().close();
  });

  it("daftar belanja: setiap kolom di dalam layar tanpa gulir ke samping", async () => {
    const page = await halamanContoh("ck");
    await buka(page, "belanja");
    await gambar(page, "ruang", "belanja");
    const lewat = await page.evaluate(() => {
      const W = document.querySelector("#layar").clientWidth + document.querySelector("#layar").getBoundingClientRect().left;
      const hasil = [];
      for (const tabel of document.querySelectorAll("#layar table")) {
        const kotak = tabel.parentElement;
        const batas = Math.min(W, kotak.getBoundingClientRect().left + kotak.clientWidth);
        for (const th of tabel.querySelectorAll("thead th"))
          if (th.getBoundingClientRect().right > batas + 0.5) hasil.push(`${th.textContent.trim()} ${Math.round(th.getBoundingClientRect().right)} > ${Math.round(batas)}`);
      }
      return hasil;
    });
    assert.ok(await page.$("#layar .tabel-belanja"));
    assert.deepEqual(lewat, []);
    await page.context().close();
  });

  it("nama proyek di bilah judul dan setiap kabupaten/kota di dialog proyek baru terbaca utuh", async () => {
    const page = await uji.halaman("ck", { konteks: await uji.browser.newContext({ viewport: LAPTOP }) });
    await page.keyboard.press("Control+N");
    await page.waitForSelector(".modal #pbProv");
    // Each province with its longest regency or city name as the list shows it.
    const provinsi = await page.$$eval("#pbProv option", (o) => o.map((x) => x.value).filter(Boolean));
    assert.ok(provinsi.length >= 30, String(provinsi.length));
    const masalah = [];
    for (const p of provinsi) {
      await page.selectOption("#pbProv", p);
      const kota = await page.$$eval("#pbKota option", (o) => o.filter((x) => x.value).sort((a, b) => b.textContent.length - a.textContent.length)[0]?.value);
      if (!kota) continue;
      await page.selectOption("#pbKota", kota);
      masalah.push(...(await page.$eval(".modal", periksaTataLetak)));
    }
    assert.deepEqual(masalah, []);
    await page.keyboard.press("Escape");
    await proyekBaru(page);
    await gambar(page, "ruang", "bilah-judul");
    // The name whole; the file's name after it may give way, and the whole
    // title is the bar's tooltip.
    const judul = await page.$eval("#docTitle", (el) => ({
      teks: el.textContent,
      judul: el.title,
      nama: el.querySelector("b").textContent,
      kananNama: el.querySelector("b").getBoundingClientRect().right,
      kanan: el.getBoundingClientRect().right,
    }));
    assert.equal(judul.nama, "Gedung Kantor Desa Cibeureum");
    assert.equal(judul.teks, "Gedung Kantor Desa Cibeureum — Proyek baru");
    assert.equal(judul.judul, judul.teks);
    assert.ok(judul.kananNama <= judul.kanan, JSON.stringify(judul));
    await page.context().close();
  });

  it("IFC: ≥ 6 baris BOQ terlihat di bawah tampilan 3D", async () => {
    const page = await halamanContoh("ck");
    await buka(page, "ifc");
    await page.setInputFiles("#layar .ifc-berkas", path.join(DATA_IFC, "kasus-gedung.ifc"));
    await page.waitForSelector("#layar .ifc-boq tbody tr", { timeout: 180_000 });
    await tenang(page);
    await page.$eval("#layar", (el) => (el.scrollTop = 0));
    await gambar(page, "ruang", "ifc");
    const { terlihat, semua } = await page.evaluate(() => {
      const layar = document.querySelector("#layar").getBoundingClientRect();
      const baris = [...document.querySelectorAll("#layar .ifc-boq tbody tr")];
      const tampak = baris.filter((tr) => {
        const r = tr.getBoundingClientRect();
        return r.height > 0 && r.top >= layar.top - 0.5 && r.bottom <= layar.bottom + 0.5;
      });
      return { terlihat: tampak.length, semua: baris.length };
    });
    assert.ok(semua >= 6, String(semua));
    assert.ok(terlihat >= 6, `${terlihat} dari ${semua}`);
    await page.context().close();
  });
});
