#include "tools/databuild/DataValidator.h"

#include "tools/art/ArtLayout.h"
#include "tools/art/Pictures.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <map>
#include <string_view>

namespace databuild {
namespace {

std::string S(long long v) { return std::to_string(v); }

// ---------------------------------------------------------------- tuning


// ---------------------------------------------------------------- motions

enum class Need { End, Stay };  // must reach its last frame / must never end

struct UsedMotion {
    int mno;
    std::initializer_list<int> starts;  // first frame per facing (or per variant)
    Need need;
    bool act;       // needs an active frame on every path
    bool levelShot; // a ground shot: checks where the ball leaves the hands
};

// Every motion the match starts, with the frame each facing starts at.
const UsedMotion kUsed[] = {
    {0, {0, 1, 2}, Need::Stay, false, false},  // standing
    {1, {0}, Need::Stay, false, false},        // walk
    {2, {0}, Need::Stay, true, false},         // dash: its steps are active frames
    {3, {0, 2, 4}, Need::End, false, false},   // jump crouch: the take-off is its end
    {4, {0, 1, 2}, Need::End, false, false},   // landing crouch
    {5, {0, 1}, Need::Stay, false, false},     // knocked back: holds until landing
    {6, {0}, Need::End, false, false},         // out of breath
    {7, {0}, Need::End, false, false},
    {8, {0}, Need::Stay, false, false},        // lying down until the guts count ends
    {9, {0, 2, 4}, Need::End, false, false},   // catch slide
    {10, {0, 2, 4}, Need::Stay, false, false}, // waiting for a pass
    {11, {0}, Need::End, false, false},        // braking
    {12, {0}, Need::End, true, true},          // shots, facing front / none / back
    {13, {0}, Need::End, true, true},
    {14, {0}, Need::End, true, true},
    {15, {0, 2, 4}, Need::End, true, false},   // pass
    {16, {0}, Need::End, true, false},         // jump shots
    {17, {0}, Need::End, true, false},
    {18, {0}, Need::End, true, false},
    {20, {0, 2, 4}, Need::End, true, false},   // catch
    {21, {0, 2, 4}, Need::End, true, false},   // jump catch
    {22, {0, 1, 2}, Need::End, false, false},  // dodge
    {23, {0, 1, 2}, Need::Stay, false, false}, // in the air
    {24, {0}, Need::End, true, false},         // jump passes
    {25, {0}, Need::End, true, false},
    {26, {0}, Need::End, true, false},
    {28, {0, 3}, Need::End, false, false},     // hit by a pass, front / back
    {29, {0}, Need::Stay, false, false},       // rolling: ends by its countdown
    {30, {0}, Need::Stay, false, false},
    {31, {0}, Need::Stay, false, false},       // defeated
    {32, {0}, Need::Stay, false, false},       // win
    {33, {0}, Need::Stay, false, false},       // lose
    {34, {0, 2, 4}, Need::End, true, false},   // over the line: the active frame drops the ball
    {35, {0, 1, 2}, Need::End, false, false},  // jump dodge
    {37, {0, 1, 2}, Need::End, false, false},  // getting up
    {38, {0}, Need::Stay, false, false},       // walk / dash while a pass comes
    {39, {0}, Need::Stay, true, false},
};

// Height band of a level shot's underside: above a ducking player's hurt box
// (10 px) and below the top of a standing one's (24 px, less a margin).
constexpr int kLevelShotLowest = 10, kLevelShotHighest = 20;

// How a frame path ends.
enum class PathEnd { Last, Hold, Loop, Broken };

struct Path {
    PathEnd end = PathEnd::Broken;
    std::vector<int> frames;  // frames visited in order
};

std::string MotionName(const GameTables& t, int mno) {
    const char* name = t.motions[mno].Name;
    return "motion " + S(mno) + " (" + std::string(name, strnlen(name, sizeof(t.motions[mno].Name))) + ")";
}

// Follows the frames from `start` the way the frame step advances them.
Path Walk(const DBBaseMotionData& m, int start, int limit, const std::string& who, Errors& errors) {
    Path p;
    int loopStart = -1, loopCount = 0;
    for (int f = start;; ++f) {
        if (f >= limit) {
            errors.push_back(who + ": frames from " + S(start) + " run past frame " + S(limit - 1) +
                             " with no last frame, hold or loop (the motion has no end)");
            return p;
        }
        p.frames.push_back(f);
        const AnimeData& a = m.Frame[f].Ani;
        if (a.LoopP == 1) {
            loopStart = f;
            loopCount = a.LoopC;
        }
        if (a.LoopP == 3 && a.LoopC == 0) {
            p.end = PathEnd::Hold;
            return p;
        }
        if (a.LoopP == 2) {
            if (loopStart < 0) {
                errors.push_back(who + ", frame " + S(f) + ": loop end with no loop start before it");
                return p;
            }
            if (loopCount == 0) {
                p.end = PathEnd::Loop;
                return p;
            }
        }
        if (a.Last_f) {
            p.end = PathEnd::Last;
            return p;
        }
    }
}

void CheckMotion(const GameTables& t, const UsedMotion& u, Errors& errors) {
    const DBBaseMotionData& m = t.motions[u.mno];
    const std::string who = MotionName(t, u.mno);
    std::vector<int> starts(u.starts);
    for (size_t i = 0; i < starts.size(); ++i) {
        const int start = starts[i];
        const int limit = i + 1 < starts.size() ? starts[i + 1] : DBMOTION_FRAMES;
        Errors walkErrors;
        Path p = Walk(m, start, limit, who, walkErrors);
        errors.insert(errors.end(), walkErrors.begin(), walkErrors.end());
        if (!walkErrors.empty()) continue;
        if (u.need == Need::End && p.end != PathEnd::Last)
            errors.push_back(who + ": frames from " + S(start) +
                             " never reach their last frame (a hold or endless loop)");
        if (u.need == Need::Stay && p.end == PathEnd::Last)
            errors.push_back(who + ": frames from " + S(start) +
                             " end; this motion must hold or loop for ever");
        int actFrame = -1;
        for (int f : p.frames)
            if (m.Frame[f].Ani.ActP_f) {
                actFrame = f;
                break;
            }
        if (u.act && actFrame < 0)
            errors.push_back(who + ": frames from " + S(start) + " have no active frame");
        // A level shot leaves from where the ball was held in the step before
        // its release frame; there it must pass over a ducking player and
        // still meet a standing one.
        if (u.levelShot && actFrame >= 0) {
            const int held = actFrame > start ? actFrame - 1 : actFrame;
            const AnimeData& a = m.Frame[held].Ani;
            if (a.BmpNo < DBBMP_COUNT) {
                int h = HeldBallHeight(a, t.frames[a.BmpNo]);
                if (h < kLevelShotLowest || h > kLevelShotHighest)
                    errors.push_back(who + ", frame " + S(held) + ": the ball leaves " + S(h) +
                                     " px above the feet; level shots need " + S(kLevelShotLowest) +
                                     ".." + S(kLevelShotHighest));
            }
        }
        if ((u.mno == 20 || u.mno == 21) && actFrame >= 0) {
            const AnimeData& a = m.Frame[actFrame].Ani;
            if (a.LoopP == 3)
                errors.push_back(who + ", frame " + S(actFrame) +
                                 ": the catching frame must not hold (the catch check cannot end it)");
        }
    }
}

// Motions a ball holder is drawn in. Throws, passes and the drop over the line
// let the ball go on the first step of their active frame, so only the frames
// before it show the ball in the hands; the others keep it to their end.
struct HeldMotion {
    int mno;
    bool letsGo;
};
constexpr HeldMotion kHeld[] = {{0, false},  {1, false},  {2, false},  {3, false},  {4, false},
                                {9, false},  {11, false}, {12, true},  {13, true},  {14, true},
                                {15, true},  {16, true},  {17, true},  {18, true},  {20, false},
                                {21, false}, {23, false}, {24, true},  {25, true},  {26, true},
                                {34, true}};

// A held ball must stay in sight: a holder whose body hides it looks as if
// nobody had the ball.
constexpr int kLeastBallShowing = 25;

// Every frame row a holder is drawn in, with the first motion that shows it.
std::map<int, int> HeldFrames(const GameTables& t) {
    std::map<int, int> held;
    for (const HeldMotion& h : kHeld) {
        const UsedMotion* u = std::find_if(std::begin(kUsed), std::end(kUsed),
                                           [&](const UsedMotion& m) { return m.mno == h.mno; });
        const std::vector<int> starts(u->starts);
        for (size_t i = 0; i < starts.size(); ++i) {
            Errors ignored;  // a broken path is reported by CheckMotion
            const int limit = i + 1 < starts.size() ? starts[i + 1] : DBMOTION_FRAMES;
            for (int f : Walk(t.motions[h.mno], starts[i], limit, "", ignored).frames) {
                const AnimeData& a = t.motions[h.mno].Frame[f].Ani;
                if (h.letsGo && a.ActP_f) break;
                if (a.BmpNo < DBBMP_COUNT) held.emplace(a.BmpNo, h.mno);
            }
        }
    }
    return held;
}

void CheckHeldBallsShow(const GameTables& t, Errors& errors) {
    for (const auto& held : HeldFrames(t)) {
        const int bmp = held.first, mno = held.second;
        const auto pose = std::find_if(t.poses.begin(), t.poses.end(),
                                       [&](const art::Pose& p) { return p.cell == bmp; });
        if (pose == t.poses.end()) {
            errors.push_back("frame " + S(bmp) + " (held in " + MotionName(t, mno) +
                             "): no body picture in art/poses.txt draws it");
            continue;
        }
        const BitMapData& f = t.frames[bmp];
        const int shows = HeldBallShowing(f, *pose);
        if (shows < kLeastBallShowing)
            errors.push_back("frame " + S(bmp) + " (" + pose->name + ", held in " +
                             MotionName(t, mno) + "): only " + S(shows) +
                             "% of the held ball shows past the body and face (IX " + S(f.IX) +
                             ", IY " + S(f.IY) + ", drawn behind); at least " +
                             S(kLeastBallShowing) + "% must, over the head or beside the body");
    }
}

bool SameShape(const DBBaseMotionData& a, const DBBaseMotionData& b) {
    for (int f = 0; f < DBMOTION_FRAMES; ++f) {
        const AnimeData &x = a.Frame[f].Ani, &y = b.Frame[f].Ani;
        if (x.Time != y.Time || x.LoopP != y.LoopP || x.LoopC != y.LoopC || x.Last_f != y.Last_f ||
            x.ActP_f != y.ActP_f)
            return false;
    }
    return true;
}

}  // namespace

int HeldBallHeight(const AnimeData& a, const BitMapData& f) { return 24 - f.IY - f.BY - a.Y; }

int HeldBallShowing(const BitMapData& f, const art::Pose& body) {
    if (f.IZ == 0) return 100;
    // The ball's 16 x 16 cell is centred on the hand point; the face cell sits
    // at (FX, FY) of the body cell. Mirrored frames mirror all three alike.
    art::Canvas ball(16, 16, 0);
    art::DrawBall(ball, 8, 8, 6, 0, false);
    const art::Canvas bodyCell = art::DrawBody(body);
    const bool hasFace = f.FaceNo >= 1 && f.FaceNo <= art::kExpressions;
    int least = 100;
    for (int faceNo = 0; faceNo < (hasFace ? art::kFaceCount : 1); ++faceNo) {
        const art::Canvas face = hasFace ? art::DrawExpression(faceNo, f.FaceNo) : art::Canvas();
        int all = 0, shows = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                if (ball.At(x, y) == 0) continue;
                const int bx = f.IX - 8 + x, by = f.IY - 8 + y;
                ++all;
                if (bodyCell.At(bx, by) == 0 && face.At(bx - f.FX, by - f.FY) == 0) ++shows;
            }
        least = std::min(least, shows * 100 / std::max(all, 1));
    }
    return least;
}

void ValidateMotions(const GameTables& t, Errors& errors) {
    // Every frame of every motion names a row of the frame table.
    for (int m = 0; m < DBMOTION_COUNT; ++m)
        for (int f = 0; f < DBMOTION_FRAMES; ++f) {
            int bmp = t.motions[m].Frame[f].Ani.BmpNo;
            if (bmp >= DBBMP_COUNT)
                errors.push_back(MotionName(t, m) + ", frame " + S(f) + ": BmpNo " + S(bmp) +
                                 " is outside the frame table (0..511)");
        }
    for (const UsedMotion& u : kUsed) CheckMotion(t, u, errors);
    // The pass-wait walk and dash keep the walk's and dash's frame counters.
    if (!SameShape(t.motions[38], t.motions[1]))
        errors.push_back(MotionName(t, 38) + ": its frames must match motion 1 frame for frame");
    if (!SameShape(t.motions[39], t.motions[2]))
        errors.push_back(MotionName(t, 39) + ": its frames must match motion 2 frame for frame");
    // Frame rows the motions show.
    for (const UsedMotion& u : kUsed)
        for (int f = 0; f < DBMOTION_FRAMES; ++f) {
            int bmp = t.motions[u.mno].Frame[f].Ani.BmpNo;
            if (bmp >= DBBMP_COUNT) continue;
            const BitMapData& r = t.frames[bmp];
            if (r.FaceNo > 10 || r.FZ < 0 || r.FZ > 3 || r.SrcSize > 3)
                errors.push_back("frame " + S(bmp) + " (used by " + MotionName(t, u.mno) +
                                 "): FaceNo must be 0..10, FZ and SrcSize 0..3");
        }
    if (!t.poses.empty()) CheckHeldBallsShow(t, errors);
}

void ValidatePalettes(const PaletteSets& pal, Errors& errors) {
    // The colour key is palette entry 0 of set 0; the display may keep colours
    // at 5-6-5 bits, so the key must stay apart from every painted colour there.
    auto r565 = [](const Rgb& c) { return (c.r >> 3) << 11 | (c.g >> 2) << 5 | (c.b >> 3); };
    const Rgb key = pal.colour[0][0];
    const Rgb fixedBlack{49, 48, 66};
    if (r565(fixedBlack) == r565(key))
        errors.push_back("palette set 0: the colour key equals the fixed outline colour at 16 bits");
    for (int s = 0; s < kPalSets; ++s)
        for (int e = 2; e < kPalEntries; ++e)
            if (r565(pal.colour[s][e]) == r565(key))
                errors.push_back("palette set " + S(s) + ", entry " + S(e) +
                                 ": equals the colour key at 16 bits (it would be transparent)");
}

Errors Validate(const GameTables& t) {
    Errors errors;
    // A source whose reading found problems was named then; its own rules
    // wait until it reads cleanly.
    if (t.motionsRead) ValidateMotions(t, errors);
    if (t.palettesRead) ValidatePalettes(t.palettes, errors);
    return errors;
}

}  // namespace databuild
