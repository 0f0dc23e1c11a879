// Files and paths: the start-up folders, listing a folder, renaming, opening a document and
// the suffix rules, all on the file system's bytes.

#include "core/host/TableEntries.h"

#include "core/files/FileOps.h"
#include "core/host/TableArguments.h"
#include "core/host/TableHandles.h"

#include <new>

namespace r13::entry {

void startupPath(R13PathSink out)
{
    give(out, host().options().startupFolder);
}

void startupWritePath(R13PathSink out)
{
    give(out, host().options().userFolder);
}

R13Lister* listerNew()
{
    // Null when memory runs out, without a throw; the other lister entries accept a null lister.
    return new (std::nothrow) R13Lister;
}

void listerFree(R13Lister* lister)
{
    delete lister;
}

r13_bool listerInit(R13Lister* lister, const char* dir, int32_t length, int32_t)
{
    if (!lister)
        return 0;
    // The same lister can be started again: a null or empty folder clears the one kept from an
    // earlier call, so init() does not see the old name.
    if (dir && length > 0)
        lister->folder.assign(dir, static_cast<size_t>(length));
    else
        lister->folder.clear();
    if (!lister->lister.init(lister->folder))
        return 0;
    // Only a folder whose listing could begin is noted with the busy clock.
    host().busy().noteListed(lister->folder);
    return 1;
}

r13_bool listerNext(R13Lister* lister)
{
    // A null lister answers 0, the same as no further entry, so a module's loop over it ends at
    // once.
    return lister && lister->lister.next();
}

r13_bool listerIsDir(R13Lister* lister)
{
    return lister && lister->lister.isDir();
}

void listerName(R13Lister* lister, R13PathSink out)
{
    if (!lister || !out.assign)
        return;
    // The name goes out as a view, with a pointer and a length. The receiver must go by the
    // length: a string_view promises no closing zero.
    const std::string_view name = lister->lister.nameView();
    out.assign(out.context, name.data(), static_cast<int32_t>(name.size()));
}

r13_bool fileRename(const char* from, int32_t fromLength, const char* to, int32_t toLength)
{
    const NativePath source = path(from, fromLength), target = path(to, toLength);
    // An empty name on either side is refused here and never reaches ModuleCalls::rename().
    if (source.empty() || target.empty())
        return false;
    return host().calls().rename(source, target);
}

r13_bool executeFile(const char* bytes, int32_t length)
{
    const NativePath file = path(bytes, length);
    // An empty path answers 0 without asking MessageBoxes to open anything.
    return !file.empty() && host().boxes().openFile(file);
}

r13_bool pathCheckSuffix(const char* bytes, int32_t length, const uint16_t* suffix,
                         int32_t suffixLength)
{
    return checkSuffix(view(bytes, length), textView(suffix, suffixLength));
}

void pathClearSuffix(const char* bytes, int32_t length, R13PathSink out)
{
    give(out, clearSuffix(path(bytes, length)));
}

void pathSetSuffix(const char* bytes, int32_t length, const uint16_t* suffix, int32_t suffixLength,
                   R13PathSink out)
{
    // The new path is built from a copy and given to the sink; the module's own bytes are const
    // and stay as they were.
    give(out, setSuffix(path(bytes, length), text(suffix, suffixLength)));
}

// Lists convert every name they show: PathTextView hands the text over without a QString.
void pathToTextEntry(const char* bytes, int32_t length, R13TextSink out)
{
    give(out, PathTextView(view(bytes, length)).text());
}

void textToPathEntry(const uint16_t* units, int32_t length, R13PathSink out)
{
    give(out, textToPath(text(units, length)));
}

} // namespace r13::entry
