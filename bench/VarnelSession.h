#pragma once
// r13host in the benchmark's own process over a benchmark tree, with Varnel loaded (and
// nothing else: the tree's module files are empty) and its dialog driven as a user's
// clicks drive it. Headless measures the plug-in and the host core alone; the desktop
// front-end adds real windows, drawn off screen, and waits for their paint.

#include "core/host/Host.h"

#include <QObject>

#include <memory>
#include <string>
#include <vector>

class QAbstractItemView;
class QWidget;

namespace r13 {
class DialogWindow;
}

namespace r13::bench {

class VarnelSession {
public:
    enum class Kind { Headless, Desktop };

    VarnelSession(const std::string& tree, Kind kind);
    ~VarnelSession();
    VarnelSession(const VarnelSession&) = delete;
    VarnelSession& operator=(const VarnelSession&) = delete;

    Host& host() { return *host_; }

    // Invokes Varnel's command, so the dialog opens: CreateLayout, then InitValues, which
    // scans. On the desktop, returns once the window has painted its lists.
    bool open();
    void close();
    // Sends a command id as the dialog's button or menu entry does. On the desktop,
    // returns once both lists show the new rows and have painted.
    void command(int32_t id);
    // How long the last command's call into Varnel took, without the views' showing and
    // painting its rows afterwards.
    double lastCallSeconds() const { return lastCallSeconds_; }
    // The next question is answered Yes, as a user's click on Yes does.
    void answerYes() { host_->boxes().scriptedAnswers().push_back(true); }

    // Rows of a list view in the host's model.
    int rows(int32_t gadget) const;
    DialogWindow* window() const;

private:
    DialogModel* dialog() const;
    void waitForLists();

    Kind kind_;
    std::unique_ptr<FrontEnd> frontEnd_;
    std::unique_ptr<Host> host_;
    std::unique_ptr<QWidget> hostWindow_;
    double lastCallSeconds_ = 0;
};

// Processes events until `widget` has been painted (at most a minute).
void waitForPaint(QWidget* widget);

// What the event loop paints after a change of some list views' rows, waited for without
// asking for a paint of its own: a forced paint of a view that has painted already would
// be counted in the step. Every view must change (its model signals a change) between two
// waits, and a wait ends once each has painted after its last change.
class ListPaints : public QObject {
public:
    explicit ListPaints(std::vector<QAbstractItemView*> views);

    // Processes events until each view has changed and painted since the last wait (or the
    // watch's start); false when that took longer than a minute.
    bool wait();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Watched {
        QAbstractItemView* view;
        bool changed = false;
        bool painted = false;
    };
    bool allPainted() const;

    std::vector<Watched> watched_;
};

} // namespace r13::bench
