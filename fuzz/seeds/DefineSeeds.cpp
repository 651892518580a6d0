// Seeds of the define file's loader and of the saved defines: the demo data set's define file,
// small files that reach each section and each refusal, and save records written by the game's
// own serializer.
#include <string>
#include <utility>

#include "engine/foundation/Archive.h"
#include "engine/foundation/File.h"
#include "fuzz/seeds/SeedFiles.h"
#include "game/world/level/GameDefines.h"
#include "tools/demo_data/DemoGlobalXml.h"

namespace FuzzSeeds {

namespace {

using CTextSeed = std::pair<const char*, const char*>;

CBytes ToBytes(Ostrel::CMemoryFile& file)
{
    return CBytes(file.GetBuffer(), file.GetBuffer() + file.GetSize());
}

// The changed defines of a table, as the level's state record holds them.
CBytes SavedDefines(const CDefineTable& table)
{
    const CDefineTable inForce = CDef::GetTable();
    CDef::GetTable() = table;
    Ostrel::CMemoryFile file;
    {
        Ostrel::CArchive archive(file, true);
        CDef::SerializeDefines(archive);
    }
    CDef::GetTable() = inForce;
    return ToBytes(file);
}

// A define chunk holding one entry under any name before the stop entry.
CBytes SavedEntry(const char* name, CDefValue value)
{
    Ostrel::CMemoryFile file;
    {
        Ostrel::CArchive archive(file, true);
        const Ostrel::CFileChunkEx defines(archive, CDef::DEFINES_CHUNK_ID, 0);
        {
            const Ostrel::CFileChunkEx entry(archive, CDef::DEFINE_ENTRY_CHUNK_ID, 0);
            archive.WriteText(name);
            CDef::SerializeDefineValue(value, archive);
        }
        const Ostrel::CFileChunkEx stop(archive, CDef::DEFINE_ENTRY_CHUNK_ID, 0);
        archive.WriteText(CDef::STOP_NAME);
    }
    return ToBytes(file);
}

} // namespace

bool WriteDefineFileSeeds(const CFolder& folder)
{
    const std::string demo = DemoData::MakeGlobalXml();
    if (!SaveSeed(folder, "demo_global.xml", CBytes(demo.begin(), demo.end()))) {
        return false;
    }
    const CTextSeed seeds[] = {
        {"small.xml", R"(<global>
<DEFINES>
  <COFFE_PRICE v="5"/><GLOBAL_DEMAND v="1.5"/><UNIT_WISH_INTERVAL v="30,90"/>
  <CUSTOMERS_INTERVAL v="10,20"/><GRADKA_GROWS_TIME v="1:02:30"/><ADS_TIME_TV v="45"/>
</DEFINES>
<CUSTOMERS><CUSTOMER_1 money="20,60" patience_mins="1,3" varity="3"/><CUSTOMER_WHITH_TICKET varity="1"/></CUSTOMERS>
<GRAPHS><SKILL_APPLE_ITERS><k x="0" y="0"/><k x="10" y="1"/></SKILL_APPLE_ITERS><SKILL_FISH_FACTOR/></GRAPHS>
<FOOD_ITEMS><FOOD_APPLE hungry="0.2" size="1" fun="0.1" taste="2" price="5" demand="0.5"/></FOOD_ITEMS>
<RECEIPTS><receipt name="RC_JAM" sprite="" page="0" visible="no"><i food="FOOD_APPLE" count="2"/></receipt></RECEIPTS>
</global>)"},
        {"unknown_define.xml", R"(<global><DEFINES><NO_SUCH_DEFINE v="1"/></DEFINES><GRAPHS/>
<CUSTOMERS><CUSTOMER_1 varity="1"/><CUSTOMER_WHITH_TICKET varity="1"/></CUSTOMERS><FOOD_ITEMS/><RECEIPTS/></global>)"},
        {"marker_define.xml", R"(<global><DEFINES><SECTION__TIME__SECTION__BEGIN__ v="1:00"/><KXDEF_COUNT v="1"/></DEFINES>
<GRAPHS/><CUSTOMERS><CUSTOMER_1 varity="1"/><CUSTOMER_WHITH_TICKET varity="1"/></CUSTOMERS><FOOD_ITEMS/><RECEIPTS/></global>)"},
        {"long_times.xml", R"(<global><DEFINES><GRADKA_GROWS_TIME v="99999999999999999999:-99999999999999999999:1"/>
<ADS_TIME_RADIO v="1:2:3:4:5"/><ILLNESS_PERIOD_MIN v=" -7"/><CUSTOMERS_INTERVAL v="1e39,-1e39"/></DEFINES>
<GRAPHS/><CUSTOMERS><CUSTOMER_1 varity="1"/><CUSTOMER_WHITH_TICKET varity="1"/></CUSTOMERS><FOOD_ITEMS/><RECEIPTS/></global>)"},
        {"customers_none.xml", R"(<global><DEFINES/><GRAPHS/>
<CUSTOMERS><NONE varity="1"/><COUNT varity="1"/><CUSTOMER_1 money="60,20" varity="1"/></CUSTOMERS><FOOD_ITEMS/><RECEIPTS/></global>)"},
        {"graph_keys.xml", R"(<global><DEFINES/><CUSTOMERS><CUSTOMER_1 varity="1"/><CUSTOMER_WHITH_TICKET varity="1"/></CUSTOMERS>
<GRAPHS><SKILL_CORN_ITERS><k x="5" y="1"/><k x="5" y="0"/><k x="nan" y="inf"/></SKILL_CORN_ITERS><SKILL_PEPPER_FACTOR><k x="1"/></SKILL_PEPPER_FACTOR></GRAPHS>
<FOOD_ITEMS/><RECEIPTS/></global>)"},
    };
    if (!SaveTextSeeds(folder, seeds)) {
        return false;
    }

    CDefineTable changed{};
    changed[KXDef::NEW_GAME_MONEY_NUM] = CDefValue{.intValue = 500, .type = KXDef::DEF_TYPE_INT, .changed = true};
    changed[KXDef::GLOBAL_DEMAND] = CDefValue{.floatValue = 1.25f, .type = KXDef::DEF_TYPE_FLOAT, .changed = true};
    changed[KXDef::UNIT_WISH_INTERVAL] =
        CDefValue{.type = KXDef::DEF_TYPE_POINT, .pointX = 30, .pointY = 90, .changed = true};
    changed[KXDef::CUSTOMERS_INTERVAL] =
        CDefValue{.type = KXDef::DEF_TYPE_VECTOR, .vectorX = 5.0f, .vectorY = 8.0f, .changed = true};
    changed[KXDef::G_PLAY_TIME] = CDefValue{.time = 600.0f, .type = KXDef::DEF_TYPE_TIME, .changed = true};
    CDefValue value{.intValue = 77, .type = KXDef::DEF_TYPE_INT, .changed = true};
    Ostrel::CMemoryFile record;
    {
        Ostrel::CArchive archive(record, true);
        CDef::SerializeDefineValue(value, archive);
    }
    return SaveSeed(folder, "save_changed.bin", SavedDefines(changed)) &&
           SaveSeed(folder, "save_nothing_changed.bin", SavedDefines(CDefineTable{})) &&
           SaveSeed(folder, "save_unknown_name.bin", SavedEntry("RETIRED_DEFINE", value)) &&
           SaveSeed(folder, "save_marker.bin", SavedEntry("SECTION__INT__SECTION__END__", value)) &&
           SaveSeed(folder, "save_wrong_type.bin", SavedEntry("GLOBAL_DEMAND", value)) &&
           SaveSeed(folder, "value_record.bin", ToBytes(record));
}

} // namespace FuzzSeeds
