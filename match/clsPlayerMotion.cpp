// A player's motions, the loading of animation frames, and the small state
// queries that the frame step, the control steps, the teams and the ball
// share.
#include <algorithm>
#include <cmath>

#include "match/MatchMath.h"
#include "match/clsObject.h"
#include "match/clsBall.h"
#include "shell/GlbRecord.h"
#include "sound/OggDataLib.h"

namespace {

// SetMtype reads this rule: a first-frame rule leaves FrameNo at the 0 the reset gave it, a span
// multiplies the depth index by the row's number, and a fixed rule writes the number itself.
enum FrameRule : uint8_t {
    frFirst,   // frame 0
    frSpan,    // 0 facing the front, span facing neither way, 2 * span facing the back
    frFixed,   // a fixed frame
};

// The frame a motion starts on: the rule and, for a span or a fixed frame,
// its number (a first-frame rule carries none).
struct StartFrame {
    FrameRule Rule;
    uint8_t Frame{};
};
// A first-frame start leaves Frame at its default, and SetMtype never reads it for that rule.
constexpr StartFrame First{frFirst};
constexpr StartFrame Span(uint8_t n) { return {frSpan, n}; }
constexpr StartFrame Fixed(uint8_t n) { return {frFixed, n}; }

// One row of the motion table.
struct MotionRow {
    DBMotionType Type;
    int8_t MNo;          // base motion; -1: chosen by depth facing (three in a row)
    // These bits replace the player's motion flags outright when the row is applied; only the dash
    // bit can be carried over, through KeepDs.
    uint16_t Flags;
    bool KeepDs;         // the old dash flag stays
    StartFrame Start;
    // What SetMtype writes into Motion.Mtype, which may differ from the row's type: the pass-wait
    // walk and dash are stored as plain walk and dash, and the air recovery as the jump, so
    // MCCount tells them apart by the pass-wait or recovery flag.
    DBMotionType StoreAs;
    uint8_t SE;          // sound effect played at once, 0 none
};

// MFBit turns one motion flag into its bit, so that table rows can join flags with |.
constexpr uint16_t F(DBMotionFlag f) { return MFBit(f); }

// These masks are used both in the table and in SetMtype's tests against MF.
constexpr uint16_t Ar = F(dbmfAr), Ds = F(dbmfDs), Act = F(dbmfAct), Dam = F(dbmfDam),
                   MTK = F(dbmfMTK), JpOK = F(dbmfJpOK), Muki = F(dbmfMuki), ENG = F(dbmfENG),
                   FIX = F(dbmfFIX), ARv = F(dbmfARv), PHit = F(dbmfPHit), PW = F(dbmfPW);

// Indexed by DBMotionType. Rows whose base motion depends on more than the
// type (the crouch by hit points, throws by depth facing) are fixed up in
// SetMtype.
constexpr MotionRow kMotions[DBMOTIONTYPE_COUNT] = {
    {dbmtSt, 0, JpOK | Muki, false, Span(1), dbmtSt, 0},
    {dbmtWk, 1, JpOK | Muki, false, First, dbmtWk, 0},
    {dbmtDs, 2, Ds | JpOK, false, First, dbmtDs, 0},
    {dbmtJCr, 3, Ar | Act, true, Span(2), dbmtJCr, 0},
    {dbmtJ2, 23, Ar | Muki, true, Span(1), dbmtJ2, 0},
    {dbmtARv, 23, Ar | Muki | ARv, false, Span(1), dbmtJ2, 0},
    {dbmtCr, 4, Act, false, Span(1), dbmtCr, 0},
    {dbmtFlF, 5, Ar | Dam | MTK, false, Fixed(0), dbmtFlF, 0},
    {dbmtFlB, 5, Ar | Dam | MTK, false, Fixed(1), dbmtFlB, 0},
    {dbmtPHF, 28, PHit, false, Fixed(0), dbmtPHF, 0},
    {dbmtPHB, 28, PHit, false, Fixed(3), dbmtPHB, 0},
    {dbmtKG, 6, Dam, false, First, dbmtKG, 0},
    {dbmtDn, 8, Dam, false, First, dbmtDn, 8},
    {dbmtDRv, 37, Dam, false, Span(1), dbmtDRv, 0},
    {dbmtCM, 9, Act, false, Span(2), dbmtCM, 0},
    {dbmtPW, 10, JpOK | Muki | PW, false, Span(2), dbmtPW, 0},
    {dbmtPWWk, 38, JpOK | Muki | PW, false, First, dbmtWk, 0},
    {dbmtPWDs, 39, Ds | JpOK | PW, false, First, dbmtDs, 0},
    {dbmtSl, 11, Act | JpOK, false, First, dbmtSl, 0},
    {dbmtSh, 12, Act, true, First, dbmtSh, 0},
    {dbmtPa, 15, Act, true, Span(2), dbmtPa, 0},
    {dbmtJSh, 16, Ar | Act, true, First, dbmtJSh, 0},
    {dbmtJPa, 24, Ar | Act, true, First, dbmtJPa, 0},
    {dbmtCa, 20, Act, true, Span(2), dbmtCa, 0},
    {dbmtJCa, 21, Ar | Act, true, Span(2), dbmtJCa, 0},
    {dbmtDg, 22, Act, true, Span(1), dbmtDg, 0},
    {dbmtJDg, 35, Ar | Act, true, Span(1), dbmtJDg, 0},
    {dbmtRoF, 29, Dam, false, First, dbmtRoF, 9},
    {dbmtRoB, 30, Dam, false, First, dbmtRoB, 9},
    {dbmtENG, 31, Ar | Dam | MTK | ENG | FIX, false, First, dbmtENG, 11},
    {dbmtWIN, 32, FIX, false, First, dbmtWIN, 0},
    {dbmtLOSE, 33, FIX, false, First, dbmtLOSE, 0},
    {dbmtOvL, 34, Act, true, Span(2), dbmtOvL, 0},
};

// kMotions is indexed directly by motion type, so each row's Type must equal its index; the
// static_assert below stops the build if a row is added or moved out of order.
constexpr bool TableInOrder() {
    for (int i = 0; i < DBMOTIONTYPE_COUNT; ++i)
        if (kMotions[i].Type != i) return false;
    return true;
}
static_assert(TableInOrder());

// The air and ground forms of the motions that have both.
DBMotionType AirGroundVariant(DBMotionType t, bool air) {
    // Example: SetMtype(dbmtSh) while the current motion carries dbmfAr becomes dbmtJSh;
    // SetMtype(dbmtJ2) on the ground becomes dbmtSt. Any type without a pair passes through
    // unchanged.
    if (air) {
        switch (t) {
            case dbmtSt: return dbmtJ2;
            case dbmtSh: return dbmtJSh;
            case dbmtPa: return dbmtJPa;
            case dbmtCa: return dbmtJCa;
            default: return t;
        }
    }
    switch (t) {
        case dbmtJ2: return dbmtSt;
        case dbmtJSh: return dbmtSh;
        case dbmtJPa: return dbmtPa;
        case dbmtJCa: return dbmtCa;
        default: return t;
    }
}

// 0 facing the front, 1 neither way, 2 the back.
int DepthIndex(MukiZType m) { return m == mzF ? 0 : m == mzB ? 2 : 1; }

// Returned when no graphics data is loaded; a function-local static gives callers a reference that
// stays valid.
const AnimeData& EmptyAni() {
    static const AnimeData empty{};
    return empty;
}

}  // namespace

// ---------------------------------------------------------------- motions

void TDBPlayer::SetMtype(DBMotionType t, bool Reset_f) {
    DBPlayerState& st = *MySt;
    // A fixed motion (the elimination, win and lose rows) blocks every later change, even a forced
    // reset.
    if (st.Motion.MF.Has(dbmfFIX)) return;
    // Reset_f restarts the motion already playing, as the repeated mirror motion and the return to
    // a plain walk or dash in MCCount need.
    if (!Reset_f && t == st.Motion.Mtype) return;

    // Switching into the pass-wait walk or dash skips these resets, and their first-frame rule
    // leaves FrameNo alone, so the stride continues from the frame it had reached.
    if (t != dbmtPWWk && t != dbmtPWDs) {
        st.Motion.M_c = 0;
        st.Anime.FrameNo = 0;
        st.Anime.LoopStNo = 0;
        st.Catch_c = -1;
        st.ECDdg_c = 0;
        st.DsAcc_c = 0;
        MyZahyou->Fric_c = 0;
        st.CatchW_c = 0;
        if (t != dbmtFlF && t != dbmtFlB) st.Down_c = 0;
        st.LandSet_f = 0;
    }
    // The air test reads the flags of the outgoing motion, before MF is overwritten below.
    t = AirGroundVariant(t, st.Motion.MF.Has(dbmfAr));
    // Guards the table lookup against a type outside the table.
    if (t >= DBMOTIONTYPE_COUNT) {
        // "Unexpected tMtype (SetMType)"
        if (Glb)
            Glb->AlertMsg = "\x97" "\\" "\x8A\xFA\x82\xB9\x82\xCA" "tMtype(SetMType)";
        return;
    }

    const MotionRow& row = kMotions[t];
    uint16_t flags = row.Flags;
    // Only the dash bit of the old flags is kept. Example: a dash (Ds|JpOK) into the jump crouch
    // gives Ar|Act|Ds, and JumpTakeOff later sees dbmfDs and makes a dash jump.
    if (row.KeepDs) flags |= uint16_t(st.Motion.MF & Ds);
    int32_t mno = row.MNo;
    int depth = DepthIndex(MyZahyou->MukiZ());
    switch (t) {
        // Example: 9 hit points picks motion 6, and 8 or fewer picks 7.
        case dbmtKG: mno = st.HP > 8 ? 6 : 7; break;
        case dbmtSh:
        case dbmtJSh:
        // Throws take three motions in a row from the base by depth index: a jump shot (base 16)
        // facing the back uses 18.
        case dbmtJPa: mno = row.MNo + depth; break;
        default: break;
    }
    st.Motion.MF = flags;
    st.Motion.MNo = mno;
    // Example: a pass (Span(2)) facing the back starts on frame 4, facing neither way on 2, and
    // facing the front on 0.
    if (row.Start.Rule == frSpan) st.Anime.FrameNo = depth * row.Start.Frame;
    if (row.Start.Rule == frFixed) st.Anime.FrameNo = row.Start.Frame;

    switch (t) {
        case dbmtJSh:
        case dbmtJPa: st.AirAct_f = 1; break;
        case dbmtJCa:
        case dbmtJDg:
            st.AirAct_f = 1;
            st.AirCatch_f = 1;
            break;
        case dbmtENG: st.Dead_f = 1; break;
        default: break;
    }
    if (row.SE) PlaySE(row.SE);

    // Any motion without the air flag ends the airtime, so the air counter and the air-action
    // flags are cleared here.
    if (!(flags & Ar)) {
        st.Air_c = 0;
        st.AirCatch_f = 0;
        st.AirAct_f = 0;
    }
    st.Motion.Mtype = row.StoreAs;
    // This call comes last because FrameAction, reached through it, switches on the stored Mtype
    // and the new MNo and FrameNo.
    SetFrameData(false);
}

// InLoop_f is true when IncMotion jumps back to the loop start; then the loop counters are not
// reloaded, and the sound plays only if the frame marks LoopSE_f.
void TDBPlayer::SetFrameData(bool InLoop_f) {
    DBPlayerState& st = *MySt;
    const AnimeData& a = NowFrameAni();
    if (!InLoop_f) {
        // A loop-start frame (LoopP 1) records its frame as the place IncMotion returns to; LoopP
        // 3 only loads the count and holds the frame until the count runs out.
        if (a.LoopP == 1) {
            st.Anime.Loop_c = a.LoopC;
            st.Anime.LoopStNo = st.Anime.FrameNo;
        } else if (a.LoopP == 3) {
            st.Anime.Loop_c = a.LoopC;
        }
        SettingSE();
    } else if (a.LoopSE_f) {
        SettingSE();
    }
    st.Anime.Tame_f = a.TameLoop_f ? 1 : 0;
    st.Anime.Ani_c = 0;
    st.Anime.Tame_c = 0;
    st.Anime.ActP_f = a.ActP_f ? 1 : 0;

    // Ani_c was just set to 0, so FrameAction runs exactly when the new frame carries the action
    // flag.
    if (NowActP_f()) FrameAction();
}

// What the frame that carries an action does, by motion: a dash counts its
// steps, throws are released, catches open their window, and an outfielder
// who stepped over his line drops the ball. Only the ball's holder releases
// or drops it: a throwing motion whose player no longer holds the ball (it
// was knocked from him on the way) lets nothing go.
void TDBPlayer::FrameAction() {
    const DBMotionType m = MySt->Motion.Mtype;
    switch (m) {
        case dbmtDs:
            if (Infield_f) ++MySt->Step_c;
            break;
        case dbmtSh:
        case dbmtJSh:
            if (Ball_f()) SetShoot(m == dbmtJSh);
            break;
        case dbmtPa:
        case dbmtJPa:
            if (Ball_f()) SetPass(m == dbmtJPa);
            break;
        case dbmtCa:
        // Catch_c goes from -1 to 0 and opens the window; MCCount then counts it up until
        // CheckCatchFrm sets it back to -1.
        case dbmtJCa: MySt->Catch_c = 0; break;
        case dbmtOvL:
            if (Ball_f()) DropBall();
            break;
        default: break;
    }
}

// The held ball drops where it is as a bouncing ball.
void TDBPlayer::DropBall() {
    if (!DBall) return;
    // The ball's motion becomes a bounce and its velocity is zeroed, so it falls from the spot
    // where it was held.
    DBall->SetMType(dbbBound);
    DBall->ZeroXYZ();
}

const AnimeData& TDBPlayer::NowFrameAni() const {
    // The frame is found by the current base motion and frame number, both written by SetMtype or
    // the frame step.
    if (!AOT->GDt) return EmptyAni();
    return AOT->GDt->MotionFrame(MySt->Motion.MNo, MySt->Anime.FrameNo).Ani;
}

void TDBPlayer::PlaySE(int no) const {
    if (Glb && Glb->OC) Glb->OC->SEPlay(no);
}

// ---------------------------------------------------------------- queries

DBTeamState& TDBPlayer::MyTSt() const { return MyDBT->TSt; }
DBBallState& TDBPlayer::BallSt() const { return AOT->DBBallSt; }

// Without scene data every query reads a default-constructed game record.
const DBGameData& TDBPlayer::GameData() const {
    static const DBGameData none{};
    return AOT->SDt ? AOT->SDt->DBGDt : none;
}

bool TDBPlayer::Ctrl_f() const { return MyDBT && MyDBT->TSt.CtrlNo == PosNo; }

// Only the holder's team and position are compared; the ball's motion is not checked.
bool TDBPlayer::Ball_f() const {
    const DBBallState& b = BallSt();
    return b.HoldTNo == SideNo && b.HoldPNo == PosNo;
}

bool TDBPlayer::PaTag_f() const {
    const DBBallState& b = BallSt();
    return b.Motion == dbbHold && b.PaTgTNo == SideNo && b.PaTgPNo == PosNo;
}

// Unlike the pass target, the shot target also counts while the shot is in flight.
bool TDBPlayer::ShTag_f() const {
    const DBBallState& b = BallSt();
    return (b.Motion == dbbHold || b.Motion == dbbShoot) && b.ShTgTNo == SideNo &&
           b.ShTgPNo == PosNo;
}

bool TDBPlayer::NowActP_f() const { return MySt->Anime.Ani_c == 0 && MySt->Anime.ActP_f; }

bool TDBPlayer::Kagami_f() const { return MySt->Kagami_c > 0; }

bool TDBPlayer::CheckCtrlalbe() const { return !MySt->Dead_f && !HasMF(dbmfDam); }

// True for the team's cover player while a pass flies to a teammate at position 0 to 3 other than
// himself.
bool TDBPlayer::CheckPaCoverMan() const {
    const DBBallState& b = BallSt();
    return MyDBT && MyDBT->TSt.CvrNo == PosNo && b.Motion == dbbPass && b.PaTgTNo == SideNo &&
           b.PaTgPNo >= 0 && b.PaTgPNo <= 3 && b.PaTgPNo != PosNo;
}

bool TDBPlayer::CheckFreeMotion(bool CheckAutoType_f) const {
    // Without the auto check, only liveness, mirror and damage matter.
    if (!Live_f || MySt->Dead_f || Kagami_f() || HasMF(dbmfDam) || HasMF(dbmfENG)) return false;
    if (!CheckAutoType_f) return true;
    DBAutoType a = MySt->Auto.AutoType;
    return a == dbaFree || a == dbaPos || a == dbaPos2 || a == dbaShCv;
}

bool TDBPlayer::CheckLandEnPos() const { return Infield_f && GetLCrtLandX() > DBCRT_INFMAX; }

// Example: DBCPUNum 1 makes only side 1 computer-driven, 2 makes both sides, and any other value
// makes neither.
bool TDBPlayer::CPU_f() const {
    const DBGameData& g = GameData();
    return g.DBCPUNum == 2 || (g.DBCPUNum == 1 && SideNo == 1);
}

// Infielders of side 1 and outfielders of side 0 are mirrored: X 100 becomes DBCOURT_W - 100. The
// mapping is its own inverse, so SetLCrtX uses it too.
int32_t TDBPlayer::LCrtOf(int32_t x) const {
    bool mirrored = Infield_f ? SideNo == 1 : SideNo == 0;
    return mirrored ? DBCOURT_W - x : x;
}

int32_t TDBPlayer::GetLCrtX() const { return LCrtOf(MyZahyou->X); }
void TDBPlayer::SetLCrtX(int32_t x) { MyZahyou->X = LCrtOf(x); }
int32_t TDBPlayer::GetLCrtLandX() const { return LCrtOf(MySt->LandX); }

void TDBPlayer::ZeroXYZ() {
    MyZahyou->dX = 0;
    MyZahyou->dY = 0;
    MyZahyou->dZ = 0;
    MyZahyou->Fric_c = 0;
    MySt->AirFric_c = 0;
}

using matchmath::Dist;

// Differences are taken in 64 bits before Dist. A player who cannot be controlled gets -1 for each
// distance when the ball has a landing line, or for the first two when it has none.
void TDBPlayer::GetBallDist() {
    DBPlayerState& st = *MySt;
    const DBBallState& b = BallSt();
    const TZahyou* bz = AOT->BallZahyou();
    const bool ctrl = CheckCtrlalbe();
    const bool landing = b.Motion == dbbPass || b.Motion == dbbBound;
    if (ctrl) {
        st.BallDist = Dist(int64_t(MyZahyou->Z) - bz->Z, int64_t(MyZahyou->X) - bz->X);
        st.BallLandDist = landing ? Dist(int64_t(MyZahyou->Z) - b.LandZ,
                                         int64_t(MyZahyou->X) - b.LandX)
                                  : st.BallDist;
    } else {
        st.BallDist = -1;
        st.BallLandDist = -1;
    }
    if (!b.LandLine_f) {
        st.BallLandLineDist = st.BallLandDist;
    } else if (!ctrl) {
        st.BallLandLineDist = -1;
    } else if (landing) {
        st.BallLandLineDist =
            Dist(int64_t(MyZahyou->Z) - b.LandZLine, int64_t(MyZahyou->X) - b.LandXLine);
    } else {
        st.BallLandLineDist = st.BallDist;
    }
}

// LandSet_f keeps the first result until SetMtype clears it. Example: dY 10, g 2, Y 0 gives a peak
// h of 25, a fall of sqrt(2 * 25 / 2) = 5 frames and t = 5 + 10 / 2 = 10.
void TDBPlayer::GetLandPos(int32_t g) {
    DBPlayerState& st = *MySt;
    if (st.LandSet_f) return;
    const TZahyou& z = *MyZahyou;
    int64_t t = 0;
    // With no positive gravity t stays 0, so the landing point is the current position.
    if (g > 0) {
        int64_t h;
        if (z.dY >= 1) {
            h = int64_t(z.dY) * z.dY / (2 * int64_t(g)) + z.Y;
        } else {
            int64_t q = z.dY / g;
            h = int64_t(g) * q * q / 2 + z.Y;
        }
        double fall = h > 0 ? std::sqrt(2.0 * double(h) / double(g)) : 0.0;
        t = int64_t(matchmath::Trunc(fall)) + z.dY / g;
    }
    int64_t lx = z.X + int64_t(z.dX) * t;
    int64_t lz = z.Z + int64_t(z.dZ) * t;
    // The landing point is clamped to the court: X to 0..DBCOURT_W, Z to 0..DBCRT_BACKWALL.
    st.LandX = int32_t(std::clamp<int64_t>(lx, 0, DBCOURT_W));
    st.LandZ = int32_t(std::clamp<int64_t>(lz, 0, DBCRT_BACKWALL));
    st.LandSet_f = 1;
}
