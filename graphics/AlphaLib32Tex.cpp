// Texture records of the renderer: tiles made from 32-bit pictures, empty
// textures, freeing, and the list every made texture is kept in so that it
// can be made again after display memory was lost.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "graphics/AlphaLib32.h"
#include "graphics/dddd.h"

namespace {

// StoreRaw and LoadRaw copy the first 'bytes' bytes (1 to 4) of the value's storage with no
// alignment needed; LoadRaw zeroes the rest first.
void StoreRaw(uint8_t* p, uint32_t bytes, uint32_t v) { std::memcpy(p, &v, bytes); }
uint32_t LoadRaw(const uint8_t* p, uint32_t bytes) {
  uint32_t v = 0;
  std::memcpy(&v, p, bytes);
  return v;
}

// A locked tile: writes outside it are dropped.
struct LockedTile {
  TDDDDGenSurface* s = nullptr;
  plat::DdSurfaceDesc d;
  uint32_t bytes = 0;
  bool ok = false;
  // The surface is locked in the constructor and unlocked in the destructor, so a LockedTile must
  // not outlive the code drawing into it. Depths other than 8 to 32 bits leave ok false, and every
  // Put and Get then does nothing.
  explicit LockedTile(TDDDDGenSurface* t) : s(t) {
    if (s && s->Lock(d) == 0 && d.surface) {
      bytes = d.pf.bitCount / 8;
      ok = bytes >= 1 && bytes <= 4;
    }
  }
  ~LockedTile() {
    if (s && d.surface) s->UnLock();
  }
  bool Put(int32_t x, int32_t y, uint32_t v) {
    if (!ok || x < 0 || y < 0 || uint32_t(x) >= d.width || uint32_t(y) >= d.height) return false;
    StoreRaw(d.surface + size_t(y) * d.pitch + size_t(x) * bytes, bytes, v);
    return true;
  }
  // The texels that stand for one picture pixel shown at scale mag, each way.
  int32_t Block(int32_t mag) const {
    // A surface made with a texel scale already counts that scale per texel. Mag 2 with stored
    // scale 2 gives blocks of 1, and mag 3 with no stored scale gives 3 x 3 blocks; the result is
    // never below 1.
    const uint32_t stored = (d.flags & plat::dd::kSdTexelScale) ? d.texelScale : 1;
    return std::max<int32_t>(1, mag / int32_t(std::max<uint32_t>(stored, 1)));
  }
  uint32_t Get(int32_t x, int32_t y) const {
    if (!ok || x < 0 || y < 0 || uint32_t(x) >= d.width || uint32_t(y) >= d.height) return 0;
    return LoadRaw(d.surface + size_t(y) * d.pitch + size_t(x) * bytes, bytes);
  }
};

// A surface object only counts as made when it holds an underlying surface; constructing it
// reports no failure.
bool Made(TDDDDGenSurface* s) { return s && s->Surface(); }

}  // namespace

bool TAlpha32::TileRestored(const TALTexture& t) {
  // The first tile stands for the whole texture.
  return t.HasTiles() && t.Texture[0][0]->IsRestore();
}

TALLoadState TAlpha32::InitLSt(ColKeyType CK, int32_t Pal, bool DDLR_f, bool DDRoll_f,
                               const ALRect& SrcR) {
  TALLoadState st;
  st.CK = CK;
  st.Pal = Pal;
  st.DDLR_f = DDLR_f;
  st.DDRoll_f = DDRoll_f;
  st.ScrR = SrcR;
  return st;
}

// Deletes every tile and the mirrored surface and clears the grid; the pointers are nulled, so a
// second call finds nothing to delete.
void TAlpha32::FreeTiles(TALTexture& t) {
  for (auto& col : t.Texture)
    for (TDDDDGenSurface*& s : col) {
      delete s;
      s = nullptr;
    }
  t.Texture.clear();
  delete t.DDLRTexture;
  t.DDLRTexture = nullptr;
}

TALTexture TAlpha32::MakeTex(const AL32Pixels& bmp, const plat::GamePath& filename,
                             TALLoadState& LSt) {
  TALTexture t;
  // An empty picture or a missing display object gives a texture with no tiles.
  if (bmp.Width <= 0 || bmp.Height <= 0 || !QD) return t;
  StartPC(13);
  const int32_t w = bmp.Width, h = bmp.Height;
  t.BmpWidth = w;
  t.BmpHeight = h;
  t.DDLR_f = LSt.DDLR_f;
  // Every failure path logs the size and name, frees the tiles made so far and returns the emptied
  // texture, so no half-made grid leaves this method.
  auto fail = [&](int32_t fw, int32_t fh, const plat::GamePath& name) {
    AL32_DebugMessage("\x81\x9C\x81\x9C\x81\x9C\x83" "e\x83N\x83X\x83`\x83\x83\x82\xAA\x90\xB6\x90\xAC\x8Fo\x97\x88\x82\xDC\x82\xB9\x82\xF1" /* ●●●テクスチャが生成出来ません */);
    char buf[64];
    std::snprintf(buf, sizeof buf, "  %d x %d", int(fw), int(fh));
    AL32_DebugMessage(buf);
    AL32_DebugMessage("  filename : " + name.Text());
    AL32_DebugMessage("  PixelFormat : " + ARGBPIXELFORMAT);
    // A partly made texture is no texture: the load answers false.
    FreeTiles(t);
    t.pgX = t.pgY = 0;
    if (PC) PC->Stop(13);
    return t;
  };
  // Tiles use the alpha format only when ALPHATEXTURE is set; direct-draw surfaces always use the
  // RGB one.
  const std::string& fmt = ALPHATEXTURE ? ARGBPIXELFORMAT : RGBPIXELFORMAT;
  if (FDDraw_f) {
    // Shown at display scale, stored one texel per picture pixel: the blit
    // draws each texel as an ALMag x ALMag block.
    t.Width = w * ALMag;
    t.Height = h * ALMag;
    // A single surface of w*ALMag x h*ALMag; a 100 x 50 picture at ALMag 2 becomes one 200 x 100
    // surface.
    t.Texture.assign(1, std::vector<TDDDDGenSurface*>(1, nullptr));
    t.Texture[0][0] =
        new TDDDDSurface(QD, t.Width, t.Height, 0, RGBPIXELFORMAT, filename, uint32_t(ALMag));
    if (!Made(t.Texture[0][0])) return fail(t.Width, t.Height, filename);
    // The mirror surface has the same size and scale under a name marked for mirroring, and
    // BitmapToTexture fills it flipped.
    if (t.DDLR_f) {
      t.DDLRTexture = new TDDDDSurface(QD, t.Width, t.Height, 0, RGBPIXELFORMAT,
                                       filename + "(\x8D\xB6\x89" "E\x94\xBD\x93]\x97p)" /* (左右反転用) */,
                                       uint32_t(ALMag));
      if (!Made(t.DDLRTexture)) return fail(t.Width, t.Height, filename);
    }
  } else if (w <= MAXTEXSIZE && h <= MAXTEXSIZE) {
    t.Width = w;
    t.Height = h;
    t.Texture.assign(1, std::vector<TDDDDGenSurface*>(1, nullptr));
    t.Texture[0][0] = new TDDDDTexture(QD, w, h, 0, fmt, filename);
    if (!Made(t.Texture[0][0])) return fail(w, h, filename);
  } else {
    t.Width = w;
    t.Height = h;
    // Larger pictures are split into MAXTEXSIZE squares, rounding up. If MAXTEXSIZE were 256, a
    // 600 x 300 picture would give 3 x 2 tiles with pgX 2 and pgY 1.
    const int32_t cols = (w + MAXTEXSIZE - 1) / MAXTEXSIZE, rows = (h + MAXTEXSIZE - 1) / MAXTEXSIZE;
    // pgX and pgY are bytes, so at most 256 tiles each way fit.
    if (cols > 256 || rows > 256) return fail(w, h, filename);  // past the tile counters
    t.pgX = uint8_t(cols - 1);
    t.pgY = uint8_t(rows - 1);
    t.Texture.assign(size_t(cols), std::vector<TDDDDGenSurface*>(size_t(rows), nullptr));
    for (int32_t c = 0; c < cols; ++c)
      for (int32_t r = 0; r < rows; ++r) {
        const plat::GamePath name =
            filename + "[" + std::to_string(c) + "," + std::to_string(r) + "]";
        // Edge tiles are still full MAXTEXSIZE squares, of which the picture fills only part.
        t.Texture[c][r] = new TDDDDTexture(QD, MAXTEXSIZE, MAXTEXSIZE, 0, fmt, name);
        if (!Made(t.Texture[c][r])) return fail(MAXTEXSIZE, MAXTEXSIZE, name);
      }
  }
  // The whole picture is copied in (an all-zero rectangle means all). The colour key found is set
  // on every tile, and LSt.PE supplies entry 0 for ckPalNo0.
  BitmapToTexture(t, bmp, ALRect{}, LSt.CK, &LSt.PE, false);
  char buf[128];
  std::snprintf(buf, sizeof buf, "\x81@\x81" "E%d x %d \x83" "e\x83N\x83X\x83`\x83\x83\x82\xC9\x93W\x8AJ\x82\xB5\x82\xDC\x82\xB5\x82\xBD" /* 　・%d x %d テクスチャに展開しました */,
                int(w), int(h));
  AL32_DebugMessage(buf);
  StopPC("MakeTex", 13);
  return t;
}

void TAlpha32::BitmapToTexture(TALTexture& dest, const AL32Pixels& src, const ALRect& rrr,
                               ColKeyType CK, const TPalEntry* pPE, bool TXW_f) {
  // Nothing happens without tiles, or when Px holds fewer than Width x Height pixels.
  if (!dest.HasTiles() || src.Width <= 0 || src.Height <= 0 ||
      src.Px.size() < size_t(src.Width) * size_t(src.Height))
    return;
  ALRect r = rrr;
  // An all-zero rectangle means the whole picture. Any other is clipped to it, and a rectangle
  // left empty by clipping does nothing.
  if (r.left == 0 && r.top == 0 && r.right == 0 && r.bottom == 0)
    r = {0, 0, src.Width, src.Height};
  // Only pixels of the picture are read.
  r.left = std::max(r.left, 0);
  r.top = std::max(r.top, 0);
  r.right = std::min(r.right, src.Width);
  r.bottom = std::min(r.bottom, src.Height);
  if (r.right <= r.left || r.bottom <= r.top) return;
  StartPC(10);

  bool keyFound = false;
  uint32_t key = 0;
  // With TXW_f the blue byte goes into all four channels, so the grey value also becomes the
  // alpha.
  auto value = [&](TDDDDGenSurface* tile, uint32_t px) {
    uint8_t a = uint8_t(px >> 24), rr = uint8_t(px >> 16), g = uint8_t(px >> 8), b = uint8_t(px);
    if (TXW_f) a = rr = g = b;
    return tile->ARGBToPhysical(a, rr, g, b);
  };
  auto palKey = [&](TDDDDGenSurface* tile) {
    // Entry 0 is packed as 0x00BBGGRR, and is black when no entry is given.
    const TPalEntry pe = pPE ? *pPE : TPalEntry{};
    return tile->TColorToPhysical(int32_t(pe.red | pe.green << 8 | pe.blue << 16));
  };

  if (FDDraw_f) {
    TDDDDGenSurface* tile = dest.Texture[0][0];
    {
      LockedTile lt(tile);
      // Each picture pixel fills an M x M block at M times its position; with M 2, pixel (3,1)
      // fills texels x 6 to 7, y 2 to 3.
      const int32_t M = lt.Block(ALMag);
      for (int32_t y = r.top; y < r.bottom; ++y)
        for (int32_t x = r.left; x < r.right; ++x) {
          const uint32_t px = src.At(x, y);
          const uint32_t v = value(tile, px);
          // ckPix00 keys on the first pixel read with alpha 0, scanning rows from the rectangle's
          // top-left, and reads back its stored texel so the key is in the surface's own format.
          // ckPalNo0 takes palette entry 0 at the first pixel.
          for (int32_t j = 0; j < M; ++j)
            for (int32_t i = 0; i < M; ++i) lt.Put(M * x + i, M * y + j, v);
          if (!keyFound && CK == ckPix00 && (px >> 24) == 0) {
            key = lt.Get(M * x, M * y);
            keyFound = true;
          } else if (!keyFound && CK == ckPalNo0) {
            key = palKey(tile);
            keyFound = true;
          }
        }
    }
    if (dest.DDLR_f && dest.DDLRTexture) {
      LockedTile lt(dest.DDLRTexture);
      const int32_t M = lt.Block(ALMag);
      for (int32_t y = r.top; y < r.bottom; ++y)
        for (int32_t x = r.left; x < r.right; ++x) {
          const uint32_t v = value(dest.DDLRTexture, src.At(x, y));
          // The mirror maps picture x to M*(r.right - x) - 1 - i; with r.right 10 and M 1, x 0
          // goes to texel 9 and x 9 to texel 0.
          for (int32_t j = 0; j < M; ++j)
            for (int32_t i = 0; i < M; ++i) lt.Put(M * (r.right - x) - 1 - i, M * y + j, v);
        }
    }
  } else {
    // Tiles are filled one tile row at a time. Every column of that row is locked at once while
    // its pixel rows are written, and unlocked when locked goes out of scope.
    const int32_t rows = int32_t(dest.Texture[0].size());
    for (int32_t row = 0; row < rows; ++row) {
      // Only picture rows inside both the rectangle and this tile row are written; row 1 covers y
      // from MAXTEXSIZE to 2*MAXTEXSIZE - 1.
      const int32_t y0 = std::max(r.top, MAXTEXSIZE * row);
      const int32_t y1 = std::min(r.bottom, MAXTEXSIZE * (row + 1));
      if (y0 >= y1) continue;
      std::vector<std::unique_ptr<LockedTile>> locked;
      for (auto& col : dest.Texture)
        locked.push_back(std::make_unique<LockedTile>(size_t(row) < col.size() ? col[row] : nullptr));
      for (int32_t y = y0; y < y1; ++y)
        for (int32_t x = r.left; x < r.right; ++x) {
          // The column and in-tile position follow from x; columns missing from the grid are
          // skipped.
          const size_t c = size_t(x / MAXTEXSIZE);
          if (c >= locked.size() || !locked[c]->s) continue;
          LockedTile& lt = *locked[c];
          const uint32_t px = src.At(x, y);
          lt.Put(x % MAXTEXSIZE, y % MAXTEXSIZE, value(lt.s, px));
          if (!keyFound && CK == ckPix00 && (px >> 24) == 0) {
            key = lt.Get(x % MAXTEXSIZE, y % MAXTEXSIZE);
            keyFound = true;
          } else if (!keyFound && CK == ckPalNo0) {
            key = palKey(lt.s);
            keyFound = true;
          }
        }
    }
  }
  // The key is set only when one was found, so ckPix00 with no fully transparent pixel sets none.
  if (CK != ckNone && keyFound) {
    for (auto& col : dest.Texture)
      for (TDDDDGenSurface* s : col)
        if (s) s->setColorKey(key);
    if (dest.DDLRTexture) dest.DDLRTexture->setColorKey(key);
  }
  StopPC("BitmapToTexture", 10);
}

bool TAlpha32::MakeEmptyTexture(TALTexture& tx, const std::string& tUse, int32_t Size,
                                int32_t tpgx, int32_t tpgy) {
  AL32_DebugMessage("\x81\xA5\x81@MakeEmptyTexture" /* ▼　MakeEmptyTexture */);
  // The old texture is freed first, even when the parameters are then refused.
  FreeTexture(tx);
  // tpgx and tpgy are the last tile indices, 0 to 255, giving (tpgx+1) x (tpgy+1) tiles of Size;
  // Size 256 with tpgx 1 and tpgy 0 gives 512 x 256.
  if (!QD || Size <= 0 || tpgx < 0 || tpgy < 0 || tpgx > 255 || tpgy > 255) return false;
  TALTexture t;
  t.ALSt = alsEmp;
  t.pgX = uint8_t(tpgx);
  t.pgY = uint8_t(tpgy);
  t.Width = t.BmpWidth = (tpgx + 1) * Size;
  t.Height = t.BmpHeight = (tpgy + 1) * Size;
  t.Mag = ALMag;
  // The load state records the shape, with no palette or key, so the texture can be made again
  // from this record.
  t.LoadSt.Source = asEmp;
  t.LoadSt.FileName = plat::GamePath(tUse);
  t.LoadSt.CK = ckNone;
  t.LoadSt.Pal = -1;
  t.LoadSt.Size = Size;
  t.LoadSt.tpgx = tpgx;
  t.LoadSt.tpgy = tpgy;
  t.LoadSt.SrcR = {0, 0, t.Width, t.Height};
  t.Texture.assign(size_t(tpgx + 1), std::vector<TDDDDGenSurface*>(size_t(tpgy + 1), nullptr));
  const std::string& fmt = ALPHATEXTURE ? ARGBPIXELFORMAT : RGBPIXELFORMAT;
  for (int32_t c = 0; c <= tpgx; ++c)
    for (int32_t r = 0; r <= tpgy; ++r) {
      // A name for the display's log; no file stands behind it.
      const plat::GamePath name(tUse + "EmpTx[" + std::to_string(c) + "," + std::to_string(r) +
                                "]");
      if (FDDraw_f) {
        t.Texture[c][r] = new TDDDDSurface(QD, Size * ALMag, Size * ALMag, 0, RGBPIXELFORMAT, name,
                                           uint32_t(ALMag));
      } else {
        t.Texture[c][r] = new TDDDDTexture(QD, Size, Size, 0, fmt, name);
      }
      if (!Made(t.Texture[c][r])) {
        AL32_DebugMessage("\x81\x9C\x81\x9C\x81\x9C\x83" "e\x83N\x83X\x83`\x83\x83\x82\xAA\x90\xB6\x90\xAC\x8Fo\x97\x88\x82\xDC\x82\xB9\x82\xF1" /* ●●●テクスチャが生成出来ません */);
        char buf[64];
        std::snprintf(buf, sizeof buf, "  %d x %d", int(Size), int(Size));
        AL32_DebugMessage(buf);
        FreeTiles(t);
        return false;
      }
    }
  // Assigned and listed only once every tile was made. The list then holds tx's address, so tx
  // must stay where it is while listed.
  tx = t;
  ListTexture(tx);
  AL32_DebugMessage("\x81@\x81@\x81" "ELNo." /* 　　・LNo. */ + std::to_string(tx.ListIndex) + " " + tUse +
                    "\x8B\xF3\x83" "e\x83N\x83X\x83`\x83\x83\x82\xF0\x90\xB6\x90\xAC\x82\xB5\x82\xDC\x82\xB5\x82\xBD" /* 空テクスチャを生成しました */);
  return true;
}

bool TAlpha32::FreeTexture(TALTexture& tx) {
  if (!tx.HasTiles()) {
    AL32_DebugMessage("\x81\xA5\x81@FreeTexture\x82\xC5\x82\xB7\x82\xAAnil\x82\xC8\x82\xCC\x82\xC5\x8Fo\x82\xDC\x82\xB7" /* ▼　FreeTextureですがnilなので出ます */);
    FreeTiles(tx);  // whatever partial state it had
    return false;
  }
  AL32_DebugMessage("\x81\xA5\x81@FreeTexture" /* ▼　FreeTexture */);
  if (!FDDraw_f) D3DSetTexture(nullptr, true);
  tx.ALSt = alsNil;
  // Taken before FreeTiles nulls DDLRTexture, for the log line below.
  const bool mirrored = tx.DDLRTexture != nullptr;
  FreeTiles(tx);
  AL32_DebugMessage("\x81@\x81" "ELNo." /* 　・LNo. */ + std::to_string(tx.ListIndex) + " " + tx.LoadSt.FileName.Text() +
                    "\x82\xF0\x89\xF0\x95\xFA\x82\xB5\x82\xDC\x82\xB5\x82\xBD" /* を解放しました */);
  if (mirrored)
    AL32_DebugMessage("\x81@\x81@\x81" "E\x94\xBD\x93]\x97p\x83" "e\x83N\x83X\x83`\x83\x83\x82\xE0\x89\xF0\x95\xFA\x82\xB5\x82\xDC\x82\xB5\x82\xBD" /* 　　・反転用テクスチャも解放しました */);
  // The slot is cleared only while it still points at this record, so a copy with the same index
  // leaves another entry alone.
  if (tx.ListIndex >= 0 && size_t(tx.ListIndex) < TexList2.size() && TexList2[tx.ListIndex] == &tx)
    TexList2[tx.ListIndex] = nullptr;
  return true;
}

void TAlpha32::ListTexture(TALTexture& tx) {
  TexList2.push_back(&tx);
  // Each listing takes a new slot at the end, and ListIndex is that slot's position.
  tx.ListIndex = int32_t(TexList2.size() - 1);
}

void TAlpha32::TextureListFree() {
  AL32_DebugMessage("\x81@\x81" "E\x83" "e\x83N\x83X\x83`\x83\x83\x83\x8A\x83X\x83g\x82\xF0\x89\xF0\x95\xFA\x82\xB5\x82\xDC\x82\xB7" /* 　・テクスチャリストを解放します */);
  // Only logs: null slots were freed, the others still hold a texture. No texture is freed here;
  // the list is just emptied.
  for (size_t i = 0; i < TexList2.size(); ++i) {
    if (!TexList2[i]) {
      AL32_DebugMessage("\x81@\x81@LNo." /* 　　LNo. */ + std::to_string(i) + "  \x89\xF0\x95\xFA\x8D\xCF\x82\xDD" /*   解放済み */);
    } else {
      AL32_DebugMessage("\x81@\x81@\x81\x9C\x81\x9C\x81\x9CLNo." /* 　　●●●LNo. */ + std::to_string(i) +
                        " \x82\xCC\x83" "e\x83N\x83X\x83`\x83\x83\x82\xAA\x96\xA2\x89\xF0\x95\xFA\x82\xC5\x82\xB7" /*  のテクスチャが未解放です */);
    }
  }
  TexList2.clear();
}
