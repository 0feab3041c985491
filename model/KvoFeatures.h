#pragma once
// What a device version offers: the indices of TKvo::Features.

namespace feature {

inline constexpr int Count = 12;

// 0 or 2: read the controller's settings block before a write, for the list of changes.
inline constexpr int ReadBeforeWrite = 0;
inline constexpr int ReadBeforeWrite2 = 2;
// 1 and 3 are set by versions 1 to 3; nothing reads them.
inline constexpr int Port2Read = 4;          // port 2 can be read
inline constexpr int Port2Write = 5;         // port 2 can be written
inline constexpr int Port2ReadRate = 6;      // 1285
inline constexpr int Port2ReadParity = 7;    // 1286
inline constexpr int Port2ReadAddress = 8;   // 1294
inline constexpr int Port2WriteRate = 9;     // 891
inline constexpr int Port2WriteParity = 10;  // 892
inline constexpr int Port2WriteAddress = 11; // 1274

}  // namespace feature
