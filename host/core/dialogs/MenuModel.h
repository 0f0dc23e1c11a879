#pragma once
// A dialog's menu bar as the plug-in built it: menus holding entries, separators and
// sub-menus. Choosing an entry sends its id to the dialog's command callback.

#include <QString>

#include <cstdint>
#include <vector>

namespace r13 {

struct MenuItem {
    enum class Kind { Menu, Entry, Separator };
    Kind kind = Kind::Entry;
    int32_t id = 0;                 // entries only
    QString text;                   // menus and entries
    std::vector<MenuItem> children; // menus only
};

class MenuModel {
public:
    const std::vector<MenuItem>& menus() const { return menus_; }

    void flushAll();
    bool subBegin(const QString& title);
    bool addEntry(int32_t id, const QString& text);
    bool addSeparator();
    bool subEnd();
    void finish() { finished_ = true; }
    bool finished() const { return finished_; }

    // The entry with that id anywhere in the bar, or null.
    const MenuItem* findEntry(int32_t id) const;

private:
    MenuItem* openMenu();

    std::vector<MenuItem> menus_;
    std::vector<size_t> openPath_; // child indices from the bar to the innermost open menu
    bool finished_ = false;
};

} // namespace r13
