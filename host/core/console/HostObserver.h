#pragma once
// What the host shows a person outside its dialogs, reported as it happens, for a
// checker that wants to see it (the tests install one). The host keeps no record of
// these for anyone else; with no observer installed nothing is reported.

#include "core/common/NativePath.h"

#include <QString>

#include <cstdint>

namespace r13 {

class HostObserver {
public:
    virtual ~HostObserver() = default;

    // A box was asked for (R13_BUTTONS_*, R13_ICON_*), before anyone answers it.
    virtual void boxShown(const QString& text, int32_t buttons, int32_t icon)
    {
        (void)text;
        (void)buttons;
        (void)icon;
    }
    // A document was handed to the desktop's opener.
    virtual void fileOpened(const NativePath& path) { (void)path; }
};

} // namespace r13
