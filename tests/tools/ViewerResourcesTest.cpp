// The viewer's own executable carries exactly the one-resource block, right
// after its ELF data.
#include <gtest/gtest.h>

#include <string>

#include "ResourceFile.h"
#include "WorkedBlock.h"

namespace {

void ExpectViewerBlock(const std::string& path)
{
	ResourceFile file;
	ResourceResult result = ReadResourceFile(path, &file);
	ASSERT_EQ(result.status, ResourceStatus::kOk) << result.message;
	EXPECT_EQ(file.layout.resourcesOffset, (file.layout.elfEnd + 7) / 8 * 8);
	EXPECT_EQ(DifferenceBetween(file.block, WorkedBlock()), "");
	EXPECT_EQ(file.fileSize, file.layout.resourcesOffset + file.block.size())
	    << "nothing follows the block";
}

TEST(ViewerResourcesTest, BuiltViewerCarriesTheExecutableTypeResource)
{
	ExpectViewerBlock(VIEWER_EXECUTABLE);
}

} // namespace
