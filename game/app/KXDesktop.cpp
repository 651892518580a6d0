#include "game/app/KXDesktop.h"

#include <algorithm>

#include "engine/controls/ControlsManager.h"
#include "engine/foundation/Exception.h"
#include "engine/place/PlaceFileManager.h"
#include "engine/sprite/SprFile.h"
#include "game/app/ScreenLayout.h"
#include "game/world/level/KXData.h"
#include "game/world/level/KXLocaleManager.h"
#include "game/menu/FontRegistry.h"
#include "game/menu/KXMessageBox.h"
#include "game/menu/StyleRecords.h"

using Ostrel::ref_ptr;
using Ostrel::Controls::CBaseControl;

namespace {

// The look of a desktop's message box: a scaled talk-dialog background, small text and one
// scaled OK button.
constexpr uint32_t kMessageBoxStyle = 0x30000000u;
constexpr int32_t kMessageBoxWidth = 200;
constexpr int32_t kMessageBoxHeight = 150;
constexpr int32_t kMessageBoxButtonHeight = 61;
constexpr const char* kMessageBoxFont = "small_font";
constexpr const char* kButtonFont = "middle_white";
constexpr const char* kMessageBoxSpriteFile = "spr/game_menus.spr";
constexpr const char* kMessageBoxSprite = "person_talk_dlg";
constexpr const char* kButtonSpriteFile = "spr/controls.spr";
constexpr const char* kButtonSprite = "scale_btn2";
constexpr const char* kButtonTextKey = "BTN_OK";

// The sprite of the data set's file, or null without a set. A set that lacks the file or the
// sprite throws, as every screen's missing resource does.
Ostrel::Graphics::CSprite* FindDataSprite(KXData::CKXData* data, const char* fileName, const char* spriteName)
{
    if (data == nullptr) {
        return nullptr;
    }
    return data->GetSprFile(fileName)->GetSprite(spriteName, true);
}

} // namespace

CKXDesktop::CKXDesktop() = default;

CKXDesktop::~CKXDesktop() = default;

void CKXDesktop::CreateDesktop(Ostrel::Controls::CControlsManager* manager, CBaseControl* parent, int32_t id)
{
    Create(manager, parent, 0, 0, DESKTOP_WIDTH, DESKTOP_HEIGHT, Ostrel::CString("Desktop"), DESKTOP_STYLE, id);
}

bool CKXDesktop::OnDestroy()
{
    HideAllDialogs();
    m_menuStates.clear();
    return true;
}

bool CKXDesktop::OnChildAdded(CBaseControl* child)
{
    if (child != nullptr) {
        child->m_onHide.Subscribe(this, &CKXDesktop::OnDialogClosedEvent);
    }
    return true;
}

void CKXDesktop::Update(float dt)
{
    // An applied state may release the last outside reference to this desktop.
    const ref_ptr<CKXDesktop> self(this);
    // Only the entries there at the start count down: one added by an apply below waits from the
    // next frame on, a whole second.
    size_t end = m_timedMenuStates.size();
    size_t index = 0;
    while (index < end) {
        m_timedMenuStates[index].secondsLeft -= dt;
        if (m_timedMenuStates[index].secondsLeft >= 0.0f) {
            ++index;
            continue;
        }
        const int32_t state = m_timedMenuStates[index].state;
        // Taken out before the push: an apply may add timed states of its own, at the end.
        m_timedMenuStates.erase(m_timedMenuStates.begin() + static_cast<std::ptrdiff_t>(index));
        --end;
        if (PushMenuState(state)) {
            ApplyMenuStates(static_cast<int32_t>(m_menuStates.size()) - 1);
        }
    }
    CKXBaseControl<CBaseControl>::Update(dt);
}

void CKXDesktop::Draw(Ostrel::Controls::CDrawContext& context)
{
    DrawChildren(context);
}

bool CKXDesktop::PushMenuState(int32_t state)
{
    if (!m_menuStates.empty() && m_menuStates.back() == state) {
        return false;
    }
    std::erase(m_menuStates, state);
    m_menuStates.push_back(state);
    return true;
}

bool CKXDesktop::SetMenuState(int32_t state, bool apply)
{
    const bool pushed = PushMenuState(state);
    if (pushed && apply) {
        ApplyMenuStates(static_cast<int32_t>(m_menuStates.size()) - 1);
    }
    return pushed;
}

int32_t CKXDesktop::RemoveMenuState(int32_t state, bool notify)
{
    int32_t removedAt = -1;
    for (size_t index = 0; index < m_menuStates.size();) {
        if (m_menuStates[index] == state) {
            removedAt = static_cast<int32_t>(index);
            m_menuStates.erase(m_menuStates.begin() + static_cast<std::ptrdiff_t>(index));
        } else {
            ++index;
        }
    }
    if (notify && removedAt > 0) {
        OnMenuStateRemoved(state);
    }
    return removedAt;
}

void CKXDesktop::PopMenuStatesUntil(int32_t state)
{
    while (!m_menuStates.empty()) {
        const int32_t top = m_menuStates.back();
        if (top == state) {
            return;
        }
        HideDialogById(top);
        RemoveMenuState(top, true);
    }
}

void CKXDesktop::ApplyMenuStates(int32_t from)
{
    if (m_menuStates.empty()) {
        return;
    }
    const int32_t last = static_cast<int32_t>(m_menuStates.size()) - 1;
    size_t index = static_cast<size_t>(std::clamp(from, 0, last));
    const ref_ptr<CKXDesktop> self(this);
    const bool wasApplying = m_applying;
    m_applying = true;
    try {
        while (index < m_menuStates.size()) {
            const int32_t state = m_menuStates[index];
            ApplyMenuState(state);
            // The walk follows the entry, not its index: a derived desktop may drop entries below
            // it, which moves it down. An entry that went itself leaves the walk where it was.
            const auto found = std::find(m_menuStates.begin(), m_menuStates.end(), state);
            if (found != m_menuStates.end()) {
                index = static_cast<size_t>(found - m_menuStates.begin()) + 1;
            } else {
                index = std::min(index, m_menuStates.size());
            }
        }
    } catch (...) {
        m_applying = wasApplying;
        throw;
    }
    m_applying = wasApplying;
}

bool CKXDesktop::HasMenuState(int32_t state) const
{
    return std::find(m_menuStates.begin(), m_menuStates.end(), state) != m_menuStates.end();
}

bool CKXDesktop::HasAnyMenuState(const int32_t* states, int32_t count) const
{
    if (states == nullptr) {
        return false;
    }
    for (int32_t index = 0; index < count; ++index) {
        if (HasMenuState(states[index])) {
            return true;
        }
    }
    return false;
}

void CKXDesktop::AddTimedMenuState(int32_t state)
{
    m_timedMenuStates.push_back({TIMED_STATE_DELAY, state});
}

void CKXDesktop::HideAllDialogs()
{
    const ref_ptr<CKXDesktop> self(this);
    m_applying = true;
    // A copy: a hide handler may add or remove children.
    const std::vector<ref_ptr<CBaseControl>> children = GetChildren();
    try {
        for (const ref_ptr<CBaseControl>& child : children) {
            child->Hide();
        }
    } catch (...) {
        m_applying = false;
        throw;
    }
    m_applying = false;
}

ref_ptr<CBaseControl> CKXDesktop::FindChildById(int32_t state) const
{
    for (const ref_ptr<CBaseControl>& child : GetChildren()) {
        if (child != nullptr && child->GetMenuStateTag() == state) {
            return child;
        }
    }
    return nullptr;
}

bool CKXDesktop::HideDialogById(int32_t state)
{
    const ref_ptr<CBaseControl> dialog = FindChildById(state);
    if (!IsAlive(dialog.get()) || !dialog->HasStyle(Ostrel::Controls::StyleVisible)) {
        return false;
    }
    dialog->Hide();
    return true;
}

ref_ptr<CBaseControl> CKXDesktop::LoadDialog(const char* layerName, CBaseControl* parent, const char* placeFileName)
{
    KXData::CKXData* data = GetData();
    if (data == nullptr) {
        Ostrel::ThrowException("Can't load dialog '%s' from '%s': the desktop has no data set",
                               layerName != nullptr ? layerName : "", placeFileName != nullptr ? placeFileName : "");
    }
    const ref_ptr<Ostrel::Graphics::PlaceFile::CPlaceFileLocalManager> placeFiles = data->GetPlaceFileManager();
    Ostrel::Graphics::PlaceFile::CPlaceFile* placeFile =
        placeFiles != nullptr && placeFileName != nullptr ? placeFiles->GetPlaceFile(placeFileName) : nullptr;
    if (placeFile == nullptr) {
        Ostrel::ThrowException("Couldn't find place file '%s'", placeFileName != nullptr ? placeFileName : "");
    }
    return BuildDialogFromPlaceLayer(layerName, *placeFile, parent, data);
}

ref_ptr<CKXMessageBox> CKXDesktop::ShowMessageBox(const Ostrel::CString& text, int32_t state)
{
    KXData::CKXData* data = GetData();
    Ostrel::Controls::CControlsManager* manager = GetManager();

    CStyleMessageBox style;
    style.manager = manager;
    style.style = kMessageBoxStyle;
    style.width = kMessageBoxWidth;
    style.height = kMessageBoxHeight;
    style.font = FindFont(kMessageBoxFont);
    style.image = FindDataSprite(data, kMessageBoxSpriteFile, kMessageBoxSprite);
    style.paddings = {30, 30, 30, 15};
    style.kind = CStyleMessageBox::KIND_SCALED_IMAGE;

    style.textStyle = new CStyleStatic();
    style.textStyle->manager = manager;
    style.textStyle->margins[3] = 30;

    style.buttonStyle = new CStyleButton();
    style.buttonStyle->manager = manager;
    style.buttonStyle->style = kMessageBoxStyle;
    style.buttonStyle->font = FindFont(kButtonFont);
    style.buttonStyle->width = kMessageBoxWidth;
    style.buttonStyle->height = kMessageBoxButtonHeight;
    style.buttonStyle->image = FindDataSprite(data, kButtonSpriteFile, kButtonSprite);
    style.buttonStyle->buttonKind = CStyleButton::KIND_SCALED;
    style.buttonStyle->text = CKXLocaleManager::GetInstance().GetString(kButtonTextKey);

    const ref_ptr<CKXMessageBox> box(new CKXMessageBox());
    box->CreateFromStyle(style, this, text, MESSAGE_BOX_ID);
    box->Popup(state);
    if (state != 0) {
        PushMenuState(state);
    }
    return box;
}

bool CKXDesktop::OnDialogClosedEvent(const ref_ptr<CBaseControl>& dialog)
{
    if (m_applying) {
        return true;
    }
    OnDialogClosed(dialog.get());
    const int32_t tag = dialog != nullptr ? dialog->GetMenuStateTag() : 0;
    if (tag > 0) {
        RemoveMenuState(tag, true);
    }
    return true;
}
