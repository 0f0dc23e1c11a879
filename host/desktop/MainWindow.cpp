#include "desktop/MainWindow.h"

#include "core/host/Host.h"
#include "desktop/ConsoleLineCut.h"
#include "desktop/ConsoleModel.h"
#include "desktop/ElidingRowDelegate.h"
#include "desktop/HostIcon.h"
#include "desktop/MenuMnemonics.h"
#include "desktop/PictureImage.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QListView>
#include <QMenuBar>
#include <QMessageBox>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QVBoxLayout>

#include <algorithm>

namespace r13 {

namespace {

// The console's rows: a log to read, where a row is current (and framed) only once the user
// made it so, by a click or a key.
class ConsoleView : public QListView {
public:
    using QListView::QListView;

protected:
    void focusInEvent(QFocusEvent* event) override
    {
        // A view without a current row makes its first row current as it gets the focus by
        // anything but a click (the host's window becoming active among them), and frames
        // it: the first line of the load report, which nobody chose.
        const bool hadCurrent = currentIndex().isValid();
        QListView::focusInEvent(event);
        if (!hadCurrent && currentIndex().isValid())
            selectionModel()->clearCurrentIndex();
    }
};

} // namespace

QString MainWindow::commandCount(size_t count)
{
    return count == 1 ? tr("1 command") : tr("%1 commands").arg(count);
}

MainWindow::MainWindow(Host& host, QWidget* parent)
    : QMainWindow(parent), host_(host),
      numbers_(host.options().language.isEmpty() ? QLocale(QLocale::English)
                                                 : QLocale(host.options().language))
{
    setWindowTitle(QStringLiteral("r13host"));
    // The host's own icon, on its window and on every window that has none of its own.
    QApplication::setWindowIcon(HostIcon::icon());
    setWindowIcon(HostIcon::icon());

    // A view over the console's own lines: a load report of 100,000 lines costs the panel no
    // copy and no text layout, only the rows in sight are drawn.
    console_ = new ConsoleView(this);
    console_->setModel(new ConsoleModel(host.console(), console_));
    console_->setUniformItemSizes(true);
    console_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    console_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Rows share one size, so a line wider than the panel is cut: its path from the start,
    // keeping the words before the path, its last folders, its file name and all that
    // follows it (ConsoleLineCut). The whole line is a double click (or Return) away, and
    // in its tooltip and a copy. A row is as wide as the panel, whatever its text, so the
    // panel never scrolls sideways: a scroll bar there would cover the last line.
    console_->setTextElideMode(Qt::ElideRight);
    console_->setWordWrap(false);
    auto* rows = new ElidingRowDelegate(console_);
    rows->setCut(&cutConsoleLine);
    console_->setItemDelegate(rows);
    console_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* whole = new QAction(tr("Show the &Whole Line"), console_);
    whole->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    whole->setShortcutContext(Qt::WidgetShortcut);
    connect(whole, &QAction::triggered, this, &MainWindow::showWholeLine);
    console_->addAction(whole);
    connect(console_, &QAbstractItemView::doubleClicked, this, &MainWindow::showWholeLine);
    auto* copy = new QAction(tr("&Copy"), console_);
    copy->setShortcut(QKeySequence::Copy);
    copy->setShortcutContext(Qt::WidgetShortcut);
    connect(copy, &QAction::triggered, this, &MainWindow::copyConsoleSelection);
    console_->addAction(copy);
    console_->setContextMenuPolicy(Qt::ActionsContextMenu);
    // The newest line stays in sight, as new lines come and as the panel's size changes,
    // unless the user has scrolled up to read.
    QScrollBar* scroll = console_->verticalScrollBar();
    connect(console_->model(), &QAbstractItemModel::rowsAboutToBeInserted, this,
            [this, scroll] { followConsole_ = scroll->value() == scroll->maximum(); });
    connect(scroll, &QScrollBar::valueChanged, this,
            [this, scroll](int value) { followConsole_ = value == scroll->maximum(); });
    connect(scroll, &QScrollBar::rangeChanged, this, [this, scroll](int, int maximum) {
        if (followConsole_ && scroll->value() != maximum)
            console_->scrollToBottom();
    });
    connect(static_cast<ConsoleModel*>(console_->model()), &ConsoleModel::linesAdded, this, [this] {
        if (followConsole_)
            console_->scrollToBottom();
    });
    console_->scrollToBottom();
    setCentralWidget(console_);

    QMenu* file = menuBar()->addMenu(tr("&File"));
    QAction* quit = file->addAction(tr("&Quit"), this, &QWidget::close);
    quit->setShortcut(QKeySequence::Quit);

    pluginsMenu_ = menuBar()->addMenu(tr("&Plug-ins"));
    connect(pluginsMenu_, &QMenu::aboutToShow, this, &MainWindow::showCommandIcons);
    QMenu* help = menuBar()->addMenu(tr("&Help"));
    help->addAction(tr("&About r13host"), this, &MainWindow::showAbout);

    statusBar(); // each command's help while its entry is under the pointer; a long call's progress
    // Its default size, but never larger than the screen at a large scale factor.
    const QScreen* screen = QGuiApplication::primaryScreen();
    resize(screen ? QSize(720, 420).boundedTo(screen->availableGeometry().size() * 0.9)
                  : QSize(720, 420));
}

MainWindow::~MainWindow() = default;

QStringList MainWindow::consoleLines() const
{
    QStringList lines;
    const QAbstractItemModel* model = console_->model();
    for (int row = 0; row < model->rowCount(); ++row)
        lines << model->index(row, 0).data().toString();
    return lines;
}

QString MainWindow::callProgressText(const CallProgress& progress) const
{
    const QString files =
        progress.renamed == 1
            ? tr("1 file")
            : tr("%1 files").arg(numbers_.toString(static_cast<qulonglong>(progress.renamed)));
    const QString folders =
        progress.listed == 1
            ? tr("1 folder")
            : tr("%1 folders").arg(numbers_.toString(static_cast<qulonglong>(progress.listed)));
    //: What a long call into a plug-in has done so far: "Renamed 12,345 files, listed 6,789
    //: folders", each folder counted once however often the plug-in read it. No promise of
    //: an end: the plug-in does not say how much it will do.
    return tr("Renamed %1, listed %2").arg(files, folders);
}

void MainWindow::showCallProgress(const CallProgress& progress)
{
    QStatusBar* line = statusBar();
    line->showMessage(callProgressText(progress));
    // The status line alone is painted: input stays queued until the call ends, and no
    // other window's change is shown half done.
    line->repaint();
}

void MainWindow::clearCallProgress()
{
    statusBar()->clearMessage();
}

void MainWindow::copyConsoleSelection()
{
    QModelIndexList selected = console_->selectionModel()->selectedRows();
    std::sort(selected.begin(), selected.end(),
              [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    QStringList lines;
    for (const QModelIndex& index : selected)
        lines << index.data().toString();
    QGuiApplication::clipboard()->setText(lines.join('\n'));
}

void MainWindow::showWholeLine()
{
    const QModelIndex current = console_->currentIndex();
    if (!current.isValid())
        return;
    if (!wholeLine_) {
        // A window of its own over the host's window, not a box: it waits for nothing, and
        // the console may be read and scrolled beside it. Its text wraps anywhere, a path
        // included, and can be selected and copied.
        wholeLine_ = new QDialog(this);
        wholeLine_->setWindowTitle(tr("Console Line"));
        wholeLineText_ = new QPlainTextEdit(wholeLine_);
        wholeLineText_->setReadOnly(true);
        wholeLineText_->setFont(console_->font());
        wholeLineText_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        wholeLineText_->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, wholeLine_);
        connect(buttons, &QDialogButtonBox::rejected, wholeLine_, &QDialog::reject);
        auto* layout = new QVBoxLayout(wholeLine_);
        layout->addWidget(wholeLineText_);
        layout->addWidget(buttons);
        const QFontMetrics metrics(console_->font());
        wholeLine_->resize(std::max(320, width() * 4 / 5), metrics.lineSpacing() * 6 + 60);
    }
    wholeLineText_->setPlainText(current.data().toString());
    wholeLine_->show();
    wholeLine_->raise();
    wholeLine_->activateWindow();
}

void MainWindow::showCommands()
{
    pluginsMenu_->clear();
    const std::vector<RegisteredCommand>& commands = host_.commands().commands();
    if (commands.empty()) {
        pluginsMenu_->addAction(tr("(no plug-in registered a command)"))->setEnabled(false);
        return;
    }
    QStringList names;
    for (const RegisteredCommand& command : commands)
        names << command.name;
    const QStringList texts = MenuMnemonics::marked(names);
    for (size_t i = 0; i < commands.size(); ++i) {
        const RegisteredCommand& command = commands[i];
        const int32_t id = command.id;
        QAction* action =
            pluginsMenu_->addAction(texts[static_cast<qsizetype>(i)], this, [this, id] {
                QString error;
                if (!host_.invokeCommand(id, &error))
                    host_.console().print(QStringLiteral("r13host: %1").arg(error));
            });
        action->setData(id);
        action->setStatusTip(command.help);
        action->setToolTip(command.help);
    }
}

void MainWindow::showCommandIcons()
{
    // Given when the menu opens, not when the entries are made: an icon named as a file is
    // decoded the first time it is shown, and a host of hundreds of plug-ins starts without
    // decoding any.
    for (QAction* action : pluginsMenu_->actions()) {
        if (action->data().isValid() && action->icon().isNull())
            action->setIcon(iconOf(host_.commands().icon(action->data().toInt())));
    }
}

void MainWindow::showAbout()
{
    QMessageBox::about(this, tr("About r13host"),
                       tr("<b>r13host</b><p>A stand-in host for plug-ins of the R13 API: it loads "
                          "the modules under its two plug-in roots, shows their dialogs and "
                          "runs their commands.</p><p>%1 registered.</p>")
                           .arg(commandCount(host_.commands().commands().size())));
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // Closing the host's window ends the host: every module ends after the loop.
    event->accept();
    QCoreApplication::exit(0);
}

} // namespace r13
