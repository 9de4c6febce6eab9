#include "cli/Listing.h"

#include <algorithm>
#include <array>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "cli/PixelChecksum.h"
#include "platform/utf8.h"
#include "savedata/SaveReader.h"
#include "text/SaveTexts.h"
#include "text/TerminalWidth.h"

namespace cli {

namespace {

constexpr std::size_t kColumns = scColumnCount;

// What the table shows for a character that a terminal would act on rather
// than print: the C0 controls and DEL as their control pictures (ESC as
// U+241B), the C1 controls and the line and paragraph separators as U+FFFD.
// Everything else stands as it is.
char16_t Visible(char16_t c) {
  if (c < 0x20) return char16_t(0x2400 + c);
  if (c == 0x7F) return u'\u2421';
  if ((c >= 0x80 && c <= 0x9F) || c == 0x2028 || c == 0x2029) return u'\uFFFD';
  return c;
}

// Every character of text as the terminal shows it: visible.
std::u16string VisibleText(std::u16string text) {
  for (char16_t& c : text) c = Visible(c);
  return text;
}

// The cell as the table prints it: every character visible, and at most
// kMaxCellWidth columns wide, a longer text cut with an ellipsis after the
// last character that fits (with the combining marks on it).
std::u16string TableCell(std::u16string text) {
  // One walk that ends as soon as the text is known to be too wide, so that
  // a cell costs its width, however long the text is.
  std::size_t width = 0;
  std::size_t end = 0;  // where the text is cut: what fits before the ellipsis
  bool cutting = false;
  for (std::size_t i = 0; i < text.size() && width <= kMaxCellWidth;) {
    const char32_t c = text::NextCodePoint(text, i);
    const std::size_t w = text::CharacterWidth(c < 0x10000 ? Visible(char16_t(c)) : c);
    if (!cutting && width + w <= kMaxCellWidth - 1)
      end = i;
    else
      cutting = true;
    width += w;
  }
  if (width > kMaxCellWidth) {
    text.resize(end);
    text += u'\u2026';
  }
  return VisibleText(std::move(text));
}

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

}  // namespace

std::string ShownPath(const platform::TNativeString& path) {
  return platform::ToUtf8(VisibleText(platform::DisplayName(path)));
}

std::string ShownText(const std::string& utf8) { return platform::ToUtf8(VisibleText(platform::FromUtf8(utf8))); }

int ColumnOfTitle(std::string_view title) {
  for (std::size_t c = 0; c < kColumns; ++c) {
    const std::string_view candidate = kSaveColumnTitles[c];
    if (candidate.size() != title.size()) continue;
    if (std::equal(candidate.begin(), candidate.end(), title.begin(),
                   [](char a, char b) { return AsciiLower(a) == AsciiLower(b); }))
      return int(c);
  }
  return -1;
}

bool ParseJobs(std::string_view text, unsigned& jobs) {
  if (text.empty() || text.size() > 4) return false;
  unsigned value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + unsigned(c - '0');
  }
  if (value < 1 || value > kMaxJobs) return false;
  jobs = value;
  return true;
}

TShotSummary SummaryOf(const platform::TBitmap& bitmap) {
  // The stored height is the opposite of the bitmap's DIB height.
  return {bitmap.Width(), bitmap.TopDown() ? bitmap.Height() : -std::int64_t(bitmap.Height()),
          PixelsCrc32(bitmap.Pixels(), bitmap.Size())};
}

std::vector<TListedSave> LoadForListing(const platform::TNativeString& dir, unsigned jobs, TVordaSaves& saves) {
  std::mutex mutex;
  std::unordered_map<const TVordaSave*, TShotSummary> shots;
  TLoadSettings settings;
  settings.Jobs = jobs;
  settings.KeptScreenshotMemory = 0;
  // On the worker that read the record: the checksum is made in parallel,
  // and the pixels go before the next file is read.
  settings.Read = [&](TVordaSave& record, bool, std::size_t) {
    if (!record.Screenshot) return;
    const TShotSummary summary = SummaryOf(*record.Screenshot);
    record.Screenshot.reset();
    const std::lock_guard lock(mutex);
    shots.emplace(&record, summary);
  };
  saves.LoadFromDirectory(dir, settings);
  std::vector<TListedSave> listed;
  listed.reserve(std::size_t(saves.Count()));
  for (std::int32_t i = 0; i < saves.Count(); ++i) {
    TListedSave entry{&saves.Items(i), saves.Complete(i), std::nullopt};
    if (const auto found = shots.find(entry.Save); found != shots.end()) entry.Shot = found->second;
    listed.push_back(entry);
  }
  return listed;
}

TListedSave ListOneSave(const platform::TNativeString& path, TVordaSave& record) {
  TListedSave entry{&record, ReadSaveFile(path, record), std::nullopt};
  if (record.Screenshot) entry.Shot = SummaryOf(*record.Screenshot);
  record.Screenshot.reset();
  return entry;
}

nlohmann::ordered_json RecordToJson(const TListedSave& entry) {
  const TVordaSave& save = *entry.Save;
  nlohmann::ordered_json screenshot = nullptr;
  if (entry.Shot)
    screenshot = {
        {"width", entry.Shot->Width}, {"height", entry.Shot->StoredHeight}, {"pixels_crc32", entry.Shot->PixelsCrc32}};
  const text::TSaveTexts texts = text::SaveTexts(save);
  return {{"file", platform::ToUtf8(texts[scFile])},
          {"name", platform::ToUtf8(texts[scName])},
          {"chapter", save.Chapter},
          {"play_time", save.PlayTime},
          {"play_time_text", platform::ToUtf8(texts[scPlayTime])},
          {"date_time", save.DateTime.Value()},
          {"date_time_text", platform::ToUtf8(texts[scDateTime])},
          {"world", platform::ToUtf8(texts[scWorld])},
          {"screenshot", screenshot},
          {"complete", entry.Complete}};
}

namespace {

// A JSON string of UTF-8 text, escaped as nlohmann's dump escapes it: the
// quote, the backslash and the C0 controls, in their short forms where JSON
// has them; every other byte stands as it is.
void AppendJsonString(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  for (const char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (const auto byte = static_cast<unsigned char>(c); byte < 0x20) {
          out += "\\u00";
          out += kHex[byte >> 4];
          out += kHex[byte & 15];
        } else {
          out += c;
        }
    }
  }
  out += '"';
}

void AppendJsonText(std::string& out, const std::u16string& text) { AppendJsonString(out, platform::ToUtf8(text)); }

// What RecordToJson(entry).dump(2) gives as an element of the listing's
// array, indented by two, written directly: building the tree of values and
// dumping it took a tenth of a listing of small saves.
void AppendRecordJson(std::string& out, const TListedSave& entry) {
  const TVordaSave& save = *entry.Save;
  const text::TSaveTexts texts = text::SaveTexts(save);
  out += "  {\n    \"file\": ";
  AppendJsonText(out, texts[scFile]);
  out += ",\n    \"name\": ";
  AppendJsonText(out, texts[scName]);
  out += ",\n    \"chapter\": ";
  out += std::to_string(save.Chapter);
  out += ",\n    \"play_time\": ";
  out += std::to_string(save.PlayTime);
  out += ",\n    \"play_time_text\": ";
  AppendJsonText(out, texts[scPlayTime]);
  out += ",\n    \"date_time\": ";
  out += std::to_string(save.DateTime.Value());
  out += ",\n    \"date_time_text\": ";
  AppendJsonText(out, texts[scDateTime]);
  out += ",\n    \"world\": ";
  AppendJsonText(out, texts[scWorld]);
  out += ",\n    \"screenshot\": ";
  if (entry.Shot) {
    out += "{\n      \"width\": ";
    out += std::to_string(entry.Shot->Width);
    out += ",\n      \"height\": ";
    out += std::to_string(entry.Shot->StoredHeight);
    out += ",\n      \"pixels_crc32\": ";
    out += std::to_string(entry.Shot->PixelsCrc32);
    out += "\n    }";
  } else {
    out += "null";
  }
  out += ",\n    \"complete\": ";
  out += entry.Complete ? "true" : "false";
  out += "\n  }";
}

// Gathers output into pieces of some 64 KiB, so that writing costs a call
// per piece, not per line, and memory stays a piece's.
class TPieces {
 public:
  explicit TPieces(const TWrite& write) : write_(write) {}
  bool Add(std::string_view text) {
    pending_ += text;
    return pending_.size() < kPiece || Flush();
  }
  bool Flush() {
    if (pending_.empty()) return true;
    const bool written = write_(pending_);
    pending_.clear();
    return written;
  }

 private:
  static constexpr std::size_t kPiece = 64 << 10;
  const TWrite& write_;
  std::string pending_;
};

}  // namespace

bool WriteJson(const TWrite& write, std::span<const TListedSave> saves) {
  // Every text once before any output, so that one that cannot be composed
  // stops the listing before it has begun.
  for (const TListedSave& entry : saves)
    if (entry.Save) text::SaveTexts(*entry.Save);
  // The array as dump(2) lays it out: "[]" when empty, else each object on
  // lines of its own, indented by two more.
  TPieces out(write);
  bool first = true;
  std::string object;
  for (const TListedSave& entry : saves) {
    if (!entry.Save) continue;
    object = first ? "[\n" : ",\n";
    AppendRecordJson(object, entry);
    if (!out.Add(object)) return false;
    first = false;
  }
  return out.Add(first ? "[]\n" : "\n]\n") && out.Flush();
}

text::TSaveTexts TableCells(const TVordaSave& save) {
  text::TSaveTexts cells = text::SaveTexts(save);
  for (std::u16string& cell : cells) cell = TableCell(std::move(cell));
  return cells;
}

bool WriteTable(const TWrite& write, std::span<const TVordaSave* const> saves, const TColumnTitles& titles) {
  // Two passes over the records, composing each row's cells again when it
  // is written, so that only one row's texts are held at a time: a folder's
  // output costs a row's memory, not the folder's.
  // A translated title is as safe for the terminal as a save's texts.
  TColumnTitles header = titles;
  for (std::u16string& title : header) title = TableCell(std::move(title));
  std::array<std::size_t, kColumns> widths{};
  const auto widen = [&](const text::TSaveTexts& row) {
    for (std::size_t c = 0; c < kColumns; ++c) widths[c] = std::max(widths[c], text::TerminalWidth(row[c]));
  };
  widen(header);
  for (const TVordaSave* save : saves)
    if (save) widen(TableCells(*save));

  TPieces out(write);
  const auto line = [&](const text::TSaveTexts& row) {
    std::string text;
    for (std::size_t c = 0; c < kColumns; ++c) {
      text += platform::ToUtf8(row[c]);
      if (c + 1 < kColumns) text.append(widths[c] - text::TerminalWidth(row[c]) + 2, ' ');
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();
    text += '\n';
    return out.Add(text);
  };
  if (!line(header)) return false;
  for (const TVordaSave* save : saves)
    if (save && !line(TableCells(*save))) return false;
  return out.Flush();
}

}  // namespace cli
