#!/usr/bin/env python3
"""Writes the manual road-works analyses (district and village roads) of the
road-works library from the manual tables of the water-resources library, so
the same work keeps one set of coefficients:

    python3 inti/alat/turunkan_bm_manual.py [--periksa]

Each road-works row below is the sum of one or more water-resources rows.
Labour counted in man-days there is counted in hours here, seven working
hours a day (the head mason is counted as a mason, as the road library has no
such class); sand and gravel weighed in kg there are measured in m3 here by
their loose unit weight. A missing row is added after the last row of its
pay-item group; an existing one has its components and note rewritten. With
--periksa nothing is written and the exit status says whether the documents
already agree.
"""
import json
import pathlib
import sys

DATA = pathlib.Path(__file__).resolve().parent.parent / "data"
BM = DATA / "pustaka-bm.json"
SDA = DATA / "pustaka-sda.json"

JAM_KERJA_PER_HARI = 7
BERAT_ISI_PASIR_BETON = 1400  # kg/m3, loose, as the manual pavement rows use
BERAT_ISI_KERIKIL = 1350

# water-resources resource code -> road-works resource code and the factor
# its coefficient is multiplied by.
SUMBER_DAYA = {
    "L.01": ("L01", JAM_KERJA_PER_HARI),
    "L.02": ("L02", JAM_KERJA_PER_HARI),
    "L.03": ("L02", JAM_KERJA_PER_HARI),
    "L.04": ("L03", JAM_KERJA_PER_HARI),
    "M.23": ("M12", 1),
    "M.05.b.3": ("M01b", 1),
    "M.04.a.3": ("M02", 1),
    "M.73.a": ("M15a", 1),
    "M.08.b.3": ("M08", 1),
    "M.05.a.3": ("M01a", 1 / BERAT_ISI_PASIR_BETON),
    "M.04.d.3": ("M03", 1 / BERAT_ISI_KERIKIL),
    "M.02.a.3": ("M170", 1),
    "M.48.d": ("M19", 1),
    "M.50.d": ("M19", 1),
    "M.52.d": ("M73", 1),
    "M.77.d": ("M18", 1),
    "M.141.b": ("MX01", 1),
}

PENANDA = "selaras dengan "
KETERANGAN = ("jalan kabupaten/desa dikerjakan manual; tenaga OH dikali 7 jam kerja efektif per hari "
              "(kepala tukang dihitung sebagai tukang); analisa susunan sendiri, bukan tabel terbitan")

# road-works code, description, unit, water-resources rows summed, extra note.
TURUNAN = [
    ("3.1.(3m)", "Galian Batu secara Manual (Jalan Kabupaten/Desa)", "m3", ["A.1.01.b1.1"],
     "kedalaman s.d. 1 m, hasil galian ditumpuk di tepi lokasi"),
    ("3.1.(7m)", "Galian Batu untuk Struktur secara Manual Kedalaman 1 – 2 m (Jalan Kabupaten/Desa)", "m3",
     ["A.1.01.b1.2"], ""),
    ("2.2.(5m)", "Siaran Mortar Tipe S (1:3) secara Manual pada Pasangan Batu Saluran", "m2", ["A.1.02.3a.2"], ""),
    ("2.2.(6m)", "Plesteran Tebal 1 cm Mortar Tipe S (1:3) secara Manual pada Pasangan Batu Saluran", "m2",
     ["A.1.02.3b.3"], ""),
    ("2.2.(7m)", "Plesteran Tebal 2 cm Mortar Tipe S (1:3) secara Manual pada Pasangan Batu Saluran", "m2",
     ["A.1.02.3b.13"], ""),
    ("2.2.(8m)", "Plesteran Kedap Air (Trasram) Tebal 1,5 cm Mortar Tipe M (1:2) secara Manual", "m2",
     ["A.1.02.3b.7"], ""),
    ("2.2.(9m)", "Acian Semen secara Manual pada Plesteran Saluran", "m2", ["A.1.02.3c"], ""),
    ("2.2.(10m)", "Pasangan Batu dengan Mortar 1:2 (Tipe M) secara Manual (Jalan Kabupaten/Desa)", "m3",
     ["A.3.11.1a.1.a"], "batu kali sebagai batu belah"),
    ("5.4.(1m)", "Stabilisasi Tanah dengan Semen secara Manual, Dicampur dan Dipadatkan Timbris (Jalan Desa)",
     "m3", ["A.1.01.c1.1", "A.2.01.c1.1"], "semen 55 kg per m3 sesuai contoh tabel; sesuaikan dengan rancangan campuran"),
    ("7.1.(10m)", "Beton fc' 10 MPa (Lantai Kerja) Diaduk dan Dicor secara Manual", "m3", ["A.1.03.1a.1"],
     "pasir beton dan kerikil dari kg ke m3 dengan berat isi 1,40 dan 1,35 t/m3"),
    ("7.1.(11m)", "Bekisting Dinding Beton dengan Papan secara Manual (Tembok Kepala, Dinding Penahan)", "m2",
     ["A.1.03.2f.3", "A.1.03.2i.1"], "termasuk bongkar; papan dan kaso digabung sebagai kayu bekisting"),
    ("7.1.(12m)", "Bekisting Dinding Beton dengan Multipleks secara Manual", "m2", ["A.1.03.2f.1", "A.1.03.2i.1"],
     "termasuk bongkar; tabel sumber multipleks 12 atau 18 mm, di sini multipleks 12 mm"),
    ("7.1.(13m)", "Perancah Kaso Penyokong Bekisting Dinding Beton Tinggi s.d. 2,5 m secara Manual", "m2",
     ["A.1.03.2f.4"], ""),
    ("7.1.(14m)", "Bekisting Pelat Beton dengan Papan secara Manual (Plat Duiker)", "m2",
     ["A.1.03.2b.3", "A.1.03.2i.1"], "termasuk bongkar; papan dan kaso digabung sebagai kayu bekisting"),
    ("7.1.(15m)", "Perancah Kaso Bekisting Pelat Beton Tinggi s.d. 4 m secara Manual", "m2", ["A.1.03.2b.4"], ""),
    ("7.1.(16m)", "Bekisting Balok Beton dengan Papan secara Manual", "m2", ["A.1.03.2d.3", "A.1.03.2i.1"],
     "termasuk bongkar; papan dan kaso digabung sebagai kayu bekisting"),
    ("7.1.(17m)", "Bekisting Kolom Beton dengan Papan secara Manual", "m2", ["A.1.03.2e.3", "A.1.03.2i.1"],
     "termasuk bongkar; papan dan kaso digabung sebagai kayu bekisting"),
    ("7.10.(2m)", "Pasangan Batu Kosong (Rip-rap) Tersusun Rapat secara Manual", "m3", ["A.1.02.4a.1.a"],
     "beda tinggi s.d. 1 m"),
    ("7.10.(2m).2", "Pasangan Batu Kosong (Rip-rap) Tidak Tersusun secara Manual", "m3", ["A.1.02.4a.2.a"],
     "beda tinggi s.d. 1 m"),
    ("7.10.(3m)", "Bronjong Kawat Galvanis Lubang 80 × 100 mm Diisi Batu secara Manual", "m3",
     ["A.1.02.4b.1.a.1"], "kawat dianyam di tempat; beda tinggi s.d. 1 m"),
    ("7.10.(3m).2", "Bronjong Kawat Galvanis Lubang 100 × 120 mm Diisi Batu secara Manual", "m3",
     ["A.1.02.4b.1.b.1"], "kawat dianyam di tempat; beda tinggi s.d. 1 m"),
    ("10.2.(1m)", "Pembabadan Rumput secara Manual pada Bahu dan Lereng (Pemeliharaan Rutin)", "m2",
     ["A.1.01.b2.1"], "medan tidak dirinci"),
]


def muat(path):
    teks = path.read_text(encoding="utf-8")
    return teks.split("\n"), json.loads(teks)


def grup(kode):
    """The pay-item group a code belongs to: "7.10.(3m).2" -> "7.10."."""
    return kode[: kode.index("(")] if "(" in kode else kode + "."


def divisi_grup(bm, kode):
    awalan = grup(kode)
    for row in bm["ahsp"]:
        if grup(row[0]) == awalan:
            return row[3]
    sys.exit(f"{kode}: tidak ada mata pembayaran {awalan} di pustaka BM")


def komponen(kode_sumber, per_kode_sda, sd_sda, kode_sd_bm):
    """Components summed over the source rows, in order of first appearance."""
    jumlah = {}
    for kode in kode_sumber:
        for k in per_kode_sda[kode][5]:
            kode_sd = sd_sda[k[0]][0]
            if kode_sd not in SUMBER_DAYA:
                sys.exit(f"{kode}: sumber daya {kode_sd} tidak ada padanannya di pustaka BM")
            kode_bm, faktor = SUMBER_DAYA[kode_sd]
            jumlah[kode_bm] = jumlah.get(kode_bm, 0) + k[1] * faktor
    return [[kode_sd_bm.index(k), round(v, 6)] for k, v in jumlah.items()]


def catatan(kode_sumber, per_kode_sda, tambahan):
    halaman = dict.fromkeys(str(per_kode_sda[k][6]) for k in kode_sumber)
    asal = f"AHSP SDA SE 47/2026 Lampiran IV hlm. {' dan '.join(halaman)}"
    teks = f"{PENANDA}{' + '.join(kode_sumber)} pustaka SDA ({asal}): {KETERANGAN}"
    return teks + (f"; {tambahan}" if tambahan else "")


def baris_teks(row):
    return json.dumps(row, ensure_ascii=False, separators=(",", ":"))


def sisipkan(baris, row):
    """After the last row of the same pay-item group, keeping the separators."""
    awalan = '["' + grup(row[0])
    posisi = [i for i, b in enumerate(baris) if b.startswith(awalan)]
    i = posisi[-1]
    if baris[i].endswith(","):
        baris.insert(i + 1, baris_teks(row) + ",")
    else:
        baris[i] += ","
        baris.insert(i + 1, baris_teks(row))


def main():
    periksa = "--periksa" in sys.argv[1:]
    baris, bm = muat(BM)
    _, sda = muat(SDA)
    per_kode_sda = {r[0]: r for r in sda["ahsp"]}
    per_kode_bm = {r[0]: r for r in bm["ahsp"]}
    kode_sd_bm = [r[0] for r in bm["sd"]]
    beda = 0
    for kode, uraian, satuan, sumber, tambahan in TURUNAN:
        for k in sumber:
            if k not in per_kode_sda:
                sys.exit(f"{kode}: {k} tidak ada di pustaka SDA")
        komp = komponen(sumber, per_kode_sda, sda["sd"], kode_sd_bm)
        baru = [kode, uraian, satuan, divisi_grup(bm, kode), catatan(sumber, per_kode_sda, tambahan), komp, 0, 0,
                sum(1 for k in komp if kode_sd_bm[k[0]].startswith("M"))]
        lama = per_kode_bm.get(kode)
        if lama == baru:
            continue
        beda += 1
        if periksa:
            continue
        if lama is None:
            sisipkan(baris, baru)
        else:
            i = next(i for i, b in enumerate(baris) if b.startswith("[" + json.dumps(kode, ensure_ascii=False) + ","))
            baris[i] = baris_teks(baru) + ("," if baris[i].endswith(",") else "")
    print(f"{beda} analisa belum selaras")
    if periksa:
        sys.exit(1 if beda else 0)
    BM.write_text("\n".join(baris), encoding="utf-8")


if __name__ == "__main__":
    main()
