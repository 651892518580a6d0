/*
 * Turns a time into a position on a named time line by laying the listed anchors end to end. The
 * name list is the stored state; the span map is derived from the string track and has to be
 * rebuilt whenever the track is replaced or edited. AnchorTime and GetKeyRange both walk the names
 * and look up their spans, so they must measure lengths alike. The track's change messages, which
 * trigger the rebuild, depend on a dependent link that is made late.
 */
#include "engine/scene/controllers/EaseAnchorListController.h"

#include <cmath>

#include "engine/foundation/Archive.h"
#include "engine/foundation/Exception.h"
#include "engine/reflection/InstanceBox.h"
#include "engine/scene/SceneChunks.h"
#include "engine/scene/controllers/StringController.h"

namespace Ostrel::Scene {

using Reflection::CValue;

CFloatEaseAnchorListControl::CFloatEaseAnchorListControl()
{
    // The controller is its own target, so its parameter comes from its own reflected property.
    // This has to precede the building of parameters and their default controllers.
    SetTarget(Reflection::MakeValue<CFloatEaseAnchorListControl*>(this));
    BuildParams();
    CreateDefaultControllers();
    RebuildAnchors();
}

int32_t CFloatEaseAnchorListControl::NotifyRefChanged(CReferenceTarget* source, int32_t message)
{
    CStdController::NotifyRefChanged(source, message);
    // Runs for every message from every source, and the base class's answer is not passed on.
    RebuildAnchors();
    return REF_CONTINUE;
}

bool CFloatEaseAnchorListControl::Serialize(CArchive& archive, int32_t version)
{
    if (!CStdController::Serialize(archive, version)) {
        return false;
    }
    if (archive.IsWriting()) {
        CFileChunkEx chunk(archive, ANCHOR_LIST_CHUNK_ID, ANCHOR_LIST_CHUNK_VERSION);
        archive.SerializeIntValue(static_cast<int32_t>(m_names.size()));
        for (const CStringBase& name : m_names) {
            archive.WriteString(name);
        }
        return true;
    }
    CFileChunk chunk;
    ReadExpectedChunk(archive, chunk, ANCHOR_LIST_CHUNK_ID);
    const int32_t count = archive.ReadInt32();
    // Every name takes its length prefix at the least; the chunk's size was checked against the
    // stream with its header.
    const int64_t room = chunk.GetEnd() - archive.GetStream().Tell();
    if (count < 0 || count > room) {
        ThrowException("Serialization ERROR: %d anchor names cannot be read from %lld bytes", count,
                       static_cast<long long>(room > 0 ? room : 0));
    }
    // Names go into a local list first, so a read that throws halfway leaves the present names in
    // place.
    std::vector<CStringBase> names(static_cast<size_t>(count));
    for (CStringBase& name : names) {
        archive.ReadString(name);
    }
    m_names = std::move(names);
    RebuildAnchors();
    return true;
}

const CStringControl* CFloatEaseAnchorListControl::GetAnchorTrack() const
{
    const auto* track = dynamic_cast<const CStringControl*>(GetParamEvaluator(0));
    return track != nullptr && track->GetNumKeys() > 0 ? track : nullptr;
}

void CFloatEaseAnchorListControl::LinkAnchorTrack()
{
    CController* track = GetParamEvaluator(0);
    // HasDependent keeps repeated calls from adding a second link. Interpolate calls this too, so
    // evaluation completes a link that construction could not make.
    if (track != nullptr && IsAlive(this) && HasReference(track) && !track->HasDependent(this)) {
        track->AddDependent(this, 0);
    }
}

void CFloatEaseAnchorListControl::RebuildAnchors()
{
    LinkAnchorTrack();
    m_spans.clear();
    const CStringControl* track = GetAnchorTrack();
    if (track == nullptr) {
        return;
    }
    const int32_t count = track->GetNumKeys();
    for (int32_t index = 0; index < count; ++index) {
        const IStringKey* key = track->GetKey(index);
        const double end = index + 1 < count ? track->GetKeyTime(index + 1) : OPEN_ANCHOR_END;
        // Keys at 0 "a", 30 "b" and 50 "c" give a = 0 to 30, b = 30 to 50 and c = 50 to the open
        // end. When two keys share a name, the later one replaces the earlier.
        m_spans[key->value] = SAnchorSpan{key->time, end};
    }
}

float CFloatEaseAnchorListControl::AnchorTime(double time) const
{
    if (GetAnchorTrack() == nullptr) {
        return 0.0f;
    }
    double laid = 0.0;
    // With those keys and the list "b, a", time 5 gives 30 + 5 = 35 and time 25 gives 0 + (25 -
    // 20) = 5. Unknown names take no time, and a name listed twice plays twice.
    for (const CStringBase& name : m_names) {
        const auto found = m_spans.find(name);
        if (found == m_spans.end()) {
            continue;
        }
        const SAnchorSpan& span = found->second;
        const double length = std::abs(span.end - span.start);
        if (time < laid + length) {
            // Rounds down, so 12.3456 becomes 12.34.
            return static_cast<float>(std::floor((span.start + (time - laid)) * 100.0) * 0.01);
        }
        laid += length;
    }
    return 0.0f;
}

CTimeRange CFloatEaseAnchorListControl::GetKeyRange(int32_t /*flags*/) const
{
    double total = 0.0;
    for (const CStringBase& name : m_names) {
        if (const auto found = m_spans.find(name); found != m_spans.end()) {
            total += std::abs(found->second.end - found->second.start);
        }
    }
    // The comparison also turns a NaN total into 0.
    return CTimeRange{0.0, total > 0.0 ? total : 0.0};
}

void CFloatEaseAnchorListControl::Interpolate(double time, CValue& value)
{
    LinkAnchorTrack();
    value = Reflection::MakeValue(AnchorTime(time));
}

CStringBase CFloatEaseAnchorListControl::GetText() const
{
    CStringBase text;
    for (size_t index = 0; index < m_names.size(); ++index) {
        if (index > 0) {
            text += ", ";
        }
        text += m_names[index];
    }
    return text;
}

bool CFloatEaseAnchorListControl::SetText(const CStringBase& text)
{
    if (text.IsEmpty()) {
        // Leaves early so that the present names survive an empty text.
        return false;
    }
    SplitString(text, ',', m_names);
    RebuildAnchors();
    return !m_names.empty();
}

} // namespace Ostrel::Scene
