/*
 * Runs matches through the game's own scene controller without a window. The constructor points
 * the global tuning table GC at this object's table, and the destructor restores the previous one.
 * Load must come before SetUpMatch and Play, since both use the controller that Load creates.
 */
#include "match/HeadlessMatch.h"

#include "match/clsObject.h"
#include "platform/Files.h"

HeadlessGame::HeadlessGame(bool devices) : savedGC_(GC) {
    Table.DB = CstDefaults();
    GC = &Table;
    Glb.OC = &OC;
    Glb.FD = &FD;
    if (devices) {
        ADI = std::make_unique<TADISAI>(nullptr, &Glb, false);
        Glb.ADI = ADI.get();
    }
}

HeadlessGame::~HeadlessGame() {
    // The controller is destroyed while GC still points at this object's table; only then is the
    // saved table put back.
    SC.reset();
    GC = savedGC_;
}

bool HeadlessGame::Load(const std::string& folder, std::string& why, bool authoring, bool slow) {
    plat::SetProgramFolder(folder);
    Glb.Flags.Debug_f = authoring;
    SC = std::make_unique<TSceneCtrl>(nullptr, nullptr, nullptr, ADI.get(), &OC, &Glb);
    if (slow) {
        // As leaving the title with the slow rule chosen does.
        SC->SDt->DBGDt.DBSlow_f = 1;
        SC->DataLoad_Slow();
    }
    // The creation read the tables the build's way; a shipped load takes the
    // archives, also in an authoring build.
    if (!authoring) {
        SC->DBCharDataLoad();
        SC->DBRankDataLoad();
        SC->DBShootDataLoad();
    }
    const TableLoad tables = SC->GDt->LoadDtShipped();
    // When the halt flag is set, its message is the reason. A bad result from LoadDtShipped, or a
    // table whose own last load failed, gives the folder message instead.
    if (Glb.Halt_f || tables != TableLoad::Ok || Table.LastLoad != TGlbConst::Load::Ok) {
        why = Glb.Halt_f ? Glb.ErrMsg : "no game data tables in " + folder + "data";
        return false;
    }
    return true;
}

TDBScene& HeadlessGame::SetUpMatch(int cpuNum, DBDifficulty dif, int team0, int team1) {
    DBGameData& g = SC->SDt->DBGDt;
    g.DBGM = cpuNum == 2 ? dbgmKansen : dbgmTaisen;
    g.DBCPUNum = uint8_t(cpuNum);
    g.DBDif = dif;
    g.DBTeamNo[0] = uint8_t(team0);
    g.DBTeamNo[1] = uint8_t(team1);
    for (int s = 0; s < DBSIDES; ++s)
        for (int p = 0; p < DBPOSITIONS; ++p) {
            g.DBCharofP[s][p] = p;
            g.DBPosofC[s][p] = p;
        }
    return *dynamic_cast<TDBScene*>(SC->SceneAt(stDB));
}

MatchOutcome HeadlessGame::Play(int64_t cap) {
    TDBScene& scene = *dynamic_cast<TDBScene*>(SC->SceneAt(stDB));
    scene.OnInit();
    MatchOutcome out;
    // Winner stays -1 while the match is undecided, so a match stopped by the cap reports -1 with
    // Steps equal to cap.
    while (scene.Winner == -1 && out.Steps < cap) {
        scene.OnMove();
        ++out.Steps;
    }
    out.Winner = scene.Winner;
    return out;
}
