#include "jadwal/rinci.h"
#include "dasar/masukan.h"

#include <algorithm>
#include <mutex>

namespace inti {

namespace {
constexpr double REGU_MIN = 0.5;
constexpr double REGU_MAKS = 50;
constexpr double UNIT_ALAT_MAKS = 20;

const json& kosong() {
  static const json k = json::object();
  return k;
}

std::optional<double> angka_anggota(const json& obj, const char* kunci) {
  if (!obj.is_object()) return std::nullopt;
  auto it = obj.find(kunci);
  if (it == obj.end() || !it->is_number()) return std::nullopt;
  return it->get<double>();
}
}  // namespace

Hasil<std::optional<json>> baca_jadwal_rinci(const Db& db) {
  Kueri q(db, "SELECT v FROM meta WHERE k = 'jadwal.rinci'");
  if (!q.baris()) {
    if (!q.ok()) return galat_db(q.galat());
    return std::optional<json>();
  }
  int jenis = q.jenis(0);
  if (jenis != SQLITE_TEXT && jenis != SQLITE_NULL) return galat_db(GalatDb{"kolom v jadwal.rinci bukan teks"});
  json v = urai_json_simpanan(q.teks(0));
  if (v.is_discarded()) return std::optional<json>();
  return std::optional<json>(std::move(v));
}

Hasil<std::shared_ptr<const json>> baca_jadwal_rinci_bersama(const Db& db) {
  static const auto kosong = std::make_shared<const json>(json::object());
  static std::mutex kunci;
  static std::string teks_terakhir;
  static std::shared_ptr<const json> dok_terakhir;
  Kueri q(db, "SELECT v FROM meta WHERE k = 'jadwal.rinci'");
  if (!q.baris()) {
    if (!q.ok()) return galat_db(q.galat());
    return kosong;
  }
  const int jenis = q.jenis(0);
  if (jenis != SQLITE_TEXT && jenis != SQLITE_NULL) return galat_db(GalatDb{"kolom v jadwal.rinci bukan teks"});
  std::string teks = q.teks(0);
  {
    std::lock_guard jaga(kunci);
    if (dok_terakhir && teks == teks_terakhir) return dok_terakhir;
  }
  json v = urai_json_simpanan(teks);
  if (v.is_discarded() || !v.is_object()) return kosong;
  auto dok = std::make_shared<const json>(std::move(v));
  std::lock_guard jaga(kunci);
  teks_terakhir = std::move(teks);
  dok_terakhir = dok;
  return dok;
}

// The document of a large schedule is a megabyte: one that did not change
// (a fit re-applies it after every step) is not written again.
HasilKosong simpan_jadwal_rinci(const Db& db, const json& dok) {
  if (auto g = jalankan_sql(db,
                            "INSERT INTO meta(k, v) VALUES ('jadwal.rinci', ?1) "
                            "ON CONFLICT(k) DO UPDATE SET v = excluded.v WHERE v IS NOT excluded.v",
                            json_ringkas(dok.is_object() ? dok : json::object())))
    return galat_db(*g);
  return berhasil();
}

json rinci_sebagai_objek(std::optional<json> dok) {
  if (dok && dok->is_object()) return std::move(*dok);
  return json::object();
}

bool rinci_ada_hasil(const std::optional<json>& dok) { return dok && dok->is_object() && dok->contains("hasil"); }

const json& atur_item(const json& dok, const std::string& item_id) {
  if (!dok.is_object()) return kosong();
  auto it = dok.find("item");
  if (it == dok.end() || !it->is_object()) return kosong();
  auto a = it->find(item_id);
  if (a == it->end() || !a->is_object()) return kosong();
  return *a;
}

std::optional<std::string> atur_cara(const json& atur) {
  if (!atur.is_object()) return std::nullopt;
  auto it = atur.find("cara");
  if (it == atur.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

std::optional<double> atur_hari(const json& atur) {
  auto v = angka_anggota(atur, "hari");
  if (v && *v > 0) return v;
  return std::nullopt;
}

std::optional<double> atur_regu(const json& atur) {
  auto v = angka_anggota(atur, "regu");
  if (v && *v >= REGU_MIN) return std::min(*v, REGU_MAKS);
  return std::nullopt;
}

double atur_unit_alat(const json& atur, const std::string& nama) {
  if (!atur.is_object()) return 1;
  auto it = atur.find("unit_alat");
  if (it == atur.end()) return 1;
  auto v = angka_anggota(*it, nama.c_str());
  if (v && *v >= 1) return std::min(*v, UNIT_ALAT_MAKS);
  return 1;
}

std::optional<double> atur_mulai_min(const json& atur) { return angka_anggota(atur, "mulai_min"); }

std::optional<std::vector<PendahuluTugas>> atur_pendahulu(const json& atur) {
  if (!atur.is_object()) return std::nullopt;
  auto it = atur.find("pend");
  if (it == atur.end() || !it->is_array()) return std::nullopt;
  std::vector<PendahuluTugas> r;
  for (const json& e : *it) {
    if (!e.is_object()) continue;
    auto id = e.find("id");
    if (id == e.end() || !id->is_string()) continue;
    PendahuluTugas p;
    p.id = id->get<std::string>();
    if (auto j = e.find("j"); j != e.end() && j->is_string()) p.j = j->get<std::string>();
    if (auto lag = angka_anggota(e, "lag")) p.lag = *lag;
    r.push_back(std::move(p));
  }
  return r;
}

}  // namespace inti
