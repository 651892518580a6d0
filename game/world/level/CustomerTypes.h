#pragma once

#include <cstdint>
#include <vector>

namespace Ostrel {
class CXMLNode;
}

// The kinds of customer that visit the market, read from "CUSTOMERS" of the define file; the
// customer manager draws arrivals by their weights.
namespace KXObjects {

struct CCustomerTypeData {
    // "varity": how often the type arrives, relative to the other.
    int32_t weight = 0;
    // Its ECustomerType value; -1 while no entry of the file has set it.
    int32_t type = -1;
    int32_t moneyMin = 0;
    int32_t moneyMax = 0;
    // Extra patience, in seconds (the file gives minutes).
    float patienceMin = 0.0f;
    float patienceMax = 0.0f;
};

// One record per ECustomerType value 0 to COUNT - 1.
using CCustomerTypeTable = std::vector<CCustomerTypeData>;

// The table in force.
const CCustomerTypeTable& GetCustomerTypes();
// Puts a completely read table in force; `fresh` gets the one that was.
void CommitCustomerTypes(CCustomerTypeTable& fresh) noexcept;

// Reads "CUSTOMERS" of the define file's root into `table` (made exactly COUNT records). Each
// child names its type; "money" (min,max) and "patience_mins" (min,max, in minutes) are optional,
// "varity" is required. A money maximum below the minimum counts as the minimum (logged). Throws
// CException "EnumName: %s. Not Found!!!" for a name that is no customer type, "Customers xml
// data: Error" for NONE or COUNT and when a type has no entry, and the XML reader's messages.
void LoadCustomerTypes(const Ostrel::CXMLNode& root, CCustomerTypeTable& table);

} // namespace KXObjects
