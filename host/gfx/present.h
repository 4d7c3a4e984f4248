#pragma once
// Shows finished frames in the host window (host/window.h). The window system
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

// Destroy it before the window goes: a renderer left behind by a destroyed
// window can be neither used nor freed.
class Presenter {
public:
    Presenter();
    ~Presenter();
    Presenter(const Presenter&) = delete;
    Presenter& operator=(const Presenter&) = delete;

    // Copies the frame into the window, stretched to its client area.
    // sync_interval 0 presents at once, 1 waits for the display's refresh.
    // Main thread only.
    Result<void> present_to_window(const FrameView& frame, int32_t sync_interval);

    // Frames copied into a window.
    uint64_t frames_shown() const;
    // Frames accepted, shown or not.
    uint64_t frames_presented() const;

private:
    std::unique_ptr<PresenterState> m_state;
};

}
