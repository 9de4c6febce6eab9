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

std::streamsize TListingOutput::TBuffer::xsputn(const char* s, std::streamsize count) {
  if (Failure) return 0;
  errno = 0;
  const std::size_t written = std::fwrite(s, 1, std::size_t(count), stdout);
  if (written != std::size_t(count)) Note(errno);
  return std::streamsize(written);
}

int TListingOutput::TBuffer::sync() {
  if (Failure) return -1;
  errno = 0;
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    Note(errno);
    return -1;
  }
  return 0;
}

TListingOutput::TListingOutput() : stream_(&buffer_) {}

std::optional<std::string> TListingOutput::Finish() {
  // What stays in the C library's buffer would be written at exit, where a
  // failure can no longer change the exit status.
  stream_.flush();
  buffer_.pubsync();
  return buffer_.Failure;
}

}  // namespace cli
