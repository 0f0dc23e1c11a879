#include "x11/XSession.h"

#include "x11/Wait.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <sys/prctl.h>

namespace r13::test {

void endWithTheTest(QProcess& process)
{
    process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
}

namespace {

std::vector<WindowId> windowIds(const QString& text)
{
    std::vector<WindowId> ids;
    static const QRegularExpression hex(QStringLiteral("0x[0-9a-fA-F]+"));
    const int start = text.indexOf('#'); // "NAME(WINDOW): window id # 0x..., 0x..."
    if (start < 0)
        return ids;
    for (const QRegularExpressionMatch& match : hex.globalMatch(text.mid(start)))
        ids.push_back(match.captured().toULong(nullptr, 16));
    return ids;
}

QString hexId(WindowId window)
{
    return QStringLiteral("0x%1").arg(window, 0, 16);
}

} // namespace

XSession::XSession(const QString& folder)
{
    start(folder);
}

void XSession::start(const QString& folder)
{
    runtimeFolder_ = folder + "/runtime";
    configFolder_ = folder + "/config";
    QDir().mkpath(runtimeFolder_);
    QDir().mkpath(configFolder_);
    QFile::setPermissions(runtimeFolder_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    // Xvfb takes the first free display and writes its number to standard output.
    server_ = std::make_unique<QProcess>();
    endWithTheTest(*server_);
    server_->setStandardErrorFile(folder + "/xvfb.log");
    server_->start(QStringLiteral("Xvfb"), {"-displayfd", "1", "-screen", "0", "1280x1024x24",
                                            "-nolisten", "tcp", "-noreset"});
    if (!server_->waitForStarted()) {
        error_ = QStringLiteral("Xvfb did not start (is the xvfb package installed?)");
        return;
    }
    QByteArray number;
    waitUntil([&] {
        server_->waitForReadyRead(10);
        number += server_->readAllStandardOutput();
        return number.contains('\n') || server_->state() != QProcess::Running;
    });
    if (!number.contains('\n')) {
        error_ = QStringLiteral("Xvfb named no display (see %1/xvfb.log)").arg(folder);
        return;
    }
    display_ = ':' + QString::fromLatin1(number.trimmed());

    windowManager_ = std::make_unique<QProcess>();
    endWithTheTest(*windowManager_);
    windowManager_->setProcessEnvironment(environment());
    windowManager_->setStandardOutputFile(folder + "/openbox.log");
    windowManager_->setStandardErrorFile(folder + "/openbox.log", QIODevice::Append);
    windowManager_->start(QStringLiteral("openbox"), {});
    if (!windowManager_->waitForStarted()) {
        error_ = QStringLiteral("openbox did not start (is the openbox package installed?)");
        return;
    }
    // A window manager announces itself on the root window once it has taken the screen...
    if (!waitUntil([&] {
            return run("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"}, true).contains('#');
        })) {
        error_ = QStringLiteral("openbox did not take the screen %1 (see %2/openbox.log)")
                     .arg(display_, folder);
        return;
    }
    // ...but openbox does so before it has finished starting, and what a window asks of it
    // meanwhile can go unanswered: a window mapped then stays unmanaged and unseen. It is
    // ready once its event loop answers a request.
    waitUntil([&] { return (desktops_ = desktops()) > 0; }); // the count it starts with, once set
    if (!windowManagerCaughtUp())
        error_ = QStringLiteral("openbox on %1 does not answer (see %2/openbox.log)")
                     .arg(display_, folder);
}

int XSession::desktops() const
{
    const QString answer = run("xprop", {"-root", "_NET_NUMBER_OF_DESKTOPS"}, true);
    return answer.contains('=') ? answer.section('=', 1).trimmed().toInt() : 0;
}

bool XSession::windowManagerCaughtUp()
{
    // A request for one desktop more or less, which openbox answers in the order of its
    // events: once the count has changed, it has handled every input sent before. Asked
    // again until answered, since a first asking during its start can go unheard.
    const int wanted = desktops_ + (desktopAdded_ ? -1 : 1);
    const bool answered = waitUntil([&] {
        run("xdotool", {"set_num_desktops", QString::number(wanted)});
        return desktops() == wanted;
    });
    if (answered) {
        desktops_ = wanted;
        desktopAdded_ = !desktopAdded_;
    }
    return answered;
}

XSession::~XSession()
{
    if (windowManager_)
        endProcess(*windowManager_, 3000);
    if (server_)
        endProcess(*server_, 3000);
}

QProcessEnvironment XSession::environment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DISPLAY", display_);
    environment.remove("WAYLAND_DISPLAY");
    environment.insert("XDG_RUNTIME_DIR", runtimeFolder_);
    environment.insert("XDG_CONFIG_HOME", configFolder_);
    environment.insert("XDG_CACHE_HOME", configFolder_);
    // X tools print their own texts in their own language only; read them as they are.
    environment.insert("LC_ALL", "C.UTF-8");
    return environment;
}

QString XSession::run(const QString& program, const QStringList& arguments, bool mayFail) const
{
    QProcess tool;
    endWithTheTest(tool);
    tool.setProcessEnvironment(environment());
    tool.start(program, arguments);
    // A guard against a tool that hangs, not a speed check.
    const bool finished = tool.waitForFinished(10000);
    if (!finished)
        tool.kill();
    const bool ok = finished && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
    if (!ok && !mayFail) {
        ADD_FAILURE() << "X tool failed: " << program.toStdString() << ' '
                      << arguments.join(' ').toStdString() << ": "
                      << tool.readAllStandardError().toStdString();
    }
    return QString::fromUtf8(tool.readAllStandardOutput());
}

std::vector<WindowId> XSession::clients() const
{
    return windowIds(run("xprop", {"-root", "_NET_CLIENT_LIST"}));
}

std::vector<WindowId> XSession::stacking() const
{
    return windowIds(run("xprop", {"-root", "_NET_CLIENT_LIST_STACKING"}));
}

WindowId XSession::activeWindow() const
{
    const std::vector<WindowId> ids = windowIds(run("xprop", {"-root", "_NET_ACTIVE_WINDOW"}));
    return ids.empty() ? 0 : ids.front();
}

QString XSession::title(WindowId window) const
{
    // The window may be gone by now: no title, no failure.
    QString name = run("xdotool", {"getwindowname", QString::number(window)}, true);
    if (name.endsWith('\n'))
        name.chop(1);
    return name;
}

QRect XSession::geometry(WindowId window) const
{
    const QString info = run("xwininfo", {"-id", hexId(window)}, true);
    auto value = [&](const char* label) {
        const QRegularExpression line(QStringLiteral("%1:\\s*(-?\\d+)").arg(QLatin1String(label)));
        return line.match(info).captured(1).toInt();
    };
    return QRect(value("Absolute upper-left X"), value("Absolute upper-left Y"), value("Width"),
                 value("Height"));
}

WindowId XSession::transientFor(WindowId window) const
{
    const std::vector<WindowId> ids =
        windowIds(run("xprop", {"-id", hexId(window), "WM_TRANSIENT_FOR"}, true));
    return ids.empty() ? 0 : ids.front();
}

std::vector<WindowId> XSession::shownMenus(qint64 pid) const
{
    std::vector<WindowId> menus;
    const QStringList found =
        run("xdotool", {"search", "--onlyvisible", "--pid", QString::number(pid)}, true)
            .split('\n', Qt::SkipEmptyParts);
    for (const QString& id : found) {
        const WindowId window = id.toULong();
        // A menu is a pop-up the window manager leaves alone. Qt names its type on the first
        // showing of a menu only, so a tooltip (which is named) is what it must not be.
        if (run("xwininfo", {"-id", hexId(window)}, true)
                .contains("Override Redirect State: yes") &&
            !run("xprop", {"-id", hexId(window), "_NET_WM_WINDOW_TYPE"}, true).contains("TOOLTIP"))
            menus.push_back(window);
    }
    return menus;
}

WindowId XSession::findClient(const QString& wanted, const std::vector<WindowId>& besides) const
{
    for (WindowId window : clients()) {
        if (std::find(besides.begin(), besides.end(), window) == besides.end() &&
            title(window) == wanted)
            return window;
    }
    return 0;
}

void XSession::click(QPoint onScreen, const QStringList& modifiers) const
{
    QStringList arguments{"mousemove", QString::number(onScreen.x()),
                          QString::number(onScreen.y())};
    for (const QString& key : modifiers)
        arguments << "keydown" << key;
    arguments << "click"
              << "1";
    for (const QString& key : modifiers)
        arguments << "keyup" << key;
    run("xdotool", arguments);
}

void XSession::keys(const QStringList& keys) const
{
    run("xdotool", QStringList{"key"} + keys);
}

unsigned long XSession::userTime(WindowId window) const
{
    const QString answer = run("xprop", {"-id", hexId(window), "_NET_WM_USER_TIME"}, true);
    return answer.contains('=') ? answer.section('=', 1).trimmed().toULong() : 0;
}

bool XSession::screenshot(const QString& file) const
{
    QProcess grab;
    endWithTheTest(grab);
    QProcessEnvironment environment = this->environment();
    environment.insert("QT_QPA_PLATFORM", "xcb");
    environment.insert("ASAN_OPTIONS", "detect_leaks=0"); // the X libraries' own caches
    grab.setProcessEnvironment(environment);
    grab.start(QStringLiteral(R13_X11_GRAB), {file});
    const bool ok = grab.waitForFinished(10000) && grab.exitStatus() == QProcess::NormalExit &&
                    grab.exitCode() == 0 && QFile::exists(file);
    if (!ok) {
        grab.kill();
        ADD_FAILURE() << "no screenshot " << file.toStdString() << ": "
                      << grab.readAllStandardError().toStdString();
    }
    return ok;
}

} // namespace r13::test
