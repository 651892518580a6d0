#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/foundation/Archive.h"
#include "engine/foundation/Exception.h"
#include "engine/foundation/File.h"
#include "fuzz/file_system_root.h"
#include "fuzz/memory_path.h"
#include "game/world/level/CustomerTypes.h"
#include "game/world/level/GameDefines.h"

// The game's define file through its own loader, opened by name from the data folder beside a
// small sound bank, and the same bytes as the save record of changed defines and as one define
// value record. Whatever the input, the tables in force stay whole: every define holds nothing or
// a value of its section's type, the customer types are both there with money ranges that do
// not run backwards, and the changed defines save and load back unchanged. Shared by the
// libFuzzer target and the test that replays its corpus.
namespace OstrelFuzz {

inline void CheckDefineTables()
{
    for (int32_t id = 0; id < KXDef::KXDEF_COUNT; ++id) {
        const int32_t type = CDef::GetTable()[static_cast<size_t>(id)].type;
        if (type != KXDef::DEF_TYPE_NONE && type != KXDef::GetDefineType(id)) {
            std::abort();
        }
    }
    const KXObjects::CCustomerTypeTable& customers = KXObjects::GetCustomerTypes();
    if (!customers.empty()) {
        if (customers.size() != 2) {
            std::abort();
        }
        for (size_t index = 0; index < customers.size(); ++index) {
            if (customers[index].type != static_cast<int32_t>(index) ||
                customers[index].moneyMax < customers[index].moneyMin) {
                std::abort();
            }
        }
    }
}

// The changed defines written and read back give the same table.
inline void CheckDefinesRoundTrip()
{
    const CDefineTable before = CDef::GetTable();
    Ostrel::CMemoryFile saved;
    {
        Ostrel::CArchive writer(saved, true);
        CDef::SerializeDefines(writer);
    }
    saved.Seek(0, Ostrel::SEEK_ORIGIN_BEGIN);
    Ostrel::CArchive reader(saved, false);
    CDef::SerializeDefines(reader);
    if (saved.Tell() != saved.GetSize()) {
        std::abort();
    }
    for (size_t id = 0; id < before.size(); ++id) {
        const CDefValue& a = before[id];
        const CDefValue& b = CDef::GetTable()[id];
        const bool same = a.type == b.type && a.intValue == b.intValue && a.pointX == b.pointX &&
                          a.pointY == b.pointY && a.color == b.color && a.reserved == b.reserved &&
                          a.changed == b.changed;
        if (!same) {
            std::abort();
        }
    }
}

inline int RunDefineFileInput(const uint8_t* data, size_t size)
{
    static constexpr char kSounds[] = "<sounds><parts><game><sample id=\"MONEY_ADD\"/></game></parts></sounds>";
    {
        const CMemoryPath sounds(reinterpret_cast<const uint8_t*>(kSounds), sizeof(kSounds) - 1);
        const CMemoryPath bytes(data, size);
        const CFuzzFileSystemRoot root(bytes);
        const std::string& soundsPath = sounds.GetPath();
        if (root.IsReady() && !soundsPath.empty()) {
            // Both files lie in the same folder of descriptors.
            const std::string soundsName = soundsPath.substr(soundsPath.rfind('/') + 1);
            SDefineFileOptions options;
            options.path = root.GetName().c_str();
            options.soundsPath = soundsName.c_str();
            try {
                OpenDefineFile(options);
            } catch (const Ostrel::CException&) {
                // The game reports the file and stops; the tables in force stay as they were.
            }
        }
    }
    CheckDefineTables();

    {
        Ostrel::CMemoryFile file(data, static_cast<int>(size));
        Ostrel::CArchive archive(file, false);
        try {
            CDef::SerializeDefines(archive);
        } catch (const Ostrel::CException&) {
            // A damaged save: the game falls back to its backup.
        }
    }
    CheckDefineTables();
    {
        Ostrel::CMemoryFile file(data, static_cast<int>(size));
        Ostrel::CArchive archive(file, false);
        CDefValue value;
        try {
            CDef::SerializeDefineValue(value, archive);
        } catch (const Ostrel::CException&) {
        }
    }
    CheckDefinesRoundTrip();
    return 0;
}

} // namespace OstrelFuzz
