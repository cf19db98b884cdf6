// Writes a first settings file so the game can be played before the
// configuration program has been run: the same fresh settings the
// configuration program starts from (pads first, the large window, the
// playable keyboard keys). An existing file is never touched. Exits with 1
// when the file, or the line saying it was written, cannot be written, and
// with 2 on a wrong argument, an empty path too. --help or -h prints the
// usage and writes nothing; a file whose name begins with '-' is named as
// ./-name.
//
//   qorv_defaultcfg <path of dbcfg.sai>
#include <cstdio>

#include "config/CfgIni.h"
#include "platform/Files.h"

namespace {
const char kUsage[] = "usage: qorv_defaultcfg <path of dbcfg.sai>\n";
}

int main(int argc, char** argv) {
  plat::SetUpStandardStreams();
  if (const int help = plat::AnswerHelp(argc, argv, kUsage); help >= 0) return help;
  if (argc != 2 || argv[1][0] == '-') {
    if (argc == 2)
      std::fprintf(stderr, "qorv_defaultcfg: bad option %s\n", plat::ShowControls(argv[1]).c_str());
    std::fputs(kUsage, stderr);
    return 2;
  }
  if (argv[1][0] == '\0') {
    std::fputs("qorv_defaultcfg: cannot write the settings file: the path is empty\n", stderr);
    return 2;
  }
  // The path is the caller's, taken as it stands.
  const plat::GamePath path = plat::GamePath::Host(argv[1]);
  if (plat::FileExists(path)) return 0;
  std::string why;
  if (!SaveCfgIni(path, CfgIniDefaults(), &why)) {
    std::fprintf(stderr, "qorv_defaultcfg: cannot write %s (%s)\n", plat::ShowControls(argv[1]).c_str(),
                 why.c_str());
    return 1;
  }
  std::printf("wrote first settings %s\n", argv[1]);
  return plat::OutputClosed(stdout, "the report") ? 0 : 1;
}
