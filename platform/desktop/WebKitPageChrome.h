#pragma once

#include <webkit2/webkit2.h>

namespace platform {

// What a browser would add to a WebKitGTK page and the application's screens have not:
// context menus, scroll bars the web view's scroll view does not show, and a copy that
// empties the desktop clipboard when nothing is selected (a page whose text cannot be
// selected).
namespace WebKitPageChrome {

// The page script that lets a copy or a cut key through only with a selection.
void addTo(WebKitUserContentManager* manager);
// No context menu on the view's pages.
void keepFrom(WebKitWebView* view);
// Shows or hides the page's scroll bars.
void showScrollBars(WebKitWebView* view, bool vertical, bool horizontal);

} // namespace WebKitPageChrome

} // namespace platform
