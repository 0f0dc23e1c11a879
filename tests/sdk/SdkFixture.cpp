/*
 * Runs the SDK and the host in one process and keeps the two in step for each test. The
 * constructor lays out the plug-in folder and starts the host. StartSdk then hands over the table
 * and module path through Request, whose count of accepted starts tells TearDown how many ends to
 * send.
 */
#include "SdkFixture.h"

#include <QImage>

void PrintTo(const String& text, std::ostream* out)
{
    *out << '"' << text.GetCStringCopy() << '"';
}

void PrintTo(const Filename& path, std::ostream* out)
{
    *out << "Filename(\"" << path.GetNative() << "\")";
}

namespace r13::test {

HostFixture::HostFixture()
    : pluginFolder(joinPath(tree.startupPlugins(), "Probe")),
      modulePath(joinPath(pluginFolder, "probe.cdl64"))
{
    entryLog() = EntryLog();
    // pathArg only borrows these bytes; modulePath is a const member, so the pointer holds as long
    // as the fixture.
    pathArg.bytes = modulePath.data();
    pathArg.length = static_cast<int32_t>(modulePath.size());
    TestTree::makeFolder(pluginFolder);
    harness.start(); // an empty tree: loads nothing
}

void HostFixture::TearDown()
{
    while (starts > 0)
        Request(R13_REQUEST_END);
}

int32_t HostFixture::Request(int32_t request, void* p1, void* p2, void* p3)
{
    const int32_t answer = c4d_main(request, p1, p2, p3);
    if (request == R13_REQUEST_INIT && answer == R13_RESULT_OK)
        ++starts;
    // An end counts whatever its answer, so the loop in TearDown finishes even if c4d_main refuses
    // one.
    if (request == R13_REQUEST_END && starts > 0)
        --starts;
    return answer;
}

int32_t HostFixture::StartSdk()
{
    return Request(R13_REQUEST_INIT, &harness.table(), &pathArg, nullptr);
}

NativePath HostFixture::WritePluginFile(const std::string& relative, const std::string& content)
{
    return TestTree::write(joinPath(pluginFolder, relative), content);
}

void HostFixture::WriteResources(const std::string& symbols, const std::string& strings)
{
    WritePluginFile("res/c4d_symbols.h", symbols);
    WritePluginFile("res/strings_en/strings.txt", strings);
}

NativePath HostFixture::WriteTiff(const std::string& name, int width, int height)
{
    // Writing an empty file first creates res/, which QImage::save would not do.
    const NativePath path = WritePluginFile("res/" + name, "");
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::darkCyan);
    EXPECT_TRUE(image.save(QString::fromStdString(path), "TIFF")) << path;
    return path;
}

void SdkFixture::SetUp()
{
    ASSERT_EQ(StartSdk(), R13_RESULT_OK);
}

Filename Native(const NativePath& path)
{
    return Filename::FromNative(path);
}

} // namespace r13::test
