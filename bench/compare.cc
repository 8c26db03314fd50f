// Side-by-side timing of the library's ResizeBuffer against the peer libraries on the
// same random pictures, on one thread pinned to one CPU. Prints one table: the median
// of each, the ratio of the library to the fastest peer, and two memcpys: one touching as
// many bytes (copying half of those read and written), one copying all of them.
// `--scalar` adds the library limited to SSE2 and to scalar code.
#include <sched.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <libyuv.h>
#include <libyuv/scale_rgb.h>  // not included by libyuv.h
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <pixman.h>

#include "base/cpu.h"
#include "bench/bench_pictures.h"

namespace korvalis::bench {
namespace {

double gMinSeconds = 0.5;
int gMinRuns = 31;

// How the ways of a case (the library, each peer, the memcpy) share the time.
enum class Schedule {
  // Blocks of calls of about gBlockSeconds, one way after another, round after round; the
  // first call of each block only warms the caches for that way and is not timed. A host
  // that slows down for a second or two then weighs on every way alike, while each way
  // still finds the caches as it left them itself.
  kBlocks,
  // Each way on its own, all its calls in one stretch (`--sequential`).
  kSequential,
  // Rounds that call every way once (`--interleaved`): each way finds the caches as the
  // others left them.
  kInterleaved,
};
Schedule gSchedule = Schedule::kBlocks;
double gBlockSeconds = 0.02;

double Median(std::vector<double>& t) {
  std::nth_element(t.begin(), t.begin() + t.size() / 2, t.end());
  return t[t.size() / 2];
}

// Medians in ms of several ways to do one case: three warm-up calls each, then at least
// gMinRuns timed calls and gMinSeconds per way, scheduled as gSchedule says.
std::vector<double> MediansMs(const std::vector<std::function<void()>>& ways) {
  if (gSchedule == Schedule::kSequential && ways.size() > 1) {
    std::vector<double> medians;
    for (const auto& way : ways) medians.push_back(MediansMs({way})[0]);
    return medians;
  }
  for (const auto& way : ways) {
    for (int i = 0; i < 3; ++i) way();
  }
  using Clock = std::chrono::steady_clock;
  const auto timed = [](const std::function<void()>& way) {
    const auto t0 = Clock::now();
    way();
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
  };
  const bool blocks = gSchedule == Schedule::kBlocks && ways.size() > 1;
  std::vector<std::vector<double>> times(ways.size());
  const auto begin = Clock::now();
  for (;;) {
    for (size_t k = 0; k < ways.size(); ++k) {
      if (!blocks) {
        times[k].push_back(timed(ways[k]));
        continue;
      }
      ways[k]();
      double spent = 0.0;
      do {
        times[k].push_back(timed(ways[k]));
        spent += times[k].back();
      } while (spent < gBlockSeconds * 1e3);
    }
    const double total = std::chrono::duration<double>(Clock::now() - begin).count();
    const bool enoughRuns = std::all_of(times.begin(), times.end(), [](const auto& t) {
      return t.size() >= static_cast<size_t>(gMinRuns);
    });
    if (enoughRuns && total >= gMinSeconds * static_cast<double>(ways.size())) break;
  }
  std::vector<double> medians;
  for (std::vector<double>& t : times) medians.push_back(Median(t));
  return medians;
}

double MedianMs(const std::function<void()>& run) {
  return MediansMs({run})[0];
}

// A memcpy of `bytes` between two buffers of its own.
class Copy {
 public:
  explicit Copy(size_t bytes) : bytes_(bytes), from_(new uint8_t[bytes]), to_(new uint8_t[bytes]) {
    std::memset(from_.get(), 0x5A, bytes);
    std::memset(to_.get(), 0, bytes);
  }
  void operator()() const {
    std::memcpy(to_.get(), from_.get(), bytes_);
    asm volatile("" : : "r"(to_.get()) : "memory");
  }

 private:
  size_t bytes_;
  std::shared_ptr<uint8_t[]> from_, to_;
};

cv::Mat AsMat(const BenchPicture& p) {
  const int type = p.format() == PixelFormat24 ? CV_8UC3 : CV_8UC4;
  return cv::Mat(static_cast<int>(p.height()), static_cast<int>(p.width()), type, p.bits(),
                 static_cast<size_t>(p.pitch()));
}

pixman_image_t* AsPixman(const BenchPicture& p) {
  return pixman_image_create_bits(PIXMAN_a8r8g8b8, static_cast<int>(p.width()),
                                  static_cast<int>(p.height()),
                                  reinterpret_cast<uint32_t*>(p.bits()), p.pitch());
}

// pixman scales by the transform from destination to source coordinates.
void PixmanScale(const BenchPicture& dst, const BenchPicture& src, pixman_filter_t filter) {
  pixman_image_t* s = AsPixman(src);
  pixman_image_t* d = AsPixman(dst);
  pixman_transform_t transform;
  pixman_transform_init_scale(
      &transform, pixman_double_to_fixed(static_cast<double>(src.width()) / dst.width()),
      pixman_double_to_fixed(static_cast<double>(src.height()) / dst.height()));
  pixman_image_set_transform(s, &transform);
  pixman_image_set_filter(s, filter, nullptr, 0);
  pixman_image_set_repeat(s, PIXMAN_REPEAT_PAD);
  pixman_image_composite32(PIXMAN_OP_SRC, s, nullptr, d, 0, 0, 0, 0, 0, 0,
                           static_cast<int>(dst.width()), static_cast<int>(dst.height()));
  pixman_image_unref(s);
  pixman_image_unref(d);
}

void YuvScale(const BenchPicture& dst, const BenchPicture& src, libyuv::FilterMode filter) {
  const int sw = static_cast<int>(src.width()), sh = static_cast<int>(src.height());
  const int dw = static_cast<int>(dst.width()), dh = static_cast<int>(dst.height());
  if (src.format() == PixelFormat24) {
    libyuv::RGBScale(src.bits(), src.pitch(), sw, sh, dst.bits(), dst.pitch(), dw, dh, filter);
  } else {
    libyuv::ARGBScale(src.bits(), src.pitch(), sw, sh, dst.bits(), dst.pitch(), dw, dh, filter);
  }
}

void CvResize(const BenchPicture& dst, const BenchPicture& src, int interpolation) {
  cv::Mat d = AsMat(dst);
  cv::resize(AsMat(src), d, d.size(), 0, 0, interpolation);
}

struct Peer {
  const char* name;
  std::function<void(const BenchPicture&, const BenchPicture&)> run;  // (dst, src)
};

struct CompareCase {
  const char* name;
  int32_t srcFormat, dstFormat;
  uint32_t srcWidth, srcHeight, dstWidth, dstHeight;
  int32_t method;
  std::vector<Peer> peers;
  bool streaming;  // goal: within twice a memcpy of the touched bytes
};

const char* const kPeerNames[] = {"libyuv", "pixman", "OpenCV"};

std::vector<CompareCase> Cases() {
  const auto yuv = [](libyuv::FilterMode f) {
    return Peer{"libyuv", [f](const BenchPicture& d, const BenchPicture& s) { YuvScale(d, s, f); }};
  };
  const auto pixman = [](pixman_filter_t f) {
    return Peer{"pixman",
                [f](const BenchPicture& d, const BenchPicture& s) { PixmanScale(d, s, f); }};
  };
  const auto cv = [](int interpolation) {
    return Peer{"OpenCV", [interpolation](const BenchPicture& d, const BenchPicture& s) {
                  CvResize(d, s, interpolation);
                }};
  };
  const Peer yuv24To32{"libyuv", [](const BenchPicture& d, const BenchPicture& s) {
                         libyuv::RGB24ToARGB(s.bits(), s.pitch(), d.bits(), d.pitch(),
                                             static_cast<int>(s.width()),
                                             static_cast<int>(s.height()));
                       }};
  const Peer yuv32To24{"libyuv", [](const BenchPicture& d, const BenchPicture& s) {
                         libyuv::ARGBToRGB24(s.bits(), s.pitch(), d.bits(), d.pitch(),
                                             static_cast<int>(s.width()),
                                             static_cast<int>(s.height()));
                       }};
  const Peer cv24To32{"OpenCV", [](const BenchPicture& d, const BenchPicture& s) {
                        cv::Mat m = AsMat(d);
                        cv::cvtColor(AsMat(s), m, cv::COLOR_BGR2BGRA);
                      }};
  const Peer cv32To24{"OpenCV", [](const BenchPicture& d, const BenchPicture& s) {
                        cv::Mat m = AsMat(d);
                        cv::cvtColor(AsMat(s), m, cv::COLOR_BGRA2BGR);
                      }};
  const int32_t k24 = PixelFormat24, k32 = PixelFormat32;
  // libyuv's box filter is a true area average at 4x only (at 3x it samples one
  // pixel per block), so it takes part at 4x alone.
  return {
      {"bilinear 32>32 1080p>720p",
       k32,
       k32,
       1920,
       1080,
       1280,
       720,
       ResizeBilinear,
       {yuv(libyuv::kFilterBilinear), pixman(PIXMAN_FILTER_BILINEAR), cv(cv::INTER_LINEAR)},
       false},
      {"bilinear 24>24 1080p>720p",
       k24,
       k24,
       1920,
       1080,
       1280,
       720,
       ResizeBilinear,
       {yuv(libyuv::kFilterBilinear), cv(cv::INTER_LINEAR)},
       false},
      {"bilinear 32>32 720p>1080p",
       k32,
       k32,
       1280,
       720,
       1920,
       1080,
       ResizeBilinear,
       {yuv(libyuv::kFilterBilinear), pixman(PIXMAN_FILTER_BILINEAR)},
       false},
      {"area 32>32 1080p>640x360 (3x)",
       k32,
       k32,
       1920,
       1080,
       640,
       360,
       ResizeAreaAverage,
       {cv(cv::INTER_AREA)},
       true},
      {"area 24>24 1080p>640x360 (3x)",
       k24,
       k24,
       1920,
       1080,
       640,
       360,
       ResizeAreaAverage,
       {cv(cv::INTER_AREA)},
       true},
      {"area 32>32 1080p>480x270 (4x)",
       k32,
       k32,
       1920,
       1080,
       480,
       270,
       ResizeAreaAverage,
       {yuv(libyuv::kFilterBox), cv(cv::INTER_AREA)},
       true},
      {"area 24>24 1080p>480x270 (4x)",
       k24,
       k24,
       1920,
       1080,
       480,
       270,
       ResizeAreaAverage,
       {yuv(libyuv::kFilterBox), cv(cv::INTER_AREA)},
       true},
      {"area 32>32 1080p>960x540 (2x)",
       k32,
       k32,
       1920,
       1080,
       960,
       540,
       ResizeAreaAverage,
       {yuv(libyuv::kFilterBox), cv(cv::INTER_AREA)},
       true},
      {"area 24>24 1080p>960x540 (2x)",
       k24,
       k24,
       1920,
       1080,
       960,
       540,
       ResizeAreaAverage,
       {yuv(libyuv::kFilterBox), cv(cv::INTER_AREA)},
       true},
      {"area 32>32 1080p>768x432 (2.5x)",
       k32,
       k32,
       1920,
       1080,
       768,
       432,
       ResizeAreaAverage,
       {cv(cv::INTER_AREA)},
       true},
      {"area 24>24 1080p>768x432 (2.5x)",
       k24,
       k24,
       1920,
       1080,
       768,
       432,
       ResizeAreaAverage,
       {cv(cv::INTER_AREA)},
       true},
      {"nearest 32>32 1080p>720p",
       k32,
       k32,
       1920,
       1080,
       1280,
       720,
       ResizeNearest,
       {yuv(libyuv::kFilterNone), pixman(PIXMAN_FILTER_NEAREST)},
       true},
      {"same size 24>32 1080p",
       k24,
       k32,
       1920,
       1080,
       1920,
       1080,
       ResizeNearest,
       {yuv24To32, cv24To32},
       true},
      {"same size 32>24 1080p",
       k32,
       k24,
       1920,
       1080,
       1920,
       1080,
       ResizeNearest,
       {yuv32To24, cv32To24},
       true},
  };
}

void PinToOneCpu() {
  const int cpu = sched_getcpu();
  cpu_set_t set;
  CPU_ZERO(&set);
  CPU_SET(cpu < 0 ? 0 : cpu, &set);
  if (sched_setaffinity(0, sizeof(set), &set) != 0) std::perror("sched_setaffinity");
  cv::setNumThreads(1);
  std::printf("pinned to CPU %d; OpenCV threads %d; libyuv %d; pixman %s; OpenCV %s\n", cpu,
              cv::getNumThreads(), LIBYUV_VERSION, pixman_version_string(), CV_VERSION);
}

double MemcpyMs(size_t bytes) {
  return MedianMs(Copy(bytes));
}

// `--smoke`: every case once on pictures an eighth of the size, for the build check.
uint32_t gDivisor = 1;

int Run(bool withScalar) {
  PinToOneCpu();
  std::printf(
      "median ms of >= %d calls and >= %.2f s each, %s; "
      "ratio = library / fastest peer;\nmemcpy = a memcpy touching as many bytes (read + "
      "written), copying half of them; cp all = a memcpy copying all of them\n\n",
      gMinRuns, gMinSeconds,
      gSchedule == Schedule::kSequential ? "each way of a case on its own"
      : gSchedule == Schedule::kInterleaved
          ? "every way of a case called in turn"
          : "the ways of a case in turns, each timed after one warming call");
  std::printf("%-32s %9s", "case", "library");
  if (withScalar) std::printf(" %9s %9s", "sse2", "scalar");
  for (const char* peer : kPeerNames) std::printf(" %9s", peer);
  std::printf(" %8s %9s %8s %9s %8s\n", "ratio", "memcpy", "lib/mcp", "cp all", "lib/cpa");
  bool anyWorker = false, anyMissing = false;
  for (const CompareCase& c : Cases()) {
    BenchPicture src(c.srcWidth / gDivisor, c.srcHeight / gDivisor, c.srcFormat, 7);
    BenchPicture dst(c.dstWidth / gDivisor, c.dstHeight / gDivisor, c.dstFormat, 9);
    SetCpuMaskForTesting(~0u);
    // Through ResizeBuffer where the pair's routine does the work; otherwise through the
    // worker the routine will call (marked *), or not at all (n/a).
    std::function<void()> run = [&] { ResizeWhole(dst, src, c.method); };
    const char* mark = " ";
    bool viaWorker = false;
    if (!ResizeBufferWrites(dst, src, c.method)) {
      if (c.method == ResizeNearest && c.srcWidth == c.dstWidth && c.srcHeight == c.dstHeight) {
        run = [&] { ConvertWorker(dst, src); };
        mark = "*";
        viaWorker = true;
      } else if (c.method == ResizeAreaAverage) {
        run = [&] { AreaWorker(dst, src); };
        mark = "*";
        viaWorker = true;
      } else {
        run = nullptr;
      }
    }
    anyWorker = anyWorker || viaWorker;
    anyMissing = anyMissing || !run;
    // One set of rounds: the library (and its SSE2 and scalar levels) and each peer, all
    // on the same two pictures.
    std::vector<std::function<void()>> ways;
    if (run) {
      ways.push_back(run);
      if (withScalar) {
        ways.push_back([&] {
          SetCpuMaskForTesting(kCpuSse2);
          run();
          SetCpuMaskForTesting(~0u);
        });
        ways.push_back([&] {
          SetCpuMaskForTesting(0);
          run();
          SetCpuMaskForTesting(~0u);
        });
      }
    }
    std::vector<int> peerWay;
    for (const char* name : kPeerNames) {
      const auto peer = std::find_if(c.peers.begin(), c.peers.end(), [name](const Peer& p) {
        return std::strcmp(p.name, name) == 0;
      });
      if (peer == c.peers.end()) {
        peerWay.push_back(-1);
        continue;
      }
      peerWay.push_back(static_cast<int>(ways.size()));
      ways.push_back([&dst, &src, peer] { peer->run(dst, src); });
    }
    // The memcpy is one more way, on buffers of its own. Called in turn with the others it
    // would find them pushed out of the caches that the pictures stay in, so it is timed
    // apart unless each turn starts with a warming call.
    const size_t touched = TouchedBytes(dst, src, c.method);
    const Copy memcpyWay(touched / 2), copyAllWay(touched);
    if (gSchedule == Schedule::kBlocks) {
      ways.push_back(memcpyWay);
      ways.push_back(copyAllWay);
    }
    const std::vector<double> ms = MediansMs(ways);
    const double library = run ? ms[0] : 0.0;
    const bool copiesInTurn = gSchedule == Schedule::kBlocks;
    const double copy = copiesInTurn ? ms[ms.size() - 2] : MedianMs(memcpyWay);
    const double copyAll = copiesInTurn ? ms.back() : MedianMs(copyAllWay);
    if (run) {
      std::printf("%-31s%s %9.3f", c.name, mark, library);
    } else {
      std::printf("%-31s  %9s", c.name, "n/a");
    }
    if (withScalar) {
      if (run) {
        std::printf(" %9.3f %9.3f", ms[1], ms[2]);
      } else {
        std::printf(" %9s %9s", "n/a", "n/a");
      }
    }
    double fastest = 0.0;
    for (int way : peerWay) {
      if (way < 0) {
        std::printf(" %9s", "-");
        continue;
      }
      if (fastest == 0.0 || ms[way] < fastest) fastest = ms[way];
      std::printf(" %9.3f", ms[way]);
    }
    if (run) {
      std::printf(" %8.2f %9.3f %8.2f %9.3f %8.2f%s\n", library / fastest, copy, library / copy,
                  copyAll, library / copyAll, c.streaming ? "" : " (not streaming)");
    } else {
      std::printf(" %8s %9.3f %8s %9.3f %8s\n", "-", copy, "-", copyAll, "-");
    }
    std::fflush(stdout);
  }
  if (anyWorker || anyMissing) {
    std::printf(
        "\n* through the worker the pair's routine hands the case to (ConvertBuffer, "
        "AreaShrinkImage*), as the routine is not connected yet; n/a: not built yet\n");
  }
  std::printf("\n");
  const size_t frame = 1920u * 1080u * 4u / (gDivisor * gDivisor);
  std::printf("memcpy of one 1920x1080 32-bit picture (%zu bytes): %.3f ms\n", frame,
              MemcpyMs(frame));
  return 0;
}

}  // namespace
}  // namespace korvalis::bench

int main(int argc, char** argv) {
  bool withScalar = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--scalar") == 0) {
      withScalar = true;
    } else if (std::strcmp(argv[i], "--interleaved") == 0) {
      korvalis::bench::gSchedule = korvalis::bench::Schedule::kInterleaved;
    } else if (std::strcmp(argv[i], "--sequential") == 0) {
      korvalis::bench::gSchedule = korvalis::bench::Schedule::kSequential;
    } else if (std::strcmp(argv[i], "--smoke") == 0) {
      korvalis::bench::gDivisor = 8;
      korvalis::bench::gMinSeconds = 0.0;
      korvalis::bench::gMinRuns = 1;
      korvalis::bench::gBlockSeconds = 0.0;
    } else if (std::strncmp(argv[i], "--min-time=", 11) == 0) {
      korvalis::bench::gMinSeconds = std::atof(argv[i] + 11);
    } else if (std::strncmp(argv[i], "--min-runs=", 11) == 0) {
      korvalis::bench::gMinRuns = std::max(1, std::atoi(argv[i] + 11));
    } else {
      std::fprintf(
          stderr,
          "usage: %s [--scalar] [--interleaved | --sequential] [--smoke] [--min-time=seconds] "
          "[--min-runs=count]\n",
          argv[0]);
      return 2;
    }
  }
  return korvalis::bench::Run(withScalar);
}
