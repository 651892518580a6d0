/*
 * Makes the pictures, sounds and dialog children for meeting villagers. A balloon is one small
 * rounded box cut into nine parts with three tails appended, so its twelve frames come in a fixed
 * order. The sounds rest on a single recipe table: the entry list and the synthesiser both read
 * it, which keeps names and files in step. The hint and the lottery share the text and button
 * builders, and the lottery then adjusts the copies it gets.
 */
#include "tools/demo_data/DemoVillagerMeeting.h"

#include "tools/demo_data/Synth.h"

namespace DemoData {

namespace {

// Side of one box part in pixels; the whole box is three of them, 24 x 24.
constexpr int kPiece = 8;
constexpr SColor kRim{60, 44, 30, 255};
constexpr SColor kWishFace{255, 255, 250, 245};
constexpr SColor kCustomerFace{250, 238, 200, 245};

// Nine 8 x 8 parts of a rounded box with a dark rim.
std::vector<CCanvas> NineParts(SColor face)
{
    // The face is inset by 2 on all sides, which leaves a rim 2 pixels thick. The cut goes row by
    // row from the top left, so a part's index is row * 3 + column: part 5 comes from x 16, y 8,
    // and part 4 is plain face.
    CCanvas whole(3 * kPiece, 3 * kPiece);
    whole.FillRoundRect(0, 0, 3 * kPiece, 3 * kPiece, 7.0f, kRim);
    whole.FillRoundRect(2, 2, 3 * kPiece - 2, 3 * kPiece - 2, 5.0f, face);
    std::vector<CCanvas> parts;
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            CCanvas part(kPiece, kPiece);
            part.CopyFrom(whole, column * kPiece, row * kPiece, kPiece, kPiece, 0, 0);
            parts.push_back(std::move(part));
        }
    }
    return parts;
}

// A tail pointing down: under the middle it points straight down, at the left edge down and left,
// at the right edge down and right. Its top `overlap` rows cover the frame's bottom rim in the
// face's colour, so that the tail joins the box.
CCanvas Tail(int kind, SColor face, int overlap)
{
    // The canvas grows with the overlap while the part below the box stays 12 rows high: an
    // overlap of 2 gives 14 rows, one of 10 gives 22. The tail's outline starts 2 rows above the
    // end of the overlap, so an overlap under 2 would begin outside the canvas.
    const int width = 14;
    const int height = overlap + 12;
    CCanvas tail(width, height);
    const float top = static_cast<float>(overlap - 2);
    const float bottom = static_cast<float>(height - 1);
    float tipX = 7.0f;
    if (kind == 1) {
        tipX = 1.0f;
    } else if (kind == 2) {
        tipX = 13.0f;
    }
    tail.FillPolygon({{2.0f, top}, {12.0f, top}, {tipX, bottom}}, kRim);
    // The face's tip is pulled a quarter of the way back to the middle and 3 rows up, so that the
    // rim shows along both slanted sides. For the left tail that is 1 + 6 * 0.25 = 2.5.
    tail.FillPolygon({{4.0f, top}, {10.0f, top}, {tipX + (7.0f - tipX) * 0.25f, bottom - 3.0f}}, face);
    // Has to come last: it wipes out the flat top of the dark triangle, which would otherwise draw
    // a line between box and tail.
    tail.FillRect(4, 0, 10, overlap, face);
    return tail;
}

std::vector<CCanvas> BalloonFrames(SColor face, int overlap)
{
    std::vector<CCanvas> frames = NineParts(face);
    // The tails become frames 9, 10 and 11: middle, left, right.
    for (int kind = 0; kind < 3; ++kind) {
        frames.push_back(Tail(kind, face, overlap));
    }
    return frames;
}

// Pick-ups are short rising chirps (higher for women and children), the drop a dull thump, the wish
// a little rising arpeggio.
const std::vector<SSoundRecipe>& Recipes()
{
    // The columns are the entry's name, its file, the starting pitch and the length in seconds.
    // Built on the first call and kept, so pointers found in it stay good.
    // MakeVillagerMeetingSound picks out the last two by name; a renamed one would turn into an
    // ordinary chirp.
    static const std::vector<SSoundRecipe> recipes = {
        {"FEMALE_PICK_1", "sounds/female_pick_1.wav", 420.0, 0.18},
        {"FEMALE_PICK_2", "sounds/female_pick_2.wav", 460.0, 0.2},
        {"FEMALE_PICK_3", "sounds/female_pick_3.wav", 500.0, 0.16},
        {"MALE_PICK_1", "sounds/male_pick_1.wav", 220.0, 0.18},
        {"MALE_PICK_2", "sounds/male_pick_2.wav", 250.0, 0.2},
        {"MALE_PICK_3", "sounds/male_pick_3.wav", 280.0, 0.16},
        {"V_PICK_BOY_1", "sounds/boy_pick_1.wav", 600.0, 0.14},
        {"V_PICK_BOY_2", "sounds/boy_pick_2.wav", 640.0, 0.14},
        {"V_PICK_GIRL_1", "sounds/girl_pick_1.wav", 720.0, 0.14},
        {"V_PICK_GIRL_2", "sounds/girl_pick_2.wav", 780.0, 0.14},
        {"UNIT_DROP", "sounds/unit_drop.wav", 90.0, 0.25},
        {"UNIT_WISH_COMPLETE", "sounds/unit_wish_complete.wav", 784.0, 0.5},
    };
    return recipes;
}

SLayoutObject Labelled(const char* name, const char* className, int32_t id, float left, float top, float width,
                       float height, const char* text)
{
    return Child(name, className, id, left, top, width, height, {Text("text", text), Text("font", "middle_font")});
}

// The caller sets the limits of the width; the height may range from 40 to 120 unless changed
// afterwards, as the lottery does.
SLayoutObject LayoutText(const char* text, int32_t minWidth, int32_t maxWidth)
{
    SLayoutObject object = Labelled("text", "CMenuStatic", 1, 20, 64, 380, 60, text);
    object.properties.push_back(Flag("wordwrap", true));
    object.properties.push_back(Flag("resizeable", true));
    object.properties.push_back(Number("min_size_x", minWidth));
    object.properties.push_back(Number("min_size_y", 40));
    object.properties.push_back(Number("max_size_x", maxWidth));
    object.properties.push_back(Number("max_size_y", 120));
    for (const char* side : {"margin-left", "margin-right"}) {
        object.properties.push_back(Number(side, 16));
    }
    object.properties.push_back(Number("margin-top", 44));
    object.properties.push_back(Number("margin-bottom", 8));
    for (const char* side : {"padding-left", "padding-right", "padding-top", "padding-bottom"}) {
        object.properties.push_back(Number(side, 4));
    }
    object.properties.push_back(Flag("redist-center", true));
    object.properties.push_back(Flag("redist-top", true));
    return object;
}

// The redistribution is itself the property's key, such as "redist-left". It is not checked here,
// so a misspelt one would simply be written out as another flag.
SLayoutObject LayoutButton(const char* name, int32_t id, const char* text, const char* redistribution, float left)
{
    SLayoutObject object = Labelled(name, "CMenuButton", id, left, 160, 140, 44, text);
    object.spriteFile = "spr/controls.spr";
    object.sprite = "menu_button";
    object.properties.push_back(Number("margin-left", 20));
    object.properties.push_back(Number("margin-right", 20));
    object.properties.push_back(Number("margin-bottom", 14));
    object.properties.push_back(Flag(redistribution, true));
    object.properties.push_back(Flag("redist-bottom", true));
    return object;
}

} // namespace

std::vector<SLayoutObject> GetHintDialogChildren()
{
    return {LayoutText("A hint", 240, 360), LayoutButton("ok", 2, "OK", "redist-right", 260)};
}

namespace {

// The single button stands below the pair it replaces.
SLayoutObject Below(SLayoutObject button)
{
    // Works on its own copy. The pair ends at 160 + 44 = 204 and this button starts at 214, 10
    // below it.
    button.top += 54;
    return button;
}

} // namespace

std::vector<SLayoutObject> GetLotteryDialogChildren()
{
    // The text grows with the ticket's words up to what the dialog's largest size holds.
    SLayoutObject text = LayoutText("Your ticket", 400, 760);
    // Replaces the id 1 by position, which counts on Child writing the class first and the id
    // second; with another order this would overwrite a different property.
    text.properties[1] = Number("id", 110);
    // Found by key instead, so it does not depend on where LayoutText appends the limit.
    for (SLayoutProperty& property : text.properties) {
        if (property.key == "max_size_y") {
            property.number = 400;
        }
    }
    // Narrowed to fit from 90 to 340, between the portrait that ends at 80 and the picture that
    // starts at 350.
    text.left = 90;
    text.width = 250;
    text.height = 80;
    SLayoutObject portrait = Child("unit", "KXMenu::CUnitImage", 104, 20, 64, 60, 80,
                                   {Number("margin-top", 44), Flag("redist-center", true), Flag("redist-top", true)});
    SLayoutObject picture = Child("picture", "CMenuImage", 105, 350, 64, 50, 50,
                                  {Number("margin-top", 44), Flag("redist-center", true), Flag("redist-top", true)});
    // The text first: the dialog's pass puts each child below the earlier ones it overlaps, so the
    // wide text pushes the answers and the pictures under it, and the answers stay beside them.
    return {std::move(text),
            std::move(portrait),
            std::move(picture),
            LayoutButton("yes", 101, "Yes", "redist-left", 20),
            LayoutButton("no", 102, "No", "redist-right", 260),
            Below(LayoutButton("take", 103, "Take it", "redist-center", 140))};
}

const std::vector<SBalloonFrame>& GetBalloonFrames()
{
    // After the name come the left, top, right and bottom margins, then the tail's overlap.
    // AddBalloonFrames takes the entries by position, so their order must stay.
    static const std::vector<SBalloonFrame> frames = {{"scaled_unit_wish_dlg", 6, 6, 6, 6, 2},
                                                      {"scaled_unit_customer_dlg", 10, 8, 9, 12, 10}};
    return frames;
}

void AddBalloonFrames(CSpriteSheet& sheet)
{
    // The face colours are paired with the table's entries by hand; a third entry would get no
    // sprite without a line of its own here.
    sheet.AddSprite(GetBalloonFrames()[0].sprite, BalloonFrames(kWishFace, GetBalloonFrames()[0].tailOverlap));
    sheet.AddSprite(GetBalloonFrames()[1].sprite, BalloonFrames(kCustomerFace, GetBalloonFrames()[1].tailOverlap));
}

std::vector<SSoundEntry> GetVillagerMeetingSoundEntries()
{
    return GameEffectEntries(Recipes());
}

std::vector<uint8_t> MakeVillagerMeetingSound(const std::string& file)
{
    const SSoundRecipe* found = FindSoundRecipe(Recipes(), file);
    if (found == nullptr) {
        return {};
    }
    const SSoundRecipe& recipe = *found;
    // The buffer is 0.05 seconds longer than the recipe, so a chirp of 0.18 gets 0.23.
    CSynth synth(22050, recipe.length + 0.05);
    // Copied into a string so that the comparisons below look at the characters.
    const std::string id = recipe.id;
    if (id == "UNIT_DROP") {
        // A burst of noise for the impact over a sine that sinks from 90 to 54. Their lengths are
        // fixed here and must fit in the recipe's, as they do not follow it.
        synth.AddNote({EWave::Noise, 0.0, 0.12, 1, 1, 0.5, 0.002, 0.05, 0.3, 0.05});
        synth.AddNote({EWave::Sine, 0.0, 0.2, recipe.pitch, recipe.pitch * 0.6, 0.7, 0.002, 0.05, 0.4, 0.1});
    } else if (id == "UNIT_WISH_COMPLETE") {
        // The steps are semitones of a major chord up to the octave, from 784 to 1568.
        synth.AddArpeggio(EWave::Triangle, 0.0, 0.1, recipe.pitch, {0, 4, 7, 12}, 0.4);
    } else {
        // Rises to one and a half times its start, so 420 ends at 630.
        synth.AddNote({EWave::Triangle, 0.0, recipe.length, recipe.pitch, recipe.pitch * 1.5, 0.5, 0.005, 0.04,
                       0.5, 0.05});
    }
    // After the last note, as it scales the finished mix; the sounds thus come out equally loud at
    // their peaks.
    synth.Normalise(0.7f);
    return EncodeWavPcm16(synth);
}

} // namespace DemoData
