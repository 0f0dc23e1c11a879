/*
 * Installs up to two translators in the application, Qt's own catalogue and the host's embedded
 * one, and neither depends on the other. The constructor records which of them went in, and the
 * destructor takes out just those.
 */
#include "desktop/DesktopTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>

namespace r13 {

namespace {

bool isLanguageCode(const QString& language)
{
    if (language.isEmpty())
        return false;
    // Letters and underscores alone pass, so the file names built from the code hold no dot or
    // path separator that came from it: "pt_br" passes, "de-DE" and "../x" do not.
    for (const QChar c : language) {
        if (!(c >= u'a' && c <= u'z') && !(c >= u'A' && c <= u'Z') && c != u'_')
            return false;
    }
    return true;
}

} // namespace

QString DesktopTranslations::hostFile(const QString& language)
{
    return QStringLiteral(":/i18n/r13host_%1.qm").arg(language.toLower());
}

DesktopTranslations::DesktopTranslations(const QString& language)
{
    const QString code = language.toLower();
    if (!isLanguageCode(code) || code == QLatin1String("en"))
        return;
    const QString qtFolder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    qtInstalled_ = qt_.load(QStringLiteral("qtbase_") + code, qtFolder) &&
                   QCoreApplication::installTranslator(&qt_);
    if (!qtInstalled_)
        note_ = QStringLiteral(
                    "r13host: Qt's own texts (Yes, No, OK) stay English: no qtbase_%1.qm in %2")
                    .arg(code, qtFolder);
    hostInstalled_ = host_.load(hostFile(code)) && QCoreApplication::installTranslator(&host_);
}

DesktopTranslations::~DesktopTranslations()
{
    if (hostInstalled_)
        QCoreApplication::removeTranslator(&host_);
    if (qtInstalled_)
        QCoreApplication::removeTranslator(&qt_);
}

} // namespace r13
