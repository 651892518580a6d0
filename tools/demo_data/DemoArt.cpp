#include "tools/demo_data/DemoArt.h"

#include <algorithm>
#include <cmath>

#include "tools/demo_data/DemoVillagerMeeting.h"
#include "tools/demo_data/SpriteSheet.h"

namespace DemoData {

namespace {

struct SFontStyle {
    const char* id;
    EFace face;
    int pixelSize;
    SColor fill;
    // Alpha 0: none.
    SColor shadow;
    bool outline;
};

// Colours are baked into the glyphs: the engine draws font sprites as they are.
const SFontStyle kFontStyles[] = {
    {"small_font", EFace::Sans, 12, {58, 38, 20, 255}, {0, 0, 0, 0}, false},
    {"simple_decor", EFace::SerifBold, 15, {92, 52, 18, 255}, {255, 236, 190, 200}, false},
    {"middle_font", EFace::SansBold, 16, {48, 32, 16, 255}, {0, 0, 0, 0}, false},
    {"middle_white", EFace::SansBold, 16, {255, 255, 255, 255}, {40, 24, 8, 220}, false},
    {"title_font", EFace::SerifBold, 26, {255, 214, 90, 255}, {70, 36, 6, 255}, true},
    {"numeric_font", EFace::MonoBold, 18, {255, 250, 230, 255}, {30, 30, 30, 230}, false},
    {"numeric_font_small", EFace::MonoBold, 13, {255, 250, 230, 255}, {30, 30, 30, 230}, false},
};

void StampGlyph(CCanvas& canvas, const SGlyphImage& glyph, int originX, int baselineY, SColor color)
{
    for (int row = 0; row < glyph.height; ++row) {
        for (int column = 0; column < glyph.width; ++column) {
            const uint8_t coverage =
                glyph.coverage[static_cast<size_t>(row) * static_cast<size_t>(glyph.width) + static_cast<size_t>(column)];
            canvas.Blend(originX + glyph.left + column, baselineY - glyph.top + row, color, coverage / 255.0f);
        }
    }
}

SColor Shade(SColor color, int amount)
{
    const auto shift = [amount](uint8_t value) { return static_cast<uint8_t>(std::clamp(value + amount, 0, 255)); };
    return {shift(color.r), shift(color.g), shift(color.b), color.a};
}

// A picture whose colours are from a hash of its name, so that each placeholder looks different.
SColor NameColor(const std::string& name, int brightness)
{
    uint32_t hash = 2166136261u;
    for (const char character : name) {
        hash = (hash ^ static_cast<uint8_t>(character)) * 16777619u;
    }
    const auto channel = [&](int shift) {
        return static_cast<uint8_t>(brightness + static_cast<int>((hash >> shift) & 0x3F));
    };
    return {channel(0), channel(8), channel(16), 255};
}

CCanvas MakeCursor(const SCursor& cursor)
{
    const std::string name = cursor.name;
    const SColor ink{24, 16, 8, 255};
    const SColor white{255, 255, 255, 255};
    const SColor gold{255, 210, 80, 255};
    if (name == "MoveCursor") {
        CCanvas canvas(56, 50);
        const float cx = static_cast<float>(cursor.hotSpotX);
        const float cy = static_cast<float>(cursor.hotSpotY);
        canvas.DrawLine(cx - 22, cy, cx + 22, cy, 5, ink);
        canvas.DrawLine(cx, cy - 20, cx, cy + 20, 5, ink);
        canvas.DrawLine(cx - 22, cy, cx + 22, cy, 2.5f, white);
        canvas.DrawLine(cx, cy - 20, cx, cy + 20, 2.5f, white);
        for (const SPoint direction : {SPoint{1, 0}, SPoint{-1, 0}, SPoint{0, 1}, SPoint{0, -1}}) {
            const float tipX = cx + direction.x * 26;
            const float tipY = cy + direction.y * 24;
            const float baseX = cx + direction.x * 16;
            const float baseY = cy + direction.y * 14;
            canvas.FillPolygon({{tipX, tipY},
                                {baseX - direction.y * 8, baseY - direction.x * 8},
                                {baseX + direction.y * 8, baseY + direction.x * 8}},
                               ink);
        }
        canvas.SoftDisc(cx, cy, 5, gold);
        return canvas;
    }
    CCanvas canvas(32, 32);
    const float x = static_cast<float>(cursor.hotSpotX);
    const float y = static_cast<float>(cursor.hotSpotY);
    if (name.rfind("Arrow", 0) == 0) {
        const std::vector<SPoint> outer = {{x - 1, y - 1}, {x - 1, y + 23}, {x + 6, y + 17}, {x + 11, y + 28},
                                           {x + 16, y + 26}, {x + 11, y + 15}, {x + 19, y + 15}};
        const std::vector<SPoint> inner = {{x + 1, y + 3}, {x + 1, y + 19}, {x + 6.5f, y + 14}, {x + 12, y + 25},
                                           {x + 13.5f, y + 24.5f}, {x + 8, y + 13}, {x + 14.5f, y + 13}};
        canvas.FillPolygon(outer, ink);
        canvas.FillPolygon(inner, name == "ArrowCursorHL" ? gold : white);
        if (name == "ArrowCursorMove") {
            canvas.FillRoundRect(18, 18, 32, 32, 3, ink);
            canvas.DrawLine(20, 25, 30, 25, 2, white);
            canvas.DrawLine(25, 20, 25, 30, 2, white);
        }
        return canvas;
    }
    // The hands: a palm with fingers, the hot spot at the tip of the pointing finger or the grip.
    const bool holding = name == "HandHold";
    const SColor skin{250, 214, 170, 255};
    canvas.FillRoundRect(6, 13, 27, 31, 6, ink);
    canvas.FillRoundRect(8, 15, 25, 29, 5, skin);
    if (holding) {
        for (int finger = 0; finger < 4; ++finger) {
            canvas.FillEllipse(9.5f + finger * 4.5f, 14, 3, 3.5f, ink);
            canvas.FillEllipse(9.5f + finger * 4.5f, 14, 2, 2.5f, skin);
        }
        canvas.FillEllipse(x + 1, y, 3, 3, ink);
        canvas.FillEllipse(x + 1, y, 2, 2, skin);
    } else {
        canvas.FillRoundRect(static_cast<int>(x) - 3, static_cast<int>(y) - 1, static_cast<int>(x) + 4, 20, 3, ink);
        canvas.FillRoundRect(static_cast<int>(x) - 1, static_cast<int>(y) + 1, static_cast<int>(x) + 2, 20, 2, skin);
    }
    return canvas;
}

// A full-screen opaque picture: a sky, hills, a sun and the name in large and small text; the title
// sits in the box that SceneTitleBox gives for the same size and centre.
CCanvas MakeScenePicture(CTextRasterizer& text, const std::string& name, const std::string& title, int width, int height,
                         uint32_t seed, SSpot titleCentre)
{
    const SColor base = NameColor(name, 120);
    CCanvas canvas(width, height, {0, 0, 0, 255});
    canvas.VerticalGradient(0, 0, width, height * 2 / 3, Shade(base, 60), Shade(base, -10));
    canvas.SoftDisc(width * 0.78f, height * 0.22f, height * 0.18f, {255, 240, 170, 255});
    for (int hill = 0; hill < 3; ++hill) {
        const SColor green{static_cast<uint8_t>(60 + hill * 25), static_cast<uint8_t>(120 + hill * 20), 50, 255};
        canvas.FillEllipse(width * (0.2f + 0.35f * hill), height * (0.8f + 0.05f * hill), width * 0.45f,
                           height * 0.3f, green);
    }
    canvas.HashedNoise(0, 0, width, height, 6, seed);
    const SBox box = SceneTitleBox(titleCentre);
    canvas.FillRoundRect(box.left, box.top, box.right, box.bottom, 24, {255, 255, 255, 170});
    text.DrawCentredText(canvas, EFace::SerifBold, 48, box.left + 10, box.top + 5, box.right - 10, box.bottom - 5,
                         title, {60, 36, 12, 255});
    LabelPlaceholder(canvas, text, name);
    return canvas;
}

SSpot CentreOf(int width, int height)
{
    return {width / 2, height / 2};
}

// A dialog's background: a dark frame, a parchment face and a title band along the top.
CCanvas MakeDialogFrame(int width, int height)
{
    CCanvas frame(width, height, {0, 0, 0, 0});
    frame.FillRoundRect(0, 0, width, height, 18, {70, 42, 16, 240});
    frame.FillRoundRect(5, 5, width - 5, height - 5, 14, {246, 234, 204, 245});
    frame.FillRoundRect(10, 10, width - 10, kDialogTitleHeight, 10, {122, 78, 32, 255});
    return frame;
}

// Cuts a picture into its nine pieces, row by row, at the given column and row edges.
std::vector<CCanvas> CutNinePieces(const CCanvas& whole, const int (&columns)[2], const int (&rows)[2])
{
    const int xs[4] = {0, columns[0], columns[1], whole.GetWidth()};
    const int ys[4] = {0, rows[0], rows[1], whole.GetHeight()};
    std::vector<CCanvas> pieces;
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            CCanvas piece(xs[column + 1] - xs[column], ys[row + 1] - ys[row]);
            piece.CopyFrom(whole, xs[column], ys[row], piece.GetWidth(), piece.GetHeight(), 0, 0);
            pieces.push_back(std::move(piece));
        }
    }
    return pieces;
}

// A bar's fill from a left cap, a middle that stretches and a right cap, at the bar's height.
std::vector<CCanvas> MakeBarTiles()
{
    constexpr int kCap = 12;
    CCanvas whole(3 * kCap, kBarHeight);
    whole.FillRoundRect(0, 0, 3 * kCap, kBarHeight, 10, {150, 96, 20, 255});
    whole.FillRoundRect(2, 2, 3 * kCap - 2, kBarHeight - 2, 8, {240, 180, 60, 255});
    whole.VerticalGradient(2, 2, 3 * kCap - 2, kBarHeight / 2, {255, 255, 255, 100}, {255, 255, 255, 0});
    std::vector<CCanvas> tiles;
    for (int column = 0; column < 3; ++column) {
        CCanvas tile(kCap, kBarHeight);
        tile.CopyFrom(whole, kCap * column, 0, kCap, kBarHeight, 0, 0);
        tiles.push_back(std::move(tile));
    }
    return tiles;
}

// The pictures of the game's widgets, drawn to be stretched over their controls: the buttons' four
// states, the check box's four, the volume slider, the bars' tiles and the tool tip's frame.
void AddWidgetSprites(CSpriteSheet& sheet)
{
    const SColor rim{70, 44, 18, 255};
    {
        // Normal, highlighted, pressed, disabled: a raised face, lighter, sunk, grey.
        const SColor faces[] = {{214, 168, 92, 255}, {238, 196, 116, 255}, {176, 128, 60, 255}, {170, 164, 154, 255}};
        std::vector<CCanvas> frames;
        for (int state = 0; state < kButtonStates; ++state) {
            CCanvas face(kButtonWidth, kButtonHeight);
            face.FillRoundRect(0, 0, kButtonWidth, kButtonHeight, 9, state == 3 ? SColor{110, 104, 96, 255} : rim);
            face.FillRoundRect(3, 3, kButtonWidth - 3, kButtonHeight - 3, 7, faces[state]);
            if (state == 2) {
                face.VerticalGradient(3, 3, kButtonWidth - 3, 14, {0, 0, 0, 60}, {0, 0, 0, 0});
            } else {
                face.VerticalGradient(3, 3, kButtonWidth - 3, kButtonHeight / 2, {255, 255, 255, 110},
                                      {255, 255, 255, 0});
            }
            frames.push_back(std::move(face));
        }
        sheet.AddSprite("menu_button", std::move(frames));
    }
    {
        // Unchecked, unchecked under the mouse, checked, checked under the mouse.
        std::vector<CCanvas> frames;
        for (int state = 0; state < 4; ++state) {
            CCanvas box(kCheckBoxSize, kCheckBoxSize);
            box.FillRoundRect(0, 0, kCheckBoxSize, kCheckBoxSize, 5, rim);
            box.FillRoundRect(2, 2, kCheckBoxSize - 2, kCheckBoxSize - 2, 4,
                              state % 2 == 1 ? SColor{255, 246, 214, 255} : SColor{250, 236, 200, 255});
            if (state >= 2) {
                box.DrawLine(6, 12, 10, 17, 3.5f, {40, 110, 30, 255});
                box.DrawLine(10, 17, 18, 6, 3.5f, {40, 110, 30, 255});
            }
            frames.push_back(std::move(box));
        }
        sheet.AddSprite("check_box", std::move(frames));
    }
    {
        // The slider: frame 0 the fill left of the thumb (tiled), frames 1 and 2 the thumb and
        // the thumb under the mouse; the groove is a picture of its own behind the slider.
        // The thumb's frame is 6 pixels higher than the track's: the slider then puts its top on the
        // track's top, and the knob drawn at the track's middle height sits on the groove.
        std::vector<CCanvas> frames;
        CCanvas fill(16, kSliderHeight);
        fill.FillRect(0, 8, 16, 14, {200, 128, 40, 255});
        fill.FillRect(0, 9, 16, 11, {255, 214, 130, 255});
        frames.push_back(std::move(fill));
        const float knobX = kSliderThumbOverhang + (kSliderThumbWidth - kSliderThumbOverhang) / 2.0f;
        const float knobY = kSliderHeight / 2.0f;
        for (const SColor knob : {SColor{150, 92, 34, 255}, SColor{200, 132, 52, 255}}) {
            CCanvas thumb(kSliderThumbWidth, kSliderHeight + 6);
            thumb.FillEllipse(knobX, knobY, 10, 10, rim);
            thumb.FillEllipse(knobX, knobY, 8, 8, knob);
            thumb.SoftDisc(knobX - 2, knobY - 3, 4, {255, 255, 255, 150});
            frames.push_back(std::move(thumb));
        }
        sheet.AddSprite("slider", std::move(frames));
        // The groove in three parts: the caps keep their round ends and the middle stretches.
        CCanvas groove(24, kSliderHeight);
        groove.FillRoundRect(0, 6, 24, 16, 5, rim);
        groove.FillRoundRect(1, 7, 23, 15, 4, {120, 96, 70, 255});
        std::vector<CCanvas> grooveFrames;
        for (int column = 0; column < 3; ++column) {
            CCanvas part(8, kSliderHeight);
            part.CopyFrom(groove, 8 * column, 0, 8, kSliderHeight, 0, 0);
            grooveFrames.push_back(std::move(part));
        }
        sheet.AddSprite("slider_track", std::move(grooveFrames));
    }
    sheet.AddSprite("bar_tiles", MakeBarTiles());
    {
        // The tool tip's frame: a thin dark rim round a pale face.
        CCanvas whole(24, 24);
        whole.FillRoundRect(0, 0, 24, 24, 6, {50, 34, 16, 235});
        whole.FillRoundRect(2, 2, 22, 22, 5, {255, 250, 226, 240});
        sheet.AddSprite("tooltip", CutNinePieces(whole, {8, 16}, {8, 16}));
    }
    {
        // The frame of dialogs that take any size: the rim and the title band in the top row, which
        // the dialog stretches sideways only, so the band keeps its height.
        const int width = 3 * kFramePieceWidth;
        const int height = kDialogTitleHeight + 2 * kFramePieceWidth;
        CCanvas whole = MakeDialogFrame(width, height);
        sheet.AddSprite("dlg_scaled", CutNinePieces(whole, {kFramePieceWidth, 2 * kFramePieceWidth},
                                                    {kDialogTitleHeight, kDialogTitleHeight + kFramePieceWidth}));
    }
}

} // namespace

SBox SceneTitleBox(SSpot centre)
{
    return {centre.x - 300, centre.y - 60, centre.x + 300, centre.y + 60};
}

const std::vector<SDialogFrame>& GetDialogFrames()
{
    static const std::vector<SDialogFrame> frames = {
        {"dlg_options", 420, 300}, {"dlg_yesno", 420, 220}, {"dlg_profiles", 420, 420},
        {"dlg_name", 420, 220},    {"dlg_help", 800, 600},
    };
    return frames;
}

void LabelPlaceholder(CCanvas& canvas, CTextRasterizer& text, const std::string& name)
{
    const int size = 11;
    const int width = text.MeasureText(EFace::Sans, size, name);
    const SFaceMetrics metrics = text.GetMetrics(EFace::Sans, size);
    const int bottom = canvas.GetHeight() - 2;
    canvas.FillRect(2, bottom - metrics.ascent - metrics.descent - 2, 6 + width, bottom, {0, 0, 0, 140});
    text.DrawText(canvas, EFace::Sans, size, 4, bottom - metrics.descent - 1, name, {255, 255, 255, 255});
}

SFontSet MakeFonts(CTextRasterizer& text)
{
    SFontSet fonts;
    CSpriteSheet sheet(512);
    for (const SFontStyle& style : kFontStyles) {
        const SFaceMetrics metrics = text.GetMetrics(style.face, style.pixelSize);
        const int extra = style.outline ? 2 : (style.shadow.a != 0 ? 1 : 0);
        const int border = style.outline ? 1 : 0;
        std::vector<SGlyphImage> glyphs;
        int leftmost = 0;
        for (char16_t symbol = kFirstGlyph; symbol <= kLastGlyph; ++symbol) {
            glyphs.push_back(text.RenderGlyph(style.face, style.pixelSize, symbol));
            leftmost = std::min(leftmost, glyphs.back().left);
        }
        // Every frame is the full cell, so that the font's line height comes from its frames.
        const int cellHeight = metrics.ascent + metrics.descent + extra;
        SFontRecord record;
        record.id = style.id;
        record.ascent = metrics.ascent + border;
        std::vector<CCanvas> frames;
        for (size_t index = 0; index < glyphs.size(); ++index) {
            const SGlyphImage& glyph = glyphs[index];
            const int originX = border - leftmost;
            const int width = std::max({1, originX + glyph.advance, originX + glyph.left + glyph.width}) + extra;
            CCanvas frame(width, cellHeight);
            const int baseline = metrics.ascent + border;
            if (style.outline) {
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        StampGlyph(frame, glyph, originX + dx, baseline + dy, style.shadow);
                    }
                }
            } else if (style.shadow.a != 0) {
                StampGlyph(frame, glyph, originX + 1, baseline + 1, style.shadow);
            }
            StampGlyph(frame, glyph, originX, baseline, style.fill);
            frames.push_back(std::move(frame));
            record.glyphs.push_back({static_cast<char16_t>(kFirstGlyph + index), -originX, glyph.advance});
        }
        sheet.AddSprite(style.id, std::move(frames));
        fonts.records.push_back(std::move(record));
    }
    fonts.document = sheet.Build();
    return fonts;
}

void CheckFontSprites(const std::string& fileName, const SFontSet& fonts)
{
    for (const SFontRecord& record : fonts.records) {
        const auto sprite = std::find_if(fonts.document.sprites.begin(), fonts.document.sprites.end(),
                                         [&](const SprTool::SSprite& candidate) { return candidate.name == record.id; });
        if (sprite == fonts.document.sprites.end()) {
            throw CGenerationError(fileName, "font '" + record.id + "' has no sprite");
        }
        if (sprite->frames.size() != record.glyphs.size()) {
            throw CGenerationError(fileName, "font '" + record.id + "' has " + std::to_string(sprite->frames.size()) +
                                                 " frames for " + std::to_string(record.glyphs.size()) + " characters");
        }
        for (size_t index = 1; index < sprite->frames.size(); ++index) {
            if (sprite->frames[index].height != sprite->frames[0].height) {
                throw CGenerationError(fileName, "font '" + record.id + "': frame " + std::to_string(index) + " is " +
                                                     std::to_string(sprite->frames[index].height) +
                                                     " pixels high, frame 0 " +
                                                     std::to_string(sprite->frames[0].height) +
                                                     "; a font without a height needs equal frames");
            }
        }
    }
}

const std::vector<SCursor>& GetCursors()
{
    static const std::vector<SCursor> cursors = {
        {"ArrowCursor", 3, 1}, {"ArrowCursorHL", 3, 1}, {"ArrowCursorMove", 3, 1},
        {"HandHold", 3, 20},   {"MoveCursor", 28, 25},  {"HandCursor", 10, 2},
    };
    return cursors;
}

SprTool::SDocument MakeCursors()
{
    // Cursors are too small to carry their names legibly; each has its own shape instead.
    CSpriteSheet sheet(128);
    for (const SCursor& cursor : GetCursors()) {
        std::vector<CCanvas> frames;
        frames.push_back(MakeCursor(cursor));
        sheet.AddSprite(cursor.name, std::move(frames));
    }
    return sheet.Build();
}

SprTool::SDocument MakeLoadingSprites(CTextRasterizer& text, const std::string& title)
{
    CSpriteSheet sheet(512);
    // Wide enough to cover the widest window the game opens.
    {
        CCanvas back = MakeScenePicture(text, "loading_back", title, 1366, 800, 11, kLoadingTitleCentre);
        std::vector<CCanvas> frames;
        frames.push_back(std::move(back));
        sheet.AddSprite("loading_back", std::move(frames), EStorage::Jpeg);
    }
    {
        CCanvas frame(620, 40);
        frame.FillRoundRect(0, 0, 620, 40, 12, {70, 42, 16, 255});
        frame.FillRoundRect(4, 4, 616, 36, 9, {40, 24, 8, 255});
        LabelPlaceholder(frame, text, "progress_back");
        std::vector<CCanvas> frames;
        frames.push_back(std::move(frame));
        sheet.AddSprite("progress_back", std::move(frames));
    }
    // The bar's tiles as "spr/controls.spr" has them: the loading screen draws from its own file
    // alone, before the other files load.
    sheet.AddSprite("bar_tiles", MakeBarTiles());
    {
        // The sprite file's alpha path: a JPEG colour image with a PNG alpha image.
        CCanvas emblem(200, 200, {255, 255, 255, 0});
        emblem.FillEllipse(100, 100, 96, 96, {120, 70, 30, 255});
        emblem.FillEllipse(100, 100, 84, 84, {250, 226, 160, 255});
        emblem.FillPolygon({{100, 30}, {120, 85}, {175, 85}, {130, 118}, {148, 172}, {100, 140}, {52, 172},
                            {70, 118}, {25, 85}, {80, 85}},
                           {220, 120, 40, 255});
        LabelPlaceholder(emblem, text, "loading_emblem");
        std::vector<CCanvas> frames;
        frames.push_back(std::move(emblem));
        sheet.AddSprite("loading_emblem", std::move(frames), EStorage::JpegWithAlpha);
    }
    return sheet.Build();
}

SprTool::SDocument MakeBrandSprites(CTextRasterizer& text)
{
    CSpriteSheet sheet(512);
    const struct {
        const char* name;
        const char* title;
    } pictures[] = {{"splash_1", "A village game"}, {"splash_2", "Brindlemoor 2"}, {"maker_splash", "Tolvenna"}};
    uint32_t seed = 21;
    for (const auto& picture : pictures) {
        std::vector<CCanvas> frames;
        frames.push_back(MakeScenePicture(text, picture.name, picture.title, 1024, 765, seed++, CentreOf(1024, 765)));
        sheet.AddSprite(picture.name, std::move(frames), EStorage::Jpeg);
    }
    return sheet.Build();
}

SprTool::SDocument MakeControlSprites()
{
    CSpriteSheet sheet(128);
    // Nine 16 x 16 frames in reading order; the edges and the centre are stretched or tiled.
    constexpr int kPart = 16;
    std::vector<CCanvas> frames;
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            CCanvas part(kPart, kPart);
            CCanvas whole(3 * kPart, 3 * kPart);
            whole.FillRoundRect(0, 0, 3 * kPart, 3 * kPart, 10, {90, 54, 20, 255});
            whole.FillRoundRect(3, 3, 3 * kPart - 3, 3 * kPart - 3, 8, {200, 150, 70, 255});
            whole.VerticalGradient(3, 3, 3 * kPart - 3, kPart + 4, {255, 255, 255, 70}, {255, 255, 255, 0});
            part.CopyFrom(whole, column * kPart, row * kPart, kPart, kPart, 0, 0);
            frames.push_back(std::move(part));
        }
    }
    sheet.AddSprite("scale_btn2", std::move(frames));
    {
        // The box a text field stands in.
        CCanvas field(kEditFieldWidth, kEditFieldHeight, {0, 0, 0, 0});
        field.FillRoundRect(0, 0, kEditFieldWidth, kEditFieldHeight, 6, {90, 54, 20, 255});
        field.FillRoundRect(2, 2, kEditFieldWidth - 2, kEditFieldHeight - 2, 5, {255, 252, 240, 255});
        std::vector<CCanvas> face;
        face.push_back(std::move(field));
        sheet.AddSprite("edit_field", std::move(face));
    }
    for (const SDialogFrame& dialog : GetDialogFrames()) {
        std::vector<CCanvas> face;
        face.push_back(MakeDialogFrame(dialog.width, dialog.height));
        sheet.AddSprite(dialog.sprite, std::move(face));
    }
    // The nine-part frames of code-made dialogs and buttons, 16 x 16 pieces in reading order: a
    // rim, a face and a light band at the top.
    const auto addNinePart = [&](const char* name, SColor rim, SColor face) {
        std::vector<CCanvas> pieces;
        CCanvas whole(3 * kPart, 3 * kPart);
        whole.FillRoundRect(0, 0, 3 * kPart, 3 * kPart, 10, rim);
        whole.FillRoundRect(4, 4, 3 * kPart - 4, 3 * kPart - 4, 7, face);
        whole.VerticalGradient(4, 4, 3 * kPart - 4, kPart, {255, 255, 255, 60}, {255, 255, 255, 0});
        for (int row = 0; row < 3; ++row) {
            for (int column = 0; column < 3; ++column) {
                CCanvas part(kPart, kPart);
                part.CopyFrom(whole, column * kPart, row * kPart, kPart, kPart, 0, 0);
                pieces.push_back(std::move(part));
            }
        }
        sheet.AddSprite(name, std::move(pieces));
    };
    addNinePart("diallog", {96, 58, 24, 255}, {240, 224, 186, 255});
    addNinePart("button", {70, 44, 18, 255}, {186, 132, 60, 255});
    // The game screen's bars and counters: dark wood, laid out in whole tiles.
    addNinePart("panel_tiles", {46, 28, 10, 255}, {104, 66, 30, 255});
    AddWidgetSprites(sheet);
    AddBalloonFrames(sheet);
    return sheet.Build();
}

SprTool::SDocument MakeMainMenuSprites(CTextRasterizer& text)
{
    CSpriteSheet sheet(512);
    {
        std::vector<CCanvas> frames;
        frames.push_back(MakeScenePicture(text, "menu_back", "Main menu", 1024, 765, 31, kMenuTitleCentre));
        sheet.AddSprite("menu_back", std::move(frames), EStorage::Jpeg);
    }
    {
        // A pennant on its pole; the menu sways it about its top.
        CCanvas flag(40, 64);
        flag.FillRect(2, 0, 5, 64, {80, 50, 20, 255});
        flag.FillPolygon({{5, 2}, {38, 12}, {5, 24}}, {200, 40, 40, 255});
        std::vector<CCanvas> frames;
        frames.push_back(std::move(flag));
        sheet.AddSprite("menu_flag", std::move(frames));
    }
    {
        // Four frames of turning sails.
        std::vector<CCanvas> frames;
        for (int frame = 0; frame < 4; ++frame) {
            CCanvas mill(96, 96);
            const float angle = 0.3927f * static_cast<float>(frame);
            for (int sail = 0; sail < 4; ++sail) {
                const float a = angle + 1.5708f * static_cast<float>(sail);
                mill.DrawLine(48, 48, 48 + 44 * std::cos(a), 48 + 44 * std::sin(a), 7, {235, 225, 200, 255});
            }
            mill.FillEllipse(48, 48, 6, 6, {90, 60, 30, 255});
            frames.push_back(std::move(mill));
        }
        sheet.AddSprite("menu_mill", std::move(frames));
    }
    {
        CCanvas clouds(1024, 120);
        for (int index = 0; index < 6; ++index) {
            const auto x = static_cast<float>(90 + 170 * index);
            const auto y = static_cast<float>(50 + 20 * (index % 2));
            clouds.SoftDisc(x, y, 60, {255, 255, 255, 200});
            clouds.SoftDisc(x + 40, y - 10, 45, {255, 255, 255, 200});
        }
        LabelPlaceholder(clouds, text, "menu_clouds");
        std::vector<CCanvas> frames;
        frames.push_back(std::move(clouds));
        sheet.AddSprite("menu_clouds", std::move(frames));
    }
    return sheet.Build();
}

SprTool::SDocument MakeComixSprites(CTextRasterizer& text)
{
    CSpriteSheet sheet(512);
    const struct {
        const char* name;
        const char* title;
    } pages[] = {{"page_1", "Intro: page 1"}, {"page_2", "Intro: page 2"}, {"page_3", "Intro: page 3"},
                 {"page_4", "Intro: page 4"}};
    uint32_t seed = 41;
    for (const auto& page : pages) {
        std::vector<CCanvas> frames;
        frames.push_back(MakeScenePicture(text, page.name, page.title, 1024, 765, seed++, kComixTitleCentre));
        sheet.AddSprite(page.name, std::move(frames), EStorage::Jpeg);
    }
    {
        CCanvas balloon(128, 96, {255, 255, 255, 0});
        balloon.FillRoundRect(0, 0, 128, 96, 24, {60, 40, 20, 255});
        balloon.FillRoundRect(3, 3, 125, 93, 21, {252, 246, 226, 255});
        LabelPlaceholder(balloon, text, "balloon");
        std::vector<CCanvas> frames;
        frames.push_back(std::move(balloon));
        sheet.AddSprite("balloon", std::move(frames));
    }
    return sheet.Build();
}

} // namespace DemoData
