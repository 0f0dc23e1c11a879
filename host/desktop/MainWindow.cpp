#include "desktop/MainWindow.h"

#include "core/Host.h"
#include "desktop/PictureImage.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QIcon>
#include <QImage>
#include <QMenuBar>
#include <QMessageBox>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QStatusBar>

namespace r13 {

namespace {

QIcon iconOf(const Picture& picture)
{
    const QImage image = imageOf(picture);
    return image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image)); // fromImage copies the pixels
}

QString commandCount(size_t count)
{
    return count == 1 ? QStringLiteral("1 command") : QStringLiteral("%1 commands").arg(count);
}

} // namespace

MainWindow::MainWindow(Host& host, QWidget* parent)
    : QMainWindow(parent)
    , host_(host)
{
    setWindowTitle(QStringLiteral("r13host"));

    console_ = new QPlainTextEdit(this);
    console_->setReadOnly(true);
    console_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    console_->setLineWrapMode(QPlainTextEdit::NoWrap);
    console_->setMaximumBlockCount(100000); // a chatty module cannot grow it without end
    for (const QString& line : host.console().lines())
        console_->appendPlainText(line);
    listener_ = host.console().addListener([this](const QString& line) { console_->appendPlainText(line); });
    setCentralWidget(console_);

    QMenu* file = menuBar()->addMenu(tr("&File"));
    QAction* quit = file->addAction(tr("&Quit"), this, &QWidget::close);
    quit->setShortcut(QKeySequence::Quit);

    pluginsMenu_ = menuBar()->addMenu(tr("&Plugins"));
    QMenu* help = menuBar()->addMenu(tr("&Help"));
    help->addAction(tr("&About r13host"), this, &MainWindow::showAbout);

    statusBar(); // shows each command's help while its entry is under the pointer
    resize(720, 420);
}

MainWindow::~MainWindow()
{
    host_.console().removeListener(listener_);
}

void MainWindow::showCommands()
{
    pluginsMenu_->clear();
    const std::vector<RegisteredCommand>& commands = host_.commands().commands();
    if (commands.empty()) {
        pluginsMenu_->addAction(tr("(no plug-in registered a command)"))->setEnabled(false);
        return;
    }
    for (const RegisteredCommand& command : commands) {
        const int32_t id = command.id;
        QAction* action = pluginsMenu_->addAction(iconOf(command.icon), command.name, this, [this, id] {
            QString error;
            if (!host_.invokeCommand(id, &error))
                host_.console().print(QStringLiteral("r13host: %1").arg(error));
        });
        action->setStatusTip(command.help);
        action->setToolTip(command.help);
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
