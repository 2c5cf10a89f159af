/*
 * Shows texts over world objects through the OverheadTextViews service and holds the texts of
 * deleted items for a few seconds. Showing first trims the object's texts to make room, then
 * creates the new one; replacing and dropping delete only the texts that are not kept. Each
 * created text goes to the OverheadTextNews listeners before its window exists. The keeper is one
 * list of records: keep appends with age reset, restore hands an item's records back to the views
 * by serial, and age drops records past kMaxAge.
 */
#include "world/overhead_texts.h"

#include "world/item.h"

namespace {

constexpr int32_t kMaxTextsPerObject = 3;

// Every new text is news first (the journal records it), then a window.
void createText(OverheadTextViews& views, StaticObject& object, std::string_view text, uint16_t hue, uint16_t font,
    int32_t kind, bool kept)
{
    // Listeners hear the text even though the window is made only on the next line.
    tellListeners<OverheadTextNews>([&](OverheadTextNews& news) { news.overheadTextShown(text, hue); });
    views.create(object, text, hue, font, kind, kept);
}

} // namespace

void trimOverheadTexts(StaticObject& object)
{
    OverheadTextViews& views = worldService<OverheadTextViews>();
    // Kept texts count toward the limit but are never the ones deleted.
    for (int32_t count = views.textCount(object); count >= kMaxTextsPerObject; --count)
        views.deleteOldestUnkept(object);
}

void showOverheadText(StaticObject& object, std::string_view text, uint16_t hue, uint16_t font, int32_t kind,
    bool kept)
{
    // Trimming before creating keeps the new text out of the deletions.
    trimOverheadTexts(object);
    createText(worldService<OverheadTextViews>(), object, text, hue, font, kind, kept);
}

void replaceOverheadText(StaticObject& object, std::string_view text, uint16_t hue, uint16_t font, int32_t kind)
{
    OverheadTextViews& views = worldService<OverheadTextViews>();
    views.deleteUnkept(object);
    createText(views, object, text, hue, font, kind, false);
}

void dropOverheadTexts(StaticObject& object) { worldService<OverheadTextViews>().deleteUnkept(object); }

OverheadTextKeeper& overheadTextKeeper()
{
    static OverheadTextKeeper keeper;
    return keeper;
}

void OverheadTextKeeper::keep(const Item& object)
{
    // Records are made from the text records the views hand back, each moved into the keeper.
    for (OverheadTextRecord& text : worldService<OverheadTextViews>().texts(object))
        keep({ object.serial, 0, std::move(text) });
}

void OverheadTextKeeper::keep(KeptText record)
{
    // The age is reset whatever the caller passed, so every record gets the full kMaxAge steps.
    record.age = 0;
    if (m_records.size() >= kMaxRecords)
        m_records.pop_front();
    m_records.push_back(std::move(record));
}

void OverheadTextKeeper::restore(Item& object)
{
    OverheadTextViews& views = worldService<OverheadTextViews>();
    for (auto it = m_records.begin(); it != m_records.end();) {
        if (it->serial != object.serial) {
            ++it;
            continue;
        }
        views.restore(object, it->text);
        // Restored records are erased, so a second restore of the same item finds none.
        it = m_records.erase(it);
    }
}

void OverheadTextKeeper::age()
{
    for (auto it = m_records.begin(); it != m_records.end();) {
        // From age 0, calls one to four raise it to 4; the fifth makes 5, which exceeds kMaxAge
        // and drops the record.
        if (++it->age > kMaxAge)
            it = m_records.erase(it);
        else
            ++it;
    }
}
