#pragma once
// The deactivation and reactivation naming exactly as the plug-in forms it from SDK
// operations: the suffix is found by looking for the last '.' of the entry's name, the new
// suffix is the old one plus "_DEACT" (or the old one without its last six characters),
// and the new path is the old full path with ClearSuffixComplete, then SetSuffix.

#include "r13sdk.h"

namespace r13::test {

inline Filename RenamedPath(const Filename& folder, const Filename& entry, bool deactivate)
{
    const Filename oldPath = folder + entry;
    const String name = entry.GetFileString();
    LONG dot = -1;
    for (LONG i = name.GetLength() - 1; i >= 0; --i) {
        if (name[i] == '.') {
            dot = i;
            break;
        }
    }
    const String suffix = name.SubStr(dot + 1, name.GetLength() - dot - 1);
    const String newSuffix =
        deactivate ? suffix + String("_DEACT") : suffix.SubStr(0, suffix.GetLength() - 6);
    Filename newPath = oldPath;
    newPath.ClearSuffixComplete();
    newPath.SetSuffix(newSuffix);
    return newPath;
}

} // namespace r13::test
