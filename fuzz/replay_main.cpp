// Runs every file of the given folders (and any files given directly)
// through the fuzz target, so that the seed corpus and the kept crash files
// are checked by an ordinary build without libFuzzer.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace fs = std::filesystem;

namespace {

std::vector<std::uint8_t> ReadWhole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

int Replay(int argc, char** argv) {
  std::vector<fs::path> inputs;
  for (int i = 1; i < argc; ++i) {
    std::error_code error;
    const fs::path given = argv[i];
    if (fs::is_directory(given, error)) {
      // Notes kept beside the inputs (.md) are not inputs.
      for (const auto& entry : fs::recursive_directory_iterator(given, error))
        if (entry.is_regular_file() && entry.path().extension() != ".md") inputs.push_back(entry.path());
    } else if (fs::is_regular_file(given, error)) {
      inputs.push_back(given);
    } else {
      std::fprintf(stderr, "fuzz_replay: no such file or folder: %s\n", argv[i]);
      return 2;
    }
  }
  // A replay that finds nothing would pass without checking anything.
  if (inputs.empty()) {
    std::fprintf(stderr, "fuzz_replay: no inputs\n");
    return 2;
  }
  std::sort(inputs.begin(), inputs.end());
  for (const fs::path& path : inputs) {
    // Named first, so that the last line before a crash says which input it was.
    const std::u8string name = path.u8string();
    std::printf("%s\n", reinterpret_cast<const char*>(name.c_str()));
    std::fflush(stdout);
    const std::vector<std::uint8_t> bytes = ReadWhole(path);
    LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
  }
  std::printf("fuzz_replay: %zu inputs read without a finding\n", inputs.size());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Replay(argc, argv);
  } catch (const std::exception& error) {
    // An exception out of the target, or a name that cannot be shown, is a
    // finding, not a crash without a word.
    std::fprintf(stderr, "fuzz_replay: %s\n", error.what());
    return 1;
  }
}
