// The block is built whole in memory: the administration sections full of
// filler first, then the fields and entries over it, the data and the info
// table.
#include "ResourceBlockWriter.h"

#include <limits>
#include <string>

#include "InfoTableChecksum.h"
#include "ResourceBlockLayout.h"

namespace {

// Every offset and size of the block is a 32-bit field.
const uint64_t kLargestBlockSize = std::numeric_limits<uint32_t>::max();
const uint64_t kLargestNameSize = std::numeric_limits<uint16_t>::max();

class FieldWriter
{
public:
	FieldWriter(std::vector<uint8_t>& bytes, bool littleEndian)
	    : fBytes(bytes), fLittleEndian(littleEndian)
	{
	}

	void Put(uint64_t offset, uint64_t value, int size)
	{
		for (int i = 0; i < size; i++) {
			int shift = 8 * (fLittleEndian ? i : size - 1 - i);
			fBytes[offset + i] = uint8_t(value >> shift);
		}
	}

	void Append(uint64_t value, int size)
	{
		fBytes.resize(fBytes.size() + size);
		Put(fBytes.size() - size, value, size);
	}

	void AppendBytes(const void* bytes, uint64_t size)
	{
		const uint8_t* first = static_cast<const uint8_t*>(bytes);
		fBytes.insert(fBytes.end(), first, first + size);
	}

private:
	std::vector<uint8_t>& fBytes;
	bool fLittleEndian;
};

ResourceResult CheckResources(const std::vector<Resource>& resources)
{
	uint64_t size = kIndexSectionOffset + IndexSectionSize(resources.size()) +
	                kUnknownSectionSize + kInfoTableEndSize;
	for (const Resource& resource : resources) {
		if (resource.name.find('\0') != std::string::npos) {
			return {ResourceStatus::kBadResources,
			        "the name of resource " + std::to_string(resource.id) +
			            " holds a NUL"};
		}
		if (resource.name.size() + 1 > kLargestNameSize) {
			return {ResourceStatus::kBadResources,
			        "the name of resource " + std::to_string(resource.id) +
			            " is longer than " +
			            std::to_string(kLargestNameSize - 1) + " bytes"};
		}
		size += resource.data.size() + kInfoEntryHeaderSize +
		        resource.name.size() + 1 + sizeof(uint32_t) +
		        kInfoSeparatorSize;
		if (size > kLargestBlockSize) {
			return {ResourceStatus::kBadResources,
			        "the resources do not fit the 32-bit offsets of a block"};
		}
	}
	return {};
}

std::vector<uint8_t> BuildInfoTable(const std::vector<Resource>& resources,
                                    bool littleEndian)
{
	std::vector<uint8_t> table;
	FieldWriter writer(table, littleEndian);
	for (size_t index = 0; index < resources.size(); index++) {
		const Resource& resource = resources[index];
		bool startsRun =
		    index == 0 || resources[index - 1].type != resource.type;
		if (startsRun)
			writer.Append(resource.type, 4);
		writer.Append(uint32_t(resource.id), 4);
		writer.Append(index + 1, 4);
		writer.Append(resource.name.size() + 1, 2);
		writer.AppendBytes(resource.name.c_str(), resource.name.size() + 1);
		bool endsRun = index + 1 == resources.size() ||
		               resources[index + 1].type != resource.type;
		if (endsRun)
			table.insert(table.end(), kInfoSeparatorSize, kInfoSeparatorByte);
	}
	writer.Append(InfoTableChecksum(table), 4);
	writer.Append(0, 4);
	return table;
}

} // namespace

ResourceResult BuildResourceBlock(const std::vector<Resource>& resources,
                                  bool littleEndian,
                                  std::vector<uint8_t>* block)
{
	ResourceResult result = CheckResources(resources);
	if (!result.IsOk())
		return result;

	uint64_t indexSize = IndexSectionSize(resources.size());
	uint64_t adminSize = kIndexSectionOffset + indexSize;
	uint64_t dataOffset = adminSize + kUnknownSectionSize;

	std::vector<uint8_t> bytes(dataOffset, 0);
	FieldWriter writer(bytes, littleEndian);
	for (uint64_t offset = kIndexSectionOffset; offset < dataOffset;
	     offset += 4)
		writer.Put(offset, FillerWord(offset), 4);

	writer.Put(0, kResourcesMagic, 4);
	writer.Put(kResourceCountField, resources.size(), 4);
	writer.Put(kIndexOffsetField, kIndexSectionOffset, 4);
	writer.Put(kAdminSizeField, adminSize, 4);

	uint64_t entry = kFirstIndexEntry;
	for (const Resource& resource : resources) {
		writer.Put(entry, bytes.size(), 4);
		writer.Put(entry + 4, resource.data.size(), 4);
		writer.Put(entry + 8, 0, 4);
		entry += kIndexEntrySize;
		writer.AppendBytes(resource.data.data(), resource.data.size());
	}

	std::vector<uint8_t> infoTable = BuildInfoTable(resources, littleEndian);
	writer.Put(kIndexHeaderIndexOffsetField, kIndexSectionOffset, 4);
	writer.Put(kIndexHeaderIndexSizeField, indexSize, 4);
	writer.Put(kIndexHeaderUnknownOffsetField, adminSize, 4);
	writer.Put(kIndexHeaderUnknownSizeField, kUnknownSectionSize, 4);
	writer.Put(kIndexHeaderInfoOffsetField, bytes.size(), 4);
	writer.Put(kIndexHeaderInfoSizeField, infoTable.size(), 4);
	bytes.insert(bytes.end(), infoTable.begin(), infoTable.end());

	*block = std::move(bytes);
	return {};
}
