#include "windows/spell_window_services.h"

#include "windows/program_services.h"

#include "gump/desktop_services.h"
#include "gump/gump_services.h"
#include "protocol/world_packet_windows.h"
#include "windows/ability_book_gump.h"
#include "windows/fighting_style_gump.h"
#include "windows/icon_gumps.h"
#include "windows/spell_table.h"
#include "windows/spellbook_gump.h"
#include "windows/weapon_abilities.h"
#include "windows/window_services.h"
#include "world/container_item.h"
#include "world/object_manager.h"
#include "world/world_services.h"

#include <cstdint>

namespace {

// The spellbook's content record, the spells' active marks, the open
// request of a book item and the paladin books' tithing.
class BookWindows final : public SpellbookWindows {
public:
    void spellbookContent(uint32_t serial, uint16_t, uint16_t firstSpell, const std::array<uint8_t, 8>& bits) override
    {
        if (fillSpellbookContent(serial, firstSpell, bits))
            SpellbookGump::redrawAll(true);
    }
    void spellToggle(uint16_t spell, bool highlighted) override
    {
        const bool changed = isSpellActive(spell) != highlighted;
        setSpellActive(spell, highlighted);
        // A server repeating the mark costs the books and icons no redraw.
        if (!changed)
            return;
        SpellbookGump::redrawAll(false);
        redrawSpellIcons(spell);
    }
    CGump* openSpellbook(uint32_t serial) override
    {
        Item* object = findItemBySerial(serial);
        if (!object || !object->isSpellbook())
            return nullptr;
        return SpellbookGump::openFor(static_cast<SpellbookItem&>(*object));
    }
    void redrawTithingBooks() override { SpellbookGump::redrawPaladinBooks(); }
};

// The server switched the armed weapon ability off.
class AbilityWindows final : public WeaponAbilityWindows {
public:
    void resetWeaponAbility() override { refreshAbilityGumps(); }
};

// The older servers send a book's spells as content items: the book is
// drawn anew as they arrive, and closes with its item.
class SpellbookContainerViews final : public ContainerViews {
public:
    void itemEntered(ContainerItem& container, Item&) override
    {
        redrawBookOf(container);
    }
    void itemLeft(Item& parent, Item&) override
    {
        if (parent.isSpellbook())
            redrawBookOf(parent);
    }
    void containerDestroyed(ContainerItem& container) override
    {
        closeGump(SpellbookGump::findFor(container.serial));
    }
    void contentsArrived(ContainerItem& container) override
    {
        redrawBookOf(container);
    }

private:
    static void redrawBookOf(Item& container)
    {
        if (SpellbookGump* book = SpellbookGump::findFor(container.serial))
            book->redrawAtNextTick();
    }
};

// A skill dragged out of the skill window becomes its icon.
class SkillIconWindows final : public SkillIcons {
public:
    void createSkillIcon(int32_t skill, int32_t x, int32_t y) override
    {
        dragOutIcon(GumpKind::SkillIcon, skill, x, y);
    }
};

// The combat ability book the paperdoll's button and the desktop file open.
class AbilityBooks final : public AbilityBookFactory {
public:
    CGump* createAbilityBook(int32_t x, int32_t y) override
    {
        if (AbilityBookGump* open = AbilityBookGump::current()) {
            open->raiseReopened(false);
            return open;
        }
        return new AbilityBookGump(x, y);
    }
};

// The desktop file's fighting style window and spell, skill and ability icons.
class IconDesktop final : public DesktopIconWindows {
public:
    bool restoreFightingStyle(int32_t x, int32_t y, bool minimised) override
    {
        return FightingStyleGump::restoreAt(x, y, minimised) != nullptr;
    }
    bool restoreIcon(DesktopIcon kind, uint32_t number, int32_t x, int32_t y) override
    {
        const GumpKind gumpKind = kind == DesktopIcon::Spell
            ? GumpKind::SpellIcon
            : (kind == DesktopIcon::Skill ? GumpKind::SkillIcon : GumpKind::AbilityIcon);
        IconGump* icon = number <= uint32_t(INT32_MAX) ? openIconGump(gumpKind, int32_t(number), x, y) : nullptr;
        // The place may be of a larger screen.
        if (icon)
            icon->placeWholeOnScreen();
        return icon != nullptr;
    }
    bool iconNumber(CGump* icon, uint32_t& number) override
    {
        if (!icon
            || !(icon->is(GumpKind::SpellIcon) || icon->is(GumpKind::SkillIcon) || icon->is(GumpKind::AbilityIcon)))
            return false;
        number = uint32_t(static_cast<IconGump*>(icon)->iconId());
        return true;
    }
};

// The party bars' quick spells: cast without a book, the last spell kept.
class BookSpellCasting final : public SpellCasting {
public:
    void castSpell(int32_t spell) override { ::castSpell(spell, 0, false); }
};

} // namespace

struct SpellWindowServices::Objects {
    InstalledService<SpellbookWindows, BookWindows> books;
    InstalledService<WeaponAbilityWindows, AbilityWindows> abilities;
    InstalledListener<ContainerViews, SpellbookContainerViews> containers;
    InstalledService<SpellCasting, BookSpellCasting> casting;
    InstalledService<SkillIcons, SkillIconWindows> skillIcons;
    InstalledService<DesktopIconWindows, IconDesktop> desktop;
    InstalledService<AbilityBookFactory, AbilityBooks> abilityBooks;
};

SpellWindowServices::SpellWindowServices()
    : m_objects(std::make_unique<Objects>())
{
}

SpellWindowServices::~SpellWindowServices() = default;

void installSpellWindowServices() { installProgramServices<SpellWindowServices>(); }

void uninstallSpellWindowServices() { uninstallProgramServices<SpellWindowServices>(); }
