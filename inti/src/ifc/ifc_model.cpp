// The model row of a project, its compressed blobs, .ifczip unpacking and
// the model operations of the screens.
#include "ifc/ifc_model.h"

#include <zlib.h>

#include <array>

#include "berkas/proyek_op.h"
#include "berkas/zip_memori.h"
#include "dasar/base64.h"
#include "ifc/ifc_periksa.h"
#include "sesi/operasi.h"
#include "dasar/masukan.h"

namespace inti {

namespace {

// Stores, reads and removes a project's building model and unpacks the files it arrives in.
// Incoming base64 is decoded, optionally unzipped, checked for size and file type, measured, then
// gzipped into one ifc_model row per project; reading runs the same way back through buka_gzip and
// the JSON parser. Settings and links to estimate items live in their own tables and can exist
// without a model. The operations are registered by name at the end, and each returns either JSON
// or an error message.
constexpr int kTingkatGzip = 6;
constexpr int kBitJendelaGzip = MAX_WBITS + 16;  // zlib's switch for the gzip wrapper
constexpr int kOsTakDikenal = 255;
constexpr std::size_t kPotongan = 64 * 1024;
// The smallest gzip stream: 10-byte header, an empty block, 8-byte trailer.
constexpr std::size_t kGzipMinimum = 18;
// An .ifczip holds one file; a directory of thousands is a crafted one.
constexpr zip_int64_t kMaksEntriZip = 1000;

const char* const kPesanBase64 = "Data berkas tidak terbaca (base64).";
const char* const kPesanBukanZip = "Berkas .ifczip tidak bisa dibuka (bukan zip).";

Galat rusak(std::string_view alasan) { return gagal("Data model rusak: " + std::string(alasan)); }

// Least significant byte first, as gzip writes its trailer: 01 02 00 00 reads as 513. The caller
// must supply at least four bytes.
std::uint32_t le32(std::string_view s) {
  std::uint32_t n = 0;
  for (int i = 3; i >= 0; --i) n = (n << 8) | static_cast<unsigned char>(s[static_cast<std::size_t>(i)]);
  return n;
}

// ---------------------------------------------------------------- zip

std::string teks_galat_zip(zip_error_t* g) {
  switch (zip_error_code_zip(g)) {
    case ZIP_ER_NOPASSWD:
    case ZIP_ER_WRONGPASSWD:
    case ZIP_ER_ENCRNOTSUPP:
      return "Entri .ifczip terenkripsi tidak didukung.";
    case ZIP_ER_COMPNOTSUPP:
      return "Metode kompresi entri .ifczip tidak didukung.";
    case ZIP_ER_CRC:
      return "Checksum entri .ifczip tidak cocok (berkas rusak).";
    default:
      return "Entri .ifczip tidak terbaca: " + std::string(zip_error_strerror(g)) + ".";
  }
}

// Absolute names, drive letters and ".." steps: a name that would climb out
// of wherever the archive is unpacked marks a crafted archive.
bool nama_entri_aman(std::string_view nama) {
  // Both kinds of slash count, since archives may use either. Steps are compared whole, so
  // "a/../b.ifc" is refused and "a..b.ifc" passes.
  if (nama.empty() || nama.front() == '/' || nama.front() == '\\') return false;
  if (nama.size() >= 2 && nama[1] == ':') return false;
  std::size_t awal = 0;
  // The bound includes the end of the name so that an empty last step is still visited; one more
  // move then ends the loop.
  while (awal <= nama.size()) {
    std::size_t akhir = nama.find_first_of("/\\", awal);
    if (akhir == std::string_view::npos) akhir = nama.size();
    if (nama.substr(awal, akhir - awal) == "..") return false;
    awal = akhir + 1;
  }
  return true;
}

// Compares in lower case, so "GEDUNG.IFC" matches as well.
bool berakhir_ifc(std::string_view nama) {
  const std::string kecil = huruf_kecil(nama);
  return kecil.size() >= 4 && kecil.compare(kecil.size() - 4, 4, ".ifc") == 0;
}

// Reads an entry whole and insists on exactly the size the archive records. More bytes are caught
// while streaming and fewer by the comparison at the end, so a cut-off model is never handed on.
Hasil<std::string> baca_entri(zip_file_t* f, std::uint64_t tercatat) {
  std::string isi;
  switch (alirkan_entri_zip(f, tercatat, [&](std::string_view potong) {
    isi.append(potong);
    return true;
  })) {
    case AkhirEntri::rusak:
      return gagal(teks_galat_zip(zip_file_get_error(f)));
    case AkhirEntri::melebihi:
      return gagal("Isi entri .ifczip melebihi ukuran yang tercatat (berkas rusak).");
    case AkhirEntri::utuh:
    case AkhirEntri::dihentikan:
      break;
  }
  if (isi.size() != tercatat) return gagal("Entri .ifczip terpotong (berkas rusak).");
  return isi;
}

}  // namespace

// ---------------------------------------------------------------- helpers

Hasil<std::string> urai_base64_berkas(std::string_view teks) {
  constexpr std::string_view kPenanda = "base64,";
  // Accepts a data URL or bare base64: everything up to and including "base64," is cut, and text
  // without that mark is decoded as it is.
  if (auto p = teks.find(kPenanda); p != std::string_view::npos) teks.remove_prefix(p + kPenanda.size());
  auto hasil = base64_urai(potong_spasi(teks));
  if (!hasil) return gagal(kPesanBase64);
  return std::move(*hasil);
}

Hasil<std::string> kemas_gzip(std::string_view data) {
  z_stream z{};
  if (deflateInit2(&z, kTingkatGzip, Z_DEFLATED, kBitJendelaGzip, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    return gagal("Kompresi gagal: " + std::string(z.msg ? z.msg : "zlib"));
  gz_header kepala{};
  // The header stays zeroed apart from this, so the blob carries neither a time nor the platform
  // it was made on. zlib keeps a pointer to `kepala`, which must outlive the deflate calls, and
  // the header has to be set before the first of them.
  kepala.os = kOsTakDikenal;
  deflateSetHeader(&z, &kepala);
  std::string keluar;
  std::array<char, kPotongan> buf;
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  // zlib counts input in 32 bits: feed a large file in slices.
  std::size_t sisa = data.size();
  int hasil = Z_OK;
  while (hasil != Z_STREAM_END) {
    // A new slice is handed over only when zlib has used up the last one. next_in needs no reset,
    // because deflate moves it along and the slices are adjacent.
    if (z.avail_in == 0 && sisa > 0) {
      z.avail_in = static_cast<uInt>(std::min<std::size_t>(sisa, 1u << 30));
      sisa -= z.avail_in;
    }
    z.next_out = reinterpret_cast<Bytef*>(buf.data());
    z.avail_out = static_cast<uInt>(buf.size());
    // Z_FINISH starts once the last slice has been handed over, not once it is consumed. Empty
    // data goes straight to it and still gives a complete stream.
    hasil = deflate(&z, sisa == 0 ? Z_FINISH : Z_NO_FLUSH);
    if (hasil == Z_STREAM_ERROR) {
      deflateEnd(&z);
      return gagal("Kompresi gagal.");
    }
    // Only the filled part of the buffer is taken; avail_out says how much was left over.
    keluar.append(buf.data(), buf.size() - z.avail_out);
  }
  deflateEnd(&z);
  return keluar;
}

// Inflates a stored blob and accepts only one complete gzip stream. Errors inside the loop set
// `alasan` and break rather than return, so that inflateEnd runs on every path.
Hasil<std::string> buka_gzip(std::string_view blob) {
  if (blob.size() < kGzipMinimum) return rusak("aliran gzip terpotong.");
  // The trailer records the inflated size (modulo 2^32, which the model
  // limit stays under): it bounds the inflate together with that limit.
  const std::uint32_t tercatat = le32(blob.substr(blob.size() - 4));
  // Checked before any inflating, so an oversized blob costs no memory.
  if (tercatat > MAKS_BERKAS_IFC) return rusak("ukuran terurai lebih dari 200 MB.");
  z_stream z{};
  if (inflateInit2(&z, kBitJendelaGzip) != Z_OK) return rusak("zlib tidak siap.");
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(blob.data()));
  z.avail_in = static_cast<uInt>(blob.size());
  std::string keluar;
  std::array<char, kPotongan> buf;
  int hasil = Z_OK;
  std::string alasan;
  while (hasil != Z_STREAM_END) {
    z.next_out = reinterpret_cast<Bytef*>(buf.data());
    z.avail_out = static_cast<uInt>(buf.size());
    hasil = inflate(&z, Z_NO_FLUSH);
    const std::size_t n = buf.size() - z.avail_out;
    // Tested before the append, so the output never grows past the recorded size even if the
    // stream holds more.
    if (keluar.size() + n > tercatat) {
      alasan = "isi melebihi ukuran yang tercatat.";
      break;
    }
    keluar.append(buf.data(), n);
    if (hasil == Z_STREAM_END) break;
    // Input used up while the output buffer still has room means the stream stops short of its
    // end. With a full buffer more output may be waiting, so the loop goes on.
    if (hasil == Z_BUF_ERROR || (hasil == Z_OK && z.avail_in == 0 && z.avail_out != 0)) {
      alasan = "aliran gzip terpotong.";
      break;
    }
    if (hasil != Z_OK) {
      alasan = "aliran gzip tidak sah (" + std::string(z.msg ? z.msg : "zlib") + ").";
      break;
    }
  }
  // The recorded size was taken from the last four bytes of the blob, which are the trailer only
  // if the stream ends exactly there.
  if (alasan.empty() && z.avail_in != 0) alasan = "ada data sesudah akhir aliran gzip.";
  inflateEnd(&z);
  if (!alasan.empty()) return rusak(alasan);
  return keluar;
}

HasilOperasi buka_data_model(std::string_view data) {
  json v = urai_json_simpanan(data);
  if (v.is_discarded()) return gagal("Data model rusak.");
  return v;
}

// Fetches the stored model still compressed, so ifc_simpan can move it into `sebelum` without
// unpacking it. An empty optional means the project has no model yet.
Hasil<std::optional<std::string>> baca_data_sebelum(const Db& db, std::string_view proyek_id) {
  Kueri q(db, "SELECT data FROM ifc_model WHERE proyek_id = ?1");
  q.ikat(1, proyek_id);
  if (q.baris()) return std::optional<std::string>(q.blob(0));
  // No row and a failed query look the same to baris(), so ok() has to tell them apart.
  if (!q.ok()) return galat_db(q.galat());
  return std::optional<std::string>();
}

// Returns the first entry ending in .ifc, in archive order, with its folder removed. Every name is
// checked in a pass of its own before any entry is opened, so one bad name refuses the whole
// archive.
Hasil<BerkasTerbuka> buka_ifczip(std::string_view arsip) {
  ZipMemori z = buka_zip_memori(arsip);
  if (!z) return gagal(kPesanBukanZip);
  const zip_int64_t jumlah = zip_get_num_entries(z.get(), 0);
  if (jumlah < 0) return gagal(kPesanBukanZip);
  if (jumlah > kMaksEntriZip) return gagal("Berkas .ifczip berisi terlalu banyak entri (lebih dari 1000).");
  for (zip_int64_t i = 0; i < jumlah; ++i) {
    const char* nama = zip_get_name(z.get(), static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS);
    if (!nama || !nama_entri_aman(nama)) return gagal("Berkas .ifczip berisi nama entri yang tidak aman.");
  }
  for (zip_int64_t i = 0; i < jumlah; ++i) {
    const auto indeks = static_cast<zip_uint64_t>(i);
    // Opened before the name is tested, so an entry that cannot be opened ends the import even if
    // it is not the model.
    EntriZip f(zip_fopen_index(z.get(), indeks, 0));
    if (!f) return gagal(teks_galat_zip(zip_get_error(z.get())));
    const std::string nama = zip_get_name(z.get(), indeks, ZIP_FL_ENC_GUESS);
    if (!berakhir_ifc(nama)) continue;
    const auto ukuran = ukuran_entri_zip(z.get(), indeks);
    if (!ukuran) return gagal(teks_galat_zip(zip_get_error(z.get())));
    // The recorded size is checked before reading, and baca_entri then holds the contents to it.
    if (*ukuran > MAKS_BERKAS_IFC) return gagal("Berkas IFC di dalam zip terlalu besar (lebih dari 200 MB).");
    auto isi = baca_entri(f.get(), *ukuran);
    if (!isi) return isi.galat();
    const auto garis = nama.rfind('/');
    // "proyek/gedung.ifc" is returned as "gedung.ifc".
    return BerkasTerbuka{garis == std::string::npos ? nama : nama.substr(garis + 1), std::move(*isi)};
  }
  return gagal("Tidak ada berkas .ifc di dalam .ifczip.");
}

// ---------------------------------------------------------------- operations

namespace {

constexpr std::string_view kAwalIfc = "ISO-10303-21";

Hasil<std::string> proyek_wajib(const json& args) { return wajib_teks(args, "proyek_id", "Proyek"); }

// Saves a model document, with or without its source file. Checking, measuring and compressing all
// come before the write, so a failure there leaves the stored row as it was. The model being
// replaced is kept as `sebelum`, one step back only.
HasilOperasi ifc_simpan(const Db& db, const json& args) {
  auto pid = proyek_wajib(args);
  if (!pid) return pid.galat();
  if (auto p = muat_proyek(db, *pid); !p) return p.galat();
  auto berkas = wajib_teks(args, "berkas", "Nama berkas");
  if (!berkas) return berkas.galat();
  const json& data = ambil_nilai(args, "data");
  // The key must be known to exist before it is indexed: on a const json object, operator[] with a
  // missing key is undefined.
  if (!data.is_object() || !data.contains("elements") || !data["elements"].is_array())
    return gagal("Data model IFC tidak lengkap.");
  std::optional<std::string> sumber;
  // An empty text counts as no source file, the same as leaving the argument out.
  if (auto teks = ambil_teks(args, "ifc"); teks && !teks->empty()) {
    auto isi = urai_base64_berkas(*teks);
    if (!isi) return isi.galat();
    if (isi->size() > MAKS_BERKAS_IFC) return gagal("Berkas IFC terlalu besar (lebih dari 200 MB).");
    // The length test comes first so that a shorter file is refused rather than compared against a
    // partial prefix.
    if (isi->size() < kAwalIfc.size() || std::string_view(*isi).substr(0, kAwalIfc.size()) != kAwalIfc)
      return gagal("Berkas bukan IFC (STEP ISO-10303-21).");
    sumber = std::move(*isi);
  }
  json salinan = data;
  std::int64_t koreksi = 0;
  if (sumber) {
    // A file the native reader cannot follow is stored all the same, with
    // the screens' measures as they came.
    json kerja = salinan;
    // The reader works on its own copy. If it fails, whatever it changed in `kerja` is dropped and
    // `salinan` still holds the document as sent.
    auto k = baca_step_ifc(*sumber, kerja);
    // One kind of failure does stop the import: messages that begin with PESAN_MODEL_RUMIT. The
    // others leave `koreksi` at 0 and the save continues.
    if (!k && k.pesan().starts_with(PESAN_MODEL_RUMIT)) return k.galat();
    if (k) {
      koreksi = *k;
      salinan = std::move(kerja);
    }
  }
  // Stored blobs are read back under the model limit: a larger document
  // would be written and then never open again.
  const std::string teks_data = json_ringkas(salinan);
  if (teks_data.size() > MAKS_BERKAS_IFC) return gagal("Data model IFC terlalu besar (lebih dari 200 MB).");
  auto blob_data = kemas_gzip(teks_data);
  if (!blob_data) return blob_data.galat();
  // Has to run before the insert below, which overwrites the data column.
  auto sebelum = baca_data_sebelum(db, *pid);
  if (!sebelum) return sebelum.galat();
  std::optional<std::string> blob_ifc;
  if (sumber) {
    auto k = kemas_gzip(*sumber);
    if (!k) return k.galat();
    blob_ifc = std::move(*k);
  }
  const std::string skema = ambil_teks(args, "skema").value_or("");
  Kueri q(db,
          "INSERT INTO ifc_model(proyek_id, berkas, skema, diimpor, ukuran, data, ifc, sebelum) VALUES "
          "(?1,?2,?3,?4,?5,?6,?7,?8)\n"
          "        ON CONFLICT(proyek_id) DO UPDATE SET berkas = excluded.berkas, skema = excluded.skema, "
          "diimpor = excluded.diimpor, ukuran = excluded.ukuran,\n"
          "        data = excluded.data, ifc = coalesce(excluded.ifc, ifc_model.ifc), sebelum = excluded.sebelum");
  q.ikat(1, *pid).ikat(2, *berkas).ikat(3, skema).ikat(4, waktu_sekarang());
  q.ikat(5, static_cast<std::int64_t>(sumber ? sumber->size() : 0));
  q.ikat_blob(6, blob_data->data(), blob_data->size());
  // NULL here makes the coalesce in the statement keep the source file already stored, so saving
  // the document alone does not lose it.
  if (blob_ifc) q.ikat_blob(7, blob_ifc->data(), blob_ifc->size());
  else q.ikat(7, nullptr);
  if (*sebelum) q.ikat_blob(8, (*sebelum)->data(), (*sebelum)->size());
  else q.ikat(8, nullptr);
  if (!q.jalankan()) return galat_db(q.galat());
  if (auto g = tandai_diubah(db, *pid)) return galat_db(*g);
  return json{{"ok", true}, {"ada_sebelum", sebelum->has_value()}, {"koreksi", koreksi}};
}

// Collects a project's settings into one object. A value that no longer parses becomes null under
// its key, so the other settings still reach the screen.
HasilOperasi baca_atur(const Db& db, const std::string& pid) {
  json atur = json::object();
  Kueri q(db, "SELECT k, v FROM ifc_atur WHERE proyek_id = ?1");
  q.ikat(1, pid);
  while (q.baris()) {
    json v = urai_json_simpanan(q.teks(1));
    atur[q.teks(0)] = v.is_discarded() ? json(nullptr) : std::move(v);
  }
  if (!q.ok()) return galat_db(q.galat());
  return atur;
}

// Lists the estimate items linked to the model in the order of the estimate, section first. The
// inner joins leave out links whose item or section no longer exists. An item without an analysis
// code gets an empty one.
HasilOperasi baca_tautan(const Db& db, const std::string& pid) {
  json item = json::array();
  Kueri q(db,
          "SELECT t.kunci, i.id, coalesce(i.ahsp_kode, ''), i.uraian, i.satuan, i.volume, b.nama FROM ifc_item t "
          "JOIN item i ON i.id = t.item_id\n"
          "        JOIN bagian b ON b.id = i.bagian_id WHERE t.proyek_id = ?1 ORDER BY b.urut, i.urut");
  q.ikat(1, pid);
  while (q.baris())
    item.push_back({{"kunci", q.teks(0)},
                    {"item_id", q.teks(1)},
                    {"kode", q.teks(2)},
                    {"uraian", q.teks(3)},
                    {"satuan", q.teks(4)},
                    {"volume", angka_json(q.angka(5))},
                    {"bagian", q.teks(6)}});
  if (!q.ok()) return galat_db(q.galat());
  return item;
}

HasilOperasi buka_dokumen(std::string_view blob) {
  auto teks = buka_gzip(blob);
  if (!teks) return teks.galat();
  return buka_data_model(*teks);
}

// Answers with everything the model screen needs. Settings and links are returned even when no
// model is stored, with `ada` false.
HasilOperasi ifc_baca(const Db& db, const json& args) {
  auto pid = proyek_wajib(args);
  if (!pid) return pid.galat();
  Kueri q(db, "SELECT berkas, skema, diimpor, ukuran, data, sebelum, ifc IS NOT NULL FROM ifc_model WHERE proyek_id = ?1");
  q.ikat(1, *pid);
  // The row stays current while baca_atur and baca_tautan run queries of their own; its columns
  // are read further down, so `q` must not be stepped again.
  const bool ada = q.baris();
  if (!q.ok()) return galat_db(q.galat());
  auto atur = baca_atur(db, *pid);
  if (!atur) return atur;
  auto item = baca_tautan(db, *pid);
  if (!item) return item;
  if (!ada) return json{{"ada", false}, {"atur", std::move(*atur)}, {"item", std::move(*item)}};
  auto data = buka_dokumen(q.blob(4));
  if (!data) return data;
  json sebelum = nullptr;
  if (!q.null(5)) {
    // The earlier document is optional: with none stored, or with text that does not parse, the
    // answer holds null. A blob that cannot be inflated still fails the call.
    auto teks = buka_gzip(q.blob(5));
    if (!teks) return teks.galat();
    if (auto doc = buka_data_model(*teks)) sebelum = std::move(*doc);
  }
  return json{{"ada", true},
              {"berkas", q.teks(0)},
              {"skema", q.teks(1)},
              {"diimpor", q.teks(2)},
              {"ukuran", q.bulat(3)},
              {"ada_ifc", q.bulat(6) != 0},
              {"data", std::move(*data)},
              {"sebelum", std::move(sebelum)},
              {"atur", std::move(*atur)},
              {"item", std::move(*item)}};
}

// Returns the original source file. A project without a model and a model saved without its source
// get different messages.
HasilOperasi ifc_berkas(const Db& db, const json& args) {
  auto pid = proyek_wajib(args);
  if (!pid) return pid.galat();
  Kueri q(db, "SELECT berkas, ifc FROM ifc_model WHERE proyek_id = ?1");
  q.ikat(1, *pid);
  if (!q.baris()) {
    if (!q.ok()) return galat_db(q.galat());
    return gagal("Belum ada model IFC.");
  }
  if (q.null(1)) return gagal("Berkas IFC asli tidak tersimpan.");
  auto isi = buka_gzip(q.blob(1));
  if (!isi) return isi.galat();
  return json{{"nama", q.teks(0)}, {"data", base64_kode(*isi)}};
}

// Unpacks an archive without touching the database. The name and base64 it returns can be passed
// on to ifc.simpan, which takes the file in that form.
HasilOperasi ifc_zip(const Db&, const json& args) {
  auto teks = wajib_teks(args, "data", "Berkas");
  if (!teks) return teks.galat();
  auto arsip = urai_base64_berkas(*teks);
  if (!arsip) return arsip.galat();
  auto berkas = buka_ifczip(*arsip);
  if (!berkas) return berkas.galat();
  return json{{"nama", berkas->nama}, {"data", base64_kode(berkas->isi)}};
}

// Looks up a list of analysis codes by way of the "ahsp.lihat" operation. A failed lookup becomes
// an entry with `ada` false instead of ending the call. Entries that are not text are skipped, so
// the answer can be shorter than the request; match by `kode`, not by position.
HasilOperasi ifc_ahsp(const Db& db, const json& args) {
  auto pid = proyek_wajib(args);
  if (!pid) return pid.galat();
  json daftar = json::array();
  const json& kode = ambil_nilai(args, "kode");
  if (kode.is_array()) {
    for (const auto& k : kode) {
      if (!k.is_string()) continue;
      auto h = jalankan_operasi(db, "ahsp.lihat", {{"proyek_id", *pid}, {"kode", k}});
      if (!h || !h->is_object()) {
        daftar.push_back({{"kode", k}, {"ada", false}});
        continue;
      }
      // A field the lookup did not return becomes null, which keeps the shape of each found entry
      // the same.
      auto salin = [&](const char* kunci) { return h->contains(kunci) ? (*h)[kunci] : json(nullptr); };
      daftar.push_back(
          {{"kode", k}, {"uraian", salin("uraian")}, {"satuan", salin("satuan")}, {"hs", salin("hs")}, {"ada", true}});
    }
  }
  return json{{"ahsp", std::move(daftar)}};
}

HasilOperasi simpan_atur_ifc(const Db& db, const json& args) {
  auto pid = proyek_wajib(args);
  if (!pid) return pid.galat();
  auto k = wajib_teks(args, "k", "Pengaturan");
  if (!k) return k.galat();
  // Only these four names are accepted. A new setting has to be added here before a screen can
  // store it.
  if (*k != "peta" && *k != "kategori" && *k != "pilih" && *k != "tulangan")
    return gagal("Pengaturan model tidak dikenal.");
  const json& v = ambil_nilai(args, "v");
  // A null value, which removes the setting, is handled apart from the others, which replace what
  // was stored. Reading back through baca_atur then shows no key at all.
  auto g = v.is_null() ? jalankan_sql(db, "DELETE FROM ifc_atur WHERE proyek_id = ?1 AND k = ?2", *pid, *k)
                       : jalankan_sql(db,
                                      "INSERT INTO ifc_atur(proyek_id, k, v) VALUES (?1,?2,?3) ON CONFLICT(proyek_id, k) "
                                      "DO UPDATE SET v = excluded.v",
                                      *pid, *k, json_ringkas(v));
  if (g) return galat_db(*g);
  if (auto t = tandai_diubah(db, *pid)) return galat_db(*t);
  return jawab_ok();
}

// Removes the model, its settings and its links in one transaction, so an error in any step leaves
// all three in place. The estimate items stay; only their link to the model goes.
HasilOperasi ifc_hapus(const Db& db, const json& args) {
  auto pid = proyek_wajib(args);
  if (!pid) return pid.galat();
  return dalam_tx(db, [&]() -> HasilOperasi {
    if (auto g = jalankan_sql(db, "DELETE FROM ifc_model WHERE proyek_id = ?1", *pid)) return galat_db(*g);
    if (auto g = jalankan_sql(db, "DELETE FROM ifc_atur WHERE proyek_id = ?1", *pid)) return galat_db(*g);
    if (auto g = jalankan_sql(db, "DELETE FROM ifc_item WHERE proyek_id = ?1", *pid)) return galat_db(*g);
    // Has to be read right after the ifc_item delete: it is the number of links released, and
    // tandai_diubah below runs next.
    const std::int64_t lepas = db.perubahan();
    if (auto g = tandai_diubah(db, *pid)) return galat_db(*g);
    return json{{"lepas", lepas}};
  });
}

// These names are what callers use to reach the handlers, as ifc_ahsp does with "ahsp.lihat".
// "ifc.atur" only writes; settings are read back as part of "ifc.baca".
DAFTARKAN_OPERASI("ifc.simpan", ifc_simpan);
DAFTARKAN_OPERASI("ifc.baca", ifc_baca);
DAFTARKAN_OPERASI("ifc.berkas", ifc_berkas);
DAFTARKAN_OPERASI("ifc.zip", ifc_zip);
DAFTARKAN_OPERASI("ifc.ahsp", ifc_ahsp);
DAFTARKAN_OPERASI("ifc.atur", simpan_atur_ifc);
DAFTARKAN_OPERASI("ifc.hapus", ifc_hapus);

}  // namespace

}  // namespace inti
