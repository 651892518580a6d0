// The floating gain signs (queueing, merging, rising, fading, their placement and culling) and the
// mini map's icon table and painter, on a resource set written by the test.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/controls/DrawContext.h"
#include "engine/particles/ParticleFiles.h"
#include "engine/place/PlaceFileManager.h"
#include "game/world/buildings/KXBuilding.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/level/MiniMapTable.h"
#include "game/world/level/ParticleEffectsManager.h"
#include "game/world/level/TrafficShow.h"
#include "game/world/objects/GamePlaceObject.h"
#include "tests/game/world/level/SignFixture.h"
#include "tools/pfxgen/PfxSamples.h"
#include "tools/pfxgen/PfxWriter.h"

namespace {

using Ostrel::ref_ptr;

std::vector<int32_t> Values(const CKXShowTrafficBase& show)
{
    std::vector<int32_t> values;
    for (const CShowItemBase& item : show.GetItems()) {
        values.push_back(item.value);
    }
    return values;
}

TEST(TrafficShowTest, SignsAddedTogetherWaitTheirTurnAndTheWaitingOneTakesTheNextOneOver)
{
    CKXShowTrafficBase show;
    show.Init(nullptr, 100, 100);
    for (int index = 0; index < 3; ++index) {
        show.AddMoneyItem(10);
    }
    ASSERT_EQ(show.GetItems().size(), 3u);
    EXPECT_FLOAT_EQ(show.GetItems()[0].age, 0.0f);
    EXPECT_FLOAT_EQ(show.GetItems()[1].age, -1.5f);
    EXPECT_FLOAT_EQ(show.GetItems()[2].age, -3.0f);
    show.UpdateItems(0.1f);
    EXPECT_EQ(Values(show), (std::vector<int32_t>{10, 20}));
    EXPECT_FLOAT_EQ(show.GetItems()[1].age, -1.4f);
    EXPECT_TRUE(show.GetItems()[1].text.IsEmpty());
    // A sign added once the last one has shown for 1.5 s shows at once.
    show.UpdateItems(3.0f);
    EXPECT_FLOAT_EQ(show.AddMoneyItem(1).age, 0.0f);
}

TEST(TrafficShowTest, OnlyEqualTagsMergeAndTheScanSkipsThePairItCouldNotMerge)
{
    CKXShowTrafficBase show;
    show.Init(nullptr, 0, 0);
    show.AddItem(nullptr, 1);
    for (const int32_t tag : {1, 2, 2, 2}) {
        show.AddItem(nullptr, 10).tag = tag;
    }
    show.UpdateItems(0.0f);
    // 1 against 2 fails, so the scan goes on at the third waiting sign: 2 and 2 merge there.
    EXPECT_EQ(Values(show), (std::vector<int32_t>{1, 10, 10, 20}));
    // Another icon keeps them apart even with equal tags.
    Ostrel::Graphics::CSprite* other = reinterpret_cast<Ostrel::Graphics::CSprite*>(&show);
    CShowItemBase first(&show, nullptr);
    const CShowItemBase second(&show, other);
    EXPECT_FALSE(first.TryMerge(second));
}

TEST(TrafficShowTest, ExpiredSignsGoWithoutSkippingTheNextAndShownSignsRiseFifteenPixelsASecond)
{
    CKXShowTrafficBase show;
    show.Init(nullptr, 100, 100);
    show.SetOnMap(false);
    for (const float age : {3.9f, 3.95f, 1.0f, -1.0f}) {
        show.AddItem(nullptr, 5).age = age;
    }
    show.UpdateItems(0.2f);
    ASSERT_EQ(show.GetItems().size(), 2u);
    EXPECT_FLOAT_EQ(show.GetItems()[0].age, 1.2f);
    EXPECT_FLOAT_EQ(show.GetItems()[0].y, -3.0f);
    // A waiting sign does not move.
    EXPECT_FLOAT_EQ(show.GetItems()[1].age, -0.8f);
    EXPECT_FLOAT_EQ(show.GetItems()[1].y, 0.0f);

    CKXShowTrafficBase money;
    money.Init(nullptr, 100, 100);
    money.SetOnMap(false);
    money.AddMoneyItem(25);
    for (int step = 0; step < 20; ++step) {
        money.UpdateItems(0.1f);
    }
    int32_t px = 0;
    int32_t py = 0;
    ASSERT_TRUE(money.GetItems()[0].GetScreenPoint(px, py));
    EXPECT_EQ(px, 100);
    EXPECT_EQ(py, 70);
}

TEST(TrafficShowTest, ASignFadesInDuringItsFirstSecondAndOutDuringItsLast)
{
    CShowItemBase item(nullptr, nullptr);
    const struct {
        float age;
        float alpha;
    } cases[] = {{0.0f, 0.0f}, {0.25f, 0.25f}, {2.0f, 1.0f}, {3.5f, 0.5f}, {4.0f, 0.0f}};
    for (const auto& c : cases) {
        item.age = c.age;
        EXPECT_FLOAT_EQ(item.GetAlpha(), c.alpha) << c.age;
    }
}

TEST(TrafficShowTest, TheTextIsPlusForGainsAndPlainOtherwise)
{
    CKXShowTrafficBase show;
    const struct {
        int32_t value;
        const char* text;
    } cases[] = {{5, "+5"}, {0, "0"}, {-12, "-12"}};
    for (const auto& c : cases) {
        CShowItemBase item(&show, nullptr);
        item.value = c.value;
        Ostrel::CString text;
        show.FormatText(item, text);
        EXPECT_STREQ(text.c_str(), c.text);
    }
}

using SignFixture = SignTest::CSignFixture;

TEST_F(SignFixture, TheLevelsSixShowsTakeTheFontsOfTheirTable)
{
    CKXLevel bare(nullptr, nullptr);
    bare.Load(0);
    const struct {
        CKXLevel::ESignList list;
        const char* font;
    } rows[] = {
        {CKXLevel::SIGNS_MONEY_COUNTER, "numeric_font"}, {CKXLevel::SIGNS_TECH_COUNTER, "numeric_font"},
        {CKXLevel::SIGNS_MONEY, "numeric_font"},         {CKXLevel::SIGNS_FOOD, "small_font"},
        {CKXLevel::SIGNS_TECH, "small_font"},            {CKXLevel::SIGNS_SMALL, "numeric_font_small"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(bare.GetSignList(row.list)->GetFont(), FindFont(row.font).get()) << row.list;
    }
}

TEST_F(SignFixture, ASignIsOneBlockOfIconAndTextCentredOnItsPointAtTheFadesAlpha)
{
    CKXShowTrafficBase show;
    show.Init(level.get(), 100, 100);
    show.SetOnMap(false);
    CShowItemBase& sign = show.AddMoneyItem(10);
    sign.age = 0.5f;
    StartRecording();
    show.DrawItems();
    const std::vector<SignTest::SQuad> quads = TakeQuads();
    // "+10": three glyphs of 7 pixels after the 24-pixel icon, 45 pixels centred on x 100.
    EXPECT_EQ(sign.textWidth, 21);
    EXPECT_STREQ(sign.text.c_str(), "+10");
    ASSERT_EQ(quads.size(), 4u);
    EXPECT_FLOAT_EQ(quads[0].left, 78.0f);
    EXPECT_FLOAT_EQ(quads[0].top, 88.0f);
    EXPECT_FLOAT_EQ(quads[0].right, 102.0f);
    EXPECT_FLOAT_EQ(quads[1].left, 102.0f);
    EXPECT_EQ(quads[0].colour >> 24, 127u);
    EXPECT_FLOAT_EQ(app.graphics.GetGlobalAlpha(), 1.0f);

    // A negative sum shows in the negative colour, measured again.
    sign.value = -7;
    sign.text = Ostrel::CString();
    sign.negativeColour = CKXShowTrafficBase::kNegativeRed;
    sign.age = 2.0f;
    show.DrawItems();
    const std::vector<SignTest::SQuad> negative = TakeQuads();
    ASSERT_EQ(negative.size(), 3u);
    EXPECT_EQ(sign.textWidth, 14);
    EXPECT_EQ(negative[1].colour, CKXShowTrafficBase::kNegativeRed);
}

// Every quad drawn since recording started, as its vertex bytes and the device state it was drawn
// under (the last call of each setting before its draw), in drawing order.
std::vector<std::string> QuadsWithState(const WorldTest::CRecordingDataApplication& app)
{
    std::vector<std::string> quads;
    std::map<std::string, std::string> state;
    size_t draw = 0;
    const auto& draws = app.graphics.GetDraws();
    for (const std::string& call : app.graphics.GetCalls()) {
        const std::string kind = call.substr(0, call.find('('));
        if (kind.rfind("Set", 0) == 0) {
            state[kind] = call;
        }
        if (kind != "DrawPrimitives" || draw >= draws.size()) {
            continue;
        }
        std::string settings;
        for (const auto& [name, line] : state) {
            settings += line + ";";
        }
        const std::vector<uint8_t>& bytes = draws[draw++].vertexBytes;
        const size_t quadBytes = 4 * sizeof(Ostrel::Graphics::SSpriteVertex);
        for (size_t first = 0; first + quadBytes <= bytes.size(); first += quadBytes) {
            quads.push_back(settings + std::string(bytes.begin() + static_cast<std::ptrdiff_t>(first),
                                                   bytes.begin() + static_cast<std::ptrdiff_t>(first + quadBytes)));
        }
    }
    return quads;
}

// The show draws its signs in one batch, each faded in its own colours: the same quads under the
// same device state as drawing each sign on its own at the renderer's global alpha, also where the
// queue runs full between signs.
TEST_F(SignFixture, SignsSharingOneBatchDrawTheSameQuadsAsSignsDrawnOneByOne)
{
    const float ages[] = {0.0f, 0.25f, 0.5f, 0.999f, 1.0f, 2.0f, 3.2f, 3.75f, 3.999f};
    const auto fill = [&](CKXShowTrafficBase& show) {
        show.Init(level.get(), 0, 0);
        show.SetOnMap(false);
        for (int index = 0; index < 90; ++index) {
            CShowItemBase& item = index % 11 == 5 ? show.AddTechPointsItem(index * 37 - 900) : show.AddMoneyItem(index * 13 - 400);
            item.age = ages[index % std::size(ages)];
            item.offsetX = 40 + (index % 10) * 90;
            item.offsetY = 60 + (index / 10) * 70;
            if (index % 3 == 0) {
                item.negativeColour = CKXShowTrafficBase::kNegativeRed;
            }
            if (index % 7 == 0) {
                item.colour = 0x80FF8040u;
            }
        }
        // Signs without an icon in a row: only their glyphs, one texture.
        for (int index = 0; index < 6; ++index) {
            CShowItemBase& item = show.AddItem(nullptr, 5 + index);
            item.age = ages[index];
            item.offsetX = 100 + index * 90;
            item.offsetY = 720;
        }
    };
    // A first drawing one by one sets up the device state that the renderer's cache then skips.
    CKXShowTrafficBase warmUp;
    CKXShowTrafficBase shared;
    CKXShowTrafficBase alone;
    fill(warmUp);
    fill(shared);
    fill(alone);
    app.graphics.SetRecording(true);
    for (CShowItemBase& item : warmUp.GetItems()) {
        item.Draw();
    }
    const size_t warmUpQuads = QuadsWithState(app).size();
    const size_t drawsBetween = app.graphics.GetDraws().size();
    shared.DrawItems();
    const size_t sharedEnd = QuadsWithState(app).size();
    const size_t sharedDraws = app.graphics.GetDraws().size() - drawsBetween;
    EXPECT_FLOAT_EQ(app.graphics.GetGlobalAlpha(), 1.0f);
    const size_t drawsAfter = app.graphics.GetDraws().size();
    for (CShowItemBase& item : alone.GetItems()) {
        item.Draw();
    }
    const size_t aloneDraws = app.graphics.GetDraws().size() - drawsAfter;
    const std::vector<std::string> allQuads = QuadsWithState(app);
    const auto at = [&](size_t index) { return allQuads.begin() + static_cast<std::ptrdiff_t>(index); };
    const std::vector<std::string> sharedQuads(at(warmUpQuads), at(sharedEnd));
    const std::vector<std::string> aloneQuads(at(sharedEnd), allQuads.end());
    ASSERT_GT(sharedQuads.size(), 300u) << "more than the sprite queue holds";
    // Icons and glyphs alternate textures and blending, so the draws stay about one a run; what
    // goes is the flush of each sign.
    EXPECT_LE(sharedDraws, aloneDraws);
    EXPECT_EQ(sharedQuads.size(), aloneQuads.size());
    EXPECT_TRUE(sharedQuads == aloneQuads);
    for (size_t index = 0; index < std::min(sharedQuads.size(), aloneQuads.size()); ++index) {
        if (sharedQuads[index] != aloneQuads[index]) {
            ADD_FAILURE() << "first different quad: " << index;
            break;
        }
    }
}

// A sign's effect in the shared batch draws as with the sign drawn alone: at the sign's fade, and
// after the signs before it.
TEST_F(SignFixture, ASignsEffectInTheSharedBatchDrawsAtItsSignsFadeAfterTheSignsBeforeIt)
{
    PfxGen::Emitter emitter;
    emitter.name = "sign";
    emitter.layers.push_back(PfxGen::MakePlainLayer(10.0f, 1000.0f));
    PfxGen::Effect effect;
    effect.emitters.push_back(emitter);
    const std::filesystem::path path = folder.Path() / "particles" / "sign.pfx";
    std::filesystem::create_directories(path.parent_path());
    const std::vector<uint8_t> bytes = PfxGen::WriteEffect(effect);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    Ostrel::Particles::CParticleSystem particles{app.graphics};
    particles.Init();
    const ref_ptr<Ostrel::Graphics::PlaceFile::CPlaceFileManager> placeFiles =
        Ostrel::Graphics::PlaceFile::GetPlaceFileManager(app.graphics);
    placeFiles->SetParticleFiles(particles.GetManager());
    std::optional<Ostrel::Particles::CGlintFileLocalManager> files(std::in_place, *particles.GetManager());
    files->LoadGlintFile("particles/sign.pfx", true);
    CKXGameGlintManager& manager = level->GetGlintManager();
    // Both shows draw the same effects, whose particles a draw leaves as they are.
    std::vector<uint32_t> effects;
    for (int index = 0; index < 3; ++index) {
        effects.push_back(manager.CreateEffect("particles/sign.pfx", nullptr, CGameObjectTarget(), false, 0.0f));
    }
    manager.Update(0.5f);
    const float ages[] = {0.25f, 0.5f, 2.0f, 0.75f, 3.5f};
    const auto fill = [&](CKXShowTrafficBase& show) {
        show.Init(level.get(), 0, 0);
        show.SetOnMap(false);
        for (int index = 0; index < 5; ++index) {
            CShowItemBase& item = show.AddMoneyItem(10 + index);
            item.age = ages[index];
            item.offsetX = 100 + index * 150;
            item.offsetY = 300;
            item.effect = index % 2 == 0 ? static_cast<int32_t>(effects[static_cast<size_t>(index / 2)]) : 0;
        }
    };
    CKXShowTrafficBase warmUp;
    CKXShowTrafficBase shared;
    CKXShowTrafficBase alone;
    fill(warmUp);
    fill(shared);
    fill(alone);
    app.graphics.SetRecording(true);
    for (CShowItemBase& item : warmUp.GetItems()) {
        item.Draw();
    }
    const size_t warmUpQuads = QuadsWithState(app).size();
    shared.DrawItems();
    const size_t sharedEnd = QuadsWithState(app).size();
    for (CShowItemBase& item : alone.GetItems()) {
        item.Draw();
    }
    app.graphics.SetRecording(false);
    const std::vector<std::string> allQuads = QuadsWithState(app);
    const auto at = [&](size_t index) { return allQuads.begin() + static_cast<std::ptrdiff_t>(index); };
    const std::vector<std::string> sharedQuads(at(warmUpQuads), at(sharedEnd));
    const std::vector<std::string> aloneQuads(at(sharedEnd), allQuads.end());
    // The signs' quads and the particles' of the three effects.
    ASSERT_GT(aloneQuads.size(), 20u);
    EXPECT_EQ(sharedQuads.size(), aloneQuads.size());
    for (size_t index = 0; index < std::min(sharedQuads.size(), aloneQuads.size()); ++index) {
        if (sharedQuads[index] != aloneQuads[index]) {
            ADD_FAILURE() << "first different quad: " << index << " of " << aloneQuads.size();
            break;
        }
    }
    manager.Clear();
    files.reset();
    placeFiles->SetParticleFiles(nullptr);
}

TEST_F(SignFixture, AMapSignFarOffTheScreenIsNeitherDrawnNorMovesItsEffect)
{
    CKXShowTrafficBase show;
    show.Init(level.get(), 0, 0);
    level->SetCamera(1000, 500);
    CShowItemBase& off = show.AddMoneyItemAt(5, 1000 - 150, 600, 1);
    off.age = 2.0f;
    off.effect = 4242;
    int32_t px = 0;
    int32_t py = 0;
    EXPECT_FALSE(off.GetScreenPoint(px, py));
    EXPECT_EQ(px, -150);
    EXPECT_EQ(py, 166);
    StartRecording();
    show.DrawItems();
    EXPECT_TRUE(TakeQuads().empty());
    EXPECT_EQ(show.GetItems()[0].effect, 4242);
    EXPECT_TRUE(show.GetItems()[0].text.IsEmpty());
    // On the screen the effect is looked for, and one the manager does not hold is dropped.
    show.GetItems()[0].offsetX = 1100;
    show.DrawItems();
    EXPECT_EQ(show.GetItems()[0].effect, 0);
    EXPECT_EQ(TakeQuads().size(), 3u);
}

// A placed object of the level with a fixed id.
ref_ptr<KXObjects::CGamePlaceObject> Placed(CKXLevel& level, int32_t id, bool visible)
{
    ref_ptr<KXObjects::CGamePlaceObject> object(new KXObjects::CGamePlaceObject());
    object->Init(&level, nullptr, id);
    object->SetVisible(visible);
    return object;
}

TEST_F(SignFixture, TheIconTableShowsTheIconsOfVisibleObjectsAndTheDecoration)
{
    CMiniMapIconTable table(level.get());
    table.Build();
    EXPECT_EQ(table.GetIconCount(), 2);
    ASSERT_NE(table.GetIcon(MARKET), nullptr);
    CMiniMapPainter painter(&table, nullptr);
    Placed(*level, MARKET, false)->AddToMiniMap(painter);
    EXPECT_TRUE(table.GetIcon(MARKET)->GetObject()->m_hidden);
    Placed(*level, MARKET, true)->AddToMiniMap(painter);
    EXPECT_FALSE(table.GetIcon(MARKET)->GetObject()->m_hidden);
    // Ids without an icon, or beyond the table, change nothing.
    Placed(*level, HOUSE_2, false)->AddToMiniMap(painter);
    Placed(*level, 300, false)->AddToMiniMap(painter);
    EXPECT_FALSE(table.GetIcon(HOUSE_1)->GetObject()->m_hidden);

    // A building shows while visible and built, or with nothing to build.
    const ref_ptr<KXObjects::CKXBuilding> house(new KXObjects::CKXBuilding());
    house->Init(level.get(), nullptr, HOUSE_1);
    const struct {
        bool visible;
        int32_t state;
        int32_t volume;
        bool hidden;
    } cases[] = {{true, 1, 5, true}, {true, 1, 0, false}, {true, 2, 5, false}, {false, 2, 0, true}};
    for (const auto& c : cases) {
        house->SetVisible(c.visible);
        house->SetConstructionState(c.state);
        house->SetBuildVolume(c.volume);
        house->AddToMiniMap(painter);
        EXPECT_EQ(table.GetIcon(HOUSE_1)->GetObject()->m_hidden, c.hidden) << c.state << " " << c.volume;
    }
    EXPECT_TRUE(painter.GetMarkers().empty());
}

TEST_F(SignFixture, ThePainterStacksInvadersIconsDotsAndRedCrossesEachFlushedOnItsOwn)
{
    CMiniMapIconTable table(level.get());
    table.Build();
    CMiniMapPainter hiding(&table, nullptr);
    Placed(*level, HOUSE_1, false)->AddToMiniMap(hiding);
    Ostrel::Controls::CDrawContext context(app.graphics);
    StartRecording();
    const size_t drawsBefore = app.graphics.GetDraws().size();
    CMiniMapPainter painter(&table, &context);
    painter.DrawInvader(32.0f, 48.0f);
    painter.AddDot(100.0f, 100.0f);
    painter.AddRedCross(160.0f, 320.0f);
    painter.AddDot(15.0f, 31.0f);
    EXPECT_TRUE(painter.IsRedCrossFound());
    painter.DrawAll();
    const std::vector<SignTest::SQuad> quads = TakeQuads();
    // The invader, two icons (MARKET and the decoration), two dots of two squares, one cross.
    ASSERT_EQ(quads.size(), 1u + 2u + 4u + 1u);
    EXPECT_FLOAT_EQ(quads[0].left - quads[7].left, 2.0f - 10.0f);
    EXPECT_FLOAT_EQ(quads[0].top - quads[7].top, 3.0f - 20.0f);
    EXPECT_FLOAT_EQ(quads[3].left, 6.0f);
    EXPECT_FLOAT_EQ(quads[3].top, 6.0f);
    EXPECT_FLOAT_EQ(quads[3].right, 11.0f);
    EXPECT_EQ(quads[3].colour, 0xFF000000u);
    EXPECT_FLOAT_EQ(quads[4].left, 7.0f);
    EXPECT_FLOAT_EQ(quads[4].right, 10.0f);
    EXPECT_EQ(quads[4].colour, 0xFFFF00FFu);
    // Rounded down, not to the nearest.
    EXPECT_FLOAT_EQ(quads[5].left, 0.0f);
    EXPECT_FLOAT_EQ(quads[5].top, 1.0f);
    // The invader at once, the icons, each dot, the red crosses: a flush each.
    EXPECT_EQ(app.graphics.GetDraws().size() - drawsBefore, 5u);
}

} // namespace
