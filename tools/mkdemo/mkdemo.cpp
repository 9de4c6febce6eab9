// pellomar-mkdemo DIR: fills DIR with a demo folder of generated saves, for
// trying the viewer on a machine without the game.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "SaveWriter.h"

namespace {

struct DemoSave {
  const char* FileName;  // UTF-8
  std::int32_t Width;
  std::int32_t Height;  // negative: rows stored bottom row first
};

// Screenshots of different sizes and both row orders; the names carry the
// spaces, commas and non-Latin letters that real save names have.
const DemoSave kSaves[] = {
    {"autosave.save", 144, 81},
    {"quicksave.save", 128, 72},
    {"Slot 01.save", 160, 90},
    {"Slot 02.save", 120, 90},
    {"Slot 03, harbour.save", 96, 96},
    {"Slot 04.save", 144, -81},
    {"Slot 05.save", 240, 135},
    {"Slot 06.save", 64, 48},
    {"Сохранение 07.save", 136, 102},
    {"Slot 08.save", 320, 180},
    {"Slot 09.save", 0, 0},
};

struct Rgb {
  double R, G, B;
};

Rgb Mix(Rgb a, Rgb b, double t) { return {a.R + (b.R - a.R) * t, a.G + (b.G - a.G) * t, a.B + (b.B - a.B) * t}; }

// A small landscape: sky, sun and two ranges of hills, with the time of day
// and the hills' shape varying with seed. Rows come in the order the stored
// height asks for, so that every screenshot shows the right way up.
savewriter::Bytes Landscape(std::int32_t width, std::int32_t storedHeight, std::uint32_t seed) {
  static const Rgb kSkyTop[] = {{70, 130, 200}, {240, 150, 90}, {40, 60, 120}, {120, 180, 230}};
  static const Rgb kSkyLow[] = {{170, 215, 240}, {250, 215, 150}, {200, 120, 120}, {220, 235, 245}};
  const std::int32_t height = std::abs(storedHeight);
  const Rgb top = kSkyTop[seed % 4], low = kSkyLow[seed % 4];
  const Rgb farHill{70, 130, 95}, nearHill{45, 100, 60}, sun{255, 220, 110};
  const double sunX = width * (0.25 + 0.5 * ((seed * 37) % 10) / 10.0), sunY = height * 0.3;
  const double sunR = std::max(3.0, height * 0.09);
  savewriter::Bytes pixels;
  pixels.reserve(std::size_t(width) * std::size_t(height) * 4);
  for (std::int32_t row = 0; row < height; ++row) {
    const std::int32_t y = storedHeight < 0 ? height - 1 - row : row;
    for (std::int32_t x = 0; x < width; ++x) {
      const double u = double(x) / width, v = double(y) / height;
      Rgb c = Mix(top, low, v);
      if (std::hypot(x - sunX, y - sunY) < sunR) c = sun;
      const double far = 0.58 + 0.08 * std::sin(u * 6.0 + seed) + 0.04 * std::sin(u * 17.0 + seed * 2);
      const double near = 0.75 + 0.07 * std::sin(u * 4.0 + seed * 3 + 1) + 0.02 * std::sin(u * 23.0);
      if (v > far) c = Mix(farHill, nearHill, (v - far) * 0.8);
      if (v > near) c = Mix(nearHill, Rgb{30, 70, 40}, (v - near) * 2.0);
      pixels.push_back(std::uint8_t(std::clamp(c.B, 0.0, 255.0)));
      pixels.push_back(std::uint8_t(std::clamp(c.G, 0.0, 255.0)));
      pixels.push_back(std::uint8_t(std::clamp(c.R, 0.0, 255.0)));
      pixels.push_back(0);  // the fourth byte is not shown
    }
  }
  return pixels;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("Usage: pellomar-mkdemo DIR\nWrites a dozen generated Vorda saves into DIR.\n", stderr);
    return 2;
  }
  try {
    const std::filesystem::path dir = std::filesystem::u8path(argv[1]);
    std::filesystem::create_directories(dir);
    std::uint32_t index = 0;
    for (const DemoSave& demo : kSaves) {
      const std::uint32_t i = index++;
      savewriter::SaveContent save = savewriter::SampleSave(i, demo.Width, demo.Height, 4096);
      // A save without a screenshot: its head says width 0.
      if (demo.Width == 0)
        save.Screenshot.reset();
      else
        save.Screenshot->Pixels = Landscape(demo.Width, demo.Height, i);
      savewriter::WriteFile(dir / std::filesystem::u8path(demo.FileName), savewriter::BuildSave(save));
    }
    // A damaged save: the file ends half-way through its screenshot, so the
    // viewer lists what was read before the end.
    savewriter::SaveContent broken = savewriter::SampleSave(index, 128, 72);
    broken.Screenshot->Pixels = Landscape(128, 72, index);
    savewriter::Bytes damaged = savewriter::BuildSave(broken);
    damaged.resize(damaged.size() / 2);
    savewriter::WriteFile(dir / "damaged.save", damaged);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "pellomar-mkdemo: %s\n", e.what());
    return 1;
  }
  return 0;
}
