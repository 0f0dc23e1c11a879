// Every function that crosses r13_abi.h carries its tags at the head of its comment, in the
// one form the header's top explains: an entry of the host table says on which thread and
// inside which of the module's functions it may be called and what it hands over; a
// function of the module says on which thread it runs, which entries it may call and what
// it hands over. A function added without them fails here, named.

#include "support/ProjectDocs.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QString>

#include <algorithm>
#include <string>
#include <vector>

namespace r13::test {
namespace {

struct Crossing {
    QString name;
    QString comment; // the comment just before its declaration, empty when none
    bool hostEntry;  // a field of R13HostTable, else a function of the module
};

std::vector<Crossing> crossingsOf(const QString& header)
{
    const qsizetype tableStart = header.indexOf(QLatin1String("typedef struct R13HostTable {"));
    const qsizetype tableEnd = header.indexOf(QLatin1String("} R13HostTable;"));
    std::vector<Crossing> found;
    static const QRegularExpression pointer(QStringLiteral(R"(\(R13_CALL\s*\*\s*(\w+)\))"));
    for (QRegularExpressionMatchIterator it = pointer.globalMatch(header); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const qsizetype at = match.capturedStart(0);
        // The declaration starts after the previous ';', '{' or comment's end.
        const qsizetype commentEnd = header.lastIndexOf(QLatin1String("*/"), at);
        const qsizetype statementEnd =
            std::max(header.lastIndexOf(u';', at), header.lastIndexOf(u'{', at));
        QString comment;
        if (commentEnd >= 0 && commentEnd > statementEnd) {
            const qsizetype commentStart = header.lastIndexOf(QLatin1String("/*"), commentEnd);
            comment = header.mid(commentStart + 2, commentEnd - commentStart - 2);
        }
        found.push_back({match.captured(1), comment, at > tableStart && at < tableEnd});
    }
    return found;
}

TEST(AbiTags, EveryFunctionThatCrossesTheHeaderCarriesItsTags)
{
    const QString header =
        projectFileLines(QStringLiteral("sdk/include/r13_abi.h")).join(QLatin1Char('\n'));
    const std::vector<Crossing> crossings = crossingsOf(header);
    ASSERT_GT(crossings.size(), 60u) << "the header's function pointers were not found";

    static const QRegularExpression entryTags(
        QStringLiteral(R"(^\s*\[thread: (main|any)\] \[in: [^\]]+\] \[owns: [^\]]+\])"));
    static const QRegularExpression moduleTags(QStringLiteral(
        R"(^\s*\[thread: (main|any)\] \[calls: (any|memory|none)\] \[owns: [^\]]+\])"));
    size_t entries = 0;
    for (const Crossing& crossing : crossings) {
        SCOPED_TRACE(crossing.name.toStdString());
        entries += crossing.hostEntry ? 1 : 0;
        const QRegularExpression& tags = crossing.hostEntry ? entryTags : moduleTags;
        EXPECT_TRUE(tags.match(crossing.comment).hasMatch())
            << (crossing.hostEntry ? "an entry of the host table" : "a function of the module")
            << " without its tags, in the header's form: \"" << crossing.comment.toStdString()
            << "\"";
    }
    EXPECT_GT(entries, 0u) << "no entry of R13HostTable was found";
}

} // namespace
} // namespace r13::test
