#!/usr/bin/env python3
"""Keeps the building-works library and the "CK." analyses of the
water-resources library on one basis: for each pair below the "CK." analysis
(newer AHSP Cipta Karya lineage) is authored and the building-works row is
written from it, with its note saying so.

    python3 inti/alat/selaraskan_ck_sda.py [--periksa]

A pair whose building-works row exists only has its coefficients and note
rewritten (code, description and component order stay); a missing row is
added in code order with the water-resources description, and a resource it
needs that the building-works list lacks is appended to that list. The
documents keep one analysis per line, so the diff stays readable. With
--periksa nothing is written and the exit status says whether the documents
already agree.
"""
import json
import pathlib
import re
import sys

DATA = pathlib.Path(__file__).resolve().parent.parent / "data"
CK = DATA / "pustaka-ck.json"
SDA = DATA / "pustaka-sda.json"

# building-works code -> water-resources "CK." code of the same work. A code
# missing from the building-works library is added, in division DIVISI of its
# first digit, with the water-resources description; the code is the source's
# item number unless the older SNI rows already use that number for other work.
PASANGAN = {
    "1.1.3.2": "CK.1.1.3.2",
    "1.1.3.3": "CK.1.1.3.3",
    "1.1.3.4": "CK.1.1.3.4",
    "1.1.3.5": "CK.1.1.3.5",
    "1.1.3.8": "CK.1.1.3.8",
    "1.1.3.9": "CK.1.1.3.9",
    "1.1.3.10": "CK.1.1.3.10",
    "1.1.3.11": "CK.1.1.3.11",
    "1.1.3.12": "CK.1.1.3.12",
    "1.1.3.13": "CK.1.1.3.13",
    "1.1.3.14": "CK.1.1.3.14",
    "1.2.1.1.1": "CK.1.2.1.1.1",
    "1.2.1.1.2": "CK.1.2.1.1.4",
    "1.2.1.1.3": "CK.1.2.1.1.6",
    "1.2.1.1.5": "CK.1.2.1.1.5",
    "1.2.1.1.7": "CK.1.2.1.1.7",
    "1.2.1.1.8": "CK.1.2.1.1.8",
    "1.2.1.1.9": "CK.1.2.1.1.2",
    "1.2.1.1.10": "CK.1.2.1.1.3",
    "1.2.2.1.1": "CK.1.2.2.1.1",
    "1.2.2.1.2": "CK.1.2.2.1.2",
    "1.2.2.1.3": "CK.1.2.2.1.3",
    "1.2.2.1.4": "CK.1.2.2.1.4",
    "1.3.1.1": "CK.1.3.1.1",
    "1.3.1.2": "CK.1.3.1.2",
    "1.3.1.3": "CK.1.3.2.2",
    "1.3.1.4": "CK.1.3.1.4",
    "1.3.1.5": "CK.1.3.1.3",
    "1.3.1.6": "CK.1.3.1.6",
    "1.3.1.7": "CK.1.3.1.5",
    "1.3.2.1": "CK.1.3.2.1",
    "1.3.3.3": "CK.1.3.3.3",
    "1.2.1.2.2": "CK.1.2.1.2.2",
    "1.2.1.2.3": "CK.1.2.1.2.3",
    "1.2.1.2.4": "CK.1.2.1.2.4",
    "1.2.1.2.5": "CK.1.2.1.2.1",
    "1.4.1.1": "CK.1.4.1.1",
    "1.4.1.5": "CK.1.4.1.5",
    "1.4.1.6": "CK.1.4.1.6",
    "1.4.1.7": "CK.1.4.1.7",
    "1.4.1.8": "CK.1.4.1.8",
    "1.4.1.9": "CK.1.4.1.9",
    "1.4.1.10": "CK.1.4.1.10",
    "1.4.1.11": "CK.1.4.1.11",
    "1.4.1.12": "CK.1.4.1.12",
    "1.6.1": "CK.1.6.1",
    "1.6.15": "CK.1.6.15",
    "1.6.16": "CK.1.6.16",
    "1.6.17": "CK.1.6.17",
    "1.6.18": "CK.1.6.18",
    "1.6.19": "CK.1.6.19",
    "1.6.20": "CK.1.6.9",
    "1.6.21": "CK.1.6.14",
    "1.6.22": "CK.1.6.5",
    "1.6.23": "CK.1.6.6",
    "2.2.1.1.1": "CK.2.2.1.1.1",
    "2.2.1.1.2": "CK.2.2.1.1.1",
    "2.2.1.1.3": "CK.2.2.1.1.3",
    "2.2.1.1.9": "CK.2.2.1.1.2",
    "2.2.1.1.10": "CK.2.2.1.1.4",
    "2.2.1.1.7": "CK.2.2.1.1.7",
    "2.2.1.1.8": "CK.2.2.1.1.8",
    "2.2.1.2.1": "CK.2.2.1.2.1",
    "2.2.1.2.2": "CK.2.2.1.2.2",
    "2.2.1.4.15": "CK.2.2.1.4.2",
    "2.2.1.4.16": "CK.2.2.1.4.3",
    "2.2.1.4.17": "CK.2.2.1.4.4",
    "2.2.1.4.18": "CK.2.2.1.4.5",
    "2.2.1.4.19": "CK.2.2.1.4.6",
    "2.2.1.5.9": "CK.2.2.1.5.1",
    "2.2.1.5.10": "CK.2.2.1.5.2",
    "2.2.1.5.11": "CK.2.2.1.5.3",
    "2.2.1.5.12": "CK.2.2.1.5.4",
}

# Division of an added row, by the first digit of its code.
DIVISI = {"1": 0, "2": 1}

# water-resources resource code -> building-works resource code and the
# factor its coefficient is multiplied by (equipment the source counts in days
# is counted in hours here, seven working hours a day); labour codes are the
# same in both libraries.
JAM_KERJA_PER_HARI = 7
SUMBER_DAYA = {
    "M.05.e.3": ("M.7", 1),
    "M.07.2": ("M.11", 1),
    "M.08.a.3": ("M.12", 1),
    "M.04.c.3": ("M.9", 1),
    "M.23": ("M.1", 1),
    "M.05.a.3": ("M.4", 1),
    "M.04.d.3": ("M.8", 1),
    "M.02.a.3": ("M.14", 1),
    "CK.M.01": ("M.27", 1),
    "CK.M.02": ("M.27", 1),
    "M.08.b.3": ("M.185", 1),
    "CK.M.03": ("M.29", 1),
    "CK.M.04": ("M.183", 1),
    "CK.M.05": ("M.184", 1),
    "E.09.a": ("E.13", 1),
    "E.29.c": ("E.01", JAM_KERJA_PER_HARI),
    "E.19.b": ("E.14", JAM_KERJA_PER_HARI),
    "E.54.c": ("E.15", JAM_KERJA_PER_HARI),
    "CK.E.01": ("E.16", JAM_KERJA_PER_HARI),
    "CK.E.02": ("E.17", JAM_KERJA_PER_HARI),
}

# Where one building-works row takes another bar grade than its source row.
SUMBER_DAYA_PASANGAN = {"2.2.1.1.2": {"CK.M.01": ("M.28", 1)}}

# Building-works resources that only the derived rows use; appended to the
# end of the list so the positions already in use stay.
SUMBER_DAYA_BARU = [
    ["E.13", "Chainsaw 20\"; 5,5 HP", "jam"],
    ["M.183", "Waterstop PVC lebar 150 mm", "m"],
    ["M.184", "Waterstop PVC lebar 200 mm", "m"],
    ["E.14", "Jack hammer drill 2,5 kW dengan genset 5 kW", "jam"],
    ["E.15", "Double drum roller 550 kg (VRR; W 0,6 m; D 0,425 m; 15 HP)", "jam"],
    ["E.16", "Cutter baja tulangan (bar cutter)", "jam"],
    ["E.17", "Bender baja tulangan (bar bender)", "jam"],
    ["M.185", "Tanah liat (lempung) non organik", "m3"],
]

SATUAN = {"m'": "m"}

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


def komponen_ck(kode_ck, row_sda, sd_sda, sd_ck):
    padanan = {**SUMBER_DAYA, **SUMBER_DAYA_PASANGAN.get(kode_ck, {})}
    hasil = []
    for k in row_sda[5]:
        kode = sd_sda[k[0]][0]
        kode_padanan, faktor = padanan.get(kode, (kode, 1))
        if kode_padanan not in sd_ck:
            sys.exit(f"{row_sda[0]}: sumber daya {kode} tidak ada padanannya di pustaka CK")
        hasil.append([sd_ck.index(kode_padanan), round(k[1] * faktor, 6)] + k[2:])
    return hasil


def kunci_alami(kode):
    return [int(b) if b.isdigit() else b for b in kode.split(".")]


def catatan_baru(kode_sda, catatan_sda, kode_ck_dari_sda):
    # The coefficients now come from the other row, so does its source; a twin
    # the source names is named by its code in this library.
    catatan = re.sub(r"sama dengan (CK\.[0-9.]*[0-9])",
                     lambda m: "sama dengan " + kode_ck_dari_sda.get(m.group(1), m.group(1)), catatan_sda)
    return f"{PENANDA}{kode_sda} pustaka SDA: {catatan}"


def tambah_sumber_daya(baris, ck):
    """Appends the missing derived-only resources after the last one."""
    ada = {r[0] for r in ck["sd"]}
    akhir = baris.index("],", baris.index('"sd":['))
    for r in SUMBER_DAYA_BARU:
        if r[0] in ada:
            continue
        baris[akhir - 1] += ","
        baris.insert(akhir, json.dumps(r, ensure_ascii=False, separators=(",", ":")))
        akhir += 1
        ck["sd"].append(r)


def sisipkan(baris, row):
    """Puts a new analysis line before the first one with a later code."""
    awal = baris.index('"ahsp":[') + 1
    kunci = kunci_alami(row[0])
    i = awal
    while i < len(baris) and baris[i].startswith("["):
        if kunci_alami(urai_baris(baris[i])[0][0]) > kunci:
            break
        i += 1
    baris.insert(i, json.dumps(row, ensure_ascii=False, separators=(",", ":")) + ",")


def main():
    periksa = "--periksa" in sys.argv[1:]
    baris_ck, ck = muat(CK)
    _, sda = muat(SDA)
    tambah_sumber_daya(baris_ck, ck)
    sd_ck = [r[0] for r in ck["sd"]]
    sd_sda = sda["sd"]
    per_kode_sda = {r[0]: r for r in sda["ahsp"]}
    ada_ck = {r[0] for r in ck["ahsp"]}
    kode_ck_dari_sda = {}
    for kode_ck, kode_sda in PASANGAN.items():
        kode_ck_dari_sda.setdefault(kode_sda, kode_ck)
    beda = 0
    for kode_ck, kode_sda in PASANGAN.items():
        row_sda = per_kode_sda[kode_sda]
        komp = komponen_ck(kode_ck, row_sda, sd_sda, sd_ck)
        catatan = catatan_baru(kode_sda, row_sda[4], kode_ck_dari_sda)
        if kode_ck not in ada_ck:
            beda += 1
            satuan = SATUAN.get(row_sda[2], row_sda[2])
            sisipkan(baris_ck, [kode_ck, row_sda[1], satuan, DIVISI[kode_ck[0]], catatan, komp, 0, 0])
            continue
        i = cari_baris(baris_ck, kode_ck)
        row, ekor = urai_baris(baris_ck[i])
        baru = list(row)
        baru[5] = komp
        baru[4] = catatan
        if baru != row:
            beda += 1
            baris_ck[i] = json.dumps(baru, ensure_ascii=False, separators=(",", ":")) + ekor
    if periksa:
        print(f"{beda} analisa belum selaras")
        return 1 if beda else 0
    teks = "\n".join(baris_ck)
    json.loads(teks)
    CK.write_text(teks, encoding="utf-8")
    print(f"{beda} analisa ditulis ulang atau ditambahkan")
    return 0


if __name__ == "__main__":
    sys.exit(main())
