// The desktop clipboard. Call from the thread that runs the message loop: the loop answers
// other programs' requests for the text while this process owns the clipboard.
#pragma once
#include <optional>
#include <string>

namespace platform {

// Puts UTF-8 text on the clipboard; false when there is no desktop to hold it.
bool SetClipboardText(const std::string& utf8);
// The clipboard's text (from this or another program), waiting at most for the owner's
// answer; nothing when it holds no text or there is no desktop.
std::optional<std::string> GetClipboardText();

}  // namespace platform
