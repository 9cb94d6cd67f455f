#!/usr/bin/env python3
"""Builds the road-works library (pustaka-bm.json) and its review file
(tinjauan-pustaka-bm.csv) from Annex V of circular 47/SE/Dk/2026, read from
two independent transcriptions and the annex's list of basic prices kept
outside the repository in ../shared/data/ahsp-bm-2026/:

- lampiran-v-harga.jsonl: each analysis with its printed unit price F and
  the components it carries (codes, coefficients, prices; often incomplete);
- lampiran-v-komponen.jsonl: complete component lists without prices;
- lampiran-v-hsd.jsonl: the basic prices (labour, materials, equipment).

An analysis is taken as printed when
  1. the priced record adds up (sum of amounts x 1,10 = F within 0,1 %) and
     the component list, where there is one, has the same coefficients; or
  2. the component list, priced at the priced record's prices for the same
     resource and otherwise at the price list, x 1,10 gives F within 0,5 %.
An analysis whose coefficients two transcriptions agree on but whose price
does not come out is kept only when no printed analysis does the same work
and, at the list's prices, it lands within 10 % of F (or short of F only by
components the list leaves unpriced); its note gives both values and says
what is unconfirmed. Everything else is listed in the review
file with its reason and both sources' values.

The manual analyses for district roads are not in the annex; they are written
by turunkan_bm_manual.py from the water library and carried over here as
they stand in the committed library.

    python3 inti/alat/bangun_pustaka_bm.py [--keluar DIR | --periksa]

With --keluar the documents are written to DIR instead of inti/data; with
--periksa nothing is written and the exit status says whether the committed
files are byte for byte what the sources give (77 when the sources are not
on this machine).
"""
import collections
import csv
import io
import json
import math
import pathlib
import re
import sys

from dokumen_data import periksa_atau_tulis
from pustaka_umum import bulat
from nama_tampil import PUING_TABEL, periksa_nama_tampil as periksa_semua_nama, puing_tampil as puing_nama

ALAT = pathlib.Path(__file__).resolve().parent
DATA = ALAT.parent / "data"
SUMBER = ALAT.parents[2] / "shared" / "data" / "ahsp-bm-2026"
LEWATI = 77

VERSI = "BM-2026.5"
KUTIPAN = "SE Dirjen Bina Konstruksi 47/SE/Dk/2026 Lampiran V, hlm. "
BIAYA_UMUM = 1.10
TOLERANSI_JUMLAH = 0.001  # rule 1: the priced record adds up
TOLERANSI_HARGA = 0.005   # rule 2: the component list reproduces F
# The component file's pages are PDF pages; the priced file counts from the
# printed front matter, one or two pages later. The note cites the priced
# file's page, the page of the analysis as the circular prints it.

DIVISI = {
    "1": "Divisi 1 Umum",
    "2": "Divisi 2 Drainase",
    "3": "Divisi 3 Pekerjaan Tanah dan Geosintetik",
    "4": "Divisi 4 Pekerjaan Preventif",
    "5": "Divisi 5 Perkerasan Berbutir dan Perkerasan Beton Semen",
    "6": "Divisi 6 Perkerasan Aspal",
    "7": "Divisi 7 Struktur",
    "8": "Divisi 8 Rehabilitasi Jembatan",
    "9": "Divisi 9 Pekerjaan Harian dan Pekerjaan Lain-lain",
    "10": "Divisi 10 Pemeliharaan Kinerja Jalan dan Jembatan",
}

SATUAN_ANALISA = {
    "meter kubik": "m3", "meter kubik per km": "m3/km", "meter panjang": "m'", "meter persegi": "m2",
    "buah": "buah", "ton": "ton", "jam": "jam", "kilogram": "kg", "liter": "liter", "titik": "titik",
    "lumpsum": "LS", "lumsum": "LS",
}
SATUAN_SD = {
    "jam": "jam", "kg": "kg", "m3": "m3", "m'": "m'", "m": "m'", "m1": "m'", "m2": "m2", "buah": "buah",
    "bh": "buah", "unit": "buah", "liter": "liter", "ltr": "liter", "lbr": "lembar", "btg": "batang",
    "set": "set", "ls": "LS", "titik": "titik", "ton": "ton", "oh": "OH", "bh/m'": "buah",
}
JENIS = {"L": "A", "M": "B", "E": "C"}
KATEGORI = {"labor": "L", "material": "M", "equipment": "E"}
KELAS_KOMPONEN = {"upah": "L", "bahan": "M", "alat": "E"}
# Printed labour names of the component file by how they begin.
TENAGA = [("pekerja", "L01"), ("tukang", "L02"), ("mandor", "L03")]
# "EI612a" is the list's code for another analysis used as a material
# (6.1.(2a) at its price before overhead); the analyses print it "EI-612a".
# Cables run to two letters ("M396ae").
KODE_SD = re.compile(r"(EI-?\d{3,4}[a-z]?|[LME]\d{2,3}[a-z]{0,2})(?![0-9a-z])")
# A list row whose name carries the sheet's subtotal ("Kursi Taman Cast Iron
# + Kayu Sub Total Material 1.500.000,00") is still the row of its code.
SUBTOTAL = re.compile(r"\s+Sub Total (?:Material|Tenaga|Peralatan)\s+[\d.,]+$")
# A name that carries the next row's numbers (PDF debris) cannot be trusted.
SAMPAH = re.compile(r"\d[.,]\d{2,}\s+\d|\d+\.\d{3},\d{2}")
# An empty cell of the sheet between a word and its figure ("tebal , 20 mm").
KOMA_SEL_KOSONG = re.compile(r"\s+,(?=\s)")
# A steel-grade cell that carries the bolt row below it ("Baja Mutu SS490
# atau setara Baut Mutu Tinggi A490 Tipe 1 diameter"); the tables print the
# grade alone.
BAUT_BARIS_BERIKUT = re.compile(r"(?<=\batau setara)\s+Baut mutu tinggi\b.*$", re.I)
# The priced file's descriptions often begin with the previous cell's unit.
AWALAN_SATUAN = re.compile(r"^(?:jam|kg|m3|m2|m'|ltr|liter|lbr|buah|bh|ls|m)\s+", re.I)
ANGKA_ID = r"\d{1,3}(?:\.\d{3})*(?:,\d+)?"
GABUNG = re.compile(r"^(?:\d+\.?\s+)?(?P<a>.*?)\s*(?P<kode>[LME]\d{2,3}[a-z]?)?\s+(?P<sat>[A-Za-z'’0-9/]+)\s+(?P<koef>"
                    + ANGKA_ID + r")\s+(?:" + ANGKA_ID + r"|-)\s+(?:" + ANGKA_ID + r"|-)\s+(?:\d+\.\s+)?(?P<b>\D.*)$")
# A section heading the run-together cell begins with ("B. MATERIAL 4. Air").
KEPALA_BAGIAN = re.compile(r"^[A-D]\.\s+(?:TENAGA|BAHAN|MATERIAL|PERALATAN|ALAT)\s+", re.I)


def angka_id(t):
    return float(t.replace(".", "").replace(",", "."))


def baca_jsonl(nama):
    with open(SUMBER / nama, encoding="utf-8") as f:
        return [json.loads(b) for b in f if b.strip()]


def rapikan(t):
    return re.sub(r"\s+", " ", t or "").strip()


# Both transcriptions lose the opening bracket of one code ("10.1.10b)" is
# printed 10.1.(10b)); the printed code is the one an estimator types.
KODE_TANPA_KURUNG = re.compile(r"^(\d+\.\d+\.)(\d+[a-z]*)\)")


def kode_analisa(kode):
    return KODE_TANPA_KURUNG.sub(r"\1(\2)", kode.replace(" ", ""))


def judul_analisa(teks):
    """The printed title without a closing bracket the cell below left at
    its end ("... dari Gelagar Beton Pratekan)")."""
    t = rapikan(teks)
    while t.endswith(")") and t.count(")") > t.count("("):
        t = t[:-1].rstrip()
    return t


def satuan_analisa(teks):
    return SATUAN_ANALISA.get(rapikan(teks).lower())


def satuan_sd(teks):
    t = rapikan(teks).lower()
    return SATUAN_SD.get(t, t)


def harga_sama(a, b):
    """Two printed prices of one resource: the list also writes a price
    rounded to the rupiah."""
    return abs(a - b) <= TOLERANSI_HARGA * max(abs(a), abs(b))


def sama(a, b, rel=1e-9):
    return math.isclose(a, b, rel_tol=rel, abs_tol=1e-12)


def fmt(v):
    if v is None:
        return ""
    return repr(bulat(v))


def kunci_alami(kode):
    return [(0, int(b), "") if b.isdigit() else (1, 0, b) for b in re.split(r"[.()]+", kode) if b]


# --- the price list ---------------------------------------------------------

class DaftarHarga:
    """The annex's basic prices: one name, unit and price per code. A code
    printed with two prices takes the one the analyses use most."""

    def __init__(self, baris, dipakai, satuan_dipakai=None, nama_dipakai=None):
        satuan_dipakai = satuan_dipakai or {}
        self.nama_dipakai = nama_dipakai or {}
        # The units and names printed on the lines read as each code, counted while reading.
        self.satuan_tercetak = collections.defaultdict(collections.Counter)
        self.nama_tercetak = collections.defaultdict(collections.Counter)
        self.baris = collections.defaultdict(list)
        subtotal = collections.defaultdict(list)
        for b in baris:
            b = dict(b, name=BAUT_BARIS_BERIKUT.sub("", KOMA_SEL_KOSONG.sub("", b["name"])))
            kode = b["code"] or next((kode_sd(m) for m in KODE_SD.finditer(b["name"])), "")
            if not kode:
                continue
            if not b["junk"]:
                self.baris[kode].append(dict(b, code=kode, name=b["name"] if b["code"] else nama_tercetak(b["name"]).rstrip(" ()")))
            elif SUBTOTAL.search(b["name"]):
                subtotal[kode].append(dict(b, code=kode, name=SUBTOTAL.sub("", b["name"])))
        for kode, bs in subtotal.items():
            if kode not in self.baris:
                self.baris[kode] = bs
        self.harga, self.nama, self.satuan, self.kelas, self.sumber = {}, {}, {}, {}, {}
        for kode, bs in self.baris.items():
            pakai = dipakai.get(kode, collections.Counter())
            # The price the analyses print most, then the unit they print
            # most: a code the list gives per kg and per m' at two prices
            # (M165 backer rod) is the row the tables use.
            satuan_cetak = satuan_dipakai.get(kode, collections.Counter())
            terpilih = max(bs, key=lambda b: (pakai[round(b["price"], 2)], satuan_cetak[satuan_sd(b["unit"])],
                                              -b["sourceRow"]))
            self.harga[kode] = terpilih["price"]
            # The first row of a code at that price and unit is the list's
            # own name; later rows are the other names the sheet gives it.
            sejenis = [b for b in bs if baris_sejenis(b, terpilih)]
            self.nama[kode] = rapikan(sejenis[0]["name"])
            self.satuan[kode] = satuan_sd(terpilih["unit"]) or satuan_sd(bs[0]["unit"])
            self.kelas[kode] = KATEGORI[bs[0]["category"]]
            self.sumber[kode] = terpilih["sourceRow"]
        self.varian = {}
        self.per_nama = {}
        for kode, bs in self.baris.items():
            for b in bs:
                self.per_nama.setdefault((KATEGORI[b["category"]], kunci_nama(b["name"])), set()).add(kode)

    def varian_harga(self, kode, harga):
        """The resource a line prints under a code at another price of the
        list's rows for that code ("Crane On Track (10-15 Ton)" at 773.917,31
        under E51, whose list price is the 75-100 t crane's): a resource of
        its own, "E51#2", with that row's name and price. None when the line
        is at the code's own price (rows rounded to the rupiah included) or
        the list has no row at its price."""
        if not harga or kode not in self.baris or harga_sama(harga, self.harga[kode]):
            return None
        harga_lain = []
        for b in self.baris[kode]:
            if not harga_sama(b["price"], self.harga[kode]) and not any(harga_sama(b["price"], x) for x in harga_lain):
                harga_lain.append(b["price"])
        nomor = next((i for i, x in enumerate(harga_lain) if harga_sama(harga, x)), None)
        if nomor is None:
            return None
        varian = f"{kode}#{nomor + 2}"
        if varian not in self.harga:
            b = next(b for b in self.baris[kode] if harga_sama(b["price"], harga))
            self.harga[varian], self.nama[varian] = b["price"], rapikan(b["name"])
            self.satuan[varian] = satuan_sd(b["unit"]) or self.satuan[kode]
            self.kelas[varian], self.sumber[varian] = self.kelas[kode], b["sourceRow"]
            self.varian[varian] = kode
        return varian

    def varian_baris(self, kode, b):
        """The resource of list row b of a code: the code's own where the
        row has its price and unit; a resource of its own where only the
        unit differs ("M10#liter", "Aspal" per litre beside the per-kg row
        at one price); the price variant otherwise."""
        satuan = satuan_sd(b["unit"])
        if not harga_sama(b["price"], self.harga[kode]):
            return self.varian_harga(kode, b["price"])
        if not satuan or satuan == self.satuan[kode]:
            return None
        varian = f"{kode}#{satuan}"
        if varian not in self.harga:
            self.harga[varian], self.nama[varian], self.satuan[varian] = b["price"], rapikan(b["name"]), satuan
            self.kelas[varian], self.sumber[varian] = self.kelas[kode], b["sourceRow"]
            self.varian[varian] = kode
        return varian

    def varian_satuan(self, kode, satuan, harga_cetak):
        """The resource of a code in another unit at the code's own price:
        the list's row in that unit, else the code's name in the unit a
        table prints with that price. None where neither holds."""
        for b in self.baris.get(kode, ()):
            if satuan_sd(b["unit"]) == satuan and harga_sama(b["price"], self.harga[kode]):
                return self.varian_baris(kode, b)
        if harga_cetak is None or not harga_sama(harga_cetak, self.harga[kode]):
            return None
        varian = f"{kode}#{satuan}"
        if varian not in self.harga:
            self.harga[varian], self.nama[varian], self.satuan[varian] = self.harga[kode], self.nama[kode], satuan
            self.kelas[varian], self.sumber[varian] = self.kelas[kode], None
            self.varian[varian] = kode
        return varian

    def baris_bernama(self, kode, nama):
        """The list rows of a code whose name the printed name is."""
        kunci = kunci_nama(nama)
        return [b for b in self.baris.get(kode, ()) if kunci and kunci_nama(nama_tercetak(b["name"])) == kunci]

    def varian_nama(self, kode, nama):
        """The list row of a code a printed name is (M396ae is the 16 mm2
        cable at 72.623,20 and the 150 mm2 one at 1.391.000): that row's
        resource where its price is not the code's own."""
        baris = [b for b in self.baris.get(kode, ()) if kunci_nama(nama_tercetak(b["name"])) == kunci_nama(nama)]
        return self.varian_harga(kode, baris[0]["price"]) if len(baris) == 1 else None

    def nama_milik_lain(self, kode, nama):
        """A printed name that is the list's name of another code: shown, it
        would pair one resource's name with another's code and price (the
        table prints "CRANE ON TRACK 10-15 TON" on the line of E11 at the
        flat-bed truck's price; "Truck Crane 5 Ton" is E07's at 773.917,31
        and E100's at 875.594,34)."""
        milik = self.per_nama.get((self.kelas[kode], kunci_nama(nama)), set())
        return bool(milik - {kode, self.varian.get(kode, kode)})

    def tambah_dari_analisa(self, komponen):
        """Resources the priced analyses name by a code the list lacks, at
        the price those analyses print most often; and the code the priced
        analyses give each printed name."""
        per_kode = collections.defaultdict(collections.Counter)
        self.pakai = collections.Counter(c[1] for c in komponen)
        self.nama_h = collections.defaultdict(collections.Counter)
        for c in komponen:
            self.nama_h[(c[0], kunci_nama(AWALAN_SATUAN.sub("", nama_tercetak(c[2]))))][c[1]] += 1
        for c in komponen:
            if c[1] not in self.harga and rapikan(c[3]).lower() in SATUAN_SD:
                per_kode[c[1]][(c[0], AWALAN_SATUAN.sub("", nama_tercetak(c[2])), satuan_sd(c[3]), c[5])] += 1
        for kode, n in per_kode.items():
            kelas, nama, satuan, harga = n.most_common(1)[0][0]
            self.harga[kode], self.nama[kode], self.satuan[kode], self.kelas[kode] = harga, nama, satuan, kelas
            self.sumber[kode] = None

    def pilih_nama(self):
        """Of the names the list gives one code, the one the priced analyses
        print most; the list's first name when none is printed."""
        for kode, bs in self.baris.items():
            # Only a row of the code's own price and unit: the name, unit and
            # price shown together are one row's.
            bs = [b for b in bs if harga_sama(b["price"], self.harga[kode])
                  and satuan_sd(b["unit"]) in (self.satuan[kode], "")] or bs
            # A whole name before one the sheet cut ("114 mm" for M275c), or
            # one another row of the code carries on ("Tipe 1 diamete" beside
            # "Tipe 1 diameter M25").
            bs = [b for b in bs if nama_utuh(rapikan(b["name"])) and not diteruskan(b, bs)] or bs
            skor = [(sum(self.nama_h.get((self.kelas[kode], kunci_nama(b["name"])), {}).get(kode, 0) for _ in [0]), -i)
                    for i, b in enumerate(bs)]
            b = bs[-max(skor)[1]]
            self.nama[kode] = rapikan(b["name"])
            # Cite the row whose name is shown, where it carries the code's price.
            if self.sumber.get(kode) and harga_sama(b["price"], self.harga[kode]):
                self.sumber[kode] = b["sourceRow"]

    def nama_terbaca(self):
        """List names cut in the sheet, as the analyses print them whole:
        the whole printed name the tables give the code most."""
        for kode in self.baris:
            if nama_utuh(self.nama[kode]) or kode in self.varian:
                continue
            # Whole, or the list's own name carried on past where the sheet cut it.
            utuh = sorted(((n, t) for t, n in self.nama_dipakai.get(kode, {}).items()
                           if nama_utuh(t) or (kunci_nama(t).startswith(kunci_nama(self.nama[kode]))
                                               and len(t) > len(self.nama[kode]))),
                          key=lambda x: (-x[0], x[1]))
            if utuh:
                self.nama[kode] = KOMA_SEL_KOSONG.sub("", utuh[0][1])
        for kode, nama in NAMA_DAFTAR_TERPOTONG.items():
            if kode in self.nama:
                self.nama[kode] = nama

    def satuan_kosong(self, komponen):
        """A unit the list leaves blank, from the analyses that use the code."""
        for kode in [k for k, v in self.satuan.items() if not v]:
            n = collections.Counter(satuan_sd(c[3]) for c in komponen if c[1] == kode and rapikan(c[3]))
            if n:
                self.satuan[kode] = n.most_common(1)[0][0]
            elif self.nama[kode].endswith("/m'"):
                self.satuan[kode] = "m'"  # the unit printed at the end of the name

    def analisa_bersarang(self, per_h, per_k):
        """The list's EI codes are analyses of the annex used as materials,
        priced at their F before the 10 % (EI612a = 6.1.(2a), F / 1,10).
        Where the code's digits and that price single out one analysis, the
        resource carries its name and code; the list's own names are cut."""
        self.analisa = {}
        for kode in [k for k in self.harga if k.startswith("EI")]:
            cocok = [k for k, h in per_h.items() if re.sub(r"[.()]", "", k) == kode[2:] and h["F"]
                     and abs(h["F"] / BIAYA_UMUM - self.harga[kode]) <= TOLERANSI_JUMLAH * self.harga[kode]]
            if len(cocok) == 1:
                self.analisa[kode] = cocok[0]
                uraian = per_k[cocok[0]]["uraian"] if cocok[0] in per_k else per_h[cocok[0]]["name"]
                self.nama[kode] = f"{rapikan(uraian)} (analisa {cocok[0]})"

    def cari_nama(self, kelas, nama, satuan=None, uraian=""):
        """By the code the priced analyses give the same name, else by the
        list's names; of several codes with that name, the one the analyses
        use most."""
        k = (kelas, kunci_nama(nama))
        # The printed unit decides between codes of one name ("Kapur
        # Dolomit" per kg is M293, not the M40 lime per m3 a table once
        # printed under that name).
        sesuai = {kd for kd in self.per_nama.get(k, ()) if satuan and self.satuan[kd] == satuan_sd(satuan)}
        if sesuai and len(sesuai) == 1:
            return next(iter(sesuai))
        if k in self.nama_h:
            (kode, n), *lain = self.nama_h[k].most_common(2) + [(None, 0)]
            if kode in self.harga and n > lain[0][1]:
                return kode
        kode = self.satu_harga(self.per_nama.get(k, ()))
        if kode:
            return kode
        # A name the table cell cut short ("Guiding Block Go Difabel
        # Stainless") stands for the list's names it begins, in its unit.
        if satuan and len(k[1]) >= PANJANG_AWALAN:
            calon = {kd for (kl, n), kds in self.per_nama.items()
                     if kl == kelas and n.startswith(k[1]) for kd in kds
                     if self.satuan[kd] == satuan_sd(satuan)}
            kode = self.satu_harga(calon) or self.menurut_uraian(calon, nama, uraian)
            if kode:
                return kode
            # The list's cell cut short instead ("Pipe Ø15 Subdrain 4 inc").
            calon = {kd for (kl, n), kds in self.per_nama.items()
                     if kl == kelas and len(n) >= PANJANG_AWALAN and k[1].startswith(n) for kd in kds
                     if self.satuan[kd] == satuan_sd(satuan)}
            return self.satu_harga(calon)
        return None

    def menurut_uraian(self, calon, nama, uraian):
        """Of the list's names a cut name begins, the one whose remaining
        words the analysis's own description holds, most of them winning
        ("Komponen Struktur Jembatan Baja" in "Struktur Jembatan Baja
        Standar" is M312 Standar, not M311 Non Standar/Khusus)."""
        kata_uraian = set(kata(uraian))
        skor = collections.defaultdict(set)
        for kd in calon:
            sisa = [w for w in kata(self.nama[kd]) if w not in set(kata(nama))]
            if sisa and all(w in kata_uraian for w in sisa):
                skor[len(sisa)].add(kd)
        terbaik = skor[max(skor)] if skor else set()
        return next(iter(terbaik)) if len(terbaik) == 1 else None

    def satu_harga(self, calon):
        """Of several codes for one name: the one the analyses use most, or
        any where they all carry the same price (the list repeats a material
        under new codes, e.g. M226 and M294a "Beton fast track 8 jam")."""
        kode = sorted(calon, key=lambda c: (-self.pakai[c], c))
        if len(kode) == 1 or (len(kode) > 1 and self.pakai[kode[0]] > self.pakai[kode[1]]):
            return kode[0]
        if kode and len({round(self.harga[c], 2) for c in kode}) == 1:
            return kode[0]
        return None


# List cells whose first line the sheet lost, named from what the annex
# prints for them:
# - M396u holds only "mm2"; the tables of 9.4.(9a)–(9c) print the cable whole
#   after the row above ("Box Besi Uk. 300 x 300 x 300");
# - M217b holds "atau SM490 atau setara": the GMAW electrode of 8.6.(3b)
#   ("Pengelasan GMAW pada Baja Mutu SS490 atau SM490 atau Setara"), named
#   as its SS400 sibling M217a is;
# - EI8772a holds "basah/pasang surut 360 mikron": the painting of 8.7.(2a),
#   whose title ends so; its price is the list's own, not that analysis's F;
# - M394 prints "H = m" with the height left blank: the pole without it;
# - M395j holds only "(Lengkap)": the floodlight of 9.4.(12a), named by that
#   title as its sibling M395d "Lampu LED-T 250 Watt (Lengkap)" is;
# - M49 holds only "setara" with the bolt row below run in: the steel 8.8.(3)
#   prints at its price ("Baja Mutu SS400 / SM 400 A, B, C atau setara").
NAMA_DAFTAR_TERPOTONG = {
    "M396u": "Kabel TR NYFGBY 2 x 4 x 2.5 mm2",
    "M217b": "Elektroda Las GMAW mutu SS490 atau SM490 atau setara",
    "EI8772a": "Pengecatan Struktur Baja pada Daerah Basah/Pasang Surut 360 mikron",
    "M394": "Tiang PJU Base Plate Galv.",
    "M395j": "Lampu Sorot Outdoor LED Waterproof 5 Watt (Lengkap)",
    "M49": "Baja Mutu SS400 / SM 400 A, B, C atau setara",
}

# The shortest cut name that may stand for the longer names it begins.
PANJANG_AWALAN = 12


def diteruskan(b, baris):
    """Whether another row's name carries on the last word of row b's name:
    the sheet cut b inside a word ("diamete" of "diameter M25")."""
    return any(dipotong_dari(b["name"], x["name"]) for x in baris)


def dipotong_dari(pendek, panjang):
    """Whether name pendek is name panjang cut inside a word or a figure."""
    a, b = rapikan(pendek).lower(), rapikan(panjang).lower()
    if not a or len(b) <= len(a) or not b.startswith(a):
        return False
    return (a[-1].isalpha() and b[len(a)].isalpha()) or (a[-1].isdigit() and b[len(a)].isdigit())


def kunci_nama(nama):
    """Names compared without case, blanks and punctuation; "Agr Pch Mesin"
    is how the analyses shorten the list's "Agr"."""
    n = rapikan(nama).lower().replace("pch mesin", "").replace("aggregat", "agregat")
    return re.sub(r"[^a-z0-9]", "", n)


def kata(teks):
    return re.findall(r"[a-z0-9]+", rapikan(teks).lower())


def kode_tenaga(nama):
    n = nama.lower().replace(" ", "")
    for awalan, kode in TENAGA:
        if n.startswith(awalan):
            return kode
    return None


def kode_dalam_nama(nama, hsd):
    for m in reversed(list(KODE_SD.finditer(nama))):
        if kode_sd(m) in hsd.harga:
            return kode_sd(m)
    return None


def kode_sd(m):
    return m.group(1).replace("-", "")


def nama_tercetak(nama):
    """The component's printed name without the resource code the
    transcriber glued to it."""
    return rapikan(KURUNG_KOSONG.sub("", KODE_SD.sub(" ", nama))).rstrip(" -,;")


# --- the two rules ------------------------------------------------------------

def jumlah_ok(h):
    if not h["c"] or not h["F"]:
        return False
    return abs(sum(c[6] for c in h["c"]) * BIAYA_UMUM - h["F"]) <= TOLERANSI_JUMLAH * h["F"]


def komponen_k(k):
    """The component file's list, the zero-priced "Alat Bantu" lump sum left out."""
    return [c for c in k["c"] if not rapikan(c[1]).lower().startswith("alat bantu")]


def koef_sama(a, b):
    return sorted(round(x, 6) for x in a) == sorted(round(x, 6) for x in b)


def petakan(k, h, hsd):
    """Each component of the component file on a resource of the price list:
    (code, coefficient, printed name) or None with the reason."""
    dari_h = collections.defaultdict(list)
    if h:
        for c in h["c"]:
            dari_h[(c[0], round(c[4], 6))].append(c)
    hasil, alasan = [], None
    for c in komponen_k(k):
        kelas = KELAS_KOMPONEN.get(c[0])
        nama = rapikan(c[1])
        koef = float(c[3])
        kode = None
        # Printed rows run together (one or more): each row's name, code,
        # unit, coefficient, price and amount, then this row's name.
        while SAMPAH.search(nama):
            gabung = GABUNG.match(KEPALA_BAGIAN.sub("", nama))
            if not gabung:
                return None, f"nama komponen bercampur angka baris lain: {c[1]}"
            nama_a = rapikan(gabung.group("a"))
            koef_a = angka_id(gabung.group("koef"))
            kode_a = gabung.group("kode") if gabung.group("kode") in hsd.harga else None
            kandidat = dari_h.get((kelas, round(koef_a, 6)))
            if not kode_a and kandidat:
                kode_a = ambil_menurut_nama(kandidat, nama_a, hsd)
            kode_a = kode_a or hsd.cari_nama(kelas, nama_a)
            if kode_a:
                hsd.nama_tercetak[kode_a][bersihkan_tampil(nama_tercetak(nama_a))] += 1
                hasil.append((kode_a, koef_a, nama_tercetak(nama_a)))
            else:
                # A run-together row the list holds without a code ("Cetakan
                # gorong-gorong beton diameter dalam 60 cm") stays out, said so.
                alasan = f"baris tanpa kode di daftar harga tidak dimuat: {nama_a}"
            nama = rapikan(gabung.group("b"))
        if not kode:
            kode = kode_dalam_nama(nama, hsd)
            if kode:
                kode = hsd.varian_nama(kode, nama_tercetak(nama)) or kode
        if not kode and kelas == "L":
            kode = kode_tenaga(nama)
        if not kode:
            kandidat = dari_h.get((kelas, round(koef, 6)))
            if kandidat:
                # A line of another name at the same coefficient is another
                # resource where the list knows this name ("Pipe Ø15 Subdrain
                # 4 inch" beside Sirtu 2/3, both at 1).
                menurut_nama = hsd.cari_nama(kelas, nama_tercetak(nama), c[2], k["uraian"])
                if menurut_nama and not any(skor_nama(x, nama, hsd) for x in kandidat):
                    kode = menurut_nama
                else:
                    kode = ambil_menurut_nama(kandidat, nama, hsd)
        if not kode:
            kode = hsd.cari_nama(kelas, nama_tercetak(nama), c[2], k["uraian"])
        if not kode or kode not in hsd.harga:
            return None, f"sumber daya tidak dikenal di daftar harga: {nama} ({c[2]})"
        hsd.satuan_tercetak[kode][satuan_sd(c[2])] += 1
        hsd.nama_tercetak[kode][bersihkan_tampil(nama_tercetak(nama))] += 1
        hasil.append((kode, koef, nama_tercetak(nama)))
    return hasil, alasan


def terapkan_varian(komp, h, hsd):
    """Each line on the resource the priced record prints on it: where the
    record gives the line's code another price of the list, the line takes
    the list row at that price, name and price together."""
    tercetak = collections.defaultdict(list)
    for c in h["c"] if h else ():
        tercetak[(c[1], round(c[4], 6))].append(c[5])
    hasil = []
    for kode, koef, nama in komp:
        nama = bersihkan_tampil(nama) if nama else nama
        harga = tercetak.get((kode, round(koef, 6)))
        varian = hsd.varian_harga(kode, harga[0]) if harga else None
        asal = varian or kode
        induk = hsd.varian.get(asal, asal)
        bernama = hsd.baris_bernama(induk, nama) if nama else []
        if bernama and not any(baris_milik(b, asal, hsd) for b in bernama):
            # A line without a printed price is the row its name is; a line
            # priced otherwise keeps its price and shows the resource's name.
            varian_nama = hsd.varian_baris(induk, bernama[0]) if not harga and len(bernama) == 1 else None
            if varian_nama:
                asal = varian_nama
            else:
                nama = ""
        if asal != kode or bernama:
            nama = "" if kunci_nama(nama) == kunci_nama(hsd.nama[asal]) else nama
        hasil.append((asal, koef, nama))
    return hasil


def satuan_baris(kode, koef, h, k):
    """The unit the table prints on a line, where the transcriptions that
    hold the line agree on it, and whether both hold it; (None, False)
    otherwise."""
    kunci = round(koef, 6)
    dikenal = set(SATUAN_SD)
    dari_h = {satuan_sd(c[3]) for c in (h["c"] if h else ()) if c[1] == kode and round(c[4], 6) == kunci
              and rapikan(c[3]).lower() in dikenal}
    dari_k = {satuan_sd(c[2]) for c in (komponen_k(k) if k else ()) if KELAS_KOMPONEN.get(c[0]) == kelas_sd(kode)
              and round(float(c[3]), 6) == kunci and rapikan(c[2]).lower() in dikenal}
    satuan = dari_h | dari_k
    return (next(iter(satuan)), bool(dari_h and dari_k)) if len(satuan) == 1 else (None, False)


def satuan_tercetak_baris(komp, h, k, hsd):
    """Each line in the unit its table prints: a line printed per litre of a
    material the list measures per kg is the list's row per litre ("M31a#liter",
    the emulsion CSS-1h) or, where the list has no such row, the resource at
    the price the table prints for that unit ("M31d#kg"). A unit the list
    has no row for counts only where both transcriptions print it: "Semen
    Ton 1.015 x 1.600" in one of them is the kg of the other tables."""
    hasil = []
    for kode, koef, nama in komp:
        induk = hsd.varian.get(kode, kode)
        satuan, keduanya = satuan_baris(induk, koef, h, k)
        if satuan and satuan != hsd.satuan[kode] and harga_sama(hsd.harga[kode], hsd.harga[induk]):
            if satuan == hsd.satuan[induk]:
                # The code's own unit and price: the line is the code itself,
                # under its printed name ("Perancah" m2 of M195).
                kode, nama = induk, nama or hsd.nama[kode]
            else:
                harga = harga_tercetak(induk, koef, h) if keduanya else None
                kode = hsd.varian_satuan(induk, satuan, harga) or kode
        hasil.append((kode, koef, nama))
    return hasil


def harga_tercetak(kode, koef, h):
    return next((c[5] for c in (h["c"] if h else ()) if c[1] == kode and round(c[4], 6) == round(koef, 6)), None)


def baris_milik(b, kode, hsd):
    """Whether list row b is priced and measured as resource kode."""
    return harga_sama(b["price"], hsd.harga[kode]) and satuan_sd(b["unit"]) in (hsd.satuan[kode], "")


def baris_sejenis(a, b):
    return harga_sama(a["price"], b["price"]) and satuan_sd(a["unit"]) == satuan_sd(b["unit"])


def ambil_menurut_nama(kandidat, nama, hsd):
    """Of the priced record's lines with this coefficient, the one whose
    printed or listed name shares most words with the component's name
    (three machines at 0,1406 jam each keep their own names); the first
    when none does."""
    terbaik = max(range(len(kandidat)), key=lambda i: (skor_nama(kandidat[i], nama, hsd), -i))
    return kandidat.pop(terbaik)[1]


def skor_nama(c, nama, hsd):
    """Words a priced record's line shares with a component's name, by its
    printed name or its code's list name."""
    kata_nama = set(kata(nama_tercetak(nama)))
    return max(len(kata_nama & set(kata(AWALAN_SATUAN.sub("", nama_tercetak(c[2]))))),
               len(kata_nama & set(kata(hsd.nama.get(c[1], "")))))


def gabung_komponen(komp, h):
    ada = collections.Counter((kelas_sd(kode), round(koef, 6)) for kode, koef, _ in komp)
    komp, tambah = list(komp), []
    for c in h["c"]:
        k = (c[0], round(c[4], 6))
        if ada[k]:
            ada[k] -= 1
            continue
        # "1.463" read once as thousands, once as a decimal comma: the
        # priced record's figure is the one its amount and F confirm.
        ribuan = next((i for i, (kd, koef, _) in enumerate(komp)
                       if kd == c[1] and sama(koef * 1000, c[4], 1e-6)), None)
        if ribuan is not None:
            komp[ribuan] = (c[1], c[4], komp[ribuan][2])
        else:
            tambah.append((c[1], c[4], ""))
    return komp + tambah


def kelas_sd(kode):
    return "M" if kode.startswith("EI") else kode[0]


# How far a partly confirmed analysis may price from the printed F at the
# list's prices before it misleads more than it helps.
BATAS_SEBAGIAN = 0.10


def harga_daftar(komp, hsd):
    """What the estimator gets: the components at the reference prices
    (the list's, to the cent), before overhead."""
    return sum(koef * round(hsd.harga[kode], 2) for kode, koef, _ in komp)


def selisih_daftar(komp, F, hsd):
    return (harga_daftar(komp, hsd) * BIAYA_UMUM - F) / F


def nilai_sebagian(komp, F, hsd):
    hitung = harga_daftar(komp, hsd) * BIAYA_UMUM
    persen = f"{selisih_daftar(komp, F, hsd) * 100:+.2f}".replace(".", ",")
    return (f"komponen pada harga daftar Upah Bahan × 1,10 = Rp {rupiah(hitung)}, F tercetak Rp {rupiah(F)}, "
            f"selisih {persen} %")


def rupiah(v):
    return f"{v:,.2f}".replace(",", " ").replace(".", ",").replace(" ", ".")


# How far the components at the reference prices may land from the printed
# F for the analysis still to count as printed.
TOLERANSI_ACUAN = 0.01


def beda_harga_tercetak(komp, h, hsd):
    """The lines the table prints at another price than the reference price
    of their resource: "Concrete Pump (E28) Rp 0,00, acuan Rp 1.234,00"."""
    tercetak = {(c[1], round(c[4], 6)): c[5] for c in h["c"]}
    beda = []
    for kode, koef, _ in komp:
        asal = hsd.varian.get(kode, kode)
        harga = tercetak.get((asal, round(koef, 6)))
        if harga is not None and not harga_sama(harga, hsd.harga[kode]):
            beda.append(f"{hsd.nama[kode]} ({kode}) Rp {rupiah(harga)}, acuan Rp {rupiah(hsd.harga[kode])}")
    return list(dict.fromkeys(beda))


def harga_komponen(komp, h, hsd):
    harga_h = {c[1]: c[5] for c in h["c"]} if h else {}
    return sum(koef * harga_h.get(kode, hsd.harga[kode]) for kode, koef, _ in komp)


# --- building -----------------------------------------------------------------

def bangun():
    """Built twice: the units the tables print for each resource are known
    only once their lines are read, and they decide which list row of a
    code (name, unit and price together) the resource is."""
    hsd = bangun_sekali(None, None)[0]
    return bangun_sekali(hsd.satuan_tercetak, hsd.nama_tercetak)


def bangun_sekali(satuan_dipakai, nama_dipakai):
    H = baca_jsonl("lampiran-v-harga.jsonl")
    K = baca_jsonl("lampiran-v-komponen.jsonl")
    dipakai = collections.defaultdict(collections.Counter)
    for h in H:
        for c in h["c"]:
            dipakai[c[1]][round(c[5], 2)] += 1
    hsd = DaftarHarga(baca_jsonl("lampiran-v-hsd.jsonl"), dipakai, satuan_dipakai, nama_dipakai)
    hsd.tambah_dari_analisa([c for h in H for c in h["c"]])
    hsd.pilih_nama()
    hsd.nama_terbaca()
    hsd.satuan_kosong([c for h in H for c in h["c"]])

    per_h = {}
    for h in H:
        if re.match(r"^\d+\.\d+\.", h["std"]):
            per_h.setdefault(kode_analisa(h["std"]), h)
    # The component file breaks some long codes with a blank
    # ("7.12.(3).450.40 0.45" for 7.12.(3).450.400.45).
    per_k = {kode_analisa(k["kode"]): k for k in K}
    hsd.analisa_bersarang(per_h, per_k)
    tinjauan = []
    dicetak, sebagian, baris_hilang = {}, {}, {}

    def tinjau(kode, hal, status, alasan, h=None, k=None):
        nilai_h = " ".join(f"{c[1]}={fmt(c[4])}" for c in h["c"]) if h else ""
        nilai_k = " ".join(f"{rapikan(c[1])}={fmt(c[3])}" for c in k["c"]) if k else ""
        tinjauan.append([kode, hal, status, alasan, fmt(h["F"]) if h and h["F"] else "", nilai_h, nilai_k])

    for kode in sorted(set(per_h) | set(per_k), key=kunci_alami):
        h, k = per_h.get(kode), per_k.get(kode)
        hal = str(h["page"]) if h else str(k["page"])
        uraian = judul_analisa(k["uraian"] if k else h["name"])
        satuan = satuan_analisa(k["satuan"]) if k else satuan_analisa(h["unit"])
        if not satuan:
            tinjau(kode, hal, "ditinggalkan", "satuan analisa tidak tercetak jelas", h, k)
            continue
        if h and not h["F"]:
            tinjau(kode, hal, "ditinggalkan", "harga satuan F tidak tercetak di transkripsi", h, k)
            continue
        kk = komponen_k(k) if k else []
        if h and jumlah_ok(h) and (not kk or koef_sama([c[4] for c in h["c"]], [c[3] for c in kk])):
            # The printed name comes from the component list where one
            # component of that kind has that coefficient.
            nama_k = collections.defaultdict(list)
            for c in kk:
                nama_k[(KELAS_KOMPONEN.get(c[0]), round(c[3], 6))].append(rapikan(c[1]))
            komp = []
            for c in h["c"]:
                hsd.satuan_tercetak[c[1]][satuan_sd(c[3])] += 1
                nama = nama_k.get((c[0], round(c[4], 6)), [])
                if len(nama) == 1:
                    hsd.nama_tercetak[c[1]][bersihkan_tampil(nama_tercetak(nama[0]))] += 1
                komp.append((c[1], c[4], nama_tercetak(nama[0]) if len(nama) == 1 and not SAMPAH.search(nama[0]) else ""))
            if all(kd in hsd.harga for kd, _, _ in komp):
                dicetak[kode] = (uraian, satuan, hal, terapkan_varian(komp, h, hsd), "aturan 1")
                continue
        if not h:
            tinjau(kode, hal, "ditinggalkan", "tidak ada di transkripsi berharga: F tidak dapat diperiksa", h, k)
            continue
        if not kk:
            tinjau(kode, hal, "ditinggalkan",
                  "transkripsi komponen kosong dan transkripsi berharga tidak berjumlah F" if h["c"]
                  else "kedua transkripsi tanpa komponen", h, k)
            continue
        komp, alasan = petakan(k, h, hsd)
        alasan_petakan = alasan
        if komp is None:
            tinjau(kode, hal, "ditinggalkan", alasan, h, k)
            continue
        komp = terapkan_varian(komp, h, hsd)
        hitung = harga_komponen(komp, h, hsd) * BIAYA_UMUM
        selisih = (hitung - h["F"]) / h["F"]
        if abs(selisih) <= TOLERANSI_HARGA and not alasan_petakan:
            dicetak[kode] = (uraian, satuan, hal, komp, "aturan 2")
            continue
        # Each transcriber can drop a different row of the same table: the
        # component list with the priced record's rows it lacks.
        gabungan = terapkan_varian(gabung_komponen(komp, h), h, hsd)
        if gabungan != komp:
            hitung_g = harga_komponen(gabungan, h, hsd) * BIAYA_UMUM
            if abs(hitung_g - h["F"]) <= TOLERANSI_HARGA * h["F"] and not alasan_petakan:
                dicetak[kode] = (uraian, satuan, hal, gabungan, "aturan 2, baris yang hanya ada di transkripsi berharga ditambahkan")
                continue
        koef_h = [c[4] for c in h["c"]]
        koef_k = [c[1] for c in komp]
        cocok = collections.Counter(round(x, 6) for x in koef_h) <= collections.Counter(round(x, 6) for x in koef_k)
        alasan = f"komponen dihargai {hitung:.2f} berbeda {selisih * 100:+.2f} % dari F"
        if alasan_petakan:
            alasan += "; " + alasan_petakan
            baris_hilang[kode] = alasan_petakan
        if h["c"] and cocok:
            sebagian[kode] = (uraian, satuan, hal, komp, alasan, h, k)
        else:
            tinjau(kode, hal, "ditinggalkan", alasan + "; koefisien kedua transkripsi tidak sama", h, k)

    # A partly confirmed analysis stays only where the annex prints no
    # confirmed analysis of the same work (same description and unit), and
    # only where the estimator, at the list's prices, gets near the printed
    # F or falls short of it only by what shows as not fully priced.
    # As printed means what the estimator gets at the reference prices: an
    # analysis whose table prints a resource at another price than the one
    # reference price of that resource is priced, and listed, as partly so.
    for kode, v in dicetak.items():
        dicetak[kode] = v[:3] + (satuan_tercetak_baris(v[3], per_h.get(kode), per_k.get(kode), hsd),) + v[4:]
    for kode, v in sebagian.items():
        sebagian[kode] = v[:3] + (satuan_tercetak_baris(v[3], v[5], v[6], hsd),) + v[4:]
    for kode in list(dicetak):
        uraian, satuan, hal, komp, _ = dicetak[kode]
        h = per_h[kode]
        if abs(selisih_daftar(komp, h["F"], hsd)) > TOLERANSI_ACUAN:
            del dicetak[kode]
            sebagian[kode] = (uraian, satuan, hal, komp, "", h, per_k.get(kode))
    kerja_dicetak = {(v[0].lower(), v[1]) for v in dicetak.values()}
    tetap = {}
    for kode, (uraian, satuan, hal, komp, alasan, h, k) in sebagian.items():
        if (uraian.lower(), satuan) in kerja_dicetak:
            tinjau(kode, hal, "ditinggalkan", alasan + "; pekerjaan yang sama ada sebagai analisa tercetak", h, k)
            continue
        selisih = selisih_daftar(komp, h["F"], hsd)
        tanpa_harga = [kd for kd in dict.fromkeys(kd for kd, _, _ in komp) if not hsd.harga[kd] > 0]
        nilai = nilai_sebagian(komp, h["F"], hsd)
        beda = beda_harga_tercetak(komp, h, hsd)
        if beda:
            nilai += "; tabel ini mencetak harga lain dari harga acuan: " + ", ".join(beda)
        dibulatkan = [rapikan(AWALAN_SATUAN.sub("", nama_tercetak(c[2]))) for c in h["c"]
                      if c[5] and not harga_sama(c[4] * c[5], c[6])]
        if dibulatkan:
            nilai += ("; jumlah harga tercetak bukan koefisien tercetak × harga (koefisien dicetak dibulatkan): "
                      + ", ".join(dibulatkan))
        if kode in baris_hilang:
            nilai += "; " + baris_hilang[kode]
        tanpa_cetak = [kd for kd, koef, _ in komp if (hsd.varian.get(kd, kd), round(koef, 6))
                       not in {(c[1], round(c[4], 6)) for c in h["c"]}]
        if tanpa_cetak:
            nilai += (f"; {len(tanpa_cetak)} baris tanpa harga tercetak di transkripsi berharga, "
                      "dihargai dari daftar Upah Bahan")
        if abs(selisih) <= BATAS_SEBAGIAN or (selisih < 0 and tanpa_harga):
            if abs(selisih) > BATAS_SEBAGIAN:
                nilai += "; selisihnya komponen tanpa harga di daftar: " + ", ".join(
                    f"{hsd.nama[kd]} ({kd})" for kd in tanpa_harga)
            tinjau(kode, hal, "sebagian", nilai + "; koefisien sama di kedua transkripsi, harga tidak terkonfirmasi"
                   + ("" if alasan else "; berjumlah F pada harga yang dicetak tabelnya"), h, k)
            tetap[kode] = (uraian, satuan, hal, komp, nilai)
        else:
            tinjau(kode, hal, "ditinggalkan", nilai + f"; koefisien sama di kedua transkripsi, tetapi selisih dari F "
                   f"lebih dari {BATAS_SEBAGIAN * 100:.0f} % dan tidak dijelaskan komponen tanpa harga", h, k)
    for kode, v in dicetak.items():
        tinjau(kode, v[2], "tercetak", v[4], per_h.get(kode), per_k.get(kode))
    tinjauan.sort(key=lambda r: kunci_alami(r[0]))
    return hsd, dicetak, tetap, tinjauan


# Versions before the annex: their own rows name resources by codes the
# annex gives to other things, so each is moved once to the annex's code for
# the same material (or to a code the annex does not use).
VERSI_SEBELUM_LAMPIRAN = "BM-2026.2"
PADANAN_LAMA = {
    "M01": "M01a", "M02": "M01b", "M03": "M01d", "M04": "M02", "M05": "M06", "M06": "M03", "M08": "M08",
    "M12": "M12", "M15": "M15a", "M16": "M16a", "M18": "M18", "M19": "M19", "M59": "M73", "M161": "MX01",
    "M170": "M170",
}
# Resources of our own rows that the annex's price list does not hold.
SD_SENDIRI = {
    "MX01": ["MX01", "Minyak Bekisting", "liter", "B"],
}
PENANDA_SENDIRI = "analisa susunan sendiri, bukan tabel terbitan"


def baris_sendiri_dipindah(lama):
    """Our own rows of the committed library, on the resource codes this
    library uses."""
    pindah = lama["versi"] == VERSI_SEBELUM_LAMPIRAN
    kode_sd = [PADANAN_LAMA.get(r[0], r[0]) if pindah else r[0] for r in lama["sd"]]
    hasil = []
    for r in lama["ahsp"]:
        if not baris_sendiri(r):
            continue
        r = list(r)
        r[5] = [[kode_sd[c[0]]] + list(c[1:]) for c in r[5]]
        if pindah or r[0] in CATATAN_SENDIRI:
            r[4] = catatan_sendiri(r[0], r[4])
        hasil.append(r)
    return hasil


def catatan_sendiri(kode, catatan):
    if kode in CATATAN_SENDIRI:
        return CATATAN_SENDIRI[kode]
    catatan = catatan.replace(", cara Lampiran V", "")
    return catatan if PENANDA_SENDIRI in catatan else catatan + "; " + PENANDA_SENDIRI


# The annex prints pay item 1.2 for information only, without components
# or a price, and has no analysis of 1.8.(1): both lump sums are priced in
# the project, never from a figure of ours.
CATATAN_SENDIRI = {
    "1.2": "Mobilisasi: satu lumsum; harganya (komponen LS.1.2) total rincian mobilisasi dan demobilisasi proyek "
           "menurut cara AHSP Bina Marga di layar Alat berat & mobilisasi (Terapkan), yang luas dan harganya diisi dari survei/penawaran setempat; "
           "tabel terbitan tidak memuat analisa berharga untuk mata pembayaran ini; " + PENANDA_SENDIRI,
    "1.8.(1)": "Manajemen dan keselamatan lalu lintas: satu lumsum; harganya (komponen LS.1.8 di harga dasar) diisi "
               "penyusun dari rincian rambu sementara, kerucut, lampu, pagar pengarah dan petugas bendera menurut cara "
               "AHSP Bina Marga; tabel terbitan tidak memuat analisanya; " + PENANDA_SENDIRI,
}


def tulis(hsd, dicetak, tetap, lama):
    """The library document: resources the analyses use, analyses in code
    order, then the rows of our own carried from the committed library."""
    sendiri = baris_sendiri_dipindah(lama)
    semua = dict(dicetak)
    semua.update({k: v for k, v in tetap.items()})
    dipakai = []
    for kode in sorted(semua, key=kunci_alami):
        for kd, _, _ in semua[kode][3]:
            if kd not in dipakai:
                dipakai.append(kd)
    for r in sendiri:
        for c in r[5]:
            if c[0] not in dipakai:
                dipakai.append(c[0])
    # Equipment the rental and productivity calculations price (alat-bm.json)
    # stays a resource even where no printed analysis uses it.
    alat = json.loads((DATA / "alat-bm.json").read_text(encoding="utf-8"))
    for kd in alat.get("sewa", {}):
        if kd in hsd.harga and kd not in dipakai:
            dipakai.append(kd)
    lama_per_kode = {r[0]: r for r in lama["sd"]}
    lama_per_kode.update(SD_SENDIRI)
    sd = []
    for kd in sorted(dipakai, key=urut_sd):
        if kd in hsd.harga:
            sd.append([kd, hsd.nama[kd], hsd.satuan[kd], JENIS[hsd.kelas[kd]]])
        else:
            sd.append(list(lama_per_kode[kd]))
    posisi = {r[0]: i for i, r in enumerate(sd)}
    nama_sd_berbeda(sd, hsd, set(dipakai))
    nama_ganda = nama_alt_ganda(semua, hsd)

    divisi = []
    baris = []

    def posisi_divisi(kode):
        bagian = kode.split(".")[0]
        nama = DIVISI.get(bagian, f"Divisi {bagian}") + " · " + ".".join(kode.split(".")[:2])
        if nama not in divisi:
            divisi.append(nama)
        return divisi.index(nama)

    rows = {}
    for kode in sorted(semua, key=kunci_alami):
        v = semua[kode]
        uraian, satuan, hal, komp = v[0], v[1], v[2], v[3]
        catatan = KUTIPAN + hal
        if kode in tetap:
            catatan += "; koefisien sama di dua transkripsi, harga satuan tercetak tidak terkonfirmasi: " + v[4]
        for kd in dict.fromkeys(kd for kd, _, _ in komp if harga_nol(hsd, kd)):
            catatan += f"; {hsd.nama[kd]} ({kd}) tercetak Rp 0 di daftar Upah Bahan, harganya diisi setempat"
        rows[kode] = [kode, uraian, satuan, 0, catatan, baris_komponen(komp, sd, posisi, hsd, nama_ganda)]
    for r in sendiri:
        r[5] = [[posisi[c[0]]] + list(c[1:]) for c in r[5]]
        rows[r[0]] = r
    tandai_tercetak(rows, sd, {r[0] for r in sendiri})
    for kode in sorted(rows, key=kunci_alami):
        r = rows[kode]
        r[3] = posisi_divisi(kode)
        jumlah_bahan = sum(1 for c in r[5] if sd[c[0]][3] == "B")
        jumlah_alat = sum(1 for c in r[5] if sd[c[0]][3] == "C")
        baris.append(r[:6] + [0, jumlah_alat, jumlah_bahan])
    return {"sektor": "bm", "nama": "Bina Marga", "versi": VERSI, "sd": sd, "divisi": divisi, "ahsp": baris}


# A foreman per labourer-hour outside this share is nearly always a typing
# error; where the annex prints it so, the note says it is as printed.
RASIO_MANDOR = (0.015, 0.5)


def tandai_tercetak(rows, sd, sendiri):
    """Notes of printed rows that would otherwise look like errors: two
    analyses with the same unit and components name each other, and an
    unusual foreman share is marked as printed."""
    kelompok = collections.defaultdict(list)
    for kode, r in rows.items():
        kelompok[(r[2], tuple(sorted((c[0], float(c[1])) for c in r[5])))].append(kode)
    for kode_list in kelompok.values():
        if len(kode_list) < 2:
            continue
        for kode in kode_list:
            if kode in sendiri:
                sys.exit(f"{kode}: analisa susunan sendiri berkomponen sama dengan {kode_list}")
            rows[kode][4] += "; koefisien tercetak " + ", ".join("sama dengan " + k for k in kode_list if k != kode)
    for kode, r in rows.items():
        pekerja = sum(c[1] for c in r[5] if sd[c[0]][0] == "L01")
        mandor = sum(c[1] for c in r[5] if sd[c[0]][0] == "L03")
        if kode in sendiri or pekerja <= 0 or mandor <= 0:
            continue
        if not (RASIO_MANDOR[0] * (1 - 1e-4) <= mandor / pekerja <= RASIO_MANDOR[1] * (1 + 1e-4)):
            r[4] += "; mandor/pekerja sebagaimana tercetak"


KODE_MANUAL = re.compile(r"\(\d+m\)")


def baris_sendiri(r):
    """A row of our own: the manual works for district roads (their codes
    end in a number and "m)", as "7.1.(10m)"), and the lump sums the program prices from its own
    breakdowns."""
    if r[4].startswith(KUTIPAN):
        return False
    return bool(KODE_MANUAL.search(r[0])) or r[0] in CATATAN_SENDIRI


def urut_sd(kode):
    m = re.match(r"([A-Z]+)(\d*)(.*)", kode)
    kelas = {"L": 0, "M": 1, "E": 2}.get(m.group(1), 3)
    return (kelas, int(m.group(2) or 0), m.group(3))


def nama_berkode(nama, kode):
    """A name with its printed code once; our key after "#" is never shown."""
    cetak = kode.split("#")[0]
    return nama if nama.endswith(f"({cetak})") else f"{nama} ({cetak})"


def baris_komponen(komp, sd, posisi, hsd, nama_ganda):
    out = []
    for kode, koef, nama in komp:
        if not koef > 0:
            continue  # a printed zero adds nothing and reads as a typing error
        row = [posisi[kode], bulat(koef)]
        nama = nama_tampil(nama, kode, hsd)
        nama = potong_baris_berikut(nama, [hsd.nama[k] for k, _, _ in komp if k != kode])
        # A cell cut at its start ("mm, tebal 10 mm") or its end ("Bakung" of
        # "Bakung Air Mancur (…)") shows the resource's name.
        if nama and (not nama_utuh(nama) or puing_tampil(nama) or dipotong_dari(nama, sd[posisi[kode]][1])
                     or kunci_nama(sd[posisi[kode]][1]).startswith(kunci_nama(nama))):
            nama = ""
        # Nor does a name another resource of the library is shown by
        # ("Semen (PC)" on M12 where M12#m3 is "Semen PC").
        milik_lain = {r[0] for r in sd if kunci_nama(r[1]) == kunci_nama(nama)} - {kode} if nama else set()
        if (nama and nama.lower() != sd[posisi[kode]][1].lower() and not hsd.nama_milik_lain(kode, nama)
                and kunci_nama(nama) not in nama_ganda and not milik_lain):
            row.append(nama)
        out.append(row)
    return out


# Table debris a printed name can carry: the sheet's subtotal, a section
# heading, the row's list number, the next row's number run in, a code
# glued to a size ("hanger L60.60.6" read as the code L60), empty brackets.
AWAL_SUBTOTAL = re.compile(r"^Sub Total (?:Material|Tenaga|Peralatan|Bahan|Alat)\s+[\d.,]+\s*")
NOMOR_BARIS = re.compile(r"^\d{1,2}\.?\s+(?=[A-Z][a-z]|[A-Z]{2})")
NOMOR_SISIPAN = re.compile(r"\s\d{1,2}\.\s+(?=[A-Za-z])")
EKOR_ANGKA = re.compile(r"\s\.\d+(?:\.\d+)*$")
KURUNG_KOSONG = re.compile(r"\s*\(\s*\)")


def bersihkan_tampil(nama):
    nama = rapikan(nama)
    nama = AWAL_SUBTOTAL.sub("", nama)
    nama = KEPALA_BAGIAN.sub("", nama)
    nama = NOMOR_BARIS.sub("", nama)
    for m in reversed(list(NOMOR_SISIPAN.finditer(nama))):
        kepala = nama[:m.start()]
        if kepala.count("(") > kepala.count(")"):
            # A number inside brackets is the row's own, run into a Latin
            # name the cell wrapped ("(Spathoglottis 1. plicata)").
            nama = kepala + " " + nama[m.end():]
        elif not nama[m.end()].isupper():
            continue
        else:
            nama = nama[m.end():]  # the cell before ran into this row
            break
    nama = KURUNG_KOSONG.sub("", EKOR_ANGKA.sub("", nama))
    return rapikan(nama)


def nama_tampil(nama, kode, hsd):
    """The printed name without table debris; a name left cut short is the
    whole name of the resource's own list row it begins."""
    if not nama:
        return nama
    nama = bersihkan_tampil(nama)
    if kunci_nama(nama).endswith(kunci_nama(hsd.nama[kode])) or awal_nama_sendiri(nama, hsd.nama[kode]):
        return hsd.nama[kode]  # the row above ran into the resource's own name
    induk = hsd.varian.get(kode, kode)
    kunci = kunci_nama(nama)
    utuh = [rapikan(b["name"]) for b in hsd.baris.get(induk, ()) if baris_milik(b, kode, hsd)
            and kunci_nama(b["name"]).startswith(kunci) and kunci_nama(b["name"]) != kunci]
    # A row of that very name in another unit does not stand for this one
    # ("Perancah" m3 of M195; the m2 tables print it for "Perancah (Scafolding)").
    return utuh[0] if kunci and utuh and not any(kunci_nama(b["name"]) == kunci and baris_milik(b, kode, hsd)
                                                 for b in hsd.baris.get(induk, ())) else nama


def awal_nama_sendiri(nama, sendiri):
    """Whether a printed name ends in the start of the resource's own name,
    the row above run in before it ("Baja Mutu SS400 / SM 400 A, B, C atau
    Baut Mutu Tinggi A490 Tipe 1 diameter" for the bolt "Baut mutu tinggi
    A490 Tipe 1 diameter M25")."""
    kata_nama = nama.split(" ")
    milik = kunci_nama(sendiri)
    return any(len(ekor) >= PANJANG_NAMA_SENDIRI and milik.startswith(ekor)
               for ekor in (kunci_nama(" ".join(kata_nama[i:])) for i in range(1, len(kata_nama))))


# The shortest start of the resource's own name that tells it after the row above.
PANJANG_NAMA_SENDIRI = 20
# Words from which a printed name may be the start of the next row's.
KATA_AWAL_BARIS = 2
PANJANG_AWAL_BARIS = 10


def potong_baris_berikut(nama, nama_lain):
    """A printed name into which the next row of the same table ran ("Plat
    Besi uk 500 x 500 mm Kabel TR NYFGBY 2 x 4 x 2.5", the cable being
    another line) ends where that row's name begins."""
    if not nama:
        return nama
    kata_nama = nama.split(" ")
    kunci_lain = [kunci_nama(n) for n in nama_lain]
    for i in range(1, len(kata_nama) - KATA_AWAL_BARIS + 1):
        ekor = kunci_nama(" ".join(kata_nama[i:]))
        if len(ekor) >= PANJANG_AWAL_BARIS and any(k.startswith(ekor) or ekor.startswith(k) and k for k in kunci_lain):
            return " ".join(kata_nama[:i])
    return nama


def nama_sd_berbeda(sd, hsd, dipakai):
    """A resource whose name the list gives another code at another price,
    or another resource of the library, is shown with its code: one name
    never stands for two prices ("Pelat Rambu EG" is M35 at 135.000; the
    table of 9.2.(5a2) prints it for M35a at 276.000)."""
    milik = collections.defaultdict(set)
    for kode, bs in hsd.baris.items():
        for b in bs:
            if not b["junk"]:
                milik[kunci_nama(b["name"])].add(round(b["price"], 2))
    per_nama = collections.defaultdict(set)
    for r in sd:
        if r[0] in hsd.harga:
            per_nama[kunci_nama(r[1])].add(round(hsd.harga[r[0]], 2))
    for r in sd:
        if r[0] not in hsd.harga or r[0] not in dipakai:
            continue
        harga = round(hsd.harga[r[0]], 2)
        if (milik.get(kunci_nama(r[1]), {harga}) - {harga}) or len(per_nama[kunci_nama(r[1])]) > 1:
            r[1] = f"{r[1]} ({r[0].split('#')[0]})"  # the code as printed, without our key
            hsd.nama[r[0]] = r[1]


def nama_alt_ganda(semua, hsd):
    """Printed names the library would show at more than one price
    ("Baja Tulangan Sirip dengan Proteksi" in 7.3.(3a) to 7.3.(6a) for four
    grades): shown as the resource's own name, which carries the grade."""
    harga = collections.defaultdict(set)
    for v in semua.values():
        for kode, _, nama in v[3]:
            if nama and kode in hsd.harga:
                harga[kunci_nama(bersihkan_tampil(nama))].add(round(hsd.harga[kode], 2))
    return {k for k, h in harga.items() if len(h) > 1}


def teks_dokumen(d):
    bagian = ["{", f'"sektor":{js(d["sektor"])},', f'"nama":{js(d["nama"])},', f'"versi":{js(d["versi"])},', '"sd":[']
    bagian.append(",\n".join(js(r) for r in d["sd"]))
    bagian.append("],")
    bagian.append('"divisi":[')
    bagian.append(",\n".join(js(r) for r in d["divisi"]))
    bagian.append("],")
    bagian.append('"ahsp":[')
    bagian.append(",\n".join(js(r) for r in d["ahsp"]))
    bagian.append("]")
    bagian.append("}")
    return "\n".join(bagian) + "\n"


def js(v):
    return json.dumps(v, ensure_ascii=False, separators=(",", ":"))


# Reference-price rows that are not the price list's: the lump sums priced
# from their breakdowns, the direct-rupiah tool allowance and resources of our
# own rows the list has no price for.
ACUAN_BUKAN_DAFTAR = {"LS.1.2", "LS.1.8", "ALB", "MX01"}
CATATAN_ACUAN = (
    "Harga satuan dasar tenaga kerja (per jam), bahan dan sewa alat per jam (termasuk operator, bahan bakar dan "
    "pelumas) dari daftar Upah Bahan contoh analisa SE Dirjen Bina Konstruksi 47/SE/Dk/2026 Lampiran V, pada indeks "
    "kemahalan konstruksi 100; tanpa PPN, biaya umum dan keuntungan. Baris berkode berlaku untuk komponen pustaka "
    "dengan kode yang sama dan menyebut baris daftar sumbernya; kode yang dicetak dengan dua harga memakai harga yang "
    "paling banyak dipakai analisa. Baris berpola hanya perkiraan untuk komponen bernama umum di luar kode pustaka; "
    "periksa sebelum dipakai. Komponen lumsum (LS.1.2, LS.1.8) dihargai dari rinciannya. Harga × IKK lokasi ÷ 100.")


def acuan_bm(hsd, lama_acuan, dipakai):
    """The road reference prices: one row per code of the price list (and of
    the priced analyses where the list lacks it), then the committed pattern
    rows and our own rows as they stand."""
    baris = []
    # An unused code reads as the list's whole name and unit for it.
    bersih = {}
    for kode, b in baris_daftar_bersih(hsd):
        if kode not in dipakai:
            hsd.nama[kode], hsd.satuan[kode], hsd.sumber[kode] = rapikan(b["name"]), satuan_sd(b["unit"]), b["sourceRow"]
        bersih[kode] = b
    for kode in sorted(set(dipakai) | set(bersih), key=urut_sd):
        if kode not in hsd.harga or not hsd.harga[kode] > 0:
            continue
        sumber = (f"Lampiran V, daftar Upah Bahan baris {hsd.sumber[kode]}" if hsd.sumber[kode]
                  else "Lampiran V, harga satuan pada contoh analisa")
        if kode in hsd.analisa:
            sumber += f" = harga satuan analisa {hsd.analisa[kode]} tanpa biaya umum dan keuntungan (F / 1,10)"
        baris.append([nama_berkode(hsd.nama[kode], kode), hsd.satuan[kode], bulat(round(hsd.harga[kode], 2)), None, [kode],
                      sumber])
    for r in lama_acuan["acuan"]:
        if r[3] is not None or (r[4] and r[4][0] in ACUAN_BUKAN_DAFTAR):
            baris.append(r)
    tidak_diisi = [t for t in lama_acuan.get("tidak_diisi", []) if t["kode"] in ACUAN_BUKAN_DAFTAR]
    for kode in sorted(dipakai, key=urut_sd):
        if harga_nol(hsd, kode):
            tidak_diisi.append({"kode": kode, "nama": hsd.nama[kode], "satuan": hsd.satuan[kode],
                                "alasan": f"harga tercetak Rp 0 di daftar Upah Bahan Lampiran V baris {hsd.sumber[kode]}; "
                                          "isi dari survei/penawaran setempat"})
    return {"catatan": CATATAN_ACUAN, "acuan": baris, "tidak_diisi": tidak_diisi}


# A list name that begins inside the cell before ("1 200 mikron) Cat ...",
# "60 cm"; "380V 18 kA ... MCB" is whole) or stops inside a word or a phrase
# ("untuk daerah bas", "mutu SS400 atau"). "ukuran 150 x x 50 mm" is the
# list's name for its code as the sheet prints it.
NAMA_TERPOTONG = re.compile(r"^(?!\d+[A-Za-z])[^A-Za-z]|^[a-z]|(?:,|\batau|\btinggi|\bdiameter [A-Z]|\b(?!cm\b|mm\b|m\b|set\b)[a-z]{1,3})$")


def baris_daftar_bersih(hsd):
    """Codes of the price list whose row is clean: a price above zero, a
    whole name and a printed unit, one price for that unit (M51 "Kawat Las"
    per m' and "Kawat las" per kg are two prices of two units). An
    estimator's own analysis that names the annex code gets its price, under
    the first whole name the list gives it at that price."""
    satuan_dikenal = set(SATUAN_SD.values())
    for kode, bs in hsd.baris.items():
        if kode in hsd.varian or not hsd.harga[kode] > 0:
            continue
        utuh = [b for b in bs if harga_sama(b["price"], hsd.harga[kode]) and nama_utuh(rapikan(b["name"]))
                and satuan_sd(b["unit"]) in satuan_dikenal]
        if not utuh:
            continue
        satuan = satuan_sd(utuh[0]["unit"])
        harga = {round(b["price"], 2) for b in bs if satuan_sd(b["unit"]) == satuan}
        if len(harga) == 1:
            yield kode, utuh[0]


def nama_utuh(nama):
    return not NAMA_TERPOTONG.search(nama) and nama.count("(") == nama.count(")")


def harga_nol(hsd, kode):
    """A resource the annex lists at Rp 0: its analyses add up only because
    the annex leaves that material unpriced."""
    return kode in hsd.harga and hsd.sumber[kode] and not hsd.harga[kode] > 0


def teks_acuan(d):
    return ("{\n" + f'"catatan":{js(d["catatan"])},\n"acuan":[\n' + ",\n".join(js(r) for r in d["acuan"])
            + '\n],\n"tidak_diisi":' + json.dumps(d["tidak_diisi"], ensure_ascii=False, indent=1) + "\n}\n")


def teks_tinjauan(tinjauan):
    f = io.StringIO()
    w = csv.writer(f, lineterminator="\n")
    w.writerow(["kode", "halaman", "status", "alasan", "F_tercetak", "koefisien_transkripsi_berharga",
                "koefisien_transkripsi_komponen"])
    w.writerows(tinjauan)
    return f.getvalue()


def kutipan_tanpa_dasar(pustaka, tinjauan):
    """Rows whose note cites the circular while the review file does not
    list them as printed (or, noted so, partly confirmed)."""
    status = {r[0]: r[2] for r in tinjauan}
    salah = []
    for r in pustaka["ahsp"]:
        if "Lampiran V" not in r[4]:
            continue
        s = status.get(r[0])
        if s == "tercetak" or (s == "sebagian" and "tidak terkonfirmasi" in r[4]):
            continue
        salah.append(r[0])
    return salah


def kode_baris_lain(kode_lain):
    """The finder of another resource's code run into a name: not one that
    is part of a grade ("SM400"), nor a pipe's size ("diameter L20")."""
    def cari(nama):
        for m in KODE_SD.finditer(nama):
            if m.start() and nama[m.start() - 1].isalnum():
                continue  # part of a grade ("SM400")
            if kode_sd(m) in kode_lain and not re.search(r"diameter\s*$", nama[:m.start()], re.I):
                return kode_sd(m)
        return None
    return cari


def puing_tampil(nama, kode_lain=()):
    """Why a name cannot be shown as it stands, or None."""
    return puing_nama(nama, kode_baris_lain(kode_lain))


def periksa_nama_tampil(pustaka):
    """Every shown resource name, line name and analysis title; a title is
    not checked for codes."""
    kode = {r[0] for r in pustaka["sd"]}
    return periksa_semua_nama(
        pustaka, lambda teks, sendiri: puing_tampil(teks, () if sendiri is None else kode - {sendiri, sendiri.split("#")[0]}))


def periksa_baris_tampil(pustaka, hsd):
    """Every shown line: its name has no table debris, and where its name
    is a row of the price list, it is a row of its own code with its unit
    and price, never another code's at another price."""
    milik = collections.defaultdict(list)
    for kode, bs in hsd.baris.items():
        for b in bs:
            milik[kunci_nama(b["name"])].append((kode, b))
    salah = []
    for r in pustaka["ahsp"]:
        for c in r[5]:
            kode, nama_sd, satuan, _ = pustaka["sd"][c[0]]
            nama = c[2] if len(c) > 2 else nama_sd
            if kode not in hsd.harga:
                continue
            if PUING_TABEL.search(nama):
                salah.append(f"{r[0]} {kode}: puing tabel di nama \"{nama}\"")
            if kode in hsd.varian and not hsd.sumber[kode]:
                continue  # a unit no list row has, at the price its table prints
            baris = milik.get(kunci_nama(nama), [])
            sendiri = [b for k, b in baris if k == hsd.varian.get(kode, kode)]
            if sendiri and not any(baris_milik(b, kode, hsd) for b in sendiri):
                salah.append(f"{r[0]} {kode}: \"{nama}\" di daftar bersatuan/berharga lain dari {satuan} "
                             f"{rupiah(hsd.harga[kode])}")
            elif baris and not sendiri and not any(harga_sama(b["price"], hsd.harga[kode]) for _, b in baris):
                salah.append(f"{r[0]} {kode}: \"{nama}\" nama kode lain ({baris[0][0]}) berharga lain")
    return salah


def main():
    args = sys.argv[1:]
    periksa = "--periksa" in args
    if not SUMBER.is_dir():
        print(f"sumber {SUMBER} tidak ada; pemeriksaan dilewati")
        sys.exit(LEWATI if periksa else 1)
    lama = json.loads((DATA / "pustaka-bm.json").read_text(encoding="utf-8"))
    hsd, dicetak, tetap, tinjauan = bangun()
    lama_acuan = json.loads((DATA / "acuan-bm.json").read_text(encoding="utf-8"))
    pustaka = tulis(hsd, dicetak, tetap, lama)
    salah = kutipan_tanpa_dasar(pustaka, tinjauan)
    if salah:
        sys.exit("catatan mengutip Lampiran V tanpa dasar di tinjauan: " + ", ".join(salah))
    salah = periksa_nama_tampil(pustaka)
    if salah:
        sys.exit("nama tampil memuat puing tabel:\n" + "\n".join(salah))
    salah = periksa_baris_tampil(pustaka, hsd)
    if salah:
        sys.exit("baris tampil tidak sepadan dengan daftar Upah Bahan:\n" + "\n".join(salah))
    dokumen = {"pustaka-bm.json": teks_dokumen(pustaka),
               "acuan-bm.json": teks_acuan(acuan_bm(hsd, lama_acuan, {r[0] for r in pustaka["sd"]})),
               "tinjauan-pustaka-bm.csv": teks_tinjauan(tinjauan)}
    status = collections.Counter(r[2] for r in tinjauan)
    print(f"tercetak {status['tercetak']}, sebagian {status['sebagian']}, ditinggalkan {status['ditinggalkan']}")
    sys.exit(periksa_atau_tulis(dokumen, args, DATA, "bangun_pustaka_bm.py"))


if __name__ == "__main__":
    main()
