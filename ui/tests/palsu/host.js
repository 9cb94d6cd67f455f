// A stand-in for the shell's bridge, served in place of js/host.js by the
// screen-test server. It answers the session and project operations the
// frame and the project screens use, with the answer shapes the engine
// gives, and keeps a log of every call so tests can check what was sent.
// Edition: ?edisi=ck|bm|sda in the page address.

import { dataRab, hitungRab, operasiRab, siapPustaka, LABEL_RAB } from "/__palsu/rab.js";

const edisiId = new URLSearchParams(location.search).get("edisi") || "ck";

const EDISI = {
  ck: { id: "ck", nama: "Poltevra Cipta Karya", ekstensi: "poltevra", warna: "#1f3a5f", modul: ["ifc_gedung"] },
  bm: {
    id: "bm",
    nama: "Poltevra Bina Marga",
    ekstensi: "poltevrabm",
    warna: "#b45309",
    modul: ["penampang_sta", "produktivitas_alat", "sewa_alat", "mobilisasi", "ifc_jalan"],
  },
  sda: { id: "sda", nama: "Poltevra Sumber Daya Air", ekstensi: "poltevrasda", warna: "#0f766e", modul: ["sewa_alat_sda", "penampang_sda", "ifc_sda"] },
};

const MODUL_UMUM = [
  "proyek", "harga_dasar_ikk", "impor_ssh", "ahsp", "analisa_sendiri", "hsp", "rab", "rekap", "ahsp_terpakai", "kebutuhan",
  "daftar_belanja", "jadwal_kurva_s", "smkk", "volume_manual", "bq_tanpa_harga", "tkdn", "koefisien_penyesuaian",
  "spesifikasi_teknis", "cetak", "excel", "sampul",
];

const CONTOH = {
  ck: [
    {
      id: "ck-rumah-36",
      nama: "Rumah tinggal tipe 36",
      item: 5,
      keterangan: "Rumah satu lantai 6 × 6 m, pondasi batu kali, dinding bata merah, rangka atap baja ringan.",
      bagian: [
        ["PEKERJAAN PERSIAPAN", [["Pembersihan lapangan dan perataan", 1_350_000], ["Pengukuran dan pemasangan bouwplank", 1_612_500]]],
        ["PEKERJAAN TANAH DAN PONDASI", [["Galian tanah pondasi", 4_285_000], ["Pasangan pondasi batu kali 1 PC : 5 PP", 21_940_000]]],
        ["PEKERJAAN DINDING", [["Pasangan dinding bata merah 1 PC : 4 PP", 33_120_000]]],
      ],
    },
  ],
  bm: [
    {
      id: "bm-jbl",
      nama: "Rekonstruksi jalan beton 1 km",
      item: 3,
      keterangan: "Perkerasan kaku lebar 6 m dengan lapis fondasi agregat kelas A.",
      kt: 180,
      bagian: [
        ["DIVISI 1. UMUM", [["Mobilisasi", 85_000_000]]],
        ["DIVISI 5. PERKERASAN BERBUTIR", [["Lapis fondasi agregat kelas A", 612_000_000]]],
        ["DIVISI 5. PERKERASAN BETON SEMEN", [["Perkerasan beton semen fc' 30 MPa", 2_450_000_000]]],
      ],
    },
  ],
  sda: [
    {
      id: "sda-saluran",
      nama: "Rehabilitasi saluran sekunder",
      item: 2,
      keterangan: "Pasangan batu saluran trapesium dan galian lumpur.",
      bagian: [["PEKERJAAN SALURAN", [["Galian lumpur saluran", 96_500_000], ["Pasangan batu 1 PC : 4 PP", 742_300_000]]]],
    },
  ],
};

const LABEL = {
  "proyek.ubah": "Ubah data proyek",
  "perusahaan.ubah": "Ubah data penyusun",
  "jadwal.waktu": "Ubah waktu pelaksanaan",
  "proyek.jalan_ubah": "Ubah data ruas jalan",
  "harga.otomatis": "Isi harga otomatis",
  "rks.susun": "Susun RKS dari RAB",
  "rab.impor_terapkan": "Impor daftar kuantitas",
  ...LABEL_RAB,
};

const PENANGANAN = [
  "Pembangunan jalan baru", "Pelebaran jalan", "Rekonstruksi", "Rehabilitasi / peningkatan struktur (lapis tambah)",
  "Pemeliharaan berkala", "Pemeliharaan rutin", "Pemeliharaan preventif", "Pembangunan jembatan",
  "Penggantian / rehabilitasi jembatan", "Drainase dan gorong-gorong", "Lainnya",
];

const PUSTAKA = "2026.1";

const s = {
  proyek: null, // { data, asal, jalur, versi_app, total_tercatat, peringatan }
  kotor: false,
  urungan: [],
  ulangan: [],
  terakhir: [],
  berkasAwal: null,
  berkasAda: new Set(),
};

let ikk = null;
async function tabelIkk() {
  if (!ikk) {
    const r = await fetch("/__data/ikk.json");
    ikk = (await r.json()).map(([provinsi, lokasi]) => ({ provinsi, lokasi: lokasi.map(([nama, v]) => ({ nama, ikk: v })) }));
  }
  return ikk;
}
function cariIkk(nama) {
  for (const p of ikk ?? []) for (const l of p.lokasi) if (l.nama === nama) return { ikk: l.ikk, provinsi: p.provinsi };
  return null;
}

function namaBerkas(j) {
  return j.split("/").pop();
}

function dataBaru(args) {
  const contoh = (CONTOH[edisiId] ?? []).find((c) => c.id === args.contoh);
  const lokasi = (args.lokasi ?? "").trim();
  return {
    proyek: {
      id: "5f0c2a9e-8d7b-4c61-9a43-2b1e7f6d0c11",
      nama: args.nama,
      jenis: "pemerintah",
      sektor: edisiId,
      provinsi: cariIkk(lokasi)?.provinsi ?? "",
      lokasi,
      ikk: null,
      pemilik: "",
      tahun: null,
      oh: 10,
      ppn: 11,
      rhs: 0,
      pustaka: PUSTAKA,
      dibuat: "1767225600000",
      diubah: "1767225600000",
    },
    ...dataRab(contoh ? contoh.bagian : []),
    perusahaan: { nama: "", kota: "", alamat: "", direktur: "", jabatan: "", telepon: "", email: "" },
    waktu_minggu: contoh?.kt ? Math.ceil(contoh.kt / 7) : null,
    jalan: contoh?.kt && edisiId === "bm" ? { hari_kalender: contoh.kt } : {},
  };
}

function hitung(d) {
  return hitungRab(d);
}

function status() {
  const p = s.proyek;
  if (!p) return null;
  const r = hitung(p.data);
  const last = (l) => (l.length ? l[l.length - 1].label : null);
  const lok = cariIkk(p.data.proyek.lokasi);
  return {
    asal: p.asal,
    belum_berharga: r.belum_berharga,
    berkas: p.asal === "baru" ? "Proyek baru" : namaBerkas(p.jalur),
    bisa_ulang: s.ulangan.length > 0,
    bisa_urung: s.urungan.length > 0,
    ikk_efektif: lok ? lok.ikk : p.data.proyek.ikk,
    jalur: p.asal === "baru" ? null : p.jalur,
    jumlah_item: r.jumlah_item,
    koreksi_terbuka: 0,
    kotor: s.kotor,
    pagu: { pagu: null, persen: null, sisa: null, status: "tanpa" },
    peringatan: p.peringatan ?? [],
    proyek: structuredClone(p.data.proyek),
    proyek_id: p.data.proyek.id,
    revisi: { label: null, sama: false },
    sub: r.sub,
    total: r.total,
    total_tercatat: p.total_tercatat ?? null,
    ulang_label: last(s.ulangan),
    urung_label: last(s.urungan),
    versi_app: p.versi_app ?? null,
    ...window.__palsu.statusTambahan,
  };
}

function perluKonfirmasi(args) {
  return s.proyek && s.kotor && args?.paksa !== true;
}

function catatTerakhir(jalur) {
  const r = hitung(s.proyek.data);
  s.terakhir = s.terakhir.filter((t) => t.jalur !== jalur);
  s.terakhir.unshift({ berkas: namaBerkas(jalur), jalur, nama: s.proyek.data.proyek.nama, total: r.total, waktu: String(Date.now()) });
  s.berkasAda.add(jalur);
}

const berkasDisk = new Map(); // path → saved project data
const berkasLama = new Map(); // path → what a 2.x file recorded

function tulis(nama, ubahData) {
  if (!s.proyek) throw "Belum ada proyek yang dibuka.";
  const cuplikan = structuredClone(s.proyek.data);
  const hasil = ubahData(s.proyek.data);
  s.urungan.push({ label: LABEL[nama] ?? "Perubahan", data: cuplikan });
  s.ulangan = [];
  s.kotor = true;
  return hasil;
}

function angka(v) {
  if (typeof v === "number") return v;
  if (typeof v !== "string" || !v.trim()) return NaN;
  const t = v.trim();
  return Number(t.includes(",") ? t.replace(/\./g, "").replace(",", ".") : /^\d{1,3}(\.\d{3})+$/.test(t) ? t.replace(/\./g, "") : t);
}

const OPERASI = {
  "sesi.info": () => ({
    versi: "3.2.0",
    edisi: { ...EDISI[edisiId], modul: [...MODUL_UMUM, ...EDISI[edisiId].modul] },
    pustaka: PUSTAKA,
    contoh: (CONTOH[edisiId] ?? []).map(({ id, nama, item, keterangan }) => ({ id, nama, item, keterangan })),
  }),
  "aplikasi.berkas_awal": () => {
    const j = s.berkasAwal;
    s.berkasAwal = null;
    return j;
  },
  "aplikasi.keluar": () => {
    window.__palsu.keluar = true;
    return { ok: true };
  },
  "aplikasi.buka_tautan": (a) => {
    if (typeof a?.url !== "string" || !a.url.startsWith("https://")) throw "Tautan tidak bisa dibuka.";
    return { ok: true };
  },
  "berkas.status": status,
  "berkas.terakhir": () => s.terakhir.map((t) => ({ ...t, ada: s.berkasAda.has(t.jalur) })),
  "berkas.terakhir_hapus": (a) => {
    if (!a?.jalur?.trim()) throw "Berkas wajib diisi.";
    s.terakhir = s.terakhir.filter((t) => t.jalur !== a.jalur.trim());
    return { ok: true };
  },
  "berkas.baru": async (a) => {
    if (perluKonfirmasi(a)) return { perlu_konfirmasi: true };
    if (!a?.nama?.trim()) throw "Nama proyek wajib diisi.";
    await tabelIkk();
    s.proyek = { data: dataBaru(a), asal: "baru", jalur: null };
    s.kotor = Boolean(a.contoh);
    s.urungan = [];
    s.ulangan = [];
    return status();
  },
  "berkas.buka": (a) => {
    if (perluKonfirmasi(a)) return { perlu_konfirmasi: true };
    const jalur = a?.jalur?.trim();
    if (!jalur) throw "Berkas wajib diisi.";
    const lama = berkasLama.get(jalur);
    if (lama) {
      s.proyek = { data: dataBaru({ nama: lama.nama, lokasi: "Kab. Kerinci", contoh: (CONTOH[edisiId] ?? [])[0]?.id }), asal: "versi2", jalur, ...lama };
      s.kotor = false;
      s.urungan = [];
      s.ulangan = [];
      return status();
    }
    if (!berkasDisk.has(jalur)) throw "Ini bukan berkas proyek Poltevra.";
    s.proyek = { data: structuredClone(berkasDisk.get(jalur)), asal: "versi3", jalur };
    s.kotor = false;
    s.urungan = [];
    s.ulangan = [];
    catatTerakhir(jalur);
    return status();
  },
  "berkas.simpan": (a) => {
    if (!s.proyek) throw "Belum ada proyek yang dibuka.";
    let jalur = typeof a?.jalur === "string" && a.jalur.trim() ? a.jalur.trim() : null;
    const ekstensi = EDISI[edisiId].ekstensi;
    if (jalur && !jalur.toLowerCase().endsWith("." + ekstensi)) jalur += "." + ekstensi;
    if (!jalur && s.proyek.asal === "versi3") jalur = s.proyek.jalur;
    if (!jalur) return { perlu_jalur: true, usulan: s.proyek.data.proyek.nama + "." + ekstensi, ekstensi };
    berkasDisk.set(jalur, structuredClone(s.proyek.data));
    s.proyek.asal = "versi3";
    s.proyek.jalur = jalur;
    s.kotor = false;
    catatTerakhir(jalur);
    return status();
  },
  "berkas.tutup": (a) => {
    if (perluKonfirmasi(a)) return { perlu_konfirmasi: true };
    s.proyek = null;
    s.kotor = false;
    s.urungan = [];
    s.ulangan = [];
    return { ok: true };
  },
  urungkan: () => geser(s.urungan, s.ulangan, "Tidak ada yang bisa diurungkan."),
  ulangi: () => geser(s.ulangan, s.urungan, "Tidak ada yang bisa diulangi."),
  "lokasi.daftar": () => tabelIkk(),
  "perusahaan.baca": () => structuredClone(perlu().data.perusahaan),
  "jadwal": () => ({ waktu_minggu: perlu().data.waktu_minggu, item: [], bagian: [], minggu: [], kumulatif: [], jumlah_minggu: 1 }),
  "proyek.jalan": () => ({ ...perlu().data.jalan, waktu_minggu: perlu().data.waktu_minggu, penanganan_pilihan: PENANGANAN }),
  "proyek.ubah": (a) =>
    tulis("proyek.ubah", (d) => {
      const p = d.proyek;
      if ("nama" in a) {
        if (!String(a.nama).trim()) throw "Nama proyek wajib diisi.";
        p.nama = String(a.nama).trim();
      }
      if ("jenis" in a) p.jenis = a.jenis;
      if ("pemilik" in a) p.pemilik = String(a.pemilik).trim();
      if ("lokasi" in a) {
        p.lokasi = String(a.lokasi).trim();
        p.provinsi = cariIkk(p.lokasi)?.provinsi ?? "";
      }
      for (const k of ["oh", "ppn", "rhs"])
        if (k in a) {
          const v = angka(a[k]);
          if (Number.isNaN(v)) throw "Isian angka tidak valid.";
          if (v < 0 || (k !== "rhs" && v > 100)) throw "Persentase harus antara 0 dan 100.";
          p[k] = v;
        }
      if ("ikk" in a) p.ikk = Number.isNaN(angka(a.ikk)) ? null : angka(a.ikk);
      if ("tahun" in a) p.tahun = Number.isNaN(angka(a.tahun)) ? null : Math.trunc(angka(a.tahun));
      return { ok: true };
    }),
  "perusahaan.ubah": (a) =>
    tulis("perusahaan.ubah", (d) => {
      for (const k of Object.keys(d.perusahaan)) if (k in a) d.perusahaan[k] = String(a[k]).trim();
      return { ok: true };
    }),
  "jadwal.waktu": (a) =>
    tulis("jadwal.waktu", (d) => {
      if (a.minggu === null || a.minggu === undefined) d.waktu_minggu = null;
      else {
        const w = Math.round(angka(a.minggu));
        if (!(w >= 1 && w <= 520)) throw "Waktu pelaksanaan 1–520 minggu.";
        d.waktu_minggu = w;
      }
      return { ok: true };
    }),
  "proyek.jalan_ubah": (a) =>
    tulis("proyek.jalan_ubah", (d) => {
      for (const k of ["ruas", "nomor_ruas", "penanganan"]) if (k in a) d.jalan[k] = String(a[k]).trim();
      for (const k of ["panjang_km", "lebar_m", "hari_kalender"])
        if (k in a) {
          const v = angka(a[k]);
          if (Number.isNaN(v)) throw "Isian harus angka.";
          d.jalan[k] = v;
        }
      if ("hari_kalender" in a) d.waktu_minggu = Math.ceil(d.jalan.hari_kalender / 7);
      return OPERASI["proyek.jalan"]();
    }),
  "rab.impor_baca": (a) => {
    perlu();
    return bacaLembar(a).map((l) => ({ nama: l.nama, jumlah_baris: l.baris.length, baris: l.baris.slice(0, 400) }));
  },
  "rab.impor_periksa": periksaBoq,
  "rab.impor_terapkan": terapkanBoq,
  "harga.otomatis": (a) =>
    tulis("harga.otomatis", () => {
      window.__palsu.timpa = a.timpa;
      return { diterapkan: 42, dilewati: a.timpa === true ? 0 : 3, tanpa_acuan: 2 };
    }),
};

// ---- bill-of-quantities import: CSV files split the engine's way, the
// check with a few fixed proposals, and the lines added to the sections.

const USULAN_BOQ = {
  "Galian tanah biasa sedalam 1 m": [
    { kode: "1.2.1.1.1", uraian: "Galian 1 m3 tanah biasa sedalam s.d. 1 m", satuan: "m3", cocok: 86 },
    { kode: "1.2.1.1.2", uraian: "Galian 1 m3 tanah biasa sedalam s.d. 2 m", satuan: "m3", cocok: 71 },
  ],
  "Pembersihan lapangan dan perataan": [{ kode: "1.1.3.1", uraian: "Pembersihan 1 m2 lapangan dan perataan", satuan: "m2", cocok: 52 }],
  "Pengukuran dan pemasangan bouwplank": [{ kode: "1.1.4.2", uraian: "Pengukuran dan pemasangan 1 m' bouwplank", satuan: "m", cocok: 50 }],
  "Urugan pasir bawah pondasi": [{ kode: "1.3.1.2", uraian: "Pengurugan 1 m3 pasir urug", satuan: "m3", cocok: 40 }],
};
const REKAP = ["jumlah", "total", "sub total", "subtotal", "ppn", "pajak", "dibulatkan", "pembulatan", "terbilang", "rekapitulasi"];

function bacaLembar(a) {
  if (typeof a?.isi !== "string" || !a.isi.trim()) throw "Isi file wajib diisi.";
  let bita;
  try {
    bita = Uint8Array.from(atob(a.isi), (c) => c.charCodeAt(0));
  } catch {
    throw "Isi file tidak valid.";
  }
  if (window.__palsu.lembarImpor) return structuredClone(window.__palsu.lembarImpor);
  if (!/\.(csv|txt)$/i.test(a.nama_file ?? "x.xlsx")) throw "File Excel tidak bisa dibaca (gunakan .xlsx, .xls, .ods, atau .csv).";
  const baris = new TextDecoder().decode(bita).replace(/^\uFEFF/, "").split("\n");
  if (baris[baris.length - 1] === "") baris.pop();
  return [{ nama: "CSV", baris: baris.map((b) => b.replace(/\r$/, "").split(";").map((t) => t.trim())) }];
}

function kolomPeta(v) {
  return Number.isInteger(v) && v >= 0 ? v : null;
}

function periksaBoq(a) {
  perlu();
  const semua = bacaLembar(a);
  const lembar = semua.find((l) => l.nama === a.lembar) ?? semua[0];
  const p = a.peta ?? {};
  const [no, ur, sat, vol] = ["kol_no", "kol_uraian", "kol_satuan", "kol_volume"].map((k) => kolomPeta(p[k]));
  if (ur === null || vol === null) throw "Pilih kolom uraian pekerjaan dan kolom volume.";
  const mulai = kolomPeta(p.baris_mulai) ?? 1;
  const sel = (b, k) => (k === null ? "" : String(b[k] ?? "").trim());
  const baris = [];
  lembar.baris.forEach((b, i) => {
    if (i < mulai) return;
    const uraian = sel(b, ur);
    const huruf = uraian.toLowerCase().replace(/^[^a-z\u00aa-\uffff]*/, "");
    if (!uraian || REKAP.some((r) => huruf.startsWith(r))) return;
    const volume = angka(sel(b, vol));
    if (Number.isNaN(volume)) {
      baris.push({ baris: i + 1, jenis: "bagian", no: sel(b, no), uraian });
      return;
    }
    const satuan = sel(b, sat);
    const usulan = USULAN_BOQ[uraian] ?? [];
    const u = usulan[0];
    const pilih = u && (u.cocok >= 60 || (u.cocok >= 45 && u.satuan === satuan.toLowerCase())) ? u.kode : null;
    baris.push({ baris: i + 1, jenis: "pekerjaan", no: sel(b, no), uraian, satuan, volume, usulan, pilih });
  });
  const kerja = baris.filter((b) => b.jenis === "pekerjaan");
  if (!kerja.length) throw "Tidak ada baris pekerjaan (berisi volume angka) dengan pemetaan kolom ini. Periksa kolom volume dan baris judul.";
  return { baris, pekerjaan: kerja.length, bagian: baris.length - kerja.length, berusulan: kerja.filter((b) => b.pilih).length, pustaka: PUSTAKA };
}

function terapkanBoq(a) {
  if (!Array.isArray(a?.baris)) throw "Tidak ada baris untuk dimasukkan.";
  return tulis("rab.impor_terapkan", (d) => {
    const h = { bagian: 0, dengan_ahsp: 0, tanpa_ahsp: 0 };
    let kini = null;
    for (const e of a.baris) {
      const uraian = typeof e?.uraian === "string" ? e.uraian.trim() : "";
      if (!uraian) continue;
      if (e.jenis === "bagian" || !kini) {
        kini = { id: `impor-b${d.bagian.length + 1}`, nama: e.jenis === "bagian" ? uraian : "Pekerjaan", item: [] };
        d.bagian.push(kini);
        h.bagian++;
        if (e.jenis === "bagian") continue;
      }
      if (Number(e.volume) < 0) throw `Volume negatif pada "${uraian}".`;
      const kode = typeof e.kode === "string" && e.kode ? e.kode : null;
      kini.item.push({
        id: `${kini.id}i${kini.item.length + 1}`,
        kode,
        uraian,
        satuan: typeof e.satuan === "string" ? e.satuan : "",
        volume: Number(e.volume) || 0,
        hs_manual: kode ? null : 0,
        jenis_biaya: kode ? null : "lain",
        mulai: null,
        durasi: null,
        ifc: null,
        rinci: [],
      });
      if (typeof e.kode === "string" && e.kode) h.dengan_ahsp++;
      else h.tanpa_ahsp++;
    }
    return h;
  });
}

function perlu() {
  if (!s.proyek) throw "Belum ada proyek yang dibuka.";
  return s.proyek;
}

function geser(dari, ke, pesanKosong) {
  perlu();
  if (!dari.length) throw pesanKosong;
  const e = dari.pop();
  ke.push({ label: e.label, data: structuredClone(s.proyek.data) });
  s.proyek.data = e.data;
  s.kotor = true;
  return { label: e.label, ok: true };
}

Object.assign(OPERASI, operasiRab({ s, edisiId, perlu, cariIkk }));

const siapIkk = Promise.all([tabelIkk(), siapPustaka(edisiId)]);

export async function panggil(nama, args = {}) {
  window.__palsu.log.push({ nama, args: structuredClone(args ?? {}) });
  await siapIkk;
  const f = OPERASI[nama];
  // Test hooks: a reply held back for some milliseconds, or a refusal.
  const tunda = window.__palsu.tunda[nama];
  if (tunda) await new Promise((r) => setTimeout(r, typeof tunda === "function" ? tunda(args) : tunda));
  try {
    if (window.__palsu.tolak[nama]) throw window.__palsu.tolak[nama];
    if (!f) throw "Operasi tidak dikenal: " + nama;
    return structuredClone(await f(args ?? {}));
  } catch (e) {
    throw new Error(typeof e === "string" ? e : e.message);
  }
}

export const desktop = true;

export async function pilihBuka() {
  return window.__palsu.jalurBuka;
}
export async function pilihSimpan(_edisi, usulan) {
  window.__palsu.usulanSimpan = usulan;
  return window.__palsu.jalurSimpan === undefined ? "/home/ana/Proyek/" + usulan : window.__palsu.jalurSimpan;
}
export async function pilihSimpanXlsx() {
  return null;
}
export async function pilihSimpanBerkas(usulan, namaJenis, ekstensi) {
  window.__palsu.dialogBerkas = { usulan, namaJenis, ekstensi };
  return window.__palsu.jalurBerkas ?? null;
}
export function judulJendela(t) {
  document.title = t;
  window.__palsu.judul = t;
}

// Shell events arrive as one DOM event carrying the name and the payload.
export function dengar(nama, fn) {
  window.addEventListener("poltevra-acara", (e) => {
    if (e.detail?.nama === nama) fn(e.detail.data ?? null);
  });
}

// Test hooks: a saved file on "disk", the start-up path, a close request.
window.__palsu = {
  log: [],
  keluar: false,
  jalurBuka: null,
  jalurSimpan: undefined,
  simpanBerkas(jalur, nama, lokasi = "Kota Bandung") {
    berkasDisk.set(jalur, dataBaru({ nama, lokasi, contoh: (CONTOH[edisiId] ?? [])[0]?.id }));
    s.berkasAda.add(jalur);
  },
  tambahTerakhir(jalur, nama, ada) {
    s.terakhir.push({ berkas: namaBerkas(jalur), jalur, nama, total: 1_250_000_000, waktu: "1767225600000" });
    if (ada) s.berkasAda.add(jalur);
  },
  statusTambahan: {},
  lembarImpor: null, // sheets "rab.impor_baca" answers in place of the file's
  tunda: {},
  tolak: {},
  berkasLama(jalur, catatan) {
    berkasLama.set(jalur, catatan);
  },
  mintaTutup() {
    window.dispatchEvent(new CustomEvent("poltevra-acara", { detail: { nama: "tutup-diminta", data: null } }));
  },
  keadaan: s,
};
