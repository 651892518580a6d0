/*
 * Checks the XML layer from three sides: the tree that CXMLFile builds, the events that
 * ParseStream sends to callbacks, and the conversion of attribute text to numbers, bools and
 * pairs. Several tests go through ParseText, which parses a string and hands back the owner of the
 * tree; nodes reached through it are valid only while that owner lives. CCountingFile takes the
 * place of the memory file where the number of reads or a short delivery matters. The last test
 * feeds stored corpus files to the fuzz entry point.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/foundation/Exception.h"
#include "engine/foundation/File.h"
#include "engine/foundation/XmlFile.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScratchFolder.h"
#include "fuzz/xml_entry.h"

namespace Ostrel {
namespace {

// A read-only file over a text that counts the reads and can stop delivering after some bytes.
class CCountingFile : public CAbstractFile {
public:
    // A negative limit, the default, delivers the whole text; a smaller one makes reads run dry
    // early.
    explicit CCountingFile(std::string text, int deliverLimit = -1)
        : m_text(std::move(text)), m_limit(deliverLimit < 0 ? static_cast<int>(m_text.size()) : deliverLimit)
    {
    }
    int Read(void* buffer, int count) override
    {
        ++reads;
        // The limit bounds reads but not seeks, so the position can lie beyond it; max turns the
        // negative rest into a read of 0 bytes.
        const int available = std::max(0, std::min(count, m_limit - m_position));
        std::copy_n(m_text.data() + m_position, available, static_cast<char*>(buffer));
        m_position += available;
        return available;
    }
    int Write(const void* /*buffer*/, int /*count*/) override { return 0; }
    int Seek(int offset, int origin) override
    {
        // Seeking to the end ignores the offset and gives the full text size, not the limit, so a
        // file can announce more bytes than Read will deliver.
        m_position = origin == SEEK_ORIGIN_END ? static_cast<int>(m_text.size())
                     : origin == SEEK_ORIGIN_CURRENT ? m_position + offset
                                                     : offset;
        return m_position;
    }
    int Tell() override { return m_position; }

    int reads = 0;

private:
    std::string m_text;
    int m_limit;
    int m_position = 0;
};

std::unique_ptr<CXMLFile> ParseText(const std::string& text)
{
    // The file reads from the caller's string and is gone on return, so the tree must not refer to
    // either. Parse throws CException on bad input, which fails the calling test.
    auto xml = std::make_unique<CXMLFile>();
    CMemoryFile file(text.data(), static_cast<int>(text.size()));
    xml->Parse(file);
    return xml;
}

CXMLAttr Attr(const char* value)
{
    // The name does not matter to these tests: the expected messages quote just the value.
    return CXMLAttr("v", value);
}

TEST(XmlFile, BuildsTreeWithOrderedAttributesChildrenAndText)
{
    const auto xml = ParseText("<a y=\"2\" x=\"1\">\n  <b/>text<c/>more</a>");
    const CXMLNode* root = xml->GetRoot();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetName(), "a");
    ASSERT_EQ(root->GetAttributes().GetCount(), 2u);
    EXPECT_EQ(root->GetAttributes()[0].name, "y");
    EXPECT_EQ(root->GetAttributes()[1].name, "x");
    EXPECT_EQ(root->GetAttributes().GetValue("x"), "1");
    ASSERT_EQ(root->GetChildren().size(), 2u);
    EXPECT_EQ(root->GetChildren()[0]->GetName(), "b");
    EXPECT_EQ(root->GetChildren()[1]->GetName(), "c");
    EXPECT_EQ(root->GetChildren()[1]->GetParent(), root);
    // Text on both sides of child elements is joined in document order, with the leading line
    // break and blanks; the places where the children stood are not marked in it.
    EXPECT_EQ(root->GetText(), "\n  textmore");
    EXPECT_EQ(root->GetLine(), 1);
    EXPECT_EQ(root->GetColumn(), 0);
    EXPECT_EQ(root->GetChildren()[0]->GetLine(), 2);
    EXPECT_EQ(root->GetChildren()[0]->GetColumn(), 2);
}

// The tree keeps its texts in its own memory: copies taken from it, a copied attribute list and a
// name swapped out of a node must stay whole after the tree is gone. Texts larger than a block of
// that memory and empty values take their own paths.
TEST(XmlFile, TextsCopiedOutOfTheTreeOutliveIt)
{
    const std::string longText(100000, 'x');
    auto xml = ParseText("<root a='1' empty=''>" + longText + "<child b='two'>short</child></root>");
    const CXMLNode* root = xml->GetRoot();
    ASSERT_NE(root, nullptr);
    CString name = root->GetName();
    CString text = root->GetText();
    CString value = root->GetAttributes().GetValue("a");
    CString empty = root->GetAttributes().GetValue("empty");
    CXMLAttrList attributes = root->GetChildren()[0]->GetAttributes();
    CString childText = root->GetChildren()[0]->GetText();
    CString swapped("replacement");
    xml->GetRoot()->SetName(std::move(swapped));
    EXPECT_EQ(root->GetName(), "replacement");
    // An empty value stays the shared empty text, as a string made from "" is.
    EXPECT_EQ(root->GetAttributes()[1].value, CString());
    // From here root dangles, so the checks below may touch the copies alone.
    xml.reset();

    EXPECT_EQ(name, "root");
    EXPECT_EQ(text.View(), longText);
    EXPECT_EQ(value, "1");
    EXPECT_EQ(empty, CString());
    ASSERT_EQ(attributes.GetCount(), 1u);
    EXPECT_EQ(attributes[0].name, "b");
    EXPECT_EQ(attributes.GetValue("b"), "two");
    EXPECT_EQ(childText, "short");
    EXPECT_TRUE(swapped.IsEmpty());
    // Appending shows that the copy can still grow once the tree it came from is gone.
    name.Append("s", 1);
    EXPECT_EQ(name, "roots");
}

TEST(XmlFile, FindChildSearchesAfterTheGivenChild)
{
    const auto xml = ParseText("<r><n i='1'/><m/><n i='2'/></r>");
    const CXMLNode* root = xml->GetRoot();
    const CXMLNode* first = root->FindChild("n");
    ASSERT_NE(first, nullptr);
    // The search resumes behind first, passes m and finds the n with i = 2. Searching after that
    // one gives null, which can end a loop over children of the same name.
    const CXMLNode* second = root->FindChild("n", first);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetAttributes().GetValue("i"), "2");
    EXPECT_EQ(root->FindChild("n", second), nullptr);
    // A node that is not a child restarts the search at the first child.
    EXPECT_EQ(root->FindChild("n", root), first);
    EXPECT_EQ(root->FindChild("missing"), nullptr);
}

TEST(XmlFile, RefusesMalformedAndEmptyFiles)
{
    // Besides broken nesting this covers empty and blank input, a second root element and a
    // repeated attribute name; the caller gets the same message for all of them.
    for (const std::string text : {"", "   ", "<a><b></a>", "<a>", "no xml", "<a/><b/>", "<a x='1' x='2'/>"}) {
        CMemoryFile file(text.data(), static_cast<int>(text.size()));
        CXMLFile xml;
        try {
            xml.Parse(file);
            ADD_FAILURE() << "parsed: " << text;
        } catch (const CException& exception) {
            EXPECT_STREQ(exception.GetMessage(), "XMLFile : Parse : FAILED : Can't parse xml file");
        }
        // A failed parse must leave no half-built tree behind, even where an element had been
        // opened before the error showed.
        EXPECT_EQ(xml.GetRoot(), nullptr) << text;
    }
}

TEST(XmlFile, ParseStreamFeedsBlocksOfSixtyFourKilobytes)
{
    // The tags add 7 bytes, so the file is exactly 204800 bytes long: three blocks of 65536 and
    // one of 8192 make 4 reads. A fifth would be a needless read at the end of the file.
    std::string text = "<r>" + std::string(200 * 1024 - 7, 'x') + "</r>";
    CCountingFile file(text);
    CXMLFile xml;
    ASSERT_TRUE(xml.TryParse(file));
    EXPECT_EQ(file.reads, 4);
    EXPECT_EQ(xml.GetRoot()->GetText().GetLength(), 200 * 1024 - 7);
}

TEST(XmlFile, ParseStreamFailsWhenTheFileStopsDeliveringBeforeItsSize)
{
    std::string text = "<r>" + std::string(200 * 1024, 'x') + "</r>";
    CCountingFile file(text, 70000);
    CXMLFile xml;
    EXPECT_FALSE(xml.TryParse(file));
    // The first read gives 65536 bytes, the second the 4464 left up to the limit, the third 0.
    // That zero comes before the full 204807 bytes have arrived and has to end the parse as a
    // failure, not be tried again.
    EXPECT_EQ(file.reads, 3);
}

class CThrowingCallbacks : public CXMLFile::IXMLFileParserCallbacks {
public:
    void OnStartElement(const char* name, const char** /*attributes*/) override
    {
        // Counted before the throw, so the failing element is part of the total.
        ++starts;
        if (std::string(name) == "bad") {
            throw CException("bad element");
        }
    }
    void OnEndElement(const char* /*name*/) override {}
    void OnCharacterData(const char* /*text*/, int /*length*/) override {}
    int starts = 0;
};

TEST(XmlFile, ParseStreamPassesCallbackExceptionsOnAndStopsAtOnce)
{
    const std::string text = "<a><bad/><c/><d/></a>";
    CMemoryFile file(text.data(), static_cast<int>(text.size()));
    CThrowingCallbacks callbacks;
    try {
        CXMLFile::ParseStream(file, callbacks);
        ADD_FAILURE() << "no exception";
    } catch (const CException& exception) {
        EXPECT_STREQ(exception.GetMessage(), "bad element");
    }
    // Elements a and bad make 2; a parser that ran on after the exception would also report c and
    // d and reach 4.
    EXPECT_EQ(callbacks.starts, 2);
}

TEST(XmlFile, ParseStreamAtTheEndOfTheFileSucceedsWithoutEvents)
{
    const std::string text = "<a/>";
    CMemoryFile file(text.data(), static_cast<int>(text.size()));
    // Parsing starts at the file's current position. With nothing left to read ParseStream reports
    // success, whereas Parse refuses an empty file.
    file.Seek(0, SEEK_ORIGIN_END);
    CThrowingCallbacks callbacks;
    EXPECT_TRUE(CXMLFile::ParseStream(file, callbacks));
    EXPECT_EQ(callbacks.starts, 0);
}

TEST(XmlFile, DeeplyNestedDocumentIsBuiltAndDestroyed)
{
    // Deep enough that one call frame per level, in building or in destroying, could exhaust the
    // stack. The tree is destroyed when xml leaves the scope, so the test can still crash after
    // its last check.
    constexpr int depth = 200000;
    std::string text;
    for (int level = 0; level < depth; ++level) {
        text += "<n>";
    }
    for (int level = 0; level < depth; ++level) {
        text += "</n>";
    }
    const auto xml = ParseText(text);
    EXPECT_EQ(xml->GetRoot()->GetChildren().size(), 1u);
}

TEST(XmlAttr, GetIntValueParsesWholeDecimalText)
{
    EXPECT_EQ(Attr(" 12").GetIntValue(), 12);
    EXPECT_EQ(Attr("-2147483648").GetIntValue(), -2147483648LL);
    EXPECT_EQ(Attr("2147483647").GetIntValue(), 2147483647);
    // The whole text must be a number that fits an int. Leading blanks pass, trailing ones do not,
    // and values out of range are refused instead of wrapped as in ParseInt, where 4294967296
    // reads as 0.
    for (const char* value : {"12 ", "1.5", "", "x", "2147483648", "-2147483649", "4294967296"}) {
        try {
            Attr(value).GetIntValue();
            ADD_FAILURE() << "parsed: " << value;
        } catch (const CException& exception) {
            EXPECT_EQ(std::string(exception.GetMessage()),
                      std::string("CXMLAttr : GetIntValue() : FAILED : Can't parse '") + value + "' as int value");
        }
    }
}

TEST(XmlAttr, GetFloatValueParsesWholeDecimalText)
{
    EXPECT_FLOAT_EQ(Attr("1.5").GetFloatValue(), 1.5f);
    EXPECT_FLOAT_EQ(Attr("-2e3").GetFloatValue(), -2000.0f);
    // An exponent is accepted here, unlike in ParseFloat, but 1e39 lies above the largest float,
    // about 3.4e38, and counts as a failure instead of becoming infinity.
    for (const char* value : {"", "1.5x", "1e39", "abc"}) {
        try {
            Attr(value).GetFloatValue();
            ADD_FAILURE() << "parsed: " << value;
        } catch (const CException& exception) {
            EXPECT_EQ(std::string(exception.GetMessage()),
                      std::string("CXMLAttr : GetFloatValue() : FAILED : Can't parse '") + value + "' as float value");
        }
    }
}

TEST(XmlAttr, ParseBoolRecognisesEightWordsInAnyCase)
{
    struct SCase {
        const char* value;
        bool recognised;
        bool result;
    };
    const SCase cases[] = {{"TRUE", true, true}, {"1", true, true},  {"On", true, true},
                           {"yEs", true, true},  {"False", true, false}, {"0", true, false},
                           {"OFF", true, false}, {"nO", true, false},   {"2", false, false},
                           {"", false, false},   {"yes ", false, false}};
    for (const SCase& test : cases) {
        // Preset to true so that the unrecognised rows, which expect false, prove that the result
        // is written even when ParseBool returns false.
        bool result = true;
        EXPECT_EQ(Attr(test.value).ParseBool(result), test.recognised) << test.value;
        EXPECT_EQ(result, test.result) << test.value;
    }
}

TEST(XmlAttr, PairsNeedTwoNumbers)
{
    int width = 0;
    int height = 0;
    EXPECT_TRUE(Attr("1024, 768").GetIntPair(width, height));
    EXPECT_EQ(width, 1024);
    EXPECT_EQ(height, 768);
    EXPECT_TRUE(Attr(" -3 ,\t4").GetIntPair(width, height));
    EXPECT_EQ(width, -3);
    EXPECT_EQ(height, 4);
    // One readable number is not enough, whichever side it is on. The outputs are not checked
    // after a failure, so nothing is promised about them.
    for (const char* value : {"1024", "x,768", "1024,", "1024,x", ""}) {
        EXPECT_FALSE(Attr(value).GetIntPair(width, height)) << value;
    }

    float low = 0.0f;
    float high = 0.0f;
    // Repeated commas count as one gap, so "0.5,,0.25" is a pair, while "0.5, ," has no second
    // number and "1,." ends in a point without digits.
    EXPECT_TRUE(Attr("0.5,,0.25").GetFloatPair(low, high));
    EXPECT_FLOAT_EQ(low, 0.5f);
    EXPECT_FLOAT_EQ(high, 0.25f);
    for (const char* value : {"0.5", "0.5, ,", "x,1", "1,.", ""}) {
        EXPECT_FALSE(Attr(value).GetFloatPair(low, high)) << value;
    }
}

TEST(XmlAttrList, LooksUpAttributesByExactName)
{
    const auto xml = ParseText("<a Name='upper' name='lower' flag='maybe' n='7x' e=''/>");
    const CXMLAttrList& attributes = xml->GetRoot()->GetAttributes();
    // Case matters: name is found at 1, behind Name at 0. The lookups answer an absent name
    // differently: FindIndex gives -1, GetValue an empty text, and GetIndex throws. A null name is
    // handled as an absent one.
    EXPECT_EQ(attributes.FindIndex("name"), 1);
    EXPECT_EQ(attributes.FindIndex("NAME"), -1);
    EXPECT_EQ(attributes.FindIndex(nullptr), -1);
    EXPECT_EQ(attributes.GetValue("missing"), "");
    EXPECT_EQ(attributes.GetValue(nullptr), "");
    try {
        attributes.GetIndex("missing");
        ADD_FAILURE() << "no exception";
    } catch (const CException& exception) {
        EXPECT_STREQ(exception.GetMessage(), "CXMLAttrList : FAILED : Can't find attribute 'missing'");
    }
    try {
        attributes.GetIndex(nullptr);
        ADD_FAILURE() << "no exception";
    } catch (const CException& exception) {
        EXPECT_STREQ(exception.GetMessage(), "CXMLAttrList : FAILED : Can't find attribute ''");
    }
    try {
        attributes.GetBoolValue("flag");
        ADD_FAILURE() << "no exception";
    } catch (const CException& exception) {
        EXPECT_STREQ(exception.GetMessage(), "CXMLAttr : GetBoolValue() : FAILED : Can't parse 'maybe' as bool value");
    }

    // Preset to -1 to show that an empty or absent attribute leaves the caller's value alone, so a
    // default set beforehand survives.
    int number = -1;
    EXPECT_FALSE(attributes.TryGetInt("e", number));
    EXPECT_FALSE(attributes.TryGetInt("missing", number));
    EXPECT_EQ(number, -1);
    // The text "7x" fails as a whole, yet its leading 7 is stored and a default would be lost.
    // Callers have to go by the return value, not by whether the number changed.
    EXPECT_FALSE(attributes.TryGetInt("n", number));
    EXPECT_EQ(number, 7);
}

const std::string kXmlCorpusFolder = std::string(OSTREL_SOURCE_DIR) + "/fuzz/corpus/xml";

TEST(XmlFuzzCorpus, ReplaysEveryFile)
{
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(kXmlCorpusFolder)) {
        const std::string bytes = OstrelTest::ReadText(entry.path());
        // No result is checked, since this call passes raw bytes that need not be valid XML; the
        // test fails if the entry point crashes or throws.
        OstrelFuzz::RunXmlFuzzInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        ++files;
    }
    // Without this check an emptied corpus folder would pass with nothing replayed.
    EXPECT_GE(files, 5);
}

} // namespace
} // namespace Ostrel
