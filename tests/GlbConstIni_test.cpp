// The authoring build's tuning table: the round trip through the commented
// ini file and the record file it writes.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "files/QDArc.h"
#include "platform/Files.h"
#include "shell/GlbConst.h"
#include "shell/zimraLib.h"

namespace {

// Each test gets its own temp folder with a random suffix. The program folder points there, so
// every file the table reads or writes lands inside it and is removed in TearDown.
class AuthoringIni : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               (std::string("qorv_ini_") + ::testing::UnitTest::GetInstance()->current_test_info()->name() +
                "_" + std::to_string(std::random_device{}()));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_ / "data");
        plat::SetProgramFolder(dir_.string() + "/");
    }
    void TearDown() override {
        plat::SetProgramFolder("");
        std::filesystem::remove_all(dir_);
    }
    std::string Read(const char* name) {
        auto b = plat::ReadFile(plat::InProgramFolder(name));
        // A missing file reads as an empty string.
        return b ? std::string(b->begin(), b->end()) : std::string();
    }
    static size_t Count(const std::string& text, const std::string& what) {
        size_t n = 0;
        // Stepping one character past each hit counts overlapping occurrences as well.
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
        return n;
    }
    // Shared by every table built in a test, so a Halt_f set by one table is still set for the
    // next.
    TGlobal glb{nullptr, BuildFlags{true, true}};
    std::filesystem::path dir_;
};

TEST_F(AuthoringIni, MissingIniGivesTheAuthoringDefaults) {
    TGlbConst gc(&glb);
    EXPECT_EQ(gc.LastLoad, TGlbConst::Load::Ok);
    EXPECT_FALSE(glb.Halt_f);
    CstDB defaults = CstDefaults();
    // The whole table is byte-for-byte the defaults.
    EXPECT_EQ(std::memcmp(&gc.DB, &defaults, sizeof defaults), 0);
    EXPECT_NE(gc.DBIni, nullptr);
}

TEST_F(AuthoringIni, StoreWritesCommentedIniAndRecordThatReadBack) {
    {
        TGlbConst gc(&glb);
        gc.DB.DBNAIYA.IPOSITV = 11;
        gc.DB.DBGAIYA.OPOSITV = 22;
        gc.DB.DBDAM.XWALLABSDX = 7;
        gc.DB.DBDBG.CPUNOCATCH_F = 1;
    }  // freeing stores the table
    std::string ini = Read("data/db.ini");
    ASSERT_FALSE(ini.empty());
    size_t naiya = ini.find("[DBNAIYA]"), gaiya = ini.find("[DBGAIYA]"), shoot = ini.find("[DBSHOOT]");
    ASSERT_NE(naiya, std::string::npos);
    ASSERT_NE(gaiya, std::string::npos);
    // The first "POSITV=" after [DBNAIYA] is the stored 11, and it sits before [DBGAIYA]; the 22
    // lies between [DBGAIYA] and [DBSHOOT].
    EXPECT_EQ(ini.find("POSITV=11"), ini.find("POSITV=", naiya));
    EXPECT_LT(ini.find("POSITV=11"), gaiya);
    size_t outer = ini.find("POSITV=22");
    EXPECT_TRUE(outer > gaiya && outer < shoot);
    // Section comment "◆ ドッジCPU定数 ◆" in Shift-JIS, in front of its section.
    const std::string cpu = "\x81\x9F \x83h\x83" "b\x83W" "CPU" "\x92\xE8\x90\x94 \x81\x9F";
    size_t cpuComment = ini.find(cpu);
    ASSERT_NE(cpuComment, std::string::npos);
    EXPECT_LT(cpuComment, ini.find("[DBCPU]"));
    // Key comment of GRV, "重力（通常）", written once.
    EXPECT_EQ(Count(ini, "\x8F" "d\x97\xCD\x81i\x92\xCA\x8F\xED\x81j"), 1u);

    auto record = plat::ReadFile(plat::InProgramFolder("dbini.sai"));
    ASSERT_TRUE(record);
    // The record is 556 bytes and matches, byte for byte, the table read back from it.
    ASSERT_EQ(record->size(), 556u);

    TGlbConst back(&glb);
    EXPECT_EQ(back.DB.DBNAIYA.IPOSITV, 11);
    EXPECT_EQ(back.DB.DBGAIYA.OPOSITV, 22);
    EXPECT_EQ(back.DB.DBDAM.XWALLABSDX, 7);
    // Changing DBDAM.XWALLABSDX leaves DBB's field of the same name at 50.
    EXPECT_EQ(back.DB.DBB.XWALLABSDX, 50);
    EXPECT_EQ(back.DB.DBDBG.CPUNOCATCH_F, 1);  // the authoring build keeps its switches
    EXPECT_EQ(std::memcmp(record->data(), &back.DB, 556), 0);
}

TEST_F(AuthoringIni, SlowRuleUsesItsOwnFilesAndCommentsAreWrittenOnce) {
    {
        TGlbConst gc(&glb);
        gc.IOIni(true, true);
        // IOIni(true, true) sets Slow_f. The table then reads and stores db2.ini and dbini2.sai,
        // and db.ini is never written.
        EXPECT_TRUE(gc.Slow_f);
        gc.DB.DBJP.GRV = 7;
    }
    EXPECT_TRUE(std::filesystem::exists(dir_ / "data" / "db2.ini"));
    EXPECT_TRUE(std::filesystem::exists(dir_ / "dbini2.sai"));
    EXPECT_FALSE(std::filesystem::exists(dir_ / "data" / "db.ini"));
    {
        TGlbConst gc(&glb, false);
        gc.IOIni(true, true);
        EXPECT_EQ(gc.DB.DBJP.GRV, 7);
        gc.IOIni(false, true);
        // Storing twice more still leaves a single section header, key comment and section
        // comment.
        gc.IOIni(false, true);
    }
    std::string ini = Read("data/db2.ini");
    EXPECT_EQ(Count(ini, "[DBJP]"), 1u);
    EXPECT_EQ(Count(ini, "\x8F" "d\x97\xCD\x81i\x92\xCA\x8F\xED\x81j"), 1u);
    EXPECT_EQ(Count(ini, "\x81\x9F \x83h\x83" "b\x83W" "CPU"), 1u);
}

TEST_F(AuthoringIni, HandWrittenValuesAndSwitches) {
    std::string text =
        "[DBETC]\r\nFCTOSAIMAG=250\r\n[DBDBG]\r\nALLHS_F=5\r\nNODAMAGE_F=0\r\n[DBJP]\r\nGRV=abc\r\n";
    ASSERT_TRUE(plat::WriteFile(plat::InProgramFolder("data/db.ini"), text.data(), text.size()));
    TGlbConst gc(&glb, false);
    ASSERT_TRUE(gc.LoadIniFile(plat::InProgramFolder("data/db.ini")));
    EXPECT_EQ(gc.DB.DBETC.FCTOSAIMAG, 250);
    // A switch written as 5 is read as 1. A key that is absent, such as BY, keeps its default of
    // 420.
    EXPECT_EQ(gc.DB.DBDBG.ALLHS_F, 1);
    EXPECT_EQ(gc.DB.DBJP.GRV, 18);  // not a number: the default, and named
    EXPECT_EQ(gc.IniNotNumbers,
              std::vector<std::string>{"DBJP.GRV \"abc\" is not a number; it must be 6..36"});
    EXPECT_EQ(gc.DB.DBJP.BY, 420);
    EXPECT_FALSE(gc.LoadIniFile(plat::InProgramFolder("data/none.ini")));
    EXPECT_FALSE(std::filesystem::exists(dir_ / "dbini.sai"));  // reading writes nothing

    std::string zero = "[DBETC]\r\nFCTOSAIMAG=0\r\n";
    ASSERT_TRUE(plat::WriteFile(plat::InProgramFolder("data/db.ini"), zero.data(), zero.size()));
    // FCTOSAIMAG of 0 makes the load fail. With no archive present, building the table then halts,
    // and the refused ini is left as it was.
    EXPECT_FALSE(gc.LoadIniFile(plat::InProgramFolder("data/db.ini")));
    {
        TGlbConst halted(&glb);  // no archive to play instead
        EXPECT_TRUE(glb.Halt_f);
    }
    EXPECT_EQ(Read("data/db.ini"), zero);  // a refused ini is not stored over

    // A refused ini that would still divide plays the archive's table, or none.
    const std::string grv = "[DBJP]\r\nGRV=0\r\n";
    ASSERT_TRUE(plat::WriteFile(plat::InProgramFolder("data/db.ini"), grv.data(), grv.size()));
    EXPECT_EQ(TGlbConst(&glb).DB.DBETC.FCTOSAIMAG, 0);
    CstDB built = CstDefaults();
    built.DBJP.GRV = 19;
    // The archive entry is the raw bytes of a defaults table with GRV 19, stored under the
    // record's name, so a refused ini loads GRV 19 from it.
    const std::vector<uint8_t> entry(reinterpret_cast<uint8_t*>(&built), reinterpret_cast<uint8_t*>(&built + 1));
    const auto archive = BuildQDAArchive("DBDT", 0, 0, 0, {entry}, {"dbini.sai"}, true);
    ASSERT_TRUE(plat::WriteFile(plat::InProgramFolder("data/DBData.qx2"), archive->data(), archive->size()));
    EXPECT_EQ(TGlbConst(&glb).DB.DBJP.GRV, 19);
}

}  // namespace
