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

// Every sound file of the entries, each made once, and "xml/sounds.xml".
void AddSounds(CDataSet& set);

} // namespace DemoData
