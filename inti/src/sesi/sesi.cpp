#include "sesi/sesi.h"

#include <unicode/utf8.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <new>
#include <span>

#include "berkas/berkas.h"
#include "berkas/ekspor.h"
#include "berkas/proyek_op.h"
#include "pustaka/cari_ahsp.h"
#include "pustaka/harga_acuan.h"
#include "pustaka/salin_ahsp.h"
#include "pustaka/lokasi_ikk.h"
#include "sesi/operasi.h"
#include "sesi/perintah_berkas.h"
#include "pustaka/pustaka.h"
#include "pustaka/pustaka_pengguna.h"
#include "pustaka/selaras_pustaka.h"
#include "rab/analisa.h"
#include "revisi/aturan.h"
#include "sesi/riwayat.h"
#include "dasar/skema.h"
#include "sesi/status.h"
#include "sesi/terakhir.h"

namespace inti {

namespace {
constexpr std::string_view ID_APLIKASI = "id.poltevra.rab";
}

Hasil<std::unique_ptr<Keadaan>> buat_keadaan(const Edisi& edisi, std::optional<std::filesystem::path> folder_data,
                                             std::optional<std::string> berkas_awal) {
  // A save past the user's file-size limit would otherwise kill the program
  // with the session; ignored, the write fails with EFBIG like a full disk.
  std::signal(SIGXFSZ, SIG_IGN);
  auto k = std::make_unique<Keadaan>();
  Sesi& s = k->sesi.isi;
  if (auto g = buka_memori(s.memori)) return gagal("memori " + g->pesan);
  if (auto g = siapkan_skema(s.memori)) return gagal("skema " + g->pesan);
  if (folder_data) {
    std::error_code ec;
    std::filesystem::create_directories(*folder_data, ec);  // a failure shows later, where the folder is used
    s.jalur_pustaka = *folder_data / ("pustaka-pengguna-" + edisi.kode + ".sqlite");
  }
  s.folder_data = std::move(folder_data);
  s.edisi = edisi;
  k->berkas_awal.isi = std::move(berkas_awal);
  return k;
}

namespace {

// The confirmation asked before unsaved changes are thrown away: only the
// JSON value true under "paksa" goes ahead.
bool perlu_konfirmasi(const Sesi& sesi, const json& args) {
  if (!sesi.proyek || !sesi.kotor) return false;
  return ambil_bool(args, "paksa") != std::optional<bool>(true);
}

json jawab_konfirmasi() { return json{{"perlu_konfirmasi", true}}; }

HasilOperasi berkas_baru_perintah(Sesi& sesi, const json& args) {
  if (perlu_konfirmasi(sesi, args)) return jawab_konfirmasi();
  auto contoh = ambil_teks(args, "contoh");
  const bool dari_contoh = contoh && !contoh->empty();
  auto proyek = berkas_baru(sesi.edisi, args);
  if (!proyek) return proyek.galat();
  pasang_proyek(sesi, std::move(*proyek), dari_contoh);
  auto status = berkas_status(sesi);
  if (!status) return status;
  // A place without a published index leaves the prices at 0: say so now.
  auto kepala = muat_proyek(sesi.proyek->koneksi, sesi.proyek->proyek_id);
  if (!kepala) return kepala.galat();
  auto pesan = pesan_tanpa_ikk(sesi.proyek->koneksi, *kepala);
  if (!pesan) return pesan.galat();
  if (*pesan) (*status)["peringatan"].push_back(**pesan);
  return status;
}

namespace {

// Records which of the project's library analyses stay as the earlier
// library `lama` gave them (today's library lacks the code or holds another
// version), so their notes, the search and the label can name it; entries of
// analyses no item uses go. Writes the label with the map and gives the
// codes newly recorded, apart by whether today's library still holds them
// (another version, which Ganti AHSP can take) or no longer does.
struct AnalisaDicatat {
  json versi_lain = json::array();
  json hilang = json::array();
};
Hasil<AnalisaDicatat> catat_analisa_lama(const Db& koneksi, const std::string& proyek_id, const Pustaka& pustaka,
                               const std::string& lama) {
  auto peta = baca_analisa_lama(koneksi);
  if (!peta) return peta.galat();
  json baru = json::object();
  AnalisaDicatat dicatat;
  Kueri q(koneksi,
          "SELECT kode FROM ahsp WHERE proyek_id = ?1 AND sumber = 'pupr' AND kode IN (SELECT ahsp_kode FROM item "
          "WHERE proyek_id = ?1) ORDER BY kode COLLATE KODE");
  q.ikat(1, proyek_id);
  while (q.baris()) {
    const std::string kode = q.teks(0);
    if (auto v = versi_analisa_lama(*peta, kode)) {
      baru[kode] = *v;
      continue;
    }
    const AhspPustaka* a = cari_ahsp_pustaka(pustaka, kode);
    auto sama = a ? analisa_sama_pustaka(koneksi, proyek_id, pustaka, *a) : Hasil<bool>(false);
    if (!sama) return sama.galat();
    if (*sama) continue;
    baru[kode] = lama;
    (a ? dicatat.versi_lain : dicatat.hilang).push_back(kode);
  }
  if (!q.ok()) return galat_db(q.galat());
  if (auto g = simpan_analisa_lama(koneksi, proyek_id, pustaka.versi, baru)) return galat_db(*g);
  return dicatat;
}

// A file made with an earlier library keeps its own analyses and prices; it
// is told once which library new analyses now come from, and which of its
// resources moved because the library's code now names another resource.
// The project records the library it was told about, so a saved file does
// not tell again.
Hasil<json> catat_pustaka_berubah(Sesi& sesi) {
  const ProyekTerbuka& p = *sesi.proyek;
  Kueri q(p.koneksi, "SELECT sektor, pustaka FROM proyek WHERE id = ?1");
  q.ikat(1, p.proyek_id);
  if (!q.baris()) {
    if (!q.ok()) return galat_db(q.galat());
    return json(nullptr);
  }
  const std::string sektor = q.teks(0);
  const std::string lama = versi_label(q.teks(1));
  const Pustaka* pustaka = pustaka_sektor(sektor);
  if (!pustaka) return json(nullptr);
  const std::string& baru = pustaka->versi;
  const bool berganti = !lama.empty() && lama != baru;
  return dalam_tx<json>(p.koneksi, [&]() -> Hasil<json> {
    // Run on every opening, not only when the version differs: a file saved
    // before this check existed may still hold a code the library gave away.
    auto selaras = selaraskan_sumber_daya(p.koneksi, p.proyek_id, *pustaka);
    if (!selaras) return selaras.galat();
    // A file saved before the label followed its analyses may still name an
    // earlier library for work no item holds any more.
    if (auto h = rapikan_analisa_lama(p.koneksi, p.proyek_id); !h) return h.galat();
    if (!berganti && selaras->kosong()) return json(nullptr);
    json hasil = selaras_json(*selaras);
    if (berganti) {
      auto d = catat_analisa_lama(p.koneksi, p.proyek_id, *pustaka, lama);
      if (!d) return d.galat();
      hasil["analisa_lama"] = std::move(d->versi_lain);
      // Kept as they are: no Ganti AHSP can take a code the library dropped.
      hasil["analisa_hilang"] = std::move(d->hilang);
    }
    hasil["lama"] = berganti ? lama : baru;
    hasil["baru"] = baru;
    return hasil;
  });
}

}  // namespace

HasilOperasi berkas_buka_perintah(Sesi& sesi, const json& args) {
  if (perlu_konfirmasi(sesi, args)) return jawab_konfirmasi();
  auto jalur = wajib_teks(args, "jalur", "Berkas");
  if (!jalur) return jalur.galat();
  auto proyek = berkas_buka(sesi.edisi, *jalur);
  if (!proyek) return proyek.galat();
  const bool versi3 = std::holds_alternative<AsalVersi3>(proyek->asal);
  pasang_proyek(sesi, std::move(*proyek), false);
  if (versi3) catat_terakhir(sesi, *jalur);
  auto berubah = versi3 ? catat_pustaka_berubah(sesi) : Hasil<json>(json(nullptr));
  if (!berubah) return berubah.galat();
  // A revision made under the earlier rounding: its figures stay as they were
  // and it is compared by its own rule; said once, with how far the total moved.
  auto aturan = versi3 ? beritahu_aturan_hitung(sesi.proyek->koneksi, sesi.proyek->proyek_id)
                       : Hasil<std::optional<std::string>>(std::nullopt);
  if (!aturan) return aturan.galat();
  auto status = berkas_status(sesi);
  if (status && status->is_object() && !berubah->is_null()) (*status)["pustaka_berubah"] = std::move(*berubah);
  if (status && status->is_object() && *aturan) (*status)["aturan_hitung"] = std::move(**aturan);
  return status;
}

HasilOperasi berkas_tutup(Sesi& sesi, const json& args) {
  if (perlu_konfirmasi(sesi, args)) return jawab_konfirmasi();
  sesi.proyek.reset();
  sesi.kotor = false;
  sesi.urungan.clear();
  sesi.ulangan.clear();
  return jawab_ok();
}

HasilOperasi sesi_info(Sesi& sesi, const json&) {
  auto info = jalankan_operasi(sesi.memori, "info", json{{"sektor", sesi.edisi.kode}});
  if (!info) return info;
  json pustaka = nullptr;
  const json& sektor = ambil_nilai(*info, "sektor");
  if (sektor.is_array()) {
    for (const json& s : sektor) {
      const json& id = ambil_nilai(s, "id");
      if (id.is_string() && id.get_ref<const std::string&>() == sesi.edisi.kode) {
        pustaka = ambil_nilai(s, "pustaka");
        break;
      }
    }
  }
  json modul = json::array();
  for (auto m : MODUL_UMUM) modul.push_back(m);
  for (const auto& m : sesi.edisi.fitur) modul.push_back(m);
  const Edisi& e = sesi.edisi;
  return json{{"contoh", contoh_sektor(ambil_nilai(*info, "contoh"), e.kode)},
              {"edisi", {{"ekstensi", e.ekstensi}, {"id", e.kode}, {"modul", modul}, {"nama", e.nama}, {"warna", e.warna}}},
              {"pustaka", pustaka},
              {"versi", VERSI_APLIKASI}};
}

HasilOperasi lokasi_daftar(Sesi& sesi, const json& args) { return jalankan_operasi(sesi.memori, "lokasi.daftar", args); }

HasilOperasi cetak_gambar_berkas(Sesi& sesi, const json& args) {
  auto jalur = wajib_teks(args, "jalur", "Berkas gambar");
  if (!jalur) return jalur.galat();
  auto data = baca_gambar(*jalur);
  if (!data) return data.galat();
  return jalankan_proyek(sesi, "cetak.gambar", json{{"data", *data}, {"jenis", ambil_nilai(args, "jenis")}});
}

using PenanganSesi = HasilOperasi (*)(Sesi&, const json&);

struct PerintahSesi {
  std::string_view nama;
  bool perlu_proyek;
  PenanganSesi penangan;
};

// The names the session serves itself; every other name goes to the write wrapper.
constexpr PerintahSesi PERINTAH_SESI[] = {
    {"berkas.baru", false, berkas_baru_perintah},
    {"berkas.buka", false, berkas_buka_perintah},
    {"berkas.tutup", false, berkas_tutup},
    {"berkas.simpan", true, berkas_simpan_perintah},
    {"berkas.ekspor", true, berkas_ekspor},
    {"berkas.usulan_ekspor", true, berkas_usulan_ekspor},
    {"berkas.status", false, [](Sesi& s, const json&) { return berkas_status(s); }},
    {"berkas.terakhir", false, berkas_terakhir},
    {"berkas.terakhir_hapus", false, berkas_terakhir_hapus},
    {"pustaka.info", true, pustaka_info},
    {"pustaka.ekspor", true, pustaka_ekspor},
    {"pustaka.impor", true, pustaka_impor},
    {"urungkan", true, urungkan},
    {"ulangi", true, ulangi},
    {"sesi.info", false, sesi_info},
    {"lokasi.daftar", false, lokasi_daftar},
    {"cetak.gambar_berkas", false, cetak_gambar_berkas},
};

// The session's own commands that only read.
constexpr std::string_view BACAAN_SESI[] = {"berkas.status", "berkas.terakhir", "sesi.info", "lokasi.daftar"};
// The reads that compute the whole estimate and are asked for together after
// a change: they share one computation while the data stays as it was.
constexpr std::string_view BACAAN_RAB[] = {"berkas.status", "proyek.hitung", "koreksi.daftar", "revisi.banding"};

bool termasuk(std::span<const std::string_view> daftar, std::string_view nama) {
  return std::ranges::find(daftar, nama) != daftar.end();
}

// The reads that look into the user library's tables: the search and view of
// analyses, the component search, the library's own screens.
constexpr std::string_view AWALAN_BACA_PUSTAKA[] = {"ahsp.", "komponen.", "pustaka."};

bool membaca_pustaka(std::string_view nama) {
  return std::ranges::any_of(AWALAN_BACA_PUSTAKA, [&](std::string_view a) { return nama.starts_with(a); });
}

const PerintahSesi* cari_perintah_sesi(std::string_view nama) {
  for (const auto& p : PERINTAH_SESI)
    if (p.nama == nama) return &p;
  return nullptr;
}

// Whether the kept estimate may outlive `nama` (`sesi_p` its session command,
// if it is one). Anything else may write or put another connection in place
// (undo, redo, open, a write rolled back to its snapshot), after which the
// same address may be a different database.
bool hanya_membaca(const PerintahSesi* sesi_p, std::string_view nama) {
  if (sesi_p) return termasuk(BACAAN_SESI, nama);
  const InfoOperasi* info = cari_operasi(nama);
  return info && info->sifat == SifatOperasi::baca;
}

// Runs `jalankan` with the kept estimate at hand when the data is as it was
// when it was kept, and keeps what it computed when the data did not move.
template <class Jalankan>
HasilOperasi dengan_rab_tersimpan(Sesi& sesi, Jalankan jalankan) {
  const Db& db = sesi.proyek->koneksi;
  const std::string& pid = sesi.proyek->proyek_id;
  const std::optional<JejakKoneksi> awal = jejak_koneksi(db);
  if (!awal) return jalankan();
  BacaanSekali sekali(db);
  SimpananBacaan* simpanan = simpanan_bacaan(db);
  if (!simpanan) return jalankan();
  const auto& tersimpan = sesi.rab_tersimpan;
  if (tersimpan && tersimpan->koneksi == db.h() && tersimpan->proyek_id == pid && tersimpan->jejak == *awal) {
    simpanan->rab_rinci.emplace(pid, tersimpan->rinci);
    if (tersimpan->rab) simpanan->rab.emplace(pid, tersimpan->rab);
  }
  HasilOperasi hasil = jalankan();
  auto rinci = simpanan->rab_rinci.find(pid);
  if (rinci != simpanan->rab_rinci.end() && jejak_koneksi(db) == awal) {
    auto rab = simpanan->rab.find(pid);
    sesi.rab_tersimpan =
        RabTersimpan{db.h(), pid, *awal, rinci->second, rab == simpanan->rab.end() ? nullptr : rab->second};
  }
  return hasil;
}

}  // namespace

HasilOperasi jalankan_perintah(Sesi& sesi, std::string_view nama, const json& args) {
  const PerintahSesi* p = cari_perintah_sesi(nama);
  const bool baca = hanya_membaca(p, nama);
  if (!baca) sesi.rab_tersimpan.reset();
  if (p && p->perlu_proyek && !sesi.proyek) return gagal(std::string(PESAN_BELUM_ADA_PROYEK));
  // The library is looked at only where it can hold the command up: a
  // command that reads it or writes anything, and the first one after a
  // write, which may have made the connection drop the attached schemas
  // (a rolled-back savepoint, a restored copy) and so read the library's
  // again. A read after a read that found it attached leaves it alone.
  if (!baca || !sesi.pustaka_terjaga || membaca_pustaka(nama)) {
    const bool terpasang = jaga_pustaka_pengguna(sesi);
    sesi.pustaka_terjaga = baca && terpasang;
  }
  auto jalankan = [&] { return p ? p->penangan(sesi, args) : jalankan_proyek(sesi, nama, args); };
  if (sesi.proyek && termasuk(BACAAN_RAB, nama)) return dengan_rab_tersimpan(sesi, jalankan);
  return jalankan();
}

void pasang_proyek(Sesi& sesi, ProyekTerbuka proyek, bool kotor) {
  sesi.rab_tersimpan.reset();
  sesi.pustaka_terjaga = false;
  sesi.proyek.reset();
  sesi.proyek.emplace(std::move(proyek));
  if (auto h = pasang_pustaka_pengguna(sesi); !h)
    std::fprintf(stderr, "Pustaka pengguna tidak terpasang: %s\n", h.pesan().c_str());
  sesi.kotor = kotor;
  sesi.urungan.clear();
  sesi.ulangan.clear();
}

json contoh_sektor(const json& contoh, std::string_view edisi_id) {
  json hasil = json::array();
  if (!contoh.is_array()) return hasil;
  for (const json& c : contoh) {
    const json& id = ambil_nilai(c, "id");
    std::string_view teks = id.is_string() ? std::string_view(id.get_ref<const std::string&>()) : std::string_view();
    const bool bm = teks.starts_with("bm");
    const bool sda = teks.starts_with("sda");
    const bool milik = edisi_id == "sda" ? sda : edisi_id == "bm" ? bm : !bm && !sda;
    if (milik) hasil.push_back(c);
  }
  return hasil;
}

std::string nama_berkas(std::string_view jalur) {
  std::string_view s = jalur;
  while (s.size() > 1 && s.back() == '/') s.remove_suffix(1);
  std::string_view akhir = s;
  if (auto garis = s.rfind('/'); garis != std::string_view::npos) akhir = s.substr(garis + 1);
  if (akhir.empty() || akhir == "." || akhir == "..") akhir = jalur;
  // Shown as text: invalid UTF-8 sequences become U+FFFD.
  std::string hasil;
  const auto* p = reinterpret_cast<const uint8_t*>(akhir.data());
  const auto n = static_cast<int32_t>(akhir.size());
  for (int32_t i = 0; i < n;) {
    UChar32 c;
    U8_NEXT_OR_FFFD(p, i, n, c);
    char buf[U8_MAX_LENGTH];
    int32_t k = 0;
    U8_APPEND_UNSAFE(reinterpret_cast<uint8_t*>(buf), k, c);
    hasil.append(buf, static_cast<std::size_t>(k));
  }
  return hasil;
}

HasilOperasi jalankan_terkunci(Keadaan& k, std::string_view nama, const json& args) {
  std::lock_guard<std::mutex> g(k.sesi.kunci);
  if (k.sesi.rusak) return gagal(std::string(PESAN_STATUS_RUSAK));
  try {
    return jalankan_perintah(k.sesi.isi, nama, args.is_null() ? json::object() : args);
  } catch (const std::bad_alloc&) {
    return gagal(std::string(PESAN_MEMORI_HABIS));
  } catch (...) {
    k.sesi.rusak = true;
    return gagal(std::string(PESAN_STATUS_RUSAK));
  }
}

HasilOperasi ambil_berkas_awal(Keadaan& k) {
  std::lock_guard<std::mutex> g(k.berkas_awal.kunci);
  if (k.berkas_awal.rusak) return gagal("Status aplikasi rusak.");
  auto jalur = std::exchange(k.berkas_awal.isi, std::nullopt);
  return jalur ? json(*jalur) : json(nullptr);
}

bool ada_perubahan_belum_disimpan(Keadaan& k) {
  std::lock_guard<std::mutex> g(k.sesi.kunci);
  if (k.sesi.rusak) return false;
  return k.sesi.isi.proyek.has_value() && k.sesi.isi.kotor;
}

std::optional<std::string> berkas_dari_argumen(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    if (a.empty() || a[0] == '-') continue;
    std::error_code ec;
    if (std::filesystem::is_regular_file(std::filesystem::path(a), ec)) return std::string(a);
  }
  return std::nullopt;
}

std::optional<std::filesystem::path> folder_data_bawaan() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  std::filesystem::path dasar;
  if (xdg && *xdg) {
    dasar = xdg;
  } else {
    const char* home = std::getenv("HOME");
    if (!home || !*home) return std::nullopt;
    dasar = std::filesystem::path(home) / ".local" / "share";
  }
  return dasar / ID_APLIKASI;
}

}  // namespace inti
