#pragma once
// The controller's live state as the polls last read it.

struct TKvoLiveState {
    bool CurrentStateValid = false;  // registers 1311-1320 hold a good read
    bool StateWordsValid = false;    // registers 1318 and 1319 hold a good read
};
