// A display that keeps what it showed for as long as it likes, as a Wayland
// compositor may, keeps a bitmap's memory too: the bitmap's pixels move, as
// they were, into memory that the display does not keep, and the memory
// that it keeps is never written while it keeps it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ostream>
#include <unistd.h>
#include <vector>

#include "BitmapLoan.h"

namespace quilvex_platform {
namespace {

// A bitmap's memory as the platform makes it: the pixels end where the
// last page, which may be neither read nor written, starts.
const size_t kPage = static_cast<size_t>(sysconf(_SC_PAGESIZE));
const size_t kLength = 3 * kPage;
const size_t kOffset = 192;
const size_t kBitsLength = 2 * kPage - kOffset;

class DisplayMemory : public FrameMemory
{
public:
	explicit DisplayMemory(bool kept) : fBytes(kLength), fKept(kept) {}

	void* Bytes() const override { return fBytes.data(); }
	size_t Length() const override { return fBytes.size(); }
	void AwaitReaders() override {}
	bool IsKeptByDisplay() override { return fKept; }
	bool AwaitReadersFor(std::chrono::milliseconds) override { return !fKept; }

private:
	mutable std::vector<uint8> fBytes;
	const bool fKept;
};

std::vector<uint8> Pattern()
{
	std::vector<uint8> pattern(kBitsLength);
	for (size_t i = 0; i < pattern.size(); i++)
		pattern[i] = static_cast<uint8>(i * 7 + 3);
	return pattern;
}

struct Case
{
	const char* name;
	bool kept;
};

void PrintTo(const Case& aCase, std::ostream* out)
{
	*out << aCase.name;
}

class KeptBitmapTest : public ::testing::TestWithParam<Case>
{
};

TEST_P(KeptBitmapTest, PixelsMoveOnlyOutOfMemoryThatTheDisplayKeeps)
{
	auto memory = std::make_shared<DisplayMemory>(GetParam().kept);
	uint8* inMemory = static_cast<uint8*>(memory->Bytes()) + kOffset;
	std::vector<uint8> pattern = Pattern();
	std::copy(pattern.begin(), pattern.end(), inMemory);
	BitmapLoan loan(memory, kOffset, kBitsLength);

	uint8* bits = loan.Reclaim();
	EXPECT_EQ(bits == inMemory, !GetParam().kept);
	EXPECT_EQ(memcmp(bits, pattern.data(), kBitsLength), 0);
	EXPECT_EQ(loan.Current().bits, bits);
	EXPECT_EQ(loan.Current().memory.get() == memory.get(), !GetParam().kept);

	std::fill(bits, bits + kBitsLength, 0xab);
	if (GetParam().kept) {
		EXPECT_EQ(memcmp(inMemory, pattern.data(), kBitsLength), 0);
	}
	// Memory that the display does not keep holds the pixels from then on.
	EXPECT_EQ(loan.Reclaim(), bits);
}

INSTANTIATE_TEST_SUITE_P(Displays, KeptBitmapTest,
                         ::testing::Values(Case{"Kept", true},
                                           Case{"LetGo", false}),
                         [](const ::testing::TestParamInfo<Case>& info) {
	                         return info.param.name;
                         });

} // namespace
} // namespace quilvex_platform
