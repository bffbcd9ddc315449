#pragma once

#include <QPointer>
#include <QWidget>

#include <initializer_list>
#include <utility>
#include <vector>

// How a page shows that a command of the program runs: its command
// controls are disabled, and afterwards each gets back the state it had.
class BusyLook {
public:
    // Busy: disables `widgets` (the list is read only when the look
    // starts). Not busy: gives back the states saved at the start.
    void show(bool busy, std::initializer_list<QWidget *> widgets = {});
    bool shown() const { return m_shown; }

private:
    bool m_shown = false;
    std::vector<std::pair<QPointer<QWidget>, bool>> m_saved;
};
