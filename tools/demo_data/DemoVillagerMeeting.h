#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/demo_data/DemoLayouts.h"
#include "tools/demo_data/DemoSounds.h"
#include "tools/demo_data/SpriteSheet.h"

// What villagers need to meet the player: the two twelve-frame balloon frames of
// "spr/controls.spr" (nine parts, then the tails under the middle, the left and the right), and the
// sounds of picking villagers up, dropping them and a wish come true.
namespace DemoData {

// The balloon frames' names and margins, as the balloons take them.
struct SBalloonFrame {
    const char* sprite;
    int marginLeft;
    int marginTop;
    int marginRight;
    int marginBottom;
    // How far the tail reaches up into the frame.
    int tailOverlap;
};
const std::vector<SBalloonFrame>& GetBalloonFrames();

// "scaled_unit_wish_dlg" and "scaled_unit_customer_dlg".
void AddBalloonFrames(CSpriteSheet& sheet);

// The "game" part's entries of those sounds.
std::vector<SSoundEntry> GetVillagerMeetingSoundEntries();
// One of those sounds as WAV; empty for another name.
std::vector<uint8_t> MakeVillagerMeetingSound(const std::string& file);

// The children of the hint's and the lottery's balloon dialogs, relative to the dialog, with the
// properties the dialogs' child layout reads: the resizeable text (child 1) with its limits,
// margins and padding, and the buttons by their redistribution.
std::vector<SLayoutObject> GetHintDialogChildren();
// The lottery's: the portrait 104, the picture 105, the text 110 and the buttons 101 (yes), 102
// (no) and 103 (take).
std::vector<SLayoutObject> GetLotteryDialogChildren();

} // namespace DemoData
