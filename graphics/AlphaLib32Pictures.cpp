/*
 * Turns palette files and picture bytes into toolkit bitmaps for texture loading. ALDecodePicture
 * picks a decoder by extension: with a palette, BMPs and PNGs go through TQxDIB so that 8-bit
 * pictures keep their indices and take the palette's colours, while JPEGs are decoded directly.
 * Any exception becomes an error text in the result. ALDecodeEntryPicture sits in front of it for
 * archive entries and keeps the last indexed PNG in an ALIndexedMemo, so the same bytes with
 * another palette are only recoloured. SetColBmp then cuts the wanted part into a 32-bit bitmap,
 * and MergeAlphaCompanion writes a companion picture's blue channel into its alpha byte.
 */
#include "graphics/AlphaLib32Pictures.h"

#include <algorithm>
#include <exception>

#include "platform/Files.h"

std::unique_ptr<TPaletteData> LoadEDGEPaletteFile(const plat::GamePath& gamePath) {
  // The existence check comes first, so a missing file gives null without any read attempt.
  if (!plat::FileExists(gamePath)) return nullptr;
  auto bytes = plat::ReadFile(gamePath, EDGEPalFileSize);
  if (!bytes) return nullptr;
  return ReadEDGEPalette(*bytes);
}

std::unique_ptr<TPaletteData> ReadEDGEPalette(std::span<const uint8_t> bytes) {
  // The input is copied into a zeroed 778-byte buffer, so a short input leaves the missing colours
  // black and bytes past 778 are ignored.
  uint8_t file[EDGEPalFileSize] = {};
  std::copy_n(bytes.begin(), std::min(bytes.size(), EDGEPalFileSize), file);
  auto p = std::make_unique<TPaletteData>();
  plat::PaletteEntry entries[256];
  for (int i = 0; i < 256; ++i) {
    // Colour i sits at offset 10 + 3i as R, G, B; colour 255, for example, comes from bytes 775 to
    // 777, the last three of the buffer. The quad takes them in reverse, blue first, while the
    // logical palette entry keeps red first.
    const uint8_t* rgb = file + 10 + 3 * i;
    p->RGBQUAD256[i] = {rgb[2], rgb[1], rgb[0], 0};
    entries[i] = {rgb[0], rgb[1], rgb[2], 0};
  }
  p->HPal = plat::CreatePalette(entries);
  return p;
}

namespace {

// Builds a new logical palette on each call: a copy of the palette's own handle when it has one,
// otherwise one made from the colour quads.
plat::HPalette PaletteOf(const TPaletteData& pal) {
  if (pal.HPal) return plat::CreatePalette(pal.HPal->entries);
  plat::PaletteEntry e[256];
  for (int i = 0; i < 256; ++i)
    e[i] = {pal.RGBQUAD256[i].rgbRed, pal.RGBQUAD256[i].rgbGreen, pal.RGBQUAD256[i].rgbBlue, 0};
  return plat::CreatePalette(e);
}

// Takes the palette's colours when the DIB is 8-bit, and hands the picture
// back as a toolkit bitmap.
std::unique_ptr<plat::Bitmap> Recolour(TQxDIB& dib, const TPaletteData& pal, bool anyEightBit) {
  // For archive entries the bit count alone decides, so 8-bit pictures count whatever their
  // compression; otherwise only the uncompressed 8-bit format matches.
  const bool eight = anyEightBit ? dib.GetBitCount() == 8 : dib.GetPixelFormat() == qxPf8Bit;
  if (eight) dib.SetPalette(PaletteOf(pal));
  auto out = std::make_unique<plat::Bitmap>();
  dib.AssignTo(*out);
  return out;
}

std::unique_ptr<plat::Bitmap> DecodeBmpWithPalette(std::span<const uint8_t> data,
                                                   const TPaletteData* pal, bool fromArchive) {
  // Without a palette the toolkit decodes the bytes as they are.
  if (!pal) {
    auto b = std::make_unique<plat::Bitmap>();
    b->LoadFromBytes(data);
    return b;
  }
  // The whole picture goes through the DIB class, which reads the colour
  // table where the header puts it; an archive entry's table is replaced only
  // through it, never by writing into the entry's bytes.
  TQxDIB dib;
  dib.LoadFromBytes(data);
  return Recolour(dib, *pal, fromArchive);
}

std::unique_ptr<plat::Bitmap> DecodePngWithPalette(std::span<const uint8_t> data,
                                                   const TPaletteData* pal) {
  plat::PngImage png;
  png.LoadFromBytes(data);
  if (!pal) {
    auto b = std::make_unique<plat::Bitmap>();
    b->Assign(&png);
    return b;
  }
  // The PNG is moved into a DIB first so its indices can take the palette. Since fromArchive is
  // false here, only the uncompressed 8-bit format is recoloured.
  TQxDIB dib;
  dib.Assign(&png);
  return Recolour(dib, *pal, false);
}

// Palette entry 0 of an 8-bit result, for the colour key.
void CapturePE0(ALDecodedPicture& out) {
  // PE_f is set for every 8-bit result even when reading entry 0 fails; PE then stays black.
  if (out.Bmp->GetPixelFormat() != plat::PixelFormat::pf8bit) return;
  out.PE_f = true;
  plat::PaletteEntry e;
  if (plat::GetPaletteEntries(out.Bmp->GetPalette(), 0, 1, &e) == 1) out.PE = {e.red, e.green, e.blue, 0};
}

}  // namespace

ALDecodedPicture ALDecodePicture(std::string_view ext, std::span<const uint8_t> data,
                                 const TPaletteData* pal, bool capturePE0, bool fromArchive) {
  ALDecodedPicture out;
  try {
    // Extensions are compared exactly, so ".BMP" or ".Png" fall into the unknown branch.
    if (ext == ".bmp") {
      out.Bmp = DecodeBmpWithPalette(data, pal, fromArchive);
    } else if (ext == ".png") {
      out.Bmp = DecodePngWithPalette(data, pal);
    } else if (ext == ".jpg") {
      plat::JpegImage jpg;
      jpg.LoadFromBytes(data);
      out.Bmp = std::make_unique<plat::Bitmap>(jpg.GetBitmap());
      // JPEG results return here, so capturePE0 is never applied to them.
      return out;
    } else {
      out.Error = "unknown picture extension \"" + std::string(ext) + "\"";
      return out;
    }
  } catch (const std::exception& e) {
    // An exception from any decoder drops the partly built bitmap and keeps its message; entry 0
    // is not captured.
    out.Bmp.reset();
    out.Error = e.what();
    return out;
  }
  if (capturePE0) CapturePE0(out);
  return out;
}

ALDecodedPicture ALDecodeEntryPicture(ALIndexedMemo& memo, std::string_view ext,
                                      std::span<const uint8_t> data, const TPaletteData* pal,
                                      bool capturePE0) {
  // Only PNGs decoded with a palette use the memo. Its bitmap holds indices, so a hit only has to
  // give them this call's palette.
  const bool memoable = ext == ".png" && pal;
  // A hit needs exactly the same bytes, compared in full.
  if (memoable && memo.Bmp && std::ranges::equal(memo.Bytes, data)) {
    ALDecodedPicture out;
    // A new Bitmap is built from the memo's one and then given this call's palette.
    out.Bmp = std::make_unique<plat::Bitmap>(*memo.Bmp);
    out.Bmp->SetPalette(PaletteOf(*pal));
    if (capturePE0) CapturePE0(out);
    return out;
  }
  // A miss decodes as an archive entry (fromArchive true) and may refill the memo below.
  ALDecodedPicture out = ALDecodePicture(ext, data, pal, capturePE0, true);
  // Only a picture that kept its indices can take other colours later.
  if (memoable && out.Bmp && out.Bmp->GetPixelFormat() == plat::PixelFormat::pf8bit) {
    // The memo is replaced, not added to: only the latest indexed entry is kept.
    memo.Bytes.assign(data.begin(), data.end());
    memo.Bmp = std::make_unique<plat::Bitmap>(*out.Bmp);
  }
  return out;
}

std::string_view ALExtension(std::string_view fileName) {
  // The dot must come after the last '/' or '\', so "dir.x/name" has no extension and "a/b.png"
  // gives ".png". The result keeps the dot and views fileName's own characters.
  size_t dot = fileName.rfind('.');
  size_t sep = fileName.find_last_of("\\/");
  if (dot == std::string_view::npos || (sep != std::string_view::npos && dot < sep)) return {};
  return fileName.substr(dot);
}

std::string ALCompanionName(std::string_view fileName) {
  std::string_view ext = ALExtension(fileName);
  // "tex/face.png" gives "tex/face_a.png"; a name without an extension just gets "_a" appended.
  std::string base(fileName.substr(0, fileName.size() - ext.size()));
  return base + "_a" + std::string(ext);
}

plat::Bitmap SetColBmp(const plat::Bitmap& src, const plat::Rect& r, int aspect) {
  // A right or bottom of 0 selects the whole source, whatever left and top hold.
  const bool whole = r.right == 0 || r.bottom == 0;
  const int left = whole ? 0 : r.left, top = whole ? 0 : r.top;
  const int w = whole ? src.GetWidth() : r.Width(), h = whole ? src.GetHeight() : r.Height();
  // An aspect below 1 counts as 1.
  aspect = std::max(aspect, 1);
  plat::Bitmap out;
  out.SetPixelFormat(plat::PixelFormat::pf32bit);
  // Negative widths or heights from a reversed rectangle give an empty bitmap.
  out.SetSize(std::max(w, 0) * aspect, std::max(h, 0) * aspect);
  for (int y = 0; y < std::max(h, 0); ++y)
    for (int x = 0; x < std::max(w, 0); ++x)
      out.Pixel(x, y) = src.ColourAt(left + x, top + y) & 0xFFFFFF;  // outside gives 0
  return out;
}

void MergeAlphaCompanion(plat::Bitmap& colour, const plat::Bitmap& companion) {
  // Only 24- and 32-bit colour bitmaps take alpha; others are left unchanged.
  if (colour.GetPixelFormat() != plat::PixelFormat::pf32bit &&
      colour.GetPixelFormat() != plat::PixelFormat::pf24bit)
    return;
  for (int y = 0; y < colour.GetHeight(); ++y)
    for (int x = 0; x < colour.GetWidth(); ++x) {
      uint32_t a = companion.ColourAt(x, y) & 0xFF;  // blue byte; 0 outside
      // The colour bits are kept and the companion's blue value becomes the alpha byte; a
      // companion pixel 0x000080 gives alpha 0x80.
      colour.Pixel(x, y) = (colour.Pixel(x, y) & 0xFFFFFF) | a << 24;
    }
}
