#pragma once
// The pipe reader: a worker thread that reads an anonymous pipe in pieces of 256 bytes into a
// ring and asks the window, through a posted call, to drain it.

#include "controls/CircularBuffer.h"
#include "controls/UniqueFd.h"

#include <atomic>
#include <functional>
#include <thread>

class TPipeRider {
public:
    // post runs on the worker thread and must only queue work for the window's thread. It is
    // called once the window has been shown (shown) and only while no drain is pending.
    // Throws std::system_error when the pipe cannot be made.
    TPipeRider(TCircularBuffer& ring, const std::atomic<bool>& shown, std::function<void()> post);
    // Wakes the thread through the stop descriptor and waits for it; never blocks on the pipe.
    ~TPipeRider();
    TPipeRider(const TPipeRider&) = delete;
    TPipeRider& operator=(const TPipeRider&) = delete;

    // The write end, for whoever wants to send text to the window.
    int WriteFd() const { return writeEnd_.Get(); }
    // Called by the window when it starts draining: a later piece posts again.
    void DrainStarted() { drainPending_.store(false); }

private:
    void Execute(std::stop_token stop);
    // One read of up to 256 bytes into the ring; False when nothing was read.
    bool ReadPipe();
    // Waits up to ms for the stop descriptor; True when stopping.
    bool WaitStop(int ms) const;

    TCircularBuffer& ring_;
    const std::atomic<bool>& shown_;
    std::function<void()> post_;
    std::atomic<bool> drainPending_{false};
    UniqueFd readEnd_;
    UniqueFd writeEnd_;
    UniqueFd stopFd_;
    std::jthread thread_;
};
