// The villagers' texts of the game's locale manager: filling names and sex forms into a text, the
// random choice among variants, and a text whose bracket is never closed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "engine/foundation/String.h"
#include "game/world/level/KXLocaleManager.h"
#include "tests/support/ExceptionText.h"
#include "tests/support/FileSystemRoot.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;
using OstrelTest::Thrown;

const SUnitTextPerson kAnna{"Anna", false};
const SUnitTextPerson kBert{"Bert", true};

struct SPlaceholderCase {
    int form;
    const char* text;
    const SUnitTextPerson* person;
    const char* expected;
};

TEST(ReplaceNamePlaceholder, FillsTheNameAndTheSexFormOfItsOwnBrackets)
{
    const SPlaceholderCase cases[] = {
        {0, "Hi {name}!", &kAnna, "Hi Anna!"},
        {0, "{He|She} came", &kBert, "He came"},
        {0, "{He|She} came", &kAnna, "She came"},
        {0, "Ask {|her}now", &kBert, "Ask now"},
        {0, "Ask {him|}now", &kAnna, "Ask now"},
        // The chosen form is searched again, so a pair may lead to another.
        {0, "{{name}|x} left", &kBert, "Bert left"},
        // A pair without '|' says the same for both.
        {0, "a {big} house", &kAnna, "a big house"},
        // Square brackets belong to the second form, braces to the first.
        {0, "[name] and {name}", &kAnna, "[name] and Anna"},
        {1, "[name] and {name}", &kBert, "Bert and {name}"},
        {1, "[He|She] and {he|she}", &kAnna, "She and {he|she}"},
        {1, "[name], [his|her] [name]", &kBert, "Bert, his Bert"},
        // Other forms change nothing.
        {2, "{name} [name]", &kAnna, "{name} [name]"},
        {-1, "{name}", &kAnna, "{name}"},
        {0, "", &kAnna, ""},
        {0, "no pairs", &kAnna, "no pairs"},
    };
    for (const SPlaceholderCase& test : cases) {
        Ostrel::CString text(test.text);
        CKXLocaleManager::ReplaceNamePlaceholder(test.form, text, *test.person);
        EXPECT_STREQ(text.c_str(), test.expected) << test.form << " " << test.text;
    }
}

TEST(ReplaceNamePlaceholder, AnOpenBracketIsNamedInTheError)
{
    Ostrel::CString text("Hi {He|She");
    EXPECT_EQ(Thrown([&] { CKXLocaleManager::ReplaceNamePlaceholder(0, text, kAnna); }),
              "Symbol '}' or ']' in string: \"Hi {He|She\" - Not Found");
    Ostrel::CString square("[name] said [yes");
    EXPECT_EQ(Thrown([&] { CKXLocaleManager::ReplaceNamePlaceholder(1, square, kAnna); }),
              "Symbol '}' or ']' in string: \"Anna said [yes\" - Not Found");
}

TEST(StringReplace, ReplacesEveryOccurrenceLeftToRightWithoutOverlaps)
{
    Ostrel::CString text("aaaa");
    EXPECT_EQ(text.Replace("aa", "b"), 2);
    EXPECT_STREQ(text.c_str(), "bb");
    Ostrel::CString skill("SKILL_SUNFLOWER_OIL");
    EXPECT_EQ(skill.Replace("SKILL_", "FOOD_"), 1);
    EXPECT_STREQ(skill.c_str(), "FOOD_SUNFLOWER_OIL");
    Ostrel::CString unchanged("abc");
    EXPECT_EQ(unchanged.Replace("", "x"), 0);
    EXPECT_EQ(unchanged.Replace("z", "x"), 0);
    EXPECT_STREQ(unchanged.c_str(), "abc");
}

// The game's locale manager opened on a small locale file of the test's own.
class UnitTextTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(m_folder.Path() / "xml");
        std::ofstream file(m_folder.Path() / "xml/locale.xml");
        file << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<locales active=\"EN\">\n  <locale lang=\"EN\">\n"
                "    <strings>\n";
        for (const auto& [id, text] : kStrings) {
            file << "      <string id=\"" << id << "\">" << text << "</string>\n";
        }
        file << "    </strings>\n  </locale>\n</locales>\n";
        file.close();
        m_root = std::make_unique<OstrelTest::CFileSystemRoot>(m_folder.Path());
        CKXLocaleManager::GetInstance().Open();
        CKXLocaleManager::GetInstance().SetLanguage("");
    }
    void TearDown() override { CKXLocaleManager::GetInstance().Close(); }

    static inline const std::map<std::string, std::string> kStrings = {
        {"MALE_NAMES", "Bert;Carl"},
        {"FEMALE_NAMES", "Anna"},
        {"GREET", "Hi {name}, [name] is here"},
        {"VARIANTS", "one~two~three"},
        {"LEADING", "~alone"},
        {"OPEN", "Hi {name"},
        {"OPEN_SQUARE", "{He|She} asks [name"},
    };

    OstrelTest::CScratchFolder m_folder;
    std::unique_ptr<OstrelTest::CFileSystemRoot> m_root;
};

TEST_F(UnitTextTest, TheSecondVillagerIsFilledInOnlyAfterAFirst)
{
    CKXLocaleManager& texts = CKXLocaleManager::GetInstance();
    ASSERT_EQ(texts.GetMaleNames().size(), 2u);
    EXPECT_STREQ(texts.GetFemaleNames()[0].c_str(), "Anna");
    EXPECT_STREQ(texts.GetUnitText("GREET", &kAnna, &kBert).c_str(), "Hi Anna, Bert is here");
    EXPECT_STREQ(texts.GetUnitText("GREET", &kAnna).c_str(), "Hi Anna, [name] is here");
    EXPECT_STREQ(texts.GetUnitText("GREET", nullptr, &kBert).c_str(), "Hi {name}, [name] is here");
    EXPECT_STREQ(texts.GetUnitText("GREET").c_str(), "Hi {name}, [name] is here");
}

TEST_F(UnitTextTest, VariantsAreChosenAboutEquallyAndALeadingTildeKeepsTheTextWhole)
{
    std::map<std::string, int> seen;
    for (int i = 0; i < 3000; ++i) {
        ++seen[CKXLocaleManager::GetInstance().GetUnitText("VARIANTS").c_str()];
    }
    ASSERT_EQ(seen.size(), 3u);
    for (const char* variant : {"one", "two", "three"}) {
        EXPECT_GT(seen[variant], 800) << variant;
    }
    EXPECT_STREQ(CKXLocaleManager::GetInstance().GetUnitText("LEADING", &kAnna).c_str(), "~alone");
}

TEST_F(UnitTextTest, AnOpenBracketInATextOrANameIsLoggedOncePerTextAndShownAsItStands)
{
    CKXLocaleManager& texts = CKXLocaleManager::GetInstance();
    OstrelTest::CLogCapture log;
    EXPECT_STREQ(texts.GetUnitText("OPEN", &kAnna).c_str(), "Hi {name");
    EXPECT_STREQ(texts.GetUnitText("OPEN", &kBert).c_str(), "Hi {name");
    // The first form's pairs are filled before the second's open bracket.
    EXPECT_STREQ(texts.GetUnitText("OPEN_SQUARE", &kAnna, &kBert).c_str(), "She asks [name");
    const SUnitTextPerson bracketed{"Jo{", true};
    EXPECT_STREQ(texts.GetUnitText("GREET", &bracketed, &kAnna).c_str(), "Hi Jo{, Anna is here");
    EXPECT_EQ(log.Count("WARNING: String 'OPEN': Symbol '}' or ']' in string"), 1);
    EXPECT_EQ(log.Count("WARNING: String 'OPEN_SQUARE'"), 1);
    EXPECT_EQ(log.Count("WARNING: String 'GREET'"), 1);
}

TEST_F(UnitTextTest, AMissingTextIsItsIdAndCloseLeavesNoLocaleManager)
{
    CKXLocaleManager& texts = CKXLocaleManager::GetInstance();
    OstrelTest::CLogCapture log;
    EXPECT_STREQ(texts.GetUnitText("NO_SUCH_TEXT", &kAnna).c_str(), "NO_SUCH_TEXT");
    EXPECT_TRUE(log.Contains("WARNING: Can't find String 'NO_SUCH_TEXT' in Locale"));
    texts.Close();
    EXPECT_EQ(texts.GetLocaleManager(), nullptr);
}

} // namespace
