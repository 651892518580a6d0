// The eating defines and texts the generator writes: each define given once, with its value in
// the define file, and a strings file lacking one of the texts refused by name.
#include <gtest/gtest.h>

#include <string>

#include "tools/demo_data/DataSet.h"
#include "tools/demo_data/DemoEating.h"
#include "tools/demo_data/DemoGlobalXml.h"
#include "tools/demo_data/DemoLocale.h"

namespace {

using namespace DemoData;

// Reduces the check to one string, the refusal's message or "accepted", so the cases below can
// compare the exact wording.
std::string EatingTextRefusalOf(const CStringTable& strings)
{
    try {
        CheckEatingTexts(strings, "strings.xml");
    } catch (const CGenerationError& error) {
        return error.what();
    }
    return "accepted";
}

TEST(DemoEatingDataTest, TheDefinesAreWrittenOnceAndEveryTextIsRequired)
{
    const std::string xml = MakeGlobalXml();
    for (const auto& [name, value] : GetEatingDefineValues()) {
        // Built exactly as the file must hold it, with name and value together, so a define with
        // another value counts as not found.
        const std::string element = "<" + name + " v=\"" + value + "\"/>";
        const size_t at = xml.find(element);
        EXPECT_NE(at, std::string::npos) << element;
        // The space after the name keeps a longer name with the same beginning from matching,
        // while a later repeat with a different value is still caught.
        EXPECT_EQ(xml.find("<" + name + " ", at + 1), std::string::npos) << name;
    }

    const CStringTable strings = ReadStringTable(ReadWholeFile(std::string(OSTREL_SOURCE_DIR) + "/data/strings.en.xml"),
                                                 "strings.xml");
    EXPECT_EQ(EatingTextRefusalOf(strings), "accepted");
    for (const std::string& key : GetEatingTextKeys()) {
        SCOPED_TRACE(key);
        CStringTable lacking = strings;
        std::erase_if(lacking, [&](const auto& entry) { return entry.first == key; });
        EXPECT_EQ(EatingTextRefusalOf(lacking), "strings.xml: the eating text '" + key + "' is missing");
        // The key stays in the table, but its text is emptied. It must be refused in the same
        // words as an absent one, so a check for the key alone would not do.
        CStringTable empty = strings;
        for (auto& entry : empty) {
            if (entry.first == key) {
                entry.second.clear();
            }
        }
        EXPECT_EQ(EatingTextRefusalOf(empty), "strings.xml: the eating text '" + key + "' is missing");
    }
}

} // namespace
