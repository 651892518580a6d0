// Loading a `.spr` file of 50 PNG images of 1024 x 1024 (read, decode, textures on the recording
// renderer), beside its baseline: the 50 bare libpng decodes of the same images. The overhead is
// the difference of the two; it should stay below 10%. Two more references tell the shares apart:
// the bare decodes with every image kept alive (fresh pixel memory, as a loaded file holds its
// images), and the image layer's own decodes.
#include <unistd.h>

#include <png.h>

#include <csetjmp>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/foundation/File.h"
#include "engine/graphics/RecordingGraphics.h"
#include "engine/image/Bitmap.h"
#include "engine/sprite/SprFileManager.h"
#include "tools/sprtool/SprImages.h"
#include "tools/sprtool/SprWriter.h"

namespace {

using namespace Ostrel;

constexpr int IMAGE_COUNT = 50;
constexpr int IMAGE_SIZE = 1024;
constexpr const char* SPR_NAME = "bench.spr";

// A sprite-like image: smooth colour, a soft round alpha, a little noise so that it does not
// compress to nothing.
SprTool::CBytes MakeImage(uint32_t seed)
{
    std::vector<uint8_t> pixels(static_cast<size_t>(IMAGE_SIZE) * IMAGE_SIZE * 4);
    uint32_t noise = seed * 2654435761u + 1;
    for (int y = 0; y < IMAGE_SIZE; ++y) {
        for (int x = 0; x < IMAGE_SIZE; ++x) {
            noise = noise * 1664525u + 1013904223u;
            uint8_t* pixel = &pixels[(static_cast<size_t>(y) * IMAGE_SIZE + x) * 4];
            const int dx = x - IMAGE_SIZE / 2;
            const int dy = y - IMAGE_SIZE / 2;
            const int distance = (dx * dx + dy * dy) >> 11;
            pixel[0] = static_cast<uint8_t>((x >> 2) + seed * 5 + (noise >> 29));
            pixel[1] = static_cast<uint8_t>((y >> 2) + seed * 3 + (noise >> 30));
            pixel[2] = static_cast<uint8_t>(((x + y) >> 3) + (noise >> 28));
            pixel[3] = static_cast<uint8_t>(distance > 255 ? 0 : 255 - distance);
        }
    }
    return SprTool::EncodePng(IMAGE_SIZE, IMAGE_SIZE, pixels.data(), 4, 6);
}

// The images and the `.spr` file made of them, in a scratch data folder removed at exit.
class CBenchData {
public:
    CBenchData()
        : m_folder(std::filesystem::temp_directory_path() / ("ostrel_sprite_bench_" + std::to_string(::getpid())))
    {
        std::filesystem::create_directories(m_folder);
        std::vector<SprTool::SImage> images;
        for (int i = 0; i < IMAGE_COUNT; ++i) {
            SprTool::SImage image;
            image.title = "image" + std::to_string(i);
            image.bytes = MakeImage(static_cast<uint32_t>(i));
            image.width = IMAGE_SIZE;
            image.height = IMAGE_SIZE;
            m_pngs.push_back(image.bytes);
            images.push_back(std::move(image));
        }
        SprTool::WriteBytesToFile((m_folder / SPR_NAME).string(),
                                  SprTool::WriteSprFile(SprTool::MakeSpritePerImage(images)));
        CFileSystem::GetInstance().SetFolderMode(true);
        CFileSystem::GetInstance().SetRootFolder(m_folder.string().c_str());
    }
    ~CBenchData() { std::filesystem::remove_all(m_folder); }
    CBenchData(const CBenchData&) = delete;
    CBenchData& operator=(const CBenchData&) = delete;

    const std::vector<SprTool::CBytes>& Pngs() const { return m_pngs; }

private:
    std::filesystem::path m_folder;
    std::vector<SprTool::CBytes> m_pngs;
};

const CBenchData& Data()
{
    static const CBenchData data;
    return data;
}

struct SPngSource {
    const uint8_t* bytes;
    size_t size;
    size_t position;
};

void ReadFromMemory(png_structp png, png_bytep out, size_t count)
{
    auto* source = static_cast<SPngSource*>(png_get_io_ptr(png));
    if (count > source->size - source->position) {
        png_error(png, "read past the end");
    }
    std::memcpy(out, source->bytes + source->position, count);
    source->position += count;
}

bool DecodeRows(png_structp png, png_infop info, std::vector<uint8_t>& pixels, std::vector<png_bytep>& rows)
{
    if (setjmp(png_jmpbuf(png)) != 0) {
        return false;
    }
    png_read_info(png, info);
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_read_update_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    pixels.resize(static_cast<size_t>(width) * height * 4);
    rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y) {
        rows[y] = pixels.data() + static_cast<size_t>(y) * width * 4;
    }
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    return true;
}

// What a decoder must do at the least: libpng into 32-bit pixels, nothing else.
bool DecodeBare(const SprTool::CBytes& bytes, std::vector<uint8_t>& pixels)
{
    SPngSource source{bytes.data(), bytes.size(), 0};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_read_fn(png, &source, ReadFromMemory);
    std::vector<png_bytep> rows;
    const bool decoded = DecodeRows(png, info, pixels, rows);
    png_destroy_read_struct(&png, &info, nullptr);
    return decoded;
}

void BM_BareLibpngDecodes(benchmark::State& state)
{
    const CBenchData& data = Data();
    for (auto _ : state) {
        for (const SprTool::CBytes& png : data.Pngs()) {
            std::vector<uint8_t> pixels;
            if (!DecodeBare(png, pixels)) {
                state.SkipWithError("libpng could not decode an image");
                return;
            }
            benchmark::DoNotOptimize(pixels.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * IMAGE_COUNT);
}
BENCHMARK(BM_BareLibpngDecodes)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// The same decodes with every image kept until all 50 are done, as a loaded sprite file keeps
// them: fresh pixel memory for each image, which the loop above reuses.
void BM_BareLibpngDecodesKept(benchmark::State& state)
{
    const CBenchData& data = Data();
    for (auto _ : state) {
        std::vector<std::vector<uint8_t>> images(data.Pngs().size());
        for (size_t i = 0; i < images.size(); ++i) {
            if (!DecodeBare(data.Pngs()[i], images[i])) {
                state.SkipWithError("libpng could not decode an image");
                return;
            }
        }
        benchmark::DoNotOptimize(images.data());
    }
    state.SetItemsProcessed(state.iterations() * IMAGE_COUNT);
}
BENCHMARK(BM_BareLibpngDecodesKept)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// The image layer's PNG decoder on the same images, as the sprite file calls it: the part of the
// overhead that is the codec's rather than the sprite file's.
void BM_EngineImageDecodes(benchmark::State& state)
{
    const CBenchData& data = Data();
    for (auto _ : state) {
        for (const SprTool::CBytes& png : data.Pngs()) {
            CMemoryFile file(png.data(), static_cast<int>(png.size()));
            const ref_ptr<Graphics::CBitmap> bitmap = new Graphics::CBitmap;
            if (!bitmap->Load(file)) {
                state.SkipWithError("the image layer could not decode an image");
                return;
            }
            benchmark::DoNotOptimize(bitmap->GetPixels());
        }
    }
    state.SetItemsProcessed(state.iterations() * IMAGE_COUNT);
}
BENCHMARK(BM_EngineImageDecodes)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// A device back end uploads a texture's pixels when it is made and, when the description asks for
// it, frees them: the recording back end keeps them. This one frees them the way a device does.
class CUploadingDevice : public Graphics::CRecordingDevice {
public:
    using CRecordingDevice::CRecordingDevice;

    ref_ptr<Graphics::CHardwareTexture> CreateHardwareTexture(const Graphics::STextureDescription& description) override
    {
        ref_ptr<Graphics::CHardwareTexture> texture = CRecordingDevice::CreateHardwareTexture(description);
        if (description.freeAfterUpload && description.image) {
            description.image->FreePixels();
        }
        return texture;
    }
};

class CUploadingGraphics : public Graphics::CRecordingGraphics {
public:
    CUploadingGraphics() : CRecordingGraphics(std::in_place_type<CUploadingDevice>) {}
};

template <typename TGraphics>
void LoadSprFiles(benchmark::State& state)
{
    Data();
    TGraphics graphics;
    graphics.SetRecording(false);
    for (auto _ : state) {
        const ref_ptr<Graphics::CSprFileLocalManager> local = new Graphics::CSprFileLocalManager(graphics);
        const ref_ptr<Graphics::SprFile::CSprFile> file = local->LoadSprFileNow(SPR_NAME);
        benchmark::DoNotOptimize(file.get());
        if (file->GetBitmapEntryCount() != IMAGE_COUNT || !file->GetBitmapEntry(IMAGE_COUNT - 1).HasLiveTexture()) {
            state.SkipWithError("the sprite file did not load whole");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * IMAGE_COUNT);
}

void BM_SprFileLoad(benchmark::State& state)
{
    LoadSprFiles<Graphics::CRecordingGraphics>(state);
}
BENCHMARK(BM_SprFileLoad)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void BM_SprFileLoadFreeingUploads(benchmark::State& state)
{
    LoadSprFiles<CUploadingGraphics>(state);
}
BENCHMARK(BM_SprFileLoadFreeingUploads)->Unit(benchmark::kMillisecond)->MinTime(3.0);

} // namespace
