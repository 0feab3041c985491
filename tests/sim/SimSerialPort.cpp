/*
 * Hands each written request straight to the simulator and queues the pieces of its answer for
 * later reads; an answer's delay is never waited for.
 */
#include "tests/sim/SimSerialPort.h"

#include <algorithm>

bool SimSerialPort::Open(const std::string& path)
{
    Close();
    open_ = true;
    path_ = path;
    return true;
}

bool SimSerialPort::Configure(const SerialConfig&) { return open_; }

bool SimSerialPort::Purge()
{
    pieces_.clear();
    return open_;
}

bool SimSerialPort::Write(const std::uint8_t* data, std::size_t size, std::size_t& written)
{
    written = 0;
    if (!open_)
        return false;
    // Silence queues nothing, so later reads succeed with nothing received; a split answer stays
    // two pieces, so no single read returns both.
    SimAnswer answer = simulator_.Serve({data, size});
    if (!answer.first.empty())
        pieces_.push_back(std::move(answer.first));
    if (!answer.second.empty())
        pieces_.push_back(std::move(answer.second));
    written = size;
    return true;
}

bool SimSerialPort::Read(std::uint8_t* data, std::size_t size, std::size_t& received)
{
    received = 0;
    if (!open_)
        return false;
    if (pieces_.empty())
        return true;
    std::vector<std::uint8_t>& piece = pieces_.front();
    // A read shorter than the piece takes its front and leaves the rest for the next read.
    received = std::min(size, piece.size());
    std::copy_n(piece.begin(), received, data);
    piece.erase(piece.begin(), piece.begin() + std::ptrdiff_t(received));
    if (piece.empty())
        pieces_.pop_front();
    return true;
}

void SimSerialPort::Close()
{
    open_ = false;
    pieces_.clear();
}
