#pragma once
// The front-end with windows: each open dialog is a DialogWindow over the host's main
// window, boxes are modal over the dialog that asked, documents go to the desktop's own
// opener, and user areas paint real pixels.

#include "core/host/FrontEnd.h"
#include "desktop/DesktopOpener.h"
#include "desktop/DialogPlacement.h"
#include "desktop/StaleInput.h"

#include <functional>
#include <map>
#include <memory>

#include <QObject>

class QWidget;

namespace r13 {

class Host;
class DialogWindow;
class NormalFrame;

class DesktopFrontEnd : public FrontEnd {
public:
    // Called when an opener that took a file fails to open it after all, with its complaint.
    using OpenFailed = std::function<void(const QString& complaint)>;
    // Hands a file to the desktop, and says whether an opener took it.
    using FileOpener =
        std::function<DesktopOpener::Outcome(const NativePath& path, OpenFailed failedLater)>;

    // opener: the desktop's own by default; tests record instead.
    explicit DesktopFrontEnd(FileOpener opener = {});
    ~DesktopFrontEnd() override;

    // Dialogs open where the user left them, as kept in the host's settings file under the
    // writable start-up folder.
    void attach(Host& host);
    const DialogPlacement& placement() const { return placement_; }
    // The window dialogs and boxes appear over when no dialog is open. Before it is first
    // shown it is given the place and size it was left at (kept in the settings file); the
    // window it replaces, or null at the end, has its place kept.
    void setHostWindow(QWidget* window);

    DialogWindow* window(const DialogModel& dialog) const;
    // The window of the open dialog opened most recently, or null.
    DialogWindow* topWindow() const;

    void dialogOpened(DialogModel& dialog) override;
    void dialogRaised(DialogModel& dialog) override;
    void dialogClosed(DialogModel& dialog) override;
    void dialogChanged(DialogModel& dialog) override;
    int32_t showBox(const QString& text, int32_t buttons, int32_t icon) override;
    bool openFile(const NativePath& path) override;
    void redrawUserArea(DialogModel& dialog, int32_t gadget) override;
    void drawBitmap(UserAreaModel& area, const Picture& picture, const QRect& destination,
                    const QRect& source, R13DrawMode mode) override;
    void restartRequested() override;
    // The wait cursor over every window of the host, as desktop applications show a long
    // operation. What the user did while it showed is dropped when it goes.
    void showBusy(bool busy) override;
    // In the host window's status line.
    void showProgress(const CallProgress& progress) override;
    void clearProgress() override;
    bool resizeDialog(DialogModel& dialog, int width, int height, QString* error) override;
    bool screenshot(const QString& file, QString* error) override;

private:
    // Why a file was not opened: each cause has its own remedy.
    enum class Unopened {
        Missing,   // the file is not there: the path says where it was looked for
        NoOpener,  // no opener program: the package that brings one
        NoViewer,  // the opener found nothing that opens the file: a program for its kind
        NoDesktop, // off screen: nothing to show it on, only its folder
    };
    // Tells the user, in a box naming the file and what to do, and on the console.
    void reportUnopened(const NativePath& path, Unopened cause, const QString& complaint = {});

    Host* host_ = nullptr;
    QWidget* hostWindow_ = nullptr;
    NormalFrame* hostFrame_ = nullptr; // owned by the host's window
    FileOpener opener_;
    // The context of the opener's late answers: they end with the front-end.
    std::unique_ptr<QObject> lateAnswers_;
    DialogPlacement placement_;
    std::map<const DialogModel*, DialogWindow*> windows_;
    StaleInput staleInput_;
};

} // namespace r13
