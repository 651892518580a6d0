/*
 * Builds a running ground for building tests: a level loaded without place data, layouts assembled
 * in memory, and objects that record the messages reaching them. SetUp swaps the shared define
 * table and skill curves for fresh ones, and TearDown puts the earlier ones back after shutting
 * down the objects held in m_objects. Layout helpers must run before the building that reads the
 * layout is initialised. Save and Load carry an object's record through a memory archive.
 */
#include "tests/game/world/buildings/BuildingsFixture.h"

#include "game/world/behaviour/Pattern.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/objects/Telegram.h"

namespace BuildingsTest {

bool CRecordingBuilding::HandleTelegram(KXObjects::CTelegram* telegram)
{
    // Recorded before the base class acts, so messages that its handling triggers on this object
    // come later in the list.
    heard.push_back(telegram->GetId());
    return CKXBuilding::HandleTelegram(telegram);
}

bool CListener::HandleTelegram(KXObjects::CTelegram* telegram)
{
    heard.push_back(telegram->GetId());
    return true;
}

void CBuildingsTest::SetUp()
{
    WorldTest::RegisterWorldTypes();
    m_defines = CDef::GetTable();
    // The table is reached by reference and outlives the test, so an unrestored change would leak
    // into later tests.
    CDef::GetTable() = CDefineTable{};
    auto curves = std::make_unique<SSkillCurves>();
    CommitSkillCurves(curves);
    // After the commit the pointer is kept for TearDown, which commits it again to bring back the
    // earlier curves.
    m_curves = std::move(curves);
    level.Load(0);
}

void CBuildingsTest::TearDown()
{
    for (const Ostrel::ref_ptr<KXObjects::IGameObject>& object : m_objects) {
        object->Shutdown();
    }
    m_objects.clear();
    CommitSkillCurves(m_curves);
    CDef::GetTable() = m_defines;
}

PlaceObject* CBuildingsTest::Group(const char* name, Ostrel::Controls::CRect rect)
{
    // The layer is made on first use, and later groups of the same test share it.
    if (m_layer == nullptr) {
        m_layer = &layout.AddLayer("Objects");
    }
    return layout.AddGroup(*m_layer, name, rect);
}

PlaceObject* CBuildingsTest::SubGroup(PlaceObject* group, const char* name, Ostrel::Controls::CRect rect)
{
    PlaceSDK::CPlaceDoc& document = layout.File().GetDocument();
    PlaceSDK::CPlaceObject* member = document.GetFactory()->CreateGroupObject(&document);
    member->m_name = name;
    // A zero pivot lets the rectangle's left and top serve directly as the position.
    member->GetRect().m_pivotX = 0.0f;
    member->GetRect().m_pivotY = 0.0f;
    member->GetRect().m_x = static_cast<float>(rect.left);
    member->GetRect().m_y = static_cast<float>(rect.top);
    member->GetRect().m_Width = static_cast<float>(rect.Width());
    member->GetRect().m_Height = static_cast<float>(rect.Height());
    document.GetFactory()->AddObjectToGroup(static_cast<PlaceSDK::CPlaceGroupObject*>(group->GetObject()), member);
    PlaceObject* view = PlaceObject::ViewOf(member);
    // The member gets one view covering the same rectangle; without a view it would not read as a
    // state.
    layout.AddMember(view, "VIEW", rect);
    return view;
}

ControlsTest::CTestObject CBuildingsTest::Member(PlaceObject* group, const char* name, Ostrel::Controls::CRect rect)
{
    return layout.AddMember(group, name, rect);
}

Ostrel::ref_ptr<CKXUnit> CBuildingsTest::Builder(float factor)
{
    auto curves = std::make_unique<SSkillCurves>(GetSkillCurves());
    CSkillCurve& builder = curves->factor[static_cast<size_t>(ESkill::SKILL_BUILDER)];
    builder.ClearKeys();
    // Equal keys at 0 and 100 make the curve flat, so the unit's skill in that range does not
    // alter the factor. The commit is global: a later call replaces this curve too.
    builder.AddKey(0.0f, factor);
    builder.AddKey(100.0f, factor);
    CommitSkillCurves(curves);
    const Ostrel::ref_ptr<CKXUnit> unit(new CKXUnit(&level));
    unit->Init(&level, nullptr, m_nextUnitId++);
    unit->SetAge(30.0f);
    level.AddObject(Ostrel::ref_ptr<KXObjects::IGameObject>(unit.get()));
    m_objects.emplace_back(unit.get());
    return unit;
}

int32_t CBuildingsTest::PatternOf(const CKXUnit& unit)
{
    const KXPatterns::CBasePattern* pattern = unit.GetRequestedPattern();
    if (pattern == nullptr) {
        // A requested pattern takes precedence over the current command. The cast gives null for
        // no command or one that is not a pattern, and both end as 0.
        pattern = dynamic_cast<const KXPatterns::CBasePattern*>(unit.GetCommand());
    }
    return pattern != nullptr ? pattern->GetPatternId() : 0;
}

Ostrel::ref_ptr<CListener> CBuildingsTest::Listener()
{
    if (KXObjects::IGameObject* existing = level.GetTelegramListenerPtr()) {
        // The earlier listener leaves the level first, so the new one takes over the id. If this
        // fixture made it, m_objects still shuts it down.
        level.RemoveObject(existing);
    }
    const Ostrel::ref_ptr<CListener> listener(new CListener);
    listener->Init(&level, nullptr, TELEGRAM_LISTNER);
    level.AddObject(Ostrel::ref_ptr<KXObjects::IGameObject>(listener.get()));
    m_objects.emplace_back(listener.get());
    return listener;
}

std::vector<uint8_t> CBuildingsTest::Save(KXObjects::IGameObject& object)
{
    Ostrel::CMemoryFile file;
    {
        // The inner scope destroys the archive before the buffer is read, so anything it writes on
        // closing is included.
        Ostrel::CArchive archive(file, true);
        object.Serialize(archive);
    }
    return {file.GetBuffer(), file.GetBuffer() + file.GetSize()};
}

std::string CBuildingsTest::Load(KXObjects::IGameObject& object, const std::vector<uint8_t>& bytes)
{
    Ostrel::CMemoryFile in(bytes.data(), static_cast<int>(bytes.size()));
    Ostrel::CArchive archive(in, false);
    // Returns the text of what was thrown, or "(none)" if the read succeeded. After a throw the
    // object may be partly read.
    return OstrelTest::Thrown([&] { object.Serialize(archive); });
}

} // namespace BuildingsTest
