#pragma once
// The settings the world objects read while they enter the world and draw
// (the radar, the containers and the drag picture read them too), with the
// defaults they have before the settings files say otherwise. They are a copy
// for speed of the settings store's rows and the program values:
// takeWorldObjectSettings fills it, and app/ keeps it told of every change
// (data/settings_readers.h). Main thread only.

struct WorldSettings {
    bool treeCanopies = false;
    bool footsteps = true;
    bool censorFlesh = false;
    bool censorBlood = false;
    bool omitBlood = false;
    bool useCircleTrans = false;
};

WorldSettings& worldObjectSettings();
// The copy as the settings and the program values are now.
void takeWorldObjectSettings();
