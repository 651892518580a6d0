// The menu styles: properties found in a style or up its parents, the setters, and the default set
// rebuilt in place.
#include <gtest/gtest.h>

#include "game/menu/MenuStyle.h"

namespace {

TEST(MenuStyleTest, TheDefaultSetAnswersThroughItsParentsAndSharesItsSubStyles)
{
    BuildDefaultMenuStyles();
    for (int32_t id : {16, 17, 18, 19, 20, 22, 23, 24}) {
        EXPECT_NE(CMenuStyle::FindStyle(id), nullptr) << id;
    }
    EXPECT_EQ(CMenuStyle::FindStyle(21), nullptr);
    const CMenuStyle& button = *CMenuStyle::FindStyle(CMenuStyle::STYLE_MESSAGE_BUTTON);
    EXPECT_EQ(button.FindProperty(CMenuStyle::KEY_SPRITE_NAME, false)->stringValue, Ostrel::CString("button"));
    EXPECT_EQ(button.FindProperty(CMenuStyle::KEY_FONT, false), nullptr);
    const CMenuStyle::CProperty* font = button.FindProperty(CMenuStyle::KEY_FONT, true);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->kind, CMenuStyle::KIND_STRING);
    EXPECT_EQ(font->stringValue, Ostrel::CString("small_font"));
    EXPECT_EQ(button.FindProperty(CMenuStyle::KEY_STYLE_BITS, true)->styleBits, 0x30000110u);

    const CMenuStyle& box = *CMenuStyle::FindStyle(CMenuStyle::STYLE_MESSAGE_BOX);
    EXPECT_EQ(box.FindProperty(CMenuStyle::KEY_BUTTON_STYLE, false)->object.get(), &button);
    EXPECT_EQ(box.FindProperty(15, false)->intValue, 30);
    EXPECT_EQ(box.FindProperty(CMenuStyle::KEY_SPRITE_NAME, true)->stringValue, Ostrel::CString("diallog"));
    EXPECT_EQ(CMenuStyle::FindStyle(24)->FindProperty(CMenuStyle::KEY_FLAG, true)->intValue, 1);
    EXPECT_EQ(CMenuStyle::FindStyle(24)->FindProperty(CMenuStyle::KEY_STYLE_BITS, true), nullptr);
}

TEST(MenuStyleTest, RebuildingReplacesEveryStyleAndReleasesTheOldOnes)
{
    BuildDefaultMenuStyles();
    const Ostrel::ref_ptr<CMenuStyle> held(CMenuStyle::FindStyle(CMenuStyle::STYLE_BASE));
    const size_t count = CMenuStyle::GetStyleCount();
    BuildDefaultMenuStyles();
    EXPECT_EQ(CMenuStyle::GetStyleCount(), count);
    EXPECT_NE(CMenuStyle::FindStyle(CMenuStyle::STYLE_BASE), held.get());
    // Only this test holds the old style now.
    EXPECT_EQ(held->GetRefCount(), 1);
}

TEST(MenuStyleTest, SettersKeepOnePropertyPerKeyAndAMissingParentGivesNone)
{
    CMenuStyle& style = CMenuStyle::CreateStyle(900, 901);
    EXPECT_EQ(style.GetParent(), nullptr);
    style.SetInt(7, 3);
    CMenuStyle::CProperty* property = style.FindProperty(7, false);
    style.SetString(7, "text");
    EXPECT_EQ(style.FindProperty(7, false), property);
    EXPECT_EQ(property->kind, CMenuStyle::KIND_STRING);
    const Ostrel::ref_ptr<CMenuStyle> first(new CMenuStyle());
    style.SetObject(11, first.get());
    EXPECT_EQ(first->GetRefCount(), 2);
    style.SetObject(11, nullptr);
    EXPECT_EQ(first->GetRefCount(), 1);
    CMenuStyle::ClearStyles();
    EXPECT_EQ(CMenuStyle::GetStyleCount(), 0u);
}

} // namespace
