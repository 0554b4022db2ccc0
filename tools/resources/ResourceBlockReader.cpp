// The reader trusts no field: every offset and size is checked against the
// block before anything is read through it.
#include "ResourceBlockReader.h"

#include <cstdio>
#include <string>

#include "ByteView.h"
#include "InfoTableChecksum.h"
#include "ResourceBlockLayout.h"

namespace {

// The smallest run of the info table: a type, one resource with an empty
// name, and the separator.
const uint64_t kSmallestInfoRun =
    4 + kInfoEntryHeaderSize + 1 + kInfoSeparatorSize;

ResourceResult BadBlock(const std::string& message)
{
	return {ResourceStatus::kBadBlock, message};
}

// Pads to at least eight digits. A full 64-bit value needs 19 characters with the prefix and the
// NUL, which fit the buffer.
std::string Hex(uint64_t value)
{
	char text[24];
	snprintf(text, sizeof(text), "0x%08llX", (unsigned long long)value);
	return text;
}

std::string Range(uint64_t offset, uint64_t size)
{
	return "offset " + std::to_string(offset) + ", " + std::to_string(size) +
	       " bytes";
}

// Needs offset to be at most end, or the subtraction wraps. No valid entry is mistaken for a
// separator: eight 0xFF bytes would be id -1 with index -1, and an index below 1 is refused.
bool IsSeparator(const ByteView& table, uint64_t offset, uint64_t end)
{
	if (end - offset < kInfoSeparatorSize)
		return false;
	for (uint64_t i = 0; i < kInfoSeparatorSize; i++) {
		if (table.Read8(offset + i) != kInfoSeparatorByte)
			return false;
	}
	return true;
}

struct IndexEntry
{
	uint64_t offset;
	uint64_t size;
	// Set once an info table entry refers to this one, to catch entries named twice or not at all.
	bool named;
};

// Reads one block from its first byte on: the sections, then the index,
// then the info table that names the index entries.
class BlockParser
{
public:
	explicit BlockParser(const ByteView& block) : fBlock(block) {}

	ResourceResult Parse(ResourceBlock* block);

private:
	ResourceResult _ReadSections();
	ResourceResult _ReadIndex();
	ResourceResult _ReadInfoTable();
	ResourceResult _ReadInfoEntry(const ByteView& table, uint64_t end,
	                              uint32_t type, uint64_t* offset);

	// A reference, so the view must outlive the parser.
	const ByteView& fBlock;
	// Resource data may lie from here up to fInfoOffset, both counted from the block's first byte.
	uint64_t fDataStart = 0;
	uint64_t fIndexEnd = 0;
	uint64_t fInfoOffset = 0;
	uint64_t fInfoSize = 0;
	std::vector<IndexEntry> fEntries;
	std::vector<Resource> fResources;
};

// The three steps must run in this order: the index needs the bounds that _ReadSections stores,
// and the info table needs the index entries. The caller's block is filled in only when all three
// succeed. The resources are moved out, so a parser serves for one call.
ResourceResult BlockParser::Parse(ResourceBlock* block)
{
	ResourceResult result = _ReadSections();
	if (result.IsOk())
		result = _ReadIndex();
	if (result.IsOk())
		result = _ReadInfoTable();
	if (!result.IsOk())
		return result;

	block->resources = std::move(fResources);
	// The info table comes last, so its end is the block's end; bytes that follow in the view are
	// not counted.
	block->size = fInfoOffset + fInfoSize;
	return {};
}

// Checks that the sections follow one another and stores their bounds. In a block with one
// resource, the index section runs from 0x44 for 0x600 bytes to 0x644, the unknown section takes
// 0x168 more, and data may start at 0x7AC.
ResourceResult BlockParser::_ReadSections()
{
	if (!fBlock.Contains(0, kResourcesHeaderSize)) {
		return BadBlock("the resources header is cut short: " +
		                std::to_string(fBlock.Size()) + " of " +
		                std::to_string(kResourcesHeaderSize) + " bytes");
	}
	uint32_t magic = fBlock.Read32(0);
	if (magic != kResourcesMagic) {
		return BadBlock("the magic " + Hex(magic) + " is not " +
		                Hex(kResourcesMagic));
	}
	uint64_t indexOffset = fBlock.Read32(kIndexOffsetField);
	if (indexOffset != kIndexSectionOffset) {
		return BadBlock("the index section is at " +
		                std::to_string(indexOffset) + ", not at " +
		                std::to_string(kIndexSectionOffset));
	}
	// All the index header fields read below lie within this range, so one check covers them.
	if (!fBlock.Contains(kIndexSectionOffset, kIndexHeaderSize)) {
		return BadBlock(
		    "the index section header is cut short: the block has " +
		    std::to_string(fBlock.Size()) + " bytes");
	}
	uint64_t ownOffset = fBlock.Read32(kIndexHeaderIndexOffsetField);
	if (ownOffset != indexOffset) {
		return BadBlock("the index section gives its offset as " +
		                std::to_string(ownOffset) +
		                ", the resources header as " +
		                std::to_string(indexOffset));
	}

	uint64_t indexSize = fBlock.Read32(kIndexHeaderIndexSizeField);
	// The fields are 32 bits wide but held in 64, so the sums below cannot wrap. A size below the
	// header's own would put the index end inside the header.
	if (indexSize < kIndexHeaderSize ||
	    !fBlock.Contains(indexOffset, indexSize)) {
		return BadBlock("the index section (" + Range(indexOffset, indexSize) +
		                ") does not fit the block (" +
		                std::to_string(fBlock.Size()) + " bytes)");
	}
	fIndexEnd = indexOffset + indexSize;
	uint64_t adminSize = fBlock.Read32(kAdminSizeField);
	if (adminSize != fIndexEnd) {
		return BadBlock("the administration size " + std::to_string(adminSize) +
		                " is not where the index section ends (" +
		                std::to_string(fIndexEnd) + ")");
	}

	uint64_t unknownOffset = fBlock.Read32(kIndexHeaderUnknownOffsetField);
	uint64_t unknownSize = fBlock.Read32(kIndexHeaderUnknownSizeField);
	if (unknownOffset != adminSize ||
	    !fBlock.Contains(unknownOffset, unknownSize)) {
		return BadBlock("the unknown section (" +
		                Range(unknownOffset, unknownSize) +
		                ") does not follow the index section in the block");
	}

	fDataStart = unknownOffset + unknownSize;
	fInfoOffset = fBlock.Read32(kIndexHeaderInfoOffsetField);
	fInfoSize = fBlock.Read32(kIndexHeaderInfoSizeField);
	// The lower limit on the size keeps the subtraction in _ReadInfoTable from wrapping. The info
	// table may start right at fDataStart, which leaves no room for data other than empty
	// resources.
	if (fInfoSize < kInfoTableEndSize || fInfoOffset < fDataStart ||
	    !fBlock.Contains(fInfoOffset, fInfoSize)) {
		return BadBlock("the info table (" + Range(fInfoOffset, fInfoSize) +
		                ") does not lie between the unknown section's end (" +
		                std::to_string(fDataStart) + ") and the block's (" +
		                std::to_string(fBlock.Size()) + ")");
	}
	return {};
}

// The entries end at the first one that holds the filler of its position,
// or with the index section.
ResourceResult BlockParser::_ReadIndex()
{
	// The bound keeps all three words of an entry inside the index section, which is known to fit
	// the block. A section of 0x600 bytes has room for (1536 - 132) / 12 = 117 entries.
	for (uint64_t entry = kFirstIndexEntry;
	     entry + kIndexEntrySize <= fIndexEnd; entry += kIndexEntrySize) {
		uint32_t offset = fBlock.Read32(entry);
		uint32_t size = fBlock.Read32(entry + 4);
		// An entry is as long as the filler pattern, so unused entries all read 0, 0xFFFFFFFF,
		// 0x000003E9. A usable entry cannot look like that, because offset 0 lies before the data.
		if (offset == FillerWord(entry) && size == FillerWord(entry + 4) &&
		    fBlock.Read32(entry + 8) == FillerWord(entry + 8))
			break;
		// The offset is compared with fInfoOffset first, so that the subtraction cannot wrap.
		if (offset < fDataStart || offset > fInfoOffset ||
		    size > fInfoOffset - offset) {
			return BadBlock("index entry " +
			                std::to_string(fEntries.size() + 1) + " (" +
			                Range(offset, size) + ") lies outside the data, " +
			                std::to_string(fDataStart) + " to " +
			                std::to_string(fInfoOffset));
		}
		fEntries.push_back({offset, size, false});
	}

	// Compared only after the scan, so a count that is too large cannot drive any reads, and an
	// entry lost behind early filler shows up here.
	uint64_t count = fBlock.Read32(kResourceCountField);
	if (count != fEntries.size()) {
		return BadBlock("the resources header counts " + std::to_string(count) +
		                " resources, the index holds " +
		                std::to_string(fEntries.size()));
	}
	return {};
}

ResourceResult BlockParser::_ReadInfoTable()
{
	// Offsets from here on count from the table's start. The last eight bytes, checksum and zero
	// word, stay outside end.
	ByteView table(fBlock.Bytes(fInfoOffset, fInfoSize));
	uint64_t end = fInfoSize - kInfoTableEndSize;

	uint32_t checksum = table.Read32(end);
	// Only the bytes before the checksum are summed. The stored value is a little-endian field,
	// although the sum takes its words as big-endian.
	uint32_t sum = InfoTableChecksum(table.Bytes(0, end));
	if (checksum != sum) {
		return BadBlock("the info table's checksum " + Hex(checksum) +
		                " does not match its bytes, which sum to " + Hex(sum));
	}
	if (table.Read32(end + 4) != 0)
		return BadBlock("the info table does not end with a word of 0");

	uint64_t offset = 0;
	while (offset < end) {
		// The smallest run is 4 + 10 + 1 + 8 = 23 bytes, so the type can be read below without a
		// check of its own.
		if (end - offset < kSmallestInfoRun) {
			return BadBlock(std::to_string(end - offset) +
			                " bytes are left over in the info table at " +
			                std::to_string(offset));
		}
		uint32_t type = table.Read32(offset);
		offset += 4;
		// A run holds at least one resource, so an entry is read before a separator is looked for.
		// Each entry moves offset forward by at least 11 bytes or fails, so a run without its
		// separator ends in an error at the table's end and not in an endless loop.
		do {
			ResourceResult result = _ReadInfoEntry(table, end, type, &offset);
			if (!result.IsOk())
				return result;
		} while (!IsSeparator(table, offset, end));
		offset += kInfoSeparatorSize;
	}

	// Together with the refusal of repeated names in _ReadInfoEntry, this pairs each index entry
	// with exactly one resource.
	for (size_t index = 0; index < fEntries.size(); index++) {
		if (!fEntries[index].named) {
			return BadBlock("index entry " + std::to_string(index + 1) +
			                " has no entry in the info table");
		}
	}
	return {};
}

// Reads one resource's id, index and name at offset, and moves past them.
ResourceResult BlockParser::_ReadInfoEntry(const ByteView& table, uint64_t end,
                                           uint32_t type, uint64_t* offset)
{
	// Built before the offset moves, so that messages give the entry's start.
	std::string where = "the info table's entry at " + std::to_string(*offset);
	if (end - *offset < kInfoEntryHeaderSize)
		return BadBlock(where + " is cut short by the table's end");
	int32_t id = int32_t(table.Read32(*offset));
	// Kept signed and widened, so that a negative index fails the test for being below 1 and
	// prints as it was stored.
	int64_t index = int32_t(table.Read32(*offset + 4));
	uint64_t nameSize = table.Read16(*offset + 8);
	*offset += kInfoEntryHeaderSize;

	// The size includes the NUL, so even an empty name has size 1.
	if (nameSize == 0 || nameSize > end - *offset) {
		return BadBlock(where + " has a name of " + std::to_string(nameSize) +
		                " bytes, which does not fit the table");
	}
	std::span<const uint8_t> name = table.Bytes(*offset, nameSize);
	// Stops before the last byte, which is tested on its own below; both tests leave a single NUL,
	// at the end.
	for (uint64_t i = 0; i + 1 < nameSize; i++) {
		if (name[i] == 0)
			return BadBlock(where + " has a NUL inside its name");
	}
	if (name[nameSize - 1] != 0)
		return BadBlock(where + " has a name without its NUL");
	*offset += nameSize;

	if (index < 1 || uint64_t(index) > fEntries.size()) {
		return BadBlock(where + " names index entry " + std::to_string(index) +
		                ", but the index holds " +
		                std::to_string(fEntries.size()));
	}
	// Indexes count from 1, the vector from 0.
	IndexEntry& entry = fEntries[index - 1];
	if (entry.named) {
		return BadBlock(where + " names index entry " + std::to_string(index) +
		                ", which an earlier entry names too");
	}
	entry.named = true;

	// _ReadIndex has already checked this extent against the data's bounds, so Bytes does not
	// abort here.
	std::span<const uint8_t> data = fBlock.Bytes(entry.offset, entry.size);
	// Name and data are copied, so the result does not depend on the input bytes staying alive.
	// Resources come out in the info table's order, which may differ from the index's.
	fResources.push_back({type, id, std::string(name.begin(), name.end() - 1),
	                      std::vector<uint8_t>(data.begin(), data.end())});
	return {};
}

} // namespace

ResourceResult ParseResourceBlock(std::span<const uint8_t> bytes,
                                  ResourceBlock* block)
{
	// Named rather than passed as a temporary, because the parser keeps a reference to it while it
	// runs.
	ByteView view(bytes);
	return BlockParser(view).Parse(block);
}
