#include "shell/DataRanges.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>
#include <string_view>

#include "shell/DataRules.h"
#include "shell/GlbConst.h"

namespace {

// ---------------------------------------------------------------- the ranges

// Tuning table, in record order.
const DataRange kTuning[] = {
    {"DBJP.GRV", 6, 36},  // a jump must come down; a computer throws before it does
    {"DBJP.BY", 170, 1680},
    {"DBJP.DBY", 190, 1840},
    {"DBJP.BX", 0, 128},  // BX..BZ2: the rank table's jump speeds are the ones played
    {"DBJP.BX2", 0, 112},
    {"DBJP.DBX", 0, 480},
    {"DBJP.BZ", 0, 72},
    {"DBJP.BZ2", 0, 64},
    {"DBJP.JUMPCSLTIME", 0, 36},
    {"DBJP.NOTKEYH", 0, 32},
    {"DBB.BWGRV", 8, 96},  // below 8 a loose ball falls by nothing a step
    {"DBB.ATARIW", 2, 32},  // the boxes must let a player standing by a ball reach it
    {"DBB.ATARIH", 4, 64},
    {"DBB.ATARID", 8, 64},
    {"DBB.ZATARIW", 2, 32},
    {"DBB.ZATARIH", 4, 64},
    {"DBB.ZATARID", 8, 32},
    {"DBB.FREEATARIW", 4, 64},
    {"DBB.FREEATARIH", 4, 64},
    {"DBB.FREEATARID", 8, 64},
    {"DBB.XWALLABSDX", 0, 100},  // a wall never adds speed
    {"DBB.XWALLABSDZ", 0, 100},
    {"DBB.ZWALLABSDX", 0, 100},
    {"DBB.ZWALLABSDZ", 0, 100},
    {"DBB.BWABSDX", 0, 100},
    {"DBB.BWABSDY", 0, 240},
    {"DBB.BWABSDZ", 0, 100},
    {"DBB.BWENDDY", 0, 400},
    {"DBB.BWMAXDY", 100, 800},
    {"DBB.BWMINDYPERDX", 0, 400},
    {"DBDAM.FLYGRV", 3, 40},
    {"DBDAM.DEFKURAIX", -14, -2},  // the default hurt box stays over the body
    {"DBDAM.DEFKURAIY", -3, 12},
    {"DBDAM.DEFKURAIW", 12, 64},
    {"DBDAM.DEFKURAIH", 21, 96},  // level shots must meet a standing player
    {"DBDAM.DEFKURAID", 0, 64},
    {"DBDAM.XWALLABSDX", 0, 100},
    {"DBDAM.XWALLABSDZ", 0, 100},
    {"DBDAM.ZWALLABSDX", 0, 100},
    {"DBDAM.ZWALLABSDZ", 0, 100},
    {"DBDAM.ROLLSPD", 0, 128},
    {"DBDAM.WALLBOUNDDY", 0, 800},
    {"DBDAM.FLYSPDPER", 25, 400},  // 0 would hold a knocked-back player in the air
    {"DBNAIYA.POSITV", 1, 240},
    {"DBNAIYA.YOKEW", 0, 80},
    {"DBNAIYA.YOKED", 0, 64},
    {"DBNAIYA.JPYOKEW", 0, 160},
    {"DBNAIYA.JPYOKED", 0, 128},
    {"DBNAIYA.JPYOKELANDX", 0, 128},
    {"DBNAIYA.JPYOKELANDZ", 0, 128},
    {"DBNAIYA.SHCOVERJPW", 0, 160},
    {"DBNAIYA.SHCOVERJPD", 0, 128},
    {"DBNAIYA.NONEDGY", 0, 96},
    {"DBNAIYA.JUMPDGY", 0, 64},
    {"DBNAIYA.ECYOKERMT", 0, 120},
    {"DBNAIYA.MOVCTRLTIME", 0, 240},
    {"DBNAIYA.DSACCITV", 1, 8},
    {"DBGAIYA.POSITV", 1, 240},
    {"DBSHOOT.JNSFRM", 0, 120},
    {"DBSHOOT.JNSFRM2", 0, 12},
    {"DBSHOOT.DJNSFRM", 0, 96},
    {"DBSHOOT.DJNSFRM2", 0, 12},
    {"DBSHOOT.JNNSFRM", 0, 100},
    {"DBSHOOT.JNNSFRM2", 0, 4},
    {"DBSHOOT.DHSSTP", 0, 28},
    {"DBSHOOT.DHSSTP2", 0, 8},
    {"DBSHOOT.EZDHSSTP", 0, 12},
    {"DBSHOOT.EZDHSSTP2", 0, 256},
    {"DBSHOOT.DJHSFRM", 31, 33},  // holds the jump shots' release (air step 33, see DBMotionData.txt)
    {"DBSHOOT.DJHSFRM2", 2, 12},
    {"DBSHOOT.EZDJHSFRM", 0, 96},
    {"DBSHOOT.EZDJHSFRM2", 0, 96},
    {"DBSHOOT.SRATE", 12, 100},
    {"DBSHOOT.JSRATE", 25, 200},
    {"DBSHOOT.DSRATE", 36, 300},
    {"DBSHOOT.DJSRATE", 50, 400},
    {"DBSHOOT.NSRATE", 1, 8},
    {"DBSHOOT.NNSRATE", 1, 12},
    {"DBSHOOT.CRVLAG", 0, 40},
    {"DBSHOOT.NOTAGAGL", 0, 90},
    {"DBSHOOT.NOTAGJSAGLY", 0, 80},
    {"DBSHOOT.LIMITAGLX", 0, 240},
    {"DBSHOOT.LIMITAGLZ", 0, 400},
    {"DBSHOOT.THROUGHTIME", 0, 16},  // longer lets a shot fly through everybody
    {"DBSHOOT.SHOOTMAG", 40, 200},  // faster shots step past the hurt boxes
    {"DBSHOOT.FLYTAGY", 0, 256},
    {"DBPASS.PAGRV", 8, 120},
    {"DBPASS.PAGRV23", 8, 120},
    {"DBPASS.PAGRV14", 8, 120},
    {"DBPASS.PAGRV11", 8, 120},
    {"DBPASS.PASPD", 32, 256},
    {"DBPASS.PASPD23", 24, 192},
    {"DBPASS.PASPD14", 24, 192},
    {"DBPASS.PASPD11", 24, 192},
    {"DBPASS.JPAGRV", 8, 120},
    {"DBPASS.JPAGRV23", 8, 120},
    {"DBPASS.JPAGRV14", 8, 120},
    {"DBPASS.JPAGRV11", 8, 120},
    {"DBPASS.JPASPD", 32, 256},
    {"DBPASS.JPASPD23", 24, 192},
    {"DBPASS.JPASPD14", 24, 192},
    {"DBPASS.JPASPD11", 24, 192},
    {"DBPASS.PACAJPTIME", 0, 96},
    {"DBPASS.PACANOJPY", 0, 160},
    {"DBPASS.PATAGY", 0, 64},
    {"DBPASS.JPATAGY", 0, 64},
    {"DBPASS.THROUGHTIME", 0, 32},
    {"DBPASS.PASSMAG", 40, 200},  // PASSMAG: not read by the match
    {"DBFRIC.SHFRIC", 0, 12},
    {"DBFRIC.PAFRIC", 0, 12},
    {"DBETC.FCTOSAIMAG", 200, 400},  // scales every speed; far from 320 the matches drag on
    {"DBETC.DEBUGNUM", 0, 100},
    {"DBLAYOUT_1.BASEX", 0, 448},
    {"DBLAYOUT_1.BASEY", 0, 224},
    {"DBLAYOUT_1.DISTX", 0, 256},
    {"DBLAYOUT_1.DISTY", 0, 112},
    {"DBLAYOUT_1.DISTX2", 0, 320},
    {"DBLAYOUT_1.NAME_BX", -64, 64},
    {"DBLAYOUT_1.NAME_BY", -32, 32},
    {"DBLAYOUT_1.FACE_BX", -64, 64},
    {"DBLAYOUT_1.FACE_BY", -32, 32},
    {"DBLAYOUT_1.HPBAR_BX", -64, 64},
    {"DBLAYOUT_1.HPBAR_BY", -32, 32},
    {"DBDBG.ALLHS_F", 0, 1},  // switches: any value but 0 is on (the shipped game turns them off)
    {"DBDBG.CPUNOCATCH_F", 0, 1},
    {"DBDBG.CPUALLCATCH_F", 0, 1},
    {"DBDBG.NODAMAGE_F", 0, 1},
    {"DBCPU.PASSRATIO", 0, 40},  // a side that only passes never throws
    {"DBCPU.JPRATIO", 0, 100},
    {"DBCPU.JSH_HSTIMING", 0, 100},
    {"DBCPU.JSH_QCTIMING", 0, 100},
    {"DBCPU.JSH_SLTIMING", 0, 100},
    {"DBCPU.EASY_CATCH", 11, 88},
    {"DBCPU.NML_CATCH", 9, 72},
    {"DBCPU.HARD_CATCH", 8, 60},
    {"DBCPU.ACTWAIT", 0, 40},
    {"DBCPU.ACTWAITG", 0, 40},
};

// Rank table, the 89 integers of a row in record order.
const DataRange kRank[] = {
    {"BP.Lv", 0, 80},
    {"BP.Sp", 80, 400},  // faster shots step past the hurt boxes, slower drag on; row 0 is the pass row
    {"BP.FlySp", 0, 360},
    {"BP.FlyAg", 0, 90},
    {"BP.RefSp", 0, 200},  // a harder rebound keeps the ball loose longer
    {"BP.RefAg", 0, 90},
    {"BP.BwSp", 0, 260},
    {"BP.SlpSp", 0, 160},
    {"BP.SlpSpGuts", 0, 120},
    {"BP.StDecFrm", 0, 24},
    {"BP.DsDecFrm", 0, 24},
    {"BP.JpDecFrm", 0, 24},
    {"BP.DJDecFrm", 0, 24},
    {"Crv.Crv", 0, 56},
    {"Crv.CrvY", 0, 280},
    {"Crv.NCrv", 0, 28},
    {"Crv.NCrvY", 0, 140},
    {"Spd.DSX", 16, 120},  // a faster dash slides past the ball and back again
    {"Spd.DSNX", 16, 200},
    {"Spd.DSNZ", 8, 160},
    {"Spd.DSACC", 1, 12},
    {"Spd.DSMAXACC", 0, 104},
    {"Spd.WkX", 8, 180},
    {"Spd.WkZ", 8, 60},  // a step of 200 steps over the outfield's return band
    {"Spd.WkNX", 8, 180},
    {"Spd.WkNZ", 8, 180},
    {"Spd.DSJPX", 0, 640},
    {"Spd.WkJPX", 0, 512},
    {"Spd.WkJPZ", 0, 384},
    {"Spd.WkJPNX", 0, 424},
    {"Spd.WkJPNZ", 0, 312},
    {"Spd.JPCrFrm", 1, 40},
    {"Spd.DSFric", 4, 56},
    {"Spd.DgRes", 0, 56},
    {"Spd.JDgRes", 0, 64},
    {"Spd.PaWaitPos", 0, 150},  // the pass-wait point stays in the infield
    {"CaT.CaFrm_HS", 1, 39},  // catch windows: shorter than the catching frame (40 steps)
    {"CaT.CaFrm_A", 1, 39},
    {"CaT.CaFrm_B", 1, 39},
    {"CaT.CaFrm_C", 1, 39},
    {"CaT.CaFrm_D", 1, 39},
    {"CaT.CaFrm_E", 1, 39},
    {"CaT.CaFrm_F", 1, 39},
    {"CaT.CaFrm_G", 1, 39},
    {"CaT.CaFrm_P", 1, 39},
    {"CaT.MinCaFrm", 1, 20},
    {"CaT.NextCaFrm", 0, 120},
    {"CaT.EZCaFrm_HS", 1, 39},
    {"CaT.EZCaFrm_A", 1, 39},
    {"CaT.EZCaFrm_B", 1, 39},
    {"CaT.EZCaFrm_C", 1, 39},
    {"CaT.EZCaFrm_D", 1, 39},
    {"CaT.EZCaFrm_E", 1, 39},
    {"CaT.EZCaFrm_F", 1, 39},
    {"CaT.EZCaFrm_G", 1, 39},
    {"CaT.EZCaFrm_P", 1, 39},
    {"CaT.EZMinCaFrm", 1, 28},
    {"CaT.EZNextCaFrm", 0, 96},
    {"CaT.StStop", 0, 32},
    {"CaT.DsStop", 0, 32},
    {"CaT.JpStop", 0, 32},
    {"CaT.DJStop", 0, 32},
    {"Taf.DamPer", 40, 520},
    {"Gut.RevFrm", 1, 360},
    {"Gut.RollNum", 0, 16},
    {"Gut.Breath16", 0, 16},
    {"Gut.Breath12", 0, 16},
    {"Gut.Breath8", 0, 16},
    {"Gut.Breath4", 0, 16},
    {"Gut.BreathRev", 0, 160},
    {"Gut.ARevHP", 8, 48},  // below the hit points of most members
    {"Gut.ARevFrm_HS", 0, 96},
    {"Gut.ARevFrm_A", 0, 96},
    {"Gut.ARevFrm_B", 0, 96},
    {"Gut.ARevFrm_C", 0, 96},
    {"Gut.ARevFrm_D", 0, 96},
    {"Gut.ARevFrm_E", 0, 96},
    {"Gut.ARevFrm_F", 0, 96},
    {"Gut.ARevFrm_G", 0, 96},
    {"Gut.ARevFrm_P", 0, 96},
    {"Gut.ARevStop", 0, 40},
    {"Pos.XLX", 40, 140},  // a formation bunched at the centre line drags on
    {"Pos.XLX2", 0, 100},
    {"Pos.XLZ2", 0, 100},
    {"Pos.ZLZ", 1, 57},  // keeps the formation inside the court
    {"Pos.ZLZ2", 0, 80},
    {"Pos.ZLX2", 0, 100},
    {"Mnr.STEAL_W", 0, 48},  // the claim of outfield 6 stays near his line
    {"Mnr.STEAL_D", 0, 32},
};
static_assert(std::size(kRank) * sizeof(int32_t) == sizeof(DBRankData));
// Row 0 of BP is the pass row: a pass has no shot speed, so its BP.Sp is never
// read and ships as 0.
constexpr size_t kRankSp = offsetof(DBRankData, BP.Sp) / sizeof(int32_t);
constexpr DataRange kPassRowSp{"BP.Sp", 0, 400};

// Special shots: the sixteen integers after the name, alike for every row.
const DataRange kShot[] = {
    {"Pow", 1, 120},     {"Spd", 60, 720},    {"SlpSp", 0, 160},   {"FlySp", 0, 520},
    {"FlyAgl", 0, 90},   {"BwSp", 0, 480},    {"RCrv", 0, 6},      {"StDecFrm", 0, 16},
    {"DsDecFrm", 0, 20}, {"JpDecFrm", 0, 20}, {"DJDecFrm", 0, 24}, {"Crv_f", 0, 1},
    {"Ani", 0, 8},       {"Hmng_f", 0, 1},    {"Pierce_f", 0, 1},  {"Round_f", 0, 1},
};

// Etc0..Etc7 of each row, as its flight path reads them; a value no path
// reads only has to stay a plain number.
struct EtcRange {
    int32_t lo, hi;
};
constexpr EtcRange kFree{-1000, 1000};
const EtcRange kEtc[DBSHOOT_COUNT][8] = {
    {kFree, kFree, kFree, kFree, kFree, kFree, kFree, kFree},  // 0 straight
    // 1 climbs, then dives: climb %, aim speed, final speed, dive, rebound after a hit; an
    // aim step over 8 px would hop back and forth over its target
    {{0, 50}, {45, 240}, {15, 240}, {10, 160}, {0, 600}, kFree, kFree, kFree},
    {kFree, kFree, kFree, kFree, kFree, kFree, kFree, kFree},  // 2 homes in at Spd
    // 3 skims, then rises: rise step, rise speed, carry speed, descent cap
    {{0, 120}, {1, 48}, {0, 80}, {0, 400}, kFree, kFree, kFree, kFree},
    // 4 stops, then re-aims: depth offset px, stop step, stop length, re-aim speed
    {{0, 64}, {1, 56}, {1, 48}, {100, 720}, kFree, kFree, kFree, kFree},
    {kFree, kFree, kFree, kFree, kFree, kFree, kFree, kFree},  // 5
    // 6 vanishes: vanish step, speed %
    {{0, 48}, {50, 250}, kFree, kFree, kFree, kFree, kFree, kFree},
    {kFree, kFree, kFree, kFree, kFree, kFree, kFree, kFree},  // 7 pierces
    {kFree, kFree, kFree, kFree, kFree, kFree, kFree, kFree},  // 8
    // 9 dives and skims: speed-up % a step, steps, dive, flattening, least descent,
    // period, skim height px
    {{0, 8}, {0, 60}, {0, 160}, {0, 16}, {1, 40}, {1, 16}, {0, 16}, kFree},
    {{1, 48}, kFree, kFree, kFree, kFree, kFree, kFree, kFree},  // 10 swings back: period
    {{1, 24}, {0, 240}, kFree, kFree, kFree, kFree, kFree, kFree},  // 11 zigzag: half-period, step
    {kFree, kFree, kFree, kFree, kFree, kFree, kFree, kFree},  // 12
    {{1, 32}, {0, 32}, kFree, kFree, kFree, kFree, kFree, kFree},  // 13 wave: period, height, phase
    {{1, 32}, {0, 40}, kFree, kFree, kFree, kFree, kFree, kFree},  // 14 snake: period, width
    {kFree, kFree, kFree, kFree, kFree, kFree, kFree, kFree},  // 15
    {{1, 40}, {0, 320}, kFree, kFree, kFree, kFree, kFree, kFree},  // 16 circles: period, radius speed
    {{4, 192}, {4, 128}, kFree, kFree, kFree, kFree, kFree, kFree},  // 17 lob: gravity, slow rule's
    {kFree, kFree, kFree, kFree, kFree, kFree, kFree, kFree},  // 18
    // 19 rebounds: rebound speed, angle, sway period, sway width
    {{0, 480}, {0, 90}, {1, 32}, {0, 24}, kFree, kFree, kFree, kFree},
    {kFree, kFree, kFree, kFree, kFree, kFree, kFree, kFree},  // 20
};
static_assert(std::size(kShot) + 8 == (sizeof(DBShootData) - offsetof(DBShootData, Pow)) / 4);

// Team members, by column of DBCharData.csv. EyeCol is the first column past
// the ones the authoring build reads.
const MemberRange kMember[] = {
    {cccDBFaceNo, {"DBFaceNo", 0, 255}},
    {cccSkinCol, {"SkinCol", 0, DBLOOKS_COLOURS - 1}},
    {cccHairCol, {"HairCol", 0, DBLOOKS_COLOURS - 1}},
    {cccHP, {"dHP", 1, 64}},  // the hit-point bar is that many pixels
    {cccBP, {"dBP", 1, 40}},
    {cccShT, {"dShT", 0, 20}},  // abilities: 15 and up read the strongest row
    {cccCrv, {"dCrv", 0, 20}},
    {cccSpd, {"dSpd", 0, 20}},
    {cccCaT, {"dCaT", 0, 20}},
    {cccTaf, {"dTaf", 0, 20}},
    {cccGut, {"dGut", 0, 20}},
    {cccPos, {"dPos", 0, 6}},  // rows 0..6 as they stand; 7 and up would read row 0
    {cccMnr, {"dMnr", 0, 6}},
    {cccHS, {"dHS", 0, DBSHOT_BYTE_MAX}},  // 0 none, 2..22 shot row 0..20
    {cccJHS, {"dJHS", 0, DBSHOT_BYTE_MAX}},
    {cccSHS1, {"dSHS1", 0, DBSHOT_BYTE_MAX}},
    {cccSHS2, {"dSHS2", 0, DBSHOT_BYTE_MAX}},
    {cccCount, {"EyeCol", 0, DBLOOKS_COLOURS - 1}},
};

// ---------------------------------------------------------------- the checks

bool InRange(const DataRange& r, int64_t v) { return v >= r.Lo && v <= r.Hi; }

void Check(const std::string& where, const DataRange& r, int64_t v, DataProblems& problems) {
    if (InRange(r, v)) return;
    problems.push_back(where + r.Name + " is " + std::to_string(v) + "; it must be " +
                       std::to_string(r.Lo) + ".." + std::to_string(r.Hi));
}

std::string Row(int r) { return "row " + std::to_string(r) + ": "; }

std::string_view Trimmed(std::string_view t) {
    const size_t first = t.find_first_not_of(" \t");
    return first == std::string_view::npos ? std::string_view() : t.substr(first, t.find_last_not_of(" \t") - first + 1);
}

// An optional sign and decimal digits, between blanks: a whole number of any size.
bool WholeNumber(std::string_view t) {
    t = Trimmed(t);
    if (!t.empty() && (t[0] == '-' || t[0] == '+')) t.remove_prefix(1);
    return !t.empty() && t.find_first_not_of("0123456789") == std::string_view::npos;
}

// A rule's view of a table's field `name` in `row`, whose values `value` gives
// by place: the value, when the reader took a number for it inside its range.
std::optional<int32_t> RuleField(const std::vector<DataRange>& fields, int row, std::string_view name,
                                 const UnreadFields& unread, const std::function<int32_t(size_t)>& value) {
    for (size_t f = 0; f < fields.size(); ++f) {
        if (name != fields[f].Name) continue;
        const int32_t v = value(f);
        if (unread.count({row, int(f)}) || !InRange(fields[f], v)) return std::nullopt;
        return v;
    }
    return std::nullopt;
}

// A long text is cut for the message.
std::string Shown(std::string_view text) {
    return text.size() > 20 ? std::string(text.substr(0, 20)) + "..." : std::string(text);
}

// The numeric cells of a table's source rows, from column `first` on, for a
// table of `tableRows` rows: every field the rows leave without a number is
// named and goes into `unread`.
void CheckCells(const std::vector<DBCsvRow>& rows, size_t first, int tableRows,
                std::vector<DataRange> (*ranges)(int), DataProblems& problems, UnreadFields& unread) {
    if (int(rows.size()) != tableRows)
        problems.push_back(std::to_string(rows.size()) + " rows; the table has " + std::to_string(tableRows));
    for (int r = 0; r < tableRows; ++r) {
        const std::vector<DataRange> fields = ranges(r);
        const size_t wanted = first + fields.size();
        if (r >= int(rows.size())) unread.insert({r, kWholeRow});
        if (r < int(rows.size()) && rows[r].size() < wanted)
            problems.push_back(Row(r) + "the row has " + std::to_string(rows[r].size()) +
                               " columns; the table reads " + std::to_string(wanted));
        for (size_t c = first; c < wanted; ++c) {
            const bool given = r < int(rows.size()) && c < rows[r].size();
            if (given && CsvNumber(rows[r][c])) continue;
            if (given) problems.push_back(Row(r) + UnusableNumber(fields[c - first], rows[r][c]));
            unread.insert({r, int(c - first)});
        }
    }
}

// Ranges of a table's rows: each row's integers in record order, those the
// reader took no number from left out.
template <class Rec>
void CheckRows(const Rec* rows, int count, size_t at, std::vector<DataRange> (*ranges)(int),
               const UnreadFields& unread, DataProblems& problems) {
    for (int r = 0; r < count; ++r) {
        const auto fields = ranges(r);
        std::vector<int32_t> v(fields.size());
        std::memcpy(v.data(), reinterpret_cast<const uint8_t*>(&rows[r]) + at, v.size() * sizeof(int32_t));
        for (size_t f = 0; f < fields.size(); ++f)
            if (!unread.count({r, int(f)})) Check(Row(r), fields[f], v[f], problems);
    }
}

std::string Member(int team, int index) {
    return "team " + std::to_string(team) + " member " + std::to_string(index) + ": ";
}

}  // namespace

std::string UnusableNumber(const DataRange& r, std::string_view text) {
    const std::string range = "; it must be " + std::to_string(r.Lo) + ".." + std::to_string(r.Hi);
    if (WholeNumber(text)) return std::string(r.Name) + " is " + Shown(Trimmed(text)) + range;
    return std::string(r.Name) + " \"" + Shown(text) + "\" is not a number" + range;
}

std::vector<DataRange> RankRanges(int row) {
    std::vector<DataRange> ranges(std::begin(kRank), std::end(kRank));
    if (row == 0) ranges[kRankSp] = kPassRowSp;
    return ranges;
}
std::span<const MemberRange> MemberRanges() { return kMember; }

std::vector<DataRange> ShotRanges(int row) {
    static const char* const kEtcNames[8] = {"Etc0", "Etc1", "Etc2", "Etc3",
                                             "Etc4", "Etc5", "Etc6", "Etc7"};
    std::vector<DataRange> ranges(std::begin(kShot), std::end(kShot));
    const int r = std::clamp(row, 0, DBSHOOT_COUNT - 1);
    for (int e = 0; e < 8; ++e) ranges.push_back({kEtcNames[e], kEtc[r][e].lo, kEtc[r][e].hi});
    return ranges;
}

const DataRange* TuningRange(const CstFieldDesc& f) {
    const std::string name = std::string(CstSections()[f.Section].Name) + "." + f.Key;
    const auto r = std::find_if(std::begin(kTuning), std::end(kTuning),
                                [&](const DataRange& d) { return name == d.Name; });
    return r == std::end(kTuning) ? nullptr : r;
}

void CheckTuningTable(const CstDB& db, const UnreadFields& unread,
                      std::span<const DBBaseMotionData> motions, DataProblems& problems) {
    static_assert(std::size(kTuning) == 137);
    const auto keys = CstFields();
    std::vector<DataRange> fields;
    for (size_t i = 0; i < keys.size(); ++i) {
        const DataRange* r = TuningRange(keys[i]);
        if (!r) {
            problems.push_back(std::string(CstSections()[keys[i].Section].Name) + "." + keys[i].Key + " has no range");
            return;
        }
        fields.push_back(*r);
        if (!unread.count({0, int(i)})) Check("", *r, CstGet(db, keys[i]), problems);
    }
    auto value = [&](size_t i) { return CstGet(db, keys[i]); };
    CheckTuningRules([&](int, std::string_view name) { return RuleField(fields, 0, name, unread, value); },
                     motions, problems);
}

void CheckRankTable(const DBRankData (&rows)[DBRANK_ROWS], const UnreadFields& unread,
                    std::span<const DBBaseMotionData> motions, DataProblems& problems) {
    CheckRows(rows, DBRANK_ROWS, 0, RankRanges, unread, problems);
    CheckRankRules(
        [&](int row, std::string_view name) {
            return RuleField(RankRanges(row), row, name, unread, [&](size_t f) {
                int32_t v;
                std::memcpy(&v, reinterpret_cast<const uint8_t*>(&rows[row]) + f * sizeof v, sizeof v);
                return v;
            });
        },
        motions, problems);
}

void CheckShotTable(const DBShootData (&rows)[DBSHOOT_COUNT], const UnreadFields& unread,
                    DataProblems& problems) {
    for (int r = 0; r < DBSHOOT_COUNT; ++r) {
        const std::string_view name(rows[r].Name, strnlen(rows[r].Name, sizeof(rows[r].Name)));
        if (unread.count({r, kWholeRow})) continue;
        if (name.empty()) problems.push_back(Row(r) + "no name");
        else if (!FontDrawsText(name)) problems.push_back(Row(r) + "the name has characters the bitmap font cannot show");
    }
    CheckRows(rows, DBSHOOT_COUNT, offsetof(DBShootData, Pow), ShotRanges, unread, problems);
}

void CheckRankSource(std::string_view text, DBRankData (&rows)[DBRANK_ROWS],
                     std::span<const DBBaseMotionData> motions, DataProblems& problems) {
    UnreadFields unread;
    CheckCells(ReadCsvRows(text), 0, DBRANK_ROWS, RankRanges, problems, unread);
    ImportRankCsv(text, rows);
    CheckRankTable(rows, unread, motions, problems);
}

void CheckShotSource(std::string_view text, DBShootData (&rows)[DBSHOOT_COUNT], DataProblems& problems) {
    UnreadFields unread;
    CheckCells(ReadCsvRows(text), 1, DBSHOOT_COUNT, ShotRanges, problems, unread);
    ImportShootCsv(text, rows);
    CheckShotTable(rows, unread, problems);
}

void CheckMemberRows(const std::vector<DBCsvRow>& rows, const DTNameConv& toCodes,
                     const DTNameBack& fromCodes, DataProblems& problems) {
    constexpr int kMembers = DBTEAMS * DBMEMBERS;
    if (rows.size() != kMembers)
        problems.push_back(std::to_string(rows.size()) + " member rows; the game needs " +
                           std::to_string(kMembers));
    for (int i = 0; i < kMembers && i < int(rows.size()); ++i) {
        const DBCsvRow& row = rows[i];
        const std::string who = Member(i / DBMEMBERS, i % DBMEMBERS);
        if (row.size() != size_t(cccColumns))
            problems.push_back(who + "the row has " + std::to_string(row.size()) + " columns; it needs " +
                               std::to_string(int(cccColumns)));
        for (const MemberRange& m : kMember) {
            if (size_t(m.Column) >= row.size()) continue;
            if (const auto v = CsvNumber(row[m.Column])) Check(who, m.Range, *v, problems);
            else problems.push_back(who + UnusableNumber(m.Range, row[m.Column]));
        }
        // Every name must be drawn by the font and survive the name code table.
        for (int col : {int(cccName), int(cccMyouji), int(cccNamae)}) {
            if (size_t(col) >= row.size()) continue;
            const std::string& text = row[col];
            const std::string column = "the name in column " + std::to_string(col + 1);
            if (col == cccName && text.empty()) problems.push_back(who + "no name");
            if (!FontDrawsText(text))
                problems.push_back(who + column + " has characters the bitmap font cannot show");
            if (fromCodes && (text.size() > 16 || fromCodes(toCodes(text)).compare(0, text.size(), text) != 0))
                problems.push_back(who + column + " has characters the name code table lacks, or more than 8");
        }
    }
}
