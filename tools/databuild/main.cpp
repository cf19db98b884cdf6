// databuild <assets folder> <data folder> [--char <picture folder>] [--loose] [--check]
// databuild --ranges | --help
//
// Reads the game's text sources, validates them, and writes DBData.qx2,
// pal.qx2 and defteam.qx2 (and char.qx2 when a picture folder is given) into
// the data folder. --loose also writes the loose files the authoring build
// reads in their place: the ini and CSV sources as they are and the raw frame
// and motion tables. With --check nothing is written. Any source, validation
// or write error is printed and the exit status is 1, so the build stops.
// --ranges lists the range of every numeric field of the tables, one line a
// field (a seventh column marks a switch, where any non-zero value is 1),
// and reads nothing.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "shell/DataRanges.h"
#include "shell/GlbConst.h"
#include "tools/databuild/DataBuild.h"

using namespace databuild;

namespace {

const char kUsage[] =
    "usage: databuild <assets folder> <data folder> [--char <picture folder>] [--loose] [--check]\n"
    "       databuild --ranges | --help\n"
    "Reads the text sources of <assets folder>, checks every value against its range and the\n"
    "match's rules, and writes DBData.qx2, pal.qx2 and defteam.qx2 into <data folder>. Nothing is\n"
    "written when anything is wrong: each problem is named, and the exit status is 1.\n"
    "  --char DIR   also pack the character pictures of DIR into char.qx2\n"
    "  --loose      also write the loose files the authoring build reads in place of the\n"
    "               archives: db.ini, db2.ini and the CSV sources as they are, and the frame\n"
    "               and motion tables as DBBMPData.sai and DBMotionData.sai\n"
    "  --check      check the sources and write nothing\n"
    "  --ranges     list every numeric field of the tables with its range:\n"
    "               table, row (* for every row), column, field, lowest, highest\n"
    "  --help       this text\n";

int Usage(const char* bad) {
    if (bad) std::fprintf(stderr, "databuild: bad option %s\n", plat::ShowControls(bad).c_str());
    std::fputs(kUsage, stderr);
    return 2;
}

// One line a field: "table<TAB>row<TAB>column<TAB>field<TAB>lo<TAB>hi". The
// column counts the cells of a CSV row from 0; a tuning field has none.
void PrintRanges() {
    for (const CstFieldDesc& f : CstFields())
        if (const DataRange* r = TuningRange(f))
            std::printf("tuning\t*\t-\t%s\t%d\t%d%s\n", r->Name, int(r->Lo), int(r->Hi),
                        f.Type == CstFieldDesc::kBool ? "\tswitch" : "");
    const std::vector<DataRange> passRow = RankRanges(0), rank = RankRanges(1);
    for (size_t c = 0; c < rank.size(); ++c) {
        const DataRange& r = rank[c];
        if (passRow[c].Lo == r.Lo && passRow[c].Hi == r.Hi) {
            std::printf("rank\t*\t%zu\t%s\t%d\t%d\n", c, r.Name, int(r.Lo), int(r.Hi));
            continue;
        }
        std::printf("rank\t0\t%zu\t%s\t%d\t%d\n", c, r.Name, int(passRow[c].Lo), int(passRow[c].Hi));
        std::printf("rank\t1-%d\t%zu\t%s\t%d\t%d\n", DBRANK_ROWS - 1, c, r.Name, int(r.Lo), int(r.Hi));
    }
    int column;
    for (int row = 0; row < DBSHOOT_COUNT; ++row) {
        column = 1;  // after the name
        for (const DataRange& r : ShotRanges(row)) {
            // The first sixteen are alike for every row; the path values are the row's own.
            if (column <= 16 && row == 0)
                std::printf("shot\t*\t%d\t%s\t%d\t%d\n", column, r.Name, int(r.Lo), int(r.Hi));
            else if (column > 16)
                std::printf("shot\t%d\t%d\t%s\t%d\t%d\n", row, column, r.Name, int(r.Lo), int(r.Hi));
            ++column;
        }
    }
    for (const MemberRange& m : MemberRanges())
        std::printf("member\t*\t%d\t%s\t%d\t%d\n", m.Column, m.Range.Name, int(m.Range.Lo),
                    int(m.Range.Hi));
}

}  // namespace

int main(int argc, char** argv) {
    plat::SetUpStandardStreams();
    if (const int help = plat::AnswerHelp(argc, argv, kUsage); help >= 0) return help;
    if (argc == 2 && std::string(argv[1]) == "--ranges") {
        PrintRanges();
        return plat::OutputClosed(stdout, "the ranges") ? 0 : 1;
    }
    if (argc < 3) return Usage(argc == 2 ? argv[1] : nullptr);
    const std::string assets = argv[1], data = argv[2];
    std::string pictures;
    bool checkOnly = false, loose = false;
    for (int i = 3; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--check") checkOnly = true;
        else if (a == "--loose") loose = true;
        else if (a == "--char" && i + 1 < argc) pictures = argv[++i];
        else return Usage(argv[i]);
    }

    auto tables = std::make_unique<GameTables>();
    Errors errors;
    ReadSources(assets, GameRoutines(), *tables, errors);
    const Errors rules = Validate(*tables);
    errors.insert(errors.end(), rules.begin(), rules.end());
    std::vector<ArchiveSpec> plan;
    if (errors.empty()) plan = PlanArchives(*tables);
    if (!pictures.empty())
        if (auto c = PlanCharArchive(pictures, errors)) plan.push_back(std::move(*c));
    for (const std::string& e : errors)
        std::fprintf(stderr, "databuild: %s\n", plat::ShowControls(e).c_str());
    if (!errors.empty()) {
        std::fprintf(stderr, "databuild: %zu problem(s); no data file written\n", errors.size());
        return 1;
    }
    if (checkOnly) return 0;
    for (const ArchiveSpec& a : plan) {
        std::string error;
        if (!WriteArchive(a, data, error)) {
            std::fprintf(stderr, "databuild: %s/%s: %s\n", data.c_str(), a.file.c_str(), error.c_str());
            return 1;
        }
    }
    std::string error;
    if (loose && !WriteLooseFiles(*tables, assets, data, error)) {
        std::fprintf(stderr, "databuild: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
