// A zlib inflater that pulls its compressed input from a byte source.
#pragma once

#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/files.h"

// One inflater serves the streams of many files in turn: Start resets it
// instead of building a new one, so a folder's files share its state, its
// window and its input memory.
class TInflateReader {
 public:
  // Input is pulled in pieces of this size, so what a body holds after the
  // bytes asked for costs at most one piece.
  static constexpr std::size_t kInputPiece = std::size_t{64} * 1024;
  // Bytes that are inflated only to be passed over land here.
  static constexpr std::size_t kSkipPiece = std::size_t{32} * 1024;

  TInflateReader() = default;
  ~TInflateReader();
  TInflateReader(const TInflateReader&) = delete;
  TInflateReader& operator=(const TInflateReader&) = delete;

  // Starts a new stream (zlib format, window bits 15) read from source,
  // which must outlive the stream. False when the inflater cannot be had.
  bool Start(platform::TByteSource& source);

  // Ends the current stream; every read fails until the next Start.
  void Finish();

  // Inflates up to size bytes into out and stores the count in produced.
  // Gives false when the stream could not deliver all of them: it ended, was
  // damaged (a wrong checksum counts once it is reached), or its input ran
  // out. Damage or a wrong checksum right after the last byte asked for, up
  // to the next byte the stream holds, counts as well, wherever the input
  // pieces end. Once false, every later read gives false.
  bool Read(void* out, std::size_t size, std::size_t& produced);

  // Inflates exactly size bytes into out, or fails.
  bool ReadExact(void* out, std::size_t size) {
    std::size_t produced = 0;
    return Read(out, size, produced);
  }

  // Inflates exactly size bytes and drops them, or fails. Needs no memory
  // beyond a fixed piece, whatever size is.
  bool Skip(std::size_t size);

  // Sees each run of a kept read's bytes right after it has been inflated,
  // while it is still in the processor's cache.
  class TPieceWatcher {
   public:
    virtual void Inflated(const std::uint8_t* data, std::size_t size) = 0;

   protected:
    ~TPieceWatcher() = default;
  };

  // ReadExact for a large read whose bytes stay in out, unchanged, until the
  // stream is finished: their share of the checksum is computed only if the
  // stream turns out to end, which in a save file it seldom does. watcher,
  // when set, is shown every run of bytes as it is made, in order.
  bool ReadKept(void* out, std::size_t size, TPieceWatcher* watcher = nullptr);

 private:
  bool Inflate(Bytef* out, std::size_t size, std::size_t& produced, bool kept, TPieceWatcher* watcher = nullptr);
  bool Settle();
  // Replaces the used-up input piece with the next one; gives what the
  // source's read gave.
  std::int64_t Refill();
  bool ChecksumMatches() const;

  platform::TByteSource* source_ = nullptr;
  z_stream stream_{};
  std::unique_ptr<Bytef[]> memory_;  // the input piece, then the skip piece
  bool initialised_ = false;
  bool ended_ = true;  // no stream, end of stream, damage, or no more input

  // zlib's own Adler-32 check is off; this is the same check, kept here so
  // that the bytes of a kept read need not be summed unless the stream ends.
  uLong check_ = 1;              // of the output, without the kept bytes
  const Bytef* kept_ = nullptr;  // the kept bytes, if any
  std::size_t keptSize_ = 0;
  uLong checkBeforeKept_ = 1;      // of the output before the kept bytes;
  std::size_t sizeAfterKept_ = 0;  // check_ then covers only those after
  std::size_t pieceSize_ = 0;      // input bytes of the current piece
  Bytef lastInput_[4] = {};        // the last four bytes of earlier pieces
};
