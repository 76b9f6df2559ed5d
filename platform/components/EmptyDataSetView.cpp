#include "platform/components/EmptyDataSetView.h"

#include <vector>

#include "platform/ui/motion/TapGestureRecognizer.h"

namespace platform {
namespace {

std::shared_ptr<Label> makeTextLabel(const Font& font) {
    auto label = std::make_shared<Label>();
    label->setFont(font);
    label->setTextColor(Color::white(0.6));
    label->setTextAlignment(TextAlignment::Center);
    label->setLineBreakMode(LineBreakMode::WordWrap);
    label->setNumberOfLines(0);
    return label;
}

} // namespace

EmptyDataSetView::EmptyDataSetView()
    : m_imageView(std::make_shared<ImageView>()),
      m_titleLabel(makeTextLabel(Font::systemFont(27))),
      m_descriptionLabel(makeTextLabel(Font::systemFont(17))) {
    setHidden(true);
    setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    addSubview(m_imageView);
    addSubview(m_titleLabel);
    addSubview(m_descriptionLabel);
    addGestureRecognizer(std::make_shared<TapGestureRecognizer>([this](GestureRecognizer&) {
        auto delegate = m_delegate.lock();
        if (auto* current = scrollView(); current && delegate) delegate->emptyDataSetDidTapView(*current);
    }));
}

std::shared_ptr<EmptyDataSetView> EmptyDataSetView::find(const ScrollView& scrollView) {
    for (const auto& subview : scrollView.subviews()) {
        if (auto placeholder = std::dynamic_pointer_cast<EmptyDataSetView>(subview)) return placeholder;
    }
    return nullptr;
}

std::shared_ptr<EmptyDataSetView> EmptyDataSetView::of(ScrollView& scrollView) {
    if (auto existing = find(scrollView)) return existing;
    auto placeholder = std::make_shared<EmptyDataSetView>();
    scrollView.addSubview(placeholder);
    return placeholder;
}

ScrollView* EmptyDataSetView::scrollView() const { return dynamic_cast<ScrollView*>(superview()); }

void EmptyDataSetView::reload() {
    auto* current = scrollView();
    auto source = m_source.lock();
    auto delegate = m_delegate.lock();
    if (current && source && (!delegate || delegate->emptyDataSetShouldDisplay(*current))) {
        show(*current, *source, delegate.get());
    } else {
        hide();
    }
}

void EmptyDataSetView::show(ScrollView& scrollView, EmptyDataSetSource& source, EmptyDataSetDelegate* delegate) {
    auto title = source.titleForEmptyDataSet(scrollView);
    auto description = source.descriptionForEmptyDataSet(scrollView);
    auto image = source.imageForEmptyDataSet(scrollView);
    m_titleLabel->setAttributedText(title);
    m_titleLabel->setHidden(!title);
    m_descriptionLabel->setAttributedText(description);
    m_descriptionLabel->setHidden(!description);
    m_imageView->setImage(image);
    m_imageView->setHidden(!image);

    setUserInteractionEnabled(!delegate || delegate->emptyDataSetShouldAllowTouch(scrollView));
    if (!m_scrollEnabledBeforeShown) m_scrollEnabledBeforeShown = scrollView.isScrollEnabled();
    scrollView.setScrollEnabled(delegate && delegate->emptyDataSetShouldAllowScroll(scrollView));

    setFrame({{0, 0}, scrollView.bounds().size});
    setHidden(false);
    scrollView.bringSubviewToFront(this);
    setNeedsLayout();
    layoutIfNeeded();
}

void EmptyDataSetView::hide() {
    setHidden(true);
    if (auto* current = scrollView(); current && m_scrollEnabledBeforeShown) {
        current->setScrollEnabled(*m_scrollEnabledBeforeShown);
    }
    m_scrollEnabledBeforeShown.reset();
}

void EmptyDataSetView::layoutSubviews() {
    double width = bounds().width() - 2 * horizontalMargin;
    std::vector<std::pair<View*, Size>> stack;
    if (!m_imageView->isHidden()) stack.emplace_back(m_imageView.get(), m_imageView->sizeThatFits({}));
    for (Label* label : {m_titleLabel.get(), m_descriptionLabel.get()}) {
        if (!label->isHidden()) stack.emplace_back(label, Size{width, label->sizeThatFits({width, 0}).height});
    }
    double total = 0;
    for (const auto& [view, size] : stack) total += size.height;
    if (!stack.empty()) total += spacing * static_cast<double>(stack.size() - 1);

    double y = (bounds().height() - total) / 2;
    for (const auto& [view, size] : stack) {
        view->setFrame({(bounds().width() - size.width) / 2, y, size.width, size.height});
        y += size.height + spacing;
    }
}

void setEmptyDataSetSource(ScrollView& scrollView, std::weak_ptr<EmptyDataSetSource> source) {
    EmptyDataSetView::of(scrollView)->setSource(std::move(source));
}

void setEmptyDataSetDelegate(ScrollView& scrollView, std::weak_ptr<EmptyDataSetDelegate> delegate) {
    EmptyDataSetView::of(scrollView)->setDelegate(std::move(delegate));
}

void reloadEmptyDataSet(ScrollView& scrollView) { EmptyDataSetView::of(scrollView)->reload(); }

} // namespace platform
