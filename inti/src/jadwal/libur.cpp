// The project's holidays: listing the built-in days with the project's
// changes, and editing those changes.
#include <algorithm>

#include "jadwal/jadwal_op.h"
#include "jadwal/kalender.h"
#include "sesi/operasi.h"

namespace inti {

namespace {

json daftar_libur(const json& L) {
  const json kosong = json::object();
  const json& obj = L.is_object() ? L : kosong;
  json r = json::object();
  r["pakai"] = obj.contains("pakai") && obj["pakai"].is_boolean() ? obj["pakai"] : json(true);
  r["hapus"] = obj.contains("hapus") ? obj["hapus"] : json(nullptr);
  r["tambah"] = obj.contains("tambah") ? obj["tambah"] : json(nullptr);
  json dasar = json::object();
  const json& dok = dokumen_libur_nasional();
  if (dok.contains("tahun") && dok["tahun"].is_object())
    for (const auto& [tahun, isi] : dok["tahun"].items()) {
      auto teks = [&](const char* k) {
        return isi.is_object() && isi.contains(k) && isi[k].is_string() ? isi[k] : json(nullptr);
      };
      dasar[tahun] = json{{"dasar", teks("dasar")}, {"sumber", teks("sumber")}};
    }
  r["dasar"] = std::move(dasar);
  json bawaan = json::object();
  for (const auto& [tahun, hari] : muat_libur_nasional()) {
    json daftar = json::array();
    for (const auto& [t, nama] : hari) daftar.push_back(json{{"nama", nama}, {"t", t}});
    bawaan[std::to_string(tahun)] = std::move(daftar);
  }
  r["bawaan"] = std::move(bawaan);
  return r;
}

bool t_sama(const json& e, const std::string& t) {
  return e.is_object() && e.contains("t") && e["t"].is_string() && e["t"].get_ref<const std::string&>() == t;
}

HasilOperasi jadwal_libur(const Db& db, const json& args) {
  auto pid = wajib_teks(args, "proyek_id", "Proyek");
  if (!pid) return pid.galat();
  auto baca = baca_libur(db);
  if (!baca) return baca.galat();
  json L = std::move(*baca);
  // A stored value that is no object (a damaged file) starts again from an empty one once edited.
  auto obj = [&]() -> json& {
    if (!L.is_object()) L = json::object();
    return L;
  };
  bool berubah = false;
  if (auto pakai = ambil_bool(args, "pakai")) {
    obj()["pakai"] = *pakai;
    berubah = true;
  }
  if (ambil_bool(args, "kembalikan") == true) {
    L = json::object();
    berubah = true;
  }
  if (const json& tb = ambil_nilai(args, "tambah"); !tb.is_null()) {
    const std::string t = tb.is_object() && tb.contains("t") && tb["t"].is_string() ? potong_spasi(tb["t"].get<std::string>()) : "";
    if (!baca_tanggal(t)) return gagal("Tanggal libur tidak valid (format TTTT-BB-HH).");
    std::string nama = tb.contains("nama") && tb["nama"].is_string() ? potong_spasi(tb["nama"].get<std::string>()) : "";
    if (nama.empty()) nama = "Libur";
    json daftar = obj().contains("tambah") && L["tambah"].is_array() ? L["tambah"] : json::array();
    json::array_t& a = daftar.get_ref<json::array_t&>();
    a.erase(std::remove_if(a.begin(), a.end(), [&](const json& e) { return t_sama(e, t); }), a.end());
    a.push_back(json{{"nama", nama}, {"t", t}});
    std::stable_sort(a.begin(), a.end(), [](const json& x, const json& y) {
      const bool xt = x.is_object() && x.contains("t") && x["t"].is_string();
      const bool yt = y.is_object() && y.contains("t") && y["t"].is_string();
      if (xt != yt) return !xt;
      return xt && x["t"].get_ref<const std::string&>() < y["t"].get_ref<const std::string&>();
    });
    L["tambah"] = std::move(daftar);
    if (!L.contains("hapus")) {
      L["hapus"] = nullptr;
    } else if (L["hapus"].is_array()) {
      json::array_t& h = L["hapus"].get_ref<json::array_t&>();
      h.erase(std::remove_if(h.begin(), h.end(), [&](const json& x) { return x.is_string() && x.get_ref<const std::string&>() == t; }),
              h.end());
    }
    berubah = true;
  }
  if (auto hapus_teks = ambil_teks(args, "hapus")) {
    const std::string t = potong_spasi(*hapus_teks);
    json daftar = obj().contains("tambah") && L["tambah"].is_array() ? L["tambah"] : json::array();
    json::array_t& a = daftar.get_ref<json::array_t&>();
    const size_t sebelum = a.size();
    a.erase(std::remove_if(a.begin(), a.end(), [&](const json& e) { return t_sama(e, t); }), a.end());
    const bool terhapus = a.size() != sebelum;
    L["tambah"] = std::move(daftar);
    if (!terhapus) {
      json h = L.contains("hapus") && L["hapus"].is_array() ? L["hapus"] : json::array();
      if (std::find(h.begin(), h.end(), json(t)) == h.end()) h.push_back(t);
      L["hapus"] = std::move(h);
    }
    berubah = true;
  }
  if (berubah) {
    if (auto g = simpan_meta(db, "jadwal.libur", L)) return galat_db(*g);
    if (auto h = segarkan_jadwal(db, *pid); !h) return h.galat();
    if (auto g = tandai_diubah(db, *pid)) return galat_db(*g);
  }
  return daftar_libur(L);
}
DAFTARKAN_OPERASI("jadwal.libur_atur", jadwal_libur);

// Listing never edits, whatever else the call carries.
HasilOperasi jadwal_libur_daftar(const Db& db, const json& args) {
  return jadwal_libur(db, json{{"proyek_id", ambil_nilai(args, "proyek_id")}});
}
DAFTARKAN_OPERASI("jadwal.libur", jadwal_libur_daftar);

}  // namespace

}  // namespace inti
