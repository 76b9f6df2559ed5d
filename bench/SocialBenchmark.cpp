// The two waits of a share on the main thread: the blocking fetch of the share picture
// (here 1 MB of JPEG from loopback) and its re-encoding as JPEG at quality 0.1; and, for
// the encoding alone, a 2000 × 2000 picture. Compare medians of repetitions:
//   build/bench/bench_social --benchmark_repetitions=5
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <random>

#include "bench/BenchmarkServer.h"
#include "platform/components/WeChatBridge.h"
#include "platform/foundation/Pasteboard.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/controllers/Application.h"
#include "platform/ui/drawing/Image.h"
#include "social/PVAboutShare.h"

namespace {

// A picture of noise, which JPEG cannot make small: the worst case for both steps.
std::shared_ptr<platform::Image> noise(int width, int height) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_surface_flush(surface);
    unsigned char* pixels = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    std::mt19937 random(7);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(pixels + y * stride);
        for (int x = 0; x < width; ++x) row[x] = 0xff000000u | (random() & 0x00ffffffu);
    }
    cairo_surface_mark_dirty(surface);
    auto image = std::make_shared<platform::Image>(surface, 1);
    cairo_surface_destroy(surface);
    return image;
}

// About 1 MB of JPEG: noise at quality 0.8 takes about 0.67 bytes a pixel.
const std::string& megabyteJpeg() {
    static const std::string bytes = [] {
        const auto jpeg = noise(1220, 1220)->jpegData(0.8);
        return std::string(jpeg->begin(), jpeg->end());
    }();
    return bytes;
}

BenchmarkServer& server() {
    static BenchmarkServer instance(megabyteJpeg(), "image/jpeg");
    return instance;
}

void fetchMegabytePicture(benchmark::State& state) {
    const auto request = platform::UrlRequest::withString(server().url("/picture.jpg"));
    for (auto _ : state) {
        const auto result = platform::HttpClient().sendSynchronously(request);
        if (!result) state.SkipWithError("fetch failed");
        benchmark::DoNotOptimize(result);
    }
    state.counters["bytes"] = static_cast<double>(megabyteJpeg().size());
}
BENCHMARK(fetchMegabytePicture)->Unit(benchmark::kMillisecond)->UseRealTime();

// The whole wait of a tap on "微信": fetch, decode, JPEG at 0.1, the record on the
// pasteboard (in memory here) and the request opened (recorded here).
void shareWithMegabytePicture(benchmark::State& state) {
    platform::WeChatBridge::registerApp("wx0123456789abcdef");
    platform::Application::shared().setURLOpener([](const platform::Url&) { return true; });
    auto share = std::make_shared<PVAboutShare>();
    share->setShareModel(PVShareModel::PVShareModelWithDictionary(
        {{"image", server().url("/picture.jpg")}, {"link", "https://site/a"}, {"title", "A title"}}));
    for (auto _ : state) share->weiXinShare();
    const auto record = platform::Pasteboard::general().dataForPasteboardType("content");
    state.counters["record bytes"] = record ? static_cast<double>(record->size()) : 0;
}
BENCHMARK(shareWithMegabytePicture)->Unit(benchmark::kMillisecond)->UseRealTime();

void encode2000Square(benchmark::State& state) {
    const auto picture = noise(2000, 2000);
    std::size_t size = 0;
    for (auto _ : state) {
        const auto jpeg = picture->jpegData(0.1);
        size = jpeg ? jpeg->size() : 0;
        benchmark::DoNotOptimize(jpeg);
    }
    state.counters["jpeg bytes"] = static_cast<double>(size);
}
BENCHMARK(encode2000Square)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
