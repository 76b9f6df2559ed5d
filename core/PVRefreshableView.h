#pragma once

#include <memory>

#include "platform/ui/views/ScrollView.h"

// What the offline check needs of a page the user can pull to refresh: the scroll view
// that carries its pull-to-refresh header. The web views answer it; the core services
// know them only by this.
class PVRefreshableView {
public:
    virtual ~PVRefreshableView() = default;
    virtual const std::shared_ptr<platform::ScrollView>& scrollView() const = 0;
};
