/*
 * Reads and writes 32-bit integers as four little-endian bytes by shifting, so the result is the
 * same on any machine; -2 goes through its unsigned bits and is stored FE FF FF FF.
 */
#include "LocalDb/UCoding.h"

std::int32_t ReadInt32(const std::uint8_t* source) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(source[0]) |
                                   static_cast<std::uint32_t>(source[1]) << 8 |
                                   static_cast<std::uint32_t>(source[2]) << 16 |
                                   static_cast<std::uint32_t>(source[3]) << 24);
}

void WriteInt32(std::int32_t value, std::uint8_t* destination) {
  const auto bits = static_cast<std::uint32_t>(value);
  for (int i = 0; i < 4; ++i) destination[i] = static_cast<std::uint8_t>(bits >> (8 * i));
}
