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
    HelloCommand* command = SDK_NEW HelloCommand;
    if (!RegisterCommandPlugin(ID_HELLO_COMMAND, GeLoadString(HELLO_NAME_STRING), 0, icon,
                               GeLoadString(HELLO_HELP_STRING), command))
    {
        // A refused command stays the caller's; the host owns only registered ones.
        delete command;
        return FALSE;
    }
    return TRUE;
}
