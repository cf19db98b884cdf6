/*
 * Turns the 108-byte settings record into its little-endian file image and back, clears values
 * outside the allowed bounds, and names the cleared fields for stderr. Reading runs from the raw
 * bytes through CfgIniFromBytes into SanitiseCfgIni. LoadCfgIni accepts only a whole 108-byte
 * file, while LoadCfgIniForEditing takes a file of any length. Both loaders reset cfg and *cleared
 * first, so a failed read leaves an all-zero record. Saving packs the record with CfgIniToBytes
 * and passes the bytes to plat::WriteFile.
 */
#include "config/CfgIni.h"

#include <cstring>
#include <iterator>

#include "platform/Files.h"

namespace {
// p[0] is the low byte, so the bytes 0x34, 0x12 give 0x1234.
uint16_t Get16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
int32_t Get32(const uint8_t* p) {
  // The bytes are joined as unsigned so that shifting the top byte cannot overflow a signed int;
  // FF FF FF FF comes back as -1, which SanitiseCfgIni then clears as negative.
  return int32_t(uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) |
                 (uint32_t(p[3]) << 24));
}
void Put16(uint8_t* p, uint16_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}
void Put32(uint8_t* p, int32_t v) {
  uint32_t u = uint32_t(v);
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(u >> (8 * i));
}

// The set bits of a mask as indices, a run of three or more as "a..b":
// "0..11", "1", "0,2", "3,5..7".
std::string IndexRuns(uint32_t mask, int bits) {
  std::string out;
  // Worked case: bits 3, 5, 6 and 7 of 8 give "3" for the lone bit and then "5..7" for the run, so
  // the result is "3,5..7".
  for (int i = 0; i < bits;) {
    if (!(mask >> i & 1)) {
      ++i;
      continue;
    }
    int end = i;
    while (end + 1 < bits && (mask >> (end + 1) & 1)) ++end;
    if (!out.empty()) out += ',';
    out += std::to_string(i);
    // A run of exactly two bits prints both indices with a comma, so bits 1 and 2 give "1,2" and
    // not "1..2".
    if (end - i >= 2) out.append("..").append(std::to_string(end));
    else if (end > i) out.append(",").append(std::to_string(end));
    i = end + 1;
  }
  return out;
}
}  // namespace

bool CfgIniCleared::Any() const {
  return Device || KBBtn || JSBtn[0] || JSBtn[1] || JSBtn[2] || JSBtn[3];
}

std::string CfgIniCleared::Names() const {
  std::string out;
  auto add = [&out](const std::string& name) { out += (out.empty() ? "" : ", ") + name; };
  if (Device) add("Device[" + IndexRuns(Device, 4) + "]");
  if (KBBtn) add("KBBtn[" + IndexRuns(KBBtn, 12) + "]");
  // Neighbouring pads with the same buttons cleared share one name.
  for (int p = 0; p < 4;) {
    // With JSBtn = {0xFF, 0xFF, 0, 0x01}, pads 0 and 1 join as "JSBtn[0,1][0..7]". Pad 2 is
    // skipped because it is 0, and pad 3 gives "JSBtn[3][0]".
    int last = p;
    while (last + 1 < 4 && JSBtn[last + 1] == JSBtn[p]) ++last;
    if (JSBtn[p]) {
      // This sets the bits p through last; for p = 1 and last = 3 it gives (16 - 1) & ~1 = 0b1110.
      uint32_t pads = ((1u << (last + 1)) - 1) & ~((1u << p) - 1);
      add("JSBtn[" + IndexRuns(pads, 4) + "][" + IndexRuns(JSBtn[p], 8) + "]");
    }
    p = last + 1;
  }
  return out;
}

std::string CfgIniClearedProblem(const CfgIniCleared& cleared) {
  return cleared.Any() ? "out of range and cleared to 0: " + cleared.Names() : std::string();
}

std::string CfgIniPlayer1Problem(const TCFGINI& cfg, int padsConnected) {
  const int32_t pad = cfg.Device[0];
  // There is nothing to report when the pads are assigned automatically, when player 1 uses the
  // keyboard (0), or when the pad number is within the connected count. Device[0] = 2 with one pad
  // connected is reported.
  if (cfg.Auto_f || pad < 1 || pad <= padsConnected) return "";
  return "player 1 uses game pad " + std::to_string(pad) +
         ", which is not connected, so player 1 has no input";
}

void ReportCfgIniDeadKeys(const plat::GamePath& gamePath, const TCFGINI& cfg,
                          const CfgIniCleared& cleared, int padsConnected) {
  // Both checks run, and each non-empty text becomes its own report against the file.
  for (const std::string& problem :
       {CfgIniClearedProblem(cleared), CfgIniPlayer1Problem(cfg, padsConnected)})
    if (!problem.empty()) plat::ReportFileProblem(gamePath, problem);
}

TCFGINI CfgIniDefaults() {
  // The record starts at zero, so Device[2..3], pads 3 and 4, buttons 3..7, Pad, KBBtn[8..11] and
  // WinSize (0, the large window) stay 0.
  TCFGINI c{};
  c.Device[0] = 1;
  c.Device[1] = 2;
  for (int p = 0; p < 2; ++p)
    for (int b = 0; b < 3; ++b) c.JSBtn[p][b] = uint16_t(b);
  c.Auto_f = 1;
  for (size_t i = 0; i < std::size(kCfgPlayableKeys); ++i) c.KBBtn[i] = kCfgPlayableKeys[i];
  return c;
}

TCFGINI CfgIniFromBytes(const uint8_t* data, size_t size, CfgIniCleared* cleared) {
  // The buffer starts at zero, so null data or a short file leaves the remaining fields 0. Bytes
  // past 108 are ignored.
  uint8_t raw[kCfgIniSize] = {};
  if (data && size) std::memcpy(raw, data, size < kCfgIniSize ? size : kCfgIniSize);
  TCFGINI c{};
  // These offsets follow the layout checked in the header: Device at 0, KBBtn at 16, JSBtn at 40
  // with 16 bytes per pad, Auto_f at 104, Pad at 105 and WinSize at 106.
  for (int i = 0; i < 4; ++i) c.Device[i] = Get32(raw + 4 * i);
  for (int i = 0; i < 12; ++i) c.KBBtn[i] = Get16(raw + 16 + 2 * i);
  for (int p = 0; p < 4; ++p)
    for (int b = 0; b < 8; ++b) c.JSBtn[p][b] = Get16(raw + 40 + 16 * p + 2 * b);
  c.Auto_f = raw[104];
  c.Pad = raw[105];
  c.WinSize = Get16(raw + 106);
  // The record is sanitised on every read, even when the caller passes no *cleared.
  const CfgIniCleared found = SanitiseCfgIni(c);
  if (cleared) *cleared = found;
  return c;
}

std::array<uint8_t, kCfgIniSize> CfgIniToBytes(const TCFGINI& c) {
  std::array<uint8_t, kCfgIniSize> raw{};
  // The fields cover all 108 bytes (16 + 24 + 64 + 1 + 1 + 2), so no byte of the image is left
  // unwritten.
  for (int i = 0; i < 4; ++i) Put32(raw.data() + 4 * i, c.Device[i]);
  for (int i = 0; i < 12; ++i) Put16(raw.data() + 16 + 2 * i, c.KBBtn[i]);
  for (int p = 0; p < 4; ++p)
    for (int b = 0; b < 8; ++b) Put16(raw.data() + 40 + 16 * p + 2 * b, c.JSBtn[p][b]);
  raw[104] = c.Auto_f;
  raw[105] = c.Pad;
  Put16(raw.data() + 106, c.WinSize);
  return raw;
}

CfgIniCleared SanitiseCfgIni(TCFGINI& c) {
  CfgIniCleared cleared;
  for (int i = 0; i < 4; ++i)
    if (c.Device[i] < 0 || c.Device[i] > kCfgMaxDevice) {
      c.Device[i] = 0;
      cleared.Device |= uint8_t(1u << i);
    }
  for (int i = 0; i < 12; ++i)
    if (c.KBBtn[i] > kCfgMaxKeyCode) {
      c.KBBtn[i] = 0;
      cleared.KBBtn |= uint16_t(1u << i);
    }
  for (int p = 0; p < 4; ++p)
    for (int b = 0; b < 8; ++b)
      if (c.JSBtn[p][b] > kCfgMaxPadButton) {
        c.JSBtn[p][b] = 0;
        cleared.JSBtn[p] |= uint8_t(1u << b);
      }
  return cleared;
}

bool CfgIniFromFile(std::span<const uint8_t> file, TCFGINI& cfg, std::string* problem,
                    CfgIniCleared* cleared) {
  cfg = TCFGINI{};
  if (cleared) *cleared = CfgIniCleared{};
  // LoadCfgIni reads at most 109 bytes, so any size above 108 can only be reported as "longer".
  if (file.size() == kCfgIniSize) {
    cfg = CfgIniFromBytes(file.data(), file.size(), cleared);
    return true;
  }
  if (problem)
    *problem = file.size() > kCfgIniSize
                   ? std::string("wrong size (longer than 108 bytes)")
                   : "wrong size (" + std::to_string(file.size()) + " bytes, not 108)";
  return false;
}

bool LoadCfgIni(const plat::GamePath& gamePath, TCFGINI& cfg, std::string* problem,
                CfgIniCleared* cleared) {
  cfg = TCFGINI{};
  if (cleared) *cleared = CfgIniCleared{};
  // One byte more than the record tells a long file from a whole one.
  auto data = plat::ReadFile(gamePath, kCfgIniSize + 1, problem);
  if (!data) return false;
  return CfgIniFromFile(*data, cfg, problem, cleared);
}

bool LoadCfgIniForEditing(const plat::GamePath& gamePath, TCFGINI& cfg, std::string* problem,
                          CfgIniCleared* cleared) {
  cfg = TCFGINI{};
  // The problem text is cleared so that a whole file reports "" even if an earlier call left text
  // in it.
  if (problem) problem->clear();
  if (cleared) *cleared = CfgIniCleared{};
  auto data = plat::ReadFile(gamePath, kCfgIniSize + 1, problem);
  if (!data) return false;
  // A file of any length loads here; only its first 108 bytes are used.
  cfg = CfgIniFromBytes(data->data(), data->size(), cleared);
  if (problem && data->size() < kCfgIniSize)
    *problem = "short (" + std::to_string(data->size()) +
               " bytes, not 108); the rest of the settings read as 0";
  else if (problem && data->size() > kCfgIniSize)
    *problem = "long (more than 108 bytes); the bytes past 108 are left out";
  return true;
}

bool SaveCfgIni(const plat::GamePath& gamePath, const TCFGINI& cfg, std::string* error,
                plat::WriteStep* failed) {
  auto raw = CfgIniToBytes(cfg);
  return plat::WriteFile(gamePath, raw.data(), raw.size(), error, failed);
}
