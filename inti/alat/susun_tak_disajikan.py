#!/usr/bin/env python3
"""Writes inti/data/tak-disajikan.json: per edition, every analysis its annex
prints that the library leaves out, with its title, the reason and the
printed page, so that searching it by code or words says why it is not
served. The codes, reasons and pages are those of the review files
tinjauan-pustaka-{ck,bm,sda}.csv; the titles are read from the transcriptions
in ../shared/data/ (beside the repository).

    python3 inti/alat/susun_tak_disajikan.py [--keluar DIR | --periksa]

With --periksa nothing is written; the exit status says whether the committed
file is what the review files and sources give (77, skipped, when a source
folder is absent)."""

import csv
import json
import pathlib
import re
import sys

from dokumen_data import periksa_atau_tulis

ALAT = pathlib.Path(__file__).resolve().parent
DATA = ALAT.parent / "data"
SUMBER = ALAT.parent.parent.parent / "shared" / "data"
LEWATI = 77
BERKAS = "tak-disajikan.json"
SURAT = "SE Dirjen Bina Konstruksi 47/SE/Dk/2026"
LAMPIRAN = {"ck": "Lampiran VI", "bm": "Lampiran V", "sda": "Lampiran IV"}
CATATAN = ("Analisa yang dicetak lampiran tetapi tidak dimuat pustaka, dengan judul, alasan dan halaman cetaknya "
           "(dari tinjauan-pustaka-*.csv); pencarian menyebutnya \"tidak disajikan\" agar dihargai sebagai analisa "
           "sendiri. Dibangun oleh inti/alat/susun_tak_disajikan.py.")
AWALAN_KEPUTUSAN_CK = re.compile(r"^ditinggalkan:\s*")
# A reason that ends citing its own circular and page: the message cites them once.
KUTIPAN_AKHIR = re.compile(r"\s*\(" + re.escape(SURAT) + r"[^()]*\)$")


def rapikan(t):
    return re.sub(r"\s+", " ", t or "").strip()


def tinjauan(ed):
    with open(DATA / f"tinjauan-pustaka-{ed}.csv", encoding="utf-8", newline="") as f:
        return list(csv.DictReader(f))


def judul_sda():
    sys.path.insert(0, str(ALAT))
    from sda_baca import baca_sumber, bersihkan_nama
    judul = {}
    for r in baca_sumber():
        judul.setdefault(r["code"], rapikan(bersihkan_nama(r["name"])))
    return judul


# The road review file leaves a few pages empty ("None"); the transcription
# record of the code gives the page where it has one.
halaman_bm = {}


def judul_bm():
    folder = SUMBER / "ahsp-bm-2026"
    judul = {}
    for nama, kunci_kode, kunci_judul in (("lampiran-v-komponen.jsonl", "kode", "uraian"),
                                          ("lampiran-v-harga.jsonl", "std", "name")):
        with open(folder / nama, encoding="utf-8") as f:
            for t in f:
                if t.strip():
                    r = json.loads(t)
                    if r.get(kunci_kode) and r.get(kunci_judul):
                        judul.setdefault(r[kunci_kode], rapikan(r[kunci_judul]))
                        halaman_bm.setdefault(r[kunci_kode], r.get("page"))
    return judul


def judul_ck():
    """The heading each printed table carries."""
    import baca_lampiran_vi_2026 as b
    halaman = b.baca_halaman()
    return {kode: e["judul"] for kode, e in b.baca_analisa(halaman, b.baca_daftar(halaman)).items()}


def tertinggal(ed):
    """(code, page, reason) of each left-out analysis of the review file."""
    for r in tinjauan(ed):
        if not r["kode"]:
            continue
        if ed == "sda" and r["keputusan"] == "tidak masuk":
            yield r["kode"], r["halaman"], r["alasan"]
        elif ed == "bm" and r["status"] == "ditinggalkan":
            yield r["kode"], r["halaman"], r["alasan"]
        elif ed == "ck" and r["dimuat"] == "tidak":
            yield r["kode"], r["halaman"], AWALAN_KEPUTUSAN_CK.sub("", r["keputusan"])


def halaman(ed, kode, hlm):
    """The printed page, or None where neither the review file nor the record gives one."""
    if hlm.isdigit():
        return int(hlm)
    return halaman_bm.get(kode) if ed == "bm" else None


def teks_dokumen():
    judul = {"ck": judul_ck(), "bm": judul_bm(), "sda": judul_sda()}
    bagian = []
    for ed in ("ck", "bm", "sda"):
        baris = [json.dumps([kode, judul[ed].get(kode, ""), KUTIPAN_AKHIR.sub("", rapikan(alasan)),
                             halaman(ed, kode, hlm)], ensure_ascii=False)
                 for kode, hlm, alasan in tertinggal(ed)]
        bagian.append(json.dumps(ed) + ':{"sumber":' + json.dumps(SURAT + " " + LAMPIRAN[ed], ensure_ascii=False)
                      + ',"analisa":[\n' + ",\n".join(baris) + "]}")
    teks = '{"catatan":' + json.dumps(CATATAN, ensure_ascii=False) + ",\n" + ",\n".join(bagian) + "}\n"
    json.loads(teks)
    return {BERKAS: teks}


def main():
    args = sys.argv[1:]
    folder = [SUMBER / "ahsp-ck-2026", SUMBER / "ahsp-bm-2026", SUMBER / "ahsp-sda-2026"]
    if not all(f.exists() for f in folder):
        print("dilewati: folder sumber di ../shared/data tidak lengkap")
        return LEWATI if "--periksa" in args else 1
    return periksa_atau_tulis(teks_dokumen(), args, DATA, "susun_tak_disajikan.py")


if __name__ == "__main__":
    sys.exit(main())
