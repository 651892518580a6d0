/*
 * Draws the pests' frames on canvases, synthesises their sounds as WAV bytes, and checks the
 * finished files after the engine has loaded them. The drawing and the checks share one frame
 * order, kRows headings of kFramesPerRow frames each, row after row, so a change to either
 * constant alters both sides. The checks return nothing: they pass silently or throw
 * CGenerationError naming the file at fault.
 */
#include "tools/demo_data/DemoPests.h"

#include <cmath>

#include "engine/place/PlaceFile.h"
#include "engine/place/PlaceViews.h"
#include "engine/scene/Scene.h"
#include "engine/sprite/SprFile.h"
#include "engine/sprite/Sprite.h"
#include "tools/demo_data/DataSet.h"
#include "tools/demo_data/Synth.h"

namespace DemoData {

namespace {

constexpr int kRows = 4;
constexpr int kFramesPerRow = 10;
constexpr float kPi = 3.14159265f;

// Row 0 faces up, 1 up and to the right, 2 down and to the right, 3 down.
float RowAngle(int row)
{
    // The half step puts a row in the middle of its 45-degree sector, measured clockwise from
    // straight up: row 0 gives 22.5 degrees, row 1 67.5, row 2 112.5 and row 3 157.5. No row
    // points to the left.
    return (static_cast<float>(row) + 0.5f) * kPi / 4.0f;
}

// A worm crawling along the row's heading: the body waves with the frame, the head leads.
CCanvas WormBody(int type, int row, int frame)
{
    CCanvas canvas(48, 48);
    const float angle = RowAngle(row);
    // The heading as a unit vector on a canvas whose y grows downwards, hence the minus: an angle
    // of 0 would give (0, -1), straight up.
    const float dx = std::sin(angle);
    const float dy = -std::cos(angle);
    // One full sine period spans the ten frames, so frame 9 leads back into frame 0 without a
    // jump.
    const float wave = std::sin(static_cast<float>(frame) * 2.0f * kPi / kFramesPerRow) * 3.0f;
    const SColor body = type == 0 ? SColor{226, 140, 140, 255} : type == 1 ? SColor{200, 120, 160, 255}
                                                                          : SColor{170, 100, 90, 255};
    canvas.FillEllipse(24.0f, 30.0f, 15.0f, 5.0f, {70, 48, 30, 160});
    for (int segment = 0; segment < 5; ++segment) {
        const float along = static_cast<float>(segment - 2) * 5.0f;
        // Neighbouring segments swing to opposite sides, at most 1.8 pixels. The offset goes along
        // (-dy, dx), the heading turned by a right angle, so the worm bends the same way in each
        // row.
        const float side = (segment % 2 == 0 ? wave : -wave) * 0.6f;
        canvas.FillEllipse(24.0f + dx * along - dy * side, 24.0f + dy * along + dx * side, 4.5f, 4.5f, body);
    }
    // The dot sits 2 pixels ahead of the last segment's centre, which lies at 10, and stays inside
    // its radius of 4.5 even when that segment swings.
    canvas.FillEllipse(24.0f + dx * 12.0f, 24.0f + dy * 12.0f, 1.5f, 1.5f, {30, 20, 20, 255});
    return canvas;
}

// A bird seen from above along the row's heading, its wings beating over ten frames.
CCanvas Bird(int row, int frame, bool shadow)
{
    CCanvas canvas(64, 48);
    const float angle = RowAngle(row);
    const float dx = std::sin(angle);
    const float dy = -std::cos(angle);
    // The absolute cosine repeats after ten frames: the half span is 22 at frame 0, shrinks to 8
    // at frame 5 and opens again.
    const float span = 8.0f + 14.0f * std::fabs(std::cos(static_cast<float>(frame) * kPi / kFramesPerRow));
    const SColor colour = shadow ? SColor{0, 0, 0, 80} : SColor{40, 150, 70, 255};
    canvas.FillEllipse(32.0f, 24.0f, 5.0f, 5.0f, colour);
    canvas.DrawLine(32.0f, 24.0f, 32.0f - dy * span, 24.0f + dx * span, 4.0f, colour);
    canvas.DrawLine(32.0f, 24.0f, 32.0f + dy * span, 24.0f - dx * span, 4.0f, colour);
    // The shadow takes the same body and wings at the same angles, so it matches the bird frame
    // for frame; just the yellow head is left out.
    if (!shadow) {
        canvas.FillEllipse(32.0f + dx * 6.0f, 24.0f + dy * 6.0f, 2.5f, 2.5f, {250, 200, 60, 255});
    }
    return canvas;
}

// A sprite passes with exactly 40 frames; a missing one and a wrong count end in the same error.
void CheckRows(Ostrel::Graphics::SprFile::CSprFile& animals, const char* name)
{
    Ostrel::Graphics::CSprite* sprite = animals.GetSprite(name, false);
    if (sprite == nullptr || sprite->GetFrameCount() != kRows * kFramesPerRow) {
        throw CGenerationError("spr/animals.spr", std::string("'") + name + "' lacks its four rows of ten frames");
    }
}

} // namespace

// The worms and the hammer cursor are not listed here, though MakePestFrames draws them when asked
// by name.
std::vector<std::string> GetPestSpriteNames()
{
    return {"bird_1", "bird_1_shadow"};
}

std::vector<CCanvas> MakePestFrames(const std::string& sprite)
{
    std::vector<CCanvas> frames;
    if (sprite == "hammer_cursor") {
        CCanvas hammer(36, 36);
        hammer.DrawLine(4.0f, 32.0f, 24.0f, 12.0f, 4.0f, {140, 96, 50, 255});
        hammer.FillPolygon({{16.0f, 8.0f}, {26.0f, 0.0f}, {36.0f, 10.0f}, {28.0f, 18.0f}}, {120, 120, 130, 255});
        frames.push_back(std::move(hammer));
        return frames;
    }
    const bool worm = sprite == "worm_0" || sprite == "worm_1" || sprite == "worm_2";
    const bool bird = sprite == "bird_1" || sprite == "bird_1_shadow";
    // An unknown name yields an empty vector, not an error, so a caller can tell that the sprite
    // is not one of these.
    if (!worm && !bird) {
        return frames;
    }
    for (int row = 0; row < kRows; ++row) {
        for (int frame = 0; frame < kFramesPerRow; ++frame) {
            // Frames are stored row by row: row 2, frame 3 lands at index 23. The worm's type is
            // the last digit of its name, which the test above has limited to 0, 1 or 2.
            frames.push_back(worm ? WormBody(sprite.back() - '0', row, frame) : Bird(row, frame, sprite != "bird_1"));
        }
    }
    return frames;
}

std::vector<SSoundEntry> GetPestSoundEntries()
{
    return {{"game", ESoundKind::Effect, "MOLE_ADD", "sounds/mole_add.wav"},
            {"game", ESoundKind::Effect, "MOLE_DIE", "sounds/mole_die.wav"},
            {"game", ESoundKind::Effect, "WORM_HIT", "sounds/worm_hit.wav"},
            {"game", ESoundKind::Effect, "WORM_DIE", "sounds/worm_die.wav"},
            {"game", ESoundKind::Effect, "WORM_EAT", "sounds/worm_eat.wav"}};
}

std::vector<uint8_t> MakePestSound(const std::string& file)
{
    // A pop for the mole coming up, thumps for the hammer, a munch for the eating.
    const auto note = [](EWave wave, double seconds, double from, double to) {
        CSynth synth(22050, seconds + 0.05);
        synth.AddNote({wave, 0.0, seconds, from, to, 0.5, 0.005, 0.03, 0.6, 0.04});
        synth.Normalise(0.6f);
        return EncodeWavPcm16(synth);
    };
    if (file == "sounds/mole_add.wav") {
        return note(EWave::Sine, 0.15, 300.0, 700.0);
    }
    if (file == "sounds/mole_die.wav") {
        return note(EWave::Square, 0.2, 220.0, 90.0);
    }
    if (file == "sounds/worm_hit.wav") {
        return note(EWave::Noise, 0.1, 200.0, 200.0);
    }
    if (file == "sounds/worm_die.wav") {
        return note(EWave::Square, 0.25, 180.0, 60.0);
    }
    if (file == "sounds/worm_eat.wav") {
        return note(EWave::Triangle, 0.2, 500.0, 350.0);
    }
    // A path must match one of the strings above exactly, and those repeat the paths in
    // GetPestSoundEntries; any other gives no bytes.
    return {};
}

void CheckMoleLayout(Ostrel::Graphics::PlaceFile::CPlaceFile& file)
{
    const Ostrel::ref_ptr<Ostrel::Scene::CScene> scene = file.GetScene();
    // Both tests come first because the code below reads layer 0 and calls the scene without
    // asking again.
    if (file.GetLayerCount() == 0 || scene == nullptr) {
        throw CGenerationError("place/mole.place", "has no layer or no scene");
    }
    const size_t objects = file.GetLayerAt(0)->m_layer->GetObjects().size();
    if (objects < 2 || static_cast<int32_t>(objects) != scene->GetNumSubScenes()) {
        throw CGenerationError("place/mole.place", "the first layer must hold one object per sub-scene");
    }
    const auto die = scene->FindSubScene("mole_scene_die");
    // The position matters as well as the name: inserting a sub-scene before this one makes the
    // check fail even though it can still be found.
    if (die == nullptr || scene->IndexOfSubScene(die.get()) != 10) {
        throw CGenerationError("place/mole.place", "sub-scene 10 must be 'mole_scene_die'");
    }
}

void CheckPestMapLayers(Ostrel::Graphics::PlaceFile::CPlaceFile& file)
{
    for (const char* layer : {"MolePlaces", "ParrotsFly", "WormsAppear"}) {
        if (file.FindLayer(layer) == nullptr) {
            throw CGenerationError("place/LevelMap.place", std::string("lacks the layer '") + layer + "'");
        }
    }
}

void CheckPestSprites(Ostrel::Graphics::SprFile::CSprFile& animals)
{
    // The worms are checked here too, although GetPestSpriteNames leaves them out.
    for (const char* name : {"worm_0", "worm_1", "worm_2", "bird_1", "bird_1_shadow"}) {
        CheckRows(animals, name);
    }
}

} // namespace DemoData
