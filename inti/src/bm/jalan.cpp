#include "bm/jalan.h"

#include <cmath>
#include <cstdint>
#include <string>

#include "sesi/operasi.h"
#include "dasar/masukan.h"

namespace inti::bm {

HasilOperasi baca_data_jalan(const Db& db) {
  return baca_meta_objek(db, "proyek.jalan");
}

namespace {

// The handling kinds offered for a road section, in the order the screen lists them.
const char* const PENANGANAN_PILIHAN[] = {
    "Pembangunan jalan baru",
    "Pelebaran jalan",
    "Rekonstruksi",
    "Rehabilitasi / peningkatan struktur (lapis tambah)",
    "Pemeliharaan berkala",
    "Pemeliharaan rutin",
    "Pemeliharaan preventif",
    "Pembangunan jembatan",
    "Penggantian / rehabilitasi jembatan",
    "Drainase dan gorong-gorong",
    "Lainnya",
};

constexpr double HARI_SEMINGGU = 7;
constexpr const char* PESAN_HARI_BULAT = "Waktu pelaksanaan dalam hari kalender harus bilangan bulat.";

// A number member of the record: its key, the label its messages name and its upper bound.
struct AngkaJalan {
  const char* kunci;
  const char* label;
  double batas;
};
constexpr AngkaJalan ANGKA_JALAN[] = {
    {"panjang_km", "Panjang efektif", 10000},
    {"lebar_m", "Lebar perkerasan", 200},
    {"hari_kalender", "Waktu pelaksanaan", 3650},
};

// Text members: a non-blank text is kept trimmed; anything else clears the member.
void ubah_teks_jalan(json& data, const json& args) {
  for (const char* kunci : {"ruas", "nomor_ruas", "penanganan"}) {
    if (!args.contains(kunci)) continue;
    const json& v = args[kunci];
    std::string t = v.is_string() ? potong_spasi(v.get_ref<const std::string&>()) : std::string();
    if (t.empty())
      data.erase(kunci);
    else
      data[kunci] = std::move(t);
  }
}

HasilKosong ubah_angka_jalan(json& data, const json& args) {
  for (const AngkaJalan& a : ANGKA_JALAN) {
    if (!args.contains(a.kunci)) continue;
    const json& v = args[a.kunci];
    const std::string label = a.label;
    if (v.is_null() || (v.is_string() && potong_spasi(v.get_ref<const std::string&>()).empty())) {
      data.erase(a.kunci);
      continue;
    }
    std::optional<double> x;
    if (v.is_string())
      x = baca_angka(v.get_ref<const std::string&>());
    else if (v.is_number())
      x = v.get<double>();
    if (!x || std::isnan(*x)) return gagal(label + " harus angka.");
    if (!(*x > 0) || *x > a.batas)
      return gagal(label + " harus lebih dari 0 dan paling besar " + std::to_string(static_cast<int64_t>(a.batas)) + ".");
    if (std::string_view(a.kunci) == "hari_kalender") {
      if (*x != std::floor(*x)) return gagal(PESAN_HARI_BULAT);
      data[a.kunci] = static_cast<int64_t>(*x);
    } else if (v.is_number()) {
      data[a.kunci] = v;
    } else {
      data[a.kunci] = *x;
    }
  }
  return berhasil();
}

HasilOperasi proyek_jalan(const Db& db, const json& args) {
  auto pid = wajib_teks(args, "proyek_id", "Proyek");
  if (!pid) return pid.galat();
  Kueri q(db, "SELECT waktu_minggu FROM proyek WHERE id = ?1");
  q.ikat(1, *pid);
  if (!q.baris()) return galat_db(q.ok() ? GalatDb{"proyek tidak ditemukan"} : q.galat());
  json waktu = q.jenis(0) == SQLITE_INTEGER ? json(q.bulat(0)) : json(nullptr);
  auto data = baca_data_jalan(db);
  if (!data) return data;
  // A stored record that is no object (a damaged file) is shown as an empty one.
  json r = data->is_object() ? std::move(*data) : json::object();
  r["waktu_minggu"] = std::move(waktu);
  r["penanganan_pilihan"] = json::array();
  for (const char* p : PENANGANAN_PILIHAN) r["penanganan_pilihan"].push_back(p);
  return r;
}
DAFTARKAN_OPERASI("proyek.jalan", proyek_jalan);

HasilOperasi proyek_jalan_ubah(const Db& db, const json& args) {
  auto pid = wajib_teks(args, "proyek_id", "Proyek");
  if (!pid) return pid.galat();
  auto simpanan = baca_data_jalan(db);
  if (!simpanan) return simpanan;
  // A stored value that is no object (a damaged file) is replaced by the fields sent now.
  json data = simpanan->is_object() ? std::move(*simpanan) : json::object();
  ubah_teks_jalan(data, args);
  if (auto h = ubah_angka_jalan(data, args); !h) return h.galat();
  if (auto g = simpan_meta(db, "proyek.jalan", data)) return galat_db(*g);
  if (args.contains("hari_kalender")) {
    const json& hari = ambil_nilai(data, "hari_kalender");
    if (hari.is_number()) {
      const auto minggu = static_cast<int64_t>(std::ceil(hari.get<double>() / HARI_SEMINGGU));
      if (auto g = jalankan_sql(db, "UPDATE proyek SET waktu_minggu = ?2 WHERE id = ?1", *pid, minggu))
        return galat_db(*g);
    }
  }
  if (auto g = tandai_diubah(db, *pid)) return galat_db(*g);
  return proyek_jalan(db, args);
}
DAFTARKAN_OPERASI("proyek.jalan_ubah", proyek_jalan_ubah);

}  // namespace

}  // namespace inti::bm
