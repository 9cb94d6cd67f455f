#!/usr/bin/env python3
"""Writes the location table of the building-works reference document
(inti/data/acuan-ck.json): every province, regency and city of the
Kepmendagri 300.2.2-2138/2025 list (../shared/data/wilayah/ beside the
repository), each with its index from the BPS table "Indeks Kemahalan
Konstruksi Provinsi dan Kabupaten/Kota 2025" (../shared/data/ikk-2025/),
null for a place that table lacks and no earlier figure covers.

    python3 inti/alat/susun_tabel_ikk.py [--periksa]

Only the keys "ikk_kota_acuan", "ikk" and "ikk_kosong" and the IKK part of
"catatan" (from "Tabel IKK:" to its end) are rewritten; the price rows and the
rest of the note stay byte for byte. One province per line keeps the diff
readable. With --periksa nothing is written and the exit status says whether
the committed document is what this script writes; without the sources at
hand it says so and exits 77 (skipped).
"""
import csv
import json
import pathlib
import re
import sys
from decimal import Decimal

ALAT = pathlib.Path(__file__).resolve().parent
DOKUMEN = ALAT.parent / "data" / "acuan-ck.json"
DATA = ALAT.parent.parent.parent / "shared" / "data"
WILAYAH = DATA / "wilayah"
IKK_2025 = DATA / "ikk-2025" / "ikk-2025-kabkota.csv"
DILEWATI = 77

KOTA_ACUAN = "Kota Surabaya"
SUMBER = "BPS, Indeks Kemahalan Konstruksi Provinsi dan Kabupaten/Kota 2025 (katalog 7102025)"
TABEL = "tabel 2025"
# The A.4 prices of Kota Bandung are brought to IKK 100 with this index (the
# rest of the note documents it); the table's own figure is reported beside it.
FAKTOR_A4 = Decimal("119.75")

# The table's province order, which stored projects and the screens know;
# the decision's own names for two of them are longer.
URUTAN_PROVINSI = (
    "Aceh", "Sumatera Utara", "Sumatera Barat", "Riau", "Jambi", "Sumatera Selatan", "Bengkulu", "Lampung",
    "Kepulauan Bangka Belitung", "Kepulauan Riau", "DKI Jakarta", "Jawa Barat", "Jawa Tengah", "DI Yogyakarta",
    "Jawa Timur", "Banten", "Bali", "Nusa Tenggara Barat", "Nusa Tenggara Timur", "Kalimantan Barat",
    "Kalimantan Tengah", "Kalimantan Selatan", "Kalimantan Timur", "Kalimantan Utara", "Sulawesi Utara",
    "Sulawesi Tengah", "Sulawesi Selatan", "Sulawesi Tenggara", "Gorontalo", "Sulawesi Barat", "Maluku",
    "Maluku Utara", "Papua Barat", "Papua Barat Daya", "Papua", "Papua Tengah", "Papua Pegunungan", "Papua Selatan",
)
NAMA_PROVINSI = {"Daerah Khusus Ibukota Jakarta": "DKI Jakarta", "Daerah Istimewa Yogyakarta": "DI Yogyakarta"}

# What the table held before the whole 2025 table was at hand: figures quoted
# one by one from other publications of that table, two set by earlier
# estimates, and Kalimantan Barat from the 2024 edition (base Kota
# Banjarmasin) carried to the table's base through Kota Banjarmasin's quoted
# 2025 index. The 2025 table replaces them; they stay to name every figure it
# changes and for a place it would lack.
TERDAHULU = (
    {
        "asal": "kutipan terbitan lain tabel 2025",
        "kota_acuan": KOTA_ACUAN,
        "nilai": {
            "Jambi": {"Kab. Kerinci": 97.22, "Kab. Sarolangun": 90.47, "Kab. Batanghari": 87.83,
                      "Kab. Muaro Jambi": 93.52, "Kab. Tanjung Jabung Timur": 99.13,
                      "Kab. Tanjung Jabung Barat": 102.19, "Kab. Tebo": 90.77, "Kab. Bungo": 87.74,
                      "Kota Jambi": 95.03, "Kota Sungai Penuh": 97.01},
            "Sumatera Selatan": {"Kab. Ogan Komering Ulu": 85.79, "Kab. Muara Enim": 96.14, "Kab. Lahat": 85.13,
                                 "Kab. Musi Banyuasin": 94.16, "Kab. Banyuasin": 93.55,
                                 "Kab. Ogan Komering Ulu Timur": 93.19, "Kab. Ogan Ilir": 85.76,
                                 "Kab. Empat Lawang": 87.42, "Kab. Penukal Abab Lematang Ilir": 93.20,
                                 "Kota Prabumulih": 87.62},
            "Lampung": {"Kab. Lampung Barat": 92.01, "Kab. Lampung Timur": 83.69, "Kab. Lampung Tengah": 86.25,
                        "Kab. Way Kanan": 91.46, "Kab. Pesawaran": 85.26, "Kab. Mesuji": 91.60,
                        "Kab. Tulang Bawang Barat": 90.56, "Kab. Pesisir Barat": 93.05,
                        "Kota Bandar Lampung": 85.34, "Kota Metro": 84.73},
            "Kepulauan Riau": {"Kab. Bintan": 104.08, "Kab. Natuna": 113.96, "Kab. Kepulauan Anambas": 123.49},
            "DKI Jakarta": {"Kab. Kepulauan Seribu": 121.64, "Kota Jakarta Selatan": 112.28,
                            "Kota Jakarta Timur": 109.74, "Kota Jakarta Pusat": 119.26,
                            "Kota Jakarta Barat": 113.82, "Kota Jakarta Utara": 110.75},
            "Jawa Tengah": {"Kab. Semarang": 105.94},
            "Jawa Timur": {"Kab. Lumajang": 88.06, "Kab. Bondowoso": 90.96, "Kab. Situbondo": 88.94,
                           "Kab. Pasuruan": 96.74, "Kab. Sidoarjo": 100.57, "Kab. Nganjuk": 91.51,
                           "Kab. Gresik": 102.92, "Kab. Sumenep": 101.33, "Kota Kediri": 91.53,
                           "Kota Malang": 97.61, "Kota Surabaya": 100.00},
            "Banten": {"Kab. Pandeglang": 84.10},
            "Nusa Tenggara Timur": {"Kab. Timor Tengah Utara": 79.83, "Kab. Belu": 76.68, "Kab. Ngada": 80.61,
                                    "Kab. Nagekeo": 83.47, "Kab. Malaka": 78.34},
            "Kalimantan Tengah": {"Kab. Kapuas": 100.98, "Kab. Sukamara": 112.18, "Kab. Lamandau": 109.60,
                                  "Kab. Seruyan": 107.72, "Kab. Katingan": 101.17, "Kab. Pulang Pisau": 100.79,
                                  "Kab. Gunung Mas": 111.22, "Kab. Barito Timur": 101.42,
                                  "Kab. Murung Raya": 116.12, "Kota Palangkaraya": 100.80},
            "Kalimantan Selatan": {"Kab. Tanah Laut": 102.93, "Kab. Kotabaru": 99.52, "Kab. Banjar": 100.31,
                                   "Kab. Barito Kuala": 107.09, "Kab. Tapin": 102.10,
                                   "Kab. Hulu Sungai Selatan": 100.42, "Kab. Hulu Sungai Tengah": 101.42,
                                   "Kab. Tabalong": 102.21, "Kab. Tanah Bumbu": 100.70, "Kab. Balangan": 103.92,
                                   "Kota Banjarmasin": 100.73},
            "Sulawesi Utara": {"Kab. Bolaang Mongondow": 95.73, "Kab. Kepulauan Sangihe": 110.81,
                               "Kab. Kepulauan Talaud": 119.86, "Kab. Minahasa Utara": 102.83,
                               "Kab. Bolaang Mongondow Utara": 93.08,
                               "Kab. Kep. Siau Tagulandang Biaro": 112.20, "Kab. Minahasa Tenggara": 95.88,
                               "Kab. Bolaang Mongondow Selatan": 92.83, "Kota Manado": 102.87,
                               "Kota Bitung": 96.30},
            "Sulawesi Tengah": {"Kab. Sigi": 80.04},
            "Sulawesi Selatan": {"Kab. Kepulauan Selayar": 99.87, "Kab. Bantaeng": 93.26, "Kab. Takalar": 93.37,
                                 "Kab. Gowa": 90.09, "Kab. Barru": 92.19, "Kab. Soppeng": 95.61,
                                 "Kab. Wajo": 95.59, "Kab. Tana Toraja": 101.86, "Kab. Luwu Utara": 99.98,
                                 "Kab. Luwu Timur": 103.08, "Kab. Toraja Utara": 101.42, "Kota Parepare": 93.02},
            "Papua Barat Daya": {"Kab. Sorong Selatan": 113.83, "Kab. Sorong": 113.03, "Kab. Raja Ampat": 121.89,
                                 "Kab. Tambrauw": 125.05, "Kab. Maybrat": 128.03, "Kota Sorong": 109.25},
            "Papua Tengah": {"Kab. Nabire": 121.12, "Kab. Puncak Jaya": 340.84, "Kab. Paniai": 169.83,
                             "Kab. Mimika": 118.63, "Kab. Puncak": 361.36, "Kab. Dogiyai": 167.60,
                             "Kab. Intan Jaya": 342.92, "Kab. Deiyai": 170.92},
            "Papua Pegunungan": {"Kab. Pegunungan Bintang": 299.88, "Kab. Tolikara": 268.65,
                                 "Kab. Mamberamo Tengah": 260.46, "Kab. Yalimo": 235.91, "Kab. Lanny Jaya": 259.68},
        },
    },
    {
        "asal": "angka yang ditetapkan sebelumnya",
        "kota_acuan": KOTA_ACUAN,
        "nilai": {"Aceh": {"Kab. Aceh Barat": 93.95}, "Jawa Barat": {"Kota Bandung": 119.75}},
    },
    {
        "asal": "angka edisi 2024 (Kota Banjarmasin = 100) yang dibawa ke Kota Surabaya lewat IKK Kota Banjarmasin",
        "kota_acuan": "Kota Banjarmasin",
        "nilai": {
            "Kalimantan Barat": {"Kab. Sambas": 110.04, "Kab. Bengkayang": 105.48, "Kab. Mempawah": 103.51,
                                 "Kab. Sanggau": 109.31, "Kab. Ketapang": 103.67, "Kab. Sintang": 110.81,
                                 "Kab. Kapuas Hulu": 114.75, "Kab. Melawi": 110.58, "Kab. Kubu Raya": 103.68,
                                 "Kota Pontianak": 102.16},
        },
    },
)


def nama_tabel(nama_sumber):
    """The decision's "Kabupaten …" / "Kota …" in the table's "Kab. …" / "Kota …"."""
    n = " ".join(nama_sumber.split())
    for awal, ganti in (("Kabupaten Administrasi ", "Kab. "), ("Kota Administrasi ", "Kota "),
                        ("Kabupaten ", "Kab. "), ("Kab ", "Kab. ")):
        if n.startswith(awal):
            n = ganti + n[len(awal):]
            break
    if not (n.startswith("Kab. ") or n.startswith("Kota ")):
        raise SystemExit("nama tanpa Kab./Kota: " + nama_sumber)
    return n


def kunci(nama):
    """One key for the spellings of a name that the two lists use: case,
    "Kep." for "Kepulauan", hyphens, dots and blanks do not tell places apart."""
    n = re.sub(r"(^|\s)kep\.", r"\1kepulauan", nama.lower())
    return re.sub(r"[^0-9a-z\u0080-\U0010ffff]", "", n)


def baca_wilayah():
    """province → [(table name, the decision's name)] in the decision's order."""
    with open(WILAYAH / "provinsi.csv", newline="", encoding="utf-8") as f:
        provinsi = {r["id"]: NAMA_PROVINSI.get(r["name"].strip(), r["name"].strip()) for r in csv.DictReader(f)}
    daftar = {p: [] for p in provinsi.values()}
    with open(WILAYAH / "kabupaten-kota.csv", newline="", encoding="utf-8") as f:
        for r in sorted(csv.DictReader(f), key=lambda r: r["code"]):
            daftar[provinsi[r["province_id"]]].append((nama_tabel(r["name"]), r["name"].strip()))
    if sorted(daftar) != sorted(URUTAN_PROVINSI):
        raise SystemExit("provinsi tidak sama dengan urutan tabel")
    for prov, tempat in daftar.items():
        if len({kunci(n) for n, _ in tempat}) != len(tempat):
            raise SystemExit(f"dua kabupaten/kota di {prov} tidak dapat dibedakan namanya")
    return {p: daftar[p] for p in URUTAN_PROVINSI}


def baca_ikk_2025():
    with open(IKK_2025, newline="", encoding="utf-8") as f:
        baris = list(csv.DictReader(f))
    for r in baris:
        if not re.fullmatch(r"\d+(\.\d+)?", r["ikk"]):
            raise SystemExit(f"IKK {r['nama']} bukan angka: {r['ikk']}")
        r["ikk"] = Decimal(r["ikk"])
    return baris


def pasangkan(daftar, baris):
    """(province, table name) → (index, the BPS table's name). The BPS codes
    are another numbering than the decision's, so places pair by province and
    name; every row must find exactly one place."""
    provinsi = {kunci(p): p for p in daftar}
    tempat = {p: {kunci(n): n for n, _ in t} for p, t in daftar.items()}
    hasil = {}
    for r in baris:
        prov = provinsi.get(kunci(r["provinsi"]))
        if prov is None:
            raise SystemExit(f"provinsi tabel IKK tidak ada di daftar Kepmendagri: {r['provinsi']}")
        nama = tempat[prov].get(kunci(nama_tabel(r["nama"])))
        if nama is None:
            raise SystemExit(f"{r['nama']} ({r['provinsi']}) di tabel IKK tidak ada di daftar Kepmendagri")
        if (prov, nama) in hasil:
            raise SystemExit(f"{nama} ({prov}) dua kali di tabel IKK")
        hasil[(prov, nama)] = (r["ikk"], r["nama"])
    return hasil


def indeks_terdahulu(daftar):
    """(province, table name) → (index on the table's base, where it came from)."""
    dasar = {n: v for prov in TERDAHULU[0]["nilai"].values() for n, v in prov.items()}
    hasil = {}
    for e in TERDAHULU:
        rasio = 100.0 if e["kota_acuan"] == KOTA_ACUAN else dasar[e["kota_acuan"]]
        for prov, nilai in e["nilai"].items():
            nama_prov = {n for n, _ in daftar[prov]}
            for nama, v in nilai.items():
                if nama not in nama_prov:
                    raise SystemExit(f"{nama} tidak ada di {prov}")
                hasil[(prov, nama)] = (Decimal(f"{round(v * rasio / 100.0, 2):.2f}"), e["asal"])
    return hasil


def angka_koma(x):
    return f"{x:.2f}".replace(".", ",")


def susun(daftar, terbit, lama):
    """The table's lines and what its note reports: every place takes the
    2025 table's index; an earlier figure stands only where that table has no
    row, a place with neither is null."""
    baris, kosong = [], []
    laporan = {"beda": [], "ejaan": [], "dari_lama": [], "nilai": {}, "berangka": 0, "provinsi_berangka": 0}
    for prov, tempat in daftar.items():
        pasangan, tanpa = [], []
        for nama, nama_keputusan in tempat:
            ikk = None
            if (prov, nama) in terbit:
                ikk, nama_bps = terbit[(prov, nama)]
                if nama_bps != nama_keputusan:
                    laporan["ejaan"].append((nama_keputusan, nama_bps))
                if (prov, nama) in lama and lama[(prov, nama)][0] != ikk.quantize(Decimal("0.01")):
                    laporan["beda"].append((nama, lama[(prov, nama)], ikk))
            elif (prov, nama) in lama:
                ikk = lama[(prov, nama)][0]
                laporan["dari_lama"].append((nama, lama[(prov, nama)]))
            laporan["nilai"][nama] = ikk
            pasangan.append("[" + json.dumps(nama, ensure_ascii=False) + ", " +
                            ("null" if ikk is None else f"{ikk:.2f}") + "]")
            if ikk is None:
                tanpa.append(nama)
        laporan["berangka"] += len(tempat) - len(tanpa)
        laporan["provinsi_berangka"] += len(tanpa) < len(tempat)
        baris.append("[" + json.dumps(prov, ensure_ascii=False) + ", [" + ", ".join(pasangan) + "]]")
        if tanpa:
            kosong.append({"provinsi": prov, "alasan": f"{len(tanpa)} dari {len(tempat)} kabupaten/kota tanpa IKK "
                                                       f"({', '.join(tanpa)}): tidak ada di {TABEL} BPS dan tanpa "
                                                       "angka terdahulu; isi IKK proyek sendiri di Data proyek"})
    laporan["jumlah"] = sum(len(t) for t in daftar.values())
    laporan["dari_2025"] = len(terbit)
    laporan["lama"] = [asal for _, asal in lama.values()]
    return baris, kosong, laporan


def daftar_kalimat(bagian):
    bagian = list(bagian)
    return bagian[0] if len(bagian) == 1 else ", ".join(bagian[:-1]) + " dan " + bagian[-1]


def catatan_ikk(daftar, laporan):
    teks = (
        f"Tabel IKK: semua {laporan['jumlah']} kabupaten/kota di {len(daftar)} provinsi menurut Keputusan Menteri "
        "Dalam Negeri Nomor 300.2.2-2138 Tahun 2025 tentang kode dan data wilayah administrasi pemerintahan, "
        f"ditulis \"Kab. …\" dan \"Kota …\". Angka: {SUMBER}, kota acuan {KOTA_ACUAN} = 100; IKK tiap "
        f"kabupaten/kota dari tabel kabupaten/kota terbitan itu ({laporan['dari_2025']} tempat), dipasangkan "
        "dengan daftar Kepmendagri menurut provinsi dan nama karena kode BPS bukan kode Kepmendagri")
    if laporan["ejaan"]:
        teks += (f"; {len(laporan['ejaan'])} nama ditulis lain (Kepmendagri / BPS): " +
                 daftar_kalimat(f"\"{k}\" / \"{b}\"" for k, b in laporan["ejaan"]))
    per_asal = {}
    for asal in laporan["lama"]:
        per_asal[asal] = per_asal.get(asal, 0) + 1
    teks += (". IKK provinsi dalam terbitan itu bukan IKK suatu kabupaten/kota dan tidak dipakai untuk harga "
             f"lokasi. Angka yang dimuat sebelumnya diganti angka {TABEL} bila tabel itu memuat tempatnya: " +
             daftar_kalimat(f"{n} {asal}" for asal, n in per_asal.items()))
    if laporan["beda"]:
        per_asal = {}
        for nama, (v_lama, asal), v in laporan["beda"]:
            per_asal.setdefault(asal, []).append(f"{nama} {angka_koma(v_lama)} menjadi {angka_koma(v)}")
        teks += (f"; yang berbeda (angka terdahulu menjadi angka {TABEL}, yang dipakai): " +
                 "; ".join(f"dari {asal}, {daftar_kalimat(b)}" for asal, b in per_asal.items()))
    if laporan["dari_lama"]:
        teks += (". Tidak ada di " + TABEL + ", angka terdahulu tetap dipakai: " +
                 daftar_kalimat(f"{n} {angka_koma(v)} ({asal})" for n, (v, asal) in laporan["dari_lama"]))
    tanpa = laporan["jumlah"] - laporan["berangka"]
    bandung = laporan["nilai"]["Kota Bandung"]
    teks += (f". IKK Kota Bandung pada {TABEL} " +
             (f"{angka_koma(bandung)}, sama dengan" if bandung == FAKTOR_A4 else
              f"{angka_koma(bandung)}; bidang SDA membagi dengan angka tabel ini, sedangkan") +
             f" pembagi harga A.4 ke IKK 100 di atas ({angka_koma(FAKTOR_A4)}). Lokasi yang tidak ada di tabel memakai "
             f"IKK yang diisi sendiri di Data proyek. Tabel memuat {laporan['berangka']} kabupaten/kota berangka di "
             f"{laporan['provinsi_berangka']} provinsi dan {tanpa} tanpa angka")
    if tanpa:
        teks += "; \"ikk_kosong\" menyebut per provinsi yang tanpa angka dan alasannya"
    return teks + ". Ditulis oleh inti/alat/susun_tabel_ikk.py."


def tulis(teks_lama):
    daftar = baca_wilayah()
    terbit = pasangkan(daftar, baca_ikk_2025())
    baris_ikk, kosong, laporan = susun(daftar, terbit, indeks_terdahulu(daftar))
    baris = teks_lama.split("\n")
    catatan = next(i for i, b in enumerate(baris) if b.startswith('"catatan":'))
    isi = json.loads("{" + baris[catatan].rstrip(",") + "}")["catatan"]
    awal_ikk = isi.find("Tabel IKK:")
    if awal_ikk < 0:
        raise SystemExit("catatan tanpa bagian \"Tabel IKK:\"")
    isi = isi[:awal_ikk] + catatan_ikk(daftar, laporan)
    baris[catatan] = '"catatan":' + json.dumps(isi, ensure_ascii=False) + ","

    mulai = next(i for i, b in enumerate(baris) if b.startswith('"ikk_kota_acuan":'))
    kosong_mulai = next(i for i, b in enumerate(baris) if b.startswith('"ikk_kosong":['))
    akhir = next(i for i in range(kosong_mulai, len(baris)) if baris[i] in ("],", "]", "]}"))
    penutup = baris[akhir][1:]  # "," or "}" of what follows
    blok = ['"ikk_kota_acuan":' + json.dumps(KOTA_ACUAN, ensure_ascii=False) + ",", '"ikk":[']
    blok += [b + "," for b in baris_ikk[:-1]] + [baris_ikk[-1], "],", '"ikk_kosong":[']
    # One entry per line and the closing bracket on its own, also when empty,
    # so the next run finds the block's end.
    blok += [json.dumps(k, ensure_ascii=False) + ("," if i < len(kosong) - 1 else "") for i, k in enumerate(kosong)]
    blok += ["]" + penutup]
    return "\n".join(baris[:mulai] + blok + baris[akhir + 1:])


def main():
    for sumber in (WILAYAH / "kabupaten-kota.csv", IKK_2025):
        if not sumber.is_file():
            print(f"dilewati: {sumber} tidak ada, tabel IKK tidak diperiksa", file=sys.stderr)
            return DILEWATI
    lama = DOKUMEN.read_text(encoding="utf-8")
    baru = tulis(lama)
    json.loads(baru)
    if "--periksa" in sys.argv[1:]:
        if baru != lama:
            print(f"{DOKUMEN.name} tidak sama dengan tulisan susun_tabel_ikk.py; jalankan skrip itu", file=sys.stderr)
            return 1
        return 0
    DOKUMEN.write_text(baru, encoding="utf-8")
    return 0


if __name__ == "__main__":
    sys.exit(main())
