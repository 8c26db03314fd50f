// Resampling between the 24- and 32-bit formats: nearest, bilinear and bilinear with
// faded edges, shrinking and enlarging.
#include <vector>

#include "bench/bench_main.h"

using korvalis::bench::ResizeBenchCase;

int main(int argc, char** argv) {
  const bool smoke = korvalis::bench::TakeSmokeFlag(&argc, argv);
  struct Size {
    uint32_t srcWidth, srcHeight, dstWidth, dstHeight;
  };
  // A picture pair that stays in the L1/L2 caches, one that fits L2/L3, and video sizes.
  const std::vector<Size> sizes = smoke ? std::vector<Size>{{48, 27, 32, 18}, {32, 18, 48, 27}}
                                        : std::vector<Size>{{240, 135, 160, 90},
                                                            {960, 540, 640, 360},
                                                            {1920, 1080, 1280, 720},
                                                            {1280, 720, 1920, 1080}};
  const int32_t formats[] = {PixelFormat24, PixelFormat32};
  const int32_t methods[] = {ResizeNearest, ResizeBilinear, ResizeBilinearFade};
  std::vector<ResizeBenchCase> cases;
  for (int32_t method : methods) {
    for (int32_t srcFormat : formats) {
      for (int32_t dstFormat : formats) {
        for (const Size& s : sizes) {
          cases.push_back(
              {srcFormat, dstFormat, s.srcWidth, s.srcHeight, s.dstWidth, s.dstHeight, method});
        }
      }
    }
  }
  korvalis::bench::RegisterResizeCases("resize", cases);
  return korvalis::bench::RunBenchmarks(argc, argv);
}
