#include "app/PrintPage.hpp"

#include "platform/WebKitWebView.hpp"

namespace quorin {

void printWebView(QuorinWebView& view) {
    auto* web = dynamic_cast<WebKitWebView*>(&view.view());
    if (!web) return;
    WebKitPrintOperation* operation = webkit_print_operation_new(web->webKitView());
    // WebKit lays the page out at the paper's width.
    auto* root = gtk_widget_get_root(web->widget());
    webkit_print_operation_run_dialog(operation, GTK_IS_WINDOW(root) ? GTK_WINDOW(root) : nullptr);
    g_object_unref(operation);
}

} // namespace quorin
