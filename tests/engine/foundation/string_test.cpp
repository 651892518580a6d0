#include "engine/foundation/String.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace Ostrel {
namespace {

const char* SharedEmptyText()
{
    static const CStringBase empty;
    return empty.c_str();
}

bool IsSharedEmpty(const CStringBase& text)
{
    return text.c_str() == SharedEmptyText();
}

CStringBase Repeat(char character, int count)
{
    std::string text(static_cast<size_t>(count), character);
    return CStringBase(text.c_str());
}

TEST(StringTest, EmptyFormsShareTheStaticEmptyText)
{
    const CStringBase fromDefault;
    const CStringBase fromNull(static_cast<const char*>(nullptr));
    const CStringBase fromEmpty("");
    const CStringBase fromZeroBuffer("\0abc", 4);
    const CStringBase copy(fromDefault);
    for (const CStringBase* text : {&fromDefault, &fromNull, &fromEmpty, &fromZeroBuffer, &copy}) {
        EXPECT_TRUE(IsSharedEmpty(*text));
        EXPECT_EQ(text->GetLength(), 0);
        EXPECT_EQ(text->GetCapacity(), 0);
        EXPECT_STREQ(text->c_str(), "");
    }
    const CStringBaseW wideDefault;
    const CStringBaseW wideNull(static_cast<const char16_t*>(nullptr));
    const CStringBaseW wideZero(u'\0');
    EXPECT_EQ(wideNull.c_str(), wideDefault.c_str());
    EXPECT_EQ(wideZero.c_str(), wideDefault.c_str());
    EXPECT_EQ(wideDefault.GetCapacity(), 0);
}

TEST(StringTest, BufferCapacityFollowsThePoolClasses)
{
    const struct {
        int length;
        int capacity;
    } cases[] = {{1, 16}, {16, 16}, {17, 32}, {32, 32}, {33, 64}, {64, 64}, {65, 65}, {300, 300}};
    for (const auto& testCase : cases) {
        const CStringBase narrow = Repeat('x', testCase.length);
        EXPECT_EQ(narrow.GetLength(), testCase.length);
        EXPECT_EQ(narrow.GetCapacity(), testCase.capacity) << "length " << testCase.length;

        std::u16string units(static_cast<size_t>(testCase.length), u'y');
        const CStringBaseW wide(units.c_str());
        EXPECT_EQ(wide.GetCapacity(), testCase.capacity) << "wide length " << testCase.length;
        EXPECT_EQ(wide.View(), units);
    }
}

TEST(StringTest, CopyOnWriteLeavesTheOriginalAlone)
{
    CStringBase original("abc");
    CStringBase copy(original);
    EXPECT_EQ(copy.c_str(), original.c_str());

    copy.Append('d');
    EXPECT_NE(copy.c_str(), original.c_str());
    EXPECT_STREQ(original.c_str(), "abc");
    EXPECT_STREQ(copy.c_str(), "abcd");

    // The original is no longer shared, so it now writes in place.
    const char* before = original.c_str();
    original.Append("xy", 2);
    EXPECT_EQ(original.c_str(), before);
    EXPECT_STREQ(original.c_str(), "abcxy");

    CStringBase assigned;
    assigned = original;
    EXPECT_EQ(assigned.c_str(), original.c_str());
    assigned.MakeLower();
    EXPECT_NE(assigned.c_str(), original.c_str());
    assigned += "!";
    EXPECT_STREQ(original.c_str(), "abcxy");
    EXPECT_STREQ(assigned.c_str(), "abcxy!");
}

TEST(StringTest, AppendGrowsByPowersOfTwo)
{
    CStringBase text = Repeat('a', 16);
    text.Append('b');
    EXPECT_EQ(text.GetCapacity(), 32);
    EXPECT_EQ(text.GetLength(), 17);

    CStringBase grown;
    std::string expected;
    for (int index = 0; index < 100; ++index) {
        grown.Append(static_cast<char>('a' + index % 26));
        expected.push_back(static_cast<char>('a' + index % 26));
    }
    EXPECT_EQ(grown.View(), expected);
    EXPECT_EQ(grown.GetCapacity(), 128);

    CStringBase empty;
    empty.Append("abc", 0);
    EXPECT_TRUE(IsSharedEmpty(empty));

    // Appending a piece of itself survives the move to a larger buffer.
    CStringBase self = Repeat('z', 16);
    self.Append(self.c_str(), self.GetLength());
    EXPECT_EQ(self, Repeat('z', 32));
}

TEST(StringTest, TextBuiltFromNothingMovesOnceOnItsWayToSixtyFourCharacters)
{
    CStringBase text;
    text.Append('a');
    const char* firstBuffer = text.c_str();
    for (int index = 1; index < 64; ++index) {
        text.Append('b');
    }
    EXPECT_EQ(text.c_str(), firstBuffer);
    EXPECT_EQ(text.GetCapacity(), 64);

    CStringBase fromPiece;
    fromPiece.Append("abc", 3);
    EXPECT_EQ(fromPiece.GetCapacity(), 64);
    CStringBaseW wide;
    wide.Append(u'w');
    EXPECT_EQ(wide.GetCapacity(), 64);
}

TEST(StringTest, AppendingItsOwnCharacterWhileTheBufferIsReplaced)
{
    // Full blocks of every pool class and a full heap buffer grow; a shared buffer and a short
    // text left in a large block are copied first. The appended character is read from the buffer
    // that the append replaces.
    const struct {
        int length;
        int shrinkTo;
        bool shared;
    } cases[] = {{16, 16, false}, {32, 32, false}, {64, 64, false}, {128, 128, false},
                 {10, 10, true},  {50, 3, true},   {50, 3, false}};
    for (const auto& testCase : cases) {
        std::string expected(static_cast<size_t>(testCase.length), 'a');
        expected.back() = 'q';
        CStringBase text(expected.c_str());
        expected.resize(static_cast<size_t>(testCase.shrinkTo));
        text.Assign(expected.c_str(), testCase.shrinkTo);
        const CStringBase copy = testCase.shared ? text : CStringBase();
        text.Append(text[testCase.shrinkTo - 1]);
        expected.push_back(expected.back());
        EXPECT_EQ(text.View(), expected) << "length " << testCase.length << " kept " << testCase.shrinkTo;
        if (testCase.shared) {
            EXPECT_EQ(copy.GetLength(), testCase.shrinkTo);
        }

        std::u16string units(expected.begin(), expected.end() - 1);
        CStringBaseW wide(units.c_str());
        const CStringBaseW wideCopy = testCase.shared ? wide : CStringBaseW();
        wide.Append(wide[wide.GetLength() - 1]);
        units.push_back(units.back());
        EXPECT_EQ(wide.View(), units);
    }
}

TEST(StringTest, AssignCopiesBytesAndFromBufferStopsAtZero)
{
    CStringBase text;
    text.Assign("a\0b", 3);
    EXPECT_EQ(text.GetLength(), 3);
    EXPECT_EQ(text.View(), std::string_view("a\0b", 3));

    text.AssignFromBuffer("ab\0cd", 5);
    EXPECT_STREQ(text.c_str(), "ab");
    EXPECT_EQ(text.GetLength(), 2);

    text.AssignFromBuffer(nullptr, 5);
    EXPECT_TRUE(IsSharedEmpty(text));

    // A source inside the string's own buffer.
    text = "hello world";
    text = text.c_str() + 6;
    EXPECT_STREQ(text.c_str(), "world");
    CStringBase shared(text);
    text = text.c_str() + 1;
    EXPECT_STREQ(text.c_str(), "orld");
    EXPECT_STREQ(shared.c_str(), "world");

    text = Repeat('q', 10);
    text = Repeat('r', 100).c_str();
    EXPECT_EQ(text.GetLength(), 100);
    EXPECT_EQ(text.GetCapacity(), 100);
}

TEST(StringTest, MidClampsStartAndCount)
{
    const CStringBase text("abcdef");
    const struct {
        int start;
        int count;
        const char* expected;
    } cases[] = {
        {0, -1, "abcdef"}, {2, -1, "cdef"}, {2, 2, "cd"},    {4, 10, "ef"}, {0, 0, ""},
        {6, -1, ""},       {9, 2, ""},      {-3, 2, "ab"},   {-3, -1, "abcdef"}, {5, 1, "f"},
    };
    for (const auto& testCase : cases) {
        const CStringBase piece = text.Mid(testCase.start, testCase.count);
        EXPECT_STREQ(piece.c_str(), testCase.expected) << testCase.start << ", " << testCase.count;
        EXPECT_EQ(piece.GetLength(), static_cast<int>(std::strlen(testCase.expected)));
    }
    EXPECT_EQ(text.Mid(0, 6).c_str(), text.c_str()) << "the whole text shares the buffer";
    EXPECT_TRUE(IsSharedEmpty(text.Mid(3, 0)));
}

TEST(StringTest, TrimRemovesBlanksAtEitherEnd)
{
    const struct {
        const char* input;
        const char* left;
        const char* right;
    } cases[] = {
        {" \t\r\nab c \n", "ab c \n", " \t\r\nab c"},
        {"abc", "abc", "abc"},
        {"  x", "x", "  x"},
        {"x  ", "x  ", "x"},
    };
    for (const auto& testCase : cases) {
        CStringBase left(testCase.input);
        CStringBase right(testCase.input);
        const CStringBase untouched(left);
        left.TrimLeft();
        right.TrimRight();
        EXPECT_STREQ(left.c_str(), testCase.left);
        EXPECT_STREQ(right.c_str(), testCase.right);
        EXPECT_STREQ(untouched.c_str(), testCase.input);
    }
    CStringBase blank(" \t\r\n ");
    blank.TrimLeft();
    EXPECT_TRUE(IsSharedEmpty(blank));
    CStringBase blankRight(" \n");
    blankRight.TrimRight();
    EXPECT_TRUE(IsSharedEmpty(blankRight));
}

TEST(StringTest, EqualityTellsTheSharedEmptyTextApart)
{
    const CStringBase text("abc");
    EXPECT_TRUE(text == "abc");
    EXPECT_TRUE(text == CStringBase("abc"));
    EXPECT_FALSE(text == "abd");
    EXPECT_FALSE(text == "ab");
    EXPECT_TRUE(text != "abcd");

    const CStringBase empty;
    EXPECT_TRUE(empty == static_cast<const char*>(nullptr));
    EXPECT_TRUE(empty == "");
    EXPECT_FALSE(text == static_cast<const char*>(nullptr));

    CStringBase emptiedInPlace("abc");
    emptiedInPlace.Assign("", 0);
    EXPECT_EQ(emptiedInPlace.GetLength(), 0);
    EXPECT_FALSE(emptiedInPlace == static_cast<const char*>(nullptr));
    EXPECT_TRUE(emptiedInPlace == "");
    EXPECT_FALSE(emptiedInPlace == empty);
    EXPECT_FALSE(empty == emptiedInPlace);
}

TEST(StringTest, LessThanOrdersUnsignedBytesWithTheEmptyTextFirst)
{
    CStringBase emptiedInPlace("x");
    emptiedInPlace.Assign("", 0);
    const CStringBase empty;
    const struct {
        CStringBase left;
        CStringBase right;
        bool less;
    } cases[] = {
        {empty, CStringBase("a"), true},
        {CStringBase("a"), empty, false},
        {empty, empty, false},
        {empty, emptiedInPlace, true},
        {emptiedInPlace, empty, false},
        {emptiedInPlace, CStringBase("a"), true},
        {CStringBase("a"), CStringBase("b"), true},
        {CStringBase("b"), CStringBase("a"), false},
        {CStringBase("ab"), CStringBase("abc"), true},
        {CStringBase("abc"), CStringBase("ab"), false},
        {CStringBase("a"), CStringBase("\x80"), true},
        {CStringBase("\x80"), CStringBase("a"), false},
        {CStringBase("same"), CStringBase("same"), false},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(testCase.left < testCase.right, testCase.less)
            << "'" << testCase.left.c_str() << "' < '" << testCase.right.c_str() << "'";
    }
}

TEST(StringTest, FormatDoublesTheBufferUntilTheTextFits)
{
    // "%s" asks for 3 characters, served by a 16-block: 14 characters fit, 15 (c - 1) do not.
    const struct {
        int length;
        int capacity;
    } cases[] = {{0, 16}, {14, 16}, {15, 32}, {30, 32}, {31, 64}, {62, 64}, {63, 128}, {200, 256}};
    for (const auto& testCase : cases) {
        const std::string expected(static_cast<size_t>(testCase.length), 'f');
        CStringBase text;
        EXPECT_EQ(StringFormat(text, "%s", expected.c_str()), testCase.length);
        EXPECT_EQ(text.View(), expected);
        EXPECT_EQ(text.GetCapacity(), testCase.capacity) << "length " << testCase.length;
    }

    CStringBase text;
    EXPECT_EQ(StringFormat(text, "%d-%s-%c", 42, "x", 'y'), 6);
    EXPECT_STREQ(text.c_str(), "42-x-y");
    EXPECT_STREQ(FormatString("%05.1f|%x", 2.25, 255u).c_str(), "002.2|ff");

    // An unshared buffer with room is formatted in place.
    const char* before = text.c_str();
    StringFormat(text, "%d", 7);
    EXPECT_EQ(text.c_str(), before);

    // A shared string gets its own buffer; the other holder keeps its text.
    CStringBase shared(text);
    StringFormat(text, "%s", "new");
    EXPECT_STREQ(shared.c_str(), "7");
    EXPECT_STREQ(text.c_str(), "new");
}

TEST(StringTest, FormatFailuresEmptyTheString)
{
    CStringBase text("keep");
    CStringBase shared(text);
    EXPECT_EQ(StringFormat(text, nullptr), 0);
    EXPECT_TRUE(IsSharedEmpty(text));
    EXPECT_STREQ(shared.c_str(), "keep");

    CStringBase unshared("unshared");
    EXPECT_EQ(StringFormat(unshared, nullptr), 0);
    EXPECT_EQ(unshared.GetLength(), 0);

    // The C library cannot encode U+00E9 in the "C" locale and reports an error: this must fail
    // rather than grow the buffer for ever.
    CStringBase failed("old text");
    EXPECT_EQ(StringFormat(failed, "%ls", L"\u00e9"), -1);
    EXPECT_TRUE(IsSharedEmpty(failed));
    EXPECT_TRUE(FormatString("x%lsy", L"\u00e9").IsEmpty());
}

TEST(StringTest, SplitTrimsPiecesAndDropsBlankOnes)
{
    const struct {
        const char* input;
        char separator;
        std::vector<std::string> pieces;
    } cases[] = {
        {" a , ,b ", ',', {"a", "b"}},
        {"", ',', {}},
        {"one", ',', {"one"}},
        {"a;b;", ';', {"a", "b"}},
        {";;\t;", ';', {}},
        {"x y|\r\nz", '|', {"x y", "z"}},
    };
    std::vector<CStringBase> pieces{CStringBase("stale")};
    for (const auto& testCase : cases) {
        SplitString(CStringBase(testCase.input), testCase.separator, pieces);
        std::vector<std::string> actual;
        for (const CStringBase& piece : pieces) {
            actual.emplace_back(piece.c_str());
        }
        EXPECT_EQ(actual, testCase.pieces) << "'" << testCase.input << "'";
    }
}

TEST(StringTest, ReplaceSubstitutesEveryOccurrence)
{
    const struct {
        const char* input;
        const char* oldText;
        const char* newText;
        int count;
        const char* expected;
    } cases[] = {
        {"a\\nb\\n", "\\n", "\r\n", 2, "a\r\nb\r\n"},
        {"aaa", "aa", "b", 1, "ba"},
        {"abc", "", "x", 0, "abc"},
        {"abc", nullptr, "x", 0, "abc"},
        {"abc", "d", "x", 0, "abc"},
        {"abcabc", "bc", nullptr, 2, "aa"},
        {"xx", "x", "a long replacement that outgrows the first block", 2,
         "a long replacement that outgrows the first blocka long replacement that outgrows the first block"},
        {"", "a", "b", 0, ""},
    };
    for (const auto& testCase : cases) {
        CStringBase text(testCase.input);
        const CStringBase shared(text);
        EXPECT_EQ(text.Replace(testCase.oldText, testCase.newText), testCase.count);
        EXPECT_STREQ(text.c_str(), testCase.expected);
        EXPECT_STREQ(shared.c_str(), testCase.input);
    }
}

TEST(StringTest, MakeLowerAndCompareNoCase)
{
    CStringBase text("MiXeD 123 ÄB");
    const CStringBase shared(text);
    text.MakeLower();
    EXPECT_STREQ(text.c_str(), "mixed 123 Äb");
    EXPECT_STREQ(shared.c_str(), "MiXeD 123 ÄB");
    CStringBase empty;
    empty.MakeLower();
    EXPECT_TRUE(IsSharedEmpty(empty));

    const struct {
        const char* left;
        const char* right;
        int result;
    } cases[] = {
        {"", nullptr, 0},       {"", "", 0},          {"", "a", -1},   {"a", nullptr, 1},
        {"TRUE", "true", 0},    {"abc", "ABD", -1},   {"b", "A", 1},   {"ab", "AB c", -1},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(CStringBase(testCase.left).CompareNoCase(testCase.right), testCase.result)
            << "'" << testCase.left << "' vs '" << (testCase.right ? testCase.right : "(null)") << "'";
    }
}

TEST(StringTest, FindConcatAndHash)
{
    const CStringBase text("a,b,c");
    EXPECT_EQ(text.Find(','), 1);
    EXPECT_EQ(text.Find(',', 2), 3);
    EXPECT_EQ(text.Find(',', 4), -1);
    EXPECT_EQ(text.Find('a', -5), 0);
    EXPECT_EQ(text.Find('a', 99), -1);

    EXPECT_STREQ((text + CStringBase("!")).c_str(), "a,b,c!");
    EXPECT_STREQ((text + "?").c_str(), "a,b,c?");
    EXPECT_STREQ((text + static_cast<const char*>(nullptr)).c_str(), "a,b,c");
    EXPECT_TRUE(IsSharedEmpty(CStringBase() + ""));

    std::unordered_map<CStringBase, int> map;
    map[CStringBase("key")] = 1;
    map[FormatString("%s", "key")] += 1;
    EXPECT_EQ(map.size(), 1u);
    EXPECT_EQ(map[CStringBase("key")], 2);

    CStringBase moved("moved");
    const CStringBase target(std::move(moved));
    EXPECT_STREQ(target.c_str(), "moved");
    EXPECT_TRUE(IsSharedEmpty(moved));
}

TEST(StringTest, WideInsertDeleteAndPrepareBuffer)
{
    CStringBaseW text(u"hello");
    const CStringBaseW shared(text);
    EXPECT_EQ(text.Insert(99, CStringBaseW(u"!")), 6);
    EXPECT_EQ(text.Insert(-4, CStringBaseW(u'>')), 7);
    EXPECT_EQ(text.Insert(3, CStringBaseW()), 7);
    EXPECT_EQ(text.View(), u">hello!");
    EXPECT_EQ(shared.View(), u"hello");
    EXPECT_EQ(text.Insert(1, text), 14);
    EXPECT_EQ(text.View(), u">>hello!hello!");

    const struct {
        int position;
        int count;
        std::u16string_view expected;
    } deletions[] = {
        {0, 1, u"bcdef"}, {-2, 2, u"cdef"}, {4, 10, u"abcd"}, {6, 1, u"abcdef"}, {2, 0, u"abcdef"}, {1, -1, u"abcdef"},
    };
    for (const auto& deletion : deletions) {
        CStringBaseW letters(u"abcdef");
        const CStringBaseW original(letters);
        EXPECT_EQ(letters.Delete(deletion.position, deletion.count), 6);
        EXPECT_EQ(letters.View(), deletion.expected) << deletion.position << ", " << deletion.count;
        EXPECT_EQ(original.View(), u"abcdef");
    }

    CStringBaseW buffer(u"abc");
    const CStringBaseW holder(buffer);
    char16_t* units = buffer.PrepareBuffer(40);
    for (int index = 0; index < 40; ++index) {
        units[index] = u'w';
    }
    EXPECT_EQ(buffer.GetLength(), 40);
    EXPECT_EQ(buffer.View(), std::u16string(40, u'w'));
    EXPECT_EQ(holder.View(), u"abc");
    EXPECT_EQ(buffer.PrepareBuffer(2), units) << "an unshared buffer with room is reused";
    EXPECT_EQ(buffer.View(), u"ww");

    const CStringBaseW fromBuffer(u"ab\0cd", 5);
    EXPECT_EQ(fromBuffer.View(), u"ab");
    EXPECT_EQ(CStringBaseW(u"abcdef").Mid(-1, 3).View(), u"abc");
}

TEST(StringTest, WideToUtf8EncodesEachUnitOnItsOwn)
{
    const struct {
        std::u16string_view wide;
        std::string_view bytes;
    } cases[] = {
        {u"A", "A"},
        {u"\u00e9", "\xC3\xA9"},
        {u"\u20ac", "\xE2\x82\xAC"},
        {u"\u07ff\u0800", "\xDF\xBF\xE0\xA0\x80"},
        {std::u16string_view(u"\xD83D\xDE00", 2), "\xED\xA0\xBD\xED\xB8\x80"},
        {u"", ""},
    };
    for (const auto& testCase : cases) {
        const CStringBaseW wide(testCase.wide.data(), static_cast<int>(testCase.wide.size()));
        EXPECT_EQ(WideToUtf8(wide).View(), testCase.bytes);
    }
}

TEST(StringTest, Utf8ToWideDecodesLeadBytesAndStopsAtTheEnd)
{
    const struct {
        std::string_view bytes;
        std::u16string_view wide;
    } cases[] = {
        {"A\xC3\xA9", u"A\u00e9"},
        {"\xE2\x82\xAC", u"\u20ac"},
        {"\xF0\x9F\x98\x80", u"\xF600"},
        {"\xC0", u"\u00c0"},
        {"\xFF", u"\u00ff"},
        {"\x80z", u"\u0080z"},
        {"a\xE2\x82", u"a"},
        {"ab\xF0\x9F\x98", u"ab"},
        {"\xC3", u""},
        {"", u""},
    };
    for (const auto& testCase : cases) {
        const CStringBase narrow(testCase.bytes.data(), static_cast<int>(testCase.bytes.size()));
        EXPECT_EQ(Utf8ToWide(narrow).View(), testCase.wide);
    }

    // A heap buffer is sized exactly, so a read past its terminator would be caught here.
    CStringBase longText = Repeat('l', 70);
    longText.Append("\xF0\x9F", 2);
    EXPECT_EQ(Utf8ToWide(longText).GetLength(), 70);

    const CStringBase roundTrip("h\xC3\xA9llo \xE2\x82\xAC");
    EXPECT_EQ(WideToUtf8(Utf8ToWide(roundTrip)), roundTrip);
}

TEST(StringTest, BuffersMadeOnOneThreadAreReleasedOnAnotherAndReusedIntact)
{
    // Enough blocks of every pool class that the releasing thread hands batches back to the
    // shared pools, and a maker thread that ends while it still keeps blocks of its own.
    std::vector<CStringBase> made;
    std::thread maker([&made] {
        for (int index = 0; index < 600; ++index) {
            made.push_back(FormatString("%0*d", 10 + (index % 3) * 20, index));
            made.push_back(Repeat('w', 1 + index % 64));
        }
        CStringBase kept = Repeat('k', 20);
    });
    maker.join();
    for (size_t index = 0; index < made.size(); index += 2) {
        ASSERT_EQ(std::atoi(made[index].c_str()), static_cast<int>(index / 2));
    }
    made.clear();
    std::thread reuser([] {
        std::vector<CStringBase> texts;
        for (int index = 0; index < 600; ++index) {
            texts.push_back(Repeat(static_cast<char>('a' + index % 26), 1 + index % 64));
        }
        for (int index = 0; index < 600; ++index) {
            ASSERT_EQ(texts[static_cast<size_t>(index)], Repeat(static_cast<char>('a' + index % 26), 1 + index % 64));
        }
    });
    reuser.join();
}

TEST(StringTest, SharedStringsAreCopiedAndReleasedSafelyAcrossThreads)
{
    const CStringBase shared = Repeat('s', 40);
    constexpr int kIterations = 20000;
    auto worker = [&shared](char mark) {
        for (int index = 0; index < kIterations; ++index) {
            CStringBase copy(shared);
            CStringBase other;
            other = copy;
            if (index % 8 == 0) {
                // Pool blocks are taken and returned on both threads at once.
                other.Append(mark);
                CStringBase small = FormatString("%c%d", mark, index);
                ASSERT_EQ(small[0], mark);
            }
        }
    };
    std::thread first(worker, 'a');
    std::thread second(worker, 'b');
    first.join();
    second.join();
    EXPECT_EQ(shared, Repeat('s', 40));
    CStringBase copy(shared);
    copy.Append('!');
    EXPECT_EQ(shared.GetLength(), 40);
}

} // namespace
} // namespace Ostrel
