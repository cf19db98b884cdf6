/*
 * Converts tuning-table units to 1/100 pixel, wires the hub's coordinate slots, and sets up, saves
 * and loads the players. It also builds and tears down the match object set and steps the camera.
 * Every player, item and ball slot in the hub points into the hub's own Zahyous array, so players
 * reach their coordinates through those slots. TDBPlayer::OnInit reads the scene's game data and
 * the hub's tables, and links the teams and ball only once the hub's AO is set.
 */
#include "match/clsObject.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "match/MatchMath.h"
#include "input/DILib.h"
#include "shell/GlbRecord.h"

// ---------------------------------------------------------- unit conversions

namespace {

// Keeps the low 32 bits of v.
int32_t Narrow(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v)); }

// dt * 100 / factor in floating point, truncated toward zero and held inside
// int32; 0 when the factor is 0.
int32_t DivBy(int32_t dt, int32_t factor) {
    if (factor == 0) return 0;
    // Example: dt 50 with factor 200 gives 50 * 100 / 200 = 25.
    return matchmath::Trunc(double(dt) * 100.0 / double(factor));
}


// With no game object, a value-initialized table is used, so the wrappers below never dereference
// a null GC.
const CstDB& GameTable() {
    static const CstDB empty{};
    return GC ? GC->DB : empty;
}

}  // namespace

// Example: v 30000, p 150 gives 45000; -7 at 50 percent gives -3 because integer division
// truncates.
int32_t PercentageW(int64_t v, int64_t p) { return Narrow(v * p / 100); }

int32_t FCMAG(const CstDB& db, int32_t dt) { return PercentageW(dt, db.DBETC.FCTOSAIMAG); }
int32_t SPMAG(const CstDB& db, int32_t dt) {
    // The shot factor is FCTOSAIMAG scaled by SHOOTMAG percent. FCTOSAIMAG 200 and SHOOTMAG 150
    // give 300, so dt 10 becomes 30.
    int64_t factor = Narrow(int64_t(db.DBETC.FCTOSAIMAG) * db.DBSHOOT.SHOOTMAG / 100);
    return PercentageW(dt, factor);
}
int32_t PASPMAG(const CstDB& db, int32_t dt) { return FCMAG(db, dt); }
int32_t FCDIV(const CstDB& db, int32_t dt) { return DivBy(dt, db.DBETC.FCTOSAIMAG); }
int32_t PASPDIV(const CstDB& db, int32_t dt) { return DivBy(dt, db.DBETC.FCTOSAIMAG); }

int32_t FCMAG(int32_t dt) { return FCMAG(GameTable(), dt); }
int32_t SPMAG(int32_t dt) { return SPMAG(GameTable(), dt); }
int32_t PASPMAG(int32_t dt) { return PASPMAG(GameTable(), dt); }
int32_t FCDIV(int32_t dt) { return FCDIV(GameTable(), dt); }
int32_t PASPDIV(int32_t dt) { return PASPDIV(GameTable(), dt); }

// ---------------------------------------------------------------- the hub

TAllObTx::TAllObTx() {
    // Slots take consecutive elements in this order: 4 players, 4 items, 14 match players
    // side-major, then the ball. The total must equal kZahyouCount.
    int n = 0;
    for (auto& z : AZahyou.APlayerZahyou) z = &Zahyous[n++];
    for (auto& z : AZahyou.AItemZahyou) z = &Zahyous[n++];
    for (auto& side : AZahyou.ADBPlayerZahyou)
        for (auto& z : side) z = &Zahyous[n++];
    AZahyou.DBBallZahyou = &Zahyous[n++];
}

void TAllObTx::ResetZahyou() {
    for (auto& side : ADBPSt)
        for (auto& st : side) st.Zahyou = 0;
    DBBallSt.Zahyou = 0;
}

TZahyou* TAllObTx::PlayerZahyou(int side, int pos) const {
    // Rejects any side or position outside the court, so out-of-range calls get null instead of
    // reading past the arrays.
    if (side < 0 || side >= DBSIDES || pos < 0 || pos >= DBPOSITIONS) return nullptr;
    return AZahyou.ADBPlayerZahyou[side][pos];
}

// ------------------------------------------------------- moving objects

void TGenSAIObj::OnInit() {
    Lift = StLift{};
    MCMapSt = MCMapState{};
    Live_f = true;
}

void TGenSAIObj::OnLastZahyou() {
    if (MyZahyou) MyZahyou->OnLastZahyou();
}

TDBPlayer::TDBPlayer(TAllObTx* aot, TGlobalSAI* glb, uint8_t posNo, uint8_t sideNo)
    : TGenSAIObj(aot, glb), EnSideNo(uint8_t(1 - sideNo)), PosNo(posNo), SideNo(sideNo) {
    MyZahyou = aot ? aot->PlayerZahyou(sideNo, posNo) : nullptr;
    // DI can stay null here; OnInit tries again.
    if (glb && glb->ADI) DI = glb->ADI->DI[sideNo].get();
}

int TDBPlayer::GetStLv(int tst) {
    // Example: 8 gives 3. Anything below -1 or above 14 falls through to level 6.
    if (tst >= -1 && tst <= 2) return 0;
    if (tst >= 3 && tst <= 4) return 1;
    if (tst >= 5 && tst <= 6) return 2;
    if (tst >= 7 && tst <= 9) return 3;
    if (tst >= 10 && tst <= 11) return 4;
    if (tst >= 12 && tst <= 14) return 5;
    return 6;
}

// Values outside 0..6 map to row 0.
int TDBPlayer::GetStLv7(int tst) { return (tst >= 0 && tst < 7) ? tst : 0; }

void TDBPlayer::OnInit() {
    TGenSAIObj::OnInit();
    static const DBGameData noSettings{};
    const DBGameData& g = AOT->SDt ? AOT->SDt->DBGDt : noSettings;
    // Outside a match (the title clears the position map to -1) a member or
    // team number may be out of range; member 0 of team 0 stands in.
    int32_t charNo = g.DBCharofP[SideNo][PosNo];
    if (charNo < 0 || charNo >= DBMEMBERS) charNo = 0;
    int team = g.DBTeamNo[SideNo];
    if (team >= DBTEAMS) team = 0;
    CharNo = uint8_t(charNo);

    MyDt = &AOT->ADBPDt[team][CharNo];
    MySt = &AOT->ADBPSt[SideNo][PosNo];
    FNo = AOT->ADTCDt[team][CharNo].Looks.DBFaceNo;

    const DBRankData* rank = AOT->ADBRankDt;
    // Each ability picks its own rank row. Pos and Mnr use the value itself as the row.
    MyLv.Crv = &rank[GetStLv(MyDt->dCrv)].Crv;
    MyLv.Spd = &rank[GetStLv(MyDt->dSpd)].Spd;
    MyLv.CaT = &rank[GetStLv(MyDt->dCaT)].CaT;
    MyLv.Taf = &rank[GetStLv(MyDt->dTaf)].Taf;
    MyLv.Gut = &rank[GetStLv(MyDt->dGut)].Gut;
    MyLv.Pos = &rank[GetStLv7(MyDt->dPos)].Pos;
    MyLv.Mnr = &rank[GetStLv7(MyDt->dMnr)].Mnr;
    DashStop = DashStopDistance();

    MyZahyou = AOT->PlayerZahyou(SideNo, PosNo);
    MyZahyou->Init();
    *MySt = DBPlayerState{};
    MySt->HP = MyDt->dHP;
    MySt->MHP_f = 1;

    // Start positions are in pixels and scaled to 1/100 pixel: {120, 70} gives X 12000, Z 7000.
    MyZahyou->X = DEFPOS[PosNo].X * 100;
    MyZahyou->Z = DEFPOS[PosNo].Z * 100;
    MyZahyou->Y = 0;
    MyZahyou->Pri = PosNo * 10;

    // Positions 0–3 are infield and face right. Outfield 4 faces the front, 5 the back.
    Infield_f = PosNo <= 3;
    MyZahyou->SetMuki(Infield_f ? mR : mL);
    MyZahyou->SetMukiZ(PosNo == 4 ? mzF : PosNo == 5 ? mzB : mzN);
    if (SideNo == 1) {
        // Side 1 is mirrored across the court width and its facing reversed.
        MyZahyou->X = DBCOURT_W - MyZahyou->X;
        MyZahyou->SetMuki(MyZahyou->RevMuki());
    }

    // The object set builds its players before the hub can point at it, so the team and ball links
    // are made here.
    if (AOT->AO) {
        MyDBT = AOT->AO->DBT[SideNo].get();
        EnDBT = AOT->AO->DBT[EnSideNo].get();
        DBall = AOT->AO->DBall.get();
    }
    if (!DI && Glb && Glb->ADI) DI = Glb->ADI->DI[SideNo].get();
    // Starts the standing motion afresh.
    SetMtype(dbmtSt, true);
    MySt->Catch_c = -1;
    ShTg_c = -1;  // nobody is a shot's target before the first step
}

void TDBPlayer::OnSave() {
    if (MyZahyou) AOT->SvDt.ADBZahyou[SideNo][PosNo] = MyZahyou->ZRec();
}

void TDBPlayer::OnLoad() {
    if (MyZahyou) MyZahyou->ZRec() = AOT->SvDt.ADBZahyou[SideNo][PosNo];
    // OnInit put him back in the match; one who had swayed out of it, which
    // his state tells, stays out.
    if (MySt) Live_f = !(MySt->Motion.Mtype == dbmtENG && MySt->Holy_c == HOLYMAX);
}

// ------------------------------------------------------- match object set

TAllObj::TAllObj(TAlpha32SAI* al, TAllObTx* aot, TGlobalSAI* glb) : AL(al), AOT(aot), Glb(glb) {
    for (int s = 0; s < DBSIDES; ++s) {
        for (int p = 0; p < DBPOSITIONS; ++p) {
            // Each side's team is built after its players.
            DB6[s][p] = std::make_unique<TDBPlayer>(aot, glb, uint8_t(p), uint8_t(s));
            DBPCD4[s][p] = std::make_unique<TGenCharDraw>(al, aot, glb);
        }
        DBT[s] = std::make_unique<TDBTeam>(aot, glb, uint8_t(s));
    }
    DBall = std::make_unique<TDBBall>(aot, glb);
    // The ball must exist first, because the ball drawer takes its state.
    DBD = std::make_unique<TGenDBDraw>(al, aot, glb, DBall->MySt);
}

TAllObj::~TAllObj() {
    // Members would otherwise be destroyed in reverse declaration order, ball before DBD. This
    // resets DBD, which was given the ball's state, first.
    DBD.reset();
    DBall.reset();
    for (int s = 0; s < DBSIDES; ++s) {
        for (int p = 0; p < DBPOSITIONS; ++p) {
            DB6[s][p].reset();
            DBPCD4[s][p].reset();
        }
        DBT[s].reset();
    }
}

// ---------------------------------------------------------------- camera

void TCamera::OnInit(int32_t mapWidth, int32_t mapYPos, CMType cm, CPType cp, CPTypeY cpy,
                     int32_t cmSpeed) {
    MapWidth = mapWidth;
    MapYPos = mapYPos;
    CM = cm;
    CP = cp;
    CPY = cpy;
    CMSpeed = cmSpeed;
}

void TCamera::OnMoveDB(int32_t dbx) {
    // Example: dbx 30000 is 300 px. With MapWidth 1024 it lies inside 256..768, giving target 44.
    // From fCamX 0 with CMSpeed 2, fCamX becomes 2.
    int32_t target = Between(dbx / 100, 256, MapWidth - 256) - 256;
    fCamX = Between(target, fCamX - CMSpeed, fCamX + CMSpeed);
    // Vertical camera position is held at 0.
    fCamY = 0;
}
