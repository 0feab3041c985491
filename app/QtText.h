#pragma once
// The one pair of conversions between the model's UTF-8 text and Qt's.

#include <QString>

#include <string>

inline QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

inline std::string S(const QString& text)
{
    return text.toStdString();
}
