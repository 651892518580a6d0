// The game's progress bars: the tiled fill, the two-frame split and the capped fill from the
// owner's share, clamped when drawn, with short sprites leaving pieces out; and the creation at a
// layout object without its colour or attributes.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "engine/foundation/Exception.h"
#include "engine/sdk/place/PlaceObjects.h"
#include "game/menu/MenuProgressBar.h"
#include "tests/game/menu/WidgetTestSupport.h"

namespace {

using Ostrel::ref_ptr;
using Ostrel::Controls::CRect;
using Ostrel::Controls::StyleChild;
using Ostrel::Controls::StyleVisible;
using WidgetTest::SQuad;

class MenuBarsTest : public WidgetTest::CWidgetTest {
protected:
    std::vector<SprTool::SSprite> Sprites() override
    {
        return {
            WidgetTest::Frames("tile", {{10, 10}}),
            WidgetTest::Frames("split", {{10, 10}, {10, 10}}),
            WidgetTest::Frames("caps", {{20, 20}, {20, 20}, {20, 20}, {6, 10}, {4, 10}, {6, 10}}),
            WidgetTest::Frames("empty", {}),
        };
    }

    template <typename T>
    ref_ptr<T> Bar(const char* sprite, int frame = 0, CRect rect = {0, 0, 100, 10})
    {
        ControlsTest::CTestObject object = layout->Object("bar", rect);
        GiveSprite(object, sprite);
        static_cast<PlaceSDK::CPlaceSpriteObject*>(object->GetObject())->SetFrameIndex(frame);
        ref_ptr<T> bar(new T());
        bar->CreateFromPlaceObject(&manager, Root(), object, nullptr, "", StyleVisible | StyleChild, 0);
        return bar;
    }

    // The area the quads cover.
    static SQuad Extent(const std::vector<SQuad>& quads)
    {
        if (quads.empty()) {
            return {0, 0, 0, 0};
        }
        SQuad all = quads.front();
        for (const SQuad& quad : quads) {
            all = {std::min(all.left, quad.left), std::min(all.top, quad.top), std::max(all.right, quad.right),
                   std::max(all.bottom, quad.bottom)};
        }
        return all;
    }
};

TEST_F(MenuBarsTest, TheTiledFillCoversTheShareClampedWhenDrawn)
{
    const ref_ptr<CMenuProgressBar> bar = Bar<CMenuProgressBar>("tile");
    EXPECT_EQ(bar->fraction, 0.5f);
    const struct {
        float fraction;
        float right;
    } cases[] = {{0.339f, 33}, {1.0f, 100}, {0.0f, 0}, {2.0f, 100}, {-1.0f, 0},
                 {std::numeric_limits<float>::quiet_NaN(), 0}};
    for (const auto& row : cases) {
        SCOPED_TRACE(row.fraction);
        bar->fraction = row.fraction;
        EXPECT_EQ(Extent(Draw(*bar)).right, row.right);
    }
    bar->fraction = 1.0f;
    bar->ModifyStyle(StyleVisible, 0);
    EXPECT_TRUE(Draw(*bar).empty());
}

TEST_F(MenuBarsTest, TheTwoFramesMeetAtTheFillPoint)
{
    const ref_ptr<CMenuTwoFrameBar> bar = Bar<CMenuTwoFrameBar>("split");
    bar->fraction = 0.55f;
    // Five of ten source columns full, stretched by 10 across the 100 pixels.
    EXPECT_EQ(Draw(*bar), (std::vector<SQuad>{{0, 0, 50, 10}, {50, 0, 100, 10}}));
    bar->fraction = 3.0f;
    EXPECT_EQ(Draw(*bar).front(), (SQuad{0, 0, 100, 10}));
    // One frame: only the empty picture; no frames: nothing.
    const ref_ptr<CMenuTwoFrameBar> single = Bar<CMenuTwoFrameBar>("tile");
    EXPECT_EQ(Draw(*single), (std::vector<SQuad>{{50, 0, 100, 10}}));
    EXPECT_TRUE(Draw(*Bar<CMenuTwoFrameBar>("empty")).empty());
}

TEST_F(MenuBarsTest, TheCappedFillShowsTheOuterCapPartsWhenNarrow)
{
    // The layout shows frame 3: caps 6 wide, a middle 4 wide.
    const ref_ptr<CMenuScalebleProgressBar> bar = Bar<CMenuScalebleProgressBar>("caps", 3);
    EXPECT_EQ(bar->GetBaseFrame(), 3);
    const struct {
        float fraction;
        std::vector<SQuad> quads;
    } cases[] = {
        {0.07f, {{0, 0, 4, 10}, {4, 0, 7, 10}}},
        {0.12f, {{0, 0, 6, 10}, {6, 0, 12, 10}}},
        {0.5f, {{0, 0, 6, 10}, {6, 0, 44, 10}, {44, 0, 50, 10}}},
        {0.0f, {}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.fraction);
        bar->fraction = row.fraction;
        EXPECT_EQ(Draw(*bar), row.quads);
    }
    // Past the sprite's frames nothing is read.
    const ref_ptr<CMenuScalebleProgressBar> late = Bar<CMenuScalebleProgressBar>("caps", 5);
    late->fraction = 1.0f;
    EXPECT_EQ(Draw(*late), (std::vector<SQuad>{{0, 0, 6, 10}}));
    // Not on a sprite object: the creation fails.
    const ref_ptr<CMenuScalebleProgressBar> wrong(new CMenuScalebleProgressBar());
    const ControlsTest::CTestObject group = layout->AddGroup(layout->AddLayer("groups"), "box", {0, 0, 10, 10});
    EXPECT_THROW(wrong->CreateFromPlaceObject(&manager, Root(), group, nullptr, "", StyleVisible | StyleChild, 0),
                 Ostrel::CException);
}

TEST_F(MenuBarsTest, CreatedAtALayoutObjectTheBarKeepsItsColourAndReadsNoAttributes)
{
    ControlsTest::CTestObject object = layout->Object("bar", {10, 20, 110, 30});
    object.Bool("pb_twoframe", true);
    object->GetObject()->m_color = 0xFF00FF00u;
    const ref_ptr<CMenuProgressBar> bar(new CMenuProgressBar());
    bar->CreateAtPlaceObject(&manager, Root(), object, nullptr, "", StyleVisible | StyleChild, 3);
    EXPECT_EQ(bar->GetWindowRect(), (CRect{10, 20, 110, 30}));
    EXPECT_EQ(bar->GetColour(), 0xFFFFFFFFu);
    EXPECT_EQ(bar->GetPlaceObject(), object.View());
    const ref_ptr<CMenuProgressBar> read(new CMenuProgressBar());
    read->CreateFromPlaceObject(&manager, Root(), object, nullptr, "", StyleVisible | StyleChild, 3);
    EXPECT_EQ(read->GetColour(), 0xFF00FF00u);
}

} // namespace
