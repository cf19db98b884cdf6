/*
 * Tests the picture helpers behind the texture loader: reading palette files, decoding .bmp and
 * .png bytes with optional recolouring from a game palette and capture of colour entry 0, naming
 * alpha companions, cutting a picture into a 32-bit copy, and merging a companion's alpha into it.
 * Pictures are built in memory with the PictureBuild helpers, and only palette files go to disk,
 * in a temporary folder that the TempDir destructor removes. GamePalette supplies one palette in
 * both of its stored forms, so tests can tell which form a result came from.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "graphics/AlphaLib32Pictures.h"
#include "tests/PictureBuild.h"

using namespace picbuild;

namespace {

// A palette entry as 0xRRGGBB, for comparisons.
inline uint32_t Rgb(const plat::PaletteEntry& e) {
  return uint32_t(e.red) << 16 | uint32_t(e.green) << 8 | e.blue;
}

// Each instance gets its own folder under the system temp path, with a random number in the name,
// and deletes it with all its contents on destruction.
struct TempDir {
  std::filesystem::path dir = std::filesystem::temp_directory_path() /
                              ("qorv_al32pic_" + std::to_string(std::random_device{}()));
  TempDir() { std::filesystem::create_directories(dir); }
  ~TempDir() { std::filesystem::remove_all(dir); }
  plat::GamePath Write(const std::string& name, const std::vector<uint8_t>& b) {
    std::ofstream(dir / name, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), b.size());
    return plat::GamePath::Host((dir / name).string());
  }
};

// Entry i is red i, green 0, blue 255-i in HPal; RGBQUAD256 holds the same colour with blue first,
// so {255-i, 0, i, 0} is blue 255-i, red i.
TPaletteData GamePalette() {
  TPaletteData p;
  std::vector<plat::PaletteEntry> e(256);
  for (int i = 0; i < 256; ++i) {
    e[i] = {uint8_t(i), 0, uint8_t(255 - i), 0};
    p.RGBQUAD256[i] = {uint8_t(255 - i), 0, uint8_t(i), 0};
  }
  p.HPal = plat::CreatePalette(e);
  return p;
}

// A palette file is 10 header bytes and then RGB triples, so colour 0 starts at byte 10 and colour
// 255's blue is byte 10+765+2.
TEST(PaletteFile, ReadsColoursAndPadsShortFiles) {
  TempDir t;
  std::vector<uint8_t> f(778, 0);
  f[10] = 255;               // colour 0 red
  f[10 + 3 * 255 + 2] = 77;  // colour 255 blue 77
  auto p = LoadEDGEPaletteFile(t.Write("a.pal", f));
  ASSERT_TRUE(p);
  // RGBQUAD256 is in blue, green, red order, so the red colour 0 reads {0, 0, 255, 0}.
  EXPECT_EQ(p->RGBQUAD256[0], (TQxRGBQuad{0, 0, 255, 0}));
  EXPECT_EQ(p->RGBQUAD256[255], (TQxRGBQuad{77, 0, 0, 0}));
  EXPECT_EQ(Rgb(p->HPal->entries[0]), 0xFF0000u);

  // Bytes 10 to 15 hold exactly colours 0 and 1, and byte 13 is colour 1's red; colour 2 onward
  // gets no bytes and comes out all zero.
  f.resize(16);  // two colours, the rest black
  f[13] = 9;
  p = LoadEDGEPaletteFile(t.Write("short.pal", f));
  ASSERT_TRUE(p);
  EXPECT_EQ(p->RGBQUAD256[1], (TQxRGBQuad{0, 0, 9, 0}));
  EXPECT_EQ(p->RGBQUAD256[2], (TQxRGBQuad{}));
  EXPECT_FALSE(LoadEDGEPaletteFile(plat::GamePath::Host((t.dir / "missing.pal").string())));
  EXPECT_FALSE(LoadEDGEPaletteFile(plat::GamePath::Host(t.dir.string())));  // a folder, not a file
}

// A 3x1 indexed PNG: filter byte 0, then indices 0, 1, 2 into a three-colour palette.
std::vector<uint8_t> IndexedPng() {
  return MakePng(3, 1, 8, 3, {0, 0, 1, 2}, {0x102030, 0x405060, 0x708090});
}

TEST(TexturePictures, PaletteSwapKeepsIndicesAndCapturesEntryZero) {
  TPaletteData pal = GamePalette();
  auto d = ALDecodePicture(".png", IndexedPng(), &pal, true, false);
  ASSERT_TRUE(d.Bmp) << d.Error;
  EXPECT_EQ(d.Bmp->GetPixelFormat(), plat::PixelFormat::pf8bit);
  EXPECT_EQ(d.Bmp->Index(2, 0), 2);
  // The index is kept but the colour comes from the game palette: entry 1 is red 1, blue 254,
  // giving 0x0100FE.
  EXPECT_EQ(d.Bmp->ColourAt(1, 0), 0x0100FEu);
  EXPECT_TRUE(d.PE_f);
  // PE holds red, green, blue in that order: entry 0 of the game palette is red 0, blue 255.
  EXPECT_EQ(d.PE, (ALPalEntry{0, 0, 255, 0}));

  d = ALDecodePicture(".png", IndexedPng(), nullptr, true, true);
  ASSERT_TRUE(d.Bmp);
  // With no palette given, entry 0 comes from the picture's own palette, 0x102030.
  EXPECT_EQ(d.PE, (ALPalEntry{0x10, 0x20, 0x30, 0}));
  d = ALDecodePicture(".png", IndexedPng(), nullptr, false, false);
  EXPECT_FALSE(d.PE_f);

  // True colour is not recoloured and has no entry 0.
  d = ALDecodePicture(".png", MakePng(1, 1, 8, 2, {0, 1, 2, 3}), &pal, true, false);
  ASSERT_TRUE(d.Bmp);
  EXPECT_EQ(d.Bmp->ColourAt(0, 0), 0x010203u);
  EXPECT_FALSE(d.PE_f);

  // Only the three exact extensions.
  EXPECT_FALSE(ALDecodePicture(".PNG", IndexedPng(), nullptr, false, false).Bmp);
  auto bad = ALDecodePicture(".png", std::vector<uint8_t>{1, 2, 3}, &pal, true, false);
  EXPECT_FALSE(bad.Bmp);
  EXPECT_FALSE(bad.Error.empty());
}

// Ends with a 24-bit BMP, which is neither recoloured nor has an entry 0 captured.
TEST(TexturePictures, ArchiveBmpWithShortColourTableKeepsItsPixels) {
  // 16 colours only: the palette replaces the table through the DIB class,
  // the pixels (right behind the short table) stay as they are.
  BmpSpec s;
  s.width = 4, s.height = 1, s.bits = 8, s.clrUsed = 16;
  s.table.assign(16, 0x00FF00);
  s.pixels = {0, 1, 15, 3};
  TPaletteData pal = GamePalette();
  auto d = ALDecodePicture(".bmp", MakeBmp(s), &pal, true, true);
  ASSERT_TRUE(d.Bmp) << d.Error;
  EXPECT_EQ(d.Bmp->Index(2, 0), 15);
  // Index 15 becomes game palette entry 15, red 15 and blue 240, even though the file's table had
  // only 16 green entries.
  EXPECT_EQ(d.Bmp->ColourAt(2, 0), 0x0F00F0u);
  EXPECT_EQ(d.Bmp->GetPalette()->entries.size(), 256u);
  EXPECT_TRUE(d.PE_f);  // captured on the archive branch too
  EXPECT_EQ(d.PE, (ALPalEntry{0, 0, 255, 0}));

  // Run-length 8-bit entries are recoloured from an archive as well.
  s.compression = 1, s.pixels = {4, 7, 0, 1};
  d = ALDecodePicture(".bmp", MakeBmp(s), &pal, false, true);
  ASSERT_TRUE(d.Bmp) << d.Error;
  EXPECT_EQ(d.Bmp->ColourAt(3, 0), 0x0700F8u);
  // A 24-bit BMP passes through untouched.
  BmpSpec t;
  // A 24-bit BMP stores blue, green, red, so the bytes 1, 2, 3 read as 0x030201; the fourth byte
  // pads the row to four bytes.
  t.width = 1, t.height = 1, t.bits = 24, t.pixels = {1, 2, 3, 0};
  d = ALDecodePicture(".bmp", MakeBmp(t), &pal, true, false);
  ASSERT_TRUE(d.Bmp) << d.Error;
  EXPECT_EQ(d.Bmp->ColourAt(0, 0), 0x030201u);
  EXPECT_FALSE(d.PE_f);
}

TEST(TexturePictures, CuttingAndAlphaCompanions) {
  // The companion name puts _a before the extension, or at the end when there is none. The
  // extension is looked for only after the last backslash, so a dot in a folder name does not
  // count.
  EXPECT_EQ(ALCompanionName("data\\bmp\\court.png"), "data\\bmp\\court_a.png");
  EXPECT_EQ(ALExtension("data\\a.b\\file"), "");
  EXPECT_EQ(ALCompanionName("noext"), "noext_a");

  plat::Bitmap src;
  src.SetPixelFormat(plat::PixelFormat::pf8bit);
  plat::PaletteEntry e[2] = {{1, 2, 3, 0}, {4, 5, 6, 0}};
  src.SetPalette(plat::CreatePalette(e));
  src.SetSize(4, 3);
  src.Index(3, 2) = 1;
  // An empty rectangle copies the whole picture as 32-bit pixels with alpha 0, resolving each
  // index through its palette.
  plat::Bitmap whole = SetColBmp(src, {});
  EXPECT_EQ(whole.GetPixelFormat(), plat::PixelFormat::pf32bit);
  EXPECT_EQ(whole.GetWidth(), 4);
  EXPECT_EQ(whole.Pixel(3, 2), 0x040506u);  // alpha 0
  EXPECT_EQ(whole.Pixel(0, 0), 0x010203u);
  // A rectangle reaching past the picture: the missing pixels are 0.
  plat::Bitmap part = SetColBmp(src, {3, 2, 6, 4});
  EXPECT_EQ(part.GetWidth(), 3);
  EXPECT_EQ(part.Pixel(0, 0), 0x040506u);
  EXPECT_EQ(part.Pixel(1, 0), 0u);
  EXPECT_EQ(part.Pixel(0, 1), 0u);
  // The third argument multiplies the width here: 4 times 2 is 8.
  EXPECT_EQ(SetColBmp(src, {}, 2).GetWidth(), 8);

  // A companion smaller than its picture: alpha 0 where it has no pixel.
  plat::Bitmap comp;
  comp.SetPixelFormat(plat::PixelFormat::pf32bit);
  comp.SetSize(2, 1);
  // Alpha is taken from the companion's low (blue) byte: 0x0000FF gives 0xFF and 0xFFFF80 gives
  // 0x80.
  comp.Pixel(0, 0) = 0x0000FF, comp.Pixel(1, 0) = 0xFFFF80;
  MergeAlphaCompanion(whole, comp);
  EXPECT_EQ(whole.Pixel(0, 0), 0xFF010203u);
  EXPECT_EQ(whole.Pixel(1, 0) >> 24, 0x80u);
  EXPECT_EQ(whole.Pixel(3, 2), 0x040506u);
}

}  // namespace
