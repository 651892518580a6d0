#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/foundation/RefCounted.h"
#include "engine/foundation/String.h"
#include "game/world/script/ScriptCommand.h"
#include "game/world/script/ScriptExpression.h"

class CKXLevel;
class CKXUnit;

namespace Ostrel {
class CArchive;
class CXMLNode;
namespace Controls {
class CBaseControl;
}
namespace Graphics {
class CSprite;
}
} // namespace Ostrel

namespace KXXMLScript {
class IScriptDesktop;
class SelectUnitCmd;
} // namespace KXXMLScript

// One slot of a ticket's answer entry: what one attribute (or the entry's children) defines.
struct SLotterySlot {
    bool set = false;
    KXXMLScript::CScriptExpression value;
    std::unique_ptr<KXXMLScript::CCommandSequence> commands;
    // The text as shown, and the text as defined, from which placeholders are filled again.
    Ostrel::CString text;
    Ostrel::CString pattern;
    // The attribute as the script wrote it: the content id hashes this rather than a translation,
    // so that a saved ticket still matches after the player changed the language.
    Ostrel::CString source;

    bool IsPresent() const noexcept { return set || value.IsRead(); }
};

// The sprite the script named, a shared sprite of a loaded sprite file, and the frame to draw.
struct SLotteryPicture {
    Ostrel::Graphics::CSprite* sprite = nullptr;
    Ostrel::CString file;
    Ostrel::CString name;
    int32_t frame = -1;
};

// A one-off offer of the level script: a text and a picture with one answer or a Yes/No choice,
// each answer bringing money, tech points, need and skill changes for one villager and commands
// that run after it. The ticket waits until the game desktop is free and the player can pay what
// any answer costs, shows itself in the lottery dialog, applies the answer and runs its commands.
class CLotteryTicket : public Ostrel::CReferenced, public Ostrel::CRefCounter<CLotteryTicket> {
public:
    static constexpr int32_t kSlotCount = 12;
    static constexpr int32_t kSaveChunkId = 0xCB9A;
    static constexpr int32_t kEntryChunkId = 0xAB03;

    enum ESlot : int32_t {
        SLOT_TEXT = 0,
        SLOT_TITLE = 1,
        SLOT_MONEY = 2,
        SLOT_TECHPOINTS = 3,
        SLOT_HEALTH = 4,
        SLOT_HUNGRY = 5,
        SLOT_FUN = 6,
        SLOT_FARMING = 8,
        SLOT_BUILDING = 9,
        SLOT_SCIENCE = 10,
        SLOT_COMMANDS = 11,
    };
    enum EEntry : int32_t { ENTRY_DEFAULT = 0, ENTRY_YES = 1, ENTRY_NO = 2, ENTRY_COUNT = 3 };
    enum EState : int32_t { STATE_IDLE = 0, STATE_WAITING = 1, STATE_SHOWN = 2, STATE_ANSWERED = 3, STATE_DONE = 4 };
    enum EAnswer : int32_t { ANSWER_NONE = -1, ANSWER_DEFAULT = 0, ANSWER_YES = 1, ANSWER_NO = 2 };

    using CEntry = std::vector<SLotterySlot>;

    // Reads the ticket from the creating command's element: the default entry from the element's
    // own attributes, "sprite" and "icon", then the `unit_select` children, then `default`, `yes`
    // and `no` (in any case). Script errors: "ticket: ERROR: Child is not recognized!", "ticket:
    // Select Unit Error" (both with the element's line), "Ticket Commands Error!" (with the
    // child's), and those of the expressions and the picture attributes.
    CLotteryTicket(KXXMLScript::CBaseCmd* creator, const Ostrel::CXMLNode& element);
    // A ticket of empty entries on the level, for code that offers one of its own.
    explicit CLotteryTicket(CKXLevel* level);
    ~CLotteryTicket() override;
    CLotteryTicket(const CLotteryTicket&) = delete;
    CLotteryTicket& operator=(const CLotteryTicket&) = delete;

    // Finishes and frees the entries' commands and the unit selector, destroys the follow-up box
    // the ticket opened, lets go of the dialog and forgets the creator. State and id stay.
    virtual void Clear();

    // A done ticket is reset first; an idle or done one starts waiting to be shown.
    void Activate();
    // One frame of a ticket that waits, is shown or runs its answer's commands.
    void Update(float dt);
    // The waiting and shown steps of Update: show when the game allows, show again when the
    // dialog was hidden by other means.
    void Tick();
    // The level runs (unless the customer who brings the ticket cleared that need), no modal,
    // counter or block state is up, and every entry is affordable.
    bool CanShow() const;
    // Picks the unit when a selector is there and none lives, prepares the texts, selects the unit
    // and moves the camera to it, hands itself to the lottery dialog and opens it.
    bool Show();
    // The entry's costs (negative money and tech points) are within what the level has.
    bool CanAfford(int32_t entry) const;
    // Rebuilds the entry's texts from their definitions with the current amounts and unit's name.
    void PrepareTexts(int32_t entry);
    // Money, tech points, and the unit's needs and skills.
    void Apply(int32_t entry);
    // The player's answer: 1 yes, 2 no, anything else the default entry.
    void Choose(int32_t answer);
    // No unit, idle, no answer, and the entries' commands ready to run again.
    void Reset();
    void SetState(int32_t state) noexcept;

    int32_t GetState() const noexcept { return m_state; }
    int32_t GetAnswer() const noexcept { return m_answer; }
    bool HasChoice() const noexcept { return m_hasChoice != 0; }
    // Empty once cleared.
    const CEntry& GetEntry(int32_t entry) const { return m_entries[static_cast<size_t>(entry)]; }
    const SLotteryPicture& GetPicture() const noexcept { return m_picture; }
    const SLotteryPicture& GetIcon() const noexcept { return m_icon; }
    bool NeedsRunningLevel() const noexcept { return m_needsRunningLevel; }
    void SetNeedsRunningLevel(bool needs) noexcept { m_needsRunningLevel = needs; }
    KXXMLScript::CBaseCmd* GetCreator() const noexcept { return m_creator; }
    CKXLevel* GetLevel() const noexcept { return m_level; }

    // The living unit, or null.
    Ostrel::ref_ptr<CKXUnit> GetUnit() const;
    void SetUnit(CKXUnit* unit);
    Ostrel::ref_ptr<Ostrel::Controls::CBaseControl> GetShownControl() const { return m_shownControl; }
    // The follow-up box the dialog opened for the answer, which the ticket closes when it goes.
    void SetShownControl(const Ostrel::ref_ptr<Ostrel::Controls::CBaseControl>& control);

    // The hash of the content, the same in every run for the same script element; computed once.
    uint32_t ComputeId();
    // The content hashed afresh, and the bytes hashed: the entries as chunks 0xAB03, the choice and
    // the picture's names and frame.
    uint32_t HashContent();
    void WriteContent(Ostrel::CArchive& archive);
    uint32_t GetId() const noexcept { return m_id; }
    // Record 0xCB9A: id, state, answer, unit and the entries' command progress. A state outside
    // 0..4 or an answer outside -1..2 throws and leaves the ticket as the script built it.
    void Serialize(Ostrel::CArchive& archive);

    // The content hash over bytes: 16-byte blocks of four little-endian words, then the tail.
    static uint32_t HashBytes(std::span<const uint8_t> bytes) noexcept;
    // An amount as a whole number: NaN is 0, values beyond the int range are clamped.
    static int32_t AmountOf(const SLotterySlot& slot);

private:
    void ReadEntry(CEntry& entry, const Ostrel::CXMLNode& element);
    void ReadCommands(const Ostrel::CXMLNode& element, CEntry& entry);
    void ReadPicture(const Ostrel::CXMLNode& element, const char* attribute, SLotteryPicture& picture);
    void FillUnitName(Ostrel::CString& text) const;
    KXXMLScript::IScriptDesktop* GetDesktop() const;
    KXXMLScript::CCommandBlock* GetHostBlock() const;

    CEntry m_entries[ENTRY_COUNT];
    Ostrel::weak_ref_ptr<CKXUnit> m_unit;
    SLotteryPicture m_picture;
    SLotteryPicture m_icon;
    Ostrel::ref_ptr<Ostrel::Controls::CBaseControl> m_shownControl;
    // The follow-up box is the ticket's own; the dialog belongs to the desktop.
    bool m_ownsShownControl = false;
    CKXLevel* m_level = nullptr;
    int32_t m_hasChoice = 0;
    KXXMLScript::CBaseCmd* m_creator = nullptr;
    std::unique_ptr<KXXMLScript::SelectUnitCmd> m_unitSelector;
    int32_t m_answer = ANSWER_NONE;
    int32_t m_state = STATE_IDLE;
    uint32_t m_id = 0;
    bool m_needsRunningLevel = true;
};
