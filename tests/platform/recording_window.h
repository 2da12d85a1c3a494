// A window whose procedure records every message and then answers as DefWindowProc would.
#pragma once
#include <vector>

#include "platform/win/window.h"

namespace test {

struct Recorded {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

class RecordingWindow {
public:
    RecordingWindow() {
        platform::WindowCreateParams params;
        params.width = 1280;
        params.height = 720;
        hwnd = platform::CreateWindow(params, &Proc, this);
    }
    // DefWindowProc destroys the window on WM_CLOSE, so a test may already have closed it; the
    // check skips a second destroy.
    ~RecordingWindow() {
        if (platform::IsWindow(hwnd)) platform::DestroyWindow(hwnd);
    }
    // A copy would destroy the same window again, and the window's user pointer would still lead
    // to the first object.
    RecordingWindow(const RecordingWindow&) = delete;
    RecordingWindow& operator=(const RecordingWindow&) = delete;

    std::vector<UINT> Messages() const {
        std::vector<UINT> out;
        for (const Recorded& r : log) out.push_back(r.message);
        return out;
    }
    std::vector<Recorded> Only(UINT message) const {
        std::vector<Recorded> out;
        for (const Recorded& r : log)
            if (r.message == message) out.push_back(r);
        return out;
    }

    HWND hwnd = nullptr;
    std::vector<Recorded> log;

private:
    // Logs before answering, so messages that DefWindowProc causes in turn come after the one that
    // caused them. A message that finds no user pointer is answered but not recorded.
    static LRESULT Proc(HWND hwnd, UINT message, WPARAM w, LPARAM l) {
        auto* self = static_cast<RecordingWindow*>(platform::GetWindowUser(hwnd));
        if (self) self->log.push_back({message, w, l});
        return platform::DefWindowProc(hwnd, message, w, l);
    }
};

}  // namespace test
