#pragma once
// One open plug-in dialog on the desktop: a window built from the dialog's description,
// under the dialog's own menu bar. Buttons and menu entries send their ids to the dialog's
// command callback; list views show the plug-in's rows and tell it what is selected; the
// window's close control asks the dialog first. The core's DialogModel stays the one
// record of the dialog's state; the window shows it.

#include "core/dialogs/MenuModel.h"
#include "core/resources/DialogDescription.h"

#include <QRect>
#include <QWidget>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QListView;
class QMenu;
class QMenuBar;
class QVBoxLayout;

namespace r13 {

class Host;
class DialogModel;
class RowListModel;
class NormalFrame;
class UserAreaWidget;
struct Picture;

class DialogWindow : public QWidget {
    Q_OBJECT
public:
    // remembered: where the user last left this dialog (DialogPlacement), if anywhere.
    DialogWindow(Host& host, DialogModel& dialog, QWidget* hostWindow,
                 std::optional<QRect> remembered = {});
    ~DialogWindow() override;

    DialogModel* dialog() const { return dialog_; }
    // Where the window is, as DialogPlacement keeps it: the frame's corner and the window's
    // size, those of its normal state while it is maximized.
    QRect placement() const;
    // The name of the menu entry whose command runs now ("About Varnel" for "&About
    // Varnel"), empty while none does: a box the command shows is titled with it.
    const QString& entryRunning() const { return entryRunning_; }
    static QString entryName(const QString& text);

    // Shows the dialog's current title, menus, rows and selections.
    void sync();
    // The same once the current call into the plug-in has returned: a plug-in that empties
    // a list, says so, fills it and says so again costs the view one reset, not two.
    void syncSoon();
    // The dialog was closed or freed: the window calls nothing more and goes away.
    void detach();

    UserAreaWidget* userArea(int32_t gadget) const;
    // The user area of this window whose model is `area`, or null.
    UserAreaWidget* userAreaOf(const void* area) const;
    QListView* listView(int32_t gadget) const;
    QWidget* gadgetWidget(int32_t gadget) const;
    QMenuBar* menuBar() const { return menuBar_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct ListGadget {
        QListView* view = nullptr;
        RowListModel* model = nullptr;
        std::optional<uint64_t> shownGeneration; // none before the rows were first shown
    };

    void buildContent();
    void connectGadgets();
    void placeOnScreen(QWidget* hostWindow, const std::optional<QRect>& remembered);
    void syncMenus();
    void addMenuItems(QMenu* menu, const std::vector<MenuItem>& items);
    void syncListView(int32_t gadget, ListGadget& list);
    // Lists side by side (the same top and height in the window) cut their rows at the width
    // of the narrowest of them, so that a name reads alike in each.
    void matchSideBySideLists();
    void selectionChangedByUser(int32_t gadget);
    void send(int32_t id);
    void sendFromEntry(int32_t id, const QString& name);

    Host& host_;
    DialogModel* dialog_;
    QVBoxLayout* layout_ = nullptr;
    QMenuBar* menuBar_ = nullptr;
    QWidget* content_ = nullptr;
    std::shared_ptr<const DialogDescription> builtFrom_; // the layout the content shows
    std::vector<MenuItem> shownMenus_;
    std::map<int32_t, ListGadget> lists_;
    std::map<int32_t, UserAreaWidget*> userAreas_;
    std::map<int32_t, QWidget*> gadgets_;
    bool syncing_ = false; // selection changes made by sync() are not the user's
    bool syncPending_ = false;
    NormalFrame* normalFrame_ = nullptr;
    QWidget* hostWindow_ = nullptr;
    QWindow* groupWindow_ = nullptr; // the transient parent that names the host's group
    QRect openedAt_;                 // the placement it opened from, frame's corner and size
    QString entryRunning_; // the menu entry whose command runs (its name); empty while none
};

} // namespace r13
