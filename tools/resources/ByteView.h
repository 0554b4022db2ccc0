// A read-only view of a file's bytes that reads its little-endian 16-, 32-
// and 64-bit fields, and never past its end.
#ifndef BYTE_VIEW_H
#define BYTE_VIEW_H

#include <cstdint>
#include <cstdlib>
#include <span>

class ByteView
{
public:
	explicit ByteView(std::span<const uint8_t> bytes) : fBytes(bytes) {}

	uint64_t Size() const { return fBytes.size(); }

	// Whether size bytes from offset lie within the view; safe against
	// offsets and sizes that a malformed file makes as large as it likes.
	bool Contains(uint64_t offset, uint64_t size) const
	{
		return offset <= Size() && size <= Size() - offset;
	}

	std::span<const uint8_t> Bytes(uint64_t offset, uint64_t size) const
	{
		_CheckRange(offset, size);
		return fBytes.subspan(offset, size);
	}

	uint8_t Read8(uint64_t offset) const { return _Read(offset, 1); }
	uint16_t Read16(uint64_t offset) const { return _Read(offset, 2); }
	uint32_t Read32(uint64_t offset) const { return _Read(offset, 4); }
	uint64_t Read64(uint64_t offset) const { return _Read(offset, 8); }

private:
	// Callers check every range against the file first; a read outside is
	// a fault in this code, and it stops here rather than read past the end.
	void _CheckRange(uint64_t offset, uint64_t size) const
	{
		if (!Contains(offset, size))
			abort();
	}

	uint64_t _Read(uint64_t offset, int size) const
	{
		_CheckRange(offset, size);
		uint64_t value = 0;
		for (int i = 0; i < size; i++)
			value |= uint64_t(fBytes[offset + i]) << 8 * i;
		return value;
	}

	std::span<const uint8_t> fBytes;
};

#endif // BYTE_VIEW_H
