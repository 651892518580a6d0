#include "game/screens/CloackRoomDlg.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/controls/ControlsManager.h"
#include "engine/controls/DrawContext.h"
#include "engine/graphics/DeviceObject.h"
#include "engine/graphics/Graphics.h"
#include "engine/image/Bitmap.h"
#include "engine/image/ColorHSL.h"
#include "engine/reflection/ClassRegistration.h"
#include "engine/sprite/Sprite.h"
#include "game/menu/MenuSlider.h"
#include "game/screens/UnitPanelControls.h"
#include "game/world/level/GameDefines.h"
#include "game/world/level/KXData.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/SoundID.h"
#include "game/world/level/TrafficShow.h"
#include "game/world/units/KXUnit.h"
#include "game/world/units/VillagerLooks.h"

namespace KXMenu {

namespace {

uint8_t ByteOf(float component) noexcept
{
    return static_cast<uint8_t>(std::clamp(static_cast<int32_t>(component * 255.0f), 0, 255));
}

// A dead villager, or what is left of one, is dressed no more.
bool IsGone(const CKXUnit& unit)
{
    return unit.GetActivity() == EUnitActivity::DEAD || unit.GetActivity() == EUnitActivity::SKELETON;
}

} // namespace

CCloackRoomDlg::CCloackRoomDlg() = default;

CCloackRoomDlg::~CCloackRoomDlg()
{
    ReleaseHueBar();
}

void CCloackRoomDlg::SetUnit(Ostrel::CReferenced* unit)
{
    m_unit = Ostrel::ref_ptr<CKXUnit>(dynamic_cast<CKXUnit*>(unit));
    CUnitReference::SetUnit(m_unit.get());
}

int32_t CCloackRoomDlg::StyleOf(int32_t counter) noexcept
{
    return std::abs(counter % STYLE_COUNT);
}

uint32_t CCloackRoomDlg::HueBarColumn(int32_t column) noexcept
{
    const float h = static_cast<float>(column) * 0.0035211267f * 6.0f;
    const auto sector = static_cast<int32_t>(h);
    const float f = h - static_cast<float>(sector);
    const float up = 0.85f * f;
    const float down = 0.85f * (1.0f - f);
    float rgba[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    switch (sector) {
    case 0:
        rgba[0] = 0.85f;
        rgba[1] = up;
        break;
    case 1:
        rgba[0] = down;
        rgba[1] = 0.85f;
        break;
    case 2:
        rgba[1] = 0.85f;
        rgba[2] = up;
        break;
    case 3:
        rgba[1] = down;
        rgba[2] = 0.85f;
        break;
    case 4:
        rgba[0] = up;
        rgba[2] = 0.85f;
        break;
    default:
        rgba[0] = 0.85f;
        rgba[2] = down;
        break;
    }
    return Ostrel::Graphics::PackFloatColor(rgba).value;
}

uint32_t CCloackRoomDlg::ColourOf(float hue, float saturation, float lightness) noexcept
{
    float rgb[3] = {0.0f, 0.0f, 0.0f};
    Ostrel::HSLToRGB(rgb, hue, lightness, saturation);
    return static_cast<uint32_t>(ByteOf(rgb[0])) | (static_cast<uint32_t>(ByteOf(rgb[1])) << 8) |
           (static_cast<uint32_t>(ByteOf(rgb[2])) << 16) | (static_cast<uint32_t>(ByteOf(1.0f)) << 24);
}

CCloackRoomDlg::SHsl CCloackRoomDlg::HslOf(uint32_t colour) noexcept
{
    const float rgb[3] = {static_cast<float>(colour & 0xFFu) / 255.0f, static_cast<float>((colour >> 8) & 0xFFu) / 255.0f,
                          static_cast<float>((colour >> 16) & 0xFFu) / 255.0f};
    SHsl hsl;
    Ostrel::RGBToHSL(rgb, hsl.hue, hsl.lightness, hsl.saturation);
    return hsl;
}

bool CCloackRoomDlg::OnShow()
{
    KXObjects::CKXUnitRender* render = m_unit != nullptr ? m_unit->GetRender() : nullptr;
    auto* portrait = GetChild<CUnitImage>(ID_PORTRAIT);
    if (render == nullptr) {
        // The desktop hands over the active villager, and there may be none: nothing to dress.
        portrait->SetUnit(nullptr);
        m_changed = false;
        Hide();
        return true;
    }
    portrait->SetUnit(m_unit.get());
    m_shirt = render->GetShirtStyle();
    m_trousers = render->GetTrousersStyle();
    m_colour1 = render->GetShirtColor();
    m_colour2 = render->GetTrousersColor();
    m_hsl1 = HslOf(m_colour1);
    m_hsl2 = HslOf(m_colour2);
    // A slider that moves notifies at once, which recolours its colour already now.
    GetChild<CMenuSliderGroup>(ID_HUE_1)->SetValue(m_hsl1.hue);
    GetChild<CMenuSliderGroup>(ID_HUE_2)->SetValue(m_hsl2.hue);
    MakeHueBar();
    m_changed = false;
    return CMenuDialog::OnShow();
}

bool CCloackRoomDlg::OnHide()
{
    m_unit.reset();
    CUnitReference::SetUnit(nullptr);
    ReleaseHueBar();
    return CMenuDialog::OnHide();
}

bool CCloackRoomDlg::OnDestroy()
{
    m_unit.reset();
    CUnitReference::SetUnit(nullptr);
    ReleaseHueBar();
    return CMenuDialog::OnDestroy();
}

bool CCloackRoomDlg::OnNotify(int32_t code, Ostrel::Controls::CBaseControl* source, Ostrel::CReferenced* /*params*/)
{
    if (code != 0) {
        return false;
    }
    m_changed = true;
    const auto* slider = dynamic_cast<const CMenuSliderGroup*>(source);
    if (slider != nullptr && source->GetID() == ID_HUE_1) {
        m_colour1 = ColourOf(HUE_RANGE * slider->GetValue(), m_hsl1.saturation, m_hsl1.lightness);
    } else if (slider != nullptr && source->GetID() == ID_HUE_2) {
        m_colour2 = ColourOf(HUE_RANGE * slider->GetValue(), m_hsl2.saturation, m_hsl2.lightness);
    }
    return true;
}

bool CCloackRoomDlg::OnCommand(int32_t id, Ostrel::Controls::CBaseControl* /*sender*/)
{
    switch (id) {
    case ID_SHIRT_NEXT:
        ++m_shirt;
        break;
    case ID_SHIRT_PREVIOUS:
        --m_shirt;
        break;
    case ID_TROUSERS_NEXT:
        ++m_trousers;
        break;
    case ID_TROUSERS_PREVIOUS:
        --m_trousers;
        break;
    case ID_CONFIRM: {
        KXObjects::CKXUnitRender* render = m_unit != nullptr ? m_unit->GetRender() : nullptr;
        if (render != nullptr && !IsGone(*m_unit) && m_changed) {
            render->SetShirtStyle(StyleOf(m_shirt));
            render->SetTrousersStyle(StyleOf(m_trousers));
            render->SetShirtColor(m_colour1);
            render->SetTrousersColor(m_colour2);
            if (CKXLevel* level = GetLevel()) {
                const int32_t price = CDef::Get(KXDef::CLOAKROOM_PRICE).intValue;
                level->AddMoney(-price, true);
                if (CKXShowTrafficBase* signs = level->GetSignList(CKXLevel::SIGNS_MONEY)) {
                    const Ostrel::Geometry::CVector2 at = m_unit->GetPosition();
                    signs->AddMoneyItemAt(-price, static_cast<int32_t>(at.x), static_cast<int32_t>(at.y) - SIGN_RISE,
                                          SIGN_TAG);
                }
                if (KXData::CKXData* data = level->GetData()) {
                    data->PlaySound(KXData::CLOACKROOM);
                }
            }
        }
        Hide();
        return true;
    }
    default:
        return false;
    }
    m_changed = true;
    return true;
}

void CCloackRoomDlg::Draw(Ostrel::Controls::CDrawContext& context)
{
    KXObjects::CKXUnitRender* render = m_unit != nullptr ? m_unit->GetRender() : nullptr;
    if (Ostrel::Controls::CBaseControl* bar = FindChildByID(ID_BAR_1)) {
        bar->SetSprite(m_hueBar.get());
    }
    if (Ostrel::Controls::CBaseControl* bar = FindChildByID(ID_BAR_2)) {
        bar->SetSprite(m_hueBar.get());
    }
    if (render == nullptr) {
        CMenuDialog::Draw(context);
        return;
    }
    const int32_t shirt = render->GetShirtStyle();
    const int32_t trousers = render->GetTrousersStyle();
    const uint32_t colour1 = render->GetShirtColor();
    const uint32_t colour2 = render->GetTrousersColor();
    render->SetShirtStyle(StyleOf(m_shirt));
    render->SetTrousersStyle(StyleOf(m_trousers));
    render->SetShirtColor(m_colour1);
    render->SetTrousersColor(m_colour2);
    CMenuDialog::Draw(context);
    render->SetShirtStyle(shirt);
    render->SetTrousersStyle(trousers);
    render->SetShirtColor(colour1);
    render->SetTrousersColor(colour2);
}

void CCloackRoomDlg::MakeHueBar()
{
    if (m_hueBar != nullptr) {
        return;
    }
    Ostrel::Controls::CControlsManager* manager = GetManager();
    Ostrel::Controls::IControlsApplication* application = manager != nullptr ? manager->GetApplication() : nullptr;
    Ostrel::Graphics::CGraphics* graphics = application != nullptr ? application->GetControlsGraphics() : nullptr;
    if (graphics == nullptr) {
        return;
    }
    Ostrel::ref_ptr<Ostrel::Graphics::CBitmap> bitmap(new Ostrel::Graphics::CBitmap());
    bitmap->Create(HUE_BAR_WIDTH, HUE_BAR_HEIGHT);
    auto* pixels = reinterpret_cast<uint32_t*>(bitmap->GetPixels());
    for (int32_t column = 0; column < HUE_BAR_WIDTH; ++column) {
        const uint32_t colour = HueBarColumn(column);
        for (int32_t row = 0; row < HUE_BAR_HEIGHT; ++row) {
            pixels[row * HUE_BAR_WIDTH + column] = colour;
        }
    }
    Ostrel::Graphics::STextureDescription description;
    description.image = bitmap;
    description.name = "cloakroom_hue_bar";
    m_hueTexture = new Ostrel::Graphics::CTexture(graphics->CreateHardwareTexture(description), nullptr);
    m_hueBar = Ostrel::Graphics::CreateTextureSprite(*m_hueTexture);
    // The bar's pixels carry no alpha: it is drawn opaque.
    m_hueBar->GetDefaultItem().flags |= Ostrel::Graphics::SpriteBlendOpaque;
}

void CCloackRoomDlg::ReleaseHueBar()
{
    for (const int32_t id : {ID_BAR_1, ID_BAR_2}) {
        if (Ostrel::Controls::CBaseControl* bar = FindChildByID(id); bar != nullptr && m_hueBar != nullptr &&
                                                                     bar->GetSprite() == m_hueBar.get()) {
            bar->SetSprite(nullptr);
        }
    }
    m_hueBar.reset();
    m_hueTexture.reset();
}

void RegisterCloackRoomDlgClass()
{
    using namespace Ostrel::Reflection;
    InitClass<CCloackRoomDlg>("KXMenu::CCloackRoomDlg");
    RegisterBase<CCloackRoomDlg, CMenuDialog>();
    AddDefaultConstructor<CCloackRoomDlg>();
}

} // namespace KXMenu
