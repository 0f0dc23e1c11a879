#include "headless/HeadlessFrontEnd.h"

#include "core/files/FileOps.h"
#include "core/host/Host.h"

namespace r13 {

void HeadlessFrontEnd::dialogOpened(DialogModel& dialog)
{
    if (!host_)
        return;
    std::vector<int32_t> gadgets;
    for (const auto& [gadget, area] : dialog.userAreas)
        gadgets.push_back(gadget);
    // A draw may close, free or open the dialog again (whose new window draws itself):
    // this window's draws go on only while it is the one open.
    DialogModel* handle = &dialog;
    const uint64_t serial = dialog.openSerial;
    for (int32_t gadget : gadgets) {
        if (!host_->dialogs().contains(handle) || !handle->isOpen || handle->openSerial != serial)
            return;
        host_->dialogs().drawUserArea(*handle, gadget);
    }
}

void HeadlessFrontEnd::dialogClosed(DialogModel&)
{
}

int32_t HeadlessFrontEnd::showBox(const QString& text, int32_t buttons, int32_t)
{
    // Only the yes/no set is answered No; any other set gets OK, whatever buttons it holds.
    const bool question = buttons == R13_BUTTONS_YES_NO;
    if (host_)
        host_->console().print(QStringLiteral("r13host: %1 %2")
                                   .arg(question ? QStringLiteral("question answered No:")
                                                 : QStringLiteral("message:"),
                                        text));
    return question ? R13_ANSWER_NO : R13_ANSWER_OK;
}

bool HeadlessFrontEnd::openFile(const NativePath& path)
{
    if (host_)
        host_->console().print(QStringLiteral("r13host: open %1 (recorded, not opened: headless)")
                                   .arg(pathToText(path)));
    return true;
}

void HeadlessFrontEnd::redrawUserArea(DialogModel& dialog, int32_t gadget)
{
    if (host_)
        host_->dialogs().drawUserArea(dialog, gadget);
}

void HeadlessFrontEnd::drawBitmap(UserAreaModel&, const Picture&, const QRect&, const QRect&,
                                  int32_t)
{
    // The core keeps the call in the user area's model; there are no pixels to paint.
}

bool HeadlessFrontEnd::resizeDialog(DialogModel&, int width, int height, QString*)
{
    // User areas keep their layout's size: without windows nothing lays a dialog out anew.
    if (host_)
        host_->console().print(
            QStringLiteral("r13host: resize %1x%2 skipped: the headless front-end lays out no "
                           "windows")
                .arg(width)
                .arg(height));
    // Skipping counts as success, so the error text is left untouched.
    return true;
}

bool HeadlessFrontEnd::screenshot(const QString& file, QString*)
{
    if (host_)
        host_->console().print(
            QStringLiteral("r13host: screenshot %1 skipped: the headless front-end draws no pixels")
                .arg(file));
    return true;
}

} // namespace r13
