/*
 * Collects the locale keys named by the pattern table into one list without repeats, built on the
 * first call and kept, and checks a string table against that list, stopping at the first key that
 * has no entry.
 */
#include "tools/demo_data/DemoActionTexts.h"

#include <algorithm>
#include <sstream>

#include "game/world/units/PatternRegistry.h"
#include "tools/demo_data/DataSet.h"

namespace DemoData {

const std::vector<std::string>& GetActionTextKeys()
{
    static const std::vector<std::string> keys = [] {
        std::vector<std::string> result = {"ACT_NOTHING"};
        for (const SPatternRow& row : GetPatternRows()) {
            std::istringstream words(row.actionKeys);
            std::string key;
            // The field may hold several keys parted by white space: "A B A" adds A and B once
            // each, and an empty field adds nothing.
            while (words >> key) {
                if (std::find(result.begin(), result.end(), key) == result.end()) {
                    result.push_back(key);
                }
            }
        }
        return result;
    }();
    return keys;
}

void CheckActionTexts(const CStringTable& strings, const std::string& fileName)
{
    for (const std::string& key : GetActionTextKeys()) {
        if (std::none_of(strings.begin(), strings.end(), [&](const auto& entry) { return entry.first == key; })) {
            throw CGenerationError(fileName, "the action text '" + key + "' is missing");
        }
    }
}

} // namespace DemoData
