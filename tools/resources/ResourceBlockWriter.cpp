// The block is built whole in memory: the administration sections full of
// filler first, then the fields and the entry over it, the data and the
// info table.
#include "ResourceBlockWriter.h"

#include <span>

#include "InfoTableChecksum.h"
#include "ResourceBlockLayout.h"

namespace {

const uint32_t kTypeCode = 'MIMS';
const int32_t kTypeId = 1;
const char kTypeName[] = "BEOS:TYPE";
const char kExecutableType[] = "application/x-vnd.Be-elfexecutable";
// The resource's place among the index entries, counting from 1.
const uint32_t kTypeIndex = 1;

void Put32(std::vector<uint8_t>& bytes, uint64_t offset, uint32_t value)
{
	for (int i = 0; i < 4; i++)
		bytes[offset + i] = uint8_t(value >> 8 * i);
}

void Append(std::vector<uint8_t>& bytes, uint32_t value, int size)
{
	for (int i = 0; i < size; i++)
		bytes.push_back(uint8_t(value >> 8 * i));
}

} // namespace

std::vector<uint8_t> BuildExecutableTypeBlock()
{
	uint64_t indexSize = IndexSectionSize(1);
	uint64_t adminSize = kIndexSectionOffset + indexSize;
	uint64_t dataOffset = adminSize + kUnknownSectionSize;

	std::vector<uint8_t> bytes(dataOffset, 0);
	for (uint64_t offset = kIndexSectionOffset; offset < dataOffset;
	     offset += 4)
		Put32(bytes, offset, FillerWord(offset));

	Put32(bytes, 0, kResourcesMagic);
	Put32(bytes, kResourceCountField, 1);
	Put32(bytes, kIndexOffsetField, kIndexSectionOffset);
	Put32(bytes, kAdminSizeField, adminSize);

	// The string is stored with its NUL.
	Put32(bytes, kFirstIndexEntry, dataOffset);
	Put32(bytes, kFirstIndexEntry + 4, sizeof(kExecutableType));
	Put32(bytes, kFirstIndexEntry + 8, 0);
	bytes.insert(bytes.end(), kExecutableType,
	             kExecutableType + sizeof(kExecutableType));

	uint64_t infoOffset = bytes.size();
	Append(bytes, kTypeCode, 4);
	Append(bytes, uint32_t(kTypeId), 4);
	Append(bytes, kTypeIndex, 4);
	Append(bytes, sizeof(kTypeName), 2);
	bytes.insert(bytes.end(), kTypeName, kTypeName + sizeof(kTypeName));
	bytes.insert(bytes.end(), kInfoSeparatorSize, kInfoSeparatorByte);
	Append(bytes, InfoTableChecksum(std::span(bytes).subspan(infoOffset)), 4);
	Append(bytes, 0, 4);

	Put32(bytes, kIndexHeaderIndexOffsetField, kIndexSectionOffset);
	Put32(bytes, kIndexHeaderIndexSizeField, indexSize);
	Put32(bytes, kIndexHeaderUnknownOffsetField, adminSize);
	Put32(bytes, kIndexHeaderUnknownSizeField, kUnknownSectionSize);
	Put32(bytes, kIndexHeaderInfoOffsetField, infoOffset);
	Put32(bytes, kIndexHeaderInfoSizeField, bytes.size() - infoOffset);
	return bytes;
}
