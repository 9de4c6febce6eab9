// Writing the lister's output, with every failure to write noticed.
#pragma once

#include <memory>
#include <optional>
#include <ostream>
#include <streambuf>
#include <string>

#include "platform/process.h"

namespace cli {

// Standard output as a stream that remembers why a write failed, so that
// the listing can be written piece by piece and still end with the reason.
// On a console that takes characters (Windows') the text goes to it as
// characters; everywhere else as UTF-8 bytes.
class TListingOutput {
 public:
  TListingOutput();
  TListingOutput(const TListingOutput&) = delete;
  TListingOutput& operator=(const TListingOutput&) = delete;

  std::ostream& Stream() { return stream_; }

  // Flushes everything written. Gives the system's reason when any of it
  // could not be written (a full disk, a closed descriptor).
  std::optional<std::string> Finish();

 private:
  // Hands every piece to the C library's standard output at once and notes
  // the first failure; the C library does the buffering. For a console it
  // gathers the pieces itself, since a piece may end inside a character.
  class TBuffer final : public std::streambuf {
   public:
    std::optional<std::string> Failure;
    std::unique_ptr<platform::TConsoleText> Console;

    // Shows what was gathered for the console: the whole characters, or
    // with last, everything (a character cut short as U+FFFD).
    void ShowOnConsole(bool last);

   protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* s, std::streamsize count) override;
    int sync() override;

   private:
    void Note(int error);

    std::string pending_;
  };

  TBuffer buffer_;
  std::ostream stream_;
};

}  // namespace cli
