// Same-size conversion between every pair of the 16-, 24- and 32-bit formats through
// ConvertBuffer, the worker of the equal-size exports (one line converter per row).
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
  korvalis::bench::RegisterResizeCases("convert", cases);
  return korvalis::bench::RunBenchmarks(argc, argv);
}
