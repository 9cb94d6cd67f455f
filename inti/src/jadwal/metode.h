// The method document: how each item's duration, crews, links and dates of
// the computed schedule came about; and the crew count that would fit the
// schedule into the contract weeks.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "dasar/db.h"
#include "dasar/lib.h"
#include "jadwal/durasi.h"
#include "jadwal/kalender.h"

namespace inti {

// "I.2; I.3 SS+2; ? FF-1,5": the links with their item numbers.
std::string tulis_pendahulu(const std::vector<PendahuluTugas>& links,
                            const std::unordered_map<std::string, std::string>& nomor_item);
// "I.1; I.2; I.3; I.5 SS+2" → "I.1–I.3; I.5 SS+2": a run of three or more
// consecutive plain numbers with one prefix is written by its ends, so a task
// that follows a whole section is one entry, not one per item.
std::string ringkas_pendahulu(std::string_view teks);
// A task's default links, single tasks first, then each group, shortened as above.
std::string tulis_pendahulu_bawaan(const TugasJadwal& t, const std::vector<TugasJadwal>& tugas);

// What the method document is built from, for callers that need the tasks
// without the document. `ada` is false before the schedule was first computed;
// `tugas` holds the computed tasks or the message their computation failed with.
struct DasarMetode {
  bool ada = false;
  Hasil<DaftarTugas> tugas = Galat{};
  std::optional<KalenderKerja> kalender;
};
// Shared: inside a read scope (dasar/sekali.h) every caller gets the first one.
Hasil<std::shared_ptr<const DasarMetode>> dasar_metode(const Db& db, std::string_view proyek_id);

// Who reads a schedule document: the schedule screen gets every detail of a
// computed duration; the printed and workbook documents only what they show
// (the deciding trades and the counted tools, not the intermediate day
// counts), which at 10.000 items is a third less to build and send.
enum class BentukJadwal { layar, dokumen };

// The method document item by item: the summary at once, an item's entry
// when it is asked for, so that a document of 10.000 items can be written
// out entry by entry instead of holding all of them.
class MetodePerItem {
 public:
  static Hasil<MetodePerItem> muat(const Db& db, std::string_view proyek_id, BentukJadwal bentuk);
  MetodePerItem(MetodePerItem&&) noexcept;
  MetodePerItem& operator=(MetodePerItem&&) noexcept;
  ~MetodePerItem();
  // The document without `item`: none before the schedule was first
  // computed; {"galat": message} when the task computation failed.
  const std::optional<json>& ringkas() const { return ringkas_; }
  // The computed task of an item; none for an item without one, and for
  // every item when there is no usable document.
  const TugasJadwal* tugas(std::string_view item_id) const;
  // The item's entry in the document.
  json rinci(const TugasJadwal& t) const;

 private:
  struct Isi;
  MetodePerItem() = default;
  std::optional<json> ringkas_;
  std::unique_ptr<Isi> isi_;
};

// Whether the computed schedule is current: a method summary without `galat`
// whose `perlu_hitung` is false.
bool jadwal_terkini(const std::optional<json>& metode);
// The five summary keys of the method summary (none without one).
std::optional<json> ringkas_metode(const std::optional<json>& metode);

// The smallest crew count for every computed task that fits the contract;
// none without contract weeks or without a computed task.
Hasil<std::optional<json>> cari_anjuran_regu(const Db& db, std::string_view proyek_id);

}  // namespace inti
