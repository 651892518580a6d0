/*
 * Scatters the findable pictures over the level map and synthesises the short sounds that go with
 * finding them. The coordinate tables drive the layers: every point becomes one marker object, and
 * a single id counter runs through all four layers in turn. The sound half rests on one recipe
 * table, read both for the effect entries and for making a file's samples, so the two agree on the
 * file names. The halves share no state.
 */
#include "tools/demo_data/DemoFinds.h"

#include <string>
#include <utility>
#include <vector>

#include "tools/demo_data/Synth.h"

namespace DemoData {

namespace {

// Saved ids of these layers and objects, apart from the others'.
constexpr uint32_t kFirstLayerId = 9700;
// The four tables hold 6 + 4 + 4 + 8 = 22 points, so the objects take 39700 to 39721.
constexpr uint32_t kFirstObjectId = 39700;
// The map's marker sprite of "spr/objects.spr".
constexpr uint32_t kPictureSprite = 4;
constexpr float kPictureSize = 24.0f;

struct SPoint {
    float x;
    float y;
};

// In the grass away from the buildings and the paths.
constexpr SPoint kCollectionPoints[] = {{520.0f, 420.0f},  {940.0f, 300.0f},  {1980.0f, 380.0f},
                                        {2480.0f, 1180.0f}, {760.0f, 1720.0f}, {2260.0f, 1640.0f}};
constexpr SPoint kButterflyPoints[] = {{640.0f, 900.0f}, {1300.0f, 1460.0f}, {2700.0f, 760.0f}, {1840.0f, 1820.0f}};
constexpr SPoint kCoinPoints[] = {{1120.0f, 700.0f}, {1700.0f, 1300.0f}, {2380.0f, 980.0f}, {880.0f, 1160.0f}};
constexpr SPoint kRingPoints[] = {{1380.0f, 1180.0f}, {1540.0f, 1220.0f}, {1660.0f, 1120.0f}, {1460.0f, 1320.0f},
                                  {1260.0f, 1300.0f}, {1760.0f, 1240.0f}, {1600.0f, 1380.0f}, {1340.0f, 1420.0f}};

// N is deduced from the table passed in, so a point added there needs no count changed here. The
// counter comes by reference and is left at the first id not yet used.
template <size_t N>
PlaceTool::SLayer PictureLayer(uint32_t layerId, uint32_t& nextObjectId, const char* name, const char* prefix,
                               const SPoint (&points)[N])
{
    PlaceTool::SLayer layer;
    layer.savedId = layerId;
    layer.name = name;
    for (size_t index = 0; index < N; ++index) {
        // Names count from 1 while the index counts from 0: "piece_1" to "piece_6".
        const std::string pictureName = std::string(prefix) + std::to_string(index + 1);
        PlaceTool::SObject picture =
            PlaceTool::Placed(1, pictureName.c_str(), nextObjectId++, points[index].x, points[index].y);
        picture.spriteId = kPictureSprite;
        picture.size[0] = kPictureSize;
        picture.size[1] = kPictureSize;
        layer.objects.push_back(std::move(picture));
    }
    return layer;
}

// Finds chime at the pitch of their kind; the cave and the branch thud and crack.
const std::vector<SSoundRecipe>& FindSoundRecipes()
{
    // Built once and kept for the program's life, so the pointer to a recipe that the lookup hands
    // out stays valid.
    static const std::vector<SSoundRecipe> recipes = {
        {"FIND_JEWEL", "sounds/find_jewel.wav", 1568.0, 0.35},
        {"FIND_STONE", "sounds/find_stone.wav", 784.0, 0.3},
        {"FIND_COIN", "sounds/find_coin.wav", 2093.0, 0.3},
        {"FIND_BIRD", "sounds/find_bird.wav", 2637.0, 0.25},
        {"FIND_PAPER", "sounds/find_paper.wav", 1175.0, 0.25},
        {"FIND_SQUIRREL", "sounds/find_squirrel.wav", 1319.0, 0.25},
        {"MINE_EXPLOSION", "sounds/mine_explosion.wav", 90.0, 1.6},
        {"TREE_BRANCH_CUT", "sounds/tree_branch_cut.wav", 1400.0, 0.15},
        {"TREE_BRANCH_FALL", "sounds/tree_branch_fall.wav", 160.0, 0.9},
    };
    return recipes;
}

} // namespace

std::vector<SSoundEntry> GetFindSoundEntries()
{
    return GameEffectEntries(FindSoundRecipes());
}

std::vector<uint8_t> MakeFindSound(const std::string& file)
{
    const SSoundRecipe* recipe = FindSoundRecipe(FindSoundRecipes(), file);
    if (recipe == nullptr) {
        return {};
    }
    CSynth synth(22050, recipe->length + 0.05);
    // The pitch picks the kind of sound: 90 and 160 take the rumbling burst, while the other
    // recipes, from 784 up, take the arpeggio.
    if (recipe->pitch < 500.0) {
        // A noisy burst that falls away under a low rumble.
        synth.AddNote({EWave::Noise, 0.0, recipe->length, recipe->pitch * 6.0, recipe->pitch, 0.8, 0.005,
                       recipe->length * 0.3, 0.4, recipe->length * 0.5});
        synth.AddNote({EWave::Sine, 0.0, recipe->length, recipe->pitch, recipe->pitch * 0.5, 0.5, 0.01,
                       recipe->length * 0.3, 0.5, recipe->length * 0.5});
    } else {
        // Three rising notes share the length equally: 0.3 gives 0.1 for each.
        synth.AddArpeggio(EWave::Triangle, 0.0, recipe->length / 3.0, recipe->pitch, {0, 7, 12}, 0.5);
    }
    synth.Normalise(0.7f);
    return EncodeWavPcm16(synth);
}

void AddFindLayers(PlaceTool::SLayout& levelMap)
{
    // The order of the calls fixes the ids: pieces from 39700, butterflies from 39706, coins from
    // 39710, rings from 39714. A point added to an earlier table shifts the ids of all later
    // layers.
    uint32_t nextObject = kFirstObjectId;
    levelMap.layers.push_back(PictureLayer(kFirstLayerId, nextObject, "HiddenCollections", "piece_", kCollectionPoints));
    levelMap.layers.push_back(PictureLayer(kFirstLayerId + 1, nextObject, "HiddenButterfly", "butterfly_", kButterflyPoints));
    levelMap.layers.push_back(PictureLayer(kFirstLayerId + 2, nextObject, "HiddenCoins", "coin_", kCoinPoints));
    levelMap.layers.push_back(PictureLayer(kFirstLayerId + 3, nextObject, "LostRings", "ring_", kRingPoints));
}

} // namespace DemoData
