#pragma once

#include <array>
#include <cstdint>

// The processor's drawing core: untextured and textured rectangles and textured triangles written
// into a 32-bit target with one colour, nearest-texel sampling and one of five blend modes.
//
// Pixels are 32-bit words of four channels, channel 0 in the lowest byte and channel 3 (alpha) in
// the highest; textures are kept in the target's byte order, so nothing is reordered here. Texture
// positions are 16.16 fixed-point texels. Pixels whose texel lies outside the texture are not drawn:
// there is neither wrapping nor clamping.
namespace Ostrel::Graphics {

enum ESoftwareBlend : int32_t {
    SoftwareBlendCopy = 0,
    SoftwareBlendAdd = 1,
    // The source is premultiplied by its alpha: d = min(255, d x (256 - a) / 256 + s).
    SoftwareBlendPremultiplied = 2,
    SoftwareBlendAlpha = 3,
    // d = min(255, d + s x (a + 1) / 256).
    SoftwareBlendAdditiveAlpha = 4,
};

// Two implementations of every pixel operation. The packed one works on all four channels of several
// pixels at once with 16-bit lanes; the table one uses the multiply and saturation tables below. They
// agree except for one unit in the alpha blend and in what the alpha blend leaves in channel 3.
enum class ESoftwarePixelPath {
    Table,
    Packed,
};

// False when this build has no packed implementation; a request for it then uses the tables.
bool IsPackedPixelPathAvailable() noexcept;
// The packed path when the processor reports the packed-integer feature and the build has it.
ESoftwarePixelPath ChooseSoftwarePixelPath() noexcept;

// [x][y] = (x x (y + 1)) >> 8.
extern const std::array<std::array<uint8_t, 256>, 256> BlendMulTable;
// [i] = min(i, 255).
extern const std::array<uint8_t, 512> BlendSatTable;

struct SSoftwareTarget {
    uint8_t* pixels = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    // Bytes from one row to the next: at least width x 4 and a multiple of 4.
    int32_t pitch = 0;
};

// A tightly packed image: rows of width pixels.
struct SSoftwareTexture {
    const uint32_t* pixels = nullptr;
    int32_t width = 0;
    int32_t height = 0;
};

// A triangle corner: x and y in target pixels, u and v in texels.
struct SSoftwareVertex {
    float x = 0.0f;
    float y = 0.0f;
    float u = 0.0f;
    float v = 0.0f;
};

// The colour argument of the textured rasterisers that leaves texels as they are.
inline constexpr uint32_t kSoftwareNoModulation = 0xFFFFFFFFu;

// Pixel column X is covered when its centre X + 0.5 lies in [x0, x1); rows likewise. The colour is
// drawn with the mode as it is.
void SoftwareFillRect(const SSoftwareTarget& target, float x0, float y0, float x1, float y1, int32_t mode,
                      uint32_t color, ESoftwarePixelPath path);

// One texel a pixel, starting at (tu0, tv0) at the rectangle's corner. A colour other than
// kSoftwareNoModulation multiplies every channel of each texel first.
void SoftwareBlitRect(const SSoftwareTarget& target, const SSoftwareTexture& texture, float x0, float y0, float x1,
                      float y1, int32_t tu0, int32_t tv0, int32_t mode, uint32_t color, ESoftwarePixelPath path);

// The texel rectangle (tu0, tv0)-(tu1, tv1) spread over the target rectangle.
void SoftwareStretchRect(const SSoftwareTarget& target, const SSoftwareTexture& texture, float x0, float y0,
                         float x1, float y1, int32_t tu0, int32_t tv0, int32_t tu1, int32_t tv1, int32_t mode,
                         uint32_t color, ESoftwarePixelPath path);

// Rows and columns are covered by the rule of the fill. Triangles with a non-finite corner are not
// drawn.
void SoftwareDrawTriangle(const SSoftwareTarget& target, const SSoftwareTexture& texture,
                          const SSoftwareVertex& p0, const SSoftwareVertex& p1, const SSoftwareVertex& p2,
                          uint32_t color, int32_t mode, ESoftwarePixelPath path);

} // namespace Ostrel::Graphics
