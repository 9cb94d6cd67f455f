#!/usr/bin/env python3
"""Writes IFC4 STEP models with known dimensions, so every element volume is
known by hand.

  buat_ifc.py kasus FOLDER      the test models and harapan.json (expected volumes)
  buat_ifc.py besar BERKAS [MB] a large building model for the benchmark (default ~50 MB)

Dimensions follow common Indonesian practice: 15 cm half-brick walls, 12 cm
floor slabs, 150 x 150 cm pad footings, a 7 m two-lane road with a class A
aggregate base, a stone-masonry lined channel and a small weir.
"""
import json
import math
import os
import sys

ALFABET = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz_$"


def angka(x):
    if isinstance(x, int):
        return f"{x}."
    s = repr(float(x))
    if "e" in s or "E" in s:
        m, e = s.lower().split("e")
        if "." not in m:
            m += "."
        return f"{m}E{int(e)}"
    return s if "." in s else s + "."


class Model:
    """Numbers instances in order; every helper returns the instance number."""

    def __init__(self, satuan_mm=False):
        self.baris = []
        self.n = 0
        self.gid = 0
        self.harapan = {}
        self.satuan_mm = satuan_mm
        self.k = 1000.0 if satuan_mm else 1.0  # model units per metre
        self._kepala()

    def tambah(self, teks):
        self.n += 1
        self.baris.append(f"#{self.n}={teks};")
        return self.n

    def guid(self):
        self.gid += 1
        v = self.gid * 2654435761 % (64 ** 21) + 64 ** 21  # 22 characters
        s = ""
        while v:
            s = ALFABET[v % 64] + s
            v //= 64
        return s[-22:].rjust(22, "0")

    def L(self, x):
        """A length in metres written in model units."""
        return x * self.k

    def titik(self, *p):
        return self.tambah(f"IFCCARTESIANPOINT(({','.join(angka(self.L(c)) for c in p)}))")

    def arah(self, *d):
        return self.tambah(f"IFCDIRECTION(({','.join(angka(c) for c in d)}))")

    def sumbu3(self, asal=(0, 0, 0), z=None, x=None):
        a = self.titik(*asal)
        zz = f"#{self.arah(*z)}" if z else "$"
        xx = f"#{self.arah(*x)}" if x else "$"
        return self.tambah(f"IFCAXIS2PLACEMENT3D(#{a},{zz},{xx})")

    def sumbu2(self, asal=(0, 0)):
        return self.tambah(f"IFCAXIS2PLACEMENT2D(#{self.titik(*asal)},$)")

    def tempat(self, induk, asal=(0, 0, 0), z=None, x=None):
        rel = f"#{induk}" if induk else "$"
        return self.tambah(f"IFCLOCALPLACEMENT({rel},#{self.sumbu3(asal, z, x)})")

    def _kepala(self):
        t = self.tambah
        if self.satuan_mm:
            u_panjang = t("IFCSIUNIT(*,.LENGTHUNIT.,.MILLI.,.METRE.)")
        else:
            u_panjang = t("IFCSIUNIT(*,.LENGTHUNIT.,$,.METRE.)")
        u_luas = t("IFCSIUNIT(*,.AREAUNIT.,$,.SQUARE_METRE.)")
        u_isi = t("IFCSIUNIT(*,.VOLUMEUNIT.,$,.CUBIC_METRE.)")
        u_rad = t("IFCSIUNIT(*,.PLANEANGLEUNIT.,$,.RADIAN.)")
        ua = t(f"IFCUNITASSIGNMENT((#{u_panjang},#{u_luas},#{u_isi},#{u_rad}))")
        wcs = self.sumbu3()
        self.ctx = t(f"IFCGEOMETRICREPRESENTATIONCONTEXT($,'Model',3,1.E-05,#{wcs},$)")
        self.badan = t(f"IFCGEOMETRICREPRESENTATIONSUBCONTEXT('Body','Model',*,*,*,*,#{self.ctx},$,.MODEL_VIEW.,$)")
        proyek = t(f"IFCPROJECT('{self.guid()}',$,'Gedung Kantor Dinas PUPR',$,$,$,$,(#{self.ctx}),#{ua})")
        tp_site = self.tempat(None)
        site = t(f"IFCSITE('{self.guid()}',$,'Lokasi',$,$,#{tp_site},$,$,.ELEMENT.,$,$,$,$,$)")
        tp_bang = self.tempat(tp_site)
        bang = t(f"IFCBUILDING('{self.guid()}',$,'Gedung',$,$,#{tp_bang},$,$,.ELEMENT.,$,$,$)")
        self.tp_lantai = self.tempat(tp_bang)
        self.lantai = t(f"IFCBUILDINGSTOREY('{self.guid()}',$,'Lantai 1',$,$,#{self.tp_lantai},$,$,.ELEMENT.,0.)")
        t(f"IFCRELAGGREGATES('{self.guid()}',$,$,$,#{proyek},(#{site}))")
        t(f"IFCRELAGGREGATES('{self.guid()}',$,$,$,#{site},(#{bang}))")
        t(f"IFCRELAGGREGATES('{self.guid()}',$,$,$,#{bang},(#{self.lantai}))")
        self.bangunan = bang
        self.tp_bangunan = tp_bang
        self.isi_lantai = []
        self.lantai_lain = []  # (storey, its elements) after the first

    def lantai_baru(self, nama, elevasi):
        """Opens another storey; the elements made after it belong to it. Returns its placement."""
        tp = self.tempat(self.tp_bangunan, (0, 0, elevasi))
        st = self.tambah(f"IFCBUILDINGSTOREY('{self.guid()}',$,'{nama}',$,$,#{tp},$,$,.ELEMENT.,{angka(self.L(elevasi))})")
        self.tambah(f"IFCRELAGGREGATES('{self.guid()}',$,$,$,#{self.bangunan},(#{st}))")
        self.lantai_lain.append((st, []))
        return tp

    # ---- shapes ----
    def persegi(self, x, y, asal=(0, 0)):
        return self.tambah(f"IFCRECTANGLEPROFILEDEF(.AREA.,$,#{self.sumbu2(asal)},{angka(self.L(x))},{angka(self.L(y))})")

    def lingkaran(self, r):
        return self.tambah(f"IFCCIRCLEPROFILEDEF(.AREA.,$,#{self.sumbu2()},{angka(self.L(r))})")

    def polyline(self, titik):
        ps = [self.titik(*p) for p in titik]
        return self.tambah(f"IFCPOLYLINE(({','.join(f'#{p}' for p in ps + ps[:1])}))")

    def profil_bebas(self, luar, lubang=()):
        o = self.polyline(luar)
        if not lubang:
            return self.tambah(f"IFCARBITRARYCLOSEDPROFILEDEF(.AREA.,$,#{o})")
        ins = [self.polyline(h) for h in lubang]
        return self.tambah(f"IFCARBITRARYPROFILEDEFWITHVOIDS(.AREA.,$,#{o},({','.join(f'#{i}' for i in ins)}))")

    def ekstrusi(self, profil, tinggi, asal=(0, 0, 0), z=None, x=None):
        pos = self.sumbu3(asal, z, x)
        d = self.arah(0, 0, 1)
        return self.tambah(f"IFCEXTRUDEDAREASOLID(#{profil},#{pos},#{d},{angka(self.L(tinggi))})")

    def rupa(self, item, jenis="SweptSolid"):
        items = item if isinstance(item, list) else [item]
        rep = self.tambah(f"IFCSHAPEREPRESENTATION(#{self.badan},'Body','{jenis}',({','.join(f'#{i}' for i in items)}))")
        return self.tambah(f"IFCPRODUCTDEFINITIONSHAPE($,$,(#{rep}))")

    def elemen(self, kelas, nama, tempat, rupa, ekor=",$,$", harapan=None, kira=False):
        n = self.tambah(f"{kelas}('{self.guid()}',$,'{nama}',$,$,#{tempat},#{rupa}{ekor})")
        (self.lantai_lain[-1][1] if self.lantai_lain else self.isi_lantai).append(n)
        if harapan is not None:
            self.harapan[str(n)] = {"nama": nama, "V": harapan, "kira": kira}
        return n

    def bukaan(self, elemen, tempat_elemen, profil, tinggi, asal):
        tp = self.tempat(tempat_elemen, asal)
        o = self.tambah(f"IFCOPENINGELEMENT('{self.guid()}',$,'Bukaan',$,$,#{tp},#{self.rupa(self.ekstrusi(profil, tinggi))},$,.OPENING.)")
        self.tambah(f"IFCRELVOIDSELEMENT('{self.guid()}',$,$,$,#{elemen},#{o})")

    def teks(self, nama_berkas):
        for st, isi in [(self.lantai, self.isi_lantai)] + self.lantai_lain:
            self.tambah(f"IFCRELCONTAINEDINSPATIALSTRUCTURE('{self.guid()}',$,$,$,({','.join(f'#{i}' for i in isi)}),#{st})")
        kepala = ("ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION(('ViewDefinition [DesignTransferView]'),'2;1');\n"
                  f"FILE_NAME('{nama_berkas}','2026-12-14T09:00:00',('Poltevra'),('Poltevra'),'buat_ifc.py','buat_ifc.py','');\n"
                  "FILE_SCHEMA(('IFC4'));\nENDSEC;\nDATA;\n")
        return kepala + "\n".join(self.baris) + "\nENDSEC;\nEND-ISO-10303-21;\n"


def kasus_gedung():
    m = Model()
    lt = m.tp_lantai
    # Pad footing 150 x 150 x 30 cm with a 40 x 40 x 70 cm pedestal: two extrusions in one body.
    tp = m.tempat(lt, (0, 0, -1.0))
    pad = m.ekstrusi(m.persegi(1.5, 1.5), 0.3)
    ped = m.ekstrusi(m.persegi(0.4, 0.4), 0.7, (0, 0, 0.3))
    m.elemen("IFCFOOTING", "Pondasi telapak P1", tp, m.rupa([pad, ped]), ",$,.PAD_FOOTING.", 1.5 * 1.5 * 0.3 + 0.4 * 0.4 * 0.7)
    # Half-brick wall 6.00 x 0.15 x 3.00 m with a door 0.90 x 2.10 and a window 1.50 x 1.20 (sill 0.90).
    tp = m.tempat(lt, (2, 0, 0))
    dinding = m.elemen("IFCWALL", "Dinding bata 1/2 batu", tp, m.rupa(m.ekstrusi(m.persegi(6.0, 0.15, (3.0, 0)), 3.0)),
                       ",$,.STANDARD.", 6.0 * 0.15 * 3.0 - 0.9 * 2.1 * 0.15 - 1.5 * 1.2 * 0.15)
    m.bukaan(dinding, tp, m.persegi(0.9, 0.4), 2.15, (1.0 + 0.45, 0, -0.05))
    m.bukaan(dinding, tp, m.persegi(1.5, 0.4), 1.2, (3.5 + 0.75, 0, 0.9))
    # Floor slab 5.00 x 4.00 x 0.12 m with a 0.80 x 0.80 shaft opening.
    tp = m.tempat(lt, (0, 5, 3.0))
    pelat = m.elemen("IFCSLAB", "Pelat lantai 12 cm", tp, m.rupa(m.ekstrusi(m.persegi(5.0, 4.0, (2.5, 2.0)), 0.12)),
                     ",$,.FLOOR.", 5.0 * 4.0 * 0.12 - 0.8 * 0.8 * 0.12)
    m.bukaan(pelat, tp, m.persegi(0.8, 0.8), 0.22, (3.0, 1.5, -0.05))
    # Roof slab 6.00 x 4.00 x 0.15 m whose profile carries a 1.00 x 1.50 void.
    tp = m.tempat(lt, (10, 0, 6.0))
    prof = m.profil_bebas([(0, 0), (6, 0), (6, 4), (0, 4)], [[(2, 1), (3, 1), (3, 2.5), (2, 2.5)]])
    m.elemen("IFCSLAB", "Pelat atap dengan lubang", tp, m.rupa(m.ekstrusi(prof, 0.15)), ",$,.ROOF.", (24 - 1.5) * 0.15)
    # Stair flight: 10 risers of 17 cm and treads of 28 cm, 1.20 m wide, stepped solid.
    r, tr, n = 0.17, 0.28, 10
    tangga = [(0, 0)]
    for i in range(1, n + 1):
        tangga += [((i - 1) * tr, i * r), (i * tr, i * r)]
    tangga.append((n * tr, 0))
    tp = m.tempat(lt, (0, 10, 0))
    ek = m.ekstrusi(m.profil_bebas(tangga), 1.2, (0, 0, 0), (0, -1, 0), (1, 0, 0))
    m.elemen("IFCSTAIRFLIGHT", "Tangga beton", tp, m.rupa(ek), ",$,10,10,0.17,0.28,.STRAIGHT.", tr * r * n * (n + 1) / 2 * 1.2)
    # Round column, diameter 40 cm, 3.50 m high.
    tp = m.tempat(lt, (8, 8, 0))
    m.elemen("IFCCOLUMN", "Kolom bulat D40", tp, m.rupa(m.ekstrusi(m.lingkaran(0.2), 3.5)), ",$,.COLUMN.",
             math.pi * 0.04 * 3.5, kira=True)
    # Three 40 x 40 cm columns 3.50 m high sharing one representation map.
    peta_rep = m.tambah(f"IFCSHAPEREPRESENTATION(#{m.badan},'Body','SweptSolid',(#{m.ekstrusi(m.persegi(0.4, 0.4), 3.5)}))")
    peta = m.tambah(f"IFCREPRESENTATIONMAP(#{m.sumbu3()},#{peta_rep})")
    for i in range(3):
        tp = m.tempat(lt, (4.0 * i, -4, 0))
        op = m.tambah(f"IFCCARTESIANTRANSFORMATIONOPERATOR3D($,$,#{m.titik(0, 0, 0)},$,$)")
        item = m.tambah(f"IFCMAPPEDITEM(#{peta},#{op})")
        m.elemen("IFCCOLUMN", f"Kolom K1 {i + 1}", tp, m.rupa(item, "MappedRepresentation"), ",$,.COLUMN.", 0.4 * 0.4 * 3.5)
    # Beam 25 x 40 cm, 5.00 m long along X.
    tp = m.tempat(lt, (0, -4, 3.1))
    ek = m.ekstrusi(m.persegi(0.25, 0.4), 5.0, (0, 0, 0), (1, 0, 0), (0, 1, 0))
    m.elemen("IFCBEAM", "Balok B1 25/40", tp, m.rupa(ek), ",$,.BEAM.", 0.25 * 0.4 * 5.0)
    # Gable wall 4.00 x 0.20 m, 3.50 m extrusion clipped by a sloping plane from 3.00 m down to 2.00 m.
    tp = m.tempat(lt, (20, 0, 0))
    ek = m.ekstrusi(m.persegi(4.0, 0.2, (2.0, 0)), 3.5)
    nz = 1 / math.sqrt(1 + 0.25 ** 2)
    bid = m.tambah(f"IFCPLANE(#{m.sumbu3((0, 0, 3.0), (0.25 * nz, 0, nz), (nz, 0, -0.25 * nz))})")
    hs = m.tambah(f"IFCHALFSPACESOLID(#{bid},.F.)")
    klip = m.tambah(f"IFCBOOLEANCLIPPINGRESULT(.DIFFERENCE.,#{ek},#{hs})")
    m.elemen("IFCWALL", "Dinding gunungan", tp, m.rupa(klip, "Clipping"), ",$,.STANDARD.", 0.2 * (3.0 * 4 - 4 * 4 / 8))
    return m


def kasus_dua_lantai():
    """A two-storey house: columns, beams and a half-brick wall on both
    storeys, a floor slab between them, a door below and a window above."""
    m = Model()
    tinggi = 3.5
    for no in (1, 2):
        lt = m.tp_lantai if no == 1 else m.lantai_baru("Lantai 2", tinggi)
        if no == 1:
            tp = m.tempat(lt, (0, 0, -1.0))
            m.elemen("IFCFOOTING", "Pondasi telapak P1", tp, m.rupa(m.ekstrusi(m.persegi(1.2, 1.2), 0.25)), ",$,.PAD_FOOTING.", 1.2 * 1.2 * 0.25)
        # Two 30 x 30 cm columns, 3.50 m high, 4.00 m apart.
        for i in range(2):
            tp = m.tempat(lt, (4.0 * i, 0, 0))
            m.elemen("IFCCOLUMN", f"Kolom K1 lt{no}", tp, m.rupa(m.ekstrusi(m.persegi(0.3, 0.3), tinggi)), ",$,.COLUMN.", 0.3 * 0.3 * tinggi)
        # Beam 20 x 35 cm, 4.00 m long along X, its top at the storey above.
        tp = m.tempat(lt, (0, 0, tinggi - 0.35))
        ek = m.ekstrusi(m.persegi(0.2, 0.35, (0, 0.175)), 4.0, (0, 0, 0), (1, 0, 0), (0, 1, 0))
        m.elemen("IFCBEAM", f"Balok B1 20/35 lt{no}", tp, m.rupa(ek), ",$,.BEAM.", 0.2 * 0.35 * 4.0)
        # Half-brick wall 4.00 x 0.15 x 3.00 m with a door 0.90 x 2.10 (storey 1) or a window 1.20 x 1.00 (storey 2).
        tp = m.tempat(lt, (0, 3.0, 0))
        lubang = 0.9 * 2.1 if no == 1 else 1.2 * 1.0
        w = m.elemen("IFCWALL", f"Dinding bata 1/2 batu lt{no}", tp, m.rupa(m.ekstrusi(m.persegi(4.0, 0.15, (2.0, 0)), 3.0)),
                     ",$,.STANDARD.", 4.0 * 0.15 * 3.0 - lubang * 0.15)
        if no == 1:
            m.bukaan(w, tp, m.persegi(0.9, 0.4), 2.15, (1.5 + 0.45, 0, -0.05))
            m.elemen("IFCDOOR", "Pintu P1 90/210", m.tempat(lt, (1.5, 3.0, 0)), m.rupa(m.ekstrusi(m.persegi(0.9, 0.05, (0.45, 0)), 2.1)),
                     ",$,2.1,0.9,.DOOR.,.SINGLE_SWING_LEFT.,$", 0.9 * 0.05 * 2.1)
        else:
            m.bukaan(w, tp, m.persegi(1.2, 0.4), 1.0, (1.5 + 0.6, 0, 1.0))
            m.elemen("IFCWINDOW", "Jendela J1 120/100", m.tempat(lt, (1.5, 3.0, 1.0)), m.rupa(m.ekstrusi(m.persegi(1.2, 0.05, (0.6, 0)), 1.0)),
                     ",$,1.0,1.2,.WINDOW.,.SINGLE_PANEL.,$", 1.2 * 0.05 * 1.0)
        if no == 2:
            # Floor slab 4.00 x 3.00 x 0.12 m at the storey's level.
            tp = m.tempat(lt, (0, 0, -0.12))
            m.elemen("IFCSLAB", "Pelat lantai 12 cm", tp, m.rupa(m.ekstrusi(m.persegi(4.0, 3.0, (2.0, 1.5)), 0.12)), ",$,.FLOOR.", 4.0 * 3.0 * 0.12)
    return m


def prisma_segitiga(m, penampang, panjang):
    """A closed triangulated face set: a prism of a convex section (x, z) along y."""
    n = len(penampang)
    titik = [(x, 0, z) for x, z in penampang] + [(x, panjang, z) for x, z in penampang]
    daftar = m.tambah("IFCCARTESIANPOINTLIST3D((" + ",".join(
        "(" + ",".join(angka(m.L(c)) for c in p) + ")" for p in titik) + "))")
    tri = []
    for i in range(1, n - 1):  # the two caps, outward
        tri.append((1, i + 2, i + 1))
        tri.append((n + 1, n + i + 1, n + i + 2))
    for i in range(n):
        j = (i + 1) % n
        tri.append((i + 1, j + 1, n + j + 1))
        tri.append((i + 1, n + j + 1, n + i + 1))
    idx = ",".join(f"({a},{b},{c})" for a, b, c in tri)
    return m.tambah(f"IFCTRIANGULATEDFACESET(#{daftar},$,.T.,({idx}),$)")


def brep_prisma(m, penampang, panjang):
    """A faceted brep of the same kind of prism, faces as poly loops."""
    n = len(penampang)
    bawah = [m.titik(x, 0, z) for x, z in penampang]
    atas = [m.titik(x, panjang, z) for x, z in penampang]

    def muka(ids):
        loop = m.tambah(f"IFCPOLYLOOP(({','.join(f'#{i}' for i in ids)}))")
        b = m.tambah(f"IFCFACEOUTERBOUND(#{loop},.T.)")
        return m.tambah(f"IFCFACE((#{b}))")

    muka_semua = [muka(bawah), muka(list(reversed(atas)))]
    for i in range(n):
        j = (i + 1) % n
        muka_semua.append(muka([bawah[i], atas[i], atas[j], bawah[j]]))
    sh = m.tambah(f"IFCCLOSEDSHELL(({','.join(f'#{f}' for f in muka_semua)}))")
    return m.tambah(f"IFCFACETEDBREP(#{sh})")


def kasus_jalan_air():
    m = Model(satuan_mm=True)
    lt = m.tp_lantai
    # Road, 100 m: class A aggregate base 15 cm (top 7.00 m, 1:1 side slopes) and a 4 cm AC-WC course.
    tp = m.tempat(lt, (0, 0, 0))
    lpa = m.profil_bebas([(-3.65, 0), (3.65, 0), (3.5, 0.15), (-3.5, 0.15)])
    ek = m.ekstrusi(lpa, 100.0, (0, 0, 0), (0, 1, 0), (-1, 0, 0))
    m.elemen("IFCBUILDINGELEMENTPROXY", "Lapis pondasi agregat kelas A", tp, m.rupa(ek), ",$,.ELEMENT.",
             (7.3 + 7.0) / 2 * 0.15 * 100)
    ek = m.ekstrusi(m.persegi(7.0, 0.04, (0, 0.17)), 100.0, (0, 0, 0), (0, 1, 0), (-1, 0, 0))
    m.elemen("IFCBUILDINGELEMENTPROXY", "Lapis aus AC-WC", tp, m.rupa(ek), ",$,.ELEMENT.", 7.0 * 0.04 * 100)
    # Stone-masonry lined channel, 20 m: outer 1.20 x 1.00 m, inner 0.60 wide and 0.70 deep.
    tp = m.tempat(lt, (20, 0, 0))
    u = m.profil_bebas([(0, 0), (1.2, 0), (1.2, 1.0), (0.9, 1.0), (0.9, 0.3), (0.3, 0.3), (0.3, 1.0), (0, 1.0)])
    ek = m.ekstrusi(u, 20.0, (0, 0, 0), (0, 1, 0), (-1, 0, 0))
    m.elemen("IFCBUILDINGELEMENTPROXY", "Saluran pasangan batu", tp, m.rupa(ek), ",$,.ELEMENT.", (1.2 * 1.0 - 0.6 * 0.7) * 20.0)
    # Weir body 8 m wide: crest 0.80 m, base 3.00 m, height 1.50 m, as a triangulated face set.
    tp = m.tempat(lt, (40, 0, 0))
    fs = prisma_segitiga(m, [(0, 0), (3.0, 0), (1.6, 1.5), (0.8, 1.5)], 8.0)
    m.elemen("IFCBUILDINGELEMENTPROXY", "Tubuh bendung", tp, m.rupa(fs, "Tessellation"), ",$,.ELEMENT.", (0.8 + 3.0) / 2 * 1.5 * 8.0)
    # Retaining wall 10 m long: top 0.30 m, base 1.20 m, height 2.00 m, as a faceted brep.
    tp = m.tempat(lt, (60, 0, 0))
    br = brep_prisma(m, [(0, 0), (1.2, 0), (1.2, 2.0), (0.9, 2.0)], 10.0)
    m.elemen("IFCWALL", "Dinding penahan tanah", tp, m.rupa(br, "Brep"), ",$,.RETAININGWALL.", (0.3 + 1.2) / 2 * 2.0 * 10.0)
    return m


def tulis_kasus(folder):
    harapan = {}
    for nama, buat in (("kasus-gedung.ifc", kasus_gedung), ("kasus-jalan-air.ifc", kasus_jalan_air), ("kasus-dua-lantai.ifc", kasus_dua_lantai)):
        m = buat()
        with open(os.path.join(folder, nama), "w", newline="\n") as f:
            f.write(m.teks(nama))
        harapan[nama] = m.harapan
    with open(os.path.join(folder, "harapan.json"), "w", newline="\n") as f:
        json.dump(harapan, f, indent=1, sort_keys=True)
        f.write("\n")


def tulis_besar(berkas, mb=50):
    """A multi-storey frame in millimetres: per bay a column, two beams, a slab and a wall with a window."""
    m = Model(satuan_mm=True)
    lt = m.tp_lantai
    sasaran = mb * 1024 * 1024
    kira_per_petak = 3950  # bytes written per bay, measured
    petak = max(1, int(sasaran // kira_per_petak))
    sisi = max(1, int(math.sqrt(petak / 10)))
    bentang = 5.0
    i = 0
    total = 0.0
    while i < petak:
        lantai, sisa = divmod(i, sisi * sisi)
        gx, gy = divmod(sisa, sisi)
        z = lantai * 3.5
        x, y = gx * bentang, gy * bentang
        tp = m.tempat(lt, (x, y, z))
        m.elemen("IFCCOLUMN", f"K1 {i}", tp, m.rupa(m.ekstrusi(m.persegi(0.4, 0.4), 3.5)), ",$,.COLUMN.")
        tp = m.tempat(lt, (x, y, z + 3.1))
        m.elemen("IFCBEAM", f"B1 {i}", tp, m.rupa(m.ekstrusi(m.persegi(0.25, 0.4), bentang, (0, 0, 0), (1, 0, 0), (0, 1, 0))), ",$,.BEAM.")
        m.elemen("IFCBEAM", f"B2 {i}", tp, m.rupa(m.ekstrusi(m.persegi(0.25, 0.4), bentang, (0, 0, 0), (0, 1, 0), (0, 0, 1))), ",$,.BEAM.")
        tp = m.tempat(lt, (x, y, z + 3.38))
        m.elemen("IFCSLAB", f"S1 {i}", tp, m.rupa(m.ekstrusi(m.persegi(bentang, bentang, (bentang / 2, bentang / 2)), 0.12)), ",$,.FLOOR.")
        tp = m.tempat(lt, (x, y, z))
        w = m.elemen("IFCWALL", f"W1 {i}", tp, m.rupa(m.ekstrusi(m.persegi(bentang, 0.15, (bentang / 2, 0)), 3.1)), ",$,.STANDARD.")
        m.bukaan(w, tp, m.persegi(1.5, 0.4), 1.2, (2.5, 0, 0.9))
        total += 0.4 * 0.4 * 3.5 + 2 * 0.25 * 0.4 * bentang + bentang * bentang * 0.12 + bentang * 0.15 * 3.1 - 1.5 * 1.2 * 0.15
        i += 1
    teks = m.teks(os.path.basename(berkas))
    with open(berkas, "w", newline="\n") as f:
        f.write(teks)
    print(f"{berkas}: {len(teks) / 1048576:.1f} MB, {petak} petak, {5 * petak} elemen, volume {total:.3f} m3")


if __name__ == "__main__":
    if len(sys.argv) >= 3 and sys.argv[1] == "kasus":
        tulis_kasus(sys.argv[2])
    elif len(sys.argv) >= 3 and sys.argv[1] == "besar":
        tulis_besar(sys.argv[2], float(sys.argv[3]) if len(sys.argv) > 3 else 50)
    else:
        print(__doc__)
        sys.exit(2)
