#!/usr/bin/env python3
"""Builds the building-works library (pustaka-ck.json) and the "CK." analyses
of the water-resources library from Annex VI of circular 182/SE/Dk/2025, read
from two independent transcriptions kept beside the repository in
../shared/data/ahsp-ck-2025/ (never copied into it):

- the CSV pair (items and components), taken as the primary text;
- the xlsx, used to confirm each coefficient. A value with the CSV's digits but no decimal
  point is the xlsx's lost separator and counts as agreement; any other difference,
  and every row the CSV transcriber flagged, keeps the CSV value and is listed
  in tinjauan-pustaka-ck.csv with both values; where the two list a different
  number of lines, every line is listed with both. Where the xlsx has the
  whole analysis and the CSV lost lines, the xlsx's lines are taken, noted.
  With --periksa the review file is also read against a comparison of the
  library with the xlsx: a departure without both values fails.

    python3 inti/alat/bangun_pustaka_ck.py [--keluar DIR | --periksa]

The "tidak_diisi" list of acuan-ck.json (resources no reference row prices,
each with its reason) is written too; the rest of that document is not
touched. Resources no analysis lists are dropped.

Resource codes are stable: a resource already in the committed library keeps
its code (found through the same analysis's committed row, a fixed alias or
its name), a new one takes the next free number. With --keluar the documents
are written to DIR instead of inti/data; with --periksa nothing is written
and the exit status says whether the committed files are byte for byte what
the sources give, or exits with 77 (skipped) and says so when the sources
are not there.
"""
import csv
import io
import json
import math
import pathlib
import re
import sys
import xml.etree.ElementTree as ET
import zipfile

import baca_lampiran_vi_2026 as lampiran
from dokumen_data import periksa_atau_tulis

ALAT = pathlib.Path(__file__).resolve().parent
DATA = ALAT.parent / "data"
SUMBER = ALAT.parents[2] / "shared" / "data" / "ahsp-ck-2025"
DILEWATI = 77  # the exit status ctest reads as a skipped test

VERSI = "SE182-2025-r1"
KUTIPAN = "SE Dirjen Bina Konstruksi 182/SE/Dk/2025 Lampiran VI, hlm. "
PENANDA_LAMA = "pekerjaan ini tidak ada di Lampiran VI SE 182/SE/Dk/2025, analisa lama dipertahankan"

DIVISI = [
    "Divisi 1 Persiapan Lapangan",
    "Divisi 2 Pekerjaan Struktur",
    "Divisi 3 Pekerjaan Arsitektur",
    "Divisi 4 Pekerjaan Lansekap",
    "Divisi 5 Pekerjaan Mekanikal dan Elektrikal",
    "Divisi 6 Pekerjaan Plambing",
    "Divisi 7 Jalan pada Permukiman",
    "Divisi 8 Saluran Drainase Lingkungan",
    "Divisi 9 Jaringan Pipa di Luar Gedung",
    "Divisi 10 Sistem Struktur RISHA",
    "Divisi 11 Pekerjaan Lain di Luar Lampiran VI",
]

# Units the CSV prints wrongly (a word of the description taken for the unit,
# or none at all) where the description itself says what one unit is.
SATUAN_BUTIR = {
    **{f"1.1.3.{i}": "buah" for i in range(8, 18)},  # 1 tunggul
    **{f"2.2.2.4.{i}": "m" for i in range(1, 20)},  # per m'
    **{f"2.2.2.5.{i}": "m" for i in range(1, 5)},
    "2.6.2.2": "m",
    "3.16.1.1": "buah",  # one logo
    "3.16.1.2": "buah",
    "2.2.1.2.1": "m",  # the xlsx prints "1 m3" of a waterstop laid by the metre, as 2.2.1.2.2 beside it
    "1.1.4.5": "buah",  # one survey peg
    "1.1.4.6": "buah",
    **{f"4.1.1.{i}": "pohon" for i in range(3, 18, 2)},  # one tree in its polybag
    **{f"4.1.1.{i}": "pohon" for i in (19, 21, 23, 25, 27, 29, 31, 33, 35)},
    **{f"4.1.1.{i}": "pohon" for i in (37, 39, 41)},
}
SEBAB_SATUAN = {k: "satuan tidak tercetak jelas; uraian menyebut satu satuan pekerjaan" for k in SATUAN_BUTIR}
SEBAB_SATUAN["2.2.1.2.1"] = "xlsx mencetak 1 m3 untuk waterstop yang dipasang per meter, seperti 2.2.1.2.2"
SATUAN_SAMA = {"m'": "m", "m’": "m", "Ha": "ha"}
# A material or tool counted per piece is a "buah", whether the annex prints
# "unit" or "buah": reference prices are kept per buah.
SATUAN_SD = {**SATUAN_SAMA, "unit": "buah", "Unit": "buah"}

# Materials and equipment of the annex that are the same thing as a resource
# the library already lists: (lower-case name, unit) -> code.
ALIAS = {
    ("semen portland", "kg"): "M.1",
    ("semen portland (pc)", "kg"): "M.1",
    ("semen portland (pc) 50 kg", "kg"): "M.1",
    ("pasir beton", "kg"): "M.4",
    ("pasir beton", "m3"): "M.5",
    ("pasir pasang", "m3"): "M.6",
    ("pasir urug", "m3"): "M.7",
    ("urukan pasir uruk", "m3"): "M.7",
    ("kerikil", "kg"): "M.8",
    ("kerikil", "m3"): "M.9",
    ("agregat kasar", "kg"): "M.8",
    ("kr (maksimum 30 mm)", "kg"): "M.8",
    ("batu belah", "m3"): "M.10",
    ("batu belah 15/20 cm", "m3"): "M.10",
    ("batu uk. 12-25 cm", "m3"): "M.10",
    ("sirtu", "m3"): "M.11",
    ("tanah urug", "m3"): "M.12",
    ("air", "liter"): "M.14",
    ("air bersih", "liter"): "M.14",
    ("minyak bekisting", "liter"): "M.22",
    ("kawat beton", "kg"): "M.29",
    ("kawat tali beton", "kg"): "M.29",
    ("kawat las", "kg"): "M.33",
    ("lem kayu", "kg"): "M.25",
    ("pvc waterstop lebar 150 mm", "m"): "M.183",
    ("pvc waterstop lebar 200 mm", "m"): "M.184",
}

# Labour of the annex by its code: (resource code, resource name). Work paid
# per hour (OJ) has its own resources; the printed name travels with the
# component.
TENAGA = {
    ("L.01", "OH"): "L.01", ("L.02", "OH"): "L.02", ("L.03", "OH"): "L.03", ("L.04", "OH"): "L.04",
    ("L.05", "OH"): "L.05", ("L.06", "OH"): "L.06", ("L.07", "OH"): "L.07",
}
TENAGA_BARU = [
    ["L.11", "Tenaga ahli muda", "OH"],
    ["L.12", "Tenaga ahli pratama", "OH"],
    ["L.13", "Pekerja", "OJ"],
    ["L.14", "Tukang", "OJ"],
    ["L.15", "Kepala tukang", "OJ"],
    ["L.16", "Mandor", "OJ"],
]
KODE_TENAGA_OJ = {"L.01": "L.13", "L.02": "L.14", "L.03": "L.15", "L.04": "L.16"}


# Printed labour names by how they begin (blanks dropped), the longer first:
# "kepalatukang" before "tukang", "pembantujuruukur" before "juruukur".
AWALAN_TENAGA = [("pekerja", "L.01"), ("kepalatukang", "L.03"), ("tukang", "L.02"), ("mandor", "L.04"),
                 ("pembantujuruukur", "L.06"), ("juruukur", "L.05")]
# Other labour by a word anywhere in the name.
KATA_TENAGA = [("operator", "L.07"), ("ahlimuda", "L.11"), ("ahlipratama", "L.12"), ("kepalatukang", "L.03")]


def kode_tenaga_dari_nama(nama):
    """The labour class of a printed name whose code the CSV lost."""
    n = nama.lower().replace(" ", "")
    for awalan, kode in AWALAN_TENAGA:
        if n.startswith(awalan):
            return kode
    for kata, kode in KATA_TENAGA:
        if kata in n:
            return kode
    return None


# --- reading -------------------------------------------------------------

def baca_csv(nama):
    with open(SUMBER / nama, encoding="utf-8", newline="") as f:
        return list(csv.DictReader(f))


NS = "{http://schemas.openxmlformats.org/spreadsheetml/2006/main}"


def baca_xlsx(nama):
    """Rows of the first sheet as dicts keyed by the header row."""
    with zipfile.ZipFile(SUMBER / nama) as z:
        teks = [''.join(t.text or '' for t in si.iter(NS + "t"))
                for si in ET.fromstring(z.read("xl/sharedStrings.xml")).findall(NS + "si")]
        lembar = ET.fromstring(z.read("xl/worksheets/sheet1.xml"))
    baris = []
    for r in lembar.iter(NS + "row"):
        sel = {}
        for c in r.findall(NS + "c"):
            kolom = re.match(r"[A-Z]+", c.get("r")).group()
            v = c.find(NS + "v")
            if v is not None:
                sel[kolom] = teks[int(v.text)] if c.get("t") == "s" else v.text
        baris.append(sel)
    kepala = baris[0]
    return [{kepala[k]: v for k, v in b.items() if k in kepala} for b in baris[1:]]


# --- repairing the CSV's merged lines ---------------------------------------

ANGKA = r"(\d+(?:[.,]\d+)?)"


def angka(t):
    return float(t.replace(",", "."))


# Two labour lines the CSV merged into one: the second role (this row's code
# and coefficient) follows the first role's printed coefficient.
# A printed coefficient stands on its own: never the "02" of a code "L.02".
KOEF = r"(?<![\w.])(?P<koef>\d+(?:[.,]\d+)?)"
GABUNG_TENAGA_AKHIR = re.compile(r"^(?P<a>.*?)\s*" + KOEF + r"\s+(?:L\.\d+\s+)?OH\s+(?P<b>.*?)\s*(?P<peran>Kepala\s*Tukang|Mandor)$")
GABUNG_TENAGA_SELA = re.compile(r"^(?P<a>.*?)\s+(?:L\.\d+\s+)?OH\s+(?P<b>.*?)\s+" + KOEF + r"\s+(?:\d+\s+)?(?P<peran>Kepala\s*Tukang|Mandor)$")
# The coefficient inside the first role's name, its code after it.
GABUNG_TENAGA_DEPAN = re.compile(r"^(?P<a>.*?)\s+" + KOEF + r"\s+(?P<b>.*?)\s+(?:L\.\d+\s+)?OH\s+(?P<peran>Kepala\s*Tukang|Mandor)$")
# A skilled hand with its own coefficient and code, then the expert whose
# code and coefficient the row carries.
GABUNG_TENAGA_AHLI = re.compile(r"^(?P<a>.*?)\s+" + KOEF + r"\s+L\.\d+[a-z]?\s+OH\s+(?P<b>.*?)\s+(?P<peran>Tenaga\s+Ahli\s+(?:Muda|Pratama))$")
# The first role (this row's code and coefficient), then a numbered foreman line.
GABUNG_TENAGA_MANDOR = re.compile(r"^(?P<a>.*?)\s+\d+\s+Mandor\s+L\.04\s+OH\s+" + ANGKA + r"$")
MEDIA_TANAM = re.compile(r"^Media Tanam a tanah subur : 75 % b pupuk organik : 20 % m3 " + ANGKA
                         + r" c pasir pasang : 5 % m3 " + ANGKA + r"$")
MEDIA_TANAM_2 = re.compile(r"^Media Tanam a tanah subur \(90%\) b pasir pasang \(10%\) m3 " + ANGKA + r"$")
STEGER = re.compile(r"^Steger a (?P<bambu>bambu\* dia\. [\d-]+ cm) (?:b )?(?P<tali>tali(?: ijuk)?/pengikat)(?: b)? (?:sejenisnya )?m' "
                    + ANGKA + r"(?: sejenisnya)?$")
RUSAK = re.compile(r"(?:^|\s)(?:m3|m2|m'|m’|kg|buah|[Jj]sm|[Jj]am|hari|OH|OJ)\s+\d+[.,]\d+(?:\s|$)|^\d*\s*Liter$")


def rapikan(t):
    return re.sub(r"\s+", " ", t).strip()


def pecah_komponen(k):
    """One CSV component as one or more printed components:
    (jenis, labour code, name, unit, coefficient, note or None)."""
    nama, jenis, kode, satuan = k["nama_komponen"].strip(), k["jenis"], k["kode_komponen"], k["satuan"].strip()
    koef = float(k["koefisien"])
    if jenis == "tenaga_kerja" and re.search(r"\d", nama.replace("L.0", "").replace("L.1", "")):
        m = GABUNG_TENAGA_AHLI.match(nama)
        if m:
            a, peran = rapikan(m.group("a") + " " + m.group("b")), rapikan(m.group("peran"))
            return [("tenaga_kerja", kode_tenaga_dari_nama(a), a, satuan, angka(m.group("koef")),
                     "dua baris tenaga digabung transkripsi"),
                    ("tenaga_kerja", kode_tenaga_dari_nama(peran), peran, satuan, koef, None)]
        m = GABUNG_TENAGA_MANDOR.match(nama)
        if m:
            a = rapikan(m.group("a"))
            return [("tenaga_kerja", kode_tenaga_dari_nama(a), a, satuan, koef, None),
                    ("tenaga_kerja", "L.04", "Mandor", satuan, angka(m.group(2)), "baris mandor digabung transkripsi")]
        for pola in (GABUNG_TENAGA_AKHIR, GABUNG_TENAGA_SELA, GABUNG_TENAGA_DEPAN):
            m = pola.match(nama)
            if m:
                a = rapikan(m.group("a") + " " + m.group("b")).replace("/ ", "/").replace(" /", "/")
                peran = "Kepala Tukang" if "epala" in m.group("peran") else "Mandor"
                return [("tenaga_kerja", "L.02", a, satuan, angka(m.group("koef")),
                         "dua baris tenaga digabung transkripsi"),
                        ("tenaga_kerja", kode_tenaga_dari_nama(peran), peran, satuan, koef, None)]
    m = MEDIA_TANAM.match(nama)
    if m:
        return [("bahan", "", "Tanah subur (media tanam 75%)", satuan, koef, "media tanam dipecah per bahan"),
                ("bahan", "", "Pupuk organik (media tanam 20%)", "m3", angka(m.group(1)), None),
                ("bahan", "", "Pasir pasang (media tanam 5%)", "m3", angka(m.group(2)), None)]
    m = MEDIA_TANAM_2.match(nama)
    if m:
        return [("bahan", "", "Tanah subur (media tanam 90%)", satuan, koef, "media tanam dipecah per bahan"),
                ("bahan", "", "Pasir pasang (media tanam 10%)", "m3", angka(m.group(1)), None)]
    m = STEGER.match(nama)
    if m:
        return [("bahan", "", "Steger " + m.group("bambu").replace("*", ""), satuan, koef, "steger dipecah per bahan"),
                ("bahan", "", m.group("tali").capitalize() + " steger", "m", angka(m.group(3)), None)]
    # An equipment code of another annex caught inside the name.
    nama = rapikan(re.sub(r"\s[A-Z]\.\d+\.[a-z]\b", " ", nama))
    return [(jenis, kode, nama, satuan, koef, None)]


FOOTNOTE = re.compile(r"\s*\*+\)\s*")


def kedalaman(nama):
    """Parentheses left open at the end of the name, or -1 when one closes
    before it opens."""
    d = 0
    for c in nama:
        d += (c == "(") - (c == ")")
        if d < 0:
            return -1
    return d


def seimbang(nama):
    return kedalaman(nama) == 0


def rapikan_nama(komponen, xlsx, tinjauan, hal):
    """Component names as printed: footnote marks dropped, the tail of a
    name the CSV moved to the next line ("(Batang" / "Pengaku) Baja ...")
    put back, and a name still broken taken from the xlsx where it lists the
    same component with the same coefficient."""
    komponen = [dict(k, nama_komponen=rapikan(FOOTNOTE.sub(" ", k["nama_komponen"]))) for k in komponen]
    for a, b in zip(komponen, komponen[1:]):
        m = re.match(r"^([^()]*\))\s*(.*)$", b["nama_komponen"])
        if kedalaman(a["nama_komponen"]) > 0 and m:
            a["nama_komponen"] = rapikan(a["nama_komponen"] + " " + m.group(1))
            b["nama_komponen"] = m.group(2)
    for i, k in enumerate(komponen):
        if seimbang(k["nama_komponen"]) and k["nama_komponen"]:
            continue
        if xlsx and len(xlsx) == len(komponen) and sama(float(k["koefisien"]), float(xlsx[i]["koefisien"])) \
                and seimbang(xlsx[i]["item"]):
            nama = rapikan(FOOTNOTE.sub(" ", xlsx[i]["item"]))
            tinjauan.append([k["item_id"], hal, i + 1, nama, k["satuan"], k["koefisien"], xlsx[i]["koefisien"],
                             "diperbaiki: nama komponen dari xlsx, nama CSV terpotong: " + k["nama_komponen"]])
            k["nama_komponen"] = nama
    return komponen


BAHAN_CURAH = re.compile(r"kerikil|pasir|semen|split|batu pecah", re.I)


def perbaiki_ribuan(komponen, xlsx, satuan_butir, tinjauan, hal):
    """Aggregate per m3 printed with a thousands dot (1.009 kg of gravel) that
    the CSV read as a decimal point; the xlsx keeps the whole number."""
    if satuan_butir != "m3" or not xlsx or len(xlsx) != len(komponen):
        return komponen
    hasil = []
    for k, x in zip(komponen, xlsx):
        nilai, nilai_x = float(k["koefisien"]), float(x["koefisien"])
        if k["satuan"] == "kg" and BAHAN_CURAH.search(k["nama_komponen"]) and nilai < 10 and sama(nilai * 1000, nilai_x):
            tinjauan.append([k["item_id"], hal, k["urutan"], k["nama_komponen"], k["satuan"], k["koefisien"], x["koefisien"],
                             "diperbaiki: CSV membaca titik ribuan sebagai titik desimal; nilai xlsx dipakai"])
            k = dict(k, koefisien=repr(nilai_x))
        hasil.append(k)
    return hasil


# --- names and whole rows from the xlsx --------------------------------------

# Media and stake lines the xlsx prints one per line, named as the CSV's split
# lines are so that both reach the same resources.
MEDIA_XLSX = re.compile(r"^(tanah subur|pupuk organik|pasir pasang)\s*(?::\s*|\()(\d+)\s*%\)?$", re.I)
BAMBU_XLSX = re.compile(r"^bambu\*?\s+dia\.", re.I)
TALI_XLSX = re.compile(r"^(tali(?: ijuk)?/pengikat)(?: sejenisnya)?$", re.I)


def nama_xlsx(t):
    """An xlsx name as printed: its UTF-8 read back where it was stored as
    cp1252 ("â‰¥" for "≥"), blanks and footnote marks tidied."""
    try:
        t = t.encode("cp1252").decode("utf-8")
    except (UnicodeEncodeError, UnicodeDecodeError):
        pass
    t = rapikan(FOOTNOTE.sub(" ", t)).replace("*", "")
    m = MEDIA_XLSX.match(t)
    if m:
        return f"{m.group(1).capitalize()} (media tanam {m.group(2)}%)"
    if BAMBU_XLSX.match(t):
        return "Steger " + t
    m = TALI_XLSX.match(t)
    if m:
        return m.group(1).capitalize() + " steger"
    return t


def koef_setuju(a, b):
    return sama(a, b) or titik_hilang(a, b)


def terpotong(nama, nama_x):
    """A CSV name that is the tail of the xlsx's (the plant's name cut off
    before "di Polybag"), its head ("Sewa excavator type"), one beginning with
    the previous line's tail ("225 kapasitas ..."), or a line the CSV mixed
    with its neighbours."""
    a, b = nama.lower(), nama_x.lower()
    return bool(RUSAK.search(nama)) or (nama[:1].islower() and len(b) > len(a) and b.endswith(a)) \
        or (len(b) > len(a) and b.startswith(a)) or (nama[:1].isdigit() and a != b)


def nama_dari_xlsx(kode, komp, x, tinjauan, hal):
    """Names the CSV cut or mixed, taken from the xlsx where it lists the same
    components with the same coefficients in the same order; a cut name
    ("di Polybag 20 Liter") also where the xlsx has one name ending so."""
    if not x:
        return
    for i, k in enumerate(komp, 1):
        if k[0] == "bahan" and k[2][:1].islower() and not RUSAK.search(k[2]):
            utuh = {nama_xlsx(b["item"]) for b in x if b.get("item")}
            utuh = {n for n in utuh if len(n) > len(k[2]) and n.lower().endswith(k[2].lower())}
            if len(utuh) == 1:
                nama_x = utuh.pop()
                tinjauan.append([kode, hal, i, nama_x, k[3], fmt(k[4]), "",
                                 "diperbaiki: nama komponen dari xlsx, nama CSV terpotong: " + k[2]])
                k[2] = nama_x
    if len(x) != len(komp) or not all(koef_setuju(k[4], float(b["koefisien"])) for k, b in zip(komp, x)):
        return
    for i, (k, b) in enumerate(zip(komp, x), 1):
        nama_x = nama_xlsx(b["item"])
        if k[0] != "analisa" and terpotong(k[2], nama_x):
            tinjauan.append([kode, hal, i, nama_x, k[3], fmt(k[4]), fmt(float(b["koefisien"])),
                             "diperbaiki: nama komponen dari xlsx, nama CSV terpotong atau bercampur: " + k[2]])
            k[2] = nama_x


# --- text of neighbouring lines ------------------------------------------------

# Table headings the CSV ran into a description: the "Jumlah" and "No" columns
# of the next table, the column numbers "1 2 3 4 5 6 7".
KEPALA_TABEL = re.compile(r"(?:\s+Jumlah)?(?:\s+No|(?:\s+\d){7})$")


def uraian_tercetak(uraian):
    return KEPALA_TABEL.sub("", rapikan(uraian))


# Component names the CSV mixed with the next line's, where the xlsx prints
# the lines apart: (analysis, position after splitting) -> printed name.
NAMA_TERCETAK = {
    ("6.2.4.2", 6): "Urukan Tanah",
    ("6.2.4.2", 7): "Buis Beton d=80cm, panjang 1 m",
    ("6.2.4.2", 9): "Batu pecah / kerikil",
    ("6.2.4.2", 10): "Pipa PVC 4\" (Pipa Perforated)",
    ("2.6.2.1", 4): "Alat sambung dolken ø6-8 cm",
    ("2.6.2.1", 5): "Sepatu pancang dolken ø6-8 cm",
    ("5.3.1.43", 5): "DMX LED Controller, 1 Universe dan aksesoris",
}


def nama_tetangga(kode, komp, x, tinjauan, hal):
    """Names carrying a neighbour's text, put as printed; the note gives both
    names and, where the xlsx lists as many lines, both coefficients."""
    for i, k in enumerate(komp, 1):
        baru = NAMA_TERCETAK.get((kode, i))
        if not baru or k[2] == baru:
            continue
        b = x[i - 1] if x and len(x) == len(komp) else None
        tinjauan.append([kode, hal, i, baru, k[3], fmt(k[4]), fmt(float(b["koefisien"])) if b else "",
                         f"diperbaiki: nama CSV membawa teks baris tetangga: \"{k[2]}\""
                         + (f"; xlsx: \"{nama_xlsx(b['item'])}\"" if b else "") + "; nama tercetak dipakai"])
        k[2] = baru


# --- plants ------------------------------------------------------------------

# The plant of a planting analysis, as its description names it: the kind
# ("Pohon Kecil", "Palem Tunggal Besar,", "Semak,", "Penutup Tanah,") and the
# common name before the botanical one in brackets.
TANAMAN_URAIAN = re.compile(r"^Penanaman\s+1\s+(?:Buah|m2)\s+(?P<jenis>Pohon\s+(?:Kecil|Sedang|Besar)|Palem(?:\s+\w+)?\s+(?:Kecil|Besar)"
                            r"|Semak|Penutup\s+Tanah)\s*,?\s*(?P<nama>[^(]+?)\s*\(", re.I)
POLYBAG = re.compile(r"Polybag\s+(?P<liter>\d+(?:[.,]\d+)?)\s*(?:Liter|L)\b", re.I)
# A plant line printed whole: "<plant> di Polybag <n> Liter".
TANAMAN_UTUH = re.compile(r"^(?P<nama>\S.*?)\s+di\s+Polybag\s+\d+(?:[.,]\d+)?\s+Liter$", re.I)
# The printed line begins with the kind: trees and shrubs name it, palms and
# ground cover carry it in their own name.
AWALAN_TANAMAN = {"pohon": "Pohon ", "semak": "Semak ", "palem": "", "penutup": ""}


def tanaman_uraian(uraian):
    """(kind prefix, common name, bag litres) of a planting description, or None."""
    m = TANAMAN_URAIAN.match(rapikan(nama_xlsx(uraian)))
    kantong = POLYBAG.search(uraian)
    if not m or not kantong:
        return None
    nama = rapikan(m.group("nama")).rstrip(",")
    return AWALAN_TANAMAN[m.group("jenis").split()[0].lower()], nama, kantong.group("liter")


def kunci_tanaman(t):
    return re.sub(r"[^a-z0-9]", "", t.lower())


def baris_tanaman(kode, komp):
    """The position of the plant line of a planting analysis: the only
    material counted in bags ("... Liter"); None for any other analysis."""
    if not kode.startswith("4.1."):
        return None
    pos = [i for i, k in enumerate(komp) if k[0] == "bahan" and re.search(r"\bLiter$", k[2], re.I)]
    return pos[0] if len(pos) == 1 else None


def nama_tanaman(kode, uraian, komp, x, tinjauan, hal):
    """Each plant its own name: the CSV often keeps only the tail of the
    printed line ("Polybag 20 Liter", "Mentega di Polybag 11 Liter",
    "Liter"), which would price the tree as its empty bag. The xlsx's line
    where it transcribes the same plant under the code; the CSV's where it is
    whole; otherwise the plant the description names, in the printed form."""
    i = baris_tanaman(kode, komp)
    tanaman = tanaman_uraian(uraian)
    if i is None or tanaman is None:
        return
    awalan, nama, liter = tanaman
    k = komp[i]
    csv_nama = rapikan(k[2])
    kunci = kunci_tanaman(nama)
    utuh = TANAMAN_UTUH.match(csv_nama)
    if utuh and csv_nama[:1].isupper() and kunci_tanaman(utuh.group("nama")).endswith(kunci):
        return
    dari_xlsx = None
    if x:
        tx = tanaman_uraian(x[0].get("nama_ahsp") or "")
        if tx and kunci_tanaman(tx[1]) == kunci and tx[2] == liter:
            baris = [nama_xlsx(b["item"]) for b in x if TANAMAN_UTUH.match(nama_xlsx(b.get("item") or ""))]
            if len(baris) == 1:
                dari_xlsx = baris[0].replace("India3", "India’")
    if dari_xlsx:
        baru, sebab = dari_xlsx, "nama tanaman dari xlsx (analisa yang sama)"
    else:
        baru, sebab = f"{awalan}{nama} di Polybag {liter} Liter", "nama tanaman dari uraian analisa; xlsx tidak memuat analisa ini"
    tinjauan.append([kode, hal, i + 1, baru, k[3], fmt(k[4]), "",
                     f"diperbaiki: {sebab}; nama CSV terpotong: \"{csv_nama}\" (harga kantong plastik bukan harga tanaman)"])
    k[2] = baru


JENIS_XLSX = {"Tenaga Kerja": "tenaga_kerja", "Bahan": "bahan", "Peralatan": "alat"}
# A whole count this large on a line only one transcription has may be a
# decimal point the xlsx lost: such a line is not taken from it.
KOEF_RAGU = 50


def sepadan(nama, nama_x):
    """The same printed line: equal names, or one holding the other (a CSV
    line with a lost neighbour's words in it, "Air Bersih" for "Air")."""
    a, b = rapikan(nama).lower(), nama_x.lower()
    return a == b or b in a or a in b


# A line the xlsx lists as a material that is the work of another analysis
# (the plaster of a concrete pipe's joint): its components, times the line's
# coefficient.
ANALISA_SEBAGAI_BAHAN = {"pemasangan plesteran 1 sp : 4 pp tebal 15 mm": "3.7.4"}


def lengkapi_dari_xlsx(kode, komp, x, tinjauan, hal):
    """Lines the CSV lost or merged into a neighbour, where the xlsx's first
    analysis under the code has every CSV line (same coefficient, same or
    containing name) in order and more: the xlsx's lines, each note giving
    both values. None where that does not hold."""
    kelompok = kelompok_pertama(x or [])
    if len(kelompok) <= len(komp) or any(k[0] == "analisa" for k in komp):
        return None
    cocok, j = {}, 0
    for i, (jenis, b) in enumerate(kelompok):
        if j < len(komp) and koef_setuju(komp[j][4], float(b["koefisien"])) and sepadan(komp[j][2], nama_xlsx(b["item"])):
            cocok[i] = komp[j]
            j += 1
        elif jenis == "tenaga_kerja" or float(b["koefisien"]) == int(float(b["koefisien"])) and float(b["koefisien"]) > KOEF_RAGU:
            return None  # labour of a neighbouring analysis, or a doubtful count
    if j < len(komp):
        return None
    hilang = [nama_xlsx(b["item"]).lower() for i, (_, b) in enumerate(kelompok) if i not in cocok]
    hasil = []
    for i, (jenis, b) in enumerate(kelompok):
        nama, nilai_x = nama_xlsx(b["item"]), float(b["koefisien"])
        k = cocok.get(i)
        # A matched line keeps its CSV name unless the CSV ran other words
        # into it: a lost line's, or the xlsx's name with more around it.
        campur = any(h in k[2].lower() for h in hilang) or (nama.lower() in k[2].lower() and jenis != "tenaga_kerja") if k else True
        if k and (rapikan(k[2]).lower() == nama.lower() or not campur):
            hasil.append(k)
            continue
        kode_l = k[1] if k and jenis == "tenaga_kerja" else (kode_tenaga_dari_nama(nama) if jenis == "tenaga_kerja" else "")
        koef = k[4] if k else nilai_x
        asal = {"nama_komponen": nama, "kode_komponen": "", "koefisien": repr(koef), "perlu_cek": "0"}
        tinjauan.append([kode, hal, i + 1, nama, b["satuan"], fmt(k[4]) if k else "", fmt(nilai_x),
                         "diperbaiki: baris CSV \"" + k[2] + "\" menggabungkan baris lain; baris xlsx dipakai" if k else
                         "diperbaiki: baris hilang di CSV; baris xlsx dipakai"])
        sub = ANALISA_SEBAGAI_BAHAN.get(kunci_uraian(nama))
        if sub and not k:
            hasil.append(["analisa", sub, nama, b["satuan"], koef, None, False, asal])
        else:
            hasil.append([jenis, kode_l, nama, b["satuan"], koef, None, False, asal])
    return hasil
def utuh_dari_xlsx(kode, komp, x, tinjauan, hal):
    """The xlsx's analysis where it is whole and the CSV's is not: the xlsx's
    first analysis under the code has every CSV line in order (labour with the
    same coefficient, every other line under the same name) and further
    material or equipment lines. Its lines are taken, each departure noted
    with both values. None where that does not hold."""
    kelompok = kelompok_pertama(x or [])
    if len(kelompok) <= len(komp) or any(k[0] == "analisa" for k in komp):
        return None
    cocok, j = {}, 0
    for i, (jenis, b) in enumerate(kelompok):
        nilai_x = float(b["koefisien"])
        if j < len(komp) and komp[j][0] == jenis and rapikan(komp[j][2]).lower() == nama_xlsx(b["item"]).lower() \
                and (jenis != "tenaga_kerja" or koef_setuju(komp[j][4], nilai_x)):
            cocok[i] = komp[j]
            j += 1
        elif jenis == "tenaga_kerja" or nilai_x > KOEF_RAGU:
            return None
    if j < len(komp):
        return None
    hasil = []
    for i, (jenis, b) in enumerate(kelompok):
        nama, nilai_x = nama_xlsx(b["item"]), float(b["koefisien"])
        k = cocok.get(i)
        if k and koef_setuju(k[4], nilai_x):
            hasil.append(k)
            continue
        tinjauan.append([kode, hal, i + 1, nama, b["satuan"], fmt(k[4]) if k else "", fmt(nilai_x),
                         f"diperbaiki: analisa utuh hanya di xlsx (CSV {len(komp)} baris, xlsx {len(kelompok)} baris); "
                         + ("koefisien xlsx dipakai" if k else "baris hilang di CSV; baris xlsx dipakai")])
        asal = {"nama_komponen": nama, "kode_komponen": "", "koefisien": repr(nilai_x), "perlu_cek": "0"}
        hasil.append([jenis, k[1] if k else "", nama, b["satuan"], nilai_x, None, False, asal])
    return hasil


def lengkapi_gabungan(kode, komp, x, tinjauan, hal):
    """A composite analysis whose xlsx rows are every CSV line in order (same
    coefficient, same name) followed by material or equipment lines the CSV
    lost: the CSV's lines and those, each noted. None otherwise."""
    if not x or not any(k[0] == "analisa" for k in komp):
        return None
    j, tambahan = 0, []
    for i, b in enumerate(x):
        if b.get("koefisien") is None:
            return None
        nilai_x = float(b["koefisien"])
        if not tambahan and j < len(komp) and koef_setuju(komp[j][4], nilai_x) and sepadan(komp[j][2], nama_xlsx(b["item"])):
            j += 1
            continue
        jenis = JENIS_XLSX.get(b.get("kategori"))
        if jenis not in ("bahan", "alat") or b.get("satuan") is None or nilai_x > KOEF_RAGU:
            return None
        tambahan.append((i, jenis, b))
    if j < len(komp) or not tambahan:
        return None
    hasil = list(komp)
    for i, jenis, b in tambahan:
        nama, nilai_x = nama_xlsx(b["item"]), float(b["koefisien"])
        asal = {"nama_komponen": nama, "kode_komponen": "", "koefisien": repr(nilai_x), "perlu_cek": "0"}
        tinjauan.append([kode, hal, i + 1, nama, b["satuan"], "", fmt(nilai_x),
                         "diperbaiki: baris hilang di CSV (analisa gabungan); baris xlsx dipakai"])
        hasil.append([jenis, "", nama, b["satuan"], nilai_x, None, False, asal])
    return hasil


SATUAN_URAIAN = re.compile(r"\b1\s+(m3|m2|m[’']|kg|buah|unit|titik|ton|m)(?=\s)", re.I)


def kelompok_pertama(x):
    """The xlsx's rows of one analysis up to where a second one begins (the
    xlsx runs some printed pairs, BjTS beside BjTP, under one code): labour
    again after materials or equipment."""
    hasil = []
    for b in x:
        jenis = JENIS_XLSX.get(b.get("kategori"))
        if jenis is None or b.get("satuan") is None or b.get("koefisien") is None:
            return []
        if jenis == "tenaga_kerja" and hasil and hasil[-1][0] != "tenaga_kerja":
            break
        hasil.append((jenis, b))
    return hasil


def urut_xlsx(x):
    """The lines of one code in printed order. A few lines stand apart from
    their analysis in the xlsx (its row number far from the others: the sight
    glass, test drain valve and coupling of 5.6.1.13, the foreman of
    4.1.2.2.11); each goes after the last line of its kind, labour by role."""
    if not all((b.get("id") or "").isdigit() for b in x):
        return x
    nomor_baris = {int(b["id"]) for b in x}
    utama = [b for b in x if int(b["id"]) - 1 in nomor_baris or int(b["id"]) + 1 in nomor_baris]
    lepas = sorted((b for b in x if b not in utama), key=lambda b: int(b["id"]))
    if not utama or not lepas:
        return x
    hasil = sorted(utama, key=lambda b: int(b["id"]))
    for b in lepas:
        sejenis = [i for i, a in enumerate(hasil) if a.get("kategori") == b.get("kategori")]
        tempat = sejenis[-1] + 1 if sejenis else len(hasil)
        if b.get("kategori") == "Tenaga Kerja":
            # labour stands in its printed order: labourer, hand, head hand, foreman
            peran = kode_tenaga_dari_nama(b.get("item") or "") or "L.99"
            tempat = next((i for i in sejenis if (kode_tenaga_dari_nama(hasil[i].get("item") or "") or "L.99") > peran), tempat)
        hasil.insert(tempat, b)
    return hasil


def kunci_uraian(t):
    return re.sub(r"\s+", " ", t).strip().lower().replace("’", "'")


def uraian_xlsx(kode, x):
    """The xlsx's description; where its unit is garbled, with the unit the
    work is measured in."""
    uraian = nama_xlsx(x[0].get("nama_ahsp") or "")
    m = SATUAN_URAIAN.search(uraian)
    if m and kode in SATUAN_BUTIR:
        uraian = uraian.replace(m.group(0), "1 " + {"m": "m’"}.get(SATUAN_BUTIR[kode], SATUAN_BUTIR[kode]), 1)
    return uraian


def butir_dari_xlsx(kode, x, halaman):
    """An analysis only the xlsx holds, as a CSV item and its components;
    none when the rows are not one whole analysis beginning with its labour."""
    kelompok = kelompok_pertama(x)
    uraian = uraian_xlsx(kode, x)
    m = SATUAN_URAIAN.search(uraian)
    hanya_tenaga = all(j == "tenaga_kerja" for j, _ in kelompok)
    if not m or len(kelompok) < 2 or kelompok[0][0] != "tenaga_kerja" or hanya_tenaga and len(kelompok) < len(x):
        return None
    butir = {"id": kode, "uraian": uraian, "satuan": m.group(1).lower(), "halaman_cetak": halaman, "ref_permen": "",
             "tipe": "standar", "dari_xlsx": len(kelompok) < len(x)}
    komponen = []
    for i, (jenis, b) in enumerate(kelompok, 1):
        nama = nama_xlsx(b["item"])
        komponen.append({"item_id": kode, "urutan": str(i), "jenis": jenis,
                         "kode_komponen": kode_tenaga_dari_nama(nama) if jenis == "tenaga_kerja" else "",
                         "nama_komponen": nama, "satuan": b["satuan"], "koefisien": repr(float(b["koefisien"])),
                         "perlu_cek": "0"})
    return butir, komponen


# --- resources ---------------------------------------------------------------

def kunci(nama, satuan):
    return (rapikan(nama).lower(), SATUAN_SD.get(satuan, satuan).lower())


def nomor(kode):
    return int(re.sub(r"\D", "", kode.split(".", 1)[1]) or 0)


class DaftarSd:
    """The library's resource list: committed rows first, in their order."""

    def __init__(self, lama):
        self.sd = [list(r) for r in lama]
        self.posisi = {r[0]: i for i, r in enumerate(self.sd)}
        self.per_kunci = {}
        for r in self.sd:
            self.per_kunci.setdefault(kunci(r[1], r[2]), r[0])
        for t in TENAGA_BARU:
            if t[0] not in self.posisi:
                self._tambah(t)

    def _tambah(self, row):
        self.posisi[row[0]] = len(self.sd)
        self.sd.append(row)
        self.per_kunci.setdefault(kunci(row[1], row[2]), row[0])

    def baru(self, awalan, nama, satuan):
        n = 1 + max([nomor(r[0]) for r in self.sd if r[0].startswith(awalan)] + [0])
        kode = f"{awalan}{n}" if awalan == "M." else f"{awalan}{n:02d}"
        self._tambah([kode, rapikan(nama), SATUAN_SD.get(satuan, satuan)])
        return kode

    def nama(self, kode):
        return self.sd[self.posisi[kode]][1]

    def buang_tak_dipakai(self, rows):
        """Drops the resources no analysis lists (the cut and mixed names of
        earlier builds among them), so that the component search never offers
        them; the rows' positions follow."""
        dipakai = {k[0] for r in rows.values() for k in r[5]}
        lama = self.sd
        baru = {i: j for j, i in enumerate(i for i in range(len(lama)) if i in dipakai)}
        self.sd = [lama[i] for i in sorted(baru)]
        self.posisi = {r[0]: i for i, r in enumerate(self.sd)}
        for r in rows.values():
            for k in r[5]:
                k[0] = baru[k[0]]


# --- comparing the two transcriptions ---------------------------------------

def sama(a, b):
    return math.isclose(a, b, rel_tol=1e-9, abs_tol=1e-12)


def bandingkan(kode, komponen, xlsx, tinjauan, hal):
    """Adds to `tinjauan` every component where the xlsx says otherwise."""
    x = xlsx.get(kode)
    if x is None:
        return "tidak ada di xlsx"
    if len(x) != len(komponen):
        # Both values of every line: the CSV's line, and the xlsx's line at the
        # same position (its name where it is another).
        for i in range(max(len(x), len(komponen))):
            k = komponen[i] if i < len(komponen) else None
            b = x[i] if i < len(x) else None
            nama_x = nama_xlsx(b.get("item") or "") if b else ""
            nilai_x = fmt(float(b["koefisien"])) if b and b.get("koefisien") is not None else ""
            lain = "" if not b else f"; xlsx: {nama_x} {b.get('satuan') or ''} {nilai_x}".rstrip() \
                if not k or rapikan(k[2]).lower() != nama_x.lower() else ""
            tinjauan.append([kode, hal, i + 1, k[2] if k else "", k[3] if k else (b.get("satuan") or ""),
                             fmt(k[4]) if k else "", nilai_x,
                             f"jumlah komponen berbeda (CSV {len(komponen)}, xlsx {len(x)}); baris CSV dipakai"
                             + ("" if k else ", baris xlsx ini tidak") + lain])
        return "jumlah komponen berbeda"
    beda = 0
    for i, (k, b) in enumerate(zip(komponen, x), 1):
        nilai_x = float(b["koefisien"])
        if sama(k[4], nilai_x) or titik_hilang(k[4], nilai_x):
            if k[6]:
                tinjauan.append([kode, hal, i, k[2], k[3], fmt(k[4]), fmt(nilai_x),
                                 "ditandai perlu cek di CSV; xlsx sama, dipakai"])
            continue
        beda += 1
        tinjauan.append([kode, hal, i, k[2], k[3], fmt(k[4]), fmt(nilai_x),
                         "berbeda; nilai CSV dipakai" + ("; ditandai perlu cek di CSV" if k[6] else "")])
    return f"{beda} koefisien berbeda" if beda else "sama"


def titik_hilang(nilai, nilai_x):
    """The xlsx's value is the CSV's with its decimal point dropped (83349 for 83.349)."""
    return nilai_x == int(nilai_x) and any(sama(nilai * 10 ** n, nilai_x) for n in range(1, 8))


def fmt(v):
    return repr(v) if isinstance(v, float) and v != int(v) else str(int(v)) if isinstance(v, float) else str(v)


# --- building ----------------------------------------------------------------

def bulat(v):
    v = round(v, 10)
    return int(v) if v == int(v) else v


def baris_json(row):
    return json.dumps(row, ensure_ascii=False, separators=(",", ":"))


def kunci_alami(kode):
    """Codes in printed order: "2.2.1.1.1a" after "2.2.1.1.1", before "2.2.1.1.2"."""
    hasil = []
    for b in re.split(r"[.#]", kode):
        m = re.fullmatch(r"(\d+)([a-z]*)", b)
        hasil.append((0, int(m.group(1)), m.group(2)) if m else (1, 0, b))
    return hasil


def bangun_2025():
    lama = json.loads((DATA / "pustaka-ck.json").read_text(encoding="utf-8"))
    lama_per_kode = {r[0]: r for r in lama["ahsp"]}
    butir = baca_csv("ahsp_items.csv")
    komponen_csv = {}
    for k in baca_csv("ahsp_components.csv"):
        komponen_csv.setdefault(k["item_id"], []).append(k)
    xlsx = {}
    for b in baca_xlsx("sni-2025-ahsp-ck.xlsx"):
        xlsx.setdefault(b.get("kode_ahsp", ""), []).append(b)
    xlsx = {k: urut_xlsx(v) for k, v in xlsx.items()}

    daftar = DaftarSd(lama["sd"])
    tinjauan, ditinggal, hasil = [], [], {}
    kode_annex = {b["id"] for b in butir}

    # Analyses only the xlsx transcribed. Neither transcription gives their
    # page: the note gives the page of the CSV's analysis before them.
    urut_csv = sorted(butir, key=lambda b: kunci_alami(b["id"]))
    per_uraian = {kunci_uraian(b["uraian"]): b["id"] for b in butir}
    for kode in sorted((k for k in xlsx if k and k not in kode_annex), key=kunci_alami):
        sebelum = [b for b in urut_csv if kunci_alami(b["id"]) < kunci_alami(kode)]
        hal = sebelum[-1]["halaman_cetak"] if sebelum else urut_csv[0]["halaman_cetak"]
        kembar = per_uraian.get(kunci_uraian(uraian_xlsx(kode, xlsx[kode])))
        if kembar:
            ditinggal.append([kode, hal, "", "", "", "", "",
                              f"ditinggalkan: kode xlsx untuk analisa yang di CSV berkode {kembar} (uraian sama)"])
            continue
        dari = butir_dari_xlsx(kode, xlsx[kode], hal)
        if dari is None:
            ditinggal.append([kode, hal, "", "", "", "", f"{len(xlsx[kode])} baris",
                              "ditinggalkan: hanya ada di xlsx dan barisnya bukan satu analisa utuh yang diawali tenaga kerja"])
            continue
        butir.append(dari[0])
        komponen_csv[kode] = dari[1]

    # First pass: printed components of every standard analysis.
    cetak = {}
    for b in butir:
        kode = b["id"]
        komp = []
        komponen = rapikan_nama(komponen_csv.get(kode, []), xlsx.get(kode), tinjauan, b["halaman_cetak"])
        for k in perbaiki_ribuan(komponen, xlsx.get(kode), b["satuan"], tinjauan, b["halaman_cetak"]):
            for j, (jenis, kode_l, nama, satuan, koef, catatan) in enumerate(pecah_komponen(k)):
                komp.append([jenis, kode_l, nama, satuan, koef, catatan, k["perlu_cek"] == "1" and j == 0, k])
        nama_tanaman(kode, b["uraian"], komp, xlsx.get(kode), tinjauan, b["halaman_cetak"])
        nama_tetangga(kode, komp, xlsx.get(kode), tinjauan, b["halaman_cetak"])
        if "dari_xlsx" not in b:
            nama_dari_xlsx(kode, komp, xlsx.get(kode), tinjauan, b["halaman_cetak"])
            lengkap = lengkapi_dari_xlsx(kode, komp, xlsx.get(kode), tinjauan, b["halaman_cetak"]) or \
                lengkapi_gabungan(kode, komp, xlsx.get(kode), tinjauan, b["halaman_cetak"]) or \
                utuh_dari_xlsx(kode, komp, xlsx.get(kode), tinjauan, b["halaman_cetak"])
            if lengkap:
                komp, b["dilengkapi"] = lengkap, True
        cetak[kode] = komp

    for b in butir:
        kode, hal = b["id"], b["halaman_cetak"]
        komp = cetak[kode]
        satuan = SATUAN_BUTIR.get(kode, SATUAN_SAMA.get(b["satuan"].strip(), b["satuan"].strip()))
        alasan = None
        if satuan != SATUAN_SAMA.get(b["satuan"].strip(), b["satuan"].strip()):
            tinjauan.append([kode, hal, "", "", satuan, "", "", f"satuan analisa diubah: transkripsi \"{b['satuan'].strip()}\", "
                             f"dipakai \"{satuan}\" ({SEBAB_SATUAN.get(kode, 'satuan yang sama ditulis lain')})"])
        if not komp:
            alasan = "transkripsi CSV tidak memuat komponennya"
        elif satuan in ("", "cm", "mm"):
            alasan = "satuan analisa tidak tercetak jelas di transkripsi dan tidak tersurat di uraian"
        elif any(k[0] in ("tenaga_kerja", "bahan", "alat") and RUSAK.search(k[2]) for k in komp):
            alasan = "nama komponen bercampur dengan baris lain di transkripsi dan tidak dapat dipisah dengan pasti"
        elif any(k[0] == "lain_lain" or (k[0] == "analisa" and k[1] not in kode_annex) for k in komp):
            alasan = "analisa gabungan memakai analisa bidang Bina Marga (B.3.x) dan sewa lahan; susun dari pustaka BM"
        elif any(k[0] == "bahan" and k[7]["kode_komponen"] for k in komp):
            alasan = "analisa gabungan RISHA: komponennya analisa lain yang dicetak sebagai bahan berbeda satuan"
        if alasan:
            ditinggal.append([kode, hal, "", "", "", "", "", "ditinggalkan: " + alasan])
            continue
        if any(k[5] for k in komp):
            x = xlsx.get(kode) or []
            for i, k in enumerate(komp, 1):
                if k[5]:
                    nilai_x = fmt(float(x[i - 1]["koefisien"])) if len(x) == len(komp) else ""
                    tinjauan.append([kode, hal, i, k[2], k[3], fmt(k[4]), nilai_x,
                                     "diperbaiki: " + k[5] + "; baris CSV: " + rapikan(k[7]["nama_komponen"]) + " " + k[7]["koefisien"]])
        if "dilengkapi" in b:
            status = "baris yang hilang atau bergabung di CSV diambil dari xlsx"
        elif "dari_xlsx" in b:
            status = "hanya di xlsx" + ("; baris analisa berikutnya di bawah kode yang sama di xlsx tidak dipakai" if b["dari_xlsx"] else "")
        else:
            status = bandingkan(kode, [(k[0], k[1], k[2], k[3], k[4], k[5], k[6]) for k in komp], xlsx, tinjauan, hal)
        hasil[kode] = (b, satuan, komp, status)

    # Resources, then rows: sub-analyses of composite rows expand into theirs.
    rows = {}

    def kode_sd(k, baris_lama, i):
        jenis, kode_l, nama, satuan = k[0], k[1], k[2], k[3]
        if jenis == "tenaga_kerja":
            kode_l = kode_l if (kode_l, "OH") in TENAGA or kode_l in ("L.11", "L.12") else None
            kode_l = kode_tenaga_dari_nama(nama) if not kode_l or kode_l == "L.03" and "ahli" in nama.lower() else kode_l
            if satuan == "OJ":
                return KODE_TENAGA_OJ[kode_l]
            return TENAGA.get((kode_l, "OH"), kode_l)
        kk = kunci(nama, satuan)
        if kk in ALIAS:
            return ALIAS[kk]
        awalan = "E." if jenis == "alat" else "M."
        if kk in daftar.per_kunci and daftar.per_kunci[kk].startswith(awalan):
            return daftar.per_kunci[kk]
        if baris_lama and i < len(baris_lama[5]):
            lama_k = baris_lama[5][i]
            kode_lama = daftar.sd[lama_k[0]][0] if lama_k[0] < len(daftar.sd) else ""
            # A cut name ("di Polybag 20 Liter") once stood for several plants: never again.
            # A plant keeps an older code only under its own name.
            nama_lama = daftar.sd[lama_k[0]][1]
            tanaman = TANAMAN_UTUH.match(rapikan(nama)) and rapikan(nama).lower() != rapikan(nama_lama).lower()
            if kode_lama.startswith(awalan) and sama(float(lama_k[1]), k[4]) and not tanaman and \
                    not nama_lama[:1].islower() and \
                    kunci("", daftar.sd[lama_k[0]][2])[1] == kk[1] and nama_mirip(nama, daftar.sd[lama_k[0]][1]):
                daftar.per_kunci.setdefault(kk, kode_lama)
                return kode_lama
        kode = daftar.baru(awalan, nama, satuan)
        daftar.per_kunci[kk] = kode
        return kode

    def komponen_row(kode, dalam=()):
        b, satuan, komp, status = hasil[kode]
        baris_lama = lama_per_kode.get(kode)
        if baris_lama and len(baris_lama[5]) != len(komp):
            baris_lama = None
        out = []
        for i, k in enumerate(komp):
            if k[0] == "analisa":
                if k[1] not in hasil or k[1] in dalam:
                    return None
                sub = komponen_row(k[1], dalam + (kode,))
                if sub is None:
                    return None
                for s in sub:
                    out.append([s[0], bulat(s[1] * k[4]), (s[2] if len(s) > 2 else daftar.nama(daftar.sd[s[0]][0])) + " (" + rapikan(k[2]) + ")"])
                continue
            # A name put right never keeps the code its mixed name had.
            kd = kode_sd(k, None if (kode, i + 1) in NAMA_TERCETAK else baris_lama, i)
            row = [daftar.posisi[kd], bulat(k[4])]
            if rapikan(k[2]).lower() != daftar.nama(kd).lower():
                row.append(rapikan(k[2]))
            out.append(row)
        return out

    for kode in sorted(hasil, key=kunci_alami):
        b, satuan, komp, status = hasil[kode]
        komp_row = komponen_row(kode)
        if komp_row is None:
            ditinggal.append([kode, b["halaman_cetak"], "", "", "", "", "", "ditinggalkan: analisa gabungan merujuk analisa yang tidak dimuat"])
            continue
        bagian = int(kode.split(".")[0]) - 1
        catatan = KUTIPAN + b["halaman_cetak"]
        if "dari_xlsx" in b:
            catatan += " (halaman analisa sebelumnya; kode ini hanya ada di transkripsi xlsx)"
        if b["ref_permen"].strip():
            catatan += "; " + rapikan(b["ref_permen"]).replace("Lihat ", "merujuk ")
        if b["tipe"] == "analisa_gabungan":
            catatan += "; analisa gabungan, komponen analisa rujukannya dirinci dengan koefisien tercetak"
        if status.startswith("hanya di xlsx;"):
            catatan += status[len("hanya di xlsx"):]
        elif status not in ("sama", "tidak ada di xlsx"):
            catatan += "; transkripsi kedua: " + status + ", lihat tinjauan-pustaka-ck.csv"
        rows[kode] = [kode, uraian_tercetak(b["uraian"]), satuan, bagian, catatan, komp_row, 0, 0]

    # Older rows the annex has no such work for stay, in the last division;
    # their notes say so. A code the annex now uses for other work moves
    # under "11.".
    for kode_lama in LAMA_DIPERTAHANKAN:
        kode = kode_lama if kode_lama.startswith("11.") else "11." + kode_lama
        r = list(lama_per_kode.get(kode) or lama_per_kode[kode_lama])
        r[0], r[3] = kode, len(DIVISI) - 1
        if PENANDA_LAMA not in r[4]:
            r[4] += "; " + PENANDA_LAMA
        rows[kode] = r

    tandai_kembar(rows)
    tandai_mandor(rows, daftar)
    daftar.buang_tak_dipakai(rows)
    return daftar, rows, tinjauan + ditinggal


# --- the 2026 annex ------------------------------------------------------------

VERSI_2026 = "SE47-2026-r5"
KUTIPAN_2026 = "SE Dirjen Bina Konstruksi 47/SE/Dk/2026 Lampiran VI, hlm. "
JAM_PER_HARI = 7  # labour printed per hour (OJ) is listed per day (OH) of 7 hours
CATATAN_OJ = "tenaga tercetak per jam (OJ) dijadikan OH: koefisien ÷ 7"
SATUAN_CETAK = {"m'": "m", "m’": "m", "m²": "m2", "m³": "m3", "Ha": "ha", "Kg": "kg", "Hari": "hari", "Jam": "jam",
                "Buah": "buah", "unit": "buah", "Unit": "buah", "Lembar": "lembar", "Titik": "titik", "ltr": "liter"}
JENIS_KODE = {"tenaga_kerja": "L.", "bahan": "M.", "alat": "E."}


def satuan_cetak(s):
    return SATUAN_CETAK.get(s, s)


TANPA_STATUS = "tidak tercantum di daftar isi"


def koef_2025(kode, csv_komp, xlsx):
    """Every coefficient the 2025 transcriptions give the code (the CSV's and
    the xlsx's, a lost decimal point in the xlsx put back where the CSV has the
    value)."""
    nilai = [float(k["koefisien"]) for k in csv_komp.get(kode, [])]
    # Lines the CSV ran into a neighbour's name keep their printed coefficient in the name.
    nilai += [angka(t) for k in csv_komp.get(kode, []) for t in re.findall(r"(?<![\w.,])\d+[.,]\d+(?![\w.,])", k["nama_komponen"])]
    for b in xlsx.get(kode, []):
        if b.get("koefisien") is not None:
            v = float(b["koefisien"])
            nilai.append(next((a for a in nilai if titik_hilang(a, v)), v))
    return nilai


def beda_2025(baris, lama_nilai):
    """The printed lines whose coefficient neither 2025 transcription holds."""
    # The CSV reads a thousands dot ("1.009" kg of gravel) as a decimal point.
    ribuan = lambda b: re.fullmatch(r"[1-9]\d{0,2}(?:\.\d{3})+", b[5])
    return [b for b in baris if not any(sama(b[4], v) or ribuan(b) and sama(b[4], v * 1000) for v in lama_nilai)]


def satuan_sama_cetak(a, b):
    return SATUAN_SD.get(satuan_cetak(a), satuan_cetak(a)).lower() == SATUAN_SD.get(satuan_cetak(b), satuan_cetak(b)).lower()


def satuan_analisa(judul, satuan_idx, lama_row, kode, hal, status, di_2025, tinjauan):
    """The unit the index prints; where an unchanged analysis's heading says
    "1 <unit>" of another and our 2025 row had that one, the 2025 unit stays
    (the index prints "m3" for door frames of "1 m’"), the review file naming
    both. A changed analysis takes the index's unit."""
    m = SATUAN_URAIAN.search(judul)
    judul_s = satuan_cetak(m.group(1).replace("’", "'")) if m else ""
    satuan = satuan_cetak(satuan_idx) if satuan_idx else judul_s
    if lama_row and (not satuan or satuan_sama_cetak(lama_row[2], satuan)):
        satuan = lama_row[2] or satuan
    elif lama_row and judul_s and satuan_sama_cetak(lama_row[2], judul_s) and status == "Tetap":
        tinjauan.append([kode, hal, status, di_2025, "ya", "", "", lama_row[2], "", "",
                         f"satuan daftar isi \"{satuan_idx}\", judul analisa \"1 {m.group(1)}\": satuan judul (sama dengan 2025) dipakai"])
        satuan = lama_row[2]
    return satuan


def bangun():
    """The library from the 2026 annex: every index entry whose table reads,
    each line as printed; the review rows of every entry left out and of
    every "Tetap" line the 2025 transcriptions do not hold."""
    lama = json.loads((DATA / "pustaka-ck.json").read_text(encoding="utf-8"))
    lama_per_kode = {r[0]: r for r in lama["ahsp"]}
    halaman = lampiran.baca_halaman()
    indeks = lampiran.baca_daftar(halaman)
    tabel = lampiran.baca_analisa(halaman, indeks)
    csv_komp = {}
    for k in baca_csv("ahsp_components.csv"):
        csv_komp.setdefault(k["item_id"], []).append(k)
    xlsx = {}
    for b in baca_xlsx("sni-2025-ahsp-ck.xlsx"):
        xlsx.setdefault(b.get("kode_ahsp", ""), []).append(b)
    kode_2025 = {b["id"] for b in baca_csv("ahsp_items.csv")} | set(xlsx)

    daftar = DaftarSd(lama["sd"])
    tinjauan, cetak = [], {}
    # A table the index does not list (it numbers 2.2.1.3.x one further than
    # the headings do) is served too, its status unknown.
    for kode in sorted(set(indeks) | set(tabel), key=kunci_alami):
        satuan_idx, status = indeks.get(kode, ("", TANPA_STATUS))
        e = tabel.get(kode)
        di_2025 = "ya" if kode in kode_2025 else "tidak"
        if e is None or "alasan" in e:
            alasan = e["alasan"] if e else "tabel analisanya tidak ditemukan di halaman Lampiran VI"
            tinjauan.append([kode, e["halaman"] if e else "", status, di_2025, "tidak", "", "", "", "", "", "ditinggalkan: " + alasan])
            continue
        baris = []
        for jenis in ("analisa", "tenaga_kerja", "bahan", "alat"):
            for kode_l, nama, sat, koef, rujukan, _ in e["bagian"].get(jenis, []):
                baris.append([jenis, rujukan if jenis == "analisa" else kode_l, nama_xlsx(nama), sat,
                              lampiran.angka_cetak(koef), koef])
        cetak[kode] = (e, satuan_idx, status, baris, di_2025)

    rows = {}

    def kode_sd(jenis, kode_l, nama, sat, baris_lama, i, koef):
        if jenis == "tenaga_kerja":
            kode_l = kode_l if (kode_l, "OH") in TENAGA or kode_l in ("L.11", "L.12") else None
            if not kode_l or kode_l == "L.03" and "ahli" in nama.lower():
                kode_l = kode_tenaga_dari_nama(nama) or kode_l
            if kode_l:
                return TENAGA.get((kode_l, "OH"), kode_l)
            # Labour of a class the library does not list ("Tenaga Terampil"): its own resource.
            return daftar.per_kunci.get(kunci(nama, "OH")) or daftar.baru("L.", nama, "OH")
        kk = kunci(nama, sat)
        if kk in ALIAS:
            return ALIAS[kk]
        awalan = JENIS_KODE[jenis]
        if kk in daftar.per_kunci and daftar.per_kunci[kk].startswith(awalan):
            return daftar.per_kunci[kk]
        if baris_lama and i < len(baris_lama[5]):
            lama_k = baris_lama[5][i]
            a = daftar.sd[lama_k[0]]
            tanaman = TANAMAN_UTUH.match(nama) and nama.lower() != a[1].lower()
            if a[0].startswith(awalan) and sama(float(lama_k[1]), koef) and not tanaman and not a[1][:1].islower() \
                    and kunci("", a[2])[1] == kk[1] and nama_mirip(nama, a[1]):
                daftar.per_kunci.setdefault(kk, a[0])
                return a[0]
        kode = daftar.baru(awalan, nama, satuan_cetak(sat))
        daftar.per_kunci[kk] = kode
        return kode

    def komponen_row(kode, dalam=()):
        e, _, _, baris, _ = cetak[kode]
        baris_lama = lama_per_kode.get(kode)
        if baris_lama and len(baris_lama[5]) != len(baris):
            baris_lama = None
        out, oj = [], False
        for i, (jenis, kode_l, nama, sat, koef, _) in enumerate(baris):
            # A composite's own lines name the analysis they take ("Galian tanah biasa m3 0,30 1.2.1.1.1").
            sub = kode_l if jenis == "analisa" else ANALISA_SEBAGAI_BAHAN.get(kunci_uraian(nama))
            if sub and jenis in ("analisa", "bahan"):
                # A line that is another analysis's work: its lines, times the coefficient.
                if sub not in cetak or sub in dalam:
                    return None, False
                isi, _ = komponen_row(sub, dalam + (kode,))
                if isi is None:
                    return None, False
                for r in isi:
                    out.append([r[0], bulat(r[1] * koef), (r[2] if len(r) > 2 else daftar.sd[r[0]][1]) + " (" + nama + ")"])
                continue
            if sat == "OJ":
                koef, oj = koef / JAM_PER_HARI, True
            kd = kode_sd(jenis, kode_l, nama, sat, baris_lama, i, koef)
            row = [daftar.posisi[kd], bulat(koef)]
            if nama.lower() != daftar.nama(kd).lower():
                row.append(nama)
            out.append(row)
        return out, oj

    for kode in sorted(cetak, key=kunci_alami):
        e, satuan_idx, status, baris, di_2025 = cetak[kode]
        hal = e["halaman"]
        komp, oj = komponen_row(kode)
        if komp is None:
            tinjauan.append([kode, hal, status, di_2025, "tidak", "", "", "", "", "",
                             "ditinggalkan: analisa gabungan merujuk analisa yang tidak dimuat"])
            continue
        satuan = satuan_analisa(e["judul"], satuan_idx, lama_per_kode.get(kode), kode, hal, status, di_2025, tinjauan)
        catatan = KUTIPAN_2026 + str(hal) + "; status " + status
        if e["rujukan"]:
            catatan += "; merujuk " + e["rujukan"]
        if "analisa" in e["bagian"]:
            catatan += "; analisa gabungan, komponen analisa rujukannya dirinci dengan koefisien tercetak"
        if oj:
            catatan += "; " + CATATAN_OJ
        tinjauan.append([kode, hal, status, di_2025, "ya", "", "", "", "", "", "dimuat"])
        if status == "Tetap" and di_2025 == "ya":
            beda = beda_2025(baris, koef_2025(kode, csv_komp, xlsx))
            if beda:
                catatan += "; koefisien berbeda dari transkripsi 2025, lihat tinjauan-pustaka-ck.csv"
                lama_teks = " ".join(fmt(v) for v in koef_2025(kode, csv_komp, {}))
                for i, b in enumerate(baris, 1):
                    if b in beda:
                        tinjauan.append([kode, hal, status, di_2025, "ya", i, b[2], b[3], b[5], lama_teks,
                                         "Tetap tetapi koefisien tercetak tidak ada di transkripsi 2025; nilai tercetak 2026 dipakai"])
        rows[kode] = [kode, e["judul"], satuan, int(kode.split(".")[0]) - 1, catatan, komp, 0, 0]

    # Older rows the annex has no such work for stay, in the last division;
    # a code the annex now uses for other work moves under "11.".
    for kode_lama in LAMA_DIPERTAHANKAN:
        kode = kode_lama if kode_lama.startswith("11.") else "11." + kode_lama
        r = list(lama_per_kode[kode])
        r[3] = len(DIVISI) - 1
        rows[kode] = r

    tandai_kembar(rows)
    tandai_mandor(rows, daftar)
    daftar.buang_tak_dipakai(rows)
    return daftar, rows, tinjauan


# Older building-works rows whose work the annex does not contain: mechanical
# excavation, removal of tiles, frames and plaster, dewatering, floor deck,
# plaster 2 and 2,5 cm thick, shallow-well pump, water tank, small septic
# tank, wall-mounted split air conditioner, LED lamp, and the composite
# fence and gate.
LAMA_DIPERTAHANKAN = [
    "1.2.2.1", "1.5.1", "1.5.2", "1.5.3", "1.6.8", "1.6.9", "1.6.11",
    "2.2.1.3.17", "2.2.1.3.18",
    "3.7.21", "3.7.22", "3.7.23", "3.7.24", "3.7.25", "3.7.31", "3.7.32", "3.7.33", "3.7.34", "3.7.35",
    "4.1.1", "4.1.2", "5.2.1.1", "6.1.1", "9.1.2", "9.2.1", "11.1.1", "11.1.2",
]


def tandai_kembar(rows):
    """Rows with the same unit and components name each other in the note."""
    kelompok = {}
    for kode, r in rows.items():
        komp = tuple(sorted((k[0], float(k[1])) for k in r[5]))
        kelompok.setdefault((r[2], komp), []).append(kode)
    for kode_list in kelompok.values():
        if len(kode_list) < 2:
            continue
        for kode in kode_list:
            lain = ", ".join("sama dengan " + k for k in kode_list if k != kode)
            if lain not in rows[kode][4]:
                rows[kode][4] += "; koefisien tercetak " + lain


def tandai_mandor(rows, daftar):
    for r in rows.values():
        pekerja = sum(k[1] for k in r[5] if daftar.sd[k[0]][0] == "L.01")
        mandor = sum(k[1] for k in r[5] if daftar.sd[k[0]][0] == "L.04")
        if pekerja > 0 and mandor > 0 and not (0.01 * (1 - 1e-4) <= mandor / pekerja <= 0.2 * (1 + 1e-4)):
            if "mandor" not in r[4].lower():
                r[4] += "; mandor/pekerja sebagaimana tercetak"


# --- the "CK." analyses of the water-resources library ----------------------

JAM_KERJA_PER_HARI = 7  # the water library counts equipment in hours of a 7-hour day

# Building-works analyses the water library carries as "CK." rows beside
# those it already has: the 200 mm waterstop of a weir template.
CK_SDA_TAMBAHAN = ["2.2.1.2.3"]

# Building-works resources the water library lists under another name, where
# no committed row of the same work lines them up.
PADANAN_SDA = {"L.01": "L.01", "L.02": "L.02", "L.03": "L.03", "L.04": "L.04",
               "M.29": "CK.M.03", "M.284": "CK.M.02", "M.183": "CK.M.04", "M.184": "CK.M.05",
               # gravel 2-3 cm per m3: the A.4 item the building reference also prices it by
               "M.290": "M.04.c.3",
               # deformed bars are not the plain bars of CK.M.01: one price must not price both
               "M.2359": "CK.M.06"}

# Resources the water library lacks for its "CK." rows, appended to its list
# (never inserted: the positions of the others stay).
SD_SDA_TAMBAHAN = [["CK.M.06", "Baja Tulangan Sirip (BjTS) diameter < 12 mm", "kg", "B"]]


def kata_nama(nama):
    return {w for w in re.findall(r"[a-z]{3,}", nama.lower())}


def nama_mirip(a, b):
    """Two names of the same material share a word: "Semen Portland (PC)" and
    "PC/Portland Cement" do, "Baja Tulangan Polos" and "Besi beton ulir" do not."""
    return bool(kata_nama(a) & kata_nama(b))


def satuan_sama(a, b):
    return SATUAN_SAMA.get(a, a).lower() == SATUAN_SAMA.get(b, b).lower()


def baris_ck_sda(teks_sda, daftar, rows):
    """The water-resources document with each "CK.<code>" analysis rewritten
    from the building-works row <code>: the same printed components on the
    water library's own resources. A resource is matched through the
    committed "CK." row of the same code (same position, same unit)."""
    sda = json.loads(teks_sda)
    ada = {r[0] for r in sda["sd"]}
    tambah = [r for r in SD_SDA_TAMBAHAN if r[0] not in ada]
    if tambah:
        akhir = teks_sda.index('],\n"divisi":')
        teks_sda = teks_sda[:akhir] + "".join(",\n" + baris_json(r) for r in tambah) + teks_sda[akhir:]
        sda = json.loads(teks_sda)
    baris = teks_sda.split("\n")
    sd_sda = sda["sd"]
    posisi_sda = {r[0]: i for i, r in enumerate(sd_sda)}
    padanan = dict(PADANAN_SDA)
    ck_rows = {}
    for i, t in enumerate(baris):
        if t.startswith('["CK.'):
            row, ekor = json.JSONDecoder().raw_decode(t)
            ck_rows[row[0]] = (i, row, t[ekor:])
    for kode_sda, (_, row, _) in ck_rows.items():
        r = rows.get(kode_sda[3:])
        if r and len(r[5]) == len(row[5]):
            for a, b in zip(r[5], row[5]):
                sa, sb = daftar.sd[a[0]], sd_sda[b[0]]
                searah = satuan_sama(sa[2], sb[2]) or (sa[2].lower() == "hari" and sb[2].lower() == "jam")
                koef_sama = sama(a[1], b[1]) or sama(a[1] * JAM_KERJA_PER_HARI, b[1])
                if searah and (koef_sama or nama_mirip(a[2] if len(a) > 2 else sa[1], sb[1])):
                    padanan.setdefault(sa[0], sb[0])
    per_nama = {}
    for r in sd_sda:
        per_nama.setdefault(kunci(r[1], r[2]), r[0])
    for r in daftar.sd:
        if kunci(r[1], r[2]) in per_nama:
            padanan.setdefault(r[0], per_nama[kunci(r[1], r[2])])
    # Work a water-resources template needs that the library did not carry yet
    # goes in after the row before it, in that row's division.
    for kode in CK_SDA_TAMBAHAN:
        if "CK." + kode in ck_rows:
            continue
        sebelum = max((k for k in ck_rows if kunci_alami(k[3:]) < kunci_alami(kode)), key=lambda k: kunci_alami(k[3:]))
        i, row, ekor = ck_rows[sebelum]
        baris.insert(i + 1, "")
        ck_rows = {k: (j + (j > i), r, e) for k, (j, r, e) in ck_rows.items()}
        ck_rows["CK." + kode] = (i + 1, ["CK." + kode, "", "", row[3], "", []] + row[6:], ",")
    dirinci, tanpa_padanan = {}, []
    for kode_sda, (i, row, ekor) in ck_rows.items():
        r = rows.get(kode_sda[3:])
        if not r:
            continue  # the building-works library leaves this work out; the older row stays
        if any(daftar.sd[k[0]][0] not in padanan for k in r[5]):
            if not row[1]:
                sys.exit(f"{kode_sda}: sumber dayanya belum berpadanan di pustaka SDA")
            tanpa_padanan.append(kode_sda)
            continue  # a resource the water library does not list: the older row stays
        komp, dikali = [], False
        for k in r[5]:
            a = daftar.sd[k[0]]
            b = sd_sda[posisi_sda[padanan[a[0]]]]
            koef = k[1]
            if a[2].lower() == "hari" and b[2].lower() == "jam":
                koef, dikali = bulat(koef * JAM_KERJA_PER_HARI), True
            nama = k[2] if len(k) > 2 else a[1]
            komp.append([posisi_sda[b[0]], koef] + ([nama] if nama.lower() != b[1].lower() else []))
        catatan = "AHSP Cipta Karya, " + r[4].split("; transkripsi kedua")[0].split("; koefisien tercetak")[0]
        if dikali:
            catatan += "; alat yang tercetak per hari dikali " + str(JAM_KERJA_PER_HARI) + " menjadi jam"
        dirinci[kode_sda] = [kode_sda, r[1], r[2], row[3], catatan, komp] + row[6:]
    # Twins anywhere in the water library are named in the note of every
    # "CK." row, the older ones kept included.
    for kode_sda, (_, row, _) in ck_rows.items():
        if kode_sda not in dirinci and row[1]:
            dirinci[kode_sda] = list(row)
    semua = {}
    for r in sda["ahsp"]:
        r = dirinci.get(r[0], r)
        semua.setdefault((r[2], tuple(sorted((k[0], float(k[1])) for k in r[5]))), []).append(r[0])
    for kode_list in semua.values():
        for kode in kode_list:
            if kode in dirinci:
                for lain in kode_list:
                    if lain != kode and "sama dengan " + lain not in dirinci[kode][4]:
                        dirinci[kode][4] += "; koefisien tercetak sama dengan " + lain
    for kode, r in dirinci.items():
        i, _, ekor = ck_rows[kode]
        baris[i] = baris_json(r) + ekor
    teks = "\n".join(baris)
    json.loads(teks)
    return teks, tanpa_padanan


# --- resources without a reference price (acuan-ck.json "tidak_diisi") -------

ALASAN_TANAMAN = ("harga tanaman belum bersumber: Lampiran VI tidak mencetak harga tanaman, dan harga polybag "
                  "adalah harga kantongnya saja, bukan harga tanaman; isi harga di lokasi proyek")
ALASAN_UMUM = "harga belum bersumber: tidak ada pada daftar harga acuan; isi harga di lokasi proyek"
AWAL_TIDAK_DIISI = '"tidak_diisi":[\n'
# Reference rows that price one size or capacity only: a resource of the
# same family in another size stays unpriced, saying which row it is not.
KELUARGA_ACUAN = [
    (re.compile(r"stop ?kran|gate valve"), 'Stop kran 1/2"'),
    (re.compile(r"^ac split"), "AC split 1 PK"),
    (re.compile(r"conduit|pipa listrik"), "Pipa conduit PVC 20 mm"),
    (re.compile(r"exhaust|kipas hisap"), 'Kipas hisap (exhaust fan) dinding 10"'),
    (re.compile(r"biofil|septi[ck]"), "Tangki septik biofilter fiberglass 1,0 m3"),
]
ALASAN_UKURAN = ("harga acuan \"{}\" hanya untuk barang yang disebutnya, bukan ukuran, kapasitas atau isi ini; "
                 "harga belum bersumber, isi harga di lokasi proyek")


def alasan_keluarga(nama):
    n = re.sub(r"\s+", " ", nama.lower()).strip()
    return next((ALASAN_UKURAN.format(baris) for pola, baris in KELUARGA_ACUAN if pola.search(n)), None)


def kunci_satuan_acuan(satuan):
    """The unit key the engine compares: lower case, superscripts as digits,
    punctuation and blanks dropped."""
    return "".join(c for c in satuan.lower().replace("³", "3").replace("²", "2") if c.isalnum())


def berharga_acuan(acuan, nama, satuan):
    """Whether a reference row prices the resource, as the engine looks it up."""
    n = re.sub(r"\s+", " ", nama.lower()).strip()
    s = kunci_satuan_acuan(satuan)
    return any(kunci_satuan_acuan(r[1]) == s and pola.search(n) for r, pola in acuan)


def teks_acuan(daftar):
    """acuan-ck.json with its "tidak_diisi" list following the library: an
    entry for every resource no reference row prices, its reason kept, a
    plant's saying that its bag is not its price. Only that list is
    rewritten; the rest of the document stays byte for byte."""
    teks = (DATA / "acuan-ck.json").read_text(encoding="utf-8")
    d = json.loads(teks)
    acuan = [(r, re.compile(r[3].replace("\\/", "/"))) for r in d["acuan"]]
    alasan_lama = {e["kode"]: e["alasan"] for e in d["tidak_diisi"]}
    urut_lama = {e["kode"]: i for i, e in enumerate(d["tidak_diisi"])}
    tidak = []
    for kode, nama, satuan, *_ in daftar.sd:
        if berharga_acuan(acuan, nama, satuan):
            continue
        alasan = ALASAN_TANAMAN if TANAMAN_UTUH.match(nama) else alasan_keluarga(nama) or alasan_lama.get(kode, ALASAN_UMUM)
        tidak.append({"kode": kode, "nama": nama, "satuan": satuan, "alasan": alasan})
    tidak.sort(key=lambda e: (urut_lama.get(e["kode"], len(urut_lama)), kunci_alami(e["kode"])))
    awal = teks.index(AWAL_TIDAK_DIISI) + len(AWAL_TIDAK_DIISI)
    akhir = teks.rindex("\n]")
    baru = teks[:awal] + ",\n".join(json.dumps(e, ensure_ascii=False, separators=(",", ":")) for e in tidak) + teks[akhir:]
    json.loads(baru)
    return baru


def teks_dokumen(daftar, rows, tinjauan):
    """The generated files by name, as the bytes they are committed with."""
    urut = sorted(rows, key=kunci_alami)
    pustaka = ('{"sektor":"ck","nama":"Cipta Karya","versi":' + json.dumps(VERSI_2026) + ",\n"
               + '"divisi":' + baris_json(DIVISI) + ",\n"
               + '"sd":[\n' + ",\n".join(baris_json(r) for r in daftar.sd) + "\n],\n"
               + '"ahsp":[\n' + ",\n".join(baris_json(rows[k]) for k in urut) + "\n]}\n")
    json.loads(pustaka)
    csv_teks = io.StringIO()
    w = csv.writer(csv_teks, lineterminator="\n")
    w.writerow(["kode", "halaman", "status", "di_2025", "dimuat", "urutan", "komponen", "satuan", "koef_2026",
                "koef_2025", "keputusan"])
    for t in sorted(tinjauan, key=lambda t: (kunci_alami(t[0]), str(t[5]).zfill(3))):
        w.writerow(t)
    sda, _ = baris_ck_sda((DATA / "pustaka-sda.json").read_text(encoding="utf-8"), daftar, rows)
    return {"pustaka-ck.json": pustaka, "tinjauan-pustaka-ck.csv": csv_teks.getvalue(), "pustaka-sda.json": sda,
            "acuan-ck.json": teks_acuan(daftar)}


def tetap_tak_tercatat(rows, teks_tinjauan):
    """Reads the library against the 2025 transcriptions on its own: every
    line of an analysis marked "Tetap" holds a coefficient one of them gives
    the code (labour once more times 7 where it was printed per hour, a
    thousands dot read as a decimal point), or the review file names that
    line. Lines of another analysis set in (the plaster of a pipe joint) are
    products, not printed figures, and are not compared."""
    csv_komp = {}
    for k in baca_csv("ahsp_components.csv"):
        csv_komp.setdefault(k["item_id"], []).append(k)
    xlsx = {}
    for b in baca_xlsx("sni-2025-ahsp-ck.xlsx"):
        xlsx.setdefault(b.get("kode_ahsp", ""), []).append(b)
    tercatat = {(t["kode"], t["urutan"]) for t in csv.DictReader(io.StringIO(teks_tinjauan)) if t["urutan"]}
    masalah = []
    for kode, r in rows.items():
        if "; status Tetap" not in r[4] or kode not in csv_komp and kode not in xlsx:
            continue
        lama = koef_2025(kode, csv_komp, xlsx)
        kali = JAM_PER_HARI if CATATAN_OJ in r[4] else 1
        for i, k in enumerate(r[5], 1):
            if len(k) > 2 and k[2].endswith(")") and ("analisa gabungan" in r[4]
                                                     or any(n in k[2].lower() for n in ANALISA_SEBAGAI_BAHAN)):
                continue
            if (kode, str(i)) in tercatat:
                continue
            if not any(sama(k[1], v) or math.isclose(k[1] * kali, v, rel_tol=1e-9, abs_tol=1e-9) or sama(k[1], v * 1000) for v in lama):
                masalah.append(f"{kode} baris {i}: {fmt(k[1])} tidak ada di transkripsi 2025 dan tidak tercatat")
    return masalah


def main():
    args = sys.argv[1:]
    if not SUMBER.is_dir() or not lampiran.SUMBER.is_dir():
        print(f"dilewati: transkripsi Lampiran VI tidak ada di {SUMBER}; pustaka tidak diperiksa")
        return DILEWATI if "--periksa" in args else 1
    daftar, rows, tinjauan = bangun()
    dokumen = teks_dokumen(daftar, rows, tinjauan)
    status = periksa_atau_tulis(dokumen, args, DATA, "bangun_pustaka_ck.py")
    if "--periksa" in args:
        masalah = tetap_tak_tercatat(rows, (DATA / "tinjauan-pustaka-ck.csv").read_text(encoding="utf-8"))
        for m in masalah:
            print("tinjauan-pustaka-ck.csv: " + m)
        return status or (1 if masalah else 0)
    if status:
        return status
    print(f"{len(rows)} analisa, {len(daftar.sd)} sumber daya, {len(tinjauan)} baris tinjauan")
    return 0


if __name__ == "__main__":
    sys.exit(main())
