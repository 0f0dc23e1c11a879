#pragma once
// Where the dialogs' windows are shown: the front-end (FrontEnd derives from it). The
// registry tells it what became of a dialog; the model is the dialog's whole state, the
// display draws it.

#include "core/common/Picture.h"

#include <r13_abi.h>

#include <QRect>

#include <cstdint>

namespace r13 {

class DialogModel;
struct UserAreaModel;

class DialogDisplay {
public:
    virtual ~DialogDisplay() = default;

    // A dialog's window was built (after its callbacks set it up) or is raised again.
    virtual void dialogOpened(DialogModel& dialog) = 0;
    virtual void dialogRaised(DialogModel& dialog) { (void)dialog; }
    virtual void dialogClosed(DialogModel& dialog) = 0;
    // The title, the menus or a list view of an open dialog changed.
    virtual void dialogChanged(DialogModel& dialog) { (void)dialog; }

    // A user area asked to be drawn again.
    virtual void redrawUserArea(DialogModel& dialog, int32_t gadget)
    {
        (void)dialog;
        (void)gadget;
    }
    // Draws during a user area's draw callback.
    virtual void drawBitmap(UserAreaModel& area, const Picture& picture, const QRect& destination,
                            const QRect& source, R13DrawMode mode) = 0;
};

} // namespace r13
