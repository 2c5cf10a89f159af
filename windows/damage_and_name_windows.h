#pragma once
// The damage numbers of 0x0B and of the general information packet's damage
// sub-command, and the name a 0x98 answer draws on an open name plate, as
// the world packets reach them. The program installs them with the game
// windows. The objects live for the whole program; main thread only.

#include "protocol/world_packet_windows.h"

class DamageNumberWindows final : public DamageWindows {
public:
    void showDamage(uint32_t serial, uint16_t damage, uint16_t hue) override;
};

class NamePlateNameWindows final : public NamePlateNames {
public:
    void showNamePlateName(uint32_t serial, std::string_view name) override;
};

DamageNumberWindows& damageNumberWindows();
NamePlateNameWindows& namePlateNameWindows();
