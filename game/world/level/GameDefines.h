#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "engine/scene/KeyFramer.h"
#include "game/world/level/DefineIds.h"

namespace Ostrel {
class CArchive;
class CXMLNode;
}
namespace KXData {
class CKXData;
}

// The game's tuning read from "xml/global.xml": the typed defines that every subsystem reads, the
// villagers' skill curves, and the loader that reads the whole file - these and the food,
// receipt and customer tables beside them - and puts them in force together.

// One define's value, in the field of its type.
struct CDefValue {
    int32_t intValue = 0;
    float floatValue = 0.0f;
    // Seconds.
    float time = 0.0f;
    // 0 as the define file gives it; carried through saves.
    int32_t reserved = 0;
    int32_t type = KXDef::DEF_TYPE_NONE;
    uint32_t color = 0;
    int32_t pointX = 0;
    int32_t pointY = 0;
    float vectorX = 0.0f;
    float vectorY = 0.0f;
    // Set by whoever changes the define while playing; only changed defines are saved.
    bool changed = false;
};

// One record per id; the markers keep empty records.
using CDefineTable = std::array<CDefValue, KXDef::KXDEF_COUNT>;

class CDef {
public:
    static constexpr int32_t DEFINES_CHUNK_ID = 0x4CC;
    static constexpr int32_t DEFINE_ENTRY_CHUNK_ID = 0x1001;
    static constexpr int32_t DEFINE_VALUE_CHUNK_ID = 0x4CA;
    static constexpr const char* STOP_NAME = "##STOP##";

    // The table in force, which the game reads and changes while playing.
    static CDefineTable& GetTable() noexcept;
    static CDefValue& Get(KXDef::EDefine id) noexcept { return GetTable()[static_cast<size_t>(id)]; }

    // Clears `table` and reads the elements of "DEFINES" of the define file's root into it.
    // Throws CException "CDef::ReadDefinesFromXML : Error. Define name '%s' not exists! XmlLine:%i"
    // for an element that names no define, and what ReadDefineValue throws.
    static void ReadDefinesFromXML(const Ostrel::CXMLNode& root, CDefineTable& table);
    // The value of the attribute as the section of `id` types it. Throws CException "Define
    // ERROR: '%s' - Type Not Valid" when it gives no value of that type (a marker's id too), and
    // the XML reader's messages for a missing attribute or a float that does not parse.
    static CDefValue ReadDefineValue(const char* attributeName, int32_t id, const Ostrel::CXMLNode& element);

    // The changed defines of the table in force, as chunk 0x4CC of the level's state record.
    // Reading lays the saved values over the table; a record whose type is not its id's section's
    // type is skipped with a log line, and a name that is no define ends the chunk (logged).
    static void SerializeDefines(Ostrel::CArchive& archive);
    // One record as chunk 0x4CA: 41 bytes, type first.
    static void SerializeDefineValue(CDefValue& value, Ostrel::CArchive& archive);
};

// A time written as "h:m:s", "m:s" or "s" (fields further left are ignored; a field without
// digits counts 0), in seconds. Fields are read as 64-bit integers and the sum saturates.
float ParseTimeToSeconds(const char* text);

using CSkillCurve = Ostrel::KeyFramer::CLinearCurve<float, float>;

// Fills `curve` from the keys ("x" time, "y" value) of the element of "GRAPHS" named `name`; false,
// with the curve untouched, when "GRAPHS" has no such element. Throws CException when the define
// file has no "GRAPHS", and the XML reader's messages for a missing or bad key attribute.
bool ReadGraph(const Ostrel::CXMLNode& root, const char* name, CSkillCurve& curve);

// Per skill value 0 to 20, the factor curve ("<skill>_FACTOR" in "GRAPHS") and the iteration curve
// ("<skill>_ITERS"), which the villagers read.
struct SSkillCurves {
    static constexpr int SKILL_CURVE_COUNT = 21;

    std::array<CSkillCurve, SKILL_CURVE_COUNT> factor;
    std::array<CSkillCurve, SKILL_CURVE_COUNT> iterations;
};

// The curves in force.
const SSkillCurves& GetSkillCurves();
// Puts completely read curves in force; `fresh` gets the ones that were.
void CommitSkillCurves(std::unique_ptr<SSkillCurves>& fresh) noexcept;
// Gives every curve its default keys, the factor curves (0, 0) and (1, 1), the iteration curves
// (0, 0) and (100, 1), then reads those that "GRAPHS" holds.
void ReadSkillCurves(const Ostrel::CXMLNode& root, SSkillCurves& curves);

// The time at which the skill's iteration curve first reaches `value`, truncated: the first key's
// time at or below the first key's value, the last key's time when no key reaches it, and 0 for a
// curve without keys or a skill outside 0 to 20.
int GetSkillIterations(int skill, float value);
// The same on a given curve.
int GetCurveIterations(const CSkillCurve& curve, float value);

// Empties the receipts in force. OpenDefineFile empties the receipts of the set it reads by
// itself, so a reload that must keep the tables on failure does not call this first.
void ResetReceiptTable();

struct SDefineFileOptions {
    static constexpr const char* DEFINE_FILE_NAME = "xml/global.xml";
    static constexpr const char* SOUNDS_FILE_NAME = "xml/sounds.xml";

    // Names under the data root.
    const char* path = DEFINE_FILE_NAME;
    const char* soundsPath = SOUNDS_FILE_NAME;
    // The set whose "spr/receipts.spr" the receipts' sprites are checked against; none checks none.
    KXData::CKXData* sprites = nullptr;
};

// Reads the define file and every table in it, and puts them all in force only once the whole
// file has loaded: a file that fails (CException "Can't open Define File!", or the message of the
// part that refused it) leaves every table in force as it was.
void OpenDefineFile(const SDefineFileOptions& options = {});
