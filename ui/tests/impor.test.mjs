// The bill-of-quantities import wizard: column guessing (no browser needed)
// and walks through its three steps with the engine's own reading and checking.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { tebakKolom, mulaiDariTeks, hurufKolom } from "../js/layar/impor.js";
import { execFileSync } from "node:child_process";
import { siapkan, proyekBaru, kosongkanLog, kiriman, mesin, teksToast } from "./bantu.mjs";

const HEADER = ["No.", "Uraian Pekerjaan", "Satuan", "Volume", "Harga Satuan (Rp)", "Jumlah Harga (Rp)"];

test("the column guess finds the header row and skips a row of column numbers", () => {
  const judul = [["DAFTAR KUANTITAS DAN HARGA"], ["Pekerjaan : Pembangunan Kantor Desa Cibeureum"]];
  const kasus = [
    // [rows, expected map, expected first data row (zero-based)]
    [[...judul, HEADER, ["1", "2", "3", "4", "5", "6"], ["I", "PEKERJAAN PERSIAPAN"]], { kol_no: 0, kol_uraian: 1, kol_satuan: 2, kol_volume: 3 }, 4],
    [[...judul, HEADER, ["I", "PEKERJAAN PERSIAPAN"]], { kol_no: 0, kol_uraian: 1, kol_satuan: 2, kol_volume: 3 }, 3],
    // Two digit cells are no row of column numbers.
    [[HEADER, ["1", "2", "", "", "", ""]], { kol_no: 0, kol_uraian: 1, kol_satuan: 2, kol_volume: 3 }, 1],
    // Other wordings; "jumlah" stands for the volume when no other cell does.
    [[["NO", "JENIS PEKERJAAN", "SAT", "QTY"]], { kol_no: 0, kol_uraian: 1, kol_satuan: 2, kol_volume: 3 }, 1],
    [[["Item", "Kuantitas"]], { kol_uraian: 0, kol_volume: 1 }, 1],
    [[["Uraian", "Jumlah"]], { kol_uraian: 0, kol_volume: 1 }, 1],
    // A cell taken by an earlier role is not taken again: "Uraian pekerjaan dan volume" is the description.
    [[["Uraian pekerjaan dan volume", "Vol."]], { kol_uraian: 0, kol_volume: 1 }, 1],
    // A header without a volume column, and rows without any header: no guess.
    [[["No", "Uraian", "Satuan"]], {}, 1],
    [[["1", "Galian tanah", "m3", "12"]], {}, 1],
    [[], {}, 1],
  ];
  for (const [baris, peta, mulai] of kasus) assert.deepEqual(tebakKolom(baris), { peta, baris_mulai: mulai }, JSON.stringify(baris));

  // Only the first 40 rows are tried.
  const jauh = [...Array.from({ length: 40 }, () => ["catatan"]), HEADER];
  assert.deepEqual(tebakKolom(jauh), { peta: {}, baris_mulai: 1 });
  assert.equal(tebakKolom([...Array.from({ length: 39 }, () => ["catatan"]), HEADER]).baris_mulai, 40);
});

test("the typed first data row and the column letters", () => {
  for (const [teks, mulai] of [["5", 4], [" 12 baris", 11], ["1", 0], ["0", 0], ["", 0], ["abc", 0], ["-3", 0]])
    assert.equal(mulaiDariTeks(teks), mulai, teks);
  assert.deepEqual([0, 1, 25, 26, 27, 51, 52, 701, 702].map(hurufKolom), ["A", "B", "Z", "AA", "AB", "AZ", "BA", "ZZ", "AAA"]);
});

// ---------------------------------------------------------------- the wizard in the page

const CSV = [
  "DAFTAR KUANTITAS DAN HARGA",
  "Pekerjaan : Pembangunan Kantor Desa Cibeureum",
  HEADER.join(";"),
  "1;2;3;4;5;6",
  "I;PEKERJAAN PERSIAPAN;;;;",
  "1;Pembersihan lapangan dan perataan;m2;240;;",
  "2;Pengukuran dan pemasangan bouwplank;m';68,5;;",
  ";Jumlah Harga Pekerjaan Persiapan;;;;",
  "II;PEKERJAAN TANAH;;;;",
  "1;Galian tanah biasa sedalam 1 m;m3;32,40;;",
  "2;Urugan pasir bawah pondasi;m3;1.250,5;;",
].join("\r\n");

let r;
before(async () => {
  r = await siapkan();
});
after(async () => {
  await r.tutup();
});

// A small workbook written as a spreadsheet program writes it: sheets of
// inline-text cells.
function bukuKerja(lembar) {
  const skrip = `
import io, json, sys, zipfile
from xml.sax.saxutils import escape
lembar = json.loads(sys.argv[1])
NS = 'xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"'
def kol(i):
    t = ""
    i += 1
    while i:
        i, s = divmod(i - 1, 26)
        t = chr(65 + s) + t
    return t
b = io.BytesIO()
with zipfile.ZipFile(b, "w") as z:
    z.writestr("[Content_Types].xml", '<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/><Default Extension="xml" ContentType="application/xml"/><Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>' + "".join(f'<Override PartName="/xl/worksheets/sheet{i+1}.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>' for i in range(len(lembar))) + '</Types>')
    z.writestr("_rels/.rels", '<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/></Relationships>')
    z.writestr("xl/workbook.xml", f'<?xml version="1.0" encoding="UTF-8"?><workbook {NS}><sheets>' + "".join(f'<sheet name="{escape(l[0])}" sheetId="{i+1}" r:id="rId{i+1}"/>' for i, l in enumerate(lembar)) + '</sheets></workbook>')
    z.writestr("xl/_rels/workbook.xml.rels", '<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">' + "".join(f'<Relationship Id="rId{i+1}" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet{i+1}.xml"/>' for i in range(len(lembar))) + '</Relationships>')
    for i, (_, baris) in enumerate(lembar):
        isi = "".join(f'<row r="{r+1}">' + "".join(f'<c r="{kol(c)}{r+1}" t="inlineStr"><is><t>{escape(v)}</t></is></c>' for c, v in enumerate(sel) if v != "") + '</row>' for r, sel in enumerate(baris))
        z.writestr(f"xl/worksheets/sheet{i+1}.xml", f'<?xml version="1.0" encoding="UTF-8"?><worksheet {NS}><sheetData>{isi}</sheetData></worksheet>')
sys.stdout.buffer.write(b.getvalue())
`;
  return execFileSync("python3", ["-c", skrip, JSON.stringify(lembar)]);
}

async function bukaWizard(page) {
  await page.click('.rt[data-tab="p3"]');
  await page.click('#ribbon [data-cmd="rab:impor"]');
  await page.waitForSelector(".modal.impor");
}

async function pilihBerkas(page, nama = "boq.csv", isi = CSV) {
  await page.setInputFiles(".modal.impor input[type=file]", { name: nama, mimeType: "text/csv", buffer: Buffer.from(isi) });
}

const nilaiPeta = (page) =>
  page.$$eval(".modal.impor select[data-kol]", (s) => Object.fromEntries(s.map((x) => [x.dataset.kol, x.value])));

test("the wizard guesses the columns, checks the proposals and adds the lines", async () => {
  const page = await r.halaman("ck");
  await proyekBaru(page);
  await kosongkanLog(page);
  await bukaWizard(page);
  assert.equal(await page.textContent(".modal.impor .modal-judul"), "Impor daftar kuantitas (BoQ) dari Excel");
  assert.deepEqual(await page.$$eval(".imp-langkah li", (l) => l.map((x) => x.textContent)), ["Berkas & kolom", "Periksa usulan AHSP", "Selesai"]);
  const lanjut = page.locator(".modal.impor .modal-kaki .btn.utama");
  assert.equal(await lanjut.isDisabled(), true);

  await pilihBerkas(page);
  await page.waitForSelector(".modal.impor select[data-kol]");
  assert.deepEqual(await kiriman(page, "rab.impor_baca"), [{ isi: Buffer.from(CSV).toString("base64"), nama_file: "boq.csv" }]);
  assert.equal(await page.textContent('.modal.impor [data-peran="nama"]'), "boq.csv");
  assert.equal(await page.$('.modal.impor select[data-peran="lembar"]'), null); // one sheet: no sheet choice
  assert.deepEqual(await nilaiPeta(page), { kol_no: "0", kol_uraian: "1", kol_satuan: "2", kol_volume: "3" });
  assert.equal(await page.inputValue('.modal.impor [data-peran="mulai"]'), "5");
  // Choices name the cell just above the first data row: here the row of column numbers.
  assert.deepEqual(
    await page.$$eval('.modal.impor select[data-kol="kol_uraian"] option', (o) => o.map((x) => x.textContent)),
    ["—", "Kolom A · 1", "Kolom B · 2", "Kolom C · 3", "Kolom D · 4", "Kolom E · 5", "Kolom F · 6"],
  );
  assert.equal(await page.locator(".imp-pratinjau tbody tr").count(), 11);
  assert.equal(await page.locator(".imp-pratinjau tbody tr.lewat").count(), 4);
  assert.match(await page.textContent(".imp-pratinjau thead th:nth-child(3)"), /^B\s+uraian pekerjaan$/);

  // A typed first data row moves the grey rows and the column captions.
  await page.fill('.modal.impor [data-peran="mulai"]', "4 (judul di baris 3)");
  await page.press('.modal.impor [data-peran="mulai"]', "Enter");
  await page.waitForFunction(() => document.querySelectorAll(".imp-pratinjau tbody tr.lewat").length === 3);
  assert.equal(await page.textContent('.modal.impor select[data-kol="kol_volume"] option[value="3"]'), "Kolom D · Volume");
  await page.fill('.modal.impor [data-peran="mulai"]', "5");
  await page.press('.modal.impor [data-peran="mulai"]', "Enter");
  await page.waitForFunction(() => document.querySelectorAll(".imp-pratinjau tbody tr.lewat").length === 4);

  await lanjut.click();
  await page.waitForSelector(".imp-periksa");
  assert.deepEqual((await kiriman(page, "rab.impor_periksa"))[0], {
    isi: Buffer.from(CSV).toString("base64"),
    nama_file: "boq.csv",
    lembar: "CSV",
    peta: { kol_no: 0, kol_uraian: 1, kol_satuan: 2, kol_volume: 3, baris_mulai: 4 },
  });
  const periksa = await mesin(page, "rab.impor_periksa", (await kiriman(page, "rab.impor_periksa"))[0]);
  assert.match(
    await page.textContent(".modal.impor .modal-isi p"),
    new RegExp(`^4 pekerjaan dalam 2 bagian; ${periksa.berusulan} langsung diberi AHSP \\(pustaka ${periksa.pustaka}\\)\\. Uraian, satuan, dan volume tetap seperti di BoQ`),
  );
  const angkaId = (v) => new Intl.NumberFormat("id-ID", { maximumFractionDigits: 4 }).format(v);
  const baris = await page.$$eval(".imp-periksa tbody tr", (t) =>
    t.map((tr) => [...tr.cells].map((c) => (c.querySelector("select") ? "pilih:" + c.querySelector("select").value : c.textContent))),
  );
  assert.deepEqual(
    baris,
    periksa.baris.map((b) =>
      b.jenis === "bagian"
        ? [String(b.baris), `${b.no}. ${b.uraian}`]
        : [String(b.baris), b.uraian, b.satuan, angkaId(b.volume), "pilih:" + (b.pilih ?? "")],
    ),
  );
  assert.deepEqual(baris.map((x) => x[1]), [
    "I. PEKERJAAN PERSIAPAN", "Pembersihan lapangan dan perataan", "Pengukuran dan pemasangan bouwplank",
    "II. PEKERJAAN TANAH", "Galian tanah biasa sedalam 1 m", "Urugan pasir bawah pondasi",
  ]);
  const galian = periksa.baris[4];
  assert.ok(galian.usulan.length > 1);
  const opsiGalian = await page.$$eval(".imp-periksa tbody tr:nth-child(5) select option", (o) => o.map((x) => x.textContent));
  assert.deepEqual(opsiGalian, [
    "— tanpa AHSP (item bebas) —",
    // Long descriptions are cut, visibly, to keep the dropdown narrow.
    ...galian.usulan.map((u) => `[${u.satuan}] ${u.kode} · ${u.uraian.length > 70 ? u.uraian.slice(0, 70).trimEnd() + "…" : u.uraian} (${u.cocok}%)`),
  ]);
  await page.selectOption(".imp-periksa tbody tr:nth-child(2) select", "");
  await page.selectOption(".imp-periksa tbody tr:nth-child(3) select", "");
  await page.selectOption(".imp-periksa tbody tr:nth-child(5) select", galian.usulan[1].kode);
  await page.selectOption(".imp-periksa tbody tr:nth-child(6) select", "1.3.1.2");

  await page.click(".modal.impor .modal-kaki .btn.utama");
  await page.waitForSelector(".imp-langkah li.kini[data-i='2']");
  assert.deepEqual(await kiriman(page, "rab.impor_terapkan"), [
    {
      baris: [
        { jenis: "bagian", uraian: "PEKERJAAN PERSIAPAN" },
        { jenis: "pekerjaan", uraian: "Pembersihan lapangan dan perataan", satuan: "m2", volume: 240, kode: null },
        { jenis: "pekerjaan", uraian: "Pengukuran dan pemasangan bouwplank", satuan: "m'", volume: 68.5, kode: null },
        { jenis: "bagian", uraian: "PEKERJAAN TANAH" },
        { jenis: "pekerjaan", uraian: "Galian tanah biasa sedalam 1 m", satuan: "m3", volume: 32.4, kode: galian.usulan[1].kode },
        { jenis: "pekerjaan", uraian: "Urugan pasir bawah pondasi", satuan: "m3", volume: 1250.5, kode: "1.3.1.2" },
      ],
    },
  ]);
  assert.equal(
    await page.textContent(".modal.impor .modal-isi"),
    "2 bagian, 2 pekerjaan dengan AHSP, 2 item bebas belum berharga (pasang AHSP lewat panel properti RAB) dimasukkan ke RAB.",
  );
  await kosongkanLog(page);
  await page.click(".modal.impor .modal-kaki .btn.utama");
  await page.waitForSelector(".modal.impor", { state: "detached" });
  await page.waitForSelector('#layar[data-layar="rab"]');
  assert.ok((await kiriman(page, "berkas.status")).length > 0);
  const st = await mesin(page, "berkas.status");
  assert.equal(st.urung_label, "Impor daftar kuantitas");
  assert.equal(st.jumlah_item, 4);
  assert.deepEqual(page.galat, []);
  await page.context().close();
});

test("the wizard asks for the required columns, clears an unreadable file and goes back on a failed check", async () => {
  const page = await r.halaman("ck");
  await proyekBaru(page);
  await bukaWizard(page);
  const lanjut = page.locator(".modal.impor .modal-kaki .btn.utama");

  await pilihBerkas(page, "boq.xlsx", "bukan buku kerja");
  await page.waitForFunction(() => document.querySelectorAll("#toasts .toast.err").length > 0);
  assert.ok((await teksToast(page)).includes("File Excel tidak bisa dibaca (gunakan .xlsx, .xls, .ods, atau .csv)."));
  assert.match(await page.textContent('.modal.impor [data-peran="nama"]'), /^Daftar kuantitas dari dokumen pemilihan/);
  assert.equal(await lanjut.isDisabled(), true);

  // Two sheets: the first with more than three rows is chosen; the choice guesses anew.
  const xlsx = bukuKerja([
    ["Rekap", [["REKAPITULASI"], ["Total", "0"]]],
    ["Daftar", [["No", "Uraian", "Sat", "Qty"], ["1", "Galian tanah", "m3", "12"], ["2", "Urugan pasir", "m3", "4"], [], ["3", "Bouwplank", "m'", "2"]]],
  ]);
  await pilihBerkas(page, "boq.xlsx", xlsx);
  await page.waitForSelector('.modal.impor select[data-peran="lembar"]');
  assert.deepEqual(
    await page.$$eval('.modal.impor select[data-peran="lembar"] option', (o) => o.map((x) => [x.textContent, x.selected])),
    [["Rekap (2 baris)", false], ["Daftar (5 baris)", true]],
  );
  assert.equal(await page.inputValue('.modal.impor [data-peran="mulai"]'), "2");
  await page.selectOption('.modal.impor select[data-peran="lembar"]', "0");
  await page.waitForFunction(() => document.querySelector('.modal.impor select[data-kol="kol_volume"]').value === "");
  assert.deepEqual(await nilaiPeta(page), { kol_no: "", kol_uraian: "", kol_satuan: "", kol_volume: "" });
  await lanjut.click();
  assert.ok((await teksToast(page)).includes("Pilih kolom: Kolom uraian pekerjaan, Kolom volume."));
  await page.selectOption('.modal.impor select[data-kol="kol_uraian"]', "0");
  await lanjut.click();
  assert.ok((await teksToast(page)).includes("Pilih kolom: Kolom volume."));
  await page.selectOption('.modal.impor select[data-kol="kol_volume"]', "1");
  // The engine finds no work line in the recap sheet: back to an empty first step.
  await lanjut.click();
  await page.waitForFunction(() => [...document.querySelectorAll("#toasts .toast")].some((t) => t.textContent.startsWith("Tidak ada baris pekerjaan")));
  await page.waitForSelector('.imp-langkah li.kini[data-i="0"]');
  assert.equal(await page.$(".modal.impor select[data-kol]"), null);
  assert.equal(await lanjut.isDisabled(), true);

  // Escape closes the wizard without an import: the screen stays.
  const layar = await page.getAttribute("#layar", "data-layar");
  await page.keyboard.press("Escape");
  await page.waitForSelector(".modal.impor", { state: "detached" });
  assert.equal(await page.getAttribute("#layar", "data-layar"), layar);
  assert.deepEqual(await kiriman(page, "rab.impor_terapkan"), []);
  assert.deepEqual(page.galat, []);
  await page.context().close();
});
