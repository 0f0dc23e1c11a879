/*
 * Builds a complete host desktop inside the test process, opens Varnel's dialog in it and turns
 * widget layouts into coordinates. The constructor starts host and window; openVarnel then sets
 * the dialog pointer that the gadget, row and Tab lookups share, so it has to succeed before them.
 * Menu and status line measurements need only the window. A lookup that finds nothing mostly
 * records a test failure and returns an empty value, so the calling test carries on instead of
 * crashing.
 */
#include "x11/DesktopTwin.h"

#include "support/DesktopStart.h"

#include "desktop/DialogWindow.h"
#include "desktop/MainWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>

#include <gtest/gtest.h>

namespace r13::test {

namespace {

// Deferred deletions are sent explicitly because processEvents alone leaves out those posted
// outside a running event loop. Several rounds are made since handling one event can post another.
void settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

} // namespace

DesktopTwin::DesktopTwin(const NativePath& startup, const NativePath& user, const QString& language,
                         const QStringList& loadOnly)
    : translations_(language), frontEnd_([](const NativePath&, DesktopFrontEnd::OpenFailed) {
          return DesktopOpener::Outcome::Started;
      }) // a twin opens no file
{
    HostOptions options;
    options.startupFolder = startup;
    options.userFolder = user;
    options.language = language;
    options.loadOnly = loadOnly;
    StartedDesktop started = startDesktop(options, frontEnd_);
    host_ = std::move(started.host);
    window_ = std::move(started.window);
    settle();
}

// The host shuts down while its window still exists, and the front end lets go of the window
// before it is destroyed. Events left over from the shutdown are delivered while their receivers
// are alive.
DesktopTwin::~DesktopTwin()
{
    host_->shutdown();
    frontEnd_.setHostWindow(nullptr);
    settle();
    window_.reset();
    host_.reset();
}

QPoint DesktopTwin::pluginsMenuTitle() const
{
    QMenuBar* bar = window_->menuBar();
    const QRect title = bar->actionGeometry(window_->pluginsMenu()->menuAction());
    return bar->mapTo(window_.get(), title.center());
}

int DesktopTwin::statusLineHeight() const
{
    return window_->statusBar()->height();
}

int DesktopTwin::pluginsEntryIndex(const QString& text) const
{
    const QList<QAction*> entries = window_->pluginsMenu()->actions();
    for (int index = 0; index < entries.size(); ++index) {
        // The entry's mnemonic does not count: "&Varnel" is the entry "Varnel".
        if (entries[index]->text().remove(QLatin1Char('&')) == QString(text).remove('&'))
            return index;
    }
    return -1;
}

QPoint DesktopTwin::pluginsEntry(const QString& text) const
{
    QMenu* menu = window_->pluginsMenu();
    const int index = pluginsEntryIndex(text);
    if (index < 0) {
        ADD_FAILURE() << "the Plugins menu has no entry " << text.toStdString();
        return {};
    }
    menu->ensurePolished();
    menu->sizeHint(); // lays the entries out
    return menu->actionGeometry(menu->actions()[index]).center();
}

bool DesktopTwin::openVarnel(QSize size)
{
    const int index = pluginsEntryIndex(QStringLiteral("Varnel"));
    if (index < 0)
        return false;
    window_->pluginsMenu()->actions()[index]->trigger();
    settle();
    dialog_ = frontEnd_.topWindow();
    if (!dialog_)
        return false;
    dialog_->resize(size);
    settle();
    // A layout's minimum size can hold the dialog larger than asked; every point measured
    // afterwards would then be off from the real dialog.
    if (dialog_->size() != size)
        ADD_FAILURE() << "the twin's dialog cannot take the size of the real one";
    return true;
}

// Gadgets are found by object name, which has to equal the resource symbol.
QWidget* DesktopTwin::gadgetWidget(const char* symbol) const
{
    QWidget* widget = dialog_ ? dialog_->findChild<QWidget*>(QString::fromLatin1(symbol)) : nullptr;
    if (!widget)
        ADD_FAILURE() << "the dialog has no gadget " << symbol;
    return widget;
}

QPoint DesktopTwin::gadget(const char* symbol) const
{
    QWidget* widget = gadgetWidget(symbol);
    return widget ? widget->mapTo(dialog_, widget->rect().center()) : QPoint();
}

QPoint DesktopTwin::row(const char* symbol, int row) const
{
    const QRect area = rowArea(symbol, row);
    return area.isNull() ? QPoint() : area.center();
}

QRect DesktopTwin::rowArea(const char* symbol, int row) const
{
    auto* view = qobject_cast<QListView*>(gadgetWidget(symbol));
    if (!view)
        return {};
    const QModelIndex index = view->model()->index(row, 0);
    if (!index.isValid()) {
        ADD_FAILURE() << symbol << " has no row " << row;
        return {};
    }
    const QRect area = view->visualRect(index);
    // visualRect answers in the viewport's coordinates, so the mapping starts there and not at the
    // view, whose frame would shift the result.
    return QRect(view->viewport()->mapTo(dialog_, area.topLeft()), area.size());
}

// The neighbour next in the chain gives 1. The start itself is not counted, so asking from a
// gadget to itself walks the whole ring and ends as a failure with -1.
int DesktopTwin::tabsBetween(const char* from, const char* to) const
{
    QWidget* start = gadgetWidget(from);
    QWidget* end = gadgetWidget(to);
    if (!start || !end)
        return -1;
    int tabs = 0;
    // The order QWidget::focusNextPrevChild walks: the focus chain, skipping what Tab does
    // not stop at.
    for (QWidget* widget = start->nextInFocusChain(); widget != start;
         widget = widget->nextInFocusChain()) {
        if (!(widget->focusPolicy() & Qt::TabFocus) || !widget->isVisibleTo(dialog_) ||
            !widget->isEnabled() || widget->window() != dialog_)
            continue;
        ++tabs;
        if (widget == end)
            return tabs;
    }
    ADD_FAILURE() << "Tab does not reach " << to << " from " << from;
    return -1;
}

QPoint DesktopTwin::boxButtonFromCorner(const QString& text, QMessageBox::StandardButton button)
{
    QPoint offset;
    bool seen = false;
    // The box runs its own event loop; this timer measures inside it and closes the box.
    QTimer poll;
    // Ticks before the box is up find no modal widget and simply wait for the next one. Closing
    // the box is what lets showBox below return.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || seen)
            return;
        seen = true;
        // Both parts of the offset are normally negative: in a box 300 by 120, whose corner is
        // (299, 119), a button centred at (250, 100) gives (-49, -19).
        if (QAbstractButton* shown = box->button(button))
            offset = shown->mapTo(box, shown->rect().center()) - box->rect().bottomRight();
        else
            ADD_FAILURE() << "the box has no such button";
        box->done(QMessageBox::No);
    });
    poll.start(10);
    frontEnd_.showBox(text, R13_BUTTONS_YES_NO, R13_ICON_QUESTION);
    if (!seen)
        ADD_FAILURE() << "the twin's box was not shown";
    return offset;
}

} // namespace r13::test
