"""The gate every shown name of a generated library passes: a resource name,
a line name, an analysis title. The road and water generators refuse the
same debris; what differs between them is passed in."""
import re

# What a shown name must not carry: a sheet subtotal, a section heading, a
# list number before it or run in, a number tail of a code read as a size,
# an empty cell before a figure ("tebal , 20 mm") or our own key after a
# code ("M31d#kg").
PUING_TABEL = re.compile(r"Sub Total|^[A-D]\. |\b(?:TENAGA|MATERIAL|PERALATAN)\b|^\d{1,2}\. |\s\d{1,2}\.\s+[A-Z]"
                         r"|\s\.\d|\(\s*\)|" + r"\s,\s*\d|" + r"[A-Za-z0-9]#[A-Za-z0-9]")

# What a shown name must not be: cut at its end ("diamete", "Tipe 1 diameter"
# before the next row's size, "∅ 6 mm s.d", "H =", "tebal ,"),
# a footnote mark or a column heading.
UJUNG_TERPOTONG = re.compile(r"(?:[=,;:+&/\-–øØ⌀]|\b[Dd]iameter?|\bs\.d\.?|\bsejauh)\s*$")
CATATAN_KAKI = re.compile(r"\*\)|\*\*|\(Koefisien\b", re.I)
KUTIPAN = re.compile(r"\"[^\"]*\"")

# The units a cell of the row above ends in, run into the name below
# ("Ton Alat pancang …" of "1 Ton").
SATUAN_BARIS_ATAS = ("Ton", "ton", "kg", "Kg", "mm", "cm", "m", "m2", "m3", "m'", "M3", "M2", "jam", "Jam", "liter",
                     "Ltr", "ltr", "buah", "bh", "Ls", "LS")


def awal_terpotong(satuan_lain=(), kata_ukuran=("x",), lain=()):
    """The start of a name begun inside the cell before: a lower-case
    fragment ("atau SM490 …", "plicata)"), a unit of the row above, a number
    and a word of it, or only its bracketed tail ("(Lengkap)"). A number
    before one of kata_ukuran ("2 x …") begins a name; lain are further
    alternatives a generator's tables call for."""
    return re.compile(r"^(?:\([^()]*\),?$|[a-z]{2,}[\s;/,]|(?:" + "|".join(SATUAN_BARIS_ATAS + tuple(satuan_lain))
                      + r")(?:\s|$)|\d+\s+(?:\d|(?!(?:" + "|".join(kata_ukuran) + r")\s)[a-z])"
                      + "".join("|" + a for a in lain) + ")")


AWAL_TERPOTONG = awal_terpotong()


def satuan_di_awal():
    """A unit of the row above before a name, in any case, as a name's key
    passes over it ("Kg Semen" is keyed "semen")."""
    return re.compile(r"^(" + "|".join(dict.fromkeys(s.lower() for s in SATUAN_BARIS_ATAS)) + r")\s+", re.I)


def puing_tampil(teks, kode_lain, cek_awal=True, awal=AWAL_TERPOTONG, kutipan=False):
    """Why a shown text cannot stand, or None: table debris, a cut at either
    end, a footnote mark, unbalanced brackets, or the code kode_lain(text)
    finds of another line. With kutipan a quoted printed fragment
    ("nama tercetak terpotong \"arm) + Ponton 1\"") is cited, not read as the name."""
    if PUING_TABEL.search(teks) or UJUNG_TERPOTONG.search(teks) or (cek_awal and awal.search(teks)):
        return "puing tabel atau nama terpotong"
    if kutipan:
        teks = KUTIPAN.sub("", teks)
    if CATATAN_KAKI.search(teks):
        return "tanda catatan kaki atau kepala kolom"
    if teks.count("(") != teks.count(")"):
        return "kurung tidak berpasangan"
    lain = kode_lain(teks)
    return f"kode {lain} baris lain" if lain else None


def periksa_nama_tampil(pustaka, puing):
    """Every shown resource name, analysis title and line name, each as
    puing(text, own code) judges it (own code None for a title)."""
    salah = []
    for r in pustaka["sd"]:
        alasan = puing(r[1], r[0])
        if alasan:
            salah.append(f"sumber daya {r[0]}: {alasan}: \"{r[1]}\"")
    for r in pustaka["ahsp"]:
        alasan = puing(r[1], None)
        if alasan:
            salah.append(f"judul {r[0]}: {alasan}: \"{r[1]}\"")
        for c in r[5]:
            sendiri = pustaka["sd"][c[0]][0]
            alasan = puing(c[2], sendiri) if len(c) > 2 else None
            if alasan:
                salah.append(f"{r[0]} {sendiri}: {alasan}: \"{c[2]}\"")
    return salah
