// The interior's items on a small room written with the layout writer: binding, fading and blinking,
// the stained-glass window and the collections, their records, and the look-ups that turn layout
// objects into items.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/foundation/Archive.h"
#include "engine/foundation/File.h"
#include "engine/reflection/Reflection.h"
#include "engine/reflection/TypeInfo.h"
#include "game/world/shop/KXInterier.h"
#include "tests/game/world/level/WorldRegistrations.h"
#include "tests/game/world/objects/GeoPlaceFixture.h"
#include "tests/game/world/shop/RecordBytes.h"
#include "tests/support/ExceptionText.h"

namespace {

using KXInterier::CBaseCollection;
using KXInterier::CInterierItem;
using KXInterier::CInterVitrazh;
using Ostrel::ref_ptr;
using ShopTest::Int;
namespace PlaceFile = Ostrel::Graphics::PlaceFile;

using CBytes = std::vector<uint8_t>;

// A marker, not an alpha: no drawn row expects a negative opacity. The test recognises it by exact
// comparison, then only asks that the computed opacity be below zero, so the rule may return some
// other negative number.
constexpr float kNotDrawn = -1.0f;

// --- Fading, blinking and drawing ---------------------------------------------------------------

enum class EBlink { None, Running, Inverted };

// The fields up to the target, the two times, the visible flag, the blink and the particle flag
// set the item up; the last two hold the expected results. Alpha and opacity are kept apart
// because a blink or the hidden rule can change what is drawn while the alpha itself goes on
// fading.
struct SRuleRow {
    const char* what;
    float alpha;
    float target;
    float fadeTime;
    // Seconds given to the single Update. With a fade time of 0.5, a dt of 0.1 moves the alpha by
    // 0.1 / 0.5 = 0.2.
    float dt;
    bool visible;
    EBlink blink;
    // Goes straight into the draw input, since the items in this table are bound to no layout
    // object that could supply it.
    bool particles;
    float alphaAfter;
    float opacity;
};

// One Update of dt on an item in that state, then what Draw would draw it with. A blink stands at
// its first peak, 0.8, after the update.
const SRuleRow kRuleRows[] = {
    {"fades up by dt / fade time", 0.0f, 1.0f, 0.5f, 0.1f, true, EBlink::None, false, 0.2f, 0.2f},
    {"stops at the target on the way up", 0.95f, 1.0f, 0.5f, 0.1f, true, EBlink::None, false, 1.0f, 1.0f},
    {"fades down and stops at the target", 0.05f, 0.0f, 0.5f, 0.1f, false, EBlink::None, false, 0.0f, kNotDrawn},
    {"fade time 0 never moves", 0.3f, 1.0f, 0.0f, 0.1f, true, EBlink::None, false, 0.3f, 0.3f},
    {"fade time below the smallest normal float never moves", 0.3f, 1.0f, 1e-39f, 0.1f, true, EBlink::None, false,
     0.3f, 0.3f},
    {"within 0.001 of the target stays put", 0.9995f, 1.0f, 0.5f, 0.1f, true, EBlink::None, false, 0.9995f, 0.9995f},
    {"hidden below 0.005 draws nothing", 0.004f, 0.004f, 0.5f, 0.1f, false, EBlink::None, false, 0.004f, kNotDrawn},
    {"hidden at 0.005 still draws", 0.005f, 0.005f, 0.5f, 0.1f, false, EBlink::None, false, 0.005f, 0.005f},
    {"shown at alpha 0 still draws", 0.0f, 0.0f, 0.5f, 0.1f, true, EBlink::None, false, 0.0f, 0.0f},
    {"a blink on a hidden item draws its value", 0.0f, 0.0f, 0.5f, 1.0f, false, EBlink::Running, false, 0.0f, 0.8f},
    {"an inverted blink draws 1 minus its value", 1.0f, 1.0f, 0.5f, 1.0f, true, EBlink::Inverted, false, 1.0f, 0.2f},
    {"the fade goes on under a blink", 0.0f, 1.0f, 2.0f, 1.0f, true, EBlink::Running, false, 0.5f, 0.8f},
    {"particles below full opacity draw nothing", 0.99f, 0.99f, 0.5f, 0.1f, true, EBlink::None, true, 0.99f,
     kNotDrawn},
    {"particles at full opacity draw", 1.0f, 1.0f, 0.5f, 0.1f, true, EBlink::None, true, 1.0f, 1.0f},
    {"particles under a blink below 1 draw nothing", 1.0f, 1.0f, 0.5f, 1.0f, true, EBlink::Running, true, 1.0f,
     kNotDrawn},
};

// Runs the table against the real item. For example, alpha 0.95 with a step of 0.2 would reach
// 1.15 and is held at the target 1; a fade time of 2 with dt 1 gives alpha 0.5, while the blink
// above it draws 0.8.
TEST(InterierItemTest, FadeAndDrawRules)
{
    for (const SRuleRow& row : kRuleRows) {
        SCOPED_TRACE(row.what);
        // A fresh item for each row, so that no alpha or blink carries over from the row before.
        const ref_ptr<CInterierItem> item(new CInterierItem());
        item->SetAlpha(row.alpha);
        item->SetTargetAlpha(row.target);
        item->SetFadeTime(row.fadeTime);
        item->SetVisible(row.visible);
        if (row.blink != EBlink::None) {
            item->StartFlicker();
            // Inversion is set for both blink kinds. It changes the drawn value only: the inverted
            // row expects 1 - 0.8 = 0.2 while its alpha stays 1.
            item->GetFlicker()->SetInverted(row.blink == EBlink::Inverted);
            // The key framer applies a step on the next advance: the item's update brings the blink
            // to this second.
            item->GetFlicker()->Update(1.0f);
        }
        item->Update(row.dt);
        EXPECT_NEAR(item->GetAlpha(), row.alphaAfter, 1e-5f);
        // The particle flag comes from the bound object; the rest is the item's own state.
        KXInterier::Rules::SDrawInput input = item->GetDrawInput();
        // Has to come after the draw input is taken, as it overwrites a field of that copy; and
        // the input is taken after the update, so it carries the new alpha.
        input.particles = row.particles;
        const float opacity = KXInterier::Rules::DrawOpacity(input);
        // Exact float comparison works here because the row holds the constant itself and no
        // arithmetic has touched it.
        if (row.opacity == kNotDrawn) {
            EXPECT_LT(opacity, 0.0f);
        } else {
            EXPECT_NEAR(opacity, row.opacity, 1e-5f);
        }
    }
}

// Checks the life of a blink from outside: the item owns it, replaces it on a second start and
// drops it from within its own Update once the curve has ended.
TEST(InterierItemTest, ABlinkRunsItsCurveForThreePointOneSecondsAndIsThenReleased)
{
    const ref_ptr<CInterierItem> item(new CInterierItem());
    item->StartFlicker();
    // Holding a reference keeps the first blink alive after it is replaced. Without it the second
    // one might be allocated at the same address, and the comparison of pointers would prove
    // nothing.
    const ref_ptr<KXObjects::CKXObjectFlicker> first = item->GetFlicker();
    item->StartFlicker();
    // A new blink replaces the running one.
    EXPECT_NE(item->GetFlicker().get(), first.get());
    // Held while its curve runs, at most 3.1 s and a frame, peaking at 0.8.
    float elapsed = 0.0f;
    float peak = 0.0f;
    // The 10 second limit ends the loop if the blink is never released; the null check below then
    // fails instead of the test hanging.
    while (item->GetFlicker() != nullptr && elapsed < 10.0f) {
        // The value is read before the update, because that update may release the blink and leave
        // nothing to ask.
        peak = std::max(peak, item->GetFlicker()->GetValue());
        item->Update(0.1f);
        elapsed += 0.1f;
    }
    EXPECT_EQ(item->GetFlicker(), nullptr);
    EXPECT_NEAR(peak, 0.8f, 1e-4f);
    // Elapsed time is a sum of 0.1f steps and collects rounding errors, hence the small allowance
    // below 3.1. The upper limit leaves two steps above it.
    EXPECT_GE(elapsed, 3.1f - 1e-3f);
    EXPECT_LE(elapsed, 3.3f);
}

// Pins the starting state that the layout and the records later build on: a plain item starts
// hidden and transparent, the window and the collections start shown. Entries are still zero here
// because they are gathered only in PostInit.
TEST(InterierItemTest, NewItemsStartAsTheirKindsSay)
{
    const ref_ptr<CInterierItem> plain(new CInterierItem());
    EXPECT_EQ(plain->GetId(), EInterierItemID::NONE);
    EXPECT_FALSE(plain->IsVisible());
    EXPECT_EQ(plain->GetAlpha(), 0.0f);
    EXPECT_EQ(plain->GetTargetAlpha(), 0.0f);
    EXPECT_EQ(plain->GetFadeTime(), 0.5f);
    EXPECT_EQ(plain->GetFlicker(), nullptr);
    const ref_ptr<CInterVitrazh> window(new CInterVitrazh());
    EXPECT_TRUE(window->IsVisible());
    EXPECT_EQ(window->GetPieceCount(), 6);
    EXPECT_FALSE(window->IsHuntStarted());
    const ref_ptr<CBaseCollection> coins(new KXInterier::CCoinsCollection());
    EXPECT_TRUE(coins->IsVisible());
    EXPECT_EQ(coins->GetEntryCount(), 0);
    EXPECT_EQ(coins->GetFoundCount(), 0);
    // Buying without a screen or an object shows the item and blinks it all the same.
    plain->OnBuy();
    EXPECT_TRUE(plain->IsVisible());
    EXPECT_NE(plain->GetFlicker(), nullptr);
}

// --- Items on a layout ---------------------------------------------------------------------------

enum EDefinition : int32_t { DEF_CLASS = 1, DEF_VISIBLE };

// Builds the layout value that names an object's item class. The id, name and type have to agree
// with the definition list LoadRoom writes, where DEF_CLASS is "class" of type 0.
PlaceTool::SValue ClassValue(const char* className)
{
    PlaceTool::SValue value;
    value.definitionId = DEF_CLASS;
    value.name = "class";
    value.typeName = "String";
    value.type = 0;
    value.text = className;
    return value;
}

// Matches the DEF_VISIBLE definition of type 3. An object without this value differs from one
// holding false: it leaves the item as its kind starts it.
PlaceTool::SValue VisibleValue(bool visible)
{
    PlaceTool::SValue value;
    value.definitionId = DEF_VISIBLE;
    value.name = "bVisible";
    value.typeName = "bool";
    value.type = 3;
    value.boolByte = visible ? 1 : 0;
    return value;
}

// Takes the object by value and hands it back, so a call can stand directly inside the list of a
// layer's objects.
PlaceTool::SObject WithClass(PlaceTool::SObject object, const char* className)
{
    object.values.values.push_back(ClassValue(className));
    return object;
}

// Makes count boxes named stem0, stem1 and so on, with consecutive ids from firstId. The caller
// has to keep that run of ids free: 8 pieces from 40 take 40 to 47, and 5 from 60 take 60 to 64.
std::vector<PlaceTool::SObject> Row(const char* stem, uint32_t firstId, int count)
{
    std::vector<PlaceTool::SObject> objects;
    for (int index = 0; index < count; ++index) {
        const std::string name = stem + std::to_string(index);
        objects.push_back(GeoTest::Box(name.c_str(), firstId + static_cast<uint32_t>(index),
                                       100.0f + 20.0f * static_cast<float>(index), 400.0f, 16.0f, 16.0f));
    }
    return objects;
}

// More than the 6 pieces a new window starts with, so the tests can ask for 6, 7 and 8 pieces and
// still stay within the layer.
constexpr int kVitrazhObjects = 8;
// Differs from the number of butterflies on purpose of the record tests: a record of three entries
// fits one collection exactly and is too short for the other.
constexpr int kCollectionObjects = 5;
constexpr int kButterflies = 3;

// Writes a room to disk, loads it through the real place file manager and turns its objects into
// items, so the tests go through the same look-ups as a shipped layout would.
class InterierLayoutTest : public GeoTest::CGeoPlaceTest {
protected:
    void SetUp() override
    {
        // The base set-up runs first, and the world types are registered before a test can load a
        // room or create an item from a class name.
        GeoTest::CGeoPlaceTest::SetUp();
        WorldTest::RegisterWorldTypes();
    }

    // The room: "Objects" with items of every kind and the names the look-ups refuse; with the
    // pieces, also "Vitrazh" and "Collections".
    PlaceFile::CPlaceFile* LoadRoom(const char* name, bool withPieces)
    {
        using GeoTest::Box;
        // BASE and CHEST carry opposite visible flags, and CAKE carries neither flag nor class,
        // which makes it the case for the defaults.
        PlaceTool::SObject base = Box("BASE", 10, 200, 150, 64, 40);
        base.values.values.push_back(VisibleValue(true));
        PlaceTool::SObject chest = Box("CHEST", 11, 300, 150, 64, 40);
        chest.values.values.push_back(VisibleValue(false));
        PlaceTool::SObject butterflies = PlaceTool::Placed(4, "BUTTERFLIES", 20, 500, 300);
        butterflies.flags = 0;
        butterflies.size[0] = 120;
        butterflies.size[1] = 60;
        butterflies.values.values.push_back(ClassValue(KXInterier::CButterflyCol::kClassName));
        // The three members take ids 21 to 23, directly after the group's own id 20.
        butterflies.members = Row("butterfly_", 21, kButterflies);
        for (PlaceTool::SObject& member : butterflies.members) {
            // Ties each member to its group; the number has to stay equal to the id given to
            // BUTTERFLIES above.
            member.parentId = 20;
        }
        std::vector<PlaceTool::SLayer> layers = {GeoTest::Layer(
            1, "Objects",
            {std::move(base), std::move(chest), Box("CAKE", 12, 120, 200, 30, 20),
             WithClass(Box("VITRAZH", 13, 400, 100, 100, 100), KXInterier::CInterVitrazh::kClassName),
             std::move(butterflies),
             WithClass(Box("COINS", 30, 600, 300, 50, 50), KXInterier::CCoinsCollection::kClassName),
             WithClass(Box("COLLECTIONS", 31, 700, 300, 50, 50), KXInterier::CInterCollection::kClassName),
             Box("NONE", 32, 10, 10, 4, 4), Box("COUNT", 33, 10, 10, 4, 4), Box("BOGUS", 34, 10, 10, 4, 4),
             WithClass(Box("BIRD", 35, 10, 10, 4, 4), "KXObjects::CGamePlaceObject"),
             WithClass(Box("BRACELET", 36, 10, 10, 4, 4), "No::SuchClass")})};
        // Without the pieces, the VITRAZH and COLLECTIONS objects are still in the room. Their
        // items can be created and initialised, and only PostInit finds that the layer is gone.
        if (withPieces) {
            layers.push_back(GeoTest::Layer(2, "Vitrazh", Row("glass_", 40, kVitrazhObjects)));
            layers.push_back(GeoTest::Layer(3, "Collections", Row("found_", 60, kCollectionObjects)));
        }
        PlaceTool::SLayout layout;
        // Values refer to their definitions by id, so a new kind of value needs an entry here as
        // well as its own helper.
        layout.definitions = {{DEF_CLASS, "class", 0}, {DEF_VISIBLE, "bVisible", 3}};
        layout.layers = std::move(layers);
        OstrelTest::WriteBytes(m_folder / name, PlaceTool::WritePlaceFile(layout));
        // m_loaded keeps hold of the place file while callers work with the raw pointer. The file
        // has to be on disk before the manager is asked for it.
        m_loaded.push_back(m_manager->LoadPlaceFile(name, false));
        return m_loaded.back().get();
    }

    // The item of the room's object made as the interior screen makes it, before PostInit.
    ref_ptr<CInterierItem> Make(PlaceFile::CPlaceFile* room, const char* name)
    {
        // The name must exist in "Objects", as the result is dereferenced at once. Names without a
        // slot or with a foreign class end in an exception from one of the next two calls, so
        // tests of those call the look-ups directly.
        PlaceFile::CPlaceObject* object = room->GetLayer("Objects")->GetObject(name);
        ref_ptr<CInterierItem> item = KXInterier::CreateItemFor(*object);
        item->Init(nullptr, object, KXInterier::ItemIdOfObject(*object));
        return item;
    }

    // Goes one step further than Make: PostInit gathers the pieces or entries. The result is null
    // if the item is not a T, which is why callers assert on it where the kind matters. The
    // returned reference is built before the local one is let go.
    template <typename T>
    ref_ptr<T> MakeSet(PlaceFile::CPlaceFile* room, const char* name)
    {
        ref_ptr<CInterierItem> item = Make(room, name);
        item->PostInit();
        return ref_ptr<T>(dynamic_cast<T*>(item.get()));
    }
};

// CAKE has no visible value and stays hidden like a new plain item, whereas BASE shows that the
// flag is really taken from the object.
TEST_F(InterierLayoutTest, InitBindsTheObjectAndTakesItsVisibleFlag)
{
    PlaceFile::CPlaceFile* room = LoadRoom("room.place", true);
    const struct {
        const char* name;
        int32_t id;
        bool visible;
    } rows[] = {{"BASE", EInterierItemID::BASE, true},
                {"CHEST", EInterierItemID::CHEST, false},
                {"CAKE", EInterierItemID::CAKE, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const ref_ptr<CInterierItem> item = Make(room, row.name);
        EXPECT_EQ(item->GetId(), row.id);
        EXPECT_EQ(item->IsVisible(), row.visible);
        EXPECT_TRUE(item->GetShape().IsBound());
        EXPECT_EQ(item->GetObject(), room->GetLayer("Objects")->GetObject(row.name));
    }
    // Init also accepts no object: the id is still stored, the shape stays unbound and the
    // visibility keeps its starting value.
    const ref_ptr<CInterierItem> unbound(new CInterierItem());
    unbound->Init(nullptr, nullptr, EInterierItemID::CLOCK);
    EXPECT_EQ(unbound->GetId(), EInterierItemID::CLOCK);
    EXPECT_FALSE(unbound->GetShape().IsBound());
    EXPECT_FALSE(unbound->IsVisible());
}

// The two look-ups fail separately: one on the object's name, the other on its class value. NONE
// and COUNT get another message than BOGUS because the enumeration knows their names but they are
// no slots, while BOGUS is not found at all.
TEST_F(InterierLayoutTest, ObjectNamesOutsideTheItemSlotsAndClassesThatAreNoItemsAreRefusedByName)
{
    PlaceFile::CPlaceFile* room = LoadRoom("room.place", true);
    PlaceFile::CPlaceLayer* objects = room->GetLayer("Objects");
    const struct {
        const char* name;
        const char* error;
    } ids[] = {{"BASE", "(none)"},
               {"NONE", "Interior object 'NONE' has no item slot"},
               {"COUNT", "Interior object 'COUNT' has no item slot"},
               {"BOGUS", "EnumName: BOGUS. Not Found!!!"}};
    // BASE is the control row: "(none)" is the text for a call that threw nothing.
    for (const auto& row : ids) {
        EXPECT_EQ(OstrelTest::Thrown([&] { KXInterier::ItemIdOfObject(*objects->GetObject(row.name)); }), row.error)
            << row.name;
    }
    const struct {
        const char* name;
        const char* error;
    } classes[] = {
        {"BIRD", "Interior object 'BIRD': class 'KXObjects::CGamePlaceObject' is not an interior item"},
        {"BRACELET", "Interior object 'BRACELET': class 'No::SuchClass' is not an interior item"},
    };
    // A class outside the interior's namespace and a made-up one are refused with the same
    // wording, each with the object and the class in the message.
    for (const auto& row : classes) {
        EXPECT_EQ(OstrelTest::Thrown([&] { KXInterier::CreateItemFor(*objects->GetObject(row.name)); }), row.error)
            << row.name;
    }
    // Each class the layout names makes its own kind.
    const struct {
        const char* name;
        const std::type_info& type;
    } kinds[] = {{"CAKE", typeid(CInterierItem)},
                 {"VITRAZH", typeid(CInterVitrazh)},
                 {"BUTTERFLIES", typeid(KXInterier::CButterflyCol)},
                 {"COINS", typeid(KXInterier::CCoinsCollection)},
                 {"COLLECTIONS", typeid(KXInterier::CInterCollection)}};
    for (const auto& row : kinds) {
        const ref_ptr<CInterierItem> item = KXInterier::CreateItemFor(*objects->GetObject(row.name));
        // Through a reference to a polymorphic type, typeid gives the class of the object made.
        // The comparison is exact, so a class derived from the expected one would fail here, where
        // a dynamic_cast would let it pass.
        const CInterierItem& made = *item;
        EXPECT_EQ(typeid(made), row.type) << row.name;
    }
}

// Stands outside the layout fixture, since it needs no room, and so has to register the types
// itself.
TEST(InterierRegistrationTest, TheFourKindsRegisterOnThePlainItem)
{
    WorldTest::RegisterWorldTypes();
    Ostrel::Reflection::CReflection* registry = Ostrel::Reflection::CReflection::Instance();
    const Ostrel::Reflection::CTypeInfo* item = registry->FindType("KXInterier::CInterierItem");
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->bases.empty());
    // The plain item is looked up first because each kind's single base is compared with it by
    // pointer.
    for (const char* name : {"KXInterier::CInterVitrazh", "KXInterier::CButterflyCol", "KXInterier::CInterCollection",
                             "KXInterier::CCoinsCollection"}) {
        const Ostrel::Reflection::CTypeInfo* kind = registry->FindType(name);
        ASSERT_NE(kind, nullptr) << name;
        ASSERT_EQ(kind->bases.size(), 1u) << name;
        EXPECT_EQ(kind->bases.front(), item) << name;
        EXPECT_TRUE(kind->properties.empty() && kind->methods.empty()) << name;
    }
    // The common collection class exists in C++ only. The collections are therefore registered
    // directly on the plain item, and the class cannot be found by name.
    EXPECT_EQ(registry->FindType("KXInterier::CBaseCollection"), nullptr);
}

// The wanted number of pieces and the number shown are kept apart: 40 wanted of 8 shows 8, and -3
// shows 0.
TEST_F(InterierLayoutTest, TheStainedGlassWindowDrawsAtMostTheObjectsOfItsLayer)
{
    PlaceFile::CPlaceFile* room = LoadRoom("room.place", true);
    const ref_ptr<CInterVitrazh> window = MakeSet<CInterVitrazh>(room, "VITRAZH");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->GetPiecesLayer(), room->GetLayer("Vitrazh"));
    EXPECT_EQ(window->GetLayerPieceCount(), kVitrazhObjects);
    const struct {
        int32_t pieces;
        int32_t shown;
    } rows[] = {{6, 6}, {7, 7}, {kVitrazhObjects, kVitrazhObjects}, {40, kVitrazhObjects}, {0, 0}, {-3, 0}};
    for (const auto& row : rows) {
        window->SetPieceCount(row.pieces);
        EXPECT_EQ(window->GetShownPieceCount(), row.shown) << row.pieces;
    }
}

// A collection finds its entries in one of two places: butterflies are the children of the item's
// own group, the hidden objects are those of the "Collections" layer. Both keep the order of the
// layout, so an entry's index is its place there.
TEST_F(InterierLayoutTest, CollectionsTakeTheirGroupsChildrenOrTheirLayersObjects)
{
    PlaceFile::CPlaceFile* room = LoadRoom("room.place", true);
    const ref_ptr<CBaseCollection> butterflies = MakeSet<CBaseCollection>(room, "BUTTERFLIES");
    ASSERT_EQ(butterflies->GetEntryCount(), kButterflies);
    const PlaceSDK::CPlaceObject* group = room->GetLayer("Objects")->GetObject("BUTTERFLIES")->GetObject();
    for (int32_t index = 0; index < kButterflies; ++index) {
        const KXInterier::SCollectionEntry& entry = butterflies->GetEntries()[static_cast<size_t>(index)];
        EXPECT_EQ(entry.index, index);
        EXPECT_FALSE(entry.found);
        // The group's children are objects of the place library. ViewOf gives the engine's view of
        // one, and the entry must point to that very view, not to an equal one.
        EXPECT_EQ(entry.object, PlaceFile::CPlaceObject::ViewOf(group->GetChildren()[static_cast<size_t>(index)]));
    }
    const ref_ptr<CBaseCollection> hidden = MakeSet<CBaseCollection>(room, "COLLECTIONS");
    ASSERT_EQ(hidden->GetEntryCount(), kCollectionObjects);
    // Five objects counted from 0 make found_4 the last one.
    EXPECT_EQ(hidden->GetEntries().back().object, room->GetLayer("Collections")->GetObject("found_4"));

    // Make is used instead of MakeSet so that PostInit runs inside the guarded call. COINS is a
    // plain box here, and this collection insists on a group.
    const ref_ptr<CInterierItem> coins = Make(room, "COINS");
    EXPECT_EQ(OstrelTest::Thrown([&] { coins->PostInit(); }),
              "Incompatible region type in 'COINS', GroupObject requested");
}

// Creation and Init succeed on the bare room; the failure belongs to PostInit alone and names both
// the layer and the file.
TEST_F(InterierLayoutTest, AMissingPiecesLayerEndsTheSetUpWithItsName)
{
    PlaceFile::CPlaceFile* bare = LoadRoom("bare.place", false);
    // The expected text is built from the name the loaded file reports, so it does not depend on
    // how the manager forms that name.
    const std::string file = bare->GetFileName().c_str();
    const ref_ptr<CInterierItem> window = Make(bare, "VITRAZH");
    EXPECT_EQ(OstrelTest::Thrown([&] { window->PostInit(); }),
              "Can't find layer 'Vitrazh' in place file '" + file + "'");
    const ref_ptr<CInterierItem> hidden = Make(bare, "COLLECTIONS");
    EXPECT_EQ(OstrelTest::Thrown([&] { hidden->PostInit(); }),
              "Can't find layer 'Collections' in place file '" + file + "'");
}

// The rows build on each other, so their order matters. Marking 2 twice succeeds twice but counts
// once; -1 and 5 are refused and leave the count at 1; then 0, 1, 3 and 4 bring it to 5 and
// complete the set.
TEST_F(InterierLayoutTest, MarkFoundCountsTheFlagsAndIgnoresPlacesOutsideTheEntries)
{
    PlaceFile::CPlaceFile* room = LoadRoom("room.place", true);
    const ref_ptr<CBaseCollection> hidden = MakeSet<CBaseCollection>(room, "COLLECTIONS");
    const struct {
        int32_t index;
        bool marked;
        int32_t found;
    } rows[] = {{2, true, 1}, {2, true, 1}, {-1, false, 1}, {kCollectionObjects, false, 1}, {0, true, 2},
                {1, true, 3}, {3, true, 4}, {4, true, 5}};
    for (const auto& row : rows) {
        EXPECT_EQ(hidden->MarkFound(row.index), row.marked) << row.index;
        EXPECT_EQ(hidden->GetFoundCount(), row.found) << row.index;
    }
    EXPECT_TRUE(hidden->IsComplete());
}

// Null is the answer in three cases: an index outside the table, such as -1 or the slot count
// itself, an empty slot like BASE, and a slot such as CAKE whose item is no collection.
TEST_F(InterierLayoutTest, TheItemTableAnswersCollectionsOnlyInsideItsSlots)
{
    PlaceFile::CPlaceFile* room = LoadRoom("room.place", true);
    const ref_ptr<CInterierItem> plain = Make(room, "CAKE");
    const ref_ptr<CBaseCollection> coins(new KXInterier::CCoinsCollection());
    // The table holds plain pointers and owns nothing; the two references above are declared first
    // and so outlive it.
    std::vector<CInterierItem*> table(KXInterier::kItemSlotCount, nullptr);
    table[EInterierItemID::CAKE] = plain.get();
    table[EInterierItemID::COINS] = coins.get();
    const struct {
        int32_t index;
        CBaseCollection* expected;
    } rows[] = {{EInterierItemID::COINS, coins.get()}, {EInterierItemID::CAKE, nullptr},
                {EInterierItemID::BASE, nullptr},
                {-1, nullptr}, {KXInterier::kItemSlotCount, nullptr}, {1000, nullptr}};
    for (const auto& row : rows) {
        EXPECT_EQ(KXInterier::GetInterierCollection(table, row.index), row.expected) << row.index;
    }
}

// --- Records -------------------------------------------------------------------------------------

CBytes SaveRecord(CInterierItem& item)
{
    Ostrel::CMemoryFile file;
    {
        // The inner scope destroys the archive before the buffer is read, so anything it does on
        // closing is already part of the bytes.
        Ostrel::CArchive archive(file, true);
        item.Serialize(archive);
    }
    // Two pointers in braces select the vector's range constructor, which copies the bytes before
    // the memory file goes away.
    return {file.GetBuffer(), file.GetBuffer() + file.GetSize()};
}

// Reads the record; the exception's text, or "(none)", and how much of the bytes it left.
std::string LoadRecord(CInterierItem& item, const CBytes& bytes, int64_t* left = nullptr)
{
    Ostrel::CMemoryFile in(bytes.data(), static_cast<int>(bytes.size()));
    Ostrel::CArchive archive(in, false);
    // The exception is caught around Serialize alone, so the archive is still there to tell how
    // many bytes remain, after a failure too.
    std::string thrown = OstrelTest::Thrown([&] { item.Serialize(archive); });
    if (left != nullptr) {
        *left = archive.GetBytesLeft();
    }
    return thrown;
}

// A chunk header takes 12 bytes, and its size counts only what follows, nested chunks with their
// headers included.
void Header(CBytes& bytes, int32_t id, int32_t version, int32_t size)
{
    Int(bytes, id);
    Int(bytes, version);
    Int(bytes, size);
}

// A collection record as written: the item chunk, then the found count and the entries.
CBytes CollectionRecord(int32_t id, bool visible, int32_t storedFound, const std::vector<bool>& found)
{
    // The layout is written out by hand rather than through the item's own code, so a change of
    // format cannot pass by altering both sides at once.
    CBytes bytes;
    Header(bytes, 0x2214, 0, 5);
    Int(bytes, id);
    bytes.push_back(visible ? 1 : 0);
    const auto entries = static_cast<int32_t>(found.size());
    // Each entry is a 12 byte header with 5 bytes of index and flag. Three entries give 4 + 3 * 17
    // = 55 for the list, 4 + 12 + 55 = 71 for the collection chunk and 100 bytes for the whole
    // record.
    const int32_t listSize = 4 + entries * (12 + 5);
    Header(bytes, 0x1CA4, 1, 4 + 12 + listSize);
    // Passed in separately from the flags so that a test can store a count that disagrees with
    // them.
    Int(bytes, storedFound);
    Header(bytes, 0xAB03, 0, listSize);
    Int(bytes, entries);
    for (int32_t index = 0; index < entries; ++index) {
        Header(bytes, 0x3968, 0, 5);
        Int(bytes, index);
        bytes.push_back(found[static_cast<size_t>(index)] ? 1 : 0);
    }
    return bytes;
}

// A failure here means that existing saves would no longer match what is written. The values set
// are unlike the starting ones, 7 pieces instead of 6 and a started hunt, so a field that was
// never written would show.
TEST_F(InterierLayoutTest, RecordsAreWrittenByteForByteAsTheSaveGamesHoldThem)
{
    PlaceFile::CPlaceFile* room = LoadRoom("room.place", true);
    const ref_ptr<CInterierItem> base = Make(room, "BASE");
    CBytes plain;
    Header(plain, 0x2214, 0, 5);
    Int(plain, EInterierItemID::BASE);
    plain.push_back(1);
    EXPECT_EQ(SaveRecord(*base), plain);

    const ref_ptr<CInterVitrazh> window = MakeSet<CInterVitrazh>(room, "VITRAZH");
    window->SetPieceCount(7);
    window->SetHuntStarted(true);
    CBytes glass;
    Header(glass, 0x2214, 0, 5);
    Int(glass, EInterierItemID::VITRAZH);
    // The window's object has no visible value, so this byte is the shown state the window starts
    // with.
    glass.push_back(1);
    Header(glass, 0x1E34, 1, 5);
    Int(glass, 7);
    glass.push_back(1);
    EXPECT_EQ(SaveRecord(*window), glass);

    const ref_ptr<CBaseCollection> butterflies = MakeSet<CBaseCollection>(room, "BUTTERFLIES");
    butterflies->MarkFound(1);
    EXPECT_EQ(SaveRecord(*butterflies), CollectionRecord(EInterierItemID::BUTTERFLIES, true, 1, {false, true, false}));
}

// Each state is changed away from what the layout gives before it is saved; otherwise a record
// that restored nothing would pass as well.
TEST_F(InterierLayoutTest, RecordsReadBackIntoTheItemsOfTheLayout)
{
    PlaceFile::CPlaceFile* room = LoadRoom("room.place", true);
    const ref_ptr<CInterierItem> chest = Make(room, "CHEST");
    chest->SetVisible(true);
    const ref_ptr<CInterierItem> chestAgain = Make(room, "CHEST");
    EXPECT_EQ(LoadRecord(*chestAgain, SaveRecord(*chest)), "(none)");
    EXPECT_TRUE(chestAgain->IsVisible());
    // The stored id is read and dropped: the screen matched the item by name.
    CBytes otherId = SaveRecord(*chest);
    // Byte 12 is the first after the chunk header and the lowest byte of the stored id.
    otherId[12] = EInterierItemID::CLOCK;
    EXPECT_EQ(LoadRecord(*chestAgain, otherId), "(none)");
    EXPECT_EQ(chestAgain->GetId(), EInterierItemID::CHEST);

    const ref_ptr<CInterVitrazh> window = MakeSet<CInterVitrazh>(room, "VITRAZH");
    window->SetPieceCount(8);
    window->SetHuntStarted(true);
    window->SetVisible(false);
    const ref_ptr<CInterVitrazh> windowAgain = MakeSet<CInterVitrazh>(room, "VITRAZH");
    EXPECT_EQ(LoadRecord(*windowAgain, SaveRecord(*window)), "(none)");
    EXPECT_EQ(windowAgain->GetPieceCount(), 8);
    EXPECT_TRUE(windowAgain->IsHuntStarted());
    EXPECT_FALSE(windowAgain->IsVisible());
}

// Entries are matched by position. Five stored flags read into three butterflies keep the first
// three, yet the record must be consumed to its last byte. A stored count of 7 with one flag set
// ends as 1, because the count is taken from the restored flags.
TEST_F(InterierLayoutTest, ACollectionRestoresTheEntriesTheLayoutStillHasAndCountsThemAnew)
{
    PlaceFile::CPlaceFile* room = LoadRoom("room.place", true);
    const struct {
        const char* what;
        const char* into;
        int32_t storedFound;
        std::vector<bool> stored;
        std::vector<bool> restored;
    } rows[] = {
        {"as many entries", "BUTTERFLIES", 2, {true, false, true}, {true, false, true}},
        {"fewer entries: the rest stay not found", "COLLECTIONS", 2, {true, false, true},
         {true, false, true, false, false}},
        {"more entries: the extra ones are dropped", "BUTTERFLIES", 3, {false, true, false, true, true},
         {false, true, false}},
        {"a stored count of another layout", "BUTTERFLIES", 7, {true, false, false}, {true, false, false}},
        {"no entries", "COLLECTIONS", 0, {}, {false, false, false, false, false}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const ref_ptr<CBaseCollection> collection = MakeSet<CBaseCollection>(room, row.into);
        // Starts at a value no complete read leaves, so the check for 0 proves that the remainder
        // was really reported.
        int64_t left = -1;
        const CBytes record = CollectionRecord(collection->GetId(), false, row.storedFound, row.stored);
        EXPECT_EQ(LoadRecord(*collection, record, &left), "(none)");
        EXPECT_EQ(left, 0);
        EXPECT_FALSE(collection->IsVisible());
        std::vector<bool> flags;
        int32_t set = 0;
        for (const KXInterier::SCollectionEntry& entry : collection->GetEntries()) {
            flags.push_back(entry.found);
            set += entry.found ? 1 : 0;
        }
        EXPECT_EQ(flags, row.restored);
        EXPECT_EQ(collection->GetFoundCount(), set);
    }
}

// Each row damages one place of a sound 100 byte record, and the exact message shows which check
// caught it. A count is measured against the list: 4 entries need 4 * 17 = 68 bytes, while 55 - 4
// = 51 are there.
TEST_F(InterierLayoutTest, DamagedRecordsAreRefusedBeforeTheyAreBelieved)
{
    PlaceFile::CPlaceFile* room = LoadRoom("room.place", true);
    const CBytes good = CollectionRecord(EInterierItemID::BUTTERFLIES, true, 1, {true, false, false});
    // Byte 45 starts the entry count (item chunk 17, collection header 12, found count 4, list header 12).
    const auto withCount = [&](int32_t count) {
        CBytes bytes = good;
        for (int shift = 0; shift < 4; ++shift) {
            // Writes the count lowest byte first. The cast to unsigned comes before the shift, so
            // -1 becomes four bytes of 0xFF.
            bytes[45 + static_cast<size_t>(shift)] = static_cast<uint8_t>(static_cast<uint32_t>(count) >> (8 * shift));
        }
        return bytes;
    };
    CBytes wrongId = good;
    // Byte 17 opens the collection header. Replacing the low byte of 0x1CA4 gives 0x1C33, the 7219
    // in the message.
    wrongId[17] = 0x33;
    // Takes away the last entry's flag and half of its index, while the sizes in the headers still
    // promise them.
    CBytes cut(good.begin(), good.end() - 3);
    CBytes wrongEntry = good;
    // Byte 49 follows the entry count and opens the first entry's header: 0x3968 turns into
    // 0x3911, which is 14609.
    wrongEntry[49] = 0x11;
    // The item chunk claims two bytes and holds five.
    CBytes overrun = good;
    // Byte 8 is the low byte of the item chunk's size, after four bytes each of id and version.
    overrun[8] = 2;
    const struct {
        const char* what;
        CBytes bytes;
        std::string error;
    } rows[] = {
        {"a negative entry count", withCount(-1), "Serialization ERROR: Cannot write -17 bytes, 51 readed"},
        {"more entries than the list holds", withCount(4), "Serialization ERROR: Cannot write 68 bytes, 51 readed"},
        {"another chunk than the collection's", wrongId, "Wrong Chunk ID. Expected '7332', Receive: '7219'"},
        {"another chunk than an entry's", wrongEntry, "Wrong Chunk ID. Expected '14696', Receive: '14609'"},
        {"a record cut short", cut, "FileChunk::Check : ERROR"},
        {"fields read past their chunk", overrun, "FileChunk::Check : ERROR"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // A new collection for each row, since a refused record may have been read in part before
        // the exception.
        const ref_ptr<CBaseCollection> butterflies = MakeSet<CBaseCollection>(room, "BUTTERFLIES");
        EXPECT_EQ(LoadRecord(*butterflies, row.bytes), row.error);
    }
}

} // namespace
