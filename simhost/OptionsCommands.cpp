#include "OptionsCommands.h"

#include <chrono>
#include <cstdio>
#include <set>

#include "Simulator.h"
#include "platform/dialog.h"
#include "platform/utf8.h"

namespace {

const std::set<std::string> kNames = {"open-options",   "options-page", "options-ok",
                                      "options-cancel", "control-set",  "control-click",
                                      "expect-control", "dialog-shot"};

// Script text is UTF-8; what cannot be decoded is taken byte by byte.
std::wstring Wide(const std::string& text) {
    std::wstring out;
    for (std::size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        int length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        char32_t value = length == 1 ? c : length ? (c & (0x7F >> length)) : c;
        bool valid = length > 0 && i + length <= text.size();
        for (int k = 1; valid && k < length; ++k) {
            unsigned char next = static_cast<unsigned char>(text[i + k]);
            valid = (next & 0xC0) == 0x80;
            value = (value << 6) | (next & 0x3F);
        }
        if (!valid) {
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
    auto holds = [&] {
        platform::WindowHandle control = FindControl(simulator, id, error);
        return control && platform::WideToUtf8(platform::GetControlValue(control)) == expected;
    };
    bool held = holds();
    if (!held && command.withinMs) {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(*command.withinMs);
        while (!held && std::chrono::steady_clock::now() < end) {
            simulator.RunFor(Simulator::kFrameMs);
            held = holds();
        }
    }
    if (held) return true;
    platform::WindowHandle control = FindControl(simulator, id, error);
    if (!control) return Fail(command, error);
    return Fail(command, "expected \"" + expected + "\", control " + command.args[0] + " holds \"" +
                             platform::WideToUtf8(platform::GetControlValue(control)) + "\"");
}

}  // namespace

bool IsOptionsCommand(const std::string& name) { return kNames.count(name) > 0; }

std::optional<std::string> CheckOptionsArguments(const ScriptCommand& command) {
    int id;
    bool takesId = command.name == "control-set" || command.name == "control-click" ||
                   command.name == "expect-control";
    if (takesId && !ParseId(command.args[0], id)) return command.name + " takes a control id";
    return std::nullopt;
}

bool RunOptionsCommand(Simulator& simulator, const ScriptCommand& command) {
    const auto& name = command.name;
    const auto& a = command.args;
    HostOptionsDialog& options = simulator.Options();
    std::string error;
    if (name == "open-options") return Done(command, options.Open(error), error);
    if (name == "options-page") return Done(command, options.ChoosePage(Wide(a[0]), error), error);
    if (name == "options-ok") return Done(command, options.PressOK(error), error);
    if (name == "options-cancel") return Done(command, options.PressCancel(error), error);
    if (name == "dialog-shot") return Done(command, options.SaveImage(a[0], error), error);
    if (name == "expect-control") return ExpectControl(simulator, command);
    platform::WindowHandle control = FindControl(simulator, std::stoi(a[0]), error);
    if (!control) return Fail(command, error);
    if (name == "control-click")
        return Done(command, platform::UserClickControl(control, error), error);
    return Done(command, platform::UserSetControl(control, Wide(a[1]), error), error);
}
