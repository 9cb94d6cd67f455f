/*
 * Keeps the recently used project files as a JSON array on disk, newest first. Nothing is cached:
 * each change reads the array, edits it in memory and replaces the file. Reading trouble counts as
 * an empty list and a failed write is ignored, so the save or open being recorded does not depend
 * on the list. Whether a file still exists is worked out at each reading and not stored.
 */
#include "sesi/terakhir.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include "berkas/ekspor.h"
#include "rab/rab.h"
#include "dasar/masukan.h"

namespace inti {

namespace {

constexpr std::string_view NAMA_BERKAS = "terakhir.json";
constexpr int INDENTASI = 2;

// Compares exact bytes, so "/p/A" and "/p/a" are two entries. Elements without a text "jalur"
// match nothing and so survive removal.
bool jalur_sama(const json& e, const std::string& jalur) {
  if (!e.is_object()) return false;
  auto it = e.find("jalur");
  return it != e.end() && it->is_string() && it->get_ref<const std::string&>() == jalur;
}

// Replaces the file whole; a failed write leaves the previous list.
void tulis_terakhir(const Sesi& sesi, const json& daftar) {
  auto jalur = jalur_terakhir(sesi);
  if (!jalur) return;
  // With `replace`, bytes of a path that are not UTF-8 become U+FFFD; the default handler would
  // throw.
  tulis_atomik(*jalur, daftar.dump(INDENTASI, ' ', false, json::error_handler_t::replace));
}

std::string nama_proyek_terbuka(const Sesi& sesi) {
  if (!sesi.proyek) return {};
  Kueri q(sesi.proyek->koneksi, "SELECT nama FROM proyek WHERE id = ?1");
  q.ikat(1, sesi.proyek->proyek_id);
  if (!q.baris() || q.jenis(0) != SQLITE_TEXT) return {};
  return q.teks(0);
}

// Null when the estimate fails, so a project that cannot be computed is still listed.
json total_proyek_terbuka(const Sesi& sesi) {
  if (!sesi.proyek) return nullptr;
  auto rab = hitung_rab(sesi.proyek->koneksi, sesi.proyek->proyek_id);
  if (!rab) return nullptr;
  const json& t = ambil_nilai(*rab, "total");
  if (!t.is_number()) return nullptr;
  double x = t.get<double>();
  return std::isfinite(x) ? json(x) : json(nullptr);
}

}  // namespace

std::optional<std::filesystem::path> jalur_terakhir(const Sesi& sesi) {
  if (!sesi.folder_data) return std::nullopt;
  return *sesi.folder_data / NAMA_BERKAS;
}

json baca_terakhir(const Sesi& sesi) {
  auto jalur = jalur_terakhir(sesi);
  if (!jalur) return json::array();
  std::ifstream f(*jalur, std::ios::binary);
  if (!f) return json::array();
  std::ostringstream isi;
  // An empty file puts nothing in `isi`; the empty text then fails to parse and reads as [].
  isi << f.rdbuf();
  if (f.bad()) return json::array();
  json daftar = urai_json_simpanan(isi.str());
  if (daftar.is_discarded() || !daftar.is_array()) return json::array();
  return daftar;
}

json hapus_terakhir(json daftar, const std::string& jalur) {
  json sisa = json::array();
  for (auto& e : daftar)
    if (!jalur_sama(e, jalur)) sisa.push_back(std::move(e));
  return sisa;
}

void catat_terakhir(const Sesi& sesi, const std::string& jalur) {
  // Leaves early, before an estimate is computed for a list that has nowhere to go.
  if (!sesi.folder_data) return;
  json lama = hapus_terakhir(baca_terakhir(sesi), jalur);
  json daftar = json::array();
  daftar.push_back({{"berkas", nama_berkas(jalur)},
                    {"jalur", jalur},
                    {"nama", nama_proyek_terbuka(sesi)},
                    {"total", total_proyek_terbuka(sesi)},
                    {"waktu", waktu_sekarang()}});
  for (auto& e : lama) {
    // The new entry counts too: of 12 old entries with other paths, 11 are kept.
    if (daftar.size() >= BATAS_TERAKHIR) break;
    daftar.push_back(std::move(e));
  }
  tulis_terakhir(sesi, daftar);
}

HasilOperasi berkas_terakhir(Sesi& sesi, const json&) {
  json daftar = baca_terakhir(sesi);
  for (auto& e : daftar) {
    // Other kinds of element (only in a hand-edited file) pass through unchanged.
    if (e.is_null()) {
      e = json{{"ada", false}};
    } else if (e.is_object()) {
      const json& j = ambil_nilai(e, "jalur");
      std::error_code ec;
      // The `error_code` form turns an unreachable path into false where the other overload would
      // throw.
      const bool ada = j.is_string() && std::filesystem::exists(std::filesystem::path(j.get<std::string>()), ec);
      e["ada"] = ada;
    }
  }
  return daftar;
}

HasilOperasi berkas_terakhir_hapus(Sesi& sesi, const json& args) {
  auto jalur = wajib_teks(args, "jalur", "Berkas");
  if (!jalur) return jalur.galat();
  // Checked after the argument, so a blank path is refused even without a data folder.
  if (!sesi.folder_data) return jawab_ok();
  tulis_terakhir(sesi, hapus_terakhir(baca_terakhir(sesi), *jalur));
  return jawab_ok();
}

}  // namespace inti
