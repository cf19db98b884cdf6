// Textures, the format choice, the 3D device chain and keeping across modes.
#include <gtest/gtest.h>

#include "graphics/dddd.h"
#include "tests/display_fixture.h"

namespace dd = plat::dd;
namespace fmt = plat::fmt;

namespace {

// Tests build TDDDD displays with 3D enabled through Make3D, in a 512 x 240 window or full screen,
// with D3D option flags. The software platform's accepted device types, depth formats and texture
// formats are set through SoftDrawTestSetup. The tests check the device type chosen, the depth
// buffer format, the full-screen palette, texture formats chosen from preference strings, and that
// textures are kept, rebuilt after a mode change and restored after surface loss.
class Display3DTest : public DisplayTest {
 protected:
  std::unique_ptr<TDDDD> Make3D(TD3DOptions options = 0, bool full = false) {
    auto d = std::make_unique<TDDDD>(host);
    d->VsyncAtWindowed = false;
    d->Use3D = true;
    d->D3DOptions = options;
    d->SetDebugOption(0);
    d->DoInit([&] {
      if (full) {
        d->FullScreenMode2(1, true, false);
      } else {
        d->WindowMode(512, 240);
      }
    });
    return d;
  }
};

}  // namespace

TEST(DDDDTexture, EdgeLengths) {
  // EdgeFor gives the smallest power of two at least as long as the larger side, never below 16 or
  // above 256; for example, 17 gives 32 and 300 gives 256.
  EXPECT_EQ(TDDDDTexture::EdgeFor(1, 1), 16);
  EXPECT_EQ(TDDDDTexture::EdgeFor(16, 16), 16);
  EXPECT_EQ(TDDDDTexture::EdgeFor(17, 3), 32);
  EXPECT_EQ(TDDDDTexture::EdgeFor(3, 64), 64);
  EXPECT_EQ(TDDDDTexture::EdgeFor(129, 1), 256);
  EXPECT_EQ(TDDDDTexture::EdgeFor(200, 100), 256);
  EXPECT_EQ(TDDDDTexture::EdgeFor(300, 300), 256);
}

TEST_F(Display3DTest, DeviceChainTakesTheFastestAllowedType) {
  auto d = Make3D();
  ASSERT_NE(d->D3DDevice(), nullptr);
  // With no options the T&L hardware type is taken, and the back buffer lives in video memory as a
  // 3D target that the device draws into.
  EXPECT_EQ(d->D3DDeviceType(), dtTnLHAL);
  EXPECT_TRUE(d->HALEnabled());
  EXPECT_EQ(d->D3DRMDevice(), nullptr);  // no retained-mode device for T&L
  EXPECT_EQ(d->ZBuffer(), nullptr);      // no depth buffer asked
  EXPECT_EQ(d->ValidD3DDeviceType(), 0x3Fu);
  EXPECT_TRUE(d->BackBuffer()->Desc().caps & dd::kCaps3DDevice);
  EXPECT_TRUE(d->BackBuffer()->Desc().caps & dd::kCapsVideoMemory);
  EXPECT_EQ(d->D3DDevice()->Target(), d->BackBuffer()->Surface());
}

TEST_F(Display3DTest, SkippedHardwareGivesASoftwareDeviceInSystemMemory) {
  // With both hardware types ruled out the MMX software type is taken, with a retained-mode device
  // and a back buffer in system memory.
  auto d = Make3D(DontUseTnLHAL | DontUseHAL);
  EXPECT_EQ(d->D3DDeviceType(), dtMMX);
  EXPECT_FALSE(d->HALEnabled());
  EXPECT_NE(d->D3DRMDevice(), nullptr);
  EXPECT_TRUE(d->BackBuffer()->Desc().caps & dd::kCapsSystemMemory);
  d.reset();
  // With only the reference device accepted and MMX ruled out, the chain ends at dtRef.
  plat::SoftDrawTestSetup().acceptedDevices = {plat::d3d::kRef};
  auto e = Make3D(DontUseMMX);
  EXPECT_EQ(e->D3DDeviceType(), dtRef);
}

TEST_F(Display3DTest, NoDeviceAtAllIsReported) {
  plat::SoftDrawTestSetup().acceptedDevices = {};
  auto d = std::make_unique<TDDDD>(host);
  d->Use3D = true;
  d->D3DOptions = 0;
  d->Loaded();  // halt on error
  EXPECT_THROW(d->DoInit([&] { d->WindowMode(512, 240); }), DisplayHalt);
}

TEST_F(Display3DTest, DepthBuffersTakeTheExactFormat) {
  // Depth formats are offered with Z24S8 first, but a plain depth buffer takes Z16 exactly; only a
  // stencil request takes Z24S8.
  plat::SoftDrawTestSetup().zFormats = {fmt::Z24S8(), fmt::Z16()};
  auto d = Make3D(MakeZBuffer);
  ASSERT_NE(d->ZBuffer(), nullptr);
  EXPECT_EQ(d->ZBuffer()->Desc().pf, fmt::Z16());
  d.reset();
  auto e = Make3D(MakeStencilBuffer);
  ASSERT_NE(e->ZBuffer(), nullptr);
  EXPECT_EQ(e->ZBuffer()->Desc().pf, fmt::Z24S8());
  plat::SoftSurface* z = nullptr;
  // The attached depth surface comes back with a reference that the test releases.
  EXPECT_EQ(e->BackBuffer()->Surface()->GetAttachedSurface(dd::kCapsZBuffer, &z), 0);
  EXPECT_EQ(z, e->ZBuffer()->Surface());
  z->Release();
  // The next mode detaches and releases it without complaint.
  e->WindowMode(1024, 480);
  EXPECT_NE(e->ZBuffer(), nullptr);
}

TEST_F(Display3DTest, FullScreenThreeDMakesTheColourCube) {
  auto d = Make3D(0, true);
  EXPECT_TRUE(d->FullScreen());
  EXPECT_EQ(d->ScreenWidth(), 512);
  // The palette is a 3-3-2 colour cube, with red in bits 7-5, green in bits 4-2 and blue in bits
  // 1-0; 0x20 is red level 1 of 7, giving 36, and 0x01 is blue 1 of 3, giving 85.
  EXPECT_EQ(d->Palette[0].red, 0);
  EXPECT_EQ(d->Palette[0xFF].red, 255);
  EXPECT_EQ(d->Palette[0xFF].blue, 255);
  EXPECT_EQ(d->Palette[0x1C].green, 255);
  EXPECT_EQ(d->Palette[0x1C].red, 0);
  EXPECT_EQ(d->Palette[0x20].red, 36);  // 1 * 255 / 7
  EXPECT_EQ(d->Palette[0x01].blue, 85);
  EXPECT_EQ(d->Palette[0x01].flags, 0x40);
  EXPECT_EQ(d->D3DRMDevice(), nullptr);
  EXPECT_EQ(d->BackBuffer()->Desc().pf, fmt::XRGB8888());
}

TEST_F(Display3DTest, FormatPreferenceBeatsEnumerationOrderAndIsChosenOnce) {
  plat::SoftDrawTestSetup().textureFormats = {fmt::RGB565(), fmt::ARGB4444(), fmt::ARGB1555()};
  auto d = Make3D();
  auto t = std::make_unique<TDDDDTexture>(d.get(), 20, 10, 0, "ARGB1555;RGB565");
  // Enumeration offers RGB565 first, but the preference string puts ARGB1555 first and it wins;
  // width 20 becomes a 32 edge while bmpWidth keeps 20.
  EXPECT_EQ(t->D3DFormat(), A1R5G5B5);
  EXPECT_EQ(t->Width(), 32);
  EXPECT_EQ(t->bmpWidth(), 20);
  EXPECT_EQ(t->bmpHeight(), 10);
  EXPECT_TRUE(t->Desc().caps & dd::kCapsVideoMemory);  // a hardware device
  auto u = std::make_unique<TDDDDTexture>(d.get(), 8, 8, 0, "ARGB4444");
  // A later texture asking for ARGB4444 still gets ARGB1555, because the format is chosen once per
  // display.
  EXPECT_EQ(u->D3DFormat(), A1R5G5B5);
  EXPECT_EQ(u->Desc().pf, fmt::ARGB1555());
}

TEST_F(Display3DTest, RecommendationWhenNothingMatches) {
  auto d = Make3D();
  // A malformed entry never matches; the first plain RGB format is taken.
  auto t = std::make_unique<TDDDDTexture>(d.get(), 8, 8, 0, " ARGB15x5 ; RGB56 ;;");
  // The entries with spaces, bad names or nothing in them match no format, so the first plain RGB
  // format enumerated is used.
  EXPECT_EQ(t->Desc().pf, fmt::RGB565());
}

TEST_F(Display3DTest, RecommendationFollowsTheDesktopDepth) {
  auto d = Make3D();
  auto t = std::make_unique<TDDDDTexture>(d.get(), 8, 8, 0, "");
  // An empty preference follows the desktop depth, and D3DFormat reports UnKnownFmt.
  EXPECT_EQ(t->Desc().pf, fmt::XRGB8888());
  EXPECT_EQ(t->D3DFormat(), UnKnownFmt);
}

TEST_F(Display3DTest, AFailedSearchIsTriedAgain) {
  plat::SoftDrawTestSetup().textureFormats = {};
  auto d = Make3D();
  auto t = std::make_unique<TDDDDTexture>(d.get(), 8, 8, 0, "ARGB1555");
  // With no formats offered, the texture gets no surface and Findddpf_f stays false, so the next
  // texture searches again.
  EXPECT_EQ(t->Surface(), nullptr);
  EXPECT_FALSE(d->Findddpf_f);
  plat::SoftDrawTestSetup().textureFormats = {fmt::ARGB1555()};
  auto u = std::make_unique<TDDDDTexture>(d.get(), 8, 8, 0, "ARGB1555");
  ASSERT_NE(u->Surface(), nullptr);
  EXPECT_TRUE(d->Findddpf_f);
}

TEST_F(Display3DTest, TexturesAreRebuiltAfterAModeChange) {
  int changes = 0;
  std::vector<int> order;
  auto d = Make3D();
  d->OnChangeDisplayMode = [&](TDDDD*) { ++changes; };
  auto a = std::make_unique<TDDDDTexture>(d.get(), 20, 20, 0, "ARGB1555");
  auto b = std::make_unique<TDDDDTexture>(d.get(), 100, 60, 0, "ARGB1555");
  auto c = std::make_unique<TDDDDTexture>(d.get(), 16, 16, 0, "ARGB1555");
  b.reset();
  // Destroying b leaves two keepers.
  EXPECT_EQ(d->TextureKeepCount(), 2);
  d->WindowMode(1024, 480);
  // The mode change fires OnChangeDisplayMode once, and kept textures are rebuilt at their edge
  // length with their format.
  EXPECT_EQ(changes, 1);
  ASSERT_NE(a->Surface(), nullptr);
  EXPECT_TRUE(a->IsRestore());
  EXPECT_EQ(a->Width(), 32);
  EXPECT_EQ(a->bmpWidth(), 32);  // rebuilt at its edge length
  EXPECT_EQ(a->Desc().pf, fmt::ARGB1555());
  // Keeper ids are not reused: a and c keep 0 and 2, and the next texture gets 3.
  EXPECT_EQ(d->TextureKeepers()[0]->FID, 0);
  EXPECT_EQ(d->TextureKeepers()[1]->FID, 2);
  auto e = std::make_unique<TDDDDTexture>(d.get(), 8, 8, 0, "");
  EXPECT_EQ(d->TextureKeepers()[2]->FID, 3);
  // The renderer can draw with a rebuilt texture on the new device.
  EXPECT_EQ(d->D3DDevice()->SetTexture(0, a->Surface()), 0);
}

TEST_F(Display3DTest, LostTexturesAreRestoredAndReloadedOnce) {
  int restores = 0;
  auto d = Make3D();
  d->OnRestore = [&](TDDDD*) { ++restores; };
  // A 2 x 1 24-bit picture: blue, red.
  const uint8_t bmp[] = {'B', 'M', 62, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,  //
                         40, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 1, 0, 24, 0, 0, 0, 0, 0,
                         8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                         255, 0, 0, 0, 0, 255, 0, 0};
  const std::string path = (logDir / "two.bmp").string();
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(bmp, 1, sizeof bmp, f);
  std::fclose(f);
  auto t = std::make_unique<TDDDDTexture>(d.get(), 2, 1, 0, "ARGB1555");
  t->LoadBMP(plat::GamePath::Host(path));
  // The expected value is opaque red converted to the texture's physical format.
  const uint32_t red = t->ARGBToPhysical(255, 255, 0, 0);
  EXPECT_EQ(t->getPixel(1, 15), red);  // bottom-up into the 16 x 16 texture
  plat::SimulateSurfaceLoss();
  // The loss clears the texture's contents.
  EXPECT_NE(t->getPixel(1, 15), red);
  host.Paint();
  EXPECT_EQ(restores, 1);
  EXPECT_EQ(t->getPixel(1, 15), red);
  // A second Paint with nothing lost does not call OnRestore again.
  host.Paint();
  EXPECT_EQ(restores, 1);
}
