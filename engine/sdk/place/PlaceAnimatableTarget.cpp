#include "engine/sdk/place/PlaceAnimatableTarget.h"

#include <array>

namespace PlaceSDK {

using Ostrel::ref_ptr;
using Ostrel::Scene::CAnimatable;

namespace {

std::array<PlaceWrapperMaker, static_cast<size_t>(EPlaceWrapperKind::Count)>& Makers() noexcept
{
    static std::array<PlaceWrapperMaker, static_cast<size_t>(EPlaceWrapperKind::Count)> makers{};
    return makers;
}

void Detach(CAnimatable* wrapper, const Ostrel::Scene::IAnimatableTarget* target) noexcept
{
    if (auto* link = dynamic_cast<IPlaceTargetLink*>(wrapper)) {
        link->DetachTarget(target);
    }
}

} // namespace

void SetPlaceWrapperMaker(EPlaceWrapperKind kind, PlaceWrapperMaker maker) noexcept
{
    if (kind >= EPlaceWrapperKind::Place && kind < EPlaceWrapperKind::Count) {
        Makers()[static_cast<size_t>(kind)] = maker;
    }
}

ref_ptr<CAnimatable> MakePlaceWrapper(EPlaceWrapperKind kind, Ostrel::Scene::IAnimatableTarget* target)
{
    if (kind < EPlaceWrapperKind::Place || kind >= EPlaceWrapperKind::Count) {
        return nullptr;
    }
    const PlaceWrapperMaker maker = Makers()[static_cast<size_t>(kind)];
    return maker != nullptr ? maker(target) : nullptr;
}

CPlaceAnimatableTarget::~CPlaceAnimatableTarget()
{
    if (m_animatable != nullptr && m_animatable->GetRefCount() > 0) {
        ReleaseAnimatable();
    }
    if (m_animatable != nullptr) {
        Detach(m_animatable.get(), this);
        m_animatable = nullptr;
    }
}

void CPlaceAnimatableTarget::CreateAnimatable()
{
    // The wrapper's constructor has linked itself already; storing it again keeps that link.
    ref_ptr<CAnimatable> made = MakeAnimatable();
    m_animatable = std::move(made);
}

void CPlaceAnimatableTarget::ReleaseAnimatable()
{
    if (m_animatable == nullptr) {
        return;
    }
    const ref_ptr<CAnimatable> wrapper = m_animatable;
    wrapper->ReleaseSubAnims();
    Detach(wrapper.get(), this);
    m_animatable = nullptr;
}

void CPlaceAnimatableTarget::SetAnimatable(ref_ptr<CAnimatable> animatable)
{
    if (m_animatable != nullptr && m_animatable != animatable) {
        Detach(m_animatable.get(), this);
    }
    m_animatable = std::move(animatable);
}

} // namespace PlaceSDK
