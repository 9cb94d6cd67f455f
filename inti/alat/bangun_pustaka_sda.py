#!/usr/bin/env python3
"""Builds the water-resources library (pustaka-sda.json), its A.4 prices
(harga-a4.json) and the Normatif/Informatif list (lampiran-iv.json) from the
transcription of Annex IV of circular 47/SE/Dk/2026 kept in
../shared/data/ahsp-sda-2026/ (beside the repository, never copied into it),
and from our committed rows.

    python3 inti/alat/bangun_pustaka_sda.py [--keluar DIR | --periksa]

- Our rows (every analysis whose note does not say it rests on one
  transcription) were checked against the printed pages and stay as they are.
- An analysis of the annex enters when every component line is readable: the
  component's code (or, where the annex prints none, its whole name), unit
  and coefficient stand on the printed line, and where the line also prints
  price and amount, coefficient × price = amount within the rounding of the
  printed coefficient or 1 %. A trailing fragment of the neighbouring column
  ("25,", "0 5", "-", one number alone, a misprinted price and amount) is
  dropped and no price is read from it; a code printed with a comma, a
  bracket or its last letter apart ("E.11,o", "B.06.a.1)", "E.25 f") is read
  as the code, noted with its line. A table that prints prices but shows a
  price in a line's coefficient column, a unit its own price contradicts, or
  the working of an equipment coefficient among its lines stays out.
  Anything else unreadable leaves the analysis out, with its reason in the
  review file tinjauan-pustaka-sda.csv.
- Labour printed per hour (OJ) enters per day (OH) as hours ÷ 7, as our rows
  do; equipment printed per hour where the library lists it per day (or the
  other way round) likewise, and water per m3 where it is listed per litre.
  Another unit of a listed code is another resource ("<code>#<unit>"); a
  resource printed without a code takes one of ours ("SDA.<kind>.<n>").
- Another printed name under a listed code is another resource: a line that
  prints another size or another thing than the listed name ("Vibro Hammer"
  under the diesel hammer E.37) is the coded resource that name names, or
  "<code>#<key>" named as printed, priced only by what the annex prints for
  it; so is a line of our rows shown under such a name, or standing where
  its table prints one under the line's code. A printed name that
  only looks so (the row above run into it, a name for the same material) is
  listed with its reason, and any other such line stops the build.
- Every analysis note names the circular: "SE Dirjen Bina Konstruksi
  47/SE/Dk/2026 Lampiran IV, hlm. N".
- The "CK." rows belong to the building-works generator and pass through
  unchanged, line for line; resources keep their codes and positions, new
  ones are appended, and so are new divisions.
- The example price of every resource the printed lines show goes into
  harga-a4.json (one price per code and unit, the most frequent; the others
  listed under "beda"), unless the A.4 list already prices it; a resource
  still without a price is listed under "tidak_diisi" with the reason (for
  the dewatering pumps, what was read and found without a price).

- A shown name carries no table debris: a name cut at either end, with the
  row above run in or a footnote mark, is named from its printed lines and
  the title of its table, or shown as its code with the printed fragment
  quoted; two resources of one name and unit at different prices are told
  apart as the print tells them apart. Any other such name stops the build.
- Where a row of A.4 read from the run-in record prints another price for a
  resource the analysis tables price, the tables' price stays (their D is
  printed with it); its entry, the notes of the analyses that use it and the
  review file state both figures.

With --periksa nothing is written; the exit status says whether the committed
files are byte for byte what the source gives (77, skipped, when the source
folder is absent).
"""

import collections
import json
import re
import sys

from nama_tampil import awal_terpotong, periksa_nama_tampil as periksa_semua_nama, puing_tampil as puing_nama
from dokumen_data import periksa_atau_tulis
from sda_baca import (
    baca_baris, baca_sumber, baris_json, BENDERA_TOLAK, BENTUK_HARGA, bersihkan_nama, bulat, catat_perbaikan, DATA, DIVISI_BARU,
    HALAMAN_CETAK, harga_per_nama, HITUNG_ALAT, JENIS, KONVERSI, kunci_alami, LEWATI, nama_bertentangan,
    nama_di_baris, nama_sd, nama_tercetak, PENANDA_SATU, periksa_tabel, rapat_nama, RASIO_MANDOR, satuan,
    SATUAN_ANALISA_DIBACA, satuan_cetak, satuan_sesuai_harga, SUMBER, SURAT, SURAT_LAMA, TABEL_HITUNG, URUTAN_DIVISI)
from sda_sumber_daya import (
    catatan_nama_baris, catatan_nama_diperbaiki, diketahui, KODE_UNTUK_SUMBER_DAYA_LAIN, nama_tampil_milik_kode,
    NAMA_TERCETAK_BELUM_DIPISAH, NAMA_TERCETAK_DITERIMA, periksa_nama_tercetak, pisah_seperti_tabel, Sd)
from sda_harga import alasan_pompa, harga_a4, kode_dipakai
from sda_nomor_baris import KELUAR, NAMA_BAGIAN, nomor_melompat, periksa_putusan, putusan_nomor
from sda_tinjauan import catatan_beda_d, catatan_tinjauan_a4_lain, tanpa_catatan_d, teks_tinjauan, tinjau_harga

def sama_dengan_lama(komp, lama):
    return sorted(map(tuple, komp)) == sorted((k[0], k[1]) for k in lama[5])


def kurang_baris(lama, komp):
    """Whether our row lacks lines the printed table holds, and holds none it lacks."""
    kita = collections.Counter((k[0], k[1]) for k in lama[5])
    return not (kita - collections.Counter(map(tuple, komp)))


def harga_tercetak(r, sd):
    """(position, price per library unit) of every price table r prints for a
    listed resource: each clean priced line, and in a table that prints
    prices, a line whose one figure is a price printed where its coefficient
    belongs ("E.11.o jam 357.800,58")."""
    baris = [(k, b) for k, (b, alasan) in ((k, baca_baris(k)) for k in r["c"]) if not alasan]
    if not any(b["harga"] for _, b in baris):
        return []
    hasil = []
    for k, b in baris:
        h = b["harga"] or (b["koef"] if b["sisa"] is None and BENTUK_HARGA.match(b["koef_cetak"]) else None)
        if not h:
            continue
        nama = b["nama"] or nama_sd(k[2], b["kode"])
        rec, f = sd.cari(b["kode"], k[3], nama, JENIS.get(k[0], "B"), h, nama_di_baris(nama, k[5]))
        if (r["code"], b["kode"]) in KODE_UNTUK_SUMBER_DAYA_LAIN:
            rec, f = sd.daftar[sd.posisi[KODE_UNTUK_SUMBER_DAYA_LAIN[(r["code"], b["kode"])][0]]], 1
        if rec is not None and rec[0] in sd.posisi:
            hasil.append((sd.posisi[rec[0]], bulat(round(h * f, 2))))
    return hasil


def harga_seluruh_lampiran(sumber, sd, disajikan):
    """{position: [(price, table code, printed page, served)]}: each price
    each table of the annex prints for a listed resource, once per table,
    whether the table is served (its code in disajikan) or not; tables in
    code order."""
    hasil = collections.defaultdict(list)
    dilihat = set()
    for r in sorted(sumber, key=lambda r: kunci_alami(r["code"])):
        tabel = (r["code"], json.dumps(r["c"]))
        if not r["code"] or tabel in dilihat:
            continue
        dilihat.add(tabel)
        for pos, h in dict.fromkeys(harga_tercetak(r, sd)):
            hasil[pos].append((h, r["code"], r["page"] + HALAMAN_CETAK, r["code"] in disajikan))
    return hasil


# Siblings that must all hold more material lines before an unnumbered
# shortfall of materials counts as a lost line (one sibling may differ by design).
SAUDARA_BAHAN = 2


def kode_induk(kode):
    """What sibling tables share: the code without its last letters or digits
    ("A.3.02.1j" and "A.3.02.1h" -> "A.3.02.1", "A.1.07.4.j" -> "A.1.07.4.")."""
    return re.sub(r"([a-z]+|\d+)$", "", kode)


def baris_hilang(kode, r, komp, kita, sd):
    """Why a table read from the transcription misses a line, or None: every
    sibling checked against the printed pages (same parent code and unit)
    holds more lines of a section than it does, and its printed row numbers
    skip one there, or the section is the materials and at least two
    siblings hold more. Such a table would price without its main material."""
    induk = kode_induk(kode)
    saudara = sorted((a for k, a in kita.items() if kode_induk(k) == induk and satuan(a[2]) == satuan(r["unit"])),
                     key=lambda a: kunci_alami(a[0]))

    def per_bagian(rows):
        return collections.Counter(sd.daftar[k[0]][3] for k in rows)
    milik = per_bagian(komp)
    for jenis in "ABC":
        if not saudara or not all(per_bagian(a[5])[jenis] > milik[jenis] for a in saudara):
            continue
        melompat = nomor_melompat(r, jenis)
        if not (melompat or (jenis == "B" and len(saudara) >= SAUDARA_BAHAN)):
            continue
        contoh = ", ".join(a[0] + " (hlm. " + str(a[6]) + ")" for a in saudara[:3]) + (" dll." if len(saudara) > 3 else "")
        return ("baris " + NAMA_BAGIAN[jenis] + " hilang dari transkripsi: tabel ini " + str(milik[jenis])
                + " baris " + NAMA_BAGIAN[jenis] + (", nomor barisnya melompat" if melompat else "")
                + "; tabel saudaranya yang diperiksa dengan cetakan memuat lebih (" + contoh
                + "); baris yang hilang tidak dapat dipulihkan dari transkripsi, analisa tidak dimuat agar tidak "
                "dihargai tanpa barisnya")
    return None


def pilih_catatan(r, konversi, sisa):
    cat = SURAT + ", hlm. " + str(r["page"] + HALAMAN_CETAK) + "; " + PENANDA_SATU
    for k in sorted(set(konversi)):
        cat += "; " + KONVERSI[k]
    if sisa:
        cat += "; sisa kolom sebelah pada baris cetak diabaikan (" + ", ".join(sorted(set(sisa))) + ")"
    return cat


def catatan_mandor(komp, sd):
    """A foreman outside the usual share of the labourers is the table's own
    figure; the note says so, so that a reader does not take it for a slip."""
    jumlah = collections.Counter()
    for pos, koef in komp:
        jumlah[sd.daftar[pos][0]] += koef
    if jumlah["L.01"] and jumlah["L.04"] and not (RASIO_MANDOR[0] <= jumlah["L.04"] / jumlah["L.01"] <= RASIO_MANDOR[1]):
        return "; koefisien mandor tercetak " + str(round(jumlah["L.04"] / jumlah["L.01"], 2)).replace(".", ",") + " kali pekerja"
    return ""


def sebut_kembar(semua, lama):
    """Rows with the same unit and components name each other in the note
    (the "CK." rows are named, their notes belong to their own generator)."""
    kelompok = collections.defaultdict(list)
    for a in list(semua.values()) + [r for r in lama if r[0][:2] != "A."]:
        kelompok[(a[2], tuple(sorted((k[0], float(k[1])) for k in a[5])))].append(a[0])
    for kode_list in kelompok.values():
        for kode in kode_list:
            if kode not in semua:
                continue
            for lain in kode_list:
                if lain != kode and "sama dengan " + lain not in semua[kode][4]:
                    semua[kode][4] += "; koefisien tercetak sama dengan " + lain


def kutipan_surat(catatan):
    for pola, ganti in SURAT_LAMA:
        catatan = pola.sub(ganti, catatan)
    return catatan


def baris_lumsum(teks):
    """A lump-sum row as committed, its note naming the circular in full."""
    row, ekor = json.JSONDecoder().raw_decode(teks)
    row[4] = kutipan_surat(row[4])
    return baris_json(row) + teks[ekor:]


def bangun():
    lama_teks = (DATA / "pustaka-sda.json").read_text(encoding="utf-8")
    lama = json.loads(lama_teks)
    bagian_ahsp = lama_teks.split('\n"ahsp":[\n', 1)[1]
    baris_ck = [t if t.startswith('["CK.') else baris_lumsum(t) for t in bagian_ahsp.split("\n")
                if t.startswith('["CK.') or t.startswith('["LS.')]
    sumber = baca_sumber()
    divisi = list(lama["divisi"])
    for judul in DIVISI_BARU.values():
        if judul not in divisi:
            divisi.append(judul)
    posisi_divisi = {d.split(" ")[0]: i for i, d in enumerate(divisi)}
    kita = {r[0]: [r[0], bersihkan_nama(r[1]), r[2], r[3], tanpa_catatan_d(kutipan_surat(r[4]))] + r[5:]
            for r in lama["ahsp"] if r[0][:2] == "A." and PENANDA_SATU not in r[4]}
    harga_a4_tabel = {k: v["harga"] for k, v in json.loads((DATA / "harga-a4.json").read_text(encoding="utf-8"))["harga"].items()
                      if "asal" not in v}
    sd = Sd(lama["sd"], {r["code"]: bersihkan_nama(r["name"]) for r in sumber if r["code"]}, nama_tercetak(sumber),
            harga_per_nama(sumber), harga_a4_tabel)

    per_kode = collections.defaultdict(list)
    for r in sumber:
        per_kode[r["code"]].append(r)

    tinjauan = []  # kode, halaman, keputusan, dasar, alasan
    diterima_dipakai = set()
    nomor_diputus = set()
    baru = {}
    for kode in sorted(per_kode, key=kunci_alami):
        rs = per_kode[kode]
        r = rs[0]
        hlm = r["page"] + HALAMAN_CETAK
        if not kode:
            tinjauan.append(["", hlm, "tidak masuk", "", "kode tidak tercetak"])
            continue
        hasil, alasan = None, None
        flags = [f.split(" (")[0] for f in r["issues"] if f.split(" (")[0] in BENDERA_TOLAK]
        if len({json.dumps(x["c"]) for x in rs}) > 1:
            alasan = "kode tercetak " + str(len(rs)) + " kali dengan tabel berbeda"
        elif flags:
            alasan = BENDERA_TOLAK[flags[0]]
        elif not r["unit"]:
            alasan = BENDERA_TOLAK["MISSING_UNIT"]
        elif not r["c"]:
            alasan = BENDERA_TOLAK["NO_COMPONENTS_IN_SOURCE"]
        elif any(HITUNG_ALAT.search(k[5]) for k in r["c"]):
            alasan = TABEL_HITUNG
        else:
            terbaca, sisa, perbaikan, dipisah = [], [], [], {}
            for k in r["c"]:
                bacaan, alasan = baca_baris(k)
                if alasan:
                    break
                nama = bacaan["nama"] or nama_sd(k[2], bacaan["kode"])
                rec, f = sd.cari(bacaan["kode"], k[3], nama, JENIS.get(k[0], "B"), bacaan["harga"],
                                 nama_di_baris(nama, k[5]))
                if (kode, bacaan["kode"]) in KODE_UNTUK_SUMBER_DAYA_LAIN:
                    rec, f = sd.daftar[sd.posisi[KODE_UNTUK_SUMBER_DAYA_LAIN[(kode, bacaan["kode"])][0]]], 1
                if rec is None:
                    alasan = f
                    break
                alasan = satuan_sesuai_harga(rec, f, bacaan, k[3], harga_a4_tabel)
                if alasan:
                    break
                terbaca.append((rec, f, bacaan, satuan(satuan_cetak(JENIS.get(k[0], "B"), k[3]))))
                if bacaan["sisa"]:
                    sisa.append(bacaan["sisa"])
                perbaikan += catat_perbaikan(k, bacaan, rec)
                tercetak = sd.kecil.get((bacaan["kode"] or "").lower())
                if (tercetak in sd.posisi and rec[0] != tercetak and nama_di_baris(nama, k[5])
                        and not diketahui(tercetak, nama) and nama_bertentangan(nama, sd.daftar[sd.posisi[tercetak]][1])):
                    dipisah[len(terbaca) - 1] = tercetak
                beda_nama = periksa_nama_tercetak(rec, nama) if nama_di_baris(nama, k[5]) else None
                if beda_nama:
                    perbaikan.append(beda_nama)
                    diterima_dipakai.add((rec[0], nama))
            if not alasan:
                alasan = periksa_tabel(terbaca)
            if not alasan:
                komp, konversi = [], []
                for rec, f, bacaan, sat in terbaca:
                    pos = sd.tambah(rec)
                    komp.append([pos, bulat(bacaan["koef"] / f)])
                    if f != 1:
                        konversi.append((sat, satuan(sd.daftar[pos][2])))
                # A table that prints every line's price can be checked against
                # its own sum: it replaces an older row of ours, as does a
                # table that holds every line of ours and more.
                hasil = (komp, konversi, sisa, perbaikan, all(b["harga"] for _, _, b, _ in terbaca), dipisah)
        catatan_nomor = ""
        if hasil and kode not in kita:
            alasan = baris_hilang(kode, r, hasil[0], kita, sd)
            putusan = None if alasan else putusan_nomor(kode, r, nomor_diputus)
            if putusan and putusan[0] == KELUAR:
                alasan = putusan[1]
            elif putusan:
                catatan_nomor = putusan[1]
            if alasan:
                hasil = None
        if kode in kita and not (hasil and (hasil[4] or kurang_baris(kita[kode], hasil[0]))
                                 and not sama_dengan_lama(hasil[0], kita[kode])):
            ours = kita[kode]
            if hasil:
                ours[5] = pisah_seperti_tabel(ours[5], hasil[0], hasil[5], sd)
                sama = sama_dengan_lama(hasil[0], ours)
                dasar = "diperiksa dengan baris lama: " + ("sama" if sama else "berbeda, baris lama dipakai")
            else:
                dasar = "baris lama (sumber: " + alasan + ")"
            tinjauan.append([kode, hlm, "tetap", dasar, ""])
            continue
        if not hasil:
            tinjauan.append([kode, hlm, "tidak masuk", "", alasan])
            continue
        komp, konversi, sisa, perbaikan, _, _ = hasil
        awal = ".".join(kode.split(".")[:3])
        if awal not in posisi_divisi:
            tinjauan.append([kode, hlm, "tidak masuk", "", "divisi " + awal + " tidak dikenal"])
            continue
        sat_analisa, catatan_satuan = SATUAN_ANALISA_DIBACA.get(kode, (r["unit"], ""))
        baru[kode] = [kode, bersihkan_nama(r["name"]), sat_analisa, posisi_divisi[awal],
                      pilih_catatan(r, konversi, sisa) + catatan_mandor(komp, sd) + catatan_satuan
                      + "".join("; " + alasan for (a, _), (_, alasan) in KODE_UNTUK_SUMBER_DAYA_LAIN.items() if a == kode)
                      + catatan_nomor,
                      komp, hlm,
                      len(komp), 0]
        tinjauan.append([kode, hlm, "masuk", "satu transkripsi",
                         "; ".join(sorted(set(sisa)) + perbaikan + [catatan_nomor[2:]] * bool(catatan_nomor))])

    baris_tinjauan = {t[0]: t for t in tinjauan}
    for row in kita.values():
        row[5] = nama_tampil_milik_kode(row[5], sd, diterima_dipakai)
    # Lines of our older rows under another resource are said here; those of
    # new rows were said as their tables were read.
    for row in list(kita.values()) + list(baru.values()):
        catatan = sorted(set(catatan_nama_baris(row[5], sd))) if row is kita.get(row[0]) else []
        catatan += catatan_nama_diperbaiki(row[5], sd)
        if catatan and row[0] in baris_tinjauan:
            t = baris_tinjauan[row[0]]
            t[4] = "; ".join([t[4]] * bool(t[4]) + catatan)
    periksa_putusan(nomor_diputus)
    basi = sorted((set(NAMA_TERCETAK_DITERIMA) | set(NAMA_TERCETAK_BELUM_DIPISAH)) - diterima_dipakai)
    if basi:
        sys.exit("NAMA_TERCETAK_DITERIMA/BELUM_DIPISAH menyebut baris yang tidak ada lagi: " + "; ".join(" ".join(b) for b in basi))
    semua = dict(kita)
    semua.update(baru)
    sebut_kembar(semua, lama["ahsp"])
    peringkat = {a: i for i, a in enumerate(URUTAN_DIVISI)}
    urut = sorted(semua.values(), key=lambda a: (peringkat[".".join(a[0].split(".")[:3])], kunci_alami(a[0])))
    pustaka = susun_ekor(urut, baris_ck, sd, divisi, lama)
    return pustaka, sd, baru, tinjauan, harga_seluruh_lampiran(sumber, sd, semua), sumber, len(kita)


# A start cut off besides the units the road tables leave: a person-day, a
# number of the row above ("40m, Arm 78m …") or a day of the month; a number
# before a unit or a count ("1 m3 Beton …", the name of an analysis used as a
# component) is not a cut.
AWAL_TERPOTONG_SDA = awal_terpotong(("OH",), ("x", "m3", "m2", "m'", "m’", "m", "kg", "buah", "unit", "set"),
                                    (r"\d{1,2}\s+[A-Z][a-z]", r"\d+(?:[.,]\d+)?\s?m\s?,"))
KODE_BERTITIK = re.compile(r"(?:^|(?<=[\s(]))([A-Z][a-z]?\.\d{2,4}(?:\.[a-z]{1,2})?)(?=[\s),;]|$)")


def puing_tampil(teks, sendiri):
    """Why a shown text cannot stand, or None; a title (sendiri None) may
    begin as a cut line does, but carries no code."""
    def kode_lain(t):
        lain = [k for k in KODE_BERTITIK.findall(t) if k not in (sendiri or "", (sendiri or "").split("#")[0])]
        return lain[0] if lain else None
    return puing_nama(teks, kode_lain, sendiri is not None, AWAL_TERPOTONG_SDA, kutipan=True)


def periksa_nama_tampil(p, harga):
    """Every shown resource name, line name and analysis title; and no two
    resources an estimator picks by the same name and unit at different
    prices (nine spiral pipes cut to one name)."""
    salah = periksa_semua_nama(p, puing_tampil)
    kembar = collections.defaultdict(list)
    for kode, nama, sat, _ in p["sd"]:
        kembar[(rapat_nama(nama), satuan(sat))].append(kode)
    for kode_sama in kembar.values():
        if len({harga.get(k, {}).get("harga") for k in kode_sama}) > 1:
            salah.append("nama kembar berharga lain: " + ", ".join(kode_sama))
    if salah:
        sys.exit("nama tampil memuat puing tabel:\n" + "\n".join(salah))


def susun_ekor(urut, baris_ck, sd, divisi, lama):
    """The document text: generated rows, then the CK and lump-sum lines as committed."""
    kepala = ('{"versi":' + json.dumps(lama["versi"]) + ',"nama":' + json.dumps(lama["nama"], ensure_ascii=False)
              + ',"sektor":"sda",\n"sd":[\n' + ",\n".join(baris_json(r) for r in sd.daftar) + "],\n"
              + '"divisi":[\n' + ",\n".join(json.dumps(d, ensure_ascii=False) for d in divisi) + "],\n"
              + '"ahsp":[\n')
    badan = [baris_json(a) + "," for a in urut] + list(baris_ck)
    teks = kepala + "\n".join(badan) + "\n"
    json.loads(teks)
    return teks


def lampiran(sumber, p):
    """The Normatif/Informatif column of every analysis of the library the annex lists."""
    lama = json.loads((DATA / "lampiran-iv.json").read_text(encoding="utf-8"))
    ada = {a[0] for a in p["ahsp"]}
    # An analysis that left the library takes its status with it.
    status = {k: v for k, v in lama["status"].items() if k in ada}
    for r in sumber:
        if r["code"] in ada and r["sub"] in ("Normatif", "Informatif"):
            status[r["code"]] = r["sub"][0]
    lama["status"] = {k: status[k] for k in sorted(status, key=kunci_alami)}
    return json.dumps(lama, ensure_ascii=False, indent=1) + "\n"


CATATAN_CK = ("Dokumen pustaka SDA memuat {n} analisa AHSP bidang Cipta Karya (SE 47/2026) dengan awalan \"CK.\" untuk "
              "pekerjaan yang tidak tersedia di Lampiran IV (pembersihan dan tebas tebang, galian/urukan/pemadatan manual, "
              "angkutan tanah manual, pembongkaran, beton manual, penulangan, waterstop). {k} di antaranya, yang uraiannya "
              "khusus bangunan gedung (daftar \"dikeluarkan\"), tidak dimuat program: tidak muncul di pencarian dan usulan "
              "dan kodenya tidak dikenal pustaka SDA, sehingga program memakai {m} analisa \"CK.\"; barisnya tetap ada di "
              "dokumen karena dibangun bersama edisi Cipta Karya.")


def tinjauan_sda(p):
    """The note says what the program serves: the listed codes are left out at load."""
    t = json.loads((DATA / "tinjauan-sda.json").read_text(encoding="utf-8"))
    ck = {a[0] for a in p["ahsp"] if a[0].startswith("CK.")}
    keluar = {e["kode"] for e in t["dikeluarkan"]} & ck
    t["catatan"] = CATATAN_CK.format(n=len(ck), k=len(keluar), m=len(ck) - len(keluar))
    return json.dumps(t, ensure_ascii=False, indent=1) + "\n"


def teks_dokumen():
    pustaka, sd, baru, tinjauan, harga_baca, sumber, n_kita = bangun()
    # Read once: the notes written below change no code, name or line of it.
    p = json.loads(pustaka)
    a4 = harga_a4(sd, harga_baca, kode_dipakai(p), p, alasan_pompa(p, sumber), sumber)
    harga = json.loads(a4)["harga"]
    per_kode = collections.defaultdict(list)
    for r in sumber:
        per_kode[r["code"]].append(r)
    harga_tinjau = tinjau_harga(p, harga, per_kode, sd)
    baris_a4 = {k: e for k, e in harga.items() if "baris_a4" in e}
    pustaka = catatan_beda_d(pustaka, p, harga_tinjau, {k: e for k, e in baris_a4.items() if "alasan_baris_a4" in e})
    catatan_tinjauan_a4_lain(tinjauan, p, baris_a4)
    periksa_nama_tampil(p, harga)
    return {"pustaka-sda.json": pustaka, "harga-a4.json": a4, "lampiran-iv.json": lampiran(sumber, p),
            "tinjauan-sda.json": tinjauan_sda(p), "tinjauan-pustaka-sda.csv": teks_tinjauan(tinjauan, harga_tinjau)}, (baru, n_kita)


def main():
    args = sys.argv[1:]
    if not SUMBER.exists():
        print(f"dilewati: {SUMBER} tidak ada")
        return LEWATI if "--periksa" in args else 1
    dokumen, (baru, n_kita) = teks_dokumen()
    status = periksa_atau_tulis(dokumen, args, DATA, "bangun_pustaka_sda.py")
    if status or "--periksa" in args:
        return status
    print(f"{n_kita} analisa lama, {len(baru)} analisa baru")
    return 0


if __name__ == "__main__":
    sys.exit(main())