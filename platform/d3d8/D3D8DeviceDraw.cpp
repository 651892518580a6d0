/*
 * Carries out the draw calls of a Direct3D 8 device with OpenGL's fixed-function pipeline. A draw
 * is checked, then recorded; if it has primitives, ApplyState reloads render states, lights,
 * texture stages and matrices when they are out of date, BindVertexArrays points OpenGL at the
 * vertices, and the draw is issued. Triangle lists that follow the quad index pattern are instead
 * held back in m_pendingQuads, where adjoining draws merge until FlushPendingQuads sends them as
 * one. Held-back quads read their vertices late, so they must be flushed before the state, stream
 * or indices they depend on change.
 */
#include "platform/d3d8/D3D8Device_local.h"
#include "platform/d3d8/D3D8Hooks_local.h"

#include "platform/gl/GLMapping.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// Direct3D's fixed-function pipeline on OpenGL's. Surfaces hold their top row first, as Direct3D's
// memory does, so OpenGL rows are Direct3D rows; the projection flips y and moves every vertex half
// a pixel, because Direct3D puts pixel centres on integer coordinates and OpenGL between them.
namespace D3D8Substitute {

namespace {

namespace Mapping = Ostrel::Platform::GL;

// Direct3D's values as the render-state codes that the shared OpenGL mapping takes.
int CompareCode(DWORD compare)
{
    // D3DCMP_ALWAYS shares the default with values outside the enumeration, so an unknown
    // comparison lets everything pass.
    switch (compare) {
    case D3DCMP_NEVER:
        return Mapping::CompareNever;
    case D3DCMP_LESS:
        return Mapping::CompareLess;
    case D3DCMP_EQUAL:
        return Mapping::CompareEqual;
    case D3DCMP_LESSEQUAL:
        return Mapping::CompareLessEqual;
    case D3DCMP_GREATER:
        return Mapping::CompareGreater;
    case D3DCMP_NOTEQUAL:
        return Mapping::CompareNotEqual;
    case D3DCMP_GREATEREQUAL:
        return Mapping::CompareGreaterEqual;
    default:
        return Mapping::CompareAlways;
    }
}

GLenum MapCompare(DWORD compare)
{
    return Mapping::MapCompare(CompareCode(compare));
}

int BlendCode(DWORD factor)
{
    // D3DBLEND_ZERO has no case of its own: it and the factors not listed here come out as zero.
    switch (factor) {
    case D3DBLEND_ONE:
        return Mapping::BlendOne;
    case D3DBLEND_SRCCOLOR:
        return Mapping::BlendSrcColor;
    case D3DBLEND_INVSRCCOLOR:
        return Mapping::BlendInvSrcColor;
    case D3DBLEND_SRCALPHA:
        return Mapping::BlendSrcAlpha;
    case D3DBLEND_INVSRCALPHA:
        return Mapping::BlendInvSrcAlpha;
    case D3DBLEND_DESTALPHA:
        return Mapping::BlendDestAlpha;
    case D3DBLEND_INVDESTALPHA:
        return Mapping::BlendInvDestAlpha;
    case D3DBLEND_DESTCOLOR:
        return Mapping::BlendDestColor;
    case D3DBLEND_INVDESTCOLOR:
        return Mapping::BlendInvDestColor;
    case D3DBLEND_SRCALPHASAT:
        return Mapping::BlendSrcAlphaSaturated;
    default:
        return Mapping::BlendZero;
    }
}

int StencilOpCode(DWORD operation)
{
    // D3DSTENCILOP_KEEP falls to the default, as do unknown values, which therefore leave the
    // stencil buffer as it was.
    switch (operation) {
    case D3DSTENCILOP_ZERO:
        return Mapping::StencilZero;
    case D3DSTENCILOP_INCRSAT:
        return Mapping::StencilIncrementSaturated;
    case D3DSTENCILOP_REPLACE:
        return Mapping::StencilReplace;
    case D3DSTENCILOP_DECRSAT:
        return Mapping::StencilDecrementSaturated;
    case D3DSTENCILOP_INVERT:
        return Mapping::StencilInvert;
    case D3DSTENCILOP_INCR:
        return Mapping::StencilIncrement;
    case D3DSTENCILOP_DECR:
        return Mapping::StencilDecrement;
    default:
        return Mapping::StencilKeep;
    }
}

int AddressCode(DWORD address)
{
    // Clamping is both the answer for D3DTADDRESS_CLAMP and the fallback for the modes without a
    // case.
    switch (address) {
    case D3DTADDRESS_WRAP:
        return Mapping::AddressWrap;
    case D3DTADDRESS_MIRROR:
        return Mapping::AddressMirror;
    default:
        return Mapping::AddressClamp;
    }
}

int FilterCode(DWORD filter)
{
    // D3DTEXF_NONE becomes point filtering here, so a caller that must tell "no mipmaps" from
    // "nearest mipmap" has to test for it beforehand, as ApplyStages does.
    switch (filter) {
    case D3DTEXF_LINEAR:
        return Mapping::FilterLinear;
    case D3DTEXF_ANISOTROPIC:
        return Mapping::FilterAnisotropic;
    default:
        return Mapping::FilterPoint;
    }
}

int CullCode(DWORD cull)
{
    switch (cull) {
    case D3DCULL_CW:
        return Mapping::CullClockwise;
    case D3DCULL_CCW:
        return Mapping::CullCounterClockwise;
    default:
        return Mapping::CullNone;
    }
}

// Splits a D3DCOLOR, which packs alpha, red, green and blue from the top byte down, into the red,
// green, blue, alpha order that OpenGL takes. 0x80FF0000 gives (1, 0, 0, 0.502). Alpha needs no
// mask because the shift leaves just its eight bits.
void ToFloats(D3DCOLOR colour, float (&out)[4])
{
    out[0] = static_cast<float>((colour >> 16) & 0xFF) / 255.0f;
    out[1] = static_cast<float>((colour >> 8) & 0xFF) / 255.0f;
    out[2] = static_cast<float>(colour & 0xFF) / 255.0f;
    out[3] = static_cast<float>(colour >> 24) / 255.0f;
}

// Render states are stored as DWORDs, yet some of them, such as the fog distances, carry the bit
// pattern of a float. Copying the bytes reinterprets it without breaking the aliasing rules:
// 0x3F800000 gives 1.0, where a cast would give 1065353216.
float BitsToFloat(DWORD bits)
{
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

void SetGLMaterial(GLenum property, const D3DCOLORVALUE& colour)
{
    const float values[4] = {colour.r, colour.g, colour.b, colour.a};
    glMaterialfv(GL_FRONT_AND_BACK, property, values);
}

void SetGLLightColour(GLenum light, GLenum property, const D3DCOLORVALUE& colour)
{
    const float values[4] = {colour.r, colour.g, colour.b, colour.a};
    glLightfv(light, property, values);
}

// Where each field of a vertex of a flexible vertex format lies.
struct SVertexLayout {
    // True when positions are already in screen space and carry a reciprocal w; such vertices skip
    // lighting, fog and the world, view and projection matrices.
    bool transformed = false;
    // Byte offsets from the start of the vertex; -1 means that the format lacks the field.
    int normal = -1;
    int diffuse = -1;
    int specular = -1;
    UINT texCount = 0;
    int texOffset[kStageCount] = {};
    // Number of floats in the set, 1 to 4, not bytes. Entries from texCount on stay zero and must
    // not be used.
    int texSize[kStageCount] = {};
    // Bytes from the start of the vertex to the end of its last counted field. The stream's stride
    // may be larger, but CheckDrawable refuses a smaller one.
    UINT size = 0;
};

// Walks the fields in the order the flexible vertex format fixes (position, normal, point size,
// diffuse, specular, texture sets) and adds up their sizes. XYZRHW with a diffuse colour and one
// two-float texture set puts diffuse at 16 and the set at 20, with size 28. The tests below must
// stay in this order, since each offset depends on the fields before it.
SVertexLayout LayoutOf(DWORD fvf)
{
    SVertexLayout layout;
    layout.transformed = (fvf & D3DFVF_POSITION_MASK) == D3DFVF_XYZRHW;
    int offset = layout.transformed ? 16 : 12;
    if ((fvf & D3DFVF_NORMAL) != 0) {
        layout.normal = offset;
        offset += 12;
    }
    // The point size is not passed on to OpenGL, but its four bytes still push the later fields
    // back.
    if ((fvf & D3DFVF_PSIZE) != 0) {
        offset += 4;
    }
    if ((fvf & D3DFVF_DIFFUSE) != 0) {
        layout.diffuse = offset;
        offset += 4;
    }
    if ((fvf & D3DFVF_SPECULAR) != 0) {
        layout.specular = offset;
        offset += 4;
    }
    // Sets beyond kStageCount are dropped, which keeps the loop inside the two arrays; they then
    // do not count towards size either.
    layout.texCount = std::min<UINT>((fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT, kStageCount);
    for (UINT set = 0; set < layout.texCount; ++set) {
        // Two bits a set from bit 16: 0 two floats, 1 three, 2 four, 3 one.
        static const int kSizes[4] = {2, 3, 4, 1};
        layout.texSize[set] = kSizes[(fvf >> (16 + 2 * set)) & 3];
        layout.texOffset[set] = offset;
        offset += 4 * layout.texSize[set];
    }
    layout.size = static_cast<UINT>(offset);
    return layout;
}

// An input of OpenGL's texture combiner: where the value comes from, and whether its colour or its
// alpha is read, plain or as one minus the value.
struct SCombineArgument {
    GLenum source;
    GLenum operand;
};

// Translates a D3DTA argument, whose low bits select the source while two flags modify it.
// D3DTA_TFACTOR becomes GL_CONSTANT, which ApplyStages loads as the environment colour.
// D3DTA_CURRENT works on stage 0 as well, because GL_PREVIOUS means the primary colour on the
// first unit, just as Direct3D starts from the diffuse colour.
SCombineArgument CombineArgument(DWORD argument, bool colour)
{
    GLenum source = GL_PRIMARY_COLOR;
    switch (argument & D3DTA_SELECTMASK) {
    case D3DTA_CURRENT:
        source = GL_PREVIOUS;
        break;
    case D3DTA_TEXTURE:
        source = GL_TEXTURE;
        break;
    case D3DTA_TFACTOR:
        source = GL_CONSTANT;
        break;
    default:
        // The combiner has no input for the specular colour; the diffuse one stands in.
        break;
    }
    const bool complement = (argument & D3DTA_COMPLEMENT) != 0;
    // OpenGL accepts only alpha operands for the alpha combiner, so that channel reads alpha with
    // or without the replicate flag.
    const bool alpha = !colour || (argument & D3DTA_ALPHAREPLICATE) != 0;
    if (alpha) {
        return {source, complement ? GLenum{GL_ONE_MINUS_SRC_ALPHA} : GLenum{GL_SRC_ALPHA}};
    }
    return {source, complement ? GLenum{GL_ONE_MINUS_SRC_COLOR} : GLenum{GL_SRC_COLOR}};
}

// The names for slots 0, 1 and 2 have consecutive values in OpenGL, so adding the slot to the
// first one reaches the others. This sets state on the active texture unit.
void SetCombineArgument(bool colour, int slot, SCombineArgument argument)
{
    glTexEnvi(GL_TEXTURE_ENV, (colour ? GL_SOURCE0_RGB : GL_SOURCE0_ALPHA) + slot,
              static_cast<GLint>(argument.source));
    glTexEnvi(GL_TEXTURE_ENV, (colour ? GL_OPERAND0_RGB : GL_OPERAND0_ALPHA) + slot,
              static_cast<GLint>(argument.operand));
}

// One channel (colour or alpha) of a texture stage as an OpenGL combiner.
void SetCombine(bool colour, DWORD operation, DWORD argument1, DWORD argument2)
{
    // The defaults describe D3DTOP_MODULATE, which therefore has no case below; operations that
    // are not listed also end up as a modulate.
    GLenum mode = GL_MODULATE;
    float scale = 1.0f;
    SCombineArgument first = CombineArgument(argument1, colour);
    const SCombineArgument second = CombineArgument(argument2, colour);
    // The third input matters to GL_INTERPOLATE, which computes first * blend + second * (1 -
    // blend), the order of Direct3D's blend operations. With a blend alpha of 0.25 the result is a
    // quarter of argument 1 and three quarters of argument 2. The cases below change just the
    // source, so the weight is an alpha in both channels.
    SCombineArgument blend{GL_PRIMARY_COLOR, GL_SRC_ALPHA};
    switch (operation) {
    case D3DTOP_DISABLE:
        mode = GL_REPLACE;
        // Passing on the previous result is what a disabled operation means. From ApplyStages this
        // is reached for the alpha channel, as a disabled colour operation ends the cascade before
        // any combiner is set.
        first = CombineArgument(D3DTA_CURRENT, colour);
        break;
    case D3DTOP_SELECTARG1:
        mode = GL_REPLACE;
        break;
    case D3DTOP_SELECTARG2:
        mode = GL_REPLACE;
        // GL_REPLACE reads input 0 alone, so the second argument has to be moved there.
        first = second;
        break;
    case D3DTOP_MODULATE2X:
        scale = 2.0f;
        break;
    case D3DTOP_MODULATE4X:
        scale = 4.0f;
        break;
    case D3DTOP_ADD:
    case D3DTOP_ADDSMOOTH:
        mode = GL_ADD;
        break;
    case D3DTOP_ADDSIGNED:
        mode = GL_ADD_SIGNED;
        break;
    case D3DTOP_ADDSIGNED2X:
        mode = GL_ADD_SIGNED;
        scale = 2.0f;
        break;
    case D3DTOP_SUBTRACT:
        mode = GL_SUBTRACT;
        break;
    case D3DTOP_BLENDDIFFUSEALPHA:
        mode = GL_INTERPOLATE;
        break;
    case D3DTOP_BLENDTEXTUREALPHA:
    case D3DTOP_BLENDTEXTUREALPHAPM:
        mode = GL_INTERPOLATE;
        blend.source = GL_TEXTURE;
        break;
    case D3DTOP_BLENDFACTORALPHA:
        mode = GL_INTERPOLATE;
        blend.source = GL_CONSTANT;
        break;
    case D3DTOP_BLENDCURRENTALPHA:
        mode = GL_INTERPOLATE;
        blend.source = GL_PREVIOUS;
        break;
    case D3DTOP_DOTPRODUCT3:
        // The dot product fills all four channels; the alpha combiner is not used then.
        mode = colour ? GLenum{GL_DOT3_RGBA} : GLenum{GL_REPLACE};
        break;
    default:
        break;
    }
    glTexEnvi(GL_TEXTURE_ENV, colour ? GL_COMBINE_RGB : GL_COMBINE_ALPHA, static_cast<GLint>(mode));
    // The scale is written even when it is 1, because the unit would otherwise keep the 2 or 4 of
    // an earlier operation.
    glTexEnvf(GL_TEXTURE_ENV, colour ? GL_RGB_SCALE : GL_ALPHA_SCALE, scale);
    SetCombineArgument(colour, 0, first);
    SetCombineArgument(colour, 1, second);
    SetCombineArgument(colour, 2, blend);
}

// The stage's texture transform for OpenGL's column vectors. Direct3D extends two texture
// coordinates to (u, v, 1, 0), so the translation sits in its third row; OpenGL extends them to
// (s, t, 0, 1). Generated coordinates arrive as (x, y, z, 1) in both. The result keeps q at 1,
// because Direct3D does not divide unless asked to project.
void LoadTextureTransform(const D3DMATRIX& matrix, bool generated)
{
    // Filled column by column, so the entry for an input and an output lies at input * 4 + output.
    // The loops leave the row that makes q at zero, and the last entry is set afterwards.
    float columns[16] = {};
    for (int output = 0; output < 3; ++output) {
        for (int input = 0; input < 4; ++input) {
            float value = matrix.m[input][output];
            if (!generated) {
                // Moves Direct3D's third row into OpenGL's fourth column and clears the third. A
                // 0.25 in m[2][0] lands in columns[12], so s becomes s * m[0][0] + t * m[1][0] +
                // 0.25.
                value = input == 2 ? 0.0f : input == 3 ? matrix.m[2][output] : value;
            }
            columns[input * 4 + output] = value;
        }
    }
    columns[15] = 1.0f;
    glLoadMatrixf(columns);
}

} // namespace

// Brings OpenGL up to date with the device before a draw. The vertex format is compared as well as
// the dirty flag, because it decides whether vertices are lit, fogged and transformed, and whether
// they bring a diffuse colour.
void CDevice8::ApplyState()
{
    if (!m_stateDirty && m_appliedShader == m_vertexShader) {
        return;
    }
    const SVertexLayout layout = LayoutOf(m_vertexShader);
    ApplyRenderStates(layout.transformed);
    if (m_renderStates[D3DRS_LIGHTING] != 0 && !layout.transformed) {
        ApplyLights(layout.diffuse >= 0);
    }
    ApplyStages();
    // The matrices go last: ApplyLights leaves the view alone in the model-view matrix, and
    // ApplyStages leaves the identity there, so drawing after either of them without this step
    // would put vertices in the wrong place.
    ApplyTransforms(layout.transformed);
    m_stateDirty = false;
    m_appliedShader = m_vertexShader;
}

// Loads the states that depend on neither a texture stage nor a single light. Both branches of
// each switch are written out because OpenGL keeps its state between draws, and a setting left out
// would carry over from the previous one.
void CDevice8::ApplyRenderStates(bool transformed)
{
    const DWORD* states = m_renderStates;
    glViewport(static_cast<GLint>(m_viewport.X), static_cast<GLint>(m_viewport.Y),
               static_cast<GLsizei>(m_viewport.Width), static_cast<GLsizei>(m_viewport.Height));
    glDepthRange(m_viewport.MinZ, m_viewport.MaxZ);
    // Depth and stencil tests are turned on only if a depth-stencil surface is set, whatever the
    // render states say.
    const bool hasDepth = m_depthStencil != nullptr;
    if (states[D3DRS_ZENABLE] != D3DZB_FALSE && hasDepth) {
        glEnable(GL_DEPTH_TEST);
    } else {
        glDisable(GL_DEPTH_TEST);
    }
    glDepthFunc(MapCompare(states[D3DRS_ZFUNC]));
    glDepthMask(states[D3DRS_ZWRITEENABLE] != 0 ? GL_TRUE : GL_FALSE);
    const DWORD fill = states[D3DRS_FILLMODE];
    glPolygonMode(GL_FRONT_AND_BACK, fill == D3DFILL_POINT ? GL_POINT : fill == D3DFILL_WIREFRAME ? GL_LINE : GL_FILL);
    glShadeModel(states[D3DRS_SHADEMODE] == D3DSHADE_FLAT ? GL_FLAT : GL_SMOOTH);
    // Direct3D takes a flat-shaded triangle's colour from its first vertex, OpenGL by default from
    // its last. The entry point can be null, so it is tested before the call.
    if (m_gl.ProvokingVertex != nullptr) {
        m_gl.ProvokingVertex(GL_FIRST_VERTEX_CONVENTION);
    }
    if (states[D3DRS_ALPHATESTENABLE] != 0) {
        glEnable(GL_ALPHA_TEST);
    } else {
        glDisable(GL_ALPHA_TEST);
    }
    // The low eight bits of the reference become OpenGL's 0 to 1 range: 128 gives about 0.502.
    glAlphaFunc(MapCompare(states[D3DRS_ALPHAFUNC]), static_cast<float>(states[D3DRS_ALPHAREF] & 0xFF) / 255.0f);
    if (states[D3DRS_ALPHABLENDENABLE] != 0) {
        glEnable(GL_BLEND);
    } else {
        glDisable(GL_BLEND);
    }
    glBlendFunc(Mapping::MapBlendSource(BlendCode(states[D3DRS_SRCBLEND])),
                Mapping::MapBlendDestination(BlendCode(states[D3DRS_DESTBLEND])));
    // Direct3D's front faces are clockwise on screen; the flip of y makes them counter-clockwise in
    // OpenGL's window coordinates, so the shared mapping is asked as for clockwise front faces.
    glFrontFace(GL_CCW);
    const GLenum culled = Mapping::MapCullFace(CullCode(states[D3DRS_CULLMODE]), GL_CW);
    if (culled == 0) {
        glDisable(GL_CULL_FACE);
    } else {
        glEnable(GL_CULL_FACE);
        glCullFace(culled);
    }
    if (states[D3DRS_STENCILENABLE] != 0 && hasDepth) {
        glEnable(GL_STENCIL_TEST);
    } else {
        glDisable(GL_STENCIL_TEST);
    }
    glStencilFunc(MapCompare(states[D3DRS_STENCILFUNC]), static_cast<GLint>(states[D3DRS_STENCILREF]),
                  states[D3DRS_STENCILMASK]);
    glStencilOp(Mapping::MapStencilOp(StencilOpCode(states[D3DRS_STENCILFAIL])),
                Mapping::MapStencilOp(StencilOpCode(states[D3DRS_STENCILZFAIL])),
                Mapping::MapStencilOp(StencilOpCode(states[D3DRS_STENCILPASS])));
    glStencilMask(states[D3DRS_STENCILWRITEMASK]);
    const DWORD writeMask = states[D3DRS_COLORWRITEENABLE];
    // For target formats that KeepsAlphaAtOne names, alpha writes are masked off regardless of the
    // render state, so drawing cannot alter the stored alpha.
    const bool alphaKept = m_renderTarget != nullptr && KeepsAlphaAtOne(m_renderTarget->GetFormat().format);
    glColorMask((writeMask & D3DCOLORWRITEENABLE_RED) != 0, (writeMask & D3DCOLORWRITEENABLE_GREEN) != 0,
                (writeMask & D3DCOLORWRITEENABLE_BLUE) != 0,
                (writeMask & D3DCOLORWRITEENABLE_ALPHA) != 0 && !alphaKept);
    glDisable(GL_DITHER);

    // Table fog wins when both kinds are set, and vertex fog is used when the table mode is none.
    // Both go to OpenGL's one fog unit. Screen-space vertices get no fog here.
    const DWORD fogMode =
        states[D3DRS_FOGTABLEMODE] != D3DFOG_NONE ? states[D3DRS_FOGTABLEMODE] : states[D3DRS_FOGVERTEXMODE];
    if (states[D3DRS_FOGENABLE] != 0 && fogMode != D3DFOG_NONE && !transformed) {
        glEnable(GL_FOG);
        glFogi(GL_FOG_MODE, fogMode == D3DFOG_LINEAR ? GL_LINEAR : fogMode == D3DFOG_EXP ? GL_EXP : GL_EXP2);
        float colour[4];
        ToFloats(states[D3DRS_FOGCOLOR], colour);
        glFogfv(GL_FOG_COLOR, colour);
        glFogf(GL_FOG_START, BitsToFloat(states[D3DRS_FOGSTART]));
        glFogf(GL_FOG_END, BitsToFloat(states[D3DRS_FOGEND]));
        glFogf(GL_FOG_DENSITY, BitsToFloat(states[D3DRS_FOGDENSITY]));
    } else {
        glDisable(GL_FOG);
    }

    const bool lit = states[D3DRS_LIGHTING] != 0 && !transformed;
    if (lit) {
        glEnable(GL_LIGHTING);
    } else {
        glDisable(GL_LIGHTING);
        // ApplyLights decides on colour tracking for lit vertices, but it is not called for unlit
        // ones, so tracking is ended here.
        glDisable(GL_COLOR_MATERIAL);
    }
    const bool specular = states[D3DRS_SPECULARENABLE] != 0;
    // With lighting, the separate mode keeps the specular part apart and adds it after texturing.
    // Without lighting there is no such part, so GL_COLOR_SUM adds the vertex's secondary colour
    // instead.
    glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL, lit && specular ? GL_SEPARATE_SPECULAR_COLOR : GL_SINGLE_COLOR);
    if (!lit && specular) {
        glEnable(GL_COLOR_SUM);
    } else {
        glDisable(GL_COLOR_SUM);
    }
    if (states[D3DRS_NORMALIZENORMALS] != 0) {
        glEnable(GL_NORMALIZE);
    } else {
        glDisable(GL_NORMALIZE);
    }
}

// Loads the material, the global ambient colour and the enabled lights. It leaves the view in the
// model-view matrix, so ApplyTransforms has to run afterwards. hasDiffuse tells whether the vertex
// format has a colour for the material to follow.
void CDevice8::ApplyLights(bool hasDiffuse)
{
    const DWORD* states = m_renderStates;
    // Light positions and directions are given in world space; OpenGL transforms them by the
    // model-view matrix current when they are set, which is the view here.
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(&m_view.m[0][0]);
    float ambient[4];
    ToFloats(states[D3DRS_AMBIENT], ambient);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
    glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, states[D3DRS_LOCALVIEWER] != 0 ? GL_TRUE : GL_FALSE);

    // Tracking has to be off while the material is loaded, or OpenGL would keep the tracked
    // property at the vertex colour and ignore the value given for it.
    glDisable(GL_COLOR_MATERIAL);
    SetGLMaterial(GL_DIFFUSE, m_material.Diffuse);
    SetGLMaterial(GL_AMBIENT, m_material.Ambient);
    SetGLMaterial(GL_SPECULAR, m_material.Specular);
    SetGLMaterial(GL_EMISSION, m_material.Emissive);
    // OpenGL rejects a shininess outside 0 to 128 with an error and keeps the old one, hence the
    // clamp.
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, std::clamp(m_material.Power, 0.0f, 128.0f));
    // OpenGL follows the vertex colour with one material property; Direct3D's usual choices map onto it.
    if (states[D3DRS_COLORVERTEX] != 0 && hasDiffuse) {
        const bool diffuse = states[D3DRS_DIFFUSEMATERIALSOURCE] == D3DMCS_COLOR1;
        const bool ambientSource = states[D3DRS_AMBIENTMATERIALSOURCE] == D3DMCS_COLOR1;
        // Zero means that nothing is tracked. Diffuse and ambient come first and can be followed
        // together; emission and specular are considered only if neither of those takes its value
        // from the vertex colour.
        GLenum tracked = 0;
        if (diffuse && ambientSource) {
            tracked = GL_AMBIENT_AND_DIFFUSE;
        } else if (diffuse) {
            tracked = GL_DIFFUSE;
        } else if (ambientSource) {
            tracked = GL_AMBIENT;
        } else if (states[D3DRS_EMISSIVEMATERIALSOURCE] == D3DMCS_COLOR1) {
            tracked = GL_EMISSION;
        } else if (states[D3DRS_SPECULARMATERIALSOURCE] == D3DMCS_COLOR1) {
            tracked = GL_SPECULAR;
        }
        if (tracked != 0) {
            // The property is chosen before tracking is enabled, because enabling it at once
            // copies the current colour into whichever property is selected.
            glColorMaterial(GL_FRONT_AND_BACK, tracked);
            glEnable(GL_COLOR_MATERIAL);
        }
    }

    // Counts the OpenGL lights handed out. Enabled lights fill them without gaps, so two enabled
    // lights take GL_LIGHT0 and GL_LIGHT1 whatever their Direct3D indices are. Once kGLLightCount
    // are taken, the remaining lights are passed over.
    DWORD used = 0;
    for (const auto& [index, slot] : m_lights) {
        if (!slot.enabled || used == kGLLightCount) {
            continue;
        }
        const GLenum light = GL_LIGHT0 + used++;
        const D3DLIGHT8& source = slot.light;
        SetGLLightColour(light, GL_DIFFUSE, source.Diffuse);
        SetGLLightColour(light, GL_SPECULAR, source.Specular);
        SetGLLightColour(light, GL_AMBIENT, source.Ambient);
        if (source.Type == D3DLIGHT_DIRECTIONAL) {
            // A position with w = 0 is a direction in OpenGL, pointing towards the light, whereas
            // Direct3D's points the way the light travels; hence the signs.
            const float direction[4] = {-source.Direction.x, -source.Direction.y, -source.Direction.z, 0.0f};
            glLightfv(light, GL_POSITION, direction);
            // A cutoff of 180 degrees means no cone. It and the attenuation are set explicitly
            // because this OpenGL light may have served as a spot or point light before.
            glLightf(light, GL_SPOT_CUTOFF, 180.0f);
            glLightf(light, GL_CONSTANT_ATTENUATION, 1.0f);
            glLightf(light, GL_LINEAR_ATTENUATION, 0.0f);
            glLightf(light, GL_QUADRATIC_ATTENUATION, 0.0f);
        } else {
            const float position[4] = {source.Position.x, source.Position.y, source.Position.z, 1.0f};
            glLightfv(light, GL_POSITION, position);
            if (source.Type == D3DLIGHT_SPOT) {
                const float direction[3] = {source.Direction.x, source.Direction.y, source.Direction.z};
                glLightfv(light, GL_SPOT_DIRECTION, direction);
                // Phi is the whole cone in radians, while OpenGL wants half of it in degrees:
                // 1.5708 * 0.5 * 57.29578 is 45. OpenGL accepts 0 to 90 here, besides the special
                // 180.
                glLightf(light, GL_SPOT_CUTOFF, std::clamp(source.Phi * 0.5f * 57.29578f, 0.0f, 90.0f));
                glLightf(light, GL_SPOT_EXPONENT, std::clamp(source.Falloff, 0.0f, 128.0f));
            } else {
                glLightf(light, GL_SPOT_CUTOFF, 180.0f);
            }
            glLightf(light, GL_CONSTANT_ATTENUATION, source.Attenuation0);
            glLightf(light, GL_LINEAR_ATTENUATION, source.Attenuation1);
            glLightf(light, GL_QUADRATIC_ATTENUATION, source.Attenuation2);
        }
        glEnable(light);
    }
    // Goes on from the last light used, so lights enabled by an earlier call do not stay lit.
    for (; used < kGLLightCount; ++used) {
        glDisable(GL_LIGHT0 + used);
    }
}

// Sets up each texture unit from the stage of the same number. It changes the active unit and the
// matrix mode as it goes: unit 0 is active again at the end, but the mode is left at GL_TEXTURE,
// which ApplyTransforms then replaces.
void CDevice8::ApplyStages()
{
    float factor[4];
    ToFloats(m_renderStates[D3DRS_TEXTUREFACTOR], factor);
    // Texture generation planes are given in eye space.
    glMatrixMode(GL_MODELVIEW);
    // OpenGL multiplies an eye plane by the inverse of the model-view matrix current when it is
    // set, so the identity keeps the planes given below unchanged.
    glLoadIdentity();
    bool active = true;
    for (DWORD stage = 0; stage < m_textureUnits; ++stage) {
        const DWORD* states = m_stageStates[stage];
        m_gl.ActiveTexture(GL_TEXTURE0 + stage);
        glMatrixMode(GL_TEXTURE);
        // A disabled stage ends the cascade: later stages do nothing either. So does a later stage
        // that would read a texture it does not have, as drivers do; stage 0 reads opaque white.
        CTexture8* texture = m_textures[stage];
        const bool readsTexture = (states[D3DTSS_COLORARG1] & D3DTA_SELECTMASK) == D3DTA_TEXTURE ||
                                  (states[D3DTSS_COLORARG2] & D3DTA_SELECTMASK) == D3DTA_TEXTURE;
        // Once false, the flag stays false for the remaining stages, so one disabled stage turns
        // off all units after it even if their own states ask for a texture.
        active = active && states[D3DTSS_COLOROP] != D3DTOP_DISABLE &&
                 (stage == 0 || texture != nullptr || !readsTexture);
        if (!active) {
            // A unit without an enabled texture passes the previous colour through, combiner
            // included, which is just what an ended cascade needs.
            glDisable(GL_TEXTURE_2D);
            glDisable(GL_TEXTURE_GEN_S);
            glDisable(GL_TEXTURE_GEN_T);
            glDisable(GL_TEXTURE_GEN_R);
            glLoadIdentity();
            continue;
        }
        glEnable(GL_TEXTURE_2D);
        // The white texture also serves later stages that have no texture but do not read one:
        // without an enabled texture OpenGL would skip their combiner altogether.
        glBindTexture(GL_TEXTURE_2D, texture != nullptr ? texture->GetGLTexture() : m_whiteTexture);
        if (texture != nullptr) {
            const int minFilter = FilterCode(states[D3DTSS_MINFILTER]);
            const bool mipmapped = texture->GetLevelCount() > 1 && states[D3DTSS_MIPFILTER] != D3DTEXF_NONE;
            // The shared mapping picks the level choice from its second argument.
            const GLenum minification =
                mipmapped ? Mapping::MapMinFilter(minFilter,
                                                  states[D3DTSS_MIPFILTER] == D3DTEXF_POINT ? Mapping::FilterPoint
                                                                                            : Mapping::FilterLinear,
                                                  2)
                          : Mapping::MapMinFilter(minFilter, Mapping::FilterPoint, Mapping::kMipFilterNone);
            // Filtering and addressing belong to the stage in Direct3D but to the texture object
            // here, so they are handed over after each bind, which also covers one texture used on
            // two stages with different settings only as far as the last stage's values.
            texture->ApplySampling(
                static_cast<GLint>(Mapping::MapTextureAddress(AddressCode(states[D3DTSS_ADDRESSU]))),
                static_cast<GLint>(Mapping::MapTextureAddress(AddressCode(states[D3DTSS_ADDRESSV]))),
                static_cast<GLint>(minification),
                static_cast<GLint>(Mapping::MapMagFilter(FilterCode(states[D3DTSS_MAGFILTER]))));
        }
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
        glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, factor);
        SetCombine(true, states[D3DTSS_COLOROP], states[D3DTSS_COLORARG1], states[D3DTSS_COLORARG2]);
        SetCombine(false, states[D3DTSS_ALPHAOP], states[D3DTSS_ALPHAARG1], states[D3DTSS_ALPHAARG2]);

        // The high half of the state selects generated coordinates and the low half a vertex
        // texture set; BindVertexArrays reads the low half.
        const DWORD generation = states[D3DTSS_TEXCOORDINDEX] & 0xFFFF0000u;
        GLint generationMode = 0;
        if (generation == D3DTSS_TCI_CAMERASPACENORMAL) {
            generationMode = GL_NORMAL_MAP;
        } else if (generation == D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR) {
            generationMode = GL_REFLECTION_MAP;
        } else if (generation == D3DTSS_TCI_CAMERASPACEPOSITION) {
            generationMode = GL_EYE_LINEAR;
        }
        const GLenum coordinates[3] = {GL_S, GL_T, GL_R};
        const GLenum switches[3] = {GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_TEXTURE_GEN_R};
        for (int axis = 0; axis < 3; ++axis) {
            if (generationMode == 0) {
                glDisable(switches[axis]);
                continue;
            }
            glTexGeni(coordinates[axis], GL_TEXTURE_GEN_MODE, generationMode);
            if (generationMode == GL_EYE_LINEAR) {
                float plane[4] = {};
                // Gives axis 0 the plane (1, 0, 0, 0), axis 1 (0, 1, 0, 0) and axis 2 (0, 0, 1,
                // 0), so s, t and r receive the eye-space x, y and z.
                plane[axis] = 1.0f;
                glTexGenfv(coordinates[axis], GL_EYE_PLANE, plane);
            }
            glEnable(switches[axis]);
        }
        // The low byte holds the coordinate count; the mask removes D3DTTFF_PROJECTED, so that
        // flag by itself does not switch the transform on.
        if ((states[D3DTSS_TEXTURETRANSFORMFLAGS] & 0xFF) == D3DTTFF_DISABLE) {
            glLoadIdentity();
        } else {
            LoadTextureTransform(m_textureMatrices[stage], generationMode != 0);
        }
    }
    m_gl.ActiveTexture(GL_TEXTURE0);
}

// Loads the projection and model-view matrices for one of the two kinds of vertices and leaves
// GL_MODELVIEW as the matrix mode. The viewport's size goes into both, so a change of viewport
// calls for new matrices too.
void CDevice8::ApplyTransforms(bool transformed)
{
    const auto width = static_cast<float>(m_viewport.Width);
    const auto height = static_cast<float>(m_viewport.Height);
    glMatrixMode(GL_PROJECTION);
    if (transformed) {
        // Screen positions: pixel x covers x - 0.5 .. x + 0.5 in Direct3D, x .. x + 1 in OpenGL.
        const float x = static_cast<float>(m_viewport.X);
        const float y = static_cast<float>(m_viewport.Y);
        // Undoes what glViewport will do, so that a screen position lands on its own pixel. With a
        // viewport at 0 and 640 wide, x = 0 becomes 1/640 - 1, which the viewport maps to 0.5, the
        // centre of the first pixel. y is not flipped, as it already counts rows from the top.
        // Depth 0 to 1 becomes -1 to 1.
        const float screen[16] = {2.0f / width, 0, 0, 0, 0, 2.0f / height, 0, 0, 0, 0, 2.0f, 0,
                                  (1.0f - 2.0f * x) / width - 1.0f, (1.0f - 2.0f * y) / height - 1.0f, -1.0f, 1.0f};
        glLoadMatrixf(screen);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        return;
    }
    // Applied to Direct3D's clip coordinates: y flipped, half a pixel right and down, depth 0..w
    // turned into OpenGL's -w..w.
    const float adjust[16] = {1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 2, 0, 1.0f / width, 1.0f / height, -1, 1};
    glLoadMatrixf(adjust);
    // Direct3D's row-vector matrices, read by OpenGL column by column, are their own transposes.
    glMultMatrixf(&m_projection.m[0][0]);
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(&m_view.m[0][0]);
    // OpenGL applies the matrix multiplied last first, so vertices pass through world, view,
    // projection and then the adjustment.
    glMultMatrixf(&m_world.m[0][0]);
}

// Points OpenGL's client arrays at the fields of the current vertex format. vertices is the first
// vertex to draw, and vertexCount must not be zero because the copy below subtracts one from it.
// OpenGL reads the memory when the draw is issued, so it has to stay valid and unmoved until then.
void CDevice8::BindVertexArrays(const uint8_t* vertices, UINT vertexCount)
{
    const SVertexLayout layout = LayoutOf(m_vertexShader);
    const auto stride = static_cast<GLsizei>(m_streamStride);
    const uint8_t* base = vertices;
    if (layout.transformed) {
        // OpenGL takes (x, y, z, 1) / rhw so that it interpolates with perspective as Direct3D does.
        // The last vertex may end where its fields end, short of a full stride.
        m_transformedVertices.assign(vertices, vertices + size_t{vertexCount - 1} * m_streamStride + layout.size);
        for (UINT vertex = 0; vertex < vertexCount; ++vertex) {
            uint8_t* position = m_transformedVertices.data() + size_t{vertex} * m_streamStride;
            float values[4];
            std::memcpy(values, position, sizeof values);
            // With rhw = 0.5 and x = 100, w is 2 and x becomes 200, which OpenGL's division turns
            // back into 100. A zero rhw is taken as w = 1 to avoid dividing by zero. The copy
            // keeps the application's buffer unchanged.
            const float w = values[3] != 0.0f ? 1.0f / values[3] : 1.0f;
            const float rewritten[4] = {values[0] * w, values[1] * w, values[2] * w, w};
            std::memcpy(position, rewritten, sizeof rewritten);
        }
        base = m_transformedVertices.data();
    }
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(layout.transformed ? 4 : 3, GL_FLOAT, stride, base);
    if (layout.normal >= 0) {
        glEnableClientState(GL_NORMAL_ARRAY);
        glNormalPointer(GL_FLOAT, stride, base + layout.normal);
    } else {
        glDisableClientState(GL_NORMAL_ARRAY);
        glNormal3f(0.0f, 0.0f, 0.0f);
    }
    if (layout.diffuse >= 0) {
        glEnableClientState(GL_COLOR_ARRAY);
        // A D3DCOLOR lies in little-endian memory as blue, green, red, alpha, which is the order
        // GL_BGRA names.
        glColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, stride, base + layout.diffuse);
    } else {
        glDisableClientState(GL_COLOR_ARRAY);
        // Vertices without a diffuse colour count as opaque white, which leaves a modulated
        // texture as it is.
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    }
    if (layout.specular >= 0) {
        glEnableClientState(GL_SECONDARY_COLOR_ARRAY);
        m_gl.SecondaryColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, stride, base + layout.specular);
    } else {
        glDisableClientState(GL_SECONDARY_COLOR_ARRAY);
    }
    for (DWORD stage = 0; stage < m_textureUnits; ++stage) {
        m_gl.ClientActiveTexture(GL_TEXTURE0 + stage);
        // A stage may read any set, and several stages may share one: index 0 on stages 0 and 1
        // points both units at the first set. An index past the vertex's sets turns the array off.
        const DWORD set = m_stageStates[stage][D3DTSS_TEXCOORDINDEX] & 0xFFFFu;
        if (set < layout.texCount) {
            glEnableClientState(GL_TEXTURE_COORD_ARRAY);
            glTexCoordPointer(layout.texSize[set], GL_FLOAT, stride, base + layout.texOffset[set]);
        } else {
            glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        }
    }
    m_gl.ClientActiveTexture(GL_TEXTURE0);
}

// Checks what all draws have in common and returns the number of vertices, or of indices for an
// indexed draw, through vertexCount, which is left alone on failure. Since a layout takes at least
// 12 bytes, the test against the stride also rules out a zero stride, by which
// DrawIndexedPrimitive divides. The limit on primitives keeps the counts within an int: 1048575
// triangles need 3145725 vertices.
HRESULT CDevice8::CheckDrawable(D3DPRIMITIVETYPE type, UINT primitiveCount, UINT& vertexCount) const
{
    if (!m_inScene || m_renderTarget == nullptr || m_streamSource == nullptr || m_vertexShader == 0 ||
        type < D3DPT_POINTLIST || type > D3DPT_TRIANGLEFAN || primitiveCount > 0xFFFFFu ||
        LayoutOf(m_vertexShader).size > m_streamStride) {
        return D3DERR_INVALIDCALL;
    }
    const Mapping::SDrawRange range = Mapping::MapPrimitives(static_cast<int>(type), 0, static_cast<int>(primitiveCount));
    vertexCount = static_cast<UINT>(range.vertexCount);
    return D3D_OK;
}

// Counts draws as OpenGL gets them, whereas RecordDraw keeps them as they were requested; three
// quad draws that merge give three records but one count.
void CDevice8::CountOpenGLDraw()
{
    SHooks& hooks = Hooks();
    if (hooks.recording) {
        ++hooks.glDraws;
    }
}

// Tells whether a quad draw can be added to the held-back one. Its vertices must begin where those
// end: 8 vertices from vertex 4 can be continued only by a draw from vertex 12. The joined indices
// must also fit in the stretch that follows the pattern, since a flush reads them from the start
// of the index buffer. The caller must have checked that m_indices is not null.
bool CDevice8::JoinsPendingQuads(UINT firstVertex, UINT indexCount) const noexcept
{
    // Every change of state, stream, indices or vertex format draws the held-back quads first, so
    // an active record was queued under the state in force now.
    return m_pendingQuads.active && !m_stateDirty && m_appliedShader == m_vertexShader &&
           uint64_t{m_pendingQuads.firstVertex} + m_pendingQuads.vertexCount == firstVertex &&
           uint64_t{m_pendingQuads.indexCount} + indexCount <= uint64_t{m_indices->GetQuadPatternQuads()} * 6;
}

// Draws the held-back quads, if there are any. It uses the stream, stride, indices and vertex
// format in force at the time of the call and does not apply state, so it has to run before any of
// them is changed.
void CDevice8::FlushPendingQuads()
{
    if (!m_pendingQuads.active) {
        return;
    }
    // The record is copied and cleared before anything else, so it is spent on every path,
    // including the one where the stream or indices are gone and the quads are dropped.
    const SPendingQuads quads = m_pendingQuads;
    m_pendingQuads.active = false;
    if (m_streamSource == nullptr || m_indices == nullptr) {
        return;
    }
    // The base moves to the first held-back vertex so that the indices can start from quad 0
    // again. Two quads use 12 indices naming vertices 0 to 7, which is the range given to the
    // draw.
    BindVertexArrays(m_streamSource->GetData() + size_t{quads.firstVertex} * m_streamStride, quads.vertexCount);
    CountOpenGLDraw();
    m_gl.DrawRangeElements(GL_TRIANGLES, 0, quads.vertexCount - 1, static_cast<GLsizei>(quads.indexCount),
                           m_indices->GetIndexSize() == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT, m_indices->GetData());
}

// Draws the held-back quads if they depend on the given bytes of the buffer. The stream is
// compared as half-open ranges: 8 vertices from vertex 4 at a stride of 24 take bytes 96 to 288,
// so size bytes at offset 280 cause a flush and those at 288 do not. For the index buffer any
// range does.
void CDevice8::FlushPendingQuadsReading(const CBuffer8& buffer, UINT offset, UINT size)
{
    if (!m_pendingQuads.active) {
        return;
    }
    const uint64_t first = uint64_t{m_pendingQuads.firstVertex} * m_streamStride;
    const uint64_t end = first + uint64_t{m_pendingQuads.vertexCount} * m_streamStride;
    const bool readsStream = &buffer == static_cast<const CBuffer8*>(m_streamSource) && offset < end &&
                             uint64_t{offset} + size > first;
    if (readsStream || &buffer == static_cast<const CBuffer8*>(m_indices)) {
        FlushPendingQuads();
    }
}

void CDevice8::RecordDraw(D3DPRIMITIVETYPE type, bool indexed, UINT minIndex, UINT numVertices, UINT start,
                          UINT primitiveCount)
{
    SHooks& hooks = Hooks();
    if (hooks.recording) {
        // Draws without indices ignore the base vertex, so zero is recorded for them.
        hooks.draws.push_back({type, indexed, indexed ? m_baseVertexIndex : 0, minIndex, numVertices, start,
                               primitiveCount});
    }
}

// Draws vertices straight from the stream, in order. All checks come before the record, so a
// refused draw leaves no trace; a draw of zero primitives is recorded but does not reach OpenGL.
HRESULT CDevice8::DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount)
{
    UINT vertexCount = 0;
    const HRESULT checked = CheckDrawable(type, primitiveCount, vertexCount);
    if (FAILED(checked)) {
        return checked;
    }
    const UINT layoutSize = LayoutOf(m_vertexShader).size;
    // The last vertex needs room for its fields, not for a full stride. The sum is done in 64 bits
    // so that a large start vertex cannot wrap round and pass; with no vertices it does wrap,
    // which is why the test below looks at vertexCount first.
    const uint64_t end = (uint64_t{startVertex} + vertexCount - 1) * m_streamStride + layoutSize;
    if (vertexCount > 0 && end > m_streamSource->GetLength()) {
        return D3DERR_INVALIDCALL;
    }
    RecordDraw(type, false, 0, 0, startVertex, primitiveCount);
    if (primitiveCount == 0) {
        return D3D_OK;
    }
    // The held-back quads were requested earlier, so they are drawn first to keep the order that
    // blending and depth depend on.
    FlushPendingQuads();
    ApplyState();
    BindVertexArrays(m_streamSource->GetData() + size_t{startVertex} * m_streamStride, vertexCount);
    const Mapping::SDrawRange range = Mapping::MapPrimitives(static_cast<int>(type), 0, static_cast<int>(primitiveCount));
    CountOpenGLDraw();
    glDrawArrays(range.mode, 0, static_cast<GLsizei>(vertexCount));
    return D3D_OK;
}

// Holds quad lists back for merging and expands other indexed draws into plain vertices. minIndex
// and numVertices are recorded but not used for checking: the vertices needed are worked out from
// the indices or the quad pattern.
HRESULT CDevice8::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, UINT minIndex, UINT numVertices, UINT startIndex,
                                       UINT primitiveCount)
{
    UINT indexCount = 0;
    const HRESULT checked = CheckDrawable(type, primitiveCount, indexCount);
    if (FAILED(checked)) {
        return checked;
    }
    if (m_indices == nullptr || uint64_t{startIndex} + indexCount > m_indices->GetIndexCount()) {
        return D3DERR_INVALIDCALL;
    }
    // The vertices the stream holds from the base vertex on; every index must name one of them.
    const UINT layoutSize = LayoutOf(m_vertexShader).size;
    const uint64_t baseOffset = uint64_t{m_baseVertexIndex} * m_streamStride;
    // Counts whole vertices, letting the last one stop at its fields. A 92-byte stream with a
    // stride of 24 and a 20-byte layout holds (92 - 20) / 24 + 1 = 4. The comparison comes first
    // because the unsigned subtraction would wrap if the base lay beyond the end.
    const uint64_t available = m_streamSource->GetLength() >= baseOffset + layoutSize
                                   ? (m_streamSource->GetLength() - baseOffset - layoutSize) / m_streamStride + 1
                                   : 0;
    const uint8_t* source = m_streamSource->GetData() + baseOffset;
    // Quad lists index their vertices in a fixed pattern, so their range is known without reading
    // the indices, and OpenGL draws them from the stream with the buffer's indices in client memory.
    // The pattern holds the same for every run of quads, so a draw from quad q is the draw from
    // quad 0 with the stream moved on by q quads.
    if (type == D3DPT_TRIANGLELIST && startIndex % 6 == 0 && indexCount % 6 == 0 &&
        uint64_t{startIndex} + indexCount <= uint64_t{m_indices->GetQuadPatternQuads()} * 6) {
        // Six indices and four vertices make a quad, so a start index of 12 with two triangles
        // means the four vertices from vertex 8 on.
        const UINT firstVertex = startIndex / 6 * 4;
        const UINT vertexCount = indexCount / 6 * 4;
        if (uint64_t{firstVertex} + vertexCount > available) {
            return D3DERR_INVALIDCALL;
        }
        RecordDraw(type, true, minIndex, numVertices, startIndex, primitiveCount);
        if (primitiveCount == 0) {
            return D3D_OK;
        }
        const UINT streamFirst = m_baseVertexIndex + firstVertex;
        // Joining needs no state work, because the held-back quads were queued under the state in
        // force.
        if (JoinsPendingQuads(streamFirst, indexCount)) {
            m_pendingQuads.vertexCount += vertexCount;
            m_pendingQuads.indexCount += indexCount;
            return D3D_OK;
        }
        FlushPendingQuads();
        // State is applied when the quads are queued, not when they are drawn. That clears the
        // dirty flag and notes the vertex format, which JoinsPendingQuads compares for the next
        // draw.
        ApplyState();
        m_pendingQuads = {true, streamFirst, vertexCount, indexCount};
        return D3D_OK;
    }
    // Other indexed draws are expanded into a plain vertex stream, each index checked on the way:
    // the software OpenGL driver stalls on index buffers.
    m_expandedVertices.resize(size_t{indexCount} * m_streamStride);
    for (UINT position = 0; position < indexCount; ++position) {
        const uint32_t index = m_indices->GetIndex(startIndex + position);
        // An index beyond the stream refuses the whole draw. This happens before anything is
        // recorded, flushed or drawn, so the held-back quads remain as they were.
        if (index >= available) {
            return D3DERR_INVALIDCALL;
        }
        // Vertices keep the stream's stride in the copy, so BindVertexArrays can treat them like
        // the stream itself; the bytes between the layout's end and the next vertex are not
        // copied.
        std::memcpy(m_expandedVertices.data() + size_t{position} * m_streamStride,
                    source + size_t{index} * m_streamStride, layoutSize);
    }
    RecordDraw(type, true, minIndex, numVertices, startIndex, primitiveCount);
    if (primitiveCount == 0) {
        return D3D_OK;
    }
    FlushPendingQuads();
    ApplyState();
    // The vertices now stand in index order, so one is bound and drawn for each index, and a
    // vertex named twice appears twice.
    BindVertexArrays(m_expandedVertices.data(), indexCount);
    const Mapping::SDrawRange range = Mapping::MapPrimitives(static_cast<int>(type), 0, static_cast<int>(primitiveCount));
    CountOpenGLDraw();
    glDrawArrays(range.mode, 0, static_cast<GLsizei>(indexCount));
    return D3D_OK;
}

} // namespace D3D8Substitute
