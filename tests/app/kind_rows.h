#pragma once
// A test table that says, for each kind of window of the framework's list,
// which rows of the test's own table walk what that kind holds (no rows: it
// holds none of it). Checked against the list itself, so that a kind added
// to the framework must say what it holds before the tests pass again.

#include "gump/gump.h"

#include <gtest/gtest.h>

#include <set>
#include <span>
#include <string>
#include <vector>

namespace app_test {

struct KindRows {
    GumpKind kind;
    std::vector<std::string> rows;
};

// Every kind of the list is said exactly once in `table`, every row a kind
// names is one of `rows`, and every one of `rows` is named by some kind.
inline void expectEveryKindSaysItsRows(std::span<const KindRows> table, const std::set<std::string>& rows)
{
    std::set<std::string> named;
    for (int32_t kind = 0; kind < int32_t(GumpKind::Count); ++kind) {
        int32_t listed = 0;
        for (const KindRows& entry : table) {
            if (int32_t(entry.kind) != kind)
                continue;
            ++listed;
            for (const std::string& row : entry.rows) {
                EXPECT_TRUE(rows.count(row)) << "kind " << kind << " names no row " << row;
                named.insert(row);
            }
        }
        EXPECT_EQ(listed, 1) << "kind " << kind << " must say once which rows walk it";
    }
    EXPECT_EQ(named, rows) << "every row walks a kind";
}

} // namespace app_test
