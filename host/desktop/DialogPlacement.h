#pragma once
// Where a plug-in's dialog opens: where the user last left it, kept per plug-in ID in the
// host's settings file under the writable start-up folder, so that it holds across restarts;
// and always within the available area of a screen, at any scale factor, so that no part of
// it (its button row) is out of reach.

#include "core/files/PreferencesFile.h"

#include <QMargins>
#include <QRect>
#include <QString>

class QWidget;

#include <cstdint>
#include <optional>

namespace r13 {

class DialogPlacement {
public:
    // The INI file the placements are kept in, read at once; empty keeps none. note receives
    // the console's line when the file is no file to read, or a save fails (PreferencesFile).
    explicit DialogPlacement(NativePath settingsFile = {}, PreferencesFile::Note note = {});

    const NativePath& settingsFile() const { return file_.path(); }

    // A placement is the frame's top-left corner (QWidget::pos) and the window's own size;
    // for a window left maximised, those of its normal state, and the window opens
    // maximised again.
    std::optional<QRect> remembered(int32_t pluginId) const;
    bool rememberedMaximized(int32_t pluginId) const;
    void remember(int32_t pluginId, const QRect& placement, bool maximized = false);

    // The host's own window, kept the same way across starts.
    std::optional<QRect> rememberedHostWindow() const;
    bool rememberedHostMaximized() const;
    void rememberHostWindow(const QRect& placement, bool maximized);

    // Where a shown window is, as placements keep it: the frame's corner and the window's
    // size, those of its normal state while it is maximised or full screen, with the frame
    // it has in that state (NormalFrame) where known.
    static QRect of(const QWidget& window, const std::optional<QMargins>& normalFrame = {});

    // The placement moved, and shrunk if it must, so that the window with its frame lies
    // within `available`.
    static QRect fitted(const QRect& placement, const QMargins& frame, const QRect& available);

private:
    PreferencesFile file_;
};

} // namespace r13
