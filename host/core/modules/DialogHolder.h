#pragma once
// What else keeps a module's library loaded: a dialog of the module that the host still
// holds runs the module's code when it is shown. The loader asks before it lets a failed
// module's library go; the dialogs' registry answers (DialogRegistry derives from it).

namespace r13 {

struct ModuleRecord;

class DialogHolder {
public:
    virtual bool holdsDialogOf(const ModuleRecord* module) const = 0;

protected:
    ~DialogHolder() = default;
};

} // namespace r13
