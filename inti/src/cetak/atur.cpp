/*
 * Keeps the print settings: the documents to print, the style choices, the signatories and three
 * pictures, stored as text in the meta table. baca_atur_cetak turns whatever is stored into a
 * complete object, filling gaps with defaults drawn from the project's type and sector and from
 * the company data. cetak_atur starts from that object, overlays the submitted arguments and
 * stores the whole result, so defaults in effect at a save become stored values. KATALOG decides
 * which document keys are known, which sectors they apply to and how they sort.
 */
#include "cetak/atur.h"

#include <algorithm>
#include <array>

#include "dasar/base64.h"
#include "laporan/perusahaan.h"
#include "sesi/operasi.h"
#include "dasar/masukan.h"

namespace inti {

namespace {

enum class Bidang { semua, bm, bm_sda };

struct Katalog {
  std::string_view kunci;
  std::string_view nama;
  Bidang bidang;
  bool bawaan;
};

// Row order is the sort order used by posisi_katalog, so moving a row reorders the default list
// and upgraded lists. The keys are also what saved settings contain: after a rename,
// baca_daftar_dokumen drops the old key from stored lists.
constexpr std::array<Katalog, 26> KATALOG = {{
    {"sampul", "Sampul", Bidang::semua, true},
    {"pengesahan", "Lembar pengesahan", Bidang::semua, true},
    {"rekap", "Rekapitulasi", Bidang::semua, true},
    {"rab", "Rincian anggaran biaya", Bidang::semua, true},
    {"smkk", "Rincian biaya penerapan SMKK", Bidang::semua, true},
    {"volume", "Perhitungan volume (back-up)", Bidang::semua, true},
    {"penampang", "Perhitungan penampang & STA", Bidang::bm, true},
    {"mobilisasi", "Rincian biaya mobilisasi", Bidang::bm, true},
    {"sewa", "Analisa biaya sewa alat", Bidang::bm, true},
    {"bahanlokasi", "Analisa harga bahan di lokasi", Bidang::bm, true},
    {"produktivitas", "Analisa produktivitas alat", Bidang::bm, true},
    {"hsp", "Daftar harga satuan pekerjaan", Bidang::semua, true},
    {"ahsp", "Analisa harga satuan pekerjaan", Bidang::semua, true},
    {"harga", "Daftar harga dasar", Bidang::semua, true},
    {"sumber", "Sumber harga dasar dan bukti", Bidang::semua, true},
    {"kebutuhan", "Kebutuhan tenaga kerja, bahan, dan alat", Bidang::semua, true},
    {"tenaga", "Kebutuhan tenaga kerja per minggu", Bidang::semua, true},
    {"belanja", "Daftar belanja material", Bidang::semua, true},
    {"jadwal", "Jadwal pelaksanaan dan kurva S", Bidang::semua, true},
    {"perbandingan", "Perbandingan revisi", Bidang::semua, false},
    {"koreksi", "Catatan koreksi dan tanggapan", Bidang::semua, false},
    {"rks", "Spesifikasi teknis (RKS)", Bidang::semua, false},
    {"tkdn", "Perkiraan TKDN", Bidang::semua, false},
    {"mutu", "Rencana pengujian mutu", Bidang::bm_sda, false},
    {"penyesuaian", "Koefisien penyesuaian harga", Bidang::semua, false},
    {"boq", "Daftar kuantitas (BoQ) tanpa harga", Bidang::semua, false},
}};

// Lists saved under an older catalogue version receive the documents added since.
struct Tambahan {
  int sampai_versi;
  // Unused places hold empty views, which baca_daftar_dokumen skips.
  std::array<std::string_view, 4> kunci;
};
// A further row {5, ...} also needs the early return in baca_daftar_dokumen raised to 5 and
// VERSI_DOKUMEN_CETAK raised to 6. Without the first, lists stamped 5 never reach the loop;
// without the second, a document the user removed comes back at the next read.
constexpr std::array<Tambahan, 4> TAMBAHAN_VERSI = {{
    {1, {"smkk", "volume", "sumber", "tenaga"}},
    {2, {"penampang"}},
    {3, {"mobilisasi", "sewa"}},
    {4, {"bahanlokasi", "produktivitas"}},
}};

struct Pilihan {
  std::string_view kunci;
  std::vector<std::string_view> sah;
};

// The order of these settings is tied to the bawaan array in baca_atur_cetak, which pairs defaults
// with settings by index; inserting or moving a row here needs the same change there.
const std::array<Pilihan, 6>& pilihan_cetak() {
  static const std::array<Pilihan, 6> p = {{
      {"jenis", {"ee", "hps", "rab"}},
      {"warna", {"biru", "hijau", "marun", "hitam", "teal", "grafit", "terakota", "langit"}},
      {"gaya", {"pita", "aksen", "nomor"}},
      {"sampul", {"klasik", "modern", "cetakbiru", "panel", "kontur", "instansi", "tipografis"}},
      {"isi", {"klasik", "ringan", "hemat"}},
      {"kertas", {"a4", "f4"}},
  }};
  return p;
}

constexpr std::array<std::string_view, 6> TEKS_BEBAS = {"kota", "tanggal", "nomor", "banding_dari", "banding_ke",
                                                        "kop_instansi"};
constexpr std::array<std::string_view, 5> BIDANG_TTD = {"peran", "instansi", "nama", "jabatan", "nip"};
constexpr std::size_t TTD_MAKS = 4;

struct JenisGambar {
  std::string_view awalan;
  std::string_view tanda;  // the first bytes of a body of that type
};
constexpr std::array<JenisGambar, 3> JENIS_GAMBAR = {{
    {"data:image/jpeg;base64,", "\xFF\xD8\xFF"},
    {"data:image/png;base64,", "\x89PNG\r\n\x1A\n"},
    {"data:image/webp;base64,", "RIFF"},
}};
// Each slot is stored under the key "cetak." plus its name, and cetak_data reads those same keys.
constexpr std::array<std::string_view, 3> SLOT_GAMBAR = {"foto", "logo", "instansi"};

const Katalog* cari_katalog(std::string_view kunci) {
  for (const auto& k : KATALOG)
    if (k.kunci == kunci) return &k;
  return nullptr;
}

int posisi_katalog(std::string_view kunci) {
  for (std::size_t i = 0; i < KATALOG.size(); ++i)
    if (KATALOG[i].kunci == kunci) return static_cast<int>(i);
  return -1;
}

std::vector<std::string> daftar_bawaan() {
  std::vector<std::string> d;
  for (const auto& k : KATALOG)
    if (k.bawaan) d.emplace_back(k.kunci);
  return d;
}

bool sah(const Pilihan& p, std::string_view v) { return std::find(p.sah.begin(), p.sah.end(), v) != p.sah.end(); }

std::string teks_atau(const json& v, std::string_view bawaan) {
  return v.is_string() ? v.get<std::string>() : std::string(bawaan);
}

std::string_view warna_bawaan(std::string_view sektor) {
  if (sektor == "bm") return "terakota";
  if (sektor == "sda") return "teal";
  return "biru";
}

// Only a value that is no array falls back to the default list; an empty array saved under version
// 5 stays empty.
std::vector<std::string> baca_daftar_dokumen(const json& simpan) {
  const json& dok = ambil_nilai(simpan, "dokumen");
  if (!dok.is_array()) return daftar_bawaan();
  std::vector<std::string> d;
  for (const json& v : dok)
    if (v.is_string() && dokumen_dikenal(v.get_ref<const std::string&>())) d.push_back(v.get<std::string>());
  const json& versi_json = ambil_nilai(simpan, "dokumen_v");
  const int64_t versi = versi_json.is_number_integer() ? versi_json.get<int64_t>() : 1;
  // Current lists return before the sort, so the order the user saved is kept.
  if (versi > 4) return d;
  for (const auto& t : TAMBAHAN_VERSI) {
    // A list of version 3, for example, skips the rows for 1 and 2, then receives mobilisasi and
    // sewa from row 3 and bahanlokasi and produktivitas from row 4.
    if (versi > t.sampai_versi) continue;
    for (auto k : t.kunci)
      if (!k.empty()) d.emplace_back(k);
  }
  if (d.size() >= 2) {
    // An added key may already be in the list. Sorting puts equal keys side by side, which
    // std::unique needs to remove the repeats.
    urutkan_dokumen(d);
    d.erase(std::unique(d.begin(), d.end()), d.end());
  }
  return d;
}

}  // namespace

JudulDokumen judul_dokumen(std::string_view jenis) {
  // Indonesian abbreviations only: the document is written in Indonesian.
  if (jenis == "ee") return {"HARGA PERKIRAAN PERANCANG", "HPP", "Harga Perkiraan Perancang"};
  if (jenis == "hps") return {"HARGA PERKIRAAN SENDIRI", "DRAFT HPS", "Harga Perkiraan Sendiri"};
  return {"RENCANA ANGGARAN BIAYA", "RAB", "Rencana Anggaran Biaya"};
}

json judul_dokumen_json(std::string_view jenis) {
  const JudulDokumen j = judul_dokumen(jenis);
  return json{{"besar", j.besar}, {"istilah", j.istilah}, {"singkat", j.singkat}};
}

bool dokumen_dikenal(std::string_view kunci) { return cari_katalog(kunci) != nullptr; }

// An unknown key counts as applicable, since this only narrows by sector; a caller that must
// refuse unknown keys asks dokumen_dikenal.
bool dokumen_berlaku(std::string_view sektor, std::string_view kunci) {
  const Katalog* k = cari_katalog(kunci);
  if (!k || k->bidang == Bidang::semua) return true;
  if (k->bidang == Bidang::bm) return sektor == "bm";
  return sektor == "bm" || sektor == "sda";
}

// Appends just the first row of additions (smkk, volume, sumber, tenaga), without sorting or
// removing repeats. That row fills all four places; a shorter one would append empty keys here.
void dokumen_bawaan(std::vector<std::string>& daftar) {
  for (auto k : TAMBAHAN_VERSI[0].kunci) daftar.emplace_back(k);
}

void urutkan_dokumen(std::vector<std::string>& daftar) {
  std::stable_sort(daftar.begin(), daftar.end(),
                   [](const std::string& a, const std::string& b) { return posisi_katalog(a) < posisi_katalog(b); });
}

json daftar_dokumen_sektor(std::string_view sektor) {
  json d = json::array();
  for (const auto& k : KATALOG)
    if (dokumen_berlaku(sektor, k.kunci)) d.push_back({{"id", k.kunci}, {"nama", k.nama}});
  return d;
}

json normalkan_penanda_tangan(const json& daftar) {
  json hasil = json::array();
  if (!daftar.is_array()) return hasil;
  for (const json& v : daftar) {
    json t = json::object();
    for (auto b : BIDANG_TTD) t[std::string(b)] = teks_atau(ambil_nilai(v, b), "");
    hasil.push_back(std::move(t));
  }
  return hasil;
}

json penanda_tangan_bawaan(std::string_view jenis, const json& perusahaan) {
  auto ttd = [](std::string_view peran, json instansi, json nama, json jabatan) {
    return json{{"instansi", std::move(instansi)}, {"jabatan", std::move(jabatan)}, {"nama", std::move(nama)},
                {"nip", ""}, {"peran", peran}};
  };
  const json nama = ambil_nilai(perusahaan, "nama");
  const json direktur = ambil_nilai(perusahaan, "direktur");
  const json jabatan = ambil_nilai(perusahaan, "jabatan");
  if (jenis == "rab")
    return json::array({ttd("Dibuat oleh", nama, direktur, jabatan), ttd("Disetujui oleh", "Pemilik", "", "")});
  return json::array({ttd("Disusun oleh", nama, direktur, jabatan), ttd("Diperiksa oleh", "", "", ""),
                      ttd("Disetujui oleh", "", "", "Pejabat Pembuat Komitmen")});
}

// Keeps three outcomes apart: a text, an absent key as an empty optional, and a database failure
// as an error. baris() is false for the last two, so ok() has to tell them apart.
Hasil<std::optional<std::string>> baca_meta(const Db& db, std::string_view kunci) {
  Kueri q(db, "SELECT v FROM meta WHERE k = ?1");
  q.ikat(1, kunci);
  if (q.baris()) return std::optional<std::string>(q.teks(0));
  if (!q.ok()) return galat_db(q.galat());
  return std::optional<std::string>();
}

HasilKosong simpan_meta_teks(const Db& db, std::string_view kunci, std::string_view teks) {
  if (auto g = jalankan_sql(db, "INSERT INTO meta(k, v) VALUES (?1, ?2) ON CONFLICT(k) DO UPDATE SET v = excluded.v",
                            kunci, teks))
    return galat_db(*g);
  return berhasil();
}

// The project supplies only its type, its sector and the defaults that follow from them: the
// stored row is read under the single key cetak.atur, which holds no project id.
HasilOperasi baca_atur_cetak(const Db& db, std::string_view proyek_id) {
  std::string jenis_proyek, sektor;
  {
    Kueri q(db, "SELECT jenis, sektor FROM proyek WHERE id = ?1");
    q.ikat(1, proyek_id);
    if (!q.baris()) {
      if (!q.ok()) return galat_db(q.galat());
      return gagal("Proyek tidak ditemukan.");
    }
    jenis_proyek = q.teks(0);
    sektor = q.teks(1);
  }
  auto pt = perusahaan_baca(db);
  if (!pt) return pt.galat();
  auto teks = baca_meta(db, "cetak.atur");
  if (!teks) return teks.galat();
  json simpan = json::object();
  // Text that does not parse within the depth limit is treated as if nothing were saved, so
  // damaged settings do not block printing.
  if (*teks)
    if (auto v = urai_json_terbatas(**teks, KEDALAMAN_MAKS_SIMPANAN)) simpan = std::move(*v);

  json hasil = json::object();
  const auto& pilihan = pilihan_cetak();
  // Matched to pilihan_cetak by index. A sda project whose type is not pemerintah, for example,
  // starts with rab, teal, pita, klasik, klasik and a4.
  const std::string_view bawaan[] = {jenis_proyek == "pemerintah" ? "ee" : "rab", warna_bawaan(sektor), "pita", "klasik", "klasik", "a4"};
  for (std::size_t i = 0; i < pilihan.size(); ++i) {
    const json& v = ambil_nilai(simpan, pilihan[i].kunci);
    const bool pakai = v.is_string() && sah(pilihan[i], v.get_ref<const std::string&>());
    hasil[std::string(pilihan[i].kunci)] = pakai ? v.get<std::string>() : std::string(bawaan[i]);
  }
  std::vector<std::string> dokumen;
  for (auto& k : baca_daftar_dokumen(simpan))
    if (dokumen_berlaku(sektor, k)) dokumen.push_back(std::move(k));
  hasil["dokumen"] = dokumen;
  hasil["dokumen_v"] = VERSI_DOKUMEN_CETAK;
  const json& ttd = ambil_nilai(simpan, "ttd");
  // An empty stored array is kept as it is; a missing or non-array value brings in the defaults
  // for the jenis settled above.
  hasil["ttd"] = ttd.is_array() ? ttd : penanda_tangan_bawaan(hasil["jenis"].get<std::string>(), *pt);
  for (auto k : TEKS_BEBAS) {
    const std::string bawaan_teks = k == "kota" ? teks_atau(ambil_nilai(*pt, "kota"), "") : std::string();
    hasil[std::string(k)] = teks_atau(ambil_nilai(simpan, k), bawaan_teks);
  }
  return hasil;
}

HasilOperasi cetak_atur(const Db& db, const json& args) {
  auto id = wajib_teks(args, "proyek_id", "Proyek");
  if (!id) return id.galat();
  auto atur = baca_atur_cetak(db, *id);
  if (!atur) return atur.galat();
  json& a = *atur;
  auto jenis_baru = ambil_teks(args, "jenis");
  // Taken before the loop below overwrites a["jenis"]; afterwards the old value is gone.
  const bool jenis_berubah = jenis_baru && *jenis_baru != a["jenis"].get<std::string>();
  for (const auto& p : pilihan_cetak()) {
    auto v = ambil_teks(args, p.kunci);
    if (!v) continue;
    if (!sah(p, *v)) return gagal("Pilihan " + std::string(p.kunci) + " tidak dikenal.");
    a[std::string(p.kunci)] = *v;
  }
  const bool ada_ttd = args.is_object() && args.contains("ttd");
  // Default signatories depend on the type, so a switch replaces the current ones, edited or not,
  // unless the same call submits its own. Going from ee to rab leaves two signatories instead of
  // the default three.
  if (jenis_berubah && !ada_ttd) {
    auto pt = perusahaan_baca(db);
    if (!pt) return pt.galat();
    a["ttd"] = penanda_tangan_bawaan(*jenis_baru, *pt);
  }
  if (args.is_object() && args.contains("dokumen")) {
    const json& dok = args["dokumen"];
    if (!dok.is_array()) return gagal("Daftar dokumen tidak valid.");
    json daftar = json::array();
    for (const json& v : dok) {
      // Entries that are not text are skipped, but an unknown key refuses the whole call. The
      // sector is not tested here: a document that does not apply is stored and then filtered out
      // by baca_atur_cetak.
      if (!v.is_string()) continue;
      if (!dokumen_dikenal(v.get_ref<const std::string&>()))
        return gagal("Dokumen " + v.get<std::string>() + " tidak dikenal.");
      daftar.push_back(v);
    }
    a["dokumen"] = std::move(daftar);
  }
  a["dokumen_v"] = VERSI_DOKUMEN_CETAK;
  if (ada_ttd) {
    const json& ttd = args["ttd"];
    if (!ttd.is_array()) return gagal("Penanda tangan tidak valid.");
    if (ttd.size() > TTD_MAKS) return gagal("Paling banyak 4 penanda tangan.");
    a["ttd"] = normalkan_penanda_tangan(ttd);
  }
  for (auto k : TEKS_BEBAS)
    if (auto v = ambil_teks(args, k)) a[std::string(k)] = potong_spasi(*v);
  // Every refusal of an argument comes before this write, so a rejected call leaves the stored
  // settings as they were.
  if (auto h = simpan_meta_teks(db, "cetak.atur", json_ringkas(a)); !h) return h.galat();
  if (auto g = tandai_diubah(db, *id)) return galat_db(*g);
  return a;
}

// Stores one picture as the full data text, prefix included, or removes it when no data remains
// after trimming. The project id serves to mark the project as changed and is not part of the key.
HasilOperasi cetak_gambar(const Db& db, const json& args) {
  auto id = wajib_teks(args, "proyek_id", "Proyek");
  if (!id) return id.galat();
  auto jenis = wajib_teks(args, "jenis", "Jenis gambar");
  if (!jenis) return jenis.galat();
  if (std::find(SLOT_GAMBAR.begin(), SLOT_GAMBAR.end(), *jenis) == SLOT_GAMBAR.end())
    return gagal("Jenis gambar: foto, logo, atau instansi.");
  const std::string data = potong_spasi(ambil_teks(args, "data").value_or(""));
  const std::string kunci = "cetak." + *jenis;
  if (data.empty()) {
    if (auto g = jalankan_sql(db, "DELETE FROM meta WHERE k = ?1", kunci)) return galat_db(*g);
  } else {
    const JenisGambar* cocok = nullptr;
    for (const auto& j : JENIS_GAMBAR)
      if (data.starts_with(j.awalan)) cocok = &j;
    if (!cocok) return gagal("Gambar harus JPG, PNG, atau WebP.");
    // Checked before decoding, so an oversized text is never expanded in memory.
    if (data.size() > PANJANG_GAMBAR_MAKS) return gagal("Gambar terlalu besar (paling besar 4 MB). Perkecil dulu ukurannya.");
    // The text is later drawn by the document as a picture source: a body that
    // does not decode, or is not a picture of the named type, is refused here.
    auto isi = base64_urai(std::string_view(data).substr(cocok->awalan.size()));
    // RIFF is a container shared with other formats, so a WebP body must also carry WEBP at bytes
    // 8 to 11. The size test comes first because compare throws when its start lies past the end
    // of the text.
    if (!isi || !isi->starts_with(cocok->tanda) || (cocok->tanda == "RIFF" && (isi->size() < 12 || isi->compare(8, 4, "WEBP") != 0)))
      return gagal("Gambar harus JPG, PNG, atau WebP.");
    if (auto h = simpan_meta_teks(db, kunci, data); !h) return h.galat();
  }
  if (auto g = tandai_diubah(db, *id)) return galat_db(*g);
  return jawab_ok();
}

namespace {
DAFTARKAN_OPERASI("cetak.atur", cetak_atur);
DAFTARKAN_OPERASI("cetak.gambar", cetak_gambar);
}  // namespace

}  // namespace inti
