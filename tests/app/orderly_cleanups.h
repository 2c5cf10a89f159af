/*
 * Gives the expected clean-up trace of a whole-program shutdown as one shared string constant,
 * with one line per clean-up.
 */
#pragma once
// The clean-ups of an orderly shutdown of the whole program, in the order
// they run (the reverse of start-up), as the clean-up observer reports them.

#include <string>

namespace app_test {

// Each of the nineteen clean-ups is a line "cleanup <name>" ending in a newline, the last
// included, so an exact comparison needs every line in this order: markExitStarted first,
// reporterClose last. A new clean-up must go in at its place in that order. Being an inline
// variable, it is a single object for every file that includes this header.
inline const std::string kOrderlyCleanups = "cleanup markExitStarted\n"
                                            "cleanup releaseGameConnectionAtExit\n"
                                            "cleanup shutdownLocalization\n"
                                            "cleanup stopPointerTimerAtExit\n"
                                            "cleanup closeLightFiles\n"
                                            "cleanup stopWeather\n"
                                            "cleanup unloadUnicodeFonts\n"
                                            "cleanup releasePathSearch\n"
                                            "cleanup shutdownMusic\n"
                                            "cleanup shutdownSound\n"
                                            "cleanup releaseStartupState\n"
                                            "cleanup destroyDefTables\n"
                                            "cleanup releaseWorldObjects\n"
                                            "cleanup freeAsciiFonts\n"
                                            "cleanup releasePalette\n"
                                            "cleanup releasePointerState\n"
                                            "cleanup writeHeldSettings\n"
                                            "cleanup FileManager::shutdown\n"
                                            "cleanup reporterClose\n";

} // namespace app_test
