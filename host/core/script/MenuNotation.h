#pragma once
// A dialog's menu bar written as words, as `expect menubar` takes it and its failure shows
// it: each menu's title, then its items between [ and ]; an entry is its text, - a
// separator, and a sub-menu a title with brackets of its own:
//     "File" [ "Open" - "Recent" [ "a.txt" ] "Quit" ] "Help" [ "About" ]
// Only a bare [, ] or - is structure; a quoted one is a text. Ids are not written.

#include "core/dialogs/MenuModel.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace r13 {

// The bar the words describe; nothing with the reason when they describe none.
std::optional<std::vector<MenuItem>> readMenuBar(const QStringList& words,
                                                 const QList<bool>& quoted, QString* error);

// The bar in words, every text quoted; "no menus" for an empty bar.
QString showMenuBar(const std::vector<MenuItem>& menus);

} // namespace r13
