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
    // Handed over with the call, refused or not. The icon is named by its file: the host
    // decodes it when it first shows it.
    return RegisterCommandPlugin(ID_HELLO_COMMAND, GeLoadString(HELLO_NAME_STRING), PLUGINFLAGS_0,
                                 String("hello.tif"), GeLoadString(HELLO_HELP_STRING),
                                 SDK_NEW HelloCommand);
}
