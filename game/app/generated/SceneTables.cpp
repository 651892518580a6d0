#include "game/app/generated/SceneTables.h"

namespace __SceneGeneratedCode {

namespace {

constexpr SValue kBezier{ESource::Bezier};
constexpr SValue kLinear{ESource::Linear};
constexpr SValue kLinearInt{ESource::LinearInt};
constexpr SValue kStepBool{ESource::StepBool};
constexpr SValue kNoise{ESource::Noise};

constexpr SValue Constant(float value)
{
    return {ESource::Constant, value};
}

constexpr SParamEntry Float(EParam param, SValue value)
{
    return {param, value};
}

constexpr SParamEntry Vector(EParam param, SValue x, SValue y)
{
    return {param, x, y};
}

// --- level map -------------------------------------------------------------------------------

// The map's moving marker: each coordinate is a fixed base (item 0) plus a keyed track (item 1).
// The bases are the single-precision values the layout holds.
constexpr SItem kMarkerX[] = {{0, ESource::Constant, 1748.8740234375f}, {1, ESource::Linear, 0.0f}};
constexpr SItem kMarkerY[] = {{0, ESource::Constant, 101.03644561767578125f}, {1, ESource::Linear, 0.0f}};

constexpr SParamEntry kMapFadeNoise[] = {Float(EParam::Opacity, kNoise)};
constexpr SParamEntry kMapScroll[] = {Vector(EParam::SpriteOffset, Constant(36.0f), kLinear)};
constexpr SParamEntry kMapMarker[] = {
    Float(EParam::Angle, kLinear),
    Vector(EParam::Position, {ESource::List, 0.0f, kMarkerX}, {ESource::List, 0.0f, kMarkerY}),
    Float(EParam::Opacity, kLinear),
};
constexpr SParamEntry kMapTurnFade[] = {Float(EParam::Angle, kLinear), Float(EParam::Opacity, kLinear)};
constexpr SParamEntry kOpacityLinear[] = {Float(EParam::Opacity, kLinear)};
constexpr SParamEntry kHideAndTime[] = {Float(EParam::Hide, kStepBool), Float(EParam::Time, kLinear)};
constexpr SParamEntry kTimeLinear[] = {Float(EParam::Time, kLinear)};
constexpr SParamEntry kHide[] = {Float(EParam::Hide, kStepBool)};

constexpr SRow kLevelMapRows[] = {
    {0, 0, 0, ETarget::Sprite, kMapFadeNoise},
    {0, 1, 1, ETarget::Sprite, kMapScroll},
    {1, 0, 0, ETarget::Sprite, kMapMarker},
    {1, 1, 1, ETarget::Sprite, kMapTurnFade},
    {1, 2, 3, ETarget::Sprite, kOpacityLinear},
    {1, 4, 4, ETarget::Particles, kHideAndTime},
    {2, 0, 19, ETarget::Particles, kTimeLinear},
    {2, 20, 38, ETarget::Placed, kHide},
    {3, 0, 0, ETarget::Particles, kTimeLinear},
    {4, 0, 6, ETarget::Particles, kHideAndTime},
};

// --- main menu -------------------------------------------------------------------------------

constexpr SParamEntry kMenuSway[] = {Float(EParam::Angle, kNoise), Float(EParam::Opacity, kLinear)};
constexpr SParamEntry kFrameLinear[] = {Float(EParam::Frame, kLinear)};
constexpr SParamEntry kMenuScroll[] = {Vector(EParam::SpriteOffset, kLinear, Constant(0.0f))};

constexpr SRow kMainMenuRows[] = {
    {0, 0, 5, ETarget::Sprite, kMenuSway},
    {0, 6, 6, ETarget::Sprite, kFrameLinear},
    {0, 7, 7, ETarget::Sprite, kMenuScroll},
};

// --- final comic -----------------------------------------------------------------------------

constexpr SParamEntry kZoomBezier[] = {Vector(EParam::Zoom, kBezier, kBezier)};
constexpr SParamEntry kComicDrop[] = {
    Vector(EParam::Position, Constant(102.0f), kBezier),
    Float(EParam::Opacity, kLinear),
};
constexpr SParamEntry kComicSlide[] = {Vector(EParam::Position, kBezier, Constant(86.0f))};
constexpr SParamEntry kComicRise[] = {
    Vector(EParam::Position, Constant(503.0f), kBezier),
    Vector(EParam::Zoom, kBezier, kBezier),
};

constexpr SRow kFinalComicRows[] = {
    {0, 0, 0, ETarget::Placed, kZoomBezier},
    {1, 0, 0, ETarget::Placed, kZoomBezier},
    {2, 0, 0, ETarget::Sprite, kComicDrop},
    {3, 0, 0, ETarget::Placed, kComicSlide},
    {4, 0, 0, ETarget::Placed, kComicRise},
};

// --- brand splash ----------------------------------------------------------------------------

constexpr SParamEntry kBrandPicture[] = {Vector(EParam::Zoom, kBezier, kBezier), Float(EParam::Opacity, kLinear)};

constexpr SRow kBrandRows[] = {
    {0, 0, 0, ETarget::Sprite, kBrandPicture},
};

// --- interior --------------------------------------------------------------------------------

constexpr SParamEntry kAngleLinear[] = {Float(EParam::Angle, kLinear)};
constexpr SParamEntry kAngleNoise[] = {Float(EParam::Angle, kNoise)};

constexpr SRow kInteriorRows[] = {
    {0, 0, 2, ETarget::Sprite, kMenuScroll},
    {0, 3, 3, ETarget::Placed, kAngleLinear},
    {0, 4, 9, ETarget::Placed, kAngleNoise},
};

// --- mole ------------------------------------------------------------------------------------

constexpr SParamEntry kMoleFrames[] = {Float(EParam::FrameIndex, kLinearInt), Float(EParam::Opacity, kLinear)};

constexpr SRow kMoleRows[] = {
    {0, 0, 0, ETarget::Sprite, kMoleFrames}, {1, 0, 0, ETarget::Sprite, kMoleFrames},
    {2, 0, 0, ETarget::Sprite, kMoleFrames}, {3, 0, 0, ETarget::Sprite, kMoleFrames},
    {4, 0, 0, ETarget::Sprite, kMoleFrames}, {5, 0, 0, ETarget::Sprite, kMoleFrames},
    {6, 0, 0, ETarget::Sprite, kMoleFrames}, {7, 0, 0, ETarget::Sprite, kMoleFrames},
    {8, 0, 0, ETarget::Sprite, kMoleFrames}, {9, 0, 0, ETarget::Sprite, kMoleFrames},
    {10, 0, 0, ETarget::Sprite, kMoleFrames},
};

// --- position helper -------------------------------------------------------------------------

constexpr SParamEntry kValueBezier[] = {Float(EParam::FloatValue, kBezier)};
constexpr SParamEntry kValueLinear[] = {Float(EParam::FloatValue, kLinear)};
constexpr SParamEntry kFrameIndex[] = {Float(EParam::FrameIndex, kLinearInt)};
// The step's value itself is the opacity: 0 or 100 percent.
constexpr SParamEntry kFrameIndexBlink[] = {Float(EParam::FrameIndex, kLinearInt), Float(EParam::Opacity, kStepBool)};
constexpr SParamEntry kHelperWalk[] = {
    Vector(EParam::Position, kLinear, kLinear),
    Float(EParam::FrameIndex, kLinearInt),
    Float(EParam::Opacity, kLinear),
};
constexpr SParamEntry kHelperSwing[] = {Float(EParam::Angle, kBezier), Vector(EParam::Size, kBezier, kBezier)};
constexpr SParamEntry kHelperGrow[] = {
    Float(EParam::Angle, kBezier),
    Vector(EParam::Size, kLinear, kLinear),
    Float(EParam::Opacity, kBezier),
};

constexpr SRow kPositionHelperRows[] = {
    {0, 0, 0, ETarget::Placed, kZoomBezier},
    {1, 0, 0, ETarget::SceneValue, kValueBezier},
    {2, 0, 0, ETarget::SceneValue, kValueLinear},
    {3, 0, 0, ETarget::Sprite, kFrameLinear},
    {3, 1, 1, ETarget::Placed, kZoomBezier},
    {4, 0, 0, ETarget::SceneValue, kValueBezier},
    {5, 0, 1, ETarget::Sprite, kFrameIndex},
    {5, 2, 2, ETarget::Particles, kTimeLinear},
    {6, 0, 0, ETarget::Sprite, kFrameIndex},
    {6, 1, 1, ETarget::Sprite, kFrameIndexBlink},
    {6, 2, 2, ETarget::Sprite, kHelperWalk},
    {6, 3, 3, ETarget::Particles, kTimeLinear},
    {7, 0, 0, ETarget::Placed, kAngleLinear},
    {8, 0, 0, ETarget::Placed, kHelperSwing},
    {9, 0, 0, ETarget::Sprite, kHelperGrow},
};

} // namespace

const SSceneTable& GetLevelMapTable()
{
    static constexpr SSceneTable table{"place/levelmap.place", kLevelMapRows};
    return table;
}

const SSceneTable& GetMainMenuTable()
{
    static constexpr SSceneTable table{"place/mainmenudlg.place", kMainMenuRows};
    return table;
}

const SSceneTable& GetFinalComicTable()
{
    static constexpr SSceneTable table{"place/comix_final.place", kFinalComicRows};
    return table;
}

const SSceneTable& GetBrandTable()
{
    static constexpr SSceneTable table{"place/brand.place", kBrandRows};
    return table;
}

const SSceneTable& GetInteriorTable()
{
    static constexpr SSceneTable table{"place/interier.place", kInteriorRows};
    return table;
}

const SSceneTable& GetMoleTable()
{
    static constexpr SSceneTable table{"place/mole.place", kMoleRows};
    return table;
}

const SSceneTable& GetPositionHelperTable()
{
    static constexpr SSceneTable table{"place/kxposhelper.place", kPositionHelperRows};
    return table;
}

} // namespace __SceneGeneratedCode
