/*
 * Implements the script commands that drive the options dialog and the plugin's settings page.
 * Each row of kCommands names a command and binds an optional argument check and a handler.
 * Handlers report a failure through Fail, which prints the script line and the reason to stderr
 * and returns false. The control commands look the control up by id on the settings page each time
 * they run.
 */
#include "OptionsCommands.h"

#include <chrono>
#include <cstdio>

#include "Simulator.h"
#include "platform/dialog.h"
#include "platform/utf8.h"

namespace {

// Script text is UTF-8; what cannot be decoded is taken byte by byte.
std::wstring Wide(const std::string& text) {
    std::wstring out;
    for (std::size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        // The lead byte gives the sequence length: 0xxxxxxx is one byte, 110xxxxx two, 1110xxxx
        // three and 11110xxx four; anything else gives 0 and is taken as invalid.
        int length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        // 0x7F >> length masks off the length marker bits, so for the lead byte 0xC3 of a two-byte
        // sequence, value starts as 0x03.
        char32_t value = length == 1 ? c : length ? (c & (0x7F >> length)) : c;
        // A sequence cut off by the end of the text is invalid.
        bool valid = length > 0 && i + length <= text.size();
        for (int k = 1; valid && k < length; ++k) {
            unsigned char next = static_cast<unsigned char>(text[i + k]);
            valid = (next & 0xC0) == 0x80;
            // With 0xA9 following 0xC3, value becomes 0x03 << 6 | 0x29 = 0xE9.
            value = (value << 6) | (next & 0x3F);
        }
        if (!valid) {
            // An invalid lead byte becomes the character of its own value, and decoding resumes at
            // the next byte.
            out += static_cast<wchar_t>(c);
            ++i;
            continue;
        }
        out += static_cast<wchar_t>(value);
        i += static_cast<std::size_t>(length);
    }
    return out;
}

bool ParseId(const std::string& text, int& id) {
    // Nine digits at most keep std::stoi within int range.
    if (text.empty() || text.size() > 9) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    id = std::stoi(text);
    return true;
}

bool Fail(const ScriptCommand& command, const std::string& what) {
    std::fprintf(stderr, "line %d: %s failed: %s\n", command.line, command.name.c_str(),
                 what.c_str());
    return false;
}

bool Done(const ScriptCommand& command, bool ok, const std::string& error) {
    return ok ? true : Fail(command, error);
}

// The settings page's control with that id, or 0 with the reason.
platform::WindowHandle FindControl(Simulator& simulator, int id, std::string& error) {
    platform::WindowHandle page = simulator.Options().SettingsPage();
    if (!page) {
        error = "the plugin has put no settings page into the dialog";
        return 0;
    }
    platform::WindowHandle control = platform::FindControl(page, id);
    if (!control) error = "the settings page has no control " + std::to_string(id);
    return control;
}

bool ExpectControl(Simulator& simulator, const ScriptCommand& command) {
    int id = std::stoi(command.args[0]);
    std::string expected = command.args[1];
    std::string error;
    // The check is repeated after every frame, because the control's value may change while the
    // simulator runs; FindControl fills error when the control is missing.
    auto holds = [&] {
        platform::WindowHandle control = FindControl(simulator, id, error);
        return control && platform::WideToUtf8(platform::GetControlValue(control)) == expected;
    };
    bool held = holds();
    // Only a command given a time limit polls: the simulator runs one frame at a time until the
    // value matches or the wall-clock deadline passes.
    if (!held && command.withinMs) {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(*command.withinMs);
        while (!held && std::chrono::steady_clock::now() < end) {
            simulator.RunFor(Simulator::kFrameMs);
            held = holds();
        }
    }
    if (held) return true;
    // The control is looked up again so the message can tell a missing control from a wrong value.
    platform::WindowHandle control = FindControl(simulator, id, error);
    if (!control) return Fail(command, error);
    return Fail(command, "expected \"" + expected + "\", control " + command.args[0] + " holds \"" +
                             platform::WideToUtf8(platform::GetControlValue(control)) + "\"");
}

std::optional<std::string> CheckControlId(const ScriptCommand& command) {
    int id;
    // A command without a numeric id is rejected with this text.
    if (!ParseId(command.args[0], id)) return command.name + " takes a control id";
    return std::nullopt;
}

// The settings page's control that the command's first argument names, pressed or set to the
// second argument.
bool WorkControl(Simulator& simulator, const ScriptCommand& command) {
    std::string error;
    platform::WindowHandle control = FindControl(simulator, std::stoi(command.args[0]), error);
    if (!control) return Fail(command, error);
    // Only the name tells the two commands apart; control-set sends its second argument, decoded
    // from UTF-8 by Wide.
    if (command.name == "control-click")
        return Done(command, platform::UserClickControl(control, error), error);
    return Done(command, platform::UserSetControl(control, Wide(command.args[1]), error), error);
}

// Opens the options dialog or presses one of its buttons.
template <bool (HostOptionsDialog::*Action)(std::string& error)>
bool WorkDialog(Simulator& simulator, const ScriptCommand& command) {
    // Action is a member of HostOptionsDialog that takes the error text; it is called on the
    // simulator's dialog.
    std::string error;
    return Done(command, (simulator.Options().*Action)(error), error);
}

using Args = const ScriptCommand&;
using Sim = Simulator&;

const ScriptCommandRow kCommands[] = {
    {"open-options", 0, false, false, nullptr, WorkDialog<&HostOptionsDialog::Open>},
    {"options-page", 1, false, false, nullptr,
     [](Sim s, Args c) {
         std::string error;
         return Done(c, s.Options().ChoosePage(Wide(c.args[0]), error), error);
     }},
    {"options-ok", 0, false, false, nullptr, WorkDialog<&HostOptionsDialog::PressOK>},
    {"options-cancel", 0, false, false, nullptr, WorkDialog<&HostOptionsDialog::PressCancel>},
    {"control-set", 2, false, false, CheckControlId, WorkControl},
    {"control-click", 1, false, false, CheckControlId, WorkControl},
    {"expect-control", 2, true, true, CheckControlId, ExpectControl},
    {"dialog-shot", 1, false, false, nullptr,
     [](Sim s, Args c) {
         std::string error;
         return Done(c, s.Options().SaveImage(c.args[0], error), error);
     }},
};

}  // namespace

std::span<const ScriptCommandRow> OptionsCommands() { return kCommands; }
