/*
 * Draws villager pictures from simple shapes, choosing them by the sprite's name, and synthesises
 * the coughs. MakeVillagerFrames first handles the names that stand for a whole picture, then
 * splits the others into sex, layer and word and passes them to the head or the body drawer. A
 * villager is stacked from separate layers, so the drawers share the same centre, canvas size and
 * pose for a given frame; a shape moved in one layer has to be matched in the others. A name that
 * fits nothing gives an empty result, not an error.
 */
#include "tools/demo_data/DemoVillagers.h"

#include <cmath>
#include <cstdio>
#include <numbers>

#include "tools/demo_data/Synth.h"

namespace DemoData {

namespace {

// Body frames are drawn from 75 pixels left of and 120 above the feet; heads from the head point
// (the feet less 68 pixels), as every other picture, by their top-left corner. So the figure stands
// on the column 14 pixels right of the feet, under the head's middle, and the frames are 178 wide so
// that a mirrored frame keeps the figure on that column.
constexpr int kBodyWidth = 178;
// The feet are at row 120, so 4 rows remain below them for the shoes.
constexpr int kBodyHeight = 124;
// Both half of the width, which mirroring needs, and 75 + 14, the figure's column.
constexpr float kCentre = 89.0f;
// Its half is the 14 pixels by which the figure stands right of the feet; another size would shift
// heads against bodies.
constexpr int kHeadSize = 28;

constexpr SColor kSkin{236, 196, 160, 255};
constexpr SColor kShoes{70, 46, 30, 255};
// What the game tints: light so that the tint shows.
constexpr SColor kTinted{235, 235, 235, 255};
constexpr SColor kTintedDark{200, 200, 200, 255};
constexpr SColor kOutline{60, 60, 60, 255};

// The other fields mean something only when valid is true: male is also false for a name that has
// no sex at all.
struct SLayerName {
    bool valid = false;
    bool male = false;
    std::string layer;
    std::string word;
};

// "<sex>_<layer>_<word>[_<style>]".
SLayerName Split(const std::string& sprite)
{
    // "female_hair_stay_2" gives the layer "hair" and the word "stay"; the style is dropped, so
    // styles of one layer look alike. The layer is not checked here, that is left to
    // MakeVillagerFrames.
    SLayerName name;
    std::string rest;
    // Matches at the start alone, so the "male_" inside "female_" does not count.
    if (sprite.rfind("male_", 0) == 0) {
        name.male = true;
        rest = sprite.substr(5);
    } else if (sprite.rfind("female_", 0) == 0) {
        rest = sprite.substr(7);
    } else {
        return name;
    }
    const size_t underscore = rest.find('_');
    // Without a further underscore this takes the whole rest and the word stays empty, which later
    // counts as a single-frame pose.
    name.layer = rest.substr(0, underscore);
    if (underscore != std::string::npos) {
        std::string word = rest.substr(underscore + 1);
        const size_t style = word.find('_');
        name.word = style == std::string::npos ? word : word.substr(0, style);
    }
    name.valid = true;
    return name;
}

// The pose of a body frame: leg swing and arm lift in pixels.
struct SPose {
    // Signed: the two feet move by it in opposite directions.
    float legSwing = 0.0f;
    // Has no effect while the arms are held forward.
    float armLift = 0.0f;
    bool armsForward = false;
};

SPose PoseOf(const std::string& word, int frame)
{
    SPose pose;
    if (word == "walk" || word == "carry") {
        // One stride takes eight frames, and the remainder repeats it through the 32: frame 2
        // swings by 5, frame 6 by -5, and frame 10 is the same as frame 2.
        const float phase = static_cast<float>(frame % 8) / 8.0f * 2.0f * std::numbers::pi_v<float>;
        pose.legSwing = 5.0f * std::sin(phase);
        pose.armsForward = word == "carry";
    } else if (word == "stay") {
        // Odd frames: empty hands.
        pose.armsForward = frame % 2 == 0;
    } else if (word == "work") {
        // Climbs 0, 4, 8, 12 and drops back, twice in the eight frames.
        pose.armLift = 4.0f * static_cast<float>(frame % 4);
    }
    return pose;
}

// Draws one layer on an empty canvas; a layer it does not know leaves the canvas blank.
void DrawStandingLayer(CCanvas& canvas, const std::string& layer, bool male, const SPose& pose)
{
    const float cx = kCentre;
    // Half the body's width: a man spans the columns 80 to 98, a woman 82 to 96.
    const float half = male ? 9.0f : 7.0f;
    const auto left = static_cast<int>(cx - half);
    const auto right = static_cast<int>(cx + half);
    if (layer == "body") {
        // Arms and hands, neck and shoes.
        const float handY = pose.armsForward ? 94.0f : 102.0f - pose.armLift;
        // Hands held forward are higher and closer to the body, 1 pixel outside it instead of 4.
        const float handX = pose.armsForward ? 1.0f : 4.0f;
        canvas.DrawLine(cx - half - 2, 83, cx - half - handX, handY, 4.0f, kSkin);
        canvas.DrawLine(cx + half + 2, 83, cx + half + handX, handY, 4.0f, kSkin);
        canvas.FillRect(static_cast<int>(cx) - 3, 76, static_cast<int>(cx) + 3, 82, kSkin);
        // The factor 0.6 is the same one the trouser legs use, so that the shoes stay under them.
        // At a swing of 5 the feet move 3 pixels each, to 88 and 90.
        canvas.FillEllipse(cx - 4 + pose.legSwing * 0.6f, 118, 4, 2.5f, kShoes);
        canvas.FillEllipse(cx + 4 - pose.legSwing * 0.6f, 118, 4, 2.5f, kShoes);
    } else if (layer == "pants") {
        canvas.FillRect(left + 1, 98, right - 1, 104, kTintedDark);
        canvas.DrawLine(cx - 4, 101, cx - 4 + pose.legSwing * 0.6f, 116, 6.0f, kTintedDark);
        canvas.DrawLine(cx + 4, 101, cx + 4 - pose.legSwing * 0.6f, 116, 6.0f, kTintedDark);
        // A skirt, drawn after the legs so that it hides their tops; it widens by 4 on both sides
        // down to row 110.
        if (!male) {
            canvas.FillPolygon({{cx - half, 96}, {cx + half, 96}, {cx + half + 4, 110}, {cx - half - 4, 110}}, kTinted);
        }
    } else if (layer == "shirt") {
        // The outline is the larger shape beneath, left showing by 1 pixel around the tinted one.
        canvas.FillRoundRect(left, 80, right, 102, 4.0f, kOutline);
        canvas.FillRoundRect(left + 1, 81, right - 1, 101, 3.0f, kTinted);
    } else if (layer == "bag") {
        canvas.FillRoundRect(right - 2, 94, right + 7, 105, 2.0f, kTinted);
    }
}

// Resting: 120 x 40 from 50 pixels left of and 80 above the feet; the figure sits under the head
// (whose middle is at column 73) with its legs stretched to the right.
void DrawLyingLayer(CCanvas& canvas, const std::string& layer, bool male)
{
    // Takes no pose, so a lying figure looks the same in all its frames.
    if (layer == "body") {
        canvas.FillEllipse(114, 34, 3, 4, kShoes);
        canvas.FillRect(70, 27, 76, 31, kSkin);
        canvas.DrawLine(64, 32, 80, 38, 4.0f, kSkin);
    } else if (layer == "pants") {
        canvas.FillRoundRect(78, 30, 112, 39, 3.0f, kTintedDark);
    } else if (layer == "shirt") {
        // Both widths, 20 and 16, are centred on column 73 under the head.
        canvas.FillRoundRect(male ? 63 : 65, 29, male ? 83 : 81, 40, 4.0f, kTinted);
    } else if (layer == "bag") {
        canvas.FillRect(84, 24, 92, 31, kTinted);
    }
}

std::vector<CCanvas> BodyFrames(const SLayerName& name)
{
    std::vector<CCanvas> frames;
    const int count = VillagerBodyFrameCount(name.word);
    // These words switch to the small canvas as well as to the other drawing, since lying pictures
    // are placed from a different corner. Of them "sandrest" gets four equal frames, the other two
    // one each.
    const bool lying = name.word == "rest" || name.word == "sandrest" || name.word == "restdoc";
    for (int frame = 0; frame < count; ++frame) {
        if (lying) {
            CCanvas canvas(120, 40);
            DrawLyingLayer(canvas, name.layer, name.male);
            frames.push_back(std::move(canvas));
        } else {
            CCanvas canvas(kBodyWidth, kBodyHeight);
            DrawStandingLayer(canvas, name.layer, name.male, PoseOf(name.word, frame));
            frames.push_back(std::move(canvas));
        }
    }
    return frames;
}

// Heads turn in 24 steps of 15 degrees: 0 looks up the screen, 12 at the viewer.
std::vector<CCanvas> HeadFrames(const SLayerName& name)
{
    std::vector<CCanvas> frames;
    for (int frame = 0; frame < 24; ++frame) {
        // From here a positive side means turned to the right of the screen: frame 6 is 90 degrees
        // with side 1, frame 12 is 180 degrees with side 0.
        const float angle = static_cast<float>(frame) * std::numbers::pi_v<float> / 12.0f;
        const float side = std::sin(angle);
        // The limit of 0.3 lets the face show slightly past the profile: frames 5 to 19 have it,
        // as the cosine of 75 degrees is about 0.26, and the other nine show the back of the head.
        const bool facing = std::cos(angle) < 0.3f;
        CCanvas canvas(kHeadSize, kHeadSize);
        const float c = kHeadSize / 2.0f;
        if (name.layer == "head") {
            canvas.FillEllipse(c, c, 11.5f, 12.5f, kOutline);
            canvas.FillEllipse(c, c, 10.5f, 11.5f, kSkin);
            if (facing) {
                // The eyes slide with the turn, up to 6 pixels: at 10 and 18 from the front, at 16
                // and 24 in frame 6.
                canvas.FillEllipse(c + 6.0f * side - 4.0f, c, 1.6f, 1.8f, {40, 30, 30, 255});
                canvas.FillEllipse(c + 6.0f * side + 4.0f, c, 1.6f, 1.8f, {40, 30, 30, 255});
                canvas.DrawLine(c + 6.0f * side - 3.0f, c + 6.0f, c + 6.0f * side + 3.0f, c + 6.0f, 1.5f,
                                {170, 80, 70, 255});
            } else {
                // Turned away, a single darker spot moves along instead of the face.
                canvas.FillEllipse(c + 10.0f * side, c, 1.8f, 3.0f, {210, 160, 130, 255});
            }
        } else if (name.layer == "hair") {
            canvas.FillEllipse(c, c - 5.0f, 11.5f, 8.0f, kTinted);
            // The back of the head is covered further down; it shifts against the turn, as the
            // plait does.
            if (!facing) {
                canvas.FillEllipse(c - 3.0f * side, c + 1.0f, 10.5f, 10.0f, kTinted);
            }
            if (!name.male && !facing) {
                // A plait down the back.
                canvas.FillEllipse(c - 8.0f * side, c + 6.0f, 4.0f, 7.0f, kTintedDark);
            } else if (!name.male) {
                // Long hair at both sides of the face.
                canvas.FillEllipse(c - 10.0f, c + 2.0f, 3.0f, 8.0f, kTinted);
                canvas.FillEllipse(c + 10.0f, c + 2.0f, 3.0f, 8.0f, kTinted);
            }
        } else {
            // A hat: brim and crown.
            canvas.FillEllipse(c, c - 4.0f, 13.0f, 3.5f, kTintedDark);
            // Reached for whatever is neither head nor hair; MakeVillagerFrames lets just "hat"
            // through. It does not depend on the angle, so all 24 frames are equal.
            canvas.FillRoundRect(static_cast<int>(c) - 8, 1, static_cast<int>(c) + 8, static_cast<int>(c) - 4, 3.0f,
                                 kTinted);
        }
        frames.push_back(std::move(canvas));
    }
    return frames;
}

// Gives a carried thing a colour of its own that is the same in every run, by an FNV-1a hash of
// the sprite's name. Two names may still fall on similar colours.
SColor ItemColour(const std::string& sprite)
{
    uint32_t hash = 2166136261u;
    for (const char character : sprite) {
        // The cast keeps the result the same whether char is signed or not; the product is meant
        // to wrap at 32 bits.
        hash = (hash ^ static_cast<uint8_t>(character)) * 16777619u;
    }
    // Three different bytes of the hash feed the channels. The remainders keep red and green
    // within 80 to 239 and blue within 60 to 219, away from black and white.
    return {static_cast<uint8_t>(80 + hash % 160u), static_cast<uint8_t>(80 + (hash >> 8) % 160u),
            static_cast<uint8_t>(60 + (hash >> 16) % 160u), 255};
}

} // namespace

// The counts are whole multiples of the cycles in PoseOf: 8 for walking, 2 for standing, 4 for
// working. An unknown or empty word counts as one frame.
int VillagerBodyFrameCount(const std::string& word)
{
    if (word == "walk" || word == "carry") {
        return 32;
    }
    if (word == "stay" || word == "work") {
        return 8;
    }
    if (word == "sandrest") {
        return 4;
    }
    return 1;
}

std::vector<CCanvas> MakeVillagerFrames(const std::string& sprite)
{
    std::vector<CCanvas> frames;
    if (sprite.rfind("carry_", 0) == 0) {
        // Held in front of the figure, one frame a facing sector.
        for (int sector = 0; sector < 4; ++sector) {
            // The size of a standing body, so that the thing can be laid over it from the same
            // corner. Its middle moves by 2 a sector: 85, 87, 89, 91.
            CCanvas canvas(kBodyWidth, kBodyHeight);
            const float x = kCentre + static_cast<float>(sector - 2) * 2.0f;
            canvas.FillRoundRect(static_cast<int>(x) - 7, 86, static_cast<int>(x) + 7, 99, 3.0f, kOutline);
            canvas.FillRoundRect(static_cast<int>(x) - 6, 87, static_cast<int>(x) + 6, 98, 3.0f, ItemColour(sprite));
            frames.push_back(std::move(canvas));
        }
        return frames;
    }
    if (sprite == "unit_shadow") {
        // Under the feet, below the figure's column.
        CCanvas canvas(kHeadSize, 10);
        // Centred on column 14 like the heads, and partly transparent so that the ground shows
        // through.
        canvas.FillEllipse(14.0f, 3.0f, 13.0f, 4.0f, {0, 0, 0, 90});
        frames.push_back(std::move(canvas));
        return frames;
    }
    if (sprite == "skeleton") {
        // The styles differ in the spine alone, whose far end sinks by a row each: 12, 13, 14.
        for (int style = 0; style < 3; ++style) {
            CCanvas canvas(60, 24);
            const SColor bone{240, 236, 220, 255};
            canvas.FillEllipse(10, 12, 7, 6, bone);
            canvas.DrawLine(17, 12, 50, 12 + static_cast<float>(style), 3.0f, bone);
            for (int rib = 0; rib < 4; ++rib) {
                const float x = 22.0f + 5.0f * static_cast<float>(rib);
                canvas.DrawLine(x, 6, x, 18, 2.0f, bone);
            }
            frames.push_back(std::move(canvas));
        }
        return frames;
    }
    if (sprite == "unit_arrow" || sprite == "unit_arrow_hover") {
        CCanvas canvas(kHeadSize, 20);
        // Just the fill changes on hovering; with the same shape and size the arrow does not jump.
        const SColor fill = sprite == "unit_arrow" ? SColor{250, 220, 40, 255} : SColor{90, 230, 90, 255};
        canvas.FillPolygon({{4, 0}, {24, 0}, {14, 18}}, kOutline);
        canvas.FillPolygon({{7, 2}, {21, 2}, {14, 14}}, fill);
        frames.push_back(std::move(canvas));
        return frames;
    }
    const SLayerName name = Split(sprite);
    if (!name.valid) {
        return frames;
    }
    // The word is ignored for these: a head has its 24 directions whatever the body does.
    if (name.layer == "head" || name.layer == "hair" || name.layer == "hat") {
        return HeadFrames(name);
    }
    if (name.layer == "body" || name.layer == "shirt" || name.layer == "pants" || name.layer == "bag") {
        return BodyFrames(name);
    }
    // A proper sex with an unknown layer ends here, empty like a name without a sex.
    return frames;
}

std::vector<uint8_t> MakeVillagerSound(const std::string& file)
{
    // Tries the six possible names in turn and synthesises only for the one that matches.
    for (const bool male : {true, false}) {
        for (int index = 1; index <= 3; ++index) {
            const std::string name =
                std::string("sounds/") + (male ? "male" : "female") + "_cough_" + std::to_string(index) + ".wav";
            if (file != name) {
                continue;
            }
            // Two short noisy bursts over a falling tone, lower for a man.
            CSynth synth(22050, 0.5);
            // The index sets the variants apart: 160, 180 and 200 for a man, 250, 270 and 290 for
            // a woman.
            const double pitch = (male ? 140.0 : 230.0) + 20.0 * index;
            for (int burst = 0; burst < 2; ++burst) {
                // The bursts start at 0.04 and 0.24 and last 0.12, so the second ends at 0.36,
                // inside the half second of the buffer.
                const double start = 0.04 + 0.2 * burst;
                synth.AddNote({EWave::Noise, start, 0.12, 1, 1, 0.5, 0.005, 0.05, 0.4, 0.05});
                synth.AddNote({EWave::Square, start, 0.12, pitch, pitch * 0.7, 0.2, 0.005, 0.05, 0.4, 0.05});
            }
            // Scales the sum of all four notes, so it has to follow the loop.
            synth.Normalise(0.7f);
            return EncodeWavPcm16(synth);
        }
    }
    return {};
}

} // namespace DemoData
