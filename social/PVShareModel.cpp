/*
 * Fills a share model from a page's reply dictionary by looking up each of the three keys. A
 * missing key is passed to setValue as an empty value, so each call sets all three fields, and a
 * second call clears any field whose key is absent or not text.
 */
#include "social/PVShareModel.h"

std::shared_ptr<PVShareModel> PVShareModel::PVShareModelWithDictionary(const platform::Value::Dictionary& dictionary) {
    return std::make_shared<PVShareModel>(dictionary);
}

void PVShareModel::initWithDictionary(const platform::Value::Dictionary& dictionary) {
    for (const char* key : {"image", "link", "title"}) {
        const auto found = dictionary.find(key);
        setValue(found == dictionary.end() ? platform::Value() : found->second, key);
    }
}

void PVShareModel::setValue(const platform::Value& value, std::string_view key) {
    std::optional<std::string> text;
    if (const std::string* string = value.string()) text = *string;
    if (key == "image") {
        m_weChatShareImage = std::move(text);
    } else if (key == "link") {
        m_weChatShareLink = std::move(text);
    } else if (key == "title") {
        m_weChatShareTitle = std::move(text);
    }
}
