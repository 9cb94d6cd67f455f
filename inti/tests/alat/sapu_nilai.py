#!/usr/bin/env python3
"""Hostile values through every operation of the engine.

Sends each operation x each argument key the engine reads x each hostile
value through the window-less driver (poltevra-perintah), on a project made
from a template. The ids a request names are the project's own rows
(items, sections, analyses, components, notes, clauses, revisions), so the
values reach the handlers' writes rather than stopping at "not found". It
checks that

  - every request gets its one answer line and the session keeps answering;
  - the project, saved now and then, opens again in a fresh engine without a
    row holding an amount no estimate can hold (a write must refuse those).

    sapu_nilai.py PERINTAH [--sampel N] [--acak BENIH] [--edisi ck|bm|sda]

Without --sampel every combination is sent (a long run); CI sends a sample.
Operations that leave the project (open, close, new, save elsewhere, export
to a path) and paths themselves are not swept: they would write files where
the values point.
"""
import argparse
import json
import os
import random
import re
import subprocess
import sys
import tempfile

AKAR = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SUMBER = os.path.join(AKAR, "src")

NILAI_JAHAT = [
    "abc", "Rp 125.000", "12,5 m3", "1.2.3", "0.025", "-5", "1e20", "-1e308", "1e308", "",
    "   ", "NaN", "inf", "\u0000", "x" * 10000, 1e308, -1e308, 1e16, -1, 0, 1e-7, 2**63,
    None, True, [], {}, [1e308], {"a": -1},
]

# Plausible values sent along, so that a request gets past its required
# fields to the value under test.
DASAR = {"nama": "Pasangan bata merah 1:4", "uraian": "Pasangan bata merah 1:4", "satuan": "m2", "jenis": "B"}

# The ids a request names are real rows of the project, so that a hostile
# value gets past "not found" to the handler's write. "id" and "kode" name a
# row of the operation's own kind; any other operation gets an item and a
# component.
ID_MENURUT_AWALAN = {"bagian.": "bagian", "koreksi.": "koreksi", "rks.": "pasal", "revisi.": "revisi"}
KODE_MENURUT_AWALAN = {"analisa.": "analisa", "ahsp.": "analisa", "item.": "analisa", "pustaka.": "analisa"}
KUNCI_ID = {"item_id": "item", "bagian_id": "bagian", "pasal_id": "pasal"}
# Writes after which the ids are read again: they may have removed rows.
POLA_UBAH_SUSUNAN = re.compile(r"hapus|susun|impor|ganti|urung|ulang")

# Keys whose hostile value would point a write at a file or leave the project.
KUNCI_LEWAT = {"jalur", "paksa", "folder", "tujuan", "berkas"}
OPERASI_LEWAT = re.compile(r"^(berkas\.(baru|buka|tutup|simpan|ekspor|terakhir_hapus)|aplikasi\.|pustaka\.(ekspor|impor)$|cetak\.)")
# The same process-wide pattern as the engine's accessors, read from source.
POLA_KUNCI = re.compile(r'(?:ambil_\w+|wajib_\w+|ada_kunci|anggota|ambil_nilai)\(\s*\w+\s*,\s*"([a-z_0-9]+)"')
POLA_OPERASI = re.compile(r'DAFTARKAN_OPERASI\("([a-z_.0-9]+)"')


def kumpulkan():
    operasi, kunci = set(), set()
    for akar, _, berkas in os.walk(SUMBER):
        for b in berkas:
            if not b.endswith(".cpp"):
                continue
            teks = open(os.path.join(akar, b), encoding="utf-8").read()
            operasi.update(POLA_OPERASI.findall(teks))
            kunci.update(POLA_KUNCI.findall(teks))
    operasi = sorted(o for o in operasi if not OPERASI_LEWAT.match(o))
    return operasi, sorted(kunci - KUNCI_LEWAT)


class Mesin:
    def __init__(self, perintah, edisi, data):
        self.p = subprocess.Popen([perintah, "--edisi", edisi, "--data", data], stdin=subprocess.PIPE,
                                  stdout=subprocess.PIPE, text=True, encoding="utf-8", errors="replace")

    def kirim(self, nama, args=None):
        self.p.stdin.write(json.dumps({"nama": nama, "args": args or {}}, allow_nan=False) + "\n")
        self.p.stdin.flush()
        baris = self.p.stdout.readline()
        if not baris:
            raise SystemExit(f"mesin berhenti (kode {self.p.wait()}) pada {nama} {json.dumps(args)[:300]}")
        j = json.loads(baris)
        if ("ok" in j) == ("gagal" in j):
            raise SystemExit(f"jawaban tidak sah pada {nama}: {baris[:300]}")
        return j

    def ok(self, nama, args=None):
        j = self.kirim(nama, args)
        if "gagal" in j:
            raise SystemExit(f"{nama} gagal: {j['gagal']}")
        return j["ok"]

    def tutup(self):
        self.p.stdin.close()
        self.p.wait()


def awalan(nama):
    return nama[: nama.index(".") + 1] if "." in nama else nama


def jawaban(mesin, nama, args=None):
    j = mesin.kirim(nama, args)
    return j.get("ok") or {}


def kumpulkan_id(mesin):
    """The project's rows by kind, read as the screens read them."""
    buka = jawaban(mesin, "proyek.buka")
    bagian = (buka.get("rab") or {}).get("bagian") or []
    return {
        "bagian": [b["id"] for b in bagian],
        "item": [i["id"] for b in bagian for i in b.get("item") or []],
        "analisa": [a["kode"] for a in jawaban(mesin, "analisa.daftar") or []],
        "komponen": [h["kode"] for h in jawaban(mesin, "harga.daftar").get("harga") or []],
        "koreksi": [k["id"] for k in jawaban(mesin, "koreksi.daftar").get("koreksi") or []],
        "pasal": [p["id"] for p in jawaban(mesin, "rks.daftar").get("pasal") or []],
        "revisi": [r["id"] for r in jawaban(mesin, "revisi.daftar").get("revisi") or []],
    }


def proyek_contoh(mesin, contoh):
    """A project from a template with a row of each kind the sweep names."""
    args = {"nama": "Sapu nilai", "paksa": True}
    if contoh:
        args["contoh"] = contoh[0]["id"] if isinstance(contoh[0], dict) else contoh[0]
    mesin.ok("berkas.baru", args)
    mesin.kirim("analisa.buat", {"uraian": "Pasangan bata merah 1:4 tebal 1/2 bata", "satuan": "m2"})
    item = kumpulkan_id(mesin)["item"]
    if item:
        mesin.kirim("koreksi.tambah", {"item_id": item[0], "isi": "Volume galian diperiksa ulang terhadap gambar."})
    mesin.kirim("rks.susun")
    mesin.kirim("revisi.buat", {"keterangan": "Usulan awal"})
    ids = kumpulkan_id(mesin)
    if not ids["item"]:
        raise SystemExit("proyek contoh tanpa pekerjaan: tidak ada id untuk disapu")
    return ids


def args_permintaan(nama, kunci, nilai, ids, acak):
    a = dict(DASAR)
    jenis = {"id": ID_MENURUT_AWALAN.get(awalan(nama), "item"),
             "kode": KODE_MENURUT_AWALAN.get(awalan(nama), "komponen"), **KUNCI_ID}
    for k, j in jenis.items():
        if ids.get(j):
            a[k] = acak.choice(ids[j])
    a[kunci] = nilai
    return a


def periksa_simpanan(perintah, edisi, data, jalur, mesin, langkah):
    st = mesin.kirim("berkas.simpan", {"jalur": jalur})
    if "gagal" in st:
        return  # a refused save leaves the last good file as it was
    baru = Mesin(perintah, edisi, data)
    try:
        buka = baru.kirim("berkas.buka", {"jalur": st["ok"]["jalur"], "paksa": True})
        if "gagal" in buka:
            raise SystemExit(f"berkas tersimpan tidak bisa dibuka lagi setelah {langkah}: {buka['gagal']}")
        if buka["ok"].get("nilai_cacat"):
            raise SystemExit(f"penulisan meninggalkan angka mustahil setelah {langkah}: {buka['ok']['nilai_cacat']}")
    finally:
        baru.tutup()


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("perintah")
    ap.add_argument("--sampel", type=int, default=0)
    ap.add_argument("--acak", type=int, default=67)
    ap.add_argument("--edisi", default="ck")
    ap.add_argument("--setiap", type=int, default=250, help="simpan dan buka ulang setiap N permintaan")
    a = ap.parse_args()

    operasi, kunci = kumpulkan()
    kasus = [(o, k, i) for o in operasi for k in kunci for i in range(len(NILAI_JAHAT))]
    if a.sampel:
        kasus = random.Random(a.acak).sample(kasus, min(a.sampel, len(kasus)))

    with tempfile.TemporaryDirectory() as data:
        jalur = os.path.join(data, "sapu")
        m = Mesin(a.perintah, a.edisi, data)
        contoh = m.ok("sesi.info").get("contoh") or []
        ids = proyek_contoh(m, contoh)
        acak = random.Random(a.acak)
        gagal = baru = 0
        for n, (o, k, i) in enumerate(kasus, 1):
            langkah = f"{o} {k}={json.dumps(NILAI_JAHAT[i])[:60]}"
            j = m.kirim(o, args_permintaan(o, k, NILAI_JAHAT[i], ids, acak))
            gagal += "gagal" in j
            if "ok" in j and POLA_UBAH_SUSUNAN.search(o):
                ids = kumpulkan_id(m)
                # Every item removed: the project is checked, then made again.
                if not ids["item"]:
                    periksa_simpanan(a.perintah, a.edisi, data, jalur, m, langkah)
                    ids = proyek_contoh(m, contoh)
                    baru += 1
            if n % a.setiap == 0:
                periksa_simpanan(a.perintah, a.edisi, data, jalur, m, langkah)
        m.ok("berkas.status")
        periksa_simpanan(a.perintah, a.edisi, data, jalur, m, "akhir")
        m.tutup()
    print(f"{len(kasus)} permintaan ({len(operasi)} operasi x {len(kunci)} kunci x {len(NILAI_JAHAT)} nilai"
          f"{', sampel' if a.sampel else ''}) dengan id baris proyek sungguhan; {gagal} ditolak, "
          f"{len(kasus) - gagal} diterima, {baru} kali proyek dibuat ulang; sesi utuh, "
          f"simpanan terbuka tanpa angka mustahil.")


if __name__ == "__main__":
    main()
