// The project-data screen: the project header, its location and index,
// overhead, VAT and rounding, the execution time (or, in the road-works
// edition, the road section), and the preparer's company profile. Every
// field saves itself when it is left; the engine parses what was typed.

import { $, esc, rp, ang, isian, toast, dialog, pasangIsian, nilaiKirim, ikon, angTetap, simpanAtauTolak } from "../util.js";
import { daftarLokasi, provinsiDari, opsiProvinsi, opsiKota, bantuIkk, ikkDariTabel } from "./proyek-baru.js";

const JENIS = [
  ["pemerintah", "Pemerintah (EE / HPS)"],
  ["swasta", "Swasta / hunian (RAB)"],
];

const PEMBULATAN = [
  ["0", "Tidak dibulatkan"],
  ["1", "Ke rupiah"],
  ["10", "Ke puluhan"],
  ["100", "Ke ratusan"],
  ["1000", "Ke ribuan"],
];

const PERUSAHAAN = [
  ["nama", "Nama perusahaan / instansi penyusun", "lebar"],
  ["direktur", "Nama penanggung jawab"],
  ["jabatan", "Jabatan"],
  ["kota", "Kota"],
  ["alamat", "Alamat", "lebar"],
  ["telepon", "Telepon"],
  ["email", "Surel"],
];

function teks(op, k, nilai, { label, mode, f, placeholder, lebar, bantu, nonaktif, daftar, bulat } = {}) {
  return (
    `<label class="isian${lebar ? " lebar" : ""}"><span>${esc(label)}</span>` +
    `<input type="text" data-op="${op}" data-k="${k}" value="${esc(nilai ?? "")}"` +
    (mode ? ` inputmode="${mode}"` : "") +
    (f ? ` data-f="${f}"` : "") +
    (bulat ? " data-bulat" : "") +
    (placeholder ? ` placeholder="${esc(placeholder)}"` : "") +
    (daftar ? ` list="${daftar}"` : "") +
    (nonaktif ? " disabled" : "") +
    ` autocomplete="off">` +
    (bantu ? `<small>${bantu}</small>` : "") +
    `</label>`
  );
}

function pilihan(op, k, opsi, nilai, label) {
  return (
    `<label class="isian"><span>${esc(label)}</span><select data-op="${op}" data-k="${k}">` +
    opsi.map(([v, t]) => `<option value="${esc(v)}"${v === nilai ? " selected" : ""}>${esc(t)}</option>`).join("") +
    `</select></label>`
  );
}

// The weeks the schedule takes from the road section's calendar days.
function bantuMingguRuas(j) {
  const w = j?.waktu_minggu;
  return w === null || w === undefined ? "Menentukan jumlah minggu jadwal." : "Jadwal memakai = " + w + " minggu.";
}

// Saved calendar days change the weeks told under the field; only that text
// is written again.
async function tulisMingguRuas(app, el) {
  let j;
  try {
    j = await app.latar("proyek.jalan");
  } catch {
    return;
  }
  const bantu = el.closest("label")?.querySelector("small");
  if (bantu) bantu.textContent = bantuMingguRuas(j);
}

function panel(ik, judul, isi) {
  return `<section class="panel"><h2>${ikon(ik, 18)}${esc(judul)}</h2><div class="kisi">${isi}</div></section>`;
}

export function isiProps(app) {
  const s = app.status;
  if (!s) return app.props("");
  const p = s.proyek ?? {};
  const baris = [
    ["Jumlah total", rp(s.total) + (p.ppn !== undefined && p.ppn !== null ? " (termasuk PPN " + ang(p.ppn, 2) + "%)" : "")],
    ["Lokasi", p.lokasi || "belum dipilih"],
    ["IKK", s.ikk_efektif === null || s.ikk_efektif === undefined ? "–" : angTetap(s.ikk_efektif, 2)],
    ["Biaya umum & keuntungan", p.oh === undefined || p.oh === null ? "–" : ang(p.oh, 2) + "%"],
    ["Pustaka AHSP", p.pustaka || app.info?.pustaka || "–"],
    ["Jumlah pekerjaan", String(s.jumlah_item ?? 0)],
    ["Berkas", s.jalur ? s.berkas : s.berkas + " (belum disimpan)"],
  ];
  if (s.jalur) baris.push(["Jalur", s.jalur]);
  return app.props(
    `<dl class="dl pilih-teks">${baris.map(([a, b]) => `<dt>${esc(a)}</dt><dd>${esc(b)}</dd>`).join("")}</dl>`,
  );
}

// A typed index changes what the reference prices are: offer to compute them
// again now (one undo step), or leave the prices as they stand.
async function tawarHitungUlang(app) {
  const ikk = app.status?.ikk_efektif;
  if (ikk === null || ikk === undefined) return;
  const r = await dialog({
    judul: "IKK proyek diganti",
    isi:
      `<p>IKK proyek sekarang <b>${esc(angTetap(ikk, 2))}</b>. Hitung ulang harga acuan semua komponen dengan IKK ini?</p>` +
      `<p class="hint">Harga yang Anda isi sendiri tetap. Bisa diurungkan dengan Ctrl+Z.</p>`,
    tombol: [
      { label: "Nanti saja", nilai: null },
      { label: "Hitung ulang harga", nilai: "ya", utama: true },
    ],
  });
  if (r !== "ya") return;
  const h = await app.ubah("harga.otomatis", {});
  let teks = (h?.diterapkan ?? 0) + " harga acuan dihitung ulang";
  if (h?.dilewati) teks += ", " + h.dilewati + " isian sendiri dipertahankan";
  toast(teks + ".");
  await app.muatUlang();
}

export async function tampil(area, app) {
  const bm = app.info?.edisi?.id === "bm";
  const [lok, per, jad, jal] = await Promise.allSettled([
    daftarLokasi(app),
    app.latar("perusahaan.baca"),
    bm ? null : app.latar("jadwal.kontrak"),
    bm ? app.latar("proyek.jalan") : null,
  ]);
  if (lok.status === "rejected") throw lok.reason;
  const daftar = lok.value;
  const s = app.status ?? {};
  const p = s.proyek ?? {};
  const provinsi = provinsiDari(daftar, p.lokasi) || p.provinsi || "";
  const dariTabel = ikkDariTabel(daftar, p.lokasi);
  const jenis = p.jenis === "subkon" ? "swasta" : p.jenis || "pemerintah";
  const rhs = String(Number(p.rhs) || 0);

  const identitas =
    teks("proyek.ubah", "nama", p.nama, { label: "Nama proyek / pekerjaan", lebar: true }) +
    teks("proyek.ubah", "pemilik", p.pemilik, { label: "Pemilik pekerjaan / instansi", placeholder: "mis. Dinas PUPR Kabupaten Bogor" }) +
    pilihan("proyek.ubah", "jenis", JENIS, jenis, "Jenis dokumen") +
    teks("proyek.ubah", "tahun", p.tahun ?? "", { label: "Tahun anggaran", mode: "numeric", f: "tahun", placeholder: "mis. 2026" });

  const lokasi =
    `<label class="isian"><span>Provinsi</span><select data-peran="provinsi" data-op="proyek.ubah" data-k="provinsi">${opsiProvinsi(daftar, provinsi)}</select></label>` +
    `<label class="isian"><span>Kabupaten / kota</span><select data-op="proyek.ubah" data-k="lokasi">${opsiKota(daftar, provinsi, p.lokasi)}</select></label>` +
    teks("proyek.ubah", "ikk", dariTabel ? isian(s.ikk_efektif) : isian(p.ikk), {
      label: "IKK diisi sendiri",
      mode: "decimal",
      nonaktif: dariTabel,
      bantu: esc(bantuIkk(daftar, p.lokasi)),
    });

  const biaya =
    teks("proyek.ubah", "oh", isian(p.oh), { label: "Biaya umum & keuntungan (%)", mode: "decimal" }) +
    teks("proyek.ubah", "ppn", isian(p.ppn), { label: "PPN (%)", mode: "decimal" }) +
    pilihan("proyek.ubah", "rhs", PEMBULATAN, rhs, "Pembulatan harga satuan");

  let waktu;
  if (bm) {
    // A section whose data could not be read is left out; the frame logged why.
    if (jal.status === "rejected") waktu = "";
    else {
      const j = jal.value ?? {};
      const pilihanPenanganan = Array.isArray(j.penanganan_pilihan) ? j.penanganan_pilihan : [];
      waktu = panel(
        "truck",
        "Data ruas jalan",
        teks("proyek.jalan_ubah", "ruas", j.ruas, { label: "Nama ruas", lebar: true, placeholder: "mis. Cibadak – Cikidang" }) +
          teks("proyek.jalan_ubah", "nomor_ruas", j.nomor_ruas, { label: "Nomor ruas" }) +
          teks("proyek.jalan_ubah", "penanganan", j.penanganan, { label: "Jenis penanganan", daftar: "daftarPenanganan" }) +
          teks("proyek.jalan_ubah", "panjang_km", isian(j.panjang_km), { label: "Panjang efektif (km)", mode: "decimal" }) +
          teks("proyek.jalan_ubah", "lebar_m", isian(j.lebar_m), { label: "Lebar perkerasan (m)", mode: "decimal" }) +
          teks("proyek.jalan_ubah", "hari_kalender", isian(j.hari_kalender), {
            label: "Waktu pelaksanaan (hari kalender)",
            mode: "numeric",
            f: "durasi",
            bantu: esc(bantuMingguRuas(j)),
          }) +
          `<datalist id="daftarPenanganan">${pilihanPenanganan.map((x) => `<option value="${esc(x)}">`).join("")}</datalist>`,
      );
    }
  } else if (jad.status === "rejected") {
    waktu = "";
  } else {
    const w = jad.value?.waktu_minggu;
    waktu = panel(
      "clock",
      "Waktu pelaksanaan",
      teks("jadwal.waktu", "minggu", w === null || w === undefined ? "" : String(w), {
        label: "Waktu pelaksanaan (minggu)",
        mode: "numeric",
        f: "durasi",
        bulat: true,
        placeholder: "(kosong)",
        bantu: "1 sampai 520 minggu; jadwal dan kurva S memakai angka ini.",
      }),
    );
  }

  let penyusun;
  if (per.status === "rejected") penyusun = "";
  else {
    const c = per.value ?? {};
    penyusun = panel(
      "briefcase",
      "Penyusun dokumen",
      PERUSAHAAN.map(([k, label, lebar]) => teks("perusahaan.ubah", k, c[k], { label, lebar: lebar === "lebar" })).join(""),
    );
  }

  area.innerHTML =
    `<div class="layar-isi">` +
    `<div class="layar-kepala"><div><h1>Data proyek</h1><p>${esc(s.berkas ?? "")}</p></div></div>` +
    panel("settings", "Identitas pekerjaan", identitas) +
    panel("tag", "Lokasi dan indeks kemahalan konstruksi", lokasi) +
    panel("percent", "Biaya umum, pajak, dan pembulatan", biaya) +
    waktu +
    penyusun +
    `</div>`;

  isiProps(app);

  const tandai = (el, ok) => {
    el.classList.toggle("bad", !ok);
    if (ok) el.removeAttribute("aria-invalid");
    else el.setAttribute("aria-invalid", "true");
  };

  const kirim = async (el, args) => {
    try {
      await app.ubah(el.dataset.op, args);
    } catch {
      tandai(el, false);
      return false;
    }
    tandai(el, true);
    isiProps(app);
    return true;
  };

  // A refused entry gives way to the stored value with the engine's reason
  // beside the field. Nothing here redraws the screen: the estimator may
  // already be typing in the next field.
  pasangIsian(area, "input[data-op]", async (el, nilai) => {
    const { op, k } = el.dataset;
    const args = op === "jadwal.waktu" ? { minggu: nilai.trim() === "" ? null : nilaiKirim(el, nilai) } : { [k]: nilaiKirim(el, nilai) };
    const simpan = async () => {
      await app.panggil(op, args);
      (await app.mintaStatus())();
    };
    if (!(await simpanAtauTolak(el, simpan))) return;
    el.defaultValue = el.value;
    tandai(el, true);
    isiProps(app);
    if (op === "proyek.jalan_ubah" && k === "hari_kalender") await tulisMingguRuas(app, el);
    if (op === "proyek.ubah" && k === "ikk" && nilai.trim() !== "") await tawarHitungUlang(app);
  });

  area.addEventListener("change", async (e) => {
    const el = e.target;
    if (!(el instanceof HTMLSelectElement)) return;
    if (el.dataset.peran === "provinsi") {
      // The province is kept on its own; a place of another province is
      // cleared by the engine, so the screen is drawn again from the project.
      $('select[data-k="lokasi"]', area).innerHTML = opsiKota(daftar, el.value, "");
      if (await kirim(el, { provinsi: el.value })) await app.muatUlang();
      return;
    }
    const { k } = el.dataset;
    if (k === "lokasi") {
      if (!el.value) return;
      if (!(await kirim(el, { lokasi: el.value }))) return;
      toast("Lokasi diganti. Harga dasar yang sudah ada tetap; pakai “Isi harga otomatis per lokasi” untuk menyesuaikannya.");
      await app.muatUlang();
      return;
    }
    if (k === "jenis" || k === "rhs") await kirim(el, { [k]: el.value });
  });
}
