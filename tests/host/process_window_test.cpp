/*
 * Tests CProcessMgr::SwitchProcessIntoForeground, first with DISPLAY unset and then against a
 * private Xvfb server. TestXClient binds the few Xlib calls the tests need through dlopen. For
 * each parameterised case, ForegroundTest::SetUp starts Xvfb, learns its display number through a
 * pipe, points DISPLAY at it and opens a client connection. The test body then builds the case's
 * windows from bottom to top, flushes them to the server and calls the switch for this process. It
 * then reads the input focus back to see which window, if any, the switch chose. TearDown closes
 * the connection before it stops and reaps the server.
 */
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

#include "host/recording_process_mgr.h"
#include "support/scoped_env.h"

namespace {

using testing_support::ScopedEnv;

// With DISPLAY held unset by ScopedEnv for this scope, every form of the call returns 0: this
// process's id, pid 0 and a program name that cannot exist.
TEST(SwitchProcessIntoForeground, WithoutADisplayNothingHappens) {
    ScopedEnv display("DISPLAY", std::nullopt);
    EXPECT_EQ(CProcessMgr::SwitchProcessIntoForeground(static_cast<uint32_t>(::getpid())), 0);
    EXPECT_EQ(CProcessMgr::SwitchProcessIntoForeground(0u), 0);
    EXPECT_EQ(CProcessMgr::SwitchProcessIntoForeground("zo-no-such-program"), 0);
}

// The Xlib calls a test client needs to put windows on the display, loaded like the library
// loads its own so that the tests need no X11 development files either.
struct TestXClient {
    using Display = void;
    using Window = unsigned long;
    using Atom = unsigned long;

    // Each pointer stays null until Load binds it. The fixture only calls through them after Load
    // has returned true, because SetUp skips the test otherwise.
    Display* (*OpenDisplay)(const char*) = nullptr;
    int (*CloseDisplay)(Display*) = nullptr;
    Window (*DefaultRootWindow)(Display*) = nullptr;
    // Arguments after the display: parent, x, y, width, height, border width, border pixel and
    // background pixel.
    Window (*CreateSimpleWindow)(Display*, Window, int, int, unsigned, unsigned, unsigned, unsigned long,
                                 unsigned long) = nullptr;
    int (*StoreName)(Display*, Window, const char*) = nullptr;
    Atom (*InternAtom)(Display*, const char*, int) = nullptr;
    int (*ChangeProperty)(Display*, Window, Atom, Atom, int, int, const unsigned char*, int) = nullptr;
    int (*SetTransientForHint)(Display*, Window, Window) = nullptr;
    int (*MapWindow)(Display*, Window) = nullptr;
    int (*GetInputFocus)(Display*, Window*, int*) = nullptr;
    int (*Sync)(Display*, int) = nullptr;

    // RTLD_NOW makes dlopen fail at once if the library cannot be resolved, and RTLD_LOCAL keeps
    // its symbols out of the global namespace. The && chain stops at the first symbol that is not
    // found and returns false, leaving the later pointers null. The handle is neither kept nor
    // closed, so the bound functions stay loaded for the rest of the process.
    bool Load() {
        void* library = ::dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
        return library != nullptr && Bind(library, "XOpenDisplay", &OpenDisplay) &&
               Bind(library, "XCloseDisplay", &CloseDisplay) &&
               Bind(library, "XDefaultRootWindow", &DefaultRootWindow) &&
               Bind(library, "XCreateSimpleWindow", &CreateSimpleWindow) &&
               Bind(library, "XStoreName", &StoreName) && Bind(library, "XInternAtom", &InternAtom) &&
               Bind(library, "XChangeProperty", &ChangeProperty) &&
               Bind(library, "XSetTransientForHint", &SetTransientForHint) &&
               Bind(library, "XMapWindow", &MapWindow) && Bind(library, "XGetInputFocus", &GetInputFocus) &&
               Bind(library, "XSync", &Sync);
    }

    // Function is deduced from the member's pointer type. The void* that dlsym returns is cast to
    // it, as POSIX allows for dlsym results, and the result reports whether the symbol was found.
    template <typename Function>
    static bool Bind(void* library, const char* name, Function* function) {
        *function = reinterpret_cast<Function>(::dlsym(library, name));
        return *function != nullptr;
    }
};

struct WindowSpec {
    const char* title;  // null: none
    bool mapped;
    bool transient;    // owned by the previous window
    // When false, the window carries the Xvfb child's pid: a real process, but not this one.
    bool own_process;  // tagged with this process's id (else with another id)
};

struct ForegroundCase {
    const char* label;
    std::vector<WindowSpec> windows;  // bottom to top
    // The value SwitchProcessIntoForeground must return for this case.
    int expected;
    int focused;  // index of the window that must have the focus, -1 for none of them
};

// googletest uses this overload to print a parameter, so failure messages show the case label
// instead of raw bytes.
void PrintTo(const ForegroundCase& c, std::ostream* os) { *os << c.label; }

// Runs an Xvfb of its own (on a display number it picks itself) for each case.
class ForegroundTest : public testing::TestWithParam<ForegroundCase> {
  protected:
    // A missing libX11 or Xvfb skips the test rather than failing it, and FindExecutableA
    // returning 0 means Xvfb was not found. With -displayfd, Xvfb writes its display number and a
    // newline to the given descriptor once it is ready. This side closes its copy of the write end
    // so the read sees end-of-file if Xvfb exits without writing. Otherwise only the poll timeout
    // would end the wait.
    void SetUp() override {
        if (!x_.Load()) GTEST_SKIP() << "libX11 (libx11-6) is not installed; the X11 switch cannot be tested";
        if (mgr_.FindExecutableA("Xvfb", 0) == 0) GTEST_SKIP() << "Xvfb (package xvfb) is not installed";
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        // The write end is inherited on purpose: Xvfb reports its display number through it.
        xvfb_ = mgr_.Execute(
            "Xvfb", "-displayfd " + std::to_string(ready[1]) + " -nolisten tcp -screen 0 320x240x24", "", 0);
        ::close(ready[1]);
        // The number is read and both pipe ends are closed before the ASSERTs, because a failing
        // ASSERT returns from SetUp and would leave the descriptors open.
        const std::string number = ReadDisplayNumber(ready[0]);
        ::close(ready[0]);
        ASSERT_NE(xvfb_, 0u);
        ASSERT_FALSE(number.empty()) << "Xvfb did not start";
        display_name_ = ":" + number;
        // DISPLAY must name this server because the static switch call reads it. The optional lets
        // the ScopedEnv be built only once the name is known.
        display_env_.emplace("DISPLAY", display_name_);
        display_ = x_.OpenDisplay(display_name_.c_str());
        ASSERT_NE(display_, nullptr);
    }

    // googletest runs TearDown even after a skip or a failed ASSERT in SetUp, hence the checks.
    // The connection is closed before the server gets SIGTERM, and Wait reaps Xvfb so no child of
    // this process is left behind.
    void TearDown() override {
        if (display_ != nullptr) x_.CloseDisplay(display_);
        if (xvfb_ != 0) {
            ::kill(static_cast<pid_t>(xvfb_), SIGTERM);
            CProcessMgr::Wait(xvfb_);
        }
    }

    // Reads one byte at a time until a newline, end-of-file, a read error, or 30 s with no data.
    // For "5\n" it returns "5". An empty result means Xvfb reported no display.
    static std::string ReadDisplayNumber(int fd) {
        std::string number;
        char c;
        pollfd waiting{fd, POLLIN, 0};
        // Generous bound for a loaded machine; Xvfb answers within a second normally.
        while (::poll(&waiting, 1, 30000) == 1 && ::read(fd, &c, 1) == 1 && c != '\n') number += c;
        return number;
    }

    // Makes a 50×50 child of the root window at 0,0. The pid is stored as a long because Xlib
    // takes format-32 property data as an array of longs, and the element count is 1. The window
    // is mapped last, after its title, pid and owner are set.
    TestXClient::Window CreateWindow(const WindowSpec& spec, TestXClient::Window owner) {
        const TestXClient::Window window =
            x_.CreateSimpleWindow(display_, x_.DefaultRootWindow(display_), 0, 0, 50, 50, 0, 0, 0);
        if (spec.title != nullptr) x_.StoreName(display_, window, spec.title);
        const long pid = spec.own_process ? ::getpid() : static_cast<long>(xvfb_);
        // The property type is passed as an atom number because no Xlib header is included.
        const TestXClient::Atom cardinal = 6;
        x_.ChangeProperty(display_, window, x_.InternAtom(display_, "_NET_WM_PID", 0), cardinal, 32, 0,
                          reinterpret_cast<const unsigned char*>(&pid), 1);
        if (spec.transient) x_.SetTransientForHint(display_, window, owner);
        if (spec.mapped) x_.MapWindow(display_, window);
        return window;
    }

    TestXClient x_;
    host_test::RecordingProcessMgr mgr_;
    // 0 means Xvfb was not started; otherwise it holds the pid of the child process.
    uint32_t xvfb_ = 0;
    std::string display_name_;
    std::optional<ScopedEnv> display_env_;
    // Null until SetUp opens the connection; TearDown uses that to decide whether to close it.
    TestXClient::Display* display_ = nullptr;
};

// Each window is given the previous one as owner (0 for the first), and that owner is used only
// when its spec is transient. Sync with discard 0 waits until the server has handled every
// request, so all windows exist before the switch looks for them.
TEST_P(ForegroundTest, ChoosesAQualifyingWindowOfTheProcess) {
    const ForegroundCase& c = GetParam();
    std::vector<TestXClient::Window> windows;
    for (const WindowSpec& spec : c.windows)
        windows.push_back(CreateWindow(spec, windows.empty() ? 0 : windows.back()));
    x_.Sync(display_, 0);

    EXPECT_EQ(CProcessMgr::SwitchProcessIntoForeground(static_cast<uint32_t>(::getpid())), c.expected);

    TestXClient::Window focus = 0;
    int revert = 0;
    x_.GetInputFocus(display_, &focus, &revert);
    for (size_t i = 0; i < windows.size(); ++i) {
        // Each window must hold the focus exactly when its index equals focused. With focused set
        // to -1, no window may have it.
        EXPECT_EQ(focus == windows[i], static_cast<int>(i) == c.focused) << "window " << i;
    }
    // The switch is static, so this only checks that the manager recorded no failure while
    // starting Xvfb.
    EXPECT_TRUE(mgr_.errors.empty());
}

// "TopmostQualifyingWins" expects focus on index 1: the untitled window above it is passed over.
// In "NoneQualifies", every window fails exactly one condition: no title, unmapped, transient for
// another window, or tagged with another pid. The expected result there is 0 with no window
// focused.
INSTANTIATE_TEST_SUITE_P(Windows, ForegroundTest,
                         testing::Values(ForegroundCase{"Titled", {{"Dispenser", true, false, true}}, 1, 0},
                                         ForegroundCase{"TopmostQualifyingWins",
                                                        {{"Lower", true, false, true},
                                                         {"Upper", true, false, true},
                                                         {nullptr, true, false, true}},
                                                        1,
                                                        1},
                                         ForegroundCase{"NoneQualifies",
                                                        {{nullptr, true, false, true},
                                                         {"Withdrawn", false, false, true},
                                                         {"Owned", true, true, true},
                                                         {"Other process", true, false, false}},
                                                        0,
                                                        -1}),
                         [](const testing::TestParamInfo<ForegroundCase>& info) {
                             // The label becomes the test name, so it must use only characters
                             // googletest accepts in names.
                             return std::string(info.param.label);
                         });

}  // namespace
