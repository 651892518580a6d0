#pragma once

// Fixtures for the tests of the controls and of every widget built on them: a scripted input
// snapshot that stands in for the application, a control that logs every message and handler call
// it receives, an in-memory place object, and draw checks on the recording back end.

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/controls/BaseControl.h"
#include "engine/controls/ControlPlaceObject.h"
#include "engine/controls/ControlsBuilder.h"
#include "engine/place/PlaceFile.h"
#include "engine/sdk/place/PlaceDoc.h"
#include "engine/sdk/place/PlaceObjects.h"
#include "engine/controls/ControlsManager.h"
#include "engine/controls/Desktop.h"
#include "engine/controls/DrawContext.h"
#include "engine/foundation/String.h"
#include "engine/foundation/Locale.h"
#include "engine/graphics/Font.h"
#include "engine/graphics/RecordingGraphics.h"
#include "engine/sprite/Sprite.h"

namespace ControlsTest {

using Ostrel::ref_ptr;
using Ostrel::Controls::CBaseControl;
using Ostrel::Controls::CControlMessage;
using Ostrel::Controls::CControlsManager;
using Ostrel::Controls::CRect;

// The application as the manager sees it: a key and button snapshot that the test scripts frame by
// frame, a screen size and, for drawing, a graphics.
class CScriptedInput final : public Ostrel::Controls::IControlsApplication {
public:
    CScriptedInput(int32_t width = 800, int32_t height = 600) : m_width(width), m_height(height) {}

    Ostrel::Graphics::CGraphics* GetControlsGraphics() override { return m_graphics; }
    int32_t GetScreenWidth() const override { return m_width; }
    int32_t GetScreenHeight() const override { return m_height; }
    const Ostrel::Controls::SControlsInputState& GetControlsInput() const override { return m_state; }
    Ostrel::Controls::CControlsBuilder* GetControlsBuilder() override { return m_builder; }
    // A clipboard of the test's own.
    Ostrel::CStringW GetClipboardText() const override { return clipboard; }
    void SetClipboardText(const Ostrel::CStringW& text) override { clipboard = text; }
    Ostrel::CStringW clipboard;

    void SetGraphics(Ostrel::Graphics::CGraphics* graphics) noexcept { m_graphics = graphics; }
    void SetBuilder(Ostrel::Controls::CControlsBuilder* builder) noexcept { m_builder = builder; }

    // A new frame: what was held becomes the previous state, as the application's own poll does.
    void NextFrame()
    {
        std::memcpy(m_state.previousKeys, m_state.keys, sizeof(m_state.keys));
        std::memcpy(m_state.previousButtons, m_state.buttons, sizeof(m_state.buttons));
        m_state.buttonEvents.clear();
        m_state.keyTransitions.clear();
    }
    // A change is also a press or a release of this frame, in order.
    void SetKey(int32_t code, bool down)
    {
        if ((m_state.keys[code] != 0) != down) {
            m_state.keyTransitions.push_back({code, down});
        }
        m_state.keys[code] = down ? 1 : 0;
    }
    // A key pressed and let go within this frame: in neither state, only among the transitions.
    void TapKey(int32_t code)
    {
        SetKey(code, true);
        SetKey(code, false);
    }
    // 0 left, 1 right, 2 middle; a change is also a press or a release of this frame, in order.
    void SetButton(int button, bool down)
    {
        if ((m_state.buttons[button] != 0) != down) {
            m_state.buttonEvents.push_back({button, down});
        }
        m_state.buttons[button] = down ? 1 : 0;
    }
    void MoveTo(int32_t x, int32_t y)
    {
        m_state.x = x;
        m_state.y = y;
    }
    Ostrel::Controls::SControlsInputState& State() noexcept { return m_state; }

private:
    int32_t m_width;
    int32_t m_height;
    Ostrel::Graphics::CGraphics* m_graphics = nullptr;
    Ostrel::Controls::CControlsBuilder* m_builder = nullptr;
    Ostrel::Controls::SControlsInputState m_state;
};

// Writes "<name> <message number>" for every message its ProcessMessage receives and
// "<name>.<handler>(...)" for every handler called; answers a handler with true when its message
// number is in `handles`, else as the base does.
class CLoggingControl : public CBaseControl {
public:
    CLoggingControl(std::vector<std::string>& log, std::string name) : m_log(log), m_name(std::move(name)) {}

    std::set<int32_t> handles;
    // Runs inside ProcessMessage before the message is handled (a handler that destroys, say).
    std::function<void(CLoggingControl&, CControlMessage&)> onMessage;
    // Runs inside Draw (solid quads, say).
    std::function<void(CLoggingControl&, Ostrel::Controls::CDrawContext&)> onDraw;

    bool ProcessMessage(CControlMessage& message) override
    {
        Log(std::to_string(message.type) +
            (message.savedType != 0 ? "/" + std::to_string(message.savedType) : std::string()));
        if (onMessage) {
            onMessage(*this, message);
        }
        return CBaseControl::ProcessMessage(message);
    }

    bool OnCreate() override { return Answer(12, "OnCreate()", CBaseControl::OnCreate()); }
    bool OnDestroy() override { return Answer(13, "OnDestroy()", CBaseControl::OnDestroy()); }
    bool OnChildAdded(CBaseControl* child) override
    {
        return Answer(14, "OnChildAdded(" + NameOf(child) + ")", CBaseControl::OnChildAdded(child));
    }
    bool OnCommand(int32_t id, CBaseControl* sender) override
    {
        return Answer(7, "OnCommand(" + std::to_string(id) + "," + NameOf(sender) + ")", false);
    }
    bool OnNotify(int32_t code, CBaseControl* sender, Ostrel::CReferenced* /*params*/) override
    {
        return Answer(8, "OnNotify(" + std::to_string(code) + "," + NameOf(sender) + ")", false);
    }
    bool OnTimer(Ostrel::Controls::CTimer* /*timer*/) override { return Answer(9, "OnTimer()", false); }
    bool OnShowToolTip(const Ostrel::CString& /*text*/, CBaseControl* control) override
    {
        return Answer(10, "OnShowToolTip(" + NameOf(control) + ")", false);
    }
    bool OnHideToolTip(CBaseControl* control) override
    {
        return Answer(11, "OnHideToolTip(" + NameOf(control) + ")", false);
    }
    bool OnShow() override { return Answer(15, "OnShow()", CBaseControl::OnShow()); }
    bool OnHide() override { return Answer(16, "OnHide()", CBaseControl::OnHide()); }
    bool OnMouseEnter() override { return Answer(20, "OnMouseEnter()", false); }
    bool OnMouseLeave() override { return Answer(21, "OnMouseLeave()", false); }
    bool OnCaptureReleased() override { return Answer(38, "OnCaptureReleased()", false); }
    bool OnCaptureSet(CBaseControl* control) override
    {
        return Answer(39, "OnCaptureSet(" + NameOf(control) + ")", false);
    }
    bool OnCaptureCancelled() override { return Answer(40, "OnCaptureCancelled()", false); }
    bool OnSetCursor() override { return Answer(44, "OnSetCursor()", CBaseControl::OnSetCursor()); }
    bool OnKeyDown(int32_t key, int32_t flags) override { return Answer(35, "OnKeyDown" + Pair(key, flags), false); }
    bool OnKeyUp(int32_t key, int32_t flags) override { return Answer(36, "OnKeyUp" + Pair(key, flags), false); }
    bool OnChar(char16_t character, int32_t flags) override
    {
        return Answer(37, "OnChar" + Pair(character, flags), false);
    }
    bool OnCopy() override { return Answer(37, "OnCopy()", false); }
    bool OnPaste() override { return Answer(37, "OnPaste()", false); }
    bool OnCut() override { return Answer(37, "OnCut()", false); }
    bool OnSelectAll() override { return Answer(37, "OnSelectAll()", false); }
    bool OnLButtonDown(int32_t x, int32_t y, int32_t f, int32_t h) override
    {
        return Mouse(22, "OnLButtonDown", x, y, f, h, [&] { return CBaseControl::OnLButtonDown(x, y, f, h); });
    }
    bool OnLButtonUp(int32_t x, int32_t y, int32_t f, int32_t h) override
    {
        return Mouse(23, "OnLButtonUp", x, y, f, h, [&] { return CBaseControl::OnLButtonUp(x, y, f, h); });
    }
    bool OnRButtonDown(int32_t x, int32_t y, int32_t f, int32_t h) override
    {
        return Mouse(24, "OnRButtonDown", x, y, f, h, [&] { return CBaseControl::OnRButtonDown(x, y, f, h); });
    }
    bool OnRButtonUp(int32_t x, int32_t y, int32_t f, int32_t h) override
    {
        return Mouse(25, "OnRButtonUp", x, y, f, h, [&] { return CBaseControl::OnRButtonUp(x, y, f, h); });
    }
    bool OnMButtonDown(int32_t x, int32_t y, int32_t f, int32_t h) override
    {
        return Mouse(26, "OnMButtonDown", x, y, f, h, [&] { return CBaseControl::OnMButtonDown(x, y, f, h); });
    }
    bool OnMButtonUp(int32_t x, int32_t y, int32_t f, int32_t h) override
    {
        return Mouse(27, "OnMButtonUp", x, y, f, h, [&] { return CBaseControl::OnMButtonUp(x, y, f, h); });
    }
    bool OnNcLButtonDown(int32_t x, int32_t y, int32_t f, int32_t h) override
    {
        return Mouse(28, "OnNcLButtonDown", x, y, f, h, [&] { return CBaseControl::OnNcLButtonDown(x, y, f, h); });
    }
    bool OnNcLButtonUp(int32_t x, int32_t y, int32_t f, int32_t h) override
    {
        return Mouse(29, "OnNcLButtonUp", x, y, f, h, [&] { return CBaseControl::OnNcLButtonUp(x, y, f, h); });
    }
    bool OnNcRButtonDown(int32_t x, int32_t y, int32_t f, int32_t h) override
    {
        return Mouse(30, "OnNcRButtonDown", x, y, f, h, [&] { return CBaseControl::OnNcRButtonDown(x, y, f, h); });
    }
    bool OnNcRButtonUp(int32_t x, int32_t y, int32_t f, int32_t h) override
    {
        return Mouse(31, "OnNcRButtonUp", x, y, f, h, [&] { return CBaseControl::OnNcRButtonUp(x, y, f, h); });
    }
    bool OnNcMButtonDown(int32_t x, int32_t y, int32_t f, int32_t h) override
    {
        return Mouse(32, "OnNcMButtonDown", x, y, f, h, [&] { return CBaseControl::OnNcMButtonDown(x, y, f, h); });
    }
    bool OnNcMButtonUp(int32_t x, int32_t y, int32_t f, int32_t h) override
    {
        return Mouse(33, "OnNcMButtonUp", x, y, f, h, [&] { return CBaseControl::OnNcMButtonUp(x, y, f, h); });
    }
    bool OnMouseMove(int32_t x, int32_t y, int32_t f, int32_t h) override
    {
        return Mouse(18, "OnMouseMove", x, y, f, h, [&] { return CBaseControl::OnMouseMove(x, y, f, h); });
    }
    bool OnNcMouseMove(int32_t x, int32_t y, int32_t f, int32_t h) override
    {
        return Mouse(19, "OnNcMouseMove", x, y, f, h, [&] { return CBaseControl::OnNcMouseMove(x, y, f, h); });
    }

    void Draw(Ostrel::Controls::CDrawContext& context) override
    {
        if (onDraw) {
            onDraw(*this, context);
        }
        CBaseControl::Draw(context);
    }

    const std::string& Name() const noexcept { return m_name; }

private:
    static std::string NameOf(const CBaseControl* control)
    {
        const auto* logging = dynamic_cast<const CLoggingControl*>(control);
        return logging != nullptr ? logging->m_name : (control != nullptr ? "?" : "null");
    }
    static std::string Pair(int32_t first, int32_t second)
    {
        return "(" + std::to_string(first) + "," + std::to_string(second) + ")";
    }
    void Log(const std::string& line) { m_log.push_back(m_name + " " + line); }
    bool Answer(int32_t type, const std::string& call, bool base)
    {
        m_log.push_back(m_name + "." + call);
        return handles.count(type) != 0 || base;
    }
    // Logs the call, then runs the base handler (which fires the control's event).
    bool Mouse(int32_t type, const char* handler, int32_t x, int32_t y, int32_t flags, int32_t hit,
               const std::function<bool()>& base)
    {
        const std::string call = std::string(handler) + "(" + std::to_string(x) + "," + std::to_string(y) + "," +
                                 std::to_string(flags) + "," + std::to_string(hit) + ")";
        m_log.push_back(m_name + "." + call);
        const bool handled = base();
        return handles.count(type) != 0 || handled;
    }

    std::vector<std::string>& m_log;
    std::string m_name;
};

// One object of a test layout, with custom properties added by kind.
class CTestObject {
public:
    CTestObject(Ostrel::Graphics::PlaceFile::CPlaceObject* view, PlaceSDK::CPlaceDoc* document)
        : m_view(view), m_document(document)
    {
    }

    operator Ostrel::Graphics::PlaceFile::CPlaceObject*() const noexcept { return m_view; }
    Ostrel::Graphics::PlaceFile::CPlaceObject* operator->() const noexcept { return m_view; }
    Ostrel::Graphics::PlaceFile::CPlaceObject* View() const noexcept { return m_view; }

    CTestObject& Bool(const char* name, bool value) { return Add(name, PlaceSDK::PropertyBool, [&](auto& v) { v.boolValue = value; }); }
    CTestObject& Int(const char* name, int32_t value) { return Add(name, PlaceSDK::PropertyInt, [&](auto& v) { v.intValue = value; }); }
    CTestObject& Float(const char* name, float value) { return Add(name, PlaceSDK::PropertyFloat, [&](auto& v) { v.floatValue = value; }); }
    CTestObject& String(const char* name, const char* value)
    {
        return Add(name, PlaceSDK::PropertyString, [&](auto& v) { v.stringValue = value; });
    }
    CTestObject& Colour(const char* name, uint32_t value) { return Add(name, PlaceSDK::PropertyColor, [&](auto& v) { v.color = value; }); }

private:
    // Every value gets a definition of its own, so that one name can be stored with several kinds
    // across the objects of a layout.
    template <typename Fill>
    CTestObject& Add(const char* name, PlaceSDK::ECustomPropertyType kind, Fill fill)
    {
        PlaceSDK::CCustomPropertyValue value;
        value.definition = m_document->GetDefinitions().Add(name, kind, 0);
        fill(value);
        m_view->GetObject()->GetPropertyValues().Add(value);
        return *this;
    }

    Ostrel::Graphics::PlaceFile::CPlaceObject* m_view;
    PlaceSDK::CPlaceDoc* m_document;
};

// A layout made in memory: an engine place file whose layers, sprite objects and groups the test
// adds through the file's own factory, so every object has its engine view.
class CTestLayout {
public:
    CTestLayout()
    {
        m_graphics.SetRecording(false);
        m_file = new Ostrel::Graphics::PlaceFile::CPlaceFile(m_graphics, "test.place", nullptr);
    }

    Ostrel::Graphics::PlaceFile::CPlaceLayer& AddLayer(const char* name)
    {
        PlaceSDK::CPlaceDoc& document = m_file->GetDocument();
        PlaceSDK::CPlaceLayer* layer = document.GetFactory()->CreateLayer(&document);
        layer->m_name = name;
        document.GetFactory()->AddLayer(&document, layer);
        return *Ostrel::Graphics::PlaceFile::CPlaceLayer::ViewOf(layer);
    }
    // A sprite object (pivot at its top-left) at the end of the layer.
    CTestObject Add(Ostrel::Graphics::PlaceFile::CPlaceLayer& layer, const char* name, Ostrel::Controls::CRect rect)
    {
        PlaceSDK::CPlaceObject* object = Make(name, rect, false);
        m_file->GetDocument().GetFactory()->AddObjectToLayer(layer.m_layer, object);
        return {Ostrel::Graphics::PlaceFile::CPlaceObject::ViewOf(object), &m_file->GetDocument()};
    }
    // A group object at the end of the layer.
    CTestObject AddGroup(Ostrel::Graphics::PlaceFile::CPlaceLayer& layer, const char* name, Ostrel::Controls::CRect rect)
    {
        PlaceSDK::CPlaceObject* object = Make(name, rect, true);
        m_file->GetDocument().GetFactory()->AddObjectToLayer(layer.m_layer, object);
        return {Ostrel::Graphics::PlaceFile::CPlaceObject::ViewOf(object), &m_file->GetDocument()};
    }
    // A sprite object at the end of the group's members.
    CTestObject AddMember(Ostrel::Graphics::PlaceFile::CPlaceObject* group, const char* name, Ostrel::Controls::CRect rect)
    {
        PlaceSDK::CPlaceObject* object = Make(name, rect, false);
        m_file->GetDocument().GetFactory()->AddObjectToGroup(
            static_cast<PlaceSDK::CPlaceGroupObject*>(group->GetObject()), object);
        return {Ostrel::Graphics::PlaceFile::CPlaceObject::ViewOf(object), &m_file->GetDocument()};
    }
    // An object in a layer of its own, for tests of one object.
    CTestObject Object(const char* name = "object", Ostrel::Controls::CRect rect = {})
    {
        if (m_scratch == nullptr) {
            m_scratch = &AddLayer("scratch");
        }
        return Add(*m_scratch, name, rect);
    }

    Ostrel::Graphics::PlaceFile::CPlaceFile& File() const noexcept { return *m_file; }

private:
    PlaceSDK::CPlaceObject* Make(const char* name, Ostrel::Controls::CRect rect, bool group)
    {
        PlaceSDK::CPlaceDoc& document = m_file->GetDocument();
        PlaceSDK::CPlaceObject* object =
            group ? document.GetFactory()->CreateGroupObject(&document) : document.GetFactory()->CreateSpriteObject(&document);
        object->m_name = name;
        PlaceSDK::CPlaceRect& placement = object->GetRect();
        placement.m_x = static_cast<float>(rect.left);
        placement.m_y = static_cast<float>(rect.top);
        placement.m_Width = static_cast<float>(rect.Width());
        placement.m_Height = static_cast<float>(rect.Height());
        placement.m_pivotX = 0.0f;
        placement.m_pivotY = 0.0f;
        return object;
    }

    Ostrel::Graphics::CRecordingGraphics m_graphics;
    ref_ptr<Ostrel::Graphics::PlaceFile::CPlaceFile> m_file;
    Ostrel::Graphics::PlaceFile::CPlaceLayer* m_scratch = nullptr;
};

// A manager on a scripted input whose root desktop covers the screen, and a log shared by the
// logging controls made with Make.
class CControlsFixture {
public:
    explicit CControlsFixture(int32_t width = 800, int32_t height = 600) : input(width, height), manager(&input)
    {
        manager.OnCreate(&input);
    }

    // A logging control, created visible (plus the style given) under the parent (the root when null).
    ref_ptr<CLoggingControl> Make(const std::string& name, CRect rect, uint32_t style = 0,
                                  CBaseControl* parent = nullptr, int32_t id = 0)
    {
        ref_ptr<CLoggingControl> control(new CLoggingControl(log, name));
        control->Create(&manager, parent != nullptr ? parent : Root(), rect.left, rect.top, rect.Width(),
                        rect.Height(), Ostrel::CString(), Ostrel::Controls::StyleVisible | style, id);
        return control;
    }
    Ostrel::Controls::CDesktop* Root() const { return manager.GetRootDesktop(); }

    // One frame: the next snapshot, the poll, and an update step of 0.1 s.
    void Frame()
    {
        manager.PollInput();
        time += 0.1f;
        manager.Update(time, 0.1f);
        input.NextFrame();
    }

    std::vector<std::string> log;
    CScriptedInput input;
    CControlsManager manager;
    float time = 0.0f;
};

// A quad as drawn: top-left and bottom-right corners and the colour of its first vertex.
struct SDrawnQuad {
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
    uint32_t colour = 0;

    bool operator==(const SDrawnQuad&) const = default;
};

// A recording graphics with its device created, windowed at the given size, with the quad ring and
// the sprite queue, keeping engine colour order.
class CRecordingScreen {
public:
    CRecordingScreen(int32_t width, int32_t height)
    {
        graphics.SetDesktopMode({1920, 1080, 60, 32, 0, {}});
        graphics.SetSystemModes({{1920, 1080, 60, 32, 0, {}}});
        Ostrel::CDisplayMode mode;
        mode.gameWidth = mode.displayWidth = width;
        mode.gameHeight = mode.displayHeight = height;
        mode.colourBits = 32;
        mode.fullscreen = false;
        graphics.Create("controls", mode);
        graphics.SetColorOrderNative(true);
        graphics.CreateQuadVertexBuffer();
        graphics.CreateSpriteQueue();
        graphics.GetLineBatch().Init();
        graphics.ClearRecord();
    }

    // Every quad drawn since the record was cleared, in drawing order.
    std::vector<SDrawnQuad> Quads() const
    {
        std::vector<SDrawnQuad> quads;
        for (const auto& draw : graphics.GetDraws()) {
            const size_t count = draw.vertexBytes.size() / sizeof(Ostrel::Graphics::SSpriteVertex);
            std::vector<Ostrel::Graphics::SSpriteVertex> vertices(count);
            std::memcpy(vertices.data(), draw.vertexBytes.data(), count * sizeof(Ostrel::Graphics::SSpriteVertex));
            for (size_t first = 0; first + 3 < count; first += 4) {
                quads.push_back({vertices[first].x, vertices[first].y, vertices[first + 2].x,
                                 vertices[first + 2].y, vertices[first].color});
            }
        }
        return quads;
    }
    // The alpha-blend switches and draws of the call log, in order ("blend on", "blend off", "draw").
    std::vector<std::string> BlendAndDraws() const
    {
        std::vector<std::string> calls;
        for (const std::string& call : graphics.GetCalls()) {
            if (call == "gSwitch(3, 1)") {
                calls.push_back("blend on");
            } else if (call == "gSwitch(3, 0)") {
                calls.push_back("blend off");
            } else if (call.rfind("DrawPrimitives", 0) == 0) {
                calls.push_back("draw");
            }
        }
        return calls;
    }

    Ostrel::Graphics::CRecordingGraphics graphics;
};

// A font of the given characters whose glyphs are unit squares (a sprite without texture), each
// `advance` pixels on, with lines `height` pixels high; a drawn glyph's quad shows where it went.
class CSquareGlyphFile final : public Ostrel::Graphics::IFontSpriteFile, public Ostrel::Graphics::IGlyphSprite {
public:
    CSquareGlyphFile(Ostrel::Graphics::CGraphics& graphics, int count, int height)
        : m_drawSprite(graphics), m_count(count), m_height(height)
    {
    }

    Ostrel::Graphics::IGlyphSprite* FindGlyphSprite(const char* /*name*/) override { return this; }
    Ostrel::Graphics::ISprite* GetDrawSprite() override { return &m_drawSprite; }
    int GetFrameListCount() const override { return m_count; }
    int GetImageWidth(int index) const override { return index < m_count ? 1 : 0; }
    int GetImageHeight(int index) const override { return index < m_count ? m_height : 0; }

private:
    Ostrel::Graphics::CSprite m_drawSprite;
    int m_count;
    int m_height;
};

inline ref_ptr<Ostrel::Graphics::CFont> MakeSquareFont(Ostrel::Graphics::CGraphics& graphics,
                                                       const std::u16string& characters, int advance = 7,
                                                       int height = 12)
{
    Ostrel::CLocaleFontDesc record;
    record.height = height;
    record.sprite = "squares";
    for (const char16_t character : characters) {
        Ostrel::CLocaleGlyph glyph;
        glyph.symbol = character;
        glyph.horizontalAdvance = advance;
        record.glyphs.push_back(glyph);
    }
    ref_ptr<CSquareGlyphFile> file(
        new CSquareGlyphFile(graphics, static_cast<int>(characters.size()), height));
    return ref_ptr<Ostrel::Graphics::CFont>(new Ostrel::Graphics::CFont(graphics, *file, "squares", record));
}

} // namespace ControlsTest
