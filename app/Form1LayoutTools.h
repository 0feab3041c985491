#pragma once
// Small helpers of the tab layouts.

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include <initializer_list>
#include <utility>

inline QLineEdit* ReadOnlyEdit(QLineEdit* edit)
{
    edit->setReadOnly(true);
    return edit;
}

// Rows of a label (UTF-8 text) and its widget, from row First on.
inline void AddLabelledRows(QGridLayout* grid, QWidget* parent,
                            std::initializer_list<std::pair<const char*, QWidget*>> rows, int first = 0)
{
    int row = first;
    for (const auto& [label, widget] : rows) {
        grid->addWidget(new QLabel(QString::fromUtf8(label), parent), row, 0);
        grid->addWidget(widget, row, 1);
        ++row;
    }
}
