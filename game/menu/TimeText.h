#pragma once

#include <cstdint>

#include "engine/foundation/String.h"

// "H:MM:SS" with hours, else "MM:SS": the time texts of counters, scripts and dialogs.
Ostrel::CString FormatTimeHMS(int32_t seconds);
