#!/usr/bin/env python3
"""Builds the water-resources library (pustaka-sda.json), its A.4 prices
(harga-a4.json) and the Normatif/Informatif list (lampiran-iv.json) from the
transcription of Annex IV of circular 47/SE/Dk/2026 kept in
../shared/data/ahsp-sda-2026/ (beside the repository, never copied into it),
and from our committed rows.

    python3 inti/alat/bangun_pustaka_sda.py [--keluar DIR | --periksa]

- Our rows (every analysis whose note does not say it rests on one
  transcription) were checked against the printed pages and stay as they are.
- An analysis of the annex enters when every component line is readable: the
  component's code (or, where the annex prints none, its whole name), unit
  and coefficient stand on the printed line, and where the line also prints
  price and amount, coefficient × price = amount within the rounding of the
  printed coefficient or 1 %. A trailing fragment of the neighbouring column
  ("25,", "0 5", "-", one number alone, a misprinted price and amount) is
  dropped and no price is read from it; a code printed with a comma, a
  bracket or its last letter apart ("E.11,o", "B.06.a.1)", "E.25 f") is read
  as the code, noted with its line. A table that prints prices but shows a
  price in a line's coefficient column, a unit its own price contradicts, or
  the working of an equipment coefficient among its lines stays out.
  Anything else unreadable leaves the analysis out, with its reason in the
  review file tinjauan-pustaka-sda.csv.
- Labour printed per hour (OJ) enters per day (OH) as hours ÷ 7, as our rows
  do; equipment printed per hour where the library lists it per day (or the
  other way round) likewise, and water per m3 where it is listed per litre.
  Another unit of a listed code is another resource ("<code>#<unit>"); a
  resource printed without a code takes one of ours ("SDA.<kind>.<n>").
- Another printed name under a listed code is another resource: a line that
  prints another size or another thing than the listed name ("Vibro Hammer"
  under the diesel hammer E.37) is the coded resource that name names, or
  "<code>#<key>" named as printed, priced only by what the annex prints for
  it; so is a line of our rows shown under such a name, or standing where
  its table prints one under the line's code. A printed name that
  only looks so (the row above run into it, a name for the same material) is
  listed with its reason, and any other such line stops the build.
- Every analysis note names the circular: "SE Dirjen Bina Konstruksi
  47/SE/Dk/2026 Lampiran IV, hlm. N".
- The "CK." rows belong to the building-works generator and pass through
  unchanged, line for line; resources keep their codes and positions, new
  ones are appended, and so are new divisions.
- The example price of every resource the printed lines show goes into
  harga-a4.json (one price per code and unit, the most frequent; the others
  listed under "beda"), unless the A.4 list already prices it; a resource
  still without a price is listed under "tidak_diisi" with the reason (for
  the dewatering pumps, what was read and found without a price).

- A shown name carries no table debris: a name cut at either end, with the
  row above run in or a footnote mark, is named from its printed lines and
  the title of its table, or shown as its code with the printed fragment
  quoted; two resources of one name and unit at different prices are told
  apart as the print tells them apart. Any other such name stops the build.
- Where a row of A.4 read from the run-in record prints another price for a
  resource the analysis tables price, the tables' price stays (their D is
  printed with it); its entry, the notes of the analyses that use it and the
  review file state both figures.

With --periksa nothing is written; the exit status says whether the committed
files are byte for byte what the source gives (77, skipped, when the source
folder is absent).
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
from nama_tampil import awal_terpotong, satuan_di_awal, periksa_nama_tampil as periksa_semua_nama, puing_tampil as puing_nama

ALAT = pathlib.Path(__file__).resolve().parent
AKAR = ALAT.parent.parent
DATA = ALAT.parent / "data"
SUMBER = AKAR.parent / "shared" / "data" / "ahsp-sda-2026" / "lampiran-iv.jsonl"
LEWATI = 77

# How every water analysis names its source, in the building library's form
# ("SE Dirjen Bina Konstruksi 47/SE/Dk/2026 Lampiran VI, hlm. 61").
SURAT = "SE Dirjen Bina Konstruksi 47/SE/Dk/2026 Lampiran IV"
# The shorter forms the older rows were written with.
SURAT_LAMA = [(re.compile(r"^Lampiran IV hlm\. "), SURAT + ", hlm. "),
              (re.compile(r"^Lampiran IV SE 47/2026 \(butir lumsum\)"), SURAT + " (butir lumsum)")]
HALAMAN_CETAK = 280  # printed page = PDF page + 280
JAM_PER_HARI = 7
LITER_PER_M3 = 1000
TOLERANSI_JUMLAH = 0.01
BEDA_SATUAN_HARGA = 0.1  # a printed price this far off the A.4 price is of another unit
VARIAN_TANPA_NAMA = "lain"  # "To.36.b#lain": a line printing the code alone at another resource's price
BEDA_VARIAN = 2  # a price this many times off, under another first word, is of another resource
PANJANG_POTONGAN = 6  # letters and digits a cut printed name needs to stand for the listed one
RASIO_MANDOR = (0.01, 0.2)  # foreman per labourer as tables commonly print it
PENANDA_SATU = "koefisien dari satu transkripsi"
BATAS_RATUSAN = 1000  # reference prices from this on are rounded to the hundred, below to the rupiah
KOLOM_TINJAUAN = ["kode", "halaman", "keputusan", "dasar_koefisien", "alasan", "D_tercetak", "D_acuan", "harga_satuan",
                  "alasan_harga"]
SEPERTI_TERCETAK = "seperti tercetak"
KET_BACAAN = ("\"bacaan\" = jumlah baris tabel analisa yang mencetak harga itu; \"beda\" = harga lain yang tercetak "
              "untuk kode dan satuan yang sama, dengan analisa tempatnya (dipakai harga yang paling sering tercetak).")
NAMA_TAK_TERCETAK = "{} (nama tidak tercetak di Lampiran IV)"
TANPA_HARGA = "Lampiran IV tidak mencetak harga contohnya pada tabel analisa"
TIDAK_DIPAKAI = "tidak dipakai analisa pustaka; harga contohnya tidak dibaca"

# Divisions the annex has beyond those our rows used; appended so that the
# positions the committed rows carry keep their meaning.
DIVISI_BARU = {
    "A.1.08": "A.1.08 Pekerjaan Lain-lain – Manual",
    "A.2.08": "A.2.08 Pekerjaan Lain-lain – Semi Mekanis",
    "A.3.07": "A.3.07 Pekerjaan Pengaman Pantai – Mekanis",
    "A.3.09": "A.3.09 Pekerjaan Lain-lain – Mekanis",
    "A.3.10": "A.3.10 Pekerjaan Pintu Air dan Peralatan Hidromekanik – Mekanis",
}
# Order of the divisions in the document.
URUTAN_DIVISI = ["A.1.01", "A.2.01", "A.3.01", "A.3.02", "A.3.03", "A.1.02", "A.2.02", "A.1.03", "A.2.03",
                 "A.3.04", "A.1.04", "A.1.05", "A.2.05", "A.3.05", "A.1.06", "A.3.10", "A.3.06", "A.1.07",
                 "A.3.07", "A.3.08", "A.3.11", "A.1.08", "A.2.08", "A.3.09"]

BENDERA_TOLAK = {
    "NO_COMPONENTS_IN_SOURCE": "tabel analisa tidak tercetak di sumber (hanya daftar)",
    "DEGRADED": "tabel bercampur dengan tabel lain",
    "ZERO_COEFFICIENT": "koefisien nol",
    "MISSING_UNIT": "satuan analisa tidak terbaca",
    "MISSING_CODE": "kode tidak tercetak",
    "SUSPECT_MERGED_RESOURCE_NAME": "nama sumber daya tergabung dengan kolom lain",
    # The transcriber could not read a line's name there: a line of the table
    # is missing or doubled ("Penulangan dan Pengecoran" without its steel).
    "UNREADABLE_RESOURCE_NAME": "nama sumber daya tidak terbaca; tabel tidak lengkap",
    "resource name unreadable": "nama sumber daya tidak terbaca; tabel tidak lengkap",
}
# Column heads and footers a description picks up from the table beside it.
EKOR_NAMA = [r"\s*Normatif\s*/\s*No Kode Item Pekerjaan Satuan Informatif.*$", r"\s*Harga satuan\s*Jumlah harga\s*$", r"\s*Harga satuan\s*Jumlah\s*$",
             r"\s*Harga satuan\s*$", r"\s+Harga\s*$", r"\s*Jumlah\s*$", r"\s*Normatif\s*$", r"\s*Informatif\s*$"]
# The haulage tables print the working of the equipment coefficient (cycle
# times, 1/Q per haul distance) between the component lines; which figure is
# this analysis's own cannot be told from the lines.
HITUNG_ALAT = re.compile(r"Koefisien\s+alat\s*=\s*1\s*/\s*Q", re.I)
TABEL_HITUNG = "perhitungan koefisien alat per jarak angkut tercetak di antara baris komponen; koefisien analisa ini tidak dapat dipilih"
SISA_CETAK = [["25,"], ["0", "5"], ["-"]]
SATUAN_SAMA = {"bh": "buah", "l": "liter", "m'": "m", "m’": "m"}
JENIS = {"L": "A", "M": "B", "E": "C"}
AWALAN_KODE_KITA = "SDA."
# (printed unit, library unit) -> factor: labour and equipment printed per
# hour enter per day of 7 working hours, and the other way round.
FAKTOR = {("oj", "oh"): JAM_PER_HARI, ("jam", "hari"): JAM_PER_HARI, ("hari", "jam"): 1 / JAM_PER_HARI,
          ("m3", "liter"): 1 / LITER_PER_M3}
KONVERSI = {("oj", "oh"): "tenaga tercetak per jam (OJ) dijadikan OH: koefisien ÷ 7",
            ("jam", "hari"): "alat tercetak per jam dijadikan per hari: koefisien ÷ 7",
            ("hari", "jam"): "alat tercetak per hari dijadikan per jam: koefisien × 7",
            ("m3", "liter"): "air tercetak per m3 dijadikan liter: koefisien × 1.000"}
KODE_SD = re.compile(r"^[A-Z][A-Za-z]{0,2}\.[0-9][0-9A-Za-z.+]*$")  # "G.04a+b": rod and bar as one
# A code the printing set with a comma for its last dot ("E.11,o") or with the
# closing bracket of the name beside it ("B.06.a.1)").
KODE_CETAK_CACAT = re.compile(r"^([A-Z][A-Za-z]{0,2}\.[0-9][0-9A-Za-z.]*?)(?:,([a-z])|\))$")
# How a price is printed: thousands grouped, two decimals ("372.097,42");
# coefficients are printed with three or four decimals.
BENTUK_HARGA = re.compile(r"^\d{1,3}(\.\d{3})+,\d{2}$")
ANGKA = re.compile(r"^-?\d{1,3}(\.\d{3})*(,\d+)?$|^-?\d+(,\d+)?$")


def bulat(v):
    v = round(v, 10)
    return int(v) if v == int(v) else v


def baris_json(row):
    return json.dumps(row, ensure_ascii=False, separators=(",", ":"))


def kunci_alami(kode):
    return [(0, int(b), "") if b.isdigit() else (1, 0, b) for b in re.split(r"[.#]", kode)]


def angka(t):
    if not ANGKA.match(t):
        return None
    return float(t.replace(".", "").replace(",", "."))


def satuan(s):
    s = s.strip().lower()
    return SATUAN_SAMA.get(s, s)


def nama_sd(nama, kode):
    """A resource's name without the code and footnote marks the transcription ran into it."""
    nama = " ".join(t for t in nama.split() if kode_cetak(t) != kode)
    nama = re.sub(r"(^|\s)(\d\*+|\*+\d?|\d+\*\*?)(?=\s|$)", " ", nama)
    return re.sub(r"\s+", " ", nama).strip(" ;")


def satuan_cetak(jenis, sat):
    """Labour printed per "jam" is per man-hour (OJ)."""
    return "OJ" if jenis == "A" and satuan(sat) == "jam" else sat


def jenis_kode(kode):
    return "A" if kode.startswith("L.") else "C" if kode.startswith(("E.", "To.", "T.", "G.")) else "B"


def kata_awal(nama):
    return re.split(r"[\s/:,(]+", nama.lower().strip())[0]


def nama_bersih(nama):
    """Whether a name printed without a code reads as a whole name: not a
    wrapped tail (lower-case start, dangling dash), no footnote mark and no
    code the transcription could not separate."""
    kata = nama.split()
    return (len(nama) >= 3 and nama[0].isupper() and "*" not in nama and not nama.endswith(("–", "-", "("))
            and nama.count("(") == nama.count(")") and not any(re.match(r"^[A-Z][a-z]?\.(\d|$)", k) for k in kata))


def rapikan_nama(nama):
    """A listed name without the comma or semicolon its cut line ended in ("Tripod tinggi 7 m,")."""
    return nama.rstrip(" ,;")


# What a printed title carries beside the work it names: the footnote marks
# ("… berbatu *)", "… 4 mm**, secara Manual") and the table's column head
# ("(Koefisien Tenaga kerja, Bahan dan alat untuk 1 m3 …)").
TANDA_CATATAN_KAKI = re.compile(r"\s*\*+\)?")
KEPALA_KOLOM = re.compile(r"\s*\(Koefisien\b[^)]*\)\s*$", re.I)


def bersihkan_nama(nama):
    for pola in EKOR_NAMA:
        nama = re.sub(pola, "", nama)
    nama = KEPALA_KOLOM.sub("", TANDA_CATATAN_KAKI.sub("", nama))
    return re.sub(r"\s+", " ", nama).strip(" ;")


def kode_cetak(t):
    """The code a printed token stands for, or None."""
    if KODE_SD.match(t):
        return t
    m = KODE_CETAK_CACAT.match(t)
    return (m.group(1) + ("." + m.group(2) if m.group(2) else "")) if m else None


def gabung_kode_terpisah(tok, sat):
    """A code whose last letter the printing set apart ("E.25 f Hari") read
    whole; a letter that is the unit itself ("M.135 m 1,000") stays."""
    hasil, j = [], 0
    while j < len(tok):
        t = tok[j]
        if (hasil and re.match(r"^[a-z]$", t) and re.match(r"^[A-Z][A-Za-z]{0,2}\.\d+$", hasil[-1])
                and j + 1 < len(tok) and satuan(tok[j + 1]) == satuan(sat)):
            hasil[-1] += "." + t
        else:
            hasil.append(t)
        j += 1
    return hasil


def baca_baris(k):
    """A component's printed line read: {kode, nama, koef, harga, sisa}, or a
    reason it cannot be read. The code is the transcription's field, or where
    that is empty, the code printed before the unit; a line that prints no
    code is read by the name printed before the unit (wrapped text of the row
    above, before the line break, left out)."""
    _, kode, nama, sat, koef, teks = k
    tok = teks.split("⏎")[-1].split() if not kode else teks.replace("⏎", " ").split()
    if not kode:
        tok = gabung_kode_terpisah(tok, sat)
    if kode and kode not in tok:
        return None, "kode " + kode + " tidak tercetak pada barisnya"
    # Two numbers before the line break ("mesin 180 0,0258") are the end of
    # another component's line that lost its code and unit in the transcription.
    sebelum = teks.split("⏎")[-2].split() if "⏎" in teks else []
    if len(sebelum) >= 2 and all(angka(t) is not None for t in sebelum[-2:]):
        return None, "baris komponen lain tergabung (" + teks.replace("⏎", "/")[:50] + ")"
    if kode:
        i = len(tok) - 1 - tok[::-1].index(kode)
        nama = None
    else:
        i = next((j - 1 for j in range(len(tok) - 2, -1, -1)
                  if satuan(tok[j]) == satuan(sat) and angka(tok[j + 1]) == koef), None)
        if i is None:
            lain = next((tok[j] for j in range(len(tok) - 2, -1, -1) if angka(tok[j + 1]) == koef and angka(tok[j]) is None), None)
            if lain:
                return None, "baris " + nama + ": satuan tercetak " + lain + ", transkripsi " + sat
            return None, "baris " + nama + " tidak memuat satuan dan koefisiennya"
        if i >= 0 and kode_cetak(tok[i]):
            kode, nama = kode_cetak(tok[i]), None
        else:
            # Only a row that starts with its number holds its whole name.
            kata = tok[:i + 1]
            bernomor = bool(kata) and re.match(r"^\d+\**$", kata[0])
            nama = " ".join(kata[1:]).strip(" ;")
            if not bernomor or not nama_bersih(nama):
                return None, "kode atau nama sumber daya tidak terbaca (" + teks.replace("⏎", "/")[:50] + ")"
    ekor = tok[i + 1:]
    if len(ekor) < 2 or satuan(ekor[0]) != satuan(sat):
        return None, (kode or nama) + ": satuan tidak terbaca pada barisnya"
    c = angka(ekor[1])
    if c is None or abs(c - koef) > 1e-9 * max(1, abs(koef)):
        return None, (kode or nama) + ": koefisien tercetak " + ekor[1] + " tidak sama dengan koefisien " + str(koef)
    if koef <= 0:
        return None, (kode or nama) + ": koefisien nol"
    hasil = {"kode": kode, "nama": nama, "koef": koef, "koef_cetak": ekor[1], "harga": None, "sisa": None}
    sisa = ekor[2:]
    label = kode or nama
    if not sisa:
        return hasil, None
    # One number alone after the coefficient is a price whose amount was
    # lost or a figure of the column beside it; either way it cannot be
    # checked, so the coefficient stands and the number is not taken as a price.
    if sisa in SISA_CETAK or (len(sisa) == 1 and angka(sisa[0]) is not None):
        hasil["sisa"] = " ".join(sisa)
        return hasil, None
    if len(sisa) == 2:
        h, j = angka(sisa[0]), angka(sisa[1])
        if h is None or j is None:
            # Price and amount misprinted ("2.196.07", "17,778,57"): the
            # coefficient stands, no price is read from the line.
            hasil["sisa"] = "harga/jumlah tak terbaca " + " ".join(sisa)
            return hasil, None
        # The amount is computed from the unrounded coefficient: allow half a
        # unit of the coefficient's last printed decimal, or 1 %.
        desimal = len(ekor[1].split(",")[1]) if "," in ekor[1] else 0
        if abs(koef * h - j) > max(TOLERANSI_JUMLAH * j, 0.5 * 10 ** -desimal * h + 0.01):
            return None, label + ": koefisien × harga ≠ jumlah (" + " ".join(ekor[1:]) + ")"
        hasil["harga"], hasil["jumlah"] = h, j
        return hasil, None
    return None, label + ": baris memuat tabel lain (" + " ".join(sisa)[:40] + ")"


def catat_perbaikan(k, bacaan, rec):
    """What reading a printed line took beyond the line as transcribed, with the line itself."""
    baris = k[5].replace("⏎", "/")
    hasil = []
    if bacaan["kode"] and bacaan["kode"] not in k[5].replace("⏎", " ").split():
        hasil.append("kode " + bacaan["kode"] + " dibaca dari baris \"" + baris + "\"")
    if rec[0] and bacaan["kode"] and rec[0].lower() != bacaan["kode"].lower() and "#" not in rec[0]:
        hasil.append(bacaan["kode"] + " dicetak untuk " + nama_sd(k[2], bacaan["kode"]) + ": dihargai sebagai " + rec[0]
                     + " " + rec[1] + " menurut nama tercetaknya (\"" + baris + "\")")
    if rec[0] and "#" in rec[0]:
        beda = "harga tercetaknya, tanpa nama utuh" if rec[0].endswith("#" + VARIAN_TANPA_NAMA) else "nama dan satuan tercetaknya"
        hasil.append(rec[0] + ": sumber daya lain di bawah kode yang sama, dibedakan " + beda + " (\""
                     + baris + "\")")
    return hasil


def nama_di_baris(nama, baris):
    """Whether a name stands on the printed line, its words in order (the
    row number or the line break may fall between them); the transcription
    names some lines that print their code alone."""
    kata = iter(re.findall(r"[a-z0-9]+", baris.lower()))
    return bool(nama) and all(w in kata for w in re.findall(r"[a-z0-9]+", nama.lower()))


def periksa_nama_tercetak(rec, cetak):
    """The review note of a line whose printed name reads as another resource
    than the one it is listed and shown as, when a reason is listed; a line
    without a listed reason stops the build: another printed name is another
    resource, and the reading must have split it."""
    if rec[3] == "A" or not nama_bertentangan(cetak, rec[1]):
        return None
    alasan = diketahui(rec[0], cetak)
    if not alasan:
        sys.exit(rec[0] + " tampil sebagai \"" + rec[1] + "\" pada baris yang mencetak \"" + cetak + "\"")
    belum = "belum dipisah: " if (rec[0], cetak) in NAMA_TERCETAK_BELUM_DIPISAH else ""
    return rec[0] + " tampil sebagai \"" + rec[1] + "\", tercetak \"" + cetak + "\": " + belum + alasan


def nama_tampil_milik_kode(komp, sd, diterima_dipakai):
    """The lines of one of our rows, each shown under its own resource: a
    line shown under a name that names another resource than its code's
    ("Balok 8/12 cm" on the batten M.50.d) goes to the resource of that name,
    as a printed line does, and is priced as that one."""
    hasil = []
    for k in komp:
        r = sd.daftar[k[0]]
        if len(k) > 2 and r[3] != "A" and nama_bertentangan(k[2], r[1]):
            if diketahui(r[0], k[2]):
                diterima_dipakai.add((r[0], k[2]))
            else:
                pos = sd.tambah(sd.varian_tercetak(r, nama_bertentangan(k[2], r[1]), r[3]))
                k = [pos, k[1]] + ([k[2]] if rapat_nama(k[2]) != rapat_nama(sd.daftar[pos][1]) else [])
        hasil.append(k)
    return hasil


def pisah_seperti_tabel(komp, tabel, dipisah, sd):
    """The lines of one of our rows, a line of the printed code and
    coefficient of a table line that prints another resource's name under
    that code (line by line, the row as long as the table) moved to that
    resource, as the table's reading moves it."""
    if len(komp) != len(tabel):
        return komp
    hasil = [list(k) for k in komp]
    for i, kode in dipisah.items():
        k = hasil[i]
        if sd.daftar[k[0]][0] == kode and abs(k[1] - tabel[i][1]) <= 1e-9 * max(1, abs(k[1])):
            nama = sd.daftar[tabel[i][0]][1]
            hasil[i] = [tabel[i][0], k[1]] + [n for n in k[2:] if rapat_nama(n) != rapat_nama(nama)]
    return hasil


def catatan_nama_diperbaiki(komp, sd):
    """The review notes of a row's lines whose resource is named from its printed lines, not as first listed."""
    return sorted({sd.daftar[k[0]][0] + " dinamai \"" + sd.daftar[k[0]][1] + "\": " + NAMA_DIPERBAIKI[sd.daftar[k[0]][0]][1]
                   for k in komp if sd.daftar[k[0]][0] in NAMA_DIPERBAIKI})


def catatan_nama_baris(komp, sd):
    """The review notes of one of our rows, said from the row as it stands so
    that a second build says the same: its lines on another resource under a
    listed code, and its lines shown under a name listed as the same
    resource's."""
    catatan = set()
    for k in komp:
        kode, nama, sat = sd.daftar[k[0]][:3]
        if "#" in kode and kode.split("#")[1] != satuan(sat):
            catatan.add(kode + ": sumber daya lain di bawah kode " + kode.split("#")[0] + ", dinamai \"" + nama
                        + "\" seperti baris tercetaknya")
        elif len(k) > 2 and diketahui(kode, k[2]) and nama_bertentangan(k[2], nama):
            catatan.add(kode + " tampil sebagai \"" + k[2] + "\" (nama sumber daya \"" + nama + "\"): "
                        + diketahui(kode, k[2]))
    return sorted(catatan)


def periksa_tabel(terbaca):
    """Why the lines of one table cannot stand together, or None: in a table
    that prints price and amount, a line printing one number alone may hold
    the price where the coefficient belongs ("E.20.b jam 372.097,42"), or
    carry the code of another line."""
    if not any(b["harga"] for _, _, b, _ in terbaca):
        return None
    berharga = {rec[0]: b["koef"] for rec, _, b, _ in terbaca if b["harga"] and rec[3] != "A"}
    for rec, _, b, _ in terbaca:
        if b["harga"] is not None or b["sisa"] is not None:
            continue
        if BENTUK_HARGA.match(b["koef_cetak"]):
            return (b["kode"] or b["nama"]) + ": harga " + b["koef_cetak"] + " tercetak di kolom koefisien"
        # Printed again without a price and with another coefficient: the
        # line of a resource whose own code was lost.
        if berharga.get(rec[0], b["koef"]) != b["koef"]:
            return rec[0] + ": kode tercetak lagi tanpa harga dengan koefisien lain"
    return None


def satuan_sesuai_harga(rec, f, bacaan, sat, harga_a4_tabel):
    """A printed unit that its own printed price contradicts ("Air m3 202
    26,18": litres at a price per litre, labelled m3) is no unit to convert
    by; a price more than ten times off the A.4 price of the resource says so."""
    a4 = harga_a4_tabel.get(rec[0])
    if not (bacaan["harga"] and a4):
        return None
    rasio = bacaan["harga"] * f / a4
    if BEDA_SATUAN_HARGA < rasio < 1 / BEDA_SATUAN_HARGA:
        return None
    return rec[0] + ": satuan tercetak " + sat + " tidak sesuai harga tercetaknya (" + str(bacaan["harga"]).replace(".", ",") + ")"


def kata_kunci(nama):
    """The words that tell one resource from another ("las", "listrik", "bulldozer")."""
    return set(re.findall(r"[a-z]{4,}", nama.lower()))


# A unit standing first is the end of the row above run in ("Ton" of "Winch 5
# Ton" before "Alat pancang …"), never a resource's first word.
SATUAN_DI_AWAL = satuan_di_awal()


def kunci_nama(nama):
    """The first word of a name, letters and digits only: "Las listrik" -> "las"."""
    return re.sub(r"[^a-z0-9]", "", kata_awal(SATUAN_DI_AWAL.sub("", nama)))


def nama_utuh(nama):
    """A name that can tell a resource: whole, and with a word to tell it by
    (not the wrapped tail "KW; 30" or "Ton; 65 HP")."""
    return bool(nama) and nama_bersih(nama) and bool(kata_kunci(nama)) and bool(kunci_nama(nama))


# Pump-hour analyses the annex prints "buah" for, as their description
# ("1 Buah pompa air per-Jam") and their neighbours A.1.04.4 to .6 say per hour.
SATUAN_ANALISA_DIBACA = {
    kode: ("jam", "; satuan tercetak buah, uraian dan koefisien alat per jam operasi pompa")
    for kode in ("A.1.04.7", "A.1.04.8")
}

DAYA = re.compile(r"(\d+(?:,\d+)?)\s*(KW|HP)\b", re.I)


def daya_lain(a, b):
    """Whether two names print different powers ("20 KW" and "10 KW")."""
    da, db = ({(x.replace(",", "."), s.lower()) for x, s in DAYA.findall(n)} for n in (a, b))
    return bool(da and db and da != db)


# A size the name prints: a number or a range and its unit ("61 mm",
# "0,2-0,5 ha", "10 - 15 Ton", "500 A"); the amp and the litre only as the
# capitals the tables print them with.
UKURAN = re.compile(r"(?<![\w.,])(\d+(?:[.,]\d+)?)(?:\s*[-–]\s*(\d+(?:[.,]\d+)?))?\s*"
                    r"((?i:mm|cm|m3|m³|m'|m’|kw|hp|kva|ton|kg|ha|watt)|A|L)(?![A-Za-z0-9])")
SATUAN_UKURAN = {"m³": "m3", "m’": "m'"}


def angka_ukuran(t):
    """A printed size figure: "1.000" is a thousand, "3.5" and "0,75" are decimals."""
    if re.fullmatch(r"\d{1,3}(\.\d{3})+", t):
        return float(t.replace(".", ""))
    return float(t.replace(",", "."))


def ukuran(nama):
    """{unit: [(low, high)]} of the sizes a name prints."""
    hasil = collections.defaultdict(list)
    for a, b, s in UKURAN.findall(nama):
        lo = angka_ukuran(a)
        hi = angka_ukuran(b) if b else lo
        hasil[SATUAN_UKURAN.get(s.lower(), s.lower())].append((min(lo, hi), max(lo, hi)))
    return hasil


def huruf_awal(nama):
    """The letters of a name's first word: "Excavator-2," -> "excavator"."""
    return re.sub(r"[^a-z]", "", kata_awal(nama))


def rapat_nama(nama):
    return re.sub(r"[^a-z0-9]", "", nama.lower())


def bagian_tercetak(cetak, nama):
    """The part of a printed name that stands for the resource listed as
    `nama`: from the first word of that name on, the wrapped text of the row
    above left out ("HP)+Pengumpan bahan (5 HP) Vibrator beton; 61 mm"); a
    whole name that does not hold that word whole; else None (a fragment that
    cannot tell a resource)."""
    awal = kata_awal(nama)
    if len(huruf_awal(nama)) >= 2:
        m = re.search(r"(?<![A-Za-z])" + re.escape(awal), cetak, re.I)
        if m:
            # Words before it that the listed name also holds are the name's
            # own ("Vibro Roller" against "Roller, Vibro").
            kata = cetak[:m.start()].split()
            while kata and len(re.sub(r"[^a-z]", "", kata[-1].lower())) >= 3 \
                    and re.sub(r"[^a-z]", "", kata[-1].lower()) in rapat_nama(nama):
                kata.pop()
            return cetak[len(" ".join(kata)):].strip(" ;,") if kata else cetak.strip(" ;,")
    return cetak if nama_utuh(cetak) else None


def ukuran_lain(bagian, nama, satuan_lain=False):
    """The sizes, as printed, that a printed name prints and the listed name,
    printing the same unit, does not span ("61 mm" against "52 mm"; "5 Ton"
    lies within "3 ton; Winch 5 Ton"); with satuan_lain also those of a unit
    the listed name does not print."""
    milik = {s: (min(a for a, _ in r), max(b for _, b in r)) for s, r in ukuran(nama).items()}
    return [m.group(0) for m in UKURAN.finditer(bagian)
            if any((s in milik or satuan_lain) and not (s in milik and milik[s][0] <= lo and hi <= milik[s][1])
                   for s, rr in ukuran(m.group(0)).items() for lo, hi in rr)]


def kunci_varian(bagian, nama):
    """The key of another resource printed under a listed one's code: its
    first word the listed name lacks, then the sizes it prints that the
    listed name does not ("E.37#vibro", "E.48.e#0,5-1ha", "M.122#rcp2000mm")."""
    milik = rapat_nama(sama_arti(nama))
    kata = next((w for w in [huruf_awal(bagian)] + kata_pembeda(bagian) if len(w) >= 3 and w not in milik), "")
    return kata + "".join(re.sub(r"[\s>]+", "", u).lower() for u in ukuran_lain(bagian, nama, satuan_lain=True))


def nama_bertentangan(cetak, nama):
    """The part of a printed name that names another resource than the one
    listed as `nama`, or None: a size of a unit both print that the listed
    name does not hold ("61 mm" against "52 mm", "> 0,5-1 ha" against
    "0,2-0,5 ha"), or, in a whole name, words that tell it which the listed
    name lacks while it lacks the listed name's ("Vibro Hammer" against
    "Pancang Crawler Crane Service Diesel Hammer"). A wrapped or cut fragment
    tells nothing."""
    bagian = bagian_tercetak(cetak, nama)
    if not bagian:
        return None
    if ukuran_lain(bagian, nama):
        return bagian
    milik = kata_pembeda(nama)
    # The whole printed name too: the part from the listed name's first word
    # on drops a first word of the printed one ("Crawler Crane" under "Crane Truck").
    for teks in (bagian, cetak):
        kata = kata_pembeda(teks)
        if (nama_utuh(teks) and kata and milik and any(w not in rapat_nama(sama_arti(nama)) for w in kata)
                and any(w not in rapat_nama(sama_arti(teks)) for w in milik)):
            return teks
    return None


# Spellings the tables use for one thing.
SAMA_ARTI = [(r"\buruk\b", "urug"), (r"\bstandard?\b", "std"), (r"\bconcrete\b", "beton"), (r"\bkrikil\b", "kerikil"),
             (r"\bflaat\b", "flat"), (r"\bvibratorv\b", "vibratory")]


def sama_arti(nama):
    nama = nama.lower()
    for pola, ganti in SAMA_ARTI:
        nama = re.sub(pola, ganti, nama)
    return nama


KATA_SAMBUNG = {"atau", "dan", "dengan", "untuk", "yang", "dll"}


def kata_pembeda(nama):
    """The first two words of a name that tell it: letters only, three or
    more, no conjunction."""
    return [w for w in re.findall(r"[a-z]+", sama_arti(nama)) if len(w) >= 3 and w not in KATA_SAMBUNG][:2]


def kata_bersama(a, b):
    """Whether two names share a word, also written together ("Dumptruck", "Dump Truck")."""
    rapat_a, rapat_b = re.sub(r"[^a-z]", "", a.lower()), re.sub(r"[^a-z]", "", b.lower())
    return any(w in rapat_b for w in kata_kunci(a)) or any(w in rapat_a for w in kata_kunci(b))


def harga_per_nama(sumber):
    """Every clean printed price of a code: {(code, printed unit): [(name, price)]},
    read from every table of the annex, also those that stay out."""
    hasil = collections.defaultdict(list)
    for r in sumber:
        for k in r["c"]:
            bacaan, _ = baca_baris(k)
            if bacaan and bacaan["kode"] and bacaan["harga"]:
                sat = satuan(satuan_cetak(JENIS.get(k[0], "B"), k[3]))
                hasil[(bacaan["kode"], sat)].append((nama_sd(k[2], bacaan["kode"]), bacaan["harga"]))
    return hasil


def median(xs):
    xs = sorted(xs)
    return xs[len(xs) // 2] if xs else None


# Printed names that read as another resource than the listed one but are
# not: the name of the row above run into the line, two lines' names swapped
# (code, unit and coefficient agree with the code), a name that says what the
# same material is used for, another name the tables give the same material.
# The line keeps its code; the review file names it with the reason.
NAMA_TERCETAK_DITERIMA = {
    ("E.15.e", "Genset 5KW; 10 HP"):
        "\"Genset 5KW; 10 HP\" adalah ujung nama baris di atasnya (E.19.b jack hammer + genset, A.3.01.2a.1); "
        "baris ini excavator E.15.e dengan harga excavator",
    ("E.15.e", "Hoist 3 Ton Bucket 0,90 m3; 155"):
        "\"Hoist 3 Ton\" adalah ujung nama baris di atasnya (To.39.c alat pemuat dan hoist, A.3.07.3c.2); "
        "baris ini excavator E.15.e bucket 0,90 m3 dengan harga excavator",
    ("M.23", "Pasir Beton / Pasir Pasang"):
        "nama tercetak tertukar dengan baris sesudahnya (A.1.07.8.a); kode, satuan kg dan koefisien 8,5333 adalah "
        "semen M.23",
    ("M.05.b.3", "Semen Pc"):
        "nama tercetak tertukar dengan baris sebelumnya (A.1.07.8.a); kode, satuan m3 dan koefisien 0,02 adalah "
        "pasir pasang M.05.b.3",
    ("M.60.b", "Tulangan Bagi BjTS 280"):
        "nama tercetak menyebut kegunaan (tulangan bagi) baja BjTS 280 yang sama, bukan bahan lain",
    ("M.59.g", "Besi Pengaku"):
        "nama tercetak menyebut kegunaan (pengaku) besi siku M.59.g yang kodenya tercetak, bukan bahan lain",
    ("M.04.a.3", "Batu belah"):
        "tabel pasangan batu menamai batu M.04.a.3 (kodenya tercetak) batu belah; daftar A.4 menamainya batu alam/batu "
        "kali 12-25 cm",
    ("M.05.b.3", "Pasir Kasar"):
        "tabel kistdam menamai pasir pengisi M.05.b.3 (kodenya tercetak) pasir kasar",
    ("M.05.b.2", "Pasir Kasar"):
        "tabel kistdam menamai pasir pengisi M.05.b.2 (kodenya tercetak) pasir kasar",
    ("M.05.b.3", "Pasir Kali atau Pasir Gunung yang sudah"):
        "pasir kali atau pasir gunung (yang sudah diayak) untuk pasangan adalah pasir pasang M.05.b.3 yang kodenya tercetak",
    ("E.11.ac", "Material, Daya 10 Ton 40m, Arm 86m, Bm 35"):
        "\"Material, Daya 10 Ton\" adalah ujung nama baris di atasnya (E.22.a, A.3.07.5d); kode, harga dan sisa nama "
        "\"40m, Arm 86m, Bm 35\" adalah E.11.ac",
    ("E.30.b", "HP…... 1 Buah"):
        "potongan nama baris di atasnya, bukan nama alat; kode dan harga tercetak (283.866,42) sama dengan motor air E.30.b",
}

# Listed names the tables print cut, with the tail of the row above run in
# ("feeder bahan Cetakan armor …", "Mekanis) Wiremesh M.6") or with the
# equipment group's label ("a) Alat Pemuat", "b) Alat Pengangkut"): named
# from the resource's own printed lines (and, where the line is cut, the
# analysis title it is printed under); the review file names them with the
# lines and pages they come from.
NAMA_DIPERBAIKI = {
    "To.39.c": ("Alat Pemuat B_max. 1 ton dan Hoist",
                "tercetak \"a) Alat Pemuat / B_max. 1 ton dan Hoist\" (A.3.07.3c.1, hlm. 1103; A.3.07.3c.2, hlm. 1104); "
                "\"a)\" label kelompok alat"),
    "To.39.i": ("Alat Pemuat B_max. 3 ton + Hoist",
                "tercetak \"a) Alat Pemuat / B_max. 3 ton + Hoist\" (A.3.07.3c.3, hlm. 1105); \"a)\" label kelompok alat"),
    "E.22.d": ("Alat Pengangkut Angkutan Material",
               "tercetak \"b) Alat Pengangkut / Angkutan Material,\" (A.3.07.3c.2, hlm. 1104; A.3.07.3c.3, hlm. 1105); "
               "\"b)\" label kelompok alat"),
    "E.48.f": ("Alat Penempatan / pemasangan, 20 Ton, mesin 215 HP",
               "tercetak \"c) Alat Penempatan/ pemasangan\" (A.3.07.3c.1, hlm. 1103) dan \"20 Ton, mesin 215 HP\" "
               "(A.3.07.4b.6.b, hlm. 1118; A.3.07.4b.7.d, hlm. 1121) dengan harga yang sama; \"c)\" label kelompok alat"),
    "To.06.a": ("Cetakan armor kubus 0,4 m",
                "tercetak \"feeder bahan / Cetakan armor kubus 0,4 m\" (A.1.07.3.b, hlm. 1014); \"feeder bahan\" ujung nama "
                "baris di atasnya"),
    "To.06.c": ("Cetakan armor kubus 0,6 m (masif)",
                "tercetak \"feeder bahan / Cetakan armor kubus 0,6 m\" (A.1.07.3.c \"Kubus Beton 60 cm Masif\", hlm. 1014); "
                "\"feeder bahan\" ujung nama baris di atasnya; \"masif\" dari judul analisanya, pembeda dari To.06.d"),
    "To.06.d": ("Cetakan armor kubus 0,6 m (berongga)",
                "tercetak \"feeder bahan / Cetakan armor kubus 0,6 m\" (A.1.07.3.d \"Kubus Beton 60 cm Berongga\", hlm. 1015); "
                "\"feeder bahan\" ujung nama baris di atasnya; \"berongga\" dari judul analisanya, pembeda dari To.06.c"),
    "To.06.e": ("Cetakan armor 3B: Berkait, Berongga dan Bertangga",
                "tercetak \"feeder bahan Cetakan armor 3B: Berkait,\" (A.1.07.3.e, hlm. 1015), terpotong; sisanya dari judul "
                "analisanya \"Armor-3B: Berkait, Berongga dan Bertangga\""),
    "To.06.f": ("Cetakan armor Blok Beton",
                "tercetak \"feeder bahan Cetakan armor Blok Beton\" (A.1.07.3.f, hlm. 1016); \"feeder bahan\" ujung nama baris "
                "di atasnya"),
    "E.59.c": ("Truck Mixer Beton - 10 Ton, kap. 4 m3",
               "tercetak \"Truck Mixer Beton - 10 Ton, kap.\" (A.3.06.4d, hlm. 984) dan \"10 Ton, kap. 4 m3;\" (A.3.04.2a, "
               "hlm. 678) dengan harga yang sama (452.551,85)"),
    "E.45.q": ("Pompa beton (D) 90 KW, 130 bar, T=50",
               "tercetak \"Pompa beton (D) 90 / KW, 130 bar, T=50\" (A.3.04.3b, hlm. 684); tabel lain mencetak potongannya"),
    "E.45.j": ("Pompa beton (D) 30 KW",
               "tercetak \"Pompa beton (D) 30 KW, 40\" (A.3.04.4d, hlm. 696), terpotong sesudah \"40\"; \"m3/jam; 75 KW; "
               "V=0,8\" di A.3.04.4b (hlm. 694) ujung nama baris di atasnya"),
    "E.26.b": ("Lift Barang, Tinggi 6-10 lantai (20-40m); Bm 1,0",
               "tercetak \"Lift Barang, Tinggi 6-10 / lantai (20-40m); Bm 1,0\" (A.3.09.3b.1.b, hlm. 1763)"),
    "E.26.c": ("Lift Barang, Tinggi 10-24 lantai (40-100m); Bm 2,0",
               "tercetak \"Lift Barang, Tinggi 10-24 / lantai (40-100m); Bm 2,0\" (A.3.09.3b.2.a, hlm. 1764)"),
    "P.02.c": ("Pas. Bata, mortar tipe N",
               "tercetak \"fc’ 25 MPa; W/C = 0,509 Pas. Bata, mortar tipe N\" (A.3.10.1.a–c, hlm. 1794–1796); \"fc’ 25 MPa; "
               "W/C = 0,509\" ujung nama baris di atasnya"),
    "M.61.f": ("Wiremesh M.6",
               "tercetak \"Mekanis) / Wiremesh M.6\" (A.3.04.3a, hlm. 683); \"Mekanis)\" ujung nama baris di atasnya"),
    "M.114.b": ("Dump Truck 7 Ton",
                "tercetak \"HP; Dm 6,6m' Dump Truck 7 Ton;\" (A.3.02.2a.1, hlm. 525); \"HP; Dm 6,6m'\" ujung nama baris di "
                "atasnya"),
    "M.94.c": ("Soil Nailing; Tie rod",
               "tercetak \"agregat maks 19 mm*) Soil Nailing; Tie rod ∅\" (A.3.04.3d, hlm. 686), terpotong sesudah \"∅\"; "
               "\"agregat maks 19 mm*)\" ujung nama baris di atasnya"),
    "To.22.c": ("Mesin jahit geotekstil",
                "tercetak \"Mesin jahit geotekstil **)\" (A.1.04.1c, hlm. 997); \"**)\" tanda catatan kaki"),
}
# The moulds of the armour blocks: (code, block weight in tons, analysis, page).
CETAKAN_BLOK_ARMOR = [("To.06.h", "0,4", "A.1.07.3.g", 1016), ("To.06.i", "0,5", "A.1.07.3.h", 1017),
                      ("To.06.j", "0,75", "A.1.07.3.i", 1017), ("To.06.k", "1,0", "A.1.07.3.j", 1018),
                      ("To.06.l", "1,5", "A.1.07.3.k", 1018), ("To.06.m", "2,0", "A.1.07.3.l", 1019)]
NAMA_DIPERBAIKI.update({
    kode: (f"Cetakan armor {berat} ton Quadripod, tetrapod, dolos",
           f"tercetak \"feeder bahan Cetakan armor {berat} / Quadripod, tetrapod, dolos,\" ({analisa}, hlm. {hlm}); "
           f"\"feeder bahan\" ujung nama baris di atasnya; \"ton\" dari judul analisanya "
           f"(\"Blok beton berat {berat} ton\")")
    for kode, berat, analisa, hlm in CETAKAN_BLOK_ARMOR})
NAMA_DIPERBAIKI["To.06.m"] = (NAMA_DIPERBAIKI["To.06.m"][0], NAMA_DIPERBAIKI["To.06.m"][1]
                              + "; A.1.07.3.m (hlm. 1019, blok 2,5 ton) mencetak kode ini dengan \"2,5\" tanpa harga")

# Pile joints printed "Alat penyambung beton ø" with the size cut off: the
# size is the one of the pile the analysis title names. (code, size, analysis, page)
PENYAMBUNG_TIANG = [("M.56.p", "10 - 12 cm atau persegi 12 cm", "A.3.05.2b.1.c", 860),
                    ("M.56.q", "15 cm atau persegi 15 cm", "A.3.05.2b.1.d", 861),
                    ("M.56.r", "20 cm atau persegi 20 cm", "A.3.05.2b.1.e", 862),
                    ("M.56.s", "25 cm atau persegi 25 cm", "A.3.05.2b.1.f", 863),
                    ("M.56.t", "30 cm atau persegi 30 cm", "A.3.05.2b.1.g", 864),
                    ("M.56.v#m", "50 cm atau persegi 50 cm", "A.3.05.2b.1.i", 866)]
NAMA_DIPERBAIKI.update({
    kode: (f"Alat penyambung tiang beton ø {ukuran}",
           f"tercetak \"Alat penyambung beton ø\" ({analisa}, hlm. {hlm}), terpotong sesudah \"ø\"; ukuran dari judul "
           f"analisanya (tiang beton ø {ukuran})")
    for kode, ukuran, analisa, hlm in PENYAMBUNG_TIANG})
# Spiral-welded steel pipes printed "Pipa Baja Las Spiral (Ext. 3LPE" with the
# rest cut off, one code per pipe procurement table: the diameter is the one
# its title names. (code, DN in mm, analysis, page)
PIPA_SPIRAL = [("M.135", 400, "A.3.08.3.1.b", 1191), ("M.134", 500, "A.3.08.3.1.c", 1193),
               ("M.133", 600, "A.3.08.3.1.d", 1195), ("M.131", 800, "A.3.08.3.1.e", 1197),
               ("M.128", 1400, "A.3.08.3.1.h", 1203), ("M.127", 1600, "A.3.08.3.1.i", 1205),
               ("M.125", 2000, "A.3.08.3.1.k", 1209), ("M.122", 2600, "A.3.08.3.1.m", 1213)]
NAMA_DIPERBAIKI.update({
    kode: (f"Pipa Baja Las Spiral DN {dn} mm (Ext. 3LPE)",
           f"tercetak \"Pipa Baja Las Spiral (Ext. 3LPE\" ({analisa}, hlm. {hlm}), terpotong; DN dari judul analisanya "
           f"(\"Pengadaan Pipa Baja DN {dn} mm sampai stockpile\")")
    for kode, dn, analisa, hlm in PIPA_SPIRAL})

# Names the tables print with the tail of the row above run in, the next
# line's start cut off, or their footnote mark and row number beside them:
# named from their own printed lines and the line after, or from the title
# of the one table that prints them. (code, name, reason)
NAMA_DARI_CETAKAN = [
    ("E.01.c", "Alat pancang Mini Pile Driver (Vibratory) Hammer",
     "tercetak \"Ton Alat pancang Mini Pile / Driver (Vibratory) Hammer\" (A.3.05.1a.1.d, hlm. 768; A.3.05.1a.1.e, hlm. 769); "
     "\"Ton\" ujung nama baris di atasnya (E.11.o \"Crane Truck 3 ton; Winch 5 Ton\")"),
    ("E.06.b", "Bored pile machine (hidraulik) Auger ø 80 cm",
     "tercetak \"Bored pile machine (hidraulik) Auger ø\" (A.3.06.2a, hlm. 979), terpotong sesudah \"ø\"; ukuran dari judul "
     "analisanya (\"Pondasi Tiang Bor ∅ 80 cm\")"),
    ("E.11.o#crawler", "Crawler Crane 5 Ton + Leader 7",
     "tercetak \"Crawler Crane 5 Ton +\" dengan \"Leader 7\" di awal baris berikutnya (A.3.05.1b.4.a, hlm. 811), seperti "
     "\"Leader 14\" crawler crane 10 ton E.11.b"),
    ("E.29.d", "Molen / Beton Mixer 0,5 m3 + feeder bahan",
     "tercetak \"Molen/Beton Mixer 0,5 m3+\" dengan \"feeder bahan\" di awal baris berikutnya (A.1.07.3.b–i, hlm. 1014–1017)"),
    ("E.29.e", "Molen / Beton Mixer 0,75 m3 + feeder bahan",
     "tercetak \"Molen/Beton Mixer 0,75 m3+\" dengan \"feeder bahan\" di awal baris berikutnya (A.1.07.3.j–m, hlm. 1018–1019)"),
    ("E.21.b", "Jet Cleaner ∅ 2\"; 5 KW; 120 bar; 500 L / jam",
     "tercetak \"Jet Cleaner ∅ 2\"; 5 KW; 120\" dengan \"bar; 500 L/jam\" di awal baris berikutnya (A.3.09.4c.2, hlm. 1788)"),
    ("E.21.c", "Jet Cleaner ∅ 3\"; 15 KW; 140 bar; 650 L / jam",
     "tercetak \"Jet Cleaner ∅ 3\"; 15 KW; 140\" dengan \"bar; 650 L/jam\" di awal baris berikutnya (A.3.09.4b.2, hlm. 1786; "
     "A.3.09.4c.1, hlm. 1787)"),
    ("E.21.d", "Jet Cleaner ∅ 4\"; 25 KW; 160 bar; 850 L / jam",
     "tercetak \"Jet Cleaner ∅ 4\"; 25 KW; 160\" dengan \"bar; 850 L/jam\" di awal baris berikutnya (A.3.09.4b.1, hlm. 1785)"),
    ("E.40.a", "Pompa lumpur diesel 2,5 KW",
     "tercetak \"bar; 500 L/jam Pompa lumpur diesel 2,5 KW; ** 2\" (A.3.09.4c.2, hlm. 1788); \"bar; 500 L/jam\" ujung nama "
     "jet cleaner E.21.b di atasnya, \"**\" tanda catatan kaki, \"2\" nomor baris"),
    ("E.41.b", "Pompa lumpur submersible 5,0",
     "tercetak \"bar; 650 L/jam Pompa lumpur submersible 5,0 ** 2\" (A.3.09.4b.2, hlm. 1786); \"bar; 650 L/jam\" ujung nama "
     "jet cleaner E.21.c di atasnya, \"**\" tanda catatan kaki, \"2\" nomor baris"),
    ("E.41.c", "Pompa lumpur submersible 7,5",
     "tercetak \"bar; 850 L/jam Pompa lumpur submersible 7,5 ** 2\" (A.3.09.4b.1, hlm. 1785); \"bar; 850 L/jam\" ujung nama "
     "jet cleaner E.21.d di atasnya, \"**\" tanda catatan kaki, \"2\" nomor baris"),
    ("E.41.d", "Pompa lumpur submersible 10",
     "tercetak \"Jet Cleaner ∅ 4\"; 50 KW; 200 bar; 1.000 L/jam E.21.e Pompa lumpur submersible 10 ** 2\" (A.3.09.4a.2, "
     "hlm. 1784); jet cleaner E.21.e baris di atasnya, \"**\" tanda catatan kaki, \"2\" nomor baris"),
    ("E.55", "Excavator Longarm + Ponton Tongkang",
     "tercetak \"Excavator Longarm + E.36.c Ponton / Tongkang\" (A.3.01.2e.7, hlm. 482); \"E.36.c\" kode excavator longarm "
     "baris di atasnya"),
    ("G.03.b", "Bor Horizontal (mekanis)",
     "tercetak \"bar, T=50 m'/H=100 / Bor Horizontal (mekanis)\" (A.3.04.3e, hlm. 687); \"bar, T=50 m'/H=100\" ujung nama "
     "pompa beton E.45.q di atasnya; tabel A.4 baris 24 mencetak \"Bor Horizontal (mekanis) G.03.b\""),
    ("G.13.a", "Drill_Rig-WaterW. Tractor; 20 HP",
     "tercetak \"Drill_Rig-WaterW.\" (A.3.08.1a.2, hlm. 1143); tabel A.4 baris 59 mencetak \"Drill_Rig-WaterW. Tractor; 20 / "
     "HP\" untuk G.13.a, pembeda dari G.13.b dan G.13.d"),
    ("G.13.b", "Drill_Rig-WaterW. Tractor; 50 HP",
     "tercetak \"Drill_Rig-WaterW.\" (A.3.08.1b.4, hlm. 1151); tabel A.4 baris 60 mencetak \"Drill_Rig-WaterW. Tractor; 50 / "
     "HP\" untuk G.13.b, pembeda dari G.13.a dan G.13.d"),
    ("G.13.d", "Drill_Rig-WaterW. Tractor; 100 HP",
     "tercetak \"Drill_Rig-WaterW.\" (A.3.08.1c.3, hlm. 1159); tabel A.4 baris 62 mencetak \"Drill_Rig-WaterW. Tractor; 100 / "
     "HP\" untuk G.13.d, pembeda dari G.13.a dan G.13.b"),
    ("M.03.c.2", "Batu kali (Boulder kecil) untuk penafisan batu 1 kg - 400 kg per buah",
     "tercetak \"batu kali (Boulder kecil)\" (A.3.07.2.a.1, hlm. 1065; A.3.07.2.a.2, hlm. 1066) dengan harga 159.996,40; rentang "
     "berat dari judul analisanya (1 kg - 100 kg dan 100 kg - 400 kg), pembeda dari M.03.b.2"),
    ("M.03.b.2", "Batu kali (Boulder kecil) untuk penafisan batu 400 kg - 800 kg per buah",
     "tercetak \"batu kali (Boulder kecil)\" (A.3.07.2.a.3, hlm. 1067) dengan harga 149.996,40; rentang berat dari judul "
     "analisanya, pembeda dari M.03.c.2"),
    ("M.05.b.1", "Pasir Pasang M.05.b.1",
     "tercetak \"Pasir Pasang M.05.b.1\" (A.1.02.5a.1–2, hlm. 599) tanpa harga; kode tercetak sebagai pembeda dari pasir pasang "
     "M.05.b.3 yang berharga"),
    ("M.46.d", "Kaso 5 / 7 cm M.46.d",
     "tercetak \"Kaso 5/7 cm * M.46.d\" (A.1.03.2c.2, hlm. 624; A.1.03.2c.4, hlm. 626) tanpa harga; kode tercetak sebagai pembeda "
     "dari kaso M.50.d yang berharga"),
    ("M.130", "Pipa Baja Las Spiral DN 900 mm atau DN 1200 mm (Ext. 3LPE)",
     "tercetak \"Pipa Baja Las Spiral (Ext. 3LPE\" (A.3.08.3.1.f, hlm. 1199; A.3.08.3.1.g, hlm. 1201), terpotong; satu kode "
     "tercetak untuk kedua pipa, DN dari judul analisanya (\"Pengadaan Pipa Baja DN 900 mm\" dan \"DN 1200 mm sampai stockpile\")"),
    ("B.02.a.1", "B.02.a.1 (nama tercetak terpotong \"MPa\", Lampiran IV hlm. 1687)",
     "tercetak \"MPa / B.02.a.1\" (A.3.09.2b.1.a, hlm. 1687), awal namanya tidak ada di transkripsi; pembeda dari "
     "B.02.a.1#lain"),
    ("B.02.a.1#lain", "B.02.a.1 (nama tidak tercetak di Lampiran IV hlm. 1688)",
     "tercetak kode saja (\"cm; Berat 0,431 Ton / B.02.a.1\", A.3.09.2b.1.b, hlm. 1688) dengan harga lain dari B.02.a.1"),
    ("G.02.o", "Ayakan Particle Size (Mini-mekanis)",
     "tercetak \"(Midi-mekanis),\" (A.3.07.2.a.2, hlm. 1066), awal namanya tidak ada di transkripsi; nama dari baris A.4 "
     "kode ini (tabel A.4 baris 16, \"Ayakan Particle Size (Mini-mekanis)\", harga 134.134,89 seperti tabel analisa); "
     "tabel analisa mencetak \"Midi\", yang di A.4 adalah G.02.p"),
    ("G.02.q", "Ayakan Particle Size (Standar, mekanis)",
     "tercetak \"(Standar, mekanis),\" (A.3.07.2.a.3, hlm. 1067), awal namanya tidak ada di transkripsi; awal nama dari "
     "baris A.4 kode ini (tabel A.4 baris 18, \"Ayakan Particle Size (Standar, mekanis)\")"),
    ("To.21", "Mesin Las To.21",
     "tercetak \"Mesin Las To.21\" (A.3.05.5b, hlm. 976) tanpa harga; kode tercetak sebagai pembeda dari mesin las To.21.a "
     "yang berharga"),
    ("To.33.a", "Slepan atau gerinda asah logam",
     "tercetak \"Clamp / Catok / Steel G.09.c/ Clamp 40 cm G.09.g Slepan atau gerinda\" dan \"asah logam Slepan atau "
     "gerinda\" (A.2.05.1g.1, hlm. 748; A.2.05.1g.2–3, hlm. 749) serta \"Besar Slepan atau gerinda asah\" (A.2.08.6b, "
     "hlm. 1629); \"Clamp / Catok / Steel G.09.c/ Clamp 40 cm G.09.g\" nama dan kode baris di atasnya"),
    ("E.11.x", "E.11.x (nama tidak tercetak pada tabel angkut pakai TC)",
     "tabel A.3.09.3a.1.c (hlm. 1742) dan A.3.09.3a.2.a.5–7 (hlm. 1745) mencetak kode ini saja, berharga 770.760,50; nama "
     "excavator E.15.e yang tercetak untuk kode ini di A.3.11.2b.4.a (hlm. 1811, harga 435.500,64) bukan alat angkut pakai TC"),
]
# Names whose start the transcription does not hold (the line above it is
# missing) or cut in the middle: the code, with what is printed quoted.
NAMA_TANPA_AWAL = [("E.10.a", "mesin 180 HP", "A.3.03.4a", 562), ("E.10.c", "mesin 180 HP", "A.3.03.4b", 563),
                   ("E.11.z", "100m, Arm 52m, Bm 5", "A.3.07.3b", 1100), ("E.11.aa", "40m, Arm 60m, Bm 10", "A.3.07.5c", 1124),
                   ("E.11.ab", "40m, Arm 78m, Bm 25", "A.3.07.5a", 1123), ("E.11.ac", "40m, Arm 86m, Bm 35", "A.3.07.5b", 1123),
                   ("E.48.d", "arm) + Ponton 1", "A.3.03.3a", 557), ("To.36.b", "Amphibi); Bucket 0,50", "A.3.03.6a", 574),
                   ("To.07.b", "HP + Ponton -1 (20 Ton", "A.3.07.6.a", 1136), ("E.11.q", "Ton;Bak 8m3;120 HP", "A.3.09.2b.5.a", 1695),
                   ("B.02.b.5", "sambungan", "A.3.09.2b.1.a", 1687)]
NAMA_TERPOTONG_TENGAH = [("E.51.b", "Shotcrete Machine", "Shotcrete Machine 5-", "A.3.04.3a", 683),
                         ("E.15.d#dump", "Dump truck", "Dump truck, Angkut sejauh", "A.3.09.1f", 1639),
                         ("E.55.c", "Tongkang E.55.c", "Tongkang kav.", "A.3.05.5a", 974),
                         ("E.55.e", "Tongkang E.55.e", "Tongkang kav.", "A.3.05.5a", 974),
                         ("M.04.a.2", "Batu ukuran > 6 cm", "batu ukuran > 6 cm - 25", "A.3.07.2.a.1", 1065),
                         ("M.136", "Pipa Baja Las Spiral", "Pipa Baja Las Spiral (Ext. 3LPE", "A.3.08.2r", 1180)]
NAMA_TERPOTONG_CETAK = "{awal} (nama tercetak terpotong \"{cetak}\", Lampiran IV hlm. {hlm})"
NAMA_DARI_CETAKAN += [
    (kode, NAMA_TERPOTONG_CETAK.format(awal=kode, cetak=cetak, hlm=hlm),
     f"tercetak \"{cetak}\" ({analisa}, hlm. {hlm}); awal namanya tidak ada di transkripsi")
    for kode, cetak, analisa, hlm in NAMA_TANPA_AWAL]
NAMA_DARI_CETAKAN += [
    (kode, NAMA_TERPOTONG_CETAK.format(awal=awal, cetak=cetak, hlm=hlm),
     f"tercetak \"{cetak}\" ({analisa}, hlm. {hlm}), terpotong; ujung namanya tidak ada di transkripsi")
    for kode, awal, cetak, analisa, hlm in NAMA_TERPOTONG_TENGAH]
# The river stones of the rock-armour courses, one code per weight range:
# (code, the ranges of the titles that print it, first analysis, page). The
# name bears the span of its titles' ranges; where they are more than one,
# the note lists them.
BATU_KALI_BERAT = [("M.27.e", ["30 kg - 50 kg"], "A.3.07.2b.5", 1077),
                   ("M.27.f", ["50 kg - 100 kg", "100 kg - 200 kg"], "A.3.07.2b.6–7", "1077–1078"),
                   ("M.27.h", ["200 kg - 300 kg"], "A.3.07.2b.8", 1078), ("M.27.i", ["200 kg - 500 kg"], "A.3.07.2b.9", 1079),
                   ("M.27.j", ["300 kg - 400 kg"], "A.3.07.2b.10", 1079), ("M.27.k", ["400 kg - 500 kg"], "A.3.07.2b.11", 1080),
                   ("M.27.l", ["500 kg - 650 kg"], "A.3.07.2b.12", 1080), ("M.27.m", ["650 kg - 800 kg"], "A.3.07.2b.13", 1081),
                   ("M.27.n", ["800 kg - 1000 kg"], "A.3.07.2b.14", 1081)]


def rentang_berat(judul):
    """The span of title ranges: ["50 kg - 100 kg", "100 kg - 200 kg"] is "50 kg - 200 kg"."""
    return judul[0].split(" - ")[0] + " - " + judul[-1].split(" - ")[-1]


NAMA_DARI_CETAKAN += [
    (kode, f"Batu kali / bulat / oval {rentang_berat(judul)}",
     f"tercetak \"Batu kali / bulat / oval\" untuk setiap rentang berat; rentang dari judul analisanya ({analisa}, hlm. {hlm}: "
     f"\"Pasangan batu {rentang_berat(judul)}\"" + ("" if len(judul) == 1 else ", " + " dan ".join(judul)) + ")")
    for kode, judul, analisa, hlm in BATU_KALI_BERAT]
# Resources printed without a code under a name a coded one bears, at another
# price: the shown name says the line carries no code.
NAMA_TANPA_KODE = "{} (tanpa kode di Lampiran IV)"
TANPA_KODE_KEMBAR = {"SDA.A.001": ("Pekerja", "A.3.08.1e.1", 1169), "SDA.A.002": ("Mandor", "A.3.08.1e.1", 1169),
                     "SDA.B.006": ("Pasir Urug", "A.3.02.1k", 522), "SDA.C.008": ("Tugboat", "A.3.01.2e.9", 486),
                     "SDA.C.021": ("Diesel Hammer 2 ton", "A.3.05.1b.4.j", 820),
                     "SDA.C.024": ("Excavator Long Arm", "A.3.05.3a.1.f", 914)}
NAMA_DARI_CETAKAN += [
    (kode, NAMA_TANPA_KODE.format(nama), f"tercetak \"{nama}\" tanpa kode ({analisa}, hlm. {hlm}); pembeda dari sumber daya "
                                         f"berkode yang bernama sama dan berharga lain")
    for kode, (nama, analisa, hlm) in TANPA_KODE_KEMBAR.items()]
NAMA_DIPERBAIKI.update({kode: (nama, alasan) for kode, nama, alasan in NAMA_DARI_CETAKAN})

# Lines that print another resource under a listed code and still stay on
# it, each with the reason; the review file names them.
NAMA_TERCETAK_BELUM_DIPISAH = {
}


def diketahui(kode, cetak):
    """The listed reason of a printed name that stays on its code, or None."""
    return NAMA_TERCETAK_DITERIMA.get((kode, cetak)) or NAMA_TERCETAK_BELUM_DIPISAH.get((kode, cetak))


class Sd:
    """The resource list: committed positions kept, new resources appended.
    A resource the annex prints without a code takes one of ours
    ("SDA.<kind>.<n>"), found again by its printed name and unit. A resource
    the annex prints under the code of another ("Las listrik Diesel 500 A"
    under the code of a diesel hammer) takes "<code>#<n>", found again by the
    first word of its printed name."""

    def __init__(self, daftar, nama_analisa, nama_lain, harga_cetak=None, harga_a4=None):
        self.daftar = [list(r) for r in daftar]
        # A resource without a code is found again by the name it is printed with.
        self.per_nama = {((TANPA_KODE_KEMBAR[r[0]][0] if r[0] in TANPA_KODE_KEMBAR else rapikan_nama(r[1])).lower(),
                          satuan(r[2])): r[0] for r in self.daftar if r[0].startswith(AWALAN_KODE_KITA)}
        for r in self.daftar:
            r[1] = NAMA_DIPERBAIKI[r[0]][0] if r[0] in NAMA_DIPERBAIKI else rapikan_nama(r[1])
        self.posisi = {r[0]: i for i, r in enumerate(self.daftar)}
        self.kecil = {r[0].lower(): r[0] for r in self.daftar}
        # A component that is itself an analysis of the annex is named as that analysis.
        self.nama_analisa = nama_analisa
        # A code printed without its name takes the name it has on most other lines.
        self.nama_lain = nama_lain
        self.harga_cetak = harga_cetak or {}
        self.harga_a4 = harga_a4 or {}
        # (code, first word of the printed name, "" for a line without one) -> code of the other resource
        self.varian = {}
        self.baru_varian = {}
        for r in self.daftar:
            kode, _, akhir = r[0].partition("#")
            if akhir and akhir != satuan(r[2]):
                self.varian[(kode, "" if akhir == VARIAN_TANPA_NAMA else akhir)] = r[0]

    def harga_acuan(self, r, sat, f):
        """The price of listed resource `r` per printed unit: the A.4 list
        price, or the middle of the prices printed on lines that carry its name."""
        if r[0] in self.harga_a4:
            return self.harga_a4[r[0]] / f
        kunci = kata_kunci(r[1])
        return median([h for n, h in self.harga_cetak.get((r[0], satuan(sat)), []) if kunci & kata_kunci(n)])

    def lain_dari(self, r, nama, harga, sat, f):
        """Whether a line printing its price names or prices another resource
        than listed row `r` under the same code: a whole name without a word
        of r's name, or with another first word at a price more than twice
        off; or, named or not, a price more than ten times off what other
        tables print for r; or the code alone or a cut name at a price more
        than twice off the one printed with r's own name. A line without a
        price keeps its code (the annex slips codes: "Pekerja" under L.02)."""
        if not harga:
            return False
        acuan = self.harga_acuan(r, sat, f)
        if acuan:
            rasio = max(harga / acuan, acuan / harga)
            if rasio > 1 / BEDA_SATUAN_HARGA:
                # Against an A.4 list price it is the printed unit that is wrong
                # ("Air m3 26,18"): the table stays out, see satuan_sesuai_harga.
                return r[0] not in self.harga_a4
            if rasio <= 1 + TOLERANSI_JUMLAH:
                return False
            if nama_utuh(nama) and nama_utuh(r[1]):
                return not kata_bersama(nama, r[1]) or (kunci_nama(nama) != kunci_nama(r[1]) and rasio > BEDA_VARIAN)
        # The code alone or a cut name, at a price far off the one printed
        # with the listed name, is the resource of that price, not the named
        # one ("E.48.e" at 502.768,30 under a 205.503,28 weed harvester).
        sendiri = self.harga_bernama(r, sat) or self.harga_tersering(r, sat)
        return (not nama_utuh(nama) and bool(sendiri) and rapat_nama(nama) != rapat_nama(r[1])
                and max(harga / sendiri, sendiri / harga) > BEDA_VARIAN)

    def harga_tersering(self, r, sat):
        """The price printed most often for r's code and unit, when most of
        its priced lines print it: the code's own rate where no line prints
        r's listed name whole."""
        hitung = collections.Counter(h for _, h in self.harga_cetak.get((r[0], satuan(sat)), []))
        if not hitung:
            return None
        h, n = hitung.most_common(1)[0]
        return h if 2 * n > sum(hitung.values()) else None

    def harga_bernama(self, r, sat):
        """The middle of the prices printed on lines that print r's listed name
        or a cut part of it (a name put together from its lines: "10 Ton,
        kap. 4 m3" of "Truck Mixer Beton - 10 Ton, kap. 4 m3")."""
        milik = rapat_nama(r[1])

        def bagiannya(n):
            n = rapat_nama(n)
            return n == milik or (len(n) >= PANJANG_POTONGAN and n in milik)
        return median([h for n, h in self.harga_cetak.get((r[0], satuan(sat)), []) if bagiannya(n)])

    def bernama(self, nama, r, jenis):
        """A coded resource of the same kind and unit that the printed name
        names: the same name, or the only one whose name starts with the same
        word ("Tukang Batu" printed under the code of the foreman is L.02 Tukang)."""
        calon = [x for x in self.daftar if x is not r and "#" not in x[0] and not x[0].startswith(AWALAN_KODE_KITA)
                 and satuan(x[2]) == satuan(r[2]) and x[3] == jenis and kunci_nama(x[1]) == kunci_nama(nama)]
        rapat = re.sub(r"[^a-z0-9]", "", nama.lower())
        sama = [x for x in calon if re.sub(r"[^a-z0-9]", "", x[1].lower()) == rapat]
        return sama[0] if sama else calon[0] if len(calon) == 1 else None

    def varian_dari(self, r, nama, jenis):
        """The listed or new record of another resource under r's code."""
        kode = r[0]
        named = nama_utuh(nama)
        kunci = kunci_nama(nama) if named else ""
        if named:
            bernama = self.bernama(nama, r, jenis)
            if bernama:
                return bernama
        ada = self.varian.get((kode, kunci))
        if ada:
            return self.daftar[self.posisi[ada]] if ada in self.posisi else self.baru_varian[ada]
        rec = [kode + "#" + (kunci or VARIAN_TANPA_NAMA), nama if named else NAMA_TAK_TERCETAK.format(kode), r[2], r[3] if len(r) > 3 else jenis]
        self.varian[(kode, kunci)] = rec[0]
        self.baru_varian[rec[0]] = rec
        return rec

    def menyebut(self, bagian, r, jenis):
        """A coded resource of the same kind and unit that a printed name,
        cut or not, names: the only one whose name it begins ("Vibrator beton;
        61 mm; 6,5" is To.42.d), or the only one of the same first word that
        prints every size it prints ("Molen 0,75 m3" is E.29.e)."""
        calon = [x for x in self.daftar if x is not r and "#" not in x[0] and not x[0].startswith(AWALAN_KODE_KITA)
                 and satuan(x[2]) == satuan(r[2]) and x[3] == jenis and not nama_bertentangan(bagian, x[1])]
        rapat = rapat_nama(bagian)
        cetak = ukuran(bagian)
        awal = huruf_awal(bagian)
        for cocok in (
                lambda x: rapat_nama(x[1]) == rapat,
                lambda x: len(rapat) >= 8 and rapat_nama(x[1]).startswith(rapat),
                lambda x: cetak and huruf_awal(x[1]) and (huruf_awal(x[1]) in rapat or awal in rapat_nama(x[1]))
                and all(any(a <= lo and hi <= b for a, b in ukuran(x[1]).get(s, [])) for s, rr in cetak.items()
                        for lo, hi in rr)):
            hasil = [x for x in calon if cocok(x)]
            # Two listed under one name: the one of the printed code's family.
            if len(hasil) > 1:
                hasil = [x for x in hasil if x[0].rsplit(".", 1)[0] == r[0].rsplit(".", 1)[0]]
            if len(hasil) == 1:
                return hasil[0]
        return None

    def varian_tercetak(self, r, bagian, jenis):
        """The record of the resource a printed name names under r's code: a
        coded resource it names, else "<code>#<key>" named as printed (see
        kunci_varian)."""
        lain = self.menyebut(bagian, r, jenis)
        if lain:
            return lain
        kunci = kunci_varian(bagian, r[1])
        ada = self.varian.get((r[0], kunci))
        if ada:
            return self.daftar[self.posisi[ada]] if ada in self.posisi else self.baru_varian[ada]
        rec = [r[0] + "#" + kunci, bagian, r[2], r[3] if len(r) > 3 else jenis]
        self.varian[(r[0], kunci)] = rec[0]
        self.baru_varian[rec[0]] = rec
        return rec

    def cari(self, kode, sat, nama, jenis, harga=None, tercetak=True):
        """(record, factor) of a printed resource: coefficient ÷ factor and
        price × factor are in the library's unit; `tercetak` says whether the
        name stands on the printed line itself. A record not yet listed is
        added by `tambah` once its analysis enters."""
        sat = satuan_cetak(jenis, sat)
        sat_pustaka = "OH" if satuan(sat) == "oj" else sat
        if not kode:
            kode = self.per_nama.get((rapikan_nama(nama).lower(), satuan(sat_pustaka)))
            if not kode:
                return [None, nama, sat_pustaka, jenis], FAKTOR.get((satuan(sat), satuan(sat_pustaka)), 1)
        # The annex prints a few codes in another case ("E.13.C"): the same resource.
        kode = self.kecil.get(kode.lower(), kode)
        i = self.posisi.get(kode)
        if i is None:
            # A wrapped tail of the row above ("beton52mm,3.5m3 / jam 1") is no name.
            nama = (self.nama_analisa.get(kode) or (nama if nama and nama_bersih(nama) else None)
                    or self.nama_lain.get(kode) or NAMA_TAK_TERCETAK.format(kode))
            return [kode, nama, sat_pustaka, jenis], FAKTOR.get((satuan(sat), satuan(sat_pustaka)), 1)
        r = self.daftar[i]
        f = 1 if satuan(r[2]) == satuan(sat) else FAKTOR.get((satuan(sat), satuan(r[2])))
        if f is not None:
            if harga and self.lain_dari(r, nama, harga, sat, f):
                return self.varian_dari(r, nama, jenis), f
            if not harga and nama_utuh(nama) and daya_lain(nama, r[1]):
                # A line without a price that names another power under the
                # code ("Pompa air (D) 20 KW" under the 10 KW pump E.39.j) is
                # another resource, not priced as the listed one.
                return self.varian_dari(r, nama, jenis), f
            lain = tercetak and r[3] != "A" and not diketahui(r[0], nama) and nama_bertentangan(nama, r[1])
            if lain:
                # Another printed name under the code is another resource:
                # shown and priced as printed, never as the listed one.
                return self.varian_tercetak(r, lain, jenis), f
            return r, f
        # Another unit of the same code is another resource (the annex prices
        # sand per m3 in one table and per kg in another, and prints bentonite
        # per kg under the code of clean water per m3); a name that is not
        # whole, or a code of another kind than the line, leaves it unread.
        if kata_awal(nama) != kata_awal(r[1]) and (not nama_bersih(nama) or jenis_kode(kode) != jenis):
            return None, kode + ": kode yang sama dicetak untuk " + nama + " (" + sat + ") dan " + r[1] + " (" + r[2] + ")"
        lain = kode + "#" + satuan(sat_pustaka)
        if lain in self.posisi:
            return self.daftar[self.posisi[lain]], 1
        return [lain, nama, sat_pustaka, jenis], 1

    def tambah(self, rec):
        """Position of the record, listed now if new; a resource without a code takes our next one."""
        rec = [rec[0], rapikan_nama(rec[1])] + list(rec[2:])
        if rec[0] is None:
            ada = self.per_nama.get((rec[1].lower(), satuan(rec[2])))
            if ada:
                return self.posisi[ada]
            n = sum(1 for r in self.daftar if r[0].startswith(AWALAN_KODE_KITA + rec[3] + ".")) + 1
            rec = [AWALAN_KODE_KITA + rec[3] + "." + str(n).zfill(3)] + rec[1:]
            self.per_nama[(rec[1].lower(), satuan(rec[2]))] = rec[0]
        if rec[0] not in self.posisi:
            self.daftar.append(list(rec))
            self.posisi[rec[0]] = len(self.daftar) - 1
            self.kecil.setdefault(rec[0].lower(), rec[0])
        return self.posisi[rec[0]]


def sama_dengan_lama(komp, lama):
    return sorted(map(tuple, komp)) == sorted((k[0], k[1]) for k in lama[5])


def kurang_baris(lama, komp):
    """Whether our row lacks lines the printed table holds, and holds none it lacks."""
    kita = collections.Counter((k[0], k[1]) for k in lama[5])
    return not (kita - collections.Counter(map(tuple, komp)))


def harga_baris_lepas(r, sd):
    """(position, price per library unit) of every clean priced line of a
    table that stays out, for resources already listed."""
    hasil = []
    for k in r["c"]:
        bacaan, alasan = baca_baris(k)
        if alasan or not bacaan["harga"]:
            continue
        nama = bacaan["nama"] or nama_sd(k[2], bacaan["kode"])
        rec, f = sd.cari(bacaan["kode"], k[3], nama, JENIS.get(k[0], "B"), bacaan["harga"], nama_di_baris(nama, k[5]))
        if rec is not None and rec[0] in sd.posisi:
            hasil.append((sd.posisi[rec[0]], bulat(round(bacaan["harga"] * f, 2))))
    return hasil


def nama_tercetak(sumber):
    """The most frequent name each resource code is printed with."""
    hitung = collections.defaultdict(collections.Counter)
    for r in sumber:
        for k in r["c"]:
            bacaan, _ = baca_baris(k)
            if bacaan and bacaan["kode"] and nama_bersih(nama_sd(k[2], bacaan["kode"])):
                hitung[bacaan["kode"]][nama_sd(k[2], bacaan["kode"])] += 1
    return {kode: sorted(c.items(), key=lambda x: (-x[1], x[0]))[0][0] for kode, c in hitung.items()}


def baca_sumber():
    return [json.loads(t) for t in SUMBER.read_text(encoding="utf-8").splitlines() if t.strip()]


NAMA_BAGIAN = {"A": "tenaga kerja", "B": "bahan", "C": "peralatan"}
# Siblings that must all hold more material lines before an unnumbered
# shortfall of materials counts as a lost line (one sibling may differ by design).
SAUDARA_BAHAN = 2


def nomor_melompat(r, jenis):
    """Whether the printed row numbers of one section of a table run past its
    lines ("2 Pasir pasang" with no line 1): a line fell out of the transcription."""
    nomor, n = [], 0
    for k in r["c"]:
        if JENIS.get(k[0]) != jenis:
            continue
        n += 1
        t = k[5].split("⏎")[-1].split()
        if t and re.fullmatch(r"\d+\**", t[0]):
            nomor.append(int(t[0].rstrip("*")))
    return bool(nomor) and max(nomor) > n


def kode_induk(kode):
    """What sibling tables share: the code without its last letters or digits
    ("A.3.02.1j" and "A.3.02.1h" -> "A.3.02.1", "A.1.07.4.j" -> "A.1.07.4.")."""
    return re.sub(r"([a-z]+|\d+)$", "", kode)


def baris_hilang(kode, r, komp, kita, sd):
    """Why a table read from the transcription misses a line, or None: every
    sibling checked against the printed pages (same parent code and unit)
    holds more lines of a section than it does, and its printed row numbers
    skip one there, or the section is the materials and at least two
    siblings hold more. Such a table would price without its main material."""
    induk = kode_induk(kode)
    saudara = sorted((a for k, a in kita.items() if kode_induk(k) == induk and satuan(a[2]) == satuan(r["unit"])),
                     key=lambda a: kunci_alami(a[0]))

    def per_bagian(rows):
        return collections.Counter(sd.daftar[k[0]][3] for k in rows)
    milik = per_bagian(komp)
    for jenis in "ABC":
        if not saudara or not all(per_bagian(a[5])[jenis] > milik[jenis] for a in saudara):
            continue
        melompat = nomor_melompat(r, jenis)
        if not (melompat or (jenis == "B" and len(saudara) >= SAUDARA_BAHAN)):
            continue
        contoh = ", ".join(a[0] + " (hlm. " + str(a[6]) + ")" for a in saudara[:3]) + (" dll." if len(saudara) > 3 else "")
        return ("baris " + NAMA_BAGIAN[jenis] + " hilang dari transkripsi: tabel ini " + str(milik[jenis])
                + " baris " + NAMA_BAGIAN[jenis] + (", nomor barisnya melompat" if melompat else "")
                + "; tabel saudaranya yang diperiksa dengan cetakan memuat lebih (" + contoh
                + "); baris yang hilang tidak dapat dipulihkan dari transkripsi, analisa tidak dimuat agar tidak "
                "dihargai tanpa barisnya")
    return None


def pilih_catatan(r, konversi, sisa):
    cat = SURAT + ", hlm. " + str(r["page"] + HALAMAN_CETAK) + "; " + PENANDA_SATU
    for k in sorted(set(konversi)):
        cat += "; " + KONVERSI[k]
    if sisa:
        cat += "; sisa kolom sebelah pada baris cetak diabaikan (" + ", ".join(sorted(set(sisa))) + ")"
    return cat


def catatan_mandor(komp, sd):
    """A foreman outside the usual share of the labourers is the table's own
    figure; the note says so, so that a reader does not take it for a slip."""
    jumlah = collections.Counter()
    for pos, koef in komp:
        jumlah[sd.daftar[pos][0]] += koef
    if jumlah["L.01"] and jumlah["L.04"] and not (RASIO_MANDOR[0] <= jumlah["L.04"] / jumlah["L.01"] <= RASIO_MANDOR[1]):
        return "; koefisien mandor tercetak " + str(round(jumlah["L.04"] / jumlah["L.01"], 2)).replace(".", ",") + " kali pekerja"
    return ""


def sebut_kembar(semua, lama):
    """Rows with the same unit and components name each other in the note
    (the "CK." rows are named, their notes belong to their own generator)."""
    kelompok = collections.defaultdict(list)
    for a in list(semua.values()) + [r for r in lama if r[0][:2] != "A."]:
        kelompok[(a[2], tuple(sorted((k[0], float(k[1])) for k in a[5])))].append(a[0])
    for kode_list in kelompok.values():
        for kode in kode_list:
            if kode not in semua:
                continue
            for lain in kode_list:
                if lain != kode and "sama dengan " + lain not in semua[kode][4]:
                    semua[kode][4] += "; koefisien tercetak sama dengan " + lain


def kutipan_surat(catatan):
    for pola, ganti in SURAT_LAMA:
        catatan = pola.sub(ganti, catatan)
    return catatan


def baris_lumsum(teks):
    """A lump-sum row as committed, its note naming the circular in full."""
    row, ekor = json.JSONDecoder().raw_decode(teks)
    row[4] = kutipan_surat(row[4])
    return baris_json(row) + teks[ekor:]


def bangun():
    lama_teks = (DATA / "pustaka-sda.json").read_text(encoding="utf-8")
    lama = json.loads(lama_teks)
    bagian_ahsp = lama_teks.split('\n"ahsp":[\n', 1)[1]
    baris_ck = [t if t.startswith('["CK.') else baris_lumsum(t) for t in bagian_ahsp.split("\n")
                if t.startswith('["CK.') or t.startswith('["LS.')]
    sumber = baca_sumber()
    divisi = list(lama["divisi"])
    for judul in DIVISI_BARU.values():
        if judul not in divisi:
            divisi.append(judul)
    posisi_divisi = {d.split(" ")[0]: i for i, d in enumerate(divisi)}
    kita = {r[0]: [r[0], bersihkan_nama(r[1]), r[2], r[3], tanpa_catatan_d(kutipan_surat(r[4]))] + r[5:]
            for r in lama["ahsp"] if r[0][:2] == "A." and PENANDA_SATU not in r[4]}
    harga_a4_tabel = {k: v["harga"] for k, v in json.loads((DATA / "harga-a4.json").read_text(encoding="utf-8"))["harga"].items()
                      if "asal" not in v}
    sd = Sd(lama["sd"], {r["code"]: bersihkan_nama(r["name"]) for r in sumber if r["code"]}, nama_tercetak(sumber),
            harga_per_nama(sumber), harga_a4_tabel)

    per_kode = collections.defaultdict(list)
    for r in sumber:
        per_kode[r["code"]].append(r)

    tinjauan = []  # kode, halaman, keputusan, dasar, alasan
    diterima_dipakai = set()
    baru = {}
    harga_baca = collections.defaultdict(list)  # sd position -> [(price per library unit, code, page)]
    harga_tolak = collections.defaultdict(list)  # the same, read from tables left out
    for kode in sorted(per_kode, key=kunci_alami):
        rs = per_kode[kode]
        r = rs[0]
        hlm = r["page"] + HALAMAN_CETAK
        if not kode:
            tinjauan.append(["", hlm, "tidak masuk", "", "kode tidak tercetak"])
            continue
        hasil, alasan = None, None
        flags = [f.split(" (")[0] for f in r["issues"] if f.split(" (")[0] in BENDERA_TOLAK]
        if len({json.dumps(x["c"]) for x in rs}) > 1:
            alasan = "kode tercetak " + str(len(rs)) + " kali dengan tabel berbeda"
        elif flags:
            alasan = BENDERA_TOLAK[flags[0]]
        elif not r["unit"]:
            alasan = BENDERA_TOLAK["MISSING_UNIT"]
        elif not r["c"]:
            alasan = BENDERA_TOLAK["NO_COMPONENTS_IN_SOURCE"]
        elif any(HITUNG_ALAT.search(k[5]) for k in r["c"]):
            alasan = TABEL_HITUNG
        else:
            terbaca, sisa, perbaikan, dipisah = [], [], [], {}
            for k in r["c"]:
                bacaan, alasan = baca_baris(k)
                if alasan:
                    break
                nama = bacaan["nama"] or nama_sd(k[2], bacaan["kode"])
                rec, f = sd.cari(bacaan["kode"], k[3], nama, JENIS.get(k[0], "B"), bacaan["harga"],
                                 nama_di_baris(nama, k[5]))
                if (kode, bacaan["kode"]) in KODE_UNTUK_SUMBER_DAYA_LAIN:
                    rec, f = sd.daftar[sd.posisi[KODE_UNTUK_SUMBER_DAYA_LAIN[(kode, bacaan["kode"])][0]]], 1
                if rec is None:
                    alasan = f
                    break
                alasan = satuan_sesuai_harga(rec, f, bacaan, k[3], harga_a4_tabel)
                if alasan:
                    break
                terbaca.append((rec, f, bacaan, satuan(satuan_cetak(JENIS.get(k[0], "B"), k[3]))))
                if bacaan["sisa"]:
                    sisa.append(bacaan["sisa"])
                perbaikan += catat_perbaikan(k, bacaan, rec)
                tercetak = sd.kecil.get((bacaan["kode"] or "").lower())
                if (tercetak in sd.posisi and rec[0] != tercetak and nama_di_baris(nama, k[5])
                        and not diketahui(tercetak, nama) and nama_bertentangan(nama, sd.daftar[sd.posisi[tercetak]][1])):
                    dipisah[len(terbaca) - 1] = tercetak
                beda_nama = periksa_nama_tercetak(rec, nama) if nama_di_baris(nama, k[5]) else None
                if beda_nama:
                    perbaikan.append(beda_nama)
                    diterima_dipakai.add((rec[0], nama))
            if not alasan:
                alasan = periksa_tabel(terbaca)
            if not alasan:
                komp, konversi = [], []
                for rec, f, bacaan, sat in terbaca:
                    pos = sd.tambah(rec)
                    komp.append([pos, bulat(bacaan["koef"] / f)])
                    if f != 1:
                        konversi.append((sat, satuan(sd.daftar[pos][2])))
                    if bacaan["harga"]:
                        harga_baca[pos].append((bulat(round(bacaan["harga"] * f, 2)), kode, hlm))
                # A table that prints every line's price can be checked against
                # its own sum: it replaces an older row of ours, as does a
                # table that holds every line of ours and more.
                hasil = (komp, konversi, sisa, perbaikan, all(b["harga"] for _, _, b, _ in terbaca), dipisah)
        if hasil and kode not in kita:
            alasan = baris_hilang(kode, r, hasil[0], kita, sd)
            if alasan:
                hasil = None
        if not hasil:
            # A table that cannot enter may still print clean lines: each
            # priced line passed coefficient × price = amount on its own.
            for pos, h in harga_baris_lepas(r, sd):
                harga_tolak[pos].append((h, kode, hlm))
        if kode in kita and not (hasil and (hasil[4] or kurang_baris(kita[kode], hasil[0]))
                                 and not sama_dengan_lama(hasil[0], kita[kode])):
            ours = kita[kode]
            if hasil:
                ours[5] = pisah_seperti_tabel(ours[5], hasil[0], hasil[5], sd)
                sama = sama_dengan_lama(hasil[0], ours)
                dasar = "diperiksa dengan baris lama: " + ("sama" if sama else "berbeda, baris lama dipakai")
            else:
                dasar = "baris lama (sumber: " + alasan + ")"
            tinjauan.append([kode, hlm, "tetap", dasar, ""])
            continue
        if not hasil:
            tinjauan.append([kode, hlm, "tidak masuk", "", alasan])
            continue
        komp, konversi, sisa, perbaikan, _, _ = hasil
        awal = ".".join(kode.split(".")[:3])
        if awal not in posisi_divisi:
            tinjauan.append([kode, hlm, "tidak masuk", "", "divisi " + awal + " tidak dikenal"])
            continue
        sat_analisa, catatan_satuan = SATUAN_ANALISA_DIBACA.get(kode, (r["unit"], ""))
        baru[kode] = [kode, bersihkan_nama(r["name"]), sat_analisa, posisi_divisi[awal],
                      pilih_catatan(r, konversi, sisa) + catatan_mandor(komp, sd) + catatan_satuan
                      + "".join("; " + alasan for (a, _), (_, alasan) in KODE_UNTUK_SUMBER_DAYA_LAIN.items() if a == kode),
                      komp, hlm,
                      len(komp), 0]
        tinjauan.append([kode, hlm, "masuk", "satu transkripsi", "; ".join(sorted(set(sisa)) + perbaikan)])

    # Lines of left-out tables price only what no entered table prices.
    for pos, bacaan in harga_tolak.items():
        if pos not in harga_baca:
            harga_baca[pos] = bacaan
    baris_tinjauan = {t[0]: t for t in tinjauan}
    for row in kita.values():
        row[5] = nama_tampil_milik_kode(row[5], sd, diterima_dipakai)
    # Lines of our older rows under another resource are said here; those of
    # new rows were said as their tables were read.
    for row in list(kita.values()) + list(baru.values()):
        catatan = sorted(set(catatan_nama_baris(row[5], sd))) if row is kita.get(row[0]) else []
        catatan += catatan_nama_diperbaiki(row[5], sd)
        if catatan and row[0] in baris_tinjauan:
            t = baris_tinjauan[row[0]]
            t[4] = "; ".join([t[4]] * bool(t[4]) + catatan)
    basi = sorted((set(NAMA_TERCETAK_DITERIMA) | set(NAMA_TERCETAK_BELUM_DIPISAH)) - diterima_dipakai)
    if basi:
        sys.exit("NAMA_TERCETAK_DITERIMA/BELUM_DIPISAH menyebut baris yang tidak ada lagi: " + "; ".join(" ".join(b) for b in basi))
    semua = dict(kita)
    semua.update(baru)
    sebut_kembar(semua, lama["ahsp"])
    peringkat = {a: i for i, a in enumerate(URUTAN_DIVISI)}
    urut = sorted(semua.values(), key=lambda a: (peringkat[".".join(a[0].split(".")[:3])], kunci_alami(a[0])))
    pustaka = susun_ekor(urut, baris_ck, sd, divisi, lama)
    return pustaka, sd, baru, tinjauan, harga_baca, sumber, len(kita)


# A start cut off besides the units the road tables leave: a person-day, a
# number of the row above ("40m, Arm 78m …") or a day of the month; a number
# before a unit or a count ("1 m3 Beton …", the name of an analysis used as a
# component) is not a cut.
AWAL_TERPOTONG_SDA = awal_terpotong(("OH",), ("x", "m3", "m2", "m'", "m’", "m", "kg", "buah", "unit", "set"),
                                    (r"\d{1,2}\s+[A-Z][a-z]", r"\d+(?:[.,]\d+)?\s?m\s?,"))
KODE_BERTITIK = re.compile(r"(?:^|(?<=[\s(]))([A-Z][a-z]?\.\d{2,4}(?:\.[a-z]{1,2})?)(?=[\s),;]|$)")


def puing_tampil(teks, sendiri):
    """Why a shown text cannot stand, or None; a title (sendiri None) may
    begin as a cut line does, but carries no code."""
    def kode_lain(t):
        lain = [k for k in KODE_BERTITIK.findall(t) if k not in (sendiri or "", (sendiri or "").split("#")[0])]
        return lain[0] if lain else None
    return puing_nama(teks, kode_lain, sendiri is not None, AWAL_TERPOTONG_SDA, kutipan=True)


def periksa_nama_tampil(p, harga):
    """Every shown resource name, line name and analysis title; and no two
    resources an estimator picks by the same name and unit at different
    prices (nine spiral pipes cut to one name)."""
    salah = periksa_semua_nama(p, puing_tampil)
    kembar = collections.defaultdict(list)
    for kode, nama, sat, _ in p["sd"]:
        kembar[(rapat_nama(nama), satuan(sat))].append(kode)
    for kode_sama in kembar.values():
        if len({harga.get(k, {}).get("harga") for k in kode_sama}) > 1:
            salah.append("nama kembar berharga lain: " + ", ".join(kode_sama))
    if salah:
        sys.exit("nama tampil memuat puing tabel:\n" + "\n".join(salah))


def susun_ekor(urut, baris_ck, sd, divisi, lama):
    """The document text: generated rows, then the CK and lump-sum lines as committed."""
    kepala = ('{"versi":' + json.dumps(lama["versi"]) + ',"nama":' + json.dumps(lama["nama"], ensure_ascii=False)
              + ',"sektor":"sda",\n"sd":[\n' + ",\n".join(baris_json(r) for r in sd.daftar) + "],\n"
              + '"divisi":[\n' + ",\n".join(json.dumps(d, ensure_ascii=False) for d in divisi) + "],\n"
              + '"ahsp":[\n')
    badan = [baris_json(a) + "," for a in urut] + list(baris_ck)
    teks = kepala + "\n".join(badan) + "\n"
    json.loads(teks)
    return teks


# Building-works resources of the "CK." analyses that Annex IV does not price
# take the building edition's reference price (acuan-ck.json, at index 100)
# carried to Kota Bandung, so that a "CK." analysis prices alike in both
# editions; the entry says so in its source.
ASAL_ACUAN_CK = "bukan A.4: harga acuan Cipta Karya (acuan-ck.json) × IKK Kota Bandung 119,75 ÷ 100"
IKK_KOTA_BANDUNG = 119.75


def harga_acuan_ck(sd, harga):
    harga_acuan_ck_untuk([r[0] for r in sd.daftar if r[0].startswith("CK.")], {r[0]: r for r in sd.daftar}, harga)


def harga_acuan_ck_untuk(kode_list, sd, harga):
    acuan = json.loads((DATA / "acuan-ck.json").read_text(encoding="utf-8"))["acuan"]
    pola = [(r, re.compile(r[3].replace("\\/", "/"))) for r in acuan]

    def kunci(s):
        return "".join(c for c in s.lower().replace("³", "3").replace("²", "2") if c.isalnum())
    for kode in kode_list:
        _, nama, sat, _ = sd[kode]
        if kode in harga:
            continue
        n = re.sub(r"\s+", " ", nama.lower()).strip()
        r = next((r for r, p in pola if kunci(r[1]) == kunci(sat) and p.search(n)), None)
        if r:
            h = round(r[2] * IKK_KOTA_BANDUNG / 100, 2)
            harga[kode] = {"harga": h, "kode_a4": kode, "uraian_a4": r[0], "satuan_a4": r[1], "harga_a4": h,
                           "asal": ASAL_ACUAN_CK}


# The reference price of a resource is its A.4 price, else the price the
# annex's tables print most often for it. An entry kept otherwise names its
# reason here (or, for the "CK." rows and the example estimates, in its asal).
PENGECUALIAN_ATURAN = {
    "L.12.p": "penyelia lapangan/laboratorium tercetak sama banyak pada dua harga: 291.428,57 (Penyelia Laboratorium, "
              "A.3.08.2p, baris berkode L.12) dan 271.428,57 (Penyelia Lapangan, A.3.08.2q, baris berkode L.04); "
              "dipakai harga A.3.08.2p, tabel yang mencetak kode tenaga penyelia",
}
ALASAN_TANPA_BACAAN = "tidak ada baris tabel analisa yang terbaca mencetak harganya; harga dari tabel yang disebut asal"


def harga_menurut_aturan(kode, v, pos, harga_baca):
    """Whether a committed entry stays as it stands: an A.4 price, a stated
    source that is not a printed line, a listed exception, or a price no
    read line prints."""
    asal = v.get("asal", "A.4")
    return not asal.startswith("analisa ") or kode in PENGECUALIAN_ATURAN or pos not in harga_baca


def pengecualian_harga(harga, sd, harga_baca):
    """The entries that are neither the A.4 price nor the most often printed one, with their reasons."""
    hasil = []
    for kode in sorted(harga, key=kunci_alami):
        v = harga[kode]
        asal = v.get("asal", "A.4")
        if asal == "A.4" or "bacaan" in v:
            continue
        alasan = PENGECUALIAN_ATURAN.get(kode) or v.get("alasan")
        if not alasan:
            alasan = asal if not asal.startswith("analisa ") else ALASAN_TANPA_BACAAN
        hasil.append({"kode": kode, "harga": v["harga"], "alasan": alasan})
    return hasil


# Rows of table A.4 that the transcription carries only run into another
# record (A.3.11.2b.4.a): "35 Bor Pile: Auger ∅ 20 cm G.05.a Jam 116.112,08
# 111.922 -- idem --" (number, name, code, unit, price, for equipment one more
# figure, the source column). A row prices the listed resource of its code
# when its name holds every word and size of the listed name, in the listed
# unit or by the hour-to-day rule.
BARIS_A4 = re.compile(r"(?:^|⏎\s*)(\d+)\s+(.*?)\s+([A-Z][A-Za-z]{0,2}\.[0-9][0-9A-Za-z.]*)\s+(\S+)\s+"
                      r"(\d{1,3}(?:\.\d{3})*,\d{2})(?:\s+\S+)?\s+-- idem --\s*$")
ASAL_BARIS_A4 = "tabel A.4 baris "
# A row the name rule cannot choose, read by hand: two rows print M.150.g.
BARIS_A4_TERBACA = {
    "M.150.g": (1500.0, "m", "Tambang Ijuk",
                "M.150.g tabel A.4 baris 126 \"Tambang Ijuk M.150.g m 1.500,00\" (baris 124 mencetak kode yang sama "
                "untuk tambang nylon ø 14 mm 9.800,00; nama pustaka menyebut ijuk lebih dulu)"),
}


# Why a resource the analysis tables price keeps their price where the A.4
# row read from the run-in record prints another: the tables' D is printed
# with it, and the row is read only where it ran into another record.
ALASAN_HARGA_TABEL = ("dipakai harga yang dicetak tabel analisanya ({n} baris, D tercetaknya dihitung dengan harga itu); "
                      "baris A.4 hanya terbaca dari rekaman A.3.11.2b.4.a yang bercampur dengan tabel lain")
ALASAN_NAMA_A4_LAIN = "; nama baris A.4 itu (\"{nama}\") bukan nama sumber daya ini di tabel analisanya"


def baris_a4(sumber):
    """{code: (number, name, unit, price text)} of the A.4 rows run into
    other records, the first row of each code; a row read by hand is not read."""
    hasil = {}
    for r in sumber:
        for k in r["c"]:
            m = BARIS_A4.search(k[5])
            if m and m.group(3) not in BARIS_A4_TERBACA:
                no, nama, kode, sat, teks_harga = m.groups()
                hasil.setdefault(kode, (no, nama, sat, teks_harga))
    return hasil


def asal_baris_a4(kode, no, nama, sat, teks_harga):
    """An A.4 row cited as printed."""
    return ASAL_BARIS_A4 + no + " \"" + " ".join([nama, kode, sat, teks_harga]) + "\""


def tandai_baris_a4_lain(harga, a4, sd):
    """Entries priced as the analysis tables print them (the rule: the A.4
    list's own price, else the most often printed) for which a row of table
    A.4 read from the run-in record prints another price or unit: the entry
    keeps the row and its price beside its own ("baris_a4", "harga_baris_a4")
    and says, with both figures, which is used and why ("alasan_baris_a4")."""
    daftar = {r[0]: r for r in sd.daftar}
    for kode, (no, nama, sat, teks_harga) in a4.items():
        if kode not in harga or "bacaan" not in harga[kode] or "baris_a4" in harga[kode]:
            continue
        e = harga[kode]
        f = 1 if satuan(sat) == satuan(daftar[kode][2]) else FAKTOR.get((satuan(sat), satuan(daftar[kode][2])))
        h = bulat(round(angka(teks_harga) * f, 2)) if f else None
        e["baris_a4"] = asal_baris_a4(kode, no, nama, sat, teks_harga)
        e["harga_baris_a4"] = h
        if h is not None and abs(h - e["harga"]) <= TOLERANSI_JUMLAH * e["harga"]:
            continue
        e["alasan_baris_a4"] = (f"{kode} {rupiah(e['harga'])} per {daftar[kode][2]} (tabel analisa); {e['baris_a4']}"
                                + (f" = {rupiah(h)} per {daftar[kode][2]}" if h is not None and f != 1 else "")
                                + (f", satuan lain ({sat})" if h is None else "") + "; "
                                + ALASAN_HARGA_TABEL.format(n=e["bacaan"])
                                + ("" if kata_bersama(nama, daftar[kode][1]) else ALASAN_NAMA_A4_LAIN.format(nama=nama)))


def menamai_sama(cetak, nama):
    """Whether a printed A.4 name names the listed resource: every word and size of the listed name."""
    return kata_kunci(nama) <= kata_kunci(cetak) and ukuran(nama) == ukuran(cetak)


def baris_a4_terbaca(a4, sd):
    """{code: price entry} of the A.4 rows that price a listed resource."""
    hasil = {}
    for kode, (no, nama, sat, teks_harga) in a4.items():
        if kode not in sd:
            continue
        _, nama_sd_, sat_sd, _ = sd[kode]
        f = 1 if satuan(sat) == satuan(sat_sd) else FAKTOR.get((satuan(sat), satuan(sat_sd)))
        if not f or not menamai_sama(nama, nama_sd_):
            continue
        h = angka(teks_harga)
        e = {"harga": bulat(round(h * f, 2)), "kode_a4": kode, "uraian_a4": nama, "satuan_a4": sat, "harga_a4": h,
             "asal": asal_baris_a4(kode, no, nama, sat, teks_harga)}
        if f != 1:
            e["konversi"] = "jam → hari × " + str(JAM_PER_HARI)
        hasil[kode] = e
    for kode, (h, sat, uraian, asal) in BARIS_A4_TERBACA.items():
        if kode in sd and satuan(sat) == satuan(sd[kode][2]):
            hasil[kode] = {"harga": h, "kode_a4": asal.split(" ")[0], "uraian_a4": uraian, "satuan_a4": sat,
                           "harga_a4": h, "asal": asal[len(asal.split(" ")[0]) + 1:]}
    return hasil


def harga_bahan_contoh(harga, p):
    """The resources of the water templates' analyses without an A.4 price:
    the building reference price where its row names the resource (the rule
    of the "CK." rows); a row of A.4 read by hand prices any resource it
    names. An item still left with an unpriced line is priced in its
    template at the example's own unit price instead (contoh-sda.json)."""
    contoh = json.loads((DATA / "contoh-sda.json").read_text(encoding="utf-8"))
    koreksi = json.loads((DATA / "lampiran-iv.json").read_text(encoding="utf-8")).get("koreksi", [])
    per_kode = {a[0]: a for a in p["ahsp"]}
    sd = {r[0]: r for r in p["sd"]}
    kosong = set()
    for t in contoh.values():
        for _, items in t["bag"]:
            for it in items:
                if it["k"]:
                    kosong |= {p["sd"][c[0]][0] for c in komponen_terkoreksi(p, per_kode[it["k"]], koreksi)}
    harga_acuan_ck_untuk(sorted(kosong - set(harga), key=kunci_alami), sd, harga)


# The dewatering pumps the annex prints without any price. Their reason says
# what the page text was searched for; a pump under another pump's code is
# never priced as that pump.
POMPA_TANPA_HARGA = ["E.39.i", "E.39.j#pompa", "E.39.1", "E.39.1#pompa"]
ALASAN_POMPA = ("Lampiran IV tidak mencetak harga sewa {nama}: {tabel} hanya mencetak koefisien tanpa harga dan "
                "jumlah{kode_lain}; teks halaman Lampiran IV tidak memuat baris {kode} berharga (daftar harga dasar A.4 "
                "maupun tabel lain) dan tidak ada analisa biaya alat pompa air, dan contoh A.5 menghargai pengoperasian "
                "pompa hanya pada {contoh}. Harga pompa lain tidak dipakai; isi harga sewa di lokasi proyek")


def alasan_pompa(p, sumber):
    """{code: reason} of the unpriced pumps, from the lines that print them.
    A line printing one of their codes with a price stops the build: the
    reason would no longer hold."""
    contoh = json.loads((DATA / "contoh-sda.json").read_text(encoding="utf-8"))
    per_kode = {a[0]: a for a in p["ahsp"]}
    pompa_contoh = sorted({it["k"] for t in contoh.values() for _, items in t["bag"] for it in items
                           if it["k"] in per_kode and any(p["sd"][k[0]][0].startswith("E.39.") for k in per_kode[it["k"]][5])},
                          key=kunci_alami)
    nama = {r[0]: r[1] for r in p["sd"]}
    hasil = {}
    for kode in POMPA_TANPA_HARGA:
        dasar = kode.split("#")[0]
        tabel = []
        for r in sumber:
            for k in r["c"]:
                kata = k[5].replace("⏎", " ").split()
                if dasar in kata and any(BENTUK_HARGA.match(t) for t in kata):
                    sys.exit(f"{kode}: baris berharga tercetak di {r['code']} (\"{k[5]}\"); alasan tanpa harga tidak berlaku lagi")
                bacaan, _ = baca_baris(k)
                if not bacaan or bacaan["kode"] != dasar:
                    continue
                analisa = per_kode.get(r["code"])
                if analisa and any(p["sd"][c[0]][0] == kode for c in analisa[5]):
                    tabel.append(f"tabel {r['code']} (hlm. {r['page'] + HALAMAN_CETAK}, \"{nama_sd(k[2], dasar)}\" "
                                 f"{dasar} {bacaan['koef_cetak']})")
        kode_lain = (f", dengan kode {dasar} milik pompa lain ({nama[dasar]})" if "#" in kode else "")
        hasil[kode] = ALASAN_POMPA.format(nama=nama[kode], tabel=" dan ".join(tabel), kode_lain=kode_lain, kode=dasar,
                                          contoh=" dan ".join(pompa_contoh))
    return hasil


# A table line printing the code of one resource for another, told by its
# printed name and price: (analysis, printed code) -> (resource, note).
KODE_UNTUK_SUMBER_DAYA_LAIN = {
    ("A.3.07.1b", "M.121.k"): (
        "M.121.b",
        "baris \"Armor Kubus Beton 0,4 m'\" tercetak berkode M.121.k (kubus 0,3 m', 43.200,00 di A.3.07.1a hlm. 1040) dengan "
        "harga 102.400,00 per buah: kubus 0,4 m' seperti judul analisanya, dihargai sebagai M.121.b kubus beton 40 cm "
        "(A.1.07.4.b hlm. 1021 mencetak koefisien yang sama, 14,589 buah per m3)"),
    ("A.3.09.4c.1", "E.41.d"): (
        "E.41.b",
        "baris \"bar; 650 L/jam Pompa lumpur submersible 5,0\" tercetak berkode E.41.d (pompa 10) dengan harga 61.656,63: "
        "pompa 5,0 yang A.3.09.4b.2 (hlm. 1786) cetak berkode E.41.b dengan nama, baris di atas dan harga yang sama, "
        "dihargai sebagai E.41.b"),
}


# One resource, one price: the manual armour tables list the cubes under their
# own codes, the mechanical tables print the same cubes (30 cm is 0,3 m') with
# a price under another code.
SUMBER_DAYA_SAMA = {
    "M.121.a": ("M.121.k", "kubus beton 30 cm (A.1.07.4.a) adalah kubus 0,3 m' yang dicetak berharga di A.3.07.1a"),
    "M.121.c": ("M.121.m", "kubus beton 60 cm masif (A.1.07.4.c) adalah kubus 0,6 m' masif yang dicetak berharga di A.3.07.1c"),
    "M.121.l": ("M.121.n", "kubus beton 60 cm berongga (A.1.07.4.d) adalah kubus berongga 0,6 m' yang dicetak berharga di "
                           "A.3.07.1d"),
}


def harga_sumber_daya_sama(harga):
    """The entries of SUMBER_DAYA_SAMA, each the price of the code it names."""
    for kode, (sama, alasan) in SUMBER_DAYA_SAMA.items():
        if kode not in harga and sama in harga:
            e = {k: v for k, v in harga[sama].items() if k not in ("bacaan", "beda")}
            harga[kode] = dict(e, sama_dengan=sama, alasan=alasan)


def harga_a4(sd, harga_baca, dipakai, p, alasan_tetap, sumber):
    lama = json.loads((DATA / "harga-a4.json").read_text(encoding="utf-8"))
    harga = {k: v for k, v in lama["harga"].items() if "bacaan" not in v and v.get("asal") != ASAL_ACUAN_CK
             and not v.get("asal", "").startswith(ASAL_BARIS_A4) and k not in BARIS_A4_TERBACA and "sama_dengan" not in v
             and harga_menurut_aturan(k, v, sd.posisi.get(k), harga_baca)}
    harga_acuan_ck(sd, harga)
    for pos in sorted(harga_baca, key=lambda p: kunci_alami(sd.daftar[p][0])):
        kode, nama, sat, _ = sd.daftar[pos]
        if kode in harga:
            continue
        hitung = collections.Counter(h for h, _, _ in harga_baca[pos])
        h, n = sorted(hitung.items(), key=lambda x: (-x[1], x[0]))[0]
        asal = next((k, p) for x, k, p in harga_baca[pos] if x == h)
        kode_a4 = nama if kode.startswith(AWALAN_KODE_KITA) else kode.split("#")[0]
        e = {"harga": h, "kode_a4": kode_a4, "uraian_a4": nama, "satuan_a4": sat, "harga_a4": h, "hal": asal[1],
             "asal": "analisa " + asal[0], "bacaan": n}
        if len(hitung) > 1:
            e["beda"] = [[x, next(k for y, k, _ in harga_baca[pos] if y == x)] for x in sorted(hitung) if x != h]
        harga[kode] = e
    # An A.4 row read from the run-in record prices what nothing else prices;
    # where an analysis table prints the resource, its own price stays.
    a4 = baris_a4(sumber)
    for kode, e in baris_a4_terbaca(a4, {r[0]: r for r in sd.daftar}).items():
        harga.setdefault(kode, e)
    harga_bahan_contoh(harga, p)
    harga_sumber_daya_sama(harga)
    # Every listed resource is priced or listed with the reason it is not.
    # Reasons written by hand stay; the generated ones are written afresh.
    # The reasons of alasan_tetap are written afresh too, in place.
    tidak = [dict(e, alasan=alasan_tetap.get(e["kode"], e["alasan"])) for e in lama["tidak_diisi"]
             if e["kode"] not in harga and (e["alasan"] not in (TANPA_HARGA, TIDAK_DIPAKAI) or e["kode"] in alasan_tetap)]
    tercatat = {e["kode"] for e in tidak}
    for kode, nama, sat, _ in sd.daftar:
        if kode in alasan_tetap and kode not in harga and kode not in tercatat:
            tidak.append({"kode": kode, "nama": nama, "satuan": sat, "alasan": alasan_tetap[kode]})
            tercatat.add(kode)
    for kode, nama, sat, _ in sd.daftar:
        if kode not in harga and kode not in tercatat:
            tidak.append({"kode": kode, "nama": nama, "satuan": sat,
                          "alasan": TANPA_HARGA if kode in dipakai else TIDAK_DIPAKAI})
    lama["tidak_diisi"] = tidak
    uji = {j: {"baris": 0, "sama": 0} for j in "ABC"}
    jenis = {r[0]: r[3] for r in sd.daftar}
    for k, v in harga.items():
        j = jenis.get(k, "B")
        uji[j]["baris"] += 1
        uji[j]["sama"] += "asal" not in v
    if KET_BACAAN not in lama["aturan"]:
        lama["aturan"] += " " + KET_BACAAN
    lama["uji_balik"] = uji
    lama["harga"] = harga
    tandai_baris_a4_lain(harga, a4, sd)
    lama["pengecualian_aturan"] = pengecualian_harga(harga, sd, harga_baca)
    return json.dumps(lama, ensure_ascii=False, indent=1) + "\n"


def kode_dipakai(p):
    return {p["sd"][k[0]][0] for a in p["ahsp"] for k in a[5]}


def lampiran(sumber, p):
    """The Normatif/Informatif column of every analysis of the library the annex lists."""
    lama = json.loads((DATA / "lampiran-iv.json").read_text(encoding="utf-8"))
    ada = {a[0] for a in p["ahsp"]}
    # An analysis that left the library takes its status with it.
    status = {k: v for k, v in lama["status"].items() if k in ada}
    for r in sumber:
        if r["code"] in ada and r["sub"] in ("Normatif", "Informatif"):
            status[r["code"]] = r["sub"][0]
    lama["status"] = {k: status[k] for k in sorted(status, key=kunci_alami)}
    return json.dumps(lama, ensure_ascii=False, indent=1) + "\n"


CATATAN_CK = ("Dokumen pustaka SDA memuat {n} analisa AHSP bidang Cipta Karya (SE 47/2026) dengan awalan \"CK.\" untuk "
              "pekerjaan yang tidak tersedia di Lampiran IV (pembersihan dan tebas tebang, galian/urukan/pemadatan manual, "
              "angkutan tanah manual, pembongkaran, beton manual, penulangan, waterstop). {k} di antaranya, yang uraiannya "
              "khusus bangunan gedung (daftar \"dikeluarkan\"), tidak dimuat program: tidak muncul di pencarian dan usulan "
              "dan kodenya tidak dikenal pustaka SDA, sehingga program memakai {m} analisa \"CK.\"; barisnya tetap ada di "
              "dokumen karena dibangun bersama edisi Cipta Karya.")


def tinjauan_sda(p):
    """The note says what the program serves: the listed codes are left out at load."""
    t = json.loads((DATA / "tinjauan-sda.json").read_text(encoding="utf-8"))
    ck = {a[0] for a in p["ahsp"] if a[0].startswith("CK.")}
    keluar = {e["kode"] for e in t["dikeluarkan"]} & ck
    t["catatan"] = CATATAN_CK.format(n=len(ck), k=len(keluar), m=len(ck) - len(keluar))
    return json.dumps(t, ensure_ascii=False, indent=1) + "\n"


def bulat_setengah(x):
    return math.floor(x + 0.5)


def harga_lokasi_dasar(h):
    """A reference price as the program proposes it at Kota Bandung."""
    return bulat_setengah(h) if h < BATAS_RATUSAN else bulat_setengah(h / 100) * 100


def sen(x):
    return bulat_setengah(round(x * 100, 6)) / 100


def jumlah_baris(koef, harga):
    """A line as the program prices it: the coefficient as shown (six
    decimals) times the price, to the sen."""
    return sen(bulat_setengah(koef * 1e6) / 1e6 * harga)


def rupiah(x):
    bulat_, pecahan = f"{x:,.2f}".split(".")
    return bulat_.replace(",", ".") + "," + pecahan


def komponen_terkoreksi(p, a, koreksi):
    """The components of analysis `a` as the program serves them: the annex IV
    corrections move a line to another resource."""
    posisi = {r[0]: i for i, r in enumerate(p["sd"])}
    komp = [list(k) for k in a[5]]
    for k in koreksi:
        if k["ahsp"] != a[0]:
            continue
        for c in komp:
            if p["sd"][c[0]][0] == k["dari"] and (k.get("koef") is None or abs(c[1] - k["koef"]) < 1e-5):
                c[0] = posisi[k["ke"]]
    return komp


def tabel_berharga(r):
    """The lines of a table that prints every line's price and amount, read; or None."""
    hasil = []
    for k in r["c"]:
        bacaan, alasan = baca_baris(k)
        if alasan or bacaan["harga"] is None:
            return None
        hasil.append((k, bacaan))
    return hasil or None


def tinjau_harga(p, harga, per_kode, sd):
    """Per analysis whose printed table prints every price: the printed D, D
    at the reference prices of Kota Bandung, and why they differ by more than
    1 % — the lines whose resource the reference prices otherwise than the
    table, and the lines one holds and the other does not."""
    koreksi = json.loads((DATA / "lampiran-iv.json").read_text(encoding="utf-8")).get("koreksi", [])
    acuan = {k: harga_lokasi_dasar(v["harga"]) for k, v in harga.items()}
    hasil = {}
    for a in p["ahsp"]:
        beda_tabel = {json.dumps(r["c"]): r for r in per_kode.get(a[0], [])}.values()
        tabel = [t for t in map(tabel_berharga, beda_tabel) if t]
        if not a[0].startswith("A.") or not tabel:
            continue
        komp = komponen_terkoreksi(p, a, koreksi)
        d_acuan = round(sum(jumlah_baris(k[1], acuan.get(p["sd"][k[0]][0], 0)) for k in komp), 2)
        # A code printed several times with other tables: the nearest table.
        baris = min(tabel, key=lambda t: abs(sum(b["jumlah"] for _, b in t) - d_acuan))
        d_cetak = round(sum(b["jumlah"] for _, b in baris), 2)
        selisih = (d_acuan - d_cetak) / d_cetak if d_cetak else 0
        if abs(selisih) <= TOLERANSI_JUMLAH:
            hasil[a[0]] = [d_cetak, d_acuan, SEPERTI_TERCETAK, ""]
            continue
        alasan, kode_kita = [], {p["sd"][k[0]][0] for k in komp}
        kode_cetak = set()
        for k, b in baris:
            nama = b["nama"] or nama_sd(k[2], b["kode"])
            rec, f = sd.cari(b["kode"], k[3], nama, JENIS.get(k[0], "B"), b["harga"], nama_di_baris(nama, k[5]))
            if rec is None or rec[0] is None:
                continue
            kode_cetak.add(rec[0])
            tercetak = b["harga"] * f
            if rec[0] not in kode_kita:
                alasan.append(rec[0] + " tercetak (" + rupiah(b["jumlah"]) + ") tidak ada di analisa pustaka")
            elif rec[0] not in acuan:
                alasan.append(rec[0] + " belum berharga acuan, tercetak " + rupiah(tercetak))
            elif abs(acuan[rec[0]] - tercetak) > TOLERANSI_JUMLAH * tercetak:
                asal = harga[rec[0]].get("asal", "daftar A.4 hlm. " + str(harga[rec[0]].get("hal", "")))
                alasan.append(rec[0] + " harga acuan " + rupiah(acuan[rec[0]]) + " (" + asal + "), tercetak "
                              + rupiah(tercetak))
        for kode in sorted(kode_kita - kode_cetak, key=kunci_alami):
            alasan.append(kode + " di analisa pustaka tidak tercetak pada tabel ini")
        if len(tabel) > 1:
            alasan.append("kode tercetak dengan " + str(len(tabel)) + " tabel berbeda; dibandingkan dengan yang terdekat")
        beda = ("beda " + ("+" if selisih > 0 else "") + f"{selisih * 100:.1f}".replace(".", ",") + " %")
        hasil[a[0]] = [d_cetak, d_acuan, beda, "; ".join(alasan) or "pembulatan baris"]
    return hasil


# What the analysis note tells of a table whose D differs from the printed
# one, written after the prices are known; read back without it.
CATATAN_D = "; D tercetak Rp {cetak}, pada harga acuan Kota Bandung Rp {acuan} ({beda}); selisih karena {alasan}"
POLA_CATATAN_D = re.compile(r"; D tercetak Rp .*$")


CATATAN_A4_LAIN = "; {kode} dihargai {harga} seperti tercetak di tabel analisa; {baris_a4}"
POLA_CATATAN_A4_LAIN = re.compile(r"; \S+ dihargai [\d.,]+ seperti tercetak di tabel analisa; tabel A\.4 baris \d+ \"[^\"]*\"")


def tanpa_catatan_d(catatan):
    return POLA_CATATAN_A4_LAIN.sub("", POLA_CATATAN_D.sub("", catatan))


def catatan_beda_d(pustaka, p, harga_tinjau, a4_lain):
    """The library text with, in the note of every analysis, the A.4 row
    that prints another price for a line priced as the tables print it, and
    the printed D and the differing lines where its D differs from its
    printed table's. p is that text read; the notes change none of its resources."""
    a4_lain = {k: CATATAN_A4_LAIN.format(kode=k, harga=rupiah(e["harga"]), baris_a4=e["baris_a4"])
               for k, e in a4_lain.items()}
    baris = []
    for t in pustaka.split("\n"):
        if t.startswith('["A.'):
            row, ekor = json.JSONDecoder().raw_decode(t)
            if len(row) < 6:  # an analysis listed as a resource of another
                baris.append(t)
                continue
            h = harga_tinjau.get(row[0])
            catatan = tanpa_catatan_d(row[4]) + "".join(sorted({a4_lain[p["sd"][c[0]][0]] for c in row[5]
                                                                 if p["sd"][c[0]][0] in a4_lain}))
            if h and h[2] != SEPERTI_TERCETAK:
                catatan += CATATAN_D.format(cetak=rupiah(h[0]), acuan=rupiah(h[1]), beda=h[2], alasan=h[3])
            if catatan != row[4]:
                row[4] = catatan
                t = baris_json(row) + t[ekor:]
        baris.append(t)
    return "\n".join(baris)


def catatan_tinjauan_a4_lain(tinjauan, p, baris_a4):
    """The review rows of the analyses with a line an A.4 row also prices say
    which price is used and why, or that both agree."""
    alasan = {k: e.get("alasan_baris_a4") or f"{k}: {e['baris_a4']} mencetak harga yang sama dengan tabel analisa"
              for k, e in baris_a4.items()}
    per_kode = {a[0]: a for a in p["ahsp"]}
    for t in tinjauan:
        a = per_kode.get(t[0])
        if a and t[2] != "tidak masuk":
            tambah = sorted({alasan[p["sd"][c[0]][0]] for c in a[5] if p["sd"][c[0]][0] in alasan})
            t[4] = "; ".join([t[4]] * bool(t[4]) + tambah)


def teks_dokumen():
    pustaka, sd, baru, tinjauan, harga_baca, sumber, n_kita = bangun()
    # Read once: the notes written below change no code, name or line of it.
    p = json.loads(pustaka)
    a4 = harga_a4(sd, harga_baca, kode_dipakai(p), p, alasan_pompa(p, sumber), sumber)
    harga = json.loads(a4)["harga"]
    per_kode = collections.defaultdict(list)
    for r in sumber:
        per_kode[r["code"]].append(r)
    harga_tinjau = tinjau_harga(p, harga, per_kode, sd)
    baris_a4 = {k: e for k, e in harga.items() if "baris_a4" in e}
    pustaka = catatan_beda_d(pustaka, p, harga_tinjau, {k: e for k, e in baris_a4.items() if "alasan_baris_a4" in e})
    catatan_tinjauan_a4_lain(tinjauan, p, baris_a4)
    periksa_nama_tampil(p, harga)
    csv_teks = io.StringIO()
    w = csv.writer(csv_teks, lineterminator="\n")
    w.writerow(KOLOM_TINJAUAN)
    for t in tinjauan:
        h = harga_tinjau.get(t[0]) if t[2] != "tidak masuk" else None
        w.writerow(t + ([f"{h[0]:.2f}", f"{h[1]:.2f}"] + h[2:] if h else ["", "", "", ""]))
    return {"pustaka-sda.json": pustaka, "harga-a4.json": a4, "lampiran-iv.json": lampiran(sumber, p),
            "tinjauan-sda.json": tinjauan_sda(p), "tinjauan-pustaka-sda.csv": csv_teks.getvalue()}, (baru, n_kita)


def main():
    args = sys.argv[1:]
    if not SUMBER.exists():
        print(f"dilewati: {SUMBER} tidak ada")
        return LEWATI if "--periksa" in args else 1
    dokumen, (baru, n_kita) = teks_dokumen()
    status = periksa_atau_tulis(dokumen, args, DATA, "bangun_pustaka_sda.py")
    if status or "--periksa" in args:
        return status
    print(f"{n_kita} analisa lama, {len(baru)} analisa baru")
    return 0


if __name__ == "__main__":
    sys.exit(main())
