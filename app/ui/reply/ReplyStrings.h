#pragma once
// Numbers of the reply and forward texts in the string table.

namespace ondrel::Str {
constexpr int ReplyWhereTo = 427;             // "Where do you want to send the reply?"
constexpr int NoMoreMemory = 164;             // "No more memory. Close some windows before!"
constexpr int ReplyIncludeOriginal = 1200;    // "Include original message in Reply?"
constexpr int ReplyYouWrote = 1201;           // "On %s, you wrote:"
constexpr int ReplyCaption = 1202;            // "Replaying message to:"
constexpr int ForwardCaption = 1203;          // "Forwarding message with subject:"
constexpr int ForwardSeparator = 1204;        // "---------- Forwarded message ----------"
constexpr int ReplyLabelReplyTo = 1205;       // "Reply-To:"
constexpr int ReplyLabelTo = 1206;            // "To:"
constexpr int ReplyLabelCc = 1207;            // "CC:"
constexpr int ReplyLabelFrom = 1208;          // "From:"
constexpr int ReplyChoiceReplyTo = 1209;      // "Reply-To"
constexpr int ReplyChoiceFrom = 1210;         // "From"
constexpr int ReplyAllRecipients = 1211;      // "All recipients"
} // namespace ondrel::Str
