"""Printed row numbers of an analysis table: a section whose numbers run past
the lines read lost a line in the transcription, unless the page numbers its
rows so. Every such table read from one transcription is judged here by hand,
against its title, its siblings and its printed lines; a table judged to have
lost a line stays out, one whose skip is the page's own is served and its
note says why. A skipping table not judged here stops the build."""

import re
import sys

from sda_baca import HALAMAN_CETAK, JENIS, SURAT

NAMA_BAGIAN = {"A": "tenaga kerja", "B": "bahan", "C": "peralatan"}
MASUK, KELUAR = "masuk", "tidak masuk"
NOMOR_BARIS = "nomor baris {bagian} tercetak {nomor} ({n} baris terbaca)"
CATATAN_MASUK = "; " + NOMOR_BARIS + ": {alasan}"
ALASAN_KELUAR = (NOMOR_BARIS + ": {alasan}; analisa tidak dimuat agar tidak dihargai tanpa barisnya ({surat}, hlm. {hlm})")


def _semua(kode_list, keputusan, alasan):
    return {k: (keputusan, alasan) for k in kode_list}


def _deret(awal, akhir_list):
    return [awal + a for a in akhir_list]


PIPA_BAJA = _deret("A.3.08.3.2.i.", "123456789") + _deret("A.3.08.3.2.j.", "123456")
LIFT = ["A.3.09.3b.2", "A.3.09.3b.3", "A.3.09.3b.1.a", "A.3.09.3b.1.b", "A.3.09.3b.2.a", "A.3.09.3b.2.b",
        "A.3.09.3b.3.a", "A.3.09.3b.3.b"]
BATA_MERAH = ["A.3.11.2a.1.a", "A.3.11.2a.1.f", "A.3.11.2a.2.a", "A.3.11.2a.3.a", "A.3.11.2a.4.a", "A.3.11.2b.1.a",
              "A.3.11.2b.2.a", "A.3.11.2b.3.a"]
MENYATU = "tercetak menyatu dengan baris {lain} tanpa kode dan koefisien"

PUTUSAN = {
    # The page's own numbering: the lines are all there.
    "A.3.09.3a.1.a": (MASUK, "penomoran halaman; tabel saudaranya A.3.09.3a.1.b dan A.3.09.3a.1.c (hlm. 1742) mencetak "
                             "dua baris tenaga yang sama (Pekerja 2,5453 OJ, Mandor 0,2545 OJ) bernomor 1 dan 2"),
    **_semua(LIFT, MASUK, "penomoran halaman; kedelapan tabel lift A.3.09.3b (hlm. 1762–1765) mencetak tenaga bernomor 1 "
                          "(Pekerja) dan 4 (Mandor) saja, mandor tepat 0,1 × pekerja, seperti tabel tower crane A.3.09.3a "
                          "yang hanya memuat pekerja dan mandor"),
    **_semua(PIPA_BAJA, MASUK, "penomoran halaman; kelima belas tabel pipa baja DN 1800 dan DN 2000 (A.3.08.3.2.i.1–j.6, "
                               "hlm. 1261–1275) mencetak peralatan bernomor 1, 2, 4, 5 dengan cara yang sama, sedangkan "
                               "tenaga 1–5 dan bahan 1–3 terbaca utuh"),
    **_semua(["A.3.09.4b.1", "A.3.09.4b.2", "A.3.09.4c.1", "A.3.09.4c.2"], MASUK,
             "penomoran halaman; keenam tabel terobos sumbatan A.3.09.4 (hlm. 1783–1788) mencetak tenaga bernomor 1 "
             "(Pekerja), 3 (Tukang batu), 4 (Mandor) dengan cara yang sama, dengan jumlah harga tiap baris; bahan dan "
             "peralatannya bernomor utuh"),
    # Not a skip: a number of a cut name read as a row number.
    **_semua(["A.3.02.1a", "A.3.02.1b"], MASUK,
             "bukan lompatan: angka 6 adalah bagian uraian dump truck (\"6 m3;130 HP\"), baris peralatannya tidak bernomor "
             "di transkripsi"),
    **_semua(["A.3.07.4b.6.b", "A.3.07.4b.7.d"], MASUK,
             "bukan lompatan: angka 20 adalah bagian uraian alat (\"20 Ton, mesin 215 HP\"), baris peralatannya tidak "
             "bernomor di transkripsi"),
    "A.3.07.6.a": (MASUK, "bukan lompatan: angka 5 adalah bagian uraian alat (\"5 Ton (tanpa …\"), baris peralatannya "
                          "tidak bernomor di transkripsi"),
    # A line lost from the transcription.
    **_semua(["A.1.02.4b.1.c.1", "A.1.02.4b.1.c.4"], KELUAR,
             "baris bahan 2 tidak ada; judul \"Bronjong Wiremesh M6\" tanpa baris wiremesh"),
    **_semua(["A.1.02.4b.2.a", "A.1.02.4b.2.d"], KELUAR,
             "baris bahan 2 tidak ada; judul \"Bronjong Kawat pabrikasi\" tanpa baris bronjong"),
    "A.1.02.5c.1": (KELUAR, "baris bahan 2 \"Pasangan bata merah mortar Tipe S\" (A.3.11.1a.S) " + MENYATU.format(lain=3)),
    **_semua(["A.1.03.2k.7.a", "A.1.03.2k.7.b", "A.1.03.2k.7.c"], KELUAR,
             "baris bahan 1 tidak ada; judul \"Pengadaan dan Pemasangan Precast Terowongan Segmen\" hanya berbahan PC, "
             "tanpa segmen precast"),
    "A.1.03.2l.1": (KELUAR, "baris bahan 1 \"Multiplex 12 atau 18 mm\" " + MENYATU.format(lain=2)),
    "A.1.03.2l.2": (KELUAR, "baris bahan 3 \"Kawat Kasa atau Kawat Kotak\" (wiremesh judul) " + MENYATU.format(lain=4)),
    **_semua(_deret("A.2.05.1b.", "123456"), KELUAR,
             "baris bahan 1 \"Sepatu pancang\" " + MENYATU.format(lain=2)),
    **_semua(_deret("A.2.05.1g.", "123"), KELUAR,
             "baris peralatan 1 \"Clamp / Catok\" (G.09.c/G.09.g) " + MENYATU.format(lain=2)
             + "; baris 2 dan 3 terbaca sebagai To.33.a yang sama"),
    **_semua(["A.2.05.2c.5", "A.2.05.2d.5"], KELUAR,
             "baris bahan 1 \"Tulangan Bored Pile\" " + MENYATU.format(lain=2) + "; judul \"Penulangan dan pengecoran\""),
    **_semua(_deret("A.1.06.1c.", "123456"), KELUAR,
             "baris bahan 1–3 tidak ada, hanya \"4 Stempet\", seperti A.1.06.1b.4–6 yang juga tidak dimuat"),
    **_semua(["A.1.08.1a", "A.1.08.1b"], KELUAR,
             "baris bahan 1 (\"… (t=0,05) panjang 1,8 m’ dan lebar\") " + MENYATU.format(lain=2)),
    "A.1.08.5a.4": (KELUAR, "baris bahan 3 tidak ada; judul \"Balok Kayu Kelas I\" tanpa baris kayu"),
    "A.2.08.5b.2": (KELUAR, "baris bahan 3 tidak ada; judul \"Papan atau Balok Kayu\" tanpa baris kayu"),
    "A.3.01.1i.1": (KELUAR, "baris peralatan 1 (\"… ponton (2 set)\") " + MENYATU.format(lain=2)),
    "A.3.01.2c.7": (KELUAR, "baris peralatan 1 (\"… stockyard\") " + MENYATU.format(lain=2)),
    "A.3.01.2e.7": (KELUAR, "baris peralatan 2 \"Excavator Longarm + Ponton\" (E.36.c) " + MENYATU.format(lain=3)),
    "A.3.02.1i": (KELUAR, "baris peralatan 1 (\"… (menghampar)\") " + MENYATU.format(lain=2)),
    **_semua(["A.3.04.2a", "A.3.04.2b"], KELUAR,
             "angka 3 dan 10 pada peralatan adalah bagian uraian, tetapi judul \"Pembuatan s.d. Pengecoran 1 m3 campuran "
             "beton … di Batching Plant\" tanpa satu pun baris bahan, sedangkan A.3.04.2c (hlm. 680) mencetak bahan "
             "bernomor sampai 3"),
    "A.3.04.2c": (KELUAR, "baris bahan 1–2 tidak ada (\"Fly ash (Kemasan 20 kg)\" " + MENYATU.format(lain=3)
                          + "); judul \"Pembuatan s.d. Pengecoran 1 m3 campuran beton\" tanpa semen dan agregat"),
    **_semua(["A.3.04.3b", "A.3.04.3c"], KELUAR, "baris bahan 1 (\"Bahan Admixture\") " + MENYATU.format(lain=2)),
    "A.3.05.5a": (KELUAR, "baris peralatan 1–2 tidak ada (\"Pancang Crawler Crane Service\" " + MENYATU.format(lain=3) + ")"),
    "A.3.06.3b": (KELUAR, "baris tenaga 2 tidak ada; judul \"Penulangan dan Pengecoran\" tanpa satu pun baris bahan"),
    **_semua(["A.3.07.1o", "A.3.07.1p"], KELUAR,
             "baris peralatan 1–2 (\"… feet + Tugboat\") " + MENYATU.format(lain="3 dan 4")),
    "A.3.07.2b.20": (KELUAR, "baris peralatan 1 dan 3 (\"… feet + Tugboat\") " + MENYATU.format(lain="2 dan 4")),
    "A.3.08.3.2.l.6": (KELUAR, "baris peralatan 1 Mobile Crane (T.13.a) " + MENYATU.format(lain=2)),
    **_semua(["A.3.09.2b.5.a", "A.3.09.2b.5.b", "A.3.09.2b.6.a", "A.3.09.2b.6.b"], KELUAR,
             "baris bahan box culvert (uraian terpotong \"… Ton\") tercetak tanpa kode dan koefisien; judul \"Pasangan 1 m' "
             "Box Culvert …\" tanpa baris box culvert"),
    **_semua(["A.3.09.4a.1", "A.3.09.4a.2"], KELUAR,
             "baris peralatan 1 \"Jet Cleaner ∅ 4\\\"\" (E.21.e) " + MENYATU.format(lain=2)),
    **_semua(["A.3.10.1.a", "A.3.10.1.b", "A.3.10.1.c"], KELUAR, "baris peralatan 1 tidak ada"),
    **_semua(BATA_MERAH, KELUAR, "baris bahan 1 tidak ada; judul \"Pas. Bata Merah\" tanpa baris bata merah"),
}


def nomor_tercetak(r, jenis):
    """(printed row numbers, lines) of one section of a table."""
    nomor, n = [], 0
    for k in r["c"]:
        if JENIS.get(k[0]) != jenis:
            continue
        n += 1
        t = k[5].split("⏎")[-1].split()
        if t and re.fullmatch(r"\d+\**", t[0]):
            nomor.append(int(t[0].rstrip("*")))
    return nomor, n


def nomor_melompat(r, jenis):
    """Whether the printed row numbers of one section of a table run past its
    lines ("2 Pasir pasang" with no line 1): a line fell out of the transcription."""
    nomor, n = nomor_tercetak(r, jenis)
    return bool(nomor) and max(nomor) > n


def putusan_nomor(kode, r, dipakai):
    """(decision, text) for a table read from one transcription whose row
    numbers skip, or None: the note to add where it is served, the reason
    where it stays out. The judged code is added to `dipakai`."""
    melompat = [j for j in "ABC" if nomor_melompat(r, j)]
    if not melompat:
        return None
    if kode not in PUTUSAN:
        sys.exit(f"{kode}: nomor baris tercetak melompat tanpa putusan di PUTUSAN (sda_nomor_baris.py)")
    dipakai.add(kode)
    keputusan, alasan = PUTUSAN[kode]
    bagian = ", ".join(NAMA_BAGIAN[j] for j in melompat)
    nomor = "; ".join(", ".join(map(str, nomor_tercetak(r, j)[0])) for j in melompat)
    n = "; ".join(str(nomor_tercetak(r, j)[1]) for j in melompat)
    isi = dict(bagian=bagian, nomor=nomor, n=n, alasan=alasan)
    if keputusan == MASUK:
        return MASUK, CATATAN_MASUK.format(**isi)
    return KELUAR, ALASAN_KELUAR.format(**isi, surat=SURAT, hlm=r["page"] + HALAMAN_CETAK)


def periksa_putusan(dipakai):
    """Every judgement names a table the build met."""
    basi = sorted(set(PUTUSAN) - dipakai)
    if basi:
        sys.exit("PUTUSAN (sda_nomor_baris.py) menyebut tabel yang tidak lagi melompat nomornya: " + ", ".join(basi))
