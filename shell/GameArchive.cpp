/*
 * Checks the game's data archives and reports what is wrong with them. OpenGameArchive reads a
 * whole file into a memory stream and passes it to ArchiveProblem. ArchiveProblem runs the size,
 * digest and sign/version checks in that order; when the sign/version check fails, it reads the
 * header itself to tell the three causes apart. Every report goes through ReportDataFileProblem,
 * which remembers the last line it printed. The two loose-file reporters build their lines on it.
 */
#include "shell/GameArchive.h"

#include <cctype>
#include <cstring>

#include "files/QDArc.h"
#include "platform/Files.h"

namespace {
// Halt message numbers stored in CheckedArchive::halt; the struct's default of -1 means the
// archive passed.
constexpr int HALT_NOFILE = 0;
constexpr int HALT_BADFILE = 2;
}  // namespace

std::string ArchiveProblem(TStream& image, std::string_view tag, uint8_t v0, uint8_t v1,
                           uint8_t v2) {
  std::string problem;
  // The size test comes first, so a file shorter than a header is named by its byte count rather
  // than by a digest mismatch.
  if (image.Size() < int64_t(kQDAHeaderSize)) {
    problem = "damaged (" + std::to_string(image.Size()) + " bytes, too short for an archive)";
  } else if (!CheckFileHash(image, 8)) {
    problem = "damaged (its digest does not match its contents)";
  } else if (!CheckFileSignVer(image, tag, v0, v1, v2)) {
    // The header is whole (the digest covers it): find which field differs.
    TQDAFileHeader h;
    image.SetPosition(0);
    image.Read(&h, sizeof h);
    // The expected tag as the message prints it: its first four characters upper-cased, so a tag
    // passed as "dbdt" prints as DBDT.
    std::string wanted(tag.substr(0, 4));
    for (char& c : wanted) c = char(std::toupper(static_cast<unsigned char>(c)));
    // With the signature right, the check is run again with the file's own version numbers. If it
    // still fails, the tag is what differs; if it passes, only the version did.
    if (std::memcmp(h.Signature, HQDSIGN, 4) != 0)
      problem = "not a data archive";
    else if (!CheckFileSignVer(image, tag, h.Version[0], h.Version[1], h.Version[2]))
      problem = "wrong archive (tag " + wanted + " expected)";
    else
      problem = "wrong version (" + std::to_string(v0) + "." + std::to_string(v1) + "." +
                std::to_string(v2) + " expected)";
  }
  // Rewound on every path, including a passing one, so callers always read the image from its
  // start.
  image.SetPosition(0);
  return problem;
}

void ReportDataFileProblem(const plat::GamePath& path, const std::string& problem) {
  // Only the single last line is kept. The same path and problem twice in a row prints once, but
  // two problems that alternate print every time.
  static std::string last;  // main thread only
  const std::string line = plat::ResolvePath(path) + '\n' + problem;
  if (line == last) return;
  last = line;
  plat::ReportFileProblem(path, problem);
}

void ReportLooseFileProblem(const plat::GamePath& path, const std::string& why,
                            const std::string& without) {
  // For why "missing" and without "X", the line reads "missing; X (databuild --loose writes it)".
  // Any other reason gets no hint.
  ReportDataFileProblem(path, why + "; " + without +
                                  (why == "missing" ? " (databuild --loose writes it)" : ""));
}

void ReportRefusedLooseFile(const plat::GamePath& path, const std::vector<std::string>& problems,
                            const std::string& table, const plat::GamePath& archive) {
  // Each range problem prints as its own line. The closing line names the archive whose table is
  // played instead.
  for (const std::string& p : problems) ReportDataFileProblem(path, p);
  ReportDataFileProblem(path, "not used; the match plays " + table + " of " + plat::ResolvePath(archive));
}

CheckedArchive OpenGameArchive(const plat::GamePath& path, std::string_view tag, uint8_t v0,
                               uint8_t v1, uint8_t v2) {
  CheckedArchive a;
  std::string unread;
  auto bytes = plat::ReadFile(path, SIZE_MAX, &unread);
  if (!bytes) {
    ReportDataFileProblem(path, unread);
    a.halt = HALT_NOFILE;
    return a;
  }
  // The memory stream takes the bytes; halt stays -1 unless ArchiveProblem names a fault.
  a.ms = TMemoryStream(std::move(*bytes));
  const std::string problem = ArchiveProblem(a.ms, tag, v0, v1, v2);
  if (!problem.empty()) {
    ReportDataFileProblem(path, problem);
    a.halt = HALT_BADFILE;
  }
  return a;
}
