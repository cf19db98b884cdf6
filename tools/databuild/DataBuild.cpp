/*
 * Reads the text sources under an assets folder into GameTables, collecting every problem in one
 * error list with the source's file name in front. ReadSources reads the frame and motion tables
 * first, so that later tuning and rank checks get the motion table only when both files added no
 * errors. The game's ini loader and name conversion come in through GameHooks. PlanArchives and
 * PlanCharArchive turn the filled tables and pictures into ArchiveSpecs, which WriteArchive packs
 * to disk; WriteLooseFiles instead copies the sources and the raw frame and motion tables.
 */
#include "tools/databuild/DataBuild.h"

#include <algorithm>
#include <cstring>

#include "files/QDArc.h"
#include "platform/Files.h"
#include "shell/DataRanges.h"
#include "shell/GlbConst.h"
#include "shell/zimraLib.h"

namespace databuild {
namespace {

// Gives nullopt when the file cannot be read; otherwise the bytes become the string unchanged.
std::optional<std::string> ReadText(const std::string& path) {
    auto bytes = plat::ReadFile(plat::GamePath::Host(path));
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

// Copies the object's in-memory bytes, all sizeof(T) of them, so the output keeps the struct's
// layout and padding exactly.
template <class T>
std::vector<uint8_t> Bytes(const T& v) {
    const uint8_t* p = reinterpret_cast<const uint8_t*>(&v);
    return std::vector<uint8_t>(p, p + sizeof(T));
}

// Left-pads with zeros to `digits`: Num(7, 3) gives "007", and Num(1234, 3) stays "1234" because
// no padding is added when the number is already long enough.
std::string Num(int v, int digits) {
    std::string s = std::to_string(v);
    return std::string(digits > int(s.size()) ? digits - s.size() : 0, '0') + s;
}

}  // namespace

GameHooks GameRoutines() {
    GameHooks h;
    h.loadTuningIni = [](const std::string& iniPath, std::vector<std::string>& problems,
                         UnreadFields& unread) -> std::optional<std::vector<uint8_t>> {
        TGlbConst gc(false);
        // Only a missing file yields nullopt; a file that exists but fails to load still returns
        // its table and problems.
        const plat::GamePath path = plat::GamePath::Host(iniPath);
        // A table without a usable unit factor is still read: its range names it.
        if (!gc.LoadIniFile(path) && !plat::FileExists(path)) return std::nullopt;
        problems = gc.IniNotNumbers;
        unread = gc.IniUnread;
        // The table is returned as the raw bytes of gc.DB, the same layout CstDB is later copied
        // back into.
        const uint8_t* p = reinterpret_cast<const uint8_t*>(&gc.DB);
        return std::vector<uint8_t>(p, p + sizeof(gc.DB));
    };
    h.toNameCodes = [](std::string_view s) { return StrToDTNameArr(s); };
    h.fromNameCodes = [](const DTNameArr& a) { return DTNameArrToStr(a); };
    return h;
}

// ImportCharCsv fills members and abilities and returns the member count n; the rows are then read
// again so names, eye colour and face number can be set per member. Member i sits at team i /
// DBMEMBERS, slot i % DBMEMBERS.
void ReadTeams(const std::string& text, const GameHooks& hooks, GameTables& t, Errors& errors) {
    DTCharData members[DBTEAMS][DBMEMBERS] = {};
    DCDDBallDt abilities[DBTEAMS][DBMEMBERS] = {};
    const int n = ImportCharCsv(text, hooks.toNameCodes, members, abilities);
    const auto rows = ReadCsvRows(text);
    Errors problems;
    CheckMemberRows(rows, hooks.toNameCodes, hooks.fromNameCodes, problems);
    for (const std::string& p : problems) errors.push_back("DBCharData.csv: " + p);
    for (int i = 0; i < n; ++i) {
        DTCharData& c = members[i / DBMEMBERS][i % DBMEMBERS];
        const DBCsvRow& row = rows[i];
        // A row with the wrong column count keeps whatever ImportCharCsv gave it.
        if (row.size() != cccColumns) continue;  // named above
        c.Myouji = hooks.toNameCodes(row[cccMyouji]);
        c.Namae = hooks.toNameCodes(row[cccNamae]);
        c.Looks.EyeCol = uint8_t(CsvInt(row[cccEyeCol]));  // its range is checked above
        c.Looks.FaceNo = c.Looks.DBFaceNo;
        c.DBDt = abilities[i / DBMEMBERS][i % DBMEMBERS];
    }
    // Replaces the whole member table, so slots past n end up zeroed.
    std::memcpy(t.members, members, sizeof(members));
}

void ReadSources(const std::string& assetsDir, const GameHooks& hooks, GameTables& t,
                 Errors& errors) {
    auto source = [&](const char* name) -> std::optional<std::string> {
        auto text = ReadText(assetsDir + "/" + name);
        if (!text) errors.push_back(std::string(name) + ": cannot be read");
        return text;
    };
    // Each problem of a table, behind the name of the source it came from.
    auto named = [&errors](const char* name, const Errors& problems) {
        for (const std::string& p : problems) errors.push_back(std::string(name) + ": " + p);
    };
    // The frame and motion tables first: rules of the other tables use them,
    // once their sources read cleanly.
    size_t before = errors.size();
    FrameTable frames;
    if (auto text = source("DBBMPData.csv")) ReadFrameTable(*text, "DBBMPData.csv", frames, errors);
    std::memcpy(t.frames, frames.rows, sizeof(t.frames));
    MotionTable motions;
    if (auto text = source("DBMotionData.txt"))
        ReadMotionTable(*text, "DBMotionData.txt", frames, motions, errors);
    std::memcpy(t.motions, motions.motions, sizeof(t.motions));
    // True only if neither the frame nor the motion source added an error, including a "cannot be
    // read".
    t.motionsRead = errors.size() == before;
    // An empty span lets the tuning and rank checks run without motion rules when the motion table
    // is not trustworthy.
    const std::span<const DBBaseMotionData> played =
        t.motionsRead ? std::span<const DBBaseMotionData>(t.motions) : std::span<const DBBaseMotionData>();

    const char* inis[2] = {"db.ini", "db2.ini"};
    for (int i = 0; i < 2; ++i) {
        Errors problems;
        UnreadFields unread;
        auto cst = hooks.loadTuningIni(assetsDir + "/" + inis[i], problems, unread);
        if (!cst) {
            errors.push_back(std::string(inis[i]) + ": cannot be read");
            continue;
        }
        // The table is kept even if the checks below find problems, since they only report.
        t.tuning[i] = *cst;
        CstDB db{};
        // Copies into a zeroed CstDB, so a shorter result leaves the tail zero instead of reading
        // past the vector.
        std::memcpy(&db, cst->data(), std::min(cst->size(), sizeof db));
        CheckTuningTable(db, unread, played, problems);
        named(inis[i], problems);
    }
    const char* ranks[2] = {"DBRankData.csv", "DBRankData2.csv"};
    for (int i = 0; i < 2; ++i)
        if (auto text = source(ranks[i])) {
            Errors problems;
            CheckRankSource(*text, t.rank[i], played, problems);
            named(ranks[i], problems);
        }
    if (auto text = source("DBShootData.csv")) {
        Errors problems;
        CheckShotSource(*text, t.shots, problems);
        named("DBShootData.csv", problems);
    }
    if (auto text = source("DBCharData.csv")) ReadTeams(*text, hooks, t, errors);
    // Counted afresh so palettesRead reflects only dbpal.txt.
    before = errors.size();
    if (auto text = source("dbpal.txt")) ReadPaletteSets(*text, "dbpal.txt", t.palettes, errors);
    t.palettesRead = errors.size() == before;
    std::string poseError;
    if (auto text = source("art/poses.txt"); text && !art::LoadPoses(*text, t.poses, poseError)) {
        errors.push_back("art/poses.txt: " + poseError);
        // An empty pose list makes ValidateMotions skip the held-ball check instead of using
        // half-read poses.
        t.poses.clear();
    }
}

std::vector<ArchiveSpec> PlanArchives(const GameTables& t) {
    std::vector<ArchiveSpec> plan;
    // Names and entries pair up by index, so both lists must keep the same order.
    ArchiveSpec db{"DBData.qx2", "DBDT", {0, 0, 0}, {}, {}, true};
    db.names = {"dbini.sai",   "dbini2.sai",     "DBBMPData.sai",  "DBMotionData.sai",
                "DBRankdata.sai", "DBRankdata2.sai", "DBShootdata.sai"};
    db.entries = {t.tuning[0], t.tuning[1], Bytes(t.frames), Bytes(t.motions),
                  Bytes(t.rank[0]), Bytes(t.rank[1]), Bytes(t.shots)};
    plan.push_back(std::move(db));

    ArchiveSpec pal{"pal.qx2", "PAL", {0, 1, 0}, {"dbpal0.pal", "dbpal1.pal"}, {}, true};
    auto files = BuildPaletteFiles(t.palettes);
    pal.entries = {files[0], files[1]};
    plan.push_back(std::move(pal));

    // Each member is one single-stream record of the record's first 232 bytes.
    ArchiveSpec team{"defteam.qx2", "DEFT", {0, 0, 1}, {}, {}, true};
    for (int i = 0; i < DBTEAMS * DBMEMBERS; ++i) {
        // Only the first kSAIRecordSize bytes of each member record are packed. Member 5 becomes
        // "def005.dbch".
        const uint8_t* rec = reinterpret_cast<const uint8_t*>(&t.members[i / DBMEMBERS][i % DBMEMBERS]);
        team.names.push_back("def" + Num(i, 3) + ".dbch");
        team.entries.push_back(BuildSAIFileDB(std::span<const uint8_t>(rec, kSAIRecordSize)));
    }
    plan.push_back(std::move(team));
    return plan;
}

// Returns nullopt only when the folder has no dbface pictures and none of the three sheets exist.
// A sheet that is missing while other pictures exist is reported and left out, and the archive is
// still returned.
std::optional<ArchiveSpec> PlanCharArchive(const std::string& pictureDir, Errors& errors) {
    ArchiveSpec c{"char.qx2", "CHAR", {0, 0, 1}, {}, {}, false};
    const std::vector<std::string> sheets = {"dballface.png", "dballbody.png", "dbbody.png"};
    std::vector<std::string> names = sheets;
    for (const std::string& f : plat::ListFiles(plat::GamePath::Host(pictureDir), ".png"))
        if (f.size() == 12 && f.starts_with("dbface")) names.push_back(f);
    if (names.size() == sheets.size() &&
        std::none_of(sheets.begin(), sheets.end(),
                     [&](const std::string& s) { return plat::FileExists(plat::GamePath::Host(pictureDir + "/" + s)); }))
        return std::nullopt;  // no character pictures yet
    for (const std::string& name : names) {
        auto bytes = plat::ReadFile(plat::GamePath::Host(pictureDir + "/" + name));
        if (!bytes) {
            errors.push_back("char pictures: " + pictureDir + "/" + name + " is missing");
            continue;
        }
        c.names.push_back(name);
        c.entries.push_back(std::move(*bytes));
    }
    return c;
}

bool WriteArchive(const ArchiveSpec& a, const std::string& dataDir, std::string& error) {
    // The spans only view a.entries, so the spec must outlive the BuildQDAArchive call.
    std::vector<std::span<const uint8_t>> sources;
    for (const auto& e : a.entries) sources.emplace_back(e);
    auto bytes = BuildQDAArchive(a.tag, a.ver[0], a.ver[1], a.ver[2], sources, a.names, a.compress,
                                 &error);
    // On failure BuildQDAArchive has already written its reason into `error`.
    if (!bytes) return false;
    const std::string path = dataDir + "/" + a.file;
    std::string why;
    if (!plat::WriteFile(plat::GamePath::Host(path), bytes->data(), bytes->size(), &why)) {
        error = "cannot be written (" + why + ")";
        return false;
    }
    return true;
}

// Read failures name the assets path, and write failures name the data path.
bool WriteLooseFiles(const GameTables& t, const std::string& assetsDir, const std::string& dataDir,
                     std::string& error) {
    auto write = [&](const std::string& name, std::span<const uint8_t> bytes) {
        const std::string path = dataDir + "/" + name;
        std::string why;
        if (plat::WriteFile(plat::GamePath::Host(path), bytes.data(), bytes.size(), &why)) return true;
        error = path + ": cannot be written (" + why + ")";
        return false;
    };
    for (const char* name : {"db.ini", "db2.ini", "DBCharData.csv", "DBRankData.csv",
                             "DBRankData2.csv", "DBShootData.csv"}) {
        std::string why;
        auto bytes = plat::ReadFile(plat::GamePath::Host(assetsDir + "/" + name), SIZE_MAX, &why);
        if (!bytes) {
            error = assetsDir + "/" + name + ": " + why;
            return false;
        }
        if (!write(name, *bytes)) return false;
    }
    // The frame and motion tables are written as their raw bytes, the same bytes PlanArchives
    // packs into DBData.qx2.
    return write("DBBMPData.sai", Bytes(t.frames)) && write("DBMotionData.sai", Bytes(t.motions));
}

}  // namespace databuild
