#pragma once

#include "tests/game/world/script/RecordingScriptDesktop.h"

namespace CustomerTest {

// The customers and their ticket panel read the modal states through the script's desktop.
using CStateDesktop = ScriptTest::CRecordingScriptDesktop;

} // namespace CustomerTest
