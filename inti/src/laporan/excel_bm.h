// Attachment sheets of the full workbook for road works (cross sections,
// mobilisation, equipment rental, material prices at site, productivity)
// and the quality-test plan of road and water-resources works. They read
// the same data the printable document and the quality-test list show.
#pragma once

#include <string>
#include <vector>

#include "dasar/db.h"
#include "dasar/lib.h"
#include "laporan/excel.h"
#include "laporan/excel_tabel.h"
#include "laporan/excel_tulis.h"

namespace inti {

// Adds the road-works sheets that apply; nothing for other fields or when
// the print data cannot be gathered. Fails only with the writer's error.
HasilKosong susun_lembar_bm(xlsx::BukuKerja& buku, const GayaSel& gaya, const Db& koneksi, const json& args,
                            const json& data);
// Adds "Uji mutu" for a road or water-resources project with a plan.
HasilKosong susun_lembar_uji_mutu(xlsx::BukuKerja& buku, const GayaSel& gaya, const Db& koneksi, const json& args,
                                  const json& data);

// ---- Table builders, from the print data ----

// The volume of one segment: a formula over its two areas and its length
// when that reproduces the stored volume, else the stored volume.
SelTabel sel_volume_segmen(const json& ruas, std::string_view kunci_a1, std::string_view kunci_a2,
                           std::string_view kunci_volume, std::string_view kolom_a1, std::string_view kolom_a2);
std::vector<std::vector<SelTabel>> baris_penampang(const json& penampang);
std::vector<std::vector<SelTabel>> baris_mobilisasi(const json& mobilisasi);
std::vector<std::vector<SelTabel>> baris_sewa_alat(const json& sewa);
std::vector<std::string> judul_kolom_sewa(const json& sewa);
std::vector<double> lebar_kolom_sewa(const json& sewa);
std::vector<std::vector<SelTabel>> baris_bahan_lokasi(const json& bahan);
std::vector<std::vector<SelTabel>> baris_produktivitas(const json& produktivitas);
std::vector<std::vector<SelTabel>> baris_uji_mutu(const json& baris);
// The frequency text of one quality-test row.
std::string frekuensi_uji(const json& baris);

}  // namespace inti
