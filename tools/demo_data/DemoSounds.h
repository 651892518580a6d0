#pragma once

#include <string>
#include <vector>

#include "tools/demo_data/DataSet.h"

// The sound bank file and its sounds. Entry ids are names of the game's sound id table.
namespace DemoData {

enum class ESoundKind { Effect, Music };

struct SSoundEntry {
    const char* part;
    ESoundKind kind;
    const char* id;
    const char* file;
};

inline constexpr const char* kSoundParts[] = {"common", "main_menu", "interier", "game", "comix", "final_comix"};

const std::vector<SSoundEntry>& GetSoundEntries();

// A synthesised game effect: its id, its file, a base pitch in Hz and a length in seconds.
struct SSoundRecipe {
    const char* id;
    const char* file;
    double pitch;
    double length;
};

// The recipes as effects of the game's part.
inline std::vector<SSoundEntry> GameEffectEntries(const std::vector<SSoundRecipe>& recipes)
{
    std::vector<SSoundEntry> entries;
    for (const SSoundRecipe& recipe : recipes) {
        entries.push_back({"game", ESoundKind::Effect, recipe.id, recipe.file});
    }
    return entries;
}

// The recipe of the file, or null.
inline const SSoundRecipe* FindSoundRecipe(const std::vector<SSoundRecipe>& recipes, const std::string& file)
{
    for (const SSoundRecipe& recipe : recipes) {
        if (file == recipe.file) {
            return &recipe;
        }
    }
    return nullptr;
}

// A file for every entry, no two entries naming the same one (entries that share a recipe get
// copies named after their parts), and "xml/sounds.xml".
void AddSounds(CDataSet& set);

} // namespace DemoData
