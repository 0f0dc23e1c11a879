#include "core/HostOptions.h"

#include "core/ResourceSet.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace r13 {

NativePath HostOptions::startupPluginRoot() const
{
    return joinPath(startupFolder, "plugins");
}

NativePath HostOptions::userPluginRoot() const
{
    return joinPath(userFolder, "plugins");
}

QString HostOptions::usage()
{
    return QStringLiteral(
        "Usage: r13host [--headless] [--startup DIR] [--user DIR] [--lang CODE]\n"
        "               [--load-only NAME,...] [--script FILE]\n"
        "\n"
        "Loads the plug-in modules under DIR/plugins of the start-up folder and of the\n"
        "writable (user) start-up folder, and runs them.\n"
        "\n"
        "  --headless          no window: dialogs live in memory, boxes are answered by the script\n"
        "  --startup DIR       the start-up folder (default: the folder holding r13host)\n"
        "  --user DIR          the writable start-up folder (default: ~/.config/r13host)\n"
        "  --lang CODE         language of the plug-ins' string tables, e.g. en, de\n"
        "                      (default: from LC_ALL, LC_MESSAGES or LANG; else en)\n"
        "  --load-only NAMES   load only the modules with these file base names, comma-separated\n"
        "  --script FILE       run the actions of FILE, one per line, then quit\n"
        "  --help              print this text\n");
}

static NativePath defaultUserFolder()
{
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    // Qt builds the path as text; encodeName turns it back into the bytes a NativePath holds.
    return QFile::encodeName(QDir(config).filePath(QStringLiteral("r13host"))).toStdString();
}

ParsedOptions parseHostOptions(const QStringList& arguments, const NativePath& executablePath)
{
    ParsedOptions parsed;
    HostOptions options;
    options.startupFolder = parentPath(executablePath);
    bool userGiven = false;

    for (int i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        auto value = [&](QString* out) {
            if (i + 1 >= arguments.size() || arguments[i + 1].isEmpty()) {
                parsed.error = QStringLiteral("r13host: %1 needs a value (see --help)").arg(argument);
                return false;
            }
            *out = arguments[++i];
            return true;
        };
        QString text;
        if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
            parsed.helpRequested = true;
            return parsed;
        } else if (argument == QLatin1String("--headless")) {
            options.headless = true;
        } else if (argument == QLatin1String("--startup")) {
            if (!value(&text))
                return parsed;
            options.startupFolder = QFile::encodeName(text).toStdString();
        } else if (argument == QLatin1String("--user")) {
            if (!value(&text))
                return parsed;
            options.userFolder = QFile::encodeName(text).toStdString();
            userGiven = true;
        } else if (argument == QLatin1String("--lang")) {
            if (!value(&options.language))
                return parsed;
        } else if (argument == QLatin1String("--load-only")) {
            if (!value(&text))
                return parsed;
            for (const QString& name : text.split(QLatin1Char(','), Qt::SkipEmptyParts))
                options.loadOnly << name.trimmed();
        } else if (argument == QLatin1String("--script")) {
            if (!value(&options.scriptFile))
                return parsed;
        } else {
            parsed.error = QStringLiteral("r13host: unknown option %1 (see --help)").arg(argument);
            return parsed;
        }
    }
    if (!userGiven)
        options.userFolder = defaultUserFolder();
    if (options.language.isEmpty())
        options.language = ResourceSet::languageFromEnvironment();
    parsed.options = options;
    return parsed;
}

} // namespace r13
