"""Reading the Annex IV transcription (lampiran-iv.jsonl): constants of the
water library, a printed line's code, unit, coefficient, price and name."""

import collections
import json
import pathlib
import re

from nama_tampil import satuan_di_awal
from pustaka_umum import baris_json, bulat, kunci_alami as kunci_alami_umum  # noqa: F401 (shared through here)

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
# The rule a resource without an A.4 price is priced by, stated in
# harga-a4.json and, in short, in the source of every price it chose between
# several printed ones.
KET_BACAAN = ("Kode yang tidak berharga di daftar A.4 memakai harga yang dicetak paling banyak tabel analisa di seluruh "
              "Lampiran IV (tabel yang disajikan maupun tidak, tiap tabel dihitung sekali; juga harga yang tercetak di "
              "kolom koefisien); bila sama banyak, harga yang bersama harga dalam selisih 1 % darinya (tarif yang sama "
              "dengan sen lain) dicetak paling banyak tabel, lalu yang paling banyak dicetak tabel yang "
              "disajikan pustaka (D tercetaknya tetap), lalu yang terendah. \"bacaan\" = jumlah tabel yang mencetak "
              "harga itu; \"beda\" = harga lain yang tercetak untuk kode dan satuan yang sama, dengan tabel pertama "
              "yang mencetaknya.")
# The head of the earlier statement, replaced where a committed file still has it.
KET_BACAAN_LAMA = " \"bacaan\" = "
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


def kunci_alami(kode):
    return kunci_alami_umum(kode, huruf_ikut_angka=False)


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


def baca_baris(k, terima_jumlah_lain=False):
    """A component's printed line read: {kode, nama, koef, harga, sisa}, or a
    reason it cannot be read. The code is the transcription's field, or where
    that is empty, the code printed before the unit; a line that prints no
    code is read by the name printed before the unit (wrapped text of the row
    above, before the line break, left out). With terima_jumlah_lain a line
    whose printed amount is not coefficient × price is read too, marked
    "jumlah_lain"."""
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
        lain = abs(koef * h - j) > max(TOLERANSI_JUMLAH * j, 0.5 * 10 ** -desimal * h + 0.01)
        if lain and not terima_jumlah_lain:
            return None, label + ": koefisien × harga ≠ jumlah (" + " ".join(ekor[1:]) + ")"
        hasil["harga"], hasil["jumlah"], hasil["jumlah_lain"] = h, j, lain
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
