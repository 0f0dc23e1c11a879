#pragma once
// The steps of a person's use of a list in the dialog, as the cases of the real-desktop
// tests write them: a click on a row (with modifiers held), keys pressed in turn, the
// Deactivate button, and Tab back into the list.

#include <QStringList>

#include <utility>

namespace r13::test {

struct ListStep {
    enum Kind { Click, Keys, Deactivate, BackToTheList } kind;
    int row = -1;     // Click: the row clicked
    QStringList keys; // Click: modifiers held; Keys: the keys pressed in turn
};

inline ListStep click(int row, QStringList modifiers = {})
{
    return {ListStep::Click, row, std::move(modifiers)};
}

inline ListStep press(QStringList keys)
{
    return {ListStep::Keys, -1, std::move(keys)};
}

} // namespace r13::test
