/*
 * Tracks the single running command. A Command built while none runs becomes the current one and
 * notifies every listener. Its end, whether explicit or by its destructor, clears that slot and
 * notifies them again. A Command built while another runs stays unstarted, and its end does
 * nothing. abort only clears the run flag of a running command that belongs to the given owner.
 */
#include "state/busystate.h"

#include <vector>

BusyState::Command::Command(BusyState &state, CommandOwner owner) : m_state(state), m_owner(owner)
{
    if (m_state.m_current)
        return;
    m_started = true;
    m_state.m_current = this;
    m_state.changed();
}

BusyState::Command::~Command()
{
    end();
}

void BusyState::Command::end()
{
    if (!m_started)
        return;
    m_started = false;
    m_runFlag = false;
    m_state.m_current = nullptr;
    m_state.changed();
}

bool BusyState::abort(CommandOwner owner)
{
    if (!runsFor(owner))
        return false;
    m_current->m_runFlag = false;
    return true;
}

int BusyState::addListener(std::function<void()> listener)
{
    m_listeners.emplace(m_nextId, std::move(listener));
    return m_nextId++;
}

void BusyState::removeListener(int id)
{
    m_listeners.erase(id);
}

void BusyState::changed()
{
    // A listener may remove itself (a page closing); call a copy.
    std::vector<std::function<void()>> listeners;
    listeners.reserve(m_listeners.size());
    for (const auto &[id, listener] : m_listeners)
        listeners.push_back(listener);
    for (const auto &listener : listeners)
        listener();
}
