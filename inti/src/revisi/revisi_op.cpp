// The revision operations: list, make, describe, delete the newest, compare.
#include <limits>

#include "rab/rab.h"
#include "revisi/bersama.h"
#include "revisi/pagu.h"
#include "revisi/revisi.h"
#include "sesi/operasi.h"

namespace inti {

namespace {

constexpr const char* LABEL_REVISI = "Revisi";

// Rows come back ordered by number, so the newest revision is last. The status, the ceiling and
// total_kini all rest on one estimate, handed on by pointer, and an error in one of them ends the
// whole answer instead of giving a partial list.
HasilOperasi revisi_daftar(const Db& koneksi, const json& args) {
  auto proyek_id = wajib_teks(args, "proyek_id", "Proyek");
  if (!proyek_id) return proyek_id.galat();
  json daftar = json::array();
  {
    // The block destroys this query before the estimate is computed on the same connection.
    Kueri q(koneksi,
            "SELECT id, nomor, nama, tanggal, catatan, total, dibuat FROM revisi WHERE proyek_id = ?1 ORDER BY nomor");
    q.ikat(1, *proyek_id);
    while (q.baris()) {
      using enum JenisKolom;
      // A row that fails this type check ends the listing with that error before its values are
      // read.
      if (auto g = periksa_kolom(q, {teks, bulat, teks, teks, teks, angka, teks})) return *g;
      daftar.push_back(json{{"catatan", q.teks(4)},
                            {"dibuat", q.teks(6)},
                            {"id", q.teks(0)},
                            {"label", label_revisi(q.bulat(1))},
                            {"nama", q.teks(2)},
                            {"nomor", q.bulat(1)},
                            {"tanggal", q.teks(3)},
                            {"total", angka_json(q.angka(5))}});
    }
    // The loop stops both at the last row and on a database error; only this test tells a complete
    // list from a broken one.
    if (!q.ok()) return galat_db(q.galat());
  }
  // One computation of the estimate serves the status and the ceiling too.
  auto rab = hitung_rab(koneksi, *proyek_id);
  if (!rab) return rab;
  auto kini = status_revisi_terakhir(koneksi, *proyek_id, &*rab);
  if (!kini) return kini;
  auto pagu = pagu_posisi(koneksi, *proyek_id, &*rab);
  if (!pagu) return pagu;
  return json{{"kini", std::move(*kini)},
              {"pagu", std::move(*pagu)},
              {"revisi", std::move(daftar)},
              {"total_kini", ambil_nilai(*rab, "dibulatkan")}};
}

// Each refusal comes before the INSERT, so an unchanged or empty estimate leaves no row behind.
// The status check needs the same estimate that is then frozen, which is why both calls receive
// the same pointer.
HasilOperasi revisi_buat(const Db& koneksi, const json& args) {
  auto proyek_id = wajib_teks(args, "proyek_id", "Proyek");
  if (!proyek_id) return proyek_id.galat();
  // One computation of the estimate serves the status and the snapshot.
  auto rab = hitung_rab(koneksi, *proyek_id);
  if (!rab) return rab;
  auto status = status_revisi_terakhir(koneksi, *proyek_id, &*rab);
  if (!status) return status;
  if ((*status)["sama"] == true)
    return gagal("RAB belum berubah sejak " + (*status)["label"].get<std::string>() + ". Tidak perlu revisi baru.");
  auto terakhir = revisi_terakhir(koneksi, *proyek_id);
  if (!terakhir) return terakhir.galat();
  // The largest number has no next one: the insert then meets the unique
  // number of the project and fails as a database error.
  int64_t nomor = 0;
  // A project without revisions keeps 0, for which nama_revisi_bawaan gives "Usulan awal"; if the
  // newest is 4, the new one gets 5.
  if (*terakhir) {
    const int64_t n = (*terakhir)->nomor;
    // The limit is tested before adding because overflow of a signed int64_t is undefined
    // behaviour.
    nomor = n == std::numeric_limits<int64_t>::max() ? n : n + 1;
  }
  auto cuplikan = buat_cuplikan_rab(koneksi, *proyek_id, &*rab);
  if (!cuplikan) return cuplikan;
  const json& item = (*cuplikan)["item"];
  if (!item.is_array() || item.empty()) return gagal("RAB masih kosong.");

  // Name, date and note are optional; only an empty name is replaced by a default.
  std::string nama = ambil_teks_rapi(args, "nama");
  if (nama.empty()) nama = nama_revisi_bawaan(nomor);
  const json& dibulatkan = (*cuplikan)["dibulatkan"];
  const double total = dibulatkan.is_number() ? dibulatkan.get<double>() : 0.0;
  const std::string id = uuid_baru();
  // The total has its own column beside the serialized snapshot, so revisi_daftar can show it
  // without reading the data column.
  if (auto g = jalankan_sql(koneksi,
                            "INSERT INTO revisi(id, proyek_id, nomor, nama, tanggal, catatan, total, data, dibuat) "
                            "VALUES (?1,?2,?3,?4,?5,?6,?7,?8,?9)",
                            id, *proyek_id, nomor, nama, ambil_teks_rapi(args, "tanggal"), ambil_teks_rapi(args, "catatan"), total,
                            json_ringkas(*cuplikan), waktu_sekarang()))
    return galat_db(*g);
  return tandai_lalu_jawab(koneksi, *proyek_id, json{{"id", id}, {"label", label_revisi(nomor)}, {"nomor", nomor}});
}

// Each statement takes project, id and value in the same positions, so one loop can run them all
// and no column name is ever built from the arguments.
constexpr KolomTetap KOLOM_KETERANGAN[] = {
    {"nama", "UPDATE revisi SET nama = ?3 WHERE proyek_id = ?1 AND id = ?2"},
    {"tanggal", "UPDATE revisi SET tanggal = ?3 WHERE proyek_id = ?1 AND id = ?2"},
    {"catatan", "UPDATE revisi SET catatan = ?3 WHERE proyek_id = ?1 AND id = ?2"},
};

// Only the descriptive columns can change here: number, total and snapshot stay as revisi_buat
// wrote them. A key that yields no text leaves its column alone.
HasilOperasi revisi_ubah(const Db& koneksi, const json& args) {
  auto proyek_id = wajib_teks(args, "proyek_id", "Proyek");
  if (!proyek_id) return proyek_id.galat();
  auto id = wajib_teks(args, "id", LABEL_REVISI);
  if (!id) return id.galat();
  // An UPDATE that matches no row still succeeds in SQL, so without this load an unknown id would
  // be answered as a success.
  if (auto rev = muat_revisi(koneksi, *proyek_id, *id); !rev) return rev.galat();
  for (const auto& k : KOLOM_KETERANGAN)
    if (auto t = ambil_teks(args, k.kunci))
      if (auto g = jalankan_sql(koneksi, k.sql, *proyek_id, *id, potong_spasi(*t))) return galat_db(*g);
  return tandai_lalu_jawab(koneksi, *proyek_id, jawab_ok());
}

// With revisions 0, 1 and 2 only number 2 passes the test; once it is gone, revisi_buat gives out
// 2 again.
HasilOperasi revisi_hapus(const Db& koneksi, const json& args) {
  auto proyek_id = wajib_teks(args, "proyek_id", "Proyek");
  if (!proyek_id) return proyek_id.galat();
  auto id = wajib_teks(args, "id", LABEL_REVISI);
  if (!id) return id.galat();
  auto rev = muat_revisi(koneksi, *proyek_id, *id);
  if (!rev) return rev.galat();
  auto terakhir = revisi_terakhir(koneksi, *proyek_id);
  if (!terakhir) return terakhir.galat();
  // Numbers run from 0 without gaps, so only the newest may go.
  if (!*terakhir || (*terakhir)->nomor != rev->nomor) return gagal("Hanya revisi terakhir yang bisa dihapus.");
  if (auto g = jalankan_sql(koneksi, "DELETE FROM revisi WHERE id = ?1", *id)) return galat_db(*g);
  return tandai_lalu_jawab(koneksi, *proyek_id, jawab_ok());
}

// A missing `ke` means the current estimate. The `hanya_berubah` argument keeps its default of
// false, so unchanged items are listed too.
HasilOperasi revisi_banding(const Db& koneksi, const json& args) {
  auto proyek_id = wajib_teks(args, "proyek_id", "Proyek");
  if (!proyek_id) return proyek_id.galat();
  const std::string dari = ambil_teks(args, "dari").value_or("");
  const std::string ke = ambil_teks(args, "ke").value_or(std::string(RUJUKAN_KINI));
  return banding_revisi(koneksi, *proyek_id, dari, ke, true);
}

// The handlers sit in an unnamed namespace, so other files cannot call them by name; these lines
// tie them to their operation names.
DAFTARKAN_OPERASI("revisi.daftar", revisi_daftar);
DAFTARKAN_OPERASI("revisi.buat", revisi_buat);
DAFTARKAN_OPERASI("revisi.ubah", revisi_ubah);
DAFTARKAN_OPERASI("revisi.hapus", revisi_hapus);
DAFTARKAN_OPERASI("revisi.banding", revisi_banding);

}  // namespace

}  // namespace inti
