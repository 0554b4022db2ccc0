// The testing seam. Scripts run in a thread of their own; everything that
// touches the host runs as a call posted to the host's thread, which the
// script waits for with a timeout that fails the script instead of hanging.
// The host's own side of it is behind HostTesting, and the layer is watched
// through its instrumentation.
#include "PlatformTesting.h"

#include <Application.h>
#include <Message.h>
#include <Window.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

#include "AlertRequest.h"
#include "Host.h"
#include "HostTesting.h"
#include "Instrumentation.h"
#include "WindowCore.h"
#include "WindowRegistry.h"

using quilvex_platform::HostTesting;
using quilvex_platform::MessageQueue;
using quilvex_platform::TheHostTesting;
using quilvex_platform::WindowCore;

namespace quilvex_testing {

namespace {

// Generous, so that a loaded machine or a sanitizer build never fails a
// test that would pass; a hang still ends.
const std::chrono::seconds kTimeout(30);
// The pause between two looks at a condition, so that a waiting script does not keep a processor
// busy.
const std::chrono::milliseconds kPollInterval(5);

// Thrown when a wait has failed the script: the script ends, and the
// application is asked to quit.
struct ScriptAbandoned
{
};

struct FailureReporter
{
	std::mutex mutex;
	std::function<void(const std::string& what)> report;
};

FailureReporter& TheFailureReporter()
{
	static FailureReporter sReporter;
	return sReporter;
}

void ReportFailure(const std::string& what)
{
	// The reporter is copied under the lock and called after it is released, so a slow reporter
	// blocks nobody, and one that calls SetFailureReporter() does not deadlock.
	std::function<void(const std::string& what)> report;
	{
		FailureReporter& reporter = TheFailureReporter();
		std::lock_guard<std::mutex> guard(reporter.mutex);
		report = reporter.report;
	}
	if (report)
		report(what);
	else
		fprintf(stderr, "%s\n", what.c_str());
}

// What the seam watches of the layer: the pipeline's marks for a listener,
// the queues' longest waits, and the frames that no screen shows, which the
// host's side of the seam shows.
class SeamInstrumentation final : public quilvex_platform::Instrumentation
{
public:
	// MarkPipeline() calls the listener with this same mutex held. Once this returns, the old
	// listener is no longer running and will not be called again. For the same reason a listener
	// must neither call this nor cause a mark in its own thread, since the mutex is not recursive.
	void SetListener(std::function<void(const PipelineMark& mark)> listener)
	{
		std::lock_guard<std::mutex> guard(fListenerMutex);
		fListener = std::move(listener);
	}

	// The queues of an application that ran before are gone, and a new one
	// may have the address of an old one.
	void ForgetQueues()
	{
		std::lock_guard<std::mutex> guard(fQueuesMutex);
		fMostWaiting.clear();
	}

	// Returns the longest wait since the last call and starts again from zero: after counts of 2,
	// 7 and 3 it gives 7, and then 0 until more messages wait. A queue that has never reported
	// gives 0 as well.
	int64 TakeMostWaiting(const MessageQueue& queue)
	{
		std::lock_guard<std::mutex> guard(fQueuesMutex);
		auto found = fMostWaiting.find(&queue);
		if (found == fMostWaiting.end())
			return 0;
		size_t most = found->second;
		found->second = 0;
		return static_cast<int64>(most);
	}

	void MarkPipeline(PipelineStage stage, const WindowCore& window) override
	{
		// The frame and the time are read before the lock is taken, so that waiting for another
		// thread's listener does not delay the time in the mark.
		PipelineMark mark{stage, window.id, FrameOfMark(stage, window),
		                  std::chrono::steady_clock::now()};
		std::lock_guard<std::mutex> guard(fListenerMutex);
		if (fListener)
			fListener(mark);
	}

	void MessagesWaiting(const MessageQueue& queue, size_t count) override
	{
		std::lock_guard<std::mutex> guard(fQueuesMutex);
		// The first report of a queue creates its entry with zero, so the maximum below needs no
		// special case.
		size_t& most = fMostWaiting[&queue];
		most = std::max(most, count);
	}

private:
	// Read in the thread that marks the stage: the window's own for the
	// window's stages, which counts an update once it has presented its
	// frame, and the host's for the host's, which knows the frame that it
	// puts.
	static int64 FrameOfMark(PipelineStage stage, const WindowCore& window)
	{
		// With four updates finished, the fifth marks its start and its bitmaps while the count is
		// still 4, hence the added one. WindowUpdate::Run() raises the count to 5 before it marks
		// the frame presented, so that stage reads 5 without it, and all the marks of one update
		// agree.
		switch (stage) {
		case PipelineStage::kKeyDelivered:
		case PipelineStage::kKeyHandled:
		case PipelineStage::kFramePresented:
			return window.updateCount;
		case PipelineStage::kUpdateStarted:
		case PipelineStage::kDrawBitmapStarted:
		case PipelineStage::kDrawBitmapEnded:
			return window.updateCount + 1;
		case PipelineStage::kPutStarted:
		case PipelineStage::kPutEnded:
		case PipelineStage::kFlushed:
			return window.frames.PutSequence();
		}
		return 0;
	}

	std::mutex fListenerMutex;
	std::function<void(const PipelineMark& mark)> fListener;
	std::mutex fQueuesMutex;
	std::map<const MessageQueue*, size_t> fMostWaiting;
};

// Atomic, because the thread that notes a window need not be the script's thread that reads the
// count.
std::atomic<int64> sWindowsThatDidNotAnswer{0};

// In place of the program's end: the test goes on, and its own deadlines
// fail a window that never comes to the request.
void NoteWindowThatDoesNotAnswer()
{
	sWindowsThatDidNotAnswer++;
	fprintf(stderr, "A window has not come to a request to quit in time, "
	                "which would end the program; the test goes on\n");
}

SeamInstrumentation& TheInstrumentation()
{
	static SeamInstrumentation sInstrumentation;
	return sInstrumentation;
}

void WatchTheLayer()
{
	// The release order makes the finished object visible to a thread that loads the pointer with
	// acquire. Storing the same pointer again changes nothing, so both RunApplication() and
	// SetPipelineListener() may call this.
	quilvex_platform::gInstrumentation.store(&TheInstrumentation(),
	                                         std::memory_order_release);
}

std::chrono::steady_clock::time_point Deadline()
{
	return std::chrono::steady_clock::now() + kTimeout;
}

// Runs the call in the host's thread and returns its result.
template <typename Result>
Result OnHost(std::function<Result()> call, const std::string& what)
{
	// In the host's own thread a posted call could not run while this function waits for it, so
	// the call is made directly.
	if (quilvex_platform::IsHostThread())
		return call();
	// The script may be quicker than Run() in starting the host.
	std::chrono::steady_clock::time_point deadline = Deadline();
	while (!quilvex_platform::IsHostRunning()) {
		if (std::chrono::steady_clock::now() > deadline)
			Fail(what + ": the host is not running");
		std::this_thread::sleep_for(kPollInterval);
	}
	// The promise is shared with the posted call, which may still run after the wait below has
	// timed out and this function has been left. For the same reason, what a call captures must
	// not refer to locals of a caller that may have given up.
	auto promise = std::make_shared<std::promise<Result>>();
	std::future<Result> future = promise->get_future();
	TheHostTesting().Post([call, promise] { promise->set_value(call()); });
	if (future.wait_for(kTimeout) != std::future_status::ready)
		Fail(what + ": the host did not answer in time");
	return future.get();
}

void OnHost(std::function<void()> call, const std::string& what)
{
	// The template needs a value to put in its promise, so a call without a result is wrapped to
	// return true, which is then dropped.
	OnHost<bool>(
	    [call] {
		    call();
		    return true;
	    },
	    what);
}

// Runs the call on the window's native window in the host's thread; the
// call tells whether the window has one.
void OnNativeWindow(BWindow* window, const char* what,
                    std::function<bool(HostTesting& host, int64 id)> call)
{
	std::shared_ptr<WindowCore> core = quilvex_platform::FindWindowCore(window);
	if (core == nullptr)
		Fail(std::string(what) + ": the window is gone");
	// The posted call carries the window's number rather than its pointer, so that the host never
	// has to touch a BWindow that may have gone meanwhile.
	int64 id = core->id;
	if (!OnHost<bool>([call, id] { return call(TheHostTesting(), id); }, what))
		Fail(std::string(what) + ": the window has no native window");
}

template <typename Condition>
void PollUntil(Condition condition, const std::string& what)
{
	std::chrono::steady_clock::time_point deadline = Deadline();
	// The condition is tested before the deadline, so it is tried at least once, and one that has
	// come true by the last look still passes. A condition that asks the host has that call's own
	// timeout besides.
	while (!condition()) {
		if (std::chrono::steady_clock::now() > deadline)
			Fail(what + ": timed out");
		std::this_thread::sleep_for(kPollInterval);
	}
}

} // namespace

void SetFailureReporter(std::function<void(const std::string& what)> reporter)
{
	FailureReporter& failures = TheFailureReporter();
	std::lock_guard<std::mutex> guard(failures.mutex);
	failures.report = std::move(reporter);
}

void Fail(const std::string& what)
{
	// The failure is reported before the throw, since the handler in RunApplication() drops the
	// exception without a word. Nothing after a call of Fail() runs, which is why callers use a
	// pointer right after checking it this way. It belongs in the script's thread, where that
	// handler is.
	ReportFailure(what);
	throw ScriptAbandoned();
}

void RunApplication(BApplication* app, const std::function<void()>& script)
{
	// The display and the handling of silent windows are settled before Run() starts below, and
	// the old queues are forgotten before the new application's can report.
	TheHostTesting().ChooseHeadlessDisplay();
	TheHostTesting().KeepProcessForWindowThatDoesNotAnswer(
	    NoteWindowThatDoesNotAnswer);
	TheInstrumentation().ForgetQueues();
	WatchTheLayer();

	std::mutex mutex;
	std::condition_variable changed;
	bool runReturned = false;
	auto waitForRun = [&] {
		std::unique_lock<std::mutex> guard(mutex);
		// The predicate is looked at before sleeping, so a Run() that returned before the script
		// ended is not missed.
		return changed.wait_for(guard, kTimeout, [&] { return runReturned; });
	};

	std::thread scriptThread([&] {
		try {
			// An abandoned script ends here quietly, as its failure is already reported. Any other
			// exception that leaves the script ends the process through std::terminate().
			script();
		} catch (const ScriptAbandoned&) {
		}
		// The script is expected to bring the application to quit. If Run() has not returned
		// within the timeout, that is a failure of its own, and the application is then asked to
		// quit and given the same time again.
		if (waitForRun())
			return;
		ReportFailure("The application did not quit after the script");
		be_app_messenger.SendMessage(B_QUIT_REQUESTED);
		if (!waitForRun()) {
			fprintf(stderr, "The application does not quit; giving up\n");
			// The calling thread is still inside Run() and would never reach the join, so ending
			// the process is the one way left not to hang.
			abort();
		}
	});
	// Run() keeps the calling thread until the application quits, which is why the script has a
	// thread of its own.
	app->Run();
	{
		std::lock_guard<std::mutex> guard(mutex);
		runReturned = true;
		changed.notify_all();
	}
	// The script's thread uses the mutex, the condition and the flag of this function by
	// reference, so it must end before they do.
	scriptThread.join();
}

BWindow* WaitForWindow(const char* title)
{
	std::string wanted = title;
	BWindow* found = nullptr;
	PollUntil(
	    [&] {
		    found = OnHost<BWindow*>(
		        [wanted]() -> BWindow* {
			        // A window counts once its title matches, its native window shows and a frame
			        // has been put, a put sequence of zero meaning none so far. Of several windows
			        // with the same title, the first in the registry's order is returned.
			        for (BWindow* window : quilvex_platform::Windows()) {
				        std::shared_ptr<WindowCore> core =
				            quilvex_platform::FindWindowCore(window);
				        if (core != nullptr && core->title == wanted &&
				            TheHostTesting().IsShowing(core->id) &&
				            core->frames.PutSequence() != 0) {
					        return window;
				        }
			        }
			        return nullptr;
		        },
		        "WaitForWindow");
		    return found != nullptr;
	    },
	    "WaitForWindow(\"" + wanted + "\")");
	return found;
}

void WaitUntilIdle(BWindow* window)
{
	std::shared_ptr<WindowCore> core = quilvex_platform::FindWindowCore(window);
	// A window that has gone has nothing left to do, so it counts as idle instead of failing the
	// script.
	if (core == nullptr)
		return;
	MessageQueue& queue = core->looper->queue;
	std::chrono::steady_clock::time_point deadline = Deadline();
	// Work can move between the host and the window: an event makes a message, the message an
	// update, and the update a frame. One look at the queue therefore proves little, and each
	// round asks both sides and starts again if anything moved. The deadline is set once, for all
	// rounds together.
	for (;;) {
		// What the host was given before is delivered once it answers.
		OnHost([] {}, "WaitUntilIdle");
		if (!queue.WaitUntilIdle(deadline))
			Fail("WaitUntilIdle: the window stays busy");
		// A message that arrives and is handled while the host answers leaves the queue idle at
		// both looks, but not the count: 12 here and 13 below means another round.
		int64 posted = queue.PostCount();
		// The host takes the frames that were finished before it answers.
		bool presented = OnHost<bool>(
		    [core] { return core->frames.IsPresented(); }, "WaitUntilIdle");
		// A deadline of now makes this a look at the queue rather than a wait.
		bool stillIdle = queue.WaitUntilIdle(std::chrono::steady_clock::now());
		if (presented && stillIdle && !core->updatePending &&
		    queue.PostCount() == posted) {
			return;
		}
		if (std::chrono::steady_clock::now() > deadline)
			Fail("WaitUntilIdle: timed out");
	}
}

Frame PresentedFrame(BWindow* window)
{
	std::shared_ptr<WindowCore> core = quilvex_platform::FindWindowCore(window);
	if (core == nullptr)
		Fail("PresentedFrame: the window is gone");
	return OnHost<Frame>(
	    [core] {
		    Frame frame;
		    // The pixels are copied inside the callback, in the host's thread, so the result stays
		    // valid when the window presents its next frame. With no frame, or one without memory,
		    // the Frame is returned as it was constructed.
		    core->frames.Put(
		        [&frame](const quilvex_platform::FrameBuffer* shown) {
			        if (shown == nullptr || shown->pixels == nullptr)
				        return;
			        frame.width = shown->width;
			        frame.height = shown->height;
			        // The rows are copied as one run of width times height pixels. The cast comes
			        // before the multiplication, so that the product is formed in size_t rather
			        // than in int32.
			        frame.pixels.assign(shown->pixels,
			                            shown->pixels +
			                                static_cast<size_t>(shown->width) *
			                                    shown->height);
		        });
		    return frame;
	    },
	    "PresentedFrame");
}

bool IsShowing(BWindow* window)
{
	std::shared_ptr<WindowCore> core = quilvex_platform::FindWindowCore(window);
	if (core == nullptr)
		return false;
	int64 id = core->id;
	return OnHost<bool>([id] { return TheHostTesting().IsShowing(id); },
	                    "IsShowing");
}

void SendKey(BWindow* window, const char* key, uint32 modifiers,
             bool autoRepeat)
{
	std::string name = key;
	// The name is checked before anything is posted, so that a misspelt key is reported as such
	// and not as a missing native window.
	if (!TheHostTesting().IsKeyName(name))
		Fail("SendKey: no key is called \"" + name + "\"");
	OnNativeWindow(window, "SendKey",
	               [name, modifiers, autoRepeat](HostTesting& host, int64 id) {
		               return host.SendKey(id, name, modifiers, autoRepeat);
	               });
}

void SendMouseDown(BWindow* window, BPoint where, uint32 buttons)
{
	// This returns when the host's call has, which does not mean that the window's thread has
	// handled the click; WaitUntilIdle() waits for that.
	OnNativeWindow(window, "SendMouseDown",
	               [where, buttons](HostTesting& host, int64 id) {
		               return host.SendMouseDown(id, where, buttons);
	               });
}

void ResizeWindow(BWindow* window, int32 width, int32 height)
{
	OnNativeWindow(window, "ResizeWindow",
	               [width, height](HostTesting& host, int64 id) {
		               return host.Resize(id, width, height);
	               });
}

void MoveWindow(BWindow* window, int32 x, int32 y)
{
	OnNativeWindow(window, "MoveWindow", [x, y](HostTesting& host, int64 id) {
		return host.Move(id, x, y);
	});
}

void CloseWindow(BWindow* window)
{
	OnNativeWindow(window, "CloseWindow",
	               [](HostTesting& host, int64 id) { return host.Close(id); });
}

AlertRecord WaitForAlert()
{
	std::optional<AlertRecord> record;
	PollUntil(
	    [&] {
		    record = OnHost<std::optional<AlertRecord>>(
		        []() -> std::optional<AlertRecord> {
			        // The shared pointer holds the request while its fields are copied. The record
			        // has its own values, so the script may read it after the alert has closed.
			        std::shared_ptr<const quilvex_platform::AlertRequest>
			            request = TheHostTesting().ShowingAlert();
			        if (request == nullptr)
				        return std::nullopt;
			        return AlertRecord{request->title, request->text,
			                           request->buttons, request->width,
			                           request->type};
		        },
		        "WaitForAlert");
		    return record.has_value();
	    },
	    "WaitForAlert");
	return *record;
}

void PressAlertButton(int32 index)
{
	// This does not wait for an alert to appear: a script calls WaitForAlert() first, or a slow
	// alert fails it here.
	if (!OnHost<bool>(
	        [index] { return TheHostTesting().PressAlertButton(index); },
	        "PressAlertButton"))
		Fail("PressAlertButton: no showing alert has that button");
}

int32 ShowingAlerts()
{
	return OnHost<int32>([] { return TheHostTesting().ShowingAlerts(); },
	                     "ShowingAlerts");
}

void WaitForFilePanel()
{
	PollUntil(
	    [] {
		    return OnHost<bool>(
		        [] { return TheHostTesting().IsFilePanelShowing(); },
		        "WaitForFilePanel");
	    },
	    "WaitForFilePanel");
}

void ChooseInFilePanel(const char* path)
{
	// The text is copied into a string that the posted call owns, since the caller's pointer need
	// not outlive a wait that timed out.
	std::string typed = path;
	if (!OnHost<bool>(
	        [typed] { return TheHostTesting().TypeInFilePanel(typed); },
	        "ChooseInFilePanel"))
		Fail("ChooseInFilePanel: no file panel is showing");
}

void CancelFilePanel()
{
	if (!OnHost<bool>([] { return TheHostTesting().CancelFilePanel(); },
	                  "CancelFilePanel"))
		Fail("CancelFilePanel: no file panel is showing");
}

int32 ShowingFilePanels()
{
	return OnHost<int32>([] { return TheHostTesting().ShowingFilePanels(); },
	                     "ShowingFilePanels");
}

std::string TakeFilePanelMessage()
{
	std::optional<std::string> text;
	PollUntil(
	    [&] {
		    // An empty optional means that no message is there yet, and the polling goes on; a
		    // message with empty text would still end it.
		    text = OnHost<std::optional<std::string>>(
		        [] { return TheHostTesting().TakeFilePanelMessage(); },
		        "TakeFilePanelMessage");
		    return text.has_value();
	    },
	    "TakeFilePanelMessage");
	return *text;
}

int32 FilePanelMessages()
{
	return OnHost<int32>([] { return TheHostTesting().FilePanelMessages(); },
	                     "FilePanelMessages");
}

bool FilePanelLists(const char* folder, const char* name)
{
	std::string folderPath = folder;
	std::string entryPath = folderPath + "/" + name;
	// The panel is sent to the folder once, before the polling, and the loop then merely asks for
	// the answer.
	OnHost([folderPath] { TheHostTesting().ShowFolderInFilePanel(folderPath); },
	       "FilePanelLists");
	std::optional<bool> listed;
	PollUntil(
	    [&] {
		    listed = OnHost<std::optional<bool>>(
		        [entryPath] {
			        return TheHostTesting().FilePanelLists(entryPath);
		        },
		        "FilePanelLists");
		    // An optional false is an answer, that the name is not listed, while an empty optional
		    // means none yet. Testing the value instead would make every unlisted name time out.
		    return listed.has_value();
	    },
	    "FilePanelLists");
	return *listed;
}

int32 FilePanelShownEntries(const char* folder, int32 entries)
{
	std::string folderPath = folder;
	std::optional<int32> shown;
	PollUntil(
	    [&] {
		    // The same polling as in FilePanelLists(): an empty optional asks for another look,
		    // and any number, zero included, ends the wait.
		    shown = OnHost<std::optional<int32>>(
		        [folderPath, entries] {
			        return TheHostTesting().FilePanelShownEntries(folderPath,
			                                                      entries);
		        },
		        "FilePanelShownEntries");
		    return shown.has_value();
	    },
	    "FilePanelShownEntries");
	return *shown;
}

void TryChangingFilesInFilePanel(const char* name)
{
	std::string entry = name;
	if (!OnHost<bool>(
	        [entry] {
		        return TheHostTesting().TryChangingFilesInFilePanel(entry);
	        },
	        "TryChangingFilesInFilePanel"))
		Fail("TryChangingFilesInFilePanel: no file panel is showing");
}

bool IsUpdatePending(BWindow* window)
{
	std::shared_ptr<WindowCore> core = quilvex_platform::FindWindowCore(window);
	// Read straight from the core without asking the host, so it is a snapshot that may be
	// outdated at once. A window that has gone has no update pending.
	return core != nullptr && core->updatePending;
}

int64 UpdateCount(BWindow* window)
{
	std::shared_ptr<WindowCore> core = quilvex_platform::FindWindowCore(window);
	return core != nullptr ? core->updateCount.load() : 0;
}

int64 TakeMostWaitingMessages(BWindow* window)
{
	std::shared_ptr<WindowCore> core = quilvex_platform::FindWindowCore(window);
	// Taking the number resets it, so two calls in a row measure separate stretches of time.
	return core != nullptr
	           ? TheInstrumentation().TakeMostWaiting(core->looper->queue)
	           : 0;
}

void SetPipelineListener(std::function<void(const PipelineMark& mark)> listener)
{
	// The listener is in place before the layer is watched, so no early mark is lost, and it may
	// be set before RunApplication(). An empty function stops the calls.
	TheInstrumentation().SetListener(std::move(listener));
	WatchTheLayer();
}

int64 WindowsThatDidNotAnswer()
{
	return sWindowsThatDidNotAnswer;
}

int64 WindowId(BWindow* window)
{
	std::shared_ptr<WindowCore> core = quilvex_platform::FindWindowCore(window);
	// Zero stands for a window that has gone; otherwise this is the number that the window's
	// pipeline marks carry.
	return core != nullptr ? core->id : 0;
}

} // namespace quilvex_testing
