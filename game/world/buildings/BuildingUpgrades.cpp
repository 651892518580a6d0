/*
 * Builds a building's upgrade parts from its layout group, keeps their bought state and hover, and
 * saves them. Init makes one hidden building object for a prefix found in the group and adds it to
 * the level; the list position it gets is the index used for buying and saving. Update buys an
 * upgrade once its shop item is available, and SetUpgradeBought then tells the owner. Loading
 * fills the records Init has already made, so Init has to come before Serialize reads.
 */
#include "game/world/buildings/BuildingUpgrades.h"

#include <algorithm>
#include <string>

#include "engine/foundation/Archive.h"
#include "engine/foundation/Exception.h"
#include "engine/foundation/File.h"
#include "engine/foundation/Log.h"
#include "engine/place/PlaceFile.h"
#include "engine/place/PlaceViews.h"
#include "engine/reflection/Reflection.h"
#include "game/world/behaviour/ChunkIO.h"
#include "game/world/buildings/KXBuilding.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/LevelObjectID.h"

namespace KXObjects {

namespace {

using PlaceObject = Ostrel::Graphics::PlaceFile::CPlaceObject;

constexpr int kNumberedUpgrades = 10;
constexpr int32_t kReferenceChunkId = 0xBA12;
constexpr int32_t kNoReference = 0;

// A held pointer alone is not enough here: an object whose reference count has dropped to zero
// counts as gone.
bool IsAlive(const Ostrel::CReferenced* object) noexcept
{
    return object != nullptr && object->GetRefCount() > 0;
}

bool IsEmpty(const SObjectRect& rect) noexcept
{
    return rect.right <= rect.left || rect.bottom <= rect.top;
}

// The first member of the group whose name starts with the prefix, compared without case.
PlaceObject* FindMemberByPrefix(PlaceObject* group, const std::string& prefix)
{
    // The first match wins, so a second member with the same prefix is ignored. Names shorter than
    // the prefix are passed over before the cut, which takes exactly the prefix's length.
    for (const PlaceSDK::CPlaceObject* member : group->GetObject()->GetChildren()) {
        const Ostrel::CString& name = member->m_name;
        if (name.GetLength() < static_cast<int>(prefix.size())) {
            continue;
        }
        const std::string head(name.c_str(), prefix.size());
        if (Ostrel::Graphics::PlaceFile::PlaceNamesMatch(Ostrel::CString(head.c_str()), prefix.c_str())) {
            return PlaceObject::ViewOf(member);
        }
    }
    return nullptr;
}

// The upgrade object the member's "class" names, or a plain building; null, logged, for a class
// that is no building.
Ostrel::ref_ptr<CKXBuilding> CreateUpgradeObject(PlaceObject* member)
{
    const PlaceSDK::CCustomPropertyValue* className = member->GetCustomPropertyValues().FindProperty("class");
    // A missing "class", or one that is not a string, is no error and gives a plain CKXBuilding.
    if (className == nullptr || className->definition == nullptr ||
        className->definition->type != PlaceSDK::PropertyString) {
        return Ostrel::ref_ptr<CKXBuilding>(new CKXBuilding);
    }
    const char* name = className->stringValue.c_str();
    Ostrel::Reflection::CReflection* registry = Ostrel::Reflection::CReflection::Instance();
    const Ostrel::Reflection::CTypeInfo* type = registry != nullptr ? registry->FindType(name) : nullptr;
    const Ostrel::Reflection::CTypeInfo* building = Ostrel::Reflection::TypeRecordOf<CKXBuilding>();
    // The registry is asked before anything is created, so the bases a class registers decide:
    // CKXHouse lists CKXBuilding and passes, while a class registered with IGameObject alone is
    // refused.
    if (type == nullptr || type->isAbstract || building == nullptr || !type->IsDerivedFrom(building)) {
        Ostrel::LogError("ERROR: upgrade '%s': class '%s' is no building; the upgrade is skipped",
                         member->GetObject()->m_name.c_str(), name);
        return nullptr;
    }
    const Ostrel::ref_ptr<IGameObject> object = type->CreateObject<IGameObject>();
    // The registry hands out an IGameObject, so the real type is checked once more. The count
    // lives in the object itself, so the second pointer takes its own reference and the object
    // survives when the first is released.
    Ostrel::ref_ptr<CKXBuilding> upgrade(dynamic_cast<CKXBuilding*>(object.get()));
    if (upgrade == nullptr) {
        Ostrel::LogError("ERROR: upgrade '%s': class '%s' made no building; the upgrade is skipped",
                         member->GetObject()->m_name.c_str(), name);
    }
    return upgrade;
}

// Opens the chunk for writing, or reads its header and checks its id and that it lies within the
// bytes left.
Ostrel::CFileChunk OpenChunk(Ostrel::CArchive& archive, int32_t id)
{
    Ostrel::CFileChunk chunk(id, 0);
    if (archive.IsWriting()) {
        archive.BeginChunk(chunk);
        return chunk;
    }
    if (!archive.ReadChunkHeader(chunk, 0)) {
        Ostrel::ThrowException("Serialization ERROR: Cannot write %d bytes, %d readed", Ostrel::CFileChunk::HEADER_SIZE,
                               static_cast<int>(archive.GetBytesLeft()));
    }
    if (chunk.GetId() != id) {
        Ostrel::ThrowException("Wrong Chunk ID. Expected '%i', Receive: '%i'", id, chunk.GetId());
    }
    // A size larger than the remaining data is caught here, before any field of the chunk is read.
    archive.RequireBytes(chunk.GetSize());
    return chunk;
}

void CloseChunk(Ostrel::CArchive& archive, const Ostrel::CFileChunk& chunk)
{
    // Reading less than the chunk holds is accepted; only running past its end throws.
    if (archive.IsWriting()) {
        archive.EndChunk();
    } else if (archive.Tell() > chunk.GetEnd()) {
        Ostrel::ThrowException("Serialization ERROR: chunk %#x read past its end", chunk.GetId());
    }
}

} // namespace

// --- StUpgrade ----------------------------------------------------------------------------------

CBuildingUpgradesManager::StUpgrade::~StUpgrade()
{
    // Shut down explicitly, since dropping this reference ends the object only when nobody else
    // holds one.
    if (IsAlive(pObject.get())) {
        pObject->Shutdown();
    }
    pObject = nullptr;
}

bool CBuildingUpgradesManager::StUpgrade::SetBought(bool bought)
{
    // Visibility is set even when the flag stays the same, so a repeated call brings the object
    // back in line with it.
    if (pObject != nullptr) {
        pObject->SetVisible(bought);
    }
    const bool changed = bBought != bought;
    bBought = bought;
    // Selling restarts the fade just as buying does; a call that changes nothing leaves a running
    // fade alone.
    if (changed) {
        fFade = kFadeSeconds;
    }
    return changed;
}

// One record holds an object reference or a zero, then the bought byte, then four bytes of fade.
// The level that handles references is reached through the upgrade's own object.
void CBuildingUpgradesManager::StUpgrade::Serialize(Ostrel::CArchive& archive)
{
    const Ostrel::CFileChunk chunk = OpenChunk(archive, kSaveChunkId);
    CKXLevel* level = pObject != nullptr ? pObject->GetLevel() : nullptr;
    if (archive.IsWriting()) {
        if (IsAlive(pObject.get()) && level != nullptr) {
            level->SerializeObjectPtr(archive, Ostrel::ref_ptr<IGameObject>(pObject.get()));
        } else {
            archive.SerializeIntValue(kNoReference);
        }
    } else {
        // What was written decides, not whether the object lives now.
        const int32_t marker = archive.ReadInt32();
        if (marker == kReferenceChunkId) {
            if (level == nullptr) {
                Ostrel::ThrowException("StUpgrade: a reference without a level to read it");
            }
            // The marker is the first four bytes of the reference itself, so the stream steps back
            // over them and the level reads the reference whole.
            archive.GetStream().Seek(-4, Ostrel::SEEK_ORIGIN_CURRENT);
            const Ostrel::ref_ptr<IGameObject> read = level->SerializeObjectPtr(archive, nullptr);
            // The object read is only checked and not stored: pObject stays the one Init made. A
            // reference that leads to no living object is accepted.
            if (IsAlive(read.get()) && dynamic_cast<CKXBuilding*>(read.get()) == nullptr) {
                Ostrel::ThrowException("StUpgrade: the reference names no building");
            }
        } else if (marker != kNoReference) {
            Ostrel::ThrowException("StUpgrade: no object reference (%#x)", static_cast<unsigned>(marker));
        }
    }
    KXCommands::ChunkIO::SerializeByte(archive, bBought);
    if (archive.IsWriting()) {
        archive.Write(&fFade, 4);
    } else {
        fFade = archive.ReadFloat();
    }
    CloseChunk(archive, chunk);
}

// --- The manager --------------------------------------------------------------------------------

CBuildingUpgradesManager::~CBuildingUpgradesManager()
{
    for (std::unique_ptr<StUpgrade>& upgrade : m_upgrades) {
        // The entry is cleared while the object still has its id and level; the reset below shuts
        // it down. With kFixedIdEnd at 253, ids 1 to 252 qualify.
        CKXBuilding* object = upgrade->pObject.get();
        // Only the fixed ids have an entry in the level's direct table.
        if (IsAlive(object) && object->GetId() > 0 && object->GetId() < kFixedIdEnd && object->GetLevel() != nullptr) {
            object->GetLevel()->UnregisterObject(object);
        }
        upgrade.reset();
    }
    m_upgrades.clear();
}

void CBuildingUpgradesManager::Init(std::span<const int32_t> ids)
{
    PlaceObject* group = m_owner != nullptr ? m_owner->GetPlaceObject() : nullptr;
    // An owner without a layout object, or with one that is not a group, simply has no upgrades.
    if (group == nullptr || !group->GetObject()->IsGroup()) {
        return;
    }
    CKXLevel* level = m_owner->GetLevel();
    // Number -1 stands for the bare "UPG_", then come "UPG0_" to "UPG9_". This order fixes the
    // list order, and with it the ids and the saved records.
    for (int number = -1; number < kNumberedUpgrades; ++number) {
        const std::string prefix = number < 0 ? std::string("UPG_") : "UPG" + std::to_string(number) + "_";
        PlaceObject* member = FindMemberByPrefix(group, prefix);
        if (member == nullptr) {
            continue;
        }
        const Ostrel::ref_ptr<CKXBuilding> object = CreateUpgradeObject(member);
        if (object == nullptr) {
            continue;
        }
        object->SetParent(Ostrel::ref_ptr<IGameObject>(m_owner));
        object->SetLayoutPrefix(Ostrel::CString(prefix.c_str()));
        const size_t made = m_upgrades.size();
        // Ids go by upgrades made, not by prefix number: with only "UPG_" and "UPG2_" present they
        // get ids[0] and ids[1]. When the ids run out, the rest get 0.
        const int32_t id = made < ids.size() ? ids[made] : 0;
        // Parent and layout prefix are set before this call, because Init is given the whole group
        // and not the member found.
        object->Init(level, group, id);
        object->Start();
        // Hidden to match the fresh record, whose bought flag starts as false.
        object->SetVisible(false);
        const char* name = GetLevelObjectIdNameMap().GetName(object->GetId());
        object->SetName(Ostrel::CString(name != nullptr ? name : ""));
        if (level != nullptr) {
            level->AddObject(Ostrel::ref_ptr<IGameObject>(object.get()));
        }
        auto upgrade = std::make_unique<StUpgrade>();
        upgrade->pObject = object;
        m_upgrades.push_back(std::move(upgrade));
    }
}

void CBuildingUpgradesManager::Update(float dt)
{
    CKXLevel* level = m_owner != nullptr ? m_owner->GetLevel() : nullptr;
    for (size_t index = 0; index < m_upgrades.size(); ++index) {
        StUpgrade& upgrade = *m_upgrades[index];
        // The last step may leave the fade slightly below zero, so a finished fade is any value
        // not above zero.
        if (upgrade.fFade > 0.0f) {
            upgrade.fFade -= dt;
        }
        if (!m_autoBuy || upgrade.bBought || !IsAlive(upgrade.pObject.get()) || level == nullptr) {
            continue;
        }
        const int32_t item = upgrade.pObject->GetShopItemIndex();
        // Item 0 means the object has no shop item and is never bought automatically.
        if (item != 0 && level->IsShopItemAvailable(item)) {
            SetUpgradeBought(static_cast<int32_t>(index), true);
        }
    }
}

void CBuildingUpgradesManager::SetUpgradeBought(int32_t index, bool bought)
{
    if (index < 0 || static_cast<size_t>(index) >= m_upgrades.size()) {
        Ostrel::LogError("ERROR: SetUpgradeBought: upgrade %d of %d does not exist", index,
                         static_cast<int>(m_upgrades.size()));
        return;
    }
    // The owner hears only of a real change to bought; selling, or buying twice, sends nothing.
    if (m_upgrades[static_cast<size_t>(index)]->SetBought(bought) && bought && m_owner != nullptr) {
        m_owner->OnUpgradeBought(index);
    }
}

int32_t CBuildingUpgradesManager::IndexOf(Ostrel::ref_ptr<IGameObject> object) const
{
    for (size_t index = 0; index < m_upgrades.size(); ++index) {
        if (object != nullptr && m_upgrades[index]->pObject.get() == object.get()) {
            return static_cast<int32_t>(index);
        }
    }
    return -1;
}

bool CBuildingUpgradesManager::UpdateHover(int32_t x, int32_t y, bool dragging)
{
    bool taken = false;
    for (const std::unique_ptr<StUpgrade>& upgrade : m_upgrades) {
        CKXBuilding* object = upgrade->pObject.get();
        if (!upgrade->bBought || !IsAlive(object)) {
            continue;
        }
        if (object->HitTest(x, y)) {
            // An object that declines the mouse keeps the hover flag it had. The loop goes on
            // after a hit, so that upgrades the mouse has left are still told.
            if (object->OnMouseOver(dragging)) {
                object->SetHovered(true);
                taken = true;
            }
        } else if (object->IsHovered()) {
            object->OnMouseLeave();
            object->SetHovered(false);
        }
    }
    return taken;
}

void CBuildingUpgradesManager::ClearHover()
{
    for (const std::unique_ptr<StUpgrade>& upgrade : m_upgrades) {
        CKXBuilding* object = upgrade->pObject.get();
        // Unlike UpdateHover this skips no unbought upgrade, so one sold while hovered is released
        // too.
        if (IsAlive(object) && object->IsHovered()) {
            object->OnMouseLeave();
            object->SetHovered(false);
        }
    }
}

int32_t CBuildingUpgradesManager::GetHoveredUpgradeId() const
{
    for (const std::unique_ptr<StUpgrade>& upgrade : m_upgrades) {
        if (upgrade->bBought && IsAlive(upgrade->pObject.get())) {
            const int32_t id = upgrade->pObject->GetHoverId();
            if (id > 0) {
                return id;
            }
        }
    }
    return -1;
}

SObjectRect CBuildingUpgradesManager::GetUpgradesRect()
{
    SObjectRect rect;
    for (const std::unique_ptr<StUpgrade>& upgrade : m_upgrades) {
        CKXBuilding* object = upgrade->pObject.get();
        if (!IsAlive(object)) {
            continue;
        }
        if (upgrade->bBought) {
            object->UpdateBounds();
        }
        // The loop does not stop at the first usable rectangle, because the bought upgrades after
        // it still need their bounds refreshed. Unbought ones can supply the result with the
        // bounds they have.
        if (IsEmpty(rect)) {
            rect = object->GetBounds();
        }
    }
    return rect;
}

// The chunks nest: this one holds the list chunk, which holds a chunk for each upgrade, and the
// auto-buy byte follows the list.
void CBuildingUpgradesManager::Serialize(Ostrel::CArchive& archive)
{
    const Ostrel::CFileChunk chunk = OpenChunk(archive, kSaveChunkId);
    SerializeUpgrades(archive, m_upgrades);
    KXCommands::ChunkIO::SerializeByte(archive, m_autoBuy);
    CloseChunk(archive, chunk);
}

void CBuildingUpgradesManager::SerializeUpgrades(Ostrel::CArchive& archive,
                                                 std::vector<std::unique_ptr<StUpgrade>>& upgrades)
{
    const Ostrel::CFileChunk chunk = OpenChunk(archive, kListChunkId);
    if (archive.IsWriting()) {
        archive.SerializeIntValue(static_cast<int32_t>(upgrades.size()));
        for (const std::unique_ptr<StUpgrade>& upgrade : upgrades) {
            upgrade->Serialize(archive);
        }
        archive.EndChunk();
        return;
    }
    const int32_t saved = archive.ReadInt32();
    // The list never grows from a save. With 5 saved and 3 made, 3 are read; with 2 saved, the
    // third keeps its state; a negative count reads none.
    const int64_t count = std::clamp<int64_t>(saved, 0, static_cast<int64_t>(upgrades.size()));
    for (int64_t index = 0; index < count; ++index) {
        if (archive.Tell() >= chunk.GetEnd()) {
            Ostrel::ThrowException("Serialization ERROR: the upgrade list holds fewer records than %d", saved);
        }
        upgrades[static_cast<size_t>(index)]->Serialize(archive);
    }
    CloseChunk(archive, chunk);
    // Skips the records beyond the current list, which would otherwise be read as the auto-buy
    // byte.
    archive.SeekTo(static_cast<int>(chunk.GetEnd()));
}

} // namespace KXObjects
