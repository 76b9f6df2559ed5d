// The cost of one screenshot of a phone screen: a 375 x 667 point tree of about fifty
// views (bars, a gradient, rounded cards with images and text, buttons, a tab bar)
// painted at scale 2 and encoded as a 750 x 1334 PNG. The desktop window and the tests'
// screenshots pay this per frame shown.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/components/AlertCard.h"
#include "platform/render/Renderer.h"
#include "platform/ui/controllers/NavigationBar.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/drawing/TextLayout.h"
#include "platform/ui/views/ActivityIndicatorView.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/GradientLayer.h"
#include "platform/ui/drawing/ImageContext.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/PageControl.h"
#include "platform/ui/views/ProgressView.h"
#include "platform/ui/views/ScrollView.h"
#include "tests/support/ViewTree.h"

using namespace platform;
using parvela::test::addView;

namespace {

// A photo-like image: a few bands of colour at 2x, larger than where it is shown.
std::shared_ptr<Image> photo(const Color& tone) {
    ImageContext context({120, 90}, Opacity::Opaque, 2);
    for (int band = 0; band < 6; ++band) {
        context.fillRect({0, band * 15.0, 120, 15}, Color::interpolate(tone, Color::white(), band / 6.0));
    }
    return context.image();
}

std::shared_ptr<Label> addLabel(View& parent, const Rect& frame, const std::string& text, const Font& font) {
    auto label = addView<Label>(parent, frame);
    label->setText(text);
    label->setFont(font);
    label->setTextColor(Color::darkGray());
    return label;
}

void addNavigationBar(View& screen) {
    auto bar = addView(screen, {0, 0, 375, 64});
    auto gradient = std::make_shared<GradientLayer>();
    gradient->setFrame(bar->bounds());
    gradient->setColors({Color::rgb8(230, 60, 60), Color::rgb8(190, 30, 70)});
    bar->layer().addSublayer(gradient);
    auto title = addLabel(*bar, {80, 20, 215, 44}, "Parvela", Font::boldSystemFont(17));
    title->setTextAlignment(TextAlignment::Center);
    title->setTextColor(Color::white());
    for (double x : {8.0, 323.0}) {
        auto item = addView<Button>(*bar, {x, 27, 44, 30});
        item->setTitle(x < 100 ? "Back" : "Share", ControlState::Normal);
    }
    auto progress = addView<ProgressView>(*bar, {0, 62, 375, 2});
    progress->setProgress(0.6);
}

// A card: rounded, bordered, a photo clipped to its corners, a title, two lines of
// summary and a button.
void addCard(View& content, double top, const std::shared_ptr<Image>& image, int index) {
    auto card = addView(content, {12, top, 351, 120}, Color::white());
    card->layer().setCornerRadius(10);
    card->layer().setBorderWidth(1);
    card->layer().setBorderColor(Color::lightGray());
    card->setClipsToBounds(true);
    auto photoView = addView<ImageView>(*card, {0, 0, 120, 120});
    photoView->setImage(image);
    photoView->setContentMode(ContentMode::ScaleAspectFill);
    addLabel(*card, {132, 10, 207, 22}, "Story number " + std::to_string(index), Font::boldSystemFont(16));
    auto summary = addLabel(*card, {132, 34, 207, 40},
                            "A short summary of the story that runs over two lines and is cut with an ellipsis",
                            Font::systemFont(13));
    summary->setNumberOfLines(2);
    auto more = addView<Button>(*card, {132, 82, 90, 28}, Color::systemBlue());
    more->layer().setCornerRadius(14);
    more->setTitle("Read more", ControlState::Normal);
}

void addTabBar(View& screen, const std::shared_ptr<Image>& icon) {
    auto bar = addView(screen, {0, 618, 375, 49}, Color::white(0.97, 0.95));
    addView(*bar, {0, 0, 375, 0.5}, Color::lightGray());
    const char* titles[] = {"Home", "Topics", "Messages", "Me"};
    for (int tab = 0; tab < 4; ++tab) {
        auto item = addView<Button>(*bar, {tab * 93.75, 1, 93.75, 48});
        item->setImage(icon, ControlState::Normal);
        item->setTitle(titles[tab], ControlState::Normal);
        item->setTitleColor(tab == 0 ? Color::systemBlue() : Color::gray(), ControlState::Normal);
    }
}

std::shared_ptr<View> makeScreen() {
    auto screen = std::make_shared<View>(Rect{0, 0, 375, 667});
    screen->setBackgroundColor(Color::white(0.94));
    auto content = addView<ScrollView>(*screen, {0, 64, 375, 554});
    content->setContentSize({375, 1200});
    content->setContentOffset({0, 40});
    const std::shared_ptr<Image> photos[] = {photo(Color::rgb8(40, 120, 200)), photo(Color::rgb8(200, 120, 40))};
    for (int index = 0; index < 5; ++index) addCard(*content, 12 + index * 132, photos[index % 2], index + 1);
    addNavigationBar(*screen);
    // A translucent banner over the content, as the offline notice shows.
    auto banner = addView(*screen, {0, 64, 375, 30}, Color::rgb8(250, 80, 60));
    banner->setAlpha(0.9);
    auto notice = addLabel(*banner, banner->bounds(), "The network is unavailable", Font::systemFont(13));
    notice->setTextAlignment(TextAlignment::Center);
    auto dots = addView<PageControl>(*screen, {0, 578, 375, 37});
    dots->setNumberOfPages(4);
    dots->setPageIndicatorTintColor(Color::lightGray());
    dots->setCurrentPageIndicatorTintColor(Color::darkGray());
    auto spinner = std::make_shared<ActivityIndicatorView>(ActivityIndicatorView::Style::Gray);
    spinner->setCenter({187.5, 330});
    spinner->startAnimating();
    screen->addSubview(spinner);
    ImageContext icon({25, 25}, Opacity::Transparent, 2);
    icon.fillRect({4, 4, 17, 17}, Color::black());
    addTabBar(*screen, icon.image()->withRenderingMode(ImageRenderingMode::AlwaysTemplate));
    screen->layoutIfNeeded();
    return screen;
}

int countViews(const View& view) {
    int count = 1;
    for (const auto& subview : view.subviews()) count += countViews(*subview);
    return count;
}

void renderScreenToPng(benchmark::State& state) {
    auto screen = makeScreen();
    for (auto _ : state) {
        auto png = Renderer::renderToPng(*screen, 2);
        benchmark::DoNotOptimize(png);
    }
    state.counters["views"] = countViews(*screen);
}
BENCHMARK(renderScreenToPng)->Unit(benchmark::kMillisecond);

// The painting alone, without the PNG encoding.
void renderScreenToImage(benchmark::State& state) {
    auto screen = makeScreen();
    for (auto _ : state) {
        auto image = Renderer::renderToImage(*screen, 2);
        benchmark::DoNotOptimize(image);
    }
}
BENCHMARK(renderScreenToImage)->Unit(benchmark::kMillisecond);

// Text a page or a server chooses, laid out as the window does before it draws a frame:
// each case has to stay well within one frame (16.7 ms).

// An 8 MB page title shown in a navigation bar: the bar's layout and the title as drawn.
void layOutEightMegabyteTitle(benchmark::State& state) {
    const std::string title(8 * 1024 * 1024, 'W');
    for (auto _ : state) {
        auto bar = std::make_shared<NavigationBar>(Rect{0, 20, 375, NavigationBar::height});
        bar->pushNavigationItem(std::make_shared<NavigationItem>(title));
        auto drawn = bar->titleLabel().textLayout();
        benchmark::DoNotOptimize(drawn->size());
    }
}
BENCHMARK(layOutEightMegabyteTitle)->Unit(benchmark::kMillisecond);

// An update alert whose message fills the 2000-byte payload bound with CJK text (666
// characters): the card's size, its layout and the message as drawn.
void layOutAlertOf2000Bytes(benchmark::State& state) {
    std::string message;
    while (message.size() + 3 <= 2000) message += "更";
    for (auto _ : state) {
        auto card = std::make_shared<AlertCard>("更新提醒", message);
        card->addAction(std::make_shared<AlertAction>("立即更新", AlertActionStyle::Destructive));
        Size size = card->sizeThatFits({AlertCard::defaultWidth, 0});
        card->setFrame({0, 0, size.width, size.height});
        card->layoutIfNeeded();
        auto drawn = card->messageLabel().textLayout();
        benchmark::DoNotOptimize(drawn->size());
    }
}
BENCHMARK(layOutAlertOf2000Bytes)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
