// The judge of listed entries on its real thread: real entries on disk are
// judged off the asking thread and come in as verdicts, and those to show as
// news; a question that the file system is slow to answer holds neither the
// asker nor the judge's end, and once judging has ended nothing more is
// asked and nothing comes in.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "EntryStatus.h"
#include "ListedEntryJudge.h"
#include "TemporaryFolder.h"

namespace quilvex_platform {
namespace {

// Far beyond what a judgement on a local disk takes: a bound for a hang.
const std::chrono::seconds kHang(30);

// Counts the judge's calls, so that a test can wait for the next one.
struct Calls
{
	std::mutex mutex;
	std::condition_variable changed;
	int count = 0;

	void Add()
	{
		std::lock_guard<std::mutex> guard(mutex);
		count++;
		changed.notify_all();
	}

	bool WaitFor(int wanted)
	{
		std::unique_lock<std::mutex> lock(mutex);
		return changed.wait_for(lock, kHang, [&] { return count >= wanted; });
	}

	int Count()
	{
		std::lock_guard<std::mutex> guard(mutex);
		return count;
	}
};

// A file system that answers only once it is let go, as a slow one does
// after its own time (about every entry, or about the one held); it says
// when a question has come.
struct HeldFileSystem
{
	std::mutex mutex;
	std::condition_variable changed;
	bool letGo = false;
	std::string held;
	std::vector<std::string> asked;

	EntryStatus Ask(const std::string& path, StatusFollows follows)
	{
		std::unique_lock<std::mutex> lock(mutex);
		asked.push_back(path);
		changed.notify_all();
		changed.wait(lock,
		             [&] { return letGo || (!held.empty() && path != held); });
		lock.unlock();
		return StatusNow(path, follows);
	}

	bool WaitForQuestions(size_t wanted)
	{
		std::unique_lock<std::mutex> lock(mutex);
		return changed.wait_for(lock, kHang,
		                        [&] { return asked.size() >= wanted; });
	}

	void LetGo()
	{
		std::lock_guard<std::mutex> guard(mutex);
		letGo = true;
		changed.notify_all();
	}

	size_t Questions()
	{
		std::lock_guard<std::mutex> guard(mutex);
		return asked.size();
	}
};

std::string MakeSocket(const std::string& path)
{
	int listener = socket(AF_UNIX, SOCK_STREAM, 0);
	sockaddr_un address = {};
	address.sun_family = AF_UNIX;
	path.copy(address.sun_path, sizeof address.sun_path - 1);
	EXPECT_EQ(
	    bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address),
	    0);
	close(listener);
	return path;
}

// Takes the news until every entry asked about has been judged; true when
// any came.
bool Settle(ListedEntryJudge& judge)
{
	bool news = false;
	auto deadline = std::chrono::steady_clock::now() + kHang;
	while (!judge.IsSettled()) {
		if (std::chrono::steady_clock::now() > deadline) {
			ADD_FAILURE() << "the judge did not settle";
			return news;
		}
		news = judge.TakeNews() || news;
		std::this_thread::sleep_for(std::chrono::milliseconds(1));
	}
	return news;
}

TEST(ListedEntryJudgeTest, RealEntriesAreJudgedInTheJudgesThread)
{
	TemporaryFolder folder;
	std::string pipe = folder.File("pipe");
	ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
	std::string dangling = folder.File("dangling");
	ASSERT_EQ(symlink(folder.File("nothing").c_str(), dangling.c_str()), 0);
	std::string loop = folder.File("loop");
	ASSERT_EQ(symlink(loop.c_str(), loop.c_str()), 0);
	std::string linkToFolder = folder.File("link-to-folder");
	ASSERT_EQ(symlink(folder.Path().c_str(), linkToFolder.c_str()), 0);
	struct
	{
		std::string path;
		EntryKind kind;
	} entries[] = {
	    {folder.Write("file.raw", {1, 2, 3}), EntryKind::kOffered},
	    {pipe, EntryKind::kRefused},
	    {MakeSocket(folder.File("socket")), EntryKind::kRefused},
	    {dangling, EntryKind::kRefused},
	    {loop, EntryKind::kRefused},
	    {linkToFolder, EntryKind::kFolder},
	    {"/dev/null", EntryKind::kRefused},
	    {folder.File("missing"), EntryKind::kMissing},
	};

	Calls judged;
	ListedEntryJudge judge(StatusNow, [&] { judged.Add(); });
	EXPECT_FALSE(judge.Begin());
	for (const auto& entry : entries)
		EXPECT_FALSE(judge.KindOf(entry.path).has_value()) << entry.path;
	EXPECT_TRUE(Settle(judge));
	EXPECT_GE(judged.Count(), 1);
	for (const auto& entry : entries) {
		SCOPED_TRACE(entry.path);
		std::optional<EntryKind> kind = judge.KindOf(entry.path);
		ASSERT_TRUE(kind.has_value());
		EXPECT_EQ(*kind, entry.kind);
	}
	judge.End();
}

TEST(ListedEntryJudgeTest, EntriesNotShownAreNoNews)
{
	Calls judged;
	ListedEntryJudge judge(StatusNow, [&] { judged.Add(); });
	judge.Begin();
	for (const char* device : {"/dev/null", "/dev/zero", "/dev/full"})
		EXPECT_FALSE(judge.KindOf(device).has_value());
	EXPECT_FALSE(Settle(judge));
	EXPECT_EQ(judged.Count(), 0);
	EXPECT_EQ(judge.KindOf("/dev/zero"), EntryKind::kRefused);
}

TEST(ListedEntryJudgeTest, AForgottenEntryIsJudgedAgain)
{
	TemporaryFolder folder;
	std::string entry = folder.File("entry");
	ASSERT_EQ(mkfifo(entry.c_str(), 0600), 0);
	ListedEntryJudge judge(StatusNow, [] {});
	judge.Begin();
	EXPECT_FALSE(judge.KindOf(entry).has_value());
	Settle(judge);
	EXPECT_EQ(judge.KindOf(entry), EntryKind::kRefused);

	// The pipe makes way for a file of the same name.
	ASSERT_EQ(unlink(entry.c_str()), 0);
	folder.Write("entry", {1});
	EXPECT_EQ(judge.KindOf(entry), EntryKind::kRefused);
	judge.Forget(entry);
	EXPECT_FALSE(judge.KindOf(entry).has_value());
	EXPECT_TRUE(Settle(judge));
	EXPECT_EQ(judge.KindOf(entry), EntryKind::kOffered);
}

TEST(ListedEntryJudgeTest, NothingIsAskedBeforeJudgingBegins)
{
	// Shared with the judge's thread, which may outlive the test.
	auto fileSystem = std::make_shared<HeldFileSystem>();
	fileSystem->LetGo();
	ListedEntryJudge judge(
	    [fileSystem](const std::string& path, StatusFollows follows) {
		    return fileSystem->Ask(path, follows);
	    },
	    [] {});
	EXPECT_FALSE(judge.KindOf("/dev/null").has_value());
	EXPECT_TRUE(judge.IsSettled());
	EXPECT_EQ(fileSystem->Questions(), 0u);
}

TEST(ListedEntryJudgeTest, AfterTheEndNothingMoreIsAskedNorComesIn)
{
	TemporaryFolder folder;
	// Shared with the judge's thread, which may outlive the test.
	auto fileSystem = std::make_shared<HeldFileSystem>();
	Calls judged;
	ListedEntryJudge judge(
	    [fileSystem](const std::string& path, StatusFollows follows) {
		    return fileSystem->Ask(path, follows);
	    },
	    [&] { judged.Add(); });
	judge.Begin();
	const std::vector<std::string> entries = {folder.Write("first", {1}),
	                                          folder.Write("second", {2}),
	                                          folder.Write("third", {3})};
	for (const std::string& entry : entries)
		EXPECT_FALSE(judge.KindOf(entry).has_value());
	// Asked again while waiting: still one question.
	EXPECT_FALSE(judge.KindOf(entries[0]).has_value());
	ASSERT_TRUE(fileSystem->WaitForQuestions(1));
	EXPECT_FALSE(judge.IsSettled());

	judge.End();
	EXPECT_TRUE(judge.IsSettled());
	// Nothing is put in line once judging has ended.
	EXPECT_FALSE(judge.KindOf(folder.Write("fourth", {4})).has_value());
	fileSystem->LetGo();
	// The late answer is dropped, and the entries behind it never asked;
	// the entries left unjudged are to be asked about again.
	EXPECT_TRUE(judge.Begin());
	EXPECT_FALSE(judge.KindOf(entries[1]).has_value());
	ASSERT_TRUE(judged.WaitFor(1));
	EXPECT_TRUE(judge.TakeNews());
	EXPECT_EQ(judge.KindOf(entries[1]), EntryKind::kOffered);
	judge.End();
	EXPECT_FALSE(judge.Begin());
	std::lock_guard<std::mutex> guard(fileSystem->mutex);
	EXPECT_EQ(fileSystem->asked[0], entries[0]);
	for (size_t question = 1; question < fileSystem->asked.size(); question++)
		EXPECT_NE(fileSystem->asked[question], entries[2]);
}

TEST(ListedEntryJudgeTest, AnEntryThatFellSilentHoldsUpNoLaterJudging)
{
	TemporaryFolder folder;
	// Shared with the judge's thread, which may outlive the test.
	auto fileSystem = std::make_shared<HeldFileSystem>();
	fileSystem->held = folder.Write("silent", {1});
	ListedEntryJudge judge(
	    [fileSystem](const std::string& path, StatusFollows follows) {
		    return fileSystem->Ask(path, follows);
	    },
	    [] {});
	judge.Begin();
	EXPECT_FALSE(judge.KindOf(fileSystem->held).has_value());
	ASSERT_TRUE(fileSystem->WaitForQuestions(1));
	judge.End();

	std::string answering = folder.Write("answering", {2});
	EXPECT_TRUE(judge.Begin());
	EXPECT_FALSE(judge.KindOf(answering).has_value());
	EXPECT_TRUE(Settle(judge));
	EXPECT_EQ(judge.KindOf(answering), EntryKind::kOffered);
	judge.End();
	fileSystem->LetGo();
}

TEST(ListedEntryJudgeTest, AJudgeGoesWithoutWaitingForItsFileSystem)
{
	auto fileSystem = std::make_shared<HeldFileSystem>();
	{
		ListedEntryJudge judge(
		    [fileSystem](const std::string& path, StatusFollows follows) {
			    return fileSystem->Ask(path, follows);
		    },
		    [] { ADD_FAILURE() << "a verdict came in after the end"; });
		judge.Begin();
		EXPECT_FALSE(judge.KindOf("/dev/null").has_value());
		ASSERT_TRUE(fileSystem->WaitForQuestions(1));
	}
	// The judge has gone; its thread ends once the answer comes.
	fileSystem->LetGo();
}

} // namespace
} // namespace quilvex_platform
