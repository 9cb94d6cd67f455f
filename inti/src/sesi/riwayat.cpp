#include "sesi/riwayat.h"

#include <new>

#include "sesi/operasi.h"
#include "pustaka/pustaka_pengguna.h"

namespace inti {

namespace {

// An edit of the user library skips the snapshot only while the library file
// is attached; without it the edit lands in the project database and must be
// undoable like any other write.
bool tanpa_cuplikan(const InfoOperasi* info, const Db& koneksi) {
  if (!info) return false;
  if (info->sifat == SifatOperasi::baca) return true;
  return info->sifat == SifatOperasi::pustaka_pengguna && !awalan_pengguna(koneksi).empty();
}

HasilOperasi tukar_riwayat(Sesi& sesi, bool urung) {
  if (!sesi.proyek) return gagal(std::string(PESAN_BELUM_ADA_PROYEK));
  auto& sumber = urung ? sesi.urungan : sesi.ulangan;
  auto& tujuan = urung ? sesi.ulangan : sesi.urungan;
  if (sumber.empty()) return gagal(urung ? "Tidak ada yang bisa diurungkan." : "Tidak ada yang bisa diulangi.");
  // The snapshot comes first: when it fails the entry stays in its list.
  auto kini = ambil_cuplikan(sesi.proyek->koneksi);
  if (!kini) return kini.galat();
  EntriRiwayat entri = std::move(sumber.back());
  sumber.pop_back();
  sesi.proyek->koneksi = std::move(entri.db);
  tujuan.push_back(EntriRiwayat{entri.label, std::move(*kini)});
  sesi.kotor = true;
  if (auto p = pasang_pustaka_pengguna(sesi); !p) return p.galat();
  return json{{"label", entri.label}, {"ok", true}};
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

  Db& koneksi = sesi.proyek->koneksi;
  if (tanpa_cuplikan(info, koneksi)) return jalankan_operasi(koneksi, nama, a);

  auto cuplikan = ambil_cuplikan(koneksi);
  if (!cuplikan) return cuplikan.galat();
  auto kembalikan = [&] {
    koneksi = std::move(*cuplikan);
    pasang_pustaka_pengguna(sesi);  // a failure here is not the user's concern: the write already failed
  };
  HasilOperasi hasil = [&] {
    try {
      return jalankan_operasi(koneksi, nama, a);
    } catch (const std::bad_alloc&) {
      // The write may have stopped half-way; the session goes on from the snapshot.
      kembalikan();
      throw;
    }
  }();
  if (!hasil) {
    kembalikan();
    return hasil;
  }
  sesi.urungan.push_back(EntriRiwayat{std::string(label_urung(nama)), std::move(*cuplikan)});
  if (sesi.urungan.size() > BATAS_URUNGAN) sesi.urungan.erase(sesi.urungan.begin());
  sesi.ulangan.clear();
  sesi.kotor = true;
  return hasil;
}

HasilOperasi urungkan(Sesi& sesi, const json&) { return tukar_riwayat(sesi, true); }
HasilOperasi ulangi(Sesi& sesi, const json&) { return tukar_riwayat(sesi, false); }

}  // namespace inti
