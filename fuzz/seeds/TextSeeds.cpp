// Seeds of the readers of XML files: the XML reader itself, the settings, the locale and the
// sound bank, each as the engine and as the game read them.
#include <utility>

#include "fuzz/seeds/SeedFiles.h"

namespace FuzzSeeds {

namespace {

using CTextSeed = std::pair<const char*, const char*>;

} // namespace

bool WriteXmlSeeds(const CFolder& folder)
{
    const CTextSeed seeds[] = {
        {"locale.xml",
         "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<locales active=\"EN\">\n"
         "<locale lang=\"EN\"><strings><string id=\"HELLO\">Hello\\nthere &amp; [b]you[/b]</string></strings>\n"
         "<fonts><font id=\"main\" sprite=\"fonts/main.spr\" ascent=\"12\" height=\"16\">"
         "<char symbol=\"A\" bitmap_offset_x=\"1\" horz_advance=\"9\"/><char symbol=\"&#x20AC;\"/>"
         "<kern_pair first=\"A\" second=\"V\" amount=\"-2\"/></font></fonts>\n"
         "<images><image><layer/></image></images></locale>\n"
         "<locale lang=\"DE\"><strings><string id=\"HELLO\">Hallo</string></strings></locale>\n"
         "<fonts_strings><font_strings><font_string/></font_strings></fonts_strings>\n</locales>\n"},
        {"settings.xml",
         "<app_settings>\n  <render driver=\"OpenGL\" fullscreen=\"0\" bpp32=\"1\" window_size=\"1024,768\"/>\n"
         "  <settings debug=\"0\" packfile=\"1\" loglevel=\"2\" save_local=\"0\"/>\n</app_settings>\n"},
        {"values.xml",
         "<r i=\" 12\" f=\"-0.5\" b=\"Yes\" p=\"1024, 768\" q=\"0.5,,0.25\" big=\"4294967296\" e=\"\">"
         "<c/>text<c/>more<![CDATA[<raw>]]></r>\n"},
        {"nested.xml", "<a><a><a><a><a><a><a><a/></a></a></a></a></a></a></a>"},
        {"malformed.xml", "<locales><locale lang='EN'><strings></locale>"},
    };
    return SaveTextSeeds(folder, seeds);
}

bool WriteSettingsSeeds(const CFolder& folder)
{
    const CTextSeed seeds[] = {
        {"complete.xml", R"(<?xml version="1.0" encoding="utf-8"?>
<app_settings>
    <render driver="OpenGL" fullscreen="0" bpp32="1" window_size="1024,768"/>
    <settings debug="1" packfile="0" loglevel="2" save_local="1"/>
</app_settings>)"},
        {"window_sizes.xml", R"(<app_settings><render driver="sftw" window_size=" 800 , 600 "/>
<render window_size="0,600"/></app_settings>)"},
        {"bad_values.xml", R"(<app_settings><render driver="Glide" fullscreen="maybe" bpp32="2"
window_size="1024x768"/><settings loglevel="-3" debug="yes"/></app_settings>)"},
        {"other_root.xml", "<settings><render fullscreen='1'/></settings>"},
    };
    return SaveTextSeeds(folder, seeds);
}

// The game's own element beside the engine's, as the demo data's settings files hold them.
bool WriteGameSettingsSeeds(const CFolder& folder)
{
    const CTextSeed seeds[] = {
        {"demo.xml", R"(<?xml version="1.0" encoding="utf-8"?>
<app_settings>
    <render fullscreen="0" bpp32="1" window_size="1024,768"/>
    <settings debug="0" packfile="1" loglevel="1" save_local="0"/>
    <game keys="0" fps="0"/>
</app_settings>)"},
        {"keys_and_fps.xml", R"(<app_settings><render driver="SFTW" fullscreen="1" window_size="1366,800"/>
<game keys="1" fps="true"/></app_settings>)"},
        {"bad_flags.xml", R"(<app_settings><game keys="maybe" fps="2"/><game keys="1"/>
<render window_size="640,480"/></app_settings>)"},
        {"no_game.xml", R"(<app_settings><render window_size="1280,800"/><other keys="1"/></app_settings>)"},
        {"game_elsewhere.xml", R"(<settings><game keys="1" fps="1"/></settings>)"},
    };
    return SaveTextSeeds(folder, seeds);
}

// Locale files with the villager name lists, split at ';' with empty names left out.
bool WriteGameLocaleSeeds(const CFolder& folder)
{
    const CTextSeed seeds[] = {
        {"names.xml", R"(<?xml version="1.0" encoding="utf-8"?>
<locales active="EN">
<locale lang="EN"><strings>
  <string id="MALE_NAMES">Alwin;Bertram;Conrad</string>
  <string id="FEMALE_NAMES">Adela;Brunhild;Clara</string>
  <string id="TIP_1">A tip</string>
</strings></locale>
<locale lang="DE"><strings>
  <string id="MALE_NAMES">;;Dietmar;;Edgar;</string>
  <string id="FEMALE_NAMES">;</string>
</strings></locale>
</locales>)"},
        {"no_names.xml", R"(<locales active="fr"><locale lang="FR"><strings><string id="TIP_1">x</string>
</strings></locale></locales>)"},
        {"missing_active.xml", R"(<locales active="EN"><locale lang="DE"><strings>
<string id="MALE_NAMES">Ivo</string></strings></locale></locales>)"},
        {"empty_lists.xml", R"(<locales active="EN"><locale lang="EN"><strings>
<string id="MALE_NAMES"></string><string id="FEMALE_NAMES">&#x20AC;uro;&#xE9;mile</string>
</strings></locale></locales>)"},
        {"not_locales.xml", "<strings><string id='MALE_NAMES'>A;B</string></strings>"},
    };
    return SaveTextSeeds(folder, seeds);
}

// The font ids name the glyph sprites of the entry's sprite file.
bool WriteLocaleFontsSeeds(const CFolder& folder)
{
    const CTextSeed seeds[] = {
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
    return SaveTextSeeds(folder, seeds);
}

bool WriteSoundBankSeeds(const CFolder& folder)
{
    const CTextSeed seeds[] = {
        {"full.xml",
         "<sounds music_fade_duration=\"2\" music_cross_fade=\"on\">\n<parts>\n"
         "<part name=\"game\">\n"
         "<sample id=\"click\" file=\"sfx/click\" volume=\"40/60, 80\" pan=\"-50/50\" channels=\"3\" "
         "delay=\"0.1\" post_delay=\"0, 0.5\" loop=\"no\"/>\n"
         "<sample id=\"bell\" file=\"sfx/bell.wav\" music_fade_volume=\"30\" music_fade_duration=\"4\" "
         "music_fade_out_duration=\"0.5\" music_fade_in_duration=\"1\"/>\n"
         "<music id=\"theme\" file=\"music/theme.ogg\" volume=\"80\" preload=\"true\"/>\n"
         "<music id=\"click\" file=\"music/other\" loop=\"false\"/>\n"
         "</part>\n<part name=\"menu\">\n<music id=\"theme\" file=\"music/menu.ogg\"/>\n</part>\n"
         "</parts>\n</sounds>\n"},
        {"empty.xml", "<sounds/>"},
        {"duplicate_part.xml", "<s><parts><part name=\"a\"/><part name=\"a\"/></parts></s>"},
        {"unknown_child.xml", "<s><parts><part name=\"a\"><sample id=\"x\" file=\"x\"/><other/></part></parts></s>"},
        {"bad_values.xml",
         "<s music_cross_fade=\"maybe\"><parts><part name=\"a\">"
         "<sample id=\"x\" file=\"x\" volume=\"1 2\" channels=\"100000\"/></part></parts></s>"},
    };
    return SaveTextSeeds(folder, seeds);
}

} // namespace FuzzSeeds
