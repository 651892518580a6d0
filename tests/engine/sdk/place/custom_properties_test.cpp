// Custom property definitions and values: binding by name, skipped and refused values, ids.
#include "PlaceTestSupport.h"

#include "engine/sdk/place/CustomProperties.h"
#include "engine/sdk/base/PlaceException.h"

using namespace PlaceTest;
using namespace PlaceSDK;
using PlaceTool::SLayout;
using PlaceTool::SValue;

namespace {

SValue Value(int32_t definitionId, const char* name, const char* typeName, int32_t type)
{
    SValue value;
    value.definitionId = definitionId;
    value.name = name;
    value.typeName = typeName;
    value.type = type;
    return value;
}

} // namespace

TEST(CustomProperties, TypeNames)
{
    EXPECT_STREQ(GetPropertyTypeName(0), "String");
    EXPECT_STREQ(GetPropertyTypeName(4), "Control Point");
    EXPECT_STREQ(GetPropertyTypeName(6), "Color");
    EXPECT_EQ(GetPropertyTypeName(7), nullptr);
    EXPECT_EQ(GetPropertyTypeName(-1), nullptr);
}

TEST(CustomProperties, StoredValuesBindByNameAndSkipWhatNoLongerMatches)
{
    SLayout layout;
    // Two definitions share an id: the second takes the list's next free id.
    layout.definitions = {{7, "Margin", 1}, {7, "Speed", 2}, {9, "Odd", 12}, {10, "Name", 0}};
    SValue renumbered = Value(99, "Margin", "int", 1);
    renumbered.intValue = 5;
    SValue retyped = Value(1001, "Speed", "int", 1);
    retyped.intValue = 3;
    SValue removed = Value(9, "Gone", "int", 1);
    SValue oddType = Value(9, "Odd", "", 1);
    SValue name = Value(10, "Name", "String", 0);
    name.text = "after the skipped ones";
    layout.values.values = {renumbered, retyped, removed, oddType, name};
    const auto loaded = Load(layout);
    CPlaceDoc& doc = loaded->doc;

    CCustomDocProperty& definitions = doc.GetDefinitions();
    ASSERT_EQ(definitions.GetCount(), 4);
    EXPECT_EQ(definitions.GetAt(0)->id, 7);
    EXPECT_EQ(definitions.GetAt(1)->id, 1001);
    EXPECT_EQ(definitions.FindByName("Odd")->type, 12);

    CCustomPropertyValues& values = doc.GetPropertyValues();
    ASSERT_EQ(values.GetCount(), 2);
    EXPECT_EQ(values.FindProperty("Margin")->intValue, 5);
    EXPECT_EQ(values.FindProperty("Margin")->definition, definitions.GetAt(0));
    EXPECT_EQ(values.FindProperty("Speed"), nullptr);
    EXPECT_EQ(values.FindProperty("Odd"), nullptr);
    EXPECT_STREQ(values.FindProperty("Name")->stringValue.c_str(), "after the skipped ones");
    EXPECT_EQ(values.FindProperty("Nothing"), nullptr);

    // A definition of an unknown type keeps its place and stores an empty type name.
    CCustomPropertyValue odd;
    odd.definition = definitions.FindByName("Odd");
    ASSERT_TRUE(values.Add(odd));
    const CBytes saved = Save(doc);
    const auto copy = Load(saved);
    EXPECT_EQ(copy->doc.GetDefinitions().FindByName("Odd")->type, 12);
    EXPECT_EQ(copy->doc.GetPropertyValues().GetCount(), 2);
    EXPECT_LT(FindHeader(saved, 0xAB2C, 1), saved.size());
}

TEST(CustomProperties, ValueIdsCountOnlyAcceptedValues)
{
    CCustomDocProperty definitions;
    CCustomPropertyDef* margin = definitions.Add("Margin", 1, 1);
    CCustomPropertyDef* speed = definitions.Add("Speed", 2, 2);
    CCustomPropertyValues first(&definitions);
    CCustomPropertyValues second(&definitions);
    CCustomPropertyValue value;
    value.definition = margin;
    ASSERT_TRUE(first.Add(value));
    EXPECT_FALSE(first.Add(value));
    value.definition = speed;
    ASSERT_TRUE(first.Add(value));
    EXPECT_EQ(first.GetAt(1).valueId, first.GetAt(0).valueId + 1);
    value.definition = margin;
    ASSERT_TRUE(second.Add(value));
    EXPECT_EQ(second.GetAt(0).valueId, first.GetAt(1).valueId + 1);
    ASSERT_EQ(margin->owners.size(), 2u);
    EXPECT_EQ(margin->owners.at(first.GetAt(0).valueId), &first);
    EXPECT_EQ(margin->owners.at(second.GetAt(0).valueId), &second);
    first.Clear();
    EXPECT_EQ(margin->owners.size(), 1u);
    EXPECT_TRUE(speed->owners.empty());
}

TEST(CustomProperties, RepeatedValuesLinksAndBooleansWhenRead)
{
    SLayout layout;
    layout.definitions = {{1, "Targets", 5}, {2, "Flag", 3}};
    SValue targets = Value(1, "Targets", "Place Link", 5);
    targets.ids = {5, 7, 5};
    SValue again = Value(1, "Targets", "Place Link", 5);
    again.ids = {9};
    SValue flag = Value(2, "Flag", "bool", 3);
    flag.boolByte = 2;
    layout.values.values = {targets, again, flag};
    const auto loaded = Load(layout);
    CCustomPropertyValues& values = loaded->doc.GetPropertyValues();
    ASSERT_EQ(values.GetCount(), 2);
    EXPECT_EQ(values.FindProperty("Targets")->placeLink.ids, (std::vector<int32_t>{5, 7}));
    EXPECT_TRUE(values.FindProperty("Flag")->boolValue);
    // The refused second value used up no value id.
    EXPECT_EQ(values.GetAt(1).valueId, values.GetAt(0).valueId + 1);
}

TEST(CustomProperties, HeaderlessValuesNeedAKnownDefinition)
{
    SLayout layout;
    layout.definitions = {{1, "Margin", 1}, {2, "Odd", 12}};
    layout.values.version = 0x101;
    SValue margin = Value(1, "", "", 1);
    margin.intValue = 8;
    layout.values.values = {margin};
    EXPECT_EQ(Load(layout)->doc.GetPropertyValues().FindProperty("Margin")->intValue, 8);

    layout.values.values.push_back(Value(3, "", "", 1));
    EXPECT_EQ(LoadError(layout), "Property value: unknown property id 3");
    layout.values.values.back().definitionId = 2;
    EXPECT_EQ(LoadError(layout), "Property value: property id 2 has an unknown type");
}
