#include "shell/DataRules.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "match/PlayerControl.h"

namespace {

std::string S(long long v) { return std::to_string(v); }

std::string MotionName(std::span<const DBBaseMotionData> motions, int mno) {
    const char* name = motions[mno].Name;
    return "motion " + S(mno) + " (" + std::string(name, strnlen(name, sizeof(motions[mno].Name))) + ")";
}

// Every value a reader gives, or nullopt when one of them may not be read.
template <size_t N>
std::optional<std::array<int32_t, N>> All(const FieldReader& get, int row,
                                          const std::array<const char*, N>& names) {
    std::array<int32_t, N> v{};
    for (size_t i = 0; i < N; ++i) {
        const auto x = get(row, names[i]);
        if (!x) return std::nullopt;
        v[i] = *x;
    }
    return v;
}

// ---------------------------------------------------------------- air specials

// The steps from a jump shot's start to its release frame, or -1 without one.
int WindUp(const DBBaseMotionData& m) {
    int steps = 0;
    for (const DBBMFrameData& f : m.Frame) {
        if (f.Ani.ActP_f) return steps;
        steps += f.Ani.Time;
    }
    return -1;
}

// A computer's jump special is thrown kCPUJumpSpecialStep air steps into the
// jump and leaves the hands at the end of the motion's wind-up; the shot is a
// special only when that step lies in the air special window DJHSFRM ..
// DJHSFRM + DJHSFRM2 - 1 (CheckTiming of the shot type).
void CheckAirSpecialWindow(const FieldReader& key, std::span<const DBBaseMotionData> motions,
                           DataProblems& problems) {
    const auto w = All(key, 0, std::array{"DBSHOOT.DJHSFRM", "DBSHOOT.DJHSFRM2"});
    if (!w || motions.empty()) return;
    const int from = (*w)[0], to = (*w)[0] + (*w)[1] - 1;
    std::map<int, std::vector<int>> byRelease;  // air step -> motions
    for (int m : {16, 17, 18}) {
        const int windUp = WindUp(motions[m]);
        const int release = kCPUJumpSpecialStep + windUp;
        if (windUp >= 0 && (release < from || release > to)) byRelease[release].push_back(m);
    }
    for (const auto& [release, list] : byRelease) {
        std::string which;
        for (size_t i = 0; i < list.size(); ++i)
            which += (i == 0 ? "" : i + 1 == list.size() ? " and " : ", ") + MotionName(motions, list[i]);
        problems.push_back("DBSHOOT.DJHSFRM is " + S(from) + " and DBSHOOT.DJHSFRM2 is " + S((*w)[1]) +
                           ", an air special window of air steps " + S(from) + ".." + S(to) + "; " + which +
                           " let a computer's jump special go at air step " + S(release) + " (" +
                           S(kCPUJumpSpecialStep) + " steps into the jump, then a wind-up of " +
                           S(release - kCPUJumpSpecialStep) + " steps), outside it");
    }
}

// ---------------------------------------------------------------- lying ball

// A hurt box as the match places it: X from the body's centre when facing
// right (mirrored facing left), Y up from the feet, in pixels.
struct HurtBox {
    int32_t x, y, w, h;
    std::string what;  // which frame has it, as the message names it
};

// The boxes a player stands, walks or dashes in (the motion types that pick a
// lying ball up, motions 38 and 39 being the walk and dash while a pass
// comes): each frame's own box, or the default box of DBDAM for a frame
// without one, clamped to the frame record's fields as the match does.
std::vector<HurtBox> StandingBoxes(const std::array<int32_t, 4>& def,
                                   std::span<const DBBaseMotionData> motions) {
    const HurtBox byDefault{std::clamp(def[0], -128, 127), std::clamp(def[1], -128, 127),
                            std::clamp(def[2], 0, 255), std::clamp(def[3], 0, 255),
                            "the default hurt box (DBDAM.DEFKURAIX " + S(def[0]) + ", DBDAM.DEFKURAIY " +
                                S(def[1]) + ", DBDAM.DEFKURAIW " + S(def[2]) + ", DBDAM.DEFKURAIH " + S(def[3]) + ")"};
    std::vector<HurtBox> boxes{byDefault};
    if (motions.empty()) return boxes;
    for (int m : {0, 1, 2, 38, 39})
        for (int f = 0; f < DBMOTION_FRAMES; ++f) {
            const SquareData& k = motions[m].Frame[f].Kurai;
            if (k.W == 0 || k.H == 0) continue;
            boxes.push_back({k.X, k.Y, k.W, k.H,
                             "the hurt box of " + MotionName(motions, m) + " frame " + S(f) + " (box=" +
                                 S(k.X) + "," + S(k.Y) + "," + S(k.W) + "," + S(k.H) + ")"});
        }
    return boxes;
}

// A computer player walks to a lying ball until he is within kCPUArrival of
// it along the court and across it (whole pixels: up to 5 apart), then stops
// and takes it when his hurt box meets the ball's box (CheckPickUpPos): the
// ball's box starts ATARIW / 2 left of its centre and is FREEATARIW wide and
// FREEATARIH high from the floor; in depth they must be less than FREEATARID
// apart. He may stop on either side, facing either way (a fast walk steps
// past the ball into the band).
void CheckLyingBallReach(const FieldReader& key, std::span<const DBBaseMotionData> motions,
                         DataProblems& problems) {
    const auto b = All(key, 0, std::array{"DBB.ATARIW", "DBB.FREEATARIW", "DBB.FREEATARIH", "DBB.FREEATARID"});
    const auto d = All(key, 0, std::array{"DBDAM.DEFKURAIX", "DBDAM.DEFKURAIY", "DBDAM.DEFKURAIW",
                                          "DBDAM.DEFKURAIH"});
    if (!b || !d) return;
    const int32_t atariW = (*b)[0], freeW = (*b)[1], freeH = (*b)[2], freeD = (*b)[3];
    const int32_t stop = kCPUArrival / 100;
    if (freeD <= stop)
        problems.push_back("DBB.FREEATARID is " + S(freeD) + ": a computer player stops up to " + S(stop) +
                           " px from a lying ball's depth and takes it only nearer than FREEATARID px");
    const int32_t ballL = -(atariW / 2), ballR = ballL + freeW;
    for (const HurtBox& k : StandingBoxes(*d, motions)) {
        if (k.y >= freeH || k.y + k.h <= 0) {
            problems.push_back("DBB.FREEATARIH is " + S(freeH) + ": a lying ball's box reaches " + S(freeH) +
                               " px up from the floor, and " + k.what + " spans " + S(k.y) + ".." +
                               S(k.y + k.h) + " px up, so a player standing on the ball never touches it");
            continue;
        }
        // Where he stops, the box meets the ball over one stretch: both ends of
        // the band decide it.
        auto misses = [&](int32_t at, bool facingRight) {
            const int32_t l = at + (facingRight ? k.x : -k.x - k.w), r = l + k.w;
            if (ballL < r && l < ballR) return false;
            problems.push_back("DBB.ATARIW is " + S(atariW) + " and DBB.FREEATARIW is " + S(freeW) +
                               ": a lying ball's box spans " + S(ballL) + ".." + S(ballR) +
                               " px of its centre, and a computer player who stops " + S(stop) + " px to its " +
                               (at < 0 ? "left" : "right") + " facing " + (facingRight ? "right" : "left") +
                               " has " + k.what + " at " + S(l) + ".." + S(r) +
                               " px of it, so he never touches the ball");
            return true;
        };
        // One line a box.
        misses(-stop, true) || misses(-stop, false) || misses(stop, true) || misses(stop, false);
    }
}

// ---------------------------------------------------------------- rank order

// Rows 1..6 are the ability rows a member's level picks, worst first.
void CheckRankOrder(const FieldReader& field, DataProblems& problems) {
    auto rising = [&](const char* name, int first, const char* why) {
        for (int r = first; r <= 6; ++r) {
            const auto v = field(r, name), before = field(r - 1, name);
            if (v && before && *v < *before)
                problems.push_back("row " + S(r) + ": " + name + " is " + S(*v) + ", below row " +
                                   S(r - 1) + "'s " + S(*before) + " (" + why + ")");
        }
    };
    rising("BP.Lv", 2, "shot levels rise with the row");
    rising("Spd.WkX", 1, "a better row is never slower");
    rising("Spd.DSX", 1, "a better row is never slower");
}

// ---------------------------------------------------------------- catch windows

// The catch windows of rows 0..6 (the rows a catcher's level picks): a catch
// ends inside the catching frame, so the frame must outlast every window.
void CheckCatchWindows(const FieldReader& field, std::span<const DBBaseMotionData> motions,
                       DataProblems& problems) {
    if (motions.empty()) return;
    static const char* const kWindows[] = {
        "CaT.CaFrm_HS",   "CaT.CaFrm_A",   "CaT.CaFrm_B",   "CaT.CaFrm_C",   "CaT.CaFrm_D",
        "CaT.CaFrm_E",    "CaT.CaFrm_F",   "CaT.CaFrm_G",   "CaT.CaFrm_P",   "CaT.EZCaFrm_HS",
        "CaT.EZCaFrm_A",  "CaT.EZCaFrm_B", "CaT.EZCaFrm_C", "CaT.EZCaFrm_D", "CaT.EZCaFrm_E",
        "CaT.EZCaFrm_F",  "CaT.EZCaFrm_G", "CaT.EZCaFrm_P"};
    int longest = -1, row = 0;
    const char* name = nullptr;
    for (int r = 0; r <= 6; ++r)
        for (const char* w : kWindows)
            if (const auto v = field(r, w); v && *v > longest) longest = *v, row = r, name = w;
    if (!name) return;
    // The catching frame of each facing: the first active frame of its block.
    for (int m : {20, 21})
        for (int start : {0, 2, 4})
            for (int f = start; f < start + 2; ++f) {
                const AnimeData& a = motions[m].Frame[f].Ani;
                if (a.ActP_f) {
                    if (a.Time <= longest)
                        problems.push_back("row " + S(row) + ": " + name + " is " + S(longest) +
                                           ", not shorter than the catching frame of " +
                                           MotionName(motions, m) + ", frame " + S(f) + ", which lasts " +
                                           S(a.Time) + " steps (a catch must end inside it)");
                    break;
                }
                if (a.Last_f || a.LoopP >= 2) break;
            }
}

}  // namespace

void CheckTuningRules(const FieldReader& key, std::span<const DBBaseMotionData> motions,
                      DataProblems& problems) {
    CheckAirSpecialWindow(key, motions, problems);
    CheckLyingBallReach(key, motions, problems);
}

void CheckRankRules(const FieldReader& field, std::span<const DBBaseMotionData> motions,
                    DataProblems& problems) {
    CheckRankOrder(field, problems);
    CheckCatchWindows(field, motions, problems);
}

bool FontDrawsText(std::string_view s) {
    static constexpr uint8_t kSigns[] = {0x5B, 0x60, 0x49, 0x48, 0x95, 0x41, 0x42, 0x63, 0x45,
                                         0x43, 0x5E, 0x46, 0x69, 0x6A, 0x75, 0x76, 0x9A, 0x99,
                                         0x83, 0x84, 0x93, 0xAA, 0xAB, 0xA9, 0xA8};
    if (s.size() % 2 != 0) return false;
    for (size_t i = 0; i < s.size(); i += 2) {
        const uint8_t a = uint8_t(s[i]), b = uint8_t(s[i + 1]);
        bool ok = false;
        if (a == 0x82) ok = (b >= 0x4F && b <= 0x58) || (b >= 0x60 && b <= 0x79) || (b >= 0x9F && b <= 0xF1);
        else if (a == 0x83) ok = b >= 0x55 && b <= 0x94;
        else if (a == 0x81) ok = std::find(std::begin(kSigns), std::end(kSigns), b) != std::end(kSigns);
        if (!ok) return false;
    }
    return true;
}
