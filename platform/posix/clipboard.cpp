/*
 * Puts UTF-8 text on the desktop clipboard and reads it back through GTK. Both calls first need
 * gtk::Ensure, and they report any failure as false or an empty optional.
 */
#include "platform/clipboard.h"

#include <gtk/gtk.h>

#include "gtk_support.h"

namespace platform {

bool SetClipboardText(const std::string& utf8) {
    if (!gtk::Ensure()) return false;
    GtkClipboard* clipboard = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
    if (!clipboard) return false;
    gtk_clipboard_set_text(clipboard, utf8.c_str(), static_cast<gint>(utf8.size()));
    // Lets a clipboard manager keep the text after this process ends.
    gtk_clipboard_set_can_store(clipboard, nullptr, 0);
    return true;
}

std::optional<std::string> GetClipboardText() {
    if (!gtk::Ensure()) return std::nullopt;
    GtkClipboard* clipboard = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
    if (!clipboard) return std::nullopt;
    // Blocks while GTK asks the clipboard's owner for text. Null means there is nothing that
    // converts to text, and a returned string must be released with g_free.
    gchar* text = gtk_clipboard_wait_for_text(clipboard);
    if (!text) return std::nullopt;
    std::string result(text);
    g_free(text);
    return result;
}

}  // namespace platform
