/*
 * Builds and draws the designer's preview piece. The constructor gives it the fixed graphic and
 * the floor hue and puts it in the world at its home cell. The destructor takes it out again
 * unless it is already detached. Drawing sets the translucent tile flag only for the length of the
 * draw.
 */
#include "housing/house_piece.h"

#include "world/tile_data.h"

namespace housing {

HousePiece::HousePiece(int32_t atX, int32_t atY, int32_t atZ, uint16_t pieceHue)
    : homeX(atX)
    , homeY(atY)
    , homeZ(atZ)
{
    graphic = kGraphic;
    graphicOffset = 0;
    drawGraphic = remappedDrawGraphic(kGraphic);
    baseHue = pieceHue;
    hue = normalizeHue(pieceHue);
    enterWorldAt(atX, atY, atZ);
}

HousePiece::~HousePiece()
{
    if (!isDetached())
        leaveWorld();
}

void HousePiece::setPieceHue(uint16_t pieceHue)
{
    baseHue = pieceHue;
    hue = normalizeHue(pieceHue);
    invalidate();
}

void HousePiece::draw(const BlitTarget& target, const ScreenRect& dirty)
{
    TileData& tiles = tileData();
    int32_t record = tileIndex();
    uint32_t flags = tiles.item(record).flags;
    // When the flags cannot be set, the piece is not drawn at all.
    if (!tiles.setItemFlags(record, flags | kTileTranslucent))
        return;
    StaticObject::draw(target, dirty);
    // The flags are put back so that anything else drawn from the same tile record keeps its own
    // flags.
    tiles.setItemFlags(record, flags);
}

} // namespace housing
