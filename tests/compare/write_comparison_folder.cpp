// write_comparison_folder DIR: fills DIR with saves of every kind the lister
// meets, whole and damaged, under names of several scripts, for listing the
// same folder with the Linux and the Windows lister and comparing the two.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "SaveWriter.h"

using savewriter::Bytes;
using savewriter::SaveContent;

namespace {

namespace fs = std::filesystem;

// A file name from UTF-8, as std::filesystem takes it on both platforms.
fs::path Name(const std::string& utf8) { return fs::path(std::u8string(utf8.begin(), utf8.end())); }

void Write(const fs::path& dir, const std::string& name, const Bytes& bytes) {
  savewriter::WriteFile(dir / Name(name), bytes);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: write_comparison_folder DIR\n");
    return 2;
  }
  const fs::path dir = argv[1];
  std::error_code error;
  fs::remove_all(dir, error);
  fs::create_directories(dir);

  // Whole saves with screenshots of both row orders and several sizes, a
  // tail after the progress values, and names in several scripts, upper and
  // mixed case in the extension among them.
  const struct {
    const char* File;
    std::int32_t Width, Height;
    std::size_t Tail;
  } kWhole[] = {
      {"autosave.save", 16, 9, 0},
      {"Slot 01.save", 7, -5, 33},
      {"Slot 02, harbour.SAVE", 1, 1, 0},
      {"\xD0\xA1\xD0\xBE\xD1\x85\xD1\x80\xD0\xB0\xD0\xBD\xD0\xB5\xD0\xBD\xD0\xB8\xD0\xB5.save", 12, 12, 5},
      {"\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E.SaVe", 3, -2, 0},
      {"emoji \xF0\x9F\x98\x80.save", 2, 2, 0},
  };
  std::uint32_t index = 0;
  // Names whose order turns on hyphens, apostrophes and blanks.
  for (const char* name : {"co-op.save", "coop.save", "cop.save", "co op.save", "its.save", "it's.save", "a-z.save",
                           "ab.save", "Zeta.save"})
    Write(dir, name, savewriter::BuildSave(savewriter::SampleSave(index++, 2, 1)));
  for (const auto& w : kWhole)
    Write(dir, w.File, savewriter::BuildSave(savewriter::SampleSave(index++, w.Width, w.Height, w.Tail)));

  // World names in the ANSI code page: every byte above ASCII, then texts of
  // the code pages 1251 and 932, with a lead byte of 932 left without its
  // second byte. Each platform decodes them with its own converter.
  std::string high;
  for (int b = 0x80; b <= 0xFF; ++b) high += char(b);
  const std::string kWorlds[] = {high, "\xCF\xF0\xE8\xE2\xE5\xF2", "\x93\xFA\x96\x7B \xB1\xB2 ab\x93",
                                 std::string("nul\0inside", 10)};
  for (std::size_t i = 0; i < std::size(kWorlds); ++i) {
    SaveContent s = savewriter::FullSampleSave();
    s.World = kWorlds[i];
    Write(dir, "world-" + std::to_string(i) + ".save", savewriter::BuildSave(s));
  }

  // Save names that are not valid UTF-16, and control characters.
  {
    SaveContent s = savewriter::FullSampleSave();
    s.Name = std::u16string(u"lone \xD800 high, lone \xDC00 low, pair \xD83D\xDE00");
    Write(dir, "name-surrogates.save", savewriter::BuildSave(s));
    s.Name = u"tab\tnew\nline\x1B[31mred";
    Write(dir, "name-controls.save", savewriter::BuildSave(s));
    s.Name = u"odd";
    s.NameLength = 7;
    Write(dir, "name-odd-length.save", savewriter::BuildSave(s));
  }

  // Time stamps at the ends of what a FILETIME can say.
  const std::uint64_t kStamps[] = {0, 1, 0x7FFFFFFFFFFFFFFFull, 0x8000000000000000ull, 0xFFFFFFFFFFFFFFFFull};
  for (std::size_t i = 0; i < std::size(kStamps); ++i) {
    SaveContent s = savewriter::FullSampleSave();
    s.DateTime = kStamps[i];
    s.PlayTime = kStamps[i];
    s.Chapter = std::uint32_t(kStamps[i]);
    Write(dir, "stamp-" + std::to_string(i) + ".save", savewriter::BuildSave(s));
  }

  // Screenshot sizes at and past the bitmap's limits, their pixels missing:
  // the widest bitmap there is, one wider, zero and negative sizes, and the
  // tallest a block can carry.
  const struct {
    std::int32_t Width, Height;
  } kSizes[] = {{0x3FFFFFF, 1}, {0x4000000, 1},  {0, 5},         {5, 0},
                {-1, 5},        {1, -0x4000000}, {1, 0x4000001}, {0x7FFFFFFF, 0x7FFFFFFF}};
  for (std::size_t i = 0; i < std::size(kSizes); ++i) {
    SaveContent s = savewriter::FullSampleSave();
    s.Screenshot->Width = kSizes[i].Width;
    s.Screenshot->Height = kSizes[i].Height;
    Write(dir, "size-" + std::to_string(i) + ".save", savewriter::BuildSave(s));
  }

  // A whole save cut short at many places: in the header, the zlib stream,
  // the name, the screenshot and the progress values.
  const Bytes whole = savewriter::BuildSave(savewriter::SampleSave(3, 6, 4, 20), 0);
  for (std::size_t cut = 0; cut < whole.size(); cut += 1 + cut / 3) {
    const Bytes part(whole.begin(), whole.begin() + std::ptrdiff_t(cut));
    Write(dir, "cut-" + std::to_string(cut) + ".save", part);
  }
  // Flipped bytes through the compressed stream.
  const Bytes packed = savewriter::BuildSave(savewriter::SampleSave(4, 6, 4, 20));
  for (std::size_t at = 28; at < packed.size(); at += 11) {
    Bytes damaged = packed;
    damaged[at] ^= 0x5A;
    Write(dir, "flip-" + std::to_string(at) + ".save", damaged);
  }

  // What the folder holds besides saves: a folder and files of other names.
  fs::create_directory(dir / "folder.save");
  Write(dir, "not-a-save.sav", packed);
  Write(dir, "backup.save.bak", packed);
  Write(dir, "no-name.txt", packed);
  return 0;
}
