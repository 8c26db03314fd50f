// Area-average shrinking of the four 24/32-bit families at integer and fractional factors
// and past the kernels' 16-pixel boxes: the plain method through each family's driver,
// and both methods through ResizeBuffer for the pairs whose routine hands them over.
#include <vector>

#include "bench/bench_main.h"

using korvalis::bench::ResizeBenchCase;

int main(int argc, char** argv) {
  const bool smoke = korvalis::bench::TakeSmokeFlag(&argc, argv);
  struct Size {
    uint32_t srcWidth, srcHeight, dstWidth, dstHeight;
  };
  const std::vector<Size> sizes =
      smoke ? std::vector<Size>{{48, 36, 16, 12}, {40, 30, 15, 10}}
            : std::vector<Size>{
                  {480, 270, 160, 90},     {1920, 1080, 960, 540}, {1920, 1080, 640, 360},
                  {1920, 1080, 480, 270},  {1920, 1080, 768, 432}, {1920, 1080, 96, 54},
                  {1920, 1080, 1280, 720}, {1920, 1080, 853, 480}, {1920, 1080, 512, 288}};
  const int32_t formats[] = {PixelFormat24, PixelFormat32};
  const int32_t methods[] = {ResizeAreaAverage, ResizeAreaAverageBlend};
  std::vector<ResizeBenchCase> cases;
  for (int32_t method : methods) {
    for (int32_t srcFormat : formats) {
      for (int32_t dstFormat : formats) {
        for (const Size& s : sizes) {
          cases.push_back(
              {srcFormat, dstFormat, s.srcWidth, s.srcHeight, s.dstWidth, s.dstHeight, method});
          if (method == ResizeAreaAverage) {
            cases.push_back({srcFormat, dstFormat, s.srcWidth, s.srcHeight, s.dstWidth, s.dstHeight,
                             method, korvalis::bench::BenchPath::kAreaDriver});
          }
        }
      }
    }
  }
  korvalis::bench::RegisterResizeCases("shrink", cases);
  return korvalis::bench::RunBenchmarks(argc, argv);
}
