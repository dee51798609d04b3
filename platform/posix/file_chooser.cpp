/*
 * Shows GTK file and folder choosers modal to an owner's top-level window while the program's
 * message loop keeps running. Both choosers go through RunChooser, which takes over the reference
 * to any filter passed to it. File names are turned from raw bytes into wide strings and back, so
 * names that are not UTF-8 survive the trip. A wide path can also be handed to the desktop's
 * default application as a file URI.
 */
#include "platform/file_chooser.h"

#include <gtk/gtk.h>

#include <chrono>
#include <mutex>
#include <thread>

#include "../common/dialog_internal.h"
#include "../common/native.h"
#include "gtk_support.h"
#include "platform/utf8.h"

namespace platform {
namespace {

// File names are bytes: valid UTF-8 becomes its code points, any other byte a lone surrogate.
std::wstring DecodeFileName(const std::string& bytes) {
    std::wstring out;
    const char* p = bytes.data();
    const char* end = p + bytes.size();
    while (p < end) {
        const gchar* validEnd = nullptr;
        // validEnd stops at the first invalid byte. That byte becomes 0xDC00 plus its value, and
        // decoding resumes after it. Example: the bytes "a\xFF" give L"a\xDCFF".
        g_utf8_validate(p, end - p, &validEnd);
        for (const char* q = p; q < validEnd; q = g_utf8_next_char(q))
            out += static_cast<wchar_t>(g_utf8_get_char(q));
        p = validEnd;
        if (p < end) out += static_cast<wchar_t>(0xDC00 + static_cast<unsigned char>(*p++));
    }
    return out;
}

std::string EncodeFileName(const std::wstring& path) {
    std::string out;
    for (wchar_t c : path) {
        // Only 0xDC80 to 0xDCFF, the range DecodeFileName gives bytes 0x80 to 0xFF, turns back
        // into a raw byte. Example: L'\xDCFF' becomes byte 0xFF, and any other character is
        // written as UTF-8.
        if (c >= 0xDC80 && c <= 0xDCFF)
            out += static_cast<char>(c - 0xDC00);
        else
            out += CodePointToUtf8(static_cast<char32_t>(c));
    }
    return out;
}

// data points at the response variable that RunChooser's loop polls.
void OnResponse(GtkDialog*, gint response, gpointer data) { *static_cast<gint*>(data) = response; }

// Runs the chooser while the message loop goes on, as a modal system dialog does.
bool RunChooser(WindowHandle owner, GtkFileChooserAction action, const char* title,
                GtkFileFilter* filter, std::wstring& path) {
    if (!gtk::Ensure()) {
        // The filter's reference is dropped on every path, so the caller never unrefs it.
        if (filter) g_object_unref(filter);
        return false;
    }
    GtkWidget* chooser =
        gtk_file_chooser_dialog_new(title, nullptr, action, "_Cancel", GTK_RESPONSE_CANCEL, "_Open",
                                    GTK_RESPONSE_ACCEPT, nullptr);
    // The chooser is kept above the owner's top-level window when there is one.
    if (GtkWidget* parent = static_cast<GtkWidget*>(dialog_view::TopLevelWidget(owner)))
        gtk_window_set_transient_for(GTK_WINDOW(chooser), GTK_WINDOW(parent));
    gtk_window_set_modal(GTK_WINDOW(chooser), TRUE);
    gtk_file_chooser_set_local_only(GTK_FILE_CHOOSER(chooser), TRUE);
    if (filter) {
        gtk_file_chooser_add_filter(GTK_FILE_CHOOSER(chooser), filter);
        g_object_unref(filter);
    }
    gint response = GTK_RESPONSE_NONE;
    g_signal_connect(chooser, "response", G_CALLBACK(OnResponse), &response);
    gtk_widget_show(chooser);
    // Polls every 10 ms while the program's messages are pumped. Closing the chooser window also
    // sends a response, which ends the loop.
    while (response == GTK_RESPONSE_NONE) {
        PumpMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    bool chosen = false;
    if (response == GTK_RESPONSE_ACCEPT) {
        // A null filename counts as no choice, so the call returns false.
        if (gchar* name = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(chooser))) {
            path = DecodeFileName(name);
            g_free(name);
            chosen = true;
        }
    }
    gtk_widget_destroy(chooser);
    return chosen;
}

}  // namespace

bool native::ChooseFile(WindowHandle owner, const std::wstring& filterName,
                        const std::wstring& pattern, std::wstring& path) {
    GtkFileFilter* filter = nullptr;
    if (gtk::Ensure()) {
        filter = gtk_file_filter_new();
        gtk_file_filter_set_name(filter, WideToUtf8(filterName).c_str());
        gtk_file_filter_add_pattern(filter, WideToUtf8(pattern).c_str());
        // Sinks the floating reference so that RunChooser's unref balances it; adding the filter
        // to the chooser takes a reference of its own.
        g_object_ref_sink(filter);
    }
    // If GTK cannot start, filter stays null and RunChooser returns false.
    return RunChooser(owner, GTK_FILE_CHOOSER_ACTION_OPEN, "Open", filter, path);
}

bool native::ChooseFolder(WindowHandle owner, std::wstring& path) {
    return RunChooser(owner, GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, "Select Folder", nullptr, path);
}

bool OpenInDefaultApplication(const std::wstring& path) {
    GError* error = nullptr;
    // g_filename_to_uri accepts only absolute paths, so a relative path returns false.
    gchar* uri = g_filename_to_uri(EncodeFileName(path).c_str(), nullptr, &error);
    if (!uri) {
        g_clear_error(&error);
        return false;
    }
    gboolean launched = g_app_info_launch_default_for_uri(uri, nullptr, &error);
    g_clear_error(&error);
    g_free(uri);
    return launched;
}

}  // namespace platform
