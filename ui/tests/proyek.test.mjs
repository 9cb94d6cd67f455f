// The project screens: new-project dialog, project data, recap and the
// automatic prices.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { siapkan, proyekBaru, kosongkanLog, kiriman, mesin, teksToast, tungguKiriman } from "./bantu.mjs";

let r;
before(async () => {
  r = await siapkan();
});
after(async () => {
  await r.tutup();
});

const rpn = (n) => new Intl.NumberFormat("id-ID", { maximumFractionDigits: 0 }).format(Math.round(n));
const persen = (n) => new Intl.NumberFormat("id-ID", { minimumFractionDigits: 2, maximumFractionDigits: 2 }).format(n) + "%";

async function isi(page, k, nilai) {
  await page.fill(`input[data-k="${k}"]`, "");
  await page.type(`input[data-k="${k}"]`, nilai); // typed key by key, as a user does
  await page.press(`input[data-k="${k}"]`, "Enter");
}

test("the new-project dialog lists cities per province and keeps a typed name over a template's", async () => {
  const page = await r.halaman("ck");
  const contoh = (await mesin(page, "sesi.info")).contoh.find((c) => c.id === "gk2");
  await page.keyboard.press("Control+N");
  await page.waitForSelector(".modal #pbNama");
  assert.equal(await page.textContent("#pbKota option"), "— pilih provinsi dulu —");
  await page.selectOption("#pbProv", "Jawa Barat");
  const kota = await page.$$eval("#pbKota option", (o) => o.map((x) => x.textContent));
  assert.ok(kota.includes("Kota Bandung · IKK 119,75"));
  assert.match(await page.getAttribute("#pbNama", "placeholder"), /Gedung/);
  // Without a typed name the template names the project.
  await page.selectOption("#pbContoh", "gk2");
  assert.equal(await page.inputValue("#pbNama"), contoh.nama);
  await page.fill("#pbNama", "Gedung Serbaguna Desa Cikahuripan");
  await page.selectOption("#pbContoh", "r1");
  assert.equal(await page.inputValue("#pbNama"), "Gedung Serbaguna Desa Cikahuripan");
  await page.keyboard.press("Escape");
  await page.waitForSelector(".modal", { state: "detached" });
  await page.context().close();
});

test("each project field sends its one key; a refused value marks the field", async () => {
  const page = await r.halaman("ck");
  await proyekBaru(page);
  await kosongkanLog(page);
  await isi(page, "nama", "Gedung Kantor Desa Cibeureum Tahap II");
  await isi(page, "tahun", "2026");
  await isi(page, "oh", "12.5");
  await tungguKiriman(page, "proyek.ubah", 3);
  assert.deepEqual(await kiriman(page, "proyek.ubah"), [{ nama: "Gedung Kantor Desa Cibeureum Tahap II" }, { tahun: 2026 }, { oh: 12.5 }]);
  await page.waitForFunction(() => document.querySelector("#nproj .np-nama")?.textContent === "Gedung Kantor Desa Cibeureum Tahap II");

  // A refused value gives way to the stored one, the reason under the field.
  await isi(page, "ppn", "150");
  await page.waitForSelector(".alasan-isian");
  assert.equal(await page.textContent(".alasan-isian"), "\u201c150\u201d ditolak: Persentase harus antara 0 dan 100.");
  assert.equal(await page.inputValue('input[data-k="ppn"]'), "11");
  await isi(page, "ppn", "12");
  await page.waitForFunction(() => document.querySelector('input[data-k="ppn"]')?.defaultValue === "12");

  await page.selectOption('select[data-k="jenis"]', "swasta");
  await page.selectOption('select[data-k="rhs"]', "100");
  await tungguKiriman(page, "proyek.ubah", 7);
  assert.deepEqual((await kiriman(page, "proyek.ubah")).slice(-2), [{ jenis: "swasta" }, { rhs: "100" }]);
  // The request has been sent, not necessarily served: read until the last change is in.
  let p;
  for (let i = 0; i < 50; i++) {
    p = (await mesin(page, "berkas.status")).proyek;
    if (p.rhs === 100) break;
    await page.waitForTimeout(100);
  }
  assert.deepEqual([p.nama, p.tahun, p.oh, p.ppn, p.jenis, p.rhs], ["Gedung Kantor Desa Cibeureum Tahap II", 2026, 12.5, 12, "swasta", 100]);
  assert.match(await page.textContent("#pbody"), /Proyek baru \(belum disimpan\)/);
  await page.context().close();
});

test("typing on across a saved road field keeps every character", async () => {
  const page = await r.halaman("bm");
  await proyekBaru(page);
  const hari = 'input[data-k="hari_kalender"]';
  await page.waitForSelector(hari);
  await page.click(hari);
  // Typed at full speed: the company name begins while the days are saved.
  await page.keyboard.type("95");
  await page.keyboard.press("Tab");
  await page.keyboard.type("PT Satu Karya Konstruksi");
  await page.keyboard.press("Tab");
  await tungguKiriman(page, "perusahaan.ubah", 1);
  assert.deepEqual(await kiriman(page, "proyek.jalan_ubah"), [{ hari_kalender: 95 }]);
  assert.deepEqual(await kiriman(page, "perusahaan.ubah"), [{ nama: "PT Satu Karya Konstruksi" }]);
  assert.equal(await page.inputValue('input[data-op="perusahaan.ubah"][data-k="nama"]'), "PT Satu Karya Konstruksi");
  // The weeks told under the days follow them.
  await page.waitForFunction((s) => document.querySelector(s)?.closest("label").querySelector("small").textContent.includes("14 minggu"), hari);
  assert.equal((await mesin(page, "proyek.jalan")).hari_kalender, 95);
  await page.context().close();
});

test("sections whose data cannot be read are left out without a raw engine message", async () => {
  for (const edisi of ["ck", "bm"]) {
    const page = await r.halaman(edisi);
    await proyekBaru(page);
    await page.waitForSelector("#layar[data-layar=proyek] .panel");
    // Reads that failed were the screen's own, not something the user asked for.
    const gagal = page.gagalMesin.map((g) => g.nama);
    const teks = await page.textContent("#layar");
    for (const g of page.gagalMesin) assert.ok(!teks.includes(g.pesan), `${edisi}: ${g.pesan}`);
    assert.doesNotMatch(teks, /Operasi belum tersedia/);
    assert.deepEqual(await teksToast(page), [], `${edisi}: ${gagal}`);
    assert.deepEqual(page.galat, []);
    // The road edition keeps its time in the road section, not in weeks.
    if (edisi === "bm") {
      assert.equal(await page.$('input[data-k="minggu"]'), null);
      assert.deepEqual(await kiriman(page, "jadwal"), []);
    }
    await page.context().close();
  }
});

test("choosing a listed city disables the typed index and points to the automatic prices", async () => {
  const page = await r.halaman("ck");
  await proyekBaru(page, { provinsi: "", kota: "" });
  assert.ok(await page.isEnabled('input[data-k="ikk"]'));
  await page.selectOption('select[data-peran="provinsi"]', "Jambi");
  await kosongkanLog(page);
  await page.selectOption('select[data-k="lokasi"]', "Kota Jambi");
  await page.waitForSelector('input[data-k="ikk"][disabled]');
  assert.deepEqual(await kiriman(page, "proyek.ubah"), [{ lokasi: "Kota Jambi" }]);
  assert.match(await page.textContent('input[data-k="ikk"] + small'), /IKK 95,03 dari tabel untuk Kota Jambi/);
  assert.ok((await teksToast(page)).some((t) => t.includes("Isi harga otomatis per lokasi")));
  assert.equal(await page.textContent("#nproj .np-lok"), "Kota Jambi · IKK 95,03");
  assert.equal((await mesin(page, "berkas.status")).proyek.provinsi, "Jambi");
  await page.context().close();
});

test("the recap lists sections with weights and opens the estimate at a section", async () => {
  const konteks = await r.browser.newContext({ viewport: { width: 1440, height: 900 } });
  await konteks.route("**/js/layar/rab.js", (rute) =>
    rute.fulfill({ contentType: "text/javascript", body: "export function tampil(a, app, o) { window.__opsiRab = o; a.textContent = 'RAB'; }" }),
  );
  const page = await r.halaman("ck", { konteks });
  await proyekBaru(page, { contoh: "r1" });
  await page.click("[data-go=rekap]");
  await page.waitForSelector("#layar[data-layar=rekap] tbody tr");
  const h = await mesin(page, "proyek.hitung");
  const baris = await page.$$eval("#layar tbody tr", (t) => t.map((x) => [...x.cells].map((c) => c.textContent)));
  assert.deepEqual(
    baris,
    h.bagian.map((b) => [b.no, b.nama, String(b.item.length), rpn(b.jumlah), persen((b.jumlah / h.sub) * 100)]),
  );
  const kaki = await page.$$eval("#layar tfoot tr", (t) => t.map((x) => x.cells[1].textContent + "=" + x.cells[3].textContent));
  assert.deepEqual(kaki, [`Jumlah=${rpn(h.sub)}`, `PPN 11%=${rpn(h.ppn)}`, `Jumlah total=${rpn(h.total)}`, `Dibulatkan=${rpn(h.dibulatkan)}`]);
  assert.equal(await page.textContent("#layar .terbilang"), "Terbilang: " + h.terbilang);
  await page.click("#layar tbody tr:nth-child(2)");
  await page.waitForFunction(() => window.__opsiRab);
  assert.deepEqual(await page.evaluate(() => window.__opsiRab), { pilih: { jenis: "bagian", id: h.bagian[1].id } });
  await konteks.close();
});

test("an empty estimate says so in the recap", async () => {
  const page = await r.halaman("sda");
  await proyekBaru(page);
  await page.click("[data-go=rekap]");
  await page.waitForSelector("#layar[data-layar=rekap] tbody tr");
  assert.equal(await page.textContent("#layar tbody"), "RAB masih kosong.");
  // No section, no weight to add up.
  assert.equal(await page.textContent("#layar tbody + tfoot tr td:last-child"), "–");
  await page.context().close();
});

test("automatic prices need a location, then send the overwrite choice and report the counts", async () => {
  const page = await r.halaman("ck");
  await proyekBaru(page, { provinsi: "", kota: "", contoh: "r1" });
  await page.click('.rt[data-tab="p1"]');
  await page.click("#ribbon [data-cmd=hargaOtomatis]");
  await page.waitForSelector("#layar[data-layar=proyek] .panel");
  assert.ok((await teksToast(page)).includes("Pilih lokasi proyek dulu di Data proyek."));
  assert.equal(await page.$(".modal"), null);
  assert.deepEqual(await kiriman(page, "harga.otomatis"), []);

  await page.selectOption('select[data-peran="provinsi"]', "Jawa Barat");
  await page.selectOption('select[data-k="lokasi"]', "Kota Bandung");
  await page.waitForSelector('input[data-k="ikk"][disabled]');
  await page.click('.rt[data-tab="p1"]');
  await page.click("#ribbon [data-cmd=hargaOtomatis]");
  await page.waitForSelector(".modal #hoTimpa");
  assert.match(await page.textContent(".modal-isi"), /Kota Bandung · IKK 119,75/);
  await page.check("#hoTimpa");
  const jawaban = page.waitForResponse((res) => res.request().postData()?.includes('"harga.otomatis"'));
  await page.click(".modal .btn.utama");
  const h = await (await jawaban).json();
  assert.ok(h.diterapkan > 0, JSON.stringify(h));
  assert.deepEqual(await kiriman(page, "harga.otomatis"), [{ timpa: true }]);
  let harap = h.diterapkan + " harga diisi";
  if (h.dilewati) harap += ", " + h.dilewati + " isian sendiri dipertahankan";
  if (h.tanpa_acuan) harap += ", " + h.tanpa_acuan + " tanpa harga acuan (isi sendiri)";
  await page.waitForSelector(`#toasts .toast >> text=${harap}.`);
  await page.waitForSelector("#qat [data-cmd=urungkan][title='Urungkan (Ctrl+Z): Isi harga otomatis']");
  await page.context().close();
});
