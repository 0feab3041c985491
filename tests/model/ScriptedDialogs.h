#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "model/DialogService.h"

// A dialog service that answers from a script. Every prompt is recorded; a prompt that the
// script does not expect next fails the test.
class ScriptedDialogs : public IDialogService {
public:
    struct Prompt {
        std::string kind;  // "message", "open", "save", "print", "input", "dialog"
        std::string title;
        std::string text;
    };

    // The next message box must carry this title (and, when given, this text); WhenAsked runs
    // while it is up, before the answer. A box withdrawn while it is up answers Cancel instead.
    ScriptedDialogs& ExpectMessage(std::string title, TMsgResult answer, std::string text = {},
                                   std::function<void()> whenAsked = {})
    {
        script_.push_back(
            {"message", std::move(title), std::move(text), answer, {}, true, {}, 1, std::move(whenAsked)});
        return *this;
    }
    ScriptedDialogs& ExpectOpen(std::string fileName, bool confirm = true)
    {
        script_.push_back({"open", {}, {}, TMsgResult::Ok, std::move(fileName), confirm, {}});
        return *this;
    }
    ScriptedDialogs& ExpectSave(std::string fileName, bool confirm = true)
    {
        script_.push_back({"save", {}, {}, TMsgResult::Ok, std::move(fileName), confirm, {}});
        return *this;
    }
    // The next print dialog prints Copies to the PDF file PdfName.
    ScriptedDialogs& ExpectPrint(std::string pdfName, int copies = 1, bool confirm = true)
    {
        script_.push_back({"print", {}, {}, TMsgResult::Ok, std::move(pdfName), confirm, {}, copies});
        return *this;
    }
    // The next modal dialog of the program's own is handled by Act, which returns its result.
    ScriptedDialogs& ExpectDialog(std::function<int(QDialog&)> act)
    {
        script_.push_back({"dialog", {}, {}, TMsgResult::Ok, {}, true, std::move(act)});
        return *this;
    }

    TMsgResult MessageBox(const std::string& text, const std::string& title,
                          TMsgButtons buttons) override
    {
        prompts_.push_back({"message", title, text});
        Step* step = Next("message", title + ": " + text);
        if (!step)
            return buttons == TMsgButtons::YesNo ? TMsgResult::No : TMsgResult::Cancel;
        EXPECT_EQ(step->title, title) << "message: " << text;
        if (!step->text.empty()) {
            EXPECT_EQ(step->text, text);
        }
        const TMsgResult answer = step->answer;
        const std::function<void()> whenAsked = std::move(step->whenAsked);
        script_.pop_front();
        ++boxesUp_;
        const bool outerWithdrawn = std::exchange(withdrawn_, false);
        if (whenAsked)
            whenAsked();
        --boxesUp_;
        const bool withdrawn = std::exchange(withdrawn_, outerWithdrawn);
        return withdrawn ? TMsgResult::Cancel : answer;
    }
    bool WithdrawBox() override
    {
        if (boxesUp_ == 0)
            return false;
        withdrawn_ = true;
        ++withdrawals;
        return true;
    }
    // The box that is up was withdrawn.
    bool BoxWithdrawn() const { return withdrawn_; }
    bool OpenFileDialog(const std::string&, std::string& fileName) override
    {
        return FileStep("open", fileName);
    }
    bool SaveFileDialog(const std::string&, std::string& fileName) override
    {
        return FileStep("save", fileName);
    }
    bool PrintDialog(QPrinter& printer) override
    {
        prompts_.push_back({"print", {}, {}});
        Step* step = Next("print", "print dialog");
        if (!step)
            return false;
        const bool confirm = step->confirm;
        if (confirm)
            SetUpPrinter(printer, step->fileName, step->copies);
        script_.pop_front();
        return confirm;
    }
    bool InputQuery(const std::string& caption, const std::string& prompt, std::string&) override
    {
        prompts_.push_back({"input", caption, prompt});
        ADD_FAILURE() << "unexpected input query: " << caption;
        return false;
    }
    int ExecDialog(QDialog& dialog) override
    {
        prompts_.push_back({"dialog", {}, {}});
        Step* step = Next("dialog", "modal dialog");
        if (!step)
            return 0;
        auto act = std::move(step->act);
        script_.pop_front();
        return act(dialog);
    }
    void Beep() override { ++beeps; }

    bool Done() const { return script_.empty(); }
    const std::vector<Prompt>& Prompts() const { return prompts_; }
    int beeps = 0;
    int withdrawals = 0;

protected:
    // Points the printer of a confirmed print dialog at a PDF file; the window's tests do.
    virtual void SetUpPrinter(QPrinter&, const std::string& pdfName, int)
    {
        ADD_FAILURE() << "a print dialog without a window: " << pdfName;
    }

private:
    struct Step {
        std::string kind;
        std::string title;
        std::string text;
        TMsgResult answer;
        std::string fileName;
        bool confirm;
        std::function<int(QDialog&)> act;
        int copies = 1;
        std::function<void()> whenAsked = {};  // message boxes
    };

    Step* Next(const std::string& kind, const std::string& what)
    {
        if (script_.empty() || script_.front().kind != kind) {
            ADD_FAILURE() << "unexpected " << kind << ": " << what;
            return nullptr;
        }
        return &script_.front();
    }
    bool FileStep(const std::string& kind, std::string& fileName)
    {
        prompts_.push_back({kind, {}, fileName});
        Step* step = Next(kind, fileName);
        if (!step)
            return false;
        const bool confirm = step->confirm;
        if (confirm)
            fileName = step->fileName;
        script_.pop_front();
        return confirm;
    }

    std::deque<Step> script_;
    std::vector<Prompt> prompts_;
    int boxesUp_ = 0;         // message boxes whose WhenAsked runs
    bool withdrawn_ = false;  // the innermost of them was withdrawn
};
