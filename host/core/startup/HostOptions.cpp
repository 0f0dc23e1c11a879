/*
 * Turns the command line into HostOptions. parseHostOptions walks the arguments once, stops at the
 * first error or request for help, and only after the last argument fills in defaults and makes
 * the two folders absolute. The options reach the result at the very end, so after an early return
 * only the error or the help mark tells anything. The two plug-in folders are derived from the
 * finished folders on each call.
 */
#include "core/startup/HostOptions.h"

#include "core/resources/ResourceSet.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <climits>
#include <unistd.h>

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
        "  --headless          no window: dialogs live in memory, boxes are answered by the "
        "script\n"
        "  --startup DIR       the start-up folder (default: the folder holding r13host)\n"
        "  --user DIR          the writable start-up folder (default: ~/.config/r13host)\n"
        "  --lang CODE         language of the plug-ins' string tables, e.g. en, de\n"
        "                      (default: from LC_ALL, LC_MESSAGES or LANG; else en)\n"
        "  --load-only NAMES   load only the modules with these file base names, comma-separated\n"
        "  --script FILE       run the actions of FILE, one per line, then quit\n"
        "  --help              print this text\n");
}

// The host hands its folders to modules as absolute paths, as an installed host would,
// so that nothing a module keeps depends on the directory r13host was started from.
static NativePath absolute(const NativePath& path)
{
    // An empty path stays empty and does not turn into the current directory.
    if (path.empty() || path.front() == '/')
        return path;
    // If getcwd fails, for instance because the directory was removed or its path exceeds the
    // buffer, the path is returned as it was given.
    char buffer[PATH_MAX];
    if (!::getcwd(buffer, sizeof buffer))
        return path;
    return joinPath(NativePath(buffer), path);
}

static NativePath defaultUserFolder()
{
    // The generic location carries no application name, so the host's own folder is added below.
    // On Linux it follows XDG_CONFIG_HOME when that is set, and is ~/.config otherwise.
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return QFile::encodeName(QDir(config).filePath(QStringLiteral("r13host"))).toStdString();
}

// Expects the arguments without the program's name, as the loop reads options from index 0. When
// an option is repeated the last value wins, except for --load-only, whose names add up.
ParsedOptions parseHostOptions(const std::vector<std::string>& arguments,
                               const NativePath& executablePath)
{
    ParsedOptions parsed;
    HostOptions options;
    // Set before the loop, so that --startup simply overwrites it.
    options.startupFolder = parentPath(executablePath);
    bool userGiven = false;

    for (size_t i = 0; i < arguments.size(); ++i) {
        const QString argument = QString::fromLocal8Bit(arguments[i].c_str());
        // Captures i by reference and moves it onto the value, so the loop does not read the value
        // as an option: with --lang at 2 and de at 3, it goes on at 4. A value may begin with
        // dashes, so "--user --headless" names a folder. A missing or empty value sets the error,
        // and the caller must return at once.
        auto value = [&](std::string* out) {
            if (i + 1 >= arguments.size() || arguments[i + 1].empty()) {
                parsed.error =
                    QStringLiteral("r13host: %1 needs a value (see --help)").arg(argument);
                return false;
            }
            *out = arguments[++i];
            return true;
        };
        std::string bytes;
        if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
            // Later arguments are not looked at, so a mistake after --help goes unreported, while
            // one before it has already ended the parse.
            parsed.helpRequested = true;
            return parsed;
        } else if (argument == QLatin1String("--headless")) {
            options.headless = true;
        } else if (argument == QLatin1String("--startup")) {
            // Folders are stored as the bytes given, without a detour through QString, so a name
            // that does not decode in the locale still reaches the file system unchanged.
            if (!value(&options.startupFolder))
                return parsed;
        } else if (argument == QLatin1String("--user")) {
            if (!value(&options.userFolder))
                return parsed;
            userGiven = true;
        } else if (argument == QLatin1String("--lang")) {
            if (!value(&bytes))
                return parsed;
            options.language = QString::fromLocal8Bit(bytes.c_str());
        } else if (argument == QLatin1String("--load-only")) {
            if (!value(&bytes))
                return parsed;
            // Empty parts are skipped and blanks around a name are cut: "a,, b" gives a and b.
            for (const QString& name :
                 QString::fromLocal8Bit(bytes.c_str()).split(QLatin1Char(','), Qt::SkipEmptyParts))
                options.loadOnly << name.trimmed();
        } else if (argument == QLatin1String("--script")) {
            if (!value(&options.scriptFile))
                return parsed;
        } else {
            parsed.error = QStringLiteral("r13host: unknown option %1 (see --help)").arg(argument);
            return parsed;
        }
    }
    // The default is worked out only when --user was not given.
    if (!userGiven)
        options.userFolder = defaultUserFolder();
    // Done after the loop so that the defaults are covered too: the executable's path may itself
    // be relative. The script file is left as given.
    options.startupFolder = absolute(options.startupFolder);
    options.userFolder = absolute(options.userFolder);
    // An explicit --lang wins; the environment is asked only when no language was set.
    if (options.language.isEmpty())
        options.language = ResourceSet::languageFromEnvironment();
    parsed.options = options;
    return parsed;
}

} // namespace r13
