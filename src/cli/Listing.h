// The command-line lister's output: a table or JSON of a folder's records.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "columns/SaveColumns.h"
#include "columns/SaveTexts.h"
#include "savedata/VordaSaves.h"

namespace cli {

// The column whose untranslated title (its row's Title) is title, ignoring
// the case of ASCII letters; -1 for none.
int ColumnOfTitle(std::string_view title);

// The most worker threads --jobs takes.
inline constexpr unsigned kMaxJobs = 1024;

// A --jobs count: a decimal number from 1 to kMaxJobs. False for anything else.
bool ParseJobs(std::string_view text, unsigned& jobs);

// What the listing shows of a screenshot, noted while its pixels were at
// hand, so that they need not be kept.
struct TScreenshotSummary {
  std::int32_t Width = 0;
  std::int64_t StoredHeight = 0;  // as the save stores it: positive for top row first
  std::uint32_t PixelsCrc32 = 0;
};
TScreenshotSummary SummaryOf(const platform::TBitmap& bitmap);

// One record of a listing, with what the listing needs beside it.
struct TListedSave {
  const TVordaSave* Save = nullptr;
  bool Complete = false;
  std::optional<TScreenshotSummary> Screenshot;  // none when the save has no screenshot
};

// Loads dir (ending with a path delimiter) into saves with jobs worker
// threads (0: one per processor) and gives its records in load order. Each
// screenshot is summed up as soon as it has been read and then let go, so
// the listing holds only the screenshots being read, however many saves
// the folder has.
std::vector<TListedSave> LoadForListing(const platform::TNativeString& dir, unsigned jobs, TVordaSaves& saves);

// Reads the save file at path alone into record, as a folder's load reads
// each of its files, and gives it as a listing's entry; its screenshot is
// summed up and let go.
TListedSave ListOneSave(const platform::TNativeString& path, TVordaSave& record);

// Takes the next piece of a listing's output; false when it could not be
// written, which ends the listing.
using TWrite = std::function<bool(std::string_view piece)>;

// Writes one JSON array of the records' objects in the order given, laid out
// as nlohmann's dump(2) of the whole array: in each object the columns'
// keys in column order (a number column's number, and then its text as
// "<key>_text" where its row says so), "screenshot" and "complete". Entries
// without a record are
// skipped. Object by object, so that only one record's output is held at a
// time; every text is composed once before the first line is written, so
// that a text that cannot be composed leaves no output behind. False when
// write refused a piece.
bool WriteJson(const TWrite& write, std::span<const TListedSave> saves);

// The most terminal columns a table cell takes; a longer text is cut.
inline constexpr std::size_t kMaxCellWidth = 48;

// What follows the file name of a save that could not be read to its end,
// in the table: a name ends in ".save", so nothing after that is part of it.
inline constexpr char16_t kIncompleteMark[] = u" *";

// The cells the table shows for one record. The texts are made safe for a
// terminal: control characters show as visible stand-ins, so that a row is
// always one line, and a cell wider than kMaxCellWidth is cut with "…"; an
// incomplete record's file name is followed by kIncompleteMark. The JSON
// keeps every text whole and exact, and says "complete" instead.
TSaveTexts TableCells(const TVordaSave& save, bool complete);

// A path as the lister's messages show it, in UTF-8: whole, with its
// characters made visible as the table's cells are, so that no name can
// break a line or send the terminal a control sequence.
std::string ShownPath(const platform::TNativeString& path);

// A message's UTF-8 text made visible the same way, for the texts given on
// the command line that a message quotes; a sequence that is not UTF-8 shows
// as U+FFFD.
std::string ShownText(const std::string& utf8);

// Writes an aligned text table with a header line of titles, one line per
// record in the order given; null entries are skipped. Row by row: the column widths
// come from a first pass over the records, so that only one row's texts are
// held at a time. Every text is composed before the first line is written.
// False when write refused a piece.
bool WriteTable(const TWrite& write, std::span<const TListedSave> saves, const TColumnTitles& titles);

// What a folder's listing shows and how.
struct TListingRequest {
  bool Json = false;        // JSON, else the table
  int SortColumn = scFile;  // a TSaveColumn
  int Direction = 1;        // +1 ascending, -1 descending
  unsigned Jobs = 0;        // worker threads; 0: one per processor
  TColumnTitles Titles;     // the table's header
};

// Loads dir (ending with a path delimiter) into saves and writes its records
// as WriteJson or WriteTable writes them, in the order SortedSaveOrder gives
// on the request's column. The work is done beside the reading: each
// record's texts are composed once, on the worker that read it, and its
// screenshot summed up there as it is inflated, without pixel memory of its
// own; JSON in file-name order, which the folder's names decide before any
// file is read, is written while the files are read, each object as soon as
// those before it are. The table, whose column widths depend on every row,
// and the other orders are written once the folder is read. Nothing is
// written when the folder cannot be listed (saves.FolderFailure() says why)
// and when a text cannot be composed: then this throws the template's error
// before any output. False when write refused a piece, which also ends the
// reading early.
bool ListFolder(const platform::TNativeString& dir, const TListingRequest& request, const TWrite& write,
                TVordaSaves& saves);

}  // namespace cli
