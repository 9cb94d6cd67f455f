/*
 * Finds a reference price for a resource at a project's place and can write such prices into the
 * project's price table. The place name is first turned into a cost index, with the project's own
 * typed index as fallback; the project's sector then picks one of three lookups, each giving a
 * rounded price and a text that says how it was reached. The explanation for a missing price runs
 * the same lookup again under changed conditions. Reference documents come in through a
 * SumberAcuan of functions, so callers can pass others than the built-in set.
 */
#include "pustaka/harga_acuan.h"
#include "pustaka/lokasi_ikk.h"

#include <cmath>
#include <unordered_map>

#include "dasar/data_bawaan.h"
#include "dasar/normal.h"
#include "sesi/operasi.h"

namespace inti {

namespace {

constexpr std::string_view LOKASI_TANPA_NAMA = "lokasi proyek";
constexpr std::string_view PESAN_TANPA_IKK = "Pilih lokasi proyek (atau isi IKK) dulu di Data proyek.";
constexpr std::string_view LABEL_KODE_BM = "Harga contoh analisa Lampiran V";
constexpr std::string_view LABEL_POLA_BM = "Harga perkiraan (kemiripan nama, bukan kode Lampiran V; periksa)";
// A typed price this close to the proposal counts as the proposal itself.
constexpr double SELISIH_SAMA = 0.5;
constexpr double BATAS_PEMBULATAN_RATUSAN = 1000.0;

// Name key of the reference lookups: lower case, one blank between words.
std::string kunci_nama(std::string_view nama) {
  std::string kecil = huruf_kecil(nama);
  std::string hasil;
  PemecahKata kata(kecil);
  while (auto k = kata.berikutnya()) {
    if (!hasil.empty()) hasil.push_back(' ');
    hasil += *k;
  }
  return hasil;
}

// A pattern whose matching fails counts as no match.
bool pola_cocok(const BarisAcuan& b, const std::string& nama) { return b.pola && b.pola->cocok(nama).value_or(false); }

// The unit is compared first, so the pattern runs only on rows of the same unit. Both arguments
// must already be keys from kunci_nama and kunci_satuan.
bool cocok_nama_satuan(const BarisAcuan& b, const std::string& nama, const std::string& satuan) {
  return b.kunci == satuan && pola_cocok(b, nama);
}

std::string teks_lokasi(const KepalaProyek& k) { return k.lokasi.empty() ? std::string(LOKASI_TANPA_NAMA) : k.lokasi; }

// Here the prices belong to one base place, not to index 100, so they are scaled by the ratio of
// the two indexes. No proposal comes back when the code is not in the table or the base place has
// no index.
std::optional<HargaUsulan> usulan_sda(const KepalaProyek& kepala, double ikk, std::string_view kode,
                                      const SumberAcuan& acuan) {
  const HargaA4& a4 = acuan.harga_a4();
  auto it = a4.find(std::string(kode));
  if (it == a4.end()) return std::nullopt;
  auto ikk_dasar = cari_ikk(acuan.acuan_ck().ikk, LOKASI_DASAR_A4);
  if (!ikk_dasar) return std::nullopt;
  const EntriA4& e = it->second;
  // With a base index of 80, a project index of 100 and a listed price of 40,000 this gives
  // 50,000.
  double x = ikk / *ikk_dasar * e.harga;
  std::string sumber = "Harga contoh Lampiran IV " + e.asal + " (" + e.kode_a4 + " " + std::string(LOKASI_DASAR_A4);
  if (e.hal) sumber += " hlm. " + std::to_string(*e.hal);
  if (e.konversi) sumber += ", " + *e.konversi;
  sumber += ") × IKK " + teks_lokasi(kepala) + " (" + angka_koma(ikk) + ") ÷ IKK " + std::string(LOKASI_DASAR_A4) +
            " (" + angka_koma(*ikk_dasar) + ")";
  return HargaUsulan{bulatkan_harga_acuan(x), std::move(sumber)};
}

std::string akhiran_ikk_100(const KepalaProyek& kepala, double ikk) {
  return " × IKK " + teks_lokasi(kepala) + " (" + angka_koma(ikk) + ") ÷ 100";
}

// Rows are tried in document order and the first match wins. A row that lists codes matches by
// code alone, even if its name would fit; only a row without codes is compared by name and unit.
std::optional<HargaUsulan> usulan_bm(const KepalaProyek& kepala, double ikk, std::string_view kode,
                                     std::string_view nama, std::string_view satuan, const SumberAcuan& acuan) {
  const std::string kn = kunci_nama(nama), ks = kunci_satuan(satuan);
  for (const BarisAcuan& b : acuan.acuan_bm().acuan) {
    bool cocok;
    if (!b.kode.empty()) {
      cocok = false;
      for (const auto& k : b.kode) cocok = cocok || k == kode;
    } else {
      cocok = cocok_nama_satuan(b, kn, ks);
    }
    if (!cocok) continue;
    // The label tells the user whether the price rests on an exact code or only on a similar name
    // that needs checking.
    std::string_view label = b.kode.empty() ? LABEL_POLA_BM : LABEL_KODE_BM;
    return HargaUsulan{bulatkan_harga_acuan(ikk / 100.0 * b.harga), std::string(label) + akhiran_ikk_100(kepala, ikk)};
  }
  return std::nullopt;
}

// The first row of the document for a name and unit, or -1; remembered.
std::ptrdiff_t baris_acuan_ck(const AcuanHarga& a, std::string_view nama, std::string_view satuan) {
  const std::string kn = kunci_nama(nama), ks = kunci_satuan(satuan);
  const std::string kunci = ks + '\n' + kn;
  {
    // The lock covers only the lookup and is free again during the scan below. Two threads may
    // then scan for the same key, but both reach the same row and emplace keeps the first entry.
    std::lock_guard<std::mutex> jaga(a.temuan->kunci);
    if (auto it = a.temuan->baris.find(kunci); it != a.temuan->baris.end()) return it->second;
  }
  std::ptrdiff_t i = 0, n = static_cast<std::ptrdiff_t>(a.acuan.size());
  while (i < n && !cocok_nama_satuan(a.acuan[i], kn, ks)) ++i;
  // A miss is remembered as -1 too, so a name without a reference is not scanned again. Because
  // row numbers are kept, the rows of the document must not change after the first lookup.
  const std::ptrdiff_t hasil = i < n ? i : -1;
  std::lock_guard<std::mutex> jaga(a.temuan->kunci);
  a.temuan->baris.emplace(kunci, hasil);
  return hasil;
}

// The resource code plays no part here; only name and unit choose the row.
std::optional<HargaUsulan> usulan_ck(const KepalaProyek& kepala, double ikk, std::string_view nama,
                                     std::string_view satuan, const SumberAcuan& acuan) {
  const AcuanHarga& a = acuan.acuan_ck();
  const std::ptrdiff_t i = baris_acuan_ck(a, nama, satuan);
  if (i < 0) return std::nullopt;
  const BarisAcuan& b = a.acuan[i];
  if (b.aturan_dari.empty())
    return HargaUsulan{bulatkan_harga_acuan(ikk / 100.0 * b.harga), "Harga acuan" + akhiran_ikk_100(kepala, ikk)};
  // A wage set as a share of another is that share of the other's price
  // as shown at this place, rounded as every reference price is.
  const std::ptrdiff_t j = baris_acuan_ck(a, b.aturan_dari, b.satuan);
  // The other row is searched with this row's unit and must carry a price of its own. A share of a
  // share gives no proposal, which also rules out circular references.
  if (j < 0 || !a.acuan[j].aturan_dari.empty()) return std::nullopt;
  const double dasar = bulatkan_harga_acuan(ikk / 100.0 * a.acuan[j].harga);
  // The share in hundredths of a percent, so that 115 % of a round price stays exact.
  const double perseratus_persen = std::round(b.aturan_kali * 10000.0);
  std::string sumber = angka_koma(perseratus_persen / 100.0) + " % × " + b.aturan_dari + " (Rp " + format_angka(dasar) +
                       ", harga acuan" + akhiran_ikk_100(kepala, ikk) + ")";
  if (!b.aturan_sumber.empty()) sumber += ", " + b.aturan_sumber;
  // For a share of 1.15 and a base price of 100,000: 11500 × 100,000 / 10000 = 115,000.
  return HargaUsulan{bulatkan_harga_acuan(perseratus_persen * dasar / 10000.0), std::move(sumber)};
}

struct BarisHarga {
  std::string kode, nama, satuan;
  double harga;
  int64_t otomatis;
};

}  // namespace

const SumberAcuan& acuan_bawaan() {
  static const SumberAcuan s{muat_acuan_ck, muat_acuan_bm, muat_harga_a4_sda, pustaka_sektor, tidak_diisi_bawaan};
  return s;
}

AlasanTidakDiisi urai_tidak_diisi(std::string_view dokumen) {
  return tidak_diisi_dari(json::parse(dokumen, nullptr, false));
}

// A sector without a list gets a static empty map, so the returned reference stays valid in every
// case.
const AlasanTidakDiisi& tidak_diisi_bawaan(std::string_view sektor) {
  // Read with each field's reference prices: a session reads only its own.
  if (sektor == "ck") return muat_acuan_ck().tidak_diisi;
  if (sektor == "bm") return muat_acuan_bm().tidak_diisi;
  if (sektor == "sda") return muat_tidak_diisi_a4();
  static const AlasanTidakDiisi kosong;
  return kosong;
}

namespace {

// "kab:batanghari" for "Kabupaten Batanghari", "Kab. Batang Hari" and "Kab Batanghari".
std::string kunci_lokasi(std::string_view nama) {
  std::string n;
  // Trims the ends and shrinks runs of blanks to one, since the prefixes below are matched with
  // single blanks.
  for (char c : potong_spasi(huruf_kecil(nama)))
    if (c != ' ' || (!n.empty() && n.back() != ' ')) n.push_back(c);
  // The first match wins, so the "administrasi" forms must stand before the short ones; otherwise
  // that word would remain in the key.
  constexpr std::pair<std::string_view, std::string_view> AWALAN[] = {
      {"kabupaten administrasi ", "kab:"}, {"kota administrasi ", "kota:"}, {"kabupaten ", "kab:"},
      {"kab. ", "kab:"}, {"kab.", "kab:"}, {"kab ", "kab:"}, {"kota ", "kota:"}};
  // The kind stays in the key, so a kabupaten and a kota of the same name remain two places. A
  // name given without a kind matches only entries that also have none.
  std::string jenis;
  for (auto [awal, k] : AWALAN)
    if (n.starts_with(awal)) {
      jenis = k;
      n.erase(0, awal.size());
      break;
    }
  constexpr std::string_view KEP = "kep.";
  // Expands "kep." only at the start of a word: "kep. seribu" becomes "kepulauan seribu". The
  // replacement does not contain "kep.", so searching on from the same position comes to an end.
  for (auto p = n.find(KEP); p != std::string::npos; p = n.find(KEP, p))
    if (p == 0 || n[p - 1] == ' ') n.replace(p, KEP.size(), "kepulauan");
    else ++p;
  std::string kunci = jenis;
  // Blanks and punctuation drop out, which makes "batang hari" equal "batanghari". Bytes from 0x80
  // up are kept so that UTF-8 letters survive; the cast is needed where char is signed.
  for (char c : n)
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || static_cast<unsigned char>(c) >= 0x80) kunci.push_back(c);
  return kunci;
}

struct TempatLokasi {
  std::size_t provinsi, lokasi;
};
using PetaKunciLokasi = std::unordered_map<std::string, TempatLokasi>;

// When two names give the same key, try_emplace keeps the one that comes first in the table.
PetaKunciLokasi susun_peta_lokasi(const std::vector<ProvinsiIkk>& tabel) {
  PetaKunciLokasi peta;
  for (std::size_t p = 0; p < tabel.size(); ++p)
    for (std::size_t l = 0; l < tabel[p].lokasi.size(); ++l) peta.try_emplace(kunci_lokasi(tabel[p].lokasi[l].nama), TempatLokasi{p, l});
  return peta;
}

// Prices look the place up for every component: the built-in table's keys
// are made once.
const LokasiIkk* cari_lokasi(const std::vector<ProvinsiIkk>& tabel, std::string_view nama, const ProvinsiIkk** provinsi) {
  // The exact spelling is tried first and needs no key. Only a hit writes to provinsi, and the
  // pointers handed out point into the caller's table.
  for (const auto& p : tabel)
    for (const auto& l : p.lokasi)
      if (l.nama == nama) {
        if (provinsi) *provinsi = &p;
        return &l;
      }
  if (potong_spasi(nama).empty()) return nullptr;
  const std::vector<ProvinsiIkk>& bawaan = muat_acuan_ck().ikk;
  static const PetaKunciLokasi peta_bawaan = susun_peta_lokasi(bawaan);
  // The built-in table is recognised by its address, not its content; for another table the map is
  // built anew on each call that gets this far.
  const PetaKunciLokasi lain = &tabel == &bawaan ? PetaKunciLokasi() : susun_peta_lokasi(tabel);
  const PetaKunciLokasi& peta = &tabel == &bawaan ? peta_bawaan : lain;
  auto it = peta.find(kunci_lokasi(nama));
  if (it == peta.end()) return nullptr;
  if (provinsi) *provinsi = &tabel[it->second.provinsi];
  return &tabel[it->second.provinsi].lokasi[it->second.lokasi];
}

}  // namespace

// A place that is listed without a finite index counts as having none.
std::optional<double> cari_ikk(const std::vector<ProvinsiIkk>& tabel, std::string_view nama) {
  const LokasiIkk* l = cari_lokasi(tabel, nama, nullptr);
  return l && std::isfinite(l->ikk) ? std::optional<double>(l->ikk) : std::nullopt;
}

std::optional<double> cari_ikk(std::string_view nama) { return cari_ikk(muat_acuan_ck().ikk, nama); }

std::optional<std::string> provinsi_dari_lokasi(const std::vector<ProvinsiIkk>& tabel, std::string_view lokasi) {
  const ProvinsiIkk* p = nullptr;
  if (!cari_lokasi(tabel, lokasi, &p)) return std::nullopt;
  return p->provinsi;
}

// Gives the table's own spelling, also for a place whose index is not finite; pesan_tanpa_ikk
// relies on this to tell an unpublished index from an unknown place.
std::optional<std::string> nama_lokasi_tabel(const std::vector<ProvinsiIkk>& tabel, std::string_view lokasi) {
  const LokasiIkk* l = cari_lokasi(tabel, lokasi, nullptr);
  return l ? std::optional<std::string>(l->nama) : std::nullopt;
}

std::optional<std::string> nama_lokasi_tabel(std::string_view lokasi) {
  return nama_lokasi_tabel(muat_acuan_ck().ikk, lokasi);
}

std::optional<std::string> provinsi_dari_lokasi(std::string_view lokasi) {
  return provinsi_dari_lokasi(muat_acuan_ck().ikk, lokasi);
}

// The table goes before the index typed in the project, which counts only when the place is
// unknown or has no published index.
std::optional<double> ikk_efektif(const KepalaProyek& kepala, const SumberAcuan& acuan) {
  if (auto i = cari_ikk(acuan.acuan_ck().ikk, kepala.lokasi)) return i;
  return kepala.ikk;
}

// An empty optional means an index exists and there is nothing to report; a failing query comes
// back as an error.
Hasil<std::optional<std::string>> pesan_tanpa_ikk(const Db& koneksi, const KepalaProyek& kepala,
                                                  const SumberAcuan& acuan) {
  if (ikk_efektif(kepala, acuan)) return std::optional<std::string>();
  Kueri q(koneksi, "SELECT count(*) FROM harga WHERE proyek_id = ?1 AND NOT harga > 0");
  q.ikat(1, kepala.id);
  if (!q.baris()) return galat_db(q.galat());
  const int64_t kosong = q.bulat(0);
  std::string pesan;
  if (potong_spasi(kepala.lokasi).empty())
    pesan = "Lokasi proyek belum dipilih dan IKK belum diisi";
  else if (nama_lokasi_tabel(acuan.acuan_ck().ikk, kepala.lokasi))
    pesan = "IKK " + kepala.lokasi + " belum terbit di tabel IKK BPS";
  else
    pesan = kepala.lokasi + " tidak ada di tabel IKK dan IKK proyek belum diisi";
  pesan += ", jadi harga acuan belum dihitung";
  if (kosong > 0) pesan += " (" + std::to_string(kosong) + " harga dasar masih 0)";
  return std::optional<std::string>(pesan + ". Isi IKK proyek di Data proyek, lalu harga acuan dihitung ulang.");
}

// Below 1,000 to whole units, from there to hundreds: 999.6 gives 1,000, 1,049 gives 1,000 and
// 1,050 gives 1,100.
double bulatkan_harga_acuan(double x) {
  if (x < BATAS_PEMBULATAN_RATUSAN) return std::round(x);
  return std::round(x / 100.0) * 100.0;
}

std::optional<HargaUsulan> harga_acuan_lokasi(const KepalaProyek& kepala, std::string_view kode, std::string_view nama,
                                              std::string_view satuan, const SumberAcuan& acuan) {
  auto ikk = ikk_efektif(kepala, acuan);
  if (!ikk) return std::nullopt;
  if (kepala.sektor == "sda") return usulan_sda(kepala, *ikk, kode, acuan);
  if (kepala.sektor == "bm") return usulan_bm(kepala, *ikk, kode, nama, satuan, acuan);
  if (kepala.sektor == "ck") return usulan_ck(kepala, *ikk, nama, satuan, acuan);
  return std::nullopt;
}

// The reasons are tried from the most specific to the most general: a documented one for the code,
// a reference that exists but was not applied, a missing index, and last no reference at all.
std::string alasan_tanpa_harga(const KepalaProyek& kepala, std::string_view kode, std::string_view nama,
                               std::string_view satuan, const SumberAcuan& acuan) {
  if (acuan.tidak_diisi) {
    const AlasanTidakDiisi& t = acuan.tidak_diisi(kepala.sektor);
    if (auto it = t.find(std::string(kode)); it != t.end() && !it->second.empty()) {
      std::string alasan = it->second;
      if (alasan[0] >= 'a' && alasan[0] <= 'z') alasan[0] = static_cast<char>(alasan[0] - 'a' + 'A');
      return alasan.back() == '.' ? alasan : alasan + ".";
    }
  }
  // A reference at this place that is not the price: the project's own row says 0.
  if (harga_acuan_lokasi(kepala, kode, nama, satuan, acuan))
    return "Harga dasar proyek masih Rp 0, padahal harga acuan di lokasi ini ada: jalankan Harga otomatis atau isi "
           "harganya.";
  // The same reference at index 100: it exists, only this place has no index.
  KepalaProyek tanpa_tempat = kepala;
  // The place must be cleared as well, because a table index would take precedence over the 100
  // set below.
  tanpa_tempat.lokasi.clear();
  tanpa_tempat.ikk = 100.0;
  if (harga_acuan_lokasi(tanpa_tempat, kode, nama, satuan, acuan)) {
    const std::string tempat = potong_spasi(kepala.lokasi).empty() ? "lokasi proyek belum dipilih dan IKK belum diisi"
                                                                    : "IKK " + kepala.lokasi + " belum ada";
    return "Tidak ada harga acuan di lokasi ini: " + tempat + ". Isi IKK proyek di Data proyek, atau isi harganya sendiri.";
  }
  return "Tidak ada harga acuan untuk sumber daya ini; isi harganya di Harga dasar.";
}

HasilOperasi harga_otomatis(const Db& koneksi, const json& args) { return harga_otomatis(koneksi, args, acuan_bawaan()); }

// Without an index it stops before any row is touched. Otherwise each row ends up in one of the
// three returned counts: applied, skipped or without reference.
HasilOperasi harga_otomatis(const Db& koneksi, const json& args, const SumberAcuan& acuan) {
  auto id = wajib_teks(args, "proyek_id", "Proyek");
  if (!id) return id.galat();
  auto kepala = muat_proyek(koneksi, *id);
  if (!kepala) return kepala.galat();
  const bool timpa = ambil_bool(args, "timpa").value_or(false);
  if (!ikk_efektif(*kepala, acuan)) return gagal(std::string(PESAN_TANPA_IKK));

  std::vector<BarisHarga> baris;
  {
    Kueri q(koneksi, "SELECT kode, nama, satuan, harga, otomatis FROM harga WHERE proyek_id = ?1");
    q.ikat(1, *id);
    while (q.baris()) baris.push_back({q.teks(0), q.teks(1), q.teks(2), q.angka(3), q.bulat(4)});
    // The loop ends in the same way on the last row and on an error, so the state is checked
    // afterwards.
    if (!q.ok()) return galat_db(q.galat());
  }

  const std::string waktu = waktu_sekarang();
  int64_t diterapkan = 0, dilewati = 0, tanpa_acuan = 0;
  Kueri ubah(koneksi,
             "UPDATE harga SET harga = ?3, otomatis = 1, sumber = ?4, diubah = ?5 WHERE proyek_id = ?1 AND kode = ?2");
  for (const auto& b : baris) {
    auto usulan = harga_acuan_lokasi(*kepala, b.kode, b.nama, b.satuan, acuan);
    if (!usulan) {
      ++tanpa_acuan;
      continue;
    }
    // A difference that is not a number counts as within.
    bool sama = !(std::fabs(b.harga - usulan->harga) > SELISIH_SAMA);
    // Only a typed, non-zero price that differs from the proposal is kept, unless "timpa" is set.
    // Against a proposal of 50,000, a typed 51,000 is skipped, while 50,000.4 is replaced and
    // marked automatic.
    if (b.otomatis == 0 && b.harga != 0 && !timpa && !sama) {
      ++dilewati;
      continue;
    }
    ubah.ulang();
    ubah.ikat(1, *id).ikat(2, b.kode).ikat(3, usulan->harga).ikat(4, usulan->sumber).ikat(5, waktu);
    if (!ubah.jalankan()) return galat_db(ubah.galat());
    ++diterapkan;
  }
  // Runs even when no row was changed.
  if (auto g = tandai_diubah(koneksi, *id)) return galat_db(*g);
  return json{{"diterapkan", diterapkan}, {"dilewati", dilewati}, {"tanpa_acuan", tanpa_acuan}};
}

// A place without a finite index is still listed, with "ikk" null, so it can be chosen and the
// index typed in the project.
json daftar_lokasi(const std::vector<ProvinsiIkk>& tabel) {
  json hasil = json::array();
  for (const auto& p : tabel) {
    json lokasi = json::array();
    for (const auto& l : p.lokasi)
      lokasi.push_back({{"nama", l.nama}, {"ikk", std::isfinite(l.ikk) ? json(l.ikk) : json(nullptr)}});
    hasil.push_back({{"provinsi", p.provinsi}, {"lokasi", std::move(lokasi)}});
  }
  return hasil;
}

HasilOperasi lokasi_daftar(const Db&, const json&) { return daftar_lokasi(muat_acuan_ck().ikk); }

namespace {
DAFTARKAN_OPERASI("harga.otomatis", harga_otomatis);
DAFTARKAN_OPERASI("lokasi.daftar", lokasi_daftar);
}  // namespace

}  // namespace inti
