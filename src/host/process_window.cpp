/*
 * Finds a process's top-level window on the X display and asks for it to be restored, raised,
 * activated and focused. It talks to libX11 only through function pointers looked up at run time.
 * LoadXLib opens the library once and fills an XLib table. XSession holds one display connection
 * with an error handler that swallows errors, and puts the previous handler back only after a
 * final sync. ActivateProcessWindow walks the session's top-level windows topmost first, filters
 * them by properties read through Fetch and its helpers, and activates the first one that passes.
 */
#include "host/process_window.h"

#include <dlfcn.h>

#include <memory>
#include <string>
#include <vector>

namespace process {
namespace {

// The few Xlib types and constants needed, declared here so that neither the build nor the
// library depends on the X11 headers or library.
struct Display;
struct XErrorEvent;
using Window = unsigned long;
using Atom = unsigned long;
using Bool = int;
using Status = int;

// The fields follow Xlib's structure in order, since XGetWindowAttributes fills it through a
// pointer; only map_state is read here.
struct XWindowAttributes {
    int x, y, width, height, border_width, depth;
    void* visual;
    Window root;
    int c_class, bit_gravity, win_gravity, backing_store;
    unsigned long backing_planes, backing_pixel;
    Bool save_under;
    unsigned long colormap;
    Bool map_installed;
    int map_state;
    long all_event_masks, your_event_mask, do_not_propagate_mask;
    Bool override_redirect;
    void* screen;
};

struct XClientMessageEvent {
    int type;
    unsigned long serial;
    Bool send_event;
    Display* display;
    Window window;
    Atom message_type;
    int format;
    long data[5];
};

union XEvent {
    int type;
    XClientMessageEvent xclient;
    // Xlib's event union is 24 longs; the padding gives XSendEvent the full size it copies.
    long pad[24];
};

using XErrorHandler = int (*)(Display*, XErrorEvent*);

constexpr Bool kFalse = 0;
constexpr Atom kAnyPropertyType = 0;
constexpr Atom kAtomCardinal = 6;
constexpr Atom kAtomWindow = 33;
constexpr Atom kAtomWmName = 39;
constexpr Atom kAtomWmTransientFor = 68;
constexpr int kSuccess = 0;
constexpr int kIsViewable = 2;
constexpr int kClientMessage = 33;
constexpr int kRevertToParent = 2;
constexpr unsigned long kCurrentTime = 0;
constexpr long kSubstructureNotifyMask = 1L << 19;
constexpr long kSubstructureRedirectMask = 1L << 20;
constexpr long kIconicState = 3;
// _NET_ACTIVE_WINDOW source indication: a request on the user's behalf, which window managers
// honour without focus-stealing checks.
constexpr long kSourcePager = 2;
// Longest title read, as much as any caller ever showed of one.
constexpr long kTitleLimit = 1023;

// One pointer per libX11 function used, each filled by Bind from the symbol of the same name with
// an X prefix.
struct XLib {
    Display* (*OpenDisplay)(const char*);
    int (*CloseDisplay)(Display*);
    Window (*DefaultRootWindow)(Display*);
    Atom (*InternAtom)(Display*, const char*, Bool);
    int (*GetWindowProperty)(Display*, Window, Atom, long, long, Bool, Atom, Atom*, int*, unsigned long*,
                             unsigned long*, unsigned char**);
    Status (*QueryTree)(Display*, Window, Window*, Window*, Window**, unsigned int*);
    Status (*GetWindowAttributes)(Display*, Window, XWindowAttributes*);
    int (*Free)(void*);
    Status (*SendEvent)(Display*, Window, Bool, long, XEvent*);
    int (*MapRaised)(Display*, Window);
    int (*SetInputFocus)(Display*, Window, int, unsigned long);
    int (*Sync)(Display*, Bool);
    XErrorHandler (*SetErrorHandler)(XErrorHandler);
};

template <typename Function>
bool Bind(void* library, const char* name, Function* function) {
    *function = reinterpret_cast<Function>(::dlsym(library, name));
    return *function != nullptr;
}

const XLib* LoadXLib() {
    // The lambda runs once, at the first call; a failure is kept as nullptr, so later calls do not
    // retry the load. RTLD_NOW resolves every symbol at load time.
    static const XLib* loaded = []() -> const XLib* {
        void* library = ::dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr) return nullptr;
        static XLib x;
        // The && chain stops at the first missing symbol, and the table is handed out only when
        // all were found; `x` is static, so the returned pointer stays valid.
        const bool complete =
            Bind(library, "XOpenDisplay", &x.OpenDisplay) &&
            Bind(library, "XCloseDisplay", &x.CloseDisplay) &&
            Bind(library, "XDefaultRootWindow", &x.DefaultRootWindow) &&
            Bind(library, "XInternAtom", &x.InternAtom) &&
            Bind(library, "XGetWindowProperty", &x.GetWindowProperty) &&
            Bind(library, "XQueryTree", &x.QueryTree) &&
            Bind(library, "XGetWindowAttributes", &x.GetWindowAttributes) &&
            Bind(library, "XFree", &x.Free) && Bind(library, "XSendEvent", &x.SendEvent) &&
            Bind(library, "XMapRaised", &x.MapRaised) && Bind(library, "XSetInputFocus", &x.SetInputFocus) &&
            Bind(library, "XSync", &x.Sync) && Bind(library, "XSetErrorHandler", &x.SetErrorHandler);
        return complete ? &x : nullptr;
    }();
    return loaded;
}

// A window may vanish while it is looked at; its errors are not the caller's concern, and
// Xlib's default handler would end the program.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

class XSession {
  public:
    // The handler is process-wide and stays installed for the connection's whole life.
    XSession(const XLib& x, Display* display)
        : x_(x), display_(display), previous_handler_(x.SetErrorHandler(IgnoreXError)) {}
    ~XSession() {
        // The sync makes the server answer every queued request, so their errors arrive while
        // IgnoreXError is still installed.
        x_.Sync(display_, kFalse);
        x_.SetErrorHandler(previous_handler_);
        x_.CloseDisplay(display_);
    }
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;

    Window Root() const { return x_.DefaultRootWindow(display_); }
    Atom Intern(const char* name) const { return x_.InternAtom(display_, name, kFalse); }

    // A property's value: its format (8, 16 or 32; 0 when the window has no such property) and
    // items. Format 32 items arrive as longs, whatever the width of a long.
    struct PropertyValue {
        int format = 0;
        unsigned long items = 0;
        std::unique_ptr<unsigned char, int (*)(void*)> data{nullptr, nullptr};
    };

    PropertyValue Fetch(Window window, Atom property, Atom type, long limit) const {
        PropertyValue value;
        Atom actual_type = 0;
        unsigned long remaining = 0;
        unsigned char* data = nullptr;
        // Reads from offset 0 at most `limit` 32-bit units, without deleting the property; `type`
        // may be kAnyPropertyType.
        const int status = x_.GetWindowProperty(display_, window, property, 0, limit, kFalse, type,
                                                &actual_type, &value.format, &value.items, &remaining, &data);
        // Whatever Xlib returned is released with XFree when the value is dropped, also after a
        // failed read.
        value.data = {data, x_.Free};
        // An actual type of 0 (None) means the window has no such property.
        if (status != kSuccess || actual_type == 0 || data == nullptr) value.format = 0;
        return value;
    }

    // The default limit of 1 reads only the first item, which is enough for a pid or a state.
    std::vector<long> Longs(Window window, Atom property, Atom type, long limit = 1) const {
        PropertyValue value = Fetch(window, property, type, limit);
        if (value.format != 32) return {};
        const long* longs = reinterpret_cast<const long*>(value.data.get());
        return std::vector<long>(longs, longs + value.items);
    }

    bool HasProperty(Window window, Atom property) const {
        // A zero length is asked for, since only the reported format matters.
        return Fetch(window, property, kAnyPropertyType, 0).format != 0;
    }

    bool HasTitle(Window window) const {
        for (Atom name : {Intern("_NET_WM_NAME"), kAtomWmName}) {
            // kTitleLimit / 4 is 255 units, so at most 1020 bytes are read; _NET_WM_NAME is tried
            // before WM_NAME, and an empty title counts as none.
            PropertyValue title = Fetch(window, name, kAnyPropertyType, kTitleLimit / 4);
            if (title.format == 8 && title.items > 0) return true;
        }
        return false;
    }

    int MapState(Window window) const {
        XWindowAttributes attributes{};
        // Gives -1 when the attributes cannot be read, as for a window that has gone; -1 never
        // equals kIsViewable.
        return x_.GetWindowAttributes(display_, window, &attributes) != 0 ? attributes.map_state : -1;
    }

    bool IsMinimised(Window window) const {
        const Atom wm_state = Intern("WM_STATE");
        // WM_STATE is both the property and its type; its first item is the state.
        std::vector<long> state = Longs(window, wm_state, wm_state);
        return !state.empty() && state[0] == kIconicState;
    }

    // Top-level windows, topmost first: the window manager's stacking list when there is one,
    // else the root's children.
    std::vector<Window> TopLevelWindows() const {
        std::vector<long> stacking = Longs(Root(), Intern("_NET_CLIENT_LIST_STACKING"), kAtomWindow, 65536);
        // The stacking list runs bottom to top, so reversing it gives topmost first; an empty or
        // missing list falls back to the tree.
        std::vector<Window> windows(stacking.rbegin(), stacking.rend());
        if (!windows.empty()) return windows;
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (x_.QueryTree(display_, Root(), &root, &parent, &children, &count) == 0) return windows;
        // QueryTree also lists the children bottom to top, hence the walk from the end.
        for (unsigned int i = count; i > 0; --i) windows.push_back(children[i - 1]);
        if (children != nullptr) x_.Free(children);
        return windows;
    }

    void Activate(Window window, bool viewable) const {
        x_.MapRaised(display_, window);  // also the way to ask for a minimised window back
        XEvent event{};
        event.xclient.type = kClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = Intern("_NET_ACTIVE_WINDOW");
        event.xclient.format = 32;
        event.xclient.data[0] = kSourcePager;
        event.xclient.data[1] = static_cast<long>(kCurrentTime);
        // The message is sent to the root with both masks so that the window manager, which
        // selects substructure redirection there, receives it.
        x_.SendEvent(display_, Root(), kFalse, kSubstructureRedirectMask | kSubstructureNotifyMask, &event);
        // Focus is set only on a viewable window, since X refuses it for an unviewable one.
        if (viewable) x_.SetInputFocus(display_, window, kRevertToParent, kCurrentTime);
    }

  private:
    const XLib& x_;
    Display* display_;
    XErrorHandler previous_handler_;
};

}  // namespace

bool ActivateProcessWindow(uint32_t pid) {
    const XLib* x = LoadXLib();
    if (x == nullptr) return false;
    Display* display = x->OpenDisplay(nullptr);
    if (display == nullptr) return false;
    XSession session(*x, display);
    const Atom wm_pid = session.Intern("_NET_WM_PID");
    for (Window window : session.TopLevelWindows()) {
        std::vector<long> owner = session.Longs(window, wm_pid, kAtomCardinal);
        if (owner.empty() || static_cast<uint32_t>(owner[0]) != pid) continue;
        if (session.HasProperty(window, kAtomWmTransientFor) || !session.HasTitle(window)) continue;
        const bool viewable = session.MapState(window) == kIsViewable;
        // Withdrawn windows, neither viewable nor iconic, are left alone.
        if (!viewable && !session.IsMinimised(window)) continue;
        session.Activate(window, viewable);
        return true;
    }
    return false;
}

}  // namespace process
