#pragma once

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "tools/demo_data/DataSet.h"
#include "tools/placetool/PlaceLayout.h"

namespace DemoDataTest {

// The fonts of "spr/fonts.spr".
inline const char* const kFonts[] = {"small_font",   "simple_decor", "middle_font",       "middle_white",
                                     "title_font",   "numeric_font", "numeric_font_small"};

// The generator's refusal of what the call makes, or "(accepted)".
template <typename Call>
std::string RefusalOf(Call call)
{
    try {
        call();
    } catch (const DemoData::CGenerationError& error) {
        return error.what();
    }
    return "(accepted)";
}

inline const PlaceTool::SValue* ValueOf(const PlaceTool::SObject& object, const char* name)
{
    for (const PlaceTool::SValue& value : object.values.values) {
        if (value.name == name) {
            return &value;
        }
    }
    return nullptr;
}

inline std::set<std::string> MemberNames(const PlaceTool::SObject& object)
{
    std::set<std::string> names;
    for (const PlaceTool::SObject& member : object.members) {
        names.insert(member.name);
        EXPECT_EQ(member.parentId, object.savedId) << member.name;
    }
    return names;
}

} // namespace DemoDataTest
