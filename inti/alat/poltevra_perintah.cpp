// A window-less driver of the engine for tests and development: one request
// per input line, {"nama": ..., "args": {...}}, through the same path as the
// window's "perintah"; one answer per output line, {"ok": value} or
// {"gagal": "message"}.
//
//   poltevra-perintah [--edisi ck|bm|sda] [--data FOLDER] [BERKAS]
#include <cstdio>
#include <iostream>
#include <string>
#include <string_view>

#include "dasar/edisi.h"
#include "sesi/sesi.h"

namespace {

using inti::json;

constexpr int KELUAR_SALAH_PEMAKAIAN = 2;
constexpr std::string_view PESAN_BENTUK = "Permintaan harus objek JSON dengan \"nama\" berupa teks.";

void tulis(const json& jawaban) {
  std::cout << jawaban.dump(-1, ' ', false, json::error_handler_t::replace) << '\n' << std::flush;
}

void tulis_hasil(const inti::HasilOperasi& h) {
  // Written around the answer rather than wrapping it: a part the engine
  // wrote ahead (json_siap) goes out as the window gets it.
  if (h)
    std::cout << "{\"ok\":" << inti::json_ringkas(*h) << "}\n" << std::flush;
  else
    tulis(json{{"gagal", h.pesan()}});
}

int salah_pemakaian(const char* pesan) {
  std::fprintf(stderr, "%s\npemakaian: poltevra-perintah [--edisi ck|bm|sda] [--data FOLDER] [BERKAS]\n", pesan);
  return KELUAR_SALAH_PEMAKAIAN;
}

}  // namespace

int main(int argc, char** argv) {
  std::string kode = "ck";
  std::optional<std::filesystem::path> folder = inti::folder_data_bawaan();
  std::vector<char*> sisa{argv[0]};
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if ((a == "--edisi" || a == "--data") && i + 1 >= argc) return salah_pemakaian("opsi tanpa nilai");
    if (a == "--edisi")
      kode = argv[++i];
    else if (a == "--data")
      folder = std::filesystem::path(argv[++i]);
    else
      sisa.push_back(argv[i]);
  }
  const inti::Edisi* edisi = inti::edisi_dari_kode(kode);
  if (!edisi) return salah_pemakaian("edisi tidak dikenal");
  auto keadaan = inti::buat_keadaan(*edisi, folder, inti::berkas_dari_argumen(static_cast<int>(sisa.size()), sisa.data()));
  if (!keadaan) {
    std::fprintf(stderr, "%s\n", keadaan.pesan().c_str());
    return 1;
  }
  inti::Keadaan& k = **keadaan;

  std::string baris;
  while (std::getline(std::cin, baris)) {
    if (baris.find_first_not_of(" \t\r") == std::string::npos) continue;
    auto urai = inti::urai_permintaan(baris, PESAN_BENTUK);
    if (!urai) {
      tulis(json{{"gagal", urai.pesan()}});
      continue;
    }
    json& permintaan = *urai;
    if (!permintaan.is_object() || !permintaan.contains("nama") || !permintaan["nama"].is_string()) {
      tulis(json{{"gagal", std::string(PESAN_BENTUK)}});
      continue;
    }
    const std::string nama = permintaan["nama"].get<std::string>();
    json args = permintaan.value("args", json(nullptr));
    if (args.is_null()) args = json::object();
    if (nama == "aplikasi.keluar") {
      tulis(json{{"ok", {{"ok", true}}}});
      return 0;
    }
    if (nama == "aplikasi.berkas_awal") {
      tulis_hasil(inti::ambil_berkas_awal(k));
      continue;
    }
    if (nama == "aplikasi.buka_tautan") {
      tulis(json{{"gagal", "Tautan hanya dibuka oleh jendela aplikasi."}});
      continue;
    }
    tulis_hasil(inti::jalankan_terkunci(k, nama, args));
  }
  return 0;
}
