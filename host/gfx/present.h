#pragma once
// Shows finished frames in the host window (host/desktop/window.h). The window system
// stays behind this opaque type. With no window, or on the offscreen video
// driver, presenting succeeds and shows nothing: the program runs the same.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "host/result.h"

namespace host::gfx {

// Rows of RGBA8 pixels (byte 0 red), top to bottom.
struct FrameView {
    const uint32_t* pixels = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    size_t row_pitch = 0; // bytes
    // Same non-zero value as the last frame: same pixels, so the upload is
    // skipped. 0: unknown, always uploaded.
    uint64_t content_serial = 0;
};

struct PresenterState;

// Frames are copied into the window's own surface (shared memory on X11),
// with no GPU renderer behind it, and only when they differ from what the
// window shows or the window asks to be painted again.
class Presenter {
public:
    Presenter();
    ~Presenter();
    Presenter(const Presenter&) = delete;
    Presenter& operator=(const Presenter&) = delete;

    // Copies the frame into the window, stretched to its client area. A
    // window surface has no vertical blank to wait for: sync_interval is
    // not used, the frame loop paces. Main thread only.
    Result<void> present_to_window(const FrameView& frame, int32_t sync_interval);

    // Frames copied into a window (every frame, windowless).
    uint64_t frames_shown() const;
    // Frames accepted, shown or not.
    uint64_t frames_presented() const;

private:
    std::unique_ptr<PresenterState> m_state;
};

}
