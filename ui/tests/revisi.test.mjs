// The revisions & ceiling screen and the review-notes screen against the
// real engine: a revision made, a volume changed and the two states
// compared; revisions described and deleted; the ceiling set and shown in
// the status bar; notes added from the estimate screen and the ribbon,
// answered, filtered and deleted.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { siapkan, teksToast, kiriman, tungguKiriman, tungguJawaban, kosongkanLog, panggilan, mesin, sadap } from "./bantu.mjs";
import { proyekContoh, bukaLayar } from "./bantu-rab.mjs";
import { selSelisih } from "../js/layar/revisi.js";
import { perbandingan } from "../js/cetak/bagian.js";

let r;
before(async () => {
  r = await siapkan();
});
after(async () => {
  await r.tutup();
});

const rpn = (n) => new Intl.NumberFormat("id-ID", { maximumFractionDigits: 0 }).format(Math.round(n));
const TANGGAL = /^\d{1,2} (Januari|Februari|Maret|April|Mei|Juni|Juli|Agustus|September|Oktober|November|Desember) \d{4}$/;

async function bukaRevisi(page) {
  await bukaLayar(page, "revisi");
  await page.waitForSelector("#layar[data-layar=revisi] #revBaru");
}

async function tungguToast(page, teks) {
  await page.waitForSelector(`#toasts .toast >> text=${teks}`);
}

async function simpanDialog(page) {
  await page.click(".modal .btn.utama");
  await page.waitForSelector(".modal", { state: "detached" });
}

const teksSel = (page, sel) => page.$$eval(sel, (el) => el.map((x) => x.textContent.trim()));

test("a difference below half a rupiah is 0; a rise and a fall carry their sign and colour", () => {
  const kasus = [
    [0.4, "redup", "0"],
    [-0.4, "redup", "0"],
    [0.6, "naik", "+1"],
    [-0.6, "turun", "\u22121"],
    [-1234567.4, "turun", "\u22121.234.567"],
    [null, "redup", "0"],
  ];
  for (const [d, kelas, teks] of kasus) assert.equal(selSelisih(d), `<span class="selisih ${kelas}">${teks}</span>`, String(d));
  assert.equal(selSelisih(2500, "Rp "), `<span class="selisih naik">+Rp 2.500</span>`);
});

test("a revision, a changed volume and the comparison that shows it", async () => {
  const page = await r.halaman("ck");
  const id = await proyekContoh(page);
  await bukaRevisi(page);
  assert.equal(await page.textContent("#revBaru"), "Simpan sebagai Rev. 0");
  assert.equal(await page.$("#revDari"), null);
  assert.match(await page.textContent(".tabel-revisi tr.kini"), /belum ada revisi; dokumen dicetak tanpa nomor revisi/);

  await page.click("#revBaru");
  await page.waitForSelector(".modal #revNama");
  assert.equal(await page.textContent(".modal-judul"), "Simpan sebagai Rev. 0");
  assert.equal(await page.inputValue("#revNama"), "Usulan awal");
  const tanggal = await page.inputValue("#revTanggal");
  assert.match(tanggal, TANGGAL);
  await page.fill("#revCatatan", "diserahkan ke PPK untuk reviu");
  await simpanDialog(page);
  await tungguToast(page, "Rev. 0 disimpan. Dokumen yang dicetak sekarang bertanda Rev. 0.");
  assert.deepEqual(await kiriman(page, "revisi.buat"), [{ nama: "Usulan awal", tanggal, catatan: "diserahkan ke PPK untuk reviu" }]);
  // Unchanged since Rev. 0: no new revision is offered, the comparison shows nothing moved.
  await page.waitForSelector("#revBaru[disabled]");
  assert.equal(await page.textContent("#revBaru"), "Simpan sebagai Rev. 1");
  await page.waitForSelector("#revHasil .ringkas");
  assert.match(await page.textContent("#revHasil .ringkas"), /0 berubah · 0 baru · 0 dihapus/);
  assert.ok((await teksSel(page, "#status .sb-btn")).includes("Rev. 0"));

  // The volume of one item changes on the estimate screen.
  await bukaLayar(page, "rab");
  const vol = `tr[data-id="${id.k250}"] input[data-kolom=volume]`;
  await page.fill(vol, "15");
  await page.press(vol, "Enter");
  await tungguJawaban(page, "item.ubah");
  const rab = await mesin(page, "proyek.hitung");
  const k250 = rab.bagian.flatMap((b) => b.item).find((i) => i.id === id.k250);

  await bukaRevisi(page);
  assert.ok(await page.isEnabled("#revBaru"));
  assert.ok((await teksSel(page, "#status .sb-btn")).includes("Rev. 1 (draft)"));
  await page.waitForSelector("#revHasil .tabel-banding");
  const [rev0] = (await mesin(page, "revisi.daftar")).revisi;
  assert.equal(await page.inputValue("#revDari"), rev0.id);
  assert.equal(await page.inputValue("#revKe"), "kini");
  const baris = await page.$$eval("#revHasil .tabel-banding tr.item", (t) => t.map((tr) => [...tr.cells].map((c) => c.textContent.trim())));
  assert.equal(baris.length, 1);
  assert.equal(baris[0][0], "berubah " + k250.uraian);
  assert.equal(baris[0][2], "12,5 15");
  assert.equal(await page.textContent("#revHasil tr.item s"), "12,5");
  assert.equal(baris[0][7], "volume");
  assert.equal(baris[0][6], "+" + rpn(k250.jumlah - 12.5 * k250.hs));
  assert.ok(await page.isVisible("#revHasil tr.item .selisih.naik"));
  assert.match(await page.textContent("#revHasil .ringkas"), /1 berubah · 0 baru · 0 dihapus/);

  // All items, then the same state on both sides (nothing is asked of the engine).
  await page.uncheck("#revBerubah");
  await page.waitForFunction(() => document.querySelectorAll("#revHasil tr.item").length === 4);
  await kosongkanLog(page);
  await page.selectOption("#revDari", "kini");
  await page.waitForSelector("#revHasil >> text=Pilih dua keadaan yang berbeda.");
  assert.ok(!(await panggilan(page)).includes("revisi.banding"));

  // The ribbon's button makes Rev. 1; the stale "kini" choice falls back to Rev. 0 against the estimate.
  await page.click('.rt[data-tab="p6"]');
  await page.click("#ribbon [data-cmd='rev:baru']");
  await page.waitForSelector(".modal #revNama");
  assert.equal(await page.textContent(".modal-judul"), "Simpan sebagai Rev. 1");
  assert.equal(await page.inputValue("#revNama"), "Perbaikan setelah reviu ke-1");
  await simpanDialog(page);
  await tungguToast(page, "Rev. 1 disimpan. Dokumen yang dicetak sekarang bertanda Rev. 1.");
  await page.waitForFunction(() => document.querySelectorAll(".tabel-revisi tr[data-id]").length === 2);
  await page.waitForSelector("#revHasil .tabel-banding");
  assert.equal(await page.inputValue("#revDari"), rev0.id);
  assert.equal(await page.inputValue("#revKe"), "kini");
  assert.equal(await page.$$eval("#revHasil tr.item", (t) => t.length), 4);
  // The newer total is higher: its difference to Rev. 0 is a rise.
  assert.ok(await page.isVisible(".tabel-revisi tr[data-id]:nth-child(2) .selisih.naik"));

  // Only the newest revision can go.
  assert.deepEqual(await teksSel(page, ".tabel-revisi [data-aksi=hapus]"), ["Hapus"]);
  const rev1 = (await mesin(page, "revisi.daftar")).revisi[1];
  await page.click(`.tabel-revisi tr[data-id="${rev1.id}"] [data-aksi=hapus]`);
  await page.waitForSelector(".modal >> text=Hapus revisi terakhir? Isi RAB kini tidak berubah.");
  await page.click(".modal .btn.bahaya");
  await page.waitForFunction(() => document.querySelectorAll(".tabel-revisi tr[data-id]").length === 1);
  assert.deepEqual(await kiriman(page, "revisi.hapus"), [{ id: rev1.id }]);

  // The description of Rev. 0, all three fields sent as typed.
  await page.click(`.tabel-revisi tr[data-id="${rev0.id}"] [data-aksi=keterangan]`);
  await page.waitForSelector(".modal #revNama");
  assert.equal(await page.textContent(".modal-judul"), "Keterangan Rev. 0");
  assert.equal(await page.inputValue("#revCatatan"), "diserahkan ke PPK untuk reviu");
  await page.fill("#revNama", "Usulan awal DED");
  await simpanDialog(page);
  await page.waitForSelector(`.tabel-revisi tr[data-id="${rev0.id}"] >> text=Usulan awal DED`);
  assert.deepEqual(await kiriman(page, "revisi.ubah"), [{ id: rev0.id, nama: "Usulan awal DED", tanggal, catatan: "diserahkan ke PPK untuk reviu" }]);
  assert.deepEqual(page.galat, []);
  await page.context().close();
});

test("two sections of one name: each changed item is listed once, under its own section, on screen and in print", async () => {
  const page = await r.halaman("ck");
  const id = await proyekContoh(page);
  await mesin(page, "bagian.ubah", { id: id.beton, nama: "PEKERJAAN PERSIAPAN" });
  await mesin(page, "revisi.buat", {});
  await mesin(page, "item.ubah", { id: id.bersih, volume: 250 });
  await mesin(page, "item.ubah", { id: id.k250, volume: 15 });
  const rab = await mesin(page, "proyek.hitung");
  const uraian = (i) => rab.bagian.flatMap((b) => b.item).find((x) => x.id === i).uraian;
  const harap = [["bagian", "PEKERJAAN PERSIAPAN"], ["item", uraian(id.bersih)], ["bagian", "PEKERJAAN PERSIAPAN"], ["item", uraian(id.k250)]];

  await bukaRevisi(page);
  await page.waitForSelector("#revHasil .tabel-banding tr.item");
  const layar = await page.$$eval("#revHasil .tabel-banding tbody tr:not(.total)", (t) =>
    t.map((tr) => [tr.classList.contains("bagian") ? "bagian" : "item", tr.cells[0].textContent.trim()]),
  );
  assert.deepEqual(
    layar.map(([j, t]) => [j, j === "bagian" ? t.replace(/^[IVXLC]+\. /, "") : t.replace(/^berubah /, "")]),
    harap,
  );

  const [rev0] = (await mesin(page, "revisi.daftar")).revisi;
  const cetak = perbandingan({ banding: await mesin(page, "revisi.banding", { dari: rev0.id, ke: "kini" }) });
  const cetakBaris = await page.evaluate((html) => {
    const d = document.createElement("div");
    d.innerHTML = html;
    return [...d.querySelectorAll("table:not(.lp-info) tr")].filter((tr) => !tr.classList.contains("total") && tr.querySelector("td"))
      .map((tr) => [tr.classList.contains("pita") ? "bagian" : "item", tr.cells[0].firstChild.textContent.trim()]);
  }, cetak.html);
  assert.deepEqual(
    cetakBaris.map(([j, t]) => [j, t.replace(/^\S+ /, "")]), // the number before each text
    harap,
  );
  await page.context().close();
});

test("the budget ceiling: position, the status bar, over the ceiling, a refused value", async () => {
  const page = await r.halaman("ck");
  await proyekContoh(page);
  await bukaRevisi(page);
  assert.match(await page.textContent("#revPosisi"), /^Isi pagu dari DPA\/DIPA/);
  const total = (await mesin(page, "pagu.posisi")).total;
  const atur = async (nilai) => {
    const n = (await kiriman(page, "pagu.atur")).length;
    await page.fill("[data-pagu=nilai]", nilai);
    await page.press("[data-pagu=nilai]", "Tab");
    await tungguKiriman(page, "pagu.atur", n + 1);
  };

  // Twice the total, in whole millions: below the ceiling.
  const pagu = Math.ceil((2 * total) / 1e6) * 1e6;
  await atur(rpn(pagu));
  await page.waitForSelector(".pagu-batang .isi.baik");
  assert.deepEqual((await kiriman(page, "pagu.atur")).at(-1), { nilai: rpn(pagu) });
  let p = await mesin(page, "pagu.posisi");
  const persen = (x, d) => new Intl.NumberFormat("id-ID", { minimumFractionDigits: d, maximumFractionDigits: d }).format(x) + "%";
  assert.equal(await page.textContent("#revPosisi"), `RAB kini: Rp ${rpn(total)} = ${persen(p.persen, 2)} dari pagu Rp ${rpn(pagu)} · sisa Rp ${rpn(p.sisa)}`);
  assert.equal(await page.inputValue("[data-pagu=nilai]"), rpn(pagu));
  assert.ok((await teksSel(page, "#status .sb-btn")).includes("pagu " + persen(p.persen, 1)));

  // Half the total: over the ceiling, in the bad colour, and the status bar says by how much.
  const kecil = Math.floor(total / 2e6) * 1e6;
  await atur(rpn(kecil));
  await page.waitForSelector(".pagu-batang .isi.buruk");
  p = await mesin(page, "pagu.posisi");
  assert.equal(await page.getAttribute(".pagu-batang .isi", "style"), "width:100%");
  assert.match(await page.textContent("#revPosisi"), new RegExp(`· melebihi pagu Rp ${rpn(-p.sisa).replace(/\./g, "\\.")} — kurangi jumlah sebelum PPN ± Rp ${rpn(p.kurangi_sebelum_ppn).replace(/\./g, "\\.")} agar total`));
  assert.equal(await page.textContent("#status .sb-btn.bad"), "melebihi pagu Rp " + rpn(-p.sisa));

  // A refused ceiling: the notice shows, the field keeps what was typed, the stored ceiling stays.
  await atur("0");
  await page.waitForFunction(() => [...document.querySelectorAll("#toasts .toast")].some((t) => t.textContent === "Pagu harus angka lebih dari 0 (Rp)."));
  assert.equal(await page.inputValue("[data-pagu=nilai]"), "0");
  assert.equal((await mesin(page, "pagu.posisi")).pagu, kecil);

  // Typed on while the screen is read anew after a saved ceiling: the next
  // field keeps its text and the cursor, and goes out once, on leaving it.
  await sadap(page, "revisi.daftar", { tunda: 400 });
  await page.$eval(".layar-revisi", (e) => (e.dataset.lama = "1"));
  await page.fill("[data-pagu=nilai]", rpn(pagu));
  await page.press("[data-pagu=nilai]", "Tab");
  await page.fill("[data-pagu=sumber]", "APBD Kab. Banyumas 2027");
  await page.waitForSelector(".layar-revisi:not([data-lama])");
  await sadap(page, "revisi.daftar", {});
  assert.equal(await page.inputValue("[data-pagu=sumber]"), "APBD Kab. Banyumas 2027");
  assert.equal(await page.evaluate(() => document.activeElement?.dataset.pagu), "sumber");
  await kosongkanLog(page);
  await page.press("[data-pagu=sumber]", "Tab");
  await page.waitForFunction(async () => (await window.poltevra.panggil("pagu.posisi", {})).sumber === "APBD Kab. Banyumas 2027");
  assert.deepEqual(await kiriman(page, "pagu.atur"), [{ sumber: "APBD Kab. Banyumas 2027" }]);
  assert.deepEqual(page.galat, []);
  await page.context().close();
});

test("review notes: added from the estimate and the ribbon, answered, filtered, deleted", async () => {
  const page = await r.halaman("ck");
  const id = await proyekContoh(page);
  const rab = await mesin(page, "proyek.hitung");
  const k250 = rab.bagian.flatMap((b) => b.item).find((i) => i.id === id.k250);

  // A note on the selected item from the estimate screen's property panel.
  await page.click(`tr[data-id="${id.k250}"] td:first-child`);
  await page.click("#pbody [data-aksi=koreksi-baru]");
  await page.waitForSelector(".modal #korIsi");
  assert.equal(await page.textContent(".modal-judul"), "Catatan koreksi pekerjaan");
  assert.equal(await page.textContent(".modal-isi p b"), k250.no + " " + k250.uraian);
  assert.equal(await page.getAttribute("#korIsi", "placeholder"), "mis. Volume galian tidak sesuai gambar potongan pondasi");
  assert.equal(await page.inputValue("#korOleh"), "PPK");
  const tanggal = await page.inputValue("#korTanggal");
  assert.match(tanggal, TANGGAL);
  // Blanks only: the dialog stays open and nothing is sent.
  await page.fill("#korIsi", "   ");
  await page.click(".modal .btn.utama");
  assert.ok(await page.isVisible(".modal #korIsi"));
  assert.deepEqual(await kiriman(page, "koreksi.tambah"), []);
  await page.fill("#korIsi", "  Volume beton K-250 tidak sesuai gambar struktur ");
  await simpanDialog(page);
  await tungguKiriman(page, "koreksi.tambah");
  assert.deepEqual(await kiriman(page, "koreksi.tambah"), [{ item_id: id.k250, isi: "Volume beton K-250 tidak sesuai gambar struktur", oleh: "PPK", tanggal }]);
  await page.waitForSelector("#pKoreksi .daftar-koreksi li");

  // A general note from the ribbon opens the screen and reloads it.
  await page.click('.rt[data-tab="p6"]');
  await page.click("#ribbon [data-cmd='kor:umum']");
  await page.waitForSelector(".modal #korIsi");
  assert.equal(await page.textContent(".modal-judul"), "Catatan koreksi umum");
  await page.fill("#korIsi", "Lengkapi rencana biaya SMKK sesuai Permen PUPR 10/2021");
  await simpanDialog(page);
  await page.waitForFunction(() => document.querySelectorAll(".tabel-koreksi tr[data-id]").length === 2);
  assert.equal(await page.textContent("#korRingkas"), "2 catatan · 2 terbuka");
  assert.ok((await teksSel(page, "#status .sb-btn")).includes("2 koreksi terbuka"));
  const catatan = (await mesin(page, "koreksi.daftar")).koreksi;
  const baris = (i) => `.tabel-koreksi tr[data-id="${catatan[i].id}"]`;
  assert.equal(await page.textContent(`${baris(0)} td:nth-child(2) .tautan`), k250.no + " " + k250.uraian);
  assert.equal(await page.textContent(`${baris(1)} td:nth-child(2) i`), "Umum");

  // An emptied remark is refused: the stored one stays, the box keeps the empty text.
  const ubahSebelum = (await kiriman(page, "koreksi.ubah")).length;
  await page.fill(`${baris(1)} textarea[data-f=isi]`, "");
  await page.click("#korRingkas");
  await tungguToast(page, "Isi catatan koreksi wajib diisi.");
  assert.deepEqual((await kiriman(page, "koreksi.ubah"))[ubahSebelum], { id: catatan[1].id, isi: "" });
  assert.equal(await page.inputValue(`${baris(1)} textarea[data-f=isi]`), "");
  assert.equal((await mesin(page, "koreksi.daftar")).koreksi[1].isi, catatan[1].isi);

  // Not followed without a reason is refused and the selector returns.
  await page.selectOption(`${baris(1)} select`, "tidak_diubah");
  await tungguToast(page, "Tulis alasannya di tanggapan bila koreksi tidak diikuti.");
  await page.waitForFunction((s) => document.querySelector(s)?.value === "terbuka", `${baris(1)} select`);

  // The answer is stored when the box is left, then the status.
  await page.fill(`${baris(0)} textarea[data-f=tanggapan]`, "Volume dihitung ulang dari gambar potongan S-02");
  await page.click("#korRingkas");
  await tungguKiriman(page, "koreksi.ubah", 3);
  assert.deepEqual((await kiriman(page, "koreksi.ubah")).at(-1), { id: catatan[0].id, tanggapan: "Volume dihitung ulang dari gambar potongan S-02" });
  await page.selectOption(`${baris(0)} select`, "diperbaiki");
  await page.waitForSelector(`${baris(0)} select.diperbaiki`);
  assert.deepEqual(await teksSel(page, ".saring-koreksi .btn"), ["Semua (2)", "Terbuka (1)", "Diperbaiki (1)", "Tidak diubah (0)"]);

  // Filters: the No column keeps each note's place in the whole list.
  await page.click(".saring-koreksi [data-saring=terbuka]");
  await page.waitForSelector('.saring-koreksi [data-saring=terbuka][aria-pressed="true"]');
  assert.deepEqual(await teksSel(page, ".tabel-koreksi tr[data-id] td:first-child"), ["2"]);
  await page.click(".saring-koreksi [data-saring=tidak_diubah]");
  await page.waitForSelector(".tabel-koreksi >> text=Tidak ada catatan dengan status ini.");
  assert.match(await page.textContent("#pbody .p-besar"), /^1 terbuka$/);

  // Deleting under a filter.
  await page.click(".saring-koreksi [data-saring=terbuka]");
  await page.waitForSelector(`${baris(1)}`);
  await page.click(`${baris(1)} [data-aksi=hapus]`);
  await page.waitForSelector(".modal >> text=Hapus catatan koreksi ini?");
  await page.click(".modal .btn.bahaya");
  await tungguToast(page, "Catatan dihapus.");
  await page.waitForSelector(".tabel-koreksi >> text=Tidak ada catatan dengan status ini.");
  assert.deepEqual(await kiriman(page, "koreksi.hapus"), [{ id: catatan[1].id }]);
  assert.deepEqual(await teksSel(page, ".saring-koreksi .btn"), ["Semua (1)", "Terbuka (0)", "Diperbaiki (1)", "Tidak diubah (0)"]);

  // The item link opens the estimate with that item selected.
  await page.click(".saring-koreksi [data-saring='']");
  await page.click(`${baris(0)} .tautan`);
  await page.waitForSelector(`#layar[data-layar=rab] tr.on[data-id="${id.k250}"]`);
  assert.deepEqual(page.galat, []);
  await page.context().close();
});

test("without notes the screen says how to write the first one", async () => {
  const page = await r.halaman("bm");
  await proyekContoh(page, { kosong: true });
  await bukaLayar(page, "koreksi");
  await page.waitForSelector(".tabel-koreksi");
  assert.match(await page.textContent(".tabel-koreksi tbody"), /^Belum ada catatan koreksi\. Tulis catatan PPK per pekerjaan/);
  assert.deepEqual(await teksSel(page, ".saring-koreksi .btn"), ["Semua (0)", "Terbuka (0)", "Diperbaiki (0)", "Tidak diubah (0)"]);
  await page.click("[data-aksi=umum]");
  await page.waitForSelector(".modal #korIsi");
  assert.equal(await page.getAttribute("#korIsi", "placeholder"), "mis. Volume galian tidak sesuai penampang melintang STA 0+400");
  await page.keyboard.press("Escape");
  await page.waitForSelector(".modal", { state: "detached" });
  assert.deepEqual(await kiriman(page, "koreksi.tambah"), []);
  assert.deepEqual(page.galat, []);
  await page.context().close();
});
