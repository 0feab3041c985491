#pragma once
// Case folding and bounded copies for names held as UTF-8.

#include <cstdint>
#include <string>
#include <string_view>

// Upper-cases ASCII a-z and the nine Polish lower-case letters; every other byte stays.
// The result has the same length as the text.
std::string XmlUpperCase(std::string_view text);

// True when the texts are equal after XmlUpperCase, without building either.
bool XmlSameText(std::string_view a, std::string_view b);

// Sum modulo 65536 of the bytes of XmlUpperCase(text).
std::uint16_t XmlNameHash(std::string_view text);

// Up to `length` characters from the 1-based character `start`; `result` is left unchanged
// when the text is empty or start or length is below 1.
void CopyStrBounded(std::string_view text, int start, int length, std::string& result);
std::string CopyStrBounded(std::string_view text, int start, int length);
