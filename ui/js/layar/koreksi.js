// The review-notes screen: the reviewing official's notes with the
// preparer's responses, edited in place and filtered by status, and the
// dialog that adds one note (also used by the estimate screen and the
// ribbon). The screen keeps no copy of the notes: every display asks anew.

import { $, esc, toast, dialog, konfirmasi, ikon, perEdisi } from "../util.js";
import { tanggalHariIni } from "../cetak/bantu.js";

const STATUS = [
  ["terbuka", "Terbuka"],
  ["diperbaiki", "Sudah diperbaiki"],
  ["tidak_diubah", "Tidak diubah (dijelaskan)"],
];
const SARING = [
  ["", "Semua"],
  ["terbuka", "Terbuka"],
  ["diperbaiki", "Diperbaiki"],
  ["tidak_diubah", "Tidak diubah"],
];
const CONTOH_CATATAN = {
  ck: "mis. Volume galian tidak sesuai gambar potongan pondasi",
  bm: "mis. Volume galian tidak sesuai penampang melintang STA 0+400",
  sda: "mis. Volume galian saluran tidak sesuai penampang patok P.12",
  netral: "mis. volume tidak sesuai gambar",
};

// Kept while the page lives, so the screen reopens on the last filter.
let saring = "";

const bulat = (x) => (Number.isFinite(Number(x)) ? Number(x) : 0);

function selPekerjaan(k) {
  let html;
  if (k.umum) html = "<i>Umum</i>";
  else if (k.item_dihapus) html = `${esc(k.uraian)} <span class="tag dihapus">sudah dihapus</span>`;
  else html = `<button type="button" class="tautan" data-aksi="item">${esc((k.no ?? "") + " " + (k.uraian ?? ""))}</button>`;
  const rev = k.revisi === null || k.revisi === undefined ? "" : "Rev. " + k.revisi + " · ";
  return html + `<div class="meta-koreksi">${esc(rev + (k.oleh ?? "") + " " + (k.tanggal ?? ""))}</div>`;
}

function barisKoreksi(k) {
  const status = STATUS.map(([v, t]) => `<option value="${v}"${v === k.status ? " selected" : ""}>${esc(t)}</option>`).join("");
  return (
    `<tr data-id="${esc(k.id)}" data-item="${esc(k.item_id ?? "")}"><td>${esc(k.nomor)}</td><td>${selPekerjaan(k)}</td>` +
    `<td><textarea rows="2" data-f="isi" aria-label="Catatan koreksi">${esc(k.isi)}</textarea></td>` +
    `<td><textarea rows="2" data-f="tanggapan" placeholder="tulis tanggapan / perbaikan yang dilakukan" aria-label="Tanggapan penyusun">${esc(k.tanggapan)}</textarea></td>` +
    `<td><select data-f="status" class="status-koreksi ${esc(k.status)}" aria-label="Status">${status}</select></td>` +
    `<td><button type="button" class="btn-x" data-aksi="hapus" title="Hapus catatan" aria-label="Hapus catatan">×</button></td></tr>`
  );
}

function tabel(daftar, n) {
  const kosong = n > 0
    ? "Tidak ada catatan dengan status ini."
    : "Belum ada catatan koreksi. Tulis catatan PPK per pekerjaan lewat panel properti di layar RAB, atau catatan umum di sini.";
  const badan = daftar.length ? daftar.map(barisKoreksi).join("") : `<tr class="kosong-baris"><td colspan="6">${esc(kosong)}</td></tr>`;
  return (
    `<table class="tabel tabel-koreksi"><thead><tr><th>No</th><th>Pekerjaan</th><th>Catatan koreksi</th>` +
    `<th>Tanggapan penyusun</th><th>Status</th><th></th></tr></thead><tbody>${badan}</tbody></table>`
  );
}

export async function tampil(el, app) {
  const d = await app.baca("koreksi.daftar", { status: saring });
  const J = d?.jumlah ?? {};
  const jumlah = { terbuka: bulat(J.terbuka), diperbaiki: bulat(J.diperbaiki), tidak_diubah: bulat(J.tidak_diubah) };
  const n = jumlah.terbuka + jumlah.diperbaiki + jumlah.tidak_diubah;
  const daftar = Array.isArray(d?.koreksi) ? d.koreksi : [];
  const akar = document.createElement("div");
  akar.className = "layar-isi layar-koreksi";
  akar.innerHTML =
    `<div class="layar-kepala"><div><h1>Koreksi PPK &amp; tanggapan</h1>` +
    `<p id="korRingkas">${esc(n + " catatan · " + jumlah.terbuka + " terbuka")}</p></div><span class="renggang"></span>` +
    `<button type="button" class="btn" data-aksi="umum">${ikon("plus", 16)}Catatan umum</button>` +
    `<button type="button" class="btn" data-aksi="rab">${ikon("table", 16)}Tambah per pekerjaan di RAB</button></div>` +
    `<div class="saring-koreksi" role="group" aria-label="Saring status">` +
    SARING.map(
      ([v, t]) =>
        `<button type="button" class="btn kecil" data-saring="${v}" aria-pressed="${v === saring}">` +
        `${esc(t + " (" + (v ? jumlah[v] : n) + ")")}</button>`,
    ).join("") +
    `</div>` +
    tabel(daftar, n) +
    `<p class="hint">Koreksi yang tidak diikuti wajib diberi alasan di kolom tanggapan. Daftar ini bisa dicetak sebagai lampiran ` +
    `<i>Catatan koreksi dan tanggapan</i> bersama perbandingan revisi.</p>`;
  el.replaceChildren(akar);
  app.props(
    `<div class="panel-rab"><h4>Koreksi PPK</h4><div class="p-besar">${esc(jumlah.terbuka + " terbuka")}</div>` +
      `<p class="hint">${esc(jumlah.diperbaiki + " diperbaiki · " + jumlah.tidak_diubah + " tidak diubah")}</p>` +
      `<p class="hint">Setelah semua koreksi ditanggapi, simpan revisi baru di layar ` +
      `<button type="button" class="tautan" data-go="revisi">Revisi &amp; pagu</button>.</p></div>`,
  );
  pasang(akar, el, app);
}

function gambarUlang(el, app) {
  if (el.isConnected) return tampil(el, app).catch(() => {});
  return undefined;
}

function pasang(akar, el, app) {
  akar.addEventListener("click", async (e) => {
    const t = e.target instanceof Element ? e.target.closest("button") : null;
    if (!t) return;
    if (t.dataset.saring !== undefined) {
      saring = t.dataset.saring;
      await gambarUlang(el, app);
      return;
    }
    const tr = t.closest("tr[data-id]");
    try {
      switch (t.dataset.aksi) {
        case "umum":
          if (await dialogKoreksi(app, null)) await gambarUlang(el, app);
          break;
        case "rab":
          await app.buka("rab");
          break;
        case "item":
          if (tr) await app.buka("rab", { pilih: { jenis: "item", id: tr.dataset.item } });
          break;
        case "hapus":
          if (tr && (await konfirmasi("Hapus catatan", "Hapus catatan koreksi ini?", "Hapus", true))) {
            await app.ubah("koreksi.hapus", { id: tr.dataset.id });
            toast("Catatan dihapus.");
            await gambarUlang(el, app);
          }
          break;
        default:
      }
    } catch {
      /* the notice was shown */
    }
  });
  akar.addEventListener("change", async (e) => {
    const t = e.target;
    const tr = t instanceof HTMLElement ? t.closest("tr[data-id]") : null;
    const f = t instanceof HTMLElement ? t.dataset.f : undefined;
    if (!tr || !f) return;
    try {
      await app.ubah("koreksi.ubah", { id: tr.dataset.id, [f]: t.value });
    } catch {
      /* the notice was shown; a text box keeps what was typed */
    }
    // A status is drawn again either way: counts and colours follow, a refused one returns.
    if (f === "status") await gambarUlang(el, app);
  });
}

// Adds one note on `item` ({id, no, uraian}) or, for null, a general one.
// Resolves with the engine's answer when saved and with null when cancelled.
export async function dialogKoreksi(app, item) {
  let args = null;
  const contoh = perEdisi(app, CONTOH_CATATAN);
  await dialog({
    judul: item ? "Catatan koreksi pekerjaan" : "Catatan koreksi umum",
    lebar: true,
    isi:
      (item ? `<p><b>${esc((item.no ?? "") + " " + (item.uraian ?? ""))}</b></p>` : "") +
      `<label class="isian"><span>Catatan koreksi</span><textarea id="korIsi" rows="3" placeholder="${esc(contoh)}"></textarea></label>` +
      `<div class="isian-2"><label class="isian"><span>Oleh</span><input type="text" id="korOleh" value="PPK"></label>` +
      `<label class="isian"><span>Tanggal</span><input type="text" id="korTanggal" value="${esc(tanggalHariIni())}"></label></div>`,
    tombol: [
      { label: "Batal", nilai: null },
      { label: "Simpan catatan", nilai: "ok", utama: true },
    ],
    kirim(kotak) {
      const isi = $("#korIsi", kotak).value.trim();
      if (!isi) {
        $("#korIsi", kotak).focus();
        return false;
      }
      args = { item_id: item?.id ?? "", isi, oleh: $("#korOleh", kotak).value, tanggal: $("#korTanggal", kotak).value };
      return true;
    },
  });
  if (!args) return null;
  return app.ubah("koreksi.tambah", args);
}
