#include "state/fetchopening.h"

#include "cad/connection.h"

FetchOpening::FetchOpening(BusyState &busy, CommandOwner owner, const std::function<void()> &clear,
                           Activation activation)
    : m_command(busy, owner)
{
    if (!m_command)
        return;
    if (clear)
        clear();
    m_back.armed = true;
    m_back.restore = activation.minimiseMainWindow;
    if (!cad::IsCadRunning())
        return;
    m_doc = cad::AttachActiveDocument(activation.minimiseMainWindow, activation.sendEscape);
}

void FetchOpening::close()
{
    m_doc.reset();
    m_command.end();
}

FetchOpening::MainWindowBack::~MainWindowBack()
{
    if (!armed)
        return;
    try {
        if (restore)
            cad::RestoreMainWindow();
        else
            cad::MainWindowToFront();
    } catch (const std::exception &) {
        // No error may leave a destructor (an earlier one may be on its way
        // out): the main window then stays as it is.
    }
}
