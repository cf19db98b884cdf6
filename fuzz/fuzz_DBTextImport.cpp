// The authoring CSV imports and their checks over arbitrary text: no row, name
// or cell may write or read outside its table.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "shell/DBTextImport.h"
#include "shell/DataRanges.h"
#include "shell/zimraLib.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    static DBRankData rank[DBRANK_ROWS];
    static DBShootData shots[DBSHOOT_COUNT];
    static DTCharData members[DBTEAMS][DBMEMBERS];
    static DCDDBallDt abilities[DBTEAMS][DBMEMBERS];
    // Names go through the game's own conversion into name codes.
    ImportCharCsv(text, [](std::string_view s) { return StrToDTNameArr(s); }, members, abilities);
    DataProblems problems;
    CheckRankSource(text, rank, {}, problems);
    CheckShotSource(text, shots, problems);
    CheckMemberRows(ReadCsvRows(text), StrToDTNameArr, DTNameArrToStr, problems);
    return 0;
}
