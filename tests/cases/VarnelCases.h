#pragma once
// Cases whose outcome Varnel gives alike on every platform, stated once: the tests on
// Linux run them through r13host's core, the tests on Windows through the Windows test
// host. The standard library alone, so that both builds include this header.

namespace r13::test::cases {

// A folder holding one entry: the list the folder lands in ("active", "inactive" or "none").
struct Kind {
    const char* entry;
    bool isFolder;
    const char* list;
};

inline constexpr Kind kKinds[] = {
    {"x.cof", false, "active"},
    {"x.cob", false, "active"},
    {"x.cdl", false, "active"},
    {"x.cdl64", false, "active"},
    {"x.pyp", false, "active"},
    {"x.pype", false, "active"},
    {"x.pypv", false, "active"},
    {"x.dylib", false, "active"},
    {"a.b.pyp", false, "active"},
    {"X.CDL64", false, "active"},
    {"Tool.Dylib", false, "active"},
    {"x.cof_DEACT", false, "inactive"},
    {"x.cdl64_DEACT", false, "inactive"},
    {"x.pypv_DEACT", false, "inactive"},
    {"x.dylib_DEACT", false, "inactive"},
    {"tool.cdl64_deact", false, "inactive"},
    {"TOOL.CDL_DEACT", false, "inactive"},
    {"x.txt", false, "none"},
    {"x.cdl64_DEACT_DEACT", false, "none"},
    {"x.cdl64.bak", false, "none"},
    {"cof", false, "none"},
    {"x.cdl64x", false, "none"},
    {"x._DEACT", false, "none"},
    {"x.cdl64", true, "none"},
};

// A file alone in a folder of the user's root, the move the folder is given (all to the
// other list), and the file's name after the commit.
struct Rename {
    const char* before;
    bool deactivate;
    const char* after;
};

inline constexpr Rename kRenames[] = {
    {"tool.cdl64", true, "tool.cdl64_DEACT"},
    {"TOOL.CDL64", true, "TOOL.CDL64_DEACT"}, // the suffix keeps its letter case
    {"a.b.pyp", true, "a.b.pyp_DEACT"},       // the inner part stays
    {"x.cof", true, "x.cof_DEACT"},
    {"tool.cdl64_DEACT", false, "tool.cdl64"},
    {"tool.pype_deact", false, "tool.pype"}, // the mark goes whatever its case
    {"a.b.pyp_DEACT", false, "a.b.pyp"},
    {"TOOL.DYLIB_Deact", false, "TOOL.DYLIB"},
};

// A plug-in folder of the user's root whose names are not plain ASCII, as a Mac may list
// them: decomposed (NFD, as HFS+ stores a name: "Cafe" and U+0301, the combining acute
// accent, for "Café") or composed (NFC, as it was typed). Varnel lists and renames by the
// bytes the listing gives and normalises nothing: the folder's row is its name as listed,
// each file is renamed under its own bytes with the mark appended or taken off, and two
// names that differ only in their form stay two files.
struct NamedFolder {
    const char* folder;
    const char* files[2]; // the folder's files; the second may be null
    bool deactivate;
    const char* after[2]; // the files after the commit, in byte order
};

inline constexpr NamedFolder kNamedFolders[] = {
    {"Cafe\xCC\x81", {"Cafe\xCC\x81.cdl64", nullptr}, true, {"Cafe\xCC\x81.cdl64_DEACT", nullptr}},
    {"Caf\xC3\xA9", {"Caf\xC3\xA9.pyp", nullptr}, true, {"Caf\xC3\xA9.pyp_DEACT", nullptr}},
    {"Cafe\xCC\x81", {"Cafe\xCC\x81.Dylib_deact", nullptr}, false, {"Cafe\xCC\x81.Dylib", nullptr}},
    // One name of each form side by side: neither replaces the other.
    {"Cafe\xCC\x81",
     {"Caf\xC3\xA9.cdl64", "Cafe\xCC\x81.cdl64"},
     true,
     {"Cafe\xCC\x81.cdl64_DEACT", "Caf\xC3\xA9.cdl64_DEACT"}},
    {"\xC3\x85ngstr\xC3\xB6m A\xCC\x8Angstro\xCC\x88m",
     {"A\xCC\x8A.cof_DEACT", "\xC3\x85.COF_DEACT"},
     false,
     {"A\xCC\x8A.cof", "\xC3\x85.COF"}},
};

// Sibling plug-in folders, as a listing yields them and so as the scan lists them: by name
// with ASCII letters folded (then by the bytes, which no two of these names need, as a
// file system that ignores letter case could not hold two names that differ only so).
inline constexpr const char* kListingOrder[] = {"10",     "9",    "_x",    "Alpha",
                                                "alpha2", "beta", "Gamma", "Varnel R13"};

// A plug-in folder of the user's root holding a link to a folder that closes a cycle, in
// the tree every test makes (<base>/startup/plugins, <base>/user/plugins) with the file
// kOutsideFile beside the two roots, which a link to an ancestor of the roots reaches. The
// host's lister yields nothing for the link, so the scan lists the folder once, the one
// row, and a commit that deactivates everything renames the case's file alone: nothing
// outside the roots. A link's target is relative to the link's folder, '/' between parts.
struct LinkCycle {
    const char* name;
    const char* file; // below the user's root
    const char* link; // below the user's root
    const char* target;
    const char* row; // the active list, before the commit; the inactive one after it
};

inline constexpr const char* kOutsideFile = "outside/Out/o.cdl64"; // below <base>

inline constexpr LinkCycle kLinkCycles[] = {
    {"a link to an ancestor of the roots", "Up/u.cdl64", "Up/base", "../../..", "Up"},
    {"a link to the user's root", "Up/u.cdl64", "Up/root", "..", "Up"},
    {"a link to its own folder", "Loop/l.cdl64", "Loop/self", ".", "Loop"},
    {"a link to its folder's parent", "A/B/b.cdl64", "A/B/up", "..", "B"},
};

// Varnel's console lines at a successful start, in order.
inline constexpr const char* kStartLines[] = {"Varnel successfully loaded.", " "};

} // namespace r13::test::cases
