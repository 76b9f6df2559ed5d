#include "platform/components/AlertCard.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/TextBounds.h"
#include "platform/ui/controllers/Application.h"
#include "platform/ui/controllers/Window.h"

namespace platform {
namespace {

constexpr Color textColor = Color::white(0.2);

Font face(const std::string& name, double pointSize) {
    return Font::named(name, pointSize).value_or(Font::systemFont(pointSize));
}

std::shared_ptr<Label> makeTextLabel(std::optional<std::string> text, const Font& font) {
    auto label = std::make_shared<Label>();
    if (text) text = boundedText(*text, AlertCard::maximumTextBytes);
    label->setText(std::move(text));
    label->setFont(font);
    label->setTextColor(textColor);
    label->setTextAlignment(TextAlignment::Center);
    label->setNumberOfLines(0);
    label->setLineBreakMode(LineBreakMode::WordWrap);
    return label;
}

} // namespace

AlertCard::AlertCard(std::optional<std::string> title, std::optional<std::string> message)
    : View(Rect{0, 0, defaultWidth, 0}), m_textScrollView(std::make_shared<ScrollView>()),
      m_titleLabel(makeTextLabel(std::move(title), face("HelveticaNeue-Bold", 18))),
      m_messageLabel(makeTextLabel(std::move(message), face("HelveticaNeue", 15))) {
    setBackgroundColor(Color::white());
    addSubview(m_textScrollView);
    m_textScrollView->addSubview(m_titleLabel);
    m_textScrollView->addSubview(m_messageLabel);
}

Color AlertCard::defaultBackgroundColor(AlertActionStyle style) {
    switch (style) {
    case AlertActionStyle::Default: return Color::rgb8(52, 152, 219);
    case AlertActionStyle::Cancel: return Color::rgb8(127, 140, 141);
    case AlertActionStyle::Destructive: return Color::rgb8(231, 76, 60);
    }
    return Color::rgb8(52, 152, 219);
}

Color AlertCard::buttonColor(AlertActionStyle style) const {
    return style == AlertActionStyle::Destructive ? m_destructiveColor : defaultBackgroundColor(style);
}

void AlertCard::addAction(std::shared_ptr<AlertAction> action) {
    if (!action) return;
    auto button = std::make_shared<Button>();
    button->setTitle(action->title(), ControlState::Normal);
    button->titleLabel().setFont(face("HelveticaNeue", 18));
    button->setBackgroundColor(buttonColor(action->style()));
    button->layer().setCornerRadius(4);
    std::weak_ptr<AlertCard> weakSelf = std::static_pointer_cast<AlertCard>(shared_from_this());
    button->addAction(ControlEvent::TouchUpInside, [weakSelf, index = m_actions.size()] {
        if (auto self = weakSelf.lock()) self->buttonTapped(index);
    });
    m_actions.push_back(std::move(action));
    m_buttons.push_back(button);
    addSubview(button);
    setNeedsLayout();
}

void AlertCard::setDestructiveColor(const Color& color) {
    m_destructiveColor = color;
    for (std::size_t i = 0; i < m_actions.size(); ++i) {
        if (m_actions[i]->style() == AlertActionStyle::Destructive) m_buttons[i]->setBackgroundColor(color);
    }
}

void AlertCard::setButtonSpacing(double spacing) {
    m_buttonSpacing = spacing;
    setNeedsLayout();
}

void AlertCard::setButtonInset(double inset) {
    m_buttonInset = inset;
    setNeedsLayout();
}

// --- Layout ----------------------------------------------------------------------------

bool AlertCard::hasText(const Label& label) { return label.text() && !label.text()->empty(); }

double AlertCard::textHeight(const Label& label, double width) const {
    return hasText(label) ? label.sizeThatFits({width, 0}).height : 0;
}

// One or two buttons make a row; three or more stand in a stack, the first on top.
double AlertCard::buttonBlockHeight() const {
    std::size_t count = m_buttons.size();
    if (count == 0) return 0;
    if (count <= 2) return buttonHeight;
    return double(count) * buttonHeight + double(count - 1) * m_buttonSpacing;
}

Size AlertCard::sizeThatFits(Size size) const {
    double width = size.width > 0 ? size.width : bounds().width();
    double textWidth = std::max(0.0, width - 2 * textSideInset);
    double titleHeight = textHeight(*m_titleLabel, textWidth);
    double messageHeight = textHeight(*m_messageLabel, textWidth);
    double height = textTop + titleHeight + messageHeight + textButtonGap;
    if (titleHeight > 0 && messageHeight > 0) height += titleMessageGap;
    if (!m_buttons.empty()) height += buttonBlockHeight() + buttonBottomInset;
    return {width, height};
}

// The text hangs from the top and the buttons stand on the bottom, so that a card given
// its own size keeps both in view. The text's scroll view fills the card above the buttons;
// the labels stand in it where they would stand in the card.
void AlertCard::layoutSubviews() {
    double width = bounds().width();
    double textWidth = std::max(0.0, width - 2 * textSideInset);
    double y = textTop;
    for (Label* label : {m_titleLabel.get(), m_messageLabel.get()}) {
        label->setHidden(!hasText(*label));
        if (label->isHidden()) continue;
        if (y > textTop) y += titleMessageGap;
        double height = textHeight(*label, textWidth);
        label->setFrame({textSideInset, y, textWidth, height});
        y += height;
    }

    double top = bounds().height() - buttonBottomInset - buttonBlockHeight();
    double textAreaHeight = m_buttons.empty() ? bounds().height() : std::max(0.0, top);
    m_textScrollView->setFrame({0, 0, width, textAreaHeight});
    m_textScrollView->setContentSize({width, y + textButtonGap});
    double rowWidth = std::max(0.0, width - 2 * m_buttonInset);
    if (m_buttons.size() == 2) {
        double half = (rowWidth - m_buttonSpacing) / 2;
        m_buttons[0]->setFrame({m_buttonInset, top, half, buttonHeight});
        m_buttons[1]->setFrame({m_buttonInset + half + m_buttonSpacing, top, half, buttonHeight});
        return;
    }
    for (std::size_t i = 0; i < m_buttons.size(); ++i) {
        m_buttons[i]->setFrame({m_buttonInset, top + double(i) * (buttonHeight + m_buttonSpacing), rowWidth, buttonHeight});
    }
}

// --- Showing ---------------------------------------------------------------------------

void AlertCard::show(View& window, double topOffset, AlertBackgroundTap backgroundTap) {
    if (isPresented()) return;
    auto overlay = std::make_shared<AlertOverlay>(std::static_pointer_cast<AlertCard>(shared_from_this()), backgroundTap);
    m_overlay = overlay;
    overlay->present(window, topOffset);
}

bool AlertCard::showInWindow(double topOffset, AlertBackgroundTap backgroundTap) {
    const auto& windows = Application::shared().windows();
    if (windows.empty()) return false;
    show(*windows.front(), topOffset, backgroundTap);
    return true;
}

void AlertCard::hide() {
    if (auto overlay = m_overlay.lock()) overlay->dismiss();
}

bool AlertCard::isShown() const {
    auto overlay = m_overlay.lock();
    return overlay && !overlay->isDismissing();
}

bool AlertCard::cancel() {
    auto cancel = std::find_if(m_actions.begin(), m_actions.end(),
                               [](const auto& action) { return action->style() == AlertActionStyle::Cancel; });
    if (cancel == m_actions.end() || !isShown()) return false;
    buttonTapped(static_cast<std::size_t>(cancel - m_actions.begin()));
    return true;
}

// The hide starts first, so the handler runs while the card fades out; a second tap
// meanwhile finds the card hiding and runs nothing.
void AlertCard::buttonTapped(std::size_t index) {
    if (!isShown() || index >= m_actions.size()) return;
    auto action = m_actions[index];
    hide();
    action->run();
}

} // namespace platform
