#pragma once

#include "state/busystate.h"

#include "cad/object.h"

#include <functional>
#include <optional>

// The opening every fetch of a page shares: the command takes the busy
// state (refused while another runs: then nothing else happens), the page
// clears what it shows, the CAD is looked for and, when it runs, attached
// with its window in front. From the clearing on, the main window comes
// back when the opening ends, by any path: restored and in front after a
// pick that minimised it, else only in front.
class FetchOpening {
public:
    struct Activation {
        bool minimiseMainWindow = true;  // the user picks in the CAD
        bool sendEscape = true;          // cancel a pending CAD command
    };

    // `clear` runs once the command has started, before the CAD check.
    // An unregistered ProgID raises (the page's error report shows it).
    FetchOpening(BusyState &busy, CommandOwner owner, const std::function<void()> &clear, Activation activation);
    FetchOpening(BusyState &busy, CommandOwner owner, const std::function<void()> &clear)
        : FetchOpening(busy, owner, clear, Activation{})
    {}
    FetchOpening(const FetchOpening &) = delete;
    FetchOpening &operator=(const FetchOpening &) = delete;

    // The command runs and the CAD is attached.
    explicit operator bool() const { return m_doc.has_value(); }
    bool started() const { return bool(m_command); }
    const cad::Object &doc() const { return *m_doc; }
    BusyState::Command &command() { return m_command; }

    // Releases the CAD references and ends the command, so the page's
    // controls are back before it shows the results. The main window still
    // comes back only when the opening ends.
    void close();

private:
    struct MainWindowBack {
        bool armed = false;
        bool restore = true;  // it was minimised for a pick
        ~MainWindowBack();
    };

    BusyState::Command m_command;
    MainWindowBack m_back;  // destroyed before the command ends
    std::optional<cad::Object> m_doc;
};
