// Report sheets of the full workbook that list records rather than compute:
// price sources, the revision comparison, the review notes, weekly labour
// and the purchasing list.
#pragma once

#include "dasar/lib.h"
#include "laporan/excel.h"
#include "laporan/excel_tulis.h"

namespace inti {

// "Sumber harga": every source of each component and the price finally used.
HasilKosong tulis_lembar_sumber_harga(xlsx::BukuKerja& buku, const GayaSel& gaya, const json& data);
// "Perbandingan revisi": sections and their changed items between two states.
HasilKosong tulis_lembar_perbandingan(xlsx::BukuKerja& buku, const GayaSel& gaya, const json& data,
                                      const json& banding);
// "Tenaga per minggu": persons per day of each trade in every week.
HasilKosong tulis_lembar_tenaga(xlsx::BukuKerja& buku, const GayaSel& gaya, const json& data);
// "Daftar belanja": the purchasing list; each cost is a formula where the
// application's figure equals quantity × price.
HasilKosong tulis_lembar_belanja(xlsx::BukuKerja& buku, const GayaSel& gaya, const json& data,
                                 const json& belanja);
// "RKS": the specification clauses as running text with their related items.
HasilKosong tulis_lembar_rks(xlsx::BukuKerja& buku, const GayaSel& gaya, const json& data);
// "TKDN": the local-content estimate by component, kind and overall.
HasilKosong tulis_lembar_tkdn(xlsx::BukuKerja& buku, const GayaSel& gaya, const json& data);
// "Koreksi": review notes with the preparer's responses.
HasilKosong tulis_lembar_koreksi(xlsx::BukuKerja& buku, const GayaSel& gaya, const json& data);

}  // namespace inti
