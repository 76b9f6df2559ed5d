#include "social/QSActionSheetItem.h"

std::shared_ptr<QSActionSheetItem> QSActionSheetItem::itemWithImage(std::shared_ptr<platform::Image> image,
                                                                    std::optional<std::string> title,
                                                                    Handler handler) {
    return std::make_shared<QSActionSheetItem>(std::move(image), std::move(title), std::move(handler));
}

QSActionSheetItem::QSActionSheetItem(std::shared_ptr<platform::Image> image, std::optional<std::string> title,
                                     Handler handler)
    : m_image(std::move(image)), m_title(std::move(title)), m_handler(std::move(handler)) {
    initItem();
}

void QSActionSheetItem::initItem() {
    m_titleColor = platform::Color::white(0.1, 1);
    m_titleFont = platform::Font::systemFont(12);
}
