#pragma once

#include <memory>
#include <optional>

#include "platform/components/EmptyDataSetDelegate.h"
#include "platform/components/EmptyDataSetSource.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/ScrollView.h"

namespace platform {

// The empty-state placeholder of a scroll view: image, title and description stacked and
// centred over the scroll view's area, shown by reload() exactly while there is a source
// and the delegate answers that it should display. Its source and delegate are not owned.
//
// A scroll view has at most one, made hidden on first use (of()) and kept as its subview.
class EmptyDataSetView : public View {
public:
    EmptyDataSetView();

    // The scroll view's placeholder, made when it has none yet.
    static std::shared_ptr<EmptyDataSetView> of(ScrollView& scrollView);
    // The scroll view's placeholder if it has one.
    static std::shared_ptr<EmptyDataSetView> find(const ScrollView& scrollView);

    void setSource(std::weak_ptr<EmptyDataSetSource> source) { m_source = std::move(source); }
    void setDelegate(std::weak_ptr<EmptyDataSetDelegate> delegate) { m_delegate = std::move(delegate); }
    // Asks the source and the delegate again and shows or hides the placeholder. While
    // shown, the scroll view scrolls only when the delegate allows it; hiding gives the
    // scroll view back the scrolling it had.
    void reload();
    bool isShown() const { return !isHidden(); }

    ImageView& imageView() const { return *m_imageView; }
    Label& titleLabel() const { return *m_titleLabel; }
    Label& descriptionLabel() const { return *m_descriptionLabel; }

    static constexpr double horizontalMargin = 20;
    static constexpr double spacing = 11;

protected:
    void layoutSubviews() override;

private:
    ScrollView* scrollView() const;
    void show(ScrollView& scrollView, EmptyDataSetSource& source, EmptyDataSetDelegate* delegate);
    void hide();

    std::weak_ptr<EmptyDataSetSource> m_source;
    std::weak_ptr<EmptyDataSetDelegate> m_delegate;
    // The scroll view's own setting, given back when the placeholder hides.
    std::optional<bool> m_scrollEnabledBeforeShown;
    std::shared_ptr<ImageView> m_imageView;
    std::shared_ptr<Label> m_titleLabel;
    std::shared_ptr<Label> m_descriptionLabel;
};

// The scroll view's empty state, as its users speak of it.
void setEmptyDataSetSource(ScrollView& scrollView, std::weak_ptr<EmptyDataSetSource> source);
void setEmptyDataSetDelegate(ScrollView& scrollView, std::weak_ptr<EmptyDataSetDelegate> delegate);
void reloadEmptyDataSet(ScrollView& scrollView);

} // namespace platform
