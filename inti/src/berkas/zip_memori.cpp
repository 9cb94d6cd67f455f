/*
 * Reads zip archives from memory through libzip and writes new ones directly on zlib. A reader
 * opens the archive, can ask for an entry's recorded size, and streams the entry under a byte
 * limit. A writer goes through mulai, tulis and akhiri for each entry, or tambah for all three;
 * one deflate stream is reset and reused, while packed bytes, CRC and length collect in entri_.
 * susun then joins the finished entries into an archive without changing the writer, so more can
 * be added and it can run again.
 */
#include "berkas/zip_memori.h"

#include <algorithm>
#include <array>

namespace inti {

namespace {

constexpr std::size_t kPotonganBaca = 64 * 1024;

}  // namespace

// The third argument 0 leaves the bytes with the caller: libzip neither copies nor frees them. The
// libzip error is dropped, so a failure shows only as a null pointer.
ZipMemori buka_zip_memori(std::string_view isi) {
  zip_error_t galat;
  zip_error_init(&galat);
  zip_source_t* sumber = zip_source_buffer_create(isi.data(), isi.size(), 0, &galat);
  zip_t* z = sumber ? zip_open_from_source(sumber, ZIP_RDONLY, &galat) : nullptr;
  // zip_open_from_source takes over the source only when it succeeds; after a failed open it still
  // has to be freed here.
  if (sumber && !z) zip_source_free(sumber);
  zip_error_fini(&galat);
  return ZipMemori(z);
}

std::optional<std::uint64_t> ukuran_entri_zip(zip_t* z, zip_uint64_t indeks) {
  zip_stat_t st;
  zip_stat_init(&st);
  // libzip flags which fields it filled in, so a successful stat alone does not prove that size is
  // set.
  if (zip_stat_index(z, indeks, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) return std::nullopt;
  return st.size;
}

// The total is checked before a piece is handed on, so `terima` gets no byte past `batas`, while
// exactly `batas` bytes still pass. Pieces may already have been accepted when `rusak` or
// `melebihi` comes back, so the collected text is complete only on `utuh`. Each view points into
// buf and is overwritten by the next read.
AkhirEntri alirkan_entri_zip(zip_file_t* f, std::uint64_t batas,
                             const std::function<bool(std::string_view)>& terima) {
  std::array<char, kPotonganBaca> buf;
  std::uint64_t total = 0;
  while (true) {
    const zip_int64_t n = zip_fread(f, buf.data(), buf.size());
    if (n < 0) return AkhirEntri::rusak;
    if (n == 0) return AkhirEntri::utuh;
    total += static_cast<std::uint64_t>(n);
    if (total > batas) return AkhirEntri::melebihi;
    if (!terima(std::string_view(buf.data(), static_cast<std::size_t>(n)))) return AkhirEntri::dihentikan;
  }
}

}  // namespace inti

namespace inti {

namespace {

// A higher level spends several times longer for a few per cent.
constexpr int NIVEL_KOMPRESI = 6;
constexpr int BIT_JENDELA_MENTAH = -15;  // raw deflate, as a zip entry holds it
// As libzip deflated our workbooks before, so that their bytes stay the same.
constexpr int NIVEL_MEMORI = MAX_MEM_LEVEL;
constexpr std::size_t kPotonganKempa = 64 * 1024;
// Written low byte first, 0x04034b50 becomes 50 4B 03 04, the "PK" that opens a zip file.
constexpr std::uint32_t TANDA_LOKAL = 0x04034b50, TANDA_PUSAT = 0x02014b50, TANDA_AKHIR = 0x06054b50;
constexpr std::uint16_t VERSI_PERLU = 20, VERSI_PEMBUAT = 0x033F;  // 6.3 on Unix
constexpr std::uint16_t METODE_DEFLATE = 8;
constexpr std::uint16_t BENDERA_UTF8 = 0x0800;
// A fixed time keeps the bytes of equal archives equal (1980-01-01 00:00).
constexpr std::uint16_t WAKTU_DOS = 0, TANGGAL_DOS = 0x21;
constexpr std::uint32_t ATRIBUT_LUAR = 0x81B60000;  // a regular file, rw-rw-rw-
// Sizes and offsets are stored in 32-bit fields; this value itself is refused too, since zip64
// reserves it as a marker.
constexpr std::uint64_t BATAS_32 = 0xFFFFFFFFu;

// Bits above `bita` bytes are dropped silently, so callers check ranges first. 0x21 in 2 bytes
// becomes 21 00 on any host.
void tambah_le(std::string& s, std::uint64_t n, int bita) {
  for (int i = 0; i < bita; ++i) s += static_cast<char>((n >> (8 * i)) & 0xFF);
}

bool ascii(std::string_view s) {
  // Where char is signed, a byte from 0x80 up is negative and would pass the comparison without
  // the cast.
  return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

// A failed setup leaves z_ null, which mulai reports and the destructor skips.
ZipTulis::ZipTulis() : z_(std::make_unique<z_stream>()) {
  z_->zalloc = Z_NULL;
  z_->zfree = Z_NULL;
  z_->opaque = Z_NULL;
  if (deflateInit2(z_.get(), NIVEL_KOMPRESI, Z_DEFLATED, BIT_JENDELA_MENTAH, NIVEL_MEMORI, Z_DEFAULT_STRATEGY) != Z_OK)
    z_.reset();
}

ZipTulis::~ZipTulis() {
  if (z_) deflateEnd(z_.get());
}

// The open entry is ended before the new name is checked, so a refused name still closes it. Name
// length and entry count must fit 16-bit fields.
HasilKosong ZipTulis::mulai(std::string nama) {
  if (!z_) return gagal("pemampat arsip tidak bisa disiapkan");
  if (terbuka_)
    if (auto h = akhiri(); !h) return h;
  if (nama.empty() || nama.size() > 0xFFFF) return gagal("nama entri arsip tidak sah");
  if (entri_.size() >= 0xFFFF) return gagal("arsip memuat terlalu banyak entri");
  if (deflateReset(z_.get()) != Z_OK) return gagal("pemampat arsip tidak bisa diulang");
  entri_.push_back({std::move(nama), static_cast<std::uint32_t>(crc32(0L, Z_NULL, 0)), 0, {}});
  terbuka_ = true;
  return berhasil();
}

// Deflates what next_in holds into the last entry. A full output buffer may hide more pending
// output, so the loop repeats until room is left; Z_FINISH also runs until the stream end.
// Z_BUF_ERROR is no failure here: it only means that a repeated call had nothing left to do.
HasilKosong ZipTulis::kempa(int flush) {
  std::array<unsigned char, kPotonganKempa> keluar;
  Entri& e = entri_.back();
  int r = Z_OK;
  do {
    z_->next_out = keluar.data();
    z_->avail_out = static_cast<uInt>(keluar.size());
    r = deflate(z_.get(), flush);
    if (r == Z_STREAM_ERROR) return gagal("entri arsip gagal dimampatkan: " + e.nama);
    e.padat.append(reinterpret_cast<const char*>(keluar.data()), keluar.size() - z_->avail_out);
  } while (z_->avail_out == 0 || (flush == Z_FINISH && r != Z_STREAM_END));
  return berhasil();
}

HasilKosong ZipTulis::tulis(std::string_view potongan) {
  if (!terbuka_) return gagal("tidak ada entri arsip yang terbuka");
  Entri& e = entri_.back();
  // zlib counts in 32-bit lengths, so a very long piece goes in parts.
  while (!potongan.empty()) {
    // At most 1 MiB per round: a 2.5 MiB piece goes as 1, 1 and 0.5 MiB.
    const std::size_t n = std::min<std::size_t>(potongan.size(), kPotonganKempa * 16);
    auto* p = reinterpret_cast<const Bytef*>(potongan.data());
    e.crc = static_cast<std::uint32_t>(crc32(e.crc, p, static_cast<uInt>(n)));
    e.ukuran += n;
    z_->next_in = const_cast<Bytef*>(p);
    z_->avail_in = static_cast<uInt>(n);
    if (auto h = kempa(Z_NO_FLUSH); !h) return h;
    potongan.remove_prefix(n);
  }
  if (e.ukuran >= BATAS_32) return gagal("entri arsip lebih dari 4 GB: " + e.nama);
  return berhasil();
}

// Z_FINISH writes out what zlib still holds back. An entry without text also gets a short deflate
// stream, as its method field promises.
HasilKosong ZipTulis::akhiri() {
  if (!terbuka_) return gagal("tidak ada entri arsip yang terbuka");
  terbuka_ = false;
  z_->next_in = Z_NULL;
  z_->avail_in = 0;
  return kempa(Z_FINISH);
}

HasilKosong ZipTulis::tambah(std::string nama, std::string_view isi) {
  if (auto h = mulai(std::move(nama)); !h) return h;
  if (auto h = tulis(isi); !h) return h;
  return akhiri();
}

// The open entry is the last one, so any real cut removes it; its unfinished stream is reset by
// the next mulai.
void ZipTulis::buang_sejak(std::size_t n) {
  if (n >= entri_.size()) return;
  entri_.resize(n);
  terbuka_ = false;
}

Hasil<std::string> ZipTulis::susun(const std::vector<std::size_t>& urutan) const {
  if (terbuka_) return gagal("entri arsip terakhir belum diakhiri");
  std::vector<bool> dipakai(entri_.size(), false);
  std::size_t total = 0;
  for (std::size_t i : urutan) {
    if (i >= entri_.size() || dipakai[i]) return gagal("urutan entri arsip tidak sah");
    dipakai[i] = true;
    // 76 is the 30 fixed bytes of the local header plus 46 in the directory, and the name stands
    // in both. A name of 8 bytes with 100 packed bytes takes 192.
    total += entri_[i].padat.size() + 2 * entri_[i].nama.size() + 76;
  }
  // With range and repeats checked above, an equal count proves that no entry is left out.
  if (urutan.size() != entri_.size()) return gagal("urutan entri arsip tidak lengkap");
  if (total >= BATAS_32) return gagal("arsip lebih dari 4 GB");
  std::string arsip, pusat;
  arsip.reserve(total + 22);
  // These 26 bytes are the same in the local header and the directory record, so both are written
  // from here.
  auto kepala = [](std::string& s, const Entri& e) {
    tambah_le(s, VERSI_PERLU, 2);
    tambah_le(s, ascii(e.nama) ? 0 : BENDERA_UTF8, 2);
    tambah_le(s, METODE_DEFLATE, 2);
    tambah_le(s, WAKTU_DOS, 2);
    tambah_le(s, TANGGAL_DOS, 2);
    tambah_le(s, e.crc, 4);
    tambah_le(s, e.padat.size(), 4);
    tambah_le(s, e.ukuran, 4);
    tambah_le(s, e.nama.size(), 2);
    tambah_le(s, 0, 2);  // no extra field
  };
  for (std::size_t i : urutan) {
    const Entri& e = entri_[i];
    // Taken before the local header is appended, because the directory must point at its first
    // byte.
    const std::size_t letak = arsip.size();
    tambah_le(arsip, TANDA_LOKAL, 4);
    kepala(arsip, e);
    arsip += e.nama;
    arsip += e.padat;
    tambah_le(pusat, TANDA_PUSAT, 4);
    tambah_le(pusat, VERSI_PEMBUAT, 2);
    kepala(pusat, e);
    tambah_le(pusat, 0, 2);  // comment
    tambah_le(pusat, 0, 2);  // disk
    tambah_le(pusat, 0, 2);  // internal attributes
    tambah_le(pusat, ATRIBUT_LUAR, 4);
    tambah_le(pusat, letak, 4);
    pusat += e.nama;
  }
  const std::size_t letak_pusat = arsip.size();
  arsip += pusat;
  tambah_le(arsip, TANDA_AKHIR, 4);
  tambah_le(arsip, 0, 4);  // this disk, the directory's disk
  tambah_le(arsip, urutan.size(), 2);
  tambah_le(arsip, urutan.size(), 2);
  tambah_le(arsip, pusat.size(), 4);
  tambah_le(arsip, letak_pusat, 4);
  tambah_le(arsip, 0, 2);  // comment
  return arsip;
}

}  // namespace inti
