/*
 * Registers a command that prints one console line when run, with HelloLine putting this copy's
 * name in front so the two modules can be told apart.
 */
#include "hello.h"

String HelloLine(const String& text)
{
    return String(HELLO_CONSOLE_NAME) + ": " + text;
}

Bool HelloCommand::Execute(BaseDocument*)
{
    GePrint(HelloLine("command invoked."));
    return TRUE;
}

Bool RegisterHello()
{
    AutoBitmap icon("hello.tif");
    // Handed over with the call, refused or not.
    return RegisterCommandPlugin(ID_HELLO_COMMAND, GeLoadString(HELLO_NAME_STRING), 0, icon,
                                 GeLoadString(HELLO_HELP_STRING), SDK_NEW HelloCommand);
}
