#include "core/resources/DialogDescription.h"
#include "core/common/MessageCharacters.h"

#include <QHash>
#include <QXmlStreamReader>

#include <algorithm>

namespace r13 {

namespace {

// Text as an error message shows it: on one line (a character that a line cannot show is
// given by its code) and cut short, since a message names the fault rather than repeating
// the file. The XML reader's own messages may quote the file, so they pass through here too.
QString shownText(const QString& text)
{
    constexpr qsizetype kMaxShown = 80;
    QString shown;
    const QList<uint> characters = text.toUcs4();
    for (qsizetype i = 0; i < characters.size(); ++i) {
        if (i == kMaxShown) {
            shown += QStringLiteral("...");
            break;
        }
        const char32_t c = characters[i];
        shown += showsAsItself(c) ? QString::fromUcs4(&c, 1) : codeOf(c);
    }
    return shown;
}

struct WidgetProperties {
    QString text;
    QString title;
    QString toolTip;
    QString windowTitle;
    QRect geometry;
};

} // namespace

// Walks the XML once. Designer nests widgets inside layouts and items, and properties of
// layouts and spacers look like those of widgets, so only a `property` element that is a
// direct child of a `widget` element counts.
class DialogParser {
public:
    DialogParser(const QByteArray& text, const QString& fileName, const SymbolTable& symbols)
        : reader_(text), fileName_(fileName), symbols_(symbols)
    {
        // The lines an editor shows: every "\n" ends one, and so does a lone "\r", which XML
        // reads as a line end.
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text[i] == '\n' ||
                (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')))
                ++lastLine_;
        }
    }

    std::optional<DialogDescription> run(QString* error)
    {
        parseDocument();
        if (reader_.hasError() && error_.isEmpty())
            failAt(static_cast<int>(reader_.lineNumber()),
                   QStringLiteral("malformed XML: %1").arg(shownText(reader_.errorString())));
        if (!error_.isEmpty()) {
            if (error)
                *error = error_;
            return std::nullopt;
        }
        return std::move(description_);
    }

private:
    int line() const { return static_cast<int>(reader_.lineNumber()); }

    void failAt(int line, const QString& what)
    {
        // Qt's reader may count a line past the end of a document cut short inside a
        // declaration; the message names a line the file has.
        line = std::clamp(line, 1, lastLine_);
        if (error_.isEmpty())
            error_ = QStringLiteral("%1:%2: %3").arg(fileName_).arg(line).arg(what);
        // Stop the reader: every loop below ends at the next readNextStartElement.
        reader_.raiseError(what);
    }

    void parseDocument()
    {
        if (!reader_.readNextStartElement()) {
            if (!reader_.hasError())
                failAt(line(), QStringLiteral("not a Designer file (no root element)"));
            return;
        }
        if (reader_.name() != QLatin1String("ui")) {
            failAt(line(), QStringLiteral("not a Designer file (root element <%1>, expected <ui>)")
                               .arg(reader_.name()));
            return;
        }
        bool haveTop = false;
        while (reader_.readNextStartElement()) {
            if (reader_.name() == QLatin1String("widget") && !haveTop) {
                haveTop = true;
                parseWidget(true);
            } else {
                reader_.skipCurrentElement();
            }
        }
        if (!reader_.hasError() && !haveTop)
            failAt(line(), QStringLiteral("not a Designer file (no top-level <widget>)"));
    }

    void parseWidget(bool isTop)
    {
        const QString widgetClass = reader_.attributes().value(QLatin1String("class")).toString();
        const QString name = reader_.attributes().value(QLatin1String("name")).toString();
        const int startLine = line();
        if (!name.isEmpty())
            description_.widgetNames_.insert(name);

        // A gadget takes its place in document order before its children are read.
        std::optional<size_t> gadgetIndex;
        if (!isTop) {
            if (const std::optional<int> id = symbols_.value(name)) {
                if (symbolLine_.contains(name)) {
                    failAt(startLine,
                           QStringLiteral("gadget symbol %1 used twice (first on line %2)")
                               .arg(name)
                               .arg(symbolLine_.value(name)));
                    return;
                }
                if (const DialogDescription::Gadget* other = description_.gadget(*id)) {
                    failAt(startLine, QStringLiteral("gadget %1 has the same number %2 as %3")
                                          .arg(name)
                                          .arg(*id)
                                          .arg(other->symbol));
                    return;
                }
                symbolLine_.insert(name, startLine);
                DialogDescription::Gadget gadget;
                gadget.symbol = name;
                gadget.id = *id;
                gadget.kind = DialogDescription::kindOfClass(widgetClass);
                gadget.widgetClass = widgetClass;
                gadgetIndex = description_.gadgets_.size();
                description_.gadgets_.push_back(std::move(gadget));
            }
        }

        WidgetProperties properties;
        walkChildren(&properties);
        if (reader_.hasError())
            return;

        if (isTop) {
            description_.topClass_ = widgetClass;
            description_.topName_ = name;
            description_.geometry_ = properties.geometry;
            description_.windowTitle_ = properties.windowTitle;
        } else if (gadgetIndex) {
            DialogDescription::Gadget& gadget = description_.gadgets_[*gadgetIndex];
            gadget.caption = properties.text.isEmpty() ? properties.title : properties.text;
            gadget.toolTip = properties.toolTip;
            gadget.geometry = properties.geometry;
        }
        // Widgets named otherwise are layout, not gadgets.
    }

    // The children of the current element. owner: the widget whose direct properties these
    // are, or null inside layouts, items, spacers and the like. The walk recurses once per
    // level, so a file nested deeper than any dialog is refused before the stack runs out.
    void walkChildren(WidgetProperties* owner)
    {
        if (depth_ == kMaxDepth) {
            failAt(line(), QStringLiteral("elements nested more than %1 deep").arg(kMaxDepth));
            return;
        }
        ++depth_;
        while (reader_.readNextStartElement()) {
            if (reader_.name() == QLatin1String("widget"))
                parseWidget(false);
            else if (reader_.name() == QLatin1String("property") && owner)
                parseProperty(*owner);
            else
                walkChildren(nullptr);
        }
        --depth_;
    }

    void parseProperty(WidgetProperties& owner)
    {
        const QString name = reader_.attributes().value(QLatin1String("name")).toString();
        while (reader_.readNextStartElement()) {
            if (reader_.name() == QLatin1String("string")) {
                const QString value = reader_.readElementText();
                if (name == QLatin1String("text"))
                    owner.text = value;
                else if (name == QLatin1String("title"))
                    owner.title = value;
                else if (name == QLatin1String("toolTip"))
                    owner.toolTip = value;
                else if (name == QLatin1String("windowTitle"))
                    owner.windowTitle = value;
            } else if (reader_.name() == QLatin1String("rect") &&
                       name == QLatin1String("geometry")) {
                parseRect(owner.geometry);
            } else {
                reader_.skipCurrentElement();
            }
        }
    }

    void parseRect(QRect& rect)
    {
        int x = 0, y = 0, width = 0, height = 0;
        while (reader_.readNextStartElement()) {
            const QString field = reader_.name().toString();
            const int fieldLine = line();
            const QString text = reader_.readElementText().trimmed();
            if (reader_.hasError())
                return;
            bool ok = false;
            const int value = text.toInt(&ok);
            if (!ok) {
                failAt(fieldLine, QStringLiteral("geometry <%1> is not a number: '%2'")
                                      .arg(field, shownText(text)));
                return;
            }
            if (field == QLatin1String("x"))
                x = value;
            else if (field == QLatin1String("y"))
                y = value;
            else if (field == QLatin1String("width"))
                width = value;
            else if (field == QLatin1String("height"))
                height = value;
        }
        rect = QRect(x, y, width, height);
    }

    // Designer's own files nest a few dozen levels at most.
    static constexpr int kMaxDepth = 256;

    QXmlStreamReader reader_;
    int lastLine_ = 1;
    int depth_ = 0;
    const QString& fileName_;
    const SymbolTable& symbols_;
    DialogDescription description_;
    QHash<QString, int> symbolLine_;
    QString error_;
};

std::optional<DialogDescription> DialogDescription::parse(const QByteArray& text,
                                                          const QString& fileName,
                                                          const SymbolTable& symbols,
                                                          QString* error)
{
    if (text.size() > kMaxFileSize) {
        if (error)
            *error = QStringLiteral("%1: file too large (over %2 bytes)")
                         .arg(fileName)
                         .arg(kMaxFileSize);
        return std::nullopt;
    }
    DialogParser parser(text, fileName, symbols);
    std::optional<DialogDescription> description = parser.run(error);
    if (description)
        description->source_ = text;
    return description;
}

DialogDescription::Kind DialogDescription::kindOfClass(const QString& widgetClass)
{
    static const QHash<QString, Kind> kinds = {
        {QStringLiteral("QPushButton"), Kind::Button},
        {QStringLiteral("QToolButton"), Kind::Button},
        {QStringLiteral("QListView"), Kind::ListView},
        {QStringLiteral("QListWidget"), Kind::ListView},
        {QStringLiteral("QTreeView"), Kind::ListView},
        {QStringLiteral("QTreeWidget"), Kind::ListView},
        {QStringLiteral("QWidget"), Kind::UserArea},
        {QStringLiteral("QFrame"), Kind::UserArea},
        {QStringLiteral("QOpenGLWidget"), Kind::UserArea},
        {QStringLiteral("QLabel"), Kind::Text},
        {QStringLiteral("QGroupBox"), Kind::Group},
    };
    return kinds.value(widgetClass, Kind::Other);
}

bool DialogDescription::hasText(const QString& object) const
{
    return std::any_of(texts_.begin(), texts_.end(), [&](const Text& t) {
        return t.object == object && t.property == QLatin1String("text");
    });
}

bool DialogDescription::applyTexts(const DialogTexts& texts, QString* error)
{
    for (const DialogTexts::Entry& entry : texts.entries()) {
        if (!hasWidget(entry.object)) {
            if (error)
                *error = QStringLiteral("%1:%2: no widget of the dialog %3 is named %4")
                             .arg(texts.fileName())
                             .arg(entry.line)
                             .arg(topName_, entry.object);
            return false;
        }
    }
    for (const DialogTexts::Entry& entry : texts.entries()) {
        auto same = std::find_if(texts_.begin(), texts_.end(), [&](const Text& t) {
            return t.object == entry.object && t.property == entry.property;
        });
        if (same != texts_.end())
            same->text = entry.text;
        else
            texts_.push_back({entry.object, entry.property, entry.text});

        if (entry.object == topName_) {
            if (entry.property == QLatin1String("windowTitle"))
                windowTitle_ = entry.text;
            continue;
        }
        for (Gadget& gadget : gadgets_) {
            if (gadget.symbol != entry.object)
                continue;
            if (entry.property == QLatin1String("text"))
                gadget.caption = entry.text;
            else if (entry.property == QLatin1String("title") && !hasText(entry.object))
                gadget.caption = entry.text; // a group's caption: its title, unless it has a text
            else if (entry.property == QLatin1String("toolTip"))
                gadget.toolTip = entry.text;
        }
    }
    return true;
}

const DialogDescription::Gadget* DialogDescription::gadget(int id) const
{
    for (const Gadget& g : gadgets_) {
        if (g.id == id)
            return &g;
    }
    return nullptr;
}

} // namespace r13
