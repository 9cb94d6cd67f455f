/*
 * Serves the operations that list, add, change and delete review notes. The three that write check
 * their arguments first, run fixed statements, and end in tandai_lalu_jawab so that the project
 * counts as changed. Listing writes no note: it takes the computed estimate, indexes its items by
 * id and joins each note to the place its item has now. A note also stores its item's description
 * from the time it was added, which is what the list shows once the item is gone.
 */
#include "revisi/koreksi.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "rab/rab.h"
#include "revisi/bersama.h"
#include "sesi/operasi.h"

namespace inti {

namespace {

constexpr const char* LABEL_CATATAN = "Catatan koreksi";
constexpr const char* LABEL_ISI = "Isi catatan koreksi";
constexpr std::string_view STATUS_TIDAK_DIUBAH = "tidak_diubah";
constexpr std::string_view OLEH_BAWAAN = "PPK";
constexpr std::string_view PESAN_TIDAK_ADA = "Catatan koreksi tidak ditemukan.";

// Where an item stands in the current estimate.
struct ItemKini {
  std::string no;
  std::string uraian;
  std::string bagian;
};

std::string teks_atau_kosong(const json& v) { return v.is_string() ? v.get<std::string>() : std::string(); }

// Indexes the estimate's items by id. A section without an item list is skipped, a field that is
// not text becomes empty, and the last item wins if an id repeats.
std::unordered_map<std::string, ItemKini> peta_item_kini(const json& rab) {
  std::unordered_map<std::string, ItemKini> peta;
  const json& bagian = ambil_nilai(rab, "bagian");
  if (!bagian.is_array()) return peta;
  for (const json& b : bagian) {
    const json& item = ambil_nilai(b, "item");
    if (!item.is_array()) continue;
    const std::string nama_bagian = teks_atau_kosong(ambil_nilai(b, "nama"));
    for (const json& i : item)
      peta.insert_or_assign(teks_atau_kosong(ambil_nilai(i, "id")),
                            ItemKini{teks_atau_kosong(ambil_nilai(i, "no")),
                                     teks_atau_kosong(ambil_nilai(i, "uraian")), nama_bagian});
  }
  return peta;
}

bool status_dikenal(std::string_view s) {
  return std::any_of(STATUS_KOREKSI.begin(), STATUS_KOREKSI.end(), [&](const StatusKoreksi& k) { return k.kunci == s; });
}

json opsional(const std::optional<std::string>& t) { return t ? json(*t) : json(nullptr); }
json opsional(const std::optional<int64_t>& n) { return n ? json(*n) : json(nullptr); }

// Three cases come out of item_id and the map. Without an item_id the note is `umum`; with one
// that is found, number, section and description are the current ones; with one that is not found,
// `item_dihapus` is true, `no` and `bagian` are null and the description is the stored copy.
json baris_koreksi(const CatatanKoreksi& c, int64_t nomor, const std::unordered_map<std::string, ItemKini>& peta) {
  const ItemKini* kini = nullptr;
  if (c.item_id)
    if (auto it = peta.find(*c.item_id); it != peta.end()) kini = &it->second;
  return json{{"bagian", kini ? json(kini->bagian) : json(nullptr)},
              {"id", c.id},
              {"isi", c.isi},
              {"item_dihapus", c.item_id && !kini},
              {"item_id", opsional(c.item_id)},
              {"no", kini ? json(kini->no) : json(nullptr)},
              {"nomor", nomor},
              {"oleh", c.oleh},
              {"revisi", opsional(c.revisi)},
              {"status", c.status},
              {"tanggal", c.tanggal},
              {"tanggapan", c.tanggapan},
              {"umum", !c.item_id},
              {"uraian", kini ? kini->uraian : c.uraian_item}};
}

// A single integer (or NULL) from a one-row query with the project bound to ?1.
Hasil<std::optional<int64_t>> bulat_proyek(const Db& koneksi, const char* sql, std::string_view proyek_id) {
  Kueri q(koneksi, sql);
  q.ikat(1, proyek_id);
  // The queries passed in are aggregates without grouping, which give one row even over an empty
  // table, so having no row is treated as a database error.
  if (!q.baris()) return galat_db(q.ok() ? GalatDb{"Query returned no rows", SQLITE_DONE} : q.galat());
  if (auto g = periksa_kolom(q, {JenisKolom::bulat_null})) return *g;
  return q.bulat_opt(0);
}

HasilOperasi koreksi_tambah(const Db& koneksi, const json& args) {
  auto proyek_id = wajib_teks(args, "proyek_id", "Proyek");
  if (!proyek_id) return proyek_id.galat();
  auto isi = wajib_teks(args, "isi", LABEL_ISI);
  if (!isi) return isi.galat();

  std::optional<std::string> item_id;
  std::string uraian_item;
  if (auto t = ambil_teks(args, "item_id"); t && !t->empty()) {
    // The project is part of the condition, so an item id from another project is answered as not
    // found.
    Kueri q(koneksi, "SELECT uraian FROM item WHERE id = ?1 AND proyek_id = ?2");
    q.ikat(1, *t).ikat(2, *proyek_id);
    if (!q.baris()) {
      if (!q.ok()) return galat_db(q.galat());
      return gagal("Pekerjaan tidak ditemukan.");
    }
    if (auto g = periksa_kolom(q, {JenisKolom::teks})) return *g;
    item_id = *t;
    // Copied into the note so that it can still be described after the item is deleted.
    uraian_item = q.teks(0);
  }
  // The note keeps the number of the newest revision at this moment; max over no rows is NULL, so
  // it stays empty in a project without revisions.
  auto revisi = bulat_proyek(koneksi, "SELECT max(nomor) FROM revisi WHERE proyek_id = ?1", *proyek_id);
  if (!revisi) return revisi.galat();
  // One past the highest position in use: 8 after 7, and 1 for the first note. The list is sorted
  // by it.
  auto urut = bulat_proyek(koneksi, "SELECT coalesce(max(urut), 0) + 1 FROM koreksi WHERE proyek_id = ?1", *proyek_id);
  if (!urut) return urut.galat();

  std::string oleh = potong_spasi(ambil_teks(args, "oleh").value_or(""));
  // Applies to a name that is left out as well as to one made of spaces only, since trimming comes
  // first.
  if (oleh.empty()) oleh = OLEH_BAWAAN;
  const std::string id = uuid_baru();
  // A new note starts with an empty response and the status `terbuka`, whatever the arguments say.
  // ?10 fills both `dibuat` and `diubah`, so the two times start out equal.
  if (auto g = jalankan_sql(koneksi,
                            "INSERT INTO koreksi(id, proyek_id, item_id, uraian_item, revisi, oleh, tanggal, isi, "
                            "tanggapan, status, urut, dibuat, diubah) VALUES "
                            "(?1,?2,?3,?4,?5,?6,?7,?8,'','terbuka',?9,?10,?10)",
                            id, *proyek_id, item_id, uraian_item, *revisi, oleh,
                            potong_spasi(ambil_teks(args, "tanggal").value_or("")), *isi, urut->value_or(1),
                            waktu_sekarang()))
    return galat_db(*g);
  return tandai_lalu_jawab(koneksi, *proyek_id, json{{"id", id}});
}

// In the order they are written.
constexpr KolomTetap KOLOM_UBAH[] = {
    {"isi", "UPDATE koreksi SET isi = ?2, diubah = ?3 WHERE id = ?1"},
    {"tanggapan", "UPDATE koreksi SET tanggapan = ?2, diubah = ?3 WHERE id = ?1"},
    {"status", "UPDATE koreksi SET status = ?2, diubah = ?3 WHERE id = ?1"},
    {"oleh", "UPDATE koreksi SET oleh = ?2, diubah = ?3 WHERE id = ?1"},
    {"tanggal", "UPDATE koreksi SET tanggal = ?2, diubah = ?3 WHERE id = ?1"},
};

HasilOperasi koreksi_ubah(const Db& koneksi, const json& args) {
  auto proyek_id = wajib_teks(args, "proyek_id", "Proyek");
  if (!proyek_id) return proyek_id.galat();
  auto id = wajib_teks(args, "id", LABEL_CATATAN);
  if (!id) return id.galat();
  {
    // The update statements in KOLOM_UBAH match on the id alone, so this count is what keeps a
    // call from changing a note of another project.
    Kueri q(koneksi, "SELECT count(*) FROM koreksi WHERE id = ?1 AND proyek_id = ?2");
    q.ikat(1, *id).ikat(2, *proyek_id);
    if (!q.baris()) return galat_db(q.galat());
    if (q.bulat(0) == 0) return gagal(std::string(PESAN_TIDAK_ADA));
  }
  // Every check comes before the first write.
  if (auto status = ambil_teks(args, "status")) {
    if (!status_dikenal(*status)) return gagal("Status: terbuka, diperbaiki, atau tidak_diubah.");
    // The reason may come with this call or be stored already. A blank response in the call counts
    // as blank even if a stored one exists, because it would overwrite that one.
    if (*status == STATUS_TIDAK_DIUBAH &&
        potong_spasi(baca_tanggapan_koreksi(koneksi, *id, ambil_teks(args, "tanggapan"))).empty())
      return gagal("Tulis alasannya di tanggapan bila koreksi tidak diikuti.");
  }
  // Leaving `isi` out is allowed and keeps the stored text; only a blank one is refused.
  if (auto isi = ambil_teks(args, "isi"); isi && potong_spasi(*isi).empty())
    return gagal(std::string(LABEL_ISI) + " wajib diisi.");
  // Only the columns given are written, each by its own statement and trimmed. A call that gives
  // none still marks the project changed and answers ok.
  for (const auto& k : KOLOM_UBAH)
    if (auto t = ambil_teks(args, k.kunci))
      if (auto g = jalankan_sql(koneksi, k.sql, *id, potong_spasi(*t), waktu_sekarang())) return galat_db(*g);
  return tandai_lalu_jawab(koneksi, *proyek_id, jawab_ok());
}

HasilOperasi koreksi_hapus(const Db& koneksi, const json& args) {
  auto proyek_id = wajib_teks(args, "proyek_id", "Proyek");
  if (!proyek_id) return proyek_id.galat();
  auto id = wajib_teks(args, "id", LABEL_CATATAN);
  if (!id) return id.galat();
  if (auto g = jalankan_sql(koneksi, "DELETE FROM koreksi WHERE id = ?1 AND proyek_id = ?2", *id, *proyek_id))
    return galat_db(*g);
  // Has to be read before tandai_lalu_jawab writes, as the count belongs to the latest statement.
  // Zero means the id is unknown or belongs to another project.
  if (koneksi.perubahan() == 0) return gagal(std::string(PESAN_TIDAK_ADA));
  return tandai_lalu_jawab(koneksi, *proyek_id, jawab_ok());
}

DAFTARKAN_OPERASI("koreksi.daftar", koreksi_daftar);
DAFTARKAN_OPERASI("koreksi.tambah", koreksi_tambah);
DAFTARKAN_OPERASI("koreksi.ubah", koreksi_ubah);
DAFTARKAN_OPERASI("koreksi.hapus", koreksi_hapus);

}  // namespace

Hasil<CatatanKoreksi> baca_catatan_koreksi(const Kueri& q) {
  using enum JenisKolom;
  // Types and fields go by position, so this list, the struct's field order and the SELECT in
  // koreksi_daftar must change together.
  if (auto g = periksa_kolom(q, {teks, teks_null, teks, bulat_null, teks, teks, teks, teks, teks})) return *g;
  return CatatanKoreksi{q.teks(0), q.teks_opt(1), q.teks(2), q.bulat_opt(3), q.teks(4),
                        q.teks(5), q.teks(6),     q.teks(7), q.teks(8)};
}

std::string baca_tanggapan_koreksi(const Db& koneksi, std::string_view id, const std::optional<std::string>& diberi) {
  if (diberi) return *diberi;
  Kueri q(koneksi, "SELECT tanggapan FROM koreksi WHERE id = ?1");
  q.ikat(1, id);
  // A failed read looks like an empty response, which makes koreksi_ubah refuse `tidak_diubah`
  // rather than accept it without a reason.
  if (!q.baris() || q.jenis(0) != SQLITE_TEXT) return std::string();
  return q.teks(0);
}

HasilOperasi koreksi_daftar(const Db& koneksi, const json& args) {
  auto proyek_id = wajib_teks(args, "proyek_id", "Proyek");
  if (!proyek_id) return proyek_id.galat();
  auto rab = hitung_rab_bersama(koneksi, *proyek_id);
  if (!rab) return rab.galat();
  const auto peta = peta_item_kini(**rab);
  const std::string saring = ambil_teks(args, "status").value_or("");

  std::vector<CatatanKoreksi> catatan;
  {
    Kueri q(koneksi,
            "SELECT id, item_id, uraian_item, revisi, oleh, tanggal, isi, tanggapan, status FROM koreksi "
            "WHERE proyek_id = ?1 ORDER BY urut, dibuat");
    q.ikat(1, *proyek_id);
    while (q.baris()) {
      auto c = baca_catatan_koreksi(q);
      if (!c) return c.galat();
      catatan.push_back(std::move(*c));
    }
    if (!q.ok()) return galat_db(q.galat());
  }

  json jumlah = json::object();
  // Starting every known status at 0 keeps its key in the answer even when no note has it.
  for (const auto& s : STATUS_KOREKSI) jumlah[std::string(s.kunci)] = 0;
  json daftar = json::array();
  int64_t nomor = 0;
  for (const auto& c : catatan) {
    // Counted before the filter, so a note has the same number in every view: if only the second
    // and fifth match, they are listed as 2 and 5.
    ++nomor;
    // The counts cover all notes, not just the filtered ones. A stored status outside the known
    // set is not counted, yet its note can still be listed.
    if (auto it = jumlah.find(c.status); it != jumlah.end()) *it = it->get<int64_t>() + 1;
    if (!saring.empty() && c.status != saring) continue;
    daftar.push_back(baris_koreksi(c, nomor, peta));
  }
  return json{{"jumlah", std::move(jumlah)}, {"koreksi", std::move(daftar)}};
}

}  // namespace inti
