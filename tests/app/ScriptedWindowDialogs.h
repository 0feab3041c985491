#pragma once

#include <QPrinter>

#include "tests/model/ScriptedDialogs.h"

// Scripted dialogs whose print dialog prints to a PDF file.
class ScriptedWindowDialogs : public ScriptedDialogs {
protected:
    void SetUpPrinter(QPrinter& printer, const std::string& pdfName, int copies) override
    {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(pdfName));
        printer.setCopyCount(copies);
    }
};
