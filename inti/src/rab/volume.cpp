/*
 * Keeps the back-up sheet of a work item, the rows whose results add up to its volume. Incoming
 * JSON rows are validated into BarisVolume, carrying either a formula result or up to three sizes,
 * and hitung_hasil_baris_volume turns each into a quantity. The sum is checked before the item
 * takes it as its volume. One save replaces the whole sheet, the other only the rows that carry
 * its tag, and both write inside a transaction. Removing all rows through volume_simpan or
 * volume_hapus leaves the item's volume as it was.
 */
#include "rab/volume.h"

#include <algorithm>
#include <cmath>

#include "sesi/operasi.h"
#include "rab/rab.h"
#include "rab/rumus.h"
#include "dasar/masukan.h"

namespace inti {

namespace {

// Below this the sum counts as zero; a sum under its negative is refused.
constexpr double TOLERANSI = 0.000000001;
constexpr std::string_view AWALAN_PENAMPANG = "penampang:";
constexpr std::string_view KET_PENAMPANG = "Dari Penampang & STA";

// A number field of a row: absent (missing, null, blank text), a value, or
// an error (anything else).
struct AngkaBaris {
  // Kept apart from an empty `nilai` because the two are treated differently: a blank field may
  // fall back to 1, while an unreadable one must stop the save.
  bool galat = false;
  std::optional<double> nilai;
};

AngkaBaris baca_angka_baris(const json& baris, std::string_view kunci) {
  const json& v = ambil_nilai(baris, kunci);
  if (v.is_null()) return {};
  if (v.is_number()) return {false, v.get<double>()};
  if (v.is_string()) {
    const std::string& t = v.get_ref<const std::string&>();
    if (potong_spasi(t).empty()) return {};
    if (auto x = baca_angka(t)) return {false, *x};
  }
  // Reached by text that is not a number and by other JSON types such as booleans, arrays and
  // objects.
  return {true, std::nullopt};
}

// Trimming makes a description of spaces count as empty, which the test for blank entries relies
// on.
std::string teks_baris(const json& baris, std::string_view kunci) {
  return potong_spasi(ambil_teks(baris, kunci).value_or(""));
}

// Keeps "not given" as null instead of 0: a missing size multiplies by 1, whereas 0 would wipe out
// the result.
json pilihan(const std::optional<double>& x) { return x ? angka_json(*x) : json(nullptr); }

// Reads columns by position, so the indexes must follow the SELECT in baca_baris_volume. The keys
// match those periksa_baris reads, which lets a row be sent back for saving.
json baca_baris_volume_rinci(const Kueri& q) {
  std::string ket = q.teks(6);
  json rumus = nullptr;
  if (auto t = q.teks_opt(7)) {
    rumus = urai_json_simpanan(*t);
    // A stored formula that cannot be parsed is shown as none; the row still appears with its
    // stored result.
    if (rumus.is_discarded()) rumus = nullptr;
  }
  // Only the display text is replaced. `ket` keeps the full stored value, since it is also what
  // tagged rows are matched by.
  std::string tampil = ket.starts_with(AWALAN_PENAMPANG) ? std::string(KET_PENAMPANG) : ket;
  return json{{"uraian", q.teks(0)},
              {"jumlah", angka_json(q.angka(1))},
              {"p", pilihan(q.angka_opt(2))},
              {"l", pilihan(q.angka_opt(3))},
              {"t", pilihan(q.angka_opt(4))},
              {"hasil", angka_json(q.angka(5))},
              {"ket", std::move(ket)},
              {"rumus", std::move(rumus)},
              {"ket_tampil", std::move(tampil)}};
}

// Validates one entry of `baris`; none for an entry left blank.
Hasil<std::optional<BarisVolume>> periksa_baris(const json& e, std::size_t n, const ItemVolume& item) {
  BarisVolume b;
  b.uraian = teks_baris(e, "uraian");
  b.ket = teks_baris(e, "ket");
  // Messages name the row by its description or, without one, by its position counted from 1.
  const std::string label = b.uraian.empty() ? "Baris " + std::to_string(n) : "\"" + b.uraian + "\"";

  AngkaBaris jumlah = baca_angka_baris(e, "jumlah");
  if (jumlah.galat) return gagal(label + ": banyaknya harus angka.");

  const json& rumus = ambil_nilai(e, "rumus");
  const json& jenis = ambil_nilai(rumus, "jenis");
  // A chosen formula takes precedence: p, l and t of the same entry are then not read.
  if (jenis.is_string() && !jenis.get_ref<const std::string&>().empty()) {
    const std::string& kode = jenis.get_ref<const std::string&>();
    auto satuan = satuan_rumus(kode);
    if (!satuan) return satuan.galat();
    // Checked before evaluating, since a formula in ton would otherwise add tons to an item
    // measured in m³.
    if (kunci_satuan(*satuan) != kunci_satuan(item.satuan))
      return gagal(label + ": rumus menghasilkan " + *satuan + ", sedangkan satuan pekerjaan " + item.satuan +
                   ". Pilih rumus yang satuannya sama.");
    const json& param = ambil_nilai(rumus, "param");
    auto h = hitung_rumus(kode, param);
    if (!h) return gagal(label + ": " + h.pesan());
    b.jumlah = jumlah.nilai.value_or(1.0);
    // Holds the result for a count of 1. The count stays in `jumlah` and is multiplied in later,
    // so it must not be applied here as well.
    b.rumus = RumusBaris{kode, param, h->nilai, std::move(h->info)};
    return std::optional<BarisVolume>(std::move(b));
  }

  AngkaBaris p = baca_angka_baris(e, "p"), l = baca_angka_baris(e, "l"), t = baca_angka_baris(e, "t");
  if (p.galat || l.galat || t.galat) return gagal(label + ": panjang, lebar, dan tinggi harus angka (contoh 3,25).");
  bool tanpa_ukuran = !p.nilai && !l.nilai && !t.nilai;
  // An entry with only a remark in `ket` also counts as blank and is dropped.
  if (b.uraian.empty() && !jumlah.nilai && tanpa_ukuran) return std::optional<BarisVolume>();
  // The product of two negative sizes would be positive and pass unnoticed, so only the count may
  // carry a minus sign.
  for (const auto* u : {&p, &l, &t})
    if (u->nilai && *u->nilai < 0)
      return gagal(label + ": ukuran tidak boleh negatif; untuk pengurangan isi banyaknya negatif.");
  // A description alone is refused, because with every default at 1 it would silently add a
  // quantity of 1.
  if (!jumlah.nilai && tanpa_ukuran) return gagal(label + ": isi banyaknya atau ukurannya.");
  b.jumlah = jumlah.nilai.value_or(1.0);
  b.p = p.nilai;
  b.l = l.nilai;
  b.t = t.nilai;
  return std::optional<BarisVolume>(std::move(b));
}

// Gives the formula with its evaluated result as JSON text, or nothing for a row made of sizes.
std::optional<std::string> teks_rumus(const BarisVolume& b) {
  if (!b.rumus) return std::nullopt;
  return json_ringkas(json{{"info", b.rumus->info},
                           {"jenis", b.rumus->jenis},
                           {"nilai", angka_json(b.rumus->nilai)},
                           {"param", b.rumus->param}});
}

// Numbers the rows upward from `urut_awal`, so a caller that keeps existing rows must pass a start
// beyond their highest number. The computed result is stored with each row, and later reads use it
// without evaluating again.
HasilKosong sisipkan_baris(const Db& db, std::string_view item_id, const ItemVolume& item,
                           const std::vector<BarisVolume>& baris, int64_t urut_awal) {
  Kueri q(db,
          "INSERT INTO volume_rinci(id, proyek_id, item_id, urut, uraian, jumlah, p, l, t, hasil, ket, rumus) "
          "VALUES (?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,?12)");
  for (std::size_t i = 0; i < baris.size(); ++i) {
    const BarisVolume& b = baris[i];
    q.ulang();
    // The values are bound from ?1 onward in the order of the column list above; both must change
    // together.
    rinci::ikat_semua(q, 1, uuid_baru(), item.proyek_id, item_id, urut_awal + static_cast<int64_t>(i), b.uraian,
                      b.jumlah, b.p, b.l, b.t, hitung_hasil_baris_volume(b), b.ket, teks_rumus(b));
    if (!q.jalankan()) return galat_db(q.galat());
  }
  return berhasil();
}

HasilKosong setel_volume_item(const Db& db, std::string_view item_id, const ItemVolume& item, double volume) {
  if (auto g = jalankan_sql(db, "UPDATE item SET volume = ?2, diubah = ?3 WHERE id = ?1", item_id, volume,
                            waktu_sekarang()))
    return galat_db(*g);
  if (auto g = tandai_diubah(db, item.proyek_id)) return galat_db(*g);
  return berhasil();
}

// Replaces the whole sheet. It opens no transaction itself, so the caller needs one for a failed
// insert to bring the deleted rows back.
HasilKosong tulis_baris(const Db& db, std::string_view item_id, const ItemVolume& item,
                        const std::vector<BarisVolume>& baris, double volume) {
  if (auto g = jalankan_sql(db, "DELETE FROM volume_rinci WHERE item_id = ?1", item_id)) return galat_db(*g);
  if (auto h = sisipkan_baris(db, item_id, item, baris, 0); !h) return h;
  // With no rows `volume` is ignored: the item keeps its figure and only the project is marked as
  // changed.
  if (!baris.empty()) return setel_volume_item(db, item_id, item, volume);
  if (auto g = tandai_diubah(db, item.proyek_id)) return galat_db(*g);
  return berhasil();
}

// The rows of "baris", validated; blank entries dropped.
Hasil<std::vector<BarisVolume>> periksa_semua_baris(const json& args, const ItemVolume& item) {
  std::vector<BarisVolume> baris;
  const json& masuk = ambil_nilai(args, "baris");
  // Anything but an array yields an empty list, which volume_simpan handles as clearing the sheet.
  if (!masuk.is_array()) return baris;
  std::size_t n = 0;
  for (const json& e : masuk) {
    // Blank entries are counted too, so the number in a message matches the position in the list
    // sent. The first bad entry rejects the whole list.
    auto b = periksa_baris(e, ++n, item);
    if (!b) return b.galat();
    if (*b) baris.push_back(std::move(**b));
  }
  return baris;
}

// The item volume from the sum of its row results.
Hasil<double> volume_dari_total(double total) {
  // Has to come first: comparisons with NaN are false, so NaN would pass both tests below and be
  // returned as a volume.
  if (!std::isfinite(total)) return gagal("Jumlah volume terlalu besar untuk dihitung; periksa angka banyaknya dan ukurannya.");
  if (total < -TOLERANSI) return gagal("Jumlah volume negatif: pengurangan lebih besar dari penambahan.");
  // Absorbs rounding residue: 0.1 + 0.2 − 0.3 leaves about 5.6e-17, which becomes a plain 0. The
  // negative zero of an empty sum is turned into 0 as well.
  return std::fabs(total) < TOLERANSI ? 0.0 : total;
}

}  // namespace

// Fills in only the project id, the one field of the item that the writing steps use. Rows and
// volume are taken as given, so validation and the transaction are up to the caller.
HasilKosong tulis_baris_volume(const Db& db, std::string_view proyek_id, std::string_view item_id,
                               const std::vector<BarisVolume>& baris, double volume) {
  ItemVolume item;
  item.proyek_id = std::string(proyek_id);
  return tulis_baris(db, item_id, item, baris, volume);
}

// A missing size counts as 1, so the same row serves lengths, areas and volumes: count 2, p = 10,
// l = 3 and no t give 60. With no sizes the result is the count itself.
double hitung_hasil_baris_volume(const BarisVolume& b) {
  if (b.rumus) return b.jumlah * b.rumus->nilai;
  return ((b.jumlah * b.p.value_or(1.0)) * b.l.value_or(1.0)) * b.t.value_or(1.0);
}

Hasil<ItemVolume> baca_item_volume(const Db& db, std::string_view item_id) {
  Kueri q(db, "SELECT i.proyek_id, i.uraian, i.satuan, i.volume, coalesce(i.ahsp_kode, '') FROM item i WHERE i.id = ?1");
  q.ikat(1, item_id);
  if (!q.baris()) {
    // No row can mean a failed query or an unknown id, and only the second is the user's to
    // correct.
    if (!q.ok()) return galat_db(q.galat());
    return gagal("Pekerjaan tidak ditemukan.");
  }
  return ItemVolume{q.teks(0), q.teks(1), q.teks(2), q.angka(3), q.teks(4)};
}

Hasil<json> baca_baris_volume(const Db& db, std::string_view item_id) {
  Kueri q(db, "SELECT uraian, jumlah, p, l, t, hasil, ket, rumus FROM volume_rinci WHERE item_id = ?1 ORDER BY urut");
  q.ikat(1, item_id);
  json baris = json::array();
  while (q.baris()) baris.push_back(baca_baris_volume_rinci(q));
  if (!q.ok()) return galat_db(q.galat());
  return baris;
}

// Headings, numbers and volumes come from the computed estimate, the rows from the database. Items
// not flagged `backup` are skipped, and so are sections left without items.
HasilOperasi susun_backup_volume_proyek(const Db& db, std::string_view proyek_id) {
  // Read in place: within a read scope the estimate is shared, not copied.
  auto rab = hitung_rab_bersama(db, proyek_id);
  if (!rab) return rab.galat();
  json hasil = json::array();
  for (const json& bagian : ambil_nilai(**rab, "bagian")) {
    json items = json::array();
    for (const json& it : ambil_nilai(bagian, "item")) {
      if (it.value("backup", false) != true) continue;
      const json& id = ambil_nilai(it, "id");
      auto baris = baca_baris_volume(db, id.get<std::string>());
      if (!baris) return baris.galat();
      items.push_back({{"id", id},
                       {"no", ambil_nilai(it, "no")},
                       {"uraian", ambil_nilai(it, "uraian")},
                       {"satuan", ambil_nilai(it, "satuan")},
                       {"volume", ambil_nilai(it, "volume")},
                       {"baris", std::move(*baris)}});
    }
    if (!items.empty())
      hasil.push_back({{"no", ambil_nilai(bagian, "no")}, {"nama", ambil_nilai(bagian, "nama")}, {"item", std::move(items)}});
  }
  return hasil;
}

// Stricter on types than the save path: numeric text is not accepted, and `p` must be a finite
// number of at least 0. A count that is not a number becomes 1. Failure gives no reason, only an
// empty result.
std::optional<BarisVolumeJson> baca_baris_volume_json(const json& v) {
  if (!v.is_object()) return std::nullopt;
  BarisVolumeJson b;
  const json& jumlah = ambil_nilai(v, "jumlah");
  b.jumlah = jumlah.is_number() ? jumlah.get<double>() : 1.0;
  const json& p = ambil_nilai(v, "p");
  if (!p.is_number()) return std::nullopt;
  b.p = p.get<double>();
  if (!std::isfinite(b.p) || b.p < 0) return std::nullopt;
  if (!std::isfinite(b.jumlah)) return std::nullopt;
  b.uraian = ambil_teks(v, "uraian").value_or("");
  b.ket = ambil_teks(v, "ket").value_or("");
  return b;
}

Hasil<int64_t> hitung_baris_volume_item(const Db& db, std::string_view item_id) {
  Kueri q(db, "SELECT count(*) FROM volume_rinci WHERE item_id = ?1");
  q.ikat(1, item_id);
  // count(*) yields a row even for an item without any, so a missing row here can only be an
  // error.
  if (!q.baris()) return galat_db(q.galat());
  return q.bulat(0);
}

Hasil<std::string> pastikan_analisa_ada(const std::optional<std::string>& satuan) {
  if (!satuan) return gagal("Analisa tidak ada di proyek ini.");
  return *satuan;
}

HasilOperasi volume_baca(const Db& db, const json& args) {
  auto id = wajib_teks(args, "id", "Pekerjaan");
  if (!id) return id.galat();
  auto item = baca_item_volume(db, *id);
  if (!item) return item.galat();
  auto baris = baca_baris_volume(db, *id);
  if (!baris) return baris.galat();
  // Adding to negative zero returns the other operand unchanged, sign of zero included. The save
  // functions start their sums the same way.
  double total = -0.0;
  for (const json& b : *baris)
    if (b["hasil"].is_number()) total += b["hasil"].get<double>();
  // Taken before the reply is built, because the rows are moved into it.
  bool ada = !baris->empty();
  return json{{"id", *id},
              {"uraian", item->uraian},
              {"satuan", item->satuan},
              {"volume", angka_json(item->volume)},
              {"kode", item->kode},
              {"baris", std::move(*baris)},
              {"total", angka_json(total)},
              {"ada", ada}};
}

// Validation and the total come before the transaction, so refused input leaves the stored sheet
// untouched.
HasilOperasi volume_simpan(const Db& db, const json& args) {
  auto id = wajib_teks(args, "id", "Pekerjaan");
  if (!id) return id.galat();
  auto item = baca_item_volume(db, *id);
  if (!item) return item.galat();

  auto periksa = periksa_semua_baris(args, *item);
  if (!periksa) return periksa.galat();
  const std::vector<BarisVolume>& baris = *periksa;

  double total = -0.0;
  for (const auto& b : baris) total += hitung_hasil_baris_volume(b);
  auto hasil_volume = volume_dari_total(total);
  if (!hasil_volume) return hasil_volume.galat();
  double volume = *hasil_volume;

  auto tulis = dalam_tx<std::monostate>(db, [&] { return tulis_baris(db, *id, *item, baris, volume); });
  if (!tulis) return tulis.galat();
  // Without rows the item keeps its volume; the reply says which volume it has.
  double volume_item = baris.empty() ? item->volume : volume;
  // `baris` counts the rows stored, without the blank entries that were dropped.
  return json{{"volume", angka_json(volume_item)}, {"baris", baris.size()}};
}

// Replaces only the rows whose `ket` equals `tanda` and keeps the rest of the sheet. The tag
// overwrites any remark on the new rows, since the next call finds them by it.
HasilOperasi volume_simpan_bertanda(const Db& db, const json& args, std::string_view tanda) {
  auto id = wajib_teks(args, "id", "Pekerjaan");
  if (!id) return id.galat();
  auto item = baca_item_volume(db, *id);
  if (!item) return item.galat();
  auto periksa = periksa_semua_baris(args, *item);
  if (!periksa) return periksa.galat();
  std::vector<BarisVolume> baris = std::move(*periksa);
  for (auto& b : baris) b.ket = std::string(tanda);

  return dalam_tx(db, [&]() -> HasilOperasi {
    // The old tagged rows must go first, or they would be summed again with the kept ones. The
    // total can still be refused afterwards, so the deletion belongs inside the transaction.
    if (auto g = jalankan_sql(db, "DELETE FROM volume_rinci WHERE item_id = ?1 AND ket = ?2", *id, tanda))
      return galat_db(*g);
    // The kept rows first, in their order, then the new ones: the same sum a
    // rewrite of the whole sheet in that order would give.
    double total = -0.0;
    int64_t urut_awal = 0;
    Kueri q(db, "SELECT hasil, urut FROM volume_rinci WHERE item_id = ?1 ORDER BY urut");
    q.ikat(1, *id);
    while (q.baris()) {
      total += q.angka(0);
      // New rows start after the highest kept number: kept rows 0, 1 and 4 make the next one 5,
      // and gaps do no harm.
      urut_awal = std::max(urut_awal, q.bulat(1) + 1);
    }
    if (!q.ok()) return galat_db(q.galat());
    for (const auto& b : baris) total += hitung_hasil_baris_volume(b);
    auto volume = volume_dari_total(total);
    if (!volume) return volume.galat();
    if (auto h = sisipkan_baris(db, *id, *item, baris, urut_awal); !h) return h.galat();
    // Set even when no new rows came in, unlike volume_simpan: kept rows of 10 give 10, and an
    // entirely empty sheet gives 0.
    if (auto h = setel_volume_item(db, *id, *item, *volume); !h) return h.galat();
    return json{{"volume", angka_json(*volume)}, {"baris", baris.size()}};
  });
}

// Deletes the rows whatever their tag. The item is read first to refuse an unknown id and to learn
// which project to mark as changed.
HasilOperasi volume_hapus(const Db& db, const json& args) {
  auto id = wajib_teks(args, "id", "Pekerjaan");
  if (!id) return id.galat();
  auto item = baca_item_volume(db, *id);
  if (!item) return item.galat();
  if (auto g = jalankan_sql(db, "DELETE FROM volume_rinci WHERE item_id = ?1", *id)) return galat_db(*g);
  if (auto g = tandai_diubah(db, item->proyek_id)) return galat_db(*g);
  return jawab_ok();
}

HasilOperasi volume_semua(const Db& db, const json& args) {
  auto proyek_id = wajib_teks(args, "proyek_id", "Proyek");
  if (!proyek_id) return proyek_id.galat();
  return susun_backup_volume_proyek(db, *proyek_id);
}

namespace {
DAFTARKAN_OPERASI("volume.baca", volume_baca);
DAFTARKAN_OPERASI("volume.simpan", volume_simpan);
DAFTARKAN_OPERASI("volume.hapus", volume_hapus);
DAFTARKAN_OPERASI("volume.semua", volume_semua);
}  // namespace

}  // namespace inti
