#include "sesi/perintah_berkas.h"

#include <algorithm>

#include "berkas/berkas.h"
#include "berkas/ekspor.h"
#include "laporan/boq.h"
#include "laporan/excel_lengkap.h"
#include "pustaka/pustaka_pengguna.h"
#include "sesi/status.h"
#include "sesi/terakhir.h"

namespace inti {

namespace {

constexpr std::string_view EKSTENSI_EXCEL = "xlsx";

bool sama_abaikan_huruf(std::string_view a, std::string_view b) {
  auto kecil = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; };
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return kecil(x) == kecil(y); });
}

// The folder part of a path, none when the path names a bare file.
std::optional<std::filesystem::path> folder_dari(const std::string& jalur) {
  std::filesystem::path induk = std::filesystem::path(jalur).parent_path();
  if (induk.empty()) return std::nullopt;
  return induk;
}

std::optional<std::filesystem::path> folder_proyek(const AsalBerkas& asal) {
  if (auto* v3 = std::get_if<AsalVersi3>(&asal)) return folder_dari(v3->jalur);
  if (auto* v2 = std::get_if<AsalVersi2>(&asal)) return folder_dari(v2->jalur);
  return std::nullopt;
}

// What "berkas.simpan" answers when it does not know where to save.
HasilOperasi minta_jalur(const Sesi& sesi) {
  const ProyekTerbuka& p = *sesi.proyek;
  const std::string& ekstensi = sesi.edisi.ekstensi;
  std::string usulan;
  if (auto* v2 = std::get_if<AsalVersi2>(&p.asal)) {
    std::string nama = nama_berkas(v2->jalur);
    auto titik = nama.rfind('.');
    std::string batang = titik == std::string::npos ? nama : nama.substr(0, titik);
    std::string berkas = batang + " (versi 3)." + ekstensi;
    usulan = jalur_dalam_folder(folder_dari(v2->jalur), berkas).value_or(berkas);
  } else {
    auto nama = nama_proyek(p.koneksi, p.proyek_id);
    if (!nama) return nama.galat();
    usulan = usulan_nama_berkas(*nama) + "." + ekstensi;
  }
  return json{{"ekstensi", ekstensi}, {"perlu_jalur", true}, {"usulan", usulan}};
}

}  // namespace

Hasil<std::string> nama_proyek(const Db& koneksi, std::string_view proyek_id) {
  Kueri q(koneksi, "SELECT nama FROM proyek WHERE id = ?1");
  q.ikat(1, proyek_id);
  if (!q.baris()) return galat_db(q.ok() ? GalatDb{"proyek tidak ada", SQLITE_DONE} : q.galat());
  if (q.null(0)) return galat_db(GalatDb{"nama proyek kosong (NULL)", SQLITE_MISMATCH});
  return q.teks(0);
}

std::optional<std::string> jalur_dalam_folder(const std::optional<std::filesystem::path>& folder,
                                              std::string_view nama) {
  if (!folder) return std::nullopt;
  return (*folder / std::filesystem::path(nama)).string();
}

std::string pastikan_ekstensi(std::string_view jalur, std::string_view ekstensi) {
  std::string_view nama = jalur;
  if (auto garis = nama.rfind('/'); garis != std::string_view::npos) nama.remove_prefix(garis + 1);
  auto titik = nama.rfind('.');
  // A name whose only dot leads it (".poltevra") has no extension.
  if (titik != std::string_view::npos && titik > 0 && sama_abaikan_huruf(nama.substr(titik + 1), ekstensi))
    return std::string(jalur);
  return std::string(jalur) + "." + std::string(ekstensi);
}

HasilOperasi berkas_simpan_perintah(Sesi& sesi, const json& args) {
  ProyekTerbuka& p = *sesi.proyek;
  std::string tujuan;
  std::string dikirim = potong_spasi(ambil_teks(args, "jalur").value_or(""));
  if (!dikirim.empty())
    tujuan = pastikan_ekstensi(dikirim, sesi.edisi.ekstensi);
  else if (auto* v3 = std::get_if<AsalVersi3>(&p.asal))
    tujuan = v3->jalur;
  else
    return minta_jalur(sesi);
  // The copy makes the connection read every schema again; with the user
  // library attached that would wait on whoever holds the library file.
  // The project file never holds the library, so it goes for the save.
  const bool berpustaka = !awalan_pengguna(p.koneksi).empty();
  lepas_pustaka_pengguna(sesi);
  auto catatan = berkas_simpan(p, tujuan);
  if (berpustaka) pasang_pustaka_pengguna(sesi, std::chrono::milliseconds(0));
  if (!catatan) return catatan.galat();
  sesi.kotor = false;
  catat_terakhir(sesi, tujuan);
  // The file is written: that is the answer, even when the project cannot
  // be read back for the status just now.
  auto status = berkas_status(sesi);
  json jawab = status && status->is_object() ? std::move(*status) : status_sesi(sesi);
  if (!status) catatan->push_back("Berkas sudah tersimpan, tetapi ringkasan proyek belum bisa dibaca: " + status.pesan());
  // What the save met beside the target, told once with this answer.
  if (!catatan->empty()) jawab["catatan_simpan"] = *catatan;
  return jawab;
}

HasilOperasi berkas_ekspor(Sesi& sesi, const json& args) {
  const ProyekTerbuka& p = *sesi.proyek;
  auto jalur = wajib_teks(args, "jalur", "Berkas");
  if (!jalur) return jalur.galat();
  const std::string tujuan = pastikan_ekstensi(*jalur, EKSTENSI_EXCEL);
  const json args_penulis = {{"proyek_id", p.proyek_id}};
  const std::string jenis = ambil_teks(args, "jenis").value_or("excel");
  Hasil<std::string> buku = gagal("Jenis ekspor: excel atau boq.");
  if (jenis == "excel")
    buku = buat_excel_lengkap(p.koneksi, args_penulis);
  else if (jenis == "boq")
    buku = buat_excel_boq(p.koneksi, args_penulis);
  if (!buku) return buku.galat();
  if (auto g = tulis_berkas_ekspor(tujuan, *buku)) return gagal(*g);
  return json{{"jalur", tujuan}, {"ukuran", buku->size()}};
}

HasilOperasi berkas_usulan_ekspor(Sesi& sesi, const json& args) {
  const ProyekTerbuka& p = *sesi.proyek;
  auto nama = nama_proyek(p.koneksi, p.proyek_id);
  if (!nama) return nama.galat();
  const std::string awalan = ambil_teks(args, "jenis") == std::optional<std::string>("boq") ? "BoQ" : "RAB";
  const std::string berkas = awalan + " - " + usulan_nama_berkas(*nama) + ".xlsx";
  return json(jalur_dalam_folder(folder_proyek(p.asal), berkas).value_or(berkas));
}

}  // namespace inti
