// Reading a file or a disk as data: each kind of entry opened or refused
// with the panel's sentence, a name swapped while it is opened, the size as
// it is now, and reads at a position past the stream's buffer.
#include <gtest/gtest.h>

#include <FileOrDisk.h>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "SpecialFiles.h"
#include "TemporaryFolder.h"
#include "TestFiles.h"

namespace {

// Each value is its offset plus one, so a byte that was read tells where it came from: the byte at
// offset 2 is 3.
const std::vector<uint8_t> kBytes = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};

// Builds the whole expected sentence. The caller gives the first part with its full stop, and the
// space comes from here: "This is a socket." becomes "This is a socket. Only files and disks can
// be opened."
std::string Refusal(const char* what)
{
	return std::string(what) + " Only files and disks can be opened.";
}

// The kind of node that the stream reads.
mode_t KindOf(FILE* stream)
{
	struct stat status;
	// Asks the open descriptor, not a name, so a link shows as what it led to. The 0 given on
	// failure equals no S_IFMT kind and so fails the caller's comparison.
	if (fstat(fileno(stream), &status) != 0)
		return 0;
	return status.st_mode & S_IFMT;
}

TEST(FileOrDiskTest, EachKindIsOpenedOrRefusedWithItsSentence)
{
	TemporaryFolder folder;
	std::string file = folder.Write("data.bin", kBytes);
	std::string fileLink = folder.File("file-link");
	std::filesystem::create_symlink(file, fileLink);
	std::string pipe = folder.File("pipe");
	// No process ever writes to this pipe, so a plain blocking open for reading would wait here
	// for good and the test would hang.
	ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
	std::string socket = MakeSocket(folder.File("socket"));
	std::string directory = folder.File("folder");
	std::filesystem::create_directory(directory);
	std::string dangling = folder.File("dangling");
	std::filesystem::create_symlink(folder.File("nothing"), dangling);
	std::string deviceLink = folder.File("zero-link");
	std::filesystem::create_symlink("/dev/zero", deviceLink);

	// The reason is compared whole. An opened entry must leave it empty, and errors without a
	// sentence of their own carry the text of strerror.
	struct Case
	{
		const char* what;
		std::string path;
		status_t status;
		std::string reason;
	} cases[] = {
	    {"a regular file", file, B_OK, ""},
	    {"a link to a file", fileLink, B_OK, ""},
	    {"a named pipe", pipe, EPERM, Refusal("This is a named pipe.")},
	    {"a socket", socket, EPERM, Refusal("This is a socket.")},
	    {"a character device", "/dev/zero", EPERM,
	     Refusal("This is a character device.")},
	    {"a link to a character device", deviceLink, EPERM,
	     Refusal("This is a character device.")},
	    {"a terminal", "/dev/tty", EPERM,
	     Refusal("This is a character device.")},
	    {"a folder", directory, EISDIR, Refusal("This is a folder.")},
	    {"a link that points nowhere", dangling, ENOENT,
	     Refusal("This link points to nothing.")},
	    {"a name that names nothing", folder.File("missing"), ENOENT,
	     strerror(ENOENT)},
	    {"a path through a file", file + "/inside", ENOTDIR, strerror(ENOTDIR)},
	};
	for (const Case& c : cases) {
		// Both outputs start with values that no right answer has. A null stream after a refusal,
		// or an empty reason after a success, therefore proves that the call wrote them.
		FILE* stream = reinterpret_cast<FILE*>(1);
		std::string reason = "unchanged";
		EXPECT_EQ(open_file_or_disk(c.path.c_str(), &stream, &reason), c.status)
		    << c.what;
		EXPECT_EQ(reason, c.reason) << c.what;
		if (c.status != B_OK) {
			EXPECT_EQ(stream, nullptr) << c.what;
			continue;
		}
		ASSERT_NE(stream, nullptr) << c.what;
		EXPECT_EQ(KindOf(stream), S_IFREG) << c.what;
		// Larger than the ten bytes of the file, so the short count also shows that nothing
		// follows them.
		uint8_t read[16];
		EXPECT_EQ(fread(read, 1, sizeof(read), stream), kBytes.size());
		EXPECT_EQ(std::vector<uint8_t>(read, read + kBytes.size()), kBytes);
		// Read-only, never handed on to programs that the process starts.
		int flags = fcntl(fileno(stream), F_GETFL);
		// The access mode is a field, not a bit, and O_RDONLY is 0 on Linux, so it has to be
		// masked and compared.
		EXPECT_EQ(flags & O_ACCMODE, O_RDONLY) << c.what;
		EXPECT_NE(fcntl(fileno(stream), F_GETFD) & FD_CLOEXEC, 0) << c.what;
		fclose(stream);
	}
	// No reader ever had the pipe open.
	EXPECT_LT(open(pipe.c_str(), O_WRONLY | O_NONBLOCK), 0);
	// ENXIO means that nobody holds the reading end. It tells this outcome from another failure,
	// such as a missing pipe.
	EXPECT_EQ(errno, ENXIO);
}

// Renames a fresh entry over the name, made by each maker in turn, until
// it is told to stop.
class NameSwapper
{
public:
	using Maker = std::function<void(const std::string& path)>;

	// The thread works on its own copies of the names and makers, so the caller's temporaries may
	// go. Whatever a maker captures by reference must outlive the swapper. The list of makers must
	// not be empty, and staging must share the name's file system for the rename to work.
	NameSwapper(const std::string& name, const std::string& staging,
	            std::vector<Maker> makers)
	    : fStop(false), fThread([=, this] {
		      for (size_t turn = 0; !fStop; turn++) {
			      std::error_code ignored;
			      // Usually the rename has already moved the staging entry away. It stays when
			      // both names are hard links to one file, since rename then does nothing, and the
			      // next maker would find its path taken.
			      std::filesystem::remove(staging, ignored);
			      makers[turn % makers.size()](staging);
			      // The rename replaces the name in one step, so an opener meets the old entry or
			      // the new one and never a missing name.
			      std::rename(staging.c_str(), name.c_str());
		      }
	      })
	{
	}

	// The thread must be joined before its member is destroyed, as destroying a joinable
	// std::thread ends the process. The tests declare the swapper after the folder, so swapping
	// stops before the folder goes.
	~NameSwapper()
	{
		fStop = true;
		fThread.join();
	}

private:
	// Declared before the thread, which reads it at once: members are initialised in this order.
	std::atomic<bool> fStop;
	std::thread fThread;
};

// Opens the name while it is swapped: each open gives the file's stream or
// the refusal, never a stream of anything else.
void ExpectOnlyTheFileOpened(const std::string& name, const std::string& file,
                             const std::string& refusal)
{
	// How often each outcome comes up depends on timing, so the counts are recorded and not
	// asserted.
	int opened = 0;
	int refused = 0;
	for (int attempt = 0; attempt < 2000; attempt++) {
		FILE* stream;
		std::string reason;
		status_t status = open_file_or_disk(name.c_str(), &stream, &reason);
		if (status != B_OK) {
			refused++;
			ASSERT_EQ(reason, refusal) << "try " << attempt;
			continue;
		}
		opened++;
		struct stat node;
		// The stream is closed before the result is checked, because a failed ASSERT returns at
		// once and would leave it open.
		int statusError = fstat(fileno(stream), &node);
		fclose(stream);
		ASSERT_EQ(statusError, 0);
		ASSERT_EQ(node.st_mode & S_IFMT, S_IFREG) << "try " << attempt;
		struct stat expected;
		// Nothing is ever renamed over this path, so its inode number identifies the one file that
		// may be opened, beyond its being a regular file.
		ASSERT_EQ(stat(file.c_str(), &expected), 0);
		ASSERT_EQ(node.st_ino, expected.st_ino) << "try " << attempt;
	}
	::testing::Test::RecordProperty("opened", opened);
	::testing::Test::RecordProperty("refused", refused);
}

TEST(FileOrDiskTest, ALinkSwappedToADeviceNeverOpensTheDevice)
{
	TemporaryFolder folder;
	std::string file = folder.Write("data.bin", kBytes);
	std::string link = folder.File("link");
	std::filesystem::create_symlink(file, link);
	// Each maker keeps its own copy of the target, since it runs on the swapper's thread after
	// this call has returned.
	auto linkTo = [](const std::string& target) {
		return [target](const std::string& path) {
			std::error_code ignored;
			std::filesystem::create_symlink(target, path, ignored);
		};
	};
	NameSwapper swapper(link, folder.File("staging"),
	                    {linkTo(file), linkTo("/dev/zero")});
	ExpectOnlyTheFileOpened(link, file, Refusal("This is a character device."));
}

TEST(FileOrDiskTest, ANameSwappedToAPipeNeverOpensThePipe)
{
	TemporaryFolder folder;
	std::string file = folder.Write("data.bin", kBytes);
	std::string name = folder.File("name");
	// A hard link shares the file's inode, so the inode check holds for this name too, from the
	// first attempt on.
	std::filesystem::create_hard_link(file, name);
	NameSwapper swapper(
	    name, folder.File("staging"),
	    {[&](const std::string& path) {
		     std::error_code ignored;
		     std::filesystem::create_hard_link(file, path, ignored);
	     },
	     [](const std::string& path) { mkfifo(path.c_str(), 0600); }});
	ExpectOnlyTheFileOpened(name, file, Refusal("This is a named pipe."));
}

TEST(FileOrDiskTest, SizeIsTheFileAsItIsNow)
{
	TemporaryFolder folder;
	std::string file = folder.Write("data.bin", kBytes);
	FILE* stream;
	std::string reason;
	ASSERT_EQ(open_file_or_disk(file.c_str(), &stream, &reason), B_OK);
	EXPECT_EQ(file_or_disk_size(stream), int64(kBytes.size()));
	// Grown by name while the stream stays open: a size remembered from the opening would still be
	// 10.
	std::filesystem::resize_file(file, 4096);
	EXPECT_EQ(file_or_disk_size(stream), 4096);
	fclose(stream);
}

TEST(FileOrDiskTest, ReadAtPassesTheBufferAndLeavesTheStreamWhereItWas)
{
	TemporaryFolder folder;
	std::string file = folder.Write("data.bin", kBytes);
	FILE* stream;
	std::string reason;
	ASSERT_EQ(open_file_or_disk(file.c_str(), &stream, &reason), B_OK);
	uint8_t first[2];
	ASSERT_EQ(fread(first, 1, 2, stream), 2u);

	// The stream has buffered the whole file; the read at a position sees
	// what the file holds now.
	WriteWholeFile(file, {11, 12, 13, 14, 15, 16, 17, 18, 19, 20});
	uint8_t at[4] = {};
	// Offset 6 holds 17 now, where the stream's buffer still has 7. From offset 8 only two of the
	// four bytes asked for are left, and at offset 10 none.
	EXPECT_EQ(read_file_or_disk_at(stream, 6, at, sizeof(at)), 4u);
	EXPECT_EQ(std::vector<uint8_t>(at, at + 4),
	          (std::vector<uint8_t>{17, 18, 19, 20}));
	// Past the end: what there is, then nothing.
	EXPECT_EQ(read_file_or_disk_at(stream, 8, at, sizeof(at)), 2u);
	EXPECT_EQ(read_file_or_disk_at(stream, 10, at, sizeof(at)), 0u);

	uint8_t next;
	// After two bytes the stream stands at offset 2. A 3 shows that neither its position nor its
	// buffer changed; a fresh read of the file would give 13.
	ASSERT_EQ(fread(&next, 1, 1, stream), 1u);
	EXPECT_EQ(next, 3);
	fclose(stream);
}

} // namespace
