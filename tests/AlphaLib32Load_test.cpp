// The renderer's texture loading: tiles from picture files and archive
// entries, scale and mirrored copies, colour keys, alpha companions, palette
// recolouring, the reload rules and rebuilding after lost display memory.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "files/ProcCounter.h"
#include "files/QDArc.h"
#include "graphics/AlphaLib32.h"
#include "graphics/dddd.h"
#include "tests/PictureBuild.h"
#include "tests/display_fixture.h"

using namespace picbuild;

namespace {

using PixFn = std::function<uint32_t(int, int)>;

// Builds an 8-bit RGB PNG (colour type 2): each row is filter byte 0 followed by the red, green
// and blue bytes of f's 0xRRGGBB result for each pixel.
std::vector<uint8_t> RgbPng(int w, int h, const PixFn& f) {
  std::vector<uint8_t> rows;
  for (int y = 0; y < h; ++y) {
    rows.push_back(0);
    for (int x = 0; x < w; ++x) {
      const uint32_t c = f(x, y);
      rows.insert(rows.end(), {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)});
    }
  }
  return MakePng(uint32_t(w), uint32_t(h), 8, 2, rows);
}

// Same row layout for an indexed PNG (colour type 3): one byte per pixel, taken from the low byte
// of index's result, with the given colours as the PNG palette.
std::vector<uint8_t> IndexedPng(int w, int h, const PixFn& index,
                                const std::vector<uint32_t>& palette) {
  std::vector<uint8_t> rows;
  for (int y = 0; y < h; ++y) {
    rows.push_back(0);
    for (int x = 0; x < w; ++x) rows.push_back(uint8_t(index(x, y)));
  }
  return MakePng(uint32_t(w), uint32_t(h), 8, 3, rows, palette);
}

// Pixel (0,0) is 0xFF00FF, so a left-top colour key can be told from the rest. Elsewhere red is 20
// per column and green 20 per row over blue 0x33; for example, (2,2) is 0x282833.
uint32_t Picture(int x, int y) { return x == 0 && y == 0 ? 0xFF00FF : uint32_t(x * 20) << 16 | uint32_t(y * 20) << 8 | 0x33; }

// Copies bitCount/8 bytes of texel (x,y) from row y of the locked surface, giving the value in the
// surface's own format for comparing with ColorKey(). A null or unlockable surface returns
// 0xDEADBEEF.
uint32_t RawTexel(TDDDDGenSurface* s, int x, int y) {
  plat::DdSurfaceDesc d;
  if (!s || s->Lock(d) != 0) return 0xDEADBEEF;
  uint32_t raw = 0;
  std::memcpy(&raw, d.surface + size_t(y) * d.pitch + size_t(x) * (d.pf.bitCount / 8),
              d.pf.bitCount / 8);
  s->UnLock();
  return raw;
}

class LoaderTest : public DisplayTest {
 protected:
  // Replaces any earlier display and renderer with a new pair: a windowed display of 512x240 times
  // mag, and a renderer given !use3D, alphaTex and mag.
  TAlpha32& Renderer(int mag, bool use3D, bool alphaTex = false) {
    disp = std::make_unique<TDDDD>(host);
    disp->VsyncAtWindowed = false;
    disp->Use3D = use3D;
    disp->D3DOptions = 0;
    disp->SetDebugOption(0);
    // The window mode is set inside DoInit's callback, so the size applies during initialisation.
    disp->DoInit([&] { disp->WindowMode(uint32_t(512 * mag), uint32_t(240 * mag)); });
    al = std::make_unique<TAlpha32>(disp.get(), nullptr, !use3D, alphaTex, mag, 100);
    return *al;
  }
  plat::GamePath File(const std::string& name, const std::vector<uint8_t>& bytes) {
    const auto p = logDir / name;
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                             std::streamsize(bytes.size()));
    return plat::GamePath::Host(p.string());
  }
  // Writes 10 zero header bytes and then colour(i) as RGB at offset 10+3i, 778 bytes for all 256
  // colours. Resizing to size then truncates or pads with zeros; a size of 13 keeps only colour 0.
  plat::GamePath PaletteFile(const std::string& name, size_t size,
                          const std::function<uint32_t(int)>& colour) {
    std::vector<uint8_t> b(778, 0);
    for (int i = 0; i < 256; ++i) {
      const uint32_t c = colour(i);
      b[10 + 3 * i] = uint8_t(c >> 16), b[11 + 3 * i] = uint8_t(c >> 8), b[12 + 3 * i] = uint8_t(c);
    }
    b.resize(size);
    return File(name, b);
  }
  // Textures are freed through the renderer that loaded them, and the renderer is dropped before
  // the display it was built on.
  void TearDown() override {
    for (TALTexture* t : owned) al->FreeTexture(*t);
    al.reset();
    disp.reset();
    DisplayTest::TearDown();
  }
  // Each texture lives in store, so its address stays fixed while more are added; owned lists it
  // for freeing in TearDown.
  TALTexture& Tex() {
    store.push_back(std::make_unique<TALTexture>());
    owned.push_back(store.back().get());
    return *store.back();
  }
  std::unique_ptr<TDDDD> disp;
  std::unique_ptr<TAlpha32> al;
  std::vector<std::unique_ptr<TALTexture>> store;
  std::vector<TALTexture*> owned;
};

}  // namespace

TEST_F(LoaderTest, BlitPathScalesByTheDisplayAndMirrorsTheCopy) {
  // Magnification 2 on the blit path: a 10-pixel picture reports Width 20 and Mag 2, while
  // BmpWidth stays 10.
  TAlpha32& r = Renderer(2, false);
  const plat::GamePath f = File("pic.png", RgbPng(10, 10, Picture));
  TALTexture& t = Tex();
  ASSERT_TRUE(r.LoadTextureLR(t, f));
  EXPECT_EQ(t.ALSt, alsOK);
  EXPECT_EQ(t.Width, 20);
  EXPECT_EQ(t.BmpWidth, 10);
  EXPECT_EQ(t.Mag, 2);
  EXPECT_EQ(t.ListIndex, 0);
  ASSERT_NE(t.DDLRTexture, nullptr);
  // Shown at display scale, stored one texel per picture pixel.
  EXPECT_EQ(t.Texture[0][0]->Width(), 20);
  EXPECT_EQ(t.Texture[0][0]->Surface()->TexelScale(), 2u);
  int bad = 0;
  // Mismatches are counted rather than asserted per pixel; the mirrored copy holds pixel x at
  // column 9-x.
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) {
      const uint32_t want = Picture(x, y) | 0xFF000000;
      bad += Texel(t.Texture[0][0], x, y) != want;
      bad += Texel(t.DDLRTexture, 9 - x, y) != want;
    }
  EXPECT_EQ(bad, 0);
  // No companion: every alpha is 0, so the left-top colour is the key.
  EXPECT_EQ(t.Texture[0][0]->ColorKey(), RawTexel(t.Texture[0][0], 0, 0));
  EXPECT_EQ(t.DDLRTexture->ColorKey(), t.Texture[0][0]->ColorKey());
}

TEST_F(LoaderTest, ThreeDPathSplitsAt256) {
  // On the 3D path, pgX and pgY are the last tile index per axis. A width of 257 needs tiles 0 and
  // 1, and a height of 600 spans tiles 0 to 2 (600/256 rounds up to 3).
  TAlpha32& r = Renderer(1, true);
  struct Case {
    int w, h, pgx, pgy;
  } cases[] = {{256, 256, 0, 0}, {257, 1, 1, 0}, {300, 600, 1, 2}};
  for (const Case& c : cases) {
    TALTexture& t = Tex();
    const plat::GamePath f = File("big" + std::to_string(c.w) + ".png",
                               RgbPng(c.w, c.h, [](int x, int y) { return uint32_t(x << 8 | y) & 0xF8F8F8; }));
    ASSERT_TRUE(r.LoadTexture(t, f));
    EXPECT_EQ(t.pgX, c.pgx);
    EXPECT_EQ(t.pgY, c.pgy);
    EXPECT_EQ(t.Width, c.w);
  }
  // big is the 300x600 case. Tile [1][2] starts at x 256 and y 512, so its texel (43,87) is
  // picture pixel (299,599), and the tile is 256 wide though only 44 columns hold picture.
  TALTexture& big = *store.back();
  EXPECT_EQ(Texel(big.Texture[1][2], 43, 87) & 0xF8F8F8, uint32_t(299 << 8 | 599) & 0xF8F8F8);
  EXPECT_EQ(big.Texture[1][2]->Width(), 256);
}

TEST_F(LoaderTest, EachLoadStepLogsItsTimeAndNoStopwatchIsLeftRunning) {
  SteppingClock clock(1000);  // every counter read is a millisecond later
  TProcCounter pc;
  // The renderer times its steps on these counters once PC is set; DDDD_DebugMessage turns on the
  // log lines read back below.
  pc.SetCounterNum(16);
  TAlpha32& r = Renderer(1, false);
  r.PC = &pc;
  DDDD_DebugMessage = true;
  TALTexture& t = Tex();
  ASSERT_TRUE(r.LoadTexture(t, File("pic.png", RgbPng(4, 4, Picture))));
  // "▼name = N ms" lines, innermost steps first; each outer step lasts longer
  // than the steps inside it.
  std::vector<std::string> names, lines;
  std::map<std::string, int> ms;
  std::istringstream log(ReadLog());
  for (std::string line; std::getline(log, line);) {
    lines.push_back(line);
    // The name lies between the two marker bytes and " = ", and the milliseconds follow " = ".
    // Lines lacking either are not step lines.
    const size_t at = line.find("\x81\xA5"), eq = line.find(" = ");
    if (at == std::string::npos || eq == std::string::npos) continue;
    names.push_back(line.substr(at + 2, eq - at - 2));
    ms[names.back()] = std::stoi(line.substr(eq + 3));
  }
  // Steps are logged as they finish, so inner steps come before the step that contains them.
  EXPECT_EQ(names, (std::vector<std::string>{"LoadBmp32BitFormat", "LoadFileToBmp32",
                                             "BitmapToTexture", "MakeTex", "LoadFileToTexture",
                                             "LoadTexture"}));
  EXPECT_GT(ms["LoadBmp32BitFormat"], 0);
  EXPECT_GT(ms["BitmapToTexture"], 0);
  EXPECT_GT(ms["LoadFileToBmp32"], ms["LoadBmp32BitFormat"]);
  EXPECT_GT(ms["MakeTex"], ms["BitmapToTexture"]);
  // Strictly greater, since every clock read inside the outer step adds another millisecond.
  EXPECT_GT(ms["LoadFileToTexture"], ms["LoadFileToBmp32"] + ms["MakeTex"]);
  EXPECT_GT(ms["LoadTexture"], ms["LoadFileToTexture"]);
  ASSERT_FALSE(lines.empty());
  EXPECT_TRUE(lines.back().ends_with(" ... ")) << lines.back();  // the empty closing line
  // A picture that does not decode still stops its stopwatch.
  TALTexture& u = Tex();
  // The PNG signature's first bytes followed by junk, so the loader gets as far as decoding and
  // fails there.
  EXPECT_FALSE(r.LoadTexture(u, File("broken.png", {0x89, 'P', 'N', 'G', 1, 2, 3})));
  EXPECT_GT(pc.GetTime(14), 0);
}

TEST_F(LoaderTest, ReloadRules) {
  TAlpha32& r = Renderer(1, false);
  const plat::GamePath a = File("a.png", RgbPng(4, 4, Picture));
  const plat::GamePath b = File("b.png", RgbPng(6, 2, Picture));
  TALTexture& t = Tex();
  ASSERT_TRUE(r.LoadTexture(t, a));
  // The same file again: refused, and the short form raises the error flag.
  EXPECT_FALSE(r.LoadTexture(t, a));
  EXPECT_TRUE(r.Err_f);
  EXPECT_EQ(t.ListIndex, 0);
  // A forced reload takes a new list slot (1) and clears the old slot 0.
  EXPECT_TRUE(r.LoadTextureEx(t, a, true, false, false, ckPix00, -1));  // forced
  EXPECT_EQ(t.ListIndex, 1);
  EXPECT_EQ(r.TextureList()[0], nullptr);
  // Another file needs no force; it takes slot 2.
  EXPECT_TRUE(r.LoadTexture(t, b));  // another file
  EXPECT_EQ(t.BmpWidth, 6);
  t.Texture[0][0]->SetIsRestore(true);  // its memory was lost
  // Same file b, not forced, yet accepted because the tile is marked for restoring; it takes slot
  // 3.
  EXPECT_TRUE(r.LoadTextureExRect(t, b, false, false, false, ckPix00, -1, ALRect{}));
  EXPECT_EQ(t.ListIndex, 3);
  // A part of the picture.
  EXPECT_TRUE(r.LoadTextureExRect(t, a, false, false, false, ckNone, -1, ALRect{1, 2, 3, 4}));
  EXPECT_EQ(t.BmpWidth, 2);
  EXPECT_EQ(Texel(t.Texture[0][0], 1, 0), Picture(2, 2) | 0xFF000000);
}

TEST_F(LoaderTest, MissingFilesAndUnknownExtensionsFail) {
  TAlpha32& r = Renderer(1, false);
  File("c.PNG", RgbPng(4, 4, Picture));
  TALTexture& t = Tex();
  // stderr is captured over all three failures and read once at the end.
  testing::internal::CaptureStderr();
  EXPECT_FALSE(r.LoadTexture(t, plat::GamePath::Host((logDir / "missing.png").string())));
  EXPECT_TRUE(r.Err_f);
  // c.PNG exists on disk; the upper-case extension alone makes it fail.
  EXPECT_FALSE(r.LoadTextureExRect(t, plat::GamePath::Host((logDir / "c.PNG").string()), false,
                                   false, false, ckPix00, -1,
                                   ALRect{}));  // extensions are compared as written
  File("broken.png", {0x89, 'P', 'N', 'G', 1, 2, 3});
  EXPECT_FALSE(r.LoadTextureExRect(t, plat::GamePath::Host((logDir / "broken.png").string()),
                                   false, false, false, ckPix00, -1, ALRect{}));
  // Each failure names its file and what was wrong on stderr.
  const std::string err = testing::internal::GetCapturedStderr();
  for (const char* line : {"missing.png: missing", "c.PNG: not a .bmp, .jpg or .png picture",
                           "broken.png: cannot be decoded: PNG: "})
    EXPECT_NE(err.find(line), std::string::npos) << line << " in:\n" << err;
  // After only failed loads the texture is still empty, so FreeTexture finds nothing and returns
  // false.
  EXPECT_EQ(t.ALSt, alsNil);
  EXPECT_FALSE(t.HasTiles());
  EXPECT_FALSE(r.FreeTexture(t));
}

TEST_F(LoaderTest, AlphaCompanionGivesAlphaAndTheKey) {
  TAlpha32& r = Renderer(1, true, true);
  const plat::GamePath f = File("spr.png", RgbPng(4, 3, Picture));
  // Companion values sit in the low byte: alpha at (0,0) is 0x40, and at (1,2) it is
  // 0x40+0x40+2=0x82. Columns 2 and 3 give alpha 0.
  File("spr_a.png", RgbPng(4, 3, [](int x, int y) { return x > 1 ? 0u : uint32_t(0x40 + x * 0x40 + y); }));
  TALTexture& t = Tex();
  ASSERT_TRUE(r.LoadTexture(t, f));
  TDDDDGenSurface* tile = t.Texture[0][0];
  EXPECT_EQ(Texel(tile, 0, 0) >> 24, 0x40u);
  EXPECT_EQ(Texel(tile, 1, 2) >> 24, 0x82u);
  EXPECT_EQ(Texel(tile, 1, 2) & 0xFFFFFF, Picture(1, 2));
  EXPECT_EQ(Texel(tile, 2, 0) >> 24, 0u);
  // The key is the first texel whose alpha is 0.
  EXPECT_EQ(tile->ColorKey(), RawTexel(tile, 2, 0));
  // A companion smaller than its picture: what it does not cover is clear.
  const plat::GamePath g = File("small.png", RgbPng(4, 3, Picture));
  // This 3x2 companion covers (2,1) but not column 3 or row 2, which get alpha 0.
  File("small_a.png", RgbPng(3, 2, [](int, int) { return 0x80u; }));
  TALTexture& u = Tex();
  ASSERT_TRUE(r.LoadTexture(u, g));
  EXPECT_EQ(Texel(u.Texture[0][0], 2, 1), 0x80000000u | Picture(2, 1));
  EXPECT_EQ(Texel(u.Texture[0][0], 3, 1) >> 24, 0u);
  EXPECT_EQ(Texel(u.Texture[0][0], 0, 2), Picture(0, 2));
  EXPECT_FALSE(r.Err_f);
}

TEST_F(LoaderTest, PalettesRecolourEightBitPictures) {
  TAlpha32& r = Renderer(1, false);
  // Colour i is red i, green 255-i, blue 7, so entry 3 is 0x03FC07 and entry 0 is 0x00FF07.
  const plat::GamePath pal = PaletteFile("game.pal", 778, [](int i) { return uint32_t(i << 16 | (255 - i) << 8 | 7); });
  const plat::GamePath shortPal = PaletteFile("short.pal", 13, [](int) { return 0xFF0000u; });
  const plat::GamePath png = File("face.png", IndexedPng(4, 1, [](int x, int) { return uint32_t(x); },
                                                      {0x111111, 0x222222, 0x333333, 0x444444}));
  // PalLoad returns the slot each file takes; a missing file still takes a slot, left empty, so
  // the short file lands in slot 2.
  EXPECT_EQ(r.PalLoad(pal), 0);
  EXPECT_EQ(r.PalLoad(plat::GamePath::Host((logDir / "none.pal").string())), 1);  // missing: an empty slot
  EXPECT_EQ(r.PalLoad(shortPal), 2);
  EXPECT_EQ(r.PalAt(1), nullptr);
  EXPECT_EQ(r.PalAt(7), nullptr);

  TALTexture& t = Tex();
  ASSERT_TRUE(r.LoadTextureEx(t, png, false, false, false, ckPalNo0, 0));
  EXPECT_EQ(Texel(t.Texture[0][0], 3, 0), 0xFF03FC07u);
  // The key is entry 0 (red 0, green 255, blue 7) passed with its bytes reversed, as 0x07FF00.
  EXPECT_EQ(t.Texture[0][0]->ColorKey(), t.Texture[0][0]->TColorToPhysical(0x07FF00));  // entry 0
  // A short file leaves the missing colours black.
  ASSERT_TRUE(r.LoadTextureEx(t, png, true, false, false, ckPalNo0, 2));
  EXPECT_EQ(Texel(t.Texture[0][0], 0, 0), 0xFFFF0000u);
  EXPECT_EQ(Texel(t.Texture[0][0], 1, 0), 0xFF000000u);
  // An empty slot or a number past the list: the picture's own colours.
  for (int32_t n : {1, 99, -1}) {
    ASSERT_TRUE(r.LoadTextureEx(t, png, true, false, false, ckPalNo0, n));
    EXPECT_EQ(Texel(t.Texture[0][0], 2, 0), 0xFF333333u);
    // 0x111111 reads the same in either byte order.
    EXPECT_EQ(t.Texture[0][0]->ColorKey(), t.Texture[0][0]->TColorToPhysical(0x111111));
  }
}

TEST_F(LoaderTest, ArchiveEntriesLoadAndRebuild) {
  TAlpha32& r = Renderer(1, false);
  const std::vector<uint8_t> png = RgbPng(4, 4, Picture);
  // A 2x1 8-bit BMP whose full table is 0x101010 except entry 1; pixels are indices 0 and 1,
  // padded to four bytes.
  BmpSpec bmp;
  bmp.width = 2;
  bmp.height = 1;
  bmp.table.assign(256, 0x101010);
  bmp.table[1] = 0x202020;
  bmp.pixels = {0, 1, 0, 0};
  const std::vector<uint8_t> bmpBytes = MakeBmp(bmp);
  bmp.table.resize(2);  // a short colour table
  bmp.clrUsed = 2;
  const std::vector<uint8_t> shortBytes = MakeBmp(bmp);
  // The same two colours behind the 12-byte header of the older format.
  Bytes core;
  // The file is 14+12+768+4 bytes with pixels at offset 14+12+768. The 12-byte header is followed
  // by 256 RGB triples: the two colours, then 762 zeros.
  core.str("BM").u32(14 + 12 + 768 + 4).u32(0).u32(14 + 12 + 768).u32(12).u16(2).u16(1).u16(1)
      .u16(8).u8(0x10).u8(0x10).u8(0x10).u8(0x20).u8(0x20).u8(0x20).zeros(762).raw({0, 1, 0, 0});
  auto image = BuildQDAArchive("DBDT", 0, 0, 0, {png, bmpBytes, shortBytes, core.v},
                               {"face.png", "body.bmp", "short.bmp", "core.bmp"}, true);
  ASSERT_TRUE(image);
  TQDAStream qs;
  qs.LoadFromBytes(*image, "char.qx2");
  // Colour i is red i, blue 9, so entry 1 is 0x010009 and entry 0 is 0x000009.
  const plat::GamePath pal = PaletteFile("game.pal", 778, [](int i) { return uint32_t(i << 16 | 9); });
  ASSERT_EQ(r.PalLoad(pal), 0);

  TALTexture& face = Tex();
  TALTexture& body = Tex();
  ASSERT_TRUE(r.LoadTextureExQDA(face, "face.png", &qs, false, false, false, ckPix00, -1));
  EXPECT_EQ(face.LoadSt.Source, asQDA);
  // The archive's name is recorded, not the entry's.
  EXPECT_EQ(face.LoadSt.FileName, "char.qx2");
  EXPECT_EQ(Texel(face.Texture[0][0], 3, 1), Picture(3, 1) | 0xFF000000);
  // An 8-bit BMP entry takes the palette, and its entry 0 becomes the key.
  ASSERT_TRUE(r.LoadTextureExQDA(body, "body.bmp", &qs, false, false, false, ckPalNo0, 0));
  EXPECT_EQ(Texel(body.Texture[0][0], 1, 0), 0xFF010009u);
  // Entry 0 (red 0, blue 9) passed with its bytes reversed, as 0x090000.
  EXPECT_EQ(body.Texture[0][0]->ColorKey(), body.Texture[0][0]->TColorToPhysical(0x090000));
  EXPECT_FALSE(r.Err_f);
  TALTexture& none = Tex();
  testing::internal::CaptureStderr();
  EXPECT_FALSE(r.LoadTextureExQDA(none, "none.png", &qs, false, false, false, ckPix00, -1));
  EXPECT_NE(testing::internal::GetCapturedStderr().find("char.qx2: entry none.png is missing"),
            std::string::npos);
  EXPECT_TRUE(r.Err_f);
  // An archive that failed to load was named then: its entries add no lines.
  TQDAStream failed;
  failed.LoadFromBytes({1, 2, 3}, "bad.qx2");
  testing::internal::CaptureStderr();
  EXPECT_FALSE(r.LoadTextureExQDA(none, "face.png", &failed, false, false, false, ckPix00, -1));
  // The bad archive was reported when it failed to load, so loading from it writes nothing more.
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  // Without a palette a short table gives its own colours; with one, the
  // palette's, whatever header or table the entry has.
  EXPECT_TRUE(r.LoadTextureExQDA(none, "short.bmp", &qs, false, false, false, ckPalNo0, -1));
  EXPECT_EQ(Texel(none.Texture[0][0], 1, 0), 0xFF202020u);
  for (const char* id : {"short.bmp", "core.bmp"}) {
    TALTexture& recoloured = Tex();
    ASSERT_TRUE(r.LoadTextureExQDA(recoloured, id, &qs, false, false, false, ckPalNo0, 0)) << id;
    EXPECT_EQ(Texel(recoloured.Texture[0][0], 1, 0), 0xFF010009u) << id;
  }

  // Only face is marked lost; the pass reloads it into a new slot at the end of the list and
  // clears its old slot.
  face.Texture[0][0]->SetIsRestore(true);
  const int32_t before = face.ListIndex;
  r.RestoreFromList();
  EXPECT_GT(face.ListIndex, before);
  EXPECT_EQ(r.TextureList()[size_t(before)], nullptr);
  EXPECT_EQ(body.ListIndex, 1);  // not lost: kept where it was
}

TEST_F(LoaderTest, EmptyTexturesFreeingAndTheRebuildPass) {
  TAlpha32& r = Renderer(1, true);
  const plat::GamePath a = File("a.png", RgbPng(4, 4, Picture));
  TALTexture& pic = Tex();
  TALTexture& text = Tex();
  ASSERT_TRUE(r.LoadTexture(pic, a));
  // The empty texture comes out 512 wide, with two entries in Texture, and takes slot 1 after the
  // picture's slot 0.
  ASSERT_TRUE(r.MakeEmptyTexture(text, "text", 256, 1, 0));
  EXPECT_EQ(text.ALSt, alsEmp);
  EXPECT_EQ(text.Width, 512);
  EXPECT_EQ(text.Texture.size(), 2u);
  EXPECT_EQ(text.ListIndex, 1);

  pic.Texture[0][0]->SetIsRestore(true);
  r.RestoreFromList();
  EXPECT_FALSE(r.Err_f);
  // The picture was reloaded and the empty texture made anew, each once, at
  // the end of the list.
  EXPECT_EQ(r.TextureList().size(), 4u);
  EXPECT_EQ(pic.ListIndex, 2);
  EXPECT_EQ(text.ListIndex, 3);
  EXPECT_EQ(r.TextureList()[0], nullptr);
  EXPECT_EQ(r.TextureList()[1], nullptr);

  TALTexture& once = Tex();
  ASSERT_TRUE(r.MakeEmptyTexture(once, "once", 16, 0, 0));
  EXPECT_TRUE(r.FreeTexture(once));
  // A second free finds nothing left and returns false.
  EXPECT_FALSE(r.FreeTexture(once));
  EXPECT_EQ(once.ALSt, alsNil);
  // A file gone by the time of the rebuild: flagged, and the pass goes on.
  std::filesystem::remove(a.Text());
  pic.Texture[0][0]->SetIsRestore(true);
  r.RestoreFromList();
  EXPECT_TRUE(r.Err_f);
  EXPECT_FALSE(pic.HasTiles());
  EXPECT_TRUE(text.HasTiles());
}
