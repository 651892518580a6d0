#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/foundation/ObjectManager.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScratchFolder.h"

namespace Ostrel {
namespace {

using OstrelTest::CLogCapture;
using OstrelTest::CScratchFolder;

class CSampleFile : public CManagedObject {
public:
    CSampleFile(const char* name, int* destroyed) : m_destroyed(destroyed) { SetName(NormalizeFileName(name)); }
    ~CSampleFile() override { ++*m_destroyed; }

private:
    int* m_destroyed;
};

size_t CountOf(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

TEST(ObjectManagerTest, NamesAreNormalised)
{
    EXPECT_EQ(NormalizeFileName("Sprites\\Villager\\WALK.spr"), "sprites/villager/walk.spr");
    EXPECT_EQ(NormalizeFileName(nullptr), "");
}

TEST(ObjectManagerTest, UsesAreCountedAndTheLastOneRemovesTheObject)
{
    CScratchFolder folder;
    CLogCapture log(folder);
    int destroyed = 0;
    CObjectManager<CSampleFile> manager;
    {
        ref_ptr<CSampleFile> sprite(new CSampleFile("Sprites/Hero.spr", &destroyed));
        manager.Register(sprite.get());
        manager.Register(sprite.get());
        EXPECT_EQ(manager.Find("SPRITES\\hero.SPR"), sprite);
        EXPECT_EQ(manager.GetUseCount("sprites/hero.spr"), 2);
        manager.Unregister(sprite.get());
        EXPECT_EQ(manager.GetCount(), 1);
    }
    EXPECT_EQ(destroyed, 0) << "the manager still holds one reference";
    ref_ptr<CSampleFile> found = manager.Find("sprites/hero.spr");
    ASSERT_TRUE(found);
    CSampleFile* raw = found.get();
    found.reset();
    manager.Unregister(raw);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(manager.GetCount(), 0);
    EXPECT_EQ(manager.Find("sprites/hero.spr"), nullptr);
    EXPECT_EQ(CountOf(log.Text(), "File Loaded: 'sprites/hero.spr'"), 1u);
    EXPECT_EQ(CountOf(log.Text(), "File Removed: 'sprites/hero.spr'"), 1u);
}

TEST(ObjectManagerTest, DeadAndUnknownObjectsChangeNothing)
{
    int destroyed = 0;
    CObjectManager<CSampleFile> manager;
    ref_ptr<CSampleFile> held(new CSampleFile("a.spr", &destroyed));
    manager.Register(held.get());
    auto* unheld = new CSampleFile("a.spr", &destroyed);
    manager.Unregister(unheld);
    EXPECT_EQ(manager.GetUseCount("a.spr"), 1) << "an object whose strong count is 0 is ignored";
    delete unheld;
    ref_ptr<CSampleFile> other(new CSampleFile("b.spr", &destroyed));
    manager.Unregister(other.get());
    manager.Unregister(nullptr);
    manager.Register(nullptr);
    EXPECT_EQ(manager.GetCount(), 1);
}

TEST(ObjectManagerTest, EntriesAreInNameOrderAndReported)
{
    CScratchFolder folder;
    CLogCapture log(folder);
    int destroyed = 0;
    CObjectManager<CSampleFile> manager;
    std::vector<ref_ptr<CSampleFile>> files;
    for (const char* name : {"maps/b.map", "Maps/A.map", "maps/c.map"}) {
        files.emplace_back(new CSampleFile(name, &destroyed));
        manager.Register(files.back().get());
    }
    EXPECT_EQ(manager.GetObjectAt(0)->GetName(), "maps/a.map");
    EXPECT_EQ(manager.GetObjectAt(2)->GetName(), "maps/c.map");
    EXPECT_EQ(manager.GetObjectAt(3), nullptr);
    EXPECT_EQ(manager.GetObjectAt(-1), nullptr);

    ref_ptr<CSampleFile> replacement(new CSampleFile("maps/a.map", &destroyed));
    manager.Register(replacement.get());
    EXPECT_EQ(manager.Find("maps/a.map"), replacement) << "the entry holds the object registered last";
    EXPECT_EQ(manager.GetUseCount("maps/a.map"), 2);

    manager.ReportObjects();
    EXPECT_TRUE(log.Contains("'maps/b.map'"));
    EXPECT_EQ(CountOf(log.Text(), "] 'maps/a.map'\n"), 1u) << "one line per entry";
}

TEST(LocalObjectManagerTest, ListsEachObjectOnceWhileItIsUsed)
{
    int destroyed = 0;
    ref_ptr<CSampleFile> file(new CSampleFile("layout.place", &destroyed));
    ref_ptr<CSampleFile> other(new CSampleFile("other.place", &destroyed));
    CLocalObjectManager<CSampleFile> local;
    for (int i = 0; i < 3; ++i) {
        local.AddObject(file.get());
    }
    EXPECT_EQ(local.GetUses().size(), 3u);
    EXPECT_EQ(local.GetObjects().size(), 1u);
    EXPECT_EQ(file->GetRefCount(), 5);
    EXPECT_TRUE(local.Contains(file.get()));
    EXPECT_FALSE(local.Contains(other.get()));
    local.RemoveObject(other.get());
    for (int i = 0; i < 3; ++i) {
        local.RemoveObject(file.get());
        EXPECT_EQ(local.GetObjects().size(), i < 2 ? 1u : 0u);
    }
    EXPECT_TRUE(local.GetUses().empty());
    EXPECT_EQ(file->GetRefCount(), 1);
}

class CCountingLoader : public IDelayedLoader {
public:
    CCountingLoader(int count, std::vector<std::string>& calls, char name) : m_count(count), m_calls(calls), m_name(name) {}
    int GetCount() override { return m_count; }
    void LoadItem(int index) override { m_calls.push_back(std::string(1, m_name) + std::to_string(index)); }

private:
    int m_count;
    std::vector<std::string>& m_calls;
    char m_name;
};

TEST(DelayedLoaderTest, GlobalIndexesRunAcrossTheLoadersInOrder)
{
    std::vector<std::string> calls;
    const std::vector<ref_ptr<IDelayedLoader>> loaders = {
        new CCountingLoader(3, calls, 'a'), new CCountingLoader(0, calls, 'b'), new CCountingLoader(5, calls, 'c')};
    for (int index : {3, 2, 0, 7, 8, -1}) {
        RunDelayedLoaderItem(loaders, index);
    }
    EXPECT_EQ(calls, (std::vector<std::string>{"c0", "a2", "a0", "c4"}));
}

TEST(ObjectManagerTest, StringKeyHash)
{
    EXPECT_EQ(HashStringKey("", 0), 0u);
    EXPECT_EQ(HashStringKey("ab", 2), 'a' * 65599u + 'b');
    EXPECT_EQ(HashStringKey("\xFF", 1), 0xFFFFFFFFu) << "bytes count as signed";
    EXPECT_EQ(CStringKeyHash{}(CString("ab")), HashStringKey("ab", 2));
}

} // namespace
} // namespace Ostrel
