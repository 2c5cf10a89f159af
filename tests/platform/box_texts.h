#pragma once
// Every text the program can put in a message box, found from its own
// sources: every call of a function that shows a box (the platform's box,
// and the program's functions that show one for it) is found there, and
// each must have a row (box_texts.cpp) that gives the longest text it can
// show, its names filled in as long as they can be (a data folder's path as
// long as the file manager takes, a report as long as a report carries, a
// text from a data file as long as its reader keeps).

#include <string>
#include <vector>

namespace box_texts {

// A box the program can show: where it comes from, its caption and text.
struct BoxText {
    std::string where;
    std::string caption;
    std::string text;
};

// Every box text, from the walk of the calls and the rows; the walk's
// findings (calls with no row, rows with no call, rows that do not fit
// their call) in `faults`.
std::vector<BoxText> boxTexts(std::vector<std::string>& faults);

// The rows the walk has.
size_t rowCount();

} // namespace box_texts
