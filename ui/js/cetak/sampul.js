// The cover and the approval page of the printable document.
import { angTetap } from "../util.js";
import { esc, teks, tempat, daftar, angka, qty, rpC, Gambar, modeRks, blokTtd, dataJalan } from "./bantu.js";

function judulSampul(d) {
  if (modeRks(d.atur)) return { besar: "SPESIFIKASI TEKNIS", sub: "RENCANA KERJA DAN SYARAT-SYARAT TEKNIS" };
  const sub = d.atur?.jenis === "rab" ? "DOKUMEN PERENCANAAN" : teks(d.judul?.singkat);
  return { besar: teks(d.judul?.besar), sub };
}

function barisInfo(d) {
  const p = d.proyek ?? {};
  const j = dataJalan(d);
  let panjang = "";
  if (j.panjang > 0) {
    panjang = angTetap(j.panjang, 3) + " km";
    if (j.lebar > 0) panjang += " · lebar perkerasan " + angTetap(j.lebar, 2) + " m";
  }
  const hari = j.hari;
  return [
    ["Ruas jalan", j.ruas],
    ["Jenis penanganan", j.penanganan],
    ["Panjang efektif", panjang],
    ["Lokasi", tempat(p)],
    ["Pemilik / pemberi tugas", teks(p.pemilik)],
    ["Tahun anggaran", teks(p.tahun)],
    ["Waktu pelaksanaan", hari > 0 ? `${hari} hari kalender` : ""],
    ["Nomor dokumen", teks(d.atur?.nomor)],
    ["Revisi", teks(d.revisi?.label)],
  ].filter(([, v]) => v);
}

function tabelInfo(d) {
  const b = barisInfo(d);
  if (!b.length) return "";
  return `<table class="sp-info">${b.map(([k, v]) => `<tr><td>${esc(k)}</td><td>${esc(v)}</td></tr>`).join("")}</table>`;
}

// Who prepared the document, or nothing when no one is entered: the paper
// never prints a stand-in name.
function disusunOleh(d) {
  const nama = teks(d.perusahaan?.nama);
  return nama ? `<div class="sp-kecil">DISUSUN OLEH</div><div class="sp-pt">${esc(nama)}</div>` : "";
}

function penyusun(d, g) {
  const logo = g.slot(d.logo, "sp-logo");
  const tahun = teks(d.proyek?.tahun);
  return (
    `<div class="sp-penyusun">${logo ? `<div class="sp-ubin">${logo}</div>` : ""}` +
    `<div>${disusunOleh(d)}</div>` +
    (tahun ? `<div class="sp-tahun">${esc(tahun)}</div>` : "") +
    `</div>`
  );
}

export function sampul(d, g) {
  const gaya = teks(d.atur?.sampul);
  const j = judulSampul(d);
  const nama = esc(teks(d.proyek?.nama).toLocaleUpperCase("id-ID"));
  const kepala = `<div class="sp-kicker">DOKUMEN PERENCANAAN</div><div class="sp-judul">${esc(j.besar)}</div><div class="sp-sub">${esc(j.sub)}</div>`;
  const foto = gaya === "tipografis" ? "" : g.slot(d.foto, "sp-foto");
  let isi;
  if (gaya === "instansi") {
    const p = d.proyek ?? {};
    const logoI = g.slot(d.logo_instansi, "sp-logo-instansi");
    const alamat = [teks(d.perusahaan?.alamat), teks(d.perusahaan?.kota)].filter(Boolean).join(", ");
    isi =
      `<div class="sp-kop">${logoI}<div>${teks(d.atur?.kop_instansi) ? `<div>${esc(teks(d.atur.kop_instansi))}</div>` : ""}` +
      (teks(p.pemilik) ? `<div class="sp-instansi">${esc(teks(p.pemilik))}</div>` : "") + `<div>${esc(tempat(p))}</div></div></div>` +
      `<div class="sp-tengah">${kepala}<div class="sp-label">PEKERJAAN</div><div class="sp-nama">${nama}</div>` +
      (teks(p.tahun) ? `<div class="sp-label">TAHUN ANGGARAN ${esc(teks(p.tahun))}</div>` : "") +
      (foto ? `<div class="sp-bingkai">${foto}</div>` : "") +
      `</div><div class="sp-bawah">${g.slot(d.logo, "sp-logo")}` +
      `${disusunOleh(d)}<div>${esc(alamat)}</div></div>`;
  } else if (gaya === "panel") {
    isi =
      `<div class="sp-panel">${kepala}${penyusun(d, g)}</div>` +
      `<div class="sp-kanan"><div class="sp-bingkai${foto ? "" : " kosong"}">${foto}</div><div class="sp-aksen"></div>` +
      `<div class="sp-label">PEKERJAAN</div><div class="sp-nama">${nama}</div>${tabelInfo(d)}</div>`;
  } else {
    const bingkai = foto ? `<div class="sp-bingkai">${foto}</div>` : gaya === "klasik" || !["modern", "cetakbiru", "kontur", "tipografis"].includes(gaya) ? `<div class="sp-ruang"></div>` : "";
    const judulBlok =
      gaya === "tipografis"
        ? `<div class="sp-kicker">DOKUMEN PERENCANAAN</div><div class="sp-judul">${j.besar.split(/\s+/).map(esc).join("<br>")}</div><div class="sp-aksen"></div><div class="sp-sub">${esc(j.sub)}</div>`
        : kepala;
    isi =
      (gaya === "modern" ? `<div class="sp-atas"><div class="sp-bingkai">${foto}</div>${judulBlok}</div><div class="sp-aksen"></div>` : "") +
      `<div class="sp-tengah">` +
      (gaya === "modern" ? "" : judulBlok) +
      `<div class="sp-pemisah"><i></i><b></b><i></i></div><div class="sp-label">PEKERJAAN</div><div class="sp-nama">${nama}</div>` +
      (gaya === "modern" ? "" : bingkai) +
      tabelInfo(d) +
      `</div><div class="sp-kaki">${penyusun(d, g)}</div>`;
  }
  const kelas = ["klasik", "modern", "cetakbiru", "panel", "kontur", "instansi", "tipografis"].includes(gaya) ? gaya : "klasik";
  return { id: "sampul", kelas: "cover", html: `<div class="sampul sp-${kelas}">${isi}</div>` };
}

export function pengesahan(d) {
  const p = d.proyek ?? {};
  const rab = d.rab ?? {};
  const istilah = teks(d.judul?.istilah).toLocaleLowerCase("id-ID");
  const lokasi = tempat(p);
  const info = [
    ["Pekerjaan", `<b>${esc(teks(p.nama))}</b>`],
    ["Lokasi", lokasi ? esc(lokasi) : ""],
    ["Pemilik / pemberi tugas", esc(teks(p.pemilik))],
    ["Tahun anggaran", esc(teks(p.tahun))],
    ["Nomor dokumen", esc(teks(d.atur?.nomor))],
    ["Revisi", esc(teks(d.revisi?.label))],
  ].filter(([, v]) => v);
  const pt = d.perusahaan ?? {};
  const nilai =
    `<tr><td>${esc(`Nilai ${istilah} (termasuk PPN ${qty(rab.ppn_persen ?? p.ppn, 2)}%, dibulatkan)`)}</td>` +
    `<td><div class="nilai-besar">Rp ${esc(rpC(rab.dibulatkan))}</div><div class="terbilang">${esc(teks(rab.terbilang))}</div></td></tr>`;
  const susun = teks(pt.nama)
    ? `<tr><td>Disusun oleh</td><td>${esc(teks(pt.nama))}<br>${esc([teks(pt.alamat), teks(pt.kota)].filter(Boolean).join(", "))}</td></tr>`
    : "";
  const besar = teks(d.judul?.besar) + (d.atur?.jenis !== "rab" ? " · " + teks(d.judul?.singkat) : "");
  return {
    id: "pengesahan",
    kelas: "",
    html:
      `<div class="pengesahan"><div class="lp-judul">LEMBAR PENGESAHAN</div><div class="lp-sub">${esc(besar)}</div>` +
      `<table class="lp-info">${info.map(([k, v]) => `<tr><td>${esc(k)}</td><td>${v}</td></tr>`).join("")}${nilai}${susun}</table>` +
      blokTtd(d) +
      `</div>`,
  };
}

export { Gambar, daftar };
