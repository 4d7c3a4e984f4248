#pragma once
// The main window's message queue, in the shape the engine's window
// procedure expects: numbered messages with two parameters. The window
// layer fills it from the platform's events; any thread may post.

#include <cstdint>

namespace host {

enum WindowMessageId : uint32_t {
    WM_NULL = 0x0000,
    WM_DESTROY = 0x0002,
    WM_SIZE = 0x0005,
    WM_ACTIVATE = 0x0006,
    WM_SETFOCUS = 0x0007,
    WM_KILLFOCUS = 0x0008,
    WM_CLOSE = 0x0010,
    WM_QUIT = 0x0012,
    WM_ERASEBKGND = 0x0014,
    WM_ACTIVATEAPP = 0x001C,
    WM_SETCURSOR = 0x0020,
    WM_NCACTIVATE = 0x0086,
    WM_NCLBUTTONUP = 0x00A2,
    WM_NCRBUTTONUP = 0x00A5,
    WM_NCMBUTTONUP = 0x00A8,
    WM_NCXBUTTONUP = 0x00AC,
    WM_KEYDOWN = 0x0100,
    WM_KEYUP = 0x0101,
    WM_CHAR = 0x0102,
    WM_SYSKEYDOWN = 0x0104,
    WM_SYSKEYUP = 0x0105,
    WM_SYSCHAR = 0x0106,
    WM_SYSCOMMAND = 0x0112,
    WM_MOUSEMOVE = 0x0200,
    WM_LBUTTONDOWN = 0x0201,
    WM_LBUTTONUP = 0x0202,
    WM_RBUTTONDOWN = 0x0204,
    WM_RBUTTONUP = 0x0205,
    WM_MBUTTONDOWN = 0x0207,
    WM_MBUTTONUP = 0x0208,
    WM_MOUSEWHEEL = 0x020A,
    WM_XBUTTONDOWN = 0x020B,
    WM_XBUTTONUP = 0x020C,
    WM_SIZING = 0x0214,
    WM_DEVICECHANGE = 0x0219,
    WM_ENTERSIZEMOVE = 0x0231,
    WM_EXITSIZEMOVE = 0x0232,
};

struct WindowMessage {
    uint32_t message;
    uint64_t wparam;
    int64_t lparam;
};

// Removes the oldest message into out; false when none is waiting. Pumps the
// platform's events first.
bool peek_message(WindowMessage& out);
void post_message(uint32_t message, uint64_t wparam, int64_t lparam);
void post_quit_message(int32_t exitCode);

// The window layer installs the function that turns the platform's pending
// events into messages; peek_message calls it first.
void set_event_pump(void (*pump)());
// Forgets every waiting message (between tests).
void clear_messages();

}  // namespace host
