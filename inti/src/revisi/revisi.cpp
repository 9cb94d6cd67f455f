#include "revisi/revisi.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <unordered_map>

#include "berkas/impor.h"
#include "dasar/sekali.h"
#include "rab/rab.h"
#include "revisi/aturan.h"
#include "revisi/bersama.h"

namespace inti {

namespace {

using Objek = json::object_t;

constexpr double AMBANG_VOLUME = 1e-9;
constexpr double AMBANG_HARGA = 0.005;
// Rounded totals that differ by less than half a rupiah still count as equal.
constexpr double AMBANG_TOTAL_SAMA = 0.5;
constexpr const char* KUNCI_TOTAL[] = {"dibulatkan", "ppn", "ppn_persen", "sub", "total"};

// A value read as a number: any JSON number, everything else 0.
double baca_angka_json(const json& v) { return v.is_number() ? v.get<double>() : 0.0; }
double angka_kolom(const json& baris, const char* kunci) { return baca_angka_json(ambil_nilai(baris, kunci)); }
// ke − dari, both read as numbers.
double selisih_angka(const json& dari, const json& ke) { return baca_angka_json(ke) - baca_angka_json(dari); }
// The same of one field.
double selisih_kolom(const json& dari, const json& ke, const char* kunci) {
  return selisih_angka(ambil_nilai(dari, kunci), ambil_nilai(ke, kunci));
}

json salin(const json& baris, const char* kunci) { return ambil_nilai(baris, kunci); }

// Integers of either sign are one kind; a real is another, even a whole one.
json::value_t kelas_json(const json& v) {
  return v.is_number_integer() ? json::value_t::number_integer : v.type();
}

// Equal JSON values: same kind and same content, 1 and 1.0 apart.
bool sama_json(const json& a, const json& b) {
  if (kelas_json(a) != kelas_json(b)) return false;
  if (a.is_array()) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
      if (!sama_json(a[i], b[i])) return false;
    return true;
  }
  if (a.is_object()) {
    if (a.size() != b.size()) return false;
    for (auto ia = a.begin(), ib = b.begin(); ia != a.end(); ++ia, ++ib)
      if (ia.key() != ib.key() || !sama_json(ia.value(), ib.value())) return false;
    return true;
  }
  return a == b;
}

// An item of a side as the comparison reads it: its own fields and its
// section's. A stored snapshot carries the section in each item; the current
// estimate is read in place, without first copying it into a snapshot.
// Each field is looked up once per item, not once per use.
struct ItemSisi {
  const json *bagian, *bagian_id;  // the section's name and id
  const json *hs, *id, *jumlah, *kode, *no, *satuan, *uraian, *volume;
  // The unit price under the other side's rule, when that differs: what
  // tells whether the price changed, while `hs` stays the one shown.
  const json* hs_banding = nullptr;
};

// The item fields a snapshot keeps, by the key each is kept under.
constexpr std::pair<const char*, const json* ItemSisi::*> KOLOM_ITEM[] = {
    {"hs", &ItemSisi::hs},         {"id", &ItemSisi::id},         {"jumlah", &ItemSisi::jumlah},
    {"kode", &ItemSisi::kode},     {"no", &ItemSisi::no},         {"satuan", &ItemSisi::satuan},
    {"uraian", &ItemSisi::uraian}, {"volume", &ItemSisi::volume},
};

ItemSisi item_sisi(const json& item, const json& bagian, const json& bagian_id) {
  ItemSisi s{&bagian, &bagian_id, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
  for (const auto& [kunci, kolom] : KOLOM_ITEM) s.*kolom = &ambil_nilai(item, kunci);
  return s;
}

// The first row of a list with a given `id`, found by hashing text ids; the
// rare other ids (null, numbers) are scanned in list order, so the answer is
// the one a scan from the start would give.
class IndeksId {
 public:
  explicit IndeksId(const json& daftar) {
    for (std::size_t i = 0; i < daftar.size(); ++i) tambah(ambil_nilai(daftar[i], "id"), i);
  }
  explicit IndeksId(const std::vector<ItemSisi>& daftar) {
    teks_.reserve(daftar.size());
    for (std::size_t i = 0; i < daftar.size(); ++i) tambah(*daftar[i].id, i);
  }
  std::optional<std::size_t> cari(const json& id) const {
    if (id.is_string()) {
      auto it = teks_.find(id.get_ref<const std::string&>());
      if (it == teks_.end()) return std::nullopt;
      return it->second;
    }
    for (const auto& [lain, i] : lain_)
      if (sama_json(*lain, id)) return i;
    return std::nullopt;
  }

 private:
  void tambah(const json& id, std::size_t i) {
    if (id.is_string())
      teks_.emplace(id.get_ref<const std::string&>(), i);
    else
      lain_.emplace_back(&id, i);
  }
  std::unordered_map<std::string_view, std::size_t> teks_;
  std::vector<std::pair<const json*, std::size_t>> lain_;
};

json sebab_ubah(const ItemSisi& dari, const ItemSisi& ke) {
  json sebab = json::array();
  if (std::fabs(selisih_angka(*dari.volume, *ke.volume)) > AMBANG_VOLUME)
    sebab.push_back("volume");
  if (!sama_json(*dari.kode, *ke.kode)) sebab.push_back("AHSP");
  const json& hs_dari = dari.hs_banding ? *dari.hs_banding : *dari.hs;
  const json& hs_ke = ke.hs_banding ? *ke.hs_banding : *ke.hs;
  if (std::fabs(selisih_angka(hs_dari, hs_ke)) > AMBANG_HARGA)
    sebab.push_back("harga satuan");
  if (!sama_json(*dari.uraian, *ke.uraian)) sebab.push_back("uraian");
  if (!sama_json(*dari.bagian_id, *ke.bagian_id)) sebab.push_back("pindah bagian");
  return sebab;
}

// Members are added in ascending key order, each placed at the end of the
// object without a search; a comparison builds one row per item.
void taruh(Objek& o, const char* kunci, json nilai) { o.emplace_hint(o.end(), kunci, std::move(nilai)); }
json salin_atau(const ItemSisi* baris, const json* ItemSisi::*kolom, json tanpa) {
  return baris ? *(baris->*kolom) : std::move(tanpa);
}

// One item row. A side that lacks the item gives null for its volume and
// unit price and 0 for its total; a new item's difference is its total as
// stored, the others' are computed. `ubah`: what changed, for an item on
// both sides.
json baris_item(const ItemSisi* dari, const ItemSisi* ke, json ubah = json::array()) {
  json sebab = json::array();
  const char* status = "hapus";
  json selisih;
  if (dari && ke) {
    sebab = std::move(ubah);
    status = sebab.empty() ? "sama" : "ubah";
    selisih = angka_json(selisih_angka(*dari->jumlah, *ke->jumlah));
  } else if (ke) {
    status = "tambah";
    sebab.push_back("pekerjaan baru");
    selisih = *ke->jumlah;
  } else {
    sebab.push_back("dihapus");
    // 0 − x rather than −x: a removed item worth 0 differs by 0, not by −0.
    selisih = angka_json(0.0 - baca_angka_json(*dari->jumlah));
  }
  const ItemSisi& sumber = ke ? *ke : *dari;
  Objek o;
  taruh(o, "bagian", *sumber.bagian);
  taruh(o, "bagian_id", *sumber.bagian_id);
  taruh(o, "hs_dari", salin_atau(dari, &ItemSisi::hs, nullptr));
  taruh(o, "hs_ke", salin_atau(ke, &ItemSisi::hs, nullptr));
  taruh(o, "j_dari", salin_atau(dari, &ItemSisi::jumlah, 0));
  taruh(o, "j_ke", salin_atau(ke, &ItemSisi::jumlah, 0));
  if (dari) taruh(o, "kode_dari", *dari->kode);
  if (ke) taruh(o, "kode_ke", *ke->kode);
  taruh(o, "no", *sumber.no);
  taruh(o, "satuan", *sumber.satuan);
  taruh(o, "sebab", std::move(sebab));
  taruh(o, "selisih", std::move(selisih));
  taruh(o, "status", status);
  taruh(o, "uraian", *sumber.uraian);
  if (dari && ke) taruh(o, "uraian_dari", *dari->uraian);
  taruh(o, "vol_dari", salin_atau(dari, &ItemSisi::volume, nullptr));
  taruh(o, "vol_ke", salin_atau(ke, &ItemSisi::volume, nullptr));
  return o;
}

struct RingkasItem {
  int64_t tambah = 0, ubah = 0, hapus = 0;
};

json banding_item(const std::vector<ItemSisi>& dari, const std::vector<ItemSisi>& ke, RingkasItem& ringkas,
                  bool hanya_berubah) {
  json hasil = json::array();
  if (!hanya_berubah) hasil.get_ref<json::array_t&>().reserve(ke.size());
  const IndeksId indeks_dari(dari), indeks_ke(ke);
  for (const ItemSisi& k : ke) {
    auto i = indeks_dari.cari(*k.id);
    json ubah = i ? sebab_ubah(dari[*i], k) : json::array();
    if (hanya_berubah && i && ubah.empty()) continue;
    json baris = baris_item(i ? &dari[*i] : nullptr, &k, std::move(ubah));
    if (!i)
      ++ringkas.tambah;
    else if (baris["status"] == "ubah")
      ++ringkas.ubah;
    hasil.push_back(std::move(baris));
  }
  for (const ItemSisi& d : dari) {
    if (indeks_ke.cari(*d.id)) continue;
    hasil.push_back(baris_item(&d, nullptr));
    ++ringkas.hapus;
  }
  return hasil;
}

json banding_bagian(const json& dari, const json& ke) {
  json hasil = json::array();
  const IndeksId indeks_dari(dari), indeks_ke(ke);
  for (const json& k : ke) {
    auto i = indeks_dari.cari(ambil_nilai(k, "id"));
    const double jumlah_dari = i ? angka_kolom(dari[*i], "jumlah") : 0.0;
    hasil.push_back(Objek{{"dari", i ? json(jumlah_dari) : json(nullptr)},
                          {"id", salin(k, "id")},
                          {"ke", salin(k, "jumlah")},
                          {"nama", salin(k, "nama")},
                          {"no", salin(k, "no")},
                          {"selisih", angka_json(angka_kolom(k, "jumlah") - jumlah_dari)}});
  }
  for (const json& d : dari) {
    if (indeks_ke.cari(ambil_nilai(d, "id"))) continue;
    hasil.push_back(Objek{{"dari", salin(d, "jumlah")},
                          {"id", salin(d, "id")},
                          {"ke", nullptr},
                          {"nama", salin(d, "nama")},
                          {"no", nullptr},
                          {"selisih", angka_json(0.0 - angka_kolom(d, "jumlah"))}});
  }
  return hasil;
}

const std::string& kunci_harga(const json& baris) {
  static const std::string kosong;
  const json& kode = ambil_nilai(baris, "kode");
  return kode.is_string() ? kode.get_ref<const std::string&>() : kosong;
}

json banding_harga(const json& dari, const json& ke) {
  std::unordered_map<std::string_view, const json*> peta;
  for (const json& d : dari) peta[kunci_harga(d)] = &d;  // the last row of a code wins
  json hasil = json::array();
  for (const json& k : ke) {
    auto it = peta.find(kunci_harga(k));
    if (it == peta.end()) continue;
    const json& d = *it->second;
    const double selisih = selisih_kolom(d, k, "harga");
    if (!(std::fabs(selisih) > AMBANG_HARGA)) continue;
    hasil.push_back(Objek{{"dari", salin(d, "harga")},
                          {"jenis", salin(k, "jenis")},
                          {"ke", salin(k, "harga")},
                          {"kode", salin(k, "kode")},
                          {"nama", salin(k, "nama")},
                          {"satuan", salin(k, "satuan")},
                          {"selisih", angka_json(selisih)}});
  }
  return hasil;
}

bool cuplikan_utuh(const json& c) {
  if (!c.is_object()) return false;
  for (const char* k : {"item", "bagian", "harga"}) {
    auto it = c.find(k);
    if (it == c.end() || !it->is_array()) return false;
  }
  return true;
}

// The number after `nomor` as text, also past the largest 64-bit integer.
std::string teks_nomor_berikut(int64_t nomor) {
  if (nomor == std::numeric_limits<int64_t>::max()) return std::to_string(static_cast<uint64_t>(nomor) + 1);
  return std::to_string(nomor + 1);
}

// The base prices of a snapshot, each checked row handed to `terima`.
template <class Terima>
HasilKosong baca_harga_cuplikan(const Db& koneksi, std::string_view proyek_id, Terima terima) {
  Kueri q(koneksi, "SELECT kode, nama, satuan, jenis, harga FROM harga WHERE proyek_id = ?1 ORDER BY jenis, kode");
  q.ikat(1, proyek_id);
  while (q.baris()) {
    using enum JenisKolom;
    if (auto g = periksa_kolom(q, {teks, teks, teks, teks, angka})) return *g;
    terima(q);
  }
  if (!q.ok()) return galat_db(q.galat());
  return berhasil();
}

// The snapshot of the estimate `rab` without its items, each of which goes
// with its section to `terima_item`.
template <class TerimaItem>
HasilOperasi cuplikan_tanpa_item(const Db& koneksi, std::string_view proyek_id, const json& rab,
                                 TerimaItem terima_item) {
  Objek c;
  for (const char* k : KUNCI_TOTAL) c[k] = salin(rab, k);
  json bagian = json::array();
  const json& daftar_bagian = ambil_nilai(rab, "bagian");
  if (daftar_bagian.is_array()) {
    for (const json& b : daftar_bagian) {
      bagian.push_back(Objek{{"id", salin(b, "id")},
                             {"jumlah", salin(b, "jumlah")},
                             {"nama", salin(b, "nama")},
                             {"no", salin(b, "no")}});
      const json& daftar_item = ambil_nilai(b, "item");
      if (!daftar_item.is_array()) continue;
      for (const json& i : daftar_item) terima_item(item_sisi(i, ambil_nilai(b, "nama"), ambil_nilai(b, "id")));
    }
  }
  json harga = json::array();
  auto baca = baca_harga_cuplikan(koneksi, proyek_id, [&](Kueri& q) {
    harga.push_back(Objek{{"harga", angka_json(q.angka(4))},
                          {"jenis", q.teks(3)},
                          {"kode", q.teks(0)},
                          {"nama", q.teks(1)},
                          {"satuan", q.teks(2)}});
  });
  if (!baca) return baca.galat();
  c["bagian"] = std::move(bagian);
  c["item"] = json::array();
  c["harga"] = std::move(harga);
  return json(std::move(c));
}

HasilOperasi cuplikan_dari_rab(const Db& koneksi, std::string_view proyek_id, const json& rab) {
  json item = json::array();
  auto c = cuplikan_tanpa_item(koneksi, proyek_id, rab, [&](const ItemSisi& i) {
    Objek e;
    taruh(e, "bagian", *i.bagian);
    taruh(e, "bagian_id", *i.bagian_id);
    for (const auto& [kunci, kolom] : KOLOM_ITEM) taruh(e, kunci, *(i.*kolom));
    item.push_back(std::move(e));
  });
  if (c) (*c)["item"] = std::move(item);
  return c;
}

// The items of a snapshot whose lists were checked.
std::vector<ItemSisi> item_cuplikan(const json& cuplikan) {
  std::vector<ItemSisi> hasil;
  const json& daftar = cuplikan["item"];
  hasil.reserve(daftar.size());
  for (const json& i : daftar) hasil.push_back(item_sisi(i, ambil_nilai(i, "bagian"), ambil_nilai(i, "bagian_id")));
  return hasil;
}

}  // namespace

std::string label_revisi(int64_t nomor) { return "Rev. " + std::to_string(nomor); }

std::string nama_revisi_bawaan(int64_t nomor) {
  return nomor == 0 ? std::string("Usulan awal") : "Perbaikan ke-" + std::to_string(nomor);
}

HasilOperasi buat_cuplikan_rab(const Db& koneksi, std::string_view proyek_id, const json* rab) {
  if (rab) return cuplikan_dari_rab(koneksi, proyek_id, *rab);
  auto dihitung = hitung_rab(koneksi, proyek_id);
  if (!dihitung) return dihitung;
  return cuplikan_dari_rab(koneksi, proyek_id, *dihitung);
}

namespace {

struct BarisRevisi {
  int64_t nomor = 0;
  std::string nama, tanggal, data;
};

constexpr const char* KUERI_BARIS_REVISI = "SELECT nomor, nama, tanggal, data FROM revisi WHERE proyek_id = ?1 AND id = ?2";

// The revision's row, stepped to and its columns checked.
HasilKosong cari_baris_revisi(Kueri& q, std::string_view proyek_id, std::string_view revisi_id) {
  q.ikat(1, proyek_id).ikat(2, revisi_id);
  if (!q.baris()) {
    if (!q.ok()) return galat_db(q.galat());
    return gagal(std::string(PESAN_REVISI_TIDAK_ADA));
  }
  using enum JenisKolom;
  if (auto g = periksa_kolom(q, {bulat, teks, teks, teks})) return *g;
  return berhasil();
}

Hasil<BarisRevisi> baca_baris_revisi(const Db& koneksi, std::string_view proyek_id, std::string_view revisi_id) {
  Kueri q(koneksi, KUERI_BARIS_REVISI);
  if (auto h = cari_baris_revisi(q, proyek_id, revisi_id); !h) return h.galat();
  return BarisRevisi{q.bulat(0), q.teks(1), q.teks(2), q.teks(3)};
}

// Stored text from a file of outside origin: size and depth are capped
// before it becomes values whose copying and writing recurse.
Hasil<json> urai_data_revisi(std::string_view teks) {
  auto data = urai_json_lama(teks);
  if (!data) return gagal(std::string(PESAN_DATA_REVISI_RUSAK));
  return std::move(*data);
}

// A stored revision's snapshot with what the status looks up in it: its
// items by id and its base prices by code, pointing into `data`.
// An item of the snapshot as the status compares it, read out once.
struct ItemTerurai {
  double volume = 0, hs = 0;
  const json* kode = nullptr;
  const json* uraian = nullptr;
  const json* bagian_id = nullptr;
};
struct CuplikanTerurai {
  json data;
  bool utuh = false;  // the lists the comparison needs are there
  AturanHitung aturan = AturanHitung::sekarang;
  std::unordered_map<std::string_view, ItemTerurai> item;  // the first row of an id wins
  bool ada_id_bukan_teks = false;
  std::unordered_map<std::string_view, double> harga;  // the last row of a code wins
};

std::shared_ptr<const CuplikanTerurai> susun_cuplikan_terurai(json data) {
  auto c = std::make_shared<CuplikanTerurai>();
  c->data = std::move(data);
  c->utuh = cuplikan_utuh(c->data);
  if (!c->utuh) return c;
  c->aturan = aturan_cuplikan(c->data);
  for (const json& d : c->data["item"]) {
    const json& id = ambil_nilai(d, "id");
    if (id.is_string())
      c->item.emplace(id.get_ref<const std::string&>(),
                      ItemTerurai{angka_kolom(d, "volume"), angka_kolom(d, "hs"), &ambil_nilai(d, "kode"),
                                  &ambil_nilai(d, "uraian"), &ambil_nilai(d, "bagian_id")});
    else
      c->ada_id_bukan_teks = true;
  }
  for (const json& d : c->data["harga"]) c->harga[kunci_harga(d)] = angka_kolom(d, "harga");
  return c;
}

// The snapshots of the revisions read last, each kept with the text it was
// parsed from: the status compares the newest against the estimate after
// every change and a comparison reads one or two, and parsing (or even
// copying the text out) each time cost more than comparing. Another text is
// parsed anew, so no write, undo or other file is ever answered from an old
// snapshot. Two cover a comparison of two revisions and the status check
// inside it.
constexpr std::size_t REVISI_TERURAI_DISIMPAN = 2;

Hasil<std::shared_ptr<const CuplikanTerurai>> cuplikan_dari_teks(std::string_view teks) {
  struct Terurai {
    std::string teks;
    std::shared_ptr<const CuplikanTerurai> cuplikan;
  };
  thread_local std::vector<Terurai> simpan;  // the one used last at the end
  for (auto it = simpan.begin(); it != simpan.end(); ++it) {
    if (it->teks != teks) continue;
    std::rotate(it, it + 1, simpan.end());
    return simpan.back().cuplikan;
  }
  auto data = urai_data_revisi(teks);
  if (!data) return data.galat();
  if (simpan.size() >= REVISI_TERURAI_DISIMPAN) simpan.erase(simpan.begin());
  simpan.push_back(Terurai{std::string(teks), susun_cuplikan_terurai(std::move(*data))});
  return simpan.back().cuplikan;
}

// The snapshot alone, shared with the kept one.
Hasil<std::shared_ptr<const json>> data_revisi_bersama(std::string_view teks) {
  auto c = cuplikan_dari_teks(teks);
  if (!c) return c.galat();
  return std::shared_ptr<const json>(*c, &(*c)->data);
}

// The stored revision's snapshot: kept while no revision row changes, else
// its text compared in place with the kept ones.
Hasil<std::shared_ptr<const CuplikanTerurai>> cuplikan_revisi_bersama(const Db& koneksi, std::string_view proyek_id,
                                                                      std::string_view revisi_id) {
  static SimpananVersi<CuplikanTerurai> simpanan;
  const std::string kunci = std::string(proyek_id) + '\n' + std::string(revisi_id);
  return sekali_selama_versi(koneksi, simpanan, kunci, {"revisi"},
                             [&]() -> Hasil<std::shared_ptr<const CuplikanTerurai>> {
                               Kueri q(koneksi, KUERI_BARIS_REVISI);
                               if (auto h = cari_baris_revisi(q, proyek_id, revisi_id); !h) return h.galat();
                               return cuplikan_dari_teks(q.teks_lihat(3));
                             });
}

// One current item as the revision check reads it.
struct ItemKini {
  std::string_view id;
  double volume = 0, hs = 0;  // a value the document sends as null counts as 0
  const std::string* kode = nullptr;
  std::string_view uraian, bagian_id;
};
struct RabKini {
  double dibulatkan = 0;
  std::vector<ItemKini> item;
};

double angka_terkirim(double x) { return std::isfinite(x) ? x : 0.0; }

const std::string* teks_atau_null(const json& v) { return v.is_string() ? &v.get_ref<const std::string&>() : nullptr; }

// The current items of the estimate document. Every id, description and
// section id there is text, every code text or null.
RabKini kini_dari_json(const json& rab) {
  RabKini k{angka_kolom(rab, "dibulatkan"), {}};
  static const std::string kosong;
  auto teks = [](const json& v) -> std::string_view { return v.is_string() ? v.get_ref<const std::string&>() : kosong; };
  for (const json& b : ambil_nilai(rab, "bagian")) {
    const json& daftar = ambil_nilai(b, "item");
    if (!daftar.is_array()) continue;
    for (const json& it : daftar)
      k.item.push_back(ItemKini{teks(ambil_nilai(it, "id")), angka_kolom(it, "volume"), angka_kolom(it, "hs"),
                                teks_atau_null(ambil_nilai(it, "kode")), teks(ambil_nilai(it, "uraian")),
                                teks(ambil_nilai(b, "id"))});
  }
  return k;
}

RabKini kini_dari_rinci(const RabRinci& r) {
  RabKini k{angka_terkirim(r.dibulatkan), {}};
  k.item.reserve(static_cast<std::size_t>(r.jumlah_item));
  for (const BagianRabRinci& b : r.bagian)
    for (const ItemRabRinci& i : b.item)
      k.item.push_back(ItemKini{i.baris.id, angka_terkirim(i.baris.volume), angka_terkirim(i.hs),
                                i.baris.ahsp_kode ? &*i.baris.ahsp_kode : nullptr, i.baris.uraian, b.id});
  return k;
}

bool sama_teks(const json& v, std::string_view t) { return v.is_string() && v.get_ref<const std::string&>() == t; }

bool sama_kode(const json& v, const std::string* kode) { return kode ? sama_teks(v, *kode) : v.is_null(); }

// Whether the comparison from the snapshot `dari` to the current estimate
// would find nothing: no item added, changed or removed, no base price moved
// and the rounded totals within half a rupiah. Answers what `banding_cuplikan`
// would, without building the comparison; the first difference ends it.
using HargaKini = std::vector<std::pair<std::string, double>>;

// The base prices as the check reads them, kept while the price rows stay.
Hasil<std::shared_ptr<const HargaKini>> harga_kini_bersama(const Db& koneksi, std::string_view proyek_id) {
  static SimpananVersi<HargaKini> simpanan;
  return sekali_selama_versi(koneksi, simpanan, proyek_id, {"harga"}, [&]() -> Hasil<HargaKini> {
    HargaKini harga;
    auto baca = baca_harga_cuplikan(koneksi, proyek_id, [&](Kueri& q) {
      const double h = q.angka(4);
      harga.emplace_back(q.teks(0), std::isfinite(h) ? h : 0.0);
    });
    if (!baca) return baca.galat();
    return harga;
  });
}

Hasil<bool> sama_dengan_rab(const Db& koneksi, std::string_view proyek_id, const CuplikanTerurai& dari,
                            const RabKini& kini) {
  auto harga_kini = harga_kini_bersama(koneksi, proyek_id);
  if (!harga_kini) return harga_kini.galat();
  if (!dari.utuh) return gagal(std::string(PESAN_DATA_REVISI_RUSAK));

  const double selisih = kini.dibulatkan - angka_kolom(dari.data, "dibulatkan");
  if (!std::isfinite(selisih) || !(std::fabs(selisih) < AMBANG_TOTAL_SAMA)) return false;

  for (const ItemKini& it : kini.item) {
    auto i = dari.item.find(it.id);
    if (i == dari.item.end()) return false;
    const ItemTerurai& d = i->second;
    if (std::fabs(it.volume - d.volume) > AMBANG_VOLUME || !sama_kode(*d.kode, it.kode) ||
        std::fabs(it.hs - d.hs) > AMBANG_HARGA || !sama_teks(*d.uraian, it.uraian) ||
        !sama_teks(*d.bagian_id, it.bagian_id))
      return false;
  }
  // Every current item found its own id among the revision's (ids of the
  // current items differ), so no revision item is missing exactly when the
  // revision has no other id: none that is no text, no more distinct ones.
  if (dari.ada_id_bukan_teks || dari.item.size() != kini.item.size()) return false;

  for (const auto& [kode, h] : **harga_kini) {
    auto it = dari.harga.find(kode);
    if (it != dari.harga.end() && std::fabs(h - it->second) > AMBANG_HARGA) return false;
  }
  return true;
}

// The current items' unit prices and rounded total as the earlier rule
// computes them, for a revision made under it.
HasilKosong ke_aturan_lama(const Db& koneksi, std::string_view proyek_id, RabKini& kini) {
  auto lama = hitung_rab_aturan_lama(koneksi, proyek_id);
  if (!lama) return lama.galat();
  for (ItemKini& i : kini.item)
    if (auto it = (*lama)->hs.find(std::string(i.id)); it != (*lama)->hs.end()) i.hs = it->second;
  kini.dibulatkan = (*lama)->dibulatkan;
  return berhasil();
}

std::string label_sisi_revisi(const BarisRevisi& rev) {
  std::string label = label_revisi(rev.nomor);
  if (!rev.nama.empty()) label += " \u2014 " + rev.nama;
  if (!rev.tanggal.empty()) label += " (" + rev.tanggal + ")";
  return label;
}

// A side as the comparison reads it: the snapshot shared, not copied.
struct SisiDimuat {
  std::string label;
  std::shared_ptr<const json> cuplikan;  // of the current estimate without its items
  std::shared_ptr<const json> rab;       // the current estimate the items are read from, else none
  std::vector<ItemSisi> item;
  std::vector<json> hs_banding;          // what `item` point to as their `hs_banding`
};

// A comparison of the current estimate with a revision made under the
// earlier rule reads the current unit prices as that rule computes them.
HasilKosong banding_menurut_aturan(const Db& koneksi, std::string_view proyek_id, SisiDimuat& kini,
                                   const SisiDimuat& revisi) {
  if (!kini.rab || revisi.rab || aturan_cuplikan(*revisi.cuplikan) == AturanHitung::sekarang) return berhasil();
  auto lama = hitung_rab_aturan_lama(koneksi, proyek_id);
  if (!lama) return lama.galat();
  kini.hs_banding.reserve(kini.item.size());
  for (ItemSisi& i : kini.item) {
    auto it = i.id->is_string() ? (*lama)->hs.find(i.id->get<std::string>()) : (*lama)->hs.end();
    if (it == (*lama)->hs.end()) continue;
    kini.hs_banding.push_back(angka_json(it->second));
    i.hs_banding = &kini.hs_banding.back();
  }
  return berhasil();
}

// `rab_kini` keeps the current estimate between the two sides: the first
// side that needs it reads it (the kept one, when the session has it).
Hasil<SisiDimuat> muat_sisi(const Db& koneksi, std::string_view proyek_id, std::string_view rujukan,
                            bool sertakan_status, std::shared_ptr<const json>& rab_kini) {
  if (rujukan.empty() || rujukan == RUJUKAN_KINI) {
    if (!rab_kini) {
      auto rab = hitung_rab_bersama(koneksi, proyek_id);
      if (!rab) return rab.galat();
      rab_kini = std::move(*rab);
    }
    std::string label(LABEL_RAB_KINI);
    if (sertakan_status) {
      auto status = status_revisi_terakhir(koneksi, proyek_id, rab_kini.get());
      if (!status) return status.galat();
      if ((*status)["ada_revisi"] == true) {
        const json& l = (*status)["label"];
        label += " (" + (l.is_string() ? l.get<std::string>() : std::string()) + ")";
      }
    }
    std::vector<ItemSisi> item;
    auto cuplikan = cuplikan_tanpa_item(koneksi, proyek_id, *rab_kini, [&](const ItemSisi& i) { item.push_back(i); });
    if (!cuplikan) return cuplikan.galat();
    return SisiDimuat{std::move(label), std::make_shared<const json>(std::move(*cuplikan)), rab_kini, std::move(item), {}};
  }
  auto baris = baca_baris_revisi(koneksi, proyek_id, rujukan);
  if (!baris) return baris.galat();
  auto data = data_revisi_bersama(baris->data);
  if (!data) return data.galat();
  return SisiDimuat{label_sisi_revisi(*baris), std::move(*data), nullptr, {}, {}};
}

json ringkas_sisi(const std::string& label, const json& c) {
  return Objek{{"dibulatkan", salin(c, "dibulatkan")},
               {"label", label},
               {"ppn", salin(c, "ppn")},
               {"sub", salin(c, "sub")},
               {"total", salin(c, "total")}};
}

// A side to compare: `item`, when given, stands for the snapshot's own items.
struct SisiBaca {
  const std::string& label;
  const json& cuplikan;
  const std::vector<ItemSisi>* item;
};

SisiBaca baca_sisi(const SisiDimuat& s) { return {s.label, *s.cuplikan, s.rab ? &s.item : nullptr}; }

HasilOperasi banding_sisi(const SisiBaca& dari, const SisiBaca& ke, bool hanya_berubah = false) {
  const json &d = dari.cuplikan, &k = ke.cuplikan;
  const std::string &label_dari = dari.label, &label_ke = ke.label;
  if (!cuplikan_utuh(d) || !cuplikan_utuh(k)) return gagal(std::string(PESAN_DATA_REVISI_RUSAK));
  RingkasItem r;
  std::vector<ItemSisi> sendiri_dari, sendiri_ke;
  const auto& item_dari = dari.item ? *dari.item : (sendiri_dari = item_cuplikan(d));
  const auto& item_ke = ke.item ? *ke.item : (sendiri_ke = item_cuplikan(k));
  json item = banding_item(item_dari, item_ke, r, hanya_berubah);
  const double dib_dari = angka_kolom(d, "dibulatkan");
  const double dib_ke = angka_kolom(k, "dibulatkan");
  const double persen = dib_dari > 0 ? (dib_ke - dib_dari) / dib_dari * 100 : 0.0;
  // Members are moved in one by one: a braced list would copy every row.
  Objek h;
  h.emplace("bagian", banding_bagian(d["bagian"], k["bagian"]));
  h.emplace("dari", ringkas_sisi(label_dari, d));
  h.emplace("harga", banding_harga(d["harga"], k["harga"]));
  h.emplace("item", std::move(item));
  h.emplace("ke", ringkas_sisi(label_ke, k));
  h.emplace("persen", angka_json(persen));
  h.emplace("ringkas", Objek{{"berubah", r.tambah + r.ubah + r.hapus},
                             {"hapus", r.hapus},
                             {"tambah", r.tambah},
                             {"ubah", r.ubah}});
  h.emplace("selisih", angka_json(dib_ke - dib_dari));
  h.emplace("selisih_sub", angka_json(selisih_kolom(d, k, "sub")));
  return json(std::move(h));
}

// The status of the newest revision against the current estimate, which
// `ambil_kini` gives once the revision is loaded: loaded in the same order as
// `banding_revisi` loads its sides, so a failure is the same one.
template <class AmbilKini>
HasilOperasi status_terhadap(const Db& koneksi, std::string_view proyek_id, AmbilKini ambil_kini) {
  auto terakhir = revisi_terakhir(koneksi, proyek_id);
  if (!terakhir) return terakhir.galat();
  if (!*terakhir) return json{{"ada_revisi", false}, {"label", nullptr}, {"nomor", nullptr}, {"sama", false}};
  const RevisiTerakhir& r = **terakhir;
  auto dari = cuplikan_revisi_bersama(koneksi, proyek_id, r.id);
  if (!dari) return dari.galat();
  Hasil<RabKini> kini = ambil_kini();
  if (!kini) return kini.galat();
  if ((*dari)->utuh && (*dari)->aturan != AturanHitung::sekarang)
    if (auto h = ke_aturan_lama(koneksi, proyek_id, *kini); !h) return h.galat();
  auto sama_h = sama_dengan_rab(koneksi, proyek_id, **dari, *kini);
  if (!sama_h) return sama_h.galat();
  const bool sama = *sama_h;
  return json{{"ada_revisi", true},
              {"label", sama ? label_revisi(r.nomor) : "Rev. " + teks_nomor_berikut(r.nomor) + " (draft)"},
              {"nomor", r.nomor},
              {"revisi_id", r.id},
              {"sama", sama}};
}

}  // namespace

Hasil<RevisiTersimpan> muat_revisi(const Db& koneksi, std::string_view proyek_id, std::string_view revisi_id) {
  auto baris = baca_baris_revisi(koneksi, proyek_id, revisi_id);
  if (!baris) return baris.galat();
  auto data = urai_data_revisi(baris->data);
  if (!data) return data.galat();
  return RevisiTersimpan{baris->nomor, std::move(baris->nama), std::move(baris->tanggal), std::move(*data)};
}

Hasil<SisiBanding> muat_sisi_banding(const Db& koneksi, std::string_view proyek_id, std::string_view rujukan,
                                     bool sertakan_status) {
  std::shared_ptr<const json> rab_kini;
  auto sisi = muat_sisi(koneksi, proyek_id, rujukan, sertakan_status, rab_kini);
  if (!sisi) return sisi.galat();
  if (!sisi->rab) return SisiBanding{std::move(sisi->label), *sisi->cuplikan};
  auto cuplikan = cuplikan_dari_rab(koneksi, proyek_id, *sisi->rab);
  if (!cuplikan) return cuplikan.galat();
  return SisiBanding{std::move(sisi->label), std::move(*cuplikan)};
}

Hasil<std::optional<RevisiTerakhir>> revisi_terakhir(const Db& koneksi, std::string_view proyek_id) {
  Kueri q(koneksi, "SELECT id, nomor FROM revisi WHERE proyek_id = ?1 ORDER BY nomor DESC LIMIT 1");
  q.ikat(1, proyek_id);
  if (!q.baris()) {
    if (!q.ok()) return galat_db(q.galat());
    return std::optional<RevisiTerakhir>();
  }
  using enum JenisKolom;
  if (auto g = periksa_kolom(q, {teks, bulat})) return *g;
  return std::optional<RevisiTerakhir>(RevisiTerakhir{q.teks(0), q.bulat(1)});
}

HasilOperasi banding_cuplikan(const SisiBanding& dari, const SisiBanding& ke) {
  return banding_sisi({dari.label, dari.cuplikan, nullptr}, {ke.label, ke.cuplikan, nullptr});
}

HasilOperasi banding_revisi(const Db& koneksi, std::string_view proyek_id, std::string_view dari,
                            std::string_view ke, bool sertakan_status, bool hanya_berubah) {
  std::shared_ptr<const json> rab_kini;
  auto sisi_dari = muat_sisi(koneksi, proyek_id, dari, sertakan_status, rab_kini);
  if (!sisi_dari) return sisi_dari.galat();
  auto sisi_ke = muat_sisi(koneksi, proyek_id, ke, sertakan_status, rab_kini);
  if (!sisi_ke) return sisi_ke.galat();
  if (cuplikan_utuh(*sisi_dari->cuplikan) && cuplikan_utuh(*sisi_ke->cuplikan)) {
    if (auto h = banding_menurut_aturan(koneksi, proyek_id, *sisi_ke, *sisi_dari); !h) return h.galat();
    if (auto h = banding_menurut_aturan(koneksi, proyek_id, *sisi_dari, *sisi_ke); !h) return h.galat();
  }
  return banding_sisi(baca_sisi(*sisi_dari), baca_sisi(*sisi_ke), hanya_berubah);
}

HasilOperasi status_revisi_terakhir(const Db& koneksi, std::string_view proyek_id, const json* rab) {
  std::shared_ptr<const RabRinci> dihitung;  // the items below point into it
  return status_terhadap(koneksi, proyek_id, [&]() -> Hasil<RabKini> {
    if (rab) return kini_dari_json(*rab);
    auto r = hitung_rab_rinci_bersama(koneksi, proyek_id);
    if (!r) return r.galat();
    dihitung = std::move(*r);
    return kini_dari_rinci(*dihitung);
  });
}

HasilOperasi status_revisi_rinci(const Db& koneksi, std::string_view proyek_id, const RabRinci& rab) {
  return status_terhadap(koneksi, proyek_id, [&]() -> Hasil<RabKini> { return kini_dari_rinci(rab); });
}

bool cocok_rujukan_kini(const std::vector<std::string>& revisi_ids, std::string_view rujukan) {
  if (rujukan == RUJUKAN_KINI) return true;
  for (const std::string& id : revisi_ids)
    if (id == rujukan) return true;
  return false;
}

}  // namespace inti
