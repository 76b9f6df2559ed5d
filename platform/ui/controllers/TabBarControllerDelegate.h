#pragma once

namespace platform {

class TabBarController;
class ViewController;

// Hears the user's choice of a tab (never a selection made in code). Both answers have
// the platform's defaults.
class TabBarControllerDelegate {
public:
    virtual ~TabBarControllerDelegate() = default;
    // Asked before the tapped tab is selected; false leaves the selection as it is.
    virtual bool shouldSelectViewController(TabBarController&, ViewController&) { return true; }
    // After the tapped tab is selected, also when it was selected already.
    virtual void didSelectViewController(TabBarController&, ViewController&) {}
};

} // namespace platform
