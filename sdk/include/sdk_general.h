/*
 * sdk_general.h - console, folders, files, message boxes, restart and events.
 */
#ifndef SDK_GENERAL_H
#define SDK_GENERAL_H

#include "sdk_filename.h"
#include "sdk_string.h"
#include "sdk_types.h"

/* Prints `text` as one line on the host's console; nothing without a host. */
void GePrint(const String& text);

/* The application's start-up folder; empty without a host. */
Filename GeGetStartupPath();
/* The host's writable start-up folder (the user's); empty without a host. */
Filename GeGetStartupWritePath();
/* The folder that holds this module file; empty after the module has ended. */
Filename GeGetPluginPath();

/* Renames a file atomically; never replaces an existing `to`. FALSE when refused (`to`
 * exists, `from` does not, the file system says no) or without a host. */
Bool GeFRename(const Filename& from, const Filename& to);
/* Opens a document with the system's associated application, without a shell; TRUE
 * when handed on. */
Bool GeExecuteFile(const Filename& file);

/* The button sets of a message box. */
enum MSGBOXBUTTONS { MSGBOXBUTTONS_OK = R13_BUTTONS_OK, MSGBOXBUTTONS_YES_NO = R13_BUTTONS_YES_NO };
/* The icons of a message box. */
enum MSGBOXICON {
    MSGBOXICON_QUESTION = R13_ICON_QUESTION,
    MSGBOXICON_EXCLAMATION = R13_ICON_EXCLAMATION
};
/* The button a message box was answered with. */
enum MSGBOXANSWER {
    MSGBOXANSWER_OK = R13_ANSWER_OK,
    MSGBOXANSWER_YES = R13_ANSWER_YES,
    MSGBOXANSWER_NO = R13_ANSWER_NO
};

/* A modal box with `text`, buttons MSGBOXBUTTONS_* and icon MSGBOXICON_*; answers
 * MSGBOXANSWER_* (MSGBOXANSWER_NO when dismissed or without a host). */
LONG GeOutString(const String& text, LONG buttons, LONG icon);
/* A Yes/No question with a question icon (MSGBOXBUTTONS_YES_NO, MSGBOXICON_QUESTION);
 * TRUE only when answered Yes. */
Bool QuestionDialog(const String& text);
/* The same with the text of string `id` of `resource`. */
Bool QuestionDialog(LONG id);
/* A message with an OK button and an exclamation icon (MSGBOXBUTTONS_OK,
 * MSGBOXICON_EXCLAMATION). */
void MessageDialog(const String& text);
void MessageDialog(LONG id);

/* Asks the host to restart once the current callback has returned: every module ends,
 * then the same executable starts with the same arguments. `param` and `path` may be
 * null (r13host does not read them). TRUE when scheduled. */
Bool RestartApplication(const UWORD* param = nullptr, LONG paramlen = 0,
                        const UWORD** path = nullptr);
/* Asks the host to run its update cycle soon. */
void EventAdd(EVENT flags = EVENT_0);

#endif
