/*
 * Turns a module's path into one-line text, which ModuleLoader::load keeps as the crash name, and
 * its outcome into the report line's wording.
 */
#include "core/modules/ModuleRecord.h"

#include "core/console/Console.h"
#include "core/files/FileOps.h"

namespace r13 {

QString ModuleRecord::displayPath() const
{
    return oneLine(pathToText(path));
}

// Returns string literals, so callers free nothing; ModuleLoader::report reads them as Latin-1, so
// keep them ASCII.
const char* ModuleRecord::outcomeWord(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Loaded:
        return "loaded";
    case Outcome::NotNative:
        return "not a native module";
    case Outcome::NoMain:
        return "no c4d_main";
    case Outcome::Refused:
        return "refused its host";
    case Outcome::StartFailed:
        return "start failed";
    case Outcome::NotLoadable:
        return "not loadable by this host";
    case Outcome::Skipped:
        return "skipped";
    case Outcome::Duplicate:
        return "already loaded";
    }
    // Reached only by a value outside the enumerators; without a default above, compilers can warn
    // about a missing case.
    return "unknown";
}

} // namespace r13
