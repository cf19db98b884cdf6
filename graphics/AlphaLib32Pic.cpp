// The renderer's texture loading from picture files and archive entries, and
// its palette list. Pictures are decoded through the picture classes and
// handed to the tile side as plain 32-bit pixel arrays.
#include <cmath>
#include <exception>

#include "files/ProcCounter.h"
#include "files/QDArc.h"
#include "graphics/AlphaLib32.h"
#include "graphics/AlphaLib32Pictures.h"
#include "graphics/dddd.h"
#include "platform/Files.h"
#include "platform/Pictures.h"

namespace {

// The byte limit handed to plat::ReadFile for each colour picture and each alpha companion: 64 <<
// 20 = 67,108,864 bytes.
constexpr size_t kMaxPictureFile = size_t(64) << 20;

// Only 32-bit bitmaps convert; anything else gives an empty picture.
AL32Pixels PixelsOf(const plat::Bitmap* bmp) {
  AL32Pixels p;
  // A null, empty or non-32-bit bitmap returns with Width and Height 0 and no pixels, so the
  // callers receive a 0 x 0 picture rather than an error.
  if (!bmp || bmp->GetEmpty() || bmp->GetPixelFormat() != plat::PixelFormat::pf32bit) return p;
  p.Width = bmp->GetWidth();
  p.Height = bmp->GetHeight();
  // The product is formed in size_t so that large dimensions cannot overflow int. Pixels are
  // stored row by row, as AL32Pixels::At reads them: in a 300 x 200 picture, pixel (5, 2) sits at
  // 2 * 300 + 5 = 605.
  p.Px.resize(size_t(p.Width) * size_t(p.Height));
  for (int32_t y = 0; y < p.Height; ++y)
    for (int32_t x = 0; x < p.Width; ++x)
      p.Px[size_t(y) * size_t(p.Width) + size_t(x)] = bmp->Pixel(x, y);
  return p;
}

// Copies the four edges in the same left, top, right, bottom order, so an all-zero ALRect stays
// all zero.
plat::Rect RectOf(const ALRect& r) { return {r.left, r.top, r.right, r.bottom}; }

// An exact comparison against three extensions. File and Entry reject any other extension before
// decoding.
bool KnownExtension(std::string_view ext) { return ext == ".bmp" || ext == ".jpg" || ext == ".png"; }

}  // namespace

// The deleter is defined here, where TPaletteData is complete, so the header can declare
// TPaletteDataPtr with only a forward declaration.
void TPaletteDataDeleter::operator()(TPaletteData* p) const { delete p; }

TALTexture TAlpha32::MakeTex(const plat::Bitmap* bmp, const plat::GamePath& filename,
                             TALLoadState& LSt) {
  // A bitmap that PixelsOf cannot convert reaches the pixel overload as a 0 x 0 picture.
  return MakeTex(PixelsOf(bmp), filename, LSt);
}

void TAlpha32::BitmapToTexture(TALTexture& dest, const plat::Bitmap* src, const ALRect& rrr,
                               ColKeyType CK, const TPalEntry* pPE, bool TXW_f) {
  // As with MakeTex, a bitmap that is not 32-bit reaches the pixel overload as an empty source.
  BitmapToTexture(dest, PixelsOf(src), rrr, CK, pPE, TXW_f);
}

// ---- palettes ------------------------------------------------------------------
const TPaletteData* TAlpha32::PalAt(int32_t n) const {
  // The sign test comes before the size_t cast, so -1, the "no palette" value, cannot wrap into a
  // large index.
  if (n < 0 || size_t(n) >= PalList.size()) return nullptr;
  return PalList[size_t(n)].get();
}

int32_t TAlpha32::PalLoad(const plat::GamePath& FileName) {
  // A palette file that fails to load still occupies a slot, which keeps the numbers consecutive.
  // The third palette appended, for example, is number 2.
  PalList.emplace_back(LoadEDGEPaletteFile(FileName).release());
  return int32_t(PalList.size() - 1);
}

int32_t TAlpha32::PalSet(TPaletteDataPtr ppal) {
  // A null ppal also occupies a slot and gets a number.
  PalList.push_back(std::move(ppal));
  return int32_t(PalList.size() - 1);
}

ALIndexedMemo& TAlpha32::EntryMemo() {
  // The memo is created on first use; every later call returns that same object until the renderer
  // is destroyed.
  if (!entryMemo_) entryMemo_ = std::make_shared<ALIndexedMemo>();
  return *entryMemo_;
}

void TAlpha32::PalListClear() {
  // Only non-null slots are logged. After the clear, numbering restarts at 0 with the next PalLoad
  // or PalSet.
  for (size_t i = 0; i < PalList.size(); ++i)
    if (PalList[i])
      AL32_DebugMessage("\x81@\x81@PalNo." /* 　　PalNo. */ + std::to_string(i) +
                        "  \x89\xF0\x95\xFA\x82\xB5\x82\xDC\x82\xB5\x82\xBD" /*   解放しました */);
  PalList.clear();
}

// ---- decoding ----------------------------------------------------------------------
namespace {

// Names an archive entry that failed on stderr. An archive that failed to load
// was named when it failed, so its entries are not; an entry that fails again
// right after (every member loads the same picture) is named once.
void ReportEntry(TQDAStream* qs, const std::string& ID, const std::string& what) {
  // The last reported archive name plus line. It is shared by every call and every archive, so a
  // sequence A, B, A reports all three times.
  static std::string last;
  // A null or invalid archive reports nothing here; only the caller's debug log records the
  // failure.
  if (!qs || !qs->Valid()) return;
  const std::string line = "entry " + ID + " " + what;
  if (qs->FileName().Text() + line == last) return;
  last = qs->FileName().Text() + line;
  plat::ReportFileProblem(qs->FileName(), line);
}

// Ties one load's TALLoadState to the renderer. Palette entry 0 captured while decoding is stored
// in st, and the loaders then pass st on to MakeTex.
struct Decoder {
  TAlpha32& al;
  TALLoadState& st;

  // Take only ever sets PE_f and never clears it; the flags byte is always 0.
  void Take(const ALDecodedPicture& d) {
    if (d.PE_f) {
      st.PE_f = true;
      st.PE = {d.PE.r, d.PE.g, d.PE.b, 0};
    }
  }
  // The colour picture (or its companion) of a file; null when missing or
  // undecodable.
  std::unique_ptr<plat::Bitmap> File(const plat::GamePath& FileName, bool companion) {
    const std::string_view ext = ALExtension(FileName.Tail());
    if (!KnownExtension(ext)) {
      // Only the colour picture's bad extension is reported. The companion uses the same
      // extension, so it is never reached with a bad one.
      if (!companion) plat::ReportFileProblem(FileName, "not a .bmp, .jpg or .png picture");
      return nullptr;
    }
    // The alpha companion is optional: only one that is there but unusable is named.
    plat::GamePath name = FileName;
    // Only the last path component is replaced, so the companion is looked for in the colour
    // picture's directory.
    if (companion) name.Tail() = ALCompanionName(FileName.Tail());
    // A missing file returns null silently. This is the normal case for a companion; the colour
    // file's existence was already checked by LoadTextureExRect.
    if (!plat::FileExists(name)) return nullptr;
    std::string unread;
    auto data = plat::ReadFile(name, kMaxPictureFile, &unread);
    if (!data) {
      plat::ReportFileProblem(name, unread);
      return nullptr;
    }
    // The palette is looked up by st.Pal, which gives null for -1. Only the colour picture is
    // asked for the ckPalNo0 capture, never the companion.
    ALDecodedPicture d = ALDecodePicture(ext, *data, al.PalAt(st.Pal),
                                         !companion && st.CK == ckPalNo0, false);
    if (!d.Bmp) plat::ReportFileProblem(name, "cannot be decoded: " + d.Error);
    // The companion's palette entry is ignored, so st.PE always describes the colour picture.
    if (!companion) Take(d);
    return std::move(d.Bmp);
  }
  std::unique_ptr<plat::Bitmap> Entry(const std::string& ID, TQDAStream* qs) {
    const std::string_view ext = ALExtension(ID);
    std::unique_ptr<TMemoryStream> entry;
    try {
      // A null archive leaves entry empty, and it is logged as missing; ReportEntry then stays
      // silent because qs is null.
      if (qs) entry = ExtractFromQDAStream2(*qs, ID);
    } catch (const std::exception&) {
      entry.reset();
    }
    if (!entry) {
      al.AL32_DebugMessage("\x81\x9C\x81\x9C\x81\x9C[" + ID + "]\x92\x8A\x8Fo\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1" /* ●●●[ID]抽出できません */);
      ReportEntry(qs, ID, "is missing or cannot be extracted");
      return nullptr;
    }
    // For archive entries the extension is checked only after the entry has been extracted.
    if (!KnownExtension(ext)) {
      ReportEntry(qs, ID, "is not a .bmp, .jpg or .png picture");
      return nullptr;
    }
    const TPaletteData* pal = al.PalAt(st.Pal);
    // Decoding through EntryMemo lets a repeat load of the same entry with another palette reuse
    // the last decode.
    ALDecodedPicture d = ALDecodeEntryPicture(al.EntryMemo(), ext, entry->Bytes(), pal, st.CK == ckPalNo0);
    if (!d.Bmp) ReportEntry(qs, ID, "cannot be decoded: " + d.Error);
    // This line is logged for every .bmp entry that has a palette, even when decoding failed.
    if (ext == ".bmp" && pal)
      al.AL32_DebugMessage("\x81\x9C\x81\x9C\x81\x9C[" + ID + "]tmpBMP\x82\xC9\x93\xFC\x82\xE8\x82\xDC\x82\xB5\x82\xBD" /* ●●●[ID]tmpBMPに入りました */);
    // Take is called even on a failed decode; it acts only when d.PE_f is set.
    Take(d);
    return std::move(d.Bmp);
  }
  int Scale() const {
    // On the blit path the source is scaled by the rounded aspect, with a minimum of 1. Aspect 2.0
    // gives 2, 1.5 gives 2 (lround rounds halves away from zero), and 0.4 gives lround 0, raised
    // to 1. The Direct3D path always gets 1.
    return al.DDraw_f() ? std::max(1, int(std::lround(al.Aspect))) : 1;
  }
  // The picture of a file as a 32-bit bitmap (LoadFileToBmp32, timer 12).
  std::unique_ptr<plat::Bitmap> Bmp32(const plat::GamePath& FileName) {
    // Timer 12 encloses timer 11, which runs inside Bmp32BitFormat, so both are measured nested.
    al.StartPC(12);
    auto out = Bmp32BitFormat(FileName);
    al.StopPC("LoadFileToBmp32", 12);
    return out;
  }
  // The cut colour picture with the companion's alpha merged in; pixels the
  // companion does not cover get alpha 0 (LoadBmp32BitFormat, timer 11).
  std::unique_ptr<plat::Bitmap> Bmp32BitFormat(const plat::GamePath& FileName) {
    al.StartPC(11);
    auto colour = File(FileName, false);
    std::unique_ptr<plat::Bitmap> out;
    // The colour picture is cut to ScrR and scaled before the companion is read.
    if (colour) out = std::make_unique<plat::Bitmap>(SetColBmp(*colour, RectOf(st.ScrR), Scale()));
    al.AL32_DebugMessage("\x81" "E[" + FileName.Text() + "]\x82\xF0RGB\x8F\xEE\x95\xF1\x82\xC6\x82\xB5\x82\xC4\x93\xC7\x82\xDD\x8D\x9E\x82\xDD\x82\xDC\x82\xB7" /* ・[name]をRGB情報として読み込みます */);
    // The companion is read only when the colour picture loaded, so out is non-null whenever the
    // merge runs.
    if (auto alpha = colour ? File(FileName, true) : nullptr) {
      // The same rectangle and scale are used for the companion, so its pixels line up with out's
      // pixels.
      plat::Bitmap cut = SetColBmp(*alpha, RectOf(st.ScrR), Scale());
      al.AL32_DebugMessage("\x81" "E[" + FileName.Text() + "(\x83\xBF)]\x82\xF0\x83\xBF\x8F\xEE\x95\xF1\x82\xC6\x82\xB5\x82\xC4\x93\xC7\x82\xDD\x8D\x9E\x82\xDD\x82\xDC\x82\xB7" /* ・[name(α)]をα情報として読み込みます */);
      MergeAlphaCompanion(*out, cut);
    }
    // The timer is stopped on both the success and the failure path.
    al.StopPC("LoadBmp32BitFormat", 11);
    return out;
  }
};

const char* const kReadError = "\x81\x9C\x81\x9C\x81\x9C\x89\xE6\x91\x9C\x83t\x83@\x83" "C\x83\x8B\x93\xC7\x82\xDD\x8D\x9E\x82\xDD\x92\x86\x82\xC9\x83G\x83\x89\x81[\x82\xAA\x94\xAD\x90\xB6\x82\xB5\x82\xDC\x82\xB5\x82\xBD"; /* ●●●画像ファイル読み込み中にエラーが発生しました */

std::string ReadErrorOf(const std::string& name) {
  return "\x81\x9C\x81\x9C\x81\x9C[" + name + "]\x93\xC7\x82\xDD\x8D\x9E\x82\xDD\x92\x86\x82\xC9\x83G\x83\x89\x81[\x82\xAA\x94\xAD\x90\xB6\x82\xB5\x82\xDC\x82\xB5\x82\xBD"; /* ●●●[name]読み込み中にエラーが発生しました */
}

}  // namespace

// Timer 14 covers the decode and the tile building.
TALTexture TAlpha32::LoadFileToTexture(const plat::GamePath& FileName, TALLoadState& LSt) {
  StartPC(14);
  Decoder dec{*this, LSt};
  std::unique_ptr<plat::Bitmap> bmp = dec.Bmp32(FileName);
  if (!bmp) {
    AL32_DebugMessage(ReadErrorOf(FileName.Text()));
    AL32_DebugMessage(kReadError);
    AL32_DebugMessage("  Filename : " + FileName.Text());
    // On failure, Stop is called instead of StopPC, so no time is logged for a load that produced
    // nothing.
    if (PC) PC->Stop(14);  // no time to report, but the stopwatch is not left running
    // An empty TALTexture has no tiles; callers detect failure with HasTiles.
    return TALTexture{};
  }
  // LSt now carries any palette entry captured during decoding into MakeTex.
  TALTexture t = MakeTex(bmp.get(), FileName, LSt);
  StopPC("LoadFileToTexture", 14);
  return t;
}

TALTexture TAlpha32::LoadFileToTextureQDA(const std::string& ID, TQDAStream* QDAMS,
                                          TALLoadState& LSt) {
  Decoder dec{*this, LSt};
  std::unique_ptr<plat::Bitmap> colour = dec.Entry(ID, QDAMS);
  if (!colour) {
    AL32_DebugMessage(ReadErrorOf(ID));
    AL32_DebugMessage(kReadError);
    AL32_DebugMessage("  ID : " + ID);
    return TALTexture{};
  }
  // Archive entries have no alpha companion. The entry is cut and scaled here, with the same
  // rectangle and scale as a file load.
  plat::Bitmap cut = SetColBmp(*colour, RectOf(LSt.ScrR), dec.Scale());
  // A surface that cannot be made names the archive and the entry.
  return MakeTex(&cut, (QDAMS ? QDAMS->FileName() : plat::GamePath()) + (":" + ID), LSt);
}

// ---- the loaders ---------------------------------------------------------------------
void TAlpha32::ReloadLog(const std::string& name, int reason) {
  // Indexed by the reason the loaders compute: 0 for display memory lost, 1 for a forced reload, 2
  // for a different source, 3 for no reload needed.
  static const char* const kWhy[] = {
      "\x8D\xC4\x93\xC7\x82\xCC\x82\xBD\x82\xDF\x89\xF0\x95\xFA\x81i\x83\x8A\x83X\x83g\x83" "A\x81j", /* 再読のため解放（リストア） */
      "\x8D\xC4\x93\xC7\x82\xCC\x82\xBD\x82\xDF\x89\xF0\x95\xFA\x81i\x8B\xAD\x90\xA7\x83\x8A\x83\x8D\x81[\x83h\x81j", /* 再読のため解放（強制リロード） */
      "\x8D\xC4\x93\xC7\x82\xCC\x82\xBD\x82\xDF\x89\xF0\x95\xFA\x81i\x95\xCA\x83t\x83@\x83" "C\x83\x8B\x81j", /* 再読のため解放（別ファイル） */
      "\x8D\xC4\x93\xC7\x95s\x97v", /* 再読不要 */
  };
  AL32_DebugMessage("\x81@\x81@\x81" "E" /* 　　・ */ + name + kWhy[reason]);
}

bool TAlpha32::LoadTexture(TALTexture& tx, const plat::GamePath& FileName) {
  // The short form: no forced reload, no mirrored copy, no DDRoll_f, ckPix00 and no palette (-1).
  return LoadTextureEx(tx, FileName, false, false, false, ckPix00, -1);
}

bool TAlpha32::LoadTextureLR(TALTexture& tx, const plat::GamePath& FileName) {
  // Differs from LoadTexture only by DDLR_f being true, which asks for the mirrored copy.
  return LoadTextureEx(tx, FileName, false, true, false, ckPix00, -1);
}

bool TAlpha32::LoadTextureEx(TALTexture& tx, const plat::GamePath& FileName, bool Reload_f,
                             bool DDLR_f, bool DDRoll_f, ColKeyType CK, int32_t Pal) {
  // An all-zero ALRect selects the whole picture.
  const bool ok = LoadTextureExRect(tx, FileName, Reload_f, DDLR_f, DDRoll_f, CK, Pal, ALRect{});
  // Err_f is also set when the load is refused because the record already holds the same file
  // (reason 3).
  if (!ok) ErrOn();
  return ok;
}

bool TAlpha32::LoadTextureExQDA(TALTexture& tx, const std::string& ID, TQDAStream* QDAMS,
                                bool Reload_f, bool DDLR_f, bool DDRoll_f, ColKeyType CK,
                                int32_t Pal) {
  const bool ok =
      LoadTextureExQDARect(tx, ID, QDAMS, Reload_f, DDLR_f, DDRoll_f, CK, Pal, ALRect{});
  if (!ok) ErrOn();
  return ok;
}

bool TAlpha32::LoadTextureExRect(TALTexture& tx, const plat::GamePath& FileName, bool Reload_f,
                                 bool DDLR_f, bool DDRoll_f, ColKeyType CK, int32_t Pal,
                                 const ALRect& SrcR) {
  AL32_DebugMessage("\x81\xA5\x81@LoadTexture" /* ▼　LoadTexture */);
  if (tx.HasTiles()) {
    // Loading the same file again is refused unless asked for or the
    // display memory behind it was lost.
    const int reason = TileRestored(tx)                  ? 0
                       : Reload_f                        ? 1
                       : FileName != tx.LoadSt.FileName ? 2
                                                         : 3;
    ReloadLog(FileName.Text(), reason);
    if (reason == 3) return false;
    // The old tiles are freed before the new load, so a failed load leaves tx without its previous
    // picture.
    FreeTexture(tx);
  }
  StartPC(15);
  // The resolved path is used only in the log lines.
  const std::string full = plat::ResolvePath(FileName);
  bool ok = false;
  // Existence is checked first, so a missing file is reported with plat::ReadProblem's reason and
  // nothing is decoded.
  if (!plat::FileExists(FileName)) {
    plat::ReportFileProblem(FileName, plat::ReadProblem(FileName));
    AL32_DebugMessage("\x81\x9C\x81\x9C\x81\x9C\x83t\x83@\x83" "C\x83\x8B\x82\xAA\x8C\xA9\x82\xC2\x82\xA9\x82\xE7\x82\xC8\x82\xA2\x82\xE6" /* ●●●ファイルが見つからないよ */);
    AL32_DebugMessage("  Filename : " + full);
  } else {
    TALLoadState st = InitLSt(CK, Pal, DDLR_f, DDRoll_f, SrcR);
    TALTexture t = LoadFileToTexture(FileName, st);
    if (!t.HasTiles()) {
      AL32_DebugMessage("\x81\x9C\x81\x9C\x81\x9C\x83t\x83@\x83" "C\x83\x8B\x82\xCC\x93\xC7\x82\xDD\x8D\x9E\x82\xDD\x82\xC9\x8E\xB8\x94s\x82\xB5\x82\xBD\x82\xE6" /* ●●●ファイルの読み込みに失敗したよ */);
      AL32_DebugMessage("  Filename : " + full);
    } else {
      // The state is set on the local t and then copied into tx. ListTexture runs after the copy,
      // so the list holds tx's address and tx.ListIndex.
      t.ALSt = alsOK;
      t.Mag = ALMag;
      // A file source keeps no archive pointer and no ID, and its Size and tile counts are 0.
      t.LoadSt = TALTLoadState{asBmp, FileName, nullptr, DDLR_f, DDRoll_f, CK, Pal, "", 0, 0, 0, SrcR};
      tx = t;
      ListTexture(tx);
      AL32_DebugMessage("\x81@\x81@\x81" "ELNo." /* 　　・LNo. */ + std::to_string(tx.ListIndex) + " [" + FileName.Text() +
                        "]\x82\xF0\x83" "e\x83N\x83X\x83`\x83\x83\x82\xC9\x93\xC7\x82\xDD\x8D\x9E\x82\xDD\x82\xDC\x82\xB5\x82\xBD" /* をテクスチャに読み込みました */);
      ok = true;
    }
  }
  StopPC("LoadTexture", 15);
  DDDD_Msg("");
  return ok;
}

bool TAlpha32::LoadTextureExQDARect(TALTexture& tx, const std::string& ID, TQDAStream* QDAMS,
                                    bool Reload_f, bool DDLR_f, bool DDRoll_f, ColKeyType CK,
                                    int32_t Pal, const ALRect& SrcR) {
  AL32_DebugMessage("\x81\xA5\x81@LoadTextureQDA" /* ▼　LoadTextureQDA */);
  // The archive path is computed before the refusal test; a null QDAMS gives an empty path.
  const plat::GamePath archive = QDAMS ? QDAMS->FileName() : plat::GamePath();
  if (tx.HasTiles()) {
    // The record counts as the same texture only when both the entry ID and the archive path
    // match.
    const int reason = TileRestored(tx) ? 0
                       : Reload_f       ? 1
                       : (ID != tx.LoadSt.ID || archive != tx.LoadSt.FileName) ? 2
                                                                                 : 3;
    ReloadLog(ID, reason);
    if (reason == 3) return false;
    FreeTexture(tx);
  }
  // There is no existence check and no timer here; a failure shows up only as a texture without
  // tiles.
  TALLoadState st = InitLSt(CK, Pal, DDLR_f, DDRoll_f, SrcR);
  TALTexture t = LoadFileToTextureQDA(ID, QDAMS, st);
  if (!t.HasTiles()) {
    AL32_DebugMessage("\x81\x9C\x81\x9C\x81\x9C\x83t\x83@\x83" "C\x83\x8B\x82\xCC\x93\xC7\x82\xDD\x8D\x9E\x82\xDD\x82\xC9\x8E\xB8\x94s\x82\xB5\x82\xBD\x82\xE6" /* ●●●ファイルの読み込みに失敗したよ */);
    AL32_DebugMessage("  QDAFilename : " + archive.Text());
    return false;
  }
  t.ALSt = alsOK;
  t.Mag = ALMag;
  // The QDAMS pointer is kept so that RestoreFromList can read the entry again.
  t.LoadSt = TALTLoadState{asQDA, archive, QDAMS, DDLR_f, DDRoll_f, CK, Pal, ID, 0, 0, 0, SrcR};
  tx = t;
  ListTexture(tx);
  AL32_DebugMessage("\x81@\x81@\x81" "ELNo." /* 　　・LNo. */ + std::to_string(tx.ListIndex) + "[" + ID + " : " +
                    (QDAMS ? QDAMS->FullPathName() : std::string()) +
                    "]\x82\xF0\x83" "e\x83N\x83X\x83`\x83\x83\x82\xC9\x93\xC7\x82\xDD\x8D\x9E\x82\xDD\x82\xDC\x82\xB5\x82\xBD" /* をテクスチャに読み込みました */);
  return true;
}

void TAlpha32::RestoreFromList() {
  AL32_DebugMessage("\x81\xA5\x83" "e\x83N\x83X\x83`\x83\x83\x83\x8A\x83X\x83g\x82\xF0\x8C\xB3\x82\xC9\x8D\xC4\x8D\\\x92z\x82\xB5\x82\xDC\x82\xB7" /* ▼テクスチャリストを元に再構築します */);
  // Records appended during the pass (reloads move to the end) are not
  // visited again.
  const size_t n = TexList2.size();
  // n is fixed before the loop, so records appended by reloads are not visited a second time.
  for (size_t i = 0; i < n; ++i) {
    TALTexture* rec = TexList2[i];
    if (!rec) continue;
    // A copy is taken because a successful reload assigns a new TALTexture, including a new
    // LoadSt, into *rec.
    const TALTLoadState ls = rec->LoadSt;  // the reload may rewrite it
    switch (ls.Source) {
      case asBmp:
        // Reload_f is false here. A record whose memory was lost reloads through reason 0; one
        // with intact memory is refused with reason 3, keeps its tiles and raises no error.
        LoadTextureExRect(*rec, ls.FileName, false, ls.DDLR_f, ls.DDRoll_f, ls.CK, ls.Pal, ls.SrcR);
        break;
      case asQDA:
        LoadTextureExQDARect(*rec, ls.ID, ls.pQDAS, false, ls.DDLR_f, ls.DDRoll_f, ls.CK, ls.Pal,
                             ls.SrcR);
        break;
      case asEmp:
        // For empty textures, the use string passed to MakeEmptyTexture is stored in
        // LoadSt.FileName.
        MakeEmptyTexture(*rec, ls.FileName.Text(), ls.Size, ls.tpgx, ls.tpgy);
        break;
    }
    // A texture left without tiles is an error; the others still get rebuilt.
    if (!rec->HasTiles()) ErrOn();
  }
}
