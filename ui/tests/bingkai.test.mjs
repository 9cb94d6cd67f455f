// The frame: start screen, new project, status bar and navigator, undo and
// redo with their labels, edition filtering, unsaved-changes questions,
// keys, recent files, theme.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { siapkan, panggilan, kosongkanLog, proyekBaru, teksToast } from "./bantu.mjs";

let r;
before(async () => {
  r = await siapkan();
});
after(async () => {
  await r.tutup();
});

test("a new project from the start screen opens with its status bar and navigator card", async () => {
  const page = await r.halaman("ck");
  assert.ok(await page.isVisible("#start .kartu[data-cmd=baru]"));
  assert.equal(await page.textContent("#status"), "Poltevra Cipta Karya 3.2.0Pustaka AHSP 2026.1");

  await page.click("#start .kartu[data-cmd=baru]");
  await page.waitForSelector(".modal #pbNama");
  // A blank name keeps the dialog open and marks the field.
  await page.click(".modal .btn.utama");
  assert.ok(await page.isVisible(".modal #pbNama.bad"));
  assert.ok(!(await panggilan(page)).includes("berkas.baru"));

  await page.fill("#pbNama", "  Gedung Kantor Desa Cibeureum ");
  await page.selectOption("#pbProv", "Jawa Barat");
  await page.selectOption("#pbKota", "Kota Bandung");
  await page.click(".modal .btn.utama");
  await page.waitForSelector("#layar[data-layar=proyek]");

  const baru = await page.evaluate(() => window.__palsu.log.find((x) => x.nama === "berkas.baru").args);
  assert.deepEqual(baru, { nama: "Gedung Kantor Desa Cibeureum", lokasi: "Kota Bandung", contoh: "", paksa: true });
  assert.equal(await page.textContent("#nproj .np-nama"), "Gedung Kantor Desa Cibeureum");
  assert.equal(await page.textContent("#nproj .np-lok"), "Kota Bandung · IKK 119,75");
  const status = await page.textContent("#status");
  assert.match(status, /Belum disimpan/);
  assert.match(status, /0 pekerjaan/);
  assert.match(status, /Total Rp 0/);
  assert.match(status, /Poltevra Cipta Karya · AHSP 2026\.1/);
  assert.ok(await page.isHidden("#start"));
  assert.equal(await page.getAttribute(".ne.on", "data-go"), "proyek");
  assert.deepEqual(page.galat, []);
  await page.context().close();
});

test("a template opens the estimate screen; an unbuilt screen shows its notice", async () => {
  const page = await r.halaman("ck");
  await page.click("#start .kartu[data-cmd=contoh]");
  await page.waitForSelector(".modal #pbNama");
  assert.equal(await page.inputValue("#pbNama"), "Rumah tinggal tipe 36");
  await page.click(".modal .btn.utama");
  await page.waitForSelector("#layar[data-layar=rab] .tabel-rab");
  assert.equal(await page.getAttribute(".rt.on", "data-tab"), "p3");
  // A template makes the project dirty at once: the title carries the mark.
  assert.match(await page.evaluate(() => window.__palsu.judul), /^• Proyek baru — Poltevra Cipta Karya$/);
  await page.click("[data-go=jadwal]");
  await page.waitForSelector("#layar[data-layar=jadwal] .kosong");
  assert.match(await page.textContent("#layar"), /belum tersedia/);
  await page.context().close();
});

test("undo and redo carry the labels of the changes", async () => {
  const page = await r.halaman("ck");
  await proyekBaru(page);
  assert.ok(await page.isDisabled("#qat [data-cmd=urungkan]"));

  await page.fill("input[data-k=pemilik]", "Dinas PUPR Kota Bandung");
  await page.press("input[data-k=pemilik]", "Enter");
  await page.waitForSelector("#qat [data-cmd=urungkan]:not([disabled])");
  assert.equal(await page.getAttribute("#qat [data-cmd=urungkan]", "title"), "Urungkan (Ctrl+Z): Ubah data proyek");
  const kirim = await page.evaluate(() => window.__palsu.log.filter((x) => x.nama === "proyek.ubah").map((x) => x.args));
  assert.deepEqual(kirim, [{ pemilik: "Dinas PUPR Kota Bandung" }]);

  await page.click("#layar h1");
  await page.keyboard.press("Control+Z");
  await page.waitForSelector("#qat [data-cmd=ulangi]:not([disabled])");
  assert.ok((await teksToast(page)).includes("Diurungkan: Ubah data proyek"));
  assert.equal(await page.getAttribute("#qat [data-cmd=ulangi]", "title"), "Ulangi (Ctrl+Y): Ubah data proyek");
  // The screen was reopened in place with the undone value.
  assert.equal(await page.inputValue("input[data-k=pemilik]"), "");

  await page.click('.rt[data-tab="beranda"]');
  assert.equal(await page.getAttribute("#ribbon [data-cmd=ulangi]", "title"), "Ulangi (Ctrl+Y) : Ubah data proyek");
  await page.click("#ribbon [data-cmd=ulangi]");
  await page.waitForSelector("#qat [data-cmd=ulangi][disabled]");
  assert.equal(await page.inputValue("input[data-k=pemilik]"), "Dinas PUPR Kota Bandung");
  await page.context().close();
});

test("Ctrl+Z in a field with typed changes stays the field's own undo", async () => {
  const page = await r.halaman("ck");
  await proyekBaru(page);
  await page.fill("input[data-k=pemilik]", "Dinas PUPR");
  await page.press("input[data-k=pemilik]", "Enter");
  await page.waitForSelector("#qat [data-cmd=urungkan]:not([disabled])");
  await kosongkanLog(page);
  await page.click("input[data-k=pemilik]");
  await page.keyboard.type(" Kota");
  await page.keyboard.press("Control+Z");
  assert.ok(!(await panggilan(page)).includes("urungkan"));
  // In an unchanged field Ctrl+Z undoes the project and leaves the field.
  await page.click("input[data-k=nama]");
  await page.keyboard.press("Control+Z");
  await page.waitForSelector("#qat [data-cmd=ulangi]:not([disabled])");
  assert.ok((await panggilan(page)).includes("urungkan"));
  await page.context().close();
});

test("each edition shows only its own modules and logo", async () => {
  const kasus = [
    ["ck", ["ifc"], ["penampang", "alatbm", "alatsda", "kuantitassda"], "gambar/logo.svg", "Poltevra · Cipta Karya"],
    ["bm", ["ifc", "penampang", "alatbm"], ["alatsda", "kuantitassda"], "gambar/logo-bm.svg", "Poltevra · Bina Marga"],
    ["sda", ["ifc", "alatsda", "kuantitassda"], ["penampang", "alatbm"], "gambar/logo-sda.svg", "Poltevra · Sumber Daya Air"],
  ];
  for (const [edisi, ada, tiada, logo, merek] of kasus) {
    const page = await r.halaman(edisi);
    assert.equal(await page.getAttribute("html", "data-edisi"), edisi);
    assert.equal(await page.textContent("#brandName"), merek);
    assert.equal(await page.getAttribute(".brand img", "src"), logo);
    assert.equal(await page.getAttribute("#start .m-kepala img", "src"), logo);
    assert.equal(await page.getAttribute('link[rel="icon"]', "href"), logo);
    await proyekBaru(page, { provinsi: "", kota: "" });
    const nav = await page.$$eval("#ntree [data-go]", (b) => b.map((x) => x.dataset.go));
    for (const id of ada) assert.ok(nav.includes(id), `${edisi}: ${id}`);
    for (const id of tiada) assert.ok(!nav.includes(id), `${edisi}: ${id}`);
    await page.click('.rt[data-tab="p3"]');
    const p3 = await page.$$eval("#ribbon [data-cmd]", (b) => b.map((x) => x.dataset.cmd));
    assert.equal(p3.includes("go:penampang"), edisi === "bm");
    assert.equal(p3.includes("go:kuantitassda"), edisi === "sda");
    await page.click('.rt[data-tab="p4"]');
    const p4 = await page.$$eval("#ribbon .rg-label", (g) => g.map((x) => x.textContent));
    assert.equal(p4.includes("Bina Marga"), edisi === "bm");
    assert.equal(p4.includes("Alat"), edisi === "sda");
    await page.context().close();
  }
});

test("buttons that need a project are disabled and their shortcuts do nothing without one", async () => {
  const page = await r.halaman("ck");
  for (const cmd of ["simpan", "simpanSebagai", "tutup", "urungkan", "ulangi"])
    assert.ok(await page.isDisabled(`#ribbon [data-cmd=${cmd}]`), cmd);
  assert.ok(await page.isEnabled("#ribbon [data-cmd=baru]"));
  await page.click('.rt[data-tab="p1"]');
  assert.ok(await page.isDisabled("#ribbon [data-cmd='go:proyek']"));
  await kosongkanLog(page);
  for (const k of ["Control+S", "Control+Shift+S", "Control+W", "Control+Y", "Control+P"]) await page.keyboard.press(k);
  await page.waitForTimeout(50);
  assert.deepEqual(await panggilan(page), []);
  await page.keyboard.press("Control+N");
  await page.waitForSelector(".modal #pbNama");
  await page.context().close();
});

test("unsaved changes are asked about before open, close and the window's close request", async () => {
  const page = await r.halaman("ck");
  await proyekBaru(page, { contoh: "ck-rumah-36" });
  await page.waitForSelector("#rabBadan tr"); // the estimate screen has finished its own calls
  await page.evaluate(() => {
    window.__palsu.simpanBerkas("/home/ana/Proyek/Puskesmas Sukaresmi.poltevra", "Puskesmas Pembantu Sukaresmi");
    window.__palsu.jalurBuka = "/home/ana/Proyek/Puskesmas Sukaresmi.poltevra";
  });

  // Ctrl+O → Batal: nothing is sent and nothing changes.
  await kosongkanLog(page);
  await page.keyboard.press("Control+O");
  await page.waitForSelector(".modal");
  assert.equal(await page.textContent(".modal-judul"), "Simpan perubahan?");
  assert.equal(await page.textContent(".modal-isi"), "Perubahan pada Proyek baru belum disimpan.");
  await page.click(".modal .btn >> text=Batal");
  await page.waitForSelector(".modal", { state: "detached" });
  assert.deepEqual(await panggilan(page), []);

  // The window's close request: Batal keeps the window, Simpan saves and then quits.
  await page.evaluate(() => window.__palsu.mintaTutup());
  await page.waitForSelector(".modal");
  await page.keyboard.press("Escape");
  await page.waitForSelector(".modal", { state: "detached" });
  assert.equal(await page.evaluate(() => window.__palsu.keluar), false);

  await page.evaluate(() => window.__palsu.mintaTutup());
  await page.waitForSelector(".modal");
  await page.click(".modal .btn.utama");
  await page.waitForFunction(() => window.__palsu.keluar === true);
  const urutan = (await panggilan(page)).filter((n) => n.startsWith("berkas.simpan") || n === "aplikasi.keluar");
  assert.deepEqual(urutan, ["berkas.simpan", "berkas.simpan", "aplikasi.keluar"]);
  assert.equal(await page.evaluate(() => window.__palsu.usulanSimpan), "Gedung Kantor Desa Cibeureum.poltevra");
  await page.context().close();
});

test("saving clears the unsaved mark; the recent list reopens files and drops missing ones", async () => {
  const page = await r.halaman("ck");
  await proyekBaru(page, { contoh: "ck-rumah-36" });
  assert.match(await page.textContent("#docTitle"), /^Proyek baru • — /);
  await page.keyboard.press("Control+S");
  await page.waitForSelector("#toasts .toast >> text=Tersimpan: Gedung Kantor Desa Cibeureum.poltevra");
  assert.doesNotMatch(await page.textContent("#docTitle"), /•/);
  assert.equal(await page.evaluate(() => window.__palsu.judul), "Gedung Kantor Desa Cibeureum.poltevra — Poltevra Cipta Karya");
  assert.match(await page.textContent("#status"), /Tersimpan/);

  await page.evaluate(() => window.__palsu.tambahTerakhir("/media/usb/Pasar Rakyat Leuwiliang.poltevra", "Pasar Rakyat Leuwiliang", false));
  await page.keyboard.press("Control+W");
  await page.waitForSelector("body.no-project #start .rr");
  const baris = await page.$$eval("#start .rr", (b) => b.map((x) => x.textContent));
  assert.equal(baris.length, 2);
  assert.match(baris[0], /Gedung Kantor Desa Cibeureum/);
  assert.match(baris[1], /berkas tidak ditemukan/);

  await page.click("#start .rr.hilang");
  await page.waitForFunction(() => document.querySelectorAll("#start .rr").length === 1);
  assert.ok((await panggilan(page)).includes("berkas.terakhir_hapus"));
  assert.ok(!(await panggilan(page)).slice(-3).includes("berkas.buka"));

  await page.click("#start .rr");
  await page.waitForSelector("body:not(.no-project) #layar[data-layar=rab]");
  assert.equal(await page.textContent("#nproj .np-nama"), "Gedung Kantor Desa Cibeureum");
  await page.context().close();
});

test("the theme choice persists; without one the page follows the system", async () => {
  const konteks = await r.browser.newContext({ viewport: { width: 1200, height: 800 }, colorScheme: "dark" });
  const page = await r.halaman("ck", { konteks });
  const latar = () => page.evaluate(() => getComputedStyle(document.body).backgroundColor);
  assert.equal(await page.getAttribute("html", "data-theme"), null);
  assert.equal(await latar(), "rgb(15, 23, 34)");
  await page.click("#ribbon [data-cmd=tema]");
  assert.equal(await page.getAttribute("html", "data-theme"), "light");
  assert.equal(await latar(), "rgb(238, 241, 245)");
  await page.reload();
  await page.waitForSelector("body[data-siap]");
  assert.equal(await page.getAttribute("html", "data-theme"), "light");
  await konteks.close();
});

test("the about dialog names edition, version, library and extension", async () => {
  const page = await r.halaman("sda");
  await page.click("#ribbon [data-cmd=tentang]");
  await page.waitForSelector(".modal .tabel-info");
  const isi = await page.textContent(".modal .tabel-info");
  assert.equal(
    isi,
    "AplikasiPoltevra Sumber Daya AirVersi3.2.0Pustaka AHSP2026.1 (SE Dirjen Bina Konstruksi No. 47/SE/Dk/2026)Berkas proyek.poltevrasda",
  );
  await page.keyboard.press("Escape");
  await page.waitForSelector(".modal", { state: "detached" });
  await page.context().close();
});

test("a 2.x file reports its recorded total and its conversion warnings", async () => {
  const page = await r.halaman("ck");
  const kasus = [
    [{ versi_app: "2.4.1", total_tercatat: null, peringatan: [] }, "Total Rp 69.161.325. Simpan untuk membuat berkas versi 3."],
    [{ versi_app: "2.4.1", total_tercatat: 69161325.004, peringatan: [] }, "Total Rp 69.161.325, sama dengan yang tercatat di Poltevra 2.4.1. Simpan untuk membuat berkas versi 3."],
    [{ versi_app: null, total_tercatat: 69000000, peringatan: [] }, "Total Rp 69.161.325; Poltevra 2.x mencatat Rp 69.000.000. Simpan untuk membuat berkas versi 3."],
  ];
  let i = 0;
  for (const [catatan, harap] of kasus) {
    const jalur = `/home/ana/Lama/rab-${++i}.db`;
    await page.evaluate(([j, c]) => {
      window.__palsu.berkasLama(j, { nama: "Rehab Kantor Camat", ...c });
      window.__palsu.jalurBuka = j;
    }, [jalur, catatan]);
    await page.keyboard.press("Control+O");
    await page.waitForSelector(`#toasts .toast >> text=${harap}`);
    assert.match(await page.textContent("#status"), new RegExp("Dari Poltevra " + (catatan.versi_app ?? "2.x").replace(/\./g, "\\.") + " — simpan sebagai berkas versi 3"));
  }
  await page.evaluate(() => {
    window.__palsu.berkasLama("/home/ana/Lama/rab-4.db", { nama: "Rehab Kantor Camat", versi_app: "2.3", total_tercatat: null, peringatan: ["Analisa B.12 tanpa komponen; dimasukkan sebagai item bebas."] });
    window.__palsu.jalurBuka = "/home/ana/Lama/rab-4.db";
  });
  await page.keyboard.press("Control+O");
  await page.waitForSelector(".modal .daftar-peringatan li");
  assert.equal(await page.textContent(".modal-judul"), "Berkas Poltevra 2.x dibuka");
  assert.equal(await page.textContent(".modal .daftar-peringatan"), "Analisa B.12 tanpa komponen; dimasukkan sebagai item bebas.");
  await page.context().close();
});

test("the status bar shows open notes, the budget ceiling and the last revision as links", async () => {
  const page = await r.halaman("ck");
  const kasus = [
    [{ koreksi_terbuka: 3, pagu: { pagu: 80000000, persen: 86.45, sisa: 10838675, status: "aman" }, revisi: { label: "Revisi 2", sama: true } }, ["3 koreksi terbuka", "pagu 86,5%", "Revisi 2"]],
    [{ koreksi_terbuka: 0, pagu: { pagu: 60000000, persen: 115.3, sisa: -9161325, status: "melebihi" }, revisi: { label: null } }, ["melebihi pagu Rp 9.161.325"]],
  ];
  for (const [tambahan, harap] of kasus) {
    await page.evaluate((t) => (window.__palsu.statusTambahan = t), tambahan);
    if (!(await page.$("body:not(.no-project)"))) await proyekBaru(page, { contoh: "ck-rumah-36" });
    else await page.evaluate(() => window.poltevra.perbaruiStatus());
    const tombol = await page.$$eval("#status .sb-btn:not(.warn)", (b) => b.map((x) => [x.textContent, x.dataset.go]));
    assert.deepEqual(tombol.map((x) => x[0]), harap);
  }
  await page.click("#status .sb-btn.bad");
  await page.waitForSelector("#layar[data-layar=revisi]");
  await page.click('.rt[data-tab="p6"]');
  await page.evaluate(() => (window.__palsu.statusTambahan = { revisi: { label: "Revisi 2", sama: true } }));
  await page.evaluate(() => window.poltevra.perbaruiStatus());
  await page.click("#ribbon [data-cmd='rev:baru']");
  await page.waitForSelector("#toasts .toast >> text=RAB belum berubah sejak revisi terakhir.");
  await page.context().close();
});
