#pragma once
// r13host in the benchmark's own process over a benchmark tree, with Varnel loaded (and
// nothing else: the tree's module files are empty) and its dialog driven as a user's
// clicks drive it. Headless measures the plug-in and the host core alone; the desktop
// front-end adds real windows, drawn off screen, and waits for their paint.

#include "core/Host.h"

#include <memory>
#include <string>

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
};

// Processes events until `widget` has been painted (at most a few seconds).
void waitForPaint(QWidget* widget);

} // namespace r13::bench
