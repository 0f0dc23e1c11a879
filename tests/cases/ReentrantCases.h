#pragma once
// The calls a module makes back into the host from inside one of the host's callbacks,
// stated once as a table of callback x call, each row with what the module's calls answer
// and how the dialog is left: run headless (tests/host) and on the desktop front-end with
// its windows (tests/desktop). The module is tests/modules/reentrant.cpp; dialog A is the
// one it acts on, B another dialog of the same module.

#include <ostream>
#include <string>

namespace r13::test::cases {

// Dialog A afterwards: open with its window and its gadgets (list views, user area),
// closed (held, no window, no gadgets), or freed (no longer held).
enum class After { Open, Closed, Freed };

struct Reentrant {
    const char* callback; // the moment: R13_REENTRANT's first word
    const char* action;   // the call: its second word
    // The module's console lines for the calls it made there, without "reentrant: CALLBACK
    // ACTION: ", joined by "; ".
    const char* answers;
    bool opened; // what dialog_open answered command 1057500's execute for A
    After a;
    bool bOpen; // dialog B open afterwards, with one window
};

inline std::ostream& operator<<(std::ostream& out, const Reentrant& row)
{
    return out << row.callback << " " << row.action;
}

inline std::string nameOf(const Reentrant& row)
{
    return std::string(row.callback) + "_" + row.action;
}

// While dialog_open's own callbacks run (create_layout, init_values, a user area's init),
// the dialog is being opened: dialog_close there cancels the opening (TRUE; dialog_open
// then answers FALSE, and no window is built), dialog_open of the same dialog answers
// FALSE, dialog_free ends the opening (FALSE) and every other dialog opens as usual. Once
// open (a draw, a size, a command, ask_close, a command's execute) a dialog closes, opens
// again with a fresh layout, is raised, or is freed; its window follows. After the window
// is gone (destroy_window) dialog_close answers FALSE and an opening builds a new window
// that keeps its gadgets.
inline constexpr Reentrant kReentrant[] = {
    {"create_layout", "close", "close A answered TRUE", false, After::Closed, false},
    {"create_layout", "reopen", "close A answered TRUE; open A answered FALSE", false,
     After::Closed, false},
    {"create_layout", "open_other", "open B answered TRUE", true, After::Open, true},
    {"create_layout", "free", "freed A", false, After::Freed, false},
    {"create_layout", "open_again", "open A answered FALSE", true, After::Open, false},

    {"init_values", "close", "close A answered TRUE", false, After::Closed, false},
    {"init_values", "reopen", "close A answered TRUE; open A answered FALSE", false, After::Closed,
     false},
    {"init_values", "open_other", "open B answered TRUE", true, After::Open, true},
    {"init_values", "free", "freed A", false, After::Freed, false},
    {"init_values", "open_again", "open A answered FALSE", true, After::Open, false},

    {"area_init", "close", "close A answered TRUE", false, After::Closed, false},
    {"area_init", "reopen", "close A answered TRUE; open A answered FALSE", false, After::Closed,
     false},
    {"area_init", "open_other", "open B answered TRUE", true, After::Open, true},
    {"area_init", "free", "freed A", false, After::Freed, false},
    {"area_init", "open_again", "open A answered FALSE", true, After::Open, false},

    {"area_draw", "close", "close A answered TRUE", true, After::Closed, false},
    {"area_draw", "reopen", "close A answered TRUE; open A answered TRUE", true, After::Open,
     false},
    {"area_draw", "open_other", "open B answered TRUE", true, After::Open, true},
    {"area_draw", "free", "freed A", true, After::Freed, false},
    {"area_draw", "open_again", "open A answered TRUE", true, After::Open, false},

    {"area_sized", "close", "close A answered TRUE", true, After::Closed, false},
    {"area_sized", "reopen", "close A answered TRUE; open A answered TRUE", true, After::Open,
     false},
    {"area_sized", "open_other", "open B answered TRUE", true, After::Open, true},
    {"area_sized", "free", "freed A", true, After::Freed, false},
    {"area_sized", "open_again", "open A answered TRUE", true, After::Open, false},

    {"command", "close", "close A answered TRUE", true, After::Closed, false},
    {"command", "reopen", "close A answered TRUE; open A answered TRUE", true, After::Open, false},
    {"command", "open_other", "open B answered TRUE", true, After::Open, true},
    {"command", "free", "freed A", true, After::Freed, false},
    {"command", "open_again", "open A answered TRUE", true, After::Open, false},

    // ask_close answers "may close"; the host closes only the window it asked about.
    {"ask_close", "close", "close A answered TRUE", true, After::Closed, false},
    {"ask_close", "reopen", "close A answered TRUE; open A answered TRUE", true, After::Open,
     false},
    {"ask_close", "open_other", "open B answered TRUE", true, After::Closed, true},
    {"ask_close", "free", "freed A", true, After::Freed, false},
    {"ask_close", "open_again", "open A answered TRUE", true, After::Closed, false},

    {"destroy_window", "close", "close A answered FALSE", true, After::Closed, false},
    {"destroy_window", "reopen", "close A answered FALSE; open A answered TRUE", true, After::Open,
     false},
    {"destroy_window", "open_other", "open B answered TRUE", true, After::Closed, true},
    {"destroy_window", "free", "freed A", true, After::Freed, false},
    {"destroy_window", "open_again", "open A answered TRUE", true, After::Open, false},

    {"execute", "close", "close A answered TRUE", true, After::Closed, false},
    {"execute", "reopen", "close A answered TRUE; open A answered TRUE", true, After::Open, false},
    {"execute", "open_other", "open B answered TRUE", true, After::Open, true},
    {"execute", "free", "freed A", true, After::Freed, false},
    {"execute", "open_again", "open A answered TRUE", true, After::Open, false},
};

// The callbacks that run only once the dialog is open, each reached by a step of its own
// after command 1057500: a size (the area's), a button, the window's close.
inline bool reachedByAStep(const Reentrant& row)
{
    const std::string callback = row.callback;
    return callback == "area_sized" || callback == "command" || callback == "ask_close" ||
           callback == "destroy_window";
}

} // namespace r13::test::cases
