#include "ui/busylook.h"

void BusyLook::show(bool busy, std::initializer_list<QWidget *> widgets)
{
    if (busy == m_shown)
        return;
    m_shown = busy;
    if (busy) {
        m_saved.clear();
        for (QWidget *w : widgets) {
            // Its own state, not one a disabled parent gives it.
            m_saved.emplace_back(w, !w->testAttribute(Qt::WA_ForceDisabled));
            w->setEnabled(false);
        }
        return;
    }
    for (auto &[w, enabled] : m_saved)
        if (w)
            w->setEnabled(enabled);
    m_saved.clear();
}
