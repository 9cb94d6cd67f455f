#include "bm/mobilisasi.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <optional>
#include <vector>

#include "bm/alat.h"
#include "bm/sewa.h"
#include "rab/rab.h"
#include "sesi/operasi.h"

namespace inti::bm {

namespace {

constexpr std::string_view META_MOBILISASI = "alat.mobilisasi";
const char* const KELOMPOK_RINCIAN_MOBILISASI[] = {"Sewa lahan", "Mobilisasi dan demobilisasi peralatan",
                                                   "Fasilitas kontraktor", "Fasilitas laboratorium",
                                                   "Mobilisasi lainnya"};
constexpr int64_t K_LAHAN = 0, K_ALAT = 1, K_FASILITAS = 2, K_LAB = 3, K_LAIN = 4;
constexpr int64_t MINGGU_BAWAAN = 4;
constexpr double HARI_PER_BULAN = 30;
constexpr double TOLERANSI = 1e-9;

const char* const KATA_ANGKUT_PLANT[] = {"asphalt mixing", "amp", "batching plant", "stone crusher", "crusher"};
const char* const KATA_ANGKUT_TRUK[] = {"jack hammer", "jackhammer", "vibrator", "stamper", "tamper", "rammer",
                                        "compres",     "kompresor",  "generator", "genset", "concrete mixer",
                                        "molen",       "pompa",      "pump",      "cutter", "chainsaw",
                                        "welding",     "las ",       "power broom", "gerinda", "mesin bor"};
const char* const KATA_ANGKUT_TRAILER[] = {"exca",      "dozer",    "grader",         "loader",     "roller",
                                           "finisher",  "paver",    "cold milling",   "recycler",   "crane on track",
                                           "crawler",   "bore pile", "pile driver",   "pile hammer", "hammer",
                                           "pulvi",     "spreader", "drill"};
const char* const KATA_ANGKUT_SENDIRI[] = {"truck", "truk",    "trailer", "tanker",  "tank",   "distributor", "mixer",
                                           "agitator", "slurry", "marking", "mobil", "pick up", "pickup",   "crane"};
const char* const KATA_CAMPURAN_ASPAL[] = {"laston", "lataston", "ac-", "hrs", "sma", "ltba"};

const std::string H = "harga dari survei/penawaran setempat";
const std::string A = "isi dari rencana tata letak base camp";

bool huruf(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }

// The plant's short name "amp" would also fire inside stamper, tamper or
// amplas: it counts only as a word of its own.
bool cocok_kata(const std::string& nama, std::string_view kata) {
  if (kata != "amp") return nama.find(kata) != std::string::npos;
  for (std::size_t i = nama.find(kata); i != std::string::npos; i = nama.find(kata, i + 1)) {
    const bool kiri = i == 0 || !huruf(nama[i - 1]);
    const std::size_t j = i + kata.size();
    if (kiri && (j >= nama.size() || !huruf(nama[j]))) return true;
  }
  return false;
}

template <std::size_t N>
bool ada_kata(const std::string& nama, const char* const (&daftar)[N]) {
  for (const char* k : daftar)
    if (cocok_kata(nama, k)) return true;
  return false;
}

json baris_mobilisasi(int64_t k, std::string uraian, std::string satuan, double volume, std::string dasar) {
  return json{{"dasar", std::move(dasar)}, {"harga", 0},        {"k", k},
              {"satuan", std::move(satuan)}, {"uraian", std::move(uraian)}, {"volume", angka_json(volume)}};
}

struct IsiRab {
  double tonase_aspal = 0, volume_beton = 0;
  bool ada_aspal = false, ada_beton = false;
};

Hasil<IsiRab> periksa_rab(const Db& db, const std::string& pid) {
  auto rab = hitung_rab(db, pid);
  if (!rab) return rab.galat();
  std::map<std::string, std::vector<std::string>> komponen;
  {
    Kueri q(db, "SELECT ahsp_kode, kode FROM ahsp_komp WHERE proyek_id = ?1");
    q.ikat(1, pid);
    while (auto p = baris_pasangan_teks(q)) komponen[p->first].push_back(p->second);
    if (!q.ok()) return galat_db(q.galat());
  }
  IsiRab isi;
  for (const json& b : (*rab)["bagian"]) {
    for (const json& it : b["item"]) {
      const std::string kode = it["kode"].is_string() ? it["kode"].get<std::string>() : std::string();
      const std::string satuan = huruf_kecil(it.value("satuan", ""));
      const std::string uraian = huruf_kecil(it.value("uraian", ""));
      const double volume = it["volume"].is_number() ? it["volume"].get<double>() : 0;
      const auto ada = [&](std::string_view k) {
        auto f = komponen.find(kode);
        if (f == komponen.end()) return false;
        for (const std::string& c : f->second)
          if (c == k) return true;
        return false;
      };
      const bool ton = satuan == "ton", kubik = satuan == "m3" || satuan == "m³";
      if (ton && ada("E01")) isi.tonase_aspal += volume;
      if (kubik && ada("E80")) isi.volume_beton += volume;
      if (ton && ada_kata(uraian, KATA_CAMPURAN_ASPAL)) isi.ada_aspal = true;
      if (kubik && uraian.find("beton") != std::string::npos) isi.ada_beton = true;
    }
  }
  return isi;
}

std::string catatan_plant(const std::string& kode, const IsiRab& isi) {
  double jumlah = 0;
  const char* satuan = "";
  if (kode == "E01" && isi.tonase_aspal > 0) jumlah = isi.tonase_aspal, satuan = "ton";
  else if (kode == "E80" && isi.volume_beton > 0) jumlah = isi.volume_beton, satuan = "m³";
  else return "";
  return " Campuran/beton " + format_angka(std::round(jumlah)) + " " + satuan +
         ": hapus baris ini bila dibeli dari plant terdekat.";
}

Hasil<json> baris_bawaan(const Db& db, const std::string& pid) {
  auto isi = periksa_rab(db, pid);
  if (!isi) return isi.galat();
  int64_t minggu = MINGGU_BAWAAN;
  {
    Kueri q(db, "SELECT waktu_minggu FROM proyek WHERE id = ?1");
    q.ikat(1, pid);
    if (q.baris()) {
      if (!q.null(0)) minggu = q.bulat(0);
    } else if (!q.ok()) {
      return galat_db(q.galat());
    }
  }
  const double bulan = std::max(1.0, std::ceil(static_cast<double>(minggu) * 7 / HARI_PER_BULAN - TOLERANSI));
  const std::string lama = "waktu pelaksanaan " + std::to_string(minggu) + " minggu";
  std::vector<std::pair<std::string, std::string>> alat;
  {
    Kueri q(db,
            "SELECT DISTINCT h.kode, h.nama FROM harga h JOIN ahsp_komp k ON k.proyek_id = h.proyek_id AND k.kode = "
            "h.kode JOIN item i ON i.proyek_id = k.proyek_id AND i.ahsp_kode = k.ahsp_kode\nWHERE h.proyek_id = ?1 "
            "AND h.jenis = 'C' AND lower(h.satuan) = 'jam' ORDER BY h.kode COLLATE KODE");
    q.ikat(1, pid);
    while (auto p = baris_pasangan_teks(q)) alat.push_back(std::move(*p));
    if (!q.ok()) return galat_db(q.galat());
  }
  auto puncak = hitung_puncak_alat_harian(db, pid);
  if (!puncak) return puncak.galat();

  const std::string luas = "Luas: " + A + "; " + H + ".";
  const std::string selama = "Lama: " + lama + "; " + H + ".";
  json b = json::array();
  b.push_back(baris_mobilisasi(K_LAHAN, "Sewa lahan base camp dan stockpile", "m²", 0, luas));
  for (const auto& [kode, nama] : alat) {
    if (huruf_kecil(nama).find("alat bantu") != std::string::npos) continue;
    auto it = puncak->find(nama);
    const bool terjadwal = it != puncak->end();
    const double unit = terjadwal ? static_cast<double>(std::max<int64_t>(it->second, 1)) : 1;
    const std::string catatan_unit =
        terjadwal ? "Unit: puncak pemakaian harian dari jadwal" : "Unit: 1 (jadwal belum dihitung)";
    b.push_back(baris_mobilisasi(K_ALAT, nama + " (" + kode + ") – " + cara_angkut_alat(nama), "unit", unit,
                                 catatan_unit + ". Biaya angkut pergi-pulang per unit: " + H + "." +
                                     catatan_plant(kode, *isi)));
  }
  b.push_back(baris_mobilisasi(K_FASILITAS, "Kantor lapangan kontraktor termasuk perabot", "m²", 0, luas));
  b.push_back(baris_mobilisasi(K_FASILITAS, "Barak pekerja, gudang bahan, dan bengkel", "m²", 0, luas));
  b.push_back(
      baris_mobilisasi(K_FASILITAS, "Utilitas base camp (listrik, air, sanitasi) selama pelaksanaan", "bulan", bulan, selama));
  if (isi->ada_aspal || isi->ada_beton) {
    b.push_back(baris_mobilisasi(K_LAB, "Bangunan laboratorium lapangan", "m²", 0,
                                 "Luas sesuai ketentuan Spesifikasi (Divisi 1); " + H + "."));
    b.push_back(baris_mobilisasi(K_LAB, "Peralatan laboratorium tanah dan agregat (sewa)", "bulan", bulan, selama));
  }
  if (isi->ada_aspal)
    b.push_back(baris_mobilisasi(K_LAB, "Peralatan laboratorium aspal (ekstraksi, Marshall, core drill) (sewa)", "bulan",
                                 bulan, "Ada campuran beraspal; lama: " + lama + "; " + H + "."));
  if (isi->ada_beton)
    b.push_back(baris_mobilisasi(K_LAB, "Peralatan laboratorium beton (slump, cetakan silinder, mesin tekan) (sewa)",
                                 "bulan", bulan, "Ada pekerjaan beton; lama: " + lama + "; " + H + "."));
  b.push_back(baris_mobilisasi(K_LAIN, "Jalan masuk dan perataan lahan base camp", "ls", 1, H + "."));
  b.push_back(baris_mobilisasi(K_LAIN, "Demobilisasi: pembongkaran fasilitas dan pemulihan lahan", "ls", 1, H + "."));
  return b;
}

double angka_baris(const json& baris, const char* k) {
  const json& v = ambil_nilai(baris, k);
  return v.is_number() ? v.get<double>() : 0;
}

}  // namespace

std::string cara_angkut_alat(std::string_view nama) {
  const std::string n = huruf_kecil(nama);
  if (ada_kata(n, KATA_ANGKUT_PLANT)) return "unit plant: bongkar-pasang & angkut";
  if (ada_kata(n, KATA_ANGKUT_TRUK)) return "alat kecil, diangkut truk";
  if (ada_kata(n, KATA_ANGKUT_TRAILER)) return "diangkut trailer/lowbed";
  if (ada_kata(n, KATA_ANGKUT_SENDIRI)) return "berjalan sendiri";
  return "alat kecil, diangkut truk";
}

bool baris_belum_berharga(const json& baris) {
  const json& v = ambil_nilai(baris, "volume");
  const json& h = ambil_nilai(baris, "harga");
  return v.is_number() && v.get<double>() > 0 && !(h.is_number() && h.get<double>() > 0);
}

HasilOperasi mobilisasi_baca(const Db& db, const json& args) {
  auto pid = wajib_teks(args, "proyek_id", "Proyek");
  if (!pid) return pid.galat();
  auto tersimpan = baca_meta_json(db, META_MOBILISASI);
  if (!tersimpan) return tersimpan;
  json baris;
  bool disimpan = false;
  if (const json& b = ambil_nilai(*tersimpan, "baris"); b.is_array()) {
    baris = b;
    disimpan = true;
  } else {
    auto bawaan = baris_bawaan(db, *pid);
    if (!bawaan) return bawaan.galat();
    baris = std::move(*bawaan);
  }
  json harga_ls = nullptr;
  {
    Kueri q(db, "SELECT harga FROM harga WHERE proyek_id = ?1 AND kode = 'LS.1.2'");
    q.ikat(1, *pid);
    if (q.baris()) harga_ls = angka_json(q.angka(0));
    else if (!q.ok()) return galat_db(q.galat());
  }
  Kueri q(db, "SELECT count(*) FROM item WHERE proyek_id = ?1 AND ahsp_kode = '1.2'");
  q.ikat(1, *pid);
  if (!q.baris()) return galat_db(q.galat());
  const bool ada_item = q.bulat(0) > 0;
  double total = 0;
  for (const json& r : baris) total += angka_baris(r, "volume") * angka_baris(r, "harga");
  json kelompok = json::array();
  for (const char* k : KELOMPOK_RINCIAN_MOBILISASI) kelompok.push_back(k);
  return json{{"ada_item", ada_item}, {"baris", std::move(baris)},       {"harga_ls", std::move(harga_ls)},
              {"kelompok", kelompok}, {"tersimpan", disimpan},           {"total", angka_json(total)}};
}
DAFTARKAN_OPERASI("mobilisasi.baca", mobilisasi_baca);

namespace {

constexpr int64_t K_TERAKHIR = K_LAIN;

int64_t kelompok_baris(const json& v) {
  if (v.is_number_unsigned()) return std::min<uint64_t>(v.get<uint64_t>(), K_TERAKHIR);
  if (v.is_number_integer()) return std::clamp<int64_t>(v.get<int64_t>(), 0, K_TERAKHIR);
  return K_TERAKHIR;
}

std::string teks_baris(const json& baris, const char* k) {
  const json& v = ambil_nilai(baris, k);
  return v.is_string() ? v.get<std::string>() : std::string();
}

HasilOperasi mobilisasi_simpan(const Db& db, const json& args) {
  auto pid = wajib_teks(args, "proyek_id", "Proyek");
  if (!pid) return pid.galat();
  if (ambil_nilai(args, "ulang") == json(true)) {
    if (auto g = jalankan_sql(db, "DELETE FROM meta WHERE k = 'alat.mobilisasi'")) return galat_db(*g);
    if (auto g = tandai_diubah(db, *pid)) return galat_db(*g);
    return mobilisasi_baca(db, args);
  }
  const json& kiriman = ambil_nilai(args, "baris");
  json simpan = json::array();
  int64_t nomor = 0;
  for (const json& r : kiriman.is_array() ? kiriman : json::array()) {
    ++nomor;
    const std::string uraian = potong_spasi(teks_baris(r, "uraian"));
    if (uraian.empty()) continue;
    const double volume = ambil_angka(r, "volume").value_or(0);
    const double harga = ambil_angka(r, "harga").value_or(0);
    if (volume < 0 || harga < 0)
      return gagal("Baris " + std::to_string(nomor) + ": volume dan harga tidak boleh negatif.");
    simpan.push_back({{"dasar", teks_baris(r, "dasar")},
                      {"harga", angka_json(harga)},
                      {"k", kelompok_baris(ambil_nilai(r, "k"))},
                      {"satuan", potong_spasi(teks_baris(r, "satuan"))},
                      {"uraian", uraian},
                      {"volume", angka_json(volume)}});
  }
  if (auto g = simpan_meta(db, META_MOBILISASI, json{{"baris", std::move(simpan)}})) return galat_db(*g);
  if (auto g = tandai_diubah(db, *pid)) return galat_db(*g);
  return mobilisasi_baca(db, args);
}
DAFTARKAN_OPERASI("mobilisasi.simpan", mobilisasi_simpan);

Hasil<std::optional<std::string>> cari_bagian_umum(const Db& db, std::string_view pid) {
  Kueri q(db,
          "SELECT id FROM bagian WHERE proyek_id = ?1 AND (lower(nama) LIKE '%umum%' OR lower(nama) LIKE "
          "'%persiapan%') ORDER BY urut LIMIT 1");
  q.ikat(1, pid);
  if (q.baris()) return std::optional<std::string>(q.teks(0));
  if (!q.ok()) return galat_db(q.galat());
  return std::optional<std::string>();
}

// Pay item 1.2 in the general section, which is created first when missing.
HasilKosong tambah_mata_pembayaran(const Db& db, const KepalaProyek& kepala) {
  auto umum = cari_bagian_umum(db, kepala.id);
  if (!umum) return umum.galat();
  std::string bagian;
  if (*umum) {
    bagian = **umum;
  } else {
    auto baru = tambah_bagian(db, kepala.id, "Divisi 1 – Umum");
    if (!baru) return baru.galat();
    bagian = *baru;
    if (auto g = jalankan_sql(db, "UPDATE bagian SET urut = -1 WHERE id = ?1", bagian)) return galat_db(*g);
  }
  auto item = tambah_item_ahsp(db, kepala, bagian, "1.2", 1, std::string("Mobilisasi dan demobilisasi"));
  if (!item) return item.galat();
  return berhasil();
}

HasilOperasi mobilisasi_terapkan(const Db& db, const json& args) {
  auto pid = wajib_teks(args, "proyek_id", "Proyek");
  if (!pid) return pid.galat();
  auto kepala = muat_proyek(db, *pid);
  if (!kepala) return kepala.galat();
  auto rincian = mobilisasi_baca(db, args);
  if (!rincian) return rincian;
  if (!(*rincian)["tersimpan"].get<bool>())
    if (auto g = simpan_meta(db, META_MOBILISASI, json{{"baris", (*rincian)["baris"]}})) return galat_db(*g);
  const json& jumlah = (*rincian)["total"];
  // Rows so large that their sum overflows give no price to write.
  if (!jumlah.is_number())
    return gagal("Total rincian mobilisasi tidak dapat dihitung (hasilnya tak hingga). Periksa volume dan harga.");
  const double total = bulat_rupiah(jumlah.get<double>());
  if (!(total > 0))
    return gagal("Rincian mobilisasi belum berharga. Isi luas dan harga dari survei/penawaran setempat dulu.");
  json belum = json::array();
  for (const json& r : (*rincian)["baris"])
    if (baris_belum_berharga(r)) belum.push_back(teks_baris(r, "uraian"));
  const bool tambah = ambil_nilai(args, "tambah") != json(false) && !(*rincian)["ada_item"].get<bool>();
  return dalam_tx(db, [&]() -> HasilOperasi {
    if (tambah)
      if (auto h = tambah_mata_pembayaran(db, *kepala); !h) return h.galat();
    Kueri u(db,
            "UPDATE harga SET harga = ?2, otomatis = 0, sumber = 'Rincian mobilisasi', diubah = ?3 WHERE proyek_id = "
            "?1 AND kode = 'LS.1.2'");
    u.ikat(1, *pid).ikat(2, total).ikat(3, waktu_sekarang());
    if (!u.jalankan()) return galat_db(u.galat());
    if (db.perubahan() == 0)
      return gagal("Komponen LS.1.2 (Mobilisasi) tidak ada di harga dasar. Tambahkan mata pembayaran 1.2 ke RAB.");
    if (auto g = tandai_diubah(db, *pid)) return galat_db(*g);
    return json{{"belum_berharga", belum}, {"ditambah", tambah}, {"total", total}};
  });
}
DAFTARKAN_OPERASI("mobilisasi.terapkan", mobilisasi_terapkan);

}  // namespace

}  // namespace inti::bm
