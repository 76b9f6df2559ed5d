#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/drawing/AttributedString.h"
#include "platform/ui/views/Control.h"

namespace platform {

class Image;

// What a tab bar shows for one tab: a title, an image (a selected image while selected),
// the title's text attributes per control state and a badge. Changes reach the bar that
// shows the item at once.
class TabBarItem : public std::enable_shared_from_this<TabBarItem> {
public:
    // Hears of each change of the items it observes (the bar that shows them). An item has
    // one observer at a time: the last that took it.
    class Observer {
    public:
        virtual void itemDidChange(const TabBarItem& item) = 0;

    protected:
        ~Observer() = default;
        void observe(TabBarItem& item) { item.m_observer = this; }
        void stopObserving(TabBarItem& item) {
            if (item.m_observer == this) item.m_observer = nullptr;
        }
    };

    explicit TabBarItem(std::optional<std::string> title = {}, std::shared_ptr<Image> image = {},
                        std::shared_ptr<Image> selectedImage = {});
    ~TabBarItem();
    TabBarItem(const TabBarItem&) = delete;
    TabBarItem& operator=(const TabBarItem&) = delete;

    const std::optional<std::string>& title() const { return m_title; }
    void setTitle(std::optional<std::string> title);
    const std::shared_ptr<Image>& image() const { return m_image; }
    void setImage(std::shared_ptr<Image> image);
    // Shown while the tab is selected; the image when none is set.
    const std::shared_ptr<Image>& selectedImage() const { return m_selectedImage ? m_selectedImage : m_image; }
    void setSelectedImage(std::shared_ptr<Image> image);
    long tag() const { return m_tag; }
    void setTag(long tag) { m_tag = tag; }
    // Shown in a badge at the image's corner when present.
    const std::optional<std::string>& badgeValue() const { return m_badgeValue; }
    void setBadgeValue(std::optional<std::string> value);

    // The attributes set for exactly that state (the bar's defaults apply where none are).
    void setTitleTextAttributes(std::optional<TextAttributes> attributes, ControlState state);
    std::optional<TextAttributes> titleTextAttributesForState(ControlState state) const;

private:
    void changed();

    std::optional<std::string> m_title;
    std::shared_ptr<Image> m_image;
    std::shared_ptr<Image> m_selectedImage;
    long m_tag = 0;
    std::optional<std::string> m_badgeValue;
    std::map<unsigned, TextAttributes> m_titleAttributes;
    Observer* m_observer = nullptr; // cleared by the observer when it lets go
};

} // namespace platform
