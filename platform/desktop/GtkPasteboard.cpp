#include "platform/desktop/GtkPasteboard.h"

#include <gtk/gtk.h>

#include <memory>
#include <set>

#include "platform/desktop/GObjectRef.h"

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

// An answer from the clipboard's owner, shared by the waiting reader and GTK's callback:
// the callback may come after the reader has stopped waiting, or never.
struct Answer {
    bool arrived = false;
    std::optional<Bytes> bytes;
    std::vector<std::string> targets;
    GMainLoop* waiting = nullptr;
};
using SharedAnswer = std::shared_ptr<Answer>;

// What GTK's callbacks are given: their own reference to the answer, released there.
gpointer callbackReference(const SharedAnswer& answer) { return new SharedAnswer(answer); }

Answer& arrive(gpointer reference, std::unique_ptr<SharedAnswer>& owned) {
    owned.reset(static_cast<SharedAnswer*>(reference));
    Answer& answer = **owned;
    answer.arrived = true;
    if (answer.waiting) g_main_loop_quit(answer.waiting);
    return answer;
}

void receiveContents(GtkClipboard*, GtkSelectionData* selection, gpointer reference) {
    std::unique_ptr<SharedAnswer> owned;
    Answer& answer = arrive(reference, owned);
    gint length = -1;
    const guchar* data = selection ? gtk_selection_data_get_data_with_length(selection, &length) : nullptr;
    if (length >= 0) answer.bytes = Bytes(data, data + length);
}

void receiveTargets(GtkClipboard*, GdkAtom* targets, gint count, gpointer reference) {
    std::unique_ptr<SharedAnswer> owned;
    Answer& answer = arrive(reference, owned);
    for (gint i = 0; i < count && targets; ++i) {
        GLibOwned<gchar, g_free> name(gdk_atom_name(targets[i]));
        if (name) answer.targets.emplace_back(name.get());
    }
}

// Serves the main context until the answer arrives or the wait is over.
void waitFor(Answer& answer, std::chrono::milliseconds bound) {
    if (answer.arrived) return;
    GLibOwned<GMainLoop, g_main_loop_unref> owned(g_main_loop_new(nullptr, FALSE));
    GMainLoop* loop = owned.get();
    answer.waiting = loop;
    guint timer = g_timeout_add(static_cast<guint>(bound.count()), [](gpointer running) -> gboolean {
        g_main_loop_quit(static_cast<GMainLoop*>(running));
        return G_SOURCE_CONTINUE;
    }, loop);
    g_main_loop_run(loop);
    g_source_remove(timer);
    answer.waiting = nullptr;
}

// Targets every owner offers about the selection itself, not as an item's type.
bool isSelectionTarget(const std::string& name) {
    static const std::set<std::string> own{"TARGETS", "TIMESTAMP", "MULTIPLE", "SAVE_TARGETS", "DELETE", "INSERT_SELECTION"};
    return own.contains(name);
}

} // namespace

std::optional<Bytes> GtkPasteboard::dataForPasteboardType(const std::string& type) {
    auto answer = std::make_shared<Answer>();
    gtk_clipboard_request_contents(clipboard(), gdk_atom_intern(type.c_str(), FALSE), receiveContents,
                                   callbackReference(answer));
    waitFor(*answer, m_answerWait);
    return answer->bytes;
}

std::vector<Pasteboard::Item> GtkPasteboard::items() {
    auto answer = std::make_shared<Answer>();
    gtk_clipboard_request_targets(clipboard(), receiveTargets, callbackReference(answer));
    waitFor(*answer, m_answerWait);
    Item item;
    for (const std::string& type : answer->targets) {
        if (isSelectionTarget(type)) continue;
        if (auto bytes = dataForPasteboardType(type)) item.emplace(type, std::move(*bytes));
    }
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
