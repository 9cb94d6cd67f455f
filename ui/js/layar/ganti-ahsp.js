// Replacing (or attaching) the analysis of one work item: search, a before
// and after comparison computed by the engine, and the description that may
// follow the new analysis.

import { $, esc, rp, rpn, rpSatuan, ang, toast, dialog, debounce, tiketTerbaru } from "../util.js";
import { htmlHasil, tandaiHasil } from "./pilih-ahsp.js";

const JEDA_CARI = 160;
const BATAS = 60;
const JEDA_FOKUS = 300;
const MINUS = "\u2212";

function teksVolume(x) {
  return ang(x?.volume) + " " + (x?.satuan ?? "");
}

function selisih(lama, baru) {
  const d = (Number(baru) || 0) - (Number(lama) || 0);
  return "(" + (d < 0 ? MINUS : "+") + rpn(Math.abs(d)) + ")";
}

// Unit prices are shown, and so compared, to the cent as in the estimate.
function sen(x) {
  return Math.round((Number(x) || 0) * 100);
}

function beda(a, b) {
  return (a ?? null) !== (b ?? null);
}

function tabelBanding(p) {
  const l = p.lama ?? {};
  const b = p.baru ?? {};
  const sel = (isi, tanda) => `<td${tanda ? ' class="beda"' : ""}>${isi}</td>`;
  const baris = (judul, sebelum, sesudah, tanda = false, id = "") =>
    `<tr${id ? ` id="${id}"` : ""}><th>${esc(judul)}</th><td>${sebelum}</td>${sel(sesudah, tanda)}</tr>`;
  return (
    `<table class="tabel tabel-banding"><thead><tr><th></th><th>Sebelum</th><th>Sesudah</th></tr></thead><tbody>` +
    baris("Kode AHSP", l.kode ? esc(l.kode) : "— (item bebas)", `<b>${esc(b.kode)}</b>`, beda(l.kode, b.kode)) +
    baris("Uraian AHSP", esc(p.uraian_ahsp_lama ?? "—"), esc(b.uraian_ahsp ?? "")) +
    baris("Uraian di RAB", esc(l.uraian ?? ""), "", false, "gaUraianRab") +
    baris("Volume", esc(teksVolume(l)), esc(teksVolume(b)) + ` <small class="hint">(tetap)</small>`) +
    baris(
      "Harga satuan",
      esc(rpSatuan(l.hs, l.volume, l.jumlah)),
      esc(rpSatuan(b.hs, b.volume, b.jumlah)),
      sen(l.hs) !== sen(b.hs),
    ) +
    baris(
      "Jumlah harga",
      esc(rpn(l.jumlah)),
      `<b>${esc(rpn(b.jumlah))}</b> ${esc(selisih(l.jumlah, b.jumlah))}`,
      Math.round(Number(l.jumlah)) !== Math.round(Number(b.jumlah)),
    ) +
    baris("Jumlah total RAB", esc(rp(l.total)), esc(rp(b.total))) +
    `</tbody></table>`
  );
}

// The project holds the code as another version than the library's: say
// where its copy came from, and offer the library's version on purpose.
function htmlVersiLain(p, kode, ambil) {
  const l = p.pustaka_lain;
  if (!l) return "";
  const asal = l.asal ? "diambil dari pustaka " + l.asal : "sudah tidak sama dengan pustaka";
  let html =
    `<p class="peringatan versi-lain">${esc("Analisa " + kode + " di proyek ini " + asal + "; pustaka " + l.versi + " memuat versi lain: " + l.uraian + ".")}</p>` +
    `<label class="centang"><input type="checkbox" id="gaVersiPustaka"${ambil ? " checked" : ""}>${esc("Ambil versi pustaka " + l.versi + " — semua pekerjaan yang memakai " + kode + " ikut berubah")}</label>`;
  const d = p.versi_diambil;
  if (d)
    html += `<p class="hint versi-diambil">${esc(d.item + " pekerjaan memakai " + kode + "; total proyek " + rp(d.total_lama) + " → " + rp(d.total_baru) + " " + selisih(d.total_lama, d.total_baru) + ".")}</p>`;
  return html;
}

function htmlPratinjau(p, kode, ambil) {
  const versi = htmlVersiLain(p, kode, ambil);
  if (p.sama && !ambil)
    return versi || `<p class="hint">AHSP ini sudah dipakai pekerjaan ini. Pilih AHSP lain.</p>`;
  let html = versi + tabelBanding(p);
  if (p.satuan_beda)
    html += `<p class="peringatan">${esc("Satuan pekerjaan (" + (p.satuan_item ?? "") + ") berbeda dengan satuan AHSP (" + (p.satuan_ahsp ?? "") + "). Volume tidak dikonversi — periksa volumenya.")}</p>`;
  if (p.baru && p.baru.lengkap === false)
    html += `<p class="peringatan">AHSP pengganti punya komponen berharga 0 — lengkapi di Harga dasar.</p>`;
  html +=
    `<label class="centang ganti-centang"><input type="checkbox" id="gaCentang"${p.ganti_uraian ? " checked" : ""}>Ganti uraian pekerjaan</label>` +
    `<label class="isian"><span>Uraian baru</span><input type="text" id="gaUraian" value="${esc(p.uraian_usul ?? "")}"${p.ganti_uraian ? "" : " disabled"} autocomplete="off"></label>` +
    `<p class="hint">${esc((p.alasan ?? "") + " Uraian baru boleh diubah sebelum dipakai.")}</p>`;
  return html;
}

// item: {id, uraian, kode, volume, satuan}. Answers the reply of the change,
// or null when cancelled.
export async function dialogGantiAhsp(app, item, kodeAwal) {
  const pasang = !item.kode;
  let pilih = kodeAwal || null;
  let ambil = false; // the library's version of the chosen code is asked for
  let pratinjau = null; // the latest shown preview
  let nomor = 0; // running number of preview requests
  let berjalan = null; // the preview request in flight
  let jawaban = null;

  const awal =
    "Pekerjaan: <b>" +
    esc(item.uraian) +
    "</b>" +
    (item.kode ? " · AHSP sekarang <b>" + esc(item.kode) + "</b>" : "") +
    esc(" · volume " + teksVolume(item) + " (tetap, begitu pula back-up volume, jadwal, dan catatan koreksi).");

  const nilai = await dialog({
    judul: pasang ? "Pasang AHSP pada item bebas" : "Ganti AHSP pekerjaan",
    lebar: true,
    isi:
      `<p>${awal}</p>` +
      // The list beside the comparison: on a 768-pixel screen the new
      // description stays in sight under the comparison.
      `<div class="ganti-dua"><div class="ganti-cari">` +
      `<input type="search" id="gaCari" class="cari-lebar" value="${esc(item.uraian)}" placeholder="Cari AHSP pengganti, mis. beton 17 mpa" autocomplete="off">` +
      `<div id="gaHasil" class="wadah-hasil pendek"></div></div>` +
      `<div id="gaPratinjau" class="pratinjau-ganti"><p class="hint">Pilih AHSP pengganti dari daftar untuk melihat perbandingan sebelum dan sesudah.</p></div></div>`,
    tombol: [
      { label: "Batal", nilai: null },
      { label: pasang ? "Pasang AHSP" : "Ganti AHSP", nilai: "ganti", utama: true },
    ],
    siap(kotak) {
      kotak.classList.add("dialog-ganti");
      const cari = $("#gaCari", kotak);
      const wadah = $("#gaHasil", kotak);
      const area = $("#gaPratinjau", kotak);

      const perbaruiSel = () => {
        const sel = $("#gaUraianRab td:last-child", area);
        if (!sel || !pratinjau) return;
        const centang = $("#gaCentang", area);
        const isian = $("#gaUraian", area);
        const kini = pratinjau.lama?.uraian ?? "";
        if (centang.checked) {
          sel.innerHTML = `<b>${esc(isian.value)}</b>`;
          sel.classList.toggle("beda", isian.value !== kini);
        } else {
          sel.innerHTML = esc(kini) + ` <small class="hint">(tetap)</small>`;
          sel.classList.remove("beda");
        }
      };

      const lihat = async (kode) => {
        const n = ++nomor;
        pratinjau = null;
        area.innerHTML = `<p class="hint">Menghitung…</p>`;
        const janji = app.panggil("item.ganti_pratinjau", { id: item.id, kode, ...(ambil ? { pustaka_baru: true } : {}) });
        berjalan = janji.catch(() => {});
        let p;
        try {
          p = await janji;
        } catch (e) {
          if (n === nomor) area.innerHTML = `<p class="galat-teks">${esc(e?.message ?? String(e))}</p>`;
          return;
        }
        if (n !== nomor) return; // a newer choice was made meanwhile
        pratinjau = p;
        area.innerHTML = htmlPratinjau(p, kode, ambil);
        perbaruiSel();
      };

      const tiketCari = tiketTerbaru();
      const jalankanCari = async () => {
        const terbaru = tiketCari();
        let r;
        try {
          r = await app.baca("ahsp.cari", { q: cari.value, batas: BATAS });
        } catch {
          return;
        }
        if (wadah.isConnected && terbaru()) wadah.innerHTML = htmlHasil(r, pilih, app);
      };
      cari.addEventListener("input", debounce(jalankanCari, JEDA_CARI));
      wadah.addEventListener("click", (e) => {
        const el = e.target instanceof Element ? e.target.closest(".hasil[data-kode]") : null;
        if (!el) return;
        pilih = el.dataset.kode;
        ambil = false;
        tandaiHasil(wadah, pilih);
        lihat(pilih);
      });
      wadah.addEventListener("dblclick", (e) => {
        if (!(e.target instanceof Element && e.target.closest(".hasil[data-kode]"))) return;
        setTimeout(() => {
          const el = $("#gaUraian", area);
          if (el && !el.disabled) el.focus();
        }, JEDA_FOKUS);
      });
      area.addEventListener("change", (e) => {
        if (e.target.id === "gaVersiPustaka") {
          ambil = e.target.checked;
          lihat(pilih);
          return;
        }
        if (e.target.id !== "gaCentang") return;
        $("#gaUraian", area).disabled = !e.target.checked;
        perbaruiSel();
      });
      area.addEventListener("input", (e) => {
        if (e.target.id === "gaUraian") perbaruiSel();
      });
      jalankanCari();
      if (pilih) lihat(pilih);
    },
    async kirim(kotak) {
      const area = $("#gaPratinjau", kotak);
      if (berjalan) await berjalan;
      if (!pilih) {
        area.innerHTML = `<p class="galat-teks">Pilih AHSP pengganti dulu.</p>`;
        return false;
      }
      if (!pratinjau || (pratinjau.sama && !ambil)) return false;
      const args = { id: item.id, kode: pilih, ...(ambil ? { pustaka_baru: true } : {}) };
      if ($("#gaCentang", area)?.checked) {
        const uraian = $("#gaUraian", area).value.trim();
        if (!uraian) {
          toast("Uraian baru masih kosong.", "err");
          return false;
        }
        args.uraian = uraian;
      }
      try {
        jawaban = await app.ubah("item.ganti_ahsp", args);
      } catch {
        return false;
      }
      const ikut = jawaban && Object.prototype.hasOwnProperty.call(jawaban, "uraian") ? " — uraian ikut berganti" : "";
      const d = jawaban?.versi_diambil;
      if (d)
        toast(
          "Versi pustaka " + d.versi + " diambil untuk " + d.kode + (d.asal ? " (sebelumnya dari " + d.asal + ")" : "") + ": " +
            d.item + " pekerjaan berubah, total " + rp(d.total_lama) + " → " + rp(d.total_baru) + ikut + ". Bisa diurungkan (Ctrl+Z).",
        );
      else toast((pasang ? "AHSP dipasang" : "AHSP diganti") + ": " + pilih + ikut + ". Bisa diurungkan (Ctrl+Z).");
      return true;
    },
  });
  return nilai === "ganti" ? jawaban : null;
}
