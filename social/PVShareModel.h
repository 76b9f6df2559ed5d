#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

// The share information a pushed page gets from its page ("image", "link", "title"). Each
// field is absent unless the reply held text under its key. Filled once, then only read.
class PVShareModel {
public:
    PVShareModel() = default;
    explicit PVShareModel(const platform::Value::Dictionary& dictionary) { initWithDictionary(dictionary); }
    static std::shared_ptr<PVShareModel> PVShareModelWithDictionary(const platform::Value::Dictionary& dictionary);

    void initWithDictionary(const platform::Value::Dictionary& dictionary);
    // Setting a value by name: the three keys fill their fields (text only); any other key
    // is accepted and ignored.
    void setValue(const platform::Value& value, std::string_view key);

    const std::optional<std::string>& weChatShareImage() const { return m_weChatShareImage; }
    void setWeChatShareImage(std::optional<std::string> value) { m_weChatShareImage = std::move(value); }
    const std::optional<std::string>& weChatShareLink() const { return m_weChatShareLink; }
    void setWeChatShareLink(std::optional<std::string> value) { m_weChatShareLink = std::move(value); }
    const std::optional<std::string>& weChatShareTitle() const { return m_weChatShareTitle; }
    void setWeChatShareTitle(std::optional<std::string> value) { m_weChatShareTitle = std::move(value); }

private:
    std::optional<std::string> m_weChatShareImage;
    std::optional<std::string> m_weChatShareLink;
    std::optional<std::string> m_weChatShareTitle;
};
