/*
 * Reads, checks and writes QDA archives and single-stream files over byte buffers and streams.
 * ParseQDAIndex copies the header and entry table out of a buffer and checks every range,
 * FindQDAEntry picks the first name equal ignoring ASCII case, and ReadQDAEntry copies or
 * byte-pair decodes that entry. The stream readers take a snapshot of the whole stream, run the
 * same three steps on it, and then set the stream's position after the found entry. Writing builds
 * the whole image in a memory stream: a zeroed header, each entry's data appended from the end of
 * the table while QDACompWrite fills that entry's table record, and WriteQFH last, because the
 * digest covers everything after byte 32.
 */
#include "files/QDArc.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <unordered_set>

#include "platform/Files.h"
#include "platform/SharedLibrary.h"

// Header and entry records are copied straight between bytes and structs, so the host layout has
// to match the little-endian file; a big-endian build fails here instead of misreading.
static_assert(std::endian::native == std::endian::little,
              "the archive records are read as little-endian images");

namespace {

// Only ASCII letters change; bytes of 0x80 and above stay as they are, so multibyte names compare
// byte for byte.
uint8_t AsciiLower(uint8_t c) { return c >= 'A' && c <= 'Z' ? uint8_t(c + 32) : c; }
uint8_t AsciiUpper(uint8_t c) { return c >= 'a' && c <= 'z' ? uint8_t(c - 32) : c; }

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (AsciiLower(uint8_t(a[i])) != AsciiLower(uint8_t(b[i]))) return false;
  return true;
}

// The first four characters of a tag, upper-cased, zero-padded.
std::array<char, 4> TagBytes(std::string_view tag) {
  std::array<char, 4> t{};
  // Example: "ab" gives 'A', 'B', 0, 0 and "abcdef" gives "ABCD".
  for (size_t i = 0; i < t.size(); ++i) t[i] = i < tag.size() ? char(AsciiUpper(uint8_t(tag[i]))) : 0;
  return t;
}

std::string LowerCopy(std::string_view s) {
  std::string out(s);
  for (auto& ch : out) ch = char(AsciiLower(uint8_t(ch)));
  return out;
}

// A read-only stream over bytes owned elsewhere.
class SpanStream : public TStream {
 public:
  explicit SpanStream(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  size_t Read(void* buffer, size_t count) override {
    // A position at or past the end, which Seek allows, reads as end of data rather than as an
    // error.
    if (pos_ >= bytes_.size()) return 0;
    size_t n = std::min(count, bytes_.size() - pos_);
    std::memcpy(buffer, bytes_.data() + pos_, n);
    pos_ += n;
    return n;
  }
  // Writing is refused because these streams only feed archive sources.
  bool Write(const void*, size_t) override { return false; }
  int64_t Seek(int64_t offset, TSeekOrigin origin) override {
    int64_t base = origin == TSeekOrigin::soBeginning ? 0
                   : origin == TSeekOrigin::soCurrent ? int64_t(pos_)
                                                      : int64_t(bytes_.size());
    pos_ = size_t(ClampedAdd(base, offset));
    return int64_t(pos_);
  }
  int64_t Size() const override { return int64_t(bytes_.size()); }

 private:
  std::span<const uint8_t> bytes_;
  size_t pos_ = 0;
};

// The whole contents of a stream: borrowed from a memory stream, otherwise
// read into holder. The position is left unchanged.
std::span<const uint8_t> WholeStream(TStream& s, std::vector<uint8_t>& holder) {
  // A memory stream's own bytes are used in place and holder stays empty; the span is only good
  // while that stream is unchanged.
  if (auto* ms = dynamic_cast<TMemoryStream*>(&s)) return ms->Bytes();
  int64_t keep = s.Position();
  s.SetPosition(0);
  // A negative size counts as 0, and the holder is then cut to what Read really delivered, so a
  // short read gives a shorter span.
  holder.resize(size_t(std::max<int64_t>(s.Size(), 0)));
  holder.resize(s.Read(holder.data(), holder.size()));
  s.SetPosition(keep);
  return holder;
}

uint32_t LoadLE32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Checks the names a writer is given; empty string when they are acceptable.
std::string CheckNames(std::string_view tag, size_t sourceCount,
                       const std::vector<std::string>& IDs) {
  if (tag.empty()) return "empty archive tag";
  // Extra sources beyond the names are ignored.
  if (sourceCount < IDs.size()) return "fewer sources than entry names";
  std::unordered_set<std::string> seen;
  for (const auto& id : IDs) {
    // 244-byte field, so a name keeps at most 243 bytes and always has room for its terminating
    // zero.
    if (id.size() >= kQDAIDSize) return "entry name longer than 243 bytes: " + id.substr(0, 40);
    if (id.find('\0') != std::string::npos) return "entry name holds a zero byte";
    // Names are lowered before insertion because lookup ignores case: "Team" and "TEAM" would
    // collide and only the first could ever be found.
    if (!seen.insert(LowerCopy(id)).second) return "duplicate entry name: " + id;
  }
  return {};
}

// Builds the archive image into fs (empty at the start) from the sources.
bool BuildInto(TMemoryStream& fs, std::string_view tag, uint8_t v0, uint8_t v1, uint8_t v2,
               const std::vector<TStream*>& sources, const std::vector<std::string>& IDs,
               bool doCompress, std::string* error) {
  auto fail = [&](std::string why) {
    if (error) *error = std::move(why);
    return false;
  };
  if (auto why = CheckNames(tag, sources.size(), IDs); !why.empty()) return fail(why);
  // Example: 3 entries give 256 + 3 * 256 = 1024, the offset of the first data byte.
  const uint64_t dataStart = kQDAHeaderSize + uint64_t(kQDAEntrySize) * IDs.size();
  // Offsets and lengths are stored in 32-bit fields.
  if (dataStart > UINT32_MAX) return fail("too many entries");
  // The zeroed header is a placeholder; WriteQFH overwrites it once all the data and records are
  // in place.
  uint8_t zero[kQDAHeaderSize]{};
  fs.Write(zero, sizeof zero);
  fs.SetPosition(int64_t(dataStart));
  for (size_t i = 0; i < IDs.size(); ++i) {
    if (!sources[i]) return fail("missing source for entry " + IDs[i]);
    // Each source is rewound before and after its copy, so the caller gets it back at 0.
    sources[i]->SetPosition(0);
    bool ok = QDACompWrite(uint32_t(i), *sources[i], IDs, doCompress, fs);
    sources[i]->SetPosition(0);
    if (!ok) return fail("archive would pass 4 GiB");
  }
  // ParseQDAIndex requires Offset + Length to lie within the data, so a zero-length entry placed
  // at dataStart needs the image to be at least that long.
  if (fs.Size() < int64_t(dataStart)) fs.SetSize(size_t(dataStart));  // entries with no data
  WriteQFH(doCompress, uint32_t(IDs.size()), fs, tag, v0, v1, v2);
  return true;
}

}  // namespace

// ---- Index and extraction -------------------------------------------------------

std::optional<QDAIndex> ParseQDAIndex(std::span<const uint8_t> archive) {
  // A buffer too short for a header is not an archive.
  if (archive.size() < kQDAHeaderSize) return std::nullopt;
  QDAIndex index;
  std::memcpy(&index.header, archive.data(), kQDAHeaderSize);
  const uint64_t size = archive.size();
  const uint64_t count = index.header.DataCount;
  // Division rather than multiplication keeps this free of overflow; for example, a 1024-byte
  // buffer allows at most (1024 - 256) / 256 = 3 records.
  if (count > (size - kQDAHeaderSize) / kQDAEntrySize) return std::nullopt;
  const uint64_t dataStart = kQDAHeaderSize + count * kQDAEntrySize;
  // Only the value 1 means coded; any other value means stored.
  const bool coded = index.header.Compress == 1;
  index.entries.resize(size_t(count));
  for (size_t i = 0; i < count; ++i) {
    TQDADataHeader& e = index.entries[i];
    std::memcpy(&e, archive.data() + kQDAHeaderSize + i * kQDAEntrySize, kQDAEntrySize);
    // The sum is taken in 64 bits so a 32-bit wrap cannot pass, and data may not overlap the
    // header or table.
    if (e.Offset < dataStart || uint64_t(e.Offset) + e.Length > size) return std::nullopt;
    if (!coded && e.Length != e.RestoredLength) return std::nullopt;
  }
  return index;
}

std::string QDAEntryName(const TQDADataHeader& entry) {
  // The name may fill all 244 bytes with no terminator, so the search is bounded.
  const char* end = static_cast<const char*>(std::memchr(entry.ID, 0, kQDAIDSize));
  return std::string(entry.ID, end ? size_t(end - entry.ID) : kQDAIDSize);
}

int FindQDAEntry(const QDAIndex& index, std::string_view id) {
  for (size_t i = 0; i < index.entries.size(); ++i)
    if (EqualIgnoringCase(QDAEntryName(index.entries[i]), id)) return int(i);
  return -1;
}

std::optional<std::vector<uint8_t>> ReadQDAEntry(std::span<const uint8_t> archive,
                                                 const QDAIndex& index, size_t entry) {
  if (entry >= index.entries.size()) return std::nullopt;
  const TQDADataHeader& e = index.entries[entry];
  // Checked again because the index may be paired with a different buffer than the one it was
  // parsed from.
  if (uint64_t(e.Offset) + e.Length > archive.size()) return std::nullopt;
  auto stored = archive.subspan(e.Offset, e.Length);
  if (index.header.Compress != 1) return std::vector<uint8_t>(stored.begin(), stored.end());
  // RestoredLength caps the decoder, and the result must then match it exactly.
  auto decoded = BPEExpand(stored, e.RestoredLength);
  if (!decoded || decoded->size() != e.RestoredLength) return std::nullopt;
  return decoded;
}

std::optional<std::vector<uint8_t>> ExtractFromQDABytes(std::span<const uint8_t> archive,
                                                        std::string_view id) {
  auto index = ParseQDAIndex(archive);
  if (!index) return std::nullopt;
  int i = FindQDAEntry(*index, id);
  if (i < 0) return std::nullopt;
  return ReadQDAEntry(archive, *index, size_t(i));
}

std::unique_ptr<TMemoryStream> ExtractFromQDAFile(const plat::GamePath& FileName, std::string_view ID) {
  auto bytes = plat::ReadFile(FileName);
  if (!bytes) return nullptr;
  auto data = ExtractFromQDABytes(*bytes, ID);
  if (!data) return nullptr;
  return std::make_unique<TMemoryStream>(std::move(*data));
}

std::unique_ptr<TMemoryStream> ExtractFromQDAStream(TStream& Source, std::string_view ID) {
  std::vector<uint8_t> holder;
  auto bytes = WholeStream(Source, holder);
  // The position is set to 0 before anything can fail, so every null result leaves Source at 0.
  Source.SetPosition(0);
  auto index = ParseQDAIndex(bytes);
  if (!index) return nullptr;
  int i = FindQDAEntry(*index, ID);
  if (i < 0) return nullptr;
  auto data = ReadQDAEntry(bytes, *index, size_t(i));
  if (!data) return nullptr;
  const TQDADataHeader& e = index->entries[size_t(i)];
  // On success the position ends just past the entry's stored bytes, as it would after a
  // sequential read.
  Source.SetPosition(int64_t(e.Offset) + e.Length);
  return std::make_unique<TMemoryStream>(std::move(*data));
}

void TQDAStream::Reset() {
  fIndex = {};
  fValid = false;
  qdStream.Clear();
}

void TQDAStream::LoadFromFile(const plat::GamePath& FileName) {
  Reset();
  fFileName = FileName;
  fFullPathName = plat::AbsoluteHostPath(FileName);
  // Reset has already cleared the index and fValid, so a missing file leaves an archive with no
  // entries.
  if (!plat::FileExists(FileName)) return;  // an empty archive, not an error
  qdStream.LoadFromFile(FileName);
  // A parse failure leaves fValid false, so ExtractFromQDAStream2 then returns null for every
  // name.
  auto index = ParseQDAIndex(qdStream.Bytes());
  if (index) {
    fIndex = std::move(*index);
    fValid = true;
  }
  qdStream.SetPosition(0);
}

void TQDAStream::LoadFromBytes(std::vector<uint8_t> bytes, const plat::GamePath& FileName) {
  Reset();
  fFileName = FileName;
  fFullPathName = plat::ResolvePath(FileName);
  qdStream = TMemoryStream(std::move(bytes));
  auto index = ParseQDAIndex(qdStream.Bytes());
  if (index) {
    fIndex = std::move(*index);
    fValid = true;
  }
}

std::unique_ptr<TMemoryStream> ExtractFromQDAStream2(TQDAStream& Source, std::string_view ID) {
  // An archive that did not parse has no entries.
  if (!Source.fValid) return nullptr;
  int i = FindQDAEntry(Source.fIndex, ID);
  if (i < 0) return nullptr;
  auto data = ReadQDAEntry(Source.qdStream.Bytes(), Source.fIndex, size_t(i));
  if (!data) return nullptr;
  const TQDADataHeader& e = Source.fIndex.entries[size_t(i)];
  Source.qdStream.SetPosition(int64_t(e.Offset) + e.Length);
  return std::make_unique<TMemoryStream>(std::move(*data));
}

// ---- Writer -----------------------------------------------------------------------

bool QDACompWrite(uint32_t NowNo, TStream& datas, const std::vector<std::string>& IDs,
                  bool doCompress, TStream& fs) {
  // A bad entry number or an overlong name is refused before anything is written to fs.
  if (NowNo >= IDs.size() || IDs[NowNo].size() >= kQDAIDSize) return false;
  datas.SetPosition(0);
  const int64_t restored = datas.Size();
  // The result stands at position 0; with doCompress false it is a plain copy.
  auto coded = Compress(doCompress, datas);
  const int64_t at = fs.Position();
  const int64_t end = at + coded->Size();
  // Both sizes must fit the 32-bit record fields; this is checked before writing, so a refusal
  // leaves fs unchanged.
  if (restored > int64_t(UINT32_MAX) || end > int64_t(UINT32_MAX)) return false;
  if (!fs.Write(coded->Memory(), size_t(coded->Size()))) return false;
  TQDADataHeader rec{};
  rec.Offset = uint32_t(at);
  rec.Length = uint32_t(coded->Size());
  rec.RestoredLength = uint32_t(restored);
  // rec is zero-initialised and the name is under 244 bytes, so the ID stays terminated.
  std::memcpy(rec.ID, IDs[NowNo].data(), IDs[NowNo].size());
  // The record goes into its own slot in the table, then the position returns to the end of the
  // data so the next entry is appended after this one.
  fs.SetPosition(int64_t(kQDAHeaderSize + uint64_t(kQDAEntrySize) * NowNo));
  bool ok = fs.Write(&rec, sizeof rec);
  fs.SetPosition(end);
  return ok;
}

void WriteQFH(bool doCompress, uint32_t tDataCount, TStream& fs, std::string_view tSignUNQ,
              uint8_t tVer0, uint8_t tVer1, uint8_t tVer2) {
  TQDAFileHeader h{};
  std::memcpy(h.Signature, HQDSIGN, 4);
  std::memcpy(h.SignUNQ, TagBytes(tSignUNQ).data(), 4);
  h.Version[0] = tVer0;
  h.Version[1] = tVer1;
  h.Version[2] = tVer2;
  // One flag covers every entry; readers apply it to all of them.
  h.Compress = doCompress ? 1 : 0;
  h.DataCount = tDataCount;
  fs.SetPosition(0);
  fs.Write(&h, sizeof h);
  // The header is written first so the digest covers the signature, versions and count; the SHA
  // field is then filled at offset 0.
  fs.SetPosition(32);
  TSHA256Table sha = _GetSHA256tbl(fs, fs.Size() - 32);
  fs.SetPosition(0);
  fs.Write(sha.data(), sizeof sha);
}

std::optional<std::vector<uint8_t>> BuildQDAArchive(
    std::string_view tSignUNQ, uint8_t tVer0, uint8_t tVer1, uint8_t tVer2,
    const std::vector<std::span<const uint8_t>>& sources, const std::vector<std::string>& IDs,
    bool doCompress, std::string* error) {
  std::vector<SpanStream> streams(sources.begin(), sources.end());
  std::vector<TStream*> ptrs;
  for (auto& s : streams) ptrs.push_back(&s);
  TMemoryStream fs;
  if (!BuildInto(fs, tSignUNQ, tVer0, tVer1, tVer2, ptrs, IDs, doCompress, error))
    return std::nullopt;
  return fs.TakeBytes();
}

bool CreateQDAFile(const plat::GamePath& FileName, std::string_view tSignUNQ, uint8_t tVer0,
                   uint8_t tVer1, uint8_t tVer2, const std::vector<TStream*>& SourceMS,
                   const std::vector<std::string>& IDs, bool doCompress, std::string* error) {
  TMemoryStream fs;
  if (!BuildInto(fs, tSignUNQ, tVer0, tVer1, tVer2, SourceMS, IDs, doCompress, error))
    return false;
  if (!ReplaceFileContents(FileName, fs.Bytes())) {
    if (error) *error = "cannot write " + plat::ResolvePath(FileName);
    return false;
  }
  return true;
}

// ---- Checks -------------------------------------------------------------------------

bool CheckFileHash(TStream& Source, uint8_t HashSize) {
  // The stored digest is HashSize 4-byte words; 1 gives 4 bytes and 8 gives 32, the most the
  // buffer holds.
  if (HashSize < 1 || HashSize > 8) return false;
  const int64_t stored = int64_t(HashSize) * 4;
  Source.SetPosition(0);
  if (Source.Size() < stored) return false;
  uint8_t digest[32]{};
  Source.Read(digest, size_t(stored));
  // Hashes from the current position, just after the stored words, to the end.
  TSHA256Table sha = _GetSHA256tbl(Source, Source.Size() - stored);
  Source.SetPosition(0);
  // Only the first word decides, read as little-endian.
  return LoadLE32(digest) == sha[0];
}

bool CheckFileHashSAI(TStream& Source) { return CheckFileHash(Source, 1); }

bool CheckFileSignVer(TStream& Source, std::string_view tSg, uint8_t Ver0, uint8_t Ver1,
                      uint8_t Ver2) {
  Source.SetPosition(0);
  TQDAFileHeader h{};
  if (!Source.ReadBuffer(&h, sizeof h)) return false;
  if (std::memcmp(h.Signature, HQDSIGN, 4) != 0) return false;
  if (h.Version[0] != Ver0 || h.Version[1] != Ver1 || h.Version[2] != Ver2) return false;
  const std::array<char, 4> want = TagBytes(tSg);
  // The comparison length includes the padding byte after a short tag: "ab" gives n = 3 and
  // compares 'A', 'B', 0, so a stored "ABC" fails; a tag of 3 or more characters compares all 4
  // bytes.
  const size_t n = std::min<size_t>(tSg.size(), 3) + 1;
  return std::memcmp(h.SignUNQ, want.data(), n) == 0;
}

// ---- Single-stream files -------------------------------------------------------------

std::unique_ptr<TMemoryStream> ExtractFromQDASAIStream(TStream& Source) {
  TQDASAIFileHeader h{};
  if (!Source.ReadBuffer(&h, sizeof h)) return nullptr;
  // Length is checked against the bytes that follow the header before anything is allocated, so a
  // huge Length cannot force a large buffer; the subtraction runs in 64 bits.
  if (Source.Size() < int64_t(kSAIHeaderSize) ||
      h.Length > uint64_t(Source.Size()) - kSAIHeaderSize)
    return nullptr;
  std::vector<uint8_t> coded(h.Length);
  Source.SetPosition(kSAIHeaderSize);
  if (!Source.ReadBuffer(coded.data(), coded.size())) return nullptr;
  auto decoded = BPEExpand(coded, h.RestoredLength);
  if (!decoded || decoded->size() != h.RestoredLength) return nullptr;
  return std::make_unique<TMemoryStream>(std::move(*decoded));
}

std::unique_ptr<TMemoryStream> ExtractFromQDASAIStream(TStream* Source) {
  return Source ? ExtractFromQDASAIStream(*Source) : nullptr;
}

std::unique_ptr<TMemoryStream> ExtractFromQDASAIStreamDB(TStream& Source) {
  // Only the size is checked; the header's signature, lengths and digest are not read.
  if (Source.Size() < int64_t(kSAIHeaderSize + kSAIRecordSize)) return nullptr;
  Source.SetPosition(kSAIHeaderSize);
  auto out = std::make_unique<TMemoryStream>();
  out->SetSize(kSAIRecordSize);
  if (!Source.ReadBuffer(out->Memory(), kSAIRecordSize)) return nullptr;
  return out;
}

std::unique_ptr<TMemoryStream> ExtractFromQDASAIStreamDB(TStream* Source) {
  return Source ? ExtractFromQDASAIStreamDB(*Source) : nullptr;
}

namespace {
std::vector<uint8_t> SAIImage(std::span<const uint8_t> payload, uint32_t restored) {
  // The header stands first, followed by the payload from offset 24.
  std::vector<uint8_t> out(kSAIHeaderSize + payload.size());
  TQDASAIFileHeader h{};
  std::memcpy(h.Signature, "DBCH", 4);
  h.Length = uint32_t(payload.size());
  h.RestoredLength = restored;
  std::memcpy(out.data(), &h, sizeof h);
  if (!payload.empty()) std::memcpy(out.data() + kSAIHeaderSize, payload.data(), payload.size());
  // The digest covers everything after the hash word, including the rest of the header, and its
  // first word is stored at offset 0.
  uint32_t h0 = GetSHA256Table(std::span<const uint8_t>(out).subspan(4))[0];
  std::memcpy(out.data(), &h0, 4);
  return out;
}
}  // namespace

std::vector<uint8_t> BuildSAIFile(std::span<const uint8_t> data) {
  // Length is the coded size and RestoredLength the original size.
  return SAIImage(BPECompress(data), uint32_t(data.size()));
}

std::vector<uint8_t> BuildSAIFileDB(std::span<const uint8_t> record) {
  return SAIImage(record, uint32_t(record.size()));
}

bool CreateSAIFile(const plat::GamePath& FileName, std::span<const uint8_t> data) {
  return ReplaceFileContents(FileName, BuildSAIFile(data));
}
