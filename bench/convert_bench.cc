// Same-size conversion between every pair of the 16-, 24- and 32-bit formats through
// ConvertBuffer, the worker of the equal-size exports (one line converter per row), the
// same-size 24/32 cases through ResizeBuffer (the routines' equal-width rows), and the
// nearest rows of the 24-to-24, 24-to-32 and 32-to-24 routines, shrinking and enlarging.
#include <vector>

#include "bench/bench_main.h"

using korvalis::bench::ResizeBenchCase;

int main(int argc, char** argv) {
  const bool smoke = korvalis::bench::TakeSmokeFlag(&argc, argv);
  const std::vector<uint32_t> widths =
      smoke ? std::vector<uint32_t>{37} : std::vector<uint32_t>{64, 512, 1920};
  const int32_t formats[] = {PixelFormat555, PixelFormat565, PixelFormat24, PixelFormat32};
  std::vector<ResizeBenchCase> cases;
  for (int32_t srcFormat : formats) {
    for (int32_t dstFormat : formats) {
      for (uint32_t width : widths) {
        const uint32_t height = width == 1920 ? 1080 : width;
        cases.push_back({srcFormat, dstFormat, width, height, width, height, ResizeNearest,
                         korvalis::bench::BenchPath::kConvertBuffer});
      }
    }
  }
  struct Size {
    uint32_t srcWidth, srcHeight, dstWidth, dstHeight;
  };
  const struct {
    int32_t srcFormat, dstFormat;
  } pairs[] = {{PixelFormat24, PixelFormat24},
               {PixelFormat24, PixelFormat32},
               {PixelFormat32, PixelFormat24}};
  // Same size, a picture pair that stays in the L1/L2 caches, video sizes down and up.
  const std::vector<Size> sizes =
      smoke ? std::vector<Size>{{37, 5, 37, 5}, {48, 27, 32, 18}, {32, 18, 48, 27}}
            : std::vector<Size>{{1920, 1080, 1920, 1080},
                                {240, 135, 160, 90},
                                {1920, 1080, 1280, 720},
                                {1280, 720, 1920, 1080}};
  for (const auto& pair : pairs) {
    for (const Size& s : sizes) {
      cases.push_back({pair.srcFormat, pair.dstFormat, s.srcWidth, s.srcHeight, s.dstWidth,
                       s.dstHeight, ResizeNearest});
    }
  }
  korvalis::bench::RegisterResizeCases("convert", cases);
  return korvalis::bench::RunBenchmarks(argc, argv);
}
