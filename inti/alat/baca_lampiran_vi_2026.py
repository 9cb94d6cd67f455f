"""Reads the page text of Annex VI of circular 47/SE/Dk/2026 (building works),
kept beside the repository in ../shared/data/ahsp-ck-2026/: the index of
analyses with each one's status, and each printed table's lines.

A table cell's text runs over several lines and is centred on the line that
carries the unit and coefficient ("Kayu Kaso 5/7 kelas" / "m3 0,0387" /
"II"): the lines between two such lines are shared between the row above
(its tail) and the row below (its head) so that every row's name stands
about evenly around its unit line, a head beginning as a name begins and a
tail continuing one.
"""
import json
import pathlib
import re

SUMBER = pathlib.Path(__file__).resolve().parents[3] / "shared" / "data" / "ahsp-ck-2026"
BERKAS = "lampiran-vi-2026-halaman.jsonl"
SELISIH_HALAMAN = 5093  # printed page = PDF page + 5,093
HALAMAN_DAFTAR = range(45, 158)

KODE = r"\d+(?:\.\d+)+(?:\.?[a-z](?![\w.]))?"
STATUS = {"Tetap": "Tetap", "Ada Perubahan": "Ada Perubahan", "Perubahan": "Ada Perubahan", "Baru": "Baru"}
BARIS_DAFTAR = re.compile(r"^(?P<kode>" + KODE + r")?\s*(?P<teks>.*?)\s*(?P<tipe>Normatif|Informatif|Non Normatif|Non-Normatif)"
                          r"(?:\s+(?P<status>Tetap|Ada Perubahan|Perubahan|Baru))?$")
SATUAN_DAFTAR = re.compile(r"(?:^|\s)(?P<satuan>m[23²³]?|m[’']|kg|buah|Buah|unit|Unit|titik|batang|tunggul|Ha|ha|set|Set|"
                           r"lembar|ls|Ls|LS|pohon|m1|ton|Lot|lot|liter|kVA|kW|jam|hari|Tahun|bh|OH|zak|rumpun)$")

# A labour code as printed: "L.02", "L.12c", "L.14.b".
KODE_TENAGA = r"L\.\d+(?:\.?[a-z])?"
# Units a table line ends in, before its coefficient.
SATUAN_BARIS = ["OH", "OJ", "m3", "m2", "m²", "m³", "m'", "m’", "m", "kg", "Kg", "buah", "Buah", "bh", "Unit", "unit",
                "hari", "Hari", "jam", "Jam", "liter", "ltr", "lembar", "Lembar", "lbr", "Lot", "lot", "batang",
                "btg", "pohon", "Gulung", "gulung", "set", "Set", "ls", "Ls", "LS", "titik", "Titik", "zak", "ton",
                "tube", "ikat", "roll", "rol", "kaleng", "pail", "Bulan", "bulan", "Tahun", "rumpun", "m1", "pcs",
                "Pcs", "dus", "botol", "psg", "pasang", "Pasang", "sak", "Sak", "kotak", "tabung", "Tabung", "daun", "M3",
                "M", "Polybag", "unit/hari"]
# "Polybag" is a unit before a decimal coefficient ("... di Polybag 1,00"), not
# the bag of a plant's name ("Pohon Turi di" / "Polybag 20" / "Liter").
SATUAN_POLA = "|".join(re.escape(s) if s != "Polybag" else r"Polybag(?=\s+\d+,\d)"
                       for s in sorted(SATUAN_BARIS, key=len, reverse=True))
# A unit alone at a line's end: never the bag of a plant's name ("... di Polybag").
SATUAN_POLA_AKHIR = "|".join(re.escape(s) if s != "Polybag" else r"(?<!di\s)Polybag"
                             for s in sorted(SATUAN_BARIS, key=len, reverse=True))
ANGKA_CETAK = r"(?P<koef>\d+(?:\.\d{3})*(?:,\d+)?|\d+\.\d+)"
BARIS_TABEL = re.compile(r"^(?P<isi>.*?)(?:^|\s)(?:(?P<kode>" + KODE_TENAGA + r")\s+)?(?P<satuan>"
                         + SATUAN_POLA + r")\s+" + ANGKA_CETAK + r"(?:\s+(?P<rujukan>[A-Z]\.\d[\w.()]*|\d+(?:\.\d+)+[a-z]?))?$")
BAGIAN = re.compile(r"^(?P<huruf>[A-E])\.?\s+(?P<nama>TENAGA KERJA|Tenaga Kerja|BAHAN|Bahan|PERALATAN|Peralatan|"
                    r"Unit Pekerjaan.*|UNIT PEKERJAAN.*|Analisa Pekerjaan.*|Lain-Lain|LAIN-LAIN|Lain-lain)\s*(?:\*+\))?$")
# A part's first line printed on its heading's line ("C PERALATAN Hari 0,2275" / "Sewa Alat Las Listrik").
BAGIAN_BERISI = re.compile(r"^[A-C]\.?\s+(?P<nama>TENAGA KERJA|BAHAN|PERALATAN)\s+(?P<baris>(?:" + SATUAN_POLA
                           + r")\s+" + ANGKA_CETAK + ")$")
JENIS_BAGIAN = {"tenaga": "tenaga_kerja", "bahan": "bahan", "peralatan": "alat", "analisa": "analisa"}
AKHIR_BAGIAN = re.compile(r"^(?:JUMLAH|Jumlah)\s+(?:HARGA|Harga)", re.I)
AKHIR_TABEL = re.compile(r"^(?:[D-F]\s+(?:Jumlah Harga Tenaga|Biaya Umum|Harga Satuan Pekerjaan)"
                         r"|C\s+Jumlah Harga Analisa Pekerjaan)", re.I)
KEPALA_TABEL = re.compile(r"^(?:Harga\s+(?:Satuan\s+)?Jumlah|Harga Satuan|No\s+Uraian|\(Rp\)|Harga$|Jumlah$|Satuan\s+Harga)")
KATA_KEPALA = {"no", "no.", "uraian", "kode", "satuan", "koefisien", "harga", "jumlah", "(rp)", "rp", "(rp.)"}


def kepala_tabel(b):
    """A line of the table head, in any of its printed arrangements."""
    kata = b.lower().split()
    return bool(kata) and (all(k in KATA_KEPALA for k in kata) or re.fullmatch(r"1 2 3 4 5 6 7", b) is not None)


NOMOR_HALAMAN = re.compile(r"^-\d{4}-$")
# A few headings run the title into the code ("3.13.6Pemasangan 1 buah ...").
JUDUL = re.compile(r"^(?P<kode>" + KODE + r")(?:\s+|(?=[A-Z][a-z]))(?P<judul>\S.*)$")
RUJUKAN_PERMEN = re.compile(r"\s*\((?:Lihat|lihat|Mengacu|mengacu)\s+(?P<ref>Permen.*)\)\s*$", re.S)
FOOTNOTE = re.compile(r"\s*\*+\)\s*|\*+(?=[\s,;]|$)")
# The footnote's own text run in after a heading: "(dengan Sprinkler) *Sistem Sprinkler Tersedia".
KAKI_JUDUL = re.compile(r"\s+\*(?=[A-Z])(?P<teks>[^*]+)$")


def tanpa_catatan_kaki(t):
    """Text without its footnote marks. A mark printed inside a bracket
    closes it ("(dengan Sprinkler*) untuk", hlm. 5861-5865): the bracket
    stays, only the mark goes."""
    def ganti(m):
        terbuka = t[:m.start()].count("(") - t[:m.start()].count(")")
        if ")" in m.group() and terbuka > 0:
            return ") "
        # "meter*, Polybag": the comma keeps its place after the word.
        return "" if t[m.end():m.end() + 1] in (",", ";") else " "
    return FOOTNOTE.sub(ganti, t)


def rapikan(t):
    return re.sub(r"\s+", " ", t).strip()


def kunci_kode(kode):
    """A letter-suffixed code as the index prints most of them: "2.2.1.1.4.a" is "2.2.1.1.4a"."""
    return re.sub(r"\.(?=[a-z]$)", "", kode)


def baca_halaman():
    with open(SUMBER / BERKAS, encoding="utf-8") as f:
        return [json.loads(b) for b in f]


def baca_daftar(halaman):
    """The index: code -> (unit as printed, status), in printed order."""
    daftar = {}
    baris = [rapikan(b) for h in halaman if h["page"] in HALAMAN_DAFTAR for b in h["lines"]]
    for i, b in enumerate(baris):
        m = BARIS_DAFTAR.match(b)
        if not m:
            continue
        kode = m.group("kode")
        if not kode:
            # A long code's last digit wraps: "5.1.1.12.10 ..." / "unit Normatif Tetap" / "0 500 x 100 mm ...".
            awal, akhir = JUDUL.match(baris[i - 1]), re.match(r"^(\d)\s", baris[i + 1])
            if not awal or not akhir:
                continue
            kode = awal.group("kode") + akhir.group(1)
        status = m.group("status")
        # "Ada Perubahan" is printed over the lines beside the code's ("... Ada" / code / "... Perubahan").
        if not status and any(t.endswith("Perubahan") for t in baris[i + 1:i + 3]):
            status = "Perubahan"
        if not status:
            continue
        s = SATUAN_DAFTAR.search(m.group("teks"))
        daftar[kunci_kode(kode)] = (s.group("satuan") if s else "", STATUS[status])
    return daftar


def angka_cetak(t):
    """A printed coefficient: comma decimals, dot thousands ("1.009" is one
    thousand and nine), a lone dot with other than three digits after it a
    decimal point."""
    if "," in t:
        return float(t.replace(".", "").replace(",", "."))
    if re.fullmatch(r"[1-9]\d{0,2}(?:\.\d{3})+", t):
        return float(t.replace(".", ""))
    return float(t)


def awal_nama(t):
    """Whether a fragment reads as the head of a name."""
    return t[:1].isupper() and not re.match(r"^[A-Z]{1,3}[\d\-)]|^II\b|^III\b", t)


AWAL_TENAGA = re.compile(r"^(?:Pekerja|Tukang|Kepala Tukang|Mandor|Tenaga|Operator)\b")


def kurung_terbalik(t):
    """A bracket closed before it opens: the tail of the row above ("Pengaku) Baja Ringan ... (L")."""
    dalam = 0
    for c in t:
        dalam += (c == "(") - (c == ")")
        if dalam < 0:
            return True
    return False


def biaya_baris(kepala, ekor, isi, bernomor=False, tabel_bernomor=False):
    """The cost of a row whose name has `kepala` lines above its unit line
    and `ekor` below; `bernomor` when the unit line carries the row's running
    number, which stands on a row's first line."""
    h, t = len(kepala), len(ekor)
    c = 0 if abs(h - t) == 0 else 1 if abs(h - t) == 1 else 3 * (abs(h - t) - 1)
    if kepala and (bernomor or not awal_nama(kepala[0])):
        c += 50 if bernomor else 7 if kepala[0][:1].islower() else 4
    if kepala and AWAL_TENAGA.match(isi):
        c += 3  # a labour title begins its name ("Tenaga Ahli Muda", "Kepala Tukang")
    if tabel_bernomor and any(NOMOR_URUT.match(e) for e in ekor):
        c += 50  # in a numbered table a numbered line begins the next row
    if any(isinstance(e, BarisBernomor) for e in ekor) or any(isinstance(k, BarisBernomor) for k in kepala[1:]):
        c += 50  # a line with the row's running number is that row's first
    if not kepala and not isi:
        c += 50
    if not kepala and isi and not awal_nama(isi) and ekor:
        c += 1
    for e in ekor:
        if awal_nama(e):
            c += 1
    nama = " ".join(kepala + [isi] + ekor)
    if nama.count("(") != nama.count(")") or kurung_terbalik(nama):
        c += 3
    if re.search(r"(?:[/,&(+-]|\bdan|\b[Kk]ap\.?|:)$", nama):
        c += 6  # a name never ends on a joining word: its tail is on the next line
    return c


def susun_baris(potongan, jangkar, bernomor=frozenset()):
    """Names of the rows of one table part: `jangkar` the unit lines (text
    before the unit), `potongan[i]` the lines before jangkar[i] (and, at the
    end, after the last). Shares each gap between the row above and the row
    below at the least total cost."""
    n = len(jangkar)
    if n == 0:
        return []
    # best[i][h]: least cost of rows < i given row i takes the last h lines of gap i as its head.
    awal = potongan[0]
    best = {len(awal): (0, None)}
    pilihan = []
    for i in range(n):
        celah = potongan[i + 1]
        terakhir = i == n - 1
        baru = {}
        for h, (c, _) in best.items():
            kepala = potongan[i][len(potongan[i]) - h:] if h else []
            for t in ([len(celah)] if terakhir else range(len(celah) + 1)):
                ekor = celah[:t]
                biaya = c + biaya_baris(kepala, ekor, jangkar[i], i in bernomor, bool(bernomor))
                h2 = len(celah) - t
                if h2 not in baru or biaya < baru[h2][0]:
                    baru[h2] = (biaya, (h, t))
        pilihan.append(baru)
        best = baru
    # walk back
    hasil = [None] * n
    h2 = min(best, key=lambda k: best[k][0])
    for i in range(n - 1, -1, -1):
        h, t = pilihan[i][h2][1]
        kepala = potongan[i][len(potongan[i]) - h:] if h else []
        hasil[i] = (kepala, t)
        # the previous row's h2 is this row's h
        h2 = h
    nama = []
    for i, (kepala, t) in enumerate(hasil):
        ekor = potongan[i + 1][:t]
        nama.append(rapikan(" ".join(kepala + [jangkar[i]] + ekor)))
    sisa = potongan[0][:len(potongan[0]) - hasil[0][0].__len__()]
    return nama, sisa


# A row whose unit and coefficient the extraction put on lines of their own
# ("kg" / "Perkuatan (Lem)   0,003"; "3,380" / "Listrik/Elektronik L.02 OH").
BARIS_SATUAN = re.compile(r"^(?P<isi>.*?)(?:^|\s)(?:(?P<kode>" + KODE_TENAGA + r")\s+)?(?P<satuan>" + SATUAN_POLA_AKHIR + r")$")
# Only a decimal coefficient stands alone so: "PABX Kap: 1 Line 10" is a name.
BARIS_ANGKA = re.compile(r"^(?P<isi>.*?)(?:^|\s)(?P<koef>\d+,\d+)$")


def satukan_terpisah(baris):
    """Lines with the unit apart from the coefficient joined into one table line."""
    baris = list(baris)
    i = 0
    while i < len(baris):
        u = None if BARIS_TABEL.match(baris[i]) else BARIS_SATUAN.match(baris[i])
        if u:
            for j in (i + 1, i - 1):
                if 0 <= j < len(baris) and not BARIS_TABEL.match(baris[j]) and not BARIS_SATUAN.match(baris[j]):
                    n = BARIS_ANGKA.match(baris[j])
                    if n:
                        isi = [u.group("isi"), n.group("isi")] if j > i else [n.group("isi"), u.group("isi")]
                        kode = (u.group("kode") + " ") if u.group("kode") else ""
                        baris[i] = rapikan(" ".join(isi + [kode + u.group("satuan"), n.group("koef")]))
                        del baris[j]
                        i = min(i, j)
                        break
        i += 1
    return baris


# An equipment code the centred name ran over ("Pompa beton φ 1,5"; 5 E.45.a KW; ...").
KODE_ALAT = re.compile(r"(?:^|\s)E\.\d+(?:\.[a-z])?(?=\s|$)")
SUBBAGIAN = re.compile(r"^[A-C]\.\d+\s+[A-Z][a-z]")
NOMOR_TITIK = re.compile(r"^(\d{1,2})\.\s+(?=[A-Z])")


def lepas_subbagian(baris):
    """A part printed in sub-parts ("B.1 Pengadaan Baut dan" / "Ring" / "1 Baut
    dan Mur f12," ...): the sub-part headings, up to the first numbered line
    under each, are labels, not lines; the lines under them are the part's
    own, their numbers written "1." as well as "1"."""
    if not any(SUBBAGIAN.match(b) for b in baris):
        return baris
    hasil, label = [], False
    for b in baris:
        if SUBBAGIAN.match(b):
            label = True
            continue
        b = NOMOR_TITIK.sub(r"\1 ", b)
        if label and not NOMOR_URUT.match(b):
            continue
        label = False
        hasil.append(b)
    return hasil


SUB_HURUF = re.compile(r"^[a-h]\s+(?=\S)")
NOMOR_URUT = re.compile(r"^\d{1,2}\s+(?!x\s)(?=[A-Za-z])")  # "15 x 500mm" is a size, not a number


class BarisBernomor(str):
    """A name line that begins with its row's running number."""


def nomor_berikut(teks, berikut, bersubbagian):
    """Whether a printed number is the next running one: the one after the
    last, or a sub-part's first, as each sub-part numbers from 1 again."""
    return int(teks) == berikut or bersubbagian and teks == "1"


def tandai_nomor_urut(potongan, jangkar, penanda, bersubbagian):
    """Marks the name lines (between unit lines) that carry the next running
    number of the part ("1 Baut dan Mur f12," / "buah 104" / "L=4\", ASTM
    A307" / "2 Baut ..."): only the number that comes next counts, so that a
    size ("20 Liter", "1 pair") is not taken for one; each sub-part numbers
    its lines from 1 again."""
    berikut, tanda = 1, []
    for i in range(len(potongan)):
        for j, b in enumerate(potongan[i]):
            if NOMOR_URUT.match(b) and nomor_berikut(b.split()[0], berikut, bersubbagian):
                tanda.append((i, j))
                berikut = int(b.split()[0]) + 1
        if i < len(jangkar) and penanda.get(i, "").isdigit():
            tanda.append(None)
            berikut = int(penanda[i]) + 1
    # One number alone is no numbering: an unnumbered table's "1 SP : 4 PP" is a mix.
    if len(tanda) > 1:
        for i, j in filter(None, tanda):
            potongan[i][j] = BarisBernomor(potongan[i][j])


NOMOR_SAJA = re.compile(r"^\d{1,2}$")


def lepas_sel_kelompok(potongan, penanda):
    """A numbered cell that spans several unnumbered lines prints its number
    alone amid its text, above them ("Tutup Beton" / "6" / "Bertulang" over
    "Beton", "Tulangan", "Bekisting", hlm. 6235 and 6473). Its lines are
    taken out of the gap and its text returned for each row under it, up to
    the next numbered one: {row: text}."""
    kelompok = {}
    for i, celah in enumerate(potongan[:-1]):
        j = next((j for j, b in enumerate(celah) if NOMOR_SAJA.match(b) and 0 < j < len(celah) - 1), None)
        if j is None or i in penanda:
            continue
        bawah = celah[j + 1:]
        awal = max(0, j - len(bawah))
        teks = rapikan(" ".join(celah[awal:j] + bawah))
        del celah[awal:]
        r = i
        while r < len(potongan) - 1 and (r == i or r not in penanda and not any(NOMOR_URUT.match(b) for b in potongan[r])):
            kelompok[r] = teks
            r += 1
    return kelompok


LOMPATAN_NOMOR = 2  # running numbers a printed table skips at most


def lepas_penanda(potongan, jangkar, bersubbagian):
    """The running number or letter of each unit line that carries one, taken
    off it. It stands on the row's first line, which may be its unit line or
    its first head line, and never belongs inside the name; only the number
    that comes next counts, so that a size beginning the unit line ("Lampu
    TLED Panel" / "31 Watt dan Unit 1,1", hlm. 6074; "DMX LED Controller," /
    "1 Universe dan buah 1,1", hlm. 6063) stays in the name."""
    penanda, berikut = {}, 1
    for i in range(len(jangkar)):
        for b in potongan[i]:
            n = re.match(r"^\d{1,2}", b)
            if n and (NOMOR_URUT.match(b) or NOMOR_SAJA.match(b)) and nomor_berikut(n.group(), berikut, bersubbagian):
                berikut = int(n.group()) + 1
        m = re.match(r"^(\d{1,2}|[a-h])(?:\s+|$)", jangkar[i])
        if not m or re.match(r"^\d{1,2}\s*(?:[/.,]|x\s)", jangkar[i]):
            continue
        if m.group(1).isdigit():
            # A numbered part may skip a number ("2 Tukang ..." / "4 Mandor", hlm. 5593).
            lompat = berikut > 1 and berikut < int(m.group(1)) <= berikut + LOMPATAN_NOMOR
            if not nomor_berikut(m.group(1), berikut, bersubbagian) and not lompat:
                continue
            # A name broken after a comma goes on with its number ("DMX LED Controller," / "1 Universe dan").
            if potongan[i] and potongan[i][-1].endswith(",") and jangkar[i][m.end():]:
                continue
            berikut = int(m.group(1)) + 1
        penanda[i] = m.group(1)
        jangkar[i] = jangkar[i][m.end():]
    return penanda


def baca_bagian(baris):
    """The lines of one part (labour, materials, equipment) as
    [(labour code, name, unit, printed coefficient, reference)], or a reason."""
    potongan, jangkar, isi = [[]], [], []
    kelompok = None
    tanpa_sub = lepas_subbagian(baris)
    for b in satukan_terpisah(tanpa_sub):
        m = BARIS_TABEL.match(b)
        if m:
            teks = rapikan(m.group("isi"))
            jangkar.append(teks)
            isi.append(m)
            potongan.append([])
        else:
            potongan[-1].append(b)
    if not jangkar:
        return [] if not any(potongan) else "baris tabel tanpa satuan dan koefisien"
    # A numbered line without unit above lettered lines is their group
    # ("3 Steger" / "a bambu ..."): it names each of them.
    kelompok_dari = {}
    for i in range(len(jangkar)):
        celah = potongan[i]
        if celah and NOMOR_URUT.match(celah[-1]) and SUB_HURUF.match(jangkar[i]):
            kelompok_dari[i] = NOMOR_URUT.sub("", celah.pop())
    penanda = lepas_penanda(potongan, jangkar, tanpa_sub is not baris)
    sel_kelompok = lepas_sel_kelompok(potongan, penanda)
    tandai_nomor_urut(potongan, jangkar, penanda, tanpa_sub is not baris)
    nama, sisa = susun_baris(potongan, jangkar, frozenset(i for i, p in penanda.items() if p.isdigit()))
    if sisa:
        return "teks di atas baris pertama tidak termasuk baris mana pun: " + " / ".join(sisa)
    hasil = []
    for i, (n, m) in enumerate(zip(nama, isi)):
        if not (jangkar[i] and n.startswith(jangkar[i])):
            n = NOMOR_URUT.sub("", n)  # a head line's running number; the unit line's own is off already
        huruf = SUB_HURUF.match(n) or re.fullmatch(r"[a-h]", penanda.get(i, "-"))
        if i in kelompok_dari or huruf:
            kelompok = kelompok_dari.get(i, kelompok)
            n = SUB_HURUF.sub("", n)
            if kelompok and kelompok.lower().startswith("steger") and not n.lower().startswith("steger"):
                n = ("Steger " + n) if n.lower().startswith("bambu") else n
        if i in sel_kelompok:
            n = f"{n} ({sel_kelompok[i]})"
        n = rapikan(KODE_ALAT.sub(" ", tanpa_catatan_kaki(n)))
        hasil.append((m.group("kode") or "", n, m.group("satuan"), m.group("koef"), m.group("rujukan") or "", kelompok))
    return hasil


def baca_tabel(baris):
    """A table's lines by part: {"tenaga_kerja": [...], "bahan": [...],
    "alat": [...]}, or a reason it cannot be read."""
    bagian, sekarang, isi = {}, None, []
    for b in baris:
        m = BAGIAN.match(b) or BAGIAN_BERISI.match(b)
        if m:
            if sekarang:
                bagian[sekarang] = isi
            nama = m.group("nama").lower()
            if nama.startswith("unit pekerjaan"):
                return "analisa gabungan: baris tabelnya analisa lain (Unit Pekerjaan), bukan tenaga, bahan dan alat"
            if nama.startswith("lain"):
                return "analisa gabungan dengan bagian Lain-Lain (sewa lahan)"
            sekarang, isi = JENIS_BAGIAN[nama.split()[0]], [m.group("baris")] if "baris" in m.groupdict() else []
            continue
        if AKHIR_BAGIAN.match(b):
            if sekarang:
                bagian[sekarang] = isi
            sekarang, isi = None, []
            continue
        if sekarang:
            isi.append(b)
        elif b.strip() and not kepala_tabel(b):
            return "teks di luar bagian tenaga, bahan dan alat: " + b
    if sekarang:
        bagian[sekarang] = isi
    hasil = {}
    for jenis, bs in bagian.items():
        r = baca_bagian(bs)
        if isinstance(r, str):
            return r
        if jenis == "analisa" and not all(re.fullmatch(r"\d+(?:\.\d+)+[a-z]?", b[4]) for b in r):
            return "analisa gabungan: baris Analisa Pekerjaan tanpa kode analisa bangunan gedung"
        hasil[jenis] = r
    if not any(hasil.values()):
        return "tabel tanpa baris tenaga, bahan atau alat"
    return hasil


def induk(kode):
    return kode.rsplit(".", 1)[0]


def baca_analisa(halaman, daftar):
    """Every printed table whose code the index lists: code -> dict with
    "judul", "halaman" (printed page of its heading), "bagian" (the lines by
    part) or "alasan" (why it cannot be read). A code printed twice keeps its
    first table."""
    baris = []
    for h in halaman:
        if h["page"] <= HALAMAN_DAFTAR[-1]:
            continue
        for b in h["lines"]:
            b = rapikan(b)
            if b and not NOMOR_HALAMAN.match(b):
                baris.append((h["page"] + SELISIH_HALAMAN, b))
    # A heading the index does not list is a table only beside listed ones:
    # its parent has listed analyses at its depth.
    induk_daftar = {induk(k) for k in daftar}
    hasil = {}
    i = 0
    while i < len(baris):
        hal, b = baris[i]
        m = JUDUL.match(b)
        kode = kunci_kode(m.group("kode")) if m else None
        if not m or kode in hasil and "tanpa_tabel" not in hasil[kode] or kode not in daftar and induk(kode) not in induk_daftar:
            i += 1
            continue
        # The heading runs to the table head; no table head within a few lines: a section heading, or
        # an index entry printed as a calculation (a plant truck's productivity) rather than a table.
        j = i + 1
        while j < len(baris) and j - i < 8 and not KEPALA_TABEL.match(baris[j][1]):
            j += 1
        if j >= len(baris) or not KEPALA_TABEL.match(baris[j][1]):
            if kode in daftar and kode not in hasil:
                hasil[kode] = {"judul": rapikan(m.group("judul")), "halaman": hal, "rujukan": "", "tanpa_tabel": True,
                               "alasan": "dicetak sebagai perhitungan (" + rapikan(m.group("judul")) +
                                         "), bukan tabel tenaga, bahan dan alat"}
            i += 1
            continue
        judul = rapikan(" ".join([m.group("judul")] + [t for _, t in baris[i + 1:j]]))
        k = j
        # A table ends at its totals, or where the next analysis's heading and table head begin.
        while k < len(baris) and not AKHIR_TABEL.match(baris[k][1]) and not (
                k > j + 2 and JUDUL.match(baris[k][1]) and any(KEPALA_TABEL.match(t) for _, t in baris[k + 1:k + 5])):
            k += 1
        kaki = KAKI_JUDUL.search(judul)
        if kaki:
            judul = judul[:kaki.start()]
        ref = RUJUKAN_PERMEN.search(judul)
        entri = {"judul": rapikan(tanpa_catatan_kaki(judul[:ref.start()] if ref else judul)), "halaman": hal,
                 "rujukan": rapikan(ref.group("ref")) if ref else "", "kode_cetak": m.group("kode")}
        if kaki:
            entri["catatan_kaki"] = rapikan(kaki.group("teks"))
        tabel = baca_tabel([t for _, t in baris[j:k]])
        if isinstance(tabel, str):
            entri["alasan"] = tabel
        else:
            entri["bagian"] = tabel
        hasil[kode] = entri
        i = k
    return hasil


if __name__ == "__main__":
    import collections
    h = baca_halaman()
    d = baca_daftar(h)
    print(len(d), collections.Counter(s for _, s in d.values()))
    a = baca_analisa(h, d)
    print(len(a), sum("bagian" in e for e in a.values()))
    print(collections.Counter(e.get("alasan", "")[:60] for e in a.values()).most_common(20))
