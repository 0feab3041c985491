#pragma once
// Start-up of the COMTRADE unit: version line, the recording's classes, and the COMTRADE file
// interface in front of the registered readers.

void InitComTrade3Unit();
