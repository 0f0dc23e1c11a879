/*
 * Answers a module's box from the script's queue, with a fixed reply while a script runs, or by
 * asking the user through the display. The text is recorded and the observer told first, whichever
 * way the answer comes.
 */
#include "core/dialogs/MessageBoxes.h"

#include "core/console/BusyClock.h"
#include "core/console/HostObserver.h"

#include <r13_abi.h>

namespace r13 {

QString MessageBoxes::takeScriptFault()
{
    // The swap leaves the stored fault empty, which is what lets setScriptFault record the next
    // one.
    QString fault;
    fault.swap(scriptFault_);
    return fault;
}

void MessageBoxes::setScriptFault(const QString& fault)
{
    if (scriptFault_.isEmpty())
        scriptFault_ = fault;
}

int32_t MessageBoxes::showBox(const QString& text, int32_t buttons, int32_t icon)
{
    lastText_ = text;
    if (observer_)
        observer_->boxShown(text, buttons, icon);
    if (buttons == R13_BUTTONS_YES_NO) {
        // The queue is looked at before scriptActive_, so a queued answer is used up even when no
        // script is marked active.
        if (!scriptedAnswers_.empty()) {
            const bool yes = scriptedAnswers_.front();
            scriptedAnswers_.pop_front();
            return yes ? R13_ANSWER_YES : R13_ANSWER_NO;
        }
        if (scriptActive_) {
            // The fault only waits for takeScriptFault; the module still gets an answer, No, and
            // runs on.
            setScriptFault(
                QStringLiteral("a question was asked with no answer queued: \"%1\"").arg(text));
            return R13_ANSWER_NO;
        }
        return askUser(text, buttons, icon);
    }
    if (scriptActive_)
        return R13_ANSWER_OK; // scripts read the text with "expect message"
    return askUser(text, buttons, icon);
}

// The user reads and answers with the ordinary cursor, however long the module's call
// has run.
int32_t MessageBoxes::askUser(const QString& text, int32_t buttons, int32_t icon)
{
    BusyClock::UserAnswering answering(busy_);
    return display_.showBox(text, buttons, icon);
}

bool MessageBoxes::openFile(const NativePath& path)
{
    if (observer_)
        observer_->fileOpened(path);
    return display_.openFile(path);
}

} // namespace r13
