// Registration helpers of the Google Benchmark programs: every case runs once per CPU
// level (scalar, SSE2, and AVX2 where the processor has it), beside a memcpy of the
// bytes it touches.
#ifndef KORVALIS_BENCH_BENCH_MAIN_H
#define KORVALIS_BENCH_BENCH_MAIN_H

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "base/cpu.h"
#include "bench/bench_pictures.h"

namespace korvalis::bench {

struct CpuLevel {
  const char* name;
  uint32_t mask;
};

inline std::vector<CpuLevel> CpuLevels() {
  SetCpuMaskForTesting(~0u);
  std::vector<CpuLevel> levels = {{"scalar", 0u}, {"sse2", kCpuSse2}};
  if (CpuFeatures() & kCpuSsse3) levels.push_back({"ssse3", kCpuSse2 | kCpuSsse3 | kCpuSse41});
  if (CpuFeatures() & kCpuAvx2) levels.push_back({"avx2", ~0u});
  return levels;
}

// What a benchmark calls: the export, or the worker that a pair's routine hands the case
// to (same-size conversion, the area-average drivers), which also runs for pairs whose
// routine is not connected yet.
enum class BenchPath { kResizeBuffer, kConvertBuffer, kAreaDriver };

struct ResizeBenchCase {
  int32_t srcFormat;
  int32_t dstFormat;
  uint32_t srcWidth, srcHeight;
  uint32_t dstWidth, dstHeight;
  int32_t method;
  BenchPath path = BenchPath::kResizeBuffer;
};

inline void RunCase(const ResizeBenchCase& c, const BenchPicture& dst, const BenchPicture& src) {
  switch (c.path) {
    case BenchPath::kResizeBuffer:
      ResizeWhole(dst, src, c.method);
      break;
    case BenchPath::kConvertBuffer:
      ConvertWorker(dst, src);
      break;
    case BenchPath::kAreaDriver:
      AreaWorker(dst, src);
      break;
  }
}

inline std::string CaseName(const char* family, const ResizeBenchCase& c) {
  const char* what = c.path == BenchPath::kConvertBuffer ? "ConvertBuffer"
                     : c.path == BenchPath::kAreaDriver  ? "driver"
                                                         : MethodName(c.method);
  return std::string(family) + "/" + what + "/" + FormatName(c.srcFormat) + "to" +
         FormatName(c.dstFormat) + "/" + std::to_string(c.srcWidth) + "x" +
         std::to_string(c.srcHeight) + "to" + std::to_string(c.dstWidth) + "x" +
         std::to_string(c.dstHeight);
}

// A memcpy of half the touched bytes touches as many bytes as the case does.
inline void RegisterMemcpy(size_t touchedBytes, std::set<size_t>* registered) {
  const size_t bytes = (touchedBytes / 2 + 63) & ~size_t{63};
  if (!registered->insert(bytes).second) return;
  benchmark::RegisterBenchmark(("memcpy/" + std::to_string(bytes)).c_str(),
                               [bytes](benchmark::State& state) {
                                 std::unique_ptr<uint8_t[]> from(new uint8_t[bytes]);
                                 std::unique_ptr<uint8_t[]> to(new uint8_t[bytes]);
                                 std::memset(from.get(), 0x5A, bytes);
                                 std::memset(to.get(), 0, bytes);
                                 for (auto _ : state) {
                                   std::memcpy(to.get(), from.get(), bytes);
                                   benchmark::DoNotOptimize(to.get());
                                   benchmark::ClobberMemory();
                                 }
                                 state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                                                         static_cast<int64_t>(bytes) * 2);
                               })
      ->Unit(benchmark::kMicrosecond);
}

// Registers every case at every CPU level, pixels per second of destination.
inline void RegisterResizeCases(const char* family, const std::vector<ResizeBenchCase>& cases) {
  std::set<size_t> memcpySizes;
  for (const ResizeBenchCase& c : cases) {
    if (c.path == BenchPath::kResizeBuffer) {
      // A pair whose routine is not built yet leaves the destination as it was.
      BenchPicture src(c.srcWidth, c.srcHeight, c.srcFormat, 1);
      BenchPicture dst(c.dstWidth, c.dstHeight, c.dstFormat, 2);
      if (!ResizeBufferWrites(dst, src, c.method)) continue;
    }
    for (const CpuLevel& level : CpuLevels()) {
      benchmark::RegisterBenchmark(
          (CaseName(family, c) + "/" + level.name).c_str(),
          [c, level](benchmark::State& state) {
            BenchPicture src(c.srcWidth, c.srcHeight, c.srcFormat, 1);
            BenchPicture dst(c.dstWidth, c.dstHeight, c.dstFormat, 2);
            SetCpuMaskForTesting(level.mask);
            for (auto _ : state) {
              RunCase(c, dst, src);
              benchmark::DoNotOptimize(dst.bits());
              benchmark::ClobberMemory();
            }
            SetCpuMaskForTesting(~0u);
            const int64_t runs = static_cast<int64_t>(state.iterations());
            state.SetItemsProcessed(runs * c.dstWidth * c.dstHeight);
            state.SetBytesProcessed(runs * static_cast<int64_t>(TouchedBytes(dst, src, c.method)));
          })
          ->Unit(benchmark::kMicrosecond);
    }
    const size_t touched = TouchedBytes(c.srcWidth, c.srcHeight, c.srcFormat, c.dstWidth,
                                        c.dstHeight, c.dstFormat, c.method);
    RegisterMemcpy(touched, &memcpySizes);
  }
}

// `--smoke` keeps only the smallest cases, for the build check that runs every
// program once; it is taken out of the arguments before Google Benchmark sees them.
inline bool TakeSmokeFlag(int* argc, char** argv) {
  bool smoke = false;
  int kept = 1;
  for (int i = 1; i < *argc; ++i) {
    if (std::strcmp(argv[i], "--smoke") == 0) {
      smoke = true;
    } else {
      argv[kept++] = argv[i];
    }
  }
  *argc = kept;
  return smoke;
}

inline int RunBenchmarks(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace korvalis::bench

#endif  // KORVALIS_BENCH_BENCH_MAIN_H
