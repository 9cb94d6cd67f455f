// Prints the native volume of every element of an IFC file as JSON, for the
// comparison with the screens' reader: {"<id>": {"tipe", "V", "kira"} or {"tipe", "alasan"}}.
#include <fstream>
#include <iostream>
#include <sstream>

#include "ifc/ifc_baca.h"
#include "ifc/ifc_periksa.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "pakai: ifc-volume berkas.ifc\n";
    return 2;
  }
  std::ifstream f(argv[1], std::ios::binary);
  if (!f) {
    std::cerr << "berkas tidak bisa dibuka: " << argv[1] << "\n";
    return 1;
  }
  std::stringstream isi;
  isi << f.rdbuf();
  std::string teks = isi.str();
  auto model = inti::baca_model_step(teks);
  if (!model) {
    std::cerr << model.pesan() << "\n";
    return 1;
  }
  auto terukur = inti::ukur_elemen_ifc(*model);
  if (!terukur) {
    std::cerr << terukur.pesan() << "\n";
    return 1;
  }
  inti::json keluar = inti::json::object();
  for (const auto& [n, h] : *terukur) {
    inti::json e{{"tipe", std::string(inti::tipe_instansi(*model, n))}};
    if (h.lengkap) {
      e["V"] = inti::angka_json(h.v);
      e["kira"] = h.kira;
    } else {
      e["alasan"] = h.alasan;
    }
    keluar[std::to_string(n)] = e;
  }
  std::cout << keluar.dump(1) << "\n";
  return 0;
}
