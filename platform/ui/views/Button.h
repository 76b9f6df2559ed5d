#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/views/Control.h"
#include "platform/ui/drawing/Image.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

namespace platform {

// The platform's custom button: per state a title, title colour, image and background
// image (a state without its own takes the normal state's), shown in a title label and
// an image view side by side, centred in the bounds less the content insets.
class Button : public Control {
public:
    explicit Button(const Rect& frame = {});

    void setTitle(std::optional<std::string> title, ControlState state);
    std::optional<std::string> titleForState(ControlState state) const;
    void setTitleColor(std::optional<Color> color, ControlState state);
    Color titleColorForState(ControlState state) const; // white when none is set
    void setImage(std::shared_ptr<Image> image, ControlState state);
    std::shared_ptr<Image> imageForState(ControlState state) const;
    void setBackgroundImage(std::shared_ptr<Image> image, ControlState state);
    std::shared_ptr<Image> backgroundImageForState(ControlState state) const;

    // The values of the current state.
    std::optional<std::string> currentTitle() const { return titleForState(state()); }
    Color currentTitleColor() const { return titleColorForState(state()); }
    std::shared_ptr<Image> currentImage() const { return imageForState(state()); }
    std::shared_ptr<Image> currentBackgroundImage() const { return backgroundImageForState(state()); }

    // Subviews: the background image view at the back, then the image view and the title
    // label. They show the current state's values after each change.
    Label& titleLabel() const { return *m_titleLabel; }
    ImageView& imageView() const { return *m_imageView; }
    ImageView& backgroundImageView() const { return *m_backgroundImageView; }


    Size sizeThatFits(Size size) const override;

protected:
    void layoutSubviews() override;
    void stateDidChange() override;

private:
    template <typename T>
    static std::optional<T> lookUp(const std::map<unsigned, T>& values, ControlState state);
    void refresh();

    std::map<unsigned, std::string> m_titles;
    std::map<unsigned, Color> m_titleColors;
    std::map<unsigned, std::shared_ptr<Image>> m_images;
    std::map<unsigned, std::shared_ptr<Image>> m_backgroundImages;
    std::shared_ptr<ImageView> m_backgroundImageView;
    std::shared_ptr<ImageView> m_imageView;
    std::shared_ptr<Label> m_titleLabel;
};

} // namespace platform
