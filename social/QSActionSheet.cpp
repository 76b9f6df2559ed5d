/*
 * Builds and runs a bottom action sheet. The constructor builds a fixed view tree once: a mask,
 * and a panel holding a shadow strip, a title, a paged scroll grid and page dots. The buttons are
 * made only at show time: showFromView finds the top-most presented controller's view, sets the
 * scroll delegate, then prepareForShow runs addButtons and lays the panel out before the slide-in
 * animation. Button actions reach the sheet through a weak pointer, so a tap after the sheet is
 * freed does nothing. Every tap ends in dismiss, which slides the panel out and then detaches the
 * sheet.
 */
#include "social/QSActionSheet.h"

#include <cmath>

#include "core/categories/ImageQSActionSheet.h"
#include "platform/ui/controllers/Application.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/controllers/Window.h"
#include "platform/ui/drawing/Screen.h"
#include "platform/ui/views/GradientLayer.h"

using platform::Autoresizing;
using platform::Color;
using platform::ControlEvent;
using platform::ControlState;
using platform::Rect;

namespace {

// Layout in points: a page holds 8 items in 4 columns by 2 rows. rowPitch is the vertical step
// between rows, and the last two are the grid heights that addButtons picks by item count.
constexpr double slideSeconds = 0.2;
constexpr int itemsPerPage = 8;
constexpr int columns = 4;
constexpr double iconSide = 60;
constexpr double sideMargin = 20;
constexpr double rowPitch = 85;
constexpr double oneRowHeight = 105;
constexpr double twoRowHeight = 190;

double bottom(const platform::View& view) { return view.frame().maxY(); }

// The view of the controller at the top of the key window's presentations.
std::shared_ptr<platform::View> topPresentedView() {
    // Without a key window or a root controller there is nothing to attach to, and showFromView
    // then returns without showing.
    platform::Window* window = platform::Application::shared().keyWindow();
    if (!window || !window->rootViewController()) return nullptr;
    std::shared_ptr<platform::ViewController> controller = window->rootViewController();
    while (auto presented = controller->presentedViewController()) controller = presented;
    return controller->view();
}

} // namespace

std::shared_ptr<QSActionSheet> QSActionSheet::actionSheetWithTitle(std::optional<std::string> title, Items items,
                                                                   std::optional<std::string> cancelButtonTitle) {
    return std::make_shared<QSActionSheet>(std::move(title), std::move(items), std::move(cancelButtonTitle));
}

// initSubViews runs first because it clears m_items and creates the title label that the title is
// written into. The items are appended after it, so they survive.
QSActionSheet::QSActionSheet(std::optional<std::string> title, Items items, std::optional<std::string> cancelButtonTitle)
    : View(platform::Screen::main().bounds()) {
    initSubViews();
    m_title = std::move(title);
    if (m_title) m_titleLabel->setText(m_title);
    // Taken as given, without a test, as the sheet always has.
    for (auto& item : items) m_items.push_back(std::move(item));
    m_cancelButtonTitle = std::move(cancelButtonTitle);
}

// A sheet made this way starts with no items, no title and no cancel title. Items come only
// through addItem.
QSActionSheet::QSActionSheet(const Rect& frame) : View(frame) { initSubViews(); }

// Every subview is built at the sheet's width at this moment; the later width follows only through
// the autoresizing masks set here.
void QSActionSheet::initSubViews() {
    const double width = bounds().width();
    m_items.clear();
    setBackgroundColor(Color::clear());
    setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    // The page behind gets no key while the sheet is up, from its slide in to its slide out.
    setAccessibilityViewIsModal(true);

    m_maskView = std::make_shared<platform::View>(frame());
    m_maskView->setBackgroundColor(Color::white(0, 0.3));
    m_maskView->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);

    // The height of 350 is replaced by prepareForShow, which sets the panel's height from the
    // cancel button's bottom.
    m_contentView = std::make_shared<platform::View>(Rect(0, 0, width, 350));
    m_contentView->setBackgroundColor(Color::white(0.9, 1));

    // The strip sits 5 points above the panel's top (y = -5). It is a gradient that ends in the
    // panel's own grey (0.9), so it shades the edge of the page behind.
    m_shadowImageView = std::make_shared<platform::ImageView>(Rect(0, -5, width, 5));
    m_shadowImageView->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleBottomMargin);
    auto gradient = std::make_shared<platform::GradientLayer>();
    gradient->setFrame(m_shadowImageView->bounds());
    gradient->setColors({Color::white(0.75, 1), Color::white(0.9, 1)});
    m_shadowImageView->layer().addSublayer(gradient);

    m_titleLabel = std::make_shared<platform::Label>(Rect(0, 10, width, 20));
    m_titleLabel->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleBottomMargin);
    m_titleLabel->setTextColor(Color::darkGray());
    m_titleLabel->setFont(platform::Font::systemFont(14));
    m_titleLabel->setBackgroundColor(Color::clear());
    m_titleLabel->setTextAlignment(platform::TextAlignment::Center);

    // Placed directly under the title label (y = 30). addButtons replaces the 180 height with 105
    // or 190.
    m_buttonsScrollView = std::make_shared<platform::ScrollView>(Rect(0, bottom(*m_titleLabel), width, 180));
    m_buttonsScrollView->setPagingEnabled(true);
    m_buttonsScrollView->setScrollEnabled(true);
    m_buttonsScrollView->setScrollsToTop(false);
    m_buttonsScrollView->setShowsHorizontalScrollIndicator(false);
    // The delegate (the sheet itself, held weakly) is set at the first show: a view under
    // construction has no shared owner yet.

    m_pageControl = std::make_shared<platform::PageControl>(Rect(0, bottom(*m_buttonsScrollView), width, 20));
    m_pageControl->setNumberOfPages(1);
    // The dots only show the page and cannot be tapped to change it. scrollViewDidEndDecelerating
    // keeps them in step with the scroll position.
    m_pageControl->setUserInteractionEnabled(false);
    m_pageControl->setCurrentPageIndicatorTintColor(Color::gray());
    m_pageControl->setPageIndicatorTintColor(Color::lightGray());

    // The mask is added first so that it stays behind the panel.
    addSubview(m_maskView);
    addSubview(m_contentView);
    m_contentView->addSubview(m_shadowImageView);
    m_contentView->addSubview(m_buttonsScrollView);
    m_contentView->addSubview(m_titleLabel);
    m_contentView->addSubview(m_pageControl);

    // These are the destructive button's defaults, keyed by the state's numeric value. addButtons
    // applies the maps only when it first creates that button.
    m_destructiveButtonBackgroundColors = {{static_cast<unsigned>(ControlState::Normal), Color::white()},
                                           {static_cast<unsigned>(ControlState::Highlighted), Color::white(0.8, 1)}};
    m_destructiveButtonTitleColors = {{static_cast<unsigned>(ControlState::Normal), Color::gray()},
                                      {static_cast<unsigned>(ControlState::Highlighted), Color::gray()}};
}

void QSActionSheet::addItem(std::shared_ptr<QSActionSheetItem> item) {
    if (item) m_items.push_back(std::move(item));
}

// Either a title or a handler is enough for addButtons to create the destructive button. Clearing
// both removes it at the next show.
void QSActionSheet::setDestructiveButtonWithTitle(std::optional<std::string> title, DestructiveHandler handler) {
    m_destructiveButtonTitle = std::move(title);
    m_destructiveHandler = std::move(handler);
}

// This takes effect only if the destructive button has not been created yet. Once made, the button
// keeps the colours it got at creation.
void QSActionSheet::setDestructiveButtonBackgroundColor(std::optional<Color> color, ControlState state) {
    if (color) {
        m_destructiveButtonBackgroundColors[static_cast<unsigned>(state)] = *color;
    } else {
        m_destructiveButtonBackgroundColors.erase(static_cast<unsigned>(state));
    }
}

void QSActionSheet::setDestructiveButtonTitleColor(std::optional<Color> color, ControlState state) {
    if (color) {
        m_destructiveButtonTitleColors[static_cast<unsigned>(state)] = *color;
    } else {
        m_destructiveButtonTitleColors.erase(static_cast<unsigned>(state));
    }
}

// The sheet must already be owned by a shared_ptr, so this is called only from show-time code,
// never from the constructors.
std::weak_ptr<QSActionSheet> QSActionSheet::weakSelf() {
    return std::static_pointer_cast<QSActionSheet>(shared_from_this());
}

// 0.125f is exact in single precision. So 8 items give 1 page, 9 items give ceil(1.125) = 2 pages,
// and 0 items give 0 pages with a zero content width.
int QSActionSheet::pageCount() const {
    return static_cast<int>(std::ceil(static_cast<float>(m_items.size()) * 0.125f));
}

// Makes a panel-wide action button, inset 22 points on each side and 42 high, at the given top.
// Its backgrounds are solid-colour images made at its size: white normally, light grey when
// highlighted.
std::shared_ptr<platform::Button> QSActionSheet::actionButtonWithTitle(const std::optional<std::string>& title, double top) {
    const double width = m_contentView->bounds().width();
    auto button = std::make_shared<platform::Button>(Rect(22, top, width - 44, 42));
    button->setTitle(title, ControlState::Normal);
    button->setTitleColor(Color::gray(), ControlState::Normal);
    button->titleLabel().setFont(platform::Font::systemFont(15));
    const platform::Size size = button->bounds().size;
    button->setBackgroundImage(ImageQSActionSheet::imageWithColor(Color::white(), size), ControlState::Normal);
    button->setBackgroundImage(ImageQSActionSheet::imageWithColor(Color::white(0.8, 1), size), ControlState::Highlighted);
    return button;
}

// Rebuilds the icon grid from m_items each time it runs. The destructive and cancel buttons are
// created on the first run and detached and reused on later runs.
void QSActionSheet::addButtons() {
    const double gridWidth = m_buttonsScrollView->bounds().width();
    while (!m_buttonsScrollView->subviews().empty()) m_buttonsScrollView->subviews().back()->removeFromSuperview();

    // The step between column origins: the room left after both margins and four icons is shared
    // by three gaps. For a grid 375 wide: (375 - 40 - 240) / 3 + 60 ≈ 91.67, so the columns start
    // at 20, 111.67, 203.33 and 295.
    const double pitch = (gridWidth - sideMargin - sideMargin - columns * iconSide) / 3 + iconSide;
    const auto self = weakSelf();
    // Example: item index 10 falls on page 1 (10 / 8), slot 2, column 2, row 0. That gives x =
    // gridWidth + 20 + 2·pitch and y = 15.
    for (std::size_t index = 0; index < m_items.size(); ++index) {
        const QSActionSheetItem& item = *m_items[index];
        const auto page = static_cast<double>(index / itemsPerPage);
        const std::size_t onPage = index % itemsPerPage;
        const auto column = static_cast<double>(onPage % columns);
        const auto row = static_cast<double>(onPage / columns);
        const double x = gridWidth * page + sideMargin + pitch * column;
        const double y = rowPitch * row + 15;

        auto button = std::make_shared<platform::Button>(Rect(x, y, iconSide, iconSide));
        button->setImage(item.image(), ControlState::Normal);
        // The tag is the item's index in m_items, and buttonClicked uses it to find the item.
        button->setTag(static_cast<long>(index));
        // The action captures a raw pointer: capturing the button's shared_ptr inside its own
        // action would form an ownership cycle.
        platform::Button* tapped = button.get();
        button->addAction(ControlEvent::TouchUpInside, [self, tapped] {
            if (auto sheet = self.lock()) sheet->buttonClicked(*tapped);
        });
        button->setAccessibilityLabel(item.title());

        // The label is 70 wide and centred under the 60-point icon (x - 5), 2 points below it. It
        // is hidden from accessibility because the button already carries the title as its label.
        auto label = std::make_shared<platform::Label>(Rect(x - 5, y + 62, 70, 14));
        label->setText(item.title());
        label->setTextColor(item.titleColor());
        label->setFont(item.titleFont());
        label->setAdjustsFontSizeToFitWidth(true);
        label->setBackgroundColor(Color::clear());
        label->setTextAlignment(platform::TextAlignment::Center);
        label->setIsAccessibilityElement(false);

        m_buttonsScrollView->addSubview(button);
        m_buttonsScrollView->addSubview(label);
    }

    Rect scrollFrame = m_buttonsScrollView->frame();
    // More than three items get the two-row height (4 items: 190); fewer get the one-row height.
    scrollFrame.size.height = m_items.size() > 3 ? twoRowHeight : oneRowHeight;
    m_buttonsScrollView->setFrame(scrollFrame);
    const double scrollWidth = m_buttonsScrollView->bounds().width();
    // The content is one scroll-view width per page, so paging stops exactly on grid pages.
    m_buttonsScrollView->setContentSize({pageCount() * scrollWidth, m_buttonsScrollView->bounds().height()});

    // There are three cases. If the button is wanted and not yet made, it is created once with the
    // stored colours. If it is wanted and already exists, it is detached to be re-added below. If
    // it is not wanted, any existing button is dropped.
    const bool destructiveWanted = m_destructiveButtonTitle || m_destructiveHandler;
    if (destructiveWanted && !m_destructiveButton) {
        m_destructiveButton = actionButtonWithTitle(m_destructiveButtonTitle, bottom(*m_pageControl));
        platform::Button* tapped = m_destructiveButton.get();
        m_destructiveButton->addAction(ControlEvent::TouchUpInside, [self, tapped] {
            if (auto sheet = self.lock()) sheet->destructiveButtonClicked(*tapped);
        });
        for (const auto& [state, color] : m_destructiveButtonBackgroundColors) {
            m_destructiveButton->setBackgroundImage(ImageQSActionSheet::imageWithColor(color, m_destructiveButton->bounds().size),
                                                    static_cast<ControlState>(state));
        }
        for (const auto& [state, color] : m_destructiveButtonTitleColors) {
            m_destructiveButton->setTitleColor(color, static_cast<ControlState>(state));
        }
    } else if (destructiveWanted) {
        m_destructiveButton->removeFromSuperview();
    } else if (m_destructiveButton) {
        m_destructiveButton->removeFromSuperview();
        m_destructiveButton = nullptr;
    }

    // The cancel button is created once, with its title fixed at that moment, so
    // setCancelButtonTitle after the first show has no visible effect. The top given here is later
    // moved by prepareForShow.
    if (!m_cancelButton) {
        const double destructiveHeight = m_destructiveButton ? m_destructiveButton->bounds().height() : 0;
        m_cancelButton = actionButtonWithTitle(m_cancelButtonTitle, bottom(*m_pageControl) + destructiveHeight + 10);
        platform::Button* tapped = m_cancelButton.get();
        m_cancelButton->addAction(ControlEvent::TouchUpInside, [self, tapped] {
            if (auto sheet = self.lock()) sheet->cancelButtonClicked(*tapped);
        });
    } else {
        m_cancelButton->removeFromSuperview();
    }

    // Detaching the buttons above means each one is added once, after the grid rebuild.
    if (m_destructiveButton) m_contentView->addSubview(m_destructiveButton);
    m_contentView->addSubview(m_cancelButton);
}

// Lays the panel out after addButtons has sized the grid. For a two-row grid with dots and a
// destructive button: grid 30–220, dots 220–240, destructive 245–287, cancel 297–339, panel height
// 359, pinned to the sheet's bottom.
void QSActionSheet::prepareForShow() {
    addButtons();
    const int pages = pageCount();
    // The dots show only from 9 items, the first count that needs a second page.
    m_pageControl->setHidden(m_items.size() < 9);
    m_pageControl->setNumberOfPages(pages);

    const auto reference = m_referView.lock();
    // The sheet takes the reference view's size before the panel's y is computed from
    // bounds().height() below.
    if (reference) setFrame({frame().origin, reference->bounds().size});

    Rect pageFrame = m_pageControl->frame();
    pageFrame.origin.y = bottom(*m_buttonsScrollView);
    m_pageControl->setFrame(pageFrame);
    const double gap = m_pageControl->isHidden() ? 0 : 5;

    double destructiveHeight = 0;
    if (m_destructiveButton) {
        Rect destructiveFrame = m_destructiveButton->frame();
        destructiveFrame.origin.y = bottom(*m_pageControl) + gap;
        m_destructiveButton->setFrame(destructiveFrame);
        destructiveHeight = m_destructiveButton->bounds().height();
    }
    Rect cancelFrame = m_cancelButton->frame();
    cancelFrame.origin.y = bottom(*m_pageControl) + gap + destructiveHeight + 10;
    m_cancelButton->setFrame(cancelFrame);

    Rect contentFrame = m_contentView->frame();
    contentFrame.size.height = bottom(*m_cancelButton) + 20;
    contentFrame.origin.y = bounds().height() - contentFrame.size.height;
    m_contentView->setFrame(contentFrame);
}

void QSActionSheet::show() { showFromView(nullptr); }

void QSActionSheet::showFromView(const std::shared_ptr<platform::View>&) {
    const auto reference = topPresentedView();
    if (!reference) return;
    m_referView = reference;
    m_buttonsScrollView->setDelegate(std::static_pointer_cast<QSActionSheet>(shared_from_this()));
    prepareForShow();

    // The panel starts just below the bottom edge with the mask transparent. The animation then
    // fades the mask in and raises the panel to rest on the bottom edge.
    setFrame(reference->frame());
    m_maskView->setFrame(reference->frame());
    m_maskView->setAlpha(0);
    Rect contentFrame = m_contentView->frame();
    contentFrame.origin.y = reference->frame().height();
    m_contentView->setFrame(contentFrame);

    // Once added, the reference view holds the sheet, which keeps it alive while it shows even if
    // its creator let go.
    reference->addSubview(shared_from_this());
    m_showing = true;

    const double restingY = reference->frame().height() - m_contentView->frame().height();
    View::animate(slideSeconds, [this, restingY] {
        m_maskView->setAlpha(1);
        Rect frame = m_contentView->frame();
        frame.origin.y = restingY;
        m_contentView->setFrame(frame);
    });
}

// A second call during a slide-out starts another animation, because m_showing drops only when a
// completion runs.
void QSActionSheet::dismiss() {
    if (!m_showing) return;
    const auto reference = m_referView.lock();
    // The completion holds the sheet strongly, so it stays alive through removeFromSuperview even
    // when the reference view was its last owner.
    auto self = std::static_pointer_cast<QSActionSheet>(shared_from_this());
    View::animate(
        slideSeconds,
        [this, &reference, &self] {
            m_maskView->setAlpha(0);
            Rect frame = m_contentView->frame();
            // Without a reference view, the panel stays in place and only the mask fades.
            frame.origin.y = reference ? reference->frame().height() : frame.origin.y;
            m_contentView->setFrame(frame);
            // Added again, so that it stays in front while it slides out.
            if (reference) reference->addSubview(self);
        },
        [self](bool) {
            self->removeFromSuperview();
            self->m_showing = false;
        });
}

void QSActionSheet::buttonClicked(platform::Button& button) {
    // Compared as unsigned numbers, so a negative tag is no index either.
    const auto index = static_cast<unsigned long>(button.tag());
    if (index < m_items.size()) {
        // The item is copied out of the vector because a handler that calls addItem may reallocate
        // it.
        const std::shared_ptr<QSActionSheetItem> item = m_items[index];
        // The item's handler runs before the sheet closes and receives the item itself.
        if (item->handler()) item->handler()(item);
    }
    dismiss();
}

void QSActionSheet::destructiveButtonClicked(platform::Button& button) {
    // The handler receives the destructive button; the sheet closes after the handler returns.
    if (m_destructiveHandler) m_destructiveHandler(button);
    dismiss();
}

void QSActionSheet::cancelButtonClicked(platform::Button&) { dismiss(); }

bool QSActionSheet::accessibilityPerformEscape() {
    // Returning false when the sheet is not showing, or has no cancel button yet, leaves the
    // escape unhandled here.
    if (!m_showing || !m_cancelButton) return false;
    cancelButtonClicked(*m_cancelButton);
    return true;
}

void QSActionSheet::scrollViewDidEndDecelerating(platform::ScrollView& scrollView) {
    const double width = bounds().width();
    // A zero or NaN width returns before dividing.
    if (!(width > 0)) return;
    const double offset = std::trunc(scrollView.contentOffset().x);
    // Example: an offset of 750 on a sheet 375 wide gives page 2.
    m_pageControl->setCurrentPage(static_cast<int>(std::trunc(offset / width)));
}
