#pragma once

#include <memory>
#include <optional>

#include "platform/ui/drawing/Color.h"
#include "platform/ui/views/View.h"

namespace platform {

// The thin bar that shows a WebViewProgress: a filled part as wide as the progress is of
// the view, growing over 0.27 s when animated; at 1.0 the filled part fades out over
// 0.27 s after 0.1 s and is then emptied; below 1.0 it is made fully visible again.
class WebViewProgressView : public View {
public:
    static constexpr double barAnimationDuration = 0.27;
    static constexpr double fadeAnimationDuration = 0.27;
    static constexpr double fadeOutDelay = 0.1;
    // The filled part's colour when the application's window has no tint of its own.
    static constexpr Color defaultBarColor = Color::rgb8(22, 126, 251);

    // `windowTint`: the application window's tint colour, if it has one.
    explicit WebViewProgressView(const Rect& frame = {}, std::optional<Color> windowTint = std::nullopt);

    const std::shared_ptr<View>& progressBarView() const { return m_progressBarView; }
    float progress() const { return m_progress; }
    void setProgress(float progress, Animated animated = Animated::No);

private:
    std::shared_ptr<View> m_progressBarView;
    float m_progress = 0;
};

} // namespace platform
