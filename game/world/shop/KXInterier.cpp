/*
 * Implements the items of the interior: each one wraps an object of the place layout, draws it and
 * keeps its state in a saved game. CreateItemFor picks the class from the layout object, and Init
 * must then bind the item to its owner and object before layers or group children can be
 * collected. Update moves the fade and the flicker, and Draw turns them into one opacity through
 * the stateless functions in Rules. The window and collection classes draw their own pieces
 * instead, and each puts a second record after the base item's. The registrations at the end are
 * what lets a class be found by name.
 */
#include "game/world/shop/KXInterier.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>

#include "engine/foundation/Archive.h"
#include "engine/foundation/Exception.h"
#include "engine/foundation/Log.h"
#include "engine/graphics/SpriteBatch.h"
#include "engine/place/PlaceFile.h"
#include "engine/place/PlaceViews.h"
#include "engine/reflection/ClassRegistration.h"
#include "engine/reflection/Reflection.h"
#include "engine/reflection/StartupRegistration.h"
#include "game/world/behaviour/ChunkIO.h"
#include "game/world/level/ParticleEffectsManager.h"
#include "game/world/objects/GameObjectTarget.h"

namespace KXInterier {

namespace PlaceFile = Ostrel::Graphics::PlaceFile;
namespace ChunkIO = KXCommands::ChunkIO;

namespace {

// An entry record: its chunk header, the index and the found byte.
constexpr int64_t kEntryRecordBytes = Ostrel::CFileChunk::HEADER_SIZE + 4 + 1;

// The pointer belongs to the layout object and is good only as long as that object and its name
// are. A view with nothing behind it gives an empty text, so the result can go straight into a
// message.
const char* NameOf(const PlaceFile::CPlaceObject& object)
{
    return object.GetObject() != nullptr ? object.GetObject()->m_name.c_str() : "";
}

// A record chunk of the given version. Reading: its header must be there with this id and fit the
// stream, and the fields read must stay inside it.
class CRecordChunk : public Ostrel::CFileChunkEx {
public:
    CRecordChunk(Ostrel::CArchive& archive, int32_t id, int32_t version)
        : Ostrel::CFileChunkEx(archive, id, version), m_archive(archive)
    {
        // A negative start means that no matching header was found, so the fields must not be
        // read.
        if (archive.IsReading() && GetStart() < 0) {
            Ostrel::ThrowShortRead(Ostrel::CFileChunk::HEADER_SIZE, archive.GetBytesLeft());
        }
    }

    // Reading: throws when a field ran past the chunk, else moves to its end.
    void FinishReading()
    {
        if (m_archive.IsWriting()) {
            return;
        }
        // Tested after the fields are read: a negative rest means that they took bytes belonging
        // to the next record. Bytes left over are no error and are skipped.
        if (ChunkIO::BytesLeftIn(m_archive, *this) < 0) {
            Ostrel::ThrowException("FileChunk::Check : ERROR");
        }
        ChunkIO::SkipToEnd(m_archive, *this);
    }

private:
    Ostrel::CArchive& m_archive;
};

// Draws a piece at full opacity into the batch, whatever its layout hidden flag: what a display
// shows is the item's to decide. Particle pieces draw at once, after what was queued before them.
void DrawPiece(Ostrel::Graphics::CSpriteBatch& batch, PlaceFile::CPlaceObject* piece, float dx, float dy)
{
    if (piece == nullptr || piece->GetObject() == nullptr) {
        return;
    }
    switch (piece->GetObject()->GetKind()) {
    case PlaceSDK::PlaceObjectGroup:
        piece->DrawToBatch(batch, dx, dy, true, 1.0f);
        break;
    case PlaceSDK::PlaceObjectGlint:
        // The queued pieces are not drawn yet; without this flush they would come out on top of
        // the particles they should lie beneath.
        batch.Flush(batch.IsSorting());
        piece->Draw(dx, dy, true, 1.0f);
        break;
    case PlaceSDK::PlaceObjectSprite:
        if (piece->GetSprite() != nullptr) {
            piece->DrawToBatch(batch, dx, dy, true, 1.0f);
        }
        break;
    default:
        break;
    }
}

template <typename TPieces>
void DrawPieces(const PlaceFile::CPlaceObject* anchor, Ostrel::Geometry::CVector2 origin, const TPieces& pieces)
{
    // The anchor serves only to reach the place file, whose graphics the batch draws with. An item
    // without a layout object, or an object outside a place file, draws nothing.
    const PlaceFile::CPlaceFile* placeFile = anchor != nullptr ? anchor->FindPlaceFile() : nullptr;
    if (placeFile == nullptr) {
        return;
    }
    Ostrel::Graphics::CSpriteBatch batch(placeFile->GetGraphics(), true);
    for (PlaceFile::CPlaceObject* piece : pieces) {
        DrawPiece(batch, piece, origin.x, origin.y);
    }
    // Pieces still queued reach the screen only here.
    batch.Flush(batch.IsSorting());
}

} // namespace

// --- Rules ---------------------------------------------------------------------------------------

namespace Rules {

// The fade time is what a full change from 0 to 1 takes, so a shorter way takes less. With alpha
// 0.2, target 1, fade time 0.5 and dt 0.1 the step is 0.2 and the result 0.4; from 0.9 it would
// stop at 1 rather than reach 1.1.
float StepFade(float alpha, float target, float fadeTime, float dt) noexcept
{
    // Written as a negation so that a NaN fade time is caught together with zero and negative
    // ones, ahead of the division. In these cases alpha stays as it is and does not jump to the
    // target.
    if (std::fabs(target - alpha) <= kFadeEpsilon || !(fadeTime > FLT_MIN)) {
        return alpha;
    }
    const float step = dt / fadeTime;
    if (target - alpha >= kFadeEpsilon) {
        return std::min(alpha + step, target);
    }
    return std::max(alpha - step, target);
}

// Returns -1 for "draw nothing", which differs from 0, a legal opacity. The order matters: a blink
// keeps a hidden item on screen and replaces its alpha, and the particle test then sees the
// replaced value. A hidden item with alpha 0 that blinks at 0.7 gives 0.7, but -1 if it is made of
// particles.
float DrawOpacity(const SDrawInput& input) noexcept
{
    float opacity = input.alpha;
    // Hiding alone does not stop the drawing: while alpha is still at or above the threshold the
    // item shows, which leaves room for a fade-out.
    if (!input.visible && !input.blinking && opacity < kHiddenAlpha) {
        return -1.0f;
    }
    if (input.blinking) {
        opacity = input.blinkValue;
    }
    if (input.particles && opacity < 1.0f) {
        return -1.0f;
    }
    return opacity;
}

} // namespace Rules

// --- CInterierItem -------------------------------------------------------------------------------

CInterierItem::~CInterierItem()
{
    m_flicker = nullptr;
    m_shape.Bind(nullptr);
}

// Must run before anything that uses the layout object. A null object is accepted: the item then
// gets its owner and id, but no shape is bound.
void CInterierItem::Init(IItemOwner* owner, PlaceFile::CPlaceObject* object, int32_t id)
{
    m_owner = owner;
    m_object = object;
    if (object != nullptr) {
        m_shape.Bind(object);
        const PlaceSDK::CCustomPropertyValue* shown = object->GetCustomPropertyValues().FindProperty("bVisible");
        // The type is checked before boolValue is read. When the property is missing or of another
        // type, the visibility set by the constructor stands.
        if (shown != nullptr && shown->definition != nullptr && shown->definition->type == PlaceSDK::PropertyBool) {
            m_visible = shown->boolValue;
        }
    }
    m_id = id;
}

void CInterierItem::Update(float dt)
{
    if (m_shape.IsAnimated()) {
        m_shape.UpdateAnimated(dt);
    }
    // A flicker that reports its end is dropped, and from then on drawing uses the item's own
    // alpha again. The fade below goes on during the flicker, so alpha may have moved on by then.
    if (m_flicker != nullptr && !m_flicker->Update(dt)) {
        m_flicker = nullptr;
    }
    m_alpha = Rules::StepFade(m_alpha, m_targetAlpha, m_fadeTime, dt);
}

Rules::SDrawInput CInterierItem::GetDrawInput() const
{
    Rules::SDrawInput input;
    input.alpha = m_alpha;
    input.visible = m_visible;
    input.blinking = m_flicker != nullptr;
    // The 1.0 only fills the field; DrawOpacity reads the blink value just when blinking is set.
    input.blinkValue = m_flicker != nullptr ? m_flicker->GetValue() : 1.0f;
    input.particles = m_shape.IsAnimated();
    return input;
}

void CInterierItem::Draw()
{
    const float opacity = Rules::DrawOpacity(GetDrawInput());
    if (opacity < 0.0f) {
        return;
    }
    const Ostrel::Geometry::CVector2 origin = GetOrigin();
    m_shape.Draw(opacity, origin.x, origin.y);
}

// The item is made visible before the effect is tried, so a missing owner, effect manager or
// layout object costs only the burst, not the purchase.
void CInterierItem::OnBuy()
{
    m_visible = true;
    StartFlicker();
    CKXGameGlintManager* effects = m_owner != nullptr ? m_owner->GetItemEffects() : nullptr;
    if (effects == nullptr || m_object == nullptr) {
        return;
    }
    const Ostrel::Geometry::CVector2 topLeft = m_object->GetTopLeft();
    const Ostrel::Geometry::CVector2 size = m_object->GetSize();
    // Finds the middle in whole units: the corner is rounded to the nearest, the size cut to an
    // integer and then halved. A left edge of 10.6 and a width of 25.9 give 11 + 25 / 2 = 23.
    const auto left = static_cast<int32_t>(std::floor(topLeft.x + 0.5f));
    const auto top = static_cast<int32_t>(std::floor(topLeft.y + 0.5f));
    const int32_t x = left + static_cast<int32_t>(size.x) / 2;
    const int32_t y = top + static_cast<int32_t>(size.y) / 2;
    try {
        effects->CreateEffect(kBuyEffectFile, kBuyEffectName,
                              CGameObjectTarget(static_cast<float>(x), static_cast<float>(y)), true, 0.0f);
    } catch (const Ostrel::CException& exception) {
        // The purchase stands without its burst.
        Ostrel::LogError("WARNING: %s", exception.GetMessage().c_str());
    }
}

void CInterierItem::Serialize(Ostrel::CArchive& archive)
{
    CRecordChunk chunk(archive, kRecordChunkId, 0);
    // Goes through a local copy so that reading cannot change the item's id: the stored number is
    // read to keep the stream in step and then dropped. The slot given in Init stands.
    int32_t id = m_id;
    archive.SerializeInt(id);
    ChunkIO::SerializeByte(archive, m_visible);
    chunk.FinishReading();
}

void CInterierItem::StartFlicker()
{
    // A flicker still running is replaced, so the blinking starts over.
    m_flicker = new KXObjects::CKXObjectFlicker();
    m_flicker->Start();
}

Ostrel::Geometry::CVector2 CInterierItem::GetOrigin() const
{
    // Added to every piece's position when drawing; an item without an owner draws at the layout's
    // own coordinates.
    return m_owner != nullptr ? m_owner->GetCanvasOrigin() : Ostrel::Geometry::CVector2{0.0f, 0.0f};
}

// Works only after Init, since the place file is reached through the item's object. Without one it
// throws, with an empty file name in the message.
PlaceFile::CPlaceLayer* CInterierItem::FindOwnLayer(const char* name) const
{
    PlaceFile::CPlaceFile* placeFile = m_object != nullptr ? m_object->FindPlaceFile() : nullptr;
    if (placeFile == nullptr) {
        Ostrel::ThrowException("Can't find layer '%s' in place file '%s'", name, "");
    }
    return placeFile->GetLayer(name);
}

// --- CInterVitrazh -------------------------------------------------------------------------------

CInterVitrazh::CInterVitrazh()
{
    // Starts out shown, though Init comes later and a boolean "bVisible" in the layout still
    // overrides this. The same holds for the collections below.
    SetVisible(true);
}

void CInterVitrazh::PostInit()
{
    // Looked up once and kept; until then the piece counts are 0 and Draw does nothing.
    m_pieces = FindOwnLayer(kLayerName);
}

int32_t CInterVitrazh::GetLayerPieceCount() const noexcept
{
    return m_pieces != nullptr ? static_cast<int32_t>(m_pieces->m_layer->GetObjects().size()) : 0;
}

int32_t CInterVitrazh::GetShownPieceCount() const noexcept
{
    // The stored count comes from the save and may not fit this layout. With 9 pieces in the
    // layer, 12 gives 9 and -1 gives 0, so Draw stays inside the layer's list; m_pieceCount itself
    // is not changed.
    return std::clamp(m_pieceCount, 0, GetLayerPieceCount());
}

void CInterVitrazh::Draw()
{
    if (m_pieces == nullptr) {
        return;
    }
    const std::vector<PlaceSDK::CPlaceObject*>& objects = m_pieces->m_layer->GetObjects();
    std::vector<PlaceFile::CPlaceObject*> shown;
    const auto count = static_cast<size_t>(GetShownPieceCount());
    shown.reserve(count);
    // Pieces appear in layer order, so a count of 3 shows objects 0, 1 and 2. Reordering the layer
    // changes which ones come first.
    for (size_t index = 0; index < count; ++index) {
        shown.push_back(PlaceFile::CPlaceObject::ViewOf(objects[index]));
    }
    DrawPieces(GetObject(), GetOrigin(), shown);
}

void CInterVitrazh::Serialize(Ostrel::CArchive& archive)
{
    // The base record comes first, then this class's own; both directions run through the same
    // lines, so the order cannot drift apart. Changing it would break existing saves.
    CInterierItem::Serialize(archive);
    CRecordChunk chunk(archive, kRecordChunkId, kRecordVersion);
    archive.SerializeInt(m_pieceCount);
    ChunkIO::SerializeByte(archive, m_huntStarted);
    chunk.FinishReading();
}

// --- Collections ---------------------------------------------------------------------------------

CBaseCollection::CBaseCollection()
{
    SetVisible(true);
}

CBaseCollection::~CBaseCollection() = default;

// Makes one entry, not yet found, for each child of the group, numbered from 0 in layout order.
// The entries point at the layout's objects and do not own them. A second call would append to the
// list, with the numbers starting from 0 again.
void CBaseCollection::AddGroupChildren()
{
    PlaceFile::CPlaceObject* object = GetObject();
    if (object == nullptr || object->GetObject() == nullptr || !object->GetObject()->IsGroup()) {
        Ostrel::ThrowException("Incompatible region type in '%s', GroupObject requested",
                               object != nullptr ? NameOf(*object) : "");
    }
    int32_t position = 0;
    for (const PlaceSDK::CPlaceObject* child : object->GetObject()->GetChildren()) {
        m_entries.push_back({position++, false, PlaceFile::CPlaceObject::ViewOf(child)});
    }
}

void CBaseCollection::AddLayerObjects(const char* name)
{
    const PlaceFile::CPlaceLayer* layer = FindOwnLayer(name);
    int32_t position = 0;
    // Numbers the entries as AddGroupChildren does, but takes them from a layer, so the item's own
    // object need not be a group.
    for (const PlaceSDK::CPlaceObject* piece : layer->m_layer->GetObjects()) {
        m_entries.push_back({position++, false, PlaceFile::CPlaceObject::ViewOf(piece)});
    }
}

void CBaseCollection::Recount() noexcept
{
    // Counted afresh from the flags instead of adding one, so marking the same entry twice cannot
    // raise the count twice.
    m_foundCount = static_cast<int32_t>(
        std::count_if(m_entries.begin(), m_entries.end(), [](const SCollectionEntry& entry) { return entry.found; }));
}

// The index is the position in the entry list. The answer tells whether such an entry exists, not
// whether it is new: an entry found earlier gives true again.
bool CBaseCollection::MarkFound(int32_t index)
{
    if (index < 0 || index >= GetEntryCount()) {
        return false;
    }
    m_entries[static_cast<size_t>(index)].found = true;
    Recount();
    return true;
}

void CBaseCollection::Draw()
{
    // Only found entries are passed on, in layout order; the others leave no trace on screen.
    std::vector<PlaceFile::CPlaceObject*> found;
    for (const SCollectionEntry& entry : m_entries) {
        if (entry.found) {
            found.push_back(entry.object);
        }
    }
    DrawPieces(GetObject(), GetOrigin(), found);
}

void CBaseCollection::Serialize(Ostrel::CArchive& archive)
{
    CInterierItem::Serialize(archive);
    CRecordChunk record(archive, kRecordChunkId, kRecordVersion);
    // Written for the record's sake; on reading it is taken into a local and dropped, as the count
    // is worked out again from the flags at the end.
    int32_t storedFound = m_foundCount;
    archive.SerializeInt(storedFound);
    if (archive.IsWriting()) {
        Ostrel::CFileChunkEx list(archive, kEntriesChunkId, 0);
        int32_t count = GetEntryCount();
        archive.SerializeInt(count);
        for (SCollectionEntry& entry : m_entries) {
            Ostrel::CFileChunkEx one(archive, kEntryChunkId, 0);
            archive.SerializeInt(entry.index);
            ChunkIO::SerializeByte(archive, entry.found);
        }
        return;
    }
    // Each chunk is bounded by the one around it: the list by the record, an entry by the list. A
    // damaged length therefore cannot lead the reading into the neighbouring data.
    const Ostrel::CFileChunk list = ChunkIO::ReadChunkIn(archive, kEntriesChunkId, record.GetEnd());
    const int32_t count = ChunkIO::ReadCount(archive, list, kEntryRecordBytes);
    // Saved entries are matched by position, as far as both sides go. A save of 12 entries read
    // into a layout of 10 restores the first 10; a save of 8 leaves the last two entries as they
    // were.
    const auto restored = std::min<size_t>(static_cast<size_t>(count), m_entries.size());
    for (size_t at = 0; at < restored; ++at) {
        const Ostrel::CFileChunk one = ChunkIO::ReadChunkIn(archive, kEntryChunkId, list.GetEnd());
        // The stored index is read only to reach the flag behind it; it takes no part in the
        // matching.
        archive.ReadInt32();
        ChunkIO::SerializeByte(archive, m_entries[at].found);
        if (ChunkIO::BytesLeftIn(archive, one) < 0) {
            Ostrel::ThrowException("FileChunk::Check : ERROR");
        }
        ChunkIO::SkipToEnd(archive, one);
    }
    // Entries the layout no longer has are dropped with the rest of the list.
    ChunkIO::SkipToEnd(archive, list);
    record.FinishReading();
    // The stored count may belong to another layout: the flags decide.
    Recount();
}

// --- Look-ups ------------------------------------------------------------------------------------

int32_t ItemIdOfObject(const PlaceFile::CPlaceObject& object)
{
    // The object's name is the key into the item table. A value that is no item slot ends in an
    // exception here, so callers get only ids that pass IsItemSlot.
    const int32_t id = GetInterierItemTable().ValueOf(NameOf(object));
    if (!IsItemSlot(id)) {
        Ostrel::ThrowException("Interior object '%s' has no item slot", NameOf(object));
    }
    return id;
}

Ostrel::ref_ptr<CInterierItem> CreateItemFor(const PlaceFile::CPlaceObject& object)
{
    // The cast is there for the property look-up; nothing is changed through it.
    PlaceFile::CPlaceObject& editable = const_cast<PlaceFile::CPlaceObject&>(object);
    const PlaceSDK::CCustomPropertyValue* className = editable.GetCustomPropertyValues().FindProperty("class");
    // An object without a "class" property becomes a plain item. The result is not bound to its
    // object yet: Init is still to come.
    if (className == nullptr) {
        return Ostrel::ref_ptr<CInterierItem>(new CInterierItem());
    }
    const char* name = className->stringValue.c_str();
    Ostrel::Reflection::CReflection* registry = Ostrel::Reflection::CReflection::Instance();
    // Finds only classes whose registration has already run, so that must happen before a layout
    // is turned into items. A missing registry ends in the exception below, like an unknown name.
    const Ostrel::Reflection::CTypeInfo* type = registry != nullptr ? registry->FindType(name) : nullptr;
    const Ostrel::Reflection::CTypeInfo* itemType = Ostrel::Reflection::TypeRecordOf<CInterierItem>();
    // Anything else made from the name would be taken for an item unchecked.
    if (type == nullptr || type->isAbstract || itemType == nullptr || !type->IsDerivedFrom(itemType)) {
        Ostrel::ThrowException("Interior object '%s': class '%s' is not an interior item", NameOf(object), name);
    }
    return Ostrel::ref_ptr<CInterierItem>(type->CreateObject<CInterierItem>());
}

CBaseCollection* GetInterierCollection(std::span<CInterierItem* const> table, int32_t index) noexcept
{
    if (index < 0 || static_cast<size_t>(index) >= table.size()) {
        return nullptr;
    }
    // The cast answers null both for an empty slot and for an item that is not a collection, so
    // callers need a single test.
    return dynamic_cast<CBaseCollection*>(table[static_cast<size_t>(index)]);
}

} // namespace KXInterier

// --- Registration --------------------------------------------------------------------------------

namespace Ostrel::Reflection {

template <>
CTypeInfo** RegisterClass<KXInterier::CInterierItem>()
{
    using T = KXInterier::CInterierItem;
    // The name given here is the one that FindType matches against a layout object's "class" text.
    CTypeInfo** type = InitClass<T>(T::kClassName);
    AddDefaultConstructor<T>();
    return type;
}

template <>
CTypeInfo** RegisterClass<KXInterier::CInterVitrazh>()
{
    using T = KXInterier::CInterVitrazh;
    CTypeInfo** type = InitClass<T>(T::kClassName);
    // This link is what IsDerivedFrom follows in CreateItemFor; without it the class would be
    // refused as no interior item. The default constructor registered next is what creating an
    // object by name relies on.
    RegisterBase<T, KXInterier::CInterierItem>();
    AddDefaultConstructor<T>();
    return type;
}

template <>
CTypeInfo** RegisterClass<KXInterier::CButterflyCol>()
{
    using T = KXInterier::CButterflyCol;
    CTypeInfo** type = InitClass<T>(T::kClassName);
    RegisterBase<T, KXInterier::CInterierItem>();
    AddDefaultConstructor<T>();
    return type;
}

template <>
CTypeInfo** RegisterClass<KXInterier::CInterCollection>()
{
    using T = KXInterier::CInterCollection;
    CTypeInfo** type = InitClass<T>(T::kClassName);
    RegisterBase<T, KXInterier::CInterierItem>();
    AddDefaultConstructor<T>();
    return type;
}

template <>
CTypeInfo** RegisterClass<KXInterier::CCoinsCollection>()
{
    using T = KXInterier::CCoinsCollection;
    CTypeInfo** type = InitClass<T>(T::kClassName);
    RegisterBase<T, KXInterier::CInterierItem>();
    AddDefaultConstructor<T>();
    return type;
}

} // namespace Ostrel::Reflection

namespace KXInterier {

// A new item class needs both a RegisterClass specialisation above and a row here. The rows are
// static, so the returned span stays valid after the call.
std::span<const Ostrel::Reflection::SStartupRegistration> GetInterierItemRegistrations()
{
    using Ostrel::Reflection::RegisterClassRoutine;
    static constexpr Ostrel::Reflection::SStartupRegistration kRows[] = {
        {CInterierItem::kClassName, &RegisterClassRoutine<CInterierItem>},
        {CInterVitrazh::kClassName, &RegisterClassRoutine<CInterVitrazh>},
        {CButterflyCol::kClassName, &RegisterClassRoutine<CButterflyCol>},
        {CInterCollection::kClassName, &RegisterClassRoutine<CInterCollection>},
        {CCoinsCollection::kClassName, &RegisterClassRoutine<CCoinsCollection>},
    };
    return kRows;
}

} // namespace KXInterier
