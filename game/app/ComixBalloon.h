#pragma once

#include <cstdint>

#include "engine/controls/ControlTypes.h"
#include "engine/foundation/RefCounted.h"
#include "engine/foundation/String.h"
#include "game/menu/MenuState.h"
#include "game/menu/MenuWidgets.h"

namespace KXData {
class CKXData;
}

namespace Ostrel::Graphics::PlaceFile {
class CPlaceFile;
}

// The speech balloons of the comic screens: a window that the comic layout places and that fades
// in and out, and inside it a body that stretches the balloon picture over the window and prints
// the balloon's text.
namespace KXMenu {

class CComixScaledBalloon : public CMenuScaledDialog {
public:
    // The id of the text label inside the body.
    static constexpr int32_t TEXT_ID = 1;

    // Keeps the text label's distance to each edge of the body as laid out.
    void PostBuild() override;
    // Clicks on the body end here.
    bool OnLButtonUp(int32_t x, int32_t y, int32_t flags, int32_t hit) override;
    // The text goes to the label, which starts printing it.
    void SetText(const Ostrel::CString& text) override;

    // Places the label at its margins inside the body's current size.
    void LayoutText();
    // Throws CException when the body has no child 1 or it is not a printing label.
    CMenuPrintedStatic* GetTextControl() const;
    // Left, top, right and bottom distances of the label to the body's edges.
    const Ostrel::Controls::CRect& GetTextMargins() const noexcept { return m_textMargins; }

private:
    Ostrel::Controls::CRect m_textMargins;
};

class CComixBallonWnd : public CMenuDialog {
public:
    static constexpr float ANIMATION_TIME = 0.25f;
    static constexpr int32_t BODY_ID = 100;
    static constexpr const char* BODY_LAYER = "ComixBalloon";
    static constexpr const char* BODY_PLACE_FILE = "place/CommonMenuDlg.place";

    // Takes the menu state as id, builds the body from the common dialogs' layout with the set,
    // hands it the window's picture and fills it with the state's text. Throws CException when the
    // layout is missing or its body or text label is of another class.
    void Setup(KXData::CKXData* data, EMenuState menuState);
    // The same with the body's layout given.
    void Setup(KXData::CKXData* data, EMenuState menuState, Ostrel::Graphics::PlaceFile::CPlaceFile& bodyLayout);

    // True while the body's text still prints.
    bool IsPrinting() const;
    // Ends the printing: the whole text shows at the label's next drawing.
    void FinishPrinting();

    void StartShowAnimation() override;
    void StartHideAnimation() override;
    // Draws the children at the opacity of the running curve.
    void Draw(Ostrel::Controls::CDrawContext& context) override;

    // The hide curve's value while one runs, else the show curve's, else 1; within 0..1.
    float GetOpacity() const;
    // Null before Setup or once the body is gone.
    CComixScaledBalloon* GetBody() const noexcept { return m_body.get(); }

private:
    Ostrel::weak_ref_ptr<CComixScaledBalloon> m_body;
};

} // namespace KXMenu

// The two balloon classes' registrations, run from the game's start-up list.
namespace Ostrel::Reflection {
class CTypeInfo;
template <typename T>
CTypeInfo** RegisterClass();
template <>
CTypeInfo** RegisterClass<KXMenu::CComixBallonWnd>();
template <>
CTypeInfo** RegisterClass<KXMenu::CComixScaledBalloon>();
} // namespace Ostrel::Reflection
