/*
 * Keeps a hidden top-level window of a fixed class name so that a later start can find this
 * instance with FindWindowW and hand it text. The text arrives as WM_COPYDATA carrying a private
 * tag. windowProc finds the owning InstanceMarker through the window's GWLP_USERDATA and passes
 * the text to the receiver set by setReceiver. The constructor stores `this` there, and the
 * destructor clears it before destroying the window.
 */
#include "cad/win/instancemarker.h"

#include "cad/win/hwnd.h"

namespace cad::win {

namespace {

// Marks our own WM_COPYDATA among whatever else might be sent.
constexpr ULONG_PTR kCopyDataTag = 0x54414C56;  // "TALV"

}  // namespace

bool InstanceMarker::anotherInstanceRunning()
{
    return FindWindowW(kClassName, nullptr) != nullptr;
}

InstanceMarker::InstanceMarker()
{
    HINSTANCE module = GetModuleHandleW(nullptr);
    WNDCLASSW wc{};
    wc.lpfnWndProc = &InstanceMarker::windowProc;
    wc.hInstance = module;
    wc.lpszClassName = kClassName;
    RegisterClassW(&wc);  // fails harmlessly when already registered
    // Top-level and never shown: FindWindowW sees hidden windows, but not
    // message-only ones.
    HWND window = CreateWindowExW(WS_EX_TOOLWINDOW, kClassName, L"TalvoEditZ", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                  module, nullptr);
    // When CreateWindowExW fails, m_window stays 0 and the destructor skips clean-up; no instance
    // is then visible to later starts.
    if (window)
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    m_window = fromHwnd(window);
}

InstanceMarker::~InstanceMarker()
{
    if (m_window) {
        // Clearing the pointer first means a message still handled during DestroyWindow finds no
        // object and is answered FALSE.
        SetWindowLongPtrW(toHwnd(m_window), GWLP_USERDATA, 0);
        DestroyWindow(toHwnd(m_window));
    }
}

LRESULT CALLBACK InstanceMarker::windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COPYDATA) {
        const auto *data = reinterpret_cast<const COPYDATASTRUCT *>(lParam);
        auto *self = reinterpret_cast<InstanceMarker *>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        if (data && data->dwData == kCopyDataTag && self && self->m_receiver) {
            // cbData counts bytes, and each char16_t is two of them: 10 bytes give a 5-character
            // string.
            self->m_receiver(std::u16string(static_cast<const char16_t *>(data->lpData), data->cbData / 2));
            return TRUE;
        }
        return FALSE;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

bool InstanceMarker::sendToRunning(std::u16string_view text)
{
    HWND running = FindWindowW(kClassName, nullptr);
    if (!running)
        return false;
    DWORD process = 0;
    GetWindowThreadProcessId(running, &process);
    // Lets the running process take the foreground, which it could not do on its own while this
    // process is in front.
    AllowSetForegroundWindow(process);
    COPYDATASTRUCT data{};
    data.dwData = kCopyDataTag;
    data.cbData = DWORD(text.size() * 2);
    data.lpData = const_cast<char16_t *>(text.data());
    DWORD_PTR result = FALSE;
    // Waits at most 10 000 ms and gives up at once on a hung receiver. True only when the receiver
    // answered TRUE; an instance with no receiver set answers FALSE.
    return SendMessageTimeoutW(running, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data), SMTO_ABORTIFHUNG, 10000,
                               &result)
           && result == TRUE;
}

}  // namespace cad::win
