// The widgets of dialogs and controls, in GTK 3. Every window keeps its place in pixels
// relative to its parent; containers are GtkLayouts, so the layout is the template's and a
// child window is cut off at its parent's edge, as on the desktop the plugin was made for.
#include <gtk/gtk.h>

#include <chrono>
#include <map>
#include <thread>
#include <unordered_map>

#include "../common/dialog_internal.h"
#include "gtk_support.h"
#include "platform/utf8.h"

namespace platform::dialog_view {
namespace {

using dialog_detail::ControlState;

// Holds the GTK side of one window. A top-level dialog has a GtkWindow as outer, a layout as
// container and no inner. An embedded dialog uses its layout as both outer and container. A tab
// control's layout wraps the notebook held in inner. Any other control is its own outer and inner,
// with no container.
struct Widget {
    GtkWidget* outer = nullptr;  // what sits in the parent's container (the GtkWindow at the top)
    GtkWidget* container = nullptr;  // where child windows go (dialogs, tab controls)
    GtkWidget* inner = nullptr;      // the control proper
    // The parent's layout that outer was put into; null for a top-level window.
    GtkWidget* parentContainer = nullptr;
    bool topLevel = false;
    // What the widget shows now, to touch it only on a change.
    Rect rect{-1, -1, -1, -1};
    // -1 matches neither 0 nor 1, so the first Sync always sets visibility.
    int visible = -1;
    std::wstring text;
    // The entry texts last loaded into a drop-down list or notebook, so RefreshEntries rebuilds
    // only on a change.
    std::vector<std::wstring> entries;
};

// Keyed by window handle. OnWidgetDestroyed resets an entry to an empty Widget, and only Destroy
// removes it.
std::unordered_map<WindowHandle, Widget> widgets;
// The hidden member of each radio group, checked when none of the group's buttons is.
std::map<std::pair<WindowHandle, int>, GtkWidget*> radioNone;
// Above zero while this file changes widgets itself: their signals are not a person's doing.
int quiet = 0;
// Set by the first Create, so SyncAll is added to the pump hooks only once.
bool hookAdded = false;

// The class is added only to top-level windows, and every other rule applies to their descendants.
// The rules shrink GTK's default minimum sizes and padding so that controls fit the small pixel
// rectangles of the templates.
const char* const kCss =
    ".win32-dialog { font-family: \"DejaVu Sans\", sans-serif; font-size: 8pt; }"
    ".win32-dialog entry { min-height: 0; padding-top: 0; padding-bottom: 0; }"
    ".win32-dialog button { min-height: 0; min-width: 0; padding: 0 4px; }"
    ".win32-dialog combobox button { padding-top: 0; padding-bottom: 0; }"
    ".win32-dialog notebook tab { min-height: 0; padding: 2px 8px; }"
    ".win32-dialog checkbutton, .win32-dialog radiobutton { min-height: 0; padding: 0; }";

// A counter rather than a flag, so nested scopes work: the outer scope stays quiet after an inner
// one ends.
struct Quiet {
    Quiet() { ++quiet; }
    ~Quiet() { --quiet; }
};

std::string Utf8(const std::wstring& text) { return WideToUtf8(text); }

// Converts code point by code point; a null pointer gives an empty string.
std::wstring Wide(const char* text) {
    std::wstring out;
    if (!text) return out;
    glong count = 0;
    gunichar* chars = g_utf8_to_ucs4_fast(text, -1, &count);
    for (glong i = 0; i < count; ++i) out += static_cast<wchar_t>(chars[i]);
    g_free(chars);
    return out;
}

// The handle travels as a signal's user data, packed into a pointer as an unsigned int.
WindowHandle HandleOf(gpointer data) { return static_cast<WindowHandle>(GPOINTER_TO_UINT(data)); }
gpointer DataOf(WindowHandle window) { return GUINT_TO_POINTER(window); }

Widget* Find(WindowHandle window) {
    auto found = widgets.find(window);
    return found == widgets.end() ? nullptr : &found->second;
}

// Installs once per process on the default screen. The screen keeps its own reference to the
// provider, so dropping the local one leaves the styles in place.
void InstallCss() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    GtkCssProvider* provider = gtk_css_provider_new();
    gtk_css_provider_load_from_data(provider, kCss, -1, nullptr);
    gtk_style_context_add_provider_for_screen(gdk_screen_get_default(),
                                              GTK_STYLE_PROVIDER(provider),
                                              GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    g_object_unref(provider);
}

// Runs when GTK destroys the widget, for example together with its parent. Clearing the entry
// leaves outer null, so Refresh, Sync and the lookups here then do nothing for that window.
void OnWidgetDestroyed(GtkWidget*, gpointer data) {
    if (Widget* widget = Find(HandleOf(data))) *widget = Widget{};
}

gboolean OnDeleteEvent(GtkWidget*, GdkEvent*, gpointer data) {
    // Turns the close box into a WM_CLOSE message instead of letting GTK destroy the window.
    SendMessage(HandleOf(data), WM_CLOSE);
    return TRUE;  // the window's owner decides whether it goes
}

void OnClicked(GtkButton*, gpointer data) {
    if (quiet) return;
    std::string error;
    // Any error from the click is dropped; a signal handler has nowhere to report it.
    UserClickControl(HandleOf(data), error);
}

// Clicks the model only when GTK's state differs from state->checked. Refresh then puts the
// model's value back on the widget, so a click the model refuses is undone. Example: an unchecked
// box becomes active in GTK, UserClickControl runs, and Refresh sets the box to whatever checked
// now is.
void OnToggled(GtkToggleButton* button, gpointer data) {
    if (quiet) return;
    WindowHandle control = HandleOf(data);
    auto state = dialog_detail::GetState(control);
    if (!state) return;
    bool active = gtk_toggle_button_get_active(button);
    // A radio button that another one cleared is no press of its own.
    if (state->type == ControlType::RadioButton && !active) return;
    std::string error;
    if (active != state->checked) UserClickControl(control, error);
    Refresh(control);
}

// Every edit passes the entry's full current text to the model.
void OnEntryChanged(GtkEditable* editable, gpointer data) {
    if (quiet) return;
    std::string error;
    UserSetControl(HandleOf(data), Wide(gtk_entry_get_text(GTK_ENTRY(editable))), error);
}

void OnComboChanged(GtkComboBox* combo, gpointer data) {
    if (quiet) return;
    // GTK reports -1 when nothing is selected. The following Refresh snaps the widget back to the
    // selection the model kept.
    dialog_detail::UserSelectEntry(HandleOf(data), gtk_combo_box_get_active(combo));
    Refresh(HandleOf(data));
}

void OnSwitchPage(GtkNotebook*, GtkWidget*, guint page, gpointer data) {
    if (quiet) return;
    // Connected after the default handler, so the notebook has already switched to the page.
    dialog_detail::UserSelectEntry(HandleOf(data), static_cast<int>(page));
    Refresh(HandleOf(data));
}

void OnStepUp(GtkButton*, gpointer data) {
    if (!quiet) dialog_detail::UserStep(HandleOf(data), 1);
}

void OnStepDown(GtkButton*, gpointer data) {
    if (!quiet) dialog_detail::UserStep(HandleOf(data), -1);
}

// Two stacked buttons that step the same control's value, +1 for the upper and -1 for the lower.
GtkWidget* MakeUpDown(WindowHandle window) {
    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    GtkWidget* up = gtk_button_new_with_label("\u25B4");
    GtkWidget* down = gtk_button_new_with_label("\u25BE");
    gtk_box_pack_start(GTK_BOX(box), up, TRUE, TRUE, 0);
    gtk_box_pack_start(GTK_BOX(box), down, TRUE, TRUE, 0);
    g_signal_connect(up, "clicked", G_CALLBACK(OnStepUp), DataOf(window));
    g_signal_connect(down, "clicked", G_CALLBACK(OnStepDown), DataOf(window));
    gtk_widget_show(up);
    gtk_widget_show(down);
    return box;
}

// A GTK radio group always has one active member. Each (parent, group) pair therefore gets a
// hidden button, which is created active, starts the group and is never put in a container.
// ref_sink lets radioNone own it. Buttons added from it start inactive, so no visible button is
// checked until the model says so.
GtkWidget* MakeRadio(WindowHandle window, const ControlState& state, const std::string& text) {
    auto key = std::make_pair(GetParent(window), state.radioGroup);
    GtkWidget*& none = radioNone[key];
    if (!none) {
        none = gtk_radio_button_new(nullptr);
        g_object_ref_sink(none);
    }
    GtkWidget* radio =
        gtk_radio_button_new_with_label_from_widget(GTK_RADIO_BUTTON(none), text.c_str());
    g_signal_connect(radio, "toggled", G_CALLBACK(OnToggled), DataOf(window));
    return radio;
}

// The control proper for a control window.
GtkWidget* MakeControl(WindowHandle window, const ControlState& state) {
    std::string text = Utf8(GetWindowText(window));
    switch (state.type) {
        case ControlType::Label: {
            GtkWidget* label = gtk_label_new(text.c_str());
            gtk_label_set_xalign(GTK_LABEL(label), 0.0f);
            gtk_label_set_yalign(GTK_LABEL(label), 0.0f);
            // Text starts at the top left and wraps inside the template's rectangle.
            gtk_label_set_line_wrap(GTK_LABEL(label), TRUE);
            return label;
        }
        case ControlType::GroupBox:
            return gtk_frame_new(text.c_str());
        case ControlType::PushButton: {
            GtkWidget* button = gtk_button_new_with_label(text.c_str());
            g_signal_connect(button, "clicked", G_CALLBACK(OnClicked), DataOf(window));
            return button;
        }
        case ControlType::CheckBox: {
            GtkWidget* check = gtk_check_button_new_with_label(text.c_str());
            g_signal_connect(check, "toggled", G_CALLBACK(OnToggled), DataOf(window));
            return check;
        }
        case ControlType::RadioButton:
            return MakeRadio(window, state, text);
        case ControlType::Edit: {
            GtkWidget* entry = gtk_entry_new();
            // A one-character natural width keeps the entry from asking for more than its
            // rectangle; Sync sets the real size.
            gtk_entry_set_width_chars(GTK_ENTRY(entry), 1);
            gtk_entry_set_text(GTK_ENTRY(entry), text.c_str());
            g_signal_connect(entry, "changed", G_CALLBACK(OnEntryChanged), DataOf(window));
            return entry;
        }
        case ControlType::UpDown:
            return MakeUpDown(window);
        case ControlType::DropDownList: {
            GtkWidget* combo = gtk_combo_box_text_new();
            g_signal_connect(combo, "changed", G_CALLBACK(OnComboChanged), DataOf(window));
            return combo;
        }
        case ControlType::TabControl: {
            GtkWidget* notebook = gtk_notebook_new();
            // Lets a row of tabs wider than the control scroll instead of widening the notebook.
            gtk_notebook_set_scrollable(GTK_NOTEBOOK(notebook), TRUE);
            g_signal_connect_after(notebook, "switch-page", G_CALLBACK(OnSwitchPage),
                                   DataOf(window));
            return notebook;
        }
    }
    // Reached only for a type that no case above handles; the window then shows an empty label.
    return gtk_label_new("");
}

// Rebuilds the GTK list only when the texts differ, so an unchanged list keeps its selection.
// Refresh calls this while quiet, so the signals fired by the rebuild are not taken as user input.
void RefreshEntries(Widget& widget, const ControlState& state) {
    std::vector<std::wstring> texts;
    for (const auto& entry : state.entries) texts.push_back(entry.text);
    if (texts == widget.entries) return;
    widget.entries = texts;
    if (state.type == ControlType::DropDownList) {
        GtkComboBoxText* combo = GTK_COMBO_BOX_TEXT(widget.inner);
        gtk_combo_box_text_remove_all(combo);
        for (const auto& text : texts) gtk_combo_box_text_append_text(combo, Utf8(text).c_str());
        return;
    }
    GtkNotebook* notebook = GTK_NOTEBOOK(widget.inner);
    while (gtk_notebook_get_n_pages(notebook) > 0) gtk_notebook_remove_page(notebook, -1);
    for (const auto& text : texts) {
        // Pages stay empty boxes; a tab control's child windows sit in the layout around the
        // notebook. TabRowHeight depends on this.
        GtkWidget* page = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
        gtk_widget_show(page);
        gtk_notebook_append_page(notebook, page, gtk_label_new(Utf8(text).c_str()));
    }
}

// Runs gtk::Pump at least once and then every 5 ms until the time is up, so Pump(0) pumps exactly
// once.
void Pump(int milliseconds) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    do {
        gtk::Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    } while (std::chrono::steady_clock::now() < end);
}

}  // namespace

// GTK places and styles its widgets itself; the windows stay as the templates make them.
void PrepareDialog(CreateParams&) {}
void PrepareControl(const ControlTemplate&, CreateParams&) {}

// Every tab control on Linux is one of the dialog code's.
int ForeignTabInsert(WindowHandle, int, const std::wstring&) { return -1; }
// These return what an empty tab control would return.
int ForeignTabCount(WindowHandle) { return 0; }
std::wstring ForeignTabText(WindowHandle, int) { return {}; }
int ForeignTabSelection(WindowHandle) { return -1; }
void ForeignTabSelect(WindowHandle, int) {}

// A parent must already have a widget with a container, or no widget is made. Widgets are built
// while quiet because construction, Refresh and Sync fire signals. A new widget is put at 0,0, and
// Sync then moves it to the window's rectangle and applies size, visibility and text.
void Create(WindowHandle window) {
    if (!gtk::Ensure()) return;
    InstallCss();
    if (!hookAdded) {
        hookAdded = true;
        AddPumpHook(SyncAll);
    }
    Quiet hush;
    WindowHandle parent = GetParent(window);
    Widget* parentWidget = parent ? Find(parent) : nullptr;
    if (parent && (!parentWidget || !parentWidget->container)) return;  // a parent nobody draws
    Widget widget;
    widget.parentContainer = parentWidget ? parentWidget->container : nullptr;
    // No control state means the window is a dialog.
    auto state = dialog_detail::GetState(window);
    if (!state) {
        // A dialog: a window of its own at the top, or a plain area inside its parent.
        widget.container = gtk_layout_new(nullptr, nullptr);
        if (!parent) {
            widget.topLevel = true;
            widget.outer = gtk_window_new(GTK_WINDOW_TOPLEVEL);
            // The window keeps the size of its template; Sync sets it.
            gtk_window_set_resizable(GTK_WINDOW(widget.outer), FALSE);
            gtk_style_context_add_class(gtk_widget_get_style_context(widget.outer), "win32-dialog");
            gtk_container_add(GTK_CONTAINER(widget.outer), widget.container);
            g_signal_connect(widget.outer, "delete-event", G_CALLBACK(OnDeleteEvent),
                             DataOf(window));
        } else {
            // An embedded dialog's layout sits directly in its parent's layout.
            widget.outer = widget.container;
        }
        gtk_widget_show(widget.container);
    } else if (state->type == ControlType::TabControl) {
        // The wrapping layout becomes the container, so child windows of the tab control are
        // placed in the tab control's own coordinates, over the notebook.
        widget.container = gtk_layout_new(nullptr, nullptr);
        widget.inner = MakeControl(window, *state);
        gtk_layout_put(GTK_LAYOUT(widget.container), widget.inner, 0, 0);
        gtk_widget_show(widget.inner);
        widget.outer = widget.container;
    } else {
        widget.inner = MakeControl(window, *state);
        widget.outer = widget.inner;
    }
    // For a top-level dialog this is the GtkWindow, so closing it through GTK also clears the
    // entry.
    g_signal_connect(widget.outer, "destroy", G_CALLBACK(OnWidgetDestroyed), DataOf(window));
    if (widget.parentContainer)
        gtk_layout_put(GTK_LAYOUT(widget.parentContainer), widget.outer, 0, 0);
    widgets[window] = widget;
    Refresh(window);
    Sync(window);
}

// Applies model state such as enabled, checked, length limit, entries and selection. It needs
// inner, so dialogs are skipped.
void Refresh(WindowHandle control) {
    Widget* widget = Find(control);
    auto state = dialog_detail::GetState(control);
    if (!widget || !widget->inner || !state) return;
    Quiet hush;
    gtk_widget_set_sensitive(widget->outer, state->enabled);
    switch (state->type) {
        case ControlType::CheckBox:
            gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(widget->inner), state->checked);
            break;
        case ControlType::RadioButton:
            if (state->checked) {
                gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(widget->inner), TRUE);
            } else if (gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(widget->inner))) {
                GtkWidget* none = radioNone[{GetParent(control), state->radioGroup}];
                if (none) gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(none), TRUE);
            }
            break;
        case ControlType::Edit:
            gtk_editable_set_editable(GTK_EDITABLE(widget->inner), !(state->style & CS_READONLY));
            gtk_entry_set_max_length(GTK_ENTRY(widget->inner), state->limit);
            break;
        case ControlType::DropDownList:
            RefreshEntries(*widget, *state);
            // A selection of -1 leaves the drop-down list with nothing selected.
            gtk_combo_box_set_active(GTK_COMBO_BOX(widget->inner), state->selection);
            break;
        case ControlType::TabControl:
            RefreshEntries(*widget, *state);
            // Only a non-negative selection is applied; otherwise the notebook keeps the page it
            // shows.
            if (state->selection >= 0)
                gtk_notebook_set_current_page(GTK_NOTEBOOK(widget->inner), state->selection);
            break;
        default:
            break;
    }
}

// Brings rectangle, visibility and text over from the window, each compared with the cached value
// first. A size below 1 is raised to 1. Example: rect {10, 10, 10, 30} gives width 1 and height
// 20.
void Sync(WindowHandle window) {
    Widget* widget = Find(window);
    if (!widget || !widget->outer) return;
    Quiet hush;
    Rect rect = GetWindowRect(window);
    int width = std::max(rect.Width(), 1), height = std::max(rect.Height(), 1);
    if (rect.left != widget->rect.left || rect.top != widget->rect.top ||
        rect.right != widget->rect.right || rect.bottom != widget->rect.bottom) {
        widget->rect = rect;
        // A top-level window is only resized, never moved. Sizing the layout too makes the window
        // ask for the full area.
        if (widget->topLevel) {
            gtk_widget_set_size_request(widget->container, width, height);
            gtk_window_resize(GTK_WINDOW(widget->outer), width, height);
        } else {
            // Other widgets are moved within the parent's layout, so their coordinates are
            // relative to the parent window.
            if (widget->parentContainer)
                gtk_layout_move(GTK_LAYOUT(widget->parentContainer), widget->outer, rect.left,
                                rect.top);
            gtk_widget_set_size_request(widget->outer, width, height);
            // A tab control's notebook takes the same size as its wrapping layout.
            if (widget->inner && widget->inner != widget->outer)
                gtk_widget_set_size_request(widget->inner, width, height);
        }
    }
    int visible = IsWindowVisible(window) ? 1 : 0;
    if (visible != widget->visible) {
        widget->visible = visible;
        gtk_widget_set_visible(widget->outer, visible == 1);
    }
    std::wstring text = GetWindowText(window);
    // Text is handled last because this early return would otherwise skip the steps after it.
    if (text == widget->text) return;
    widget->text = text;
    std::string utf8 = Utf8(text);
    if (widget->topLevel) {
        gtk_window_set_title(GTK_WINDOW(widget->outer), utf8.c_str());
        return;
    }
    auto state = dialog_detail::GetState(window);
    if (!state || !widget->inner) return;
    switch (state->type) {
        case ControlType::Label:
            gtk_label_set_text(GTK_LABEL(widget->inner), utf8.c_str());
            break;
        case ControlType::GroupBox:
            gtk_frame_set_label(GTK_FRAME(widget->inner), utf8.c_str());
            break;
        case ControlType::PushButton:
        case ControlType::CheckBox:
        case ControlType::RadioButton:
            gtk_button_set_label(GTK_BUTTON(widget->inner), utf8.c_str());
            break;
        case ControlType::Edit:
            // Comparing first means text that just came from typing, which the model already
            // holds, does not reset the entry and its cursor.
            if (Wide(gtk_entry_get_text(GTK_ENTRY(widget->inner))) != text)
                gtk_entry_set_text(GTK_ENTRY(widget->inner), utf8.c_str());
            break;
        default:
            break;
    }
}

// Copies the handles first because Destroy erases from widgets inside the loop. A handle whose
// window no longer exists has its widget torn down.
void SyncAll() {
    std::vector<WindowHandle> handles;
    for (const auto& [handle, widget] : widgets) handles.push_back(handle);
    for (WindowHandle handle : handles) {
        if (IsWindow(handle))
            Sync(handle);
        else
            Destroy(handle);
    }
}

void Destroy(WindowHandle window) {
    Widget* widget = Find(window);
    if (!widget) return;
    GtkWidget* outer = widget->outer;
    // Erased before the widget is destroyed, so OnWidgetDestroyed finds nothing to reset.
    widgets.erase(window);
    if (outer) gtk_widget_destroy(outer);
    for (auto it = radioNone.begin(); it != radioNone.end();) {
        if (it->first.first != window) {
            ++it;
            continue;
        }
        gtk_widget_destroy(it->second);
        // After the hidden radio buttons whose parent is this window are destroyed, unref drops
        // the reference that MakeRadio sank.
        g_object_unref(it->second);
        it = radioNone.erase(it);
    }
}

// Returns 0 if the control is not a notebook or has no pages. The set size request is lifted only
// while the natural size is measured and is then restored.
int TabRowHeight(WindowHandle tab) {
    Widget* widget = Find(tab);
    if (!widget || !widget->inner || !GTK_IS_NOTEBOOK(widget->inner)) return 0;
    if (gtk_notebook_get_n_pages(GTK_NOTEBOOK(widget->inner)) == 0) return 0;
    // The notebook's pages are empty, so what it asks for without its set size is its tab row
    // and its frame.
    int width = -1, height = -1;
    gtk_widget_get_size_request(widget->inner, &width, &height);
    gtk_widget_set_size_request(widget->inner, -1, -1);
    GtkRequisition minimum, natural;
    gtk_widget_get_preferred_size(widget->inner, &minimum, &natural);
    gtk_widget_set_size_request(widget->inner, width, height);
    return natural.height;
}

// Fails for anything other than a top-level dialog. Calling SyncAll first makes the visibility
// check current. Pumping waits for mapping in up to 200 rounds of at least 10 ms each.
bool SaveImage(WindowHandle dialog, const std::string& path, std::string& error) {
    Widget* widget = Find(dialog);
    if (!widget || !widget->topLevel || !widget->outer) {
        error = "no window on a display to take a picture of";
        return false;
    }
    SyncAll();
    if (!IsWindowVisible(dialog)) {
        error = "the window is not shown";
        return false;
    }
    GtkWidget* window = widget->outer;
    // Let the toolkit map the window and lay it out before it is drawn.
    for (int i = 0; i < 200 && !gtk_widget_get_mapped(window); ++i) Pump(10);
    // An extra 150 ms after mapping lets GTK finish the size allocation before the window is
    // drawn.
    Pump(150);
    int width = gtk_widget_get_allocated_width(window);
    int height = gtk_widget_get_allocated_height(window);
    if (!gtk_widget_get_mapped(window) || width <= 1 || height <= 1) {
        error = "the window was not laid out";
        return false;
    }
    // RGB24 has no alpha channel, so the PNG is opaque.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* cr = cairo_create(surface);
    gtk_widget_draw(window, cr);
    cairo_destroy(cr);
    cairo_status_t status = cairo_surface_write_to_png(surface, path.c_str());
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) {
        error = std::string("cannot write ") + path + ": " + cairo_status_to_string(status);
        return false;
    }
    return true;
}

// Gives the control's rectangle in pixels relative to its top-level window, using GTK's actual
// allocation. It is false if the widget has no top-level window or the coordinates cannot be
// translated.
bool WidgetRect(WindowHandle control, Rect& rect) {
    Widget* widget = Find(control);
    if (!widget || !widget->outer) return false;
    SyncAll();
    GtkWidget* top = gtk_widget_get_toplevel(widget->outer);
    if (!gtk_widget_is_toplevel(top)) return false;
    for (int i = 0; i < 200 && !gtk_widget_get_mapped(top); ++i) Pump(10);
    Pump(50);
    int x = 0, y = 0;
    if (!gtk_widget_translate_coordinates(widget->outer, top, 0, 0, &x, &y)) return false;
    rect = {x, y, x + gtk_widget_get_allocated_width(widget->outer),
            y + gtk_widget_get_allocated_height(widget->outer)};
    return true;
}

// The GtkWindow holding the window's widget, as a plain pointer, or null. RunChooser uses it as
// the chooser's transient parent.
void* TopLevelWidget(WindowHandle window) {
    Widget* widget = Find(window);
    if (!widget || !widget->outer) return nullptr;
    GtkWidget* top = gtk_widget_get_toplevel(widget->outer);
    return gtk_widget_is_toplevel(top) ? top : nullptr;
}

// The control proper, which is null for dialogs.
void* ControlWidget(WindowHandle control) {
    Widget* widget = Find(control);
    return widget ? widget->inner : nullptr;
}

}  // namespace platform::dialog_view
