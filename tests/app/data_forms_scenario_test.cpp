// Every size and form the data files allow, met in the running program as a
// player meets it. The table of forms names, for every kind of file the
// program's data-file table lists, each form a record of the kind may take
// (and each index's first and last record); the sample data set holds a
// record of each, and one session of the real client against the test
// server's stage draws or plays every one and compares it with the record's
// own pixels or samples, placed where the projection puts them:
//   - on the hill: the slopes of heath and of moor drawn with their textures
//     of 128 and 64, each quarter of a texture at the corner of each slope
//     its texture coordinates give, and flat land drawn as its art;
//   - the server's gump: the first, last and a wider than 1024 pixels gump
//     art, static art of every width class and the art index's last entry,
//     and the first and last hue;
//   - the sounds at the player's feet: the first (short), a long one that
//     outlasts a channel's ring, the last, each heard for its whole length
//     with its loudness and pitch, and a record of its header alone silent;
//   - the facet's first and last blocks, where the player is put: the land
//     of the first block drawn with the art index's first record, the post
//     and the boulder of the statics index's first and last records, and the
//     multi file's first and last records placed there.
// A second test walks the program's data-file table: every file it lists
// belongs to a kind of the table, so that a new kind without forms fails.

#include "audio/sound_effects.h"
#include "data/data_files.h"
#include "data/skill_names.h"
#include "fixtures/facet_writer.h"
#include "fixtures/sample_data_writer.h"
#include "fixtures/sample_figures.h"
#include "fixtures/sample_front_end.h"
#include "fixtures/sample_scene.h"
#include "gump/generic_gump.h"
#include "gump/gump.h"
#include "gump/gump_manager.h"
#include "platform/clock.h"
#include "platform/headless/headless_display.h"
#include "platform/headless/null_audio_device.h"
#include "support/hostile_traffic.h"
#include "support/shown_picture.h"
#include "support/world_packets.h"
#include "world/cell_grid.h"
#include "world/item.h"
#include "world/land_tile.h"
#include "world/mobile.h"
#include "world/object_manager.h"
#include "world/static_object.h"
#include "world/world_screen.h"

#include "headless_client_fixture.h"
#include "stage_scenario.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace data_forms {
namespace {

using app_test::StageLog;
using app_test::StageScenario;

// Facet 0, where the sample world lies, is 7168 cells wide.
constexpr int32_t kFacetWidth = 7168;
// The window the session plays in: room beside and below the game area for
// the pointer and the server's gump.
constexpr int32_t kWindowWidth = 1280;
constexpr int32_t kWindowHeight = 1024;
constexpr int32_t kPointerX = kWindowWidth - 8;
constexpr int32_t kPointerY = kWindowHeight - 8;
// The server's gump, below the game area.
constexpr uint32_t kGumpSerial = 0x0D0F0001;
constexpr uint32_t kGumpType = 0x0D0F;
constexpr int32_t kGumpX = 10;
constexpr int32_t kGumpY = 500;
constexpr int32_t kGumpGap = 8;
// Where the player is put in the facet's first and last blocks, and where
// the multis stand in the first.
constexpr int32_t kFirstBlockPlayerX = 1;
constexpr int32_t kFirstBlockPlayerY = 6;
constexpr int32_t kLastBlockPlayerX = 7168 - 2;
constexpr int32_t kLastBlockPlayerY = 4096 - 6;
constexpr uint32_t kFirstMultiSerial = 0x40000D01;
constexpr uint32_t kLastMultiSerial = 0x40000D02;
constexpr int32_t kFirstMultiX = 6;
constexpr int32_t kFirstMultiY = 2;
constexpr int32_t kLastMultiX = 5;
constexpr int32_t kLastMultiY = 6;
// The mobiles standing there: a man facing 5 (his record's direction as it
// is stored) and a horse facing 1 (its record's direction mirrored).
constexpr uint32_t kManSerial = 0x00000D03;
constexpr uint32_t kHorseSerial = 0x00000D04;
constexpr int32_t kManX = 4;
constexpr int32_t kManY = 9;
constexpr uint8_t kManFacing = 5;
constexpr int32_t kHorseX = 2;
constexpr int32_t kHorseY = 10;
constexpr uint8_t kHorseFacing = 1;
// Sounds: each is listened to for its length and this much more.
constexpr uint32_t kAfterSoundMs = 400;
constexpr double kSoundRate = 22048;
constexpr double kWindowSeconds = 0.05;

// The kinds of the data files, each with the files of the program's
// data-file table it covers.
struct FileKindRow {
    const char* kind;
    std::vector<const char*> files;
};

const FileKindRow kFileKinds[] = {
    { "terrain",
        { "map0.mul", "map2.mul", "map3.mul", "map4.mul", "mapdif0.mul", "mapdif1.mul", "mapdif2.mul", "mapdif3.mul",
            "mapdif4.mul" } },
    { "statics",
        { "staidx0.mul", "statics0.mul", "staidx2.mul", "statics2.mul", "staidx3.mul", "statics3.mul", "staidx4.mul",
            "statics4.mul", "stadifi0.mul", "stadif0.mul", "stadifi1.mul", "stadif1.mul", "stadifi2.mul", "stadif2.mul",
            "stadifi3.mul", "stadif3.mul", "stadifi4.mul", "stadif4.mul" } },
    { "art", { "artidx.mul", "art.mul" } },
    { "animation",
        { "anim.idx", "anim.mul", "anim2.idx", "anim2.mul", "anim3.idx", "anim3.mul", "anim4.idx", "anim4.mul",
            "anim5.idx", "anim5.mul" } },
    { "sound", { "soundidx.mul", "sound.mul" } },
    { "texture", { "texidx.mul", "texmaps.mul" } },
    { "gump art", { "gumpidx.mul", "gumpart.mul" } },
    { "multi", { "multi.idx", "multi.mul" } },
    { "skill", { "skills.idx", "skills.mul" } },
};

// Where in the session a form is met.
enum class Where : uint8_t { Hill, ServerGump, Sounds, FirstBlock, LastBlock, ElsewhereTested };

class FormsSession;

struct FormRow {
    const char* kind;
    const char* form;
    Where where;
    // What the session saw of it: `seen` when it is as its record has it.
    std::function<std::string(FormsSession&)> check;
    const char* seen;
};

// A point of the picture.
struct Point {
    int32_t x = 0;
    int32_t y = 0;
};

// The windows of a sound, kWindowSeconds each, from its first sample that
// is heard: the level in dB of full scale and the zero crossings a second.
struct Envelope {
    std::vector<double> levels;
    std::vector<double> crossings;
};

Envelope envelopeOf(const std::vector<double>& samples, double rate)
{
    Envelope envelope;
    constexpr double kOnset = 300;
    size_t start = 0;
    while (start < samples.size() && std::fabs(samples[start]) < kOnset)
        ++start;
    const double perWindow = rate * kWindowSeconds;
    for (size_t window = 0;; ++window) {
        const size_t from = start + size_t(std::lround(double(window) * perWindow));
        const size_t to = start + size_t(std::lround(double(window + 1) * perWindow));
        if (to > samples.size())
            break;
        double sum = 0;
        size_t crossings = 0;
        for (size_t i = from; i < to; ++i) {
            sum += samples[i] * samples[i];
            crossings += i > from && (samples[i - 1] < 0) != (samples[i] < 0);
        }
        const double rms = std::sqrt(sum / double(to - from));
        envelope.levels.push_back(rms > 0 ? 20 * std::log10(rms / 32768) : -200);
        envelope.crossings.push_back(double(crossings) / kWindowSeconds);
    }
    return envelope;
}

// A record's samples, its 40-byte header skipped.
std::vector<double> recordSamples(const std::string& record)
{
    std::vector<double> samples;
    for (size_t at = 40; at + 1 < record.size(); at += 2)
        samples.push_back(double(int16_t(uint16_t(uint8_t(record[at]) | uint8_t(record[at + 1]) << 8))));
    return samples;
}

// What was heard against the record: every window the record fills is heard
// at the record's loudness less one gain for all (the volume) within 2 dB
// and at its pitch within a tenth, and after it nothing.
std::string heardAgainstRecord(const std::vector<int16_t>& captured, uint32_t outputRate, const std::string& record)
{
    std::vector<double> mono;
    for (size_t at = 0; at + 1 < captured.size(); at += 2)
        mono.push_back((double(captured[at]) + double(captured[at + 1])) / 2);
    const std::vector<double> own = recordSamples(record);
    const Envelope expected = envelopeOf(own, kSoundRate);
    const Envelope heard = envelopeOf(mono, double(outputRate));
    if (own.empty())
        return heard.levels.empty() ? "not played" : "played";
    if (heard.levels.empty())
        return "not heard";
    // The windows the record fills: within 30 dB of its loudest.
    const double loudest = *std::max_element(expected.levels.begin(), expected.levels.end());
    size_t filled = 0;
    while (filled < expected.levels.size() && expected.levels[filled] > loudest - 30)
        ++filled;
    if (heard.levels.size() < filled)
        return "heard for " + std::to_string(heard.levels.size()) + " of its " + std::to_string(filled) + " windows";
    double gain = 0;
    for (size_t window = 0; window < filled; ++window)
        gain += heard.levels[window] - expected.levels[window];
    gain /= double(filled);
    for (size_t window = 0; window < filled; ++window) {
        const double off = heard.levels[window] - expected.levels[window] - gain;
        if (std::fabs(off) > 2)
            return "window " + std::to_string(window) + " off by " + std::to_string(int(std::lround(off))) + " dB";
        if (expected.levels[window] > loudest - 12
            && std::fabs(heard.crossings[window] - expected.crossings[window]) > expected.crossings[window] / 10)
            return "window " + std::to_string(window) + " at " + std::to_string(int(heard.crossings[window]))
                + " crossings a second, not " + std::to_string(int(expected.crossings[window]));
    }
    // Past the record's end (and a window for the record's fading tail).
    for (size_t window = expected.levels.size() + 1; window < heard.levels.size(); ++window) {
        if (heard.levels[window] > -60)
            return "heard again " + std::to_string(window - expected.levels.size()) + " windows after its end";
    }
    return "played as its record";
}

class FormsSession final : public StageScenario {
public:
    FormsSession(test::StageWorld& stage, StageLog&)
        : StageScenario(stage)
    {
    }

    // The checks of the forms table.
    std::string landArtDrawn(int32_t landId);
    std::string textureDrawn(int32_t landId);
    std::string staticDrawn(uint16_t graphic, int32_t x, int32_t y);
    std::string staticNotDrawn(uint16_t graphic, int32_t x, int32_t y);
    std::string gumpArtShown(int32_t art);
    std::string tileArtShown(int32_t graphic, int32_t hue);
    std::string soundPlayed(int32_t id);
    std::string mobileDrawn(uint32_t serial, int32_t body, int32_t x, int32_t y, uint8_t facing);

private:
    platform::HeadlessDisplay& display() { return static_cast<platform::HeadlessDisplay&>(m_session->display); }
    platform::NullAudioDevice& device() { return static_cast<platform::NullAudioDevice&>(*soundEffects().device()); }

    // The picture point of a world pixel.
    Point onPicture(int32_t worldX, int32_t worldY) const
    {
        const WorldScreen& screen = worldScreen();
        return { worldX - screen.viewPixelX + gumpScreen().gameViewX,
            worldY - screen.viewPixelY + gumpScreen().gameViewY };
    }
    bool inGameArea(const Point& point) const
    {
        const GumpScreen& screen = gumpScreen();
        return point.x >= screen.gameViewX && point.y >= screen.gameViewY
            && point.x < screen.gameViewX + screen.gameWidth && point.y < screen.gameViewY + screen.gameHeight;
    }
    // Whether a gump covers a picture point.
    static bool underAGump(const Point& point)
    {
        for (CGump* gump = gumpListHead(); gump && isValidGump(gump); gump = gump->next()) {
            if (!gump->isVisible())
                continue;
            const ScreenRect rect = gump->screenRect();
            if (point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom)
                return true;
        }
        return false;
    }
    // Every object the grid holds.
    static std::vector<WorldObject*> gridObjects()
    {
        std::vector<WorldObject*> objects;
        const WorldCellGrid& grid = worldCellGrid();
        for (int32_t cell = 0; cell < 64 * 64; ++cell)
            for (WorldObject* object = grid.head(cell); object; object = object->cellNext())
                objects.push_back(object);
        return objects;
    }

    void addHillSteps();
    void addGumpSteps();
    void addSoundSteps();
    void addBlockSteps(const char* name, Where where, int32_t x, int32_t y, bool withMultis);
    void sayRows(Where where);
    // Settled once the state holds and the display shows it.
    bool shown(bool state) { return m_screen.settled(state, display()); }

    void addSteps() override;

    test::ScreenSettle m_screen;
    test::ShownPicture m_picture;
    // Where each element of the server's gump stands, by art (gump art) or
    // by graphic and hue (tile art).
    std::vector<std::pair<int32_t, Point>> m_gumpArtAt;
    std::vector<std::pair<std::pair<int32_t, int32_t>, Point>> m_tileArtAt;
    uint32_t m_from = 0;
    // What was mixed while each sound played, by id.
    std::map<int32_t, std::vector<int16_t>> m_heard;
};

// The land art the sample set holds for land `landId` (entry 0 for land 0).
const std::vector<uint16_t>& landArtOf(int32_t landId)
{
    static const std::map<int32_t, std::vector<uint16_t>> art = fixture::sampleLandArt();
    static const std::vector<uint16_t> none;
    const auto found = art.find(landId);
    return found == art.end() ? none : found->second;
}

const fixture::GumpArtPicture* staticArtOf(int32_t artId)
{
    static const std::map<int32_t, fixture::GumpArtPicture> art = fixture::sampleStaticArtPictures();
    const auto found = art.find(artId);
    return found == art.end() ? nullptr : &found->second;
}

// Column `column` of row `row` of a land diamond: its pixel's index among
// the art's 1012, or -1 outside the diamond or within `inset` of its edge.
int32_t diamondPixel(int32_t row, int32_t column, int32_t inset)
{
    if (std::abs(2 * column - 43) + std::abs(2 * row - 43) > 44 - 2 * inset)
        return -1;
    int32_t index = 0;
    for (int32_t r = 0; r < row; ++r)
        index += r < 22 ? 2 * r + 2 : 44 - 2 * (r - 22);
    const int32_t width = row < 22 ? 2 * row + 2 : 44 - 2 * (row - 22);
    const int32_t start = 22 - width / 2;
    if (column < start || column >= start + width)
        return -1;
    return index + column - start;
}

std::string FormsSession::landArtDrawn(int32_t landId)
{
    const std::vector<uint16_t>& art = landArtOf(landId);
    if (art.empty())
        return "no record";
    const std::vector<WorldObject*> objects = gridObjects();
    size_t drawn = 0;
    size_t differing = 0;
    for (WorldObject* object : objects) {
        if (!object->isLand() || object->isStretchedLand() || static_cast<LandTile*>(object)->graphic != landId)
            continue;
        // The tile's box as the projection puts it.
        const int32_t left = object->columnKey * 22 - 22;
        const int32_t top = object->rowKey * 22 - 4 * object->z;
        const ScreenRect box { left, top, left + 44, top + 44 };
        // Only a tile nothing else may cover: no other object's picture
        // meets its box but flat land's, whose diamonds only touch.
        const bool covered = std::any_of(objects.begin(), objects.end(), [&](WorldObject* other) {
            return other != object && !(other->isLand() && !other->isStretchedLand())
                && !other->screenRect.intersected(box).isEmpty();
        });
        const Point corner = onPicture(left, top);
        if (covered || !inGameArea(corner) || !inGameArea({ corner.x + 43, corner.y + 43 }) || underAGump(corner)
            || underAGump({ corner.x + 43, corner.y + 43 }))
            continue;
        bool same = true;
        for (int32_t row = 0; row < 44 && same; ++row) {
            for (int32_t column = 0; column < 44 && same; ++column) {
                const int32_t at = diamondPixel(row, column, 2);
                same = at < 0 || m_picture.at(corner.x + column, corner.y + row) == art[size_t(at)];
            }
        }
        ++(same ? drawn : differing);
    }
    if (drawn == 0 && differing == 0)
        return "no tile in view";
    if (differing)
        return std::to_string(differing) + " of " + std::to_string(drawn + differing) + " tiles not as the record";
    return "drawn as its record";
}

std::string FormsSession::textureDrawn(int32_t landId)
{
    const int32_t texture = fixture::sampleLandTexture(landId);
    struct Slope {
        WorldObject* tile;
        std::array<Point, 4> vertices;
    };
    std::vector<Slope> slopes;
    std::vector<WorldObject*> others;
    for (WorldObject* object : gridObjects()) {
        if (!object->isLand()) {
            others.push_back(object);
            continue;
        }
        if (!object->isStretchedLand())
            continue;
        const auto* tile = static_cast<StretchedLandTile*>(object);
        const std::array<int8_t, 4>& z = tile->cornerHeights();
        // The corners as the projection puts them, tags 1 to 4.
        const int32_t x0 = object->columnKey * 22 - 22;
        const int32_t y0 = object->rowKey * 22;
        slopes.push_back({ object,
            { onPicture(x0 + 22, y0 - 4 * z[0] - 1), onPicture(x0 + 46, y0 - 4 * z[1] + 22),
                onPicture(x0 + 23, y0 - 4 * z[2] + 45), onPicture(x0, y0 - 4 * z[3] + 22) } });
    }
    // Whether a point lies within a slope's quad, or within a pixel or two of
    // it.
    auto within = [](const std::array<Point, 4>& quad, const Point& point) {
        double sign = 0;
        for (size_t i = 0; i < 4; ++i) {
            const Point a = quad[i], b = quad[(i + 1) % 4];
            const double cross = double(b.x - a.x) * (point.y - a.y) - double(b.y - a.y) * (point.x - a.x);
            const double length = std::hypot(b.x - a.x, b.y - a.y);
            if (length == 0)
                continue;
            const double distance = cross / length;
            if (sign == 0 && std::fabs(distance) > 3)
                sign = distance;
            if (sign != 0 && distance * sign < -3)
                return false;
        }
        return true;
    };
    // How far a point lies within a slope's quad (below 0 outside).
    auto insideBy = [](const std::array<Point, 4>& quad, const Point& point) {
        Point middle;
        for (const Point& vertex : quad) {
            middle.x += vertex.x;
            middle.y += vertex.y;
        }
        double least = 1e9;
        for (size_t i = 0; i < 4; ++i) {
            const Point a = quad[i], b = quad[(i + 1) % 4];
            const double length = std::hypot(b.x - a.x, b.y - a.y);
            if (length == 0)
                continue;
            const double cross = (double(b.x - a.x) * (point.y - a.y) - double(b.y - a.y) * (point.x - a.x)) / length;
            const double inward
                = double(b.x - a.x) * (middle.y / 4.0 - a.y) - double(b.y - a.y) * (middle.x / 4.0 - a.x);
            least = std::min(least, inward < 0 ? -cross : cross);
        }
        return least;
    };
    // The quarter each corner's texels come from: tag 1 (0, 0) top left, tag
    // 2 (size - 1, 0) top right, tag 3 bottom right, tag 4 bottom left.
    constexpr int32_t kCornerQuarter[4] = { 0, 1, 3, 2 };
    size_t right = 0;
    size_t wrong = 0;
    std::string wrongAt;
    for (const Slope& slope : slopes) {
        const auto* tile = static_cast<StretchedLandTile*>(slope.tile);
        if (tile->graphic != landId || tile->isBackFacing())
            continue;
        Point centre;
        for (const Point& vertex : slope.vertices) {
            centre.x += vertex.x;
            centre.y += vertex.y;
        }
        size_t seen = 0;
        bool anyWrong = false;
        for (size_t corner = 0; corner < 4; ++corner) {
            const Point vertex = slope.vertices[corner];
            // From a quarter to two fifths of the way from the corner to the
            // middle, the first point at least 4 pixels within the slope's
            // edges, where no neighbour's overlap of a pixel or two reaches;
            // none in a slope too narrow there.
            Point at { -1, -1 };
            for (const double part : { 0.25, 0.3, 0.35, 0.4 }) {
                const Point point { int32_t(std::lround(vertex.x + (centre.x / 4.0 - vertex.x) * part)),
                    int32_t(std::lround(vertex.y + (centre.y / 4.0 - vertex.y) * part)) };
                if (insideBy(slope.vertices, point) >= 4) {
                    at = point;
                    break;
                }
            }
            if (at.x < 0)
                continue;
            if (!inGameArea(at) || underAGump(at))
                continue;
            // Drawn over by land in front, or by anything standing there.
            const int32_t order = slope.tile->x + slope.tile->y;
            const bool over = std::any_of(slopes.begin(), slopes.end(), [&](const Slope& other) {
                return other.tile->x + other.tile->y > order && within(other.vertices, at);
            }) || std::any_of(others.begin(), others.end(), [&](WorldObject* other) {
                const Point a = onPicture(other->screenRect.left, other->screenRect.top);
                const Point b = onPicture(other->screenRect.right, other->screenRect.bottom);
                return at.x >= a.x - 1 && at.x <= b.x && at.y >= a.y - 1 && at.y <= b.y;
            });
            if (over)
                continue;
            const int32_t quarter = fixture::sampleTextureQuarter(texture, m_picture.at(at.x, at.y));
            if (quarter == kCornerQuarter[corner])
                ++seen;
            else if (quarter >= 0) {
                anyWrong = true;
                wrongAt = fixture::sampleTextureQuarterName(texture, quarter) + std::string(" at a corner of ")
                    + fixture::sampleTextureQuarterName(texture, kCornerQuarter[corner]);
            }
        }
        if (anyWrong)
            ++wrong;
        else if (seen == 4)
            ++right;
    }
    if (wrong)
        return std::to_string(wrong) + " slopes not as the record (" + wrongAt + ")";
    if (right < 3)
        return std::to_string(right) + " slopes seen whole as the record";
    return "drawn as its record";
}

// The static's picture as the projection puts it.
struct PlacedArt {
    const fixture::GumpArtPicture* art = nullptr;
    int32_t left = 0;
    int32_t top = 0;
    int32_t cellX = 0;
    int32_t cellY = 0;
    int32_t z = 0;
};

PlacedArt placedArt(uint16_t graphic, int32_t x, int32_t y, int32_t z)
{
    PlacedArt placed;
    placed.art = staticArtOf(0x4000 + graphic);
    if (!placed.art)
        return placed;
    const int32_t columnKey = x - y + kFacetWidth;
    const int32_t rowKey = x + y;
    const int32_t bottom = rowKey * 22 - z * 4 + 43;
    placed.top = bottom - placed.art->height;
    placed.left = columnKey * 22 - placed.art->width / 2;
    placed.cellX = x;
    placed.cellY = y;
    placed.z = z;
    return placed;
}

// Whether a world pixel of a flat facet lies in the diamond of a cell drawn
// after (x, y): one further to the front, or beside it on its own row.
bool inLaterCell(const PlacedArt& placed, int32_t worldX, int32_t worldY)
{
    for (int32_t dx = -3; dx <= 3; ++dx) {
        for (int32_t dy = -3; dy <= 3; ++dy) {
            if ((dx == 0 && dy == 0) || dx + dy < 0)
                continue;
            const int32_t x = placed.cellX + dx, y = placed.cellY + dy;
            const int32_t centreX = (x - y + kFacetWidth) * 22;
            const int32_t centreY = (x + y) * 22 + 22;
            if (std::abs(worldX - centreX) + std::abs(worldY - centreY) <= 23)
                return true;
        }
    }
    return false;
}

std::string FormsSession::staticDrawn(uint16_t graphic, int32_t x, int32_t y)
{
    const PlacedArt placed = placedArt(graphic, x, y, 0);
    if (!placed.art)
        return "no record";
    // What stands in a cell drawn later (further to the front, or beside it
    // on its own row) may be drawn over it.
    std::vector<ScreenRect> later;
    for (WorldObject* object : gridObjects()) {
        if (!object->isLand() && (object->x != x || object->y != y) && object->x + object->y >= x + y)
            later.push_back(object->screenRect);
    }
    size_t same = 0;
    size_t differing = 0;
    for (int32_t row = 0; row < placed.art->height; ++row) {
        for (int32_t column = 0; column < placed.art->width; ++column) {
            const uint16_t pixel = placed.art->at(column, row);
            const int32_t worldX = placed.left + column, worldY = placed.top + row;
            const Point at = onPicture(worldX, worldY);
            const bool coveredLater = std::any_of(later.begin(), later.end(), [&](const ScreenRect& rect) {
                return worldX >= rect.left && worldX < rect.right && worldY >= rect.top && worldY < rect.bottom;
            });
            if (pixel == 0 || coveredLater || inLaterCell(placed, worldX, worldY) || !inGameArea(at) || underAGump(at))
                continue;
            ++(m_picture.at(at.x, at.y) == pixel ? same : differing);
        }
    }
    if (same == 0)
        return "not drawn";
    if (differing)
        return std::to_string(differing) + " of " + std::to_string(same + differing) + " pixels not as the record";
    return "drawn as its record";
}

std::string FormsSession::staticNotDrawn(uint16_t graphic, int32_t x, int32_t y)
{
    const std::string drawn = staticDrawn(graphic, x, y);
    return drawn == "not drawn" ? "not drawn" : "drawn";
}

std::string FormsSession::gumpArtShown(int32_t art)
{
    const std::map<int32_t, fixture::GumpArtPicture> pictures = fixture::sampleGumpArt();
    const auto picture = pictures.find(art);
    const auto place = std::find_if(
        m_gumpArtAt.begin(), m_gumpArtAt.end(), [art](const auto& element) { return element.first == art; });
    if (picture == pictures.end() || place == m_gumpArtAt.end())
        return "no record";
    size_t differing = 0;
    for (int32_t y = 0; y < picture->second.height; ++y) {
        for (int32_t x = 0; x < picture->second.width; ++x) {
            const uint16_t pixel = picture->second.at(x, y);
            const Point at { place->second.x + x, place->second.y + y };
            differing += pixel != 0
                && (at.x >= m_picture.width || at.y >= m_picture.height || m_picture.at(at.x, at.y) != pixel);
        }
    }
    return differing ? std::to_string(differing) + " pixels not as the record" : "drawn as its record";
}

std::string FormsSession::tileArtShown(int32_t graphic, int32_t hue)
{
    const fixture::GumpArtPicture* art = staticArtOf(0x4000 + graphic);
    const auto place = std::find_if(m_tileArtAt.begin(), m_tileArtAt.end(), [&](const auto& element) {
        return element.first == std::pair { graphic, hue };
    });
    if (!art || place == m_tileArtAt.end())
        return "no record";
    const fixture::HueRamp ramp = fixture::sampleHueRamp(std::max(hue - 1, 0));
    size_t differing = 0;
    for (int32_t y = 0; y < art->height; ++y) {
        for (int32_t x = 0; x < art->width; ++x) {
            uint16_t pixel = art->at(x, y);
            // A hue gives each pixel the ramp's colour of its red channel.
            if (hue > 0 && pixel > 1)
                pixel = ramp.colours[size_t(pixel >> 10 & 31)];
            const Point at { place->second.x + x, place->second.y + y };
            differing += pixel != 0 && m_picture.at(at.x, at.y) != pixel;
        }
    }
    return differing ? std::to_string(differing) + " pixels not as the record" : "drawn as its record";
}

std::string FormsSession::mobileDrawn(uint32_t serial, int32_t body, int32_t x, int32_t y, uint8_t facing)
{
    if (!findObjectBySerial(serial))
        return "not in the world";
    // The stored direction of each facing, and whether it is drawn mirrored.
    constexpr int32_t kStored[8] = { 3, 2, 1, 0, 1, 2, 3, 4 };
    const bool mirrored = facing < 3;
    int32_t anchorColumn = 0;
    const fixture::IndexedPicture frame = fixture::sampleStandingFrame(body, kStored[facing], anchorColumn);
    // The anchor of a mobile standing at height 0.
    const int32_t anchorX = (x - y + kFacetWidth) * 22 + 1;
    const int32_t anchorY = (x + y) * 22 + 20;
    size_t same = 0;
    size_t differing = 0;
    for (int32_t row = 0; row < frame.height; ++row) {
        for (int32_t column = 0; column < frame.width; ++column) {
            const uint8_t index = frame.at(column, row);
            if (index == 0)
                continue;
            const int32_t dx = column - anchorColumn;
            const Point at = onPicture(mirrored ? anchorX - dx - 1 : anchorX + dx, anchorY + row - frame.height);
            if (!inGameArea(at) || underAGump(at))
                continue;
            ++(m_picture.at(at.x, at.y) == fixture::samplePaletteColour(index) ? same : differing);
        }
    }
    if (same == 0)
        return "not drawn";
    if (differing)
        return std::to_string(differing) + " of " + std::to_string(same + differing) + " pixels not as the record";
    return "drawn as its record";
}

std::string FormsSession::soundPlayed(int32_t id)
{
    const std::map<int32_t, std::string> records = fixture::sampleSoundRecords();
    const auto record = records.find(id);
    const auto heard = m_heard.find(id);
    if (record == records.end() || heard == m_heard.end())
        return "no record";
    return heardAgainstRecord(heard->second, device().outputRate(), record->second);
}

const fixture::SampleGumpArtExtremes kGumpArt = fixture::sampleGumpArtExtremes();
// The art index's last entry: the last cursor image.
constexpr int32_t kLastArtEntry = 24697;

const std::vector<FormRow>& formRows()
{
    using fixture::kSampleBoulder;
    using fixture::kSamplePost;
    static const std::vector<FormRow> rows = {
        { "terrain", "a flat cell, drawn with its land art", Where::Hill,
            [](FormsSession& s) { return s.landArtDrawn(fixture::kSampleGrass); }, "drawn as its record" },
        { "terrain", "the first block, land 0 drawn with art entry 0", Where::FirstBlock,
            [](FormsSession& s) { return s.landArtDrawn(0); }, "drawn as its record" },
        { "texture", "64 x 64 (extra 0) and the last record, the moor's slopes", Where::Hill,
            [](FormsSession& s) { return s.textureDrawn(fixture::kSampleMoor); }, "drawn as its record" },
        { "texture", "128 x 128 (extra 1), the heath's slopes", Where::Hill,
            [](FormsSession& s) { return s.textureDrawn(fixture::kSampleHeath); }, "drawn as its record" },
        { "statics", "the first record (block 0), a post", Where::FirstBlock,
            [](FormsSession& s) { return s.staticDrawn(kSamplePost, fixture::kSamplePostX, fixture::kSamplePostY); },
            "drawn as its record" },
        { "statics", "the last record (the facet's last block), a boulder", Where::LastBlock,
            [](FormsSession& s) {
                return s.staticDrawn(kSampleBoulder, fixture::kSampleBoulderX, fixture::kSampleBoulderY);
            },
            "drawn as its record" },
        { "art", "land art, the first record (a flat cell of land 0)", Where::FirstBlock,
            [](FormsSession& s) { return s.landArtDrawn(0); }, "drawn as its record" },
        { "art", "static art of an odd width narrower and taller than a cell", Where::ServerGump,
            [](FormsSession& s) { return s.tileArtShown(kSamplePost, 0); }, "drawn as its record" },
        { "art", "static art as wide as a cell", Where::ServerGump,
            [](FormsSession& s) { return s.tileArtShown(fixture::kSampleFloor, 0); }, "drawn as its record" },
        { "art", "static art wider than a cell, 64", Where::ServerGump,
            [](FormsSession& s) { return s.tileArtShown(fixture::kSampleLeaves, 0); }, "drawn as its record" },
        { "art", "static art wider than a cell, 100, in the world", Where::LastBlock,
            [](FormsSession& s) {
                return s.staticDrawn(kSampleBoulder, fixture::kSampleBoulderX, fixture::kSampleBoulderY);
            },
            "drawn as its record" },
        { "art", "static art of an odd width in the world", Where::FirstBlock,
            [](FormsSession& s) { return s.staticDrawn(kSamplePost, fixture::kSamplePostX, fixture::kSamplePostY); },
            "drawn as its record" },
        { "art", "the index's last entry", Where::ServerGump,
            [](FormsSession& s) { return s.tileArtShown(kLastArtEntry - 0x4000, 0); }, "drawn as its record" },
        { "art", "static art with the first hue", Where::ServerGump,
            [](FormsSession& s) { return s.tileArtShown(kSamplePost, 1); }, "drawn as its record" },
        { "art", "static art with the last hue", Where::ServerGump,
            [](FormsSession& s) { return s.tileArtShown(kSamplePost, 3000); }, "drawn as its record" },
        { "gump art", "the first record", Where::ServerGump,
            [](FormsSession& s) { return s.gumpArtShown(kGumpArt.first); }, "drawn as its record" },
        { "gump art", "the last record", Where::ServerGump,
            [](FormsSession& s) { return s.gumpArtShown(kGumpArt.last); }, "drawn as its record" },
        { "gump art", "wider than 1024 pixels", Where::ServerGump,
            [](FormsSession& s) { return s.gumpArtShown(kGumpArt.wide); }, "drawn as its record" },
        { "sound", "the first record, short", Where::Sounds,
            [](FormsSession& s) { return s.soundPlayed(fixture::kSampleChimeSound); }, "played as its record" },
        { "sound", "a record of its header alone", Where::Sounds,
            [](FormsSession& s) { return s.soundPlayed(fixture::kSampleHeaderOnlySound); }, "not played" },
        { "sound", "longer than a channel's ring", Where::Sounds,
            [](FormsSession& s) { return s.soundPlayed(fixture::kSampleLongSound); }, "played as its record" },
        { "sound", "the last record (the last id a sound may have)", Where::Sounds,
            [](FormsSession& s) { return s.soundPlayed(fixture::kSampleLastSound); }, "played as its record" },
        { "animation", "people layout (bodies from 400), a frame drawn as stored", Where::FirstBlock,
            [](FormsSession& s) {
                return s.mobileDrawn(kManSerial, fixture::kSampleManBody, kManX, kManY, kManFacing);
            },
            "drawn as its record" },
        { "animation", "animal layout (bodies 200 to 399), a frame drawn mirrored", Where::FirstBlock,
            [](FormsSession& s) {
                return s.mobileDrawn(kHorseSerial, fixture::kSampleHorseBody, kHorseX, kHorseY, kHorseFacing);
            },
            "drawn as its record" },
        { "skill", "the first and the last record, read into the skills' names", Where::Hill,
            [](FormsSession&) {
                const std::vector<std::string> names = fixture::sampleSkillNames();
                const SkillNameTable& table = skillNameTable();
                return table.count == int32_t(names.size()) && table.nameOf(0) == names.front()
                        && table.nameOf(table.count - 1) == names.back()
                    ? std::string("read as its records")
                    : std::string("read otherwise");
            },
            "read as its records" },
        { "multi", "the first record, one piece the item shows", Where::FirstBlock,
            [](FormsSession& s) { return s.staticDrawn(fixture::kSampleWallA, kFirstMultiX, kFirstMultiY); },
            "drawn as its record" },
        { "multi", "the last record, the piece the item shows", Where::FirstBlock,
            [](FormsSession& s) { return s.staticDrawn(kSamplePost, kLastMultiX, kLastMultiY); },
            "drawn as its record" },
        { "multi", "the last record, a piece shown", Where::FirstBlock,
            [](FormsSession& s) { return s.staticDrawn(kSampleBoulder, kLastMultiX + 1, kLastMultiY); },
            "drawn as its record" },
        { "multi", "the last record, a piece not shown", Where::FirstBlock,
            [](FormsSession& s) { return s.staticNotDrawn(fixture::kSampleWallA, kLastMultiX, kLastMultiY + 1); },
            "not drawn" },
    };
    return rows;
}

std::string rowName(const FormRow& row) { return std::string(row.kind) + ", " + row.form; }

void FormsSession::sayRows(Where where)
{
    for (const FormRow& row : formRows()) {
        if (row.where == where)
            say(rowName(row) + ": " + row.check(*this));
    }
}

void FormsSession::addSteps()
{
    step(
        "a larger window",
        [this] {
            window().setClientSize(kWindowWidth, kWindowHeight);
            moveTo(kPointerX, kPointerY);
        },
        [this] { return shown(display().frameWidth() == kWindowWidth && display().frameHeight() == kWindowHeight); });
    addHillSteps();
    addGumpSteps();
    addSoundSteps();
    addBlockSteps("the facet's first block", Where::FirstBlock, kFirstBlockPlayerX, kFirstBlockPlayerY, true);
    addBlockSteps("the facet's last block", Where::LastBlock, kLastBlockPlayerX, kLastBlockPlayerY, false);
    addQuitStep();
}

void FormsSession::addHillSteps()
{
    step("the hill", nullptr, [this] {
        if (!shown(player() != nullptr))
            return false;
        m_picture = test::shownPicture(display());
        test::keepPicture(m_picture, "data_forms_hill.png");
        sayRows(Where::Hill);
        return true;
    });
}

void FormsSession::addGumpSteps()
{
    step(
        "the server's gump",
        [this] {
            // Each picture beside the last, in rows as wide as the rule.
            std::string layout;
            int32_t x = 0, y = 0, rowHeight = 0;
            auto place = [&](int32_t width, int32_t height) {
                if (x > 0 && x + width > 1120) {
                    x = 0;
                    y += rowHeight + kGumpGap;
                    rowHeight = 0;
                }
                const Point at { x, y };
                x += width + kGumpGap;
                rowHeight = std::max(rowHeight, height);
                return at;
            };
            const std::map<int32_t, fixture::GumpArtPicture> pictures = fixture::sampleGumpArt();
            for (int32_t art : { kGumpArt.first, kGumpArt.last, kGumpArt.wide }) {
                const fixture::GumpArtPicture& picture = pictures.at(art);
                const Point at = place(picture.width, picture.height);
                layout += "{gumppic " + std::to_string(at.x) + " " + std::to_string(at.y) + " " + std::to_string(art)
                    + "}";
                m_gumpArtAt.push_back({ art, { kGumpX + at.x, kGumpY + at.y } });
            }
            const std::pair<int32_t, int32_t> tiles[]
                = { { fixture::kSamplePost, 0 }, { fixture::kSampleFloor, 0 }, { fixture::kSampleLeaves, 0 },
                      { kLastArtEntry - 0x4000, 0 }, { fixture::kSamplePost, 1 }, { fixture::kSamplePost, 3000 } };
            for (const auto& [graphic, hue] : tiles) {
                const fixture::GumpArtPicture* art = staticArtOf(0x4000 + graphic);
                const Point at = place(art->width, art->height);
                layout += "{tilepichue " + std::to_string(at.x) + " " + std::to_string(at.y) + " "
                    + std::to_string(graphic) + " " + std::to_string(hue) + "}";
                m_tileArtAt.push_back({ { graphic, hue }, { kGumpX + at.x, kGumpY + at.y } });
            }
            m_server->sendToWorldSoon({ test::genericGumpPacket(kGumpSerial, kGumpType, kGumpX, kGumpY, layout, {}) });
        },
        [this] {
            bool found = false;
            for (CGump* gump = gumpListHead(); gump && isValidGump(gump); gump = gump->next())
                found = found || gump->is(GumpKind::GenericGump);
            if (!shown(found))
                return false;
            m_picture = test::shownPicture(display());
            test::keepPicture(m_picture, "data_forms_gump.png");
            sayRows(Where::ServerGump);
            return true;
        });
}

void FormsSession::addSoundSteps()
{
    const std::map<int32_t, std::string> records = fixture::sampleSoundRecords();
    for (const auto& [id, record] : records) {
        const uint32_t lengthMs = uint32_t(double(record.size() > 40 ? record.size() - 40 : 0) / 2 / kSoundRate * 1000);
        step(
            "a sound at the player's feet",
            [this, id = id] {
                device().setCapture(true);
                device().takeCaptured();
                m_from = platform::clock().tickMs();
                const PlayerMobile* self = player();
                m_server->sendToWorldSoon(
                    { test::soundPacket(1, uint16_t(id), uint16_t(self->x), uint16_t(self->y), self->z) });
            },
            [this, id = id, lengthMs] {
                if (platform::clock().tickMs() - m_from < lengthMs + kAfterSoundMs)
                    return false;
                m_heard[id] = device().takeCaptured();
                return true;
            });
    }
    step("the sounds heard", nullptr, [this] {
        sayRows(Where::Sounds);
        return true;
    });
}

void FormsSession::addBlockSteps(const char* name, Where where, int32_t x, int32_t y, bool withMultis)
{
    step(
        name,
        [this, x, y, withMultis] {
            std::vector<test::WirePacket> packets { test::playerUpdatePacket(
                fixture::kScenePlayerSerial, uint16_t(fixture::kSampleManBody), 0, 0, uint16_t(x), uint16_t(y), 0, 0) };
            if (withMultis) {
                packets.push_back(
                    test::worldItemPacket(kFirstMultiSerial, 0x4000, 1, kFirstMultiX, kFirstMultiY, 0, 0, 0));
                packets.push_back(test::worldItemPacket(kLastMultiSerial,
                    uint16_t(0x4000 + fixture::kSampleMarkerMulti), 1, kLastMultiX, kLastMultiY, 0, 0, 0));
                packets.push_back(test::mobileIncomingPacket(
                    kManSerial, uint16_t(fixture::kSampleManBody), kManX, kManY, 0, kManFacing, 1, {}));
                packets.push_back(test::mobileIncomingPacket(
                    kHorseSerial, uint16_t(fixture::kSampleHorseBody), kHorseX, kHorseY, 0, kHorseFacing, 1, {}));
            }
            m_server->sendToWorldSoon(std::move(packets));
        },
        [this, where, x, y, withMultis] {
            const PlayerMobile* self = player();
            const bool there = self && self->x == x && self->y == y
                && (!withMultis
                    || (findItemBySerial(kFirstMultiSerial) && findItemBySerial(kLastMultiSerial)
                        && findObjectBySerial(kManSerial) && findObjectBySerial(kHorseSerial)));
            if (!shown(there))
                return false;
            m_picture = test::shownPicture(display());
            test::keepPicture(
                m_picture, where == Where::FirstBlock ? "data_forms_first_block.png" : "data_forms_last_block.png");
            sayRows(where);
            return true;
        });
}

// The lines the session says: each row of the table as it is met, as a
// pattern that takes each line's text as it is.
std::string expectedLines()
{
    std::string lines;
    for (Where where : { Where::Hill, Where::ServerGump, Where::Sounds, Where::FirstBlock, Where::LastBlock })
        for (const FormRow& row : formRows())
            if (row.where == where)
                lines += rowName(row) + ": " + row.seen + "\n";
    std::string pattern;
    for (const char c : lines) {
        if (std::string_view("\\^$.|?*+()[]{}").find(c) != std::string_view::npos)
            pattern += '\\';
        pattern += c;
    }
    return pattern + "$";
}

class HeadlessDataForms : public app_test::HeadlessClientTest {
protected:
    HeadlessDataForms()
        : HeadlessClientTest("600000")
    {
    }
};

TEST_F(HeadlessDataForms, EveryFormOfTheSampleDataIsDrawnOrPlayedAsItsRecord)
{
    EXPECT_EXIT(
        {
            test::TestShardConfig config = test::stageShardConfig();
            // On the hill's heath, below its top.
            config.playerX = uint16_t(fixture::kSampleHillX + 2);
            config.playerY = uint16_t(fixture::kSampleHillY + 2);
            config.playerZ = fixture::sampleTerrainCell(config.playerX, config.playerY).z;
            app_test::playStageSession<FormsSession>(client.path(), config);
        },
        ::testing::ExitedWithCode(0), expectedLines());
}

// Every file of the program's data-file table belongs to a kind of the
// table, every file a kind names is in the program's table, and every kind
// has its forms.
TEST(DataFormKinds, EveryFileOfTheDataFileTableBelongsToAKindWithForms)
{
    std::set<std::string> named;
    for (const FileKindRow& kind : kFileKinds) {
        for (const char* file : kind.files)
            EXPECT_TRUE(named.insert(file).second) << file << " is named twice";
        EXPECT_TRUE(std::any_of(formRows().begin(), formRows().end(),
            [&kind](const FormRow& row) { return std::string(row.kind) == kind.kind; }))
            << "no form of the " << kind.kind << " files";
    }
    std::set<std::string> listed;
    for (int file = 0; file < kDataFileCount; ++file) {
        const DataFileRow* row = dataFileRow(file);
        ASSERT_NE(row, nullptr);
        listed.insert(row->name);
        EXPECT_TRUE(named.count(row->name)) << "file " << file << " (" << row->name << ") belongs to no kind";
    }
    for (const std::string& name : named)
        EXPECT_TRUE(listed.count(name)) << name << " is not in the program's table";
    for (const FormRow& row : formRows())
        EXPECT_TRUE(std::any_of(std::begin(kFileKinds), std::end(kFileKinds),
            [&row](const FileKindRow& kind) { return std::string(row.kind) == kind.kind; }))
            << rowName(row) << " is of no kind";
}

} // namespace
} // namespace data_forms
