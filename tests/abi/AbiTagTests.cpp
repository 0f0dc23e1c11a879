// Every function that crosses r13_abi.h carries its tags at the head of its comment, in the
// one form the header's top explains: an entry of the host table says on which thread and
// inside which of the module's functions it may be called and what it hands over; a
// function of the module says on which thread it runs, which entries it may call and what
// it hands over. A function added without them fails here, named.

#include "support/ProjectDocs.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace r13::test {
namespace {

struct Crossing {
    std::string name;
    std::string comment; // the comment just before its declaration, empty when none
    bool hostEntry;      // a field of R13HostTable, else a function of the module
};

std::vector<Crossing> crossingsOf(const std::string& header)
{
    const size_t tableStart = header.find("typedef struct R13HostTable {");
    const size_t tableEnd = header.find("} R13HostTable;");
    std::vector<Crossing> found;
    const std::regex pointer(R"(\(R13_CALL\s*\*\s*(\w+)\))");
    for (auto it = std::sregex_iterator(header.begin(), header.end(), pointer);
         it != std::sregex_iterator(); ++it) {
        const size_t at = static_cast<size_t>(it->position(0));
        // The declaration starts after the previous ';', '{' or comment's end.
        const size_t commentEnd = header.rfind("*/", at);
        const size_t statementEnd = header.find_last_of(";{", at);
        std::string comment;
        if (commentEnd != std::string::npos &&
            (statementEnd == std::string::npos || commentEnd > statementEnd)) {
            const size_t commentStart = header.rfind("/*", commentEnd);
            comment = header.substr(commentStart + 2, commentEnd - commentStart - 2);
        }
        found.push_back({(*it)[1].str(), comment, at > tableStart && at < tableEnd});
    }
    return found;
}

TEST(AbiTags, EveryFunctionThatCrossesTheHeaderCarriesItsTags)
{
    const QStringList lines = projectFileLines(QStringLiteral("sdk/include/r13_abi.h"));
    const std::string header = lines.join(u'\n').toStdString();
    const std::vector<Crossing> crossings = crossingsOf(header);
    ASSERT_GT(crossings.size(), 60u) << "the header's function pointers were not found";

    const std::regex entryTags(R"(^\s*\[thread: (main|any)\] \[in: [^\]]+\] \[owns: [^\]]+\])");
    const std::regex moduleTags(
        R"(^\s*\[thread: (main|any)\] \[calls: (any|memory|none)\] \[owns: [^\]]+\])");
    size_t entries = 0;
    for (const Crossing& crossing : crossings) {
        SCOPED_TRACE(crossing.name);
        entries += crossing.hostEntry ? 1 : 0;
        EXPECT_TRUE(
            std::regex_search(crossing.comment, crossing.hostEntry ? entryTags : moduleTags))
            << (crossing.hostEntry ? "an entry of the host table" : "a function of the module")
            << " without its tags, in the header's form: \"" << crossing.comment << "\"";
    }
    EXPECT_GT(entries, 0u) << "no entry of R13HostTable was found";
}

} // namespace
} // namespace r13::test
