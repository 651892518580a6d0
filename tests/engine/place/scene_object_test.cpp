// Generated scene classes (registry, switch, assignment at load, evaluation of every animation) and
// scene objects that play one sub-scene of a place file at a time of their own.
#include "PlaceFileTestSupport.h"

#include "engine/place/SceneGeneratedClass.h"
#include "engine/place/SceneObject.h"

using namespace PlaceFileTest;
using Ostrel::ref_ptr;

namespace {

// Records what it is asked to evaluate.
class CTestGeneratedClass final : public CSceneGeneratedClass {
public:
    // The pointer is stored, not the text, so the name must outlive the object; the tests pass
    // string literals.
    explicit CTestGeneratedClass(const char* fileName) : m_fileName(fileName) {}

    // Stands in for generated animation code: it leaves the scene untouched, so a test can compare
    // the recorded calls with what the place file was asked to play.
    void Evaluate(ref_ptr<Ostrel::Scene::CScene> scene, double* time, int subSceneIndex) override
    {
        // The time arrives by pointer, so its value is copied during the call; keeping the pointer
        // would tie the record to a variable of the caller.
        m_calls.emplace_back(*time, subSceneIndex);
        m_scene = scene.get();
    }
    const char* GetPlaceFileName() const override { return m_fileName; }

    const char* m_fileName;
    std::vector<std::pair<double, int>> m_calls;
    // A plain pointer that keeps no reference. It serves for an identity check and does not
    // prolong the life of the scene.
    Ostrel::Scene::CScene* m_scene = nullptr;
};

// The registry is never emptied: each class is registered once per process.
CTestGeneratedClass& Registered(const char* fileName)
{
    // The registry is handed raw pointers, so the objects need fixed addresses. With unique_ptr
    // elements, growth of the vector moves the owners and leaves the objects in place.
    static std::vector<std::unique_ptr<CTestGeneratedClass>> classes;
    for (const auto& generated : classes) {
        // This match is exact, unlike the lookup under test. "place/twice.place" and
        // "PLACE/TWICE.PLACE" therefore become two objects, and both are registered.
        if (std::strcmp(generated->m_fileName, fileName) == 0) {
            return *generated;
        }
    }
    classes.push_back(std::make_unique<CTestGeneratedClass>(fileName));
    CSceneGeneratedClass::Register(classes.back().get());
    return *classes.back();
}

// Turns the process-wide switch on for one test and off again on any way out, including a failed
// ASSERT. The destructor sets off rather than the earlier state, so these scopes must not be
// nested.
class CEnabledScope {
public:
    explicit CEnabledScope(bool enabled) { SetGeneratedClassesEnabled(enabled); }
    ~CEnabledScope() { SetGeneratedClassesEnabled(false); }
};

class SceneObjectTest : public CPlaceFileTest {};

} // namespace

TEST(SceneGeneratedClass, FoundByFileNameWithAsciiCaseFoldedAndSlashesAsGiven)
{
    CTestGeneratedClass& levelMap = Registered("place/levelmap.place");
    // This class and the next one differ in case alone. The lookup below must return the one
    // registered first.
    CTestGeneratedClass& first = Registered("place/twice.place");
    Registered("PLACE/TWICE.PLACE");
    // The lookup below uses 0x89 where this name has 0xA9. The two differ by 0x20, the same
    // distance as between ASCII cases, so folding bytes without a range check would match them.
    Registered("place/\xC3\xA9t\xC3\xA9.place");
    const std::pair<const char*, CSceneGeneratedClass*> cases[] = {
        {"Place/LevelMap.place", &levelMap},
        {"place\\levelmap.place", nullptr},
        {"place/levelmap.plac", nullptr},
        {"place/twice.place", &first},
        // Only ASCII letters fold.
        {"place/\xC3\x89t\xC3\x89.place", nullptr},
        {nullptr, nullptr},
    };
    for (const auto& [name, found] : cases) {
        // A null name has to give null as well. The message replaces it by text because a null
        // char pointer may not be streamed.
        EXPECT_EQ(CSceneGeneratedClass::FindByPlaceFile(name), found) << (name != nullptr ? name : "(null)");
    }
    EXPECT_FALSE(AreGeneratedClassesEnabled()) << "off until the application switches it on";
}

TEST_F(SceneObjectTest, WhileDisabledARegisteredClassIsNotUsed)
{
    // Registering before the load makes sure that the null result below comes from the switch and
    // not from a class that was never registered.
    CTestGeneratedClass& generated = Registered("place/genoff.place");
    WriteData("place/genoff.place", MakeMenuFile());
    OstrelTest::CLogCapture log;
    const ref_ptr<CPlaceFile> file = m_manager->LoadPlaceFile("place/genoff.place", false);
    EXPECT_EQ(file->GetGeneratedClass(), nullptr);
    file->Animate("Intro", 0.5);
    EXPECT_TRUE(generated.m_calls.empty());
    EXPECT_FALSE(log.Contains("Assigning generated class"));
}

TEST_F(SceneObjectTest, AnEnabledClassStartsAtTimeZeroAndEvaluatesEveryAnimation)
{
    // The switch must be on before LoadPlaceFile, since that is where the class is assigned.
    const CEnabledScope enabled(true);
    CTestGeneratedClass& generated = Registered("place/genon.place");
    WriteData("place/genon.place", MakeMenuFile());
    OstrelTest::CLogCapture log;
    // The requested spelling differs in case from the registered name. The log line repeats the
    // requested spelling.
    const ref_ptr<CPlaceFile> file = m_manager->LoadPlaceFile("Place/GenOn.place", false);
    EXPECT_EQ(file->GetGeneratedClass(), &generated);
    EXPECT_EQ(log.Count("Assigning generated class for 'Place/GenOn.place' : OK"), 1);
    // Already set here, before any Animate call, because loading evaluates the class once.
    EXPECT_EQ(generated.m_scene, file->GetScene().get());

    EXPECT_TRUE(file->Animate("Intro", 0.5));
    EXPECT_TRUE(file->Animate(nullptr, 0.25));
    // The return value is false even though the class is evaluated: the pair {3.0, 0} is still
    // recorded below.
    EXPECT_FALSE(file->AnimateSubScene(0, 3.0));
    // The first pair comes from the load. "Intro" arrives as index 1, and a null name as -1, the
    // index the load passes too.
    EXPECT_EQ(generated.m_calls, (std::vector<std::pair<double, int>>{{0.0, -1}, {0.5, 1}, {0.25, -1}, {3.0, 0}}));

    // A file without a class of its own is animated by its scene.
    WriteData("place/plain.place", MakeMenuFile());
    EXPECT_EQ(m_manager->LoadPlaceFile("place/plain.place", false)->GetGeneratedClass(), nullptr);
    EXPECT_EQ(log.Count("Assigning generated class"), 1);
}

TEST_F(SceneObjectTest, SceneObjectsPlayOneSubSceneFoundByExactNameAtTimesOfTheirOwn)
{
    WriteData("place/menu.place", MakeMenuFile());
    ref_ptr<CPlaceFile> file = m_manager->LoadPlaceFile("place/menu.place", false);
    // Two requests for the same name must give separate objects, because each carries its own
    // m_time.
    const ref_ptr<CSceneObject> first = file->CreateScenecObject("Intro");
    const ref_ptr<CSceneObject> second = file->CreateScenecObject("Intro");
    ASSERT_TRUE(first && second);
    EXPECT_NE(first.get(), second.get());
    EXPECT_EQ(first->m_index, 1);
    EXPECT_STREQ(first->m_subScene->GetName(), "Intro");
    EXPECT_EQ(first->m_time, 0.0);
    // Time is advanced by hand and then passed on with the index: 0.75 goes to sub-scene 1 while
    // the second object stays at 0.
    first->m_time += 0.75;
    EXPECT_EQ(second->m_time, 0.0);
    EXPECT_TRUE(file->AnimateSubScene(first->m_index, first->m_time));
    // The sub-scene itself is shared with the scene and not copied per object.
    EXPECT_EQ(first->m_subScene.get(), file->GetScene()->GetSubScene(1).get());

    // "intro" differs from an existing name in case alone, so sub-scene names do not fold case as
    // place file names do.
    for (const char* wrong : {"intro", "Outro", ""}) {
        // A try block is used because the message text is checked too. Without an exception,
        // ADD_FAILURE records the miss and the loop goes on.
        try {
            file->CreateScenecObject(wrong);
            ADD_FAILURE() << wrong;
        } catch (const Ostrel::CException& exception) {
            EXPECT_EQ(std::string(exception.GetMessage().c_str()),
                      std::string("CreateScenecObject: SceneObject Name: ") + wrong + " - NotFound");
        }
    }

    // The object holds its file after everybody else let it go.
    CPlaceFile* const held = file.get();
    // The manager lets go first, then the local reference is dropped. From there the scene objects
    // keep the file alive, and without their references the reads through held would touch freed
    // memory.
    m_manager->ReleasePlaceFile(held);
    file = nullptr;
    EXPECT_EQ(first->m_placeFile.get(), held);
    EXPECT_EQ(held->GetScene()->GetNumSubScenes(), 2);
}
