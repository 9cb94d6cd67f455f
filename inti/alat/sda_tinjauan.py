"""The review file tinjauan-pustaka-sda.csv: the printed D against D at the
reference prices of Kota Bandung, and the analysis notes that say why they differ."""

import csv
import io
import json
import re

from sda_baca import baca_baris, baris_json, DATA, JENIS, kunci_alami, nama_di_baris, nama_sd, TOLERANSI_JUMLAH
from sda_harga import harga_lokasi_dasar, jumlah_baris, komponen_terkoreksi, rupiah

KOLOM_TINJAUAN = ["kode", "halaman", "keputusan", "dasar_koefisien", "alasan", "D_tercetak", "D_acuan", "harga_satuan",
                  "alasan_harga"]
SEPERTI_TERCETAK = "seperti tercetak"


def tabel_berharga(r):
    """The lines of a table that prints every line's price and amount, read (an amount that is not
    coefficient × price too, marked); or None."""
    hasil = []
    for k in r["c"]:
        bacaan, alasan = baca_baris(k, terima_jumlah_lain=True)
        if alasan or bacaan["harga"] is None:
            return None
        hasil.append((k, bacaan))
    return hasil or None


# A printed line whose amount is not its coefficient × its price: the
# printed D holds the amount, the served D coefficient × price.
JUMLAH_LAIN = "{kode} tercetak {koef} × {harga} = {kali}, jumlah tercetak {jumlah}"


def tinjau_harga(p, harga, per_kode, sd):
    """Per analysis whose printed table prints every price: the printed D, D
    at the reference prices of Kota Bandung, and why they differ by more than
    1 % — the lines whose resource the reference prices otherwise than the
    table, and the lines one holds and the other does not."""
    koreksi = json.loads((DATA / "lampiran-iv.json").read_text(encoding="utf-8")).get("koreksi", [])
    acuan = {k: harga_lokasi_dasar(v["harga"]) for k, v in harga.items()}
    hasil = {}
    for a in p["ahsp"]:
        beda_tabel = {json.dumps(r["c"]): r for r in per_kode.get(a[0], [])}.values()
        tabel = [t for t in map(tabel_berharga, beda_tabel) if t]
        if not a[0].startswith("A.") or not tabel:
            continue
        komp = komponen_terkoreksi(p, a, koreksi)
        d_acuan = round(sum(jumlah_baris(k[1], acuan.get(p["sd"][k[0]][0], 0)) for k in komp), 2)
        # A code printed several times with other tables: the nearest table.
        baris = min(tabel, key=lambda t: abs(sum(b["jumlah"] for _, b in t) - d_acuan))
        d_cetak = round(sum(b["jumlah"] for _, b in baris), 2)
        selisih = (d_acuan - d_cetak) / d_cetak if d_cetak else 0
        if abs(selisih) <= TOLERANSI_JUMLAH:
            hasil[a[0]] = [d_cetak, d_acuan, SEPERTI_TERCETAK, ""]
            continue
        alasan, kode_kita = [], {p["sd"][k[0]][0] for k in komp}
        kode_cetak = set()
        for k, b in baris:
            nama = b["nama"] or nama_sd(k[2], b["kode"])
            rec, f = sd.cari(b["kode"], k[3], nama, JENIS.get(k[0], "B"), b["harga"], nama_di_baris(nama, k[5]))
            if rec is None or rec[0] is None:
                continue
            kode_cetak.add(rec[0])
            if b["jumlah_lain"]:
                alasan.append(JUMLAH_LAIN.format(kode=rec[0], koef=b["koef_cetak"], harga=rupiah(b["harga"]),
                                                 kali=rupiah(jumlah_baris(b["koef"], b["harga"])),
                                                 jumlah=rupiah(b["jumlah"])))
            tercetak = b["harga"] * f
            if rec[0] not in kode_kita:
                alasan.append(rec[0] + " tercetak (" + rupiah(b["jumlah"]) + ") tidak ada di analisa pustaka")
            elif rec[0] not in acuan:
                alasan.append(rec[0] + " belum berharga acuan, tercetak " + rupiah(tercetak))
            elif abs(acuan[rec[0]] - tercetak) > TOLERANSI_JUMLAH * tercetak:
                asal = harga[rec[0]].get("asal", "daftar A.4 hlm. " + str(harga[rec[0]].get("hal", "")))
                alasan.append(rec[0] + " harga acuan " + rupiah(acuan[rec[0]]) + " (" + asal + "), tercetak "
                              + rupiah(tercetak))
        for kode in sorted(kode_kita - kode_cetak, key=kunci_alami):
            alasan.append(kode + " di analisa pustaka tidak tercetak pada tabel ini")
        if len(tabel) > 1:
            alasan.append("kode tercetak dengan " + str(len(tabel)) + " tabel berbeda; dibandingkan dengan yang terdekat")
        beda = ("beda " + ("+" if selisih > 0 else "") + f"{selisih * 100:.1f}".replace(".", ",") + " %")
        hasil[a[0]] = [d_cetak, d_acuan, beda, "; ".join(alasan) or "pembulatan baris"]
    return hasil


# What the analysis note tells of a table whose D differs from the printed
# one, written after the prices are known; read back without it.
CATATAN_D = "; D tercetak Rp {cetak}, pada harga acuan Kota Bandung Rp {acuan} ({beda}); selisih karena {alasan}"
POLA_CATATAN_D = re.compile(r"; D tercetak Rp .*$")


CATATAN_A4_LAIN = "; {kode} dihargai {harga} seperti tercetak di tabel analisa; {baris_a4}"
POLA_CATATAN_A4_LAIN = re.compile(r"; \S+ dihargai [\d.,]+ seperti tercetak di tabel analisa; tabel A\.4 baris \d+ \"[^\"]*\"")


def tanpa_catatan_d(catatan):
    return POLA_CATATAN_A4_LAIN.sub("", POLA_CATATAN_D.sub("", catatan))


def catatan_beda_d(pustaka, p, harga_tinjau, a4_lain):
    """The library text with, in the note of every analysis, the A.4 row
    that prints another price for a line priced as the tables print it, and
    the printed D and the differing lines where its D differs from its
    printed table's. p is that text read; the notes change none of its resources."""
    a4_lain = {k: CATATAN_A4_LAIN.format(kode=k, harga=rupiah(e["harga"]), baris_a4=e["baris_a4"])
               for k, e in a4_lain.items()}
    baris = []
    for t in pustaka.split("\n"):
        if t.startswith('["A.'):
            row, ekor = json.JSONDecoder().raw_decode(t)
            if len(row) < 6:  # an analysis listed as a resource of another
                baris.append(t)
                continue
            h = harga_tinjau.get(row[0])
            catatan = tanpa_catatan_d(row[4]) + "".join(sorted({a4_lain[p["sd"][c[0]][0]] for c in row[5]
                                                                 if p["sd"][c[0]][0] in a4_lain}))
            if h and h[2] != SEPERTI_TERCETAK:
                catatan += CATATAN_D.format(cetak=rupiah(h[0]), acuan=rupiah(h[1]), beda=h[2], alasan=h[3])
            if catatan != row[4]:
                row[4] = catatan
                t = baris_json(row) + t[ekor:]
        baris.append(t)
    return "\n".join(baris)


def catatan_tinjauan_a4_lain(tinjauan, p, baris_a4):
    """The review rows of the analyses with a line an A.4 row also prices say
    which price is used and why, or that both agree."""
    alasan = {k: e.get("alasan_baris_a4") or f"{k}: {e['baris_a4']} mencetak harga yang sama dengan tabel analisa"
              for k, e in baris_a4.items()}
    per_kode = {a[0]: a for a in p["ahsp"]}
    for t in tinjauan:
        a = per_kode.get(t[0])
        if a and t[2] != "tidak masuk":
            tambah = sorted({alasan[p["sd"][c[0]][0]] for c in a[5] if p["sd"][c[0]][0] in alasan})
            t[4] = "; ".join([t[4]] * bool(t[4]) + tambah)


def teks_tinjauan(tinjauan, harga_tinjau):
    """The review file: one row per printed code, with the D comparison of the analyses served."""
    teks = io.StringIO()
    w = csv.writer(teks, lineterminator="\n")
    w.writerow(KOLOM_TINJAUAN)
    for t in tinjauan:
        h = harga_tinjau.get(t[0]) if t[2] != "tidak masuk" else None
        w.writerow(t + ([f"{h[0]:.2f}", f"{h[1]:.2f}"] + h[2:] if h else ["", "", "", ""]))
    return teks.getvalue()
