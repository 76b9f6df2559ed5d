#pragma once

#include <optional>

#include "platform/ui/views/View.h"

namespace platform {

// A thin bar filled from the left to its progress (0 to 1). The track and the filled
// part are subviews; the filled part's width follows the progress, animated when asked.
class ProgressView : public View {
public:
    static constexpr double defaultHeight = 2;
    static constexpr double animationDuration = 0.25;

    explicit ProgressView(const Rect& frame = {});

    double progress() const { return m_progress; }
    void setProgress(double progress, Animated animated = Animated::No);
    // The filled part's colour: its own, else the tint colour.
    Color progressTintColor() const { return m_progressTint.value_or(tintColor()); }
    void setProgressTintColor(std::optional<Color> color);
    // The unfilled part's colour (light grey unless set).
    Color trackTintColor() const { return m_trackTint.value_or(Color::white(0.85)); }
    void setTrackTintColor(std::optional<Color> color);
    // The filled part as shown (its frame moves while the progress animates).
    const View& progressBar() const { return *m_bar; }

    Size sizeThatFits(Size size) const override { return {size.width, defaultHeight}; }

protected:
    void layoutSubviews() override;
    void tintColorDidChange() override { refreshColors(); }

private:
    Rect barFrame() const;
    void refreshColors();

    double m_progress = 0;
    std::optional<Color> m_progressTint;
    std::optional<Color> m_trackTint;
    std::shared_ptr<View> m_track;
    std::shared_ptr<View> m_bar;
};

} // namespace platform
