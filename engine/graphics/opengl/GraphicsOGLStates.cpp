/*
 * Translates the renderer's render-state codes into fixed-function OpenGL calls for CGraphics_OGL.
 * A setter first reports through NoteDirectState or BeforeDirectChange, so that quads already
 * recorded for the kept frame are drawn under the old state, and then changes GL. Per-stage
 * setters call SelectStage before their GL calls, because those act on the active texture unit.
 * Methods that switch the GL matrix mode leave it at model-view again. Culling depends on the
 * winding stored by SetFrontFace, and projections depend on the render target active when they are
 * set.
 */
#include <GL/gl.h>
#include <GL/glext.h>

#include "engine/graphics/opengl/GraphicsOGL.h"
#include "platform/gl/GLMapping.h"

namespace Ostrel::Graphics {

using Platform::GL::MapBlendDestination;
using Platform::GL::MapBlendSource;
using Platform::GL::MapCompare;
using Platform::GL::MapCullFace;
using Platform::GL::MapMagFilter;
using Platform::GL::MapMinFilter;
using Platform::GL::MapStencilOp;
using Platform::GL::MapTextureAddress;

// The renderer's codes are the GL helper's, so states go to it unchanged.
namespace GLCode = Platform::GL;
// Pairs each renderer code with the helper's code of the same name. The setters below pass plain
// ints to the Map functions, so a mismatch would quietly select another state; a new code is
// guarded only once its pair is added here.
constexpr int kSharedCodes[][2] = {
    {BlendZero, GLCode::BlendZero}, {BlendOne, GLCode::BlendOne}, {BlendDestColor, GLCode::BlendDestColor},
    {BlendInvDestColor, GLCode::BlendInvDestColor}, {BlendSrcAlpha, GLCode::BlendSrcAlpha},
    {BlendInvSrcAlpha, GLCode::BlendInvSrcAlpha}, {BlendDestAlpha, GLCode::BlendDestAlpha},
    {BlendInvDestAlpha, GLCode::BlendInvDestAlpha}, {BlendSrcAlphaSaturated, GLCode::BlendSrcAlphaSaturated},
    {BlendSrcColor, GLCode::BlendSrcColor}, {BlendInvSrcColor, GLCode::BlendInvSrcColor},
    {CompareNever, GLCode::CompareNever}, {CompareLess, GLCode::CompareLess},
    {CompareLessEqual, GLCode::CompareLessEqual}, {CompareEqual, GLCode::CompareEqual},
    {CompareGreater, GLCode::CompareGreater}, {CompareNotEqual, GLCode::CompareNotEqual},
    {CompareGreaterEqual, GLCode::CompareGreaterEqual}, {CompareAlways, GLCode::CompareAlways},
    {FilterPoint, GLCode::FilterPoint}, {FilterLinear, GLCode::FilterLinear},
    {FilterAnisotropic, GLCode::FilterAnisotropic}, {kMipFilterNone, GLCode::kMipFilterNone},
    {AddressWrap, GLCode::AddressWrap}, {AddressClamp, GLCode::AddressClamp}, {AddressMirror, GLCode::AddressMirror},
    {CullNone, GLCode::CullNone}, {CullCounterClockwise, GLCode::CullCounterClockwise},
    {CullClockwise, GLCode::CullClockwise}, {PrimitivePointList, GLCode::PrimitivePointList},
    {PrimitiveLineList, GLCode::PrimitiveLineList}, {PrimitiveLineStrip, GLCode::PrimitiveLineStrip},
    {PrimitiveTriangleList, GLCode::PrimitiveTriangleList}, {PrimitiveTriangleStrip, GLCode::PrimitiveTriangleStrip},
    {PrimitiveTriangleFan, GLCode::PrimitiveTriangleFan}, {PrimitiveQuadList, GLCode::PrimitiveQuadList},
};
// Evaluated at compile time by the assertion below, so a pair that drifts apart stops the build
// and costs nothing at run time.
constexpr bool SameCodes()
{
    for (const auto& pair : kSharedCodes) {
        if (pair[0] != pair[1]) {
            return false;
        }
    }
    return true;
}
static_assert(SameCodes(), "the renderer's render-state codes must stay the GL helper's");

namespace {

constexpr float kRadiansToDegrees = 57.29578f;
constexpr float kPi = 3.14159265358979f;

// Maps operations 0 to 12 to a combiner function; others give 0, which is no combiner function.
// Several operations share an entry and are told apart in SetTextureStageOp: 3, 4 and 5 all
// modulate but differ in output scale, while 9, 10 and 11 all interpolate but take their weight
// from different sources.
GLenum CombineFunction(int operation)
{
    static const GLenum kFunctions[] = {GL_REPLACE,     GL_REPLACE,     GL_REPLACE,          GL_MODULATE,
                                        GL_MODULATE,    GL_MODULATE,    GL_ADD,              GL_ADD_SIGNED_ARB,
                                        GL_SUBTRACT_ARB, GL_INTERPOLATE_ARB, GL_INTERPOLATE_ARB, GL_INTERPOLATE_ARB,
                                        GL_DOT3_RGB_ARB};
    return operation >= 0 && operation <= 12 ? kFunctions[operation] : 0;
}

// Kind 3, the constant, is the one that makes SetTextureStageOp load a colour as well; a kind
// outside 1 to 4 gives 0.
GLenum CombineSource(int kind)
{
    switch (kind) {
    case 1:
        return GL_PREVIOUS_ARB;
    case 2:
        return GL_TEXTURE;
    case 3:
        return GL_CONSTANT_ARB;
    case 4:
        return GL_PRIMARY_COLOR_ARB;
    default:
        return 0;
    }
}

} // namespace

// Wrap modes are stored in the texture bound to the stage, not in the stage itself, so the texture
// has to be bound before this call. The stage is among the noted values, so the same modes on
// another stage still count as a change.
void CGraphics_OGL::SetTextureAddress(int stage, int uMode, int vMode)
{
    NoteDirectState(DirectTextureAddress, {static_cast<float>(stage), static_cast<float>(uMode), static_cast<float>(vMode)});
    SelectStage(stage);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, static_cast<GLint>(MapTextureAddress(uMode)));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, static_cast<GLint>(MapTextureAddress(vMode)));
}

void CGraphics_OGL::SetTextureFilter(int stage, int minFilter, int magFilter, int mipFilter, int /*keepMask*/)
{
    // Filters have no kind in EDirectState, so each call ends the recording so far, even when the
    // filters stay the same.
    BeforeDirectChange();
    SelectStage(stage);
    // GL has one minification setting that covers both the filter within a level and the choice
    // between mip levels, hence the mapping takes the mip filter too.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    static_cast<GLint>(MapMinFilter(minFilter, magFilter, mipFilter)));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(MapMagFilter(magFilter)));
}

void CGraphics_OGL::SetCullMode(int mode)
{
    NoteDirectState(DirectCull, {static_cast<float>(mode)});
    // The face is worked out from the winding stored at this moment. After SetFrontFace changes
    // the winding, the culled face stays as it was until this method runs again.
    const GLenum face = MapCullFace(mode, m_frontFace);
    // A result of 0 means that nothing is culled; it is no valid argument for glCullFace, so the
    // test is switched off instead.
    if (face == 0) {
        glDisable(GL_CULL_FACE);
        return;
    }
    glCullFace(face);
    glEnable(GL_CULL_FACE);
}

// Winding 2 makes counter-clockwise faces the front; any other value means clockwise.
void CGraphics_OGL::SetFrontFace(int winding)
{
    NoteDirectState(DirectFrontFace, {static_cast<float>(winding)});
    // Culling picks the face to drop by the winding in force.
    m_frontFace = winding == 2 ? GL_CCW : GL_CW;
    glFrontFace(m_frontFace);
}

void CGraphics_OGL::SetBlendFactors(int source, int destination, int /*keepMask*/)
{
    BeforeDirectChange();
    glBlendFunc(MapBlendSource(source), MapBlendDestination(destination));
}

// The mask also limits what glClear writes, so a channel switched off here keeps its old contents
// through a colour clear.
void CGraphics_OGL::SetColorWriteMask(bool red, bool green, bool blue, bool alpha)
{
    NoteDirectState(DirectColorMask, {static_cast<float>(red), static_cast<float>(green), static_cast<float>(blue), static_cast<float>(alpha)});
    glColorMask(red, green, blue, alpha);
}

void CGraphics_OGL::SetDepthFunc(int compare)
{
    NoteDirectState(DirectDepthFunc, {static_cast<float>(compare)});
    glDepthFunc(MapCompare(compare));
}

void CGraphics_OGL::SetColorMaterial(int source)
{
    NoteDirectState(DirectColorMaterial, {static_cast<float>(source)});
    static const GLenum kSources[] = {GL_EMISSION, GL_AMBIENT, GL_DIFFUSE, GL_SPECULAR};
    // Sources 1 to 4 pick a table entry, for example 3 gives GL_DIFFUSE. For other values GL
    // receives 0, reports an error and keeps the previous choice.
    glColorMaterial(GL_FRONT_AND_BACK, source >= 1 && source <= 4 ? kSources[source - 1] : 0);
}

void CGraphics_OGL::SetAlphaFunc(int compare, float reference)
{
    NoteDirectState(DirectAlphaFunc, {static_cast<float>(compare), reference});
    // GL clamps the reference to the range 0 to 1, while the noted value is the one passed in.
    glAlphaFunc(MapCompare(compare), reference);
}

void CGraphics_OGL::SetShadeMode(int mode)
{
    NoteDirectState(DirectShadeMode, {static_cast<float>(mode)});
    // Mode 2 is smooth; every other value falls back to flat.
    glShadeModel(mode == 2 ? GL_SMOOTH : GL_FLAT);
}

void CGraphics_OGL::SetStencilWriteMask(uint32_t mask)
{
    NoteDirectState(DirectStencilMask, {static_cast<float>(mask)});
    // Like the colour mask, this also restricts stencil clears: bits that are 0 in the mask
    // survive them.
    glStencilMask(mask);
}

void CGraphics_OGL::SetStencilOps(int fail, int depthFail, int pass)
{
    NoteDirectState(DirectStencilOps, {static_cast<float>(fail), static_cast<float>(depthFail), static_cast<float>(pass)});
    glStencilOp(MapStencilOp(fail), MapStencilOp(depthFail), MapStencilOp(pass));
}

void CGraphics_OGL::SetStencilFunc(int compare, int reference, uint32_t mask)
{
    NoteDirectState(DirectStencilFunc, {static_cast<float>(compare), static_cast<float>(reference), static_cast<float>(mask)});
    // GL applies the mask to both the reference and the stored value before comparing. With
    // reference 0x12 and mask 0x0F, the stored value's low four bits are compared with 2.
    glStencilFunc(MapCompare(compare), reference, mask);
}

// Mode 1 turns generation off, 2 generates sphere-map coordinates and 3 uses the normal; other
// values change no generation state. Modes 2 and 3 also replace the stage's texture matrix, so a
// matrix from SetTextureMatrix has to be set after this call to last.
void CGraphics_OGL::SetTexCoordGen(int stage, int mode)
{
    NoteDirectState(DirectTexCoordGen, {static_cast<float>(stage), static_cast<float>(mode)});
    SelectStage(stage);
    if (mode == 1) {
        glDisable(GL_TEXTURE_GEN_S);
        glDisable(GL_TEXTURE_GEN_T);
    } else if (mode == 2 || mode == 3) {
        const GLint generation = mode == 2 ? GL_SPHERE_MAP : GL_NORMAL_MAP_ARB;
        glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, generation);
        glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, generation);
        glEnable(GL_TEXTURE_GEN_S);
        glEnable(GL_TEXTURE_GEN_T);
        glMatrixMode(GL_TEXTURE);
        glLoadIdentity();
        // Normal components run from -1 to 1 but texture coordinates from 0 to 1. The scale
        // applies to the coordinate first and the translation second, giving 0.5 * n + 0.5: -1
        // becomes 0, 0 becomes 0.5 and 1 becomes 1.
        if (mode == 3) {
            glTranslatef(0.5f, 0.5f, 0.5f);
            glScalef(0.5f, 0.5f, 0.5f);
        }
    }
    glMatrixMode(GL_MODELVIEW);
}

void CGraphics_OGL::SetTextureMatrix(int stage, const CMatrix34& matrix)
{
    BeforeDirectChange();
    SelectStage(stage);
    const CMatrix44 expanded = CMatrix44::FromMatrix34(matrix);
    GLfloat values[16];
    // GL reads the sixteen values column by column, so the row and column indices trade places:
    // m[0][3] lands in values[12], where GL keeps the x translation.
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            values[column * 4 + row] = expanded.m[row][column];
        }
    }
    glMatrixMode(GL_TEXTURE);
    glLoadMatrixf(values);
    glMatrixMode(GL_MODELVIEW);
}

// Sets up one half of a stage's combiner, colour or alpha, so a stage needs two calls to be fully
// described. A constant pointer is read only when its kind is 3; it must then hold three floats
// for colour or one for alpha, and null leaves the stage's constant colour untouched.
void CGraphics_OGL::SetTextureStageOp(int stage, int operation, bool color, int firstKind, const float* firstConstant,
                                      int secondKind, const float* secondConstant)
{
    BeforeDirectChange();
    SelectStage(stage);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE_ARB);
    glTexEnvi(GL_TEXTURE_ENV, color ? GL_COMBINE_RGB_ARB : GL_COMBINE_ALPHA_ARB,
              static_cast<GLint>(CombineFunction(operation)));
    glTexEnvi(GL_TEXTURE_ENV, color ? GL_SOURCE0_RGB_ARB : GL_SOURCE0_ALPHA_ARB,
              static_cast<GLint>(CombineSource(firstKind)));
    glTexEnvi(GL_TEXTURE_ENV, color ? GL_SOURCE1_RGB_ARB : GL_SOURCE1_ALPHA_ARB,
              static_cast<GLint>(CombineSource(secondKind)));
    glTexEnvi(GL_TEXTURE_ENV, color ? GL_SOURCE2_RGB_ARB : GL_SOURCE2_ALPHA_ARB, GL_CONSTANT_ARB);
    // Interpolation yields first * weight + second * (1 - weight), and the weight is the third
    // source. Operation 9 takes it from the vertex colour, 10 from the texture and 11 from the
    // previous stage; a weight of 0.25 keeps a quarter of the first argument.
    if (operation >= 9 && operation <= 11) {
        static const GLint kThirdSources[] = {GL_PRIMARY_COLOR_ARB, GL_TEXTURE, GL_PREVIOUS_ARB};
        glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE2_RGB_ARB, kThirdSources[operation - 9]);
        glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE2_ALPHA_ARB, kThirdSources[operation - 9]);
    }
    // The scale is written for every operation, since one left over from an earlier operation 4 or
    // 5 would brighten the next. Modulating 0.5 by 0.5 gives 0.25 for operation 3, 0.5 for 4 and
    // 1.0 for 5.
    const GLfloat scale = operation == 4 ? 2.0f : operation == 5 ? 4.0f : 1.0f;
    glTexEnvf(GL_TEXTURE_ENV, color ? GL_RGB_SCALE_ARB : GL_ALPHA_SCALE, scale);
    if (color) {
        glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB_ARB, GL_SRC_COLOR);
        glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_RGB_ARB, GL_SRC_COLOR);
        // The third operand reads alpha even in the colour half, so an interpolation weight is a
        // single number applied equally to red, green and blue.
        glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND2_RGB_ARB, GL_SRC_ALPHA);
    } else {
        glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_ALPHA_ARB, GL_SRC_ALPHA);
        glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_ALPHA_ARB, GL_SRC_ALPHA);
        glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND2_ALPHA_ARB, GL_SRC_ALPHA);
    }
    for (const float* constant : {firstKind == 3 ? firstConstant : nullptr, secondKind == 3 ? secondConstant : nullptr}) {
        if (constant == nullptr) {
            continue;
        }
        const GLfloat values[4] = {color ? constant[0] : 0.0f, color ? constant[1] : 0.0f, color ? constant[2] : 0.0f,
                                   color ? 0.0f : constant[0]};
        glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, values);
    }
}

// Sets the light's values and switches it on; nothing here switches it off. GL transforms position
// and spot direction by the model-view matrix in force during the call, so the wanted matrix must
// be loaded first and the light set again when the view changes.
void CGraphics_OGL::SetLight(int index, const SLight& light)
{
    BeforeDirectChange();
    const GLenum id = GL_LIGHT0 + static_cast<GLenum>(index);
    glLightf(id, GL_SPOT_EXPONENT, light.spotExponent);
    // GL accepts a cut-off of 0 to 90 degrees, or exactly 180 for a light without a cone. An angle
    // equal to kPi is therefore given as the literal 180 and does not depend on rounding in the
    // product; a quarter of kPi gives about 45.
    glLightf(id, GL_SPOT_CUTOFF, light.outerAngle == kPi ? 180.0f : light.outerAngle * kRadiansToDegrees);
    glLightf(id, GL_CONSTANT_ATTENUATION, light.constantAttenuation);
    glLightf(id, GL_LINEAR_ATTENUATION, light.linearAttenuation);
    glLightf(id, GL_QUADRATIC_ATTENUATION, light.quadraticAttenuation);
    glEnable(id);
    glLightfv(id, GL_AMBIENT, light.ambient);
    glLightfv(id, GL_DIFFUSE, light.diffuse);
    glLightfv(id, GL_SPECULAR, light.specular);
    // The fourth component tells GL the kind of light: 0 makes the first three a direction towards
    // an infinitely distant light, 1 makes them a point.
    const GLfloat position[4] = {light.position[0], light.position[1], light.position[2],
                                 light.directional ? 0.0f : 1.0f};
    glLightfv(id, GL_POSITION, position);
    glLightfv(id, GL_SPOT_DIRECTION, light.direction);
}

void CGraphics_OGL::SetMaterial(int face, const SMaterial& material)
{
    BeforeDirectChange();
    const GLenum faces[] = {GL_FRONT, GL_BACK, GL_FRONT_AND_BACK};
    // Faces 1, 2 and 3 mean front, back and both. Anything else becomes 0, which GL rejects,
    // leaving the material unchanged.
    const GLenum side = face >= 1 && face <= 3 ? faces[face - 1] : 0;
    glMaterialfv(side, GL_AMBIENT, material.ambient);
    glMaterialfv(side, GL_DIFFUSE, material.diffuse);
    glMaterialfv(side, GL_SPECULAR, material.specular);
    glMaterialfv(side, GL_EMISSION, material.emissive);
    glMaterialf(side, GL_SHININESS, material.power);
}

// All parameters are written whatever the mode, though GL uses start and end for linear fog (mode
// 1) and density for the two exponential ones (2 and 3).
void CGraphics_OGL::SetFog(const SFog& fog)
{
    BeforeDirectChange();
    const GLint modes[] = {GL_LINEAR, GL_EXP, GL_EXP2};
    glFogi(GL_FOG_MODE, fog.mode >= 1 && fog.mode <= 3 ? modes[fog.mode - 1] : 0);
    glFogf(GL_FOG_DENSITY, fog.density);
    glFogf(GL_FOG_START, fog.start);
    glFogf(GL_FOG_END, fog.end);
    // Fog does not alter a fragment's alpha, so the fourth component has no effect on the result.
    const GLfloat colour[4] = {fog.red, fog.green, fog.blue, 0.0f};
    glFogfv(GL_FOG_COLOR, colour);
}

// Mirrors the image vertically when drawing to a target other than the default one. It multiplies
// the current matrix, so the projection must be selected and loaded beforehand. The translation
// reaches the vertex first, so y becomes height - y: under SetOrtho2D with height 600, y 0 goes to
// 600 and 600 to 0. The target is checked at the time of this call.
void CGraphics_OGL::ApplyTargetFlip(float height)
{
    if (m_activeTarget != m_defaultTarget) {
        glScalef(1.0f, -1.0f, 1.0f);
        glTranslatef(0.0f, -height, 0.0f);
    }
}

void CGraphics_OGL::SetPerspective(float width, float height, float nearPlane, float farPlane)
{
    // The three projection setters share one kind, so the leading 1, 2 or 3 tells them apart;
    // without it, an orthographic projection with the same four sizes would pass for an unchanged
    // one.
    NoteDirectState(DirectProjection, {1.0f, width, height, nearPlane, farPlane});
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Width and height measure the view at the near plane, centred on the axis: 8 by 6 spans -4 to
    // 4 and -3 to 3. GL requires both plane distances to be positive and different, and rejects an
    // empty width or height.
    glFrustum(-width / 2, width / 2, -height / 2, height / 2, nearPlane, farPlane);
    ApplyTargetFlip(height);
    glMatrixMode(GL_MODELVIEW);
}

void CGraphics_OGL::SetOrtho(float width, float height, float nearPlane, float farPlane)
{
    NoteDirectState(DirectProjection, {2.0f, width, height, nearPlane, farPlane});
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-width / 2, width / 2, -height / 2, height / 2, nearPlane, farPlane);
    ApplyTargetFlip(height);
    glMatrixMode(GL_MODELVIEW);
}

void CGraphics_OGL::SetOrtho2D(float width, float height, float nearPlane, float farPlane)
{
    NoteDirectState(DirectProjection, {3.0f, width, height, nearPlane, farPlane});
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Bottom is height and top is 0, so on the default target the origin is the upper left corner
    // and y grows downwards, as in pixel coordinates.
    glOrtho(0, width, height, 0, nearPlane, farPlane);
    ApplyTargetFlip(height);
    glMatrixMode(GL_MODELVIEW);
}

void CGraphics_OGL::SetViewport(int x, int y, int width, int height)
{
    NoteDirectState(DirectViewport, {static_cast<float>(x), static_cast<float>(y), static_cast<float>(width), static_cast<float>(height)});
    // GL counts y from the lower edge of the target, and the values are passed on without
    // conversion.
    glViewport(x, y, width, height);
}

void CGraphics_OGL::SetAmbientColor(float red, float green, float blue, float ignored)
{
    // The fourth value is noted and passed to GL as the colour's alpha, so a change in it alone
    // counts as a change of state.
    NoteDirectState(DirectAmbient, {red, green, blue, ignored});
    const GLfloat values[4] = {red, green, blue, ignored};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, values);
}

void CGraphics_OGL::SetTwoSidedLighting(bool on)
{
    NoteDirectState(DirectTwoSided, {static_cast<float>(on)});
    // When on, GL lights back faces with reversed normals and the back material, so the values
    // SetMaterial stores for face 2 come into use.
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, on ? 1 : 0);
}

void CGraphics_OGL::SetLocalViewer(bool on)
{
    NoteDirectState(DirectLocalViewer, {static_cast<float>(on)});
    // When off, GL computes specular highlights as if the viewer looked along one fixed direction;
    // when on, it uses the direction from each vertex to the eye, which costs more.
    glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, on ? 1 : 0);
}

void CGraphics_OGL::gSwitch(int switchId, bool on)
{
    BeforeDirectChange();
    static const GLenum kCapabilities[] = {GL_DEPTH_TEST, 0,         GL_BLEND,          GL_LIGHTING,   GL_FOG,
                                           GL_NORMALIZE,  GL_STENCIL_TEST, GL_COLOR_MATERIAL, GL_ALPHA_TEST, GL_DITHER};
    // Ids start at 1 and index the table less one, so 3 reaches GL_BLEND. An id outside the table
    // changes no GL state, though the kept frame has already been told of a change.
    if (switchId < 1 || switchId > 10) {
        return;
    }
    // Depth writing is a mask in GL and not a capability, so it has to leave before the table
    // lookup. The mask governs depth clears too: while it is off, glClear leaves the depth buffer
    // as it is.
    if (switchId == SwitchDepthWrite) {
        glDepthMask(on ? GL_TRUE : GL_FALSE);
        return;
    }
    const GLenum capability = kCapabilities[switchId - 1];
    if (on) {
        glEnable(capability);
    } else {
        glDisable(capability);
    }
}

} // namespace Ostrel::Graphics
