// Coordinates and the save-state image.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>

#include "match/recordUnit.h"

namespace {

// Reads a little-endian host int32 at a byte offset, copying through memcpy so the offset need not
// be 4-aligned.
int32_t ReadI32(const std::vector<uint8_t>& b, size_t at) {
    int32_t v;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}

// Zpc is checked only at its sign: Z of -150 gives -1 and 150 gives 1. NowPri is compared as a
// draw key, so only its ordering across Z matters for the second check.
TEST(Zahyou, DepthAndDrawKey) {
    TZahyou z;
    z.Z = -150;
    EXPECT_EQ(z.Zpc(), -1);
    z.Z = 150;
    EXPECT_EQ(z.Zpc(), 1);
    z.Z = 5600;
    z.Pri = 30;
    EXPECT_EQ(z.NowPri(), 543774);
    z.Z = 5700;  // further back draws first
    EXPECT_LT(z.NowPri(), 543774);
}

// Out-of-range facing values are handled differently by each setter: SetMuki(2) is ignored, while
// SetMukiZ(7) is stored as mzN even though mzB was set before.
TEST(Zahyou, FacingSettersKeepValidValues) {
    TZahyou z;
    z.SetMuki(mR);
    z.SetMuki(2);
    EXPECT_EQ(z.Muki(), mR);
    EXPECT_EQ(z.MukiSign(), 1);
    EXPECT_EQ(z.RevMuki(), mL);
    z.SetMukiZ(mzB);
    EXPECT_EQ(z.MukiZ(), mzB);
    z.SetMukiZ(7);
    EXPECT_EQ(z.MukiZ(), mzN);
    z.SetMukiZ(mzF);
    // A valid dash direction also sets the plain facing and resets depth facing to mzN, as the
    // three checks below show.
    z.SetDashMuki(mR);
    EXPECT_EQ(z.DsMuki(), mR);
    EXPECT_EQ(z.Muki(), mR);
    EXPECT_EQ(z.MukiZ(), mzN);
    // An invalid dash direction changes neither direction but still clears depth.
    z.SetMukiZ(mzB);
    z.SetDashMuki(5);
    EXPECT_EQ(z.DsMuki(), mR);
    EXPECT_EQ(z.Muki(), mR);
    EXPECT_EQ(z.MukiZ(), mzN);
    // The dash sign reads the facing.
    z.FDsMuki = mL;
    EXPECT_EQ(z.DsMukiSign(), 1);
}

// Init must zero every stored field, padding included, and put the facings back to mL, mL and mzN.
TEST(Zahyou, InitClearsEverything) {
    TZahyou z;
    z.X = 5;
    z.dY = -3;
    z.Fric_c = 9;
    z.Pri = 60;
    z.SetDashMuki(mR);
    z.SetMukiZ(mzB);
    z.Init();
    const ZahyouRec& r = z.ZRec();
    EXPECT_EQ(r.X, 0);
    EXPECT_EQ(r.dY, 0);
    EXPECT_EQ(r.Fric_c, 0);
    EXPECT_EQ(r.Pri, 0);
    // The padding word is checked so that byte images built from an initialised record compare
    // equal.
    EXPECT_EQ(r._pad3, 0);
    EXPECT_EQ(z.Muki(), mL);
    EXPECT_EQ(z.DsMuki(), mL);
    EXPECT_EQ(z.MukiZ(), mzN);
}

// The 16-bit flag set sits at byte offset 1 of the motion record and is stored low byte first.
// dbmfAr lands in bit 0 (raw[1] is 0x01) and dbmfPW in bit 11 (raw[2] is 0x08), giving 0x0801.
TEST(MotionFlags, SixteenBitSetAtOddOffset) {
    DBStMotion m{};
    m.MF = uint16_t(MFBit(dbmfAr) | MFBit(dbmfPW));
    const auto* raw = reinterpret_cast<const uint8_t*>(&m);
    EXPECT_EQ(raw[1], 0x01);
    EXPECT_EQ(raw[2], 0x08);  // bit 11
    EXPECT_TRUE(m.MF.Has(dbmfPW));
    EXPECT_FALSE(m.MF.Has(dbmfDs));
    EXPECT_EQ(uint16_t(m.MF), 0x0801);
}

// A save image built from marker values puts every block where the file
// format says, with references written as 0.
TEST(QuickSave, MarkersLandAtTheirOffsets) {
    // The record is held on the heap and then reset to a value-initialised one, so every byte not
    // set below is zero.
    auto sv = std::make_unique<QuickSaveData>();
    *sv = QuickSaveData{};
    sv->RSeed = 0x11223344;
    sv->DBGDt.DBStage = 77;
    sv->ADTCDt[0][0].Name[0] = 0xA1;
    sv->ADTCDt[23][6].DBDt.dSHS2 = 0xA2;
    sv->ADBPDt[0][0].dHP = 0xA3;
    sv->ADBPSt[0][0].Motion.MNo = 12;
    sv->ADBPSt[1][6].LandZ = 4242;
    sv->ADBPSt[1][6].Zahyou = 0xDEADBEEF;
    sv->ADBPSt[0][3].Anime.pEfcDt = 0xCAFEBABE;
    sv->DBBallSt.HoldTNo = 1;
    sv->DBBallSt.Zahyou = 0x12345678;
    sv->DBBallSt.Anime.pEfcDt = 0x9;
    sv->ADBZahyou[1][6].X = 7200;
    sv->DBBallZahyou.Z = 3100;
    sv->DBTSt[1].CtrlNo = 3;

    auto b = QuickSaveToBytes(*sv);
    ASSERT_EQ(b.size(), 57732u);
    EXPECT_EQ(ReadI32(b, 0), 0x11223344);
    EXPECT_EQ(ReadI32(b, 4 + 4), 77);
    EXPECT_EQ(b[140], 0xA1);
    // ADTCDt rows hold 7 records of 256 bytes starting at offset 140, so [23][6] is record 23 * 7
    // + 6 = 167, and dSHS2 is 213 bytes into it.
    EXPECT_EQ(b[140 + (23 * 7 + 6) * 256 + 213], 0xA2);
    EXPECT_EQ(b[43148], 0xA3);
    EXPECT_EQ(ReadI32(b, 52556 + 8), 12);
    // Player states start at 52556 and are 268 bytes each. Entry [1][6] is state 1 * 7 + 6 = 13.
    size_t p16 = 52556 + 13 * 268;
    EXPECT_EQ(ReadI32(b, p16 + 260), 4242);
    EXPECT_EQ(ReadI32(b, p16 + 264), 0);               // player reference
    EXPECT_EQ(ReadI32(b, 52556 + 3 * 268 + 12 + 32), 0);  // effect reference
    // The ball state starts at 56308. Its HoldTNo is at +84 and its player reference is at +368.
    EXPECT_EQ(ReadI32(b, 56308 + 84), 1);
    EXPECT_EQ(ReadI32(b, 56308 + 368), 0);             // ball reference
    EXPECT_EQ(ReadI32(b, 56308 + 4 + 32), 0);
    // Player coordinate records start at 57460 and the ball's coordinates at 57520. X is +4 and Z
    // is +12 within a coordinate record.
    EXPECT_EQ(ReadI32(b, 57460 + 4), 7200);            // side 1, position 6
    EXPECT_EQ(ReadI32(b, 57520 + 12), 3100);
    EXPECT_EQ(ReadI32(b, 57656), 3);                   // second team state
    // The live record keeps its references; only the stored form drops them.
    EXPECT_EQ(sv->ADBPSt[1][6].Zahyou, 0xDEADBEEFu);
}

// The RSeed of -5 and the PaTgPNo of -1 check that negative values survive the trip.
TEST(QuickSave, RoundTripsAndRefusesBadFiles) {
    auto sv = std::make_unique<QuickSaveData>();
    *sv = QuickSaveData{};
    sv->RSeed = -5;
    sv->DBGDt.DBTeamNo[1] = 23;
    sv->DBGDt.DBCharofP[0][2] = 6;
    sv->ADBPSt[0][1].Motion.MNo = 127;
    sv->ADBPSt[0][1].Anime.FrameNo = 6;
    sv->DBBallSt.ShSt.HSNo = dbhNML;
    sv->DBBallSt.PaTgPNo = -1;
    auto bytes = QuickSaveToBytes(*sv);

    auto back = std::make_unique<QuickSaveData>();
    *back = QuickSaveData{};
    std::string why;
    ASSERT_TRUE(QuickSaveFromBytes(bytes, *back, &why)) << why;
    // The whole struct is compared with memcmp, padding included, so the load must write every
    // byte back exactly as it was saved.
    EXPECT_EQ(std::memcmp(back.get(), sv.get(), sizeof(QuickSaveData)), 0);

    back->RSeed = 99;
    auto shortFile = bytes;
    shortFile.pop_back();
    // A wrong length is refused, and the reason names the size received: one byte short gives
    // 57731.
    EXPECT_FALSE(QuickSaveFromBytes(shortFile, *back, &why));
    EXPECT_NE(why.find("57731"), std::string::npos);
    auto longFile = bytes;
    longFile.push_back(0);
    // The reason pointer is optional, so this call passes none.
    EXPECT_FALSE(QuickSaveFromBytes(longFile, *back));
    EXPECT_EQ(back->RSeed, 99);  // a refused file changes nothing

    struct Bad {
        size_t at;
        uint8_t value;
    };
    // Each entry puts one value just past its legal range at a known offset. Every entry is
    // applied alone to an otherwise valid image, and each must make the load fail.
    const Bad bads[] = {
        {4 + 8, 24},                       // team number
        {4 + 68, 7},                       // member at a position
        {52556 + 8, 128},                  // motion row
        {52556 + 0, DBMOTIONTYPE_COUNT},   // motion type
        {52556 + 12, 7},                   // frame number
        {56308 + 112 + 28, 21},            // special shot
        {56308 + 84, 2},                   // holder side
        {56680 + 0, 2},                    // facing
        {57580 + 28, 4},                   // formation line
    };
    for (const Bad& bad : bads) {
        auto broken = bytes;
        broken[bad.at] = bad.value;
        EXPECT_FALSE(QuickSaveFromBytes(broken, *back, &why)) << "offset " << bad.at;
    }
}

// Every checked range of a save image at both ends: its first and last good
// values load, the values just outside are refused.
TEST(QuickSave, EveryRangeIsCheckedAtBothEnds) {
// Builds a setter that converts the int32 to the field's own type, so enum and narrower fields
// take the same test values.
#define FIELD(f) [](QuickSaveData& d, int32_t v) { d.f = std::remove_reference_t<decltype(d.f)>(v); }
    struct Range {
        std::function<void(QuickSaveData&, int32_t)> set;
        int32_t lo, hi;
    };
    // Limits for positions, per-frame values and counters. The largest is 1 << 28, so hi + 1 and
    // lo - 1 stay within int32.
    constexpr int32_t pos = 1 << 24, val = 1 << 22, count = 1 << 28;
    const Range ranges[] = {
        {FIELD(DBGDt.DBGM), 0, dbgmKansen}, {FIELD(DBGDt.DBDif), 0, dbdfHard},
        {FIELD(DBGDt.DBSSt), 0, dbssResult}, {FIELD(DBGDt.DBTeamNo[1]), 0, DBTEAMS - 1},
        {FIELD(DBGDt.DBCharofP[1][6]), -1, DBMEMBERS - 1},
        {FIELD(DBGDt.DBPosofC[0][3]), -1, DBPOSITIONS - 1}, {FIELD(DBGDt.DBCrtNo), 0, 2},
        {FIELD(ADBPSt[1][6].Motion.Mtype), 0, DBMOTIONTYPE_COUNT - 1},
        {FIELD(ADBPSt[0][0].Motion.MNo), 0, DBMOTION_COUNT - 1},
        {FIELD(ADBPSt[0][0].Anime.FrameNo), 0, DBMOTION_FRAMES - 1},
        {FIELD(ADBPSt[0][0].Anime.LoopStNo), 0, DBMOTION_FRAMES - 1},
        {FIELD(ADBPSt[0][0].Anime.RO_Muki), 0, mR},
        {FIELD(ADBPSt[0][0].Auto.AutoType), 0, dbaCPUSht}, {FIELD(ADBPSt[0][0].Auto.AMuki), 0, maR},
        {FIELD(ADBPSt[0][0].Auto.AMukiZ), 0, mzaB}, {FIELD(ADBPSt[0][0].CPUSt.AtType), 0, dbcaJPa},
        {FIELD(ADBPSt[0][0].LastLRKey), 0, maR},
        {FIELD(ADBPSt[0][0].CPUSt.PaNo), -1, DBPOSITIONS - 1}, {FIELD(ADBPSt[0][0].MukiAgl), -1, 7},
        {FIELD(ADBPSt[0][0].Motion.M_c), -count, count}, {FIELD(ADBPSt[1][6].LandZ), -count, count},
        {FIELD(DBBallSt.Motion), 0, dbbBound}, {FIELD(DBBallSt.PaNMuki), 0, mzB},
        {FIELD(DBBallSt.PaLine), 0, dbplKyo},
        {FIELD(DBBallSt.Anime.FrameNo), 0, DBMOTION_FRAMES - 1},
        {FIELD(DBBallSt.HoldTNo), -1, DBSIDES - 1}, {FIELD(DBBallSt.CrtSide[1]), -1, DBSIDES - 1},
        {FIELD(DBBallSt.HoldPNo), -1, DBPOSITIONS - 1},
        {FIELD(DBBallSt.CrtPos[1]), -1, DBPOSITIONS - 1},
        {FIELD(DBBallSt.ShSt.HSNo), dbhNML, dbhWID}, {FIELD(ADBZahyou[1][6].FMuki), 0, mR},
        {FIELD(ADBZahyou[1][6].FMukiZ), 0, mzB}, {FIELD(ADBZahyou[1][6].FDsMuki), 0, mR},
        {FIELD(ADBZahyou[1][6].X), -pos, pos}, {FIELD(ADBZahyou[0][0].RideX), -pos, pos},
        {FIELD(ADBZahyou[0][0].dX), -val, val}, {FIELD(ADBZahyou[0][0].Pri), -val, val},
        {FIELD(DBBallZahyou.FMuki), 0, mR}, {FIELD(DBBallZahyou.FMukiZ), 0, mzB},
        {FIELD(DBBallZahyou.Z), -pos, pos}, {FIELD(DBBallZahyou.dZ), -val, val},
        {FIELD(DBTSt[1].CtrlNo), -1, DBPOSITIONS - 1}, {FIELD(DBTSt[0].CvrNo), -1, DBPOSITIONS - 1},
        {FIELD(DBTSt[1].PosMove.InfLine), 0, iltO4},
        {FIELD(DBTSt[1].PosMove.InfPos[1][3]), -(1 << 12), 1 << 12},
    };
#undef FIELD
    auto img = std::make_unique<QuickSaveData>();
    auto back = std::make_unique<QuickSaveData>();
    // Starts each probe from an all-zero image and changes only one field. A refusal can then come
    // only from that field, because the zero image loads.
    auto loads = [&](const Range& r, int32_t v) {
        *img = QuickSaveData{};
        r.set(*img, v);
        return QuickSaveFromBytes(QuickSaveToBytes(*img), *back);
    };
    for (const Range& r : ranges) {
        // The index of the failing range is printed with each failure to point at its table entry.
        const int n = int(&r - ranges);
        EXPECT_TRUE(loads(r, r.lo) && loads(r, r.hi)) << n;
        EXPECT_FALSE(loads(r, r.lo - 1)) << n;
        EXPECT_FALSE(loads(r, r.hi + 1)) << n;
    }
}

}  // namespace
