/*
 * Implements the 8-bit text helpers and TQxHashedStringList, an owning vector of heap-allocated
 * TQxStringItem pointers indexed by a TQxStringHash. Depending on FUseNameAsKey, the hash stores
 * pointers to each item's Str or its Name field, so its entries always read the item's current
 * text. Put, Delete and Move take an entry out of the hash before its item changes or goes away,
 * and Put and Move add it back afterwards. A lookup by the hashed key goes through the hash and
 * then scans FList for the item's position, while a lookup by the other key compares every entry
 * with Same. With FHasObjects set, the list frees attached objects on Delete and Clear, and
 * SetObject frees an object when it is replaced.
 */
#include "files/QxStringList.h"

#include <stdexcept>

#include "files/Streams.h"
#include "platform/Files.h"

namespace {
// These are the lead-byte ranges of a two-byte Shift-JIS character.
bool IsSjisLead(uint8_t c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }
}  // namespace

std::string QxUpperCase(std::string_view s) {
  std::string out(s);
  for (size_t i = 0; i < out.size(); ++i) {
    uint8_t c = uint8_t(out[i]);
    // A lead byte at the very end has no trail byte, so it is simply left as it is.
    if (IsSjisLead(c) && i + 1 < out.size()) {
      ++i;  // the trail byte may look like a letter; it is not one
    } else if (c >= 'a' && c <= 'z') {
      out[i] = char(c - 32);
    }
  }
  return out;
}

int QxCompareText(std::string_view a, std::string_view b) {
  std::string x = QxUpperCase(a), y = QxUpperCase(b);
  size_t n = std::min(x.size(), y.size());
  for (size_t i = 0; i < n; ++i)
    if (x[i] != y[i]) return uint8_t(x[i]) < uint8_t(y[i]) ? -1 : 1;
  return x.size() == y.size() ? 0 : (x.size() < y.size() ? -1 : 1);
}

std::string QxTrim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && uint8_t(s[b]) <= 0x20) ++b;
  while (e > b && uint8_t(s[e - 1]) <= 0x20) --e;
  return std::string(s.substr(b, e - b));
}

std::string QxNamePart(std::string_view s) {
  size_t eq = s.find('=');
  // The name part is not trimmed, so " a =1" has the name " a ".
  return eq == std::string_view::npos ? std::string() : std::string(s.substr(0, eq));
}

std::string QxQuotedStr(std::string_view s) {
  std::string out = "\"";
  for (char c : s) {
    out += c;
    if (c == '"') out += '"';
  }
  return out + "\"";
}

std::vector<std::string> QxSplitLines(std::string_view text) {
  std::vector<std::string> lines;
  size_t pos = 0;
  while (pos < text.size()) {
    // CR and LF each end a line, and a CR directly before an LF ends the same line, so "a\r\n\nb"
    // gives "a", "", "b", and "a\n" gives just "a".
    size_t end = text.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) {
      lines.emplace_back(text.substr(pos));
      break;
    }
    lines.emplace_back(text.substr(pos, end - pos));
    pos = end + 1;
    if (text[end] == '\r' && pos < text.size() && text[pos] == '\n') ++pos;
  }
  return lines;
}

std::string QxJoinLines(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += l + "\r\n";
  return out;
}

// ---- Hash ----------------------------------------------------------------------

int TQxStringHash::BucketFor(std::string_view key) const {
  std::string k = FCaseSensitive ? std::string(key) : QxUpperCase(key);
  unsigned h = 0;
  // h stays below 1024, so the product fits in an unsigned int; for the key "a" ignoring case, h =
  // (0 + 65) * 9973 mod 1024 = 53.
  for (char c : k) h = ((h + uint8_t(c)) * 9973u) % kBuckets;
  return int(h);
}

void TQxStringHash::Add(const std::string* key, TQxStringItem* item) {
  // Appending keeps each bucket in insertion order, which is what makes Find return the
  // earliest-added match.
  FBuckets[size_t(BucketFor(*key))].push_back({key, item});
}

void TQxStringHash::Remove(const std::string* key, TQxStringItem* item) {
  // Entries are matched by item pointer, not by text, so an item's entry can be found even after
  // its text has changed.
  auto drop = [item](std::vector<Entry>& bucket) {
    for (auto it = bucket.begin(); it != bucket.end(); ++it) {
      if (it->item == item) {
        bucket.erase(it);
        return true;
      }
    }
    return false;
  };
  if (drop(FBuckets[size_t(BucketFor(*key))])) return;
  for (auto& bucket : FBuckets)  // the key changed behind our back: look everywhere
    if (drop(bucket)) return;
}

TQxStringItem* TQxStringHash::Find(std::string_view key) const {
  for (const Entry& e : FBuckets[size_t(BucketFor(key))]) {
    // *e.key is the item's text as it is now, so an entry whose text changed since Add is found
    // only if the new text matches and still falls in this bucket.
    if (FCaseSensitive ? *e.key == key : QxCompareText(*e.key, key) == 0) return e.item;
  }
  return nullptr;
}

void TQxStringHash::Clear() {
  for (auto& bucket : FBuckets) bucket.clear();
}

// ---- Items and list --------------------------------------------------------------

void TQxStringItem::SetObject(TQxObject* obj) {
  // Nothing is freed when the object is the same one, when the item has no owner list, or when
  // that list does not own its objects.
  if (FObject != obj && FOwner && FOwner->FHasObjects) delete FObject;
  FObject = obj;
}

TQxHashedStringList::TQxHashedStringList(bool HasObjects) : FHasObjects(HasObjects) {}

TQxHashedStringList::~TQxHashedStringList() { Clear(); }

const std::string* TQxHashedStringList::KeyOf(const TQxStringItem& item) const {
  // The pointer points into the item itself, which keeps one address for its whole life because
  // FList holds pointers rather than items.
  return FUseNameAsKey ? &item.Name : &item.Str;
}

bool TQxHashedStringList::Hashed(const TQxStringItem& item) const {
  // When keyed by name, an entry without "=" has no name and stays out of the hash, so name
  // lookups never find it.
  return !FUseNameAsKey || !item.Name.empty();
}

int TQxHashedStringList::PositionOf(const TQxStringItem* item) const {
  if (!item) return -1;
  for (size_t i = 0; i < FList.size(); ++i)
    if (FList[i] == item) return int(i);
  return -1;
}

void TQxHashedStringList::CheckIndex(int Index, bool forInsert) const {
  // An insert may use Count() to append at the end, while every other access needs an existing
  // index.
  if (Index < 0 || Index > Count() || (!forInsert && Index == Count()))
    throw std::out_of_range("List index out of bounds (" + std::to_string(Index) + ")");
}

bool TQxHashedStringList::Same(std::string_view a, std::string_view b) const {
  return FCaseSensitive ? a == b : QxCompareText(a, b) == 0;
}

const std::string& TQxHashedStringList::Get(int Index) const {
  CheckIndex(Index);
  return FList[size_t(Index)]->Str;
}

std::string TQxHashedStringList::Names(int Index) const {
  CheckIndex(Index);
  return FList[size_t(Index)]->Name;
}

TQxObject* TQxHashedStringList::GetObject(int Index) const {
  CheckIndex(Index);
  return FList[size_t(Index)]->FObject;
}

void TQxHashedStringList::Put(int Index, std::string S) {
  CheckIndex(Index);
  TQxStringItem* item = FList[size_t(Index)];
  // The entry is removed while its key still holds the old text, so Remove finds it in its own
  // bucket without a full scan.
  if (Hashed(*item)) FKeyHash.Remove(KeyOf(*item), item);
  item->Str = std::move(S);
  item->Name = QxNamePart(item->Str);
  // Re-adding puts the entry behind any twin already in its bucket, so a later lookup of that key
  // finds the twin first.
  if (Hashed(*item)) FKeyHash.Add(KeyOf(*item), item);
}

void TQxHashedStringList::PutObject(int Index, TQxObject* AObject) {
  CheckIndex(Index);
  FList[size_t(Index)]->SetObject(AObject);
}

void TQxHashedStringList::Insert(int Index, std::string S) { InsertObject(Index, std::move(S), nullptr); }

void TQxHashedStringList::InsertObject(int Index, std::string S, TQxObject* AObject) {
  CheckIndex(Index, true);
  auto* item = new TQxStringItem;
  // FOwner lets SetObject tell whether this list owns a replaced object and must therefore free
  // it.
  item->FOwner = this;
  item->FObject = AObject;
  item->Str = std::move(S);
  item->Name = QxNamePart(item->Str);
  FList.insert(FList.begin() + Index, item);
  // The hash entry goes to the end of its bucket whatever Index is, so among equal keys Find
  // prefers the one added first, not the one earlier in the list.
  if (Hashed(*item)) FKeyHash.Add(KeyOf(*item), item);
}

int TQxHashedStringList::Add(std::string S) { return AddObject(std::move(S), nullptr); }

int TQxHashedStringList::AddObject(std::string S, TQxObject* AObject) {
  InsertObject(Count(), std::move(S), AObject);
  return Count() - 1;
}

void TQxHashedStringList::Delete(int Index) {
  CheckIndex(Index);
  TQxStringItem* item = FList[size_t(Index)];
  // The item is unhooked from the hash before it is freed, because the hash entry points into it.
  if (Hashed(*item)) FKeyHash.Remove(KeyOf(*item), item);
  FList.erase(FList.begin() + Index);
  // With FHasObjects set, the attached object is freed too; otherwise it is left to the caller.
  if (FHasObjects) delete item->FObject;
  delete item;
}

void TQxHashedStringList::Clear() {
  // The hash is emptied first so that no entry is left pointing into a freed item.
  FKeyHash.Clear();
  for (TQxStringItem* item : FList) {
    if (FHasObjects) delete item->FObject;
    delete item;
  }
  FList.clear();
}

void TQxHashedStringList::Move(int CurIndex, int NewIndex) {
  // Equal indexes return before the range checks, so Move(5, 5) on a shorter list does not throw.
  if (CurIndex == NewIndex) return;
  CheckIndex(CurIndex);
  CheckIndex(NewIndex);
  TQxStringItem* item = FList[size_t(CurIndex)];
  // Taken out and put back as a new entry: it hashes after its equals.
  if (Hashed(*item)) FKeyHash.Remove(KeyOf(*item), item);
  FList.erase(FList.begin() + CurIndex);
  FList.insert(FList.begin() + NewIndex, item);
  if (Hashed(*item)) FKeyHash.Add(KeyOf(*item), item);
}

int TQxHashedStringList::IndexOf(std::string_view S) const {
  // Whole strings are hashed only when the list is not keyed by name; otherwise every Str is
  // compared, ignoring ASCII case unless case-sensitive.
  if (!FUseNameAsKey) return PositionOf(FKeyHash.Find(S));
  for (size_t i = 0; i < FList.size(); ++i)
    if (Same(FList[i]->Str, S)) return int(i);
  return -1;
}

int TQxHashedStringList::IndexOfName(std::string_view Name) const {
  if (FUseNameAsKey) return PositionOf(FKeyHash.Find(Name));
  for (size_t i = 0; i < FList.size(); ++i)
    if (Same(FList[i]->Name, Name)) return int(i);
  return -1;
}

bool TQxHashedStringList::NameExists(std::string_view Name) const {
  return FUseNameAsKey ? FKeyHash.Find(Name) != nullptr : IndexOfName(Name) >= 0;
}

bool TQxHashedStringList::StrExists(std::string_view S) const {
  return !FUseNameAsKey ? FKeyHash.Find(S) != nullptr : IndexOf(S) >= 0;
}

TQxObject* TQxHashedStringList::GetObjectsByString(std::string_view S) const {
  int i = IndexOf(S);
  return i >= 0 ? FList[size_t(i)]->FObject : nullptr;
}

void TQxHashedStringList::SetObjectsByName(std::string_view Name, TQxObject* Value) {
  int i = IndexOfName(Name);
  if (i >= 0) FList[size_t(i)]->SetObject(Value);
}

std::string TQxHashedStringList::GetValuesByName(std::string_view Name) const {
  int i = IndexOfName(Name);
  if (i < 0) return {};
  const std::string& s = FList[size_t(i)]->Str;
  // A match under Same or the hash has the same length as Name, so the value starts right after
  // Name and its "=": for "k=ab" that is "ab", and for "k=" it is empty.
  return s.size() > Name.size() + 1 ? s.substr(Name.size() + 1) : std::string();
}

void TQxHashedStringList::SetValuesByName(std::string_view Name, std::string_view Value) {
  // An empty value is never quoted; a value of a b is stored as k="a b", and a"b as k="a""b".
  bool quote = !Value.empty() && Value.find_first_of(" \"") != std::string_view::npos;
  std::string line = QxTrim(Name) + "=" + (quote ? QxQuotedStr(Value) : std::string(Value));
  int i = IndexOfName(Name);
  if (i < 0) {
    Add(std::move(line));
    return;
  }
  TQxStringItem* item = FList[size_t(i)];
  std::string name = QxNamePart(line);
  // Keyed by name, an entry whose key stays in its bucket keeps its hash
  // entry, so it stays ahead of a later twin of its name.
  if (FUseNameAsKey && Hashed(*item) && !name.empty() &&
      FKeyHash.BucketFor(name) == FKeyHash.BucketFor(item->Name)) {
    item->Str = std::move(line);
    item->Name = std::move(name);
  } else {
    // Any other case goes through Put, which re-hashes the entry and moves it behind any twin in
    // its bucket.
    Put(i, std::move(line));
  }
}

void TQxHashedStringList::SetCaseSensitive(bool Value) {
  if (Value == FCaseSensitive) return;
  FCaseSensitive = Value;
  // Clearing, rather than re-hashing, drops every entry and every owned object, and the hash takes
  // the new setting only afterwards.
  Clear();
  FKeyHash.FCaseSensitive = Value;
}

void TQxHashedStringList::SetUseNameAsKey(bool Value) {
  if (Value == FUseNameAsKey) return;
  FUseNameAsKey = Value;
  RebuildHash();
}

void TQxHashedStringList::RebuildHash() {
  FKeyHash.Clear();
  FKeyHash.FCaseSensitive = FCaseSensitive;
  // Entries are re-added in list order, so after a rebuild Find prefers, among equal keys, the one
  // earlier in the list.
  for (TQxStringItem* item : FList)
    if (Hashed(*item)) FKeyHash.Add(KeyOf(*item), item);
}

std::vector<std::string> TQxHashedStringList::Lines() const {
  std::vector<std::string> out;
  out.reserve(FList.size());
  for (const TQxStringItem* item : FList) out.push_back(item->Str);
  return out;
}

bool TQxHashedStringList::LoadFromFile(const plat::GamePath& gamePath) {
  auto bytes = plat::ReadFile(gamePath);
  if (!bytes) return false;
  // The list is cleared only after a successful read, so a failed load keeps the current contents.
  Clear();
  for (auto& line : QxSplitLines(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size())))
    Add(std::move(line));
  return true;
}

bool TQxHashedStringList::SaveToFile(const plat::GamePath& gamePath) const {
  // Only each entry's Str is written; attached objects are not saved.
  std::string text = QxJoinLines(Lines());
  return ReplaceFileContents(
      gamePath, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}
