#include "web/PVEmptyDataSetDelegate.h"

#include "core/categories/ColorFlat.h"
#include "platform/ui/drawing/Font.h"

std::optional<platform::AttributedString> PVEmptyDataSetDelegate::titleForEmptyDataSet(platform::ScrollView&) {
    platform::TextAttributes attributes;
    attributes.font = platform::Font::boldSystemFont(18);
    attributes.foregroundColor = ColorFlat::colorWithHexCode("555555");
    return platform::AttributedString(titleText, attributes);
}

std::optional<platform::AttributedString> PVEmptyDataSetDelegate::descriptionForEmptyDataSet(platform::ScrollView&) {
    platform::ParagraphStyle paragraph;
    paragraph.lineBreakMode = platform::LineBreakMode::WordWrap;
    paragraph.alignment = platform::TextAlignment::Center;
    paragraph.lineSpacing = 2;
    platform::TextAttributes attributes;
    attributes.foregroundColor = platform::Color::rgb8(125, 127, 127);
    attributes.paragraphStyle = paragraph;
    return platform::AttributedString(descriptionText, attributes);
}
