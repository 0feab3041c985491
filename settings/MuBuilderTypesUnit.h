#pragma once
// Register value-type engines: conversions of one register value between its raw bytes (in
// Intel or Motorola order), a variant value and text, one engine class per type, and the
// registry of the engine classes.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// Empty, integers of 8, 16 and 32 bits, double, text.
using TMubValue = std::variant<std::monostate, std::int8_t, std::uint8_t, std::int16_t,
                               std::uint16_t, std::int32_t, std::uint32_t, double, std::string>;

enum TMubByteOrder : std::uint8_t { boIntel = 0, boMotorola = 1 };
enum TMubKind : std::uint8_t { mkStandard = 0, mkBoolean = 1, mkSelect = 2, mkPointer = 3 };

// What a caller tells the engines about one value.
struct TMubDescriptor {
    std::uint8_t ByteOrder = boIntel;  // any value but boMotorola reads as Intel
    std::int32_t Precision = 7;        // significant digits of floating-point text
    // Resolves a text of the POINTER kind; may throw std::exception to refuse it.
    std::function<std::int32_t(const std::string&)> OnTextToInt;
};

inline constexpr std::array<std::string_view, 2> MubByteOrderNames = {"Intel", "Motorola"};
inline constexpr std::array<std::string_view, 4> MubKindNames = {"STANDARD", "BOOLEAN", "SELECT",
                                                                 "POINTER"};
inline constexpr std::uint8_t MubDefaultByteOrder = boMotorola;
inline constexpr std::array<std::string_view, 2> MubDefaultTypeNames = {"WORD", "WORD"};

const std::vector<std::string>& MubTrueWords();
const std::vector<std::string>& MubFalseWords();

// The value's text; numbers always with '.' as the decimal separator.
std::string MubValueText(const TMubValue& value);
// The value as an integer: integers as they are, a double or a number text rounded half to
// even, a decimal integer text as a 64-bit number. Throws std::runtime_error "Blad formatu
// zmiennej" for anything else.
std::int64_t MubValueAsInteger(const TMubValue& value);

class TMubEngine {
public:
    TMubEngine();
    virtual ~TMubEngine() = default;
    TMubEngine(const TMubEngine&) = delete;
    TMubEngine& operator=(const TMubEngine&) = delete;

    // Text to value; none of them throws. An empty options text stands for OptionText.
    virtual bool BoolTextToValue(const TMubDescriptor& desc, const std::string& text,
                                 const std::string& options, TMubValue& value,
                                 std::string& error) const;
    virtual bool SelectTextToValue(const TMubDescriptor& desc, const std::string& text,
                                   const std::string& options, TMubValue& value,
                                   std::string& error) const;
    virtual bool StdTextToValue(const TMubDescriptor& desc, const std::string& text,
                                const std::string& options, TMubValue& value,
                                std::string& error) const;
    // Without OnTextToInt the error text is left as it was.
    virtual bool PointerTextToValue(const TMubDescriptor& desc, const std::string& text,
                                    const std::string& options, TMubValue& value,
                                    std::string& error) const;

    // Value to text. A value that is not a number throws as MubValueAsInteger does.
    virtual void BoolValueToText(const TMubValue& value, const std::string& options,
                                 std::string& text) const;
    virtual void SelectValueToText(const TMubValue& value, const std::string& options,
                                   std::string& text) const;
    virtual void StdValueToText(const TMubDescriptor& desc, const TMubValue& value,
                                const std::string& format, std::string& text) const;

    virtual std::string GetTypeName() const { return {}; }
    virtual char GetTypeChar() const { return ' '; }

    // Raw conversions over at least ByteSize bytes. They throw std::runtime_error with a text
    // when the bytes are too few or the value cannot be stored; raw is then unchanged.
    virtual void ValueToRaw(const TMubDescriptor& desc, std::span<std::uint8_t> raw,
                            const TMubValue& value) const;
    virtual void RawToValue(const TMubDescriptor& desc, std::span<const std::uint8_t> raw,
                            TMubValue& value) const;

    std::string GetOptionsText() const { return OptionText; }
    // Compares the two texts, case-sensitively; the engine plays no part.
    bool IsTypeName(const std::string& a, const std::string& b) const { return a == b; }

    char TypeChar = ' ';
    std::int32_t ByteSize = 0;
    std::int32_t WordCount = 0;
    std::uint8_t Kind = mkStandard;
    std::string OptionText;
    bool IsInteger = false;
    bool IsFloat = false;
    // Data for callers; no operation checks them. DWORD's maximum holds all ones (-1).
    std::int32_t Maximum = 0;
    std::int32_t Minimum = 0;

protected:
    // Throws when raw holds fewer than ByteSize bytes.
    void CheckRawSize(std::size_t size) const;
};

class TMubByteType : public TMubEngine {
public:
    TMubByteType();
    std::string GetTypeName() const override { return "BYTE"; }
    char GetTypeChar() const override { return 'B'; }
    void ValueToRaw(const TMubDescriptor& desc, std::span<std::uint8_t> raw,
                    const TMubValue& value) const override;
    void RawToValue(const TMubDescriptor& desc, std::span<const std::uint8_t> raw,
                    TMubValue& value) const override;
};

class TMubWordType : public TMubEngine {
public:
    TMubWordType();
    std::string GetTypeName() const override { return "WORD"; }
    char GetTypeChar() const override { return 'W'; }
    void ValueToRaw(const TMubDescriptor& desc, std::span<std::uint8_t> raw,
                    const TMubValue& value) const override;
    void RawToValue(const TMubDescriptor& desc, std::span<const std::uint8_t> raw,
                    TMubValue& value) const override;
};

class TMubDWordType : public TMubEngine {
public:
    TMubDWordType();
    std::string GetTypeName() const override { return "DWORD"; }
    char GetTypeChar() const override { return 'D'; }
    void ValueToRaw(const TMubDescriptor& desc, std::span<std::uint8_t> raw,
                    const TMubValue& value) const override;
    void RawToValue(const TMubDescriptor& desc, std::span<const std::uint8_t> raw,
                    TMubValue& value) const override;
};

class TMubInt16Type : public TMubEngine {
public:
    TMubInt16Type();
    std::string GetTypeName() const override { return "INT16"; }
    char GetTypeChar() const override { return 'I'; }
    // Formats "HEX", "BIN" and "FRAC"; any other gives the plain number.
    void StdValueToText(const TMubDescriptor& desc, const TMubValue& value,
                        const std::string& format, std::string& text) const override;
    // A text with '.' is a fraction -1.0..1.0 stored as Round(32767 x value).
    void ValueToRaw(const TMubDescriptor& desc, std::span<std::uint8_t> raw,
                    const TMubValue& value) const override;
    void RawToValue(const TMubDescriptor& desc, std::span<const std::uint8_t> raw,
                    TMubValue& value) const override;
};

class TMubInt32Type : public TMubEngine {
public:
    TMubInt32Type();
    std::string GetTypeName() const override { return "INT32"; }
    char GetTypeChar() const override { return 'J'; }
    void ValueToRaw(const TMubDescriptor& desc, std::span<std::uint8_t> raw,
                    const TMubValue& value) const override;
    void RawToValue(const TMubDescriptor& desc, std::span<const std::uint8_t> raw,
                    TMubValue& value) const override;
};

class TMubUniFloatType : public TMubEngine {
public:
    TMubUniFloatType();
    // General format with the descriptor's precision and the PC's decimal separator.
    void StdValueToText(const TMubDescriptor& desc, const TMubValue& value,
                        const std::string& format, std::string& text) const override;
};

// IEEE 754 single.
class TMubFloatType : public TMubUniFloatType {
public:
    TMubFloatType();
    std::string GetTypeName() const override { return "FLOAT"; }
    char GetTypeChar() const override { return 'F'; }
    void ValueToRaw(const TMubDescriptor& desc, std::span<std::uint8_t> raw,
                    const TMubValue& value) const override;
    void RawToValue(const TMubDescriptor& desc, std::span<const std::uint8_t> raw,
                    TMubValue& value) const override;
};

// A 16-bit signed mantissa m (high word) and a 16-bit signed exponent e (low word):
// m / 32768 x 2^e.
class TMubDFloatType : public TMubUniFloatType {
public:
    TMubDFloatType();
    std::string GetTypeName() const override { return "DFLOAT"; }
    char GetTypeChar() const override { return 'G'; }
    void ValueToRaw(const TMubDescriptor& desc, std::span<std::uint8_t> raw,
                    const TMubValue& value) const override;
    void RawToValue(const TMubDescriptor& desc, std::span<const std::uint8_t> raw,
                    TMubValue& value) const override;

    // The word of a number; throws "Blad formatu zmiennej" for one that has none.
    static std::uint32_t Encode(double number);
    // The number of a word; not-a-number when it does not fit a single.
    static double Decode(std::uint32_t word);
};

using TMubEngineFactory = std::unique_ptr<TMubEngine> (*)();

struct TMubEngineClassItem {
    TMubEngineFactory Create = nullptr;
};

// The engine classes in their registration order.
class TMubEngines {
public:
    void RegisterEngine(TMubEngineFactory factory) { items_.push_back({factory}); }
    const std::vector<TMubEngineClassItem>& Items() const { return items_; }
    // A new engine of the class whose type name is that text (exact); null when none.
    std::unique_ptr<TMubEngine> CreateByTypeName(std::string_view typeName) const;
    void Clear() { items_.clear(); }

private:
    std::vector<TMubEngineClassItem> items_;
};

template <class T>
std::unique_ptr<TMubEngine> MakeMubEngine()
{
    return std::make_unique<T>();
}

TMubEngines& MubEngines();

// Unit start-up: registers the seven type classes anew.
void InitMuBuilderTypesUnit();
