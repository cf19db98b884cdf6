// The range of every numeric field of the tables the match reads: the tuning
// table (db.ini, db2.ini), both rank tables, the special-shot table and the
// team members. The data build refuses a source with a value outside its
// range, and the authoring build's import refuses a loose file the same way
// and plays the built table instead, so a match only ever plays values it is
// known to handle: no arithmetic of the match overflows and every match ends.
//
// The ranges are the designer's room around the shipped values; they live in
// DataRanges.cpp, one line a field. Each check appends one line per value
// outside its range, "<field> is <value>; it must be <lo>..<hi>", behind the
// row or member it belongs to; the caller puts the file's name in front.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "match/recordUnit.h"
#include "shell/DBTextImport.h"
#include "shell/SAIData.h"

struct CstDB;

// A field's name as the messages give it and the values it may take.
struct DataRange {
    const char* Name;
    int32_t Lo;
    int32_t Hi;
};

using DataProblems = std::vector<std::string>;

// A value's text that is no number, with the field's range:
// "<field> "<text>" is not a number; it must be <lo>..<hi>".
std::string NotANumber(const DataRange& range, std::string_view text);

// The tuning table, fields named "SECTION.KEY" as the ini file has them. A
// switch (DBDBG) is stored as 0 or 1 whatever the ini holds: any non-zero
// value is on, so it is never outside its range.
struct CstFieldDesc;
const DataRange* TuningRange(const CstFieldDesc& field);  // null for a field without one
void CheckTuningRanges(const CstDB& db, DataProblems& problems);

// A rank table ("row 3: Spd.WkX is 0; ..."), rows 1..8 alike and the pass row
// 0 with a shot speed of its own, and the order its ability rows must keep:
// shot levels never fall, a better row is never slower.
std::vector<DataRange> RankRanges(int row);  // the 89 integers of a row, in record order
void CheckRankTable(const DBRankData (&rows)[DBRANK_ROWS], DataProblems& problems);

// The special-shot table: the 24 integers that follow a row's name, with the
// path values Etc0..Etc7 ranged by what the row's flight path does with them.
std::vector<DataRange> ShotRanges(int row);
void CheckShotTable(const DBShootData (&rows)[DBSHOOT_COUNT], DataProblems& problems);

// The source rows of a rank or shot table (as ReadCsvRows gives them): a cell
// that holds no number, which the import reads as 0, is named with its field's
// range ("row 2: BP.Lv "abc" is not a number; it must be 0..80"), and so is a
// row short of the table's columns.
void CheckRankCells(const std::vector<DBCsvRow>& rows, DataProblems& problems);
void CheckShotCells(const std::vector<DBCsvRow>& rows, DataProblems& problems);

// Team members: the numeric columns of DBCharData.csv, by column.
struct MemberRange {
    int Column;  // column of DBCharData.csv
    DataRange Range;
};
std::span<const MemberRange> MemberRanges();
// The rows of DBCharData.csv as integers, before the byte columns keep their
// low 8 bits ("team 2 member 3: dHP is 300; ..."); a table of other than
// 168 rows, or a row short of the columns the game reads, is refused too.
void CheckMemberRows(const std::vector<DBCsvRow>& rows, DataProblems& problems);
// One stored member record.
void CheckMemberRecord(const DTCharData& member, int team, int index, DataProblems& problems);
