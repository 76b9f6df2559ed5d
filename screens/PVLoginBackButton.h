#pragma once

#include <functional>
#include <memory>

namespace platform {
class Button;
class Image;
} // namespace platform

// The back button of the two login screens: "Back" for the normal state and "Back_hover"
// for the pressed one, each in its own colours, redrawn aspect-fit at 0.8 of its size.
// `sourceImage` hears each of the two images as loaded (the login screen logs them).
void layoutLoginBackButtonImages(platform::Button& button,
                                 const std::function<void(const std::shared_ptr<platform::Image>&)>& sourceImage = {});
