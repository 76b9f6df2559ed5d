#pragma once

class NVWebViewProvider;

// Two settings every web screen gives its web view.
class PVIsShowSlide {
public:
    PVIsShowSlide() = delete;

    // Turns off the horizontal, then the vertical scroll indicator.
    static void isShowScrollSlide(NVWebViewProvider& webView);
    // The page's text can no longer be selected and a long press shows no callout.
    static void copyIsForbidden(NVWebViewProvider& webView);
};
