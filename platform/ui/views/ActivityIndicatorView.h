#pragma once

#include "platform/ui/views/View.h"

namespace platform {

// A spinner that turns while animating; hidden when stopped unless told otherwise.
class ActivityIndicatorView : public View {
public:
    enum class Style { WhiteLarge, White, Gray };

    explicit ActivityIndicatorView(Style style = Style::White);

    Style style() const { return m_style; }
    Color color() const;
    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return m_animating; }
    void setHidesWhenStopped(bool hides);

    Size sizeThatFits(Size) const override;

private:
    Style m_style;
    bool m_animating = false;
    bool m_hidesWhenStopped = true;
};

} // namespace platform
