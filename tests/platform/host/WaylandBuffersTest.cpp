// The Wayland buffers' records driven through the protocol's own events, by
// a compositor stand-in on a real socket pair that releases a buffer only
// when the test says: a buffer attached, released and taken again; a
// release that never comes; a release after the surface has gone, and after
// the buffers have; a resize while buffers are attached; a connection that
// breaks during a wait. The test's thread reads the socket where Qt's
// reader thread would, with a round trip on the display's own queue.
#include <gtest/gtest.h>

#include <wayland-client.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <future>
#include <memory>
#include <string_view>
#include <vector>

#include "CompositorStandIn.h"
#include "HostFrameMemory.h"
#include "WaylandBuffers.h"

namespace quilvex_platform {
namespace {

using quilvex_testing::CompositorStandIn;
using std::chrono::milliseconds;

std::atomic<bool> sDisplayOpen{true};

bool IsDisplayOpen()
{
	return sDisplayOpen.load();
}

const int32 kWidth = 64;
const int32 kHeight = 32;

enum class Memory { kFrame, kOwn };

class WaylandBuffersTest : public ::testing::TestWithParam<Memory>
{
protected:
	void SetUp() override
	{
		sDisplayOpen = true;
		fDisplay = wl_display_connect_to_fd(fCompositor.ClientSocket());
		ASSERT_NE(fDisplay, nullptr);
		fRegistry = wl_display_get_registry(fDisplay);
		static const wl_registry_listener kListener = {
		    [](void* data, wl_registry* registry, uint32 name,
		       const char* interface, uint32) {
			    auto* test = static_cast<WaylandBuffersTest*>(data);
			    std::string_view global(interface);
			    if (global == wl_compositor_interface.name)
				    test->fWlCompositor =
				        static_cast<wl_compositor*>(wl_registry_bind(
				            registry, name, &wl_compositor_interface, 3));
			    else if (global == wl_shm_interface.name)
				    test->fShm = static_cast<wl_shm*>(
				        wl_registry_bind(registry, name, &wl_shm_interface, 1));
		    },
		    [](void*, wl_registry*, uint32) {}};
		wl_registry_add_listener(fRegistry, &kListener, this);
		ASSERT_GE(wl_display_roundtrip(fDisplay), 0);
		ASSERT_NE(fWlCompositor, nullptr);
		ASSERT_NE(fShm, nullptr);
		fSurface = wl_compositor_create_surface(fWlCompositor);
		fBuffers = MakeBuffers(GetParam());
	}

	void TearDown() override
	{
		fBuffers.reset();
		if (fSurface != nullptr)
			wl_surface_destroy(fSurface);
		if (fShm != nullptr)
			wl_shm_destroy(fShm);
		if (fWlCompositor != nullptr)
			wl_compositor_destroy(fWlCompositor);
		if (fRegistry != nullptr)
			wl_registry_destroy(fRegistry);
		if (fDisplay != nullptr)
			wl_display_disconnect(fDisplay);
		sDisplayOpen = true;
	}

	std::unique_ptr<WaylandBuffers> MakeBuffers(Memory memory)
	{
		if (memory == Memory::kOwn)
			return WaylandBuffers::InOwnMemory(fDisplay, fShm, &IsDisplayOpen);
		// Wider than the buffers, with a row and a word before them, as a
		// frame at an offset in its memory with rows longer than the view.
		const int32 rowWords = kWidth * 2;
		fFrameMemory = SharedFrameMemory::Make(static_cast<size_t>(rowWords) *
		                                       (kHeight * 2 + 1) * 4);
		EXPECT_NE(fFrameMemory, nullptr);
		return WaylandBuffers::OverFrame(fDisplay, fShm, &IsDisplayOpen,
		                                 *fFrameMemory, (rowWords + 1) * 4,
		                                 rowWords);
	}

	// The buffer attached to the surface and committed, as the presenter
	// puts a frame on the display, and seen by the compositor.
	WaylandBuffer* Put(int32 width = kWidth, int32 height = kHeight)
	{
		WaylandBuffer* buffer = fBuffers->Take(width, height);
		EXPECT_NE(buffer, nullptr);
		if (buffer == nullptr)
			return nullptr;
		if (buffer->Pixels() != nullptr)
			std::memset(buffer->Pixels(), 0x40,
			            static_cast<size_t>(width) * height * 4);
		buffer->AttachTo(fSurface);
		wl_surface_commit(fSurface);
		ReadEvents();
		return buffer;
	}

	// What Qt's reader thread does: reads what the compositor has sent,
	// filing each event on its object's queue.
	void ReadEvents() { ASSERT_GE(wl_display_roundtrip(fDisplay), 0); }

	CompositorStandIn fCompositor;
	wl_display* fDisplay = nullptr;
	wl_registry* fRegistry = nullptr;
	wl_compositor* fWlCompositor = nullptr;
	wl_shm* fShm = nullptr;
	wl_surface* fSurface = nullptr;
	std::unique_ptr<SharedFrameMemory> fFrameMemory;
	std::unique_ptr<WaylandBuffers> fBuffers;
};

TEST_P(WaylandBuffersTest, AReleasedBufferIsTakenAgain)
{
	WaylandBuffer* first = Put();
	ASSERT_NE(first, nullptr);
	EXPECT_EQ(first->State(), WaylandBuffer::Life::kAttached);
	EXPECT_TRUE(fBuffers->IsKept());
	EXPECT_EQ(fCompositor.KeptBuffers(), 1u);

	fCompositor.ReleaseAll();
	ReadEvents();
	EXPECT_FALSE(fBuffers->IsKept());
	EXPECT_EQ(first->State(), WaylandBuffer::Life::kFree);
	EXPECT_TRUE(fBuffers->AwaitReadersFor(milliseconds(0)));

	EXPECT_EQ(Put(), first);
	EXPECT_EQ(fCompositor.LiveBuffers(), 1u);
	EXPECT_EQ(fCompositor.PoolsMade(), 1u);
}

TEST_P(WaylandBuffersTest, AReleaseThatNeverComesEndsTheWait)
{
	WaylandBuffer* kept = Put();
	ASSERT_NE(kept, nullptr);
	auto start = std::chrono::steady_clock::now();
	EXPECT_FALSE(fBuffers->AwaitReadersFor(milliseconds(40)));
	EXPECT_GE(std::chrono::steady_clock::now() - start, milliseconds(40));
	EXPECT_TRUE(fBuffers->IsKept());

	// Another buffer is taken in its place, never the kept one.
	WaylandBuffer* next = Put();
	ASSERT_NE(next, nullptr);
	EXPECT_NE(next, kept);
	EXPECT_EQ(kept->State(), WaylandBuffer::Life::kAttached);
	// Buffers over a frame share its one pool.
	if (GetParam() == Memory::kFrame) {
		EXPECT_EQ(fCompositor.PoolsMade(), 1u);
	}
}

TEST_P(WaylandBuffersTest, ACompositorThatReleasesNothingGetsNoMoreFiles)
{
	std::vector<WaylandBuffer*> put;
	for (size_t i = 0; i < WaylandBuffers::kMostOwnBuffers + 2; i++)
		put.push_back(Put());
	if (GetParam() == Memory::kFrame) {
		// One pool over the frame, its file sent once.
		EXPECT_EQ(fCompositor.PoolsMade(), 1u);
		return;
	}
	// Each buffer of its own memory sends a file: once they are all kept,
	// the one attached longest ago is written over instead.
	EXPECT_EQ(fBuffers->Count(), WaylandBuffers::kMostOwnBuffers);
	EXPECT_EQ(fCompositor.PoolsMade(), WaylandBuffers::kMostOwnBuffers);
	EXPECT_EQ(put[WaylandBuffers::kMostOwnBuffers], put[0]);
	EXPECT_EQ(put[WaylandBuffers::kMostOwnBuffers + 1], put[1]);

	// A resize then replaces the oldest: a kept buffer of another size is
	// never written with the new size's pixels.
	WaylandBuffer* larger = Put(kWidth * 2, kHeight * 2);
	ASSERT_NE(larger, nullptr);
	EXPECT_EQ(larger->Width(), kWidth * 2);
	EXPECT_EQ(larger->Height(), kHeight * 2);
	EXPECT_EQ(fBuffers->Count(), WaylandBuffers::kMostOwnBuffers);
	EXPECT_EQ(fCompositor.LiveBuffers(), WaylandBuffers::kMostOwnBuffers);
	EXPECT_EQ(fCompositor.LivePools(), WaylandBuffers::kMostOwnBuffers);
}

TEST_P(WaylandBuffersTest, AReleaseDuringAWaitEndsIt)
{
	ASSERT_NE(Put(), nullptr);
	// The waiting thread reads the socket itself, as the window's thread
	// does while Qt's reader has not.
	std::future<bool> waited = std::async(std::launch::async, [this] {
		return fBuffers->AwaitReadersFor(WaylandBuffers::kLongestWait * 10);
	});
	fCompositor.ReleaseAll();
	ASSERT_EQ(waited.wait_for(std::chrono::seconds(10)),
	          std::future_status::ready);
	EXPECT_TRUE(waited.get());
	EXPECT_FALSE(fBuffers->IsKept());
}

TEST_P(WaylandBuffersTest, AReleaseAfterTheSurfaceHasGoneFreesTheBuffer)
{
	WaylandBuffer* kept = Put();
	ASSERT_NE(kept, nullptr);
	// The window goes; the compositor may still read what it keeps.
	wl_surface_destroy(fSurface);
	fSurface = nullptr;
	ReadEvents();
	EXPECT_TRUE(fBuffers->IsKept());

	fCompositor.ReleaseAll();
	ReadEvents();
	EXPECT_FALSE(fBuffers->IsKept());
	EXPECT_EQ(fBuffers->Take(kWidth, kHeight), kept);
}

TEST_P(WaylandBuffersTest, BuffersThatGoBeforeTheirReleaseLeaveTheLinkWhole)
{
	ASSERT_NE(Put(), nullptr);
	fBuffers.reset();
	ReadEvents();
	EXPECT_EQ(fCompositor.LiveBuffers(), 0u);
	EXPECT_EQ(fCompositor.KeptBuffers(), 0u);
	EXPECT_EQ(wl_display_get_error(fDisplay), 0);
}

TEST_P(WaylandBuffersTest, AResizeWhileBuffersAreAttachedKeepsThemTillReleased)
{
	const int32 wider = kWidth / 2 * 3;
	WaylandBuffer* small = Put();
	ASSERT_NE(small, nullptr);
	WaylandBuffer* large = Put(wider, kHeight);
	ASSERT_NE(large, nullptr);
	EXPECT_NE(large, small);
	EXPECT_EQ(large->Width(), wider);
	// The smaller one is attached, and so stays.
	EXPECT_EQ(fCompositor.LiveBuffers(), 2u);
	EXPECT_EQ(small->State(), WaylandBuffer::Life::kAttached);

	ASSERT_TRUE(fCompositor.ReleaseOldest());
	ReadEvents();
	EXPECT_TRUE(fBuffers->IsKept());
	WaylandBuffer* next = fBuffers->Take(wider, kHeight);
	ASSERT_NE(next, nullptr);
	EXPECT_NE(next, large);
	EXPECT_EQ(next->Width(), wider);
	// Released and of another size, the smaller one went.
	ReadEvents();
	EXPECT_EQ(fBuffers->Count(), 2u);
	EXPECT_EQ(fCompositor.LiveBuffers(), 2u);
}

TEST_P(WaylandBuffersTest, ABrokenConnectionEndsAWaitAtOnce)
{
	ASSERT_NE(Put(), nullptr);
	fCompositor.Disconnect();
	EXPECT_TRUE(fBuffers->AwaitReadersFor(WaylandBuffers::kLongestWait * 60));
}

TEST_P(WaylandBuffersTest, AClosedDisplayIsNeitherAskedNorWaitedFor)
{
	ASSERT_NE(Put(), nullptr);
	sDisplayOpen = false;
	EXPECT_FALSE(fBuffers->IsKept());
	EXPECT_TRUE(fBuffers->AwaitReadersFor(WaylandBuffers::kLongestWait * 60));
	// What was made on the display stays.
	fBuffers.reset();
	sDisplayOpen = true;
	ReadEvents();
	EXPECT_EQ(fCompositor.LiveBuffers(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Memories, WaylandBuffersTest,
                         ::testing::Values(Memory::kFrame, Memory::kOwn),
                         [](const ::testing::TestParamInfo<Memory>& info) {
	                         return info.param == Memory::kFrame
	                                    ? "OverAFrame"
	                                    : "InOwnMemory";
                         });

} // namespace
} // namespace quilvex_platform
