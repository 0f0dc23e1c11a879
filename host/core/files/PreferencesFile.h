#pragma once
// The host's own settings file (prefs/r13host.ini under the writable start-up folder), kept as
// carefully as the plug-ins' files:
//
// - It is read only when it is a regular file of at most kMaxSize bytes, opened without
//   following a link and without waiting (a named pipe there would block a plain open for
//   ever). Anything else there (a link, a pipe, a device, a folder, a huge file, a read that
//   fails) is left alone for the whole run, neither read nor written, and the host says in one
//   console line that it starts without what the file would hold, and why.
// - A save writes the whole file anew into a temporary file beside it, flushed to the disk,
//   and renames it over the old one only when every byte was written: a full disk leaves the
//   old file as it was, and the console says so once. A save holds a lock on its temporary
//   file; one that a kill left (no lock held) is removed at the next start or save.
//
// The format is the INI form Qt's QSettings writes: "[group]" lines, then "key=value" lines,
// values kept as their text.

#include "core/common/NativePath.h"

#include <QString>

#include <functional>
#include <initializer_list>
#include <optional>
#include <vector>

namespace r13 {

class PreferencesFile {
public:
    using Note = std::function<void(const QString& line)>;
    static constexpr qint64 kMaxSize = 1024 * 1024;

    // No file: nothing is read or kept.
    PreferencesFile() = default;
    // Reads the file at once; note receives the console's lines.
    PreferencesFile(NativePath path, QString purpose, Note note);

    const NativePath& path() const { return path_; }

    std::optional<QString> value(const QString& group, const QString& key) const;
    // One value to set.
    struct Setting {
        QString group;
        QString key;
        QString value;
    };
    // Sets the values and saves the file once: what is on the disk now, read again under the
    // same rules (another host may have saved meanwhile), with these values set. False when
    // the file was left as it was, none of them saved.
    bool setValues(std::initializer_list<Setting> settings);

private:
    struct Entry {
        QString group;
        QString key;
        QString value;
    };
    // The entries on the disk; an error text when the file is no file to read.
    std::optional<std::vector<Entry>> read(QString* why) const;
    bool write(const std::vector<Entry>& entries, QString* why) const;
    static void set(std::vector<Entry>& entries, const QString& group, const QString& key,
                    const QString& value);
    // Removes the temporary files beside the file that no save holds any more (a kill cut
    // their save short): only the names a save makes, only regular files.
    void removeLeftTemporaries() const;

    NativePath path_;
    QString purpose_; // what the file keeps, as the console names it
    Note note_;
    std::vector<Entry> entries_;
    bool refused_ = false;     // not a file to read or write, for the whole run
    bool toldFailure_ = false; // a failed save was said once
};

} // namespace r13
