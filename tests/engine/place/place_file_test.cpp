// Whole place files loaded through the renderer's place-file manager: sharing by name, release,
// the exact consumption of the file, damaged files, views and look-ups, sprites and animation.
#include "PlaceFileTestSupport.h"

#include <cstring>

#include "engine/sprite/Sprite.h"

using namespace PlaceFileTest;
using Ostrel::ref_ptr;

namespace {

// Writes the menu layout to disk before each test in this fixture, after the base class has done
// its own setup. The path is written with capitals while most tests ask for "place/menu.place", so
// nearly every load here also relies on names being folded.
class PlaceFileLoadTest : public CPlaceFileTest {
protected:
    void SetUp() override
    {
        CPlaceFileTest::SetUp();
        WriteData("Place/Menu.place", MakeMenuFile());
    }
};

// Copies the names of a layer's own objects in stored order. Members of groups are left out, so a
// group counts as one entry, and because the strings are copied the result stays valid after the
// objects are destroyed.
std::vector<std::string> ObjectNames(const PlaceSDK::CPlaceLayer& layer)
{
    std::vector<std::string> names;
    for (const PlaceSDK::CPlaceObject* object : layer.GetObjects()) {
        names.push_back(object->m_name.c_str());
    }
    return names;
}

} // namespace

// Follows the use count through its whole life. It counts loads, not managers: two loads by the
// first manager and one by the second make 3, dropping the first leaves 1, and dropping the second
// removes the file.
TEST_F(PlaceFileLoadTest, AnySpellingSharesOneFileUntilItsLastLocalManagerGoes)
{
    OstrelTest::CLogCapture log;
    ref_ptr<CPlaceFileLocalManager> first(new CPlaceFileLocalManager(*m_graphics));
    ref_ptr<CPlaceFileLocalManager> second(new CPlaceFileLocalManager(*m_graphics));
    // The registry key is the lower-case name with forward slashes. GetName answers that key,
    // while GetFileName keeps the spelling of the request that really read the file.
    const ref_ptr<CPlaceFile> file = first->LoadPlaceFile("Place\\Menu.place", false);
    EXPECT_EQ(second->LoadPlaceFile("place/menu.place", false), file);
    EXPECT_EQ(m_manager->GetUseCount("place/menu.place"), 2);
    EXPECT_STREQ(file->GetName().c_str(), "place/menu.place");
    EXPECT_STREQ(file->GetFileName().c_str(), "Place\\Menu.place");
    // Two requests, one log line: the second was answered from the registry without reading the
    // file again.
    EXPECT_EQ(log.Count("File Loaded: 'place/menu.place'"), 1);
    // Any local manager finds a file another one loaded.
    EXPECT_EQ(second->GetPlaceFile("PLACE/MENU.PLACE"), file.get());

    // A local manager that loaded the file twice releases it twice.
    first->LoadPlaceFile("place/menu.place", false);
    EXPECT_EQ(m_manager->GetUseCount("place/menu.place"), 3);
    first = nullptr;
    EXPECT_EQ(m_manager->GetUseCount("place/menu.place"), 1);
    // The second manager still has its one load, so nothing may be removed yet although the first
    // manager is gone.
    EXPECT_EQ(log.Count("File Removed:"), 0);
    second = nullptr;
    EXPECT_EQ(log.Count("File Removed: 'place/menu.place'"), 1);

    // Gone from the registry although this test still holds it.
    ASSERT_EQ(file->GetRefCount(), 1);
    try {
        m_manager->GetPlaceFile("Place\\Menu.place");
        // FAIL records the error and leaves the test at once, so the steps after it don't run on a
        // registry in an unexpected state.
        FAIL() << "a released file is not found";
    } catch (const Ostrel::CException& exception) {
        // The message quotes the caller's own spelling, not the folded key, so it can be matched
        // to the request that failed.
        EXPECT_STREQ(exception.GetMessage().c_str(), "Couldn't find place file 'Place\\Menu.place'");
    }
    // Asked again, it is read anew.
    const ref_ptr<CPlaceFile> again = m_manager->LoadPlaceFile("place/menu.place", false);
    // The old object is still held by this test, so its address can't be reused for the new one
    // and the comparison proves that a second object was made.
    EXPECT_NE(again, file);
    // A load made directly on the manager has no local manager to give it back, so it needs a
    // release of its own. The other tests here that load this way end the same way.
    m_manager->ReleasePlaceFile(again.get());
}

// Four loads fail at different depths: one after a full read, one on opening, one inside the scene
// and one on the sprite file. The checks at the end cover all of them together.
TEST_F(PlaceFileLoadTest, TheFileMustBeConsumedExactlyAndFailuresRegisterNothing)
{
    CBytes longer = MakeMenuFile();
    // One zero byte is added behind a file that is otherwise intact. Reading ends at the old size
    // while the length is one more, and these are the two numbers the message must report.
    const int size = static_cast<int>(longer.size());
    longer.push_back(0);
    WriteData("long.place", longer);
    EXPECT_EQ(LoadError("long.place"),
              "Invalid or corrupted .place file 'long.place' (Position = " + std::to_string(size) +
                  ", Expected = " + std::to_string(size + 1) + ")");
    EXPECT_EQ(LoadError("Missing\\File.place"), "Unable to open .place file 'Missing\\File.place'");

    // A scene chunk of another id.
    CBytes badScene = MakeMenuFile();
    // The scene follows the layout bytes, so its offset is computed from a freshly written layout
    // and moves along when the menu layout changes.
    const size_t scene = PlaceTool::WritePlaceLayout(MakeMenuLayout()).size() + 8 + 12;
    // XOR with a value other than zero changes the byte whatever it held, so the id is certain to
    // differ.
    badScene[scene] ^= 0x55;
    WriteData("badscene.place", badScene);
    // LoadError answers "(none)" when the load succeeds. Here only the failure matters, and the
    // wording of the error is left open.
    EXPECT_NE(LoadError("badscene.place"), "(none)");

    // The sprite file is read in the last steps: a missing one undoes the registration.
    PlaceTool::SLayout noSheet = MakeMenuLayout();
    // No file of this name is written, so the layout itself is sound and the load gets as far as
    // the sprites.
    noSheet.spriteFiles[0].name = "nosheet.spr";
    WriteData("nosheet.place", PlaceTool::WritePlaceFile(noSheet));
    EXPECT_NE(LoadError("nosheet.place"), "(none)");

    // A failed load must leave neither an entry that later requests would share nor a current
    // document that points at a destroyed one.
    EXPECT_EQ(m_manager->GetCount(), 0);
    EXPECT_EQ(GetCurrentPlaceDoc(), nullptr);
}

// Cuts the file at each possible length, so each read in the loader meets the end of the data at
// least once. An exception is the only accepted outcome.
TEST_F(PlaceFileLoadTest, EveryTruncationFailsWithACleanException)
{
    const CBytes bytes = MakeMenuFile();
    // Length 0 is the empty file, and the complete length is left out because that one loads.
    for (size_t length = 0; length < bytes.size(); ++length) {
        WriteData("cut.place", CBytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length)));
        // The same name is used for each cut. Should one of them stay registered, the next request
        // would be answered with it instead of being read, so the loop stops at the first length
        // that goes wrong.
        ASSERT_NE(LoadError("cut.place"), "(none)") << "truncated at " << length;
        ASSERT_EQ(m_manager->GetCount(), 0) << "truncated at " << length;
        ASSERT_EQ(GetCurrentPlaceDoc(), nullptr) << "truncated at " << length;
    }
}

// Needs neither files nor a renderer, hence a plain test without the fixture.
TEST(CurrentPlaceDocScope, PutsBackWhatItFoundWhenTheSceneReadThrows)
{
    PlaceSDK::CPlaceDoc document(nullptr, nullptr, nullptr);
    try {
        // The scope object lives inside the try block, so unwinding destroys it before the handler
        // runs. What it found was null, and null is what must be back afterwards.
        const CCurrentPlaceDocScope scope(&document);
        EXPECT_EQ(GetCurrentPlaceDoc(), &document);
        throw Ostrel::CException("scene");
    } catch (const Ostrel::CException&) {
    }
    EXPECT_EQ(GetCurrentPlaceDoc(), nullptr);
}

// Checks the links in both directions: from document to place file, from layer view to document
// layer, and from each object to its view and back.
TEST_F(PlaceFileLoadTest, EveryLayerAndObjectHasAViewThatPointsBack)
{
    const ref_ptr<CPlaceFile> file = m_manager->LoadPlaceFile("place/menu.place", false);
    PlaceSDK::CPlaceDoc& document = file->GetDocument();
    EXPECT_EQ(document.GetUserData(), file.get());
    ASSERT_EQ(file->GetLayerCount(), 3);
    int objects = 0;
    for (int index = 0; index < file->GetLayerCount(); ++index) {
        CPlaceLayer* layer = file->GetLayerAt(index);
        ASSERT_NE(layer, nullptr);
        // Views are numbered like the document's layers, so an index from one list can be used in
        // the other.
        EXPECT_EQ(layer->m_layer, document.GetLayers()[static_cast<size_t>(index)]);
        EXPECT_EQ(layer->m_placeFile, file.get());
    }
    PlaceSDK::CPlaceObjectIterator walk(&document);
    // The iterator stands before the first object until Next is called. It also enters groups,
    // which is why the three members of "Panel" are part of the count of nine.
    while (walk.Next()) {
        CPlaceObject* view = CPlaceObject::ViewOf(walk.GetObject());
        ASSERT_NE(view, nullptr) << walk.GetObject()->m_name.c_str();
        EXPECT_EQ(view->GetObject(), walk.GetObject());
        ++objects;
    }
    EXPECT_EQ(objects, 9);
    // Engine classes where the engine needs them.
    CPlaceObject* button = file->FindObject("Menu", "Button");
    // A sprite needs the engine's class on both sides: the document object, which passes frame
    // changes on, and the view, which holds the sprite.
    EXPECT_NE(dynamic_cast<CPlaceSDKSpriteObject*>(button->GetObject()), nullptr);
    EXPECT_NE(dynamic_cast<CPlaceSpriteObject*>(button), nullptr);
    EXPECT_NE(dynamic_cast<CPlaceGroupObject*>(file->FindObject("Menu", "Panel")), nullptr);
    EXPECT_NE(dynamic_cast<CPlacePointObject*>(file->FindObject("Menu", "Anchor")), nullptr);
    auto* sparks = dynamic_cast<CPlaceGlintObject*>(file->FindObject("Effects", "Sparks"));
    ASSERT_NE(sparks, nullptr);
    ASSERT_NE(sparks->GetEmitter(), nullptr);
    // The emitter calls back through delegates that are members of this very view. Comparing
    // addresses shows that it is tied to its own object and not to that of another view.
    EXPECT_EQ(sparks->GetEmitter()->m_creationDelegate, &sparks->m_emitterDelegate);
    EXPECT_EQ(sparks->GetEmitter()->m_particleDelegate, &sparks->m_particleDelegate);
    // The previous time begins one second before zero, so the first update of an emitter that
    // starts instances at a rate covers a second more than its step.
    EXPECT_EQ(sparks->GetEmitter()->m_previousTime, -1.0f);

    // Spline objects made by the engine factory hold the engine's spline, with their view.
    PlaceSDK::CPlaceFileFactory* factory = document.GetFactory();
    PlaceSDK::CPlaceObject* path = factory->CreateSplineObject(&document);
    EXPECT_NE(dynamic_cast<CPlaceSpline*>(path->GetSplineMask()), nullptr);
    EXPECT_NE(dynamic_cast<CPlaceSplineObject*>(CPlaceObject::ViewOf(path)), nullptr);
    // The path was never put into a layer, so nothing else would delete it. It goes back through
    // the factory that made it.
    factory->DeleteObject(path);
    PlaceSDK::CPlaceFileFactory plain;
    PlaceSDK::CPlaceDoc plainDocument(&plain, nullptr, nullptr);
    std::unique_ptr<PlaceSDK::CPlaceObject> plainPath(plain.CreateSplineObject(&plainDocument));
    // The counterpart with the plain factory: the engine's spline comes from the engine factory,
    // not from the document class.
    EXPECT_EQ(dynamic_cast<CPlaceSpline*>(plainPath->GetSplineMask()), nullptr);
    plainPath.reset();

    // Reading again replaces every view of the first read.
    const CBytes bytes = MakeMenuFile();
    Ostrel::CMemoryFile memory(bytes.data(), static_cast<int>(bytes.size()));
    Ostrel::CArchive archive(memory, false);
    // Serialize runs on a file that is already filled. The layer count must stay 3 instead of
    // growing to 6, and view pointers fetched earlier, such as button and sparks, must not be used
    // after this call.
    file->Serialize(archive);
    EXPECT_EQ(file->GetLayerCount(), 3);
    EXPECT_EQ(ObjectNames(*file->GetLayerAt(0)->m_layer), (std::vector<std::string>{"Button", "Panel", "Anchor"}));
    m_manager->ReleasePlaceFile(file.get());
}

// Deleting a view also deletes the document object behind it, and each deletion must take the
// object out of the list that held it, or the walk below would meet a dead pointer.
TEST_F(PlaceFileLoadTest, DestroyingViewsDestroysMembersFirstAndLeavesTheContainers)
{
    const ref_ptr<CPlaceFile> file = m_manager->LoadPlaceFile("place/menu.place", false);
    // Refers to the document's layer rather than its view, so the remaining objects can be listed
    // directly.
    PlaceSDK::CPlaceLayer& menu = *file->GetLayer("Menu")->m_layer;
    CPlaceObject* panel = file->FindObject("Menu", "Panel");
    PlaceSDK::CPlaceObject* group = panel->GetObject();
    ASSERT_EQ(group->GetChildren().size(), 3u);

    // A member's view takes its member out of the group.
    delete CPlaceObject::ViewOf(group->GetChildren()[1]);
    // Removing index 1 closes the gap: "Member2" moves from index 2 to index 1.
    ASSERT_EQ(group->GetChildren().size(), 2u);
    EXPECT_STREQ(group->GetChildren()[1]->m_name.c_str(), "Member2");

    // The group view takes its members, then its own object, out of the layer.
    delete panel;
    EXPECT_EQ(ObjectNames(menu), (std::vector<std::string>{"Button", "Anchor"}));
    PlaceSDK::CPlaceObjectIterator walk(&file->GetDocument());
    int left = 0;
    while (walk.Next()) {
        ++left;
    }
    // Nine objects, less the one member deleted by itself, the two members left in the group and
    // the group: 9 - 1 - 2 - 1 = 5.
    EXPECT_EQ(left, 5);

    // A look-up after the deletion must answer null for the group and still find its neighbour in
    // the same layer.
    EXPECT_EQ(file->FindObject("Menu", "Panel"), nullptr);
    EXPECT_NE(file->FindObject("Menu", "Anchor"), nullptr);

    // A layer view destroys its layer.
    EXPECT_NE(file->FindLayer("Effects"), nullptr);
    delete file->GetLayer("Effects");
    EXPECT_EQ(file->GetLayerCount(), 2);
    // The same name was found just before the deletion, so this fails if a look-up goes on giving
    // its earlier answer.
    EXPECT_EQ(file->FindLayer("Effects"), nullptr);
    m_manager->ReleasePlaceFile(file.get());
}

// The Find calls answer null when there is no match, while GetLayer and GetObject throw with a
// message. The test covers both families and the rule by which names are compared.
TEST_F(PlaceFileLoadTest, LayersAndObjectsAreFoundByAsciiFoldedName)
{
    const ref_ptr<CPlaceFile> file = m_manager->LoadPlaceFile("Place\\Menu.place", false);
    // The first of two layers that differ only in case.
    EXPECT_EQ(file->FindLayer("MENU"), file->GetLayerAt(0));
    EXPECT_EQ(file->FindLayer("menu"), file->GetLayerAt(0));
    // Only the first matching layer is searched.
    EXPECT_EQ(file->FindObject("menu", "Later"), nullptr);
    EXPECT_EQ(file->FindObject("Menu", "button"), CPlaceObject::ViewOf(file->GetLayerAt(0)->m_layer->GetObjects()[0]));
    // Group members are reached through their group only.
    EXPECT_EQ(file->GetLayer("Menu")->FindObject("Member0"), nullptr);
    // An unknown layer gives null as well, so a caller of FindObject can't tell which of the two
    // names was missing.
    EXPECT_EQ(file->FindObject("Nowhere", "Button"), nullptr);
    EXPECT_EQ(file->FindLayer(nullptr), nullptr);
    // Only ASCII letters fold: a byte above 127 matches only itself.
    EXPECT_TRUE(PlaceNamesMatch("Caf\xC9", "cAF\xC9"));
    // In Latin-1 these two bytes are the capital and small form of one letter, and still they
    // don't match.
    EXPECT_FALSE(PlaceNamesMatch("Caf\xC9", "caf\xE9"));
    EXPECT_FALSE(PlaceNamesMatch("Menu", "Menus"));
    // Null and empty are not interchangeable here: an empty first name matches a null second one,
    // but two empty strings don't match.
    EXPECT_TRUE(PlaceNamesMatch("", nullptr));
    EXPECT_FALSE(PlaceNamesMatch("", ""));

    // Turns a call into the text of its exception, or "(none)" if it returns, so a missing
    // exception shows up as a wrong text. The declared std::string result matters: the text is
    // copied before the exception is destroyed.
    const auto message = [](const auto& call) -> std::string {
        try {
            call();
        } catch (const Ostrel::CException& exception) {
            return exception.GetMessage().c_str();
        }
        return "(none)";
    };
    // The file was requested as "Place\\Menu.place", but this message uses the folded name.
    EXPECT_EQ(message([&] { file->GetLayer("Hud"); }), "Can't find layer 'Hud' in place file 'place/menu.place'");
    EXPECT_EQ(message([&] { file->GetLayer("Menu")->GetObject("Quit"); }), "Can't find object 'Quit' in place layer 'Menu'");
    EXPECT_EQ(message([&] { file->FindObject("Menu", "Anchor")->AsSpriteObject(); }),
              "Incompatible region type in 'Anchor', SpriteObject requested");
    EXPECT_EQ(message([&] { file->FindObject("Menu", "Button")->AsGroupObject(); }),
              "Incompatible region type in 'Button', GroupObject requested");
    // A view of the right type answers itself, so the call converts without making anything.
    EXPECT_EQ(file->FindObject("Menu", "Panel")->AsGroupObject(), file->FindObject("Menu", "Panel"));

    // Renamed, in a new buffer or in its own, an object is found by its new name only.
    PlaceSDK::CPlaceObject* anchor = file->FindObject("Menu", "Anchor")->GetObject();
    anchor->m_name = "Target point";
    EXPECT_EQ(file->FindObject("Menu", "anchor"), nullptr);
    EXPECT_EQ(file->FindObject("Menu", "TARGET POINT"), CPlaceObject::ViewOf(anchor));
    // "Origin point" has the same 12 characters as "Target point", so the text changes while its
    // length does not. A look-up that noticed renames by length or buffer address alone would go
    // on answering to the old name.
    anchor->m_name = "Origin point";
    EXPECT_EQ(file->FindObject("Menu", "target point"), nullptr);
    EXPECT_EQ(file->FindObject("Menu", "origin point"), CPlaceObject::ViewOf(anchor));
    m_manager->ReleasePlaceFile(file.get());
}

// Properties are asked for by name and expected type, and both must fit. The second half works out
// where a view lies from position, pivot and scale.
TEST_F(PlaceFileLoadTest, TypedPropertiesAndPlacementOfViews)
{
    const ref_ptr<CPlaceFile> file = m_manager->LoadPlaceFile("place/menu.place", false);
    CPlaceLayer* menu = file->GetLayer("Menu");
    EXPECT_EQ(menu->GetProperty("Margin", PlaceSDK::PropertyInt).intValue, 12);
    CPlaceObject* button = menu->GetObject("Button");
    EXPECT_STREQ(button->GetProperty("Title", PlaceSDK::PropertyString).stringValue.c_str(), "Play");
    const auto message = [&](const char* name, PlaceSDK::ECustomPropertyType type) -> std::string {
        try {
            button->GetProperty(name, type);
        } catch (const Ostrel::CException& exception) {
            return exception.GetMessage().c_str();
        }
        return "(none)";
    };
    EXPECT_EQ(message("Title", PlaceSDK::PropertyInt), "Invalid property type 'Title' ('int' expected, found 'String')");
    // The name is looked up before the type matters: an unknown name is reported as missing and no
    // type is mentioned.
    EXPECT_EQ(message("Speed", PlaceSDK::PropertyFloat), "Can't find property 'Speed'");

    // Position (200, 100), size (100, 50), pivot (0.5, 0.5).
    PlaceSDK::CPlaceRect& rect = button->GetObject()->GetRect();
    // Position less pivot times size: 200 - 0.5 * 100 = 150 and 100 - 0.5 * 50 = 75.
    EXPECT_EQ(button->GetTopLeft(), (Ostrel::Geometry::CVector2{150.0f, 75.0f}));
    rect.m_scaleX = 2.0f;
    // The doubled width moves the left edge out: 200 - 0.5 * 200 = 100. The top stays at 75
    // because only the horizontal scale changed.
    EXPECT_EQ(button->GetTopLeft(), (Ostrel::Geometry::CVector2{100.0f, 75.0f}));
    // GetSize leaves the scale out, so the corner plus this size is not the far corner of a scaled
    // object.
    EXPECT_EQ(button->GetSize(), (Ostrel::Geometry::CVector2{100.0f, 50.0f}));
    // The layer answers with the origin and a unit size and not with a box around its objects,
    // which would be far larger with "Button" alone.
    EXPECT_EQ(menu->GetTopLeft(), (Ostrel::Geometry::CVector2{0.0f, 0.0f}));
    EXPECT_EQ(menu->GetSize(), (Ostrel::Geometry::CVector2{1.0f, 1.0f}));
    m_manager->ReleasePlaceFile(file.get());
}

// A control point names a place inside the object's box, rounded to whole pixels, halves up.
TEST_F(PlaceFileLoadTest, APointPropertyIsPlacedInTheObjectsBox)
{
    const ref_ptr<CPlaceFile> file = m_manager->LoadPlaceFile("place/menu.place", false);
    CPlaceObject* button = file->GetLayer("Menu")->GetObject("Button");
    PlaceSDK::CCustomPropertyValue value;
    // The definition is added to the loaded document and the value then refers to it.
    // GetPointProperty finds the value through the name held in that definition.
    value.definition = file->GetDocument().GetDefinitions().Add("traffic_pos", PlaceSDK::PropertyControlPoint, 0);
    // Fractions of the box: 150 + 0.125 * 100 = 162.5 and 75 + 0.75 * 50 = 112.5. Both end in a
    // half before an even whole number, so cutting off or rounding to even would give 162 and 112
    // instead.
    value.controlPointX = 0.125f;
    value.controlPointY = 0.75f;
    button->GetObject()->GetPropertyValues().Add(value);
    // Top-left (150, 75), size (100, 50): (162.5, 112.5).
    EXPECT_EQ(button->GetPointProperty("traffic_pos"), (Ostrel::Geometry::CPoint{163, 113}));
    const auto message = [&](const char* name) -> std::string {
        try {
            button->GetPointProperty(name);
        } catch (const Ostrel::CException& exception) {
            return exception.GetMessage().c_str();
        }
        return "(none)";
    };
    // The failures read like those of GetProperty, with the control point as the expected type.
    EXPECT_EQ(message("FoodTrafficPos"), "Can't find property 'FoodTrafficPos'");
    EXPECT_EQ(message("Title"), "Invalid property type 'Title' ('Control Point' expected, found 'String')");
    m_manager->ReleasePlaceFile(file.get());
}

// Once a sprite exists it holds the current frame, and the document object answers from it. The
// stored number remains as it was read.
TEST_F(PlaceFileLoadTest, SpritesAreMadeOnceWithTheirFramesClampedAndThenHoldTheFrame)
{
    const ref_ptr<CPlaceFile> file = m_manager->LoadPlaceFile("place/menu.place", false);
    EXPECT_TRUE(file->AreSpritesCreated());
    auto* button = dynamic_cast<CPlaceSpriteObject*>(file->FindObject("Menu", "Button"));
    ASSERT_NE(button, nullptr);
    ASSERT_NE(button->m_sprite, nullptr);
    EXPECT_EQ(button->AsSpriteObject(), button);
    // Frame 7 of three frames.
    EXPECT_EQ(button->m_sprite->GetFrameIndex(), 2);
    auto* document = static_cast<CPlaceSDKSpriteObject*>(button->GetObject());
    // The document object answers with the clamped 2 of the sprite, not with the 7 it stores.
    EXPECT_EQ(document->GetFrameIndex(), 2);
    document->SetFrameIndex(1);
    EXPECT_EQ(button->m_sprite->GetFrameIndex(), 1);
    // Setting the frame went to the sprite alone, and the stored 7 is untouched.
    EXPECT_EQ(document->m_frameIndex, 7);
    // Wrapping differs from the clamping done on creation: with three frames -1 becomes 2, and 4
    // becomes 4 - 3 = 1.
    button->SetFrameWrapped(-1);
    EXPECT_EQ(button->m_sprite->GetFrameIndex(), 2);
    button->SetFrameWrapped(4);
    EXPECT_EQ(button->m_sprite->GetFrameIndex(), 1);
    // Group members get sprites of their own.
    CPlaceObject* member = CPlaceObject::ViewOf(file->FindObject("Menu", "Panel")->GetObject()->GetChildren()[0]);
    ASSERT_NE(member->GetSprite(), nullptr);
    EXPECT_NE(member->GetSprite(), button->m_sprite);
    // A second call makes nothing new.
    Ostrel::Graphics::CSprite* made = button->m_sprite;
    file->CreateSprites(false);
    EXPECT_EQ(button->m_sprite, made);
    m_manager->ReleasePlaceFile(file.get());
}

// Builds the place file by hand and only reads it, which shows the state between reading and the
// making of sprites that a load through the manager passes over.
TEST_F(PlaceFileLoadTest, TheStoredFrameIsAnsweredUntilTheSpriteExists)
{
    // This file never enters the registry, so the reference alone keeps it alive and there is no
    // release at the end.
    const ref_ptr<CPlaceFile> held(new CPlaceFile(*m_graphics, "place/menu.place", nullptr));
    CPlaceFile& file = *held;
    const CBytes bytes = MakeMenuFile();
    Ostrel::CMemoryFile memory(bytes.data(), static_cast<int>(bytes.size()));
    Ostrel::CArchive archive(memory, false);
    file.Serialize(archive);
    auto* button = dynamic_cast<CPlaceSpriteObject*>(file.FindObject("Menu", "Button"));
    EXPECT_EQ(button->m_sprite, nullptr);
    EXPECT_EQ(button->m_frameIndex, 0);
    // Before its sprite is made a sprite view answers null here. An object of the wrong type
    // throws instead.
    EXPECT_EQ(button->AsSpriteObject(), nullptr);
    EXPECT_EQ(static_cast<PlaceSDK::CPlaceSpriteObject*>(button->GetObject())->GetFrameIndex(), 7);
    // Without a particle-file manager the particle files have no engine files.
    EXPECT_EQ(file.GetParticleFiles(), nullptr);
    // The library still lists the particle file by its entry, and only the engine side of that
    // entry is empty.
    ASSERT_EQ(file.GetParticleLibrary().GetFiles().size(), 1u);
    EXPECT_FALSE(static_cast<CGGlintFile*>(file.GetParticleLibrary().GetFiles()[0].get())->m_engineFile);
}

// Unlike layer and object names, sub-scene names are compared with their case. The result says
// whether the time still lies before the end of what was selected.
TEST_F(PlaceFileLoadTest, AnimateSelectsSubScenesByExactName)
{
    const ref_ptr<CPlaceFile> file = m_manager->LoadPlaceFile("place/menu.place", false);
    Ostrel::Scene::CScene& scene = *file->GetScene();
    // Another case selects no sub-scene: the whole scene is set.
    EXPECT_TRUE(file->Animate("levelanim", 5.0));
    EXPECT_EQ(scene.GetTimeRange().time, 5.0);
    EXPECT_TRUE(file->Animate(nullptr, 6.0));
    EXPECT_EQ(scene.GetTimeRange().time, 6.0);
    // "LevelAnim" lasts 2 s.
    EXPECT_TRUE(file->Animate("LevelAnim", 1.99));
    // The end is exclusive: 1.99 is still inside, 2.0 is already over.
    EXPECT_FALSE(file->Animate("LevelAnim", 2.0));
    EXPECT_FALSE(file->AnimateSubScene(1, 1.5));
    EXPECT_TRUE(file->AnimateSubScene(1, 0.5));
    // Index -1 selects the whole scene, just as an unknown or null name does.
    EXPECT_TRUE(file->AnimateSubScene(-1, 100.0));
    m_manager->ReleasePlaceFile(file.get());
}

// Files loaded with the second argument true wait for their particle textures until the delayed
// loader makes them. "b" is loaded before "a", so load order and key order can be told apart.
TEST_F(PlaceFileLoadTest, TheDelayedLoaderMakesParticleTexturesOneFilePerItemInKeyOrder)
{
    WriteData("b.place", MakeMenuFile());
    WriteData("a.place", MakeMenuFile());
    WriteData("c.place", MakeMenuFile());
    const ref_ptr<CPlaceFile> now = m_manager->LoadPlaceFile("c.place", false);
    EXPECT_TRUE(now->AreParticleTexturesCreated());
    const ref_ptr<CPlaceFile> b = m_manager->LoadPlaceFile("b.place", true);
    const ref_ptr<CPlaceFile> a = m_manager->LoadPlaceFile("a.place", true);
    EXPECT_FALSE(a->AreParticleTexturesCreated());
    const ref_ptr<Ostrel::IDelayedLoader> loader = m_manager->CreateDelayedLoader();
    loader->Prepare();
    // Prepare gathers the files that still wait: "a" and "b", but not "c", which made its textures
    // during the load.
    ASSERT_EQ(loader->GetCount(), 2);
    // The first call serves "a.place" although it passes 1, and the second serves "b.place" with
    // 0. The number can't be read as a position in key order.
    loader->LoadItem(1);
    EXPECT_TRUE(a->AreParticleTexturesCreated());
    EXPECT_FALSE(b->AreParticleTexturesCreated());
    loader->LoadItem(0);
    EXPECT_TRUE(b->AreParticleTexturesCreated());
    const auto& engineFile = static_cast<CGGlintFile*>(b->GetParticleLibrary().GetFiles()[0].get())->m_engineFile;
    ASSERT_TRUE(engineFile);
    EXPECT_TRUE(HasTextures(*engineFile));
    loader->Prepare();
    // Preparing again finds nothing left, so a file is not offered twice.
    EXPECT_EQ(loader->GetCount(), 0);
    for (CPlaceFile* file : {now.get(), a.get(), b.get()}) {
        m_manager->ReleasePlaceFile(file);
    }
}

TEST_F(PlaceFileLoadTest, AMissingEffectIsAWarningAndTheLayoutStillLoads)
{
    PlaceTool::SLayout layout = MakeMenuLayout();
    // The emitter table and the file list name the same effect, which is never written to disk.
    layout.emitters = {{5, "fx/gone.pfx", "spark"}};
    layout.particleFiles = {"fx/gone.pfx"};
    WriteData("gone.place", PlaceTool::WritePlaceFile(layout));
    OstrelTest::CLogCapture log;
    const ref_ptr<CPlaceFile> file = m_manager->LoadPlaceFile("gone.place", false);
    EXPECT_EQ(log.Count("WARNING: Can't load particle file 'fx/gone.pfx'"), 1) << log.Text();
    auto* glintFile = static_cast<CGGlintFile*>(file->GetParticleLibrary().GetFiles().at(0).get());
    EXPECT_FALSE(glintFile->m_engineFile);
    // Without an engine file the entry has nothing to make an emitter from and answers null
    // instead of throwing.
    EXPECT_EQ(glintFile->CreateEmitter("spark"), nullptr);
    auto* sparks = dynamic_cast<CPlaceGlintObject*>(file->FindObject("Effects", "Sparks"));
    // The view still has an emitter object, only one with radius 0.
    ASSERT_NE(sparks->GetEmitter(), nullptr);
    EXPECT_EQ(sparks->GetEmitter()->GetRadius(), 0.0f);
    m_manager->ReleasePlaceFile(file.get());
}
