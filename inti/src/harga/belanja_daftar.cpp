// The purchasing list: requirements merged, converted into purchase units,
// rounded up to whole units and priced, with bulk material summed into truck
// trips and a reconciliation against the estimate's material cost.
#include <cmath>
#include <unordered_set>

#include "harga/belanja.h"
#include "jadwal/kebutuhan.h"
#include "rab/rab.h"
#include "sesi/operasi.h"

namespace inti {

namespace {

constexpr const char* KODE_SMKK = "SMKK";
constexpr const char* PILIHAN_SENDIRI = "_c";
constexpr const char* PILIHAN_TIDAK_DIBELI = "nob";
// Counts a load that is full up to floating-point noise as full.
constexpr double TOLERANSI_PEMBULATAN = 0.000000001;
// A reconciliation off by less than this is rounding noise (rupiah).
constexpr double BATAS_COCOK = 1;
constexpr double KG_PER_TON = 1000;

Hasil<std::string> baca_sektor_proyek(const Db& db, const std::string& pid) {
  Kueri q(db, "SELECT sektor FROM proyek WHERE id = ?1");
  q.ikat(1, pid);
  if (q.baris()) return q.teks(0);
  if (!q.ok()) return galat_db(q.galat());
  return galat_db(GalatDb{"proyek tidak ditemukan", SQLITE_NOTFOUND});
}

Hasil<std::unordered_set<std::string>> baca_kode_kustom(const Db& db, const std::string& pid) {
  Kueri q(db, "SELECT kode FROM harga WHERE proyek_id = ?1 AND kustom = 1");
  q.ikat(1, pid);
  std::unordered_set<std::string> kode;
  while (q.baris()) kode.insert(q.teks(0));
  if (!q.ok()) return galat_db(q.galat());
  return kode;
}

std::vector<BarisBahan> baca_bahan_kebutuhan(const json& komponen, const std::unordered_set<std::string>& kustom) {
  std::vector<BarisBahan> v;
  for (const json& k : komponen) {
    if (ambil_teks(k, "jenis") != "B") continue;
    std::string kode = ambil_teks(k, "kode").value_or("");
    const bool milik = kustom.contains(kode);
    v.push_back({std::move(kode), ambil_teks(k, "nama").value_or(""), ambil_teks(k, "satuan").value_or(""),
                 angka_json(ambil_nilai(k, "harga")), angka_json(ambil_nilai(k, "jumlah")), milik});
  }
  return v;
}

bool lumsum(const BarisBahan& b) { return b.kode.starts_with("LS.") || kunci_satuan(b.satuan) == "ls"; }

double jumlah_smkk(const std::vector<BarisBahan>& bahan) {
  double s = 0;
  for (const BarisBahan& b : bahan)
    if (b.kode == KODE_SMKK) s += b.harga * b.jumlah;
  return s;
}

double jumlah_lumsum(const std::vector<BarisBahan>& bahan, bool bm_sda) {
  double s = 0;
  if (bm_sda)
    for (const BarisBahan& b : bahan)
      if (b.kode != KODE_SMKK && lumsum(b)) s += b.harga * b.jumlah;
  return s;
}

// Safety cost is no purchase anywhere; lump sums are none in road and water works.
std::vector<BarisBahan> saring_bahan_beli(std::vector<BarisBahan> bahan, bool bm_sda) {
  std::erase_if(bahan, [&](const BarisBahan& b) { return b.kode == KODE_SMKK || (bm_sda && lumsum(b)); });
  return bahan;
}

struct BahanCurah {
  std::string nama;
  double m3 = 0;
  std::vector<std::string> anggota;
};

struct Rekon {
  double bahan = 0, smkk = 0, lumsum = 0, dari_lokasi = 0, susut = 0, pembulatan = 0, total = 0;
};

struct Pilihan {
  double sf = 0, z = 0, dm = 0;
  std::optional<std::string> o, u;
};

Pilihan baca_pilihan(const json& semua, const std::string& kunci) {
  Pilihan p;
  if (!semua.is_object()) return p;
  auto it = semua.find(kunci);
  if (it == semua.end() || !it->is_object()) return p;
  const json& e = *it;
  p.sf = angka_json(ambil_nilai(e, "sf"));
  p.z = angka_json(ambil_nilai(e, "z"));
  p.dm = angka_json(ambil_nilai(e, "dm"));
  if (auto o = ambil_teks(e, "o"); o && !o->empty()) p.o = o;
  if (auto u = ambil_teks(e, "u"); u && !u->empty()) p.u = u;
  return p;
}

OpsiBeli pilih_opsi(const std::vector<OpsiBeli>& opsi, const Pilihan& p, const std::string& satuan) {
  if (p.o == PILIHAN_SENDIRI) {
    if (p.z > 0) return {PILIHAN_SENDIRI, p.u.value_or("satuan"), p.z, "isi " + format_jumlah(p.z) + " " + satuan};
    OpsiBeli o = opsi.back();
    o.kode = PILIHAN_SENDIRI;
    return o;
  }
  for (const OpsiBeli& o : opsi)
    if (p.o == o.kode) return o;
  return opsi.front();
}

json opsi_json(const std::vector<OpsiBeli>& opsi) {
  json v = json::array();
  for (const OpsiBeli& o : opsi)
    v.push_back({{"isi", angka_json(o.isi)}, {"ket", o.ket}, {"kode", o.kode}, {"label", o.label}});
  return v;
}

// Only reinforcing bars carry a note beginning with the diameter sign.
json diameter_besi(const std::vector<OpsiBeli>& opsi) {
  static constexpr std::string_view TANDA = "Ø";
  for (const OpsiBeli& o : opsi) {
    if (o.kode != "btg") continue;
    if (!o.ket.starts_with(TANDA)) return nullptr;
    const std::string sisa = o.ket.substr(TANDA.size());
    auto d = baca_angka(sisa.substr(0, sisa.find(' ')));
    return d ? json(*d) : json(nullptr);
  }
  return nullptr;
}

bool ada_besi(const std::vector<OpsiBeli>& opsi) {
  for (const OpsiBeli& o : opsi)
    if (o.kode == "btg" && o.ket.find("Ø") != std::string::npos) return true;
  return false;
}

double truk(double m3, double isi_rit) { return std::ceil(m3 / isi_rit - TOLERANSI_PEMBULATAN); }

void tambah_curah(std::vector<BahanCurah>& curah, const std::string& kelas, double m3, const BarisGabung& b) {
  auto it = std::find_if(curah.begin(), curah.end(), [&](const BahanCurah& c) { return c.nama == kelas; });
  if (it == curah.end()) it = curah.insert(curah.end(), BahanCurah{kelas, 0, {}});
  it->m3 += m3;
  if (b.anggota.empty()) it->anggota.push_back(b.nama);
  for (const AnggotaGabung& a : b.anggota) it->anggota.push_back(a.nama);
}

struct KonteksBaris {
  const AturBelanja& atur;
  const json& pilihan;
  Rekon& rekon;
  std::vector<BahanCurah>& curah;
};

json baris_belanja(const BarisGabung& b, KonteksBaris& k) {
  const Pilihan p = baca_pilihan(k.pilihan, b.kode);
  const std::vector<OpsiBeli> opsi = opsi_satuan_beli(b.nama, b.satuan, p.dm, k.atur);
  OpsiBeli pilih = pilih_opsi(opsi, p, b.satuan);

  const double kebutuhan = b.jumlah;
  const double kebutuhan_susut = (p.sf / 100 + 1) * kebutuhan;
  // The price of one purchase unit is settled to the cent, and the cost is
  // that price times the units bought: the printed price × quantity then
  // checks by hand against the printed cost.
  const double harga_beli = bulat_sen(b.harga * pilih.isi);
  const bool tidak_dibeli = pilih.kode == PILIHAN_TIDAK_DIBELI;
  double jumlah_beli = 0, biaya = 0;
  if (tidak_dibeli) {
    k.rekon.dari_lokasi += b.harga * kebutuhan;
  } else {
    jumlah_beli = bulatkan_jumlah_beli(kebutuhan_susut / pilih.isi, pilih.label, pilih.isi);
    biaya = harga_beli * jumlah_beli;
    k.rekon.susut += (kebutuhan_susut - kebutuhan) * b.harga;
    k.rekon.pembulatan += biaya - b.harga * kebutuhan_susut;
  }
  k.rekon.total += biaya;

  // Trucks carry cubic metres: a quantity in another unit is converted through
  // its loose density first, or left out of the trucks when no conversion is known.
  json rit = nullptr;
  if (auto kelas = kelas_curah(b.nama)) {
    const std::string u = kunci_satuan(b.satuan);
    if (auto m3 = volume_curah(kebutuhan_susut, u, kelas->berat_isi)) {
      tambah_curah(k.curah, kelas->nama, *m3, b);
      if (pilih.kode == "m3") rit = angka_json(truk(*m3, k.atur.rit));
    } else if (pilih.ket.empty()) {
      pilih.ket = "curah dalam " + b.satuan + ", tidak dihitung ke rit truk (tanpa konversi ke m³)";
    }
  }

  const bool besi = ada_besi(opsi);
  const bool satu_lain = b.anggota.size() == 1 && b.anggota.front().satuan != b.satuan;
  return {{"besi", besi},
          {"biaya", angka_json(biaya)},
          {"diameter", besi ? diameter_besi(opsi) : json(nullptr)},
          {"gabungan", b.anggota.size() > 1 || satu_lain ? gabungan_json(b.anggota) : json::array()},
          {"harga", angka_json(b.harga)},
          {"harga_beli", angka_json(harga_beli)},
          {"isi", angka_json(pilih.isi)},
          {"isi_kustom", angka_json(p.z)},
          {"jumlah_beli", angka_json(jumlah_beli)},
          {"kebutuhan", angka_json(kebutuhan)},
          {"kebutuhan_susut", angka_json(kebutuhan_susut)},
          {"ket", pilih.ket},
          {"khusus", p.o.has_value() && *p.o != opsi.front().kode},
          {"kunci", b.kode},
          {"nama", b.nama},
          {"nama_kustom", p.u.value_or("")},
          {"opsi", opsi_json(opsi)},
          {"pilihan", pilih.kode},
          {"rit", rit},
          {"satuan", b.satuan},
          {"satuan_beli", pilih.label},
          {"susut", angka_json(p.sf)},
          {"tidak_dibeli", tidak_dibeli}};
}

json golongan_json(const std::vector<std::pair<std::string, json>>& golongan) {
  json v = json::array();
  for (const auto& [nama, baris] : golongan)
    if (!baris.empty()) v.push_back({{"baris", baris}, {"nama", nama}});
  return v;
}

json curah_json(const std::vector<BahanCurah>& curah, double isi_rit) {
  json v = json::array();
  for (const BahanCurah& c : curah) {
    json anggota = json::array();
    std::unordered_set<std::string> ada;
    for (const std::string& n : c.anggota)
      if (ada.insert(n).second) anggota.push_back(n);
    const double rit = truk(c.m3, isi_rit);
    v.push_back({{"anggota", std::move(anggota)},
                 {"isi_rit", angka_json(isi_rit)},
                 {"m3", angka_json(c.m3)},
                 {"nama", c.nama},
                 {"rit", angka_json(rit)},
                 {"sisa", angka_json(isi_rit * rit - c.m3)}});
  }
  return v;
}

json rekon_json(const Rekon& r) {
  const bool cocok = std::fabs(((r.bahan - r.smkk - r.lumsum - r.dari_lokasi) + r.susut) + r.pembulatan - r.total) <
                     BATAS_COCOK;
  return {{"bahan", angka_json(r.bahan)},        {"cocok", cocok},
          {"dari_lokasi", angka_json(r.dari_lokasi)}, {"lumsum", angka_json(r.lumsum)},
          {"pembulatan", angka_json(r.pembulatan)},   {"smkk", angka_json(r.smkk)},
          {"susut", angka_json(r.susut)},             {"total", angka_json(r.total)}};
}

}  // namespace

double bulatkan_jumlah_beli(double x, std::string_view label, double isi) {
  const std::string l = potong_spasi(label);
  const PolaBelanja& p = pola_belanja();
  if (cocok_pola(p.satuan_ukur, l)) return std::ceil(std::round(x * 1000000) / 10000) / 100;
  if (cocok_pola(p.satuan_buah, l) && isi == 1) return x <= 0 ? 0 : std::max(std::round(x), 1.0);
  return std::ceil(x - TOLERANSI_PEMBULATAN);
}

std::optional<double> volume_curah(double jumlah, std::string_view u, double berat_isi) {
  if (u == "m3") return jumlah;
  if (u == "kg") return jumlah / berat_isi;
  if (u == "ton") return jumlah * KG_PER_TON / berat_isi;
  return std::nullopt;
}

HasilOperasi belanja(const Db& db, const json& args) {
  auto pid = wajib_teks(args, "proyek_id", "Proyek");
  if (!pid) return pid.galat();
  auto atur = muat_atur_belanja(db);
  if (!atur) return atur.galat();
  auto pilihan = baca_meta_json(db, "belanja.baris");
  if (!pilihan) return pilihan;
  auto keb = hitung_kebutuhan(db, json{{"proyek_id", *pid}});
  if (!keb) return keb;
  auto kustom = baca_kode_kustom(db, *pid);
  if (!kustom) return kustom.galat();

  const std::vector<BarisBahan> bahan = baca_bahan_kebutuhan(ambil_nilai(*keb, "komponen"), *kustom);
  Rekon rekon;
  for (const BarisBahan& b : bahan) rekon.bahan += b.harga * b.jumlah;
  rekon.smkk = jumlah_smkk(bahan);
  auto sektor = baca_sektor_proyek(db, *pid);
  if (!sektor) return sektor.galat();
  const bool bm_sda = *sektor == "bm" || *sektor == "sda";
  rekon.lumsum = jumlah_lumsum(bahan, bm_sda);

  const std::vector<BarisGabung> baris = gabungkan_bahan(saring_bahan_beli(bahan, bm_sda));
  auto golongan = siapkan_golongan(*sektor);
  auto golongan_dari = *sektor == "bm" ? golongan_bm : *sektor == "sda" ? golongan_sda : golongan_ck;
  std::vector<BahanCurah> curah;
  KonteksBaris k{*atur, *pilihan, rekon, curah};
  for (const BarisGabung& b : baris) {
    json isi = baris_belanja(b, k);
    const std::string nama = golongan_dari(b.nama);
    auto g = std::find_if(golongan.begin(), golongan.end(), [&](const auto& x) { return x.first == nama; });
    if (g == golongan.end()) g = std::prev(golongan.end());  // the classifiers name only listed groups
    g->second.push_back(std::move(isi));
  }
  return json{{"atur", tulis_atur_belanja(*atur)},
              {"curah", curah_json(curah, atur->rit)},
              {"golongan", golongan_json(golongan)},
              {"keramik_dus", tabel_keramik_dus()},
              {"rekon", rekon_json(rekon)},
              {"total", angka_json(rekon.total)}};
}

namespace {
DAFTARKAN_OPERASI("belanja", belanja);
}  // namespace

}  // namespace inti
