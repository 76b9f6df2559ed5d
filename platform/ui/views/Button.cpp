/*
 * Holds titles, title colours, images and background images per state in maps keyed by the state's
 * flag bits, and a state without its own entry falls back to Normal. Each setter and each state
 * change calls refresh, which copies the current state's values into the three subviews, hides the
 * empty ones and asks for layout. layoutSubviews then fills the bounds with the background image
 * view and centres the image and title side by side.
 */
#include "platform/ui/views/Button.h"

#include <algorithm>

namespace platform {
namespace {

// The flag bits as a map key, so each combined state is a key of its own.
unsigned key(ControlState state) { return static_cast<unsigned>(state); }

} // namespace

Button::Button(const Rect& frame)
    : Control(frame), m_backgroundImageView(std::make_shared<ImageView>()), m_imageView(std::make_shared<ImageView>()),
      m_titleLabel(std::make_shared<Label>()) {
    m_titleLabel->setFont(Font::systemFont(15));
    m_titleLabel->setTextAlignment(TextAlignment::Center);
    m_titleLabel->setLineBreakMode(LineBreakMode::TruncateMiddle);
    // Added in this order so the background image view sits at the back; refresh then shows the
    // initial Normal values.
    addSubview(m_backgroundImageView);
    addSubview(m_imageView);
    addSubview(m_titleLabel);
    refresh();
}

// Falls back only to Normal, never to a single flag: for Highlighted|Selected (key 5) with only
// Highlighted and Normal set, Normal's value is returned.
template <typename T>
std::optional<T> Button::lookUp(const std::map<unsigned, T>& values, ControlState state) {
    if (auto found = values.find(key(state)); found != values.end()) return found->second;
    if (auto normal = values.find(key(ControlState::Normal)); normal != values.end()) return normal->second;
    return std::nullopt;
}

void Button::setTitle(std::optional<std::string> title, ControlState state) {
    // A null title erases the state's entry, so the state falls back to Normal again.
    if (title) m_titles[key(state)] = std::move(*title);
    else m_titles.erase(key(state));
    refresh();
}

std::optional<std::string> Button::titleForState(ControlState state) const { return lookUp(m_titles, state); }

void Button::setTitleColor(std::optional<Color> color, ControlState state) {
    if (color) m_titleColors[key(state)] = *color;
    else m_titleColors.erase(key(state));
    refresh();
}

Color Button::titleColorForState(ControlState state) const {
    return lookUp(m_titleColors, state).value_or(Color::white());
}

void Button::setImage(std::shared_ptr<Image> image, ControlState state) {
    if (image) m_images[key(state)] = std::move(image);
    else m_images.erase(key(state));
    refresh();
}

std::shared_ptr<Image> Button::imageForState(ControlState state) const {
    return lookUp(m_images, state).value_or(nullptr);
}

void Button::setBackgroundImage(std::shared_ptr<Image> image, ControlState state) {
    if (image) m_backgroundImages[key(state)] = std::move(image);
    else m_backgroundImages.erase(key(state));
    refresh();
}

std::shared_ptr<Image> Button::backgroundImageForState(ControlState state) const {
    return lookUp(m_backgroundImages, state).value_or(nullptr);
}

void Button::stateDidChange() { refresh(); }

void Button::refresh() {
    auto title = currentTitle();
    m_titleLabel->setText(title);
    m_titleLabel->setTextColor(currentTitleColor());
    // A null or empty title hides the label and a null image hides its view; layout and sizing
    // read these hidden flags to give them zero size.
    m_titleLabel->setHidden(!title || title->empty());
    m_imageView->setImage(currentImage());
    m_imageView->setHidden(!m_imageView->image());
    m_backgroundImageView->setImage(currentBackgroundImage());
    m_backgroundImageView->setHidden(!m_backgroundImageView->image());
    setNeedsLayout();
}

void Button::layoutSubviews() {
    m_backgroundImageView->setFrame(bounds());
    Rect content = bounds();
    // The image is dereferenced only when its view is shown, which relies on refresh hiding the
    // view whenever it has no image.
    Size image = m_imageView->isHidden() ? Size{} : m_imageView->image()->size();
    Size title = m_titleLabel->isHidden() ? Size{} : m_titleLabel->sizeThatFits({});
    // The title is clipped to the width the image leaves, never below 0. With bounds 100 wide, an
    // image 20 wide and a title 50 wide: left = 50 − 35 = 15, so the image spans 15 to 35 and the
    // title 35 to 85.
    title.width = std::max(0.0, std::min(title.width, content.width() - image.width));
    // Image and title side by side, centred together.
    double left = content.midX() - (image.width + title.width) / 2;
    m_imageView->setFrame(Rect{left, content.midY() - image.height / 2, image.width, image.height});
    m_titleLabel->setFrame(Rect{left + image.width, content.midY() - title.height / 2, title.width, title.height});
}

// Ignores the proposed size and returns the combined width of image and title with the taller
// height.
Size Button::sizeThatFits(Size) const {
    Size image = m_imageView->isHidden() ? Size{} : m_imageView->image()->size();
    Size title = m_titleLabel->isHidden() ? Size{} : m_titleLabel->sizeThatFits({});
    return {image.width + title.width, std::max(image.height, title.height)};
}

} // namespace platform
