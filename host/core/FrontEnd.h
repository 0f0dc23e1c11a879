#pragma once
// What a front-end does for the core: the parts of hosting that differ between a
// desktop with windows and a headless run. The core holds all state; a front-end
// shows it and answers the user's side.

#include "core/BusyClock.h"
#include "core/NativePath.h"
#include "core/Picture.h"

#include <QRect>
#include <QString>

#include <cstdint>

namespace r13 {

class DialogModel;
struct UserAreaModel;

class FrontEnd {
public:
    virtual ~FrontEnd() = default;

    // A dialog's window was built (after its callbacks set it up) or is raised again.
    virtual void dialogOpened(DialogModel& dialog) = 0;
    virtual void dialogRaised(DialogModel& dialog) { (void)dialog; }
    virtual void dialogClosed(DialogModel& dialog) = 0;
    // The title, the menus or a list view of an open dialog changed.
    virtual void dialogChanged(DialogModel& dialog) { (void)dialog; }

    // A modal box nobody scripted an answer for; returns an R13_ANSWER_* code.
    virtual int32_t showBox(const QString& text, int32_t buttons, int32_t icon) = 0;

    // Hands a document to the desktop's opener; false when that failed.
    virtual bool openFile(const NativePath& path) = 0;

    // A user area asked to be drawn again.
    virtual void redrawUserArea(DialogModel& dialog, int32_t gadget)
    {
        (void)dialog;
        (void)gadget;
    }
    // Draws during a user area's draw callback.
    virtual void drawBitmap(UserAreaModel& area, const Picture& picture, const QRect& destination,
                            const QRect& source, int32_t mode) = 0;

    // The host's update cycle was asked for.
    virtual void eventAdded() {}

    // A module (or a script) asked for a restart: the front-end ends its event loop so the
    // host can end every module and start again.
    virtual void restartRequested() {}

    // A call into a module has run longer than a moment (true), or has ended or waits for
    // the user's answer in a box (false).
    virtual void showBusy(bool busy) { (void)busy; }
    // What the outermost call into a module has done so far, once it has run for a while;
    // renewed a few times a second while the module still runs, so it is shown at once.
    // Cleared when the call returns or waits for the user's answer.
    virtual void showProgress(const CallProgress& progress) { (void)progress; }
    virtual void clearProgress() {}
    // A script gives the dialog's window this size (the window's own, without its frame);
    // false with a reason when the window cannot have it.
    virtual bool resizeDialog(DialogModel& dialog, int width, int height, QString* error) = 0;
    // Saves a picture of what is shown; false with a reason when it cannot.
    virtual bool screenshot(const QString& file, QString* error) = 0;
};

} // namespace r13
