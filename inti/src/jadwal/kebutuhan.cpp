#include "jadwal/kebutuhan.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "berkas/proyek_op.h"
#include "bm/alat.h"
#include "dasar/sekali.h"
#include "dasar/urut_kode.h"
#include "jadwal/komponen_item.h"
#include "jadwal/pengaturan.h"
#include "sesi/operasi.h"

namespace inti {

namespace {

struct BarisKebutuhan {
  std::string kode, nama, satuan, jenis;
  double harga = 0;
  double jumlah = 0;
  // The names the schedule shows for this code: the replacement names of its
  // components, or the price list's name where a component has none.
  std::vector<std::string> nama_tampil;
};

bool satuan_jam(const std::string& satuan) {
  const std::string s = potong_spasi(satuan);
  return s.size() == 3 && (s[0] == 'j' || s[0] == 'J') && (s[1] == 'a' || s[1] == 'A') && (s[2] == 'm' || s[2] == 'M');
}

Hasil<std::vector<BarisKebutuhan>> baca_komponen_kebutuhan(const Db& db, const std::string& pid,
                                                           const std::optional<std::string>& bagian) {
  auto komponen_h = komponen_proyek(db, pid);
  if (!komponen_h) return komponen_h.galat();
  const KomponenProyek& komponen = **komponen_h;
  constexpr size_t BELUM = static_cast<size_t>(-1);
  std::vector<size_t> letak(komponen.harga.size(), BELUM);  // requirement row of each price row
  std::vector<BarisKebutuhan> baris;
  for (const ItemBerharga& item : komponen.item) {
    if (bagian && item.bagian_id != *bagian) continue;
    for (const KomponenAnalisa& k : *item.komponen) {
      const HargaKomponen& h = komponen.harga[k.harga];
      if (letak[k.harga] == BELUM) {
        letak[k.harga] = baris.size();
        baris.push_back({h.kode, h.nama, h.satuan, h.jenis, h.harga, 0, {}});
      }
      BarisKebutuhan& b = baris[letak[k.harga]];
      b.jumlah += item.volume * k.koef;
      const std::string& tampil = nama_tampil(k, h);
      if (std::find(b.nama_tampil.begin(), b.nama_tampil.end(), tampil) == b.nama_tampil.end())
        b.nama_tampil.push_back(tampil);
    }
  }
  std::stable_sort(baris.begin(), baris.end(), [](const BarisKebutuhan& a, const BarisKebutuhan& b) {
    return a.jenis != b.jenis ? a.jenis < b.jenis : kode_sebelum(a.kode, b.kode);
  });
  return baris;
}

struct BiayaBebas {
  json daftar = json::array();
  double nilai = 0;
};

Hasil<BiayaBebas> baca_biaya_bebas(const Db& db, const std::string& pid, const std::optional<std::string>& bagian) {
  std::string sql =
      "SELECT coalesce(jenis_biaya, 'lain'), sum(volume * hs_manual), count(*) FROM item "
      "WHERE proyek_id = ?1 AND hs_manual IS NOT NULL";
  if (bagian) sql += " AND bagian_id = ?2";
  sql += " GROUP BY 1 ORDER BY 1";
  Kueri q(db, sql);
  q.ikat(1, pid);
  if (bagian) q.ikat(2, *bagian);
  BiayaBebas bebas;
  while (q.baris()) {
    const double nilai = q.angka(1);
    bebas.nilai += nilai;
    bebas.daftar.push_back({{"jenis_biaya", q.teks(0)}, {"nilai", angka_json(nilai)}, {"item", q.bulat(2)}});
  }
  if (!q.ok()) return galat_db(q.galat());
  return bebas;
}

// The most units of the code's equipment on one day, over the names the schedule knows it by.
std::optional<int64_t> unit_puncak(const BarisKebutuhan& b, const bm::PuncakAlat& puncak) {
  std::optional<int64_t> terbesar;
  for (const std::string& n : b.nama_tampil)
    if (auto it = puncak.find(n); it != puncak.end()) terbesar = std::max(terbesar.value_or(it->second), it->second);
  return terbesar;
}

HasilOperasi susun_kebutuhan(const Db& db, const json& args) {
  auto pid = wajib_teks(args, "proyek_id", "Proyek");
  if (!pid) return pid.galat();
  auto kepala = muat_proyek(db, *pid);
  if (!kepala) return kepala.galat();
  std::optional<std::string> bagian = ambil_teks(args, "bagian_id");
  if (bagian && bagian->empty()) bagian.reset();
  // The components are read once for the requirements and for the schedule
  // the peaks come from.
  BacaanSekali sekali(db);

  auto baris = baca_komponen_kebutuhan(db, *pid, bagian);
  if (!baris) return baris.galat();
  auto bebas = baca_biaya_bebas(db, *pid, bagian);
  if (!bebas) return bebas.galat();
  // Peaks always come from the whole project's schedule, whatever section is
  // asked for; only equipment in hours shows one, so without such a row the
  // schedule is not computed at all.
  Hasil<bm::PuncakAlat> puncak = bm::PuncakAlat{};
  if (std::any_of(baris->begin(), baris->end(), [](const BarisKebutuhan& b) { return b.jenis == "C" && satuan_jam(b.satuan); }))
    puncak = bm::hitung_puncak_alat_harian(db, *pid);
  if (!puncak) return puncak.galat();

  double upah = 0, bahan = 0, alat = 0;
  json komponen = json::array();
  for (const BarisKebutuhan& b : *baris) {
    const double nilai = b.jumlah * b.harga;
    (b.jenis == "A" ? upah : b.jenis == "C" ? alat : bahan) += nilai;
    json k = {{"kode", b.kode},
              {"nama", b.nama},
              {"satuan", b.satuan},
              {"jenis", b.jenis},
              {"harga", angka_json(b.harga)},
              {"jumlah", angka_json(b.jumlah)},
              {"nilai", angka_json(nilai)}};
    if (b.jenis == "C" && satuan_jam(b.satuan)) {
      k["hari_unit"] = angka_json(b.jumlah / JAM_PER_HARI);
      if (auto u = unit_puncak(b, *puncak)) k["unit_puncak"] = *u;
    }
    komponen.push_back(std::move(k));
  }
  const double nilai_bebas = bebas->nilai;
  const double dasar = upah + bahan + alat;
  const double oh_persen = kepala->oh;
  return json{{"komponen", std::move(komponen)},
              {"upah", angka_json(upah)},
              {"bahan", angka_json(bahan)},
              {"alat", angka_json(alat)},
              {"dasar", angka_json(dasar)},
              {"oh_persen", angka_json(oh_persen)},
              {"oh", angka_json(oh_persen * dasar / 100)},
              {"bebas", std::move(bebas->daftar)},
              {"nilai_bebas", angka_json(nilai_bebas)},
              {"jumlah", angka_json(nilai_bebas + dasar * (1 + oh_persen / 100))},
              {"rhs", angka_json(kepala->rhs)}};
}

}  // namespace

HasilOperasi hitung_kebutuhan(const Db& db, const json& args) {
  const std::optional<std::string> pid = ambil_teks(args, "proyek_id");
  const std::optional<std::string> bagian = ambil_teks(args, "bagian_id");
  if (!pid || (bagian && !bagian->empty())) return susun_kebutuhan(db, args);
  return sekali_per_bacaan(db, &SimpananBacaan::kebutuhan, *pid, [&] { return susun_kebutuhan(db, args); });
}

DAFTARKAN_OPERASI("kebutuhan", hitung_kebutuhan);

}  // namespace inti
