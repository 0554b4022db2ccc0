// Loopers with their own threads: messages arrive in order, the lock is
// recursive for its owner and exclusive across threads, and a looper that
// is gone refuses its lock and its messengers.
#include <gtest/gtest.h>

#include <Looper.h>
#include <Message.h>
#include <Messenger.h>

#include <atomic>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <string>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "TestApplication.h"

namespace {

const uint32 kNumbered = 'numb';
const uint32 kDone = 'done';

// Records the numbered messages in the order its thread handles them.
class RecordingLooper : public BLooper
{
public:
	RecordingLooper() : BLooper("recording") {}

	void MessageReceived(BMessage* message) override
	{
		if (message->what == kNumbered) {
			int32 sender = -1;
			int32 number = -1;
			message->FindInt32("sender", &sender);
			message->FindInt32("number", &number);
			received.emplace_back(sender, number);
			return;
		}
		if (message->what == kDone) {
			std::lock_guard<std::mutex> guard(mutex);
			done++;
			changed.notify_all();
			return;
		}
		BLooper::MessageReceived(message);
	}

	void WaitForDone(int32 count)
	{
		std::unique_lock<std::mutex> guard(mutex);
		changed.wait(guard, [&] { return done >= count; });
	}

	// Used in the looper's thread, read under its lock.
	std::vector<std::pair<int32, int32>> received;

	std::mutex mutex;
	std::condition_variable changed;
	int32 done = 0;
};

BMessage Numbered(int32 sender, int32 number)
{
	BMessage message(kNumbered);
	message.AddInt32("sender", sender);
	message.AddInt32("number", number);
	return message;
}

TEST(LooperTest, MessagesArriveInTheOrderEachSenderPostedThem)
{
	// The application joins the looper's thread when it goes.
	TestApplication app;
	RecordingLooper* looper = new RecordingLooper;
	looper->Run();

	const int32 kSenders = 4;
	const int32 kMessages = 500;
	std::vector<std::thread> senders;
	for (int32 sender = 0; sender < kSenders; sender++) {
		senders.emplace_back([=] {
			BMessenger messenger(nullptr, looper);
			for (int32 number = 0; number < kMessages; number++) {
				BMessage message = Numbered(sender, number);
				// Half through the looper, half through a messenger.
				if (sender % 2 == 0)
					EXPECT_EQ(looper->PostMessage(&message), B_OK);
				else
					EXPECT_EQ(messenger.SendMessage(&message), B_OK);
			}
			looper->PostMessage(kDone);
		});
	}
	for (std::thread& sender : senders)
		sender.join();
	looper->WaitForDone(kSenders);

	ASSERT_TRUE(looper->Lock());
	std::vector<int32> next(kSenders, 0);
	for (auto [sender, number] : looper->received) {
		ASSERT_GE(sender, 0);
		EXPECT_EQ(number, next[sender]++) << "sender " << sender;
	}
	for (int32 sender = 0; sender < kSenders; sender++)
		EXPECT_EQ(next[sender], kMessages);
	looper->Quit();
}

TEST(LooperTest, LockIsRecursiveForItsOwnerAndExclusiveAcrossThreads)
{
	TestApplication app;
	RecordingLooper* looper = new RecordingLooper;
	// Made locked by its creator; Run() gives the lock up.
	EXPECT_TRUE(looper->IsLocked());
	looper->Run();
	EXPECT_FALSE(looper->IsLocked());

	ASSERT_TRUE(looper->Lock());
	ASSERT_TRUE(looper->Lock());
	std::atomic<int32> stage{0};
	std::atomic<int32> stageSeenByOther{-1};
	std::atomic<bool> otherStarted{false};
	std::thread other([&] {
		otherStarted = true;
		EXPECT_FALSE(looper->IsLocked());
		ASSERT_TRUE(looper->Lock());
		stageSeenByOther = stage.load();
		EXPECT_TRUE(looper->IsLocked());
		looper->Unlock();
	});
	while (!otherStarted)
		std::this_thread::yield();

	stage = 1;
	looper->Unlock();
	// Still held once: the other thread cannot be in yet.
	EXPECT_TRUE(looper->IsLocked());
	stage = 2;
	looper->Unlock();
	other.join();
	EXPECT_EQ(stageSeenByOther, 2);

	ASSERT_TRUE(looper->Lock());
	looper->Quit();
}

// Its QuitRequested() holds its thread, with the looper locked, until the
// test lets it agree.
class HeldQuitLooper : public BLooper
{
public:
	HeldQuitLooper() : BLooper("held quit") {}

	bool QuitRequested() override
	{
		gate.Hold();
		return true;
	}

	Gate gate;
};

// Whether the thread sleeps, as one that waits for a lock does.
bool IsSleeping(pid_t thread)
{
	std::ifstream stat("/proc/self/task/" + std::to_string(thread) + "/stat");
	std::string line;
	std::getline(stat, line);
	// The state follows the parenthesised name.
	size_t nameEnd = line.rfind(')');
	return nameEnd != std::string::npos && nameEnd + 2 < line.size() &&
	       line[nameEnd + 2] == 'S';
}

TEST(LooperTest, LockFailsForAWaiterAndMessengersFailOnceTheLooperIsGone)
{
	TestApplication app;
	HeldQuitLooper* looper = new HeldQuitLooper;
	looper->Run();
	BMessenger messenger(nullptr, looper);
	EXPECT_TRUE(messenger.IsValid());

	looper->PostMessage(B_QUIT_REQUESTED);
	looper->gate.WaitUntilHeld();
	// The looper's thread holds the lock now, so this one waits in Lock().
	std::atomic<pid_t> waiterThread{0};
	std::atomic<bool> waiterResult{true};
	std::thread waiter([&] {
		waiterThread = gettid();
		waiterResult = looper->Lock();
	});
	while (waiterThread == 0 || !IsSleeping(waiterThread))
		std::this_thread::yield();
	looper->gate.Open();
	waiter.join();

	EXPECT_FALSE(waiterResult);
	EXPECT_FALSE(messenger.IsValid());
	EXPECT_EQ(messenger.SendMessage(kNumbered), B_BAD_PORT_ID);
}

TEST(LooperTest, MessagesForAHandlerThatLeftAreDropped)
{
	TestApplication app;
	RecordingLooper* looper = new RecordingLooper;
	BHandler* handler = new BHandler("leaving");
	looper->AddHandler(handler);
	BMessenger messenger(handler);
	EXPECT_EQ(handler->Looper(), looper);
	EXPECT_EQ(handler->NextHandler(), looper);

	// Queued before the thread runs, for a handler that is deleted first.
	EXPECT_EQ(messenger.SendMessage(kNumbered), B_OK);
	delete handler;
	looper->PostMessage(kDone);
	looper->Run();
	looper->WaitForDone(1);

	ASSERT_TRUE(looper->Lock());
	EXPECT_TRUE(looper->received.empty());
	looper->Quit();
}

TEST(LooperTest, AHandlerDeletedFromAnotherThreadWaitsForTheLock)
{
	TestApplication app;
	RecordingLooper* looper = new RecordingLooper;
	BHandler* handler = new BHandler("deleted elsewhere");
	looper->AddHandler(handler);
	looper->Run();
	ASSERT_TRUE(looper->Lock());

	std::atomic<pid_t> deleterThread{0};
	std::atomic<bool> deleted{false};
	std::thread deleter([&] {
		deleterThread = gettid();
		delete handler;
		deleted = true;
	});
	while (!deleted && (deleterThread == 0 || !IsSleeping(deleterThread)))
		std::this_thread::yield();
	EXPECT_FALSE(deleted);
	looper->Unlock();
	deleter.join();

	ASSERT_TRUE(looper->Lock());
	looper->Quit();
}

// Each change to a running looper's handlers needs its lock.
TEST(LooperDeathTest, HandlerChangesWithoutTheLockStop)
{
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	struct Case
	{
		const char* name;
		void (*change)(BLooper* looper, BHandler* handler);
		const char* message;
	};
	const Case cases[] = {
	    {"remove",
	     [](BLooper* looper, BHandler* handler) {
		     looper->RemoveHandler(handler);
	     },
	     "RemoveHandler\\(\\) needs the looper locked"},
	    {"next handler",
	     [](BLooper*, BHandler* handler) { handler->SetNextHandler(nullptr); },
	     "SetNextHandler\\(\\) needs the looper locked"},
	};
	for (const Case& change : cases) {
		SCOPED_TRACE(change.name);
		EXPECT_DEATH(
		    {
			    TestApplication app;
			    RecordingLooper* looper = new RecordingLooper;
			    BHandler* handler = new BHandler("unlocked");
			    looper->AddHandler(handler);
			    looper->Run();
			    change.change(looper, handler);
		    },
		    change.message);
	}
}

// The address space that this process takes now.
rlim_t AddressSpaceBytes()
{
	long pages = 0;
	std::ifstream("/proc/self/statm") >> pages;
	return rlim_t(pages) * sysconf(_SC_PAGESIZE);
}

// Whether the kernel holds a process to its limit on address space: an
// emulator such as qemu-user accepts the limit and ignores it. A child
// limited to 64 MiB more than it takes asks for 512 MiB more; only system
// calls run between its fork and its end, since another thread may hold
// the allocator's lock.
bool AddressSpaceLimitHolds()
{
	rlim_t taken = AddressSpaceBytes();
	pid_t child = fork();
	if (child == 0) {
		rlimit limit;
		limit.rlim_cur = limit.rlim_max = taken + (rlim_t(64) << 20);
		if (setrlimit(RLIMIT_AS, &limit) != 0)
			_exit(2);
		void* past = mmap(nullptr, size_t(512) << 20, PROT_READ | PROT_WRITE,
		                  MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
		_exit(past == MAP_FAILED ? 0 : 1);
	}
	int status = 0;
	return child > 0 && waitpid(child, &status, 0) == child &&
	       WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A looper whose thread cannot be had would never answer: the program ends
// with one line and status 1 instead of an abort.
TEST(LooperDeathTest, AThreadThatCannotBeHadEndsTheProgramWithOneLine)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
	GTEST_SKIP() << "a sanitizer's memory cannot be limited";
#endif
	if (!AddressSpaceLimitHolds()) {
		GTEST_SKIP() << "the kernel does not hold this process to a limit on "
		                "its address space (an emulator such as qemu-user "
		                "ignores RLIMIT_AS): 512 MiB past the limit were had";
	}
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	EXPECT_EXIT(
	    {
		    TestApplication app;
		    RecordingLooper* looper = new RecordingLooper;
		    // The address space as it is now, and too little more for a
		    // thread's stack.
		    rlimit limit;
		    limit.rlim_cur = limit.rlim_max = AddressSpaceBytes() + (1 << 20);
		    setrlimit(RLIMIT_AS, &limit);
		    looper->Run();
	    },
	    ::testing::ExitedWithCode(1), "not enough memory to start a thread");
}

TEST(LooperTest, MessengerWithoutALooperIsRefused)
{
	status_t result = B_OK;
	BHandler handler("alone");
	BMessenger messenger(&handler, nullptr, &result);
	EXPECT_EQ(result, B_BAD_VALUE);
	EXPECT_FALSE(messenger.IsValid());
	EXPECT_EQ(messenger.SendMessage(kNumbered), B_BAD_PORT_ID);
	EXPECT_FALSE(BMessenger().IsValid());
}

} // namespace
