// Seeds and replay of the fuzz target of BBCode strings and locale font records over a sprite file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "fuzz/locale_fonts_entry.h"

namespace {

const std::filesystem::path kCorpusFolder = std::filesystem::path(OSTREL_SOURCE_DIR) / "fuzz" / "corpus" / "locale_fonts";

// Writes the seeds; runs only when OSTREL_WRITE_FUZZ_CORPUS is set. The font ids name the glyph
// sprites of the entry's sprite file.
TEST(LocaleFontsFuzzCorpus, WriteSeeds)
{
    if (std::getenv("OSTREL_WRITE_FUZZ_CORPUS") == nullptr) {
        GTEST_SKIP() << "set OSTREL_WRITE_FUZZ_CORPUS to rewrite the seeds";
    }
    std::filesystem::create_directories(kCorpusFolder);
    const std::pair<const char*, const char*> seeds[] = {
        {"fonts.xml", R"(<?xml version="1.0" encoding="utf-8"?>
<locales active="en"><locale lang="en">
<strings>
  <string id="PLAIN">abcd</string>
  <string id="MARKED">[color=#FF8000]ab[/color] [size=150]cd[/size]/nba[u=0061]\nd</string>
  <string id="ALPHA">[color=#11223344][size=50]dcba[/size][/color]</string>
</strings>
<fonts>
  <font id="font" sprite="fonts.spr" ascent="8" letter_padding_left="1" letter_padding_right="1"
        texture_padding_top="1">
    <char symbol="a"/><char symbol="b" horz_advance="9"/><char symbol="c" bitmap_offset_x="2"/>
    <char symbol="d" bitmap_offset_y="-1"/>
    <kern_pair first="a" second="b" amount="-2"/>
  </font>
  <font id="wide" sprite="fonts.spr" ascent="10" height="12">
    <char symbol="a"/><char symbol="b"/><char symbol="&#x20AC;"/>
  </font>
</fonts></locale></locales>)"},
        {"mismatched.xml", R"(<locales active="de"><locale lang="de">
<strings><string id="S">[color=#00FF00]ab</string></strings>
<fonts>
  <font id="tall" sprite="fonts.spr" ascent="8"><char symbol="a"/><char symbol="b"/></font>
  <font id="font" sprite="fonts.spr" ascent="8"><char symbol="a"/></font>
  <font id="none" sprite="fonts.spr" ascent="8"><char symbol="a"/></font>
</fonts></locale>
<locale lang="en"><strings><string id="S">[size=abc]x[/size][/color]</string></strings></locale>
</locales>)"},
        // A padding beyond the 32-bit range once overflowed the width of every text.
        {"padding_overflow.xml", R"(<locales active="en"><locale lang="en">
<strings><string id="S">abcd</string></strings>
<fonts>
  <font id="font" sprite="fonts.spr" ascent="8" letter_padding_right="11111111111111111111111111111">
    <char symbol="a"/><char symbol="b"/><char symbol="c"/><char symbol="d"/>
  </font>
</fonts></locale></locales>)"},
        // So did an advance or an offset at the end of the range, in the text tool's walk.
        {"advance_overflow.xml", R"(<locales active="en"><locale lang="en">
<strings><string id="S">abcd</string></strings>
<fonts>
  <font id="font" sprite="fonts.spr" ascent="8" letter_padding_left="1" letter_padding_right="1">
    <char symbol="a" horz_advance="99999999999" bitmap_offset_x="2147483647"/><char symbol="b"/><char symbol="c"/>
    <char symbol="d" bitmap_offset_y="2147483647"/>
  </font>
</fonts></locale></locales>)"},
    };
    for (const auto& [name, text] : seeds) {
        std::ofstream out(kCorpusFolder / name, std::ios::binary | std::ios::trunc);
        out << text;
    }
}

TEST(LocaleFontsFuzzCorpus, ReplaysEveryFile)
{
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(kCorpusFolder)) {
        std::ifstream in(entry.path(), std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(OstrelFuzz::RunLocaleFontsInput(bytes.data(), bytes.size()), 0) << entry.path();
        ++files;
    }
    EXPECT_GE(files, 4);
}

} // namespace
