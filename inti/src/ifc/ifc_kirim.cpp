// Model lines into the estimate: one work item per line with its volume
// back-up rows, linked to the line key so that sending again updates the
// same item.
#include "ifc/ifc_kirim.h"

#include <map>

#include "berkas/proyek_op.h"
#include "pustaka/salin_ahsp.h"
#include "rab/rab.h"
#include "rab/rab_op.h"
#include "sesi/operasi.h"
#include "dasar/masukan.h"

namespace inti {

namespace {

// The section used for a row whose section name is missing or blank.
constexpr std::string_view kBagianBawaan = "Pekerjaan dari model IFC";

using PetaPeringkat = json;  // an object: section name → rank

// The empty array is static because a reference to it is returned and must outlive the call. A
// missing or wrongly typed value counts as no entries.
const json& daftar_atau_kosong(const json& args, std::string_view kunci) {
  static const json kosong = json::array();
  const json& v = ambil_nilai(args, kunci);
  return v.is_array() ? v : kosong;
}

// A name that is absent and a rank that is not a number, such as "3" in quotes, both count as
// unranked.
std::optional<double> peringkat(const PetaPeringkat& p, const std::string& nama) {
  auto it = p.find(nama);
  if (it == p.end() || !it->is_number()) return std::nullopt;
  return it->get<double>();
}

}  // namespace

Hasil<std::string> kunci_baris_ifc(const json& baris) {
  auto k = ambil_teks(baris, "kunci");
  if (!k || k->empty()) return gagal("Baris model tanpa kunci.");
  return *k;
}

// Rows that cannot be read are left out without an error; if none remain, kirim_baris refuses the
// line.
std::vector<BarisVolumeJson> baris_rincian_ifc(const json& rincian) {
  std::vector<BarisVolumeJson> hasil;
  if (!rincian.is_array()) return hasil;
  for (const auto& r : rincian)
    if (auto b = baca_baris_volume_json(r)) hasil.push_back(std::move(*b));
  return hasil;
}

// Finds the item linked to a line key in this project. An empty optional inside a successful
// result means the line was never linked, which is different from a database error.
Hasil<std::optional<std::string>> cari_item_ifc(const Db& db, std::string_view proyek_id, std::string_view kunci) {
  Kueri q(db, "SELECT t.item_id FROM ifc_item t WHERE t.proyek_id = ?1 AND t.kunci = ?2");
  q.ikat(1, proyek_id).ikat(2, kunci);
  if (q.baris()) return std::optional<std::string>(q.teks(0));
  // baris() is false both at the end of the rows and on failure, so ok() has to be asked before
  // concluding that nothing was found.
  if (!q.ok()) return galat_db(q.galat());
  return std::optional<std::string>();
}

// An item without a code and an item that does not exist both give an empty string.
Hasil<std::string> ahsp_item(const Db& db, std::string_view item_id) {
  Kueri q(db, "SELECT coalesce(ahsp_kode, '') FROM item WHERE id = ?1");
  q.ikat(1, item_id);
  if (q.baris()) return q.teks(0);
  if (!q.ok()) return galat_db(q.galat());
  return std::string();
}

// The position of the first section ranked above `d`.
std::optional<std::size_t> peringkat_lebih_tinggi(const std::vector<BagianUrut>& bagian, const PetaPeringkat& p,
                                                  double d) {
  // Unranked sections are passed over, and the position returned is in display order, not in rank
  // order.
  for (std::size_t i = 0; i < bagian.size(); ++i)
    if (auto r = peringkat(p, bagian[i].nama); r && *r > d) return i;
  return std::nullopt;
}

// A new section goes after the last section ranked at or below it, else
// before the first ranked above it, taking the midpoint of its neighbours so
// that no existing section moves.
Hasil<double> urut_bagian_baru(const Db& db, std::string_view proyek_id, const std::string& nama,
                               const PetaPeringkat& p) {
  const auto d = peringkat(p, nama);
  std::vector<BagianUrut> bagian;
  Kueri q(db, "SELECT nama, urut FROM bagian WHERE proyek_id = ?1 ORDER BY urut");
  q.ikat(1, proyek_id);
  while (q.baris()) {
    auto b = baris_teks_angka(q);
    if (!b) return b.galat();
    bagian.push_back({std::move(b->first), b->second});
  }
  if (!q.ok()) return galat_db(q.galat());
  // The place at the end: one past the last section, or 1 in a project without sections. An
  // unranked name goes here.
  const double bawaan = bagian.empty() ? 1 : bagian.back().urut + 1;
  if (!d) return bawaan;
  std::optional<std::size_t> terakhir_bawah;
  // Keeps the last match in display order, so a section of equal rank also ends up before the new
  // one.
  for (std::size_t i = 0; i < bagian.size(); ++i)
    if (auto r = peringkat(p, bagian[i].nama); r && *r <= *d) terakhir_bawah = i;
  if (terakhir_bawah) {
    const std::size_t s = *terakhir_bawah;
    // With ranks A=1, B=2, C=3 and sections A at 1 and C at 2, a new B follows A and gets (1 + 2)
    // * 0.5 = 1.5. If A were last, B would take the end place.
    return s + 1 < bagian.size() ? (bagian[s].urut + bagian[s + 1].urut) * 0.5 : bawaan;
  }
  auto atas = peringkat_lebih_tinggi(bagian, p, *d);
  if (!atas) return bawaan;
  // The first section has no left neighbour to average with, so the new one goes a full step
  // before it.
  if (*atas == 0) return bagian[0].urut - 1;
  return (bagian[*atas - 1].urut + bagian[*atas].urut) * 0.5;
}

namespace {

struct Hitungan {
  std::int64_t ditambah = 0, diperbarui = 0, dihapus = 0;
};

// State shared by the rows of one sending. kepala and peringkat are references, so the project
// head and rank map in ifc_kirim must outlive it; bagian maps section names to ids and grows as
// sections are added.
struct Kiriman {
  const KepalaProyek& kepala;
  const PetaPeringkat& peringkat;
  std::map<std::string, std::string> bagian;
  Hitungan n;
};

// Looks in the map first and records each new section there, so two rows naming the same new
// section create it once. Names must match exactly.
Hasil<std::string> bagian_untuk(const Db& db, Kiriman& k, const std::string& nama) {
  if (auto it = k.bagian.find(nama); it != k.bagian.end()) return it->second;
  auto urut = urut_bagian_baru(db, k.kepala.id, nama, k.peringkat);
  if (!urut) return urut.galat();
  std::string id = uuid_baru();
  if (auto g = jalankan_sql(db, "INSERT INTO bagian(id, proyek_id, urut, nama, dibuat, diubah) VALUES (?1,?2,?3,?4,?5,?5)",
                            id, k.kepala.id, *urut, nama, waktu_sekarang()))
    return galat_db(*g);
  k.bagian[nama] = id;
  return id;
}

HasilKosong perbarui_item(const Db& db, const Kiriman& k, const std::string& item, const std::string& kode,
                          const std::optional<std::string>& uraian) {
  auto lama = ahsp_item(db, item);
  if (!lama) return lama.galat();
  // Only a changed code touches the unit and clears the manual price, which belonged to the old
  // code. Sending the same code again keeps a price entered by hand.
  if (*lama != kode) {
    // Copying comes before reading the unit, because the unit is looked up by code within the
    // project.
    if (auto h = salin_ahsp_pustaka(db, k.kepala, kode); !h) return h;
    auto satuan = baca_satuan_ahsp(db, k.kepala.id, kode);
    if (!satuan) return satuan.galat();
    if (auto g = jalankan_sql(db, "UPDATE item SET ahsp_kode = ?2, satuan = ?3, hs_manual = NULL WHERE id = ?1", item,
                              kode, *satuan))
      return galat_db(*g);
  }
  // Without a description in the row, the item keeps the text it has.
  if (uraian)
    if (auto g = jalankan_sql(db, "UPDATE item SET uraian = ?2 WHERE id = ?1", item, *uraian)) return galat_db(*g);
  return berhasil();
}

HasilKosong tulis_rincian(const Db& db, const std::string& proyek_id, const std::string& item,
                          const std::vector<BarisVolumeJson>& rincian, double total) {
  std::vector<BarisVolume> baris;
  baris.reserve(rincian.size());
  for (const auto& r : rincian) baris.push_back({r.uraian, r.jumlah, r.p, std::nullopt, std::nullopt, r.ket, std::nullopt});
  return tulis_baris_volume(db, proyek_id, item, baris, total);
}

// Validates the whole row before touching the database, then updates the linked item or adds and
// links a new one. Both paths end by writing the volume rows.
HasilKosong kirim_baris(const Db& db, Kiriman& k, const json& baris) {
  auto kunci = kunci_baris_ifc(baris);
  if (!kunci) return kunci.galat();
  auto kode = ambil_teks(baris, "kode");
  if (!kode || kode->empty()) return gagal("Baris " + *kunci + ": kode AHSP kosong.");
  std::string nama_bagian = potong_spasi(ambil_teks(baris, "bagian").value_or(""));
  if (nama_bagian.empty()) nama_bagian = kBagianBawaan;
  std::optional<std::string> uraian;
  if (auto u = ambil_teks(baris, "uraian"); u && !potong_spasi(*u).empty()) uraian = potong_spasi(*u);
  const auto rincian = baris_rincian_ifc(ambil_nilai(baris, "rincian"));
  double total = 0;
  // Each row contributes its count times p: rows of 2 × 3.5 and 1 × 4 give a total of 11.
  for (const auto& r : rincian) total += r.jumlah * r.p;
  // Written as a negation so that a NaN total is refused too, since every comparison with NaN is
  // false.
  if (rincian.empty() || !(total > 0)) return gagal("Baris " + *kunci + ": volume dari model nol.");
  if (auto g = cacat_nilai("Baris " + *kunci + ": volume", total, JenisBesaran::volume)) return gagal(*g);

  auto tertaut = cari_item_ifc(db, k.kepala.id, *kunci);
  if (!tertaut) return tertaut.galat();
  std::string item;
  // A linked item stays in the section where it now stands; the row's section name is used only
  // when an item is added.
  if (*tertaut) {
    item = **tertaut;
    if (auto h = perbarui_item(db, k, item, *kode, uraian); !h) return h;
    ++k.n.diperbarui;
  } else {
    auto bagian = bagian_untuk(db, k, nama_bagian);
    if (!bagian) return bagian.galat();
    auto baru = tambah_item_ahsp(db, k.kepala, *bagian, *kode, 0, uraian);
    if (!baru) return baru.galat();
    item = std::move(*baru);
    // The link needs the new item's id, so it is written after the item. It is what lets the next
    // sending of this key find the item and update it.
    if (auto g = jalankan_sql(db, "INSERT INTO ifc_item(item_id, proyek_id, kunci) VALUES (?1,?2,?3)", item,
                              k.kepala.id, *kunci))
      return galat_db(*g);
    ++k.n.ditambah;
  }
  return tulis_rincian(db, k.kepala.id, item, rincian, total);
}

// Handles the deletions first, then the rows, all inside one transaction, and returns how many
// items were added, updated and deleted. The first row that fails ends the work with its error.
HasilOperasi ifc_kirim(const Db& db, const json& args) {
  auto pid = wajib_teks(args, "proyek_id", "Proyek");
  if (!pid) return pid.galat();
  auto kepala = muat_proyek(db, *pid);
  if (!kepala) return kepala.galat();
  const json& baris = daftar_atau_kosong(args, "baris");
  const json& hapus = daftar_atau_kosong(args, "hapus");
  if (baris.empty() && hapus.empty()) return gagal("Tidak ada baris yang dikirim.");
  const json& p = ambil_nilai(args, "peringkat");
  // Anything but an object becomes an empty map, which leaves every section unranked and new ones
  // at the end.
  const json peta = p.is_object() ? p : json::object();

  return dalam_tx(db, [&]() -> HasilOperasi {
    Kiriman k{*kepala, peta, {}, {}};
    for (const auto& id : hapus) {
      if (!id.is_string()) continue;
      // The project condition keeps an id from another project from being deleted through this
      // call.
      if (auto g = jalankan_sql(db, "DELETE FROM item WHERE id = ?1 AND proyek_id = ?2", id.get<std::string>(), *pid))
        return galat_db(*g);
      // Counts rows the database reports as changed, so an id that matches nothing adds 0.
      k.n.dihapus += db.perubahan();
    }
    // Loads the existing sections once, before any row is handled, so that rows reuse them by name
    // instead of adding duplicates.
    Kueri q(db, "SELECT nama, id FROM bagian WHERE proyek_id = ?1");
    q.ikat(1, *pid);
    auto bagian = kumpulkan_peta_teks(q);
    if (!bagian) return bagian.galat();
    k.bagian = std::move(*bagian);
    for (const auto& b : baris)
      if (auto h = kirim_baris(db, k, b); !h) return h.galat();
    if (auto g = tandai_diubah(db, *pid)) return galat_db(*g);
    return json{{"ditambah", k.n.ditambah}, {"diperbarui", k.n.diperbarui}, {"dihapus", k.n.dihapus}};
  });
}

DAFTARKAN_OPERASI("ifc.kirim", ifc_kirim);

}  // namespace

}  // namespace inti
