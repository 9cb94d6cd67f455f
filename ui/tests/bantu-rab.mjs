// Set-up shared by the estimate, search, analysis and library screen tests:
// a project in Kota Bandung with two sections, a lump-sum item and three
// items priced by building-works analyses, made through the engine.
//   proyekContoh(page, { kosong }) → ids { persiapan, beton, mob, bersih, k250, kolom }
//   proyekDengan(page, pekerjaan, bagian) a project of one section and the given
//                                  lines, made through the engine; the RAB is
//                                  shown and the estimate given
//   bukaLayar(page, id, opsi)      opens a screen after a frame refresh
//   isiTabel(page, sel)            the table's cells as texts

import { proyekBaru, kosongkanLog, mesin, kiriman } from "./bantu.mjs";

export { mesin, kiriman };

export async function bukaLayar(page, id, opsi = {}) {
  await page.evaluate(async ([i, o]) => {
    await window.poltevra.perbaruiStatus();
    await window.poltevra.buka(i, o);
  }, [id, opsi]);
  await page.waitForSelector(`#layar[data-layar=${id}] > *`);
}

export async function proyekContoh(page, { kosong = false } = {}) {
  await proyekBaru(page);
  const id = {};
  if (!kosong) {
    id.persiapan = (await mesin(page, "bagian.tambah", { nama: "PEKERJAAN PERSIAPAN" })).id;
    id.beton = (await mesin(page, "bagian.tambah", { nama: "PEKERJAAN BETON" })).id;
    const tambah = async (args) => (await mesin(page, "item.tambah", args)).id;
    id.mob = await tambah({ bagian_id: id.persiapan, uraian: "Mobilisasi dan demobilisasi", satuan: "ls", volume: 1, hs_manual: 2_500_000, jenis_biaya: "lumsum" });
    id.bersih = await tambah({ bagian_id: id.persiapan, kode: "1.1.3.1", volume: 240 });
    id.k250 = await tambah({ bagian_id: id.beton, kode: "2.2.1.4.6", volume: 12.5 });
    id.kolom = await tambah({ bagian_id: id.beton, kode: "2.2.1.10.1", volume: 36 });
  }
  await bukaLayar(page, "rab");
  await page.waitForSelector("#rabBadan tr");
  await kosongkanLog(page);
  return id;
}

// A new project priced for Kota Bandung with one section and the given lines
// ({uraian, satuan, volume, kode}), as a bill of quantities brings them.
export async function proyekDengan(page, pekerjaan, bagian = "Pekerjaan Tanah") {
  await mesin(page, "berkas.baru", { nama: "Gedung Kantor Desa Cibeureum", lokasi: "Kota Bandung", paksa: true });
  await mesin(page, "rab.impor_terapkan", {
    baris: [{ jenis: "bagian", uraian: bagian }, ...pekerjaan.map((p) => ({ jenis: "pekerjaan", ...p }))],
  });
  const r = await mesin(page, "proyek.hitung");
  await bukaLayar(page, "rab");
  return r;
}

const ITEM_PER_BAGIAN = 50;
// Ten sections of a building estimate, repeated in order for larger projects.
const NAMA_BAGIAN_BESAR = [
  "Pekerjaan Persiapan",
  "Pekerjaan Tanah",
  "Pekerjaan Pondasi",
  "Pekerjaan Beton",
  "Pekerjaan Pasangan dan Plesteran",
  "Pekerjaan Kusen, Pintu, dan Jendela",
  "Pekerjaan Atap",
  "Pekerjaan Lantai",
  "Pekerjaan Pengecatan",
  "Pekerjaan Sanitasi",
];

// A new building estimate of `n` items in sections of fifty, the library's
// analyses taken in turn, made through `panggil(nama, args)`; `uraian(i, a)`
// may give an item a description of its own.
export async function buatRabBesar(panggil, n, uraian = (i, a) => a.uraian) {
  await panggil("berkas.baru", { nama: "Gedung Kantor Dinas PUPR Kota Bandung", lokasi: "Kota Bandung", paksa: true });
  const ahsp = (await panggil("ahsp.cari", { batas: 100000 })).hasil;
  if (!ahsp.length) throw new Error("Pustaka AHSP kosong.");
  const baris = [];
  for (let i = 0; i < n; i++) {
    if (i % ITEM_PER_BAGIAN === 0) {
      const k = i / ITEM_PER_BAGIAN;
      const ulang = Math.floor(k / NAMA_BAGIAN_BESAR.length);
      baris.push({ jenis: "bagian", uraian: NAMA_BAGIAN_BESAR[k % NAMA_BAGIAN_BESAR.length] + (ulang ? " " + (ulang + 1) : "") });
    }
    const a = ahsp[(i * 7) % ahsp.length];
    baris.push({ jenis: "pekerjaan", uraian: uraian(i, a), satuan: a.satuan, volume: 1 + (i % 37), kode: a.kode });
  }
  await panggil("rab.impor_terapkan", { baris });
}

// The cells of the table rows as texts; entry fields give their value.
export function isiTabel(page, sel = "#rabBadan tr") {
  return page.$$eval(sel, (baris) =>
    baris.map((tr) =>
      [...tr.cells].map((c) => {
        const el = c.querySelector("input, button.btn-volume");
        return (el ? (el.tagName === "INPUT" ? el.value : el.textContent) : c.textContent).trim();
      }),
    ),
  );
}
