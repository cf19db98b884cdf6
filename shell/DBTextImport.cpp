/*
 * Turns comma-separated source text into the rank, special-shot and team tables. ReadCsvRows cuts
 * the text into rows of cells. Each importer walks those rows up to its table's size, reading
 * cells through CsvInt, which gives 0 wherever CsvNumber rejects the text.
 */
#include "shell/DBTextImport.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

// Longest line the sources may have; the rest of a longer line is dropped.
constexpr size_t kMaxLine = 511;

// Splits at every comma with no quoting, so "a,,b" gives three cells with an empty middle one.
DBCsvRow SplitCells(std::string_view line) {
    DBCsvRow cells;
    size_t start = 0;
    while (true) {
        size_t comma = line.find(',', start);
        if (comma == std::string_view::npos) {
            cells.emplace_back(line.substr(start));
            break;
        }
        cells.emplace_back(line.substr(start, comma - start));
        start = comma + 1;
    }
    return cells;
}

uint8_t LowByte(const DBCsvRow& row, size_t col) {
    // Keeps the low eight bits, so 300 stores 44 and -1 stores 255. A column past the row's end
    // gives 0.
    return col < row.size() ? uint8_t(CsvInt(row[col]) & 0xFF) : 0;
}

}  // namespace

std::vector<DBCsvRow> ReadCsvRows(std::string_view text) {
    std::vector<DBCsvRow> rows;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        // pos moves past the newline before any skip, so a continue cannot stall the loop.
        pos = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.size() > kMaxLine) line = line.substr(0, kMaxLine);
        // The comment test runs after the cut and the CR removal, and blank lines are dropped, so
        // every returned row has at least one cell.
        if (line.size() >= 2 && line[1] == '/') continue;
        if (line.empty()) continue;
        rows.push_back(SplitCells(line));
    }
    return rows;
}

std::optional<int32_t> CsvNumber(std::string_view cell) {
    size_t i = 0;
    auto blank = [&](size_t k) { return k < cell.size() && (cell[k] == ' ' || cell[k] == '\t'); };
    while (blank(i)) ++i;
    bool neg = false;
    if (i < cell.size() && (cell[i] == '-' || cell[i] == '+')) neg = cell[i++] == '-';
    size_t digits = 0;
    int64_t v = 0;
    while (i < cell.size() && cell[i] >= '0' && cell[i] <= '9') {
        v = v * 10 + (cell[i] - '0');
        // The limit is one past INT32_MAX so that "-2147483648" can be read. A positive 2147483648
        // gets past this test and is refused once the sign is applied.
        if (v > int64_t(std::numeric_limits<int32_t>::max()) + 1) return std::nullopt;
        ++i;
        ++digits;
    }
    while (blank(i)) ++i;
    // Rejects a lone sign or blank cell and any leftover character, as in "12a" or "1 2".
    if (digits == 0 || i != cell.size()) return std::nullopt;
    v = neg ? -v : v;
    if (v > std::numeric_limits<int32_t>::max()) return std::nullopt;
    return int32_t(v);
}

int32_t CsvInt(std::string_view cell) { return CsvNumber(cell).value_or(0); }

int ImportRankCsv(std::string_view text, DBRankData (&rows)[DBRANK_ROWS]) {
    std::memset(rows, 0, sizeof(rows));
    // The record is taken as consecutive int32 fields: column c fills the c-th one, and extra
    // cells are ignored.
    constexpr size_t kInts = sizeof(DBRankData) / sizeof(int32_t);
    int n = 0;
    for (const DBCsvRow& row : ReadCsvRows(text)) {
        if (n >= DBRANK_ROWS) break;
        int32_t values[kInts] = {};
        for (size_t c = 0; c < kInts && c < row.size(); ++c) values[c] = CsvInt(row[c]);
        std::memcpy(&rows[n], values, sizeof(values));
        ++n;
    }
    return n;
}

int ImportShootCsv(std::string_view text, DBShootData (&rows)[DBSHOOT_COUNT]) {
    std::memset(rows, 0, sizeof(rows));
    // Counts the int32 fields from Pow to the record's end. The memcpy below writes them as one
    // span, leaving Name alone.
    constexpr size_t kInts = (sizeof(DBShootData) - offsetof(DBShootData, Pow)) / sizeof(int32_t);
    static_assert(kInts == 24);
    int n = 0;
    for (const DBCsvRow& row : ReadCsvRows(text)) {
        if (n >= DBSHOOT_COUNT) break;
        DBShootData& s = rows[n];
        // row[0] always exists. No terminator is written; the earlier memset leaves zeros after a
        // shorter name.
        std::memcpy(s.Name, row[0].data(), std::min(row[0].size(), sizeof(s.Name)));
        int32_t values[kInts] = {};
        for (size_t c = 1; c <= kInts && c < row.size(); ++c) values[c - 1] = CsvInt(row[c]);
        std::memcpy(reinterpret_cast<uint8_t*>(&s) + offsetof(DBShootData, Pow), values,
                    sizeof(values));
        ++n;
    }
    return n;
}

int ImportCharCsv(std::string_view text, const DTNameConv& conv,
                  DTCharData (&members)[DBTEAMS][DBMEMBERS],
                  DCDDBallDt (&abilities)[DBTEAMS][DBMEMBERS]) {
    int n = 0;
    for (const DBCsvRow& row : ReadCsvRows(text)) {
        // The tables are not cleared first, so fields no row reaches keep their values.
        if (n >= DBTEAMS * DBMEMBERS) break;
        DTCharData& c = members[n / DBMEMBERS][n % DBMEMBERS];
        DCDDBallDt& a = abilities[n / DBMEMBERS][n % DBMEMBERS];
        c.Name = conv(row[cccName]);
        c.Looks.DBFaceNo = LowByte(row, cccDBFaceNo);
        c.Looks.SkinCol = LowByte(row, cccSkinCol);
        c.Looks.HairCol = LowByte(row, cccHairCol);
        // dHP..dMnr are the record's first ten bytes, in column order.
        uint8_t* bytes = reinterpret_cast<uint8_t*>(&a);
        for (int k = 0; k < 10; ++k) bytes[offsetof(DCDDBallDt, dHP) + k] = LowByte(row, cccHP + k);
        a.dHS = LowByte(row, cccHS);
        a.dJHS = LowByte(row, cccJHS);
        a.dSHS1 = LowByte(row, cccSHS1);
        a.dSHS2 = LowByte(row, cccSHS2);
        ++n;
    }
    return n;
}
