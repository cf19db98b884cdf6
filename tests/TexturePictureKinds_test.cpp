// Every picture kind the game can load (indexed and true-colour PNG, JPEG,
// BMP at 24, 8 and run-length 4 bits), from a file and from an archive entry,
// reaches a texture on both renderer paths with the right colours.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>

#include "files/QDArc.h"
#include "graphics/AlphaLib32.h"
#include "graphics/dddd.h"
#include "platform/Pictures.h"
#include "platform/SoftDraw.h"
#include "tests/PictureBuild.h"
#include "tests/display_fixture.h"

using namespace picbuild;

namespace {

struct Kind {
  const char* name;  // entry and file name; its extension picks the decoder
  std::vector<uint8_t> bytes;
  int tolerance;     // JPEG is lossy
};

// 8x8 pictures whose pixel (5, 3) is orange (0xF08020) and the rest dark blue.
std::vector<Kind> Kinds() {
  // Every picture but the JPEG puts one orange pixel at (5, 3) on blue. Each PNG row starts with a
  // filter byte of 0 (none), which PNG scanlines need, and then holds either three RGB bytes or
  // one palette index per pixel.
  const uint32_t kOrange = 0xF08020, kBlue = 0x102060;
  auto colourAt = [&](int x, int y) { return x == 5 && y == 3 ? kOrange : kBlue; };
  std::vector<uint8_t> rgbRows, idxRows;
  for (int y = 0; y < 8; ++y) {
    rgbRows.push_back(0), idxRows.push_back(0);
    for (int x = 0; x < 8; ++x) {
      const uint32_t c = colourAt(x, y);
      rgbRows.insert(rgbRows.end(), {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)});
      idxRows.push_back(c == kOrange ? 1 : 0);
    }
  }
  // The JPEG is split into a blue left half and an orange right half. A single pixel would smear
  // under lossy coding, while samples at (1, 1) and (6, 6) sit well inside each half.
  plat::Bitmap jpgSrc;
  jpgSrc.SetPixelFormat(plat::PixelFormat::pf32bit);
  jpgSrc.SetSize(8, 8);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) jpgSrc.Pixel(x, y) = x >= 4 ? kOrange : kBlue;

  BmpSpec b24;
  b24.width = 8, b24.height = 8, b24.bits = 24;
  // A positive height makes this BMP bottom-up, so the rows go in from y = 7 to y = 0, each pixel
  // in B, G, R order.
  for (int y = 7; y >= 0; --y)  // bottom-up
    for (int x = 0; x < 8; ++x) {
      const uint32_t c = colourAt(x, y);
      b24.pixels.insert(b24.pixels.end(), {uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16)});
    }
  BmpSpec b8;
  // A negative height makes this BMP top-down, so rows go in from y = 0; index 0 is blue and 1 is
  // orange.
  b8.width = 8, b8.height = -8, b8.bits = 8, b8.clrUsed = 2, b8.table = {kBlue, kOrange};
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) b8.pixels.push_back(colourAt(x, y) == kOrange ? 1 : 0);
  BmpSpec b4;  // run-length 4 bits: rows of blue, row 3 (from the top) has orange at x 5
  b4.width = 8, b4.height = 8, b4.bits = 4, b4.compression = 2, b4.clrUsed = 2;
  b4.table = {kBlue, kOrange};
  // Each RLE4 run is a count and a byte holding two 4-bit indices. Row 4 from the bottom is row 3
  // from the top: 5 × 0x00 covers x 0..4 in blue, 1 × 0x11 covers x 5 in orange, and 2 × 0x00
  // covers x 6..7. The pair 0, 0 ends each line.
  for (int row = 0; row < 8; ++row) {  // bottom row first
    if (row == 4) b4.pixels.insert(b4.pixels.end(), {5, 0x00, 1, 0x11, 2, 0x00, 0, 0});
    else b4.pixels.insert(b4.pixels.end(), {8, 0x00, 0, 0});
  }
  // The pair 0, 1 ends the bitmap.
  b4.pixels.insert(b4.pixels.end(), {0, 1});
  return {
      {"rgb.png", MakePng(8, 8, 8, 2, rgbRows), 0},
      {"idx.png", MakePng(8, 8, 8, 3, idxRows, {kBlue, kOrange}), 0},
      {"photo.jpg", plat::EncodeJpeg(jpgSrc, 95), 24},
      {"b24.bmp", MakeBmp(b24), 0},
      {"b8.bmp", MakeBmp(b8), 0},
      {"b4.bmp", MakeBmp(b4), 0},
  };
}

class PictureKindsTest : public DisplayTest {
 protected:
  // Textures are freed through the renderer, so they go first. The renderer goes before the
  // display it was built on.
  void TearDown() override {
    for (auto& t : textures) al->FreeTexture(*t);
    textures.clear();
    al.reset();
    disp.reset();
    DisplayTest::TearDown();
  }
  // Rebuilds display and renderer for one path and drops the last path's textures first, in the
  // same order as TearDown.
  void Renderer(bool use3D) {
    for (auto& t : textures) al->FreeTexture(*t);
    textures.clear();
    al.reset();
    disp.reset();  // one display per window
    disp = std::make_unique<TDDDD>(host);
    disp->VsyncAtWindowed = false;
    disp->Use3D = use3D;
    disp->D3DOptions = 0;
    disp->SetDebugOption(0);
    disp->DoInit([&] { disp->WindowMode(512, 240); });
    al = std::make_unique<TAlpha32>(disp.get(), nullptr, !use3D, false, 1, 100);
  }
  // The colour of texel (x, y) of tile [0][0], as 0xRRGGBB.
  static uint32_t Texel(const TALTexture& t, int x, int y) {
    // Locks tile [0][0], copies one pixel's bytes at row y × pitch plus x × bytes per pixel, and
    // decodes them with the surface's own format. A failed lock returns a fixed colour, so the
    // checks fail.
    TDDDDGenSurface* s = t.Tile(0, 0);
    plat::DdSurfaceDesc d;
    if (!s || s->Lock(d) != 0 || !d.surface) return 0xDEADBEEF;
    uint32_t raw = 0;
    std::memcpy(&raw, d.surface + size_t(y) * d.pitch + size_t(x) * (d.pf.bitCount / 8), d.pf.bitCount / 8);
    s->UnLock();
    uint8_t a, r, g, b;
    plat::DecodePixel(s->Surface()->Format(), raw, a, r, g, b);
    return uint32_t(r) << 16 | uint32_t(g) << 8 | b;
  }
  // Each of red, green and blue must lie within tol of the wanted value.
  static void ExpectNear(uint32_t got, uint32_t want, int tol, const std::string& what) {
    for (int shift : {16, 8, 0})
      EXPECT_LE(std::abs(int(got >> shift & 255) - int(want >> shift & 255)), tol)
          << what << std::hex << " got " << got << " want " << want;
  }
  TALTexture& New() {
    textures.push_back(std::make_unique<TALTexture>());
    return *textures.back();
  }
  std::unique_ptr<TDDDD> disp;
  std::unique_ptr<TAlpha32> al;
  std::vector<std::unique_ptr<TALTexture>> textures;
};

TEST_F(PictureKindsTest, EveryKindFromFilesAndArchivesOnBothPaths) {
  const std::vector<Kind> kinds = Kinds();
  std::vector<std::span<const uint8_t>> sources;
  std::vector<std::string> ids;
  for (const Kind& k : kinds) sources.emplace_back(k.bytes), ids.emplace_back(k.name);
  // Archive entries keep the file names, so the same extension picks the decoder on both load
  // paths.
  auto archive = BuildQDAArchive("TEST", 1, 0, 0, sources, ids, true);
  ASSERT_TRUE(archive);
  TQDAStream qda;
  qda.LoadFromBytes(*archive, "pics.qx2");

  for (bool use3D : {false, true}) {
    Renderer(use3D);
    // On the 3D path textures hold 5 bits per channel.
    const int quant = use3D ? 8 : 0;
    for (const Kind& k : kinds) {
      const std::string what = std::string(k.name) + (use3D ? " 3D" : " blit");
      std::ofstream(logDir / k.name, std::ios::binary)
          .write(reinterpret_cast<const char*>(k.bytes.data()), std::streamsize(k.bytes.size()));
      TALTexture& f = New();
      const auto file = plat::GamePath::Host((logDir / k.name).string());
      ASSERT_TRUE(al->LoadTextureEx(f, file, false, false, false, ckNone, -1)) << what;
      TALTexture& q = New();
      ASSERT_TRUE(al->LoadTextureExQDA(q, k.name, &qda, false, false, false, ckNone, -1)) << what;
      for (TALTexture* t : {&f, &q}) {
        EXPECT_EQ(t->BmpWidth, 8) << what;
        EXPECT_EQ(t->BmpHeight, 8) << what;
        if (k.tolerance) {  // the JPEG's halves
          ExpectNear(Texel(*t, 1, 1), 0x102060, k.tolerance + quant, what);
          ExpectNear(Texel(*t, 6, 6), 0xF08020, k.tolerance + quant, what);
        } else {
          // The orange pixel and its left and lower neighbours are all checked. A flipped row
          // order or a shifted column would then fail, whether the BMP is bottom-up or top-down.
          ExpectNear(Texel(*t, 5, 3), 0xF08020, quant, what);
          ExpectNear(Texel(*t, 4, 3), 0x102060, quant, what);
          ExpectNear(Texel(*t, 5, 4), 0x102060, quant, what);
        }
      }
    }
    // No load on this path may have set the renderer's error flag.
    EXPECT_FALSE(al->Err_f);
  }
}

}  // namespace
