#include "cli/Listing.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <deque>
#include <exception>
#include <future>
#include <mutex>
#include <optional>
#include <span>
#include <system_error>
#include <unordered_map>
#include <utility>
#include <vector>

#include "cli/PixelChecksum.h"
#include "cli/TerminalWidth.h"
#include "columns/SaveOrder.h"
#include "columns/SaveTexts.h"
#include "platform/collate.h"
#include "platform/utf8.h"
#include "savedata/SaveReader.h"
#include "text/Ascii.h"
#include "text/Texts.h"
#include "text/TimeTexts.h"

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
// last character that fits (with the combining marks on it); width is set
// to the columns it takes.
std::u16string TableCell(std::u16string text, std::size_t& cellWidth) {
  // One walk that ends as soon as the text is known to be too wide, so that
  // a cell costs its width, however long the text is.
  std::size_t width = 0;
  std::size_t end = 0;       // where the text is cut: what fits before the ellipsis
  std::size_t endWidth = 0;  // the columns of what fits
  bool cutting = false;
  for (std::size_t i = 0; i < text.size() && width <= kMaxCellWidth;) {
    const char32_t c = NextCodePoint(text, i);
    const std::size_t w = CharacterWidth(c < 0x10000 ? Visible(char16_t(c)) : c);
    if (!cutting && width + w <= kMaxCellWidth - 1) {
      end = i;
      endWidth = width + w;
    } else {
      cutting = true;
    }
    width += w;
  }
  if (width > kMaxCellWidth) {
    text.resize(end);
    text += u'\u2026';
    width = endWidth + CharacterWidth(U'\u2026');
  }
  cellWidth = width;
  return VisibleText(std::move(text));
}

std::u16string TableCell(std::u16string text) {
  std::size_t width = 0;
  return TableCell(std::move(text), width);
}

// TableCell in UTF-8. Most cells are printable ASCII, one column a
// character, which needs neither the walk nor the conversion.
std::string TableCellUtf8(std::u16string text, std::size_t& width) {
  const bool plain = std::all_of(text.begin(), text.end(), [](char16_t c) { return c >= 0x20 && c < 0x7F; });
  if (!plain) return platform::ToUtf8(TableCell(std::move(text), width));
  const bool cut = text.size() > kMaxCellWidth;
  std::string cell(text.begin(), cut ? text.begin() + std::ptrdiff_t(kMaxCellWidth - 1) : text.end());
  if (cut) cell += "\u2026";
  width = cut ? kMaxCellWidth : text.size();
  return cell;
}

}  // namespace

std::string ShownPath(const platform::TNativeString& path) {
  return platform::ToUtf8(VisibleText(platform::DisplayName(path)));
}

std::string ShownText(const std::string& utf8) { return platform::ToUtf8(VisibleText(platform::FromUtf8(utf8))); }

int ColumnOfTitle(std::string_view title) {
  for (const TSaveColumnInfo& column : kSaveColumns)
    if (text::SameIgnoringAsciiCase(std::string_view(column.Title), title)) return column.Column;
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

TScreenshotSummary SummaryOf(const platform::TBitmap& bitmap) {
  return {bitmap.Width(), StoredHeight(bitmap), PixelsCrc32(bitmap.Pixels(), bitmap.Size())};
}

std::vector<TListedSave> LoadForListing(const platform::TNativeString& dir, unsigned jobs, TVordaSaves& saves) {
  std::mutex mutex;
  std::unordered_map<const TVordaSave*, TScreenshotSummary> screenshots;
  TLoadSettings settings;
  settings.Jobs = jobs;
  settings.KeptScreenshotMemory = 0;
  // On the worker that read the record: the checksum is made in parallel,
  // and the pixels go before the next file is read.
  settings.Read = [&](TVordaSave& record, bool, std::size_t) {
    if (!record.Screenshot) return;
    const TScreenshotSummary summary = SummaryOf(*record.Screenshot);
    record.Screenshot.reset();
    const std::lock_guard lock(mutex);
    screenshots.emplace(&record, summary);
  };
  saves.LoadFromDirectory(dir, settings);
  std::vector<TListedSave> listed;
  listed.reserve(std::size_t(saves.Count()));
  for (std::int32_t i = 0; i < saves.Count(); ++i) {
    TListedSave entry{&saves.Items(i), saves.Complete(i), std::nullopt};
    if (const auto found = screenshots.find(entry.Save); found != screenshots.end()) entry.Screenshot = found->second;
    listed.push_back(entry);
  }
  return listed;
}

TListedSave ListOneSave(const platform::TNativeString& path, TVordaSave& record) {
  TListedSave entry{&record, ReadSaveFile(path, record), std::nullopt};
  if (record.Screenshot) entry.Screenshot = SummaryOf(*record.Screenshot);
  record.Screenshot.reset();
  return entry;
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

void AppendJsonText(std::string& out, const std::u16string& text) {
  // Most texts are printable ASCII that needs no escape: their UTF-8 is
  // their units, copied straight in.
  const bool plain = std::all_of(text.begin(), text.end(),
                                 [](char16_t c) { return c >= 0x20 && c < 0x7F && c != u'"' && c != u'\\'; });
  if (!plain) {
    AppendJsonString(out, platform::ToUtf8(text));
    return;
  }
  const std::size_t at = out.size();
  out.resize(at + text.size() + 2);
  char* p = out.data() + at;
  *p++ = '"';
  for (const char16_t c : text) *p++ = char(c);
  *p = '"';
}

// The object of one listed record as an element of the listing's array,
// indented by two, laid out as nlohmann's dump(2) lays it out: each column
// by its key (its number, then its text where it gives both), then the
// screenshot and whether the record is complete. Written directly: building
// a tree of values and dumping it took a tenth of a listing of small saves.
void AppendRecordJson(std::string& out, const TListedSave& entry) {
  const TVordaSave& save = *entry.Save;
  const TSaveTexts texts = SaveTexts(save);
  out += "  {";
  for (const TSaveColumnInfo& column : kSaveColumns) {
    out += "\n    \"";
    out += column.JsonKey;
    out += "\": ";
    if (column.Sort == csText) {
      AppendJsonText(out, texts[std::size_t(column.Column)]);
      out += ',';
      continue;
    }
    out += std::to_string(column.Number(save));
    out += ',';
    if (column.JsonText) {
      out += "\n    \"";
      out += column.JsonKey;
      out += "_text\": ";
      AppendJsonText(out, texts[std::size_t(column.Column)]);
      out += ',';
    }
  }
  out += "\n    \"screenshot\": ";
  if (entry.Screenshot) {
    out += "{\n      \"width\": ";
    out += std::to_string(entry.Screenshot->Width);
    out += ",\n      \"height\": ";
    out += std::to_string(entry.Screenshot->StoredHeight);
    out += ",\n      \"pixels_crc32\": ";
    out += std::to_string(entry.Screenshot->PixelsCrc32);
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
    if (entry.Save) SaveTexts(*entry.Save);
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

TSaveTexts TableCells(const TVordaSave& save, bool complete) {
  TSaveTexts cells = SaveTexts(save);
  for (std::u16string& cell : cells) cell = TableCell(std::move(cell));
  if (!complete) cells[scFile] += kIncompleteMark;
  return cells;
}

bool WriteTable(const TWrite& write, std::span<const TListedSave> saves, const TColumnTitles& titles) {
  // Two passes over the records, composing each row's cells again when it
  // is written, so that only one row's texts are held at a time: a folder's
  // output costs a row's memory, not the folder's.
  // A translated title is as safe for the terminal as a save's texts.
  TColumnTitles header = titles;
  for (std::u16string& title : header) title = TableCell(std::move(title));
  std::array<std::size_t, kColumns> widths{};
  const auto widen = [&](const TSaveTexts& row) {
    for (std::size_t c = 0; c < kColumns; ++c) widths[c] = std::max(widths[c], TerminalWidth(row[c]));
  };
  widen(header);
  for (const TListedSave& entry : saves)
    if (entry.Save) widen(TableCells(*entry.Save, entry.Complete));

  TPieces out(write);
  const auto line = [&](const TSaveTexts& row) {
    std::string text;
    for (std::size_t c = 0; c < kColumns; ++c) {
      text += platform::ToUtf8(row[c]);
      if (c + 1 < kColumns) text.append(widths[c] - TerminalWidth(row[c]) + 2, ' ');
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();
    text += '\n';
    return out.Add(text);
  };
  if (!line(header)) return false;
  for (const TListedSave& entry : saves)
    if (entry.Save && !line(TableCells(*entry.Save, entry.Complete))) return false;
  return out.Flush();
}

namespace {

// The screenshots of a listing, summed up as they are inflated: each one's
// CRC-32 is taken piece by piece while the piece is still in the cache, into
// memory lent from a few buffers used again and again, which the kernel need
// neither hand out nor zero for every save. A buffer is taken only once the
// load has admitted its screenshot's memory, so the buffers together are
// never more than the screenshots the load lets be read at once.
class TScreenshotSums final : public TPixelSink {
 public:
  std::uint8_t* Lend(std::int32_t width, std::int32_t height, std::size_t size) override {
    Pending() = {false, width, height, size, 0};
    const std::lock_guard lock(mutex_);
    // The smallest free buffer that holds the pixels; else a free one made
    // larger, else a new one.
    TBuffer* best = nullptr;
    TBuffer* spare = nullptr;
    for (TBuffer& buffer : buffers_) {
      if (buffer.Lent) continue;
      if (buffer.Size >= size && (!best || buffer.Size < best->Size)) best = &buffer;
      if (!spare) spare = &buffer;
    }
    if (!best) {
      if (!spare) spare = &buffers_.emplace_back();
      // Left as it is: only what the reading writes is ever summed.
      spare->Memory.reset(new (std::nothrow) std::uint8_t[size]);
      spare->Size = spare->Memory ? size : 0;
      if (!spare->Memory) return nullptr;
      best = spare;
    }
    best->Lent = true;
    return best->Memory.get();
  }

  void Inflated(const std::uint8_t* data, std::size_t size) override {
    TPending& pending = Pending();
    pending.Crc = PixelsCrc32(data, size, pending.Crc);
  }

  void Kept(std::size_t filled) override {
    TPending& pending = Pending();
    // What the block lacks is zeros in a record's bitmap.
    static constexpr std::uint8_t kZeros[4096] = {};
    for (std::size_t left = pending.Size - std::min(filled, pending.Size); left > 0;) {
      const std::size_t piece = std::min(left, sizeof kZeros);
      pending.Crc = PixelsCrc32(kZeros, piece, pending.Crc);
      left -= piece;
    }
    pending.Kept = true;
  }

  void Return(std::uint8_t* memory) override {
    const std::lock_guard lock(mutex_);
    for (TBuffer& buffer : buffers_)
      if (buffer.Memory.get() == memory) buffer.Lent = false;
  }

  // The summary of the screenshot this thread's last reading kept, if it
  // kept one; forgotten once taken, so that the next file starts afresh.
  static std::optional<TScreenshotSummary> Take() {
    TPending& pending = Pending();
    if (!pending.Kept) return std::nullopt;
    pending.Kept = false;
    return TScreenshotSummary{pending.Width, pending.Height, pending.Crc};
  }

 private:
  struct TPending {
    bool Kept = false;
    std::int32_t Width = 0;
    std::int32_t Height = 0;  // as stored
    std::size_t Size = 0;
    std::uint32_t Crc = 0;
  };
  // One reading at a time on each thread: Lend, the pieces, Kept and Take
  // follow one another on the thread that reads.
  static TPending& Pending() {
    thread_local TPending pending;
    return pending;
  }

  struct TBuffer {
    std::unique_ptr<std::uint8_t[]> Memory;
    std::size_t Size = 0;
    bool Lent = false;
  };
  std::mutex mutex_;
  std::deque<TBuffer> buffers_;  // never more than the readings at once
};

// Whether every template a record's texts fill fits its arguments. Whether
// one fits depends on the template and the kinds of its arguments alone,
// never on their values, so one trial of each tells it for every record:
// when they all fit, no record's texts can fail to be composed.
bool TemplatesFit() {
  try {
    text::FormatPlayTime(0);
    text::FillText(text::tiDateTime, {std::u16string(), std::u16string()});
    text::FillText(text::tiDateTimeFallback, {std::int64_t{1}, std::int64_t{1}, std::int64_t{1}, std::int64_t{0},
                                              std::int64_t{0}, std::int64_t{0}});
    return true;
  } catch (const text::TTemplateError&) {
    return false;
  }
}

// The positions, among names, of the entries in the order SortedSaveOrder
// gives records of those file names on the file column: all it looks at of
// a record there is its file name.
std::vector<std::size_t> FileNameOrder(const std::vector<platform::TNativeString>& names, int direction) {
  std::vector<std::unique_ptr<TVordaSave>> records;
  std::vector<const TVordaSave*> pointers;
  records.reserve(names.size());
  pointers.reserve(names.size());
  for (const platform::TNativeString& name : names) {
    records.push_back(std::make_unique<TVordaSave>(name));
    pointers.push_back(records.back().get());
  }
  return SortedSaveOrder(pointers, scFile, direction);
}

// A folder's listing as it is read. Each record's output is made by the
// Read callback on its worker and left in the row of its entry; the
// Progress callback, which runs for one record at a time and in order,
// writes the rows whose turn has come.
class TFolderListing {
 public:
  TFolderListing(const TListingRequest& request, const TWrite& write, TVordaSaves& saves)
      : request_(request), saves_(saves), out_(write), templatesFit_(TemplatesFit()) {}

  bool Run(const platform::TNativeString& dir) {
    TLoadSettings settings;
    settings.Jobs = request_.Jobs;
    settings.KeptScreenshotMemory = 0;
    settings.Pixels = &Sums();
    settings.Stop = &stop_;
    settings.Listed = [this](std::span<const platform::TNativeString> names) { Listed(names); };
    settings.Progress = [this](std::int32_t done, std::int32_t found) { Progress(done, found); };
    settings.Read = [this](TVordaSave& record, bool complete, std::size_t entry) { Read(record, complete, entry); };
    saves_.LoadFromDirectory(dir, settings);
    if (failed_) return false;
    if (!saves_.FolderFailure().empty()) return true;  // nothing is listed
    std::vector<std::size_t> order = Order();
    // A template that does not fit stops the listing before it begins; it
    // can fail only where the templates did not all fit, where nothing was
    // written while reading.
    for (const std::size_t entry : order) {
      const TListingRow& row = rows_[entry];
      if (row.Failure) std::rethrow_exception(row.Failure);
      // Rows not composed on their workers are tried here.
      if (!templatesFit_ && !row.Made) SaveTexts(*row.Save);
    }
    if (!request_.Json) return WriteTable(order);
    for (; next_ < order.size(); ++next_)
      if (!WriteObject(order[next_])) return false;
    return out_.Add(next_ == 0 ? "[]\n" : "\n]\n") && out_.Flush();
  }

 private:
  // A folder entry's line of the listing as it is made, by entry: not the
  // save list's TSaveRow, which holds a window's texts and sort ranks, but
  // the output written for the entry and what it was made from.
  struct TListingRow {
    const TVordaSave* Save = nullptr;  // once appended
    bool Complete = false;
    std::optional<TScreenshotSummary> Screenshot;
    bool Made = false;           // its output (Json, or its TCells) is kept
    std::string Json;            // the object as AppendRecordJson writes it
    std::exception_ptr Failure;  // its texts could not be composed
  };
  // What the table keeps of a row beside it.
  struct TCells {
    std::array<std::string, kColumns> Cells;  // UTF-8
    std::array<std::size_t, kColumns> Widths{};
    bool Measured = false;  // Widths are known
  };

  // The incomplete mark, which takes one terminal column a character.
  static constexpr std::size_t kMarkWidth = std::char_traits<char16_t>::length(kIncompleteMark);
  static void MarkIncomplete(TCells& cells, bool complete) {
    if (complete) return;
    cells.Cells[scFile] += platform::ToUtf8(kIncompleteMark);
    cells.Widths[scFile] += kMarkWidth;
  }

  // Rows whose output is kept take this much memory at most together; the
  // output of rows beyond it is made again when it is written. A folder of
  // the longest texts would otherwise hold its whole listing at once.
  static constexpr std::size_t kKeptOutput = std::size_t(64) << 20;
  // Texts (code units of the name and bytes of the world) beyond which a
  // record's output is not made on its worker.
  static constexpr std::size_t kLongTexts = 4096;

  // The screenshots' sums, made once and never destroyed: a worker the
  // system keeps waiting in a read when a failed write ends the load may
  // take and sum pixels whenever the system lets it, after this listing.
  static TScreenshotSums& Sums() {
    static TScreenshotSums& sums = *new TScreenshotSums;
    return sums;
  }

  // Whether rows are written while the files are read: JSON in an order
  // the names decide, when no record's texts can fail.
  bool Streams() const { return request_.Json && request_.SortColumn == scFile && templatesFit_; }

  void Listed(std::span<const platform::TNativeString> names) {
    if (!saves_.FolderFailure().empty() || !Streams()) return;
    // The order of the names is found beside the reading.
    try {
      order_ = std::async(std::launch::async, FileNameOrder,
                          std::vector<platform::TNativeString>(names.begin(), names.end()), request_.Direction);
    } catch (const std::system_error&) {
      // Found once the folder is read.
    }
  }

  void Progress(std::int32_t done, std::int32_t found) {
    if (done == 0) {
      rows_.resize(std::size_t(found));
      if (!request_.Json) cells_.resize(std::size_t(found));
      appended_.assign(std::size_t(found), false);
      return;
    }
    const std::size_t entry = saves_.EntryOf(done - 1);
    rows_[entry].Save = &saves_.Items(done - 1);
    appended_[entry] = true;
    if (order_.valid() && !failed_) WriteAppended();
  }

  // Writes the rows, in the names' order once it is known, up to the first
  // one not yet appended.
  void WriteAppended() {
    if (written_.empty()) {
      if (order_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
      written_ = order_.get();
    }
    for (; next_ < written_.size() && appended_[written_[next_]]; ++next_) {
      if (!WriteObject(written_[next_])) {
        failed_ = true;
        stop_ = true;  // nothing more can be written: the reading ends soon
        return;
      }
    }
  }

  void Read(TVordaSave& record, bool complete, std::size_t entry) {
    TListingRow& row = rows_[entry];
    row.Complete = complete;
    row.Screenshot = TScreenshotSums::Take();
    if (!saves_.FolderFailure().empty()) return;
    // A record of long texts is composed where it is written instead: the
    // copies composing makes, several times the texts' size, would be made
    // between the records' own texts in each worker's memory and leave it
    // full of holes, which a folder of such saves would pay for many times.
    if (record.Name.size() + record.World.size() > kLongTexts) return;
    std::size_t size = 0;
    try {
      if (request_.Json) {
        AppendRecordJson(row.Json, {&record, complete, row.Screenshot});
        size = row.Json.size();
      } else {
        TSaveTexts texts = SaveTexts(record);
        TCells& cells = cells_[entry];
        for (std::size_t c = 0; c < kColumns; ++c) {
          cells.Cells[c] = TableCellUtf8(std::move(texts[c]), cells.Widths[c]);
          size += cells.Cells[c].size();
        }
        MarkIncomplete(cells, complete);
        cells.Measured = true;
      }
    } catch (const text::TTemplateError&) {
      row.Failure = std::current_exception();
      return;
    }
    if (kept_.fetch_add(size, std::memory_order_relaxed) + size <= kKeptOutput) {
      row.Made = true;
    } else {
      kept_.fetch_sub(size, std::memory_order_relaxed);
      row.Json = std::string();
      if (!request_.Json) cells_[entry].Cells = {};
    }
  }

  // The entries in the order asked for.
  std::vector<std::size_t> Order() {
    if (!written_.empty()) return written_;
    if (order_.valid()) return order_.get();
    std::vector<const TVordaSave*> records;
    records.reserve(std::size_t(saves_.Count()));
    for (std::int32_t i = 0; i < saves_.Count(); ++i) records.push_back(&saves_.Items(i));
    std::vector<std::size_t> order = SortedSaveOrder(records, request_.SortColumn, request_.Direction);
    for (std::size_t& i : order) i = saves_.EntryOf(std::int32_t(i));
    return order;
  }

  bool WriteObject(std::size_t entry) {
    TListingRow& row = rows_[entry];
    std::string& text = piece_;
    text = next_ == 0 ? "[\n" : ",\n";
    if (row.Made) {
      text += row.Json;
      kept_.fetch_sub(row.Json.size(), std::memory_order_relaxed);
      row.Json = std::string();
      row.Made = false;
    } else {
      AppendRecordJson(text, {row.Save, row.Complete, row.Screenshot});
    }
    return out_.Add(text);
  }

  bool WriteTable(const std::vector<std::size_t>& order) {
    // A translated title is as safe for the terminal as a save's texts.
    TColumnTitles header = request_.Titles;
    for (std::u16string& title : header) title = TableCell(std::move(title));
    std::array<std::size_t, kColumns> widths{};
    for (std::size_t c = 0; c < kColumns; ++c) widths[c] = TerminalWidth(header[c]);
    // The rows of long texts were not composed on their workers: they are
    // measured here and composed again when written, one at a time.
    for (const std::size_t entry : order) {
      TCells& row = cells_[entry];
      if (!row.Measured) {
        TSaveTexts texts = SaveTexts(*rows_[entry].Save);
        for (std::size_t c = 0; c < kColumns; ++c) TableCell(std::move(texts[c]), row.Widths[c]);
        if (!rows_[entry].Complete) row.Widths[scFile] += kMarkWidth;
        row.Measured = true;
      }
      for (std::size_t c = 0; c < kColumns; ++c) widths[c] = std::max(widths[c], row.Widths[c]);
    }
    const auto line = [&](const std::array<std::string, kColumns>& cells,
                          const std::array<std::size_t, kColumns>& cellWidths) {
      std::string& text = piece_;
      text.clear();
      for (std::size_t c = 0; c < kColumns; ++c) {
        text += cells[c];
        if (c + 1 < kColumns) text.append(widths[c] - cellWidths[c] + 2, ' ');
      }
      while (!text.empty() && text.back() == ' ') text.pop_back();
      text += '\n';
      return out_.Add(text);
    };
    std::array<std::string, kColumns> cells;
    std::array<std::size_t, kColumns> cellWidths{};
    for (std::size_t c = 0; c < kColumns; ++c) {
      cells[c] = platform::ToUtf8(header[c]);
      cellWidths[c] = TerminalWidth(header[c]);
    }
    if (!line(cells, cellWidths)) return false;
    for (const std::size_t entry : order) {
      TCells& row = cells_[entry];
      if (!rows_[entry].Made) {
        const TSaveTexts made = TableCells(*rows_[entry].Save, rows_[entry].Complete);
        for (std::size_t c = 0; c < kColumns; ++c) row.Cells[c] = platform::ToUtf8(made[c]);
      }
      if (!line(row.Cells, row.Widths)) return false;
      row.Cells = {};
    }
    return out_.Flush();
  }

  const TListingRequest& request_;
  TVordaSaves& saves_;
  TPieces out_;
  const bool templatesFit_;
  std::atomic<bool> stop_{false};
  std::atomic<std::size_t> kept_{0};             // bytes of output the rows keep
  std::vector<TListingRow> rows_;                // by entry
  std::vector<TCells> cells_;                    // by entry, for the table
  std::vector<bool> appended_;                   // by entry
  std::future<std::vector<std::size_t>> order_;  // the names' order, being found
  std::vector<std::size_t> written_;             // that order, once known while reading
  std::size_t next_ = 0;                         // rows written so far
  std::string piece_;
  bool failed_ = false;  // write refused a piece
};

}  // namespace

namespace {

// The texts of the source in use, each fetched once: a listing composes
// thousands of texts from a handful of templates on all its workers at
// once, and a translation's look-up costs more than filling the template
// (and takes a lock every worker shares). Its texts are those of the source
// when it is made, which no listing changes.
class TFetchedTexts final : public text::TTextSource {
 public:
  TFetchedTexts() {
    for (int id = 0; id < text::kTextCount; ++id) {
      texts_[std::size_t(id)] = text::LoadText(text::TTextId(id));
      origins_[std::size_t(id)] = text::TextOrigin(text::TTextId(id));
    }
  }
  std::u16string Text(text::TTextId id) const override { return At(texts_, id); }
  std::string Origin(text::TTextId id) const override { return At(origins_, id); }

 private:
  template <typename T>
  static T At(const std::array<T, text::kTextCount>& values, text::TTextId id) {
    return id >= 0 && id < text::kTextCount ? values[std::size_t(id)] : T();
  }
  std::array<std::u16string, text::kTextCount> texts_;
  std::array<std::string, text::kTextCount> origins_;
};

// Puts the fetched texts in place of the source for as long as it lives.
class TTextsFetchedOnce {
 public:
  TTextsFetchedOnce() : previous_(text::SetTextSource(std::make_unique<TFetchedTexts>())) {}
  ~TTextsFetchedOnce() { text::SetTextSource(std::move(previous_)); }
  TTextsFetchedOnce(const TTextsFetchedOnce&) = delete;
  TTextsFetchedOnce& operator=(const TTextsFetchedOnce&) = delete;

 private:
  std::unique_ptr<text::TTextSource> previous_;
};

}  // namespace

bool ListFolder(const platform::TNativeString& dir, const TListingRequest& request, const TWrite& write,
                TVordaSaves& saves) {
  // Sorting on a text column needs the collation; it is made beside the
  // listing of the folder and the reading.
  if (IsTextColumn(request.SortColumn)) platform::PrepareTextOrder();
  const TTextsFetchedOnce texts;
  TFolderListing listing(request, write, saves);
  return listing.Run(dir);
}

}  // namespace cli
