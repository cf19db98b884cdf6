/*
 * Holds device-independent bitmaps in a reference-counted store and moves them between BMP files,
 * clipboard blocks and toolkit bitmaps. TQxInternalDIB owns the header, the colour table and the
 * pixel bytes. Loading parses Windows or OS/2 headers, keeps 1-, 4-, 8- and 24-bit data as stored
 * and converts 16- and 32-bit data to 24-bit, checking each size against the bytes left and a 1
 * GiB cap before allocating. TQxDIB shares one store among copies through RefCount, calls
 * UniqueDIB before changing it, and loads into a fresh store so a failure keeps the old picture. A
 * palette change moves from the store's PaletteModified flag to the DIB's own through
 * UpdatePaletteModified, which needs an unshared store.
 */
#include "graphics/QxDIB.h"

#include "graphics/QxDIBConvert.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/Files.h"

namespace {

// biCompression values: run-length 8-bit, run-length 4-bit, and three colour masks ahead of the
// table.
constexpr uint32_t kRLE8 = 1, kRLE4 = 2, kBitFields = 3;
// Pixel memory above this is refused before it is taken.
constexpr int64_t kMaxBitsSize = int64_t(1) << 30;

// Little-endian reads and writes, independent of the host's byte order.
uint16_t U16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
uint32_t U32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
void Put16(std::vector<uint8_t>& o, uint32_t v) { o.push_back(uint8_t(v)), o.push_back(uint8_t(v >> 8)); }
void Put32(std::vector<uint8_t>& o, uint32_t v) { Put16(o, v), Put16(o, v >> 16); }

// The 36 bytes after the size field of a Windows info header.
void ParseW3Rest(const uint8_t* p, TQxBitmapInfoHeader& h) {
  h.biWidth = int32_t(U32(p));
  h.biHeight = int32_t(U32(p + 4));
  h.biPlanes = U16(p + 8);
  h.biBitCount = U16(p + 10);
  h.biCompression = U32(p + 12);
  h.biSizeImage = U32(p + 16);
  h.biXPelsPerMeter = int32_t(U32(p + 20));
  h.biYPelsPerMeter = int32_t(U32(p + 24));
  h.biClrUsed = U32(p + 28);
  h.biClrImportant = U32(p + 32);
}

void WriteW3(std::vector<uint8_t>& o, const TQxBitmapInfoHeader& h) {
  Put32(o, 40);
  Put32(o, uint32_t(h.biWidth));
  Put32(o, uint32_t(h.biHeight));
  Put16(o, h.biPlanes);
  Put16(o, h.biBitCount);
  Put32(o, h.biCompression);
  Put32(o, h.biSizeImage);
  Put32(o, uint32_t(h.biXPelsPerMeter));
  Put32(o, uint32_t(h.biYPelsPerMeter));
  Put32(o, h.biClrUsed);
  Put32(o, h.biClrImportant);
}

// Writes as many quads as biClrUsed says, at most 256.
void WriteColours(std::vector<uint8_t>& o, const TQxDIBInfos& d) {
  uint32_t n = std::min<uint32_t>(d.W3Head.biClrUsed, 256);
  for (uint32_t i = 0; i < n; ++i) {
    const TQxRGBQuad& q = d.Colors[i];
    o.insert(o.end(), {q.rgbBlue, q.rgbGreen, q.rgbRed, q.rgbReserved});
  }
}

// Bytes of the colour-table area (masks and colours) into Colors.
void SetColourArea(TQxDIBInfos& d, const uint8_t* p, size_t n) {
  // Fills Colors byte by byte in blue, green, red, reserved order. With bit fields the three masks
  // land in Colors[0..2] and the colours start at Colors[3].
  n = std::min<size_t>(n, sizeof d.Colors);
  for (size_t i = 0; i < n; ++i) {
    TQxRGBQuad& q = d.Colors[i / 4];
    uint8_t* f[4] = {&q.rgbBlue, &q.rgbGreen, &q.rgbRed, &q.rgbReserved};
    *f[i % 4] = p[i];
  }
}

// Rebuilds mask i from the four bytes it was stored as.
uint32_t Mask(const TQxDIBInfos& d, int i) {
  const TQxRGBQuad& q = d.Colors[i];
  return uint32_t(q.rgbBlue) | uint32_t(q.rgbGreen) << 8 | uint32_t(q.rgbRed) << 16 |
         uint32_t(q.rgbReserved) << 24;
}

// Depths kept as stored; 16 and 32 bits are converted to 24 on load.
bool IsTableDepth(int bits) { return bits == 1 || bits == 4 || bits == 8 || bits == 24; }

void FixPelsPerMeter(TQxBitmapInfoHeader& h) {
  if (h.biXPelsPerMeter == 0) h.biXPelsPerMeter = QxDefaultPelsPerMeter;
  if (h.biYPelsPerMeter == 0) h.biYPelsPerMeter = QxDefaultPelsPerMeter;
}

void CheckSize(const TQxBitmapInfoHeader& h) {
  // A negative height means top-down rows; INT32_MIN is refused because its absolute value does
  // not fit.
  if (h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == INT32_MIN)
    throw EQxDIBInvalidDIB("TQxInternalDIB.LoadFromStream: Invalid Width or Height");
}

// rowBytes x rows, or -1 when that exceeds what a picture may take (the
// product of two header values can overflow 64 bits).
int64_t PixelBytes(int64_t rowBytes, int64_t rows) {
  // The division test avoids forming the product first; rowBytes 4000 with 300000 rows would be
  // 1.2e9, above the cap, so -1.
  if (rowBytes < 0 || rows < 0) return -1;
  if (rows != 0 && rowBytes > kMaxBitsSize / rows) return -1;
  return rowBytes * rows;
}

int64_t AbsHeight(const TQxBitmapInfoHeader& h) { return h.biHeight < 0 ? -int64_t(h.biHeight) : h.biHeight; }

// 16- and 32-bit pixels become 24-bit ones, channel by channel scaled so that
// each mask's largest value gives 255. Source rows come from the reader.
void ConvertTo24(TQxDIBInfos& d, QxByteReader& src, bool useFMO, bool clipboard) {
  TQxBitmapInfoHeader& h = d.W3Head;
  uint32_t masks[3];
  if (h.biCompression == 0) {
    // Plain 16-bit pixels are 5-5-5 and plain 32-bit ones 8-8-8; bit-field masks come from the
    // first three colour entries.
    if (h.biBitCount == 16) masks[0] = 0x7C00, masks[1] = 0x03E0, masks[2] = 0x001F;
    else masks[0] = 0xFF0000, masks[1] = 0xFF00, masks[2] = 0xFF;
  } else {
    for (int i = 0; i < 3; ++i) masks[i] = Mask(d, i);
  }
  for (uint32_t m : masks)
    if (m == 0) throw EQxDIBInvalidDIB("TQxInternalDIB.LoadFromStream: Invalid Masks");
  const QxMaskChannel ch[3] = {QxMaskChannel(masks[0]), QxMaskChannel(masks[1]),
                               QxMaskChannel(masks[2])};
  const int64_t w = h.biWidth, rows = AbsHeight(h);
  const int bytesPer = h.biBitCount == 16 ? 2 : 4;
  // Rows are padded to 4 bytes; width 3 at 16 bits gives 8-byte source rows and 12-byte
  // destination rows.
  const int64_t srcRow = (w * bytesPer + 3) / 4 * 4;
  const int64_t dstRow = (w * 3 + 3) / 4 * 4;
  if (PixelBytes(dstRow, rows) < 0 || PixelBytes(srcRow, rows) < 0)
    throw EQxDIBInvalidDIB("TQxInternalDIB.LoadFromStream: Invalid Width or Height");
  // The whole source must be present before memory is taken; short clipboard data and short files
  // throw different errors.
  if (uint64_t(srcRow * rows) > src.Remaining()) {
    if (clipboard) throw EQxDIBInvalidDIB("TQxDIB.LoadFromClipboardFormat: Invalid Clipboard Data");
    throw plat::EReadError();
  }
  d.BitsSize = int32_t(dstRow * rows);
  d.Bits = GetMemory(d.BitsSize, useFMO);
  std::vector<uint8_t> scratch(static_cast<size_t>(srcRow));
  for (int64_t y = 0; y < rows; ++y) {
    src.ReadBuffer(scratch.data(), scratch.size());
    uint8_t* out = d.Bits.data() + dstRow * y;
    // The last 4 bytes of each row are cleared so that padding is zero; the pixels then overwrite
    // their part.
    std::memset(out + dstRow - 4, 0, 4);
    for (int64_t x = 0; x < w; ++x) {
      const uint8_t* s = scratch.data() + x * bytesPer;
      uint32_t v = bytesPer == 2 ? U16(s) : U32(s);
      auto* t = reinterpret_cast<TQxTriple*>(out + x * 3);
      // Each channel is scaled to 0..255 by its mask, and the triple is stored blue first.
      t->B = ch[2].Of(v), t->G = ch[1].Of(v), t->R = ch[0].Of(v);
    }
  }
  // The three masks are dropped from the front of Colors so colour entries start at 0 again,
  // matching the now uncompressed 24-bit header.
  if (h.biCompression == kBitFields) std::memmove(d.Colors, d.Colors + 3, 256 * sizeof(TQxRGBQuad));
  h.biCompression = 0;
  h.biBitCount = 24;
  h.biSizeImage = 0;
}

// The pixel data of a 1-, 4-, 8- or 24-bit picture, as stored. bitsSize is
// what the header says the data take; uncompressed data always take at least
// their rows, so every later reader finds them.
void ReadStoredBits(TQxDIBInfos& d, QxByteReader& src, int64_t bitsSize, bool useFMO, bool clipboard) {
  const TQxBitmapInfoHeader& h = d.W3Head;
  // Run-length data count only with the matching depth. Other compression values are read as plain
  // rows here, and GetPixelFormat refuses them later.
  const bool rle = (h.biCompression == kRLE8 && h.biBitCount == 8) ||
                   (h.biCompression == kRLE4 && h.biBitCount == 4);
  const int64_t rows = PixelBytes(DIBRowBytes(h.biWidth, h.biBitCount), AbsHeight(h));
  if (rows < 0)
    throw EQxDIBInvalidDIB("TQxInternalDIB.LoadFromStream: Invalid Width or Height");
  if (rle) {
    // Run-length data take bfSize minus bfOffBits, or else biSizeImage; the size must be positive
    // and within the cap.
    if (bitsSize <= 0) bitsSize = h.biSizeImage;
    if (bitsSize <= 0 || bitsSize > kMaxBitsSize)
      throw EQxDIBInvalidDIBFile("TQxInternalDIB.LoadFromFile: Invalid Bitmap Data Size");
  } else if (clipboard && bitsSize < rows) {
    throw EQxDIBInvalidDIB("TQxDIB.LoadFromClipboardFormat: Invalid Clipboard Data");
  } else {
    // Plain rows take at least width x height bytes even when the header claims less, so later
    // readers never run past Bits.
    bitsSize = std::max(bitsSize, rows);
  }
  // Checked before allocating, so a header claiming more than the stream holds throws instead of
  // taking memory.
  if (uint64_t(bitsSize) > src.Remaining()) throw plat::EReadError();
  d.BitsSize = int32_t(bitsSize);
  d.Bits = GetMemory(bitsSize, useFMO);
  src.ReadBuffer(d.Bits.data(), d.Bits.size());
}

}  // namespace

// ------------------------------------------------------------------ helpers

std::vector<uint8_t> GetMemory(int64_t Size, bool UseFMO) {
  // Both errors mean the same cap; UseFMO only chooses which one is thrown.
  if (Size < 0 || Size > kMaxBitsSize) {
    if (UseFMO) throw plat::EOutOfResources("GetMemory: Cannot Make File Mapping Object");
    throw plat::EOutOfMemory("GetMemory: Out Of Memory");
  }
  return std::vector<uint8_t>(size_t(Size), 0);
}

// Swaps with an empty vector so the memory itself is released, not only the size.
void ReleaseMemory(std::vector<uint8_t>& Bits) { std::vector<uint8_t>().swap(Bits); }

int GetNumColors(int BitCount) {
  switch (BitCount) {
    case 1: return 2;
    case 4: return 16;
    case 8: return 256;
    default: return 0;
  }
}

// The shift that brings the mask's top bit to bit 7, positive to the right and negative to the
// left; 0x1F gives -3 and 0xFF00 gives 8.
int GetMaskShift(uint32_t Mask) {
  if (Mask == 0) throw plat::EAssertionFailed("GetMaskShift: Mask Must not be 0");
  int r = 0;
  while (Mask >= 256) Mask >>= 1, ++r;
  while (Mask < 128) Mask <<= 1, --r;
  return r;
}

QxMaskChannel::QxMaskChannel(uint32_t mask) : Mask(mask) {
  if (mask == 0) return;
  Shift = GetMaskShift(mask);
  // Max is the mask moved to that place, the channel's largest value; 0x7C00 gives shift 7 and Max
  // 248.
  Max = Shift >= 0 ? mask >> Shift : mask << -Shift;
}

uint8_t QxMaskChannel::Of(uint32_t pixel) const {
  if (Max == 0) return 0;
  const uint32_t part = pixel & Mask;
  // Scaled so the top value maps to 255; with mask 0x7C00, pixel 0x4000 gives 128 * 255 / 248 =
  // 131.
  return uint8_t((Shift >= 0 ? part >> Shift : part << -Shift) * 255 / Max);
}

// Width 5 at 4 bits is 20 bits, rounded up to 32, so 4 bytes.
int64_t DIBRowBytes(int64_t width, int bitCount) { return (width * bitCount + 31) / 32 * 4; }

plat::HPalette GetPaletteFromDIBInfos(const TQxDIBInfos& DIBInfos) {
  uint32_t n = DIBInfos.W3Head.biClrUsed;
  // A header with no colours gives no palette, so direct-colour pictures return null.
  if (n == 0) return nullptr;
  std::vector<plat::PaletteEntry> e;
  for (uint32_t i = 0; i < std::min<uint32_t>(n, 256); ++i) {
    const TQxRGBQuad& q = DIBInfos.Colors[i];
    e.push_back({q.rgbRed, q.rgbGreen, q.rgbBlue, 0});
  }
  plat::HPalette p = plat::CreatePalette(e);
  if (!p) throw plat::EOutOfResources("GetPaletteFromDIBInfos: Cannot Make Palette");
  return p;
}

// OS/2 core header: 16-bit width and height at offsets 4 and 6, then 3-byte colours from offset
// 12. The loop stops at the span's end, so a short table leaves the rest black.
void ConvertBitmapHeaderPMToW3(TQxDIBInfos& Infos, std::span<const uint8_t> pm) {
  TQxBitmapInfoHeader& h = Infos.W3Head;
  h = TQxBitmapInfoHeader();
  h.biWidth = U16(pm.data() + 4);
  h.biHeight = U16(pm.data() + 6);
  h.biPlanes = U16(pm.data() + 8);
  h.biBitCount = U16(pm.data() + 10);
  h.biClrUsed = uint32_t(GetNumColors(h.biBitCount));
  for (auto& q : Infos.Colors) q = {};
  for (uint32_t i = 0; i < h.biClrUsed && 12 + 3 * i + 2 < pm.size(); ++i) {
    const uint8_t* c = pm.data() + 12 + 3 * i;
    Infos.Colors[i] = {c[0], c[1], c[2], 0};
  }
}

// ------------------------------------------------------------------ store

TQxInternalDIB::TQxInternalDIB(bool AnUseFMO) : UseFMO(AnUseFMO) { CreateDIB(1, 1, 8, 256); }

TQxInternalDIB::~TQxInternalDIB() { FreeDIB(); }

void TQxInternalDIB::CreateDIB(int32_t AWidth, int32_t AHeight, int BitCount, int NumColors) {
  // Only table depths are allowed, with a positive width, a nonzero height and up to 256 colours.
  if (AWidth <= 0 || AHeight == 0 || AHeight == INT32_MIN || NumColors < 0 || NumColors > 256 ||
      !IsTableDepth(BitCount))
    throw EQxDIBInvalidDIBPara("TQxInternalDIB.CreateDIB: Invalid Parameters");
  int64_t absH = AHeight < 0 ? -int64_t(AHeight) : AHeight;
  int64_t size = PixelBytes(DIBRowBytes(AWidth, BitCount), absH);
  TQxDIBInfos d;
  d.Bits = GetMemory(size, UseFMO);
  d.BitsSize = int32_t(size);
  TQxBitmapInfoHeader& h = d.W3Head;
  h.biWidth = AWidth;
  h.biHeight = AHeight;
  h.biBitCount = uint16_t(BitCount);
  h.biClrUsed = uint32_t(NumColors);
  // The new data are built in full before they replace the old, so a throw from GetMemory leaves
  // the store as it was.
  DIBInfos = std::move(d);
  Palette.reset();
  Width = AWidth;
  Height = int32_t(absH);
  PaletteModified = true;
}

void TQxInternalDIB::FreeDIB() {
  ReleaseMemory(DIBInfos.Bits);
  DIBInfos.BitsSize = 0;
  Palette.reset();
}

void TQxInternalDIB::UpdatePalette() {
  // Only an unshared store may change its palette, since every sharer would see the change.
  if (RefCount != 1) throw plat::EAssertionFailed("TQxInternalDIB.UpdatePalette: RefCount Must be 1");
  Palette.reset();
  PaletteModified = true;
}

void TQxInternalDIB::Commit(TQxDIBInfos&& infos) {
  FreeDIB();
  DIBInfos = std::move(infos);
  Width = DIBInfos.W3Head.biWidth;
  Height = int32_t(AbsHeight(DIBInfos.W3Head));
  UpdatePalette();
}

void TQxInternalDIB::LoadFromStream(QxByteReader& s) {
  TQxDIBInfos d;
  // Seek targets are relative to where the BMP starts in the stream, so a BMP inside a larger
  // stream still reads correctly.
  const uint64_t start = s.Position();
  uint8_t fh[14];
  s.ReadBuffer(fh, sizeof fh);
  if (U16(fh) != 0x4D42) throw EQxDIBInvalidDIBFile("TQxInternalDIB.LoadFromFile: File type is invalid");
  const uint32_t bfSize = U32(fh + 2), bfOffBits = U32(fh + 10);
  // The data size the file header implies. It may be zero or negative, and only run-length data
  // rely on it.
  const int64_t bitsSize = int64_t(bfSize) - int64_t(bfOffBits);
  uint8_t hs[4];
  s.ReadBuffer(hs, 4);
  const uint32_t headSize = U32(hs);
  TQxBitmapInfoHeader& h = d.W3Head;
  if (headSize == 40) {
    uint8_t rest[36];
    s.ReadBuffer(rest, sizeof rest);
    ParseW3Rest(rest, h);
    FixPelsPerMeter(h);
    switch (h.biBitCount) {
      case 1: case 4: case 8: case 16: case 24: case 32: break;
      default: throw EQxDIBInvalidDIB("TQxInternalDIB.LoadFromStream: Invalid BitCout");
    }
    // biClrUsed 0 means the full table for the depth: 256 for 8-bit, 0 for 24-bit.
    if (h.biClrUsed == 0) h.biClrUsed = uint32_t(GetNumColors(h.biBitCount));
    const uint64_t n = h.biClrUsed;
    const uint64_t masks = h.biCompression == kBitFields ? 3 : 0;
    uint8_t area[QxBitmapInfoSize - 40];
    // At most 256 colours plus the 3 masks are kept; 8-bit with bit fields reads (256 + 3) * 4 =
    // 1036 bytes.
    const uint64_t take = (std::min<uint64_t>(n, 256) + masks) * 4;
    s.ReadBuffer(area, size_t(take));
    SetColourArea(d, area, size_t(take));
    // Entries past 256 are skipped, and biClrUsed is capped at 256 afterwards.
    if (n > 256) s.Seek(s.Position() + (n - 256) * 4);
    // The pixel offset must lie past both headers and the whole stated table.
    if (uint64_t(bfOffBits) < 14 + 40 + 4 * n + 4 * masks)
      throw EQxDIBInvalidDIB("TQxInternalDIB.LoadFromFile: bfOffBits is too small");
    s.Seek(start + bfOffBits);
    if (n > 256) h.biClrUsed = 256;
  } else if (headSize == 12) {
    // The 4 size bytes already read start the buffer; the core header has 16-bit fields and 3-byte
    // colours.
    uint8_t pm[12 + 3 * 256];
    std::memcpy(pm, hs, 4);
    s.ReadBuffer(pm + 4, 8);
    const int bits = U16(pm + 10);
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24)
      throw EQxDIBInvalidDIB("TQxInternalDIB.LoadFromStream: Invalid BitCount");
    const int n = GetNumColors(bits);
    s.ReadBuffer(pm + 12, size_t(3 * n));
    if (uint64_t(bfOffBits) < uint64_t(14 + 12 + 3 * n))
      throw EQxDIBInvalidDIB("TQxInternalDIB.LoadFromFile: bfOffBits is too small");
    s.Seek(start + bfOffBits);
    ConvertBitmapHeaderPMToW3(d, std::span<const uint8_t>(pm, size_t(12 + 3 * n)));
  } else {
    throw EQxDIBInvalidDIB("TQxInternalDIB.LoadFromStream: Invalid Bitmap Header Size");
  }
  CheckSize(h);
  if (IsTableDepth(h.biBitCount)) ReadStoredBits(d, s, bitsSize, UseFMO, false);
  else ConvertTo24(d, s, UseFMO, false);
  Commit(std::move(d));
}

void TQxInternalDIB::SaveToStream(std::vector<uint8_t>& o) const {
  const TQxBitmapInfoHeader& h = DIBInfos.W3Head;
  // Always writes a Windows header of 14 + 40 = 54 bytes and then 4 bytes per colour, so 256
  // colours put the pixels at offset 1078.
  const uint32_t off = 54 + 4 * std::min<uint32_t>(h.biClrUsed, 256);
  o.push_back('B'), o.push_back('M');
  Put32(o, off + uint32_t(DIBInfos.BitsSize));
  Put32(o, 0);
  Put32(o, off);
  WriteW3(o, h);
  WriteColours(o, DIBInfos);
  o.insert(o.end(), DIBInfos.Bits.begin(), DIBInfos.Bits.end());
}

void TQxInternalDIB::LoadFromClipboardFormat(const plat::GlobalBlock& AData) {
  static const char* kBad = "TQxDIB.LoadFromClipboardFormat: Invalid Clipboard Data";
  // Clipboard data are a packed DIB: header, colours, then pixels, with no file header.
  if (!AData || AData->size() < 4) throw EQxDIBInvalidDIB(kBad);
  const std::vector<uint8_t>& b = *AData;
  TQxDIBInfos d;
  TQxBitmapInfoHeader& h = d.W3Head;
  uint64_t headSize;
  const uint32_t first = U32(b.data());
  if (first == 40) {
    if (b.size() < 40) throw EQxDIBInvalidDIB(kBad);
    ParseW3Rest(b.data() + 4, h);
    uint64_t n = h.biClrUsed ? h.biClrUsed : uint64_t(GetNumColors(h.biBitCount));
    // Header, colour table and 12 bytes of masks; the pixels start right after them.
    headSize = 40 + 4 * n + (h.biCompression == kBitFields ? 12 : 0);
    if (headSize > b.size()) throw EQxDIBInvalidDIB(kBad);
    // At most QxBitmapInfoSize bytes of header and table are copied.
    SetColourArea(d, b.data() + 40, size_t(std::min<uint64_t>(headSize, QxBitmapInfoSize) - 40));
    FixPelsPerMeter(h);
    h.biClrUsed = uint32_t(std::min<uint64_t>(n, 256));
  } else if (first == 12) {
    if (b.size() < 12) throw EQxDIBInvalidDIB(kBad);
    headSize = 12 + 3 * uint64_t(GetNumColors(U16(b.data() + 10)));
    if (headSize > b.size()) throw EQxDIBInvalidDIB(kBad);
    ConvertBitmapHeaderPMToW3(d, std::span<const uint8_t>(b.data(), size_t(headSize)));
  } else {
    throw EQxDIBInvalidDIB(kBad);
  }
  CheckSize(h);
  QxByteReader rows(std::span<const uint8_t>(b).subspan(size_t(headSize)));
  // Everything after the header counts as pixel data.
  const int64_t bitsSize = int64_t(b.size() - headSize);
  switch (h.biBitCount) {
    case 1: case 4: case 8: case 24: ReadStoredBits(d, rows, bitsSize, UseFMO, true); break;
    case 16: case 32: ConvertTo24(d, rows, UseFMO, true); break;
    default: throw EQxDIBInvalidDIB("TQxInternalDIB.LoadFromClipboardFormat: Invalid biBitCount");
  }
  Commit(std::move(d));
}

plat::GlobalBlock TQxInternalDIB::SaveToClipboardFormat() const {
  auto block = std::make_shared<std::vector<uint8_t>>();
  // Reserves room for the header, a full table and the pixels.
  block->reserve(40 + 1024 + DIBInfos.Bits.size());
  WriteW3(*block, DIBInfos.W3Head);
  WriteColours(*block, DIBInfos);
  block->insert(block->end(), DIBInfos.Bits.begin(), DIBInfos.Bits.end());
  return block;
}

// Only depth and compression pairs the rest of the code handles are accepted; 8 bits with bit
// fields, for example, throws.
TQxPixelFormat TQxInternalDIB::GetPixelFormat() const {
  const TQxBitmapInfoHeader& h = DIBInfos.W3Head;
  switch (h.biBitCount) {
    case 1:
      if (h.biCompression == 0) return qxPf1Bit;
      throw EQxDIBInvalidDIB("TQxInternalDIB.GetPixelFormat: Invalid DIB(1Bit)");
    case 4:
      if (h.biCompression == 0) return qxPf4Bit;
      if (h.biCompression == kRLE4) return qxPf4BitRLE;
      throw EQxDIBInvalidDIB("TQxInternalDIB.GetPixelFormat: Invalid DIB(4Bit)");
    case 8:
      if (h.biCompression == 0) return qxPf8Bit;
      if (h.biCompression == kRLE8) return qxPf8BitRLE;
      throw EQxDIBInvalidDIB("TQxInternalDIB.GetPixelFormat: Invalid DIB(8Bit)");
    case 24:
      if (h.biCompression == 0) return qxPf24Bit;
      throw EQxDIBInvalidDIB("TQxInternalDIB.GetPixelFormat: Invalid DIB(24Bit)");
    default:
      throw EQxDIBInvalidDIB("TQxInternalDIB.GetPixelFormat: Invalid DIB(Illegal BitCount)");
  }
}

// ------------------------------------------------------------------ shared palettes

namespace {

// Run-length formats map to their plain depth; every other format becomes 24-bit.
plat::PixelFormat BitmapFormat(TQxPixelFormat pf) {
  switch (pf) {
    case qxPf1Bit: return plat::PixelFormat::pf1bit;
    case qxPf4Bit: case qxPf4BitRLE: return plat::PixelFormat::pf4bit;
    case qxPf8Bit: case qxPf8BitRLE: return plat::PixelFormat::pf8bit;
    default: return plat::PixelFormat::pf24bit;
  }
}

// Writes the bitmap's pixels into the store's rows (same size and depth),
// honouring the row order the header gives.
void PackBitmapRows(const plat::Bitmap& b, TQxDIBInfos& d) {
  const TQxBitmapInfoHeader& h = d.W3Head;
  const int w = h.biWidth, rows = int(AbsHeight(h)), bits = h.biBitCount;
  const int64_t rowBytes = DIBRowBytes(w, bits);
  // A size mismatch or a short pixel buffer leaves the rows untouched.
  if (b.GetWidth() != w || b.GetHeight() != rows || int64_t(d.Bits.size()) < rowBytes * rows) return;
  const bool indexed = plat::IsIndexed(b.GetPixelFormat());
  // Indices are cut to the depth, so 4 bits keeps only the low 4.
  const uint8_t top = uint8_t((1u << std::min(bits, 8)) - 1);
  for (int r = 0; r < rows; ++r) {
    // In a bottom-up store (positive height) the first stored row takes the bitmap's last row.
    const int y = h.biHeight > 0 ? rows - 1 - r : r;
    uint8_t* out = d.Bits.data() + rowBytes * r;
    // Each row is cleared first because 4- and 1-bit pixels are ORed in.
    std::memset(out, 0, size_t(rowBytes));
    for (int x = 0; x < w; ++x) {
      if (bits == 24) {
        uint32_t c = b.ColourAt(x, y);
        auto* t = reinterpret_cast<TQxTriple*>(out + 3 * x);
        t->B = uint8_t(c), t->G = uint8_t(c >> 8), t->R = uint8_t(c >> 16);
        continue;
      }
      // A direct-colour bitmap copied into an indexed store gives index 0 everywhere.
      uint8_t v = indexed ? uint8_t(b.Index(x, y) & top) : 0;
      // At 4 bits the even pixel takes the high nibble; at 1 bit pixel 0 is the top bit.
      if (bits == 8) out[x] = v;
      else if (bits == 4) out[x >> 1] |= (x & 1) ? v : uint8_t(v << 4);
      else out[x >> 3] |= uint8_t(v << (7 - (x & 7)));
    }
  }
}

}  // namespace

plat::HPalette QxHalftonePalette() {
  // Built once on first use and then shared: every combination of the red, green and blue level
  // tables, followed by the reserved colours.
  static const plat::HPalette p = [] {
    std::vector<plat::PaletteEntry> e;
    for (uint8_t r : QxRedColors)
      for (uint8_t g : QxGreenColors)
        for (uint8_t b : QxBlueColors) e.push_back({r, g, b, 0});
    for (const auto& c : QxReservedColors) e.push_back({c[0], c[1], c[2], 0});
    return plat::CreatePalette(e);
  }();
  return p;
}

plat::HPalette QxBlackWhitePalette() {
  static const plat::HPalette p = [] {
    plat::PaletteEntry e[2] = {{0, 0, 0, 0}, {255, 255, 255, 0}};
    return plat::CreatePalette(e);
  }();
  return p;
}

uint32_t QxColorToRGB(int32_t c) {
  // Non-negative values are already RGB. Negative ones name a system colour by their low byte, and
  // unknown indices give black.
  if (c >= 0) return uint32_t(c);
  // The classic scheme's system colours, by index, as 0x00BBGGRR.
  static const uint32_t kSystem[] = {
      0xC8D0D4, 0xA56E3A, 0x6A240A, 0x808080, 0xC8D0D4, 0xFFFFFF, 0x000000, 0x000000,
      0x000000, 0xFFFFFF, 0xC8D0D4, 0xC8D0D4, 0x808080, 0x6A240A, 0xFFFFFF, 0xC8D0D4,
      0x808080, 0x808080, 0x000000, 0xC8D0D4, 0xFFFFFF};
  uint32_t i = uint32_t(c) & 0xFF;
  return i < std::size(kSystem) ? kSystem[i] : 0;
}

// ------------------------------------------------------------------ TQxDIB

TQxDIB::TQxDIB() {
  InternalDIB = new TQxInternalDIB(DefaultUseFMO);
  // Carries the new store's pending palette change into this DIB's flag.
  UpdatePaletteModified();
}

TQxDIB::~TQxDIB() { ReleaseInternalDIB(); }

void TQxDIB::ReleaseInternalDIB() {
  if (!InternalDIB) return;
  // The store is deleted when the last DIB lets go of it.
  if (--InternalDIB->RefCount == 0) delete InternalDIB;
  InternalDIB = nullptr;
}

// Takes over one reference; a caller that shares a store raises RefCount first.
void TQxDIB::TakeStore(TQxInternalDIB* store) {
  ReleaseInternalDIB();
  InternalDIB = store;
}

void TQxDIB::UniqueDIB() {
  // Copy on write: a shared store is duplicated before this DIB changes it, so the others are
  // untouched.
  if (InternalDIB->RefCount == 1) return;
  auto* copy = new TQxInternalDIB(InternalDIB->UseFMO);
  // The copy's blank 1 x 1 picture is dropped before the shared data are copied in.
  copy->FreeDIB();
  copy->Width = InternalDIB->Width;
  copy->Height = InternalDIB->Height;
  copy->DIBInfos = InternalDIB->DIBInfos;  // the pixel bytes are copied with it
  TakeStore(copy);
  UpdatePaletteModified();
}

void TQxDIB::UpdatePaletteModified() {
  if (InternalDIB->RefCount != 1)
    throw plat::EAssertionFailed("TQxDIB.UpdatePaletteModified RefCount Must be 1");
  if (InternalDIB->PaletteModified) {
    InternalDIB->PaletteModified = false;
    PaletteModified = true;
  }
}

// Reads into a fresh store and takes it only when the read succeeded, so a
// failed load leaves the picture as it was.
void TQxDIB::LoadNewStore(const std::function<void(TQxInternalDIB&)>& read) {
  auto store = std::make_unique<TQxInternalDIB>(InternalDIB->UseFMO);
  // If read throws, the unique_ptr deletes the fresh store and InternalDIB stays unchanged.
  read(*store);
  TakeStore(store.release());
  UpdatePaletteModified();
  Changed();
}

void TQxDIB::LoadFromStream(QxByteReader& Stream) {
  LoadNewStore([&](TQxInternalDIB& store) { store.LoadFromStream(Stream); });
}

void TQxDIB::SaveToStream(std::vector<uint8_t>& out) const { InternalDIB->SaveToStream(out); }

void TQxDIB::LoadFromBytes(std::span<const uint8_t> data) {
  QxByteReader r(data);
  LoadFromStream(r);
}

bool TQxDIB::SaveToFile(const plat::GamePath& gamePath) const {
  std::vector<uint8_t> out;
  SaveToStream(out);
  // Returns what WriteFile reports; the DIB itself is not changed.
  return plat::WriteFile(gamePath, out.data(), out.size());
}

void TQxDIB::LoadFromClipboardFormat(unsigned AFormat, const plat::GlobalBlock& AData,
                                     const plat::HPalette&) {
  // Only CF_DIB is accepted, and the palette argument is ignored.
  if (AFormat != plat::Clipboard::CF_DIB || !AData)
    throw plat::EInvalidGraphic("TQxDIB.LoadFromClipboardFormat: Invalid Clipboard Format or No Data");
  LoadNewStore([&](TQxInternalDIB& store) { store.LoadFromClipboardFormat(AData); });
}

void TQxDIB::SaveToClipboardFormat(unsigned& Format, plat::GlobalBlock& Data,
                                   plat::HPalette& APalette) const {
  Format = plat::Clipboard::CF_DIB;
  // No separate palette is handed out; the colours travel inside the block.
  APalette.reset();
  Data = InternalDIB->SaveToClipboardFormat();
}

// A new blank store of the given shape replaces the current one.
static void ReplaceWithBlank(TQxDIB& dib, int32_t w, int32_t h, int bits, int colours,
                             void (*take)(TQxDIB&, TQxInternalDIB*)) {
  // The store uses the DIB's memory setting. If CreateDIB throws, the store is deleted and the DIB
  // keeps its old one; on success the picture is blank, so resizing keeps no pixels.
  auto* store = new TQxInternalDIB(dib.InternalDIB->UseFMO);
  try {
    store->FreeDIB();
    store->CreateDIB(w, h, bits, colours);
  } catch (...) {
    delete store;
    throw;
  }
  take(dib, store);
}

void TQxDIB::SetWidth(int32_t Value) {
  if (Value <= 0) throw EQxDIBInvalidDIBPara("TQxDIB.SetWidth: Invalid Width");
  // An unchanged width does nothing.
  if (Value == InternalDIB->Width) return;
  const auto& h = InternalDIB->DIBInfos.W3Head;
  ReplaceWithBlank(*this, Value, InternalDIB->Height, h.biBitCount,
                   int(std::min<uint32_t>(h.biClrUsed, 256)),
                   [](TQxDIB& d, TQxInternalDIB* s) { d.TakeStore(s); });
  UpdatePaletteModified();
  Changed();
}

void TQxDIB::SetHeight(int32_t Value) {
  // A negative height asks for top-down rows; only 0 is refused.
  if (Value == 0) throw EQxDIBInvalidDIBPara("TQxDIB.SetWidth: Invalid Height");
  if (Value == InternalDIB->Height) return;
  const auto& h = InternalDIB->DIBInfos.W3Head;
  ReplaceWithBlank(*this, InternalDIB->Width, Value, h.biBitCount,
                   int(std::min<uint32_t>(h.biClrUsed, 256)),
                   [](TQxDIB& d, TQxInternalDIB* s) { d.TakeStore(s); });
  UpdatePaletteModified();
  Changed();
}

void TQxDIB::SetBitCount(int Value) {
  if (!IsTableDepth(Value)) throw EQxDIBInvalidDIBPara("TQxDIB.SetBitCount: Invalid BitCount");
  // A new depth gives a blank picture with that depth's full colour count.
  if (Value == GetBitCount()) return;
  ReplaceWithBlank(*this, InternalDIB->Width, InternalDIB->Height, Value, GetNumColors(Value),
                   [](TQxDIB& d, TQxInternalDIB* s) { d.TakeStore(s); });
  UpdatePaletteModified();
  Changed();
}

plat::HPalette TQxDIB::GetPalette() const {
  // The halftone modes hand out the shared fixed palettes. Otherwise the store's palette is made
  // on first request and cached on the store for every DIB using it.
  switch (FHalftoneMode) {
    case qxHtHalftone:
      if (auto p = QxHalftonePalette()) return p;
      throw plat::EOutOfResources("TQxDIB.GetPalette: Cannot Make Palette(1)");
    case qxHtHalftoneBW:
      if (auto p = QxBlackWhitePalette()) return p;
      throw plat::EOutOfResources("TQxDIB.GetPalette: Cannot Make Palette(1)");
    default:
      if (!InternalDIB->Palette && InternalDIB->DIBInfos.W3Head.biClrUsed != 0)
        InternalDIB->Palette = InternalDIB->MakePalette();
      return InternalDIB->Palette;
  }
}

plat::HPalette TQxDIB::OwnPaletteCopy() const {
  // Halftoning is switched off for the call to reach the store's own palette and restored on every
  // path. A copy is returned, leaving the cached palette with the store.
  TQxHalftoneMode saved = FHalftoneMode;
  const_cast<TQxDIB*>(this)->FHalftoneMode = qxHtNoHalftone;
  plat::HPalette p;
  try {
    p = GetPalette();
  } catch (...) {
    const_cast<TQxDIB*>(this)->FHalftoneMode = saved;
    throw;
  }
  const_cast<TQxDIB*>(this)->FHalftoneMode = saved;
  return p ? plat::CreatePalette(p->entries) : nullptr;
}

void TQxDIB::SetPalette(plat::HPalette Value) {
  // The store is unshared first so other DIBs keep their colours.
  UniqueDIB();
  TQxInternalDIB& s = *InternalDIB;
  if (Value) {
    plat::PaletteEntry e[256];
    // Up to 256 entries are taken and an empty palette throws; a null palette clears the table.
    int n = plat::GetPaletteEntries(Value, 0, 256, e);
    if (n == 0) throw EQxDIBInvalidPalette("TQxDIB.SetPalette: Invalid Palette");
    s.DIBInfos.W3Head.biClrUsed = uint32_t(n);
    for (int i = 0; i < n; ++i) s.DIBInfos.Colors[i] = {e[i].blue, e[i].green, e[i].red, 0};
    // The given handle becomes the store's cached palette.
    s.Palette = std::move(Value);
  } else {
    s.DIBInfos.W3Head.biClrUsed = 0;
    s.Palette.reset();
  }
  s.PaletteModified = true;
  UpdatePaletteModified();
  Changed();
}

void TQxDIB::SetPixelFormat(TQxPixelFormat Value) {
  // Progress is reported only for the listed conversions. The store does the conversion itself,
  // with the background colour turned into RGB.
  const TQxPixelFormat from = GetPixelFormat();
  if (Value == from) return;
  UniqueDIB();
  struct Run {
    TQxPixelFormat from, to;
    int max;
    const char* text;
  };
  static const Run kRuns[] = {
      {qxPf24Bit, qxPf4Bit, 16, "PixelFormat 24Bit -> 4Bit"},
      {qxPf24Bit, qxPf4BitRLE, 16, "PixelFormat 24Bit -> 4BitRLE"},
      {qxPf24Bit, qxPf8Bit, 256, "PixelFormat 24Bit -> 8Bit"},
      {qxPf24Bit, qxPf8BitRLE, 256, "PixelFormat 24Bit -> 8BitRLE"},
      {qxPf8Bit, qxPf4Bit, 16, "PixelFormat 8Bit -> 4Bit"},
      {qxPf8Bit, qxPf4BitRLE, 16, "PixelFormat 8Bit -> 4BitRLE"},
      {qxPf8BitRLE, qxPf4Bit, 16, "PixelFormat 8BitRLE -> 4Bit"},
      {qxPf8BitRLE, qxPf4BitRLE, 16, "PixelFormat 8BitRLE -> 4BitRLE"},
  };
  bool opened = false;
  for (const Run& r : kRuns)
    if (r.from == from && r.to == Value) {
      InitializeProgressHandler(r.max, r.text);
      StartProgress();
      opened = true;
    }
  try {
    InternalDIB->SetPixelFormat(Value, ConvertMode, QxColorToRGB(BGColor),
                                [this] { ProgressHandler(); });
  } catch (...) {
    // On failure too, the palette state is carried over and the progress closed before the error
    // goes on.
    UpdatePaletteModified();
    if (opened) EndProgress();
    throw;
  }
  UpdatePaletteModified();
  if (opened) EndProgress();
  UpdatePaletteModified();
  Changed();
}

void TQxDIB::InitializeProgressHandler(int32_t AMax, const std::string& AText) {
  ProgressString = AText;
  MaxNumberOfProgresses = AMax;
  NumberOfProgresses = 0;
}

void TQxDIB::StartProgress() {
  Progress(plat::ProgressStage::Starting, 0, false, {0, 0, GetWidth(), GetHeight()}, ProgressString);
}

void TQxDIB::ProgressHandler() {
  ++NumberOfProgresses;
  // Steps at or past the maximum are counted but not reported; with a maximum of 16, step 8
  // reports 50%.
  if (NumberOfProgresses >= MaxNumberOfProgresses) return;
  Progress(plat::ProgressStage::Running, NumberOfProgresses * 100 / MaxNumberOfProgresses, false,
           {0, 0, GetWidth(), GetHeight()}, ProgressString);
}

void TQxDIB::EndProgress() {
  Progress(plat::ProgressStage::Ending, 100, true, {0, 0, GetWidth(), GetHeight()}, ProgressString);
}

void TQxDIB::Draw(plat::Canvas& ACanvas, const plat::Rect& r) {
  // Without halftoning the picture is drawn stretched through a toolkit bitmap.
  if (FHalftoneMode == qxHtNoHalftone) {
    plat::Bitmap picture;
    AssignTo(picture);
    ACanvas.StretchDraw(r, picture);
    return;
  }
  const int w = std::abs(r.Width()), h = std::abs(r.Height());
  if (w == 0 || h == 0) return;
  const TQxHalftoneMode saved = FHalftoneMode;
  // For halftoning, the picture is drawn at the target size into a temporary DIB with this one's
  // depth and own palette, converted to the halftone format and then drawn. The mode is cleared
  // meanwhile so the inner Draw takes the plain path, and it is restored on every exit.
  FHalftoneMode = qxHtNoHalftone;
  try {
    TQxDIB temp;
    temp.SetBitCount(GetBitCount());
    temp.SetWidth(w);
    temp.SetHeight(h);
    if (auto own = OwnPaletteCopy()) temp.SetPalette(own);
    {
      // The canvas packs its drawing back into temp when destroyed, which must happen before the
      // conversion.
      TQxDIBCanvas canvas(&temp);
      Draw(canvas, {0, 0, w, h});
    }
    temp.SetPixelFormat(saved == qxHtHalftone ? qxPfHalftone : qxPfHalftoneBW);
    temp.Draw(ACanvas, r);
  } catch (...) {
    FHalftoneMode = saved;
    throw;
  }
  FHalftoneMode = saved;
}

void TQxDIB::Assign(const plat::Persistent* Source) {
  // A null source resets the DIB to a blank default store.
  if (!Source) {
    TakeStore(new TQxInternalDIB(DefaultUseFMO));
    UpdatePaletteModified();
    Changed();
    return;
  }
  if (auto* other = dynamic_cast<const TQxDIB*>(Source)) {
    if (other == this) return;
    // The other DIB's store is shared, not copied. Its count is raised before ours is released, so
    // a store both already share is never deleted in between.
    ++other->InternalDIB->RefCount;
    TakeStore(other->InternalDIB);
    BGColor = other->BGColor;
    ConvertMode = other->ConvertMode;
    FHalftoneMode = other->FHalftoneMode;
    PaletteModified = true;
    Changed();
    return;
  }
  if (auto* bmp = dynamic_cast<const plat::Bitmap*>(Source)) {
    int bits = plat::BitsOf(bmp->GetPixelFormat());
    // 32-bit bitmaps become 24-bit stores, so their alpha is dropped.
    if (bits == 32) bits = 24;
    auto* store = new TQxInternalDIB(InternalDIB->UseFMO);
    try {
      store->FreeDIB();
      store->CreateDIB(bmp->GetWidth(), bmp->GetHeight(), bits, 0);
      TQxDIBInfos& d = store->DIBInfos;
      // Only indexed bitmaps' palettes are copied, up to the depth's colour count.
      if (plat::HPalette p = bmp->GetPalette(); p && bits <= 8) {
        const size_t n = std::min<size_t>(p->entries.size(), size_t(GetNumColors(bits)));
        for (size_t i = 0; i < n; ++i)
          d.Colors[i] = {p->entries[i].blue, p->entries[i].green, p->entries[i].red, 0};
      }
      PackBitmapRows(*bmp, d);
      // CreateDIB was given 0 colours, so the depth's full count is set here.
      if (d.W3Head.biClrUsed == 0) d.W3Head.biClrUsed = uint32_t(GetNumColors(bits));
      FixPelsPerMeter(d.W3Head);
    } catch (...) {
      delete store;
      throw;
    }
    TakeStore(store);
    InternalDIB->UpdatePalette();
    UpdatePaletteModified();
    Changed();
    return;
  }
  TQxGraphic::Assign(Source);
  Changed();
}

void TQxDIB::AssignTo(plat::Persistent& Dest) const {
  if (auto* dib = dynamic_cast<TQxDIB*>(&Dest)) {
    dib->Assign(this);
    return;
  }
  auto* bmp = dynamic_cast<plat::Bitmap*>(&Dest);
  if (!bmp) {
    TQxGraphic::AssignTo(Dest);
    return;
  }
  const TQxPixelFormat pf = GetPixelFormat();
  // The store is packed as a clipboard DIB and decoded by the platform, then copied pixel by pixel
  // at the matching depth, keeping indices for indexed formats.
  plat::DecodedPicture pic = plat::DecodePackedDib(*InternalDIB->SaveToClipboardFormat());
  if (!pic) throw EQxDIBInvalidDIB("TQxDIB.AssignTo: " + pic.error);
  const plat::Bitmap& src = *pic.bitmap;
  bmp->SetPixelFormat(BitmapFormat(pf));
  bmp->SetSize(GetWidth(), GetHeight());
  bmp->SetPalette(OwnPaletteCopy());
  for (int y = 0; y < GetHeight(); ++y)
    for (int x = 0; x < GetWidth(); ++x) {
      if (plat::IsIndexed(bmp->GetPixelFormat())) bmp->Index(x, y) = src.Index(x, y);
      else bmp->Pixel(x, y) = src.ColourAt(x, y) & 0xFFFFFF;
    }
}

// ------------------------------------------------------------------ canvas

TQxDIBCanvas::TQxDIBCanvas(TQxDIB* ADIB) : DIB(ADIB) {
  // A canvas needs the file-mapping memory setting and an uncompressed store; the store is
  // unshared first so drawing changes only this DIB.
  if (!ADIB || !ADIB->GetUseFMO()) throw EQxDIBCanvasFailed("TQxDIBCanvas.Create: Cannot Create Canvas");
  ADIB->UniqueDIB();
  const uint32_t c = ADIB->InternalDIB->DIBInfos.W3Head.biCompression;
  if (c != 0) throw plat::EOutOfResources("TQxDIBCanvas.Create: Cannot Create Memory DC");
  // Drawing goes to a toolkit bitmap copy, and Flush packs it back into the store.
  ADIB->AssignTo(section_);
  SetTarget(&section_);
}

void TQxDIBCanvas::Flush() {
  DIB->UniqueDIB();
  PackBitmapRows(section_, DIB->InternalDIB->DIBInfos);
}

TQxDIBCanvas::~TQxDIBCanvas() {
  try {
    // Errors while writing back are swallowed, but Changed is still raised.
    Flush();
    DIB->UpdatePaletteModified();
  } catch (...) {
    // A destructor cannot pass errors on; the pixels drawn so far are kept.
  }
  DIB->Changed();
}

// ------------------------------------------------------------------ registration

namespace {
struct RegisterDIB {
  // A static object registers the DIB class for the "dib" extension and the CF_DIB clipboard
  // format at program start, and unregisters both at exit.
  RegisterDIB() {
    RegisterFileFormat("dib", "Device Independent Bitmap", [] { return std::make_unique<TQxDIB>(); });
    RegisterClipboardFormat(plat::Clipboard::CF_DIB, [] { return std::make_unique<TQxDIB>(); });
  }
  ~RegisterDIB() { UnregisterGraphicClass("dib", plat::Clipboard::CF_DIB); }
} registerDIB;
}  // namespace
