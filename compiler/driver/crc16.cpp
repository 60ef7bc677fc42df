// CRC-16/CCITT-FALSE, the checksum of the generated engine header.
#include <array>

#include "compiler/driver/progdefs.h"

namespace {

// The byte table of polynomial 0x1021, most significant bit first.
constexpr std::array<uint16_t, 256> MakeCrcTable() {
  std::array<uint16_t, 256> table{};
  for (int byte = 0; byte < 256; ++byte) {
    uint16_t crc = uint16_t(byte << 8);
    for (int bit = 0; bit < 8; ++bit)
      crc = (crc & 0x8000) ? uint16_t((crc << 1) ^ 0x1021) : uint16_t(crc << 1);
    table[size_t(byte)] = crc;
  }
  return table;
}

constexpr std::array<uint16_t, 256> kCrcTable = MakeCrcTable();

}  // namespace

// Continues a CRC over more bytes.
uint16_t Crc16Update(uint16_t crc, const void *data, size_t length) {
  const unsigned char *bytes = static_cast<const unsigned char *>(data);
  for (size_t i = 0; i < length; ++i)
    crc = uint16_t((crc << 8) ^ kCrcTable[((crc >> 8) ^ bytes[i]) & 0xFF]);
  return crc;
}

// The CRC of a whole block, starting from 0xFFFF.
uint16_t Crc16(const void *data, size_t length) {
  return Crc16Update(0xFFFF, data, length);
}
