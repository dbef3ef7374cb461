/*
 * Opens WebKit's print dialog for a web view, either at once or from an idle callback. Both ways
 * end in runDialog, which gives each job its own copy of the shared print settings and a new page
 * setup.
 */
#include "app/PrintPage.hpp"

#include "platform/WebKitWebView.hpp"

namespace quorin {
namespace {

// Made at the first call and kept until the program ends. Jobs alter only copies, so one job's
// title does not carry over to the next.
GtkPrintSettings* sharedSettings() {
    static GtkPrintSettings* settings = gtk_print_settings_new();
    return settings;
}

void runDialog(::WebKitWebView* web, const std::string& jobTitle) {
    WebKitPrintOperation* operation = webkit_print_operation_new(web);
    GtkPrintSettings* settings = printSettingsFor(jobTitle);
    webkit_print_operation_set_print_settings(operation, settings);
    GtkPageSetup* page = gtk_page_setup_new();
    webkit_print_operation_set_page_setup(operation, page);
    auto* root = gtk_widget_get_root(GTK_WIDGET(web));
    // This returns only when the dialog has closed, so the references can be dropped right after
    // it. A view outside a window gets a dialog without a parent.
    webkit_print_operation_run_dialog(operation, GTK_IS_WINDOW(root) ? GTK_WINDOW(root) : nullptr);
    g_object_unref(page);
    g_object_unref(settings);
    g_object_unref(operation);
}

struct Pending {
    ::WebKitWebView* web;
    std::string jobTitle;
};

} // namespace

GtkPrintSettings* printSettingsFor(const std::string& jobTitle) {
    GtkPrintSettings* settings = gtk_print_settings_copy(sharedSettings());
    gtk_print_settings_set_scale(settings, 100);
    gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_BASENAME, jobTitle.c_str());
    return settings;
}

void WebKitPrinter::print(QuorinWebView& view, const std::string& jobTitle) {
    auto* web = dynamic_cast<WebKitWebView*>(&view.view());
    if (!web) return;
    // The added reference keeps the web view alive until the idle callback has run, even if its
    // window closes first.
    auto* pending = new Pending{WEBKIT_WEB_VIEW(g_object_ref(web->webKitView())), jobTitle};
    g_idle_add_full(
        G_PRIORITY_DEFAULT_IDLE,
        [](gpointer data) -> gboolean {
            const auto& job = *static_cast<Pending*>(data);
            runDialog(job.web, job.jobTitle);
            return G_SOURCE_REMOVE;
        },
        pending,
        [](gpointer data) {
            // Runs when the source goes away, even if it never fired, so the reference and the job
            // are released in one place.
            auto* job = static_cast<Pending*>(data);
            g_object_unref(job->web);
            delete job;
        });
}

void printWebView(QuorinWebView& view) {
    if (auto* web = dynamic_cast<WebKitWebView*>(&view.view()))
        runDialog(web->webKitView(), desktop::printJobTitle(view.view().title()));
}

} // namespace quorin
