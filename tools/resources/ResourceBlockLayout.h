// The fixed shape of a resource block: its magic, where its sections and
// fields sit, and the filler that every word without data holds.
#ifndef RESOURCE_BLOCK_LAYOUT_H
#define RESOURCE_BLOCK_LAYOUT_H

#include <cstdint>

// The resources header, at the block's first byte.
inline constexpr uint32_t kResourcesMagic = 0x444F1000;
inline constexpr uint64_t kResourcesHeaderSize = 0x44;
inline constexpr uint64_t kResourceCountField = 4;
inline constexpr uint64_t kIndexOffsetField = 8;
inline constexpr uint64_t kAdminSizeField = 12;

// The index section: a header, the entries and filler up to a multiple of
// kIndexSectionAlignment bytes. Its fields are given from the block's start.
inline constexpr uint64_t kIndexSectionOffset = 0x44;
inline constexpr uint64_t kIndexHeaderSize = 132;
inline constexpr uint64_t kIndexSectionAlignment = 0x600;
inline constexpr uint64_t kIndexHeaderIndexOffsetField = 0x44;
inline constexpr uint64_t kIndexHeaderIndexSizeField = 0x48;
inline constexpr uint64_t kIndexHeaderUnknownOffsetField = 0x50;
inline constexpr uint64_t kIndexHeaderUnknownSizeField = 0x54;
inline constexpr uint64_t kIndexHeaderInfoOffsetField = 0xBC;
inline constexpr uint64_t kIndexHeaderInfoSizeField = 0xC0;
inline constexpr uint64_t kFirstIndexEntry =
    kIndexSectionOffset + kIndexHeaderSize;
// An entry holds the data's offset, its size and a word of 0.
inline constexpr uint64_t kIndexEntrySize = 12;

// A section whose use is not known; it holds filler only.
inline constexpr uint64_t kUnknownSectionSize = 0x168;

// The info table ends each run of one type with a separator of 0xFF bytes,
// and the whole table with its checksum and a word of 0.
inline constexpr uint8_t kInfoSeparatorByte = 0xFF;
inline constexpr uint64_t kInfoSeparatorSize = 8;
inline constexpr uint64_t kInfoTableEndSize = 8;
// A resource's id, its index from 1 and the size of its name with the NUL.
inline constexpr uint64_t kInfoEntryHeaderSize = 10;

// The word that a block holds at offset, a multiple of 4, where it holds
// no data.
inline constexpr uint32_t FillerWord(uint64_t offset)
{
	constexpr uint32_t kPattern[] = {0xFFFFFFFF, 0x000003E9, 0x00000000};
	return kPattern[offset / 4 % 3];
}

inline constexpr uint64_t IndexSectionSize(uint64_t resourceCount)
{
	uint64_t used = kIndexHeaderSize + kIndexEntrySize * resourceCount;
	return (used + kIndexSectionAlignment - 1) / kIndexSectionAlignment *
	       kIndexSectionAlignment;
}

#endif // RESOURCE_BLOCK_LAYOUT_H
