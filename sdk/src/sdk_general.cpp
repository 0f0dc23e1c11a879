/*
 * Free functions that pass console output, paths, file operations, message boxes and events to the
 * host. Each host call first looks up its table entry; without one, actions do nothing or answer
 * FALSE, paths come back empty and a question counts as answered no.
 */
#include "sdk_general.h"

#include "sdk_internal.h"
#include "sdk_resource.h"

using sdk_detail::HostFn;
using sdk_detail::UnitsOf;

namespace {

// Takes the table entry as a member pointer, so both start-up paths share one sink and one
// fallback.
Filename HostPath(void (*R13HostTable::*entry)(R13PathSink))
{
    auto get = HostFn(entry);
    if (!get)
        return Filename();
    sdk_detail::PathResult result;
    get(result.Sink());
    // If the host passes nothing to the sink, the bytes are still empty and so is the path.
    return Filename::FromNative(result.bytes);
}

} // namespace

void GePrint(const String& text)
{
    if (auto print = HostFn(&R13HostTable::console_print))
        print(UnitsOf(text), text.GetLength());
}

Filename GeGetStartupPath()
{
    return HostPath(&R13HostTable::startup_path);
}

Filename GeGetStartupWritePath()
{
    return HostPath(&R13HostTable::startup_write_path);
}

Filename GeGetPluginPath()
{
    // Derived from the module file's own path, not asked of the host: "/a/b/plug.so" gives "/a/b",
    // without a trailing separator.
    return Filename::FromNative(sdk_detail::ModulePath()).GetDirectory();
}

Bool GeFRename(const Filename& from, const Filename& to)
{
    auto rename = HostFn(&R13HostTable::file_rename);
    if (!rename)
        return FALSE;
    // References to the bytes the two names hold, which stay valid through the call.
    const std::string& a = from.GetNative();
    const std::string& b = to.GetNative();
    return rename(a.data(), sdk_detail::Length(a), b.data(), sdk_detail::Length(b)) ? TRUE : FALSE;
}

Bool GeExecuteFile(const Filename& file)
{
    auto execute = HostFn(&R13HostTable::execute_file);
    if (!execute)
        return FALSE;
    const std::string& path = file.GetNative();
    return execute(path.data(), sdk_detail::Length(path)) ? TRUE : FALSE;
}

LONG GeOutString(const String& text, LONG buttons, LONG icon)
{
    auto show = HostFn(&R13HostTable::out_string);
    // A question that could not be shown must not pass for consent, so QuestionDialog gives FALSE
    // here.
    if (!show)
        return R13_ANSWER_NO;
    return show(UnitsOf(text), text.GetLength(), buttons, icon);
}

Bool QuestionDialog(const String& text)
{
    // Every answer other than yes, whatever it is, becomes FALSE.
    return GeOutString(text, R13_BUTTONS_YES_NO, R13_ICON_QUESTION) == R13_ANSWER_YES ? TRUE
                                                                                      : FALSE;
}

Bool QuestionDialog(LONG id)
{
    return QuestionDialog(GeLoadString(id));
}

void MessageDialog(const String& text)
{
    // There is only one button, so the answer is dropped.
    GeOutString(text, R13_BUTTONS_OK, R13_ICON_EXCLAMATION);
}

void MessageDialog(LONG id)
{
    MessageDialog(GeLoadString(id));
}

Bool RestartApplication(const UWORD* param, LONG paramlen, const UWORD** path)
{
    auto restart = HostFn(&R13HostTable::restart_application);
    if (!restart)
        return FALSE;
    return restart(param, paramlen, path) ? TRUE : FALSE;
}

void EventAdd(EVENT flags)
{
    if (auto add = HostFn(&R13HostTable::event_add))
        add(static_cast<int32_t>(flags));
}
