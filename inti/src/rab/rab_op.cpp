/*
 * Turns requests to add, rename, delete, move and price the sections and items of an estimate into
 * SQL on one connection. A handler reads its arguments from JSON, stops at the first one it
 * refuses, and answers with a small JSON object. Order numbers, analysis copies and numeric limits
 * come from helpers in other headers. Adding a section or item, changing an item and attaching an
 * analysis end by marking the project as changed, and a failed mark fails the whole operation. The
 * handlers are reached through the names registered at the end of the unnamed namespace.
 */
#include "rab/rab_op.h"

#include <cmath>
#include <limits>
#include <optional>

#include "sesi/operasi.h"
#include "berkas/proyek_op.h"
#include "rab/rab.h"
#include "pustaka/salin_ahsp.h"
#include "pustaka/usul_ahsp.h"
#include "rab/volume.h"
#include "dasar/masukan.h"

namespace inti {

namespace {

constexpr std::string_view PESAN_BAGIAN_TIDAK_ADA = "Bagian tidak ditemukan.";
constexpr std::string_view PESAN_ITEM_TIDAK_ADA = "Pekerjaan tidak ditemukan.";
constexpr std::string_view PESAN_VOLUME_BACKUP =
    "Volume pekerjaan ini dihitung dari back-up volume. Ubah lewat tombol Back-up volume, atau hapus back-up-nya "
    "dulu.";
constexpr std::string_view PESAN_VOLUME_BUKAN_ANGKA = "Volume harus angka.";
// Codes that start like this come from the user library, so item_pasang_ahsp tries that copy for
// them first.
constexpr std::string_view AWALAN_PERUSAHAAN = "AP.";

// Tells a key that was sent from one that was left out; a key sent with null counts as present.
bool ada_kunci(const json& args, const char* kunci) { return args.is_object() && args.contains(kunci); }

// For a query that must give a row: baris() can return false while ok() still holds, and then
// there is no database error to pass on.
GalatDb galat_tanpa_baris() { return GalatDb{"Query returned no rows", SQLITE_DONE}; }

// The unit of an analysis of the project; none when the project has no such analysis.
Hasil<std::optional<std::string>> satuan_analisa(const Db& koneksi, std::string_view proyek_id,
                                                 std::string_view kode) {
  // No row without an error is a normal result here and gives an empty optional, so the caller can
  // word its own refusal.
  Kueri q(koneksi, "SELECT satuan FROM ahsp WHERE proyek_id = ?1 AND kode = ?2");
  q.ikat(1, proyek_id).ikat(2, kode);
  if (!q.baris()) {
    if (!q.ok()) return galat_db(q.galat());
    return std::optional<std::string>();
  }
  return std::optional<std::string>(q.teks(0));
}

// The prepared answer is only returned once the project is marked, so a caller never sees success
// for an unmarked change.
HasilOperasi jawab_tandai(const Db& koneksi, std::string_view proyek_id, json jawab) {
  if (auto g = tandai_diubah(koneksi, proyek_id)) return galat_db(*g);
  return jawab;
}

// ---- sections

HasilOperasi bagian_tambah(const Db& koneksi, const json& args) {
  auto proyek_id = wajib_teks(args, "proyek_id", "Proyek");
  if (!proyek_id) return proyek_id.galat();
  // The project is loaded before the name is read, so an unknown project is reported ahead of a
  // missing name.
  auto kepala = muat_proyek(koneksi, *proyek_id);
  if (!kepala) return kepala.galat();
  auto nama = wajib_teks(args, "nama", "Nama bagian");
  if (!nama) return nama.galat();
  auto id = tambah_bagian(koneksi, kepala->id, *nama);
  if (!id) return id.galat();
  return jawab_tandai(koneksi, kepala->id, json{{"id", *id}});
}

HasilOperasi bagian_ubah(const Db& koneksi, const json& args) {
  auto id = wajib_teks(args, "id", "Bagian");
  if (!id) return id.galat();
  auto nama = wajib_teks(args, "nama", "Nama bagian");
  if (!nama) return nama.galat();
  if (auto g = jalankan_sql(koneksi, "UPDATE bagian SET nama = ?2, diubah = ?3 WHERE id = ?1", *id, *nama,
                            waktu_sekarang()))
    return galat_db(*g);
  // SQLite counts a matched row as changed even when the new name equals the old one, so zero
  // means that the id matched nothing. The count belongs to the latest statement and must be read
  // before another write.
  if (koneksi.perubahan() == 0) return gagal(std::string(PESAN_BAGIAN_TIDAK_ADA));
  return jawab_ok();
}

// Rows hanging on the section or item go with it through the schema's cascades.
// An unknown id is refused, so that the history gets no step that changed nothing.
HasilOperasi hapus_baris(const Db& koneksi, const json& args, const char* label, const char* sql,
                         std::string_view pesan_tidak_ada) {
  auto id = wajib_teks(args, "id", label);
  if (!id) return id.galat();
  if (auto g = jalankan_sql(koneksi, sql, *id)) return galat_db(*g);
  // The count covers the rows the statement itself deleted, not those removed by cascades, so it
  // is zero exactly when the id is unknown.
  if (koneksi.perubahan() == 0) return gagal(std::string(pesan_tidak_ada));
  return jawab_ok();
}

HasilOperasi bagian_hapus(const Db& koneksi, const json& args) {
  return hapus_baris(koneksi, args, "Bagian", "DELETE FROM bagian WHERE id = ?1", PESAN_BAGIAN_TIDAK_ADA);
}

HasilOperasi item_hapus(const Db& koneksi, const json& args) {
  return hapus_baris(koneksi, args, "Item", "DELETE FROM item WHERE id = ?1", PESAN_ITEM_TIDAK_ADA);
}

// Shared by sections and items. The table and parent column are names, not bound values, so they
// must stay constants of the callers; the parent column sets which rows are neighbours: sections
// of one project, items of one section.
HasilOperasi pindah(const Db& koneksi, const json& args, const char* label, std::string_view tabel,
                    std::string_view kolom_induk) {
  auto id = wajib_teks(args, "id", label);
  if (!id) return id.galat();
  if (auto h = pindah_urutan(koneksi, tabel, kolom_induk, *id, baca_arah(args)); !h) return h.galat();
  return jawab_ok();
}

HasilOperasi bagian_pindah(const Db& koneksi, const json& args) {
  return pindah(koneksi, args, "Bagian", "bagian", "proyek_id");
}

HasilOperasi item_pindah(const Db& koneksi, const json& args) {
  return pindah(koneksi, args, "Item", "item", "bagian_id");
}

// ---- items

// A volume and a typed unit price (when one is sent) of an item must be amounts an estimate can hold.
std::optional<std::string> cacat_nilai_item(const json& args, double volume) {
  // Returns the message of the first value out of range, or nothing. A price that is absent
  // passes, since only a number that was read is checked.
  if (auto g = cacat_nilai("Volume", volume, JenisBesaran::volume)) return g;
  if (auto hs = ambil_angka(args, "hs_manual")) return cacat_nilai("Harga satuan", *hs, JenisBesaran::uang);
  return std::nullopt;
}

HasilOperasi item_tambah(const Db& koneksi, const json& args) {
  auto proyek_id = wajib_teks(args, "proyek_id", "Proyek");
  if (!proyek_id) return proyek_id.galat();
  auto kepala = muat_proyek(koneksi, *proyek_id);
  if (!kepala) return kepala.galat();
  auto bagian_id = wajib_teks(args, "bagian_id", "Bagian");
  if (!bagian_id) return bagian_id.galat();
  {
    // The section must belong to this very project: an id from another project is refused too, or
    // the item would point to a project and a section that disagree.
    Kueri q(koneksi, "SELECT count(*) FROM bagian WHERE id = ?1 AND proyek_id = ?2");
    q.ikat(1, *bagian_id).ikat(2, kepala->id);
    if (!q.baris()) return galat_db(q.ok() ? galat_tanpa_baris() : q.galat());
    if (q.bulat(0) == 0) return gagal(std::string(PESAN_BAGIAN_TIDAK_ADA));
  }
  // A volume that is sent must read as a number: "2*3,5+1" or "12,5 m3"
  // would otherwise become an item of volume 0.
  double volume = 0;
  if (ada_kunci(args, "volume")) {
    auto v = ambil_angka(args, "volume");
    if (!v) return gagal(std::string(PESAN_VOLUME_BUKAN_ANGKA));
    volume = *v;
  }
  // Values are checked before the transaction opens, so a refusal here has written nothing.
  if (auto g = cacat_nilai_item(args, volume)) return gagal(*g);

  // A non-empty code decides the path. With one, the analysis gives unit and price, and a sent
  // "satuan" or "hs_manual" is not stored. Without one it is a free item: the description is
  // required, the price defaults to 0 and the cost kind to "lain".
  auto tambah = [&]() -> Hasil<std::string> {
    auto kode = ambil_teks(args, "kode");
    if (kode && !kode->empty()) {
      // A description of blanks counts as none; a kept one is stored as sent.
      auto uraian = ambil_teks(args, "uraian");
      if (uraian && potong_spasi(*uraian).empty()) uraian.reset();
      return tambah_item_ahsp(koneksi, *kepala, *bagian_id, *kode, volume, uraian);
    }
    auto uraian = wajib_teks(args, "uraian", "Uraian pekerjaan");
    if (!uraian) return uraian.galat();
    return tambah_item_bebas(koneksi, kepala->id, *bagian_id, *uraian, ambil_teks(args, "satuan").value_or(""), volume,
                             ambil_angka(args, "hs_manual").value_or(0),
                             ambil_teks(args, "jenis_biaya").value_or("lain"));
  };
  // A failure after the analysis copy takes the copy back with it.
  return dalam_tx(koneksi, [&]() -> HasilOperasi {
    auto id = tambah();
    if (!id) return id.galat();
    return jawab_tandai(koneksi, kepala->id, json{{"id", *id}});
  });
}

// The statement must take the id as ?1 and the new value as ?2. The value's type is open, so that
// a number, a text or an optional can be written the same way.
std::optional<GalatDb> ubah_item(const Db& koneksi, const char* sql, const std::string& id, const auto& nilai) {
  return jalankan_sql(koneksi, sql, id, nilai);
}

// Each part present is written as soon as it passes; a later failure leaves
// the earlier writes to the write wrapper's snapshot.
HasilOperasi item_ubah(const Db& koneksi, const json& args) {
  auto id = wajib_teks(args, "id", "Item");
  if (!id) return id.galat();
  auto proyek = proyek_dari_item(koneksi, *id);
  if (!proyek) return proyek.galat();
  const std::string& proyek_id = *proyek;

  // Only a key that was sent touches the volume. The number is checked first, then the back-up
  // rows: with even one of them the volume is derived, and a typed one is refused even if it is
  // equal.
  if (ada_kunci(args, "volume")) {
    auto volume = ambil_angka(args, "volume");
    if (!volume) return gagal(std::string(PESAN_VOLUME_BUKAN_ANGKA));
    if (auto g = cacat_nilai("Volume", *volume, JenisBesaran::volume)) return gagal(*g);
    auto backup = hitung_baris_volume_item(koneksi, *id);
    if (!backup) return backup.galat();
    if (*backup > 0) return gagal(std::string(PESAN_VOLUME_BACKUP));
    if (auto g = ubah_item(koneksi, "UPDATE item SET volume = ?2 WHERE id = ?1", *id, *volume)) return galat_db(*g);
  }
  if (auto uraian = ambil_teks(args, "uraian")) {
    std::string u = potong_spasi(*uraian);
    // A blank description is refused here, whereas item_tambah lets the analysis supply one.
    if (u.empty()) return gagal("Uraian pekerjaan wajib diisi.");
    if (auto g = ubah_item(koneksi, "UPDATE item SET uraian = ?2 WHERE id = ?1", *id, u)) return galat_db(*g);
  }
  if (auto satuan = ambil_teks(args, "satuan"))
    if (auto g = ubah_item(koneksi, "UPDATE item SET satuan = ?2 WHERE id = ?1", *id, potong_spasi(*satuan)))
      return galat_db(*g);
  // The code must already be in the project, as this path copies nothing. It comes after the unit
  // and before the price on purpose: {"kode", "satuan", "hs_manual": 5000} ends with the
  // analysis's unit, because the sent one is overwritten, and with the price 5000, because the
  // NULL set here is replaced below.
  if (auto kode = ambil_teks(args, "kode"); kode && !kode->empty()) {
    auto dibaca = satuan_analisa(koneksi, proyek_id, *kode);
    if (!dibaca) return dibaca.galat();
    auto satuan = pastikan_analisa_ada(*dibaca);
    if (!satuan) return satuan.galat();
    if (auto g = jalankan_sql(koneksi, "UPDATE item SET ahsp_kode = ?2, satuan = ?3, hs_manual = NULL WHERE id = ?1",
                              *id, *kode, *satuan))
      return galat_db(*g);
  }
  if (auto jenis = ambil_teks(args, "jenis_biaya")) {
    if (!jenis->empty() && !jenis_biaya_dikenal(*jenis)) return gagal("Jenis biaya tidak dikenal.");
    // An empty text clears the cost kind by writing the empty optional; an absent key leaves the
    // stored kind alone.
    std::optional<std::string> simpan;
    if (!jenis->empty()) simpan = *jenis;
    if (auto g = ubah_item(koneksi, "UPDATE item SET jenis_biaya = ?2 WHERE id = ?1", *id, simpan))
      return galat_db(*g);
  }
  // Checks the price alone: 0 stands in for the volume, which was checked above if it was sent.
  if (auto g = cacat_nilai_item(args, 0)) return gagal(*g);
  // Presence of the key decides, not a value, so that sending null removes the typed price and the
  // item falls back to its analysis.
  if (ada_kunci(args, "hs_manual"))
    if (auto g = ubah_item(koneksi, "UPDATE item SET hs_manual = ?2 WHERE id = ?1", *id, ambil_angka(args, "hs_manual")))
      return galat_db(*g);
  // The time stamp is written even when no other key was sent.
  if (auto g = ubah_item(koneksi, "UPDATE item SET diubah = ?2 WHERE id = ?1", *id, waktu_sekarang()))
    return galat_db(*g);
  return jawab_tandai(koneksi, proyek_id, jawab_ok());
}

// Why a free item of a template carries the price it does; null for any
// other item.
HasilOperasi item_asal_harga(const Db& koneksi, const json& args) {
  auto id = wajib_teks(args, "id", "Pekerjaan");
  if (!id) return id.galat();
  // Used only to refuse an unknown item, which would otherwise look like one without a reason.
  if (auto proyek = proyek_dari_item(koneksi, *id); !proyek) return proyek.galat();
  auto asal = baca_meta_objek(koneksi, KUNCI_ASAL_HARGA_CONTOH);
  if (!asal) return asal.galat();
  // The stored object maps item ids to reasons; a missing id or a value that is not text answers
  // null.
  auto it = asal->find(*id);
  return json{{"alasan", it != asal->end() && it->is_string() ? *it : json()}};
}

DAFTARKAN_OPERASI("bagian.tambah", bagian_tambah);
DAFTARKAN_OPERASI("bagian.ubah", bagian_ubah);
DAFTARKAN_OPERASI("bagian.hapus", bagian_hapus);
DAFTARKAN_OPERASI("bagian.pindah", bagian_pindah);
DAFTARKAN_OPERASI("item.tambah", item_tambah);
DAFTARKAN_OPERASI("item.ubah", item_ubah);
DAFTARKAN_OPERASI("item.hapus", item_hapus);
DAFTARKAN_OPERASI("item.pindah", item_pindah);
// Defined further down, outside the unnamed namespace; the header's declaration makes it known
// here.
DAFTARKAN_OPERASI("item.pasang_ahsp", item_pasang_ahsp);
DAFTARKAN_OPERASI("item.asal_harga", item_asal_harga);

}  // namespace

// ---- attaching an analysis

Hasil<std::string> baca_satuan_item(const Db& koneksi, std::string_view item_id) {
  // A NULL unit reads as empty text, while a missing item is an error, so an empty result means an
  // item without a unit.
  Kueri q(koneksi, "SELECT coalesce(satuan,'') FROM item WHERE id = ?1");
  q.ikat(1, item_id);
  if (!q.baris()) return galat_db(q.ok() ? galat_tanpa_baris() : q.galat());
  return q.teks(0);
}

Hasil<std::string> baca_satuan_ahsp(const Db& koneksi, std::string_view proyek_id, std::string_view kode) {
  Kueri q(koneksi, "SELECT coalesce(satuan,'') FROM ahsp WHERE proyek_id = ?1 AND kode = ?2");
  q.ikat(1, proyek_id).ikat(2, kode);
  if (!q.baris()) return galat_db(q.ok() ? galat_tanpa_baris() : q.galat());
  return q.teks(0);
}

HasilOperasi item_pasang_ahsp(const Db& koneksi, const json& args) {
  auto id = wajib_teks(args, "id", "Pekerjaan");
  if (!id) return id.galat();
  auto kode = wajib_teks(args, "kode", "Kode AHSP");
  if (!kode) return kode.galat();
  auto proyek = proyek_dari_item(koneksi, *id);
  if (!proyek) return proyek.galat();
  auto kepala = muat_proyek(koneksi, *proyek);
  if (!kepala) return kepala.galat();

  {
    Kueri q(koneksi, "SELECT count(*) FROM ahsp WHERE proyek_id = ?1 AND kode = ?2");
    q.ikat(1, kepala->id).ikat(2, *kode);
    if (!q.baris()) return galat_db(q.ok() ? galat_tanpa_baris() : q.galat());
    // The user library is asked only when the project lacks the code, so an analysis already in
    // the project is not copied over from there.
    if (q.bulat(0) == 0 && kode->starts_with(AWALAN_PERUSAHAAN))
      if (auto h = salin_ahsp_perusahaan(koneksi, *kepala, *kode); !h) return h.galat();
  }
  if (auto h = salin_ahsp_pustaka(koneksi, *kepala, *kode); !h) return h.galat();

  auto satuan_item = baca_satuan_item(koneksi, *id);
  if (!satuan_item) return satuan_item.galat();
  auto satuan_ahsp = baca_satuan_ahsp(koneksi, kepala->id, *kode);
  std::string sa = satuan_ahsp ? *satuan_ahsp : std::string();

  // The typed price and cost kind belong to a free item and are cleared. Unlike item_ubah, the
  // item keeps its own unit, and the answer reports a difference instead.
  if (auto g = jalankan_sql(koneksi,
                            "UPDATE item SET ahsp_kode = ?2, hs_manual = NULL, jenis_biaya = NULL, diubah = ?3 "
                            "WHERE id = ?1",
                            *id, *kode, waktu_sekarang()))
    return galat_db(*g);
  if (auto g = tandai_diubah(koneksi, kepala->id)) return galat_db(*g);
  // Two units differ only when both are known: an item without a unit and an analysis in "m3" give
  // false.
  const bool beda = !satuan_item->empty() && !sa.empty() && !satuan_sama(*satuan_item, sa);
  return json{{"ok", true}, {"satuan_ahsp", sa}, {"satuan_beda", beda}, {"satuan_item", *satuan_item}};
}

}  // namespace inti
