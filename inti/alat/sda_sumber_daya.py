"""Resolving a printed line to a resource of the water library: printed names
kept, corrected or split off, and the resource list (Sd)."""

import collections
import re
import sys

from sda_baca import (
    AWALAN_KODE_KITA, BEDA_SATUAN_HARGA, BEDA_VARIAN, daya_lain, FAKTOR, huruf_awal, jenis_kode, kata_awal,
    kata_bersama, kata_kunci, kunci_nama, kunci_varian, median, nama_bersih, nama_bertentangan, NAMA_TAK_TERCETAK,
    nama_utuh, PANJANG_POTONGAN, rapat_nama, rapikan_nama, satuan, satuan_cetak, TOLERANSI_JUMLAH, ukuran,
    VARIAN_TANPA_NAMA)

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
# The submersible mud pumps print their size without its unit, the rest of
# the cell lost; the name says so rather than guess the unit.
POMPA_TERPOTONG = "Pompa lumpur submersible {ukuran} (nama tercetak terpotong sesudah \"{ukuran}\", Lampiran IV hlm. {hlm})"
POMPA_TANPA_SATUAN = "; satuan ukuran sesudahnya tidak ada di transkripsi"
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
    ("E.41.b", POMPA_TERPOTONG.format(ukuran="5,0", hlm=1786),
     "tercetak \"bar; 650 L/jam Pompa lumpur submersible 5,0 ** 2\" (A.3.09.4b.2, hlm. 1786); \"bar; 650 L/jam\" ujung nama "
     "jet cleaner E.21.c di atasnya, \"**\" tanda catatan kaki, \"2\" nomor baris" + POMPA_TANPA_SATUAN),
    ("E.41.c", POMPA_TERPOTONG.format(ukuran="7,5", hlm=1785),
     "tercetak \"bar; 850 L/jam Pompa lumpur submersible 7,5 ** 2\" (A.3.09.4b.1, hlm. 1785); \"bar; 850 L/jam\" ujung nama "
     "jet cleaner E.21.d di atasnya, \"**\" tanda catatan kaki, \"2\" nomor baris" + POMPA_TANPA_SATUAN),
    ("E.41.d", POMPA_TERPOTONG.format(ukuran="10", hlm=1784),
     "tercetak \"Jet Cleaner ∅ 4\"; 50 KW; 200 bar; 1.000 L/jam E.21.e Pompa lumpur submersible 10 ** 2\" (A.3.09.4a.2, "
     "hlm. 1784); jet cleaner E.21.e baris di atasnya, \"**\" tanda catatan kaki, \"2\" nomor baris" + POMPA_TANPA_SATUAN),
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
                         ("M.136", "Pipa Baja Las Spiral", "Pipa Baja Las Spiral (Ext. 3LPE", "A.3.08.2r", 1180),
                         ("To.05.d#baut6mm", "Bor baut", "Bor baut ∅ 6 mm s.d", "A.2.08.6m", 1634)]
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
