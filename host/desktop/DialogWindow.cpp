#include "desktop/DialogWindow.h"

#include "core/Host.h"
#include "desktop/GadgetLoader.h"
#include "desktop/RowListModel.h"
#include "desktop/UserAreaWidget.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QListView>
#include <QMenuBar>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace r13 {

namespace {

bool sameItems(const std::vector<MenuItem>& a, const std::vector<MenuItem>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].kind != b[i].kind || a[i].id != b[i].id || a[i].text != b[i].text
            || !sameItems(a[i].children, b[i].children))
            return false;
    }
    return true;
}

} // namespace

DialogWindow::DialogWindow(Host& host, DialogModel& dialog, QWidget* hostWindow)
    : QWidget(hostWindow, Qt::Window)
    , host_(host)
    , dialog_(&dialog)
{
    if (dialog.type != R13_DIALOG_NON_MODAL)
        setWindowModality(Qt::ApplicationModal);
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
    buildContent();
    connectGadgets();
    sync();
    placeOnScreen(hostWindow);
}

DialogWindow::~DialogWindow() = default;

void DialogWindow::buildContent()
{
    builtFrom_ = dialog_->description;
    if (dialog_->description) {
        GadgetLoader loader(host_, *dialog_);
        QByteArray source = dialog_->description->source();
        QBuffer buffer(&source);
        buffer.open(QIODevice::ReadOnly);
        content_ = loader.load(&buffer, this);
        if (!content_) {
            host_.console().print(QStringLiteral("r13host: the layout of \"%1\" could not be shown: %2")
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
            connect(button, &QAbstractButton::clicked, this, [this, id] { send(id); });
        } else if (auto* view = qobject_cast<QListView*>(widget)) {
            ListGadget& list = lists_[id];
            list.view = view;
            list.model = new RowListModel(view);
            view->setModel(list.model);
            view->setEditTriggers(QAbstractItemView::NoEditTriggers);
            connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                    [this, id] { selectionChangedByUser(id); });
        } else if (auto* area = qobject_cast<UserAreaWidget*>(widget)) {
            userAreas_[id] = area;
            if (!gadget.geometry.isNull())
                area->setMinimumSize(gadget.geometry.size());
        }
    }
}

void DialogWindow::placeOnScreen(QWidget* hostWindow)
{
    const QRect& asked = dialog_->requestedGeometry;
    QSize size(asked.width(), asked.height());
    if (size.width() <= 0 || size.height() <= 0) {
        const QRect designed = dialog_->description ? dialog_->description->geometry() : QRect();
        size = designed.isNull() ? sizeHint() : designed.size();
    }
    resize(size.expandedTo(minimumSizeHint()));
    if (asked.x() != -1 || asked.y() != -1) {
        move(asked.x(), asked.y());
        return;
    }
    // The host's choice: centred over the host's window, or on the screen without one.
    const QRect around = hostWindow && hostWindow->isVisible()
        ? hostWindow->frameGeometry()
        : (QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry()
                                            : QRect(0, 0, 1024, 768));
    move(around.center() - rect().center());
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
            menuBar_->addAction(item.text, this, [this, id] { send(id); });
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
            menu->addAction(item.text, this, [this, id] { send(id); });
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
        list.model->replaceRows(rows->shownRows());
        list.shownGeneration = rows->generation();
    }
    // The selection the plug-in's rows carry, as one change of the view's selection.
    QItemSelection selection;
    const std::set<int32_t>& selected = rows->selectedIds();
    if (!selected.empty()) {
        const std::vector<ListViewModel::Row>& shown = list.model->rows();
        for (size_t i = 0; i < shown.size(); ++i) {
            if (selected.count(shown[i].id) != 0) {
                const QModelIndex index = list.model->index(static_cast<int>(i));
                selection.select(index, index);
            }
        }
    }
    list.view->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    syncing_ = false;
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
        host_.sendCommand(*dialog_, id);
}

void DialogWindow::closeEvent(QCloseEvent* event)
{
    // The host closes the window itself once the dialog agrees (or the dialog is gone).
    event->ignore();
    if (dialog_)
        host_.requestClose(*dialog_);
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
