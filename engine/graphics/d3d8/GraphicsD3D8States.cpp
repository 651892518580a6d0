/*
 * Turns the engine's render-state calls into Direct3D 8 device calls. Engine values are mapped to
 * Direct3D ones, and most setters go out through SetTransform, SetRenderState and SetStageState,
 * which do nothing without a device. Engine matrices keep the translation in the last column and
 * Direct3D in the last row, so matrices are transposed on the way and GetProjectionMatrix
 * transposes back. SetProjectionMatrix, SetPerspective, SetOrtho and SetOrtho2D replace the same
 * projection, so the last call counts. SetTextureMatrix and SetTexCoordGen likewise share the
 * transform of a stage.
 */
#include <bit>

#include "engine/foundation/Exception.h"
#include "engine/foundation/Log.h"
#include "engine/graphics/d3d8/D3D8Mapping.h"
#include "engine/graphics/d3d8/GraphicsD3D8.h"
#include "platform/d3d8/D3DX8.h"

// The render-state slots of the Direct3D 8 back end: every value goes to the device at once; the
// base's cache decides when a slot is called.
namespace Ostrel::Graphics {

using namespace Direct3D8;

namespace {

// A light that is not directional becomes a point light when its outer angle equals this. SetLight
// compares exactly, so the same float has to be passed in.
constexpr float kPointLightAngle = 3.1415927f;
// Large enough that a light fades through its attenuation factors rather than at a cut-off
// distance.
constexpr float kLightRange = 1000000.0f;

D3DMATRIX Transposed(const CMatrix44& matrix) noexcept
{
    D3DMATRIX result{};
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            result.m[row][column] = matrix.m[column][row];
        }
    }
    return result;
}

// Row r of the Direct3D matrix is column r of the engine's 3 x 4 matrix, with (0, 0, 0, 1) as the
// fourth column.
D3DMATRIX Expanded(const CMatrix34& matrix) noexcept
{
    // The translation lands in the last row: matrix.m[0][3] goes to result.m[3][0]. The 1 in the
    // corner keeps w at 1 for points.
    D3DMATRIX result{};
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 3; ++column) {
            result.m[row][column] = matrix.m[column][row];
        }
        result.m[row][3] = row == 3 ? 1.0f : 0.0f;
    }
    return result;
}

void NegateThirdRow(D3DMATRIX& matrix) noexcept
{
    // The third row multiplies the view-space z. Negating it lets the left-handed D3DX projections
    // serve a view that looks down negative z: a point at z = -5 is projected as if it were at 5.
    for (float& value : matrix.m[2]) {
        value = -value;
    }
}

D3DCOLORVALUE ColorValue(const float components[4]) noexcept
{
    return D3DCOLORVALUE{components[0], components[1], components[2], components[3]};
}

D3DTRANSFORMSTATETYPE TextureTransform(int stage) noexcept
{
    // The transforms of stages 0 to 7 have consecutive numbers in Direct3D, so the stage is an
    // offset. It is not checked here and must lie in that range.
    return static_cast<D3DTRANSFORMSTATETYPE>(D3DTS_TEXTURE0 + static_cast<uint32_t>(stage));
}

// The sphere-map transform of generated coordinates: scale by a half, y flipped, centred.
D3DMATRIX SphereMapTransform() noexcept
{
    // Brings -1..1 to 0..1 for row vectors, the last row adding the 0.5: x = 1 gives 1, x = -1
    // gives 0, and y = 1 gives 0 because of the flip.
    D3DMATRIX matrix{};
    matrix.m[0][0] = 0.5f;
    matrix.m[1][1] = -0.5f;
    matrix.m[2][2] = 1.0f;
    matrix.m[3][0] = 0.5f;
    matrix.m[3][1] = 0.5f;
    matrix.m[3][3] = 1.0f;
    return matrix;
}

bool IsIdentity(const CMatrix34& matrix) noexcept
{
    // The comparison is exact, so a matrix that is off by a rounding error counts as a real
    // transform.
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 4; ++column) {
            if (matrix.m[row][column] != (row == column ? 1.0f : 0.0f)) {
                return false;
            }
        }
    }
    return true;
}

} // namespace

void CGraphics_D3D8::SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX& matrix)
{
    if (m_device != nullptr) {
        m_device->SetTransform(state, &matrix);
    }
}

void CGraphics_D3D8::SetRenderState(D3DRENDERSTATETYPE state, DWORD value)
{
    if (m_device != nullptr) {
        m_device->SetRenderState(state, value);
    }
}

void CGraphics_D3D8::SetStageState(int stage, D3DTEXTURESTAGESTATETYPE type, DWORD value)
{
    // A negative stage is dropped, as the cast to DWORD would turn -1 into 4294967295.
    if (m_device != nullptr && stage >= 0) {
        m_device->SetTextureStageState(static_cast<DWORD>(stage), type, value);
    }
}

void CGraphics_D3D8::GetProjectionMatrix(CMatrix44& matrix) const
{
    // Starts at zero, so without a device the caller gets a zero matrix.
    D3DMATRIX projection{};
    if (m_device != nullptr) {
        // Asking the device rather than a stored copy means that projections made by
        // SetPerspective and the ortho calls are seen too.
        m_device->GetTransform(D3DTS_PROJECTION, &projection);
    }
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            matrix.m[row][column] = projection.m[column][row];
        }
    }
}

void CGraphics_D3D8::SetProjectionMatrix(const CMatrix44& matrix)
{
    SetTransform(D3DTS_PROJECTION, Transposed(matrix));
}

void CGraphics_D3D8::SetViewMatrix(const CMatrix34& matrix)
{
    IGraphicsDevice::SetViewMatrix(matrix);
    SetTransform(D3DTS_VIEW, Expanded(matrix));
}

void CGraphics_D3D8::SetWorldMatrix(const CMatrix34& matrix)
{
    IGraphicsDevice::SetWorldMatrix(matrix);
    SetTransform(D3DTS_WORLD, Expanded(matrix));
}

void CGraphics_D3D8::SetTextureAddress(int stage, int uMode, int vMode)
{
    SetStageState(stage, D3DTSS_ADDRESSU, MapTextureAddress(uMode));
    SetStageState(stage, D3DTSS_ADDRESSV, MapTextureAddress(vMode));
}

void CGraphics_D3D8::SetTextureFilter(int stage, int minFilter, int magFilter, int mipFilter, int keepMask)
{
    // Bits 1, 2 and 4 of keepMask leave the min, mag and mip filter as they are: a mask of 5 sends
    // the mag filter alone.
    if ((keepMask & 1) == 0) {
        SetStageState(stage, D3DTSS_MINFILTER, MapFilter(minFilter));
    }
    if ((keepMask & 2) == 0) {
        SetStageState(stage, D3DTSS_MAGFILTER, MapFilter(magFilter));
    }
    if ((keepMask & 4) == 0) {
        SetStageState(stage, D3DTSS_MIPFILTER, MapMipFilter(mipFilter));
    }
}

void CGraphics_D3D8::SetCullMode(int mode)
{
    SetRenderState(D3DRS_CULLMODE, MapCullMode(mode));
}

void CGraphics_D3D8::SetBlendFactors(int source, int destination, int keepMask)
{
    // Bit 1 keeps the source factor and bit 2 the destination factor; a mask of 0 sends both.
    if ((keepMask & 1) == 0) {
        SetRenderState(D3DRS_SRCBLEND, MapBlendSource(source));
    }
    if ((keepMask & 2) == 0) {
        SetRenderState(D3DRS_DESTBLEND, MapBlendDestination(destination));
    }
}

void CGraphics_D3D8::SetColorWriteMask(bool red, bool green, bool blue, bool alpha)
{
    // One state holds the four channels, so they are written together. Red and alpha alone give 1
    // | 8 = 9.
    SetRenderState(D3DRS_COLORWRITEENABLE, (red ? D3DCOLORWRITEENABLE_RED : 0) |
                                               (green ? D3DCOLORWRITEENABLE_GREEN : 0) |
                                               (blue ? D3DCOLORWRITEENABLE_BLUE : 0) |
                                               (alpha ? D3DCOLORWRITEENABLE_ALPHA : 0));
}

void CGraphics_D3D8::SetDepthFunc(int compare)
{
    SetRenderState(D3DRS_ZFUNC, MapCompare(compare));
}

void CGraphics_D3D8::SetColorMaterial(int source)
{
    static const D3DRENDERSTATETYPE kSources[] = {D3DRS_EMISSIVEMATERIALSOURCE, D3DRS_AMBIENTMATERIALSOURCE,
                                                  D3DRS_DIFFUSEMATERIALSOURCE, D3DRS_SPECULARMATERIALSOURCE};
    // source counts from 1 in the order of kSources: 3 takes the diffuse colour from the vertex
    // and the other three from the material. A value outside 1 to 4 takes all four from the
    // material, which also undoes an earlier choice.
    for (int index = 0; index < 4; ++index) {
        SetRenderState(kSources[index], source == index + 1 ? D3DMCS_COLOR1 : D3DMCS_MATERIAL);
    }
}

void CGraphics_D3D8::SetAlphaFunc(int compare, float reference)
{
    SetRenderState(D3DRS_ALPHAFUNC, MapCompare(compare));
    // Direct3D compares alpha with an 8-bit reference, so the float is packed into a byte.
    SetRenderState(D3DRS_ALPHAREF, PackByte(reference));
}

void CGraphics_D3D8::SetShadeMode(int mode)
{
    SetRenderState(D3DRS_SHADEMODE, mode == 2 ? D3DSHADE_GOURAUD : D3DSHADE_FLAT);
}

// Limits the stencil bits that are written; the mask in SetStencilFunc limits the bits that are
// compared.
void CGraphics_D3D8::SetStencilWriteMask(uint32_t mask)
{
    SetRenderState(D3DRS_STENCILWRITEMASK, mask);
}

void CGraphics_D3D8::SetStencilOps(int fail, int depthFail, int pass)
{
    SetRenderState(D3DRS_STENCILFAIL, MapStencilOp(fail));
    SetRenderState(D3DRS_STENCILZFAIL, MapStencilOp(depthFail));
    SetRenderState(D3DRS_STENCILPASS, MapStencilOp(pass));
}

void CGraphics_D3D8::SetStencilFunc(int compare, int reference, uint32_t mask)
{
    SetRenderState(D3DRS_STENCILFUNC, MapCompare(compare));
    SetRenderState(D3DRS_STENCILREF, static_cast<DWORD>(reference));
    SetRenderState(D3DRS_STENCILMASK, mask);
}

void CGraphics_D3D8::SetTexCoordGen(int stage, int mode)
{
    // Mode 1 ends the generation: index 0 selects the vertex's first coordinate set, whatever the
    // stage.
    if (mode == 1) {
        SetStageState(stage, D3DTSS_TEXCOORDINDEX, 0);
        return;
    }
    // Unknown modes return before anything is written, so the stage keeps its present set-up.
    if (mode != 2 && mode != 3) {
        return;
    }
    SetTransform(TextureTransform(stage), SphereMapTransform());
    // Two coordinates leave the transform. The input is a camera-space vector, the reflection
    // vector for mode 2 and the normal for mode 3, whose components SphereMapTransform brings from
    // -1..1 to 0..1.
    SetStageState(stage, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
    SetStageState(stage, D3DTSS_TEXCOORDINDEX,
                  mode == 2 ? D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR : D3DTSS_TCI_CAMERASPACENORMAL);
}

void CGraphics_D3D8::SetTextureMatrix(int stage, const CMatrix34& matrix)
{
    // With the transform disabled coordinates pass unchanged, just as an identity would leave
    // them. This also switches off a transform set by SetTexCoordGen.
    if (IsIdentity(matrix)) {
        SetStageState(stage, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
        return;
    }
    SetStageState(stage, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT3);
    D3DMATRIX transform{};
    transform.m[0][0] = matrix.m[0][0];
    transform.m[0][1] = matrix.m[1][0];
    transform.m[1][0] = matrix.m[0][1];
    transform.m[1][1] = matrix.m[1][1];
    // Direct3D extends a pair of texture coordinates to (u, v, 1), so the translation belongs in
    // the third row here and not in the fourth as in Expanded. With a scale of 2 and a shift of
    // 0.25, u = 0.5 gives 0.5 * 2 + 0.25 = 1.25.
    transform.m[2][0] = matrix.m[0][3];
    transform.m[2][1] = matrix.m[1][3];
    transform.m[2][2] = 1.0f;
    transform.m[3][3] = 1.0f;
    SetTransform(TextureTransform(stage), transform);
}

void CGraphics_D3D8::SetTextureStageOp(int stage, int operation, bool color, int firstKind, const float* firstConstant,
                                       int secondKind, const float* secondConstant)
{
    // Kind 3 is the constant argument. The device has a single texture factor for its stages, so a
    // later constant replaces an earlier one, and if both arguments are constants the second
    // stays.
    for (const float* constant : {firstKind == 3 ? firstConstant : nullptr, secondKind == 3 ? secondConstant : nullptr}) {
        if (constant == nullptr) {
            continue;
        }
        // A colour constant fills the three low bytes with red, green and blue under a full alpha.
        // An alpha constant reads constant[0] alone and fills the top byte.
        const DWORD factor = color ? 0xFF000000u | (FactorByte(constant[0]) << 16) | (FactorByte(constant[1]) << 8) |
                                         FactorByte(constant[2])
                                   : FactorByte(constant[0]) << 24;
        SetRenderState(D3DRS_TEXTUREFACTOR, factor);
    }
    SetStageState(stage, color ? D3DTSS_COLOROP : D3DTSS_ALPHAOP, MapTextureOp(operation));
    SetStageState(stage, color ? D3DTSS_COLORARG1 : D3DTSS_ALPHAARG1, MapTextureArgument(firstKind));
    SetStageState(stage, color ? D3DTSS_COLORARG2 : D3DTSS_ALPHAARG2, MapTextureArgument(secondKind));
}

void CGraphics_D3D8::SetLight(int index, const SLight& light)
{
    if (m_device == nullptr || index < 0) {
        return;
    }
    D3DLIGHT8 d3dLight{};
    // The directional flag is tested first, so the outer angle does not change the type of such a
    // light.
    d3dLight.Type = light.directional                    ? D3DLIGHT_DIRECTIONAL
                    : light.outerAngle == kPointLightAngle ? D3DLIGHT_POINT
                                                           : D3DLIGHT_SPOT;
    d3dLight.Diffuse = ColorValue(light.diffuse);
    d3dLight.Specular = ColorValue(light.specular);
    d3dLight.Ambient = ColorValue(light.ambient);
    d3dLight.Position = D3DVECTOR{light.position[0], light.position[1], light.position[2]};
    d3dLight.Direction = D3DVECTOR{light.direction[0], light.direction[1], light.direction[2]};
    d3dLight.Range = kLightRange;
    d3dLight.Falloff = light.spotExponent;
    d3dLight.Attenuation0 = light.constantAttenuation;
    d3dLight.Attenuation1 = light.linearAttenuation;
    d3dLight.Attenuation2 = light.quadraticAttenuation;
    // Direct3D measures the whole cone, while the engine's angles run from the axis to its edge:
    // an inner angle of 0.25 gives a Theta of 0.5.
    d3dLight.Theta = 2.0f * light.innerAngle;
    d3dLight.Phi = 2.0f * light.outerAngle;
    m_device->SetLight(static_cast<DWORD>(index), &d3dLight);
    // Setting a light also turns it on, and with it specular highlights for the whole device.
    m_device->LightEnable(static_cast<DWORD>(index), 1);
    m_device->SetRenderState(D3DRS_SPECULARENABLE, 1);
}

// Direct3D 8 has one material for both sides of a face, so the face argument has no effect.
void CGraphics_D3D8::SetMaterial(int /*face*/, const SMaterial& material)
{
    if (m_device == nullptr) {
        return;
    }
    D3DMATERIAL8 d3dMaterial{};
    d3dMaterial.Diffuse = ColorValue(material.diffuse);
    d3dMaterial.Ambient = ColorValue(material.ambient);
    d3dMaterial.Specular = ColorValue(material.specular);
    d3dMaterial.Emissive = ColorValue(material.emissive);
    d3dMaterial.Power = material.power;
    m_device->SetMaterial(&d3dMaterial);
}

void CGraphics_D3D8::SetFog(const SFog& fog)
{
    SetRenderState(D3DRS_FOGVERTEXMODE, MapFogMode(fog.mode));
    SetRenderState(D3DRS_FOGCOLOR, (PackByte(fog.red) << 16) | (PackByte(fog.green) << 8) | PackByte(fog.blue));
    // SetRenderState takes a DWORD whose bits Direct3D reads as a float for these three states. A
    // plain cast would turn a start of 0.5 into 0. Fog itself is switched through gSwitch.
    SetRenderState(D3DRS_FOGSTART, std::bit_cast<DWORD>(fog.start));
    SetRenderState(D3DRS_FOGEND, std::bit_cast<DWORD>(fog.end));
    SetRenderState(D3DRS_FOGDENSITY, std::bit_cast<DWORD>(fog.density));
}

void CGraphics_D3D8::SetPerspective(float width, float height, float nearPlane, float farPlane)
{
    const CDisplayMode& mode = Front().GetDisplayMode();
    const auto gameWidth = static_cast<float>(mode.gameWidth);
    const auto gameHeight = static_cast<float>(mode.gameHeight);
    const auto displayWidth = static_cast<float>(mode.displayWidth);
    const auto displayHeight = static_cast<float>(mode.displayHeight);
    // The sizes are divisors below, so a mode without them leaves the projection as it was.
    if (gameWidth <= 0.0f || gameHeight <= 0.0f || displayWidth <= 0.0f || displayHeight <= 0.0f) {
        return;
    }
    const float scaledWidth = width * displayWidth / gameWidth;
    const float scaledHeight = height * displayHeight / gameHeight;
    // With a game of 640 by 480, a display of 800 by 600 and a width of 2, scaledWidth is 2.5 and
    // left is 0.25 - 1.25 = -1. The view runs from -1 to 1.5, so on a display-sized viewport -1 to
    // 1 falls on the left 640 pixels. Vertically the extra goes below: a height of 1.5 gives
    // -1.125 to 0.75. The game area thus sits at the top left, where gFlipBuffers takes it from in
    // widescreen.
    const float left = (displayWidth - gameWidth) * (scaledWidth / displayWidth) * 0.5f - scaledWidth * 0.5f;
    const float bottom = (displayHeight - gameHeight) * (scaledHeight / displayHeight) * -0.5f - scaledHeight * 0.5f;
    D3DXMATRIX projection{};
    D3DXMatrixPerspectiveOffCenterLH(&projection, left, left + scaledWidth, bottom, bottom + scaledHeight, nearPlane,
                                     farPlane);
    NegateThirdRow(projection);
    SetTransform(D3DTS_PROJECTION, projection);
}

void CGraphics_D3D8::SetOrtho(float width, float height, float nearPlane, float farPlane)
{
    // Symmetric about the view axis, without the display scaling that SetPerspective applies.
    D3DXMATRIX projection{};
    D3DXMatrixOrthoLH(&projection, width, height, nearPlane, farPlane);
    NegateThirdRow(projection);
    SetTransform(D3DTS_PROJECTION, projection);
}

void CGraphics_D3D8::SetOrtho2D(float width, float height, float nearPlane, float farPlane)
{
    D3DMATRIX projection{};
    // Works in pixels with y pointing down. Width and height must not be 0 and the two planes must
    // differ, since they end up as divisors.
    projection.m[0][0] = 2.0f / width;
    projection.m[1][1] = -2.0f / height;
    projection.m[2][2] = farPlane / (farPlane - nearPlane);
    // The extra 0.5 moves the picture half a pixel left and up, because Direct3D 8 puts pixel
    // centres at whole coordinates. For a width of 640, x = 0.5 lands on -1 and x = 320.5 on 0.
    projection.m[3][0] = (2.0f / width) * (-width / 2.0f - 0.5f);
    projection.m[3][1] = (-2.0f / height) * (-height / 2.0f - 0.5f);
    projection.m[3][2] = -nearPlane * farPlane / (farPlane - nearPlane);
    projection.m[3][3] = 1.0f;
    SetTransform(D3DTS_PROJECTION, projection);
}

void CGraphics_D3D8::SetViewport(int x, int y, int width, int height)
{
    const D3DVIEWPORT8 viewport{static_cast<DWORD>(x), static_cast<DWORD>(y), static_cast<DWORD>(width),
                                static_cast<DWORD>(height), 0.0f, 1.0f};
    // Unlike SetRenderState, which ignores a missing device, this throws for it as well as for a
    // rectangle that Direct3D refuses.
    if (m_device == nullptr || FAILED(m_device->SetViewport(&viewport))) {
        throw CException("D3D8SetViewport : SetViewport : FAILED");
    }
}

void CGraphics_D3D8::SetAmbientColor(float red, float green, float blue, float /*ignored*/)
{
    SetRenderState(D3DRS_AMBIENT, 0xFF000000u | (PackByte(red) << 16) | (PackByte(green) << 8) | PackByte(blue));
}

void CGraphics_D3D8::SetLocalViewer(bool on)
{
    SetRenderState(D3DRS_LOCALVIEWER, on ? 1 : 0);
}

void CGraphics_D3D8::gSwitch(int switchId, bool on)
{
    D3DRENDERSTATETYPE state = D3DRS_ZENABLE;
    switch (switchId) {
    case SwitchDepthTest:
        state = D3DRS_ZENABLE;
        break;
    case SwitchDepthWrite:
        state = D3DRS_ZWRITEENABLE;
        break;
    case SwitchAlphaBlend:
        state = D3DRS_ALPHABLENDENABLE;
        break;
    case SwitchLighting:
        state = D3DRS_LIGHTING;
        break;
    case SwitchFog:
        state = D3DRS_FOGENABLE;
        break;
    case SwitchVertexColorMaterial:
        state = D3DRS_COLORVERTEX;
        break;
    // Returns before the write at the end, so an unknown id does not touch the depth test that
    // state starts out with.
    default:
        LogWriteLine("D3D8::gSwitch(%d) : Undefined value", switchId);
        return;
    }
    SetRenderState(state, on ? 1 : 0);
}

} // namespace Ostrel::Graphics
