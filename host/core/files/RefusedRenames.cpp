#include "core/files/RefusedRenames.h"

#include "core/console/Console.h"
#include "core/files/FileOps.h"

#include <QLocale>

#include <cstring>

namespace r13 {

namespace {

// The system's reason in English, whatever the locale: console lines stay English, for the
// pipelines that match them.
QString reasonOf(int error)
{
    if (error == 0)
        return QStringLiteral("no reason given");
    const char* description = ::strerrordesc_np(error);
    return description ? QString::fromUtf8(description) : QStringLiteral("error %1").arg(error);
}

} // namespace

RefusedRenames::RefusedRenames(Console& console) : console_(console)
{
}

void RefusedRenames::refused(const NativePath& from, const NativePath& to, int error)
{
    if (++thisCall_ > kShownPerCall)
        return;
    // Both names, the new one without its folder where that is the old one's: a commit
    // renames within a folder, and the line names the folder once.
    const QString target =
        parentPath(from) == parentPath(to) ? pathToText(lastElement(to)) : pathToText(to);
    console_.print(QStringLiteral("r13host: rename refused: %1 (to %2: %3)")
                       .arg(pathToText(from), target, reasonOf(error)));
}

void RefusedRenames::callEnded()
{
    if (thisCall_ > kShownPerCall) {
        const size_t more = thisCall_ - kShownPerCall;
        console_.print(QStringLiteral("r13host: \u2026 and %1 more %2 refused")
                           .arg(QLocale::c().toString(static_cast<qulonglong>(more)),
                                more == 1 ? QStringLiteral("rename") : QStringLiteral("renames")));
    }
    thisCall_ = 0;
}

} // namespace r13
