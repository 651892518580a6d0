#include "engine/particles/GlintImage.h"

#include "engine/foundation/File.h"
#include "engine/image/Bitmap.h"
#include "engine/image/BitmapIO.h"

namespace GlintParticles {

bool DecodeImage32(const std::vector<uint8_t>& data, std::unique_ptr<uint8_t[]>& pixels, int32_t& width,
                   int32_t& height)
{
    if (data.empty() || data.size() > 0x7FFFFFFFu) {
        return false;
    }
    Ostrel::CMemoryFile memory(data.data(), static_cast<int>(data.size()));
    Ostrel::Graphics::CBitmap::CBitmapFile reader(memory);
    Ostrel::CBitmapIO image;
    if (!image.Load(reader, false, 0, true, true)) {
        return false;
    }
    const int64_t expected = static_cast<int64_t>(image.GetWidth()) * image.GetHeight() * 4;
    if (image.GetFormat().m_BitsPerPixel != 32 || image.GetPixels() == nullptr || expected <= 0 ||
        static_cast<int64_t>(image.GetPixelsSize()) < expected) {
        return false;
    }
    width = image.GetWidth();
    height = image.GetHeight();
    pixels = image.TakePixels();
    return true;
}

} // namespace GlintParticles
