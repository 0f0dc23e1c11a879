/*
 * Builds a plug-in tree on disk whose layout follows from a seed and a folder count, and saves a
 * text record of it at the tree's base. One Random stream runs through the whole build: generate
 * draws a place and a name for each plug-in folder, and writePluginFolder draws what goes into it.
 * Adding, removing or reordering a draw therefore changes what is drawn after it. Both create
 * entries through one Writer, which tallies them and keeps the text of a failure. makeVarnelTree
 * writes the record last, once the tree and the copy of Varnel are in place.
 */
#include "BenchTree.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace r13::bench {

namespace {

// SplitMix64: the same numbers for the same seed with every compiler and library, which
// the standard distributions do not promise.
class Random {
public:
    explicit Random(uint64_t seed) : state_(seed) {}
    uint64_t next()
    {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // A number from 0 to bound - 1.
    int below(int bound) { return static_cast<int>(next() % static_cast<uint64_t>(bound)); }

private:
    uint64_t state_;
};

const char* const WORDS[] = {"Ocean",    "Bevel",  "Light",  "Rig",   "Cloth",  "Hair",   "Scatter",
                             "Fracture", "Spline", "Render", "Bake",  "Motion", "Camera", "Terrain",
                             "Fluid",    "Smoke",  "Text",   "Array", "Noise",  "Morph",  "Shader",
                             "Export",   "Import", "Sky",    "Rope",  "Crowd",  "Voxel",  "Decal"};
const int WORD_COUNT = sizeof(WORDS) / sizeof(WORDS[0]);

// Plug-in kinds with how often studios have them, in percent.
struct Kind {
    const char* suffix;
    int weight;
};
// The weights add up to 100, the range that pickKind draws from.
const Kind KINDS[] = {{"cdl64", 50}, {"pyp", 15}, {"cof", 8}, {"dylib", 10},
                      {"cdl", 7},    {"pypv", 5}, {"cob", 3}, {"pype", 2}};

// Files beside the modules that no scan counts.
const char* const OTHER_FILES[] = {"readme.txt",   "license.txt",   "changelog.md",
                                   "icon.tif",     "presets.json",  "settings.ini",
                                   "help.html",    "thumbnail.png", "install.log",
                                   "shaders.glsl", "Read Me.pdf",   "notes.cdl64.txt"};
const int OTHER_COUNT = sizeof(OTHER_FILES) / sizeof(OTHER_FILES[0]);

// Less the modules, this must not exceed OTHER_COUNT: 8 less 2 leaves 6 picks out of 12. With
// more, the shuffle would end up drawing from an empty range, a division by zero in below.
const int FILES_PER_FOLDER = 8; // loose files, modules included; res holds two more
const int DEACTIVATED_PERCENT = 15;
const int SECOND_MODULE_PERCENT = 100; // every folder holds two, as many suites ship
const int USER_ROOT_PERCENT = 20;
const int NESTED_PERCENT = 5;  // inside the previous plug-in folder of its root
const int VENDOR_PERCENT = 40; // inside a vendor folder of 2 to 8 plug-in folders

// Takes each weight off the roll until the rest falls inside one. A roll of 70 becomes 20 after
// cdl64, then 5 after pyp, which is under cof's 8.
const char* pickKind(Random& random)
{
    int roll = random.below(100);
    for (const Kind& kind : KINDS) {
        if (roll < kind.weight)
            return kind.suffix;
        roll -= kind.weight;
    }
    return KINDS[0].suffix;
}

std::string numbered(const char* prefix, int number, const char* word)
{
    char text[64];
    std::snprintf(text, sizeof text, "%s %05d %s", prefix, number, word);
    return text;
}

// Makes folders and empty files (no data blocks: a million of them fit anywhere), and
// counts them.
class Writer {
public:
    explicit Writer(TreeCounts& counts) : counts_(counts) {}

    bool folder(const std::string& path)
    {
        ++counts_.folders;
        return ::mkdir(path.c_str(), 0755) == 0 || fail("mkdir", path);
    }
    bool file(const std::string& path)
    {
        ++counts_.files;
        // O_EXCL turns a file that is already there into a failure, as mkdir does for a folder, so
        // an old tree is not mixed with a new one.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0)
            return fail("create", path);
        ::close(fd);
        return true;
    }
    const std::string& error() const { return error_; }

private:
    bool fail(const char* what, const std::string& path)
    {
        error_ = std::string(what) + " " + path + ": " + std::strerror(errno);
        return false;
    }

    TreeCounts& counts_;
    std::string error_;
};

// Fills one folder with 8 loose files and a res folder of two more, so a success adds 10 files and
// 2 folders to the counts.
bool writePluginFolder(Writer& writer, const std::string& path, int number, Random& random,
                       TreeCounts& counts)
{
    if (!writer.folder(path))
        return false;
    // Drawn once for the folder: its modules share the mark, so it counts as active or inactive
    // but never both.
    const bool deactivated = random.below(100) < DEACTIVATED_PERCENT;
    const char* mark = deactivated ? "_DEACT" : "";
    const std::string base = std::string(WORDS[random.below(WORD_COUNT)]) + std::to_string(number);

    std::vector<std::string> names{base + "." + pickKind(random) + mark};
    if (random.below(100) < SECOND_MODULE_PERCENT)
        names.push_back(base + "_tools." + pickKind(random) + mark);
    const int modules = static_cast<int>(names.size());
    (deactivated ? counts.deactivatedFiles : counts.pluginFiles) += modules;
    ++counts.pluginFolders;
    ++(deactivated ? counts.inactiveFolders : counts.activeFolders);

    // A partial shuffle picks the other files, each once.
    int order[OTHER_COUNT];
    for (int i = 0; i < OTHER_COUNT; ++i)
        order[i] = i;
    for (int i = 0; i < FILES_PER_FOLDER - modules; ++i) {
        // j comes from the part not yet used, i to the end, and the swap moves the choice into
        // slot i, out of reach of later draws.
        const int j = i + random.below(OTHER_COUNT - i);
        std::swap(order[i], order[j]);
        names.push_back(OTHER_FILES[order[i]]);
    }
    for (const std::string& name : names) {
        if (!writer.file(path + "/" + name))
            return false;
    }
    const std::string res = path + "/res";
    return writer.folder(res) && writer.file(res + "/c4d_symbols.h") &&
           writer.file(res + "/strings.str");
}

struct Root {
    std::string path;
    std::string vendor; // the vendor folder being filled
    int vendorPlacesLeft = 0;
    std::string lastPlugin; // the last plug-in folder placed directly, for nesting
    int vendors = 0;
};

bool generate(const std::string& base, int pluginFolders, uint64_t seed, TreeCounts& counts,
              std::string* error)
{
    counts = TreeCounts{};
    Writer writer(counts);
    Random random(seed);
    Root roots[2];
    roots[0].path = base + "/startup/plugins";
    roots[1].path = base + "/user/plugins";
    bool ok = writer.folder(base + "/startup") && writer.folder(roots[0].path) &&
              writer.folder(base + "/user") && writer.folder(roots[1].path);
    for (int i = 0; ok && i < pluginFolders; ++i) {
        Root& root = roots[random.below(100) < USER_ROOT_PERCENT ? 1 : 0];
        const int placement = random.below(100);
        const std::string name = numbered("Plugin", i, WORDS[random.below(WORD_COUNT)]);
        std::string parent = root.path;
        bool nested = false;
        // Placements 0 to 4 nest, 5 to 44 go to a vendor folder and 45 to 99 stay loose in the
        // root. While the root has no plug-in folder yet, 0 to 4 fall through to the vendor
        // branch.
        if (placement < NESTED_PERCENT && !root.lastPlugin.empty()) {
            parent = root.lastPlugin;
            nested = true;
        } else if (placement < NESTED_PERCENT + VENDOR_PERCENT) {
            if (root.vendorPlacesLeft == 0) {
                root.vendor = root.path + "/" +
                              numbered("Vendor", root.vendors++, WORDS[random.below(WORD_COUNT)]);
                // below(7) gives 0 to 6, hence 2 to 8 places. The folder placed now takes the
                // first, and a new vendor folder is made only when none is left.
                root.vendorPlacesLeft = 2 + random.below(7);
                ok = writer.folder(root.vendor) && writer.file(root.vendor + "/readme.txt");
            }
            parent = root.vendor;
            --root.vendorPlacesLeft;
        }
        const std::string path = parent + "/" + name;
        ok = ok && writePluginFolder(writer, path, i, random, counts);
        // A nested folder never becomes the parent of another, so nesting stays one level deep. A
        // folder inside a vendor folder does become the last one.
        if (!nested)
            root.lastPlugin = path;
    }
    if (!ok && error)
        *error = writer.error();
    return ok;
}

} // namespace

std::vector<std::string> moduleSuffixes()
{
    std::vector<std::string> suffixes;
    for (const Kind& kind : KINDS)
        suffixes.push_back(kind.suffix);
    return suffixes;
}

bool makeBenchTree(const std::string& base, int pluginFolders, uint64_t seed, TreeCounts* counts,
                   std::string* error)
{
    TreeCounts made;
    ::mkdir(base.c_str(), 0755); // may exist, empty
    // The result of mkdir is not looked at: if the base could not be made, the first folder in
    // generate fails and supplies the error.
    const bool ok = generate(base, pluginFolders, seed, made, error);
    if (counts)
        *counts = made;
    return ok;
}

bool writeTreeRecord(const std::string& base, const TreeRecord& record, std::string* error)
{
    const std::string file = base + "/tree.txt";
    std::FILE* out = std::fopen(file.c_str(), "w");
    if (!out) {
        if (error)
            *error = "cannot write " + file + ": " + std::strerror(errno);
        return false;
    }
    const TreeCounts& c = record.counts;
    // Names and order have to match the format in readTreeRecord, whose reading stops at the first
    // word that differs.
    std::fprintf(
        out,
        "generator %d\nseed %llu\nrequested %d\nplugin_folders %d\nactive_folders %d\n"
        "inactive_folders %d\nplugin_files %d\ndeactivated_files %d\nfiles %d\nfolders %d\n",
        record.generatorVersion, static_cast<unsigned long long>(record.seed),
        record.requestedFolders, c.pluginFolders, c.activeFolders, c.inactiveFolders, c.pluginFiles,
        c.deactivatedFiles, c.files, c.folders);
    // Output is buffered, so a full disk may only show when fclose flushes it.
    if (std::fclose(out) != 0) {
        if (error)
            *error = "cannot write " + file;
        return false;
    }
    return true;
}

bool makeVarnelTree(const std::string& base, int pluginFolders, uint64_t seed, TreeRecord* record,
                    std::string* error)
{
    TreeRecord made;
    made.seed = seed;
    made.requestedFolders = pluginFolders;
    // The first failure ends the chain, so no record is written for an unfinished tree. The counts
    // cover the generated tree alone, not the copied Varnel.
    if (!makeBenchTree(base, pluginFolders, seed, &made.counts, error) ||
        !installStagedVarnel(base, error))
        return false;
    if (record)
        *record = made;
    return writeTreeRecord(base, made, error);
}

bool installStagedVarnel(const std::string& base, std::string* error)
{
    const std::string folder = base + "/startup/plugins/Varnel";
    std::error_code failure;
    // The old copy goes first, because the copy below has no overwrite option and would fail on
    // files already there. An absent folder is not an error here.
    std::filesystem::remove_all(folder, failure);
    if (!failure)
        std::filesystem::copy(R13_STAGED_VARNEL, folder, std::filesystem::copy_options::recursive,
                              failure);
    if (failure && error)
        *error = std::string("copying Varnel from ") + R13_STAGED_VARNEL + ": " + failure.message();
    return !failure;
}

bool readTreeRecord(const std::string& base, TreeRecord* record)
{
    std::FILE* in = std::fopen((base + "/tree.txt").c_str(), "r");
    if (!in)
        return false;
    unsigned long long seed = 0;
    TreeRecord read;
    TreeCounts& c = read.counts;
    const int fields = std::fscanf(
        in,
        "generator %d seed %llu requested %d plugin_folders %d active_folders %d "
        "inactive_folders %d plugin_files %d deactivated_files %d files %d folders %d",
        &read.generatorVersion, &seed, &read.requestedFolders, &c.pluginFolders, &c.activeFolders,
        &c.inactiveFolders, &c.pluginFiles, &c.deactivatedFiles, &c.files, &c.folders);
    std::fclose(in);
    // All ten values or nothing: a cut-off record leaves the caller's record as it was. The
    // generator version is passed on, not compared here.
    if (fields != 10)
        return false;
    read.seed = seed;
    *record = read;
    return true;
}

} // namespace r13::bench
