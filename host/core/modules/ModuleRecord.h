#pragma once
// What the host knows of one module file it met under a plug-in root.

#include "core/common/NativePath.h"
#include "core/resources/SymbolTable.h"

#include <r13_abi.h>

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>

namespace r13 {

// The record of a module the host tried to load.
struct ModuleRecord {
    // Each way a module file can end up; the load report names every one.
    enum class Outcome : uint8_t {
        Loaded,      // started and running
        NotNative,   // not a shared object this platform can load
        NoMain,      // loads, but exports no c4d_main
        Refused,     // c4d_main refused this host at R13_REQUEST_INIT
        StartFailed, // R13_REQUEST_START did not answer 1
        NotLoadable, // a plug-in kind of another platform or language
        Skipped,     // left out by --load-only
        Duplicate    // the same file reached a second time
    };

    NativePath path; // as found under its root, byte for byte
    // The path as one line of text (Console oneLine): a file name may hold a line break,
    // and the load report, the console and the crash report show it on one line. Made when
    // asked, not kept: a large tree has tens of thousands of records, most of them never
    // shown again after the load report.
    QString displayPath() const;
    QByteArray crashName; // displayPath as UTF-8, ready for the crash report; set when it loads
    Outcome outcome = Outcome::NotNative;
    QString detail;
    double milliseconds = 0;

    void* library = nullptr;
    // A module whose path is longer than PATH_MAX, which dlopen refuses, is loaded
    // through /proc/self/fd/<fd>. The descriptor stays open while the library is loaded,
    // so that no other module is opened under the same name meanwhile (the dynamic loader
    // would take it for the one it already has). -1 otherwise.
    int libraryFile = -1;
    R13MainFn main = nullptr;
    bool initialised = false; // R13_REQUEST_INIT was accepted, so it is owed an R13_REQUEST_END

    // The symbols of the first resource set the module loaded, for scripts.
    std::shared_ptr<const SymbolTable> symbols;

    static const char* outcomeWord(Outcome outcome);
};

} // namespace r13
