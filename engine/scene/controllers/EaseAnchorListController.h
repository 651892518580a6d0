#pragma once

// The ease-anchor list controller: plays chosen stretches of a named time line one after another.
// The time line is the string key track of the controller's own parameter "TextAnchors": each key
// names an anchor that spans from its time to the next key's. The anchor name list says which
// anchors play, in which order; the value at a time t is the time inside the track that t reaches
// when the listed anchors are laid end to end from 0.

#include <cstdint>
#include <map>
#include <vector>

#include "engine/foundation/String.h"
#include "engine/reflection/Value.h"
#include "engine/scene/StdController.h"

namespace Ostrel::Scene {

class CStringControl;

inline constexpr int32_t ANCHOR_LIST_CHUNK_ID = 0x20C2;
inline constexpr int32_t ANCHOR_LIST_CHUNK_VERSION = 0;
// The end of the last key's anchor: practically open-ended.
inline constexpr double OPEN_ANCHOR_END = 2147483392.0;

struct SAnchorSpan {
    double start = 0.0;
    double end = 0.0;
};

class CFloatEaseAnchorListControl : public CStdController, public IFloatController, public IParamStringTextBox {
public:
    // The anchor track gets the default string controller. Throws CException "Can't find default
    // controller for type '%s'" when there is none.
    CFloatEaseAnchorListControl();
    explicit CFloatEaseAnchorListControl(IAnimatableTarget* /*target*/) : CFloatEaseAnchorListControl() {}

    // Any change the anchor track reports rebuilds the spans.
    int32_t NotifyRefChanged(CReferenceTarget* source, int32_t message) override;
    // The standard controller's part with the anchor track, then the anchor names. Reading throws
    // CException for another chunk id and for a count the chunk cannot hold.
    bool Serialize(CArchive& archive, int32_t version) override;
    bool IsConstant() const override { return false; }
    // (0, total length of the listed anchors); (0, 0) when none is found.
    CTimeRange GetKeyRange(int32_t flags) const override;
    void Interpolate(double time, Reflection::CValue& value) override;
    // No keys of its own: every key is refused.
    int32_t InsertKey(IKey* /*key*/) override { return -1; }
    void SortKeys() override {}

    // The names joined with ", ".
    CStringBase GetText() const override;
    // Splits the text at commas into the name list; an empty text changes nothing. Answers whether
    // the list holds a name.
    bool SetText(const CStringBase& text) override;

    // The reflected property that makes the anchor track a parameter: it holds nothing.
    CStringBase GetTextAnchors() { return CStringBase(); }
    virtual void SetTextAnchors(CStringBase /*value*/) {}

    void RebuildAnchors();
    // The anchor time at t, cut down to whole hundredths; 0 past the listed anchors.
    float AnchorTime(double time) const;

    const std::vector<CStringBase>& GetAnchorNames() const { return m_names; }
    const std::map<CStringBase, SAnchorSpan>& GetAnchorSpans() const { return m_spans; }

private:
    // Parameter 0's controller when it is a string key controller: anything else holds no anchors.
    const CStringControl* GetAnchorTrack() const;
    // The track made at construction cannot list the controller among its dependents yet (the
    // controller is not held by anyone then): the link is completed once it is.
    void LinkAnchorTrack();

    std::vector<CStringBase> m_names;
    std::map<CStringBase, SAnchorSpan> m_spans;
};

} // namespace Ostrel::Scene
