#include "sesi/riwayat.h"

#include <algorithm>
#include <new>
#include <utility>
#include <vector>

#include "berkas/berkas.h"
#include "sesi/operasi.h"
#include "pustaka/pustaka_pengguna.h"
#include "rab/analisa.h"

namespace inti {

namespace {

// Distinct from the operations' own "tx", which nests inside it.
constexpr const char* MULAI_TULIS = "SAVEPOINT riwayat";
constexpr const char* SELESAI_TULIS = "RELEASE riwayat";
constexpr const char* BATAL_TULIS = "ROLLBACK TO riwayat; RELEASE riwayat";

// An edit of the user library skips the history only while the library file
// is attached; without it the edit lands in the project database and must be
// undoable like any other write.
bool tanpa_riwayat(const InfoOperasi* info, const Db& koneksi) {
  if (!info) return false;
  if (info->sifat == SifatOperasi::baca) return true;
  return info->sifat == SifatOperasi::pustaka_pengguna && !awalan_pengguna(koneksi).empty();
}

std::string kutip_nama(std::string_view nama) {
  std::string hasil = "\"";
  for (char c : nama) {
    if (c == '"') hasil += '"';
    hasil += c;
  }
  return hasil + '"';
}

// The key columns a row could leave NULL, as the look for such a row in
// each; none when a table has no primary key at all (`lengkap` false).
struct KunciSkema {
  bool lengkap = false;
  std::vector<std::string> periksa;
};

KunciSkema baca_kunci_skema(const Db& koneksi) {
  KunciSkema hasil;
  Kueri kunci(koneksi,
              "SELECT m.name, k.name, k.\"notnull\" FROM sqlite_schema AS m "
              "LEFT JOIN pragma_table_info(m.name) AS k ON k.pk > 0 "
              "WHERE m.type = 'table' AND m.name NOT LIKE 'sqlite\\_%' ESCAPE '\\'");
  while (kunci.baris()) {
    if (kunci.null(1)) return hasil;
    // A key column declared NOT NULL needs no look (nor the scan of a
    // column that leads no index).
    if (kunci.bulat(2) != 0) continue;
    hasil.periksa.push_back("SELECT 1 FROM " + kutip_nama(kunci.teks_lihat(0)) + " WHERE " +
                            kutip_nama(kunci.teks_lihat(1)) + " IS NULL LIMIT 1");
  }
  hasil.lengkap = kunci.ok();
  return hasil;
}

// Reading the key columns prepares a statement per table, most of a small
// write's cost; they are kept for the schema text they were read from.
struct KunciTersimpan {
  std::string skema;
  KunciSkema kunci;
};

// Whether the session extension would see every change a write can make:
// each table of "main" has a primary key and no row holds NULL in it (a
// file from outside may; our own writes never do). Otherwise the write keeps
// a whole copy.
bool semua_baris_terekam(const Db& koneksi) {
  if (!ada_rekaman_perubahan() || !sqlite3_get_autocommit(koneksi.h())) return false;
  thread_local KunciTersimpan tersimpan;
  std::string skema;
  {
    Kueri q(koneksi, "SELECT sql FROM sqlite_schema WHERE type = 'table' ORDER BY name");
    while (q.baris()) (skema += q.teks_lihat(0)) += '\n';
    if (!q.ok()) return false;
  }
  if (skema != tersimpan.skema) tersimpan = KunciTersimpan{std::move(skema), baca_kunci_skema(koneksi)};
  if (!tersimpan.kunci.lengkap) return false;
  for (const std::string& sql : tersimpan.kunci.periksa) {
    Kueri q(koneksi, sql);
    if (q.baris() || !q.ok()) return false;
  }
  return true;
}

void catat_entri(Sesi& sesi, std::string_view nama, EntriRiwayat entri) {
  entri.label = std::string(label_urung(nama));
  sesi.urungan.push_back(std::move(entri));
  if (sesi.urungan.size() > BATAS_URUNGAN) sesi.urungan.erase(sesi.urungan.begin());
  // The oldest steps go first, so the steps kept still undo in order.
  auto salinan = [&] {
    return std::count_if(sesi.urungan.begin(), sesi.urungan.end(), [](const EntriRiwayat& e) { return bool(e.salinan); });
  };
  while (static_cast<std::size_t>(salinan()) > BATAS_URUNGAN_SALINAN) sesi.urungan.erase(sesi.urungan.begin());
  sesi.ulangan.clear();
  sesi.kotor = true;
}

// Runs a write; when it fails `batal` puts the data back, also before a
// failed allocation (which may stop the write half-way) goes on up. A write
// that leaves an amount the file could not be opened with again is refused
// by the same check opening applies.
template <class Batal>
HasilOperasi jalankan_tulis(Sesi& sesi, const Db& koneksi, std::string_view nama, const json& args, Batal batal) {
  try {
    HasilOperasi hasil = jalankan_operasi(koneksi, nama, args);
    if (!hasil) {
      batal();
      return hasil;
    }
    // Any write may take the last item off an analysis kept from an earlier
    // library (removed, moved, its section gone): the label follows at once.
    if (auto h = rapikan_analisa_lama(koneksi, sesi.proyek->proyek_id); !h) {
      batal();
      return h.galat();
    }
    auto cacat = cari_nilai_cacat(koneksi);
    if (!cacat) {
      batal();
      return cacat.galat();
    }
    if (auto pesan = nilai_cacat_baru(*cacat, sesi.proyek->nilai_cacat)) {
      batal();
      return gagal(*pesan);
    }
    sesi.proyek->nilai_cacat = std::move(*cacat);
    return hasil;
  } catch (const std::bad_alloc&) {
    batal();
    throw;
  }
}

// The write inside a savepoint with its changes recorded: kept as a
// changeset on success, rolled back on failure. A write to the library runs
// inside the library's write transaction (`ke_pustaka`), committed last.
HasilOperasi tulis_terekam(Sesi& sesi, std::string_view nama, const json& args, bool ke_pustaka) {
  const Db& koneksi = sesi.proyek->koneksi;
  if (ke_pustaka)
    if (auto h = mulai_tulis_pustaka(sesi); !h) return h.galat();
  // The user library attached as `pengguna` is not recorded, but a failed
  // write is rolled back there too. The transaction is this write's own, so
  // when the savepoint cannot be let go (a file another program reads) the
  // whole transaction goes: a connection left inside it would keep the
  // library locked and hold every later write uncommitted.
  auto batal = [&] {
    sqlite3_exec(koneksi.h(), BATAL_TULIS, nullptr, nullptr, nullptr);
    batal_tulis_pustaka(koneksi);
  };
  if (auto g = jalankan_sql(koneksi, MULAI_TULIS)) {
    batal();
    return galat_db(*g);
  }
  RekamanPerubahan rekaman;
  if (auto g = rekaman.mulai(koneksi.h())) {
    batal();
    return galat_db(*g);
  }
  HasilOperasi hasil = jalankan_tulis(sesi, koneksi, nama, args, batal);
  if (!hasil) return hasil;
  EntriRiwayat entri;
  if (auto g = rekaman.ambil(entri.perubahan)) {
    batal();
    return galat_db(*g);
  }
  if (auto g = jalankan_sql(koneksi, SELESAI_TULIS)) {
    batal();
    return ke_pustaka && galat_terkunci(*g) ? gagal(std::string(PESAN_TULIS_PUSTAKA_SIBUK)) : galat_db(*g);
  }
  if (ke_pustaka)
    if (auto h = selesai_tulis_pustaka(koneksi); !h) return h.galat();
  catat_entri(sesi, nama, std::move(entri));
  return hasil;
}

// The write with a whole copy of the database taken before it: kept on
// success, put back in place of the working database on failure. A write to
// the library (`ke_pustaka`) runs in the library's write transaction, begun
// after the copy (a database being written cannot be copied); its rollback
// already brings both back, and the library stays attached.
HasilOperasi tulis_dengan_salinan(Sesi& sesi, std::string_view nama, const json& args, bool ke_pustaka) {
  Db& koneksi = sesi.proyek->koneksi;
  auto cuplikan = ambil_cuplikan(koneksi);
  if (!cuplikan) return cuplikan.galat();
  if (ke_pustaka)
    if (auto h = mulai_tulis_pustaka(sesi); !h) return h.galat();
  auto kembalikan = [&] {
    batal_tulis_pustaka(koneksi);
    if (ke_pustaka && sqlite3_get_autocommit(koneksi.h())) return;
    koneksi = std::move(*cuplikan);
    // Not waited for, and a failure is not the user's concern here: the
    // write already failed; the status says the library is off.
    pasang_pustaka_pengguna(sesi, std::chrono::milliseconds(0));
  };
  HasilOperasi hasil = jalankan_tulis(sesi, koneksi, nama, args, kembalikan);
  if (!hasil) return hasil;
  if (ke_pustaka)
    if (auto h = selesai_tulis_pustaka(koneksi); !h) return h.galat();
  catat_entri(sesi, nama, EntriRiwayat{{}, {}, std::move(*cuplikan)});
  return hasil;
}

// An edit of the library outside the history, in the library's write transaction.
HasilOperasi tulis_pustaka_saja(Sesi& sesi, std::string_view nama, const json& args) {
  const Db& koneksi = sesi.proyek->koneksi;
  if (auto h = mulai_tulis_pustaka(sesi); !h) return h.galat();
  HasilOperasi hasil = jalankan_operasi(koneksi, nama, args);
  if (!hasil) {
    batal_tulis_pustaka(koneksi);
    return hasil;
  }
  if (auto h = selesai_tulis_pustaka(koneksi); !h) return h.galat();
  return hasil;
}

// Undo and redo of an entry that holds a whole copy: the copy becomes the
// working database, and the entry moved to the other list holds a copy of
// the state it replaced.
HasilOperasi tukar_salinan(Sesi& sesi, std::vector<EntriRiwayat>& sumber, std::vector<EntriRiwayat>& tujuan) {
  // The copy comes first: when it fails the entry stays in its list.
  auto kini = ambil_cuplikan(sesi.proyek->koneksi);
  if (!kini) return kini.galat();
  EntriRiwayat entri = std::move(sumber.back());
  sumber.pop_back();
  sesi.proyek->koneksi = std::move(entri.salinan);
  tujuan.push_back(EntriRiwayat{entri.label, {}, std::move(*kini)});
  sesi.kotor = true;
  // The undo is done whatever becomes of the library: one held elsewhere
  // stays off (the status says so) until a later command attaches it.
  pasang_pustaka_pengguna(sesi, std::chrono::milliseconds(0));
  return json{{"label", entri.label}, {"ok", true}};
}

HasilOperasi tukar_riwayat(Sesi& sesi, bool urung) {
  if (!sesi.proyek) return gagal(std::string(PESAN_BELUM_ADA_PROYEK));
  auto& sumber = urung ? sesi.urungan : sesi.ulangan;
  auto& tujuan = urung ? sesi.ulangan : sesi.urungan;
  if (sumber.empty()) return gagal(urung ? "Tidak ada yang bisa diurungkan." : "Tidak ada yang bisa diulangi.");
  if (sumber.back().salinan) return tukar_salinan(sesi, sumber, tujuan);
  // A changeset that no longer fits changes nothing, and its entry stays.
  if (auto g = terapkan_perubahan(sesi.proyek->koneksi.h(), sumber.back().perubahan, urung)) return galat_db(*g);
  tujuan.push_back(std::move(sumber.back()));
  sumber.pop_back();
  sesi.kotor = true;
  return json{{"label", tujuan.back().label}, {"ok", true}};
}

}  // namespace

Hasil<Db> ambil_cuplikan(const Db& koneksi) {
  Db salinan;
  if (auto g = buka_memori(salinan)) return galat_db(*g);
  if (auto g = salin_db(koneksi.h(), salinan.h())) return galat_db(*g);
  if (auto g = salinan.exec("PRAGMA foreign_keys = ON;")) return galat_db(*g);
  return salinan;
}

HasilOperasi jalankan_proyek(Sesi& sesi, std::string_view nama, const json& args) {
  const InfoOperasi* info = cari_operasi(nama);
  if (info && info->sifat == SifatOperasi::ditolak) return gagal(std::string(PESAN_SATU_PROYEK));
  if (!sesi.proyek) return gagal(std::string(PESAN_BELUM_ADA_PROYEK));

  json a = args.is_object() ? args : json::object();
  a[std::string(kunci_id_proyek(nama))] = sesi.proyek->proyek_id;

  if (auto h = siapkan_tulis_pustaka(sesi, nama, a); !h) return h.galat();
  const Db& koneksi = sesi.proyek->koneksi;
  const bool ke_pustaka = menulis_pustaka(nama, a) && !awalan_pengguna(koneksi).empty();
  if (tanpa_riwayat(info, koneksi))
    return ke_pustaka ? tulis_pustaka_saja(sesi, nama, a) : jalankan_operasi(koneksi, nama, a);
  if (semua_baris_terekam(koneksi)) return tulis_terekam(sesi, nama, a, ke_pustaka);
  return tulis_dengan_salinan(sesi, nama, a, ke_pustaka);
}

namespace {
// Undo and redo may bring back a row the file came with; it is named again.
HasilOperasi tukar_lalu_periksa(Sesi& sesi, bool urung) {
  HasilOperasi h = tukar_riwayat(sesi, urung);
  if (h && sesi.proyek)
    if (auto cacat = cari_nilai_cacat(sesi.proyek->koneksi)) sesi.proyek->nilai_cacat = std::move(*cacat);
  return h;
}
}  // namespace

HasilOperasi urungkan(Sesi& sesi, const json&) { return tukar_lalu_periksa(sesi, true); }
HasilOperasi ulangi(Sesi& sesi, const json&) { return tukar_lalu_periksa(sesi, false); }

}  // namespace inti
