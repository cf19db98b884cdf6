// The one-time move of the old data and team folders to "data" and "TEAMDATA".
#include <fstream>

#include "config/FolderRename.h"
#include "config_kit.h"
#include "platform/SjisText.h"

namespace {

namespace fs = std::filesystem;

// Tests run tumbotcfg::RenameOldFolders on a scratch program folder that holds an old data folder
// and an old team folder tree, whose names are converted from Shift-JIS to UTF-8. They check the
// returned ran, renamed and failed counts, which folders remain, the stderr text and the messages
// shown. The move runs only when the old data folder exists and "data" does not. The team folder
// becomes TEAMDATA, and its subfolders numbered 00 to 23 take "team" names. Messages start with a
// notice, add one entry per failure, and end with the thanks text kDone only when nothing failed.
const std::string kOldData = plat::SjisToUtf8(
    "\x82\xB5\x82\xB7\x82\xC4\x82\xDE\x82\xD3\x82\x9F\x82\xA2\x82\xE9");        // しすてむふぁいる
const std::string kOldTeams = plat::SjisToUtf8("\x82\xBF\x81[\x82\xDE\x82\xC5\x81[\x82\xBD");  // ちーむでーた
const std::string kOldTeam = plat::SjisToUtf8("\x82\xBF\x81[\x82\xDE");                      // ちーむ
const std::string kDone =  // リネーム致しました。ホントお手数かけます。
    "\x83\x8A\x83l\x81[\x83\x80\x92v\x82\xB5\x82\xDC\x82\xB5\x82\xBD\x81" "B\x83z\x83\x93\x83g"
    "\x82\xA8\x8E\xE8\x90\x94\x82\xA9\x82\xAF\x82\xDC\x82\xB7\x81" "B";

class FolderRename : public cfgtest::ProgramFolderTest {
 protected:
  // The folder is passed as a string with a trailing slash.
  tumbotcfg::RenameOutcome Run() { return tumbotcfg::RenameOldFolders(Dir().string() + "/"); }
  void Make(const fs::path& rel) { fs::create_directories(Dir() / rel); }
  bool Has(const fs::path& rel) { return fs::is_directory(Dir() / rel); }
};

TEST_F(FolderRename, OldTreeMovesToTheNewNames) {
  Make(fs::path(kOldData) / "bmp");
  for (const char* n : {"00", "05", "23"}) Make(fs::path(kOldTeams) / (kOldTeam + n));
  // Number 24 is outside 00..23, so that folder keeps its old name and simply moves with its
  // parent into TEAMDATA.
  Make(fs::path(kOldTeams) / (kOldTeam + "24"));  // only 00..23 are team folders
  std::ofstream(Dir() / kOldTeams / (kOldTeam + "04")) << "a file, not a team folder: passed over";
  auto out = Run();
  EXPECT_TRUE(out.ran);
  EXPECT_EQ(out.failed, 0);
  // Five renames: the data folder, the team folder and the three numbered team subfolders.
  EXPECT_EQ(out.renamed, 5);
  EXPECT_TRUE(Has("data/bmp"));
  EXPECT_FALSE(Has(kOldData));
  EXPECT_TRUE(Has("TEAMDATA/team00"));
  EXPECT_TRUE(Has("TEAMDATA/team05"));
  EXPECT_TRUE(Has("TEAMDATA/team23"));
  EXPECT_TRUE(Has(fs::path("TEAMDATA") / (kOldTeam + "24")));
  ASSERT_EQ(messages.size(), 2u);  // the notice, then the thanks
  EXPECT_EQ(messages[1], kDone);
}

TEST_F(FolderRename, NothingMovesOnceDataExists) {
  // "data" already exists, so nothing runs even though every old folder is present, and no message
  // is shown.
  Make("data");
  Make(kOldData);
  Make(fs::path(kOldTeams) / (kOldTeam + "01"));
  auto out = Run();
  EXPECT_FALSE(out.ran);
  EXPECT_TRUE(Has(kOldData));
  EXPECT_TRUE(Has(fs::path(kOldTeams) / (kOldTeam + "01")));
  EXPECT_FALSE(Has("TEAMDATA"));
  EXPECT_TRUE(messages.empty());
}

TEST_F(FolderRename, NothingMovesWithoutTheOldDataFolder) {
  Make(kOldTeams);
  EXPECT_FALSE(Run().ran);
  EXPECT_TRUE(Has(kOldTeams));
  EXPECT_TRUE(messages.empty());
}

TEST_F(FolderRename, ExistingTeamFolderKeepsTheOldOneAside) {
  Make(kOldData);
  // Only the data folder moves, so renamed is 1; the old team folder stays where it was because
  // its target exists, yet the thanks still ends the messages.
  Make("teamdata/team03");  // the team folder is found whatever its case
  Make(fs::path(kOldTeams) / (kOldTeam + "03"));
  auto out = Run();
  EXPECT_EQ(out.renamed, 1);
  EXPECT_TRUE(Has("data"));
  EXPECT_TRUE(Has(fs::path(kOldTeams) / (kOldTeam + "03")));
  EXPECT_EQ(messages.back(), kDone);
}

TEST_F(FolderRename, AFailedRenameIsReportedAndNoThanksFollow) {
  Make(kOldData);
  Make(fs::path(kOldTeams) / (kOldTeam + "07"));
  // Each numbered folder below has its target name already taken, by a folder or by a dangling
  // link, a link to a folder or a link to a file; each counts as a separate failure.
  Make(fs::path(kOldTeams) / "team07");  // the new name is taken: nothing is replaced
  Make(fs::path(kOldTeams) / (kOldTeam + "10"));
  fs::create_symlink(Dir() / "nowhere", Dir() / kOldTeams / "team10");  // ... by a link
  Make("elsewhere");
  std::ofstream(Dir() / "a file") << "taken";
  for (const char* n : {"11", "12"}) Make(fs::path(kOldTeams) / (kOldTeam + n));
  fs::create_symlink(Dir() / "elsewhere", Dir() / kOldTeams / "team11");  // ... to a folder
  fs::create_symlink(Dir() / "a file", Dir() / kOldTeams / "team12");     // ... to a file
  Make(fs::path(kOldTeams) / (kOldTeam + "08"));
  // A source that is there but cannot be entered (a link that loops, where
  // root enters any folder) fails too.
  const fs::path closed = Dir() / kOldTeams / (kOldTeam + "09");
  // A link that points to itself cannot be entered even by root.
  fs::create_symlink(closed.filename(), closed);
  // stderr is captured so that the reason given for each failure can be checked.
  testing::internal::CaptureStderr();
  auto out = Run();
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("team07: the new name is taken by a folder"), std::string::npos);
  EXPECT_NE(err.find("team10: the new name is taken by a symbolic link that leads nowhere"),
            std::string::npos);
  EXPECT_NE(err.find("team11: the new name is taken by a symbolic link to a folder"),
            std::string::npos);
  EXPECT_NE(err.find("team12: the new name is taken by a symbolic link to a file"), std::string::npos);
  EXPECT_NE(err.find(kOldTeam + "09: not renamed to "), std::string::npos) << err;
  // The five failures are 07, 09, 10, 11 and 12; 08 is still renamed, and 07 keeps its old name
  // inside the moved TEAMDATA.
  EXPECT_EQ(out.failed, 5);
  EXPECT_TRUE(Has("TEAMDATA/team08"));
  EXPECT_TRUE(Has(fs::path("TEAMDATA") / (kOldTeam + "07")));
  ASSERT_EQ(messages.size(), 6u);  // the notice and the five failures
  const std::string& m = messages[1];
  // The failure message is Shift-JIS text that starts with the full source path, already under
  // TEAMDATA, so team subfolders are renamed after their parent has moved.
  std::string from = plat::Utf8ToSjis((Dir() / "TEAMDATA" / (kOldTeam + "07")).string());
  EXPECT_EQ(m.rfind(from, 0), 0u) << plat::SjisToUtf8(m);
  EXPECT_NE(m.find(" \x81\xA8 "), std::string::npos);  // →
  EXPECT_NE(m.find("team07 \x82\xCC\x83\x8A\x83l\x81[\x83\x80"), std::string::npos);  // のリネーム
  EXPECT_NE(messages.back(), kDone);
}

}  // namespace
