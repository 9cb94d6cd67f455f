// Shared pieces of the measurement scripts under alat/.

// The value after option `nama` on the command line, else `bawaan`.
export function nilaiArgumen(nama, bawaan) {
  const arg = process.argv.slice(2);
  const i = arg.indexOf(nama);
  return i >= 0 && arg[i + 1] ? arg[i + 1] : bawaan;
}

export function median(xs) {
  const s = [...xs].sort((a, b) => a - b);
  const m = s.length >> 1;
  return s.length % 2 ? s[m] : (s[m - 1] + s[m]) / 2;
}

const ITEM_PER_BAGIAN_TENDER = 100;

// A tender-sized building project made through `panggil(nama, args)`, as one
// bulk import of a bill of quantities brings it: sections of a hundred items
// taken in turn from the building template "gk2", priced for Kota Bandung,
// with a contract of `mingguKontrak` weeks and the schedule computed.
export async function buatTender(panggil, jumlahItem, mingguKontrak) {
  const jumlahBagian = Math.max(1, Math.round(jumlahItem / ITEM_PER_BAGIAN_TENDER));
  await panggil("berkas.baru", { nama: "Gedung Kantor Dinas PUPR", lokasi: "Kota Bandung", contoh: "gk2", paksa: true });
  const contoh = (await panggil("proyek.hitung", {})).bagian.flatMap((b) => b.item).filter((i) => i.kode);
  await panggil("berkas.baru", { nama: "Gedung Kantor Dinas PUPR", lokasi: "Kota Bandung", paksa: true });
  const baris = [];
  for (let b = 0; b < jumlahBagian; b++) {
    baris.push({ jenis: "bagian", uraian: `Pekerjaan blok ${b + 1}` });
    for (let i = 0; i < ITEM_PER_BAGIAN_TENDER; i++) {
      const c = contoh[(b * ITEM_PER_BAGIAN_TENDER + i) % contoh.length];
      baris.push({ jenis: "pekerjaan", uraian: c.uraian, satuan: c.satuan, volume: 1 + ((b + i) % 37), kode: c.kode });
    }
  }
  await panggil("rab.impor_terapkan", { baris });
  await panggil("jadwal.waktu", { minggu: mingguKontrak });
  await panggil("jadwal.hitung", {});
}

// Waits until `syarat` holds in the page and lets go of what it answered:
// the handle of an element kept by an undisposed wait holds that element
// (and a whole preview with it) alive after the screen has let it go.
export async function tungguDi(page, syarat, arg, opsi) {
  const h = await page.waitForFunction(syarat, arg, opsi);
  await h.dispose();
}

// Opens screen `layar` from ribbon tab `tab` as a user does (the window of
// the measurements is too narrow to show the navigator) and answers the
// time (the page's clock) of the click on its button, for timing what
// follows from it.
export async function bukaDariPitaWaktu(page, tab, layar) {
  await page.click(`#rtabs [data-tab="${tab}"]`);
  return klikWaktu(page, `#ribbon [data-cmd="go:${layar}"]`);
}

async function klikWaktu(page, pilih) {
  await page.evaluate(() => {
    window.__klikUkur = null;
    window.addEventListener("click", (e) => (window.__klikUkur = e.timeStamp), { capture: true, once: true });
  });
  await page.click(pilih);
  return page.evaluate(() => window.__klikUkur);
}
