// The data gate: the range of every numeric field of the tables the match
// reads (the tuning table of db.ini and db2.ini, both rank tables, the
// special-shot table and the team members) and the rules that tie fields
// together. The data build checks its sources with these functions before it
// writes anything, and the authoring build's import checks its loose files with
// the same functions, playing the built table instead of one that fails, so
// both readers name the same problems in the same words.
//
// What the ranges and rules hold, and what was tried to show it, is written in
// assets/README.md: each field alone at either end of its range plays
// matches that end; a whole table inside the ranges and rules is checked by
// playing it (qorv_matchsim --data), not promised.
//
// The ranges live in DataRanges.cpp, one line a field; the rules in
// DataRules.cpp. Each check appends one line per problem, "<field> is <value>;
// it must be <lo>..<hi>", behind the row or member it belongs to ("row 3: ",
// "team 2 member 3: "); the caller puts the file's name and ": " in front.
#pragma once
#include <cstdint>
#include <functional>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "match/recordUnit.h"
#include "shell/DBTextImport.h"
#include "shell/SAIData.h"

struct CstDB;
struct CstFieldDesc;

// A field's name as the messages give it and the values it may take.
struct DataRange {
    const char* Name;
    int32_t Lo;
    int32_t Hi;
};

using DataProblems = std::vector<std::string>;

// The fields a reader took no number from: (row, field), the field counted in
// the record's order (a tuning key by its place in CstFields(), row 0). Each
// was named once where it was read (no number, a number past 32 bits, a row
// or cell missing); no range or rule looks at it again, since the table holds
// a value nobody wrote there.
using UnreadFields = std::set<std::pair<int, int>>;
constexpr int kWholeRow = -1;  // (row, kWholeRow): the source has no such row at all

// A value's text that gives no number of 32 bits, with the field's range: a
// whole number too big is outside the range ("<field> is <text>; it must be
// <lo>..<hi>"), anything else is no number ("<field> "<text>" is not a number;
// it must be <lo>..<hi>").
std::string UnusableNumber(const DataRange& range, std::string_view text);

// The tuning table, keys named "SECTION.KEY" as the ini file has them. A
// switch (DBDBG) is stored as 0 or 1 whatever the ini holds: any non-zero
// value is on, so it is never outside its range.
const DataRange* TuningRange(const CstFieldDesc& field);  // null for a field without one
// Every key against its range, then the rules that tie keys to each other and
// to the motion table the match plays (empty when there is none).
void CheckTuningTable(const CstDB& db, const UnreadFields& unread,
                      std::span<const DBBaseMotionData> motions, DataProblems& problems);

// A rank table ("row 3: Spd.WkX is 0; ..."): the 89 integers of a row, rows
// 1..8 alike and the pass row 0 with a shot speed of its own, then the order
// its ability rows keep and the catch windows against the catching frames of
// the motion table.
std::vector<DataRange> RankRanges(int row);  // the 89 integers of a row, in record order
void CheckRankTable(const DBRankData (&rows)[DBRANK_ROWS], const UnreadFields& unread,
                    std::span<const DBBaseMotionData> motions, DataProblems& problems);

// The special-shot table: each row's name, then the 24 integers that follow
// it, the path values Etc0..Etc7 ranged by what the row's flight path does
// with them.
std::vector<DataRange> ShotRanges(int row);
void CheckShotTable(const DBShootData (&rows)[DBSHOOT_COUNT], const UnreadFields& unread,
                    DataProblems& problems);

// A whole source text through its reader's steps, as both readers call them:
// the source rows (a table of other than its rows, a row short of its
// columns, a cell that holds no number, which the import reads as 0), the
// import into the table, then the table's ranges and rules, which leave out
// every field the rows gave no number for.
void CheckRankSource(std::string_view text, DBRankData (&rows)[DBRANK_ROWS],
                     std::span<const DBBaseMotionData> motions, DataProblems& problems);
void CheckShotSource(std::string_view text, DBShootData (&rows)[DBSHOOT_COUNT], DataProblems& problems);

// Team members: the numeric columns of DBCharData.csv, by column.
struct MemberRange {
    int Column;  // column of DBCharData.csv
    DataRange Range;
};
std::span<const MemberRange> MemberRanges();
// The rows of DBCharData.csv: 168 rows of cccColumns cells, every number in
// its range before the byte columns keep their low 8 bits ("team 2 member 3:
// dHP is 300; ..."), and the three names of each member shown by the bitmap
// font and held by the name code table (`toCodes` and back with `fromCodes`,
// skipped when `fromCodes` is empty).
using DTNameBack = std::function<std::string(const DTNameArr&)>;
void CheckMemberRows(const std::vector<DBCsvRow>& rows, const DTNameConv& toCodes,
                     const DTNameBack& fromCodes, DataProblems& problems);
