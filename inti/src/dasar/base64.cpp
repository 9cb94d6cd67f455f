/*
 * Turns bytes into Base64 text and back, and tells picture formats apart by their leading bytes.
 * The encoder and decoder share one alphabet string: the encoder indexes it, and the decoder looks
 * letters up in a reverse table built from it at compile time. There is no mutable state, so calls
 * need no order.
 */
#include "dasar/base64.h"

#include <array>
#include <cstdint>

namespace inti {

namespace {

constexpr char ABJAD[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr int8_t BUKAN = -1;

constexpr std::array<int8_t, 256> buat_balikan() {
  std::array<int8_t, 256> t{};
  // '=' stays BUKAN too, so padding anywhere but the end fails the ordinary lookup.
  for (auto& v : t) v = BUKAN;
  for (int i = 0; i < 64; ++i) t[static_cast<unsigned char>(ABJAD[i])] = static_cast<int8_t>(i);
  return t;
}
constexpr auto BALIKAN = buat_balikan();

}  // namespace

std::string base64_kode(std::string_view data) {
  std::string s;
  s.reserve((data.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 3 <= data.size(); i += 3) {
    // Without the uint8_t step, bytes from 0x80 up would sign-extend over their neighbours where
    // char is signed.
    uint32_t n = (uint32_t(uint8_t(data[i])) << 16) | (uint32_t(uint8_t(data[i + 1])) << 8) | uint8_t(data[i + 2]);
    s += ABJAD[(n >> 18) & 63];
    s += ABJAD[(n >> 12) & 63];
    s += ABJAD[(n >> 6) & 63];
    s += ABJAD[n & 63];
  }
  const std::size_t sisa = data.size() - i;
  if (sisa > 0) {
    // The single byte "M" (0x4D) gives indexes 19 and 16, hence "TQ==".
    uint32_t n = uint32_t(uint8_t(data[i])) << 16;
    if (sisa == 2) n |= uint32_t(uint8_t(data[i + 1])) << 8;
    s += ABJAD[(n >> 18) & 63];
    s += ABJAD[(n >> 12) & 63];
    s += sisa == 2 ? ABJAD[(n >> 6) & 63] : '=';
    s += '=';
  }
  return s;
}

std::optional<std::string> base64_urai(std::string_view teks) {
  if (teks.size() % 4 != 0) return std::nullopt;
  std::string keluar;
  keluar.reserve(teks.size() / 4 * 3);
  for (std::size_t i = 0; i < teks.size(); i += 4) {
    const bool akhir = i + 4 == teks.size();
    int pad = 0;
    if (akhir && teks[i + 3] == '=') pad = teks[i + 2] == '=' ? 2 : 1;
    uint32_t n = 0;
    for (int j = 0; j < 4 - pad; ++j) {
      int8_t v = BALIKAN[static_cast<unsigned char>(teks[i + j])];
      if (v == BUKAN) return std::nullopt;
      // Letters land at bits 18, 12, 6 and 0. In "TR==" the R (17) leaves 0x1000 in the low 16
      // bits, so it is refused below.
      n |= uint32_t(v) << (18 - 6 * j);
    }
    // Canonical form only: the bits that padding drops must be zero.
    if ((pad == 1 && (n & 0xFF)) || (pad == 2 && (n & 0xFFFF))) return std::nullopt;
    keluar += static_cast<char>((n >> 16) & 0xFF);
    if (pad < 2) keluar += static_cast<char>((n >> 8) & 0xFF);
    if (pad < 1) keluar += static_cast<char>(n & 0xFF);
  }
  return keluar;
}

std::optional<std::string_view> kenali_gambar(std::string_view b) {
  auto u = [&](std::size_t i) { return static_cast<unsigned char>(b[i]); };
  if (b.size() >= 3 && u(0) == 0xFF && u(1) == 0xD8 && u(2) == 0xFF) return "image/jpeg";
  if (b.size() >= 4 && u(0) == 0x89 && b.substr(1, 3) == "PNG") return "image/png";
  // RIFF also opens other containers, so the tag at offset 8 decides.
  if (b.size() >= 13 && b.substr(0, 4) == "RIFF" && b.substr(8, 4) == "WEBP") return "image/webp";
  return std::nullopt;
}

}  // namespace inti
