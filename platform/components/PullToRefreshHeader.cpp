#include "platform/components/PullToRefreshHeader.h"

#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <numbers>
#include <utility>

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/SharedAs.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/drawing/ImageContext.h"

namespace platform {
namespace {

constexpr Color textColor = Color::rgb8(90, 90, 90);
// Between the arrow's centre and the wider of the two lines of text.
constexpr double arrowGap = 25;

// A grey arrow pointing down: a shaft and a head of two strokes.
std::shared_ptr<Image> makeArrowImage() {
    constexpr Size size{15, 40};
    ImageContext context(size, Opacity::Transparent, ImageContext::screenScale);
    cairo_t* cairo = context.cairo();
    cairo_set_source_rgba(cairo, textColor.r, textColor.g, textColor.b, 1);
    cairo_set_line_width(cairo, 2);
    cairo_set_line_cap(cairo, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cairo, CAIRO_LINE_JOIN_ROUND);
    cairo_move_to(cairo, size.width / 2, 2);
    cairo_line_to(cairo, size.width / 2, size.height - 2);
    cairo_move_to(cairo, 2, size.height - 9);
    cairo_line_to(cairo, size.width / 2, size.height - 2);
    cairo_line_to(cairo, size.width - 2, size.height - 9);
    cairo_stroke(cairo);
    return context.image();
}

std::shared_ptr<Label> makeLine() {
    auto label = std::make_shared<Label>();
    label->setFont(Font::boldSystemFont(14));
    label->setTextColor(textColor);
    label->setTextAlignment(TextAlignment::Center);
    return label;
}

} // namespace

PullToRefreshHeader::PullToRefreshHeader(Action action)
    : View(Rect{0, -height, 0, height}),
      m_action(std::move(action)),
      m_arrowView(std::make_shared<ImageView>(makeArrowImage())),
      m_activityIndicator(std::make_shared<ActivityIndicatorView>(ActivityIndicatorView::Style::Gray)),
      m_stateLabel(makeLine()),
      m_lastUpdatedTimeLabel(makeLine()) {
    setAutoresizingMask(Autoresizing::FlexibleWidth);
    m_activityIndicator->sizeToFit();
    addSubview(m_arrowView);
    addSubview(m_activityIndicator);
    addSubview(m_stateLabel);
    addSubview(m_lastUpdatedTimeLabel);
    m_stateLabel->setText(pullToRefreshStateText(m_state));
    showLastUpdatedTime();
}

std::shared_ptr<PullToRefreshHeader> PullToRefreshHeader::of(const ScrollView& scrollView) {
    for (const auto& subview : scrollView.subviews()) {
        if (auto header = std::dynamic_pointer_cast<PullToRefreshHeader>(subview)) return header;
    }
    return nullptr;
}

Date PullToRefreshHeader::systemNow() {
    using namespace std::chrono;
    return Date{duration<double>(system_clock::now().time_since_epoch()).count()};
}

Date PullToRefreshHeader::now() const { return m_clock ? m_clock() : systemNow(); }

void PullToRefreshHeader::setClock(Clock clock) {
    m_clock = std::move(clock);
    showLastUpdatedTime();
}

void PullToRefreshHeader::setLastUpdatedTimeKey(std::string key) {
    m_lastUpdatedTimeKey = std::move(key);
    showLastUpdatedTime();
}

std::optional<Date> PullToRefreshHeader::lastUpdatedTime() const {
    auto stored = UserDefaults::standard().objectForKey(m_lastUpdatedTimeKey);
    if (!stored || !stored->date()) return std::nullopt;
    return *stored->date();
}

void PullToRefreshHeader::showLastUpdatedTime() {
    m_lastUpdatedTimeLabel->setText(pullToRefreshLastUpdatedText(lastUpdatedTime(), now()));
    setNeedsLayout();
}

ScrollView* PullToRefreshHeader::scrollView() const { return dynamic_cast<ScrollView*>(superview()); }

void PullToRefreshHeader::willMoveToSuperview(View*) { m_scrolling.end(); }

void PullToRefreshHeader::didMoveToSuperview() {
    auto* current = scrollView();
    if (!current) return;
    setFrame({0, -height, current->bounds().width(), height});
    // A page shorter than the scroll view must still be pullable.
    current->setAlwaysBounceVertical(true);
    m_scrolling = current->addObserver(sharedAs(*this, static_cast<ScrollViewDelegate*>(this)));
    showLastUpdatedTime();
}

void PullToRefreshHeader::layoutSubviews() {
    double width = bounds().width();
    double lineHeight = height / 2;
    m_stateLabel->setFrame({0, 0, width, lineHeight});
    m_lastUpdatedTimeLabel->setFrame({0, lineHeight, width, lineHeight});
    double textWidth = std::max(m_stateLabel->intrinsicContentSize().width, m_lastUpdatedTimeLabel->intrinsicContentSize().width);
    Point beside{width / 2 - textWidth / 2 - arrowGap, height / 2};
    m_arrowView->setCenter(beside);
    m_activityIndicator->setCenter(beside);
}

void PullToRefreshHeader::scrollViewDidScroll(ScrollView& scrollView) {
    if (isRefreshing() || !scrollView.isDragging()) return;
    bool pulledFarEnough = scrollView.contentOffset().y < -scrollView.contentInset().top - height;
    if (m_state == PullToRefreshState::Idle && pulledFarEnough) setState(PullToRefreshState::Pulling);
    else if (m_state == PullToRefreshState::Pulling && !pulledFarEnough) setState(PullToRefreshState::Idle);
}

void PullToRefreshHeader::scrollViewWillBeginDragging(ScrollView&) { m_deferredOffsetY.reset(); }

void PullToRefreshHeader::scrollViewDidEndDragging(ScrollView&, bool) {
    if (m_state == PullToRefreshState::Pulling) startRefreshing(true);
}

void PullToRefreshHeader::scrollViewDidEndDecelerating(ScrollView& scrollView) {
    if (auto offsetY = std::exchange(m_deferredOffsetY, std::nullopt)) moveContentTo(scrollView, *offsetY);
}

void PullToRefreshHeader::beginRefreshing() { startRefreshing(false); }

void PullToRefreshHeader::startRefreshing(bool releasedByUser) {
    if (isRefreshing()) return;
    if (auto* current = scrollView()) {
        EdgeInsets inset = current->contentInset();
        inset.top += height;
        current->setContentInset(inset);
        // A released scroll view springs back to its new top edge by itself.
        if (!releasedByUser && !current->isDragging()) moveContentTo(*current, -inset.top);
    }
    setState(PullToRefreshState::Refreshing);
    std::weak_ptr<View> weak = weak_from_this();
    RunLoop::main().postAfter(insetAnimationDuration, [weak]() {
        auto header = std::static_pointer_cast<PullToRefreshHeader>(weak.lock());
        if (!header || !header->m_action) return;
        auto action = header->m_action; // the action may replace itself
        action();
    });
}

void PullToRefreshHeader::endRefreshing() {
    if (!isRefreshing()) return;
    if (auto* current = scrollView()) {
        EdgeInsets inset = current->contentInset();
        inset.top -= height;
        current->setContentInset(inset);
        if (!current->isDragging() && current->contentOffset().y < -inset.top) moveContentTo(*current, -inset.top);
    }
    auto& defaults = UserDefaults::standard();
    defaults.setObject(Value(now()), m_lastUpdatedTimeKey);
    defaults.synchronize();
    setState(PullToRefreshState::Idle);
}

void PullToRefreshHeader::moveContentTo(ScrollView& scrollView, double offsetY) {
    // Taking over the offset now would cut the scroll view's own motion short.
    if (scrollView.isDecelerating()) {
        m_deferredOffsetY = offsetY;
        return;
    }
    View::animate(insetAnimationDuration, [&scrollView, offsetY]() {
        scrollView.setContentOffset({scrollView.contentOffset().x, offsetY});
    });
}

void PullToRefreshHeader::setState(PullToRefreshState state) {
    PullToRefreshState previous = m_state;
    if (previous == state) return;
    m_state = state;
    m_stateLabel->setText(pullToRefreshStateText(state));
    switch (state) {
    case PullToRefreshState::Idle:
        m_activityIndicator->stopAnimating();
        m_arrowView->setHidden(false);
        if (previous == PullToRefreshState::Pulling) {
            View::animate(insetAnimationDuration, [this]() { m_arrowView->setTransform(AffineTransform::identity()); });
        }
        break;
    case PullToRefreshState::Pulling:
        // Pointing up: letting go now refreshes.
        View::animate(insetAnimationDuration,
                      [this]() { m_arrowView->setTransform(AffineTransform::rotation(std::numbers::pi)); });
        break;
    case PullToRefreshState::Refreshing:
        m_arrowView->setHidden(true);
        m_arrowView->setTransform(AffineTransform::identity());
        m_activityIndicator->startAnimating();
        break;
    }
    showLastUpdatedTime();
}

} // namespace platform
