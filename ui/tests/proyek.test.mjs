// The project screens: new-project dialog, project data, recap and the
// automatic prices.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { siapkan, proyekBaru, kosongkanLog, teksToast } from "./bantu.mjs";

let r;
before(async () => {
  r = await siapkan();
});
after(async () => {
  await r.tutup();
});

const kiriman = (page, nama) => page.evaluate((n) => window.__palsu.log.filter((x) => x.nama === n).map((x) => x.args), nama);

async function isi(page, k, nilai) {
  await page.fill(`input[data-k="${k}"]`, "");
  await page.type(`input[data-k="${k}"]`, nilai); // typed key by key, as a user does
  await page.press(`input[data-k="${k}"]`, "Enter");
}

test("the new-project dialog lists cities per province and keeps a typed name over a template's", async () => {
  const page = await r.halaman("ck");
  await page.keyboard.press("Control+N");
  await page.waitForSelector(".modal #pbNama");
  assert.equal(await page.textContent("#pbKota option"), "— pilih provinsi dulu —");
  await page.selectOption("#pbProv", "Jawa Barat");
  const kota = await page.$$eval("#pbKota option", (o) => o.map((x) => x.textContent));
  assert.ok(kota.includes("Kota Bandung · IKK 119,75"));
  assert.match(await page.getAttribute("#pbNama", "placeholder"), /Gedung/);
  await page.fill("#pbNama", "Gedung Serbaguna Desa Cikahuripan");
  await page.selectOption("#pbContoh", "ck-rumah-36");
  assert.equal(await page.inputValue("#pbNama"), "Gedung Serbaguna Desa Cikahuripan");
  assert.match(await page.textContent("#pbKet"), /Rumah satu lantai/);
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
  await page.waitForFunction(() => window.__palsu.log.filter((x) => x.nama === "proyek.ubah").length === 3);
  assert.deepEqual(await kiriman(page, "proyek.ubah"), [{ nama: "Gedung Kantor Desa Cibeureum Tahap II" }, { tahun: "2026" }, { oh: "12,5" }]);
  assert.equal(await page.textContent("#nproj .np-nama"), "Gedung Kantor Desa Cibeureum Tahap II");

  await isi(page, "ppn", "150");
  await page.waitForSelector('input[data-k="ppn"].bad');
  assert.ok((await teksToast(page)).includes("Persentase harus antara 0 dan 100."));
  await isi(page, "ppn", "12");
  await page.waitForSelector('input[data-k="ppn"]:not(.bad)');

  await page.selectOption('select[data-k="jenis"]', "swasta");
  await page.selectOption('select[data-k="rhs"]', "100");
  await isi(page, "minggu", "");
  await isi(page, "minggu", "26");
  await isi(page, "direktur", "Ir. Hendra Gunawan, M.T.");
  await page.waitForFunction(() => window.__palsu.log.some((x) => x.nama === "perusahaan.ubah"));
  const ubah = await kiriman(page, "proyek.ubah");
  assert.deepEqual(ubah.slice(-2), [{ jenis: "swasta" }, { rhs: "100" }]);
  assert.deepEqual(await kiriman(page, "jadwal.waktu"), [{ minggu: "26" }]);
  assert.deepEqual(await kiriman(page, "perusahaan.ubah"), [{ direktur: "Ir. Hendra Gunawan, M.T." }]);
  assert.match(await page.textContent("#pbody"), /Proyek baru \(belum disimpan\)/);
  await page.context().close();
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
  await page.context().close();
});

test("the road-works edition edits the road section instead of the weeks", async () => {
  const page = await r.halaman("bm");
  await proyekBaru(page);
  assert.equal(await page.$('input[data-k="minggu"]'), null);
  assert.ok(!(await page.evaluate(() => window.__palsu.log.some((x) => x.nama === "jadwal"))));
  const pilihan = await page.$$eval("#daftarPenanganan option", (o) => o.map((x) => x.value));
  assert.equal(pilihan.length, 11);
  await isi(page, "hari_kalender", "180");
  await page.waitForSelector("text=Jadwal memakai = 26 minggu.");
  assert.deepEqual(await kiriman(page, "proyek.jalan_ubah"), [{ hari_kalender: "180" }]);
  await page.context().close();
});

test("the recap lists sections with weights and opens the estimate at a section", async () => {
  const konteks = await r.browser.newContext({ viewport: { width: 1440, height: 900 } });
  await konteks.route("**/js/layar/rab.js", (rute) =>
    rute.fulfill({ contentType: "text/javascript", body: "export function tampil(a, app, o) { window.__opsiRab = o; a.textContent = 'RAB'; }" }),
  );
  const page = await r.halaman("ck", { konteks });
  await proyekBaru(page, { contoh: "ck-rumah-36" });
  await page.click("[data-go=rekap]");
  await page.waitForSelector("#layar[data-layar=rekap] tbody tr");
  const baris = await page.$$eval("#layar tbody tr", (t) => t.map((x) => [...x.cells].map((c) => c.textContent)));
  assert.deepEqual(baris[1], ["II", "PEKERJAAN TANAH DAN PONDASI", "2", "26.225.000", "42,09%"]);
  const kaki = await page.$$eval("#layar tfoot tr", (t) => t.map((x) => x.cells[1].textContent + "=" + x.cells[3].textContent));
  assert.deepEqual(kaki, ["Jumlah=62.307.500", "PPN 11%=6.853.825", "Jumlah total=69.161.325", "Dibulatkan=69.161.000"]);
  await page.click("#layar tbody tr:nth-child(2)");
  await page.waitForFunction(() => window.__opsiRab);
  assert.deepEqual(await page.evaluate(() => window.__opsiRab), { pilih: { jenis: "bagian", id: "b2" } });
  await konteks.close();
});

test("an empty estimate says so in the recap", async () => {
  const page = await r.halaman("sda");
  await proyekBaru(page);
  await page.click("[data-go=rekap]");
  await page.waitForSelector("#layar[data-layar=rekap] tbody tr");
  assert.equal(await page.textContent("#layar tbody"), "RAB masih kosong.");
  assert.equal(await page.textContent("#layar tbody + tfoot tr td:last-child"), "100,00%");
  await page.context().close();
});

test("automatic prices need a location, then send the overwrite choice and report the counts", async () => {
  const page = await r.halaman("ck");
  await proyekBaru(page, { provinsi: "", kota: "" });
  await page.click('.rt[data-tab="p1"]');
  await page.click("#ribbon [data-cmd=hargaOtomatis]");
  await page.waitForSelector("#layar[data-layar=proyek] .panel");
  assert.ok((await teksToast(page)).includes("Pilih lokasi proyek dulu di Data proyek."));
  assert.equal(await page.$(".modal"), null);

  await page.selectOption('select[data-peran="provinsi"]', "Jawa Barat");
  await page.selectOption('select[data-k="lokasi"]', "Kota Bandung");
  await page.waitForSelector('input[data-k="ikk"][disabled]');
  await page.click('.rt[data-tab="p1"]');
  await page.click("#ribbon [data-cmd=hargaOtomatis]");
  await page.waitForSelector(".modal #hoTimpa");
  assert.match(await page.textContent(".modal-isi"), /Kota Bandung · IKK 119,75/);
  await page.check("#hoTimpa");
  await page.click(".modal .btn.utama");
  await page.waitForSelector("#toasts .toast >> text=42 harga diisi, 2 tanpa harga acuan (isi sendiri).");
  assert.equal(await page.evaluate(() => window.__palsu.timpa), true);
  assert.equal(await page.getAttribute("#qat [data-cmd=urungkan]", "title"), "Urungkan (Ctrl+Z): Isi harga otomatis");
  await page.context().close();
});
