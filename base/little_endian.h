// Little-endian 16- and 32-bit fields in byte buffers: the byte order of the BMP headers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "base/bytes.h"

namespace lanxi {

inline std::uint16_t ReadLe16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
inline std::uint32_t ReadLe32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
inline void WriteLe16(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}
inline void WriteLe32(std::uint8_t* p, std::uint32_t v) {
  WriteLe16(p, v);
  WriteLe16(p + 2, v >> 16);
}

// The same at a byte offset of a whole buffer, which must hold the field.
inline std::uint16_t ReadLe16(std::span<const std::uint8_t> b, std::size_t at) {
  return ReadLe16(b.data() + at);
}
inline std::uint32_t ReadLe32(std::span<const std::uint8_t> b, std::size_t at) {
  return ReadLe32(b.data() + at);
}
inline void WriteLe16(Bytes& b, std::size_t at, std::uint32_t v) { WriteLe16(b.data() + at, v); }
inline void WriteLe32(Bytes& b, std::size_t at, std::uint32_t v) { WriteLe32(b.data() + at, v); }

}  // namespace lanxi
