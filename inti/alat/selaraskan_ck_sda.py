#!/usr/bin/env python3
"""Keeps the building-works library and the "CK." analyses of the
water-resources library on one basis: for each pair below the "CK." analysis
(newer AHSP Cipta Karya lineage) is authored and the building-works row is
written from it, with its note saying so. Work the Cipta Karya part has no
traced item for is written the same way from the water-resources annex item
of the same work (PASANGAN_UMUM), its note naming that field and item.

    python3 inti/alat/selaraskan_ck_sda.py [--periksa]

A pair whose building-works row exists only has its coefficients and note
rewritten (code, description and component order stay); a missing row is
added in code order with the water-resources description, and a resource it
needs that the building-works list lacks is appended to that list. The
documents keep one analysis per line, so the diff stays readable. With
--periksa nothing is written and the exit status says whether the documents
already agree.
"""
import json
import pathlib
import re
import sys

DATA = pathlib.Path(__file__).resolve().parent.parent / "data"
CK = DATA / "pustaka-ck.json"
SDA = DATA / "pustaka-sda.json"

# building-works code -> water-resources "CK." code of the same work. A code
# missing from the building-works library is added, in division DIVISI of its
# first digit, with the water-resources description; the code is the source's
# item number unless the older SNI rows already use that number for other work.
PASANGAN = {
    "1.1.3.2": "CK.1.1.3.2",
    "1.1.3.3": "CK.1.1.3.3",
    "1.1.3.4": "CK.1.1.3.4",
    "1.1.3.5": "CK.1.1.3.5",
    "1.1.3.8": "CK.1.1.3.8",
    "1.1.3.9": "CK.1.1.3.9",
    "1.1.3.10": "CK.1.1.3.10",
    "1.1.3.11": "CK.1.1.3.11",
    "1.1.3.12": "CK.1.1.3.12",
    "1.1.3.13": "CK.1.1.3.13",
    "1.1.3.14": "CK.1.1.3.14",
    "1.2.1.1.1": "CK.1.2.1.1.1",
    "1.2.1.1.2": "CK.1.2.1.1.4",
    "1.2.1.1.3": "CK.1.2.1.1.6",
    "1.2.1.1.5": "CK.1.2.1.1.5",
    "1.2.1.1.7": "CK.1.2.1.1.7",
    "1.2.1.1.8": "CK.1.2.1.1.8",
    "1.2.1.1.9": "CK.1.2.1.1.2",
    "1.2.1.1.10": "CK.1.2.1.1.3",
    "1.2.2.1.1": "CK.1.2.2.1.1",
    "1.2.2.1.2": "CK.1.2.2.1.2",
    "1.2.2.1.3": "CK.1.2.2.1.3",
    "1.2.2.1.4": "CK.1.2.2.1.4",
    "1.3.1.1": "CK.1.3.1.1",
    "1.3.1.2": "CK.1.3.1.2",
    "1.3.1.3": "CK.1.3.2.2",
    "1.3.1.4": "CK.1.3.1.4",
    "1.3.1.5": "CK.1.3.1.3",
    "1.3.1.6": "CK.1.3.1.6",
    "1.3.1.7": "CK.1.3.1.5",
    "1.3.2.1": "CK.1.3.2.1",
    "1.3.3.3": "CK.1.3.3.3",
    "1.2.1.2.2": "CK.1.2.1.2.2",
    "1.2.1.2.3": "CK.1.2.1.2.3",
    "1.2.1.2.4": "CK.1.2.1.2.4",
    "1.2.1.2.5": "CK.1.2.1.2.1",
    "1.4.1.1": "CK.1.4.1.1",
    "1.4.1.5": "CK.1.4.1.5",
    "1.4.1.6": "CK.1.4.1.6",
    "1.4.1.7": "CK.1.4.1.7",
    "1.4.1.8": "CK.1.4.1.8",
    "1.4.1.9": "CK.1.4.1.9",
    "1.4.1.10": "CK.1.4.1.10",
    "1.4.1.11": "CK.1.4.1.11",
    "1.4.1.12": "CK.1.4.1.12",
    "1.6.1": "CK.1.6.1",
    "1.6.15": "CK.1.6.15",
    "1.6.16": "CK.1.6.16",
    "1.6.17": "CK.1.6.17",
    "1.6.18": "CK.1.6.18",
    "1.6.19": "CK.1.6.19",
    "1.6.20": "CK.1.6.9",
    "1.6.21": "CK.1.6.14",
    "1.6.22": "CK.1.6.5",
    "1.6.23": "CK.1.6.6",
    "2.2.1.1.1": "CK.2.2.1.1.1",
    "2.2.1.1.2": "CK.2.2.1.1.1",
    "2.2.1.1.3": "CK.2.2.1.1.3",
    "2.2.1.1.9": "CK.2.2.1.1.2",
    "2.2.1.1.10": "CK.2.2.1.1.4",
    "2.2.1.1.7": "CK.2.2.1.1.7",
    "2.2.1.1.8": "CK.2.2.1.1.8",
    "2.2.1.2.1": "CK.2.2.1.2.1",
    "2.2.1.2.2": "CK.2.2.1.2.2",
    "2.2.1.4.15": "CK.2.2.1.4.2",
    "2.2.1.4.16": "CK.2.2.1.4.3",
    "2.2.1.4.17": "CK.2.2.1.4.4",
    "2.2.1.4.18": "CK.2.2.1.4.5",
    "2.2.1.4.19": "CK.2.2.1.4.6",
    "2.2.1.5.9": "CK.2.2.1.5.1",
    "2.2.1.5.10": "CK.2.2.1.5.2",
    "2.2.1.5.11": "CK.2.2.1.5.3",
    "2.2.1.5.12": "CK.2.2.1.5.4",
}

# Work the Cipta Karya part of the annex has no traced item for, taken from
# the water-resources annex items of the same work (formwork and shoring,
# floor deck, rock excavation, dewatering, bored, driven and timber piles, plaster
# thicknesses and pointing the older tables lack, f'c 25 concrete): building-
# works code -> (water-resources code, description used when the row is added).
PASANGAN_UMUM = {
    "1.2.3.1.1": ("A.1.01.b1.1", "Galian 1 m3 batu sedalam > 0 s.d. 1 m secara manual"),
    "1.2.3.1.2": ("A.1.01.b1.2", "Galian 1 m3 batu sedalam > 1 s.d. 2 m secara manual"),
    "1.2.3.1.3": ("A.1.01.b1.3", "Galian 1 m3 batu sedalam > 2 s.d. 3 m secara manual"),
    "1.2.3.1.4": ("A.1.01.b1.4", "Galian 1 m3 batu sedalam > 3 m, tiap tambahan dalam 1 m, secara manual"),
    "1.2.3.2.1": ("A.2.01.b1.1", "Galian 1 m3 batu sedalam > 0 s.d. 1 m secara semi mekanis (jack hammer)"),
    "1.2.3.2.2": ("A.2.01.b1.2", "Galian 1 m3 batu sedalam > 1 s.d. 2 m secara semi mekanis (jack hammer)"),
    "1.2.3.2.3": ("A.2.01.b1.3", "Galian 1 m3 batu sedalam > 2 s.d. 3 m secara semi mekanis (jack hammer)"),
    "1.2.3.2.4": ("A.2.01.b1.4", "Galian 1 m3 batu sedalam > 3 m, tiap tambahan dalam 1 m, secara semi mekanis (jack hammer)"),
    "1.5.1": ("A.1.04.4", "Pengoperasian 1 jam pompa air (dewatering) kapasitas 5 L/detik, head suction 3 m dan discharge 10 m"),
    "1.5.2": ("A.1.04.5", "Pengoperasian 1 jam pompa air (dewatering) kapasitas 10 L/detik, head suction 3 m dan discharge 10 m"),
    "1.5.3": ("A.1.04.6", "Pengoperasian 1 jam pompa air (dewatering) kapasitas 30 L/detik, head suction 3 m dan discharge 10 m"),
    "2.2.1.3.11": ("A.1.03.2b.1", "Pemasangan 1 m2 bekisting biasa pelat lantai beton dengan multipleks 12 mm atau 18 mm (tanpa perancah)"),
    "2.2.1.3.12": ("A.1.03.2b.2", "Pemasangan 1 m2 bekisting ekspos pelat lantai beton dengan multipleks 18 mm (tanpa perancah)"),
    "2.2.1.3.13": ("A.1.03.2b.3", "Pemasangan 1 m2 bekisting biasa pelat lantai beton dengan papan 3/20 cm (tanpa perancah)"),
    "2.2.1.3.14": ("A.1.03.2b.4", "Pemasangan 1 m2 perancah bekisting pelat lantai beton dengan kaso 5/7 cm tinggi 4 m"),
    "2.2.1.3.15": ("A.1.03.2b.5", "Pemasangan 1 m2 perancah bekisting pelat lantai beton dengan dolken ø 8–10 cm tinggi 4 m"),
    "2.2.1.3.16": ("A.1.03.2b.6", "Pemasangan 1 m2 perancah bekisting pelat lantai beton dengan bambu ø 8–10 cm tinggi 4 m"),
    "2.2.1.3.17": ("A.1.03.2c.1", "Pemasangan 1 m2 pelat lantai baja bergelombang (floor deck, bondek) tipe pelat sebagai bekisting tetap (Bm 0,6 m)"),
    "2.2.1.3.18": ("A.1.03.2c.3", "Pemasangan 1 m2 pelat lantai baja bergelombang (floor deck, bondek) tipe balok sebagai bekisting tetap (Bm 1,2 m)"),
    "2.2.1.3.21": ("A.1.03.2d.1", "Pemasangan 1 m2 bekisting biasa balok beton dengan multipleks 12 mm atau 18 mm (tanpa perancah)"),
    "2.2.1.3.22": ("A.1.03.2d.2", "Pemasangan 1 m2 bekisting ekspos balok beton dengan multipleks 18 mm (tanpa perancah)"),
    "2.2.1.3.23": ("A.1.03.2d.3", "Pemasangan 1 m2 bekisting biasa balok beton dengan papan 3/20 cm (tanpa perancah)"),
    "2.2.1.3.24": ("A.1.03.2d.4", "Pemasangan 1 m2 perancah bekisting balok beton dengan kaso 5/7 cm tinggi 4 m"),
    "2.2.1.3.25": ("A.1.03.2d.5", "Pemasangan 1 m2 perancah bekisting balok beton dengan dolken ø 8 cm tinggi 4 m"),
    "2.2.1.3.26": ("A.1.03.2d.6", "Pemasangan 1 m2 perancah bekisting balok beton dengan bambu ø 8 cm tinggi 4 m"),
    "2.2.1.3.31": ("A.1.03.2e.1", "Pemasangan 1 m2 bekisting biasa kolom beton dengan multipleks 12 mm atau 18 mm (tanpa perancah)"),
    "2.2.1.3.32": ("A.1.03.2e.2", "Pemasangan 1 m2 bekisting ekspos kolom beton dengan multipleks 18 mm (tanpa perancah)"),
    "2.2.1.3.33": ("A.1.03.2e.3", "Pemasangan 1 m2 bekisting biasa kolom beton dengan papan 3/20 cm (tanpa perancah)"),
    "2.2.1.3.34": ("A.1.03.2e.4", "Pemasangan 1 m2 perancah bekisting kolom beton dengan kaso 5/7 cm tinggi 4 m"),
    "2.2.1.3.35": ("A.1.03.2e.5", "Pemasangan 1 m2 perancah bekisting kolom beton dengan dolken ø 8 cm tinggi 4 m"),
    "2.2.1.3.36": ("A.1.03.2e.6", "Pemasangan 1 m2 perancah bekisting kolom beton dengan bambu ø 8 cm tinggi 4 m"),
    "2.2.1.3.41": ("A.1.03.2f.1", "Pemasangan 1 m2 bekisting biasa dinding beton dengan multipleks 12 mm atau 18 mm (tanpa penyokong)"),
    "2.2.1.3.42": ("A.1.03.2f.2", "Pemasangan 1 m2 bekisting ekspos dinding beton dengan multipleks 18 mm (tanpa penyokong)"),
    "2.2.1.3.43": ("A.1.03.2f.3", "Pemasangan 1 m2 bekisting biasa dinding beton dengan papan 3/20 cm (tanpa penyokong)"),
    "2.2.1.3.44": ("A.1.03.2f.4", "Pemasangan 1 m2 penyokong bekisting dinding beton dengan kaso 5/7 cm tinggi 2,5 m"),
    "2.2.1.3.45": ("A.1.03.2f.5", "Pemasangan 1 m2 penyokong bekisting dinding beton dengan balok 8/12 cm tinggi 4,5 m"),
    "2.2.1.3.51": ("A.1.03.2g.1", "Pemasangan 1 m2 bekisting biasa fondasi dan sloof beton dengan multipleks 12 mm atau 18 mm"),
    "2.2.1.3.52": ("A.1.03.2g.2", "Pemasangan 1 m2 bekisting biasa fondasi dan sloof beton dengan papan 3/20 cm"),
    "2.2.1.3.53": ("A.1.03.2g.3", "Pemasangan 1 m2 perancah bekisting sloof dan fondasi beton dengan kaso 5/7 cm tinggi 2 m"),
    "2.2.1.3.61": ("A.1.03.2h.1", "Pemasangan 1 m2 pagar pengaman kaso 5/7 cm tinggi 0,8–1,0 m pada tangga, bordes dan steiger"),
    "2.2.1.3.62": ("A.1.03.2h.2", "Pemasangan 1 m2 bekisting anak tangga beton (lebar 0,6–1 m) dengan papan 3/20 cm"),
    "2.2.1.3.63": ("A.1.03.2h.3", "Pemasangan 1 m2 perancah bekisting anak tangga dengan kaso 5/7 cm tinggi 4 m"),
    "2.2.1.3.64": ("A.1.03.2h.4", "Pemasangan 1 m2 bekisting bordes tangga beton dengan papan 3/20 cm"),
    "2.2.1.3.65": ("A.1.03.2h.5", "Pemasangan 1 m2 perancah bekisting bordes tangga dengan kaso 5/7 cm tinggi 4 m"),
    "2.2.1.3.71": ("A.1.03.2i.1", "Pembongkaran 1 m2 bekisting dan perancah secara biasa, termasuk membereskan puing"),
    "2.2.1.3.72": ("A.1.03.2i.2", "Pembongkaran 1 m2 bekisting dan perancah secara hati-hati, termasuk membereskan puing"),
    "2.2.2.3.11": ("A.2.05.2a.3", "Pengeboran 1 m' lubang bored pile (strauss) ø 20 cm pada tanah berbatu"),
    "2.2.2.3.12": ("A.2.05.2a.4", "Pengeboran 1 m' lubang bored pile (strauss) ø 20 cm pada tanah keras atau cadas"),
    "2.2.2.3.13": ("A.2.05.2b.1", "Pengeboran 1 m' lubang bored pile (strauss) ø 30 cm pada tanah agak lunak, dengan casing"),
    "2.2.2.3.14": ("A.2.05.2b.3", "Pengeboran 1 m' lubang bored pile (strauss) ø 30 cm pada tanah keras, cadas atau batu lunak"),
    "2.2.2.3.15": ("A.2.05.2b.4", "Pengeboran 1 m' lubang bored pile (strauss) ø 30 cm pada tanah berbatu"),
    "2.2.2.3.16": ("A.2.05.2d.1", "Pengeboran 1 m' lubang bored pile ø 50 cm pada tanah agak lunak, dengan casing"),
    "2.2.2.3.17": ("A.2.05.2d.2", "Pengeboran 1 m' lubang bored pile ø 50 cm pada tanah sedang (biasa)"),
    "2.2.2.3.18": ("A.2.05.2d.3", "Pengeboran 1 m' lubang bored pile ø 50 cm pada tanah keras, cadas atau batu lunak"),
    "2.2.2.4.1": ("A.3.05.1b.2.b", "Pemancangan 1 m' tiang pancang beton spun pile ø 35 cm (tebal 6,5 cm) dengan diesel hammer, tidak termasuk tiang"),
    "2.2.2.4.2": ("A.3.05.1b.2.c", "Pemancangan 1 m' tiang pancang beton spun pile ø 40 cm (tebal 7,5 cm) dengan diesel hammer, tidak termasuk tiang"),
    "2.2.2.4.3": ("A.3.05.1b.2.d", "Pemancangan 1 m' tiang pancang beton spun pile ø 45 cm (tebal 8 cm) dengan diesel hammer, tidak termasuk tiang"),
    "2.2.2.4.4": ("A.3.05.1b.2.e", "Pemancangan 1 m' tiang pancang beton spun pile ø 50 cm (tebal 9 cm) dengan diesel hammer, tidak termasuk tiang"),
    "2.2.2.4.5": ("A.3.05.1b.2.f", "Pemancangan 1 m' tiang pancang beton spun pile ø 60 cm (tebal 10 cm) dengan diesel hammer, tidak termasuk tiang"),
    "2.2.2.4.6": ("A.3.05.1b.2.g", "Pemancangan 1 m' tiang pancang beton spun pile ø 80 cm (tebal 12 cm) dengan diesel hammer, tidak termasuk tiang"),
    "2.2.2.4.7": ("A.3.05.1b.2.h", "Pemancangan 1 m' tiang pancang beton spun pile ø 100 cm (tebal 14 cm) dengan diesel hammer, tidak termasuk tiang"),
    "2.2.2.4.8": ("A.3.05.1b.2.i", "Pemancangan 1 m' tiang pancang beton spun pile ø 120 cm (tebal 15 cm) dengan diesel hammer, tidak termasuk tiang"),
    "2.2.2.4.11": ("A.3.05.2c.1.a", "Pemancangan 1 m' tiang pancang baja ø 15 cm atau persegi 15 cm (tebal 6,3 mm) dengan vibratory driver, tidak termasuk tiang"),
    "2.2.2.4.12": ("A.3.05.2c.1.b", "Pemancangan 1 m' tiang pancang baja ø 20 cm atau persegi 20 cm (tebal 9 mm) dengan vibratory driver, tidak termasuk tiang"),
    "2.2.2.5.1": ("A.2.05.1a.2", "Pemancangan 1 m' cerucuk dolken, bambu atau kayu ø 8–10 cm secara manual (tripod dan bandul 0,5 ton), tidak termasuk cerucuk"),
    "2.2.2.5.2": ("A.1.05.1a.1", "Pemasangan 1 m' penjepit dolken/bambu ø 6–8 cm pada kepala cerucuk ø 8–10 cm jarak 0,25 m, 2 lilitan kawat seng"),
    "2.2.2.5.3": ("A.1.05.1a.2", "Pemasangan 1 m' penjepit dolken/bambu ø 6–8 cm pada kepala cerucuk ø 8–10 cm jarak 0,25 m, 3 lilitan kawat seng"),
    "2.2.2.5.11": ("A.2.05.1a.3", "Pemancangan 1 m' tiang pancang kayu ø 10–15 cm secara manual (tripod dan bandul 0,5 ton), tidak termasuk tiang"),
    "2.2.2.5.12": ("A.2.05.1a.4", "Pemancangan 1 m' tiang pancang kayu ø 15–18 cm secara manual (tripod dan bandul 0,5 ton), tidak termasuk tiang"),
    "2.2.2.5.13": ("A.2.05.1a.6", "Pemancangan 1 m' tiang pancang kayu ø 20–30 cm secara manual (tripod dan bandul 0,5 ton), tidak termasuk tiang"),
    "3.7.11": ("A.1.02.3b.1", "Pemasangan 1 m2 plesteran kedap air (trasram) tebal 1 cm dengan mortar 25 MPa, setara 1 PC : 1 PP"),
    "3.7.12": ("A.1.02.3b.2", "Pemasangan 1 m2 plesteran kedap air (trasram) tebal 1 cm dengan mortar tipe M (17,2 MPa), setara 1 PC : 2 PP"),
    "3.7.13": ("A.1.02.3b.3", "Pemasangan 1 m2 plesteran tebal 1 cm dengan mortar tipe S (12,5 MPa), setara 1 PC : 3 PP"),
    "3.7.14": ("A.1.02.3b.4", "Pemasangan 1 m2 plesteran tebal 1 cm dengan mortar tipe N (5,2 MPa), setara 1 PC : 4 PP"),
    "3.7.15": ("A.1.02.3b.5", "Pemasangan 1 m2 plesteran tebal 1 cm dengan mortar tipe O (2,4 MPa), setara 1 PC : 5 PP"),
    "3.7.21": ("A.1.02.3b.11", "Pemasangan 1 m2 plesteran kedap air (trasram) tebal 2 cm dengan mortar 25 MPa, setara 1 PC : 1 PP"),
    "3.7.22": ("A.1.02.3b.12", "Pemasangan 1 m2 plesteran kedap air (trasram) tebal 2 cm dengan mortar tipe M (17,2 MPa), setara 1 PC : 2 PP"),
    "3.7.23": ("A.1.02.3b.13", "Pemasangan 1 m2 plesteran tebal 2 cm dengan mortar tipe S (12,5 MPa), setara 1 PC : 3 PP"),
    "3.7.24": ("A.1.02.3b.14", "Pemasangan 1 m2 plesteran tebal 2 cm dengan mortar tipe N (5,2 MPa), setara 1 PC : 4 PP"),
    "3.7.25": ("A.1.02.3b.15", "Pemasangan 1 m2 plesteran tebal 2 cm dengan mortar tipe O (2,4 MPa), setara 1 PC : 5 PP"),
    "3.7.31": ("A.1.02.3b.16", "Pemasangan 1 m2 plesteran kedap air (trasram) tebal 2,5 cm dengan mortar 25 MPa, setara 1 PC : 1 PP"),
    "3.7.32": ("A.1.02.3b.17", "Pemasangan 1 m2 plesteran kedap air (trasram) tebal 2,5 cm dengan mortar tipe M (17,2 MPa), setara 1 PC : 2 PP"),
    "3.7.33": ("A.1.02.3b.18", "Pemasangan 1 m2 plesteran tebal 2,5 cm dengan mortar tipe S (12,5 MPa), setara 1 PC : 3 PP"),
    "3.7.34": ("A.1.02.3b.19", "Pemasangan 1 m2 plesteran tebal 2,5 cm dengan mortar tipe N (5,2 MPa), setara 1 PC : 4 PP"),
    "3.7.35": ("A.1.02.3b.20", "Pemasangan 1 m2 plesteran tebal 2,5 cm dengan mortar tipe O (2,4 MPa), setara 1 PC : 5 PP"),
    "3.7.41": ("A.1.02.3a.1", "Pembuatan 1 m2 siaran (pointing) dinding pasangan dengan mortar tipe M (17,2 MPa), setara 1 PC : 2 PP"),
    "3.7.42": ("A.1.02.3a.2", "Pembuatan 1 m2 siaran (pointing) dinding pasangan dengan mortar tipe S (12,5 MPa), setara 1 PC : 3 PP"),
    "2.2.1.4.20": ("A.1.03.1b.2", "1 m3 beton mutu sedang f'c 25 MPa, slump (100 ± 25) mm, agregat maks 19 mm secara manual"),
}

# Division of an added row, by the first digit of its code.
DIVISI = {"1": 0, "2": 1, "3": 2}

# water-resources resource code -> building-works resource code and the
# factor its coefficient is multiplied by (equipment the source counts in days
# is counted in hours here, seven working hours a day); labour codes are the
# same in both libraries.
JAM_KERJA_PER_HARI = 7
SUMBER_DAYA = {
    "M.05.e.3": ("M.7", 1),
    "M.07.2": ("M.11", 1),
    "M.08.a.3": ("M.12", 1),
    "M.04.c.3": ("M.9", 1),
    "M.23": ("M.1", 1),
    "M.05.a.3": ("M.4", 1),
    "M.04.d.3": ("M.8", 1),
    "M.02.a.3": ("M.14", 1),
    "CK.M.01": ("M.27", 1),
    "CK.M.02": ("M.27", 1),
    "M.08.b.3": ("M.185", 1),
    "CK.M.03": ("M.29", 1),
    "CK.M.04": ("M.183", 1),
    "CK.M.05": ("M.184", 1),
    "E.09.a": ("E.13", 1),
    "E.29.c": ("E.01", JAM_KERJA_PER_HARI),
    "E.19.b": ("E.14", JAM_KERJA_PER_HARI),
    "E.54.c": ("E.15", JAM_KERJA_PER_HARI),
    "CK.E.01": ("E.16", JAM_KERJA_PER_HARI),
    "CK.E.02": ("E.17", JAM_KERJA_PER_HARI),
    "M.52.c": ("M.201", 1),
    "M.52.d": ("M.202", 1),
    "M.50.d": ("M.203", 1),
    "M.41.b": ("M.204", 1),
    "M.40.b": ("M.204", 1),
    "M.150.g": ("M.205", 1),
    "M.67.a": ("M.206", 1),
    "M.77.d": ("M.23", 1),
    "M.77.c": ("M.23", 1),
    "M.141.b": ("M.22", 1),
    "M.48.d": ("M.16", 1),
    "M.41.d": ("M.18", 1),
    "M.74": ("M.33", 1),
    "M.05.b.3": ("M.6", 1),
    "M.56.b": ("M.217", 1),
    "M.91.e": ("M.218", 1),
    "M.56.d": ("M.219", 1),
    "M.91.d": ("M.220", 1),
    "M.56.f": ("M.221", 1),
    "M.91.c": ("M.222", 1),
    "M.56.g": ("M.223", 1),
    "M.91.a": ("M.224", 1),
    "M.56.a": ("M.225", 1),
    "M.91.f": ("M.226", 1),
    "To.39.d": ("E.34", JAM_KERJA_PER_HARI),
    "To.03.h": ("E.35", JAM_KERJA_PER_HARI),
    "To.03.a": ("E.36", JAM_KERJA_PER_HARI),
    "M.91.u": ("M.207", 1),
    "M.91.v": ("M.208", 1),
    "M.56.u": ("M.209", 1),
    "M.56.v": ("M.210", 1),
    "M.56.w": ("M.211", 1),
    "M.56.x": ("M.212", 1),
    "M.56.y": ("M.213", 1),
    "M.56.z": ("M.214", 1),
    "M.56.aa": ("M.215", 1),
    "M.56.ab": ("M.216", 1),
    "E.19.c": ("E.18", JAM_KERJA_PER_HARI),
    "E.39.g": ("E.19", 1),
    "E.39.i": ("E.20", 1),
    "E.39.j": ("E.21", 1),
    "G.04a+b": ("E.22", JAM_KERJA_PER_HARI),
    "G.05.a": ("E.23", JAM_KERJA_PER_HARI),
    "G.05.b": ("E.24", JAM_KERJA_PER_HARI),
    "G.05.c": ("E.25", JAM_KERJA_PER_HARI),
    "To.08.b": ("E.26", JAM_KERJA_PER_HARI),
    "To.08.d": ("E.27", JAM_KERJA_PER_HARI),
    "E.11.b": ("E.28", 1),
    "E.01.e": ("E.29", 1),
    "E.01.f": ("E.30", 1),
    "E.15.f": ("E.31", 1),
    "E.37.b": ("E.32", 1),
    "E.25.f": ("E.33", 1),
}

# Where one building-works row takes another bar grade than its source row.
SUMBER_DAYA_PASANGAN = {"2.2.1.1.2": {"CK.M.01": ("M.28", 1)}}

# Building-works resources that only the derived rows use; appended to the
# end of the list so the positions already in use stay.
SUMBER_DAYA_BARU = [
    ["E.13", "Chainsaw 20\"; 5,5 HP", "jam"],
    ["M.183", "Waterstop PVC lebar 150 mm", "m"],
    ["M.184", "Waterstop PVC lebar 200 mm", "m"],
    ["E.14", "Jack hammer drill 2,5 kW dengan genset 5 kW", "jam"],
    ["E.15", "Double drum roller 550 kg (VRR; W 0,6 m; D 0,425 m; 15 HP)", "jam"],
    ["E.16", "Cutter baja tulangan (bar cutter)", "jam"],
    ["E.17", "Bender baja tulangan (bar bender)", "jam"],
    ["M.185", "Tanah liat (lempung) non organik", "m3"],
    ["M.201", "Multipleks 12 mm atau 18 mm (1,22 x 2,44 m)", "lembar"],
    ["M.202", "Multipleks 18 mm (1,22 x 2,44 m)", "lembar"],
    ["M.203", "Kayu kaso 5/7 cm", "m3"],
    ["M.204", "Bambu ø 8–10 cm panjang 4 m", "batang"],
    ["M.205", "Tambang ijuk atau plastik", "m"],
    ["M.206", "Pelat lantai baja bergelombang galvanis (floor deck) tipe pelat", "m2"],
    ["M.207", "Sepatu tiang pancang ø 35 cm atau 35 x 35 cm", "buah"],
    ["M.208", "Sepatu tiang pancang ø 40 cm atau 40 x 40 cm", "buah"],
    ["M.209", "Alat penyambung tiang pancang beton 35 cm", "buah"],
    ["M.210", "Alat penyambung tiang pancang beton 40 cm", "buah"],
    ["M.211", "Alat penyambung tiang pancang beton 45 cm", "buah"],
    ["M.212", "Alat penyambung tiang pancang beton 50 cm", "buah"],
    ["M.213", "Alat penyambung tiang pancang beton 60 cm", "buah"],
    ["M.214", "Alat penyambung tiang pancang beton 80 cm", "buah"],
    ["M.215", "Alat penyambung tiang pancang beton 100 cm", "buah"],
    ["M.216", "Alat penyambung tiang pancang beton 120 cm", "buah"],
    ["E.18", "Jack hammer drill dengan kompresor 75 HP", "jam"],
    ["E.19", "Pompa air diesel 2 kW; Q 5 L/detik; ø keluar 2,5\"", "jam"],
    ["E.20", "Pompa air diesel 5 kW; Q 10 L/detik; ø keluar 4\"", "jam"],
    ["E.21", "Pompa air diesel 10 kW; Q 30 L/detik; ø keluar 5\"", "jam"],
    ["E.22", "Stang bor (batang bor) ø 1 1/4\"", "jam"],
    ["E.23", "Mata bor auger ø 20 cm", "jam"],
    ["E.24", "Mata bor auger ø 30 cm", "jam"],
    ["E.25", "Mata bor auger ø 50 cm", "jam"],
    ["E.26", "Casing pipa baja ø 30 cm", "jam"],
    ["E.27", "Casing pipa baja ø 50 cm", "jam"],
    ["E.28", "Crawler crane 10 ton dengan leader 14 m", "jam"],
    ["E.29", "Diesel hammer 2 ton", "jam"],
    ["E.30", "Diesel hammer 3 ton", "jam"],
    ["E.31", "Excavator standar bucket 1,2 m3; 230 HP", "jam"],
    ["E.32", "Pile vibratory driver 80 HP (listrik)", "jam"],
    ["E.33", "Mesin las listrik diesel 500 A", "jam"],
    ["M.217", "Alat penyambung dolken/bambu ø 8–10 cm", "buah"],
    ["M.218", "Sepatu pancang dolken/bambu ø 8–10 cm", "buah"],
    ["M.219", "Alat penyambung tiang kayu ø 10–15 cm", "buah"],
    ["M.220", "Sepatu pancang tiang kayu ø 10–15 cm", "buah"],
    ["M.221", "Alat penyambung tiang kayu ø 15–18 cm", "buah"],
    ["M.222", "Sepatu pancang tiang kayu ø 15–18 cm", "buah"],
    ["M.223", "Alat penyambung tiang kayu ø 20–30 cm", "buah"],
    ["M.224", "Sepatu pancang tiang kayu ø 20–30 cm", "buah"],
    ["M.225", "Dolken kayu galam ø 6–8 cm panjang 4 m", "m"],
    ["M.226", "Kawat seng", "kg"],
    ["E.34", "Tripod tinggi 5 m, beban maks 2 ton", "jam"],
    ["E.35", "Kerekan beban 1 ton dengan tali nilon 10 mm 20 m", "jam"],
    ["E.36", "Bandul pancang 0,5 ton (manual)", "jam"],
]

SATUAN = {"m'": "m"}

PENANDA = "selaras dengan "


def muat(path):
    teks = path.read_text(encoding="utf-8")
    return teks.split("\n"), json.loads(teks)


def cari_baris(baris, kode):
    awal = "[" + json.dumps(kode, ensure_ascii=False) + ","
    hits = [i for i, b in enumerate(baris) if b.startswith(awal)]
    if len(hits) != 1:
        sys.exit(f"{kode}: {len(hits)} baris")
    return hits[0]


def urai_baris(teks):
    """The analysis row of one document line and what follows it on the line."""
    isi = teks.rstrip()
    row, akhir = json.JSONDecoder().raw_decode(isi)
    return row, isi[akhir:]


def komponen_ck(kode_ck, row_sda, sd_sda, sd_ck):
    padanan = {**SUMBER_DAYA, **SUMBER_DAYA_PASANGAN.get(kode_ck, {})}
    hasil = []
    for k in row_sda[5]:
        kode = sd_sda[k[0]][0]
        kode_padanan, faktor = padanan.get(kode, (kode, 1))
        if kode_padanan not in sd_ck:
            sys.exit(f"{row_sda[0]}: sumber daya {kode} tidak ada padanannya di pustaka CK")
        hasil.append([sd_ck.index(kode_padanan), round(k[1] * faktor, 10)] + k[2:])
    return hasil


def kunci_alami(kode):
    return [int(b) if b.isdigit() else b for b in kode.split(".")]


def catatan_baru(kode_sda, catatan_sda, kode_ck_dari_sda):
    # The coefficients now come from the other row, so does its source; a twin
    # the source names is named by its code in this library.
    catatan = re.sub(r"sama dengan (CK\.[0-9.]*[0-9])",
                     lambda m: "sama dengan " + kode_ck_dari_sda.get(m.group(1), m.group(1)), catatan_sda)
    if not kode_sda.startswith("CK."):
        # A water-resources item's note names only its page; here the document
        # and the field it belongs to have to be said.
        catatan = f"AHSP bidang SDA, Lampiran IV SE 47/SE/Dk/2026 butir {kode_sda}; {catatan}"
    return f"{PENANDA}{kode_sda} pustaka SDA: {catatan}"


def tambah_sumber_daya(baris, ck):
    """Appends the missing derived-only resources after the last one."""
    ada = {r[0] for r in ck["sd"]}
    akhir = baris.index("],", baris.index('"sd":['))
    for r in SUMBER_DAYA_BARU:
        if r[0] in ada:
            continue
        baris[akhir - 1] += ","
        baris.insert(akhir, json.dumps(r, ensure_ascii=False, separators=(",", ":")))
        akhir += 1
        ck["sd"].append(r)


def sisipkan(baris, row):
    """Puts a new analysis line before the first one with a later code."""
    awal = baris.index('"ahsp":[') + 1
    kunci = kunci_alami(row[0])
    i = awal
    while i < len(baris) and baris[i].startswith("["):
        if kunci_alami(urai_baris(baris[i])[0][0]) > kunci:
            break
        i += 1
    baris.insert(i, json.dumps(row, ensure_ascii=False, separators=(",", ":")) + ",")


def main():
    periksa = "--periksa" in sys.argv[1:]
    baris_ck, ck = muat(CK)
    _, sda = muat(SDA)
    tambah_sumber_daya(baris_ck, ck)
    sd_ck = [r[0] for r in ck["sd"]]
    sd_sda = sda["sd"]
    per_kode_sda = {r[0]: r for r in sda["ahsp"]}
    ada_ck = {r[0] for r in ck["ahsp"]}
    pasangan = [(ck_, sda_, None) for ck_, sda_ in PASANGAN.items()]
    pasangan += [(ck_, sda_, uraian) for ck_, (sda_, uraian) in PASANGAN_UMUM.items()]
    kode_ck_dari_sda = {}
    for kode_ck, kode_sda, _ in pasangan:
        kode_ck_dari_sda.setdefault(kode_sda, kode_ck)
    beda = 0
    for kode_ck, kode_sda, uraian in pasangan:
        row_sda = per_kode_sda[kode_sda]
        komp = komponen_ck(kode_ck, row_sda, sd_sda, sd_ck)
        catatan = catatan_baru(kode_sda, row_sda[4], kode_ck_dari_sda)
        if kode_ck not in ada_ck:
            beda += 1
            satuan = SATUAN.get(row_sda[2], row_sda[2])
            sisipkan(baris_ck, [kode_ck, uraian or row_sda[1], satuan, DIVISI[kode_ck[0]], catatan, komp, 0, 0])
            continue
        i = cari_baris(baris_ck, kode_ck)
        row, ekor = urai_baris(baris_ck[i])
        baru = list(row)
        baru[5] = komp
        baru[4] = catatan
        if baru != row:
            beda += 1
            baris_ck[i] = json.dumps(baru, ensure_ascii=False, separators=(",", ":")) + ekor
    if periksa:
        print(f"{beda} analisa belum selaras")
        return 1 if beda else 0
    teks = "\n".join(baris_ck)
    json.loads(teks)
    CK.write_text(teks, encoding="utf-8")
    print(f"{beda} analisa ditulis ulang atau ditambahkan")
    return 0


if __name__ == "__main__":
    sys.exit(main())
