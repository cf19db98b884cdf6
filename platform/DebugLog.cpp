/*
 * Shared failure helpers: placing a log file, appending numbered lines to it, formatting an
 * error-code suffix, and halting through a handler or a message box.
 */
#include "platform/DebugLog.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "platform/Files.h"
#include "platform/MessageBox.h"
#include "platform/SjisText.h"

namespace plat {

GamePath InLogFolder(const std::string& folder, const GamePath& log) {
  if (!log.folder.empty()) return log;
  return GamePath(folder.empty() ? ProgramFolder() : folder, log.game);
}

void AppendDebugLine(const GamePath& log, int32_t& count, const char* headFormat,
                     const std::string& mes) {
  // first is read before the increment: with count 0 the line is numbered 1 and truncates the
  // file, and with count 1 it is numbered 2 and appends.
  const bool first = count == 0;
  ++count;
  char head[48];
  std::snprintf(head, sizeof head, headFormat, int(count));
  std::ofstream out(ResolvePath(log),
                    first ? std::ios::binary | std::ios::trunc : std::ios::binary | std::ios::app);
  if (out) out << head << mes << "\n";
}

std::string ErrorCodeText(uint32_t err, bool upperHex) {
  char code[40];
  std::snprintf(code, sizeof code, upperHex ? "(Error Code(%X))" : "(Error Code(%x))", err);
  return code;
}

void HaltWith(const HaltHandler& handler, const std::string& messageSjis) {
  if (handler) {
    handler(messageSjis);
    return;
  }
  // The box's text alone may not say which program stopped; stderr keeps it.
  std::fprintf(stderr, "%s\n", ShowControls(ProgramFileName() + ": " + SjisToUtf8(messageSjis)).c_str());
  // The box gets the Shift JIS text unchanged; only stderr gets UTF-8 with controls escaped.
  MessageBox(messageSjis);
  std::exit(1);
}

}  // namespace plat
