/*
 * Tests Value, a tree of text, numbers, booleans, null, bytes, dates, arrays and dictionaries,
 * through JSON reading and writing, the logged description form, numeric reads, and XML and binary
 * property lists. The helpers at the top build binary property lists byte by byte. That lets the
 * reader be fed cycles, odd keys and deep nesting that the writer never produces. everyKind
 * supplies one document holding each storable kind for round trips. The property-list tests run
 * once per format through a parameterised suite. Both readers are held to the same depth: 512
 * levels are read, 513 are refused.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"
#include "tests/support/TextPieces.h"

using platform::Bytes;
using platform::Date;
using platform::Value;

namespace {

using parvela::test::bytesOf;
using parvela::test::repeated;

// Writes the low `width` bytes of value, most significant first, and drops any higher bits. For
// example, 0x0102 with width 4 appends 00 00 01 02.
void appendBigEndian(Bytes& bytes, uint64_t value, int width) {
    for (int shift = (width - 1) * 8; shift >= 0; shift -= 8) bytes.push_back(static_cast<uint8_t>(value >> shift));
}

// A binary property list made by hand from encoded objects (references are 4 bytes wide);
// the first object is the top one.
Bytes binaryPropertyList(const std::vector<Bytes>& objects) {
    // The eight-byte header comes first, so the first object always starts at offset 8, and each
    // recorded offset is taken before its object is appended.
    Bytes bytes = bytesOf("bplist00");
    std::vector<uint64_t> offsets;
    for (const Bytes& object : objects) {
        offsets.push_back(bytes.size());
        bytes.insert(bytes.end(), object.begin(), object.end());
    }
    // The offset table starts right after the last object, and the trailer's final field points
    // here.
    uint64_t table = bytes.size();
    for (uint64_t offset : offsets) appendBigEndian(bytes, offset, 4);
    // The trailer is 32 bytes: six zero bytes, then the two width bytes, then three eight-byte
    // big-endian fields.
    bytes.insert(bytes.end(), 6, 0);
    bytes.push_back(4); // offset size
    bytes.push_back(4); // reference size
    // The three trailer fields are the object count, the top object's index (0 here, matching "the
    // first object is the top one"), and the table's position.
    appendBigEndian(bytes, objects.size(), 8);
    appendBigEndian(bytes, 0, 8);
    appendBigEndian(bytes, table, 8);
    return bytes;
}

// `depth` arrays, each holding the next; the innermost is empty, or holds the outermost
// when `cyclic`.
Bytes nestedBinaryArrays(uint32_t depth, bool cyclic = false) {
    // Object i sits at index i in the list, so array i refers to i + 1. When cyclic, the last
    // array refers back to 0; depth 3 gives 0 → 1 → 2 → 0.
    std::vector<Bytes> objects;
    for (uint32_t i = 0; i < depth; ++i) {
        bool last = i + 1 == depth;
        // The marker byte is the empty-array one for a plain innermost level, and the one-element
        // one otherwise. A one-element marker is followed by a four-byte reference.
        Bytes array{static_cast<uint8_t>(last && !cyclic ? 0xA0 : 0xA1)};
        if (!last || cyclic) appendBigEndian(array, last ? 0 : i + 1, 4);
        objects.push_back(array);
    }
    return binaryPropertyList(objects);
}

// A dictionary of one entry, "x" under the given encoded key object.
Bytes binaryDictionaryWithKey(Bytes key) {
    // After the one-entry marker come the key's reference (object 1) and the value's reference
    // (object 2), each four bytes wide.
    Bytes dictionary{0xD1, 0, 0, 0, 1, 0, 0, 0, 2};
    return binaryPropertyList({dictionary, key, Bytes{0x51, 'x'}});
}

// Holds one of each kind a property list can store, since null can't be stored, plus edge values.
// These include empty text and data, both int64 ends, and a real with no fraction that must come
// back as Real. The text carries XML special characters and non-ASCII to exercise escaping.
Value everyKind() {
    return Value::Dictionary{
        {"text", "a<&>\"' é 中"},
        {"empty text", ""},
        {"integer", 42},
        {"negative", -5},
        {"smallest", static_cast<long long>(std::numeric_limits<int64_t>::min())},
        {"largest", static_cast<long long>(std::numeric_limits<int64_t>::max())},
        {"real", 0.1},
        {"whole real", 1.0},
        {"yes", true},
        {"no", false},
        {"data", Bytes{0x00, 0x0a, 0xff, 0x7f}},
        {"empty data", Bytes{}},
        {"date", Date{1797258535}},
        {"date before 2001", Date{0}},
        {"array", Value::Array{1, "two", Value::Array{3.5}, Value::Dictionary{{"deep", false}}}},
        {"empty array", Value::Array{}},
        {"empty dictionary", Value::Dictionary{}},
    };
}

// The kind is compared on its own as well as the whole value. Among the cases, an integer one past
// the int64 maximum reads as a real rather than failing. "1e2" reads as a real, and "-0" reads as
// integer 0.
TEST(ValueJson, ReadingKeepsIntegerRealAndBooleanApart) {
    struct Case {
        const char* json;
        Value expected;
    } cases[] = {
        {"1", 1},
        {"1.0", 1.0},
        {"true", true},
        {"false", false},
        {"-7", -7},
        {"1e2", 100.0},
        {"9223372036854775807", static_cast<long long>(std::numeric_limits<int64_t>::max())},
        {"9223372036854775808", 9223372036854775808.0},
        {"18446744073709551615", 18446744073709551615.0},
        {"null", nullptr},
        {"\"1\"", "1"},
        {"[1, 1.0, true]", Value::Array{1, 1.0, true}},
        {"{\"a\": {\"b\": [null]}}", Value::Dictionary{{"a", Value::Dictionary{{"b", Value::Array{nullptr}}}}}},
        // A name given twice keeps its last value.
        {"{\"a\": 1, \"b\": [], \"a\": {\"c\": 2}}", Value::Dictionary{{"a", Value::Dictionary{{"c", 2}}}, {"b", Value::Array{}}}},
        {"[[], {}, [[1], {\"x\": [true]}], -0, 1.5e-3]",
         Value::Array{Value::Array{}, Value::Dictionary{}, Value::Array{Value::Array{1}, Value::Dictionary{{"x", Value::Array{true}}}}, 0, 0.0015}},
        {"\"\\u00e9\\n\\\"\"", "\u00e9\n\""},
    };
    // The source text is streamed into each failure message so a failing case names itself.
    for (const Case& c : cases) {
        auto value = Value::fromJson(c.json);
        ASSERT_TRUE(value) << c.json;
        EXPECT_EQ(value->kind(), c.expected.kind()) << c.json;
        EXPECT_EQ(*value, c.expected) << c.json;
    }
}

TEST(ValueJson, WritingKeepsKindsApartAndIsCompact) {
    EXPECT_EQ(Value(1).toJson(), "1");
    EXPECT_EQ(Value(1.0).toJson(), "1.0");
    EXPECT_EQ(Value(true).toJson(), "true");
    Value document = Value::Dictionary{{"list", Value::Array{1, 2.5, "x", nullptr, false}}, {"name", "é"}};
    EXPECT_EQ(document.toJson(), R"({"list":[1,2.5,"x",null,false],"name":"é"})");
    EXPECT_EQ(Value::fromJson(*document.toJson()), document);
}

// NaN and infinity have no JSON spelling, so they are written as null rather than failing. Such a
// document does not read back to an equal value.
TEST(ValueJson, NonFiniteRealsAreWrittenAsNull) {
    Value document = Value::Array{std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()};
    EXPECT_EQ(document.toJson(), "[null,null]");
}

// toJson fails rather than dropping bytes or dates, at any depth: at the top, inside a dictionary,
// or two arrays down.
TEST(ValueJson, DataAndDatesCannotBeWritten) {
    EXPECT_FALSE(Value(Bytes{1}).toJson().ok());
    EXPECT_FALSE(Value(Value::Dictionary{{"when", Date{0}}}).toJson().ok());
    EXPECT_FALSE(Value(Value::Array{1, Value::Array{Bytes{}}}).toJson().ok());
}

// The cases include empty and blank input, text after a complete value, leading zeros, invalid
// UTF-8 in a string, and mismatched brackets. They also cover nesting: 100000 open brackets, 513
// balanced levels (one past the deepest accepted below), and 100000 nested dictionaries.
TEST(ValueJson, TextThatIsNotJsonGivesNoValue) {
    const std::string cases[] = {
        "",
        "   ",
        "{",
        "[1,]",
        "{\"a\":1} trailing",
        "[1] [2]",
        "nul",
        "'single'",
        "{a:1}",
        "\"unterminated",
        "[1, 2",
        "01",
        "{\"a\" 1}",
        "\"\xff\"",
        "[1}",
        "{\"a\":1]",
        repeated("[", 100000),
        repeated("[", 513) + repeated("]", 513),
        repeated("{\"a\":", 100000) + "1" + repeated("}", 100000),
    };
    // Only the first 40 characters go into a failure message, since some cases run past 100000
    // characters.
    for (const std::string& text : cases)
        EXPECT_FALSE(Value::fromJson(text).ok()) << text.substr(0, 40);
}

// 512 levels is the deepest accepted, and the case above shows 513 is refused.
TEST(ValueJson, NestingUpToTheLimitIsRead) {
    auto value = Value::fromJson(repeated("[", 512) + repeated("]", 512));
    ASSERT_TRUE(value);
    EXPECT_TRUE(value->isArray());
    // Brackets inside text do not count.
    EXPECT_EQ(Value::fromJson("\"" + repeated("[", 1000) + "\""), Value(repeated("[", 1000)));
}

// In this form booleans print as 1 and 0, a whole real drops its fraction, and null prints as
// "<null>". Bytes print as hex in groups of four separated by a space. Containers put each element
// on its own line, four spaces in, and even an empty container takes two lines.
TEST(ValueDescription, LeavesAndContainersInThePlatformForm) {
    struct Case {
        Value value;
        const char* expected;
    } cases[] = {
        {"text as is", "text as is"},
        {42, "42"},
        {-3, "-3"},
        {0.5, "0.5"},
        {1.0, "1"},
        {0.1, "0.1"},
        {true, "1"},
        {false, "0"},
        {nullptr, "<null>"},
        {Bytes{0x0a, 0x1b, 0x2c, 0x3d, 0x4e}, "<0a1b2c3d 4e>"},
        {Bytes{}, "<>"},
        {Date{1797258535.75}, "2026-12-14 14:28:55 +0000"},
        {Value::Array{"a", "b"}, "(\n    a,\n    b\n)"},
        {Value::Array{}, "(\n)"},
        {Value::Dictionary{{"key", "value"}}, "{\n    key = value;\n}"},
        {Value::Dictionary{}, "{\n}"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.value.description(), c.expected);
}

// A reply nested a few thousand deep, or long, is described in bounded time and length:
// the description is made for log lines on the main thread.
TEST(ValueDescription, DeepOrLongValuesAreCutWithAnEllipsis) {
    // Each round wraps the tree in a dictionary inside an array, so 4000 rounds give 8000 nested
    // containers. Moving keeps each round from copying the growing tree.
    Value deep = Value::Array{};
    for (int i = 0; i < 4000; ++i) {
        Value::Dictionary level;
        level.emplace("k", std::move(deep));
        Value::Array wrapper;
        wrapper.emplace_back(std::move(level));
        deep = Value(std::move(wrapper));
    }
    std::string text = deep.description();
    // A cut text is at most the bound plus its three trailing dots. A nesting cut leaves "(...)"
    // where the inner part was.
    EXPECT_LE(text.size(), Value::maxDescriptionLength + 3);
    EXPECT_NE(text.find("(...)"), std::string::npos);

    // 100000 short strings overrun the length bound, and the text is cut to exactly the bound plus
    // "...".
    Value::Array many(100000, Value("some text"));
    text = Value(many).description();
    EXPECT_EQ(text.size(), Value::maxDescriptionLength + 3);
    EXPECT_TRUE(text.ends_with("..."));

    // An inner container's opening bracket is indented further than its own elements. A value
    // within the bounds carries no cut marker.
    Value shallow = Value::Array{Value(Value::Array{"a"})};
    EXPECT_EQ(shallow.description(), "(\n        (\n        a\n    )\n)");
    // A text value on its own is returned whole, so the length bound is shown applying only to
    // containers here.
    EXPECT_EQ(Value(std::string(100000, 'x')).description().size(), 100000u) << "text alone stands for itself";
}

// Inside a container, text with spaces or quotes, keys with an underscore, a real like 0.5 and
// null's "<null>" are quoted, and inner quotes are backslash-escaped. The integer 1 and bare words
// are not quoted. A nested container follows its "=" with extra spaces, and its body is indented
// one level deeper.
TEST(ValueDescription, NestedContainersAreIndentedAndOddTextQuoted) {
    Value document = Value::Dictionary{
        {"inner", Value::Dictionary{{"n", 1}}},
        {"key", "value"},
        {"list", Value::Array{Value::Dictionary{{"x", 0.5}}, "two words"}},
        {"none", nullptr},
        {"token", Bytes{0xde, 0xad}},
        {"user_id", "say \"hi\""},
    };
    EXPECT_EQ(document.description(),
              "{\n"
              "    inner =     {\n"
              "        n = 1;\n"
              "    };\n"
              "    key = value;\n"
              "    list =     (\n"
              "                {\n"
              "            x = \"0.5\";\n"
              "        },\n"
              "        \"two words\"\n"
              "    );\n"
              "    none = \"<null>\";\n"
              "    token = <dead>;\n"
              "    \"user_id\" = \"say \\\"hi\\\"\";\n"
              "}");
}

// numberValue gives a double for integers, reals and booleans. It gives none for text, even
// numeric text, and none for a default Value. find looks up a dictionary key and gives a null
// pointer both for a missing key and for a value that is no dictionary.
TEST(Value, NumberValueAndFind) {
    EXPECT_EQ(Value(3).numberValue(), 3.0);
    EXPECT_EQ(Value(2.5).numberValue(), 2.5);
    EXPECT_EQ(Value(true).numberValue(), 1.0);
    EXPECT_EQ(Value("3").numberValue(), std::nullopt);
    EXPECT_EQ(Value().numberValue(), std::nullopt);

    Value document = Value::Dictionary{{"a", 1}};
    ASSERT_NE(document.find("a"), nullptr);
    EXPECT_EQ(*document.find("a"), Value(1));
    EXPECT_EQ(document.find("b"), nullptr);
    EXPECT_EQ(Value(Value::Array{1}).find("a"), nullptr);
}

// The parameter picks XML or binary, so each TEST_P below runs once per format.
class ValuePropertyList : public ::testing::TestWithParam<Value::PlistFormat> {};

// Besides equality, the whole real's and the boolean's kinds are checked on their own after the
// round trip.
TEST_P(ValuePropertyList, EveryKindSurvivesARoundTrip) {
    Value document = everyKind();
    auto bytes = document.toPropertyList(GetParam());
    ASSERT_TRUE(bytes);
    auto back = Value::fromPropertyList(*bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, document);
    EXPECT_EQ(back->find("whole real")->kind(), Value::Kind::Real);
    EXPECT_EQ(back->find("yes")->kind(), Value::Kind::Boolean);
}

TEST_P(ValuePropertyList, ValuesOtherThanDictionariesMayBeTheRoot) {
    // Each value is written as the top object itself, without wrapping it in a dictionary.
    for (const Value& value : {Value("text"), Value(-1), Value(2.5), Value(false), Value(Bytes{9}), Value(Value::Array{})}) {
        auto bytes = value.toPropertyList(GetParam());
        ASSERT_TRUE(bytes) << value.description();
        EXPECT_EQ(Value::fromPropertyList(*bytes), value) << value.description();
    }
}

// Despite the name, the cases go beyond null at any depth. They also cover text with an embedded
// NUL (the length 10 keeps it), a date before the earliest the format holds, and text or keys that
// are not UTF-8: a lone 0xff, a cut sequence, and an encoded surrogate. toPropertyList must fail
// on each.
TEST_P(ValuePropertyList, NullCannotBeStored) {
    const Value cases[] = {
        Value(),
        Value::Array{1, nullptr},
        Value::Dictionary{{"a", Value::Dictionary{{"b", nullptr}}}},
        Value(std::string("nul\0inside", 10)),
        Date{-5e9}, // before the earliest date the format holds here
        // Bytes that are not UTF-8 would not read back from the binary form.
        Value("\xff"),
        Value("cut \xc3"),
        Value("surrogate \xed\xa0\x80"),
        Value::Dictionary{{"key \xff", 1}},
    };
    for (const Value& value : cases) EXPECT_FALSE(value.toPropertyList(GetParam()).ok()) << value.description();
}

// The name function gives each instance the suffix Xml or Binary instead of an index.
INSTANTIATE_TEST_SUITE_P(Formats, ValuePropertyList,
                         ::testing::Values(Value::PlistFormat::Xml, Value::PlistFormat::Binary),
                         [](const auto& format) { return format.param == Value::PlistFormat::Xml ? "Xml" : "Binary"; });

// The leading bytes show which format was written: the XML declaration or the binary header.
// fromPropertyList takes no format argument, so it has to tell them apart itself.
TEST(ValuePropertyListFormats, EachFormatIsWrittenAndRecognised) {
    Value document = Value::Dictionary{{"a", 1}};
    auto xml = document.toPropertyList(Value::PlistFormat::Xml);
    auto binary = document.toPropertyList(Value::PlistFormat::Binary);
    ASSERT_TRUE(xml && binary);
    EXPECT_EQ(std::string(xml->begin(), xml->begin() + 5), "<?xml");
    EXPECT_EQ(std::string(binary->begin(), binary->begin() + 8), "bplist00");
}

// A quarter second survives the binary form, and only the binary form is checked for fractions
// here.
TEST(ValuePropertyListFormats, BinaryKeepsFractionsOfSeconds) {
    Value date = Date{1797258535.25};
    EXPECT_EQ(Value::fromPropertyList(*date.toPropertyList(Value::PlistFormat::Binary)), date);
}

// The reader accepts a full XML file with its declaration, DOCTYPE, tab indents and empty-element
// booleans. A date given as text reads to a Date counted in whole seconds.
TEST(ValuePropertyListFormats, ReadsTheApplicationsOwnXml) {
    auto value = Value::fromPropertyList(bytesOf(R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
	<key>CFBundleVersion</key>
	<string>1</string>
	<key>Count</key>
	<integer>-3</integer>
	<key>Flags</key>
	<array><true/><false/></array>
	<key>Updated</key>
	<date>2026-12-14T14:28:55Z</date>
</dict>
</plist>
)"));
    ASSERT_TRUE(value);
    EXPECT_EQ(*value, Value(Value::Dictionary{{"CFBundleVersion", "1"},
                                              {"Count", -3},
                                              {"Flags", Value::Array{true, false}},
                                              {"Updated", Date{1797258535}}}));
}

TEST(ValuePropertyListFormats, BytesThatAreNoPropertyListGiveNoValue) {
    // Half of a valid binary list keeps its header but loses the objects' tail and the whole
    // trailer.
    Bytes truncated = *everyKind().toPropertyList(Value::PlistFormat::Binary);
    truncated.resize(truncated.size() / 2);
    Bytes badTrailer = *everyKind().toPropertyList(Value::PlistFormat::Binary);
    // The last byte written is the low byte of the trailer's eight-byte table position.
    badTrailer[badTrailer.size() - 1] ^= 0x40; // offset table beyond the end
    struct Case {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"empty", {}},
        {"plain text", bytesOf("hello world")},
        {"other xml", bytesOf("<?xml version=\"1.0\"?><foo/>")},
        {"unclosed", bytesOf("<plist><dict><key>a</key><string>b</string>")},
        {"value without key", bytesOf("<plist><dict><string>a</string></dict></plist>")},
        {"unknown entity", bytesOf("<plist><string>&bogus;</string></plist>")},
        {"zero bytes", Bytes(16, 0)},
        {"header only", bytesOf("bplist00")},
        {"header and junk", bytesOf("bplist00 this is not what follows a binary header")},
        {"truncated binary", truncated},
        {"binary with a bad trailer", badTrailer},
        {"binary array holding itself", nestedBinaryArrays(3, /*cyclic=*/true)},
        // The library aborts on a UTF-16 key holding NUL, and cuts an ASCII one short.
        {"binary UTF-16 key holding NUL", binaryDictionaryWithKey(Bytes{0x62, 0, 'a', 0, 0})},
        {"binary ASCII key holding NUL", binaryDictionaryWithKey(Bytes{0x53, 'a', 0, 'b'})},
        {"binary key that is no text", binaryDictionaryWithKey(Bytes{0x10, 7})},
        {"binary nested too deep", nestedBinaryArrays(513)},
        {"binary nested far too deep", nestedBinaryArrays(100000)},
        {"xml nested too deep", bytesOf("<plist>" + repeated("<array>", 513) + repeated("</array>", 513) + "</plist>")},
        {"xml nested far too deep", bytesOf("<plist>" + repeated("<array>", 200000) + "</plist>")},
    };
    // Each case must fail rather than crash or hang. The cases include a three-array cycle, keys
    // holding NUL, an integer as a key, and binary and XML nesting one past the limit or far past
    // it.
    for (const Case& c : cases) EXPECT_FALSE(Value::fromPropertyList(c.bytes).ok()) << c.name;
}

TEST(ValuePropertyListFormats, NestingUpToTheLimitIsRead) {
    // This shows binaryDictionaryWithKey builds a readable list, so the NUL-key and integer-key
    // cases above fail on the key alone.
    EXPECT_EQ(Value::fromPropertyList(binaryDictionaryWithKey(Bytes{0x52, 'a', 'b'})), Value(Value::Dictionary{{"ab", "x"}}));
    // 512 binary arrays, and XML with 511 open arrays around an empty one, are both 512 levels
    // deep and read to the same value.
    auto binary = Value::fromPropertyList(nestedBinaryArrays(512));
    ASSERT_TRUE(binary);
    auto xml = Value::fromPropertyList(
        bytesOf("<plist>" + repeated("<array>", 511) + "<array/>" + repeated("</array>", 511) + "</plist>"));
    ASSERT_TRUE(xml);
    EXPECT_EQ(*binary, *xml);
}

} // namespace

// Reals beyond int64 clamp to its ends, NaN gives integer 0, and reals truncate toward zero, so
// -2.9 gives -2. Text is read from its leading number after any spaces and stops at the first
// character that doesn't fit: "1.2.3" gives 1 and 1.2f. "1e50" gives 1 and 1.0f, so an exponent is
// not read from text. Booleans give 1; containers and a default Value give 0.
TEST(ValueNumbers, ReadsFromOutsideAreClamped) {
    struct Case {
        Value value;
        std::int64_t integer;
        float real;
    };
    const float infinity = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        {Value(1e300), std::numeric_limits<std::int64_t>::max(), infinity},
        {Value(-1e300), std::numeric_limits<std::int64_t>::min(), -infinity},
        {Value(std::nan("")), 0, std::nanf("")},
        {Value(9223372036854775807.0), std::numeric_limits<std::int64_t>::max(), 9223372036854775807.0f},
        {Value(-2.9), -2, -2.9f},
        {Value("99999999999999999999999"), std::numeric_limits<std::int64_t>::max(), 1e23f},
        {Value("  12abc"), 12, 12.0f},
        {Value("1.2.3"), 1, 1.2f},
        {Value("1e50"), 1, 1.0f},
        {Value(true), 1, 1.0f},
        {Value(Value::Array{}), 0, 0.0f},
        {Value(), 0, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value.description());
        EXPECT_EQ(c.value.integerValue(), c.integer);
        // NaN never equals itself, so the NaN case checks isnan instead of comparing.
        if (std::isnan(c.real)) EXPECT_TRUE(std::isnan(c.value.floatValue()));
        else EXPECT_EQ(c.value.floatValue(), c.real);
    }
}
