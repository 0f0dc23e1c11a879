/*
 * Owns one host with its front end and turns the asynchronous showing of rows into blocking calls.
 * A session is built, opened, sent commands and closed, and each step looks the dialog up afresh
 * as the host's top dialog, so no pointer to it is kept between calls. On the desktop the rows
 * travel from the plug-in's call into the host's list models, then through the event loop into the
 * Qt views. The waits pump that loop on the calling thread until the views have caught up and
 * painted.
 */
#include "VarnelSession.h"

#include "desktop/DesktopFrontEnd.h"
#include "desktop/DialogWindow.h"
#include "desktop/MainWindow.h"
#include "headless/HeadlessFrontEnd.h"
#include "imaging/QtImageDecoder.h"
#include "varnel/VarnelFixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QListView>

#include <algorithm>
#include <chrono>
#include <stdexcept>

namespace r13::bench {

using test::IDC_ACTIVE_LIST;
using test::IDC_INACTIVE_LIST;
using test::kVarnelId;

namespace {

// Returning false from the filter lets the event go on to the widget, so watching a paint does not
// prevent it.
class PaintSeen : public QObject {
public:
    bool seen = false;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            seen = true;
        return false;
    }
};

// The limit holds for one wait, not for a whole step: waitForLists makes two waits for each of two
// lists, so it can last about 4 x 60 s.
const qint64 PATIENCE_MS = 60000;

QListView* listViewOf(const DialogWindow& window, int32_t gadget)
{
    QListView* view = window.listView(gadget);
    if (!view)
        throw std::runtime_error("Varnel's window has no list view");
    return view;
}

} // namespace

void waitForPaint(QWidget* widget)
{
    if (!widget)
        return;
    PaintSeen watch;
    widget->installEventFilter(&watch);
    // A widget that is already up to date would get no paint event by itself, and the loop below
    // would run for the full minute.
    widget->update();
    QElapsedTimer waited;
    waited.start();
    while (!watch.seen && waited.elapsed() < PATIENCE_MS)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    widget->removeEventFilter(&watch);
}

ListPaints::ListPaints(std::vector<QAbstractItemView*> views)
{
    for (QAbstractItemView* view : views)
        watched_.push_back(Watched{view});
    // The slots capture an index into watched_, which is filled before this loop and never resized
    // afterwards. The filter sits on the viewport because that is where an item view receives its
    // paint events.
    for (size_t i = 0; i < watched_.size(); ++i) {
        QAbstractItemView* view = watched_[i].view;
        view->viewport()->installEventFilter(this);
        const auto changed = [this, i] {
            watched_[i].changed = true;
            // A paint counts only for the rows it came after: with change, paint, change, the wait
            // goes on until a second paint.
            watched_[i].painted = false;
        };
        QAbstractItemModel* model = view->model();
        connect(model, &QAbstractItemModel::modelReset, this, changed);
        connect(model, &QAbstractItemModel::rowsInserted, this, changed);
        connect(model, &QAbstractItemModel::rowsRemoved, this, changed);
        connect(model, &QAbstractItemModel::dataChanged, this, changed);
        connect(model, &QAbstractItemModel::layoutChanged, this, changed);
    }
}

bool ListPaints::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Paint) {
        for (Watched& each : watched_) {
            if (each.view->viewport() == watched && each.changed)
                each.painted = true;
        }
    }
    return false;
}

bool ListPaints::allPainted() const
{
    return std::all_of(watched_.begin(), watched_.end(),
                       [](const Watched& each) { return each.changed && each.painted; });
}

bool ListPaints::wait()
{
    QElapsedTimer waited;
    waited.start();
    while (!allPainted() && waited.elapsed() < PATIENCE_MS)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // Read before the flags are cleared for the next wait, and read again after the loop so that a
    // paint in its last turn still counts.
    const bool painted = allPainted();
    for (Watched& each : watched_)
        each = Watched{each.view};
    return painted;
}

VarnelSession::VarnelSession(const std::string& tree, Kind kind) : kind_(kind)
{
    HostOptions options;
    options.headless = kind == Kind::Headless;
    options.startupFolder = tree + "/startup";
    options.userFolder = tree + "/user";
    options.language = "en";
    options.loadOnly = {"Varnel"};
    options.echoConsole = false;
    if (kind == Kind::Headless) {
        auto frontEnd = std::make_unique<HeadlessFrontEnd>();
        HeadlessFrontEnd& headless = *frontEnd;
        // The typed reference is taken before the move, since frontEnd_ knows only the base class
        // and attach is called on the concrete one.
        frontEnd_ = std::move(frontEnd);
        host_ = std::make_unique<Host>(options, *frontEnd_, makeQtImageDecoder());
        headless.attach(*host_);
        host_->start();
        return;
    }
    auto frontEnd =
        std::make_unique<DesktopFrontEnd>([](const NativePath&, DesktopFrontEnd::OpenFailed) {
            return DesktopOpener::Outcome::Started;
        });
    DesktopFrontEnd& desktop = *frontEnd;
    frontEnd_ = std::move(frontEnd);
    host_ = std::make_unique<Host>(options, *frontEnd_, makeQtImageDecoder());
    desktop.attach(*host_);
    auto window = std::make_unique<MainWindow>(*host_);
    desktop.setHostWindow(window.get());
    host_->start();
    window->showCommands();
    window->show();
    hostWindow_ = std::move(window);
    QCoreApplication::processEvents();
}

VarnelSession::~VarnelSession()
{
    // The order matters: the host shuts down while its window and front end still exist, and the
    // front end drops its window pointer before the window is destroyed. The window, built on the
    // host, goes before it; frontEnd_, which the host refers to, is destroyed last as a member.
    host_->shutdown();
    if (kind_ == Kind::Desktop)
        static_cast<DesktopFrontEnd&>(*frontEnd_).setHostWindow(nullptr);
    // processEvents does not deliver deferred deletions, so they are sent explicitly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    hostWindow_.reset();
    host_.reset();
}

DialogModel* VarnelSession::dialog() const
{
    // Only the top dialog is looked at, so this is null while another plug-in's dialog lies above
    // Varnel's.
    DialogModel* top = host_->dialogs().top();
    return top && top->pluginId == kVarnelId ? top : nullptr;
}

DialogWindow* VarnelSession::window() const
{
    const DialogModel* open = dialog();
    return open && kind_ == Kind::Desktop ? static_cast<DesktopFrontEnd&>(*frontEnd_).window(*open)
                                          : nullptr;
}

bool VarnelSession::open()
{
    QString error;
    if (!host_->invokeCommand(kVarnelId, &error) || !dialog())
        return false;
    waitForLists();
    return true;
}

void VarnelSession::close()
{
    if (DialogModel* open = dialog())
        host_->dialogs().close(*open);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

void VarnelSession::command(int32_t id)
{
    // Without a dialog nothing is sent and lastCallSeconds_ keeps its earlier value; headless, the
    // call is made with no wait after it.
    DialogModel* open = dialog();
    DialogWindow* shown = window();
    const auto call = [&] {
        const auto started = std::chrono::steady_clock::now();
        host_->dialogs().sendCommand(*open, id);
        lastCallSeconds_ =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    };
    if (!open || !shown) {
        if (open)
            call();
        return;
    }
    // Every command a benchmark sends refills both lists (FillLists), so both views change
    // and are painted by the event loop; nothing asks for a paint of its own.
    ListPaints paints({listViewOf(*shown, IDC_ACTIVE_LIST), listViewOf(*shown, IDC_INACTIVE_LIST)});
    // The watch must exist before this call, or changes signalled during it would be missed and
    // the wait would time out.
    call();
    if (!paints.wait())
        throw std::runtime_error("Varnel's lists were not shown and painted");
    for (int32_t gadget : {IDC_ACTIVE_LIST, IDC_INACTIVE_LIST}) {
        if (listViewOf(*shown, gadget)->model()->rowCount() != rows(gadget))
            throw std::runtime_error("Varnel's window does not show the rows of its lists");
    }
}

int VarnelSession::rows(int32_t gadget) const
{
    DialogModel* open = dialog();
    ListViewModel* view = open ? open->listView(gadget) : nullptr;
    // 0 stands for an empty list as well as for no open dialog or no such list.
    return view ? view->rowCount() : 0;
}

// The rows reach the views once the plug-in's call has returned, at the next turn of the
// event loop; then both are painted.
void VarnelSession::waitForLists()
{
    DialogWindow* shown = window();
    if (!shown)
        return;
    for (int32_t gadget : {IDC_ACTIVE_LIST, IDC_INACTIVE_LIST}) {
        QListView* view = listViewOf(*shown, gadget);
        QElapsedTimer waited;
        waited.start();
        while (view->model()->rowCount() != rows(gadget) && waited.elapsed() < PATIENCE_MS)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        waitForPaint(view->viewport());
    }
}

} // namespace r13::bench
