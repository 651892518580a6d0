#pragma once

// The engine list's item constructors name their parameters after their members.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wshadow"
#include "engine/controls/List.h"
#pragma GCC diagnostic pop
#include "engine/controls/StaticControls.h"
#include "game/menu/KXBaseControl.h"

// The game's containers and list, as layouts name them.

// A plain container: the engine panel with the game's additions; it draws its children.
class CMenuPanel : public CKXBaseControl<Ostrel::Controls::CPanel> {};

// A panel that fills itself, once the layout has built it, with the controls of another layer of
// the same place file, named by its layout object's "layer" (in any letter case).
class CMenuPanelLayer : public CMenuPanel {
public:
    // Throws CException when the layout object has no string "layer" or the file lacks the layer;
    // nothing is built then.
    void PostBuild() override;
    // The layout object's "layer"; null when it is empty or the panel was not made from a layout.
    // Throws CException when the object has no string "layer".
    virtual const char* GetLayerName() const;
};

// A panel made from a group object of a layout, holding one control per member of the group
// ("clone" is not honoured here). Throws CException for any other kind of object.
class CMenuGroupBuilder : public CMenuPanel {
public:
    void PostBuild() override;
};

// The engine list with the game's additions.
class CMenuList : public CKXBaseControl<Ostrel::Controls::CList> {};
