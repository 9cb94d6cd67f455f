#!/usr/bin/env python3
"""Checks the workbooks the engine tests write.

1. Package validity: every part has a content type, every content-type
   override and relationship target exists, every style, font, fill, border,
   number-format and shared-string index a cell or format uses exists.
2. References: every sheet a formula names exists and is not empty, every
   other name a formula uses is a defined name of the workbook.
3. Recalculation: headless LibreOffice opens every workbook with
   recalculation forced, saves it as flat ODS, and every formula cell's
   recalculated value must equal the cached value the writer stored. A copy
   with one cached value altered must be caught, which proves the
   recalculation really happened.
4. Charts: every range a chart part names lies on an existing sheet whose
   cells there are written, and LibreOffice must load each chart (the
   converted file holds a chart object per chart, a line series on the
   secondary axis for our combined charts).
5. Changes: a workbook written with a NAME.ubah.json beside it is copied with
   one typed cell set to a new value (or several typed or empty input cells
   filled in); after recalculation the cells listed there must show the
   values the engine computed for the same change.

Usage: periksa_buku.py UJI_INTI   (runs the workbook tests into a temp folder)
Exit 77 (skipped) only when LibreOffice is absent; the package check still runs.
"""
import json
import os
import posixpath
import re
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET
import zipfile

SARING_UJI = "ExcelTulis*:BoqTender*:BukuTaut*:LembarTabel*:LembarLaporan*:LembarJadwal*:LembarBm*:BukuLengkap*"
TOLERANSI = 1e-9
BATAS_WAKTU_LO = 300  # a loaded machine running the whole suite needs the margin

NS = {
    "m": "http://schemas.openxmlformats.org/spreadsheetml/2006/main",
    "ct": "http://schemas.openxmlformats.org/package/2006/content-types",
    "pr": "http://schemas.openxmlformats.org/package/2006/relationships",
    "r": "http://schemas.openxmlformats.org/officeDocument/2006/relationships",
    "table": "urn:oasis:names:tc:opendocument:xmlns:table:1.0",
    "office": "urn:oasis:names:tc:opendocument:xmlns:office:1.0",
    "text": "urn:oasis:names:tc:opendocument:xmlns:text:1.0",
    "c": "http://schemas.openxmlformats.org/drawingml/2006/chart",
    "chart": "urn:oasis:names:tc:opendocument:xmlns:chart:1.0",
    "draw": "urn:oasis:names:tc:opendocument:xmlns:drawing:1.0",
}
PROFIL_HITUNG_ULANG = """<?xml version="1.0" encoding="UTF-8"?>
<oor:items xmlns:oor="http://openoffice.org/2001/registry" xmlns:xs="http://www.w3.org/2001/XMLSchema">
<item oor:path="/org.openoffice.Office.Calc/Formula/Load"><prop oor:name="OOXMLRecalcMode" oor:op="fuse"><value>0</value></prop></item>
<item oor:path="/org.openoffice.Office.Calc/Formula/Load"><prop oor:name="ODFRecalcMode" oor:op="fuse"><value>0</value></prop></item>
</oor:items>
"""


def ke_fods(soffice, masuk, keluar, tmp, kunci=None):
    """Recalculates the workbooks `masuk` in LibreOffice into flat ODS files
    in `keluar`. With `kunci`, under that lock file (the screen tests share
    one: soffice runs started together fail); a failed run is tried once more
    with a fresh profile. The last run's result, and the message when both
    failed."""
    for coba in (1, 2):
        profil = os.path.join(tmp, "profil%d" % coba)
        os.makedirs(os.path.join(profil, "user"))
        with open(os.path.join(profil, "user", "registrymodifications.xcu"), "w") as f:
            f.write(PROFIL_HITUNG_ULANG)
        r = subprocess.run((["flock", kunci] if kunci else []) +
                           [soffice, "--headless", "--norestore", "--nologo", "-env:UserInstallation=file://" + profil,
                            "--convert-to", "fods", "--outdir", keluar] + masuk,
                           capture_output=True, text=True, timeout=BATAS_WAKTU_LO)
        if r.returncode == 0:
            return r, None
    return r, "LibreOffice gagal dua kali, tiap kali dengan profil baru (kode %d): %s" % (r.returncode, r.stderr.strip())


def q(ns, tag):
    return "{%s}%s" % (NS[ns], tag)


def kolom_baris(ref):
    m = re.fullmatch(r"([A-Z]+)([0-9]+)", ref)
    k = 0
    for c in m.group(1):
        k = k * 26 + ord(c) - 64
    return int(m.group(2)) - 1, k - 1


def lembar_buku(z):
    """(name, part path) of every sheet, in tab order."""
    buku = ET.fromstring(z.read("xl/workbook.xml"))
    rels = ET.fromstring(z.read("xl/_rels/workbook.xml.rels"))
    target = {r.get("Id"): r.get("Target") for r in rels}
    return [(s.get("name"), posixpath.normpath("xl/" + target[s.get(q("r", "id"))]))
            for s in buku.find(q("m", "sheets"))]


def periksa_paket(jalur):
    salah = []
    with zipfile.ZipFile(jalur) as z:
        nama = set(z.namelist())
        jenis = ET.fromstring(z.read("[Content_Types].xml"))
        ekstensi = {d.get("Extension").lower() for d in jenis.findall(q("ct", "Default"))}
        override = {o.get("PartName").lstrip("/") for o in jenis.findall(q("ct", "Override"))}
        for o in override - nama:
            salah.append("content type untuk bagian yang tidak ada: " + o)
        for n in nama - {"[Content_Types].xml"}:
            if n not in override and n.rsplit(".", 1)[-1].lower() not in ekstensi:
                salah.append("bagian tanpa content type: " + n)
        for n in nama:
            if not n.endswith(".rels"):
                continue
            dasar = posixpath.dirname(posixpath.dirname(n))
            for r in ET.fromstring(z.read(n)):
                if r.get("TargetMode") == "External":
                    continue
                t = r.get("Target")
                t = t.lstrip("/") if t.startswith("/") else posixpath.normpath(posixpath.join(dasar, t))
                if t not in nama:
                    salah.append("relasi %s di %s menunjuk bagian yang tidak ada: %s" % (r.get("Id"), n, t))
        gaya = ET.fromstring(z.read("xl/styles.xml"))
        hitung = lambda tag, anak: len(gaya.find(q("m", tag)).findall(q("m", anak)))
        n_xf, n_font, n_fill, n_border = hitung("cellXfs", "xf"), hitung("fonts", "font"), hitung("fills", "fill"), hitung("borders", "border")
        for tag, anak in (("cellXfs", "xf"), ("fonts", "font"), ("fills", "fill"), ("borders", "border")):
            el = gaya.find(q("m", tag))
            if el.get("count") is not None and int(el.get("count")) != len(el.findall(q("m", anak))):
                salah.append("jumlah %s tidak cocok dengan atribut count" % tag)
        format_ada = {int(f.get("numFmtId")) for f in gaya.iter(q("m", "numFmt"))}
        for xf in gaya.find(q("m", "cellXfs")):
            nf = int(xf.get("numFmtId", "0"))
            if nf >= 164 and nf not in format_ada:
                salah.append("format angka %d tidak didefinisikan" % nf)
            if int(xf.get("fontId", "0")) >= n_font or int(xf.get("fillId", "0")) >= n_fill \
                    or int(xf.get("borderId", "0")) >= n_border:
                salah.append("format sel merujuk huruf/isian/garis yang tidak ada")
        n_teks = 0
        if "xl/sharedStrings.xml" in nama:
            sst = ET.fromstring(z.read("xl/sharedStrings.xml"))
            n_teks = len(sst.findall(q("m", "si")))
            if int(sst.get("uniqueCount", n_teks)) != n_teks:
                salah.append("uniqueCount teks bersama tidak cocok")
        for _, bagian in lembar_buku(z):
            for c in ET.fromstring(z.read(bagian)).iter(q("m", "c")):
                if int(c.get("s", "0")) >= n_xf:
                    salah.append("sel %s memakai gaya %s yang tidak ada" % (c.get("r"), c.get("s")))
                if c.get("t") == "s" and int(c.find(q("m", "v")).text) >= n_teks:
                    salah.append("sel %s merujuk teks bersama yang tidak ada" % c.get("r"))
    return salah


NAMA = r"[A-Za-z_][A-Za-z0-9_.]*"
SEL_A1 = r"(?<![A-Za-z0-9_.])\$?[A-Z]{1,3}\$?[0-9]+(?![A-Za-z0-9_(])"
KOLOM_PENUH = r"(?<![A-Za-z0-9_.])\$?[A-Z]{1,3}:\$?[A-Z]{1,3}(?![A-Za-z0-9_(])"


def salah_rumus(f, lembar_isi, nama):
    """What a formula refers to that the workbook lacks."""
    salah = []
    sisa = re.sub(r'"(?:[^"]|"")*"', '""', f)
    for m in re.finditer(r"'((?:[^']|'')+)'!|(%s)!" % NAMA, sisa):
        l = m.group(1).replace("''", "'") if m.group(1) else m.group(2)
        if l not in lembar_isi:
            salah.append("rumus merujuk lembar yang tidak ada: " + l)
        elif not lembar_isi[l]:
            salah.append("rumus merujuk lembar kosong: " + l)
    sisa = re.sub(r"'(?:[^']|'')+'!|%s!" % NAMA, "", sisa)
    sisa = re.sub(KOLOM_PENUH, "", re.sub(SEL_A1, "", sisa))
    for m in re.finditer(NAMA, sisa):
        if sisa[m.end():m.end() + 1] == "(" or m.group(0).upper() in ("TRUE", "FALSE"):
            continue
        if m.group(0) not in nama:
            salah.append("nama tidak didefinisikan: " + m.group(0))
    return salah


def periksa_rujukan(jalur):
    salah = []
    with zipfile.ZipFile(jalur) as z:
        lembar = lembar_buku(z)
        isi = {n: ET.fromstring(z.read(b)) for n, b in lembar}
        lembar_isi = {n: any(True for _ in x.iter(q("m", "c"))) for n, x in isi.items()}
        dn = ET.fromstring(z.read("xl/workbook.xml")).find(q("m", "definedNames"))
        nama = {d.get("name"): d.text or "" for d in (dn if dn is not None else [])}
        for n, r in nama.items():
            salah += ["nama %s: %s" % (n, s) for s in salah_rumus(r, lembar_isi, nama)]
        for n, x in isi.items():
            for c in x.iter(q("m", "c")):
                f = c.find(q("m", "f"))
                if f is not None:
                    salah += ["%s!%s: %s" % (n, c.get("r"), s) for s in salah_rumus(f.text or "", lembar_isi, nama)]
    return salah


RENTANG_GRAFIK = re.compile(r"^'((?:[^']|'')+)'!\$([A-Z]+)\$([0-9]+)(?::\$([A-Z]+)\$([0-9]+))?$")


def grafik_buku(z):
    return sorted(n for n in z.namelist() if re.fullmatch(r"xl/charts/chart[0-9]+\.xml", n))


def periksa_grafik(jalur):
    """Every range of every chart: an existing sheet, cells written there."""
    salah = []
    with zipfile.ZipFile(jalur) as z:
        isi = {n: ET.fromstring(z.read(b)) for n, b in lembar_buku(z)}
        for g in grafik_buku(z):
            for f in ET.fromstring(z.read(g)).iter(q("c", "f")):
                m = RENTANG_GRAFIK.match(f.text or "")
                if not m:
                    salah.append("%s: rentang grafik tidak dikenal: %s" % (g, f.text))
                    continue
                lembar = m.group(1).replace("''", "'")
                if lembar not in isi:
                    salah.append("%s: grafik merujuk lembar yang tidak ada: %s" % (g, lembar))
                    continue
                ada = {c.get("r") for c in isi[lembar].iter(q("m", "c"))}
                b1, k1 = kolom_baris(m.group(2) + m.group(3))
                b2, k2 = kolom_baris((m.group(4) or m.group(2)) + (m.group(5) or m.group(3)))
                kosong = [(b, k) for b in range(b1, b2 + 1) for k in range(k1, k2 + 1)
                          if huruf_a1(b, k) not in ada]
                if kosong:
                    salah.append("%s: rentang %s memuat sel kosong %s" % (g, f.text, huruf_a1(*kosong[0])))
    return salah


def huruf_a1(b, k):
    s, k = "", k + 1
    while k:
        k, r = divmod(k - 1, 26)
        s = chr(65 + r) + s
    return "%s%d" % (s, b + 1)


def grafik_dimuat(jalur_ods):
    """(charts, line series on a secondary axis) in a LibreOffice flat ODS file."""
    akar = ET.parse(jalur_ods).getroot()
    grafik = [c for c in akar.iter(q("chart", "chart"))]
    kedua = [s for c in grafik for s in c.iter(q("chart", "series"))
             if s.get(q("chart", "attached-axis")) == "secondary-y"]
    return len(grafik), len(kedua)


def isi_sel(teks, sel, nilai):
    """The sheet text with the cell holding the number; None when the cell is neither a typed number nor empty."""
    m = re.search(r'<c r="%s"(?: s="[0-9]+")?><v>([^<]*)</v></c>' % sel, teks)
    if m:
        return teks[:m.start(1)] + repr(float(nilai)) + teks[m.end(1):]
    m = re.search(r'(<c r="%s"(?: s="[0-9]+")?)/>' % sel, teks)
    if m:
        return teks[:m.start()] + m.group(1) + "><v>" + repr(float(nilai)) + "</v></c>" + teks[m.end():]
    return None


def buat_ubahan(sumber, ubahan, tujuan):
    """A copy with the changed cells set to their new values: "sel" and "nilai" for one typed cell, or "isian"
    {cell: value} for typed or empty input cells (the prices a bidder fills in); None when a cell is neither."""
    isian = dict(ubahan.get("isian", {}))
    if "sel" in ubahan:
        isian[ubahan["sel"]] = ubahan["nilai"]
    with zipfile.ZipFile(sumber) as zin:
        bagian = {n: zin.read(n) for n in zin.namelist()}
        jalur_lembar = dict(lembar_buku(zin))
    for ref, nilai in isian.items():
        lembar, sel = ref.rsplit("!", 1)
        jalur = jalur_lembar.get(lembar)
        if jalur is None:
            return None
        teks = isi_sel(bagian[jalur].decode(), sel, nilai)
        if teks is None:
            return None
        bagian[jalur] = teks.encode()
    with zipfile.ZipFile(tujuan, "w", zipfile.ZIP_DEFLATED) as zout:
        for n, isi_n in bagian.items():
            zout.writestr(n, isi_n)
    return tujuan


def beda_harapan(harapan, hitung_ulang):
    salah = []
    for ref, nilai in sorted(harapan.items()):
        lembar, sel = ref.rsplit("!", 1)
        jenis, baru = hitung_ulang.get(lembar, {}).get(kolom_baris(sel), ("teks", ""))
        try:
            x = float(baru) if jenis == "angka" else None
        except ValueError:
            x = None
        if x is None or abs(x - nilai) > TOLERANSI * max(1.0, abs(nilai)):
            salah.append("%s: harapan %r, dihitung ulang %s" % (ref, nilai, baru))
    return salah


def rumus_tersimpan(jalur):
    """{sheet name: {(row, col): (kind, cached)}} of formula cells with a cached value."""
    hasil = {}
    with zipfile.ZipFile(jalur) as z:
        for nama, bagian in lembar_buku(z):
            sel = {}
            for c in ET.fromstring(z.read(bagian)).iter(q("m", "c")):
                f, v = c.find(q("m", "f")), c.find(q("m", "v"))
                if f is None or v is None:
                    continue
                sel[kolom_baris(c.get("r"))] = ("teks" if c.get("t") == "str" else "angka", v.text or "")
            hasil[nama] = sel
    return hasil


def nilai_ods(jalur):
    """{sheet name: {(row, col): (kind, value)}} of every non-empty cell of a flat ODS file."""
    hasil = {}
    for tabel in ET.parse(jalur).getroot().iter(q("table", "table")):
        sel, b = {}, 0
        for baris in tabel.iter(q("table", "table-row")):
            ulang_b = int(baris.get(q("table", "number-rows-repeated"), "1"))
            k = 0
            for c in baris:
                ulang_k = int(c.get(q("table", "number-columns-repeated"), "1"))
                jenis = c.get(q("office", "value-type"))
                if jenis in ("float", "percentage", "currency"):
                    nilai = ("angka", c.get(q("office", "value")))
                elif jenis == "string":
                    nilai = ("teks", c.get(q("office", "string-value")) or
                             "\n".join("".join(p.itertext()) for p in c.findall(q("text", "p"))))
                elif jenis == "boolean":
                    nilai = ("angka", "1" if c.get(q("office", "boolean-value")) == "true" else "0")
                else:
                    nilai = None
                if nilai is not None and ulang_b * ulang_k <= 1000:
                    for i in range(ulang_b):
                        for j in range(ulang_k):
                            sel[(b + i, k + j)] = nilai
                k += ulang_k
            b += ulang_b
        hasil[tabel.get(q("table", "name"))] = sel
    return hasil


def beda(tersimpan, hitung_ulang):
    salah = []
    for lembar, sel in tersimpan.items():
        ulang = hitung_ulang.get(lembar, {})
        for (b, k), (jenis, cache) in sorted(sel.items()):
            ref = "%s!R%dC%d" % (lembar, b + 1, k + 1)
            baru = ulang.get((b, k), ("teks", ""))
            if jenis == "angka":
                try:
                    a, x = float(cache), float(baru[1]) if baru[0] == "angka" else None
                except (TypeError, ValueError):
                    x = None
                if x is None or abs(a - x) > TOLERANSI * max(1.0, abs(a)):
                    salah.append("%s: cache %s, dihitung ulang %s" % (ref, cache, baru[1]))
            elif baru[1] != cache:
                salah.append("%s: cache %r, dihitung ulang %r" % (ref, cache, baru[1]))
    return salah


def buat_kontrol(sumber, tujuan):
    """A copy with the first non-text cached result raised by 1; None when there is none."""
    with zipfile.ZipFile(sumber) as zin:
        bagian = {n: zin.read(n) for n in zin.namelist()}
    for nama, isi in bagian.items():
        if not nama.startswith("xl/worksheets/"):
            continue
        teks = isi.decode()
        m = re.search(r'(<c r="[A-Z]+[0-9]+"(?: s="[0-9]+")?><f>[^<]*</f><v>)([^<]*)(</v>)', teks)
        if m:
            teks = teks[:m.start(2)] + repr(float(m.group(2)) + 1) + teks[m.end(2):]
            bagian[nama] = teks.encode()
            with zipfile.ZipFile(tujuan, "w", zipfile.ZIP_DEFLATED) as zout:
                for n, isi_n in bagian.items():
                    zout.writestr(n, isi_n)
            return tujuan
    return None


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    with tempfile.TemporaryDirectory(prefix="poltevra-buku-") as tmp:
        keluar = os.path.join(tmp, "buku")
        env = dict(os.environ, POLTEVRA_BUKU_KELUAR=keluar)
        r = subprocess.run([sys.argv[1], "--gtest_filter=" + SARING_UJI], env=env, capture_output=True, text=True)
        if r.returncode != 0:
            print(r.stdout[-4000:], r.stderr[-2000:])
            print("GAGAL: uji penulis buku kerja tidak lulus")
            return 1
        buku = sorted(os.path.join(keluar, n) for n in os.listdir(keluar) if n.endswith(".xlsx"))
        if not buku:
            print("GAGAL: uji tidak menulis buku kerja apa pun")
            return 1
        salah = []
        for b in buku:
            salah += ["%s: %s" % (os.path.basename(b), s)
                      for s in periksa_paket(b) + periksa_rujukan(b) + periksa_grafik(b)]
        print("paket OOXML dan rujukan rumus diperiksa: %d buku kerja" % len(buku))
        ubahan = {}
        for b in buku:
            j = os.path.splitext(b)[0] + ".ubah.json"
            if os.path.exists(j):
                with open(j) as f:
                    u = json.load(f)
                salin = buat_ubahan(b, u, os.path.join(tmp, os.path.basename(os.path.splitext(b)[0]) + "_diubah.xlsx"))
                if salin is None:
                    salah.append("%s: sel %s bukan angka yang diketik atau isian kosong"
                                 % (os.path.basename(b), u.get("sel", sorted(u.get("isian", {})))))
                else:
                    ubahan[salin] = u["harapan"]

        soffice = shutil.which("soffice") or shutil.which("libreoffice")
        if not soffice:
            for s in salah:
                print("SALAH", s)
            if salah:
                return 1
            print("LEWATI: LibreOffice (soffice) tidak terpasang; jalankan alat/siapkan untuk memasang libreoffice-calc")
            return 77
        kontrol = buat_kontrol(buku[0], os.path.join(tmp, "kontrol_cache_salah.xlsx"))
        ods = os.path.join(tmp, "ods")
        masuk = buku + ([kontrol] if kontrol else []) + sorted(ubahan)
        r, _ = ke_fods(soffice, masuk, ods, tmp)
        n_rumus = n_grafik_total = 0
        for b in masuk:
            hasil = os.path.join(ods, os.path.splitext(os.path.basename(b))[0] + ".fods")
            if not os.path.exists(hasil):
                salah.append("%s: LibreOffice tidak menghasilkan %s (%s)" % (os.path.basename(b), hasil, r.stderr.strip()))
                continue
            if b in ubahan:
                salah += ["%s: %s" % (os.path.basename(b), s) for s in beda_harapan(ubahan[b], nilai_ods(hasil))]
                continue
            with zipfile.ZipFile(b) as z:
                n_grafik = len(grafik_buku(z))
            if n_grafik:
                dimuat, kedua = grafik_dimuat(hasil)
                if dimuat != n_grafik or kedua != n_grafik:
                    salah.append("%s: LibreOffice memuat %d dari %d grafik, %d dengan sumbu kedua"
                                 % (os.path.basename(b), dimuat, n_grafik, kedua))
                n_grafik_total += n_grafik
            tersimpan = rumus_tersimpan(b)
            d = beda(tersimpan, nilai_ods(hasil))
            if b == kontrol:
                if len(d) != 1:
                    salah.append("kontrol: cache yang diubah tidak terdeteksi tepat satu kali (%d beda); "
                                 "LibreOffice tidak menghitung ulang?" % len(d))
                continue
            n_rumus += sum(len(s) for s in tersimpan.values())
            salah += ["%s: %s" % (os.path.basename(b), s) for s in d]
        for s in salah:
            print("SALAH", s)
        print("rumus dibandingkan dengan hasil hitung ulang LibreOffice: %d" % n_rumus)
        print("grafik dimuat LibreOffice dengan sumbu kedua: %d" % n_grafik_total)
        print("buku kerja dengan harga diubah, dibandingkan dengan mesin: %d" % len(ubahan))
        return 1 if salah else 0


if __name__ == "__main__":
    sys.exit(main())
