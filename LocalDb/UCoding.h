#pragma once
// The byte order of the data file: every integer of a record image, the header and the field
// descriptors is stored little-endian, whatever the machine's own order.

#include <cstdint>

std::int32_t ReadInt32(const std::uint8_t* source);
void WriteInt32(std::int32_t value, std::uint8_t* destination);
