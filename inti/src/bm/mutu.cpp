#include "bm/mutu.h"

#include "dasar/data_bawaan.h"
#include "dokumen/rks.h"
#include "pustaka/pustaka.h"

namespace inti::bm {

namespace {

constexpr std::string_view AWALAN_KUNCI = "bm:";

AturanUji urai_satu_aturan(const json& a) {
  const std::string pola = a.at("pola").get<std::string>();
  auto kompilasi = Pola::kompilasi(pola);
  if (!kompilasi) throw DataRusak("Pola uji mutu tidak sah: " + pola + " (" + kompilasi.pesan() + ")");
  return AturanUji{pola,
                   std::move(*kompilasi),
                   a.at("uji").get<std::string>(),
                   a.at("per").get<double>(),
                   a.at("satuan").get<std::string>(),
                   a.at("min").get<double>(),
                   a.contains("catatan") ? a.at("catatan").get<std::string>() : std::string()};
}

}  // namespace

TabelAturanUji urai_aturan_uji(std::string_view teks) {
  const json d = json::parse(teks, nullptr, false);
  if (d.is_discarded() || !d.is_object()) throw DataRusak("Dokumen aturan uji mutu rusak.");
  TabelAturanUji t;
  try {
    for (const json& a : d.at("uji_mutu")) t.aturan.push_back(urai_satu_aturan(a));
    if (d.contains("catatan_uji")) t.catatan = d.at("catatan_uji").get<std::string>();
  } catch (const json::exception& e) {
    throw DataRusak(std::string("Dokumen aturan uji mutu rusak: ") + e.what());
  }
  return t;
}

const TabelAturanUji& muat_aturan_uji_bm() {
  static const TabelAturanUji tabel = [] {
    auto teks = dokumen_bawaan(berkas_data::RKS_BM);
    if (!teks) throw DataRusak("Naskah RKS jalan tidak ada di program.");
    return urai_aturan_uji(*teks);
  }();
  return tabel;
}

std::optional<UsulanUjiMutu> usulan_uji_bm(const TabelAturanUji& tabel, std::string_view item_id,
                                           std::string_view kode) {
  for (const AturanUji& a : tabel.aturan) {
    if (!a.pola.cocok(kode).value_or(false)) continue;
    return UsulanUjiMutu{std::string(item_id), std::string(AWALAN_KUNCI) + a.pola_teks, a.uji, a.per, a.satuan,
                         a.min, 0, a.catatan, true};
  }
  return std::nullopt;
}

}  // namespace inti::bm
