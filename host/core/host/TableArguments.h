#pragma once
// What every entry of the table does with what a module passes: reaching the running host,
// reading its texts, bytes and structs, handing text and paths back through its sinks, and
// finding the dialog or list view a handle names. An entry checks its arguments here and
// leaves the work to the owner of what it changes.

#include "core/dialogs/DialogModel.h"
#include "core/dialogs/ListViewModel.h"
#include "core/host/Host.h"

#include <r13_abi.h>

#include <QString>
#include <QStringView>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string_view>

namespace r13::entry {

inline Host& host()
{
    return *Host::current();
}

inline QString text(const uint16_t* units, int32_t length)
{
    if (!units || length <= 0)
        return QString();
    return QString(reinterpret_cast<const QChar*>(units), length);
}

// The bytes and units a module passes, looked at in place for the calls that only read them.
inline std::string_view view(const char* bytes, int32_t length)
{
    return bytes && length > 0 ? std::string_view(bytes, static_cast<size_t>(length))
                               : std::string_view();
}

inline QStringView textView(const uint16_t* units, int32_t length)
{
    return units && length > 0 ? QStringView(reinterpret_cast<const char16_t*>(units), length)
                               : QStringView();
}

inline NativePath path(const char* bytes, int32_t length)
{
    if (!bytes || length <= 0)
        return NativePath();
    return NativePath(bytes, static_cast<size_t>(length));
}

inline void give(R13TextSink out, const QString& value)
{
    if (out.assign)
        out.assign(out.context, reinterpret_cast<const uint16_t*>(value.utf16()),
                   static_cast<int32_t>(value.size()));
}

inline void give(R13TextSink out, QStringView value)
{
    if (out.assign)
        out.assign(out.context, reinterpret_cast<const uint16_t*>(value.data()),
                   static_cast<int32_t>(value.size()));
}

inline void give(R13PathSink out, const NativePath& value)
{
    if (out.assign)
        out.assign(out.context, value.data(), static_cast<int32_t>(value.size()));
}

inline DialogModel* dialogOf(R13Dialog* handle)
{
    Host* h = Host::current();
    return h && handle && h->dialogs().contains(handle) ? reinterpret_cast<DialogModel*>(handle)
                                                        : nullptr;
}

inline ListViewModel* listViewOf(R13Dialog* handle, int32_t gadget)
{
    DialogModel* dialog = dialogOf(handle);
    ListViewModel* view = dialog ? dialog->listView(gadget) : nullptr;
    return view && view->attached ? view : nullptr;
}

// A struct that a module hands over (callbacks, a registration), as this host reads it:
// the fields its size covers, those beyond it absent (zero, so null), or nothing at all for
// a null pointer or a size below the struct's first version. A module built against a
// newer header may pass a larger size; the fields this host does not know are not read.
template <class Struct>
std::optional<Struct> readSized(const Struct* given, size_t firstSize)
{
    if (!given || given->size < firstSize)
        return std::nullopt;
    Struct copy{};
    std::memcpy(&copy, given, std::min<size_t>(given->size, sizeof(Struct)));
    return copy;
}

} // namespace r13::entry
