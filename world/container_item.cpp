/*
 * Manages items that hold other items. Each child that joins or leaves runs countChild, which
 * adjusts counts and pushes held-depth changes up the parent chain until one stays the same.
 * Destroying contents first unlinks every child, then hands them all to destroyReleasedItems. That
 * function uses one shared last-in-first-out queue drained by a single loop, so nested contents
 * are destroyed without recursion; each entry's pointer and serial are checked before destroy.
 * Tall objects get a singly linked list of TallObjectSlice bands, while Corpse and MapItem add
 * per-layer serials and editable plot points.
 */
#include "world/container_item.h"

#include "world/mobile.h"
#include "world/world_services.h"

#include <algorithm>

namespace {

// A picture taller than the grid is wide would wrap its slices round the
// ring onto cells it does not cover.
constexpr int32_t kMaxSlices = 64;
constexpr int32_t kBandHeight = 44;

} // namespace

ContainerItem::ContainerItem(uint32_t itemSerial, uint16_t itemGraphic, int8_t itemGraphicOffset, bool keepInItemList)
    : Item(itemSerial, itemGraphic, itemGraphicOffset)
{
    if (!keepInItemList)
        leaveItemList();
}

ContainerItem::~ContainerItem()
{
    // Order: leave the parent, drop the grid slices, tell the container views, then destroy the
    // contents.
    detach();
    destroySlices();
    worldService<ContainerViews>().containerDestroyed(*this);
    destroyContents();
}

bool ContainerItem::isBookGraphic() const { return graphic == 3834 || graphic == 3643; }

void ContainerItem::destroyContents()
{
    std::vector<Item*> contents;
    releaseContents(contents);
    // The released items go to the shared loop, which may already be running if this container is
    // itself being destroyed from it.
    destroyReleasedItems(contents);
}

void ContainerItem::releaseContents(std::vector<Item*>& out)
{
    // Appends after whatever out already holds.
    out.reserve(out.size() + m_contents.size());
    while (Item* first = m_contents.head()) {
        // Each leaves the list before any goes, so the list never holds a
        // dying item.
        first->detach();
        m_contents.remove(first);
        out.push_back(first);
    }
}

void ContainerItem::countChild(int32_t childHeldDepth, int32_t change)
{
    // Example: an empty container gaining a child of held depth 0 gets m_children 1 and held depth
    // 1. Its parent then records one child of depth 1 and rises to depth 2.
    m_children += change;
    countHeldDepth(childHeldDepth, change);
    // A change of this container's own held depth changes its parent's
    // count, and maybe the parent's held depth: at most one step per level,
    // and the levels are bounded.
    ContainerItem* at = this;
    for (;;) {
        const int32_t before = at->m_heldDepth;
        at->m_heldDepth = at->m_children == 0 ? 0 : 1 + int32_t(at->m_deeperChildren.size());
        if (at->m_heldDepth == before || !at->m_container)
            return;
        // The parent moves this child's entry from the old depth to the new one; its m_children is
        // unchanged because the child stays.
        auto* parent = static_cast<ContainerItem*>(at->m_container);
        parent->countHeldDepth(before, -1);
        parent->countHeldDepth(at->m_heldDepth, 1);
        at = parent;
    }
}

void ContainerItem::countHeldDepth(int32_t childHeldDepth, int32_t change)
{
    // Children that hold nothing are counted by m_children alone.
    if (childHeldDepth <= 0)
        return;
    // Grows the table to reach the depth, then trims trailing zeros. Removing the only depth-3
    // child from [2,0,1] gives [2,0,0], which trims to [2].
    if (m_deeperChildren.size() < size_t(childHeldDepth))
        m_deeperChildren.resize(size_t(childHeldDepth), 0);
    m_deeperChildren[size_t(childHeldDepth) - 1] += change;
    while (!m_deeperChildren.empty() && m_deeperChildren.back() == 0)
        m_deeperChildren.pop_back();
}

namespace {

// Items whose container went, waiting for their turn, the next one last;
// and whether a loop is taking them.
struct ReleasedItems {
    std::vector<std::pair<Item*, uint32_t>> waiting;
    bool destroying = false;
};

ReleasedItems& releasedItems()
{
    static ReleasedItems released;
    return released;
}

} // namespace

void destroyReleasedItems(const std::vector<Item*>& items)
{
    ReleasedItems& released = releasedItems();
    // Taken last in, first out, so each item's own contents go before its
    // next sibling, as they would one call inside another.
    for (auto item = items.rbegin(); item != items.rend(); ++item)
        released.waiting.emplace_back(*item, (*item)->serial);
    // A call made while the loop runs, such as from an item's destruction, only queues its items.
    // Because they sit at the back, the running loop takes them next.
    if (released.destroying)
        return;
    released.destroying = true;
    while (!released.waiting.empty()) {
        const auto [item, serial] = released.waiting.back();
        released.waiting.pop_back();
        // One that something else destroyed meanwhile is passed over.
        if (isValidWorldObject(item) && item->serial == serial)
            item->destroy();
    }
    released.destroying = false;
}

void ContainerItem::createSlices(bool withMountSlice)
{
    int32_t cellX = 0;
    int32_t cellY = 0;
    linkCell(cellX, cellY);
    int32_t bottom = screenRect.bottom;
    // Each new slice goes to the front of the list and into its cell.
    auto addSlice = [this](int32_t top, int32_t end, int32_t sliceX, int32_t sliceY) {
        auto* slice = new TallObjectSlice(*this, top, end, sliceX, sliceY);
        slice->m_nextSlice = m_firstSlice;
        m_firstSlice = slice;
        slice->insertIntoCell(sliceX, sliceY);
    };
    if (withMountSlice) {
        // The optional mount band is 44 pixels centred on baseY, cut off at the picture's bottom,
        // one cell diagonally on.
        int32_t top = baseY - kBandHeight / 2;
        int32_t end = std::min(bottom, baseY + kBandHeight / 2);
        if (top < end)
            addSlice(top, end, cellX + 1, cellY + 1);
    }
    int32_t band = 1;
    // With baseY 100 and bottom 190, the bands are 100..144 in cell +1, 144..188 in cell +2 and
    // 188..190 in cell +3.
    for (int32_t top = baseY; top < bottom && band <= kMaxSlices; top += kBandHeight, ++band)
        addSlice(top, std::min(top + kBandHeight, bottom), cellX + band, cellY + band);
}

void ContainerItem::destroySlices()
{
    while (TallObjectSlice* slice = m_firstSlice) {
        m_firstSlice = slice->m_nextSlice;
        // The slice is taken off the head and disowned before destroy, so the list stays
        // consistent during its destruction.
        slice->m_owner = nullptr;
        slice->destroy();
    }
}

void ContainerItem::unlinkSlice(TallObjectSlice& slice)
{
    TallObjectSlice** link = &m_firstSlice;
    // Walks the link fields themselves, so removing the head needs no special case; a slice not in
    // the list changes nothing.
    while (*link && *link != &slice)
        link = &(*link)->m_nextSlice;
    if (*link)
        *link = slice.m_nextSlice;
}

void emptyContainer(ContainerItem& container) { container.destroyContents(); }

namespace {

bool g_containerBulkAdd = false;

} // namespace

bool isContainerBulkAdd() { return g_containerBulkAdd; }

void setContainerBulkAdd(bool bulk) { g_containerBulkAdd = bulk; }

int32_t countContents(const ContainerItem& container) { return int32_t(container.contents().size()); }

Corpse::Corpse(uint32_t itemSerial, uint16_t itemGraphic)
    : ContainerItem(itemSerial, itemGraphic, 0, true)
{
    direction = 0;
}

Corpse::~Corpse() { detach(); }

void Corpse::place()
{
    // Placing again first removes the corpse from the grid, which also drops its old slices.
    if (isPlaced())
        removeFromGrid();
    if (placeable == 0)
        return;
    placeWithDepthKey(z + 1);
    createSlices(false);
}

void Corpse::removeFromGrid()
{
    destroySlices();
    WorldObject::removeFromGrid();
}

bool Corpse::setLayerSerial(int32_t layerNumber, uint32_t itemSerial)
{
    if (layerNumber < 0 || layerNumber >= kLayerSerialCount)
        return false;
    m_layerSerials[size_t(layerNumber)] = itemSerial;
    return true;
}

uint32_t Corpse::layerSerial(int32_t layerNumber) const
{
    if (layerNumber < 0 || layerNumber >= kLayerSerialCount)
        return 0;
    return m_layerSerials[size_t(layerNumber)];
}

Item* Corpse::layerItem(int32_t layerNumber) const
{
    uint32_t wanted = layerSerial(layerNumber);
    if (wanted == 0)
        return nullptr;
    // Linear search of the contents; serial 0 means the layer names no item.
    for (Item* item = contents().head(); item; item = ContentList::next(item)) {
        if (item->serial == wanted)
            return item;
    }
    return nullptr;
}

MapItem::MapItem(uint32_t itemSerial, uint16_t itemGraphic, int8_t itemGraphicOffset, bool keepInItemList)
    : Item(itemSerial, itemGraphic, itemGraphicOffset)
{
    if (!keepInItemList)
        leaveItemList();
}

MapItem::~MapItem()
{
    detach();
    worldService<MapWindows>().closeFor(*this);
}

int32_t MapItem::editPlotPoint(uint8_t command, uint8_t index, uint16_t pointX, uint16_t pointY)
{
    size_t count = m_plotPoints.size();
    // Only Append and Insert grow the course, so only they are refused when it is full. Change,
    // Remove and Clear still work on a full course.
    const bool adds = PlotCommand(command) == PlotCommand::Append || PlotCommand(command) == PlotCommand::Insert;
    if (adds && count >= size_t(kMaxPlotPoints))
        return -1;
    switch (PlotCommand(command)) {
    case PlotCommand::Append:
        m_plotPoints.push_back({ pointX, pointY });
        break;
    case PlotCommand::Insert:
        // Insert at index == count appends. With 3 points, Insert at 3 succeeds, while Change or
        // Remove at 3 answers -1.
        if (index > count)
            return -1;
        m_plotPoints.insert(m_plotPoints.begin() + index, PlotPoint { pointX, pointY });
        break;
    case PlotCommand::Change:
        if (index >= count)
            return -1;
        m_plotPoints[index] = { pointX, pointY };
        break;
    case PlotCommand::Remove:
        if (index >= count)
            return -1;
        m_plotPoints.erase(m_plotPoints.begin() + index);
        break;
    case PlotCommand::Clear:
        m_plotPoints.clear();
        break;
    default:
        return -1;
    }
    // Change leaves the size as it was, so it answers the unchanged count.
    return plotPointCount();
}

SpellbookItem::SpellbookItem(uint32_t itemSerial, uint16_t itemGraphic, int8_t itemGraphicOffset, bool keepInItemList)
    : ContainerItem(itemSerial, itemGraphic, itemGraphicOffset, keepInItemList)
{
}

SpellbookItem::~SpellbookItem() = default;
