// The construction-safety (SMKK) cost screen: the activity lines of the nine
// components as an editable table, the risk level (and, for buildings, the
// multi-storey choice), the totals against the work value, and putting the
// plan into or taking it out of the estimate. Every edit stores the whole
// list at once; the figures shown are always the engine's after the save.

import { $, esc, rp, rpn, ang, pct, isian, angkaId, toast, dialog, konfirmasi, pasangIsian, gambarJagaKetikan, ikon } from "../util.js";

const RISIKO = [
  ["kecil", "Kecil"],
  ["sedang", "Sedang"],
  ["besar", "Besar"],
];
// Above this share of the work value the plan earns a warning.
const BATAS_PERSEN_WAJAR = 10;
const PESAN_KOSONG = "Isi kegiatan dulu (tombol Isi usulan kegiatan & volume).";

function jumlahBaris(b) {
  return (Number(b.volume) || 0) * (Number(b.harga) || 0);
}

// The lines as "smkk.simpan" takes them: numbers as texts with a decimal comma.
function kiriman(baris) {
  return baris.map((b) => ({
    k: b.k,
    uraian: b.uraian ?? "",
    satuan: b.satuan ?? "",
    volume: b.volume === "" || b.volume === null || b.volume === undefined ? "" : isian(b.volume),
    harga: b.harga === "" || b.harga === null || b.harga === undefined ? "" : isian(b.harga),
  }));
}

function barisKegiatan(b, i) {
  const isi = (f, nilai, label, angka) =>
    `<input type="text" data-f="${f}" value="${esc(nilai)}" aria-label="${esc(label)}"` +
    (angka ? ` inputmode="decimal"` : "") +
    `>`;
  return (
    `<tr data-i="${i}">` +
    `<td>${isi("uraian", b.uraian ?? "", "Uraian kegiatan")}</td>` +
    `<td class="sat">${isi("satuan", b.satuan ?? "", "Satuan")}</td>` +
    `<td class="angka">${isi("volume", isian(b.volume), "Kuantitas " + (b.uraian ?? ""), true)}</td>` +
    `<td class="angka">${isi("harga", isian(b.harga), "Harga satuan " + (b.uraian ?? ""), true)}</td>` +
    `<td class="angka jml">${esc(rpn(jumlahBaris(b)))}</td>` +
    `<td class="aksi"><button type="button" class="btn kecil" data-aksi="hapus" title="Hapus kegiatan" aria-label="${esc("Hapus " + (b.uraian ?? "kegiatan"))}">${ikon("trash", 14)}</button></td></tr>`
  );
}

function tabel(d, baris) {
  let badan = "";
  for (const k of d.komponen) {
    const idx = k.no - 1;
    badan +=
      `<tr class="grup" data-komponen="${idx}"><td colspan="4">${esc(k.no + ". " + k.nama)}</td>` +
      `<td class="angka">${esc(rpn(k.jumlah))}</td>` +
      `<td class="aksi"><button type="button" class="btn kecil" data-aksi="tambah" data-k="${idx}" title="Tambah kegiatan" aria-label="${esc("Tambah kegiatan " + k.nama)}">${ikon("plus", 14)}</button></td></tr>`;
    baris.forEach((b, i) => {
      if (b.k === idx) badan += barisKegiatan(b, i);
    });
  }
  return (
    `<table class="tabel tabel-komp tabel-smkk"><thead><tr><th>Uraian kegiatan</th><th class="sat">Satuan</th>` +
    `<th class="angka vol">Kuantitas</th><th class="angka hrg">Harga satuan (Rp)</th><th class="angka jml">Jumlah (Rp)</th><th class="aksi"></th></tr></thead>` +
    `<tbody>${badan}</tbody>` +
    `<tfoot><tr class="total"><td colspan="4">Total biaya penerapan SMKK</td><td class="angka" id="smkkTotal">${esc(rpn(d.total))}</td><td></td></tr></tfoot></table>`
  );
}

function spanduk(d) {
  let html = "";
  if (d.bentuk_lama)
    html += `<p class="peringatan">Proyek ini memuat SMKK bentuk lama (satu pekerjaan berkode SMKK di RAB). Saat dimasukkan ke RAB, pekerjaan itu diganti satu pekerjaan lumsum per komponen.</p>`;
  if (d.jenis_proyek !== "pemerintah")
    html += `<p class="peringatan">Rincian biaya SMKK per komponen diwajibkan untuk pekerjaan konstruksi pemerintah; untuk proyek ini gunakan sebagai acuan.</p>`;
  for (const b of Array.isArray(d.bagian_lain) ? d.bagian_lain : [])
    html += `<p class="peringatan smkk-ganda">${esc(
      "Bagian \u201c" + b.nama + "\u201d (" + b.pekerjaan + " pekerjaan, Rp " + rpn(b.jumlah) + ") juga memuat biaya SMKK. " +
        "Bila rencana ini dimasukkan ke RAB, hapus atau kosongkan bagian itu agar biaya SMKK tidak terhitung dua kali.",
    )}</p>`;
  if (Number(d.nilai_pekerjaan) > 0 && Number(d.total) > (BATAS_PERSEN_WAJAR / 100) * Number(d.nilai_pekerjaan))
    html += `<p class="peringatan" id="smkkLebih">${esc("Biaya SMKK " + pct(d.persen) + " dari nilai pekerjaan, lebih dari " + BATAS_PERSEN_WAJAR + "%. Periksa kuantitas dan harga satuannya.")}</p>`;
  return html;
}

export async function tampil(area, app) {
  let d;
  let baris = [];
  const bangunan = app.info?.edisi?.id === "ck";

  const muat = async () => {
    d = await app.baca("smkk.baca");
    baris = (Array.isArray(d.baris) ? d.baris : []).map((b) => ({ ...b }));
  };

  const gambar = () => {
    const ket =
      "SMKK " + rp(d.total) + " = " + pct(d.persen) + " dari nilai pekerjaan " + rp(d.nilai_pekerjaan) +
      (d.aktif ? " · sudah masuk RAB" : " · belum masuk RAB");
    const jadwal =
      Number(d.pekerja_puncak) > 0
        ? "Jadwal " + ang(d.minggu, 0) + " minggu · pekerja puncak " + ang(d.pekerja_puncak, 0) + " orang"
        : "Jadwal belum ada (usulan memakai 1 bulan, 10 pekerja)";
    area.innerHTML =
      `<div class="layar-isi layar-smkk">` +
      `<div class="layar-kepala"><div><h1>Biaya penerapan SMKK</h1><p id="smkkKet">${esc(ket)}</p></div>` +
      `<span class="renggang"></span>` +
      `<button type="button" class="btn" data-aksi="usulan">${ikon("list-plus", 16)}Isi usulan kegiatan &amp; volume</button>` +
      (d.aktif
        ? `<button type="button" class="btn" data-aksi="lepas">${ikon("x", 16)}Keluarkan dari RAB</button>`
        : `<button type="button" class="btn utama" data-aksi="terapkan">${ikon("shield", 16)}Masukkan ke RAB</button>`) +
      `</div>` +
      spanduk(d) +
      `<div class="alat-rab"><label>Tingkat risiko <select id="smkkRisiko">` +
      RISIKO.map(([v, t]) => `<option value="${v}"${v === d.risiko ? " selected" : ""}>${esc(t)}</option>`).join("") +
      `</select></label>` +
      (bangunan
        ? `<label><input type="checkbox" id="smkkBertingkat"${d.bertingkat ? " checked" : ""}> Bangunan bertingkat</label>`
        : "") +
      `<span class="hint">${esc(jadwal + (d.ikk !== null && d.ikk !== undefined ? " · IKK " + ang(d.ikk, 2) : ""))}</span></div>` +
      `<div class="wadah-komp">${tabel(d, baris)}</div>` +
      `<p class="hint">Biaya SMKK tanpa biaya umum dan keuntungan. Di RAB, setiap komponen menjadi satu pekerjaan lumsum di bagian "Biaya Penerapan SMKK".</p></div>`;
  };

  // A field by its line and column, while the lines keep their places.
  const kunciIsian = (el) => {
    const tr = el.closest("tr[data-i]");
    return tr && el.dataset.f ? tr.dataset.i + ":" + el.dataset.f : null;
  };

  // Redrawn after every save: the field the user moved to keeps the focus and,
  // after an edit of a line (`jagaKetikan`), whatever was typed into it since;
  // after lines were added, removed or replaced the places no longer match.
  const muatUlang = async (jagaKetikan = false) => {
    try {
      await muat();
    } catch {
      return;
    }
    if (!area.isConnected) return;
    if (jagaKetikan) {
      gambarJagaKetikan(area, gambar, kunciIsian);
      return;
    }
    const aktif = document.activeElement;
    const tempat = aktif instanceof HTMLInputElement && area.contains(aktif) ? kunciIsian(aktif) : null;
    gambar();
    if (tempat) [...area.querySelectorAll("input[data-f]")].find((el) => kunciIsian(el) === tempat)?.focus();
  };

  // Stores the whole list (plus a changed setting) and redraws from the engine.
  const simpan = async (lain = {}, jagaKetikan = false) => {
    try {
      await app.ubah("smkk.simpan", { baris: kiriman(baris), risiko: d.risiko, terapkan: Boolean(d.aktif), ...lain });
    } catch {
      await muatUlang(jagaKetikan);
      return false;
    }
    await muatUlang(jagaKetikan);
    return true;
  };

  await muat();
  gambar();

  const aksi = {
    usulan: async () => {
      if (baris.length) {
        const ya = await konfirmasi(
          "Isi usulan kegiatan",
          "Semua kegiatan yang ada diganti dengan usulan menurut tingkat risiko, jadwal, dan lokasi proyek.",
          "Ganti",
          true,
        );
        if (!ya) return;
      }
      const bertingkat = bangunan ? Boolean(d.bertingkat) : false;
      let u;
      try {
        u = await app.baca("smkk.bawaan", { risiko: d.risiko, bertingkat });
      } catch {
        return;
      }
      baris = u.baris.map((b) => ({ ...b }));
      if (!(await simpan())) return;
      dialog({
        judul: "Usulan kegiatan SMKK",
        isi: `<p>${esc(u.catatan)}</p><p><b>${esc("Total " + rp(u.total))}</b></p>`,
        tombol: [{ label: "Tutup", utama: true }],
      });
    },
    terapkan: async () => {
      if (!baris.some((b) => jumlahBaris(b) > 0)) {
        toast(PESAN_KOSONG, "err");
        return;
      }
      await simpan({ terapkan: true });
    },
    lepas: async () => {
      const ya = await konfirmasi(
        "Keluarkan dari RAB",
        'Bagian "Biaya Penerapan SMKK" dihapus dari RAB. Rincian kegiatan di layar ini tetap tersimpan.',
        "Keluarkan",
        true,
      );
      if (!ya) return;
      try {
        await app.ubah("smkk.lepas", {});
      } catch {
        return;
      }
      await muatUlang();
    },
  };

  area.addEventListener("click", async (e) => {
    const t = e.target instanceof Element ? e.target.closest("button[data-aksi]") : null;
    if (!t || t.disabled) return;
    const nama = t.dataset.aksi;
    if (nama === "tambah") {
      baris.push({ k: Number(t.dataset.k), uraian: "", satuan: "", volume: "", harga: "" });
      const i = baris.length - 1;
      gambar();
      $(`tr[data-i="${i}"] input[data-f="uraian"]`, area)?.focus();
      return;
    }
    if (nama === "hapus") {
      const i = Number(t.closest("tr[data-i]")?.dataset.i);
      if (!Number.isInteger(i)) return;
      baris.splice(i, 1);
      await simpan();
      return;
    }
    aksi[nama]?.();
  });

  pasangIsian(area, ".tabel-smkk input[data-f]", async (el, nilai) => {
    const i = Number(el.closest("tr[data-i]")?.dataset.i);
    const b = baris[i];
    if (!b) return;
    const f = el.dataset.f;
    if (f === "volume" || f === "harga") {
      const n = angkaId(nilai);
      if (n !== null && (!Number.isFinite(n) || n < 0)) {
        toast((f === "volume" ? "Kuantitas" : "Harga satuan") + " harus angka 0 atau lebih.", "err");
        el.value = el.defaultValue;
        return;
      }
      b[f] = n === null ? "" : n;
    } else {
      b[f] = nilai.trim();
    }
    // A new line is kept on the screen until it has a description.
    if (!String(b.uraian ?? "").trim()) return;
    // Sent: the redraw shows the engine's figure here, not this text.
    el.defaultValue = el.value;
    await simpan({}, true);
  });

  area.addEventListener("change", async (e) => {
    const el = e.target;
    if (el.id === "smkkRisiko") await simpan({ risiko: el.value });
    else if (el.id === "smkkBertingkat") await simpan({ bertingkat: el.checked });
  });
}
