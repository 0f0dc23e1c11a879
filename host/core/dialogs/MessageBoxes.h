#pragma once
// The boxes the host shows its modules' users, and the documents it hands to the
// desktop's opener. While a script runs, the script answers the questions: each takes
// the next answer the script queued, and a question with none queued fails the script.

#include "core/common/NativePath.h"

#include <QString>

#include <cstdint>
#include <deque>

namespace r13 {

class BusyClock;
class HostObserver;

// Where the boxes are shown and the documents opened: the front-end (FrontEnd derives from
// it).
class BoxDisplay {
public:
    virtual ~BoxDisplay() = default;

    // A modal box nobody scripted an answer for; returns an R13_ANSWER_* code.
    virtual int32_t showBox(const QString& text, int32_t buttons, int32_t icon) = 0;

    // Hands a document to the desktop's opener; false when that failed.
    virtual bool openFile(const NativePath& path) = 0;
};

class MessageBoxes {
public:
    MessageBoxes(BoxDisplay& display, BusyClock& busy) : display_(display), busy_(busy) {}

    // Shows a box (R13_BUTTONS_*, R13_ICON_*) and returns its R13_ANSWER_* code.
    int32_t showBox(const QString& text, int32_t buttons, int32_t icon);
    // Hands a document to the desktop's opener; false when that failed.
    bool openFile(const NativePath& path);

    // Answers that a script queued for the next questions (true = Yes).
    std::deque<bool>& scriptedAnswers() { return scriptedAnswers_; }
    // While a script runs, a question without a queued answer is a script failure.
    void setScriptActive(bool active) { scriptActive_ = active; }
    // The failure a box left for the running script; empty when none.
    QString takeScriptFault();
    // The text of the last box shown, which a script's "expect message" compares.
    const QString& lastText() const { return lastText_; }

    // Null for none; the observer must outlive its installation.
    void setObserver(HostObserver* observer) { observer_ = observer; }

private:
    // Keeps the first failure only: it is the cause, what follows its consequence.
    void setScriptFault(const QString& fault);
    int32_t askUser(const QString& text, int32_t buttons, int32_t icon);

    BoxDisplay& display_;
    BusyClock& busy_;
    HostObserver* observer_ = nullptr;
    std::deque<bool> scriptedAnswers_;
    bool scriptActive_ = false;
    QString scriptFault_;
    QString lastText_;
};

} // namespace r13
