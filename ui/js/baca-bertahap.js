// An operation's large answer read by a worker (pekerja-baca.js) and taken
// in here a slice of its list `kunci` at a time: the same answer as
// panggil, refused alike. Where no worker starts, it is read here.
import * as J from "./jembatan.js";

export async function panggilBertahap(nama, args, kunci) {
  let w;
  try {
    w = new Worker(new URL("./pekerja-baca.js", import.meta.url), { type: "module" });
  } catch {
    return J.panggil(nama, args);
  }
  try {
    const sumber = J.pekerjaBisaMemanggil() ? { nama, args } : { teks: await J.panggilTeks(nama, args) };
    const hasil = await new Promise((selesai, gagal) => {
      let isi = null;
      const daftar = [];
      w.onmessage = (e) => {
        const m = e.data;
        if (m.jenis === "kepala") isi = m.isi;
        else if (m.jenis === "potongan") for (const x of m.isi) daftar.push(x);
        else if (m.jenis === "selesai") {
          if (daftar.length) isi[kunci] = daftar;
          selesai({ isi });
        } else gagal(new Error(m.pesan));
      };
      // A worker that cannot run at all (its script refused) gives no answer.
      w.onerror = () => selesai(null);
      w.postMessage({ ...sumber, kunci });
    });
    return hasil ? hasil.isi : await J.panggil(nama, args);
  } finally {
    w.terminate();
  }
}
