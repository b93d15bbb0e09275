/*
 * Checks the X11 clipboard against a private X server with xclip as the other program, and skips
 * when either is missing. Each test makes a fresh clipboard plus a second Xlib connection that
 * only looks up who owns CLIPBOARD. xclip runs through run_command with a callback that calls
 * `service`, so our clipboard can answer xclip while xclip waits. offer_with_xclip makes xclip the
 * owner and polls until ownership has moved. The tests cover copying out in every target, large
 * incremental transfers both ways, reading UTF-8 and Latin-1, a silent owner's timeout and a
 * missing server.
 */
#include "platform/gui_toolkit/testing/child_process.hpp"
#include "platform/gui_toolkit/testing/private_display.hpp"
#include "platform/gui_toolkit/x11/x11_clipboard.hpp"
#include "platform/gui_toolkit/x11/xlib.hpp"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace platform::gui::x11 {
namespace {

// A text of at least `bytes`, with several-byte characters on the way.
std::string large_text(std::size_t bytes) {
    std::string text;
    // Whole lines are appended until the size reaches `bytes`, so the text overshoots by less than
    // one line; each line carries a two-byte and a three-byte character.
    for (int line = 0; text.size() < bytes; ++line) {
        text += "line " + std::to_string(line) + ": drawbars 88 8000 000 \u00e9\u2713\n";
    }
    return text;
}

class X11ClipboardTest : public ::testing::Test {
protected:
    void SetUp() override {
        // GTEST_SKIP leaves `clipboard` and `observer` unset, which is why TearDown checks
        // `observer` for null.
        if (!display.started() || !have_program("xclip")) {
            GTEST_SKIP() << "needs Xvfb and xclip";
        }
        clipboard = std::make_unique<X11Clipboard>();
        // This connection is separate from the clipboard's own, so ownership is seen as the server
        // holds it rather than as our object believes.
        observer = XOpenDisplay(nullptr);
        ASSERT_NE(observer, nullptr);
    }
    void TearDown() override {
        if (observer != nullptr) {
            XCloseDisplay(observer);
        }
    }

    Window owner() {
        // Yields 0 (X's None) while nobody owns the clipboard.
        return XGetSelectionOwner(observer, XInternAtom(observer, "CLIPBOARD", False));
    }

    // Runs xclip, answering it while it waits.
    CommandResult xclip(std::vector<std::string> arguments, bool capture = true) {
        // xclip works on PRIMARY unless told otherwise, so every call is pointed at CLIPBOARD.
        arguments.insert(arguments.begin(), {"xclip", "-selection", "clipboard"});
        return run_command(
            arguments, [this] { clipboard->service(); }, capture);
    }
    // Makes xclip the owner of `text` as `target`; it waits in the background.
    void offer_with_xclip(const std::string& text, const std::string& target) {
        // The process id keeps test processes that run at once from sharing a file.
        const std::string path = ::testing::TempDir() + "clipboard_" + std::to_string(getpid());
        // The temporary stream is flushed and closed at the end of this statement, before xclip
        // reads the file.
        std::ofstream(path, std::ios::binary) << text;
        const Window before = owner();
        ASSERT_EQ(xclip({"-t", target, "-i", path}, false).exit_code, 0);
        std::remove(path.c_str());
        // xclip's background child takes the clipboard a moment later.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // Polls every 2 ms for up to 5 s, calling `service` so that events for our clipboard, such
        // as losing the selection, are handled meanwhile; `before` may be our own window.
        while (owner() == before && std::chrono::steady_clock::now() < deadline) {
            clipboard->service();
            usleep(2000);
        }
        ASSERT_NE(owner(), before);
    }

    PrivateDisplay display;
    std::unique_ptr<X11Clipboard> clipboard;
    Display* observer = nullptr;
};

TEST_F(X11ClipboardTest, OtherProgramsPasteWhatWasCopied) {
    // The write makes our hidden window the owner; the checks below then read it back through
    // xclip in each target.
    ASSERT_TRUE(clipboard->write_text("caf\u00e9 \u2713 tavlin-preset v1").ok);
    EXPECT_TRUE(clipboard->owns_selection());
    EXPECT_EQ(xclip({"-o", "-t", "UTF8_STRING"}).output, "caf\u00e9 \u2713 tavlin-preset v1");
    EXPECT_EQ(xclip({"-o", "-t", "TEXT"}).output, "caf\u00e9 \u2713 tavlin-preset v1");
    // Latin-1 for STRING: what it lacks becomes a question mark.
    EXPECT_EQ(xclip({"-o", "-t", "STRING"}).output, "caf\xe9 ? tavlin-preset v1");
    // xclip prints the names of the offered target atoms, so each one is looked for as a
    // substring.
    const std::string targets = xclip({"-o", "-t", "TARGETS"}).output;
    for (const char* target : {"UTF8_STRING", "STRING", "TEXT", "TARGETS"}) {
        EXPECT_NE(targets.find(target), std::string::npos) << target;
    }
    // Our own read needs no round trip.
    EXPECT_EQ(clipboard->read_text().text, "caf\u00e9 \u2713 tavlin-preset v1");
}

TEST_F(X11ClipboardTest, LargeTextsGoBothWaysInPieces) {
    // At least 300 KiB is above kChunkBytes (64 KiB), so the text leaves incrementally, in five
    // pieces.
    const std::string text = large_text(300 * 1024);
    ASSERT_TRUE(clipboard->write_text(text).ok);
    const CommandResult pasted = xclip({"-o", "-t", "UTF8_STRING"});
    EXPECT_EQ(pasted.exit_code, 0);
    // EXPECT_TRUE on == rather than EXPECT_EQ, so that a failure prints two sizes instead of
    // hundreds of kilobytes of text.
    EXPECT_TRUE(pasted.output == text) << pasted.output.size() << " bytes of " << text.size();

    // xclip sends in pieces only what exceeds a quarter of the server's
    // largest request (1 MB on Xvfb).
    const std::string theirs = large_text(1200 * 1024) + "from xclip";
    offer_with_xclip(theirs, "UTF8_STRING");
    const ClipboardResult read = clipboard->read_text();
    ASSERT_TRUE(read.ok) << read.text;
    EXPECT_TRUE(read.text == theirs) << read.text.size() << " bytes of " << theirs.size();
    // xclip taking the clipboard told our window it lost the selection; `service` handles that,
    // after which owns_selection is false.
    clipboard->service();
    EXPECT_FALSE(clipboard->owns_selection()) << "xclip took the clipboard over";
}

TEST_F(X11ClipboardTest, ReadsUtf8AndLatin1FromOtherPrograms) {
    offer_with_xclip("h\u00e9llo \u2713", "UTF8_STRING");
    EXPECT_EQ(clipboard->read_text().text, "h\u00e9llo \u2713");
    // A program that offers only STRING: its Latin-1 comes back as UTF-8.
    offer_with_xclip("caf\xe9", "STRING");
    const ClipboardResult read = clipboard->read_text();
    EXPECT_TRUE(read.ok) << read.text;
    EXPECT_EQ(read.text, "caf\u00e9");
}

TEST_F(X11ClipboardTest, AnOwnerThatNeverAnswersIsAnErrorAfterASecond) {
    // Another client takes the clipboard and never serves its requests.
    Display* other = XOpenDisplay(nullptr);
    ASSERT_NE(other, nullptr);
    const Window silent = XCreateSimpleWindow(other, DefaultRootWindow(other), 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner(other, XInternAtom(other, "CLIPBOARD", False), silent, CurrentTime);
    // XSync makes sure the server has given the other window ownership before our read starts;
    // that connection never reads events, so our request goes unanswered.
    XSync(other, False);

    const auto start = std::chrono::steady_clock::now();
    const ClipboardResult read = clipboard->read_text();
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_FALSE(read.ok);
    EXPECT_FALSE(read.unreachable) << "the clipboard was there, its owner was silent";
    EXPECT_FALSE(read.text.empty());
    // The read waits kReadTimeout (one second); 900 ms leaves room for timer slack.
    EXPECT_GE(waited, std::chrono::milliseconds(900));
    // Three targets are tried in turn, so waiting after each would take about three seconds.
    EXPECT_LT(waited, std::chrono::seconds(3)) << "one wait, not one per target";
    // Closing the connection destroys its window, and the X server then drops its ownership of
    // CLIPBOARD.
    XCloseDisplay(other);

    // With the owner gone the clipboard is empty, which is no error.
    const ClipboardResult empty = clipboard->read_text();
    EXPECT_TRUE(empty.ok);
    EXPECT_EQ(empty.text, "");
}

TEST(X11ClipboardWithoutServer, ReportsThatTheDisplayCannotBeOpened) {
    const char* saved = std::getenv("DISPLAY");
    // Copied, because setenv may invalidate the pointer getenv returned.
    const std::string restore = saved != nullptr ? saved : "";
    // The constructor makes no connection, so the bad display is first tried by write_text below.
    setenv("DISPLAY", ":9999", 1);
    X11Clipboard clipboard;
    const ClipboardResult write = clipboard.write_text("x");
    const ClipboardResult read = clipboard.read_text();
    // DISPLAY is restored right after the calls, so later tests in this process see the original
    // value.
    if (saved != nullptr) {
        setenv("DISPLAY", restore.c_str(), 1);
    } else {
        unsetenv("DISPLAY");
    }
    EXPECT_FALSE(write.ok);
    EXPECT_TRUE(write.unreachable);
    EXPECT_NE(write.text.find(":9999"), std::string::npos) << write.text;
    EXPECT_FALSE(read.ok);
    EXPECT_TRUE(read.unreachable);
    // No connection was ever made, so there is no descriptor.
    EXPECT_EQ(clipboard.fd(), -1);
}

} // namespace
} // namespace platform::gui::x11
