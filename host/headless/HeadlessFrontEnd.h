#pragma once
// The front-end without a window: dialogs live only in the core's model, boxes nobody
// scripted are answered No (or OK) and written to the console, files to open are only
// recorded, and user areas are drawn once at their layout size so their drawing calls
// can be checked.

#include "core/host/FrontEnd.h"

namespace r13 {

class Host;

class HeadlessFrontEnd : public FrontEnd {
public:
    void attach(Host& host) { host_ = &host; }

    void dialogOpened(DialogModel& dialog) override;
    void dialogClosed(DialogModel& dialog) override;
    int32_t showBox(const QString& text, int32_t buttons, int32_t icon) override;
    bool openFile(const NativePath& path) override;
    void redrawUserArea(DialogModel& dialog, int32_t gadget) override;
    void drawBitmap(UserAreaModel& area, const Picture& picture, const QRect& destination,
                    const QRect& source, R13DrawMode mode) override;
    bool resizeDialog(DialogModel& dialog, int width, int height, QString* error) override;
    bool screenshot(const QString& file, QString* error) override;

private:
    Host* host_ = nullptr;
};

} // namespace r13
