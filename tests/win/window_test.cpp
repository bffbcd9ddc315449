// The Win32 window functions on real windows (Wine's null display driver).
#include "cad/connection.h"
#include "cad/win/hwnd.h"
#include "cad/win/instancemarker.h"
#include "cad/win/shellwindows.h"
#include "cad/win/win32windowapi.h"

#include <gtest/gtest.h>

#include <vector>

using cad::win::fromHwnd;
using cad::win::toHwnd;

namespace {

// A plain white top-level window.
class TestWindow {
public:
    // Defaults give a window larger than every pixel coordinate the tests read, and WS_POPUP below
    // means no frame, so window and client coordinates coincide.
    explicit TestWindow(int width = 900, int height = 700)
    {
        // The static lambda registers the class only once per process, so later TestWindows reuse
        // it; the returned atom is unused because CreateWindowExW names the class by string.
        static ATOM cls = [] {
            WNDCLASSW wc{};
            wc.lpfnWndProc = DefWindowProcW;
            wc.hInstance = GetModuleHandleW(nullptr);
            wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
            wc.lpszClassName = L"TalvoTestWindow";
            return RegisterClassW(&wc);
        }();
        (void)cls;
        m_hwnd = CreateWindowExW(0, L"TalvoTestWindow", L"test", WS_POPUP | WS_VISIBLE, 0, 0, width, height, nullptr,
                                 nullptr, GetModuleHandleW(nullptr), nullptr);
        // Paints white at once so pixel checks start from a known colour.
        fill(RGB(255, 255, 255));
    }
    ~TestWindow() { DestroyWindow(m_hwnd); }
    HWND hwnd() const { return m_hwnd; }
    cad::WindowHandle handle() const { return fromHwnd(m_hwnd); }
    void fill(COLORREF c)
    {
        HDC dc = GetDC(m_hwnd);
        // 2000×2000 covers every size used here (at most 900×700); FillRect clips to the window.
        RECT r{0, 0, 2000, 2000};
        // The brush is deleted and the DC released after each fill, so repeated fills leak no GDI
        // objects.
        HBRUSH b = CreateSolidBrush(c);
        FillRect(dc, &r, b);
        DeleteObject(b);
        ReleaseDC(m_hwnd, dc);
    }
    COLORREF pixel(int x, int y) const
    {
        HDC dc = GetDC(m_hwnd);
        // GetPixel reads straight from the window DC, so it sees what drawPolyline drew without
        // any repaint.
        COLORREF c = GetPixel(dc, x, y);
        ReleaseDC(m_hwnd, dc);
        return c;
    }
    bool topmost() const { return (GetWindowLongPtrW(m_hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; }

private:
    HWND m_hwnd = nullptr;
};

// A CAD application object that only reports its window.
class WindowedApp : public cad::Dispatch {
public:
    explicit WindowedApp(cad::WindowHandle w) : m_w(w) {}
    // Only "HWND" is answered; any other member throws, so code under test that asks for more
    // fails the test instead of getting a silent default.
    cad::Variant invoke(std::u16string_view member, cad::InvokeKind, std::span<cad::Argument>) override
    {
        if (cad::sameMember(member, u"HWND"))
            return cad::Variant(m_w);
        throw cad::Error(u"unknown");
    }

private:
    cad::WindowHandle m_w;
};

// The real window functions, with the waits recorded instead of slept.
class NoWaitApi : public cad::win::Win32WindowApi {
public:
    std::vector<int> sleeps;
    // Recording instead of sleeping keeps the tests fast and lets them assert the exact waits,
    // e.g. {500} after ActivateCad.
    void sleep(int ms) override { sleeps.push_back(ms); }
};

class Win32Windows : public ::testing::Test {
protected:
    // The window API and main window handle are process-wide, so SetUp installs this fixture's api
    // and TearDown clears both to keep tests from affecting each other.
    void SetUp() override { cad::setWindowApi(&api); }
    void TearDown() override
    {
        cad::setWindowApi(nullptr);
        cad::setMainWindowHandle(0);
    }
    NoWaitApi api;
};

TEST_F(Win32Windows, WindowStateAndThreads)
{
    TestWindow w;
    ASSERT_NE(w.hwnd(), nullptr);
    api.minimise(w.handle());
    EXPECT_TRUE(api.isMinimised(w.handle()));
    api.restore(w.handle());
    EXPECT_FALSE(api.isMinimised(w.handle()));
    api.setForeground(w.handle());
    EXPECT_EQ(api.foreground(), w.handle());
    EXPECT_EQ(api.windowThread(w.handle()), GetCurrentThreadId());
    api.bringToTop(w.handle());
    // Passes if the window either heads the top-level Z order or is the foreground window.
    EXPECT_EQ(GetTopWindow(nullptr) == w.hwnd() || GetForegroundWindow() == w.hwnd(), true);
}

TEST_F(Win32Windows, ActivateCadRestoresAndBringsTheCadForward)
{
    TestWindow cadWindow, mainWindow(300, 200);
    // Registering the main window lets ActivateCad minimise it and RestoreMainWindow bring it
    // back, as checked below.
    cad::setMainWindowHandle(mainWindow.handle());
    api.minimise(cadWindow.handle());
    cad::Object app(std::make_shared<WindowedApp>(cadWindow.handle()));
    cad::ActivateCad(app, true, false);
    EXPECT_EQ(api.sleeps, std::vector<int>{500});
    EXPECT_FALSE(api.isMinimised(cadWindow.handle()));
    EXPECT_TRUE(api.isMinimised(mainWindow.handle()));
    EXPECT_EQ(api.foreground(), cadWindow.handle());

    cad::RestoreMainWindow();
    EXPECT_FALSE(api.isMinimised(mainWindow.handle()));
    EXPECT_EQ(api.foreground(), mainWindow.handle());
}

TEST_F(Win32Windows, EscapeReachesTheForegroundWindow)
{
    TestWindow w;
    api.setForeground(w.handle());
    int downs = 0, ups = 0;
    // Drains the whole queue, counting only Escape key-down and key-up messages addressed to this
    // window.
    auto pump = [&] {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.hwnd == w.hwnd() && msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE)
                ++downs;
            if (msg.hwnd == w.hwnd() && msg.message == WM_KEYUP && msg.wParam == VK_ESCAPE)
                ++ups;
            DispatchMessageW(&msg);  // paints too, so the queue runs dry
        }
    };
    pump();
    // The first pump clears messages from creating and activating the window, so the counts after
    // the reset reflect only pressEscape.
    downs = ups = 0;
    api.pressEscape();
    pump();
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(ups, 1);
}

TEST_F(Win32Windows, MarkerIsDrawnOnTheWindow)
{
    TestWindow w;
    const COLORREF white = RGB(255, 255, 255);
    auto marker = cad::zoomMarker(800, 600, 0.05);  // (400,300) (360,280) (360,320) (400,300)
    api.drawPolyline(w.handle(), 3, false, cad::kMarkerColour, marker);
    // (380,290) is the midpoint of (400,300)–(360,280): (400+360)/2 = 380 and (300+280)/2 = 290.
    EXPECT_EQ(w.pixel(380, 290), RGB(255, 100, 100));  // on the upper edge
    // (360,300) is the midpoint of the vertical edge from (360,280) to (360,320).
    EXPECT_EQ(w.pixel(360, 300), RGB(255, 100, 100));  // on the back edge
    EXPECT_EQ(w.pixel(380, 300), white);               // inside stays untouched
    // x = 340 lies left of the back edge at x = 360, so this point is outside the marker.
    EXPECT_EQ(w.pixel(340, 300), white);

    // XOR of pen and screen: drawn twice, the window is as before.
    w.fill(white);
    api.drawPolyline(w.handle(), 3, true, cad::kMarkerColour, marker);
    // In COLORREF's 0x00BBGGRR form, 0x00FFFFFF ^ 0x006464FF = 0x009B9B00, i.e. RGB(0,155,155).
    EXPECT_EQ(w.pixel(360, 300), white ^ RGB(255, 100, 100));
    api.drawPolyline(w.handle(), 3, true, cad::kMarkerColour, marker);
    EXPECT_EQ(w.pixel(360, 300), white);

    api.drawPolyline(0, 3, false, cad::kMarkerColour, marker);  // no window: nothing, no crash
}

TEST(SingleInstance, FoundByWindowClassWhileTheMarkerLives)
{
    // Assumes no marker window exists yet, here or in any other instance.
    EXPECT_FALSE(cad::win::InstanceMarker::anotherInstanceRunning());
    {
        cad::win::InstanceMarker marker;
        ASSERT_NE(marker.handle(), 0);
        // The marker window is hidden: it exists only to be found by its class.
        EXPECT_FALSE(IsWindowVisible(toHwnd(marker.handle())));
        EXPECT_TRUE(cad::win::InstanceMarker::anotherInstanceRunning());
        wchar_t cls[64] = {};
        GetClassNameW(toHwnd(marker.handle()), cls, 64);
        EXPECT_STREQ(cls, L"TTalvoMainForm");
    }
    // Destroying the marker removes its window, so detection lasts exactly as long as the marker
    // object.
    EXPECT_FALSE(cad::win::InstanceMarker::anotherInstanceRunning());
}

TEST(SingleInstance, TextSentToTheRunningInstanceReachesItsReceiver)
{
    EXPECT_FALSE(cad::win::InstanceMarker::sendToRunning(u"a.dxf"));  // none runs
    {
        cad::win::InstanceMarker marker;
        // A running marker without a receiver refuses the text.
        EXPECT_FALSE(cad::win::InstanceMarker::sendToRunning(u"a.dxf"));  // nobody takes it yet
        std::vector<std::u16string> received;
        marker.setReceiver([&](std::u16string text) { received.push_back(std::move(text)); });
        // The text holds a newline and non-ASCII characters; the check below proves both it and
        // the empty string arrive unchanged and in order.
        EXPECT_TRUE(cad::win::InstanceMarker::sendToRunning(u"TalvoEditZ.exe\nZ:\\図面\\配線.dxf"));
        EXPECT_TRUE(cad::win::InstanceMarker::sendToRunning(u""));
        EXPECT_EQ(received, (std::vector<std::u16string>{u"TalvoEditZ.exe\nZ:\\図面\\配線.dxf", u""}));
    }
    EXPECT_FALSE(cad::win::InstanceMarker::sendToRunning(u"a.dxf"));
}

TEST(StayOnTop, DialogTakesTheBandAndGivesItBack)
{
    TestWindow mainWindow(300, 200), dialog(200, 100);
    // The rectangle is recorded to show that the handover changes only the topmost band, not
    // position or size.
    RECT before{};
    GetWindowRect(dialog.hwnd(), &before);
    cad::win::setTopmost(mainWindow.handle(), true);
    ASSERT_TRUE(mainWindow.topmost());
    {
        // Construction moves the topmost flag from the main window to the dialog; leaving the
        // scope moves it back.
        cad::win::TopmostHandover handover(mainWindow.handle(), dialog.handle());
        EXPECT_FALSE(mainWindow.topmost());
        EXPECT_TRUE(dialog.topmost());
    }
    EXPECT_TRUE(mainWindow.topmost());
    EXPECT_FALSE(dialog.topmost());
    RECT after{};
    GetWindowRect(dialog.hwnd(), &after);
    EXPECT_TRUE(EqualRect(&before, &after));  // neither moved nor sized
}

}  // namespace
