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
