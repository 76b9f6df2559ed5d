#include "platform/desktop/GtkPasteboard.h"

#include <gtk/gtk.h>

#include <set>

namespace platform {
namespace {

GtkClipboard* clipboard() { return gtk_clipboard_get(GDK_SELECTION_CLIPBOARD); }

// The bytes offered while this process owns the clipboard; GTK frees them when another
// owner takes it (or this one offers new ones).
void offer(GtkClipboard*, GtkSelectionData* selection, guint index, gpointer data) {
    const auto& item = *static_cast<Pasteboard::Item*>(data);
    auto entry = item.begin();
    std::advance(entry, index);
    gtk_selection_data_set(selection, gdk_atom_intern(entry->first.c_str(), FALSE), 8, entry->second.data(),
                           static_cast<gint>(entry->second.size()));
}

void release(GtkClipboard*, gpointer data) { delete static_cast<Pasteboard::Item*>(data); }

// Targets every owner offers about the selection itself, not as an item's type.
bool isSelectionTarget(const std::string& name) {
    static const std::set<std::string> own{"TARGETS", "TIMESTAMP", "MULTIPLE", "SAVE_TARGETS", "DELETE", "INSERT_SELECTION"};
    return own.contains(name);
}

} // namespace

std::optional<Bytes> GtkPasteboard::dataForPasteboardType(const std::string& type) {
    GtkSelectionData* selection = gtk_clipboard_wait_for_contents(clipboard(), gdk_atom_intern(type.c_str(), FALSE));
    if (!selection) return std::nullopt;
    std::optional<Bytes> bytes;
    gint length = 0;
    const guchar* data = gtk_selection_data_get_data_with_length(selection, &length);
    if (length >= 0) bytes = Bytes(data, data + length);
    gtk_selection_data_free(selection);
    return bytes;
}

std::vector<Pasteboard::Item> GtkPasteboard::items() {
    GdkAtom* targets = nullptr;
    gint count = 0;
    if (!gtk_clipboard_wait_for_targets(clipboard(), &targets, &count)) return {};
    Item item;
    for (gint i = 0; i < count; ++i) {
        gchar* name = gdk_atom_name(targets[i]);
        const std::string type = name ? name : "";
        g_free(name);
        if (type.empty() || isSelectionTarget(type)) continue;
        if (auto bytes = dataForPasteboardType(type)) item.emplace(type, std::move(*bytes));
    }
    g_free(targets);
    if (item.empty()) return {};
    return {std::move(item)};
}

void GtkPasteboard::setItems(std::vector<Item> items) {
    if (items.empty() || items.front().empty()) {
        gtk_clipboard_clear(clipboard());
        return;
    }
    auto* offered = new Item(std::move(items.front()));
    std::vector<GtkTargetEntry> targets;
    guint index = 0;
    for (const auto& [type, bytes] : *offered) {
        targets.push_back({const_cast<gchar*>(type.c_str()), 0, index++});
    }
    if (!gtk_clipboard_set_with_data(clipboard(), targets.data(), static_cast<guint>(targets.size()), offer, release,
                                     offered)) {
        delete offered;
    }
}

} // namespace platform
