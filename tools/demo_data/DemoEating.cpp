#include "tools/demo_data/DemoEating.h"

#include <algorithm>

#include "tools/demo_data/DataSet.h"

namespace DemoData {

const std::vector<std::pair<std::string, std::string>>& GetEatingDefineValues()
{
    static const std::vector<std::pair<std::string, std::string>> values = {
        // A portion of 0.4 of the hunger scale costs 4 coins; a starving villager pays 10 of the
        // 300 a new game starts with.
        {"FAST_FOOD_MONEY", "10"},
        // A whole meal takes 6 s from the storage, and 3 s of chewing at the fast food.
        {"EAT_FULL_HUNGRY_SEC", "6"},
    };
    return values;
}

const std::vector<std::string>& GetEatingTextKeys()
{
    static const std::vector<std::string> keys = {
        "ACT_EAT_FOOD",
        "ACT_EAT_FAST_FOOD",
        "ACT_PUT_FOOD_TO_STORAGE",
        "ACT_FOOD_STORAGE_IS_FULL",
        "ACT_FOOD_STORAGE_CHOOSE_WHAT_TO_EAT",
        "SAY_NO_MORE_FOOD",
        "SAY_NO_MONEY_FOR_FOOD",
        "SAY_STORAGE_IS_FULL",
        "SAY_STORAGE_NO_SLOTS",
    };
    return keys;
}

void CheckEatingTexts(const CStringTable& strings, const std::string& fileName)
{
    for (const std::string& key : GetEatingTextKeys()) {
        const auto found =
            std::find_if(strings.begin(), strings.end(), [&](const auto& entry) { return entry.first == key; });
        if (found == strings.end() || found->second.empty()) {
            throw CGenerationError(fileName, "the eating text '" + key + "' is missing");
        }
    }
}

} // namespace DemoData
