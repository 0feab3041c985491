// Value-type engines: raw bytes against struct-packed vectors, text kinds, value-to-text kinds.

#include "settings/MuBuilderTypesUnit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <vector>

#include "SettingsTestUtil.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Lookup returns null for unknown names, and it is case-sensitive (see "word" below). Throwing
// here makes a misspelled row fail loudly instead of dereferencing null.
std::unique_ptr<TMubEngine> Engine(std::string_view typeName)
{
    auto engine = MubEngines().CreateByTypeName(typeName);
    if (!engine)
        throw std::logic_error("no engine " + std::string(typeName));
    return engine;
}

// Only the byte order is set, and every other descriptor field keeps its default.
TMubDescriptor Order(std::uint8_t order)
{
    TMubDescriptor desc;
    desc.ByteOrder = order;
    return desc;
}

// WordCount is the byte size in 16-bit words rounded up, so BYTE still counts one. DWORD's maximum
// reads -1 because 0xFFFFFFFF is stored in an int32. INT16 stops at -32767, not -32768, and the
// float types report zero limits.
TEST(MubEngines, RegistryHoldsTheSevenTypesInOrder)
{
    struct Row {
        const char* name;
        char typeChar;
        int bytes, words;
        bool integer, floating;
        std::int32_t minimum, maximum;
    };
    const Row rows[] = {
        {"BYTE", 'B', 1, 1, true, false, 0, 255},
        {"WORD", 'W', 2, 1, true, false, 0, 65535},
        {"DWORD", 'D', 4, 2, true, false, 0, -1},
        {"INT16", 'I', 2, 1, true, false, -32767, 32767},
        {"INT32", 'J', 4, 2, true, false, -2147483647, 2147483647},
        {"FLOAT", 'F', 4, 2, false, true, 0, 0},
        {"DFLOAT", 'G', 4, 2, false, true, 0, 0},
    };
    const auto& items = MubEngines().Items();
    // Rows are matched to registry entries by position, so this also pins the registration order.
    ASSERT_EQ(items.size(), std::size(rows));
    for (std::size_t i = 0; i < items.size(); ++i) {
        const Row& r = rows[i];
        auto engine = items[i].Create();
        SCOPED_TRACE(r.name);
        EXPECT_EQ(engine->GetTypeName(), r.name);
        EXPECT_EQ(engine->TypeChar, r.typeChar);
        EXPECT_EQ(engine->ByteSize, r.bytes);
        EXPECT_EQ(engine->WordCount, r.words);
        EXPECT_EQ(engine->IsInteger, r.integer);
        EXPECT_EQ(engine->IsFloat, r.floating);
        EXPECT_EQ(engine->Minimum, r.minimum);
        EXPECT_EQ(engine->Maximum, r.maximum);
    }
    EXPECT_EQ(MubEngines().CreateByTypeName("word"), nullptr);
    // The base engine has an empty name and a space as its type character. IsTypeName compares
    // exactly, without folding case.
    TMubEngine base;
    EXPECT_EQ(base.GetTypeName(), "");
    EXPECT_EQ(base.TypeChar, ' ');
    EXPECT_TRUE(base.IsTypeName("WORD", "WORD"));
    EXPECT_FALSE(base.IsTypeName("WORD", "word"));
}

// Expected bytes from Python's struct module (struct.pack('<...'/'>...')); DFLOAT words from
// the mantissa/exponent encoding applied to struct.pack('<f', x).
TEST(MubEngines, RawBytesBothWays)
{
    struct Row {
        const char* type;
        std::uint8_t order;
        TMubValue value;
        Bytes raw;
        const char* readBack;  // MubValueText of RawToValue(raw)
    };
    // INT16 texts with a point are fractions scaled by 32767: 0.5 gives 16383.5, rounded to 16384
    // (0x4000), and 2.5E-5 gives about 0.82, rounded to 1. The integer 40000 wraps to -25536.
    // INT32 rounds half to even (2.5 gives 2, 3.5 gives 4). DFLOAT is a signed 16-bit mantissa
    // over 32768 times 2 to a signed 16-bit exponent: 0x6400 with exponent 7 is 0.78125 × 128 =
    // 100. 65535 keeps only 15 mantissa bits, giving 65534. In Intel order the whole 32-bit word
    // is reversed.
    const Row rows[] = {
        {"BYTE", boIntel, std::int32_t{511}, {0xFF}, "255"},
        {"BYTE", boMotorola, std::string("7"), {0x07}, "7"},
        {"WORD", boMotorola, std::int32_t{0x1234}, {0x12, 0x34}, "4660"},
        {"WORD", boIntel, std::int32_t{0x1234}, {0x34, 0x12}, "4660"},
        {"WORD", 7, std::string("65535"), {0xFF, 0xFF}, "65535"},
        {"DWORD", boMotorola, std::int32_t{0x12345678}, {0x12, 0x34, 0x56, 0x78}, "305419896"},
        {"DWORD", boIntel, std::int32_t{0x12345678}, {0x78, 0x56, 0x34, 0x12}, "305419896"},
        {"DWORD", boIntel, std::string("4294967295"), {0xFF, 0xFF, 0xFF, 0xFF}, "4294967295"},
        {"INT16", boIntel, std::string("0.5"), {0x00, 0x40}, "16384"},
        {"INT16", boIntel, std::string("1.0"), {0xFF, 0x7F}, "32767"},
        {"INT16", boIntel, std::string("-1.0"), {0x01, 0x80}, "-32767"},
        {"INT16", boIntel, std::int32_t{40000}, {0x40, 0x9C}, "-25536"},
        {"INT16", boMotorola, std::int32_t{-2}, {0xFF, 0xFE}, "-2"},
        {"INT16", boIntel, std::string("2.5E-5"), {0x01, 0x00}, "1"},
        {"INT32", boIntel, std::int32_t{-2}, {0xFE, 0xFF, 0xFF, 0xFF}, "-2"},
        {"INT32", boMotorola, std::string("2147483647"), {0x7F, 0xFF, 0xFF, 0xFF}, "2147483647"},
        {"INT32", boIntel, std::string("2.5"), {0x02, 0x00, 0x00, 0x00}, "2"},
        {"INT32", boIntel, std::string("3.5"), {0x04, 0x00, 0x00, 0x00}, "4"},
        {"FLOAT", boMotorola, std::string("1"), {0x3F, 0x80, 0x00, 0x00}, "1"},
        {"FLOAT", boIntel, -1.5, {0x00, 0x00, 0xC0, 0xBF}, "-1.5"},
        {"FLOAT", boIntel, std::string("0.1"), {0xCD, 0xCC, 0xCC, 0x3D}, "0.100000001490116"},
        {"FLOAT", boMotorola, std::string("3.40282346638529E38"), {0x7F, 0x7F, 0xFF, 0xFF},
         "3.40282346638529E38"},
        {"FLOAT", boMotorola, std::string("1e-45"), {0x00, 0x00, 0x00, 0x01},
         "1.40129846432482E-45"},
        {"DFLOAT", boMotorola, 1.0, {0x40, 0x00, 0x00, 0x01}, "1"},
        {"DFLOAT", boMotorola, -1.0, {0xC0, 0x00, 0x00, 0x01}, "-1"},
        {"DFLOAT", boIntel, 1.0, {0x01, 0x00, 0x00, 0x40}, "1"},
        {"DFLOAT", boMotorola, 0.0, {0x00, 0x00, 0x00, 0x00}, "0"},
        {"DFLOAT", boMotorola, -0.0, {0x00, 0x00, 0x00, 0x00}, "0"},
        {"DFLOAT", boMotorola, 0.5, {0x40, 0x00, 0x00, 0x00}, "0.5"},
        {"DFLOAT", boMotorola, std::string("100"), {0x64, 0x00, 0x00, 0x07}, "100"},
        {"DFLOAT", boMotorola, std::string("3.14159"), {0x64, 0x87, 0x00, 0x02}, "3.1414794921875"},
        {"DFLOAT", boMotorola, std::string("0,1"), {0x66, 0x66, 0xFF, 0xFD}, "0.0999984741210938"},
        {"DFLOAT", boMotorola, std::int32_t{65535}, {0x7F, 0xFF, 0x00, 0x10}, "65534"},
        {"DFLOAT", boMotorola, 1e-40, {0x00, 0x00, 0x00, 0x00}, "0"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.type) + " " + MubValueText(r.value));
        auto engine = Engine(r.type);
        const TMubDescriptor desc = Order(r.order);
        // Pre-filling with 0xAA exposes any byte the encoder fails to write.
        Bytes raw(r.raw.size(), 0xAA);
        engine->ValueToRaw(desc, raw, r.value);
        EXPECT_EQ(raw, r.raw);
        TMubValue back;
        // Decodes the expected bytes rather than the freshly encoded ones, so decoding is checked
        // independently of encoding.
        engine->RawToValue(desc, r.raw, back);
        EXPECT_EQ(MubValueText(back), r.readBack);
        // raw -> value -> raw gives the same bytes.
        Bytes again(r.raw.size(), 0xAA);
        engine->ValueToRaw(desc, again, back);
        EXPECT_EQ(again, r.raw);
    }
}

TEST(MubEngines, RawValuesThatDoNotConvert)
{
    struct Row {
        const char* type;
        TMubValue value;
        const char* error;
    };
    // FLOAT refuses a decimal comma that DFLOAT accepts in the row above. An empty variant,
    // infinities, NaN and values beyond the single range all fail. An INT16 fraction of 1.5 has
    // its own out-of-range message.
    const Row rows[] = {
        {"WORD", std::string("abc"), "Blad formatu zmiennej"},
        {"WORD", TMubValue{}, "Blad formatu zmiennej"},
        {"DWORD", 1e30, "Blad formatu zmiennej"},
        {"INT16", std::string("1.5"), "Za duża wartośc dla liczby w formacie FRAC"},
        {"INT16", std::string("1.x"), "Blad formatu zmiennej"},
        {"FLOAT", std::string("inf"), "Blad formatu zmiennej"},
        {"FLOAT", std::string("nan"), "Blad formatu zmiennej"},
        {"FLOAT", std::string("1e39"), "Blad formatu zmiennej"},
        {"FLOAT", std::string("1,5"), "Blad formatu zmiennej"},
        {"FLOAT", std::numeric_limits<double>::infinity(), "Blad formatu zmiennej"},
        {"FLOAT", std::string("NAN"), "Blad formatu zmiennej"},
        {"DFLOAT", std::string("abc"), "Blad formatu zmiennej typu real"},
        {"DFLOAT", -std::numeric_limits<double>::infinity(), "Blad formatu zmiennej"},
        {"DFLOAT", std::numeric_limits<double>::quiet_NaN(), "Blad formatu zmiennej"},
        {"DFLOAT", 1e39, "Blad formatu zmiennej"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.type) + " " + MubValueText(r.value));
        Bytes raw{1, 2, 3, 4};
        EXPECT_EQ(Thrown([&] { Engine(r.type)->ValueToRaw(Order(boIntel), raw, r.value); }),
                  r.error);
        // A failed conversion must leave the target bytes untouched.
        EXPECT_EQ(raw, (Bytes{1, 2, 3, 4}));
    }
    // A span shorter than the type is refused both ways and left alone.
    Bytes shortRaw{9};
    // A too-short span is reported with the type name and both byte counts.
    EXPECT_EQ(Thrown([&] {
                  Engine("WORD")->ValueToRaw(Order(boIntel), shortRaw, std::int32_t{1});
              }),
              "Za mało bajtów dla typu WORD: 1 zamiast 2");
    EXPECT_EQ(shortRaw, Bytes{9});
    TMubValue value = std::int32_t{5};
    // Any exception will do here. What matters is that the value keeps its old int 5.
    EXPECT_NE(Thrown([&] { Engine("DFLOAT")->RawToValue(Order(boIntel), Bytes{1, 2, 3}, value); }),
              "nothing thrown");
    EXPECT_EQ(std::get<std::int32_t>(value), 5);
}

TEST(MubEngines, FloatAndDFloatDecodeLimits)
{
    struct Row {
        const char* type;
        Bytes raw;  // Motorola order
        const char* text;
        bool isText;  // "NAN" as a text value rather than a double
    };
    // A quiet NaN and the infinities come back as doubles, while a signalling NaN becomes the text
    // "NAN". DFLOAT exponent 128 with mantissa 0x7FFF is 32767/32768 × 2^128, the largest accepted
    // value. Exponent 129, mantissa 0x8000 (-1 × 2^128) or exponent 32767 yield "NAN". A zero
    // mantissa, exponent -149 (0.5 × 2^-149 is below the smallest single) and exponent -32768 all
    // decode to 0.
    const Row rows[] = {
        {"FLOAT", {0x7F, 0xC0, 0x00, 0x00}, "NAN", false},   // quiet not-a-number
        {"FLOAT", {0x7F, 0x80, 0x00, 0x01}, "NAN", true},    // signalling
        {"FLOAT", {0x7F, 0x80, 0x00, 0x00}, "INF", false},
        {"FLOAT", {0xFF, 0x80, 0x00, 0x00}, "-INF", false},
        {"DFLOAT", {0x7F, 0xFF, 0x00, 0x80}, "3.40271982327221E38", false},
        {"DFLOAT", {0x7F, 0xFF, 0x00, 0x81}, "NAN", true},
        {"DFLOAT", {0x80, 0x00, 0x00, 0x80}, "NAN", true},
        {"DFLOAT", {0x40, 0x00, 0x7F, 0xFF}, "NAN", true},
        {"DFLOAT", {0x00, 0x00, 0x7F, 0xFF}, "0", false},
        {"DFLOAT", {0x40, 0x00, 0xFF, 0x6B}, "0", false},
        {"DFLOAT", {0x40, 0x00, 0x80, 0x00}, "0", false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.type) + " " + r.text);
        TMubValue value;
        Engine(r.type)->RawToValue(Order(boMotorola), r.raw, value);
        EXPECT_EQ(MubValueText(value), r.text);
        EXPECT_EQ(std::holds_alternative<std::string>(value), r.isText);
    }
}

TEST(MubEngines, TextToValueKinds)
{
    enum Kind { Std, Bool, Select };
    struct Row {
        Kind kind;
        const char* options;
        const char* text;
        bool ok;
        TMubValue value;  // a failing StdTextToValue leaves the value as it was (99)
        const char* error;
    };
    // The Std kind accepts a 0x prefix in any case. It turns decimals into dot texts without
    // trailing zeros, keeps integers beyond 32 bits as text, and maps boolean words to uint8. On
    // failure Std leaves the 99, while Bool and Select clear the value. The "$ZZ" error shows the
    // prefix rewritten before integer parsing. In Bool options each ';' group is a false|true
    // pair, and a three-name group does not make "A" a valid word.
    const Row rows[] = {
        {Std, "", "0x1F", true, std::int32_t{31}, ""},
        {Std, "", "0X1f", true, std::int32_t{31}, ""},
        {Std, "", "12", true, std::int32_t{12}, ""},
        {Std, "", "-7", true, std::int32_t{-7}, ""},
        {Std, "", "1,5", true, std::string("1.5"), ""},
        {Std, "", "2.50", true, std::string("2.5"), ""},
        {Std, "", "4294967296", true, std::string("4294967296"), ""},
        {Std, "", "tak", true, std::uint8_t{1}, ""},
        {Std, "", "False", true, std::uint8_t{0}, ""},
        {Std, "", "", false, std::int32_t{99}, "Wartość jest pusta"},
        {Std, "", "abc", false, std::int32_t{99}, "Wartość jest pusta"},
        {Std, "", "0xZZ", false, std::int32_t{99}, "'$ZZ' is not a valid integer value"},
        {Bool, "NIE|TAK;N|T", "NIE", true, std::uint8_t{0}, ""},
        {Bool, "NIE|TAK;N|T", "tak", true, std::uint8_t{1}, ""},
        {Bool, "NIE|TAK;N|T", "n", true, std::uint8_t{0}, ""},
        {Bool, "NIE|TAK;N|T", "T", true, std::uint8_t{1}, ""},
        {Bool, "NIE|TAK;N|T;A|B|C", "A", false, TMubValue{}, "Nie rozpoznana wartość A"},
        {Bool, "NIE|TAK;N|T", "1", false, TMubValue{}, "Nie rozpoznana wartość 1"},
        {Bool, "", "yes", true, std::uint8_t{1}, ""},
        {Bool, "", "Nie", true, std::uint8_t{0}, ""},
        {Bool, "", "0", true, std::uint8_t{0}, ""},
        {Bool, "", "TRUE", true, std::uint8_t{1}, ""},
        {Bool, "", "2", false, TMubValue{}, "Nie rozpoznana wartość 2"},
        {Select, "A|B|C", "b", true, std::int32_t{1}, ""},
        {Select, "Wyłącz|Włącz;x", "WŁĄCZ", true, std::int32_t{1}, ""},
        {Select, "A|B|C", "D", false, TMubValue{}, "Nie rozpoznana wartość D"},
        {Select, "A", "ON", true, std::int32_t{1}, ""},
    };
    TMubEngine engine;
    const TMubDescriptor desc;
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.options) + " / " + r.text);
        TMubValue value = std::int32_t{99};
        std::string error;
        bool ok = false;
        // The three kinds run against a bare base engine with a default descriptor, so only the
        // options text steers them.
        switch (r.kind) {
        case Std: ok = engine.StdTextToValue(desc, r.text, r.options, value, error); break;
        case Bool: ok = engine.BoolTextToValue(desc, r.text, r.options, value, error); break;
        case Select: ok = engine.SelectTextToValue(desc, r.text, r.options, value, error); break;
        }
        EXPECT_EQ(ok, r.ok);
        EXPECT_EQ(error, r.error);
        EXPECT_EQ(value, r.value);
    }
    // The engine's own option text stands in for empty options.
    engine.OptionText = "Off|On";
    TMubValue value;
    std::string error;
    // Select matches names ignoring case, so "on" finds index 1 of "Off|On". Bool takes the first
    // name as false.
    EXPECT_TRUE(engine.SelectTextToValue(desc, "on", "", value, error));
    EXPECT_EQ(value, TMubValue{std::int32_t{1}});
    EXPECT_TRUE(engine.BoolTextToValue(desc, "OFF", "", value, error));
    EXPECT_EQ(value, TMubValue{std::uint8_t{0}});
}

TEST(MubEngines, PointerKindAsksTheDescriptor)
{
    TMubEngine engine;
    TMubDescriptor desc;
    TMubValue value;
    std::string error = "kept";
    // Without a callback the conversion fails and leaves the error text unchanged.
    EXPECT_FALSE(engine.PointerTextToValue(desc, "x", "", value, error));
    EXPECT_EQ(error, "kept");

    desc.OnTextToInt = [](const std::string& text) -> std::int32_t {
        if (text == "bad")
            throw std::runtime_error("no such name");
        return static_cast<std::int32_t>(text.size());
    };
    EXPECT_TRUE(engine.PointerTextToValue(desc, "abcd", "", value, error));
    EXPECT_EQ(value, TMubValue{std::int32_t{4}});
    EXPECT_EQ(error, "");
    // An exception thrown by the callback becomes the error text.
    EXPECT_FALSE(engine.PointerTextToValue(desc, "bad", "", value, error));
    EXPECT_EQ(error, "no such name");
}

TEST(MubEngines, ValueToTextKinds)
{
    TMubEngine engine;
    std::string text;
    // Select uses the first ';' group: an index past its three names, or a negative one, prints as
    // "[Out:n]", and the text "2" is read as index 2.
    for (auto [value, expected] : {std::pair{TMubValue{std::int32_t{1}}, "B"},
                                   std::pair{TMubValue{std::int32_t{3}}, "[Out:3]"},
                                   std::pair{TMubValue{std::int32_t{-1}}, "[Out:-1]"},
                                   std::pair{TMubValue{std::string("2")}, "C"}}) {
        engine.SelectValueToText(value, "A|B|C;x|y|z|w", text);
        EXPECT_EQ(text, expected);
    }
    // A one-name option list falls back to OFF/ON. Any nonzero value, including 0.25, counts as
    // true.
    for (auto [options, value, expected] :
         {std::tuple{"A", TMubValue{std::uint8_t{0}}, "OFF"},
          std::tuple{"A", TMubValue{std::int32_t{5}}, "ON"},
          std::tuple{"N|Y;0|1", TMubValue{std::uint8_t{1}}, "Y"},
          std::tuple{"N|Y", TMubValue{0.25}, "Y"}}) {
        engine.BoolValueToText(value, options, text);
        EXPECT_EQ(text, expected);
    }
    // The base engine ignores the HEX format for a text value and prints it unchanged.
    engine.StdValueToText({}, TMubValue{std::string("1.5")}, "HEX", text);
    EXPECT_EQ(text, "1.5");

    // With the decimal separator set to a comma, the FRAC and float texts below use it.
    const PcSeparator comma(',');
    auto int16 = Engine("INT16");
    struct Row {
        TMubValue value;
        const char* format;
        const char* text;
    };
    // HEX gives four digits for a value that fits and eight for a negative one, sign-extended to
    // 32 bits. BIN splits the low 16 bits into two dotted bytes. FRAC divides by 32768, so 16384
    // gives 0,5. INT16 wraps 65535 to -1, and lowercase "hex" is not recognised, so the value
    // prints in decimal.
    const Row rows[] = {
        {std::int32_t{255}, "HEX", "0x00FF"},
        {std::int32_t{-1}, "HEX", "0xFFFFFFFF"},
        {std::int32_t{-32768}, "HEX", "0xFFFF8000"},
        {std::int32_t{0x1234}, "BIN", "b00010010.00110100"},
        {std::int32_t{-2}, "BIN", "b11111111.11111110"},
        {std::int32_t{16384}, "FRAC", "0,5"},
        {std::int32_t{-32768}, "FRAC", "-1"},
        {std::int32_t{65535}, "", "-1"},
        {std::int32_t{255}, "hex", "255"},
    };
    for (const Row& r : rows) {
        int16->StdValueToText({}, r.value, r.format, text);
        EXPECT_EQ(text, r.text) << r.format;
    }

    auto single = Engine("FLOAT");
    TMubDescriptor desc;
    struct FloatRow {
        int precision;
        TMubValue value;
        const char* text;
    };
    // Precision counts significant digits. 12345678 needs eight, so at 7 it switches to exponent
    // form with a four-digit exponent, and at 2 it becomes 1,2E0007. -0.000012345 goes to exponent
    // form while 0.00012345 stays fixed. A text value only has its separator swapped, and "NAN"
    // passes through.
    const FloatRow floatRows[] = {
        {7, static_cast<double>(0.1f), "0,1"},
        {7, 1234567.0, "1234567"},
        {7, 12345678.0, "1,234568E0007"},
        {2, 12345678.0, "1,2E0007"},
        {7, -0.000012345, "-1,2345E-0005"},
        {7, 0.00012345, "0,00012345"},
        {7, std::string("NAN"), "NAN"},
        {7, std::string("2.5"), "2,5"},
    };
    for (const FloatRow& r : floatRows) {
        desc.Precision = r.precision;
        single->StdValueToText(desc, r.value, "", text);
        EXPECT_EQ(text, r.text);
    }
}

} // namespace
