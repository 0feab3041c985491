#pragma once
// The value handlers of settings items, one class per TYPE: checking and repairing a value
// text, showing it, and converting it to and from booleans, numbers and date-times.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/DateTime.h"

class TSettItem;

class TBaseXCfgTool {
public:
    explicit TBaseXCfgTool(TSettItem& owner) : owner_(owner) {}
    virtual ~TBaseXCfgTool() = default;
    TBaseXCfgTool(const TBaseXCfgTool&) = delete;
    TBaseXCfgTool& operator=(const TBaseXCfgTool&) = delete;

    // The checked value text (a missing value and default is reported by the item).
    virtual std::string GetText();
    // Repairs text where it can; false with a message when it had to or could not.
    virtual bool Validate(std::string& text, std::string& message);
    virtual bool GetAsBool();
    virtual void SetAsBool(bool value);
    virtual bool GetDefAsBool();
    virtual std::string GetValueText();
    // Throws std::runtime_error for a value that is not a date-time text.
    virtual platform::TDateTime GetAsDateTime();
    virtual void SetAsDateTime(platform::TDateTime value);
    virtual void SetText(std::string_view text);
    virtual void SetAsFloat(double value);
    virtual void SetAsInteger(std::int64_t value);
    // The value, or the default when there is none; 0 when it is not a number.
    virtual double GetAsFloat();
    virtual std::string GetDisplayText();
    virtual std::string GetDefDisplayText();
    virtual void Translate(std::string_view /*language*/) {}
    virtual std::string GetShownText() { return GetValueText(); }
    virtual bool SetShownText(std::string_view text, std::string& message);

    // text := GetText, then Validate.
    bool ValidateCurrent(std::string& text, std::string& message);
    TSettItem& Owner() const { return owner_; }

protected:
    // The dictionary text of the key, ":" and the item's path.
    std::string Message(std::string_view key) const;

private:
    TSettItem& owner_;
};

class TBoolXCfgTool : public TBaseXCfgTool {
public:
    using TBaseXCfgTool::TBaseXCfgTool;
    bool Validate(std::string& text, std::string& message) override;
    // Throws std::invalid_argument for a text that is not a Boolean.
    bool GetAsBool() override;
    bool GetDefAsBool() override;
    std::string GetValueText() override;
    // HIGH_STR ("TAK") or LOW_STR ("NIE").
    std::string GetShownText() override;
    // The beginning of LOW_STR or HIGH_STR, ignoring case.
    bool SetShownText(std::string_view text, std::string& message) override;
};

class TBaseMinMaxXCfgTool : public TBaseXCfgTool {
public:
    using TBaseXCfgTool::TBaseXCfgTool;
};

// Limits MIN and MAX; a number that is not an integer is mapped onto them.
class TIntXCfgTool : public TBaseMinMaxXCfgTool {
public:
    using TBaseMinMaxXCfgTool::TBaseMinMaxXCfgTool;
    bool Validate(std::string& text, std::string& message) override;
};

// The value is kept in the PC's number form and written with '.'.
class TFloatXCfgTool : public TBaseMinMaxXCfgTool {
public:
    using TBaseMinMaxXCfgTool::TBaseMinMaxXCfgTool;
    std::string GetText() override;
    bool Validate(std::string& text, std::string& message) override;
    std::string GetDisplayText() override;
    std::string GetDefDisplayText() override;
};

// At most MAX characters (16 by default).
class TStrXCfgTool : public TBaseXCfgTool {
public:
    using TBaseXCfgTool::TBaseXCfgTool;
    bool Validate(std::string& text, std::string& message) override;
};

// One of ITEMS, shown as the parallel entry of ITEMDESCR.
class TSelectXCfgTool : public TBaseXCfgTool {
public:
    using TBaseXCfgTool::TBaseXCfgTool;
    bool Validate(std::string& text, std::string& message) override;
    void Translate(std::string_view language) override;
    std::string GetShownText() override;
    bool SetShownText(std::string_view text, std::string& message) override;
    // The index of the current value; 0, reported through the item, when it does not check.
    int GetSelectedIndex();

private:
    std::string ShownList() const;
};

class TIpXCfgTool : public TBaseXCfgTool {
public:
    using TBaseXCfgTool::TBaseXCfgTool;
    bool Validate(std::string& text, std::string& message) override;
};

// A serial port number; throws std::invalid_argument for a text that is not an integer.
class TCommNrXCfgTool : public TBaseXCfgTool {
public:
    using TBaseXCfgTool::TBaseXCfgTool;
    bool Validate(std::string& text, std::string& message) override;
};

class TDateTimeXCfgTool : public TBaseXCfgTool {
public:
    using TBaseXCfgTool::TBaseXCfgTool;
    bool Validate(std::string& text, std::string& message) override;
};

class TFileNameXCfgTool : public TBaseXCfgTool {
public:
    using TBaseXCfgTool::TBaseXCfgTool;
    bool Validate(std::string& text, std::string& message) override;
};

// The handler of a TYPE index; the base handler for "?", DATE, TIME and unknown indexes.
std::unique_ptr<TBaseXCfgTool> MakeXCfgTool(std::uint8_t type, TSettItem& owner);
