#pragma once
// Numbers of the string-table texts of the dial-up window, the socket
// information window and the about box.

namespace ondrel::Str {
constexpr int RasOpeningPort = 329;       // "Opening Port"; the connection states follow in order up to 344
constexpr int RasUsingDevice = 331;       // "Using Device: "
constexpr int RasConnected = 345;         // "Connected!"
constexpr int RasDisconnected = 346;      // "Disconnected!"
constexpr int RasNotConnected = 347;      // "Not Connected"
constexpr int RasInvalidHandle = 348;     // "Invalid Handle"
constexpr int RasNoMemory = 349;          // "Not enough memory"
constexpr int RasNotActive = 350;         // "Not Active"
constexpr int RasConnectedAddress = 351;  // "Connected! Your IP address is "
constexpr int AboutCaption = 352;         // "About "
constexpr int ProductName = 353;          // "Ondrel 4.0"
constexpr int AboutSystem = 354;          // "System:"
constexpr int AboutVersion = 355;         // "Version :"
constexpr int AboutProcessor = 356;       // "Processor:"
constexpr int AboutMemory = 357;          // "Memory:"
constexpr int AboutDiskFree = 358;        // "DiskFree:"
constexpr int AboutVersionFormat = 359;   // "%1.%2   Build : %3"
constexpr int AboutMemoryFormat = 360;    // "Tot: %1 KB     Avl: %2 KB"
constexpr int AboutDiskFormat = 361;      // "%1: %2 MB  "
constexpr int AboutSecondLine = 362;      // "Internet mail and news client"
constexpr int SocketsRunning = 363;       // "Running"
constexpr int SocketsDescription = 364;   // "%1 TCP/IP sockets %2"
constexpr int SocketsAddress = 441;       // "TCPIP Address:"; the other labels follow up to 448
} // namespace ondrel::Str
