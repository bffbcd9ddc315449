#pragma once

#include <cstddef>
#include <functional>
#include <map>

// The page a command belongs to: its abort button stops that command and
// no other.
enum class CommandOwner { TextTab, AttrGrid, Search };

// The one busy state of the program. Long commands let window messages
// run, so without it a click on another tab (or a menu, a shortcut) would
// start a command inside the running one. While a command runs every other
// command is refused; each holds its own abort flag.
class BusyState {
public:
    // One running command, from its start to the end of its scope. Refused
    // (false) while another command runs; a refused one does nothing.
    class Command {
    public:
        Command(BusyState &state, CommandOwner owner);
        ~Command();
        Command(const Command &) = delete;
        Command &operator=(const Command &) = delete;

        explicit operator bool() const { return m_started; }
        // True until the abort button of the command's owner clears it;
        // the command's loops poll it after letting messages run.
        bool &runFlag() { return m_runFlag; }
        const bool &runFlag() const { return m_runFlag; }
        CommandOwner owner() const { return m_owner; }
        // Ends the command before its scope does (then the pages take
        // back their look before the command shows its results).
        void end();

    private:
        friend class BusyState;
        BusyState &m_state;
        CommandOwner m_owner;
        bool m_started = false;
        bool m_runFlag = true;
    };

    BusyState() = default;
    BusyState(const BusyState &) = delete;
    BusyState &operator=(const BusyState &) = delete;

    bool busy() const { return m_current != nullptr; }
    // The running command, or null.
    const Command *current() const { return m_current; }
    bool runsFor(CommandOwner owner) const { return m_current && m_current->owner() == owner; }

    // The abort button of `owner`: clears the running command's flag when
    // that command is the owner's. True when it did.
    bool abort(CommandOwner owner);

    // Told after every start and end of a command (the pages show it).
    // Returns the id to remove it with.
    int addListener(std::function<void()> listener);
    void removeListener(int id);

private:
    void changed();

    Command *m_current = nullptr;
    std::map<int, std::function<void()>> m_listeners;
    int m_nextId = 0;
};
