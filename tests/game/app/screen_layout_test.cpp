// The screens' layout functions and the game's builder modifier: fonts by the "font" key, the
// resource set each game dialog is built for (restored when a build ends, nested builds keeping
// theirs), and the errors for missing and empty layers.
#include <gtest/gtest.h>

#include <string>

#include "engine/controls/ControlsRegistration.h"
#include "engine/foundation/Exception.h"
#include "engine/reflection/ClassRegistration.h"
#include "engine/reflection/StartupRegistration.h"
#include "engine/graphics/RecordingGraphics.h"
#include "engine/sprite/FontSprite.h"
#include "engine/sprite/Sprite.h"
#include "game/app/ScreenLayout.h"
#include "game/world/level/KXData.h"
#include "game/menu/FontRegistry.h"
#include "game/menu/MenuDialog.h"
#include "game/menu/MenuRegistration.h"
#include "tests/engine/controls/ControlsTestSupport.h"
#include "tests/support/ExceptionText.h"

namespace {

using Ostrel::ref_ptr;
using Ostrel::Controls::CBaseControl;

// A dialog that builds another layer into itself from its build hook, for another set.
class CNestingDialog final : public CMenuDialog {
public:
    void OnBuiltFromLayout() override
    {
        if (nestedLayer != nullptr) {
            BuildDialogFromPlaceLayer(nestedLayer, *nestedFile, this, nestedData);
        }
    }

    static inline const char* nestedLayer = nullptr;
    static inline Ostrel::Graphics::PlaceFile::CPlaceFile* nestedFile = nullptr;
    static inline KXData::CKXData* nestedData = nullptr;
};

} // namespace

namespace Ostrel::Reflection {
template <>
CTypeInfo** RegisterClass<CNestingDialog>()
{
    CTypeInfo** type = InitClass<CNestingDialog>("TestNestingDialog");
    RegisterBase<CNestingDialog, CMenuDialog>();
    AddDefaultConstructor<CNestingDialog>();
    return type;
}
} // namespace Ostrel::Reflection

namespace {

void RegisterTypes()
{
    static const bool registered = [] {
        Ostrel::Controls::RegisterControlsTypes();
        Ostrel::Reflection::RunStartupRegistrations(KXMenu::GetMenuTypeRegistrations());
        static const Ostrel::Reflection::SStartupRegistration kTest[] = {
            {"TestNestingDialog", &Ostrel::Reflection::RegisterClassRoutine<CNestingDialog>}};
        Ostrel::Reflection::RunStartupRegistrations(kTest);
        return true;
    }();
    (void)registered;
}

using OstrelTest::Thrown;

class ScreenLayoutTest : public ::testing::Test, public ControlsTest::CControlsFixture {
protected:
    ScreenLayoutTest()
    {
        RegisterTypes();
        input.SetBuilder(&builder);
        builder.SetModifier(modifier.get());
        modifier->SetCommonData(common.get());
        // The global set is another one: the modifier hands out the set it was given.
        KXData::g_CommonData = decoy.get();
    }
    ~ScreenLayoutTest() override
    {
        KXData::g_CommonData = nullptr;
        CNestingDialog::nestedLayer = nullptr;
        KXMenu::ClearFontCache();
    }

    // A layer of dialogs of the class, each 10 x 10 apart.
    Ostrel::Graphics::PlaceFile::CPlaceLayer& DialogLayer(const char* name, int count, const char* className = "CMenuDialog")
    {
        Ostrel::Graphics::PlaceFile::CPlaceLayer& layer = layout.AddLayer(name);
        for (int index = 0; index < count; ++index) {
            layout.Add(layer, "dialog", {index * 10, 0, index * 10 + 10, 10}).String("class", className);
        }
        return layer;
    }
    static KXData::CKXData* DataOf(const CBaseControl* control)
    {
        const auto* dialog = dynamic_cast<const CMenuDialog*>(control);
        return dialog != nullptr ? dialog->GetData() : nullptr;
    }

    Ostrel::Controls::CControlsBuilder builder{&manager};
    ref_ptr<CCtrlBuilderModifyer> modifier{new CCtrlBuilderModifyer()};
    ControlsTest::CTestLayout layout;
    ref_ptr<KXData::CKXCommonData> common{new KXData::CKXCommonData(nullptr)};
    ref_ptr<KXData::CKXCommonData> decoy{new KXData::CKXCommonData(nullptr)};
    ref_ptr<KXData::CKXData> screenSet{new KXData::CKXData(nullptr)};
    ref_ptr<KXData::CKXData> innerSet{new KXData::CKXData(nullptr)};
};

TEST_F(ScreenLayoutTest, DialogsOfABuildGetItsSetAndLaterBuildsGetTheCommonSet)
{
    DialogLayer("Dialog", 3);
    DialogLayer("Loose", 1);
    const ref_ptr<CBaseControl> root = BuildDialogFromPlaceLayer("Dialog", layout.File(), Root(), screenSet.get());
    EXPECT_EQ(DataOf(root.get()), screenSet.get());
    ASSERT_EQ(root->GetChildCount(), 2);
    EXPECT_EQ(DataOf(root->GetChildAt(1).get()), screenSet.get());
    EXPECT_EQ(modifier->GetCurrentData(), nullptr);

    // The set of the finished build may be gone by now: a later build must not hand it out.
    BuildControlsIntoDesktop("Loose", layout.File(), Root(), 0);
    EXPECT_EQ(DataOf(Root()->GetChildren().back().get()), common.get());
    const ref_ptr<CBaseControl> withoutSet = BuildDialogFromPlaceLayer("Loose", layout.File(), Root(), nullptr);
    EXPECT_EQ(DataOf(withoutSet.get()), common.get());

    // A modifier never given a common set leaves such dialogs without a set.
    modifier->SetCommonData(nullptr);
    const ref_ptr<CBaseControl> noCommon = BuildDialogFromPlaceLayer("Loose", layout.File(), Root(), nullptr);
    EXPECT_EQ(DataOf(noCommon.get()), nullptr);
}

TEST_F(ScreenLayoutTest, ANestedBuildKeepsItsOwnSetAndTheEnclosingBuildGetsItsBack)
{
    DialogLayer("Inner", 2);
    Ostrel::Graphics::PlaceFile::CPlaceLayer& outer = layout.AddLayer("Outer");
    layout.Add(outer, "root", {0, 0, 100, 100}).String("class", "CMenuDialog");
    layout.Add(outer, "nesting", {0, 0, 50, 50}).String("class", "TestNestingDialog");
    layout.Add(outer, "after", {50, 0, 100, 50}).String("class", "CMenuDialog");
    CNestingDialog::nestedLayer = "Inner";
    CNestingDialog::nestedFile = &layout.File();
    CNestingDialog::nestedData = innerSet.get();

    const ref_ptr<CBaseControl> root = BuildDialogFromPlaceLayer("Outer", layout.File(), Root(), screenSet.get());
    ASSERT_EQ(root->GetChildCount(), 2);
    const ref_ptr<CBaseControl> nesting = root->GetChildAt(0);
    EXPECT_EQ(DataOf(nesting.get()), screenSet.get());
    ASSERT_EQ(nesting->GetChildCount(), 1);
    const ref_ptr<CBaseControl> innerRoot = nesting->GetChildAt(0);
    EXPECT_EQ(DataOf(innerRoot.get()), innerSet.get());
    EXPECT_EQ(DataOf(innerRoot->GetChildAt(0).get()), innerSet.get());
    EXPECT_EQ(DataOf(root->GetChildAt(1).get()), screenSet.get());
    EXPECT_EQ(modifier->GetCurrentData(), nullptr);
}

// Glyph images of one character drawn as unit squares: enough for a font object.
class CGlyphFile final : public Ostrel::Graphics::IFontSpriteFile, public Ostrel::Graphics::IGlyphSprite {
public:
    explicit CGlyphFile(Ostrel::Graphics::CGraphics& graphics) : m_drawSprite(graphics) {}
    Ostrel::Graphics::IGlyphSprite* FindGlyphSprite(const char* /*name*/) override { return this; }
    Ostrel::Graphics::ISprite* GetDrawSprite() override { return &m_drawSprite; }
    int GetFrameListCount() const override { return 1; }
    int GetImageWidth(int /*index*/) const override { return 7; }
    int GetImageHeight(int /*index*/) const override { return 12; }

private:
    Ostrel::Graphics::CSprite m_drawSprite;
};

TEST_F(ScreenLayoutTest, TheFontKeyGivesTheControlAloneTheRegisteredFontOrNone)
{
    Ostrel::Graphics::CRecordingGraphics graphics;
    Ostrel::CLocaleFontDesc record;
    record.height = 12;
    record.glyphs.push_back({u'a', 0, 0, 7});
    const ref_ptr<CGlyphFile> glyphs(new CGlyphFile(graphics));
    const ref_ptr<Ostrel::Graphics::CFont> font(new Ostrel::Graphics::CFont(graphics, *glyphs, "small_font", record));
    KXMenu::GetFontCache()[Ostrel::CString("small_font")] = font;

    Ostrel::Graphics::PlaceFile::CPlaceLayer& layer = layout.AddLayer("Fonts");
    layout.Add(layer, "root", {0, 0, 100, 100}).String("font", "small_font");
    layout.Add(layer, "unknown", {10, 0, 20, 10}).String("font", "no_such_font");
    layout.Add(layer, "plain", {20, 0, 30, 10});
    const ref_ptr<CBaseControl> root = BuildDialogFromPlaceLayer("Fonts", layout.File(), Root(), nullptr);
    EXPECT_EQ(root->GetFont(), font);
    ASSERT_EQ(root->GetChildCount(), 2);
    // The unknown name leaves the child without a font of its own: it draws with its parent's.
    EXPECT_EQ(root->GetChildAt(0)->GetFont(), font);
    root->SetFont(nullptr, false);
    EXPECT_EQ(root->GetChildAt(0)->GetFont(), nullptr);
    EXPECT_EQ(root->GetChildAt(1)->GetFont(), nullptr);
}

TEST_F(ScreenLayoutTest, TheLayerFunctionsPlaceTheirControlsAndNameMissingOrEmptyLayers)
{
    DialogLayer("Three", 3);
    layout.AddLayer("Empty");
    BuildRootAndLayerIntoDesktop("three", layout.File(), Root());
    EXPECT_EQ(Root()->GetChildCount(), 3);
    BuildControlsIntoDesktop("Three", layout.File(), Root(), 2);
    EXPECT_EQ(Root()->GetChildCount(), 4);

    EXPECT_EQ(Thrown([&] { BuildDialogFromPlaceLayer("Nope", layout.File(), Root(), nullptr); }),
              "Can't find layer 'Nope' in place file 'test.place'");
    EXPECT_EQ(Thrown([&] { BuildControlsIntoDesktop("Nope", layout.File(), Root(), 0); }),
              "Can't find layer 'Nope' in place file 'test.place'");
    EXPECT_EQ(Thrown([&] { BuildRootAndLayerIntoDesktop("Empty", layout.File(), Root()); }),
              "Layer 'Empty' of place file 'test.place' has no object to build");
    // A parent outside any manager has no builder to build with.
    EXPECT_EQ(Thrown([&] { BuildControlsIntoDesktop("Three", layout.File(), nullptr, 0); }),
              "The parent control has no controls builder to build the screen's layers");
    // The builder's own refusal of an empty root layer leaves no set behind.
    EXPECT_NE(Thrown([&] { BuildDialogFromPlaceLayer("Empty", layout.File(), Root(), screenSet.get()); }), "(none)");
    EXPECT_EQ(modifier->GetCurrentData(), nullptr);
}

} // namespace
