// The quality-test plan dialog of the road and water editions, opened from
// the specification screen: the tests per work item with their frequency,
// minimum and count worked out from the current volume; composing the plan
// from the estimate, editing, adding, deleting and restoring built-in rows.

import { $, esc, ang, isian, angkaId, toast, dialog, konfirmasi, pasangIsian, ikon } from "../util.js";

// Number fields the engine takes as numbers or null (an emptied field).
const BIDANG_ANGKA = new Set(["per", "minimum", "jumlah"]);

function htmlBaris(b) {
  const isi = (f, nilai, label, angka, placeholder = "") =>
    `<input type="text" data-f="${f}" value="${esc(nilai)}" title="${esc(nilai)}" aria-label="${esc(label)}"` +
    (angka ? ` inputmode="decimal"` : "") +
    (placeholder ? ` placeholder="${esc(placeholder)}"` : "") +
    `>`;
  const tanda = [];
  if (b.hilang) tanda.push(`<span class="tag" title="Pekerjaan ini sudah tidak ada di RAB">hilang</span>`);
  if (b.perkiraan) tanda.push(`<span class="tag" title="Frekuensi perkiraan bawaan; periksa">perkiraan</span>`);
  if (b.bawaan && b.diubah) tanda.push(`<span class="tag">diubah</span>`);
  const volume = b.volume === null || b.volume === undefined ? "" : ang(b.volume) + " " + (b.satuan ?? "");
  return (
    `<tr data-id="${esc(b.id ?? "")}">` +
    `<td class="no">${esc(b.no ?? "")}</td>` +
    `<td>${esc(b.uraian ?? "")} ${tanda.join(" ")}<div class="kode-kecil">${esc(b.kode ?? "")}</div></td>` +
    `<td class="angka">${esc(volume)}</td>` +
    `<td>${isi("uji", b.uji ?? "", "Jenis pengujian")}</td>` +
    `<td class="angka">${isi("per", isian(b.per), "Satu uji per", true)}</td>` +
    `<td>${isi("satuan_acuan", b.satuan_acuan ?? "", "Satuan acuan")}</td>` +
    `<td class="angka">${isi("minimum", isian(b.minimum), "Jumlah minimum", true)}</td>` +
    `<td class="angka">${isi("jumlah", b.jumlah_tetap ? isian(b.jumlah) : "", "Jumlah uji", true, b.jumlah_tetap ? "" : isian(b.jumlah))}</td>` +
    `<td>${isi("catatan", b.catatan ?? "", "Catatan")}</td>` +
    `<td class="aksi">` +
    (!b.id ? "" : b.bawaan && b.diubah
      ? `<button type="button" class="btn kecil" data-aksi="kembalikan" title="Kembalikan isian bawaan">${ikon("undo", 14)}</button>`
      : "") +
    (b.id ? `<button type="button" class="btn kecil" data-aksi="hapus" title="Hapus pengujian">${ikon("trash", 14)}</button>` : "") +
    `</td></tr>`
  );
}

function htmlIsi(d, item) {
  const susun = d.disusun ? "Susun ulang dari RAB" : "Susun dari RAB";
  const info = [];
  if (!d.disusun) info.push("Daftar ini usulan aturan bawaan dan belum disimpan di proyek.");
  if (d.baru) info.push(d.baru + " usulan baru dari RAB belum masuk daftar.");
  const badan = d.baris.length
    ? d.baris.map(htmlBaris).join("")
    : `<tr><td colspan="10" class="hint">Belum ada pengujian. Susun dari RAB atau tambahkan sendiri.</td></tr>`;
  return (
    `<div class="alat-rab"><button type="button" class="btn utama" data-aksi="susun">${ikon("list-plus", 16)}${esc(susun)}</button>` +
    (d.dihapus
      ? `<button type="button" class="btn" data-aksi="kembalikan-semua">${esc("Tampilkan lagi yang dihapus (" + d.dihapus + ")")}</button>`
      : "") +
    `<span class="hint">${esc(info.join(" "))}</span></div>` +
    `<div class="wadah-komp" data-enter-sendiri><table class="tabel tabel-komp tabel-uji"><thead><tr><th>No.</th><th>Pekerjaan</th><th class="angka">Volume</th>` +
    `<th>Pengujian</th><th class="angka">1 uji per</th><th>Satuan acuan</th><th class="angka">Min.</th><th class="angka">Jumlah uji</th><th>Catatan</th><th></th></tr></thead>` +
    `<tbody>${badan}</tbody></table></div>` +
    `<div class="alat-rab"><select id="ujiItem" aria-label="Pekerjaan"><option value="">(tanpa pekerjaan RAB)</option>` +
    item.map((i) => `<option value="${esc(i.id)}">${esc(i.no + " " + i.uraian)}</option>`).join("") +
    `</select><input type="text" id="ujiUraian" placeholder="Uraian (tanpa pekerjaan)" aria-label="Uraian">` +
    `<input type="text" id="ujiJenis" placeholder="Jenis pengujian" aria-label="Jenis pengujian">` +
    `<button type="button" class="btn" data-aksi="tambah">${ikon("plus", 16)}Tambah pengujian</button></div>` +
    (d.catatan ? `<p class="hint">${esc(d.catatan)}</p>` : "")
  );
}

export async function bukaUjiMutu(app) {
  let d;
  let item = [];
  try {
    d = await app.baca("mutu.daftar");
    const rab = await app.baca("proyek.hitung");
    item = (rab.bagian ?? []).flatMap((b) => b.item ?? []);
  } catch {
    return;
  }
  let wadah = null;
  const gambar = () => {
    if (wadah) wadah.innerHTML = htmlIsi(d, item);
  };
  const muatUlang = async () => {
    try {
      d = await app.baca("mutu.daftar");
    } catch {
      return;
    }
    gambar();
  };
  const ubah = async (nama, args) => {
    try {
      const r = await app.ubah(nama, args);
      await muatUlang();
      return r;
    } catch {
      await muatUlang();
      return null;
    }
  };

  const aksi = {
    susun: async () => {
      const r = await ubah("mutu.susun", {});
      if (!r) return;
      if (!r.ditambah && !r.diperbarui && !r.dihapus) toast("Daftar pengujian sudah sesuai dengan RAB.");
      else toast(`Ditambah ${r.ditambah}, diperbarui ${r.diperbarui}, dihapus ${r.dihapus}.`);
    },
    "kembalikan-semua": () => ubah("mutu.kembalikan", {}),
    kembalikan: (id) => ubah("mutu.kembalikan", { id }),
    hapus: async (id) => {
      if (await konfirmasi("Hapus pengujian", "Pengujian ini dihapus dari rencana uji mutu.", "Hapus", true)) await ubah("mutu.hapus", { id });
    },
    tambah: () =>
      ubah("mutu.tambah", {
        item_id: $("#ujiItem", wadah).value,
        uraian: $("#ujiUraian", wadah).value,
        uji: $("#ujiJenis", wadah).value,
      }),
  };

  await dialog({
    judul: "Rencana pengujian mutu",
    lebar: true,
    isi: `<div id="ujiMutu">${htmlIsi(d, item)}</div>`,
    tombol: [{ label: "Tutup", utama: true }],
    siap: (kotak) => {
      kotak.classList.add("dialog-uji");
      wadah = $("#ujiMutu", kotak);
      wadah.addEventListener("click", (e) => {
        const t = e.target instanceof Element ? e.target.closest("button[data-aksi]") : null;
        if (!t) return;
        aksi[t.dataset.aksi]?.(t.closest("tr[data-id]")?.dataset.id);
      });
      pasangIsian(wadah, "tr[data-id] input[data-f]", async (el, nilai) => {
        const id = el.closest("tr[data-id]")?.dataset.id;
        const f = el.dataset.f;
        // A proposal not yet stored is composed first, then edited by its new id.
        if (!id) {
          toast("Susun dari RAB dulu, lalu ubah pengujiannya.", "err");
          el.value = el.defaultValue;
          return;
        }
        let v = nilai;
        if (BIDANG_ANGKA.has(f)) {
          v = angkaId(nilai);
          if (v !== null && !Number.isFinite(v)) {
            toast("Isian harus angka.", "err");
            el.value = el.defaultValue;
            return;
          }
        }
        await ubah("mutu.ubah", { id, [f]: v });
      });
    },
  });
}
