#pragma once
// What the world's drawing and the placement preview ask of the house
// designer, which lives above the world: whether the player is designing a
// house now, the tool and floor chosen, and which pieces it hides. The base
// answers "not designing". Installed like the other world services
// (world_services.h). Main thread only.

#include <cstdint>

class StaticObject;

class HouseDesignerView {
public:
    virtual ~HouseDesignerView() = default;
    virtual bool isDesigning() { return false; }
    // Designing, with the player standing inside the house: every step is
    // allowed at the height the player stands, the circle of transparency
    // neither fades nor hides pieces from the pointer, and every roof near
    // the ceiling is cut.
    virtual bool isPlayerInDesign() { return false; }
    // After a completed step inside the design: the pieces above the player
    // are hidden and the design window redrawn.
    virtual void playerMovedInDesign() { }
    // The component ids that sit lower than the others (roof edges).
    virtual bool isLoweredComponent(int32_t) { return false; }
    // A piece the designer keeps out of sight (another floor, a hidden layer).
    virtual bool hidesObject(const StaticObject&) { return false; }
    // -1 when no tool is chosen: an ordinary multi placement.
    virtual int32_t currentTool() { return -1; }
    virtual int32_t currentFloor() { return 0; }
    // The low end of a floor's z range.
    virtual int32_t floorLowZ(int32_t) { return 0; }
    // The hue a piece of the designed house is drawn in (a mark, or the
    // warning hue of an unsupported piece); -1 for its own.
    virtual int32_t componentHue(const StaticObject&) { return -1; }
    // The pointer moved over the world view (game-area point): the chosen
    // tool marks what it would replace or erase there.
    virtual void pointerOverWorld(int32_t, int32_t) { }
    // Whether the designer accepts a piece at the cell.
    virtual bool acceptsCell(int32_t, int32_t) { return false; }
    // How far down the pointer is moved before it is mapped to a cell while
    // a tool places pieces: the floor the player stands on is drawn that
    // many pixels above the ground.
    virtual int32_t floorPixelOffset() { return 0; }
    // Whether the pending target is the designer's own, not held back, with
    // a tool that places at the pointer (single pieces, walls, front-row
    // stairs): the world view then hands it the pointer, with no object, at
    // the left press and on every move of a drag.
    virtual bool paintsAtPointer() { return false; }
};

// The designer's tools that place pieces (single pieces, walls, staircases
// and front-row stairs).
inline bool isDesignPlacementTool(int32_t tool) { return tool == 0 || tool == 2 || tool == 3 || tool == 4; }
