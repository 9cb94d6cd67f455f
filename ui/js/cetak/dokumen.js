// The composer of the printable document: from one print-data object to the
// ordered list of sections (cover, approval page, content sections), each a
// block of HTML, and the whole document inside its style wrapper.
import { esc, teks, daftar, kop, judul as judulBagian, Gambar, pasangGambar, tanggalHariIni, modeRks } from "./bantu.js";
import { sampul, pengesahan } from "./sampul.js";
import * as B from "./bagian.js";
import * as R from "./jalan.js";

export { tanggalHariIni, pasangGambar, modeRks };

// The composer's own order, whatever the order of the stored list.
const URUTAN = ["sampul", "pengesahan", "rekap", "rab", "smkk", "volume", "penampang", "mobilisasi", "bahanlokasi",
  "produktivitas", "sewa", "mutu", "penyesuaian", "hsp", "ahsp", "harga", "sumber", "kebutuhan", "tenaga", "belanja",
  "jadwal", "perbandingan", "koreksi", "rks", "tkdn", "boq"];

// Builders of the content sections.
const PEMBANGUN = {
  rekap: B.rekap, rab: B.rab, smkk: B.smkk, volume: B.volume, penampang: R.penampang, mobilisasi: R.mobilisasi,
  bahanlokasi: R.bahanlokasi, produktivitas: R.produktivitas, sewa: R.sewa, mutu: B.mutu, penyesuaian: B.penyesuaian, hsp: B.hsp,
  ahsp: B.ahsp, harga: B.harga, sumber: B.sumber, kebutuhan: B.kebutuhan, tenaga: B.tenaga, belanja: B.belanja,
  jadwal: B.jadwal, perbandingan: B.perbandingan, koreksi: B.koreksi, rks: B.rks, tkdn: B.tkdn, boq: B.boq,
};

// The document's sections one at a time, in order, with their pictures in
// `g`: a large document can then be shown and printed as it is composed.
export function* bagianDokumen(d, g) {
  const pilih = new Set(daftar(d?.atur?.dokumen));
  let no = 0;
  let langkah = 0; // the chosen documents gone through, for showing progress
  for (const id of URUTAN) {
    if (!pilih.has(id)) continue;
    langkah += 1;
    if (id === "sampul") yield { ...sampul(d, g), langkah, dokumen: id };
    else if (id === "pengesahan") yield { ...pengesahan(d), langkah, dokumen: id };
    else if (PEMBANGUN[id]) {
      const b = PEMBANGUN[id](d, g);
      if (!b) continue;
      for (const x of Array.isArray(b) ? b : [b]) {
        no += 1;
        yield { id: x.id ?? id, kelas: x.kelas ?? "", html: kop(d) + judulBagian(no, x.judul) + x.html, langkah, dokumen: id };
      }
    }
  }
}

// How many of the composer's sections the settings choose (a builder may still give none or several).
export const jumlahDipilih = (d) => URUTAN.filter((id) => daftar(d?.atur?.dokumen).includes(id)).length;

// Sections and the picture registry their placeholders refer to.
export function susunDokumen(d) {
  const g = new Gambar();
  return { bagian: [...bagianDokumen(d, g)], gambar: g };
}

export function susunBagian(d) {
  return susunDokumen(d).bagian;
}

export function kelasDokumen(atur) {
  const a = atur ?? {};
  return ["dok", "w-" + (teks(a.warna) || "biru"), "g-" + (teks(a.gaya) || "pita"), "i-" + (teks(a.isi) || "klasik")].join(" ");
}

export function htmlBagian(b) {
  return `<section class="sec${b.kelas ? " " + esc(b.kelas) : ""}" data-bagian="${esc(b.id)}">${b.html}</section>`;
}

export function htmlDokumen(d) {
  return `<div class="${kelasDokumen(d?.atur)}">${susunBagian(d).map(htmlBagian).join("")}</div>`;
}

// Puts the whole document into `akar` and gives the pictures their sources.
export function pasangDokumen(akar, d) {
  const { bagian, gambar } = susunDokumen(d);
  akar.innerHTML = `<div class="${kelasDokumen(d?.atur)}">${bagian.map(htmlBagian).join("")}</div>`;
  pasangGambar(akar, gambar);
  return bagian.length;
}
