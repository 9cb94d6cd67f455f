"""Reference prices of the water library (harga-a4.json): rows of table A.4,
the prices the analysis tables print, building reference prices, and a line
priced as the program prices it."""

import collections
import json
import math
import re
import sys

from sda_baca import (
    angka, AWALAN_KODE_KITA, baca_baris, BATAS_RATUSAN, BENTUK_HARGA, bulat, DATA, FAKTOR, HALAMAN_CETAK,
    JAM_PER_HARI, kata_bersama, kata_kunci, KET_BACAAN, KET_BACAAN_LAMA, kunci_alami, nama_sd, satuan, TANPA_HARGA, TIDAK_DIPAKAI,
    TOLERANSI_JUMLAH, ukuran)

# Building-works resources of the "CK." analyses that Annex IV does not price
# take the building edition's reference price (acuan-ck.json, at index 100)
# carried to Kota Bandung, so that a "CK." analysis prices alike in both
# editions; the entry says so in its source.
ASAL_ACUAN_CK = "bukan A.4: harga acuan Cipta Karya (acuan-ck.json) × IKK Kota Bandung 119,75 ÷ 100"
IKK_KOTA_BANDUNG = 119.75


def harga_acuan_ck(sd, harga):
    harga_acuan_ck_untuk([r[0] for r in sd.daftar if r[0].startswith("CK.")], {r[0]: r for r in sd.daftar}, harga)


def harga_acuan_ck_untuk(kode_list, sd, harga):
    acuan = json.loads((DATA / "acuan-ck.json").read_text(encoding="utf-8"))["acuan"]
    pola = [(r, re.compile(r[3].replace("\\/", "/"))) for r in acuan]

    def kunci(s):
        return "".join(c for c in s.lower().replace("³", "3").replace("²", "2") if c.isalnum())
    for kode in kode_list:
        _, nama, sat, _ = sd[kode]
        if kode in harga:
            continue
        n = re.sub(r"\s+", " ", nama.lower()).strip()
        r = next((r for r, p in pola if kunci(r[1]) == kunci(sat) and p.search(n)), None)
        if r:
            h = round(r[2] * IKK_KOTA_BANDUNG / 100, 2)
            harga[kode] = {"harga": h, "kode_a4": kode, "uraian_a4": r[0], "satuan_a4": r[1], "harga_a4": h,
                           "asal": ASAL_ACUAN_CK}


# The reference price of a resource is its A.4 price, else the price the
# annex's tables print most often for it. An entry kept otherwise names its
# reason here (or, for the "CK." rows and the example estimates, in its asal).
PENGECUALIAN_ATURAN = {
    "L.12.p": "penyelia lapangan/laboratorium tercetak sama banyak pada dua harga: 291.428,57 (Penyelia Laboratorium, "
              "A.3.08.2p, baris berkode L.12) dan 271.428,57 (Penyelia Lapangan, A.3.08.2q, baris berkode L.04); "
              "dipakai harga A.3.08.2p, tabel yang mencetak kode tenaga penyelia",
}
ALASAN_TANPA_BACAAN = "tidak ada baris tabel analisa yang terbaca mencetak harganya; harga dari tabel yang disebut asal"


def harga_menurut_aturan(kode, v, pos, harga_baca):
    """Whether a committed entry stays as it stands: an A.4 price, a stated
    source that is not a printed line, a listed exception, or a price no
    read line prints."""
    asal = v.get("asal", "A.4")
    return not asal.startswith("analisa ") or kode in PENGECUALIAN_ATURAN or pos not in harga_baca


def pengecualian_harga(harga, sd, harga_baca):
    """The entries that are neither the A.4 price nor the most often printed one, with their reasons."""
    hasil = []
    for kode in sorted(harga, key=kunci_alami):
        v = harga[kode]
        asal = v.get("asal", "A.4")
        if asal == "A.4" or "bacaan" in v:
            continue
        alasan = PENGECUALIAN_ATURAN.get(kode) or v.get("alasan")
        if not alasan:
            alasan = asal if not asal.startswith("analisa ") else ALASAN_TANPA_BACAAN
        hasil.append({"kode": kode, "harga": v["harga"], "alasan": alasan})
    return hasil


# Rows of table A.4 that the transcription carries only run into another
# record (A.3.11.2b.4.a): "35 Bor Pile: Auger ∅ 20 cm G.05.a Jam 116.112,08
# 111.922 -- idem --" (number, name, code, unit, price, for equipment one more
# figure, the source column). A row prices the listed resource of its code
# when its name holds every word and size of the listed name, in the listed
# unit or by the hour-to-day rule.
BARIS_A4 = re.compile(r"(?:^|⏎\s*)(\d+)\s+(.*?)\s+([A-Z][A-Za-z]{0,2}\.[0-9][0-9A-Za-z.]*)\s+(\S+)\s+"
                      r"(\d{1,3}(?:\.\d{3})*,\d{2})(?:\s+\S+)?\s+-- idem --\s*$")
ASAL_BARIS_A4 = "tabel A.4 baris "
# A row the name rule cannot choose, read by hand: two rows print M.150.g.
BARIS_A4_TERBACA = {
    "M.150.g": (1500.0, "m", "Tambang Ijuk",
                "M.150.g tabel A.4 baris 126 \"Tambang Ijuk M.150.g m 1.500,00\" (baris 124 mencetak kode yang sama "
                "untuk tambang nylon ø 14 mm 9.800,00; nama pustaka menyebut ijuk lebih dulu)"),
}


# Why a resource the analysis tables price keeps their price where the A.4
# row read from the run-in record prints another: the tables' D is printed
# with it, and the row is read only where it ran into another record.
ALASAN_HARGA_TABEL = ("dipakai harga yang dicetak tabel analisanya ({n} baris, D tercetaknya dihitung dengan harga itu); "
                      "baris A.4 hanya terbaca dari rekaman A.3.11.2b.4.a yang bercampur dengan tabel lain")
ALASAN_NAMA_A4_LAIN = "; nama baris A.4 itu (\"{nama}\") bukan nama sumber daya ini di tabel analisanya"


def baris_a4(sumber):
    """{code: (number, name, unit, price text)} of the A.4 rows run into
    other records, the first row of each code; a row read by hand is not read."""
    hasil = {}
    for r in sumber:
        for k in r["c"]:
            m = BARIS_A4.search(k[5])
            if m and m.group(3) not in BARIS_A4_TERBACA:
                no, nama, kode, sat, teks_harga = m.groups()
                hasil.setdefault(kode, (no, nama, sat, teks_harga))
    return hasil


def asal_baris_a4(kode, no, nama, sat, teks_harga):
    """An A.4 row cited as printed."""
    return ASAL_BARIS_A4 + no + " \"" + " ".join([nama, kode, sat, teks_harga]) + "\""


def tandai_baris_a4_lain(harga, a4, sd):
    """Entries priced as the analysis tables print them (the rule: the A.4
    list's own price, else the most often printed) for which a row of table
    A.4 read from the run-in record prints another price or unit: the entry
    keeps the row and its price beside its own ("baris_a4", "harga_baris_a4")
    and says, with both figures, which is used and why ("alasan_baris_a4")."""
    daftar = {r[0]: r for r in sd.daftar}
    for kode, (no, nama, sat, teks_harga) in a4.items():
        if kode not in harga or "bacaan" not in harga[kode] or "baris_a4" in harga[kode]:
            continue
        e = harga[kode]
        f = 1 if satuan(sat) == satuan(daftar[kode][2]) else FAKTOR.get((satuan(sat), satuan(daftar[kode][2])))
        h = bulat(round(angka(teks_harga) * f, 2)) if f else None
        e["baris_a4"] = asal_baris_a4(kode, no, nama, sat, teks_harga)
        e["harga_baris_a4"] = h
        if h is not None and abs(h - e["harga"]) <= TOLERANSI_JUMLAH * e["harga"]:
            continue
        e["alasan_baris_a4"] = (f"{kode} {rupiah(e['harga'])} per {daftar[kode][2]} (tabel analisa); {e['baris_a4']}"
                                + (f" = {rupiah(h)} per {daftar[kode][2]}" if h is not None and f != 1 else "")
                                + (f", satuan lain ({sat})" if h is None else "") + "; "
                                + ALASAN_HARGA_TABEL.format(n=e["bacaan"])
                                + ("" if kata_bersama(nama, daftar[kode][1]) else ALASAN_NAMA_A4_LAIN.format(nama=nama)))


def menamai_sama(cetak, nama):
    """Whether a printed A.4 name names the listed resource: every word and size of the listed name."""
    return kata_kunci(nama) <= kata_kunci(cetak) and ukuran(nama) == ukuran(cetak)


def baris_a4_terbaca(a4, sd):
    """{code: price entry} of the A.4 rows that price a listed resource."""
    hasil = {}
    for kode, (no, nama, sat, teks_harga) in a4.items():
        if kode not in sd:
            continue
        _, nama_sd_, sat_sd, _ = sd[kode]
        f = 1 if satuan(sat) == satuan(sat_sd) else FAKTOR.get((satuan(sat), satuan(sat_sd)))
        if not f or not menamai_sama(nama, nama_sd_):
            continue
        h = angka(teks_harga)
        e = {"harga": bulat(round(h * f, 2)), "kode_a4": kode, "uraian_a4": nama, "satuan_a4": sat, "harga_a4": h,
             "asal": asal_baris_a4(kode, no, nama, sat, teks_harga)}
        if f != 1:
            e["konversi"] = "jam → hari × " + str(JAM_PER_HARI)
        hasil[kode] = e
    for kode, (h, sat, uraian, asal) in BARIS_A4_TERBACA.items():
        if kode in sd and satuan(sat) == satuan(sd[kode][2]):
            hasil[kode] = {"harga": h, "kode_a4": asal.split(" ")[0], "uraian_a4": uraian, "satuan_a4": sat,
                           "harga_a4": h, "asal": asal[len(asal.split(" ")[0]) + 1:]}
    return hasil


def harga_bahan_contoh(harga, p):
    """The resources of the water templates' analyses without an A.4 price:
    the building reference price where its row names the resource (the rule
    of the "CK." rows); a row of A.4 read by hand prices any resource it
    names. An item still left with an unpriced line is priced in its
    template at the example's own unit price instead (contoh-sda.json)."""
    contoh = json.loads((DATA / "contoh-sda.json").read_text(encoding="utf-8"))
    koreksi = json.loads((DATA / "lampiran-iv.json").read_text(encoding="utf-8")).get("koreksi", [])
    per_kode = {a[0]: a for a in p["ahsp"]}
    sd = {r[0]: r for r in p["sd"]}
    kosong = set()
    for t in contoh.values():
        for _, items in t["bag"]:
            for it in items:
                if it["k"]:
                    kosong |= {p["sd"][c[0]][0] for c in komponen_terkoreksi(p, per_kode[it["k"]], koreksi)}
    harga_acuan_ck_untuk(sorted(kosong - set(harga), key=kunci_alami), sd, harga)


# The dewatering pumps the annex prints without any price. Their reason says
# what the page text was searched for; a pump under another pump's code is
# never priced as that pump.
POMPA_TANPA_HARGA = ["E.39.i", "E.39.j#pompa", "E.39.1", "E.39.1#pompa"]
ALASAN_POMPA = ("Lampiran IV tidak mencetak harga sewa {nama}: {tabel} hanya mencetak koefisien tanpa harga dan "
                "jumlah{kode_lain}; teks halaman Lampiran IV tidak memuat baris {kode} berharga (daftar harga dasar A.4 "
                "maupun tabel lain) dan tidak ada analisa biaya alat pompa air, dan contoh A.5 menghargai pengoperasian "
                "pompa hanya pada {contoh}. Harga pompa lain tidak dipakai; isi harga sewa di lokasi proyek")


def alasan_pompa(p, sumber):
    """{code: reason} of the unpriced pumps, from the lines that print them.
    A line printing one of their codes with a price stops the build: the
    reason would no longer hold."""
    contoh = json.loads((DATA / "contoh-sda.json").read_text(encoding="utf-8"))
    per_kode = {a[0]: a for a in p["ahsp"]}
    pompa_contoh = sorted({it["k"] for t in contoh.values() for _, items in t["bag"] for it in items
                           if it["k"] in per_kode and any(p["sd"][k[0]][0].startswith("E.39.") for k in per_kode[it["k"]][5])},
                          key=kunci_alami)
    nama = {r[0]: r[1] for r in p["sd"]}
    hasil = {}
    for kode in POMPA_TANPA_HARGA:
        dasar = kode.split("#")[0]
        tabel = []
        for r in sumber:
            for k in r["c"]:
                kata = k[5].replace("⏎", " ").split()
                if dasar in kata and any(BENTUK_HARGA.match(t) for t in kata):
                    sys.exit(f"{kode}: baris berharga tercetak di {r['code']} (\"{k[5]}\"); alasan tanpa harga tidak berlaku lagi")
                bacaan, _ = baca_baris(k)
                if not bacaan or bacaan["kode"] != dasar:
                    continue
                analisa = per_kode.get(r["code"])
                if analisa and any(p["sd"][c[0]][0] == kode for c in analisa[5]):
                    tabel.append(f"tabel {r['code']} (hlm. {r['page'] + HALAMAN_CETAK}, \"{nama_sd(k[2], dasar)}\" "
                                 f"{dasar} {bacaan['koef_cetak']})")
        kode_lain = (f", dengan kode {dasar} milik pompa lain ({nama[dasar]})" if "#" in kode else "")
        hasil[kode] = ALASAN_POMPA.format(nama=nama[kode], tabel=" dan ".join(tabel), kode_lain=kode_lain, kode=dasar,
                                          contoh=" dan ".join(pompa_contoh))
    return hasil


# One resource, one price: the manual armour tables list the cubes under their
# own codes, the mechanical tables print the same cubes (30 cm is 0,3 m') with
# a price under another code.
SUMBER_DAYA_SAMA = {
    "M.121.a": ("M.121.k", "kubus beton 30 cm (A.1.07.4.a) adalah kubus 0,3 m' yang dicetak berharga di A.3.07.1a"),
    "M.121.c": ("M.121.m", "kubus beton 60 cm masif (A.1.07.4.c) adalah kubus 0,6 m' masif yang dicetak berharga di A.3.07.1c"),
    "M.121.l": ("M.121.n", "kubus beton 60 cm berongga (A.1.07.4.d) adalah kubus berongga 0,6 m' yang dicetak berharga di "
                           "A.3.07.1d"),
}


def harga_sumber_daya_sama(harga):
    """The entries of SUMBER_DAYA_SAMA, each the price of the code it names."""
    for kode, (sama, alasan) in SUMBER_DAYA_SAMA.items():
        if kode not in harga and sama in harga:
            e = {k: v for k, v in harga[sama].items() if k not in ("bacaan", "beda")}
            harga[kode] = dict(e, sama_dengan=sama, alasan=alasan)


# A price chosen between several printed ones says so where it is shown.
ASAL_TERSERING = ", dicetak paling banyak tabel: {n} dari {semua}"
ASAL_SAMA_BANYAK = ", {n} dari {semua} tabel, sama banyak dengan harga lain: dipakai {pilih}"
PILIH_TARIF = "yang tarifnya (dalam selisih 1 %) dicetak paling banyak tabel ({d})"
PILIH_DISAJIKAN = "yang dicetak paling banyak tabel yang disajikan pustaka ({d}; D tercetaknya tetap)"
PILIH_TERENDAH = "yang terendah"


def dekat(x, hitung):
    """Tables printing x or a price within 1 % of it: the same rate with other cents."""
    return sum(n for y, n in hitung.items() if abs(y - x) <= TOLERANSI_JUMLAH * x)


def harga_tersering(tercetak):
    """(price, what its source adds) by the rule of KET_BACAAN: of the prices
    `tercetak` lists (price, table, page, served; one per table and price),
    the one most tables print; on a tie, the one whose rate (within 1 %) most
    tables print, then the one most served tables print, then the lowest."""
    hitung = collections.Counter(h for h, _, _, _ in tercetak)
    disajikan = collections.Counter(h for h, _, _, saji in tercetak if saji)
    langkah = [(lambda x: hitung[x], None), (lambda x: dekat(x, hitung), PILIH_TARIF),
               (lambda x: disajikan[x], PILIH_DISAJIKAN)]
    h = min(hitung, key=lambda x: tuple(-f(x) for f, _ in langkah) + (x,))
    if len(hitung) == 1:
        return h, ""
    semua = sum(hitung.values())
    seri = [x for x in hitung if hitung[x] == hitung[h]]
    if len(seri) == 1:
        return h, ASAL_TERSERING.format(n=hitung[h], semua=semua)
    pilih = []
    for f, teks in langkah[1:]:
        sisa = [x for x in seri if f(x) == f(h)]
        if len(sisa) < len(seri):
            pilih.append(teks.format(d=f(h)))
        seri = sisa
    pilih += [PILIH_TERENDAH] * (len(seri) > 1)
    return h, ASAL_SAMA_BANYAK.format(n=hitung[h], semua=semua, pilih=", lalu ".join(pilih))


def harga_a4(sd, harga_baca, dipakai, p, alasan_tetap, sumber):
    lama = json.loads((DATA / "harga-a4.json").read_text(encoding="utf-8"))
    harga = {k: v for k, v in lama["harga"].items() if "bacaan" not in v and v.get("asal") != ASAL_ACUAN_CK
             and not v.get("asal", "").startswith(ASAL_BARIS_A4) and k not in BARIS_A4_TERBACA and "sama_dengan" not in v
             and harga_menurut_aturan(k, v, sd.posisi.get(k), harga_baca)}
    harga_acuan_ck(sd, harga)
    for pos in sorted(harga_baca, key=lambda p: kunci_alami(sd.daftar[p][0])):
        kode, nama, sat, _ = sd.daftar[pos]
        if kode in harga:
            continue
        hitung = collections.Counter(h for h, _, _, _ in harga_baca[pos])
        h, aturan = harga_tersering(harga_baca[pos])
        n = hitung[h]
        asal = next((k, p) for x, k, p, _ in harga_baca[pos] if x == h)
        kode_a4 = nama if kode.startswith(AWALAN_KODE_KITA) else kode.split("#")[0]
        e = {"harga": h, "kode_a4": kode_a4, "uraian_a4": nama, "satuan_a4": sat, "harga_a4": h, "hal": asal[1],
             "asal": "analisa " + asal[0] + aturan, "bacaan": n}
        if len(hitung) > 1:
            e["beda"] = [[x, next(k for y, k, _, _ in harga_baca[pos] if y == x)] for x in sorted(hitung) if x != h]
        harga[kode] = e
    # An A.4 row read from the run-in record prices what nothing else prices;
    # where an analysis table prints the resource, its own price stays.
    a4 = baris_a4(sumber)
    for kode, e in baris_a4_terbaca(a4, {r[0]: r for r in sd.daftar}).items():
        harga.setdefault(kode, e)
    harga_bahan_contoh(harga, p)
    harga_sumber_daya_sama(harga)
    # Every listed resource is priced or listed with the reason it is not.
    # Reasons written by hand stay; the generated ones are written afresh.
    # The reasons of alasan_tetap are written afresh too, in place.
    tidak = [dict(e, alasan=alasan_tetap.get(e["kode"], e["alasan"])) for e in lama["tidak_diisi"]
             if e["kode"] not in harga and (e["alasan"] not in (TANPA_HARGA, TIDAK_DIPAKAI) or e["kode"] in alasan_tetap)]
    tercatat = {e["kode"] for e in tidak}
    for kode, nama, sat, _ in sd.daftar:
        if kode in alasan_tetap and kode not in harga and kode not in tercatat:
            tidak.append({"kode": kode, "nama": nama, "satuan": sat, "alasan": alasan_tetap[kode]})
            tercatat.add(kode)
    for kode, nama, sat, _ in sd.daftar:
        if kode not in harga and kode not in tercatat:
            tidak.append({"kode": kode, "nama": nama, "satuan": sat,
                          "alasan": TANPA_HARGA if kode in dipakai else TIDAK_DIPAKAI})
    lama["tidak_diisi"] = tidak
    uji = {j: {"baris": 0, "sama": 0} for j in "ABC"}
    jenis = {r[0]: r[3] for r in sd.daftar}
    for k, v in harga.items():
        j = jenis.get(k, "B")
        uji[j]["baris"] += 1
        uji[j]["sama"] += "asal" not in v
    if KET_BACAAN not in lama["aturan"]:
        lama["aturan"] = lama["aturan"].split(KET_BACAAN_LAMA)[0] + " " + KET_BACAAN
    lama["uji_balik"] = uji
    lama["harga"] = harga
    tandai_baris_a4_lain(harga, a4, sd)
    lama["pengecualian_aturan"] = pengecualian_harga(harga, sd, harga_baca)
    return json.dumps(lama, ensure_ascii=False, indent=1) + "\n"


def kode_dipakai(p):
    return {p["sd"][k[0]][0] for a in p["ahsp"] for k in a[5]}


def bulat_setengah(x):
    return math.floor(x + 0.5)


def harga_lokasi_dasar(h):
    """A reference price as the program proposes it at Kota Bandung."""
    return bulat_setengah(h) if h < BATAS_RATUSAN else bulat_setengah(h / 100) * 100


def sen(x):
    return bulat_setengah(round(x * 100, 6)) / 100


def jumlah_baris(koef, harga):
    """A line as the program prices it: the coefficient as shown (six
    decimals) times the price, to the sen."""
    return sen(bulat_setengah(koef * 1e6) / 1e6 * harga)


def rupiah(x):
    bulat_, pecahan = f"{x:,.2f}".split(".")
    return bulat_.replace(",", ".") + "," + pecahan


def komponen_terkoreksi(p, a, koreksi):
    """The components of analysis `a` as the program serves them: the annex IV
    corrections move a line to another resource."""
    posisi = {r[0]: i for i, r in enumerate(p["sd"])}
    komp = [list(k) for k in a[5]]
    for k in koreksi:
        if k["ahsp"] != a[0]:
            continue
        for c in komp:
            if p["sd"][c[0]][0] == k["dari"] and (k.get("koef") is None or abs(c[1] - k["koef"]) < 1e-5):
                c[0] = posisi[k["ke"]]
    return komp
