#include "rab/rab.h"

#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <mutex>
#include <sstream>
#include <unordered_set>
#include <vector>

#include "berkas/proyek_op.h"
#include "bm/alat.h"
#include "dasar/sekali.h"
#include "dokumen/smkk.h"
#include "pustaka/salin_ahsp.h"

namespace inti {

// ---------------------------------------------------------------- words

namespace {

constexpr std::array<const char*, 12> KATA_DASAR = {"",     "satu",  "dua",     "tiga",     "empat",   "lima",
                                                    "enam", "tujuh", "delapan", "sembilan", "sepuluh", "sebelas"};

struct Satuan {
  uint64_t nilai;
  const char* nama;
  const char* awalan_satu;  // "seratus", "seribu"; null where "satu …" is said
};
// From the largest unit down; a quotient of 1000 or more before "triliun" is spelled with smaller units.
constexpr std::array<Satuan, 5> SATUAN_BESAR = {{{1000000000000ull, "triliun", nullptr},
                                                 {1000000000ull, "miliar", nullptr},
                                                 {1000000ull, "juta", nullptr},
                                                 {1000ull, "ribu", "seribu"},
                                                 {100ull, "ratus", "seratus"}}};

std::string rapikan_spasi(const std::string& s) {
  std::istringstream in(s);
  std::string kata, hasil;
  while (in >> kata) {
    if (!hasil.empty()) hasil += ' ';
    hasil += kata;
  }
  return hasil;
}

uint64_t ke_u64_jenuh(double x) {
  if (!(x > 0)) return 0;
  double b = std::floor(x);
  if (b >= 18446744073709551616.0) return UINT64_MAX;
  return static_cast<uint64_t>(b);
}

}  // namespace

std::string susun_terbilang(uint64_t n) {
  if (n < 12) return KATA_DASAR[n];
  if (n < 20) return susun_terbilang(n - 10) + " belas";
  if (n < 100) return susun_terbilang(n / 10) + " puluh " + susun_terbilang(n % 10);
  for (const auto& s : SATUAN_BESAR) {
    if (n < s.nilai) continue;
    if (s.awalan_satu && n < 2 * s.nilai) return std::string(s.awalan_satu) + " " + susun_terbilang(n - s.nilai);
    return susun_terbilang(n / s.nilai) + " " + s.nama + " " + susun_terbilang(n % s.nilai);
  }
  return {};  // unreachable: every n >= 100 meets a unit
}

std::string terbilang_rupiah(double x) {
  // A negative total is read as its absolute value after "Minus" rather than as nothing.
  bool minus = x <= -1;
  uint64_t n = ke_u64_jenuh(minus ? -x : x);
  std::string kata = n == 0 ? "nol" : rapikan_spasi(susun_terbilang(n));
  if (minus) return "Minus " + kata + " rupiah";
  kata[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(kata[0])));
  return kata + " rupiah";
}

std::string angka_romawi(uint64_t n) {
  static constexpr std::array<std::pair<uint64_t, const char*>, 13> TABEL = {
      {{1000, "M"}, {900, "CM"}, {500, "D"}, {400, "CD"}, {100, "C"}, {90, "XC"}, {50, "L"},
       {40, "XL"}, {10, "X"},    {9, "IX"},  {5, "V"},    {4, "IV"},  {1, "I"}}};
  std::string s;
  for (auto [nilai, simbol] : TABEL)
    while (n >= nilai) {
      s += simbol;
      n -= nilai;
    }
  return s;
}

// ---------------------------------------------------------------- estimate

namespace {
// Looked up by the text in place: the estimate reads every component row
// after each change, and a copy per row cost more than the lookup.
struct HashTeks {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
}  // namespace

Hasil<PetaDasarAhsp> hitung_dasar_ahsp(const Db& db, std::string_view proyek_id) {
  std::unordered_map<std::string, double, HashTeks, std::equal_to<>> harga;
  Kueri qh(db, "SELECT kode, harga FROM harga WHERE proyek_id = ?1");
  qh.ikat(1, proyek_id);
  while (qh.baris()) harga[qh.teks(0)] = qh.angka(1);
  if (!qh.ok()) return galat_db(qh.galat());

  PetaDasarAhsp peta;
  Kueri qk(db, "SELECT ahsp_kode, kode, koef FROM ahsp_komp WHERE proyek_id = ?1 ORDER BY ahsp_kode, urut");
  qk.ikat(1, proyek_id);
  // The rows come by analysis: the entry changes only when the code does.
  DasarAhsp* d = nullptr;
  std::string kode_kini;
  while (qk.baris()) {
    auto it = harga.find(qk.teks_lihat(1));
    double h = it == harga.end() ? 0.0 : it->second;
    if (!d || qk.teks_lihat(0) != kode_kini) {
      kode_kini = qk.teks_lihat(0);
      d = &peta[kode_kini];
    }
    d->jumlah += jumlah_komponen(qk.angka(2), h);
    if (!(h > 0)) d->lengkap = false;
  }
  if (!qk.ok()) return galat_db(qk.galat());
  return peta;
}

Hasil<std::shared_ptr<const PetaDasarAhsp>> hitung_dasar_ahsp_bersama(const Db& db, std::string_view proyek_id) {
  static SimpananVersi<PetaDasarAhsp> simpanan;
  return sekali_selama_versi(db, simpanan, proyek_id, {"harga", "ahsp_komp"},
                             [&] { return hitung_dasar_ahsp(db, proyek_id); });
}

namespace {
using PetaSumber = std::map<std::string, std::string>;

Hasil<std::shared_ptr<const PetaSumber>> sumber_ahsp_bersama(const Db& db, std::string_view proyek_id) {
  static SimpananVersi<PetaSumber> simpanan;
  return sekali_selama_versi(db, simpanan, proyek_id, {"ahsp"}, [&]() -> Hasil<PetaSumber> {
    Kueri qs(db, "SELECT kode, sumber FROM ahsp WHERE proyek_id = ?1");
    qs.ikat(1, proyek_id);
    return kumpulkan_peta_teks(qs);
  });
}
}  // namespace

Hasil<std::optional<std::string>> cari_bagian_smkk(const Db& db) {
  auto atur = baca_atur_smkk(db);
  if (!atur) return atur.galat();
  const json& id = ambil_nilai(*atur, "bagian_id");
  if (!id.is_string()) return std::optional<std::string>();
  Kueri q(db, "SELECT count(*) FROM bagian WHERE id = ?1");
  q.ikat(1, id.get<std::string>());
  if (!q.baris()) return galat_db(q.galat());
  if (q.bulat(0) > 0) return std::optional<std::string>(id.get<std::string>());
  return std::optional<std::string>();
}

namespace {

// The items of all the project's sections in one pass, put in order per
// section afterwards: `item` has no index that starts with `bagian_id`, and
// sorting whole rows in SQL cost more than reading them.
constexpr const char* KUERI_ITEM =
    "SELECT id, ahsp_kode, uraian, satuan, volume, hs_manual, jenis_biaya, mulai, durasi, bagian_id, urut FROM item "
    "WHERE bagian_id IN (SELECT id FROM bagian WHERE proyek_id = ?1)";
// One item row again, by its id, with the same columns.
constexpr const char* KUERI_SATU_ITEM =
    "SELECT id, ahsp_kode, uraian, satuan, volume, hs_manual, jenis_biaya, mulai, durasi, bagian_id, urut FROM item "
    "WHERE id = ?1 AND proyek_id = ?2";
constexpr int KOLOM_BAGIAN = 9;
constexpr int KOLOM_URUT = 10;
// The per-item counts and keys the estimate shows, each table read once in
// one pass rather than looked up item by item (koreksi has no index that
// starts with item_id, so a lookup per item scanned it whole).
constexpr const char* KUERI_JUMLAH_BACKUP = "SELECT item_id, count(*) FROM volume_rinci GROUP BY item_id";
constexpr const char* KUERI_JUMLAH_KOREKSI =
    "SELECT item_id, count(*) FROM koreksi WHERE status = 'terbuka' AND item_id IS NOT NULL GROUP BY item_id";
constexpr const char* KUERI_IFC = "SELECT item_id, kunci FROM ifc_item";

// A row of the file holding another kind of value than the column takes
// (text in a volume, a written-out number in a count), said in words.
Galat galat_kolom(std::string_view kolom, std::string_view uraian) {
  return gagal("Isi proyek rusak: kolom " + std::string(kolom) + " pekerjaan" +
               (uraian.empty() ? std::string() : " \"" + std::string(uraian) + "\"") +
               " berisi nilai yang bukan jenisnya, jadi RAB belum bisa dihitung. Perbaiki atau hapus pekerjaan itu.");
}
constexpr const char* NAMA_KOLOM_ITEM[] = {"id",     "kode AHSP",  "uraian", "satuan", "volume", "harga satuan",
                                           "jenis biaya", "mulai", "durasi", "bagian", "urutan"};
static_assert(std::size(NAMA_KOLOM_ITEM) == KOLOM_URUT + 1);

bool jenis_cocok(int jenis, int harap, bool boleh_null) {
  if (jenis == SQLITE_NULL) return boleh_null;
  if (harap == SQLITE_FLOAT) return jenis == SQLITE_FLOAT || jenis == SQLITE_INTEGER;
  return jenis == harap;
}

Hasil<BarisItemRab> baca_baris_item(const Kueri& q) {
  struct Kolom {
    int jenis;
    bool boleh_null;
  };
  static constexpr std::array<Kolom, KOLOM_URUT + 1> KOLOM = {{{SQLITE_TEXT, false},
                                                                 {SQLITE_TEXT, true},
                                                                 {SQLITE_TEXT, false},
                                                                 {SQLITE_TEXT, false},
                                                                 {SQLITE_FLOAT, false},
                                                                 {SQLITE_FLOAT, true},
                                                                 {SQLITE_TEXT, true},
                                                                 {SQLITE_INTEGER, true},
                                                                 {SQLITE_INTEGER, true},
                                                                 {SQLITE_TEXT, false},
                                                                 {SQLITE_FLOAT, false}}};
  for (int k = 0; k < static_cast<int>(KOLOM.size()); ++k)
    if (!jenis_cocok(q.jenis(k), KOLOM[k].jenis, KOLOM[k].boleh_null))
      return galat_kolom(NAMA_KOLOM_ITEM[k], q.jenis(2) == SQLITE_TEXT ? q.teks_lihat(2) : std::string_view());
  return BarisItemRab{q.teks(0),     q.teks_opt(1),  q.teks(2),      q.teks(3), q.angka(4), q.angka_opt(5),
                      q.teks_opt(6), q.bulat_opt(7), q.bulat_opt(8), 0,         0,          std::nullopt,
                      q.angka(KOLOM_URUT)};
}

// item id → the value in column 1, of a query giving one row per item.
template <class T, class Baca>
Hasil<std::unordered_map<std::string, T>> peta_per_item(const Db& db, const char* kueri, int jenis, Baca baca) {
  std::unordered_map<std::string, T> peta;
  Kueri q(db, kueri);
  while (q.baris()) {
    if (q.jenis(1) != jenis) return galat_db(GalatDb{"Invalid column type at index 1", SQLITE_MISMATCH});
    peta.emplace(q.teks(0), baca(q));
  }
  if (!q.ok()) return galat_db(q.galat());
  return peta;
}

HasilKosong isi_hitungan_item(const Db& db, std::vector<BagianRab>& daftar) {
  auto bulat = [](const Kueri& q) { return q.bulat(1); };
  auto backup = peta_per_item<int64_t>(db, KUERI_JUMLAH_BACKUP, SQLITE_INTEGER, bulat);
  if (!backup) return backup.galat();
  auto koreksi = peta_per_item<int64_t>(db, KUERI_JUMLAH_KOREKSI, SQLITE_INTEGER, bulat);
  if (!koreksi) return koreksi.galat();
  auto ifc = peta_per_item<std::string>(db, KUERI_IFC, SQLITE_TEXT, [](const Kueri& q) { return q.teks(1); });
  if (!ifc) return ifc.galat();
  for (BagianRab& bg : daftar)
    for (BarisItemRab& b : bg.item) {
      if (auto it = backup->find(b.id); it != backup->end()) b.jumlah_backup = it->second;
      if (auto it = koreksi->find(b.id); it != koreksi->end()) b.jumlah_koreksi = it->second;
      if (auto it = ifc->find(b.id); it != ifc->end()) b.ifc = it->second;
    }
  return berhasil();
}

}  // namespace

std::string nomor_item_rab(std::string_view no_bagian, size_t n) {
  return std::string(no_bagian) + "." + std::to_string(n);
}

Hasil<std::vector<BagianRab>> baca_bagian_rab(const Db& db, std::string_view proyek_id, bool lengkap) {
  std::vector<BagianRab> daftar;
  {
    Kueri q(db, "SELECT id, nama FROM bagian WHERE proyek_id = ?1 ORDER BY urut");
    q.ikat(1, proyek_id);
    while (auto b = bm::baris_pasangan_teks(q)) {
      const std::string no = angka_romawi(daftar.size() + 1);
      daftar.push_back({std::move(b->first), std::move(b->second), no, {}});
    }
    if (!q.ok()) return galat_db(q.galat());
  }
  std::unordered_map<std::string, std::vector<BarisItemRab>> item_bagian;
  Kueri qi(db, KUERI_ITEM);
  qi.ikat(1, proyek_id);
  // Rows mostly come grouped by section: the list is looked up when the section changes.
  std::vector<BarisItemRab>* item_kini = nullptr;
  std::string bagian_kini;
  while (qi.baris()) {
    auto b = baca_baris_item(qi);
    if (!b) return b.galat();
    if (!item_kini || qi.teks_lihat(KOLOM_BAGIAN) != bagian_kini) {
      bagian_kini = qi.teks_lihat(KOLOM_BAGIAN);
      item_kini = &item_bagian[bagian_kini];
    }
    item_kini->push_back(std::move(*b));
  }
  if (!qi.ok()) return galat_db(qi.galat());
  for (BagianRab& b : daftar)
    if (auto it = item_bagian.find(b.id); it != item_bagian.end()) {
      b.item = std::move(it->second);
      std::stable_sort(b.item.begin(), b.item.end(),
                       [](const BarisItemRab& x, const BarisItemRab& y) { return x.urut < y.urut; });
    }
  if (lengkap)
    if (auto h = isi_hitungan_item(db, daftar); !h) return h.galat();
  return daftar;
}

namespace {
constexpr double SEN = 100;
// A product such as 0,0206 × 15.000 lands a hair beside its decimal value;
// settling it at 6 decimals first keeps a half cent a half, as by hand.
constexpr double SKALA_TETAP = 1e6;
constexpr double SKALA_KOEF = 1e6;
static_assert(DESIMAL_KOEF == 6, "SKALA_KOEF is 10^DESIMAL_KOEF");
}  // namespace

double bulat_sen(double x) { return std::round(std::round(x * SKALA_TETAP) / (SKALA_TETAP / SEN)) / SEN; }

Hasil<std::string> proyek_dari_item(const Db& db, std::string_view item_id) {
  Kueri q(db, "SELECT proyek_id FROM item WHERE id = ?1");
  q.ikat(1, item_id);
  if (!q.baris()) {
    if (!q.ok()) return galat_db(q.galat());
    return gagal("Pekerjaan tidak ditemukan.");
  }
  return q.teks(0);
}

double bulat_rupiah(double x) { return std::round(std::round(x * SKALA_TETAP) / SKALA_TETAP); }

double koef_tampil(double koef) { return std::round(koef * SKALA_KOEF) / SKALA_KOEF; }

double jumlah_komponen(double koef, double harga) { return bulat_sen(koef_tampil(koef) * harga); }

double bu_ahsp(double dasar, double oh) { return bulat_sen(bulat_sen(dasar) * oh / 100); }

double harga_satuan_ahsp(double dasar, double oh, double rhs) {
  double hs = bulat_sen(bulat_sen(dasar) + bu_ahsp(dasar, oh));
  if (rhs > 0) hs = std::round(hs / rhs) * rhs;
  return hs;
}

namespace {

// An object whose members are moved in, given in ascending key order; a
// braced JSON list would copy every member, nested arrays included.
class Objek {
 public:
  Objek& tambah(const char* kunci, json nilai) {
    isi_.emplace_hint(isi_.end(), kunci, std::move(nilai));
    return *this;
  }
  json selesai() { return json(std::move(isi_)); }

 private:
  json::object_t isi_;
};

struct Harga {
  double hs;
  bool lengkap;
};

Harga harga_item(const BarisItemRab& b, const PetaDasarAhsp& dasar, const KepalaProyek& k) {
  if (b.hs_manual) return {*b.hs_manual, *b.hs_manual > 0};
  if (!b.ahsp_kode) return {0, false};
  auto it = dasar.find(*b.ahsp_kode);
  if (it == dasar.end()) return {harga_satuan_ahsp(0, k.oh, k.rhs), false};
  return {harga_satuan_ahsp(it->second.jumlah, k.oh, k.rhs), it->second.lengkap};
}

}  // namespace

namespace {

constexpr double BULAT_TOTAL = 1000;

// Prices every item and adds up the sections and the totals, in estimate
// order, by the printed rule (see RabRinci).
void hitung_jumlah(RabRinci& r, const PetaDasarAhsp& dasar, const KepalaProyek& kepala) {
  r.sub = 0;
  r.jumlah_item = r.belum_berharga = 0;
  for (BagianRabRinci& hb : r.bagian) {
    hb.jumlah = 0;
    for (ItemRabRinci& i : hb.item) {
      ++r.jumlah_item;
      const Harga h = harga_item(i.baris, dasar, kepala);
      i.hs = h.hs;
      i.jumlah = bulat_rupiah(i.baris.volume * h.hs);
      i.lengkap = h.lengkap;
      hb.jumlah += i.jumlah;
      if (!h.lengkap) ++r.belum_berharga;
    }
    r.sub += hb.jumlah;
  }
  r.ppn_persen = kepala.ppn;
  r.ppn = bulat_rupiah(r.sub * kepala.ppn / 100);
  r.total = r.sub + r.ppn;
  r.dibulatkan = std::round(r.total / BULAT_TOTAL) * BULAT_TOTAL;
}

struct BahanRab {
  KepalaProyek kepala;
  std::shared_ptr<const PetaDasarAhsp> dasar;
  std::shared_ptr<const PetaSumber> sumber;
};

Hasil<BahanRab> baca_bahan_rab(const Db& db, std::string_view proyek_id) {
  auto kepala = muat_proyek(db, proyek_id);
  if (!kepala) return kepala.galat();
  auto dasar = hitung_dasar_ahsp_bersama(db, proyek_id);
  if (!dasar) return dasar.galat();
  auto sumber = sumber_ahsp_bersama(db, proyek_id);
  if (!sumber) return sumber.galat();
  return BahanRab{std::move(*kepala), std::move(*dasar), std::move(*sumber)};
}

Hasil<RabRinci> susun_rab_penuh(const Db& db, std::string_view proyek_id) {
  auto bahan = baca_bahan_rab(db, proyek_id);
  if (!bahan) return bahan.galat();
  auto daftar_bagian = baca_bagian_rab(db, proyek_id, true);
  if (!daftar_bagian) return daftar_bagian.galat();
  auto smkk = cari_bagian_smkk(db);
  if (!smkk) return smkk.galat();

  RabRinci r;
  r.sumber = std::move(bahan->sumber);
  r.bagian.reserve(daftar_bagian->size());
  for (BagianRab& bg : *daftar_bagian) {
    BagianRabRinci& hb = r.bagian.emplace_back();
    hb.smkk = smkk->has_value() && **smkk == bg.id;
    hb.id = std::move(bg.id);
    hb.nama = std::move(bg.nama);
    hb.no = std::move(bg.no);
    hb.item.reserve(bg.item.size());
    for (BarisItemRab& b : bg.item) hb.item.push_back(ItemRabRinci{std::move(b), 0, 0, false});
  }
  hitung_jumlah(r, *bahan->dasar, bahan->kepala);
  return r;
}

// ---- the estimate after a few items changed in place

// The tables the kept estimate is read from. An edit that leaves the first
// ones as they were may be applied to it: the project row (touched by every
// write) and the safety section are read again for each patch; "item" last.
constexpr std::array<std::string_view, 11> TABEL_RAB = {
    "harga", "ahsp", "ahsp_komp", "bagian", ITEM_SUSUNAN, "volume_rinci", "koreksi", "ifc_item", "proyek", "meta",
    "item"};
constexpr std::size_t TABEL_RAB_TETAP = 8;
// Beyond this many changed rows, reading all of them again is as quick.
constexpr std::size_t BATAS_ITEM_DITAMBAL = 64;

// Where each item sits; the same for every estimate patched from one read.
using LetakItem = std::unordered_map<std::string, std::pair<std::size_t, std::size_t>>;

struct RabDisimpan {
  std::string proyek_id;
  VersiTabel versi;
  std::shared_ptr<const RabRinci> rinci;
  std::shared_ptr<const LetakItem> letak;  // built on the first patch
};

std::shared_ptr<const LetakItem> susun_letak(const RabRinci& r) {
  auto letak = std::make_shared<LetakItem>();
  letak->reserve(static_cast<std::size_t>(r.jumlah_item));
  for (std::size_t b = 0; b < r.bagian.size(); ++b)
    for (std::size_t i = 0; i < r.bagian[b].item.size(); ++i) letak->emplace(r.bagian[b].item[i].baris.id, std::pair{b, i});
  return letak;
}

bool hanya_item_berubah(const VersiTabel& lama, const VersiTabel& kini) {
  return lama.koneksi == kini.koneksi && lama.data == kini.data &&
         std::equal(lama.versi.begin(), lama.versi.begin() + TABEL_RAB_TETAP, kini.versi.begin());
}

// The kept estimate with the rows `id` read again, or none when one of them
// moved, left or came new (then everything is read).
Hasil<std::optional<RabRinci>> tambal_rab(const Db& db, std::string_view proyek_id, const RabRinci& lama,
                                          const LetakItem& letak, const std::vector<std::string>& id) {
  auto bahan = baca_bahan_rab(db, proyek_id);
  if (!bahan) return bahan.galat();
  RabRinci r = lama;
  Kueri q(db, KUERI_SATU_ITEM);
  for (const std::string& i : id) {
    q.ulang();
    q.ikat(1, i).ikat(2, proyek_id);
    if (!q.baris()) {
      if (!q.ok()) return galat_db(q.galat());
      return std::optional<RabRinci>();
    }
    auto baru = baca_baris_item(q);
    if (!baru) return baru.galat();
    auto tempat = letak.find(i);
    if (tempat == letak.end()) return std::optional<RabRinci>();
    auto [b, n] = tempat->second;
    BarisItemRab& baris = r.bagian[b].item[n].baris;
    if (q.teks_lihat(KOLOM_BAGIAN) != r.bagian[b].id || baru->urut != baris.urut) return std::optional<RabRinci>();
    baru->jumlah_backup = baris.jumlah_backup;
    baru->jumlah_koreksi = baris.jumlah_koreksi;
    baru->ifc = std::move(baris.ifc);
    baris = std::move(*baru);
  }
  auto smkk = cari_bagian_smkk(db);
  if (!smkk) return smkk.galat();
  for (BagianRabRinci& b : r.bagian) b.smkk = smkk->has_value() && **smkk == b.id;
  r.sumber = std::move(bahan->sumber);
  hitung_jumlah(r, *bahan->dasar, bahan->kepala);
  return std::optional<RabRinci>(std::move(r));
}

// The estimate kept from the last computation of each project, with the
// table versions it holds for: after an edit of a few item rows only those
// are read again.
std::mutex kunci_rab_disimpan;
std::vector<RabDisimpan> rab_disimpan;
constexpr std::size_t RAB_DISIMPAN = 2;

std::optional<RabDisimpan> cari_rab_disimpan(std::string_view proyek_id, const VersiTabel& versi) {
  std::lock_guard k(kunci_rab_disimpan);
  for (const RabDisimpan& d : rab_disimpan)
    if (d.proyek_id == proyek_id && hanya_item_berubah(d.versi, versi)) return d;
  return std::nullopt;
}

void simpan_rab(RabDisimpan baru) {
  std::lock_guard k(kunci_rab_disimpan);
  std::erase_if(rab_disimpan, [&](const RabDisimpan& d) {
    return d.proyek_id == baru.proyek_id && d.versi.koneksi == baru.versi.koneksi;
  });
  if (rab_disimpan.size() >= RAB_DISIMPAN) rab_disimpan.erase(rab_disimpan.begin());
  rab_disimpan.push_back(std::move(baru));
}

Hasil<std::shared_ptr<const RabRinci>> susun_rab_rinci(const Db& db, std::string_view proyek_id) {
  const std::optional<VersiTabel> versi = versi_tabel(db, TABEL_RAB);
  std::optional<RabDisimpan> lama = versi ? cari_rab_disimpan(proyek_id, *versi) : std::nullopt;
  std::shared_ptr<const RabRinci> hasil;
  std::shared_ptr<const LetakItem> letak;
  if (lama && lama->versi == *versi) return lama->rinci;
  if (lama) {
    auto id = item_diubah_sejak(db, lama->versi.versi.back());
    if (id && id->size() <= BATAS_ITEM_DITAMBAL) {
      letak = lama->letak ? lama->letak : susun_letak(*lama->rinci);
      auto tambal = tambal_rab(db, proyek_id, *lama->rinci, *letak, *id);
      if (!tambal) return tambal.galat();
      if (*tambal) hasil = std::make_shared<const RabRinci>(std::move(**tambal));
    }
  }
  if (!hasil) {
    letak = nullptr;
    auto penuh = susun_rab_penuh(db, proyek_id);
    if (!penuh) return penuh.galat();
    hasil = std::make_shared<const RabRinci>(std::move(*penuh));
  }
  if (versi && versi_tabel(db, TABEL_RAB) == versi)
    simpan_rab(RabDisimpan{std::string(proyek_id), *versi, hasil, std::move(letak)});
  return hasil;
}

// Every field the document sends of an item, in key order, each to
// `terima(kunci, nilai)`: one list for the document and the fingerprint, so
// that both always cover the same fields. A figure comes as `Angka`.
struct Angka {
  double x;
};
template <class Terima>
void kunjungi_item(const ItemRabRinci& i, const BagianRabRinci& bg, size_t n, const RabRinci& r, Terima&& terima) {
  const BarisItemRab& b = i.baris;
  const std::string* sumber = nullptr;
  if (b.ahsp_kode && r.sumber)
    if (auto it = r.sumber->find(*b.ahsp_kode); it != r.sumber->end()) sumber = &it->second;
  terima("backup", b.jumlah_backup > 0);
  terima("durasi", b.durasi);
  terima("hs", Angka{i.hs});
  terima("id", b.id);
  terima("ifc", b.ifc);
  terima("jenis_biaya", b.jenis_biaya);
  terima("jumlah", Angka{i.jumlah});
  terima("kode", b.ahsp_kode);
  terima("koreksi", b.jumlah_koreksi);
  terima("lengkap", i.lengkap);
  terima("manual", b.hs_manual.has_value());
  terima("mulai", b.mulai);
  terima("no", nomor_item_rab(bg.no, n));
  terima("satuan", b.satuan);
  terima("sumber", sumber ? std::optional<std::string>(*sumber) : std::nullopt);
  terima("uraian", b.uraian);
  terima("volume", Angka{b.volume});
}
constexpr std::size_t KOLOM_ITEM_RAB = 17;

json ke_json(bool v) { return v; }
json ke_json(int64_t v) { return v; }
json ke_json(Angka v) { return angka_json(v.x); }
json ke_json(const std::string& v) { return v; }
template <class T>
json ke_json(const std::optional<T>& v) {
  return v ? json(*v) : json(nullptr);
}

json item_json(const ItemRabRinci& i, const BagianRabRinci& bg, size_t n, const RabRinci& r) {
  Objek o;
  kunjungi_item(i, bg, n, r, [&](const char* kunci, const auto& nilai) { o.tambah(kunci, ke_json(nilai)); });
  return o.selesai();
}

constexpr uint64_t FNV_AWAL = 14695981039346656037ull;
constexpr uint64_t FNV_KALI = 1099511628211ull;

void campur(uint64_t& h, const void* data, std::size_t n) {
  const auto* b = static_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < n; ++i) h = (h ^ b[i]) * FNV_KALI;
}

template <class T>
void campur_nilai(uint64_t& h, T x) {
  campur(h, &x, sizeof x);
}

void campur_teks(uint64_t& h, const std::string& t) {
  campur_nilai(h, t.size());
  campur(h, t.data(), t.size());
}

// Mixes a value into `h` by its kind and content, walking it as it is
// instead of writing it out as text: formatting every figure of every item
// cost more than the estimate itself on a large project. Texts and counts
// go in with their lengths, so two different values never mix the same
// bytes; numbers go in by their bits, which tells apart any two the text
// would (and 1 from 1.0, which only costs a resend).
void campur_json(uint64_t& h, const json& j) {
  campur_nilai(h, static_cast<uint8_t>(j.type()));
  switch (j.type()) {
    case json::value_t::object:
      campur_nilai(h, j.size());
      for (const auto& [kunci, nilai] : j.items()) {
        campur_teks(h, kunci);
        campur_json(h, nilai);
      }
      break;
    case json::value_t::array:
      campur_nilai(h, j.size());
      for (const json& x : j) campur_json(h, x);
      break;
    case json::value_t::string:
      campur_teks(h, j.get_ref<const std::string&>());
      break;
    case json::value_t::boolean:
      campur_nilai(h, static_cast<uint8_t>(j.get<bool>()));
      break;
    case json::value_t::number_integer:
      campur_nilai(h, j.get<int64_t>());
      break;
    case json::value_t::number_unsigned:
      campur_nilai(h, j.get<uint64_t>());
      break;
    case json::value_t::number_float:
      campur_nilai(h, j.get<double>());
      break;
    case json::value_t::binary: {
      const auto& b = j.get_binary();
      campur_nilai(h, b.size());
      campur(h, b.data(), b.size());
      break;
    }
    case json::value_t::null:
    case json::value_t::discarded:
      break;
  }
}

// The same bytes as `campur_json` of the value `ke_json` gives, without
// building it.
void campur_isi(uint64_t& h, bool v) {
  campur_nilai(h, static_cast<uint8_t>(json::value_t::boolean));
  campur_nilai(h, static_cast<uint8_t>(v));
}
void campur_isi(uint64_t& h, int64_t v) {
  campur_nilai(h, static_cast<uint8_t>(json::value_t::number_integer));
  campur_nilai(h, v);
}
void campur_isi(uint64_t& h, Angka v) {
  if (!std::isfinite(v.x)) return campur_nilai(h, static_cast<uint8_t>(json::value_t::null));
  campur_nilai(h, static_cast<uint8_t>(json::value_t::number_float));
  campur_nilai(h, v.x);
}
void campur_isi(uint64_t& h, const std::string& v) {
  campur_nilai(h, static_cast<uint8_t>(json::value_t::string));
  campur_teks(h, v);
}
template <class T>
void campur_isi(uint64_t& h, const std::optional<T>& v) {
  if (!v) return campur_nilai(h, static_cast<uint8_t>(json::value_t::null));
  campur_isi(h, *v);
}

std::string teks_tanda(uint64_t h) {
  static constexpr char HEKS[] = "0123456789abcdef";
  std::string t(16, '0');
  for (int i = 15; i >= 0; --i, h >>= 4) t[static_cast<size_t>(i)] = HEKS[h & 0xf];
  return t;
}

// tanda_item of the item's document, read from its record.
std::string tanda_item_rinci(const ItemRabRinci& i, const BagianRabRinci& bg, size_t n, const RabRinci& r) {
  uint64_t h = FNV_AWAL;
  campur_nilai(h, static_cast<uint8_t>(json::value_t::object));
  campur_nilai(h, KOLOM_ITEM_RAB);
  kunjungi_item(i, bg, n, r, [&](const char* kunci, const auto& nilai) {
    campur_teks(h, kunci);
    campur_isi(h, nilai);
  });
  return teks_tanda(h);
}

json bagian_json(const BagianRabRinci& bg, json items) {
  return Objek()
      .tambah("id", bg.id)
      .tambah("item", std::move(items))
      .tambah("jumlah", angka_json(bg.jumlah))
      .tambah("nama", bg.nama)
      .tambah("no", bg.no)
      .tambah("smkk", bg.smkk)
      .selesai();
}

json dengan_bagian(const RabRinci& r, json bagian) {
  json hasil = ringkasan_rab(r);
  hasil.get_ref<json::object_t&>().emplace_hint(hasil.get_ref<json::object_t&>().begin(), "bagian", std::move(bagian));
  return hasil;
}

// The document is built only for the requests that send or read it whole.
json rab_json(const RabRinci& r) {
  json bagian = json::array();
  for (const BagianRabRinci& bg : r.bagian) {
    json items = json::array();
    items.get_ref<json::array_t&>().reserve(bg.item.size());
    for (size_t n = 0; n < bg.item.size(); ++n) items.push_back(item_json(bg.item[n], bg, n + 1, r));
    bagian.push_back(bagian_json(bg, std::move(items)));
  }
  return dengan_bagian(r, std::move(bagian));
}

// With "dikenal" (the fingerprints of the items the caller holds) every
// item carries its fingerprint under "tanda", and an item the caller holds
// unchanged is that fingerprint alone: after an edit of a large estimate the
// answer is then mostly the few items that changed. Read from the records,
// so that the known items are never built.
json rab_ringkas(const RabRinci& r, const json& dikenal) {
  std::unordered_set<std::string> kenal;
  for (const json& t : dikenal)
    if (t.is_string()) kenal.insert(t.get<std::string>());
  json bagian = json::array();
  for (const BagianRabRinci& bg : r.bagian) {
    json items = json::array();
    items.get_ref<json::array_t&>().reserve(bg.item.size());
    for (size_t n = 0; n < bg.item.size(); ++n) {
      std::string t = tanda_item_rinci(bg.item[n], bg, n + 1, r);
      if (kenal.count(t)) {
        items.push_back(json::object({{"tanda", std::move(t)}}));
      } else {
        json& baru = items.emplace_back(item_json(bg.item[n], bg, n + 1, r));
        baru["tanda"] = std::move(t);
      }
    }
    bagian.push_back(bagian_json(bg, std::move(items)));
  }
  return dengan_bagian(r, std::move(bagian));
}

}  // namespace

json ringkasan_rab(const RabRinci& r) {
  return Objek()
      .tambah("belum_berharga", r.belum_berharga)
      .tambah("dibulatkan", angka_json(r.dibulatkan))
      .tambah("jumlah_item", r.jumlah_item)
      .tambah("ppn", angka_json(r.ppn))
      .tambah("ppn_persen", angka_json(r.ppn_persen))
      .tambah("sub", angka_json(r.sub))
      .tambah("terbilang", terbilang_rupiah(r.dibulatkan))
      .tambah("total", angka_json(r.total))
      .selesai();
}

Hasil<std::shared_ptr<const RabRinci>> hitung_rab_rinci_bersama(const Db& db, std::string_view proyek_id) {
  return sekali_bersama(db, &SimpananBacaan::rab_rinci, proyek_id, [&] { return susun_rab_rinci(db, proyek_id); });
}

// The report bundle and the print data ask for the estimate from many steps.
Hasil<std::shared_ptr<const json>> hitung_rab_bersama(const Db& db, std::string_view proyek_id) {
  return sekali_bersama(db, &SimpananBacaan::rab, proyek_id, [&]() -> HasilOperasi {
    auto r = hitung_rab_rinci_bersama(db, proyek_id);
    if (!r) return r.galat();
    return rab_json(**r);
  });
}

// A fingerprint of an item's figures and texts, to name the item as the
// caller already holds it.
std::string tanda_item(const json& item) {
  uint64_t h = FNV_AWAL;
  campur_json(h, item);
  return teks_tanda(h);
}

HasilOperasi hitung_rab_ringkas(const Db& db, std::string_view proyek_id, const json& dikenal) {
  auto r = hitung_rab_rinci_bersama(db, proyek_id);
  if (!r) return r.galat();
  return rab_ringkas(**r, dikenal);
}

HasilOperasi hitung_rab(const Db& db, std::string_view proyek_id) {
  if (!simpanan_bacaan(db)) {
    auto r = susun_rab_rinci(db, proyek_id);
    if (!r) return r.galat();
    return rab_json(**r);
  }
  auto rab = hitung_rab_bersama(db, proyek_id);
  if (!rab) return rab.galat();
  return **rab;
}

}  // namespace inti

// ---------------------------------------------------------------- adding rows

namespace inti {

namespace {

constexpr std::string_view AWALAN_PERUSAHAAN = "AP.";

GalatDb galat_tanpa_baris() { return GalatDb{"Query returned no rows", SQLITE_DONE}; }

}  // namespace

Hasil<double> hitung_urut_berikut(const Db& db, std::string_view kueri, std::string_view nilai) {
  Kueri q(db, kueri);
  q.ikat(1, nilai);
  if (!q.baris()) return galat_db(q.ok() ? galat_tanpa_baris() : q.galat());
  auto maks = q.angka_opt(0);
  return maks ? *maks + 1 : 1.0;
}

Hasil<std::string> tambah_bagian(const Db& db, std::string_view proyek_id, std::string_view nama) {
  std::string id = uuid_baru();
  auto urut = hitung_urut_berikut(db, "SELECT max(urut) FROM bagian WHERE proyek_id = ?1", proyek_id);
  if (!urut) return urut.galat();
  if (auto g = jalankan_sql(db, "INSERT INTO bagian(id, proyek_id, urut, nama, dibuat, diubah) VALUES (?1,?2,?3,?4,?5,?5)",
                            id, proyek_id, *urut, nama, waktu_sekarang()))
    return galat_db(*g);
  return id;
}

Hasil<std::string> tambah_item_ahsp(const Db& db, const KepalaProyek& kepala, std::string_view bagian_id,
                                    std::string_view kode, double volume, const std::optional<std::string>& uraian,
                                    const SumberAcuan& acuan) {
  {
    Kueri q(db, "SELECT count(*) FROM ahsp WHERE proyek_id = ?1 AND kode = ?2");
    q.ikat(1, kepala.id).ikat(2, kode);
    if (!q.baris()) return galat_db(q.ok() ? galat_tanpa_baris() : q.galat());
    if (q.bulat(0) == 0 && kode.starts_with(AWALAN_PERUSAHAAN))
      if (auto h = salin_ahsp_perusahaan(db, kepala, kode, acuan); !h) return h.galat();
  }
  if (auto h = salin_ahsp_pustaka(db, kepala, kode, acuan); !h) return h.galat();

  std::string uraian_ahsp, satuan;
  {
    Kueri q(db, "SELECT uraian, satuan FROM ahsp WHERE proyek_id = ?1 AND kode = ?2");
    q.ikat(1, kepala.id).ikat(2, kode);
    if (!q.baris()) return galat_db(q.ok() ? galat_tanpa_baris() : q.galat());
    uraian_ahsp = q.teks(0);
    satuan = q.teks(1);
  }
  std::string id = uuid_baru();
  auto urut = hitung_urut_berikut(db, KUERI_URUT_ITEM, bagian_id);
  if (!urut) return urut.galat();
  if (auto g = jalankan_sql(db,
                            "INSERT INTO item(id, proyek_id, bagian_id, urut, ahsp_kode, uraian, satuan, volume, dibuat, "
                            "diubah) VALUES (?1,?2,?3,?4,?5,?6,?7,?8,?9,?9)",
                            id, kepala.id, bagian_id, *urut, kode, uraian ? *uraian : uraian_ahsp, satuan, volume,
                            waktu_sekarang()))
    return galat_db(*g);
  return id;
}

bool jenis_biaya_dikenal(std::string_view jenis) {
  return jenis == "subkon" || jenis == "sewa" || jenis == "lumsum" || jenis == "lain";
}

Hasil<std::string> tambah_item_bebas(const Db& db, std::string_view proyek_id, std::string_view bagian_id,
                                     std::string_view uraian, std::string_view satuan, double volume, double harga,
                                     std::string_view jenis_biaya) {
  std::string id = uuid_baru();
  auto urut = hitung_urut_berikut(db, KUERI_URUT_ITEM, bagian_id);
  if (!urut) return urut.galat();
  std::string_view jenis = jenis_biaya_dikenal(jenis_biaya) ? jenis_biaya : "lain";
  if (auto g = jalankan_sql(db,
                            "INSERT INTO item(id, proyek_id, bagian_id, urut, ahsp_kode, uraian, satuan, volume, "
                            "hs_manual, jenis_biaya, dibuat, diubah) VALUES (?1,?2,?3,?4,NULL,?5,?6,?7,?8,?9,?10,?10)",
                            id, proyek_id, bagian_id, *urut, uraian, satuan, volume, harga, jenis, waktu_sekarang()))
    return galat_db(*g);
  return id;
}

int64_t baca_arah(const json& args) {
  constexpr int64_t ARAH_BAWAAN = 1;
  auto a = ambil_angka(args, "arah");
  if (!a || std::isnan(*a)) return ARAH_BAWAAN;
  if (*a >= 9223372036854775807.0) return std::numeric_limits<int64_t>::max();
  if (*a <= -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(*a);
}

HasilKosong pindah_urutan(const Db& db, std::string_view tabel, std::string_view kolom_induk, std::string_view id,
                          int64_t arah) {
  const std::string t(tabel), p(kolom_induk);
  Kueri baris(db, "SELECT " + p + ", urut FROM " + t + " WHERE id = ?1");
  baris.ikat(1, id);
  if (!baris.baris()) {
    if (!baris.ok()) return galat_db(baris.galat());
    return gagal("Data tidak ditemukan.");
  }
  std::string induk = baris.teks(0);
  double urut = baris.angka(1);
  const char* arah_sql = arah < 0 ? " = ?1 AND urut < ?2 ORDER BY urut DESC LIMIT 1"
                                  : " = ?1 AND urut > ?2 ORDER BY urut ASC LIMIT 1";
  Kueri tetangga(db, "SELECT id, urut FROM " + t + " WHERE " + p + arah_sql);
  tetangga.ikat(1, induk).ikat(2, urut);
  if (!tetangga.baris()) {
    if (!tetangga.ok()) return galat_db(tetangga.galat());
    return berhasil();
  }
  std::string id_tetangga = tetangga.teks(0);
  double urut_tetangga = tetangga.angka(1);
  const std::string ubah = "UPDATE " + t + " SET urut = ?2 WHERE id = ?1";
  if (auto g = jalankan_sql(db, ubah, id, urut_tetangga)) return galat_db(*g);
  if (auto g = jalankan_sql(db, ubah, id_tetangga, urut)) return galat_db(*g);
  return berhasil();
}

}  // namespace inti
