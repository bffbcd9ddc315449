/*
 * Keeps undo and redo stacks of recorded entity changes, folds the changes made while a group is
 * open into one step, and hands out serials that identify each position in the history.
 */
#include "cadhost/undohistory.h"

namespace cadhost {

void UndoHistory::record(std::u16string_view label, EntityChange change)
{
    // Any new change, grouped or not, discards the redo side.
    m_undone.clear();
    if (m_open) {
        m_open->changes.push_back(std::move(change));
        return;
    }
    UndoStep step{std::u16string(label), {}, ++m_serial};
    step.changes.push_back(std::move(change));
    m_done.push_back(std::move(step));
}

void UndoHistory::beginGroup(std::u16string_view label)
{
    // Only the outermost begin opens a step, so the labels of nested groups are ignored.
    if (m_depth++ == 0)
        m_open = UndoStep{std::u16string(label), {}, ++m_serial};
}

void UndoHistory::endGroup()
{
    if (m_depth == 0)
        return;
    // Only the outermost end closes the step. A group that recorded nothing is dropped and its
    // serial stays used, but state() does not change because of it.
    if (--m_depth == 0) {
        if (!m_open->changes.empty())
            m_done.push_back(std::move(*m_open));
        m_open.reset();
    }
}

void UndoHistory::closeGroup()
{
    while (m_depth > 0)
        endGroup();
}

std::optional<UndoStep> UndoHistory::takeUndo()
{
    // An open group is closed first, so its changes become the step that is undone.
    closeGroup();
    if (m_done.empty())
        return std::nullopt;
    m_undone.push_back(std::move(m_done.back()));
    m_done.pop_back();
    // Returns a copy of the moved step, and the history keeps its own.
    return m_undone.back();
}

std::optional<UndoStep> UndoHistory::takeRedo()
{
    closeGroup();
    if (m_undone.empty())
        return std::nullopt;
    m_done.push_back(std::move(m_undone.back()));
    m_undone.pop_back();
    return m_done.back();
}

void UndoHistory::clear()
{
    m_done.clear();
    m_undone.clear();
    m_open.reset();
    m_depth = 0;
    m_base = ++m_serial;  // not the state of anything before
}

std::uint64_t UndoHistory::state() const
{
    if (m_open && !m_open->changes.empty())
        return m_open->serial;
    return m_done.empty() ? m_base : m_done.back().serial;
}

}  // namespace cadhost
