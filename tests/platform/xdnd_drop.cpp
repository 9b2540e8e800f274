// xdnd_drop: drops files on a window as a file manager does, for the desktop tests (xdotool drags
// no files). From a window of its own it offers the paths as text/uri-list through the XDND
// protocol: enter, one position at the given root point, drop; it hands the list over when the
// target asks for it and waits until the target says it has finished.
// Usage: xdnd_drop WINDOW_ID ROOT_X ROOT_Y FILE...   exit 0 once the target finished and took the drop
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

// Exit codes: dropped; the target refused or never answered; a wrong command line or no display.
constexpr int kExitDropped = 0;
constexpr int kExitRefused = 1;
constexpr int kExitUsage = 2;
// The protocol version spoken; targets of version 2 and later understand everything sent here.
constexpr long kXdndVersion = 5;
constexpr long kLowestTargetVersion = 2;
// Where XdndEnter carries the version, and its bit for "more than three types" (left clear).
constexpr int kVersionShift = 24;
// XdndPosition packs the root point as x in the high and y in the low 16 bits.
constexpr int kPointShift = 16;
constexpr long kPointMask = 0xFFFF;
// XdndStatus's bit for "the target will accept the drop", and XdndFinished's (version 5).
constexpr long kAcceptBit = 1;
// How long the target gets for each answer, and how often the connection is looked at meanwhile.
constexpr auto kAnswerWait = std::chrono::seconds(10);
constexpr auto kPollPause = std::chrono::milliseconds(5);
// Format of a property made of bytes, and of ClientMessage data as longs.
constexpr int kFormat8 = 8;
constexpr int kFormat32 = 32;
// The first command-line argument that names a file.
constexpr int kFirstFileArgument = 4;

// The atoms of the protocol.
struct Atoms {
    Atom aware, enter, position, status, drop, finished, selection, actionCopy, uriList;
};

Atoms InternAtoms(Display* display)
{
    auto atom = [display](const char* name) { return XInternAtom(display, name, False); };
    return {atom("XdndAware"),  atom("XdndEnter"),     atom("XdndPosition"),    atom("XdndStatus"), atom("XdndDrop"),
            atom("XdndFinished"), atom("XdndSelection"), atom("XdndActionCopy"), atom("text/uri-list")};
}

// The target's protocol version from its XdndAware property; 0 when it takes no drops.
long TargetVersion(Display* display, Window target, const Atoms& atoms)
{
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    long version = 0;
    if (XGetWindowProperty(display, target, atoms.aware, 0, 1, False, XA_ATOM, &type, &format, &count, &remaining,
                           &data) == Success &&
        type == XA_ATOM && count == 1) {
        version = *reinterpret_cast<const long*>(data);
    }
    if (data != nullptr) {
        XFree(data);
    }
    return version;
}

// Sends one protocol message from source to target; data are its five longs.
void SendMessage(Display* display, Window target, Atom kind, const long (&data)[5])
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = target;
    event.xclient.message_type = kind;
    event.xclient.format = kFormat32;
    for (int i = 0; i < 5; ++i) {
        event.xclient.data.l[i] = data[i];
    }
    XSendEvent(display, target, False, NoEventMask, &event);
    XFlush(display);
}

// The path as a file URI: every byte but the unreserved ones and '/' percent-encoded.
std::string FileUri(const std::string& path)
{
    static const char* const kHex = "0123456789ABCDEF";
    std::string uri = "file://";
    for (const char byte : path) {
        const auto c = static_cast<unsigned char>(byte);
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' ||
                           c == '-' || c == '_' || c == '.' || c == '~';
        if (plain) {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += kHex[c >> 4];
            uri += kHex[c & 0xF];
        }
    }
    return uri;
}

// Answers a request for the selection with the URI list (anything else is refused).
void AnswerSelectionRequest(Display* display, const XSelectionRequestEvent& request, const Atoms& atoms,
                            const std::string& uriList)
{
    XEvent reply{};
    reply.xselection.type = SelectionNotify;
    reply.xselection.requestor = request.requestor;
    reply.xselection.selection = request.selection;
    reply.xselection.target = request.target;
    reply.xselection.time = request.time;
    reply.xselection.property = None;
    if (request.target == atoms.uriList) {
        const Atom property = request.property != None ? request.property : request.target;
        XChangeProperty(display, request.requestor, property, atoms.uriList, kFormat8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(uriList.data()), static_cast<int>(uriList.size()));
        reply.xselection.property = property;
    }
    XSendEvent(display, request.requestor, False, NoEventMask, &reply);
    XFlush(display);
}

// Waits for a protocol message of the given kind to the source, answering selection requests
// meanwhile; false when none comes in time.
bool AwaitMessage(Display* display, Atom kind, const Atoms& atoms, const std::string& uriList, XClientMessageEvent* got)
{
    const auto deadline = std::chrono::steady_clock::now() + kAnswerWait;
    while (std::chrono::steady_clock::now() < deadline) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == SelectionRequest) {
                AnswerSelectionRequest(display, event.xselectionrequest, atoms, uriList);
            } else if (event.type == ClientMessage && event.xclient.message_type == kind) {
                *got = event.xclient;
                return true;
            }
        }
        std::this_thread::sleep_for(kPollPause);
    }
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc <= kFirstFileArgument) {
        std::fprintf(stderr, "usage: xdnd_drop WINDOW_ID ROOT_X ROOT_Y FILE...\n");
        return kExitUsage;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "xdnd_drop: cannot open the display\n");
        return kExitUsage;
    }
    const Window target = std::strtoul(argv[1], nullptr, 0);
    const long rootX = std::strtol(argv[2], nullptr, 0);
    const long rootY = std::strtol(argv[3], nullptr, 0);
    std::string uriList;
    for (int i = kFirstFileArgument; i < argc; ++i) {
        uriList += FileUri(argv[i]) + "\r\n";
    }
    const Atoms atoms = InternAtoms(display);
    const long version = TargetVersion(display, target, atoms);
    if (version < kLowestTargetVersion) {
        std::fprintf(stderr, "xdnd_drop: window 0x%lx takes no drops (XdndAware %ld)\n", target, version);
        return kExitRefused;
    }
    const long spoken = version < kXdndVersion ? version : kXdndVersion;
    const Window source = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner(display, atoms.selection, source, CurrentTime);
    const long source32 = static_cast<long>(source);
    SendMessage(display, target, atoms.enter, {source32, spoken << kVersionShift, static_cast<long>(atoms.uriList), 0, 0});
    SendMessage(display, target, atoms.position,
                {source32, 0, ((rootX & kPointMask) << kPointShift) | (rootY & kPointMask), CurrentTime,
                 static_cast<long>(atoms.actionCopy)});
    XClientMessageEvent answer{};
    if (!AwaitMessage(display, atoms.status, atoms, uriList, &answer) || (answer.data.l[1] & kAcceptBit) == 0) {
        std::fprintf(stderr, "xdnd_drop: window 0x%lx did not accept the drop\n", target);
        return kExitRefused;
    }
    SendMessage(display, target, atoms.drop, {source32, 0, CurrentTime, 0, 0});
    if (!AwaitMessage(display, atoms.finished, atoms, uriList, &answer)) {
        std::fprintf(stderr, "xdnd_drop: window 0x%lx never finished the drop\n", target);
        return kExitRefused;
    }
    XCloseDisplay(display);
    return kExitDropped;
}
