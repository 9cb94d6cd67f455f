// The reports screen: the print settings of the open project on the left,
// a live preview of the printable document on the right; printing through
// the web view's print function and exporting the workbooks through the engine.
// Every setting is stored in the project at once ("cetak.atur", "cetak.gambar").

import { $, $$, esc, ikon, toast, dialog, pesanGalat, pct } from "../util.js";
import * as J from "../jembatan.js";
import { bagianDokumen, jumlahDipilih, htmlBagian, kelasDokumen, pasangDokumen, modeRks, tanggalHariIni } from "../cetak/dokumen.js";
import { pasangGambar, gambarSah, Gambar, tempat } from "../cetak/bantu.js";
import { pratinjauTertunda } from "../cetak/tunda.js";
import { potongHtml, tuangPotongan, beriGiliran, pekerjaCetak, muatDiPekerja, bagianDariPekerja, dalamRentang, rentangBagian, panjangBagian,
  dorongKumpulkanSampah } from "../cetak/susun.js";

const JENIS = [
  ["ee", "Harga Perkiraan Perancang (HPP)", "Konsultan perencana, proyek pemerintah"],
  ["hps", "Draft Harga Perkiraan Sendiri (HPS)", "Diserahkan ke PPK untuk ditetapkan"],
  ["rab", "Rencana Anggaran Biaya", "Proyek swasta / hunian"],
];
const WARNA = [
  ["biru", "Biru tua", "#1f3a5f"], ["hijau", "Hijau", "#1e5b3a"], ["marun", "Marun", "#6d1a2a"], ["hitam", "Hitam", "#23272e"],
  ["teal", "Teal", "#0f5f59"], ["grafit", "Grafit", "#3d4651"], ["terakota", "Terakota", "#9a3f1f"], ["langit", "Biru langit", "#1f6fae"],
];
const SAMPUL = [
  ["klasik", "Klasik", "bingkai ganda"], ["modern", "Modern", "foto penuh"], ["cetakbiru", "Cetak biru", "kisi gambar kerja"],
  ["panel", "Panel samping", "pita kiri, foto kanan"], ["kontur", "Kontur", "garis kontur tanah"],
  ["instansi", "Instansi", "kop pemberi tugas"], ["tipografis", "Tipografis", "tanpa foto"],
];
const ISI = [["klasik", "Klasik", "kepala tabel berwarna"], ["ringan", "Modern ringan", "garis tipis"], ["hemat", "Hemat tinta", "hitam-putih"]];
const GAYA = [["pita", "Pita warna"], ["aksen", "Garis aksen"], ["nomor", "Nomor"]];
const KERTAS = { a4: { w: 210, h: 297, label: "A4", hint: "A4 210 × 297 mm (bawaan)" }, f4: { w: 215, h: 330, label: "F4 / Folio", hint: "F4 / folio 215 × 330 mm" } };
const BUKAN_ANGGARAN = ["boq", "perbandingan", "koreksi", "rks", "tkdn"];
const TTD_MAKS = 4;
const SISI_FOTO = 1600;
const SISI_LOGO = 600;
const MUTU_JPEG = 0.85;

// Composing a large document takes seconds: it is done in slices of about
// this much work, so that the screen answers input at once and shows how far it got.
const JATAH_SUSUN_MS = 8;
// Taking a left preview out of the page, a slice of this much work at a time.
const JATAH_LEPAS_MS = 30;
const LEBAR_HALAMAN_PX = 830;
const TEPI_PRATINJAU_PX = 40;
const ZOOM_MIN = 0.3;
const ZOOM_MAKS = 1.1;
const JEDA_UKUR_MS = 60;

// `data`: what the screen reads of the print data (settings, names), with
// the settings as changed here; `pekerja`: the composer's worker holding the
// whole data for as long as the screen is open (null where no worker
// starts: `data` is then the whole data).
let keadaan = null; // { app, area, data, pekerja, revisi, dataPratinjau, susun, tunda }

// A preview up to this many characters of markup is held whole in the page,
// where printing borrows it; a larger one (past what is printed at once, so
// never borrowed) is held as sheets filled only near the view (cetak/tunda.js).
let pratinjauUtuhMaks = null; // null: the print limit

// A section past this many characters of markup puts the preview in sheets
// whatever its size: a section in the page is laid out whole as soon as any
// of it comes into view, and the schedule of a 2.000-item estimate held the
// screen for one and a half seconds when the view landed on it.
const BAGIAN_UTUH_MAKS = 500_000;
let bagianUtuhMaks = null; // null: BAGIAN_UTUH_MAKS

// For the screen's tests: other bounds (null: the usual), to hold a
// test-sized preview in sheets or a larger one whole.
export function aturBatasPratinjauUtuh(karakter, karakterBagian = null) {
  pratinjauUtuhMaks = karakter;
  bagianUtuhMaks = karakterBagian;
}
const batasPratinjauUtuh = () => pratinjauUtuhMaks ?? KARAKTER_SEKALIGUS_MAKS;

const kertas = (atur) => KERTAS[atur?.kertas] ?? KERTAS.a4;

function terbitkanKertas(atur) {
  const k = kertas(atur);
  const s = document.documentElement.style;
  s.setProperty("--kw", String(k.w));
  s.setProperty("--kh", String(k.h));
  s.setProperty("--rasio", String(k.w / k.h));
}

// ---------------------------------------------------------------- drawing

// The print data, read by the composer's worker where one starts (from the
// engine itself where it can reach it): the screen's thread never reads or
// parses the megabytes of a tender's data, only the part it shows.
async function bacaDataCetak() {
  const p = pekerjaCetak();
  try {
    if (!p) return { data: await J.panggil("cetak.data"), pekerja: null };
    const sumber = J.pekerjaBisaMemanggil() ? { nama: "cetak.data" } : { teks: await J.panggilTeks("cetak.data") };
    return { data: await muatDiPekerja(p, sumber), pekerja: p };
  } catch (e) {
    p?.hentikan();
    toast(pesanGalat(e), "err");
    throw e;
  }
}

// The whole print data with the screen's settings over it, for composing
// on this thread.
async function dataLengkap(data) {
  return keadaan?.pekerja ? { ...(await J.panggil("cetak.data")), ...data } : data;
}

export async function tampil(area, app) {
  const [{ data, pekerja }, revisi] = await Promise.all([bacaDataCetak(), app.baca("revisi.daftar")]);
  hentikanSusun();
  keadaan?.pekerja?.hentikan();
  keadaan = { app, area, data, pekerja, revisi: Array.isArray(revisi) ? revisi : Array.isArray(revisi?.revisi) ? revisi.revisi : [] };
  area.classList.add("laporan");
  area.innerHTML =
    `<div class="lap-kiri">${htmlPengaturan(keadaan)}</div><div class="lap-kanan gulir-x"><div class="pratinjau"></div></div>` +
    `<div class="lap-kemajuan" role="progressbar" aria-valuemin="0" aria-valuemax="100" hidden><i></i><span></span></div>`;
  pasangPengaturan(area, app);
  app.props?.(
    `<p class="hint">Pratinjau per bagian; pemisah halaman yang tepat terlihat di dialog cetak. Untuk berkas PDF, pilih “Cetak ke Berkas” (Print to File) dengan keluaran PDF, atau “Simpan sebagai PDF”.</p>` +
      `<p class="hint">Jenis dokumen hanya mengubah judul dan penanda tangan; angka tetap angka RAB.</p>`,
  );
  // The width is read while the preview is still empty, so that reading it
  // lays out only the settings; later widths come from the size observer.
  const kanan = $(".lap-kanan", area);
  aturZoom(kanan, kanan.clientWidth);
  pasangPengamatLebar(area, kanan);
  gambarPratinjau();
}

function aturZoom(kanan, lebar) {
  const z = Math.min(ZOOM_MAKS, Math.max(ZOOM_MIN, (lebar - TEPI_PRATINJAU_PX) / LEBAR_HALAMAN_PX));
  kanan.style.setProperty("--zoom", z.toFixed(3));
}

// Stops whatever the screen in `area` still does and forgets it.
function akhiriLayar(area) {
  if (keadaan?.area !== area) return;
  hentikanSusun();
  keadaan.tunda?.henti();
  keadaan.pekerja?.hentikan();
  keadaan.cetak?.batal();
  keadaan = null;
}

// Before the screen is left: the preview's blocks are taken out of the page
// a slice at a time, hidden first (its layout kept) so that the page is not
// laid out again after each slice. A tender's preview is millions of
// elements, and taking them out with the screen in one go held the screen
// for half a second.
let lepasKini = null;
export function lepas(area) {
  akhiriLayar(area);
  const p = area?.querySelector(".pratinjau");
  if (!p?.firstChild) return Promise.resolve();
  if (lepasKini?.p === p) return lepasKini.janji;
  p.style.contentVisibility = "hidden";
  const janji = kosongkanBertahap(p).finally(() => {
    if (lepasKini?.p === p) lepasKini = null;
  });
  lepasKini = { p, janji };
  return janji;
}

// Takes every node out of `el` a slice of JATAH_LEPAS_MS at a time.
async function kosongkanBertahap(el) {
  let mulai = performance.now();
  for (let sec = el.lastChild; sec; sec = el.lastChild) {
    while (sec.lastChild) {
      sec.lastChild.remove();
      if (performance.now() - mulai < JATAH_LEPAS_MS) continue;
      await beriGiliran();
      mulai = performance.now();
    }
    sec.remove();
  }
}

// Follows the preview's width; once the screen is left, lets go of it and of
// the whole screen, so that nothing of it outlives it.
function pasangPengamatLebar(area, kanan) {
  let jeda = 0;
  let lebar = 0;
  const pengamat = new ResizeObserver((entri) => {
    if (!area.isConnected) {
      pengamat.disconnect();
      clearTimeout(jeda);
      akhiriLayar(area);
      return;
    }
    lebar = entri[entri.length - 1].contentRect.width;
    if (jeda) return;
    jeda = setTimeout(() => {
      jeda = 0;
      aturZoom(kanan, lebar);
    }, JEDA_UKUR_MS);
  });
  pengamat.observe(kanan);
}

// A composition in progress; `batal()` stops it at its next slice.
function tugasSusun() {
  const t = { dibatalkan: false, batal: () => (t.dibatalkan = true) };
  return t;
}

function hentikanSusun() {
  keadaan?.susun?.batal();
  if (keadaan) keadaan.susun = null;
}

// A section's markup counted to its document's size (what the print limit reads).
const tambahUkuran = (ukuran, b) => ukuran.set(b.dokumen, (ukuran.get(b.dokumen) ?? 0) + panjangBagian(b));

// Gives the screen its turn once a slice of JATAH_SUSUN_MS has been worked.
function giliranBerjatah() {
  let mulai = performance.now();
  return async () => {
    if (performance.now() - mulai < JATAH_SUSUN_MS) return;
    await beriGiliran();
    mulai = performance.now();
  };
}

// Composes the document of `data` into `wadah` a slice at a time, telling
// `kemajuan` the share done (0–1) after each slice. Answers whether it
// finished; a cancelled composition leaves what it had put in. A section's
// markup is parsed piece by piece (cetak/susun.js), so that no slice holds
// the screen much longer than JATAH_SUSUN_MS whatever the size of a section.
// With `tunda` (the preview's sheets) a document past its bound is held as
// sheets instead (simpanSebagaiLembar).
async function susunBertahap(wadah, data, tugas, kemajuan, ukuran = new Map(), karakterMaks = Infinity, bagian = null, tunda = null) {
  const jumlah = Math.max(1, jumlahDipilih(data));
  const rentang = document.createRange();
  const giliran = giliranBerjatah();
  for await (const b of sumberBagian(data, tugas, giliran, bagian)) {
    if (tugas.dibatalkan) return false;
    tambahUkuran(ukuran, b);
    // Past what can be printed at once there is no use composing further.
    if (jumlahKarakter(ukuran) > karakterMaks) return false;
    // Pieces are read more than once only where the preview may turn to sheets.
    const potongan = b.potongan ?? (tunda ? [...potongHtml(b.html)] : potongHtml(b.html));
    const besar = tunda && (jumlahKarakter(ukuran) > tunda.batas || panjangBagian(b) > tunda.batasBagian);
    if (tunda && (await simpanSebagaiLembar(wadah, tunda, { potongan, gambar: b.gambar }, besar, giliran))) {
      if (tugas.dibatalkan) return false;
      kemajuan(b.langkah / jumlah);
      await giliran();
      continue;
    }
    const sebelum = wadah.childNodes.length;
    try {
      for (const p of potongan) {
        tuangPotongan(wadah, p, rentang);
        await giliran();
        if (tugas.dibatalkan) return false;
      }
    } catch {
      // Markup the pieces cannot rebuild is parsed whole instead.
      while (wadah.childNodes.length > sebelum) wadah.lastChild.remove();
      wadah.append(rentang.createContextualFragment(b.html));
    }
    if (wadah.lastElementChild) pasangGambar(wadah.lastElementChild, b.gambar);
    kemajuan(b.langkah / jumlah);
    await giliran();
  }
  if (tugas.dibatalkan) return false;
  kemajuan(1);
  return true;
}

// Keeps `markah` (a section's pieces and pictures) for the preview's sheets
// once the document has passed `tunda.batas` characters or a section its own
// bound (`besar`): then the sections already put in the page leave it and
// become sheets too. Answers whether the section went to the sheets (false:
// it goes into the page whole).
async function simpanSebagaiLembar(wadah, tunda, markah, besar, giliran) {
  tunda.tersusun.push(markah);
  if (!tunda.lembar) {
    if (!besar) return false;
    await kosongkanBertahap(wadah);
    tunda.lembar = pratinjauTertunda(wadah, tunda.akar);
  }
  for (const x of tunda.tersusun.splice(0)) await tunda.lembar.tambah(x, giliran);
  return true;
}

// The sections' markup in order, each with the picture registry its
// placeholders refer to: built by the screen's worker where it has one,
// else here, a section per turn; with `rentang` only the blocks of that part
// of the document (dalamRentang), cut by the worker before they are sent. A
// section the worker cannot build (a drawing made with the page's own
// elements) and all after it are built here.
async function* sumberBagian(data, tugas, giliran, rentang = null) {
  const gambar = new Gambar();
  let tiba = 0;
  const p = keadaan?.pekerja;
  if (p) {
    try {
      for await (const m of bagianDariPekerja(p, data, tugas, rentang)) {
        tiba = m.urut + 1;
        gambar.daftar.push(...m.gambar);
        // The section itself, not a copy: its markup is joined only if read.
        m.gambar = gambar;
        yield m;
      }
      return;
    } catch {
      // Built again here from where the worker stopped.
    }
  }
  const sendiri = new Gambar();
  async function* semua() {
    let urut = 0;
    for (const b of bagianDokumen(await dataLengkap(data), sendiri)) {
      yield { html: htmlBagian(b), langkah: b.langkah, dokumen: b.dokumen, gambar: sendiri, urut: urut++ };
      await giliran();
    }
  }
  for await (const b of rentang ? dalamRentang(semua(), rentang) : semua()) if (b.urut >= tiba) yield b;
}

function tampilKemajuan(el, bagian, label) {
  if (!el) return;
  const persen = Math.round(bagian * 100);
  el.hidden = bagian >= 1;
  el.setAttribute("aria-valuenow", String(persen));
  el.firstElementChild.style.width = persen + "%";
  el.lastElementChild.textContent = `${label} ${persen} %`;
}

async function gambarPratinjau() {
  if (!keadaan) return;
  hentikanSusun();
  const { data, area } = keadaan;
  keadaan.dataPratinjau = null;
  keadaan.tunda?.henti();
  keadaan.tunda = null;
  terbitkanKertas(data.atur);
  const p = $(".pratinjau", area);
  if (!p) return;
  p.replaceChildren();
  p.setAttribute("aria-busy", "false");
  if (!(data.atur?.dokumen ?? []).length || !jumlahDipilih(data)) {
    p.className = "pratinjau";
    p.innerHTML = `<p class="hint">Pilih dokumen yang akan dicetak.</p>`;
    return;
  }
  p.className = "pratinjau " + kelasDokumen(data.atur);
  p.setAttribute("aria-busy", "true");
  const tugas = tugasSusun();
  keadaan.susun = tugas;
  const bilah = $(".lap-kemajuan", area);
  // Composed in place but hidden until whole: the preview never shows half a
  // document, and the nodes go into the page slice by slice, not all at the end.
  p.classList.add("menyusun");
  const ukuran = new Map();
  const tunda = { batas: batasPratinjauUtuh(), batasBagian: bagianUtuhMaks ?? BAGIAN_UTUH_MAKS, akar: $(".lap-kanan", area), tersusun: [], lembar: null };
  const selesai = await susunBertahap(p, data, tugas, (x) => tampilKemajuan(bilah, x, "Menyusun pratinjau…"), ukuran, Infinity, null, tunda);
  if (!selesai || keadaan?.susun !== tugas) return tunda.lembar?.henti();
  keadaan.tunda = tunda.lembar;
  keadaan.susun = null;
  keadaan.dataPratinjau = data;
  keadaan.ukuran = { data, perDokumen: ukuran };
  p.classList.remove("menyusun");
  keadaan.tunda?.mulai();
  p.setAttribute("aria-busy", "false");
  if (!p.firstElementChild) {
    p.className = "pratinjau";
    p.innerHTML = `<p class="hint">Pilih dokumen yang akan dicetak.</p>`;
  }
}

const pilihan = (nama, daftar, nilai, denganHint = true) =>
  daftar
    .map(
      ([v, label, hint]) =>
        `<label class="lap-pilih"><input type="radio" name="${nama}" value="${esc(v)}"${v === nilai ? " checked" : ""}>` +
        `<span>${esc(label)}${denganHint && hint ? `<small>${esc(hint)}</small>` : ""}</span></label>`,
    )
    .join("");

const saklar = (kunci, daftar, nilai) =>
  `<div class="lap-saklar" data-kunci="${kunci}">${daftar
    .map(([v, label]) => `<button type="button" class="btn kecil" data-nilai="${esc(v)}" aria-pressed="${v === nilai}">${esc(label)}</button>`)
    .join("")}</div>`;

function htmlPengaturan({ data, revisi }) {
  const a = data.atur ?? {};
  const dok = new Set(a.dokumen ?? []);
  const k = kertas(a);
  const daftarDok = (data.dokumen_semua ?? [])
    .map((x) => {
      let tambahan = "";
      if (x.id === "rks" && !(data.rks?.pasal ?? []).length) tambahan = ` <a href="#" data-buka="rks">belum disusun</a>`;
      if (x.id === "tkdn" && data.tkdn && typeof data.tkdn.persen === "number") tambahan = ` <small>${esc(pct(data.tkdn.persen))}</small>`;
      return `<label class="lap-cek"><input type="checkbox" value="${esc(x.id)}"${dok.has(x.id) ? " checked" : ""}> ${esc(x.nama)}${tambahan}</label>`;
    })
    .join("");
  let banding = "";
  if (revisi.length) {
    const opsi = (nilai) =>
      [["", "bawaan"], ...revisi.map((r) => [r.id, r.label]), ["kini", "RAB kini"]]
        .map(([v, l]) => `<option value="${esc(v)}"${v === nilai ? " selected" : ""}>${esc(l)}</option>`)
        .join("");
    const b = data.banding;
    banding =
      `<section class="panel"><h2>Perbandingan revisi</h2><div class="isian-2">` +
      `<label class="isian"><span>Dari</span><select data-kunci="banding_dari">${opsi(a.banding_dari ?? "")}</select></label>` +
      `<label class="isian"><span>Ke</span><select data-kunci="banding_ke">${opsi(a.banding_ke ?? "")}</select></label></div>` +
      `<p class="hint">${b ? esc(`${b.dari?.label ?? ""} → ${b.ke?.label ?? ""}`) : "Belum ada yang dibandingkan."}</p>` +
      `<p class="hint">Centang “Perbandingan revisi” dan “Catatan koreksi dan tanggapan” di daftar dokumen untuk mencetaknya.</p></section>`;
  }
  const warna = WARNA.find(([v]) => v === a.warna) ?? WARNA[0];
  const slot = (jenis, label, url) =>
    `<div class="lap-slot" data-jenis="${jenis}"><span>${esc(label)}</span><span class="lap-gambar">${url ? `<img alt="">` : `<small>belum ada</small>`}</span>` +
    `<label class="btn kecil">Pilih…<input type="file" accept="image/png,image/jpeg,image/webp" hidden></label>` +
    (url ? `<button type="button" class="btn kecil" data-hapus>Hapus</button>` : "") +
    `</div>`;
  const ttd = (a.ttd ?? [])
    .map(
      (t, i) =>
        `<div class="lap-ttd" data-i="${i}">` +
        ["peran:Peran", "instansi:Instansi", "nama:Nama", "jabatan:Jabatan", "nip:NIP"]
          .map((p) => {
            const [kunci, label] = p.split(":");
            return `<label class="isian"><span>${label}</span><input data-ttd="${kunci}" value="${esc(t?.[kunci] ?? "")}"></label>`;
          })
          .join("") +
        `<button type="button" class="btn kecil" data-ttd-hapus>Hapus</button></div>`,
    )
    .join("");
  return (
    `<div class="lap-aksi"><button type="button" class="btn utama" data-aksi="cetak">${ikon("printer")} Cetak / simpan PDF</button>` +
    `<button type="button" class="btn" data-aksi="excel">${ikon("sheet")} Ekspor Excel</button>` +
    `<button type="button" class="btn" data-aksi="boq">${ikon("sheet")} BoQ Excel</button></div>` +
    `<section class="panel"><h2>Ukuran kertas</h2>${saklar("kertas", [["a4", "A4"], ["f4", "F4"]], a.kertas === "f4" ? "f4" : "a4")}` +
    `<p class="hint">${esc(k.hint)}. Di dialog cetak, buka “Setelan lainnya” dan hilangkan centang “Header dan footer” agar tanggal dan judul jendela tidak ikut tercetak.</p></section>` +
    `<section class="panel"><h2>Jenis dokumen</h2>${pilihan("jenis", JENIS, a.jenis)}</section>` +
    `<section class="panel"><h2>Dokumen yang dicetak</h2><div class="lap-dokumen">${daftarDok}</div>` +
    `<div class="lap-preset"><button type="button" class="btn kecil" data-preset="anggaran">Dokumen anggaran</button>` +
    `<button type="button" class="btn kecil" data-preset="rks">Buku RKS saja</button></div></section>` +
    banding +
    `<section class="panel"><h2>Sampul</h2><div class="lap-sampul">${SAMPUL.map(
      ([v, l, h]) =>
        `<button type="button" class="lap-ubin" data-sampul="${v}" aria-pressed="${v === a.sampul}" style="--c:${warna[2]}"><i class="mini mini-${v}"></i><b>${esc(l)}</b><small>${esc(h)}</small></button>`,
    ).join("")}</div>` +
    (a.sampul === "instansi"
      ? `<label class="isian"><span>Baris kop di atas nama instansi</span><input data-kunci="kop_instansi" value="${esc(a.kop_instansi ?? "")}">` +
        `<small>Nama instansi adalah pemilik proyek di layar Data proyek.</small></label>`
      : "") +
    `<div class="lap-warna">${WARNA.map(([v, l, c]) => `<button type="button" data-warna="${v}" title="${esc(l)}" aria-pressed="${v === a.warna}" style="background:${c}"></button>`).join("")}` +
    `<span>${esc(warna[1])}</span></div>` +
    slot("foto", "Foto / gambar proyek", data.foto) +
    slot("logo", "Logo penyusun", data.logo) +
    (a.sampul === "instansi" ? slot("instansi", "Logo instansi", data.logo_instansi) : "") +
    `</section>` +
    `<section class="panel"><h2>Gaya isi dokumen</h2>${saklar("isi", ISI, a.isi)}<h2>Gaya judul bagian</h2>${saklar("gaya", GAYA, a.gaya)}</section>` +
    `<section class="panel"><h2>Tanggal &amp; penanda tangan</h2>` +
    `<div class="isian-2"><label class="isian"><span>Kota</span><input data-kunci="kota" value="${esc(a.kota ?? "")}"></label>` +
    `<label class="isian"><span>Tanggal</span><input data-kunci="tanggal" value="${esc(a.tanggal ?? "")}" placeholder="${esc(tanggalHariIni())}"></label></div>` +
    `<label class="isian"><span>Nomor dokumen (opsional)</span><input data-kunci="nomor" value="${esc(a.nomor ?? "")}"></label>` +
    ttd +
    ((a.ttd ?? []).length < TTD_MAKS ? `<button type="button" class="btn kecil" data-ttd-tambah>Tambah penanda tangan</button>` : "") +
    `</section><p class="hint">Data proyek, pemilik, dan penyusun diambil dari layar Data proyek.</p>`
  );
}

// ---------------------------------------------------------------- saving

async function simpan(args, gambarUlang) {
  const { app } = keadaan;
  let atur;
  try {
    atur = await app.ubah("cetak.atur", args);
  } catch {
    return;
  }
  if (gambarUlang) return app.muatUlang ? app.muatUlang() : tampil(keadaan.area, app);
  keadaan.data = { ...keadaan.data, atur: { ...keadaan.data.atur, ...atur } };
  gambarPratinjau();
}

function dokumenDicentang(area) {
  return $$(".lap-dokumen input[type=checkbox]", area).filter((c) => c.checked).map((c) => c.value);
}

function ttdDariEditor(area) {
  return $$(".lap-ttd", area).map((el) => Object.fromEntries($$("input[data-ttd]", el).map((i) => [i.dataset.ttd, i.value])));
}

function pasangPengaturan(area, app) {
  const kiri = $(".lap-kiri", area);
  kiri.addEventListener("click", async (e) => {
    const t = e.target instanceof Element ? e.target : null;
    if (!t) return;
    const aksi = t.closest("[data-aksi]")?.dataset.aksi;
    if (aksi === "cetak") return cetak(app);
    if (aksi) return ekspor(app, aksi);
    const saklarEl = t.closest(".lap-saklar button");
    if (saklarEl) {
      const kunci = saklarEl.parentElement.dataset.kunci;
      return simpan({ [kunci]: saklarEl.dataset.nilai }, kunci === "kertas");
    }
    const sampul = t.closest("[data-sampul]");
    if (sampul) return simpan({ sampul: sampul.dataset.sampul }, true);
    const warna = t.closest("[data-warna]");
    if (warna) return simpan({ warna: warna.dataset.warna }, true);
    const preset = t.closest("[data-preset]")?.dataset.preset;
    if (preset) {
      const semua = (keadaan.data.dokumen_semua ?? []).map((x) => x.id);
      const dokumen = preset === "rks" ? ["sampul", "rks"] : semua.filter((k) => !BUKAN_ANGGARAN.includes(k));
      for (const c of $$(".lap-dokumen input", area)) c.checked = dokumen.includes(c.value);
      return simpan({ dokumen }, false);
    }
    const buka = t.closest("[data-buka]");
    if (buka) {
      e.preventDefault();
      return app.buka(buka.dataset.buka);
    }
    if (t.closest("[data-ttd-tambah]"))
      return simpan({ ttd: [...ttdDariEditor(area), { peran: "Mengetahui", instansi: "", nama: "", jabatan: "", nip: "" }] }, true);
    const hapusTtd = t.closest("[data-ttd-hapus]");
    if (hapusTtd) {
      const i = Number(hapusTtd.closest(".lap-ttd").dataset.i);
      return simpan({ ttd: ttdDariEditor(area).filter((_, j) => j !== i) }, true);
    }
    const hapusGambar = t.closest("[data-hapus]");
    if (hapusGambar) return kirimGambar(hapusGambar.closest(".lap-slot").dataset.jenis, "");
  });
  kiri.addEventListener("change", async (e) => {
    const t = e.target;
    if (!(t instanceof HTMLInputElement || t instanceof HTMLSelectElement)) return;
    if (t.type === "radio" && t.name === "jenis") return simpan({ jenis: t.value }, true);
    if (t.type === "checkbox" && t.closest(".lap-dokumen")) return simpan({ dokumen: dokumenDicentang(area) }, false);
    if (t instanceof HTMLSelectElement) return simpan({ [t.dataset.kunci]: t.value }, true);
    if (t.type === "file") {
      const berkas = t.files?.[0];
      t.value = "";
      if (berkas) return pilihGambar(t.closest(".lap-slot").dataset.jenis, berkas);
      return;
    }
    if (t.dataset.ttd !== undefined) return simpan({ ttd: ttdDariEditor(area) }, false);
    if (t.dataset.kunci) return simpan({ [t.dataset.kunci]: t.value }, false);
  });
  // Thumbnails get their source as a checked picture, never as markup.
  for (const el of $$(".lap-slot", area)) {
    const img = $("img", el);
    const url = { foto: keadaan.data.foto, logo: keadaan.data.logo, instansi: keadaan.data.logo_instansi }[el.dataset.jenis];
    const sah = gambarSah(url);
    if (img && sah) img.src = sah;
  }
}

// ---------------------------------------------------------------- pictures

function bacaBerkas(berkas) {
  return new Promise((ok, gagal) => {
    const r = new FileReader();
    r.onload = () => ok(r.result);
    r.onerror = () => gagal(new Error("Gambar tidak bisa dibaca."));
    r.readAsDataURL(berkas);
  });
}

function muatGambar(url) {
  return new Promise((ok, gagal) => {
    const img = new Image();
    img.onload = () => ok(img);
    img.onerror = () => gagal(new Error("Berkas bukan gambar yang dikenali."));
    img.src = url;
  });
}

// Longer side at most `sisi`, never enlarged; PNG stays PNG, others become JPEG on white.
export async function siapkanGambar(berkas, sisi) {
  const url = await bacaBerkas(berkas);
  const img = await muatGambar(url);
  const skala = Math.min(1, sisi / Math.max(img.naturalWidth, img.naturalHeight));
  const w = Math.max(1, Math.round(img.naturalWidth * skala));
  const h = Math.max(1, Math.round(img.naturalHeight * skala));
  const kanvas = document.createElement("canvas");
  kanvas.width = w;
  kanvas.height = h;
  const ctx = kanvas.getContext("2d");
  const png = berkas.type === "image/png";
  if (!png) {
    ctx.fillStyle = "#fff";
    ctx.fillRect(0, 0, w, h);
  }
  ctx.drawImage(img, 0, 0, w, h);
  return png ? kanvas.toDataURL("image/png") : kanvas.toDataURL("image/jpeg", MUTU_JPEG);
}

async function pilihGambar(jenis, berkas) {
  let data;
  try {
    data = await siapkanGambar(berkas, jenis === "foto" ? SISI_FOTO : SISI_LOGO);
  } catch (e) {
    toast(e.message, "err");
    return;
  }
  await kirimGambar(jenis, data);
}

async function kirimGambar(jenis, data) {
  const { app } = keadaan;
  try {
    await app.ubah("cetak.gambar", { jenis, data });
  } catch {
    return;
  }
  return app.muatUlang ? app.muatUlang() : tampil(keadaan.area, app);
}

// ---------------------------------------------------------------- printing

const BUANG_JUDUL = /[\\/:*?"<>|]/g;

// The print's title (the file name a PDF printer suggests): the document's
// term and the project, without signs a file name cannot hold.
const judulCetak = (data, tambahan = "") =>
  `${data.judul?.istilah ?? ""} - ${data.proyek?.nama ?? ""}${tambahan}`.replace(BUANG_JUDUL, " ").slice(0, 120);

// The print data narrowed to one document.
const hanyaDokumen = (data, id) => ({ ...data, atur: { ...data.atur, dokumen: [id] } });

function akarCetak() {
  let el = document.getElementById("akarCetak");
  if (!el) {
    el = document.createElement("div");
    el.id = "akarCetak";
    document.body.append(el);
  }
  return el;
}

function aturHalaman(data) {
  const k = kertas(data.atur);
  const kaki = (modeRks(data.atur) ? "Spesifikasi teknis" : String(data.judul?.istilah ?? "")) + " · " + String(data.proyek?.nama ?? "");
  const teksKaki = kaki.replace(/["\\]/g, "").slice(0, 110);
  // Every page but the cover names the project and its place, so a page
  // that continues a section is still known when it comes loose.
  const kepala = [String(data.proyek?.nama ?? ""), tempat(data.proyek)].filter(Boolean).join(" · ");
  const teksKepala = kepala.replace(/["\\\n\r]/g, "").slice(0, 140);
  const kotak = `@top-left { content: "${teksKepala}"; font: 7.5pt "Segoe UI", Arial, sans-serif; color: #5b6570; }` +
    `@bottom-left { content: "${teksKaki}"; font: 7.5pt "Segoe UI", Arial, sans-serif; color: #5b6570; }` +
    `@bottom-right { content: "Halaman " counter(page); font: 7.5pt "Segoe UI", Arial, sans-serif; color: #5b6570; }`;
  let gaya = document.getElementById("gayaHalaman");
  if (!gaya) {
    gaya = document.createElement("style");
    gaya.id = "gayaHalaman";
    document.head.append(gaya);
  }
  gaya.textContent =
    `@page { size: ${k.w}mm ${k.h}mm; margin: 12mm 12mm 14mm; ${kotak} }` +
    `@page ls { size: ${k.h}mm ${k.w}mm; margin: 10mm 10mm 13mm; ${kotak} }` +
    `@page sampul { size: ${k.w}mm ${k.h}mm; margin: 0; }`;
}

// Fills the print root with the whole document; answers the number of sections.
export async function siapkan(data = keadaan?.data) {
  if (!data) return 0;
  const lengkap = await dataLengkap(data);
  terbitkanKertas(data.atur);
  aturHalaman(data);
  return pasangDokumen(akarCetak(), lengkap);
}

// The preview already holds the sections of this very data: printing moves
// them into the print root and back afterwards instead of composing the
// document twice more, which on a large project costs seconds each time.
function pinjamPratinjau(p, data) {
  if (!p || keadaan.dataPratinjau !== data || keadaan.tunda || !p.firstElementChild?.matches("section.sec")) return null;
  terbitkanKertas(data.atur);
  aturHalaman(data);
  const wadah = document.createElement("div");
  wadah.className = kelasDokumen(data.atur);
  wadah.append(...p.children);
  akarCetak().replaceChildren(wadah);
  return wadah;
}

// Lets go of the preview while documents print one by one: every print lays
// the whole page out again for paper (a one-page cover took as long to print
// as the preview took to lay out), and a tender's preview held as sheets
// keeps its whole markup, most of the page's memory before any print. Set
// aside rather than let go, it took a part printed beside it past a
// laptop's memory. It is composed again once the printing is done with
// (pratinjauKembali), not between one document and the next: composing a
// tender's preview takes the page higher than printing a part does.
function lepasPratinjau(layar) {
  if (keadaan === layar) hentikanSusun();
  layar.tunda?.henti();
  layar.tunda = null;
  layar.dataPratinjau = null;
  $(".pratinjau", layar.area)?.replaceChildren();
}

// The preview composed again where a print let go of it.
function pratinjauKembali(layar) {
  const p = $(".pratinjau", layar.area);
  if (keadaan === layar && p?.isConnected && (!p.firstChild || p.querySelector("[data-pratinjau-lagi]"))) gambarPratinjau();
}

// Between the documents printed one at a time the preview stays let go of,
// the screen saying so, with a way to have it again.
function pratinjauTetapDilepas(layar) {
  const p = $(".pratinjau", layar.area);
  if (keadaan !== layar || !p?.isConnected || p.firstChild) return;
  p.className = "pratinjau";
  p.innerHTML =
    `<p class="hint">${esc("Pratinjau dilepas selama dokumen dicetak satu per satu, agar memori cukup. Tekan Cetak untuk dokumen berikutnya.")} ` +
    `<button type="button" class="btn" data-pratinjau-lagi>Tampilkan pratinjau</button></p>`;
  $("[data-pratinjau-lagi]", p).addEventListener("click", () => pratinjauKembali(layar));
}

async function adaBelumBerharga(app) {
  const n = Number(app.status?.belum_berharga) || 0;
  if (n <= 0) return true;
  const r = await dialog({
    judul: "Ada pekerjaan belum berharga lengkap",
    isi: `<p>${esc(`${n} pekerjaan memakai komponen yang harganya masih Rp 0. Jumlah di dokumen akan terlalu rendah.`)}</p>`,
    tombol: [
      { label: "Periksa harga dasar", nilai: "harga" },
      { label: "Tetap cetak", nilai: "cetak", utama: true },
    ],
  });
  if (r === "harga") app.buka("harga");
  return r === "cetak";
}

// The print's own progress, over the screen, with its way out: the document
// is composed a slice at a time and "Batal" stops it before the print starts.
function jendelaKemajuanCetak(tugas, label = "Menyiapkan dokumen cetak…") {
  const el = document.createElement("div");
  el.className = "modal-bg lap-cetak-kemajuan";
  el.innerHTML =
    `<div class="modal" role="dialog" aria-modal="true" aria-label="Menyiapkan cetak">` +
    `<div class="lap-kemajuan" role="progressbar" aria-valuemin="0" aria-valuemax="100"><i></i><span></span></div>` +
    `<div class="modal-kaki"><button type="button" class="btn" data-batal-cetak>Batal</button></div></div>`;
  $("[data-batal-cetak]", el).addEventListener("click", () => tugas.batal());
  (document.getElementById("modalRoot") || document.body).append(el);
  const bilah = $(".lap-kemajuan", el);
  return { kemajuan: (x, teks = label) => tampilKemajuan(bilah, Math.min(x, 0.99), teks), tutup: () => el.remove() };
}

// A composition for the print with its progress window; answers whether it
// finished, and toasts when it was stopped by hand.
async function denganKemajuanCetak(label, kerja) {
  const tugas = tugasSusun();
  keadaan.cetak = tugas;
  const jendela = jendelaKemajuanCetak(tugas, label);
  try {
    if (await kerja(tugas, jendela.kemajuan)) return true;
  } finally {
    jendela.tutup();
    if (keadaan?.cetak === tugas) keadaan.cetak = null;
  }
  if (tugas.dibatalkan) toast("Cetak dibatalkan.");
  return false;
}

// The print root filled with the document, or null when stopped or, with
// `ukuran` given, past the size printed at once. `bagian`: one part of a
// document printed on its own ({ rentang, label }).
async function susunUntukCetak(data, ukuran = null, bagian = null) {
  let wadah = null;
  const batas = ukuran ? karakterCetakMaks() : Infinity;
  await denganKemajuanCetak(bagian?.label, async (tugas, kemajuan) =>
    (wadah = await susunKeAkar(data, tugas, kemajuan, ukuran ?? new Map(), batas, bagian?.rentang)) !== null);
  return wadah;
}

// What an earlier print (or the preview) let go of is collected before the
// next print is laid out beside it, in the page and in the composer's worker
// (cetak/susun.js). Only in the browser, where this was measured: the
// window's engine may fill the large buffer that asks for it with zeros,
// which would take the memory it is meant to free.
function kumpulkanSampahCetak() {
  if (J.desktop()) return;
  dorongKumpulkanSampah();
  keadaan?.pekerja?.w.postMessage({ jenis: "kumpulkan" });
}

// The print root filled by `tugas` with the document of `data`, or the
// part `rentang` of it; null, the root emptied, when stopped or past `batas`.
// What an earlier print or the preview let go of is collected first.
async function susunKeAkar(data, tugas, kemajuan, ukuran = new Map(), batas = Infinity, rentang = null) {
  terbitkanKertas(data.atur);
  aturHalaman(data);
  const wadah = document.createElement("div");
  wadah.className = kelasDokumen(data.atur);
  akarCetak().replaceChildren(wadah);
  kumpulkanSampahCetak();
  if (await susunBertahap(wadah, data, tugas, kemajuan, ukuran, batas, rentang)) return wadah;
  akarCetak().replaceChildren();
  return null;
}

// The size of every chosen document, read from the composer's markup
// without putting it into the page; null when stopped.
async function ukurDokumen(data) {
  const ukuran = new Map();
  const jadi = await denganKemajuanCetak("Mengukur dokumen…", async (tugas, kemajuan) => {
    const jumlah = Math.max(1, jumlahDipilih(data));
    const giliran = giliranBerjatah();
    for await (const b of sumberBagian(data, tugas, giliran)) {
      if (tugas.dibatalkan) return false;
      tambahUkuran(ukuran, b);
      kemajuan(b.langkah / jumlah);
    }
    return !tugas.dibatalkan;
  });
  return jadi ? ukuran : null;
}

export async function cetak(app) {
  if (!keadaan || keadaan.app !== app || keadaan.cetak) return;
  const data = keadaan.data;
  if (!(data.atur?.dokumen ?? []).length) {
    toast("Pilih dokumen yang akan dicetak.", "err");
    return;
  }
  if (!(await adaBelumBerharga(app))) return;
  if (keadaan?.data !== data || keadaan.cetak) return;
  const layar = keadaan;
  const p = $(".pratinjau", layar.area);
  const terukur = layar.ukuran?.data === data ? layar.ukuran.perDokumen : null;
  if (terukur && terlaluBesar(terukur)) return cetakPerDokumen(layar, data, terukur);
  const pinjaman = pinjamPratinjau(p, data);
  if (!pinjaman) {
    // The preview is still being composed: the print composes its own copy
    // and the preview starts again afterwards.
    hentikanSusun();
    p?.replaceChildren();
    const ukuran = new Map();
    const wadah = await susunUntukCetak(data, ukuran);
    if (!wadah) {
      if (keadaan !== layar) return;
      if (!terlaluBesar(ukuran)) return void gambarPratinjau();
      // Stopped at the limit: the documents past it are measured too, so
      // that each can be offered whole or in parts. The preview waits: it
      // would share the composer with the print.
      const semua = await ukurDokumen(data);
      if (keadaan !== layar) return;
      if (!semua || layar.data !== data) return void gambarPratinjau();
      layar.ukuran = { data, perDokumen: semua };
      return cetakPerDokumen(layar, data, semua);
    }
  }
  mulaiCetak(data, () => {
    if (pinjaman && p.isConnected && keadaan?.dataPratinjau === data && !p.firstElementChild) p.append(...pinjaman.children);
    else if (p?.isConnected && keadaan === layar) gambarPratinjau();
  });
}

// Opens the print dialog over what the print root holds; afterwards gives
// the window its title back, runs `sesudah` and empties the print root.
function mulaiCetak(data, sesudah, tambahanJudul = "") {
  const judulLama = document.title;
  const judul = judulCetak(data, tambahanJudul);
  J.judulJendela(judul);
  const selesai = () => {
    window.removeEventListener("afterprint", selesai);
    J.judulJendela(judulLama);
    sesudah();
    akarCetak().replaceChildren();
  };
  window.addEventListener("afterprint", selesai);
  setTimeout(() => window.print(), 50);
}

// What one print holds grows with its markup: the web view lays out and
// keeps every page of a print job until it ends, 0,3–0,6 GB per million
// characters (a schedule page of a tender is ten times the markup of a cost
// page and took six times the memory), so a 10.000-item tender (±2.500
// pages) printed a document at a time still took the page past 2,5 GB. No
// print holds more than KARAKTER_SEKALIGUS_MAKS characters: a document past
// it is printed in parts of at most KARAKTER_BAGIAN_MAKS, cut evenly between
// whole blocks, and the page then holds one part at a time however long the
// document, which keeps it within a laptop's memory beside its other
// programs. The limit is told from the composed markup before printing
// starts. Past it the documents are printed one chosen document (or part)
// at a time, the preview let go of meanwhile; the window can also print them
// all straight to files and join those into one PDF.
// A project the size of the built-in examples (a long computed schedule
// included) still prints at once; the parts of a document past that are
// kept smaller, since those documents are the ones that press on memory.
const KARAKTER_SEKALIGUS_MAKS = 3_000_000;
const KARAKTER_BAGIAN_MAKS = 1_000_000;
let batasCetak = null; // null: the two limits above

// For the screen's tests: another print limit (null: the usual), to print a
// test-sized document in parts.
export function aturBatasCetak(karakter) {
  batasCetak = karakter;
}
const karakterCetakMaks = () => batasCetak ?? KARAKTER_SEKALIGUS_MAKS;
const karakterBagianMaks = () => batasCetak ?? KARAKTER_BAGIAN_MAKS;
const jumlahKarakter = (ukuran) => [...ukuran.values()].reduce((a, x) => a + x, 0);
const terlaluBesar = (ukuran) => jumlahKarakter(ukuran) > karakterCetakMaks();

// What can be printed on its own: each document of `ukuran`, or its parts
// where it alone is past the limit, split evenly by markup. The last part
// reaches to the document's end.
function tawaranCetak(data, ukuran) {
  const nama = new Map((data.dokumen_semua ?? []).map((x) => [x.id, x.nama]));
  const hasil = [];
  for (const [id, karakter] of ukuran) {
    if (!nama.has(id)) continue;
    if (karakter <= karakterCetakMaks()) {
      hasil.push({ nilai: id, id, nama: nama.get(id), rentang: null });
      continue;
    }
    const n = Math.ceil(karakter / karakterBagianMaks());
    rentangBagian(karakter, n).forEach((rentang, k) =>
      hasil.push({ nilai: `${id}#${k + 1}`, id, nama: `${nama.get(id)}, bagian ${k + 1} dari ${n}`, bagian: `bagian ${k + 1} dari ${n}`, rentang }));
  }
  return hasil;
}

async function pilihSatuDokumen(data, ukuran) {
  const dicetak = keadaan.dicetak ?? new Set();
  const tawaran = tawaranCetak(data, ukuran);
  const pertama = tawaran.find((t) => !dicetak.has(t.nilai)) ?? tawaran[0];
  const pilihan = tawaran
    .map((t) => {
      const ket = dicetak.has(t.nilai) ? ` <small>sudah dicetak</small>` : "";
      return `<label class="lap-cek"><input type="radio" name="dokCetak" value="${esc(t.nilai)}"${t === pertama ? " checked" : ""}> ${esc(t.nama)}${ket}</label>`;
    })
    .join("");
  const adaBagian = tawaran.some((t) => t.rentang);
  let dipilih = null;
  const r = await dialog({
    judul: "Dokumen terlalu besar untuk dicetak sekaligus",
    lebar: true,
    isi:
      `<p>${esc("Dokumen yang dipilih terlalu besar untuk dicetak sekaligus tanpa kehabisan memori. Cetak per dokumen: pilih satu, cetak atau simpan PDF-nya, lalu tekan Cetak lagi untuk dokumen berikutnya.")}</p>` +
      (adaBagian ? `<p>${esc("Dokumen yang sendirian pun terlalu besar dicetak per bagian; nomor halaman tiap bagian mulai dari 1.")}</p>` : "") +
      `<div class="lap-dokumen">${pilihan}</div>`,
    tombol: [
      { label: "Batal", nilai: null },
      ...(J.bisaCetakBertahap() ? [{ label: "Simpan semua sebagai satu PDF…", nilai: "pdf" }] : []),
      { label: "Cetak yang dipilih", nilai: "cetak", utama: true },
    ],
    kirim: (kotak) => {
      const v = kotak.querySelector('input[name="dokCetak"]:checked')?.value;
      dipilih = tawaran.find((t) => t.nilai === v) ?? null;
      return dipilih !== null;
    },
  });
  if (r === "pdf") return { semua: tawaran };
  return r === "cetak" ? dipilih : null;
}

// Every document and part composed and printed on its own straight to a file
// by the window, the files joined into one PDF: the whole tender in one file
// while the page holds one part at a time, each taken out of the print root
// before the next is composed. One progress window over the whole job says
// which part is composed or printed; "Batal" stops it at the next slice of
// composition or once the part being printed is written, and drops the parts.
async function simpanSatuPdf(layar, data, tawaran) {
  const jalur = await J.pilihSimpanBerkas(`${judulCetak(data).trim()}.pdf`, "Dokumen PDF", "pdf");
  const berlaku = () => keadaan === layar && layar.data === data && !layar.cetak;
  if (!jalur || !berlaku()) return;
  const { w, h } = kertas(data.atur);
  const n = tawaran.length;
  let r = null;
  try {
    const jadi = await denganKemajuanCetak(undefined, async (tugas, kemajuan) => {
      for (const [k, t] of tawaran.entries()) {
        const ke = `bagian ${k + 1} dari ${n} (${t.nama})`;
        const wadah = await susunKeAkar(hanyaDokumen(data, t.id), tugas, (x) => kemajuan((k + x / 2) / n, `Menyusun ${ke}…`),
          new Map(), Infinity, t.rentang);
        if (!wadah || tugas.dibatalkan || keadaan !== layar) return false;
        if (wadah.firstElementChild) {
          kemajuan((k + 0.5) / n, `Mencetak ${ke}…`);
          await J.cetakBagianPdf({ w, h });
        }
        akarCetak().replaceChildren();
        if (tugas.dibatalkan) return false;
      }
      kemajuan(1, "Menggabungkan bagian PDF…");
      r = await J.gabungBagianPdf(jalur);
      return true;
    });
    if (!jadi) {
      akarCetak().replaceChildren();
      await J.batalBagianPdf();
      return;
    }
    toast(`PDF tersimpan (${r?.bagian ?? n} bagian digabung): ${r?.jalur ?? jalur}`);
  } catch (e) {
    akarCetak().replaceChildren();
    J.batalBagianPdf().catch(() => {});
    toast(pesanGalat(e), "err");
  }
}

const tandaiDicetak = (layar, t) => (layar.dicetak ??= new Set()).add(t.nilai);

// The preview is let go of while the chosen document prints, and composed
// again when none is chosen or the whole job was saved as one PDF.
async function cetakPerDokumen(layar, data, ukuran) {
  const t = await pilihSatuDokumen(data, ukuran);
  const berlaku = () => keadaan === layar && layar.data === data;
  const akhiri = () => pratinjauKembali(layar);
  if (!t || !berlaku() || layar.cetak) return akhiri();
  lepasPratinjau(layar);
  if (t.semua) {
    await simpanSatuPdf(layar, data, t.semua);
    return akhiri();
  }
  const satu = hanyaDokumen(data, t.id);
  const bagian = t.rentang ? { rentang: t.rentang, label: `Menyiapkan ${t.nama}…` } : null;
  const wadah = await susunUntukCetak(satu, null, bagian);
  if (wadah && !wadah.firstElementChild) {
    // A part that only a block of the one before it would have filled.
    akarCetak().replaceChildren();
    toast(`${t.nama} tidak berisi halaman; cetak bagian berikutnya.`);
    tandaiDicetak(layar, t);
    return pratinjauTetapDilepas(layar);
  }
  if (!wadah) return akhiri();
  mulaiCetak(satu, () => {
    if (keadaan === layar) tandaiDicetak(layar, t);
    pratinjauTetapDilepas(layar);
  }, t.bagian ? ` (${t.bagian})` : "");
}

// ---------------------------------------------------------------- export

export async function ekspor(app, jenis) {
  try {
    const usulan = await J.panggil("berkas.usulan_ekspor", { jenis });
    const jalur = await J.pilihSimpanXlsx(typeof usulan === "string" ? usulan : usulan?.jalur);
    if (!jalur) return;
    const r = await J.panggil("berkas.ekspor", { jenis, jalur });
    toast(`${jenis === "boq" ? "BoQ" : "Excel"} tersimpan: ${r?.jalur ?? jalur}`);
  } catch (e) {
    toast(pesanGalat(e), "err");
  }
}
