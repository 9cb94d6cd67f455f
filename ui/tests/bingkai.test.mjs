// The frame: start screen, new project, status bar and navigator, undo and
// redo with their labels, edition filtering, unsaved-changes questions,
// keys, recent files, theme, 2.x files.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { rm } from "node:fs/promises";
import path from "node:path";
import {
  siapkan, panggilan, kosongkanLog, kiriman, mesin, proyekBaru, teksToast, jawabDialog, mintaTutup, sadap, tungguKiriman,
} from "./bantu.mjs";

let r;
before(async () => {
  r = await siapkan();
});
after(async () => {
  await r.tutup();
});

const rpn = (n) => new Intl.NumberFormat("id-ID", { maximumFractionDigits: 0 }).format(Math.round(n));

test("a new project from the start screen opens with its status bar and navigator card", async () => {
  const page = await r.halaman("ck");
  const info = await mesin(page, "sesi.info");
  assert.ok(await page.isVisible("#start .kartu[data-cmd=baru]"));
  assert.equal(await page.textContent("#status"), `Poltevra Cipta Karya 3.2.0Pustaka AHSP ${info.pustaka}`);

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

  assert.deepEqual(await kiriman(page, "berkas.baru"), [{ nama: "Gedung Kantor Desa Cibeureum", provinsi: "Jawa Barat", lokasi: "Kota Bandung", contoh: "", paksa: true }]);
  assert.equal(await page.textContent("#nproj .np-nama"), "Gedung Kantor Desa Cibeureum");
  assert.equal(await page.textContent("#nproj .np-lok"), "Kota Bandung · IKK 119,75");
  const status = await page.textContent("#status");
  assert.match(status, /Belum disimpan/);
  assert.match(status, /0 pekerjaan/);
  assert.match(status, /Jumlah total Rp 0/);
  assert.ok(status.endsWith(`Poltevra Cipta Karya · AHSP ${info.pustaka}`), status);
  assert.ok(await page.isHidden("#start"));
  assert.equal(await page.getAttribute(".ne.on", "data-go"), "proyek");
  assert.deepEqual(page.galat, []);
  await page.context().close();
});

test("a template opens the estimate screen; a screen whose module cannot be loaded says so", async () => {
  const page = await r.halaman("ck");
  const [contoh] = (await mesin(page, "sesi.info")).contoh;
  await page.click("#start .kartu[data-cmd=contoh]");
  await page.waitForSelector(".modal #pbNama");
  assert.equal(await page.inputValue("#pbNama"), contoh.nama);
  await page.click(".modal .btn.utama");
  await page.waitForSelector("#layar[data-layar=rab] #rabBadan tr");
  assert.equal(await page.getAttribute(".rt.on", "data-tab"), "p3");
  assert.equal(await page.$$eval("#rabBadan tr[data-id]:not(.baris-bagian)", (t) => t.length), contoh.item);
  // A template makes the project dirty at once: the title carries the mark.
  assert.equal(await page.title(), "• Proyek baru — Poltevra Cipta Karya");
  // A screen whose module cannot be fetched says so under its name, not a blank area.
  await page.route("**/js/layar/tkdn.js", (rute) => rute.fulfill({ status: 404, body: "" }));
  await page.click("[data-go=tkdn]");
  await page.waitForSelector("#layar[data-layar=tkdn] .kosong.galat");
  assert.equal(await page.textContent("#layar h2"), "Perkiraan TKDN");
  assert.match(await page.textContent("#layar"), /Layar ini tidak dapat dimuat: /);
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
  assert.deepEqual(await kiriman(page, "proyek.ubah"), [{ pemilik: "Dinas PUPR Kota Bandung" }]);

  await page.click("#layar h1");
  await page.keyboard.press("Control+Z");
  await page.waitForSelector("#qat [data-cmd=ulangi]:not([disabled])");
  assert.ok((await teksToast(page)).includes("Diurungkan: Ubah data proyek"));
  assert.equal(await page.getAttribute("#qat [data-cmd=ulangi]", "title"), "Ulangi (Ctrl+Y): Ubah data proyek");
  // The screen was reopened in place with the undone value.
  await page.waitForFunction(() => document.querySelector("input[data-k=pemilik]")?.value === "");

  await page.click('.rt[data-tab="beranda"]');
  assert.equal(await page.getAttribute("#ribbon [data-cmd=ulangi]", "title"), "Ulangi (Ctrl+Y) : Ubah data proyek");
  await page.click("#ribbon [data-cmd=ulangi]");
  await page.waitForSelector("#qat [data-cmd=ulangi][disabled]");
  await page.waitForFunction(() => document.querySelector("input[data-k=pemilik]")?.value === "Dinas PUPR Kota Bandung");
  assert.equal((await mesin(page, "berkas.status")).proyek.pemilik, "Dinas PUPR Kota Bandung");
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
  assert.equal((await mesin(page, "berkas.status")).proyek.pemilik, "");
  await page.context().close();
});

test("each edition shows only its own modules and logo, and every screen of its navigator opens live", async () => {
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
    const [contoh] = (await mesin(page, "sesi.info")).contoh;
    await proyekBaru(page, { contoh: contoh.id });
    const nav = await page.$$eval("#ntree [data-go]", (b) => b.map((x) => x.dataset.go));
    for (const id of ada) assert.ok(nav.includes(id), `${edisi}: ${id}`);
    for (const id of tiada) assert.ok(!nav.includes(id), `${edisi}: ${id}`);
    // Every screen draws itself on a template project: no stand-in notice, no
    // error in its place, no error notice.
    for (const id of nav) {
      await page.evaluate((i) => window.poltevra.buka(i), id);
      const layar = `#layar[data-layar=${id}]`;
      assert.ok(await page.$(`${layar} > *`), `${edisi}: ${id} kosong`);
      assert.equal(await page.$(`${layar} .galat`), null, `${edisi}: ${id}: ${await page.textContent(layar)}`);
      assert.doesNotMatch(await page.textContent(layar), /belum tersedia/, `${edisi}: ${id}`);
    }
    assert.deepEqual(await page.$$eval("#toasts .toast.err", (t) => t.map((x) => x.textContent)), [], edisi);
    await page.click('.rt[data-tab="p3"]');
    const p3 = await page.$$eval("#ribbon [data-cmd]", (b) => b.map((x) => x.dataset.cmd));
    assert.equal(p3.includes("go:penampang"), edisi === "bm");
    assert.equal(p3.includes("go:kuantitassda"), edisi === "sda");
    await page.click('.rt[data-tab="p4"]');
    const p4 = await page.$$eval("#ribbon .rg-label", (g) => g.map((x) => x.textContent));
    assert.equal(p4.includes("Bina Marga"), edisi === "bm");
    assert.equal(p4.includes("Alat"), edisi === "sda");
    assert.deepEqual(page.galat, [], edisi);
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
  await proyekBaru(page, { contoh: "r1" });
  await page.waitForSelector("#rabBadan tr"); // the estimate screen has finished its own calls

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
  await mintaTutup(page);
  await page.waitForSelector(".modal");
  await page.keyboard.press("Escape");
  await page.waitForSelector(".modal", { state: "detached" });
  assert.ok(!(await panggilan(page)).includes("aplikasi.keluar"));

  await mintaTutup(page);
  await page.waitForSelector(".modal");
  const jalur = path.join(page.h.folder, "Rumah Tipe 45 Cibeureum.poltevra");
  const dialog = jawabDialog(page, jalur);
  await page.click(".modal .btn.utama");
  await tungguKiriman(page, "aplikasi.keluar");
  const urutan = (await panggilan(page)).filter((n) => n === "berkas.simpan" || n === "aplikasi.keluar");
  assert.deepEqual(urutan, ["berkas.simpan", "berkas.simpan", "aplikasi.keluar"]);
  assert.deepEqual(await dialog, { pesan: "Simpan: Proyek Poltevra Cipta Karya (*.poltevra)", usulan: "Gedung Kantor Desa Cibeureum.poltevra" });
  const st = await mesin(page, "berkas.status");
  assert.deepEqual([st.jalur, st.kotor], [jalur, false]);
  await page.context().close();
});

test("saving clears the unsaved mark; the recent list reopens files and drops missing ones", async () => {
  const page = await r.halaman("ck");
  // A project saved on a removable disk that is no longer there.
  const h = page.h;
  const hilang = path.join(h.folder, "usb", "Pasar Rakyat Leuwiliang.poltevra");
  await h.perintah("berkas.baru", { nama: "Pasar Rakyat Leuwiliang", lokasi: "Kab. Bogor", paksa: true });
  execFileSync("mkdir", ["-p", path.dirname(hilang)]);
  await h.perintah("berkas.simpan", { jalur: hilang });
  await h.perintah("berkas.tutup", { paksa: true });
  await rm(hilang);

  await proyekBaru(page, { contoh: "r1" });
  assert.equal(await page.textContent("#docTitle"), "Gedung Kantor Desa Cibeureum — Proyek baru •");
  const simpanDi = path.join(h.folder, "Gedung Kantor Desa Cibeureum.poltevra");
  const dialog = jawabDialog(page, simpanDi);
  await page.keyboard.press("Control+S");
  await page.waitForSelector("#toasts .toast >> text=Tersimpan: Gedung Kantor Desa Cibeureum.poltevra");
  assert.equal((await dialog).usulan, "Gedung Kantor Desa Cibeureum.poltevra");
  assert.doesNotMatch(await page.textContent("#docTitle"), /•/);
  assert.equal(await page.title(), "Gedung Kantor Desa Cibeureum.poltevra — Poltevra Cipta Karya");
  assert.match(await page.textContent("#status"), /Tersimpan/);

  await page.keyboard.press("Control+W");
  await page.waitForSelector("body.no-project #start .rr");
  const baris = await page.$$eval("#start .rr", (b) => b.map((x) => x.textContent));
  assert.equal(baris.length, 2);
  assert.match(baris[0], /Gedung Kantor Desa Cibeureum/);
  assert.match(baris[1], /berkas tidak ditemukan/);

  await kosongkanLog(page);
  await page.click("#start .rr.hilang");
  await page.waitForFunction(() => document.querySelectorAll("#start .rr").length === 1);
  assert.deepEqual(await kiriman(page, "berkas.terakhir_hapus"), [{ jalur: hilang }]);
  assert.deepEqual(await kiriman(page, "berkas.buka"), []);

  await page.click("#start .rr");
  await page.waitForSelector("body:not(.no-project) #layar[data-layar=rab]");
  assert.equal(await page.textContent("#nproj .np-nama"), "Gedung Kantor Desa Cibeureum");
  assert.deepEqual(await kiriman(page, "berkas.buka"), [{ jalur: simpanDi, paksa: true }]);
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
  const info = await mesin(page, "sesi.info");
  await page.click("#ribbon [data-cmd=tentang]");
  await page.waitForSelector(".modal .tabel-info");
  const isi = await page.textContent(".modal .tabel-info");
  assert.equal(
    isi,
    `AplikasiPoltevra Sumber Daya AirVersi3.2.0Pustaka AHSP${info.pustaka} (SE Dirjen Bina Konstruksi No. 47/SE/Dk/2026)Berkas proyek.poltevrasda`,
  );
  await page.keyboard.press("Escape");
  await page.waitForSelector(".modal", { state: "detached" });
  await page.context().close();
});

// A 2.x project file as the old program wrote it: meta(key, value) and the
// old screens' storage kv(ns, key, value).
function tulisBerkasLama(jalur, { versi, dokumen, tercatat }) {
  const meta = { format: "poltevra-project", format_version: "1", ...(versi ? { app_version: versi } : {}) };
  const daftar = [{ id: dokumen.pid, ...(tercatat === undefined ? {} : { tot: tercatat }) }];
  const skrip = `
import json, sqlite3, sys
jalur, meta, dok, daftar = sys.argv[1], json.loads(sys.argv[2]), sys.argv[3], sys.argv[4]
db = sqlite3.connect(jalur)
db.executescript("CREATE TABLE meta(key TEXT PRIMARY KEY, value); CREATE TABLE kv(ns TEXT, key TEXT, value TEXT);")
db.executemany("INSERT INTO meta VALUES (?, ?)", meta.items())
db.executemany("INSERT INTO kv VALUES ('legacy.ls', ?, ?)", [("rab-ahsp-v1", dok), ("rab-ahsp-plist", daftar)])
db.commit()
`;
  execFileSync("python3", ["-c", skrip, jalur, JSON.stringify(meta), JSON.stringify(dokumen), JSON.stringify(daftar)]);
}

test("a 2.x file reports its recorded total and its conversion warnings", async () => {
  const page = await r.halaman("ck");
  const info = await mesin(page, "sesi.info");
  const dokumen = {
    pid: "p2",
    dbv: info.pustaka,
    set: { proyek: "Rehab Kantor Camat Sukasari", client: "Kecamatan Sukasari", ta: "2025", loc: "Kota Bandung", oh: 10, ppn: "11", rhs: 0 },
    // Old files carry their own prices of the components used.
    hsd: [
      { k: "L.01", n: "Pekerja", s: "OH", t: "A", h: 120000 },
      { k: "L.04", n: "Mandor", s: "OH", t: "A", h: "175.000" },
    ],
    bag: [{ id: "b1", n: "Pekerjaan Persiapan" }],
    rab: [{ a: "1.1.3.1", b: "b1", v: 240, u: "" }],
  };
  let i = 0;
  const buka = async (catatan) => {
    const jalur = path.join(page.h.folder, `rab-${++i}.db`);
    tulisBerkasLama(jalur, catatan);
    const dialog = jawabDialog(page, jalur);
    await page.keyboard.press("Control+O");
    await dialog;
    await page.waitForFunction((j) => window.poltevra.status?.jalur === j, jalur);
    return mesin(page, "berkas.status");
  };
  const pertama = await buka({ versi: "2.4.1", dokumen });
  const total = rpn(pertama.total);
  await page.waitForSelector(`#toasts .toast >> text=Jumlah total Rp ${total}. Simpan untuk membuat berkas versi 3.`);
  assert.match(await page.textContent("#status"), /Dari Poltevra 2\.4\.1 — simpan sebagai berkas versi 3/);

  const kasus = [
    [{ versi: "2.4.1", dokumen, tercatat: pertama.total + 0.004 }, `Jumlah total Rp ${total}, sama dengan yang tercatat di Poltevra 2.4.1. Simpan untuk membuat berkas versi 3.`, "2.4.1"],
    [{ dokumen, tercatat: 69000000 }, `Jumlah total Rp ${total}; Poltevra 2.x mencatat Rp 69.000.000. Simpan untuk membuat berkas versi 3.`, "2.x"],
  ];
  for (const [catatan, harap, versi] of kasus) {
    await buka(catatan);
    await page.waitForSelector(`#toasts .toast >> text=${harap}`);
    assert.match(await page.textContent("#status"), new RegExp("Dari Poltevra " + versi.replace(/\./g, "\\.") + " — simpan sebagai berkas versi 3"));
  }
  // A code the library does not hold comes in as a free item, with a warning.
  const st = await buka({ versi: "2.3", dokumen: { ...dokumen, rab: [...dokumen.rab, { a: "X.99", b: "b1", v: 2 }] } });
  assert.ok(st.peringatan.length > 0);
  await page.waitForSelector(".modal .daftar-peringatan li");
  assert.equal(await page.textContent(".modal-judul"), "Berkas Poltevra 2.x dibuka");
  assert.deepEqual(await page.$$eval(".modal .daftar-peringatan li", (l) => l.map((x) => x.textContent)), st.peringatan);
  await page.context().close();
});

test("the status bar shows open notes, the budget ceiling and the last revision as links", async () => {
  const page = await r.halaman("ck");
  // Exact counts of notes, ceilings and revisions are laid over the
  // engine's real status, so each case needs no set-up of its own.
  let tambahan = {};
  await sadap(page, "berkas.status", { ubah: (st) => (st ? { ...st, ...tambahan } : st) });
  await sadap(page, "berkas.baru", { ubah: (st) => (st ? { ...st, ...tambahan } : st) });
  const kasus = [
    [{ koreksi_terbuka: 3, pagu: { pagu: 80000000, persen: 86.45, sisa: 10838675, status: "aman" }, revisi: { label: "Revisi 2", sama: true } }, ["3 koreksi terbuka", "pagu 86,5%", "Revisi 2"]],
    [{ koreksi_terbuka: 0, pagu: { pagu: 60000000, persen: 115.3, sisa: -9161325, status: "melebihi" }, revisi: { label: null } }, ["melebihi pagu Rp 9.161.325"]],
  ];
  for (const [t, harap] of kasus) {
    tambahan = t;
    if (await page.$("body.no-project")) await proyekBaru(page, { contoh: "r1" });
    else await page.evaluate(() => window.poltevra.perbaruiStatus());
    const tombol = await page.$$eval("#status .sb-btn:not(.warn)", (b) => b.map((x) => x.textContent));
    assert.deepEqual(tombol, harap);
  }
  await page.click("#status .sb-btn.bad");
  await page.waitForSelector("#layar[data-layar=revisi]");
  await page.click('.rt[data-tab="p6"]');
  tambahan = { revisi: { label: "Revisi 2", sama: true } };
  await page.evaluate(() => window.poltevra.perbaruiStatus());
  await page.click("#ribbon [data-cmd='rev:baru']");
  await page.waitForSelector("#toasts .toast >> text=RAB belum berubah sejak revisi terakhir.");
  await page.context().close();
});
