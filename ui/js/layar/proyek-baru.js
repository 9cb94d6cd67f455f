// The new-project dialog, and the location list it shares with the
// project-data screen.

import { $, esc, dialog, perEdisi, angTetap } from "../util.js";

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

function teksKota(l) {
  return l.ikk === null || l.ikk === undefined ? l.nama : l.nama + " · IKK " + angTetap(l.ikk, 2);
}

export function opsiKota(daftar, provinsi, pilih) {
  if (!provinsi) return `<option value="">— pilih provinsi dulu —</option>`;
  const kota = daftar.find((p) => p.provinsi === provinsi)?.lokasi ?? [];
  if (!kota.length) return `<option value="">— belum ada kabupaten/kota dengan IKK —</option>`;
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
    `<div class="isian-2"><label class="isian"><span>Provinsi</span><select id="pbProv">${opsiProvinsi(daftar, "")}</select></label>` +
    `<label class="isian"><span>Kabupaten / kota</span><select id="pbKota">${opsiKota(daftar, "", "")}</select></label></div>` +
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
      prov.addEventListener("change", () => {
        kota.innerHTML = opsiKota(daftar, prov.value, "");
      });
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
      hasil = { nama: n, lokasi: $("#pbKota", d).value, contoh: $("#pbContoh", d).value };
      return true;
    },
  });
  return r === "buat" ? hasil : null;
}
