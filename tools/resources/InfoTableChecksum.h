// The checksum that ends a resource block's info table.
#ifndef INFO_TABLE_CHECKSUM_H
#define INFO_TABLE_CHECKSUM_H

#include <cstdint>
#include <span>

// The sum, modulo 2^32, of the table's bytes but for its last eight (pass
// those bytes only), taken as big-endian words whatever the file's byte
// order; a tail of 1 to 3 bytes is the low bytes of one more word.
uint32_t InfoTableChecksum(std::span<const uint8_t> bytes);

#endif // INFO_TABLE_CHECKSUM_H
