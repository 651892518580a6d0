#pragma once

#include "engine/foundation/RefCounted.h"
#include "engine/scene/Animatable.h"
#include "engine/scene/AnimatableTarget.h"

// The face through which a scene's wrapper animates a placed object. The object owns its one
// wrapper; the wrapper points back without a reference.
namespace PlaceSDK {

class IPlaceAnimatableTarget : public Ostrel::Scene::IAnimatableTarget {};

// What a wrapper offers its target so that the target can end the link from its side.
class IPlaceTargetLink {
public:
    // The wrapper forgets the target when it is the one it points at.
    virtual void DetachTarget(const Ostrel::Scene::IAnimatableTarget* target) noexcept = 0;

protected:
    ~IPlaceTargetLink() = default;
};

// The wrapper classes a placed object can make; the wrapper library installs one maker per class
// at start-up, so that the document layer needs nothing of it.
enum class EPlaceWrapperKind : int {
    Place,
    Point,
    Sprite,
    Spline,
    Group,
    Camera,
    Glint,
    Count,
};
using PlaceWrapperMaker = Ostrel::ref_ptr<Ostrel::Scene::CAnimatable> (*)(Ostrel::Scene::IAnimatableTarget* target);
void SetPlaceWrapperMaker(EPlaceWrapperKind kind, PlaceWrapperMaker maker) noexcept;
// Null when no maker is installed for the kind.
Ostrel::ref_ptr<Ostrel::Scene::CAnimatable> MakePlaceWrapper(EPlaceWrapperKind kind,
    Ostrel::Scene::IAnimatableTarget* target);

class CPlaceAnimatableTarget : public IPlaceAnimatableTarget {
public:
    CPlaceAnimatableTarget() = default;
    // Ends the link from both sides.
    ~CPlaceAnimatableTarget() override;
    CPlaceAnimatableTarget(const CPlaceAnimatableTarget&) = delete;
    CPlaceAnimatableTarget& operator=(const CPlaceAnimatableTarget&) = delete;

    virtual void CreateAnimatable();
    virtual Ostrel::ref_ptr<Ostrel::Scene::CAnimatable> GetTarget() const { return m_animatable; }
    virtual Ostrel::ref_ptr<Ostrel::Scene::CAnimatable> MakeAnimatable() = 0;
    // Releases the wrapper's controllers and its link back, then drops it; nothing when none.
    virtual void ReleaseAnimatable();
    // A wrapper that was linked before and is not the new one is told to forget this target, so
    // that it never reaches the object through a stale pointer.
    void SetAnimatable(Ostrel::ref_ptr<Ostrel::Scene::CAnimatable> animatable);

private:
    Ostrel::ref_ptr<Ostrel::Scene::CAnimatable> m_animatable;
};

class CPlaceObjectAnimatableTarget : public CPlaceAnimatableTarget {};

} // namespace PlaceSDK
