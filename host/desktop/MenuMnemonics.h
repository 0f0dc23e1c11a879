#pragma once
// Mnemonics for menu entries whose texts the host did not write (the commands the plug-ins
// registered): each entry gets the first letter of its name that no other entry of the menu
// has taken, so that the letter alone chooses it once the menu is open. A name's own "&"
// stays a character.

#include <QString>
#include <QStringList>

namespace r13 {

class MenuMnemonics {
public:
    // The entries' texts, in order, each with a "&" before its letter; an entry whose every
    // letter and digit is taken by those before it has none.
    static QStringList marked(const QStringList& names);
};

} // namespace r13
