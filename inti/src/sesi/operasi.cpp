#include "sesi/operasi.h"

#include "dasar/angka_argumen.h"

#include <algorithm>
#include <map>

namespace inti {

namespace {

constexpr auto tulis = SifatOperasi::tulis;
constexpr auto baca = SifatOperasi::baca;
constexpr auto pustaka_pengguna = SifatOperasi::pustaka_pengguna;
constexpr auto ditolak = SifatOperasi::ditolak;

// Sorted by name (byte order) so that lookups can bisect.
constexpr InfoOperasi TABEL[] = {
    {"ahsp.cari", baca, {}},
    {"ahsp.lihat", baca, {}},
    {"ahsp.rinci", baca, {}},
    {"analisa.ambil", tulis, "Ambil analisa"},
    {"analisa.buat", tulis, "Buat analisa"},
    {"analisa.daftar", baca, {}},
    {"analisa.hapus", tulis, "Hapus analisa"},
    {"analisa.ke_pustaka", tulis, "Simpan analisa ke pustaka"},
    {"analisa.ubah", tulis, "Ubah analisa"},
    {"bagian.hapus", tulis, "Hapus bagian"},
    {"bagian.pindah", tulis, "Pindah bagian"},
    {"bagian.tambah", tulis, "Tambah bagian"},
    {"bagian.ubah", tulis, "Ganti nama bagian"},
    {"bahanlokasi.daftar", baca, {}},
    {"bahanlokasi.hapus", tulis, "Hapus analisa harga bahan di lokasi"},
    {"bahanlokasi.hitung", baca, {}},
    {"bahanlokasi.terapkan", tulis, "Terapkan harga bahan di lokasi"},
    {"belanja", baca, {}},
    {"belanja.atur", tulis, "Ubah pengaturan belanja"},
    {"belanja.baris", tulis, "Ubah satuan beli"},
    {"cetak.atur", tulis, "Ubah pengaturan cetak"},
    {"cetak.data", baca, {}},
    {"cetak.gambar", tulis, "Ganti gambar sampul/logo"},
    {"ekspor.excel", baca, {}},
    {"harga.daftar", baca, {}},
    {"harga.impor_baca", baca, {}},
    {"harga.impor_periksa", baca, {}},
    {"harga.impor_terapkan", tulis, "Impor harga SSH/HSPK"},
    {"harga.otomatis", tulis, "Isi harga otomatis"},
    {"harga.rincian", baca, {}},
    {"harga.rincian_simpan", tulis, "Ubah rincian harga"},
    {"harga.sumber", baca, {}},
    {"harga.sumber_semua", baca, {}},
    {"harga.sumber_simpan", tulis, "Ubah sumber harga"},
    {"harga.ubah", tulis, "Ubah harga dasar"},
    {"ifc.ahsp", baca, {}},
    {"ifc.atur", tulis, "Ubah pemetaan model IFC"},
    {"ifc.baca", baca, {}},
    {"ifc.berkas", baca, {}},
    {"ifc.hapus", tulis, "Hapus model IFC"},
    {"ifc.kirim", tulis, "Kirim model IFC ke RAB"},
    {"ifc.simpan", tulis, "Impor model IFC"},
    {"ifc.zip", baca, {}},
    {"impor.poltevra", ditolak, {}},
    {"info", baca, {}},
    {"item.asal_harga", baca, {}},
    {"item.ganti_ahsp", tulis, "Ganti AHSP"},
    {"item.ganti_pratinjau", baca, {}},
    {"item.hapus", tulis, "Hapus pekerjaan"},
    {"item.pasang_ahsp", tulis, "Pasang AHSP"},
    {"item.pindah", tulis, "Pindah pekerjaan"},
    {"item.tambah", tulis, "Tambah pekerjaan"},
    {"item.ubah", tulis, "Ubah pekerjaan"},
    {"jadwal", baca, {}},
    {"jadwal.durasi", tulis, "Ubah durasi pekerjaan"},
    {"jadwal.hitung", tulis, "Hitung durasi & jadwal"},
    {"jadwal.kontrak", baca, {}},
    {"jadwal.libur", baca, {}},
    {"jadwal.libur_atur", tulis, "Ubah hari libur"},
    {"jadwal.otomatis", tulis, "Susun jadwal otomatis"},
    {"jadwal.tanggal", tulis, "Ubah tanggal mulai pelaksanaan"},
    {"jadwal.ubah", tulis, "Ubah jadwal"},
    {"jadwal.waktu", tulis, "Ubah waktu pelaksanaan"},
    {"kebutuhan", baca, {}},
    {"komponen.buat", tulis, "Tambah komponen"},
    {"komponen.cari", baca, {}},
    {"koreksi.daftar", baca, {}},
    {"koreksi.hapus", tulis, "Hapus catatan koreksi"},
    {"koreksi.tambah", tulis, "Tambah catatan koreksi"},
    {"koreksi.ubah", tulis, "Ubah catatan koreksi"},
    {"laporan", baca, {}},
    {"lokasi.daftar", baca, {}},
    {"mobilisasi.baca", baca, {}},
    {"mobilisasi.simpan", tulis, "Ubah rincian mobilisasi"},
    {"mobilisasi.terapkan", tulis, "Terapkan rincian mobilisasi"},
    {"mutu.daftar", baca, {}},
    {"mutu.hapus", tulis, "Hapus pengujian"},
    {"mutu.kembalikan", tulis, "Kembalikan pengujian bawaan"},
    {"mutu.rencana", baca, {}},
    {"mutu.susun", tulis, "Susun rencana uji mutu"},
    {"mutu.tambah", tulis, "Tambah pengujian"},
    {"mutu.ubah", tulis, "Ubah rencana uji mutu"},
    {"pagu.atur", tulis, "Ubah pagu anggaran"},
    {"pagu.posisi", baca, {}},
    {"penampang.baca", baca, {}},
    {"penampang.contoh", baca, {}},
    {"penampang.daftar", baca, {}},
    {"penampang.hapus", tulis, "Hapus ruas penampang"},
    {"penampang.kirim", tulis, "Kirim volume penampang ke RAB"},
    {"penampang.simpan", tulis, "Ubah data penampang"},
    {"penyesuaian.koefisien", baca, {}},
    {"perusahaan.baca", baca, {}},
    {"perusahaan.ubah", tulis, "Ubah data penyusun"},
    {"produktivitas.buat_ahsp", tulis, "Buat AHSP dari produktivitas alat"},
    {"produktivitas.hitung", baca, {}},
    {"proyek.buat", ditolak, {}},
    {"proyek.buka", baca, {}},
    {"proyek.daftar", ditolak, {}},
    {"proyek.hapus", ditolak, {}},
    {"proyek.hitung", baca, {}},
    {"proyek.jalan", baca, {}},
    {"proyek.jalan_ubah", tulis, "Ubah data ruas jalan"},
    {"proyek.ubah", tulis, "Ubah data proyek"},
    {"pustaka.daftar", baca, {}},
    {"pustaka.hapus", pustaka_pengguna, {}},
    {"pustaka.komponen", baca, {}},
    {"pustaka.lihat", baca, {}},
    {"pustaka.ubah", pustaka_pengguna, {}},
    {"rab.impor_baca", baca, {}},
    {"rab.impor_periksa", baca, {}},
    {"rab.impor_terapkan", tulis, "Impor daftar kuantitas"},
    {"rab.periksa_divisi", baca, {}},
    {"rab.susun_divisi", tulis, "Susun pekerjaan per Divisi"},
    {"revisi.banding", baca, {}},
    {"revisi.buat", tulis, "Buat revisi"},
    {"revisi.daftar", baca, {}},
    {"revisi.hapus", tulis, "Hapus revisi"},
    {"revisi.ubah", tulis, "Ubah keterangan revisi"},
    {"rks.daftar", baca, {}},
    {"rks.hapus", tulis, "Hapus pasal RKS"},
    {"rks.kembalikan", tulis, "Kembalikan naskah RKS"},
    {"rks.pasang", tulis, "Ubah pasal pekerjaan"},
    {"rks.pindah", tulis, "Pindah pasal RKS"},
    {"rks.susun", tulis, "Susun RKS dari RAB"},
    {"rks.tambah", tulis, "Tambah pasal RKS"},
    {"rks.ubah", tulis, "Ubah naskah RKS"},
    {"sda.bahanlokasi_daftar", baca, {}},
    {"sda.bahanlokasi_pakai", tulis, "Pakai harga bahan di lokasi"},
    {"sda.bahanlokasi_simpan", tulis, "Ubah analisa harga bahan di lokasi"},
    {"sda.dewatering_hitung", baca, {}},
    {"sda.dewatering_pakai", tulis, "Volume pompa dari jadwal"},
    {"sda.mutu_rencana", baca, {}},
    {"sda.penampang_baca", baca, {}},
    {"sda.penampang_pasang", tulis, "Pasang volume dari penampang"},
    {"sda.penampang_periksa", baca, {}},
    {"sda.penampang_simpan", tulis, "Ubah penampang per patok"},
    {"sda.sewa_daftar", baca, {}},
    {"sda.sewa_pakai", tulis, "Pakai harga sewa alat"},
    {"sda.sewa_simpan", tulis, "Ubah analisa sewa alat"},
    {"sewa.daftar", baca, {}},
    {"sewa.pakai", tulis, "Pakai harga sewa alat"},
    {"sewa.simpan", tulis, "Ubah analisa sewa alat"},
    {"smkk.baca", baca, {}},
    {"smkk.bawaan", baca, {}},
    {"smkk.lepas", tulis, "Keluarkan SMKK dari RAB"},
    {"smkk.simpan", tulis, "Ubah biaya SMKK"},
    {"tenaga.atur", tulis, "Ubah hari kerja per minggu"},
    {"tenaga.mingguan", baca, {}},
    {"tkdn.atur", tulis, "Ubah TKDN"},
    {"tkdn.daftar", baca, {}},
    {"tkdn.massal", tulis, "Isi TKDN sekaligus"},
    {"volume.baca", baca, {}},
    {"volume.hapus", tulis, "Hapus back-up volume"},
    {"volume.rumus", baca, {}},
    {"volume.semua", baca, {}},
    {"volume.simpan", tulis, "Ubah back-up volume"},
};

// Operations that take the open project's id as "id" rather than "proyek_id".
constexpr std::string_view KUNCI_ID[] = {"proyek.buka", "proyek.hitung", "proyek.ubah"};

struct Pendaftaran {
  std::map<std::string, PenanganOperasi, std::less<>> penangan;
  std::vector<std::string> masalah;
};

// Built on first use, so registrars in other translation units may run in any order.
Pendaftaran& pendaftaran() {
  static Pendaftaran p;
  return p;
}

}  // namespace

const std::vector<InfoOperasi>& tabel_operasi() {
  static const std::vector<InfoOperasi> t(std::begin(TABEL), std::end(TABEL));
  return t;
}

const InfoOperasi* cari_operasi(std::string_view nama) {
  const auto& t = tabel_operasi();
  auto it = std::lower_bound(t.begin(), t.end(), nama,
                             [](const InfoOperasi& a, std::string_view n) { return a.nama < n; });
  if (it == t.end() || it->nama != nama) return nullptr;
  return &*it;
}

std::string_view label_urung(std::string_view nama) {
  const InfoOperasi* info = cari_operasi(nama);
  if (!info || info->label.empty()) return LABEL_BAWAAN;
  return info->label;
}

std::string_view kunci_id_proyek(std::string_view nama) {
  for (auto n : KUNCI_ID)
    if (n == nama) return "id";
  return "proyek_id";
}

void daftarkan_operasi(std::string_view nama, PenanganOperasi penangan) {
  Pendaftaran& p = pendaftaran();
  if (!cari_operasi(nama)) {
    p.masalah.push_back("nama di luar tabel operasi: " + std::string(nama));
    return;
  }
  if (!penangan) {
    p.masalah.push_back("penangan kosong: " + std::string(nama));
    return;
  }
  if (!p.penangan.emplace(std::string(nama), penangan).second)
    p.masalah.push_back("didaftarkan dua kali: " + std::string(nama));
}

std::vector<std::string> masalah_pendaftaran() { return pendaftaran().masalah; }

bool operasi_terdaftar(std::string_view nama) {
  const auto& m = pendaftaran().penangan;
  return m.find(nama) != m.end();
}

HasilOperasi jalankan_operasi(const Db& koneksi, std::string_view nama, const json& args) {
  const InfoOperasi* info = cari_operasi(nama);
  if (!info) return gagal("Operasi tidak dikenal: " + std::string(nama));
  const auto& m = pendaftaran().penangan;
  auto it = m.find(nama);
  if (it == m.end()) return gagal("Operasi belum tersedia: " + std::string(nama));
  PenjagaArgumen penjaga(&args);
  // Arguments are read where the handler needs them, often after some of its
  // writes: a write runs in a savepoint of its own, so that a refused argument
  // leaves nothing behind also for callers without the session's write
  // wrapper. Other failures stay that wrapper's to undo. A new project is
  // built on a database that is dropped when it fails.
  const bool menulis = info->sifat == tulis || info->sifat == pustaka_pengguna;
  if (!menulis) {
    HasilOperasi hasil = it->second(koneksi, args);
    if (hasil && penjaga.temuan) return gagal(penjaga.pesan());
    return hasil;
  }
  if (auto g = jalankan_sql(koneksi, "SAVEPOINT tx")) return galat_db(*g);
  PenjagaTx jaga(koneksi);
  HasilOperasi hasil = it->second(koneksi, args);
  if (hasil && penjaga.temuan) return gagal(penjaga.pesan());
  if (auto g = jalankan_sql(koneksi, "RELEASE tx")) return galat_db(*g);
  jaga.selesai = true;
  return hasil;
}

PenanganPengganti::PenanganPengganti(std::string_view nama, PenanganOperasi penangan) : nama_(nama) {
  auto& m = pendaftaran().penangan;
  auto it = m.find(nama);
  lama_ = it == m.end() ? nullptr : it->second;
  m[nama_] = penangan;
}

PenanganPengganti::~PenanganPengganti() {
  auto& m = pendaftaran().penangan;
  if (lama_)
    m[nama_] = lama_;
  else
    m.erase(nama_);
}

}  // namespace inti
