#pragma once
// The mode full screen shows: while the player is in the world the mode of
// the "FullScreenRes" setting ("<width>x<height>", 640x480 by default),
// otherwise, or when the screen cannot show that mode, 640x480.

#include <cstdint>
#include <string_view>

// "<width>x<height>" as the settings file writes it; false when the text does
// not start with two numbers joined by an 'x'.
bool parseFullScreenRes(std::string_view text, int32_t& width, int32_t& height);

// The mode a switch to full screen asks for: the setting's while the player is
// in the world and it names a usable mode the screen (screenWidth x
// screenHeight; 0 when not known) can show, else 640x480.
void chooseFullScreenMode(bool inWorld, std::string_view fullScreenRes, int32_t screenWidth, int32_t screenHeight,
    int32_t& width, int32_t& height);
