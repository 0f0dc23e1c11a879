/*
 * Runs the real host and its windows inside the test process and drives them with real clicks.
 * Construction installs the plug-in, starts the host and shows its window; after that each helper
 * looks up the open dialog through the front-end's top window and acts on the widget it finds.
 * Events are delivered only when something pumps them, so the helpers that open or press something
 * settle the queue before they return. A modal box holds up the click that opened it, so its
 * answer has to be arranged before that click.
 */
#include "desktop/DesktopHarness.h"

#include "support/DesktopStart.h"
#include "support/HostHarness.h"
#include "varnel/VarnelFixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

namespace r13::test {

DesktopHarness::DesktopHarness(TestTree& tree, const QString& language,
                               const std::function<void(const NativePath&)>& prepare)
    : tree_(tree), translations_(std::make_unique<DesktopTranslations>(language)),
      frontEnd_([this](const NativePath& path, DesktopFrontEnd::OpenFailed failedLater) {
          // Recorded before the outcome is chosen, so opened() also lists files the opener then
          // refuses.
          opened_.push_back(path);
          // Later still returns Started; the failure arrives from the event loop afterwards, so a
          // test must settle before it looks for the box.
          if (openerFails_ == OpenerFails::Later)
              QTimer::singleShot(0, qApp, [failedLater] {
                  failedLater(QStringLiteral("no viewer for this file"));
              });
          return openerFails_ == OpenerFails::AtOnce ? DesktopOpener::Outcome::NoOpener
                                                     : DesktopOpener::Outcome::Started;
      })
{
    const NativePath varnel = installVarnel(tree);
    // The manual staged beside the module, as Help -> Manual finds it.
    TestTree::write(joinPath(varnel, "Varnel.pdf"), "%PDF-1.4\n");
    // Runs after the install and before the host starts, so the host already sees the changed
    // files.
    if (prepare)
        prepare(varnel);
    HostOptions options = HostHarness::optionsFor(tree);
    options.language = language;
    StartedDesktop started = startDesktop(options, frontEnd_);
    host_ = std::move(started.host);
    window_ = std::move(started.window);
    settle();
}

DesktopHarness::~DesktopHarness()
{
    // The host shuts down while its window and front-end still exist, and the front-end lets go of
    // the window before that is destroyed.
    host_->shutdown();
    frontEnd_.setHostWindow(nullptr);
    settle();
    window_.reset();
    host_.reset();
}

void DesktopHarness::settle()
{
    // Deferred deletions are sent explicitly because processEvents alone may leave them queued.
    // Handling one round can post more events, hence three passes; timers not yet due are not
    // waited for.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

QAction* DesktopHarness::pluginsEntry(const QString& text) const
{
    for (QAction* action : window_->pluginsMenu()->actions()) {
        if (withoutMnemonic(action->text()) == withoutMnemonic(text))
            return action;
    }
    return nullptr;
}

DialogWindow* DesktopHarness::openVarnel()
{
    QAction* entry = pluginsEntry(varnelStrings().value("IDS_VRN_NAME"));
    if (!entry) {
        ADD_FAILURE() << "no Plugins entry for Varnel";
        return nullptr;
    }
    entry->trigger();
    settle();
    DialogWindow* shown = top();
    // A window that is not exposed fails the test but is still returned; null without a failure
    // here means that no dialog opened.
    if (shown && !QTest::qWaitForWindowExposed(shown))
        ADD_FAILURE() << "the dialog's window was not shown";
    return shown;
}

QStringList DesktopHarness::shownRows(int32_t gadget) const
{
    settle(); // the view shows the plug-in's rows once its call has returned
    QStringList texts;
    QListView* view = top() ? top()->listView(gadget) : nullptr;
    if (!view) {
        // The failure matters because the empty list returned would otherwise satisfy a test that
        // expects no rows.
        ADD_FAILURE() << "no list view " << gadget;
        return texts;
    }
    for (int row = 0; row < view->model()->rowCount(); ++row)
        texts << view->model()->index(row, 0).data().toString();
    return texts;
}

void DesktopHarness::clickRow(int32_t gadget, int row, Qt::KeyboardModifiers modifiers)
{
    QListView* view = top() ? top()->listView(gadget) : nullptr;
    ASSERT_NE(view, nullptr);
    const QModelIndex index = view->model()->index(row, 0);
    ASSERT_TRUE(index.isValid()) << "no row " << row;
    // visualRect is in viewport coordinates, so a row scrolled out of sight would put the click
    // outside the viewport.
    view->scrollTo(index);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, modifiers,
                      view->visualRect(index).center());
}

void DesktopHarness::clickButton(int32_t gadget)
{
    auto* button = top() ? qobject_cast<QAbstractButton*>(top()->gadgetWidget(gadget)) : nullptr;
    // Null covers a missing dialog, a missing gadget and one that is not a button. The assertion
    // leaves only this method; the calling test runs on.
    ASSERT_NE(button, nullptr) << "no button " << gadget;
    QTest::mouseClick(button, Qt::LeftButton);
    settle();
}

namespace {

QAction* findIn(const QList<QAction*>& actions, const QString& text)
{
    for (QAction* action : actions) {
        // An action with a submenu is searched but never matched by its own title; the first
        // match, depth first, wins.
        if (action->menu()) {
            if (QAction* found = findIn(action->menu()->actions(), text))
                return found;
        } else if (withoutMnemonic(action->text()) == withoutMnemonic(text)) {
            return action;
        }
    }
    return nullptr;
}

} // namespace

QAction* DesktopHarness::menuEntry(const QString& text) const
{
    return top() && top()->menuBar() ? findIn(top()->menuBar()->actions(), text) : nullptr;
}

// Returns at once, before any box exists. If none appears, shown stays false, which is what tests
// check first.
void DesktopHarness::answerNextBox(QMessageBox::StandardButton button,
                                   std::function<void()> meanwhile)
{
    *seenBox_ = SeenBox{};
    // The timer's handler shares ownership of the record, so it does not depend on the harness to
    // keep it alive.
    std::shared_ptr<SeenBox> seen = seenBox_;
    QWidget* dialogWindow = top();
    // The box runs its own event loop; this timer runs inside it once the box is up.
    auto* poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, [poll, seen, button, dialogWindow, meanwhile] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        seen->shown = true;
        seen->text = box->text();
        seen->title = box->windowTitle();
        seen->icon = box->icon();
        if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgboxex_icon_label")))
            seen->iconPixmap = label->pixmap();
        seen->overDialog = dialogWindow && box->parentWidget() == dialogWindow;
        seen->busyCursor = QGuiApplication::overrideCursor() != nullptr;
        for (QAbstractButton* shown : box->buttons())
            seen->buttons << shown->text();
        seen->transientParent =
            box->windowHandle() ? box->windowHandle()->transientParent() : nullptr;
        // Stopped before meanwhile runs, since settling there processes events and another tick
        // would handle the same box again.
        poll->stop();
        poll->deleteLater();
        if (meanwhile) {
            meanwhile();
            settle();
            seen->focusedAfterMeanwhile = QGuiApplication::focusWindow() == box->windowHandle();
        }
        if (QAbstractButton* answer = box->button(button))
            QTest::mouseClick(answer, Qt::LeftButton);
        else
            box->reject(); // the test asked for a button the box does not have
    });
    poll->start(10);
}

} // namespace r13::test
