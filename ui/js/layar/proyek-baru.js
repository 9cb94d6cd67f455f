// The new-project dialog, and the location list it shares with the
// project-data screen.

import { $, esc, dialog, perEdisi, angTetap, angkaId } from "../util.js";

let lokasi = null; // asked once per page load

export function daftarLokasi(app) {
  if (!lokasi)
    lokasi = app.baca("lokasi.daftar").then(
      (r) => (Array.isArray(r) ? r : []),
      (e) => {
        lokasi = null; // a failed answer is not kept
        throw e;
      },
    );
  return lokasi;
}

export function provinsiDari(daftar, nama) {
  if (!nama) return "";
  for (const p of daftar) if ((p.lokasi ?? []).some((l) => l.nama === nama)) return p.provinsi;
  return "";
}

export function opsiProvinsi(daftar, pilih) {
  return (
    `<option value="">— pilih provinsi —</option>` +
    daftar.map((p) => `<option value="${esc(p.provinsi)}"${p.provinsi === pilih ? " selected" : ""}>${esc(p.provinsi)}</option>`).join("")
  );
}

// The base of every index in the table, named wherever an index is asked for.
export const DASAR_IKK = "IKK BPS, Kota Surabaya = 100";

function berIkk(l) {
  return l?.ikk !== null && l?.ikk !== undefined;
}

function teksKota(l) {
  return berIkk(l) ? l.nama + " · IKK " + angTetap(l.ikk, 2) : l.nama + " · IKK belum ada";
}

// The listed place of that name: {nama, ikk}, or null when it is not listed.
export function lokasiDiDaftar(daftar, nama) {
  if (!nama) return null;
  for (const p of daftar) {
    const l = (p.lokasi ?? []).find((x) => x.nama === nama);
    if (l) return l;
  }
  return null;
}

// The help under the typed index: the table's index, or a request to type
// one for a place the table lists without one.
export function bantuIkk(daftar, nama) {
  const l = lokasiDiDaftar(daftar, nama);
  if (berIkk(l)) return "IKK " + angTetap(l.ikk, 2) + " dari tabel untuk " + nama + " (" + DASAR_IKK + ").";
  if (l)
    return nama + " belum punya IKK di tabel. Isi IKK lokasi ini (" + DASAR_IKK + ") agar harga acuan dapat dihitung.";
  return "Isi bila lokasi tidak ada di daftar (" + DASAR_IKK + ").";
}

export function ikkDariTabel(daftar, nama) {
  return berIkk(lokasiDiDaftar(daftar, nama));
}

export function opsiKota(daftar, provinsi, pilih) {
  if (!provinsi) return `<option value="">— pilih provinsi dulu —</option>`;
  const kota = daftar.find((p) => p.provinsi === provinsi)?.lokasi ?? [];
  if (!kota.length) return `<option value="">— belum ada kabupaten/kota —</option>`;
  return (
    `<option value="">— pilih kabupaten/kota —</option>` +
    kota.map((l) => `<option value="${esc(l.nama)}"${l.nama === pilih ? " selected" : ""}>${esc(teksKota(l))}</option>`).join("")
  );
}

const CONTOH_NAMA = {
  ck: "mis. Pembangunan Gedung Kantor Kelurahan Sukamaju",
  bm: "mis. Rekonstruksi Jalan Ruas Cibadak – Cikidang",
  sda: "mis. Rehabilitasi Saluran Induk Daerah Irigasi Cisadane",
  netral: "mis. Pembangunan Gedung Serbaguna",
};

export async function dialogProyekBaru(app, { contoh = "" } = {}) {
  const daftar = await daftarLokasi(app);
  const contohList = Array.isArray(app.info?.contoh) ? app.info.contoh : [];
  const namaContoh = new Set(contohList.map((c) => c.nama));
  let hasil = null;

  const isi =
    `<label class="isian"><span>Nama proyek / pekerjaan</span>` +
    `<input type="text" id="pbNama" autocomplete="off" placeholder="${esc(perEdisi(app, CONTOH_NAMA))}"></label>` +
    // One row each: a regency's name with its index needs the dialog's width
    // ("Kab. Kepulauan Siau Tagulandang Biaro · IKK …").
    `<label class="isian"><span>Provinsi</span><select id="pbProv">${opsiProvinsi(daftar, "")}</select></label>` +
    `<label class="isian"><span>Kabupaten / kota</span><select id="pbKota">${opsiKota(daftar, "", "")}</select></label>` +
    `<label class="isian"><span>IKK diisi sendiri</span><input type="text" id="pbIkk" inputmode="decimal" autocomplete="off" disabled>` +
    `<small id="pbIkkKet"></small></label>` +
    `<label class="isian"><span>Mulai dari</span><select id="pbContoh"><option value="">Proyek kosong</option>` +
    contohList
      .map((c) => `<option value="${esc(c.id)}">${esc("Contoh: " + c.nama + " (" + c.item + " pekerjaan)")}</option>`)
      .join("") +
    `</select><small id="pbKet"></small></label>` +
    `<p class="hint">Lokasi menentukan indeks kemahalan (IKK) untuk harga dasar awal. Semua isian bisa diubah nanti di Data proyek.</p>`;

  const r = await dialog({
    judul: "Proyek baru",
    isi,
    tombol: [
      { label: "Batal", nilai: null },
      { label: "Buat proyek", nilai: "buat", utama: true },
    ],
    siap(d) {
      const nama = $("#pbNama", d);
      const prov = $("#pbProv", d);
      const kota = $("#pbKota", d);
      const pilihContoh = $("#pbContoh", d);
      const ket = $("#pbKet", d);
      const ikk = $("#pbIkk", d);
      const ikkKet = $("#pbIkkKet", d);
      // Asked only where the table has no index for the chosen place.
      const saatKota = () => {
        const tabel = ikkDariTabel(daftar, kota.value);
        ikk.disabled = tabel || !kota.value;
        if (ikk.disabled) ikk.value = "";
        ikkKet.textContent = kota.value ? bantuIkk(daftar, kota.value) : "";
      };
      prov.addEventListener("change", () => {
        kota.innerHTML = opsiKota(daftar, prov.value, "");
        saatKota();
      });
      kota.addEventListener("change", saatKota);
      ikk.addEventListener("input", () => ikk.classList.remove("bad"));
      const saatContoh = () => {
        const c = contohList.find((x) => x.id === pilihContoh.value);
        ket.textContent = c?.keterangan ?? "";
        const n = nama.value.trim();
        if (c && (!n || namaContoh.has(n))) nama.value = c.nama;
      };
      pilihContoh.addEventListener("change", saatContoh);
      nama.addEventListener("input", () => nama.classList.remove("bad"));
      if (contoh && contohList.some((c) => c.id === contoh)) {
        pilihContoh.value = contoh;
        saatContoh();
      }
    },
    kirim(d) {
      const nama = $("#pbNama", d);
      const n = nama.value.trim();
      if (!n) {
        nama.classList.add("bad");
        nama.focus();
        return false;
      }
      hasil = { nama: n, provinsi: $("#pbProv", d).value, lokasi: $("#pbKota", d).value, contoh: $("#pbContoh", d).value };
      const ikk = $("#pbIkk", d);
      const nilaiIkk = angkaId(ikk.value);
      if (nilaiIkk !== null && !(nilaiIkk >= 0)) {
        ikk.classList.add("bad");
        ikk.focus();
        hasil = null;
        return false;
      }
      if (nilaiIkk !== null) hasil.ikk = nilaiIkk;
      return true;
    },
  });
  return r === "buat" ? hasil : null;
}
