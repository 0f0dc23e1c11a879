/*
 * Drives the staged r13host on an X session of its own with real clicks and keys, and judges it by
 * the windows the session reports. A twin of the same desktop, run on a second copy of the tree,
 * tells where titles, entries, gadgets and rows lie; those points are added to the real window's
 * corner to get screen positions. startDesktop has to succeed first, since it makes the session,
 * the host and the twin, and dialogOpened then sets dialog_, which the clicks on gadgets and rows
 * need. The waits poll until a time limit, and many record a test failure themselves before they
 * answer false or 0, so a caller need only stop.
 */
#include "x11/RealDesktop.h"

#include "varnel/VarnelFixture.h"
#include "x11/Wait.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <filesystem>
#include <iostream>

namespace r13::test {

namespace {

// Used as it stands in every language, while the dialog's title is looked up in the language's
// strings.
const QString kVarnelEntry = QStringLiteral("Varnel");
const QString kHostTitle = QStringLiteral("r13host");

// The staged tree, as the demo runs it: the host binary in its start-up folder.
bool copyStage(const QString& to)
{
    // With an error code given, a failed copy is reported here as a test failure instead of being
    // thrown as an exception.
    std::error_code error;
    std::filesystem::copy(R13_STAGE_DIR, QFile::encodeName(to).toStdString(),
                          std::filesystem::copy_options::recursive |
                              std::filesystem::copy_options::copy_symlinks,
                          error);
    if (error)
        ADD_FAILURE() << "cannot copy the staged tree " << R13_STAGE_DIR << ": " << error.message();
    return !error;
}

NativePath native(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

} // namespace

// Answers true only when the host's window is up, active and answering keys. `prepare` runs after
// both trees are copied and before the host starts, so what it puts into either tree is there when
// the programs first look. After a false answer some members may still be null, which TearDown
// allows for.
bool RealDesktop::startDesktop(const QString& language, const std::function<bool()>& prepare,
                               const QStringList& loadOnly)
{
    language_ = language;
    folder_ = std::make_unique<TestFolder>();
    tree_ = folder() + "/tree";
    const QString twinTree = folder() + "/twin";
    // Two separate copies, so that files the host renames in a commit stay as they were in the
    // twin's tree.
    if (!folder_->valid() || !copyStage(tree_) || !copyStage(twinTree))
        return false;
    if (prepare && !prepare())
        return false;

    session_ = std::make_unique<XSession>(folder() + "/x");
    if (!session_->started()) {
        ADD_FAILURE() << session_->error().toStdString();
        return false;
    }
    QStringList extra;
    // Without a language the host gets no --lang at all, while the twin is told "en" outright.
    if (!language.isEmpty())
        extra << "--lang" << language;
    // One argument for the whole list: {"A", "B"} becomes --load-only A,B. The twin gets the same
    // list, so that both Plugins menus have the same entries.
    if (!loadOnly.isEmpty())
        extra << "--load-only" << loadOnly.join(',');
    host_ = std::make_unique<HostProcess>(*session_, tree_ + "/startup", tree_ + "/user", extra,
                                          folder());
    // The twin starts while the real host does.
    twin_ = std::make_unique<DesktopTwin>(native(twinTree + "/startup"), native(twinTree + "/user"),
                                          language.isEmpty() ? QStringLiteral("en") : language,
                                          loadOnly);
    // waitForWindow records its own failure; the block below adds what only a failed start needs,
    // such as whether the host still runs and what it wrote to standard error.
    hostWindow_ = waitForWindow(kHostTitle, {}, kStartTimeoutMs);
    if (!hostWindow_) {
        ADD_FAILURE() << "r13host's window did not appear on " << session_->display().toStdString()
                      << (host_->running() ? " (the host runs)" : " (the host ended)")
                      << "; its standard error:\n"
                      << host_->errors().toStdString() << "\nthe screen's windows:\n"
                      << session_->run("xwininfo", {"-root", "-tree"}, true).toStdString();
        return false;
    }
    return waitForActive(hostWindow_) && hostCaughtUp();
}

// Also runs after a start that failed halfway, so each member is tested before use. The host's
// standard error is read first, because its file lies in the folder that is given up last.
void RealDesktop::TearDown()
{
    // In the sanitizer build, a report on the host's standard error fails the test that
    // caused it, as every other test's does.
    if (host_ && host_->errors().contains(QStringLiteral("Sanitizer")))
        ADD_FAILURE() << "r13host's standard error holds a sanitizer's report:\n"
                      << host_->errors().toStdString();
    // R13_X11_KEEP=1 keeps the folder of a test that passed too, to look at its screens.
    if (folder_ && (HasFailure() || qEnvironmentVariableIsSet("R13_X11_KEEP"))) {
        // Taken before the resets below, while the host's windows are still on the screen.
        if (HasFailure() && session_ && session_->started())
            screenshot("at-failure");
        folder_->keep();
        std::cerr << "The test's folder is kept: " << folder().toStdString() << '\n';
    }
    // The host first, while its display is there; then the twin's modules; then X.
    host_.reset();
    twin_.reset();
    session_.reset();
    folder_.reset();
}

// Looks in the host's tree, not the twin's; `relative` begins with "startup/" or "user/".
bool RealDesktop::exists(const QString& relative) const
{
    return QFileInfo::exists(tree_ + '/' + relative);
}

void RealDesktop::runListStep(const ListStep& step)
{
    switch (step.kind) {
    case ListStep::Click:
        clickRow("IDC_ACTIVE_LIST", step.row, step.keys);
        return;
    case ListStep::Keys:
        keysIn(dialog(), step.keys);
        return;
    // Recorded as a failure, so that a case with such a step cannot pass with the step left out.
    case ListStep::Deactivate:
    case ListStep::BackToTheList:
        ADD_FAILURE() << "runListStep runs clicks and keys only";
        return;
    }
}

// True means that the question was answered and its box is gone, not that the commit is done: the
// files are renamed afterwards, and a caller has to wait for them.
bool RealDesktop::commitAnsweringYes(const QString& screenshotName)
{
    clickGadget("IDC_COMMIT");
    const WindowId box = waitForBox();
    if (box == 0)
        return false;
    if (!screenshotName.isEmpty())
        screenshot(screenshotName);
    clickBoxButton(box, QMessageBox::Yes);
    if (!waitForGone(box)) {
        ADD_FAILURE() << "the box stayed after a click on Yes";
        return false;
    }
    return true;
}

QString RealDesktop::dialogTitle() const
{
    const QByteArray language = (language_.isEmpty() ? QStringLiteral("en") : language_).toLatin1();
    return varnelStrings(language.constData()).value("IDS_DIALOG_TITLE");
}

WindowId RealDesktop::waitForWindow(const QString& title, const std::vector<WindowId>& besides,
                                    int timeoutMs)
{
    WindowId found = 0;
    // The id is stored by the very poll that succeeds, so no second search could find a different
    // window.
    if (waitUntil([&] { return (found = session_->findClient(title, besides)) != 0; }, timeoutMs))
        return found;
    ADD_FAILURE() << "no window \"" << title.toStdString()
                  << "\" appeared; the windows: " << describeStacking().toStdString();
    return 0;
}

// Unlike waitForWindow and waitForActive, records no failure on a timeout; the caller has to check
// the answer.
bool RealDesktop::waitForGone(WindowId window)
{
    auto gone = [&] {
        const std::vector<WindowId> clients = session_->clients();
        return std::find(clients.begin(), clients.end(), window) == clients.end();
    };
    return waitUntil(gone);
}

bool RealDesktop::waitForActive(WindowId window)
{
    if (waitUntil([&] { return session_->activeWindow() == window; }))
        return true;
    ADD_FAILURE() << "window \"" << session_->title(window).toStdString()
                  << "\" did not become the active one; active: \""
                  << session_->title(session_->activeWindow()).toStdString() << "\"";
    return false;
}

// Takes any client other than the host's window and the dialog as the box, so it needs no title
// and works in every language. No further window may be open, and dialog_ has to be the dialog now
// shown.
WindowId RealDesktop::waitForBox()
{
    WindowId box = 0;
    const bool shown = waitUntil([&] {
        for (WindowId window : session_->clients()) {
            if (window != hostWindow_ && window != dialog_) {
                box = window;
                return true;
            }
        }
        return false;
    });
    if (!shown) {
        ADD_FAILURE() << "no box appeared; the windows: " << describeStacking().toStdString();
        return 0;
    }
    // A person answers once the box is in its place.
    return waitForStillWindows() ? box : 0;
}

// Only makes the choice and does not wait for a dialog, so it also serves to choose Varnel while
// it is open, leaving dialog_ as it is.
bool RealDesktop::chooseVarnelByMouse()
{
    clickIn(hostWindow_, twin_->pluginsMenuTitle());
    std::vector<WindowId> menus;
    if (!waitUntil([&] { return !(menus = session_->shownMenus(host_->pid())).empty(); })) {
        ADD_FAILURE() << "the Plugins menu did not open on a click on its title";
        return false;
    }
    // The entry's point is relative to the menu: with the menu's corner at (110, 60) and the entry
    // at (40, 12), the click lands at (150, 72).
    session_->click(session_->geometry(menus.front()).topLeft() +
                    twin_->pluginsEntry(kVarnelEntry));
    return true;
}

WindowId RealDesktop::openVarnelByMouse()
{
    if (!chooseVarnelByMouse())
        return 0;
    return dialogOpened();
}

bool RealDesktop::chooseVarnelByKeyboard()
{
    // Alt and the title's mnemonic open a menu with its first entry current.
    if (!openMenuByKeys(hostWindow_, QStringLiteral("alt+p")))
        return false;
    // An entry at index 2 takes Down, Down, Return; the first, at index 0, takes Return alone.
    QStringList keys;
    for (int down = twin_->pluginsEntryIndex(kVarnelEntry); down > 0; --down)
        keys << "Down";
    keys << "Return";
    session_->keys(keys);
    return true;
}

WindowId RealDesktop::openVarnelByKeyboard()
{
    if (!chooseVarnelByKeyboard())
        return 0;
    return dialogOpened();
}

// Any menu the host's process shows counts as the one opened, so none may be open beforehand.
bool RealDesktop::openMenuByKeys(WindowId window, const QString& menuKey)
{
    keysIn(window, {menuKey});
    if (waitUntil([&] { return !session_->shownMenus(host_->pid()).empty(); }))
        return true;
    ADD_FAILURE() << menuKey.toStdString() << " opened no menu of \""
                  << session_->title(window).toStdString() << "\"";
    return false;
}

// The choice is judged by the menu closing; whether the entry did its work is for the caller to
// check.
bool RealDesktop::chooseByKeys(WindowId window, const QString& menuKey, const QString& entryKey)
{
    if (!openMenuByKeys(window, menuKey))
        return false;
    session_->keys({entryKey});
    if (waitUntil([&] { return session_->shownMenus(host_->pid()).empty(); }))
        return true;
    ADD_FAILURE() << entryKey.toStdString() << " chose no entry of the menu "
                  << menuKey.toStdString() << " opened";
    return false;
}

WindowId RealDesktop::dialogOpened()
{
    dialog_ = waitForWindow(dialogTitle(), {hostWindow_});
    // A person acts once the window is in front and in its place.
    if (!dialog_ || !waitForActive(dialog_) || !waitForStillWindows())
        return 0;
    // The twin's dialog gets the real one's size, measured once the windows are at rest, because
    // its gadget and row positions are used for clicks in the real dialog.
    if (!twin_->openVarnel(session_->geometry(dialog_).size()))
        ADD_FAILURE() << "Varnel's dialog did not open in the twin";
    return dialog_;
}

// Tries points along the middle row from the left, 10 pixels apart, and answers the first one
// free, relative to the host's corner as clickIn wants it. With an 800x500 host at (100, 100) and
// a 400 wide dialog at x 90 across that row, the dialog and its frame reach to x 501, so x = 400
// (500 on the screen) is covered and the answer is (410, 250).
QPoint RealDesktop::hostPointBesides(const std::vector<WindowId>& windows) const
{
    const QRect host = session_->geometry(hostWindow_);
    const int y = host.height() / 2; // the console's middle row
    constexpr int kFrame = 12;       // what the window manager draws around a window
    for (int x = 10; x < host.width() - 10; x += 10) {
        const QPoint onScreen = host.topLeft() + QPoint(x, y);
        bool covered = false;
        for (WindowId window : windows)
            covered = covered || session_->geometry(window)
                                     .adjusted(-kFrame, -kFrame, kFrame, kFrame)
                                     .contains(onScreen);
        if (!covered)
            return {x, y};
    }
    ADD_FAILURE() << "the host's console is covered all along: "
                  << describeStacking().toStdString();
    return {10, y};
}

void RealDesktop::clickIn(WindowId window, QPoint point, const QStringList& modifiers)
{
    session_->click(session_->geometry(window).topLeft() + point, modifiers);
}

void RealDesktop::clickGadget(const char* symbol)
{
    clickIn(dialog_, twin_->gadget(symbol));
}

void RealDesktop::clickRow(const char* symbol, int row, const QStringList& modifiers)
{
    clickIn(dialog_, twin_->row(symbol, row), modifiers);
}

// Fits the commit question only, since the twin works out the button's place from that question's
// text. The offset counts from the box's bottom right corner.
void RealDesktop::clickBoxButton(WindowId box, QMessageBox::StandardButton button)
{
    const QByteArray language = (language_.isEmpty() ? QStringLiteral("en") : language_).toLatin1();
    const QString text = varnelStrings(language.constData()).value("IDS_ASK_COMMIT");
    const QPoint fromCorner = twin_->boxButtonFromCorner(text, button);
    session_->click(session_->geometry(box).bottomRight() + fromCorner);
}

// Sends nothing when the window does not become active, as the keys would go to another window;
// waitForActive has then recorded the failure.
void RealDesktop::keysIn(WindowId window, const QStringList& keys)
{
    if (waitForActive(window))
        session_->keys(keys);
}

QString RealDesktop::screenshot(const QString& name)
{
    QDir().mkpath(folder() + "/screens");
    const QString file = folder() + "/screens/" + name + ".png";
    session_->screenshot(file);
    return file;
}

QString RealDesktop::keptScreenshot(const QString& name)
{
    const QString taken = screenshot(name);
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    QString kept =
        QStringLiteral("%1.%2-%3.png")
            .arg(QString::fromUtf8(test->test_suite_name()), QString::fromUtf8(test->name()), name);
    // Names of parameterised tests contain slashes, which would be read as folders:
    // "RealX/RealXProgress" becomes "RealX_RealXProgress".
    kept = QStringLiteral(R13_X11_KEPT_DIR) + '/' + kept.replace('/', '_');
    QDir().mkpath(QStringLiteral(R13_X11_KEPT_DIR));
    // QFile::copy does not overwrite, so a screenshot kept under this name by an earlier run or an
    // earlier poll has to go first.
    QFile::remove(kept);
    if (!QFile::copy(taken, kept))
        ADD_FAILURE() << "cannot keep the screenshot as " << kept.toStdString();
    return kept;
}

bool RealDesktop::hostCaughtUp(int timeoutMs)
{
    // A key that does nothing, pressed in the active window: once the host has taken note
    // of it, it has handled every input and every event sent to it before. A host busy in a
    // module drops the input it gets meanwhile, so the key is pressed anew until noted.
    const WindowId active = session_->activeWindow();
    if (!active) {
        ADD_FAILURE() << "no window is active; the windows: " << describeStacking().toStdString();
        return false;
    }
    const unsigned long before = session_->userTime(active);
    // Each attempt presses Shift and gives the host up to 500 ms to note it, before the outer wait
    // tries again.
    const bool noted = waitUntil(
        [&] {
            session_->keys({"shift"});
            return waitUntil([&] { return session_->userTime(active) != before; }, 500);
        },
        timeoutMs);
    if (!noted)
        ADD_FAILURE() << "r13host did not take note of a key in \""
                      << session_->title(active).toStdString() << "\"";
    return noted;
}

QRect RealDesktop::statusLineOnScreen() const
{
    // The twin's window has the real one's size; the line is along its bottom.
    const QRect window = session_->geometry(hostWindow_);
    const int height = twin_->statusLineHeight();
    return QRect(window.left(), window.bottom() + 1 - height, window.width(), height);
}

bool RealDesktop::waitForStillWindows()
{
    // The window manager's answer to the input first, and the host's to what it did (a busy
    // host takes its time); then what the host does about it, which shows as the windows
    // staying as they are for a while.
    if (!session_->windowManagerCaughtUp()) {
        ADD_FAILURE() << "the window manager does not answer";
        return false;
    }
    if (!hostCaughtUp())
        return false;
    constexpr qint64 kStillMs = 300;
    // Compares the stacking order and the active window, not positions or sizes.
    auto state = [&] { return std::make_pair(session_->stacking(), session_->activeWindow()); };
    auto last = state();
    QElapsedTimer still;
    still.start();
    const bool settled = waitUntil([&] {
        const auto now = state();
        if (now != last) {
            last = now;
            // Every change starts the 300 ms anew: one seen after 250 ms puts the earliest end at
            // 550 ms.
            still.restart();
        }
        return still.elapsed() >= kStillMs;
    });
    if (!settled)
        ADD_FAILURE() << "the windows never came to rest: " << describeStacking().toStdString();
    return settled;
}

QString RealDesktop::describeStacking() const
{
    QStringList windows;
    for (WindowId window : session_->stacking()) {
        const QString role = window == hostWindow_ ? QStringLiteral(" (the host's window)")
                             : window == dialog_   ? QStringLiteral(" (the dialog)")
                                                   : QString();
        windows << QStringLiteral("\"%1\"%2").arg(session_->title(window), role);
    }
    // Lowest window first, so "a < b" reads as b standing above a.
    return windows.isEmpty() ? QStringLiteral("(none)") : windows.join(" < ");
}

// The stacking order runs from bottom to top, so the later position is the higher window. False as
// well when either window is not in the list.
bool RealDesktop::stackedAbove(WindowId above, WindowId below) const
{
    const std::vector<WindowId> order = session_->stacking();
    const auto upper = std::find(order.begin(), order.end(), above);
    const auto lower = std::find(order.begin(), order.end(), below);
    return upper != order.end() && lower != order.end() && upper > lower;
}

} // namespace r13::test
