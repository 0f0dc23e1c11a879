#include "property/RandomTree.h"

#include "support/TestTree.h"

#include <cctype>
#include <cerrno>
#include <stdexcept>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace r13::test {

namespace {

// Folder names: spared ones ("res", "Varnel" at any depth) and names that only look like
// them, a folder named like a plug-in file, several dots, bytes that are not UTF-8, a
// character outside the BMP.
const std::vector<NativePath> kFolderNames = {
    "A",
    "B",
    "C",
    "tools",
    "Tools",
    "net",
    "x.cdl64",
    "a.b.c",
    "plug.in",
    "res",
    "RES",
    "Res",
    "resources",
    "Varnel",
    "varnel",
    "Varnel R13",
    "VarnelTools",
    "my Varnel",
    "\xff\xfe"
    "bytes",
    "caf\xc3\xa9",
    "\xf0\x9f\x94\x8c plug",
    "res",
    "Varnel",
};

// What goes before the suffix; "" gives names such as ".cdl".
const std::vector<NativePath> kBaseNames = {
    "tool",        "Tool",   "TOOL",     "x",        "a.b",
    "a..b",        "v 1.2",  "",         "\xff\xfe", "\xf0\x9f\x8e\xb5",
    "caf\xc3\xa9", "Varnel", "myVarnel", "x.cdl64",
};

const std::vector<NativePath> kPluginSuffixes = {"cof", "cob",  "cdl",  "cdl64",
                                                 "pyp", "pype", "pypv", "dylib"};

// Suffixes of files that are neither plug-in files nor deactivated files.
const std::vector<NativePath> kOtherSuffixes = {
    "txt",
    "cdl64_DEACT_DEACT",
    "bak",
    "pyp_DEAC",
    "cdl6",
    "dylibx",
    "\xff",
    "c\xc3\xb6"
    "f",
    "_DEACT",
    "cof_DEACTX",
    "",
    "cdl64 ",
    "DEACT",
};

// Names without any '.': no suffix at all.
const std::vector<NativePath> kNamesWithoutDot = {"cof", "pype", "readme", "cdl64_DEACT"};

const std::vector<NativePath> kMarks = {"_DEACT", "_DEACT", "_DEACT", "_DEACT", "_deact", "_Deact"};

} // namespace

// Straight to the file: its folder exists, and a tree of a few dozen files is written for
// every seed.
void TreeMaker::writeUnique(const NativePath& path)
{
    const std::string contents =
        "seed " + std::to_string(seed_) + ", file " + std::to_string(++written_) + "\n";
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    const bool written = fd >= 0 && ::write(fd, contents.data(), contents.size()) ==
                                        static_cast<ssize_t>(contents.size());
    if (fd >= 0)
        ::close(fd);
    if (!written)
        throw std::runtime_error("cannot write " + path);
}

NativePath TreeMaker::folderName()
{
    return random_.pick(kFolderNames);
}

NativePath TreeMaker::fileName()
{
    const size_t kind = random_.below(10);
    if (kind == 0)
        return random_.pick(kNamesWithoutDot);
    const NativePath base = random_.pick(kBaseNames);
    if (kind <= 2)
        return base + "." + random_.pick(kOtherSuffixes);
    // A plug-in suffix as it is, in capitals, or in mixed case.
    NativePath suffix = random_.pick(kPluginSuffixes);
    const size_t letterCase = random_.below(5);
    for (char& c : suffix) {
        if (letterCase == 0 || (letterCase == 1 && random_.percent(50)))
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    if (kind <= 6)
        return base + "." + suffix;
    return base + "." + suffix + random_.pick(kMarks);
}

void TreeMaker::addFiles(const NativePath& folder, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        const NativePath name = fileName();
        const NativePath path = joinPath(folder, name);
        if (TestTree::exists(path))
            continue;
        writeUnique(path);
        // The name a commit would give it is taken already.
        if (random_.percent(20)) {
            NativePath twin;
            if (name.size() > 6 && (name.compare(name.size() - 6, 6, "_DEACT") == 0 ||
                                    name.compare(name.size() - 6, 6, "_deact") == 0 ||
                                    name.compare(name.size() - 6, 6, "_Deact") == 0))
                twin = name.substr(0, name.size() - 6);
            else
                twin = name + random_.pick(kMarks);
            if (!TestTree::exists(joinPath(folder, twin)))
                writeUnique(joinPath(folder, twin));
        }
    }
}

void TreeMaker::grow(const NativePath& folder, int depth, bool looseFiles)
{
    if (::mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST)
        throw std::runtime_error("cannot make " + folder);
    if (looseFiles || random_.percent(30))
        addFiles(folder, random_.percent(20) ? 0 : random_.below(6));
    const size_t subFolders = depth > 0 ? random_.below(static_cast<size_t>(depth) + 2) : 0;
    for (size_t i = 0; i < subFolders; ++i) {
        const NativePath path = joinPath(folder, folderName());
        if (TestTree::exists(path))
            continue;
        grow(path, depth - 1 - static_cast<int>(random_.below(2)));
    }
}

} // namespace r13::test
