#pragma once
// Numbers of the reading window's texts in the string table.

namespace ondrel::Str {
constexpr int ReadingCaption = 206;        // "Reading Mail:"
constexpr int MenuMessage = 211;           // "&Message"
constexpr int MenuNext = 338;
constexpr int MenuPrevious = 339;
constexpr int MenuReply = 340;
constexpr int MenuForward = 341;
constexpr int MenuSeeHeaderFirst = 357;
constexpr int MenuUudecode = 364;
constexpr int MenuDecodeBinHex = 377;
constexpr int MenuSaveTextFile = 437;
constexpr int MenuSaveAddress = 46;
constexpr int MenuPrint = 82;
constexpr int MenuClose = 83;
constexpr int MenuEdit = 84;
constexpr int MenuCopy = 85;
constexpr int ButtonInfo = 86;
constexpr int ButtonExternalViewer = 87;
constexpr int ButtonSaveAttach = 88;
constexpr int ButtonSaveInbox = 89;
constexpr int ButtonOk = 90;
constexpr int ButtonReply = 91;
constexpr int HintNext = 23;               // "Next"
constexpr int HintPrevious = 22;           // "Previous"
constexpr int LabelDescription = 92;
constexpr int LabelCode = 93;
constexpr int LabelName = 94;
constexpr int LabelCharset = 95;
constexpr int LabelIdentifier = 96;
constexpr int ReportTypeLabel = 98;        // "Type/SubType: "
constexpr int InfoTypeLabel = 99;          // "Type/Subtype: "
constexpr int InfoLinesFrom = 100;         // "Attach body from linea "
constexpr int InfoLinesTo = 101;           // " to "
constexpr int NumberOfAttachments = 199;
constexpr int Body = 368;
constexpr int Attachment = 430;
constexpr int Header = 431;
constexpr int Attachments = 257;           // "Attachments:"
constexpr int TextTruncated = 239;
constexpr int ErrorOpeningFile = 242;
constexpr int AttachmentSaved = 243;
constexpr int ErrorDisplayingImage = 244;
constexpr int ErrorSavingMessage = 246;
constexpr int FileExistsOverwrite = 247;
constexpr int DecodedViewAsMime = 248;
constexpr int MessageSaved = 249;
constexpr int ExecutableWarning = 250;
constexpr int ProgramNotRun = 251;
constexpr int ErrorDecoding = 252;
constexpr int SaveOrViewer = 253;
constexpr int CannotDisplay = 255;
constexpr int CharsetWarning = 256;
constexpr int PrintedOn = 259;
constexpr int LinkRefused = 260;
} // namespace ondrel::Str
