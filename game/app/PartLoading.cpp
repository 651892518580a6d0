#include "game/app/PartLoading.h"

#include "engine/controls/BaseControl.h"
#include "game/level/KXData.h"

CPartLoading::CPartLoading(CKXEngine* engine) : CKXPart(engine) {}

CPartLoading::~CPartLoading() = default;

void CPartLoading::Activate() {}

bool CPartLoading::Update(float /*step*/, float /*time*/)
{
    return true;
}

void CPartLoading::Deactivate() {}

void CPartLoading::OnResize(int /*width*/, int /*height*/) {}

void CPartLoading::ShowNextTip() {}

void CPartLoading::DrawProgress(float /*fraction*/) {}

int CPartLoading::TipIndexOf(int counter, int tipCount) noexcept
{
    const auto count = static_cast<unsigned>(tipCount > 0 ? tipCount : 1);
    return static_cast<int>(static_cast<unsigned>(counter) % count);
}

int CPartLoading::NextTipCounter(int counter) noexcept
{
    return static_cast<int>(static_cast<unsigned>(counter) + 1u);
}

void CLoadingFader::Finish() {}

int CLoadingFader::GetCount()
{
    return static_cast<int>(m_duration * static_cast<float>(ITEMS_PER_SECOND));
}

void CLoadingFader::LoadItem(int /*index*/) {}

float CLoadingFader::AlphaOf(int index, int count, bool fadingIn) noexcept
{
    if (count < 2) {
        return EndAlpha(fadingIn);
    }
    const float x = static_cast<float>(index) / static_cast<float>(count - 1);
    return fadingIn ? 1.0f - x : x;
}
