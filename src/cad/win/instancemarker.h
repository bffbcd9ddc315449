#pragma once

#include "cad/windowapi.h"

#include <windows.h>

#include <functional>
#include <string>
#include <string_view>

namespace cad::win {

// The single-instance rule: a running instance owns a top-level window of
// class "TTalvoMainForm". The toolkit registers its own class names, so
// the program keeps this hidden window of that class for its lifetime.
class InstanceMarker {
public:
    static constexpr const wchar_t *kClassName = L"TTalvoMainForm";

    // True when any top-level window of that class exists (FindWindowW,
    // any title).
    static bool anotherInstanceRunning();

    InstanceMarker();
    ~InstanceMarker();
    InstanceMarker(const InstanceMarker &) = delete;
    InstanceMarker &operator=(const InstanceMarker &) = delete;

    WindowHandle handle() const { return m_window; }

    // Hands `text` to the running instance's receiver (WM_COPYDATA to its
    // marker) and lets it come to the foreground; false when none took it.
    static bool sendToRunning(std::u16string_view text);
    // Called with what a later start sends, on this thread, while the
    // sender waits: it should only queue the work.
    void setReceiver(std::function<void(std::u16string)> receiver) { m_receiver = std::move(receiver); }

private:
    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    WindowHandle m_window = 0;
    std::function<void(std::u16string)> m_receiver;
};

}  // namespace cad::win
