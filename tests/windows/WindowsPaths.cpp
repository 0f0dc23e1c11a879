#include "WindowsPaths.h"

#include <windows.h>

namespace r13::test {

namespace {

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
    if (c < 0x10000) {
        out.push_back(static_cast<char16_t>(c));
        return;
    }
    c -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 | (c >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 | (c & 0x3FF)));
}

bool isSeparator(char c)
{
    return c == '\\' || c == '/';
}

} // namespace

std::string toUtf8(const std::u16string& units)
{
    std::string out;
    out.reserve(units.size());
    for (size_t i = 0; i < units.size(); ++i) {
        const char32_t unit = units[i];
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
        bool valid = extra >= 0 && lead < 0xF8 && i + static_cast<size_t>(extra) < bytes.size();
        for (int k = 1; valid && k <= extra; ++k) {
            const unsigned char next =
                static_cast<unsigned char>(bytes[i + static_cast<size_t>(k)]);
            valid = (next & 0xC0) == 0x80;
            c = (c << 6) | (next & 0x3F);
        }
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

std::wstring systemPath(const std::string& path)
{
    std::u16string units = toUtf16(path);
    for (char16_t& unit : units) {
        if (unit == u'/')
            unit = u'\\';
    }
    std::wstring wide(units.begin(), units.end());
    const bool drive = wide.size() >= 3 && wide[1] == L':' && wide[2] == L'\\';
    const bool unc = wide.size() >= 2 && wide[0] == L'\\' && wide[1] == L'\\' &&
                     (wide.size() < 3 || wide[2] != L'?');
    if (drive)
        return L"\\\\?\\" + wide;
    if (unc)
        return L"\\\\?\\UNC\\" + wide.substr(2);
    return wide;
}

std::string joinPath(const std::string& folder, const std::string& name)
{
    if (folder.empty())
        return name;
    std::string joined = folder;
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
    do {
        const std::u16string name(reinterpret_cast<const char16_t*>(found.cFileName));
        if (name != u"." && name != u"..")
            entries.push_back(
                {toUtf8(name), (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0});
    } while (FindNextFileW(find, &found));
    FindClose(find);
    return true;
}

} // namespace r13::test
