#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/drawing/Color.h"
#include "platform/ui/drawing/Font.h"
#include "platform/ui/drawing/Image.h"

// One icon of the action sheet: its image, the title under it (also the accessibility
// label of its button) and the handler its tap runs with the item.
class QSActionSheetItem : public std::enable_shared_from_this<QSActionSheetItem> {
public:
    using Handler = std::function<void(const std::shared_ptr<QSActionSheetItem>& item)>;

    static std::shared_ptr<QSActionSheetItem> itemWithImage(std::shared_ptr<platform::Image> image,
                                                            std::optional<std::string> title, Handler handler);
    // init: the defaults only (initItem).
    QSActionSheetItem() { initItem(); }
    // initWithImage:title:handler:
    QSActionSheetItem(std::shared_ptr<platform::Image> image, std::optional<std::string> title, Handler handler);
    virtual ~QSActionSheetItem() = default;

    // The title's colour (white 0.1) and font (system, 12), replacing earlier values.
    void initItem();

    const std::shared_ptr<platform::Image>& image() const { return m_image; }
    void setImage(std::shared_ptr<platform::Image> image) { m_image = std::move(image); }
    const std::optional<std::string>& title() const { return m_title; }
    void setTitle(std::optional<std::string> title) { m_title = std::move(title); }
    const platform::Color& titleColor() const { return m_titleColor; }
    void setTitleColor(const platform::Color& color) { m_titleColor = color; }
    const platform::Font& titleFont() const { return m_titleFont; }
    void setTitleFont(const platform::Font& font) { m_titleFont = font; }
    const Handler& handler() const { return m_handler; }
    void setHandler(Handler handler) { m_handler = std::move(handler); }

private:
    std::shared_ptr<platform::Image> m_image;
    std::optional<std::string> m_title;
    platform::Color m_titleColor;
    platform::Font m_titleFont = platform::Font::systemFont(12);
    Handler m_handler;
};
