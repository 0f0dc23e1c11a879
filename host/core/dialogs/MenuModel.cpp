/*
 * Builds the menu tree from a flat sequence of calls: subBegin opens a menu inside the innermost
 * open one, or in the bar when none is open, entries and separators go into that menu, and subEnd
 * closes it. openPath_ carries the nesting from call to call.
 */
#include "core/dialogs/MenuModel.h"

namespace r13 {

void MenuModel::flushAll()
{
    menus_.clear();
    openPath_.clear();
    finished_ = false;
}

MenuItem* MenuModel::openMenu()
{
    if (openPath_.empty())
        return nullptr;
    // The path holds indices rather than pointers because a push_back may move a vector's items:
    // {1, 0} leads to the first child of the second menu in the bar.
    MenuItem* menu = &menus_[openPath_.front()];
    for (size_t i = 1; i < openPath_.size(); ++i)
        menu = &menu->children[openPath_[i]];
    return menu;
}

bool MenuModel::subBegin(const QString& title)
{
    MenuItem item;
    item.kind = MenuItem::Kind::Menu;
    item.text = title;
    if (MenuItem* parent = openMenu()) {
        parent->children.push_back(std::move(item));
        openPath_.push_back(parent->children.size() - 1);
    } else {
        menus_.push_back(std::move(item));
        openPath_.push_back(menus_.size() - 1);
    }
    return true;
}

bool MenuModel::addEntry(int32_t id, const QString& text)
{
    MenuItem* menu = openMenu();
    if (!menu)
        return false;
    MenuItem item;
    item.kind = MenuItem::Kind::Entry;
    item.id = id;
    item.text = text;
    menu->children.push_back(std::move(item));
    return true;
}

bool MenuModel::addSeparator()
{
    MenuItem* menu = openMenu();
    if (!menu)
        return false;
    MenuItem item;
    item.kind = MenuItem::Kind::Separator;
    menu->children.push_back(std::move(item));
    return true;
}

bool MenuModel::subEnd()
{
    if (openPath_.empty())
        return false;
    openPath_.pop_back();
    return true;
}

static const MenuItem* findIn(const std::vector<MenuItem>& items, int32_t id)
{
    for (const MenuItem& item : items) {
        // Menus and separators keep the default id 0, so without the kind test a search for entry
        // 0 could stop at one of them.
        if (item.kind == MenuItem::Kind::Entry && item.id == id)
            return &item;
        if (item.kind == MenuItem::Kind::Menu) {
            if (const MenuItem* found = findIn(item.children, id))
                return found;
        }
    }
    return nullptr;
}

const MenuItem* MenuModel::findEntry(int32_t id) const
{
    return findIn(menus_, id);
}

} // namespace r13
