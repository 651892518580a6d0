#include "game/world/level/CustomerTypes.h"

#include "engine/foundation/Exception.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/XmlNode.h"
#include "game/world/level/GameEnums.h"

namespace KXObjects {

namespace {

constexpr const char* kCustomersError = "Customers xml data: Error";

CCustomerTypeTable& InForce()
{
    static CCustomerTypeTable table;
    return table;
}

void ReadMoney(const Ostrel::CXMLNode& entry, CCustomerTypeData& record)
{
    const Ostrel::CXMLAttrList& attributes = entry.GetAttributes();
    const int index = attributes.FindIndex("money");
    if (index < 0) {
        return;
    }
    const Ostrel::CXMLAttr& money = attributes[static_cast<size_t>(index)];
    int low = 0;
    int high = 0;
    if (!money.GetIntPair(low, high)) {
        Ostrel::ThrowException("CXMLAttr : GetIntValue() : FAILED : Can't parse '%s' as int value", money.value.c_str());
    }
    if (high < low) {
        Ostrel::LogError("WARNING: Customers xml data: '%s' money %d,%d ends below its start; %d is used",
                         entry.GetName().c_str(), low, high, low);
        high = low;
    }
    record.moneyMin = low;
    record.moneyMax = high;
}

void ReadPatience(const Ostrel::CXMLNode& entry, CCustomerTypeData& record)
{
    const Ostrel::CXMLAttrList& attributes = entry.GetAttributes();
    const int index = attributes.FindIndex("patience_mins");
    if (index >= 0) {
        const Ostrel::CXMLAttr& patience = attributes[static_cast<size_t>(index)];
        float low = 0.0f;
        float high = 0.0f;
        if (!patience.GetFloatPair(low, high)) {
            Ostrel::ThrowException("CXMLAttr : GetFloatValue() : FAILED : Can't parse '%s' as float value",
                                   patience.value.c_str());
        }
        record.patienceMin = low;
        record.patienceMax = high;
    }
    record.patienceMin *= 60.0f;
    record.patienceMax *= 60.0f;
}

} // namespace

const CCustomerTypeTable& GetCustomerTypes()
{
    return InForce();
}

void CommitCustomerTypes(CCustomerTypeTable& fresh) noexcept
{
    InForce().swap(fresh);
}

void LoadCustomerTypes(const Ostrel::CXMLNode& root, CCustomerTypeTable& table)
{
    table.resize(ECustomerType::COUNT);
    const CGameEnumTable& types = GetCustomerTypeTable();
    if (const Ostrel::CXMLNode* customers = root.FindChild("CUSTOMERS")) {
        for (const Ostrel::CXMLChild& entry : customers->GetChildren()) {
            const int32_t type = types.ValueOf(entry->GetName().c_str());
            // The names NONE and COUNT are in the table too, but have no record.
            if (type < 0 || type >= ECustomerType::COUNT) {
                Ostrel::ThrowException("%s", kCustomersError);
            }
            CCustomerTypeData& record = table[static_cast<size_t>(type)];
            record.type = type;
            ReadMoney(*entry, record);
            ReadPatience(*entry, record);
            const Ostrel::CXMLAttrList& attributes = entry->GetAttributes();
            record.weight = attributes[static_cast<size_t>(attributes.GetIndex("varity"))].GetIntValue();
        }
    }
    for (const CCustomerTypeData& record : table) {
        if (record.type == -1) {
            Ostrel::ThrowException("%s", kCustomersError);
        }
    }
}

} // namespace KXObjects
