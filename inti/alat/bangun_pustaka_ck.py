#!/usr/bin/env python3
"""Builds the building-works library (pustaka-ck.json) and the "CK." analyses
of the water-resources library from Annex VI of circular 47/SE/Dk/2026, read
from its page text kept beside the repository in ../shared/data/ahsp-ck-2026/
(never copied into it; the reading is baca_lampiran_vi_2026.py):

- every analysis of the annex's index whose table reads, its lines as
  printed (labour printed per hour, OJ, enters per day as hours ÷ 7), its
  printed page and its status (Tetap / Ada Perubahan / Baru) in the note;
  a table printed beside listed ones whose code the index lacks is served
  too. An index entry whose table cannot be read is left out.
- the review file tinjauan-pustaka-ck.csv: every index entry, served or left
  out with the reason, and every line of a "Tetap" analysis whose printed
  coefficient neither 2025 transcription in ../shared/data/ahsp-ck-2025/
  holds, with the 2025 coefficient of the matching line (same code, else
  same name; none when no line matches, and the row says so). With
  --periksa the library is also read against those transcriptions on its
  own: such a line the review file does not name fails.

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
from pustaka_umum import baris_json, bulat, kunci_alami

ALAT = pathlib.Path(__file__).resolve().parent
DATA = ALAT.parent / "data"
SUMBER = ALAT.parents[2] / "shared" / "data" / "ahsp-ck-2025"
DILEWATI = 77  # the exit status ctest reads as a skipped test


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
    # One machine printed two ways: "Mobile crane ≤ 3 ton" (hlm. 6433, 6629-6639)
    # and "Mobile Crane < 3 ton" (hlm. 6440-6468); "Sewa Tripot/Tackel&handle
    # crane 2 T" (hlm. 6628-6629) and "Sewa Tripot/ Tackel & handle crane 2 T"
    # (hlm. 6450); "Sewa Tripot/Tackel hari" (hlm. 6417-6421) and "Sewa
    # Tripot/ Tackel Hari" (hlm. 6422-6423). The line keeps its printed name.
    ("mobile crane < 3 ton", "hari"): "E.167",
    ("sewa tripot/ tackel & handle crane 2 t", "hari"): "E.165",
    ("sewa tripot/ tackel", "hari"): "E.152",
}

# Labour codes as the annex's own code table defines them (Tabel IV.1
# Kodefikasi Tenaga Kerja, hlm. 5095-5096); every kind of "Tukang" is L.02
# and every kind of "Kepala tukang" L.03.
TABEL_IV_1 = {
    "L.01": "Pekerja", "L.02": "Tukang", "L.03": "Kepala tukang", "L.04": "Mandor", "L.05": "Juru ukur",
    "L.06": "Pembantu juru ukur", "L.07": "Mekanik alat berat", "L.08": "Operator alat berat",
    "L.09": "Pembantu operator", "L.10": "Supir truk", "L.11": "Kenek truk", "L.12a": "Tenaga ahli utama",
    "L.12b": "Tenaga ahli madya", "L.12c": "Tenaga ahli muda", "L.12d": "Tenaga ahli pratama",
    "L.13a": "Narasumber pejabat eselon II", "L.13b": "Narasumber pejabat eselon III",
    "L.13c": "Narasumber praktisi", "L.14a": "Tenaga terampil teknisi", "L.14b": "Tenaga terampil operator",
    "L.14c": "Tenaga terampil analis", "L.15": "Lainnya",
}
HALAMAN_TABEL_IV_1 = "Tabel IV.1 hlm. 5095-5096"
# Labour resources the table's codes add to the committed list.
TENAGA_BARU = [[k, TABEL_IV_1[k], "OH"] for k in ("L.12c", "L.12d", "L.14b")] + [
    # Labour whose wage the annex sets by a rule has a resource of its own,
    # so that the reference row of that rule prices it.
    ["L.18", "Tukang Tanam", "OH"],
    ["L.19", "Kepala Tukang Tanam", "OH"],
    ["L.20", "Tukang Pemelihara Taman", "OH"],
]
# Committed labour resources under a code the table gives another kind:
# (code, name) -> the table's code for that kind.
KODE_TENAGA_LAMA = {("L.07", "Operator"): "L.08", ("L.08", "Pembantu operator"): "L.09", ("L.10", "Teknisi"): "L.14a"}


# Printed labour names by how they begin (blanks dropped), the longer first:
# "kepalatukang" before "tukang", "pembantujuruukur" before "juruukur".
AWALAN_TENAGA = [("pekerja", "L.01"), ("kepalatukang", "L.03"), ("tukang", "L.02"), ("mandor", "L.04"),
                 ("pembantujuruukur", "L.06"), ("juruukur", "L.05")]
# Other labour by words anywhere in the name, the longer first.
KATA_TENAGA = [("terampiloperator", "L.14b"), ("terampilteknisi", "L.14a"), ("pembantuoperator", "L.09"),
               ("operator", "L.08"),
               ("ahlimuda", "L.12c"), ("ahlipratama", "L.12d"), ("kepalatukang", "L.03")]


# Labour whose wage the annex sets by a rule under its tables ("Harga satuan
# upah Tukang Tanam setara dengan 125% Tukang", hlm. 5664; "... Tukang
# Pemelihara Taman setara dengan 115% Pekerja", hlm. 5871): a resource of its
# own, so that the reference row of that rule prices it.
TENAGA_ATURAN = {"tukangtanam": "Tukang Tanam", "kepalatukangtanam": "Kepala Tukang Tanam",
                 "tukangpemeliharataman": "Tukang Pemelihara Taman",
                 # 4.2.4.7 and 4.2.4.8 print "Tanam" above the rule that names "Taman"
                 "tukangpemeliharatanam": "Tukang Pemelihara Taman"}


def kode_tabel_tercetak(kode):
    """A printed labour code as the table writes it: "L.14.b" is "L.14b"."""
    return re.sub(r"^(L\.\d+)\.([a-z])$", r"\1\2", kode or "")


def kode_tenaga(kode_cetak, nama):
    """The table's code of a printed labour line: the kind its name says
    ("Tukang Ereksi" is L.02 wherever it is printed L.01), else its printed
    code when the table has it."""
    cetak = kode_tabel_tercetak(kode_cetak)
    return kode_tenaga_dari_nama(nama) or (cetak if cetak in TABEL_IV_1 else None)


def kode_tenaga_lain(baris):
    """The labour lines of a table printed under another code than the
    table's for their kind: (name, printed code, table's code)."""
    lain = []
    for jenis, kode_l, nama, *_ in baris:
        cetak = kode_tabel_tercetak(kode_l)
        if jenis == "tenaga_kerja" and cetak in TABEL_IV_1 and kode_tenaga(kode_l, nama) != cetak:
            lain.append((nama, cetak, kode_tenaga(kode_l, nama)))
    return sorted(set(lain))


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


def angka(t):
    return float(t.replace(",", "."))


def rapikan(t):
    return re.sub(r"\s+", " ", t).strip()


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
    t = rapikan(lampiran.tanpa_catatan_kaki(t)).replace("*", "")
    m = MEDIA_XLSX.match(t)
    if m:
        return f"{m.group(1).capitalize()} (media tanam {m.group(2)}%)"
    if BAMBU_XLSX.match(t):
        return "Steger " + t
    m = TALI_XLSX.match(t)
    if m:
        # Printed under the heading "Steger": "tali ijuk/pengikat sejenisnya".
        return m.group(1).capitalize() + " sejenisnya"
    return t


# --- text of neighbouring lines ------------------------------------------------


# --- plants ------------------------------------------------------------------

# A plant line printed whole: "<plant> di Polybag <n> Liter".
TANAMAN_UTUH = re.compile(r"^(?P<nama>\S.*?)\s+di\s+Polybag\s+\d+(?:[.,]\d+)?\s+Liter$", re.I)


# A line the xlsx lists as a material that is the work of another analysis
# (the plaster of a concrete pipe's joint): its components, times the line's
# coefficient.
# The RISHA panels a shipment lists are the products of the analyses that
# make them ("Produksi 1 buah Panel P1").
ANALISA_SEBAGAI_BAHAN = {"pemasangan plesteran 1 sp : 4 pp tebal 15 mm": "3.7.4",
                         "panel p1": "10.1.7", "panel p2": "10.1.8", "panel p3": "10.1.9"}
KODE_ANALISA = re.compile(r"\d+(?:\.\d+)+[a-z]?")


SATUAN_URAIAN = re.compile(r"\b1\s+(m3|m2|m[’']|kg|buah|unit|titik|ton|m)(?=\s)", re.I)


def kunci_uraian(t):
    return re.sub(r"\s+", " ", t).strip().lower().replace("’", "'")


# --- resources ---------------------------------------------------------------

def kunci(nama, satuan):
    satuan = satuan_cetak(satuan)
    return (rapikan(nama).lower(), SATUAN_SD.get(satuan, satuan).lower())


# Committed resource names an earlier build made up where the annex prints
# its own: the binding of a plant's stakes is "tali ijuk/pengikat
# sejenisnya" under the heading "Steger" (hlm. 5664 and on).
NAMA_SD_LAMA = {"Tali/pengikat steger": "Tali/pengikat sejenisnya",
                "Tali ijuk/pengikat steger": "Tali ijuk/pengikat sejenisnya"}


def nama_tampil_sd(nama):
    """A resource name as a list shows it: as printed, and a name printed in
    lower case ("compound", hlm. 5480) begins with a capital; "kWh" stays as
    written."""
    nama = NAMA_SD_LAMA.get(nama, nama)
    return nama[0].upper() + nama[1:] if re.match(r"[a-z]{2,}\b", nama) else nama


def nomor(kode):
    return int(re.sub(r"\D", "", kode.split(".", 1)[1]) or 0)


class DaftarSd:
    """The library's resource list: committed rows first, in their order."""

    def __init__(self, lama):
        self.sd = [[KODE_TENAGA_LAMA.get((r[0], r[1]), r[0]), nama_tampil_sd(r[1]), SATUAN_METER.get(r[2], r[2])]
                   + list(r[3:])
                   for r in lama]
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
        self._tambah([kode, nama_tampil_sd(rapikan(nama)), SATUAN_SD.get(satuan, satuan)])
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


def titik_hilang(nilai, nilai_x):
    """The xlsx's value is the CSV's with its decimal point dropped (83349 for 83.349)."""
    return nilai_x == int(nilai_x) and any(sama(nilai * 10 ** n, nilai_x) for n in range(1, 8))


def fmt(v):
    return repr(v) if isinstance(v, float) and v != int(v) else str(int(v)) if isinstance(v, float) else str(v)


# --- the 2026 annex ------------------------------------------------------------

VERSI_2026 = "SE47-2026-r8"
KUTIPAN_2026 = "SE Dirjen Bina Konstruksi 47/SE/Dk/2026 Lampiran VI, hlm. "
JAM_PER_HARI = 7  # labour printed per hour (OJ) is listed per day (OH) of 7 hours
CATATAN_OJ = "tenaga tercetak per jam (OJ) dijadikan OH: koefisien ÷ 7"
# Metres printed "M" in some tables are the same unit as "m".
SATUAN_METER = {"M": "m"}
SATUAN_CETAK = {"m'": "m", **SATUAN_METER, "m’": "m", "m²": "m2", "m³": "m3", "M3": "m3", "Ha": "ha", "Kg": "kg", "Hari": "hari", "Jam": "jam",
                "Buah": "buah", "unit": "buah", "Unit": "buah", "Lembar": "lembar", "Titik": "titik", "ltr": "liter",
                "Polybag": "polybag", "unit/hari": "hari"}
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


TANPA_BARIS_2025 = "tidak ada baris transkripsi 2025 yang sama kode atau namanya"


def baris_2025(b, lama):
    """The line of the 2025 transcription (CSV) that matches printed line
    `b`: the one with its resource code, else the one with its name; None
    when no single line does."""
    def rapat(t):
        return re.sub(r"[^a-z0-9]", "", t.lower())
    sekode = [k for k in lama if b[1] and k["kode_komponen"] == b[1]]
    if len(sekode) == 1:
        return sekode[0]
    senama = [k for k in (sekode or lama) if rapat(k["nama_komponen"]) == rapat(b[2])]
    return senama[0] if len(senama) == 1 else None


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


def transkripsi_2025():
    """The 2025 transcriptions' lines by code: the CSV's components, the xlsx's rows."""
    csv_komp, xlsx = {}, {}
    for k in baca_csv("ahsp_components.csv"):
        csv_komp.setdefault(k["item_id"], []).append(k)
    for b in baca_xlsx("sni-2025-ahsp-ck.xlsx"):
        xlsx.setdefault(b.get("kode_ahsp", ""), []).append(b)
    return csv_komp, xlsx


# One analysis keeps one code: where the index and the table headings number
# an unchanged analysis differently, it keeps the code it had in 2025, which
# old files, BoQs and the templates use. The formwork tables print
# 2.2.1.3.2–.10 for the index's (and 2025's) 2.2.1.3.3–.11; the waterstop
# tables print 2025's 2.2.1.2.2–.4 for the index's .1–.3; the index misprints
# 8.1.2.1 and 8.3.2.3 as 8.1.8.1 and 8.3.8.3.
KODE_TABEL = {f"2.2.1.3.{k}": f"2.2.1.3.{k + 1}" for k in range(2, 11)}
KODE_DAFTAR = {"2.2.1.2.1": "2.2.1.2.2", "2.2.1.2.2": "2.2.1.2.3", "2.2.1.2.3": "2.2.1.2.4",
               "8.1.8.1": "8.1.2.1", "8.3.8.3": "8.3.2.3"}


def satukan_kode(indeks, tabel):
    """The index and the tables under the library's codes, and for each
    moved code the note naming the printed one."""
    kode_lain = {}
    for cetak, kode in KODE_TABEL.items():
        kode_lain[kode] = f"dicetak sebagai {cetak} di tabel"
    for cetak, kode in KODE_DAFTAR.items():
        kode_lain[kode] = f"tercantum sebagai {cetak} di daftar isi"
    indeks = {KODE_DAFTAR.get(k, k): v for k, v in indeks.items()}
    tabel = {KODE_TABEL.get(k, k): v for k, v in tabel.items()}
    return indeks, tabel, kode_lain


def bangun():
    """The library from the 2026 annex: every index entry whose table reads,
    each line as printed; the review rows of every entry left out and of
    every "Tetap" line the 2025 transcriptions do not hold."""
    lama = json.loads((DATA / "pustaka-ck.json").read_text(encoding="utf-8"))
    lama_per_kode = {r[0]: r for r in lama["ahsp"]}
    halaman = lampiran.baca_halaman()
    indeks = lampiran.baca_daftar(halaman)
    tabel = lampiran.baca_analisa(halaman, indeks)
    indeks, tabel, kode_lain = satukan_kode(indeks, tabel)
    csv_komp, xlsx = transkripsi_2025()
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
                # A material line citing an analysis's code is that analysis's work.
                j = "analisa" if jenis == "analisa" or KODE_ANALISA.fullmatch(rujukan) else jenis
                if j != jenis and rujukan in tabel:
                    # Its printed cell runs over the running numbers of its neighbours: the work's own title names it.
                    nama = tabel[rujukan]["judul"]
                baris.append([j, rujukan if j == "analisa" else kode_l, nama_xlsx(nama), sat,
                              lampiran.angka_cetak(koef), koef])
        cetak[kode] = (e, satuan_idx, status, baris, di_2025)

    rows = {}

    def kode_sd(jenis, kode_l, nama, sat, baris_lama, i, koef):
        if jenis == "tenaga_kerja" and nama.lower().replace(" ", "") in TENAGA_ATURAN:
            nama = TENAGA_ATURAN[nama.lower().replace(" ", "")]
            return daftar.per_kunci.get(kunci(nama, "OH")) or daftar.baru("L.", nama, "OH")
        if jenis == "tenaga_kerja":
            kode_l = kode_tenaga(kode_l, nama)
            if kode_l:
                if kode_l not in daftar.posisi:
                    daftar._tambah([kode_l, TABEL_IV_1[kode_l], "OH"])
                return kode_l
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
                    and kunci("", a[2])[1] == kk[1] and nama_mirip(nama, a[1]) and ukuran_termuat(nama, a[1]):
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
        if kode in kode_lain:
            catatan += "; " + kode_lain[kode]
        elif e.get("kode_cetak", kode) != kode:
            # "2.2.1.1.4.a" over the table of 2.2.1.1.4a: a search by the printed form finds it.
            catatan += f"; dicetak sebagai {e['kode_cetak']} di tabel"
        if e["rujukan"]:
            catatan += "; merujuk " + e["rujukan"]
        if e.get("catatan_kaki"):
            catatan += "; catatan kaki tercetak: " + e["catatan_kaki"]
        if any(b[0] == "analisa" or ANALISA_SEBAGAI_BAHAN.get(kunci_uraian(b[2])) in cetak for b in baris):
            catatan += "; analisa gabungan, komponen analisa rujukannya dirinci dengan koefisien tercetak"
            catatan += "".join("; " + c for c in catatan_rujukan(e["judul"], baris, cetak))
        if oj:
            catatan += "; " + CATATAN_OJ
        catatan += "".join(f"; {nama} tercetak berkode {cetak}, digolongkan {tabel} menurut {HALAMAN_TABEL_IV_1}"
                           for nama, cetak, tabel in kode_tenaga_lain(baris))
        tinjauan.append([kode, hal, status, di_2025, "ya", "", "", "", "", "", "dimuat"])
        if status == "Tetap" and di_2025 == "ya":
            beda = beda_2025(baris, koef_2025(kode, csv_komp, xlsx))
            if beda:
                catatan += "; koefisien berbeda dari transkripsi 2025, lihat tinjauan-pustaka-ck.csv"
                for i, b in enumerate(baris, 1):
                    if b in beda:
                        lama = baris_2025(b, csv_komp.get(kode, []))
                        tinjauan.append([kode, hal, status, di_2025, "ya", i, b[2], b[3], b[5],
                                         fmt(float(lama["koefisien"])) if lama else "",
                                         "Tetap tetapi koefisien tercetak tidak ada di transkripsi 2025; nilai tercetak 2026 dipakai"
                                         + ("" if lama else "; " + TANPA_BARIS_2025)])
        rows[kode] = [kode, e["judul"], satuan, int(kode.split(".")[0]) - 1, catatan, komp, 0, 0]

    # Older rows the annex has no such work for stay, in the last division;
    # a code the annex now uses for other work moves under "11.".
    for kode_lama in LAMA_DIPERTAHANKAN:
        kode = kode_lama if kode_lama.startswith("11.") else "11." + kode_lama
        r = list(lama_per_kode[kode])
        r[3] = len(DIVISI) - 1
        r[5] = [baris_sendiri(daftar, k) for k in r[5]]
        rows[kode] = r

    tandai_kembar(rows)
    tandai_mandor(rows, daftar)
    daftar.buang_tak_dipakai(rows)
    rapikan_nama_sd(daftar, rows)
    puing = puing_nama(daftar, rows)
    if puing:
        sys.exit("nama berisi teks baris tetangga:\n" + "\n".join(puing))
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


# Lines of the older rows printed as another material than the resource
# they were given: printed name -> (resource name, unit). The floor-deck
# formwork (A.1.03.2c.1 and .2c.3, Lampiran IV hlm. 623 and 625) prints
# "Balok 8 / 12 cm" beside the rafters "Kaso 5/7 cm".
BAHAN_SENDIRI = {"Balok 8/12 cm": ("Balok 8/12 cm", "m3")}


def baris_sendiri(daftar, k):
    """An older row's line on the resource its printed name is."""
    if len(k) < 3 or k[2] not in BAHAN_SENDIRI:
        return k
    nama, satuan = BAHAN_SENDIRI[k[2]]
    kode = daftar.per_kunci.get(kunci(nama, satuan)) or daftar.baru("M.", nama, satuan)
    return [daftar.posisi[kode], k[1]]


def satuan_banding(s):
    s = satuan_cetak(s)
    return SATUAN_SD.get(s, s).lower()


def catatan_rujukan(judul, baris, cetak):
    """What an estimator must know of a composite's referenced analyses: a
    line printed in another unit than its analysis (wire mesh per m2 of the
    per-kg analysis) takes the analysis per its own unit, and a delivery
    that lists the panels holds their production."""
    catatan, produksi = [], []
    for jenis, kode_l, nama, sat, _, tercetak in baris:
        sub = kode_l if jenis == "analisa" else ANALISA_SEBAGAI_BAHAN.get(kunci_uraian(nama))
        if sub not in cetak:
            continue
        satuan_sub = cetak[sub][1]
        if sat and satuan_sub and satuan_banding(sat) != satuan_banding(satuan_sub):
            catatan.append(f"{sub} tercetak {tercetak} {sat}, analisanya per {satuan_sub}: "
                           f"koefisien tercetak dipakai pada analisa per {satuan_sub}")
        if cetak[sub][0]["judul"].lower().startswith("produksi"):
            produksi.append(sub)
    if produksi and judul.lower().startswith("pengiriman"):
        catatan.append("harga ini sudah memuat produksi " + ", ".join(produksi) +
                       "; jangan menghitung analisa produksi itu lagi di estimasi yang sama")
    return catatan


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


# What a shown or resource name must never carry from a neighbouring row or
# column: a labour or equipment code ("L.14.b", "E.45.p"), another line's unit
# and coefficient ("Isolasi M 0,5 Lasdop"), an analysis's running number and
# "1 kg ..." ("2 1 kg Penulangan"), or the next row's number and name
# ("Galvanis 3 Cat Penutup", "mm 2 Palet Kayu"), or the closing tail of the row
# above ("Pengaku) Baja Ringan ...").
PUING_NAMA = re.compile(r"(?:^|\s)(?:L\.\d+(?:\.?[a-z])?|E\.\d+(?:\.[a-z])?)(?=\s|$)"
                        r"|\s(?:OH|OJ|M|m|kg|buah|hari|jam|m2|m3)\s+\d+,\d+(?:\s|$)"
                        r"|(?:^|\s)\d{1,2}\s+1\s+(?:kg|m3|m2|m'|buah|unit)\s"
                        r"|[a-z,)](?<!\sx)\s\d{1,2}\s+(?!(?:Watt|Ton|Liter|Kelas|Inch|Phase|Line|Core|Pair)\b)[A-Z][a-z]+\s+[A-Z][a-z]"
                        r"|^[^()]*\)")


def nama_tampil(daftar, k):
    return k[2] if len(k) > 2 else daftar.sd[k[0]][1]


def berurutan(bagian, utuh):
    """Whether the words of `bagian` stand in `utuh` in the same order."""
    sisa = iter(utuh)
    return all(k in sisa for k in bagian)


def salah_baca(lama, baru):
    """Whether a kept name is the printed one misread across lines: its words
    out of their order ("Bertulang Beton" for "Beton (Tutup Beton
    Bertulang)"), or with a neighbour's stray number among them ("Papan 2 /20
    Kayu 3 Kelas 3" for "... Kayu Kelas 3", hlm. 6653) or without one of its
    own ("Pompa Centrifugal lpm" for "... 60 lpm", hlm. 6220)."""
    kata_lama, kata_baru = re.findall(r"[a-z]{3,}", lama.lower()), re.findall(r"[a-z]{3,}", baru.lower())
    if kata_lama and set(kata_lama) < set(kata_baru) and not berurutan(kata_lama, kata_baru):
        return True
    token_lama, token_baru = re.findall(r"[a-z]+|\d+", lama.lower()), re.findall(r"[a-z]+|\d+", baru.lower())
    return angka_sisipan(token_lama, token_baru) or angka_sisipan(token_baru, token_lama)


def angka_sisipan(panjang, pendek):
    """Whether `panjang` is `pendek` with one number set inside it."""
    return any(t.isdigit() and panjang[:i] + panjang[i + 1:] == pendek for i, t in enumerate(panjang[1:-1], 1))


def rapikan_nama_sd(daftar, rows):
    """A material or tool whose kept name carries a neighbour's text, lacks
    the tail every analysis prints ("Kaso 5 x 7 Kayu Kelas" for "... Kelas 3")
    or is otherwise misread, takes the name its analyses print, when
    they all print one."""
    dipakai = {}
    for r in rows.values():
        for k in r[5]:
            dipakai.setdefault(k[0], set()).add(nama_tampil(daftar, k))
    for i, nama_cetak in dipakai.items():
        sd = daftar.sd[i]
        if sd[0][:2] not in ("M.", "E.") or len(nama_cetak) != 1:
            continue
        baru = next(iter(nama_cetak))
        if baru != sd[1] and not PUING_NAMA.search(baru) and (PUING_NAMA.search(sd[1]) or baru.startswith(sd[1] + " ")
                                                               or salah_baca(sd[1], baru)):
            sd[1] = baru
    for r in rows.values():
        for k in r[5]:
            if len(k) > 2 and k[2].lower() == daftar.sd[k[0]][1].lower():
                del k[2:]


def puing_nama(daftar, rows):
    """Every name an estimator is shown that carries a neighbour's text."""
    salah = [f"{r[0]} {daftar.sd[k[0]][0]}: \"{nama_tampil(daftar, k)}\"" for r in rows.values() for k in r[5]
             if PUING_NAMA.search(nama_tampil(daftar, k))]
    return salah + [f"{s[0]}: \"{s[1]}\"" for s in daftar.sd if PUING_NAMA.search(s[1])]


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
               "M.2359": "CK.M.06",
               # plain bars below 12 mm: the water library's plain bars, never its deformed ones
               "M.322": "CK.M.01"}

# Resources the water library lacks for its "CK." rows, appended to its list
# (never inserted: the positions of the others stay).
SD_SDA_TAMBAHAN = [["CK.M.06", "Baja Tulangan Sirip (BjTS) diameter < 12 mm", "kg", "B"]]


def kata_nama(nama):
    return {w for w in re.findall(r"[a-z]{3,}", nama.lower())}


def nama_mirip(a, b):
    """Two names of the same material share a word: "Semen Portland (PC)" and
    "PC/Portland Cement" do, "Baja Tulangan Polos" and "Besi beton ulir" do not."""
    return bool(kata_nama(a) & kata_nama(b))


def ukuran_termuat(cetak, lama):
    """Whether every size or count the printed name gives is in the kept
    name: a line printed "FRC 1 x 10 mm²" (hlm. 5929) is not the 150 mm²
    cable its row once listed, nor "Pipa Galvanis DN. 30” (800 mm)" (hlm.
    6559) a 3” pipe."""
    return set(re.findall(r"\d+(?:,\d+)?", cetak)) <= set(re.findall(r"\d+(?:,\d+)?", lama))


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
    # A tripod with a 2 T crane handle is not the plain tripod's hire.
    (re.compile(r"^sewa tripot/ ?tackel.*crane"), "Sewa tripod/takel (per hari)"),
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


LAMPIRAN_2025 = "Lampiran VI SE 182/SE/Dk/2025"
LAMPIRAN_2026 = "Lampiran VI SE 47/SE/Dk/2026"


def teks_acuan(daftar, rows):
    """acuan-ck.json with its "tidak_diisi" list following the library: an
    entry for every resource no reference row prices, its reason kept, a
    plant's saying that its bag is not its price. Only that list is
    rewritten; the rest of the document stays byte for byte."""
    teks = (DATA / "acuan-ck.json").read_text(encoding="utf-8")
    d = json.loads(teks)
    acuan = [(r, re.compile(r[3].replace("\\/", "/"))) for r in d["acuan"]]
    alasan_lama = {e["kode"]: e["alasan"] for e in d["tidak_diisi"]}
    urut_lama = {e["kode"]: i for i, e in enumerate(d["tidak_diisi"])}
    # A resource an analysis of the 2026 annex lists comes from that annex;
    # one only the older rows kept list still comes from the 2025 one.
    dari_2026 = {daftar.sd[k[0]][0] for r in rows.values() if r[4].startswith(KUTIPAN_2026) for k in r[5]}
    tidak = []
    for kode, nama, satuan, *_ in daftar.sd:
        if berharga_acuan(acuan, nama, satuan):
            continue
        alasan = ALASAN_TANAMAN if TANAMAN_UTUH.match(nama) else alasan_keluarga(nama) or alasan_lama.get(kode, ALASAN_UMUM)
        if kode in dari_2026:
            alasan = alasan.replace(LAMPIRAN_2025, LAMPIRAN_2026)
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
            "acuan-ck.json": teks_acuan(daftar, rows)}


def tetap_tak_tercatat(rows, teks_tinjauan):
    """Reads the library against the 2025 transcriptions on its own: every
    line of an analysis marked "Tetap" holds a coefficient one of them gives
    the code (labour once more times 7 where it was printed per hour, a
    thousands dot read as a decimal point), or the review file names that
    line. Lines of another analysis set in (the plaster of a pipe joint) are
    products, not printed figures, and are not compared."""
    csv_komp, xlsx = transkripsi_2025()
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
