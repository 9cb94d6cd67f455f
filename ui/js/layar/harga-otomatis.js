// "Isi harga otomatis per lokasi": fills the base prices from the reference
// prices of the project's location. The price screen offers it as its
// entry point `otomatis`.

import { esc, dialog, toast, perEdisi, angTetap } from "../util.js";

const CARA = {
  ck: "Setiap upah, bahan, dan sewa alat yang cocok dengan harga acuan Cipta Karya (menurut nama dan satuan) diisi dengan harga acuan × IKK lokasi ÷ 100.",
  bm: "Setiap komponen diisi dengan harga contoh analisa Lampiran V menurut kodenya × IKK lokasi ÷ 100. Komponen tanpa kode yang cocok diperkirakan dari kemiripan nama; periksa harga seperti itu.",
  sda: "Setiap komponen diisi dengan harga dasar Lampiran IV (Kota Bandung) menurut kodenya, disesuaikan dengan IKK lokasi ÷ IKK Kota Bandung.",
  netral: "Setiap komponen yang punya harga acuan diisi dengan harga acuan yang disesuaikan dengan IKK lokasi.",
};

export async function otomatis(app) {
  const s = app.status;
  if (!s) return;
  if (s.ikk_efektif === null || s.ikk_efektif === undefined) {
    toast("Pilih lokasi proyek dulu di Data proyek.");
    await app.buka("proyek");
    return;
  }
  const lokasi = s.proyek?.lokasi || "lokasi proyek";
  const isi =
    `<p>${esc(perEdisi(app, CARA))}</p>` +
    `<p>Lokasi: <b>${esc(lokasi)}</b> · IKK <b>${esc(angTetap(s.ikk_efektif, 2))}</b></p>` +
    `<p class="hint">Harga yang diisi otomatis sebelumnya selalu diperbarui. Harga yang Anda isi sendiri tetap, kecuali bernilai 0 atau sama dengan usulan.</p>` +
    `<label class="centang"><input type="checkbox" id="hoTimpa">Timpa juga harga yang sudah diisi sendiri</label>`;
  let timpa = false;
  const r = await dialog({
    judul: "Isi harga otomatis per lokasi",
    isi,
    tombol: [
      { label: "Batal", nilai: null },
      { label: "Isi harga", nilai: "isi", utama: true },
    ],
    kirim(d) {
      timpa = d.querySelector("#hoTimpa").checked;
      return true;
    },
  });
  if (r !== "isi") return;
  const h = await app.ubah("harga.otomatis", { timpa });
  let teks = (h?.diterapkan ?? 0) + " harga diisi";
  if (h?.dilewati) teks += ", " + h.dilewati + " isian sendiri dipertahankan";
  if (h?.tanpa_acuan) teks += ", " + h.tanpa_acuan + " tanpa harga acuan (isi sendiri)";
  toast(teks + ".");
  await app.muatUlang();
}
