#pragma once
// The desktop's texts in the host's language, installed while this object lives: Qt's own
// (the boxes' buttons, the standard context menus) from Qt's translations folder, and the
// host's own menus and messages from the translations the build made with Qt Linguist's
// tools and embedded in the host. English is the texts' own language and loads nothing.
// Console lines are not translated: pipelines and scripts match them.

#include <QString>
#include <QTranslator>

namespace r13 {

class DesktopTranslations {
public:
    // `language` as the host options give it ("de"; "en" or anything unusable: English).
    explicit DesktopTranslations(const QString& language);
    ~DesktopTranslations();

    DesktopTranslations(const DesktopTranslations&) = delete;
    DesktopTranslations& operator=(const DesktopTranslations&) = delete;

    // Whether Qt's own texts, and the host's, are translated.
    bool qtTexts() const { return qtInstalled_; }
    bool hostTexts() const { return hostInstalled_; }
    // A console line for a language Qt has no translation of on this machine; empty when
    // there is nothing to say.
    const QString& note() const { return note_; }

    // The embedded translation of the host's own texts for `language`.
    static QString hostFile(const QString& language);

private:
    QTranslator qt_;
    QTranslator host_;
    bool qtInstalled_ = false;
    bool hostInstalled_ = false;
    QString note_;
};

} // namespace r13
