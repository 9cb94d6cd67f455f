/*
 * Keeps the breakdown behind a component's price: lines of volume times unit price, a title, and
 * whether the lines already include overhead and profit. Saving checks all sent lines first, then
 * replaces the stored ones inside a savepoint and works their sum back into the component's price.
 * Reading returns the lines in saved order with their total and a built-in list of group names for
 * SMKK or mobilisation components. The project listing repeats that reading for each component
 * that has lines, so both answer in the same shape.
 */
#include "rab/rincian.h"

#include <array>
#include <cctype>

#include "sesi/operasi.h"

namespace inti {

namespace {

// Must stay in capitals, because komponen_smkk looks for it in a name turned to capitals.
constexpr std::string_view KODE_SMKK = "SMKK";
constexpr std::string_view JUDUL_SMKK = "Rincian biaya penerapan SMKK";

// The order counts: nama_komponen_smkk picks a name by its position.
constexpr std::array<std::string_view, 9> KOMPONEN_SMKK = {
    "Penyiapan dokumen penerapan SMKK",
    "Sosialisasi, promosi, dan pelatihan",
    "Alat pelindung kerja (APK) dan alat pelindung diri (APD)",
    "Asuransi",
    "Personel keselamatan konstruksi",
    "Fasilitas sarana, prasarana, dan alat kesehatan",
    "Rambu dan perlengkapan lalu lintas",
    "Konsultasi dengan ahli terkait keselamatan konstruksi",
    "Kegiatan dan peralatan terkait pengendalian risiko keselamatan konstruksi",
};

// Building and road works share one list; water-resources works have their own.
constexpr std::array<std::string_view, 5> MOBILISASI_CK_BM = {
    "Sewa lahan", "Mobilisasi peralatan", "Fasilitas kontraktor", "Fasilitas laboratorium",
    "Mobilisasi lainnya & demobilisasi",
};
constexpr std::array<std::string_view, 5> MOBILISASI_SDA = {
    "Tenaga ahli atau petugas",
    "Fasilitas: base camp, kantor lapangan & direksi keet, barak, bengkel, gudang, laboratorium",
    "Peralatan laboratorium, perabotan & layanan",
    "Kebutuhan lain-lain: perkuatan jalan/jembatan, perbaikan infrastruktur, transportasi peralatan, papan nama",
    "Jembatan sementara & jalan pengalih (detour)",
};

template <std::size_t N>
json daftar_teks(const std::array<std::string_view, N>& a) {
  json d = json::array();
  for (auto t : a) d.push_back(t);
  return d;
}

json daftar_komponen_smkk_bawaan() { return daftar_teks(KOMPONEN_SMKK); }

// Another sector gives an empty array, so the reader still gets a list, only without suggestions.
json daftar_kelompok_mobilisasi_bawaan(std::string_view sektor) {
  if (sektor == "ck" || sektor == "bm") return daftar_teks(MOBILISASI_CK_BM);
  if (sektor == "sda") return daftar_teks(MOBILISASI_SDA);
  return json::array();
}

bool sama_abaikan_huruf_ascii(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // Bytes go through unsigned char because tolower is undefined for negative values, which a plain
  // char can hold in UTF-8 text.
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// The code must match as a whole, the name only has to contain the word, both in any case: code
// "smkk" counts, and so does the name "Biaya penerapan Smkk".
bool komponen_smkk(std::string_view kode, std::string_view nama) {
  return sama_abaikan_huruf_ascii(kode, KODE_SMKK) || huruf_besar(nama).find(KODE_SMKK) != std::string::npos;
}

bool komponen_mobilisasi(std::string_view kode, std::string_view nama) {
  // Codes are compared with their case. "LS.1.2" is a prefix, so "LS.1.2.a" counts, while "LS.MOB"
  // must match whole. Names must begin with the word: "Mobilisasi alat" counts, "Demobilisasi
  // alat" does not.
  if (kode.starts_with("LS.1.2") || kode == "LS.MOB") return true;
  std::string kecil = huruf_kecil(nama);
  return kecil.starts_with("mobilisasi") || kecil.starts_with("biaya mobilisasi");
}

// Columns are read by position and must follow the SELECT in baca_harga_rincian.
json baca_baris_rincian(const Kueri& q) {
  return json{{"kelompok", q.teks(0)},
              {"uraian", q.teks(1)},
              {"satuan", q.teks(2)},
              {"volume", angka_json(q.angka(3))},
              {"harga", angka_json(q.angka(4))}};
}

double hitung_jumlah_rincian(const json& baris) {
  double total = 0;
  for (const json& b : baris) {
    const json& v = b["volume"];
    const json& h = b["harga"];
    // A value that is not a number counts as 0, and nothing is rounded: 2 × 1500 and 3 × 1000 give
    // 6000.
    total += (v.is_number() ? v.get<double>() : 0.0) * (h.is_number() ? h.get<double>() : 0.0);
  }
  return total;
}

struct OhSektor {
  double oh = 0;
  std::string sektor;
};

Hasil<OhSektor> baca_oh_sektor(const Db& db, std::string_view proyek_id) {
  Kueri q(db, "SELECT oh, sektor FROM proyek WHERE id = ?1");
  q.ikat(1, proyek_id);
  // A missing project is an error here, since neither caller can go on without its overhead
  // percentage.
  if (!q.baris()) return galat_db(q.ok() ? GalatDb{"Query returned no rows", SQLITE_DONE} : q.galat());
  return OhSektor{q.angka(0), q.teks(1)};
}

struct AturRincian {
  std::string judul;
  bool termasuk_bu = false;
};

// The stored title wins unless it is empty, then the fixed SMKK title, then one made from the
// name, such as "Rincian Mobilisasi".
std::string susun_judul_rincian(const std::optional<AturRincian>& atur, bool smkk, std::string_view nama) {
  if (atur && !atur->judul.empty()) return atur->judul;
  if (smkk) return std::string(JUDUL_SMKK);
  return "Rincian " + std::string(nama);
}

// Missing, null or blank text: 0. Anything else must read as a number >= 0.
std::optional<double> angka_rincian(const json& v) {
  if (v.is_null() || (v.is_string() && potong_spasi(v.get_ref<const std::string&>()).empty())) return 0.0;
  auto x = nilai_angka(v);
  // Written as a negated >= so that NaN is refused as well; x < 0 would let it through.
  if (!x || !(*x >= 0)) return std::nullopt;
  return x;
}

// A number 0 is not blank, so a line without a description but with volume 0 is reported rather
// than dropped.
bool kosong_rincian(const json& v) {
  return v.is_null() || (v.is_string() && potong_spasi(v.get_ref<const std::string&>()).empty());
}

// Stops at the first bad line and returns its message, so the caller gets either a complete list
// or none of it.
Hasil<std::vector<BarisRincian>> periksa_baris_rincian(const json& masuk) {
  std::vector<BarisRincian> baris;
  if (!masuk.is_array()) return baris;
  std::size_t n = 0;
  for (const json& e : masuk) {
    ++n;
    const json& volume = ambil_nilai(e, "volume");
    const json& harga = ambil_nilai(e, "harga");
    BarisRincian b;
    b.uraian = ambil_teks_rapi(e, "uraian");
    if (b.uraian.empty()) {
      // A line without description, volume and price is an unused row and is dropped, even if it
      // has a group or unit.
      if (kosong_rincian(volume) && kosong_rincian(harga)) continue;
      return gagal("Baris " + std::to_string(n) + ": uraian wajib diisi.");
    }
    const std::string label = "\"" + b.uraian + "\"";
    auto v = angka_rincian(volume);
    if (!v) return gagal(label + ": volume harus angka tidak negatif.");
    auto h = angka_rincian(harga);
    if (!h) return gagal(label + ": harga satuan harus angka tidak negatif (Rp).");
    b.volume = *v;
    b.harga = *h;
    b.kelompok = ambil_teks_rapi(e, "kelompok");
    b.satuan = ambil_teks_rapi(e, "satuan");
    baris.push_back(std::move(b));
  }
  return baris;
}

Galat komponen_tidak_ditemukan() { return gagal("Komponen harga tidak ditemukan."); }

}  // namespace

// The index starts at 0. Beyond the list the name is numbered from 1, so index 5 gives "Kelompok
// 6".
std::string nama_kelompok_mobilisasi(std::size_t i) {
  if (i < MOBILISASI_CK_BM.size()) return std::string(MOBILISASI_CK_BM[i]);
  return "Kelompok " + std::to_string(i + 1);
}

std::string nama_komponen_smkk(std::size_t i) {
  if (i < KOMPONEN_SMKK.size()) return std::string(KOMPONEN_SMKK[i]);
  return "Komponen " + std::to_string(i + 1);
}

HasilOperasi baca_harga_rincian(const Db& db, const json& args) {
  auto proyek_id = wajib_teks(args, "proyek_id", "Proyek");
  if (!proyek_id) return proyek_id.galat();
  auto kode = wajib_teks(args, "kode", "Kode komponen");
  if (!kode) return kode.galat();

  Kueri qh(db, "SELECT nama, satuan, harga FROM harga WHERE proyek_id = ?1 AND kode = ?2");
  qh.ikat(1, *proyek_id).ikat(2, *kode);
  // No row can mean a failed query or an unknown component; only the second gets the user message.
  if (!qh.baris()) {
    if (!qh.ok()) return galat_db(qh.galat());
    return komponen_tidak_ditemukan();
  }
  const std::string nama = qh.teks(0), satuan = qh.teks(1);
  const double harga = qh.angka(2);

  // Stays empty for a component whose breakdown was never saved. The answer then uses a default
  // title and takes overhead as included for SMKK only.
  std::optional<AturRincian> atur;
  {
    Kueri q(db, "SELECT judul, termasuk_bu FROM harga_rincian_atur WHERE proyek_id = ?1 AND kode = ?2");
    q.ikat(1, *proyek_id).ikat(2, *kode);
    if (q.baris()) atur = AturRincian{q.teks(0), q.bulat(1) == 1};
    if (!q.ok()) return galat_db(q.galat());
  }
  json baris = json::array();
  {
    Kueri q(db,
            "SELECT kelompok, uraian, satuan, volume, harga FROM harga_rincian WHERE proyek_id = ?1 AND kode = ?2 "
            "ORDER BY urut");
    q.ikat(1, *proyek_id).ikat(2, *kode);
    while (q.baris()) baris.push_back(baca_baris_rincian(q));
    if (!q.ok()) return galat_db(q.galat());
  }
  const bool smkk = komponen_smkk(*kode, nama);
  auto proyek = baca_oh_sektor(db, *proyek_id);
  if (!proyek) return proyek.galat();

  json kelompok = json::array();
  // SMKK is tested first, so a component that fits both kinds gets the SMKK list.
  if (smkk)
    kelompok = daftar_komponen_smkk_bawaan();
  else if (komponen_mobilisasi(*kode, nama))
    kelompok = daftar_kelompok_mobilisasi_bawaan(proyek->sektor);

  // The plain sum of the lines. It can differ from "harga", which is the stored base price without
  // overhead. Both this and "ada" must be taken before the answer moves the lines out.
  const double total = hitung_jumlah_rincian(baris);
  const bool ada = !baris.empty();
  return json{{"kode", *kode},
              {"nama", nama},
              {"satuan", satuan},
              {"harga", angka_json(harga)},
              {"oh", angka_json(proyek->oh)},
              {"baris", std::move(baris)},
              {"total", angka_json(total)},
              {"judul", susun_judul_rincian(atur, smkk, nama)},
              {"termasuk_bu", atur ? atur->termasuk_bu : smkk},
              {"ada", ada},
              {"kelompok_bawaan", std::move(kelompok)}};
}

// Replaces the whole breakdown and returns the resulting base price, also when perbarui_harga is
// false and the component's price is left alone. It opens no transaction of its own: the old lines
// go first, so a caller needs one to get them back after a failure.
Hasil<double> simpan_rincian(const Db& db, std::string_view proyek_id, std::string_view kode, std::string_view judul,
                             bool termasuk_bu, const std::vector<BarisRincian>& baris, bool perbarui_harga) {
  if (auto g = jalankan_sql(db, "DELETE FROM harga_rincian WHERE proyek_id = ?1 AND kode = ?2", proyek_id, kode))
    return galat_db(*g);
  Kueri q(db,
          "INSERT INTO harga_rincian(id, proyek_id, kode, urut, kelompok, uraian, satuan, volume, harga) "
          "VALUES (?1,?2,?3,?4,?5,?6,?7,?8,?9)");
  double jumlah = 0;
  for (std::size_t i = 0; i < baris.size(); ++i) {
    const BarisRincian& b = baris[i];
    // One prepared statement serves all lines; SQLite takes new bindings only after a reset.
    q.ulang();
    // Values follow the column order of the INSERT. The index becomes "urut", which keeps the
    // order of the list.
    rinci::ikat_semua(q, 1, uuid_baru(), proyek_id, kode, static_cast<int64_t>(i), b.kelompok, b.uraian, b.satuan,
                      b.volume, b.harga);
    if (!q.jalankan()) return galat_db(q.galat());
    jumlah += b.volume * b.harga;
  }
  // There is one settings row per component, so a second save overwrites title and flag through
  // the conflict clause. It is written even for an empty list.
  if (auto g = jalankan_sql(db,
                            "INSERT INTO harga_rincian_atur(proyek_id, kode, judul, termasuk_bu) VALUES (?1,?2,?3,?4) "
                            "ON CONFLICT(proyek_id, kode) DO UPDATE SET judul = excluded.judul, "
                            "termasuk_bu = excluded.termasuk_bu",
                            proyek_id, kode, judul, termasuk_bu))
    return galat_db(*g);

  // The percentage is needed to take overhead out again: with oh = 10, lines of 1,100,000 that
  // include it give 1,100,000 / 1.1 = 1,000,000.
  auto proyek = baca_oh_sektor(db, proyek_id);
  if (!proyek) return proyek.galat();
  // Lines that already carry overhead and profit are brought back to a base price.
  const double harga = termasuk_bu ? jumlah / (proyek->oh / 100 + 1) : jumlah;
  // The price also stops counting as automatic and names the breakdown as its source.
  if (perbarui_harga)
    if (auto g = jalankan_sql(db,
                              "UPDATE harga SET harga = ?3, otomatis = 0, sumber = 'Rincian', diubah = ?4 "
                              "WHERE proyek_id = ?1 AND kode = ?2",
                              proyek_id, kode, harga, waktu_sekarang()))
      return galat_db(*g);
  return harga;
}

HasilOperasi harga_rincian_simpan(const Db& db, const json& args) {
  auto proyek_id = wajib_teks(args, "proyek_id", "Proyek");
  if (!proyek_id) return proyek_id.galat();
  auto kode = wajib_teks(args, "kode", "Kode komponen");
  if (!kode) return kode.galat();
  {
    // The component must exist beforehand: the price update further on would match no row and pass
    // unnoticed.
    Kueri q(db, "SELECT count(*) FROM harga WHERE proyek_id = ?1 AND kode = ?2");
    q.ikat(1, *proyek_id).ikat(2, *kode);
    if (!q.baris()) return galat_db(q.galat());
    if (q.bulat(0) == 0) return komponen_tidak_ditemukan();
  }
  auto baris = periksa_baris_rincian(ambil_nilai(args, "baris"));
  if (!baris) return baris.galat();
  // Only a JSON true counts; 1 or the text "true" reads as false.
  const bool termasuk_bu = ambil_nilai(args, "termasuk_bu") == json(true);
  const std::string judul = potong_spasi(ambil_teks(args, "judul").value_or(""));

  // A savepoint keeps a half-stored breakdown out also for callers without the undo snapshot.
  return dalam_tx(db, [&]() -> HasilOperasi {
    auto harga = simpan_rincian(db, *proyek_id, *kode, judul, termasuk_bu, *baris, true);
    if (!harga) return harga.galat();
    if (auto g = tandai_diubah(db, *proyek_id)) return galat_db(*g);
    return json{{"harga", angka_json(*harga)}, {"baris", baris->size()}};
  });
}

HasilOperasi daftar_rincian_proyek(const Db& db, std::string_view proyek_id) {
  std::vector<std::string> kode;
  {
    // The join leaves out lines whose component is gone, as reading one would fail the whole list.
    // DISTINCT is needed because each line repeats its code. SMKK is excluded from this listing.
    Kueri q(db,
            "SELECT DISTINCT r.kode FROM harga_rincian r JOIN harga h ON h.proyek_id = r.proyek_id AND h.kode = r.kode "
            "WHERE r.proyek_id = ?1 AND r.kode <> 'SMKK' ORDER BY r.kode COLLATE KODE");
    q.ikat(1, proyek_id);
    while (q.baris()) kode.push_back(q.teks(0));
    if (!q.ok()) return galat_db(q.galat());
  }
  json daftar = json::array();
  for (const auto& k : kode) {
    auto r = baca_harga_rincian(db, json{{"proyek_id", proyek_id}, {"kode", k}});
    // The first component that cannot be read ends the listing with its error; no partial list is
    // returned.
    if (!r) return r;
    daftar.push_back(std::move(*r));
  }
  return daftar;
}

namespace {
DAFTARKAN_OPERASI("harga.rincian", baca_harga_rincian);
DAFTARKAN_OPERASI("harga.rincian_simpan", harga_rincian_simpan);
}  // namespace

}  // namespace inti
