#include "desktop/DialogWindow.h"

#include "core/host/Host.h"
#include "desktop/DialogPlacement.h"
#include "desktop/ElidingRowDelegate.h"
#include "desktop/GadgetLoader.h"
#include "desktop/NormalFrame.h"
#include "desktop/PictureImage.h"
#include "desktop/RowListModel.h"
#include "desktop/UserAreaWidget.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QListView>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace r13 {

namespace {

bool sameItems(const std::vector<MenuItem>& a, const std::vector<MenuItem>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].kind != b[i].kind || a[i].id != b[i].id || a[i].text != b[i].text ||
            !sameItems(a[i].children, b[i].children))
            return false;
    }
    return true;
}

// A dialog window, not a plain one: only a dialog is a transient of the host's window for the
// window manager (WM_TRANSIENT_FOR on X11), so the manager keeps it, and the boxes that are
// transients of it, above the host's window whatever the user clicks. A plain window is a
// stranger to the host's window: a click on the host would raise the host over the dialog and
// its box while the box still blocks the host's input, and the host would look frozen. The dialog
// keeps a plain window's controls.
constexpr Qt::WindowFlags dialogWindowFlags =
    Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
    Qt::WindowCloseButtonHint;

// The window manager's frame around a window: known once the window is shown; before that,
// the frame the host's window has, which the same manager drew.
QMargins frameOf(const QWidget& window, const QWidget* hostWindow)
{
    const QWidget* framed = window.isVisible()                      ? &window
                            : hostWindow && hostWindow->isVisible() ? hostWindow
                                                                    : nullptr;
    if (!framed)
        return {};
    const QRect outer = framed->frameGeometry(), inner = framed->geometry();
    return QMargins(inner.left() - outer.left(), inner.top() - outer.top(),
                    outer.right() - inner.right(), outer.bottom() - inner.bottom());
}

// The root window of the screen `window` is on, as a foreign window to name as its transient
// parent; null off X11, where there is no such thing.
QWindow* transientForGroup(QWindow& window)
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return nullptr;
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(
        connection, xcb_query_tree(connection, static_cast<xcb_window_t>(window.winId())), nullptr);
    if (!tree)
        return nullptr;
    const xcb_window_t root = tree->root;
    std::free(tree);
    return QWindow::fromWinId(root);
}

QRect availableAreaFor(const QRect& placement, const QWidget* hostWindow)
{
    QScreen* screen = QGuiApplication::screenAt(placement.center());
    if (!screen && hostWindow)
        screen = hostWindow->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

} // namespace

DialogWindow::DialogWindow(Host& host, DialogModel& dialog, QWidget* hostWindow,
                           std::optional<QRect> remembered)
    : QWidget(hostWindow, dialogWindowFlags), host_(host), dialog_(&dialog),
      normalFrame_(new NormalFrame(this)), hostWindow_(hostWindow)
{
    if (dialog.type != R13_DIALOG_NON_MODAL)
        setWindowModality(Qt::ApplicationModal);
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
    buildContent();
    connectGadgets();
    sync();
    placeOnScreen(hostWindow, remembered);
    // The icon of the command the plug-in registered under the dialog's plug-in ID, as the
    // window manager shows it; the host's own where there is none.
    const QIcon icon = iconOf(host.commands().icon(dialog.pluginId));
    setWindowIcon(icon.isNull() ? QApplication::windowIcon() : icon);
    // A transient of the host's group, not of the host's window: the window manager keeps the
    // dialog above every window of the host, and minimising the dialog leaves the host's
    // window as it is (a manager minimises a transient's parent along with it, and without a
    // task bar the host could not be brought back). ICCCM names the group as the screen's root
    // window in WM_TRANSIENT_FOR; left without a transient parent, Qt names its own hidden
    // leader window there instead, which no manager knows as a window of the group, and a
    // click on the host's window would raise it above the dialog.
    winId();
    if (QWindow* handle = windowHandle())
        handle->setTransientParent(groupWindow_ = transientForGroup(*handle));
    // Escape is the window's own close control: the dialog is asked first, as by its title
    // bar's button. An open menu or box takes its Escape before the window sees it.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, &QWidget::close);
}

DialogWindow::~DialogWindow()
{
    if (QWindow* handle = windowHandle())
        handle->setTransientParent(nullptr);
    delete groupWindow_;
}

void DialogWindow::buildContent()
{
    builtFrom_ = dialog_->description;
    if (dialog_->description) {
        GadgetLoader loader(host_, *dialog_);
        QByteArray source = dialog_->description->source();
        QBuffer buffer(&source);
        buffer.open(QIODevice::ReadOnly);
        content_ = loader.load(&buffer, this);
        loader.applyTexts(content_);
        if (!content_) {
            host_.console().print(
                QStringLiteral("r13host: the layout of \"%1\" could not be shown: %2")
                    .arg(dialog_->description->topName(), loader.errorString()));
        }
    }
    if (!content_)
        content_ = new QWidget(this);
    // The description's own frame is the window now; its children stay in its layout.
    content_->setWindowFlags(Qt::Widget);
    layout_->addWidget(content_);
}

void DialogWindow::connectGadgets()
{
    if (!dialog_->description)
        return;
    for (const DialogDescription::Gadget& gadget : dialog_->description->gadgets()) {
        QWidget* widget = content_->findChild<QWidget*>(gadget.symbol);
        if (!widget)
            continue;
        const int32_t id = gadget.id;
        gadgets_[id] = widget;
        if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            // Return presses the focused push button, as in any dialog of the desktop (Qt does
            // so by itself only in a QDialog).
            if (auto* push = qobject_cast<QPushButton*>(button))
                push->setAutoDefault(true);
            connect(button, &QAbstractButton::clicked, this, [this, id] { send(id); });
        } else if (auto* view = qobject_cast<QListView*>(widget)) {
            ListGadget& list = lists_[id];
            list.view = view;
            list.model = new RowListModel(view);
            view->setModel(list.model);
            view->setEditTriggers(QAbstractItemView::NoEditTriggers);
            // Every list cuts a name too wide for it in the middle, whatever its description
            // says: names of folders often differ at their end, and both ends stay in sight.
            // The tooltip gives the whole name.
            view->setItemDelegate(new ElidingRowDelegate(view));
            view->viewport()->installEventFilter(this);
            view->setTextElideMode(Qt::ElideMiddle);
            view->setWordWrap(false);
            view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                    [this, id] { selectionChangedByUser(id); });
        } else if (auto* area = qobject_cast<UserAreaWidget*>(widget)) {
            userAreas_[id] = area;
            if (!gadget.geometry.isNull())
                area->setMinimumSize(gadget.geometry.size());
        }
    }
}

void DialogWindow::placeOnScreen(QWidget* hostWindow, const std::optional<QRect>& remembered)
{
    QRect placement;
    if (remembered) {
        // Where the user left it wins over the plug-in's default and the host's choice.
        placement = *remembered;
    } else {
        const QRect& asked = dialog_->requestedGeometry;
        QSize size(asked.width(), asked.height());
        if (size.width() <= 0 || size.height() <= 0) {
            const QRect designed =
                dialog_->description ? dialog_->description->geometry() : QRect();
            size = designed.isNull() ? sizeHint() : designed.size();
        }
        placement.setSize(size.expandedTo(minimumSizeHint()));
        if (asked.x() != R13_DIALOG_PLACED_BY_HOST || asked.y() != R13_DIALOG_PLACED_BY_HOST) {
            placement.moveTopLeft(QPoint(asked.x(), asked.y()));
        } else {
            // The host's choice: centred over the host's window, or on the screen without one.
            const QRect around = hostWindow && hostWindow->isVisible()
                                     ? hostWindow->frameGeometry()
                                     : availableAreaFor(QRect(), hostWindow);
            placement.moveTopLeft(around.center() - QRect(QPoint(), placement.size()).center());
        }
    }
    // Within the screen's available area, frame and all, at any scale factor: a dialog
    // taller than the screen is made shorter, even below the size its layout would like.
    const QRect fitted = DialogPlacement::fitted(placement, frameOf(*this, hostWindow),
                                                 availableAreaFor(placement, hostWindow));
    const QSize least = minimumSizeHint();
    if (least.width() > fitted.width() || least.height() > fitted.height())
        setMinimumSize(least.boundedTo(fitted.size()));
    resize(fitted.size());
    move(fitted.topLeft());
    openedAt_ = fitted;
}

QRect DialogWindow::placement() const
{
    // Never normal since it opened (it opened maximised): its normal place is the one it
    // opened from, a frame's corner already. The normal geometry Qt keeps for it is that
    // same place, taken before the window had a frame; read as a window's own area it would
    // stand one frame higher at each opening.
    const std::optional<QMargins> frame = normalFrame_->margins();
    if (!frame && (isMaximized() || isFullScreen()))
        return openedAt_;
    return DialogPlacement::of(*this, frame);
}

void DialogWindow::syncSoon()
{
    if (syncPending_)
        return;
    syncPending_ = true;
    QTimer::singleShot(0, this, [this] {
        if (syncPending_)
            sync();
    });
}

void DialogWindow::sync()
{
    syncPending_ = false;
    if (!dialog_)
        return;
    if (dialog_->description != builtFrom_) {
        // The dialog loaded another layout while open: the old gadgets are gone.
        for (auto& [gadget, area] : userAreas_)
            area->detach();
        lists_.clear();
        userAreas_.clear();
        gadgets_.clear();
        content_->hide();
        content_->deleteLater();
        content_ = nullptr;
        buildContent();
        connectGadgets();
    }
    setWindowTitle(dialog_->title);
    syncMenus();
    for (auto& [gadget, list] : lists_)
        syncListView(gadget, list);
}

void DialogWindow::syncMenus()
{
    const std::vector<MenuItem>& menus = dialog_->menu.menus();
    if (menuBar_ && sameItems(menus, shownMenus_))
        return;
    shownMenus_ = menus;
    // A menu entry may be what asked for the new bar: the old one goes once its signal ends.
    if (menuBar_)
        menuBar_->deleteLater();
    menuBar_ = new QMenuBar(this);
    for (const MenuItem& item : menus) {
        if (item.kind == MenuItem::Kind::Menu)
            addMenuItems(menuBar_->addMenu(item.text), item.children);
        else if (item.kind == MenuItem::Kind::Entry) {
            const int32_t id = item.id;
            menuBar_->addAction(item.text, this, [this, id, name = entryName(item.text)] {
                sendFromEntry(id, name);
            });
        }
    }
    layout_->setMenuBar(menuBar_);
    menuBar_->setVisible(!menus.empty());
}

void DialogWindow::addMenuItems(QMenu* menu, const std::vector<MenuItem>& items)
{
    for (const MenuItem& item : items) {
        switch (item.kind) {
        case MenuItem::Kind::Menu:
            addMenuItems(menu->addMenu(item.text), item.children);
            break;
        case MenuItem::Kind::Separator:
            menu->addSeparator();
            break;
        case MenuItem::Kind::Entry: {
            const int32_t id = item.id;
            menu->addAction(item.text, this,
                            [this, id, name = entryName(item.text)] { sendFromEntry(id, name); });
            break;
        }
        }
    }
}

void DialogWindow::syncListView(int32_t gadget, ListGadget& list)
{
    ListViewModel* rows = dialog_->listView(gadget);
    if (!rows)
        return;
    syncing_ = true;
    list.view->setSelectionMode(rows->multipleSelection ? QAbstractItemView::ExtendedSelection
                                                        : QAbstractItemView::SingleSelection);
    if (list.shownGeneration != rows->generation()) {
        // The current row (where the keys move from, with its focus frame) outlives a
        // refill: the row with the same id where it is still there, else the row now at its
        // place, so that the next Down goes on from where the user was, not from the top.
        const QModelIndex current = list.view->currentIndex();
        const int currentRow = current.isValid() ? current.row() : -1;
        const int32_t currentId = list.model->idAt(currentRow);
        rows->endRefill();
        list.model->replaceRows(rows->shownRows());
        list.shownGeneration = rows->generation();
        const ListViewModel::Rows& shown = list.model->rows();
        if (currentRow >= 0 && shown.size() > 0) {
            const size_t row = rows->rowOf(currentId).value_or(
                std::min(static_cast<size_t>(currentRow), shown.size() - 1));
            list.view->selectionModel()->setCurrentIndex(list.model->index(static_cast<int>(row)),
                                                         QItemSelectionModel::NoUpdate);
        }
    }
    // The selection the plug-in's rows carry, as one change of the view's selection.
    QItemSelection selection;
    if (!rows->selectedIds().empty()) {
        const ListViewModel::Rows& shown = list.model->rows();
        for (size_t i = 0; i < shown.size(); ++i) {
            if (rows->isSelected(shown.id(i))) {
                const QModelIndex index = list.model->index(static_cast<int>(i));
                selection.select(index, index);
            }
        }
    }
    list.view->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    syncing_ = false;
}

void DialogWindow::matchSideBySideLists()
{
    for (auto& [gadget, list] : lists_) {
        const QRect place(list.view->mapTo(this, QPoint()), list.view->size());
        int cut = 0;
        for (auto& [otherGadget, other] : lists_) {
            if (otherGadget == gadget)
                continue;
            const QRect otherPlace(other.view->mapTo(this, QPoint()), other.view->size());
            if (otherPlace.top() != place.top() || otherPlace.height() != place.height())
                continue;
            const int width =
                std::min(list.view->viewport()->width(), other.view->viewport()->width());
            cut = cut == 0 ? width : std::min(cut, width);
        }
        auto* delegate = qobject_cast<ElidingRowDelegate*>(list.view->itemDelegate());
        if (delegate && delegate->cutWidth() != cut) {
            delegate->setCutWidth(cut);
            list.view->viewport()->update();
        }
    }
}

bool DialogWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize || event->type() == QEvent::Move)
        matchSideBySideLists();
    return QWidget::eventFilter(watched, event);
}

void DialogWindow::selectionChangedByUser(int32_t gadget)
{
    if (syncing_ || !dialog_)
        return;
    ListViewModel* rows = dialog_->listView(gadget);
    const auto it = lists_.find(gadget);
    if (!rows || it == lists_.end())
        return;
    std::set<int32_t> ids;
    for (const QModelIndex& index : it->second.view->selectionModel()->selectedIndexes())
        ids.insert(it->second.model->idAt(index.row()));
    rows->setSelectedIds(std::move(ids));
}

void DialogWindow::send(int32_t id)
{
    if (dialog_)
        host_.dialogs().sendCommand(*dialog_, id);
}

void DialogWindow::sendFromEntry(int32_t id, const QString& name)
{
    // Nested: a box's own event loop may run another entry's command meanwhile.
    const QString outer = std::exchange(entryRunning_, name);
    send(id);
    entryRunning_ = outer;
}

QString DialogWindow::entryName(const QString& text)
{
    // "&About Varnel" reads "About Varnel", "Restart &Host..." reads "Restart Host".
    QString name;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&') && i + 1 < text.size())
            ++i;
        name += text[i];
    }
    name = name.trimmed();
    for (const QString& dots : {QStringLiteral("..."), QStringLiteral("\u2026")}) {
        if (name.endsWith(dots))
            name.chop(dots.size());
    }
    return name.trimmed();
}

void DialogWindow::closeEvent(QCloseEvent* event)
{
    // The host closes the window itself once the dialog agrees (or the dialog is gone).
    event->ignore();
    if (dialog_)
        host_.dialogs().requestClose(*dialog_);
}

void DialogWindow::detach()
{
    dialog_ = nullptr;
    for (auto& [gadget, area] : userAreas_)
        area->detach();
    hide();
    // Often called from inside one of this window's own signals (a Close button).
    deleteLater();
}

UserAreaWidget* DialogWindow::userArea(int32_t gadget) const
{
    const auto it = userAreas_.find(gadget);
    return it == userAreas_.end() ? nullptr : it->second;
}

UserAreaWidget* DialogWindow::userAreaOf(const void* area) const
{
    if (!dialog_)
        return nullptr;
    for (const auto& [gadget, widget] : userAreas_) {
        const auto it = dialog_->userAreas.find(gadget);
        if (it != dialog_->userAreas.end() && &it->second == area)
            return widget;
    }
    return nullptr;
}

QListView* DialogWindow::listView(int32_t gadget) const
{
    const auto it = lists_.find(gadget);
    return it == lists_.end() ? nullptr : it->second.view;
}

QWidget* DialogWindow::gadgetWidget(int32_t gadget) const
{
    const auto it = gadgets_.find(gadget);
    return it == gadgets_.end() ? nullptr : it->second;
}

} // namespace r13
