// Material groups per field, bulk classes and the name patterns of the
// purchasing list. Materials are known only by their names, so these tables
// decide where a row is shown and how it is bought.
#include <array>

#include "harga/belanja.h"

namespace inti {

namespace {

// One matching rule. The group text must be spelled exactly as in the display order of the same
// field, since the two lists are linked by nothing but this text.
struct PasanganGolongan {
  const char* golongan;
  const char* pola;
};

// Result for names that no rule matches. It closes every display order below, so such rows still
// have a heading.
constexpr const char* LAIN = "Lain-lain";

// Only the order of the headings. Moving an entry here does not change which group a material
// falls in; that depends on the order of the rules.
constexpr const char* URUTAN_CK[] = {
    "Semen, agregat, dan air",     "Besi, baja, dan logam",         "Kayu dan bekisting",
    "Paku, sekrup, dan pengikat",  "Bata, dinding, dan plafon",     "Keramik, granit, dan lantai",
    "Atap dan talang",             "Kusen, pintu, jendela, dan kaca", "Cat dan bahan finishing",
    "Sanitasi dan plumbing",       "Mekanikal dan elektrikal",      LAIN};
// Every group that GOLONGAN_BM can return needs an entry here, besides the fallback at the end.
constexpr const char* URUTAN_BM[] = {"Aspal dan bahan pengikat",
                                     "Agregat, pasir, tanah, dan batu",
                                     "Semen, beton, dan air",
                                     "Besi, baja, dan logam",
                                     "Kayu dan bekisting",
                                     "Paku, baut, dan pengikat",
                                     "Bahan sambungan dan penutup celah",
                                     "Cat dan pelapis",
                                     "Pipa, gorong-gorong, dan drainase",
                                     "Geosintetik",
                                     "Perlengkapan jalan (marka, rambu, patok, pagar)",
                                     "Penerangan jalan dan kelistrikan",
                                     LAIN};
// Goes with GOLONGAN_SDA in the same way: a group renamed in one of them has to be renamed in the
// other.
constexpr const char* URUTAN_SDA[] = {"Semen, beton, dan air",
                                      "Agregat, pasir, tanah, dan batu",
                                      "Besi, baja, dan logam",
                                      "Kayu, bekisting, dan cerucuk",
                                      "Paku, baut, dan pengikat",
                                      "Pintu air dan hidromekanikal",
                                      "Pipa dan perlengkapan air",
                                      "Bronjong, geosintetik, dan proteksi",
                                      LAIN};

// Matching order, which differs from the display order.
constexpr PasanganGolongan GOLONGAN_CK[] = {
    {"Kusen, pintu, jendela, dan kaca",
     R"((?i)rangka aluminium|profil aluminium|kusen|pintu|jendela|kaca|engsel|kunci|grendel|handle|door|jalusi|rolling|nako|uPVC)"},
    {"Atap dan talang",
     R"(genteng|nok|bubung|atap|talang|lisplank|spandek|asbes|baja ringan|\broof|truss|reng.*baja|kaso baja)"},
    {"Cat dan bahan finishing",
     R"(cat |^cat|plamur|plamuur|dempul|pelitur|politur|vernis|teak|thinner|pengencer|ampelas|kuas|wood ?filler|woodstain|melamic|sanding|meni|waterproof|residu)"},
    {"Sanitasi dan plumbing",
     R"(pipa|kloset|closet|wastafel|kran|floor drain|toren|tangki|shower|bak |urinoir|ijuk|buis|tutup beton|flexible hose|fexible hose|stop keran|valve|katup|sok|tee|knee|water ?drain)"},
    {"Mekanikal dan elektrikal",
     R"(kabel|nym|\bnya\b|conduit|mcb|lampu|saklar|stop kontak|t dus|socket|lasdop|elbow|isolasi|fitting|kwh|panel listrik|grounding|arde|mcb box)"},
    {"Keramik, granit, dan lantai",
     R"(keramik|granit|homogen|ubin|teraso|marmer|plint|parquet|vynil|vinyl|karpet|nat|semen warna)"},
    {"Bata, dinding, dan plafon",
     R"(bata|batako|roster|glass block|gypsum|kalsi|grc|plafon|plafond|list |rockwool|compound)"},
    {"Paku, sekrup, dan pengikat",
     R"(paku|sekrup|screw|baut|mur|dynabolt|dinabolt|fischer|fisher|rivet|klem|lem|sealant|seal tape|sealtape|kawat las)"},
    {"Kayu dan bekisting",
     R"(^bekisting|kayu|kaso|papan|balok|reng 2|reng 3|plywood|multiplek|triplek|phenol|dolken|bambu|minyak bekisting|block board|veneer|formika)"},
    {"Besi, baja, dan logam",
     R"(^tulangan|besi|baja tulangan|bjtp|bjts|wiremesh|kawat|baja|hollow|pelat baja|plat baja|profil|angkur|strip|seng|aluminium foil|pipa besi|stainless)"},
    {"Semen, agregat, dan air",
     R"(semen|pasir|kerikil|koral|split|batu pecah|agregat|sirtu|batu belah|batu kali|batu kosong|tanah|^air$|kapur|fly ?ash|beton ready|ready mix|mortar|bentonite|fondasi|pasangan batu|beton lantai kerja)"},
};

// Tried from top to bottom, so specific goods stand above general words. "paku jalan" becomes road
// equipment before "paku" can make it a fastener, "kawat beton" is a fastener before "kawat" makes
// it steel, and "besi beton" is steel before "beton" is reached in the last rule.
constexpr PasanganGolongan GOLONGAN_BM[] = {
    {"Perlengkapan jalan (marka, rambu, patok, pagar)",
     R"(marka|glass ?bead|rambu|patok|pagar pengaman|paku jalan|reflekt|sticker|delineator|cermin|w ?beam|thrie|guard ?rail|kerb|kereb|kanstin|bollard)"},
    {"Penerangan jalan dan kelistrikan",
     R"(lampu|pju|kabel|\bnym\b|\bnyy\b|mcb|schoen|connector|\bbc \d|lengan \d|panel listrik|grounding)"},
    {"Aspal dan bahan pengikat",
     R"(aspal|asphalt|emulsi|bitumen|anti ?strip|pengelupas|asbuton|polimer|plastomer|lapis resap|lapis perekat|cphma)"},
    {"Bahan sambungan dan penutup celah",
     R"(sealant|sealent|backer|joint|siar|polyethene|polyethylene|tuang panas)"},
    {"Cat dan pelapis", R"(^cat |^pengecatan|cat anti|pengencer|thinner|urethane|penguard|epoxy|primer)"},
    {"Geosintetik", R"(geotekstil|geotextile|geogrid|geomembran|geosintetik|geocell|geokomposit)"},
    {"Pipa, gorong-gorong, dan drainase",
     R"(pipa|pvc|buis|gorong|rubber ring|culvert|saluran u|u-?ditch|deck drain)"},
    {"Paku, baut, dan pengikat", R"(paku|baut|mur\b|kawat beton|dynabolt|klem|\blem\b)"},
    {"Besi, baja, dan logam",
     R"(^tulangan|besi|baja|bjtp|bjts|wiremesh|kawat|hollow|profil|plat |pelat |strip|seng|stainless|elastomer|bearing|expansion|tiang pancang|dowel|tie ?bar|bronjong|elektroda)"},
    {"Kayu dan bekisting",
     R"(^bekisting|formwork|kayu|kaso|papan|balok|plywood|multiplek|triplek|phenol|dolken|bambu|minyak bekisting)"},
    {"Agregat, pasir, tanah, dan batu",
     R"(ag+regat|^agr\b|agr\.|pasir|sirtu|tanah|batu|kerikil|koral|split|abu batu|timbunan|filler|granular|backfill)"},
    {"Semen, beton, dan air",
     R"(semen|beton|pracetak|fly ?ash|^air$|ready ?mix|mortar|plasti[cz]|additive|aditif|curing|bentonite|kapur)"},
};

// The order decides here too: "kawat bronjong" stays with the gabions instead of steel, "kubus
// beton" with protection instead of concrete, and "pipa besi" with pipes instead of steel.
constexpr PasanganGolongan GOLONGAN_SDA[] = {
    {"Pintu air dan hidromekanikal",
     R"(pintu|stop ?log|hidromek|gear|ulir|stang|rantai|karet perapat|seal pintu)"},
    {"Bronjong, geosintetik, dan proteksi",
     R"(bronjong|gabion|geotekstil|geotextile|geomembran|geobag|geotube|tetrapod|kubus beton|armor)"},
    {"Pipa dan perlengkapan air",
     R"(pipa|pvc|hdpe|\bgi\b|valve|katup|flens|flange|sok|tee|knee|water ?meter|saringan|screen)"},
    {"Paku, baut, dan pengikat", R"(paku|baut|mur\b|kawat beton|angkur|klem|\blem\b)"},
    {"Besi, baja, dan logam",
     R"(^tulangan|besi|baja|bjtp|bjts|wiremesh|kawat|profil|plat |pelat |sheet ?pile|turap baja)"},
    {"Kayu, bekisting, dan cerucuk",
     R"(^bekisting|formwork|kayu|kaso|papan|balok|plywood|multiplek|triplek|cerucuk|dolken|bambu|gelam)"},
    {"Agregat, pasir, tanah, dan batu",
     R"(ag+regat|pasir|sirtu|tanah|batu|kerikil|koral|split|abu batu|timbunan|lempung|clay)"},
    {"Semen, beton, dan air",
     R"(semen|portland cement|beton|fly ?ash|^air$|ready ?mix|mortar|plasti[cz]|additive|aditif|kapur|bentonite)"},
};

// Table form of a bulk class, with the pattern that selects it. kelas_curah copies the name and
// density into the KelasCurah it returns, so the pattern stays internal.
struct KelasCurahTetap {
  const char* pola;
  const char* nama;
  double berat_isi;
};

// Loose bulk densities in kg/m³, tried in this order.
constexpr KelasCurahTetap KELAS_CURAH[] = {
    {"pasir beton|pasir cor", "Pasir beton", 1400},
    {"pasir pasang", "Pasir pasang", 1400},
    {"pasir (urug|uruk)", "Pasir urug", 1400},
    {"sirtu", "Sirtu", 1600},
    {"kerikil|koral|split|batu pecah|agregat kasar|makadam", "Kerikil / batu pecah", 1500},
    {"batu (belah|kali)", "Batu belah / batu kali", 1500},
    {"tanah", "Tanah urug", 1300},
    {"pasir", "Pasir", 1400},
};

// Compiled patterns of one rule table. N is deduced from the table passed in, so the array has the
// same length and pola[i] belongs to rule i.
template <std::size_t N>
struct TabelTerkompilasi {
  std::array<Pola, N> pola;
  explicit TabelTerkompilasi(const PasanganGolongan (&t)[N]) {
    for (std::size_t i = 0; i < N; ++i) pola[i] = Pola::pasti(t[i].pola);
  }
};

// Returns the group of the first rule whose pattern matches. `c` must be compiled from the same
// `t`: the type only ties their lengths, and a different table of equal length would return wrong
// headings.
template <std::size_t N>
std::string golongan_dari(const PasanganGolongan (&t)[N], const TabelTerkompilasi<N>& c, std::string_view nama) {
  // The rules are written in lowercase and mostly without (?i), so an unlowered "Semen" would miss
  // them. The rule that contains "uPVC" depends on its own (?i), because the name no longer has
  // capitals.
  const std::string n = huruf_kecil(nama);
  for (std::size_t i = 0; i < N; ++i)
    if (cocok_pola(c.pola[i], n)) return t[i].golongan;
  // Reached for an empty name or one that no pattern matches.
  return LAIN;
}

// Builds a vector of pairs, not a JSON object, so the headings keep the order of the array. Each
// one starts with an empty JSON array, ready to take rows.
template <std::size_t N>
std::vector<std::pair<std::string, json>> golongan_kosong(const char* const (&urutan)[N]) {
  std::vector<std::pair<std::string, json>> g;
  for (const char* n : urutan) g.emplace_back(n, json::array());
  return g;
}

}  // namespace

// The set is compiled on the first call and kept until the program ends, so callers may hold the
// reference. Initialisation of a local static is thread-safe.
const PolaBelanja& pola_belanja() {
  // The patterns are matched to the fields of PolaBelanja by position alone. Swapping two lines
  // still compiles but makes materials match the wrong kind, so a new pattern must go in at the
  // place of its field. Callers also read captures 1 and 2 by number; extra grouping before them
  // has to be non-capturing, as in (?:cm )?.
  static const PolaBelanja p{
      Pola::pasti(R"((?i)^(unit|set|buah|bh|pcs|daun|titik|bj|pasang|psg)$)"),
      Pola::pasti(R"((?i)^(m3|m³|m³ \(kubik\)|m2|m²|m|m'|m’|kg|ton|liter|ltr|l)$)"),
      Pola::pasti(R"((\d{1,2})\s*/\s*(\d{1,2}))"),
      Pola::pasti(R"(^air\b)"),
      Pola::pasti(R"(bata merah|batu bata|bata press|batako|bata beton)"),
      Pola::pasti(R"(pipa (besi|galvanis|baja|gip|hitam))"),
      Pola::pasti(R"((\d{2,3}) ?(?:cm )?x ?(\d{2,3}))"),
      Pola::pasti(R"(kayu|kaso|papan|balok|reng)"),
      Pola::pasti(R"(plint|nosing|artistik)"),
      Pola::pasti(R"(keramik|granit|homogen|teralux|ubin warna)"),
      Pola::pasti(R"(^cat |meni|plamur|dempul)"),
      Pola::pasti(R"(cat (tembok|plafond?|dinding)|cat dasar (tembok|plafond?))"),
      Pola::pasti(R"(≥ ?12)"),
      Pola::pasti(R"((?i)(?:\b[dø]|Ø|diameter|dia\.?)\s?(\d{1,2})\b)"),
      Pola::pasti(R"(kawat (tali )?beton|bendrat)"),
      Pola::pasti(R"(strip|siku|plat|pelat|hollow|profil|\bwf\b|cnp|unp|kanal|pipa)"),
      Pola::pasti(R"(tebal ([\d,]+))"),
      Pola::pasti(R"((bjtp|bjts|polos|sirip|ulir|besi beton|baja tulangan|^tulangan|^besi\b))"),
      Pola::pasti(R"(bata ringan)"),
      Pola::pasti(R"(^(galian|urukan|urugan))"),
      Pola::pasti(R"(mortar|semen instan)"),
      Pola::pasti(R"(semen portland|^semen \(|unpolished semen|semen pc|portland cement)"),
      Pola::pasti(R"(\(pc\)|\*+\)|\bdia\.|\buk\.|\bcm\b)"),
  };
  return p;
}

// A match that yields no result counts as no match, so the callers simply move on to their next
// rule.
bool cocok_pola(const Pola& pola, std::string_view teks) { return pola.cocok(teks).value_or(false); }

// Finds the loose density used to turn kilograms into m³ and truck trips. "Pasir Pasang" is
// lowered, passes the excavation check, misses the first row and stops at the second with 1400.
// Names outside the table give nullopt.
std::optional<KelasCurah> kelas_curah(std::string_view nama) {
  // Compiled once by a lambda that runs on the spot. Rows are added in table order, which lets the
  // loop below use one index for both the pattern and its KELAS_CURAH row.
  static const auto pola = [] {
    std::vector<Pola> v;
    for (const auto& k : KELAS_CURAH) v.push_back(Pola::pasti(k.pola));
    return v;
  }();
  const std::string n = huruf_kecil(nama);
  // Has to come before the table: "galian tanah" contains "tanah" and would otherwise be sold as
  // fill soil at 1300 kg/m³. The pattern is tied to the start of the name, so "pasir urug" still
  // gets its class.
  if (cocok_pola(pola_belanja().galian, n)) return std::nullopt;
  // The first match wins, which is why plain "pasir" is the last row; higher up it would hide the
  // named kinds of sand.
  for (std::size_t i = 0; i < pola.size(); ++i)
    if (cocok_pola(pola[i], n)) return KelasCurah{KELAS_CURAH[i].nama, KELAS_CURAH[i].berat_isi};
  return std::nullopt;
}

// The patterns are compiled on the first call and reused afterwards. "Pipa besi" shows the effect
// of the order: the plumbing rule takes it through "pipa" before the steel rule is tried.
std::string golongan_ck(std::string_view nama) {
  static const TabelTerkompilasi c(GOLONGAN_CK);
  return golongan_dari(GOLONGAN_CK, c, nama);
}

// The same name can land elsewhere than in the other fields: "pipa pvc" goes to "Pipa,
// gorong-gorong, dan drainase" here and to "Sanitasi dan plumbing" in golongan_ck.
std::string golongan_bm(std::string_view nama) {
  static const TabelTerkompilasi c(GOLONGAN_BM);
  return golongan_dari(GOLONGAN_BM, c, nama);
}

// The static table and the array handed to golongan_dari must be the same one, as its index is
// used for both.
std::string golongan_sda(std::string_view nama) {
  static const TabelTerkompilasi c(GOLONGAN_SDA);
  return golongan_dari(GOLONGAN_SDA, c, nama);
}

// The comparison is exact and case-sensitive. Anything other than "sda" or "bm", including an
// empty text or "BM", gets the CK headings, so the caller should choose the matching golongan
// function by the same rule.
std::vector<std::pair<std::string, json>> siapkan_golongan(std::string_view sektor) {
  if (sektor == "sda") return golongan_kosong(URUTAN_SDA);
  if (sektor == "bm") return golongan_kosong(URUTAN_BM);
  return golongan_kosong(URUTAN_CK);
}

}  // namespace inti
