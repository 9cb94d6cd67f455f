#include "jadwal/komponen_item.h"

#include "dasar/sekali.h"

namespace inti {

namespace {

const std::vector<KomponenAnalisa>& tanpa_komponen() {
  static const std::vector<KomponenAnalisa> kosong;
  return kosong;
}

Hasil<std::unordered_map<std::string, uint32_t>> baca_harga(const Db& db, std::string_view pid,
                                                             std::vector<HargaKomponen>& harga) {
  Kueri q(db, "SELECT kode, nama, satuan, jenis, harga FROM harga WHERE proyek_id = ?1");
  q.ikat(1, pid);
  std::unordered_map<std::string, uint32_t> letak;
  while (q.baris()) {
    HargaKomponen h{q.teks(0), q.teks(1), q.teks(2), q.teks(3), q.angka(4)};
    letak.emplace(h.kode, static_cast<uint32_t>(harga.size()));
    harga.push_back(std::move(h));
  }
  if (!q.ok()) return galat_db(q.galat());
  return letak;
}

Hasil<KomponenProyek> baca_komponen_proyek(const Db& db, std::string_view pid) {
  KomponenProyek r;
  auto letak = baca_harga(db, pid, r.harga);
  if (!letak) return letak.galat();
  {
    Kueri q(db, "SELECT ahsp_kode, kode, koef, nama_alt FROM ahsp_komp WHERE proyek_id = ?1 ORDER BY ahsp_kode, urut");
    q.ikat(1, pid);
    std::vector<KomponenAnalisa>* daftar = nullptr;
    std::string kode_analisa;
    while (q.baris()) {
      std::string kode = q.teks(0);
      if (!daftar || kode != kode_analisa) {
        daftar = &r.analisa[kode];
        kode_analisa = std::move(kode);
      }
      // Like the join it stands for: a component without a price row drops out.
      auto h = letak->find(q.teks(1));
      if (h == letak->end()) continue;
      daftar->push_back({h->second, q.angka(2), q.teks_opt(3)});
    }
    if (!q.ok()) return galat_db(q.galat());
  }
  Kueri q(db,
          "SELECT i.id, i.bagian_id, i.ahsp_kode, i.volume FROM item i JOIN bagian b ON b.id = i.bagian_id\n"
          "WHERE i.proyek_id = ?1 AND i.hs_manual IS NULL AND i.ahsp_kode IS NOT NULL ORDER BY b.urut, i.urut");
  q.ikat(1, pid);
  while (q.baris()) {
    auto a = r.analisa.find(q.teks(2));
    r.item.push_back({q.teks(0), q.teks(1), q.angka(3), a == r.analisa.end() ? &tanpa_komponen() : &a->second});
  }
  if (!q.ok()) return galat_db(q.galat());
  return r;
}

}  // namespace

Hasil<std::shared_ptr<const KomponenProyek>> komponen_proyek(const Db& db, std::string_view pid) {
  return sekali_bersama(db, &SimpananBacaan::komponen, pid, [&] { return baca_komponen_proyek(db, pid); });
}

}  // namespace inti
