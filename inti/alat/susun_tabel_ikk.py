#!/usr/bin/env python3
"""Writes the location table of the building-works reference document
(inti/data/acuan-ck.json): every province, regency and city of the
Kepmendagri 300.2.2-2138/2025 list (../shared/data/wilayah/ beside the
repository, copied from the decision's public CSV), each with its published BPS construction cost index
(IKK) where one has been quoted, null where not.

    python3 inti/alat/susun_tabel_ikk.py [--periksa]

Only the keys "ikk_kota_acuan", "ikk" and "ikk_kosong" and the IKK part of
"catatan" (from "Tabel IKK:" to its end) are rewritten; the price rows and the
rest of the note stay byte for byte. One province per line keeps the diff
readable. With --periksa nothing is written and the exit status says whether
the committed document is what this script writes; without the decision's
list at hand it says so and exits 77 (skipped).
"""
import csv
import json
import pathlib
import sys

ALAT = pathlib.Path(__file__).resolve().parent
DOKUMEN = ALAT.parent / "data" / "acuan-ck.json"
WILAYAH = ALAT.parent.parent.parent / "shared" / "data" / "wilayah"
DILEWATI = 77

KOTA_ACUAN = "Kota Surabaya"
EDISI_TABEL = "2025"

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

# Published indices. Each edition states its base city (= 100); a figure of
# another base is carried over only through the published index of that base
# city in the table's own edition.
EDISI = {
    "2025": {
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
    # Used as set by the price basis of the water-resources list (Kota
    # Bandung) and by an earlier estimate (Kab. Aceh Barat); both on the
    # table's base city.
    "tetap": {
        "kota_acuan": KOTA_ACUAN,
        "nilai": {"Aceh": {"Kab. Aceh Barat": 93.95}, "Jawa Barat": {"Kota Bandung": 119.75}},
    },
    "2024": {
        "kota_acuan": "Kota Banjarmasin",
        "nilai": {
            "Kalimantan Barat": {"Kab. Sambas": 110.04, "Kab. Bengkayang": 105.48, "Kab. Mempawah": 103.51,
                                 "Kab. Sanggau": 109.31, "Kab. Ketapang": 103.67, "Kab. Sintang": 110.81,
                                 "Kab. Kapuas Hulu": 114.75, "Kab. Melawi": 110.58, "Kab. Kubu Raya": 103.68,
                                 "Kota Pontianak": 102.16},
        },
    },
    "2022": {
        "kota_acuan": "Kota Makassar",
        "nilai": {
            "Kalimantan Utara": {"Kab. Malinau": 98.11, "Kab. Bulungan": 102.58, "Kab. Tana Tidung": 103.02,
                                 "Kab. Nunukan": 114.09, "Kota Tarakan": 106.03},
        },
    },
}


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


def baca_wilayah():
    with open(WILAYAH / "provinsi.csv", newline="", encoding="utf-8") as f:
        provinsi = {r["id"]: NAMA_PROVINSI.get(r["name"].strip(), r["name"].strip()) for r in csv.DictReader(f)}
    daftar = {p: [] for p in provinsi.values()}
    with open(WILAYAH / "kabupaten-kota.csv", newline="", encoding="utf-8") as f:
        for r in sorted(csv.DictReader(f), key=lambda r: r["code"]):
            daftar[provinsi[r["province_id"]]].append(nama_tabel(r["name"]))
    if sorted(daftar) != sorted(URUTAN_PROVINSI):
        raise SystemExit("provinsi tidak sama dengan urutan tabel")
    return {p: daftar[p] for p in URUTAN_PROVINSI}


def angka_koma(x):
    return f"{x:.2f}".replace(".", ",")


def indeks_terbit(daftar):
    """place → (index or None, reason when None); rebased where the base city of
    the edition has a published index in the table's edition."""
    dasar = {}
    for prov in EDISI[EDISI_TABEL]["nilai"].values():
        dasar.update(prov)
    hasil = {}
    for kunci, e in EDISI.items():
        kota = e["kota_acuan"]
        rasio = 100.0 if kota == KOTA_ACUAN else dasar.get(kota)
        for prov, nilai in e["nilai"].items():
            for nama, v in nilai.items():
                if nama not in daftar[prov]:
                    raise SystemExit(f"{nama} tidak ada di {prov}")
                if rasio is None:
                    hasil[nama] = (None, f"angka edisi {kunci} berkota acuan {kota}; IKK {kota} terhadap "
                                         f"{KOTA_ACUAN} tidak terbit pada kutipan yang tersedia, jadi tidak dapat "
                                         f"dibawa ke dasar tabel")
                else:
                    hasil[nama] = (round(v * rasio / 100.0, 2), None)
    return hasil


def susun(daftar):
    terbit = indeks_terbit(daftar)
    baris, kosong = [], []
    berangka, provinsi_berangka = 0, 0
    for prov, tempat in daftar.items():
        pasangan, tanpa, alasan_khusus = [], 0, set()
        for nama in tempat:
            ikk, alasan = terbit.get(nama, (None, None))
            pasangan.append("[" + json.dumps(nama, ensure_ascii=False) + ", " +
                            ("null" if ikk is None else f"{ikk:.2f}") + "]")
            if ikk is None:
                tanpa += 1
                if alasan:
                    alasan_khusus.add(alasan)
        berangka += len(tempat) - tanpa
        provinsi_berangka += tanpa < len(tempat)
        baris.append("[" + json.dumps(prov, ensure_ascii=False) + ", [" + ", ".join(pasangan) + "]]")
        if tanpa:
            alasan = "; ".join(sorted(alasan_khusus)) or (
                f"angka IKK BPS edisi {EDISI_TABEL} belum dapat dikutip")
            kosong.append({"provinsi": prov, "alasan": f"{tanpa} dari {len(tempat)} kabupaten/kota tanpa IKK: "
                                                       f"{alasan}; isi IKK proyek sendiri di Data proyek"})
    jumlah = sum(len(t) for t in daftar.values())
    return baris, kosong, (jumlah, berangka, provinsi_berangka)


def catatan_ikk(daftar, hitung):
    jumlah, berangka, provinsi_berangka = hitung
    banjarmasin = EDISI["2025"]["nilai"]["Kalimantan Selatan"]["Kota Banjarmasin"]
    dari_2025 = list(EDISI["2025"]["nilai"])
    return (
        f"Tabel IKK: semua {jumlah} kabupaten/kota di {len(daftar)} provinsi menurut Keputusan Menteri Dalam "
        "Negeri Nomor 300.2.2-2138 Tahun 2025 tentang kode dan data wilayah administrasi pemerintahan, ditulis "
        "\"Kab. …\" dan \"Kota …\"; IKK null berarti angkanya belum dimuat. Angka: BPS, Indeks Kemahalan "
        f"Konstruksi Provinsi dan Kabupaten/Kota {EDISI_TABEL} (harga Juli 2024–April 2025), kota acuan "
        f"{KOTA_ACUAN} = 100. Dari edisi {EDISI_TABEL}: " + ", ".join(dari_2025[:-1]) + " dan " + dari_2025[-1] +
        ". Kota Bandung 119,75 dan Kab. Aceh Barat 93,95 dipakai sebagaimana ditetapkan; edisi BPS asalnya belum "
        "dapat dipastikan dari kutipan yang tersedia. Angka edisi lain dibawa ke kota acuan tabel hanya bila IKK "
        f"kota acuan edisinya terbit pada edisi {EDISI_TABEL}: Kalimantan Barat (edisi 2024, kota acuan Kota "
        f"Banjarmasin = 100) dikali IKK Kota Banjarmasin edisi {EDISI_TABEL} ({angka_koma(banjarmasin)}) ÷ 100, "
        "dua desimal; Kalimantan Utara (edisi 2022, kota acuan Kota Makassar) tidak dimuat karena IKK Kota "
        f"Makassar terhadap {KOTA_ACUAN} tidak terbit pada kutipan yang tersedia. Hanya angka yang tercantum "
        "sendiri di kutipan terbit edisinya yang dimuat (umumnya lima kabupaten/kota terendah dan lima tertinggi "
        "per provinsi, ditambah kabupaten/kota yang dikutip tersendiri); angka yang hanya diperkirakan dari "
        "letaknya di antara angka terbit tidak dipakai. Untuk lokasi dengan IKK null isi IKK proyek sendiri di "
        f"Data proyek. Tabel memuat {berangka} kabupaten/kota berangka di {provinsi_berangka} provinsi dan "
        f"{jumlah - berangka} tanpa angka; \"ikk_kosong\" menyebut per provinsi berapa yang tanpa angka dan "
        "alasannya. Ditulis oleh inti/alat/susun_tabel_ikk.py."
    )


def tulis(teks_lama):
    daftar = baca_wilayah()
    baris_ikk, kosong, hitung = susun(daftar)
    baris = teks_lama.split("\n")
    catatan = next(i for i, b in enumerate(baris) if b.startswith('"catatan":'))
    isi = json.loads("{" + baris[catatan].rstrip(",") + "}")["catatan"]
    awal_ikk = isi.find("Tabel IKK:")
    if awal_ikk < 0:
        raise SystemExit("catatan tanpa bagian \"Tabel IKK:\"")
    isi = isi[:awal_ikk] + catatan_ikk(daftar, hitung)
    baris[catatan] = '"catatan":' + json.dumps(isi, ensure_ascii=False) + ","

    mulai = next(i for i, b in enumerate(baris) if b.startswith('"ikk_kota_acuan":'))
    kosong_mulai = next(i for i, b in enumerate(baris) if b.startswith('"ikk_kosong":['))
    akhir = next(i for i in range(kosong_mulai, len(baris)) if baris[i] in ("],", "]", "]}"))
    penutup = baris[akhir][1:]  # "," or "}" of what follows
    blok = ['"ikk_kota_acuan":' + json.dumps(KOTA_ACUAN, ensure_ascii=False) + ",", '"ikk":[']
    blok += [b + "," for b in baris_ikk[:-1]] + [baris_ikk[-1], "],", '"ikk_kosong":[']
    blok += [json.dumps(k, ensure_ascii=False) + "," for k in kosong[:-1]]
    blok += [json.dumps(kosong[-1], ensure_ascii=False), "]" + penutup]
    return "\n".join(baris[:mulai] + blok + baris[akhir + 1:])


def main():
    if not (WILAYAH / "kabupaten-kota.csv").is_file():
        print(f"dilewati: daftar wilayah {WILAYAH} tidak ada, tabel IKK tidak diperiksa", file=sys.stderr)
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
