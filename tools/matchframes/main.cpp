// qorv_matchframes: plays the game headless from the title through the menus
// into watch matches and prints one line per presented frame: the frame-loop
// call, the scene and a 64-bit hash of the frame's pixels. Two builds that
// draw the same pictures print the same lines, so `diff` compares them frame
// for frame.
//
//   qorv_matchframes <game folder> [frame-loop calls, 3000 when not given]
//
// A line that cannot be written (nobody reads them any more, a full disk)
// stops the run with status 3.
#include <cstdio>
#include <cstdlib>

#include "platform/Files.h"
#include "tools/matchframes/HeadlessGame.h"

namespace {

const char* const kUsage =
    "usage: qorv_matchframes <game folder> [frame-loop calls]\n"
    "  Plays from the title into watch matches for the given frame-loop calls\n"
    "  (3000 when not given) and prints the call, the scene and the frame's hash\n"
    "  for every presented frame.\n"
    "  --help, -h  this text\n"
    "Exits with 1 when the game cannot start or stops with an error, 2 when no\n"
    "game folder is given or an option is unknown, 3 when its output cannot be\n"
    "written.\n";

uint64_t FrameHash(const std::vector<uint32_t>& px) {
  uint64_t h = 1469598103934665603ull;  // FNV-1a over the colour bytes
  for (uint32_t p : px)
    for (int i = 0; i < 3; ++i) h = (h ^ ((p >> (8 * i)) & 0xFF)) * 1099511628211ull;
  return h;
}

}  // namespace

int main(int argc, char** argv) {
  plat::SetUpStandardStreams();
  // The usage lost on its way out is lost output like any other: status 3.
  if (const int help = plat::AnswerHelp(argc, argv, kUsage); help >= 0) return help ? 3 : 0;
  // A game folder is never taken from an option ("./-x" names a folder -x).
  if (argc < 2 || argv[1][0] == '-') {
    if (argc >= 2)
      std::fprintf(stderr, "qorv_matchframes: bad option %s\n", plat::ShowControls(argv[1]).c_str());
    std::fputs(kUsage, stderr);
    return 2;
  }
  const int calls = argc > 2 ? std::atoi(argv[2]) : 3000;
  HeadlessGame game(argv[1]);
  if (!game.Ok()) {
    std::fprintf(stderr, "qorv_matchframes: %s\n", game.Error().c_str());
    return 1;
  }
  uint64_t presents = game.Host().Presents;
  for (int i = 0; i < calls && game.Ok(); ++i) {
    const int scene = game.Scene();
    game.Frame();
    if (game.Host().Presents == presents) continue;
    presents = game.Host().Presents;
    std::printf("%6d %2d %016llx\n", i, scene,
                static_cast<unsigned long long>(FrameHash(game.Host().LastFrame)));
    if (!plat::OutputWritten(stdout, "the frame lines")) return 3;
  }
  if (!game.Ok()) {
    std::fprintf(stderr, "qorv_matchframes: %s\n", game.Error().c_str());
    return 1;
  }
  return plat::OutputClosed(stdout, "the frame lines") ? 0 : 3;
}
