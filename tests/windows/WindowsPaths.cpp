/*
 * Turns UTF-8 paths into the form Windows calls take, and lists and compares folders with them. A
 * path is first classified by rootLength, which decides whether it can be normalised and prefixed
 * at all. For a drive or UNC path, normalPath drops the dot elements, plainPath unifies the
 * separators, and systemPath converts the result through toUtf16 and adds the prefix. readFolder
 * and closesLinkCycle give the system paths made by systemPath, and names found come back through
 * toUtf8. The functions share no state and report failure by their return values.
 */
#include "WindowsPaths.h"

#include <windows.h>

#include <algorithm>
#include <utility>

namespace r13::test {

namespace {

// The lead byte's high bits tell how many bytes follow. A surrogate takes the three-byte branch
// like any other value, which toUtf8 relies on for unpaired ones: 0xD800 becomes ED A0 80.
void appendCodePoint(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

void appendUnits(std::u16string& out, char32_t c)
{
    // A lone surrogate passes here unchanged, which is what lets a name with an unpaired unit come
    // back the same.
    if (c < 0x10000) {
        out.push_back(static_cast<char16_t>(c));
        return;
    }
    // The rest fits in 20 bits, ten for each unit: U+1F39B leaves 0xF39B, whose halves 0x3C and
    // 0x39B give D83C DF9B. A value above 0x10FFFF would not fit, so toUtf16 refuses it first.
    c -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 | (c >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 | (c & 0x3FF)));
}

bool isSeparator(char c)
{
    return c == '\\' || c == '/';
}

// The length of a drive path's drive ("C:", its separator follows) or of a UNC path's
// server and share ("\\server\share"); npos for any other path.
size_t rootLength(const std::string& path)
{
    const bool letter =
        !path.empty() && ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
    // The separator is required because "C:x" is relative to the drive's current folder, so it
    // counts as having no root.
    if (letter && path.size() >= 3 && path[1] == ':' && isSeparator(path[2]))
        return 2;
    // A '?' in third place marks a path that already carries the "\\?\" prefix; treating it as
    // rootless keeps systemPath from adding a second one.
    if (path.size() < 3 || !isSeparator(path[0]) || !isSeparator(path[1]) || path[2] == '?' ||
        isSeparator(path[2]))
        return std::string::npos;
    size_t at = 2;
    while (at < path.size() && !isSeparator(path[at]))
        ++at; // the server
    if (at == path.size())
        return std::string::npos;
    ++at;
    while (at < path.size() && !isSeparator(path[at]))
        ++at; // the share
    return at;
}

// normalPath with backslashes alone, no separator doubled and none at the end but a
// drive's root's: the form the system is handed, and whose prefixes name its ancestors.
std::string plainPath(const std::string& path)
{
    const std::string normal = normalPath(path);
    // The second leading separator of a UNC path is the one repeat that must stay. Without this
    // exception "//server/share" would shrink to "\server\share" and lose its root.
    const bool unc = rootLength(normal) != std::string::npos && isSeparator(normal[0]);
    std::string plain;
    plain.reserve(normal.size());
    for (size_t i = 0; i < normal.size(); ++i) {
        const bool separator = isSeparator(normal[i]);
        if (separator && !plain.empty() && plain.back() == '\\' && !(unc && i == 1))
            continue;
        plain.push_back(separator ? '\\' : normal[i]);
    }
    const size_t root = rootLength(plain);
    const size_t keep = root == 2 ? 3 : 1; // "C:\" keeps its backslash
    while (plain.size() > keep && plain.back() == '\\' &&
           (root == std::string::npos || plain.size() > root))
        plain.pop_back();
    return plain;
}

// A folder's volume and file index, through every link on its path; FALSE when it cannot
// be opened.
struct FileId {
    DWORD volume = 0;
    DWORD high = 0;
    DWORD low = 0;
    // The volume is compared too, because a file index identifies a file only within its own
    // volume.
    bool operator==(const FileId& other) const
    {
        return volume == other.volume && high == other.high && low == other.low;
    }
};

bool fileId(const std::wstring& path, FileId& id)
{
    // CreateFileW opens a folder only with FILE_FLAG_BACKUP_SEMANTICS. As
    // FILE_FLAG_OPEN_REPARSE_POINT is not given, the handle is that of a link's target, which the
    // cycle test depends on.
    const HANDLE file = CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    BY_HANDLE_FILE_INFORMATION information;
    const bool known = GetFileInformationByHandle(file, &information) != 0;
    CloseHandle(file);
    // On failure the caller's id stays untouched, so it must not be compared unless this returns
    // true.
    if (known) {
        id.volume = information.dwVolumeSerialNumber;
        id.high = information.nFileIndexHigh;
        id.low = information.nFileIndexLow;
    }
    return known;
}

} // namespace

std::wstring wide(const std::string& path)
{
    // wchar_t has 16 bits on Windows, so each unit becomes one wide character, unpaired surrogates
    // included.
    const std::u16string units = toUtf16(path);
    return std::wstring(units.begin(), units.end());
}

std::string toUtf8(const std::u16string& units)
{
    std::string out;
    out.reserve(units.size());
    for (size_t i = 0; i < units.size(); ++i) {
        const char32_t unit = units[i];
        // The bounds test comes before the next unit is read, so a high surrogate at the very end
        // counts as unpaired. D83C DF9B gives 0x10000 + (0x3C << 10) + 0x39B = 0x1F39B.
        if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
            units[i + 1] < 0xE000) {
            appendCodePoint(out, 0x10000 + ((unit - 0xD800) << 10) + (units[i + 1] - 0xDC00));
            ++i;
        } else {
            appendCodePoint(out, unit); // an unpaired surrogate too: WTF-8
        }
    }
    return out;
}

std::u16string toUtf16(const std::string& bytes)
{
    std::u16string out;
    out.reserve(bytes.size());
    size_t i = 0;
    while (i < bytes.size()) {
        const unsigned char lead = static_cast<unsigned char>(bytes[i]);
        const int extra = lead < 0x80    ? 0
                          : lead >= 0xF0 ? 3
                          : lead >= 0xE0 ? 2
                          : lead >= 0xC0 ? 1
                                         : -1;
        char32_t c = extra == 0 ? lead : lead & (0x3F >> extra);
        // The length is checked before the loop reads ahead: for an 0xE2 that is the last byte,
        // two more are needed, so it is invalid and nothing past the end is touched.
        bool valid = extra >= 0 && lead < 0xF8 && i + static_cast<size_t>(extra) < bytes.size();
        for (int k = 1; valid && k <= extra; ++k) {
            const unsigned char next =
                static_cast<unsigned char>(bytes[i + static_cast<size_t>(k)]);
            valid = (next & 0xC0) == 0x80;
            c = (c << 6) | (next & 0x3F);
        }
        // A bad sequence costs one byte, not its announced length, so valid text right after it is
        // still decoded: in "bad \xFF byte" only the 0xFF is replaced.
        if (!valid || c > 0x10FFFF) {
            out.push_back(u'\uFFFD');
            ++i;
            continue;
        }
        appendUnits(out, c);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

std::string normalPath(const std::string& path)
{
    const size_t root = rootLength(path);
    if (root == std::string::npos)
        return path;
    // Each element kept: where the separators before it start, and where its name ends.
    std::vector<std::pair<size_t, size_t>> kept;
    size_t at = root;
    bool lastKept = true;
    // Elements are kept as ranges of the input, each with the separators before it, so the kept
    // text is copied exactly. In "C:/a/b/../c", a is (2,4) and b is (4,6); ".." removes b, c is
    // (9,11), and the result is "C:/a/c". A ".." with nothing kept is simply dropped, so it cannot
    // climb above the root.
    while (at < path.size()) {
        size_t name = at;
        while (name < path.size() && isSeparator(path[name]))
            ++name;
        if (name == path.size())
            break; // the separators at the end
        size_t end = name;
        while (end < path.size() && !isSeparator(path[end]))
            ++end;
        const std::string element = path.substr(name, end - name);
        lastKept = element != "." && element != "..";
        if (lastKept)
            kept.emplace_back(at, end);
        else if (element == ".." && !kept.empty())
            kept.pop_back();
        at = end;
    }
    std::string normal = path.substr(0, root);
    for (const auto& element : kept)
        normal.append(path, element.first, element.second - element.first);
    // Separators at the end belong to the last element: "C:\a\b\" keeps its own, while
    // "C:\a\b\..\" ends as "C:\a". If the path ended in a name, at equals the size and nothing is
    // added.
    if (lastKept)
        normal.append(path, at, std::string::npos);
    if (normal.size() == 2 && root == 2)
        normal.push_back(path[2]); // the drive's root, not its current folder
    return normal;
}

std::wstring systemPath(const std::string& path)
{
    const size_t root = rootLength(path);
    if (root == std::string::npos) {
        // No prefix here, since the system accepts "\\?\" only before a full path.
        std::wstring relative = wide(path);
        std::replace(relative.begin(), relative.end(), L'/', L'\\');
        return relative;
    }
    const std::wstring plain = wide(plainPath(path));
    if (root == 2)
        return L"\\\\?\\" + plain;
    // The two leading backslashes are cut because the UNC prefix stands in for them.
    return L"\\\\?\\UNC\\" + plain.substr(2);
}

std::string joinPath(const std::string& folder, const std::string& name)
{
    // Adding a backslash to an empty folder would turn a relative name into one that starts at the
    // drive's root.
    if (folder.empty())
        return name;
    std::string joined = folder;
    // Stripping both sides first leaves exactly one backslash, so "C:\" and "/b" give "C:\b".
    while (!joined.empty() && isSeparator(joined.back()))
        joined.pop_back();
    size_t start = 0;
    while (start < name.size() && isSeparator(name[start]))
        ++start;
    joined.push_back('\\');
    joined.append(name, start, std::string::npos);
    return joined;
}

bool readFolder(const std::string& folder, std::vector<FolderEntry>& entries)
{
    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstFileW(systemPath(joinPath(folder, "*")).c_str(), &found);
    if (find == INVALID_HANDLE_VALUE)
        return false;
    // Skipping "." and ".." matters to callers that recurse: they would otherwise enter the same
    // folder again or climb to its parent.
    do {
        const std::u16string name(reinterpret_cast<const char16_t*>(found.cFileName));
        if (name != u"." && name != u"..")
            entries.push_back({toUtf8(name),
                               (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0,
                               (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0});
    } while (FindNextFileW(find, &found));
    FindClose(find);
    return true;
}

bool closesLinkCycle(const std::string& folder)
{
    // These attributes are those of the link itself, whereas fileId below follows it to the
    // target. An ordinary folder leaves here without being opened.
    const DWORD attributes = GetFileAttributesW(systemPath(folder).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT))
        return false;
    FileId target;
    if (!fileId(systemPath(folder), target))
        return false; // a broken link: listing it fails anyway
    const std::string plain = plainPath(folder);
    const size_t root = rootLength(plain);
    // The ancestors: the root (a drive's "C:\", a share's "\\server\share\") or, for a
    // relative path, the current folder; then every prefix that ends before a backslash.
    std::vector<std::string> ancestors;
    if (root == 2)
        ancestors.push_back(plain.substr(0, 3));
    else if (root != std::string::npos)
        ancestors.push_back(plain.substr(0, root) + "\\");
    else
        ancestors.push_back(".");
    // The search starts past the root, which is already in the list. As plain does not end in a
    // backslash, the folder itself is never added; it would match its own target and make every
    // link look like a cycle. "C:\a\link" yields "C:\" and "C:\a".
    const size_t first = root == std::string::npos ? 1 : root == 2 ? 3 : root + 1;
    for (size_t at = plain.find('\\', first); at != std::string::npos;
         at = plain.find('\\', at + 1))
        ancestors.push_back(plain.substr(0, at));
    for (const std::string& ancestor : ancestors) {
        FileId id;
        if (fileId(systemPath(ancestor), id) && id == target)
            return true;
    }
    return false;
}

} // namespace r13::test
