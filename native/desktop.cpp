// The notification-area icon (through a StatusNotifier host, with
// libayatana-appindicator) and its menu, notification balloons (libnotify),
// and the GLib event loop that serves both, pumped once a frame on the
// main thread. Without a display, a session bus, a tray host or a
// notification service the call fails (0) and logs one line.
//
// [SECTION] Services
// [SECTION] Tray icon
// [SECTION] Balloons
// [SECTION] Frame and end

#include "native/exports.h"
#include "native/runner.h"

#include <gtk/gtk.h>
#include <libayatana-appindicator/app-indicator.h>
#include <libnotify/notify.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

namespace dllext {

namespace {

// [SECTION] Services

bool g_glibUsed = false;
bool g_noTrayLogged = false;
bool g_noNotificationsLogged = false;

// A session bus that is already there; GLib would otherwise try to start
// one of its own for the program.
bool has_session_bus() {
    if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address != nullptr && address[0] != '\0')
        return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    return runtime != nullptr && access((std::string(runtime) + "/bus").c_str(), F_OK) == 0;
}

bool name_has_owner(const char* name) {
    GError* error = nullptr;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (bus == nullptr) {
        g_clear_error(&error);
        return false;
    }
    GVariant* reply = g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                  "org.freedesktop.DBus", "NameHasOwner", g_variant_new("(s)", name),
                                                  G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, &error);
    gboolean owned = FALSE;
    if (reply != nullptr) {
        g_variant_get(reply, "(b)", &owned);
        g_variant_unref(reply);
    }
    g_clear_error(&error);
    g_object_unref(bus);
    return owned != FALSE;
}

bool gtk_ready() {
    static int state = 0;  // 0 not tried, 1 ready, -1 failed
    if (state == 0) state = gtk_init_check(nullptr, nullptr) ? 1 : -1;
    if (state == 1) g_glibUsed = true;
    return state == 1;
}

// [SECTION] Tray icon

AppIndicator* g_indicator = nullptr;
GtkWidget* g_menu = nullptr;

struct MenuEntry {
    const char* label;
    double type;  // "Type" of the Social event the entry posts
};

constexpr MenuEntry MENU[] = {
    {"Show or hide KOVLA Core", 2},
    {"About KOVLA Core", 6},
    {"Check for updates", 8},
    {"Documentation", 9},
    {"Open the deck app", 11},
    {"Exit", 7},
};

void on_menu_item(GtkMenuItem*, gpointer data) { post_social(static_cast<const MenuEntry*>(data)->type); }

GtkWidget* build_menu() {
    GtkWidget* menu = gtk_menu_new();
    for (const MenuEntry& entry : MENU) {
        GtkWidget* item = gtk_menu_item_new_with_label(entry.label);
        g_signal_connect(item, "activate", G_CALLBACK(on_menu_item), const_cast<MenuEntry*>(&entry));
        gtk_menu_shell_append(GTK_MENU_SHELL(menu), item);
        gtk_widget_show(item);
    }
    return menu;
}

// [SECTION] Balloons

bool notifications_ready() {
    if (!has_session_bus()) return false;
    if (!notify_is_initted() && !notify_init("KOVLA Core")) return false;
    g_glibUsed = true;
    return name_has_owner("org.freedesktop.Notifications");
}

}  // namespace

}  // namespace dllext

using namespace dllext;

double ShowIcon() {
    if (g_indicator != nullptr) return 1;
    if (!has_session_bus() || !name_has_owner("org.kde.StatusNotifierWatcher") || !gtk_ready()) {
        log_once(g_noTrayLogged, "no notification-area host is running; the tray icon is not shown");
        return 0;
    }
    g_menu = build_menu();
    g_object_ref_sink(g_menu);
    g_indicator = app_indicator_new("kovla-core", "applications-multimedia", APP_INDICATOR_CATEGORY_APPLICATION_STATUS);
    app_indicator_set_title(g_indicator, "KOVLA Core");
    app_indicator_set_menu(g_indicator, GTK_MENU(g_menu));
    // A middle click on the icon toggles the window, as a click does elsewhere.
    GList* items = gtk_container_get_children(GTK_CONTAINER(g_menu));
    if (items != nullptr) app_indicator_set_secondary_activate_target(g_indicator, GTK_WIDGET(items->data));
    g_list_free(items);
    app_indicator_set_status(g_indicator, APP_INDICATOR_STATUS_ACTIVE);
    return 1;
}

double DeleteIcon() {
    if (g_indicator == nullptr) return 0;
    app_indicator_set_status(g_indicator, APP_INDICATOR_STATUS_PASSIVE);
    g_object_unref(g_indicator);
    g_indicator = nullptr;
    gtk_widget_destroy(g_menu);
    g_object_unref(g_menu);
    g_menu = nullptr;
    return 1;
}

double ShowBubbleInfo(const char* title, const char* text) {
    if (!notifications_ready()) {
        log_once(g_noNotificationsLogged, "no notification service is running; balloons are not shown");
        return 0;
    }
    NotifyNotification* n = notify_notification_new(title != nullptr ? title : "", text != nullptr ? text : "",
                                                    nullptr);
    GError* error = nullptr;
    const gboolean shown = notify_notification_show(n, &error);
    if (!shown) log_line(std::string("balloon not shown: ") + (error != nullptr ? error->message : "unknown error"));
    g_clear_error(&error);
    g_object_unref(n);
    return shown ? 1 : 0;
}

// [SECTION] Frame and end

// Bounded, so a flood of desktop events cannot hold up the frame.
void ZBExtensionFrame() {
    if (!g_glibUsed) return;
    for (int i = 0; i < 64 && g_main_context_iteration(nullptr, FALSE); ++i) {
    }
}

double dll_ExtensionFinal() {
    DeleteIcon();
    return 1;
}
