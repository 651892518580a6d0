// The level script's file: read through the data files, and refused without its script element.
#include <gtest/gtest.h>

#include <string>

#include "game/world/script/XMLScript.h"
#include "tests/support/ExceptionText.h"
#include "tests/support/FileSystemRoot.h"
#include "tests/support/ScratchFolder.h"

namespace {

using OstrelTest::Thrown;

TEST(XMLScriptTest, TheFileNeedsAScriptElementUnderItsDocumentElement)
{
    const OstrelTest::CScratchFolder folder;
    const OstrelTest::CFileSystemRoot root(folder.Path());
    const struct {
        const char* text;
        const char* thrown;
    } cases[] = {
        {"<level><script/></level>", "(none)"},
        {"<level><tasks/><script><task/></script></level>", "(none)"},
        {"<level><tasks/></level>", "XMLScript: <script> tag Not Found"},
        // Only the document element's own children count.
        {"<level><tasks><script/></tasks></level>", "XMLScript: <script> tag Not Found"},
        {"<script/>", "XMLScript: <script> tag Not Found"},
        {"<level><script></level>", "XMLFile : Parse : FAILED : Can't parse xml file"},
    };
    for (const auto& c : cases) {
        OstrelTest::WriteBytes(folder / "tasks.xml", OstrelTest::Bytes(c.text));
        CXMLScript script;
        EXPECT_EQ(Thrown([&] { script.LoadFile("tasks.xml"); }), c.thrown) << c.text;
        EXPECT_EQ(script.IsLoaded(), std::string(c.thrown) == "(none)") << c.text;
    }
    CXMLScript script;
    EXPECT_EQ(Thrown([&] { script.LoadFile("missing.xml"); }), "XMLScript: Can't open file 'missing.xml'");
    EXPECT_EQ(Thrown([&] { script.LoadFile(nullptr); }), "XMLScript: Can't open file ''");
}

} // namespace
