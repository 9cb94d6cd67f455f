#!/usr/bin/env python3
"""Keeps the building-works library and the "CK." analyses of the
water-resources library on one basis: for each pair below the "CK." analysis
(newer AHSP Cipta Karya lineage) is authored and the building-works row is
written from it, with its note saying so.

    python3 inti/alat/selaraskan_ck_sda.py [--periksa]

Only coefficients change; codes, descriptions and component order stay, so
the documents keep one analysis per line and the diff stays readable. With
--periksa nothing is written and the exit status says whether the documents
already agree.
"""
import json
import pathlib
import sys

DATA = pathlib.Path(__file__).resolve().parent.parent / "data"
CK = DATA / "pustaka-ck.json"
SDA = DATA / "pustaka-sda.json"

# building-works code -> water-resources "CK." code of the same work
PASANGAN = {
    "1.2.1.1.1": "CK.1.2.1.1.1",
    "1.2.1.1.2": "CK.1.2.1.1.4",
    "1.2.1.1.3": "CK.1.2.1.1.6",
    "1.3.1.1": "CK.1.3.1.1",
    "1.3.1.2": "CK.1.3.1.2",
    "1.3.1.3": "CK.1.3.2.2",
    "1.3.2.1": "CK.1.3.2.1",
}

# water-resources resource code -> building-works resource code; labour codes
# are the same in both libraries.
SUMBER_DAYA = {"M.05.e.3": "M.7", "M.07.2": "M.11"}

PENANDA = "selaras dengan "


def muat(path):
    teks = path.read_text(encoding="utf-8")
    return teks.split("\n"), json.loads(teks)


def cari_baris(baris, kode):
    awal = "[" + json.dumps(kode, ensure_ascii=False) + ","
    hits = [i for i, b in enumerate(baris) if b.startswith(awal)]
    if len(hits) != 1:
        sys.exit(f"{kode}: {len(hits)} baris")
    return hits[0]


def urai_baris(teks):
    """The analysis row of one document line and what follows it on the line."""
    isi = teks.rstrip()
    row, akhir = json.JSONDecoder().raw_decode(isi)
    return row, isi[akhir:]


def komponen_ck(row_sda, sd_sda, sd_ck):
    hasil = []
    for k in row_sda[5]:
        kode = sd_sda[k[0]][0]
        kode_ck = SUMBER_DAYA.get(kode, kode)
        if kode_ck not in sd_ck:
            sys.exit(f"{row_sda[0]}: sumber daya {kode} tidak ada padanannya di pustaka CK")
        hasil.append((sd_ck.index(kode_ck), k[1]))
    return hasil


def catatan_baru(kode_sda, catatan_sda):
    # The coefficients now come from the other row, so does its source.
    return f"{PENANDA}{kode_sda} pustaka SDA: {catatan_sda}"


def main():
    periksa = "--periksa" in sys.argv[1:]
    baris_ck, ck = muat(CK)
    _, sda = muat(SDA)
    sd_ck = [r[0] for r in ck["sd"]]
    sd_sda = sda["sd"]
    per_kode_sda = {r[0]: r for r in sda["ahsp"]}
    beda = 0
    for kode_ck, kode_sda in PASANGAN.items():
        row_sda = per_kode_sda[kode_sda]
        i = cari_baris(baris_ck, kode_ck)
        row, ekor = urai_baris(baris_ck[i])
        komp = [list(k) for k in komponen_ck(row_sda, sd_sda, sd_ck)]
        baru = list(row)
        baru[5] = komp
        baru[4] = catatan_baru(kode_sda, row_sda[4])
        if baru != row:
            beda += 1
            baris_ck[i] = json.dumps(baru, ensure_ascii=False, separators=(",", ":")) + ekor
    if periksa:
        print(f"{beda} analisa belum selaras")
        return 1 if beda else 0
    teks = "\n".join(baris_ck)
    json.loads(teks)
    CK.write_text(teks, encoding="utf-8")
    print(f"{beda} analisa ditulis ulang")
    return 0


if __name__ == "__main__":
    sys.exit(main())
