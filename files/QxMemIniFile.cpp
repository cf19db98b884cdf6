/*
 * Keeps an ini file in memory as a list of sections. Each section is a TQxMemIniSection whose
 * FKeys holds "name=value" lines, keyed by name, with an optional TQxComment on each key. The
 * constructor's LoadValues reads the file and hands its lines to SetStrings, which parses them
 * into sections. Reads and writes then work on that memory, and GetStrings with UpdateFile turn it
 * back into lines and write them out. The unnamed section "" is created first by both the
 * constructor and SetStrings, and it holds only the comments that follow the last key. Values are
 * quoted on the way in by SetValuesByName and unquoted again by ReadString.
 */
#include "files/QxMemIniFile.h"

#include <span>

#include "files/Streams.h"
#include "platform/Files.h"

namespace {

// Messages (Shift-JIS).
// "空のセクション名" (empty section name)
constexpr const char* kMsgEmptySection = "\x8B\xF3\x82\xCC\x83Z\x83N\x83V\x83\x87\x83\x93\x96\xBC";
// "値が CR を含む" (the value contains CR)
constexpr const char* kMsgValueCR = "\x92l\x82\xAA CR \x82\xF0\x8A\xDC\x82\xDE";
// "値が LF を含む" (the value contains LF)
constexpr const char* kMsgValueLF = "\x92l\x82\xAA LF \x82\xF0\x8A\xDC\x82\xDE";
// "無名セクションは削除できません" (the unnamed section cannot be erased)
constexpr const char* kMsgEraseUnnamed =
    "\x96\xB3\x96\xBC\x83Z\x83N\x83V\x83\x87\x83\x93\x82\xCD\x8D\xED\x8F\x9C\x82\xC5\x82\xAB\x82"
    "\xDC\x82\xB9\x82\xF1";
// "空の名前" (empty name)
constexpr const char* kMsgEmptyName = "\x8B\xF3\x82\xCC\x96\xBC\x91O";
// "名前が "=" を含んでいる" (the name contains "=")
constexpr const char* kMsgNameEquals =
    "\x96\xBC\x91O\x82\xAA \"=\" \x82\xF0\x8A\xDC\x82\xF1\x82\xC5\x82\xA2\x82\xE9";
// "名前の先頭が ";"" (the name starts with ";")
constexpr const char* kMsgNameSemicolon = "\x96\xBC\x91O\x82\xCC\x90\xE6\x93\xAA\x82\xAA \";\"";

// The checks apply to the trimmed name, so " k " passes as "k", while " ;k" is refused because its
// first byte after trimming is ";".
void CheckKeyName(std::string_view Name) {
  std::string n = QxTrim(Name);
  if (n.empty()) throw EQxMemIniFileInvalidName(kMsgEmptyName);
  if (n.find('=') != std::string::npos) throw EQxMemIniFileInvalidName(kMsgNameEquals);
  if (n[0] == ';') throw EQxMemIniFileInvalidName(kMsgNameSemicolon);
}

// Takes the text inside leading double quotes, halving doubled ones; a value
// without them, or with nothing inside them, stays as it is.
std::string Unquote(const std::string& value) {
  if (value.empty() || value[0] != '"') return value;
  std::string inner;
  size_t i = 1;
  while (i < value.size()) {
    if (value[i] == '"') {
      if (i + 1 < value.size() && value[i + 1] == '"') {
        inner += '"';
        i += 2;
        continue;
      }
      break;
    }
    inner += value[i++];
  }
  // A value of "" has no inner text and so comes back with its quotes, and "a""b"x gives a"b,
  // because text after the closing quote is dropped.
  return inner.empty() ? value : inner;
}

// A line that already starts with ";" after trimming keeps its spacing, and any other line gets
// ";" in front, so an empty line becomes ";" and "  note" becomes ";  note". Either way SetStrings
// reads the line back as a comment, never as a key or a header.
std::vector<std::string> NormaliseComment(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  for (const auto& l : lines) {
    std::string t = QxTrim(l);
    out.push_back(!t.empty() && t[0] == ';' ? l : ";" + l);
  }
  return out;
}

}  // namespace

// ---- Section --------------------------------------------------------------------

TQxMemIniSection::TQxMemIniSection() { FKeys.SetUseNameAsKey(true); }

// The key is stored under its trimmed name, and SetValuesByName quotes Value when it holds a space
// or a double quote, which ReadString then undoes.
void TQxMemIniSection::WriteString(std::string_view Name, std::string_view Value) {
  CheckKeyName(Name);
  FKeys.SetValuesByName(QxTrim(Name), Value);
}

std::string TQxMemIniSection::ReadString(std::string_view Name, std::string_view Default) const {
  std::string n = QxTrim(Name);
  // Checking that the key exists first lets a present key with an empty value return "" instead of
  // Default.
  if (!FKeys.NameExists(n)) return std::string(Default);
  return Unquote(FKeys.GetValuesByName(n));
}

void TQxMemIniSection::DeleteKey(std::string_view Name) {
  int i = FKeys.IndexOfName(QxTrim(Name));
  // FKeys owns its objects, so Delete also frees the key's TQxComment.
  if (i >= 0) FKeys.Delete(i);
}

void TQxMemIniSection::WriteComment(std::string_view Name, const std::vector<std::string>& Comment) {
  int i = FKeys.IndexOfName(QxTrim(Name));
  if (i < 0) return;
  // PutObject frees the TQxComment it replaces, because FKeys was built to own its objects.
  auto* c = new TQxComment;
  c->FComment = NormaliseComment(Comment);
  FKeys.PutObject(i, c);
}

// Each key's comment lines come right before its own line, which is where SetStrings looks for
// them when the text is read back.
void TQxMemIniSection::GetStrings(std::vector<std::string>& List) const {
  for (int i = 0; i < FKeys.Count(); ++i) {
    if (auto* c = dynamic_cast<TQxComment*>(FKeys.GetObject(i)))
      List.insert(List.end(), c->FComment.begin(), c->FComment.end());
    List.push_back(FKeys.Get(i));
  }
}

// ---- File -----------------------------------------------------------------------

TQxMemIniFile::TQxMemIniFile(const plat::GamePath& FileName) : FFileName(FileName) {
  // The unnamed section exists even when no file is read, and SetStrings drops and re-adds it when
  // a file is loaded.
  AddSection("");
  LoadValues();
}

void TQxMemIniFile::LoadValues() {
  // An empty path, a missing file or a failed read leaves only the unnamed section.
  if (FFileName.empty() || !plat::FileExists(FFileName)) return;
  auto bytes = plat::ReadFile(FFileName);
  if (!bytes) return;
  SetStrings(QxSplitLines(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size())));
}

TQxMemIniSection* TQxMemIniFile::FindSection(std::string_view Section) const {
  // FSections is keyed by whole string, so this is a hash lookup on the trimmed name that ignores
  // ASCII case unless the list is switched to case-sensitive; "" finds the unnamed section.
  return static_cast<TQxMemIniSection*>(FSections.GetObjectsByString(QxTrim(Section)));
}

TQxMemIniSection* TQxMemIniFile::AddSection(std::string_view Name) {
  auto* s = new TQxMemIniSection;
  // The name is stored as given, so callers pass it already trimmed. FSections owns the new
  // section and frees it on Delete or Clear.
  FSections.AddObject(std::string(Name), s);
  return s;
}

std::string TQxMemIniFile::ReadString(std::string_view Section, std::string_view Ident,
                                      std::string_view Default) const {
  const TQxMemIniSection* s = FindSection(Section);
  return s ? s->ReadString(Ident, Default) : std::string(Default);
}

void TQxMemIniFile::WriteString(std::string_view Section, std::string_view Ident,
                                std::string_view Value) {
  std::string name = QxTrim(Section);
  if (name.empty()) throw EQxMemIniFileInvalidSection(kMsgEmptySection);
  if (Value.find('\r') != std::string_view::npos) throw EQxMemIniFileInvalidValue(kMsgValueCR);
  if (Value.find('\n') != std::string_view::npos) throw EQxMemIniFileInvalidValue(kMsgValueLF);
  CheckKeyName(Ident);  // before the section is added, so a refused write changes nothing
  TQxMemIniSection* s = FindSection(name);
  if (!s) s = AddSection(name);
  s->WriteString(Ident, Value);
}

// Only spaces are skipped before the sign, and any byte after the digits, including a trailing
// space, makes the text invalid. "$" or "0x" after the sign selects base 16, and a bare "0x" has
// no digits, so it fails.
bool QxStrToInt(std::string_view text, int32_t& value) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  int base = 10;
  if (i < text.size() && text[i] == '$') {
    base = 16;
    ++i;
  } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  if (i >= text.size()) return false;
  uint64_t v = 0;
  for (; i < text.size(); ++i) {
    char c = text[i];
    int d = c >= '0' && c <= '9'   ? c - '0'
            : c >= 'a' && c <= 'f' ? c - 'a' + 10
            : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                   : 99;
    if (d >= base) return false;
    v = v * uint64_t(base) + uint64_t(d);
    // Stopping as soon as the value passes 32 bits keeps the 64-bit product from overflowing on
    // long digit strings.
    if (v > 0xFFFFFFFFull) return false;
  }
  if (base == 10) {
    // Decimal allows one more on the negative side: "-2147483648" gives v = 0x80000000 and is
    // accepted, while "2147483648" is refused.
    if (v > (negative ? 0x80000000ull : 0x7FFFFFFFull)) return false;
    value = negative ? int32_t(-int64_t(v)) : int32_t(v);
  } else {
    value = int32_t(uint32_t(v));  // hexadecimal is a 32-bit pattern
    // Hex accepts any 32-bit pattern, so "$FFFFFFFF" is -1, and a sign then negates that pattern,
    // so "-$1" is also -1.
    if (negative) value = int32_t(0u - uint32_t(value));
  }
  return true;
}

int32_t TQxMemIniFile::ReadInteger(std::string_view Section, std::string_view Ident,
                                   int32_t Default) const {
  int32_t v;
  // A missing key reads as "", which fails to parse, so Default covers both a missing key and text
  // that is not a number.
  return QxStrToInt(ReadString(Section, Ident, ""), v) ? v : Default;
}

void TQxMemIniFile::WriteInteger(std::string_view Section, std::string_view Ident, int32_t Value) {
  WriteString(Section, Ident, std::to_string(Value));
}

bool TQxMemIniFile::ReadBool(std::string_view Section, std::string_view Ident, bool Default) const {
  // Any non-zero number is true, and text that is not a number gives Default, passed through as 1
  // or 0.
  return ReadInteger(Section, Ident, Default ? 1 : 0) != 0;
}

void TQxMemIniFile::WriteBool(std::string_view Section, std::string_view Ident, bool Value) {
  WriteString(Section, Ident, Value ? "1" : "0");
}

bool TQxMemIniFile::SectionExists(std::string_view Section) const {
  // The unnamed section always exists internally, so an empty or blank name is reported as
  // missing.
  return FindSection(Section) != nullptr && !QxTrim(Section).empty();
}

bool TQxMemIniFile::ValueExists(std::string_view Section, std::string_view Ident) const {
  const TQxMemIniSection* s = FindSection(Section);
  return s && s->FKeys.NameExists(QxTrim(Ident));
}

void TQxMemIniFile::ReadSection(std::string_view Section, std::vector<std::string>& Strings) const {
  Strings.clear();
  if (const TQxMemIniSection* s = FindSection(Section))
    for (int i = 0; i < s->FKeys.Count(); ++i) Strings.push_back(s->FKeys.Names(i));
}

void TQxMemIniFile::ReadSections(std::vector<std::string>& Strings) const {
  Strings.clear();
  for (int i = 0; i < FSections.Count(); ++i)
    if (!FSections.Get(i).empty()) Strings.push_back(FSections.Get(i));
}

void TQxMemIniFile::ReadSectionValues(std::string_view Section,
                                      std::vector<std::string>& Strings) const {
  Strings.clear();
  // The lines are returned raw, so a quoted value keeps its quotes here, unlike with ReadString.
  if (const TQxMemIniSection* s = FindSection(Section)) Strings = s->FKeys.Lines();
}

void TQxMemIniFile::EraseSection(std::string_view Section) {
  std::string name = QxTrim(Section);
  if (name.empty()) throw EQxMemIniFileInvalidSection(kMsgEraseUnnamed);
  // Deleting frees the section together with its keys and comments, since FSections owns its
  // objects, and an unknown name does nothing.
  int i = FSections.IndexOf(name);
  if (i >= 0) FSections.Delete(i);
}

void TQxMemIniFile::DeleteKey(std::string_view Section, std::string_view Ident) {
  if (TQxMemIniSection* s = FindSection(Section)) s->DeleteKey(Ident);
}

void TQxMemIniFile::WriteSectionComment(std::string_view Section,
                                        const std::vector<std::string>& Comment) {
  // An empty name reaches the unnamed section, so this also replaces the comments kept at the end
  // of the file. An unknown section is not created.
  if (TQxMemIniSection* s = FindSection(Section)) s->FComment = NormaliseComment(Comment);
}

void TQxMemIniFile::WriteSectionComment(std::string_view Section, std::string_view Comment) {
  // The text is first split at CR, LF or CR LF into separate comment lines.
  WriteSectionComment(Section, QxSplitLines(Comment));
}

void TQxMemIniFile::WriteComment(std::string_view Section, std::string_view Ident,
                                 const std::vector<std::string>& Comment) {
  if (TQxMemIniSection* s = FindSection(Section)) s->WriteComment(Ident, Comment);
}

void TQxMemIniFile::WriteComment(std::string_view Section, std::string_view Ident,
                                 std::string_view Comment) {
  WriteComment(Section, Ident, QxSplitLines(Comment));
}

// Each named section is written as its comment, "[name]", an empty line, its keys with their
// comments, and another empty line. The unnamed section is skipped in the loop and its comments go
// last, wherever it sits in FSections.
void TQxMemIniFile::GetStrings(std::vector<std::string>& List) const {
  List.clear();
  const TQxMemIniSection* unnamed = nullptr;
  for (int i = 0; i < FSections.Count(); ++i) {
    auto* s = static_cast<const TQxMemIniSection*>(FSections.GetObject(i));
    if (FSections.Get(i).empty()) {
      unnamed = s;
      continue;
    }
    List.insert(List.end(), s->FComment.begin(), s->FComment.end());
    List.push_back("[" + FSections.Get(i) + "]");
    List.emplace_back();
    s->GetStrings(List);
    List.emplace_back();
  }
  if (unnamed) List.insert(List.end(), unnamed->FComment.begin(), unnamed->FComment.end());
}

void TQxMemIniFile::SetStrings(const std::vector<std::string>& List) {
  // Everything is dropped, including the unnamed section, so it has to be created again here.
  FSections.Clear();
  AddSection("");
  // Comment lines collect in pending until the next header or key claims them. Blank lines are
  // skipped, so empty lines inside a comment block are lost.
  std::vector<std::string> pending;
  TQxMemIniSection* current = nullptr;
  for (const std::string& line : List) {
    std::string t = QxTrim(line);
    if (t.empty()) continue;
    if (t[0] == ';') {
      pending.push_back(line);
    } else if (t.size() >= 2 && t.front() == '[' && t.back() == ']') {
      std::string name = QxTrim(std::string_view(t).substr(1, t.size() - 2));
      // A header with an empty name is skipped, and any pending comments carry on to whatever
      // follows it.
      if (name.empty()) continue;
      current = FindSection(name);
      // A repeated header adds its keys to the earlier section of that name.
      if (!current) current = AddSection(name);
      // A moved-from vector is left in a valid but unspecified state, so clear() makes it empty
      // for the next block.
      if (!pending.empty()) current->FComment = std::move(pending), pending.clear();
    } else if (current) {
      size_t eq = t.find('=');
      // A line without "=" becomes a key named by the whole line, with an empty value.
      std::string name = eq == std::string::npos ? t : QxTrim(std::string_view(t).substr(0, eq));
      if (name.empty()) continue;
      // The value is unquoted here and quoted again by WriteString when it holds a space or a
      // quote, so both x = "a b" and x = a b are stored as x="a b".
      std::string value = eq == std::string::npos ? std::string() : Unquote(QxTrim(std::string_view(t).substr(eq + 1)));
      // The name is non-empty, cannot start with ";" and holds no "=", so CheckKeyName does not
      // throw here. A repeated key replaces the earlier value.
      current->WriteString(name, value);
      if (!pending.empty()) {
        // A repeated key's comment is replaced only when the new occurrence has one.
        current->WriteComment(name, pending);
        pending.clear();
      }
    }
  }
  // Comments after the last key go to the unnamed section, so GetStrings writes them back at the
  // end.
  if (auto* unnamed = FindSection("")) unnamed->FComment = std::move(pending);
}

bool TQxMemIniFile::UpdateFile() const {
  std::vector<std::string> lines;
  // The in-memory contents stay as they are whether or not the write succeeds.
  GetStrings(lines);
  std::string text = QxJoinLines(lines);
  return ReplaceFileContents(
      FFileName, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}
