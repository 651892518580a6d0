#include "game/world/level/MiniMapTable.h"

#include <algorithm>
#include <cmath>

#include "engine/controls/DrawContext.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/SpriteBatch.h"
#include "engine/place/PlaceViews.h"
#include "engine/reflection/EnumName.h"
#include "game/world/level/KXData.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/LevelObjectID.h"

using Ostrel::Graphics::PlaceFile::CPlaceLayer;
using Ostrel::Graphics::PlaceFile::CPlaceObject;

namespace {

// Markers of one draw: most maps hold fewer.
constexpr size_t kReservedMarkers = 64;

void FlushBatchWhenQueued(Ostrel::Graphics::CSpriteBatch& batch)
{
    if (batch.GetGraphics().GetQueuedSpriteCount() > 0) {
        batch.Flush(batch.IsSorting());
    }
}

// A map pixel at a sixteenth, rounded down; far-off points stay in the int range.
int32_t MiniMapPixel(float value) noexcept
{
    const double scaled = std::floor(static_cast<double>(value) / CMiniMapPainter::kScale);
    return std::isfinite(scaled) ? static_cast<int32_t>(std::clamp(scaled, -1048576.0, 1048576.0)) : 0;
}

} // namespace

// --- Icon table ----------------------------------------------------------------------------------

void CMiniMapIconTable::Build()
{
    m_icons.fill(nullptr);
    m_layer = nullptr;
    KXData::CKXData* data = m_level != nullptr ? m_level->GetData() : nullptr;
    if (data == nullptr) {
        return;
    }
    BuildFromLayer(data->FindPlaceLayer(kPlaceFile, kLayer));
}

void CMiniMapIconTable::BuildFromLayer(CPlaceLayer& layer)
{
    m_icons.fill(nullptr);
    m_layer = &layer;
    const Ostrel::CEnumNameMap& ids = GetLevelObjectIdNameMap();
    for (const PlaceSDK::CPlaceObject* object : layer.m_layer->GetObjects()) {
        int32_t id = 0;
        if (!object->m_name.IsEmpty() && ids.FindValue(object->m_name.c_str(), id) && id >= 0 && id < kSize) {
            m_icons[static_cast<size_t>(id)] = CPlaceObject::ViewOf(object);
        }
    }
}

int32_t CMiniMapIconTable::GetIconCount() const noexcept
{
    return static_cast<int32_t>(std::count_if(m_icons.begin(), m_icons.end(), [](const CPlaceObject* icon) {
        return icon != nullptr;
    }));
}

void CMiniMapIconTable::Draw(Ostrel::Graphics::CSpriteBatch& batch)
{
    if (m_layer == nullptr) {
        return;
    }
    for (const PlaceSDK::CPlaceObject* object : m_layer->m_layer->GetObjects()) {
        CPlaceObject* view = CPlaceObject::ViewOf(object);
        if (!object->m_hidden && view != nullptr) {
            view->DrawToBatch(batch, 0.0f, 0.0f, true, 1.0f);
        }
    }
    FlushBatchWhenQueued(batch);
}

// --- Painter -------------------------------------------------------------------------------------

CMiniMapPainter::CMiniMapPainter(CMiniMapIconTable* table, Ostrel::Controls::CDrawContext* context)
    : m_table(table), m_context(context)
{
    m_markers.reserve(kReservedMarkers);
}

void CMiniMapPainter::AddDot(float x, float y)
{
    m_markers.push_back({x, y, kDotOutline, kDotFill, CMiniMapMarker::KIND_DOT});
}

void CMiniMapPainter::AddRedCross(float x, float y)
{
    m_redCrossFound = true;
    m_markers.push_back({x, y, 0xFFFFFFFFu, 0xFFFFFFFFu, CMiniMapMarker::KIND_RED_CROSS});
}

void CMiniMapPainter::DrawHelperLayer(const char* layer, float x, float y)
{
    CKXLevel* level = m_table != nullptr ? m_table->GetLevel() : nullptr;
    KXData::CKXData* data = level != nullptr ? level->GetData() : nullptr;
    if (m_context == nullptr || data == nullptr) {
        return;
    }
    data->FindPlaceLayer(kHelperFile, layer)
        .DrawToBatch(m_context->GetSpriteBatch(), x / kScale, y / kScale, 1.0f);
}

void CMiniMapPainter::DrawInvader(float x, float y)
{
    DrawHelperLayer(kInvadersLayer, x, y);
}

void CMiniMapPainter::FlushWhenQueued()
{
    if (m_context != nullptr) {
        FlushBatchWhenQueued(m_context->GetSpriteBatch());
    }
}

void CMiniMapPainter::DrawMarkers(bool redCrosses)
{
    for (const CMiniMapMarker& marker : m_markers) {
        if (redCrosses && marker.kind == CMiniMapMarker::KIND_RED_CROSS) {
            DrawHelperLayer(kRedCrossLayer, marker.x, marker.y);
        } else if (!redCrosses && marker.kind == CMiniMapMarker::KIND_DOT) {
            DrawDot(marker.x, marker.y, marker.outline, marker.fill);
        }
    }
    FlushWhenQueued();
}

void CMiniMapPainter::DrawDot(float x, float y, uint32_t outline, uint32_t fill)
{
    if (m_context == nullptr) {
        return;
    }
    const int32_t fx = MiniMapPixel(x);
    const int32_t fy = MiniMapPixel(y);
    m_context->FillRect(fx, fy, 5, 5, outline);
    m_context->FillRect(fx + 1, fy + 1, 3, 3, fill);
    FlushWhenQueued();
}

void CMiniMapPainter::DrawAll()
{
    if (m_table != nullptr && m_context != nullptr) {
        m_table->Draw(m_context->GetSpriteBatch());
    }
    DrawMarkers(false);
    DrawMarkers(true);
}
