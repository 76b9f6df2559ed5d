#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/components/AlertAction.h"
#include "platform/components/AlertOverlay.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/ScrollView.h"
#include "platform/ui/views/View.h"

namespace platform {

// The alert view with actions: a white card with a title, a message and a row (one or two
// actions) or a stack (three or more) of buttons at its bottom. Shown over a window on a
// dimmed overlay; a button closes it and then runs its action's handler while the card
// fades out.
//
// Made with std::make_shared. Once shown, the window holds the card until its hide has
// finished, so a caller need not keep it.
class AlertCard : public View {
public:
    static constexpr double defaultWidth = 280;
    static constexpr double buttonHeight = 44;
    static constexpr double defaultButtonSpacing = 6;
    static constexpr double defaultButtonInset = 15;
    // The button row's distance from the card's bottom edge.
    static constexpr double buttonBottomInset = 15;
    // Where the text stands: its top, its side margins, the gap between title and message
    // and the gap between text and buttons.
    static constexpr double textTop = 20;
    static constexpr double textSideInset = 15;
    static constexpr double titleMessageGap = 8;
    static constexpr double textButtonGap = 20;

    // The title and the message are shown cut to this many bytes, the bound of a pushed
    // payload: a message of megabytes costs no more to lay out than that.
    static constexpr std::size_t maximumTextBytes = 4096;

    // An empty title or message takes no room, like an absent one.
    AlertCard(std::optional<std::string> title, std::optional<std::string> message);

    // The title and message stand in a scroll view above the buttons: a card capped at
    // the window's height (see show()) scrolls its text and keeps its buttons in view.
    ScrollView& textScrollView() const { return *m_textScrollView; }
    Label& titleLabel() const { return *m_titleLabel; }
    Label& messageLabel() const { return *m_messageLabel; }
    // One button per action, in the order the actions were added.
    const std::vector<std::shared_ptr<Button>>& buttons() const { return m_buttons; }
    const std::vector<std::shared_ptr<AlertAction>>& actions() const { return m_actions; }
    void addAction(std::shared_ptr<AlertAction> action);

    // The background of destructive buttons, those added already and those to come.
    void setDestructiveColor(const Color& color);
    // The space between neighbouring buttons, side by side or stacked.
    void setButtonSpacing(double spacing);
    // The distance of the buttons from the card's left and right edges.
    void setButtonInset(double inset);

    // The default background of a style's buttons (destructive: before any change).
    static Color defaultBackgroundColor(AlertActionStyle style);

    // Shows the card over `window` (the root of a view tree): a full-size dimmed overlay
    // fades in while the card grows from a tenth of its size, in 0.3 s. The card is
    // centred horizontally; its top edge stands `topOffset` below the window's top when
    // that is positive, else it is centred vertically. A card without a height (none was
    // given before showing) takes the height of its content. No card is taller than the
    // window, and one that would reach below its bottom edge rises until it does not, so
    // that its buttons always show. Showing a card that is shown already, or still hiding,
    // does nothing.
    void show(View& window, double topOffset, AlertBackgroundTap backgroundTap);
    // The same over the application's first window. Answers false, showing nothing, when
    // the application has no window.
    bool showInWindow(double topOffset, AlertBackgroundTap backgroundTap);
    // Shrinks the card while the overlay fades out, in 0.3 s, then takes the overlay away.
    // Does nothing unless the card is shown and not hiding already.
    void hide();
    // As a tap on the button of the first cancel-style action. Answers false, doing
    // nothing, when the card has no such action or is not shown.
    bool cancel();
    // Escape is a cancel.
    bool accessibilityPerformEscape() override { return cancel(); }
    // From show() until the overlay has been taken away.
    bool isPresented() const { return !m_overlay.expired(); }
    // Presented and not hiding: its buttons take taps.
    bool isShown() const;
    // The overlay while presented.
    std::shared_ptr<AlertOverlay> overlay() const { return m_overlay.lock(); }

    // The height the content needs at the given width.
    Size sizeThatFits(Size size) const override;

protected:
    void layoutSubviews() override;

private:
    static bool hasText(const Label& label);
    double textHeight(const Label& label, double width) const;
    double buttonBlockHeight() const;
    Color buttonColor(AlertActionStyle style) const;
    void buttonTapped(std::size_t index);

    std::shared_ptr<ScrollView> m_textScrollView;
    std::shared_ptr<Label> m_titleLabel;
    std::shared_ptr<Label> m_messageLabel;
    std::vector<std::shared_ptr<AlertAction>> m_actions;
    std::vector<std::shared_ptr<Button>> m_buttons;
    Color m_destructiveColor = defaultBackgroundColor(AlertActionStyle::Destructive);
    double m_buttonSpacing = defaultButtonSpacing;
    double m_buttonInset = defaultButtonInset;
    std::weak_ptr<AlertOverlay> m_overlay;
};

} // namespace platform
