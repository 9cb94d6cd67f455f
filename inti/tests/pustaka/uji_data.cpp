// Checks of the built-in documents against each other: every rule the
// loaders and their readers rely on. A document not yet in the build is
// skipped, not failed.
#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <set>

#include "dasar/data_bawaan.h"
#include "pustaka/harga_acuan.h"
#include "pustaka/pustaka.h"

using namespace inti;

namespace {

#define PERLU_DOKUMEN(var, nama)                                            \
  auto var##_opt = dokumen_bawaan(nama);                                    \
  if (!var##_opt) GTEST_SKIP() << nama << " belum ada di dalam bangunan"; \
  std::string_view var = *var##_opt

json urai(std::string_view teks) { return json::parse(teks); }

std::set<std::string> kode_sd(const Pustaka& p) {
  std::set<std::string> s;
  for (const auto& sd : p.sd) s.insert(sd.kode);
  return s;
}

struct Lib {
  std::string_view berkas;
  const char* sektor;
  const char* versi;
};

constexpr Lib PUSTAKA[] = {
    {berkas_data::PUSTAKA_CK, "ck", "SE47-2026-r5"},
    {berkas_data::PUSTAKA_BM, "bm", "BM-2026.2"},
    {berkas_data::PUSTAKA_SDA, "sda", "SDA-SE47-2026-r4"},
};

void PrintTo(const Lib& l, std::ostream* os) { *os << l.berkas; }

class DataPustaka : public ::testing::TestWithParam<Lib> {};

TEST_P(DataPustaka, BentukDanKodeUnik) {
  const Lib lib = GetParam();
  PERLU_DOKUMEN(teks, lib.berkas);
  const json d = urai(teks);
  EXPECT_EQ(d.value("sektor", ""), lib.sektor);
  EXPECT_EQ(d.value("versi", ""), lib.versi);
  ASSERT_TRUE(d["sd"].is_array());
  ASSERT_TRUE(d["divisi"].is_array());
  ASSERT_TRUE(d["ahsp"].is_array());
  const std::size_t jumlah_sd = d["sd"].size(), jumlah_divisi = d["divisi"].size();

  std::set<std::string> sd;
  for (const json& r : d["sd"]) {
    ASSERT_TRUE(r.is_array() && (r.size() == 3 || r.size() == 4)) << r;
    for (const json& e : r) EXPECT_TRUE(e.is_string()) << r;
    EXPECT_FALSE(r[0].get<std::string>().empty()) << r;
    EXPECT_FALSE(r[2].get<std::string>().empty()) << "satuan kosong: " << r;
    if (r.size() == 4) {
      EXPECT_TRUE(r[3] == "A" || r[3] == "B" || r[3] == "C") << r;
    }
    EXPECT_TRUE(sd.insert(r[0].get<std::string>()).second) << "kode sumber daya ganda: " << r[0];
  }
  for (const json& t : d["divisi"]) EXPECT_TRUE(t.is_string() && !t.get<std::string>().empty()) << t;

  std::set<std::string> ahsp;
  for (const json& r : d["ahsp"]) {
    ASSERT_TRUE(r.is_array() && (r.size() == 8 || r.size() == 9)) << r;
    const std::string kode = r[0].is_string() ? r[0].get<std::string>() : "";
    EXPECT_FALSE(kode.empty()) << r;
    EXPECT_TRUE(r[1].is_string() && !r[1].get<std::string>().empty()) << kode;
    EXPECT_TRUE(r[2].is_string() && !r[2].get<std::string>().empty()) << kode;
    EXPECT_TRUE(r[3].is_number_unsigned() && r[3].get<std::size_t>() < jumlah_divisi) << "divisi " << kode;
    EXPECT_TRUE(ahsp.insert(kode).second) << "kode AHSP ganda: " << kode;
    ASSERT_TRUE(r[5].is_array()) << kode;
    EXPECT_FALSE(r[5].empty()) << "AHSP tanpa komponen: " << kode;
    for (const json& k : r[5]) {
      ASSERT_TRUE(k.is_array() && (k.size() == 2 || k.size() == 3)) << kode;
      EXPECT_TRUE(k[0].is_number_unsigned() && k[0].get<std::size_t>() < jumlah_sd) << kode;
      EXPECT_TRUE(k[1].is_number() && std::isfinite(k[1].get<double>()) && k[1].get<double>() > 0) << kode << " " << k;
      if (k.size() == 3) {
        EXPECT_TRUE(k[2].is_string() && !k[2].get<std::string>().empty()) << kode;
      }
    }
  }
}

TEST_P(DataPustaka, PemegangMembangunPustaka) {
  const Lib lib = GetParam();
  if (!dokumen_bawaan(lib.berkas)) GTEST_SKIP() << lib.berkas << " belum ada di dalam bangunan";
  if (std::string_view(lib.sektor) == "sda") {
    if (!dokumen_bawaan(berkas_data::TINJAUAN_SDA) || !dokumen_bawaan(berkas_data::LAMPIRAN_IV))
      GTEST_SKIP() << "dokumen pendamping pustaka SDA belum lengkap";
  }
  const Pustaka* p = pustaka_sektor(lib.sektor);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->versi, lib.versi);
  EXPECT_EQ(p->teks_cari.size(), p->ahsp.size());
  EXPECT_EQ(p->indeks.size(), p->ahsp.size());
}

INSTANTIATE_TEST_SUITE_P(Sektor, DataPustaka, ::testing::ValuesIn(PUSTAKA),
                         [](const auto& info) { return std::string(info.param.sektor); });

// The water-resources library with its review notes and annex IV document.
TEST(DataSda, TinjauanDanLampiranCocokDenganPustaka) {
  PERLU_DOKUMEN(pustaka, berkas_data::PUSTAKA_SDA);
  PERLU_DOKUMEN(tinjauan, berkas_data::TINJAUAN_SDA);
  PERLU_DOKUMEN(lampiran, berkas_data::LAMPIRAN_IV);
  const Pustaka utuh = urai_pustaka(pustaka, {});

  const json t = urai(tinjauan);
  ASSERT_TRUE(t["dikeluarkan"].is_array());
  for (const json& e : t["dikeluarkan"]) {
    ASSERT_TRUE(e["kode"].is_string()) << e;
    const std::string kode = e["kode"];
    EXPECT_NE(cari_ahsp_pustaka(utuh, kode), nullptr) << "kode dikeluarkan tidak ada: " << kode;
    EXPECT_TRUE(kode.starts_with("CK.")) << kode;
  }

  // Name overrides and corrections apply (each correction to exactly one component).
  const json l = urai_lampiran_iv(lampiran);
  const Pustaka p = urai_pustaka_sda(pustaka, tinjauan, l);
  ASSERT_TRUE(l["status"].is_object());
  for (const auto& [kode, status] : l["status"].items()) {
    EXPECT_NE(cari_ahsp_pustaka(p, kode), nullptr) << "status untuk AHSP yang tidak ada: " << kode;
    EXPECT_TRUE(status == "N" || status == "I") << kode << " " << status;
  }
  // A coefficient that is not a number would silently widen the correction to every match.
  for (const json& k : l.value("koreksi", json::array()))
    EXPECT_TRUE(!k.contains("koef") || k["koef"].is_number() || k["koef"].is_null()) << k;
}

TEST(DataSda, HargaA4UntukSumberDayaPustaka) {
  PERLU_DOKUMEN(pustaka, berkas_data::PUSTAKA_SDA);
  PERLU_DOKUMEN(a4, berkas_data::HARGA_A4);
  const auto sd = kode_sd(urai_pustaka(pustaka, {}));
  const HargaA4 h = urai_harga_a4(a4);
  EXPECT_FALSE(h.empty());
  for (const auto& [kode, e] : h) {
    EXPECT_TRUE(sd.count(kode)) << "harga A.4 untuk sumber daya yang tidak ada: " << kode;
    EXPECT_TRUE(std::isfinite(e.harga) && e.harga > 0) << kode;
    EXPECT_FALSE(e.kode_a4.empty()) << kode;
    EXPECT_GT(e.hal.value_or(1), 0) << kode;
  }
  // A code is either priced or listed as not filled, never both.
  const json d = urai(a4);
  for (const json& e : d.value("tidak_diisi", json::array())) EXPECT_FALSE(h.count(e.value("kode", ""))) << e;
}

void periksa_tabel_ikk(const std::vector<ProvinsiIkk>& tabel) {
  EXPECT_EQ(tabel.size(), 38u);
  std::set<std::string> provinsi, lokasi;
  for (const auto& p : tabel) {
    EXPECT_FALSE(p.provinsi.empty());
    EXPECT_TRUE(provinsi.insert(p.provinsi).second) << "provinsi ganda: " << p.provinsi;
    for (const auto& l : p.lokasi) {
      EXPECT_FALSE(l.nama.empty()) << p.provinsi;
      EXPECT_TRUE(lokasi.insert(l.nama).second) << "lokasi ganda: " << l.nama;
      EXPECT_TRUE(std::isfinite(l.ikk) && l.ikk > 0) << l.nama;
    }
  }
  // The water-resources prices are scaled against this location.
  EXPECT_TRUE(cari_ikk(tabel, LOKASI_DASAR_A4)) << "Kota Bandung tidak ada di tabel IKK";
}

TEST(DataAcuan, AcuanCk) {
  PERLU_DOKUMEN(teks, berkas_data::ACUAN_CK);
  const AcuanHarga a = urai_acuan_ck(teks);  // every pattern compiles
  EXPECT_FALSE(a.acuan.empty());
  for (const auto& b : a.acuan) {
    EXPECT_FALSE(b.nama.empty());
    EXPECT_FALSE(b.kunci.empty()) << b.nama;
    EXPECT_TRUE(std::isfinite(b.harga) && b.harga > 0) << b.nama;
  }
  periksa_tabel_ikk(a.ikk);
  EXPECT_EQ(muat_acuan_ck().acuan.size(), a.acuan.size());
}

TEST(DataAcuan, AcuanBmKodeAdaDiPustaka) {
  PERLU_DOKUMEN(teks, berkas_data::ACUAN_BM);
  PERLU_DOKUMEN(pustaka, berkas_data::PUSTAKA_BM);
  const AcuanHarga a = urai_acuan_bm(teks);
  const auto sd = kode_sd(urai_pustaka(pustaka, {}));
  std::set<std::string> dipakai;
  bool masih_kode = true;
  for (const auto& b : a.acuan) {
    EXPECT_TRUE(std::isfinite(b.harga) && b.harga > 0) << b.nama;
    EXPECT_NE(b.kode.empty(), !b.pola.has_value()) << "baris harus berkode atau berpola: " << b.nama;
    if (b.kode.empty()) {
      masih_kode = false;
      EXPECT_FALSE(b.kunci.empty()) << b.nama;
      continue;
    }
    // Code rows come first, so a resource with a code row never falls to a pattern.
    EXPECT_TRUE(masih_kode) << "baris berkode sesudah baris berpola: " << b.nama;
    for (const auto& k : b.kode) {
      EXPECT_TRUE(sd.count(k)) << "kode acuan BM tidak ada di pustaka: " << k;
      EXPECT_TRUE(dipakai.insert(k).second) << "kode acuan BM ganda: " << k;
    }
  }
}

struct Contoh {
  std::string_view berkas;
  const char* sektor;
};

constexpr Contoh CONTOH[] = {
    {berkas_data::CONTOH_CK, "ck"},
    {berkas_data::CONTOH_BM, "bm"},
    {berkas_data::CONTOH_SDA, "sda"},
};

void PrintTo(const Contoh& c, std::ostream* os) { *os << c.berkas; }

class DataContoh : public ::testing::TestWithParam<Contoh> {};

TEST_P(DataContoh, KodeAdaDiPustakaSektornya) {
  const Contoh c = GetParam();
  PERLU_DOKUMEN(teks, c.berkas);
  const Pustaka* p = pustaka_sektor(c.sektor);
  if (!p) GTEST_SKIP() << "pustaka " << c.sektor << " belum ada di dalam bangunan";
  const json d = urai(teks);
  ASSERT_TRUE(d.is_object());
  EXPECT_FALSE(d.empty());
  for (const auto& [kunci, isi] : d.items()) {
    const ContohProyek cp = urai_contoh_proyek(kunci, isi);
    EXPECT_EQ(cp.sektor, c.sektor) << kunci;
    EXPECT_FALSE(cp.n.empty()) << kunci;
    EXPECT_FALSE(cp.bag.empty()) << kunci;
    for (const auto& b : cp.bag) {
      EXPECT_FALSE(b.nama.empty()) << kunci;
      for (const auto& i : b.item) {
        EXPECT_TRUE(std::isfinite(i.volume) && i.volume > 0) << kunci << " " << i.kode;
        if (!i.kode.empty()) {
          EXPECT_NE(cari_ahsp_pustaka(*p, i.kode), nullptr) << kunci << ": kode tidak ada atau dikeluarkan: " << i.kode;
          continue;
        }
        // A free item names its unit, price and cost kind.
        EXPECT_TRUE(i.uraian && !i.uraian->empty()) << kunci;
        EXPECT_TRUE(i.satuan && !i.satuan->empty()) << kunci << " " << i.uraian.value_or("");
        EXPECT_TRUE(i.harga && *i.harga > 0) << kunci << " " << i.uraian.value_or("");
        EXPECT_TRUE(i.jenis == "lumsum" || i.jenis == "lain") << kunci << " " << i.uraian.value_or("");
      }
    }
  }
}

// The estimate numbers its sections itself; a name that carries its own
// numeral ("I Pekerjaan Persiapan", "II. Revetmen") would be shown twice.
TEST_P(DataContoh, NamaBagianTanpaNomorSendiri) {
  const Contoh c = GetParam();
  PERLU_DOKUMEN(teks, c.berkas);
  const std::regex bernomor(R"(^\s*([IVXLCDM]+|[0-9]+)[.)]?\s)");
  const json d = urai(teks);
  for (const auto& [kunci, isi] : d.items())
    for (const auto& b : urai_contoh_proyek(kunci, isi).bag)
      EXPECT_FALSE(std::regex_search(b.nama, bernomor)) << kunci << ": " << b.nama;
}

INSTANTIATE_TEST_SUITE_P(Sektor, DataContoh, ::testing::ValuesIn(CONTOH),
                         [](const auto& info) { return std::string(info.param.sektor); });

TEST(DataContoh, DaftarTersusun) {
  if (!dokumen_bawaan(berkas_data::CONTOH_CK) && !dokumen_bawaan(berkas_data::CONTOH_BM) &&
      !dokumen_bawaan(berkas_data::CONTOH_SDA))
    GTEST_SKIP() << "belum ada dokumen contoh proyek di dalam bangunan";
  // No key is shared between documents, where a later one would replace an earlier.
  std::size_t jumlah = 0;
  for (const auto& c : CONTOH)
    if (auto t = dokumen_bawaan(c.berkas)) jumlah += urai(*t).size();
  EXPECT_EQ(muat_contoh_proyek().size(), jumlah);
}

}  // namespace
