/*
 * hello.h - the Hello command.
 *
 * The sources build two modules: Hello and, with HELLO_SECOND_COPY defined, Hello2,
 * which differs only in its command ID, its texts and its console lines.
 */
#ifndef HELLO_H
#define HELLO_H

#include "r13sdk.h"

#include "c4d_symbols.h"

#ifdef HELLO_SECOND_COPY
const LONG ID_HELLO_COMMAND = 1057002;
const char* const HELLO_CONSOLE_NAME = "Hello2";
const LONG HELLO_NAME_STRING = IDS_HELLO2_NAME;
const LONG HELLO_HELP_STRING = IDS_HELLO2_HELP;
#else
const LONG ID_HELLO_COMMAND = 1057001;
const char* const HELLO_CONSOLE_NAME = "Hello";
const LONG HELLO_NAME_STRING = IDS_HELLO_NAME;
const LONG HELLO_HELP_STRING = IDS_HELLO_HELP;
#endif

/* A console line of this copy: its name, ": " and `text`. */
String HelloLine(const String& text);

class HelloCommand : public CommandData {
public:
    Bool Execute(BaseDocument* doc) override;
};

/* Registers the command with its name, help text and icon "hello.tif". */
Bool RegisterHello();

#endif
