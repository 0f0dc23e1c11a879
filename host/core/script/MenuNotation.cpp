#include "core/script/MenuNotation.h"

#include "core/script/Script.h"

namespace r13 {

namespace {

bool isBare(const QStringList& words, const QList<bool>& quoted, qsizetype i, const char* token)
{
    return !quoted.value(i) && words[i] == QLatin1String(token);
}

void showItems(const std::vector<MenuItem>& items, QStringList* parts)
{
    for (const MenuItem& item : items) {
        switch (item.kind) {
        case MenuItem::Kind::Separator:
            *parts << QStringLiteral("-");
            break;
        case MenuItem::Kind::Entry:
            *parts << Script::quoted(item.text);
            break;
        case MenuItem::Kind::Menu:
            *parts << Script::quoted(item.text) << QStringLiteral("[");
            showItems(item.children, parts);
            *parts << QStringLiteral("]");
            break;
        }
    }
}

} // namespace

std::optional<std::vector<MenuItem>> readMenuBar(const QStringList& words,
                                                 const QList<bool>& quoted, QString* error)
{
    std::vector<MenuItem> bar;
    // The menus open at this word, outermost first; their items are filled in place.
    std::vector<MenuItem*> open;
    const auto items = [&]() -> std::vector<MenuItem>& {
        return open.empty() ? bar : open.back()->children;
    };
    bool titleBefore = false; // the word before was a text, so a [ may open it
    for (qsizetype i = 0; i < words.size(); ++i) {
        const bool wasTitle = titleBefore;
        titleBefore = false;
        if (isBare(words, quoted, i, "[")) {
            if (!wasTitle) {
                *error = QStringLiteral("a [ must follow a menu's title");
                return std::nullopt;
            }
            MenuItem& menu = items().back();
            menu.kind = MenuItem::Kind::Menu;
            open.push_back(&menu);
        } else if (isBare(words, quoted, i, "]")) {
            if (open.empty()) {
                *error = QStringLiteral("a ] closes no menu");
                return std::nullopt;
            }
            open.pop_back();
        } else if (isBare(words, quoted, i, "-")) {
            if (open.empty()) {
                *error = QStringLiteral("a separator - stands inside a menu");
                return std::nullopt;
            }
            MenuItem separator;
            separator.kind = MenuItem::Kind::Separator;
            items().push_back(separator);
        } else {
            if (open.empty() && !bar.empty() && bar.back().kind != MenuItem::Kind::Menu)
                break; // a title at the top without its [ ]: told below
            MenuItem entry;
            entry.text = words[i];
            items().push_back(entry);
            titleBefore = true;
        }
    }
    if (!open.empty()) {
        *error = QStringLiteral("the menu %1 is not closed with ]")
                     .arg(Script::quoted(open.back()->text));
        return std::nullopt;
    }
    for (const MenuItem& menu : bar) {
        if (menu.kind != MenuItem::Kind::Menu) {
            *error =
                QStringLiteral("the menu %1 has no [ ] of entries").arg(Script::quoted(menu.text));
            return std::nullopt;
        }
    }
    return bar;
}

QString showMenuBar(const std::vector<MenuItem>& menus)
{
    if (menus.empty())
        return QStringLiteral("no menus");
    QStringList parts;
    showItems(menus, &parts);
    return parts.join(u' ');
}

} // namespace r13
