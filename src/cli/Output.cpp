#include "cli/Output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace cli {

void TListingOutput::TBuffer::Note(int error) {
  if (!Failure) Failure = error != 0 ? std::string(std::strerror(error)) : std::string("write error");
}

TListingOutput::TBuffer::int_type TListingOutput::TBuffer::overflow(int_type c) {
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  const char byte = traits_type::to_char_type(c);
  return xsputn(&byte, 1) == 1 ? c : traits_type::eof();
}

namespace {

// The length of text's start that ends with a whole UTF-8 sequence: text
// less a lead byte at its end whose continuation bytes have not come yet.
std::size_t WholeSequences(const std::string& text) {
  const std::size_t size = text.size();
  for (std::size_t back = 1; back <= 4 && back <= size; ++back) {
    const auto byte = static_cast<unsigned char>(text[size - back]);
    if (byte < 0x80) return size;
    if (byte < 0xC0) continue;  // a continuation byte: look further back
    const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : 2;
    return back < length ? size - back : size;
  }
  return size;
}

// Gathered console text is shown once it reaches this many bytes.
constexpr std::size_t kConsolePiece = std::size_t{16} * 1024;

}  // namespace

void TListingOutput::TBuffer::ShowOnConsole(bool last) {
  if (Failure || pending_.empty()) return;
  const std::size_t whole = last ? pending_.size() : WholeSequences(pending_);
  if (!Console->Write(std::string_view(pending_).substr(0, whole))) {
    Failure = "the console takes no more text";
    return;
  }
  pending_.erase(0, whole);
}

std::streamsize TListingOutput::TBuffer::xsputn(const char* s, std::streamsize count) {
  if (Failure) return 0;
  if (Console) {
    pending_.append(s, std::size_t(count));
    if (pending_.size() >= kConsolePiece) ShowOnConsole(false);
    return Failure ? 0 : count;
  }
  errno = 0;
  const std::size_t written = std::fwrite(s, 1, std::size_t(count), stdout);
  if (written != std::size_t(count)) Note(errno);
  return std::streamsize(written);
}

int TListingOutput::TBuffer::sync() {
  if (Failure) return -1;
  if (Console) {
    ShowOnConsole(false);
    return Failure ? -1 : 0;
  }
  errno = 0;
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    Note(errno);
    return -1;
  }
  return 0;
}

TListingOutput::TListingOutput() : stream_(&buffer_) { buffer_.Console = platform::StandardOutputConsole(); }

std::optional<std::string> TListingOutput::Finish() {
  // What stays in the C library's buffer would be written at exit, where a
  // failure can no longer change the exit status.
  stream_.flush();
  buffer_.pubsync();
  if (buffer_.Console) buffer_.ShowOnConsole(true);
  return buffer_.Failure;
}

}  // namespace cli
