/*
 * Checks FetchOpening, which takes a command on BusyState, calls a clear callback, attaches to the
 * CAD and, by option, minimises the main window and sends escape. It brings the main window back
 * when it is destroyed, even when the CAD is missing or the constructor throws. The fixture points
 * cad at a recording window API with main window 77 and CAD window 5, and its destructor unsets
 * them again. logged looks up a call in the recorded log.
 */
#include "state/fetchopening.h"

#include "cad/connection.h"
#include "cadhost/host.h"
#include "cadhost/recordingwindowapi.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>

namespace {

constexpr cad::WindowHandle kMainWindow = 77;
constexpr cad::WindowHandle kCadWindow = 5;

class FetchOpeningTest : public ::testing::Test {
protected:
    FetchOpeningTest()
    {
        cad::TargetProgID = cad::kDefaultProgID;
        cad::setWindowApi(&win);
        cad::setMainWindowHandle(kMainWindow);
        host.setApplicationWindow(kCadWindow);
    }
    ~FetchOpeningTest() override
    {
        cad::setMainWindowHandle(0);
        cad::setWindowApi(nullptr);
    }

    bool logged(const std::string &call) const
    {
        return std::find(win.log.begin(), win.log.end(), call) != win.log.end();
    }

    cadhost::Host host;
    cadhost::RecordingWindowApi win;
    BusyState busy;
    int cleared = 0;
};

}  // namespace

// close() ends the command and gives the page's controls back first. The main window comes back to
// normal only when open leaves its scope.
TEST_F(FetchOpeningTest, AttachesForAPickAndBringsTheMainWindowBackAtTheEnd)
{
    {
        FetchOpening open(busy, CommandOwner::TextTab, [&] { ++cleared; });
        ASSERT_TRUE(open);
        EXPECT_EQ(cleared, 1);
        EXPECT_TRUE(busy.runsFor(CommandOwner::TextTab));
        EXPECT_EQ(open.doc().get(u"Name").toString(), u"Drawing1.dwg");
        EXPECT_TRUE(logged("minimise 77"));
        EXPECT_EQ(win.escapes, 1);
        open.close();
        EXPECT_FALSE(busy.busy());  // the page's controls come back first
        EXPECT_FALSE(logged("normal 77"));
    }
    EXPECT_TRUE(logged("normal 77"));
}

// With the host stopped, open converts to false but reports started. It still calls clear and
// restores the window, yet never minimised it.
TEST_F(FetchOpeningTest, WithoutTheCadOnlyClearsAndBringsTheWindowBack)
{
    host.stop();
    {
        FetchOpening open(busy, CommandOwner::AttrGrid, [&] { ++cleared; });
        EXPECT_FALSE(open);
        EXPECT_TRUE(open.started());
        EXPECT_EQ(cleared, 1);
        EXPECT_FALSE(logged("minimise 77"));
    }
    EXPECT_TRUE(logged("normal 77"));
    EXPECT_FALSE(busy.busy());
}

// While Search runs, open neither starts nor calls clear nor touches a window, and Search keeps
// its command.
TEST_F(FetchOpeningTest, RefusedWhileAnotherCommandRunsDoesNothing)
{
    BusyState::Command running(busy, CommandOwner::Search);
    {
        FetchOpening open(busy, CommandOwner::TextTab, [&] { ++cleared; });
        EXPECT_FALSE(open);
        EXPECT_FALSE(open.started());
    }
    EXPECT_EQ(cleared, 0);
    EXPECT_TRUE(win.log.empty());
    EXPECT_TRUE(busy.runsFor(CommandOwner::Search));
}

// With both options off, nothing is minimised and no escape is sent. The log is cleared so that
// only the end's calls are checked: a foreground call and no normal.
TEST_F(FetchOpeningTest, WithoutAPickTheMainWindowOnlyComesToTheFront)
{
    {
        FetchOpening open(busy, CommandOwner::Search, nullptr, {.minimiseMainWindow = false, .sendEscape = false});
        ASSERT_TRUE(open);
        EXPECT_FALSE(logged("minimise 77"));
        EXPECT_EQ(win.escapes, 0);
        win.clearLog();
    }
    EXPECT_FALSE(logged("normal 77"));
    EXPECT_TRUE(logged("foreground 77"));
}

TEST_F(FetchOpeningTest, AnUnknownCadRaisesYetEndsTheCommandAndBringsTheWindowBack)
{
    cad::TargetProgID = u"No.Such.Cad";
    // Even with an unknown program ID, the throwing constructor has already called clear. It still
    // restores the main window and releases the busy state.
    EXPECT_ANY_THROW(FetchOpening(busy, CommandOwner::TextTab, [&] { ++cleared; }));
    EXPECT_EQ(cleared, 1);
    EXPECT_TRUE(logged("normal 77"));
    EXPECT_FALSE(busy.busy());
}
