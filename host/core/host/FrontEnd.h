#pragma once
// What a front-end does for the core: the parts of hosting that differ between a
// desktop with windows and a headless run. The core holds all state; a front-end
// shows it and answers the user's side.

#include "core/console/BusyClock.h"
#include "core/dialogs/DialogDisplay.h"
#include "core/dialogs/MessageBoxes.h"

#include <QString>

namespace r13 {

class DialogModel;

class FrontEnd : public BusyDisplay, public DialogDisplay, public BoxDisplay {
public:
    // The host's update cycle was asked for.
    virtual void eventAdded() {}

    // A module (or a script) asked for a restart: the front-end ends its event loop so the
    // host can end every module and start again.
    virtual void restartRequested() {}

    // A script gives the dialog's window this size (the window's own, without its frame);
    // false with a reason when the window cannot have it.
    virtual bool resizeDialog(DialogModel& dialog, int width, int height, QString* error) = 0;
    // Saves a picture of what is shown; false with a reason when it cannot.
    virtual bool screenshot(const QString& file, QString* error) = 0;
};

} // namespace r13
