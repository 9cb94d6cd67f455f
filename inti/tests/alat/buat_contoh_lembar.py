#!/usr/bin/env python3
"""Membuat buku kerja contoh untuk uji pembaca lembar kerja.

Menulis contoh.xlsx sendiri (zip + XML), lalu bila diminta dengan --ubah
mengubahnya ke .xls dan .ods dengan LibreOffice headless. Hasilnya di-commit
ke inti/tests/data/lembar/; CI tidak memerlukan LibreOffice.

    python3 inti/tests/alat/buat_contoh_lembar.py [--ubah]
"""
import os
import shutil
import subprocess
import sys
import tempfile
import zipfile
from xml.sax.saxutils import escape

FOLDER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "lembar")

NS = 'xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" ' \
     'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"'

# Cell formats: 0 umum, 1 tanggal-jam, 2 tanggal, 3 ribuan dua desimal.
GAYA = f"""<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<styleSheet {NS}>
<numFmts count="2"><numFmt numFmtId="164" formatCode="yyyy\\-mm\\-dd\\ hh:mm"/><numFmt numFmtId="165" formatCode="dd/mm/yyyy"/></numFmts>
<fonts count="1"><font><sz val="11"/><name val="Calibri"/></font></fonts>
<fills count="2"><fill><patternFill patternType="none"/></fill><fill><patternFill patternType="gray125"/></fill></fills>
<borders count="1"><border><left/><right/><top/><bottom/><diagonal/></border></borders>
<cellStyleXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/></cellStyleXfs>
<cellXfs count="4"><xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"/><xf numFmtId="164" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/><xf numFmtId="165" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/><xf numFmtId="4" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/></cellXfs>
<cellStyles count="1"><cellStyle name="Normal" xfId="0" builtinId="0"/></cellStyles>
</styleSheet>"""

# A bill of quantities of a small building job, as tenders hand it out.
# Each cell: (ref, kind, value[, formula][, style]).
RAB = [
    ("A1", "s", "DAFTAR KUANTITAS DAN HARGA"),
    ("A2", "s", "Pembangunan Gedung Kantor Desa Sukamaju, Kab. Bandung"),
    ("A4", "s", "No"), ("B4", "s", "Uraian Pekerjaan"), ("C4", "s", "Satuan"), ("D4", "s", "Volume"),
    ("E4", "s", "Harga Satuan (Rp)"), ("F4", "s", "Jumlah Harga (Rp)"),
    ("A5", "n", 1), ("B5", "n", 2), ("C5", "n", 3), ("D5", "n", 4), ("E5", "n", 5), ("F5", "n", 6),
    ("A6", "s", "I"), ("B6", "s", "PEKERJAAN PERSIAPAN"),
    ("A7", "n", 1), ("B7", "s", "Pembersihan lapangan dan perataan"), ("C7", "s", "m2"), ("D7", "n", 250),
    ("E7", "n", 12500, None, 3), ("F7", "n", 3125000, "D7*E7", 3),
    ("A8", "n", 2), ("B8", "s", "Pengukuran dan pemasangan bouwplank"), ("C8", "s", "m'"), ("D8", "n", 86.4),
    ("E8", "n", 45000, None, 3), ("F8", "n", 3888000, "D8*E8", 3),
    ("B9", "s", "Jumlah Harga Pekerjaan Persiapan"), ("F9", "n", 7013000, "SUM(F7:F8)", 3),
    ("A10", "s", "II"), ("B10", "s", "PEKERJAAN TANAH"),
    ("A11", "n", 1), ("B11", "s", "Galian tanah pondasi"), ("C11", "s", "m3"), ("D11", "n", 42.75),
    ("E11", "n", 95500.5, None, 3), ("F11", "n", 4082646.375, "D11*E11", 3),
    ("A12", "n", 2), ("B12", "s", "Urugan pasir bawah pondasi t = 5 cm"), ("C12", "s", "m3"), ("D12", "n", 3.2),
    ("A13", "n", 3), ("B13", "s", "Mobilisasi dan demobilisasi"), ("C13", "s", "ls"), ("D13", "s", "ls"),
    ("B14", "s", "II. TOTAL"),
]

JENIS = [
    ("A1", "s", "teks"), ("B1", "s", "\u00a0Beton K-225\u00a0"),
    ("A2", "s", "bulat"), ("B2", "n", 1500),
    ("A3", "s", "pecahan"), ("B3", "n", 2.5),
    ("A4", "s", "negatif"), ("B4", "n", -0.125),
    ("A5", "s", "boolean"), ("B5", "b", 1), ("C5", "b", 0),
    ("A6", "s", "tanggal jam"), ("B6", "n", 45292.5, None, 1),
    ("A7", "s", "tanggal"), ("B7", "n", 45292, None, 2), ("C7", "n", 45292.75, None, 2),
    ("A8", "s", "galat"), ("B8", "e", "#DIV/0!", "1/0"),
    ("A9", "s", "rumus"), ("B9", "n", 3000, "B2*2"),
    ("A10", "s", "rumus teks"), ("B10", "str", "teks!", 'A1&"!"'),
    ("A12", "s", "sesudah baris kosong"),
]

SUDUT = [("C5", "s", "a"), ("D5", "n", 1), ("C6", "s", "b"), ("D6", "n", 2)]

LEMBAR = [("RAB", RAB), ("Jenis Sel", JENIS), ("Sudut", SUDUT), ("Kosong", [])]


def baris_dari(ref):
    return int(ref.lstrip("ABCDEFGHIJKLMNOPQRSTUVWXYZ"))


def angka(v):
    return repr(float(v)) if isinstance(v, float) else str(v)


def xml_lembar(sel, sst):
    per_baris = {}
    for s in sel:
        per_baris.setdefault(baris_dari(s[0]), []).append(s)
    keluar = []
    for b in sorted(per_baris):
        isi = []
        for s in per_baris[b]:
            ref, jenis, nilai = s[0], s[1], s[2]
            rumus = s[3] if len(s) > 3 else None
            gaya = s[4] if len(s) > 4 else 0
            atr = f' r="{ref}"' + (f' s="{gaya}"' if gaya else "")
            f = f"<f>{escape(rumus)}</f>" if rumus else ""
            if jenis == "s":
                if nilai not in sst:
                    sst.append(nilai)
                isi.append(f'<c{atr} t="s"><v>{sst.index(nilai)}</v></c>')
            elif jenis == "n":
                isi.append(f"<c{atr}>{f}<v>{angka(nilai)}</v></c>")
            else:
                isi.append(f'<c{atr} t="{jenis}">{f}<v>{escape(str(nilai))}</v></c>')
        keluar.append(f'<row r="{b}">{"".join(isi)}</row>')
    return (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<worksheet {NS}>'
            f'<sheetData>{"".join(keluar)}</sheetData></worksheet>')


def tulis_xlsx(jalur):
    sst = []
    lembar = [xml_lembar(sel, sst) for _, sel in LEMBAR]
    n = len(LEMBAR)
    jenis_isi = "".join(
        f'<Override PartName="/xl/worksheets/sheet{i + 1}.xml" '
        'ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>'
        for i in range(n))
    with zipfile.ZipFile(jalur, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("[Content_Types].xml",
                   '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
                   '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
                   '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
                   '<Default Extension="xml" ContentType="application/xml"/>'
                   '<Override PartName="/xl/workbook.xml" '
                   'ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>'
                   f"{jenis_isi}"
                   '<Override PartName="/xl/sharedStrings.xml" '
                   'ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/>'
                   '<Override PartName="/xl/styles.xml" '
                   'ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/>'
                   "</Types>")
        z.writestr("_rels/.rels",
                   '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
                   '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
                   '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/'
                   'relationships/officeDocument" Target="xl/workbook.xml"/></Relationships>')
        daftar = "".join(f'<sheet name="{escape(nama)}" sheetId="{i + 1}" r:id="rId{i + 1}"/>'
                         for i, (nama, _) in enumerate(LEMBAR))
        z.writestr("xl/workbook.xml",
                   f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<workbook {NS}>'
                   f"<sheets>{daftar}</sheets></workbook>")
        rel = "".join(f'<Relationship Id="rId{i + 1}" Type="http://schemas.openxmlformats.org/officeDocument/'
                      f'2006/relationships/worksheet" Target="worksheets/sheet{i + 1}.xml"/>' for i in range(n))
        rel += (f'<Relationship Id="rId{n + 1}" Type="http://schemas.openxmlformats.org/officeDocument/2006/'
                'relationships/sharedStrings" Target="sharedStrings.xml"/>'
                f'<Relationship Id="rId{n + 2}" Type="http://schemas.openxmlformats.org/officeDocument/2006/'
                'relationships/styles" Target="styles.xml"/>')
        z.writestr("xl/_rels/workbook.xml.rels",
                   '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
                   '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
                   f"{rel}</Relationships>")
        for i, x in enumerate(lembar):
            z.writestr(f"xl/worksheets/sheet{i + 1}.xml", x)
        si = "".join(f'<si><t xml:space="preserve">{escape(t)}</t></si>' for t in sst)
        z.writestr("xl/sharedStrings.xml",
                   f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
                   f'<sst {NS} count="{len(sst)}" uniqueCount="{len(sst)}">{si}</sst>')
        z.writestr("xl/styles.xml", GAYA)


def ubah(sumber, ekstensi):
    with tempfile.TemporaryDirectory() as profil, tempfile.TemporaryDirectory() as keluar:
        subprocess.run(["soffice", f"-env:UserInstallation=file://{profil}", "--headless", "--convert-to",
                        ekstensi, "--outdir", keluar, sumber], check=True, capture_output=True)
        nama = os.path.splitext(os.path.basename(sumber))[0] + "." + ekstensi.split(":")[0]
        shutil.copy(os.path.join(keluar, nama), os.path.join(FOLDER, nama))


def main():
    os.makedirs(FOLDER, exist_ok=True)
    xlsx = os.path.join(FOLDER, "contoh.xlsx")
    tulis_xlsx(xlsx)
    if "--ubah" in sys.argv[1:]:
        ubah(xlsx, 'xls:MS Excel 97')
        ubah(xlsx, "ods")


if __name__ == "__main__":
    main()
