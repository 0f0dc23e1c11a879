/*
 * Works out which folders hold active or deactivated plug-ins on a Disk, and what a commit of
 * those two lists does to the file names. The scan walks the roots and sorts folders by the
 * suffixes of their files; the move methods then shift folders between the lists without touching
 * the disk. Only playCommit renames files, to bring them in line with the lists, and it tallies
 * each outcome. The CallCount objects passed through number the listings and renames and may
 * refuse one, so the order and number of next() calls are part of the result.
 */
#include "property/CatalogueModel.h"

#include "core/files/FileOps.h"

namespace r13::test {

namespace {

// Entries are lower case and without the dot, as sameIgnoringCase folds only its first argument.
const char* const kPluginSuffixes[] = {"cof", "cob",  "cdl",  "cdl64",
                                       "pyp", "pype", "pypv", "dylib"};
const NativePath kMark = "_DEACT";

// Letter case is ignored for ASCII letters; any other byte must match itself, so a suffix
// that is not ASCII never matches the table's.
bool sameIgnoringCase(const NativePath& text, const NativePath& lowerCase)
{
    if (text.size() != lowerCase.size())
        return false;
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 'A' && c <= 'Z')
            c = static_cast<unsigned char>(c - 'A' + 'a');
        if (c != static_cast<unsigned char>(lowerCase[i]))
            return false;
    }
    return true;
}

// Subfolders are searched before the folder's own files, so nested folders enter the lists first.
// Each folder visited takes two listing numbers, one for each pass.
void find(const Disk& disk, const NativePath& folder, CallCount& listings, Catalogue& lists)
{
    // A listing the host refuses yields nothing.
    const std::vector<Disk::Entry> subFolders =
        listings.next() ? disk.list(folder) : std::vector<Disk::Entry>();
    for (const Disk::Entry& entry : subFolders) {
        if (entry.isFolder && entry.name != "res" && entry.name != "Varnel")
            find(disk, joinPath(folder, entry.name), listings, lists);
    }
    const std::vector<Disk::Entry> files =
        listings.next() ? disk.list(folder) : std::vector<Disk::Entry>();
    for (const Disk::Entry& entry : files) {
        if (entry.isFolder)
            continue;
        // The first file that classifies decides for the whole folder and ends the search. With
        // both a.cob and b.cob_DEACT present, the order of the listing settles which list the
        // folder joins.
        switch (classify(entry.name)) {
        case FileKind::Plugin:
            lists.active.push_back(folder);
            return;
        case FileKind::Deactivated:
            lists.inactive.push_back(folder);
            return;
        case FileKind::Neither:
            break;
        }
    }
}

void renameFolderFiles(Disk& disk, const NativePath& folder, bool deactivate, CallCount& listings,
                       CallCount& renames, CommitTally& tally)
{
    if (!listings.next()) {
        ++tally.unlistedFolders;
        return;
    }
    // The lister reads the whole folder at once: renames in it do not change what it yields.
    for (const Disk::Entry& entry : disk.list(folder)) {
        // Files already in the wanted state are passed over and not tallied.
        if (entry.isFolder ||
            classify(entry.name) != (deactivate ? FileKind::Plugin : FileKind::Deactivated))
            continue;
        const NativePath from = joinPath(folder, entry.name);
        // Turns x.cob into x.cob_DEACT and back. The way back cuts by length, so x.cob_deact also
        // becomes x.cob.
        const NativePath to =
            deactivate ? from + kMark : from.substr(0, from.size() - kMark.size());
        // Tested on the whole path and before renames.next(), so a spared file uses up no rename
        // number.
        if (holdsVarnel(from)) {
            ++tally.sparedVarnel;
            continue;
        }
        // Counted before the check for a taken name, so a rename that fails on an existing target
        // still uses a number.
        if (!renames.next()) {
            ++tally.refusedByFault;
            continue;
        }
        if (disk.exists(to)) {
            ++tally.refusedAsTaken; // the host never replaces an existing file
            continue;
        }
        disk.move(from, to);
        ++tally.renamed;
    }
}

} // namespace

// Only the text after the last dot counts: a.cob.txt is neither, while a.cob_DEACT has the suffix
// cob_DEACT and is deactivated.
FileKind classify(const NativePath& name)
{
    const size_t dot = name.rfind('.');
    if (dot == NativePath::npos)
        return FileKind::Neither;
    const NativePath suffix = name.substr(dot + 1);
    for (const char* plugin : kPluginSuffixes) {
        if (sameIgnoringCase(suffix, plugin))
            return FileKind::Plugin;
    }
    for (const char* plugin : kPluginSuffixes) {
        if (sameIgnoringCase(suffix, NativePath(plugin) + "_deact"))
            return FileKind::Deactivated;
    }
    return FileKind::Neither;
}

Catalogue Catalogue::scan(const Disk& disk, const std::vector<NativePath>& roots,
                          CallCount& listings)
{
    Catalogue lists;
    // Nothing removes duplicates, so a folder reached from two overlapping roots is listed twice.
    for (const NativePath& root : roots)
        find(disk, root, listings, lists);
    return lists;
}

void Catalogue::moveSelected(bool toActive, const std::set<size_t>& selected)
{
    std::vector<NativePath>& source = toActive ? inactive : active;
    std::vector<NativePath>& target = toActive ? active : inactive;
    std::vector<NativePath> kept;
    // Indexes refer to the source as it was before the move, so it is replaced only after the
    // loop. Moving {0, 2} out of a, b, c appends a and c to the target and keeps b; indexes past
    // the end have no effect.
    for (size_t i = 0; i < source.size(); ++i)
        (selected.count(i) ? target : kept).push_back(source[i]);
    source = std::move(kept);
}

void Catalogue::moveAll(bool toActive)
{
    std::vector<NativePath>& source = toActive ? inactive : active;
    std::vector<NativePath>& target = toActive ? active : inactive;
    target.insert(target.end(), source.begin(), source.end());
    source.clear();
}

QStringList Catalogue::rows(bool activeList) const
{
    QStringList names;
    // Rows keep the list's order, so a row number is also the index moveSelected expects. Folders
    // with the same last element give identical rows.
    for (const NativePath& folder : activeList ? active : inactive)
        names << pathToText(lastElement(folder));
    return names;
}

CommitTally playCommit(Disk& disk, const Catalogue& lists, CallCount& listings, CallCount& renames)
{
    CommitTally tally;
    // Deactivation runs first, which fixes the listing and rename numbers each folder gets.
    for (const NativePath& folder : lists.inactive)
        renameFolderFiles(disk, folder, true, listings, renames, tally);
    for (const NativePath& folder : lists.active)
        renameFolderFiles(disk, folder, false, listings, renames, tally);
    return tally;
}

} // namespace r13::test
