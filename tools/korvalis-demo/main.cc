// korvalis-demo: an example host of the Korvalis library.
//
//   korvalis-demo [--out-dir DIR]
//       makes its own test picture and writes, into DIR (korvalis-demo-output unless
//       given), the picture resized down and up by every method, a 4:3 picture fitted
//       into a 16:9 container and a 16:9 one into a 4:3 container, and an interlaced
//       picture whose field order is changed.
//   korvalis-demo INPUT.png --size WxH [--method NAME] [--out FILE]
//       resizes a PNG file; NAME is nearest, bilinear (the default), fade, area,
//       area-blend or field.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "operations.h"
#include "png_io.h"
#include "test_picture.h"

namespace {

void PrintUsage() {
  std::fprintf(stderr,
               "usage: korvalis-demo [--out-dir DIR]\n"
               "       korvalis-demo INPUT.png --size WxH [--method NAME] [--out FILE]\n"
               "methods: nearest, bilinear, fade, area, area-blend, field\n");
}

bool ParseSize(const std::string& text, uint32_t* width, uint32_t* height) {
  unsigned w = 0, h = 0;
  char tail = 0;
  if (std::sscanf(text.c_str(), "%ux%u%c", &w, &h, &tail) != 2) return false;
  if (w == 0 || h == 0 || w > 32768 || h > 32768) return false;
  *width = w;
  *height = h;
  return true;
}

bool Write(const std::filesystem::path& path, const Picture& picture) {
  std::string error;
  if (WritePng(path.string(), picture, &error)) return true;
  std::fprintf(stderr, "korvalis-demo: cannot write %s: %s\n", path.string().c_str(),
               error.c_str());
  return false;
}

// A destination that still holds only its fill: the library did not draw into it (a
// method whose routine for this pair of formats is not in the library yet).
bool Untouched(const Picture& dst, uint8_t fill) {
  for (const uint8_t byte : dst.bytes) {
    if (byte != fill) return false;
  }
  return true;
}

// One line per library call: what, how long, into which file.
void Report(const char* what, const Timed& timed, const Picture& dst, uint8_t fill,
            const std::string& file) {
  std::printf("  %-44s %4ux%-4u %9.3f ms  %s%s\n", what, dst.width, dst.height, timed.milliseconds,
              file.c_str(), timed.result == 1 ? "" : "  (failed)");
  if (timed.result == 1 && Untouched(dst, fill)) {
    std::printf("  %-44s note: the library left this destination as it was\n", "");
  }
}

int RunDefault(const std::filesystem::path& folder) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) {
    std::fprintf(stderr, "korvalis-demo: cannot create %s: %s\n", folder.string().c_str(),
                 ec.message().c_str());
    return 1;
  }
  std::printf("korvalis-demo: writing into %s\n",
              std::filesystem::absolute(folder).lexically_normal().string().c_str());

  const Picture picture = MakeTestPicture();
  if (!Write(folder / "test-picture.png", picture)) return 1;
  std::printf("  %-44s %4ux%-4u %12s  %s\n", "test picture", picture.width, picture.height, "",
              "test-picture.png");

  // Down by 2.5 on both axes (the area methods need at least 2), and a 160 x 120 detail
  // of the text up by 3.
  constexpr uint8_t kFill = 0x80;
  const RECT detail{0, 240, 160, 360};
  char what[96];
  for (const MethodName& entry : kMethodNames) {
    Picture down(256, 192, kFill);
    const Timed downTime = ResizePicture(down, picture, entry.method);
    const std::string downFile = std::string("down-") + entry.name + ".png";
    if (!Write(folder / downFile, down)) return 1;
    std::snprintf(what, sizeof what, "ResizeMap %s, down 2.5x", entry.name);
    Report(what, downTime, down, kFill, downFile);

    Picture up(480, 360, kFill);
    const Timed upTime = ResizePicture(up, picture, entry.method, &detail);
    const std::string upFile = std::string("up-") + entry.name + ".png";
    if (!Write(folder / upFile, up)) return 1;
    std::snprintf(what, sizeof what, "ResizeMap %s, detail up 3x", entry.name);
    Report(what, upTime, up, kFill, upFile);
  }

  // Aspect fits: the bars keep the host's own colour, the library draws between them.
  constexpr uint8_t kBars = 0x30;
  Picture pillarbox(1280, 720, kBars);
  const Timed pillarTime = ResizeRecord(pillarbox, {0, 16, 9}, picture, {0, 4, 3});
  if (!Write(folder / "fit-4x3-into-16x9.png", pillarbox)) return 1;
  Report("ResizeMapDib 4:3 into 16:9 (pillarbox)", pillarTime, pillarbox, kBars,
         "fit-4x3-into-16x9.png");

  Picture wide(640, 360);
  const RECT wideRows{0, 60, 640, 420};
  ResizePicture(wide, picture, ResizeNearest, &wideRows);  // a 16:9 cut, pixel for pixel
  Picture letterbox(480, 360, kBars);
  const Timed letterTime = ResizeRecord(letterbox, {0, 4, 3}, wide, {0, 16, 9});
  if (!Write(folder / "fit-16x9-into-4x3.png", letterbox)) return 1;
  Report("ResizeMapDib 16:9 into 4:3 (letterbox)", letterTime, letterbox, kBars,
         "fit-16x9-into-4x3.png");

  // Field change: an interlaced frame in field order 1 into a record in field order 2,
  // at the same size (converted, then moved up one row) and at half size (resized field
  // by field, then moved up one row).
  const Picture interlaced = MakeInterlacedTestPicture();
  if (!Write(folder / "field-source.png", interlaced)) return 1;
  std::printf("  %-44s %4ux%-4u %12s  %s\n", "interlaced picture, field order 1", interlaced.width,
              interlaced.height, "", "field-source.png");
  Picture changed(640, 480, kFill);
  const Timed changeTime = ResizeRecord(changed, {2, 0, 0}, interlaced, {1, 0, 0});
  if (!Write(folder / "field-order-1-into-2.png", changed)) return 1;
  Report("ResizeMapDib field order 1 into 2", changeTime, changed, kFill,
         "field-order-1-into-2.png");
  Picture halfChanged(320, 240, kFill);
  const Timed halfTime = ResizeRecord(halfChanged, {2, 0, 0}, interlaced, {1, 0, 0});
  if (!Write(folder / "field-order-1-into-2-half.png", halfChanged)) return 1;
  Report("ResizeMapDib field order 1 into 2, half size", halfTime, halfChanged, kFill,
         "field-order-1-into-2-half.png");
  return 0;
}

int RunFile(const std::string& input, const std::string& size, const std::string& methodName,
            std::string output) {
  uint32_t width = 0, height = 0;
  if (!ParseSize(size, &width, &height)) {
    std::fprintf(stderr, "korvalis-demo: --size wants WxH, for example 320x240\n");
    return 2;
  }
  int method = ResizeBilinear;
  if (!MethodByName(methodName, &method)) {
    std::fprintf(stderr, "korvalis-demo: unknown method %s\n", methodName.c_str());
    PrintUsage();
    return 2;
  }
  Picture src;
  std::string error;
  if (!ReadPng(input, &src, &error)) {
    std::fprintf(stderr, "korvalis-demo: cannot read %s: %s\n", input.c_str(), error.c_str());
    return 1;
  }
  if (output.empty()) {
    output = std::filesystem::path(input).stem().string() + "-" + std::to_string(width) + "x" +
             std::to_string(height) + "-" + methodName + ".png";
  }
  Picture dst(width, height, 0);
  const Timed timed = ResizePicture(dst, src, method);
  if (timed.result != 1) {
    std::fprintf(stderr, "korvalis-demo: the library refused the resize\n");
    return 1;
  }
  if (!Write(output, dst)) return 1;
  std::printf("korvalis-demo: %s %ux%u -> %s %ux%u by %s in %.3f ms\n", input.c_str(), src.width,
              src.height, output.c_str(), width, height, methodName.c_str(), timed.milliseconds);
  if (Untouched(dst, 0)) {
    std::printf("korvalis-demo: note: the library left the destination as it was (black)\n");
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string input, size, method, output, folder = "korvalis-demo-output";
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--help" || arg == "-h") {
      PrintUsage();
      return 0;
    } else if (arg == "--size" && hasValue) {
      size = argv[++i];
    } else if (arg == "--method" && hasValue) {
      method = argv[++i];
    } else if (arg == "--out" && hasValue) {
      output = argv[++i];
    } else if (arg == "--out-dir" && hasValue) {
      folder = argv[++i];
    } else if (arg.rfind("--", 0) != 0 && input.empty()) {
      input = arg;
    } else {
      PrintUsage();
      return 2;
    }
  }
  if (input.empty()) {
    if (!size.empty() || !output.empty() || !method.empty()) {
      std::fprintf(stderr, "korvalis-demo: --size, --method and --out need an input picture\n");
      PrintUsage();
      return 2;
    }
    return RunDefault(folder);
  }
  if (size.empty()) {
    std::fprintf(stderr, "korvalis-demo: give the new size with --size WxH\n");
    return 2;
  }
  return RunFile(input, size, method.empty() ? "bilinear" : method, output);
}
