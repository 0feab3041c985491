#pragma once
// The state-colour model shared by the input controls: background and border follow the state
// (enabled, disabled, read-only), and OnNewVal commits a value the user changed.

#include "controls/Colors.h"

#include <QPalette>
#include <QString>
#include <Qt>

#include <initializer_list>

class QPainter;
class QRect;
class QWidget;

enum class TBorderStyle { bsNone, bsSingle };

struct TStateColors {
    TColor EnabledColor = 0xFFFFFF;
    TColor DisabledColor = 0xAEAEAE;
    TColor ReadOnlyColor = 0xD3D3D3;
    TColor EnabledBorderColor = 0x808080;
    TColor DisabledBorderColor = 0x858585;
    TColor ReadOnlyBorderColor = 0xBAC4C9;
    TColor InnerHintColor = 0xBAC4C9;
};

void InitStateColors(TStateColors& colors);
// The fields in effect for a state.
TColor TStateColors::*StateColorField(bool enabled, bool readOnly);
TColor TStateColors::*StateBorderColorField(bool enabled, bool readOnly);
TColor StateColor(const TStateColors& colors, bool enabled, bool readOnly);
TColor StateBorderColor(const TStateColors& colors, bool enabled, bool readOnly);

// Sets palette roles of a widget to one colour in every colour group.
void SetPaletteColor(QWidget* widget, std::initializer_list<QPalette::ColorRole> roles,
                     TColor color);
// Sets the colour a widget fills its editing area with (the palette's base and window).
void SetBackgroundColor(QWidget* widget, TColor color);
// Sets the colour of a line edit's inner hint.
void SetHintColor(QWidget* widget, TColor color);

// Whether a focus change enters or leaves a control, whoever moved the focus. A popup or the
// window losing or gaining activation does neither.
bool IsFocusMove(Qt::FocusReason reason);

// One-pixel frame round rect: in border when bsSingle, else in background.
void PaintFrameRect(QPainter& painter, const QRect& rect, TColor color);
// The combo boxes' frame: an outer ring in border, an inner one in background.
void PaintComboFrame(QPainter& painter, const QRect& rect, TColor border, TColor background);

class QKeyEvent;
// Keys by which a combo box changes its value without typing (arrows, pages, the drop-down
// keys); a read-only combo box swallows them. Home, End and the caret keys move the caret.
bool IsComboChangeKey(const QKeyEvent& event);
bool IsEnterKey(const QKeyEvent& event);
