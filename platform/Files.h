// The program folder and file access. Game paths are written the way the game's
// files were named: "data\bmp\font.png", relative to the program folder (the
// game changes to it at start) and matched without regard to case when the
// exact name is missing. Failures are return values, never exceptions.
#pragma once
#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

// The folder of the running program, with a trailing '/'. Tests replace it
// with a temporary folder through SetProgramFolder; "" returns to the real one.
std::string ProgramFolder();
void SetProgramFolder(const std::string& folder);
// The running program's file name, extension included ("qorv").
std::string ProgramFileName();
// Makes the program folder the current directory, so that paths resolved
// against either agree.
bool ChangeToProgramFolder();

// A file as the game names it: a host folder, used as the system spells it
// (the program folder, a folder a tool was given, an entry found by listing
// a folder), and under it a game path ("data\bmp\font.png") whose '\' and
// '/' both separate folders. A literal is a game path taken against the
// current directory; any other string says what it is: GamePath(text) for a
// game path, GamePath::Host(text) for a name the host gave, which a '\'
// never splits.
struct GamePath {
  std::string folder;  // host folder as it stands; "" is the current directory
  std::string game;    // game path under it

  GamePath() = default;
  // A game path written in the code: "data\dbcfg.sai". The array is read up
  // to its first zero and never past its end, so a name field filled to its
  // full length is taken whole and no further.
  template <size_t N>
  GamePath(const char (&literal)[N]) : game(literal, UpToZero(literal, N)) {}
  // A filled buffer is a string value, never a literal.
  template <size_t N>
  GamePath(char (&)[N]) = delete;
  // Any other text is a game path only when the caller says so.
  explicit GamePath(std::string_view gamePath) : game(gamePath) {}
  GamePath(std::string hostFolder, std::string_view gamePath)
      : folder(std::move(hostFolder)), game(gamePath) {}
  // A whole path the host gave, taken as it stands.
  static GamePath Host(std::string hostPath) { return GamePath(std::move(hostPath), ""); }
  // The last name lengthened: "stem" + ".ogg" names "stem.ogg", whether the
  // game path or the host path ends it. A level is added with '/'.
  GamePath operator+(std::string_view more) const {
    GamePath longer = *this;
    longer.Tail() += more;
    return longer;
  }
  // A game path one or more levels below: InProgramFolder("data") /
  // "bmp\\font.png" and InProgramFolder("") / "data\\bmp\\font.png" name the
  // same file, and Host("/x/dir") / "sub" names "/x/dir/sub". The name is
  // always taken under this path: separators it begins with are skipped.
  GamePath operator/(std::string_view below) const {
    GamePath deeper = *this;
    while (!below.empty() && (below.front() == '\\' || below.front() == '/')) below.remove_prefix(1);
    if (!deeper.game.empty() && deeper.game.back() != '\\' && deeper.game.back() != '/')
      deeper.game += '\\';
    deeper.game += below;
    return deeper;
  }
  bool operator==(const GamePath&) const = default;
  bool empty() const { return folder.empty() && game.empty(); }
  // Both parts as written, for a log line; ResolvePath gives the file's name.
  std::string Text() const {
    if (folder.empty() || game.empty()) return folder + game;
    return folder + (folder.back() == '/' ? "" : "/") + game;
  }
  // The part that ends the path: the game path, or the host path when there
  // is none; where a sibling's name (a companion picture) is made.
  std::string& Tail() { return game.empty() && !folder.empty() ? folder : game; }
  const std::string& Tail() const { return game.empty() && !folder.empty() ? folder : game; }

 private:
  // The length of text before its first zero, at most size.
  static size_t UpToZero(const char* text, size_t size) {
    const char* zero = std::char_traits<char>::find(text, size, '\0');
    return zero ? size_t(zero - text) : size;
  }
};
// gamePath in the program folder.
GamePath InProgramFolder(std::string_view gamePath);
// The entry of a folder named as a listing of it spells the name.
GamePath EntryOf(const GamePath& folder, std::string_view hostName);

// Turns a game path into a host path: the host folder stays as it is; under
// it each '\' becomes '/', and each missing component is looked up again
// ignoring ASCII case. From the first component that matches nothing on, the
// caller's spelling is kept, so that creating a new file works.
std::string ResolvePath(const GamePath& gamePath);

bool FileExists(const GamePath& gamePath);       // a regular file
bool DirectoryExists(const GamePath& gamePath);
bool CreateDir(const GamePath& gamePath);         // one level; true if it exists after
// Why a folder cannot be used whole: "missing", "is not a folder", "cannot be
// checked: ..." or "cannot be entered: ..." with the system's reason; "" for
// a folder that can be listed and entered.
std::string FolderProblem(const GamePath& gamePath);
// Renames a file or folder. False when the source is missing, when something
// already has the new name (nothing is ever replaced) or the system refuses;
// *why (when given) then says which ("missing", "the new name is taken by a
// folder", "... by a file", "... by a symbolic link to a folder" or what else
// stands there, or the system's reason).
bool RenamePath(const GamePath& fromGamePath, const GamePath& toGamePath,
                std::string* why = nullptr);
// Regular files in a folder whose names end in suffix (ASCII case ignored),
// sorted by name ignoring case, so every machine sees the same order; with
// AnyEntry, every entry of such a name (folders, pipes, links that lead
// nowhere), for a caller that names what it cannot use. A folder that cannot
// be opened lists nothing; *problem (when given) then says why, unless the
// folder is simply missing.
enum class ListKinds { PlainFiles, AnyEntry };
std::vector<std::string> ListFiles(const GamePath& gameDir, std::string_view suffix,
                                   std::string* problem = nullptr,
                                   ListKinds kinds = ListKinds::PlainFiles);

// Reads up to maxBytes of a plain file; nullopt when it cannot, and then
// *problem (when given) says why: "missing", "is a folder", "is not a plain
// file" (a device or pipe is never opened for reading), "cannot be read: ..."
// with the system's reason, or "too large to read" when memory runs out.
std::optional<std::vector<uint8_t>> ReadFile(const GamePath& gamePath,
                                             size_t maxBytes = SIZE_MAX,
                                             std::string* problem = nullptr);
// Why a file cannot be read, in ReadFile's words; "" when it can.
std::string ReadProblem(const GamePath& gamePath);
// Replaces the file's contents so that it holds either its old bytes or the
// new ones, never a mix or nothing, whenever the program is stopped: the bytes
// go to a new temporary file in the same folder, which is flushed, synced to
// disk and closed, then renamed over the old name, and the folder is synced
// so the new name survives a crash. A symbolic link is never replaced: it is
// written through to the file it leads to, which is made when it is missing
// and its folder exists; a link that loops, or leads into a missing folder,
// is refused.
// Any failure before the rename removes the temporary file and leaves the old
// file untouched, and so does a name that holds anything but a plain file (a
// folder, a device, a pipe), which is never replaced. The new file keeps the
// old one's permissions, but its owner may always read and write it. A
// failure of the folder sync leaves the new contents in
// place but still returns false, since they may not survive a crash. On
// failure *error (when given) says which step failed and why, and *failed
// (when given) is that step. A file-size limit is an ordinary write failure
// (the process ignores the signal such a limit raises). Temporary files of
// the same target left by saves whose process is gone are removed first.
enum class WriteStep { Create, Write, Flush, Sync, Close, Rename, SyncFolder };
bool WriteFile(const GamePath& gamePath, const void* data, size_t size,
               std::string* error = nullptr, WriteStep* failed = nullptr);
// Test seam: called at each step of every WriteFile; returning false makes
// that step fail as if the system had refused it. An empty hook removes it.
using WriteStepHook = std::function<bool(WriteStep)>;
void SetWriteStepHook(WriteStepHook hook);

// Each program's main calls it first, before it opens anything.
// A standard descriptor (0, 1, 2) the program was started without is opened
// on /dev/null, so that no file or socket the program opens later lands there
// and takes its stderr lines. And a write to a closed pipe or terminal fails
// with an error instead of ending the process: every program reports on
// stderr, and a reader that has gone away must not take it down.
void SetUpStandardStreams();

// Whether everything a tool printed on out so far has been written: out is
// flushed, and on any error "<program>: cannot write <what>: <reason>" goes
// to stderr and the answer is false. A tool that prints results calls it
// after each line, so it stops soon when nobody can take them any more.
bool OutputWritten(std::FILE* out, std::string_view what);
// The same at the end of a tool's run: out is flushed and closed, so output
// lost at exit is reported too. Nothing may print on out afterwards.
bool OutputClosed(std::FILE* out, std::string_view what);
// A tool's answer to "--help" or "-h" as its one argument: the usage on
// stdout. Returns the exit status (0, or 1 when the text could not be
// written), or -1 when the arguments ask for something else.
int AnswerHelp(int argc, char** argv, std::string_view usage);

// Writes one line to stderr naming a file and what is wrong with it:
// "<program>: <host path>: <what>". Message boxes keep their short texts; this
// line says which file they meant.
// Control characters in either are shown escaped, so a name cannot move the
// cursor, recolour the terminal or fake a line of its own.
void ReportFileProblem(const GamePath& gamePath, std::string_view what);
// text with its control characters (ASCII and the UTF-8 C1 range) written as
// "\n", "\t" or "\x1b", for a line on a terminal.
std::string ShowControls(std::string_view text);

}  // namespace plat
