#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Port 2 codes as the controller holds them.
bool StrToBaudCode(const std::string& text, std::uint16_t& code);
bool BaudCodeToStr(std::uint16_t code, std::string& text);
bool StrToParityCode(const std::string& text, std::uint16_t& code);
bool ParityCodeToStr(std::uint16_t code, std::string& text);
// A Modbus device address 1 to 247; Err names the text otherwise.
bool StrToDeviceAddr(const std::string& text, std::uint8_t& address, std::string& err);

std::string VersionToStr(int version);
// The first 20 characters, trimmed.
std::string TrimTo20(const std::string& text);
std::string BiezaceCheckBoxName(int i);
// The serial number as at least three digits ("000" below 1).
std::string FormatDeviceNumber(std::int32_t serial);
// The file name without folder and extension ends in FormatDeviceNumber(serial).
bool FileNameMatchesDeviceNumber(const std::string& fileName, std::int32_t serial);
// The serial number that ends a settings file's name: its last three characters before the
// extension when they are three digits, else 0.
std::int32_t SerialNumberFromFileName(const std::string& fileName);

// Columns of settings-file lines: a blank is a space or a tab, a gap two or more blanks.
// Positions are 0-based; npos stands for none.
inline constexpr std::size_t npos = std::string::npos;
bool IsBlankAt(std::size_t position, const std::string& line);
std::size_t BlankRunLength(const std::string& line, std::size_t position);
std::size_t FindColumnGap(const std::string& line, std::size_t& length);
std::size_t FindBlankRun(const std::string& line, std::size_t minLength, std::size_t& length);
void SplitColumns(const std::string& line, std::vector<std::string>& fields);
void SplitColumnsMinGap(const std::string& line, std::vector<std::string>& fields);

// The leading integer of a line (0 when it begins with no digit, kNoCode when the number does
// not fit in 32 bits) and the trimmed text after it.
inline constexpr std::int32_t kNoCode = INT32_MIN;
void SplitCodeLine(const std::string& line, std::int32_t& code, std::string& rest);

// Six BCD bytes in three words (b0 the low byte of the first word): b0-b1-b2 and b3:b4:b5,
// each nibble as a decimal number.
std::string BcdByteText(std::uint8_t value);
std::string BcdDateText(const std::uint16_t* words);
std::string BcdTimeText(const std::uint16_t* words);

// The version of the program file, empty for any other file.
std::string GetFileVersionString(const std::string& fileName);
