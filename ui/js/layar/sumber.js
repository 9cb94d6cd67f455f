// The sources dialog of one base price: the price documents, shop surveys and
// market prices behind it with their photos, and the rule that turns the
// ticked sources into the price. The engine computes the saved price; the
// dialog only previews it.

import { $, $$, esc, rp, teksAngka, angkaId, angkaKirim, toast, dialog, pesanGalat } from "../util.js";

const CARA = [
  ["rata", "Rata-rata"],
  ["terendah", "Terendah"],
  ["tengah", "Nilai tengah"],
  ["pilih", "Pilih satu sumber"],
];

const JENIS_BAWAAN = "survei";
const BARIS_AWAL = 3;
const SISI_FOTO = 1000;
const MUTU_JPEG = 0.8;

// Only a JPEG, PNG or WebP data URL with a well-formed Base64 body is put
// into the page; anything else stored in a project file is left out.
const POLA_FOTO = /^data:image\/(jpeg|png|webp);base64,([A-Za-z0-9+/]*={0,2})$/;
export function fotoAman(url) {
  if (typeof url !== "string") return null;
  const m = POLA_FOTO.exec(url);
  if (!m || m[2].length === 0 || m[2].length % 4 !== 0) return null;
  return url;
}

function angkaHarga(teks) {
  const n = angkaId(teks);
  return Number.isFinite(n) ? n : null;
}

// The price the engine will give, for the preview.
function pratinjau(baris, cara, pilih) {
  const dipakai = baris
    .map((b, i) => ({ ...b, i, nilai: angkaHarga(b.harga) }))
    .filter((b) => b.dipakai && b.nama.trim() && b.nilai > 0);
  if (!dipakai.length) return null;
  if (dipakai.length === 1) return dipakai[0].nilai;
  const nilai = dipakai.map((b) => b.nilai);
  if (cara === "pilih") return (dipakai.find((b) => b.i === pilih) ?? dipakai[0]).nilai;
  if (cara === "terendah") return Math.min(...nilai);
  if (cara === "tengah") {
    const u = [...nilai].sort((a, b) => a - b);
    const n = u.length;
    return Math.round(n % 2 ? u[(n - 1) / 2] : (u[n / 2 - 1] + u[n / 2]) * 0.5);
  }
  return Math.round(nilai.reduce((a, b) => a + b, 0) / nilai.length);
}

function barisKosong(jenis = JENIS_BAWAAN, tanggal = "") {
  return { id: null, jenis, nama: "", harga: "", tanggal, bukti: "", foto: null, fotoLama: false, dipakai: true };
}

function dariMesin(b) {
  const foto = fotoAman(b.gambar);
  return {
    id: b.id,
    jenis: b.jenis,
    nama: b.nama ?? "",
    harga: Number.isFinite(b.harga) ? teksAngka(b.harga) : "",
    hargaAsli: b.harga,
    tanggal: b.tanggal ?? "",
    bukti: b.bukti ?? "",
    foto,
    fotoLama: foto !== null, // kept by sending true, without the picture data
    dipakai: b.dipakai !== false,
  };
}

// A picture file as a JPEG data URL, its longer side at most 1000 pixels,
// on white so that transparent parts print.
export function fotoDariBerkas(berkas) {
  return new Promise((selesai, tolak) => {
    if (!String(berkas?.type ?? "").startsWith("image/")) {
      tolak(new Error("Berkas bukan gambar."));
      return;
    }
    const alamat = URL.createObjectURL(berkas);
    const img = new Image();
    img.onload = () => {
      URL.revokeObjectURL(alamat);
      const skala = Math.min(1, SISI_FOTO / Math.max(img.naturalWidth, img.naturalHeight, 1));
      const kanvas = document.createElement("canvas");
      kanvas.width = Math.max(1, Math.round(img.naturalWidth * skala));
      kanvas.height = Math.max(1, Math.round(img.naturalHeight * skala));
      const g = kanvas.getContext("2d");
      g.fillStyle = "#fff";
      g.fillRect(0, 0, kanvas.width, kanvas.height);
      g.drawImage(img, 0, 0, kanvas.width, kanvas.height);
      selesai(kanvas.toDataURL("image/jpeg", MUTU_JPEG));
    };
    img.onerror = () => {
      URL.revokeObjectURL(alamat);
      tolak(new Error("Gambar tidak bisa dibaca."));
    };
    img.src = alamat;
  });
}

function lihatFoto(url, judul) {
  const aman = fotoAman(url);
  if (!aman) return;
  dialog({
    judul,
    lebar: true,
    isi: `<div class="foto-besar"><img alt="${esc(judul)}"></div>`,
    siap(kotak) {
      $("img", kotak).src = aman;
    },
  });
}

function htmlBaris(b, i, jenisSumber, cara, pilih) {
  const opsi = jenisSumber
    .map((j) => `<option value="${esc(j.id)}"${j.id === b.jenis ? " selected" : ""}>${esc(j.nama)}</option>`)
    .join("");
  const foto = b.foto
    ? `<button type="button" class="foto-kecil" data-aksi="lihat" title="Lihat foto"><img alt="Foto bukti"></button>` +
      `<button type="button" class="btn-x" data-aksi="hapus-foto" title="Hapus foto" aria-label="Hapus foto">×</button>`
    : `<label class="btn kecil berkas">Foto…<input type="file" accept="image/*" data-f="foto" hidden></label>`;
  return (
    `<tr data-i="${i}">` +
    `<td><input type="radio" name="sbPilih" data-f="pilih" aria-label="Sumber terpilih"${pilih === i ? " checked" : ""}${cara === "pilih" ? "" : " disabled"}></td>` +
    `<td><input type="checkbox" data-f="dipakai" aria-label="Dipakai"${b.dipakai ? " checked" : ""}></td>` +
    `<td><select data-f="jenis" aria-label="Jenis sumber">${opsi}</select></td>` +
    `<td><input type="text" data-f="nama" value="${esc(b.nama)}" placeholder="Nama toko / dokumen" aria-label="Nama toko / dokumen"></td>` +
    `<td><input type="text" inputmode="decimal" data-f="harga" value="${esc(b.harga)}" aria-label="Harga"></td>` +
    `<td><input type="text" data-f="tanggal" value="${esc(b.tanggal)}" placeholder="mis. Maret 2026" aria-label="Tanggal"></td>` +
    `<td><input type="text" data-f="bukti" value="${esc(b.bukti)}" placeholder="halaman, alamat, telepon" aria-label="Keterangan bukti"></td>` +
    `<td class="sel-foto">${foto}</td>` +
    `<td><button type="button" class="btn-x" data-aksi="hapus" title="Hapus sumber" aria-label="Hapus sumber">×</button></td></tr>`
  );
}

// What "harga.sumber_simpan" receives: blank rows dropped, a kept photo as
// true, and the chosen row's place in the list sent.
function permintaan(kode, baris, cara, pilih) {
  const dikirim = [];
  let posisi = null;
  baris.forEach((b, i) => {
    if (!b.nama.trim() && !String(b.harga).trim()) return;
    if (i === pilih) posisi = dikirim.length;
    const harga = b.hargaAsli !== undefined && b.harga === teksAngka(b.hargaAsli) ? b.hargaAsli : angkaKirim(b.harga);
    dikirim.push({
      ...(b.id ? { id: b.id } : {}),
      jenis: b.jenis,
      nama: b.nama,
      harga,
      tanggal: b.tanggal,
      bukti: b.bukti,
      gambar: b.fotoLama ? true : b.foto,
      dipakai: b.dipakai,
    });
  });
  return { kode, cara, baris: dikirim, pilih: cara === "pilih" ? posisi : null };
}

// Opens the dialog for one component; true when the sources were saved.
export async function bukaSumber(app, kode) {
  let d;
  try {
    d = await app.baca("harga.sumber", { kode });
  } catch {
    return false;
  }
  const jenisSumber = Array.isArray(d?.jenis_sumber) ? d.jenis_sumber : [];
  // A kind this version does not know (an older or foreign file) is shown and saved as "Lainnya".
  const kenal = new Set(jenisSumber.map((j) => j.id));
  let baris = (Array.isArray(d?.baris) ? d.baris : []).map(dariMesin).map((b) => (kenal.has(b.jenis) ? b : { ...b, jenis: "lain" }));
  if (!baris.length) baris = Array.from({ length: BARIS_AWAL }, () => barisKosong());
  let cara = CARA.some(([c]) => c === d.cara) ? d.cara : "rata";
  let pilih = Math.max(0, baris.findIndex((b) => b.id && b.id === d.pilih_id));

  const isi =
    `<div class="sb-kepala"><div><b>${esc(d.nama)}</b> <span class="tag kode">${esc(d.kode)}</span>` +
    `<div class="hint">${esc("per " + (d.satuan ?? "") + " · harga sekarang " + rp(d.harga) + (d.sumber ? " · " + d.sumber : ""))}</div></div>` +
    `<label class="isian"><span>Cara menentukan harga</span><select id="sbCara">` +
    CARA.map(([c, t]) => `<option value="${c}"${c === cara ? " selected" : ""}>${esc(t)}</option>`).join("") +
    `</select></label></div>` +
    `<div class="wadah-sumber"><table class="tabel tabel-sumber"><thead><tr><th title="Sumber terpilih">Pilih</th><th title="Dipakai dalam perhitungan">Pakai</th>` +
    `<th>Jenis</th><th>Toko / dokumen</th><th class="angka">Harga (Rp)</th><th>Tanggal</th><th>Keterangan bukti</th><th>Foto</th><th></th></tr></thead>` +
    `<tbody id="sbBadan"></tbody></table></div>` +
    `<div class="alat-rab"><button type="button" class="btn kecil" id="sbTambah">+ Tambah sumber</button>` +
    `<span class="renggang"></span><span id="sbPratinjau" class="hint"></span></div>`;

  const gambarBaris = (kotak) => {
    const badan = $("#sbBadan", kotak);
    badan.innerHTML = baris.map((b, i) => htmlBaris(b, i, jenisSumber, cara, pilih)).join("");
    // Pictures go in through the DOM, never through markup.
    for (const tr of $$("tr[data-i]", badan)) {
      const b = baris[Number(tr.dataset.i)];
      const img = $(".foto-kecil img", tr);
      if (img && b.foto) img.src = b.foto;
    }
    perbaruiPratinjau(kotak);
  };
  const perbaruiPratinjau = (kotak) => {
    const h = pratinjau(baris, cara, pilih);
    $("#sbPratinjau", kotak).textContent = h === null ? "Belum ada sumber yang dipakai." : "Perkiraan harga: " + rp(h);
  };

  let hasil = null;
  const r = await dialog({
    judul: "Sumber harga & bukti",
    lebar: true,
    isi,
    tombol: [
      { label: "Batal", nilai: null },
      { label: "Simpan", nilai: "simpan", utama: true },
    ],
    siap(kotak) {
      kotak.classList.add("dialog-sumber");
      gambarBaris(kotak);
      const badan = $("#sbBadan", kotak);
      $("#sbCara", kotak).addEventListener("change", (e) => {
        cara = e.target.value;
        gambarBaris(kotak);
      });
      $("#sbTambah", kotak).addEventListener("click", () => {
        const akhir = baris[baris.length - 1];
        baris.push(barisKosong(akhir?.jenis ?? JENIS_BAWAAN, akhir?.tanggal ?? ""));
        gambarBaris(kotak);
        $$('#sbBadan tr:last-child input[data-f="nama"]', kotak)[0]?.focus();
      });
      badan.addEventListener("input", (e) => {
        const el = e.target;
        const tr = el.closest?.("tr[data-i]");
        if (!tr || !el.dataset.f) return;
        const b = baris[Number(tr.dataset.i)];
        if (el.dataset.f === "dipakai") b.dipakai = el.checked;
        else if (el.dataset.f === "pilih") pilih = Number(tr.dataset.i);
        else if (el.dataset.f !== "foto") b[el.dataset.f] = el.value;
        perbaruiPratinjau(kotak);
      });
      badan.addEventListener("change", async (e) => {
        const el = e.target;
        const tr = el.closest?.("tr[data-i]");
        if (!tr) return;
        const b = baris[Number(tr.dataset.i)];
        if (el.dataset.f === "jenis") b.jenis = el.value;
        if (el.dataset.f !== "foto") return;
        const berkas = el.files?.[0];
        if (!berkas) return;
        try {
          b.foto = await fotoDariBerkas(berkas);
          b.fotoLama = false;
        } catch (err) {
          toast(pesanGalat(err), "err");
          return;
        }
        gambarBaris(kotak);
      });
      badan.addEventListener("click", (e) => {
        const t = e.target instanceof Element ? e.target.closest("[data-aksi]") : null;
        const tr = t?.closest("tr[data-i]");
        if (!t || !tr) return;
        const i = Number(tr.dataset.i);
        if (t.dataset.aksi === "lihat") {
          lihatFoto(baris[i].foto, baris[i].nama || "Foto bukti");
          return;
        }
        if (t.dataset.aksi === "hapus-foto") {
          baris[i].foto = null;
          baris[i].fotoLama = false;
        } else if (t.dataset.aksi === "hapus") {
          baris.splice(i, 1);
          if (pilih === i) pilih = 0;
          else if (pilih > i) pilih -= 1;
        }
        gambarBaris(kotak);
      });
    },
    async kirim(kotak) {
      const salah = baris.findIndex((b) => Number.isNaN(angkaId(b.harga)));
      if (salah >= 0) {
        toast("Harga sumber harus angka.", "err");
        $(`#sbBadan tr[data-i="${salah}"] input[data-f="harga"]`, kotak)?.focus();
        return false;
      }
      try {
        hasil = await app.ubah("harga.sumber_simpan", permintaan(d.kode, baris, cara, pilih));
      } catch {
        return false; // shown as a notice; the dialog stays open
      }
      return true;
    },
  });
  if (r !== "simpan" || !hasil) return false;
  toast(
    hasil.harga !== null && hasil.harga !== undefined
      ? "Harga " + d.nama + " = " + rp(hasil.harga) + " dari " + hasil.sumber + " sumber."
      : "Sumber harga dihapus; harga dasar tidak berubah.",
  );
  return true;
}
