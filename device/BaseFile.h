#pragma once
// TBaseFile: the base of file-access classes (a handle, a size, a position) with an error
// handler that takes the text of each failure.

#include <cstdint>
#include <functional>
#include <string>

class TBaseFile {
public:
    using TErrorHandler = std::function<void(const std::string& text)>;

    TBaseFile();
    virtual ~TBaseFile() = default;
    TBaseFile(const TBaseFile&) = delete;
    TBaseFile& operator=(const TBaseFile&) = delete;

    // Moves the file position to size and ends the file there; a failure goes to the handler.
    virtual bool SetSize(std::int64_t size);
    virtual TErrorHandler GetErrorHandler() const { return errorHandler_; }
    virtual std::string Name() const { return {}; }
    // Closes the handle when one is held; a failure goes to the handler.
    virtual void Close();
    virtual void SetErrorHandler(TErrorHandler handler) { errorHandler_ = std::move(handler); }
    // Passes Name() + ": " + text to the error handler.
    virtual void ReportError(const std::string& text);

    // The handler new objects start with.
    static void SetClassErrorHandler(TErrorHandler handler);

protected:
    int handle_ = -1;
    std::int64_t size_ = 0;
    std::int64_t position_ = 0;

private:
    TErrorHandler errorHandler_;
};

// Unit start-up: asks the system for its figures and makes standard error the class's handler.
void InitBaseFileUnit();
