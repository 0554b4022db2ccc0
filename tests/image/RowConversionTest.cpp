// The conversion of data rows of every depth into display pixels.
#include <gtest/gtest.h>

#include <vector>

#include "ReferenceDecoder.h"
#include "RowConversion.h"
#if QUILVEX_X86_64
#include "RowConversionX86.h"
#endif

namespace {

struct PixelCase
{
	const char* name;
	int32 bytesPerPixel;
	std::vector<uint8> source;
	uint8 blue;
	uint8 green;
	uint8 red;
};

const PixelCase kPixelCases[] = {
    {"GreyCopiesTheByte", 1, {0x40}, 0x40, 0x40, 0x40},
    {"GreyBlack", 1, {0x00}, 0x00, 0x00, 0x00},
    {"GreyWhite", 1, {0xff}, 0xff, 0xff, 0xff},
    {"FiveFiveFiveMixed", 2, {0x34, 0x12}, 0xa0, 0x88, 0x20},
    {"FiveFiveFiveIsShiftedNotReplicated", 2, {0xff, 0x7f}, 248, 248, 248},
    {"FiveFiveFiveIgnoresBitFifteen", 2, {0x00, 0x80}, 0, 0, 0},
    {"FiveFiveFiveAllBitsSet", 2, {0xff, 0xff}, 248, 248, 248},
    {"FiveFiveFiveBlueAlone", 2, {0x1f, 0x00}, 248, 0, 0},
    {"FiveFiveFiveGreenAlone", 2, {0xe0, 0x03}, 0, 248, 0},
    {"FiveFiveFiveRedAlone", 2, {0x00, 0x7c}, 0, 0, 248},
    {"FiveFiveFiveLowestBitOfEach", 2, {0x21, 0x04}, 8, 8, 8},
    {"BlueGreenRed", 3, {0x11, 0x22, 0x33}, 0x11, 0x22, 0x33},
    {"BlueGreenRedSkipsTheFourthByte",
     4,
     {0x11, 0x22, 0x33, 0x44},
     0x11,
     0x22,
     0x33},
    {"FourthByteChangesNothing", 4, {0x11, 0x22, 0x33, 0xee}, 0x11, 0x22, 0x33},
};

// Each way of converting, in both write orders: the one that this
// processor runs, the portable one, which every architecture but x86-64
// runs, and on x86-64 the baseline's, which its processors without AVX2 run.
struct Converter
{
	const char* name;
	void (*convert)(const uint8*, int32, int32, uint32*, WriteOrder);
	WriteOrder order;
};

const Converter kConverters[] = {
    {"LeftToRight", ConvertDataRow, WriteOrder::kLeftToRight},
    {"RightToLeft", ConvertDataRow, WriteOrder::kRightToLeft},
    {"PortableLeftToRight", ConvertDataRowPortable, WriteOrder::kLeftToRight},
    {"PortableRightToLeft", ConvertDataRowPortable, WriteOrder::kRightToLeft},
#if QUILVEX_X86_64
    {"Sse2LeftToRight", ConvertDataRowSse2, WriteOrder::kLeftToRight},
    {"Sse2RightToLeft", ConvertDataRowSse2, WriteOrder::kRightToLeft},
#endif
};

class PixelConversion
    : public testing::TestWithParam<std::tuple<PixelCase, Converter>>
{
};

TEST_P(PixelConversion, GivesTheColourOfTheTable)
{
	const auto& [pixelCase, converter] = GetParam();
	// The same pixel many times over, so that the vector steps and the
	// pixels after them all meet it.
	const int32 count = 67;
	std::vector<uint8> source;
	for (int32 i = 0; i < count; i++)
		source.insert(source.end(), pixelCase.source.begin(),
		              pixelCase.source.end());
	std::vector<uint32> destination(count);

	converter.convert(source.data(), count, pixelCase.bytesPerPixel,
	                  destination.data(), converter.order);

	for (int32 i = 0; i < count; i++) {
		SCOPED_TRACE(i);
		uint32 pixel = destination[i];
		EXPECT_EQ(pixel & 0xff, pixelCase.blue);
		EXPECT_EQ(pixel >> 8 & 0xff, pixelCase.green);
		EXPECT_EQ(pixel >> 16 & 0xff, pixelCase.red);
		// The fourth byte of a 32-bit pixel may be anything.
		if (pixelCase.bytesPerPixel != 4) {
			EXPECT_EQ(pixel >> 24, 0xffu);
		}
	}
}

INSTANTIATE_TEST_SUITE_P(
    Table, PixelConversion,
    testing::Combine(testing::ValuesIn(kPixelCases),
                     testing::ValuesIn(kConverters)),
    [](const testing::TestParamInfo<std::tuple<PixelCase, Converter>>& info) {
	    return std::string(std::get<0>(info.param).name) + "_" +
	           std::get<1>(info.param).name;
    });

class RowConversion
    : public testing::TestWithParam<std::tuple<int32, Converter>>
{
};

// Every length from one pixel up, and the widest row, against the plainest
// decoder; the destination is larger than the row, and what lies after the
// row must stay as it was.
TEST_P(RowConversion, ConvertsExactlyTheCountedPixels)
{
	const auto& [bytesPerPixel, converter] = GetParam();
	const uint32 kUntouched = 0x5a5a5a5a;
	std::vector<int32> counts;
	for (int32 count = 0; count <= 80; count++)
		counts.push_back(count);
	counts.push_back(1920);
	counts.push_back(5999);
	counts.push_back(6000);

	for (int32 count : counts) {
		SCOPED_TRACE(count);
		// Exactly the row's bytes, so that a read past them is caught by
		// the address sanitizer.
		std::vector<uint8> source =
		    PatternBytes(size_t(count) * bytesPerPixel, count + 1);
		std::vector<uint32> destination(count + 16, kUntouched);

		converter.convert(source.data(), count, bytesPerPixel,
		                  destination.data(), converter.order);

		ReferenceParameters parameters;
		parameters.widthGuess = count;
		parameters.bytesPerPixel = bytesPerPixel;
		std::vector<uint32> expected =
		    count > 0 ? ReferenceDecode(source, parameters, count, 1)
		              : std::vector<uint32>();
		int32 wrong = 0;
		for (int32 i = 0; i < count; i++) {
			uint32 colour = destination[i] & 0xffffff;
			if (colour != expected[i] && wrong++ == 0) {
				ADD_FAILURE() << "pixel " << i << " is " << std::hex << colour
				              << " instead of " << expected[i];
			}
		}
		EXPECT_EQ(wrong, 0);
		for (int32 i = count; i < count + 16; i++)
			EXPECT_EQ(destination[i], kUntouched) << "word " << i;
	}
}

INSTANTIATE_TEST_SUITE_P(
    EveryDepth, RowConversion,
    testing::Combine(testing::Values(1, 2, 3, 4),
                     testing::ValuesIn(kConverters)),
    [](const testing::TestParamInfo<std::tuple<int32, Converter>>& info) {
	    return std::to_string(std::get<0>(info.param)) + "BytesPerPixel_" +
	           std::get<1>(info.param).name;
    });

// The path that runs is the architecture's own, and the processor's
// widest where it has a choice.
TEST(RowConversionChoice, IsTheArchitecturesOwn)
{
	std::string name = RowConversionName();
#if QUILVEX_X86_64
	EXPECT_EQ(name, ProcessorHasAvx2() ? "AVX2" : "SSE2");
#else
	EXPECT_EQ(name, "portable");
#endif
}

} // namespace
